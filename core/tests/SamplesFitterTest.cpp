// The Bezier sample fitter: exact fits of collinear samples, the chain of
// control points, tangent continuity at break points, and the arguments it
// refuses because the segmentation would stop advancing.

#include "core/animation/SamplesFitter_simpleFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace KQX::test {
namespace samples_fitter_test {
using Samples = KQP::Matrix<double>;
using Point = KQP::Vector<double>;

// Feeds small sample sets to the Bezier fitter and reads the result back as one chain of control
// points. S segments give S + 1 break points and 3S + 1 control points, with break point b at
// index 3b and its tangent points on either side. The tests call fit first, check the break count,
// then walk the chain by index; an index past the end is answered with false.
Samples samples(const std::vector<std::vector<double>>& rows)
{
    // The first row sets the column count, so later rows must be at least as long. With no rows
    // there is nothing to measure and two columns are assumed.
    Samples out(static_cast<uint32_t>(rows.size()), rows.empty() ? 2 : static_cast<uint32_t>(rows[0].size()));
    for (uint32_t r = 0; r < out.numRows(); ++r)
        for (uint32_t c = 0; c < out.numColumns(); ++c)
            out.element(r, c) = rows[r][c];
    return out;
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value; after a
// failure the caller goes on with whatever the point holds. Samples that aren't two-dimensional
// need the matching size passed in.
Point controlPoint(const SamplesFitter_simpleFit& fitter, unsigned index, uint32_t dimensions = 2)
{
    Point p(dimensions, 0.0);
    EXPECT_TRUE(fitter.getControlPoint(index, p)) << index;
    return p;
}

TEST(SamplesFitterTest, CollinearEvenSamplesFitOneSegmentOnTheChordThirds)
{
    SamplesFitter_simpleFit fitter;
    // With tolerance 0, a single segment is kept only if an error equal to the tolerance counts as
    // good enough.
    ASSERT_TRUE(fitter.fit(samples({{0, 0}, {1, 0}, {2, 0}}), 0.0, 10, 10, 2));
    ASSERT_EQ(fitter.getBreakPointsNum(), 2) << "accepted with error 0 at tolerance 0";
    // The chord runs from x = 0 to x = 2, so its inner control points fall at 2/3 and 4/3.
    const double expected[][2] = {{0, 0}, {2.0 / 3, 0}, {4.0 / 3, 0}, {2, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        const Point p = controlPoint(fitter, i);
        EXPECT_NEAR(p[0], expected[i][0], 1e-12) << i;
        EXPECT_NEAR(p[1], expected[i][1], 1e-12) << i;
    }
    Point beyond(2, 0.0);
    EXPECT_FALSE(fitter.getControlPoint(4, beyond));
}

TEST(SamplesFitterTest, OneSampleIsOneSegmentOfFourEqualPoints)
{
    SamplesFitter_simpleFit fitter;
    // Start and end are the same sample, so the chord has no length and its thirds collapse onto
    // that point. Two break points are still reported.
    ASSERT_TRUE(fitter.fit(samples({{3, 4, 5}}), 0.1, 5, 8, 1));
    EXPECT_EQ(fitter.getBreakPointsNum(), 2);
    for (unsigned i = 0; i < 4; ++i) {
        const Point p = controlPoint(fitter, i, 3);
        EXPECT_EQ(p[0], 3.0);
        EXPECT_EQ(p[2], 5.0);
    }
    Point beyond(3, 0.0);
    EXPECT_FALSE(fitter.getControlPoint(4, beyond)) << "3S + 1 is past the chain";
}

TEST(SamplesFitterTest, TwoSampleSegmentsUseTheChordThirds)
{
    SamplesFitter_simpleFit fitter;
    // A maximum of two samples per segment forces a break at (3, 3). The second chord runs to (6,
    // 0), so index 4 has x = 3 + 1 = 4 and index 5 has y = 3 - 2 = 1.
    ASSERT_TRUE(fitter.fit(samples({{0, 0}, {3, 3}, {6, 0}}), 0.0, 4, 2, 1));
    ASSERT_EQ(fitter.getBreakPointsNum(), 3);
    EXPECT_NEAR(controlPoint(fitter, 4)[0], 4.0, 1e-12);
    EXPECT_NEAR(controlPoint(fitter, 5)[1], 1.0, 1e-12);
    EXPECT_NEAR(controlPoint(fitter, 6)[0], 6.0, 1e-12);
}

// Between two segments the control point before a break point and the one
// after it lie on opposite sides along one line.
TEST(SamplesFitterTest, InteriorBreakPointsAreTangentContinuous)
{
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 80; ++i)
        rows.push_back({i * 0.1, std::sin(i * 0.1) + 0.3 * std::sin(i * 0.37)});
    SamplesFitter_simpleFit fitter;
    ASSERT_TRUE(fitter.fit(samples(rows), 1e-3, 8, 20, 3));
    const int breaks = fitter.getBreakPointsNum();
    // More than three break points means at least two interior ones, so the loop below can't pass
    // by doing nothing.
    ASSERT_GT(breaks, 3);
    // The first and last break points are skipped because each has a tangent point on one side
    // only.
    for (int b = 1; b < breaks - 1; ++b) {
        SCOPED_TRACE(b);
        const Point before = controlPoint(fitter, 3 * b - 1);
        const Point at = controlPoint(fitter, 3 * b);
        const Point after = controlPoint(fitter, 3 * b + 1);
        const double ax = before[0] - at[0], ay = before[1] - at[1];
        const double bx = after[0] - at[0], by = after[1] - at[1];
        // Dividing by both lengths makes this the sine of the angle between the tangents, so the
        // limit doesn't depend on their size. It is 0 for the same direction as well as for
        // opposite ones; the negative dot product below settles which.
        const double cross = (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
        EXPECT_NEAR(cross, 0.0, 1e-9);
        EXPECT_LT(ax * bx + ay * by, 0.0);
    }
}

// Regression: each of these arguments left the segmentation without
// progress, so the fit never returned.
TEST(SamplesFitterTest, ArgumentsThatCannotAdvanceAreRefused)
{
    struct Case {
        const char* label;
        Samples data;
        double tolerance;
        int refinementLimit, maxSamples;
    };
    const Samples line = samples({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    // Each row spoils one argument of a call that otherwise succeeds. NaN needs its own row
    // because it compares false with everything, so a plain test for a negative tolerance would
    // let it through.
    const Case cases[] = {
        {"no samples", Samples(0, 2), 0.1, 4, 8},
        {"one sample per segment", line, 0.1, 4, 1},
        {"no refinement", line, 0.1, 0, 8},
        {"negative tolerance", line, -1.0, 4, 8},
        {"tolerance not a number", line, std::numeric_limits<double>::quiet_NaN(), 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SamplesFitter_simpleFit fitter;
        // A successful fit comes first so that there are segments to clear; otherwise the zero
        // count below would hold even if a refused call left old results behind.
        ASSERT_TRUE(fitter.fit(line, 0.1, 4, 8, 1));
        EXPECT_FALSE(fitter.fit(c.data, c.tolerance, c.refinementLimit, c.maxSamples, 1));
        EXPECT_EQ(fitter.getBreakPointsNum(), 0) << "a refused fit leaves no segments";
    }
}

// A maximum span beyond the samples fits as the whole sequence would,
// without allocating for the maximum.
TEST(SamplesFitterTest, AHugeMaximumSpanActsAsTheWholeSequence)
{
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({double(i), std::cos(i * 0.3)});
    SamplesFitter_simpleFit whole, huge;
    // 30 is exactly the number of samples, so this fit already allows a segment to span them all.
    ASSERT_TRUE(whole.fit(samples(rows), 1e-3, 6, 30, 2));
    ASSERT_TRUE(huge.fit(samples(rows), 1e-3, 6, std::numeric_limits<int>::max(), 2));
    ASSERT_EQ(huge.getBreakPointsNum(), whole.getBreakPointsNum());
    // B break points mean B - 1 segments and 3B - 2 control points, so 4 breaks give 10. Values
    // are compared exactly, since both limits should lead to the same arithmetic.
    for (unsigned i = 0; i < 3u * unsigned(whole.getBreakPointsNum()) - 2; ++i)
        EXPECT_EQ(controlPoint(huge, i)[1], controlPoint(whole, i)[1]) << i;
}

} // namespace samples_fitter_test
} // namespace KQX::test
