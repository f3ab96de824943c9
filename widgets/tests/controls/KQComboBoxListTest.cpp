// wxUtils::KQComboBoxListCtrl: placement beside the screen's edges, the
// scroll bar's geometry and hit tests, scrolling and highlight moves, thumb
// dragging; and, by real X input, opening and closing with its events
// (Escape, Return, clicks inside and outside, a press on the field), the
// held arrow's repeat and dragging beyond the list, with a screenshot.
#include "widgets/controls/KQComboBoxListCtrl.h"

#include "widgets/controls/KQComboBox.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

namespace wxUtils {
namespace kq_combo_box_list_test {

// The handler copies the event's number and text into one of these, since the event object does
// not outlive the call; the tests compare the copies later.
struct Changed {
    int selection;
    wxString text;
};

// Each test gets its own frame with one combo, and reaches the drop-down list through that combo.
// The geometry tests never show the frame: they call expand() with a screen point. The input tests
// call show() and openByButton() first, because clicks and keys need windows that are really on
// the screen.
class KQComboBoxListTest : public ::testing::Test {
protected:
    void SetUp() override { makeFrame(wxPoint(40, 40)); }
    void TearDown() override
    {
        // Destroying a top-level window only queues it for deletion, so the wait that follows
        // gives it time to go before the next test builds its own frame.
        frame->Destroy();
        test::settleFor(50);
    }
    // Overwrites frame, combo and list. A test that wants the frame elsewhere must destroy the
    // current one first, as TearDown destroys only the frame the pointer then holds.
    void makeFrame(const wxPoint& at)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "combo list", at, wxSize(320, 120));
        // The frame stretches its only child: the combo sits on a panel.
        auto* panel = new wxPanel(frame);
        combo = new KQComboBox(panel, wxID_ANY, wxPoint(20, 20), wxSize(160, 22));
        list = combo->getListControl();
        // The event is bound on the frame, not on the combo: a command event travels up from the
        // combo through the panel. The handler only appends, so a test that counts events over
        // several rounds clears the vector itself.
        frame->Bind(wxUTILS_EVT_CB_CHANGED,
                    [this](wxCommandEvent& event) { changed.push_back({event.GetInt(), event.GetString()}); });
    }
    // Appends and numbers from 0 on each call, so text and index agree only when the combo was
    // empty before: after fill(5) the entry at index 2 is "Entry 2". Tests that refill call
    // clear() first.
    void fill(int count, const wxString& prefix = "Entry ")
    {
        for (int i = 0; i < count; ++i)
            combo->addString(wxString::Format("%s%d", prefix, i));
    }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return combo->IsShownOnScreen(); });
        // Without a window manager nobody makes the frame the active window.
        gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
        test::settleFor(150);
    }
    /// Opens the list with a real click on the button.
    void openByButton()
    {
        input.click(*combo->getButton(), wxPoint(8, 8));
        // Being shown is not enough: the list also takes the mouse capture, and the tests that
        // follow press outside its window and expect it to notice.
        test::settleUntil([&] { return list->IsShown() && list->HasCapture(); });
        test::settleFor(50);
    }
    void key(int code)
    {
        input.simulator().Char(code);
        test::settleFor(100);
    }
    /// The screen point of a row's middle.
    wxPoint rowPoint(int row) const
    {
        // The row counts from the top of the window, not from the first entry, so it names an
        // entry only while the list is unscrolled. The 2 is the border: with rows 20 high, row 3
        // has its middle at 2 + 60 + 10 = 72.
        return list->ClientToScreen(wxPoint(20, 2 + row * list->getLineHeight() + list->getLineHeight() / 2));
    }
    void moveTo(const wxPoint& screen)
    {
        input.simulator().MouseMove(screen);
        test::settleFor(60);
    }

    wxFrame* frame = nullptr;
    KQComboBox* combo = nullptr;
    KQComboBoxListCtrl* list = nullptr;
    std::vector<Changed> changed;
    test::UserInput input;
};

// ---- placement and geometry (no input) -----------------------------------------

TEST_F(KQComboBoxListTest, PlacementTakesTheRoomierSideAndKeepsInsideTheDisplay)
{
    const int line = list->getLineHeight();
    ASSERT_GT(line, 0);
    const wxSize display = wxScreenDC().GetSize();
    const int screen = display.y;
    const int comboHeight = combo->GetSize().y;
    fill(60);
    // Where the list opens for a point under the combo, and how many rows
    // it shows: the rows fit below; they fit only above; neither side holds
    // them and below is roomier; neither, and above is roomier.
    const int belowRoomier = screen / 2 - 4 * line;
    // With a screen 1000 high, rows of 20 and a combo of 22, the point 420 leaves 580 below, which
    // is 29 rows, and the point 580 leaves 558 above the combo, which is 27 rows. Fifty rows fit
    // in neither.
    const int aboveRoomier = screen / 2 + 4 * line;
    struct Case {
        const char* name;
        int dropDownRows;
        int y;
        bool above;
        int rows;
    };
    // The expected rows depend on the display: 30 rows must fit on the larger side, while 50 must
    // not fit even in half the screen plus four rows. The division rounds down, so a partly
    // visible row does not count.
    const Case cases[] = {
        {"fits below", 30, 10 + comboHeight, false, 30},
        {"fits only above", 30, screen - 5 * line, true, 30},
        {"below is roomier", 50, belowRoomier, false, (screen - belowRoomier) / line},
        {"above is roomier", 50, aboveRoomier, true, (aboveRoomier - comboHeight) / line},
    };
    for (const Case& c : cases) {
        combo->setDropDownSize(c.dropDownRows);
        list->expand(30, c.y);
        EXPECT_EQ(list->getVisibleRows(), c.rows) << c.name;
        const wxRect rect = list->GetRect();
        // Two pixels of border above and two below the rows.
        EXPECT_EQ(rect.height, c.rows * line + 4) << c.name;
        // Opening above, the list skips over the combo, whose height is subtracted, and then comes
        // down 2 pixels. For the point 900, a combo of 22 and a list of 604 the top is 900 + 2 -
        // 22 - 604 = 276.
        EXPECT_EQ(rect.y, c.above ? c.y + 2 - comboHeight - rect.height : c.y) << c.name;
        EXPECT_EQ(rect.x, 30) << c.name;
    }

    // A list wider than the room right of the point moves left to fit.
    combo->clear();
    // Sixty wide letters make the list wider than the combo's 160 pixels and far wider than the 10
    // pixels left beside the point, so it has to move.
    combo->addString(wxString('W', 60));
    list->expand(display.x - 10, 100);
    const wxRect rect = list->GetRect();
    EXPECT_GT(rect.width, 160);
    EXPECT_EQ(rect.x + rect.width, display.x);
}

TEST_F(KQComboBoxListTest, RowsWidthAndTheScrollBarFollowTheEntries)
{
    const int line = list->getLineHeight();
    // No entries: four empty rows, as wide as the combo.
    list->expand(30, 100);
    EXPECT_EQ(list->GetSize(), wxSize(160, 4 * line + 4));
    EXPECT_FALSE(list->isScrollbarVisible());

    // Twenty entries: twelve rows, the scroll bar's 22 pixels in the width.
    fill(20, "A rather long entry text number ");
    list->expand(30, 100);
    wxScreenDC dc;
    // The expected width is measured with the standard font on a screen DC; another font here
    // would give other extents than those the list reserves.
    dc.SetFont(GUIServices::getInstance()->getStandardFont());
    int widest = 0;
    for (const wxString& text : combo->getStringList())
        widest = std::max(widest, dc.GetTextExtent(text).GetWidth());
    // Makes sure that the text, and not the combo's width, decides the result; otherwise the width
    // check below would prove nothing about the entries.
    ASSERT_GT(widest + 4 + 22, 160);
    EXPECT_EQ(list->getVisibleRows(), 12);
    EXPECT_TRUE(list->isScrollbarVisible());
    EXPECT_EQ(list->GetSize(), wxSize(widest + 4 + 22, 12 * line + 4));

    // The selection is highlighted and scrolled into view when it opens.
    combo->setSelectionIndex(15);
    list->expand(30, 100);
    EXPECT_EQ(list->getHighlightIndex(), 15);
    // The list scrolls only as far as needed: entry 15 becomes the last of twelve rows, so the
    // first is 15 - 12 + 1 = 4.
    EXPECT_EQ(list->getFirstVisibleItem(), 4);

    // Images: rows as high as image 0 plus 4, the widest image in the width.
    wxImageList images(24, 30);
    images.Add(wxBitmap(24, 30));
    // The row height changes as soon as the image list is set, before any entry has an image: 30 +
    // 4 = 34. The width grows only at the next expand(), by the image's 24 pixels and a gap of 2.
    combo->setImageList(&images);
    EXPECT_EQ(list->getLineHeight(), 34);
    combo->setImage(3, 0);
    list->expand(30, 100);
    EXPECT_EQ(list->GetSize(), wxSize(widest + 4 + 24 + 2 + 22, 12 * 34 + 4));
    // The image list is a local object, so the combo has to let go of it before the test ends.
    // This also brings back the row height that the font gives.
    combo->setImageList(nullptr);
    EXPECT_EQ(list->getLineHeight(), line);
}

TEST_F(KQComboBoxListTest, ScrollBarRectanglesAndHitTests)
{
    fill(20);
    list->expand(30, 100);
    const wxSize size = list->GetClientSize();
    const int w = size.x;
    const int h = size.y;
    // The track leaves out 15 pixels at each end although the arrow rectangles are 16 high, so
    // thumb and arrow overlap by one row. With rows of 20 the height is 244, the track 214 and the
    // thumb 12 * 214 / 20 = 128.
    const int track = h - 30;
    const int thumb = 12 * track / 20;
    EXPECT_EQ(list->getScrollbarRect(), wxRect(w - 18, 0, 18, h));
    EXPECT_EQ(list->getScrollbarTopButtonRect(), wxRect(w - 18, 0, 18, 16));
    EXPECT_EQ(list->getScrollbarBottomButtonRect(), wxRect(w - 18, h - 16, 18, 16));
    EXPECT_EQ(list->getListItemsRect(), wxRect(0, 0, w - 18, h));
    EXPECT_EQ(list->getScrollbarThumbRect(), wxRect(w - 18, 15, 18, thumb));
    // At the top there is nothing between arrow and thumb: the thumb starts at 15 and the arrow
    // ends at 16, which gives the height 15 - 16 = -1, an empty zone.
    EXPECT_EQ(list->getScrollbarTopZoneRect(), wxRect(w - 18, 16, 18, -1));
    // The lower zone starts on the thumb's last row. With the height 244 and the thumb 128 that is
    // 142, and 244 - 16 - 142 = 86 rows remain above the arrow.
    EXPECT_EQ(list->getScrollbarBottomZoneRect(), wxRect(w - 18, 15 + thumb - 1, 18, h - 16 - (15 + thumb - 1)));

    // At the end the thumb rests on the bottom arrow; in between it moves
    // in proportion.
    list->scrollBottom();
    EXPECT_EQ(list->getScrollbarThumbRect().y, h - thumb - 15);
    list->scrollTop();
    list->ensureItemVisible(15); // first visible 4 of 8
    // Eight is the largest first row, 20 - 12. Halfway there the thumb has covered half of its
    // free way: 15 + (214 - 128) / 2 = 58 for a height of 244.
    EXPECT_EQ(list->getScrollbarThumbRect().y, 15 + static_cast<int>(4.0 / 8 * (track - thumb)));

    struct Case {
        const char* name;
        wxPoint point;
        bool (KQComboBoxListCtrl::*test)(const wxPoint&) const;
        bool inside;
    };
    // The hit tests leave out the last column and row of their rectangles: the item area is w - 18
    // wide, yet w - 19 is already outside. The zones above and below the list count in pixel rows
    // from its edge. At 20 rows above, both the slow and the fast test hold; at 20 rows below,
    // only the fast one does.
    const Case cases[] = {
        {"item area's last column is out", {w - 19, 5}, &KQComboBoxListCtrl::hitTestDropDownList, false},
        {"item area", {w - 20, h - 2}, &KQComboBoxListCtrl::hitTestDropDownList, true},
        {"item area's last row is out", {5, h - 1}, &KQComboBoxListCtrl::hitTestDropDownList, false},
        {"top arrow", {w - 18, 0}, &KQComboBoxListCtrl::hitTestScrollbarTopButton, true},
        {"top arrow's last row", {w - 10, 15}, &KQComboBoxListCtrl::hitTestScrollbarTopButton, false},
        {"bottom arrow", {w - 10, h - 3}, &KQComboBoxListCtrl::hitTestScrollbarBottomButton, true},
        {"scroll bar", {w - 5, h / 2}, &KQComboBoxListCtrl::hitTestScrollbar, true},
        {"above: slow zone", {5, -20}, &KQComboBoxListCtrl::hitTestScrollUpZone, true},
        {"above: fast zone from 20 rows", {5, -20}, &KQComboBoxListCtrl::hitTestFastScrollUpZone, true},
        {"above: not fast at 19 rows", {5, -19}, &KQComboBoxListCtrl::hitTestFastScrollUpZone, false},
        {"below: slow zone", {500, h + 19}, &KQComboBoxListCtrl::hitTestScrollDownZone, true},
        {"below: not slow from 20 rows", {5, h + 20}, &KQComboBoxListCtrl::hitTestScrollDownZone, false},
        {"below: fast zone", {5, h + 20}, &KQComboBoxListCtrl::hitTestFastScrollDownZone, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ((list->*c.test)(c.point), c.inside) << c.name;

    // Without a scroll bar nothing counts as one, and the items take the width.
    combo->clear();
    fill(3);
    list->expand(30, 100);
    EXPECT_FALSE(list->isScrollbarVisible());
    // Ten pixels from the right edge would lie inside an 18 pixel wide bar, so the same spot shows
    // that the bar's tests refuse and the item area accepts.
    EXPECT_FALSE(list->hitTestScrollbarTopButton(wxPoint(list->GetClientSize().x - 10, 3)));
    EXPECT_FALSE(list->hitTestScrollbarThumb(wxPoint(list->GetClientSize().x - 10, 20)));
    EXPECT_TRUE(list->hitTestDropDownList(wxPoint(list->GetClientSize().x - 10, 3)));
}

TEST_F(KQComboBoxListTest, ScrollingAndHighlightMovesFollowTheirRules)
{
    fill(20);
    list->expand(30, 100); // 12 rows, nothing highlighted
    using List = KQComboBoxListCtrl;
    struct Step {
        const char* name;
        std::function<void(List&)> action;
        int first;
        int highlight;
    };
    // The steps run on one list and each starts from the state the one before left, so their order
    // matters. The highest first row is 20 - 12 = 8, which caps every scroll. Scrolling leaves the
    // highlight alone, even out of view; moving the highlight scrolls it back in: from first row 8
    // and highlight 0, Down gives highlight 1 and first row 1.
    const Step steps[] = {
        {"Home with nothing highlighted", [](List& l) { l.highlightFirstItem(); }, 0, -1},
        {"Up with nothing highlighted", [](List& l) { l.highlightPreviousItem(); }, 0, -1},
        {"Down from none", [](List& l) { l.highlightNextItem(); }, 0, 0},
        {"Page Down to the page's last", [](List& l) { l.highlightPageDownItem(); }, 0, 11},
        {"Page Down from the page's last", [](List& l) { l.highlightPageDownItem(); }, 8, 19},
        {"End at the end", [](List& l) { l.highlightLastItem(); }, 8, 19},
        {"Page Up to the page's first", [](List& l) { l.highlightPageUpItem(); }, 8, 8},
        {"Page Up from the page's first", [](List& l) { l.highlightPageUpItem(); }, 0, 0},
        {"End", [](List& l) { l.highlightLastItem(); }, 8, 19},
        {"Home", [](List& l) { l.highlightFirstItem(); }, 0, 0},
        {"scroll down", [](List& l) { l.scrollDown(); }, 1, 0},
        {"page down", [](List& l) { l.scrollPageDown(); }, 8, 0},
        {"page down at the end", [](List& l) { l.scrollPageDown(); }, 8, 0},
        {"scroll down at the end", [](List& l) { l.scrollDown(); }, 8, 0},
        {"page up", [](List& l) { l.scrollPageUp(); }, 0, 0},
        {"scroll up at the top", [](List& l) { l.scrollUp(); }, 0, 0},
        {"bottom", [](List& l) { l.scrollBottom(); }, 8, 0},
        {"Down scrolls the highlight back into view", [](List& l) { l.highlightNextItem(); }, 1, 1},
        {"top", [](List& l) { l.scrollTop(); }, 0, 1},
    };
    for (const Step& s : steps) {
        s.action(*list);
        EXPECT_EQ(list->getFirstVisibleItem(), s.first) << s.name;
        EXPECT_EQ(list->getHighlightIndex(), s.highlight) << s.name;
    }

    // The row under a point: above the first row counts as the first, below
    // the last as the last visible.
    list->scrollDown(); // first visible 1
    const int line = list->getLineHeight();
    struct Row {
        int y;
        int index;
    };
    // With the first visible row 1, the point 2 + 5 * line + 1 lies in the sixth row, which is
    // entry 1 + 5 = 6. The last visible entry is 1 + 11 = 12, and 5000 ends there.
    for (const Row& r : {Row{-3 * line, 1}, Row{2, 1}, Row{2 + line, 2}, Row{2 + 5 * line + 1, 6}, Row{5000, 12}})
        EXPECT_EQ(list->calcHighlightIndex(wxPoint(5, r.y)), r.index) << "y " << r.y;
}

TEST_F(KQComboBoxListTest, DraggingTheThumbScrollsInProportionWithinItsTrack)
{
    fill(20);
    list->expand(30, 100);
    // This is the distance the thumb can travel, not the whole track: bar minus thumb minus 30.
    // For a bar of 244 and a thumb of 128 it is 86.
    const int track = list->getScrollbarRect().height - list->getScrollbarThumbRect().height - 32 + 2;
    // There are nine possible first rows, 0 to 8, so the way must have at least nine pixels to
    // reach each of them.
    ASSERT_GT(track, 8);
    list->beginDragScrolling();
    list->updateDragScrolling(track / 2);
    // The argument is the distance from where the drag began. The factor is 9, not 8, so that each
    // first row gets an equal share of the way: 43 of 86 gives 4.5, cut to 4. The full way would
    // give 9, which is clamped to 8.
    EXPECT_EQ(list->getFirstVisibleItem(), static_cast<int>(static_cast<double>(track / 2) / track * 9));
    EXPECT_EQ(list->getScrollbarThumbRect().y, 15 + track / 2) << "the thumb follows the pointer";
    list->updateDragScrolling(10 * track);
    EXPECT_EQ(list->getFirstVisibleItem(), 8) << "clamped at the track's end: the last page";
    list->updateDragScrolling(-10 * track);
    EXPECT_EQ(list->getFirstVisibleItem(), 0);
    list->endDragScrolling();
    // During the drag the thumb stands where the pointer puts it; afterwards its place follows
    // from the first visible row again, here the top.
    EXPECT_EQ(list->getScrollbarThumbRect().y, 15);
}

// ---- real input ---------------------------------------------------------------------

TEST_F(KQComboBoxListTest, EscapeSendsTheChangedEventAnOutsideClickOrFocusLossNothing)
{
    fill(5);
    combo->setSelectionIndex(2);
    // A second control that can take the focus away from the combo, for the focus loss case.
    auto* other = new KQSimpleTextCtrl(combo->GetParent(), wxID_ANY, "other", wxPoint(200, 20), wxSize(80, 22));
    show();
    enum Closing { Escape, OutsideClick, FocusLoss };
    struct Case {
        const char* name;
        Closing closing;
        std::size_t events;
    };
    // In all three cases the highlight has moved to 3 while the selection stays 2. Escape still
    // sends one event, and it carries the old selection.
    const Case cases[] = {{"Escape", Escape, 1}, {"outside click", OutsideClick, 0}, {"focus loss", FocusLoss, 0}};
    for (const Case& c : cases) {
        changed.clear();
        openByButton();
        ASSERT_TRUE(list->IsShown()) << c.name;
        key(WXK_DOWN); // moves the highlight only
        EXPECT_EQ(list->getHighlightIndex(), 3) << c.name;
        if (c.closing == Escape)
            key(WXK_ESCAPE);
        else if (c.closing == OutsideClick)
            input.click(*frame, wxPoint(300, 100));
        else
            other->SetFocus();
        test::settleUntil([&] { return !list->IsShown(); });
        EXPECT_FALSE(list->IsShown()) << c.name;
        EXPECT_FALSE(list->HasCapture()) << c.name;
        // Stops the test on a wrong count, because the lines below read the first element.
        ASSERT_EQ(changed.size(), c.events) << c.name;
        if (c.events) {
            EXPECT_EQ(changed[0].selection, 2) << c.name;
            EXPECT_EQ(changed[0].text, "Entry 2") << c.name;
        }
        EXPECT_EQ(combo->getSelectionIndex(), 2) << c.name;
        EXPECT_EQ(combo->getSelectionString(), "Entry 2") << c.name;
    }
}

TEST_F(KQComboBoxListTest, AnExpandingHandlerMayStillChangeTheEntries)
{
    // The handler replaces the twenty entries while the list is on its way to open. The list must
    // therefore work out its rows and scroll bar after this event: three rows and no bar, not
    // twelve with one.
    frame->Bind(wxUTILS_EVT_CB_EXPANDING, [this](wxCommandEvent& event) {
        EXPECT_EQ(event.GetEventObject(), combo);
        combo->clear();
        fill(3, "Fresh ");
    });
    fill(20);
    show();
    openByButton();
    ASSERT_TRUE(list->IsShown());
    EXPECT_EQ(list->getVisibleRows(), 3);
    EXPECT_FALSE(list->isScrollbarVisible());
    // Unlike Home, End works with nothing highlighted: it goes to the last entry, which Return
    // then applies.
    key(WXK_END);
    key(WXK_RETURN);
    test::settleUntil([&] { return !list->IsShown(); });
    EXPECT_EQ(combo->getSelectionString(), "Fresh 2");
}

TEST_F(KQComboBoxListTest, ThroughTheFieldDownThenReturnAppliesTheEntry)
{
    fill(5);
    show();
    input.click(*combo->getTextControl(), wxPoint(10, 8)); // a field that is not editable opens the list
    test::settleUntil([&] { return list->IsShown() && list->HasCapture(); });
    ASSERT_TRUE(list->IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), combo->getTextControl()) << "the field keeps the focus";
    key(WXK_HOME);
    EXPECT_EQ(list->getHighlightIndex(), -1) << "Home does nothing while nothing is highlighted";
    key('q');
    EXPECT_TRUE(list->IsShown()) << "a letter is swallowed";
    EXPECT_EQ(combo->getSelectionString(), "");
    // From no highlight the first Down goes to entry 0 and the second to entry 1.
    key(WXK_DOWN);
    key(WXK_DOWN);
    EXPECT_EQ(list->getHighlightIndex(), 1);
    key(WXK_RETURN);
    test::settleUntil([&] { return !list->IsShown(); });
    EXPECT_FALSE(list->IsShown());
    EXPECT_EQ(combo->getSelectionIndex(), 1);
    EXPECT_EQ(combo->getSelectionString(), "Entry 1");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].selection, 1);
    EXPECT_EQ(changed[0].text, "Entry 1");
    EXPECT_EQ(list->getHighlightIndex(), -1) << "closing clears the highlight";
}

// A class of its own, so that only the paint test runs once per colour scheme and the other tests
// of the base fixture run once.
class KQComboBoxListPaintTest : public KQComboBoxListTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQComboBoxListPaintTest, TwentyEntriesShowTwelveRowsAndAScrollBar)
{
    const test::SchemeUnderTest scheme(GetParam());
    fill(20);
    combo->setSelectionIndex(0);
    show();
    openByButton();
    ASSERT_TRUE(list->IsShown());
    EXPECT_EQ(list->getVisibleRows(), 12);
    EXPECT_TRUE(list->isScrollbarVisible());
    const wxRect below = list->GetScreenRect();
    // The list covers the combo's last pixel row, so that the two borders fall together.
    EXPECT_EQ(below.y, combo->GetScreenPosition().y + combo->GetSize().y - 1) << "opens under the combo";
    EXPECT_EQ(below.height, 12 * list->getLineHeight() + 4);

    key(WXK_DOWN); // entry 1 highlighted
    test::settleFor(150);
    const wxImage shot = test::saveScreenshot("combo-list-twenty-entries-" + test::schemeName(GetParam()));
    ASSERT_TRUE(shot.IsOk());
    const GUIServices& gui = *GUIServices::getInstance();
    const int line = list->getLineHeight();
    // Half the width less 9 is the middle of the item area, as the bar takes 18 on the right. The
    // height is the middle of row 1, which Down has just highlighted.
    const wxPoint highlighted = below.GetPosition() + wxPoint(below.width / 2 - 9, 2 + line + line / 2);
    // Seven pixels left of the scroll bar in row 4, which is neither selected nor highlighted, so
    // the plain background shows there.
    const wxPoint plain = below.GetPosition() + wxPoint(below.width - 25, 2 + 4 * line + line / 2);
    EXPECT_EQ(test::pixelAt(shot, highlighted.x, highlighted.y), gui.getControlSelectedBackgroundColour());
    EXPECT_EQ(test::pixelAt(shot, plain.x, plain.y), gui.getControlBackgroundColour());
    // The scroll bar's column stands out from the rows beside it: its track,
    // edges and arrows (the program's scheme draws the thumb in the rows'
    // white, outlined).
    const int barX = below.x + below.width - 9;
    int standingOut = 0;
    for (int y = below.y + 2; y < below.GetBottom() - 1; ++y)
        standingOut += test::pixelAt(shot, barX, y) != gui.getControlBackgroundColour() ? 1 : 0;
    // A quarter is enough because the thumb, which may have the rows' colour, covers 12/20 of the
    // track. With a height of 244 it takes 128 pixels, which leaves about 116 to stand out,
    // against a limit of 61.
    EXPECT_GT(standingOut, below.height / 4) << "the scroll bar is lost among the rows";

    // The wheel scrolls a line per notch.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // A negative rotation turns the wheel towards the user, which scrolls down; 120 is one notch.
    // The event goes straight to the handler, so its effect can be checked without waiting.
    wheel.m_wheelRotation = -120;
    wheel.SetPosition(wxPoint(10, 10));
    list->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(list->getFirstVisibleItem(), 1);
    wheel.m_wheelRotation = 120;
    list->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(list->getFirstVisibleItem(), 0);
    key(WXK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQComboBoxListPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST_F(KQComboBoxListTest, NearTheScreenBottomTheListOpensAbove)
{
    frame->Destroy();
    // Less than 100 pixels remain below the frame's top, too few for twelve rows, while the rest
    // of the screen above holds them.
    makeFrame(wxPoint(40, wxScreenDC().GetSize().y - 100));
    fill(20);
    show();
    openByButton();
    ASSERT_TRUE(list->IsShown());
    const wxRect rect = list->GetScreenRect();
    const int comboTop = combo->GetScreenPosition().y;
    EXPECT_EQ(list->getVisibleRows(), 12);
    // GetBottom() is the last row inside the rectangle, so adding 1 gives the edge after it. List
    // and combo share one pixel row, as they do when the list opens below.
    EXPECT_EQ(rect.GetBottom() + 1, comboTop + 1) << "the list ends on the combo's first row";
    const wxImage shot = test::saveScreenshot("combo-list-opens-above");
    ASSERT_TRUE(shot.IsOk());
    key(WXK_ESCAPE);
    test::settleUntil([&] { return !list->IsShown(); });
    EXPECT_FALSE(list->IsShown());
}

TEST_F(KQComboBoxListTest, AClickOnAnEntryAppliesItAndOtherPressesCloseWithout)
{
    fill(6);
    combo->setSelectionIndex(0);
    show();

    openByButton();
    moveTo(rowPoint(3));
    EXPECT_EQ(list->getHighlightIndex(), 3) << "the row under the pointer is highlighted";
    input.simulator().MouseClick();
    test::settleUntil([&] { return !list->IsShown(); });
    EXPECT_EQ(combo->getSelectionIndex(), 3);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].selection, 3);

    struct Case {
        const char* name;
        wxMouseButton button;
        bool onField;
    };
    // Each of these presses closes the list and sends one event with the unchanged selection 3.
    // The entry presses aim at row 1, so that an entry applied by mistake would show as 1.
    const Case cases[] = {
        {"right press on an entry", wxMOUSE_BTN_RIGHT, false},
        {"middle press on an entry", wxMOUSE_BTN_MIDDLE, false},
        {"press on the field", wxMOUSE_BTN_LEFT, true},
        {"press on the button", wxMOUSE_BTN_LEFT, false},
    };
    for (const Case& c : cases) {
        changed.clear();
        openByButton();
        ASSERT_TRUE(list->IsShown()) << c.name;
        wxPoint at = rowPoint(1);
        if (c.onField)
            at = test::screenPoint(*combo->getTextControl(), wxPoint(10, 8));
        else if (c.button == wxMOUSE_BTN_LEFT)
            at = test::screenPoint(*combo->getButton(), wxPoint(8, 8));
        moveTo(at);
        input.simulator().MouseClick(c.button);
        // A fixed wait instead of waiting for the list to hide: a second opening by the same press
        // would come only after the closing, and must have time to show.
        test::settleFor(200);
        EXPECT_FALSE(list->IsShown()) << c.name << ": closed, and the same press does not open it again";
        ASSERT_EQ(changed.size(), 1u) << c.name;
        EXPECT_EQ(changed[0].selection, 3) << c.name << ": nothing applied";
        EXPECT_EQ(combo->getSelectionIndex(), 3) << c.name;
    }
}

TEST_F(KQComboBoxListTest, HoldingTheBottomArrowRepeatsAfterADelay)
{
    fill(60);
    show();
    openByButton();
    ASSERT_TRUE(list->isScrollbarVisible());
    const wxRect arrow = list->getScrollbarBottomButtonRect();
    moveTo(list->ClientToScreen(arrow.GetPosition() + wxPoint(8, 8)));
    // The clock starts before the press, so it never shows less than the time the button has been
    // down.
    wxStopWatch clock;
    input.simulator().MouseDown();
    test::settleFor(50);
    EXPECT_EQ(list->getFirstVisibleItem(), 1) << "one line at once";
    EXPECT_EQ(list->getController().getCurrentState(), 5u);
    test::settleUntil([&] { return clock.Time() >= 330; });
    // On a slow machine the wait may end after the repeat has begun. The check is made only while
    // the clock is still clearly below 400 ms.
    if (clock.Time() < 390) {
        EXPECT_EQ(list->getFirstVisibleItem(), 1) << "nothing more during the first 400 ms";
    }
    test::settleUntil([&] { return clock.Time() >= 900; });
    input.simulator().MouseUp();
    test::settleFor(50);
    const long held = clock.Time();
    // About one line every 50 ms after the delay (timers may run late).
    EXPECT_GE(list->getFirstVisibleItem(), 4);
    // One line for the press, one per 50 ms after the first 400, and one to spare: a reading of
    // 950 ms allows 1 + 11 + 1 = 13 lines. The lower limit asks for three repeats only, since late
    // timers lose some.
    EXPECT_LE(list->getFirstVisibleItem(), 1 + (held - 400) / 50 + 1);
    EXPECT_EQ(list->getController().getCurrentState(), 0u) << "the release ends the state";
    const int stopped = list->getFirstVisibleItem();
    test::settleFor(200);
    EXPECT_EQ(list->getFirstVisibleItem(), stopped);
    key(WXK_ESCAPE);
}

TEST_F(KQComboBoxListTest, DraggingBelowTheListScrollsFasterFurtherAway)
{
    // With 200 entries the list does not reach its end during the drag, which would stop the
    // scrolling and spoil the count of lines.
    fill(200);
    show();
    openByButton();
    const int height = list->GetClientSize().y;
    moveTo(rowPoint(2));
    input.simulator().MouseDown();
    test::settleFor(50);
    // In the 20 rows just below: a line at once and then every 200 ms.
    moveTo(list->ClientToScreen(wxPoint(20, height + 8)));
    EXPECT_EQ(list->getController().getCurrentState(), 3u);
    const int slowStart = list->getFirstVisibleItem();
    wxStopWatch clock;
    test::settleUntil([&] { return clock.Time() >= 700; });
    // At one line per 200 ms, 700 ms give about three lines; the limits of 2 and 5 leave room for
    // late or early ticks.
    const int slowLines = list->getFirstVisibleItem() - slowStart;
    // 20 rows and more below: every 50 ms.
    moveTo(list->ClientToScreen(wxPoint(20, height + 40)));
    const int fastStart = list->getFirstVisibleItem();
    clock.Start();
    test::settleUntil([&] { return clock.Time() >= 700; });
    const int fastLines = list->getFirstVisibleItem() - fastStart;
    input.simulator().MouseUp();
    test::settleFor(100);
    EXPECT_GE(slowLines, 2);
    EXPECT_LE(slowLines, 5);
    // Compared with the slow count instead of a fixed number: 700 ms at 50 ms per line would give
    // about 14, but a busy machine delays both measurements.
    EXPECT_GE(fastLines, 2 * slowLines);
    EXPECT_EQ(list->getController().getCurrentState(), 0u);
    EXPECT_TRUE(list->IsShown()) << "a release outside the items chooses nothing";
    EXPECT_TRUE(changed.empty());
    key(WXK_ESCAPE);
}

TEST_F(KQComboBoxListTest, DraggingTheThumbWithThePointer)
{
    fill(40);
    show();
    openByButton();
    const wxRect thumb = list->getScrollbarThumbRect();
    // The press lands 3 pixels below the thumb's top. That offset has to stay during the drag, so
    // the thumb moves by the pointer's way and does not jump to the pointer.
    moveTo(list->ClientToScreen(wxPoint(thumb.x + 8, thumb.y + 3)));
    input.simulator().MouseDown();
    test::settleFor(60);
    EXPECT_EQ(list->getController().getCurrentState(), 1u);
    // Six moves of 5 pixels, 30 in all. With rows of 20 the thumb is 64 high and has 150 pixels to
    // travel, so the first row becomes 30 / 150 * 29 = 5.8, cut to 5.
    for (int step = 1; step <= 6; ++step)
        moveTo(list->ClientToScreen(wxPoint(thumb.x + 8, thumb.y + 3 + step * 5)));
    EXPECT_GT(list->getFirstVisibleItem(), 0);
    EXPECT_EQ(list->getScrollbarThumbRect().y, thumb.y + 30) << "the thumb follows the pointer";
    input.simulator().MouseUp();
    test::settleFor(60);
    EXPECT_EQ(list->getController().getCurrentState(), 0u);
    EXPECT_TRUE(list->IsShown());
    key(WXK_ESCAPE);
}

} // namespace kq_combo_box_list_test
} // namespace wxUtils
