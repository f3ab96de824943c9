// The orientation extractor: knots over normalised time, the fit exact at
// hard headings, its failures and its text.
#include "motionfilter/XOrientationExtractor.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include "numerics/curves/KnotSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace KQXMotionFilter::OrientationExtractorTest {

using testutil::CapturedStderr;
using testutil::CapturedStdout;
using testutil::vectorOf;

// The using-declaration makes makeKnotVector() public, so the knot test can run that one step
// without smoothing or fitting a curve.
template <class T>
class OpenOrientationExtractor : public XOrientationExtractor<T> {
public:
    using XOrientationExtractor<T>::makeKnotVector;
};

/// n frames of hips turning steadily (0.02 radians a frame), unsmoothed.
template <class T>
void load(XOrientationExtractor<T>& e, uint32_t n, uint32_t numConstraints, uint32_t numBlends, T wndSpan)
{
    // setSize() comes first because the loop below and the tests write into the frames and
    // constraints it makes room for.
    e.setSize(n, numConstraints, numBlends);
    e.setTols(T(0));
    e.setWndSpan(wndSpan);
    // Only elements 6 and 8, the x and z of the joint's z axis, are set. Their arctangent gives
    // back h, so frame 50 has heading 1 and frame 100 has heading 2.
    for (uint32_t i = 0; i < n; ++i) {
        const double h = 0.02 * i;
        e.getOrientationJoint().getOrientRs().element(i, 6) = T(std::sin(h));
        e.getOrientationJoint().getOrientRs().element(i, 8) = T(std::cos(h));
    }
}

template <class T>
T curveAt(const XOrientationExtractor<T>& e, T u)
{
    // The curve has a single component, the heading. The parameter u is normalised time: with 101
    // frames, frame 50 is at u = 0.5.
    KQP::Vector<T> out(1);
    uint32_t index = 0;
    e.getCurve().evaluate(u, index, out, false);
    return out[0];
}

template <class T>
class OrientationExtractorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(OrientationExtractorTest, testutil::RealTypes);

TYPED_TEST(OrientationExtractorTest, KnotsOverNormalisedTime)
{
    using T = TypeParam;
    struct Case {
        std::vector<T> hardFrames;
        std::vector<double> knots;
    };
    // The expected knots follow floor(length / span) + 1 equal intervals: 100 frames over a span
    // of 25 give 5, hence steps of 0.2. A hard point at 50 splits the range into halves of 50 / 25
    // + 1 = 3 intervals each, with a knot at 0.5. Hard points at frames 0 and 100 lie on the ends,
    // which split nothing.
    const std::vector<Case> cases = {
        {{}, {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}},
        {{T(50)}, {0, 0, 0, 0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1, 1, 1, 1}},
        {{T(0), T(100)}, {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        OpenOrientationExtractor<T> e;
        load<T>(e, 101, uint32_t(c.hardFrames.size()), 0, T(25));
        for (uint32_t k = 0; k < c.hardFrames.size(); ++k)
            e.getConstraints().setConstraint(k, 0, T(0), 0, T(-1), c.hardFrames[k], vectorOf<T>({T(1)}));
        // The knot step runs alone here, so the test must first give it the map from frames to the
        // parameter range 0 to 1.
        e.getCurveMap().setLinearRange(T(0), T(1));
        e.makeKnotVector();
        ASSERT_FALSE(e.fail());
        const KQP::Vector<T>& knots = e.getCurve().getKnots();
        ASSERT_EQ(knots.size(), c.knots.size());
        for (uint32_t k = 0; k < knots.size(); ++k)
            EXPECT_NEAR(knots[k], T(c.knots[k]), T(1e-6)) << k;
    }
}

TYPED_TEST(OrientationExtractorTest, FitFollowsTheHeadingAndIsExactAtHardPoints)
{
    using T = TypeParam;
    XOrientationExtractor<T> e;
    load<T>(e, 101, 3, 0, T(25));
    // The heading at frame 50 is 1; the constraint asks for 1.3. Soft at 80.
    e.getConstraints().setConstraint(0, 0, T(0), 0, T(-1), T(50), vectorOf<T>({T(1.3)}));
    // The constraints are deliberately out of frame order: 50, then 0, then 80. A weight of -1
    // makes a point hard, while the 5 at frame 80 is an ordinary weight.
    e.getConstraints().setConstraint(1, 0, T(0), 0, T(-1), T(0), vectorOf<T>({T(-0.1)}));
    e.getConstraints().setConstraint(2, 0, T(0), 0, T(5), T(80), vectorOf<T>({T(1.6)}));
    CapturedStdout out;
    ASSERT_EQ(e.filter(), XXOrientationExtractorStatus::eSuccess);
    EXPECT_EQ(out.text(), "Updating orientation curve control points for hard constraints\n");
    // A cubic curve passes through one of its control points where an interior knot is tripled.
    // That is what lets the value at 0.5 be set exactly.
    KQP::KnotSpan span;
    e.getCurve().findSpan(T(0.5), span);
    EXPECT_EQ(span.multiplicity(), 3);
    const T tol = sizeof(T) == sizeof(double) ? T(1e-12) : T(1e-5);
    EXPECT_NEAR(curveAt(e, T(0.5)), T(1.3), tol);
    EXPECT_NEAR(curveAt(e, T(0)), T(-0.1), tol);
    // Elsewhere the curve stays near the sampled heading; the soft point pulls.
    EXPECT_NEAR(curveAt(e, T(0.95)), T(1.9), T(0.05));
    EXPECT_GT(curveAt(e, T(0.8)), T(1.6));
    EXPECT_EQ(e.getMapLength(), T(1));
}

TYPED_TEST(OrientationExtractorTest, BlendTargetsShapeTheCurve)
{
    using T = TypeParam;
    XOrientationExtractor<T> e;
    // With 101 frames and a window span of 10 the knots lie closer together than in the tests
    // above, so the curve can follow a peak that is only 20 frames wide.
    load<T>(e, 101, 0, 1, T(10));
    // Towards 2 pi + 1.8 at frame 60, which is 1.8 next to the track there.
    e.getBlendConstraints().setConstraint(0, 0, T(10), T(10), T(60), vectorOf<T>({T(2 * 3.14159265358979 + 1.8)}));
    CapturedStdout out;
    ASSERT_EQ(e.filter(), XXOrientationExtractorStatus::eSuccess);
    // The smoother's output already holds the target at full weight. The track is at 1.2 there, so
    // the full turn in the target is dropped instead of sending the heading once round.
    EXPECT_NEAR(e.getOrientationSmoother().getSX().element(60), T(1.8), T(1e-5));
    // The fitted curve rounds the peak off but rises well above the 1.2 of
    // the unblended heading.
    EXPECT_GT(curveAt(e, T(0.6)), T(1.55));
    // Frame 20 lies well outside the blend, which covers frames 50 to 70, so the curve keeps the
    // sampled 0.02 * 20 = 0.4.
    EXPECT_NEAR(curveAt(e, T(0.2)), T(0.4), T(0.01));
}

TYPED_TEST(OrientationExtractorTest, Failures)
{
    using T = TypeParam;
    struct Case {
        uint32_t frames;
        T wndSpan;
        XXOrientationExtractorStatus::eType status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {1, T(5), XXOrientationExtractorStatus::eTooFewFrames, "Bad number of frame samples\n"},
        {0, T(5), XXOrientationExtractorStatus::eTooFewFrames, "Bad number of frame samples\n"},
        {20, T(0), XXOrientationExtractorStatus::eInvalidWindowSpan,
         "Failed to compute orientCurve: Invalid wndSpan\n"},
        {20, T(-1), XXOrientationExtractorStatus::eInvalidWindowSpan,
         "Failed to compute orientCurve: Invalid wndSpan\n"},
    };
    // A new extractor for each case keeps the status and results of one failure out of the next.
    // The blend target is only added when there are frames for it to act on.
    for (const Case& c : cases) {
        XOrientationExtractor<T> e;
        load<T>(e, c.frames, 0, c.frames > 0 ? 1 : 0, c.wndSpan);
        if (c.frames > 0)
            e.getBlendConstraints().setConstraint(0, 0, T(0), T(2), T(4), vectorOf<T>({T(2)}));
        CapturedStderr err;
        EXPECT_EQ(e.filter(), c.status) << c.frames;
        EXPECT_TRUE(e.fail());
        EXPECT_EQ(err.text(), c.error);
        if (c.status == XXOrientationExtractorStatus::eInvalidWindowSpan) {
            // Smoothing and blending ran first.
            EXPECT_FALSE(e.getOrientationSmoother().fail());
            // The target at frame 4 replaces the sampled 0.08 by exactly 2, since its weight there
            // is 1. The joint's own heading at frame 3 is still 0.02 * 3 = 0.06.
            EXPECT_EQ(e.getOrientationSmoother().getSX().element(4), T(2));
            EXPECT_EQ(e.getOrientationJoint().getRefTheta()[3], T(0.06));
        }
    }
}

TYPED_TEST(OrientationExtractorTest, TextRoundTrip)
{
    using T = TypeParam;
    XOrientationExtractor<T> e;
    load<T>(e, 12, 1, 1, T(7.5));
    e.setWnd(5);
    e.getOrientationJoint().setOrientName("Hips");
    e.getConstraints().setConstraint(0, 1, T(0), 0, T(-1), T(3), vectorOf<T>({T(0.25)}));
    std::ostringstream text;
    ASSERT_TRUE(e.write(text, ""));

    XOrientationExtractor<T> back;
    // The reader gets the same sizes as the writer before it reads, so there is room for the one
    // constraint and the one blend target in the text.
    back.setSize(12, 1, 1);
    std::istringstream in(text.str());
    CapturedStdout out;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(out.text(), "Reading XOrientationExtractor options data\n");
    // Values such as 7.5 and 0.25 are exact in binary and short in decimal, so they can be
    // compared for equality after the trip through text.
    EXPECT_EQ(back.getWndSpan(), T(7.5));
    EXPECT_EQ(back.getWnd(), 5u);
    EXPECT_EQ(back.getOrientationJoint().getOrientName(), "Hips");
    EXPECT_EQ(back.getConstraints().getConstraints().element(0), T(0.25));

    XOrientationExtractor<T> fromDefaults;
    fromDefaults.setSize(12, 1, 1);
    testutil::expectDefaultsRejected(e, fromDefaults, "ORIENT_SMOOTHER");
}

} // namespace KQXMotionFilter::OrientationExtractorTest
