/*
 * Extends a curve's points so that they cover a requested time range on both sides. extendCurve()
 * writes the part before the first point, then the points themselves, then the part after the
 * last, so time never runs backwards if the input ascends. Each side is either filled with whole
 * copies from appendPeriod() or closed with a single point on a straight line.
 */
#include "editorcontrols/CurveExtension.h"

#include "editorcontrols/KQAnimationControlNodes.h"

#include <cmath>

namespace wxUtils {

namespace {

using Point = KQutils::KQPoint2D;

bool repeats(int type)
{
    return type == ExtrapolateCycle || type == ExtrapolateReverseCycle || type == ExtrapolateOffsetCycle;
}

/// Appends the curve's copy for period k (k = 0 is the curve itself).
void appendPeriod(std::vector<Point>& out, const std::vector<Point>& points, int type, long k)
{
    // Needs at least one point. For an offset cycle rising from 0 to 2, copy 2 is lifted by 4 and
    // starts where copy 1 ended.
    const Point& first = points.front();
    const Point& last = points.back();
    const float period = last.x - first.x;
    const float shift = static_cast<float>(k) * period;
    const float lift = type == ExtrapolateOffsetCycle ? static_cast<float>(k) * (last.y - first.y) : 0.0f;
    // Tested against 0 and not 1, because k is negative before the curve and -3 % 2 is -1. With
    // times 0, 1, 3 and k = 1, the mirrored copy has times 3, 5, 6.
    if (type == ExtrapolateReverseCycle && (k % 2) != 0) {
        // Mirrored in time: walked backwards so that time still ascends.
        for (auto p = points.rbegin(); p != points.rend(); ++p)
            out.push_back({first.x + last.x - p->x + shift, p->y});
        return;
    }
    for (const Point& p : points)
        out.push_back({p.x + shift, p.y + lift});
}

} // namespace

std::vector<Point> extendCurve(const std::vector<Point>& points, const CurveEnds& ends, float from, float to,
                               std::size_t maxPoints)
{
    std::vector<Point> out;
    if (points.empty())
        return out;
    const Point& first = points.front();
    const Point& last = points.back();
    const float period = last.x - first.x;
    auto periodsTo = [&](float distance) {
        // Rounded up to whole periods, so copies may overshoot: a distance of 5 with period 2
        // gives 3 copies. A single point has period 0 and gives none, which also avoids the
        // division.
        return period > 0.0f && distance > 0.0f ? static_cast<long>(std::ceil(distance / period)) : 0L;
    };
    auto affordable = [&](long periods) {
        // Multiplied in double so the product cannot overflow. The limit holds for each side
        // separately: with 4 points and a maximum of 1000, 250 copies pass and 251 do not.
        return static_cast<double>(periods) * static_cast<double>(points.size()) <= static_cast<double>(maxPoints);
    };

    // Before the first point.
    const long before = periodsTo(first.x - from);
    if (repeats(ends.preExtrapolation) && before > 0 && affordable(before)) {
        for (long k = -before; k < 0; ++k)
            appendPeriod(out, points, ends.preExtrapolation, k);
    } else if (from < first.x) {
        // A repeating type with too many copies also lands here and holds the end value. For a
        // linear end at (0, 1) with gradient 2, from = -3 gives y = -5.
        const float gradient = ends.preExtrapolation == ExtrapolateLinear ? ends.preGradient : 0.0f;
        out.push_back({from, first.y + gradient * (from - first.x)});
    }

    out.insert(out.end(), points.begin(), points.end());

    // After the last point.
    const long after = periodsTo(to - last.x);
    if (repeats(ends.postExtrapolation) && after > 0 && affordable(after)) {
        // Starts at 1, as copy 0 is the curve already inserted.
        for (long k = 1; k <= after; ++k)
            appendPeriod(out, points, ends.postExtrapolation, k);
    } else if (to > last.x) {
        const float gradient = ends.postExtrapolation == ExtrapolateLinear ? ends.postGradient : 0.0f;
        out.push_back({to, last.y + gradient * (to - last.x)});
    }
    return out;
}

} // namespace wxUtils
