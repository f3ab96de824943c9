/*
 * Pins down the published members of six controller node types and checks that changing them
 * dirties no other member. The shared dropoff members are listed once for ObjectControllerNode,
 * and the five types derived from it list only what they add. The node test then creates
 * controllers by class name and reads their defaults through the typed options.
 */
#include "scenegraph/nodetypes/ControllerNodes.h"

#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace controller_nodes_test {

using test::boolRow;
using test::enumRow;
using test::floatRow;
using test::GoldenRow;

TEST(ControllerNodeTypes, GoldenTables)
{
    const GoldenRow base[] = {
        boolRow(8, L"DropoffEnabled", true),
        enumRow(9, L"DropoffMode", 0, {L"CurveDropoff", L"RadialDropoff"}),
        floatRow(10, L"DropoffRange", 0.2f, UnitLinear),
        floatRow(11, L"DropoffPinch", 1),
        floatRow(12, L"DropoffBubble", 0),
    };
    // Index 13 is the first one after the dropoff members, so it stands for a different member in
    // each derived type.
    const GoldenRow joint[] = {boolRow(13, L"AutoRotateJointLimits", true)};
    const GoldenRow jointLimit[] = {boolRow(13, L"RotateMovingFrameOffset", false)};
    // The default 1 of BentSide selects EndTip, the second token.
    const GoldenRow trajectory[] = {enumRow(13, L"RotationMode", 0, {L"Swirl", L"Bend"}),
                                    enumRow(14, L"BentSide", 1, {L"StartTip", L"EndTip"})};
    db::NodeDef* controller = &ObjectControllerNode::Def;
    // The trailing 13 is where a type's own members begin: 8 inherited from Node plus the 5
    // dropoff members. Empty rows state that a type adds none.
    const test::GoldenType types[] = {
        {ObjectControllerNode::Def, L"ObjectControllerNode", &Node::Def, base},
        {JointControllerNode::Def, L"JointControllerNode", controller, joint, 13},
        {JointLimitControllerNode::Def, L"JointLimitControllerNode", controller, jointLimit, 13},
        {TrajectoryControllerNode::Def, L"TrajectoryControllerNode", controller, trajectory, 13},
        {MeshInstanceControllerNode::Def, L"MeshInstanceControllerNode", controller, {}, 13},
        {PhysicsBodyControllerNode::Def, L"PhysicsBodyControllerNode", controller, {}, 13},
    };
    test::expectGoldenTypes(types);
}

using ControllerNodes = test::OptionNodeFixture;

TEST_F(ControllerNodes, EveryKindCarriesTheDropoffAndChangesDirtyNothingElse)
{
    // This type has the highest member index, 14, so the loop below covers the dropoff members as
    // well as its own two.
    auto* trajectory = make<TrajectoryControllerNode>(L"TrajectoryControllerNode");
    EXPECT_EQ(trajectory->option<TrajectoryControllerNode::BentSide>()->getValue(), 1);
    EXPECT_EQ(trajectory->option<TrajectoryControllerNode::DropoffRange>()->getValue(), 0.2f);
    for (unsigned index = 8; index <= 14; ++index) {
        // Declared inside the loop, so that each index starts from an empty list.
        std::vector<db::Attribute*> affected;
        trajectory->getAffectedAttributes(trajectory->getAttribute(index), affected);
        EXPECT_TRUE(affected.empty()) << index;
    }
    // The class name decides what is created, not the template argument: asking for the base type
    // by this name must still give the derived node, which the cast confirms.
    auto* mesh = make<ObjectControllerNode>(L"MeshInstanceControllerNode");
    ASSERT_NE(dynamic_cast<MeshInstanceControllerNode*>(mesh), nullptr);
    EXPECT_TRUE(mesh->option<ObjectControllerNode::DropoffEnabled>()->getValue());
}

} // namespace controller_nodes_test
} // namespace sg
