#include "scenegraph/curves/CubicPolyBezierBaseCurve.h"

#include <algorithm>
#include <iterator>

namespace sg {

float CubicPolyBezier_baseCurve::arcLengthMap(float t, const ArcLengthTable& table)
{
    if (table.size() < 2)
        return -1.0f;
    const auto first = table.begin();
    const auto last = std::prev(table.end());
    // Written so that a parameter that is not a number fails too.
    if (!(t >= first->first && t <= last->first))
        return -1.0f;
    if (t == first->first)
        return first->second;
    // The first key not below t; t is above the first key, so it has a
    // predecessor.
    const auto hi = table.lower_bound(t);
    const auto lo = std::prev(hi);
    const double fraction = (static_cast<double>(t) - lo->first) / (static_cast<double>(hi->first) - lo->first);
    return static_cast<float>(lo->second + (hi->second - lo->second) * fraction);
}

float CubicPolyBezier_baseCurve::inverseArcLengthMap(float f, const ArcLengthTable& table)
{
    if (table.size() < 2)
        return -1.0f;
    if (!(f >= 0.0f && f <= table.rbegin()->second))
        return -1.0f;
    if (f == 0.0f)
        return table.begin()->first;
    // Values are searched in key order: the table is ordered by parameter,
    // not by fraction. One exists, since f is not above the last value.
    const auto hi = std::find_if(table.begin(), table.end(), [f](const auto& entry) { return !(entry.second < f); });
    if (hi == table.begin())
        return hi->second == f ? hi->first : -1.0f;
    const auto lo = std::prev(hi);
    // vLo < f <= vHi, so the divisor is positive.
    return lo->first + (f - lo->second) / (hi->second - lo->second) * (hi->first - lo->first);
}

float CubicPolyBezier_baseCurve::inverseArcLengthMap(float f, const ArcLengthIndex& index)
{
    if (index.size() < 2)
        return -1.0f;
    if (!(f >= 0.0f && f <= index.back().second))
        return -1.0f;
    if (f == 0.0f)
        return index.front().first;
    // The values rise with the keys, so the entries below f come first and
    // the first entry not below f is found by halving.
    const auto hi =
        std::partition_point(index.begin(), index.end(), [f](const auto& entry) { return entry.second < f; });
    if (hi == index.begin())
        return hi->second == f ? hi->first : -1.0f;
    const auto lo = std::prev(hi);
    return lo->first + (f - lo->second) / (hi->second - lo->second) * (hi->first - lo->first);
}

ArcLengthIndex CubicPolyBezier_baseCurve::indexArcLengthMap(const ArcLengthTable& table)
{
    return ArcLengthIndex(table.begin(), table.end());
}

} // namespace sg
