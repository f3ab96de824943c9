/*
 * Turns the window's mouse input into node events, pans and zooms. Hover forwards events to the
 * node state manager, but switches to pan on a middle press or to zoom on an Alt right press when
 * the window's types allow it and no node state is captured. Pan and zoom take the mouse capture
 * on entry and record the transform as it stood, then compute moves from that record rather than
 * from the previous move. A button release leads back to hover, and leaving the drag state gives
 * up the capture.
 */
#include "widgets/nodecanvas/GuiNodeWindowStates.h"

#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeWindowBase.h"

#include <wx/window.h>

namespace wxUtils::GuiNodeWindowStates {

namespace {

KQutils::KQPoint2D floatPoint(const wxPoint& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

/// Hands a mouse event to the node state manager's entry point of its kind.
void toNodes(GuiNodeManager& manager, wxMouseEvent& event, void (GuiNodeStateManager::*entry)(GuiNodeEvent&))
{
    // The node event lives on the stack for this one call, so an entry point must not keep a
    // pointer to it.
    GuiNodeEvent nodeEvent(&manager, event);
    (manager.getStateManager()->*entry)(nodeEvent);
}

} // namespace

wxWindow* BaseState::ownerWindow() const { return m_window.getOwnerWindow(); }
// Dereferences without a check: the window's manager must exist before a mouse event or a state
// entry gets here.
GuiNodeManager& BaseState::manager() const { return *m_window.getNodeManager(); }
GuiNodeTransform& BaseState::transform() const { return *manager().getTransform(); }
bool BaseState::nodeStateCaptured() const { return manager().getStateManager()->getCapturedState() != nullptr; }

void BaseState::captureMouse() const
{
    // The check avoids capturing twice, since wx expects captures and releases to pair up.
    if (!ownerWindow()->HasCapture())
        ownerWindow()->CaptureMouse();
}

void BaseState::releaseMouse() const
{
    // The capture may already be gone, and wx treats releasing a capture that the window does not
    // hold as an error.
    if (ownerWindow()->HasCapture())
        ownerWindow()->ReleaseMouse();
}

// ---- hover -----------------------------------------------------------------

bool HoverState::OnLeftButtonDown(wxMouseEvent& event)
{
    ownerWindow()->SetFocus();
    toNodes(manager(), event, &GuiNodeStateManager::onLeftButtonDown);
    return true;
}

bool HoverState::OnLeftButtonUp(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onLeftButtonUp);
    return true;
}

bool HoverState::OnLeftButtonDoubleClick(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onLeftButtonDoubleClick);
    return true;
}

bool HoverState::OnRightButtonDown(wxMouseEvent& event)
{
    ownerWindow()->SetFocus();
    // A press that starts a zoom is kept from the nodes. While a node state is captured, or with
    // SCALE_NONE, the same press goes to them even with Alt down.
    if (!nodeStateCaptured() && event.AltDown() && window().getScaleType() != GuiNodeWindowBase::SCALE_NONE) {
        getController().setCurrentState(Zoom, nullptr);
        return true;
    }
    toNodes(manager(), event, &GuiNodeStateManager::onRightButtonDown);
    return true;
}

bool HoverState::OnRightButtonUp(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onRightButtonUp);
    return true;
}

bool HoverState::OnRightButtonDoubleClick(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onRightButtonDoubleClick);
    return true;
}

bool HoverState::OnMiddleButtonDown(wxMouseEvent& event)
{
    ownerWindow()->SetFocus();
    // No modifier key is needed here, so nodes receive a middle press only with PAN_NONE or while
    // a node state is captured.
    if (!nodeStateCaptured() && window().getPanType() != GuiNodeWindowBase::PAN_NONE) {
        getController().setCurrentState(Pan, nullptr);
        return true;
    }
    toNodes(manager(), event, &GuiNodeStateManager::onMiddleButtonDown);
    return true;
}

bool HoverState::OnMiddleButtonUp(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onMiddleButtonUp);
    return true;
}

bool HoverState::OnMiddleButtonDoubleClick(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onMiddleButtonDoubleClick);
    return true;
}

bool HoverState::OnMouseMove(wxMouseEvent& event)
{
    // Picking comes before forwarding, so the move is handled with the node now under the pointer
    // already active. During a capture the active node is left alone, and a dragged node keeps its
    // role when the pointer crosses others.
    if (!nodeStateCaptured())
        manager().getStateManager()->setActiveNode(
            window().doPointHitTest(transform().convertScreenToGui(event.GetPosition())));
    toNodes(manager(), event, &GuiNodeStateManager::onMouseMove);
    return true;
}

bool HoverState::OnMouseWheel(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onMouseWheel);
    return true;
}

void HoverState::OnMouseLeave(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onMouseLeave);
}

// ---- pan -------------------------------------------------------------------

void PanState::OnEntry(void*)
{
    captureMouse();
    m_startPan = {transform().getPanX(), transform().getPanY()};
}

// Runs for a finished and for a cancelled pan alike, so the release handlers need not free the
// mouse themselves.
void PanState::OnExit() { releaseMouse(); }

bool PanState::OnMouseMove(wxMouseEvent& event)
{
    // The pixel movement since the press, divided by the scale.
    KQutils::KQPoint2D moved = transform().convertScreenToGui(event.GetPosition()) -
                               transform().convertScreenToGui(getController().getInitialPoint());
    // Both conversions use the current pan, which cancels out in the difference, so earlier moves
    // are not counted twice. At scale 2 a drag from pixel 100 to 160 moves 30 canvas units.
    // Zeroing a component holds that axis at its starting pan.
    if (window().getPanType() == GuiNodeWindowBase::PAN_X)
        moved.y = 0;
    else if (window().getPanType() == GuiNodeWindowBase::PAN_Y)
        moved.x = 0;
    transform().setPanX(m_startPan.x + moved.x);
    transform().setPanY(m_startPan.y + moved.y);
    ownerWindow()->Refresh();
    return true;
}

bool PanState::OnMiddleButtonUp(wxMouseEvent&)
{
    // The nodes do not get this release, just as they did not get the press that began the pan.
    getController().setCurrentState(Hover, nullptr);
    return true;
}

bool PanState::OnRightButtonUp(wxMouseEvent&)
{
    // The middle button may still be down here; its later release then arrives in hover and is
    // forwarded to the nodes.
    transform().setPanX(m_startPan.x);
    transform().setPanY(m_startPan.y);
    ownerWindow()->Refresh();
    getController().setCurrentState(Hover, nullptr);
    return true;
}

bool PanState::OnMouseWheel(wxMouseEvent& event)
{
    toNodes(manager(), event, &GuiNodeStateManager::onMouseWheel);
    // Works the pan out again, so that a scale changed by the wheel handling is taken into
    // account.
    return OnMouseMove(event);
}

// ---- zoom ------------------------------------------------------------------

void ZoomState::OnEntry(void*)
{
    captureMouse();
    m_startScale = {transform().getScaleX(), transform().getScaleY()};
    m_startPan = {transform().getPanX(), transform().getPanY()};
    m_startMouse = floatPoint(getController().getInitialPoint());
    // Has to be converted now, while the transform is still the one at the press; later steps
    // change it.
    m_startCanvas = transform().convertScreenToGui(getController().getInitialPoint());
}

void ZoomState::OnExit() { releaseMouse(); }

bool ZoomState::OnMouseMove(wxMouseEvent& event)
{
    const KQutils::KQPoint2D mouse = floatPoint(event.GetPosition());
    // The zoom grows with the distance from the window's top-left corner,
    // relative to the press; a press on the left or top edge leaves that
    // axis's scale as it was instead of dividing by zero.
    const float scaleX = m_startMouse.x == 0.0f ? m_startScale.x : mouse.x * m_startScale.x / m_startMouse.x;
    // A press at y 50 with scale 1, dragged to 75, gives 1.5. A captured mouse can reach 0 or
    // negative positions, and scaleWindow raises the resulting scale to the lower limit.
    const float scaleY = m_startMouse.y == 0.0f ? m_startScale.y : mouse.y * m_startScale.y / m_startMouse.y;
    window().scaleWindow(scaleX, scaleY, m_startScale.x, m_startScale.y, m_startPan.x, m_startPan.y, m_startMouse.x,
                         m_startMouse.y, m_startCanvas.x, m_startCanvas.y, mouse.x, mouse.y);
    return true;
}

bool ZoomState::OnRightButtonUp(wxMouseEvent&)
{
    // The zoom reached so far stays; unlike pan, this state has no cancelling button.
    getController().setCurrentState(Hover, nullptr);
    return true;
}

} // namespace wxUtils::GuiNodeWindowStates
