// wxUtils::KQColumnWindow: the column model and its lazy widths (auto-size,
// minimum widths, the last column filling the page), the hit test with and
// without the header, the header's look, a real drag of a column edge and
// the auto-size menu, shown by a real right click and chosen by real clicks.
#include "widgets/views/KQColumnWindow.h"

#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/views/KQColumnWindowStates.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_column_window_test {

// Pixels per row. The hit test cases also use it as the first y at which an inside hit leaves
// `where` alone.
constexpr int RowHeight = 17;

/// A column view of text rows: each cell's text raises its column's best width.
class TextRows : public KQColumnWindow {
public:
    // `m_rows` is filled before `Create` runs, so a size or bounds query made during creation
    // already finds the rows.
    TextRows(wxWindow* parent, std::vector<std::vector<wxString>> rows) : m_rows(std::move(rows))
    {
        Create(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), KQCW_NO_BEST_SIZE_LIMITS, 0, "TextRows");
        // Bound on the inner panel rather than on the view, because the rows are drawn and
        // scrolled there.
        getScrollablePanel()->Bind(wxEVT_PAINT, &TextRows::onPaintRows, this);
    }
    int getItemHeight() const override { return RowHeight; }
    wxSize getContentSize() const override
    {
        // Rows only, without the header: three rows give a height of 51.
        return wxSize(getContentWidth(), RowHeight * static_cast<int>(m_rows.size()));
    }
    // Reached through `computeBounds`. Each cell can only raise its column's best width, so the
    // widest text wins. The 10 extra pixels are the 5 that painting leaves on the left and as many
    // on the right.
    void doComputeBounds(wxDC& dc) override
    {
        for (const auto& row : m_rows)
            for (unsigned c = 0; c < row.size(); ++c)
                raiseColumnBestWidth(c, dc.GetTextExtent(row[c]).x + 10);
    }
    /// Runs `computeBounds` as a paint would.
    void layOut()
    {
        wxClientDC dc(getScrollablePanel());
        computeBounds(dc);
    }

private:
    void onPaintRows(wxPaintEvent&)
    {
        // A paint handler must create a `wxPaintDC` even if it draws nothing, or the area stays
        // invalid; `PrepareDC` then shifts the origin by the scroll position.
        wxPaintDC dc(getScrollablePanel());
        getScrollablePanel()->PrepareDC(dc);
        // Has to come before the drawing, since `getColumnX` depends on the widths worked out
        // here.
        if (boundsDirty())
            computeBounds(dc);
        for (size_t r = 0; r < m_rows.size(); ++r)
            for (unsigned c = 0; c < m_rows[r].size() && c < getColumnCount(); ++c)
                dc.DrawText(m_rows[r][c], getColumnX(c) + 5, static_cast<int>(r) * RowHeight + 1);
    }

    std::vector<std::vector<wxString>> m_rows;
};

// Puts a view with three columns and three rows into a frame that starts hidden; tests that need
// real geometry or input call `show()` first.
class KQColumnWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "column window", wxPoint(40, 40), wxSize(400, 300));
        // A frame stretches its only child over its client area. The plain host window takes that
        // stretch, so the view keeps the size the tests give it.
        auto* host = new wxWindow(frame, wxID_ANY);
        view = new TextRows(host, {{"Hips", "Joint", "3"}, {"LeftUpLeg", "Joint", "12"}, {"Spine", "Body", "7"}});
        view->addColumn(0, "Name");
        view->addColumn(1, "Type");
        view->addColumn(2, "Count");
        view->SetSize(0, 0, 300, 200);
    }
    // Destroying the frame takes the host and the view with it, so neither is deleted separately.
    void TearDown() override { frame->Destroy(); }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return view->IsShownOnScreen(); });
        // Being shown is not enough: the extra wait lets sizes and first paints settle before
        // anything is measured or clicked.
        test::settleFor(200);
    }

    wxFrame* frame = nullptr;
    // Owned by its parent window; one test destroys it early, and the frame can still be torn down
    // afterwards.
    TextRows* view = nullptr;
};

TEST_F(KQColumnWindowTest, HiddenHeaderHasNoHeightAndNoInsideHits)
{
    show();
    const int shownHeight = view->getHeaderHeight();
    EXPECT_GT(shownHeight, 8);
    EXPECT_EQ(view->getTopPanelBar()->GetSize().y, shownHeight);
    // The header's height plus 3 * 17 = 51 pixels of rows.
    EXPECT_EQ(view->getMinimumHeightForNoVerticalScrollbar(3), shownHeight + 3 * RowHeight);

    view->showColumnHeader(false);
    // Hiding the header only marks the bounds as out of date; the new layout shows after the
    // events have run.
    EXPECT_TRUE(view->boundsDirty());
    test::settleFor(50);
    EXPECT_EQ(view->getHeaderHeight(), 0);
    EXPECT_EQ(view->getTopPanelBar()->GetSize().y, 0);
    for (int y : {-3, 0, 5, 40}) {
        // A marker value that shows whether the call wrote to `where`. With no header, points at y
        // 0 and below still find column 0 but leave the 7; only a negative y writes 1.
        int where = 7;
        EXPECT_EQ(view->columnHitTest(wxPoint(20, y), &where), 0);
        EXPECT_EQ(where, y < 0 ? 1 : 7) << "y " << y;
    }
    view->showColumnHeader(true);
    EXPECT_EQ(view->getHeaderHeight(), shownHeight);
}

TEST_F(KQColumnWindowTest, HitTestFindsEdgesBeforeTheNextColumnsInside)
{
    for (unsigned c = 0; c < 3; ++c) {
        // Auto-size must be off, or the next layout would replace the 50 set here.
        view->setColumnAutosize(c, false);
        view->setColumnWidth(c, 50);
    }
    view->showColumn(1, false); // shown columns: 0 at 0..50, 2 at 50..100
    // `where` is 1 inside a column and 2 on its right edge. An edge reaches 4 pixels to both
    // sides: with the first at 50, x 46 to 54 belong to column 0, even though 51 to 54 lie in the
    // next shown column. That one is reported with its own index 2, not its position. Past 104 and
    // at x 0 there is no column, which gives -1.
    struct Case {
        int x, y, column, where;
    };
    // where starts at 9: an inside hit at or below the first row leaves it.
    for (const Case& c :
         {Case{10, 3, 0, 1}, Case{10, RowHeight, 0, 9}, Case{45, 3, 0, 1}, Case{46, 3, 0, 2}, Case{54, 3, 0, 2},
          Case{55, 3, 2, 1}, Case{96, 3, 2, 2}, Case{104, 3, 2, 2}, Case{105, 3, -1, 9}, Case{0, 3, -1, 9}}) {
        int where = 9;
        EXPECT_EQ(view->columnHitTest(wxPoint(c.x, c.y), &where), c.column) << "x " << c.x;
        EXPECT_EQ(where, c.where) << "x " << c.x;
    }
    // `where` is optional: null is accepted when only the column matters.
    EXPECT_EQ(view->columnHitTest(wxPoint(10, 3), nullptr), 0);
}

TEST_F(KQColumnWindowTest, WidthsFollowTheBestWidthsAndTheLastColumnFillsThePage)
{
    show();
    // Read after `show()`, when the panel has its real size; the last column is measured against
    // it.
    const int page = view->getScrollablePanel()->GetClientSize().x;
    view->setColumnMinWidth(1, 120);   // auto-size raised to its minimum
    view->setColumnAutosize(2, false); // keeps the width it is given...
    view->setColumnWidth(2, 20);
    view->setColumnMinWidth(2, 40); // ...even below its minimum
    view->layOut();
    EXPECT_FALSE(view->boundsDirty());
    // An auto-sized column without a larger minimum takes exactly its best width.
    EXPECT_EQ(view->getColumnWidth(0), view->getColumnBestWidth(0));
    EXPECT_EQ(view->getColumnWidth(1), 120);
    // The last shown column grows to the page's right edge.
    EXPECT_EQ(view->getColumnWidth(2), page - view->getColumnWidth(0) - 120);
    // A column starts where the widths of the shown columns before it end.
    EXPECT_EQ(view->getColumnX(2), view->getColumnWidth(0) + 120);

    // Narrowed, the window keeps the grown width of a column that does not auto-size.
    const int grown = view->getColumnWidth(2);
    view->SetSize(0, 0, 200, 200);
    test::settleFor(50);
    view->layOut();
    // The growth replaced the 20 given earlier, so the column does not shrink back. The content is
    // now wider than the page, and the panel has to scroll.
    EXPECT_EQ(view->getColumnWidth(2), grown);
    EXPECT_GT(view->getScrollablePanel()->getScrollSize().x, view->getScrollablePanel()->GetClientSize().x);

    // A sort arrow adds its room to an auto-sized width.
    const int plain = view->getColumnWidth(0);
    view->setColumnStyle(0, KQColumnWindow::ColumnSortUp);
    view->layOut();
    // The arrow's 10 pixels come on top of the best width.
    EXPECT_EQ(view->getColumnWidth(0), plain + 10);
}

TEST_F(KQColumnWindowTest, ColumnOperationsReplaceAppendAndIgnoreBadIndices)
{
    // Moves column 1 away from its defaults, so that the replacement below can be seen to restore
    // them.
    view->setColumnAutosize(1, false);
    view->setColumnWidth(1, 77);
    view->addColumn(1, "Kind"); // replaced: back to every default
    EXPECT_EQ(view->getColumnCount(), 3u);
    EXPECT_TRUE(view->getColumnAutosize(1));
    EXPECT_EQ(view->getColumnWidth(1), 50);
    // The index is not kept: with three columns present, 9 becomes column 3.
    view->addColumn(9, "Extra"); // beyond the count: appended at the end
    ASSERT_EQ(view->getColumnCount(), 4u);
    wxString text = "unchanged";
    view->getColumnHeaderText(3, text);
    EXPECT_EQ(text, "Extra");
    // A bad index leaves the caller's text untouched, so it still holds the previous answer.
    view->getColumnHeaderText(9, text);
    EXPECT_EQ(text, "Extra");

    // Readers accept a bad index, but their answers differ: -1 for the width and the minimum, 0
    // for the best width, and false for the flags.
    EXPECT_EQ(view->getColumnWidth(9), -1);
    EXPECT_EQ(view->getColumnMinWidth(9), -1);
    EXPECT_EQ(view->getColumnBestWidth(9), 0);
    EXPECT_FALSE(view->getColumnAutosize(9));
    EXPECT_FALSE(view->isColumnShown(9));
    view->setColumnWidth(9, 10); // nothing happens
    view->toggleColumn(3);
    EXPECT_FALSE(view->isColumnShown(3));
    // Column 3 is hidden now, so the last shown is 2; with none shown the answer is -1.
    EXPECT_EQ(view->getLastColumnShown(), 2);
    for (unsigned c = 0; c < 3; ++c)
        view->showColumn(c, false);
    EXPECT_EQ(view->getLastColumnShown(), -1);
}

TEST_F(KQColumnWindowTest, DoubleClickFitsOnlyColumnsThatDoNotAutoSize)
{
    // Best widths exist only after a layout, and the fit below needs one.
    view->layOut();
    const int best = view->getColumnBestWidth(0);
    view->setColumnAutosize(0, false);
    // Far from the best width, so a fit that did nothing would be noticed.
    view->setColumnWidth(0, 200);
    view->maximizeColumn(0);
    EXPECT_EQ(view->getColumnWidth(0), best);
    // The new width moves the columns after it, so the layout has to be computed again.
    EXPECT_TRUE(view->boundsDirty());

    const int autoWidth = view->getColumnWidth(1);
    // An auto-sized column already follows its best width, so the call leaves it alone.
    view->maximizeColumn(1);
    EXPECT_EQ(view->getColumnWidth(1), autoWidth);
}

TEST_F(KQColumnWindowTest, HeaderMenuOffersAutoSizeOfAllButTheLastShownColumn)
{
    view->setColumnAutosize(1, false);
    KQMenu menu = view->buildHeaderMenu();
    ASSERT_EQ(menu.getItemCount(), 1);
    const KQMenuItem* sub = menu.getItemByIndex(0);
    EXPECT_EQ(sub->getText(), "&Auto Size Column");
    ASSERT_TRUE(sub->getSubMenu());
    const KQMenu& choices = *sub->getSubMenu();
    // Three columns are shown and the last is left out, so the choices are columns 0 and 1. Their
    // check marks repeat the auto-size flags: on for 0, off for 1.
    ASSERT_EQ(choices.getItemCount(), 2);
    EXPECT_EQ(choices.getText(0), "Name");
    EXPECT_TRUE(choices.isChecked(0));
    EXPECT_FALSE(choices.isChecked(1));

    view->showColumn(2, false); // now column 1 is the last shown
    // With column 2 hidden, column 1 takes the last place and drops out, which leaves column 0
    // alone.
    EXPECT_EQ(view->buildHeaderMenu().getItemByIndex(0)->getSubMenu()->getItemCount(), 1);

    // The chosen item's command toggles that column's auto-size.
    KQColumnWindowStates::NoButtonDown state(*view->getHeaderController(), *view);
    // The command id is the column index.
    wxCommandEvent chosen(wxEVT_MENU, 1);
    state.ProcessEvent(chosen);
    EXPECT_TRUE(view->getColumnAutosize(1));
    state.ProcessEvent(chosen);
    EXPECT_FALSE(view->getColumnAutosize(1));
    wxCommandEvent beyond(wxEVT_MENU, 65);
    // Appended as column 3, like any index beyond the count, so there is still no column 65 and
    // the command remains unhandled.
    view->addColumn(65, "far");
    EXPECT_FALSE(state.ProcessEvent(beyond));
}

// Adds the colour scheme as a parameter to the shared fixture, so the test below runs once for
// each entry of `test::kSchemes`.
class KQColumnWindowPaintTest : public KQColumnWindowTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQColumnWindowPaintTest, DraggingAnEdgeResizesButNeverTo10PixelsOrLess)
{
    const test::SchemeUnderTest scheme(GetParam());
    // Fixed at 80 so that the first divider and the drag positions are known numbers; column 1
    // keeps auto-size for the last check.
    view->setColumnAutosize(0, false);
    view->setColumnWidth(0, 80);
    view->setColumnAutosize(2, false);
    view->setColumnWidth(2, 40);
    show();
    KQScrollPanel* header = view->getTopPanelBar();
    const int middle = view->getHeaderHeight() / 2;
    // Read after `show()`, because column 1 gets its width from the layout.
    const int typeRight = 80 + view->getColumnWidth(1);

    // The header's look: its background, and a divider at each shown
    // column's right edge but the last.
    const wxImage shot = test::saveScreenshot("column-window-header-" + test::schemeName(GetParam()));
    // The screenshot is addressed in screen coordinates, so each position in the header is offset
    // by this origin.
    const wxPoint origin = header->ClientToScreen(wxPoint(0, 0));
    const GUIServices& services = *GUIServices::getInstance();
    const wxColour background = services.getControlHeaderBackgroundColour();
    EXPECT_EQ(test::pixelAt(shot, origin.x + 40, origin.y + 1), background);
    EXPECT_EQ(test::pixelAt(shot, origin.x + 80, origin.y + 1), services.getControlDarkestTintColour());
    EXPECT_EQ(test::pixelAt(shot, origin.x + typeRight, origin.y + 1), services.getControlDarkestTintColour());
    EXPECT_NE(services.getControlDarkestTintColour(), background) << "a divider that shows";
    // The first column's title reads on the header.
    const wxRect title(origin + wxPoint(1, 1), wxSize(78, view->getHeaderHeight() - 2));
    EXPECT_GT(test::countPixels(shot, title,
                                [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, background); }),
              15)
        << "the column title does not read on the header";

    wxUIActionSimulator input;
    // Moves in four steps with pauses, so the header handles each position as a separate mouse
    // event; a single jump would not show which intermediate width is kept.
    auto drag = [&](int fromX, int toX) {
        input.MouseMove(header->ClientToScreen(wxPoint(fromX, middle)));
        test::settleFor(80);
        input.MouseDown();
        test::settleFor(80);
        for (int step = 1; step <= 4; ++step) {
            input.MouseMove(header->ClientToScreen(wxPoint(fromX + (toX - fromX) * step / 4, middle)));
            test::settleFor(60);
        }
        input.MouseUp();
        test::settleFor(100);
    };
    // The grab at 81 is one pixel right of the edge but within its reach. The mouse travels 40, so
    // the width becomes 80 + 40 = 120 and not the pointer's 121.
    drag(81, 121); // widened by the mouse's travel
    EXPECT_EQ(view->getColumnWidth(0), 120);
    EXPECT_EQ(view->getHeaderController()->getCurrentState(), KQColumnWindowStates::NoButtonDownId);
    // A capture kept after the release would go on sending mouse input to the header.
    EXPECT_FALSE(header->HasCapture());

    // The steps reach 91, 61, 31 and 0, which ask for widths of 90, 60, 30 and -1. The last is
    // refused, so about 30 remains; the upper bound below works out as 31.
    drag(121, 0); // far past the left: the last width above 10 stays
    EXPECT_GT(view->getColumnWidth(0), 10);
    EXPECT_LE(view->getColumnWidth(0), 120 - 120 / 4 * 3 + 1);

    // An auto-sized column's edge does not drag.
    const int before = view->getColumnWidth(1);
    // The right edge of column 1, taken from its current position because the drags above moved
    // it.
    const int edge = view->getColumnX(1) + before;
    drag(edge, edge + 30);
    EXPECT_EQ(view->getColumnWidth(1), before);
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQColumnWindowPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

/// The first shown popup menu whose parent is `parent`, or null.
KQPopupMenu* shownPopup(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
        if (auto* popup = dynamic_cast<KQPopupMenu*>(child); popup && popup->IsShown())
            return popup;
    return nullptr;
}

TEST_F(KQColumnWindowTest, RightClickOnTheHeaderOffersAutoSizeAndAChoiceTogglesIt)
{
    show();
    gdk_window_focus(gtk_widget_get_window(frame->GetHandle()), GDK_CURRENT_TIME);
    test::settleFor(50);
    KQScrollPanel* header = view->getTopPanelBar();
    wxUIActionSimulator input;
    // The waits give the header time to react to the pointer and the popup time to open or close
    // before the next step looks for it.
    auto clickAt = [&](const wxPoint& screen, int button) {
        input.MouseMove(screen);
        test::settleFor(80);
        input.MouseClick(button);
        test::settleFor(200);
    };
    // An item's box is relative to its popup, so the popup's screen position is added to get a
    // point the mouse can be sent to.
    auto entryCentre = [](const KQPopupMenu& popup, int index) {
        const wxRect box = popup.getMenu()->getItemByIndex(index)->getBBox();
        return popup.GetScreenPosition() + wxPoint(box.x + 30, box.y + box.height / 2);
    };
    const int middle = view->getHeaderHeight() / 2;
    // Two passes over the same path: column 1 starts auto-sized, the first choice turns that off
    // and the second turns it on again.
    for (const bool autosizedBefore : {true, false}) {
        clickAt(header->ClientToScreen(wxPoint(20, middle)), wxMOUSE_BTN_RIGHT);
        KQPopupMenu* menu = shownPopup(header);
        // ASSERT, since the menu is dereferenced right after.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getMenu()->getItemByIndex(0)->getText(), "&Auto Size Column");
        clickAt(entryCentre(*menu, 0), wxMOUSE_BTN_LEFT); // opens the column list
        KQPopupMenu* columns = menu->getCurrentSubMenu();
        ASSERT_NE(columns, nullptr);
        ASSERT_EQ(columns->getMenu()->getItemCount(), 2);
        EXPECT_EQ(columns->getMenu()->getItemByIndex(1)->getText(), "Type");
        EXPECT_EQ(columns->getMenu()->getItemByIndex(1)->isChecked(), autosizedBefore);
        clickAt(entryCentre(*columns, 1), wxMOUSE_BTN_LEFT);
        // Choosing an entry closes the parent menu along with the column list.
        EXPECT_EQ(shownPopup(header), nullptr);
        EXPECT_EQ(view->getColumnAutosize(1), !autosizedBefore);
        // Gives idle work, such as deferred deletions, a chance to run before the next pass opens
        // a menu.
        wxTheApp->ProcessIdle();
    }

    // The view goes while its header menu is open: the menu, which holds
    // the header state as its handler, goes first.
    clickAt(header->ClientToScreen(wxPoint(20, middle)), wxMOUSE_BTN_RIGHT);
    // Makes sure the menu really is open; otherwise the destruction below would not exercise the
    // order described above.
    ASSERT_NE(shownPopup(header), nullptr);
    view->Destroy();
    test::settleFor(50);
    wxTheApp->ProcessIdle();
}

} // namespace kq_column_window_test
} // namespace wxUtils
