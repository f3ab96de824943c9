#pragma once
/// \file
/// wxUtils::KQStaticText: the library's owner-drawn label: a single- or
/// multi-line text in one of five font kinds, vertically centred, taking a
/// KQWindow parent's background. Library style KQST_ALIGN_RIGHT aligns
/// the text to the right edge; KQST_HIGHLIGHT draws a single-line enabled
/// label in the selected-text colour.

#include "widgets/windows/KQWindow.h"

namespace wxUtils {

class KQStaticText : public KQWindow {
public:
    enum StaticTextFont { Standard = 0, StandardBold = 1, Large = 2, LargeBold = 3, Small = 4 };
    static constexpr unsigned long KQST_HIGHLIGHT = 0x10;
    static constexpr unsigned long KQST_ALIGN_RIGHT = 0x200;

    KQStaticText() = default;
    KQStaticText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, int fontKind = Standard,
                 const wxString& name = "KQStaticText");

    /// A font kind outside 0..4 is taken as the standard one.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0, int fontKind = Standard,
                const wxString& name = "KQStaticText");

    /// Stores the label and repaints.
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    /// Stored as given (no repaint); kinds outside 0..4 draw with the
    /// standard font.
    void setStaticTextFont(int kind) { m_fontKind = kind; }
    int getStaticTextFont() const { return m_fontKind; }

protected:
    wxSize DoGetBestSize() const override;

private:
    wxFont kindFont() const;
    /// Widest line and summed line heights of the label in `font`.
    wxSize labelExtent(const wxFont& font) const;
    void OnPaint(wxPaintEvent& event);

    wxString m_label;
    int m_fontKind = Standard;

    wxDECLARE_ABSTRACT_CLASS(KQStaticText);
};

} // namespace wxUtils
