// wxUtils::KQExpFloatSlider: the curvature bounded by its limit, positions
// on the curve, the ruler picked by a right click or Home (the value stays,
// the thumb and ticks move), clamping, range changes, and the arrow keys
// changing the value as well as the thumb; through real X input.
#include "widgets/controls/KQExpFloatSlider.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

namespace wxUtils {
namespace kq_exp_float_slider_test {

// Drives a slider whose thumb position maps to a value along an exponential curve, and checks that
// value, thumb, ticks and text box stay in step. The fixture hosts the sliders on a panel in a
// real frame: make builds and sizes one, and show has to run before simulated input is sent. The
// first test works on a hidden frame through method calls, while the other two send mouse and key
// events.
class KQExpFloatSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "exponential slider", wxPoint(60, 60), wxSize(420, 160));
        host = new KQPanel(frame, wxID_ANY);
    }
    void TearDown() override { frame->Destroy(); }
    KQExpFloatSlider* make(float value, float k, float kLimit, unsigned long style = 0)
    {
        auto* slider =
            new KQExpFloatSlider(host, wxID_ANY, value, 0, 100, k, kLimit, wxPoint(10, 10), wxDefaultSize, style);
        // The text box takes 64 of the 301 pixels and the inner slider 232, which leaves 5 for the
        // rest. Layout is called directly so that the parts are placed even while the frame is
        // hidden.
        slider->SetSize(301, slider->GetBestSize().y); // the inner slider 232 wide: it has a centre pixel
        slider->Layout();
        return slider;
    }
    void show(wxWindow* window)
    {
        frame->Show();
        test::settleUntil([&] { return window->IsShownOnScreen(); });
        test::settleFor(150);
    }

    wxFrame* frame = nullptr;
    KQPanel* host = nullptr;
    test::UserInput input;
};

TEST_F(KQExpFloatSliderTest, CurvatureIsBoundedAndPositionsLieOnTheCurve)
{
    struct Case {
        float k;
        float limit;
        float expected;
    };
    // The limit bounds the size of k and keeps its sign: -5 within 2 gives -2, and a limit of 0
    // forces k to 0.
    for (const Case& c : {Case{5, 2, 2}, Case{-5, 2, -2}, Case{1, 0, 0}, Case{0.5f, 2, 0.5f}})
        EXPECT_FLOAT_EQ(make(10, c.k, c.limit)->GetKFactor(), c.expected) << c.k << " within " << c.limit;

    // The expected numbers fit y = 100 * (e^(kx) - 1) / (e^k - 1). With k = 1, x = 0.5 gives 100 *
    // 0.6487 / 1.7183 = 37.75, so this value puts the thumb in the middle.
    KQExpFloatSlider* slider = make(37.75f, 1, 2);
    EXPECT_NEAR(slider->getSlider()->getValue(), 0.5, 0.0002);
    EXPECT_EQ(slider->getTextBox()->getText(), "37.75");
    EXPECT_EQ(slider->getTextBox()->GetSize().x, 64);
    ASSERT_EQ(slider->getSlider()->getNumTicks(), 11);
    // Ticks stand at even steps of value, not of position: the first marks 10, where x = ln(1 +
    // 0.1 * 1.7183) = 0.159.
    EXPECT_NEAR(slider->getSlider()->getTick(1), 0.159, 0.001);
    EXPECT_NEAR(slider->getSlider()->getTick(5), 0.620, 0.001);

    slider->SetValue(150);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->getTextBox()->getText(), "100");

    // A new range keeps k and leaves the thumb where it was.
    const double thumb = slider->getSlider()->getValue();
    slider->setRange(0, 50);
    EXPECT_FLOAT_EQ(slider->GetKFactor(), 1);
    EXPECT_DOUBLE_EQ(slider->getSlider()->getValue(), thumb);
    EXPECT_NEAR(slider->getRange().xToy(1), 50, 0.001);

    EXPECT_EQ(make(1, 1, 2, SliderPanel::KQSL_NO_TICKS)->getSlider()->getNumTicks(), 0);
}

TEST_F(KQExpFloatSliderTest, RightClickAndHomePickTheCurvatureKeepingTheValue)
{
    KQExpFloatSlider* slider = make(37.75f, 1, 2);
    KQSlider* inner = slider->getSlider();
    show(slider);
    std::vector<float> seen;
    host->Bind(wxEVT_SCROLL_PAGEUP, [&](wxScrollEvent&) { seen.push_back(-1); }); // must not leak out
    const int width = inner->GetClientSize().x;
    ASSERT_EQ(width % 2, 0);

    input.simulator().MouseMove(test::screenPoint(*inner, wxPoint(0, 5)));
    test::settleFor(60);
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    test::settleFor(100);
    EXPECT_DOUBLE_EQ(static_cast<KQExpSlider*>(inner)->getRulerFactor(), -1);
    // The left end is -1 on the ruler, and the limit of 2 scales that to k = -2.
    EXPECT_FLOAT_EQ(slider->GetKFactor(), -2);
    EXPECT_FLOAT_EQ(slider->GetValue(), 37.75f);
    EXPECT_NEAR(slider->getRange().xToy(static_cast<float>(inner->getValue())), 37.75f, 0.01f) << "the thumb moved";
    EXPECT_NEAR(inner->getTick(1), 0.0452, 0.001) << "ticks follow the curve";
    test::saveScreenshot("KQExpFloatSlider_k_minus_2");

    input.simulator().MouseMove(test::screenPoint(*inner, wxPoint(width / 2, 5)));
    test::settleFor(60);
    input.simulator().MouseClick(wxMOUSE_BTN_RIGHT);
    test::settleFor(100);
    EXPECT_TRUE(slider->getRange().isLinear());
    // On a straight line the position is the plain share of the range: 37.75 / 100 = 0.3775.
    EXPECT_NEAR(inner->getValue(), 0.3775, 0.0001);

    // The centre click has already made the curve linear, so a bend is put back first; otherwise
    // the check after Home would pass even if the key did nothing.
    slider->SetKFactor(1.5f);
    inner->SetFocus();
    input.simulator().Char(WXK_HOME);
    test::settleFor(100);
    EXPECT_TRUE(slider->getRange().isLinear());
    EXPECT_FLOAT_EQ(slider->GetValue(), 37.75f);
    EXPECT_TRUE(seen.empty());
}

TEST_F(KQExpFloatSliderTest, ArrowKeysChangeTheValueWithTheThumb)
{
    KQExpFloatSlider* slider = make(37.75f, 1, 2);
    KQSlider* inner = slider->getSlider();
    std::vector<int> releases;
    host->Bind(wxEVT_SCROLL_THUMBRELEASE, [&](wxScrollEvent& e) { releases.push_back(e.GetId()); });
    show(slider);
    inner->SetFocus();
    test::settleFor(60);
    const double before = inner->getValue();
    input.simulator().Char(WXK_RIGHT);
    test::settleFor(100);
    EXPECT_NEAR(inner->getValue(), before + 5 / inner->getScale(), 1e-9);
    const float expected = slider->getRange().xToy(static_cast<float>(inner->getValue()));
    EXPECT_FLOAT_EQ(slider->GetValue(), expected);
    EXPECT_GT(slider->GetValue(), 37.75f);
    EXPECT_EQ(slider->getTextBox()->getText(), wxString::Format("%g", expected));
    EXPECT_EQ(releases, std::vector<int>{slider->GetId()});

    // A drag maps the position through the curve as it goes.
    input.simulator().MouseMove(test::screenPoint(*inner, wxPoint(inner->getThumbX() + 11, 5)));
    test::settleFor(60);
    input.simulator().MouseDown();
    test::settleFor(60);
    // The thumb position is read again after the press, so the target is 41 pixels from wherever
    // the thumb is by then. If the press left it in place, the pointer travels 30 pixels.
    input.simulator().MouseMove(test::screenPoint(*inner, wxPoint(inner->getThumbX() + 41, 5)));
    test::settleFor(60);
    input.simulator().MouseUp();
    test::settleFor(60);
    EXPECT_FLOAT_EQ(slider->GetValue(), slider->getRange().xToy(static_cast<float>(inner->getValue())));
    test::saveScreenshot("KQExpFloatSlider");
}

} // namespace kq_exp_float_slider_test
} // namespace wxUtils
