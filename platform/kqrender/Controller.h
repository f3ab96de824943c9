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
/// Manipulator state: the scene sets the active tool (0 to 6: select, lasso,
/// camera, move, rotate, scale, timing), the manipulator's world frame, the
/// relative scale a scale drag shows and whether the manipulator is shown;
/// the renderer reads them when it draws the manipulator (the scene asks it
/// to rebuild and redraw after changing them).
///
/// Ownership: the renderer and the scene are not owned.

#include "numerics/Math3D.h"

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

    /// The arrow of the move manipulator under pixel (x, y) of `viewport`:
    /// 0, 1 or 2 for the frame's x, y or z axis; -1 for none (also when the
    /// manipulator is hidden or another tool is active).
    int hitMoveArrow(const GLViewport& viewport, int x, int y) const;

    /// Arrows of the move manipulator are this many pixels long on screen
    /// and are hit within `kArrowPickPixels` of their line.
    static constexpr float kArrowPixels = 60.0f;
    static constexpr float kArrowPickPixels = 6.0f;

private:
    /// What a pressed button is doing.
    enum class Gesture { None, Click, Camera, Move };
    enum class CameraMove { Orbit, Pan, Zoom };
    /// The screen line of one manipulator axis at the start of a drag.
    struct ScreenAxis {
        float originX = 0.0f, originY = 0.0f; ///< the frame's origin
        float dirX = 0.0f, dirY = 0.0f;       ///< unit direction on screen
        float pixelsPerUnit = 0.0f;           ///< screen pixels per world unit
        bool valid = false;
    };
    ScreenAxis screenAxis(const GLViewport& viewport, int axis) const;

    bool press(const MouseEvent& event, GLViewport& viewport, int button);
    bool release(const MouseEvent& event, GLViewport& viewport, int button);
    bool motion(const MouseEvent& event, GLViewport& viewport);
    bool wheel(const MouseEvent& event, GLViewport& viewport);
    void reportClick(const MouseEvent& event, GLViewport& viewport);

    Renderer* m_renderer;
    Gesture m_gesture = Gesture::None;
    int m_button = -1; ///< 0 left, 1 middle, 2 right: the one that began the gesture
    CameraMove m_cameraMove = CameraMove::Orbit;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_dragAxis = -1;
    ScreenAxis m_dragLine;
    float m_dragged = 0.0f; ///< world units moved along the axis so far
    int m_activeTool = SelectTool;
    KQP::Matrix34 m_transform{1};
    KQP::Vector3 m_relativeScale{1.0f, 1.0f, 1.0f};
    bool m_visible = false;
};

} // namespace sg
