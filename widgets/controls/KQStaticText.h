#pragma once
/// \file
/// wxUtils::KQStaticText: the library's owner-drawn label: a single- or
/// multi-line text in one of five font kinds, vertically centred, taking a
/// KQWindow parent's background. Library style KQST_ALIGN_RIGHT aligns
/// the text to the right edge; KQST_HIGHLIGHT draws a single-line enabled
/// label in the selected-text colour; KQST_ELLIPSIS cuts a single line that
/// does not fit to a prefix followed by "..." (recomputed when the size
/// changes; its best width is then -1).

#include "widgets/windows/KQWindow.h"

namespace wxUtils {

class KQStaticText : public KQWindow {
public:
    enum StaticTextFont { Standard = 0, StandardBold = 1, Large = 2, LargeBold = 3, Small = 4 };
    static constexpr unsigned long KQST_HIGHLIGHT = 0x10;
    static constexpr unsigned long KQST_ELLIPSIS = 0x20;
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
    /// The text a single line shows: the label, or its cut form under
    /// KQST_ELLIPSIS.
    wxString getShownText() const { return hasKQStyle(KQST_ELLIPSIS) ? m_shownText : m_label; }

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    wxFont kindFont() const;
    /// The label, or, when it and "..." do not fit in `width`, its longest
    /// prefix that fits with "..." appended.
    void cutShownText(int width);
    /// Widest line and summed line heights of the label in `font`.
    wxSize labelExtent(const wxFont& font) const;
    void OnPaint(wxPaintEvent& event);

    wxString m_label;
    wxString m_shownText;
    int m_fontKind = Standard;

    wxDECLARE_ABSTRACT_CLASS(KQStaticText);
};

} // namespace wxUtils
