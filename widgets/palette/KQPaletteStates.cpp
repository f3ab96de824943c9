/*
 * Turns mouse events on a palette's panel into selection changes, item hooks and drags, and passes
 * dropped data on to the palette. A left press on an item makes HoverState hand over to one of the
 * pressed states, with the press point as entry data. Those states keep the point, not the item,
 * and repeat the hit test whenever they need the item, so each use has to allow for null. The
 * selection and the anchor of Shift ranges live in the palette, and a release, a drag or a lost
 * button leads back to hovering.
 */
#include "widgets/palette/KQPaletteStates.h"

#include "widgets/palette/KQPalette.h"

#include <cstdlib>

namespace wxUtils {

const wxString KQPaletteItemsFormat = "PaletteItems";

namespace KQPaletteStates {

namespace {
constexpr int HoverTimerMs = 1000;

void toggle(KQPalette& palette, KQPaletteItem* item)
{
    if (!item)
        return;
    if (palette.isSelectedItem(item))
        palette.unselectItem(item);
    else
        palette.selectItem(item);
}

void mouseUp(KQPaletteItem* item)
{
    if (item)
        item->onMouseUp();
}
} // namespace

KQPaletteItem* KQPaletteState::itemAt(const wxPoint& point) const { return m_palette.doHitTest(point); }

// ---- hover ----------------------------------------------------------------------

HoverState::HoverState(GuiController& controller, KQPalette& palette, bool multipleSelection)
    : KQPaletteState("HoverState", controller, palette), m_multipleSelection(multipleSelection)
{
    initTimer(m_timer);
}

void HoverState::OnTimer(wxTimerEvent&) {}

void HoverState::forgetItem(const KQPaletteItem* item)
{
    // Without this, the next move over empty space would call onHoverLeave on an item that has
    // left the palette.
    if (m_hovered == item)
        m_hovered = nullptr;
}

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    m_timer.Stop();
    palette().setCursor(KQPALETTE_CURSOR_ARROW);
    if (KQPaletteItem* item = itemAt(event.GetPosition())) {
        m_timer.StartOnce(HoverTimerMs);
        m_hovered = item;
        // Runs at each move over the item, not just the first, so the hook must bear repeated
        // calls.
        item->onHoverEnter();
    } else if (m_hovered) {
        KQPaletteItem* left = m_hovered;
        // Cleared before the hook runs, so code called from the hook no longer sees the item as
        // hovered.
        m_hovered = nullptr;
        left->onHoverLeave();
    }
    return true;
}

bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    m_timer.Stop();
    palette().getScrollablePanel()->SetFocus();
    KQPaletteItem* item = itemAt(event.GetPosition());
    // The state stays as it is, so the matching release reaches OnLeftButtonUp below, which clears
    // the selection if it too is over empty space.
    if (!item)
        return true;
    item->onMouseDown();
    StateId next = SelectStateId;
    // Shift is tested first and wins when both keys are down; without multiple selection both are
    // ignored.
    if (m_multipleSelection && event.ShiftDown())
        next = ShiftSelectStateId;
    else if (m_multipleSelection && event.ControlDown())
        next = ControlSelectStateId;
    wxPoint down = event.GetPosition();
    getController().setCurrentState(next, &down);
    return true;
}

bool HoverState::OnLeftButtonUp(wxMouseEvent& event)
{
    if (KQPaletteItem* item = itemAt(event.GetPosition()))
        item->onMouseUp();
    else
        palette().clearSelectedItems();
    return true;
}

bool HoverState::OnRightButtonUp(wxMouseEvent& event)
{
    KQPalette& p = palette();
    KQPaletteItem* item = itemAt(event.GetPosition());
    // A right click on an already selected item keeps the whole selection, so the menu can apply
    // to all of it.
    if (item && !p.isSelectedItem(item)) {
        p.clearSelectedItems();
        p.selectItem(item);
    }
    p.onContextMenu(event);
    return true;
}

bool HoverState::OnMouseWheel(wxMouseEvent&) { return false; }

// ---- pressed states ---------------------------------------------------------------

void PressedState::OnEntry(void* data) { m_down = *static_cast<const wxPoint*>(data); }

bool PressedState::OnMouseMove(wxMouseEvent& event)
{
    if (!event.LeftIsDown()) {
        returnToHover();
        return true;
    }
    const wxPoint d = event.GetPosition() - m_down;
    // Each axis is tested by itself: a move of (5, 5) still counts as a click, while (6, 0) starts
    // a drag.
    if (std::abs(d.x) <= DragThreshold && std::abs(d.y) <= DragThreshold)
        return true;
    beforeDrag();
    dragSelection();
    return true;
}

void PressedState::dragSelection()
{
    KQPalette& p = palette();
    // DoDragDrop does not return until the drag ends, so the hover state has to be current before
    // it starts.
    returnToHover();
    // The pointer names the selection vector only while the drag runs.
    KQUserDataObject data(KQPaletteItemsFormat, const_cast<KQPalette::Items*>(&p.getSelectedItems()));
    wxDropSource source(data, &p);
    const wxDragResult result = data.confirmDropResult(source.DoDragDrop(wxDrag_AllowMove));
    if (result == wxDragCopy || result == wxDragMove)
        p.clearSelectedItems();
}

void SelectState::OnEntry(void* data)
{
    PressedState::OnEntry(data);
    KQPalette& p = palette();
    KQPaletteItem* item = pressedItem();
    if (!item || p.isSelectedItem(item))
        return;
    p.clearSelectedItems();
    p.selectItem(item);
}

// Completes what OnEntry put off: pressing one of three selected items keeps all three for a
// possible drag, and only a release without a drag reduces them to the pressed one.
bool SelectState::OnLeftButtonUp(wxMouseEvent&)
{
    KQPalette& p = palette();
    KQPaletteItem* item = pressedItem();
    p.clearSelectedItems();
    if (item)
        p.selectItem(item);
    mouseUp(item);
    returnToHover();
    return true;
}

void ShiftSelectState::OnEntry(void* data)
{
    PressedState::OnEntry(data);
    KQPalette& p = palette();
    KQPaletteItem* item = pressedItem();
    if (!item)
        return;
    KQPaletteItem* anchor = p.getLastSelected();
    const KQPalette::Items& items = p.getItemsList();
    const auto indexOf = [&items](const KQPaletteItem* wanted) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == wanted)
                return static_cast<long>(i);
        return -1L;
    };
    const long from = anchor ? indexOf(anchor) : -1;
    // No anchor, or one that is no longer in the list: the item is added without clearing the
    // selection.
    if (from < 0) {
        p.selectItem(item);
        return;
    }
    const long to = indexOf(item);
    p.clearSelectedItems();
    // Copied: selecting repaints, which must not see the list change.
    const KQPalette::Items range(items.begin() + std::min(from, to), items.begin() + std::max(from, to) + 1);
    for (KQPaletteItem* selected : range)
        p.selectItem(selected);
    // Restored last, whatever the selectItem calls recorded, so that the next Shift-click extends
    // from the same anchor.
    p.setLastSelected(anchor);
}

bool ShiftSelectState::OnLeftButtonUp(wxMouseEvent&)
{
    KQPaletteItem* item = pressedItem();
    returnToHover();
    mouseUp(item);
    return true;
}

// A drag leaves this state before the button is released, so the toggle in OnLeftButtonUp does not
// run a second time.
void ControlSelectState::beforeDrag() { toggle(palette(), pressedItem()); }

bool ControlSelectState::OnLeftButtonUp(wxMouseEvent&)
{
    KQPaletteItem* item = pressedItem();
    toggle(palette(), item);
    mouseUp(item);
    returnToHover();
    return true;
}

} // namespace KQPaletteStates

// ---- drop target ------------------------------------------------------------------

KQPaletteDropTarget::KQPaletteDropTarget(KQPalette* palette, std::vector<wxString> formats) : m_palette(palette)
{
    for (const wxString& format : formats)
        addDataObject(new KQUserDataObject(format, nullptr));
}

wxDragResult KQPaletteDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    if (wxDropTarget::OnDragOver(x, y, defaultResult) == wxDragNone)
        return wxDragNone;
    return wxRect(m_palette->GetClientSize()).Contains(x, y) ? wxDragCopy : wxDragNone;
}

wxDragResult KQPaletteDropTarget::onDropDataObject(wxCoord x, wxCoord y, wxDataObject* received,
                                                   wxDragResult defaultResult)
{
    // The cast gives null for any other kind of data object, so DoOnDropDataObject has to expect
    // null.
    m_palette->DoOnDropDataObject(x, y, dynamic_cast<KQUserDataObject*>(received), defaultResult);
    return wxDragNone;
}

} // namespace wxUtils
