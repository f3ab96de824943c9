#pragma once
// Helpers of the motion filter's tests: captured standard error, small
// matrices and vectors from lists.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

namespace KQXMotionFilter::testutil {

using RealTypes = ::testing::Types<float, double>;

/// Collects what is written to std::cerr while it lives.
class CapturedStderr {
public:
    CapturedStderr() : m_previous(std::cerr.rdbuf(m_text.rdbuf())) {}
    ~CapturedStderr() { std::cerr.rdbuf(m_previous); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

template <class T>
KQP::Vector<T> vectorOf(std::initializer_list<T> values)
{
    KQP::Vector<T> v(static_cast<uint32_t>(values.size()));
    uint32_t i = 0;
    for (T x : values)
        v[i++] = x;
    return v;
}

/// A matrix from its rows.
template <class T>
KQP::Matrix<T> matrixOf(std::initializer_list<std::initializer_list<T>> rows)
{
    const auto columns = static_cast<uint32_t>(rows.begin()->size());
    KQP::Matrix<T> m(static_cast<uint32_t>(rows.size()), columns);
    uint32_t r = 0;
    for (const auto& row : rows) {
        uint32_t c = 0;
        for (T x : row)
            m.element(r, c++) = x;
        ++r;
    }
    return m;
}

/// The row as a vector.
template <class T>
KQP::Vector<T> rowOf(const KQP::Matrix<T>& m, uint32_t r)
{
    KQP::Vector<T> v(m.numColumns());
    m.getRow(r, v);
    return v;
}

} // namespace KQXMotionFilter::testutil
