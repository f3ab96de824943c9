// Resampling a curve into evenly spaced linear keys and fitting a sampled
// curve back to spline keys.

#include "core/tests/AnimationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

#include <functional>
#include <memory>

namespace KQX::test {
namespace animation_fitting_test {
class AnimationFittingTest : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        block = std::make_unique<XChangeBlock>(scene(), L"fit");
    }
    void TearDown() override
    {
        block.reset();
        AnimationFixture::TearDown();
    }
    std::unique_ptr<XChangeBlock> block;
    static constexpr const wchar_t* NotSampled =
        L"Fitting impossible as the curve is not sampled and it is specified not to be re-sampled.";
};

TEST_F(AnimationFittingTest, UniformSamplingGivesLinearKeysOfTheCurvesValues)
{
    XAnimation curve = makeCurve({0, 2}, {1, 5});
    curve.KeyframeByAttributeIndex(0).SetInterpolation(XAnimation::SplineInterpolation).SetOutTangentX(0.5f);
    std::vector<float> expected;
    for (const float x : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f})
        expected.push_back(curve.Interpolate(x));

    ASSERT_TRUE(curve.UniformSampling(4));
    EXPECT_TRUE(curve.IsCurveSampled().Boolean());
    EXPECT_EQ(inputs(curve), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys(curve)[i], (KeyRow{inputs(curve)[i], expected[i], 1, 1, 0, 0, 0, 0}));
    }

    const std::vector<KeyRow> before = keys(curve);
    EXPECT_FALSE(curve.UniformSampling(1));
    EXPECT_EQ(keys(curve), before);
    EXPECT_FALSE(makeRotationCurve().UniformSampling(4));
}

// UniformSampling writes each key array once; setting the samples one key
// at a time must give the same curve, also where samples share an input.
TEST_F(AnimationFittingTest, UniformSamplingAgreesWithSettingEachSample)
{
    for (const std::vector<float>& in : {std::vector<float>{3, -1, 0.5f}, std::vector<float>{2, 2}}) {
        XAnimation fast = makeCurve(in, {4, -2, 7});
        XAnimation slow = makeCurve(in, {4, -2, 7});
        const float low = slow.KeyframeMinX().Float();
        const float high = slow.KeyframeMaxX().Float();
        std::vector<std::pair<float, float>> samples;
        for (int i = 0; i <= 6; ++i) {
            const float x = static_cast<float>((double(high) - low) * i / 6 + low);
            samples.emplace_back(x, slow.Interpolate(x));
        }
        slow.ClearAnimation();
        for (const auto& [x, y] : samples)
            slow.SetKeyframe(x, y);
        ASSERT_TRUE(fast.UniformSampling(6));
        EXPECT_EQ(keys(fast), keys(slow));
    }
}

TEST_F(AnimationFittingTest, FittingAStraightSampledLineGivesTwoSplineKeys)
{
    XAnimation curve = makeCurve({0, 1, 2}, {0, 1, 2});
    curve.IsCurveSampled().SetBoolean(true);
    ASSERT_TRUE(curve.FitSampledCurve(0, 0.01f, 10, 10, 2));
    const float third = 2.0f / 3.0f;
    ASSERT_EQ(keys(curve), (std::vector<KeyRow>{{0, 0, 2, 2, 0, 0, third, third}, {2, 2, 2, 2, -third, -third, 0, 0}}));
    EXPECT_FALSE(curve.IsCurveSampled().Boolean());

    logger.lines.clear();
    EXPECT_FALSE(curve.FitSampledCurve(0, 0.01f, 10, 10, 2)) << "a fitted curve is no longer sampled";
    EXPECT_EQ(logger.count(NotSampled), 1);
    EXPECT_EQ(curve.KeyframeCount(), 2);
}

TEST_F(AnimationFittingTest, FittingWithResamplingMakesSplineKeysAtBreakPoints)
{
    XAnimation curve = makeCurve({0, 1, 3}, {0, 2, -1});
    ASSERT_TRUE(curve.FitSampledCurve(10, 0.001f, 10, 12, 2));
    const std::vector<KeyRow> fitted = keys(curve);
    ASSERT_GE(fitted.size(), 2u);
    EXPECT_EQ(fitted.front().input, 0.0f);
    EXPECT_EQ(fitted.back().input, 3.0f);
    for (const KeyRow& key : fitted) {
        EXPECT_EQ(key.interpolation, XAnimation::SplineInterpolation);
        EXPECT_EQ(key.continuity, XAnimation::LinearCoupledContinuity);
    }
    EXPECT_EQ(fitted.front().inX, 0.0f);
    EXPECT_EQ(fitted.back().outX, 0.0f);
}

// Regression: thinning compared each key with its neighbour, so a slow
// ramp whose steps all lay within the threshold vanished, and it dropped a
// final flat run, so the fitted curve ended early.
TEST_F(AnimationFittingTest, ThinningKeepsTheLastKeyAndComparesWithTheLastKept)
{
    struct Case {
        const char* label;
        std::vector<float> outputs;
        std::vector<float> breakInputs;
    };
    const Case cases[] = {
        {"small steps and a repeat", {0, 0.005f, 0.02f, 0.02f, 0.5f}, {0, 2, 4}},
        {"slow ramp", {0, 0.006f, 0.012f, 0.018f, 0.024f}, {0, 2, 4}},
        {"final flat run", {0, 1, 2, 2, 2}, {0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XAnimation curve = makeCurve({0, 1, 2, 3, 4}, c.outputs);
        curve.IsCurveSampled().SetBoolean(true);
        // Two samples per segment: every kept key becomes a break point.
        ASSERT_TRUE(curve.FitSampledCurve(0, 0.0f, 4, 2, 0, 0.01f));
        EXPECT_EQ(inputs(curve), c.breakInputs);
    }
}

TEST_F(AnimationFittingTest, FittingRefusesWhatItCannotFit)
{
    XAnimation unsampled = makeCurve({0, 1}, {0, 1});
    EXPECT_FALSE(unsampled.FitSampledCurve(0, 0.01f, 10, 10, 2));
    EXPECT_EQ(logger.count(NotSampled), 1);

    // A curve without keys has nothing to sample or fit: it stays empty
    // (resampling it made one key, fitting it after resampling two at one
    // input).
    XAnimation empty = makeCurve({});
    empty.IsCurveSampled().SetBoolean(true);
    EXPECT_FALSE(empty.FitSampledCurve(0, 0.01f, 10, 10, 2));
    EXPECT_FALSE(empty.FitSampledCurve(5, 0.01f, 10, 10, 2));
    EXPECT_FALSE(empty.UniformSampling(5));
    EXPECT_EQ(empty.KeyframeCount(), 0);

    XAnimation sampled = makeCurve({0, 1, 2}, {0, 3, 1});
    sampled.IsCurveSampled().SetBoolean(true);
    const std::vector<KeyRow> before = keys(sampled);
    EXPECT_FALSE(sampled.FitSampledCurve(0, 0.01f, 10, 1, 2)) << "one sample per segment";
    EXPECT_FALSE(sampled.FitSampledCurve(0, 0.01f, 0, 10, 2)) << "no refinement";
    EXPECT_FALSE(sampled.FitSampledCurve(0, -1.0f, 10, 10, 2)) << "negative tolerance";
    EXPECT_EQ(keys(sampled), before);
    EXPECT_TRUE(sampled.IsCurveSampled().Boolean());
}

using CurveOutsideSceneTest = ProbeFixture;

// Keys are only made inside a scene, so resampling a curve elsewhere would
// empty it and make nothing: it is refused and the keys stay.
TEST_F(CurveOutsideSceneTest, ResamplingOutsideASceneKeepsTheKeys)
{
    XChangeBlock block(probe, L"curve");
    XAnimation curve(probe.CreateNode(L"Animation"));
    ASSERT_TRUE(curve.IsValid());
    curve.InitializeKeyframes(3, 0.0f, 1.0f, 2.0f, XAnimation::LinearInterpolation, XAnimation::LinearContinuity);
    EXPECT_FALSE(curve.UniformSampling(4));
    EXPECT_FALSE(curve.FitSampledCurve(4, 0.01f, 10, 10, 2));
    EXPECT_EQ(curve.KeyframeCount(), 3);
    EXPECT_FALSE(curve.IsCurveSampled().Boolean());
}

} // namespace animation_fitting_test
} // namespace KQX::test
