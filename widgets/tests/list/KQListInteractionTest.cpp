// The list's interaction with real X input: Shift+arrows, check boxes of a
// selection, a press on one of several selected rows, the 3-pixel drag,
// Escape during a drag, Ctrl+C and typed letters finding a row.
#include "widgets/list/KQListControl.h"

#include "widgets/list/KQListControlStates.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_list_interaction_test {

using LC = KQListControl;

// Tests drive the list with simulated pointer and keyboard input, which arrives through the event
// loop. Each input must therefore be given time to settle before its effect is checked or the next
// one builds on it.
class KQListInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "list input", wxPoint(40, 40), wxSize(340, 280));
        auto* host = new wxWindow(frame, wxID_ANY);
        list = new LC(host, wxID_ANY, wxPoint(0, 0), wxSize(300, 220), LC::KQLC_MULTIPLE_SELECTION);
        list->SetSize(0, 0, 300, 220);
        list->addColumn(0, "Name");
        list->addColumn(1, "On");
        // Column 1 shows a box and has no text, so its cell is empty in copied rows.
        list->setColumnStyle(1, KQLC_CELL_CHECKBOX);
        for (int i = 0; i < 6; ++i) {
            KQListItem_* item = list->appendItem(wxString::Format("row %d", i));
            list->setItemChecked(item, 1, false);
        }
        // A fixed first column keeps the boxes at the same x when a test changes a row's text.
        list->setColumnAutosize(0, false);
        list->setColumnWidth(0, 120);
        list->Bind(wxUTILS_EVT_LC_BEGIN_DRAG, [this](KQListEvent& event) {
            ++beginDrags;
            // Gives the list leave to start the drag that it asks about with this event.
            event.Allow();
        });
        // Stores copies, because the event object does not outlast its handling.
        list->Bind(wxUTILS_EVT_LC_END_DRAG, [this](KQListEvent& event) { ends.push_back(event); });
        frame->Show();
        test::settleUntil([&] { return list->IsShownOnScreen(); });
        test::settleFor(250);
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave the button down, which would carry over
        // into the next test.
        input.MouseUp();
        frame->Destroy();
        // A frame's destruction is completed by the event loop, so it gets time to vanish before
        // the next one opens at the same place.
        test::settleFor(50);
    }
    // Takes x and y in the list's logical coordinates and converts them to the screen, so
    // scrolling is allowed for. With a row height of 20, row 2 gives y = 2 * 20 + 8 = 48.
    wxPoint rowPoint(int row, int x = 20)
    {
        KQScrollPanel* panel = list->getScrollablePanel();
        return panel->ClientToScreen(panel->logicalToClient(wxPoint(x, row * list->getItemHeight() + 8)));
    }
    // Moves first and waits, so the list has handled the hover before the press arrives. Of the
    // modifiers, Control alone is acted on.
    void click(const wxPoint& at, int modifiers = wxMOD_NONE)
    {
        input.MouseMove(at);
        test::settleFor(60);
        if (modifiers & wxMOD_CONTROL)
            input.KeyDown(WXK_CONTROL);
        input.MouseClick();
        if (modifiers & wxMOD_CONTROL)
            input.KeyUp(WXK_CONTROL);
        test::settleFor(600); // no double click with the next
    }
    KQListItem_* at(int row) const { return list->getItemByIndex(row); }
    unsigned state() const { return list->getController()->getCurrentState(); }

    wxFrame* frame = nullptr;
    LC* list = nullptr;
    int beginDrags = 0;
    std::vector<KQListEvent> ends;
    wxUIActionSimulator input;
};

TEST_F(KQListInteractionTest, ShiftArrowsGrowAndShrinkTheSelection)
{
    // Besides selecting row 1, where the Shift range starts, the click gives the list the keyboard
    // focus that the keys below need.
    click(rowPoint(1));
    ASSERT_EQ(list->getSelection(), (LC::Items{at(1)}));
    // The selection grows from row 1 to rows 1-3; the Up key then shrinks it to rows 1-2, which
    // are also what Ctrl+C copies.
    input.Char(WXK_DOWN, wxMOD_SHIFT);
    input.Char(WXK_DOWN, wxMOD_SHIFT);
    test::settleFor(80);
    EXPECT_EQ(list->getSelectedItemCount(), 3);
    input.Char(WXK_UP, wxMOD_SHIFT);
    test::settleFor(80);
    EXPECT_EQ(list->getSelectedItemCount(), 2);
    EXPECT_FALSE(list->isItemSelected(at(3)));

    input.Char('c', wxMOD_CONTROL);
    test::settleFor(80);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    // The second tab of a line ends the empty cell of the check-box column.
    EXPECT_EQ(data.GetText(), "row 1\t\t\nrow 2\t\t\n");
}

TEST_F(KQListInteractionTest, TypedLettersFindTheNextRowStartingWithThemWhateverTheCase)
{
    list->setItemText(at(3), 0, "Joint");
    list->setItemText(at(5), 0, "JOINT 2");
    click(rowPoint(0));
    // One key at a time: a match ends 200 ms after its last key, which a
    // loaded machine can spend between two keys of a word (the prefixes of
    // several letters are matched in KQListControlTest).
    const struct {
        char typed;
        int row;
    } cases[] = {{'j', 3}, {'j', 5}, {'J', 3}, {'R', 4}};
    // Each search starts after the selected row and wraps around: from row 0 "j" finds 3, then 5,
    // "J" comes round to 3 again, and "R" finds "row 4". The 400 ms wait outlasts the 200 ms
    // match, so a letter starts a new prefix instead of extending the last.
    for (const auto& c : cases) {
        input.Char(c.typed);
        test::settleFor(400);
        EXPECT_EQ(list->getSelection(), (LC::Items{at(c.row)})) << c.typed;
    }
}

TEST_F(KQListInteractionTest, ACheckClickOnASelectedRowSetsTheWholeSelection)
{
    // Row 1 is left out on purpose: it lies between selected rows and must stay unchecked, which
    // shows that the selection is set and not a range.
    list->setSelection({at(0), at(2), at(3)});
    list->setItemReadOnly(at(4), true);
    test::settleFor(100);
    const wxRect box = at(2)->cells[1].checkBoxRect;
    ASSERT_FALSE(box.IsEmpty());
    // The box's own x is passed on as a logical coordinate, so the click lands 4 pixels inside it.
    click(rowPoint(2, box.x + 4));
    for (int row : {0, 2, 3})
        EXPECT_TRUE(list->isItemChecked(at(row), 1)) << row;
    EXPECT_FALSE(list->isItemChecked(at(1), 1));
    EXPECT_EQ(list->getSelectedItemCount(), 3); // a box click keeps the selection
    click(rowPoint(4, box.x + 4)); // read-only: nothing
    EXPECT_FALSE(list->isItemChecked(at(4), 1));
}

TEST_F(KQListInteractionTest, APressOnASelectedRowDecidesAtTheReleaseOrOffersADrag)
{
    list->setSelection({at(1), at(2), at(3)});
    test::settleFor(60);
    // A press on one of several selected rows cannot reduce the selection at once, since a drag of
    // them all may follow; the release without a move settles it.
    click(rowPoint(2)); // released without moving: that row alone
    EXPECT_EQ(list->getSelection(), (LC::Items{at(2)}));

    list->setSelection({at(1), at(2), at(3)});
    input.MouseMove(rowPoint(2));
    test::settleFor(60);
    input.MouseDown();
    test::settleFor(60);
    input.MouseMove(rowPoint(2) + wxPoint(2, 0)); // 2 pixels: nothing yet
    test::settleFor(60);
    EXPECT_EQ(beginDrags, 0);
    // Measured from the press point and not from the last move, so the distance is now 3 pixels in
    // all, enough to start the drag.
    input.MouseMove(rowPoint(2) + wxPoint(3, 0));
    test::settleFor(60);
    EXPECT_EQ(beginDrags, 1);
    EXPECT_EQ(state(), KQListControlStates::DragStateId);
    EXPECT_EQ(list->getSelectedItemCount(), 3); // the selection is dragged whole
    input.Char(WXK_ESCAPE);
    test::settleFor(80);
    EXPECT_EQ(state(), KQListControlStates::HoverStateId);
    // Escape still yields one end event, recognisable by its null item and the point (0, 0). The
    // ASSERT guards the calls to back() below.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.back().getItem(), nullptr);
    EXPECT_EQ(ends.back().getPoint(), wxPoint(0, 0));
    // Escape ended the drag with the button still held, so it is released here.
    input.MouseUp();
    test::settleFor(60);
}

} // namespace kq_list_interaction_test
} // namespace wxUtils

namespace wxUtils {
namespace kq_list_interaction_test {

TEST_F(KQListInteractionTest, ADragSelectionHighlightsSelectsAndReportsToTheList)
{
    // Cell selection is a creation style here, so the list from SetUp is replaced; its drag
    // handlers go with it.
    list->Destroy();
    test::settleFor(50);
    // SetUp keeps the host in a local, so it is fetched as the frame's first child.
    auto* host = frame->GetChildren().front();
    list = new LC(host, wxID_ANY, wxPoint(0, 0), wxSize(300, 220), LC::KQLC_MULTIPLE_SELECTION | LC::KQLC_CELL_SELECTION);
    list->SetSize(0, 0, 300, 220);
    list->addColumn(0, "Name");
    int notAWindow = 7;
    // The pointer leads to a plain int, so code that took user data for a window would go wrong
    // during the drag.
    for (int i = 0; i < 6; ++i)
        list->appendItem(wxString::Format("row %d", i), &notAWindow); // user data that is no window
    std::vector<KQListEvent> reported;
    list->Bind(wxUTILS_EVT_LC_END_DRAG_SELECT, [&](KQListEvent& event) { reported.push_back(event); });
    test::settleFor(150);
    input.MouseMove(rowPoint(1));
    test::settleFor(60);
    input.MouseDown();
    test::settleFor(60);
    // The rectangle starts where the move became a drag selection.
    for (const wxPoint& p : {rowPoint(1) + wxPoint(2, 0), rowPoint(2), rowPoint(3)}) {
        input.MouseMove(p);
        test::settleFor(60);
    }
    EXPECT_EQ(state(), KQListControlStates::DragSelectStateId);
    // Checked with the button still down: row 2 lies inside the rectangle. A negative selection
    // column falls back to column 0.
    EXPECT_TRUE(list->cellIsHighlighted(at(2), list->getSelectionColumn() < 0 ? 0 : list->getSelectionColumn()));
    // The release turns the highlighted rows 1-3 into the selection and sends one report.
    input.MouseUp();
    test::settleFor(100);
    EXPECT_EQ(state(), KQListControlStates::HoverStateId);
    EXPECT_EQ(list->getSelectedItemCount(), 3);
    ASSERT_EQ(reported.size(), 1u);
    // The report names the row under the release point, row 3, and carries the list itself as its
    // event object.
    EXPECT_EQ(reported.back().getItem(), at(3));
    EXPECT_EQ(reported.back().GetEventObject(), list);
}

} // namespace kq_list_interaction_test
} // namespace wxUtils
