/*
 * Mirrors the nodes of a database as tree items. A full build walks the database as a visitor and
 * hands each node to doAddNode(), which also takes the nodes added later, so both ways place items
 * alike. The node-item map ties the two sides together, and a pair must be dropped before its item
 * is destroyed. Renaming and deleting here change the database, and its notification then updates
 * the items.
 */
#include "dbui/browser/NodeTreeControl.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/nodes/Node.h"

#include <wx/imaglist.h>

namespace dbui {

namespace {

/// ObserverManager modes: an addition made while notifying waits for the
/// end of the notification; a removal empties the entry at once.
constexpr int TreeAddDeferred = 2;
constexpr int TreeRemoveAtOnce = 1;

} // namespace

NodeTreeControl::NodeTreeControl() { init(); }

NodeTreeControl::NodeTreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
{
    init();
    Create(parent, id, pos, size, style, name);
}

NodeTreeControl::~NodeTreeControl() { setDatabase(nullptr); }

void NodeTreeControl::init()
{
    // One 16 x 16 masked image slot; the tree owns the list.
    AssignImageList(new wxImageList(16, 16, true, 1), 0);
}

bool NodeTreeControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    if (!TreeControl::Create(parent, id, pos, size, style | KQTR_MULTIPLE_SELECTION, name))
        return false;
    if (!(style & KQTR_NO_LABEL_EDIT)) {
        Bind(wxUtils::wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, &NodeTreeControl::onBeginRename, this);
        Bind(wxUtils::wxUTILS_EVT_TREE_END_LABEL_EDIT, &NodeTreeControl::onEndRename, this);
    }
    addColumn(1, "Type");
    showColumnHeader(false);
    return true;
}

void NodeTreeControl::setDatabase(db::Database* database)
{
    if (database == m_database)
        return;
    if (m_database)
        m_database->observers.remove(this, TreeRemoveAtOnce);
    m_database = database;
    if (m_database)
        m_database->observers.add(this, TreeAddDeferred);
    rebuild();
}

void NodeTreeControl::rebuild()
{
    clear();
    if (!m_database)
        return;
    // Outside a notification an observer already listed is not added twice.
    m_database->observers.add(this, TreeAddDeferred);
    m_database->accept(*this);
}

void NodeTreeControl::clear()
{
    DeleteAllItems();
    m_nodeItems.clear();
}

bool NodeTreeControl::visitNodeEnter(db::Node* node)
{
    doAddNode(node);
    return true;
}

// With items for "left" and "right", a new node "mid" between them finds the item of "left" and
// answers its next sibling, "right". In a full build the previous sibling's item is still the last
// one, so the answer is null and items append in order.
wxUtils::TreeItem* NodeTreeControl::itemToInsertBefore(const db::Node* node) const
{
    db::Attribute* previous = node->getPrevious();
    const db::Node* previousNode = previous ? previous->asNode() : nullptr;
    wxUtils::TreeItem* previousItem = previousNode ? m_nodeItems.itemOf(previousNode) : nullptr;
    return previousItem ? previousItem->GetNextSibling() : nullptr;
}

void NodeTreeControl::doAddNode(db::Node* node)
{
    if (!node || m_nodeItems.itemOf(node))
        return;
    auto* item = new wxUtils::TreeItem(node->getName(), *this);
    item->setColumnText(1, node->getClassID());
    db::Node* parentNode = node->getParentNode();
    // The parent must have its item by now: a null parent makes addItem() treat this item as the
    // root and replace the whole tree.
    wxUtils::TreeItem* parent = parentNode ? m_nodeItems.itemOf(parentNode) : nullptr;
    addItem(item, parent, itemToInsertBefore(node));
    // Pairing comes after addItem(), which empties the map when it sets a root and would take this
    // pair with it.
    m_nodeItems.insert(node, item);
}

void NodeTreeControl::addItem(wxUtils::TreeItem* item, wxUtils::TreeItem* parent, wxUtils::TreeItem* before)
{
    if (parent) {
        parent->InsertChild(item, before);
        return;
    }
    // The root replaces every item: no pair may outlive its item.
    m_nodeItems.clear();
    SetRoot(item);
}

void NodeTreeControl::forgetSubtree(wxUtils::TreeItem* item)
{
    for (wxUtils::TreeItem* child : item->GetChildren())
        forgetSubtree(child);
    if (db::Node* node = m_nodeItems.nodeOf(item))
        m_nodeItems.remove(node);
}

void NodeTreeControl::doRemoveNode(db::Node* node)
{
    wxUtils::TreeItem* item = m_nodeItems.itemOf(node);
    // No item is left when an ancestor removed earlier in the same change took it along; the node
    // then serves only as a lookup key.
    if (!item)
        return;
    // Sub-items go with the item; their pairs must go too.
    forgetSubtree(item);
    item->RemoveAndDestroy();
}

void NodeTreeControl::doRenameNode(db::Node* node)
{
    if (wxUtils::TreeItem* item = m_nodeItems.itemOf(node))
        item->SetLabel(node->getName());
}

void NodeTreeControl::doReparentNode(db::Node* node)
{
    wxUtils::TreeItem* item = m_nodeItems.itemOf(node);
    db::Node* parentNode = node->getParentNode();
    wxUtils::TreeItem* parent = parentNode ? m_nodeItems.itemOf(parentNode) : nullptr;
    if (!parent)
        parent = GetRoot();
    if (item && parent)
        item->Reparent(parent, itemToInsertBefore(node)); // refused under its own parent or subtree
}

void NodeTreeControl::onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool)
{
    // Moves come before removals: a node moved out of a parent that is removed in the same change
    // must leave it first, or its item would be destroyed with the parent's. A renamed node
    // without an item is skipped, and doAddNode() reads the current name anyway.
    for (db::Node* node : changes.ReparentedNodes())
        doReparentNode(node);
    for (db::Node* node : changes.RemovedNodes())
        doRemoveNode(node);
    for (db::Node* node : changes.RenamedNodes())
        doRenameNode(node);
    for (db::Node* node : changes.AddedNodes())
        doAddNode(node);
}

NodeTreeControl::NodeList NodeTreeControl::getSelectedNodes() const
{
    NodeList nodes;
    for (const wxUtils::TreeItem* item : GetSelection())
        if (db::Node* node = m_nodeItems.nodeOf(item))
            nodes.push_back(node);
    return nodes;
}

NodeTreeControl::NodeList NodeTreeControl::getSelectedNodesWithoutChildren() const
{
    NodeList nodes;
    for (const wxUtils::TreeItem* item : GetSelectionWithoutChildren())
        if (db::Node* node = m_nodeItems.nodeOf(item))
            nodes.push_back(node);
    return nodes;
}

void NodeTreeControl::deleteSelectedNodes()
{
    db::Attribute* toSelect = nullptr;
    {
        db::ChangeBlock block(m_database, L"Delete nodes");
        // A node below another selected one is left out, since it goes with its ancestor.
        const NodeList nodes = getSelectedNodesWithoutChildren();
        if (!nodes.empty()) {
            // The neighbours are read before remove() takes the nodes out. Of the siblings "one",
            // "two" and "three", deleting "two" picks "three", deleting "three" picks "two", and
            // deleting an only child picks the parent.
            toSelect = nodes.back()->getNext();
            if (!toSelect)
                toSelect = nodes.front()->getPrevious();
            if (!toSelect)
                toSelect = nodes.front()->getParentNode();
        }
        for (db::Node* node : nodes)
            node->remove();
    }
    // The neighbour may be an attribute that is no node; then nothing gets selected.
    db::Node* node = toSelect ? toSelect->asNode() : nullptr;
    if (wxUtils::TreeItem* item = node ? m_nodeItems.itemOf(node) : nullptr)
        Select(item, true);
}

// Left empty, so the edit starts without a veto.
void NodeTreeControl::onBeginRename(wxUtils::TreeEvent&) {}

void NodeTreeControl::onEndRename(wxUtils::TreeEvent& event)
{
    // Only the node is renamed here; doRenameNode() sets the label when the change is reported.
    if (db::Node* node = m_nodeItems.nodeOf(event.GetItem()))
        node->setName(event.GetLabel().ToStdWstring());
}

} // namespace dbui
