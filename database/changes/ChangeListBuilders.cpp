/*
 * Fills the caller's lists during a visit: additions are gathered on entering an attribute,
 * removals on leaving it. Both visitors see nodes as attributes and test for a node first, so an
 * embedded node is still listed.
 */
#include "database/changes/ChangeListBuilders.h"

#include "database/nodes/Node.h"

namespace db {

AdditionListBuilder::AdditionListBuilder(std::vector<Node*>& addedNodes, std::vector<Node*>& reparentedNodes,
                                         std::vector<Attribute*>& addedAttributes)
    : Visitor(VisitNodesAsAttributes), m_addedNodes(&addedNodes), m_reparentedNodes(&reparentedNodes),
      m_addedAttributes(&addedAttributes)
{
}

bool AdditionListBuilder::visitAttributeEnter(Attribute* a)
{
    Node* node = a->asNode();
    // Skips the listing but not the children, since an embedded compound may hold something that
    // must be listed.
    if (!node && a->isEmbedded())
        return true;
    // Tested before the added lists, so nothing is both reparented and added. A reparented
    // attribute that is not a node goes in no list.
    if (a->isReparented()) {
        if (node)
            m_reparentedNodes->push_back(node);
        skipChildren(true);
        return true;
    }
    if (node)
        m_addedNodes->push_back(node);
    else
        m_addedAttributes->push_back(a);
    return true;
}

void listAdditions(Attribute& root, std::vector<Node*>& addedNodes, std::vector<Node*>& reparentedNodes,
                   std::vector<Attribute*>& addedAttributes)
{
    walkAdditions(root, addedNodes, reparentedNodes, addedAttributes, [](Attribute*) {});
}

RemovalListBuilder::RemovalListBuilder(std::vector<Node*>& removedNodes, std::vector<Attribute*>& removedAttributes)
    : Visitor(VisitNodesAsAttributes), m_removedNodes(&removedNodes), m_removedAttributes(&removedAttributes)
{
}

bool RemovalListBuilder::visitAttributeExit(Attribute* a)
{
    if (Node* node = a->asNode())
        m_removedNodes->push_back(node);
    else if (!a->isEmbedded())
        m_removedAttributes->push_back(a);
    return true;
}

} // namespace db
