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

/// One mouse event of a viewport, in pixels from its top-left corner.
struct MouseEvent {
    enum Type { LeftDown, LeftUp, Motion };
    Type type = Motion;
    int x = 0;
    int y = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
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

private:
    Renderer* m_renderer;
    bool m_pressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_activeTool = SelectTool;
    KQP::Matrix34 m_transform{1};
    KQP::Vector3 m_relativeScale{1.0f, 1.0f, 1.0f};
    bool m_visible = false;
};

} // namespace sg
