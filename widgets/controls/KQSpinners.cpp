/*
 * Implements both number spinners as one template over a text field and a spin button, with the
 * differences between float and int kept in SpinnerNumbers. Typed text and spin steps alike end in
 * setValue, which bounds the number, stores it and rewrites the field. The stored value, not the
 * shown text, is the one that counts. Value and bounds may be set before the window is created,
 * since createParts shows them once the field exists.
 */
#include "widgets/controls/KQSpinners.h"

#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSpinButton.h"
#include "widgets/controls/NumberText.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/textctrl.h>

#include <cmath>
#include <limits>

namespace wxUtils {

namespace {

/// What differs between the float and the integer spinner.
template <typename T>
struct SpinnerNumbers;

template <>
struct SpinnerNumbers<float> {
    /// Values within 1e-5 of zero show as 0 (the value itself is kept).
    static wxString show(float value) { return formatGeneral(-0.00001f < value && value < 0.00001f ? 0.0f : value); }
    static float read(const wxString& text) { return static_cast<float>(readLeadingNumber(text)); }
    /// The owner does not see the float spinner's steps.
    static constexpr bool passStepsOn = false;
    // No range check is made here; only the bounds in setValue limit the result.
    static float step(float value, float increment, bool up) { return up ? value + increment : value - increment; }
};

template <>
struct SpinnerNumbers<int> {
    static wxString show(int value) { return wxString::Format("%d", value); }
    static int read(const wxString& text) { return readLeadingInteger(text); }
    static constexpr bool passStepsOn = true;
    /// Held to the int range rather than wrapping around.
    static int step(int value, int increment, bool up)
    {
        // The sum is formed in 64 bits, where it cannot overflow: 2147483647 + 1 gives 2147483648,
        // which is then cut back to 2147483647.
        const long long sum =
            up ? static_cast<long long>(value) + increment : static_cast<long long>(value) - increment;
        if (sum > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (sum < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(sum);
    }
};

} // namespace

template <typename T>
bool KQNumberSpinner<T>::createParts(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                     const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    {
        PanelBuilder builder(this, 0);
        builder.beginHSizer(0, 0);
        if (!label.empty()) {
            builder.addStaticText(label, 0, 0, wxDefaultSize, 0);
            builder.addHSpacer(5);
        }
        m_textBox = builder.addTextBox(0, 0, wxSize(64, -1), KQSimpleTextCtrl::KQTE_SELECT_ALL_ON_CLICK);
        m_spinButton = builder.addSpinButton(0, wxEXPAND, wxDefaultSize, 0);
        builder.endSizer();
    }
    // The constructor only stored the value; this bounds it and puts it in the new field.
    setValue(m_value);
    Bind(wxEVT_COMMAND_TEXT_ENTER, &KQNumberSpinner::onTextEnter, this, m_textBox->GetId());
    // The toolkit sends no child-focus notification: the field's own loss of focus stands for it.
    m_textBox->Bind(wxEVT_KILL_FOCUS, &KQNumberSpinner::onTextKillFocus, this);
    // Both directions share one handler, which tells them apart by event type. The drag, complete
    // and cancel events are not bound, so they climb on to the owner.
    Bind(wxUTILS_EVT_SPIN_INCREMENT, &KQNumberSpinner::onSpin, this, m_spinButton->GetId());
    Bind(wxUTILS_EVT_SPIN_DECREMENT, &KQNumberSpinner::onSpin, this, m_spinButton->GetId());
    return true;
}

template <typename T>
void KQNumberSpinner<T>::setValue(T value)
{
    m_value = value;
    // With a maximum of 5 and a minimum of 10, a value of 7 becomes 5 and then 10.
    if (m_hasMaximum && m_value > m_maximum)
        m_value = m_maximum;
    if (m_hasMinimum && m_value < m_minimum)
        m_value = m_minimum;
    // Before createParts there is no field, and the value is only stored.
    if (m_textBox)
        m_textBox->setText(SpinnerNumbers<T>::show(m_value));
}

// The bound first acts at the next setValue, be it from the owner, the text or a step. To apply it
// at once, call setValue(getValue()) afterwards.
template <typename T>
void KQNumberSpinner<T>::setMinimum(bool enabled, T minimum)
{
    m_hasMinimum = enabled;
    m_minimum = minimum;
}

template <typename T>
void KQNumberSpinner<T>::setMaximum(bool enabled, T maximum)
{
    m_hasMaximum = enabled;
    m_maximum = maximum;
}

template <typename T>
void KQNumberSpinner<T>::applyText()
{
    // With the flag cleared, leaving the field after Return does not apply the same text again.
    m_textBox->resetModifiedFlag();
    setValue(SpinnerNumbers<T>::read(m_textBox->getText()));
}

template <typename T>
void KQNumberSpinner<T>::onTextEnter(wxCommandEvent& event)
{
    // The text is applied before the event goes on, so an owner handling Return already gets the
    // new number from getValue.
    applyText();
    event.Skip();
}

template <typename T>
void KQNumberSpinner<T>::onTextKillFocus(wxFocusEvent& event)
{
    // Unedited text is not read back, because it can be less exact than the value: 0.000005 shows
    // as 0, and reading that would lose it.
    if (m_textBox->isModified())
        applyText();
    // The text control needs the focus event for its own handling.
    event.Skip();
}

template <typename T>
void KQNumberSpinner<T>::onSpin(wxCommandEvent& event)
{
    // The step starts from m_value; text still being edited counts only once a Return or focus
    // loss has applied it.
    setValue(SpinnerNumbers<T>::step(m_value, m_increment, event.GetEventType() == wxUTILS_EVT_SPIN_INCREMENT));
    // Without Skip the event ends here and the owner never sees it.
    if (SpinnerNumbers<T>::passStepsOn)
        event.Skip();
}

// The template bodies exist only in this file, and the header declares these two instantiations
// extern, so other users link against them. A further number type needs its own SpinnerNumbers, an
// instantiation here and an extern line there.
template class KQNumberSpinner<float>;
template class KQNumberSpinner<int>;

// KQPanel is named as the base because the template in between has no wxWidgets class information
// of its own.
wxIMPLEMENT_ABSTRACT_CLASS(KQFloatSpinner, KQPanel);
wxIMPLEMENT_ABSTRACT_CLASS(KQIntSpinner, KQPanel);

KQFloatSpinner::KQFloatSpinner(wxWindow* parent, wxWindowID id, float value, float increment, const wxString& label,
                               const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
    : KQNumberSpinner(value, increment)
{
    Create(parent, id, label, pos, size, kqStyle, name);
}

// Takes no value or increment: those come from the constructor, also when the window is created in
// a second step.
bool KQFloatSpinner::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                            const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    return createParts(parent, id, label, pos, size, kqStyle, name);
}

KQIntSpinner::KQIntSpinner(wxWindow* parent, wxWindowID id, int value, int increment, const wxString& label,
                           const wxPoint& pos, const wxSize& size, unsigned long kqStyle, const wxString& name)
    : KQNumberSpinner(value, increment)
{
    Create(parent, id, label, pos, size, kqStyle, name);
}

bool KQIntSpinner::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                          const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    return createParts(parent, id, label, pos, size, kqStyle, name);
}

} // namespace wxUtils
