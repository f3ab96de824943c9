// Point lists of an animation curve (tolerance and step rules, whole curve
// and single segment) and the values of its tangent handles.

#include "scenegraph/nodetypes/CurvePointList.h"

#include "scenegraph/tests/nodetypes/AnimationCurveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sg {
namespace curve_point_list_test {

using A = AnimationNode;
using test::CurveKey;
using KI = KeyInterpolation;
using Points = AnimationNode::PointList;

bool sortedByTime(const Points& points)
{
    return std::is_sorted(points.begin(), points.end(),
                          [](const KQutils::KQPoint2D& p, const KQutils::KQPoint2D& q) { return p.x < q.x; });
}

void expectPoints(const Points& points, const std::vector<KQutils::KQPoint2D>& expected, const char* what)
{
    ASSERT_EQ(points.size(), expected.size()) << what;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-6f) << what << ", point " << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-6f) << what << ", point " << i;
    }
}

class CurvePointListTest : public test::AnimationCurveFixture {};

TEST_F(CurvePointListTest, StepsAndLinesGiveTheirCornersInTimeOrder)
{
    // Keys given out of time order; the step's end comes before the next
    // segment's start at the same time.
    AnimationNode* curve = makeCurve({{1, 5}, {0, 0, KI::Constant}, {2, 5}});
    const std::vector<KQutils::KQPoint2D> corners = {{0, 0}, {1, 0}, {1, 5}, {2, 5}};
    Points byTolerance;
    curve->compute(0.01f, 0.01f, byTolerance);
    expectPoints(byTolerance, corners, "tolerance rule");
    Points bySteps;
    curve->compute(8, bySteps);
    expectPoints(bySteps, corners, "step rule");

    // The list is appended to, then sorted whole.
    curve->compute(0.01f, 0.01f, byTolerance);
    EXPECT_EQ(byTolerance.size(), 8u);
    EXPECT_TRUE(sortedByTime(byTolerance));
}

TEST_F(CurvePointListTest, SplineSegments)
{
    // Handles a third and two thirds along the chord: a straight line run
    // uniformly, so the tolerance rule stops at its three points.
    AnimationNode* straight = makeCurve({{0, 0, KI::Spline, 0, 0, 1, 1}, {3, 3, KI::Linear, -1, -1}});
    Points points;
    straight->compute(0.001f, 0.001f, points);
    expectPoints(points, {{0, 0}, {1.5f, 1.5f}, {3, 3}}, "straight spline");

    // A curved one: every extra point lies on the curve, and a tighter
    // tolerance gives more of them.
    AnimationNode* curved = makeCurve({{0, 0, KI::Spline, 0, 0, 0.2f, 3}, {1, 0, KI::Linear, -0.2f, -3}});
    Points coarse, fine;
    curved->compute(0.05f, 0.05f, coarse);
    curved->compute(0.001f, 0.001f, fine);
    EXPECT_GT(coarse.size(), 3u);
    EXPECT_GT(fine.size(), coarse.size());
    EXPECT_TRUE(sortedByTime(fine));
    for (const KQutils::KQPoint2D& p : fine) {
        // The parameter whose time is p.x, by bisection on the time
        // polynomial (handle times 0.2 and 0.8), then the value there.
        float lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) {
            const float mid = (lo + hi) / 2;
            const float x = 3 * 0.2f * mid * (1 - mid) * (1 - mid) + 3 * 0.8f * mid * mid * (1 - mid) +
                            mid * mid * mid;
            (x < p.x ? lo : hi) = mid;
        }
        const float t = (lo + hi) / 2;
        const float y = 3 * 3.0f * t * (1 - t) * (1 - t) + 3 * -3.0f * t * t * (1 - t);
        EXPECT_NEAR(p.y, y, 1e-4f) << "point at time " << p.x;
    }

    // The step rule: n + 1 points at parameters k / n.
    Points stepped;
    curved->compute(0, 1, 4, stepped, true);
    ASSERT_EQ(stepped.size(), 5u);
    EXPECT_NEAR(stepped[2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(stepped[2].y, 0.0f, 1e-6f);
    EXPECT_NEAR(stepped[1].y, 3 * 3.0f * 0.25f * 0.5625f - 9.0f * 0.0625f * 0.75f, 1e-5f);

    struct Empty {
        const char* what;
        float toleranceX, toleranceY;
        int steps;
    };
    const Empty empties[] = {
        {"zero tolerances", 0, 0, 0}, {"one zero tolerance", 0.1f, 0, -1}, {"negative steps", -1, -1, -3}};
    for (const Empty& e : empties) {
        Points none;
        curved->compute(0, 1, e.toleranceX, e.toleranceY, none, true);
        curved->compute(0, 1, e.steps, none, true);
        EXPECT_TRUE(none.empty()) << e.what;
    }
}

TEST_F(CurvePointListTest, CurvesWithoutSegmentsAddNothingButSortTheList)
{
    const std::vector<std::vector<CurveKey>> curves = {{}, {{1, 4}}, {{0, 1, KI::External}, {1, 2}}};
    for (const auto& keys : curves) {
        AnimationNode* curve = makeCurve(keys);
        Points points = {{3, 0}, {1, 0}, {2, 0}};
        curve->compute(0.1f, 0.1f, points);
        expectPoints(points, {{1, 0}, {2, 0}, {3, 0}}, "tolerance rule");
        curve->compute(4, points);
        EXPECT_EQ(points.size(), 3u);
    }
}

TEST_F(CurvePointListTest, TangentHandles)
{
    // Positions count in time order: key 2 is first in time.
    AnimationNode* curve = makeCurve({
        {1, 3, KI::Linear, -0.5f, 7, 0.5f, 8},
        {2, 6, KI::Spline, -0.5f, 1.5f, 0.5f, -2},
        {0, 0, KI::Linear, 0, 0, 0.5f, 2},
        {3, 9, KI::Linear, -0.5f, 4},
    });
    struct HandleCase {
        const char* what;
        bool input;
        int position;
        bool found;
        float value;
    };
    const HandleCase cases[] = {
        {"no in-handle at the first position", true, 0, false, 0},
        {"linear between linear keys: a third of the way back", true, 1, true, -1},
        {"linear after linear: a third of the way on", false, 0, true, 1},
        {"linear before a spline key: the spline key's in-handle", false, 1, true, 7.5f - 3},
        {"spline key: its own in-handle", true, 2, true, 1.5f},
        {"spline key: its own out-handle", false, 2, true, -2},
        {"linear after a spline key: that key's out-handle", true, 3, true, 4 - 9},
        {"no out-handle at the last position", false, 3, false, 0},
        {"past the keys", true, 4, false, 0},
        {"before the keys", false, -1, false, 0},
    };
    for (const HandleCase& c : cases) {
        float out = 42;
        const bool found = c.input ? curve->getInputTangentControlPoint(c.position, out)
                                   : curve->getOutputTangentControlPoint(c.position, out);
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_FLOAT_EQ(out, c.found ? c.value : 42.0f) << c.what;
    }

    curve->option<A::IsCurveSampled>()->setValue(true);
    for (int k = 0; k < 4; ++k) {
        float out = 42;
        EXPECT_FALSE(curve->getInputTangentControlPoint(k, out));
        EXPECT_FALSE(curve->getOutputTangentControlPoint(k, out));
        EXPECT_EQ(out, 42.0f);
    }
}

} // namespace curve_point_list_test
} // namespace sg
