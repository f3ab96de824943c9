// KQX::XScene as a timer client of the application main loop. Without
// playback the scene only lets the renderer follow a pending zoom to fit at
// every tick; real-time playback moves the scene time here once scene modes
// exist.

#include "core/application/XScene.h"

#include "core/database/XSceneGraph.h"

namespace KQX {

void XScene::onAppMainLoopTick(unsigned int, float)
{
    if (XSceneGraph* graph = SceneGraph())
        graph->Renderer().updateZoomToFit();
}

} // namespace KQX
