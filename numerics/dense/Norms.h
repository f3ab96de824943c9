#pragma once
/// \file
/// Overflow-safe norms of the numerics: hypotenuses, the MINPACK Euclidean
/// norm, sums and maxima of absolute values, for double, float and int data.
/// Double and int data are computed in double precision; float data in
/// single precision throughout.

#include "numerics/dense/Vector.h"

#include <cmath>
#include <cstdint>

namespace KQP {
namespace detail {

/// MINPACK limits per computation type: components above rdwarf can be
/// squared safely; sums stay below rgiant.
template <class C>
struct NormLimits;
template <>
struct NormLimits<double> {
    static constexpr double rdwarf = 3.834e-20;
    static constexpr double rgiant = 1.304e19;
};
template <>
struct NormLimits<float> {
    static constexpr float rdwarf = 3.834e-10f;
    static constexpr float rgiant = 1.304e9f;
};

template <class C>
C hypot2(C x, C y)
{
    const C a = std::fabs(x);
    const C b = std::fabs(y);
    if (b < a) {
        const C r = b / a;
        return a * std::sqrt(r * r + C(1));
    }
    if (b == C(0))
        return C(0);
    const C r = a / b;
    return b * std::sqrt(r * r + C(1));
}

/// big * sqrt((p / big)^2 + 1 + (q / big)^2), the sum formed in that order.
template <class C>
C scaledRoot(C big, C p, C q)
{
    const C rp = p / big;
    const C rq = q / big;
    return big * std::sqrt(rp * rp + C(1) + rq * rq);
}

template <class C>
C hypot3(C x, C y, C z)
{
    const C a = std::fabs(x);
    const C b = std::fabs(y);
    const C c = std::fabs(z);
    if (b < a)
        return c < a ? scaledRoot(a, b, c) : scaledRoot(c, a, b);
    if (c < b)
        return scaledRoot(b, a, c);
    if (c == C(0))
        return C(0);
    return scaledRoot(c, a, b);
}

template <class C, class V>
C euclideanNorm(uint32_t n, const V* values)
{
    if (n == 0)
        return C(0);
    if (n == 1)
        return std::fabs(static_cast<C>(values[0]));
    if (n == 2)
        return hypot2<C>(static_cast<C>(values[0]), static_cast<C>(values[1]));

    constexpr C rdwarf = NormLimits<C>::rdwarf;
    const C agiant = NormLimits<C>::rgiant / static_cast<C>(n);
    C s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const C a = std::fabs(static_cast<C>(values[i]));
        if (a > rdwarf && a < agiant) {
            s2 += a * a;
        } else if (a > rdwarf) {
            if (a > x1max) {
                const C r = x1max / a;
                s1 = C(1) + s1 * (r * r);
                x1max = a;
            } else {
                const C r = a / x1max;
                s1 += r * r;
            }
        } else if (a > x3max) {
            const C r = x3max / a;
            s3 = C(1) + s3 * (r * r);
            x3max = a;
        } else if (a != C(0)) {
            const C r = a / x3max;
            s3 += r * r;
        }
    }
    if (s1 > C(0))
        return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != C(0)) {
        if (s2 >= x3max)
            return std::sqrt(s2 * (C(1) + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

template <class C, class V>
C absoluteSum(uint32_t n, const V* values)
{
    C s = C(0);
    for (uint32_t i = 0; i < n; ++i)
        s += std::fabs(static_cast<C>(values[i]));
    return s;
}

template <class C, class V>
C maxAbsolute(uint32_t n, const V* values)
{
    C m = C(0);
    for (uint32_t i = 0; i < n; ++i) {
        const C a = std::fabs(static_cast<C>(values[i]));
        if (i == 0 || a > m)
            m = a;
    }
    return m;
}

/// Computation type of the norms: float for float data, double otherwise.
template <class V>
using NormType = std::conditional_t<std::is_same_v<V, float>, float, double>;

} // namespace detail

/// sqrt(x^2 + y^2) without overflow or underflow in the intermediate terms.
inline double hypot(double x, double y) { return detail::hypot2<double>(x, y); }
inline float hypot(float x, float y) { return detail::hypot2<float>(x, y); }
inline double hypot(int x, int y) { return detail::hypot2<double>(x, y); }

/// sqrt(x^2 + y^2 + z^2) scaled by the largest magnitude.
inline double hypot(double x, double y, double z) { return detail::hypot3<double>(x, y, z); }
inline float hypot(float x, float y, float z) { return detail::hypot3<float>(x, y, z); }
inline double hypot(int x, int y, int z) { return detail::hypot3<double>(x, y, z); }

/// Euclidean norm of n values by the MINPACK scheme: no overflow for huge
/// components, no underflow for tiny ones (tiny components are ignored when
/// huge ones are present).
inline double euclideanNorm(uint32_t n, const double* values) { return detail::euclideanNorm<double>(n, values); }
inline float euclideanNorm(uint32_t n, const float* values) { return detail::euclideanNorm<float>(n, values); }
inline double euclideanNorm(uint32_t n, const int* values) { return detail::euclideanNorm<double>(n, values); }

/// |v0| + |v1| + ... in index order; 0 for no values.
inline double absoluteSum(uint32_t n, const double* values) { return detail::absoluteSum<double>(n, values); }
inline float absoluteSum(uint32_t n, const float* values) { return detail::absoluteSum<float>(n, values); }
inline double absoluteSum(uint32_t n, const int* values) { return detail::absoluteSum<double>(n, values); }

/// Largest absolute value; 0 for no values.
inline double maxAbsolute(uint32_t n, const double* values) { return detail::maxAbsolute<double>(n, values); }
inline float maxAbsolute(uint32_t n, const float* values) { return detail::maxAbsolute<float>(n, values); }
inline double maxAbsolute(uint32_t n, const int* values) { return detail::maxAbsolute<double>(n, values); }

/// The norms of a vector's elements.
template <class T>
detail::NormType<T> euclideanNorm(const Vector<T>& v)
{
    return euclideanNorm(v.size(), v.data());
}
template <class T>
detail::NormType<T> absoluteSum(const Vector<T>& v)
{
    return absoluteSum(v.size(), v.data());
}
template <class T>
detail::NormType<T> maxAbsolute(const Vector<T>& v)
{
    return maxAbsolute(v.size(), v.data());
}

} // namespace KQP
