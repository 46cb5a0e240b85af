#pragma once

// Arrays with the original platform's bounds: fixed arrays inside records start at 1 and are
// checked (an index outside the bounds is run-time error 9); arrays of records are dimensioned by
// the procedure that fills them, with any lower bound, cleared or with their content preserved.
#include "platform/RuntimeError.h"

#include <algorithm>
#include <array>
#include <vector>

namespace detail {
[[noreturn]] inline void subscriptOutOfRange()
{
    raiseError(vbErr::SubscriptOutOfRange);
}
} // namespace detail

// A fixed array with indices 1 to N.
template<class T, int N> class FixedArray
{
public:
    static constexpr int lbound = 1;
    static constexpr int ubound = N;

    T &operator()(int i)
    {
        if (i < 1 || i > N)
            detail::subscriptOutOfRange();
        return m_data[i - 1];
    }
    const T &operator()(int i) const
    {
        if (i < 1 || i > N)
            detail::subscriptOutOfRange();
        return m_data[i - 1];
    }
    T &operator[](int i) { return (*this)(i); }
    const T &operator[](int i) const { return (*this)(i); }

    void fill(const T &value) { m_data.fill(value); }
    static constexpr int size() { return N; }
    bool operator==(const FixedArray &) const = default;

private:
    std::array<T, N> m_data {};
};

// A fixed array with indices (1 to N1, 1 to N2).
template<class T, int N1, int N2> class FixedArray2
{
public:
    T &operator()(int i, int j)
    {
        if (i < 1 || i > N1 || j < 1 || j > N2)
            detail::subscriptOutOfRange();
        return m_data[(i - 1) * N2 + (j - 1)];
    }
    const T &operator()(int i, int j) const
    {
        if (i < 1 || i > N1 || j < 1 || j > N2)
            detail::subscriptOutOfRange();
        return m_data[(i - 1) * N2 + (j - 1)];
    }
    void fill(const T &value) { m_data.fill(value); }
    // The elements row by row, (i, j) at (i - 1) * N2 + (j - 1): for loops that check their bounds once.
    const T *data() const { return m_data.data(); }
    static constexpr int columns() { return N2; }
    bool operator==(const FixedArray2 &) const = default;

private:
    std::array<T, N1 * N2> m_data {};
};

// A fixed array with indices Lo to Hi (for the few record arrays that start at 0).
template<class T, int Lo, int Hi> class FixedRangeArray
{
public:
    static constexpr int lbound = Lo;
    static constexpr int ubound = Hi;

    T &operator()(int i)
    {
        if (i < Lo || i > Hi)
            detail::subscriptOutOfRange();
        return m_data[i - Lo];
    }
    const T &operator()(int i) const
    {
        if (i < Lo || i > Hi)
            detail::subscriptOutOfRange();
        return m_data[i - Lo];
    }
    T &operator[](int i) { return (*this)(i); }
    const T &operator[](int i) const { return (*this)(i); }

    void fill(const T &value) { m_data.fill(value); }
    bool operator==(const FixedRangeArray &) const = default;

private:
    std::array<T, Hi - Lo + 1> m_data {};
};

// A fixed array with indices (Lo1 to Hi1, Lo2 to Hi2).
template<class T, int Lo1, int Hi1, int Lo2, int Hi2> class FixedRangeArray2
{
public:
    T &operator()(int i, int j) { return m_data[index(i, j)]; }
    const T &operator()(int i, int j) const { return m_data[index(i, j)]; }
    void fill(const T &value) { m_data.fill(value); }
    bool operator==(const FixedRangeArray2 &) const = default;

private:
    static constexpr int n2 = Hi2 - Lo2 + 1;
    static size_t index(int i, int j)
    {
        if (i < Lo1 || i > Hi1 || j < Lo2 || j > Hi2)
            detail::subscriptOutOfRange();
        return static_cast<size_t>((i - Lo1) * n2 + (j - Lo2));
    }
    std::array<T, (Hi1 - Lo1 + 1) * n2> m_data {};
};

// A dynamic array with bounds lo..hi. Unallocated arrays reject every index (error 9).
template<class T> class VbArray
{
public:
    VbArray() = default;
    VbArray(int lo, int hi) { ReDim(lo, hi); }

    // Dimensions afresh; every element starts as a default (cleared) value.
    void ReDim(int lo, int hi)
    {
        if (hi < lo - 1)
            detail::subscriptOutOfRange();
        m_lo = lo;
        m_data.assign(static_cast<size_t>(hi - lo + 1), T {});
        m_allocated = true;
    }
    // Changes the upper bound and keeps the elements that remain inside.
    void ReDimPreserve(int hi)
    {
        if (!m_allocated) {
            ReDim(0, hi);
            return;
        }
        if (hi < m_lo - 1)
            detail::subscriptOutOfRange();
        m_data.resize(static_cast<size_t>(hi - m_lo + 1));
    }
    void Erase()
    {
        m_data.clear();
        m_allocated = false;
        m_lo = 0;
    }

    bool isAllocated() const { return m_allocated; }
    int LBound() const
    {
        if (!m_allocated)
            detail::subscriptOutOfRange();
        return m_lo;
    }
    int UBound() const
    {
        if (!m_allocated)
            detail::subscriptOutOfRange();
        return m_lo + static_cast<int>(m_data.size()) - 1;
    }

    T &operator()(int i)
    {
        if (!m_allocated || i < m_lo || i >= m_lo + static_cast<int>(m_data.size()))
            detail::subscriptOutOfRange();
        return m_data[static_cast<size_t>(i - m_lo)];
    }
    const T &operator()(int i) const
    {
        if (!m_allocated || i < m_lo || i >= m_lo + static_cast<int>(m_data.size()))
            detail::subscriptOutOfRange();
        return m_data[static_cast<size_t>(i - m_lo)];
    }
    T &operator[](int i) { return (*this)(i); }
    const T &operator[](int i) const { return (*this)(i); }

    // Whole-array access for fast loops over valid data.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }
    int count() const { return static_cast<int>(m_data.size()); }

    // Equal bounds and elements (two unallocated arrays are equal).
    bool operator==(const VbArray &) const = default;

private:
    std::vector<T> m_data;
    int m_lo = 0;
    bool m_allocated = false;
};

// A dynamic two-dimensional array (lo1..hi1, lo2..hi2), e.g. records by (survey, species).
template<class T> class VbArray2
{
public:
    VbArray2() = default;
    VbArray2(int lo1, int hi1, int lo2, int hi2) { ReDim(lo1, hi1, lo2, hi2); }

    void ReDim(int lo1, int hi1, int lo2, int hi2)
    {
        if (hi1 < lo1 - 1 || hi2 < lo2 - 1)
            detail::subscriptOutOfRange();
        m_lo1 = lo1;
        m_lo2 = lo2;
        m_n1 = hi1 - lo1 + 1;
        m_n2 = hi2 - lo2 + 1;
        m_data.assign(static_cast<size_t>(m_n1) * static_cast<size_t>(m_n2), T {});
        m_allocated = true;
    }
    // Changes the upper bound of the last dimension, keeping the elements that remain inside.
    void ReDimPreserve(int hi2)
    {
        if (!m_allocated || hi2 < m_lo2 - 1)
            detail::subscriptOutOfRange();
        const int n2 = hi2 - m_lo2 + 1;
        std::vector<T> data(static_cast<size_t>(m_n1) * static_cast<size_t>(n2), T {});
        for (int i = 0; i < m_n1; ++i)
            for (int j = 0; j < std::min(n2, m_n2); ++j)
                data[static_cast<size_t>(i * n2 + j)] = std::move(m_data[static_cast<size_t>(i * m_n2 + j)]);
        m_data.swap(data);
        m_n2 = n2;
    }
    void Erase()
    {
        m_data.clear();
        m_allocated = false;
        m_lo1 = m_lo2 = m_n1 = m_n2 = 0;
    }

    bool isAllocated() const { return m_allocated; }
    int LBound(int dim = 1) const
    {
        if (!m_allocated)
            detail::subscriptOutOfRange();
        return dim == 1 ? m_lo1 : m_lo2;
    }
    int UBound(int dim = 1) const
    {
        if (!m_allocated)
            detail::subscriptOutOfRange();
        return dim == 1 ? m_lo1 + m_n1 - 1 : m_lo2 + m_n2 - 1;
    }

    T &operator()(int i, int j) { return m_data[index(i, j)]; }
    const T &operator()(int i, int j) const { return m_data[index(i, j)]; }

    // Equal bounds and elements (two unallocated arrays are equal).
    bool operator==(const VbArray2 &) const = default;

private:
    size_t index(int i, int j) const
    {
        const int a = i - m_lo1;
        const int b = j - m_lo2;
        if (!m_allocated || a < 0 || a >= m_n1 || b < 0 || b >= m_n2)
            detail::subscriptOutOfRange();
        return static_cast<size_t>(a) * static_cast<size_t>(m_n2) + static_cast<size_t>(b);
    }

    std::vector<T> m_data;
    int m_lo1 = 0, m_lo2 = 0, m_n1 = 0, m_n2 = 0;
    bool m_allocated = false;
};

// A dynamic three-dimensional array, e.g. transition coefficients by (coefficient, class, species).
template<class T> class VbArray3
{
public:
    VbArray3() = default;
    VbArray3(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) { ReDim(lo1, hi1, lo2, hi2, lo3, hi3); }

    void ReDim(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3)
    {
        if (hi1 < lo1 - 1 || hi2 < lo2 - 1 || hi3 < lo3 - 1)
            detail::subscriptOutOfRange();
        m_lo = {lo1, lo2, lo3};
        m_n = {hi1 - lo1 + 1, hi2 - lo2 + 1, hi3 - lo3 + 1};
        m_data.assign(static_cast<size_t>(m_n[0]) * m_n[1] * m_n[2], T {});
        m_allocated = true;
    }
    bool isAllocated() const { return m_allocated; }
    int LBound(int dim = 1) const
    {
        if (!m_allocated || dim < 1 || dim > 3)
            detail::subscriptOutOfRange();
        return m_lo[dim - 1];
    }
    int UBound(int dim = 1) const
    {
        if (!m_allocated || dim < 1 || dim > 3)
            detail::subscriptOutOfRange();
        return m_lo[dim - 1] + m_n[dim - 1] - 1;
    }
    T &operator()(int i, int j, int k) { return m_data[index(i, j, k)]; }
    const T &operator()(int i, int j, int k) const { return m_data[index(i, j, k)]; }

private:
    size_t index(int i, int j, int k) const
    {
        const int a = i - m_lo[0], b = j - m_lo[1], c = k - m_lo[2];
        if (!m_allocated || a < 0 || a >= m_n[0] || b < 0 || b >= m_n[1] || c < 0 || c >= m_n[2])
            detail::subscriptOutOfRange();
        return (static_cast<size_t>(a) * m_n[1] + b) * m_n[2] + c;
    }

    std::vector<T> m_data;
    std::array<int, 3> m_lo {}, m_n {};
    bool m_allocated = false;
};
