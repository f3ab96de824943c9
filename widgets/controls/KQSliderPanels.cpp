/*
 * Lays out a number field, a slider and range labels in one row and keeps field and slider in
 * step. Each Create runs createPanel, createFieldAndSlider, placeSlider, SetValue and
 * connectHandlers in that order, because later steps use the sizer, field and slider pointers set
 * by earlier ones. The inner KQSlider holds the value and the field shows it as text. A drag
 * updates the field and then reaches the owner, while typed text goes through applyEditedText and
 * applyText to SetValue and back into the field.
 */
#include "widgets/controls/KQSliderPanels.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/controls/KQSlider.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/controls/NumberText.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQFloatSlider, KQPanel);
wxIMPLEMENT_ABSTRACT_CLASS(KQIntSlider, KQPanel);

namespace {
/// Library panel style: take the parent's background colour.
constexpr unsigned long SliderPanelParentBackground = 0x10;
/// The field of the float and integer sliders is this wide.
constexpr int SliderTextWidth = 40;
} // namespace

// ---- shared parts --------------------------------------------------------------

bool SliderPanel::createPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                              unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    return true;
}

void SliderPanel::createTextBox(const wxSize& size)
{
    if (hasKQStyle(KQSL_NO_TEXT))
        return;
    m_textBox = new KQSimpleTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, size,
                                     KQSimpleTextCtrl::KQTE_SELECT_ALL_ON_CLICK | KQSimpleTextCtrl::KQTE_NARROW,
                                     KQSimpleTextCtrlValidator(KQSimpleTextCtrlValidator::KQFILTER_NUMERIC),
                                     "KQSimpleTextCtrl");
    // Sizer order is screen order from left to right: added now, the field precedes whatever
    // placeSlider adds; otherwise placeSlider adds it last.
    if (!hasKQStyle(KQSL_TEXT_RIGHT)) {
        m_sizer->Add(m_textBox, 0, wxALIGN_CENTER_VERTICAL);
        m_sizer->AddSpacer(5);
    }
}

KQSlider* SliderPanel::createFieldAndSlider(const wxPoint& pos, const wxSize& size, const wxString& name)
{
    createTextBox(wxSize(SliderTextWidth, size.y));
    // A given width is the whole row's: the field takes its share of it.
    int sliderWidth = size.x;
    // A 200 px row leaves 160 px for the slider; the default size stays -1, so the slider's best
    // size decides.
    if (m_textBox && size != wxDefaultSize)
        sliderWidth = size.x - SliderTextWidth;
    return new KQSlider(this, wxID_ANY, pos, wxSize(sliderWidth, size.y), 0, name);
}

void SliderPanel::placeSlider(KQSlider* slider, const wxString& minimumText, const wxString& maximumText)
{
    m_slider = slider;
    const bool showRange = hasKQStyle(KQSL_SHOW_RANGE);
    if (showRange) {
        m_minimumLabel = new KQStaticText(this, wxID_STATIC, minimumText, wxDefaultPosition, wxDefaultSize, 0,
                                          KQStaticText::Standard, "KQStaticText");
        m_maximumLabel = new KQStaticText(this, wxID_STATIC, maximumText, wxDefaultPosition, wxDefaultSize, 0,
                                          KQStaticText::Standard, "KQStaticText");
        m_sizer->Add(m_minimumLabel, 0, wxALIGN_CENTER_VERTICAL);
        m_sizer->AddSpacer(2);
    }
    // Proportion 1 gives the slider all spare width; field and labels keep theirs.
    m_sizer->Add(slider, 1, wxALIGN_CENTER_VERTICAL);
    if (showRange) {
        m_sizer->AddSpacer(2);
        m_sizer->Add(m_maximumLabel, 0, wxALIGN_CENTER_VERTICAL);
    }
    if (m_textBox && hasKQStyle(KQSL_TEXT_RIGHT)) {
        m_sizer->AddSpacer(5);
        m_sizer->Add(m_textBox, 0, wxALIGN_CENTER_VERTICAL);
    }
    // Last, because fitting measures the items already in the row.
    SetSizerAndFit(m_sizer);
}

void SliderPanel::setRangeLabels(const wxString& minimumText, const wxString& maximumText)
{
    if (m_minimumLabel)
        m_minimumLabel->SetLabel(minimumText);
    if (m_maximumLabel)
        m_maximumLabel->SetLabel(maximumText);
}

void SliderPanel::connectHandlers()
{
    if (m_textBox) {
        Bind(wxEVT_COMMAND_TEXT_ENTER, &SliderPanel::onTextEnter, this, m_textBox->GetId());
        // The toolkit sends no child-focus notification: the field's own loss of focus stands for it.
        m_textBox->Bind(wxEVT_KILL_FOCUS, &SliderPanel::onKillFocus, this);
    }
    Bind(wxEVT_KILL_FOCUS, &SliderPanel::onKillFocus, this);
    // Filtering by the slider's id keeps these handlers off the THUMBRELEASE that applyEditedText
    // sends through this same panel under its own id.
    Bind(wxEVT_SCROLL_THUMBTRACK, &SliderPanel::onSliderTrack, this, m_slider->GetId());
    Bind(wxEVT_SCROLL_THUMBRELEASE, &SliderPanel::onSliderRelease, this, m_slider->GetId());
}

void SliderPanel::showInTextBox(const wxString& text)
{
    if (m_textBox)
        m_textBox->setText(text);
}

void SliderPanel::passOn(wxScrollEvent& event)
{
    // With the panel's id, the owner can bind to the event without knowing the inner slider.
    event.SetId(GetId());
    event.Skip();
}

void SliderPanel::onSliderTrack(wxScrollEvent& event)
{
    // The field is filled before the event goes on, so the owner's handler finds it up to date;
    // Update paints it at once.
    updateTextBoxValue();
    if (m_textBox)
        m_textBox->Update();
    passOn(event);
}

void SliderPanel::onSliderRelease(wxScrollEvent& event) { passOn(event); }

bool SliderPanel::applyEditedText(bool selectAll)
{
    // An unedited field is not read back, so leaving it neither rounds the value to the shown
    // digits nor sends an event.
    if (!m_textBox || !m_textBox->isModified())
        return false;
    // Clearing the flag keeps a Return followed by a focus loss from applying the same edit twice.
    m_textBox->resetModifiedFlag();
    // Ends in SetValue, which writes the accepted value back: 250 typed with a range of 0 to 100
    // leaves 100 in the field.
    applyText(m_textBox->getText());
    if (selectAll)
        m_textBox->selectAll();
    // The position is fixed at 0, so the owner reads the new value with GetValue, not from the
    // event.
    wxScrollEvent changed(wxEVT_SCROLL_THUMBRELEASE, GetId(), 0, wxHORIZONTAL);
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
    return true;
}

// Consumed either way: the owner hears of an applied edit by THUMBRELEASE.
void SliderPanel::onTextEnter(wxCommandEvent&) { applyEditedText(true); }

void SliderPanel::onKillFocus(wxFocusEvent& event)
{
    applyEditedText(false);
    event.Skip();
}

// ---- float ---------------------------------------------------------------------

KQFloatSlider::KQFloatSlider(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum,
                             const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, value, minimum, maximum, pos, size, kqStyle, name);
}

bool KQFloatSlider::Create(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum,
                           const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createPanel(parent, id, pos, size, kqStyle | SliderPanelParentBackground, name))
        return false;
    KQSlider* slider = createFieldAndSlider(pos, size, name);
    m_minimum = minimum;
    m_maximum = maximum;
    // The range must precede SetValue: the slider starts with 0 to 0, where any value would be
    // clamped to 0.
    slider->setRange(minimum, maximum);
    placeSlider(slider, formatOneDecimal(minimum), formatOneDecimal(maximum));
    SetValue(value);
    connectHandlers();
    return true;
}

float KQFloatSlider::GetValue() const { return static_cast<float>(getSlider()->getValue()); }

void KQFloatSlider::SetValue(float value)
{
    getSlider()->setValue(value);
    // Formatted from GetValue, not from the argument, so the field shows what clamping left, and
    // the old value when a NaN was ignored.
    updateTextBoxValue();
}

void KQFloatSlider::setRange(float minimum, float maximum)
{
    // A value of 80 stays 80 when the range becomes 0 to 50, until the next SetValue or drag
    // clamps it.
    getSlider()->setRange(minimum, maximum);
    m_minimum = minimum;
    m_maximum = maximum;
    setRangeLabels(formatOneDecimal(minimum), formatOneDecimal(maximum));
}

void KQFloatSlider::applyText(const wxString& text) { SetValue(static_cast<float>(readLeadingNumber(text))); }

void KQFloatSlider::updateTextBoxValue() { showInTextBox(formatGeneral(GetValue())); }

// ---- integer -------------------------------------------------------------------

KQIntSlider::KQIntSlider(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum, const wxPoint& pos,
                         const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, value, minimum, maximum, pos, size, kqStyle, name);
}

bool KQIntSlider::Create(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum, const wxPoint& pos,
                         const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!createPanel(parent, id, pos, size, kqStyle, name))
        return false;
    KQSlider* slider = createFieldAndSlider(pos, size, name);
    m_minimum = minimum;
    m_maximum = maximum;
    // Whole steps make a drag to 2.6 store 3; 2.5 gives 2, as exactly half a step does not round
    // up.
    slider->setMinimumStepSize(1);
    slider->setRange(minimum, maximum);
    placeSlider(slider, wxString::Format("%d", minimum), wxString::Format("%d", maximum));
    SetValue(value);
    connectHandlers();
    return true;
}

// Snapping to 1 and whole range ends keep the values from setValue whole, so the cast drops no
// fraction.
int KQIntSlider::GetValue() const { return static_cast<int>(getSlider()->getValue()); }

void KQIntSlider::SetValue(int value)
{
    getSlider()->setValue(value);
    updateTextBoxValue();
}

void KQIntSlider::setRange(int minimum, int maximum)
{
    getSlider()->setRange(minimum, maximum);
    m_minimum = minimum;
    m_maximum = maximum;
    setRangeLabels(wxString::Format("%d", minimum), wxString::Format("%d", maximum));
}

void KQIntSlider::applyText(const wxString& text) { SetValue(readLeadingInteger(text)); }

// During a drag this shows the snapped number, so the text changes only when the thumb moves to
// another whole value.
void KQIntSlider::updateTextBoxValue() { showInTextBox(wxString::Format("%d", GetValue())); }

} // namespace wxUtils
