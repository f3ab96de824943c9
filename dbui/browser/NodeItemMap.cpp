/*
 * Holds each pair twice, once per direction, so either lookup is a single find; every change must
 * touch both maps.
 */
#include "dbui/browser/NodeItemMap.h"

namespace dbui {

wxUtils::TreeItem* NodeItemMap::itemOf(const db::Node* node) const
{
    const auto found = m_items.find(node);
    return found == m_items.end() ? nullptr : found->second;
}

db::Node* NodeItemMap::nodeOf(const wxUtils::TreeItem* item) const
{
    const auto found = m_nodes.find(item);
    return found == m_nodes.end() ? nullptr : found->second;
}

void NodeItemMap::insert(db::Node* node, wxUtils::TreeItem* item)
{
    // For a node already paired emplace() changes nothing, and returning here keeps the second map
    // in step.
    if (!node || !item || !m_items.emplace(node, item).second)
        return;
    m_nodes[item] = node;
}

void NodeItemMap::remove(const db::Node* node)
{
    const auto found = m_items.find(node);
    if (found == m_items.end())
        return;
    // This entry goes first: its key is read from the one erased next.
    m_nodes.erase(found->second);
    m_items.erase(found);
}

void NodeItemMap::clear()
{
    m_items.clear();
    m_nodes.clear();
}

} // namespace dbui
