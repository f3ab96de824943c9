/*
 * Mirrors one db::NodeContainer in a list control and turns list input back into database edits.
 * Input does not touch the rows itself: deleteSelectedItems() removes nodes from the container
 * inside a change block, and the rows follow when onDataChanged() receives the resulting change
 * set. The nodeItems map ties the two sides together; doAddNode() and doRemoveNode() update list
 * and map as a pair, so a node has at most one row. isTouchedBy() accepts more than its base does,
 * because the row texts depend on node names.
 */
#include "dbui/widgets/NodeContainerWidget.h"

#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeContainer.h"
#include "widgets/list/KQListControl.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/windows/PanelBuilder.h"

namespace dbui {

namespace {

/// List style: several rows can be selected.
constexpr unsigned long MultipleRowSelection = 0x2000;

} // namespace

NodeContainerWidget::NodeContainerWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : AttributeWidget(parent, size, style, name)
{
    wxUtils::PanelBuilder builder(this, 0);
    builder.beginHSizer(0, 0);
    listControl = builder.addListControl(1, wxEXPAND, wxDefaultSize, MultipleRowSelection, -1);
    builder.endSizer();
    listControl->addColumn(0, "Node");
    listControl->showColumnHeader(false);
    Bind(wxUtils::wxUTILS_EVT_LC_KEY_DOWN, &NodeContainerWidget::onKeyDown, this, listControl->GetId());
    Bind(wxUtils::wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, &NodeContainerWidget::onContextMenu, this, listControl->GetId());
    // The id must exist before the Bind below. Each widget takes a fresh one, so two of these
    // widgets do not answer each other's menu command.
    deleteMenuId = wxNewId();
    Bind(wxEVT_COMMAND_MENU_SELECTED, &NodeContainerWidget::handleDelete, this, deleteMenuId);
}

void NodeContainerWidget::deleteAllRows()
{
    listControl->deleteAllItems();
    nodeItems.clear();
}

void NodeContainerWidget::clearWindow() { deleteAllRows(); }

void NodeContainerWidget::populateFromData(bool)
{
    if (isValueCommon())
        fillListControl();
    else
        deleteAllRows();
}

// Adds without clearing first: nodes already in nodeItems keep their row, and only the missing
// ones are appended. The attribute set must not be empty, since the first attribute is
// dereferenced here.
void NodeContainerWidget::fillListControl()
{
    db::NodeContainer* container = firstAttribute()->asNodeContainer();
    for (unsigned i = 0; container && i < container->size(); ++i)
        doAddNode(container->getNode(i));
}

void NodeContainerWidget::doAddNode(db::Node* node)
{
    // The map is asked before appendItem() runs. emplace() would refuse a duplicate key only after
    // a second row had been appended, and no map entry would lead to that row.
    if (!node || node->getParentAttribute() != firstAttribute() || nodeItems.contains(node))
        return;
    nodeItems.emplace(node, listControl->appendItem(node->getName(), node, false));
}

// The pointer serves only as a map key and is not dereferenced here, so a node that has already
// left the container can be passed.
void NodeContainerWidget::doRemoveNode(db::Node* node)
{
    const auto row = nodeItems.find(node);
    if (row == nodeItems.end())
        return;
    listControl->deleteItem(row->second);
    nodeItems.erase(row);
}

void NodeContainerWidget::onDataChanged(const db::ChangeSet& changes, bool transient)
{
    // Removing before adding settles each case of a move: a node that left loses its row and
    // doAddNode() refuses it, one that came in gets its first row, and one still in this container
    // gets a new row at the end, which the sort below puts in place.
    for (db::Node* node : changes.ReparentedNodes()) {
        doRemoveNode(node);
        doAddNode(node);
    }
    for (db::Node* node : changes.AddedNodes())
        doAddNode(node);
    // Runs after the additions, so a node listed as both added and removed ends without a row.
    for (db::Node* node : changes.RemovedNodes())
        doRemoveNode(node);
    for (db::Node* node : changes.RenamedNodes())
        if (const auto row = nodeItems.find(node); row != nodeItems.end())
            listControl->setItemText(row->second, node->getName());
    wxUtils::KQListItemCompareStrategyAlphabetical byName(0);
    listControl->sort(byName);
    // Paints now instead of waiting for the next paint event, so the list keeps up while a
    // transient change is running.
    if (transient)
        Update();
}

bool NodeContainerWidget::isTouchedBy(const db::ChangeSet& changes)
{
    if (AttributeWidget::isTouchedBy(changes))
        return true;
    const db::NodeContainer* container = firstAttribute() ? firstAttribute()->asNodeContainer() : nullptr;
    for (db::Node* node : changes.RenamedNodes())
        if (container && node->getParentAttribute() == container)
            return true;
    return false;
}

void NodeContainerWidget::onKeyDown(wxUtils::KQListEvent& event)
{
    if (event.getKeyCode() == WXK_DELETE)
        deleteSelectedItems();
    // Every key ends here: the list does not move its selection either.
}

void NodeContainerWidget::onContextMenu(wxUtils::KQListEvent& event)
{
    wxUtils::KQMenu menu(-1);
    if (event.getItem()) {
        menu.setUserData(event.getItem());
        menu.add(deleteMenuId, "Delete", false, false, wxString());
    }
    listControl->popupMenu(menu, event.getPoint(), nullptr);
}

void NodeContainerWidget::handleDelete(wxCommandEvent&) { deleteSelectedItems(); }

void NodeContainerWidget::deleteSelectedItems()
{
    db::NodeContainer* container = firstAttribute() ? firstAttribute()->asNodeContainer() : nullptr;
    if (!container)
        return;
    wxUtils::KQListControl::Items selected;
    listControl->getSelectionInViewOrder(selected);
    if (selected.empty())
        return;
    // The nodes first: the commit deletes rows while the block closes.
    std::vector<db::Node*> nodes;
    for (wxUtils::KQListItem_* row : selected)
        nodes.push_back(static_cast<db::Node*>(listControl->getItemUserData(row)));
    // Opened only once there is something to remove. The block closes after the loop, so all the
    // removals fall into it.
    db::ChangeBlock block(database, L"Delete array item(s)");
    for (db::Node* node : nodes)
        container->remove(node);
}

} // namespace dbui
