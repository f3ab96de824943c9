#pragma once
/// \file
/// The states of KQSimpleGraph's controller: hovering (cursor over the
/// markers, presses that start a drag, clicks on the ruler) and dragging the
/// frame marker or the value marker (right button cancels).

#include "widgets/statemachine/GuiController.h"

namespace wxUtils {

class KQSimpleGraph;

namespace KQSimpleGraphStates {

class KQSimpleGraphState : public GuiState {
public:
    KQSimpleGraphState(const wxString& name, KQSimpleGraph& graph);

protected:
    KQSimpleGraph& m_graph;
};

class HoverState : public KQSimpleGraphState {
public:
    explicit HoverState(KQSimpleGraph& graph) : KQSimpleGraphState("HoverState", graph) {}
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;

private:
    /// Sets the ruler's curvature when the point is on it; false otherwise.
    bool setRulerK(const wxPoint& point, bool linear);
};

/// The events of one marker's drag.
struct MarkerEvents {
    wxEventType changing;
    wxEventType changed;
    wxEventType cancelled;
};

/// Dragging one marker: the derived state reads, writes and picks its value.
class DragMarkerState : public KQSimpleGraphState {
public:
    DragMarkerState(const wxString& name, KQSimpleGraph& graph, const MarkerEvents& events)
        : KQSimpleGraphState(name, graph), m_events(events)
    {
    }
    /// `data`: the press point (wxPoint*).
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    /// Consumed so that the hover state's handlers do not see them.
    bool OnLeftButtonDown(wxMouseEvent&) override { return true; }
    bool OnRightButtonDown(wxMouseEvent&) override { return true; }

protected:
    virtual float markerValue() const = 0;
    virtual void setMarkerValue(float value) = 0;
    /// The marker's value for a pointer position.
    virtual float valueAt(const wxPoint& point) const = 0;

private:
    MarkerEvents m_events;
    wxPoint m_pressPoint;
    float m_startValue = 0.0f;
    float m_lastValue = 0.0f;
};

class DragFrameMarkerState : public DragMarkerState {
public:
    explicit DragFrameMarkerState(KQSimpleGraph& graph);

protected:
    float markerValue() const override;
    void setMarkerValue(float value) override;
    float valueAt(const wxPoint& point) const override;
};

class DragValueMarkerState : public DragMarkerState {
public:
    explicit DragValueMarkerState(KQSimpleGraph& graph);

protected:
    float markerValue() const override;
    void setMarkerValue(float value) override;
    float valueAt(const wxPoint& point) const override;
};

} // namespace KQSimpleGraphStates
} // namespace wxUtils
