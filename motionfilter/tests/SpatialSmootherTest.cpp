/*
 * Checks the smoothing of a track by local fits over windows measured in distance travelled, not
 * in frames. filter() accumulates arc length along the track, moves a left and a right bound with
 * the current frame, fits a spline to the samples between them and stores its value at that frame
 * as a row of getSX(). Size, window and tolerances must be set before the run, which smootherFor()
 * does; status and error can be read from the smoother afterwards. Circular tracks are used
 * because the path to be recovered is known exactly.
 */
#include "motionfilter/XSpatialSmoother.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include "numerics/curves/BSplineSmoother.h"
#include "numerics/curves/CubicSplineInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace KQXMotionFilter {
namespace SpatialSmootherTest {

using testutil::CapturedStderr;
using testutil::rowOf;

/// Frames on a circle of radius 10 in the ground plane, one 0.02 radian
/// step apart (a constant chord), with an alternating sideways wobble.
template <class T>
KQP::Matrix<T> wobblyArc(uint32_t frames, T wobble)
{
    KQP::Matrix<T> track(frames, 3);
    for (uint32_t r = 0; r < frames; ++r) {
        // Even frames lie outside the circle and odd ones inside for a positive wobble. With 0.05,
        // each step crosses 0.1 radially and about 0.2 along the arc, so it is about 0.224 long
        // instead of 0.2.
        const T radius = T(10) + (r % 2 == 0 ? wobble : -wobble);
        const T angle = T(0.02) * T(r);
        track.element(r, 0) = radius * std::sin(angle);
        track.element(r, 1) = T(0);
        track.element(r, 2) = radius * std::cos(angle);
    }
    return track;
}

template <class T>
XSpatialSmoother<T> smootherFor(const KQP::Matrix<T>& track, T arcWnd, T tolerance)
{
    XSpatialSmoother<T> smoother;
    // setSize() takes columns before rows, the reverse of the Matrix constructor. The single
    // tolerance then applies to each frame, and tests change individual frames through getTols().
    smoother.setSize(track.numColumns(), track.numRows());
    smoother.setArcWnd(arcWnd);
    smoother.setTols(tolerance);
    return smoother;
}

template <class T>
class SpatialSmootherTest : public ::testing::Test {
};
TYPED_TEST_SUITE(SpatialSmootherTest, testutil::RealTypes);

TYPED_TEST(SpatialSmootherTest, NewSmootherHasNotFiltered)
{
    XSpatialSmoother<TypeParam> smoother;
    EXPECT_EQ(XXSpatialSmootherStatus::eNotFiltered, smoother.getStatus());
    // Not having run counts as failure, so fail() alone cannot tell a new smoother from one whose
    // fit failed; getStatus() can.
    EXPECT_TRUE(smoother.fail());
    EXPECT_EQ(0u, smoother.getNumFrames());
    // The long-window test below relies on this default for its 30 resampled points.
    EXPECT_EQ(30u, smoother.getMaxSamples());
    EXPECT_EQ(TypeParam(0), smoother.getArcWnd());
}

TYPED_TEST(SpatialSmootherTest, SmoothingAWobblyPathBringsItTowardsTheArc)
{
    using T = TypeParam;
    // Two passes as the analysis runs them: a linear one, then one with its
    // median error as the tolerance.
    const KQP::Matrix<T> track = wobblyArc<T>(60, T(0.05));
    XSpatialSmoother<T> smoother = smootherFor(track, T(1), std::numeric_limits<T>::infinity());
    ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, smoother.filter(track));
    EXPECT_FALSE(smoother.fail());
    EXPECT_GT(smoother.getError(), T(0));
    smoother.setTols(smoother.getError());
    ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, smoother.filter(track));
    // The window reaches a distance of 1 to each side, which is 4 wobbly steps of about 0.224.
    // Frames 5 to 54 therefore have full windows, while those near the ends have theirs cut short.
    // The limit of 0.02 is well below the 0.05 wobble, so an unsmoothed row would not pass.
    for (uint32_t r = 5; r < 55; ++r) {
        const KQP::Vector<T> row = rowOf(smoother.getSX(), r);
        const T radius = std::hypot(row[0], row[2]);
        EXPECT_LT(std::abs(radius - T(10)), T(0.02)) << "frame " << r;
    }
    // Arc length is measured on the input, not on the smoothed rows: the first step is about
    // 0.224, and the margin of 0.01 excludes the 0.2 of a smooth arc.
    EXPECT_NEAR(std::hypot(T(0.1), T(0.2)), smoother.getCumArc()[1], 1e-2);
}

TYPED_TEST(SpatialSmootherTest, StillTrackAndUnsmoothedFrames)
{
    using T = TypeParam;
    // All frames share one point, so the arc length never grows and the windows have no width. The
    // run must still succeed and return that point.
    KQP::Matrix<T> still(12, 3);
    for (uint32_t r = 0; r < 12; ++r)
        still.setRow(r, testutil::vectorOf<T>({T(1.5), T(0), T(-2)}));
    XSpatialSmoother<T> smoother = smootherFor(still, T(0.5), T(1));
    ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, smoother.filter(still));
    EXPECT_EQ(T(0), smoother.getError());
    for (uint32_t r = 0; r < 12; ++r)
        EXPECT_TRUE(rowOf(smoother.getSX(), r).isNearEqual(rowOf(still, r), T(1e-6))) << "frame " << r;

    const KQP::Matrix<T> track = wobblyArc<T>(30, T(0.05));
    XSpatialSmoother<T> partly = smootherFor(track, T(1), T(1e-3));
    // A tolerance of 0 switches smoothing off for that frame: its row is copied exactly, while its
    // neighbour is still fitted.
    partly.getTols()[10] = T(0);
    ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, partly.filter(track));
    EXPECT_EQ(rowOf(track, 10), rowOf(partly.getSX(), 10));
    EXPECT_NE(rowOf(track, 11), rowOf(partly.getSX(), 11));
}

TYPED_TEST(SpatialSmootherTest, WindowBoundsMoveFromTheirPreviousPlace)
{
    using T = TypeParam;
    XSpatialSmoother<T> smoother;
    smoother.setSize(1, 6);
    // Writing the arc lengths directly puts the frames exactly 1 apart, so the searches can be
    // tested without a filter() run and ties with the window are exact.
    smoother.getCumArc().setLinearRange(T(0), T(5));
    struct Case {
        const char* name;
        bool right;
        T arcWnd;
        uint32_t frame, from;
        bool ok;
        uint32_t to;
    };
    // The bound is both input and output: the search starts where it stands. From 5 with frame 1
    // and window 2, the right bound passes frame 3, exactly 2 away, and stops at 2. Moving inward
    // it goes no further than the adjacent frame, even if that lies outside the window, as with
    // window 0.5. A bound already on the wrong side of the frame fails and stays put.
    const Case cases[] = {
        // A sample exactly arcWnd away is taken in moving outward...
        {"right outward", true, T(2), 0, 0, true, 2},
        {"left outward", false, T(2), 4, 4, true, 2},
        // ... and dropped moving inward.
        {"right inward", true, T(2), 1, 5, true, 2},
        {"left inward", false, T(2), 5, 0, true, 4},
        {"right inward to the next frame", true, T(0.5), 1, 5, true, 2},
        {"left inward to the previous frame", false, T(0.5), 4, 0, true, 3},
        {"right bound behind the frame", true, T(2), 3, 1, false, 1},
        {"left bound ahead of the frame", false, T(2), 1, 3, false, 3},
    };
    for (const Case& c : cases) {
        smoother.setArcWnd(c.arcWnd);
        uint32_t bound = c.from;
        const bool ok = c.right ? smoother.findRight(c.frame, bound) : smoother.findLeft(c.frame, bound);
        EXPECT_EQ(c.ok, ok) << c.name;
        EXPECT_EQ(c.to, bound) << c.name;
    }
}

TYPED_TEST(SpatialSmootherTest, WindowSearchFailsWhenAStepExceedsTheWindow)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = wobblyArc<T>(5, T(0));
    // With a window of 0, frame 0's right bound cannot leave frame 0. It is then behind frame 1,
    // which findRight() rejects, so the window must be at least as long as each step between
    // frames.
    XSpatialSmoother<T> smoother = smootherFor(track, T(0), T(1));
    // No track coordinate is 7, so rows that filter() did not write can be recognised.
    smoother.getSX().set(T(7));
    CapturedStderr err;
    EXPECT_EQ(XXSpatialSmootherStatus::eWindowSearchFailed, smoother.filter(track));
    EXPECT_EQ("XSpatialSmoother::filter() : !findRight(i, right) : i = 1, right = 0\n", err.text());
    EXPECT_TRUE(smoother.fail());
    EXPECT_EQ(rowOf(track, 0), rowOf(smoother.getSX(), 0)) << "frames before the failure are done";
    EXPECT_EQ(T(7), smoother.getSX().element(1, 0)) << "the others keep their rows";
}

TYPED_TEST(SpatialSmootherTest, FitFailureStopsAndKeepsTheError)
{
    using T = TypeParam;
    const KQP::Matrix<T> track = wobblyArc<T>(20, T(0.05));
    XSpatialSmoother<T> smoother = smootherFor(track, T(1), T(1e-3));
    ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, smoother.filter(track));
    const T error = smoother.getError();
    // A negative tolerance makes the fit fail at this frame; zero would not do, since it means
    // copying the row.
    smoother.getTols()[6] = T(-1);
    CapturedStderr err;
    EXPECT_EQ(XXSpatialSmootherStatus::eFitFailed, smoother.filter(track));
    EXPECT_EQ("XSpatialSmoother::filter() : solver.fail() : frame = 6\n", err.text());
    EXPECT_EQ(XXSpatialSmootherStatus::eFitFailed, smoother.getStatus());
    // The error still belongs to the last successful run, so it must be read together with the
    // status.
    EXPECT_EQ(error, smoother.getError());
}

TYPED_TEST(SpatialSmootherTest, LongWindowsAreFittedThroughResampledPoints)
{
    using T = TypeParam;
    // Frame 50's window reaches half windows of 20 and 14 chords (41 and 29
    // samples): the first is resampled to 30 points, the second fitted as it is.
    const KQP::Matrix<T> track = wobblyArc<T>(100, T(0));
    // The chord of a 0.02 radian step on radius 10 is 2 * 10 * sin(0.02 / 2).
    const T chord = T(20) * std::sin(T(0.01));
    struct Case {
        uint32_t halfWindow;
        bool resampled;
    };
    for (const Case c : {Case{20, true}, Case{14, false}}) {
        const T tolerance = T(1e-3);
        // The extra half chord keeps the window's edge midway between two frames, so rounding in
        // the summed arc length cannot add or drop a sample.
        const T arcWnd = (T(c.halfWindow) + T(0.5)) * chord;
        XSpatialSmoother<T> smoother = smootherFor(track, arcWnd, tolerance);
        ASSERT_EQ(XXSpatialSmootherStatus::eSuccess, smoother.filter(track));

        const uint32_t first = 50 - c.halfWindow;
        const uint32_t n = 2 * c.halfWindow + 1;
        KQP::Vector<T> parameters(n);
        smoother.getCumArc().getValues(first, parameters);
        KQP::Matrix<T> points(n, 3);
        track.getSubMatrix(first, 0, points);
        // This repeats by hand what filter() does for more than 30 samples: interpolate them with
        // a cubic spline and take 30 points at equal steps of arc length, keeping both end points.
        // The 41 samples of frames 30 to 70 need it, the 29 of frames 36 to 64 do not.
        if (c.resampled) {
            const KQP::CubicSplineInterpolator<T> spline(points, parameters);
            KQP::Vector<T> resampledParameters(30);
            resampledParameters.setLinearRange(parameters[0], parameters[n - 1]);
            KQP::Matrix<T> resampled(30, 3);
            spline.getCurve().evaluate(resampledParameters, resampled);
            parameters.swap(resampledParameters);
            points.swap(resampled);
        }
        // The tolerance shrinks with the share of the full width, 2 * arcWnd, that the samples
        // really span. Here that is 40 / 41 or 28 / 29, and it is smaller for windows cut off at
        // the ends of a track.
        const T span = smoother.getCumArc()[first + n - 1] - smoother.getCumArc()[first];
        KQP::BSplineSmoother<T> direct(3, span / (T(2) * arcWnd) * tolerance);
        direct.fit(parameters, points);
        ASSERT_FALSE(direct.hasFailed());
        KQP::Vector<T> expected(3);
        uint32_t hint = 0;
        direct.getCurve().evaluate(smoother.getCumArc()[50], hint, expected, false);
        // The margin of 1e-12 leaves almost no room for rounding, so the steps above have to match
        // filter() in their order of arithmetic too.
        EXPECT_TRUE(expected.isNearEqual(rowOf(smoother.getSX(), 50), T(1e-12)))
            << "half window " << c.halfWindow;
    }
}

TYPED_TEST(SpatialSmootherTest, TextRoundTrip)
{
    using T = TypeParam;
    XSpatialSmoother<T> smoother;
    smoother.setSize(3, 3);
    smoother.setArcWnd(T(0.25));
    smoother.setMaxSamples(12);
    // The three values cover a copied frame, an ordinary fit and a linear one. Infinity is written
    // as "inf", which read() must accept for the tolerances to compare equal below.
    smoother.setTols(testutil::vectorOf<T>({T(0), T(0.5), std::numeric_limits<T>::infinity()}));
    std::stringstream text;
    ASSERT_TRUE(smoother.write(text, "  "));
    EXPECT_EQ("  maxSamples 12\n\n  arcWnd 0.25\n\n  maxIts 20\n\n  tolScale 0\n\n"
              "  TOLS\n  {\n    0\n    0.5\n    inf\n  }\n",
              text.str());
    XSpatialSmoother<T> back;
    // The TOLS block states no count, so the number of frames has to be set before reading.
    back.setSize(3, 3);
    ASSERT_TRUE(back.read(text));
    EXPECT_EQ(12u, back.getMaxSamples());
    EXPECT_EQ(T(0.25), back.getArcWnd());
    EXPECT_EQ(smoother.getTols(), back.getTols()) << "tolScale 0 keeps every tolerance";

    std::ostringstream defaults;
    // The defaults use a shorter form, with one TOLS value on the key's own line instead of a
    // block per frame.
    ASSERT_TRUE(back.saveDefaults(defaults, ""));
    EXPECT_EQ("arcWnd 0.25\n\nTOLS 0\n", defaults.str());

    // Keys are read in a fixed order and matched by case: maxSamples is accepted, then arcwnd
    // stops the read.
    std::istringstream wrongKey("maxSamples 12 arcwnd 0.25");
    CapturedStderr err;
    EXPECT_FALSE(back.read(wrongKey));
    EXPECT_EQ("XSpatialSmoother.read(): Bad token - expecting arcWnd found arcwnd\n", err.text());
}

} // namespace SpatialSmootherTest
} // namespace KQXMotionFilter
