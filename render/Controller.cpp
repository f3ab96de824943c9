/*
 * Runs mouse input through a small state machine: a press picks one gesture, motion feeds it, and
 * the release of the button that began it ends it. Camera moves and manipulator drags keep a
 * transient change block open in between, so each one begun must be closed once, by the release
 * or, for a drag, by the scene's cancel. What a drag needs is captured in m_drag at the press, so
 * that a tool or frame set meanwhile does not disturb it. Buttons pressed during a gesture are
 * tracked only so that their releases are consumed too.
 */
#include "render/Controller.h"

#include "render/CameraMoves.h"
#include "render/GLViewport.h"
#include "render/Manipulators.h"
#include "render/Renderer.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sg {

namespace {

/// The selection mode a click reports: Ctrl toggles, Shift adds, else the
/// selection is replaced.
int selectionMode(const MouseEvent& event)
{
    // Ctrl wins when Shift is held as well.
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

/// The button's bit among the buttons held; none for -1.
std::uint8_t buttonBit(int button) { return button >= 0 ? std::uint8_t(1u << button) : 0; }

/// Pixels of wheel zoom per notch.
constexpr float kWheelZoomPerNotch = 20.0f;

/// The undo label of a drag of a manipulating tool (3 to 6).
const wchar_t* dragLabel(int tool)
{
    switch (tool) {
    case Controller::RotateTool: return L"Rotate";
    case Controller::ScaleTool: return L"Scale";
    case Controller::TimingTool: return L"Timing";
    default: return L"Move";
    }
}

/// The angle in (-pi, pi] equal to `angle` turns apart.
float wrappedAngle(float angle)
{
    constexpr float pi = std::numbers::pi_v<float>;
    // The remainder lies in [-pi, pi], and the next line moves the lower end to pi. A pointer
    // going from 3.0 to -3.0 gives -6.0, which becomes about 0.28: the short way across the jump
    // of atan2.
    angle = std::remainder(angle, 2.0f * pi);
    return angle <= -pi ? angle + 2.0f * pi : angle;
}

} // namespace

bool Controller::handleEvent(const MouseEvent& event, GLViewport& viewport)
{
    // The handlers below use the scene without checking it again.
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
    // Double clicks, Enter and Leave are left to the caller. A double click's press is therefore
    // not recorded as held and starts no gesture.
    default: return false;
    }
}

bool Controller::press(const MouseEvent& event, GLViewport& viewport, int button)
{
    if (m_gesture != Gesture::None) {
        // Another button is already busy; the right one cancels a drag.
        m_heldButtons |= buttonBit(button);
        if (button == 2 && m_gesture == Gesture::Manipulator)
            cancelDrag();
        return true;
    }
    Scene& scene = *m_renderer->getScene();
    // The last position starts at the press so that the first motion has a correct delta; the
    // press position stays put for the click test in release.
    m_pressX = m_lastX = event.x;
    m_pressY = m_lastY = event.y;
    // Tested before the handles, so an Alt press on top of a handle still moves the camera.
    if (event.alt) {
        if (!viewport.getCamera())
            return false;
        // Indexed by button: left orbits, middle pans, right zooms. The button must be 0 to 2,
        // which handleEvent ensures.
        static constexpr CameraMove moves[] = {CameraMove::Orbit, CameraMove::Pan, CameraMove::Zoom};
        static constexpr int cursors[] = {GLViewport::RotateCursor, GLViewport::PanCursor, GLViewport::ZoomCursor};
        m_gesture = Gesture::Camera;
        m_button = button;
        m_heldButtons = buttonBit(button);
        m_cameraMove = moves[button];
        scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
        viewport.setCursorIndex(cursors[button]);
        return true;
    }
    // No held bit is set here, so the matching release is refused as well and stays available to
    // the window.
    if (button != 0)
        return false;
    m_button = 0;
    m_heldButtons = buttonBit(button);
    const int handle = hitHandle(viewport, event.x, event.y);
    if (handle < 0)
        m_gesture = Gesture::Click;
    else
        beginDrag(event, viewport, handle);
    return true;
}

void Controller::beginDrag(const MouseEvent& event, GLViewport& viewport, int handle)
{
    Scene& scene = *m_renderer->getScene();
    m_gesture = Gesture::Manipulator;
    m_drag = Drag{};
    // Kept because the active tool can be set while the drag runs; the exit, the undo label and
    // the viewport must get the tool that was entered.
    m_drag.tool = m_activeTool;
    m_drag.handle = handle;
    m_drag.viewport = &viewport;
    m_drag.startTransform = m_transform;
    m_drag.startScale = m_relativeScale;
    const bool uniform = m_activeTool == ScaleTool && handle == kUniformScaleHandle;
    const bool slide = m_activeTool == TimingTool && handle == kSlideHandle;
    // The timing tool's y handle matches none of the first three tests and becomes a Scale drag.
    m_drag.kind = m_activeTool == MoveTool ? DragKind::Move
                  : slide                  ? DragKind::Slide
                  : m_activeTool == RotateTool ? DragKind::Turn
                                               : DragKind::Scale;
    const ScreenProjection project(*viewport.getCamera(), viewport);
    const ScreenPoint centre = project(m_transform.rows[3]);
    // Timing slides along x and scales along y, the uniform handle has no axis (-1), and for the
    // other handles the number is the row of the frame.
    const int axis = m_activeTool == TimingTool ? (slide ? 0 : 1) : uniform ? -1 : handle;
    if (axis >= 0) {
        // The frame's rows may carry a scale, while distances and turns are reported along a unit
        // axis.
        m_drag.axis = m_transform.rows[axis];
        m_drag.axis.normalise();
        m_drag.line = screenAxis(viewport, axis);
    } else {
        // The centre handle scales with the pointer's moves to the right.
        m_drag.line = {centre.x, centre.y, 1.0f, 0.0f, 0.0f, true};
    }
    // Where on the handle the press landed; subtracting it later makes the drag start from zero
    // wherever the handle was grabbed.
    m_drag.pressedAlong = m_drag.line.along(event.x, event.y);
    // The neutral value of the kind, so a motion that changes nothing is not reported.
    m_drag.reported = m_drag.kind == DragKind::Scale ? 1.0f : 0.0f;
    if (m_drag.kind == DragKind::Turn) {
        m_drag.centre = centre;
        m_drag.lastAngle = std::atan2(float(event.y) - centre.y, float(event.x) - centre.x);
        // The screen angle grows clockwise (y points down); a positive turn
        // about an axis towards the eye goes the other way.
        m_drag.turnSign = project.facesEye(m_transform.rows[3], m_drag.axis) ? -1.0f : 1.0f;
    }
    // Opened before the scene hears of the drag, so that changes it makes on entering belong to
    // the same block.
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    scene.onControllerEnter(m_activeTool, handle, event.shift, event.control, event.alt);
    if (m_drag.kind == DragKind::Scale)
        scene.onControllerScaleEnter();
    viewport.onManipulatorActivated(m_activeTool);
}

void Controller::dragTo(int x, int y)
{
    Scene& scene = *m_renderer->getScene();
    // Turns add up small steps instead of comparing with the press, because a screen angle cannot
    // tell one full turn from two. A step of more than half a turn between two events is read as
    // the shorter way round.
    if (m_drag.kind == DragKind::Turn) {
        const float angle = std::atan2(float(y) - m_drag.centre.y, float(x) - m_drag.centre.x);
        const float step = wrappedAngle(angle - m_drag.lastAngle);
        if (step == 0.0f)
            return;
        m_drag.lastAngle = angle;
        scene.onControllerRotation(step * m_drag.turnSign, m_drag.axis);
        m_renderer->requestNeedToRedraw();
        return;
    }
    const ScreenAxis& line = m_drag.line;
    if (!line.valid)
        return; // the axis points at the eye: nothing to drag along
    const float pixels = line.along(x, y) - m_drag.pressedAlong;
    if (m_drag.kind == DragKind::Move || m_drag.kind == DragKind::Slide) {
        // At 20 pixels a unit, a pointer 30 and then 50 pixels from the press gives 1.5 and 2.5
        // units: a move reports 1.5 then 1.0, a slide 1.5 then 2.5.
        const float dragged = pixels / line.pixelsPerUnit;
        if (dragged == m_drag.reported)
            return;
        // A move reports its steps; the timing slide the whole distance.
        const float report = m_drag.kind == DragKind::Slide ? dragged : dragged - m_drag.reported;
        m_drag.reported = dragged;
        scene.onControllerTranslation(m_drag.axis * report);
    } else {
        // With 60 pixels per unit of scale, 60 pixels forward give 2 and 30 back give 0.5; 120
        // back would give -1 and are held at the smallest scale, which prevents a zero or mirrored
        // scale.
        const float factor = std::max(1.0f + pixels / kScalePixels, kSmallestScale);
        if (factor == m_drag.reported)
            return;
        m_drag.reported = factor;
        KQP::Vector3 scale(1.0f, 1.0f, 1.0f);
        if (m_drag.tool == TimingTool)
            scale.y = factor;
        else if (m_drag.handle == kUniformScaleHandle)
            scale = KQP::Vector3(factor, factor, factor);
        else
            scale[m_drag.handle] = factor;
        // Stored before the scene is told, so the scene finds the new value if it reads the
        // relative scale back.
        setRelativeScale(scale);
        m_renderer->requestRebuildManipulators();
        scene.onControllerScale(scale);
    }
    m_renderer->requestNeedToRedraw();
}

void Controller::endDrag()
{
    Scene& scene = *m_renderer->getScene();
    // Reported while the block is still open, so the scene's closing changes join the drag's undo
    // step.
    scene.onControllerExit(m_drag.tool, m_drag.handle);
    scene.endChangeBlock(dragLabel(m_drag.tool));
    m_drag.viewport->onManipulatorDeactivated(m_drag.tool);
}

bool Controller::cancelDrag()
{
    if (m_gesture != Gesture::Manipulator)
        return false;
    // Set before the scene is called: a cancelDrag made from inside its handler then finds no drag
    // and returns false.
    m_gesture = Gesture::Cancelled;
    // The scene rolls the drag's change block back and closes it: there is
    // no block left to end.
    m_renderer->getScene()->onControllerCancel(m_drag.tool, m_drag.handle);
    // Restored after the scene's callback, so the frame and scale of the press replace anything
    // set during the drag or the rollback.
    m_transform = m_drag.startTransform;
    m_relativeScale = m_drag.startScale;
    m_renderer->requestRebuildManipulators();
    m_drag.viewport->onManipulatorDeactivated(m_drag.tool);
    return true;
}

bool Controller::motion(const MouseEvent& event, GLViewport& viewport)
{
    Scene& scene = *m_renderer->getScene();
    const float dx = float(event.x - m_lastX);
    const float dy = float(event.y - m_lastY);
    m_lastX = event.x;
    m_lastY = event.y;
    switch (m_gesture) {
    case Gesture::Camera: {
        CameraNode* camera = viewport.getCamera();
        // The event still counts as used and the gesture goes on, so the release can close the
        // open block.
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
    // Takes the position, not the delta, since a drag measures from values kept in m_drag.
    case Gesture::Manipulator: dragTo(event.x, event.y); return true;
    // The distance is judged only at the release, so a pointer that strays and comes back still
    // clicks.
    case Gesture::Click:
    case Gesture::Cancelled: return true;
    case Gesture::None: return false;
    }
    return false;
}

bool Controller::release(const MouseEvent& event, GLViewport& viewport, int button)
{
    // Only the release of a button pressed for the gesture is the
    // controller's (an unused right release opens the window's menu).
    const std::uint8_t bit = buttonBit(button);
    if (!(m_heldButtons & bit))
        return false;
    m_heldButtons &= std::uint8_t(~bit);
    // Waits for every held button. After a left drag cancelled by the right button the bits are 5;
    // releasing right leaves 1, releasing left leaves 0, and only then can a new gesture begin.
    if (m_gesture == Gesture::Cancelled) {
        if (m_heldButtons == 0)
            m_gesture = Gesture::None;
        return true;
    }
    // Covers an extra button released in mid-gesture, which goes on, and one released after the
    // gesture has ended.
    if (m_gesture == Gesture::None || button != m_button)
        return true;
    Scene& scene = *m_renderer->getScene();
    const Gesture gesture = m_gesture;
    // Cleared before the scene is called, so a cancelDrag from one of its handlers cannot roll
    // back a block that is being closed.
    m_gesture = Gesture::None;
    m_button = -1;
    switch (gesture) {
    case Gesture::Click:
        // The slop is tested per axis: an offset of (3, 3) still clicks, while (4, 0) reports
        // nothing and leaves the selection alone.
        if (std::abs(event.x - m_pressX) <= kClickSlop && std::abs(event.y - m_pressY) <= kClickSlop)
            reportClick(event, viewport);
        break;
    case Gesture::Camera:
        scene.endChangeBlock(L"Camera");
        viewport.setStandardCursor();
        break;
    case Gesture::Manipulator: endDrag(); break;
    case Gesture::Cancelled:
    case Gesture::None: break;
    }
    return true;
}

bool Controller::wheel(const MouseEvent& event, GLViewport& viewport)
{
    CameraNode* camera = viewport.getCamera();
    // Refused during a gesture, whose change block may still be open; the wheel opens and closes
    // one of its own.
    if (!camera || event.wheel == 0.0f || m_gesture != Gesture::None)
        return false;
    Scene& scene = *m_renderer->getScene();
    scene.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    // One notch gives an amount of -20, a factor of about 0.82: a distance of 10 becomes about
    // 8.2.
    zoomCamera(*camera, -event.wheel * kWheelZoomPerNotch); // away from the user comes closer
    scene.onControllerReportCamera();
    scene.endChangeBlock(L"Camera");
    m_renderer->requestNeedToRedraw();
    return true;
}

void Controller::reportClick(const MouseEvent& event, GLViewport& viewport)
{
    std::vector<int> items;
    std::vector<int> subItems;
    if (RenderableNode* picked = m_renderer->pick(viewport, event.x, event.y))
        items.push_back(picked->getRuntimeID());
    // Sent even when nothing was picked, with an empty item list.
    m_renderer->getScene()->onControllerReportSelection(items, subItems, selectionMode(event));
}

Controller::ScreenAxis Controller::screenAxis(const GLViewport& viewport, int axis) const
{
    ScreenAxis line;
    const CameraNode* camera = viewport.getCamera();
    if (!camera || axis < 0 || axis > 2)
        return line;
    const KQP::Vector3 origin = m_transform.rows[3];
    KQP::Vector3 direction = m_transform.rows[axis];
    const float length = direction.magnitude();
    // Written as a negation so that a NaN length is refused too; the returned line stays invalid
    // and dragTo ignores it.
    if (!(length > 0.0f))
        return line;
    direction = direction * (1.0f / length);
    const auto toScreen = [&](const KQP::Vector3& world) {
        return camera->convertLocalToScreen(viewport, camera->convertWorldToLocal(world));
    };
    // Projecting the origin and a point one unit along the axis gives both direction and scale.
    // Points at (100, 100) and (130, 140) give direction (0.6, 0.8) and 50 pixels a unit, so a
    // pointer at (160, 180) is 100 pixels, or 2 units, along.
    const KQP::Vector3 at = toScreen(origin);
    const KQP::Vector3 unitAhead = toScreen(origin + direction);
    const float sx = unitAhead.x - at.x;
    const float sy = unitAhead.y - at.y;
    const float pixels = std::sqrt(sx * sx + sy * sy);
    // Also keeps the divisions here and in dragTo away from zero.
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

// Only this test adds the half pixel; a drag along a line takes the difference of two unshifted
// positions, where it would cancel out.
int Controller::hitHandle(const GLViewport& viewport, int x, int y) const
{
    // At the pixel's centre, where the drawn lines are measured from.
    return handleAt(manipulatorHandles(*this, viewport), float(x) + 0.5f, float(y) + 0.5f);
}

void Controller::setActiveToolIndex(int index)
{
    // An index out of range keeps the current tool, and ToolCount itself is out of range.
    if (index >= 0 && index < ToolCount)
        m_activeTool = index;
}

} // namespace sg
