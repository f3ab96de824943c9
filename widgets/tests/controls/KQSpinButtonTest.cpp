// wxUtils::KQSpinButton under real X input: clicks on either half, the
// auto-repeat of a held half, drag steps from 6 px on, a drag cancelled by
// the right button, a drag ended by a focus loss, and a disabled button.
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/KQSpinButtonStates.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/tests/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace kq_spin_button_test {

// An event's name and its time since the last press, in milliseconds. The time is what the repeat
// test measures.
struct Sent {
    std::string name;
    long atMs;
};

// The button is 40 px high, so its halves meet at y 20, and the tests choose their points around
// that line. Each event is checked for its sender, id and user data on arrival and is then stored
// in sent, so the tests themselves compare names and times.
class KQSpinButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "spin button", wxPoint(60, 60), wxSize(200, 120));
        host = new wxWindow(frame, wxID_ANY);
        button = new KQSpinButton(host, wxID_ANY, wxPoint(20, 10), wxSize(16, 40));
        button->SetSize(16, 40);
        // A second window that can be named as the receiver of the focus in the focus loss test.
        other = new wxTextCtrl(host, wxID_ANY, "", wxPoint(80, 10), wxSize(80, 30));
        const std::pair<wxEventType, const char*> types[] = {
            {wxUTILS_EVT_SPIN_INCREMENT, "INCREMENT"},   {wxUTILS_EVT_SPIN_DECREMENT, "DECREMENT"},
            {wxUTILS_EVT_SPIN_BEGIN_DRAG, "BEGIN_DRAG"}, {wxUTILS_EVT_SPIN_END_DRAG, "END_DRAG"},
            {wxUTILS_EVT_SPIN_COMPLETE, "COMPLETE"},     {wxUTILS_EVT_SPIN_CANCELLED, "CANCELLED"}};
        // Bound on the host: the events climb the parent chain.
        for (const auto& [type, name] : types) {
            // The tag gives the run-time event type the static type that Bind needs. The name is
            // copied into the handler, which is called long after this loop has ended.
            host->Bind(wxEventTypeTag<wxCommandEvent>(type), [this, name = std::string(name)](wxCommandEvent& e) {
                EXPECT_EQ(e.GetEventObject(), button);
                EXPECT_EQ(e.GetId(), button->GetId());
                EXPECT_EQ(e.GetClientData(), &userData);
                sent.push_back({name, (wxGetLocalTimeMillis() - start).ToLong()});
            });
        }
        // Set before any input, since each handler expects this address. The number stored in
        // userData plays no part.
        button->setUserData(&userData);
        frame->Show();
        test::settleUntil([&] { return button->IsShownOnScreen(); });
        test::settleFor(200);
    }
    void TearDown() override
    {
        // A failed assertion can leave the button held, so it is released while the window still
        // exists.
        input.simulator().MouseUp();
        test::settleFor(50);
        frame->Destroy();
        test::settleFor(50);
    }
    void moveTo(int x, int y)
    {
        input.simulator().MouseMove(test::screenPoint(*button, wxPoint(x, y)));
        test::settleFor(80);
    }
    // The clock is read before the press goes out, so the times in sent cannot come out shorter
    // than the real hold. The pause afterwards counts towards the hold as well.
    void press()
    {
        start = wxGetLocalTimeMillis();
        input.simulator().MouseDown();
        test::settleFor(80);
    }
    void release()
    {
        input.simulator().MouseUp();
        test::settleFor(80);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Sent& s : sent)
            out.push_back(s.name);
        return out;
    }

    test::TestColourScheme scheme;
    wxFrame* frame = nullptr;
    wxWindow* host = nullptr;
    KQSpinButton* button = nullptr;
    wxTextCtrl* other = nullptr;
    test::UserInput input;
    std::vector<Sent> sent;
    wxLongLong start;
    int userData = 0;
};

using Names = std::vector<std::string>;

class KQSpinButtonPaintTest : public KQSpinButtonTest, public ::testing::WithParamInterface<test::Scheme> {};

// Fault guarded: in the program's built-in scheme the control background is
// white, its lighter tint white too, and a pressed half did not show.
TEST_P(KQSpinButtonPaintTest, ClickStepsOnceOnReleaseThenCompletes)
{
    const test::SchemeUnderTest schemeUnderTest(GetParam());
    const GUIServices& services = *GUIServices::getInstance();
    // Picks the lighter tint where it differs from the background and the dark tint otherwise, so
    // the colour looked for can be told from an unpressed half.
    const auto lit = services.getControlLighterTintColour() != services.getControlBackgroundColour()
                         ? GUIServices::ControlLighterTint
                         : GUIServices::ControlDarkTint;
    const auto plain = GUIServices::ControlBackground;
    // If both colours were equal, the pixel checks below would pass without any highlight.
    ASSERT_NE(services.getColour(lit), services.getColour(plain));
    struct Case {
        int y;
        Names expected;
    };
    for (const Case& c : {Case{8, {"INCREMENT", "COMPLETE"}}, Case{30, {"DECREMENT", "COMPLETE"}}}) {
        sent.clear();
        moveTo(8, c.y);
        press();
        EXPECT_TRUE(sent.empty()) << "nothing before the release";
        EXPECT_EQ(button->getHighlight(), c.y < 20 ? KQSpinButton::HighlightUpper : KQSpinButton::HighlightLower);
        EXPECT_TRUE(button->HasCapture());
        // The pressed half is lit (or shaded), the other keeps the control
        // background.
        const wxImage shot =
            test::saveScreenshot(std::string(c.y < 20 ? "KQSpinButton_pressed_upper-" : "KQSpinButton_pressed_lower-") +
                                 test::schemeName(GetParam()));
        // Screenshot pixels are addressed in screen coordinates. The two points lie on either side
        // of the middle, at y 12 and y 28.
        const wxPoint upper = button->ClientToScreen(wxPoint(2, 12));
        const wxPoint lower = button->ClientToScreen(wxPoint(2, 28));
        EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, upper.x, upper.y), c.y < 20 ? lit : plain)) << c.y;
        EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, lower.x, lower.y), c.y < 20 ? plain : lit)) << c.y;
        release();
        // Just one step is expected, so the hold, with the screenshot in it, has to end before the
        // first repeat at about 600 ms.
        EXPECT_EQ(names(), c.expected) << "y " << c.y;
        // The button must be back in its waiting state with the pointer released, or the next
        // round would start from a half-finished click.
        EXPECT_EQ(button->getController().getCurrentState(), KQSpinButtonStates::WaitStateId);
        EXPECT_FALSE(button->HasCapture());
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, KQSpinButtonPaintTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

TEST_F(KQSpinButtonTest, HeldHalfRepeatsAfterTheDelay)
{
    moveTo(8, 8);
    test::saveScreenshot("KQSpinButton_hover");
    press();
    test::settleFor(1020); // about 1.1 s from the press
    // Measured before the release, because the limit on repeats below depends on the real hold and
    // not on the planned 1100 ms.
    const long heldMs = (wxGetLocalTimeMillis() - start).ToLong();
    release();
    const Names got = names();
    // One repeat and the closing COMPLETE are the least a hold of this length can give.
    ASSERT_GE(got.size(), 2u) << "no repeat while held " << heldMs << " ms";
    EXPECT_EQ(got.back(), "COMPLETE");
    for (size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i], "INCREMENT") << i;
    // Repeats at about 600, 800 and 1000 ms: a loaded, sanitised run is late,
    // never early, so the time held bounds how many there can be.
    EXPECT_GE(sent[0].atMs, 590);
    EXPECT_LE(sent[0].atMs, 850);
    // Leaves out the COMPLETE at the end.
    const long repeats = static_cast<long>(got.size()) - 1;
    // A generous upper limit: for 1100 ms held, 1 + 510 / 150 in whole numbers gives 4, where
    // about three repeats are due.
    EXPECT_LE(repeats, 1 + (heldMs - 590) / 150) << "held " << heldMs << " ms";
    if (repeats >= 2) {
        EXPECT_GE(sent[1].atMs - sent[0].atMs, 150);
        EXPECT_LE(sent[1].atMs - sent[0].atMs, 350);
    }
}

TEST_F(KQSpinButtonTest, DragStepsOnlyFromSixPixels)
{
    struct Case {
        int dy;
        Names expected;
    };
    // Moving down decrements and moving up increments. Five pixels already count as a drag but
    // give no step, and six give one. The release after a drag adds no click step of its own.
    for (const Case& c :
         {Case{5, {"BEGIN_DRAG", "END_DRAG", "COMPLETE"}}, Case{6, {"BEGIN_DRAG", "DECREMENT", "END_DRAG", "COMPLETE"}},
          Case{-6, {"BEGIN_DRAG", "INCREMENT", "END_DRAG", "COMPLETE"}}}) {
        sent.clear();
        moveTo(8, 20);
        press();
        moveTo(8, 20 + c.dy);
        EXPECT_EQ(button->getController().getCurrentState(), KQSpinButtonStates::DragSpinStateId);
        release();
        EXPECT_EQ(names(), c.expected) << "dy " << c.dy;
    }

    // Thirty pixels in moves of six: five steps.
    sent.clear();
    moveTo(8, 5);
    press();
    // The pointer stops at 11, 17, 23, 29 and 35. Each step uses up its six pixels, so the next
    // one is measured from there and not from the press.
    for (int y = 11; y <= 35; y += 6)
        moveTo(8, y);
    release();
    EXPECT_EQ(names(), (Names{"BEGIN_DRAG", "DECREMENT", "DECREMENT", "DECREMENT", "DECREMENT", "DECREMENT", "END_DRAG",
                              "COMPLETE"}));
}

TEST_F(KQSpinButtonTest, RightReleaseCancelsTheDragAndFocusLossEndsItSilently)
{
    moveTo(8, 10);
    press();
    moveTo(8, 17);
    input.simulator().MouseDown(wxMOUSE_BTN_RIGHT);
    test::settleFor(50);
    input.simulator().MouseUp(wxMOUSE_BTN_RIGHT);
    test::settleFor(80);
    release();
    // The seven pixels gave one step before the cancel. CANCELLED takes the place of END_DRAG and
    // COMPLETE, and the left release that follows adds nothing.
    EXPECT_EQ(names(), (Names{"BEGIN_DRAG", "DECREMENT", "CANCELLED"}));

    sent.clear();
    moveTo(8, 10);
    press();
    // Two pixels are enough to begin a drag but too few for a step, so BEGIN_DRAG is the one event
    // expected.
    moveTo(8, 12);
    ASSERT_EQ(button->getController().getCurrentState(), KQSpinButtonStates::DragSpinStateId);
    EXPECT_EQ(wxWindow::FindFocus(), button);
    // GTK holds focus changes back while the button grabs the pointer, so
    // the loss comes as the toolkit would deliver it.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, button->GetId());
    lost.SetEventObject(button);
    // For a focus loss, the event's window is the one that receives the focus.
    lost.SetWindow(other);
    // Handled within this call, so the state can be checked on the next line without a pause.
    button->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(button->getController().getCurrentState(), KQSpinButtonStates::WaitStateId);
    // The mouse button was still down when the drag ended, and its late release must not count as
    // a click or complete anything.
    release();
    EXPECT_EQ(names(), (Names{"BEGIN_DRAG"}));
}

TEST_F(KQSpinButtonTest, DisabledButtonSendsNothing)
{
    // Disabled before the pointer arrives, so the whole click falls on a disabled button.
    button->enable(false);
    moveTo(8, 8);
    press();
    release();
    EXPECT_TRUE(sent.empty());
    test::saveScreenshot("KQSpinButton_disabled");
}

} // namespace kq_spin_button_test
} // namespace wxUtils
