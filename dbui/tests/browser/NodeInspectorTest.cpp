// The node inspector: one row per attribute of one node except node
// containers; for several nodes only the single values they share by name
// and type, one widget editing all of them (typed for real); rows rebuilt
// when an inspected node goes or gains an attribute, kept on value changes.

#include "database/attributes/FloatAttribute.h"
#include "database/changes/Database.h"
#include "dbui/browser/NodeInspector.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ScalarWidgets.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/views/KQScrollPanel.h"

#include <algorithm>

namespace dbui::test {
namespace node_inspector_test {

struct Row {
    wxString label;
    AttributeWidget* widget = nullptr; ///< null for an empty cell
};

class NodeInspectorTest : public WidgetFixture {
protected:
    NodeInspector& makeInspector()
    {
        auto* inspector = new NodeInspector(panel, wxID_ANY, wxDefaultPosition, wxSize(500, 700),
                                            wxUtils::KQScrollWindow::KQSW_VERTICAL_SCROLLBAR);
        inspector->setDatabase(&database);
        place(*inspector, 1);
        return *inspector;
    }
    /// The grid's rows: each label with the widget beside it.
    static std::vector<Row> rows(const NodeInspector& inspector)
    {
        std::vector<Row> found;
        wxSizer* grid = inspector.getScrollablePanel()->GetSizer();
        if (!grid)
            return found;
        const wxSizerItemList& cells = grid->GetChildren();
        for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
            Row row;
            if (auto* label = dynamic_cast<wxUtils::KQStaticText*>((*cell)->GetWindow()))
                row.label = label->GetLabel();
            if (++cell == cells.end())
                break;
            row.widget = dynamic_cast<AttributeWidget*>((*cell)->GetWindow());
            found.push_back(row);
        }
        return found;
    }
    static std::vector<wxString> labels(const NodeInspector& inspector)
    {
        std::vector<wxString> texts;
        for (const Row& row : rows(inspector))
            texts.push_back(row.label);
        return texts;
    }
    static const Row* findRow(const std::vector<Row>& all, const wxString& label)
    {
        const auto found = std::find_if(all.begin(), all.end(), [&](const Row& row) { return row.label == label; });
        return found == all.end() ? nullptr : &*found;
    }
    static bool hasRow(const NodeInspector& inspector, const wxString& label)
    {
        const std::vector<Row> all = rows(inspector);
        return findRow(all, label) != nullptr;
    }
};

TEST_F(NodeInspectorTest, OneNodeGetsARowForEveryAttributeButNodeContainersAndNoNodesNone)
{
    NodeInspector& inspector = makeInspector();
    EXPECT_TRUE(rows(inspector).empty());
    inspector.setNodes({});
    EXPECT_TRUE(rows(inspector).empty());
    inspector.setNodes({nullptr});
    EXPECT_TRUE(rows(inspector).empty());

    inspector.setNodes({a});
    const std::vector<Row> all = rows(inspector);
    const std::vector<wxString> names = labels(inspector);
    EXPECT_EQ(names.size(), a->getAttributeCount() - 1) << "every attribute but the node container";
    EXPECT_FALSE(hasRow(inspector, "Children"));
    for (const wxString name : {"Name", "Amount", "Counts", "Keys", "Style"}) {
        const Row* row = findRow(all, name);
        ASSERT_NE(row, nullptr) << name;
        ASSERT_NE(row->widget, nullptr) << name;
        EXPECT_EQ(row->widget->getAttributes(), (AttributeWidget::AttributeList{&attr(*a, name.ToStdWstring())}));
    }
    const Row* turn = findRow(all, "Turn"); // no widget for a quaternion: its name beside an empty cell
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->widget, nullptr);
    wxUtils::test::settleFor(100);
    wxUtils::test::saveScreenshot("node-inspector-one-node");
}

TEST_F(NodeInspectorTest, SeveralNodesShareOnlySingleValuesOfOneNameAndTypeAndOneWidgetEditsThemAll)
{
    a->addDynamicFloat(L"Shared", 0.0f, -100.0f, 100.0f);
    a->addDynamicInt(L"Only", 0, 0, 10);
    b->addDynamicFloat(L"Shared", 1.0f, -100.0f, 100.0f);
    c->addDynamicDouble(L"Shared", 0.0, -100.0, 100.0);
    NodeInspector& inspector = makeInspector();

    inspector.setNodes({a, b});
    std::vector<Row> all = rows(inspector);
    const Row* shared = findRow(all, "Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->widget->getAttributes(), (AttributeWidget::AttributeList{&attr(*a, L"Shared"), &attr(*b, L"Shared")}));
    EXPECT_FALSE(hasRow(inspector, "Only")) << "only the first node has it";
    for (const wxString name : {"Counts", "Keys", "Style", "Children"})
        EXPECT_FALSE(hasRow(inspector, name)) << name << " is no single value";
    EXPECT_TRUE(hasRow(inspector, "Amount"));
    EXPECT_TRUE(hasRow(inspector, "Name"));
    EXPECT_EQ(labels(inspector).front(), "Name") << "in the first node's order";

    // Typed for real into the shared box: both nodes change in one step.
    auto* floatWidget = dynamic_cast<FloatWidget*>(shared->widget);
    ASSERT_NE(floatWidget, nullptr);
    wxUtils::test::settleFor(100);
    EXPECT_TRUE(floatWidget->getTextBox()->isIndeterminate());
    wxUtils::test::saveScreenshot("node-inspector-two-nodes-indeterminate");
    const int steps = undoSteps();
    clickCentre(*floatWidget->getTextBox());
    input.simulator().Char('A', wxMOD_CONTROL);
    type("2.5");
    pressKey(WXK_RETURN);
    EXPECT_FLOAT_EQ(attr(*a, L"Shared").asFloat()->getValue(), 2.5f);
    EXPECT_FLOAT_EQ(attr(*b, L"Shared").asFloat()->getValue(), 2.5f);
    EXPECT_EQ(undoSteps(), steps + 1);
    // A value change keeps the rows and their widgets.
    const std::vector<AttributeWidget*> before = [&] {
        std::vector<AttributeWidget*> widgets;
        for (const Row& row : rows(inspector))
            widgets.push_back(row.widget);
        return widgets;
    }();
    attr(*b, L"Amount").asFloat()->setValue(7.0f);
    std::vector<AttributeWidget*> after;
    for (const Row& row : rows(inspector))
        after.push_back(row.widget);
    EXPECT_EQ(after, before);

    inspector.setNodes({a, c}); // Shared is a float in one and a double in the other
    EXPECT_FALSE(hasRow(inspector, "Shared"));
    EXPECT_TRUE(hasRow(inspector, "Amount"));
}

TEST_F(NodeInspectorTest, RemovingAnInspectedNodeOrAddingAnAttributeRebuildsTheRows)
{
    NodeInspector& inspector = makeInspector();
    inspector.setNodes({a, b});
    EXPECT_FALSE(hasRow(inspector, "Counts"));
    b->remove(); // the other node stays inspected, alone now
    EXPECT_EQ(inspector.getNodes(), (NodeInspector::NodeList{a}));
    EXPECT_TRUE(hasRow(inspector, "Counts"));
    const std::vector<Row> all = rows(inspector);
    const Row* amount = findRow(all, "Amount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->widget->getAttributes(), (AttributeWidget::AttributeList{&attr(*a, L"Amount")}));

    a->addDynamicDouble(L"Extra", 0.5, 0.0, 1.0);
    EXPECT_TRUE(hasRow(inspector, "Extra"));
    c->addDynamicDouble(L"Elsewhere", 0.5, 0.0, 1.0); // not inspected: no row
    EXPECT_FALSE(hasRow(inspector, "Elsewhere"));
    database.undo(); // Elsewhere
    database.undo(); // Extra goes again
    EXPECT_FALSE(hasRow(inspector, "Extra"));
    EXPECT_TRUE(hasRow(inspector, "Amount"));

    inspector.setDatabase(nullptr); // no database: no nodes, no rows
    EXPECT_TRUE(rows(inspector).empty());
    EXPECT_TRUE(inspector.getNodes().empty());
}

} // namespace node_inspector_test
} // namespace dbui::test
