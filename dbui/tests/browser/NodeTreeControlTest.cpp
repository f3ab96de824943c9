// The node tree: the database as the root with its nodes in database order
// and their class in the hidden-header "Type" column; incremental updates
// from commits; deleting the selection as one step with the selection
// moving on; in-place renaming by real keys as one step.

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "dbui/browser/NodeTreeControl.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "widgets/views/KQScrollPanel.h"


namespace dbui::test {
namespace node_tree_control_test {

using wxUtils::TreeItem;
using Labels = std::vector<wxString>;

// Builds a tree over the fixture's database, changes nodes through the database or by real clicks
// and keys, and reads the tree's items back to compare labels, selection and undo steps. makeTree
// connects the database and lays the rows out, and clickItem finds a node's item and clicks inside
// its label. childLabels turns an item into plain strings, so a whole level is checked in one
// comparison. After a removal is undone, nodes are looked up again by name, since pointers taken
// earlier no longer lead to the nodes in the tree.
class NodeTreeControlTest : public WidgetFixture {
protected:
    // The result is dereferenced unchecked, so the node needs a "Children" attribute that is a
    // node container.
    static db::NodeContainer& children(db::Node& node) { return *attr(node, L"Children").asNodeContainer(); }
    db::Node* addChild(db::Node& parent, const std::wstring& name)
    {
        // The node is named before it is added, so the tree's new item has its label from the
        // start.
        db::Node* child = thingDef.makeNode(name, nullptr, false);
        children(parent).add(child);
        return child;
    }
    /// The top-level node of that name (undo brings back copies of removed nodes).
    db::Node* top(const wchar_t* name) { return database.nodes().findAttribute(name)->asNode(); }
    NodeTreeControl& makeTree(long style = 0)
    {
        // The panel is the parent window and deletes the tree, so the caller gets a plain
        // reference and owns nothing.
        auto* tree = new NodeTreeControl(panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300), style);
        tree->setDatabase(&database);
        place(*tree, 1);
        drawn(*tree);
        return *tree;
    }
    /// Lets the tree lay its rows out, so that item bounds are valid.
    static void drawn(NodeTreeControl& tree)
    {
        // Refresh only marks the window as dirty; Update paints it at once, and settling lets
        // events still pending run.
        tree.Refresh(false);
        tree.Update();
        wxUtils::test::settleFor(100);
    }
    static Labels childLabels(const TreeItem* item)
    {
        // A missing item gives one made-up label instead of an empty list, so it can't pass for an
        // item without children, and the failure message says what happened.
        if (!item)
            return {"(no item)"};
        Labels labels;
        for (const TreeItem* child : item->GetChildren())
            labels.push_back(child->GetLabel());
        return labels;
    }
    void clickItem(NodeTreeControl& tree, const db::Node* node, int modifier = 0)
    {
        // Earlier changes may have moved the rows, so the layout is brought up to date before the
        // label's bounds are read.
        drawn(tree);
        const wxRect label = tree.getItem(node)->GetLabelBoundingRect();
        // The modifier is held only around the click. If it stayed down, later clicks would extend
        // the selection instead of replacing it. Zero means a plain click.
        if (modifier)
            input.simulator().KeyDown(modifier);
        // Four pixels into the label and half way down: a label at y 40 with height 16 is hit at y
        // 48.
        click(*tree.getScrollablePanel(), wxPoint(label.x + 4, label.y + label.height / 2));
        if (modifier)
            input.simulator().KeyUp(modifier);
        wxUtils::test::settleFor(50);
    }
};

TEST_F(NodeTreeControlTest, ShowsTheDatabaseAsRootWithItsNodesInOrderAndTheirClassInTheHiddenHeaderTypeColumn)
{
    c->remove();
    database.clearUndoHistory();
    NodeTreeControl& tree = makeTree();
    TreeItem* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetLabel(), wxString(database.getName()));
    EXPECT_EQ(root->getColumnText(1), wxString(database.getClassID()));
    EXPECT_EQ(tree.getNode(root), &database);
    EXPECT_EQ(childLabels(root), (Labels{"A", "B"}));
    EXPECT_EQ(root->GetChild(0)->getColumnText(1), wxString(a->getClassID()));
    EXPECT_EQ(wxString(a->getClassID()), "Thing");
    EXPECT_EQ(tree.getItem(b), root->GetChild(1));
    EXPECT_FALSE(tree.isColumnHeaderShown());
    wxString header;
    tree.getColumnHeaderText(1, header);
    EXPECT_EQ(header, "Type");
    EXPECT_TRUE(tree.hasKQStyle(wxUtils::TreeControl::KQTR_MULTIPLE_SELECTION));
    wxUtils::test::saveScreenshot("node-tree-two-nodes");

    tree.setDatabase(&database); // the shown one: nothing is rebuilt
    EXPECT_EQ(tree.GetRoot(), root);
    tree.setDatabase(nullptr);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.getItem(a), nullptr);
    a->setName(L"A2"); // no longer observed
    // Setting the database again reads the nodes afresh, so the name given while the tree showed
    // nothing appears now.
    tree.setDatabase(&database);
    EXPECT_EQ(childLabels(tree.GetRoot()), (Labels{"A2", "B"}));
}

TEST_F(NodeTreeControlTest, FollowsAdditionsRemovalsRenamesAndMovesOfCommittedChanges)
{
    NodeTreeControl& tree = makeTree();
    TreeItem* root = tree.GetRoot();
    // The tree must put the item behind that of the preceding node: index 1 has A before it, so AB
    // lands between A and B.
    database.nodes().insert(thingDef.makeNode(L"AB", nullptr, false), 1); // right after A
    EXPECT_EQ(childLabels(root), (Labels{"A", "AB", "B", "C"}));
    database.nodes().insert(thingDef.makeNode(L"first", nullptr, false), 0); // nothing before it: last
    EXPECT_EQ(childLabels(root), (Labels{"A", "AB", "B", "C", "first"}));

    // The pointer to x is kept because the same node is followed through two moves and the removal
    // of its parent.
    db::Node* x = addChild(*b, L"x");
    addChild(*b, L"y");
    EXPECT_EQ(childLabels(tree.getItem(b)), (Labels{"x", "y"}));
    b->setName(L"Bee");
    EXPECT_EQ(tree.getItem(b)->GetLabel(), "Bee");

    x->reparent(children(*c), -1); // to another parent
    EXPECT_EQ(childLabels(tree.getItem(b)), (Labels{"y"}));
    EXPECT_EQ(childLabels(tree.getItem(c)), (Labels{"x"}));
    addChild(*c, L"z");
    x->reparent(children(*c), -1); // behind z under the same parent: the item stays first
    EXPECT_EQ(childLabels(tree.getItem(c)), (Labels{"x", "z"}));

    c->remove(); // its sub-items go, and so do their pairs
    EXPECT_EQ(childLabels(root), (Labels{"A", "AB", "Bee", "first"}));
    EXPECT_EQ(tree.getItem(c), nullptr);
    EXPECT_EQ(tree.getItem(x), nullptr);
    database.undo();
    EXPECT_EQ(childLabels(tree.getItem(top(L"C"))), (Labels{"x", "z"}));
}

// One deletion, starting each time from A, B and C with "only" below B. The first name in selected
// is clicked plainly and the others with Control. Removing B, for example, leaves A and C and
// selects C, the next sibling; removing C has no next sibling and falls back to B.
struct DeleteCase {
    const char* what;
    std::vector<const wchar_t*> selected;
    const wchar_t* selectedAfter; ///< the node selected afterwards ("" the database)
    Labels remaining;             ///< the root's children afterwards
};

TEST_F(NodeTreeControlTest, DeletingTheSelectionIsOneStepAndSelectsTheNeighbourOrParent)
{
    addChild(*b, L"only");
    database.clearUndoHistory();
    NodeTreeControl& tree = makeTree();
    // "only" lies below B and can be clicked only while B is expanded.
    tree.ExpandAll(tree.GetRoot());
    const auto byName = [&](const wchar_t* name) {
        // "only" sits in B's container, so the top-level lookup would not find it. B itself is
        // fetched by name too, as the undo in the previous case may have replaced it.
        return std::wstring(name) == L"only" ? children(*top(L"B")).findAttribute(name)->asNode() : top(name);
    };
    const std::vector<DeleteCase> cases = {
        {"the last child selects the one before", {L"C"}, L"B", {"A", "B"}},
        {"a middle child selects the one after", {L"B"}, L"C", {"A", "C"}},
        {"an only child selects its parent", {L"only"}, L"B", {"A", "B", "C"}},
        {"every child selects the parent", {L"A", L"B", L"C"}, L"", {}},
        {"a parent and its selected child go once, together", {L"B", L"only"}, L"C", {"A", "C"}},
    };
    for (const DeleteCase& row : cases) {
        SCOPED_TRACE(row.what);
        tree.ClearSelection();
        clickItem(tree, byName(row.selected.front()));
        for (std::size_t i = 1; i < row.selected.size(); ++i)
            clickItem(tree, byName(row.selected[i]), WXK_CONTROL);
        // Stops here if a click missed, since the deletion would otherwise be judged on the wrong
        // selection.
        ASSERT_EQ(tree.getSelectedNodes().size(), row.selected.size());
        const int steps = undoSteps();
        tree.deleteSelectedNodes();
        // One step however many nodes were selected, so A, B and C together also come back with
        // the single undo below.
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(lastUndo(), L"Delete nodes");
        EXPECT_EQ(childLabels(tree.GetRoot()), row.remaining);
        const std::vector<db::Node*> selected = tree.getSelectedNodes();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected.front()->getName(), *row.selectedAfter ? std::wstring(row.selectedAfter) : database.getName());
        database.undo(); // the whole deletion comes back in one step
        EXPECT_EQ(childLabels(tree.GetRoot()), (Labels{"A", "B", "C"}));
        EXPECT_EQ(childLabels(tree.getItem(top(L"B"))), (Labels{"only"}));
        // The undo brought items back, and a later case has to click "only" again, so the branches
        // are opened once more.
        tree.ExpandAll(tree.GetRoot());
    }
    tree.ClearSelection();
    tree.deleteSelectedNodes(); // nothing selected: nothing removed, nothing selected
    EXPECT_EQ(childLabels(tree.GetRoot()), (Labels{"A", "B", "C"}));
    EXPECT_TRUE(tree.getSelectedNodes().empty());
}

TEST_F(NodeTreeControlTest, RenamingAnItemInPlaceRenamesTheNodeInOneStep)
{
    NodeTreeControl& tree = makeTree();
    // The click selects the item and gives the tree the keyboard focus, so that F2 reaches it.
    clickItem(tree, b);
    const int steps = undoSteps();
    pressKey(WXK_F2);
    // Without an open editor the letters typed next would go to the tree itself.
    ASSERT_NE(tree.getRenameItem(), nullptr);
    // The typed text replaces the old name: the result is "Bee", where typing behind "B" would
    // give "BBee".
    type("Bee");
    pressKey(WXK_RETURN);
    wxUtils::test::settleFor(100);
    EXPECT_EQ(b->getName(), L"Bee");
    EXPECT_EQ(tree.getItem(b)->GetLabel(), "Bee");
    EXPECT_EQ(undoSteps(), steps + 1);
    database.undo();
    // Undoing a rename keeps the node, so b still finds its item here, unlike after an undone
    // removal.
    EXPECT_EQ(tree.getItem(b)->GetLabel(), "B");
}

TEST_F(NodeTreeControlTest, TheReadOnlyStyleOffersNoRenaming)
{
    // The clicks and keys are those of the renaming test, so the style alone accounts for the
    // different result.
    NodeTreeControl& tree = makeTree(wxUtils::TreeControl::KQTR_NO_LABEL_EDIT);
    clickItem(tree, b);
    pressKey(WXK_F2);
    EXPECT_EQ(tree.getRenameItem(), nullptr);
    type("Bee");
    pressKey(WXK_RETURN);
    EXPECT_EQ(b->getName(), L"B");
}

} // namespace node_tree_control_test
} // namespace dbui::test
