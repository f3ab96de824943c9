// The tree's interaction, driven with real X input: drag start distance,
// cancelling a drag, hover expansion, the slow second click, incremental
// search, Left under a hidden root, Return left to the dialog, and the
// rename field (Escape, refused commit, click elsewhere, Tab, widening).
#include "widgets/tree/TreeControl.h"

#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/tree/TreeControlStates.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <map>
#include <string>
#include <vector>

namespace wxUtils {
namespace tree_interaction_test {

using TC = TreeControl;

/// A tree whose rename outcome the test decides.
class RenamingTree : public TreeControl {
public:
    RenamingTree(wxWindow* parent, long style) : TreeControl(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 260), style) {}
    // Each attempt is counted before the verdict, so a refused commit shows up in commits too.
    // Only an accepted one reaches the base class.
    bool onCommitRenameEdit() override
    {
        ++commits;
        return acceptCommit ? TreeControl::onCommitRenameEdit() : false;
    }
    // Runs for a cancelled rename as well, which is how a test can see one teardown with no
    // commit.
    void onDestroyRenameControl() override
    {
        ++destroys;
        TreeControl::onDestroyRenameControl();
    }
    bool acceptCommit = true;
    int commits = 0;
    int destroys = 0;
};

// Fixture that puts a small tree with known items on the screen, drives it through
// wxUIActionSimulator and records the tree's events in seen. A test calls makeTree() first,
// because labelPoint() and state() dereference tree. It then sends input and checks the controller
// state, the recorded events and the items.
class TreeInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree input", wxPoint(20, 20), wxSize(340, 300));
        host = new wxWindow(frame, wxID_ANY);
        // Starts at x = 305, just right of the tree's 300 pixels, so a click on it lands outside
        // the tree.
        other = new wxWindow(host, wxID_ANY, wxPoint(305, 0), wxSize(30, 30));
        other->SetCanFocus(true);
    }
    // The simulated button belongs to the real pointer and outlives a test that stopped early
    // while dragging, so it is released first. Destroy() on a frame only schedules the deletion;
    // the wait afterwards gives it time to happen.
    void TearDown() override
    {
        input.MouseUp();
        frame->Destroy();
        test::settleFor(50);
    }
    RenamingTree* makeTree(long style)
    {
        tree = new RenamingTree(host, style);
        tree->SetSize(0, 0, 300, 260);
        auto* root = new TreeItem("root", *tree);
        tree->SetRoot(root);
        // The order matters to the key tests: after alpha, the prefix "ab" first meets abacus and
        // then, past beta, abbey.
        for (const char* name : {"alpha", "abacus", "beta", "abbey"})
            root->AddChild(items[name] = new TreeItem(name, *tree));
        items["beta"]->AddChild(items["beta1"] = new TreeItem("beta1", *tree));
        // beta is the one item below the root with a child; collapsed, it gives the hover and
        // Right key tests something to expand.
        items["beta"]->Collapse();
        items["root"] = root;
        for (auto type : {wxUTILS_EVT_TREE_BEGIN_DRAG, wxUTILS_EVT_TREE_END_DRAG,
                          wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR, wxUTILS_EVT_TREE_ITEM_ACTIVATED})
            tree->Bind(type, [this](TreeEvent& event) {
                // Recorded before any veto, so a refused drag is counted as well.
                seen.push_back(event);
                if (event.GetEventType() == wxUTILS_EVT_TREE_BEGIN_DRAG && vetoDrag)
                    event.Veto();
                // The drag and editor events return here without Skip() and so count as handled.
                if (event.GetEventType() != wxUTILS_EVT_TREE_ITEM_ACTIVATED)
                    return;
                event.Skip(); // not processed: the tree toggles the item
            });
        frame->Show();
        // Screen coordinates mean little until the window is up, and the window manager may still
        // move it then, hence the further fixed wait.
        test::settleUntil([&] { return tree->IsShownOnScreen(); });
        test::settleFor(250);
        return tree;
    }
    /// The screen point of an item's label (middle of its left part).
    wxPoint labelPoint(const std::string& name, int dx = 0)
    {
        const TreeItem& item = *items[name];
        KQScrollPanel* panel = tree->getScrollablePanel();
        return panel->ClientToScreen(
            panel->logicalToClient(wxPoint(item.getTextX() + 4 + dx, item.getY() + item.getHeight() / 2)));
    }
    void moveTo(const wxPoint& screen)
    {
        input.MouseMove(screen);
        test::settleFor(60);
    }
    // The simulator clicks wherever the pointer is, so the move has to come first.
    void click(const wxPoint& screen)
    {
        moveTo(screen);
        input.MouseClick();
        test::settleFor(60);
    }
    // A simulated key goes to the window that has the keyboard focus; the caller sees to that
    // beforehand.
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.Char(code, modifiers);
        test::settleFor(60);
    }
    unsigned state() const { return tree->getController()->getCurrentState(); }
    // Counts since the last seen.clear(), or since makeTree() if there was none.
    int count(wxEventType type) const
    {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                              [type](const TreeEvent& e) { return e.GetEventType() == type; }));
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    wxWindow* other = nullptr;
    RenamingTree* tree = nullptr;
    std::map<std::string, TreeItem*> items;
    std::vector<TreeEvent> seen;
    // Read when the event arrives, so a test can change it after makeTree().
    bool vetoDrag = false;
    wxUIActionSimulator input;
};

// Runs three presses on the same item: 8 pixels raise no drag event, 9 pixels raise one, and a
// veto of that event leaves the controller in the wait state. Only the accepted drag enters the
// drag state, which Escape then leaves.
TEST_F(TreeInteractionTest, DragsStartPast8PixelsAndEscapeCancelsThem)
{
    makeTree(TC::KQTR_MULTIPLE_SELECTION | TC::KQTR_DRAG_REPARENT);
    struct Case {
        int distance;
        bool veto;
        int beginDrags;
        unsigned state;
    };
    for (const Case& c : {Case{8, false, 0, TreeControlStates::WaitStateId},
                          Case{9, true, 1, TreeControlStates::WaitStateId},
                          Case{9, false, 1, TreeControlStates::DragStateId}}) {
        seen.clear();
        vetoDrag = c.veto;
        const wxPoint from = labelPoint("alpha");
        moveTo(from);
        input.MouseDown();
        test::settleFor(60);
        moveTo(from + wxPoint(c.distance, 0));
        EXPECT_EQ(count(wxUTILS_EVT_TREE_BEGIN_DRAG), c.beginDrags) << c.distance << " " << c.veto;
        EXPECT_EQ(state(), c.state) << c.distance << " " << c.veto;
        if (c.state == TreeControlStates::DragStateId) {
            key(WXK_ESCAPE);
            EXPECT_EQ(state(), TreeControlStates::WaitStateId);
            // Has to stop the test on failure, since back() needs a recorded event. A cancelled
            // drag reports no target item and a zero point.
            ASSERT_EQ(count(wxUTILS_EVT_TREE_END_DRAG), 1);
            EXPECT_EQ(seen.back().GetItem(), nullptr);
            EXPECT_EQ(seen.back().GetPoint(), wxPoint(0, 0));
        }
        // Needed after Escape too: the key ends the drag, but the simulated button is still down.
        input.MouseUp();
        test::settleFor(600); // the next press is no double click
    }
}

TEST_F(TreeInteractionTest, ACollapsedItemUnderARestingPointerExpandsAfterASecond)
{
    makeTree(TC::KQTR_DRAG_REPARENT);
    const wxPoint from = labelPoint("alpha");
    moveTo(from);
    input.MouseDown();
    test::settleFor(60);
    // The way from alpha to beta is long enough to start the drag.
    moveTo(labelPoint("beta"));
    // Wall time from before the pointer comes to rest: on a loaded machine
    // the waits take longer than they ask, never shorter.
    const wxStopWatch resting;
    // A last small move after the watch has started, so the measured time covers the whole rest.
    moveTo(labelPoint("beta", 2));
    ASSERT_EQ(state(), TreeControlStates::DragStateId);
    test::settleFor(600);
    // Checked only while less than a second has surely passed; on a slow machine the item may
    // rightly be open by now.
    if (resting.Time() < 950) {
        EXPECT_TRUE(items["beta"]->IsCollapsed()); // not yet
    }
    test::settleUntil([&] { return items["beta"]->IsExpanded(); });
    EXPECT_TRUE(items["beta"]->IsExpanded());
    // The limit is 50 ms short of a full second to allow for timer tolerance.
    EXPECT_GE(resting.Time(), 950); // not before the second is over
    test::saveScreenshot("tree-drag-hover");
    input.MouseUp();
    test::settleFor(100);
    EXPECT_EQ(state(), TreeControlStates::WaitStateId);
    ASSERT_EQ(count(wxUTILS_EVT_TREE_END_DRAG), 1);
}

TEST_F(TreeInteractionTest, ASlowSecondClickAsksForTheEditorUnlessADoubleClickCameFirst)
{
    makeTree(0);
    click(labelPoint("beta"));
    ASSERT_TRUE(items["beta"]->IsSelected());
    test::settleFor(600); // no double click
    // Taken before the second click is sent, so the time waited includes the click's own settling
    // as well as the delay before the editor event.
    const wxLongLong released = wxGetLocalTimeMillis();
    click(labelPoint("beta"));
    test::settleUntil([&] { return count(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR) > 0; });
    ASSERT_EQ(count(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR), 1);
    const long waited = (wxGetLocalTimeMillis() - released).ToLong();
    EXPECT_GE(waited, 380);
    EXPECT_EQ(seen.back().GetItem(), items["beta"]);

    seen.clear();
    test::settleFor(600);
    moveTo(labelPoint("beta"));
    input.MouseDblClick();
    // Longer than the pause before a slow click's editor request, so a request that the double
    // click failed to prevent would show up here.
    test::settleFor(900);
    EXPECT_EQ(count(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR), 0);
    EXPECT_EQ(count(wxUTILS_EVT_TREE_ITEM_ACTIVATED), 1);
}

TEST_F(TreeInteractionTest, KeysSearchNavigateAndLeaveReturnAlone)
{
    makeTree(TC::KQTR_HIDE_ROOT);
    // Gives the tree the keyboard focus and makes alpha the focus item, from which the search
    // starts.
    click(labelPoint("alpha"));
    ASSERT_EQ(tree->GetFocusItem(), items["alpha"]);
    input.Text("ab");
    test::settleFor(80);
    EXPECT_EQ(tree->GetSelectedItem(), items["abacus"]); // the first after the focus
    // Lets the typed prefix expire; otherwise the next letters would extend it to "abab", which
    // matches nothing.
    test::settleFor(300);
    input.Text("ab");
    test::settleFor(80);
    EXPECT_EQ(tree->GetSelectedItem(), items["abbey"]); // a new search from the new focus

    tree->SetFocusItem(items["beta"]);
    key(WXK_LEFT); // top level under a hidden root: the item before it
    EXPECT_EQ(tree->GetSelectedItem(), items["abacus"]);
    key(WXK_DOWN);
    EXPECT_EQ(tree->GetSelectedItem(), items["beta"]);
    key(WXK_RIGHT); // collapsed: expands
    EXPECT_TRUE(items["beta"]->IsExpanded());

    // Return toggles the unactivated item and is not consumed.
    wxKeyEvent ret(wxEVT_KEY_DOWN);
    ret.m_keyCode = WXK_RETURN;
    // Sent straight to the controller because its return value is what counts: false leaves the
    // key to the dialog.
    EXPECT_FALSE(tree->getController()->OnEvent(ret));
    // beta was expanded by the Right key above, so the toggle collapses it.
    EXPECT_TRUE(items["beta"]->IsCollapsed());
    EXPECT_EQ(count(wxUTILS_EVT_TREE_ITEM_ACTIVATED), 1);
}

TEST_F(TreeInteractionTest, RenameFieldCommitsCancelsAndWidens)
{
    makeTree(0);
    tree->SelectExclusively(items["beta"]);
    // Selecting from code need not move the keyboard focus, and F2 has to reach the panel.
    tree->getScrollablePanel()->SetFocus();
    test::settleFor(60);

    key(WXK_F2);
    KQTextRenameCtrl* field = tree->getRenameControl();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->getText(), "beta");
    key(WXK_ESCAPE); // cancel: no commit
    EXPECT_EQ(tree->getRenameControl(), nullptr);
    EXPECT_EQ(tree->destroys, 1);
    EXPECT_EQ(tree->commits, 0);
    EXPECT_EQ(items["beta"]->GetLabel(), "beta");

    tree->EditLabel(items["beta"]);
    test::settleFor(80);
    // Escape destroyed the first field, so the old pointer must not be used again.
    field = tree->getRenameControl();
    ASSERT_TRUE(field);
    // Replaces "beta" rather than adding to it, so the label must start out selected.
    input.Text("gamma");
    test::settleFor(60);
    key(WXK_TAB); // does nothing
    EXPECT_EQ(tree->getRenameControl(), field);
    EXPECT_EQ(field->getText(), "gamma");
    tree->acceptCommit = false;
    key(WXK_RETURN); // refused: kept, its text selected again
    EXPECT_EQ(tree->getRenameControl(), field);
    EXPECT_EQ(field->getSelectionString(), "gamma");
    tree->acceptCommit = true;
    const int width = field->GetSize().x;
    // The refused commit left "gamma" selected, so this text replaces it. The longer field must
    // grow, yet keep its right edge inside the parent.
    input.Text("gammagammagamma");
    test::settleFor(80);
    EXPECT_GT(field->GetSize().x, width);
    EXPECT_LE(field->GetPosition().x + field->GetSize().x, field->GetParent()->GetClientSize().x);
    // Nothing is selected now, so this is appended, making a text long enough to test the limit
    // again.
    input.Text("gammagammagammagammagammagammagammagammagamma");
    test::settleFor(80);
    EXPECT_LE(field->GetPosition().x + field->GetSize().x, field->GetParent()->GetClientSize().x);

    // acceptCommit is true again, so leaving the field stores the text and ends the rename.
    click(other->ClientToScreen(wxPoint(10, 10))); // elsewhere: commits
    EXPECT_EQ(tree->getRenameControl(), nullptr);
    EXPECT_TRUE(items["beta"]->GetLabel().StartsWith("gammagamma"));
    EXPECT_EQ(tree->getRenameItem(), nullptr);
}

} // namespace tree_interaction_test
} // namespace wxUtils
