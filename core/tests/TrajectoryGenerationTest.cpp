// "GenerateTrajectory" and the trajectory generator: which sources get a
// trajectory, how many keys, where the path lies, how it is wired to its
// timing curve, and that the scene time and selection end as they should.

#include "core/tests/CommandFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectories.h"
#include "core/animation/XTrajectory.h"
#include "core/commands/XGenerateTrajectory.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <cmath>
#include <utility>
#include <vector>

namespace KQX::test {
namespace trajectory_generation_test {

using Keys = std::vector<std::pair<float, float>>;

class TrajectoryGenerationTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        scene().CoreModule().Register(new XTrajectoryDef);
        setRange(24.0f, 0.0f, 1.0f);
    }

    XSceneSettings settings() { return scene().SceneSettings(); }
    void setRange(float rate, float start, float end)
    {
        XChangeBlock block(scene(), L"range");
        settings().FrameRate().SetFloat(rate);
        settings().StartTime().SetFloat(start);
        settings().EndTime().SetFloat(end);
    }
    XGenerateTrajectory generateOptions() { return XGenerateTrajectory(options(L"GenerateTrajectory")); }

    /// A transform under `parent` (the origin when empty) whose channel is
    /// keyed with the (time, value) pairs, "linear".
    XTransform animated(const std::wstring& name, XAttribute (XTransform::*channel)() const, const Keys& keys,
                        const XObject& parent = XObject())
    {
        XChangeBlock block(scene(), L"make");
        XTransform transform(parent.IsValid() ? scene().CreateObject(L"Transform", parent)
                                              : scene().CreateObject(L"Transform"));
        transform.SetName(name);
        for (const auto& [time, value] : keys)
            (transform.*channel)().SetKeyframe(time, value);
        return transform;
    }
    void select(const std::vector<XObject>& objects)
    {
        XChangeBlock block(scene(), L"select");
        scene().Selection().Clear();
        for (const XObject& object : objects)
            XSceneObject(object).SelectAppend();
    }
    /// Selects the objects, then runs the command.
    XObject generate(const std::vector<XObject>& selected)
    {
        select(selected);
        return run(L"GenerateTrajectory");
    }

    static sg::TrajectoryNode& node(const XTrajectory& t) { return *static_cast<sg::TrajectoryNode*>(t.getNode()); }
    static int translationKeys(const XTrajectory& t) { return node(t).getTranslationKeyframeNum(); }
    static XAnimation timing(const XTrajectory& t) { return XAnimation(t.InputValue().InputObject()); }
    /// The world position of the translation key of that order index.
    static XVector3 worldKey(const XTrajectory& t, int orderIndex)
    {
        const int element = node(t).isTranslationKeyframe(orderIndex);
        XMatrix local;
        local.SetTranslation(XVector3((*node(t).getTranslationKeyframes()[unsigned(element)]->m_translation)()));
        XMatrix world;
        world.Multiply(local, t.WorldMatrix().Matrix());
        return world.Translation();
    }
    /// The source's world translation at time t, the scene time put back.
    XVector3 worldAt(const XTransform& source, float t)
    {
        XChangeBlock block(scene(), L"probe");
        const float saved = settings().Time().Float();
        settings().Time().SetFloat(t);
        const XVector3 position = source.WorldTranslation();
        settings().Time().SetFloat(saved);
        return position;
    }
};

TEST_F(TrajectoryGenerationTest, AMovingHipsGetsAWiredSelectedTrajectoryAndTheTimeComesBack)
{
    XTransform hips = animated(L"Hips", &XTransform::TranslationX, {{0.0f, 0.0f}, {1.0f, 2.0f}});
    {
        XChangeBlock block(scene(), L"pose");
        hips.TranslationY().SetFloat(1.5f);
        settings().Time().SetFloat(0.3f);
    }
    select({hips});
    const int stepsBefore = undoSteps();
    const std::vector<std::wstring> pathsBefore = scenePaths();

    const XObject answered = run(L"GenerateTrajectory");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(answered, results[0]);
    const XTrajectory trajectory(results[0]);
    ASSERT_TRUE(trajectory.IsValid());
    EXPECT_EQ(trajectory.Name(), L"Hips_trajectory");
    const XAnimation curve = timing(trajectory);
    ASSERT_TRUE(curve.IsValid());
    EXPECT_EQ(curve.Name(), L"Hips_trajectoryTiming");
    EXPECT_EQ(undoSteps(), stepsBefore + 1);

    EXPECT_EQ(settings().Time().Float(), 0.3f);
    ASSERT_EQ(scene().Selection().Count(), 1);
    EXPECT_EQ(scene().Selection().Object(0), trajectory);

    // The wiring, driving attribute to driven.
    EXPECT_EQ(curve.InputValue().InputObject(), XObject(settings()));
    EXPECT_EQ(trajectory.TimingCurveFirstKeyTime().InputObject(), curve);
    EXPECT_EQ(trajectory.TimingCurveLastKeyTime().InputObject(), curve);
    EXPECT_EQ(trajectory.TimingHandlesArcLengthsArray().InputObject(), curve);
    EXPECT_EQ(curve.InputValuesArray().InputObject(), trajectory);
    EXPECT_TRUE(trajectory.IsTranslationCurveSampled().Boolean());
    EXPECT_TRUE(trajectory.IsRotationCurveSampled().Boolean());
    EXPECT_TRUE(curve.IsCurveSampled().Boolean());
    EXPECT_TRUE(trajectory.Visible().Boolean());
    EXPECT_FLOAT_EQ(trajectory.Colour().Attribute(1).Float(), 0.75f);

    // 25 samples at k / 24: one translation, rotation and timing key each.
    ASSERT_EQ(translationKeys(trajectory), 25);
    ASSERT_EQ(node(trajectory).getRotationKeyframeNum(), 25);
    ASSERT_EQ(curve.KeyframeCount(), 25);
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        const float t = static_cast<float>(k) * (1.0f / 24.0f);
        const XVector3 expected = worldAt(hips, t);
        const XVector3 actual = worldKey(trajectory, k);
        EXPECT_NEAR(actual.X(), expected.X(), 1e-5f);
        EXPECT_NEAR(actual.Y(), expected.Y(), 1e-5f);
        EXPECT_FLOAT_EQ((*node(trajectory).getRotationKeyframes()[unsigned(k)]->m_attachPoint)(),
                        static_cast<float>(k));
        const XKeyframe key = curve.Keyframe(k);
        EXPECT_FLOAT_EQ(key.InputValue(), t);
        EXPECT_NEAR(key.OutputValue(), static_cast<float>(k) / 24.0f, 1e-5f) << "even motion, even arc length";
    }

    scene().Undo();
    EXPECT_EQ(scenePaths(), pathsBefore) << "one undo step takes everything back";
}

struct CountCase {
    const char* name;
    float samplingFactor;
    float end;
    Keys keys;
    XAttribute (XTransform::*channel)() const;
    int expectedKeys;
    int firstSample;
};

TEST_F(TrajectoryGenerationTest, KeysCoverTheMovingStretchOfTheSamples)
{
    const CountCase cases[] = {
        {"factor 1", 1.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}, &XTransform::TranslationZ, 25, 0},
        {"factor 2", 2.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}, &XTransform::TranslationZ, 49, 0},
        {"factor 0 samples once a frame", 0.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}, &XTransform::TranslationZ, 25, 0},
        {"hold, move, hold", 1.0f, 40.0f / 24.0f, {{10.0f / 24.0f, 0.0f}, {30.0f / 24.0f, 1.0f}},
         &XTransform::TranslationX, 21, 10},
        {"rotation only", 1.0f, 1.0f, {{0.0f, 0.0f}, {1.0f, 1.5f}}, &XTransform::RotationY, 0, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        setRange(24.0f, 0.0f, c.end);
        generateOptions().SamplingFactor().SetFloat(c.samplingFactor);
        const XTransform source = animated(L"source", c.channel, c.keys);
        const XObject before = XSceneObject(source);
        const std::vector<std::wstring> pathsBefore = scenePaths();
        generate({source});
        if (c.expectedKeys == 0) {
            EXPECT_TRUE(results.empty());
            ASSERT_EQ(scene().Selection().Count(), 1) << "the selection stays";
            EXPECT_EQ(scene().Selection().Object(0), before);
            EXPECT_EQ(scenePaths(), pathsBefore) << "nothing is made";
            continue;
        }
        ASSERT_EQ(results.size(), 1u);
        const XTrajectory trajectory(results[0]);
        EXPECT_EQ(translationKeys(trajectory), c.expectedKeys);
        EXPECT_EQ(node(trajectory).getRotationKeyframeNum(), c.expectedKeys);
        const float last = (*node(trajectory).getRotationKeyframes()[unsigned(c.expectedKeys - 1)]->m_attachPoint)();
        EXPECT_FLOAT_EQ(last, static_cast<float>(c.expectedKeys - 1));
        const XAnimation curve = timing(trajectory);
        ASSERT_EQ(curve.KeyframeCount(), c.expectedKeys);
        const float step = 1.0f / (24.0f * (c.samplingFactor == 0.0f ? 1.0f : c.samplingFactor));
        EXPECT_FLOAT_EQ(curve.Keyframe(0).InputValue(), static_cast<float>(c.firstSample) * step);
        EXPECT_FLOAT_EQ(curve.Keyframe(0).OutputValue(), 0.0f);
        EXPECT_FLOAT_EQ(curve.Keyframe(c.expectedKeys - 1).OutputValue(), 1.0f);
        // The first key lies where the source was at the first sample kept.
        const XVector3 expected = worldAt(source, static_cast<float>(c.firstSample) * step);
        const XVector3 actual = worldKey(trajectory, 0);
        EXPECT_NEAR(actual.X(), expected.X(), 1e-5f);
        EXPECT_NEAR(actual.Z(), expected.Z(), 1e-5f);
        XObject(source).Delete();
        XObject(trajectory).Delete();
        XObject(curve).Delete();
    }
}

// The path lies in a trajectory placed where the source is at the start
// time, not at time 0: with a range starting at 0.5 the keys still land on
// the source's positions, and the time is back where it was.
TEST_F(TrajectoryGenerationTest, APathOfALaterRangeLiesOnTheSourceAndTheTimeIsRestored)
{
    setRange(24.0f, 0.5f, 1.0f);
    XTransform source = animated(L"source", &XTransform::TranslationX, {{0.0f, -4.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}});
    generate({source});
    ASSERT_EQ(results.size(), 1u);
    const XTrajectory trajectory(results[0]);
    ASSERT_EQ(translationKeys(trajectory), 13);
    EXPECT_NEAR(trajectory.WorldTranslation().X(), 0.0f, 1e-6f) << "placed at the start, not at time 0";
    for (int k : {0, 6, 12}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(worldKey(trajectory, k).X(), worldAt(source, 0.5f + static_cast<float>(k) / 24.0f).X(), 1e-5f);
    }
    EXPECT_EQ(settings().Time().Float(), 0.0f);
}

// With the "Local" frame the last selected transform is the parent frame:
// a child that only rides along with it does not move relative to it.
TEST_F(TrajectoryGenerationTest, TheLocalFrameIsTheLastSelectedTransform)
{
    XTransform frame = animated(L"frame", &XTransform::TranslationY, {{0.0f, 0.0f}, {1.0f, 3.0f}});
    XTransform rider = animated(L"rider", &XTransform::TranslationY, {}, frame);
    XTransform walker = animated(L"walker", &XTransform::TranslationX, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    generateOptions().ParentFrame().SetEnumeration(XTrajectories::LocalFrame);

    generate({rider, walker, frame});
    ASSERT_EQ(results.size(), 1u) << "the rider does not move in the frame";
    const XTrajectory trajectory(results[0]);
    EXPECT_EQ(trajectory.Name(), L"walker_trajectory");
    EXPECT_EQ(trajectory.Parent(), frame);
    // Relative to the rising frame the walker also sinks: key 24 sits at
    // (1, -3) from the start.
    const XVector3 end((*node(trajectory).getTranslationKeyframes()[24]->m_translation)());
    EXPECT_NEAR(end.X(), 1.0f, 1e-5f);
    EXPECT_NEAR(end.Y(), -3.0f, 1e-5f);
}

// Options outside sane bounds: a huge factor is clamped to the maximum, a
// frame rate of 0 gives one sample and nothing, a range needing too many
// samples is refused with a warning; none of them leaves the time moved.
TEST_F(TrajectoryGenerationTest, FactorsAndRangesAreBoundedAndTheTimeNeverMoves)
{
    const XTransform source = animated(L"source", &XTransform::TranslationX, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    struct Case {
        const char* name;
        float rate;
        float factor;
        float end;
        int expectedKeys;
        int warnings;
    };
    const Case cases[] = {
        {"clamped factor", 24.0f, 1e9f, 0.1f, 241, 0},
        {"frame rate 0", 0.0f, 1.0f, 1.0f, 0, 0},
        {"too many samples", 24.0f, 100.0f, 1000.0f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRange(c.rate, 0.0f, c.end);
        {
            XChangeBlock block(scene(), L"time");
            settings().Time().SetFloat(0.05f);
        }
        generateOptions().SamplingFactor().SetFloat(c.factor);
        logger.lines.clear();
        generate({source});
        EXPECT_EQ(settings().Time().Float(), 0.05f);
        EXPECT_EQ(logger.countContaining(L"Trajectory generation needs more than"), c.warnings);
        if (c.expectedKeys == 0) {
            EXPECT_TRUE(results.empty());
            continue;
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(translationKeys(XTrajectory(results[0])), c.expectedKeys);
        XObject(results[0]).Delete();
    }
}

// The generator writes a timing curve's keys in one go; the keys must be
// those SetKeyframe gives one by one, also past 4096 s where sample times
// 1/2400 s apart round to equal floats.
TEST_F(TrajectoryGenerationTest, TimingKeysAreThoseSetKeyframeGivesOneByOne)
{
    const float start = 4095.9f;
    setRange(24.0f, start, start + 0.5f);
    generateOptions().SamplingFactor().SetFloat(100.0f);
    const XTransform source =
        animated(L"source", &XTransform::TranslationX, {{start, 0.0f}, {start + 0.5f, 1.0f}});
    generate({source});
    ASSERT_EQ(results.size(), 1u);
    const XTrajectory trajectory(results[0]);
    const XAnimation generated = timing(trajectory);

    // The samples move from the first on, so key j is sample j.
    const int samples = translationKeys(trajectory);
    float step = 1.0f / 24.0f;
    step /= 100.0f;
    XAnimation reference;
    {
        XChangeBlock block(scene(), L"reference");
        reference = XAnimation(scene().CreateObject(L"Animation"));
        for (int j = 0; j < samples; ++j)
            reference.SetKeyframe(static_cast<float>(j) * step + start, trajectory.ArcLengthMap(static_cast<float>(j)));
    }
    ASSERT_LT(reference.KeyframeCount(), samples) << "the case must hold equal times";
    ASSERT_EQ(generated.KeyframeCount(), reference.KeyframeCount());
    for (XAttribute (XAnimation::*array)() const :
         {&XAnimation::KeyframeInputValues, &XAnimation::KeyframeOutputValues, &XAnimation::KeyframeInTangentsX,
          &XAnimation::KeyframeOutTangentsY}) {
        const XAttribute a = (generated.*array)();
        const XAttribute b = (reference.*array)();
        ASSERT_EQ(a.ArraySize(), b.ArraySize());
        for (int i = 0; i < a.ArraySize(); ++i)
            ASSERT_EQ(a.Float(i), b.Float(i)) << i;
    }
    for (XAttribute (XAnimation::*array)() const :
         {&XAnimation::KeyframeInterpolations, &XAnimation::KeyframeContinuities}) {
        const XAttribute a = (generated.*array)();
        const XAttribute b = (reference.*array)();
        ASSERT_EQ(a.ArraySize(), b.ArraySize());
        for (int i = 0; i < a.ArraySize(); ++i)
            ASSERT_EQ(a.Enumeration(i), b.Enumeration(i)) << i;
    }
}

// The generator's other forms use the stored options: SetSamplingFactor
// keeps the previous factor for 0, and Results holds the last generation.
TEST_F(TrajectoryGenerationTest, TheSingleFormUsesTheStoredFactorAndResultsFollowTheLastRun)
{
    XTrajectories& generator = XTrajectories::Instance();
    generator.SetSamplingFactor(2.0f).SetSamplingFactor(0.0f);
    EXPECT_EQ(generator.SamplingFactor(), 2.0f);
    const XTransform moving = animated(L"moving", &XTransform::TranslationX, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    const XTransform still = animated(L"still", &XTransform::TranslationX, {});

    XTrajectory made;
    KQutils::Vector<XObject> listed;
    {
        XChangeBlock block(scene(), L"generate");
        generator.Generate(moving, made);
        EXPECT_EQ(translationKeys(made), 49);
        generator.Generate(still, made);
        EXPECT_FALSE(made.IsValid());
        generator.Results(listed);
        EXPECT_TRUE(listed.empty());
        generator.Generate(KQutils::Vector<XObject>{still, moving}, listed);
    }
    generator.SetSamplingFactor(1.0f);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Name(), L"moving_trajectory1") << "a second trajectory of the same source";
}

} // namespace trajectory_generation_test
} // namespace KQX::test
