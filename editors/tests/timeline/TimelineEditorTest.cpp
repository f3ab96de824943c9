// The timeline editor in a frame over the editors' test scene: it answers
// the control from the scene's settings, writes drags back as one undo
// step, offers its two menu commands, marks the selected objects' keys, and
// repaints only from the redraw pass, only for changes of a shown pane.
#include "editors/tests/EditorFixture.h"
#include "editors/timeline/XTimelineEditor.h"

#include "core/animation/XKeyframe.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "database/changes/Database.h"
#include "framework/app/VEKglobals.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/menus/KQMenu.h"

#include <wx/frame.h>

namespace TimelineEditorTest {

using KQXUI::XTimelineEditor;
using KQXUI::XTimelineEditorSettings;

// Each test starts with one settings object, all ranges at 0 to 100, an empty undo history and a
// frame that is not yet shown. The editor is left to makeEditor, so that a test can choose whether
// it is docked and what is in place before it exists. runCommand and dragFrame work through the
// editor pointer and need makeEditor to have run.
class TimelineEditorTest : public KQXUI::test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        scene().CoreModule().Register(new KQXUI::XTimelineEditorSettingsDef);
        {
            KQX::XChangeBlock block(scene(), L"timeline settings");
            KQX::XObject object = scene().CreateObject(XTimelineEditorSettings::TypeID);
            object.Initialize();
            // The object is named after its type, the same string the tests pass to
            // scene().Object() to find it again.
            object.SetName(XTimelineEditorSettings::TypeID, true);
        }
        setRanges(0, 100, 0, 100);
        // Cleared last, so that creating the settings and writing the ranges leave no steps that a
        // test could undo.
        scene().SceneGraph()->clearUndoHistory();
        frame = new wxFrame(nullptr, wxID_ANY, "Timeline", wxDefaultPosition, wxSize(640, 120));
        layout.init(frame);
    }
    void TearDown() override
    {
        // The layout lets go of the frame while it still exists. Destroy() on a top-level window
        // only schedules its deletion, so the yield gives the frame and the editor in it a chance
        // to go before the base fixture takes down the scene they use.
        layout.term();
        frame->Destroy();
        wxYield();
        EditorFixture::TearDown();
    }

    /// The editor in the frame; in the layout as the pane "Timeline" when asked.
    XTimelineEditor& makeEditor(bool docked = false)
    {
        // The frame owns the editor once Create has made it a child window, so nothing here
        // deletes it.
        editor = new XTimelineEditor(scene());
        EXPECT_TRUE(editor->Create(frame, docked ? &layout : nullptr));
        if (docked) {
            EXPECT_TRUE(layout.addWindow(editor, "Timeline"));
            EXPECT_TRUE(layout.showWindow("Timeline", true));
        }
        // Shown and laid out before the editor is handed back, so that it has its real size when a
        // test turns frames into pixels.
        frame->Show();
        frame->Layout();
        wxYield();
        return *editor;
    }
    KQX::XSceneSettings sceneSettings() { return scene().SceneSettings(); }
    void setRanges(float start, float end, float playbackStart, float playbackEnd)
    {
        // One block spans the whole chain of setters, so the four values reach the scene as a
        // single change.
        KQX::XChangeBlock block(scene(), L"ranges");
        sceneSettings()
            .SetStartFrame(start)
            .SetEndFrame(end)
            .SetPlaybackStartFrame(playbackStart)
            .SetPlaybackEndFrame(playbackEnd);
    }
    void setFrame(float time)
    {
        KQX::XChangeBlock block(scene(), L"frame");
        sceneSettings().SetFrame(time);
    }
    bool snapping() { return XTimelineEditor::EditorSettings().SnapToFrames().Boolean(); }
    void runCommand(XTimelineEditor::Command command)
    {
        // The event goes straight to the editor's handlers, as if the menu item had been chosen.
        // ProcessWindowEvent returns after they have run, so the result can be read at once.
        wxCommandEvent event(wxEVT_MENU, editor->CommandId(command));
        event.SetEventObject(editor);
        editor->ProcessWindowEvent(event);
    }
    /// Drags the current frame from one frame to another, through `middle`.
    void dragFrame(float from, float middle, float to)
    {
        // Positions are passed as pixels, so the frame reached is only close to the one asked for
        // unless snapping rounds it. The tests therefore compare unsnapped drags with a tolerance.
        editor->beginDrag(wxUtils::KQTimelineControl::DragFrame, editor->frameToPixel(from));
        editor->dragTo(editor->frameToPixel(middle));
        editor->dragTo(editor->frameToPixel(to));
        editor->endDrag();
    }
    db::Database& database() { return *scene().SceneGraph(); }

    wxFrame* frame = nullptr;
    VEK::LayoutManager layout; // layouts in memory only
    XTimelineEditor* editor = nullptr; // a child of the frame
};

TEST_F(TimelineEditorTest, TheControlReadsTheScenesFramesAndTheActiveScenesSnapping)
{
    XTimelineEditor& timeline = makeEditor();
    // The five range and frame values all differ, so a getter that reads a neighbour's value fails
    // its row.
    setRanges(10, 200, 20, 150);
    setFrame(30);
    const struct {
        const char* what;
        float shown;
        float expected;
    } cases[] = {
        {"frame", timeline.doGetFrame(), 30},
        {"start", timeline.doGetStartFrame(), 10},
        {"end", timeline.doGetEndFrame(), 200},
        {"playback start", timeline.doGetPlaybackStartFrame(), 20},
        {"playback end", timeline.doGetPlaybackEndFrame(), 150},
        {"frame rate", timeline.doGetFrameRate(), KQX::XSceneSettings::DefaultFrameRate},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.shown, c.expected, 1e-3) << c.what;

    EXPECT_FALSE(timeline.doGetSnapToFrames());
    runCommand(XTimelineEditor::ToggleSnapping);
    EXPECT_TRUE(timeline.doGetSnapToFrames());
    // The control cannot change the setting.
    timeline.doSetSnapToFrames(false);
    EXPECT_TRUE(snapping());
}

TEST_F(TimelineEditorTest, SettingARangeEndWritesTheScene)
{
    XTimelineEditor& timeline = makeEditor();
    // No change block is open here, so each setter has to bring its value into the scene by
    // itself. All four values differ from the 0 and 100 written in SetUp.
    timeline.doSetStartFrame(5);
    timeline.doSetEndFrame(90);
    timeline.doSetPlaybackStartFrame(12);
    timeline.doSetPlaybackEndFrame(48);
    EXPECT_NEAR(sceneSettings().StartFrame(), 5, 1e-3);
    EXPECT_NEAR(sceneSettings().EndFrame(), 90, 1e-3);
    EXPECT_NEAR(sceneSettings().PlaybackStartFrame(), 12, 1e-3);
    EXPECT_NEAR(sceneSettings().PlaybackEndFrame(), 48, 1e-3);
}

TEST_F(TimelineEditorTest, DraggingTheFrameDuringPlaybackStopsItAndLeavesOneSetTimeStep)
{
    XTimelineEditor& timeline = makeEditor();
    scene().Play();
    ASSERT_TRUE(scene().IsPlaying());
    // Counted after Play, so that only steps added by the drag enter the comparison at the end.
    const int steps = database().getUndoStackSize();

    // The scene follows the drag before it ends.
    timeline.beginDrag(wxUtils::KQTimelineControl::DragFrame, timeline.frameToPixel(30));
    EXPECT_FALSE(scene().IsPlaying()) << "stopped at the first change";
    timeline.dragTo(timeline.frameToPixel(40));
    EXPECT_NEAR(sceneSettings().Frame(), 40, 0.5);
    // The depth of 1 shows that the moves to 40 and 60 share the block opened for this drag, which
    // is why they end up as one step and not as several.
    EXPECT_EQ(database().getChangeBlockDepth(), 1) << "the drag's block stays open";
    timeline.dragTo(timeline.frameToPixel(60));
    timeline.endDrag();

    EXPECT_EQ(database().getChangeBlockDepth(), 0);
    EXPECT_NEAR(sceneSettings().Frame(), 60, 0.5);
    EXPECT_EQ(database().getUndoStackSize(), steps + 1);
    // Index -1 is expected to name the step the drag has just added.
    EXPECT_EQ(database().getUndoDescription(-1), L"set time");
    EXPECT_FALSE(scene().IsPlaying());
}

TEST_F(TimelineEditorTest, ADragIsOneUndoStepAndSnapsOnlyWithTheSetting)
{
    makeEditor();
    const int steps = database().getUndoStackSize();
    // A value between two frames tells the two modes apart: unsnapped, the result must lie within
    // 40.2 to 40.6, while snapping must give exactly 40.
    const float between = 40.4f;
    dragFrame(10, 20, between);
    EXPECT_EQ(database().getUndoStackSize(), steps + 1);
    EXPECT_NEAR(sceneSettings().Frame(), between, 0.2) << "not snapped";
    EXPECT_NE(sceneSettings().Frame(), 40.0f);

    runCommand(XTimelineEditor::ToggleSnapping);
    dragFrame(10, 20, between);
    EXPECT_EQ(sceneSettings().Frame(), 40.0f) << "snapped to the whole frame";

    // A single undo goes back to about 40.4, where the first drag ended. Had the start at 10 or
    // the middle at 20 left steps of their own, the frame would stop there instead.
    scene().Undo();
    EXPECT_NEAR(sceneSettings().Frame(), between, 0.2) << "one undo step per drag";
}

TEST_F(TimelineEditorTest, ZoomToFitSetsThePlaybackRangeToTheWholeRangeAsOneStep)
{
    makeEditor();
    // The playback range of 50 to 60 lies inside 10 to 200, so the command has to move both ends,
    // and one undo has to bring both back.
    setRanges(10, 200, 50, 60);
    const int steps = database().getUndoStackSize();
    runCommand(XTimelineEditor::ZoomToFit);
    EXPECT_NEAR(sceneSettings().PlaybackStartFrame(), 10, 1e-3);
    EXPECT_NEAR(sceneSettings().PlaybackEndFrame(), 200, 1e-3);
    EXPECT_EQ(database().getUndoStackSize(), steps + 1);
    scene().Undo();
    EXPECT_NEAR(sceneSettings().PlaybackStartFrame(), 50, 1e-3);
    EXPECT_NEAR(sceneSettings().PlaybackEndFrame(), 60, 1e-3);
}

TEST_F(TimelineEditorTest, ToggleSnappingTwiceRestoresTheSettingAndWithoutOneDoesNothing)
{
    makeEditor();
    ASSERT_FALSE(snapping()) << "new settings do not snap";
    runCommand(XTimelineEditor::ToggleSnapping);
    EXPECT_TRUE(snapping());
    runCommand(XTimelineEditor::ToggleSnapping);
    EXPECT_FALSE(snapping());

    // A scene without the settings object: the setting reads as off and
    // toggling it changes nothing.
    {
        KQX::XChangeBlock block(scene(), L"delete");
        // Found through the name given in SetUp. The editor stays open and must cope with its
        // settings going away.
        scene().Object(XTimelineEditorSettings::TypeID).Delete();
    }
    ASSERT_FALSE(XTimelineEditor::EditorSettings().IsValid());
    // The command still reaches the editor, which now has no object to write to.
    runCommand(XTimelineEditor::ToggleSnapping);
    EXPECT_FALSE(editor->doGetSnapToFrames());
}

TEST_F(TimelineEditorTest, TheContextMenuHasTheTitleAndBothCommands)
{
    const XTimelineEditor& timeline = makeEditor();
    const std::unique_ptr<wxUtils::KQMenu> menu = timeline.MakeContextMenu();
    const wxUtils::KQMenuItem* title = menu->getFirstItem(false);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isTitle());
    EXPECT_EQ(title->getText(), "Timeline");
    const struct {
        XTimelineEditor::Command command;
        const char* text;
    } cases[] = {{XTimelineEditor::ToggleSnapping, "Toggle Snapping"}, {XTimelineEditor::ZoomToFit, "Zoom To Fit"}};
    for (const auto& c : cases) {
        const wxUtils::KQMenuItem* item = menu->findItem(timeline.CommandId(c.command), false);
        ASSERT_NE(item, nullptr) << c.text;
        EXPECT_EQ(item->getText(), c.text);
        EXPECT_TRUE(item->isNormalItem());
    }
    // With equal ids, findItem and runCommand could not tell the two commands apart.
    EXPECT_NE(timeline.CommandId(XTimelineEditor::ToggleSnapping), timeline.CommandId(XTimelineEditor::ZoomToFit));
}

TEST_F(TimelineEditorTest, TimeSettingsSelectionAndEditsMarkARedraw)
{
    XTimelineEditor& timeline = makeEditor(true);
    // The editor is docked because the last part hides it through the layout. This first pass
    // clears whatever creating and showing it has marked, so the later marks come from the changes
    // under test.
    timeline.onAppMainLoopRedraw();
    ASSERT_FALSE(timeline.IsRedrawPending());

    const KQX::XObject joint = make(KQX::XJoint::TypeID, L"joint");
    select({joint});
    EXPECT_TRUE(timeline.IsRedrawPending()) << "a new object and a selection change: the key marks may differ";
    timeline.onAppMainLoopRedraw();

    // From here on each step follows the same pattern: make one change, expect the mark, then run
    // a pass so that the next step starts unmarked.
    setFrame(12);
    EXPECT_TRUE(timeline.IsRedrawPending()) << "a time change";
    timeline.onAppMainLoopRedraw();
    EXPECT_FALSE(timeline.IsRedrawPending()) << "the redraw pass clears the mark";

    setRanges(0, 80, 0, 80);
    EXPECT_TRUE(timeline.IsRedrawPending()) << "a scene settings change";
    timeline.onAppMainLoopRedraw();

    timeline.Refresh();
    EXPECT_TRUE(timeline.IsRedrawPending()) << "a refresh only marks";
    timeline.onAppMainLoopRedraw();

    timeline.OnSceneLoaded(&scene());
    EXPECT_TRUE(timeline.IsRedrawPending()) << "a loaded scene";
    timeline.onAppMainLoopRedraw();

    // A hidden pane is not marked by scene changes.
    ASSERT_TRUE(layout.showWindow("Timeline", false));
    wxYield();
    // Hiding the pane may itself leave a mark. It is cleared here, so that a mark found at the end
    // could only come from the three changes that follow.
    timeline.onAppMainLoopRedraw();
    setFrame(20);
    setRanges(0, 90, 0, 90);
    timeline.OnSceneLoaded(&scene());
    EXPECT_FALSE(timeline.IsRedrawPending());
}

// The key marks: the frames of every key of the selected objects, each
// once, read again when a key is added or the selection changes.
TEST_F(TimelineEditorTest, TheKeyMarksAreTheKeyFramesOfTheSelectedObjects)
{
    XTimelineEditor& timeline = makeEditor(true);
    const KQX::XJoint keyed(make(KQX::XJoint::TypeID, L"keyed"));
    const KQX::XJoint other(make(KQX::XJoint::TypeID, L"other"));
    // Keys are set by time and read back as frames, so a key meant for frame 24 goes in at 24 /
    // rate. That keeps the expected frames the same whatever rate the scene has.
    const float rate = sceneSettings().FrameRate().Float();
    ASSERT_GT(rate, 0.0f);
    {
        KQX::XChangeBlock block(scene(), L"keys");
        keyed.TranslationY().SetKeyframe(0.0f, 0.0f);
        keyed.TranslationY().SetKeyframe(24.0f / rate, 1.0f);
        keyed.TranslationX().SetKeyframe(24.0f / rate, 2.0f); // the same frame once
        other.TranslationY().SetKeyframe(10.0f / rate, 1.0f);
    }
    EXPECT_TRUE(timeline.doGetKeyFrames().empty()) << "nothing selected";
    select({keyed});
    std::vector<float> frames = timeline.doGetKeyFrames();
    // Three keys were set on this joint, but the X and Y keys at frame 24 count once, which leaves
    // 0 and 24, in ascending order.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[0], 0.0f, 1e-3f);
    EXPECT_NEAR(frames[1], 24.0f, 1e-3f);
    {
        KQX::XChangeBlock block(scene(), L"key");
        keyed.TranslationY().SetKeyframe(40.0f / rate, 1.0f);
    }
    // The selection has not changed since the last read, so the new key alone must cause the marks
    // to be read again: 0, 24 and 40.
    EXPECT_EQ(timeline.doGetKeyFrames().size(), 3u) << "a new key of a selected object";
    select({keyed, other});
    // The marks of both joints are merged: 0, 24 and 40 from the first and 10 from the second.
    EXPECT_EQ(timeline.doGetKeyFrames().size(), 4u);
    select({other});
    frames = timeline.doGetKeyFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0], 10.0f, 1e-3f);
}

TEST_F(TimelineEditorTest, TheMainLoopsRedrawPassRepaintsAndTheEditorLeavesIt)
{
    wxUtils::AppMainLoop loop;
    wxUtils::AppMainLoop* const previous = VEK::gVEK.mainLoop;
    // Replaced before the editor is made, so that the editor joins this local loop and
    // loop.redraw() reaches it.
    VEK::gVEK.mainLoop = &loop;
    {
        XTimelineEditor& timeline = makeEditor();
        setFrame(15);
        ASSERT_TRUE(timeline.IsRedrawPending());
        loop.redraw();
        EXPECT_FALSE(timeline.IsRedrawPending());
        // The reference is dead after this, so it is confined to the inner block.
        timeline.Destroy();
        wxYield();
    }
    // The editor has left the loop: a redraw pass reaches nothing destroyed.
    loop.redraw();
    // The global pointer must not keep pointing at the local loop once the function returns.
    VEK::gVEK.mainLoop = previous;
}

TEST_F(TimelineEditorTest, EditorsAreNumberedAndDockedAsTheirOwnWindow)
{
    XTimelineEditor& first = makeEditor();
    // Made directly, because makeEditor would replace the fixture's editor pointer with this one.
    auto* second = new XTimelineEditor(scene());
    ASSERT_TRUE(second->Create(frame, nullptr));
    // Compared with the first editor's index and not with a fixed number, so the test holds
    // whatever index the first one was given.
    EXPECT_EQ(second->GetEditorIndex(), first.GetEditorIndex() + 1);
    EXPECT_EQ(first.Window(), &first);
}

TEST_F(TimelineEditorTest, ADragCutShortByTheWindowGoingClosesItsStep)
{
    XTimelineEditor& timeline = makeEditor();
    const int steps = database().getUndoStackSize();
    // endDrag is not called in this test. Destroying the window in mid-drag has to close the open
    // block, or the scene would be left at depth 1.
    timeline.beginDrag(wxUtils::KQTimelineControl::DragPlaybackEnd, timeline.frameToPixel(100));
    timeline.dragTo(timeline.frameToPixel(70));
    ASSERT_EQ(database().getChangeBlockDepth(), 1);
    timeline.Destroy();
    wxYield();
    EXPECT_EQ(database().getChangeBlockDepth(), 0);
    EXPECT_EQ(database().getUndoStackSize(), steps + 1);
    // The unfinished drag is kept, not rolled back: the playback end stays near 70 and counts as
    // an ordinary undo step.
    EXPECT_NEAR(sceneSettings().PlaybackEndFrame(), 70, 0.5);
}

} // namespace TimelineEditorTest
