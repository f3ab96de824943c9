#pragma once
/// \file
/// wxUtils::KQFloatSlider and wxUtils::KQIntSlider: a KQSlider in a row
/// with an optional number field (left of it, or right with
/// KQSL_TEXT_RIGHT; none with KQSL_NO_TEXT) and optional range labels
/// (KQSL_SHOW_RANGE). The field follows every drag; Return in an edited
/// field, or leaving it, applies its leading number (text that is not a
/// number gives 0), selects it and sends wxEVT_SCROLL_THUMBRELEASE from the
/// panel. The slider's THUMBTRACK and THUMBRELEASE are passed on with the
/// panel's id (their object stays the inner slider). The field takes
/// numbers only (KQSimpleTextCtrlValidator's numeric filter); numbers are
/// shown in the C locale, "%g" and "%.1f" for the float slider, "%d" for the
/// integer slider, which snaps to whole numbers.
///
/// SliderPanel holds what both (and the exponential slider) share: the
/// parts, their layout and the field's handlers.

#include "widgets/windows/KQPanel.h"

class wxBoxSizer;
class wxScrollEvent;

namespace wxUtils {

class KQSimpleTextCtrl;
class KQSlider;
class KQStaticText;

class SliderPanel : public KQPanel {
public:
    enum Style : unsigned long {
        KQSL_SHOW_RANGE = 0x40,
        KQSL_NO_TEXT = 0x80,
        KQSL_TEXT_RIGHT = 0x100,
        KQSL_NO_TICKS = 0x200,
    };

    KQSlider* getSlider() const { return m_slider; }
    /// Null with KQSL_NO_TEXT.
    KQSimpleTextCtrl* getTextBox() const { return m_textBox; }
    /// Null without KQSL_SHOW_RANGE.
    KQStaticText* getMinimumLabel() const { return m_minimumLabel; }
    KQStaticText* getMaximumLabel() const { return m_maximumLabel; }

protected:
    SliderPanel() = default;

    /// The panel and its row; false when the panel cannot be made.
    bool createPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                     const wxString& name);
    /// The number field of that size, unless KQSL_NO_TEXT; placed now
    /// unless it goes right of the slider.
    void createTextBox(const wxSize& size);
    /// The 40 px field (createTextBox) and the slider of the float and
    /// integer sliders; a given width is shared between them.
    KQSlider* createFieldAndSlider(const wxPoint& pos, const wxSize& size, const wxString& name);
    /// The range labels (with KQSL_SHOW_RANGE), the slider, the field when
    /// it goes right; then the panel takes its row and fits it.
    void placeSlider(KQSlider* slider, const wxString& minimumText, const wxString& maximumText);
    void setRangeLabels(const wxString& minimumText, const wxString& maximumText);
    /// The field's Return and focus loss, the panel's focus loss, the
    /// slider's THUMBTRACK (onSliderTrack) and THUMBRELEASE (onSliderRelease).
    void connectHandlers();

    /// Reads the text into the value (clamped and snapped by the value's setter).
    virtual void applyText(const wxString& text) = 0;
    /// The field shows the current value; nothing without a field.
    virtual void updateTextBoxValue() = 0;
    virtual void onSliderTrack(wxScrollEvent& event);
    virtual void onSliderRelease(wxScrollEvent& event);
    /// The event goes on to the owner under the panel's id.
    void passOn(wxScrollEvent& event);
    void showInTextBox(const wxString& text);

private:
    /// Applies an edited field (selecting its text when asked) and sends
    /// the panel's THUMBRELEASE; false when the field was not edited.
    bool applyEditedText(bool selectAll);
    void onTextEnter(wxCommandEvent& event);
    void onKillFocus(wxFocusEvent& event);

    wxBoxSizer* m_sizer = nullptr;
    KQSlider* m_slider = nullptr;
    KQSimpleTextCtrl* m_textBox = nullptr;
    KQStaticText* m_minimumLabel = nullptr;
    KQStaticText* m_maximumLabel = nullptr;
};

class KQFloatSlider : public SliderPanel {
public:
    KQFloatSlider() = default;
    KQFloatSlider(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                  const wxString& name = "KQFloatSlider");
    bool Create(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQFloatSlider");

    virtual float GetValue() const;
    /// The slider's value (snapped, clamped), shown in the field.
    virtual void SetValue(float value);
    /// The slider's range and the labels; the value and the field stay.
    virtual void setRange(float minimum, float maximum);
    float getMinimum() const { return m_minimum; }
    float getMaximum() const { return m_maximum; }

protected:
    void applyText(const wxString& text) override;
    void updateTextBoxValue() override;

    float m_minimum = 0;
    float m_maximum = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(KQFloatSlider);
};

class KQIntSlider : public SliderPanel {
public:
    KQIntSlider() = default;
    KQIntSlider(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQIntSlider");
    bool Create(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQIntSlider");

    /// The slider's value truncated toward zero.
    virtual int GetValue() const;
    virtual void SetValue(int value);
    void setRange(int minimum, int maximum);
    int getMinimum() const { return m_minimum; }
    int getMaximum() const { return m_maximum; }

protected:
    void applyText(const wxString& text) override;
    void updateTextBoxValue() override;

private:
    int m_minimum = 0;
    int m_maximum = 0;

    wxDECLARE_ABSTRACT_CLASS(KQIntSlider);
};

} // namespace wxUtils
