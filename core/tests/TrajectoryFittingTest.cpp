// Resampling a trajectory uniformly and adaptively in arc length, turning a
// sampled path into an editable spline, fitting sampled paths with both
// fitters, and the rotation keys carried along by arc length.

#include "core/tests/TrajectoryFixture.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"

#include <climits>
#include <cmath>

namespace KQX::test {
namespace trajectory_fitting_test {

constexpr const wchar_t* NotSampled =
    L"Fitting impossible as the trajectory is not sampled and it is specified not to be re-sampled.";

class TrajectoryFittingTest : public TrajectoryFixture {
protected:
    /// Points on a quarter circle of radius 4 in the xy plane.
    static std::vector<XVector3> arc(int count)
    {
        std::vector<XVector3> out;
        for (int i = 0; i < count; ++i) {
            const float a = 1.5707964f * static_cast<float>(i) / static_cast<float>(count - 1);
            out.emplace_back(4.0f * std::cos(a), 4.0f * std::sin(a), 0.0f);
        }
        return out;
    }
    XTrajectory makeSampled(const std::vector<XVector3>& positions)
    {
        XTrajectory t = makeLinear(positions);
        edit([&] { t.IsTranslationCurveSampled().SetBoolean(true); });
        return t;
    }
    static std::vector<XVector3> along(const XTrajectory& t, int count)
    {
        std::vector<XVector3> out;
        for (int i = 0; i <= count; ++i) {
            XVector3 p;
            t.ComputePosition(static_cast<float>(i) / static_cast<float>(count), p);
            out.push_back(p);
        }
        return out;
    }
    static int count(const XTrajectory& t) { return node(t).getTranslationKeyframeNum(); }
    static int interpolation(const XTrajectory& t, int order) { return (*key(t, order).m_interpolationType)(); }
    static int continuity(const XTrajectory& t, int order) { return (*key(t, order).m_continuityType)(); }
    static float attachPoint(const XTrajectory& t, unsigned element)
    {
        return (*node(t).getRotationKeyframes()[element]->m_attachPoint)();
    }
};

TEST_F(TrajectoryFittingTest, UniformSamplingPlacesKeysEvenlyInArcLength)
{
    // An L of length 4: three along x, one up.
    // The keys sit at arc lengths 0, 0.5 and 1 of the path as it was.
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(3, 0, 0), XVector3(3, 1, 0)});
    ASSERT_TRUE(t.UniformSampling(2));
    EXPECT_TRUE(t.IsTranslationCurveSampled().Boolean());
    ASSERT_EQ(count(t), 3);
    const XVector3 expected[] = {XVector3(0, 0, 0), XVector3(2, 0, 0), XVector3(3, 1, 0)};
    for (int k = 0; k < 3; ++k) {
        expectNear(position(t, k), expected[k], 1e-4f);
        EXPECT_EQ(interpolation(t, k), int(sg::KeyInterpolation::Linear)) << k;
    }
}

TEST_F(TrajectoryFittingTest, RefusedSamplingChangesNothing)
{
    const std::vector<XVector3> keys = {XVector3(0, 0, 0), XVector3(1, 2, 0), XVector3(3, 2, 1)};
    const struct {
        const char* name;
        bool (*run)(XTrajectory&);
    } cases[] = {
        {"one segment", [](XTrajectory& t) { return t.UniformSampling(1); }},
        {"negative segments", [](XTrajectory& t) { return t.UniformSampling(-3); }},
        {"tolerance 0", [](XTrajectory& t) { return t.AdaptiveSampling(0.0f, 4, 3, 3); }},
        {"tolerance not a number", [](XTrajectory& t) { return t.AdaptiveSampling(std::nanf(""), 4, 3, 3); }},
        // Regression: a minimum segment count below 1 never reached the end.
        {"no minimum segments", [](XTrajectory& t) { return t.AdaptiveSampling(0.1f, 0, 3, 3); }},
        {"no test samples", [](XTrajectory& t) { return t.AdaptiveSampling(0.1f, 4, 0, 3); }},
        {"no refinements", [](XTrajectory& t) { return t.AdaptiveSampling(0.1f, 4, 3, 0); }},
        {"spline to spline", [](XTrajectory& t) { return t.ToSpline(); }},
        {"multi-fit of a spline", [](XTrajectory& t) { return t.FitSampledCurveTranslation(1, 1); }},
        // The fitter's settings are refused before the path is resampled.
        {"fit, negative tolerance", [](XTrajectory& t) { return t.FitSampledCurveTranslation(20, -1.0f, 10, 50, 2); }},
        {"fit, no refinement", [](XTrajectory& t) { return t.FitSampledCurveTranslation(20, 0.01f, 0, 50, 2); }},
        {"fit, one sample a segment", [](XTrajectory& t) { return t.FitSampledCurveTranslation(20, 0.01f, 10, 1, 2); }},
    };
    for (const auto& c : cases) {
        XTrajectory t = makeLinear(keys);
        EXPECT_FALSE(c.run(t)) << c.name;
        EXPECT_FALSE(t.IsTranslationCurveSampled().Boolean()) << c.name;
        ASSERT_EQ(count(t), 3) << c.name;
        for (int k = 0; k < 3; ++k)
            expectNear(position(t, k), keys[size_t(k)]);
    }
    EXPECT_EQ(logger.count(NotSampled), 0);
}

TEST_F(TrajectoryFittingTest, AdaptiveSamplingOfAStraightPathTakesFullSteps)
{
    // Segment counts whose step sums stay below 1 in floating point (ten
    // steps of 0.1 end at 0.9999999999999999) once added a step of no
    // length: the path ended with its last key twice.
    for (int segments : {4, 3, 10, 49, 100}) {
        SCOPED_TRACE(testing::Message() << segments << " segments");
        XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0), XVector3(3, 0, 0)});
        ASSERT_TRUE(t.AdaptiveSampling(0.01f, segments, 3, 2));
        EXPECT_TRUE(t.IsTranslationCurveSampled().Boolean());
        ASSERT_EQ(count(t), segments + 1);
        for (int k = 0; k <= segments; ++k)
            expectNear(position(t, k), XVector3(3.0f * float(k) / float(segments), 0, 0), 1e-4f);
        ASSERT_TRUE(t.ToSpline());
        EXPECT_EQ(count(t), segments + 1) << "the spline keeps one key per sample";
    }
}

TEST_F(TrajectoryFittingTest, AdaptiveSamplingKeepsChordsWithinTheTolerance)
{
    XTrajectory t = makeLinear(arc(30));
    ASSERT_TRUE(t.AdaptiveSampling(0.01f, 2, 4, 6));
    const int n = count(t);
    ASSERT_GT(n, 3);
    expectNear(position(t, 0), XVector3(4, 0, 0), 1e-4f);
    expectNear(position(t, n - 1), XVector3(0, 4, 0), 1e-3f);
    // Every sample lies on the circle; chords between them bow in by at most
    // about the tolerance (plus the polyline's own deviation).
    for (int k = 0; k + 1 < n; ++k) {
        const XVector3 a = position(t, k);
        const XVector3 b = position(t, k + 1);
        const float mx = (a.X() + b.X()) / 2, my = (a.Y() + b.Y()) / 2;
        EXPECT_LT(4.0f - std::sqrt(mx * mx + my * my), 0.03f) << k;
    }
}

// Regression: with a tolerance below the positions' rounding no chord ever
// passed and the halving went on for ever.
TEST_F(TrajectoryFittingTest, AdaptiveSamplingBelowRoundingStillEnds)
{
    XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 1, 0), XVector3(2, 0, 0)});
    ASSERT_TRUE(t.AdaptiveSampling(1e-30f, 4096, 1, 1));
    const int n = count(t);
    EXPECT_GT(n, 4096);
    EXPECT_LE(n, 65537);
    expectNear(position(t, n - 1), XVector3(2, 0, 0), 1e-4f);
}

TEST_F(TrajectoryFittingTest, ToSplineKeepsTheKeysAndTheShape)
{
    XTrajectory t = makeSampled(arc(9));
    const std::vector<XVector3> before = along(t, 40);
    const XVector3 firstInput = inputPoint(t, 0);
    const XVector3 lastOutput = outputPoint(t, 8);
    ASSERT_TRUE(t.ToSpline());
    EXPECT_FALSE(t.IsTranslationCurveSampled().Boolean());
    ASSERT_EQ(count(t), 9);
    const std::vector<XVector3> after = along(t, 40);
    for (size_t i = 0; i < before.size(); ++i)
        expectNear(after[i], before[i], 1e-4f);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(interpolation(t, k), int(sg::KeyInterpolation::Spline)) << k;
        EXPECT_EQ(continuity(t, k), int(sg::KeyContinuity::LinearCoupled)) << k;
    }
    expectNear(inputPoint(t, 0), firstInput);
    expectNear(outputPoint(t, 8), lastOutput);
}

TEST_F(TrajectoryFittingTest, SinglePassFitResamplesOrRefuses)
{
    XTrajectory t = makeLinear(arc(5));
    EXPECT_FALSE(t.FitSampledCurveTranslation(0, 0.01f, 10, 50, 2));
    EXPECT_EQ(logger.count(NotSampled), 1);
    EXPECT_EQ(count(t), 5);

    ASSERT_TRUE(t.FitSampledCurveTranslation(100, 0.01f, 10, 50, 2));
    EXPECT_FALSE(t.IsTranslationCurveSampled().Boolean());
    const int n = count(t);
    ASSERT_GE(n, 2);
    EXPECT_LT(n, 20);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(interpolation(t, k), int(sg::KeyInterpolation::Spline)) << k;
        EXPECT_EQ(continuity(t, k), int(sg::KeyContinuity::Linear)) << k;
    }
    expectNear(position(t, 0), XVector3(4, 0, 0), 1e-3f);
    expectNear(position(t, n - 1), XVector3(0, 4, 0), 1e-3f);
}

TEST_F(TrajectoryFittingTest, MultiFitMakesMirroredSplineKeys)
{
    XTrajectory t = makeSampled(arc(40));
    ASSERT_TRUE(t.FitSampledCurveTranslation(3, 3));
    EXPECT_FALSE(t.IsTranslationCurveSampled().Boolean());
    ASSERT_EQ(count(t), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(continuity(t, k), int(sg::KeyContinuity::LinearCoupled)) << k;
    for (int k = 1; k < 3; ++k) {
        const XVector3 p = position(t, k);
        expectNear(outputPoint(t, k), XVector3(2 * p.X() - inputPoint(t, k).X(), 2 * p.Y() - inputPoint(t, k).Y(),
                                               2 * p.Z() - inputPoint(t, k).Z()),
                   1e-4f);
        EXPECT_NEAR(std::hypot(p.X(), p.Y()), 4.0f, 0.01f) << k;
    }

    // The fitter refuses more segments than the samples determine (clamped
    // counts included): the keys stay as they were.
    XTrajectory few = makeSampled(arc(6));
    EXPECT_FALSE(few.FitSampledCurveTranslation(INT_MAX, INT_MAX));
    EXPECT_TRUE(few.IsTranslationCurveSampled().Boolean());
    EXPECT_EQ(count(few), 6);
}

// Regression: samples were read in array order, which after an insertion
// is not the order along the curve.
TEST_F(TrajectoryFittingTest, FitsReadSamplesInCurveOrder)
{
    const std::vector<XVector3> points = arc(24);
    const struct {
        const char* name;
        bool (*fit)(XTrajectory&);
    } fits[] = {
        {"single pass", [](XTrajectory& t) { return t.FitSampledCurveTranslation(0, 0.001f, 10, 30, 2); }},
        {"multi-segment", [](XTrajectory& t) { return t.FitSampledCurveTranslation(3, 1); }},
    };
    for (const auto& f : fits) {
        XTrajectory appended = makeSampled(points);
        std::vector<XVector3> withoutFifth = points;
        withoutFifth.erase(withoutFifth.begin() + 5);
        XTrajectory inserted = makeSampled(withoutFifth);
        edit([&] { inserted.InsertTranslationKeyframe(5, points[5]); });
        ASSERT_TRUE(f.fit(appended)) << f.name;
        ASSERT_TRUE(f.fit(inserted)) << f.name;
        ASSERT_EQ(count(inserted), count(appended)) << f.name;
        for (int k = 0; k < count(appended); ++k) {
            expectNear(position(inserted, k), position(appended, k), 1e-5f);
            expectNear(outputPoint(inserted, k), outputPoint(appended, k), 1e-5f);
        }
    }
}

// Samples within the minimum distance of their predecessor along the curve
// are dropped, the predecessor counting even when it was dropped itself.
TEST_F(TrajectoryFittingTest, NearDuplicateSamplesAreDroppedBeforeFitting)
{
    const std::vector<XVector3> points = arc(24);
    std::vector<XVector3> crowded = points;
    const XVector3 p = points[5];
    // 0.06 apart each: both within 0.1 of their predecessor, the second 0.12
    // from the kept sample.
    crowded.insert(crowded.begin() + 6, {XVector3(p.X() + 0.06f, p.Y(), 0), XVector3(p.X() + 0.12f, p.Y(), 0)});
    XTrajectory plain = makeSampled(points);
    XTrajectory withExtras = makeSampled(crowded);
    ASSERT_TRUE(plain.FitSampledCurveTranslation(3, 1, 0.1f));
    ASSERT_TRUE(withExtras.FitSampledCurveTranslation(3, 1, 0.1f));
    ASSERT_EQ(count(withExtras), count(plain));
    for (int k = 0; k < count(plain); ++k)
        expectNear(position(withExtras, k), position(plain, k), 1e-6f);
}

// Regression: attach points are counted in keys; a rebuild that changes the
// number of keys moved the rotation keys along the path.
TEST_F(TrajectoryFittingTest, RotationKeysKeepTheirArcLength)
{
    const struct {
        const char* name;
        bool (*run)(XTrajectory&);
    } operations[] = {
        {"uniform", [](XTrajectory& t) { return t.UniformSampling(6); }},
        {"adaptive", [](XTrajectory& t) { return t.AdaptiveSampling(0.01f, 12, 2, 2); }},
        {"single pass", [](XTrajectory& t) { return t.FitSampledCurveTranslation(30, 0.001f, 10, 30, 2); }},
        {"multi-segment", [](XTrajectory& t) {
             return t.UniformSampling(30) && t.FitSampledCurveTranslation(2, 1);
         }},
    };
    for (const auto& op : operations) {
        // A straight path of length 3 with uneven keys: parameter 1 lies at a
        // third of its length.
        XTrajectory t = makeLinear({XVector3(0, 0, 0), XVector3(1, 0, 0), XVector3(3, 0, 0)});
        edit([&] { t.AttachRotationKeyframe(1.0f, XQuaternion()); });
        const float arcLength = t.ArcLengthMap(1.0f);
        ASSERT_NEAR(arcLength, 1.0f / 3.0f, 1e-3f);
        ASSERT_TRUE(op.run(t)) << op.name;
        EXPECT_NEAR(t.ArcLengthMap(attachPoint(t, 0)), arcLength, 2e-3f) << op.name;
        XVector3 p;
        t.ComputePosition(t.ArcLengthMap(attachPoint(t, 0)), p);
        EXPECT_NEAR(p.X(), 1.0f, 0.01f) << op.name;
    }
}

} // namespace trajectory_fitting_test
} // namespace KQX::test
