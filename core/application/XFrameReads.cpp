#include "core/application/XFrameReads.h"

#include "core/database/XSceneGraph.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <algorithm>
#include <iterator>

namespace KQX {

namespace {

/// Appends what the members of `node`, when it is a curve, feed: what it
/// animates. They are the node's own members, which inherit no outputs from
/// an enclosing one: their connections alone answer, with no record made
/// for each (a record on every key array of every curve was most of the
/// listing's cost). `fed` is room to gather into.
void appendAnimated(sg::Node& node, std::vector<db::Attribute*>& reads, std::vector<db::Attribute*>& fed)
{
    if (!node.isOfType(sg::AnimationNode::Def))
        return;
    for (unsigned i = 0; i < node.getAttributeCount(); ++i) {
        db::Attribute* member = node.getAttribute(i);
        if (!member || member->getDependentPointers().empty())
            continue;
        fed.clear();
        sg::Scene::getExplicitOutputAttributes(member, fed);
        std::copy_if(fed.begin(), fed.end(), std::back_inserter(reads), [](db::Attribute* read) { return read; });
    }
}

} // namespace

std::vector<db::Attribute*> FrameReads(XSceneGraph& graph)
{
    std::vector<db::Attribute*> reads;
    graph.Renderer().listDrawnWorldMatrices(reads);
    std::vector<sg::Node*> nodes;
    graph.listAllNodes(nodes);
    std::vector<db::Attribute*> fed;
    for (sg::Node* node : nodes)
        appendAnimated(*node, reads, fed);
    return reads;
}

bool FrameReadsListing::isCurrentFor(const XSceneGraph& graph) const
{
    return m_graph == &graph && m_version == sg::RecordedWalk::structureVersion();
}

bool FrameReadsListing::listUntil(XSceneGraph& graph, std::chrono::steady_clock::time_point deadline)
{
    if (!isCurrentFor(graph)) {
        m_graph = &graph;
        m_version = sg::RecordedWalk::structureVersion();
        m_complete = false;
        m_reads.clear();
        graph.Renderer().listDrawnWorldMatrices(m_reads);
        m_nodes.clear();
        graph.listAllNodes(m_nodes);
        m_next = 0;
    }
    // The clock is asked once a run of nodes: most are no curve.
    constexpr std::size_t NodesBetweenLooks = 64;
    std::vector<db::Attribute*> fed;
    while (!m_complete) {
        const std::size_t end = std::min(m_nodes.size(), m_next + NodesBetweenLooks);
        for (; m_next < end; ++m_next)
            appendAnimated(*m_nodes[m_next], m_reads, fed);
        m_complete = m_next == m_nodes.size();
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    // Listing makes no structure change; the version as the slice leaves
    // it is the one the next slice goes on from.
    m_version = sg::RecordedWalk::structureVersion();
    if (m_complete)
        m_nodes = {};
    return m_complete;
}

std::vector<db::Attribute*> FrameReadsListing::reads(XSceneGraph& graph)
{
    return m_complete && isCurrentFor(graph) ? m_reads : FrameReads(graph);
}

} // namespace KQX
