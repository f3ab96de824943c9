#pragma once
/// \file
/// dbui::NodeItemMap: the two-way map between the nodes a node tree shows
/// and the tree items that show them. A lookup never inserts and answers
/// null for a key it does not hold; a node is paired at most once.

#include <map>

namespace db {
class Node;
}
namespace wxUtils {
class TreeItem;
}

namespace dbui {

class NodeItemMap {
public:
    wxUtils::TreeItem* itemOf(const db::Node* node) const;
    db::Node* nodeOf(const wxUtils::TreeItem* item) const;
    /// Pairs them unless the node is already paired (then nothing changes).
    void insert(db::Node* node, wxUtils::TreeItem* item);
    /// Drops the node's pair, when it has one.
    void remove(const db::Node* node);
    void clear();
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }

private:
    std::map<const db::Node*, wxUtils::TreeItem*> m_items;
    std::map<const wxUtils::TreeItem*, db::Node*> m_nodes;
};

} // namespace dbui
