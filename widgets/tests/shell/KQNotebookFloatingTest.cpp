// Floating pages and full screen: where a docked page returns, the size of a
// floating window made without one, a floating window that cannot be made,
// the "Float" menu command, and Escape in full screen.
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQNotebookFloating.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <vector>

namespace wxUtils {
namespace kq_notebook_floating_test {

/// A notebook whose floating windows cannot be made.
class NotebookWithoutFloatingWindows : public KQNotebook {
public:
    using KQNotebook::KQNotebook;

protected:
    // Returning null makes floatWindow take its failure path, which must leave the page as it was.
    NotebookFloatingWindow* makeFloatingWindow(wxWindow*, wxWindow*, const wxString&, const wxPoint&,
                                               const wxSize&) override
    {
        return nullptr;
    }
};

// Sets up three docked pages in a visible 400 by 300 notebook, with page 0 selected because it was
// added first. The recorder keeps the order of the four float and unfloat events, so a test can
// check both what was announced and that nothing was.
class KQNotebookFloatingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "floating", wxPoint(40, 40), wxSize(460, 360));
        wxTheApp->SetTopWindow(frame);
        host = new wxWindow(frame, wxID_ANY);
        notebook = new KQNotebook(host, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        notebook->SetSize(0, 0, 400, 300);
        for (int i = 0; i < 3; ++i) {
            made.push_back(new wxWindow(notebook, wxID_ANY));
            notebook->add(made.back(), wxString::Format("Page %d", i));
        }
        // The handlers write into this fixture's vector, so they must not be called once the
        // fixture is gone.
        for (const auto type : {wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED, wxUTILS_EVT_NBK_TAB_FLOATED,
                                wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED, wxUTILS_EVT_NBK_TAB_UNFLOATED})
            notebook->Bind(type, [this](KQNotebookEvent& event) { events.push_back(event.GetEventType()); });
        frame->Show();
        test::settleUntil([&] { return notebook->IsShownOnScreen(); });
    }
    // Pages that are already docked, or that a test moved to another notebook, are passed as well;
    // the result is ignored on purpose.
    void TearDown() override
    {
        // The recorder goes with this fixture: nothing may float when the
        // notebook docks its pages on the way out.
        for (wxWindow* page : made)
            notebook->unfloatWindow(page);
        frame->Destroy();
    }
    // Walks selectable pages without wrapping round, so the loop ends at null after the last tab.
    // Floating and hidden pages are left out, which makes this the visible order of the strip.
    std::vector<wxWindow*> tabOrder()
    {
        std::vector<wxWindow*> order;
        for (wxWindow* w = notebook->getFirstWindow(true); w; w = notebook->getNextWindow(w, true, false))
            order.push_back(w);
        return order;
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQNotebook* notebook = nullptr;
    std::vector<wxWindow*> made;
    std::vector<wxEventType> events;
};

TEST_F(KQNotebookFloatingTest, ADockedPageReturnsAfterTheTabThatPrecededIt)
{
    struct Case {
        int floated;
        int removedMeanwhile; // -1: none
        std::vector<int> order;
    };
    // Floated from the middle: back after tab 0; tab 0 gone: at the end;
    // floated from the front: back at the front.
    const Case cases[] = {{1, -1, {0, 1, 2}}, {1, 0, {2, 1}}, {0, -1, {0, 1, 2}}};
    for (const Case& c : cases) {
        wxWindow* page = made[static_cast<std::size_t>(c.floated)];
        ASSERT_TRUE(notebook->floatWindow(page, wxDefaultPosition, wxDefaultSize, false));
        EXPECT_TRUE(notebook->isFloating(page));
        EXPECT_FALSE(notebook->windowCanBeSelected(page));
        // With page 1 floated the full enumeration is 0, 2, 1, so the floated page has index 2
        // whichever tab it came from.
        EXPECT_EQ(notebook->getNthWindow(2), page); // floating pages come after the docked ones
        // Takes away the tab the floated page would return behind. In the second case only tab 2
        // is left docked, so page 1 lands after it and the order is 2, 1.
        if (c.removedMeanwhile >= 0)
            notebook->remove(made[static_cast<std::size_t>(c.removedMeanwhile)]);
        ASSERT_TRUE(notebook->unfloatWindow(page));
        std::vector<wxWindow*> expected;
        for (int i : c.order)
            expected.push_back(made[static_cast<std::size_t>(i)]);
        EXPECT_EQ(tabOrder(), expected) << "floated " << c.floated;
        EXPECT_EQ(page->GetParent(), notebook);
        if (c.removedMeanwhile >= 0)
            notebook->add(made[static_cast<std::size_t>(c.removedMeanwhile)], "again");
        // A null second argument moves the page to the end, so doing this for 0, 1 and 2 in turn
        // sorts them. From 2 1 0 the steps give 2 1 0, then 2 0 1, then 0 1 2. The next case
        // relies on that starting order.
        for (wxWindow* w : made) // back to 0 1 2
            notebook->reorderWindow(w, nullptr);
    }
    EXPECT_EQ(events.front(), wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED);
    EXPECT_EQ(events.back(), wxUTILS_EVT_NBK_TAB_UNFLOATED);
}

TEST_F(KQNotebookFloatingTest, FloatingTheSelectionSelectsTheNextAndClosingTheWindowDocks)
{
    ASSERT_TRUE(notebook->floatWindow(made[0], wxDefaultPosition, wxDefaultSize, false));
    // Page 0 was the selected one; a floating page cannot be selected, so the selection passes to
    // its neighbour.
    EXPECT_EQ(notebook->getSelectedWindow(), made[1]);
    NotebookFloatingWindow* floating = notebook->getFloatingWindow(made[0]);
    ASSERT_NE(floating, nullptr);
    test::settleUntil([&] { return made[0]->IsShownOnScreen(); });
    EXPECT_EQ(floating->GetTitle(), "Page 0");
    // Made without a size: the page's size and the frame (GTK reports
    // no frame or caption sizes: 0).
    EXPECT_GE(floating->GetSize().x, 400);
    // 276 is the notebook's height of 300 less the 24 pixels of the tab strip. The comparison is
    // "at least" because a window frame may add to it.
    EXPECT_GE(floating->GetSize().y, 276);
    EXPECT_TRUE(notebook->floatWindow(made[0], wxDefaultPosition, wxDefaultSize, false)); // already

    // Drops the events of the floating itself, so that the check for silence below covers the
    // closing alone.
    events.clear();
    floating->Close();
    // wxWidgets puts off destroying a top-level window, so events have to run before the result is
    // looked at.
    test::settleFor(100);
    EXPECT_FALSE(notebook->isFloating(made[0]));
    // Page 0 had no tab before it when it was floated, so it docks at the front.
    EXPECT_EQ(tabOrder().front(), made[0]);
    EXPECT_EQ(notebook->getSelectedWindow(), made[1]); // docking beside others leaves the selection
    EXPECT_TRUE(events.empty()); // closing by the window sends no unfloat events
}

TEST_F(KQNotebookFloatingTest, AFloatingWindowThatCannotBeMadeLeavesThePageDocked)
{
    auto* other = new NotebookWithoutFloatingWindows(host, wxID_ANY);
    wxWindow* page = new wxWindow(other, wxID_ANY);
    other->add(page, "page");
    // The failure has to be undone completely: the checks that follow cover the floating state,
    // the selection, the parent window and the flag in the page's own record.
    EXPECT_FALSE(other->floatWindow(page, wxDefaultPosition, wxSize(200, 100), false));
    EXPECT_FALSE(other->isFloating(page));
    EXPECT_EQ(other->getSelectedWindow(), page);
    EXPECT_EQ(page->GetParent(), other);
    EXPECT_FALSE(other->getWindowData(page)->floating);

    other->setCanBeFloating(page, false);
    EXPECT_FALSE(notebook->floatWindow(nullptr, wxDefaultPosition, wxDefaultSize, false));
    notebook->setCanBeFloating(made[2], false);
    // A page that may not float is refused before the "about to be floated" event, so listeners do
    // not hear of an attempt that cannot succeed.
    events.clear();
    EXPECT_FALSE(notebook->floatWindow(made[2], wxDefaultPosition, wxDefaultSize, false));
    EXPECT_TRUE(events.empty());
}

TEST_F(KQNotebookFloatingTest, TheFloatItemFloatsTheTabItWasOpenedFor)
{
    wxMenu menu;
    const KQNotebookWindowData& data = *notebook->getWindowData(made[1]);
    // The point lies 5 pixels inside tab 1 while tab 0 is selected. The command sent later names
    // no page, so the notebook has to remember from this call which tab was meant.
    notebook->addStandardNotebookItemsToContextMenu(menu, wxPoint(data.tabX + 5, 10));
    ASSERT_EQ(menu.GetMenuItemCount(), 1u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), "Float");
    wxCommandEvent command(wxEVT_MENU, KQNotebook::FloatCommandId);
    command.SetEventObject(&menu);
    // The event's source is a menu without an invoking window, so the notebook does not take the
    // command as its own. The same event works once the menu is tied to the notebook.
    notebook->GetEventHandler()->ProcessEvent(command); // not from a menu over the notebook
    EXPECT_FALSE(notebook->isFloating(made[1]));
    menu.SetInvokingWindow(notebook);
    notebook->GetEventHandler()->ProcessEvent(command);
    menu.SetInvokingWindow(nullptr);
    EXPECT_TRUE(notebook->isFloating(made[1]));

    wxMenu empty;
    notebook->addStandardNotebookItemsToContextMenu(empty, wxPoint(390, 10)); // bare strip
    EXPECT_EQ(empty.GetMenuItemCount(), 0u);
}

TEST_F(KQNotebookFloatingTest, EscapeInFullScreenPutsThePageBackSelectedAndCollapsedAgain)
{
    // A child of the page is passed to showFullScreen instead of the page, which shows that the
    // page is found by going up through the parents.
    wxWindow* inner = new wxWindow(made[1], wxID_ANY);
    notebook->setCollapsed(true);
    showFullScreen(inner, -1);
    EXPECT_FALSE(notebook->containsWindow(made[1]));
    // While in full screen the page belongs to no notebook; its top-level window is the full
    // screen frame.
    auto* fullScreen = dynamic_cast<FullScreenFrame*>(wxGetTopLevelParent(made[1]));
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_TRUE(fullScreen->IsFullScreen());
    test::settleUntil([&] { return made[1]->IsShownOnScreen(); });
    test::settleFor(300);
    test::saveScreenshot("KQNotebook_full_screen");
    // The key press is simulated input and goes to whatever has the focus, so the frame is raised
    // and the page focused first.
    fullScreen->Raise();
    made[1]->SetFocus();
    test::settleFor(200);
    test::UserInput input;
    input.simulator().Char(WXK_ESCAPE);
    test::settleUntil([&] { return notebook->containsWindow(made[1]); });
    ASSERT_TRUE(notebook->containsWindow(made[1]));
    // The page had index 1 before; its old place is not restored, whereas the selection and the
    // collapsed state are checked below.
    EXPECT_EQ(notebook->getNthWindow(2), made[1]); // at the end
    EXPECT_EQ(notebook->getSelectedWindow(), made[1]);
    EXPECT_TRUE(notebook->isCollapsed());
    EXPECT_EQ(made[1]->GetParent(), notebook);

    wxWindow* stranger = new wxWindow(host, wxID_ANY); // not in a notebook: nothing
    showFullScreen(stranger, -1);
    EXPECT_EQ(stranger->GetParent(), host);
}

TEST_F(KQNotebookFloatingTest, FloatingPagesFollowThemToAnotherNotebookAndDockThereAtTheFront)
{
    auto* other = new KQNotebook(host, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
    wxWindow* page = new wxWindow(other, wxID_ANY);
    other->add(page, "other");
    ASSERT_TRUE(notebook->floatWindow(made[2], wxDefaultPosition, wxSize(200, 150), false));
    ASSERT_TRUE(notebook->floatWindow(made[1], wxDefaultPosition, wxSize(200, 150), false));
    // Floating pages are listed in the order they were floated, not by their former tabs: 2 was
    // floated before 1, so 1 follows 2 and ends the list.
    EXPECT_EQ(notebook->getNextWindow(made[2], false, false), made[1]);
    EXPECT_EQ(notebook->getNextWindow(made[1], false, false), nullptr);
    ASSERT_TRUE(notebook->sendWindowToOtherNotebook(other, made[2], nullptr));
    EXPECT_FALSE(notebook->containsWindow(made[2]));
    EXPECT_TRUE(other->isFloating(made[2]));
    ASSERT_TRUE(other->unfloatWindow(made[2]));
    // No tab of the new notebook preceded this page, so it docks ahead of the page already there.
    EXPECT_EQ(other->getNthWindow(0), made[2]);
    EXPECT_EQ(made[2]->GetParent(), other);

    // Added floating: in its window at once, not selectable, not selected.
    wxWindow* extra = new wxWindow(other, wxID_ANY);
    // The sixth argument asks for a hidden page, and floating overrides it.
    ASSERT_TRUE(other->add(extra, "extra", nullptr, false, true, true, true, true, wxDefaultPosition, wxSize(160, 90)));
    EXPECT_TRUE(other->isFloating(extra));
    EXPECT_FALSE(other->isHidden(extra)); // hidden does not apply to a floating page
    EXPECT_EQ(other->getFloatingWindow(extra)->GetSize(), wxSize(160, 90));
    EXPECT_EQ(other->getSelectedWindow(), page);
    // TearDown docks only the pages in made, so this one has to be docked here.
    ASSERT_TRUE(other->unfloatWindow(extra));
}

} // namespace kq_notebook_floating_test
} // namespace wxUtils
