#pragma once
/// \file
/// wxUtils::KQFloatSpinner and wxUtils::KQIntSpinner: an optional label, a
/// 64 px number field and a spin button in one row. Return in the field, or
/// leaving it after an edit, applies the typed number (its leading number;
/// text that is not a number gives 0); a spin step adds or subtracts the
/// increment. Every new value is held to the enabled bounds, the minimum
/// applied last, so it wins when the bounds cross. Changing a bound does not
/// re-clamp the current value.
///
/// The spinner sends nothing of its own: its owner sees the field's Return
/// (after the text is applied) and the spin button's drag, complete and
/// cancel events. The float spinner keeps its increment and decrement
/// events; the integer spinner passes them on after stepping.
///
/// Both are one template, KQNumberSpinner, instantiated for float and int.

#include "widgets/windows/KQPanel.h"

namespace wxUtils {

class KQSimpleTextCtrl;
class KQSpinButton;

template <typename T>
class KQNumberSpinner : public KQPanel {
public:
    T getValue() const { return m_value; }
    /// Holds the value to the enabled bounds and shows it.
    void setValue(T value);
    void setMinimum(bool enabled, T minimum);
    void setMaximum(bool enabled, T maximum);
    KQSimpleTextCtrl* getTextBox() const { return m_textBox; }
    KQSpinButton* getSpinButton() const { return m_spinButton; }

protected:
    KQNumberSpinner(T value, T increment) : m_increment(increment), m_value(value) {}
    /// The panel, its row and handlers; false when the panel cannot be made.
    bool createParts(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                     unsigned long kqStyle, const wxString& name);

    T m_increment;

private:
    void applyText();
    void onTextEnter(wxCommandEvent& event);
    void onTextKillFocus(wxFocusEvent& event);
    void onSpin(wxCommandEvent& event);

    bool m_hasMinimum = false;
    bool m_hasMaximum = false;
    T m_minimum = 0;
    T m_maximum = 100;
    T m_value;
    KQSimpleTextCtrl* m_textBox = nullptr;
    KQSpinButton* m_spinButton = nullptr;
};

extern template class KQNumberSpinner<float>;
extern template class KQNumberSpinner<int>;

class KQFloatSpinner : public KQNumberSpinner<float> {
public:
    KQFloatSpinner(float value, float increment) : KQNumberSpinner(value, increment) {}
    KQFloatSpinner(wxWindow* parent, wxWindowID id, float value, float increment, const wxString& label = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   unsigned long kqStyle = 0, const wxString& name = "KQFloatSpinner");
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQFloatSpinner");

    void setIncrement(float increment) { m_increment = increment; }
    float getIncrement() const { return m_increment; }

private:
    wxDECLARE_ABSTRACT_CLASS(KQFloatSpinner);
};

class KQIntSpinner : public KQNumberSpinner<int> {
public:
    KQIntSpinner(int value, int increment) : KQNumberSpinner(value, increment) {}
    KQIntSpinner(wxWindow* parent, wxWindowID id, int value, int increment, const wxString& label = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                 const wxString& name = "KQIntSpinner");
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQIntSpinner");

private:
    wxDECLARE_ABSTRACT_CLASS(KQIntSpinner);
};

} // namespace wxUtils
