// The GUI services' instance: default slots, derived colours, resources,
// fonts and the colour scheme walk over real windows.

#include "widgets/GUIServices.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/KQFrame.h"
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace gui_services_gui_test {

using wxUtils::GUIServices;
using wxUtils::test::TestColourScheme;

// Drives the one shared GUIServices instance against real windows and the screen. Colours travel
// in steps: a setter stores a base slot, `update` recomputes the tints, brushes and pens from the
// slots, and `changeColourScheme` carries the result to a window and its descendants. The tests
// follow that path, from reading slots to sampling screenshot pixels. As the instance outlives
// each test, those that change colours hold a scheme object for their scope, and the font test
// puts its font back by hand.
TEST(GUIServicesGuiTest, DefaultsFollowTheSystemColoursAndDerivedSlotsTheirFormulas)
{
    const GUIServices& services = *GUIServices::getInstance();
    EXPECT_EQ(services.getControlTextColour(), wxSystemSettingsNative::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    EXPECT_EQ(services.getDialogBackgroundColour(), wxSystemSettingsNative::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_FALSE(services.getControlFocusColour().IsOk()) << "a slot without default stays unset";
    EXPECT_EQ(services.getControlDisabledTextColour(),
              GUIServices::alphaBlend(services.getControlTextColour(), services.getControlBackgroundColour(), 0.5f));
    // The weight is the share of the second colour, so 0.6 leans towards the dialog background. A
    // selection of (49, 106, 197) on (236, 233, 216) blends to (161, 182, 208), and that is then
    // lightened by 0.2.
    EXPECT_EQ(services.getDialogSelectedBackgroundBlendedColour(),
              GUIServices::adjustLuminescence(GUIServices::alphaBlend(services.getControlSelectedBackgroundColour(),
                                                                      services.getDialogBackgroundColour(), 0.6f),
                                              0.2f));
    EXPECT_EQ(services.getControlBackgroundBrush().GetColour(), services.getControlBackgroundColour());
    EXPECT_EQ(services.getDialogEdgePen().GetColour(), services.getDialogEdgeColour());
    EXPECT_EQ(services.getDialogDarkerTintDottedPen().GetColour(), services.getDialogDarkTintColour())
        << "the darker dotted pen is drawn in the dark tint";
    EXPECT_EQ(services.getControlTextDottedPen().GetStyle(), wxPENSTYLE_DOT);
}

TEST(GUIServicesGuiTest, SettersChangeOnlyTheirSlotUntilUpdate)
{
    const TestColourScheme scheme;
    GUIServices& services = *GUIServices::getInstance();
    // Read before the setter runs, to show that the derived tint does not move with its base slot.
    const wxColour oldTint = services.getDialogDarkTintColour();
    const wxColour background(200, 100, 50);
    services.setDialogBackgroundColour(background);
    EXPECT_EQ(services.getDialogDarkTintColour(), oldTint);
    EXPECT_NE(services.getDialogBackgroundBrush().GetColour(), background);

    services.update();
    // A negative factor darkens and a positive one lightens, so both tints come from the same
    // background slot.
    EXPECT_EQ(services.getDialogDarkTintColour(), GUIServices::adjustLuminescence(background, -0.15f));
    EXPECT_EQ(services.getDialogLightestTintColour(), GUIServices::adjustLuminescence(background, 0.5f));
    // Weight 0.7 brings disabled dialog text nearer to its background than the 0.5 used for
    // controls.
    EXPECT_EQ(services.getDialogDisabledTextColour(),
              GUIServices::alphaBlend(services.getDialogTextColour(), background, 0.7f));
    EXPECT_EQ(services.getDialogBackgroundBrush().GetColour(), background);
}

TEST(GUIServicesGuiTest, IconsAndFontsHaveTheirSizes)
{
    GUIServices& services = *GUIServices::getInstance();
    const std::pair<const wxBitmap*, wxSize> icons[] = {
        {&services.getCheckMark(), {7, 7}},           {&services.getArrowUp(), {7, 4}},
        {&services.getArrowLeftDisabled(), {4, 7}},   {&services.getTinyArrowDown(), {5, 3}},
        {&services.getDotsBlockHorizontal(), {88, 3}}, {&services.getDotsBlockVertical(), {3, 88}},
        {&services.getDeleteCross(), {16, 16}},
    };
    for (const auto& [icon, size] : icons)
        EXPECT_EQ(icon->GetSize(), size);
    // The down arrow is the up arrow upside down: its tip is the bottom row's middle.
    const wxImage down = services.getArrowDown().ConvertToImage();
    // The icon is 7 by 4, so (3, 3) is the middle of its last row and (0, 3) that row's left
    // corner. The corner must not have the arrow's colour, which rules out a copy of the up arrow
    // with its base at the bottom.
    EXPECT_EQ(wxUtils::test::pixelAt(down, 3, 3), wxColour(0x20, 0x20, 0x20));
    EXPECT_NE(wxUtils::test::pixelAt(down, 0, 3), wxColour(0x20, 0x20, 0x20));

    EXPECT_EQ(services.getStandardFont().GetPointSize(), 8);
    EXPECT_EQ(services.getSmallFont().GetPointSize(), 7);
    EXPECT_EQ(services.getStandardFontBold().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(services.getStandardFontFixedWidth().IsFixedWidth());
    // This font is specified as 9 pixels, so the expected point size goes through the same
    // conversion instead of being a fixed number.
    EXPECT_EQ(services.getVerySmallFont().GetPointSize(), wxUtils::PixelsToPointsMeasurement(9));

    // A copy and not a reference, so it still holds the original font after the setter has
    // replaced the service's own.
    const wxFont before = services.getLargeFont();
    services.setLargeFont(nullptr);
    EXPECT_EQ(services.getLargeFont(), before) << "a null font is ignored";
    services.setLargeFont(new wxFont(before.Larger()));
    EXPECT_EQ(services.getLargeFont().GetPointSize(), before.Larger().GetPointSize());
    // Puts the original size back, since later tests in the same process use the same instance.
    services.setLargeFont(new wxFont(before));
}

TEST(GUIServicesGuiTest, SchemeChangeReachesPlainControlsAndTheirChildren)
{
    const TestColourScheme scheme;
    auto* frame = new wxUtils::KQFrame(nullptr, wxID_ANY, "scheme");
    auto* plain = new wxPanel(frame);
    auto* inner = new wxButton(plain, wxID_ANY, "inner");
    auto* library = new wxUtils::KQWindow(plain, wxID_ANY);
    library->setIsIndeterminate(true);

    // The windows were created before this change, so the checks below depend on the walk reaching
    // them. The button lies two levels below the frame, which shows that the walk descends through
    // plain panels.
    TestColourScheme::apply(1);
    GUIServices& services = *GUIServices::getInstance();
    services.changeColourScheme(frame);
    // The casts give the braced list a single element type; pointers to different classes would
    // not deduce.
    for (wxWindow* window : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(plain),
                             static_cast<wxWindow*>(inner)}) {
        EXPECT_EQ(window->GetBackgroundColour(), services.getDialogBackgroundColour()) << window->GetName();
        EXPECT_EQ(window->GetForegroundColour(), services.getDialogTextColour()) << window->GetName();
        EXPECT_EQ(window->GetFont(), services.getStandardFont()) << window->GetName();
    }
    EXPECT_EQ(library->GetBackgroundColour(), services.getControlMixedBackgroundColour())
        << "a client keeps its own look (indeterminate)";
    frame->Destroy();
}

/// The pixels of `window` on `screen` for which `counts` holds.
template <typename Counts>
int pixelsIn(const wxImage& screen, const wxWindow* window, Counts counts)
{
    int count = 0;
    for (int y = 0; y < window->GetClientSize().y; ++y)
        for (int x = 0; x < window->GetClientSize().x; ++x) {
            // The image is indexed in screen coordinates, so the window must be shown and
            // uncovered: whatever lies over it would be counted instead.
            const wxPoint at = window->ClientToScreen(wxPoint(x, y));
            count += counts(wxUtils::test::pixelAt(screen, at.x, at.y)) ? 1 : 0;
        }
    return count;
}

// The look of a frame with a panel, static texts (the library's and the
// toolkit's) and a progress bar, sampled from the screen before and after
// scheme changes: two of distinct colours, then the program's own.
TEST(GUIServicesGuiTest, ScreenshotOfAFrameFollowsTheScheme)
{
    const TestColourScheme scheme;
    auto* frame = new wxUtils::KQFrame(nullptr, wxID_ANY, "Scheme", wxPoint(40, 40), wxSize(320, 240));
    auto* panel = new wxUtils::KQPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x20);
    auto* text = new wxUtils::KQStaticText(frame, wxID_ANY, "Kalvora");
    auto* plainText = new wxStaticText(frame, wxID_ANY, "Select an object");
    auto* bar = new wxUtils::KQProgressBar(frame, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 24));
    bar->setValue(50);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The border of 10 leaves a strip of bare frame around the panel, which is where the samples
    // at (3, 3) are taken.
    sizer->Add(panel, 1, wxEXPAND | wxALL, 10);
    sizer->Add(text, 0, wxALL, 10);
    sizer->Add(plainText, 0, wxALL, 10);
    sizer->Add(bar, 0, wxEXPAND | wxALL, 10);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    // The bar was created without a width of its own, so a width above 100 shows that the layout
    // has taken effect. The extra wait after it leaves time for painting.
    wxUtils::test::settleUntil([&] { return frame->IsShownOnScreen() && bar->GetSize().x > 100; });
    wxUtils::test::settleFor(300);

    // The second pass starts from windows already painted in the first scheme, so a part that is
    // not repainted shows up as a wrong slot.
    for (int variant : {0, 1}) {
        TestColourScheme::apply(variant);
        GUIServices& services = *GUIServices::getInstance();
        services.changeColourScheme(frame);
        frame->Refresh();
        frame->Update();
        wxUtils::test::settleFor(300);
        const wxImage screen = wxUtils::test::saveScreenshot("GUIServices_scheme_" + std::to_string(variant));
        const auto slotAt = [&](const wxWindow* window, const wxPoint& client) {
            const wxPoint at = window->ClientToScreen(client);
            return TestColourScheme::slotOfPixel(wxUtils::test::pixelAt(screen, at.x, at.y));
        };
        EXPECT_EQ(slotAt(frame, wxPoint(3, 3)), GUIServices::DialogBackground) << variant;
        EXPECT_EQ(slotAt(panel, wxPoint(5, 5)), GUIServices::DialogEdge) << variant;
        EXPECT_EQ(slotAt(text, wxPoint(0, 0)), GUIServices::DialogBackground) << variant;
        int textPixels = 0;
        // Glyph positions depend on the font, so the whole label is searched. Smoothed edges are
        // mixtures that match no slot, hence the demand for just one pixel in the pure text
        // colour.
        for (int y = 0; y < text->GetClientSize().y; ++y)
            for (int x = 0; x < text->GetClientSize().x; ++x)
                textPixels += slotAt(text, wxPoint(x, y)) == GUIServices::DialogText ? 1 : 0;
        EXPECT_GT(textPixels, 0) << "the label is drawn in the dialog text colour, " << variant;
        const wxColour textColour = GUIServices::getInstance()->getDialogTextColour();
        EXPECT_GT(pixelsIn(screen, plainText, [&](const wxColour& pixel) { return pixel == textColour; }), 0)
            << "the toolkit's label too, " << variant;
        EXPECT_EQ(slotAt(bar, wxPoint(0, 0)), GUIServices::ControlEdge) << variant;
        // The value is 50 of 100, so the fill ends halfway. With a client width of 280 it ends at
        // 140, and the samples at 70 and 210 fall on either side of it; 12 is half the requested
        // height.
        EXPECT_EQ(slotAt(bar, wxPoint(bar->GetClientSize().x / 4, 12)), GUIServices::ControlSelectedBackground)
            << variant;
        EXPECT_EQ(slotAt(bar, wxPoint(bar->GetClientSize().x * 3 / 4, 12)), GUIServices::ControlBackground)
            << variant;
    }

    // The program's built-in scheme after them: both labels dark on the
    // light window background, not in a colour of the schemes before.
    const wxUtils::test::BuiltInScheme programScheme;
    // `programScheme` is destroyed before `scheme`, so the colours it saved from the last variant
    // return first.
    const GUIServices& services = *GUIServices::getInstance();
    // Constructing the scheme only filled the slots and called `update`; the existing windows take
    // the colours in this walk.
    GUIServices::getInstance()->changeColourScheme(frame);
    frame->Refresh();
    frame->Update();
    wxUtils::test::settleFor(300);
    const wxImage screen = wxUtils::test::saveScreenshot("GUIServices_scheme_built_in");
    const wxPoint corner = frame->ClientToScreen(wxPoint(3, 3));
    // Raw colours are compared here because several slots share a value in this scheme: (236, 233,
    // 216) is also the header and the selected dialog background, so a pixel no longer identifies
    // one slot.
    EXPECT_EQ(wxUtils::test::pixelAt(screen, corner.x, corner.y), wxColour(236, 233, 216));
    for (const wxWindow* label : {static_cast<const wxWindow*>(text), static_cast<const wxWindow*>(plainText)}) {
        EXPECT_EQ(label->GetForegroundColour(), services.getDialogTextColour());
        // Dark glyphs (black, and the darkest of their smoothed edges) on the
        // window's own background.
        const auto dark = [](const wxColour& pixel) { return pixel.Red() + pixel.Green() + pixel.Blue() < 200; };
        // Black sums to 0 and the background to 685. An edge pixel halfway between them is near
        // 342 and fails the limit of 200, so only the glyphs' cores and darkest edges count.
        EXPECT_GT(pixelsIn(screen, label, dark), 20) << "a label is not drawn dark";
        // More matching pixels than the label is wide means more than one full row's worth, so a
        // few stray pixels do not pass for a background.
        EXPECT_GT(pixelsIn(screen, label, [](const wxColour& pixel) { return pixel == wxColour(236, 233, 216); }),
                  label->GetClientSize().x)
            << "a label is not on the window background";
    }
    frame->Destroy();
    // Destroy only schedules the deletion of a top-level window; this wait leaves time for it
    // before the scheme objects go out of scope.
    wxUtils::test::settleFor(50);
}

} // namespace gui_services_gui_test
