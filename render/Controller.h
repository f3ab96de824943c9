#pragma once
/// \file
/// sg::Controller: turns a viewport's mouse input into reports to the scene
/// and holds the state of the manipulator the scene places.
///
/// Clicks: a left click (pressed and released within `kClickSlop` pixels,
/// without Alt, which belongs to the camera) picks the selectable object
/// under the pointer and reports it with `sg::Scene::onControllerReportSelection`:
/// items are the picked node's runtime identifier (none when the click hit
/// nothing), no sub-items, and the mode replaces the selection (0), adds to
/// it with Shift (1) or toggles with Ctrl (2).
///
/// Manipulator drags: a left press on a handle of the active tool's
/// manipulator (Manipulators.h; pressing beside the handles clicks) opens a
/// transient change block, reports `onControllerEnter` (tool, handle, Shift,
/// Ctrl, Alt) and tells the viewport `onManipulatorActivated` (tool); the
/// release reports `onControllerExit` (tool, handle), closes the block with
/// the tool's label ("Move", "Rotate", "Scale", "Timing"), so the drag's
/// changes are one undo step, and tells the viewport
/// `onManipulatorDeactivated`. Pointer moves report as the scene reads them:
/// - move: `onControllerTranslation` with the step along the pressed axis
///   since the previous report;
/// - rotate: `onControllerRotation` (angle, axis) with the step of the turn
///   of the pointer about the manipulator's centre on screen since the
///   previous report, signed so the ring turns the way the pointer does;
/// - scale: after `onControllerScaleEnter` at the press, `onControllerScale`
///   with the scale dragged since the press (the pressed axis, or all three
///   from the centre handle), which the relative scale shows as well;
/// - timing: the x arrow reports `onControllerTranslation` with the whole
///   world translation along x since the press (the scene slides from the
///   timing it had then); the y handle, after `onControllerScaleEnter`,
///   `onControllerScale` with y the time scale dragged since the press (the
///   scene takes the ratio to the previous report), which the relative
///   scale shows as well.
/// A right press or `cancelDrag` during a drag reports `onControllerCancel`
/// (tool, handle), which rolls the block back and closes it; the
/// manipulator takes back its frame and relative scale and the releases
/// that follow do nothing.
///
/// Manipulator state: the scene sets the active tool (0 to 6: select, lasso,
/// camera, move, rotate, scale, timing), the manipulator's world frame, the
/// relative scale a scale or time scale drag shows and whether the manipulator is shown;
/// the renderer reads them when it draws the manipulator (the scene asks it
/// to rebuild and redraw after changing them).
///
/// Ownership: the renderer and the scene are not owned.

#include "numerics/Math3D.h"
#include "render/Manipulators.h"

#include <cstdint>
#include <vector>

namespace sg {

class GLViewport;
class Renderer;

/// One mouse event of a viewport, in pixels from its top-left corner. A
/// wheel event's `wheel` counts notches (positive away from the user).
struct MouseEvent {
    enum Type {
        LeftDown, LeftUp, LeftDoubleClick,
        MiddleDown, MiddleUp, MiddleDoubleClick,
        RightDown, RightUp, RightDoubleClick,
        Motion, Wheel, Enter, Leave
    };
    Type type = Motion;
    int x = 0;
    int y = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    float wheel = 0.0f;
};

class Controller {
public:
    /// A pointer that moves farther than this between press and release
    /// drags rather than clicks.
    static constexpr int kClickSlop = 3;
    /// The tool indices the scene sets.
    enum Tool { SelectTool, LassoTool, CameraTool, MoveTool, RotateTool, ScaleTool, TimingTool, ToolCount };

    explicit Controller(Renderer* renderer) : m_renderer(renderer) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    Renderer* getRenderer() const { return m_renderer; }

    /// Handles the event in `viewport` (one of the renderer's); true when the
    /// controller used it.
    bool handleEvent(const MouseEvent& event, GLViewport& viewport);

    /// The active tool; indices outside 0 to 6 are refused (unchanged).
    int getActiveToolIndex() const { return m_activeTool; }
    void setActiveToolIndex(int index);
    /// The manipulator's world frame.
    const KQP::Matrix34& getCurrentTransform() const { return m_transform; }
    void setCurrentTransform(const KQP::Matrix34& frame) { m_transform = frame; }
    /// The scale a scale drag shows, relative to its start.
    const KQP::Vector3& getRelativeScale() const { return m_relativeScale; }
    void setRelativeScale(const KQP::Vector3& scale) { m_relativeScale = scale; }
    /// The relative scale becomes (1, 1, 1).
    void resetActiveToolScale() { setRelativeScale(KQP::Vector3(1.0f, 1.0f, 1.0f)); }
    /// The manipulator's labels show its frame and relative scale; they are
    /// made from them whenever the manipulator is drawn, so nothing is kept.
    void updateActiveToolLabels() {}
    /// Whether the manipulator is drawn (and can be dragged).
    bool isVisible() const { return m_visible; }
    void setVisibility(bool visible) { m_visible = visible; }

    /// The handle of the active tool's manipulator under pixel (x, y) of
    /// `viewport` (Manipulators.h): for move and rotate 0, 1 or 2 for the
    /// frame's x, y or z axis, for scale those and `kUniformScaleHandle`,
    /// for timing `kSlideHandle` or `kTimeScaleHandle`; -1 for none (also
    /// when the manipulator is hidden or the tool has none).
    int hitHandle(const GLViewport& viewport, int x, int y) const;

    /// Ends a manipulator drag as a right press does: cancelled, nothing
    /// changed. False (and nothing done) when no drag runs.
    bool cancelDrag();

    /// Handles of the scale and timing manipulators beyond the three axes.
    static constexpr int kUniformScaleHandle = 3;
    static constexpr int kSlideHandle = 0;
    static constexpr int kTimeScaleHandle = 1;
    /// Arrows and axis handles are this many pixels long on screen.
    static constexpr float kArrowPixels = 60.0f;
    /// Each `kScalePixels` the pointer is dragged along a scale handle's
    /// axis on screen (rightwards for the centre handle) adds 1 to the
    /// scale, so a handle's end follows the pointer; no drag scales below
    /// `kSmallestScale`.
    static constexpr float kScalePixels = kArrowPixels;
    static constexpr float kSmallestScale = 0.01f;

private:
    /// What a pressed button is doing; `Cancelled` waits for the buttons
    /// of a cancelled drag to be released.
    enum class Gesture { None, Click, Camera, Manipulator, Cancelled };
    enum class CameraMove { Orbit, Pan, Zoom };
    /// The screen line of one manipulator axis at the start of a drag.
    struct ScreenAxis {
        float originX = 0.0f, originY = 0.0f; ///< the frame's origin
        float dirX = 0.0f, dirY = 0.0f;       ///< unit direction on screen
        float pixelsPerUnit = 0.0f;           ///< screen pixels per world unit
        bool valid = false;
        /// Pixels from the origin along the line to the pixel's foot.
        float along(int x, int y) const { return (float(x) - originX) * dirX + (float(y) - originY) * dirY; }
    };
    ScreenAxis screenAxis(const GLViewport& viewport, int axis) const;
    /// What a drag reports: move steps, the timing slide's distance, turns
    /// of the rotate rings, or scales (the scale tool's, the timing's y).
    enum class DragKind { Move, Slide, Turn, Scale };
    /// What a drag keeps from its press.
    struct Drag {
        DragKind kind = DragKind::Move;
        int tool = 0;
        int handle = -1;
        GLViewport* viewport = nullptr;
        KQP::Vector3 axis{0.0f, 0.0f, 0.0f}; ///< the handle's world axis, unit
        ScreenAxis line;                     ///< the handle's axis on screen
        float pressedAlong = 0.0f;           ///< the press along `line`
        ScreenPoint centre;                  ///< the manipulator's centre on screen
        float turnSign = 1.0f;               ///< rotation per screen angle
        float lastAngle = 0.0f;              ///< the pointer's last screen angle
        float reported = 0.0f;               ///< the distance or factor reported last
        KQP::Matrix34 startTransform{1};
        KQP::Vector3 startScale{1.0f, 1.0f, 1.0f};
    };

    bool press(const MouseEvent& event, GLViewport& viewport, int button);
    bool release(const MouseEvent& event, GLViewport& viewport, int button);
    bool motion(const MouseEvent& event, GLViewport& viewport);
    bool wheel(const MouseEvent& event, GLViewport& viewport);
    void reportClick(const MouseEvent& event, GLViewport& viewport);
    /// Starts a drag of `handle` of the active tool's manipulator.
    void beginDrag(const MouseEvent& event, GLViewport& viewport, int handle);
    /// Reports the drag's change for the pointer at (x, y).
    void dragTo(int x, int y);
    void endDrag();

    Renderer* m_renderer;
    Gesture m_gesture = Gesture::None;
    int m_button = -1; ///< 0 left, 1 middle, 2 right: the one that began the gesture
    std::uint8_t m_heldButtons = 0; ///< bit per button pressed since the gesture began
    CameraMove m_cameraMove = CameraMove::Orbit;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    Drag m_drag;
    int m_activeTool = SelectTool;
    KQP::Matrix34 m_transform{1};
    KQP::Vector3 m_relativeScale{1.0f, 1.0f, 1.0f};
    bool m_visible = false;
};

} // namespace sg
