#pragma once
/// \file
/// sg::GLViewport: one view of a scene drawn by a renderer: its size, the
/// camera it looks through, its display mode (0 normal, 1 x-ray) and
/// heads-up mode (0 none, 1 standard, 2 detailed). Windows derive from it and
/// call `render` with their GL context current.
///
/// Screen positions are pixels from the top-left corner, y downward; the
/// aspect ratio is height over width (what `sg::CameraNode`'s conversions
/// expect). The camera is held weakly: a deleted camera node leaves the
/// viewport without one, which then draws only its background.

#include "scenegraph/handles/NodeHandle.h"
#include "scenegraph/nodetypes/Viewport.h"

#include <string>

namespace sg {

class GLViewport : public Viewport {
public:
    GLViewport() = default;
    /// Detaches from the renderer.
    virtual ~GLViewport();
    GLViewport(const GLViewport&) = delete;
    GLViewport& operator=(const GLViewport&) = delete;

    /// Binds the viewport to its scene, renderer (which numbers it) and
    /// controller (none of them owned); a second call moves it.
    void initializeViewport(Scene* scene, Renderer* renderer, Controller* controller) override;
    /// Leaves the renderer; the viewport draws nothing afterwards.
    void finalizeViewport() override;
    Scene* getScene() const override { return m_scene; }
    Controller* getController() const override { return m_controller; }
    Renderer* getRenderer() const override { return m_renderer; }
    /// Nothing here: a window that shows the viewport repaints itself.
    void requestRedraw() override {}

    // What the controller tells the window showing the viewport; nothing
    // here. A manipulator drag begins and ends (the controller event of the
    // drag: 3 move, 4 rotate, 5 scale, 6 timing).
    virtual void onManipulatorActivated(int /*controller*/) {}
    virtual void onManipulatorDeactivated(int /*controller*/) {}
    /// The pointer becomes the standard arrow, or one of the controller's
    /// cursors (`CursorIndex`).
    virtual void setStandardCursor() {}
    virtual void setCursorIndex(int /*index*/) {}
    /// The controller's cursors: 0 to 2 are blank; 3 zoom, 4 rotate, 5 pan.
    enum CursorIndex { ZoomCursor = 3, RotateCursor = 4, PanCursor = 5, CursorCount = 6 };

    /// Draws one frame into the bound framebuffer; nothing without a renderer.
    virtual void render();
    /// The new size in pixels (negative sizes count as 0).
    virtual void resize(int width, int height);
    unsigned getWidth() const override { return m_width; }
    unsigned getHeight() const override { return m_height; }
    /// Height over width; 0 without width.
    float getAspectRatio() const override;
    KQP::Vector3 normaliseScreenPosition(const KQP::Vector3& screenPosition) const override;
    KQP::Vector3 normaliseScreenPosition(int x, int y) const override;

    void setCamera(CameraNode* camera) override;
    /// The camera node at that path of the scene; a path naming no camera
    /// leaves the viewport's camera as it was.
    void setCamera(const std::wstring& cameraPath) override;
    CameraNode* getCamera() const override;

    int getDisplayMode() const { return m_displayMode; }
    /// 0 normal or 1 x-ray; other values are refused (unchanged).
    void setDisplayMode(int mode);
    int getHeadsUpMode() const { return m_headsUpMode; }
    /// 0 none, 1 standard or 2 detailed; other values are refused.
    void setHeadsUpMode(int mode);

private:
    Scene* m_scene = nullptr;
    Renderer* m_renderer = nullptr;
    Controller* m_controller = nullptr;
    NodeHandle m_camera;
    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_displayMode = 0;
    int m_headsUpMode = 0;
};

} // namespace sg
