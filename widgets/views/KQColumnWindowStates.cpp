/*
 * Turns mouse events on a column window's header into width changes, auto-size switches and cursor
 * shapes. A press on a draggable edge makes NoButtonDown hand the column index to DragColumnState,
 * packed into the state change's data pointer, and releasing the button switches back. The drag
 * state takes the mouse capture on entry and gives it up on exit. Hit tests and column changes go
 * through the window, which keeps the column model.
 */
#include "widgets/views/KQColumnWindowStates.h"

#include "widgets/menus/KQMenu.h"
#include "widgets/views/KQColumnWindow.h"
#include "widgets/views/KQScrollPanel.h"

#include <wx/cursor.h>
#include <wx/utils.h>

#include <cstdint>

namespace wxUtils::KQColumnWindowStates {

namespace {
/// The highest column index the header menu's commands reach.
constexpr int LastMenuColumn = 64;
/// A dragged column never becomes this narrow or narrower.
constexpr int NarrowestDraggedWidth = 10;
} // namespace

int KQColumnWindowState::draggableEdgeAt(const wxPoint& point) const
{
    // Starts at 0 because columnHitTest leaves it alone when the point is neither on an edge nor
    // inside a column.
    int where = 0;
    const int column = m_window.columnHitTest(point, &where);
    if (column < 0 || where != 2)
        return -1;
    const unsigned index = static_cast<unsigned>(column);
    return m_window.getColumnAllowResize(index) && !m_window.getColumnAutosize(index) ? column : -1;
}

NoButtonDown::NoButtonDown(GuiController& controller, KQColumnWindow& window)
    : KQColumnWindowState("NoButtonDown", controller, window)
{
    // The menu's item ids are column indexes, so one binding over the id range serves the whole
    // menu.
    Bind(wxEVT_MENU, &NoButtonDown::onMenuCommand, this, 0, LastMenuColumn);
}

bool NoButtonDown::OnLeftButtonDown(wxMouseEvent& event)
{
    const int column = draggableEdgeAt(event.GetPosition());
    // The index itself travels in the pointer, so nothing is allocated or has to be freed.
    if (column >= 0)
        getController().setCurrentState(DragColumnId, reinterpret_cast<void*>(static_cast<intptr_t>(column)));
    return true;
}

bool NoButtonDown::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    // No edge test here: a double click anywhere in the column fits it.
    const int column = window().columnHitTest(event.GetPosition(), nullptr);
    if (column >= 0)
        window().maximizeColumn(static_cast<unsigned>(column));
    window().Refresh();
    return true;
}

bool NoButtonDown::OnRightButtonDown(wxMouseEvent&)
{
    return true;
}

bool NoButtonDown::OnRightButtonUp(wxMouseEvent& event)
{
    // The popup shows a copy of the menu and returns at once; the chosen
    // column comes later to `onMenuCommand`.
    if (KQScrollPanel* bar = window().getTopPanelBar())
        bar->popupMenu(window().buildHeaderMenu(), event.GetPosition(), this);
    return true;
}

bool NoButtonDown::OnMouseMove(wxMouseEvent& event)
{
    wxSetCursor(wxCursor(draggableEdgeAt(event.GetPosition()) >= 0 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
    return false;
}

void NoButtonDown::onMenuCommand(wxCommandEvent& event)
{
    const unsigned column = static_cast<unsigned>(event.GetId());
    window().setColumnAutosize(column, !window().getColumnAutosize(column));
    window().Refresh();
}

DragColumnState::DragColumnState(GuiController& controller, KQColumnWindow& window)
    : KQColumnWindowState("DragColumn", controller, window)
{
}

void DragColumnState::OnEntry(void* data)
{
    m_column = static_cast<int>(reinterpret_cast<intptr_t>(data));
    // With the capture, moves and the release still arrive when the pointer leaves the header.
    if (wxWindow* bar = getController().getWindow())
        bar->CaptureMouse();
    wxSetCursor(wxCursor(wxCURSOR_SIZEWE));
}

void DragColumnState::OnExit()
{
    wxWindow* bar = getController().getWindow();
    // The capture may already be lost, and wxWidgets asserts when a window releases a capture it
    // does not hold.
    if (bar && bar->HasCapture())
        bar->ReleaseMouse();
    wxSetCursor(wxCursor(wxCURSOR_ARROW));
    m_column = -1;
}

bool DragColumnState::OnMouseMove(wxMouseEvent& event)
{
    const unsigned column = static_cast<unsigned>(m_column);
    // Adds the step since the last move: at width 50, going from x 100 to 104 asks for 54. The
    // start point then moves to 104, so the next step is not counted twice.
    const int width = window().getColumnWidth(column) + (event.GetX() - getController().getInitialPoint().x);
    if (width > NarrowestDraggedWidth)
        window().setColumnWidth(column, width);
    getController().setInitialPoint(event.GetPosition());
    window().Refresh(true);
    return true;
}

bool DragColumnState::OnLeftButtonUp(wxMouseEvent&)
{
    getController().setCurrentState(NoButtonDownId, nullptr);
    return true;
}

} // namespace wxUtils::KQColumnWindowStates
