#include "scenegraph/nodetypes/CurvePointList.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sg::curve {

namespace {

/// Adds the curve points strictly between parameters t0 and t1 (points p and
/// q) until the chord midpoint lies within the tolerances of the curve. It
/// stops when the parameter interval cannot be halved any further in single
/// precision, so values that never meet the tolerance (infinite ones) end too.
void addIntermediatePoints(const SplinePolynomial& spline, float t0, float t1, KQutils::KQPoint2D p,
                           KQutils::KQPoint2D q, float toleranceX, float toleranceY, PointList& points)
{
    const float tm = (t0 + t1) * 0.5f;
    if (tm == t0 || tm == t1)
        return;
    const KQutils::KQPoint2D chord{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f};
    const KQutils::KQPoint2D m = spline.position(tm);
    if (std::fabs(chord.x - m.x) > toleranceX || std::fabs(chord.y - m.y) > toleranceY) {
        points.push_back(m);
        addIntermediatePoints(spline, t0, tm, p, m, toleranceX, toleranceY, points);
        addIntermediatePoints(spline, tm, t1, m, q, toleranceX, toleranceY, points);
    }
}

/// The points of a "constant" or "linear" segment; false for the others.
bool appendStraightSegment(const KeyArrays& keys, int a, int b, PointList& points)
{
    switch (keys.interpolationOf(a)) {
    case KeyInterpolation::Constant:
        points.push_back({keys.x(a), keys.y(a)});
        points.push_back({keys.x(b), keys.y(a)});
        return true;
    case KeyInterpolation::Linear:
        points.push_back({keys.x(a), keys.y(a)});
        points.push_back({keys.x(b), keys.y(b)});
        return true;
    default:
        return false;
    }
}

template <typename AppendSegment>
void appendEachSegment(const KeyTimeMap& map, PointList& points, AppendSegment appendSegment)
{
    if (!map.empty())
        for (auto it = map.begin(); std::next(it) != map.end(); ++it)
            appendSegment(it->second, std::next(it)->second);
    sortPoints(points);
}

} // namespace

void appendSegmentPoints(const KeyArrays& keys, int a, int b, float toleranceX, float toleranceY, PointList& points)
{
    if (appendStraightSegment(keys, a, b, points))
        return;
    if (keys.interpolationOf(a) != KeyInterpolation::Spline || !(toleranceX > 0.0f) || !(toleranceY > 0.0f))
        return;
    const SplinePolynomial spline = splinePolynomial(keys, a, b);
    const KQutils::KQPoint2D s0 = spline.position(0.0), sm = spline.position(0.5), s1 = spline.position(1.0);
    points.push_back(s0);
    points.push_back(sm);
    points.push_back(s1);
    addIntermediatePoints(spline, 0.0f, 0.5f, s0, sm, toleranceX, toleranceY, points);
    addIntermediatePoints(spline, 0.5f, 1.0f, sm, s1, toleranceX, toleranceY, points);
}

void appendSegmentPoints(const KeyArrays& keys, int a, int b, int steps, PointList& points)
{
    if (appendStraightSegment(keys, a, b, points))
        return;
    if (keys.interpolationOf(a) != KeyInterpolation::Spline || steps <= 0)
        return;
    const SplinePolynomial spline = splinePolynomial(keys, a, b);
    const float step = 1.0f / static_cast<float>(steps);
    for (int k = 0; k <= steps; ++k)
        points.push_back(spline.position(static_cast<float>(k) * step));
}

void appendCurvePoints(const KeyArrays& keys, const KeyTimeMap& map, float toleranceX, float toleranceY,
                       PointList& points)
{
    appendEachSegment(map, points,
                      [&](int a, int b) { appendSegmentPoints(keys, a, b, toleranceX, toleranceY, points); });
}

void appendCurvePoints(const KeyArrays& keys, const KeyTimeMap& map, int steps, PointList& points)
{
    appendEachSegment(map, points, [&](int a, int b) { appendSegmentPoints(keys, a, b, steps, points); });
}

void sortPoints(PointList& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const KQutils::KQPoint2D& p, const KQutils::KQPoint2D& q) { return p.x < q.x; });
}

namespace {

/// A key's handle toward its neighbour `other`: when both are "linear", a
/// third of the way along the chord; when only the key is, the neighbour's
/// facing handle; otherwise the key's own handle. Relative to the key's
/// value, the handle itself formed in double precision.
float handleValue(const KeyArrays& keys, int key, int other, double ownHandle, double othersFacingHandle)
{
    const double value = keys.y(key);
    double handle = value + ownHandle;
    if (keys.interpolationOf(key) == KeyInterpolation::Linear)
        handle = keys.interpolationOf(other) == KeyInterpolation::Linear
                     ? value + (double(keys.y(other)) - value) / 3.0
                     : keys.y(other) + othersFacingHandle;
    return static_cast<float>(handle) - keys.y(key);
}

} // namespace

bool inputTangentHandle(const KeyArrays& keys, std::span<const int> order, bool sampled, int k, float& out)
{
    if (sampled || k <= 0 || k >= static_cast<int>(order.size()))
        return false;
    const int key = order[static_cast<std::size_t>(k)], previous = order[static_cast<std::size_t>(k) - 1];
    out = handleValue(keys, key, previous, keys.inY(key), keys.outY(previous));
    return true;
}

bool outputTangentHandle(const KeyArrays& keys, std::span<const int> order, bool sampled, int k, float& out)
{
    if (sampled || k < 0 || k >= static_cast<int>(order.size()) - 1)
        return false;
    const int key = order[static_cast<std::size_t>(k)], next = order[static_cast<std::size_t>(k) + 1];
    out = handleValue(keys, key, next, keys.outY(key), keys.inY(next));
    return true;
}

} // namespace sg::curve
