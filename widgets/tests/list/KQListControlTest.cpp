// wxUtils::KQListControl and CellRenderer: items and the focus on deletion,
// prefix matching, check-box events, the selection's grouped events and
// keyboard extension, copying rows, sorting, the cell elements' widths and
// a painted list.
#include "widgets/list/KQListControl.h"

#include "widgets/tests/GuiHarness.h"
#include "widgets/views/CellRenderer.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_list_control_test {

using LC = KQListControl;

// Tests share one events log, written by the handlers that makeList binds, so a test clears it
// just before the operation it examines. An entry is a sign or word followed by the item's index,
// such as "-0" or "+1", or the bare word when the event carries no item.
class KQListControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(360, 300));
        host = new wxWindow(frame, wxID_ANY);
    }
    // Destroying the frame takes host and the lists on it along, which is why the raw pointers are
    // not deleted one by one.
    void TearDown() override { frame->Destroy(); }
    // Points the list member at the new control, so at() and later calls speak of the newest list.
    // An earlier one stays alive under host until it is destroyed, and its handlers write to the
    // same events log.
    LC* makeList(long style, int rows = 5)
    {
        list = new LC(host, wxID_ANY, wxPoint(0, 0), wxSize(320, 240), style);
        list->SetSize(0, 0, 320, 240);
        list->addColumn(0, "Name");
        list->addColumn(1, "Type");
        // The types alternate from "Body" at index 0, so five rows read Body, Joint, Body, Joint,
        // Body; several expectations below count on this.
        for (int i = 0; i < rows; ++i) {
            KQListItem_* item = list->appendItem(wxString::Format("item %d", i));
            list->setItemText(item, 1, i % 2 ? "Joint" : "Body");
        }
        // Bound after the rows are filled, so nothing that filling them might raise lands in the
        // log.
        for (auto type : {wxUTILS_EVT_LC_ITEM_SELECTED, wxUTILS_EVT_LC_ITEM_DESELECTED,
                          wxUTILS_EVT_LC_SELECTION_CHANGED, wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING,
                          wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED})
            list->Bind(type, [this](KQListEvent& event) {
                // Five types are bound and four are tested here, so the last branch can only be
                // the check state's "changed" event.
                const wxEventType t = event.GetEventType();
                std::string name = t == wxUTILS_EVT_LC_ITEM_SELECTED     ? "+"
                                   : t == wxUTILS_EVT_LC_ITEM_DESELECTED ? "-"
                                   : t == wxUTILS_EVT_LC_SELECTION_CHANGED ? "changed"
                                   : t == wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING ? "changing"
                                                                                 : "checked";
                // The index is read while the event is handled, so a later insertion or deletion
                // does not alter the entry.
                if (event.getItem())
                    name += std::to_string(event.getItem()->getIndex());
                events.push_back(name);
            });
        return list;
    }
    // Looks the index up afresh at each call, so at(2) may be another item after an insertion, a
    // deletion or a sort.
    KQListItem_* at(int index) const { return list->getItemByIndex(index); }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    LC* list = nullptr;
    std::vector<std::string> events;
};

TEST_F(KQListControlTest, ItemsKeepIndicesAndTheFocusMovesOnDeletion)
{
    makeList(0);
    // The rows become item 0, between, item 1, item 2, item 3, item 4, so the old row 1 must now
    // report index 2.
    EXPECT_EQ(list->insertItemAtIndex(1, "between")->getIndex(), 1);
    EXPECT_EQ(at(2)->getIndex(), 2);
    EXPECT_EQ(list->getItemText(at(2)), "item 1");
    list->setFocusItem(at(2));
    list->deleteItem(at(2)); // the focus moves to the next
    // at(2) is evaluated again after the deletion and now means the row that moved up, item 2.
    EXPECT_EQ(list->getFocusItem(), at(2));
    EXPECT_EQ(list->getItemText(at(2)), "item 2");
    list->setFocusItem(list->getLastItem());
    list->deleteItem(list->getLastItem()); // the last: to the previous
    EXPECT_EQ(list->getFocusItem(), list->getLastItem());
    // Five rows, one inserted and two deleted: item 0, between, item 2 and item 3 remain.
    EXPECT_EQ(list->getItemCount(), 4);

    // Prefixes match whatever the case of either side.
    EXPECT_EQ(list->matchItem("ITEM", nullptr), at(0));
    // Column 1 now reads Body, nothing, Body, Joint, so row 3 is the sole match, whether the
    // search starts at the top (a null start) or from row 1.
    EXPECT_EQ(list->matchItem("joint", nullptr, 1), at(3));
    EXPECT_EQ(list->matchItem("jOINT", at(1), 1), at(3));
    EXPECT_EQ(list->matchItem("bet", at(2)), nullptr); // no wrap-around
    EXPECT_EQ(list->findItem("Joint", 1), at(3));

    // Lives on the stack although it has a parent: its destructor runs at the end of the test and
    // detaches it from host, before TearDown destroys the frame.
    LC empty(host, wxID_ANY);
    EXPECT_EQ(empty.appendItem("x"), nullptr); // no column
}

TEST_F(KQListControlTest, CheckBoxesStartUncheckedAndEveryStoreIsReported)
{
    // No rows, so the boxed item gets index 0 and the log entries end in 0.
    makeList(0, 0);
    KQListItem_* item = list->appendItem("boxed", nullptr, true);
    EXPECT_EQ(list->getItemCheckState(item, 0), KQColumnItemAttr::CheckStateUnchecked);
    events.clear();
    list->setItemChecked(item, 0, true);
    // Stores the value already held. Both events are expected again, so a handler cannot take them
    // as proof that the state differs from before.
    list->setItemChecked(item, 0, true);
    EXPECT_EQ(events, (std::vector<std::string>{"changing0", "checked0", "changing0", "checked0"}));
    EXPECT_EQ(list->getCheckedItemCount(0), 1);
    // The test sets no column style, so the check-box bit comes from the item's own state: present
    // while it has one, gone once the state is CheckStateNone.
    EXPECT_NE(list->getCellStyle(0, 0) & KQLC_CELL_CHECKBOX, 0);
    list->setItemCheckState(item, 0, KQColumnItemAttr::CheckStateNone);
    EXPECT_EQ(list->getCellStyle(0, 0) & KQLC_CELL_CHECKBOX, 0);
}

TEST_F(KQListControlTest, SelectionEventsAreGroupedPerOperation)
{
    makeList(0);
    list->select(at(0), true);
    events.clear();
    list->select(at(1), true); // single selection: the first goes
    // The order matters to handlers: the old row is reported as gone before the new one arrives,
    // and one "changed" closes the operation.
    EXPECT_EQ(events, (std::vector<std::string>{"-0", "+1", "changed"}));
    list->selectRange(at(0), at(3), true);
    EXPECT_EQ(list->getSelectedItemCount(), 1); // no ranges without multiple selection

    // A second list, this time with multiple selection; the calls below no longer touch the first.
    makeList(LC::KQLC_MULTIPLE_SELECTION);
    list->setSelection({at(1), at(2)});
    events.clear();
    // Sets the selection it already has. How many item events that gives is left open, but the
    // closing "changed" must come exactly once.
    list->setSelection({at(1), at(2)});
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);
    // Two rows are selected, so there is no single item to return and the answer is null.
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    events.clear();
    {
        // The scope ends before the log is checked, so this also shows that suppressed events are
        // not delivered late when the disabler goes. The selection itself is still cleared.
        KQListControlSelectionEventDisabler quiet(list);
        list->clearSelection();
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->getSelectedItemCount(), 0);
    {
        // While the aggregator lives, item events pass at once but "changed" is held back; its
        // destruction sends it. Hence one check inside the scope and one after it.
        KQListControlSelectionEventAggregator group(list);
        list->select(at(0), true);
        list->select(at(4), true);
        EXPECT_EQ(events, (std::vector<std::string>{"+0", "+4"}));
    }
    EXPECT_EQ(events.back(), "changed");
}

TEST_F(KQListControlTest, ShiftMovesGrowAndShrinkTheSelection)
{
    makeList(LC::KQLC_MULTIPLE_SELECTION);
    list->selectExclusively(at(1));
    // The last argument stands for Shift. From row 1 the selection grows to rows 1-2, then 1-3;
    // the step back up gives row 3 up again and leaves the focus on row 2.
    list->selectNextRow(list->getFocusItem(), false, true);
    list->selectNextRow(list->getFocusItem(), false, true);
    EXPECT_EQ(list->getSelectedItemCount(), 3);
    list->selectPreviousRow(list->getFocusItem(), false, true);
    EXPECT_EQ(list->getSelectedItemCount(), 2);
    EXPECT_FALSE(list->isItemSelected(at(3)));
    EXPECT_EQ(list->getFocusItem(), at(2));
    // Without Shift the jump to the end drops the old range, leaving row 4 alone as the start of
    // the range that selectHome extends to rows 0-4.
    list->selectEnd(list->getFocusItem(), false, false);
    list->selectNextRow(list->getFocusItem(), false, true); // on the last: nothing
    EXPECT_EQ(list->getSelection(), (LC::Items{at(4)}));
    list->selectHome(list->getFocusItem(), false, true); // shift: the range to the top
    EXPECT_EQ(list->getSelectedItemCount(), 5);
    EXPECT_EQ(list->getFirstSelectedItem(), at(0));
    EXPECT_EQ(list->getLastSelectedItem(), at(4));
    list->selectExclusivelyByIndex(2);
    EXPECT_EQ(list->getSelectedItemIndex(), 2);
    EXPECT_EQ(list->getSelectedItemText(1), "Body");
}

TEST_F(KQListControlTest, CopiedRowsEndWithATabBeforeTheLineEnd)
{
    makeList(0, 3);
    // Column -1 means the whole row: a tab follows each visible cell, the last included. A single
    // column, as in the next check, is copied without tabs.
    EXPECT_EQ(list->textOfRows(-1, at(0), at(1)), "item 0\tBody\t\nitem 1\tJoint\t\n");
    EXPECT_EQ(list->textOfRows(1, at(1), at(2)), "Joint\nBody\n");
    // A hidden column contributes neither its text nor its tab.
    list->showColumn(1, false);
    EXPECT_EQ(list->textOfRows(-1, at(2), at(2)), "item 2\t\n");
    list->copyTextToClipboard(-1, at(0), at(0));
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    const bool read = wxTheClipboard->GetData(data);
    // Closed before the result is asserted, because a failed ASSERT leaves the test at once and
    // would keep the clipboard open.
    wxTheClipboard->Close();
    ASSERT_TRUE(read);
    EXPECT_EQ(data.GetText(), "item 0\t\n");

    KQListItemCompareStrategyAlphabetical byType(1);
    list->showColumn(1, true);
    // Body, Joint, Body becomes Body, Body, Joint. Items must also be renumbered, so the one found
    // at position 2 reports index 2.
    list->sort(byType);
    EXPECT_EQ(list->getItemText(at(2), 1), "Joint");
    EXPECT_EQ(at(2)->getIndex(), 2);
}

// A list laid out after each change looks only at the rows that changed
// (and measures only the cells that changed), unless a column may narrow;
// its column widths must equal those of a fresh list holding the final
// content, whose first layout looks at every row.
TEST_F(KQListControlTest, LayoutAfterChangesEqualsAFullMeasure)
{
    KQColumnItemAttr bold;
    bold.setIsBold(true);
    wxFont bigBold = wxFont(wxFontInfo(20).Bold());
    struct Step {
        const char* what;
        std::function<void(LC&)> apply;
    };
    // The steps build on one another, and their indices assume all earlier ones ran. The wide row
    // becomes row 5, "n1" row 6 and "n2" row 7, so the later deletion of row 6 removes "n1".
    // Inserting or reordering a step shifts what the following ones touch.
    const std::vector<Step> steps = {
        {"append a wide row", [](LC& l) { l.appendItem("a much wider row than any other"); }},
        {"append narrower rows", [](LC& l) { l.appendItem("n1"), l.appendItem("n2", nullptr, true); }},
        {"shorten the widest text", [](LC& l) { l.setItemText(l.getItemByIndex(5), 0, "x"); }},
        {"widen a second column", [](LC& l) { l.setItemText(l.getItemByIndex(2), 1, "Articulated joint"); }},
        {"a check box in the widest cell",
         [](LC& l) { l.setItemCheckState(l.getItemByIndex(2), 1, KQColumnItemAttr::CheckStateUnchecked); }},
        {"that check box gone",
         [](LC& l) { l.setItemCheckState(l.getItemByIndex(2), 1, KQColumnItemAttr::CheckStateNone); }},
        {"make a row bold", [&](LC& l) { l.setItemAttributes(l.getItemByIndex(1), &bold); }},
        {"larger bold font", [&](LC& l) { l.setListBoldFont(bigBold); }},
        {"plain row bold again", [](LC& l) { l.setItemAttributes(l.getItemByIndex(1), nullptr); }},
        {"larger list font", [](LC& l) { l.setListFont(wxFont(wxFontInfo(18))); }},
        {"delete a row holding no widest cell", [](LC& l) { l.deleteItem(l.getItemByIndex(6)); }},
        {"delete the row with the widest type", [](LC& l) { l.deleteItem(l.getItemByIndex(2)); }},
        {"a bold row", [&](LC& l) { l.setItemAttributes(l.getItemByIndex(3), &bold); }},
        {"all attributes cleared", [](LC& l) { l.clearAllAttributes(); }},
        {"all rows deleted, one appended", [](LC& l) { l.deleteAllItems(), l.appendItem("alone"); }},
    };
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    makeList(0, 5);
    // makeList below overwrites the member, so the list under test is kept in a local.
    LC* incremental = list;
    incremental->computeBounds(dc);
    const int initialWidth = incremental->getColumnBestWidth(0);
    for (size_t done = 0; done < steps.size(); ++done) {
        steps[done].apply(*incremental);
        // Laying out after this single step is what makes the list incremental; left out, several
        // changes would be merged into one layout.
        incremental->computeBounds(dc);
        LC* fresh = makeList(0, 5);
        // Replays all steps up to this one without a layout between them, so the fresh list's
        // first layout sees just the final content.
        for (size_t s = 0; s <= done; ++s)
            steps[s].apply(*fresh);
        fresh->computeBounds(dc);
        for (unsigned c = 0; c < 2; ++c)
            EXPECT_EQ(incremental->getColumnBestWidth(c), fresh->getColumnBestWidth(c))
                << "after: " << steps[done].what << ", column " << c;
        // The member now points at a destroyed list until the next makeList, so the check after
        // the loop uses incremental.
        fresh->Destroy();
    }
    // The steps did change the widths (the comparison is not of constants).
    EXPECT_NE(incremental->getColumnBestWidth(0), initialWidth);
}

TEST_F(KQListControlTest, CellElementsTakeTheirRoomAndNarrowTruncatedTextDrawsNothing)
{
    makeList(0, 1);
    // With autosizing on, a layout could replace the widths the cases set by hand.
    list->setColumnAutosize(0, false);
    KQListItem_* item = at(0);
    wxBitmap bitmap(200, 40);
    wxMemoryDC dc(bitmap);
    // The expected widths are measured with this DC, so it needs the list's own font.
    dc.SetFont(list->getListFont());
    CellRenderer& renderer = *list->getRenderer();
    const int left = list->getColumnX(0);
    struct Case {
        long style;
        int width;
        bool truncated;
        int advance; // -1: the text's own width + 5
    };
    const int ellipsis = dc.GetTextExtent("...").x;
    // A check box moves the cursor on by 18 and an image cell by 6, even with no image set.
    // Truncated text in a column of the ellipsis width plus 9 uses up the whole column; in a
    // 200-pixel column it takes its own width plus 5.
    for (const Case& c : {Case{KQLC_CELL_CHECKBOX, 100, false, 18}, Case{KQLC_CELL_IMAGE, 100, false, 6},
                          Case{KQLC_CELL_TEXT, ellipsis + 9, true, ellipsis + 9},
                          Case{KQLC_CELL_TEXT, 200, true, -1}}) {
        list->setColumnWidth(0, c.width);
        list->setItemTextTruncated(item, 0, c.truncated);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // beginCell chooses the item and column that drawCell then works on, so drawing makes no
        // sense if it fails.
        ASSERT_TRUE(renderer.beginCell(item, 0, false));
        renderer.drawCell(dc, c.style);
        const int expected = c.advance >= 0 ? c.advance : dc.GetTextExtent("item 0").x + 5;
        EXPECT_EQ(renderer.getCursorX() - left, expected) << c.style << " " << c.width;
        // Holds for the narrow text case alone: the box and image cases are not truncated, and the
        // wide one has advance -1.
        if (c.truncated && c.advance >= 0) {
            const wxImage image = bitmap.ConvertToImage();
            bool inked = false;
            for (int x = 0; x < 60 && !inked; ++x)
                for (int y = 0; y < 17 && !inked; ++y)
                    inked = image.GetRed(x, y) != 255;
            EXPECT_FALSE(inked); // nothing drawn
        }
    }
    EXPECT_FALSE(renderer.beginCell(nullptr, 0, false));
}

class KQListControlPaintTest : public KQListControlTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQListControlPaintTest, PaintsRowsWithSelectionCheckBoxesAndGridLines)
{
    // Created before the list, so the list is built and painted under the scheme, and kept until
    // the test ends.
    const test::SchemeUnderTest scheme(GetParam());
    makeList(LC::KQLC_MULTIPLE_SELECTION | LC::KQLC_HORIZONTAL_LINES, 6);
    list->setItemChecked(at(1), 1, true);
    list->setItemChecked(at(2), 1, false);
    list->setColumnStyle(1, KQLC_CELL_TEXT | KQLC_CELL_CHECKBOX);
    list->setSelection({at(3), at(4)});
    frame->Show();
    test::settleUntil([&] { return list->IsShownOnScreen(); });
    // Being shown does not mean being painted; the extra time lets the paint finish before the
    // screenshot.
    test::settleFor(200);
    const wxImage shot = test::saveScreenshot("list-control-" + test::schemeName(GetParam()));
    KQScrollPanel* panel = list->getScrollablePanel();
    const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
    const GUIServices& services = *GUIServices::getInstance();
    const int h = list->getItemHeight();
    // The middle of row 3, near its left edge to stay off the text: with a height of 20, y is 3 *
    // 20 + 10 = 70.
    const wxColour selected = test::pixelAt(shot, origin.x + 3, origin.y + 3 * h + h / 2);
    // Whether the window has the focus depends on the display, so either selection colour is
    // accepted.
    EXPECT_TRUE(selected == services.getControlSelectedBackgroundColour() ||
                selected == services.getControlSelectedUnfocusedColour());
    EXPECT_EQ(test::pixelAt(shot, origin.x + 3, origin.y + 2 * h + h / 2), services.getControlBackgroundColour());
    // The grid line is looked for on the top pixel line of row 2, unlike the check above, which
    // takes the row's middle.
    EXPECT_EQ(test::pixelAt(shot, origin.x + 30, origin.y + 2 * h), services.getControlDarkTintColour());
    const wxRect box = at(1)->cells[1].checkBoxRect;
    EXPECT_FALSE(box.IsEmpty());
    // The hit test answers with the column of the box, here 1, for a point two pixels inside its
    // corner.
    EXPECT_EQ(list->hitTestCheckBox(at(1), box.GetPosition() + wxPoint(2, 2)), 1);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQListControlPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace kq_list_control_test
} // namespace wxUtils
