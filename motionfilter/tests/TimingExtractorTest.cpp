// The timing extractor's set-up: timing constraints from the spatial ones,
// the timing data along the path, the read-out and its text.
#include "motionfilter/XTimingExtractor.h"
#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace KQXMotionFilter::TimingExtractorTest {

using testutil::CapturedStderr;
using testutil::CapturedStdout;
using testutil::vectorOf;

/// A straight cubic path from (0, 0, 0) to (10, 0, 0): parameter u is at x = 10 u.
template <class T>
KQP::BSplineCurve<T> straightPath(T length = T(10))
{
    KQP::BSplineCurve<T> path(4, 3, 4);
    path.setUniformKnots(T(0), T(1));
    path.setLinearControlPoints(vectorOf<T>({T(0), T(0), T(0)}), vectorOf<T>({length, T(0), T(0)}));
    return path;
}

/// n frames of a root that speeds up: x = 10 (i / (n - 1))^2, and the
/// path's map the frames' own arc-length share.
template <class T>
struct Walk {
    explicit Walk(uint32_t n) : samples(n, 3, T(0)), map(n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            const T s = T(i) / T(n - 1);
            samples.element(i, 0) = T(10) * s * s;
            map[i] = s * s;
        }
    }
    KQP::Matrix<T> samples;
    KQP::Vector<T> map;
};

template <class T>
void setSpatial(XTimingExtractor<T>& e, uint32_t i, int flag, T arg, int der, T weight, T frame, T x)
{
    e.getConstraints().setConstraint(i, flag, arg, der, weight, frame, vectorOf<T>({x, T(0), T(0)}));
}

template <class T>
class TimingExtractorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TimingExtractorTest, testutil::RealTypes);

TYPED_TEST(TimingExtractorTest, TimingConstraintsFromTheSpatialOnes)
{
    using T = TypeParam;
    struct Spatial {
        int flag;
        T arg;
        int der;
        T weight, frame, x;
    };
    struct Timing {
        int flag;
        T arg, weight, frame, u;
    };
    struct Case {
        const char* name;
        std::vector<Spatial> spatial;
        std::vector<Timing> timing;
    };
    const std::vector<Case> cases = {
        {"none", {}, {{0, T(0), T(-1), T(0), T(0)}, {0, T(0), T(-1), T(10), T(1)}}},
        {"at the ends",
         {{6, T(0.5), 0, T(-1), T(0), T(0)}, {12, T(2), 0, T(2), T(10), T(9)}},
         {{6, T(0.5), T(-1), T(0), T(0)}, {12, T(2), T(-1), T(10), T(1)}}},
        {"direction at the start",
         {{6, T(0.5), 1, T(-1), T(0), T(0)}},
         {{0, T(0), T(-1), T(0), T(0)}, {0, T(0), T(-1), T(10), T(1)}}},
        {"inside",
         {{3, T(1), 0, T(-1), T(7), T(6)}, {0, T(0), 1, T(-1), T(4), T(2)}, {5, T(0), 0, T(4), T(2), T(3)}},
         {{0, T(0), T(-1), T(0), T(0)},
          {5, T(0), T(4), T(2), T(0.3)},
          {3, T(1), T(-1), T(7), T(0.6)},
          {0, T(0), T(-1), T(10), T(1)}}},
    };
    const Walk<T> walk(11);
    for (const Case& c : cases) {
        XTimingExtractor<T> e;
        e.setSize(11, uint32_t(c.spatial.size()), 0);
        for (uint32_t i = 0; i < c.spatial.size(); ++i) {
            const Spatial& s = c.spatial[i];
            setSpatial(e, i, s.flag, s.arg, s.der, s.weight, s.frame, s.x);
        }
        e.initSpatioTemporalConstraints(straightPath<T>(), walk.map, walk.samples);
        const XFilterConstraints<T>& t = e.getTimingConstraints();
        ASSERT_EQ(t.getNumConstraints(), c.timing.size()) << c.name;
        EXPECT_EQ(t.getDims(), 1u);
        for (uint32_t i = 0; i < c.timing.size(); ++i) {
            EXPECT_EQ(t.getFlags()[i], c.timing[i].flag) << c.name << " " << i;
            EXPECT_EQ(t.getArgs()[i], c.timing[i].arg) << c.name << " " << i;
            EXPECT_EQ(t.getDers()[i], 0);
            EXPECT_EQ(t.getWts()[i], c.timing[i].weight) << c.name << " " << i;
            EXPECT_EQ(t.getFrms()[i], c.timing[i].frame) << c.name << " " << i;
            EXPECT_NEAR(t.getConstraints().element(i, 0), c.timing[i].u, T(1e-4)) << c.name << " " << i;
        }
    }
}

TYPED_TEST(TimingExtractorTest, TimingDataAlongThePath)
{
    using T = TypeParam;
    const Walk<T> walk(11);
    // Without constraints one interval covers every frame, each value
    // between the path's own parameter and the sample's nearest point.
    XTimingExtractor<T> plain;
    plain.setSize(11, 0, 0);
    plain.initSpatioTemporalConstraints(straightPath<T>(), walk.map, walk.samples);
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_NEAR(plain.getTimingData().element(i, 0), walk.map[i], T(1e-4)) << i;

    // On a path twice as long the samples' nearest points lie at half the
    // map's parameters: the distance term pulls each value below the map,
    // and the values keep their order.
    XTimingExtractor<T> longer;
    longer.setSize(11, 0, 0);
    longer.initSpatioTemporalConstraints(straightPath<T>(T(20)), walk.map, walk.samples);
    for (uint32_t i = 1; i < 11; ++i) {
        const T v = longer.getTimingData().element(i, 0);
        EXPECT_LT(v, walk.map[i]) << i;
        EXPECT_GT(v, longer.getTimingData().element(i - 1, 0)) << i;
        EXPECT_NEAR(v, walk.map[i] / T(2), T(0.01)) << i;
    }

    // A soft constraint splits no interval; a hard one at frame 5 pinned to
    // u = 0.1 bounds both sides: every value stays inside its interval (frame
    // 5 belongs to both; the later one's value stands), also frame 4, whose
    // sample is nearest to u = 0.16.
    XTimingExtractor<T> e;
    e.setSize(11, 2, 0);
    setSpatial(e, 0, 0, T(0), 0, T(-1), T(5), T(1));
    setSpatial(e, 1, 0, T(0), 0, T(3), T(8), T(9));
    e.initSpatioTemporalConstraints(straightPath<T>(), walk.map, walk.samples);
    const KQP::Matrix<T>& data = e.getTimingData();
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_GE(data.element(i, 0), T(0)) << i;
        EXPECT_LE(data.element(i, 0), T(0.1) + T(1e-6)) << i;
    }
    for (uint32_t i = 5; i < 11; ++i) {
        EXPECT_GE(data.element(i, 0), T(0.1) - T(1e-6)) << i;
        EXPECT_LE(data.element(i, 0), T(1)) << i;
    }
    EXPECT_EQ(data.element(4, 0), e.getTimingConstraints().getConstraints().element(1, 0));
    EXPECT_NEAR(data.element(5, 0), T(0.25), T(1e-4));
    EXPECT_NEAR(data.element(8, 0), plain.getTimingData().element(8, 0), T(1e-4));
}

TYPED_TEST(TimingExtractorTest, FramesOutsideEveryInterval)
{
    using T = TypeParam;
    const Walk<T> walk(11);
    // Hard constraints at 4.5 and 5.5: that interval holds no whole frame
    // of its own, so frame 5 keeps the map's value.
    XTimingExtractor<T> e;
    e.setSize(11, 2, 0);
    setSpatial(e, 0, 0, T(0), 0, T(-1), T(4.5), T(3));
    setSpatial(e, 1, 0, T(0), 0, T(-1), T(5.5), T(3.5));
    KQP::Matrix<T> samples(walk.samples);
    samples.element(5, 0) = T(3.2);
    e.initSpatioTemporalConstraints(straightPath<T>(), walk.map, samples);
    EXPECT_EQ(e.getTimingData().element(5, 0), walk.map[5]);

    // A path that is a single point: the timing data is the curve map.
    XTimingExtractor<T> still;
    still.setSize(11, 1, 0);
    setSpatial(still, 0, 0, T(0), 0, T(-1), T(5), T(0));
    still.initSpatioTemporalConstraints(straightPath<T>(T(0)), walk.map, walk.samples);
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(still.getTimingData().element(i, 0), walk.map[i]);
}

TYPED_TEST(TimingExtractorTest, ReadOutClampsToTheUnitInterval)
{
    using T = TypeParam;
    struct Case {
        T start, end;
        const char* error;
        uint32_t frame;
        T value;
    };
    const std::vector<Case> cases = {
        {T(0), T(1.02), "Timing curve is greater than one at frame 7\n", 7, T(1)},
        {T(-0.05), T(1), "Timing curve is negative at frame 0\n", 0, T(0)},
        {T(0), T(1), "", 7, T(1)},
    };
    for (const Case& c : cases) {
        XTimingExtractor<T> e;
        e.setSize(8, 0, 0);
        KQP::BSplineCurve<T> line(4, 1, 4);
        line.setUniformKnots(T(0), T(1));
        line.setLinearControlPoints(vectorOf<T>({c.start}), vectorOf<T>({c.end}));
        e.getCurve().swap(line);
        e.getCurveMap().setLinearRange(T(0), T(1));
        KQP::Vector<T> u(8, T(-7));
        CapturedStderr err;
        e.computePathCurveU(u);
        EXPECT_EQ(err.text(), c.error);
        EXPECT_EQ(u[c.frame], c.value);
        EXPECT_NEAR(u[3], c.start + (c.end - c.start) * T(3) / T(7), T(1e-6));
    }
}

TYPED_TEST(TimingExtractorTest, SizeStatusAndText)
{
    using T = TypeParam;
    XTimingExtractor<T> e;
    EXPECT_EQ(e.getStatus(), XXTimingExtractorStatus::eSuccess);
    EXPECT_FALSE(e.fail());
    const Walk<T> walk(11);
    e.setSize(11, 1, 0);
    setSpatial(e, 0, 0, T(0), 0, T(-1), T(5), T(2.5));
    e.initSpatioTemporalConstraints(straightPath<T>(), walk.map, walk.samples);
    e.setSize(20, 0, 2);
    EXPECT_EQ(e.getTimingConstraints().getNumConstraints(), 3u);
    EXPECT_EQ(e.getTimingData().numRows(), 20u);
    EXPECT_EQ(e.getConstraints().getDims(), 3u);
    EXPECT_EQ(e.getBlendConstraints().getDims(), 1u);
    EXPECT_EQ(e.getEndFrame(), T(19));

    e.setSize(6, 1, 1);
    e.setWndSpan(T(12.5));
    e.setWnd(4);
    setSpatial(e, 0, 2, T(0.25), 0, T(-1), T(3), T(1.5));
    std::ostringstream text;
    ASSERT_TRUE(e.write(text, ""));
    XTimingExtractor<T> back;
    back.setSize(6, 1, 1);
    std::istringstream in(text.str());
    CapturedStdout out;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(out.text(), "Reading XTimingExtractor options data\n");
    EXPECT_EQ(back.getWndSpan(), T(12.5));
    EXPECT_EQ(back.getWnd(), 4u);
    EXPECT_EQ(back.getConstraints().getConstraints().element(0, 0), T(1.5));

    XTimingExtractor<T> fromDefaults;
    fromDefaults.setSize(6, 1, 1);
    testutil::expectDefaultsRejected(e, fromDefaults, "TIMING_SMOOTHER");
}

} // namespace KQXMotionFilter::TimingExtractorTest
