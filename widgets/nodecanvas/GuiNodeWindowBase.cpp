/*
 * Builds the controller, the mouse states and the node manager for an owner window, and works out
 * zoom steps. initGuiNodeWindowBase has to run before scaleWindow, which reaches the transform
 * through the manager. A zoom step chooses the new scales by scale type, clamps them, and then
 * sets scale and, depending on the style bits, pan before it asks for a repaint.
 */
#include "widgets/nodecanvas/GuiNodeWindowBase.h"

#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeWindowStates.h"
#include "widgets/windows/KQWindow.h"

#include <algorithm>

namespace wxUtils {

GuiNodeWindowBase::GuiNodeWindowBase(wxWindow* owner) : m_owner(owner) {}

GuiNodeWindowBase::~GuiNodeWindowBase()
{
    m_manager.reset();
    m_controller.reset();
}

GuiNode* GuiNodeWindowBase::doPointHitTest(const KQutils::KQPoint2D&) { return nullptr; }

bool GuiNodeWindowBase::doBoxHitTest(const KQutils::KQBox2D&, KQutils::Vector<GuiNode*>& nodes)
{
    nodes.clear();
    return false;
}

void GuiNodeWindowBase::initGuiNodeWindowBase()
{
    if (m_controller || m_manager)
        return;
    // The style overrides types set earlier. Without it they stay as they were, and the initial
    // NONE values keep hover from starting a pan or a zoom.
    if (checkForKQStyle(GUINODE_HORIZONTAL_PAN_ZOOM)) {
        m_scaleType = SCALE_X;
        m_panType = PAN_X;
    }
    m_controller = std::make_unique<GuiController>("GuiNodeWindow", m_owner);
    m_controller->connectToEvents(GuiController::ConnectMouse);
    using namespace GuiNodeWindowStates;
    m_controller->registerState(Hover, new HoverState(*m_controller, *this));
    m_controller->registerState(Pan, new PanState(*m_controller, *this));
    m_controller->registerState(Zoom, new ZoomState(*m_controller, *this));
    m_controller->setCurrentState(Hover, nullptr);
    // The manager can come after the states because they look it up through the window at each use
    // instead of storing it.
    m_manager = std::make_unique<GuiNodeManager>(m_owner);
}

bool GuiNodeWindowBase::checkForKQStyle(unsigned int bits) const
{
    // For a KQWindow the wx flags are not consulted. A null owner fails the cast and answers
    // false.
    if (const auto* window = dynamic_cast<const KQWindow*>(m_owner))
        return window->hasKQStyle(bits);
    return m_owner && m_owner->HasFlag(static_cast<int>(bits));
}

bool GuiNodeWindowBase::scaleWindow(float newScaleX, float newScaleY, float startScaleX, float startScaleY,
                                    float startPanX, float startPanY, float startMouseX, float, float startCanvasX,
                                    float startCanvasY, float mouseX, float)
{
    GuiNodeTransform& transform = *m_manager->getTransform();
    switch (m_scaleType) {
    case SCALE_X:
        newScaleY = transform.getScaleY();
        break;
    case SCALE_Y:
        newScaleX = transform.getScaleX();
        break;
    // newScaleX is taken as passed in; only the vertical scale is derived here. A press at x 100
    // with scale 2, dragged to 150, gives 3.
    case SCALE_UNIFORM:
        // A drag that began on the left edge has no horizontal factor.
        newScaleY = startMouseX == 0.0f ? startScaleY : mouseX * startScaleX / startMouseX;
        break;
    case SCALE_UNIFORM_LIMITED:
        // Scales of 1.5 and 0.9 average 1.2, which is cut to 1.
        newScaleX = newScaleY = std::min((newScaleX + newScaleY) / 2.0f, 1.0f);
        break;
    default:
        break;
    }
    // The setters clamp too, but the pan formula below divides by the new scale, so it needs the
    // value that will really be in force.
    float minimum = 0, maximum = 0;
    transform.getScaleExtentsX(minimum, maximum);
    newScaleX = std::clamp(newScaleX, minimum, maximum);
    transform.getScaleExtentsY(minimum, maximum);
    newScaleY = std::clamp(newScaleY, minimum, maximum);

    // Worked from the values at the press, so steps do not build up error. Canvas point 100 with
    // pan 0, going from scale 1 to 2, gets pan -50, and (100 - 50) × 2 is still pixel 100. If both
    // style bits are set, this branch wins.
    if (checkForKQStyle(GUINODE_ZOOM_ABOUT_PRESS_POINT)) {
        // The canvas point under the press keeps its pixel:
        // (c + pan') × s' = (c + pan) × s.
        transform.setPanX((startPanX + startCanvasX) * startScaleX / newScaleX - startCanvasX);
        transform.setPanY((startPanY + startCanvasY) * startScaleY / newScaleY - startCanvasY);
        transform.setScaleX(newScaleX);
        transform.setScaleY(newScaleY);
    } else if (checkForKQStyle(GUINODE_ZOOM_ABOUT_CENTRE)) {
        const wxSize size = m_owner->GetClientSize();
        const KQutils::KQPoint2D centre{static_cast<float>(size.x) / 2.0f, static_cast<float>(size.y) / 2.0f};
        // Must be read before the scale changes. With the centre at pixel 200, pan 0 and scale 1
        // to 2, before is 200 and after is 100, so the pan becomes -100 and the centre shows
        // canvas point 200 again.
        const KQutils::KQPoint2D before = transform.convertScreenToGuiFloat(centre);
        transform.setScaleX(newScaleX);
        transform.setScaleY(newScaleY);
        const KQutils::KQPoint2D after = transform.convertScreenToGuiFloat(centre);
        transform.setPanX(transform.getPanX() + after.x - before.x);
        transform.setPanY(transform.getPanY() + after.y - before.y);
    } else {
        // The pan stays, so the canvas point at the pixel offset is the one that holds still.
        transform.setScaleX(newScaleX);
        transform.setScaleY(newScaleY);
    }
    m_owner->Refresh();
    return true;
}

} // namespace wxUtils
