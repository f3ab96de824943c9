/*
 * Turns raw mouse, key, focus and timer input into calls on the list control and KQListEvents.
 * Hovering is the resting state: a press is remembered there, and a later move with the button
 * held switches to item dragging or, with cell selection, to rectangle selection; both go back to
 * hovering when they end. The `data` argument of the state change carries the dragged item or the
 * start point. Mouse handlers of the hover state first give a copy of most events to the list's
 * own handlers, then act. Press, release, double click and timer share flags, so their order
 * matters.
 */
#include "widgets/list/KQListControlStates.h"

#include "widgets/list/KQListControl.h"

namespace wxUtils::KQListControlStates {

namespace {
// The count is compared after the increment, so the request goes out on tick 21: 21 * 20 ms = 420
// ms after the timer started.
constexpr int EditorTickMs = 20;
/// Ticks after the release of a click on a selected item before the editor is asked for.
constexpr int EditorTicks = 20;
/// Squared distances past which a press becomes a drag, or a drag selection.
constexpr int DragDistanceSquared = 4;
// Both limits are exclusive. A move of (1,0) gives 1 and does nothing, (1,1) gives 2 and starts a
// drag selection; an item drag needs more than 4, so (2,0) is too short and (2,1), giving 5, is
// enough.
constexpr int DragSelectDistanceSquared = 1;

// The column stays at the event's default of -1 unless the caller sets it afterwards.
KQListEvent listEvent(KQListControl& list, wxEventType type, KQListItem_* item, const wxPoint& point)
{
    KQListEvent event(type, list.GetId());
    event.SetEventObject(&list);
    event.setItem(item);
    event.setPoint(point);
    return event;
}

// Runs the handlers synchronously; true means that one of them handled the event without skipping
// it.
bool process(KQListControl& list, KQListEvent& event) { return list.GetEventHandler()->ProcessEvent(event); }
} // namespace

void KQListControlState::passToList(wxEvent& event) const
{
    // The list's own handlers see the event; it still belongs to the state.
    std::unique_ptr<wxEvent> copy(event.Clone());
    // The result is dropped on purpose: whatever a handler does to the copy, the state goes on
    // with the original event.
    m_list.GetEventHandler()->ProcessEvent(*copy);
}

// ---- hover ------------------------------------------------------------------

HoverState::HoverState(GuiController& controller, KQListControl& list) : KQListControlState("HoverState", controller, list)
{
    m_editorTimerId = initTimer(m_editorTimer);
    m_matchTimerId = initTimer(m_matchTimer);
}

void HoverState::OnEntry(void*)
{
    m_pressedItem = nullptr;
    m_deferredSelection = false;
}

// Selects at the press, except when the item is already part of a multiple selection. That case
// waits for the release, so that a drag started from this press still finds the whole selection.
bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    KQListControl& l = list();
    passToList(event);
    // Focus is taken before the press is recorded, because OnSetFocus clears m_deferredSelection.
    l.SetFocus();
    m_pressedItem = l.itemHitTest(event.GetPosition(), nullptr);
    m_selectedAtPress = false;
    if (KQListItem_* item = m_pressedItem) {
        // Must be read before mouseSelect changes the selection: only a click on an item that was
        // already selected may lead to the editor.
        m_selectedAtPress = item->isSelected();
        if (l.hasKQStyle(KQListControl::KQLC_CELL_SELECTION))
            l.setSelectionColumn(l.columnHitTest(event.GetPosition(), nullptr));
        // -1 means the press missed the item's check boxes. A press on a box only moves the focus
        // item and leaves the selection alone, so that the release can toggle the boxes of all
        // selected items.
        if (l.hitTestCheckBox(item, event.GetPosition()) == -1) {
            if (!l.hasKQStyle(KQListControl::KQLC_CELL_SELECTION) && l.hasKQStyle(KQListControl::KQLC_MULTIPLE_SELECTION) &&
                item->isSelected() && l.getSelectedItemCount() > 1) {
                m_deferredSelection = true;
                return true;
            }
            l.mouseSelect(item, event.ControlDown(), event.ShiftDown());
        } else {
            l.setFocusItem(item);
        }
    } else if (!l.hasKQStyle(KQListControl::KQLC_KEEP_SELECTION_ON_EMPTY_CLICK)) {
        l.clearSelection();
    }
    l.Update();
    l.Refresh();
    return true;
}

// The clicked box decides for all targets: they receive its new state rather than each being
// inverted. With a clicked box unchecked and another selected item checked, both end up checked.
// Any state other than checked turns into checked.
void HoverState::toggleCheckBoxes(KQListItem_& item, int column)
{
    KQListControl& l = list();
    const auto state = l.getItemCheckState(&item, column);
    const auto next = state == KQColumnItemAttr::CheckStateChecked ? KQColumnItemAttr::CheckStateUnchecked
                                                                    : KQColumnItemAttr::CheckStateChecked;
    // Held as a separate list, so handlers that change the selection during the loop do not
    // disturb the iteration.
    const KQListControl::Items targets = item.isSelected() ? l.getSelection() : KQListControl::Items{&item};
    for (KQListItem_* target : targets)
        l.setItemCheckState(target, column, next);
}

// The clicked event goes out first, with a null item over empty space. If a handler consumes it,
// the editor countdown, the postponed selection and the check boxes are all passed over.
bool HoverState::OnLeftButtonUp(wxMouseEvent& event)
{
    KQListControl& l = list();
    passToList(event);
    int column = 0;
    KQListItem_* item = l.itemHitTest(event.GetPosition(), &column);
    KQListEvent clicked = listEvent(l, wxUTILS_EVT_LC_ITEM_LEFT_CLICKED, item, event.GetPosition());
    clicked.setColumn(column);
    // Kept because the editor request is sent later from a timer event, which has no mouse
    // position of its own.
    m_releasedPosition = event.GetPosition();
    m_releasedColumn = column;
    if (process(l, clicked))
        return true;
    // A countdown that is already running is not restarted by another release.
    if (!m_editorTimer.IsRunning() && item && m_selectedAtPress) {
        m_editorTicks = 0;
        m_editorTimer.Start(EditorTickMs);
    }
    // The release that follows a double click finds m_doubleClicked set and so does not ask for
    // the editor; the flag is used up here.
    m_editorPending = m_selectedAtPress && !m_doubleClicked;
    m_doubleClicked = false;
    // No drag took over, so the selection postponed at the press is made now, with the modifier
    // keys as they are at the release.
    if (m_deferredSelection) {
        m_deferredSelection = false;
        if (m_pressedItem)
            l.mouseSelect(m_pressedItem, event.ControlDown(), event.ShiftDown());
        l.Update();
        l.Refresh();
        return true;
    }
    // Press and release must be on the same item for a box to toggle; disabled and read-only items
    // keep their state.
    if (item && item == m_pressedItem && item->isEnabled() && !item->readOnly) {
        const int box = l.hitTestCheckBox(item, event.GetPosition());
        if (box != -1)
            toggleCheckBoxes(*item, box);
    }
    return true;
}

bool HoverState::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    KQListControl& l = list();
    passToList(event);
    // The first click of the pair may have started the countdown; stopping it keeps the editor
    // from opening on top of the activation.
    m_editorTimer.Stop();
    m_editorTicks = 0;
    m_doubleClicked = true;
    int column = 0;
    KQListItem_* item = l.itemHitTest(event.GetPosition(), &column);
    if (!item)
        return false;
    // Quick clicks on a check box are consumed here, so they do not activate the item.
    if (l.hitTestCheckBox(item, event.GetPosition()) != -1)
        return true;
    KQListEvent doubleClicked = listEvent(l, wxUTILS_EVT_LC_ITEM_DOUBLE_CLICKED, item, event.GetPosition());
    doubleClicked.setColumn(column);
    process(l, doubleClicked);
    // Activation follows the double-click event whatever its handlers returned, and carries
    // neither a column nor a position.
    KQListEvent activated = listEvent(l, wxUTILS_EVT_LC_ITEM_ACTIVATED, item, wxPoint());
    process(l, activated);
    l.Update();
    l.Refresh();
    return true;
}

bool HoverState::OnRightButtonDown(wxMouseEvent& event)
{
    KQListControl& l = list();
    passToList(event);
    l.SetFocus();
    if (KQListItem_* item = l.itemHitTest(event.GetPosition(), nullptr)) {
        // An item that is already selected keeps the whole selection, so a context menu can apply
        // to several items; an unselected one becomes the only selection.
        if (!item->isSelected())
            l.requestSelectExclusively(item);
        l.setSelectionColumn(l.columnHitTest(event.GetPosition(), nullptr));
        l.setFocusItem(item);
        l.Update();
        l.Refresh();
        return true;
    }
    if (l.hasKQStyle(KQListControl::KQLC_KEEP_SELECTION_ON_EMPTY_CLICK))
        return false;
    l.clearSelection();
    return true;
}

bool HoverState::OnRightButtonUp(wxMouseEvent& event)
{
    KQListControl& l = list();
    passToList(event);
    KQListItem_* item = l.itemHitTest(event.GetPosition(), nullptr);
    // Sent for empty space too, with a null item, so handlers must check for that. The point is
    // converted to client coordinates, unlike that of the click events.
    KQListEvent menu = listEvent(l, wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, item,
                                 l.getScrollablePanel()->logicalToClient(event.GetPosition()));
    process(l, menu);
    return true;
}

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    KQListControl& l = list();
    // m_pressedItem stays set after the release because the editor request needs it, so the button
    // state has to be checked as well.
    if (!m_pressedItem || !event.LeftIsDown())
        return true;
    l.SetFocus();
    const wxPoint d = event.GetPosition() - getController().getInitialPoint();
    const int distance = d.x * d.x + d.y * d.y;
    if (l.hasKQStyle(KQListControl::KQLC_CELL_SELECTION)) {
        if (distance > DragSelectDistanceSquared) {
            // Holding Control adds the rectangle to the existing selection instead of replacing
            // it.
            if (!event.ControlDown())
                l.clearSelection();
            // A local is enough, since DragSelectState::OnEntry copies the point and does not keep
            // the pointer.
            wxPoint start = event.GetPosition();
            getController().setCurrentState(DragSelectStateId, &start);
        }
        // With cell selection an item drag is never offered, however far the mouse moves.
        return true;
    }
    if (distance > DragDistanceSquared) {
        // While no handler allows the drag, the state stays hovering and each further move beyond
        // the limit asks again.
        KQListEvent begin = listEvent(l, wxUTILS_EVT_LC_BEGIN_DRAG, m_pressedItem, event.GetPosition());
        begin.Veto(); // a handler must allow it
        process(l, begin);
        if (begin.IsAllowed())
            getController().setCurrentState(DragStateId, m_pressedItem);
    }
    return true;
}

// The list's users get the key first, wrapped in a KQListEvent without an item; consuming it there
// suppresses the built-in handling.
bool HoverState::OnKeyDown(wxKeyEvent& event)
{
    KQListControl& l = list();
    KQListEvent key = listEvent(l, wxUTILS_EVT_LC_KEY_DOWN, nullptr, wxPoint());
    key.setKeyEvent(event);
    if (process(l, key))
        return true;
    const bool consumed = onKey(event);
    if (consumed) {
        l.Update();
        l.Refresh();
    }
    return consumed;
}

// Returns true when the key is used up, which also makes OnKeyDown repaint the list.
bool HoverState::onKey(const wxKeyEvent& event)
{
    KQListControl& l = list();
    KQListItem_* focus = l.getFocusItem();
    const bool control = event.ControlDown();
    const bool shift = event.ShiftDown();
    const int code = event.GetKeyCode();
    if (control && (code == 'C' || code == 'c')) {
        KQListControl::Items ordered;
        // View order makes the front and back the first and last selected items as displayed. An
        // empty selection copies nothing, but the key still counts as consumed.
        l.getSelectionInViewOrder(ordered);
        if (!ordered.empty())
            l.copyTextToClipboard(-1, ordered.front(), ordered.back());
        return true;
    }
    if (control && (code == 'A' || code == 'a')) {
        l.requestSelectAll();
        return true;
    }
    switch (code) {
    case WXK_TAB: {
        if (l.hasKQStyle(KQListControl::KQLC_CLEAR_SELECTION_ON_TAB))
            l.clearSelection();
        wxNavigationKeyEvent navigate;
        // Tab moves forward and Shift+Tab backward; the parent gets the event because it moves the
        // focus between its children.
        navigate.SetDirection(!shift);
        navigate.SetEventObject(&l);
        navigate.SetCurrentFocus(&l);
        if (wxWindow* parent = l.GetParent())
            parent->GetEventHandler()->ProcessEvent(navigate);
        return false;
    }
    case WXK_UP:
        l.requestSelectPreviousRow(focus, control, shift);
        return true;
    case WXK_DOWN:
        l.requestSelectNextRow(focus, control, shift);
        return true;
    case WXK_LEFT:
        l.onRequestSelectPreviousColumn(focus, control, shift);
        return true;
    case WXK_RIGHT:
        l.onRequestSelectNextColumn(focus, control, shift);
        return true;
    case WXK_PAGEUP:
        l.onRequestSelectPageUp(focus, control, shift);
        return true;
    case WXK_PAGEDOWN:
        l.onRequestSelectPageDown(focus, control, shift);
        return true;
    case WXK_HOME:
        l.onRequestSelectHome(focus, control, shift);
        return true;
    case WXK_END:
        l.onRequestSelectEnd(focus, control, shift);
        return true;
    case WXK_RETURN:
        // Return with any modifier does not activate. The key is reported as not consumed in
        // either case.
        if (event.GetModifiers() == wxMOD_NONE && focus) {
            KQListEvent activated = listEvent(l, wxUTILS_EVT_LC_ITEM_ACTIVATED, focus, wxPoint());
            process(l, activated);
        }
        return false;
    case WXK_F10: {
        if (!shift || !focus)
            return false;
        // Places the menu at the lower left of the row: a row with y = 40 and height 20 gives y =
        // 59.
        const wxRect row = l.getItemBoundingBox(focus, -1);
        KQListEvent menu = listEvent(l, wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, focus, wxPoint(row.x, row.GetBottom()));
        process(l, menu);
        return true;
    }
    case WXK_BACK:
        if (!focus)
            return false;
        // Backspace selects the item above; on the first item nothing changes, yet the key is
        // consumed.
        if (KQListItem_* above = l.getPreviousItem(focus))
            l.requestSelectExclusively(above);
        return true;
    default:
        return false;
    }
}

// Type-ahead search. Each character restarts the 200 ms timer, and characters typed before it
// fires extend the same text: "a" and then "b" after 150 ms searches for "ab", while after a
// longer pause "b" starts a new search.
bool HoverState::OnChar(wxKeyEvent& event)
{
    KQListControl& l = list();
    m_matchTimer.Start(200);
    if (!m_matchActive) {
        m_typedText.clear();
        // Fixed for the whole run of typing, so selecting a match does not move the start of the
        // next search.
        m_matchStart = l.getNextItem(l.getFocusItem());
        m_matchActive = true;
    }
    m_typedText += wxUniChar(event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                                               : event.GetKeyCode());
    KQListItem_* match = l.matchItem(m_typedText, m_matchStart, 0);
    // Nothing found from the start item on, so the search is repeated without one.
    if (!match)
        match = l.matchItem(m_typedText, nullptr, 0);
    if (match) {
        l.requestSelectExclusively(match);
        l.ensureVisible(match);
    }
    l.Update();
    l.Refresh();
    return false;
}

void HoverState::OnNavigationKey(wxNavigationKeyEvent&)
{
    KQListControl& l = list();
    if (l.hasKQStyle(KQListControl::KQLC_NO_SELECTION))
        return;
    // Gives keyboard users a selected item to start from, but leaves an existing selection as it
    // is.
    if (l.getItemCount() > 0 && l.getSelectedItemCount() == 0)
        l.select(l.getFirstItem(), true);
    l.SetFocus();
}

void HoverState::OnSetFocus(wxFocusEvent& event)
{
    m_editorTicks = 0;
    m_deferredSelection = false;
    list().Update();
    list().Refresh();
    passToList(event);
}

void HoverState::OnKillFocus(wxFocusEvent& event)
{
    // Restarts the count without cancelling the request, so the full delay has to pass again.
    m_editorTicks = 0;
    list().Update();
    list().Refresh();
    passToList(event);
}

void HoverState::OnTimer(wxTimerEvent& event)
{
    // Both timers arrive here and are told apart by id. This one marks the end of a run of typing.
    if (event.GetId() == m_matchTimerId) {
        m_matchTimer.Stop();
        m_matchActive = false;
        return;
    }
    // The order of the tests matters: a tick is counted only for the editor timer and only while a
    // request is pending.
    if (event.GetId() != m_editorTimerId || !m_editorPending || ++m_editorTicks <= EditorTicks)
        return;
    m_editorTimer.Stop();
    KQListEvent show = listEvent(list(), wxUTILS_EVT_LC_SHOW_IN_PLACE_EDITOR, m_pressedItem, m_releasedPosition);
    show.setColumn(m_releasedColumn);
    process(list(), show);
}

// ---- drag -------------------------------------------------------------------

void DragState::OnEntry(void* data)
{
    m_item = static_cast<KQListItem_*>(data);
    // With the mouse captured, moves and the release still arrive when the pointer is outside the
    // panel.
    list().getScrollablePanel()->CaptureMouse();
}

void DragState::OnExit()
{
    KQScrollPanel* panel = list().getScrollablePanel();
    // The capture may already be gone, and wxWidgets does not allow releasing a mouse that is not
    // captured.
    if (panel->HasCapture())
        panel->ReleaseMouse();
}

bool DragState::OnMouseMove(wxMouseEvent& event)
{
    KQListEvent dragging = listEvent(list(), wxUTILS_EVT_LC_DRAGGING, m_item, event.GetPosition());
    process(list(), dragging);
    return false;
}

void DragState::OnMouseLeave(wxMouseEvent& event)
{
    KQListEvent leaving = listEvent(list(), wxUTILS_EVT_LC_DRAGGING_LEAVING_WINDOW, m_item, event.GetPosition());
    // Leaving the window ends the drag only if a handler accepts it, and then without an end-drag
    // event.
    if (process(list(), leaving))
        getController().setCurrentState(HoverStateId, nullptr);
}

// A null item reports a cancelled drag. The state changes first, so handlers of the end event find
// the list hovering again.
void DragState::endDrag(KQListItem_* item, const wxPoint& point)
{
    getController().setCurrentState(HoverStateId, nullptr);
    KQListEvent end = listEvent(list(), wxUTILS_EVT_LC_END_DRAG, item, point);
    process(list(), end);
}

bool DragState::OnLeftButtonUp(wxMouseEvent& event)
{
    endDrag(m_item, event.GetPosition());
    return true;
}

bool DragState::OnRightButtonDown(wxMouseEvent& event)
{
    // The matching button release would otherwise reach HoverState, which answers it with a
    // context menu.
    getController().eatNextEvent(wxEVT_RIGHT_UP);
    endDrag(nullptr, event.GetPosition());
    return true;
}

bool DragState::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
        return false;
    getController().eatNextEvent(wxEVT_KEY_UP);
    endDrag(nullptr, wxPoint(0, 0));
    return true;
}

// ---- drag select ------------------------------------------------------------

void DragSelectState::OnEntry(void* data)
{
    KQListControl& l = list();
    KQScrollPanel* panel = l.getScrollablePanel();
    const wxPoint point = data ? *static_cast<wxPoint*>(data) : wxPoint();
    // Captures only if the start point is visible in the panel; OnExit therefore checks before it
    // releases.
    if (panel->GetClientRect().Contains(panel->logicalToClient(point)))
        panel->CaptureMouse();
    panel->SetFocus();
    m_start = point;
    m_rect = wxRect(point, wxSize(0, 0));
    // Fallback for a start over empty space; over an item, the column under the point replaces it.
    m_column = l.getSelectionColumn();
    m_startRow = -1;
    if (KQListItem_* item = l.itemHitTest(point, nullptr)) {
        m_column = l.columnHitTest(point, nullptr);
        m_startRow = item->getIndex();
    }
}

void DragSelectState::OnExit()
{
    KQScrollPanel* panel = list().getScrollablePanel();
    if (panel->HasCapture())
        panel->ReleaseMouse();
    // Removes the temporary highlight however the state is left.
    list().clearHighlightedItems(m_column);
}

bool DragSelectState::OnMouseMove(wxMouseEvent& event)
{
    if (!event.LeftIsDown())
        return false;
    KQListControl& l = list();
    const wxPoint p = event.GetPosition();
    // Normalised, so dragging in any direction gives a positive size: from (50,80) to (20,100) the
    // rectangle starts at (20,80) and is 30 by 20.
    m_rect = wxRect(wxPoint(std::min(p.x, m_start.x), std::min(p.y, m_start.y)),
                    wxSize(std::abs(p.x - m_start.x), std::abs(p.y - m_start.y)));
    // The rectangle is in content coordinates; the request takes client ones.
    wxRect client = m_rect;
    client.SetPosition(l.getScrollablePanel()->logicalToClient(m_rect.GetPosition()));
    // false only highlights; the release repeats the request with true to select.
    l.requestHighlightItemsInScreenRect(m_column, client, false);
    l.getScrollablePanel()->Refresh(false);
    l.Update();
    l.Refresh();
    return true;
}

bool DragSelectState::OnLeftButtonUp(wxMouseEvent& event)
{
    KQListControl& l = list();
    // Uses the rectangle of the last move, not the release point.
    wxRect client = m_rect;
    client.SetPosition(l.getScrollablePanel()->logicalToClient(m_rect.GetPosition()));
    l.onRequestClearHighlightedItems(m_column);
    l.requestHighlightItemsInScreenRect(m_column, client, true);
    // Read before the state change, so the end event reports the column of this drag.
    const int column = m_column;
    getController().setCurrentState(HoverStateId, nullptr);
    KQListItem_* item =
        l.requestItemHitTest(l.getScrollablePanel()->logicalToClient(event.GetPosition()), nullptr);
    // A release over empty space still selects, but sends no end event.
    if (item) {
        // The end of the selection goes to the list itself: an item's user
        // data is the caller's pointer, not a window to send events to.
        KQListEvent end = listEvent(l, wxUTILS_EVT_LC_END_DRAG_SELECT, item, event.GetPosition());
        end.setColumn(column);
        process(l, end);
    }
    return true;
}

} // namespace wxUtils::KQListControlStates
