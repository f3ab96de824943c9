#pragma once
/// \file
/// sg::Controller: turns a viewport's mouse input into reports to the scene.
/// So far it handles clicks: a left click (pressed and released within
/// `kClickSlop` pixels, without Alt, which belongs to the camera) picks the
/// selectable object under the pointer and reports it with
/// `sg::Scene::onControllerReportSelection`: items are the picked node's
/// runtime identifier (none when the click hit nothing), no sub-items, and
/// the mode replaces the selection (0), adds to it with Shift (1) or toggles
/// with Ctrl (2).
///
/// Ownership: the renderer and the scene are not owned.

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

    explicit Controller(Renderer* renderer) : m_renderer(renderer) {}
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    Renderer* getRenderer() const { return m_renderer; }

    /// Handles the event in `viewport` (one of the renderer's); true when the
    /// controller used it.
    bool handleEvent(const MouseEvent& event, GLViewport& viewport);

private:
    Renderer* m_renderer;
    bool m_pressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
};

} // namespace sg
