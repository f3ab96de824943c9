// wxUtils::KQScrollWindow: bars shown only while the content exceeds the
// page, children moved into the scrolled panel and scrolled with it (real
// clicks arrive in content coordinates), the wheel, the headed page, the
// fit-to-best-size layout and the panel builder's scroll window.
#include "widgets/views/KQScrollWindow.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQScrollBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <vector>

namespace wxUtils {
namespace kq_scroll_window_test {

using SW = KQScrollWindow;

// Gives each test a new frame with a plain host window inside it. Windows from makeWindow have a
// known size and place in that host, so the expected pages, scroll offsets and click points below
// can be worked out by hand.
class KQScrollWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scroll window", wxPoint(60, 60), wxSize(400, 400));
        // wxFrame stretches a sole child over its whole client area. The host takes that role, so
        // the windows made inside it keep the position and size they are given.
        host = new wxWindow(frame, wxID_ANY);
    }
    // Destroying the frame also deletes the host and the windows still in it, so the tests leave
    // theirs undeleted.
    void TearDown() override { frame->Destroy(); }
    /// A window of exactly 200 by 150 at (10, 10) of the host.
    SW* makeWindow(unsigned long style)
    {
        auto* window = new SW(host, wxID_ANY, wxPoint(10, 10), wxSize(200, 150), style);
        window->SetSize(10, 10, 200, 150);
        return window;
    }
    // Bar visibility and screen positions are meaningful only once the window is really on screen,
    // so this waits for that and then lets the events that follow showing run out.
    void show(wxWindow* window)
    {
        frame->Show();
        test::settleUntil([&] { return window->IsShownOnScreen(); });
        test::settleFor(200);
    }
    // A window made without a bar's style returns null for that bar, which counts here as not
    // shown.
    static bool shown(const KQScrollBar* bar) { return bar && bar->IsShown(); }

    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
};

TEST_F(KQScrollWindowTest, BarsAppearOnlyWhileTheContentExceedsThePage)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_HORIZONTAL_SCROLLBAR);
    show(window);
    // Measured from the real bar rather than written as a number. The page check below uses it for
    // both directions, so it relies on the horizontal bar being as high as the vertical one is
    // wide.
    const int thickness = window->getVerticalScrollBar()->GetSize().x;
    struct Case {
        wxSize content;
        bool horizontal;
        bool vertical;
    };
    // 200 x 150 window: a shown bar shrinks the other direction's page, which
    // can bring the other bar in turn.
    for (const Case& c : {Case{{100, 100}, false, false}, Case{{300, 100}, true, false}, Case{{100, 400}, false, true},
                          Case{{210, 140}, true, true}, Case{{190, 160}, true, true}, Case{{100, 100}, false, false}}) {
        // The cases run on one window, so each starts with the bars the previous one left. 210 x
        // 140 is too wide only; the horizontal bar then leaves less than 140 of the 150 height,
        // which brings the vertical bar. 190 x 160 does the same the other way round. The last
        // case repeats the first to show that both bars go away again.
        window->setScrollablePanelSize(c.content);
        EXPECT_EQ(shown(window->getHorizontalScrollBar()), c.horizontal) << c.content.x << "x" << c.content.y;
        EXPECT_EQ(shown(window->getVerticalScrollBar()), c.vertical) << c.content.x << "x" << c.content.y;
        const wxSize page = window->getScrollablePanel()->getPageSize();
        EXPECT_EQ(page, wxSize(200 - (c.vertical ? thickness : 0), 150 - (c.horizontal ? thickness : 0)));
        if (c.vertical) {
            // The range is the whole content and the thumb is the visible page: for 100 x 400 that
            // is 400 and 150, as no horizontal bar takes height there.
            EXPECT_EQ(window->getVerticalScrollBar()->getScrollRange(), c.content.y);
            EXPECT_EQ(window->getVerticalScrollBar()->getScrollThumbSize(), page.y);
        }
    }

    // With no style bits there are no bars or header panels to take space, so the page stays the
    // full 200 x 150 even though the content is 500 x 500.
    SW* bare = makeWindow(0);
    EXPECT_EQ(bare->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(bare->getHorizontalScrollBar(), nullptr);
    EXPECT_EQ(bare->getTopPanelBar(), nullptr);
    EXPECT_EQ(bare->getLeftPanelBar(), nullptr);
    bare->setScrollablePanelSize(wxSize(500, 500));
    EXPECT_EQ(bare->getScrollablePanel()->getPageSize(), wxSize(200, 150));
}

// A bar hidden or disabled by a layout is repainted with the rest of the
// window: painting at once would paint every pending change of the whole
// window in the middle of the layout (a pane rebuilding its controls did at
// each selection, painting the viewport with it).
TEST_F(KQScrollWindowTest, ALayoutThatDisablesABarPaintsNothingBeforeTheNextPaintPass)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_HORIZONTAL_SCROLLBAR);
    // Stands at x 220, clear of the scroll window, which ends at 210. Its paints therefore tell
    // whether a layout elsewhere flushed the pending paints of the whole window.
    auto* neighbour = new wxWindow(host, wxID_ANY, wxPoint(220, 10), wxSize(100, 100));
    int paints = 0;
    neighbour->Bind(wxEVT_PAINT, [neighbour, &paints](wxPaintEvent&) {
        // A paint handler must create a wxPaintDC even when it draws nothing. Without one the area
        // stays invalid on Windows and paint events keep coming, which would spoil the count.
        wxPaintDC dc(neighbour);
        ++paints;
    });
    show(window);
    // The first content brings the vertical bar and the second the horizontal one, so the hiding
    // of each bar is tested.
    for (const wxSize content : {wxSize(100, 400), wxSize(300, 100)}) {
        window->setScrollablePanelSize(content);
        test::settleFor(100);
        ASSERT_TRUE(shown(window->getVerticalScrollBar()) || shown(window->getHorizontalScrollBar()));
        // Refresh only marks the area as needing paint. No event loop runs from here to the check
        // of the count, so a paint counted there can only have come from inside
        // setScrollablePanelSize.
        neighbour->Refresh();
        paints = 0;
        window->setScrollablePanelSize(wxSize(100, 100));
        EXPECT_FALSE(shown(window->getVerticalScrollBar()));
        EXPECT_FALSE(shown(window->getHorizontalScrollBar()));
        EXPECT_EQ(paints, 0) << "painted inside the layout";
        test::settleUntil([&] { return paints > 0; });
        EXPECT_GT(paints, 0) << "the pending paint still comes";
    }
}

TEST_F(KQScrollWindowTest, ChildMadeAfterCreateScrollsWithTheContentAndSeesContentCoordinates)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR);
    auto* child = new KQButton(window, wxID_ANY, "Deep", wxPoint(20, 200), wxSize(80, 24));
    KQScrollPanel* panel = window->getScrollablePanel();
    // The button was made with the scroll window as its parent, yet already belongs to the panel:
    // the panel was asked for after the button was made, and no event loop has run in between.
    EXPECT_EQ(child->GetParent(), panel);
    KQButton* tool = nullptr;
    window->addScrollBarButton(wxID_ANY, wxBitmap(12, 12), "tool", SW::VerticalBarEnd);
    // Only direct children are searched. "Deep" has moved into the panel by now, so it cannot be
    // mistaken for the tool button.
    for (wxWindow* kid : window->GetChildren())
        if (auto* button = dynamic_cast<KQButton*>(kid))
            tool = button;
    ASSERT_NE(tool, nullptr); // beside the bar, not in the panel
    window->addScrollBarButton(wxID_ANY, wxBitmap(12, 12), "none", SW::HorizontalBarStart); // no such bar
    window->setScrollablePanelSize(wxSize(183, 400));
    show(window);

    wxPoint clicked(-1, -1);
    panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) { clicked = event.GetPosition(); });
    const wxPoint before = child->GetScreenPosition();
    window->getVerticalScrollBar()->setScrollPosition(120);
    test::settleFor(200);
    EXPECT_EQ(window->getScrollPosition(), wxPoint(0, 120));
    // Scrolling down by 120 moves the button up by 120 on screen.
    EXPECT_EQ(child->GetScreenPosition(), before - wxPoint(0, 120));
    test::saveScreenshot("KQScrollWindow_scrolled");

    test::UserInput input;
    // The button now covers x 20 to 100 and y 80 to 104 of the page, so this point misses it and
    // the panel itself gets the click. The handler sees y as 30 + 120 = 150.
    input.click(*panel, wxPoint(150, 30));
    EXPECT_EQ(clicked, wxPoint(150, 150));
    EXPECT_EQ(panel->clientToLogical(wxPoint(150, 30)), wxPoint(150, 150));
    EXPECT_EQ(panel->logicalToClient(wxPoint(150, 150)), wxPoint(150, 30));
}

TEST_F(KQScrollWindowTest, WheelStepsTheShownBarOrPassesTheEventOn)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_HORIZONTAL_SCROLLBAR);
    window->setScrollablePanelSize(wxSize(600, 100)); // only the horizontal bar is shown
    show(window);
    // Sends the event straight to the panel's handler and returns whether it was processed. The
    // position can be checked at once, without waiting for the event loop.
    auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(window->getScrollablePanel());
        return window->getScrollablePanel()->GetEventHandler()->ProcessEvent(event);
    };
    // Three notches in one event (360 / 120) still move by a single scroll rate. The horizontal
    // bar takes the step because it is the only one shown.
    EXPECT_TRUE(wheel(-360)); // one step whatever the amount
    EXPECT_EQ(window->getScrollPosition(), wxPoint(window->getHorizontalScrollBar()->getScrollRate(), 0));
    // A rotation of zero has no direction and must not count as a step either way.
    wheel(0);
    EXPECT_EQ(window->getScrollPosition().x, window->getHorizontalScrollBar()->getScrollRate());
    wheel(120);
    EXPECT_EQ(window->getScrollPosition(), wxPoint(0, 0));

    SW* bare = makeWindow(0);
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = -120;
    // False means that nothing consumed the event, so a window without bars does not swallow the
    // wheel.
    EXPECT_FALSE(bare->getScrollablePanel()->GetEventHandler()->ProcessEvent(event));
}

TEST_F(KQScrollWindowTest, HeadedPageBarsFollowOneDirectionEach)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_HORIZONTAL_SCROLLBAR | SW::KQSW_HEADED_PAGE);
    window->setTopPanelBarHeight(24);
    window->setLeftPanelBarWidth(30);
    window->setScrollablePanelSize(wxSize(800, 600));
    show(window);
    KQScrollPanel* top = window->getTopPanelBar();
    KQScrollPanel* left = window->getLeftPanelBar();
    ASSERT_TRUE(top && left);
    EXPECT_EQ(top->GetSize().y, 24);
    EXPECT_EQ(left->GetSize().x, 30);
    // Each header shares the content's size only in the direction it scrolls: the top one its
    // width, the left one its height.
    EXPECT_EQ(top->getScrollSize().x, 800);
    EXPECT_EQ(left->getScrollSize().y, 600);

    window->getHorizontalScrollBar()->setScrollPosition(50);
    window->getVerticalScrollBar()->setScrollPosition(70);
    EXPECT_EQ(window->getScrollPosition(), wxPoint(50, 70));
    // The top header follows x and stays at 0 in y, and the left one does the opposite, so column
    // and row headings stay beside the content they belong to.
    EXPECT_EQ(wxPoint(top->getScrollX(), top->getScrollY()), wxPoint(50, 0));
    EXPECT_EQ(wxPoint(left->getScrollX(), left->getScrollY()), wxPoint(0, 70));
}

TEST_F(KQScrollWindowTest, FitToBestSizeWithoutHorizontalBarKeepsThePageWidth)
{
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_FIT_PANEL_TO_BEST_SIZE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int row = 0; row < 12; ++row) // wider and taller than the page
        column->Add(new KQButton(window, wxID_ANY, "A wide labelled button", wxDefaultPosition, wxSize(260, 24)));
    // A sizer places its items in the coordinates of the window that owns it, so the buttons have
    // to be the panel's children before the panel lays them out.
    KQScrollPanel* panel = window->getScrollablePanel(); // asked for after its children are made
    panel->SetSizer(column);
    show(window);
    window->Layout();
    EXPECT_TRUE(shown(window->getVerticalScrollBar()));
    // The buttons are 260 wide, but with no horizontal bar the extra width could never be reached,
    // so the content takes the page's width. Its height is still the column's own, 12 x 24 = 288,
    // which exceeds 150 and brings the vertical bar.
    EXPECT_EQ(panel->getScrollSize().x, panel->getPageSize().x);
    EXPECT_EQ(panel->getScrollSize().y, column->GetMinSize().y);
}

TEST_F(KQScrollWindowTest, LayoutWhileScrolledKeepsTheChildrenWhereTheScrollPositionShowsThem)
{
    // As an inspector's rows: a column of rows fitted to its best size,
    // scrolled down, then laid out again (a row's content changed).
    SW* window = makeWindow(SW::KQSW_VERTICAL_SCROLLBAR | SW::KQSW_FIT_PANEL_TO_BEST_SIZE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    std::vector<KQButton*> rows;
    for (int row = 0; row < 20; ++row)
        rows.push_back(static_cast<KQButton*>(
            column->Add(new KQButton(window, wxID_ANY, "Row", wxDefaultPosition, wxSize(120, 24)))->GetWindow()));
    KQScrollPanel* panel = window->getScrollablePanel();
    panel->SetSizer(column);
    show(window);
    window->Layout();
    // The 20 rows are 480 high and the page is 150, so 200 is below the furthest position of 330
    // and stays as set.
    window->getVerticalScrollBar()->setScrollPosition(200);
    test::settleFor(100);
    ASSERT_EQ(window->getScrollPosition(), wxPoint(0, 200));
    const wxPoint scrolled = rows[10]->GetPosition();
    // GetPosition includes the scroll offset: row 10 starts at 240 in the content and so stands at
    // 40 in the page.
    EXPECT_EQ(scrolled.y, 10 * 24 - 200);

    // A layout can start at the panel or at the scroll window around it. Neither may put the rows
    // back at their unscrolled places.
    for (wxWindow* layOut : {static_cast<wxWindow*>(panel), static_cast<wxWindow*>(window)}) {
        layOut->Layout();
        EXPECT_EQ(window->getScrollPosition(), wxPoint(0, 200));
        EXPECT_EQ(rows[10]->GetPosition(), scrolled) << "laid out from " << layOut->GetName();
    }
    // A row grown by a new size moves only the rows below it.
    rows[12]->SetMinSize(wxSize(120, 48));
    window->Layout();
    EXPECT_EQ(rows[10]->GetPosition(), scrolled);
    // Twelve rows of 24 and one of 48 lie above row 13: 288 + 48 - 200 = 136.
    EXPECT_EQ(rows[13]->GetPosition().y, 12 * 24 + 48 - 200);
}

TEST_F(KQScrollWindowTest, BuilderPutsWidgetsAndTheSizerIntoTheScrolledPanel)
{
    KQScrollWindow* window = nullptr;
    KQStaticText* text = nullptr;
    {
        PanelBuilder builder(host, 4);
        builder.beginVSizer();
        // Until endScrollWindow, what the builder makes goes into the scrolled panel; afterwards
        // its parent is the host again.
        window = builder.beginScrollWindow(1, wxEXPAND, wxSize(120, 80), SW::KQSW_VERTICAL_SCROLLBAR);
        builder.beginVSizer();
        text = builder.addStaticText("inside");
        builder.endSizer();
        builder.endScrollWindow();
        EXPECT_EQ(builder.getParentWindow(), host);
        builder.endSizer();
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetName(), "KQScrollWindow");
    EXPECT_EQ(text->GetParent(), window->getScrollablePanel());
    EXPECT_NE(window->getScrollablePanel()->GetSizer(), nullptr);
    // The search is recursive, so the text is in no nested sizer of the scroll window either. The
    // panel's sizer alone places it.
    EXPECT_EQ(window->GetSizer()->GetItem(text, true), nullptr);
}

TEST_F(KQScrollWindowTest, MovedChildrenStayPlacedInTheHeadedPagesPanel)
{
    SW* window = makeWindow(SW::KQSW_HEADED_PAGE);
    window->setTopPanelBarHeight(40);
    window->setLeftPanelBarWidth(50);
    auto* child = new KQButton(window, wxID_ANY, "Kept", wxPoint(5, 5), wxSize(80, 24));
    // Leaves a child that is gone before the event loop runs, so the later move has to cope with
    // its absence.
    delete new KQButton(window, wxID_ANY, "Gone", wxPoint(5, 50), wxSize(80, 24)); // before it is moved
    show(window);
    EXPECT_EQ(child->GetParent(), window->getScrollablePanel()); // moved by the next loop pass
    // Step 0 repeats the present size and the later steps grow the window up to 230 x 165. The
    // child is measured from the panel's corner, so the result does not depend on where the
    // headers put the panel.
    for (int step = 0; step < 4; ++step) { // the scroll window's own layout must not place it
        window->SetSize(10, 10, 200 + 10 * step, 150 + 5 * step);
        test::settleFor(100);
        EXPECT_EQ(child->GetScreenPosition() - window->getScrollablePanel()->GetScreenPosition(), wxPoint(5, 5));
    }
}

} // namespace kq_scroll_window_test
} // namespace wxUtils
