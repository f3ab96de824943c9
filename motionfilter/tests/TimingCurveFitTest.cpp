// The timing extractor's curve: knots over normalised time, the fit exact
// at hard timing constraints, the conditioning of the control polygon and
// the labelled segment shapes.
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XTimingExtractor.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace KQXMotionFilter::TimingCurveFitTest {

using testutil::CapturedStderr;
using testutil::CapturedStdout;
using testutil::vectorOf;

/// The extractor with its pipeline steps in reach.
template <class T>
class Probe : public XTimingExtractor<T> {
public:
    using XTimingExtractor<T>::smoothTimingData;
    using XTimingExtractor<T>::makeKnotVector;
    using XTimingExtractor<T>::fitTimingCurve;
    using XTimingExtractor<T>::conditionTimingCurve;
    using XTimingExtractor<T>::replaceTimingCurveSegments;
};

// A timing constraint with defaults for the common case: {5, 0.3} is a hard, unlabelled constraint
// that pins frame 5 to 0.3.
struct Constraint {
    double frame;
    double value;
    // A negative weight makes the constraint hard, so the curve has to meet it; a positive one, as
    // in {0, 0, 1}, is only a pull.
    double weight = -1;
    int flag = 0;
    double arg = 0;
};

/// A flag word with the labels and the replace mode.
int labels(bool begin, bool end, uint32_t mode = 0)
{
    XFilterConstraintFlags flags;
    flags.setBeginLabelFlag(begin);
    flags.setEndLabelFlag(end);
    // The mode is given on the constraint that ends a segment. The tests below use 1 for linear, 2
    // for a single span fitted to the data, 3 for hold and ramp and 4 for exponential.
    flags.setReplaceSegmentMode(mode);
    return int(flags.getFlags());
}

/// n frames of timing data data(i), the smoother copying it (window 0), the
/// given timing constraints (hard by default) and wndSpan.
template <class T>
void prepare(Probe<T>& probe, uint32_t n, T wndSpan, const std::vector<Constraint>& constraints,
             T (*data)(uint32_t, uint32_t))
{
    // Comes first because it sizes the timing data and the timing constraints; the latter are
    // resized again below to the list given.
    probe.setSize(n, 0, 0);
    probe.setWnd(0);
    probe.setTols(std::numeric_limits<T>::infinity());
    probe.setWndSpan(wndSpan);
    for (uint32_t i = 0; i < n; ++i)
        probe.getTimingData().element(i, 0) = data(i, n);
    XFilterConstraints<T>& timing = probe.getTimingConstraints();
    timing.setSize(1, uint32_t(constraints.size()));
    for (uint32_t k = 0; k < constraints.size(); ++k) {
        const Constraint& c = constraints[k];
        // The derivative order is 0: the constraint fixes the value of the curve, not its slope.
        timing.setConstraint(k, c.flag, T(c.arg), 0, T(c.weight), T(c.frame), vectorOf<T>({T(c.value)}));
    }
}

template <class T>
T linearData(uint32_t i, uint32_t n)
{
    // Runs from 0 at the first frame to 1 at the last. For a single frame this is 0 / 0, so the
    // one-frame test must not depend on the data.
    return T(i) / T(n - 1);
}

template <class T>
T valueAt(const KQP::BSplineCurve<T>& curve, T t)
{
    KQP::Vector<T> v(1);
    uint32_t hint = 0;
    curve.evaluate(t, hint, v, false);
    return v[0];
}

// Counts the knots that coincide with a value. For these cubic curves three equal interior knots
// are full multiplicity: the curve passes through a control point there and may have a corner.
template <class T>
uint32_t multiplicityOf(const KQP::BSplineCurve<T>& curve, T value, T tolerance)
{
    uint32_t count = 0;
    for (uint32_t k = 0; k < curve.getKnots().size(); ++k)
        count += std::abs(curve.getKnots()[k] - value) < tolerance ? 1 : 0;
    return count;
}

template <class T>
T tolerance()
{
    // Float fits lose far more digits than double ones, so they get a much wider bound.
    return std::is_same_v<T, float> ? T(2e-4) : T(1e-9);
}

template <class T>
class TimingCurveFitTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TimingCurveFitTest, testutil::RealTypes);

TYPED_TEST(TimingCurveFitTest, KnotsOverNormalisedTime)
{
    using T = TypeParam;
    {
        // More spans than frames: the knots only (the fit would be singular).
        Probe<T> probe;
        // A span of one frame over 11 frames asks for 11 spans, more than the data can determine,
        // so the steps are called one by one and the fit is left out.
        prepare<T>(probe, 11, T(1), {{0, 0}, {10, 1}}, linearData<T>);
        // Set by hand because filter() is not run here: frame i lies at i / 10 of normalised time.
        probe.getCurveMap().setLinearRange(T(0), T(1));
        probe.makeKnotVector();
        ASSERT_FALSE(probe.fail());
        const KQP::Vector<T>& knots = probe.getCurve().getKnots();
        // Four equal knots at each end and 10 between the 11 spans: 4 + 10 + 4 = 18.
        ASSERT_EQ(knots.size(), 18u);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(knots[k], T(0));
            EXPECT_EQ(knots[14 + k], T(1));
        }
        for (uint32_t k = 1; k <= 10; ++k)
            EXPECT_NEAR(knots[3 + k], T(k) / T(11), tolerance<T>());
    }
    {
        // A hard constraint at frame 5: a break at 0.5, 3 spans each side,
        // made exact with a knot of full multiplicity there.
        Probe<T> probe;
        prepare<T>(probe, 11, T(2), {{0, 0}, {5, 0.3}, {10, 1}}, linearData<T>);
        CapturedStdout out;
        ASSERT_EQ(probe.filter(), XXTimingExtractorStatus::eSuccess);
        // The distinct knots are 0, 1/6, 1/3, 1/2, 2/3, 5/6 and 1; the extra copies at 1/2 do not
        // count.
        EXPECT_EQ(probe.getCurve().numDistinctKnots(), 7u);
        EXPECT_EQ(multiplicityOf(probe.getCurve(), T(0.5), tolerance<T>()), 3u);
        EXPECT_NEAR(valueAt(probe.getCurve(), T(0.5)), T(0.3), tolerance<T>());
        EXPECT_NEAR(probe.getCurve().getKnots()[4], T(1) / T(6), tolerance<T>());
    }
}

TYPED_TEST(TimingCurveFitTest, FailuresAndClampedData)
{
    using T = TypeParam;
    {
        Probe<T> probe;
        prepare<T>(probe, 11, T(0), {{0, 0}, {10, 1}}, linearData<T>);
        // The capture starts after prepare(), so it holds only what filter() prints and not the
        // message with which setWndSpan refuses a span of 0.
        CapturedStderr err;
        EXPECT_EQ(probe.filter(), XXTimingExtractorStatus::eInvalidWindowSpan);
        EXPECT_EQ(err.text(), "Failed to compute timingCurve: Invalid wndSpan\n");
    }
    {
        Probe<T> probe;
        prepare<T>(probe, 1, T(1), {{0, 0}}, linearData<T>);
        CapturedStderr err;
        EXPECT_EQ(probe.filter(), XXTimingExtractorStatus::eTooFewFrames);
        EXPECT_EQ(err.text(), "Bad number of timing data frame samples\n");
    }
    {
        // Data beyond [0, 1] is fitted as 0 and 1: soft ends see only the
        // clamped values.
        Probe<T> probe;
        // The first frame is -0.01 and the last 1.003, just outside the range; the frames between
        // are linear.
        prepare<T>(probe, 11, T(20), {{0, 0, 1}, {10, 1, 1}},
                   +[](uint32_t i, uint32_t n) { return i == 0 ? T(-0.01) : i + 1 == n ? T(1.003) : T(i) / T(n - 1); });
        CapturedStdout out;
        // The clamping happens in this step and on the smoothed rows only, which is why the timing
        // data is checked to be unchanged.
        probe.smoothTimingData();
        EXPECT_EQ(probe.getSmoother().getSX().element(0, 0), T(0));
        EXPECT_EQ(probe.getSmoother().getSX().element(10, 0), T(1));
        EXPECT_EQ(probe.getTimingData().element(0, 0), T(-0.01)) << "the data itself is kept";
    }
}

TYPED_TEST(TimingCurveFitTest, ConditioningEvensOutPeaksAndPinsTheEnds)
{
    using T = TypeParam;
    Probe<T> probe;
    prepare<T>(probe, 11, T(20), {{0, 0}, {10, 1}}, linearData<T>);
    // Order 4, one dimension and five control points leave a single interior knot, at index 4
    // after the four zeros.
    KQP::BSplineCurve<T> polygon(4, 1, 5);
    polygon.setUniformKnots(T(0), T(1));
    polygon.getKnots()[4] = T(0.5);
    // The end points 0.2 and 0.9 are off their targets 0 and 1, and 0.3 makes the polygon rise and
    // fall before it rises again.
    const T points[] = {T(0.2), T(0.3), T(0.2), T(0.5), T(0.9)};
    for (uint32_t i = 0; i < 5; ++i)
        polygon.setControlPoint(i, vectorOf<T>({points[i]}));
    // Puts the hand-made polygon in place of a fitted curve, so conditioning is tested without the
    // smoother and the fit.
    probe.getCurve().swap(polygon);
    probe.conditionTimingCurve();
    const KQP::Matrix<T>& cp = probe.getCurve().getCoefficients();
    EXPECT_EQ(cp.element(0, 0), T(0));
    EXPECT_EQ(cp.element(0, 4), T(1));
    // First pass: 0.3 is a peak between 0 and 0.2: (0 + 0.3 + 0.4) / 5.
    // Then no point is a peak or a dip any more: a rising polygon.
    EXPECT_NEAR(cp.element(0, 1), T(0.14), tolerance<T>());
    // Control points that never decrease keep the curve itself from decreasing, so time cannot run
    // backwards along the path.
    for (uint32_t i = 1; i < 5; ++i)
        EXPECT_LE(cp.element(0, i - 1), cp.element(0, i)) << i;
}

/// 41 frames of linear data, hard ends and the given labelled constraints,
/// fitted; then the labelled segments replaced.
template <class T>
void fitAndReplace(Probe<T>& probe, std::vector<Constraint> constraints, uint32_t frames = 41)
{
    // The end constraints go before and after the given ones, so the list stays in frame order as
    // long as the caller's part is ordered.
    constraints.insert(constraints.begin(), Constraint{0, 0});
    constraints.push_back({double(frames - 1), 1});
    // The data is half a cosine wave: 0 at the first frame, 0.5 in the middle and 1 at the last.
    // Its bend makes a segment replaced by a straight line easy to tell from the fitted curve.
    prepare<T>(probe, frames, T(4), constraints,
               +[](uint32_t i, uint32_t n) { return T(0.5) - T(0.5) * std::cos(T(3.14159265) * T(i) / T(n - 1)); });
    // The order matters: the fit uses the smoothed rows, and the replacement works on the fitted
    // curve. Conditioning is left out.
    probe.smoothTimingData();
    probe.fitTimingCurve();
    // A failed ASSERT returns from this helper only, so callers have to check the probe again.
    ASSERT_FALSE(probe.fail());
    probe.replaceTimingCurveSegments();
}

TYPED_TEST(TimingCurveFitTest, LinearSegments)
{
    using T = TypeParam;
    // The data's own values at frames 10 and 30, about 0.146 and 0.854, so the hard constraints
    // agree with the data and do not distort the fit.
    const T v10 = T(0.5) - T(0.5) * std::cos(T(3.14159265) * T(0.25));
    const T v30 = T(0.5) - T(0.5) * std::cos(T(3.14159265) * T(0.75));
    struct Case {
        const char* name;
        std::vector<Constraint> constraints;
        // The frame where the straight part starts. With two begin labels the later one counts, so
        // the second case starts at 20 and not at 10.
        double from;
    };
    const std::vector<Case> cases = {
        {"begin 10, end 30", {{10, v10, -1, labels(true, false)}, {30, v30, -1, labels(false, true, 1)}}, 10},
        {"begins 10 and 20, end 30",
         {{10, v10, -1, labels(true, false)}, {20, 0.5, -1, labels(true, false)}, {30, v30, -1, labels(false, true, 1)}},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe<T> probe;
        CapturedStdout out;
        fitAndReplace(probe, c.constraints);
        ASSERT_FALSE(probe.fail());
        const T t0 = T(c.from) / T(40), t1 = T(0.75);
        const T p0 = valueAt(probe.getCurve(), t0), p1 = valueAt(probe.getCurve(), t1);
        // Compares 21 points of the segment with the chord between its ends; equality at the ends
        // alone would also hold for a bent curve.
        for (int k = 0; k <= 20; ++k) {
            const T t = t0 + (t1 - t0) * T(k) / T(20);
            EXPECT_NEAR(valueAt(probe.getCurve(), t), p0 + (p1 - p0) * (t - t0) / (t1 - t0), tolerance<T>()) << t;
        }
        // Before the replaced stretch the fitted curve bends.
        const T tb = t0 - T(0.1);
        const T chord = p0 + (p1 - p0) * (tb - t0) / (t1 - t0);
        EXPECT_GT(std::abs(valueAt(probe.getCurve(), tb) - chord), T(1e-3));
        EXPECT_NE(out.text().find("with linear timing segment"), std::string::npos);
    }
}

TYPED_TEST(TimingCurveFitTest, HoldAndRampAndTheLinearArgument)
{
    using T = TypeParam;
    struct Case {
        double a;
        T tm;
        const char* line;
    };
    // Here tm is the time where hold and ramp meet, mirrored about 0.5 when the sign of the
    // argument changes. An argument as small as 0.00005 gives a plain line, and -1 marks that
    // there is no joint to check.
    const Case cases[] = {{0.5, T(0.475), "with hold and ramp timing segment"},
                          {-0.5, T(0.525), "with hold and ramp timing segment"},
                          {0.00005, T(-1), "with linear timing segment"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        Probe<T> probe;
        CapturedStdout out;
        // The labels sit on the two end constraints, so the whole curve is one segment and nothing
        // of the fit remains.
        prepare<T>(probe, 21, T(4), {{0, 0, -1, labels(true, false)}, {20, 1, -1, labels(false, true, 3), c.a}},
                   linearData<T>);
        probe.smoothTimingData();
        probe.fitTimingCurve();
        probe.replaceTimingCurveSegments();
        ASSERT_FALSE(probe.fail());
        EXPECT_NE(out.text().find(std::string(c.line) + "\n"), std::string::npos) << out.text();
        const KQP::BSplineCurve<T>& curve = probe.getCurve();
        if (c.tm < T(0)) {
            EXPECT_NEAR(valueAt(curve, T(0.3)), T(0.3), tolerance<T>());
            continue;
        }
        EXPECT_EQ(multiplicityOf(curve, c.tm, tolerance<T>()), 3u);
        // A positive argument stays at 0 and then ramps up to 1; a negative one ramps first and
        // then stays at 1.
        const bool holdFirst = c.a > 0;
        // The hold keeps its end value, the ramp is a straight line.
        EXPECT_NEAR(valueAt(curve, c.tm), holdFirst ? T(0) : T(1), tolerance<T>());
        // The middle of each part is sampled. For 0.5 the hold is read at 0.2375, where the value
        // is still 0, and the ramp at 0.7375, where it is halfway, 0.5.
        const T inHold = holdFirst ? c.tm / 2 : (c.tm + 1) / 2;
        EXPECT_NEAR(valueAt(curve, inHold), holdFirst ? T(0) : T(1), tolerance<T>());
        const T inRamp = holdFirst ? (c.tm + 1) / 2 : c.tm / 2;
        EXPECT_NEAR(valueAt(curve, inRamp), T(0.5), tolerance<T>());
    }
}

TYPED_TEST(TimingCurveFitTest, ExponentialEase)
{
    using T = TypeParam;
    struct Case {
        double a;
        T xs, fxs;
        T fHalf;
    };
    // The two cases are point reflections of each other through (0.5, 0.5): 1 - 0.599224 =
    // 0.400776 and 1 - 0.310575 = 0.689425. The -1 skips the check at half of xs.
    const Case cases[] = {{0.1, T(0.599224), T(0.310575), T(0.099705)}, {-0.1, T(0.400776), T(0.689425), T(-1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        Probe<T> probe;
        CapturedStdout out;
        prepare<T>(probe, 21, T(4), {{0, 0, -1, labels(true, false)}, {20, 1, -1, labels(false, true, 4), c.a}},
                   linearData<T>);
        probe.smoothTimingData();
        probe.fitTimingCurve();
        probe.replaceTimingCurveSegments();
        ASSERT_FALSE(probe.fail());
        EXPECT_NE(out.text().find("with exponential timing segment\n"), std::string::npos);
        const KQP::BSplineCurve<T>& curve = probe.getCurve();
        // The expected positions have six decimals, so the knots are matched within 1e-5 and not
        // within the tighter double tolerance.
        EXPECT_EQ(multiplicityOf(curve, c.xs, T(1e-5)), 3u);
        EXPECT_NEAR(valueAt(curve, c.xs), c.fxs, std::max(T(1e-5), tolerance<T>()));
        if (c.fHalf > T(0)) {
            EXPECT_NEAR(valueAt(curve, c.xs / 2), c.fHalf, T(1e-3));
        }
        EXPECT_NEAR(valueAt(curve, T(0)), T(0), tolerance<T>());
        EXPECT_NEAR(valueAt(curve, T(1)), T(1), tolerance<T>());
    }
}

TYPED_TEST(TimingCurveFitTest, SegmentsWithOneWholeFrame)
{
    using T = TypeParam;
    // Between 4.5 and 5.5 lies only frame 5. A line needs just the two ends, so mode 1 succeeds;
    // each other mode has to fail without reporting a replacement.
    for (uint32_t mode : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(mode);
        Probe<T> probe;
        CapturedStdout out;
        // The argument 0.5 is within the range that modes 3 and 4 accept, so their failure comes
        // from the short segment and not from a refused constraint.
        fitAndReplace(probe, {{4.5, 0.1, -1, labels(true, false)}, {5.5, 0.12, -1, labels(false, true, mode), 0.5}},
                      11);
        if (mode == 1) {
            EXPECT_FALSE(probe.fail());
            EXPECT_NE(out.text().find("with linear timing segment"), std::string::npos);
        } else {
            EXPECT_EQ(probe.getStatus(), XXTimingExtractorStatus::eCurveFailed);
            EXPECT_EQ(out.text().find("Replace timing curve segment"), std::string::npos);
        }
    }
}

TYPED_TEST(TimingCurveFitTest, SingleSpanSegmentFollowsTheData)
{
    using T = TypeParam;
    Probe<T> probe;
    CapturedStdout out;
    // The two values are the cosine data at frames 10 and 30, rounded to six decimals.
    fitAndReplace(probe, {{10, 0.146447, -1, labels(true, false)}, {30, 0.853553, -1, labels(false, true, 2)}});
    ASSERT_FALSE(probe.fail());
    EXPECT_NE(out.text().find("with single span timing segment fit to the data"), std::string::npos);
    // Frame 20 of the data is exactly 0.5. The bound is loose because one cubic span only
    // approximates the cosine.
    EXPECT_NEAR(valueAt(probe.getCurve(), T(0.5)), T(0.5), T(2e-2));
    // Frames 10 and 30 of 41 lie at 10 / 40 and 30 / 40. Full multiplicity at both joints lets the
    // segment be replaced without moving the curve on either side.
    EXPECT_EQ(multiplicityOf(probe.getCurve(), T(0.25), T(1e-6)), 3u);
    EXPECT_EQ(multiplicityOf(probe.getCurve(), T(0.75), T(1e-6)), 3u);
}

} // namespace KQXMotionFilter::TimingCurveFitTest
