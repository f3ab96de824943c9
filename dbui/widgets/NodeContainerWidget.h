#pragma once
/// \file
/// dbui::NodeContainerWidget: lists the nodes of a node container by name
/// in a one-column list, kept in step with additions, removals, moves and
/// renames row by row and sorted by name (ignoring case) after every change
/// (the first fill keeps the container's order). Delete, or "Delete" in a
/// row's context menu, removes the nodes of the selected rows in one block
/// "Delete array item(s)". Every other key does nothing in the list.
///
/// The map from node to row is emptied whenever the list's rows are, so a
/// later change never reaches a row that is gone.

#include "dbui/widgets/AttributeWidget.h"

#include <unordered_map>

namespace db {
class Node;
} // namespace db

namespace wxUtils {
class KQListControl;
class KQListEvent;
class KQListItem_;
} // namespace wxUtils

namespace dbui {

class NodeContainerWidget : public AttributeWidget {
public:
    NodeContainerWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);

    wxUtils::KQListControl* getListControl() const { return listControl; }
    int getDeleteMenuId() const { return deleteMenuId; }
    /// Removes the nodes of the selected rows from the first container.
    void deleteSelectedItems();

protected:
    void clearWindow() override;
    /// The first container's nodes in container order when the containers
    /// are common; no rows otherwise.
    void populateFromData(bool transient) override;
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;
    /// Also a rename of a node of the first container, which the database
    /// lists as a change of the node, not of its container.
    bool isTouchedBy(const db::ChangeSet& changes) override;

    void fillListControl();
    /// A row for a node of the first container that has none yet.
    void doAddNode(db::Node* node);
    /// Deletes the node's row, if it has one.
    void doRemoveNode(db::Node* node);

private:
    void deleteAllRows();
    void onKeyDown(wxUtils::KQListEvent& event);
    void onContextMenu(wxUtils::KQListEvent& event);
    void handleDelete(wxCommandEvent& event);

    wxUtils::KQListControl* listControl = nullptr;
    int deleteMenuId;
    std::unordered_map<db::Node*, wxUtils::KQListItem_*> nodeItems;
};

} // namespace dbui
