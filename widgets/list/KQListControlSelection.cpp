// KQListControl: the selection, its grouped events and the keyboard moves.
#include "widgets/list/KQListControl.h"

#include <algorithm>

namespace wxUtils {

// Keeps the selected items in the order they were selected, mirrors membership in each item's
// Selected flag, and tells listeners about changes. Keyboard and mouse moves work out a target row
// and end in select or clearSelection, which edit the vector and the flags together. Item events
// go out at once, while the general changed event waits until the outermost group closes. The
// focus item is separate state: it marks where the next shift or keyboard move starts from, and
// may rest on an unselected row.
KQListEvent KQListControl::makeEvent(wxEventType type, KQListItem_* item) const
{
    KQListEvent event(type, GetId());
    event.SetEventObject(const_cast<KQListControl*>(this));
    event.setItem(item);
    return event;
}

bool KQListControl::send(KQListEvent& event) { return GetEventHandler()->ProcessEvent(event); }

void KQListControl::sendSelectionEvent(wxEventType type, KQListItem_* item)
{
    KQListEvent event = makeEvent(type, item);
    send(event);
    // Outside a group each item event is followed by its own changed event; inside one, the end of
    // the group sends it. The type test keeps a changed event from being followed by a second one.
    if (m_groupDepth == 0 && type != wxUTILS_EVT_LC_SELECTION_CHANGED) {
        KQListEvent changed = makeEvent(wxUTILS_EVT_LC_SELECTION_CHANGED, nullptr);
        send(changed);
    }
}

void KQListControl::selectionEventGroupingEnd()
{
    // Groups nest, so only the outermost end sends the event, and it does so even if no item
    // changed. An end without a begin is ignored.
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        sendSelectionEvent(wxUTILS_EVT_LC_SELECTION_CHANGED, nullptr);
}

void KQListControl::select(KQListItem_* item, bool selected)
{
    // An item already in the wanted state sends no event and is not added twice, so ranges may
    // overlap the current selection.
    if (!item || hasKQStyle(KQLC_NO_SELECTION) || item->isSelected() == selected)
        return;
    KQListControlSelectionEventAggregator group(this);
    const bool multiple = hasKQStyle(KQLC_MULTIPLE_SELECTION);
    if (!multiple)
        clearSelection();
    if (selected) {
        m_selection.push_back(item);
        // With multiple selection the focus stays put here; callers place it themselves.
        if (!multiple)
            m_focusItem = item;
        item->flags |= KQListItem_::Selected;
    } else {
        std::erase(m_selection, item);
        item->flags &= ~KQListItem_::Selected;
    }
    sendSelectionEvent(selected ? wxUTILS_EVT_LC_ITEM_SELECTED : wxUTILS_EVT_LC_ITEM_DESELECTED, item);
    Refresh(false);
}

void KQListControl::selectExclusively(KQListItem_* item)
{
    if (!item || getSelectedItem() == item || hasKQStyle(KQLC_NO_SELECTION))
        return;
    {
        KQListControlSelectionEventAggregator group(this);
        clearSelection();
        m_focusItem = item;
        select(item, true);
    }
    Update();
    Refresh(false);
}

void KQListControl::clearSelection()
{
    if (hasKQStyle(KQLC_NO_SELECTION) || m_selection.empty())
        return;
    {
        KQListControlSelectionEventAggregator group(this);
        while (!m_selection.empty()) {
            KQListItem_* item = m_selection.back();
            // Vector and flag are both updated before the event, so a handler sees the item as
            // already deselected. Items leave newest first: selected as 3, 1, 5, they are reported
            // as 5, 1, 3.
            m_selection.pop_back();
            item->flags &= ~KQListItem_::Selected;
            sendSelectionEvent(wxUTILS_EVT_LC_ITEM_DESELECTED, item);
        }
    }
    Refresh(false);
}

void KQListControl::selectRange(KQListItem_* from, KQListItem_* to, bool clearFirst)
{
    if (!from || !to || !hasKQStyle(KQLC_MULTIPLE_SELECTION) || hasKQStyle(KQLC_NO_SELECTION))
        return;
    {
        KQListControlSelectionEventAggregator group(this);
        if (clearFirst)
            clearSelection();
        // The ends may come in either order; both are included.
        if (isItemAbove(to, from))
            std::swap(from, to);
        for (int i = from->index; i <= to->index; ++i)
            select(m_items[i].get(), true);
    }
    Refresh(false);
}

void KQListControl::toggleSelected(KQListItem_* item)
{
    if (!item || hasKQStyle(KQLC_NO_SELECTION))
        return;
    select(item, !item->isSelected());
    Refresh(false);
}

void KQListControl::setSelection(const Items& items)
{
    {
        KQListControlSelectionEventAggregator group(this);
        clearSelection();
        // With single selection each select clears the one before, so the last item in the list
        // remains.
        for (KQListItem_* item : items)
            select(item, true);
    }
    Refresh(false);
}

void KQListControl::getSelectionInViewOrder(Items& out) const
{
    out = m_selection;
    std::sort(out.begin(), out.end(), [](const KQListItem_* a, const KQListItem_* b) { return a->index < b->index; });
}

KQListItem_* KQListControl::getFirstSelectedItem() const
{
    Items ordered;
    getSelectionInViewOrder(ordered);
    return ordered.empty() ? nullptr : ordered.front();
}

KQListItem_* KQListControl::getLastSelectedItem() const
{
    Items ordered;
    getSelectionInViewOrder(ordered);
    return ordered.empty() ? nullptr : ordered.back();
}

// Replaces the selection with a range ending at p, finding the fixed end from the view-order ends
// of the selection and the focus. With rows 2 to 5 selected and p at 8, focus on 5 gives 2 to 8,
// but focus on 2 makes 5 the fixed end and gives 5 to 8. Without a selection or a focus nothing
// changes.
void KQListControl::shiftSelect(KQListItem_* p)
{
    Items ordered;
    getSelectionInViewOrder(ordered);
    KQListItem_* focus = m_focusItem;
    if (!p || ordered.empty() || !focus)
        return;
    KQListItem_* first = ordered.front();
    KQListItem_* last = ordered.back();
    KQListItem_* from = first;
    KQListItem_* to = p;
    if (isItemAbove(p, last)) {
        // The focus can lie below the selection after a move with Control: rows 2 to 5 selected,
        // focus on 7 and p at 3 gives 3 to 5.
        if (isItemAbove(last, focus))
            from = last;
    } else if (isItemAbove(first, p)) {
        to = focus == first ? last : first;
        from = p;
    } else if (isItemAbove(p, focus)) {
        from = p;
        to = last;
    }
    selectRange(from, to, true);
    m_focusItem = p;
}

void KQListControl::controlShiftSelect(KQListItem_* p)
{
    // Adds the rows between the old focus and p and keeps the rest, so the focus must be read
    // before it moves.
    if (m_focusItem)
        selectRange(p, m_focusItem, false);
    m_focusItem = p;
}

void KQListControl::mouseSelect(KQListItem_* p, bool control, bool shift)
{
    if (hasKQStyle(KQLC_MULTIPLE_SELECTION) && !m_selection.empty() && shift) {
        control ? controlShiftSelect(p) : shiftSelect(p);
        return;
    }
    // Set here because selectExclusively returns early, leaving the focus alone, when p is already
    // the only selected item.
    m_focusItem = p;
    if (control)
        toggleSelected(p);
    else
        requestSelectExclusively(p);
}

void KQListControl::moveToNeighbour(KQListItem_* item, KQListItem_* neighbour, bool control, bool shift)
{
    if (!neighbour)
        return;
    if (shift && hasKQStyle(KQLC_MULTIPLE_SELECTION)) {
        KQListControlSelectionEventAggregator group(this);
        // A selected neighbour means the move goes back over the run, so the row being left is
        // dropped: from 5 to 4 with 2 to 5 selected leaves 2 to 4. Otherwise the run grows by the
        // neighbour.
        if (neighbour->isSelected())
            select(item, false);
        select(neighbour, true);
    } else if (!control) {
        requestSelectExclusively(neighbour);
    }
    // Control without shift reaches this point with the selection untouched, moving only the
    // focus.
    m_focusItem = neighbour;
    ensureVisible(neighbour);
}

void KQListControl::selectPreviousRow(KQListItem_* item, bool control, bool shift)
{
    moveToNeighbour(item, getPreviousItem(item), control, shift);
}

void KQListControl::selectNextRow(KQListItem_* item, bool control, bool shift)
{
    moveToNeighbour(item, getNextItem(item), control, shift);
}

void KQListControl::moveToTarget(KQListItem_* target, bool shift)
{
    if (!target)
        return;
    if (shift && hasKQStyle(KQLC_MULTIPLE_SELECTION))
        shiftSelect(target);
    else
        requestSelectExclusively(target);
    ensureVisible(target);
}

void KQListControl::selectPageUp(KQListItem_* item, bool, bool shift) { moveToTarget(getPageUpItem(item), shift); }
void KQListControl::selectPageDown(KQListItem_* item, bool, bool shift) { moveToTarget(getPageDownItem(item), shift); }
void KQListControl::selectHome(KQListItem_*, bool, bool shift) { moveToTarget(getFirstItem(), shift); }
void KQListControl::selectEnd(KQListItem_*, bool, bool shift) { moveToTarget(getLastItem(), shift); }

void KQListControl::selectPreviousColumn(KQListItem_* item, bool, bool)
{
    if (getSelectionColumn() > 0)
        setSelectionColumn(getSelectionColumn() - 1);
    requestSelectExclusively(item);
    m_focusItem = item;
    ensureVisible(item);
}

void KQListControl::selectNextColumn(KQListItem_* item, bool, bool)
{
    // The cast keeps the subtraction signed, so a list without columns compares against -1.
    if (getSelectionColumn() < static_cast<int>(getColumnCount()) - 1)
        setSelectionColumn(getSelectionColumn() + 1);
    requestSelectExclusively(item);
    m_focusItem = item;
    ensureVisible(item);
}

} // namespace wxUtils
