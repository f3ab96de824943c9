#pragma once

// Moving angles (radians) by whole turns: into the principal range [-π, π),
// or to within π of a reference angle. The float forms compute every step in
// single precision (π rounded to float, 2π = π · 2 rounded to float).

#include <cmath>
#include <cstdint>

namespace KQP {

namespace detail {

template <typename T>
constexpr T anglePi()
{
    return T(3.141592653589793);
}

/// The turn index n with angle in [n 2π - π, n 2π + π). An angle that is
/// not a number has index 0 and one beyond the index range the nearest end
/// of it: converting those to an integer would be undefined.
template <typename T>
int32_t turnIndex(T angle)
{
    const T twoPi = anglePi<T>() * T(2);
    const T turns = std::floor((angle + anglePi<T>()) / twoPi);
    if (std::isnan(turns))
        return 0;
    if (turns >= T(2147483648.0))
        return INT32_MAX;
    if (turns < T(-2147483648.0))
        return INT32_MIN;
    return int32_t(turns);
}

/// A turn index computed in 64 bits, held to the 32-bit range.
inline int32_t clampedTurn(int64_t turn)
{
    return int32_t(turn < INT32_MIN ? INT32_MIN : turn > INT32_MAX ? INT32_MAX : turn);
}

} // namespace detail

/// Moves angle into [-π, π) by whole turns; returns the number of turns removed.
template <typename T>
int32_t wrapAngle(T& angle)
{
    const T twoPi = detail::anglePi<T>() * T(2);
    const int32_t n = detail::turnIndex(angle);
    angle = angle - T(n) * twoPi;
    return n;
}

/// Moves angle by whole turns to within π of reference; returns the turn
/// index of the result.
template <typename T>
int32_t unwrapAngle(T reference, T& angle)
{
    const T pi = detail::anglePi<T>();
    const T twoPi = pi * T(2);
    const int64_t nr = detail::turnIndex(reference);
    const int64_t na = detail::turnIndex(angle);
    angle = angle + T(nr - na) * twoPi;
    const T d = angle - reference;
    if (std::abs(d) <= pi)
        return detail::clampedTurn(nr);
    if (d < T(0)) {
        angle = angle + twoPi;
        return detail::clampedTurn(nr + 1);
    }
    angle = angle - twoPi;
    return detail::clampedTurn(nr - 1);
}

} // namespace KQP
