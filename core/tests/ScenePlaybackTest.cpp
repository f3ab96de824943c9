// Scene modes, wall-clock playback with an injected millisecond clock, and
// frame steps over the playback range of the scene settings.

#include "core/tests/CoreTestSupport.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/scene/Node.h"

#include <cstdint>

namespace KQX::test {
namespace scene_playback_test {

/// Counts the scene notifications and keeps their transient flags.
class TimeWatcher : public XSceneObserver {
public:
    // Once a non-transient change has been heard the flag stays false. It starts true, so it says
    // something only together with a nonzero count.
    void OnSceneChanged(const XSceneChange&, bool transient) override
    {
        ++changed;
        allTransient = allTransient && transient;
    }
    void OnSceneTimeChanged(XScene*, bool) override { ++timeChanged; }
    int changed = 0;
    int timeChanged = 0;
    bool allTransient = true;
};

// Gives each test a scene at 2.5 s in a range of 0 to 3 s at 24 frames per second, with a clock
// that moves only when the test changes "now".
class ScenePlaybackTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        settings = dynamic_cast<sg::SceneSettingsNode*>(scene().SceneSettings().getNode());
        ASSERT_NE(settings, nullptr);
        // Written before the watcher is added, so this commit is not counted.
        setSettings(2.5f, 0.0f, 3.0f, 24.0f);
        // The clock captures the fixture and reads its member on each call, so a test steers
        // playback by assigning to "now".
        scene().SetPlaybackClock([this] { return now; });
        app().AddSceneObserver(&watcher);
    }
    void TearDown() override
    {
        // Ends a playback that the test left running, and with it the open transient block, before
        // the base teardown.
        scene().Stop();
        app().RemoveSceneObserver(&watcher);
        CoreFixture::TearDown();
    }

    float value(unsigned index) const { return settings->getAttribute(index)->asFloat()->getValue(); }
    float time() const { return value(sg::SceneSettingsAttributes::Time); }
    /// Time, range and frame rate, written in one block.
    void setSettings(float t, float start, float end, float frameRate)
    {
        // One block makes the four writes a single commit, so no observer is told of a
        // half-written range.
        XChangeBlock block(scene(), L"settings");
        const std::pair<unsigned, float> values[] = {{sg::SceneSettingsAttributes::Time, t},
                                                     {sg::SceneSettingsAttributes::PlaybackStartTime, start},
                                                     {sg::SceneSettingsAttributes::PlaybackEndTime, end},
                                                     {sg::SceneSettingsAttributes::FrameRate, frameRate}};
        for (const auto& [index, v] : values)
            settings->getAttribute(index)->asFloat()->setValue(v);
    }
    // 0 means that no block is open; playback holds exactly one.
    int blockDepth() { return scene().SceneGraph()->getChangeBlockDepth(); }

    sg::SceneSettingsNode* settings = nullptr;
    std::uint32_t now = 1000;
    TimeWatcher watcher;
};

TEST_F(ScenePlaybackTest, TimeFollowsTheWallClockAndWrapsIntoTheRange)
{
    struct Case {
        const char* label;
        XSceneMode mode;
        float start;
        std::uint32_t startTick, elapsedMs;
        float expected;
    };
    // Forward: 2.5 + 1 = 3.5, less one range of 3 is 0.5; 2.5 + 7.2 = 9.7, less three ranges is
    // 0.7. Reverse: 0.5 - 1 = -0.5, plus 3 is 2.5. From 10 the time reaches 10.5 and comes back to
    // 1.5, and from -4 it reaches -4.5 and comes up to 1.5.
    const Case cases[] = {
        {"forward one second wraps past the end", PlayingForwardMode, 2.5f, 1000, 1000, 0.5f},
        {"forward 7.2 s wraps whole ranges", PlayingForwardMode, 2.5f, 1000, 7200, 0.7f},
        {"reverse wraps past the start", PlayingReverseMode, 0.5f, 1000, 1000, 2.5f},
        {"the 32-bit clock wraps during playback", PlayingForwardMode, 0.0f, 0xFFFFFF00u, 1000, 1.0f},
        // A play start beyond the range came back by one range only and
        // stayed outside it.
        {"a start beyond the end comes into the range", PlayingForwardMode, 10.0f, 1000, 500, 1.5f},
        {"a start before the start comes into the range", PlayingReverseMode, -4.0f, 1000, 500, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setSettings(c.start, 0.0f, 3.0f, 24.0f);
        now = c.startTick;
        // Start time and start tick are taken here, so the settings and the clock must be in place
        // before the mode is set.
        scene().SetSceneMode(c.mode);
        // Unsigned addition wraps: 0xFFFFFF00 + 1000 becomes 744, and the unsigned difference from
        // the start is still 1000 ms.
        now = c.startTick + c.elapsedMs;
        // The expected times follow from the injected clock; the 16 ms passed to the tick do not
        // enter into them.
        scene().onAppMainLoopTick(1, 16.0f);
        EXPECT_NEAR(time(), c.expected, 1e-5f);
        EXPECT_GE(time(), 0.0f);
        EXPECT_LE(time(), 3.0f);
        scene().Stop();
    }
}

TEST_F(ScenePlaybackTest, TicksCommitTransientlyOnlyWhenTheTimeMoves)
{
    // A zoom to fit asked before the view had a size waits for an idle tick.
    RenderViewportProbe view(scene(), L"perspective", 0, 0);
    scene().ZoomToFit();
    // The view now has a size, so from here only the kind of tick decides whether the pending fit
    // is carried out.
    view.resize(400, 300);
    scene().Play();
    EXPECT_EQ(blockDepth(), 1) << "playback keeps its transient block open";
    now += 100;
    scene().onAppMainLoopTick(1, 16.0f);
    EXPECT_NEAR(time(), 2.6f, 1e-5f);
    EXPECT_EQ(watcher.changed, 1);
    EXPECT_EQ(watcher.timeChanged, 1);
    EXPECT_TRUE(watcher.allTransient);

    // The clock has not moved since the previous tick, so the computed time equals the stored one.
    scene().onAppMainLoopTick(1, 16.0f);
    EXPECT_EQ(watcher.changed, 1) << "the same time writes and commits nothing";

    EXPECT_TRUE(scene().Renderer().hasPendingZoomToFit()) << "playing ticks do not fit the views";
    scene().Stop();
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(scene().SceneMode(), InteractiveMode);
    // The first tick in interactive mode carries out the fit that waited through playback.
    scene().onAppMainLoopTick(1, 16.0f);
    EXPECT_FALSE(scene().Renderer().hasPendingZoomToFit());
}

TEST_F(ScenePlaybackTest, TicksDoNothingWithoutAFrameRateOrARange)
{
    // No frame rate, an empty range and an inverted range, in that order.
    const struct {
        float start, end, frameRate;
    } cases[] = {{0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 24.0f}, {3.0f, 0.0f, 24.0f}};
    for (const auto& c : cases) {
        setSettings(0.5f, c.start, c.end, c.frameRate);
        scene().Play();
        now += 250;
        scene().onAppMainLoopTick(1, 16.0f);
        // Exact comparison is right here because the value must not have been written at all.
        EXPECT_EQ(time(), 0.5f);
        scene().Stop();
    }
}

TEST_F(ScenePlaybackTest, ModeChangesStopFirstAndLeaveOtherModesAlone)
{
    scene().Play();
    now += 500;
    scene().onAppMainLoopTick(1, 16.0f); // 3.0
    now += 250;
    // Time is 3.0 and the 250 ms before this call are dropped. The next 250 ms lead to 3.25, which
    // wraps to 0.25; had playback not restarted, the result would be 0.5.
    scene().Play(); // restarts from the current time
    EXPECT_EQ(blockDepth(), 1) << "the transient block is replaced, not nested";
    now += 250;
    scene().onAppMainLoopTick(1, 16.0f);
    EXPECT_NEAR(time(), 0.25f, 1e-5f);

    // Entering another mode first ends playback, which closes its transient block.
    scene().SetSceneMode(ReadOnlyMode);
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(scene().SceneMode(), ReadOnlyMode);
    scene().Stop();
    EXPECT_EQ(scene().SceneMode(), ReadOnlyMode) << "Stop leaves read-only mode alone";
    scene().SetSceneMode(InteractiveMode);
    EXPECT_EQ(scene().SceneMode(), InteractiveMode);

    // The simulation opens its own block after switching the mode; Stop closes it.
    scene().SetSceneMode(SimulationMode);
    EXPECT_TRUE(scene().IsSimulating());
    // Plays the part of the simulation's own block, so that the jump to the first frame has one to
    // close.
    scene().BeginChangeBlock(true);
    scene().GoToFirstFrame();
    EXPECT_EQ(blockDepth(), 0);
    EXPECT_EQ(scene().SceneMode(), InteractiveMode);
    EXPECT_EQ(time(), 0.0f);

    scene().SetSceneMode(PlayingReverseMode);
    EXPECT_TRUE(scene().IsPlaying());
    EXPECT_EQ(scene().SceneMode(), PlayingReverseMode);
}

TEST_F(ScenePlaybackTest, FrameStepsLandOnFrameBoundariesWithinTheRange)
{
    using Step = XScene& (XScene::*)();
    // Steps are held as member pointers so that one table can drive them all; each returns the
    // scene, which also allows chaining.
    const Step next = &XScene::GoToNextFrame, previous = &XScene::GoToPreviousFrame;
    const float frame = 1.0f / 24.0f;
    struct Case {
        const char* label;
        float time, start, end, frameRate;
        Step step;
        float expected;
    };
    // Off a boundary a step goes to the nearest one in its direction: from 10.5, next gives 11 and
    // previous gives 10. Start and end are the same point of the loop, so frame 72 steps on to 1.
    // From 10 s, frame 240 steps to 241, and less three ranges of 72 that is 25, or 1 s plus one
    // frame.
    const Case cases[] = {
        {"next from a frame", 10 * frame, 0, 3, 24, next, 11 * frame},
        {"previous from a frame", 10 * frame, 0, 3, 24, previous, 9 * frame},
        {"next between frames", 10.5f * frame, 0, 3, 24, next, 11 * frame},
        {"previous between frames", 10.5f * frame, 0, 3, 24, previous, 10 * frame},
        {"previous from the start wraps to the end", 0, 0, 3, 24, previous, 3 - frame},
        {"next from the end wraps to the start", 3, 0, 3, 24, next, frame},
        // Stepped in seconds, 7/24 back by 1/24 fell a rounding error below
        // a start of 6/24 and wrapped to the end.
        {"previous onto the start stays on it", 7 / 24.0f, 6 / 24.0f, 30 / 24.0f, 24, previous, 6 / 24.0f},
        {"next onto the end stays on it", 29 / 24.0f, 6 / 24.0f, 30 / 24.0f, 24, next, 30 / 24.0f},
        {"previous with an empty range does nothing", 1, 1, 1, 24, previous, 1},
        // Subtracting an empty range left the time one frame past it.
        {"next with an empty range stays on it", 1, 1, 1, 24, next, 1},
        {"next far past the end comes into the range", 10, 0, 3, 24, next, 1 + frame},
        {"next without a frame rate does nothing", 1, 0, 3, 0, next, 1},
        {"next with an inverted range does nothing", 1, 3, 0, 24, next, 1},
        {"first frame", 1, 0.5f, 2, 24, &XScene::GoToFirstFrame, 0.5f},
        {"last frame", 1, 0.5f, 2, 24, &XScene::GoToLastFrame, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setSettings(c.time, c.start, c.end, c.frameRate);
        (scene().*c.step)();
        EXPECT_NEAR(time(), c.expected, 1e-5f);
    }
}

TEST_F(ScenePlaybackTest, NextThenPreviousFrameComesBackToAStartFrame)
{
    // Most of these frame times have no exact float value, so a rounding error at the start of the
    // range would push the step back below it and wrap to the end.
    for (const float rate : {24.0f, 25.0f, 30.0f, 60.0f}) {
        for (int startFrame = 0; startFrame < 50; ++startFrame) {
            SCOPED_TRACE(testing::Message() << rate << " fps, start frame " << startFrame);
            const float start = startFrame / rate;
            setSettings(start, start, (startFrame + 24) / rate, rate);
            scene().GoToNextFrame().GoToPreviousFrame();
            // Compared in frames instead of seconds, so the tolerance means the same at each rate.
            ASSERT_NEAR(time() * rate, static_cast<float>(startFrame), 1e-3f);
        }
    }
}

TEST_F(ScenePlaybackTest, FrameStepsStopPlaybackAndWriteInTheCallersBlock)
{
    scene().Play();
    // Stops playback and steps from 2.5 s, which is frame 60, to frame 61.
    scene().GoToNextFrame();
    EXPECT_EQ(scene().SceneMode(), InteractiveMode);
    EXPECT_EQ(blockDepth(), 0);
    // Read after the first step, so the difference below counts only the caller's block.
    const int undoSteps = scene().SceneGraph()->getUndoStackSize();
    {
        XChangeBlock block(scene(), L"two steps");
        scene().GoToNextFrame();
        scene().GoToNextFrame();
    }
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), undoSteps + 1);
    // Three steps from frame 60 in total, one after Play and two in the block, give frame 63.
    EXPECT_NEAR(time(), 63.0f / 24.0f, 1e-5f);
}

} // namespace scene_playback_test
} // namespace KQX::test
