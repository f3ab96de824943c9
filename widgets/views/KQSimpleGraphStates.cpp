/*
 * Mouse input becomes marker drags and ruler clicks through states that share the graph and its
 * controller. While hovering, the graph is asked what lies under the pointer; a press on a
 * draggable marker passes that state id and the press point to the controller. The drag state then
 * holds the mouse capture, writes each new value to the graph and reports it, until a left release
 * keeps the value or a right release restores the one found at entry. Both ways lead back to
 * hovering.
 */
#include "widgets/views/KQSimpleGraphStates.h"

#include "widgets/views/KQSimpleGraph.h"

#include <algorithm>

namespace wxUtils::KQSimpleGraphStates {

// The controller is dereferenced here, so the graph must own one before its states are built.
KQSimpleGraphState::KQSimpleGraphState(const wxString& name, KQSimpleGraph& graph)
    : GuiState(name, *graph.getController()), m_graph(graph)
{
}

// ---- hover ---------------------------------------------------------------------

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    switch (m_graph.getStateIfClicked(event.GetPosition())) {
    case KQSimpleGraph::DragFrameMarkerStateId:
        m_graph.SetCursor(wxCursor(wxCURSOR_SIZEWE));
        break;
    case KQSimpleGraph::DragValueMarkerStateId:
        m_graph.SetCursor(wxCursor(wxCURSOR_SIZENS));
        break;
    default:
        m_graph.SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    return true;
}

bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    wxPoint press = event.GetPosition();
    const unsigned state = m_graph.getStateIfClicked(press);
    // The point is a local of this handler; the drag state copies it on entry instead of keeping
    // the pointer.
    if (state != KQSimpleGraph::HoverStateId)
        getController().setCurrentState(state, &press);
    return true;
}

bool HoverState::setRulerK(const wxPoint& point, bool linear)
{
    if (!m_graph.hasKQStyle(KQSimpleGraph::KQSG_EXP_RULER))
        return false;
    const wxRect ruler = m_graph.getExpRulerRegion();
    if (ruler.IsEmpty() || !ruler.Contains(point))
        return false;
    const float top = static_cast<float>(ruler.GetTop());
    const float bottom = static_cast<float>(ruler.GetBottom());
    float k = 0.0f;
    // Linear from the maximum at the top row to its negative at the bottom, zero halfway. With top
    // 0, bottom 100 and maximum 15, row 25 gives (50 - 100) * 15 / -100 = 7.5. A ruler one pixel
    // high would divide by zero, so it keeps 0.
    if (!linear && bottom != top)
        k = (2.0f * static_cast<float>(point.y) - top - bottom) * m_graph.getMaxK() / (top - bottom);
    m_graph.getAxes().setK(k);
    m_graph.sendGraphEvent(wxUTILS_EVT_SIMPLEGRAPH_RULER_CHANGED, point);
    m_graph.Refresh(false);
    return true;
}

bool HoverState::OnLeftButtonUp(wxMouseEvent& event)
{
    setRulerK(event.GetPosition(), false);
    return true;
}

bool HoverState::OnRightButtonUp(wxMouseEvent& event)
{
    setRulerK(event.GetPosition(), true);
    return true;
}

// ---- dragging a marker -------------------------------------------------------------

void DragMarkerState::OnEntry(void* data)
{
    // Capture keeps moves and the release coming when the pointer leaves the window.
    if (!m_graph.HasCapture())
        m_graph.CaptureMouse();
    m_pressPoint = data ? *static_cast<const wxPoint*>(data) : wxPoint();
    // Both start from the marker's own value, not the pointer's, so a press slightly off the
    // marker does not shift it.
    m_startValue = m_lastValue = markerValue();
}

void DragMarkerState::OnExit()
{
    // The capture may already be gone, and wxWidgets asserts on releasing one that is not held.
    if (m_graph.HasCapture())
        m_graph.ReleaseMouse();
}

bool DragMarkerState::OnMouseMove(wxMouseEvent& event)
{
    const float value = valueAt(event.GetPosition());
    // Several pixels can map to one frame, so moves that leave the value alone send no event and
    // no repaint.
    if (value != m_lastValue) {
        setMarkerValue(value);
        m_graph.sendGraphEvent(m_events.changing, event.GetPosition());
        m_graph.Refresh(false);
    }
    m_lastValue = value;
    return true;
}

bool DragMarkerState::OnLeftButtonUp(wxMouseEvent& event)
{
    // Compares with the value at entry: a marker dragged away and back sends changing events but
    // no changed event.
    if (m_lastValue != m_startValue)
        m_graph.sendGraphEvent(m_events.changed, event.GetPosition());
    getController().setCurrentState(KQSimpleGraph::HoverStateId, nullptr);
    return true;
}

bool DragMarkerState::OnRightButtonUp(wxMouseEvent&)
{
    setMarkerValue(m_startValue);
    m_graph.sendGraphEvent(m_events.cancelled, m_pressPoint);
    m_graph.Refresh(false);
    getController().setCurrentState(KQSimpleGraph::HoverStateId, nullptr);
    return true;
}

// The frame marker: the frame of the slot drawn nearest the pointer.
DragFrameMarkerState::DragFrameMarkerState(KQSimpleGraph& graph)
    : DragMarkerState("DragFrameMarkerState", graph,
                      {wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGING, wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CHANGED,
                       wxUTILS_EVT_SIMPLEGRAPH_FRAMEMARKER_CANCELLED})
{
}
float DragFrameMarkerState::markerValue() const { return static_cast<float>(m_graph.getCurrentFrameMarker()); }
void DragFrameMarkerState::setMarkerValue(float value) { m_graph.setCurrentFrameMarker(static_cast<int>(value)); }
float DragFrameMarkerState::valueAt(const wxPoint& point) const
{
    const KQSimpleGraphAxes& axes = m_graph.getAxes();
    const int last = std::max(0, axes.getNumSamples() - 1);
    // Adding 0.5 before truncation picks the nearest position, and the clamp covers pointers
    // outside the plot. With 10 samples, 3.6 gives 4 and 12.2 gives 9; with none, the only
    // position is 0.
    const int position = std::clamp(static_cast<int>(axes.screenToGraphX(static_cast<float>(point.x)) + 0.5f), 0, last);
    return static_cast<float>(m_graph.getFrameAtPosition(position));
}

// The value marker: the value under the pointer, held to the axes' range.
DragValueMarkerState::DragValueMarkerState(KQSimpleGraph& graph)
    : DragMarkerState("DragValueMarkerState", graph,
                      {wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGING, wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CHANGED,
                       wxUTILS_EVT_SIMPLEGRAPH_VALUEMARKER_CANCELLED})
{
}
float DragValueMarkerState::markerValue() const { return m_graph.getValueMarker(); }
void DragValueMarkerState::setMarkerValue(float value) { m_graph.setValueMarker(value); }
float DragValueMarkerState::valueAt(const wxPoint& point) const
{
    const KQSimpleGraphAxes& axes = m_graph.getAxes();
    const float value = axes.screenToGraphY(static_cast<float>(point.y));
    // std::clamp needs its low bound first, so the ends are sorted: for a range from 10 down to
    // -10, a value of 12 becomes 10.
    return std::clamp(value, std::min(axes.getMinY(), axes.getMaxY()), std::max(axes.getMinY(), axes.getMaxY()));
}

} // namespace wxUtils::KQSimpleGraphStates
