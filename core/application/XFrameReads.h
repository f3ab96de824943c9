#pragma once
/// \file
/// What a redraw of a playing scene reads: the world matrix of every placed
/// node the viewports draw (sg::Renderer::listDrawnWorldMatrices) and every
/// animated channel, an attribute fed by an animation curve (what the
/// attribute and curve editors show as it plays). Playback brings these up
/// to date in one flat schedule after each tick (XScene::onAppMainLoopTick);
/// every other read pulls its value as always.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {
class Attribute;
}
namespace sg {
class Node;
}

namespace KQX {

class XSceneGraph;

/// The attributes a redraw of `graph` reads, as the scene is now; an
/// attribute may be listed more than once.
std::vector<db::Attribute*> FrameReads(XSceneGraph& graph);

/// FrameReads listed a slice at a time while the scene is edited, for the
/// playback schedule built ahead of Play: the list of a large scene takes
/// longer than a tick may spend. A listing holds while the structure
/// version (sg::RecordedWalk::structureVersion) stays where it started,
/// which every change of what FrameReads lists moves; a change starts it
/// afresh.
class FrameReadsListing {
public:
    /// Goes on listing the reads of `graph` until `deadline` (at least a
    /// run of nodes); true once the list is complete for the graph as it is.
    bool listUntil(XSceneGraph& graph, std::chrono::steady_clock::time_point deadline);
    /// The reads of `graph`: the listing's when it is complete for the
    /// graph as it is, else FrameReads.
    std::vector<db::Attribute*> reads(XSceneGraph& graph);
    /// True when the list is complete for `graph` as it is.
    bool isListed(const XSceneGraph& graph) const { return m_complete && isCurrentFor(graph); }

private:
    bool isCurrentFor(const XSceneGraph& graph) const;

    const XSceneGraph* m_graph = nullptr;
    std::uint64_t m_version = 0;
    bool m_complete = false;
    /// Every node of the graph, and the next one to look at.
    std::vector<sg::Node*> m_nodes;
    std::size_t m_next = 0;
    std::vector<db::Attribute*> m_reads;
};

} // namespace KQX
