// The node container widget: rows by name kept in step with additions,
// removals, moves and renames, sorted after each change; Delete removes the
// selected nodes in one step; no key but Delete acts; and its row map is
// emptied with the list.

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/NodeContainerWidget.h"
#include "widgets/list/KQListControl.h"

namespace dbui::test {
namespace node_container_widget_test {

using wxUtils::KQListControl;

class NodeContainerWidgetTest : public WidgetFixture {
protected:
    static db::NodeContainer& children(db::Node& node) { return *attr(node, L"Children").asNodeContainer(); }
    db::Node* addChild(db::Node& parent, const std::wstring& name)
    {
        db::Node* child = thingDef.makeNode(name, nullptr, false);
        children(parent).add(child);
        return child;
    }
    static std::vector<wxString> rows(KQListControl& list)
    {
        std::vector<wxString> texts;
        for (int row = 0; row < list.getItemCount(); ++row)
            texts.push_back(list.getItemTextByIndex(row, 0));
        return texts;
    }
    void clickRow(KQListControl& list, int row, int modifier = 0)
    {
        const wxRect box = list.getItemBoundingBox(list.getItemByIndex(row), -1);
        if (modifier)
            input.simulator().KeyDown(modifier);
        click(*list.getListWindow(), wxPoint(box.x + 20, box.y + box.height / 2));
        if (modifier)
            input.simulator().KeyUp(modifier);
        wxUtils::test::settleFor(50);
    }
    using Texts = std::vector<wxString>;
};

TEST_F(NodeContainerWidgetTest, RowsFollowAdditionsMovesAndRenamesSortedByName)
{
    addChild(*a, L"b");
    db::Node* big = addChild(*a, L"A");
    addChild(*a, L"c");
    NodeContainerWidget& nodes = widget<NodeContainerWidget>(L"Children", {a}, 1);
    KQListControl& list = *nodes.getListControl();
    EXPECT_EQ(rows(list), (Texts{"b", "A", "c"})); // container order at first
    EXPECT_FALSE(list.isColumnHeaderShown());

    db::Node* d = addChild(*a, L"D");
    EXPECT_EQ(rows(list), (Texts{"A", "b", "c", "D"})); // sorted, ignoring case, after any change
    big->setName(L"e");
    EXPECT_EQ(rows(list), (Texts{"b", "c", "D", "e"}));
    d->reparent(children(*b), -1); // moved out
    EXPECT_EQ(rows(list), (Texts{"b", "c", "e"}));
    db::Node* moved = addChild(*c, L"a0");
    moved->reparent(children(*a), -1); // moved in
    EXPECT_EQ(rows(list), (Texts{"a0", "b", "c", "e"}));
    children(*b).add(thingDef.makeNode(L"elsewhere", nullptr, false)); // another container's node
    EXPECT_EQ(rows(list), (Texts{"a0", "b", "c", "e"}));
}

TEST_F(NodeContainerWidgetTest, DeleteRemovesTheSelectedNodesInOneStepAndUndoBringsThemBack)
{
    for (const wchar_t* name : {L"n1", L"n2", L"n3"})
        addChild(*a, name);
    database.clearUndoHistory();
    NodeContainerWidget& nodes = widget<NodeContainerWidget>(L"Children", {a}, 1);
    KQListControl& list = *nodes.getListControl();

    clickRow(list, 0);
    clickRow(list, 2, WXK_CONTROL);
    pressKey(WXK_UP); // arrow keys do nothing here
    ASSERT_EQ(list.getSelectedItemCount(), 2);
    EXPECT_TRUE(list.isItemSelected(list.getItemByIndex(0)));
    EXPECT_TRUE(list.isItemSelected(list.getItemByIndex(2)));
    pressKey(WXK_DOWN);
    EXPECT_EQ(list.getSelectedItemCount(), 2);

    pressKey(WXK_DELETE);
    EXPECT_EQ(rows(list), Texts{"n2"});
    EXPECT_EQ(children(*a).size(), 1u);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastUndo(), L"Delete array item(s)");
    database.undo();
    EXPECT_EQ(rows(list), (Texts{"n1", "n2", "n3"}));

    // The row's context menu offers "Delete"; empty space offers nothing.
    clickRow(list, 1);
    wxWindow& rowsPanel = *list.getListWindow();
    const wxRect box = list.getItemBoundingBox(list.getItemByIndex(1), -1);
    rightClick(rowsPanel, wxPoint(box.x + 20, box.y + box.height / 2));
    EXPECT_EQ(shownMenuTexts(nodes), Texts{"Delete"});
    chooseMenuItem(nodes, "Delete");
    EXPECT_EQ(rows(list), (Texts{"n1", "n3"}));
    rightClick(rowsPanel, wxPoint(20, rowsPanel.GetClientSize().y - 10));
    EXPECT_TRUE(shownMenuTexts(nodes).empty());
}

TEST_F(NodeContainerWidgetTest, EmptyingTheListForgetsItsRows)
{
    // A row map that outlived the list's rows would delete a freed row
    // when a node that had one is removed later.
    NodeContainerWidget& nodes = widget<NodeContainerWidget>(L"Children", {a, b}, 1);
    db::Node* x = addChild(*a, L"x");
    ASSERT_EQ(rows(*nodes.getListControl()), Texts{"x"});
    nodes.setAttributes(attrs(L"Children", {b, a})); // rebuilt; the containers differ
    EXPECT_TRUE(rows(*nodes.getListControl()).empty());
    children(*a).remove(x);
    EXPECT_TRUE(rows(*nodes.getListControl()).empty());
}

} // namespace node_container_widget_test
} // namespace dbui::test
