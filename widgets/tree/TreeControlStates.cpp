/*
 * Turns mouse, keyboard and timer input into selection, expansion, editing and drag-and-drop on a
 * TreeControl, using two states. WaitState handles ordinary input and remembers at the press what
 * the release or a move must still do. Once an armed press has moved far enough and the begin-drag
 * event is not vetoed, it switches the controller to DragState. That state captures the mouse,
 * reports the drag through the tree's Fire methods and goes back to WaitState on release, cancel
 * or an accepted leave. The states hold only data about the current gesture; selection and focus
 * belong to the tree, and its event handlers decide what a drop does.
 */
#include "widgets/tree/TreeControlStates.h"

#include "widgets/GUIServices.h"
#include "widgets/tree/TreeControl.h"

#include <wx/colordlg.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/utils.h>

namespace wxUtils::TreeControlStates {

namespace {
/// A drag starts once the mouse is more than this far from the press.
constexpr int DragStartDistanceSquared = 64;
constexpr int RenameTickMs = 20;
/// Ticks after the release of a slow second click before the editor is asked for.
constexpr int RenameTicks = 20;

bool ctrlHeld() { return wxGetKeyState(WXK_CONTROL); }
} // namespace

bool TreeState::OnMouseWheel(wxMouseEvent&)
{
    // A label edit is committed before the rows can move away beneath it. Returning false reports
    // the wheel event as not consumed.
    m_tree.commitRenameEdit();
    return false;
}

// The part code steers the handlers below: 1 toggles expansion, 2 can start a drag, 3 can do so
// only with KQTR_DRAG_FROM_ROW, 4 is a check box and 5 a colour swatch. Callers that don't need it
// pass null.
TreeItem* TreeState::hit(const wxPoint& point, int* part) const
{
    return m_tree.itemHitTest(point, part);
}

// ---- wait state -------------------------------------------------------------

WaitState::WaitState(GuiController& controller, TreeControl& tree) : TreeState("WaitState", controller, tree)
{
    // Both timers report to the same OnTimer, which tells them apart by these ids.
    m_matchTimerId = initTimer(m_matchTimer);
    m_renameTimerId = initTimer(m_renameTimer);
}

// A press that became a drag has its release handled by DragState, so OnLeftButtonUp does not get
// to clear these; entering the state does it instead.
void WaitState::OnEntry(void*)
{
    m_dragArmed = false;
    m_deferredClick = NoDeferredClick;
}

// Returns true only if a handler processed the colour change. In the other cases, a check box
// click included, the caller goes on with its normal press handling.
bool WaitState::pressCell(TreeItem& item, int part, const wxPoint& point)
{
    TreeControl& t = tree();
    if (part == 5) {
        const int column = t.hitTestColourSwatch(&item, point);
        wxColour colour = item.getColumnColour(static_cast<unsigned>(column));
        if (!showColourInPlaceEditor(colour))
            return false;
        // Stored before the event is sent, so a handler reading the item finds the new colour.
        item.setColumnColour(static_cast<unsigned>(column), colour);
        TreeEvent changed(wxUTILS_EVT_TREE_COLOUR_SWATCH_CHANGED, t.GetId());
        changed.SetEventObject(&t);
        changed.SetItem(&item);
        changed.setColumn(column);
        return t.GetEventHandler()->ProcessEvent(changed);
    }
    if (part == 4) {
        const int column = t.hitTestCheckBox(&item, point);
        const auto state = item.getColumnCheckboxState(column);
        // Any state other than checked becomes checked, an undetermined one included.
        const auto next = state == KQColumnItemAttr::CheckStateChecked ? KQColumnItemAttr::CheckStateUnchecked
                                                                        : KQColumnItemAttr::CheckStateChecked;
        // A click on a selected item applies to the whole selection, and the clicked item's new
        // state is used for all. With three items selected and the clicked one unchecked, all
        // three end up checked, even one that already was. The list is a copy, so the loop does
        // not depend on the live selection.
        const TreeControl::ItemList targets =
            item.IsSelected() ? t.GetSelection() : TreeControl::ItemList{&item};
        for (TreeItem* target : targets)
            t.setItemCheckState(target, column, next);
    }
    return false;
}

void WaitState::toggleExpansion(TreeItem& item)
{
    item.ToggleExpansion();
    // Sent after the toggle, so handlers see the new expansion state.
    tree().FireCollapseStateChangeEvent(&item);
}

void WaitState::toggleFromBox(TreeItem& item, bool shift)
{
    // With Shift the click acts on the whole branch; the direction follows from the item's own
    // state before the click.
    if (!shift)
        toggleExpansion(item);
    else if (item.IsExpanded())
        tree().CollapseAll(&item);
    else
        tree().ExpandAll(&item);
}

// Applies a press to the selection at once, or leaves a mark in m_deferredClick for
// OnLeftButtonUp. Deferring matters on part 2 of a selected item, where the press may begin a drag
// of the whole selection. With A, B and C selected, a press on B keeps all three for the drag;
// only a release without a drag reduces the selection to B.
void WaitState::pressSelect(TreeItem& item, int part, const wxMouseEvent& event)
{
    TreeControl& t = tree();
    const bool multi = t.hasKQStyle(TreeControl::KQTR_MULTIPLE_SELECTION);
    const bool haveSelection = t.GetSelectedItemCount() > 0;
    // Must come before SetFocusItem below, because both range methods read the old focus to find
    // the range. These presses do not arm a drag.
    if (event.ShiftDown() && multi && haveSelection) {
        if (event.ControlDown())
            DoControlShiftSelect(&item);
        else
            DoShiftSelect(&item);
        return;
    }
    t.SetFocusItem(&item);
    m_dragArmed = part == 2 || (part == 3 && t.hasKQStyle(TreeControl::KQTR_DRAG_FROM_ROW));
    if (event.ControlDown() && multi) {
        // Outside part 2 the toggle happens at once. On it, deselecting waits for the release, so
        // that a Ctrl-drag still includes this item.
        if (part != 2)
            t.ToggleSelection(&item);
        else if (item.IsSelected())
            m_deferredClick = DeselectOnRelease;
        else
            t.Select(&item, true);
        return;
    }
    if (part != 2 || !item.IsSelected())
        t.SelectExclusively(&item);
    else
        m_deferredClick = SelectExclusivelyOnRelease;
}

bool WaitState::OnLeftButtonDown(wxMouseEvent& event)
{
    TreeControl& t = tree();
    // Finishes an open label edit before the hit test and before the selection can change.
    t.commitRenameEdit();
    t.getScrollablePanel()->SetFocus();
    m_deferredClick = NoDeferredClick;
    m_selectedAtPress = false;
    int part = 0;
    TreeItem* item = hit(event.GetPosition(), &part);
    if (item) {
        // A handled cell press returns with m_selectedAtPress still false, so its release starts
        // no rename.
        if (item->IsEnabled() && pressCell(*item, part, event.GetPosition()))
            return true;
        // Read before pressSelect changes the selection. Renaming needs an item that was selected
        // before this click, so the click that first selects it doesn't count.
        m_selectedAtPress = item->IsSelected();
        const bool focused = t.HasFocus();
        if (part == 1)
            toggleFromBox(*item, event.ShiftDown());
        else if (part == 2 || (part == 3 && focused) ||
                 (part >= 3 && !focused && t.getColumnCount() > 1))
            pressSelect(*item, part, event);
    } else if (!t.hasKQStyle(TreeControl::KQTR_KEEP_SELECTION_ON_EMPTY_CLICK)) {
        t.ClearSelection();
    }
    t.Refresh();
    return true;
}

// Completes the click begun in OnLeftButtonDown: it prepares the rename, carries out the deferred
// selection change and then reports the click. A release on a check box skips all this and only
// drops the deferred change.
bool WaitState::OnLeftButtonUp(wxMouseEvent& event)
{
    TreeControl& t = tree();
    m_dragArmed = false;
    int part = 0;
    TreeItem* item = hit(event.GetPosition(), &part);
    if (part != 4) {
        m_releasePoint = event.GetPosition();
        m_releaseColumn = t.columnHitTest(m_releasePoint, nullptr);
        m_releaseItem = item;
        // A running timer is not restarted. It only counts ticks; m_renameArmed decides whether
        // they lead to an editor.
        if (!m_renameTimer.IsRunning() && item && m_selectedAtPress) {
            m_renameTicks = 0;
            m_renameTimer.Start(RenameTickMs);
        }
        // The release that ends a double click must not arm a rename. The flag serves for that one
        // release and is then reset.
        m_renameArmed = m_selectedAtPress && !m_doubleClicked;
        m_doubleClicked = false;
        // The item is null when the button is released over empty space; Select and
        // SelectExclusively then do nothing.
        if (m_deferredClick == DeselectOnRelease)
            t.Select(item, false);
        else if (m_deferredClick == SelectExclusivelyOnRelease)
            t.SelectExclusively(item);
        if (item) {
            TreeEvent clicked(wxUTILS_EVT_TREE_ITEM_CLICKED, t.GetId());
            clicked.SetEventObject(&t);
            clicked.SetItem(item);
            clicked.setColumn(m_releaseColumn);
            t.GetEventHandler()->ProcessEvent(clicked);
        }
    }
    m_deferredClick = NoDeferredClick;
    return true;
}

bool WaitState::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    TreeControl& t = tree();
    // The first click of the pair may have started the rename countdown; it is stopped so that no
    // editor opens over the activation.
    m_renameTimer.Stop();
    m_renameTicks = 0;
    m_doubleClicked = true;
    int where = 0;
    const int column = t.columnHitTest(event.GetPosition(), &where);
    // The same edge that shows the resize cursor in OnMouseMove; a double click there sizes the
    // column instead of reaching an item.
    if (column >= 0 && where == 2) {
        t.maximizeColumn(static_cast<unsigned>(column));
        return true;
    }
    int part = 0;
    TreeItem* item = hit(event.GetPosition(), &part);
    if (!item || part == 4)
        return false;
    // Activation comes first for parts 2 and 3, and the item expands or collapses only if no
    // handler processed that event.
    if (part == 1)
        toggleFromBox(*item, event.ShiftDown());
    else if ((part == 2 || part == 3) && !t.FireActivateEvent(item))
        toggleExpansion(*item);
    t.Refresh();
    return true;
}

bool WaitState::OnRightButtonDown(wxMouseEvent& event)
{
    TreeControl& t = tree();
    t.commitRenameEdit();
    t.getScrollablePanel()->SetFocus();
    TreeItem* item = hit(event.GetPosition(), nullptr);
    t.SetFocusItem(item);
    if (t.hasKQStyle(TreeControl::KQTR_HIGHLIGHT_CONTEXT_ITEM))
        t.SetHighlightFocusedItems(true);
    if (t.hasKQStyle(TreeControl::KQTR_RIGHT_CLICK_KEEPS_SELECTION))
        return false;
    if (item) {
        // An item that is already selected leaves the selection as it is, so a context menu can
        // act on all selected items.
        if (!item->IsSelected())
            t.SelectExclusively(item);
        t.Refresh();
        return true;
    }
    // A click within the header height is not a click on empty tree space and must not clear the
    // selection.
    if (t.hasKQStyle(TreeControl::KQTR_KEEP_SELECTION_ON_EMPTY_CLICK) || event.GetY() < t.getHeaderHeight())
        return false;
    t.ClearSelection();
    return true;
}

// The menu event waits for the release, when OnRightButtonDown has already set the focus and
// selection that the menu refers to.
bool WaitState::OnRightButtonUp(wxMouseEvent& event)
{
    TreeControl& t = tree();
    TreeItem* item = hit(event.GetPosition(), nullptr);
    if (!t.FireContextMenuEvent(item, event.GetPosition()))
        t.SetHighlightFocusedItems(false);
    return true;
}

bool WaitState::OnMouseMove(wxMouseEvent& event)
{
    TreeControl& t = tree();
    if (m_dragArmed) {
        const wxPoint d = event.GetPosition() - getController().getInitialPoint();
        // Compares squares to avoid a root; the limit is 8 pixels. A move of (8, 0) gives 64 and
        // is still a click, while (6, 6) gives 72 and starts the drag.
        if (d.x * d.x + d.y * d.y <= DragStartDistanceSquared)
            return false;
        // Disarmed before asking, so that after a veto the following moves do not ask again.
        m_dragArmed = false;
        const bool copy = event.ControlDown();
        t.FireSetTreeItemsEnabledStateEvent(copy);
        if (t.FireBeginDragEvent(event.GetPosition(), copy))
            getController().setCurrentState(DragStateId, nullptr);
        return true;
    }
    int where = 0;
    const int column = t.columnHitTest(event.GetPosition(), &where);
    // The resize cursor appears only where the user can really resize: on the edge of a column
    // that allows it and is not sized automatically.
    const bool edge = column >= 0 && where == 2 && t.getColumnAllowResize(static_cast<unsigned>(column)) &&
                      !t.getColumnAutosize(static_cast<unsigned>(column));
    wxSetCursor(wxCursor(edge ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
    return false;
}

// Extends or shrinks the selected block, treating the focus as its moving end and the opposite end
// as the anchor. With rows 2 to 4 selected and the focus on 4, row 6 gives 2 to 6 and row 3 gives
// 2 to 3. With the focus on 2, row 6 gives 4 to 6 and row 1 gives 1 to 4. Without a selection or a
// focus nothing happens.
void WaitState::DoShiftSelect(TreeItem* item)
{
    TreeControl& t = tree();
    TreeItem* a = t.GetFirstSelectedItem(nullptr);
    TreeItem* b = t.GetLastSelectedItem();
    TreeItem* focus = t.GetFocusItem();
    if (!item || !a || !b || !focus)
        return;
    TreeItem* from = nullptr;
    TreeItem* to = nullptr;
    if (item->getY() > b->getY()) {
        from = focus->getY() < b->getY() ? b : a;
        to = item;
    } else if (item->getY() < a->getY()) {
        from = item;
        to = focus == a ? b : a;
    } else if (item->getY() > focus->getY()) {
        from = item;
        to = b;
    } else {
        from = a;
        to = item;
    }
    t.SelectRange(from, to, true);
    // The clicked row becomes the moving end for the next Shift action.
    t.SetFocusItem(item);
}

void WaitState::DoControlShiftSelect(TreeItem* item)
{
    TreeControl& t = tree();
    // Adds the rows between focus and item and keeps what is already selected. Without a focus
    // only the focus is set.
    if (TreeItem* focus = t.GetFocusItem())
        t.SelectRange(item, focus, false);
    t.SetFocusItem(item);
}

bool WaitState::showColourInPlaceEditor(wxColour& colour)
{
    wxColourData data;
    data.SetColour(colour);
    data.SetChooseFull(true);
    wxColourDialog dialog(&tree(), &data);
    // The caller's colour is written only after OK, so cancelling leaves it untouched.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    colour = dialog.GetColourData().GetColour();
    return true;
}

void WaitState::delayInPlaceEditor()
{
    // The first 20 ticks only count; the 21st goes on, which is about 420 ms at 20 ms per tick. A
    // double click within that time stops the timer.
    if (++m_renameTicks <= RenameTicks)
        return;
    // The timer repeats, so it is stopped before the event to ask for the editor only once.
    m_renameTimer.Stop();
    TreeControl& t = tree();
    TreeEvent show(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR, t.GetId());
    show.SetEventObject(&t);
    show.SetItem(m_releaseItem);
    show.SetPoint(m_releasePoint);
    show.setColumn(m_releaseColumn);
    t.GetEventHandler()->ProcessEvent(show);
}

void WaitState::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_matchTimerId) {
        endIncrementalSearch();
        return;
    }
    // Ticks count only while a rename is armed and the release hit a column; -1 means it hit none.
    if (event.GetId() == m_renameTimerId && m_renameArmed && m_releaseColumn != -1)
        delayInPlaceEditor();
}

void WaitState::endIncrementalSearch()
{
    m_matchTimer.Stop();
    m_searchActive = false;
}

// Moves the focus by one visible row. Ctrl alone moves it without touching the selection;
// otherwise the selection follows.
bool WaitState::onArrowUpDown(const wxKeyEvent& event, bool down)
{
    TreeControl& t = tree();
    TreeItem* focus = t.GetFocusItem();
    TreeItem* p = down ? t.GetNextVisibleItem(focus) : t.GetPreviousVisibleItem(focus);
    if (!focus || !p)
        return true;
    const bool multi = t.hasKQStyle(TreeControl::KQTR_MULTIPLE_SELECTION);
    if (event.ShiftDown() && multi) {
        // Moving onto a selected row means the block is shrinking, so the row being left is
        // deselected. With rows 2 to 4 selected and the focus on 4, Shift+Up leaves 2 to 3.
        if (p->IsSelected())
            t.Select(focus, false);
        t.Select(p, true);
    } else if (!event.ControlDown()) {
        t.SelectExclusively(p);
    }
    // Needed even after SelectExclusively, which returns without moving the focus if p is already
    // the sole selection.
    t.SetFocusItem(p);
    t.EnsureVisible(p);
    return true;
}

// An expanded item collapses and stays current; otherwise the selection moves to the parent. With
// Shift and multiple selection the key acts like Up.
bool WaitState::onLeft(const wxKeyEvent& event)
{
    TreeControl& t = tree();
    TreeItem* focus = t.GetFocusItem();
    if (!focus)
        return true;
    if (event.ShiftDown() && t.hasKQStyle(TreeControl::KQTR_MULTIPLE_SELECTION))
        return onArrowUpDown(event, false);
    TreeItem* target = nullptr;
    if (focus->IsExpanded() && focus->GetChildCount() > 0) {
        toggleExpansion(*focus);
        target = focus;
    } else if (TreeItem* parent = focus->GetParent()) {
        // A hidden root cannot be shown as current, so a top-level item goes to the visible row
        // above it, if there is one.
        target = parent->isHiddenRoot() ? t.GetPreviousVisibleItem(focus) : parent;
    }
    if (target) {
        t.SelectExclusively(target);
        t.EnsureVisible(target);
    }
    return true;
}

bool WaitState::onRight(const wxKeyEvent& event)
{
    TreeControl& t = tree();
    TreeItem* focus = t.GetFocusItem();
    if (!focus)
        return true;
    // The first press only expands; a second one moves on to the next visible row.
    if (focus->IsCollapsed() && focus->GetChildCount() > 0) {
        toggleExpansion(*focus);
        return true;
    }
    TreeItem* next = t.GetNextVisibleItem(focus);
    if (!next)
        return true;
    if (event.ShiftDown()) {
        if (!focus->IsSelected())
            t.Select(focus, true);
        // The next row is already selected, so the block may be shrinking from its top. The
        // current row is dropped only if the row above is not selected: with 2 to 4 selected and
        // the focus on 2, row 2 goes and 3 gets the focus, but if row 1 is selected too, row 2
        // stays.
        if (next->IsSelected()) {
            TreeItem* before = t.GetPreviousVisibleItem(focus);
            if (!before || !before->IsSelected())
                t.Select(focus, false);
        } else {
            t.Select(next, true);
        }
        t.SetFocusItem(next);
    } else {
        t.SelectExclusively(next);
    }
    t.EnsureVisible(next);
    return true;
}

bool WaitState::onHomeEnd(const wxKeyEvent& event, bool end)
{
    TreeControl& t = tree();
    TreeItem* item = end ? t.GetLastVisibleItem(nullptr) : t.GetFirstVisibleItem();
    if (!item)
        return true;
    if (event.ShiftDown() && t.hasKQStyle(TreeControl::KQTR_MULTIPLE_SELECTION))
        DoShiftSelect(item);
    else
        t.SelectExclusively(item);
    t.EnsureVisible(item);
    return true;
}

// Offers the key to the application first; if a handler processes that event, the tree does
// nothing more. Keys that return false directly are reported as not consumed and skip the repaint
// at the end.
bool WaitState::OnKeyDown(wxKeyEvent& event)
{
    TreeControl& t = tree();
    TreeEvent keyEvent(wxUTILS_EVT_TREE_KEY_DOWN, t.GetId());
    keyEvent.SetEventObject(&t);
    keyEvent.SetKeyEvent(event);
    if (t.GetEventHandler()->ProcessEvent(keyEvent))
        return true;
    TreeItem* focus = t.GetFocusItem();
    const int code = event.GetKeyCode();
    bool consumed = true;
    switch (code) {
    case WXK_TAB: {
        // Sent to the parent window so that Tab leaves the tree for a sibling control; Shift
        // reverses the direction.
        wxNavigationKeyEvent navigate;
        navigate.SetDirection(!event.ShiftDown());
        navigate.SetEventObject(&t);
        navigate.SetCurrentFocus(&t);
        if (wxWindow* parent = t.GetParent())
            parent->GetEventHandler()->ProcessEvent(navigate);
        break;
    }
    case WXK_UP:
        consumed = onArrowUpDown(event, false);
        break;
    case WXK_DOWN:
        consumed = onArrowUpDown(event, true);
        break;
    case WXK_LEFT:
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        consumed = onLeft(event);
        break;
    case WXK_RIGHT:
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        consumed = onRight(event);
        break;
    case WXK_HOME:
        consumed = onHomeEnd(event, false);
        break;
    case WXK_END:
        consumed = onHomeEnd(event, true);
        break;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
        if (focus)
            t.ExpandAll(event.ShiftDown() ? focus->GetParent() : focus);
        break;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE:
        if (focus)
            t.CollapseAll(event.ShiftDown() ? focus->GetParent() : focus);
        break;
    // As with a double click, an activation that no handler processes toggles the item. Any
    // modifier key suppresses both.
    case WXK_RETURN:
        // Never consumed: an enclosing dialog's default button sees it too.
        if (event.GetModifiers() == wxMOD_NONE && focus && !t.FireActivateEvent(focus))
            toggleExpansion(*focus);
        return false;
    case WXK_F2:
        if (t.hasKQStyle(TreeControl::KQTR_NO_LABEL_EDIT))
            return false;
        if (focus)
            t.EditLabel(focus);
        break;
    case WXK_F10:
        if (!event.ShiftDown())
            return false;
        // Keyboard counterpart of the right click, with the menu placed at the lower left corner
        // of the focused item.
        if (focus)
            t.FireContextMenuEvent(focus, wxPoint(focus->GetBoundingRect().x, focus->GetBoundingRect().GetBottom()));
        break;
    case WXK_BACK:
        if (!focus)
            return false;
        if (focus->GetParent())
            t.SelectExclusively(focus->GetParent());
        break;
    default:
        if (event.ControlDown() && (code == 'A' || code == 'a')) {
            // Covers visible rows only, so children of collapsed items are left out. SelectRange
            // refuses this without multiple selection.
            t.SelectRange(t.GetFirstVisibleItem(), t.GetLastVisibleItem(nullptr), true);
            break;
        }
        return false;
    }
    if (consumed) {
        // Update paints at once instead of waiting for the queue to empty, so a held-down key
        // shows each step.
        t.Refresh();
        t.Update();
    }
    return consumed;
}

bool WaitState::OnChar(wxKeyEvent& event)
{
    TreeControl& t = tree();
    // Each character restarts the timeout; when it runs out, endIncrementalSearch makes the next
    // character begin a new text.
    m_matchTimer.Start(TreeControl::INCREMENTAL_MATCH_TIMEOUT);
    if (!m_searchActive) {
        m_typedText.clear();
        // The start stays fixed while the text grows. Each longer text is searched again from the
        // same place, not from beyond the last match, so the current match can remain selected.
        m_searchStart = t.GetNextVisibleItem(t.GetFocusItem());
        m_searchActive = true;
    }
    m_typedText += wxUniChar(event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey())
                                                               : event.GetKeyCode());
    // Looks from the start point first, then from the root, so that items before the focus can be
    // found too.
    TreeItem* match = t.MatchItem(m_typedText, m_searchStart, true);
    if (!match)
        match = t.MatchItem(m_typedText, t.GetRoot(), true);
    if (match) {
        t.SelectExclusively(match);
        t.EnsureVisible(match);
    }
    t.Refresh();
    return false;
}

void WaitState::OnNavigationKey(wxNavigationKeyEvent&) { tree().getScrollablePanel()->SetFocus(); }

void WaitState::OnSetFocus(wxFocusEvent&) { tree().Refresh(); }

void WaitState::OnKillFocus(wxFocusEvent&)
{
    // The release may go to another window, so a later move must not start a drag from this old
    // press.
    m_dragArmed = false;
    tree().Refresh();
}

// ---- drag state -------------------------------------------------------------

DragState::DragState(GuiController& controller, TreeControl& tree) : TreeState("DragState", controller, tree)
{
    m_hoverTimerId = initTimer(m_hoverTimer);
    m_scrollTimerId = initTimer(m_scrollTimer);
}

void DragState::OnEntry(void*)
{
    m_hoverItem = nullptr;
    // With the capture, moves and the release arrive even when the pointer is outside the panel.
    // OnExit must give it back.
    tree().getScrollablePanel()->CaptureMouse();
    // Scrolling runs for the whole drag, while the hover timer is started only by mouse moves.
    m_scrollTimer.Start(TreeControl::DRAG_SCROLL_TIMEOUT);
}

void DragState::OnExit()
{
    m_hoverTimer.Stop();
    m_scrollTimer.Stop();
    KQScrollPanel* panel = tree().getScrollablePanel();
    // wxWidgets requires the window to hold the capture when releasing it, and the capture may
    // already be gone here.
    if (panel->HasCapture())
        panel->ReleaseMouse();
    // Undoes the enabled states that handlers may have set on items as drop targets during the
    // drag.
    tree().EnableAll(true, nullptr);
    wxSetCursor(wxCursor(wxCURSOR_ARROW));
    tree().Refresh();
}

void DragState::endDrag(TreeItem* target, const wxPoint& point, bool copy)
{
    // The state is left first, so that the capture and timers are gone before the handler runs, as
    // it may open a dialog. A null target stands for a cancelled drag, but also for a release over
    // empty space.
    getController().setCurrentState(WaitStateId, nullptr);
    tree().FireEndDragEvent(target, point, copy);
}

bool DragState::OnLeftButtonUp(wxMouseEvent& event)
{
    endDrag(hit(event.GetPosition(), nullptr), event.GetPosition(), event.ControlDown());
    return true;
}

// Swallowed so that the press changes nothing in the tree; the release that follows cancels the
// drag.
bool DragState::OnRightButtonDown(wxMouseEvent&) { return true; }

bool DragState::OnRightButtonUp(wxMouseEvent& event)
{
    endDrag(nullptr, event.GetPosition(), event.ControlDown());
    return true;
}

bool DragState::OnMouseMove(wxMouseEvent& event)
{
    TreeControl& t = tree();
    const bool copy = event.ControlDown();
    m_lastPoint = event.GetPosition();
    m_hoverItem = hit(m_lastPoint, nullptr);
    setCursor(copy);
    // Restarted on each move, so it fires only after the pointer has rested for the full timeout.
    m_hoverTimer.Start(TreeControl::HOVER_EXPAND_TIMEOUT);
    t.FireSetTreeItemsEnabledStateEvent(copy);
    t.FireDraggingEvent(m_hoverItem, m_lastPoint, copy);
    t.Refresh();
    t.Update();
    return true;
}

void DragState::OnMouseLeave(wxMouseEvent& event)
{
    // If a handler processes the event, the drag ends here without an end-drag event. Otherwise it
    // continues outside the window.
    if (tree().FireDraggingLeavingWindowEvent(m_hoverItem, event.GetPosition(), event.ControlDown()))
        getController().setCurrentState(WaitStateId, nullptr);
}

bool DragState::OnKeyDown(wxKeyEvent& event)
{
    TreeControl& t = tree();
    if (event.GetKeyCode() == WXK_ESCAPE) {
        endDrag(nullptr, wxPoint(0, 0), event.ControlDown());
        return true;
    }
    // Pressing or releasing Ctrl switches between copy and move without a mouse move, so the
    // enabled states and cursor are refreshed here and in OnKeyUp.
    if (event.GetKeyCode() == WXK_CONTROL) {
        t.FireSetTreeItemsEnabledStateEvent(true);
        setCursor(true);
        t.Refresh();
        return true;
    }
    return false;
}

bool DragState::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_CONTROL)
        return false;
    tree().FireSetTreeItemsEnabledStateEvent(false);
    setCursor(false);
    tree().Refresh();
    return true;
}

void DragState::onHoverExpand()
{
    KQScrollPanel* panel = tree().getScrollablePanel();
    // A timer event carries no position, so the pointer is queried and converted from screen to
    // client to logical coordinates, the last step allowing for scrolling.
    const wxPoint point = panel->clientToLogical(panel->ScreenToClient(wxGetMousePosition()));
    TreeItem* item = hit(point, nullptr);
    if (item && item->GetChildCount() > 0 && item->IsCollapsed()) {
        item->Expand();
        // The newly shown children need their enabled states too. Ctrl is polled because there is
        // no mouse or key event to ask.
        tree().FireSetTreeItemsEnabledStateEvent(ctrlHeld());
    }
}

void DragState::onDragScroll()
{
    if (!m_hoverItem)
        return;
    TreeControl& t = tree();
    const int y = t.ScreenToClient(wxGetMousePosition()).y;
    const int h = m_hoverItem->getHeight();
    TreeItem* next = nullptr;
    // The scroll zones are one row high. With rows of 20 and a control height of 300, y from 280
    // scrolls down and y up to 20 scrolls up, including negative values above the window.
    // Requiring y > h lets the upper zone win where a very low control makes them overlap.
    if (y > h && y >= t.GetSize().y - h)
        next = t.GetNextVisibleItem(m_hoverItem);
    else if (y <= h)
        next = t.GetPreviousVisibleItem(m_hoverItem);
    if (next) {
        // The hover item moves along with the scrolling, so each tick advances one further row and
        // the drop highlight follows. At either end next is null and nothing moves.
        m_hoverItem = next;
        t.EnsureVisible(next);
    }
}

void DragState::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_hoverTimerId)
        onHoverExpand();
    else if (event.GetId() == m_scrollTimerId)
        onDragScroll();
    tree().Refresh();
}

void DragState::OnPaint(wxDC& dc)
{
    TreeControl& t = tree();
    if (!m_hoverItem || !m_hoverItem->IsEnabled() ||
        !t.hasKQStyle(TreeControl::KQTR_DRAG_COPY | TreeControl::KQTR_DRAG_REPARENT))
        return;
    const GUIServices& services = *GUIServices::getInstance();
    dc.SetPen(services.getControlSelectedBackgroundPen());
    dc.SetBrush(services.getControlSelectedBackgroundBrush());
    // The filled rectangle covers the label already painted, so the text is drawn again on top in
    // the selected style.
    dc.DrawRectangle(m_hoverItem->GetLabelBoundingRect());
    if (!m_hoverItem->GetLabel().empty()) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        services.drawControlSelectedText(dc, m_hoverItem->GetLabel(),
                                         wxPoint(m_hoverItem->getTextX(), m_hoverItem->getTextY()));
    }
}

void DragState::setCursor(bool copy)
{
    TreeControl& t = tree();
    // The arrow is the default, so leaving an item for empty space also removes an earlier drag
    // cursor.
    wxSetCursor(wxCursor(wxCURSOR_ARROW));
    if (!m_hoverItem || !t.hasKQStyle(TreeControl::KQTR_DRAG_COPY | TreeControl::KQTR_DRAG_REPARENT))
        return;
    // A disabled item refuses the drop, whatever the mode. Ctrl without the copy style shows the
    // reparent cursor, matching initDragDropEvent, which then reports no copy.
    if (!m_hoverItem->IsEnabled())
        wxSetCursor(wxCursor(wxCURSOR_NO_ENTRY));
    else if (copy && t.hasKQStyle(TreeControl::KQTR_DRAG_COPY))
        wxSetCursor(t.getDragCopyCursor());
    else
        wxSetCursor(t.getDragReparentCursor());
}

} // namespace wxUtils::TreeControlStates
