#pragma once

// Plain dense reference computations and fixtures shared by the solver tests.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace KQP::testing {

/// Tolerance for comparisons of results computed in T.
/// A vector holding the given values.
template <typename T>
Vector<T> vectorOf(std::initializer_list<T> values)
{
    Vector<T> v(uint32_t(values.size()));
    uint32_t i = 0;
    for (T x : values)
        v[i++] = x;
    return v;
}

template <typename T>
constexpr T tolerance()
{
    return sizeof(T) == sizeof(float) ? T(2e-4) : T(1e-10);
}

/// A deterministic matrix with distinct, non-zero entries.
template <typename T>
Matrix<T> patternMatrix(uint32_t rows, uint32_t columns, T offset = T(0))
{
    Matrix<T> m(rows, columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            m.element(r, c) = offset + T(1) + T(r) * T(0.5) + T(c) * T(0.25) + T((r * 7 + c * 3) % 5) * T(0.125);
    return m;
}

/// out = a b, naive triple loop.
template <typename T>
Matrix<T> product(const Matrix<T>& a, const Matrix<T>& b)
{
    Matrix<T> out(a.numRows(), b.numColumns(), T(0));
    for (uint32_t r = 0; r < a.numRows(); ++r)
        for (uint32_t c = 0; c < b.numColumns(); ++c) {
            T sum = T(0);
            for (uint32_t k = 0; k < a.numColumns(); ++k)
                sum += a.element(r, k) * b.element(k, c);
            out.element(r, c) = sum;
        }
    return out;
}

/// The transpose of a.
template <typename T>
Matrix<T> transposeOf(const Matrix<T>& a)
{
    Matrix<T> out(a.numColumns(), a.numRows());
    for (uint32_t r = 0; r < a.numRows(); ++r)
        for (uint32_t c = 0; c < a.numColumns(); ++c)
            out.element(c, r) = a.element(r, c);
    return out;
}

/// Zeroes the elements of m outside diagonals -kl ... ku.
template <typename T>
Matrix<T> bandPart(const Matrix<T>& m, uint32_t kl, uint32_t ku)
{
    Matrix<T> out(m);
    for (uint32_t r = 0; r < m.numRows(); ++r)
        for (uint32_t c = 0; c < m.numColumns(); ++c) {
            const int64_t d = int64_t(c) - int64_t(r);
            if (d < -int64_t(kl) || d > int64_t(ku))
                out.element(r, c) = T(0);
        }
    return out;
}

/// Element-wise comparison of two matrices of equal shape.
template <typename T>
void expectMatrixNear(const Matrix<T>& expected, const Matrix<T>& actual, T tol)
{
    ASSERT_EQ(expected.numRows(), actual.numRows());
    ASSERT_EQ(expected.numColumns(), actual.numColumns());
    for (uint32_t r = 0; r < expected.numRows(); ++r)
        for (uint32_t c = 0; c < expected.numColumns(); ++c)
            EXPECT_NEAR(expected.element(r, c), actual.element(r, c), tol) << "at (" << r << ", " << c << ")";
}

using RealTypes = ::testing::Types<float, double>;

} // namespace KQP::testing
