/*
 * Checks the definitions of the IK handle and pole vector nodes, then the behaviour of live nodes.
 * The definition tests compare attribute indices, names, types and defaults with tables. The node
 * tests ask which attributes a changed input dirties, and set rotation inputs to read back the
 * resulting pole vector. The two kinds belong together: an input that turns the vector but is
 * missing from the dependencies shows up as a stale value on the next read.
 */
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/PoleVectorNode.h"

#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/IKSolverNode.h"
#include "scenegraph/tests/nodetypes/RigMemberRows.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

namespace sg {
namespace ik_handle_node_test {

using H = IKHandleNode;
using V = PoleVectorNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::ClassRow;
using test::definedBy;
using test::nearVector;

// The rotation channels take radians, so this is a quarter-turn.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TEST(IKHandleNodeType, GoldenTable)
{
    db::NodeDef& def = IKHandleNode::Def;
    EXPECT_EQ(def.getClassID(), L"IKHandle");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &TransformNode::Def);
    EXPECT_FALSE(def.isAbstract());
    const test::GoldenRow rows[] = {
        {54, L"IKRootWorldMatrix", db::AT_MATRIX34},
        {55, L"IKEndEffectorWorldMatrix", db::AT_MATRIX34},
        test::boolRow(56, L"IKHandleEnabled", true),
        test::boolRow(58, L"IsPrimary", true),
    };
    // These members need more than a plain default, so each row carries a predicate on the
    // definition and a text saying what was expected. The indices interleave with the table above:
    // 51 to 53 and 57 here, 54 to 56 and 58 there, together 51 to 58 without a gap.
    const ClassRow classRows[] = {
        {51, L"IKSolver", db::AT_POINTER, definedBy<db::PointerDef<IKSolverNode>>(), "a solver pointer"},
        {52, L"IKRoot", db::AT_POINTER, definedBy<db::PointerDef<TransformNode>>(), "a transform pointer"},
        {53, L"IKEffector", db::AT_POINTER, definedBy<db::PointerDef<TransformNode>>(), "a transform pointer"},
        {57, L"SolverParameters", db::AT_COMPOUND, definedBy<IKHandleParamsAttributeDef>(), "the handle parameters"},
    };
    test::expectMixedRows(def, 51, rows, classRows);
}

TEST(PoleVectorNodeType, GoldenTable)
{
    db::NodeDef& def = PoleVectorNode::Def;
    EXPECT_EQ(def.getClassID(), L"PoleVector");
    EXPECT_EQ(def.getSuperClass(), &TransformNode::Def);
    EXPECT_FALSE(def.isAbstract());
    const test::GoldenRow rows[] = {
        test::boolRow(53, L"Enabled", true),
        test::floatRow(54, L"Weight", 1),
    };
    // asVector3() is tested before use, so a definition of another type fails its row instead of
    // dereferencing null.
    const auto upDefault = [](const db::AttributeDef& d) {
        const db::Vector3AttributeDef* v = d.asVector3();
        return v && nearVector(v->getDefaultValue(), {0, 1, 0}, 0);
    };
    // Together with the rows above these cover indices 51 to 55, the pole vector itself being the
    // last.
    const ClassRow classRows[] = {
        {51, L"ControlJoint", db::AT_POINTER, definedBy<db::PointerDef<TransformNode>>(), "a transform pointer"},
        {52, L"EndEffector", db::AT_POINTER, definedBy<db::PointerDef<TransformNode>>(), "a transform pointer"},
        {55, L"PoleVector", db::AT_VECTOR3, upDefault, "a vector of default (0, 1, 0)"},
    };
    test::expectMixedRows(def, 51, rows, classRows);
}

class RigNodeTest : public test::OptionNodeFixture {
protected:
    // Takes an attribute index, not an attribute, and returns what the node reports as dirtied by
    // it, starting from an empty list.
    static std::vector<db::Attribute*> affectedBy(Node& node, unsigned input)
    {
        std::vector<db::Attribute*> out;
        node.getAffectedAttributes(node.getAttribute(input), out);
        return out;
    }
    // True only when the output is reported exactly once; a missing entry and a repeated one both
    // give false.
    static bool affects(Node& node, unsigned input, unsigned output)
    {
        const std::vector<db::Attribute*> out = affectedBy(node, input);
        return std::count(out.begin(), out.end(), node.getAttribute(output)) == 1;
    }
};

// The handle's own members are inputs for the rig builder: none of them
// dirties the handle's matrices, while the transform's channels still do.
TEST_F(RigNodeTest, HandleAttributesAffectNothing)
{
    IKHandleNode* handle = make<IKHandleNode>(L"IKHandle");
    // Walks the handle's own attributes by index, so it relies on IKSolver being the first of them
    // and IsPrimary the last. A member added outside that range is not covered.
    for (unsigned input = H::IKSolver; input <= H::IsPrimary; ++input)
        EXPECT_TRUE(affectedBy(*handle, input).empty()) << "input " << input;
    EXPECT_TRUE(affects(*handle, H::TranslationX, TransformBaseNode::LocalMatrixIndex));
    EXPECT_TRUE(affects(*handle, H::LocalMatrixInput, TransformBaseNode::LocalMatrixIndex));
}

TEST_F(RigNodeTest, HandleStartsEnabledPrimaryAndFixed)
{
    IKHandleNode* handle = make<IKHandleNode>(L"IKHandle");
    EXPECT_TRUE((*handle->option<H::IKHandleEnabled>())());
    EXPECT_TRUE(handle->getIsPrimary()());
    // The mode attribute holds an int, hence the cast of the enumerator.
    EXPECT_EQ((*handle->getSolverParameters().m_mode)(), int(IKHandleMode::Fixed));
    // A new handle is connected to nothing: its solver and root pointers read as null until
    // something sets them.
    EXPECT_EQ(handle->getSolver()(), nullptr);
    EXPECT_EQ(handle->getRoot()(), nullptr);
}

// "PoleVector" is the image of the y axis under the rotation of the data
// source in force; pre- and post-rotations do not turn it.
TEST_F(RigNodeTest, PoleVectorIsTheRotatedYAxis)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*set)(PoleVectorNode&);
        Vector3 pole;
    };
    // Turns are right-handed: a quarter-turn about z takes y to -x, and one about x takes y to z.
    const Case cases[] = {
        {"default rotation", [](PoleVectorNode&) {}, {0, 1, 0}},
        {"a quarter-turn about z", [](PoleVectorNode& n) { n.option<V::RotationZ>()->setValue(kHalfPi); }, {-1, 0, 0}},
        {"a quarter-turn about x", [](PoleVectorNode& n) { n.option<V::RotationX>()->setValue(kHalfPi); }, {0, 0, 1}},
        {"pre- and post-rotations leave it",
         [](PoleVectorNode& n) {
             // Both turns are about x, which would tilt the y axis if they counted: one radian
             // alone would give about (0, 0.54, 0.84). An unchanged (0, 1, 0) therefore shows that
             // they are left out.
             n.option<V::PreRotationX>()->setValue(1.0f);
             n.option<V::PostRotationX>()->setValue(0.5f);
         },
         {0, 1, 0}},
        {"the quaternion source",
         [](PoleVectorNode& n) {
             n.getDataSource().setValue(TransformAttributes::QuaternionSource);
             // A quaternion holds the sine and cosine of half the angle, and for 45 degrees both
             // are the square root of 0.5.
             const float s = std::sqrt(0.5f);
             n.getRotationQuaternionAttribute().setValue(0.0f, 0.0f, s, s); // a quarter-turn about z
         },
         {-1, 0, 0}},
        {"the matrix source takes the input's rotation",
         [](PoleVectorNode& n) {
             n.getDataSource().setValue(TransformAttributes::MatrixSource);
             // The second row is the image of y, so the expected pole is (0, 0, 1). The
             // translation (5, 6, 7) is there to show that it does not leak into the direction.
             n.getLocalMatrixInput().setValue(test::rowsMatrix({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {5, 6, 7}));
         },
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so that no rotation or data source carries over from the case
        // before.
        PoleVectorNode* pole = make<PoleVectorNode>(L"PoleVector");
        c.set(*pole);
        EXPECT_TRUE(nearVector(pole->getPoleVector()(), c.pole));
    }
}

// Every input of the rotation refreshes the pole vector, the data source,
// the Euler order, the quaternion and the input matrix among them; the
// other channels do not.
TEST_F(RigNodeTest, PoleVectorDependencies)
{
    PoleVectorNode* pole = make<PoleVectorNode>(L"PoleVector");
    // PreRotationX and PostRotationX belong to this list although they leave the value as it is:
    // changing them only causes a recomputation with the same result.
    const unsigned refreshing[] = {V::RotationX,          V::RotationY,          V::RotationZ,
                                   V::PreRotationX,       V::PostRotationX,      V::TransformDataSource,
                                   V::RotationQuaternion, V::RotationEulerOrder, V::LocalMatrixInput};
    for (unsigned input : refreshing)
        EXPECT_TRUE(affects(*pole, input, V::PoleVector)) << "input " << input;
    // The remaining pre- and post-rotation channels tested here are not dependencies, unlike the
    // two about x above.
    const unsigned others[] = {V::PreRotationY, V::PreRotationZ, V::PostRotationZ, V::TranslationX,
                               V::ScaleX,       V::Enabled,      V::Weight,        V::ControlJoint};
    for (unsigned input : others)
        EXPECT_FALSE(affects(*pole, input, V::PoleVector)) << "input " << input;
}

// Read once, then turned through inputs other than the rotation channels:
// the value read next follows each change instead of staying stale.
TEST_F(RigNodeTest, PoleVectorFollowsEveryRotationSource)
{
    PoleVectorNode* pole = make<PoleVectorNode>(L"PoleVector");
    // Both quarter-turns stay set for the rest of the test, so the first two reads differ by the
    // Euler order alone.
    pole->option<V::RotationX>()->setValue(kHalfPi);
    pole->option<V::RotationZ>()->setValue(kHalfPi);
    // XYZ: y turns about x to z, then stays on z.
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {0, 0, 1}));

    // ZYX order: y turns about z to -x first, then stays on -x about x.
    pole->option<V::RotationEulerOrder>()->setValue(int(EulerOrder::ZYX));
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {-1, 0, 0}));

    // The Euler channels keep their values but no longer count: the untouched input matrix takes
    // over and y is back at (0, 1, 0).
    pole->getDataSource().setValue(TransformAttributes::MatrixSource);
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {0, 1, 0})) << "the identity input matrix";
    // The second row is (-1, 0, 0), so y goes to -x as in a quarter-turn about z.
    pole->getLocalMatrixInput().setValue(test::rowsMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}));
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {-1, 0, 0}));

    // The turned matrix stays in its input, so reading (0, 1, 0) next proves that the quaternion
    // alone is now in force.
    pole->getDataSource().setValue(TransformAttributes::QuaternionSource);
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {0, 1, 0})) << "the identity quaternion";
    // Half of a half-turn is 90 degrees, with sine 1 and cosine 0, which gives x = 1 and w = 0 and
    // takes y to -y.
    pole->getRotationQuaternionAttribute().setValue(1.0f, 0.0f, 0.0f, 0.0f); // a half-turn about x
    EXPECT_TRUE(nearVector(pole->getPoleVector()(), {0, -1, 0}));
}

} // namespace ik_handle_node_test
} // namespace sg
