// The path extractor: its pipeline, static poses, the arc-length curve fit
// with exact hard points, labelled segment replacement and its text.
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XPathExtractor.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace KQXMotionFilter::PathExtractorTest {

using testutil::CapturedStderr;
using testutil::CapturedStdout;
using testutil::vectorOf;

/// The protected steps, for tests that run one of them alone.
template <class T>
class OpenPathExtractor : public XPathExtractor<T> {
public:
    using XPathExtractor<T>::fitPathCurve;
    using XPathExtractor<T>::replacePathCurveSegments;
};

// Test tracks are kept in double for both real types; load() converts them to T.
struct Point {
    double x, y, z;
};

/// An extractor over one path joint with the given positions, unsmoothed
/// (tolerance 0 keeps every sample), with room for numConstraints.
template <class T>
void load(XPathExtractor<T>& e, const std::vector<Point>& track, uint32_t numConstraints, T arcSpan)
{
    const auto n = static_cast<uint32_t>(track.size());
    // One path joint and no blend targets. The sizes are set before the positions, weights and
    // constraints are filled in.
    e.setSize(n, 1, numConstraints, 0);
    KQP::Matrix<T> x(n, 3);
    for (uint32_t i = 0; i < n; ++i) {
        x.element(i, 0) = T(track[i].x);
        x.element(i, 1) = T(track[i].y);
        x.element(i, 2) = T(track[i].z);
    }
    e.getPathJoints().setX(x);
    // With a single joint of weight 1, the path is that joint's own track.
    e.getPathJoints().setWeights(vectorOf<T>({T(1)}));
    e.setArcWnd(T(1000));
    e.setTols(T(0));
    e.setArcSpan(arcSpan);
}

/// Frames 0 .. n - 1 along +x with the given step.
std::vector<Point> straight(uint32_t n, double step)
{
    std::vector<Point> track;
    for (uint32_t i = 0; i < n; ++i)
        track.push_back({i * step, 0.0, 0.0});
    return track;
}

/// A gentle S curve of 41 frames, about 10 long.
std::vector<Point> wavy()
{
    // The x values run from 0 to 10 in steps of 0.25, and z swings by 0.8 over almost one full
    // period, since 0.15 * 40 = 6 radians.
    std::vector<Point> track;
    for (uint32_t i = 0; i < 41; ++i)
        track.push_back({0.25 * i, 0.0, 0.8 * std::sin(0.15 * i)});
    return track;
}

template <class T>
KQP::Vector<T> point(T x, T y, T z)
{
    return vectorOf<T>({x, y, z});
}

template <class T>
void setHard(XPathExtractor<T>& e, uint32_t i, T frame, const KQP::Vector<T>& value, uint32_t flags = 0, int der = 0)
{
    // The weight of -1 makes the constraint hard. With der 0 it fixes a position and with der 1 a
    // direction. Flags carry the segment labels.
    e.getConstraints().setConstraint(i, int(flags), T(0), der, T(-1), frame, value);
}

template <class T>
KQP::Vector<T> curveAt(const XPathExtractor<T>& e, T u)
{
    KQP::Vector<T> out(3);
    uint32_t index = 0;
    e.getCurve().evaluate(u, index, out, false);
    return out;
}

uint32_t countOf(const std::string& text, const std::string& line)
{
    uint32_t count = 0;
    // The search resumes one character after each match, so overlapping matches would be counted
    // as well.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

template <class T>
class PathExtractorTest : public ::testing::Test {
protected:
    static T tolerance() { return sizeof(T) == sizeof(double) ? T(1e-12) : T(2e-5); }
};
TYPED_TEST_SUITE(PathExtractorTest, testutil::RealTypes);

TYPED_TEST(PathExtractorTest, KnotsFollowTheArcLength)
{
    using T = TypeParam;
    struct Case {
        uint32_t frames; // along +x with step 1: length frames - 1
        T arcSpan;
        std::vector<T> knots;
    };
    // The knots divide the path into floor(length / arcSpan) + 1 equal intervals: length 10 with
    // span 3 gives 4, so the step is 0.25. Length 8 with span 8 gives 2, not 1, and a span longer
    // than the path leaves a single interval. The fourfold knots at the ends make the cubic curve
    // start and end in its outer control points.
    const std::vector<Case> cases = {
        {11, T(3), {0, 0, 0, 0, T(0.25), T(0.5), T(0.75), 1, 1, 1, 1}},
        {9, T(2), {0, 0, 0, 0, T(0.2), T(0.4), T(0.6), T(0.8), 1, 1, 1, 1}},
        {9, T(20), {0, 0, 0, 0, 1, 1, 1, 1}},
        {9, T(8), {0, 0, 0, 0, T(0.5), 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        XPathExtractor<T> e;
        load(e, straight(c.frames, 1.0), 0, c.arcSpan);
        CapturedStdout out;
        ASSERT_EQ(e.filter(), XXPathExtractorStatus::eSuccess) << c.frames << " " << c.arcSpan;
        const KQP::Vector<T>& knots = e.getCurve().getKnots();
        ASSERT_EQ(knots.size(), c.knots.size()) << c.frames << " " << c.arcSpan;
        for (uint32_t k = 0; k < knots.size(); ++k)
            EXPECT_NEAR(knots[k], c.knots[k], T(1e-6));
        // A cubic curve has order 4, and its knot count is its control point count plus the order.
        EXPECT_EQ(e.getCurve().numControlPoints(), c.knots.size() - 4);
        EXPECT_NEAR(e.getMapLength(), T(c.frames - 1), T(1e-5));
        // The map gives each frame its share of the arc length: in the first case frame 5 is at 5
        // / 10 = 0.5.
        EXPECT_NEAR(e.getCurveMap()[c.frames / 2], T(c.frames / 2) / T(c.frames - 1), T(1e-6));
    }
}

TYPED_TEST(PathExtractorTest, KnotVectorFailures)
{
    using T = TypeParam;
    struct Case {
        std::vector<Point> track;
        T arcSpan;
        XXPathExtractorStatus::eType status;
        const char* message;
    };
    // Five equal points have no length to divide into knots. They get as far as the curve step
    // because load() leaves the static distance at its default. The spans 0 and -2 are refused
    // before they can serve as a divisor.
    const std::vector<Case> cases = {
        {std::vector<Point>(5, Point{1.0, 0.0, 2.0}), T(1), XXPathExtractorStatus::eCurveFailed,
         "Zero length root path detected\n"},
        {straight(5, 1.0), T(0), XXPathExtractorStatus::eInvalidArcSpan,
         "Failed to compute pathCurve: Invalid arcSpan\n"},
        {straight(5, 1.0), T(-2), XXPathExtractorStatus::eInvalidArcSpan,
         "Failed to compute pathCurve: Invalid arcSpan\n"},
    };
    for (const Case& c : cases) {
        XPathExtractor<T> e;
        load(e, c.track, 0, c.arcSpan);
        CapturedStdout out;
        CapturedStderr err;
        EXPECT_EQ(e.filter(), c.status);
        EXPECT_TRUE(e.fail());
        EXPECT_EQ(err.text(), c.message);
        // A failure in the knot step leaves no knots behind, so callers must check the status
        // before they evaluate the curve.
        EXPECT_EQ(e.getCurve().getKnots().size(), 0u);
    }
}

TYPED_TEST(PathExtractorTest, HardPointsAreExact)
{
    using T = TypeParam;
    struct Case {
        T frame;
        int controlPoint; // -1: interior, otherwise the end control point it sets
    };
    // The cases cover a sampled frame, a time between two samples and both ends, since interior
    // points and ends are made exact in different ways.
    const std::vector<Case> cases = {{T(20), -1}, {T(13.5), -1}, {T(0), 0}, {T(40), 1}};
    // The same track without constraints serves as the reference for the knot count.
    XPathExtractor<T> plain;
    load(plain, wavy(), 0, T(1.5));
    {
        CapturedStdout out;
        ASSERT_EQ(plain.filter(), XXPathExtractorStatus::eSuccess);
    }
    for (const Case& c : cases) {
        XPathExtractor<T> e;
        load(e, wavy(), 1, T(1.5));
        // The target lies off the track, so a plain fit would miss it. At frame 20 it is (5.1, 0,
        // 0.3), while the sample is at x = 5 and z about 0.11.
        const KQP::Vector<T> target = point(T(0.25) * c.frame + T(0.1), T(0), T(0.3));
        setHard(e, 0, c.frame, target);
        CapturedStdout out;
        ASSERT_EQ(e.filter(), XXPathExtractorStatus::eSuccess) << c.frame;
        EXPECT_NE(out.text().find("Updating path curve control points for hard constraints\n"), std::string::npos);
        const KQP::BSplineCurve<T>& curve = e.getCurve();
        // The parameter is asked for after filter(), because the frame map follows from the arc
        // length that the filter measures.
        const T u = e.curveFrameToParam(c.frame);
        // The curve already passes through its first and last control points, so a hard point at
        // an end needs no new knots.
        if (c.controlPoint >= 0) {
            EXPECT_EQ(curve.getKnots().size(), plain.getCurve().getKnots().size()) << c.frame;
        }
        const KQP::Vector<T> at = curveAt(e, u);
        for (uint32_t d = 0; d < 3; ++d)
            EXPECT_NEAR(at[d], target[d], this->tolerance()) << c.frame;
        // At an end the target is copied into the control point, hence the comparison without
        // tolerance. The knot check further down applies to interior points only.
        if (c.controlPoint >= 0) {
            KQP::Vector<T> p(3);
            curve.getControlPoint(c.controlPoint == 0 ? 0 : curve.numControlPoints() - 1, p);
            for (uint32_t d = 0; d < 3; ++d)
                EXPECT_EQ(p[d], target[d]);
            continue;
        }
        // An interior hard point needs a triple knot at its parameter. With fewer repeats several
        // control points would share in the value there, and setting one of them would not be
        // enough.
        KQP::KnotSpan span;
        curve.findSpan(u, span);
        EXPECT_EQ(span.multiplicity(), 3) << c.frame;
    }
}

TYPED_TEST(PathExtractorTest, SingularSingleSpanBecomesALine)
{
    using T = TypeParam;
    XPathExtractor<T> e;
    // An arc span of 100 leaves one cubic span with four control points, and three samples cannot
    // determine four unknowns. The solver therefore finds the system singular, and the extractor
    // falls back to a line without failing.
    load(e, {{0, 5, 0}, {1, 0, 0}, {3, 0, 1}}, 0, T(100));
    CapturedStdout out;
    CapturedStderr err;
    EXPECT_EQ(e.filter(), XXPathExtractorStatus::eSuccess);
    EXPECT_NE(out.text().find("KQP::BSplineSolver::Singular >>> Fitting single curve span to line\n"),
              std::string::npos);
    EXPECT_EQ(err.text(), "");
    // A straight span from the first to the last sample, vertical cleared.
    for (T u : {T(0), T(0.3), T(1)}) {
        // The middle sample (1, 0, 0) has no influence on the line. The parameter runs evenly
        // along it, so u = 0.3 gives (0.9, 0, 0.3), and the height of 5 in the first sample is
        // gone.
        const KQP::Vector<T> at = curveAt(e, u);
        EXPECT_NEAR(at[0], T(3) * u, T(1e-5));
        EXPECT_NEAR(at[1], T(0), T(1e-6));
        EXPECT_NEAR(at[2], u, T(1e-5));
    }
}

TYPED_TEST(PathExtractorTest, TooFewFramesLeaveTheCurve)
{
    using T = TypeParam;
    XPathExtractor<T> e;
    load(e, straight(1, 1.0), 0, T(1));
    CapturedStderr err;
    EXPECT_EQ(e.filter(), XXPathExtractorStatus::eTooFewFrames);
    EXPECT_EQ(err.text(), "Bad number of frame samples\n");
    // The fit never started: there are no knots, yet the order is already 4.
    EXPECT_EQ(e.getCurve().getKnots().size(), 0u);
    EXPECT_EQ(e.getCurve().getOrder(), 4u);
}

TYPED_TEST(PathExtractorTest, StaticMotion)
{
    using T = TypeParam;
    // Feet moving only up and down: no extent in the ground plane.
    std::vector<Point> bobbing;
    // The height changes from 0 to 0.5 while x and z stay fixed. The extent is measured in the
    // ground plane alone, so it is 0, below the static distance of 0.01.
    for (uint32_t i = 0; i < 6; ++i)
        bobbing.push_back({2.0, 0.1 * i, -1.0});
    {
        XPathExtractor<T> e;
        load(e, bobbing, 0, T(1));
        e.setStaticDist(T(0.01));
        CapturedStdout out;
        EXPECT_EQ(e.filter(), XXPathExtractorStatus::eSuccess);
        EXPECT_EQ(out.text(), "staticDist: max bounding box length = 0\nDetected a static motion pose\n");
        EXPECT_EQ(e.getCurve().numControlPoints(), 4u);
        // A static pose has no arc length to follow, so the map is linear in the frame number:
        // frame 2 of 0 to 5 is at 0.4 and the last is at 1.
        EXPECT_EQ(e.getCurveMap()[5], T(1));
        EXPECT_NEAR(e.getCurveMap()[2], T(0.4), T(1e-6));
    }
    // The extent equal to staticDist is not static: the fit runs.
    XPathExtractor<T> e;
    // Eight steps of 0.25 give an extent of exactly 2 in both real types, so the comparison with
    // the static distance meets true equality.
    load(e, straight(9, 0.25), 0, T(1));
    e.setStaticDist(T(2));
    CapturedStdout out;
    EXPECT_EQ(e.filter(), XXPathExtractorStatus::eSuccess);
    EXPECT_EQ(out.text().find("Detected a static motion pose"), std::string::npos);
    EXPECT_NE(out.text().find("staticDist: max bounding box length = 2\n"), std::string::npos);
}

TYPED_TEST(PathExtractorTest, StaticPoseEndPoints)
{
    using T = TypeParam;
    struct Constraint {
        T frame, weight;
        Point value;
    };
    // A hard constraint on the first or last frame sets that end of the pose exactly. When only
    // one end has one, the other end takes the same point and the pose does not move. With none on
    // either end, both ends get a weighted mean.
    struct Case {
        const char* name;
        std::vector<Constraint> constraints;
        Point start, end;
    };
    // Samples at x = 0, 0.1, 0.2, 0.3 (mean 0.15), z = 1.
    const std::vector<Case> cases = {
        {"none", {}, {0.15, 0, 1}, {0.15, 0, 1}},
        {"hard at 0", {{T(0), T(-1), {4, 0, 5}}}, {4, 0, 5}, {4, 0, 5}},
        {"hard at the end", {{T(3), T(-1), {4, 0, 5}}}, {4, 0, 5}, {4, 0, 5}},
        {"hard at both", {{T(0), T(-1), {1, 0, 2}}, {T(3), T(-1), {3, 0, 2}}}, {1, 0, 2}, {3, 0, 2}},
        {"weight 0 at 0", {{T(0), T(0), {9, 0, 9}}}, {0.15, 0, 1}, {0.15, 0, 1}},
        {"soft at 1", {{T(1), T(4), {1.15, 0, 1}}}, {0.65, 0, 1}, {0.65, 0, 1}},
        {"hard inside", {{T(1), T(-1), {1.0, 0, 1}}}, {(1000.0 + 0.6) / 1004, 0, 1}, {(1000.0 + 0.6) / 1004, 0, 1}},
    };
    // The mean counts each sample with weight 1. A soft constraint adds its own weight: (0.6 + 4 *
    // 1.15) / (4 + 4) = 0.65. A hard one inside the track counts with weight 1000, which gives
    // (0.6 + 1000) / 1004 and so comes close to its target without reaching it. Weight 0 adds
    // nothing.
    for (const Case& c : cases) {
        XPathExtractor<T> e;
        load(e, straight(4, 0.1), uint32_t(c.constraints.size()), T(1));
        // The z values are raised from 0 to 1 and written back, so a correct z differs from a
        // component that was merely cleared.
        KQP::Matrix<T> x = e.getPathJoints().getX();
        for (uint32_t i = 0; i < 4; ++i)
            x.element(i, 2) = T(1);
        e.getPathJoints().setX(x);
        for (uint32_t k = 0; k < c.constraints.size(); ++k) {
            const Constraint& constraint = c.constraints[k];
            e.getConstraints().setConstraint(
                k, 0, T(0), 0, constraint.weight, constraint.frame,
                point(T(constraint.value.x), T(constraint.value.y), T(constraint.value.z)));
        }
        // The track is 0.3 long, so a static distance of 1 puts every case on the static path.
        e.setStaticDist(T(1));
        CapturedStdout out;
        ASSERT_EQ(e.filter(), XXPathExtractorStatus::eSuccess) << c.name;
        const KQP::Vector<T> a = curveAt(e, T(0));
        const KQP::Vector<T> b = curveAt(e, T(1));
        // The midpoint shows that the pose is a straight line between its ends, not just right at
        // both of them.
        const KQP::Vector<T> m = curveAt(e, T(0.5));
        EXPECT_NEAR(a[0], T(c.start.x), T(1e-5)) << c.name;
        EXPECT_NEAR(a[2], T(c.start.z), T(1e-5)) << c.name;
        EXPECT_NEAR(b[0], T(c.end.x), T(1e-5)) << c.name;
        EXPECT_NEAR(b[2], T(c.end.z), T(1e-5)) << c.name;
        EXPECT_NEAR(m[0], T((c.start.x + c.end.x) / 2), T(1e-5)) << c.name;
    }
}

TYPED_TEST(PathExtractorTest, TextRoundTrip)
{
    using T = TypeParam;
    XPathExtractor<T> e;
    load(e, wavy(), 1, T(1.25));
    e.setStaticDist(T(0.5));
    setHard(e, 0, T(7), point(T(1), T(0), T(2)));
    e.getPathJoints().getNames()[0] = "LeftFoot";
    std::ostringstream text;
    ASSERT_TRUE(e.write(text, ""));

    XPathExtractor<T> back;
    // The sizes must match those of the writer before read() fills in the joint name and the
    // constraint.
    back.setSize(41, 1, 1, 0);
    std::istringstream in(text.str());
    CapturedStdout out;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(out.text(), "Reading XPathExtractor options data\n");
    EXPECT_EQ(back.getArcSpan(), T(1.25));
    EXPECT_EQ(back.getStaticDist(), T(0.5));
    EXPECT_EQ(back.getConstraints().getFrms()[0], T(7));
    EXPECT_EQ(back.getConstraints().getConstraints().element(0, 2), T(2));
    EXPECT_EQ(back.getPathJoints().getNames()[0], "LeftFoot");
    EXPECT_EQ(back.getArcWnd(), T(1000));

    XPathExtractor<T> fromDefaults;
    fromDefaults.setSize(41, 1, 1, 0);
    testutil::expectDefaultsRejected(e, fromDefaults, "PATH_SMOOTHER");
    // The arc span of e, 1.25, has reached fromDefaults by the time the helper returns.
    EXPECT_EQ(fromDefaults.getArcSpan(), T(1.25));
}

// ---- labelled segments ----------------------------------------------------

/// The wavy path with hard constraints on its samples at the given frames
/// and flag words, fitted but with no segment replaced yet.
template <class T>
void fitWithLabels(OpenPathExtractor<T>& e, const std::vector<std::pair<T, uint32_t>>& labels)
{
    load(e, wavy(), uint32_t(labels.size()), T(1.5));
    for (uint32_t k = 0; k < labels.size(); ++k) {
        const T f = labels[k].first;
        // The constraints sit on the track itself, so they tie the curve at the labelled frames
        // without bending it, and the ends of a replaced segment are known in advance.
        setHard(e, k, f, point(T(0.25) * f, T(0), T(0.8) * std::sin(T(0.15) * f)), labels[k].second);
    }
    CapturedStdout out;
    // Smoothing and fitting are called one by one, in this order, because the fit works on the
    // smoothed path. The tests can then sample the curve before they call the replacement
    // themselves.
    e.getPathSmoother().filter(e.getPathJoints().getX());
    e.fitPathCurve();
    // A fatal assertion in a helper returns from the helper only; the calling test carries on
    // after it.
    ASSERT_FALSE(e.fail());
}

uint32_t labelFlags(bool begin, bool end, uint32_t mode)
{
    // The mode counts on the constraint that closes a segment: 1 asks for a line and 2 for a
    // single span fitted to the data. Opening labels in these tests carry mode 0.
    XFilterConstraintFlags f;
    f.setBeginLabelFlag(begin);
    f.setEndLabelFlag(end);
    f.setReplaceSegmentMode(mode);
    return f.getFlags();
}

/// The 200 points of the curve evenly over [0, 1].
template <class T>
std::vector<KQP::Vector<T>> sampleCurve(const XPathExtractor<T>& e)
{
    std::vector<KQP::Vector<T>> points;
    // Dividing by 199 puts the first point at 0 and the last at exactly 1, so both ends are
    // compared too.
    for (uint32_t k = 0; k < 200; ++k)
        points.push_back(curveAt(e, T(k) / T(199)));
    return points;
}

/// Points outside [u0, u1] agree with before; those in [u0, straightEnd]
/// lie on the chord from u0 to straightEnd (none when straightEnd < u0).
template <class T>
void expectReplacedBetween(const XPathExtractor<T>& e, const std::vector<KQP::Vector<T>>& before, T u0, T u1,
                           T straightEnd)
{
    // The chord is taken from the curve as it is now, after the replacement. The points in before
    // must come from sampleCurve(), since they are matched to the parameters k / 199 by index.
    const KQP::Vector<T> a = curveAt(e, u0);
    const KQP::Vector<T> b = curveAt(e, straightEnd);
    const T tol = sizeof(T) == sizeof(double) ? T(1e-9) : T(2e-4);
    for (uint32_t k = 0; k < 200; ++k) {
        const T u = T(k) / T(199);
        const KQP::Vector<T> p = curveAt(e, u);
        // Outside the replaced range the curve must be unchanged, which shows that the knot
        // changes stayed local. Points between straightEnd and u1 are left out, as no simple shape
        // is known for them.
        if (u < u0 || u > u1) {
            for (uint32_t d = 0; d < 3; ++d)
                EXPECT_NEAR(p[d], before[k][d], tol) << u;
        } else if (u <= straightEnd) {
            // The line must also be run through evenly: t is the share of the parameter range, so
            // a straight segment with uneven speed would fail.
            const T t = (u - u0) / (straightEnd - u0);
            for (uint32_t d = 0; d < 3; ++d)
                EXPECT_NEAR(p[d], (T(1) - t) * a[d] + t * b[d], tol) << u;
        }
    }
}

TYPED_TEST(PathExtractorTest, NoLabelsNoChange)
{
    using T = TypeParam;
    OpenPathExtractor<T> e;
    // The second constraint closes a segment that no constraint has opened, so there is nothing to
    // replace even though it asks for a line.
    fitWithLabels<T>(e, {{T(10), 0}, {T(20), labelFlags(false, true, 1)}});
    const KQP::Vector<T> knots = e.getCurve().getKnots();
    const auto before = sampleCurve<T>(e);
    CapturedStdout out;
    e.replacePathCurveSegments();
    EXPECT_EQ(out.text(), "Replacing labeled path curve segments\n");
    EXPECT_EQ(e.getCurve().getKnots().size(), knots.size());
    // With u0 = 2 each parameter in [0, 1] counts as outside the range, so the whole curve is
    // compared with its earlier points.
    expectReplacedBetween<T>(e, before, T(2), T(2), T(0));
}

TYPED_TEST(PathExtractorTest, LinearSegment)
{
    using T = TypeParam;
    OpenPathExtractor<T> e;
    fitWithLabels<T>(e, {{T(10), labelFlags(true, false, 0)}, {T(20), labelFlags(false, true, 1)}});
    // The points are taken before the replacement, as they are the only record of the old curve.
    const auto before = sampleCurve<T>(e);
    const T u0 = e.curveFrameToParam(T(10));
    const T u1 = e.curveFrameToParam(T(20));
    CapturedStdout out;
    e.replacePathCurveSegments();
    EXPECT_FALSE(e.fail());
    std::ostringstream expected;
    // The parameters go through a stream with default formatting, so the text has the same digits
    // as the message it is compared with.
    expected << "Replacing labeled path curve segments\nReplace path curve segment between u = [" << u0 << " : " << u1
             << "]\nwith linear path segment\n";
    EXPECT_EQ(out.text(), expected.str());
    expectReplacedBetween<T>(e, before, u0, u1, u1);
    // The ends of the line are the constraint positions.
    const KQP::Vector<T> a = curveAt<T>(e, u0);
    // Frame 10 of the track is at x = 0.25 * 10 = 2.5 and z = 0.8 * sin(1.5), about 0.798.
    EXPECT_NEAR(a[0], T(2.5), T(1e-4));
    EXPECT_NEAR(a[2], T(0.8) * std::sin(T(1.5)), T(1e-4));
}

TYPED_TEST(PathExtractorTest, ChainedSegments)
{
    using T = TypeParam;
    OpenPathExtractor<T> e;
    // The constraint at frame 20 closes the first segment and opens the second. Each segment
    // follows the mode of its closing label: a line from 10 to 20, then a single span from 20 to
    // 30.
    fitWithLabels<T>(
        e,
        {{T(10), labelFlags(true, false, 0)}, {T(20), labelFlags(true, true, 1)}, {T(30), labelFlags(false, true, 2)}});
    const auto before = sampleCurve<T>(e);
    const T u0 = e.curveFrameToParam(T(10));
    const T u1 = e.curveFrameToParam(T(20));
    const T u2 = e.curveFrameToParam(T(30));
    CapturedStdout out;
    e.replacePathCurveSegments();
    EXPECT_FALSE(e.fail());
    EXPECT_EQ(countOf(out.text(), "Replace path curve segment between"), 2u);
    EXPECT_EQ(countOf(out.text(), "with single span path segment fit to the data\n"), 1u);
    // The straight part ends at u1. Between u1 and u2 the curve is a fitted cubic, which the
    // checks below cover.
    expectReplacedBetween<T>(e, before, u0, u2, u1);
    // [u1, u2] is one span: no knot strictly inside it.
    for (uint32_t k = 0; k < e.getCurve().getKnots().size(); ++k) {
        const T knot = e.getCurve().getKnots()[k];
        EXPECT_FALSE(knot > u1 && knot < u2) << knot;
    }
    // The span still passes through both constraint positions.
    const KQP::Vector<T> c = curveAt<T>(e, u2);
    // Frame 30 of the track is at x = 0.25 * 30 = 7.5.
    EXPECT_NEAR(c[0], T(7.5), T(1e-4));
}

TYPED_TEST(PathExtractorTest, LabelsOnSoftOrDirectionConstraintsAreIgnored)
{
    using T = TypeParam;
    // The curve is fitted while both labels are still valid, and only then is the closing
    // constraint changed. The replacement alone sees the change: variant 0 makes it soft with
    // weight 2, variant 1 turns it into a direction.
    for (int variant = 0; variant < 2; ++variant) {
        OpenPathExtractor<T> e;
        fitWithLabels<T>(e, {{T(10), labelFlags(true, false, 0)}, {T(20), labelFlags(false, true, 1)}});
        // The closing label moves to a soft or a direction constraint.
        int flag;
        T arg, w, f;
        int der;
        KQP::Vector<T> value(3);
        // All fields are read first so that each variant can write them back with just one of them
        // changed.
        e.getConstraints().getConstraint(1, flag, arg, der, w, f, value);
        if (variant == 0)
            e.getConstraints().setConstraint(1, flag, arg, der, T(2), f, value);
        else
            e.getConstraints().setConstraint(1, flag, arg, 1, w, f, value);
        const auto before = sampleCurve<T>(e);
        CapturedStdout out;
        e.replacePathCurveSegments();
        EXPECT_EQ(out.text(), "Replacing labeled path curve segments\n") << variant;
        expectReplacedBetween<T>(e, before, T(2), T(2), T(0));
    }
}

TYPED_TEST(PathExtractorTest, SingleSpanNeedsTwoWholeFrames)
{
    using T = TypeParam;
    // Two whole frames pass the count but give the cubic span only two
    // distinct parameters: the solver finds the system singular.
    struct Case {
        T f0, f1;
        XXPathExtractorStatus::eType status;
        const char* error;
    };
    // From 10.2 to 11.5 there is only one whole frame, 11, and the replacement fails without a
    // message. From 10 to 13 there are four, enough for the four control points of a cubic span.
    // The last case starts inside the samples but ends beyond them.
    const std::vector<Case> cases = {
        {T(10.2), T(11.5), XXPathExtractorStatus::eCurveFailed, ""},
        {T(10), T(11), XXPathExtractorStatus::eCurveFailed, "Failed to compute curve\n"},
        {T(10), T(13), XXPathExtractorStatus::eSuccess, ""},
        // A labelled frame beyond the samples (0 to 40) is refused.
        {T(38), T(45), XXPathExtractorStatus::eCurveFailed,
         "Replace path curve segment: frames 38 to 45 lie outside the samples 0 to 40\n"},
    };
    for (const Case& c : cases) {
        OpenPathExtractor<T> e;
        fitWithLabels<T>(e, {{c.f0, labelFlags(true, false, 0)}, {c.f1, labelFlags(false, true, 2)}});
        CapturedStdout out;
        CapturedStderr err;
        e.replacePathCurveSegments();
        EXPECT_EQ(e.getStatus(), c.status) << c.f0;
        EXPECT_EQ(err.text(), c.error) << c.f0;
        // The message about the single span appears in the failing cases as well, so it announces
        // an attempt and not a success.
        EXPECT_EQ(countOf(out.text(), "with single span path segment fit to the data\n"), 1u);
    }
}

TYPED_TEST(PathExtractorTest, SegmentToTheLastFrame)
{
    using T = TypeParam;
    OpenPathExtractor<T> e;
    // Frame 40 is the last of the 41 samples, so the segment ends at u = 1, where the knots are
    // already repeated for the end of the curve.
    fitWithLabels<T>(e, {{T(30), labelFlags(true, false, 0)}, {T(40), labelFlags(false, true, 1)}});
    const auto before = sampleCurve<T>(e);
    const T u0 = e.curveFrameToParam(T(30));
    CapturedStdout out;
    e.replacePathCurveSegments();
    ASSERT_FALSE(e.fail());
    expectReplacedBetween<T>(e, before, u0, T(1), T(1));
    KQP::Vector<T> last(3);
    e.getCurve().getControlPoint(e.getCurve().numControlPoints() - 1, last);
    // The curve still ends at the last sample, x = 0.25 * 40 = 10.
    EXPECT_NEAR(last[0], T(10), T(1e-5));
    // Replacing a segment changes knots and control points together. If their counts drifted apart
    // from the difference of 4, the curve would no longer be a valid cubic.
    EXPECT_EQ(e.getCurve().getKnots().size(), e.getCurve().numControlPoints() + 4);
}

} // namespace KQXMotionFilter::PathExtractorTest
