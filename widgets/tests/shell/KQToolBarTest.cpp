// Tool bars and tool areas: a tool click as a menu command then a button
// click, tools sharing an id, separators, title strips and the tool panel's
// areas.
#include "widgets/shell/KQToolBar.h"
#include "widgets/controls/KQButton.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/shell/KQToolPanels.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <optional>
#include <string>
#include <vector>

namespace wxUtils {
namespace kq_tool_bar_test {

// Builds real tool bars, title strips and tool panels under one frame and checks their id lookup,
// sizer items, routed commands and painted pixels. The tests put widgets on the fixture's host
// panel or on the frame itself, and where they click or read pixels they first show the frame and
// let it settle. The paint tests run once per colour scheme and take their line and background
// colours from GUIServices, so they must switch scheme before making widgets. The plain coloured
// square made here serves as a bitmap that a screenshot can recognise by its red value.
wxBitmap square(int side, unsigned char red)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), red, 30, 30);
    return wxBitmap(image);
}

class KQToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tools", wxPoint(60, 60), wxSize(420, 300));
        // As the frame's only child, the host is stretched by wxFrame over the whole client area.
        // A test that adds a second child to the frame loses that and must size its windows
        // itself.
        host = new KQPanel(frame, wxID_ANY);
    }
    // Destroying the frame takes its child windows with it, so the tests create widgets with new
    // and do not delete them.
    void TearDown() override { frame->Destroy(); }
    // Shows the whole frame; the window passed in is just the one waited for. IsShownOnScreen
    // looks at the show state of the window and its parents and says nothing about painting, so a
    // further fixed wait follows before clicks and screenshots.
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

// Command events travel up from the tool to the host, where both handlers write to one list, so
// the list shows the order of the two events as well as their ids. Two clicks must give four
// entries, menu before button each time.
TEST_F(KQToolBarTest, AToolClickReachesTheParentAsAMenuCommandThenAsTheButtonsClick)
{
    auto* bar = new KQToolBar(host, wxID_ANY, wxHORIZONTAL, wxPoint(10, 10));
    KQButton* first = bar->addButton(101, square(16, 200), "first");
    // Registers the same id a second time. The first tool keeps the id, so getButton(101) still
    // answers with it, while the twin is shown and can be clicked.
    KQButton* twin = bar->addButton(101, square(16, 90), "same id");
    bar->addSeparator();
    KQButton* other = bar->addButton(102, "Text", true);
    bar->Realize();
    std::vector<std::string> seen;
    host->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        // The sender is compared with the first tool, so a twin that named itself as the event
        // object would be recorded as "other" and fail the check.
        seen.push_back("menu " + std::to_string(e.GetId()) + (e.GetEventObject() == first ? " first" : " other"));
    });
    host->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { seen.push_back("button " + std::to_string(e.GetId())); });
    show(bar);

    EXPECT_TRUE(twin->IsShownOnScreen()) << "both tools of one id show";
    EXPECT_EQ(bar->getButton(101), first);
    EXPECT_EQ(bar->getButton(102), other);
    EXPECT_EQ(bar->getButton(999), nullptr);
    input.click(*first, wxPoint(11, 11));
    input.click(*twin, wxPoint(11, 11));
    const std::vector<std::string> expected = {"menu 101 first", "button 101", "menu 101 first", "button 101"};
    EXPECT_EQ(seen, expected) << "the twin sends as the mapped tool of its id";
    test::saveScreenshot("tool_bar");
}

// Checks how each kind of tool enters the sizer, then the state calls by id, then deletion. The
// sizer starts with four items, three tools and a separator, and goes to three and then to none.
TEST_F(KQToolBarTest, ToolsByIdAndTheirDeletion)
{
    auto* bar = new KQToolBar(host, wxID_ANY, wxVERTICAL);
    bar->addCheckButton(7, square(16, 200), "check");
    bar->addLargeButton(8, square(24, 100));
    bar->addButton(9, "Go", false);
    bar->addSeparator();
    bar->Realize();

    // What adding one kind of tool must leave behind. A size of -1 means that dimension is not
    // fixed, and style is a bit that must be present, not the tool's whole style.
    struct Place {
        int id;
        wxSize size;
        int flags;
        int border;
        unsigned long style;
    };
    const Place places[] = {
        {7, wxSize(22, 22), wxRIGHT, 2, KQButton::KQBU_CHECK},
        {8, wxSize(32, 32), wxBOTTOM, 3, KQButton::KQBU_FRAMELESS_BITMAP},
        {9, wxSize(22, -1), wxTOP | wxBOTTOM, 2, KQButton::KQBU_NO_LOOK},
    };
    for (const Place& p : places) {
        KQButton* button = bar->getButton(p.id);
        ASSERT_NE(button, nullptr) << p.id;
        EXPECT_EQ(button->GetMinSize(), p.size) << p.id;
        wxSizerItem* item = bar->GetSizer()->GetItem(button);
        ASSERT_NE(item, nullptr) << p.id;
        // The item's flags may also hold alignment or expand bits; masking with wxALL leaves just
        // the sides that carry the border.
        EXPECT_EQ(item->GetFlag() & wxALL, p.flags) << p.id;
        EXPECT_EQ(item->GetBorder(), p.border) << p.id;
        EXPECT_TRUE(button->hasKQStyle(p.style)) << p.id;
    }

    // The check tool starts unchecked, so a single toggle must leave it checked.
    bar->toggleChecked(7);
    EXPECT_TRUE(bar->isChecked(7));
    bar->setEnabled(8, false);
    EXPECT_FALSE(bar->isEnabled(8));
    bar->toggleEnabled(8);
    EXPECT_TRUE(bar->isEnabled(8));
    EXPECT_FALSE(bar->isChecked(999));
    bar->setChecked(999, true); // an unknown id changes nothing

    EXPECT_FALSE(bar->deleteButton(999));
    // The refused deletion must not have touched the sizer, so the three tools and the separator
    // are all still counted.
    EXPECT_EQ(bar->GetSizer()->GetItemCount(), 4u);
    EXPECT_TRUE(bar->deleteButton(8));
    // Lookup by id ends at once, while the sizer count is read only after the settling below.
    EXPECT_EQ(bar->getButton(8), nullptr);
    test::settleFor(50); // the button goes at idle, leaving the sizer then
    EXPECT_EQ(bar->GetSizer()->GetItemCount(), 3u);

    bar->deleteAllButtons();
    test::settleFor(50);
    // The separator's item leaves the sizer together with the tools' items, although the separator
    // window itself is kept.
    EXPECT_EQ(bar->GetSizer()->GetItemCount(), 0u);
    EXPECT_EQ(bar->getButton(7), nullptr);
    EXPECT_EQ(bar->GetChildren().size(), 1u) << "the separator stays a child";
}

// Adds the colour scheme as a test parameter, so each TEST_P body below runs once for every entry
// of test::kSchemes, with a fresh frame each time.
class KQToolBarPaintTest : public KQToolBarTest, public ::testing::WithParamInterface<test::Scheme> {
protected:
    /// Holds the row's scheme and gives it to the windows made before it.
    void useScheme()
    {
        rowScheme.emplace(GetParam());
        GUIServices::getInstance()->changeColourScheme(frame);
    }
    // Adds the scheme's name, so the rows of one test save their screenshots under different
    // names.
    std::string shotName(const std::string& name) const { return name + "-" + test::schemeName(GetParam()); }
    // Empty until useScheme fills it, since SetUp makes the frame without it. Being a member of
    // the derived fixture, it is destroyed before the base fixture's own scheme object.
    std::optional<test::SchemeUnderTest> rowScheme;
};

TEST_P(KQToolBarPaintTest, SeparatorsAreEtchedAcrossTheirBar)
{
    // Comes first so that the bars are created with the row's scheme already in force; only the
    // frame and host have to be changed over.
    useScheme();
    auto* vertical = new KQToolBar(host, wxID_ANY, wxVERTICAL, wxPoint(10, 10));
    vertical->addSeparator();
    vertical->Realize();
    auto* horizontal = new KQToolBar(host, wxID_ANY, wxHORIZONTAL, wxPoint(100, 10));
    horizontal->addSeparator();
    horizontal->Realize();
    // The separator is the sole child of its bar, so front() finds it. The cast gives null for any
    // other class, which the assertion below catches before the pointers are used.
    auto* across = dynamic_cast<KQToolBarSeparator*>(vertical->GetChildren().front());
    auto* upright = dynamic_cast<KQToolBarSeparator*>(horizontal->GetChildren().front());
    ASSERT_TRUE(across && upright);
    // A separator lies across its bar's direction: 22 wide and 10 high in the vertical bar, and
    // the other way round in the horizontal one.
    EXPECT_EQ(across->GetSize(), wxSize(22, 10));
    EXPECT_EQ(upright->GetSize(), wxSize(10, 22));
    show(upright);
    const wxImage shot = test::saveScreenshot(shotName("tool_bar_separators"));
    const GUIServices& services = *GUIServices::getInstance();
    // If the two colours were equal, the dark line probes would pass on a separator that drew
    // nothing.
    EXPECT_NE(services.getDialogDarkestTintColour(), services.getDialogBackgroundColour()) << "an etch that shows";
    // The screenshot is read in screen coordinates, so the probe offsets are added to each
    // separator's screen position.
    const wxPoint a = across->GetScreenPosition(), u = upright->GetScreenPosition();
    struct Probe {
        const char* what;
        wxPoint at;
        wxColour colour;
    };
    // The etch is a dark line with a light one right after it, at 5 and 6 of the 10 pixel
    // thickness. Offset 2 lies clear of both and must show plain background.
    const Probe probes[] = {
        {"horizontal dark line", a + wxPoint(10, 5), services.getDialogDarkestTintColour()},
        {"horizontal light line", a + wxPoint(10, 6), services.getDialogLighterTintColour()},
        {"beside it", a + wxPoint(10, 2), services.getDialogBackgroundColour()},
        {"vertical dark line", u + wxPoint(5, 12), services.getDialogDarkestTintColour()},
        {"vertical light line", u + wxPoint(6, 12), services.getDialogLighterTintColour()},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(test::pixelAt(shot, p.at.x, p.at.y), p.colour) << p.what;
}

// Compares a strip with a 16 pixel icon to one without. The icon moves the text start from x 2 to
// x 18, which is 2 + 16, and raises the height from 19 to 23, while the text's y stays 2.
TEST_P(KQToolBarPaintTest, TitleStripHeightAndTextStartFollowTheIcon)
{
    useScheme();
    const wxBitmap icon = square(16, 220);
    auto* withIcon = new KQToolTitlePanel(host, wxID_ANY, "Tools", &icon);
    auto* plain = new KQToolTitlePanel(host, wxID_ANY, "Plain");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(withIcon, 0, wxEXPAND);
    sizer->Add(plain, 0, wxEXPAND);
    host->SetSizer(sizer);
    // Read before the frame is shown, so the height must already be set when the panel is
    // constructed.
    EXPECT_EQ(withIcon->GetMinSize().y, 23);
    EXPECT_EQ(withIcon->getTextPosition(), wxPoint(18, 2));
    EXPECT_EQ(plain->GetMinSize().y, 19);
    EXPECT_EQ(plain->getTextPosition(), wxPoint(2, 2));
    show(plain);
    // SetSizer by itself positions nothing; this applies the sizer to the host's present size.
    // With proportion 0 the strips keep their minimum height and wxEXPAND stretches only their
    // width.
    host->Layout();
    test::settleFor(100);
    EXPECT_EQ(withIcon->GetSize().y, 23);

    const wxImage shot = test::saveScreenshot(shotName("tool_title_panel"));
    const wxPoint origin = withIcon->GetScreenPosition();
    // Row 11 is the middle of the 23 pixel strip, and column 8 lies inside the icon. The expected
    // red of 220 is the value given to square above.
    EXPECT_EQ(test::pixelAt(shot, origin.x + 8, origin.y + 11), wxColour(220, 30, 30)) << "the icon, centred";
    const GUIServices& services = *GUIServices::getInstance();
    EXPECT_EQ(test::pixelAt(shot, origin.x + 100, origin.y), services.getControlEdgeColour()) << "etched top";
    // Row 21 is the last but one of the rows 0 to 22, so the lower line does not sit on the
    // strip's very edge.
    EXPECT_EQ(test::pixelAt(shot, origin.x + 100, origin.y + 21), services.getControlEdgeColour()) << "etched bottom";
    // No title ink left of x 18 except the icon; some at or right of it.
    bool inkRight = false;
    // Stops at the first pixel that differs from the background. Rows 3 to 19 keep clear of the
    // etched lines at 0 and 21, which would otherwise count as ink.
    for (int x = 18; x < 80 && !inkRight; ++x)
        for (int y = 3; y < 20 && !inkRight; ++y)
            inkRight = test::pixelAt(shot, origin.x + x, origin.y + y) != services.getDialogBackgroundColour();
    EXPECT_TRUE(inkRight);
    for (int y = 3; y < 20; ++y)
        EXPECT_EQ(test::pixelAt(shot, origin.x + 17, origin.y + y), services.getDialogBackgroundColour()) << y;
    // The title reads on the strip.
    const wxColour strip = services.getDialogBackgroundColour();
    // Covers the same area as the ink search, x 18 to 79 and y 3 to 19. One differing pixel
    // satisfied that search; here more than 15 must stand out against the strip, so a title too
    // faint to read fails.
    EXPECT_GT(test::countPixels(shot, wxRect(origin + wxPoint(18, 3), wxSize(62, 17)),
                                [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, strip); }),
              15)
        << "the title does not read on the strip";
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQToolBarPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

// Tries two panels: one without tool bar or splitter, which shows just its first area, and one
// with both, whose tool is clicked to see where its command arrives.
TEST_F(KQToolBarTest, ToolPanelPlacesItsAreasAsItsStyleSays)
{
    auto* single = new KQToolPanel;
    ASSERT_TRUE(single->Create(host, wxID_ANY));
    auto* a = new wxWindow(host, wxID_ANY);
    auto* b = new wxWindow(host, wxID_ANY);
    // Both windows were made as children of the host; adding them moves each into its area, as the
    // parent checks below show.
    single->addWindows(a, b, 0.5f);
    EXPECT_EQ(single->getToolbar(), nullptr);
    EXPECT_EQ(single->getSplitter(), nullptr);
    // Without the tool bar style there is nothing to hold a tool, so the call returns null and
    // callers must check for it.
    EXPECT_EQ(single->addButton(5, "No bar"), nullptr);
    EXPECT_EQ(a->GetParent(), single->getFirstArea());
    EXPECT_EQ(b->GetParent(), single->getSecondArea());
    EXPECT_FALSE(single->getSecondArea()->IsShown()) << "the second area is hidden";
    EXPECT_EQ(single->getSecondArea()->GetContainingSizer(), nullptr) << "and unplaced";

    auto* split = new KQToolPanel;
    ASSERT_TRUE(split->Create(frame, wxID_ANY, KQToolPanel::KQTP_SPLIT_VERTICALLY | KQToolPanel::KQTP_TOOLBAR));
    // The host was sized over the whole client area and would share it with the new panel. With
    // two children the frame no longer sizes either, hence the explicit size on the next line.
    host->Hide();
    split->SetSize(0, 0, 400, 260);
    KQButton* tool = split->addButton(55, square(16, 180), "tool");
    ASSERT_NE(tool, nullptr);
    split->getToolbar()->Realize();
    auto* left = new wxWindow(frame, wxID_ANY);
    auto* right = new wxWindow(frame, wxID_ANY);
    split->addWindows(left, right, 0.25f);
    KQSplitter* splitter = split->getSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->isSplit());
    EXPECT_EQ(splitter->getSplitMode(), wxVERTICAL);
    // The splitter divides the panel's areas, not the windows handed to addWindows, which sit
    // inside those areas.
    EXPECT_EQ(splitter->getWindow1(), split->getFirstArea());

    std::vector<int> commands;
    // Bound on the frame, the panel's parent. A command that arrived both by travelling up and by
    // being handed on would be listed twice.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    show(tool);
    // Only the order of the widths is checked: with 0.25 the first area must come out narrower
    // than the second.
    EXPECT_LT(split->getFirstArea()->GetSize().x, split->getSecondArea()->GetSize().x);
    input.click(*tool, wxPoint(10, 10));
    EXPECT_EQ(commands, std::vector<int>{55}) << "the panel hands its tools' commands to its parent once";
    // Null is accepted for the place that gives up no window. The removed window still exists
    // afterwards and has merely left its sizer.
    split->removeWindows(left, nullptr);
    EXPECT_EQ(left->GetContainingSizer(), nullptr);
    test::saveScreenshot("tool_panel");
}

} // namespace kq_tool_bar_test
} // namespace wxUtils
