// The icon bar: its slots window (items, geometry, selection, painting) and
// the bar around it (arrow buttons, viewport, scrolling).
#include "widgets/views/KQIconBar.h"

#include "widgets/GUIServices.h"
#include "widgets/controls/KQButton.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>

#include <algorithm>

namespace wxUtils {

// The dynamic class macro needs a default constructor; the event's constructor provides it through
// its default arguments.
wxIMPLEMENT_DYNAMIC_CLASS(KQIconBarEvent, wxNotifyEvent);
wxDEFINE_EVENT(wxUTILS_EVT_ICONBAR_ITEM_SELECTED, KQIconBarEvent);
wxDEFINE_EVENT(wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED, KQIconBarEvent);

// ---- slots window ----------------------------------------------------------

KQIconBarSlots::~KQIconBarSlots()
{
    // The items are owned here as raw pointers. m_selected only points at one of them and needs no
    // delete of its own.
    for (KQIconBarItem_* item : m_items)
        delete item;
}

bool KQIconBarSlots::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                            unsigned long kqStyle, const wxString& name)
{
    if (!KQWindow::Create(parent, id, pos, size, kqStyle, name))
        return false;
    // onPaint fills the whole client area itself, so a separate background erase would only cause
    // flicker. The empty erase handler below serves the same end.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &KQIconBarSlots::onPaint, this);
    Bind(wxEVT_LEFT_UP, &KQIconBarSlots::onLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &KQIconBarSlots::onLeftDoubleClick, this);
    Bind(wxEVT_SET_FOCUS, &KQIconBarSlots::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &KQIconBarSlots::onFocus, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

bool KQIconBarSlots::isHorizontal() const { return hasKQStyle(KQIconBar::KQICONBAR_HORIZONTAL); }

// Slots lie edge to edge from the window's origin. In a vertical strip slot 2 starts at y = 2 * 64
// = 128 and covers rows 128 to 191; in a horizontal one it starts at x = 168. Scrolling moves the
// window, so the boxes do not change with it.
wxRect KQIconBarSlots::slotBox(int index) const
{
    return isHorizontal() ? wxRect(SlotWidth * index, 0, SlotWidth, SlotHeight)
                          : wxRect(0, SlotHeight * index, SlotWidth, SlotHeight);
}

// Only the size along the strip changes; the size across it is kept. Three slots make a vertical
// strip 192 pixels long. The scroll checks of the icon bar compare this length with the viewport,
// so it has to follow the item count.
void KQIconBarSlots::setLengthForSlots(int count)
{
    const wxSize size = GetSize();
    if (isHorizontal())
        SetSize(SlotWidth * count, size.y);
    else
        SetSize(size.x, SlotHeight * count);
}

KQIconBarItem_* KQIconBarSlots::appendItem(const wxString& label, const wxBitmap& icon, void* userData)
{
    auto* item = new KQIconBarItem_(label, icon, userData);
    m_items.push_back(item);
    // The item is already in the list, so its index is the count less one.
    item->m_boundingBox = slotBox(getItemCount() - 1);
    setLengthForSlots(getItemCount());
    Refresh();
    return item;
}

void KQIconBarSlots::deleteItem(KQIconBarItem_* item)
{
    // The search compares pointers without reading through them, so an item that is no longer in
    // the list is ignored. A null item is turned away by the same test.
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (!item || found == m_items.end())
        return;
    m_items.erase(found);
    // The item has left the list but is not yet freed, so front() is one of the remaining items
    // and m_selected is redirected before the delete. Removing an unselected item keeps the
    // selection, though the selected item's index drops by one when the removed one stood before
    // it.
    if (item == m_selected) {
        m_selected = m_items.empty() ? nullptr : m_items.front();
        if (m_selected) {
            m_selected->m_selected = true;
            // Scrolls back to the start, where the newly selected first slot lies.
            Move(0, 0);
        }
    }
    delete item;
    // The slots behind the removed one close the gap: with slot 3 gone from a vertical strip, the
    // former slot 4 moves from y = 256 to 192, and the window becomes one slot shorter.
    updateBoundingBoxes();
    Refresh();
}

void KQIconBarSlots::deleteItemByIndex(int index)
{
    if (isValidIndex(index))
        deleteItem(m_items[index]);
}

void KQIconBarSlots::deleteSelectedItem()
{
    if (m_selected)
        deleteItem(m_selected);
}

void KQIconBarSlots::deleteAllItems()
{
    for (KQIconBarItem_* item : m_items)
        delete item;
    m_items.clear();
    // The selected item was freed with the others, so the pointer must not outlive the loop.
    m_selected = nullptr;
    Refresh();
}

KQIconBarItem_* KQIconBarSlots::getItemByIndex(int index) const
{
    return isValidIndex(index) ? m_items[index] : nullptr;
}

KQIconBarItem_* KQIconBarSlots::getItemByUserData(void* userData) const
{
    // Null is what items appended without user data carry, so it cannot identify one. When several
    // items share the same data, the first in strip order is returned.
    if (!userData)
        return nullptr;
    for (KQIconBarItem_* item : m_items)
        if (item->m_userData == userData)
            return item;
    return nullptr;
}

int KQIconBarSlots::getSelectedItemIndex() const
{
    const auto found = std::find(m_items.begin(), m_items.end(), m_selected);
    return m_selected && found != m_items.end() ? static_cast<int>(found - m_items.begin()) : -1;
}

// Keeps the item's own flag and m_selected in step: the painter reads the flag, the events and
// index lookup read the pointer. Null clears the selection. The old flag is cleared first, so
// selecting the same item again leaves it selected. The item must belong to this strip, as no
// search is made here.
void KQIconBarSlots::selectItem(KQIconBarItem_* item)
{
    if (m_selected)
        m_selected->m_selected = false;
    m_selected = item;
    if (item)
        item->m_selected = true;
    Refresh();
}

// An index out of range gives a null item, which clears the current selection.
void KQIconBarSlots::selectItemByIndex(int index) { selectItem(getItemByIndex(index)); }

void KQIconBarSlots::updateBoundingBoxes()
{
    for (int i = 0; i < getItemCount(); ++i)
        m_items[i]->m_boundingBox = slotBox(i);
    setLengthForSlots(getItemCount());
}

KQIconBarItem_* KQIconBarSlots::hitTest(const wxPoint& point) const
{
    for (KQIconBarItem_* item : m_items)
        if (item->m_boundingBox.Contains(point))
            return item;
    return nullptr;
}

void KQIconBarSlots::sendEvent(wxEventType type)
{
    // The slots sit in the viewport, which sits in the icon bar.
    wxWindow* bar = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!bar)
        return;
    // The event carries the bar's id and object, so a handler can be bound to the bar without
    // knowing of the inner windows. ProcessEvent runs the handlers before it returns.
    KQIconBarEvent event(type, bar->GetId());
    event.SetEventObject(bar);
    // The item is whatever is selected now, so a selection must be changed before its event is
    // fired.
    event.setItem(m_selected);
    bar->GetEventHandler()->ProcessEvent(event);
}

void KQIconBarSlots::fireSelectionChangedEvent() { sendEvent(wxUTILS_EVT_ICONBAR_ITEM_SELECTED); }

void KQIconBarSlots::fireSelectionDoubleClickedEvent() { sendEvent(wxUTILS_EVT_ICONBAR_ITEM_DOUBLE_CLICKED); }

void KQIconBarSlots::onLeftUp(wxMouseEvent& event)
{
    KQIconBarItem_* item = hitTest(event.GetPosition());
    // A release on the slot that is already selected sends nothing, which also keeps the second
    // release of a double click quiet.
    if (item && item != m_selected) {
        selectItem(item);
        fireSelectionChangedEvent();
    }
}

void KQIconBarSlots::onLeftDoubleClick(wxMouseEvent& event)
{
    KQIconBarItem_* item = hitTest(event.GetPosition());
    // The first click's release has normally selected the slot by now, so double clicking an
    // unselected slot sends the selection event first and then this one.
    if (item && item == m_selected)
        fireSelectionDoubleClickedEvent();
}

void KQIconBarSlots::onFocus(wxFocusEvent& event)
{
    // The selection frame and the selected label's colour depend on the focus, so gaining or
    // losing it needs a repaint. Skip lets the default focus handling go on.
    Refresh(false);
    event.Skip();
}

void KQIconBarSlots::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const bool focused = HasFocus();
    dc.SetFont(services.getStandardFont());
    dc.SetBrush(services.getDialogDarkerTintBrush());
    dc.SetPen(services.getDialogDarkerTintPen());
    dc.DrawRectangle(GetClientRect());

    dc.SetBrush(services.getDialogSelectedBackgroundBrush());
    dc.SetPen(focused ? services.getControlSelectedTextPen() : services.getDialogDarkerTintPen());
    for (const KQIconBarItem_* item : m_items) {
        const wxRect& box = item->m_boundingBox;
        // The box is copied before it is deflated, since the item's own box must stay whole for
        // hit tests. The frame shrinks from 84 x 64 to 82 x 62.
        if (item->m_selected)
            dc.DrawRectangle(wxRect(box).Deflate(1));
        const int iconHeight = item->m_icon.IsOk() ? item->m_icon.GetHeight() : 0;
        // Centred across the slot, 8 pixels from its top: an icon 32 pixels wide starts at box.x +
        // 42 - 16 = box.x + 26.
        if (item->m_icon.IsOk())
            dc.DrawBitmap(item->m_icon, box.x + box.width / 2 - item->m_icon.GetWidth() / 2, box.y + 8, true);
        wxRect labelRect = box;
        // SetTop moves the rectangle without changing its height, so SetBottom must follow to cut
        // it off at the slot's end. Under an icon 32 pixels high the label starts at 44 and has 20
        // pixels left. Without an icon it starts at 12.
        labelRect.SetTop(box.y + iconHeight + 12);
        labelRect.SetBottom(box.GetBottom());
        dc.SetTextForeground(item->m_selected && focused ? services.getDialogSelectedTextColour()
                                                         : services.getDialogTextColour());
        // Keeps a long label out of the neighbouring slots. The clipper lives for one pass of the
        // loop, so the next slot is drawn unclipped.
        const wxDCClipper clip(dc, labelRect);
        dc.DrawLabel(item->m_label, labelRect, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
    }
}

// ---- icon bar ----------------------------------------------------------------

KQIconBar::KQIconBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                     const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

bool KQIconBar::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                       const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle, name))
        return false;
    const GUIServices& services = *GUIServices::getInstance();
    const bool horizontal = isHorizontal();
    const wxSize buttonSize =
        horizontal ? wxSize(12, KQIconBarSlots::SlotHeight) : wxSize(KQIconBarSlots::SlotWidth, 12);
    m_back = new KQButton;
    m_back->Create(this, wxID_ANY, horizontal ? services.getTinyArrowLeft() : services.getTinyArrowUp(),
                   wxDefaultPosition, buttonSize, KQButton::KQBU_FRAMED_SOURCE_BITMAP, "KQButton");
    m_forward = new KQButton;
    m_forward->Create(this, wxID_ANY, horizontal ? services.getTinyArrowRight() : services.getTinyArrowDown(),
                      wxDefaultPosition, buttonSize, KQButton::KQBU_FRAMED_SOURCE_BITMAP, "KQButton");
    // The slots window is this panel's child, so whatever part of the strip lies outside the panel
    // is not seen. No sizer manages the strip inside it, which leaves its position free for
    // scrolling.
    m_viewport = new KQPanel(this, GetId() + 1, wxDefaultPosition, wxDefaultSize, 0, "KQPanel");
    m_slots = new KQIconBarSlots;
    // The slots window gets the same style word as the bar, so both agree on the direction. Its
    // length is set when the first item is appended.
    m_slots->Create(m_viewport, GetId() + 2, wxDefaultPosition,
                    horizontal ? wxSize(-1, KQIconBarSlots::SlotHeight) : wxSize(KQIconBarSlots::SlotWidth, -1),
                    kqStyle, "KQIconBarSlots");

    auto* sizer = new wxBoxSizer(horizontal ? wxHORIZONTAL : wxVERTICAL);
    sizer->Add(m_back, 0, 0);
    // Proportion 1 gives the viewport all the length that the two arrow buttons leave.
    sizer->Add(m_viewport, 1, wxEXPAND);
    sizer->Add(m_forward, 0, 0);
    // The strip is still empty, so there is nothing to scroll either way.
    m_back->enable(false);
    m_forward->enable(false);
    m_viewport->SetBackgroundColour(services.getDialogDarkerTintColour());
    SetSizer(sizer);
    Layout();

    m_forward->Bind(wxEVT_BUTTON, &KQIconBar::onScrollDown, this);
    m_back->Bind(wxEVT_BUTTON, &KQIconBar::onScrollUp, this);
    // Wheel events go to the window under the pointer and do not travel up.
    Bind(wxEVT_MOUSEWHEEL, &KQIconBar::onMouseWheel, this);
    m_viewport->Bind(wxEVT_MOUSEWHEEL, &KQIconBar::onMouseWheel, this);
    m_slots->Bind(wxEVT_MOUSEWHEEL, &KQIconBar::onMouseWheel, this);
    // Bound last: onSize reads the viewport and the slots window, which must exist by then.
    Bind(wxEVT_SIZE, &KQIconBar::onSize, this);
    return true;
}

void KQIconBar::SetFocus() { m_slots->SetFocus(); }

void KQIconBar::enable(bool enable)
{
    KQPanel::enable(enable);
    if (enable) {
        rethinkScrollButtonStates();
    } else {
        m_back->enable(false);
        m_forward->enable(false);
    }
    m_viewport->enable(enable);
    m_slots->enable(enable);
}

KQIconBarItem_* KQIconBar::appendItem(const wxString& label, const wxBitmap& icon, void* userData)
{
    KQIconBarItem_* item = m_slots->appendItem(label, icon, userData);
    // A longer strip may now reach past the viewport, so the forward button may have to come on.
    rethinkScrollButtonStates();
    return item;
}

void KQIconBar::deleteItem(KQIconBarItem_* item)
{
    m_slots->deleteItem(item);
    rethinkScrollButtonStates();
}

void KQIconBar::deleteItemByIndex(int index)
{
    m_slots->deleteItemByIndex(index);
    rethinkScrollButtonStates();
}

void KQIconBar::deleteSelectedItem()
{
    m_slots->deleteSelectedItem();
    rethinkScrollButtonStates();
}

void KQIconBar::deleteAllItems() { m_slots->deleteAllItems(); }

wxString KQIconBar::getItemLabel(const KQIconBarItem_* item) const { return item ? item->m_label : wxString(); }

void KQIconBar::setItemLabel(KQIconBarItem_* item, const wxString& label)
{
    if (!item)
        return;
    item->m_label = label;
    // Slots have a fixed size, so a new label needs a repaint but no new geometry.
    Refresh();
    m_slots->Refresh();
}

// The box is relative to the slots window and ignores scrolling; add that window's position to get
// viewport coordinates.
wxRect KQIconBar::getItemBoundingBox(const KQIconBarItem_* item) const { return item ? item->m_boundingBox : wxRect(); }

wxBitmap KQIconBar::getItemIcon(const KQIconBarItem_* item) const { return item ? item->m_icon : wxBitmap(); }

void KQIconBar::setItemIcon(KQIconBarItem_* item, const wxBitmap& icon)
{
    if (item)
        item->m_icon = icon;
}

void* KQIconBar::getItemUserData(const KQIconBarItem_* item) const { return item ? item->m_userData : nullptr; }

void KQIconBar::setItemUserData(KQIconBarItem_* item, void* userData)
{
    if (item)
        item->m_userData = userData;
}

bool KQIconBar::canScrollBack() const
{
    const wxPoint p = m_slots->GetPosition();
    return isHorizontal() ? p.x < 0 : p.y < 0;
}

// Compares the strip's end, as seen in the viewport, with the viewport's length. With 5 vertical
// slots (320 pixels) in a viewport of 200, the end lies at 320, then 256, then 192 after two
// steps, where scrolling stops with 8 pixels left blank.
bool KQIconBar::canScrollForward() const
{
    const wxPoint p = m_slots->GetPosition();
    const wxSize v = m_viewport->GetClientSize();
    const wxSize s = m_slots->GetClientSize();
    return isHorizontal() ? v.x < s.x + p.x : v.y < s.y + p.y;
}

// Does no range check itself: the wheel handler asks canScrollBack or canScrollForward first, and
// the buttons rely on their enabled state, which is worked out again after each move.
void KQIconBar::scrollBySlot(int direction)
{
    const wxPoint p = m_slots->GetPosition();
    if (isHorizontal())
        m_slots->Move(p.x + direction * KQIconBarSlots::SlotWidth, p.y);
    else
        m_slots->Move(p.x, p.y + direction * KQIconBarSlots::SlotHeight);
    rethinkScrollButtonStates();
    m_slots->SetFocus();
}

void KQIconBar::onScrollUp(wxCommandEvent&) { scrollBySlot(+1); }

void KQIconBar::onScrollDown(wxCommandEvent&) { scrollBySlot(-1); }

void KQIconBar::onMouseWheel(wxMouseEvent& event)
{
    // One event moves one slot, however large its rotation. A positive rotation, the wheel turned
    // away from the user, goes back towards the first slot.
    if (event.GetWheelRotation() > 0 && canScrollBack())
        scrollBySlot(+1);
    else if (event.GetWheelRotation() < 0 && canScrollForward())
        scrollBySlot(-1);
}

void KQIconBar::onSize(wxSizeEvent& event)
{
    // Laid out first, so that the buttons follow the viewport's new size.
    Layout();
    rethinkScrollButtonStates();
    event.Skip();
}

void KQIconBar::rethinkScrollButtonStates()
{
    // Before Create the buttons are null, and so are the viewport and the slots window that the
    // scroll checks read.
    if (!m_back || !m_forward)
        return;
    m_back->enable(canScrollBack());
    m_forward->enable(canScrollForward());
}

} // namespace wxUtils
