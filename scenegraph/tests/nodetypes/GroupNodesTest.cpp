/*
 * Checks the group node types, which share one set of members, and the node that compares two
 * lists of attributes. The definition test walks the five kinds against common tables of names and
 * defaults. The fixture tests then work on live nodes: a new group's values and links, and a
 * membership result that follows its lists A and B as they change.
 */
#include "scenegraph/nodetypes/GroupNodes.h"

#include "database/attributes/FloatAttribute.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace group_nodes_test {

using G = GroupNode;
using test::boolRow;
using test::GoldenRow;

TEST(GroupNodeTypes, EveryKindHasTheGroupsMembersAndDefaults)
{
    // Runs in parallel with classIDs, and the group itself must stay first: the superclass check
    // below treats entry 0 as derived from Node and the others as derived from GroupNode.
    db::NodeDef* kinds[] = {&GroupNode::Def, &CollisionGroupNode::Def, &DisplayGroupNode::Def,
                            &SelectionGroupNode::Def, &SelectionNode::Def};
    const wchar_t* classIDs[] = {L"Group", L"CollisionSet", L"DisplayLayer", L"SelectionSet", L"Selection"};
    for (int k = 0; k < 5; ++k) {
        db::NodeDef& def = *kinds[k];
        SCOPED_TRACE(testing::Message() << classIDs[k]);
        EXPECT_EQ(def.getClassID(), classIDs[k]);
        EXPECT_EQ(def.getSuperClass(), k == 0 ? &Node::Def : &GroupNode::Def);
        // The scene node's 8 members plus the 15 named below. The same count for each kind means
        // that the derived ones add none of their own.
        ASSERT_EQ(def.getAttributeDefCount(), 23);
        const wchar_t* names[] = {L"Label",         L"ParentGroup", L"ChildGroups", L"IsGroupFolder", L"IsGroupSeparator",
                                  L"Entities",      L"SubEntityType", L"SubEntities", L"IsFocused",   L"IsExpanded",
                                  L"IsEnabled",     L"IsEditable",  L"IsSelectable", L"IsVisible",    L"Colour"};
        for (unsigned i = 0; i < 15; ++i)
            EXPECT_EQ(def.getAttributeDef(8 + i)->getName(), names[i]);
        EXPECT_EQ(def.getAttributeDef(G::ParentGroup)->getAttributeType(), db::AT_POINTER);
        EXPECT_TRUE(def.getAttributeDef(G::ChildGroups)->isPointerArray());
        EXPECT_TRUE(def.getAttributeDef(G::Entities)->isPointerArray());
        EXPECT_EQ(def.getAttributeDef(G::SubEntities)->getAttributeType(), db::AT_INT_ARRAY);
        // Paired by position with the switches below. IsGroupFolder and IsFocused start false, the
        // other six true, including IsGroupSeparator.
        const bool defaults[] = {false, true, false, true, true, true, true, true};
        const unsigned switches[] = {G::IsGroupFolder, G::IsGroupSeparator, G::IsFocused, G::IsExpanded,
                                     G::IsEnabled,     G::IsEditable,       G::IsSelectable, G::IsVisible};
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(def.getAttributeDef(switches[s])->asBool()->getDefaultValue(), defaults[s]) << switches[s];
    }
}

using GroupNodes = test::OptionNodeFixture;

TEST_F(GroupNodes, ANewGroupIsEmptyAndItsMembersDirtyNothing)
{
    auto* group = make<GroupNode>(L"Group");
    EXPECT_EQ(group->getLabel().getValue(), L"");
    EXPECT_EQ(group->getParentGroup()(), nullptr);
    EXPECT_EQ(group->getChildGroups().size(), 0u);
    EXPECT_EQ(group->getEntities().size(), 0u);
    EXPECT_EQ(group->getColour().m_red->getValue(), 1.0f);
    // Label and Colour are the first and last of the group's own members, so the loop covers
    // indices 8 to 22.
    for (unsigned index = G::Label; index <= G::Colour; ++index) {
        std::vector<db::Attribute*> affected;
        group->getAffectedAttributes(group->getAttribute(index), affected);
        EXPECT_TRUE(affected.empty()) << index;
    }
    // The class ID decides what is built: this is a display layer, handled through its base type
    // GroupNode.
    auto* child = make<GroupNode>(L"DisplayLayer");
    // The link has two ends, the parent's child list and the child's parent pointer, and both are
    // set here.
    group->getChildGroups().add(child, false);
    child->getParentGroup().setValue(group);
    EXPECT_EQ(group->getChildGroups()[0], child);
}

TEST_F(GroupNodes, SetMembershipTellsWhetherTheListsShareAnAttribute)
{
    auto* sets = make<SetMembershipNode>(L"SetMembership");
    auto* other = make<GroupNode>(L"Group");
    // The colour channels serve as three distinct attributes at hand; their values do not matter
    // to the result.
    db::Attribute* red = other->getColour().m_red;
    db::Attribute* green = other->getColour().m_green;
    db::Attribute* blue = other->getColour().m_blue;
    EXPECT_FALSE(sets->getResult().getValue()) << "both empty";

    sets->getA().add(red, false);
    EXPECT_FALSE(sets->getResult().getValue()) << "B empty";
    sets->getB().add(green, false);
    EXPECT_FALSE(sets->getResult().getValue()) << "equal values, different attributes";
    sets->getB().add(blue, false);
    // A is now red and blue, B green and blue: the shared blue makes the result true.
    sets->getA().add(blue, false);
    EXPECT_TRUE(sets->getResult().getValue());
    // Replaces the whole list, dropping blue, so the result must fall back to false and not stay
    // at its last answer.
    sets->getA().setValue({red});
    EXPECT_FALSE(sets->getResult().getValue());
}

} // namespace group_nodes_test
} // namespace sg
