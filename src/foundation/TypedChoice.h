#pragma once

// The common part of the typed choices whose number is their place among options or menu entries. Such
// a choice is a namespace with its enum (std::int16_t) and a listing predicate: a switch over every
// value of the enum (the build fails on a switch that misses one) that accepts the values offered. The
// template makes from the predicate the list of those values, numbered 1, 2, … in order, and checks
// the numbering at compile time. So a value added to the enum fails the build in the predicate until it
// is listed there or left out; once listed, it stands in the list by itself, and fails the build here
// until its number is the next one.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace typedChoiceDetail {
template<typename Enum, typename Places> struct Values;
template<typename Enum, std::size_t... place> struct Values<Enum, std::index_sequence<place...>>
{
    static constexpr Enum list[] = {Enum(place + 1)...};
};
} // namespace typedChoiceDetail

template<typename Enum, bool (*listed)(Enum)> struct NumberedChoice
{
    // How many values are listed: those numbered 1, 2, … without a gap.
    static constexpr std::int16_t count = [] {
        int n = 0;
        while (n < std::numeric_limits<std::int16_t>::max() && listed(Enum(n + 1)))
            ++n;
        return std::int16_t(n);
    }();
    // Whether no number after them is listed either.
    static constexpr bool numberedInOrder = [] {
        for (int value = int(count) + 1; value <= std::numeric_limits<std::int16_t>::max(); ++value)
            if (listed(Enum(value)))
                return false;
        return true;
    }();
    static_assert(count > 0, "the listing names no value numbered 1");
    static_assert(numberedInOrder, "the listing's values are numbered 1..count in order, without a gap");

    // Every listed value once, in the order of its number: menus, options and loops take it from here.
    static constexpr const Enum (&all)[count]
        = typedChoiceDetail::Values<Enum, std::make_index_sequence<std::size_t(count)>>::list;

    // The value a stored number names, or `otherwise` for a number no listed value has.
    static constexpr Enum fromNumber(int number, Enum otherwise)
    {
        return number >= 1 && number <= count ? Enum(number) : otherwise;
    }
};
