#pragma once
/// \file
/// Arc-length maps of curves: parameter -> arc length from the start of the
/// curve, sorted by parameter (built by KQP::CurveBase::buildArcLengthMap),
/// and the two look-ups that interpolate linearly between entries.

#include <cmath>
#include <iterator>
#include <map>

namespace KQP {

/// Parameter -> arc length up to that parameter; one entry per parameter.
template <class T>
using ArcLengthMap = std::map<T, T>;

/// Arc length at parameter t, interpolated between the entries around it;
/// -1 when t lies outside the map's parameters, is not a number or the map
/// is empty.
template <class T>
T parameterToArcLength(T t, const ArcLengthMap<T>& map)
{
    if (map.empty() || std::isnan(t) || t < map.begin()->first || t > map.rbegin()->first)
        return T(-1);
    if (t == map.begin()->first)
        return map.begin()->second;
    const auto hi = map.lower_bound(t);
    const auto lo = std::prev(hi);
    return lo->second + (hi->second - lo->second) * ((t - lo->first) / (hi->first - lo->first));
}

/// Parameter at arc length s, interpolated between the entries around it;
/// -1 when s is negative, beyond the last length, not a number or the map
/// is empty.
template <class T>
T arcLengthToParameter(T s, const ArcLengthMap<T>& map)
{
    if (map.empty() || std::isnan(s) || s < T(0) || s > map.rbegin()->second)
        return T(-1);
    if (s == T(0))
        return map.begin()->first;
    auto hi = map.begin();
    while (hi->second < s)
        ++hi;
    if (hi == map.begin())
        return hi->first;
    const auto lo = std::prev(hi);
    return lo->first + (hi->first - lo->first) * ((s - lo->second) / (hi->second - lo->second));
}

} // namespace KQP
