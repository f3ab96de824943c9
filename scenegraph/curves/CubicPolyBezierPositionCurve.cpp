/*
 * Evaluates a piecewise cubic Bezier curve of positions, measures its length into a table and
 * finds the curve parameter nearest to a view ray. The control points feed all three jobs. The
 * length walk sums chords between points that evaluate() returns, while a pick projects the
 * control points onto a plane through the origin and leaves the search to a temporary B-spline. A
 * pick has to build that B-spline before pickOnProjectedCurve(), which reads it and then deletes
 * it. Picks therefore change the object, whereas evaluation and the length table leave it as it
 * was.
 */
#include "scenegraph/curves/CubicPolyBezierPositionCurve.h"

#include "numerics/curves/BSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sg {

namespace {

/// Control points of a curve of keyCount keys.
size_t controlPointCount(unsigned int keyCount)
{
    if (keyCount == 0)
        return 0;
    // Neighbouring spans share the key between them, so 4 keys give 3 * 4 - 2 = 10 points: 4 keys
    // and 6 handles.
    return keyCount == 1 ? 2 : 3 * static_cast<size_t>(keyCount) - 2;
}

/// The integer part of a pick's incoming t as a sample count; a negative
/// value or one that is not a number gives 0 (searched as 1 sample).
uint32_t samplesPerSpan(float t)
{
    if (!(t >= 1.0f))
        return 0;
    constexpr auto most = std::numeric_limits<uint32_t>::max();
    // As a float the largest uint32_t rounds up to 4294967296, so every t that reaches the cast is
    // below that and fits the integer type.
    return t >= static_cast<float>(most) ? most : static_cast<uint32_t>(t);
}

/// Longest parameter step of the arc-length walk.
constexpr float kArcLengthStep = 0.1f;

} // namespace

CubicPolyBezier_positionCurve::CubicPolyBezier_positionCurve(unsigned int keyCount)
    : m_keyCount(keyCount), m_controlPoints(controlPointCount(keyCount), KQP::Vector3(0.0f, 0.0f, 0.0f))
{
}

// Defined here because the header only forward-declares BSplineCurve, and unique_ptr needs the
// complete type to delete it.
CubicPolyBezier_positionCurve::~CubicPolyBezier_positionCurve() = default;

bool CubicPolyBezier_positionCurve::setControlPoint(unsigned int index, const KQP::Vector3& point)
{
    // The index counts control points, not keys: a curve of 2 keys accepts 0 to 3, with its second
    // key at 3.
    if (index >= m_controlPoints.size())
        return false;
    m_controlPoints[index] = point;
    return true;
}

bool CubicPolyBezier_positionCurve::evaluate(float t, KQP::Vector3& out) const
{
    // Written so that a parameter that is not a number fails too.
    if (m_keyCount < 2 || !(t >= 0.0f && t <= static_cast<float>(m_keyCount - 1)))
        return false;
    const float lo = std::floor(t);
    const float hi = std::ceil(t);
    const auto loKey = static_cast<size_t>(lo);
    // A whole t is a key and must return here: the division below would be 0 / 0, and at the last
    // key the outgoing handle would lie one past the end of the array.
    if (lo == hi) {
        out = m_controlPoints[3 * loKey];
        return true;
    }
    // For t = 1.5 the keys are 1 and 2, so p0 to p3 are control points 3, 4, 5 and 6; u is 0.5 and
    // the weights are 1/8, 3/8, 3/8 and 1/8.
    const auto hiKey = static_cast<size_t>(hi);
    const KQP::Vector3& p0 = m_controlPoints[3 * loKey];
    const KQP::Vector3& p1 = m_controlPoints[3 * loKey + 1];
    const KQP::Vector3& p2 = m_controlPoints[3 * hiKey - 1];
    const KQP::Vector3& p3 = m_controlPoints[3 * hiKey];
    const float u = (t - lo) / (hi - lo);
    const float v = 1.0f - u;
    const float b0 = v * v * v;
    const float b1 = 3.0f * u * v * v;
    const float b2 = 3.0f * u * u * v;
    const float b3 = u * u * u;
    out.set(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
            b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z);
    return true;
}

bool CubicPolyBezier_positionCurve::computeArcLengthMap(ArcLengthTable& table, float& totalLength,
                                                        float tolerance) const
{
    // A negative tolerance would halve a straight step forever. A curve whose
    // control points all coincide has no length to divide by; it is caught
    // here because rounding in evaluate() would sum to a tiny non-zero one.
    if (m_keyCount < 2 || !(tolerance >= 0.0f) || controlPointsCoincide())
        return false;
    // Built apart from the caller's table, so that a failure further down leaves that table as it
    // was.
    ArcLengthTable built;
    built.emplace(0.0f, 0.0f);
    for (unsigned int span = 0; span + 1 < m_keyCount; ++span)
        addSpanLengths(span, tolerance, built);
    const float length = built.rbegin()->second;
    if (!(std::isfinite(length) && length > 0.0f))
        return false;
    // Running lengths 0, 2 and 8 become 0, 0.25 and 1; the last entry is divided by itself and so
    // ends at exactly 1.
    for (auto& entry : built)
        entry.second /= length;
    table.swap(built);
    totalLength = length;
    return true;
}

bool CubicPolyBezier_positionCurve::controlPointsCoincide() const
{
    // Needs at least one control point; the caller tests the key count first.
    const KQP::Vector3& first = m_controlPoints.front();
    return std::all_of(m_controlPoints.begin(), m_controlPoints.end(),
                       [&](const KQP::Vector3& p) { return p.x == first.x && p.y == first.y && p.z == first.z; });
}

// Spans must be added in rising order to a table that already has an entry, because each step
// continues from the length in the last one.
void CubicPolyBezier_positionCurve::addSpanLengths(unsigned int span, float tolerance, ArcLengthTable& table) const
{
    const auto start = static_cast<float>(span);
    const auto pointAt = [&](float u) {
        KQP::Vector3 point;
        evaluate(start + u, point);
        return point;
    };
    float uPrev = 0.0f;
    float uCand = kArcLengthStep;
    for (bool spanEnded = false; !spanEnded;) {
        const float uMid = uPrev + (uCand - uPrev) * 0.5f;
        const KQP::Vector3 prev = pointAt(uPrev);
        const KQP::Vector3 mid = pointAt(uMid);
        const KQP::Vector3 cand = pointAt(uCand);
        const float a = prev.distanceTo(mid);
        const float b = mid.distanceTo(cand);
        // The excess of the half-chords over the chord measures how far the step bends. An excess
        // that is not a number compares false, so the step is accepted and the walk moves on; the
        // caller then rejects a length that is not finite.
        if ((a + b) - prev.distanceTo(cand) > tolerance) {
            uCand = uMid;
            continue;
        }
        // An existing key keeps its value.
        table.emplace(start + uCand, table.rbegin()->second + a + b);
        // The exact comparison is reliable because std::min below yields 1.0f itself once a step
        // would pass the span's end.
        spanEnded = uCand == 1.0f;
        uPrev = uCand;
        // Each new step tries the full length again, even after halving: if 0.1 was cut to 0.05,
        // the next candidate is 0.15.
        uCand = std::min(uCand + kArcLengthStep, 1.0f);
    }
}

void CubicPolyBezier_positionCurve::findRayClosestPointOnCurveParallelProjection(const KQP::Vector3& viewDirection,
                                                                                 const KQP::Vector3& rayPoint, float& t)
{
    const KQP::Vector3 origin(0.0f, 0.0f, 0.0f);
    // The projection runs along the view direction, so the whole ray falls onto one point of the
    // plane and the search becomes point against curve.
    createParallelProjectedCurve(origin, viewDirection, viewDirection);
    KQP::Vector3 projected;
    parallelProjectPoint(origin, viewDirection, viewDirection, rayPoint, projected);
    pickOnProjectedCurve(projected, t);
}

void CubicPolyBezier_positionCurve::findRayClosestPointOnCurvePerspectiveProjection(const KQP::Vector3& viewDirection,
                                                                                    const KQP::Vector3& eye,
                                                                                    const KQP::Vector3& rayPoint,
                                                                                    float& t)
{
    const KQP::Vector3 origin(0.0f, 0.0f, 0.0f);
    createPerspectiveProjectedCurve(origin, viewDirection, eye);
    KQP::Vector3 projected;
    perspectiveProjectPoint(origin, viewDirection, eye, rayPoint, projected);
    pickOnProjectedCurve(projected, t);
}

void CubicPolyBezier_positionCurve::pickOnProjectedCurve(const KQP::Vector3& projectedRayPoint, float& t)
{
    // Without a curve, which is the case for fewer than 2 keys, the pick answers -1.
    if (!m_projectedCurve) {
        t = -1.0f;
        return;
    }
    KQP::Vector<double> target(3);
    for (uint32_t c = 0; c < 3; ++c)
        target[c] = projectedRayPoint[static_cast<int>(c)];
    KQP::Vector<double> nearest(3);
    // t is read as the sample count before the result overwrites it. A caller that picks again
    // must set it anew, or a returned 2.7 would ask for 2 samples per span.
    t = static_cast<float>(m_projectedCurve->closestPointParameter(target, nearest, samplesPerSpan(t)));
    deleteProjectedCurve();
}

void CubicPolyBezier_positionCurve::createParallelProjectedCurve(const KQP::Vector3& planePoint,
                                                                 const KQP::Vector3& planeNormal,
                                                                 const KQP::Vector3& direction)
{
    createProjectedCurve([&](const KQP::Vector3& point, KQP::Vector3& out) {
        parallelProjectPoint(planePoint, planeNormal, direction, point, out);
    });
}

void CubicPolyBezier_positionCurve::createPerspectiveProjectedCurve(const KQP::Vector3& planePoint,
                                                                    const KQP::Vector3& planeNormal,
                                                                    const KQP::Vector3& eye)
{
    createProjectedCurve([&](const KQP::Vector3& point, KQP::Vector3& out) {
        perspectiveProjectPoint(planePoint, planeNormal, eye, point, out);
    });
}

template <class Projection>
void CubicPolyBezier_positionCurve::createProjectedCurve(Projection project)
{
    // Dropped before the key count is checked, so a curve too short to project leaves null, which
    // the pick tests for.
    m_projectedCurve.reset();
    if (m_keyCount < 2)
        return;
    // Order 4 with four knots at each end and three at every interior key:
    // each span is then exactly the cubic Bezier of its four control points.
    const auto count = static_cast<uint32_t>(m_controlPoints.size());
    // The knots added below fill this exactly: 3 keys have 7 control points and 11 knots, namely 0
    // four times, 1 three times and 2 four times. The knot values are the key parameters, so a
    // parameter found on the B-spline needs no conversion.
    KQP::Vector<double> knots(count + 4);
    uint32_t k = 0;
    const auto addKnot = [&](double value, int multiplicity) {
        for (int i = 0; i < multiplicity; ++i)
            knots[k++] = value;
    };
    addKnot(0.0, 4);
    for (unsigned int key = 1; key + 1 < m_keyCount; ++key)
        addKnot(key, 3);
    addKnot(m_keyCount - 1, 4);

    KQP::Matrix<double> coefficients(3, count);
    for (uint32_t j = 0; j < count; ++j) {
        KQP::Vector3 projected;
        project(m_controlPoints[j], projected);
        for (uint32_t c = 0; c < 3; ++c)
            coefficients.element(c, j) = projected[static_cast<int>(c)];
    }
    m_projectedCurve = std::make_unique<KQP::BSplineCurve<double>>(4, 3, knots, coefficients);
}

void CubicPolyBezier_positionCurve::deleteProjectedCurve() { m_projectedCurve.reset(); }

void CubicPolyBezier_positionCurve::parallelProjectPoint(const KQP::Vector3& planePoint,
                                                         const KQP::Vector3& planeNormal, const KQP::Vector3& direction,
                                                         const KQP::Vector3& point, KQP::Vector3& out)
{
    // The direction need not have unit length, but must not be parallel to the plane. With the
    // plane z = 0, normal and direction (0, 0, 2) and point (3, 4, 5), the factor is -10 / 4 =
    // -2.5 and the result (3, 4, 0).
    out = point + direction * (planeNormal.dot(planePoint - point) / planeNormal.dot(direction));
}

void CubicPolyBezier_positionCurve::perspectiveProjectPoint(const KQP::Vector3& planePoint,
                                                            const KQP::Vector3& planeNormal, const KQP::Vector3& eye,
                                                            const KQP::Vector3& point, KQP::Vector3& out)
{
    // The ratio of the eye's depth above the plane to its depth above the point, which must not be
    // zero. With the plane z = 0, eye (0, 0, 10) and point (1, 0, 5), v is 10 / 5 = 2 and the
    // result (2, 0, 0).
    const float v = planeNormal.dot(eye - planePoint) / planeNormal.dot(eye - point);
    out = point * v + eye * (1.0f - v);
}

} // namespace sg
