// "BakeAnimation": the samples over the playback range, which attributes
// get curves and how they are named and wired, the time put back, one undo
// step, and the ranges and factors that cannot be sampled.

#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/commands/XBakeAnimation.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"

#include <algorithm>

namespace KQX::test {
namespace bake_animation_command_test {

class BakeAnimationCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        setRange(0.0f, 1.0f, 24.0f);
        setTime(0.5f);
        a = XTransform(run(L"CreateTransform"));
        // With the selection cleared, b is created under the origin and not in relation to a; the
        // parent check below holds this.
        run(L"ClearSelection");
        b = XTransform(run(L"CreateTransform"));
        ASSERT_TRUE(a.IsValid() && b.IsValid());
        ASSERT_EQ(b.Parent(), scene().Origin());
    }
    // Sets all three values in one change block, so the helper adds a single change to the undo
    // history however many settings it touches.
    void setRange(float start, float end, float frameRate)
    {
        XChangeBlock block(scene(), L"range");
        XSceneSettings settings = scene().SceneSettings();
        settings.FrameRate().SetFloat(frameRate);
        settings.PlaybackStartTime().SetFloat(start);
        settings.PlaybackEndTime().SetFloat(end);
    }
    void setTime(float t)
    {
        XChangeBlock block(scene(), L"time");
        scene().SceneSettings().Time().SetFloat(t);
    }
    float time() { return scene().SceneSettings().Time().Float(); }
    void select(std::initializer_list<XObject> objects)
    {
        XChangeBlock block(scene(), L"select");
        scene().Selection().Clear();
        for (const XObject& object : objects)
            scene().Selection().Append(object);
    }
    /// Keys 0 at time 0 and `endValue` at time 1 (linear).
    static void animate(const XAttribute& attribute, float endValue)
    {
        XAttribute(attribute).SetKeyframe(0.0f, 0.0f);
        XAttribute(attribute).SetKeyframe(1.0f, endValue);
    }
    XObject bake(float factor = 1.0f)
    {
        // The factor is written on every call, so a value such as 1e30 from an earlier bake does
        // not carry over into the next one.
        XBakeAnimation(options(L"BakeAnimation")).SamplingFactor().SetFloat(factor);
        return run(L"BakeAnimation");
    }
    /// The objects whose names start with the default curve name.
    std::vector<XAnimation> bakedCurves()
    {
        std::vector<XAnimation> curves;
        // Searches the whole path, since a curve lives under its baked object and its name is
        // therefore not at the start of the path.
        for (const std::wstring& path : scenePaths())
            if (path.find(L"BakeAnimationCurve") != std::wstring::npos)
                curves.emplace_back(scene().Object(path));
        return curves;
    }
    // Gives the offset that an object selected earlier adds to the curve numbers of the objects
    // after it.
    static int animatableCount(const XObject& object)
    {
        int count = 0;
        for (int i = 0; i < object.AttributeCount(); ++i)
            count += object.Attribute(i).IsAnimatable() ? 1 : 0;
        return count;
    }
    // Counts the animatable attributes in front of the given one, so the result is zero-based:
    // with flags yes, no, yes the third attribute is at position 1. Gives -1 when the object does
    // not have the attribute.
    static int animatablePosition(const XObject& object, const XAttribute& attribute)
    {
        int position = 0;
        for (int i = 0; i < object.AttributeCount(); ++i) {
            if (object.Attribute(i) == attribute)
                return position;
            position += object.Attribute(i).IsAnimatable() ? 1 : 0;
        }
        return -1;
    }

    XTransform a;
    XTransform b;
};

TEST_F(BakeAnimationCommandTest, SamplesEveryStepBeforeThePlaybackEnd)
{
    struct Case {
        float factor;
        int samples;
    };
    // The line runs from 0 to 2 over one second, so the expected value at any sample is twice its
    // time.
    animate(b.TranslationX(), 2.0f);
    select({b});
    for (const Case c : {Case{1.0f, 24}, Case{2.0f, 48}}) {
        SCOPED_TRACE(c.factor);
        bake(c.factor);
        const auto curves = bakedCurves();
        ASSERT_EQ(curves.size(), 1u);
        KQutils::Vector<float> times;
        KQutils::Vector<float> values;
        curves[0].KeyframeInputValues().Floats(times);
        curves[0].KeyframeOutputValues().Floats(values);
        ASSERT_EQ(times.size(), static_cast<std::size_t>(c.samples));
        ASSERT_EQ(values.size(), times.size());
        // At factor 1 the step is 1/24 and the last sample falls at 23/24; at factor 2 it is 1/48
        // and the last falls at 47/48.
        const float step = 1.0f / (c.factor * 24.0f);
        EXPECT_FLOAT_EQ(times.front(), 0.0f);
        EXPECT_NEAR(times.back(), 1.0f - step, 1e-6f) << "the end itself is not sampled";
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(values[i], 2.0f * times[i], 1e-5f);
        EXPECT_EQ(curves[0].KeyframeInterpolations().ArraySize(), c.samples);
        EXPECT_FLOAT_EQ(time(), 0.5f) << "the time is put back";
        // Takes the curve away and restores the keyed input, so the next factor samples the same
        // motion and again finds exactly one curve.
        scene().SceneGraph()->Undo();
    }
}

TEST_F(BakeAnimationCommandTest, OnlyVaryingAttributesGetCurvesNamedByTheirPlaceInTheSelection)
{
    animate(b.TranslationY(), 1.0f);
    animate(b.TranslationZ(), 0.0001f); // steps of about 4e-6: constant
    animate(a.TranslationZ(), 0.0f);    // keyed, but constant
    // The order matters: a comes first, so its attributes take the lower numbers.
    select({a, b});
    bake();
    const auto curves = bakedCurves();
    ASSERT_EQ(curves.size(), 1u);
    // Numbers run on across the selection and also count attributes that get no curve. If a had 10
    // animatable attributes and TranslationY stood at position 1 in b, the curve's number would be
    // 11.
    const int index = animatableCount(a) + animatablePosition(b, b.TranslationY());
    EXPECT_EQ(curves[0].Name(), L"BakeAnimationCurve" + std::to_wstring(index));
    EXPECT_EQ(curves[0].Parent(), b) << "the curve lives under the baked object";
    EXPECT_EQ(b.TranslationY().InputAttribute(), curves[0].OutputValue()) << "the curve replaced the keyed input";
    EXPECT_EQ(curves[0].InputValue().InputAttribute(), scene().SceneSettings().Time());
    // A default XAttribute stands for no input, so this shows that the skipped attribute is still
    // wired.
    EXPECT_NE(b.TranslationZ().InputAttribute(), XAttribute()) << "a constant attribute keeps its input";

    // 0.25 is the sample at 6/24, so the value comes from a key and not from between two keys.
    setTime(0.25f);
    EXPECT_NEAR(b.TranslationY().Float(), 0.25f, 1e-5f) << "the curve drives the attribute";
}

TEST_F(BakeAnimationCommandTest, OneUndoStepTakesTheCurvesAndGivesTheInputBack)
{
    animate(b.TranslationX(), 3.0f);
    // Held from before the bake, so that after the undo the very same input can be compared, not
    // just some input.
    const XAttribute keyed = b.TranslationX().InputAttribute();
    select({b});
    const int before = undoSteps();
    bake();
    ASSERT_EQ(bakedCurves().size(), 1u);
    EXPECT_EQ(undoSteps(), before + 1);
    scene().SceneGraph()->Undo();
    EXPECT_TRUE(bakedCurves().empty());
    EXPECT_EQ(b.TranslationX().InputAttribute(), keyed);
    EXPECT_FLOAT_EQ(time(), 0.5f);
}

TEST_F(BakeAnimationCommandTest, NothingToBakeChangesNothingAndPutsTheTimeBack)
{
    animate(b.TranslationX(), 1.0f);
    struct Case {
        const char* what;
        float factor;
        float start;
        float end;
        float frameRate;
        bool selected;
    };
    // Each row differs from a bake that would work in one respect. The last asks for about 1e30
    // times 24 samples, far more than an int can count.
    const Case cases[] = {
        {"nothing selected", 1.0f, 0.0f, 1.0f, 24.0f, false},
        {"zero factor", 0.0f, 0.0f, 1.0f, 24.0f, true},
        {"negative factor", -1.0f, 0.0f, 1.0f, 24.0f, true},
        {"end before start", 1.0f, 1.0f, 0.0f, 24.0f, true},
        {"zero frame rate", 1.0f, 0.0f, 1.0f, 0.0f, true},
        {"too many samples", 1e30f, 0.0f, 1.0f, 24.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The full range is set for every row, so no row inherits the reversed range or the zero
        // rate of the one before.
        setRange(c.start, c.end, c.frameRate);
        if (c.selected)
            select({b});
        else
            select({});
        bake(c.factor);
        EXPECT_TRUE(bakedCurves().empty());
        EXPECT_FLOAT_EQ(time(), 0.5f);
    }
    // The count covers the whole loop: five of the six rows end with this message and one ends
    // without it.
    EXPECT_EQ(logger.countContaining(L"nothing was baked"), 5);

    setRange(0.0f, 1.0f, 24.0f);
    // Both keys are 0, so the range is valid and can be sampled but no curve results. This path
    // moves the time, unlike the rows that are turned down, and must still put it back.
    animate(a.TranslationX(), 0.0f);
    select({a});
    bake();
    EXPECT_TRUE(bakedCurves().empty()) << "a constant attribute";
    EXPECT_FLOAT_EQ(time(), 0.5f) << "not left at the last sample";
}

} // namespace bake_animation_command_test
} // namespace KQX::test
