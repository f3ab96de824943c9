// TreeControl: the selection, its grouped events and the events the tree
// sends on behalf of its interaction.
#include "widgets/tree/TreeControl.h"

#include <algorithm>

namespace wxUtils {

TreeEvent TreeControl::makeEvent(wxEventType type, TreeItem* item) const
{
    TreeEvent event(type, GetId());
    event.SetEventObject(const_cast<TreeControl*>(this));
    event.SetItem(item);
    return event;
}

// The event goes through GetEventHandler(), so handlers pushed onto the window see it too. True
// means a handler processed the event without skipping it.
bool TreeControl::send(TreeEvent& event)
{
    return GetEventHandler()->ProcessEvent(event);
}

// Returns false only for a null item; an item already in the wanted state gives true without any
// event. Selection state lives both in the item's own flag and in m_selection, so both are changed
// before the events go out and a handler sees them agree.
bool TreeControl::Select(TreeItem* item, bool select)
{
    if (!item)
        return false;
    // A hidden root has no row to show as selected, so the request is accepted but not carried
    // out.
    if ((IsRootHidden() && item == m_root) || item->IsSelected() == select)
        return true;
    // Holds back the summary event while ClearSelection and this change send their item events, so
    // that listeners get one selection change instead of two.
    KQTreeControlSelectionEventAggregator grouping(this);
    if (!hasKQStyle(KQTR_MULTIPLE_SELECTION))
        ClearSelection();
    if (select)
        m_selection.push_back(item);
    else
        std::erase(m_selection, item);
    item->Select(select);
    setSelectionDirty();
    fireItemSelectedEvent(item, select);
    redraw();
    return true;
}

void TreeControl::fireItemSelectedEvent(TreeItem* item, bool selected)
{
    if (m_selectionEventsEnabled) {
        TreeEvent event = makeEvent(selected ? wxUTILS_EVT_TREE_ITEM_SELECTED : wxUTILS_EVT_TREE_ITEM_DESELECTED, item);
        send(event);
    }
    // Inside a group the summary waits for selectionEventGroupingEnd.
    if (m_selectionGrouping == 0)
        fireSelectionChangedEvent();
}

void TreeControl::fireSelectionChangedEvent()
{
    // With events disabled the dirty flag stays set, so the change is still reported by the first
    // call after they are enabled again.
    if (!m_selectionEventsEnabled || !m_selectionDirty)
        return;
    // Cleared before sending, so a handler that changes the selection can mark it dirty again and
    // get an event of its own.
    m_selectionDirty = false;
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_SEL_CHANGED, nullptr);
    send(event);
}

void TreeControl::selectionEventGroupingEnd()
{
    // Groups nest: going from 2 to 1 sends nothing, going from 1 to 0 sends the summary. The test
    // for > 0 keeps an unmatched call from taking the count below zero.
    if (m_selectionGrouping > 0 && --m_selectionGrouping == 0)
        fireSelectionChangedEvent();
}

// False also means that item was already the sole selection; the focus is then left where it is,
// so callers that need it moved must do that themselves.
bool TreeControl::SelectExclusively(TreeItem* item)
{
    if (!item || (m_selection.size() == 1 && m_selection.front() == item))
        return false;
    KQTreeControlSelectionEventAggregator grouping(this);
    ClearSelection();
    SetFocusItem(item);
    return Select(item, true);
}

bool TreeControl::SelectRange(TreeItem* a, TreeItem* b, bool clear)
{
    if (!a || !b || !hasKQStyle(KQTR_MULTIPLE_SELECTION))
        return false;
    {
        // The inner scope closes the group before the final redraw. Rows that are already selected
        // send no event, because Select returns early for them.
        KQTreeControlSelectionEventAggregator grouping(this);
        if (clear)
            ClearSelection();
        if (a->IsAbove(b))
            std::swap(a, b);
        TreeItem* end = GetNextVisibleItem(b);
        for (TreeItem* item = a; item && item != end; item = GetNextVisibleItem(item))
            Select(item, true);
    }
    redraw();
    return true;
}

bool TreeControl::ToggleSelection(TreeItem* item)
{
    return item && Select(item, !item->IsSelected());
}

void TreeControl::ClearSelection()
{
    if (m_selection.empty())
        return;
    setSelectionDirty();
    {
        KQTreeControlSelectionEventAggregator grouping(this);
        // Tests for emptiness on each pass and holds no iterator, since handlers run inside the
        // loop and may change m_selection. The item is unflagged and removed before its event is
        // sent.
        while (!m_selection.empty()) {
            TreeItem* item = m_selection.back();
            item->Select(false);
            m_selection.pop_back();
            fireItemSelectedEvent(item, false);
        }
    }
    redraw();
}

// The list passed in must not be m_selection itself, which ClearSelection empties before the loop.
// Without multiple selection each Select clears the one before, so the last item wins.
void TreeControl::SetSelection(const ItemList& items)
{
    KQTreeControlSelectionEventAggregator grouping(this);
    ClearSelection();
    for (TreeItem* item : items)
        Select(item, true);
}

void TreeControl::GetSelectionInViewOrder(ItemList& out) const
{
    // Sorts a copy; m_selection itself keeps the order in which items were selected.
    out = m_selection;
    std::stable_sort(out.begin(), out.end(), CompareTreeItemsSpatially);
}

TreeControl::ItemList TreeControl::GetSelectionWithoutChildren() const
{
    ItemList result;
    // Drops items that a selected ancestor already covers: with a parent and its child both
    // selected, only the parent is returned, so a drag does not handle the child twice.
    std::copy_if(m_selection.begin(), m_selection.end(), std::back_inserter(result),
                 [](const TreeItem* item) { return !item->HasSelectedAncestor(); });
    std::stable_sort(result.begin(), result.end(), CompareTreeItemsSpatially);
    return result;
}

// Events on behalf of the interaction

bool TreeControl::initDragDropEvent(TreeEvent& event, TreeItem* item, const wxPoint& point, bool copy)
{
    event.SetItems(GetSelectionWithoutChildren());
    event.SetItem(item);
    event.SetPoint(point);
    // Ctrl asks for a copy, but the event reports one only if the tree's style permits copying.
    event.SetDragCopy(copy && hasKQStyle(KQTR_DRAG_COPY));
    event.SetEventObject(this);
    return true;
}

bool TreeControl::FireContextMenuEvent(TreeItem* item, const wxPoint& point)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU, item);
    event.SetPoint(point);
    const bool processed = send(event);
    // Without a handler no menu belongs to the highlighted item, so the highlight is taken off
    // again.
    if (!processed)
        SetHighlightFocusedItems(false);
    return processed;
}

bool TreeControl::FireActivateEvent(TreeItem* item)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_ITEM_ACTIVATED, item);
    return send(event);
}

bool TreeControl::FireBeginDragEvent(const wxPoint& point, bool copy)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_BEGIN_DRAG, nullptr);
    initDragDropEvent(event, nullptr, point, copy);
    send(event);
    // The handler's veto decides, not whether some handler processed the event.
    return event.IsAllowed();
}

bool TreeControl::FireDraggingEvent(TreeItem* item, const wxPoint& point, bool copy)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_DRAGGING, item);
    initDragDropEvent(event, item, point, copy);
    return send(event);
}

bool TreeControl::FireDraggingLeavingWindowEvent(TreeItem* item, const wxPoint& point, bool copy)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_DRAGGING_LEAVING_WINDOW, item);
    initDragDropEvent(event, item, point, copy);
    return send(event);
}

bool TreeControl::FireEndDragEvent(TreeItem* item, const wxPoint& point, bool copy)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_END_DRAG, item);
    initDragDropEvent(event, item, point, copy);
    return send(event);
}

bool TreeControl::FireSetTreeItemsEnabledStateEvent(bool copy)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_SET_ENABLED_STATES, nullptr);
    initDragDropEvent(event, nullptr, wxPoint(0, 0), copy);
    return send(event);
}

bool TreeControl::FireCollapseStateChangeEvent(TreeItem* item)
{
    TreeEvent event = makeEvent(wxUTILS_EVT_TREE_ITEM_COLLAPSE_STATE_CHANGE, item);
    return send(event);
}

} // namespace wxUtils
