/*
 * Paints a horizontal progress bar and keeps the pixel width of its fill in step with value,
 * maximum and window size. The setters of value and maximum and the size handler all go through
 * recacheSize, which stores m_filledWidth and asks for a repaint. OnPaint only reads that stored
 * width, so a change that bypassed recacheSize would leave the old fill on screen.
 */
#include "widgets/controls/KQProgressBar.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQProgressBar, KQWindow);

KQProgressBar::KQProgressBar(wxWindow* parent, wxWindowID id, unsigned maximum, const wxPoint& pos,
                             const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, maximum, pos, size, kqStyle, name);
}

bool KQProgressBar::Create(wxWindow* parent, wxWindowID id, unsigned maximum, const wxPoint& pos,
                           const wxSize& size, unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    m_maximum = maximum;
    m_value = 0;
    m_overlay.clear();
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQProgressBar::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        recacheSize();
        event.Skip();
    });
    recacheSize();
    return true;
}

void KQProgressBar::setValue(unsigned value)
{
    m_value = value < m_maximum ? value : m_maximum;
    recacheSize();
}

void KQProgressBar::setMaxValue(unsigned maximum)
{
    m_maximum = maximum;
    recacheSize();
}

void KQProgressBar::setTextOverlay(const wxString& text)
{
    m_overlay = text;
    Refresh(false);
}

void KQProgressBar::recacheSize()
{
    const int width = GetClientSize().x;
    // A zero maximum must be caught here, as it is the divisor below. At 200 px wide, maximum 80
    // and value 20 give 200 / 80 * 20 = 50 px; if the maximum then drops to 10, the same value
    // gives 400, cut to 200.
    if (m_maximum == 0 || m_value == 0)
        m_filledWidth = 0;
    else
        m_filledWidth = static_cast<int>(std::lround(static_cast<double>(width) / static_cast<double>(m_maximum) *
                                                     static_cast<double>(m_value)));
    // A maximum lowered below the value keeps the value: the fill still ends in the trough.
    m_filledWidth = std::min(m_filledWidth, width);
    Refresh(false);
}

void KQProgressBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxSize client = GetClientSize();
    const wxColour fill = services.getControlSelectedBackgroundColour();
    dc.SetPen(services.getControlEdgePen());
    dc.SetBrush(services.getControlBackgroundBrush());
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (m_filledWidth != 0) {
        const wxRect bar(1, 1, m_filledWidth, client.y - 2);
        dc.SetPen(wxPen(fill.ChangeLightness(90)));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(bar);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill.ChangeLightness(110)));
        // The strips, lighter at the top and darker at the bottom, give the fill a raised look;
        // they stop one pixel short so that the bar's right outline stays visible.
        dc.DrawRectangle(bar.x, bar.y, m_filledWidth - 1, 2);
        dc.SetBrush(wxBrush(fill.ChangeLightness(80)));
        dc.DrawRectangle(bar.x, bar.GetBottom() - 1, m_filledWidth - 1, 2);
    }
    if (m_overlay.empty())
        return;
    // The text is light over the fill and dark after it, changing at the fill's end.
    const wxRect text(4, 0, client.x - 8, client.y);
    const int align = m_alignment | wxALIGN_CENTER_VERTICAL;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxColour dark = services.getControlTextColour();
    if (m_filledWidth == 0) {
        dc.SetTextForeground(dark);
        dc.DrawLabel(m_overlay, text, align);
        return;
    }
    {
        // The block ends this clip before the next one is set: wxDC intersects nested clipping
        // regions, so the second pass would otherwise be confined to the first one's area.
        const wxDCClipper light(dc, wxRect(text.x, text.y, m_filledWidth, text.height));
        dc.SetTextForeground(services.getControlSelectedTextColour());
        dc.DrawLabel(m_overlay, text, align);
    }
    const wxDCClipper rest(dc, wxRect(m_filledWidth, text.y, text.GetRight() - m_filledWidth, text.height));
    dc.SetTextForeground(dark);
    dc.DrawLabel(m_overlay, text, align);
}

} // namespace wxUtils
