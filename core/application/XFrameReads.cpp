#include "core/application/XFrameReads.h"

#include "core/database/XSceneGraph.h"
#include "scenegraph/nodetypes/AnimationNode.h"

#include <algorithm>
#include <iterator>

namespace KQX {

std::vector<db::Attribute*> FrameReads(XSceneGraph& graph)
{
    std::vector<db::Attribute*> reads;
    graph.Renderer().listDrawnWorldMatrices(reads);
    std::vector<sg::Node*> nodes;
    graph.listAllNodes(nodes);
    std::vector<db::Attribute*> fed;
    for (sg::Node* node : nodes) {
        if (!node->isOfType(sg::AnimationNode::Def))
            continue;
        // What a curve's members feed is what it animates. They are the
        // node's own members, which inherit no outputs from an enclosing
        // one: their connections alone answer, with no record made for
        // each (a record on every key array of every curve was most of
        // the listing's cost).
        for (unsigned i = 0; i < node->getAttributeCount(); ++i) {
            db::Attribute* member = node->getAttribute(i);
            if (!member || member->getDependentPointers().empty())
                continue;
            fed.clear();
            sg::Scene::getExplicitOutputAttributes(member, fed);
            std::copy_if(fed.begin(), fed.end(), std::back_inserter(reads), [](db::Attribute* read) { return read; });
        }
    }
    return reads;
}

} // namespace KQX
