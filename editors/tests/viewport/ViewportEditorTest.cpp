// The viewport editor in a real window under a virtual display: at most one
// frame per main-loop pass, what marks a hidden editor, the context menu,
// the cursors, and palette items and files dropped onto it.
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XTransform.h"
#include "database/changes/ChangeSet.h"
#include "editors/tests/EditorFixture.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/palette/KQPalette.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tests/PointerScript.h"

#include "editors/viewport/XViewportEditor.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <functional>
#include <string>
#include <vector>

namespace ViewportEditorTest {

using KQX::XObject;
using KQXUI::XViewportEditor;
using KQXUI::XViewportEditorDropTarget;
using wxUtils::test::settleFor;
using wxUtils::test::settleUntil;

/// The editor with its scene callbacks opened, counting the context menus
/// it was asked to fill; with `menuItems` it adds that many items.
class EditorProbe : public XViewportEditor {
public:
    using XViewportEditor::OnSceneChanged;
    using XViewportEditor::OnSceneLoaded;
    using XViewportEditor::OnSceneSelectionChanged;
    using XViewportEditor::OnSceneTimeChanged;
    using XViewportEditor::XViewportEditor;

    // Counts the request before adding anything, so a menu left empty is counted too. The
    // right-click test needs this to tell "asked, but nothing added" from "never asked".
    void OnAddCustomItemsToContextMenu(wxMouseEvent&, wxUtils::KQMenu& menu) override
    {
        ++menusAsked;
        for (int i = 0; i < menuItems; ++i)
            menu.add(wxNewId(), "Item");
    }
    int menusAsked = 0;
    int menuItems = 0;
};

/// Counts the frames a canvas draws.
struct FrameCounter : wxUtils::VEKRenderCallback {
    // The count also takes in frames drawn while the window comes up, so the tests compare two
    // readings of it and never its absolute value.
    void PostRenderCallback(void*) override { ++frames; }
    int frames = 0;
};

/// The editor's drop target, recording what it answers while dragged over.
class RecordingDropTarget : public XViewportEditorDropTarget {
public:
    using XViewportEditorDropTarget::XViewportEditorDropTarget;
    // Hands the base class's answer on unchanged, so the drag behaves as it would without the
    // recording.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override
    {
        lastOver = XViewportEditorDropTarget::OnDragOver(x, y, defaultResult);
        return lastOver;
    }
    // Starts as an error, so a drag that never reaches the view cannot pass for an accepted copy.
    wxDragResult lastOver = wxDragError;
};

// The frame owns the pane and the pane owns the editor, as wxWidgets parents delete their
// children, so the raw pointers here are never deleted by hand. The counter is a plain member that
// the editor only points to; it must be unregistered while the editor still exists.
class ViewportEditorTest : public KQXUI::test::EditorFixture {
protected:
    // Order matters: the scene comes from the base fixture, the pane must be known to the layout
    // before the editor is created against it, and the counter is registered before the frame is
    // shown so that it sees the first frames as well.
    void SetUp() override
    {
        EditorFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Viewport", wxPoint(0, 0), wxSize(700, 400));
        pane = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(340, 360));
        layout.init(frame);
        ASSERT_TRUE(layout.addWindow(pane, "Viewport"));
        editor = new EditorProbe(scene(), pane);
        editor->SetSize(pane->GetClientSize());
        editor->Create(pane, &layout);
        editor->registerRenderCallback(&counter);
        frame->Show();
        ASSERT_TRUE(layout.showWindow("Viewport", true));
        // The context and the shown state arrive through window events, so the loop has to run
        // before either can be relied on. The assertion after it stops the test body from running
        // without a context.
        settleUntil([this] { return editor->hasGLContext() && editor->IsShownOnScreen(); });
        ASSERT_TRUE(editor->hasGLContext()) << "no OpenGL 3.3 core context on this display";
    }
    // Undoes the set-up from the inside out. Destroying a top-level window is deferred by
    // wxWidgets, so the yield lets the frame and the editor in it go while the scene they use
    // still exists; only then does the base fixture end.
    void TearDown() override
    {
        editor->unregisterRenderCallback(&counter);
        layout.term();
        frame->Destroy();
        wxYield();
        EditorFixture::TearDown();
    }
    /// What the main loop's redraw pass does, once.
    int framesOfOnePass()
    {
        // Reports a difference, so frames drawn earlier by paints do not count. One pass is
        // expected to give 1 when something was marked and 0 otherwise.
        const int before = counter.frames;
        editor->onAppMainLoopRedraw();
        return counter.frames - before;
    }
    // A fixed point well inside the view: the pane is made 340 by 360, whose exact middle would be
    // (170, 180).
    wxPoint centreOnScreen() const { return editor->ClientToScreen(wxPoint(160, 160)); }

    wxFrame* frame = nullptr;
    wxPanel* pane = nullptr;
    VEK::LayoutManager layout; // layouts in memory only
    EditorProbe* editor = nullptr;
    FrameCounter counter;
};

TEST_F(ViewportEditorTest, ManyChangesInOneTickDrawOneFrame)
{
    // Lets the events left over from showing the window arrive and spends their mark in one pass.
    // Without this clean start, the later checks could pass on an old mark.
    settleFor(100);
    framesOfOnePass();
    ASSERT_FALSE(editor->IsRedrawPending());
    const XObject box = make(KQX::XTransform::TypeID, L"box");
    const int framesBefore = counter.frames;
    // Each turn opens and closes its own change block, so the scene reports up to a thousand
    // separate changes, not one large one. They must still add up to a single pending mark: the
    // first pass below draws 1 frame, the second 0.
    for (int i = 0; i < 1000; ++i) {
        KQX::XChangeBlock block(scene(), L"move");
        box.Attribute(L"TranslateX").SetFloat(float(i));
    }
    EXPECT_EQ(counter.frames, framesBefore) << "scene callbacks never draw";
    EXPECT_TRUE(editor->IsRedrawPending());
    EXPECT_EQ(framesOfOnePass(), 1);
    EXPECT_EQ(framesOfOnePass(), 0) << "nothing new: nothing drawn";
    EXPECT_FALSE(editor->IsRedrawPending());
}

TEST_F(ViewportEditorTest, AFramePaintedForTheWindowAnswersTheMarkAndAnImageDoesNot)
{
    settleFor(100);
    framesOfOnePass();
    ASSERT_FALSE(editor->IsRedrawPending());

    // An image drawn off screen leaves the window as it was: the mark stays.
    make(KQX::XTransform::TypeID, L"first");
    ASSERT_TRUE(editor->IsRedrawPending());
    wxImage image(64, 48);
    editor->createContextForBitmap(image);
    ASSERT_TRUE(editor->writeToBitmap(image, false));
    EXPECT_TRUE(editor->IsRedrawPending()) << "an image is not the window's frame";
    // Draws the frame still owed to the window and so clears the mark, which the next step needs
    // in order to see a mark of its own.
    EXPECT_EQ(framesOfOnePass(), 1);

    // The toolkit's paint, as when a closing menu uncovers the view, draws
    // the scene as it stands: the next pass has nothing new to draw.
    make(KQX::XTransform::TypeID, L"second");
    ASSERT_TRUE(editor->IsRedrawPending());
    const int framesBefore = counter.frames;
    editor->wxWindow::Refresh(); // the window's own invalidation, not the editor's mark
    // The invalidation only queues a paint, so the loop must run until the counter moves. No
    // redraw pass is called in between, which makes the paint alone responsible for the cleared
    // mark.
    settleUntil([&] { return counter.frames > framesBefore; });
    ASSERT_GT(counter.frames, framesBefore) << "the paint drew a frame";
    EXPECT_FALSE(editor->IsRedrawPending());
    EXPECT_EQ(framesOfOnePass(), 0) << "drawn once, not again by the pass";

    make(KQX::XTransform::TypeID, L"third");
    EXPECT_TRUE(editor->IsRedrawPending()) << "a change after the paint marks again";
    EXPECT_EQ(framesOfOnePass(), 1);
    editor->releaseContextForBitmap(image);
}

TEST_F(ViewportEditorTest, AHiddenEditorIsMarkedByChangesButNotByTimeOrSelection)
{
    framesOfOnePass();
    ASSERT_TRUE(layout.showWindow("Viewport", false));
    ASSERT_FALSE(editor->IsVisible());
    // An empty change set: the mark expected from the change event cannot depend on what was
    // changed. It and the change built from it are declared outside the table because the
    // callbacks capture the change by reference and run later.
    const db::ChangeSet changes;
    const KQX::XSceneChange change(scene(), KQX::XDatabaseChange(scene(), changes));
    struct Case {
        const char* event;
        std::function<void()> raise;
        bool marksWhenHidden;
    };
    const Case cases[] = {
        {"time", [&] { editor->OnSceneTimeChanged(&scene(), false); }, false},
        {"selection", [&] { editor->OnSceneSelectionChanged(&scene(), false); }, false},
        {"load", [&] { editor->OnSceneLoaded(&scene()); }, false},
        {"change", [&] { editor->OnSceneChanged(change, false); }, true},
    };
    // Every case runs twice from a clean start, first hidden, then shown. For "time" the mark must
    // read false and then true; for "change" it must read true both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_TRUE(layout.showWindow("Viewport", true));
        settleFor(50);
        framesOfOnePass();
        ASSERT_FALSE(editor->IsRedrawPending());
        ASSERT_TRUE(layout.showWindow("Viewport", false));
        c.raise();
        EXPECT_EQ(editor->IsRedrawPending(), c.marksWhenHidden);
        ASSERT_TRUE(layout.showWindow("Viewport", true));
        // Showing the pane again may mark the editor by itself, and the change case still carries
        // its hidden mark. Both are spent here, so the last check sees only the mark of the event
        // raised after it.
        settleFor(50);
        framesOfOnePass();
        c.raise();
        EXPECT_TRUE(editor->IsRedrawPending()) << "shown, every event marks";
    }
}

TEST_F(ViewportEditorTest, ARightClickOpensAMenuOnlyWhenItemsWereAdded)
{
    wxUtils::test::UserInput input;
    wxUIActionSimulator& mouse = input.simulator();
    // The pointer is moved and the loop run before the click, so the editor has handled the motion
    // by the time the button event comes. The wait afterwards gives a menu time to appear.
    const auto rightClick = [&] {
        mouse.MouseMove(centreOnScreen());
        settleFor(100);
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        settleFor(200);
    };
    rightClick();
    EXPECT_EQ(editor->menusAsked, 1) << "the controller left the release to the editor";
    // Looks five pixels right of and below the click, a point that a popup opened with its corner
    // at the pointer would cover.
    EXPECT_EQ(wxUtils::KQPopupMenu::findShownPopupAt(centreOnScreen() + wxPoint(5, 5)), nullptr)
        << "a plain editor opens no menu";

    editor->menuItems = 1;
    rightClick();
    // The count runs on from the first click, so 2 means one request for each click.
    EXPECT_EQ(editor->menusAsked, 2);
    wxUtils::KQPopupMenu* popup = wxUtils::KQPopupMenu::findShownPopupAt(centreOnScreen() + wxPoint(5, 5));
    ASSERT_NE(popup, nullptr) << "an added item shows the menu at the click";
    wxUtils::test::saveScreenshot("viewport-editor-context-menu");
    popup->Dismiss();
    settleFor(100);
}

TEST_F(ViewportEditorTest, CursorsOutsideTheTableChangeNothing)
{
    editor->SetCursor(KQXUI::ViewportHandCursor);
    // A wxCursor shares its data by reference count, and IsSameAs compares that shared data. The
    // checks below therefore ask whether the very same cursor is still set, not one that merely
    // looks alike.
    const wxCursor hand = editor->GetCursor();
    ASSERT_TRUE(hand.IsOk());
    for (int index : {3, -1}) {
        editor->SetCursor(static_cast<KQXUI::ViewportCursors>(index));
        EXPECT_TRUE(editor->GetCursor().IsSameAs(hand)) << index;
    }
    // A valid cursor must still replace the hand. This also shows that the comparison can fail, so
    // the equalities above mean something.
    editor->SetCursor(KQXUI::ViewportWaitCursor);
    EXPECT_FALSE(editor->GetCursor().IsSameAs(hand));
}

/// A palette of three items beside the editor; the first two carry data.
class PaletteDropTest : public ViewportEditorTest {
protected:
    void SetUp() override
    {
        ViewportEditorTest::SetUp();
        palette = new wxUtils::KQPalette;
        ASSERT_TRUE(palette->Create(frame, wxID_ANY, wxPoint(360, 0), wxSize(320, 360),
                                    wxUtils::KQPalette::KQPALETTE_STANDARD_VIEWS |
                                        wxUtils::KQPalette::KQPALETTE_MULTIPLE_SELECTION |
                                        wxUtils::KQPalette::KQPALETTE_SHOW_LABELS));
        palette->SetSize(360, 0, 320, 360);
        // The green value steps through 60, 120 and 180, which makes the three swatches
        // distinguishable in a screenshot. Items 0 and 1 point to the same integer, and item 2 has
        // a null pointer, the case without data.
        for (int i = 0; i < 3; ++i) {
            auto* image = new wxImage(32, 32);
            image->SetRGB(wxRect(0, 0, 32, 32), 200, 60 + 60 * i, 40);
            items.push_back(palette->addPaletteItem(wxString::Format("asset %d", i), image, 0, "",
                                                    i < 2 ? static_cast<void*>(&data) : nullptr));
        }
        palette->Layout();
        target = new RecordingDropTarget(editor);
        editor->SetDropTarget(target); // replaces (and deletes) the editor's own
        settleFor(100);
    }

    wxUtils::KQPalette* palette = nullptr;
    std::vector<wxUtils::KQPaletteItem*> items;
    RecordingDropTarget* target = nullptr;
    int data = 0;
};

TEST_F(PaletteDropTest, ADraggedPaletteItemIsACopyAndItsDropLeavesTheSceneAsItWas)
{
    // Selected beforehand so that the empty selection after the drop is a visible effect.
    palette->selectItem(items[0]);
    const int stepsBefore = undoSteps();
    const std::vector<std::wstring> pathsBefore = scenePaths();
    wxUIActionSimulator input;
    const wxRect rect = palette->getItemRect(items[0]);
    const wxUtils::KQScrollPanel* panel = palette->getScrollablePanel();
    // The item's rectangle is in the panel's scrolled coordinates, so it goes through the client
    // area to the screen, where the simulator works. The point is the middle of the item's width,
    // 12 pixels below its top.
    const wxPoint from = panel->ClientToScreen(panel->logicalToClient(wxPoint(rect.x + rect.width / 2, rect.y + 12)));
    input.MouseMove(from);
    settleFor(80);
    input.MouseDown();
    settleFor(80);
    {
        wxUtils::test::PointerScript script(from, centreOnScreen());
        // Waits for both conditions, since the script may finish before the drop has been handled.
        // The script's scope ends before the results are checked.
        settleUntil([&] { return script.finished() && palette->getSelectedItems().empty(); });
    }
    settleFor(200);
    EXPECT_EQ(target->lastOver, wxDragCopy) << "the copy cursor over the view";
    EXPECT_TRUE(palette->getSelectedItems().empty()) << "the drop clears the palette's selection";
    EXPECT_EQ(undoSteps(), stepsBefore);
    EXPECT_EQ(scenePaths(), pathsBefore);
    wxUtils::test::saveScreenshot("viewport-editor-palette-drop");
}

// Calls the target directly, without a pointer. The proposed result always differs from the
// expected one, move against copy or copy against none, so an answer that merely echoed the
// proposal would fail.
TEST_F(PaletteDropTest, DropsOfItemsClearTheirPaletteAndFilesAreRefused)
{
    const int stepsBefore = undoSteps();
    // One item with data: a copy, the palette's selection cleared.
    palette->selectItem(items[0]);
    wxUtils::KQUserDataObject one("PaletteItem", items[0]);
    EXPECT_EQ(target->onDropDataObject(10, 10, &one, wxDragMove), wxDragCopy);
    EXPECT_TRUE(palette->getSelectedItems().empty());
    // One item without data: a copy, nothing else.
    palette->selectItem(items[2]);
    wxUtils::KQUserDataObject bare("PaletteItem", items[2]);
    EXPECT_EQ(target->onDropDataObject(10, 10, &bare, wxDragMove), wxDragCopy);
    EXPECT_EQ(palette->getSelectedItems().size(), 1u);
    // Several items: their palette's selection cleared; an empty list refused.
    palette->selectItem(items[1]);
    // The list starts with a null entry, so the palette has to be found through a later item.
    wxUtils::KQPalette::Items several{nullptr, items[1], items[2]};
    wxUtils::KQUserDataObject many("PaletteItems", &several);
    EXPECT_EQ(target->onDropDataObject(10, 10, &many, wxDragMove), wxDragCopy);
    EXPECT_TRUE(palette->getSelectedItems().empty());
    wxUtils::KQPalette::Items none;
    wxUtils::KQUserDataObject empty("PaletteItems", &none);
    EXPECT_EQ(target->onDropDataObject(10, 10, &empty, wxDragCopy), wxDragNone);

    wxFileDataObject files;
    // The path is only text in the data object; the test creates no such file.
    files.AddFile("/tmp/scene.xml");
    EXPECT_EQ(target->onDropDataObject(10, 10, &files, wxDragCopy), wxDragNone) << "files are refused";
    wxUtils::KQUserDataObject other("SomethingElse", &data);
    EXPECT_EQ(target->onDropDataObject(10, 10, &other, wxDragCopy), wxDragNone);
    // One check for all six calls above: neither the accepted nor the refused ones may add an undo
    // step.
    EXPECT_EQ(undoSteps(), stepsBefore);
}

// The question takes no coordinates, so the real pointer has to be moved and the motion handled
// before each answer. By the sizes in SetUp the second point lies 460 pixels into the frame,
// beyond the 340 of the pane.
TEST_F(PaletteDropTest, OnlyThePointerInsideTheViewIsADropLocation)
{
    wxUIActionSimulator input;
    input.MouseMove(centreOnScreen());
    settleFor(80);
    EXPECT_TRUE(target->IsValidDragDropLocation());
    input.MouseMove(palette->ClientToScreen(wxPoint(100, 100)));
    settleFor(80);
    EXPECT_FALSE(target->IsValidDragDropLocation());
}

} // namespace ViewportEditorTest
