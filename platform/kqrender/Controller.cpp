#include "platform/kqrender/Controller.h"

#include "platform/kqrender/GLViewport.h"
#include "platform/kqrender/Renderer.h"
#include "scenegraph/nodetypes/RenderableNodes.h"
#include "scenegraph/scene/Scene.h"

#include <cstdlib>

namespace sg {

namespace {

/// The selection mode a click reports: Ctrl toggles, Shift adds, else the
/// selection is replaced.
int selectionMode(const MouseEvent& event)
{
    if (event.control)
        return 2;
    return event.shift ? 1 : 0;
}

} // namespace

bool Controller::handleEvent(const MouseEvent& event, GLViewport& viewport)
{
    if (!m_renderer || event.alt)
        return false;
    switch (event.type) {
    case MouseEvent::LeftDown:
        m_pressed = true;
        m_pressX = event.x;
        m_pressY = event.y;
        return true;
    case MouseEvent::LeftUp: {
        if (!m_pressed)
            return false;
        m_pressed = false;
        if (std::abs(event.x - m_pressX) > kClickSlop || std::abs(event.y - m_pressY) > kClickSlop)
            return true;
        Scene* scene = m_renderer->getScene();
        if (!scene)
            return true;
        std::vector<int> items;
        std::vector<int> subItems;
        if (RenderableNode* picked = m_renderer->pick(viewport, event.x, event.y))
            items.push_back(picked->getRuntimeID());
        scene->onControllerReportSelection(items, subItems, selectionMode(event));
        return true;
    }
    case MouseEvent::Motion:
        return false;
    }
    return false;
}

void Controller::setActiveToolIndex(int index)
{
    if (index >= 0 && index < ToolCount)
        m_activeTool = index;
}

} // namespace sg
