/*
 * Checks that the temporal smoother replaces each row of a track by a spline fit over the
 * neighbouring frames, and that its settings survive being written and read back. The tests build
 * a one-column track and a configured smoother with two helpers, run filter(), then compare the
 * smoothed rows and the error with the input, with another smoother or with a direct spline fit.
 * Many comparisons are exact, so they hold only while both sides do the same arithmetic in the
 * same order.
 */
#include "motionfilter/XTemporalSmoother.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include "numerics/curves/BSplineSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace KQXMotionFilter {
namespace TemporalSmootherTest {

using testutil::CapturedStderr;
using testutil::rowOf;

/// A heading that turns slowly, with a zigzag of the given size on top.
template <class T>
KQP::Matrix<T> zigzagHeading(uint32_t frames, T zigzag)
{
    KQP::Matrix<T> track(frames, 1);
    // Even frames are lifted and odd ones lowered: with a zigzag of 0.05 the rows start 0.05,
    // -0.04, 0.07, so neighbours jump by about 0.1 while the trend moves by 0.01.
    for (uint32_t r = 0; r < frames; ++r)
        track.element(r, 0) = T(0.01) * T(r) + (r % 2 == 0 ? zigzag : -zigzag);
    return track;
}

template <class T>
XTemporalSmoother<T> smootherFor(const KQP::Matrix<T>& track, uint32_t wnd, T tolerance)
{
    XTemporalSmoother<T> smoother;
    // The smoother takes columns before rows, the reverse of the matrix constructor used above.
    smoother.setSize(track.numColumns(), track.numRows());
    smoother.setWnd(wnd);
    // One value for all frames; tests that need a different tolerance at one frame overwrite that
    // entry through getTols() afterwards.
    smoother.setTols(tolerance);
    return smoother;
}

template <class T>
class TemporalSmootherTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TemporalSmootherTest, testutil::RealTypes);

TYPED_TEST(TemporalSmootherTest, NewSmootherAndShortWindows)
{
    using T = TypeParam;
    XTemporalSmoother<T> fresh;
    EXPECT_EQ(XXTemporalSmootherStatus::eNotFiltered, fresh.getStatus());
    // Not having filtered yet counts as a failure, so results cannot be mistaken for valid ones
    // before the first filter() call.
    EXPECT_TRUE(fresh.fail());
    EXPECT_EQ(0u, fresh.getWnd());

    const KQP::Matrix<T> track = zigzagHeading<T>(10, T(0.1));
    // Neither window has a neighbour to smooth with, so the rows come back bit for bit. A
    // tolerance of -1 makes a real fit fail, so success here shows that no fit was run.
    for (uint32_t wnd : {0u, 1u}) {
        XTemporalSmoother<T> smoother = smootherFor(track, wnd, T(-1)); // tolerances are not consulted
        EXPECT_EQ(XXTemporalSmootherStatus::eSuccess, smoother.filter(track));
        EXPECT_EQ(T(0), smoother.getError());
        for (uint32_t r = 0; r < 10; ++r)
            EXPECT_EQ(track.element(r, 0), smoother.getSX().element(r, 0));
    }
}

TYPED_TEST(TemporalSmootherTest, SmoothingRemovesTheZigzag)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = zigzagHeading<T>(60, T(0.05));
    // An infinite tolerance puts no limit on the distance from the data, which leaves the fit free
    // to flatten the zigzag of 0.05 to within 0.01 of the trend.
    XTemporalSmoother<T> smoother = smootherFor(track, 15, std::numeric_limits<T>::infinity());
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, smoother.filter(track));
    EXPECT_FALSE(smoother.fail());
    EXPECT_GT(smoother.getError(), T(0));
    for (uint32_t r = 0; r < 60; ++r)
        EXPECT_NEAR(T(0.01) * T(r), smoother.getSX().element(r, 0), 0.01) << "frame " << r;

    // Only row 20 changes its tolerance between the two runs; it must return its raw value, 0.2 +
    // 0.05 = 0.25, although its neighbours are still smoothed.
    smoother.getTols()[20] = T(0);
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, smoother.filter(track));
    EXPECT_EQ(track.element(20, 0), smoother.getSX().element(20, 0)) << "a zero tolerance keeps the row";
}

TYPED_TEST(TemporalSmootherTest, WindowReachesWndMinusOneFramesEachSide)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = zigzagHeading<T>(100, T(0.05));
    XTemporalSmoother<T> reference = smootherFor(track, 15, T(1e-3));
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, reference.filter(track));
    const T row50 = reference.getSX().element(50, 0);

    struct Case {
        uint32_t frame;
        bool inWindow;
    };
    // With a window of 15, row 50 sees 14 frames on each side, 36 to 64. The cases sit on both
    // edges and one frame beyond each.
    for (const Case c : {Case{35, false}, Case{36, true}, Case{64, true}, Case{65, false}}) {
        KQP::Matrix<T> changed(track);
        changed.element(c.frame, 0) += T(1);
        XTemporalSmoother<T> smoother = smootherFor(changed, 15, T(1e-3));
        ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, smoother.filter(changed));
        EXPECT_EQ(c.inWindow, smoother.getSX().element(50, 0) != row50) << "frame " << c.frame;
    }

    // Frame 0 is fitted with w frames and w / (2w - 1) of its tolerance,
    // frame 50 with 2w - 1 frames and all of it.
    struct Fit {
        uint32_t frame, first, count;
        T share;
    };
    // Frame 99 mirrors frame 0: its window is cut to frames 85 to 99, so it gets 15 / 29 of 1e-3,
    // about 5.2e-4.
    for (const Fit f : {Fit{0, 0, 15, T(15) / T(29)}, Fit{50, 36, 29, T(1)}, Fit{99, 85, 15, T(15) / T(29)}}) {
        KQP::Vector<T> parameters(f.count);
        // The curve parameter is the frame number itself, 36 to 64 for frame 50, which is why the
        // curve can be evaluated directly at f.frame below.
        parameters.setLinearRange(T(f.first), T(f.first + f.count - 1));
        KQP::Matrix<T> points(f.count, 1);
        track.getSubMatrix(f.first, 0, points);
        KQP::BSplineSmoother<T> direct(1, f.share * T(1e-3));
        direct.fit(parameters, points);
        KQP::Vector<T> expected(1);
        uint32_t hint = 0;
        direct.getCurve().evaluate(T(f.frame), hint, expected, false);
        EXPECT_EQ(expected[0], reference.getSX().element(f.frame, 0)) << "frame " << f.frame;
    }
}

TYPED_TEST(TemporalSmootherTest, WindowLongerThanTheTrackActsAsTheTrack)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = zigzagHeading<T>(20, T(0.05));
    XTemporalSmoother<T> exact = smootherFor(track, 20, T(1e-3));
    // The window must be limited to the 20 frames before the tolerance share is taken. Otherwise
    // frame 0 would get 20 / 999 of the tolerance instead of 20 / 39, and the exact comparison
    // would fail.
    XTemporalSmoother<T> longer = smootherFor(track, 500, T(1e-3));
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, exact.filter(track));
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, longer.filter(track));
    for (uint32_t r = 0; r < 20; ++r)
        EXPECT_EQ(exact.getSX().element(r, 0), longer.getSX().element(r, 0));
    EXPECT_EQ(exact.getError(), longer.getError());
}

TYPED_TEST(TemporalSmootherTest, FitFailureStopsAndKeepsTheError)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = zigzagHeading<T>(30, T(0.05));
    XTemporalSmoother<T> smoother = smootherFor(track, 5, T(1e-3));
    ASSERT_EQ(XXTemporalSmootherStatus::eSuccess, smoother.filter(track));
    const T error = smoother.getError();
    // A separate copy, since the second filter() call overwrites the smoother's own rows.
    const KQP::Matrix<T> before(smoother.getSX());
    // The looser tolerance makes every refitted row differ from the first run, so a new row can be
    // told from an old one.
    smoother.getTols().set(T(1e-2));
    // A negative tolerance makes the fit of frame 12 fail. Rows are fitted in frame order, so row
    // 11 is already replaced by then and row 12 is not.
    smoother.getTols()[12] = T(-1);
    CapturedStderr err;
    EXPECT_EQ(XXTemporalSmootherStatus::eFitFailed, smoother.filter(track));
    EXPECT_EQ("", err.text()) << "the owner reports it";
    EXPECT_TRUE(smoother.fail());
    EXPECT_EQ(error, smoother.getError());
    EXPECT_NE(before.element(11, 0), smoother.getSX().element(11, 0)) << "earlier rows are new";
    EXPECT_EQ(before.element(12, 0), smoother.getSX().element(12, 0)) << "the failing row is old";
}

TYPED_TEST(TemporalSmootherTest, TolerancesInTheText)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    XTemporalSmoother<T> smoother;
    smoother.setSize(1, 3);
    smoother.setWnd(15);
    smoother.setTols(testutil::vectorOf<T>({T(0), T(2), inf}));

    struct Case {
        T tolScale;
        const char* written;
        T readBack[3];
    };
    // A positive scale maps tolerances from zero to infinity onto 0 to 1, and a tolerance equal to
    // the scale is written as 0.5.
    const Case cases[] = {
        {T(2), "0\n    0.5\n    1\n", {T(0), T(2), T(0)}},
        // With no scale the tolerances are kept as they are.
        {T(0), "0\n    2\n    inf\n", {T(0), T(2), inf}},
        {T(-1), "0\n    2\n    inf\n", {T(0), T(2), inf}},
    };
    for (const Case& c : cases) {
        smoother.setTolScale(c.tolScale);
        std::stringstream text;
        ASSERT_TRUE(smoother.write(text, "  "));
        std::ostringstream scale;
        writeNumber(scale, c.tolScale);
        EXPECT_EQ("  wnd 15\n\n  maxIts 20\n\n  tolScale " + scale.str() + "\n\n  TOLS\n  {\n    " + c.written + "  }\n",
                  text.str());
        XTemporalSmoother<T> back;
        // The size comes first because the text holds no row count: the reader expects one
        // tolerance per frame.
        back.setSize(1, 3);
        ASSERT_TRUE(back.read(text));
        EXPECT_EQ(15u, back.getWnd());
        EXPECT_EQ(c.tolScale, back.getTolScale());
        EXPECT_NEAR(c.readBack[0], back.getTols()[0], 1e-6);
        EXPECT_NEAR(c.readBack[1], back.getTols()[1], 1e-5);
        // The 0 in the third place of the scaled case is a placeholder; that value is compared
        // only where infinity is expected.
        if (c.readBack[2] == inf) {
            EXPECT_EQ(inf, back.getTols()[2]);
        }
    }

    // Two tolerances for three frames. The 0.5 is turned back into 2 by the scale of 2 as it is
    // read, before the missing third value is noticed.
    std::istringstream short_("wnd 15\nmaxIts 20\ntolScale 2\nTOLS\n{\n  0\n  0.5\n}\n");
    XTemporalSmoother<T> back;
    back.setSize(1, 3);
    CapturedStderr err;
    EXPECT_FALSE(back.read(short_));
    EXPECT_EQ("XTemporalSmoother.read(): failed to read token parameter: TOLS\n", err.text());
    EXPECT_NEAR(T(2), back.getTols()[1], 1e-5) << "values before the failure stay";

    std::ostringstream defaults;
    // The defaults hold one tolerance for all frames. It appears as plain 0.125 because the last
    // case left the scale at -1.
    smoother.setTols(T(0.125));
    ASSERT_TRUE(smoother.saveDefaults(defaults, " "));
    EXPECT_EQ(" wnd 15\n\n TOLS 0.125\n", defaults.str());
}

} // namespace TemporalSmootherTest
} // namespace KQXMotionFilter
