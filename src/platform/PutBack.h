#pragma once

// The values of some places, put back when the object goes: for a computation run on the records to see
// what it would give, and then undone whichever way it ends.
#include <tuple>

template<class... T> class PutBack
{
public:
    explicit PutBack(T &...places)
        : m_places(places...)
        , m_values(places...)
    { }
    ~PutBack() { m_places = m_values; }
    PutBack(const PutBack &) = delete;
    PutBack &operator=(const PutBack &) = delete;

private:
    std::tuple<T &...> m_places;
    std::tuple<T...> m_values;
};
