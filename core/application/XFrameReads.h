#pragma once
/// \file
/// What a redraw of a playing scene reads: the world matrix of every placed
/// node the viewports draw (sg::Renderer::listDrawnWorldMatrices) and every
/// animated channel, an attribute fed by an animation curve (what the
/// attribute and curve editors show as it plays). Playback brings these up
/// to date in one flat schedule after each tick (XScene::onAppMainLoopTick);
/// every other read pulls its value as always.

#include <vector>

namespace db {
class Attribute;
}

namespace KQX {

class XSceneGraph;

/// The attributes a redraw of `graph` reads, as the scene is now; an
/// attribute may be listed more than once.
std::vector<db::Attribute*> FrameReads(XSceneGraph& graph);

} // namespace KQX
