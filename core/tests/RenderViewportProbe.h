#pragma once
/// \file
/// A render viewport without a window for the core's tests: attached to a
/// scene's renderer like a viewport window's, it counts the repaint
/// requests the renderer passes on (a window would refresh itself).

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "render/GLViewport.h"

#include <array>
#include <memory>
#include <string>

namespace KQX::test {

class RenderViewportProbe : public sg::GLViewport {
public:
    /// Attached to the scene's renderer and controller, `width` × `height`
    /// pixels, looking through the scene's camera named `camera` (none for "").
    explicit RenderViewportProbe(XScene& scene, const std::wstring& camera = L"", int width = 400, int height = 300)
    {
        initializeViewport(scene.SceneGraph(), &scene.Renderer(), &scene.Controller());
        resize(width, height);
        if (!camera.empty())
            setCamera(XScene::OriginName + L"|" + camera);
    }
    void requestRedraw() override { ++repaints; }

    int repaints = 0;
};

/// The four views of a scene window, attached in order (indices 0 to 3).
struct FourViewportProbes {
    explicit FourViewportProbes(XScene& scene)
    {
        for (auto& view : views)
            view = std::make_unique<RenderViewportProbe>(scene);
    }
    std::array<std::unique_ptr<RenderViewportProbe>, 4> views;
};

} // namespace KQX::test
