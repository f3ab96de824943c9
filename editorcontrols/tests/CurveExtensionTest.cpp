// The polyline of a curve carried past its ends by each kind of
// extrapolation.
#include "editorcontrols/CurveExtension.h"

#include "editorcontrols/KQAnimationControlNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace wxUtils {
namespace curve_extension_test {

using Points = std::vector<KQutils::KQPoint2D>;

void expectPoints(const Points& actual, const Points& expected, const char* name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t k = 0; k < actual.size(); ++k) {
        EXPECT_FLOAT_EQ(actual[k].x, expected[k].x) << name << " point " << k;
        EXPECT_FLOAT_EQ(actual[k].y, expected[k].y) << name << " point " << k;
    }
}

TEST(CurveExtension, EachKindCarriesTheCurveAcrossTheSpan)
{
    // A ramp from (0, 0) over (1, 2) to (2, 1), shown from -2 to 4.
    const Points ramp{{0, 0}, {1, 2}, {2, 1}};
    struct Case {
        const char* name;
        CurveEnds ends;
        Points expected;
    };
    const Case cases[] = {
        {"constant holds the end values",
         {ExtrapolateConstant, ExtrapolateConstant, 5, 5},
         {{-2, 0}, {0, 0}, {1, 2}, {2, 1}, {4, 1}}},
        {"linear follows the gradients",
         {ExtrapolateLinear, ExtrapolateLinear, 0.5f, -1},
         {{-2, -1}, {0, 0}, {1, 2}, {2, 1}, {4, -1}}},
        {"cycle repeats the curve",
         {ExtrapolateCycle, ExtrapolateCycle, 0, 0},
         {{-2, 0}, {-1, 2}, {0, 1}, {0, 0}, {1, 2}, {2, 1}, {2, 0}, {3, 2}, {4, 1}}},
        {"offset cycle lifts each period by the change over one",
         {ExtrapolateOffsetCycle, ExtrapolateOffsetCycle, 0, 0},
         {{-2, -1}, {-1, 1}, {0, 0}, {0, 0}, {1, 2}, {2, 1}, {2, 1}, {3, 3}, {4, 2}}},
        {"reverse cycle mirrors every other period in time",
         {ExtrapolateReverseCycle, ExtrapolateReverseCycle, 0, 0},
         {{-2, 1}, {-1, 2}, {0, 0}, {0, 0}, {1, 2}, {2, 1}, {2, 1}, {3, 2}, {4, 0}}},
    };
    for (const Case& c : cases)
        expectPoints(extendCurve(ramp, c.ends, -2, 4), c.expected, c.name);
}

TEST(CurveExtension, EdgeCases)
{
    EXPECT_TRUE(extendCurve({}, {}, -1, 1).empty());
    // One point: no period to repeat, so it holds its value.
    expectPoints(extendCurve({{1, 3}}, {ExtrapolateCycle, ExtrapolateLinear, 0, 2}, 0, 2), {{0, 3}, {1, 3}, {2, 5}},
                 "one point");
    // A span inside the curve adds nothing.
    expectPoints(extendCurve({{0, 0}, {4, 4}}, {ExtrapolateLinear, ExtrapolateLinear, 1, 1}, 1, 3),
                 {{0, 0}, {4, 4}}, "inside");
    // Too many periods to draw: the ends hold their values instead.
    expectPoints(extendCurve({{0, 0}, {1, 1}}, {ExtrapolateCycle, ExtrapolateCycle, 0, 0}, -1000, 1001, 100),
                 {{-1000, 0}, {0, 0}, {1, 1}, {1001, 1}}, "zoomed far out");
}

} // namespace curve_extension_test
} // namespace wxUtils
