// The poly-Bezier curve of positions: evaluation, the arc-length table and
// picking under a view ray, with the answers for parameters, tolerances,
// indices and curves that cannot be handled.

#include "scenegraph/curves/CubicPolyBezierPositionCurve.h"

#include "numerics/curves/BSplineCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <vector>

namespace sg {
namespace position_curve_test {

using KQP::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Reaches the projected curve and the projections.
class PickableCurve : public CubicPolyBezier_positionCurve {
public:
    using CubicPolyBezier_positionCurve::createParallelProjectedCurve;
    using CubicPolyBezier_positionCurve::CubicPolyBezier_positionCurve;
    using CubicPolyBezier_positionCurve::getProjectedCurve;
    using CubicPolyBezier_positionCurve::parallelProjectPoint;
    using CubicPolyBezier_positionCurve::perspectiveProjectPoint;
};

/// Keys of a curve with the given control points (3n - 2 of them).
unsigned int keysFor(const std::vector<Vector3>& points) { return static_cast<unsigned int>((points.size() + 2) / 3); }

/// Sets every control point of the curve.
void setPoints(CubicPolyBezier_positionCurve& curve, const std::vector<Vector3>& points)
{
    for (unsigned int i = 0; i < points.size(); ++i)
        EXPECT_TRUE(curve.setControlPoint(i, points[i]));
}

/// A curve of the right key count made with its control points.
template <class Curve = CubicPolyBezier_positionCurve>
struct CurveOf : Curve {
    explicit CurveOf(const std::vector<Vector3>& points) : Curve(keysFor(points)) { setPoints(*this, points); }
};

/// The straight two-key curve of the worked example: uniform speed from
/// (0,0,0) to (3,0,0).
const std::vector<Vector3> kStraight{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

/// Three keys, bent out of every plane, with uneven speed along the curve.
const std::vector<Vector3> kBent{{0, 0, 0}, {1, 2, 0}, {2, 2, 0.5f}, {3, 0, 0}, {4, -2, -0.5f}, {5, -1, 1}, {6, 0, 2}};

/// The same shape lying in the plane z = -5.
std::vector<Vector3> flattenedAtDepth(const std::vector<Vector3>& points, float z)
{
    std::vector<Vector3> flat;
    for (const Vector3& p : points)
        flat.emplace_back(p.x, p.y, z);
    return flat;
}

using Point = std::array<double, 3>;

/// Independent reference: de Casteljau's construction on span floor(t),
/// in double precision.
Point deCasteljau(const std::vector<Vector3>& points, double t)
{
    const auto span = std::min<size_t>(static_cast<size_t>(t), (points.size() - 1) / 3 - 1);
    const double u = t - static_cast<double>(span);
    std::array<Point, 4> level;
    for (size_t i = 0; i < 4; ++i) {
        const Vector3& p = points[3 * span + i];
        level[i] = {p.x, p.y, p.z};
    }
    for (size_t n = 3; n > 0; --n)
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < 3; ++c)
                level[i][c] = (1 - u) * level[i][c] + u * level[i + 1][c];
    return level[0];
}

/// Length of the curve from parameter 0 to t by fine chords, in double.
double referenceLength(const std::vector<Vector3>& points, double t)
{
    constexpr int kStepsPerUnit = 20000;
    const int steps = static_cast<int>(std::ceil(t * kStepsPerUnit));
    double length = 0;
    Point prev = deCasteljau(points, 0);
    for (int i = 1; i <= steps; ++i) {
        const Point next = deCasteljau(points, t * i / steps);
        length += std::hypot(next[0] - prev[0], next[1] - prev[1], next[2] - prev[2]);
        prev = next;
    }
    return length;
}

void expectPoint(const Vector3& actual, std::initializer_list<double> expected, double tolerance)
{
    const double* e = expected.begin();
    EXPECT_NEAR(actual.x, e[0], tolerance);
    EXPECT_NEAR(actual.y, e[1], tolerance);
    EXPECT_NEAR(actual.z, e[2], tolerance);
}

// ---- control points and evaluation ------------------------------------------

// Writes past the control points answer false rather than writing out of
// bounds; the last slot of each size is writable.
TEST(PositionCurveTest, ControlPointWritesStopAtTheEndOfTheList)
{
    const struct {
        unsigned int keys;
        unsigned int points;
    } cases[] = {{0, 0}, {1, 2}, {2, 4}, {5, 13}};
    const Vector3 p(1, 2, 3);
    for (const auto& c : cases) {
        CubicPolyBezier_positionCurve curve(c.keys);
        if (c.points > 0) {
            EXPECT_TRUE(curve.setControlPoint(c.points - 1, p)) << c.keys;
        }
        EXPECT_FALSE(curve.setControlPoint(c.points, p)) << c.keys;
        EXPECT_FALSE(curve.setControlPoint(std::numeric_limits<unsigned int>::max(), p)) << c.keys;
    }
}

TEST(PositionCurveTest, EvaluatesTheWorkedExample)
{
    const CurveOf<> curve(kStraight);
    Vector3 out;
    ASSERT_TRUE(curve.evaluate(0.5f, out));
    expectPoint(out, {1.5, 0, 0}, 1e-6);
    EXPECT_EQ(out.w, 0.0f);
}

TEST(PositionCurveTest, EvaluationMatchesDeCasteljauOnEverySpan)
{
    const CurveOf<> curve(kBent);
    for (float t = 0.0f; t <= 2.0f; t += 0.0625f) {
        Vector3 out;
        ASSERT_TRUE(curve.evaluate(t, out)) << t;
        const Point expected = deCasteljau(kBent, t);
        expectPoint(out, {expected[0], expected[1], expected[2]}, 1e-5);
    }
}

// At a key the stored point comes back whole, its fourth float included.
TEST(PositionCurveTest, EvaluationAtAKeyReturnsTheKeyUnchanged)
{
    CurveOf<> curve(kBent);
    Vector3 key(3, 0, 0);
    key.w = 7.0f;
    ASSERT_TRUE(curve.setControlPoint(3, key));
    Vector3 out;
    ASSERT_TRUE(curve.evaluate(1.0f, out));
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.w, 7.0f);
}

// Parameters outside [0, n - 1] (or not numbers) are refused instead of
// reading control points past the list; the output stays as it was.
TEST(PositionCurveTest, EvaluationOutsideTheKeysAnswersFalse)
{
    const CurveOf<> curve(kBent);
    for (float t : {-0.001f, 2.001f, 3.0f, -std::numeric_limits<float>::infinity(), kNaN}) {
        Vector3 out(9, 9, 9);
        EXPECT_FALSE(curve.evaluate(t, out)) << t;
        expectPoint(out, {9, 9, 9}, 0);
    }
    const CurveOf<> oneKey(std::vector<Vector3>{Vector3(1, 1, 1)});
    Vector3 out(9, 9, 9);
    EXPECT_FALSE(oneKey.evaluate(0.0f, out));
    EXPECT_FALSE(CubicPolyBezier_positionCurve(0).evaluate(0.0f, out));
    expectPoint(out, {9, 9, 9}, 0);
}

// ---- arc-length table -------------------------------------------------------

TEST(PositionCurveTest, ArcLengthTableOfTheWorkedExample)
{
    const CurveOf<> curve(kStraight);
    ArcLengthTable table;
    float length = 0;
    ASSERT_TRUE(curve.computeArcLengthMap(table, length, 0.0001f));
    EXPECT_NEAR(length, 3.0f, 1e-5f);
    // A straight line at uniform speed: every 0.1 step is accepted at once,
    // and the fraction equals the parameter.
    ASSERT_EQ(table.size(), 11u);
    int i = 0;
    for (const auto& [key, value] : table) {
        EXPECT_NEAR(key, 0.1f * i, 1e-6f);
        EXPECT_NEAR(value, 0.1f * i, 1e-6f);
        ++i;
    }
    EXPECT_EQ(table.rbegin()->first, 1.0f);
    EXPECT_EQ(table.rbegin()->second, 1.0f);

    for (float t : {0.0f, 0.25f, 0.5f, 0.73f, 1.0f}) {
        const float f = CubicPolyBezier_baseCurve::arcLengthMap(t, table);
        EXPECT_NEAR(f, t, 1e-6f);
        EXPECT_NEAR(CubicPolyBezier_baseCurve::inverseArcLengthMap(f, table), t, 1e-6f);
    }
}

// On a bent curve of uneven speed the fractions follow the true length,
// small curved steps are halved, and the inverse undoes the map.
TEST(PositionCurveTest, ArcLengthTableOfABentCurveFollowsItsLength)
{
    const CurveOf<> curve(kBent);
    ArcLengthTable table;
    float length = 0;
    ASSERT_TRUE(curve.computeArcLengthMap(table, length, 0.0001f));
    const double total = referenceLength(kBent, 2.0);
    EXPECT_NEAR(length, total, total * 1e-4);
    EXPECT_GT(table.size(), 21u); // more steps than the 0.1 grid alone
    EXPECT_EQ(table.begin()->second, 0.0f);
    EXPECT_EQ(table.rbegin()->first, 2.0f);
    EXPECT_EQ(table.rbegin()->second, 1.0f);
    for (auto it = std::next(table.begin()); it != table.end(); ++it) {
        EXPECT_LE(it->first - std::prev(it)->first, 0.1f + 1e-6f);
        EXPECT_GT(it->second, std::prev(it)->second);
    }
    for (float t : {0.05f, 0.3f, 0.95f, 1.0f, 1.37f, 1.8f}) {
        const float f = CubicPolyBezier_baseCurve::arcLengthMap(t, table);
        EXPECT_NEAR(f, referenceLength(kBent, t) / total, 1e-3) << t;
        EXPECT_NEAR(CubicPolyBezier_baseCurve::inverseArcLengthMap(f, table), t, 1e-5f) << t;
    }
}

TEST(PositionCurveTest, ArcLengthTableReplacesTheWholeTable)
{
    const CurveOf<> curve(kStraight);
    ArcLengthTable table{{5.0f, 5.0f}, {0.05f, 0.9f}};
    float length = 0;
    ASSERT_TRUE(curve.computeArcLengthMap(table, length, 0.0001f));
    EXPECT_EQ(table.count(5.0f), 0u);
    EXPECT_EQ(table.count(0.05f), 0u);
}

// Curves that have no table (one key, zero length) and tolerances that
// would halve steps forever answer false and leave table and length alone;
// a zero-length curve would otherwise fill the table with 0 / 0.
TEST(PositionCurveTest, ArcLengthTableRefusals)
{
    const CurveOf<> oneKey(std::vector<Vector3>{Vector3(1, 1, 1)});
    const CurveOf<> collapsed(std::vector<Vector3>(7, Vector3(1, 1, 1)));
    const CurveOf<> straight(kStraight);
    const struct {
        const char* what;
        const CubicPolyBezier_positionCurve& curve;
        float tolerance;
    } cases[] = {
        {"one key", oneKey, 0.0001f},
        {"zero length", collapsed, 0.0001f},
        {"negative tolerance", straight, -0.0001f},
        {"tolerance not a number", straight, kNaN},
    };
    for (const auto& c : cases) {
        ArcLengthTable table{{0.0f, 0.0f}, {2.0f, 1.0f}};
        const ArcLengthTable before = table;
        float length = 42.0f;
        EXPECT_FALSE(c.curve.computeArcLengthMap(table, length, c.tolerance)) << c.what;
        EXPECT_EQ(table, before) << c.what;
        EXPECT_EQ(length, 42.0f) << c.what;
    }
}

// ---- picking ----------------------------------------------------------------

// The projected B-spline is exactly the projected poly-Bezier curve (a
// parallel projection is affine, so projecting points of the curve and
// evaluating the curve of projected control points agree).
TEST(PositionCurveTest, ProjectedCurveIsTheProjectedPolyBezier)
{
    CurveOf<PickableCurve> curve(kBent);
    const Vector3 origin(0, 0, 0);
    const Vector3 normal(0.2f, 0.3f, -1.0f);
    const Vector3 direction(0.1f, -0.2f, -1.0f);
    curve.createParallelProjectedCurve(origin, normal, direction);
    const KQP::BSplineCurve<double>* projected = curve.getProjectedCurve();
    ASSERT_NE(projected, nullptr);
    for (float t = 0.0f; t <= 2.0f; t += 0.125f) {
        Vector3 point, expected;
        ASSERT_TRUE(curve.evaluate(t, point));
        PickableCurve::parallelProjectPoint(origin, normal, direction, point, expected);
        EXPECT_NEAR(normal.dot(expected), 0.0f, 1e-5f); // on the plane
        KQP::Vector<double> value(3);
        uint32_t index = 0;
        ASSERT_EQ(projected->evaluate(t, index, value, false), 0) << t;
        expectPoint(expected, {value[0], value[1], value[2]}, 1e-5);
    }
}

TEST(PositionCurveTest, PerspectiveProjectionMeetsThePlaneOnTheLineFromTheEye)
{
    const Vector3 planePoint(0, 0, 1), normal(0, 0, 1), eye(0, 0, 5), point(1, 2, -3);
    Vector3 out;
    PickableCurve::perspectiveProjectPoint(planePoint, normal, eye, point, out);
    // Half of the way from the point (depth -3) to the eye (depth 5).
    expectPoint(out, {0.5, 1, 1}, 1e-6);
    EXPECT_EQ(out.w, 0.0f);
}

/// Parameters at which picking is tried, ends included.
constexpr float kPickParameters[] = {0.0f, 0.3f, 1.0f, 1.3f, 1.75f, 2.0f};

TEST(PositionCurveTest, ParallelPickFindsTheParameterUnderTheRay)
{
    CurveOf<PickableCurve> curve(kBent);
    Vector3 direction(0.3f, -0.2f, -1.0f);
    direction.normalise();
    for (float expected : kPickParameters) {
        Vector3 onCurve;
        ASSERT_TRUE(curve.evaluate(expected, onCurve));
        float t = 8.0f; // samples per span
        curve.findRayClosestPointOnCurveParallelProjection(direction, onCurve - direction * 4.0f, t);
        EXPECT_NEAR(t, expected, 1e-3f);
        EXPECT_EQ(curve.getProjectedCurve(), nullptr); // the pick leaves no curve behind
    }
}

// A curve in a plane parallel to the view plane projects without
// distortion, so a ray from the eye through a curve point picks it.
TEST(PositionCurveTest, PerspectivePickFindsTheParameterUnderTheRay)
{
    CurveOf<PickableCurve> curve(flattenedAtDepth(kBent, -5.0f));
    const Vector3 eye(0.5f, 0.2f, 10.0f), viewDirection(0, 0, -1);
    for (float expected : kPickParameters) {
        Vector3 onCurve;
        ASSERT_TRUE(curve.evaluate(expected, onCurve));
        float t = 8.0f;
        curve.findRayClosestPointOnCurvePerspectiveProjection(viewDirection, eye, eye + (onCurve - eye) * 0.3f, t);
        EXPECT_NEAR(t, expected, 1e-3f);
        EXPECT_EQ(curve.getProjectedCurve(), nullptr);
    }
}

// The incoming sample count may be 0, negative or not a number; each is
// searched as one sample per span, not turned into a huge count.
TEST(PositionCurveTest, PickWithoutAUsableSampleCountStillPicks)
{
    CurveOf<> curve(kStraight);
    for (float samples : {0.0f, -3.0f, kNaN}) {
        float t = samples;
        curve.findRayClosestPointOnCurveParallelProjection(Vector3(0, 0, -1), Vector3(2.4f, 1, 3), t);
        EXPECT_NEAR(t, 0.8f, 1e-4f) << samples;
    }
}

TEST(PositionCurveTest, PickOnACurveOfFewerThanTwoKeysGivesMinusOne)
{
    for (unsigned int keys : {0u, 1u}) {
        PickableCurve curve(keys);
        float t = 4.0f;
        curve.findRayClosestPointOnCurveParallelProjection(Vector3(0, 0, -1), Vector3(0, 0, 0), t);
        EXPECT_EQ(t, -1.0f);
        t = 4.0f;
        curve.findRayClosestPointOnCurvePerspectiveProjection(Vector3(0, 0, -1), Vector3(0, 0, 5), Vector3(0, 0, 0), t);
        EXPECT_EQ(t, -1.0f);
        EXPECT_EQ(curve.getProjectedCurve(), nullptr);
    }
}

} // namespace position_curve_test
} // namespace sg
