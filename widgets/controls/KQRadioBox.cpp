/*
 * Draws a column of radio rows and turns clicks and arrow keys into a selection. The selection is
 * stored as an item id, while painting and the mouse work with row indexes, so the lookup methods
 * translate between the two. User input changes m_selected first and then sends the event, so a
 * handler that asks for the selection gets the new one. m_hotRow follows the pointer and decides
 * the tinted row and the row a release picks.
 */
#include "widgets/controls/KQRadioBox.h"

#include "widgets/GUIServices.h"

#include <wx/dcbuffer.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQRadioBox, KQWindow);

KQRadioBox::KQRadioBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQRadioBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle | 0x08, name))
        return false;
    Bind(wxEVT_PAINT, &KQRadioBox::onPaint, this);
    // onPaint fills the whole client area from a buffer, so erasing first would only cause
    // flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
    Bind(wxEVT_LEFT_DOWN, &KQRadioBox::onMouse, this);
    Bind(wxEVT_LEFT_UP, &KQRadioBox::onMouse, this);
    Bind(wxEVT_MOTION, &KQRadioBox::onMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &KQRadioBox::onMouse, this);
    Bind(wxEVT_KEY_DOWN, &KQRadioBox::onKeyDown, this);
    return true;
}

void KQRadioBox::addRadioItem(int id, const wxString& label)
{
    m_items.emplace_back(id, label);
    // -1 marks an empty selection, so item ids should differ from it.
    if (m_selected == -1)
        m_selected = id;
    Refresh(false);
}

void KQRadioBox::selectItem(int id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    Refresh(false);
}

int KQRadioBox::indexFromID(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].first == id)
            return static_cast<int>(i);
    return -1;
}

bool KQRadioBox::getPreviousID(int id, int& out) const
{
    const int index = indexFromID(id);
    // Covers both an unknown id (-1) and the first item (0); out is left untouched on failure.
    if (index <= 0)
        return false;
    out = m_items[index - 1].first;
    return true;
}

bool KQRadioBox::getNextID(int id, int& out) const
{
    const int next = indexFromID(id) + 1; // an unknown id (-1) leads to the first item
    if (next >= getNumberOfItems())
        return false;
    out = m_items[next].first;
    return true;
}

bool KQRadioBox::sendItemSelectedEvent()
{
    wxCommandEvent event(wxEVT_COMMAND_RADIOBOX_SELECTED, GetId());
    event.SetEventObject(this);
    return GetEventHandler()->ProcessEvent(event);
}

void KQRadioBox::onPaint(wxPaintEvent&)
{
    const GUIServices& gui = *GUIServices::getInstance();
    wxBufferedPaintDC dc(this);
    dc.SetBackground(gui.getDialogBackgroundBrush());
    dc.Clear();
    const int count = getNumberOfItems();
    gui.drawRect(dc, wxRect(0, 0, RowHeight, count * RowHeight), gui.getControlBackgroundBrush(),
                 gui.getControlEdgePen(), true);
    dc.SetFont(gui.getStandardFont());
    dc.SetTextForeground(isEnabled() ? gui.getDialogTextColour() : gui.getDialogDisabledTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int width = GetClientSize().x;
    for (int i = 0; i < count; ++i) {
        const int y = i * RowHeight;
        dc.SetPen(*wxTRANSPARENT_PEN);
        // An indeterminate box shows the mixed fill in each row, with neither hot tint nor check
        // mark, though m_selected keeps its value.
        if (isIndeterminate()) {
            dc.SetBrush(gui.getControlMixedBackgroundBrush());
            dc.DrawRectangle(1, y + 1, 12, 12);
        } else {
            if (i == m_hotRow) {
                dc.SetBrush(gui.getControlDarkTintBrush());
                dc.DrawRectangle(1, y + 1, 12, 12);
            }
            if (m_items[i].first == m_selected) {
                const wxBitmap& mark = isEnabled() ? gui.getCheckMark() : gui.getCheckMarkDisabled();
                dc.DrawBitmap(mark, (RowHeight - mark.GetWidth()) / 2, y + (RowHeight - mark.GetHeight()) / 2,
                              true);
            }
        }
        if (m_items[i].second.empty())
            continue;
        // Labels start right of the mark column and are clipped to their row, so a long one cannot
        // run outside.
        const wxRect row(20, y, width - 20, RowHeight);
        wxDCClipper clip(dc, row);
        dc.DrawLabel(m_items[i].second, row, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    if (HasFocus())
        gui.drawFocusRect(dc, wxRect(1, 1, 12, GetClientSize().y - 2));
}

void KQRadioBox::onMouse(wxMouseEvent& event)
{
    if (!isEnabled())
        return;
    if (event.Leaving()) {
        m_hotRow = -1;
        Refresh(false);
        return;
    }
    // Integer division by the row height: y = 30 gives 30 / 14 = 2, the third row. Below the last
    // item the result exceeds the last index, which is why the release branch checks the range
    // before using it.
    const int row = event.GetY() / RowHeight;
    if (row != m_hotRow) {
        m_hotRow = row;
        Refresh(false);
    }
    if (event.LeftDown()) {
        SetFocus();
    } else if (event.LeftUp() && m_hotRow >= 0 && m_hotRow < getNumberOfItems()) {
        // A release on the row already selected sends the event again; the arrow keys send it only
        // when there is an item to move to.
        m_selected = m_items[m_hotRow].first;
        sendItemSelectedEvent();
        Refresh(false);
    }
}

void KQRadioBox::stepSelection(bool forward)
{
    int id = 0;
    // At either end the lookup fails, so the selection does not wrap and no event is sent.
    if (forward ? getNextID(m_selected, id) : getPreviousID(m_selected, id)) {
        selectItem(id);
        sendItemSelectedEvent();
    }
}

void KQRadioBox::onKeyDown(wxKeyEvent& event)
{
    if (!isEnabled())
        return;
    switch (event.GetKeyCode()) {
    case WXK_UP: stepSelection(false); break;
    case WXK_DOWN: stepSelection(true); break;
    // With style bit 0x08 Tab arrives here as an ordinary key, so focus traversal has to be
    // requested from the parent by hand; Shift reverses the direction.
    case WXK_TAB: {
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(!event.ShiftDown());
        navigation.SetEventObject(this);
        navigation.SetCurrentFocus(this);
        if (GetParent())
            GetParent()->GetEventHandler()->ProcessEvent(navigation);
        break;
    }
    default: event.Skip();
    }
}

} // namespace wxUtils
