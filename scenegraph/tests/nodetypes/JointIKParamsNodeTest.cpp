/*
 * Pins down the class definition of JointIKParamsNode: its class and namespace IDs, its direct
 * descent from Node, the fact that it is not abstract, and the compound attribute it adds at index
 * 8.
 */
#include "scenegraph/nodetypes/JointIKParamsNode.h"

#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/tests/nodetypes/RigMemberRows.h"

#include <gtest/gtest.h>

namespace sg {
namespace joint_ik_params_node_test {

TEST(JointIKParamsNodeType, GoldenTable)
{
    db::NodeDef& def = JointIKParamsNode::Def;
    EXPECT_EQ(def.getClassID(), L"JointIKParams");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    const test::ClassRow classRows[] = {
        {8, L"Parameters", db::AT_COMPOUND, test::definedBy<JointIKParamsAttributeDef>(), "the joint parameters"},
    };
    test::expectMixedRows(def, 8, {}, classRows);
}

} // namespace joint_ik_params_node_test
} // namespace sg
