// Tabs under real X input: selecting on release, the close box and its
// veto, reordering by drag, dragging into another notebook of the group and
// back with the right button, and the not-allowed cursor over another group.
#include "widgets/shell/KQNotebook.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_notebook_input_test {

class KQNotebookInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(30, 30), wxSize(860, 360));
        wxTheApp->SetTopWindow(frame);
        host = new wxWindow(frame, wxID_ANY);
        left = new KQNotebook(host, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        right = new KQNotebook(host, wxID_ANY, wxPoint(420, 0), wxSize(400, 300));
        left->setNotebookGroupID("docks");
        right->setNotebookGroupID("docks");
        for (int i = 0; i < 3; ++i) {
            leftPages.push_back(new wxWindow(left, wxID_ANY));
            left->add(leftPages.back(), wxString::Format("Left %d", i), nullptr, true);
        }
        rightPage = new wxWindow(right, wxID_ANY);
        right->add(rightPage, "Right 0");
        frame->Show();
        test::settleUntil([&] { return right->IsShownOnScreen(); });
        test::settleFor(200);
    }
    void TearDown() override
    {
        input.simulator().MouseUp();
        frame->Destroy();
    }
    /// A point in the middle of a page's tab, left of its close box.
    wxPoint onTab(KQNotebook* notebook, wxWindow* page)
    {
        const KQNotebookWindowData& data = *notebook->getWindowData(page);
        return {data.tabX + 8, 11};
    }
    wxPoint onCloseBox(KQNotebook* notebook, wxWindow* page)
    {
        const KQNotebookWindowData& data = *notebook->getWindowData(page);
        return {data.tabX + data.tabWidth - 10, 11};
    }
    void moveTo(const wxWindow& window, const wxPoint& client)
    {
        input.simulator().MouseMove(test::screenPoint(window, client));
        test::settleFor(60);
    }
    /// Presses on `from` and moves in steps to `to` (client points of the
    /// two windows), the button still down.
    void dragTo(KQNotebook* from, const wxPoint& start, const wxWindow& over, const wxPoint& end)
    {
        moveTo(*from, start);
        input.simulator().MouseDown();
        test::settleFor(60);
        const wxPoint a = test::screenPoint(*from, start);
        const wxPoint b = test::screenPoint(over, end);
        for (int step = 1; step <= 6; ++step) {
            input.simulator().MouseMove(a + (b - a) * step / 6);
            test::settleFor(40);
        }
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQNotebook* left = nullptr;
    KQNotebook* right = nullptr;
    std::vector<wxWindow*> leftPages;
    wxWindow* rightPage = nullptr;
    test::UserInput input;
};

TEST_F(KQNotebookInputTest, AClickSelectsOnReleaseAndACloseBoxAsksFirst)
{
    moveTo(*left, onTab(left, leftPages[1]));
    input.simulator().MouseDown();
    test::settleFor(80);
    EXPECT_EQ(left->getSelectedWindow(), leftPages[0]); // not on the press
    moveTo(*left, onTab(left, leftPages[1]) + wxPoint(5, 3)); // within 8 pixels
    input.simulator().MouseUp();
    test::settleFor(80);
    EXPECT_EQ(left->getSelectedWindow(), leftPages[1]);

    bool veto = true;
    std::vector<wxWindow*> asked;
    left->Bind(wxUTILS_EVT_NBK_CLOSING_WINDOW, [&](KQNotebookEvent& event) {
        asked.push_back(event.getTabWindow());
        if (veto)
            event.Veto();
    });
    input.click(*left, onCloseBox(left, leftPages[2]));
    ASSERT_EQ(asked, std::vector<wxWindow*>{leftPages[2]});
    EXPECT_TRUE(left->containsWindow(leftPages[2])); // vetoed
    EXPECT_EQ(left->getSelectedWindow(), leftPages[1]);
    veto = false;
    test::settleFor(600); // a second press this soon would be a double click
    input.click(*left, onCloseBox(left, leftPages[2]));
    EXPECT_FALSE(left->containsWindow(leftPages[2]));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(KQNotebookInputTest, DraggingReordersWithinTheStrip)
{
    std::vector<wxWindow*> finished;
    left->Bind(wxUTILS_EVT_NBK_DRAGGING_FINISHED, [&](KQNotebookEvent& e) { finished.push_back(e.getTabWindow()); });
    // Tab 0 dropped on tab 2 (after it in the order): it goes after tab 2.
    dragTo(left, onTab(left, leftPages[0]), *left, onTab(left, leftPages[2]));
    input.simulator().MouseUp();
    test::settleFor(80);
    EXPECT_EQ(left->getNthWindow(2), leftPages[0]);
    EXPECT_EQ(left->getNthWindow(0), leftPages[1]);
    EXPECT_EQ(finished, std::vector<wxWindow*>{leftPages[0]});
    // Back onto tab 1 (before it): it goes before it.
    dragTo(left, onTab(left, leftPages[0]), *left, onTab(left, leftPages[1]));
    input.simulator().MouseUp();
    test::settleFor(80);
    EXPECT_EQ(left->getNthWindow(0), leftPages[0]);
}

TEST_F(KQNotebookInputTest, ADragIntoTheGroupMovesAtOnceAndTheRightButtonSendsItBack)
{
    dragTo(left, onTab(left, leftPages[1]), *right, wxPoint(200, 11));
    // Moved while the button is still down.
    EXPECT_TRUE(right->containsWindow(leftPages[1]));
    EXPECT_FALSE(left->containsWindow(leftPages[1]));
    EXPECT_EQ(leftPages[1]->GetParent(), right);
    EXPECT_TRUE(left->GetCursor().IsSameAs(left->getDragCursor(true)));
    input.simulator().MouseDown(wxMOUSE_BTN_RIGHT);
    input.simulator().MouseUp(wxMOUSE_BTN_RIGHT);
    test::settleFor(80);
    EXPECT_FALSE(right->containsWindow(leftPages[1]));
    EXPECT_EQ(left->getNthWindow(2), leftPages[1]); // at the end of its first notebook
    input.simulator().MouseUp();
    test::settleFor(80);

    // Dropped over the other notebook: it stays there.
    dragTo(left, onTab(left, leftPages[0]), *right, wxPoint(200, 11));
    input.simulator().MouseUp();
    test::settleFor(80);
    EXPECT_TRUE(right->containsWindow(leftPages[0]));
    EXPECT_EQ(right->getSelectedWindow(), rightPage); // not its only page: not selected there
}

TEST_F(KQNotebookInputTest, OverAnotherGroupTheCursorSaysNoAndNothingMoves)
{
    right->setNotebookGroupID("editors");
    dragTo(left, onTab(left, leftPages[1]), *right, wxPoint(200, 11));
    EXPECT_TRUE(left->GetCursor().IsSameAs(left->getDragCursor(false)));
    input.simulator().MouseUp();
    test::settleFor(80);
    EXPECT_TRUE(left->containsWindow(leftPages[1]));
    EXPECT_EQ(right->numberOfWindows(), 1);
}

TEST_F(KQNotebookInputTest, TheTabUnderTheDragInAnotherNotebookIsFoundInThatNotebooksCoordinates)
{
    // The page moves to the right notebook, where the pointer stands over
    // its own tab at the right notebook's x 20 (the left notebook's x 440):
    // the hit test must use the right notebook's point.
    dragTo(left, onTab(left, leftPages[1]), *right, wxPoint(200, 11));
    ASSERT_TRUE(right->containsWindow(leftPages[1]));
    const KQNotebookWindowData& moved = *right->getWindowData(leftPages[1]);
    moveTo(*right, wxPoint(moved.tabX + 6, 11));
    moveTo(*right, wxPoint(moved.tabX + 8, 11));
    EXPECT_TRUE(left->GetCursor().IsSameAs(left->getDragCursor(false))); // over the dragged tab itself
    moveTo(*right, onTab(right, rightPage));
    EXPECT_TRUE(left->GetCursor().IsSameAs(left->getDragCursor(true)));
    EXPECT_EQ(right->getWindowDropMarker(), rightPage);
    input.simulator().MouseUp();
    test::settleFor(80);
}

} // namespace kq_notebook_input_test
} // namespace wxUtils
