// The widget base (binding, registration, which changes reach a widget)
// and the factory table.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "dbui/tests/widgets/WidgetFixture.h"
#include "dbui/widgets/ArrayWidgets.h"
#include "dbui/widgets/ChoiceWidgets.h"
#include "dbui/widgets/CompoundWidgets.h"
#include "dbui/widgets/GridWidgets.h"
#include "dbui/widgets/LuaStringWidget.h"
#include "dbui/widgets/NodeContainerWidget.h"
#include "dbui/widgets/ScalarWidgets.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

namespace dbui::test {
namespace attribute_widget_test {

/// Counts the calls of the three operations every widget defines.
class ProbeWidget : public AttributeWidget {
public:
    // Each probe is built without attributes, so both counters stand at 0 until a test binds a
    // set.
    explicit ProbeWidget(wxWindow* parent) : AttributeWidget(parent, wxDefaultSize, 0, "Probe") {}

    void clearWindow() override { ++clears; }
    void populateFromData(bool) override { ++populates; }
    // The flag is stored before the hook runs, so `changes` is already up to date if the hook
    // reads it or destroys another widget.
    void onDataChanged(const db::ChangeSet&, bool transient) override
    {
        changes.push_back(transient);
        if (onChange)
            onChange();
    }

    int clears = 0;
    int populates = 0;
    std::vector<bool> changes;
    // Optional. It runs inside the database's notification, which lets a test alter the set of
    // observers halfway through a report.
    std::function<void()> onChange;
};

/// A definition of any type code that makes no attributes.
class CodeOnlyDef : public db::AttributeDef {
public:
    // The code arrives as a plain int and is cast, so a table of numbers can drive the factory.
    // `units` is passed on because it helps to choose the widget.
    CodeOnlyDef(int code, int units) : AttributeDef(L"Code", static_cast<db::AttributeType>(code), 0, units) {}
    // The factory is given only the definition, so no attribute has to exist. Returning null is
    // enough here.
    db::Attribute* makeAttribute(db::CompositeAttribute*, void*, bool) override { return nullptr; }
    unsigned getClassSize() const override { return 0; }
    char getTypeCode() const override { return '?'; }
    const wchar_t* getXMLTypeName() const override { return L"code"; }
};

class AttributeWidgetTest : public WidgetFixture {
protected:
    // Makes a probe under the fixture's panel and binds it. The panel, as the wxWidgets parent,
    // destroys the probe along with itself, so a test deletes one only when the deletion is what
    // it examines.
    ProbeWidget* probe(const std::vector<db::Attribute*>& set)
    {
        auto* made = new ProbeWidget(panel);
        // Binding has to follow construction: a virtual call made from the base constructor would
        // not reach the probe's overrides and nothing would be counted.
        made->setAttributes(set);
        return made;
    }
    // Gives a reference, so a test can assign a float directly. Such an assignment is a database
    // change: it notifies observers and can be undone.
    static db::FloatAttribute& amount(db::Node& node) { return *attr(node, L"Amount").asFloat(); }
};

// Builds a widget for each row from a bare definition and compares its dynamic type, window name,
// parent and minimum width. Code 6 shows that the type code alone does not decide: units 1 gives a
// LuaStringWidget, while units 0 and 2 give a StringWidget.
TEST_F(AttributeWidgetTest, FactoryGivesEachTypeCodeItsWidget)
{
    struct Row {
        int code;
        int units;
        std::type_index widget;
        const char* name;
        // -1 is wxWidgets' default coordinate, meaning that no minimum width was set.
        int minimumWidth;
    };
    // No widget can have the type void, so it marks the rows for which the factory must return
    // null.
    const std::type_index none = typeid(void);
    const Row rows[] = {
        {0, 0, none, "", 0},
        {1, 0, typeid(IntWidget), "IntWidget", 80},
        {2, 0, typeid(BoolWidget), "BoolWidget", 80},
        {3, 0, typeid(EnumWidget), "EnumWidget", 150},
        {4, 0, typeid(FloatWidget), "FloatWidget", 80},
        {5, 0, typeid(DoubleWidget), "DoubleWidget", 80},
        {6, 0, typeid(StringWidget), "StringWidget", -1},
        {6, 1, typeid(LuaStringWidget), "LuaStringWidget", -1},
        {6, 2, typeid(StringWidget), "StringWidget", -1},
        {7, 0, typeid(Vector3AttributeWidget), "Vector3Widget", -1},
        {8, 0, typeid(Matrix34AttributeWidget), "Matrix34Widget", -1},
        {9, 0, typeid(PointerWidget), "PointerWidget", -1},
        {10, 0, typeid(IntArrayWidget), "IntArrayWidget", -1},
        {11, 0, typeid(BoolArrayWidget), "BoolArrayWidget", -1},
        {12, 0, none, "", 0},
        {13, 0, typeid(FloatArrayWidget), "FloatArrayWidget", -1},
        {14, 0, typeid(DoubleArrayWidget), "DoubleArrayWidget", -1},
        {15, 0, typeid(StringArrayWidget), "StringArrayWidget", -1},
        {16, 0, typeid(Vector3ArrayWidget), "Vector3ArrayWidget", -1},
        {17, 0, typeid(Matrix34ArrayWidget), "Matrix34ArrayWidget", -1},
        {18, 0, none, "", 0},
        {19, 0, typeid(NodeContainerWidget), "NodeContainerWidget", -1},
        {20, 0, typeid(AttributeArrayWidget), "ArrayAttributeWidget", -1},
        {21, 0, typeid(CompoundAttributeWidget), "CompoundAttributeWidget", -1},
        {22, 0, none, "", 0},
        {24, 0, none, "", 0},
        {25, 0, none, "", 0},
        {26, 0, none, "", 0},
    };
    for (const Row& row : rows) {
        CodeOnlyDef def(row.code, row.units);
        // The widget is declared after `def` and so destroyed before it, at the end of each pass.
        // Deleting a wxWidgets child also takes it off the panel's list, so the panel does not
        // delete it again.
        std::unique_ptr<AttributeWidget> widget(makeAttributeWidget(def, panel));
        if (row.widget == none) {
            EXPECT_EQ(widget, nullptr) << row.code;
            continue;
        }
        // Fatal, unlike the checks around it, because the next lines dereference the widget.
        ASSERT_NE(widget, nullptr) << row.code;
        // Applied to a reference to a polymorphic object, typeid gives the dynamic type, here the
        // concrete widget and not AttributeWidget.
        const AttributeWidget& made = *widget;
        EXPECT_EQ(std::type_index(typeid(made)), row.widget) << row.code;
        EXPECT_EQ(widget->GetName(), row.name) << row.code;
        EXPECT_EQ(widget->GetParent(), panel);
        EXPECT_EQ(widget->GetMinSize().x, row.minimumWidth) << row.code;
        // A widget fresh from the factory holds nothing and has no database until attributes are
        // bound to it.
        EXPECT_TRUE(widget->getAttributes().empty());
        EXPECT_EQ(widget->getDatabase(), nullptr);
    }
    // The shipped Thing's definitions take the same rows.
    std::unique_ptr<AttributeWidget> script(makeAttributeWidget(attr(*a, L"Script").getDef(), panel));
    // dynamic_cast of a null pointer yields null, so this also fails if the factory made no widget
    // at all.
    EXPECT_NE(dynamic_cast<LuaStringWidget*>(script.get()), nullptr);
    EXPECT_EQ(makeAttributeWidget(attr(*a, L"Turn").getDef(), panel), nullptr);
    EXPECT_EQ(makeAttributeWidget(attr(*a, L"Modes").getDef(), panel), nullptr);
}

// Sets are compared by content and order. The clear and populate counters tell a rebuild, which
// raises both, from a mere enabling, which raises neither.
TEST_F(AttributeWidgetTest, BindingTheHeldSetAgainOnlyEnablesAndAnotherOrderRebuilds)
{
    ProbeWidget* widget = probe(attrs(L"Amount"));
    EXPECT_EQ(widget->clears, 1);
    EXPECT_EQ(widget->populates, 1);
    EXPECT_EQ(widget->getDatabase(), &database);
    EXPECT_TRUE(database.observers.contains(widget));
    EXPECT_TRUE(widget->isEnabled());

    // Disabled first, so that the enabling done by the next binding can be seen.
    widget->Enable(false);
    widget->setAttributes(attrs(L"Amount"));
    EXPECT_EQ(widget->populates, 1); // no rebuild
    EXPECT_TRUE(widget->isEnabled());

    // The same three attributes in reverse count as a new set, and the first one given becomes the
    // front.
    widget->setAttributes(attrs(L"Amount", {c, b, a}));
    EXPECT_EQ(widget->clears, 2);
    EXPECT_EQ(widget->populates, 2);
    EXPECT_EQ(widget->getAttributes().front(), &attr(*c, L"Amount"));

    // Binding null empties the set, clears the window and ends the registration with the database.
    widget->setAttribute(nullptr);
    EXPECT_EQ(widget->clears, 3);
    EXPECT_EQ(widget->populates, 2); // cleared, not filled
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_EQ(widget->getDatabase(), nullptr);
    EXPECT_FALSE(database.observers.contains(widget));
}

TEST_F(AttributeWidgetTest, OnlyChangesOfHeldAttributesReachTheWidget)
{
    ProbeWidget* widget = probe(attrs(L"Amount", {a, b}));
    amount(*c) = 4.0f; // not held
    attr(*a, L"Weight").asInt()->setValue(9); // held node, other attribute
    EXPECT_TRUE(widget->changes.empty());

    // Only A and B are held. With B at 2 and A still at its default the values differ; once A is 2
    // as well they are common again.
    amount(*b) = 2.0f;
    // The braces make a vector of one element, false, and not an empty one.
    EXPECT_EQ(widget->changes, std::vector<bool>{false});
    EXPECT_FALSE(widget->isValueCommon());
    amount(*a) = 2.0f;
    EXPECT_TRUE(widget->isValueCommon());

    // A transient report comes with its flag.
    widget->changes.clear();
    // Inside a transient block nothing is reported as final: commitTransient() sends the pending
    // change with the flag true.
    database.beginChangeBlock(db::CHANGE_MODE_TRANSIENT);
    amount(*a) = 3.0f;
    database.commitTransient();
    EXPECT_EQ(widget->changes, std::vector<bool>{true});
    database.endChangeBlock(L"drag"); // nothing new to report
    EXPECT_EQ(widget->changes, std::vector<bool>{true});
}

// Adding a duplicate or removing an attribute that is not held must not rebuild the window, so
// both counters stay at 1 after the first addition.
TEST_F(AttributeWidgetTest, AddingAHeldAttributeOrRemovingAStrangerChangesNothing)
{
    ProbeWidget* widget = probe({});
    widget->addAttribute(attr(*a, L"Amount"));
    EXPECT_EQ(widget->getDatabase(), &database); // registered by the first addition
    EXPECT_EQ(widget->populates, 1);
    widget->addAttribute(attr(*a, L"Amount"));
    widget->removeAttribute(attr(*b, L"Amount"));
    EXPECT_EQ(widget->populates, 1);
    EXPECT_EQ(widget->clears, 1);
    EXPECT_EQ(widget->getAttributes().size(), 1u);

    // A change made elsewhere and its undo both show.
    amount(*a) = 6.0f;
    database.undo();
    // The assignment and its undo arrive as two separate reports, neither of them transient.
    EXPECT_EQ(widget->changes, (std::vector<bool>{false, false}));

    // Taking out the last attribute disables the widget but keeps its database, unlike binding
    // null, which drops both.
    widget->removeAttribute(attr(*a, L"Amount"));
    EXPECT_TRUE(widget->getAttributes().empty());
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_EQ(widget->getDatabase(), &database); // until the next binding
}

// The first probe deletes the second while the database is still reporting a change. This relies
// on the first being called before the second, as the expected calls show.
TEST_F(AttributeWidgetTest, AWidgetDestroyedDuringANotificationIsNotCalledAgain)
{
    std::vector<std::string> calls;
    ProbeWidget* first = probe(attrs(L"Amount"));
    ProbeWidget* second = probe(attrs(L"Amount"));
    first->onChange = [&] {
        calls.push_back("first");
        // The exchange sets `second` to null, so when the hook runs again for the next change it
        // deletes a null pointer, which does nothing.
        delete std::exchange(second, nullptr);
    };
    second->onChange = [&] { calls.push_back("second"); };
    amount(*a) = 1.0f;
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    amount(*a) = 2.0f;
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(AttributeWidgetTest, AttributesOfARemovedNodeLeaveTheSet)
{
    // The database frees a removed node's attributes after the commit; the
    // widget must not keep them.
    ProbeWidget* widget = probe(attrs(L"Amount", {a, b}));
    database.nodes().remove(b);
    // Fatal because front() on an empty vector is undefined.
    ASSERT_EQ(widget->getAttributes().size(), 1u);
    EXPECT_EQ(widget->getAttributes().front(), &attr(*a, L"Amount"));
    database.nodes().remove(a);
    EXPECT_TRUE(widget->getAttributes().empty());
    EXPECT_FALSE(widget->isEnabled());
    // The widget holds nothing now but was never unbound. No check follows: the change and its
    // undo only have to pass without reaching the freed attributes.
    amount(*c) = 5.0f; // still observing, never touching what went
    database.undo();
}

} // namespace attribute_widget_test
} // namespace dbui::test
