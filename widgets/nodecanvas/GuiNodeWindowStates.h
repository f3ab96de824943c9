/*
 * Gives the controller states of a node window a common base that reaches the window, its node
 * manager and its transform. Hover is the resting state: it starts the drags, and they return to
 * it. The drag states fill their fields on entry and treat them as fixed until the drag ends.
 */
#pragma once
/// \file
/// The controller states of a node window: hover (0) hands the mouse to the
/// node state manager and picks the node under it; pan (1) follows a middle
/// drag and a right release cancels it; zoom (2) follows an Alt right drag.

#include "platform/kqutils/Point2DArithmetic.h"
#include "widgets/statemachine/GuiController.h"

namespace wxUtils {

class GuiNodeManager;
class GuiNodeTransform;
class GuiNodeWindowBase;

namespace GuiNodeWindowStates {

// These ids serve both to register the states and to switch between them, so a new state needs its
// own id and a registration under it.
enum StateId { Hover = 0, Pan = 1, Zoom = 2 };

// Looks everything up through the window at each call, so a state can be constructed before the
// node manager exists.
class BaseState : public GuiState {
public:
    BaseState(const wxString& name, GuiController& controller, GuiNodeWindowBase& window)
        : GuiState(name, controller), m_window(window)
    {
    }

protected:
    GuiNodeWindowBase& window() const { return m_window; }
    wxWindow* ownerWindow() const;
    GuiNodeManager& manager() const;
    GuiNodeTransform& transform() const;
    bool nodeStateCaptured() const;
    void captureMouse() const;
    void releaseMouse() const;

private:
    // Not owned; the window must outlive the state.
    GuiNodeWindowBase& m_window;
};

// Keeps no data between events, and so needs no entry or exit step.
class HoverState : public BaseState {
public:
    HoverState(GuiController& controller, GuiNodeWindowBase& window) : BaseState("HoverState", controller, window) {}
    bool OnLeftButtonDown(wxMouseEvent& event) override;
    bool OnLeftButtonUp(wxMouseEvent& event) override;
    bool OnLeftButtonDoubleClick(wxMouseEvent& event) override;
    bool OnRightButtonDown(wxMouseEvent& event) override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnRightButtonDoubleClick(wxMouseEvent& event) override;
    bool OnMiddleButtonDown(wxMouseEvent& event) override;
    bool OnMiddleButtonUp(wxMouseEvent& event) override;
    bool OnMiddleButtonDoubleClick(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnMouseWheel(wxMouseEvent& event) override;
    void OnMouseLeave(wxMouseEvent& event) override;
};

class PanState : public BaseState {
public:
    PanState(GuiController& controller, GuiNodeWindowBase& window) : BaseState("PanState", controller, window) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMiddleButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;
    bool OnMouseWheel(wxMouseEvent& event) override;

private:
    // The pan at the press, in canvas units: the base for moves and the value a cancel restores.
    KQutils::KQPoint2D m_startPan;
};

class ZoomState : public BaseState {
public:
    ZoomState(GuiController& controller, GuiNodeWindowBase& window) : BaseState("ZoomState", controller, window) {}
    void OnEntry(void* data) override;
    void OnExit() override;
    bool OnRightButtonUp(wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event) override;

private:
    // Stays fixed during the drag, so that zoom factors apply to the scale at the press and do not
    // compound.
    KQutils::KQPoint2D m_startScale;
    KQutils::KQPoint2D m_startPan;
    // In window pixels. It is the divisor of the zoom factor, with 0 handled separately on each
    // axis.
    KQutils::KQPoint2D m_startMouse;
    // The canvas point under the press, which scaleWindow holds in place when zooming about the
    // press point.
    KQutils::KQPoint2D m_startCanvas;
};

} // namespace GuiNodeWindowStates
} // namespace wxUtils
