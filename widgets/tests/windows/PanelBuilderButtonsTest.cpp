// The panel builder's button, check-box and radio-box makers and its
// standard button rows.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQColourLegend.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQRadioBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/PathControls.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/windows/PanelBuilder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {
namespace panel_builder_buttons_test {

// Fills one vertical sizer with a widget from each of many PanelBuilder makers, adds the standard
// button rows and then inspects the result. The checks use names, ids, styles, parents and sizers,
// and the frame is never shown. The sizer has to be ended before the checks, because the last one
// depends on where the layout has put the OK button.
TEST(PanelBuilderButtonsTest, MakersCreateTheirWidgetsInTheCurrentSizer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "builder buttons", wxDefaultPosition, wxSize(400, 300));
    PanelBuilder builder(frame, 4);
    builder.beginVSizer();
    KQButton* fixed = builder.addFixedButton("Browse", "Pick a file");
    KQButton* check = builder.addCheckButton(wxBitmap(wxImage(12, 12)), "Lock");
    KQCheckBox* box = builder.addCheckBox("Enabled");
    KQRadioBox* radio = builder.addRadioBox();
    KQSimpleTextCtrl* text = builder.addTextBox(0, wxEXPAND);
    // The style is given here so that setting the text further down leaves a check pending, which
    // shows that the builder passed it on.
    KQScriptControl* script = builder.addScriptControl(1, wxEXPAND, wxSize(200, 80), KQScriptControl::AutoCheckStyle);
    KQColourSwatch* swatch = builder.addColourSwatch();
    FilenameControl* file = builder.addFilenameControl(0, wxEXPAND);
    DirectoryControl* folder = builder.addDirectoryControl(0, wxEXPAND);
    KQColourLegend* legend = builder.addColourLegend(0, 0, wxDefaultSize, KQColourLegend::SunkenFrame);
    // The check style is passed on purpose: a standard button must ignore it, whereas
    // addCheckButton above does produce a button with that style.
    KQButton* apply = builder.addApplyButton("Apply", 0, 0, wxDefaultSize, KQButton::KQBU_CHECK);
    // Both pointers start as null, so the assertions below show that the builder filled them in.
    KQButton* ok = nullptr;
    KQButton* cancel = nullptr;
    builder.addOKCancelButtons(&ok, &cancel);
    builder.addYesNoCancelButtons(); // null pointers are allowed
    builder.endSizer();

    EXPECT_EQ(fixed->GetMinSize().x, 74);
    EXPECT_EQ(fixed->GetToolTipText(), "Pick a file");
    EXPECT_TRUE(check->hasKQStyle(KQButton::KQBU_CHECK));
    EXPECT_EQ(box->GetName(), "KQCheckBox");
    EXPECT_EQ(box->getLabel(), "Enabled");
    EXPECT_EQ(radio->GetName(), "KQRadioBox");
    EXPECT_EQ(text->GetName(), "KQSimpleTextCtrl");
    EXPECT_TRUE(text->getText().empty());
    // A sizer only arranges windows and is never their parent, so the parent is the frame the
    // builder was given.
    EXPECT_EQ(text->GetParent(), frame);
    EXPECT_EQ(script->GetName(), "KQScriptControl");
    EXPECT_EQ(swatch->GetName(), "KQColourSwatch");
    EXPECT_EQ(file->GetName(), "Filename control");
    EXPECT_EQ(file->getPrompt(), "Choose a file");
    EXPECT_EQ(folder->GetName(), "Directory control");
    EXPECT_EQ(folder->getDirectory(), "");
    EXPECT_EQ(swatch->GetBestSize(), wxSize(40, 14));
    EXPECT_EQ(legend->GetName(), "Colour Legend Control");
    EXPECT_TRUE(legend->hasKQStyle(KQColourLegend::SunkenFrame));
    // Widgets made one after another without a nested sizer share the sizer that is open.
    EXPECT_EQ(script->GetContainingSizer(), text->GetContainingSizer());
    script->SetText("x = 1");
    EXPECT_TRUE(script->isAutoCheckPending()) << "the style reaches the control";
    EXPECT_EQ(apply->GetId(), wxID_APPLY);
    EXPECT_FALSE(apply->hasKQStyle(KQButton::KQBU_CHECK)) << "the style of a standard button is not used";
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(cancel->getLabel(), "Cancel");
    // No pointers were taken from the second row, so its Yes button is looked up by id.
    EXPECT_NE(frame->FindWindow(wxID_YES), nullptr);

    // The row: an expanding horizontal sizer, a stretch spacer, then the buttons.
    wxSizer* row = ok->GetContainingSizer();
    ASSERT_NE(row, nullptr);
    // The cast picks the overload that takes an index; a bare 0 could also be read as a null
    // window or sizer pointer.
    EXPECT_TRUE(row->GetItem(size_t(0))->IsSpacer());
    // The spacer has proportion 1 and the Cancel button 0, so spare width goes to the spacer and
    // pushes the buttons to the right.
    EXPECT_EQ(row->GetItem(size_t(0))->GetProportion(), 1);
    EXPECT_EQ(row->GetItem(cancel)->GetProportion(), 0);
    EXPECT_EQ(cancel->GetMinSize().x, 74);
    // The frame is 400 wide, so an x beyond 200 puts the button in its right half.
    EXPECT_GT(ok->GetPosition().x, 200) << "right-aligned";
    frame->Destroy();
}

} // namespace panel_builder_buttons_test
} // namespace wxUtils
