// The playback and history commands (what each does to the scene's mode,
// time and undo history) and the selection commands (one undo step each,
// transforms before shapes, nothing in a sub-object mode).

#include "core/tests/CommandFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "platform/kqutils/StringUtils.h"

#include <algorithm>

namespace KQX::test {
namespace playback_selection_command_test {

// Runs the playback, frame and selection commands by name and reads their effect back through the
// scene: its mode, time, undo step count, object paths and selection. The setup gives each test a
// 24 frames per second range from 0.25 to 1.0 and a clock that stands still, so that times can be
// compared with fixed numbers. Undo counts are compared with one taken beforehand, or the history
// is cleared first, because preparing the scene may leave steps too. Playback has to end before
// the base fixture is torn down.
class PlaybackSelectionCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // Every reading is the same, so no time passes between two of them and the expected times
        // do not depend on how long a test takes.
        scene().SetPlaybackClock([] { return 1000u; });
        XChangeBlock block(scene(), L"range");
        XSceneSettings settings = scene().SceneSettings();
        settings.FrameRate().SetFloat(24.0f);
        // The range is frames 6 to 24. Its start is not zero, so a command that went to time zero
        // instead of the range's start would be noticed.
        settings.PlaybackStartTime().SetFloat(0.25f);
        settings.PlaybackEndTime().SetFloat(1.0f);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, possibly while the scene is still playing.
        scene().Stop();
        CommandFixture::TearDown();
    }
    float time() { return scene().SceneSettings().Time().Float(); }
    // The block closes on return, so the new time is in place before the caller starts playback.
    void setTime(float t)
    {
        XChangeBlock block(scene(), L"time");
        scene().SceneSettings().Time().SetFloat(t);
    }
    // Keeps the order of the selection, which several tests compare exactly.
    std::vector<XObject> selected()
    {
        KQutils::Vector<XObject> objects;
        scene().Selection().Objects(objects);
        return {objects.begin(), objects.end()};
    }
};

TEST_F(PlaybackSelectionCommandTest, UndoAndRedoDuringPlaybackDoNothing)
{
    run(L"CreateTransform");
    const auto made = scenePaths();
    ASSERT_EQ(made.size(), 1u);
    run(L"Play");
    run(L"Undo");
    EXPECT_EQ(scenePaths(), made) << "the playback block is open";
    run(L"Stop");
    // The same command that did nothing during playback now removes the transform, so a single
    // undo reaches it: playing and stopping left no step on top.
    run(L"Undo");
    EXPECT_TRUE(scenePaths().empty());
    // A redo step is waiting at this point. The last Redo works only if starting and stopping
    // playback does not discard it.
    run(L"PlayReverse");
    run(L"Redo");
    EXPECT_TRUE(scenePaths().empty());
    run(L"Stop");
    run(L"Redo");
    EXPECT_EQ(scenePaths(), made);
}

TEST_F(PlaybackSelectionCommandTest, PlayCommandsSetTheSceneMode)
{
    struct Case {
        const char* what;
        XSceneMode before;
        const wchar_t* command;
        XSceneMode after;
    };
    const Case cases[] = {
        {"toggle starts forward", InteractiveMode, L"PlayToggle", PlayingForwardMode},
        {"toggle stops forward playback", PlayingForwardMode, L"PlayToggle", InteractiveMode},
        {"toggle stops reverse playback", PlayingReverseMode, L"PlayToggle", InteractiveMode},
        {"toggle stops a simulation", SimulationMode, L"PlayToggle", InteractiveMode},
        {"play while playing backward", PlayingReverseMode, L"Play", PlayingForwardMode},
        {"reverse while playing forward", PlayingForwardMode, L"PlayReverse", PlayingReverseMode},
        {"stop while stopped", InteractiveMode, L"Stop", InteractiveMode},
        {"stop a simulation", SimulationMode, L"Stop", InteractiveMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lies strictly inside the range, so a jump to either end (0.25 or 1.0) would fail the
        // time check below.
        setTime(0.5f);
        if (c.before == PlayingForwardMode)
            scene().Play();
        else if (c.before == PlayingReverseMode)
            scene().PlayReverse();
        else
            scene().SetSceneMode(c.before);
        // Counted after the time and the starting mode are set, so that only the command's own
        // effect is measured.
        const int steps = undoSteps();
        run(c.command);
        EXPECT_EQ(scene().SceneMode(), c.after);
        EXPECT_FLOAT_EQ(time(), 0.5f) << "playback starts from the current time";
        EXPECT_EQ(undoSteps(), steps) << "no undo step of its own";
        // Some rows leave the scene playing; both calls bring it back to the interactive mode
        // before the next row.
        scene().Stop();
        scene().SetSceneMode(InteractiveMode);
    }
}

TEST_F(PlaybackSelectionCommandTest, FrameCommandsStopPlaybackThenMoveWithinTheRange)
{
    struct Case {
        const wchar_t* command;
        float from;
        float to;
    };
    // At 24 frames per second 0.5 is frame 12, so its neighbours are 13/24 (0.5417) and 11/24
    // (0.4583). From the end, 1.0 counts as 0.25 and the next frame is 0.2917; from the start,
    // 0.25 counts as 1.0 and the previous one is 0.9583.
    const Case cases[] = {
        {L"GoToFirstFrame", 0.5f, 0.25f},
        {L"GoToLastFrame", 0.5f, 1.0f},
        {L"GoToNextFrame", 0.5f, 0.5f + 1.0f / 24.0f},
        {L"GoToPreviousFrame", 0.5f, 0.5f - 1.0f / 24.0f},
        // The range is a cycle: its end and its start are the same frame.
        {L"GoToNextFrame", 1.0f, 0.25f + 1.0f / 24.0f},
        {L"GoToPreviousFrame", 0.25f, 1.0f - 1.0f / 24.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.command) + " from " + std::to_string(c.from));
        setTime(c.from);
        scene().Play();
        ASSERT_TRUE(scene().IsPlaying());
        run(c.command);
        EXPECT_FALSE(scene().IsPlaying());
        // The tolerance absorbs float rounding and is far below one frame (about 0.0417).
        EXPECT_NEAR(time(), c.to, 1e-5f);
    }
}

TEST_F(PlaybackSelectionCommandTest, ACommandRunDuringPlaybackIsAnUndoStepOfItsOwn)
{
    scene().Play();
    ASSERT_TRUE(scene().IsPlaying());
    const int steps = undoSteps();
    const XObject made = run(L"CreateTransform");
    ASSERT_TRUE(made.IsValid());
    // One pass of the main loop after the command, to see that playback carries on.
    scene().onAppMainLoopTick(1, 16.0f);
    EXPECT_TRUE(scene().IsPlaying()) << "the command does not stop playback";
    scene().Stop();
    // The one added step is the command's; stopping playback adds none.
    EXPECT_EQ(undoSteps(), steps + 1);
    scene().Undo();
    EXPECT_FALSE(made.IsValid()) << "one undo takes the command back";
}

TEST_F(PlaybackSelectionCommandTest, SelectAllTakesTransformsThenShapesInOneStep)
{
    const XObject box = run(L"CreateShape");
    const XObject shapeTM = box.Parent();
    run(L"ClearSelection");
    // Made after the shape, so plain creation order would put a transform behind a shape and fail
    // the order check.
    const XObject transform = run(L"CreateTransform");
    scene().SceneGraph()->clearUndoHistory();
    run(L"ClearSelection");
    EXPECT_TRUE(selected().empty());
    run(L"SelectAll");
    const std::vector<XObject> all = selected();
    for (const XObject& made : {box, shapeTM, transform})
        EXPECT_NE(std::find(all.begin(), all.end(), made), all.end()) << made.Path();
    // Everything from the first shape to the end must be a shape, which rules out a transform
    // after one.
    const auto firstShape =
        std::find_if(all.begin(), all.end(), [](const XObject& object) { return object.IsType(L"Shape"); });
    ASSERT_NE(firstShape, all.end());
    EXPECT_TRUE(std::all_of(firstShape, all.end(), [](const XObject& object) { return object.IsType(L"Shape"); }))
        << "shapes after every transform";
    // One step for ClearSelection and one for SelectAll, counted from the cleared history.
    EXPECT_EQ(undoSteps(), 2);
    scene().SceneGraph()->Undo();
    EXPECT_TRUE(selected().empty());
}

TEST_F(PlaybackSelectionCommandTest, SelectionWalksFollowTheHierarchyButNotInSubObjectModes)
{
    run(L"CreateJoint");
    run(L"CreateJoint");
    run(L"CreateJoint");
    const std::vector<XObject> tip = selected();
    ASSERT_EQ(tip.size(), 1u);
    run(L"SelectParent");
    const std::vector<XObject> middle = selected();
    // Each new joint became the child of the one before, so the tip's parent is the middle joint.
    ASSERT_EQ(middle, std::vector<XObject>{tip[0].Parent()});
    run(L"SelectChild");
    EXPECT_EQ(selected(), tip);
    run(L"SelectChild");
    EXPECT_EQ(selected(), tip) << "a tip has no child: the selection stays";

    // The middle joint has both a parent and a child, so either walk would move the selection if
    // the mode did not prevent it.
    run(L"SelectParent");
    {
        // No object of the core enters a sub-object mode by itself yet: the
        // selection is put in one directly.
        XChangeBlock block(scene(), L"mode");
        scene().Selection().Attribute(L"SubEntityType").SetInteger(1);
    }
    ASSERT_TRUE(scene().Selection().IsSubObjectEditMode());
    for (const wchar_t* walk : {L"SelectChild", L"SelectParent", L"SelectNext", L"SelectPrevious"}) {
        run(walk);
        EXPECT_EQ(selected(), middle) << KQutils::wstringToString(walk);
    }
}

// The scene's origin, grid and four viewport cameras are hidden from the user:
// no selection command reaches them, so what follows a "SelectAll" (delete,
// group) meets only the user's own objects.
TEST_F(PlaybackSelectionCommandTest, SelectionCommandsNeverReachTheOriginGridOrViewportCameras)
{
    const std::vector<XObject> fixed{scene().Origin(),    scene().Grid(),        scene().PerspectiveCamera(),
                                     scene().TopCamera(), scene().FrontCamera(), scene().SideCamera()};
    const auto holdsFixed = [&](const std::vector<XObject>& objects) {
        return std::any_of(objects.begin(), objects.end(), [&](const XObject& object) {
            return std::find(fixed.begin(), fixed.end(), object) != fixed.end();
        });
    };
    const XObject first = run(L"CreateTransform");
    run(L"ClearSelection");
    const XObject second = run(L"CreateTransform");
    ASSERT_EQ(selected(), std::vector<XObject>{second});

    run(L"SelectParent");
    EXPECT_EQ(selected(), std::vector<XObject>{second}) << "a top-level object keeps the selection";
    // With two objects, two steps in the same direction must run past an end, where a walk could
    // stray onto a hidden object.
    for (const wchar_t* walk : {L"SelectNext", L"SelectPrevious", L"SelectNext", L"SelectNext"}) {
        run(walk);
        const std::vector<XObject> now = selected();
        EXPECT_FALSE(holdsFixed(now)) << KQutils::wstringToString(walk);
        ASSERT_EQ(now.size(), 1u) << KQutils::wstringToString(walk);
        EXPECT_TRUE(now[0] == first || now[0] == second) << KQutils::wstringToString(walk);
    }

    run(L"SelectAll");
    EXPECT_EQ(selected(), (std::vector<XObject>{first, second}));
    logger.lines.clear();
    // Taken before grouping, to show afterwards that none of the hidden objects was moved.
    std::vector<XObject> fixedParents;
    for (const XObject& object : fixed)
        fixedParents.push_back(object.Parent());
    const int steps = undoSteps();
    run(L"Group");
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(first.Parent(), second.Parent());
    EXPECT_EQ(first.Parent().Name(), L"group");
    for (std::size_t k = 0; k < fixed.size(); ++k)
        EXPECT_EQ(fixed[k].Parent(), fixedParents[k]) << fixed[k].Name() << " stays where it was";
    // Takes the group back, so that the deletion starts from the same two top-level objects.
    scene().Undo();
    run(L"SelectAll");
    EXPECT_EQ(selected(), (std::vector<XObject>{first, second}));
    // Leaves only what Delete logs. The hidden objects surviving is not enough: they would also
    // survive if they had been selected and their deletion refused.
    logger.lines.clear();
    run(L"Delete");
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    for (const XObject& object : fixed)
        EXPECT_TRUE(object.IsValid()) << object.Name();
    EXPECT_EQ(logger.countContaining(L"does not support deletion"), 0) << "no refusal is logged";
}

} // namespace playback_selection_command_test
} // namespace KQX::test
