/*
 * Turns mouse events into camera moves, drags along a move arrow and selection clicks. A press
 * picks one gesture and stores it in m_gesture, motion events feed it, and the release of the same
 * button ends it. Camera and move drags open a change block on the scene at the press and close it
 * at the release, so the two must stay paired. The wheel has no gesture and opens and closes its
 * own block in one call.
 */
#include "platform/kqrender/Controller.h"

#include "platform/kqrender/CameraMoves.h"
#include "platform/kqrender/GLViewport.h"
#include "platform/kqrender/Renderer.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/scene/Scene.h"

#include <cmath>
#include <cstdlib>

namespace sg {

namespace {

/// The selection mode a click reports: Ctrl toggles, Shift adds, else the
/// selection is replaced.
int selectionMode(const MouseEvent& event)
{
    // Ctrl is tested first, so Ctrl and Shift together toggle.
    if (event.control)
        return 2;
    return event.shift ? 1 : 0;
}

/// The button of a press or release: 0 left, 1 middle, 2 right; -1 else.
int buttonOf(MouseEvent::Type type)
{
    switch (type) {
    case MouseEvent::LeftDown:
    case MouseEvent::LeftUp: return 0;
    case MouseEvent::MiddleDown:
    case MouseEvent::MiddleUp: return 1;
    case MouseEvent::RightDown:
    case MouseEvent::RightUp: return 2;
    default: return -1;
    }
}

/// Pixels of wheel zoom per notch.
constexpr float kWheelZoomPerNotch = 20.0f;

} // namespace

bool Controller::handleEvent(const MouseEvent& event, GLViewport& viewport)
{
    // The handlers below dereference the renderer and its scene without testing them again; they
    // rely on this check.
    if (!m_renderer || !m_renderer->getScene())
        return false;
    switch (event.type) {
    case MouseEvent::LeftDown:
    case MouseEvent::MiddleDown:
    case MouseEvent::RightDown: return press(event, viewport, buttonOf(event.type));
    case MouseEvent::LeftUp:
    case MouseEvent::MiddleUp:
    case MouseEvent::RightUp: return release(event, viewport, buttonOf(event.type));
    case MouseEvent::Motion: return motion(event, viewport);
    case MouseEvent::Wheel: return wheel(event, viewport);
    default: return false;
    }
}

bool Controller::press(const MouseEvent& event, GLViewport& viewport, int button)
{
    // The event is consumed but m_button keeps the first button, so the later release of the
    // second one does not end the gesture.
    if (m_gesture != Gesture::None)
        return true; // another button is already busy
    Scene& scene = *m_renderer->getScene();
    m_pressX = m_lastX = event.x;
    m_pressY = m_lastY = event.y;
    if (event.alt) {
        if (!viewport.getCamera())
            return false;
        // Both tables are indexed by buttonOf's result: left orbits, middle pans, right zooms.
        // They have to keep the same order.
        static constexpr CameraMove moves[] = {CameraMove::Orbit, CameraMove::Pan, CameraMove::Zoom};
        static constexpr int cursors[] = {GLViewport::RotateCursor, GLViewport::PanCursor, GLViewport::ZoomCursor};
        m_gesture = Gesture::Camera;
        m_button = button;
        m_cameraMove = moves[button];
        // Stays open until release, so the whole drag falls into one block.
        scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
        viewport.setCursorIndex(cursors[button]);
        return true;
    }
    if (button != 0)
        return false;
    m_button = 0;
    // Gives -1 when no arrow is hit, and also when the controller is hidden or another tool is
    // active; the press then becomes a click.
    m_dragAxis = hitMoveArrow(viewport, event.x, event.y);
    if (m_dragAxis < 0) {
        m_gesture = Gesture::Click;
        return true;
    }
    m_gesture = Gesture::Move;
    // Taken once at the press. Motion measures along this line for the whole drag, even if
    // m_transform changes meanwhile.
    m_dragLine = screenAxis(viewport, m_dragAxis);
    m_dragged = 0.0f;
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    scene.onControllerEnter(MoveTool, m_dragAxis, event.shift, event.control, event.alt);
    viewport.onManipulatorActivated(MoveTool);
    return true;
}

bool Controller::motion(const MouseEvent& event, GLViewport& viewport)
{
    Scene& scene = *m_renderer->getScene();
    // Camera moves use the distance since the last event, while a move drag below measures from
    // the press.
    const float dx = float(event.x - m_lastX);
    const float dy = float(event.y - m_lastY);
    m_lastX = event.x;
    m_lastY = event.y;
    switch (m_gesture) {
    case Gesture::Camera: {
        CameraNode* camera = viewport.getCamera();
        if (!camera)
            return true;
        if (m_cameraMove == CameraMove::Orbit)
            orbitCamera(*camera, dx, dy);
        else if (m_cameraMove == CameraMove::Pan)
            panCamera(*camera, viewport, dx, dy);
        else
            zoomCamera(*camera, dy);
        scene.onControllerReportCamera();
        m_renderer->requestNeedToRedraw();
        return true;
    }
    case Gesture::Move: {
        // Projects the mouse and the press point onto the arrow's screen line; the origin cancels
        // out in the difference. With direction (1, 0) and 50 pixels per unit, a press at x = 100
        // and the mouse at x = 150 give a drag of 1 unit.
        const float along = (float(event.x) - m_dragLine.originX) * m_dragLine.dirX +
                            (float(event.y) - m_dragLine.originY) * m_dragLine.dirY;
        const float pressedAlong = (float(m_pressX) - m_dragLine.originX) * m_dragLine.dirX +
                                   (float(m_pressY) - m_dragLine.originY) * m_dragLine.dirY;
        // The divisor is above zero: hitMoveArrow returns only axes whose line is valid, and
        // screenAxis rejects lines of 0.001 pixels per unit or less.
        const float dragged = (along - pressedAlong) / m_dragLine.pixelsPerUnit;
        // Only the part not yet reported is sent on: with 0.6 reported and a total of 1, the step
        // is 0.4. The steps therefore add up to the total.
        const float step = dragged - m_dragged;
        if (step != 0.0f) {
            m_dragged = dragged;
            // The row may carry scale, so its length is divided out: for (0, 2, 0) and a step of
            // 0.4 the translation is (0, 0.4, 0). A zero row sends nothing.
            KQP::Vector3 axis = m_transform.rows[m_dragAxis];
            const float length = axis.magnitude();
            if (length > 0.0f)
                scene.onControllerTranslation(axis * (step / length));
            m_renderer->requestNeedToRedraw();
        }
        return true;
    }
    case Gesture::Click: return true;
    case Gesture::None: return false;
    }
    return false;
}

bool Controller::release(const MouseEvent& event, GLViewport& viewport, int button)
{
    if (m_gesture == Gesture::None || button != m_button)
        return false;
    Scene& scene = *m_renderer->getScene();
    // The state is cleared before the scene and viewport are called, so anything that comes back
    // into the controller from there finds it idle.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    m_button = -1;
    switch (gesture) {
    case Gesture::Click:
        // Compares only the press and release positions: a mouse that strays and returns still
        // clicks. Beyond the slop nothing is selected, but the event is still consumed.
        if (std::abs(event.x - m_pressX) <= kClickSlop && std::abs(event.y - m_pressY) <= kClickSlop)
            reportClick(event, viewport);
        break;
    case Gesture::Camera:
        scene.endChangeBlock(L"Camera");
        viewport.setStandardCursor();
        break;
    case Gesture::Move:
        // Undoes the press in reverse for the scene: the controller exits while the change block
        // is still open.
        scene.onControllerExit(MoveTool, m_dragAxis);
        scene.endChangeBlock(L"Move");
        viewport.onManipulatorDeactivated(MoveTool);
        break;
    case Gesture::None: break;
    }
    return true;
}

bool Controller::wheel(const MouseEvent& event, GLViewport& viewport)
{
    CameraNode* camera = viewport.getCamera();
    // Refused during a gesture, whose change block may still be open.
    if (!camera || event.wheel == 0.0f || m_gesture != Gesture::None)
        return false;
    Scene& scene = *m_renderer->getScene();
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    // One notch of 1 passes -20, the same as a zoom drag with dy = -20.
    zoomCamera(*camera, -event.wheel * kWheelZoomPerNotch); // away from the user comes closer
    scene.onControllerReportCamera();
    scene.endChangeBlock(L"Camera");
    m_renderer->requestNeedToRedraw();
    return true;
}

// A click that hits nothing still reports an empty list, which in replace mode stands for an empty
// selection.
void Controller::reportClick(const MouseEvent& event, GLViewport& viewport)
{
    std::vector<int> items;
    std::vector<int> subItems;
    if (RenderableNode* picked = m_renderer->pick(viewport, event.x, event.y))
        items.push_back(picked->getRuntimeID());
    m_renderer->getScene()->onControllerReportSelection(items, subItems, selectionMode(event));
}

Controller::ScreenAxis Controller::screenAxis(const GLViewport& viewport, int axis) const
{
    // The early returns below hand this back before valid is set, so callers must test valid
    // before using the line.
    ScreenAxis line;
    const CameraNode* camera = viewport.getCamera();
    if (!camera || axis < 0 || axis > 2)
        return line;
    const KQP::Vector3 origin = m_transform.rows[3];
    KQP::Vector3 direction = m_transform.rows[axis];
    const float length = direction.magnitude();
    // Written as a negated comparison so that a NaN length is rejected as well.
    if (!(length > 0.0f))
        return line;
    direction = direction * (1.0f / length);
    const auto toScreen = [&](const KQP::Vector3& world) {
        return camera->convertLocalToScreen(viewport, camera->convertWorldToLocal(world));
    };
    const KQP::Vector3 at = toScreen(origin);
    // Projects a point one world unit along the axis to get the screen direction and scale. If the
    // origin lands at (200, 100) and this point at (230, 140), the offset is (30, 40), so there
    // are 50 pixels per unit and the direction is (0.6, 0.8).
    const KQP::Vector3 unitAhead = toScreen(origin + direction);
    const float sx = unitAhead.x - at.x;
    const float sy = unitAhead.y - at.y;
    const float pixels = std::sqrt(sx * sx + sy * sy);
    if (!(pixels > 1e-3f))
        return line; // the axis points at the eye
    line.originX = at.x;
    line.originY = at.y;
    line.dirX = sx / pixels;
    line.dirY = sy / pixels;
    line.pixelsPerUnit = pixels;
    line.valid = true;
    return line;
}

int Controller::hitMoveArrow(const GLViewport& viewport, int x, int y) const
{
    if (!m_visible || m_activeTool != MoveTool)
        return -1;
    int best = -1;
    // Starts at the pick limit, so a farther axis never qualifies. Since the test below accepts
    // equality, the later axis wins a tie.
    float bestDistance = kArrowPickPixels;
    for (int axis = 0; axis < 3; ++axis) {
        const ScreenAxis line = screenAxis(viewport, axis);
        if (!line.valid)
            continue;
        const float px = float(x) - line.originX;
        const float py = float(y) - line.originY;
        // Splits the offset into a part along the arrow and a part across it. For an origin of
        // (200, 100) and direction (0.6, 0.8), a click at (226, 143) lies 50 pixels along and 5
        // across.
        const float along = px * line.dirX + py * line.dirY;
        // Points behind the origin or past the arrow's length miss, however close they are to the
        // line.
        if (along < 0.0f || along > kArrowPixels)
            continue;
        const float across = std::fabs(px * line.dirY - py * line.dirX);
        if (across <= bestDistance) {
            bestDistance = across;
            best = axis;
        }
    }
    return best;
}

void Controller::setActiveToolIndex(int index)
{
    // An index outside the tool range is ignored and the current tool stays active.
    if (index >= 0 && index < ToolCount)
        m_activeTool = index;
}

} // namespace sg
