// Option types derived from other option types: the derived definition
// numbers its rows on from the base's, and the derived node reaches the
// base's options through the same typed access. A computing type's
// dependency table answers getAffectedAttributes after the base's rule.

#include "database/nodes/Registry.h"
#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace sg::test {

// The enum goes on from the node base's own attributes, which take 0 to 7, so the first option is
// 8. The rows must stand in enum order, as the golden test checks index and name together.
struct GeneralOptions {
    enum : unsigned { Enabled = 8, Size };
    static constexpr OptionRow Rows[] = {
        boolOption(Enabled, L"Enabled", true),
        floatOption(Size, L"Size", 2).range(0, 10).units(UnitLinear),
    };
};

// Starts at 10 because GeneralOptions ends at 9. A row added there has to move this start on as
// well, or two options would claim one index.
struct SpecificOptions {
    enum : unsigned { Count = 10, Label };
    static constexpr OptionRow Rows[] = {
        intOption(Count, L"Count", 3).range(1, 5),
        stringOption(Label, L"Label", L"Specific"),
    };
};

/// Defaults outside their ranges; "In" affects "Out" twice over and "Spare".
struct ComputingOptions {
    // In is 8, Other 9, Turn 10, Out 11 and Spare 12. The dependency rows name runs of these
    // numbers, so the order here decides which inputs a row covers.
    enum : unsigned { In = 8, Other, Turn, Out, Spare };
    static constexpr OptionRow Rows[] = {
        floatOption(In, L"In", 20).range(0, 10),
        intOption(Other, L"Other", -5).range(0, 10),
        quaternionOption(Turn, L"Turn"),
        floatOption(Out, L"Out", 0),
        floatOption(Spare, L"Spare", 0),
    };
    // Each row holds a first and last input, then a first and last output. The first sends In,
    // Other and Turn to Out; the second sends In alone to Out and Spare.
    static constexpr DependencyRow Affects[] = {affects(In, Turn, Out, Out), affects(In, In, Out, Spare)};
};

SG_OPTION_NODE_TYPE(GeneralOptionsNode, Node, GeneralOptions);
SG_OPTION_NODE_TYPE(ComputingOptionsNode, Node, ComputingOptions);
SG_OPTION_NODE_TYPE(SpecificOptionsNode, GeneralOptionsNode, SpecificOptions);

// Statics of one source file are initialised in the order written, so the type ID and both names
// are set before Def is constructed.
int GeneralOptionsNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring GeneralOptionsNode::NamespaceID = L"sgtest";
const std::wstring GeneralOptionsNode::ClassID = L"GeneralOptions";
GeneralOptionsNodeDef GeneralOptionsNode::Def;
db::NodeDef* const GeneralOptionsNode::SuperDef = &Node::Def;
const bool GeneralOptionsNode::Abstract = false;

// Stands after the base type's block, so the definition that SuperDef points at is already
// constructed when this Def is.
int SpecificOptionsNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring SpecificOptionsNode::NamespaceID = L"sgtest";
const std::wstring SpecificOptionsNode::ClassID = L"SpecificOptions";
SpecificOptionsNodeDef SpecificOptionsNode::Def;
db::NodeDef* const SpecificOptionsNode::SuperDef = &GeneralOptionsNode::Def;
const bool SpecificOptionsNode::Abstract = false;

int ComputingOptionsNode::TypeID = db::Registry::getInstance().getNewTypeID();
const std::wstring ComputingOptionsNode::NamespaceID = L"sgtest";
const std::wstring ComputingOptionsNode::ClassID = L"ComputingOptions";
ComputingOptionsNodeDef ComputingOptionsNode::Def;
db::NodeDef* const ComputingOptionsNode::SuperDef = &Node::Def;
const bool ComputingOptionsNode::Abstract = false;

namespace option_table_test {

// Size is declared in the base's table, so its type has to come from there. declval only names a
// node: nothing is built, and a mismatch stops the compilation.
static_assert(std::is_same_v<decltype(std::declval<SpecificOptionsNode&>().option<SpecificOptionsNode::Size>()),
                             db::FloatAttribute*>);
static_assert(std::is_same_v<decltype(std::declval<SpecificOptionsNode&>().option<SpecificOptionsNode::Label>()),
                             db::StringAttribute*>);
// Both constants speak of the type's own rows: 10 and 2, not the 8 and 4 that counting the base's
// rows would give.
static_assert(SpecificOptionsNode::FirstOption == 10 && SpecificOptionsNode::OptionCount == 2);

TEST(OptionTable, DerivedDefinitionsDeclareTheBaseRowsFirst)
{
    // After the default come minimum, maximum and unit. A string keeps its default in the last
    // column, so its numeric columns stay 0.
    const GoldenRow rows[] = {
        boolRow(8, L"Enabled", true),
        {9, L"Size", db::AT_FLOAT, 2, 0, 10, 5},
        {10, L"Count", db::AT_INT, 3, 1, 5},
        {11, L"Label", db::AT_STRING, 0, 0, 0, 0, 0, {}, L"Specific"},
    };
    expectOptionRows(SpecificOptionsNode::Def, 8, rows);
    expectOptionRows(GeneralOptionsNode::Def, 8, std::span(rows).first(2));
    EXPECT_EQ(SpecificOptionsNode::Def.getSuperClass(), &GeneralOptionsNode::Def);
}

TEST(OptionTable, DerivedNodesReachEveryOptionByIndex)
{
    SpecificOptionsNode node(L"Specific");
    EXPECT_TRUE(node.isOfType(GeneralOptionsNode::Def));
    // Compares typed with untyped access on both sides of the join, where the base's last index 9
    // meets the derived type's first index 10.
    EXPECT_EQ(node.option<SpecificOptionsNode::Enabled>(), node.getAttribute(8));
    EXPECT_EQ(node.option<SpecificOptionsNode::Size>(), node.getAttribute(9));
    EXPECT_EQ(node.option<SpecificOptionsNode::Count>(), node.getAttribute(10));
    EXPECT_EQ(node.option<SpecificOptionsNode::Label>(), node.getAttribute(11));
    EXPECT_EQ((*node.option<SpecificOptionsNode::Size>())(), 2.0f);
    EXPECT_EQ((*node.option<SpecificOptionsNode::Label>())(), L"Specific");

    // A base-type node built with the base definition binds only its own rows.
    GeneralOptionsNode general(L"General");
    // 8 inherited attributes plus 2 rows; 12 would mean that the derived rows were bound too.
    EXPECT_EQ(general.getAttributeCount(), 10u);
    EXPECT_EQ(general.option<GeneralOptionsNode::Size>(), general.getAttribute(9));
}

TEST(OptionTable, DefaultsAreBroughtIntoTheirRanges)
{
    ComputingOptionsNode node(L"Computing");
    // In starts from 20 with a range of 0 to 10 and so reads 10; Other starts from -5 and reads 0.
    EXPECT_EQ((*node.option<ComputingOptionsNode::In>())(), 10.0f);
    EXPECT_EQ((*node.option<ComputingOptionsNode::Other>())(), 0);
    // The quaternion row names no default; a w of 1 is that of the identity rotation.
    const KQP::Quat turn = (*node.option<ComputingOptionsNode::Turn>())();
    EXPECT_EQ(turn.w, 1.0f);
}

TEST(OptionTable, DependencyTableAnswersAfterTheBaseRule)
{
    using N = ComputingOptionsNode;
    N node(L"Computing");
    db::Attribute* out = node.getAttribute(N::Out);
    db::Attribute* spare = node.getAttribute(N::Spare);
    struct Case {
        db::Attribute* input;
        std::vector<db::Attribute*> affected;
    };
    const Case cases[] = {
        {node.getAttribute(N::In), {out, spare}},                      // each output once
        {node.getAttribute(N::Other), {out}},
        {node.getAttribute(N::Turn), {out}},                           // a compound as a whole
        {node.option<N::Turn>()->m_x, {}},                             // not a direct member
        {out, {}},
        {node.getAttribute(Node::BaseAIndex), {node.getAttribute(Node::BaseBIndex)}}, // the base rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input->getName());
        std::vector<db::Attribute*> affected;
        node.getAffectedAttributes(c.input, affected);
        // Whole vectors are compared, so the order counts and a repeated Out would fail.
        EXPECT_EQ(affected, c.affected);
    }
}

} // namespace option_table_test
} // namespace sg::test
