/*
 * Paints a text label by hand through a buffered DC. kindFont derives the drawing font from the
 * window font, and labelExtent measures the label in it for both DoGetBestSize and OnPaint. Under
 * KQST_ELLIPSIS a second string, m_shownText, is kept beside m_label: SetLabel and DoSetSize renew
 * it through cutShownText, and painting only reads it. A change to the label or width therefore
 * has to pass through one of those two.
 */
#include "widgets/controls/KQStaticText.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQStaticText, KQWindow);

KQStaticText::KQStaticText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, unsigned long kqStyle, int fontKind, const wxString& name)
{
    Create(parent, id, label, pos, size, kqStyle, fontKind, name);
}

bool KQStaticText::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                          const wxSize& size, unsigned long kqStyle, int fontKind, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    SetLabel(label);
    // wxAutoBufferedPaintDC needs this background style; OnPaint clears the whole area itself, so
    // no separate erase takes place.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQStaticText::OnPaint, this);
    // The vertical position depends on the client height, so a resize repaints the whole label.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh(false);
        event.Skip();
    });
    m_fontKind = fontKind >= Standard && fontKind <= Small ? fontKind : Standard;
    if (dynamic_cast<KQWindow*>(parent))
        SetBackgroundColour(parent->GetBackgroundColour());
    return true;
}

void KQStaticText::SetLabel(const wxString& label)
{
    m_label = label;
    // A new label is cut at once, so that a cut label never shows old text.
    if (hasKQStyle(KQST_ELLIPSIS))
        cutShownText(GetSize().x);
    Refresh(false);
}

void KQStaticText::cutShownText(int width)
{
    const wxString dots = "...";
    const int dotsWidth = GetTextExtent(dots).x;
    m_shownText = m_label;
    // Room for the dots is asked for even when the label is whole: with a label 100 wide and dots
    // 9 wide, a width of 109 keeps it and 108 cuts it. A width below that of the dots empties the
    // prefix and leaves just "...".
    if (width >= GetTextExtent(m_label).x + dotsWidth)
        return;
    while (!m_shownText.empty() && GetTextExtent(m_shownText).x + dotsWidth > width)
        m_shownText.RemoveLast();
    m_shownText += dots;
}

wxFont KQStaticText::kindFont() const
{
    wxFont font = GetFont();
    switch (m_fontKind) {
    case StandardBold: return font.Bold();
    case Large: return font.Larger();
    case LargeBold: return font.Larger().Bold();
    case Small: return font.Smaller();
    default: return font;
    }
}

wxSize KQStaticText::labelExtent(const wxFont& font) const
{
    wxSize extent(0, 0);
    for (const wxString& line : wxStringTokenize(m_label, "\n", wxTOKEN_RET_EMPTY_ALL)) {
        wxCoord width = 0, height = 0;
        // An empty line is measured as a space so that it keeps its height: "a\n\nb" is three
        // lines high.
        GetTextExtent(line.empty() ? wxString(" ") : line, &width, &height, nullptr, nullptr, &font);
        extent.x = std::max(extent.x, static_cast<int>(width));
        extent.y += height;
    }
    return extent;
}

wxSize KQStaticText::DoGetBestSize() const
{
    wxSize best = labelExtent(kindFont());
    if (hasKQStyle(KQST_ELLIPSIS))
        best.x = -1;
    return best;
}

void KQStaticText::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A negative width carries no new size to cut for. The cut comes before the base call, so a
    // repaint caused by the resize finds the new text.
    if (hasKQStyle(KQST_ELLIPSIS) && width >= 0)
        cutShownText(width);
    KQWindow::DoSetSize(x, y, width, height, sizeFlags);
}

void KQStaticText::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxFont font = kindFont();
    dc.SetFont(font);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxRect area = GetClientRect();
    const wxArrayString lines = wxStringTokenize(m_label, "\n", wxTOKEN_RET_EMPTY_ALL);
    const int lineHeight = dc.GetCharHeight();
    const int width = labelExtent(font).x;
    // Centres the block of lines: height 60 with three lines of 14 gives 30 - 21 = 9, so they
    // start at 9, 23 and 37.
    int y = area.height / 2 - (lineHeight * static_cast<int>(lines.size())) / 2;
    const int x = hasKQStyle(KQST_ALIGN_RIGHT) ? area.x + area.width - width : area.x;
    if (!isEnabled())
        dc.SetTextForeground(GUIServices::getInstance()->getDialogDisabledTextColour());
    else if (lines.size() == 1 && hasKQStyle(KQST_HIGHLIGHT))
        dc.SetTextForeground(GUIServices::getInstance()->getDialogSelectedTextColour());
    else
        dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (lines.size() == 1) {
        dc.DrawText(getShownText(), x, y);
        return;
    }
    for (const wxString& line : lines) {
        dc.DrawText(line, x, y);
        y += lineHeight;
    }
}

} // namespace wxUtils
