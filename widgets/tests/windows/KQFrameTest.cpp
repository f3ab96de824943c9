// The base frame, the indeterminate look and scheme changes of the base
// windows.
#include "widgets/windows/KQFrame.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <optional>
#include <string>

namespace wxUtils {
namespace kq_frame_test {

using test::TestColourScheme;

// Checks how base windows take part in enabling, painting and colour scheme changes. The first
// test reads flags only. The parameterised ones run once per scheme and create their scheme object
// before the first window, so the windows are built under the scheme being tested. Two of them
// show a frame, wait until a window is on screen, take a screenshot and compare single pixels with
// named colour slots; the last one compares colours without showing anything.
TEST(KQFrameTest, EnableReachesTheChildrenAndLeavesTheFrameEnabled)
{
    auto* frame = new KQFrame(nullptr, wxID_ANY, "frame");
    auto* library = new KQWindow(frame, wxID_ANY);
    auto* plain = new wxButton(frame, wxID_ANY, "plain");
    frame->enable(false);
    // IsThisEnabled reads a window's own flag and ignores its ancestors. True here and false on
    // the plain button therefore means the call was handed down to the button, not that the button
    // merely sits in a disabled frame.
    EXPECT_TRUE(frame->IsThisEnabled());
    EXPECT_FALSE(library->isEnabled());
    EXPECT_FALSE(plain->IsThisEnabled());
    frame->enable(true);
    EXPECT_TRUE(library->isEnabled());
    EXPECT_TRUE(plain->IsThisEnabled());
    frame->Destroy();
}

class KQFramePaintTest : public ::testing::TestWithParam<test::Scheme> {
protected:
    // Adds the scheme's name to the picture's name, so that the runs of one test under different
    // schemes do not share a name.
    std::string shotName(const std::string& name) const { return name + "-" + test::schemeName(GetParam()); }
};

TEST_P(KQFramePaintTest, IndeterminateWindowPaintsTheMixedBackground)
{
    const test::SchemeUnderTest scheme(GetParam());
    auto* frame = new KQFrame(nullptr, wxID_ANY, "indeterminate", wxPoint(60, 60), wxSize(200, 120));
    auto* window = new KQWindow(frame, wxID_ANY, wxPoint(10, 10), wxSize(80, 60));
    frame->Show();
    test::settleUntil([&] { return window->IsShownOnScreen(); });
    const GUIServices& services = *GUIServices::getInstance();
    // If both colours were equal, the pixel checks below would pass whichever state the window was
    // in.
    EXPECT_NE(services.getControlMixedBackgroundColour(), services.getDialogBackgroundColour())
        << "an indeterminate window that shows";
    // Mixed comes first and plain second, so the second round also shows that clearing the flag
    // brings the dialog background back.
    for (bool mixed : {true, false}) {
        window->setIsIndeterminate(mixed);
        EXPECT_EQ(window->isIndeterminate(), mixed);
        // Update carries out the pending repaint at once; the wait leaves time for the drawing to
        // reach the screen before the screenshot is taken.
        window->Update();
        test::settleFor(200);
        const wxImage screen =
            test::saveScreenshot(shotName(mixed ? "KQWindow_indeterminate" : "KQWindow_determinate"));
        // The window is 80 by 60, so (40, 30) is its centre. The picture is indexed in screen
        // coordinates, hence the conversion.
        const wxPoint at = window->ClientToScreen(wxPoint(40, 30));
        EXPECT_TRUE(test::hasSlotColour(test::pixelAt(screen, at.x, at.y),
                                        mixed ? GUIServices::ControlMixedBackground : GUIServices::DialogBackground))
            << mixed;
        EXPECT_EQ(window->GetBackgroundColour(),
                  mixed ? services.getControlMixedBackgroundColour() : services.getDialogBackgroundColour());
    }
    frame->Destroy();
}

TEST_P(KQFramePaintTest, OnlyAPanelMadeInOneStepClearsItselfWhenPainted)
{
    const test::SchemeUnderTest scheme(GetParam());
    auto* frame = new KQFrame(nullptr, wxID_ANY, "panel paint", wxPoint(60, 60), wxSize(240, 120));
    auto* oneStep = new KQPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(80, 60));
    // Default construction followed by Create is the second way to make a panel. It differs from
    // the panel above only in that and in its position, so a difference in painting comes from how
    // it was made.
    auto* twoSteps = new KQPanel;
    twoSteps->Create(frame, wxID_ANY, wxPoint(120, 10), wxSize(80, 60));
    const wxColour panelColour = GUIServices::getInstance()->getControlMixedBackgroundColour();
    for (KQPanel* panel : {oneStep, twoSteps}) {
        // Nothing but a paint handler draws the background now.
        panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        // Both panels get the same colour, which is not the dialog background, so a panel that
        // clears itself can be told from one that does not.
        panel->SetBackgroundColour(panelColour);
    }
    frame->Show();
    test::settleUntil([&] { return twoSteps->IsShownOnScreen(); });
    frame->Refresh();
    frame->Update();
    test::settleFor(200);
    const wxImage screen = test::saveScreenshot(shotName("KQPanel_one_and_two_steps"));
    const auto mixedAtCentre = [&](const KQPanel* panel) {
        const wxPoint at = panel->ClientToScreen(wxPoint(40, 30));
        return test::hasSlotColour(test::pixelAt(screen, at.x, at.y), GUIServices::ControlMixedBackground);
    };
    EXPECT_TRUE(mixedAtCentre(oneStep));
    // The colour was set on this panel as well, but nothing draws it: with the paint background
    // style, setting a colour does not by itself fill the window.
    EXPECT_FALSE(mixedAtCentre(twoSteps));
    frame->Destroy();
}

TEST_P(KQFramePaintTest, PanelsTakeTheirParentsOrTheEdgeColourAfterASchemeChange)
{
    const TestColourScheme before;
    auto* frame = new KQFrame(nullptr, wxID_ANY, "panels");
    // Style 0x20 leads to the edge colour and 0x10 to the parent's colour, as the checks below
    // show. The inner panel should thus end with the edge colour although it lacks 0x20 itself.
    auto* outer = new KQPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x20);
    auto* inheriting = new KQPanel(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x10);
    auto* underPlain = new KQPanel(new wxWindow(frame, wxID_ANY), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x10);
    // The change: to the distinct scheme's other variant, or to the
    // program's built-in scheme.
    std::optional<test::BuiltInScheme> programScheme;
    // The optional is declared outside the branch because the built-in scheme object has to live
    // until the checks are done; a local in the else branch would be gone before
    // changeColourScheme runs.
    if (GetParam() == test::Scheme::Distinct)
        TestColourScheme::apply(1);
    else
        programScheme.emplace();
    GUIServices& services = *GUIServices::getInstance();
    ASSERT_NE(services.getDialogEdgeColour(), services.getDialogBackgroundColour());
    services.changeColourScheme(frame);
    EXPECT_EQ(outer->GetBackgroundColour(), services.getDialogEdgeColour());
    EXPECT_EQ(inheriting->GetBackgroundColour(), services.getDialogEdgeColour()) << "the parent's new colour";
    // This panel has the same 0x10 style as the inheriting one, but its parent is a plain
    // wxWindow, and the dialog background is expected instead of the edge colour.
    EXPECT_EQ(underPlain->GetBackgroundColour(), services.getDialogBackgroundColour());
    EXPECT_EQ(frame->GetBackgroundColour(), services.getDialogBackgroundColour());
    frame->Destroy();
}

// Runs the three painting tests once for each entry of kSchemes; the enabling test is a plain TEST
// and runs once.
INSTANTIATE_TEST_SUITE_P(Schemes, KQFramePaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace kq_frame_test
} // namespace wxUtils
