#pragma once
/// \file
/// dbui::NodeTreeControl: the nodes of one object database as a tree: the
/// database's own node is the root, children follow in database order,
/// each item is labelled with the node's name and shows the node's class
/// identifier in the "Type" column (the header is hidden). The tree follows
/// every committed change of the database incrementally (additions,
/// removals, renames, moves), renames a node in place (one undo step of its
/// own) and deletes the selected nodes as one undo step "Delete nodes".
///
/// The database is observed, not owned; it must outlive the control or be
/// replaced with `setDatabase(nullptr)` before it goes. GUI thread only.

#include "database/attributes/Visitor.h"
#include "database/changes/DatabaseObserver.h"
#include "dbui/browser/NodeItemMap.h"
#include "widgets/tree/TreeControl.h"

#include <vector>

namespace dbui {

class NodeTreeControl : public wxUtils::TreeControl, public db::Visitor, public db::DatabaseObserver {
public:
    using NodeList = std::vector<db::Node*>;

    NodeTreeControl();
    NodeTreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "NodeTreeControl");
    /// Leaves the database's observers and deletes every item.
    ~NodeTreeControl() override;
    NodeTreeControl(const NodeTreeControl&) = delete;
    NodeTreeControl& operator=(const NodeTreeControl&) = delete;

    /// Always with multiple selection; in-place renaming unless the style
    /// has the no-label-edit bit. False when the tree cannot be created.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "NodeTreeControl");

    db::Database* getDatabase() const { return m_database; }
    /// Moves the observation to the database (null: none) and rebuilds;
    /// nothing when it is the one shown.
    virtual void setDatabase(db::Database* database);
    /// Every item anew from the database.
    virtual void rebuild();
    /// Deletes every item.
    virtual void clear();
    /// The nodes of the selected items, in the order of selection.
    virtual NodeList getSelectedNodes() const;
    /// The selected nodes none of whose ancestors is selected, top to bottom.
    virtual NodeList getSelectedNodesWithoutChildren() const;
    /// Removes those nodes as one undo step "Delete nodes", then selects
    /// the node after the last of them, else the one before the first, else
    /// the first one's parent.
    virtual void deleteSelectedNodes();

    /// The item that shows the node; null when none does.
    wxUtils::TreeItem* getItem(const db::Node* node) const { return m_nodeItems.itemOf(node); }
    /// The node the item shows; null when it shows none.
    db::Node* getNode(const wxUtils::TreeItem* item) const { return m_nodeItems.nodeOf(item); }

protected:
    /// Under `parent` before `before` (last when that is null or no child
    /// of it); without a parent the item becomes the root, replacing every item.
    virtual void addItem(wxUtils::TreeItem* item, wxUtils::TreeItem* parent, wxUtils::TreeItem* before);

    void doAddNode(db::Node* node);
    void doRemoveNode(db::Node* node);
    void doRenameNode(db::Node* node);
    void doReparentNode(db::Node* node);
    void onBeginRename(wxUtils::TreeEvent& event);
    void onEndRename(wxUtils::TreeEvent& event);

    bool visitNodeEnter(db::Node* node) override;
    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;

private:
    void init();
    /// The item after which the node's item belongs: the next sibling of
    /// the item of the attribute just before the node, or null (last).
    wxUtils::TreeItem* itemToInsertBefore(const db::Node* node) const;
    /// Drops the pairs of the item and of everything below it.
    void forgetSubtree(wxUtils::TreeItem* item);

    db::Database* m_database = nullptr;
    NodeItemMap m_nodeItems;
};

} // namespace dbui
