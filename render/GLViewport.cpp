/*
 * Ties a scene, a renderer and a controller to one view and keeps its size, camera and modes.
 * Registration with the renderer is symmetric: initializeViewport adds the viewport,
 * finalizeViewport removes it and clears the pointers, and render goes through the renderer only
 * in between. Size, camera and modes survive a rebind.
 */
#include "render/GLViewport.h"

#include "render/Renderer.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/scene/Scene.h"

#include <algorithm>

namespace sg {

GLViewport::~GLViewport()
{
    // In a destructor this reaches this class's version, not a derived override. After an earlier
    // finalize the renderer is null and nothing is removed twice.
    finalizeViewport();
}

void GLViewport::initializeViewport(Scene* scene, Renderer* renderer, Controller* controller)
{
    // Leaves the old renderer before its pointer is overwritten.
    finalizeViewport();
    m_scene = scene;
    m_renderer = renderer;
    m_controller = controller;
    if (m_renderer)
        m_renderer->addViewport(this);
}

void GLViewport::finalizeViewport()
{
    if (m_renderer)
        m_renderer->removeViewport(this);
    m_renderer = nullptr;
    m_controller = nullptr;
    m_scene = nullptr;
}

void GLViewport::render()
{
    if (m_renderer)
        m_renderer->renderViewport(*this);
}

void GLViewport::resize(int width, int height)
{
    m_width = static_cast<unsigned>(std::max(width, 0));
    m_height = static_cast<unsigned>(std::max(height, 0));
}

float GLViewport::getAspectRatio() const
{
    return m_width ? float(m_height) / float(m_width) : 0.0f;
}

KQP::Vector3 GLViewport::normaliseScreenPosition(const KQP::Vector3& p) const
{
    // A zero size divides by 1 instead, keeping the result finite.
    const float width = m_width ? float(m_width) : 1.0f;
    const float height = m_height ? float(m_height) : 1.0f;
    // Flips y to run upward: pixel (200, 150) in 800 x 600 becomes (0.25, 0.75).
    return KQP::Vector3(p.x / width, 1.0f - p.y / height, p.z);
}

KQP::Vector3 GLViewport::normaliseScreenPosition(int x, int y) const
{
    return normaliseScreenPosition(KQP::Vector3(float(x), float(y), 0.0f));
}

void GLViewport::setCamera(CameraNode* camera)
{
    if (camera)
        m_camera.setAnchor(camera->getAnchor());
    else
        m_camera.unsetAnchor();
}

void GLViewport::setCamera(const std::wstring& cameraPath)
{
    if (!m_scene)
        return;
    if (auto* camera = dynamic_cast<CameraNode*>(m_scene->findNode(cameraPath, true)))
        setCamera(camera);
}

CameraNode* GLViewport::getCamera() const
{
    // The static cast holds because setCamera stores only anchors of camera nodes.
    return static_cast<CameraNode*>(m_camera.getRef());
}

void GLViewport::setDisplayMode(int mode)
{
    if (mode == 0 || mode == 1)
        m_displayMode = mode;
}

void GLViewport::setHeadsUpMode(int mode)
{
    if (mode >= 0 && mode <= 2)
        m_headsUpMode = mode;
}

} // namespace sg
