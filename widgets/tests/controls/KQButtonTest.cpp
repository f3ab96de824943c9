// wxUtils::KQButton: default look bits, best sizes, and clicks by real X
// input and keys.
#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"
#include "widgets/tests/BuiltInScheme.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <vector>

namespace wxUtils {
namespace kq_button_test {

class KQButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(70, 70), wxSize(300, 200));
        // The buttons go on this child window rather than on the frame, which would stretch a
        // single direct child over its whole client area.
        host = new wxWindow(frame, wxID_ANY);
    }
    // Destroying the frame also deletes its child windows, so the tests create buttons with new
    // and never delete them.
    void TearDown() override { frame->Destroy(); }
    void show(wxWindow* window)
    {
        frame->Show();
        // Being shown does not mean being painted, so a fixed wait follows before input or a
        // screenshot.
        test::settleUntil([&] { return window->IsShownOnScreen(); });
        test::settleFor(200);
    }
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    test::UserInput input;
};

wxBitmap square(int side)
{
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), 200, 30, 30);
    return wxBitmap(image);
}

TEST_F(KQButtonTest, DefaultLookAndBestSizes)
{
    auto* text = new KQButton(host, wxID_OK, "OK");
    // The mask 0x70 keeps just the bits that choose the look; other style bits may be set without
    // failing the test.
    EXPECT_EQ(text->getKQStyle() & 0x70, KQButton::KQBU_FRAMED);
    const wxSize label = text->GetTextExtent("OK");
    EXPECT_EQ(text->GetBestSize(), wxSize(label.x + 12, label.y + 6));

    auto* bitmap = new KQButton(host, wxID_ANY, square(16));
    EXPECT_EQ(bitmap->getKQStyle() & 0x70, KQButton::KQBU_FRAMELESS_BITMAP);
    // A frameless bitmap button adds 6 pixels each way: 16 + 6 = 22. With two bitmaps the 20 pixel
    // one counts, giving 26.
    EXPECT_EQ(bitmap->GetBestSize(), wxSize(22, 22));

    auto* check = new KQButton(host, wxID_ANY, square(16), square(20), wxDefaultPosition, wxDefaultSize,
                               KQButton::KQBU_CHECK);
    EXPECT_EQ(check->GetBestSize(), wxSize(26, 26)); // the larger rendering

    wxImage picture(10, 10);
    picture.InitAlpha();
    auto* image = new KQButton(host, wxID_ANY, picture);
    EXPECT_EQ(image->GetBestSize(), wxSize(12, 6)); // from its (empty) label
    auto* sized = new KQButton(host, wxID_ANY, picture, wxDefaultPosition, wxSize(30, 30));
    // A size passed to the constructor becomes the minimum size, so a layout cannot shrink the
    // button below it.
    EXPECT_EQ(sized->GetMinSize(), wxSize(30, 30));
}

TEST_F(KQButtonTest, ClickCountsOnlyWhenReleasedInsideAndCheckButtonsToggleFirst)
{
    auto* button = new KQButton(host, wxID_ANY, "OK", wxPoint(10, 10), wxSize(60, 24));
    auto* check = new KQButton(host, wxID_ANY, "Lock", wxPoint(10, 50), wxSize(60, 24), KQButton::KQBU_CHECK);
    std::vector<std::pair<wxObject*, bool>> clicks; // sender, check state seen by the handler
    // Command events travel up from the button through its parents, so one handler on the frame
    // hears both buttons. It reads the check state during the event, which shows whether the
    // toggle came first.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks.emplace_back(e.GetEventObject(), check->isChecked()); });
    show(button);

    input.simulator().MouseMove(test::screenPoint(*button, wxPoint(20, 12)));
    test::settleFor(100);
    input.simulator().MouseDown();
    test::settleFor(100);
    EXPECT_TRUE(button->isPressed());
    // The point lies outside both buttons, which end at x = 70, so the release that follows must
    // cancel the click.
    input.simulator().MouseMove(test::screenPoint(*frame, wxPoint(250, 150)));
    test::settleFor(100);
    input.simulator().MouseUp();
    test::settleFor(100);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->isPressed());

    input.click(*button, wxPoint(20, 12));
    input.click(*check, wxPoint(20, 12));
    EXPECT_NE(wxWindow::FindFocus(), check); // a click never takes the focus
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, button);
    // The true was recorded inside the handler, so the button had toggled before it sent the
    // event.
    EXPECT_EQ(clicks[1], (std::pair<wxObject*, bool>(check, true)));
    test::saveScreenshot("KQButton_checked");

    // Return on the focused check button clicks without toggling.
    check->SetFocus();
    test::settleFor(100);
    // The click has already checked the button; a toggle here would uncheck it, while the event
    // count must still grow to 3.
    input.simulator().Char(WXK_RETURN);
    test::settleFor(100);
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_TRUE(check->isChecked());

    // A disabled button sends nothing.
    button->enable(false);
    input.click(*button, wxPoint(20, 12));
    EXPECT_EQ(clicks.size(), 3u);
}

// Fault guarded: a hovered text button drew its label in the control
// selected text colour on the dialog background, white on the light grey
// of the program's built-in scheme.
TEST_F(KQButtonTest, AHoveredLabelIsReadableInTheProgramsBuiltInScheme)
{
    // Declared before the button, so it exists while the button is constructed, painted and
    // captured.
    const test::BuiltInScheme programScheme;
    auto* button = new KQButton(host, wxID_ANY, "HOVERED", wxPoint(10, 10), wxSize(160, 40));
    button->SetFont(button->GetFont().Scaled(1.5f));
    show(button);
    input.simulator().MouseMove(button->ClientToScreen(wxPoint(80, 20)));
    test::settleFor(300);
    button->Update();
    const wxImage screen = test::saveScreenshot("button-hovered-built-in-scheme");
    // Leaves out 4 pixels on each side of the 160 by 40 button, so that its border is not counted
    // as text.
    const wxRect inside(button->ClientToScreen(wxPoint(4, 4)), wxSize(152, 32));
    int dark = 0, white = 0;
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x) {
            // The sum runs from 0 to 765. Below 200 the channels average under 67, and above 750
            // each channel is at least 241, so grey edge pixels of the letters fall in neither
            // count.
            const int sum = screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y);
            dark += sum < 200;
            white += sum > 750;
        }
    EXPECT_GT(dark, 40) << "the hovered label is not drawn in a dark text colour";
    EXPECT_LT(white, 10) << "white text on the light background";
}

} // namespace kq_button_test
} // namespace wxUtils
