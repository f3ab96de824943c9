// The static box and its sizer (borders, minimum, detaching, clicks that
// pass through to the window below) and the switchable panel's pages.
#include "widgets/controls/KQStaticBox.h"
#include "widgets/controls/KQSwitchablePanel.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_static_box_test {

// Puts the static box, its sizer and the switchable panel into real windows and checks their
// geometry, clicks, pixels and page order. The fixture makes a fresh frame and host for each box
// test and leaves the frame hidden. A test adds its children to the host, and one that needs
// clicks or a screenshot then calls show(), while the sizer test lays out by hand and stays
// hidden. The paint test runs on the same fixture once per colour scheme. The panel tests use no
// fixture and make and destroy their own frame.
class KQStaticBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "boxes", wxPoint(40, 40), wxSize(360, 300));
        host = new KQPanel(frame, wxID_ANY);
    }
    void TearDown() override { frame->Destroy(); }
    // Waits for the given window itself, not just the frame, to be on screen, then 200 ms more,
    // because clicks and screenshots need windows that are already placed and painted.
    void show(wxWindow* window)
    {
        frame->Show();
        test::settleUntil([&] { return window->IsShownOnScreen(); });
        test::settleFor(200);
    }
    wxFrame* frame = nullptr;
    KQPanel* host = nullptr;
    test::UserInput input;
    test::TestColourScheme scheme;
};

TEST_F(KQStaticBoxTest, SizerReservesTheLabelAboveAndFivePixelsAround)
{
    auto* box = new KQStaticBox(host, wxID_ANY, "Settings");
    const wxSize label = box->getLabelSize();
    EXPECT_EQ(label, box->GetTextExtent("Settings"));
    EXPECT_EQ(box->GetBestSize(), label);
    int top = 0, other = 0;
    // The borders are uneven: the top one is as high as the label, while the second value, 5,
    // serves the other sides. An item therefore starts at (5, label height), which is (5, 13) for
    // a label 13 high.
    box->getBorders(&top, &other);
    EXPECT_EQ(top, label.y);
    EXPECT_EQ(other, 5);

    auto* sizer = new KQStaticBoxSizer(box, wxVERTICAL);
    auto* item = new wxWindow(host, wxID_ANY, wxDefaultPosition, wxSize(100, 50));
    sizer->Add(item);
    // The host owns the sizer from here on and deletes it with itself, so the test never frees it.
    // Box and item are both children of the host; the sizer alone ties the item to the box.
    host->SetSizer(sizer);
    // With a 60 x 13 label this is 110 x 68.
    EXPECT_EQ(sizer->CalcMin(), wxSize(110, 50 + label.y + 5));
    // The frame is never shown in this test, so the host gets its size directly and Layout() is
    // called by hand.
    host->SetSize(0, 0, 200, 150);
    host->Layout();
    EXPECT_EQ(box->GetRect(), wxRect(0, 0, 200, 150)) << "the box takes the sizer's whole rectangle";
    EXPECT_EQ(item->GetPosition(), wxPoint(5, label.y));

    box->setLabel("A much longer label");
    EXPECT_GT(box->GetBestSize().x, label.x) << "the cached best size was dropped";

    // The sizer is given its own box to detach, not an item. It then forgets the box, and its
    // minimum drops to 0 x 0 although the item was never removed from it.
    EXPECT_TRUE(sizer->Detach(box));
    EXPECT_EQ(sizer->getStaticBox(), nullptr);
    EXPECT_EQ(item->GetPosition(), wxPoint(5, label.y)) << "kept until the next layout";
    EXPECT_EQ(sizer->CalcMin(), wxSize(0, 0));
    host->SetSize(0, 0, 300, 200);
    host->Layout();
    EXPECT_EQ(item->GetPosition(), wxPoint(5, label.y)) << "a sizer without its box lays out nothing";
}

// Each handler records the object that received the press, so a press caught by the box would
// appear as the box itself. The box is at (20, 20), so its point (10, 60) is (30, 80) on the host,
// left of the inner window that starts at x 60.
TEST_F(KQStaticBoxTest, AClickOnTheBoxReachesTheWindowUnderIt)
{
    auto* box = new KQStaticBox(host, wxID_ANY, "Group", wxPoint(20, 20), wxSize(200, 120));
    auto* inside = new wxWindow(host, wxID_ANY, wxPoint(60, 60), wxSize(40, 30));
    std::vector<wxObject*> pressed;
    for (wxWindow* window : {static_cast<wxWindow*>(host), static_cast<wxWindow*>(box), inside})
        window->Bind(wxEVT_LEFT_DOWN, [&pressed](wxMouseEvent& e) {
            pressed.push_back(e.GetEventObject());
            // Skipping lets the normal handling of the press go on. Mouse events do not travel up
            // to the parent window, so a press on the inner window is not recorded a second time
            // for the host.
            e.Skip();
        });
    show(box);
    input.click(*box, wxPoint(10, 60));  // the box's empty inside
    input.click(*box, wxPoint(100, 10)); // its top line
    input.click(*inside, wxPoint(5, 5)); // a control inside
    const std::vector<wxObject*> expected = {host, host, inside};
    EXPECT_EQ(pressed, expected);
}

class KQStaticBoxPaintTest : public KQStaticBoxTest, public ::testing::WithParamInterface<test::Scheme> {};

TEST_P(KQStaticBoxPaintTest, LineStyleDrawsOnlyTheTopLineWithTheLabelCut)
{
    const test::SchemeUnderTest schemeUnderTest(GetParam());
    // The base fixture has already made the frame and host when the body picks its scheme, so the
    // colours are applied to them here, before the boxes are made.
    GUIServices::getInstance()->changeColourScheme(frame);
    auto* wide =
        new KQStaticBox(host, wxID_ANY, "Label", wxPoint(10, 10), wxSize(160, 60), KQStaticBox::KQSB_LINE_ONLY);
    auto* narrow = new KQStaticBox(host, wxID_ANY, "A label longer than the box", wxPoint(10, 100), wxSize(60, 40),
                                   KQStaticBox::KQSB_LINE_ONLY);
    show(narrow);
    const wxImage shot = test::saveScreenshot("static_box_line-" + test::schemeName(GetParam()));
    const GUIServices& services = *GUIServices::getInstance();
    const wxColour background = services.getDialogBackgroundColour();
    EXPECT_EQ(host->GetBackgroundColour(), background);
    const wxPoint w = wide->GetScreenPosition();
    // The line runs through the middle of the label's height; a label 13 high puts it at y 6.
    const int lineY = wide->getLabelSize().y / 2;
    EXPECT_EQ(test::pixelAt(shot, w.x + 150, w.y + lineY), services.getControlEdgeColour()) << "the top line";
    // Guards the checks around it: if the edge colour equalled the background, they would pass
    // even with no line drawn.
    EXPECT_NE(services.getControlEdgeColour(), background) << "a line that shows";
    // The box is 160 wide and the line stops 5 short of that, at 155, so x 150 is still on the
    // line and x 156 is past it.
    EXPECT_EQ(test::pixelAt(shot, w.x + 156, w.y + lineY), background) << "ends 5 from the right";
    EXPECT_EQ(test::pixelAt(shot, w.x + 1, w.y + 40), background) << "no left edge";
    EXPECT_EQ(test::pixelAt(shot, w.x + 80, w.y + 58), background) << "no bottom edge";
    // The label's glyphs read on the background.
    const wxRect label(w, wide->getLabelSize());
    // Counts pixels over the whole label instead of probing fixed points, since the place of each
    // stroke depends on the font.
    EXPECT_GT(test::countPixels(shot, label,
                                [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, background); }),
              20)
        << "the label does not read on the background";
    const wxPoint n = narrow->GetScreenPosition();
    // The box is 60 wide with an inset of 5, so the text has to stop at x 55. Columns 57 to 59 lie
    // inside that inset and are checked over the full label height.
    for (int x = 57; x < 60; ++x)
        for (int y = 0; y < narrow->getLabelSize().y; ++y)
            EXPECT_NE(test::pixelAt(shot, n.x + x, n.y + y), services.getDialogTextColour())
                << "the long label is cut at the right inset: " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQStaticBoxPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST(KQSwitchablePanelTest, PagesShowOneAtATime)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(300, 200));
    auto* panel = new KQSwitchablePanel;
    ASSERT_TRUE(panel->Create(frame, wxID_ANY));
    std::vector<wxWindow*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new wxWindow(panel, wxID_ANY));
        panel->addWindow(pages.back(), false);
    }
    EXPECT_EQ(panel->getCurrentWindow(), nullptr);
    // A plain child window starts out shown, so it is addWindow that must have hidden these, and
    // none of them became current.
    for (wxWindow* page : pages)
        EXPECT_FALSE(page->IsShown());
    panel->setCurrentWindow(pages[1]);
    EXPECT_TRUE(pages[1]->IsShown());
    EXPECT_FALSE(pages[0]->IsShown());
    EXPECT_FALSE(pages[2]->IsShown());
    // Pages follow the order in which they were added, and the search does not wrap: the last page
    // has no next one.
    EXPECT_EQ(panel->getNextWindow(pages[0]), pages[1]);
    EXPECT_EQ(panel->getNextWindow(pages[2]), nullptr);

    auto* front = new wxWindow(panel, wxID_ANY);
    // The second argument is the page to insert before, so the order becomes front, pages[0],
    // pages[1], pages[2].
    panel->addWindow(front, pages[0], false);
    EXPECT_EQ(panel->getFirstWindow(), front);

    panel->removeWindow(pages[1]); // the current page: the first remaining shows
    EXPECT_EQ(panel->getCurrentWindow(), front);
    EXPECT_TRUE(front->IsShown());
    // Removes the remaining pages in their order; with none left, the current window must be null.
    for (wxWindow* page : {front, pages[0], pages[2]})
        panel->removeWindow(page);
    EXPECT_EQ(panel->getCurrentWindow(), nullptr);
    frame->Destroy();
}

TEST(KQSwitchablePanelTest, AutoPagesFollowTheChildrenAndAKeptCurrentPageNeverOutlivesItsWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "auto pages", wxDefaultPosition, wxSize(300, 200));
    auto* panel = new KQSwitchablePanel;
    ASSERT_TRUE(panel->Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              KQSwitchablePanel::KQSP_AUTO_PAGES | KQSwitchablePanel::KQSP_KEEP_CURRENT));
    // Creating the child is enough here: with KQSP_AUTO_PAGES both windows become pages without a
    // call to addWindow.
    auto* a = new wxWindow(panel, wxID_ANY);
    auto* b = new wxWindow(panel, wxID_ANY);
    EXPECT_EQ(panel->getPages(), (std::vector<wxWindow*>{a, b}));
    EXPECT_FALSE(a->IsShown()) << "a new child is a hidden page";
    panel->setCurrentWindow(a);
    // Unlike in the test above, KQSP_KEEP_CURRENT stops the panel from moving on to the first
    // remaining page, so b stays hidden.
    panel->removeWindow(a);
    EXPECT_EQ(panel->getCurrentWindow(), a) << "kept as current";
    EXPECT_FALSE(b->IsShown());
    // A child window is deleted at once by Destroy(), so the panel must drop its kept pointer even
    // though a is no longer in the page list.
    a->Destroy();
    EXPECT_EQ(panel->getCurrentWindow(), nullptr) << "not once its window is gone";
    // This one is destroyed while still a page, so the list must lose it without a removeWindow
    // call.
    b->Destroy();
    EXPECT_TRUE(panel->getPages().empty());
    frame->Destroy();
}

} // namespace kq_static_box_test
} // namespace wxUtils
