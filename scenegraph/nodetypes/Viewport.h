#pragma once
/// \file
/// sg::Viewport: the interface of a view onto a scene, implemented by the
/// render library's viewport (and, through it, the core object model's).
/// The scene graph only calls the size and screen operations, from the
/// screen conversions of its camera node type. No data and no virtual
/// destructor: implementations are never deleted through this interface.

#include "numerics/Math3D.h"

#include <string>

namespace sg {

class CameraNode;
class Scene;
/// The render library's renderer (which numbers its viewports) and
/// interactive controller; opaque here.
class Renderer;
class Controller;

class Viewport {
public:
    Viewport() = default;
    Viewport(const Viewport&) = default;
    Viewport& operator=(const Viewport&) = default;

    virtual void finalizeViewport() = 0;
    /// Binds the viewport to the scene it shows, the renderer it belongs to
    /// and the controller it uses.
    virtual void initializeViewport(Scene* scene, Renderer* renderer, Controller* controller) = 0;
    virtual Scene* getScene() const = 0;
    virtual Controller* getController() const = 0;
    /// The renderer, which numbers the viewports.
    virtual Renderer* getRenderer() const = 0;
    virtual void requestRedraw() = 0;
    /// Size in pixels.
    virtual unsigned int getWidth() const = 0;
    virtual unsigned int getHeight() const = 0;
    /// Height over width.
    virtual float getAspectRatio() const = 0;
    /// A screen position, normalised to the viewport.
    virtual KQP::Vector3 normaliseScreenPosition(const KQP::Vector3& screenPosition) const = 0;
    /// The screen point (x, y), normalised to the viewport.
    virtual KQP::Vector3 normaliseScreenPosition(int x, int y) const = 0;
    /// The camera node to look through.
    virtual void setCamera(CameraNode* camera) = 0;
    /// The camera node named `cameraName`.
    virtual void setCamera(const std::wstring& cameraName) = 0;
    virtual CameraNode* getCamera() const = 0;

protected:
    ~Viewport() = default;
};

} // namespace sg
