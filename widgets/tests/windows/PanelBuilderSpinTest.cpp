// The panel builder's makers of spin buttons, spinners and sliders: names,
// values, styles and placement, and one form of them all on screen.
#include "widgets/controls/KQExpFloatSlider.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQSliderPanels.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/KQSpinners.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/tests/GuiHarness.h"
#include "widgets/windows/KQPanel.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_spin_test {

// Builds one form of spin buttons, spinners and sliders with PanelBuilder and examines it in two
// stages. Names, values, styles, parents and sizers are read while the frame is still hidden. The
// frame is then shown, and after a wait the sizes and screenshot pixels are checked, since these
// need a finished layout and drawing. The scheme is set up before the first window, and the whole
// test is repeated for each scheme.
class PanelBuilderSpinTest : public ::testing::TestWithParam<test::Scheme> {};

TEST_P(PanelBuilderSpinTest, MakersCreateNamedWidgetsInTheCurrentSizer)
{
    const test::SchemeUnderTest scheme(GetParam());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder spin", wxPoint(40, 40), wxSize(460, 260));
    auto* panel = new KQPanel(frame, wxID_ANY);
    PanelBuilder builder(panel, 4);
    builder.beginVSizer();
    // The spin button and both spinners go into this inner row. After its endSizer the builder is
    // back in the vertical sizer, where the sliders are placed.
    builder.beginHSizer();
    KQSpinButton* spin = builder.addSpinButton(0, 0, wxSize(16, 24));
    KQFloatSpinner* floats = builder.addFloatSpinner(0.5f, 0.25f, "Gain");
    KQIntSpinner* ints = builder.addIntSpinner(3, 1);
    builder.endSizer();
    KQSlider* bare = builder.addSlider(0, wxEXPAND);
    KQFloatSlider* floatSlider =
        builder.addFloatSlider(2.5f, 0, 10, 0, wxEXPAND, wxDefaultSize, SliderPanel::KQSL_SHOW_RANGE);
    KQIntSlider* intSlider = builder.addIntSlider(40, 0, 100, 0, wxEXPAND);
    // After the value 37.75 and the range 0 to 100 come 1 and 2, which are read back below as the
    // K factor and the K limit.
    KQExpFloatSlider* expSlider =
        builder.addExpFloatSlider(37.75f, 0, 100, 1, 2, 0, wxEXPAND, wxDefaultSize, SliderPanel::KQSL_SHOW_RANGE);
    builder.endSizer();
    // The plain slider is made without a range or value, so it gets them here: 0 to 1, standing at
    // 0.75.
    bare->setup(0, 1, 0.75);

    EXPECT_EQ(spin->GetName(), "KQSpinButton");
    EXPECT_EQ(floats->GetName(), "KQFloatSpinner");
    EXPECT_EQ(floats->getValue(), 0.5f);
    EXPECT_EQ(floats->getIncrement(), 0.25f);
    EXPECT_EQ(floats->getTextBox()->getText(), "0.5");
    // The label is found by its window name. This spinner was given the text "Gain"; the integer
    // spinner got none, so the same search must return null there.
    EXPECT_NE(floats->FindWindow("KQStaticText"), nullptr) << "the label";
    EXPECT_EQ(ints->GetName(), "KQIntSpinner");
    EXPECT_EQ(ints->FindWindow("KQStaticText"), nullptr) << "no label when it is empty";
    EXPECT_EQ(ints->getTextBox()->getText(), "3");
    EXPECT_EQ(bare->GetName(), "KQSlider");
    EXPECT_EQ(floatSlider->GetName(), "KQFloatSlider");
    EXPECT_TRUE(floatSlider->hasKQStyle(SliderPanel::KQSL_SHOW_RANGE));
    // The call above passed only the range style, so the maker itself adds 0x10; the integer
    // slider does not get it.
    EXPECT_TRUE(floatSlider->hasKQStyle(0x10)) << "the float slider takes its parent's background";
    EXPECT_FALSE(intSlider->hasKQStyle(0x10));
    EXPECT_EQ(intSlider->GetName(), "KQIntSlider");
    EXPECT_EQ(intSlider->GetValue(), 40);
    EXPECT_EQ(expSlider->GetName(), "KQExpFloatSlider");
    EXPECT_FLOAT_EQ(expSlider->GetKFactor(), 1);
    EXPECT_EQ(expSlider->getKLimit(), 2);
    // The casts give the list a single element type, which a braced list in a range-based for loop
    // needs.
    for (wxWindow* window : {static_cast<wxWindow*>(spin), static_cast<wxWindow*>(bare),
                             static_cast<wxWindow*>(floatSlider), static_cast<wxWindow*>(expSlider)})
        EXPECT_EQ(window->GetParent(), panel);
    EXPECT_EQ(spin->GetContainingSizer(), floats->GetContainingSizer());
    EXPECT_EQ(bare->GetContainingSizer(), intSlider->GetContainingSizer());

    frame->Show();
    test::settleUntil([&] { return expSlider->IsShownOnScreen(); });
    test::settleFor(200);
    // The sizer must keep the size that was asked for and not stretch the button to the height of
    // its row.
    EXPECT_EQ(spin->GetSize(), wxSize(16, 24));
    EXPECT_EQ(floats->getSpinButton()->GetSize().x, 16);
    // Spot checks of the drawing: the slider track and the spin button face
    // are painted with the control background.
    const wxImage shot = test::saveScreenshot("PanelBuilderSpin_form-" + test::schemeName(GetParam()));
    // The point lies close to the left end of the slider, while its value of 0.75 is three
    // quarters of the way along the range.
    const wxPoint track = bare->ClientToScreen(wxPoint(2, 3));
    EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, track.x, track.y), GUIServices::ControlBackground));
    // Two pixels in from the left edge and halfway down; a client height of 24 gives the point (2,
    // 12).
    const wxPoint face = spin->ClientToScreen(wxPoint(2, spin->GetClientSize().y / 2));
    EXPECT_TRUE(test::hasSlotColour(test::pixelAt(shot, face.x, face.y), GUIServices::ControlBackground));
    // The spinner's label reads on the panel.
    const wxWindow* label = floats->FindWindow("KQStaticText");
    // The label is dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(label, nullptr);
    const wxColour behind = panel->GetBackgroundColour();
    // Counts the pixels inside the label's screen rectangle that stand out from the panel's
    // background under this scheme. More than 10 are required, so a few stray pixels do not pass
    // for text.
    EXPECT_GT(test::countPixels(shot, label->GetScreenRect(),
                                [&](const wxColour& pixel) { return test::reads(GetParam(), pixel, behind); }),
              10)
        << "the label does not read on the panel";
    frame->Destroy();
}

// Creates one run per entry of kSchemes and lets schemeRowName name it; without this the
// parameterised test would not run for any scheme.
INSTANTIATE_TEST_SUITE_P(Schemes, PanelBuilderSpinTest, ::testing::ValuesIn(test::kSchemes), test::schemeRowName);

} // namespace panel_builder_spin_test
} // namespace wxUtils
