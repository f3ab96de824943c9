/*
 * Gathers the attributes a redraw needs by joining two sources: the renderer's drawn world
 * matrices, then the outputs of every attribute on every animation node.
 */
#include "core/application/XFrameReads.h"

#include "core/database/XSceneGraph.h"
#include "scenegraph/nodetypes/AnimationNode.h"

namespace KQX {

std::vector<db::Attribute*> FrameReads(XSceneGraph& graph)
{
    std::vector<db::Attribute*> reads;
    graph.Renderer().listDrawnWorldMatrices(reads);
    std::vector<sg::Node*> nodes;
    graph.listAllNodes(nodes);
    for (sg::Node* node : nodes) {
        if (!node->isOfType(sg::AnimationNode::Def))
            continue;
        // What a curve's members feed is what it animates.
        for (unsigned i = 0; i < node->getAttributeCount(); ++i) {
            const std::vector<db::Attribute*>& fed = sg::Scene::getOutputAttributes(node->getAttribute(i));
            // Appended without removing duplicates, so a channel fed by two attributes appears
            // twice.
            reads.insert(reads.end(), fed.begin(), fed.end());
        }
    }
    return reads;
}

} // namespace KQX
