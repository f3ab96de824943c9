/*
 * Lists coloured samples with labels and lets rows be switched by mouse. onPaint lays the rows out
 * from the top and stores each row's bottom edge in its entry; rowAt() compares the pointer's y
 * with these stored values, so hit testing works from the last painted layout. onMotion and
 * onLeftUp both go through rowAt(), and painting and best size share lineHeight() and the same
 * constants.
 */
#include "widgets/controls/KQColourLegend.h"

#include "widgets/GUIServices.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQColourLegend, KQWindow);

namespace {

constexpr int RowGap = 4;
constexpr int SampleWidth = 16;
// Leaves 20 - 16 = 4 px between sample and label.
constexpr int LabelIndent = 20;

} // namespace

bool KQColourLegend::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    Bind(wxEVT_PAINT, &KQColourLegend::onPaint, this);
    Bind(wxEVT_LEFT_UP, &KQColourLegend::onLeftUp, this);
    Bind(wxEVT_MOTION, &KQColourLegend::onMotion, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

void KQColourLegend::addLegend(const wxColour& colour, const wxString& label)
{
    // The new entry starts enabled with bottom -1, so rowAt() skips it until the repaint has
    // placed it.
    m_entries.push_back({colour, label});
    Refresh();
}

void KQColourLegend::deleteAllLegends()
{
    m_entries.clear();
    Refresh();
}

void KQColourLegend::setLegendEnabled(unsigned index, bool enabled)
{
    if (index < m_entries.size())
        m_entries[index].enabled = enabled;
}

bool KQColourLegend::getLegendEnabled(unsigned index) const
{
    return index < m_entries.size() && m_entries[index].enabled;
}

int KQColourLegend::getLegendBottom(unsigned index) const
{
    return index < m_entries.size() ? m_entries[index].bottom : -1;
}

int KQColourLegend::lineHeight() const
{
    // wxClientDC wants a non-const window; measuring changes nothing in it.
    wxClientDC dc(const_cast<KQColourLegend*>(this));
    dc.SetFont(GUIServices::getInstance()->getStandardFont());
    return dc.GetTextExtent("W").y;
}

wxSize KQColourLegend::DoGetBestSize() const
{
    wxClientDC dc(const_cast<KQColourLegend*>(this));
    dc.SetFont(GUIServices::getInstance()->getStandardFont());
    int widest = 0;
    for (const Entry& entry : m_entries)
        widest = std::max(widest, dc.GetTextExtent(entry.label).x);
    const int rows = static_cast<int>(m_entries.size());
    // No gap follows the last row: three rows of 15 px need 3 * 19 - 4 = 53.
    return wxSize(widest + LabelIndent, rows * (lineHeight() + RowGap) - RowGap);
}

void KQColourLegend::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetBackground(services.getBrush(GUIServices::DialogBackground));
    dc.Clear();
    dc.SetFont(services.getStandardFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int line = lineHeight();
    const wxRect client = GetClientRect();
    int y = client.y;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        services.drawColourSwatch(dc, entry.colour, wxRect(client.x, y, SampleWidth, line));
        dc.SetTextForeground(
            services.getColour(entry.enabled ? GUIServices::DialogText : GUIServices::DialogDisabledText));
        dc.DrawText(entry.label, client.x + LabelIndent, y);
        // The gap counts as part of the row above it: two 15 px rows starting at y 0 end at 19 and
        // 34.
        y += line + (i + 1 < m_entries.size() ? RowGap : 0);
        entry.bottom = y;
    }
    // Drawn last so the rows cannot cover the frame.
    if (hasKQStyle(SunkenFrame))
        services.drawShallowRect(dc, client, true);
}

int KQColourLegend::rowAt(int y) const
{
    // Bottoms grow with the index, so the first match is the right row; a y below the last row
    // finds none.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].bottom != -1 && m_entries[i].bottom >= y)
            return static_cast<int>(i);
    return -1;
}

void KQColourLegend::onMotion(wxMouseEvent& event)
{
    if (hasKQStyle(ClickableRows))
        SetCursor(wxCursor(rowAt(event.GetY()) >= 0 ? wxCURSOR_HAND : wxCURSOR_ARROW));
    event.Skip();
}

void KQColourLegend::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    const int row = hasKQStyle(ClickableRows) ? rowAt(event.GetY()) : -1;
    if (row < 0)
        return;
    Entry& entry = m_entries[static_cast<std::size_t>(row)];
    // Toggled before the event, so a handler asking getLegendEnabled() sees the new value. The
    // entry is not touched after ProcessEvent, because a handler may change the list and leave the
    // reference dangling.
    entry.enabled = !entry.enabled;
    wxCommandEvent clicked(wxEVT_COMMAND_LEFT_CLICK, GetId());
    clicked.SetInt(row);
    clicked.SetEventObject(this);
    GetEventHandler()->ProcessEvent(clicked);
    Refresh(false);
}

} // namespace wxUtils
