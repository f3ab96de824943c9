// The scene's time after an import of keys: without ResetTimeline its
// range is widened to hold them and a playback range the user narrowed
// stays; with it the scene takes the file's frame rate and range.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "plugins/zrf/ZRFSceneImport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XSceneSettings.h"
#include "platform/kqutils/StringUtils.h"

namespace zrfplugin::test {
namespace zrf_timeline_import_test {

class ZRFTimelineImportTest : public ZRFImportFixture {
protected:
    void setResetTimeline(bool reset)
    {
        KQX::XChangeBlock block(app().Settings(), L"options");
        options().ResetTimeline().SetBoolean(reset);
    }
};

/// A scene's frame rate, time range and playback range, in seconds.
struct Timeline {
    float frameRate, start, end, playbackStart, playbackEnd;
};

Timeline timelineOf(const KQX::XSceneSettings& settings)
{
    return {settings.FrameRate().Float(), settings.StartTime().Float(), settings.EndTime().Float(),
            settings.PlaybackStartTime().Float(), settings.PlaybackEndTime().Float()};
}

void expectTimeline(const Timeline& actual, const Timeline& expected)
{
    EXPECT_FLOAT_EQ(actual.frameRate, expected.frameRate);
    EXPECT_FLOAT_EQ(actual.start, expected.start);
    EXPECT_FLOAT_EQ(actual.end, expected.end);
    EXPECT_FLOAT_EQ(actual.playbackStart, expected.playbackStart);
    EXPECT_FLOAT_EQ(actual.playbackEnd, expected.playbackEnd);
}

/// One bone keyed 5 times, `step` seconds apart, at a frame rate of 30.
void buildKeyedBone(ZRF::XModel& model, float step, float rate)
{
    auto* bone = addNode<ZRF::XBone>(model, ZRF::BoneKind, "hip");
    auto* cycle = addNode<ZRF::XAnimCycle>(model, ZRF::AnimCycleKind, "untitled");
    cycle->SetFrameRate(rate);
    cycle->SetTimeInc(step);
    cycle->AddSampledKeys(bone->GetID())->Translations() = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
}

TEST_F(ZRFTimelineImportTest, TheRangeIsWidenedToTheKeysOrTakenFromTheFile)
{
    struct Case {
        const char* what;
        bool resetTimeline;
        Timeline before;
        Timeline after;
        float step = 1.0f;
        float rate = 30.0f;
    };
    const Case cases[] = {
        {"playback equal to the range: widened with it", false, {24, 0, 3, 0, 3}, {24, 0, 5, 0, 5}},
        {"a playback end set short of the end stays", false, {24, 0, 3, 0, 2}, {24, 0, 5, 0, 2}},
        {"a playback start set past the start stays", false, {24, 1, 3, 2, 3}, {24, 0, 5, 2, 5}},
        {"a later start moves to 0 with its playback start", false, {24, 1, 3, 1, 2}, {24, 0, 5, 0, 2}},
        {"a range longer than the keys stays", false, {24, 0, 8, 1, 7}, {24, 0, 8, 1, 7}},
        {"reset: the file's rate and range", true, {24, 1, 8, 2, 7}, {30, 0, 5, 0, 5}},
        {"reset: a shorter range too", true, {25, 0, 3, 0, 3}, {30, 0, 5, 0, 5}},
        {"reset: keys all at 0 give the rate, no range", true, {24, 1, 8, 2, 7}, {30, 1, 8, 2, 7}, 0.0f},
        {"reset: keys short of one frame give the rate, no range", true, {24, 1, 8, 2, 7}, {30, 1, 8, 2, 7}, 1e-4f},
        {"reset: nor keys a denormal step apart", true, {24, 1, 8, 2, 7}, {24, 1, 8, 2, 7}, 1.4e-45f, 2.7e-36f},
        {"a span past the float range changes no range", false, {24, 0, 3, 0, 3}, {24, 0, 3, 0, 3}, 1e38f},
        {"reset: nor with reset", true, {24, 0, 3, 1, 2}, {30, 0, 3, 1, 2}, 1e38f},
        // A rate at which the range holds no frame is no frame rate: the
        // scene keeps its own and takes the range.
        {"reset: a vanishing file rate is not taken", true, {24, 1, 8, 2, 7}, {24, 0, 5, 0, 5}, 1.0f, 2.7e-36f},
        {"reset: nor a vast one", true, {24, 1, 8, 2, 7}, {24, 0, 5, 0, 5}, 1.0f, 1e30f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        scene().New();
        KQX::XSceneSettings settings = scene().SceneSettings();
        {
            KQX::XChangeBlock block(scene(), L"timeline");
            settings.FrameRate().SetFloat(row.before.frameRate);
            settings.StartTime().SetFloat(row.before.start);
            settings.EndTime().SetFloat(row.before.end);
            settings.PlaybackStartTime().SetFloat(row.before.playbackStart);
            settings.PlaybackEndTime().SetFloat(row.before.playbackEnd);
        }
        setResetTimeline(row.resetTimeline);
        const int stepsBefore = undoSteps();
        ZRF::XModel model;
        buildKeyedBone(model, row.step, row.rate);
        ASSERT_TRUE(import(model));
        expectTimeline(timelineOf(settings), row.after);
        EXPECT_EQ(settings.Time().Float(), row.after.start);

        // Undo brings the scene's own timeline back (the time, set to the
        // start after the import, is a step of its own when it moves).
        for (int steps = undoSteps(); steps > stepsBefore; --steps)
            scene().Undo();
        expectTimeline(timelineOf(settings), row.before);
    }
}

TEST_F(ZRFTimelineImportTest, AFileWithoutKeysLeavesTheTimelineAsItWas)
{
    setResetTimeline(true);
    KQX::XSceneSettings settings = scene().SceneSettings();
    const Timeline before = timelineOf(settings);
    ZRF::XModel model;
    addNode<ZRF::XBone>(model, ZRF::BoneKind, "hip");
    addNode<ZRF::XAnimCycle>(model, ZRF::AnimCycleKind, "untitled")->SetFrameRate(30.0f);
    ASSERT_TRUE(import(model));
    expectTimeline(timelineOf(settings), before);
}

// The walk the program ships: 30 keys a channel at 30 frames a second,
// imported into a new scene (24 frames a second, 3 s long).
TEST_F(ZRFTimelineImportTest, TheShippedWalkWithAndWithoutResetTimeline)
{
    ZRF::XModel walk;
    ASSERT_TRUE(walk.Load(ZRF_WALK_SAMPLE)) << walk.LastError();
    ASSERT_EQ(walk.NumAnimCycles(), 1);
    const ZRF::XAnimCycle& cycle = *walk.GetAnimCycle(0);
    ASSERT_FLOAT_EQ(cycle.GetFrameRate(), 30.0f);
    const auto& [boneId, keys] = cycle.KeySets().front();
    ASSERT_EQ(keys->Rotations().size(), 30u);
    const std::wstring boneName = KQutils::stringToWstring(walk.FindNode(boneId)->GetName());

    struct Case {
        bool resetTimeline;
        Timeline after;
    };
    const Case cases[] = {
        {true, {30, 0, 1, 0, 1}},
        {false, {24, 0, 3, 0, 3}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.resetTimeline ? "ResetTimeline on" : "ResetTimeline off");
        scene().New();
        KQX::XSceneSettings settings = scene().SceneSettings();
        ASSERT_FLOAT_EQ(settings.FrameRate().Float(), KQX::XSceneSettings::DefaultFrameRate);
        setResetTimeline(row.resetTimeline);
        ASSERT_TRUE(importFile(scene(), KQutils::stringToWstring(ZRF_WALK_SAMPLE)));
        expectTimeline(timelineOf(settings), row.after);

        // The keys are the file's either way: 30, 1/30 s apart.
        const KQX::XTransform bone(named(boneName));
        ASSERT_TRUE(bone.IsValid());
        const KQX::XAnimation rotation = bone.RotationX().Animation();
        ASSERT_TRUE(rotation.IsValid());
        ASSERT_EQ(rotation.KeyframeCount(), 30);
        EXPECT_NEAR(rotation.Keyframe(29).InputValue(), 29.0f / 30.0f, 1e-5f);
    }
}

} // namespace zrf_timeline_import_test
} // namespace zrfplugin::test
