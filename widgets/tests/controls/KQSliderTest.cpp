// wxUtils::KQSlider and its float and integer panels: scale and thumb
// geometry, snapping and clamping, a press beside the thumb, dragging,
// cancelling with the right button, arrow keys, a slider without range,
// and the panels' field (Return, focus loss, events under the panel's id)
// and labels; the mouse and keys through real X input.
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace kq_slider_test {

// One scroll event as the host received it. The id and object are kept because a panel sends its
// inner slider's events on under its own id, while the object still tells a drag from an edit in
// the field.
struct Heard {
    std::string type;
    int id;
    wxObject* object;
};

// The geometry tests rest on these sizes: the slider is 122 px wide and its thumb takes 22, which
// leaves 100 px of travel. For the range 0 to 10 that is 10 px a unit, so the value 5 puts the
// thumb's left edge at 50. A change to the width or range here changes the numbers in the tests.
class KQSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "sliders", wxPoint(60, 60), wxSize(420, 240));
        host = new KQPanel(frame, wxID_ANY);
        slider = new KQSlider(host, wxID_ANY, wxPoint(10, 10), wxSize(122, 14));
        slider->SetSize(122, 14);
        slider->setup(0, 10, 5);
        // Scroll events climb from a child to its parents, so one binding on the host hears the
        // plain slider as well as the panels.
        host->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
            heard.push_back({"TRACK", e.GetId(), e.GetEventObject()});
        });
        host->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent& e) {
            heard.push_back({"RELEASE", e.GetId(), e.GetEventObject()});
        });
    }
    // Also runs after a failed assertion in the middle of a drag. The release keeps a held left
    // button from carrying over into the next test.
    void TearDown() override
    {
        input.simulator().MouseUp();
        test::settleFor(30);
        frame->Destroy();
    }
    void show()
    {
        frame->Show();
        test::settleUntil([&] { return slider->IsShownOnScreen(); });
        test::settleFor(150);
    }
    // The position is relative to the given window and is turned into a screen point, which the
    // simulator needs.
    void moveTo(const wxWindow& window, int x, int y)
    {
        input.simulator().MouseMove(test::screenPoint(window, wxPoint(x, y)));
        test::settleFor(60);
    }
    void button(bool down, int which = wxMOUSE_BTN_LEFT)
    {
        if (down)
            input.simulator().MouseDown(which);
        else
            input.simulator().MouseUp(which);
        test::settleFor(60);
    }
    void key(int code)
    {
        input.simulator().Char(code);
        test::settleFor(60);
    }
    std::vector<std::string> types() const
    {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            out.push_back(h.type);
        return out;
    }

    wxFrame* frame = nullptr;
    KQPanel* host = nullptr;
    KQSlider* slider = nullptr;
    test::UserInput input;
    std::vector<Heard> heard;
};

using Types = std::vector<std::string>;

TEST_F(KQSliderTest, ScaleThumbAndSnapping)
{
    // The client width must equal the full width, with no border taken off, or the scale below
    // would not be 10.
    EXPECT_EQ(slider->GetClientSize().x, 122);
    EXPECT_DOUBLE_EQ(slider->getScale(), 10);
    EXPECT_EQ(slider->getThumbX(), 50);
    EXPECT_EQ(slider->GetBestSize(), wxSize(125, 14));

    struct Case {
        double step;
        double asked;
        double stored;
    };
    slider->setRange(-5, 5);
    // With step 0.5, 1.2 goes down to 1.0 and 1.3 up to 1.5, while 1.25, exactly halfway, goes
    // down. With step 1, -0.7 ends at 0 and not at -1. Step 0 turns snapping off and leaves the
    // clamping to the range: 7 becomes 5 and -9 becomes -5.
    for (const Case& c : {Case{0.5, 1.2, 1.0}, Case{0.5, 1.3, 1.5}, Case{0.5, 1.25, 1.0}, Case{1, -0.7, 0},
                          Case{0, 1.23, 1.23}, Case{0, 7, 5}, Case{0, -9, -5}}) {
        // The step comes first, because the value is snapped when it is set.
        slider->setMinimumStepSize(c.step);
        slider->setValue(c.asked);
        EXPECT_DOUBLE_EQ(slider->getValue(), c.stored) << "step " << c.step << " value " << c.asked;
    }
    slider->setMinimumStepSize(-1); // ignored
    EXPECT_DOUBLE_EQ(slider->getMinimumStepSize(), 0);

    slider->setValue(4);
    slider->setRange(0, 2); // the value stays outside until the next setValue
    EXPECT_DOUBLE_EQ(slider->getValue(), 4);
    slider->setValue(4);
    EXPECT_DOUBLE_EQ(slider->getValue(), 2);

    slider->setRange(0, 10);
    slider->setNumTicks(5);
    slider->setLinearTicks();
    // Ticks are fractions of the range, not values: five ticks leave four gaps, so tick 1 is 1/4
    // and tick 4 is 1, although the range ends at 10.
    EXPECT_DOUBLE_EQ(slider->getTick(1), 0.25);
    EXPECT_DOUBLE_EQ(slider->getTick(4), 1);
    slider->setNumTicks(0);
    EXPECT_EQ(slider->getNumTicks(), 0);
}

TEST_F(KQSliderTest, PressBesideTheThumbJumpsDragFollowsAndRightPressRestores)
{
    show();
    moveTo(*slider, 80, 7);
    button(true);
    // The thumb covers 50 to 72, so 80 lies beside it. The press centres the thumb there: its left
    // edge goes to 80 - 11 = 69, and 69 / 10 = 6.9.
    EXPECT_DOUBLE_EQ(slider->getValue(), 6.9);
    EXPECT_EQ(types(), (Types{"TRACK"}));
    EXPECT_TRUE(slider->isDragging());
    moveTo(*slider, 90, 7); // the pointer keeps its place on the thumb
    // Ten more pixels add one unit to 6.9.
    EXPECT_NEAR(slider->getValue(), 7.9, 1e-9);
    test::saveScreenshot("KQSlider_dragging");
    heard.clear();
    // Pressed while the left button is still down. The value from before the drag comes back, and
    // listeners get a TRACK for that change, then a RELEASE that ends the drag.
    button(true, wxMOUSE_BTN_RIGHT);
    EXPECT_DOUBLE_EQ(slider->getValue(), 5);
    EXPECT_EQ(types(), (Types{"TRACK", "RELEASE"}));
    EXPECT_FALSE(slider->isDragging());
    button(false, wxMOUSE_BTN_RIGHT);
    button(false);

    // A drag that ends normally: the release sends THUMBRELEASE once.
    heard.clear();
    // The thumb is back at 50, so 61 is its centre. The later move of 20 px to the left takes two
    // units off 5.
    moveTo(*slider, 61, 7); // on the thumb: no jump
    button(true);
    EXPECT_TRUE(heard.empty());
    moveTo(*slider, 41, 7);
    button(false);
    EXPECT_DOUBLE_EQ(slider->getValue(), 3);
    EXPECT_EQ(types(), (Types{"TRACK", "RELEASE"}));
    EXPECT_EQ(heard[0].object, slider);
}

TEST_F(KQSliderTest, ArrowKeysStepFivePixelsWorthAndDisabledIgnoresInput)
{
    show();
    slider->SetFocus();
    test::settleFor(60);
    key(WXK_RIGHT);
    // Five pixels at 10 px a unit make 0.5.
    EXPECT_DOUBLE_EQ(slider->getValue(), 5.5);
    key(WXK_LEFT);
    key(WXK_LEFT);
    EXPECT_DOUBLE_EQ(slider->getValue(), 4.5);
    key('a');
    // Each arrow key sends a RELEASE without a TRACK before it. The letter key adds nothing, hence
    // three entries for four keys.
    EXPECT_EQ(types(), (Types{"RELEASE", "RELEASE", "RELEASE"}));

    heard.clear();
    slider->enable(false);
    key(WXK_RIGHT);
    moveTo(*slider, 100, 7);
    button(true);
    button(false);
    EXPECT_DOUBLE_EQ(slider->getValue(), 4.5);
    EXPECT_TRUE(heard.empty());
    test::saveScreenshot("KQSlider_disabled");
}

TEST_F(KQSliderTest, SliderWithoutRangeIsFixedAndTakesNoDrag)
{
    // Minimum and maximum are equal, so no pixel distance stands for a value. The scale is then 0,
    // and code that divides by it has to allow for that.
    slider->setup(3, 3, 3);
    EXPECT_EQ(slider->getScale(), 0);
    EXPECT_EQ(slider->getThumbX(), 0);
    // Set before the window is shown, so that it is painted with ticks but no range.
    slider->setNumTicks(3);
    slider->setLinearTicks();
    show();
    moveTo(*slider, 80, 7);
    button(true);
    moveTo(*slider, 100, 7);
    button(false);
    slider->SetFocus();
    key(WXK_RIGHT);
    EXPECT_DOUBLE_EQ(slider->getValue(), 3);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_TRUE(heard.empty());
    test::saveScreenshot("KQSlider_no_range");
}

TEST_F(KQSliderTest, FloatPanelFieldAppliesEditsAndPassesEventsOnUnderItsId)
{
    auto* panel =
        new KQFloatSlider(host, wxID_ANY, 2.5f, 0, 10, wxPoint(10, 40), wxSize(200, 20), SliderPanel::KQSL_SHOW_RANGE);
    show();
    KQSimpleTextCtrl* field = panel->getTextBox();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "2.5");
    EXPECT_EQ(field->GetSize().x, 40);
    EXPECT_EQ(panel->getMinimumLabel()->GetLabel(), "0.0");
    EXPECT_EQ(panel->getMaximumLabel()->GetLabel(), "10.0");
    EXPECT_EQ(panel->GetParent(), host);

    // Return in an unedited field sends nothing.
    input.click(*field, wxPoint(5, 5));
    key(WXK_RETURN);
    EXPECT_TRUE(heard.empty());

    // Selecting everything first makes the typed text replace the old value instead of being
    // inserted into it.
    field->selectAll();
    input.type("7.25");
    key(WXK_RETURN);
    EXPECT_FLOAT_EQ(panel->GetValue(), 7.25f);
    EXPECT_EQ(field->getSelectionLength(), field->getTextLength()) << "the applied text is selected";
    // Exactly one event for one edit, with no TRACK, and sent by the panel itself, as the object
    // shows.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, "RELEASE");
    EXPECT_EQ(heard[0].id, panel->GetId());
    EXPECT_EQ(heard[0].object, panel);

    // A drag of the inner slider: the field follows, the events carry the panel's id.
    heard.clear();
    KQSlider* inner = panel->getSlider();
    // Eleven pixels from the thumb's left edge is its centre, so the press causes no jump and no
    // TRACK of its own.
    moveTo(*inner, inner->getThumbX() + 11, 5);
    button(true);
    // The thumb's position is read before the pointer moves, so the target is two units to the
    // left. A single move gives the single TRACK expected below.
    moveTo(*inner, inner->getThumbX() + 11 - static_cast<int>(inner->getScale() * 2), 5);
    button(false);
    ASSERT_EQ(types(), (Types{"TRACK", "RELEASE"}));
    EXPECT_EQ(heard[0].id, panel->GetId());
    EXPECT_EQ(heard[0].object, inner);
    EXPECT_EQ(field->getText(), wxString::Format("%g", panel->GetValue()));
    test::saveScreenshot("KQFloatSlider");

    // Typed and left: applied when the field loses the focus.
    heard.clear();
    input.click(*field, wxPoint(5, 5));
    field->selectAll();
    input.type("1");
    // Moving the focus takes the place of Return: the edit is applied as the field is left, and is
    // again reported with the panel as its object.
    inner->SetFocus();
    test::settleFor(100);
    EXPECT_FLOAT_EQ(panel->GetValue(), 1.0f);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].object, panel);
}

TEST_F(KQSliderTest, IntegerPanelShowsWholeNumbersAndPanelStyles)
{
    auto* ints = new KQIntSlider(host, wxID_ANY, 40, 0, 100, wxPoint(10, 40), wxSize(200, 20));
    auto* bare = new KQFloatSlider(host, wxID_ANY, 1, 0, 2, wxPoint(10, 80), wxDefaultSize, SliderPanel::KQSL_NO_TEXT);
    auto* right = new KQIntSlider(host, wxID_ANY, 1, 0, 2, wxPoint(10, 120), wxDefaultSize,
                                  SliderPanel::KQSL_TEXT_RIGHT | SliderPanel::KQSL_SHOW_RANGE);
    show();
    EXPECT_EQ(bare->getTextBox(), nullptr);
    EXPECT_EQ(bare->GetChildren().size(), 1u) << "only the slider";
    EXPECT_GT(right->getTextBox()->GetPosition().x, right->getSlider()->GetPosition().x);
    EXPECT_EQ(right->getMaximumLabel()->GetLabel(), "2");

    KQSimpleTextCtrl* field = ints->getTextBox();
    input.click(*field, wxPoint(5, 5));
    field->selectAll();
    input.type("7.8");
    key(WXK_RETURN);
    // The fraction is cut off, not rounded: 7.8 becomes 7, and the field is rewritten to match.
    EXPECT_EQ(ints->GetValue(), 7);
    EXPECT_EQ(field->getText(), "7");

    KQSlider* inner = ints->getSlider();
    moveTo(*inner, inner->getThumbX() + 11, 5);
    button(true);
    // Four rounds, each aiming 3 px to the right of the thumb's centre as it stands at that
    // moment. The slider must hold a whole number after each one, not just once the button is
    // released, and the field must agree with it.
    for (int dx = 3; dx <= 30; dx += 9) {
        moveTo(*inner, inner->getThumbX() + 11 + 3, 5);
        EXPECT_EQ(inner->getValue(), static_cast<int>(inner->getValue())) << "whole numbers while dragging";
        EXPECT_EQ(field->getText(), wxString::Format("%d", ints->GetValue()));
    }
    button(false);
    test::saveScreenshot("KQIntSlider");
}

} // namespace kq_slider_test
} // namespace wxUtils
