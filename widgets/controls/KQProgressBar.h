#pragma once
/// \file
/// wxUtils::KQProgressBar: an owner-drawn horizontal progress bar: a framed
/// trough filled from the left, round(width / maximum * value) pixels wide,
/// with an optional text drawn over it. The value is clamped to the
/// maximum when set; a later, smaller maximum does not re-clamp it.

#include "widgets/windows/KQWindow.h"

namespace wxUtils {

class KQProgressBar : public KQWindow {
public:
    KQProgressBar() = default;
    KQProgressBar(wxWindow* parent, wxWindowID id, unsigned maximum = 100, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                  const wxString& name = "KQProgressBar");

    bool Create(wxWindow* parent, wxWindowID id, unsigned maximum = 100, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQProgressBar");

    /// value := min(value, maximum); the fill is recomputed.
    void setValue(unsigned value);
    unsigned getValue() const { return m_value; }
    void setMaxValue(unsigned maximum);
    unsigned getMaxValue() const { return m_maximum; }
    void setTextOverlay(const wxString& text);
    void clearTextOverlay() { setTextOverlay(wxString()); }
    const wxString& getTextOverlay() const { return m_overlay; }
    /// Horizontal alignment of the overlay (no repaint).
    void setTextAlignment(wxAlignment alignment) { m_alignment = alignment; }
    wxAlignment getTextAlignment() const { return m_alignment; }
    /// The fill in pixels, as last computed.
    int getFilledWidth() const { return m_filledWidth; }

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override { return {-1, 16}; }

private:
    void recacheSize();
    void OnPaint(wxPaintEvent& event);

    unsigned m_maximum = 100;
    unsigned m_value = 0;
    int m_filledWidth = 0;
    wxString m_overlay;
    wxAlignment m_alignment = wxALIGN_LEFT;

    wxDECLARE_ABSTRACT_CLASS(KQProgressBar);
};

} // namespace wxUtils
