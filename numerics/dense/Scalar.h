#pragma once
/// \file
/// Scalar helpers shared by the dense vectors, matrices and curves.
///
/// The int instances of the containers take absolute values and square roots
/// in single precision and truncate the result toward zero; the helpers in
/// `detail` give every container one place for that rule.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace KQP {

/// `low` when value < low, otherwise `high` when value > high, otherwise the
/// value. The low bound is tested first; a NaN value comes back unchanged.
template <class T>
inline T clamp(T value, T low, T high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

/// The smaller of two unsigned counts (b when a > b).
inline uint32_t minimum(uint32_t a, uint32_t b) { return a > b ? b : a; }

/// Square root in single precision.
inline float squareRoot(float x) { return std::sqrt(x); }

namespace detail {

/// Converts a float to int by truncation toward zero; NaN gives 0 and values
/// beyond the int range saturate, so the conversion is always defined.
inline int truncateToInt(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

/// Double to int by truncation toward zero, with the same rules as above.
inline int truncateToInt(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0)
        return std::numeric_limits<int>::max();
    if (f <= -2147483649.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

/// A float converted to the element type: ints truncate toward zero.
template <class T>
inline T fromFloat(float f)
{
    if constexpr (std::is_integral_v<T>)
        return truncateToInt(f);
    else
        return static_cast<T>(f);
}

/// A norm (double or float) converted to the element type: ints truncate.
template <class T, class N>
inline T fromNorm(N n)
{
    if constexpr (std::is_integral_v<T>)
        return truncateToInt(static_cast<double>(n));
    else
        return static_cast<T>(n);
}

/// Absolute value in the element type; ints go through float and truncate.
template <class T>
inline T absValue(T x)
{
    if constexpr (std::is_integral_v<T>)
        return truncateToInt(std::fabs(static_cast<float>(x)));
    else
        return std::fabs(x);
}

/// Square root in the element type; ints go through float and truncate (the
/// root of a negative int is 0).
template <class T>
inline T sqrtValue(T x)
{
    if constexpr (std::is_integral_v<T>)
        return truncateToInt(std::sqrt(static_cast<float>(x)));
    else
        return std::sqrt(x);
}

/// Half of a value: multiplication by 0.5 for the real types, truncating
/// division by 2 for integers.
template <class T>
inline T half(T x)
{
    if constexpr (std::is_integral_v<T>)
        return x / 2;
    else
        return x * T(0.5);
}

} // namespace detail
} // namespace KQP
