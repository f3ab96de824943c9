// The notebook in a real window: what add, remove, hide and show select and
// announce, collapsing, group ids, and the drawn strip with close boxes and
// scroll arrows.
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQNotebookStates.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_notebook_test {

// Gives a test an empty 400 by 300 notebook and a record of the events it sends. The frame stays
// hidden until show() is called, because most checks need neither painting nor input; tests that
// hit, click or photograph the strip must call it first.
class KQNotebookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "notebook", wxPoint(40, 40), wxSize(460, 360));
        wxTheApp->SetTopWindow(frame);
        host = new wxWindow(frame, wxID_ANY);
        notebook = new KQNotebook(host, wxID_ANY, wxDefaultPosition, wxSize(400, 300));
        notebook->SetSize(0, 0, 400, 300);
        // Only the type is kept, in order of arrival, so tests can compare first, last and number
        // but not which page an event was about.
        for (const auto type :
             {wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED, wxUTILS_EVT_NBK_TAB_ADDED, wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED,
              wxUTILS_EVT_NBK_TAB_REMOVED, wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE, wxUTILS_EVT_NBK_HIDE_STATE_CHANGE,
              wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE})
            notebook->Bind(type, [this](KQNotebookEvent& event) { events.push_back(event.GetEventType()); });
    }
    // The host, the notebook and the pages are child windows and go with the frame, so tests do
    // not delete them.
    void TearDown() override { frame->Destroy(); }
    // The window is a child of the notebook but not yet one of its pages; that takes a call to
    // add.
    wxWindow* page() { return new wxWindow(notebook, wxID_ANY); }
    // Appends the pages in order. In an empty notebook the first of them becomes the selection,
    // which many tests take as their starting point.
    std::vector<wxWindow*> pages(int count, bool closable = false)
    {
        std::vector<wxWindow*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(page());
            notebook->add(made.back(), wxString::Format("Page %d", i), nullptr, closable);
        }
        return made;
    }
    // Counts since the start of the test or since the last events.clear().
    int count(wxEventType type) const { return static_cast<int>(std::count(events.begin(), events.end(), type)); }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return notebook->IsShownOnScreen(); });
        test::settleFor(200);
    }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQNotebook* notebook = nullptr;
    std::vector<wxEventType> events;
};

TEST_F(KQNotebookTest, FirstAddSelectsAndEveryAddTellsTheCollapseState)
{
    // A null window is refused before anything is announced, so even the "about to be added" event
    // is missing.
    EXPECT_FALSE(notebook->add(nullptr, "none"));
    EXPECT_TRUE(events.empty());
    const std::vector<wxWindow*> made = pages(3);
    EXPECT_EQ(notebook->getSelectedWindow(), made[0]);
    EXPECT_TRUE(made[0]->IsShown());
    EXPECT_FALSE(made[1]->IsShown());
    // The collapse event comes with each add although the state has not changed: three pages,
    // three events. It is sent before the "added" event, which closes the sequence.
    EXPECT_EQ(count(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE), 3);
    EXPECT_EQ(count(wxUTILS_EVT_NBK_TAB_ADDED), 3);
    EXPECT_EQ(events.front(), wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED);
    EXPECT_EQ(events.back(), wxUTILS_EVT_NBK_TAB_ADDED);
    // Pages fill the area under the strip (22 + 2 pixels).
    EXPECT_EQ(made[1]->GetRect(), wxRect(0, 24, 400, 276));

    wxWindow* first = page();
    // The third argument names the page to insert before. The order becomes first, 0, 1, 2, so
    // page 2 moves from index 2 to 3.
    ASSERT_TRUE(notebook->add(first, "first", made[0]));
    EXPECT_EQ(notebook->getNthWindow(0), first);
    EXPECT_EQ(notebook->getWindowIndex(made[2]), 3);
    EXPECT_EQ(notebook->findWindowByName("Page 1"), made[1]);
}

TEST_F(KQNotebookTest, RemovingTheSelectionSelectsTheNextElseThePreviousElseNone)
{
    struct Case {
        int pages;
        int removed;  // selected first
        int expected; // -1: nothing selected
    };
    // Of three pages, removing 1 selects 2, which follows it. Removing 2 leaves nothing after it,
    // so 1 is selected. Removing a lone page leaves no selection.
    const Case cases[] = {{3, 1, 2}, {3, 2, 1}, {1, 0, -1}};
    for (const Case& c : cases) {
        const std::vector<wxWindow*> made = pages(c.pages);
        // pages() leaves page 0 selected, so the page to be removed is selected first; otherwise
        // the first two cases would not touch the selection.
        ASSERT_TRUE(notebook->selectWindow(made[static_cast<std::size_t>(c.removed)]));
        ASSERT_TRUE(notebook->remove(made[static_cast<std::size_t>(c.removed)]));
        EXPECT_EQ(notebook->getSelectedWindow(), c.expected < 0 ? nullptr : made[static_cast<std::size_t>(c.expected)])
            << c.pages << " pages, removing " << c.removed;
        EXPECT_FALSE(made[static_cast<std::size_t>(c.removed)]->IsShown());
        EXPECT_EQ(made[static_cast<std::size_t>(c.removed)]->GetParent(), notebook); // kept, not reparented
        // Empties the notebook so that the next case starts without a selection. The page already
        // removed is passed again, and its false result is ignored.
        for (wxWindow* w : made)
            notebook->remove(w);
    }
    EXPECT_FALSE(notebook->remove(page()));
}

TEST_F(KQNotebookTest, HidingAndShowingMoveTheSelectionAndAPageThatMayNotHideCanStillBeShown)
{
    const std::vector<wxWindow*> made = pages(3);
    ASSERT_TRUE(notebook->hide(made[0], true));
    // Hiding the selected page moves the selection on just as removing it does.
    EXPECT_EQ(notebook->getSelectedWindow(), made[1]);
    EXPECT_TRUE(notebook->isHidden(made[0]));
    EXPECT_EQ(notebook->numberOfSelectableWindows(), 2);
    EXPECT_EQ(notebook->getTabWidth(made[0]), -1); // no tab
    ASSERT_TRUE(notebook->hide(made[1], true));
    ASSERT_TRUE(notebook->hide(made[2], true));
    EXPECT_EQ(notebook->getSelectedWindow(), nullptr);
    ASSERT_TRUE(notebook->show(made[2], true)); // nothing selected: the first selectable
    EXPECT_EQ(notebook->getSelectedWindow(), made[2]);
    // Three pages hidden and one shown again make four events.
    EXPECT_EQ(count(wxUTILS_EVT_NBK_HIDE_STATE_CHANGE), 4);

    // The flag guards hiding only.
    wxWindow* fixed = page();
    // The fifth argument says the page may not be hidden and the sixth adds it hidden all the
    // same.
    ASSERT_TRUE(notebook->add(fixed, "fixed", nullptr, false, false, true));
    EXPECT_TRUE(notebook->isHidden(fixed)); // added hidden
    EXPECT_TRUE(notebook->show(fixed, true));
    EXPECT_FALSE(notebook->isHidden(fixed));
    // Leaves only the refused hide to be judged: it must change nothing and send nothing.
    events.clear();
    EXPECT_FALSE(notebook->hide(fixed, true));
    EXPECT_FALSE(notebook->isHidden(fixed));
    EXPECT_TRUE(events.empty());
}

TEST_F(KQNotebookTest, EnumerationRunsOverTheTabOrderSkippingUnselectablePages)
{
    const std::vector<wxWindow*> made = pages(4);
    notebook->hide(made[1], true);
    // The second argument skips pages that cannot be selected, the third wraps round at the end.
    // With page 1 hidden, the page after 0 is 2 when skipping and 1 when not.
    EXPECT_EQ(notebook->getNextWindow(made[0], true, false), made[2]);
    EXPECT_EQ(notebook->getNextWindow(made[0], false, false), made[1]);
    EXPECT_EQ(notebook->getNextWindow(made[3], true, false), nullptr);
    EXPECT_EQ(notebook->getNextWindow(made[3], true, true), made[0]);
    EXPECT_EQ(notebook->getPreviousWindow(made[2], true, false), made[0]);
    // Wrapping works backwards too: before the first page comes the last.
    EXPECT_EQ(notebook->getPreviousWindow(made[0], true, true), made[3]);
    EXPECT_EQ(notebook->getPreviousWindow(made[0], true, false), nullptr);
    std::list<wxWindow*> selectable;
    notebook->getListOfSelectableWindows(selectable);
    EXPECT_EQ(selectable, (std::list<wxWindow*>{made[0], made[2], made[3]}));
    // Puts page 3 before page 0, so the order is now 3 0 1 2; the rest of the test builds on it.
    EXPECT_TRUE(notebook->reorderWindow(made[3], made[0]));
    EXPECT_EQ(notebook->getFirstWindow(true), made[3]);
    // A window the notebook does not hold is refused and changes nothing.
    wxWindow stranger(host, wxID_ANY);
    EXPECT_FALSE(notebook->reorderWindow(&stranger, made[0]));
    EXPECT_EQ(notebook->getFirstWindow(true), made[3]);
    // Checks the neighbour as well as the first page, since a refused move could still have
    // disturbed the order behind it.
    EXPECT_EQ(notebook->getNextWindow(made[3], false, false), made[0]);
    EXPECT_TRUE(notebook->selectNextWindow(true, false));
    EXPECT_EQ(notebook->getSelectedWindow(), made[2]); // 3 0 1 2: after 0 (selected), 1 is hidden
}

TEST_F(KQNotebookTest, OnlyNotebooksOfOneNonEmptyGroupSendToEachOther)
{
    auto* other = new KQNotebook(host, wxID_ANY);
    struct Case {
        const char* mine;
        const char* theirs;
        bool canSend;
    };
    // Two empty ids do not form a group, and ids are compared with regard to case, so "docks" and
    // "Docks" stay apart.
    const Case cases[] = {{"", "", false}, {"docks", "docks", true}, {"docks", "Docks", false}, {"", "docks", false}};
    for (const Case& c : cases) {
        notebook->setNotebookGroupID(c.mine);
        other->setNotebookGroupID(c.theirs);
        EXPECT_EQ(notebook->canSendToNotebook(other), c.canSend) << c.mine << " / " << c.theirs;
        // A notebook can send to itself whatever its id, even an empty one.
        EXPECT_TRUE(notebook->canSendToNotebook(notebook));
        EXPECT_FALSE(notebook->canSendToNotebook(nullptr));
    }
}

TEST_F(KQNotebookTest, ACollapsedNotebookHasNoStripAndItsTabsTakeNoClicks)
{
    const std::vector<wxWindow*> made = pages(2);
    show();
    wxWindow* tab = nullptr;
    // The x is taken while the strip exists and used again after collapsing, so the later checks
    // aim at the place where the tab used to be.
    const wxPoint onSecondTab(notebook->getWindowData(made[1])->tabX + 5, 10);
    ASSERT_EQ(notebook->hitTest(onSecondTab, &tab), KQNotebook::HIT_TAB);
    EXPECT_EQ(tab, made[1]);

    events.clear();
    notebook->setCollapsed(true);
    notebook->setCollapsed(true); // unchanged: still told
    EXPECT_EQ(count(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE), 2);
    EXPECT_EQ(made[0]->GetRect(), wxRect(0, 0, 400, 300));
    // The top row still counts as the tab bar, but without a tab. The variable held page 1 from
    // the hit above, so null here shows that hitTest clears it.
    EXPECT_EQ(notebook->hitTest(wxPoint(onSecondTab.x, 0), &tab), KQNotebook::HIT_TAB_BAR);
    EXPECT_EQ(tab, nullptr);
    // A click on tab 1's old place must not select page 1.
    test::UserInput().click(*notebook, wxPoint(onSecondTab.x, 0));
    EXPECT_EQ(notebook->getSelectedWindow(), made[0]);
}

// Runs the painting test once for each colour scheme, on top of the same fixture.
class KQNotebookPaintTest : public KQNotebookTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQNotebookPaintTest, AFullStripShowsCloseBoxesAndScrollsWithItsArrows)
{
    // Stays in scope for the whole test and is made before the pages are shown, so that painting
    // happens under the scheme being tested.
    const test::SchemeUnderTest scheme(GetParam());
    // Twelve tabs do not fit in 400 pixels, which is what brings out the scroll arrows.
    const std::vector<wxWindow*> made = pages(12, true);
    show();
    // Forces a paint now, because the scroll range checked next is worked out while painting.
    notebook->Refresh();
    notebook->Update();
    test::settleFor(100);
    // The paint found tabs past the right edge: the strip can scroll.
    ASSERT_GT(notebook->getLargestFirstVisibleTab(), 0);
    const KQNotebookWindowData& first = *notebook->getWindowData(made[0]);
    // The close box lies at the right end of the tab: 10 pixels in from the right edge hits it, 4
    // pixels in from the left does not.
    EXPECT_TRUE(notebook->hitTabCloseButton(made[0], wxPoint(first.tabX + first.tabWidth - 10, 11)));
    EXPECT_FALSE(notebook->hitTabCloseButton(made[0], wxPoint(first.tabX + 4, 11)));

    const wxImage shot = test::saveScreenshot("KQNotebook_full_strip-" + test::schemeName(GetParam()));
    const wxPoint origin = notebook->GetScreenPosition();
    const GUIServices& services = *GUIServices::getInstance();
    // The screenshot is read in screen coordinates, so the notebook's position is added to points
    // given relative to it.
    const auto hasSlotColourAt = [&](int x, int y, GUIServices::ColourSlot slot) {
        return test::hasSlotColour(test::pixelAt(shot, origin.x + x, origin.y + y), slot);
    };
    EXPECT_TRUE(hasSlotColourAt(first.tabX + first.tabWidth + 1, 10, GUIServices::DialogDarkTint))
        << "the strip between tabs";
    EXPECT_TRUE(hasSlotColourAt(first.tabX + 5, 19, GUIServices::DialogBackground)) << "the selected tab";
    EXPECT_TRUE(hasSlotColourAt(400 - 21, 10, GUIServices::DialogDarkestTint)) << "the arrow box's outline";
    // If the two colours were equal, the pixel checks above would pass without the tab being
    // distinguishable.
    EXPECT_NE(services.getDialogDarkTintColour(), services.getDialogBackgroundColour())
        << "the selected tab stands out from the strip";
    // The close box of the selected first tab: a control-edge outline.
    const int boxX = first.tabX + first.tabWidth - 14;
    // For a tab ending at x 100 the box starts at 86 and this pixel is at 89, a point on the
    // outline and not inside it.
    EXPECT_TRUE(hasSlotColourAt(boxX + 3, 8, GUIServices::ControlEdge));
    EXPECT_NE(services.getControlEdgeColour(), services.getDialogBackgroundColour()) << "a close box that shows";
    // The selected tab's title reads on it.
    const wxRect title(origin + wxPoint(first.tabX + 2, 2), wxSize(first.tabWidth - 18, 16));
    const wxColour tab = services.getDialogBackgroundColour();
    // The title area ends 16 pixels before the tab's right edge and the close box starts 14 before
    // it, so the box's outline cannot be counted as text.
    EXPECT_GT(
        test::countPixels(shot, title, [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, tab); }), 10)
        << "the tab's title does not read on the tab";

    test::UserInput input;
    // One click scrolls by one tab. Tab 0 then has no width, reported as -1 just as for a hidden
    // page.
    input.click(*notebook, wxPoint(400 - 6, 10)); // the right arrow
    EXPECT_EQ(notebook->getFirstVisibleTab(), 1);
    EXPECT_EQ(notebook->getTabWidth(made[0]), -1); // scrolled out
    input.click(*notebook, wxPoint(400 - 16, 10)); // the left arrow
    EXPECT_EQ(notebook->getFirstVisibleTab(), 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQNotebookPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

/// Takes every drop and remembers where it went.
class RecordingClient : public KQDnDClient {
public:
    // Keeps the bare pointers it is given, so the record must outlive the checks. The true
    // returned here is what the drop handler passes on as its own result.
    bool onDataDropped(wxWindow* target, const wxPoint& point, KQDnDData* data) override
    {
        drops.push_back({target, point, data});
        return true;
    }
    struct Drop {
        wxWindow* target;
        wxPoint point;
        KQDnDData* data;
    };
    std::vector<Drop> drops;
};

TEST_F(KQNotebookTest, DroppedRecordsAreTakenOnlyFromThisProcessUnderTheGroupsFormat)
{
    notebook->setNotebookGroupID("docks");
    auto* target = dynamic_cast<KQNotebookDropHandler*>(notebook->GetDropTarget());
    ASSERT_NE(target, nullptr);
    auto* received = dynamic_cast<KQUserDataObject*>(target->GetDataObject());
    ASSERT_NE(received, nullptr);
    // The group id is part of the data format's name, so setting it before fetching the drop
    // target matters.
    EXPECT_EQ(received->getId(), "KQ_Notebookdocks");

    RecordingClient client;
    KQDnDData record("pages", nullptr, &client);
    KQUserDataObject source("KQ_Notebookdocks", &record);
    KQUserDataObject::Payload payload{};
    // What is transferred is a process token and an id, not the record's address.
    ASSERT_TRUE(source.GetDataHere(source.GetPreferredFormat(), &payload));

    // Another process's token, or an id nobody registered: refused, no pointer.
    const KQUserDataObject::Payload forged[] = {{payload.processToken + 1, payload.id},
                                                {payload.processToken, payload.id + 1000}};
    // These tries come before the valid one, so a pointer found here could not be left over from
    // an accepted transfer.
    for (const auto& bytes : forged) {
        EXPECT_FALSE(received->SetData(received->GetPreferredFormat(), sizeof bytes, &bytes));
        EXPECT_EQ(received->getUserData(wxString()), nullptr);
    }
    // The unaltered payload is accepted, and its id leads back to the very same record, not to a
    // copy.
    ASSERT_TRUE(received->SetData(received->GetPreferredFormat(), sizeof payload, &payload));
    void* pointer = received->getUserData(wxString());
    ASSERT_EQ(pointer, &record);
    // The handler finds the client through the record and names the notebook as the target, with
    // the point unchanged.
    EXPECT_TRUE(target->onDropUserData(12, 8, pointer));
    ASSERT_EQ(client.drops.size(), 1u);
    EXPECT_EQ(client.drops[0].target, notebook);
    EXPECT_EQ(client.drops[0].point, wxPoint(12, 8));
    EXPECT_EQ(client.drops[0].data, &record);

    // Without a client there is nobody to take the drop, so it is reported as refused.
    KQDnDData orphan("pages", nullptr, nullptr); // names no client
    EXPECT_FALSE(target->onDropUserData(0, 0, &orphan));
}

} // namespace kq_notebook_test
} // namespace wxUtils
