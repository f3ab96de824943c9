#pragma once
/// \file
/// dbui::NodeInspector: the attributes of one or more nodes as a scrolling
/// two-column grid, each attribute's name beside an attribute widget. With
/// several nodes only what they have in common is shown: the single-value
/// attributes that every node has under the same name and type, in the
/// first node's order; one widget then edits that attribute of every node.
/// Node containers never get a row; an attribute type without a widget
/// gets its name beside an empty cell.
///
/// The rows are rebuilt when an inspected node is removed (the others stay
/// inspected) or an attribute is added below or removed from below an
/// inspected node; value changes are left to the widgets, which follow the
/// database themselves.
///
/// The database is observed, not owned; the nodes must belong to it.
/// GUI thread only.

#include "database/changes/DatabaseObserver.h"
#include "widgets/views/KQScrollWindow.h"

#include <vector>

namespace db {
class Attribute;
class Database;
class Node;
} // namespace db
namespace wxUtils {
class PanelBuilder;
}

namespace dbui {

/// The attributes one row edits together: one per inspected node, in the
/// order of the nodes, all of one name and type; the first is the
/// reference for the row's label and widget.
using CommonAttributeHolder = std::vector<db::Attribute*>;

class NodeInspector : public wxUtils::KQScrollWindow, public db::DatabaseObserver {
public:
    using NodeList = std::vector<db::Node*>;

    NodeInspector() = default;
    NodeInspector(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, unsigned long style = 0,
                  const wxString& name = "NodeInspector");
    /// Leaves the database's observers, then removes every row.
    ~NodeInspector() override;
    NodeInspector(const NodeInspector&) = delete;
    NodeInspector& operator=(const NodeInspector&) = delete;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long style = 0,
                const wxString& name = "NodeInspector");

    db::Database* getDatabase() const { return m_database; }
    /// Moves the observation to the database (null: none) and inspects no
    /// node; nothing when it is the current one.
    void setDatabase(db::Database* database);
    /// Inspects these nodes (always rebuilding, even for the same list).
    void setNodes(const NodeList& nodes);
    const NodeList& getNodes() const { return m_nodes; }
    /// The rows anew for the inspected nodes.
    void rebuild();
    /// Removes every row.
    void clear();
    /// The rows' attribute sets, in row order (node containers included,
    /// though they show no row).
    const std::vector<CommonAttributeHolder>& getHolders() const { return m_holders; }

protected:
    /// Fills the holders from the first node's attributes.
    virtual void findCommonality();
    /// The attribute of the same name and type on every inspected node, in
    /// `holder`; false when a node lacks it or more than one node may not
    /// share it.
    virtual bool fillCommonAttributeHolder(db::Attribute* attribute, CommonAttributeHolder& holder) const;
    /// Whether one widget may edit this attribute of several nodes: true for
    /// single values only.
    virtual bool canMultiSelect(db::Attribute* attribute) const;

    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;

private:
    /// Takes removed nodes out of the list; true when any went.
    bool dropRemovedNodes(const db::ChangeSet& changes);
    /// Whether an added attribute lies, or a removed one lay, below an inspected node.
    bool touchesInspectedNodes(const db::ChangeSet& changes) const;
    void addRow(const CommonAttributeHolder& holder, wxUtils::PanelBuilder& builder);

    db::Database* m_database = nullptr;
    NodeList m_nodes;
    std::vector<CommonAttributeHolder> m_holders;
};

} // namespace dbui
