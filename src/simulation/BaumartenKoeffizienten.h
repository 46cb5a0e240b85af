#pragma once

// Species-specific coefficient tables of the growth simulation. A set answers to three spellings of its
// species key, compared exactly ("Fi", "FI", "fI"), and to no other; any other key has no set.
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>

template<std::size_t N> struct SpeciesCoefficientSet
{
    std::array<QStringView, 3> keys;
    std::array<double, N> c;
};

// The set of the key, or nullptr when none answers to it.
template<std::size_t N, std::size_t M>
const std::array<double, N> *coefficientSetFor(const std::array<SpeciesCoefficientSet<N>, M> &sets,
                                               const QString &key)
{
    for (const SpeciesCoefficientSet<N> &set : sets)
        for (const QStringView k : set.keys)
            if (key == k)
                return &set.c;
    return nullptr;
}
