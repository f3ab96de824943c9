#include "scenegraph/nodetypes/IKSolverNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/containers/PointerArrayAttribute.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/tests/nodetypes/RigMemberRows.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sg {
namespace ik_solver_node_test {

using S = IKSolverNode;
using KQP::Matrix34;
using KQP::Quat;
using KQP::Vector3;
using test::ClassRow;
using test::definedBy;
using test::nearMatrix;
using test::nearVector;

TEST(IKSolverNodeType, GoldenTable)
{
    db::NodeDef& def = IKSolverNode::Def;
    EXPECT_EQ(def.getClassID(), L"IKSolver");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    constexpr int kLinear = 5;
    constexpr int kAngular = 9;
    const test::GoldenRow rows[] = {
        {11, L"JointHierarchy", db::AT_INT_ARRAY, 0, test::kSmallestInt, test::kLargestInt},
        {12, L"EndEffectorIndexList", db::AT_INT_ARRAY, 0, test::kSmallestInt, test::kLargestInt},
        {13, L"RootIndexList", db::AT_INT_ARRAY, 0, test::kSmallestInt, test::kLargestInt},
        test::boolRow(18, L"IKHandleEnabled", true, 8),
        test::boolRow(19, L"IKSolverEnabled", true),
        test::boolRow(20, L"DrawDebugLines", false),
        test::boolRow(21, L"RootLocked", true),
        test::boolRow(22, L"LockRootX", false),
        test::boolRow(23, L"LockRootY", false),
        test::boolRow(24, L"LockRootZ", false),
        test::boolRow(25, L"ContinuousMode", true),
        {26, L"MaxIterations", db::AT_INT, 100, test::kSmallestInt, test::kLargestInt},
        test::boolRow(27, L"MoreBias", false),
        test::boolRow(28, L"ReverseBias", false),
        test::floatRow(29, L"PositionAccuracy", 0.0001f, kLinear),
        test::floatRow(30, L"OrientationAccuracy", 0.0001f, kAngular),
        test::boolRow(31, L"DisableAllLimits", false),
    };
    const auto identityMatrix = [](const db::AttributeDef& e) {
        return e.asMatrix34() && e.asMatrix34()->getDefaultValue().compare(Matrix34(1), 0.0f);
    };
    const auto identityList = [](const db::AttributeDef& e) {
        return e.asMatrix34Array() && e.asMatrix34Array()->getDefaultElement().compare(Matrix34(1), 0.0f);
    };
    const ClassRow classRows[] = {
        {8, L"IKHandles", db::AT_ATTRIBUTE_ARRAY, definedBy<db::PointerArrayDef<IKHandleNode>>(), "handles"},
        {9, L"EndEffectors", db::AT_ATTRIBUTE_ARRAY, definedBy<db::PointerArrayDef<TransformNode>>(), "transforms"},
        {10, L"RootJoints", db::AT_ATTRIBUTE_ARRAY, definedBy<db::PointerArrayDef<TransformNode>>(), "transforms"},
        {14, L"InputTargets", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(identityMatrix), "identity matrices"},
        {15, L"BindPoses", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(identityList), "lists of identity matrices"},
        {16, L"InputGeometry", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(identityMatrix), "identity matrices"},
        {17, L"OutputGeometry", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(identityMatrix), "identity matrices"},
        {32, L"IKHandleParams", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(definedBy<IKHandleParamsAttributeDef>()),
         "handle parameters"},
        {33, L"JointIKParams", db::AT_ATTRIBUTE_ARRAY, test::arrayOf(definedBy<JointIKParamsAttributeDef>()),
         "joint parameters"},
        {34, L"AssociatedObjects", db::AT_ATTRIBUTE_ARRAY, definedBy<db::PointerArrayDef<Node>>(), "nodes"},
    };
    test::expectMixedRows(def, 8, rows, classRows);
}

Matrix34 translation(float x, float y, float z)
{
    Matrix34 m(1);
    m.translation().set(x, y, z);
    return m;
}

/// The position of the last joint of a chain from its local matrices.
Vector3 chainEnd(const std::vector<Matrix34>& locals)
{
    Matrix34 world(1);
    for (const Matrix34& local : locals)
        world = local * world;
    return world.translation();
}

/// A three-joint arm along x (bones of length 1), an IK handle at the top
/// level and a solver node wired as the rig builder wires them: the
/// handle's local matrix and parameters and each joint's parameter node
/// connected into the solver, the joints' local matrices copied in.
class IKSolverNodeTest : public test::OptionNodeFixture {
protected:
    struct Arm {
        JointNode* joints[3];
        IKHandleNode* handle;
        IKSolverNode* solver;
        JointIKParamsNode* params[3];
    };

    Arm makeArm(const Vector3& target)
    {
        const std::wstring tag = std::to_wstring(m_arms++);
        Arm arm{};
        for (int j = 0; j < 3; ++j) {
            arm.joints[j] = make<JointNode>(L"Joint");
            arm.params[j] = make<JointIKParamsNode>(L"JointIKParams");
            if (j > 0) {
                arm.joints[j - 1]->addChild(arm.joints[j]);
                arm.joints[j]->option<JointNode::TranslationX>()->setValue(1.0f);
            }
        }
        arm.handle = make<IKHandleNode>(L"IKHandle");
        moveHandle(arm, target);
        arm.solver = make<IKSolverNode>(L"IKSolver");
        IKSolverNode& s = *arm.solver;
        allowCompute(s, false);
        s.getEndEffectors().add(arm.joints[2], false);
        s.getRootJoints().add(arm.joints[0], false);
        s.getJointHierarchy().setValue(std::vector<int>{-1, 0, 1});
        s.getEndEffectorIndexList().setValue(std::vector<int>{2});
        s.getRootIndexList().setValue(std::vector<int>{0});
        EXPECT_EQ(scene.connect(arm.handle->getLocalMatrix(), *s.getInputTargets().add(false)), ConnectionSuccess);
        EXPECT_EQ(scene.connect(arm.handle->getSolverParameters(), *s.getIKHandleParams().add(false)),
                  ConnectionSuccess);
        for (int j = 0; j < 3; ++j) {
            s.getInputGeometry().add(false)->setValue(arm.joints[j]->getLocalMatrix()());
            s.getOutputGeometry().add(false)->setValue(m_sentinel);
            EXPECT_EQ(scene.connect(arm.params[j]->getParameters(), *s.getJointIKParams().add(false)),
                      ConnectionSuccess);
        }
        s.Initialise();
        allowCompute(s, true);
        return arm;
    }

    static void allowCompute(Node& node, bool on)
    {
        node.getAttribute(Node::AllowComputeIndex)->asBool()->setValue(on);
    }
    static void moveHandle(Arm& arm, const Vector3& target)
    {
        arm.handle->option<IKHandleNode::TranslationX>()->setValue(target.x);
        arm.handle->option<IKHandleNode::TranslationY>()->setValue(target.y);
        arm.handle->option<IKHandleNode::TranslationZ>()->setValue(target.z);
    }
    /// Reads every element of "OutputGeometry", evaluating the node.
    static std::vector<Matrix34> evaluate(IKSolverNode& solver)
    {
        std::vector<Matrix34> out;
        for (unsigned i = 0; i < solver.getOutputGeometry().size(); ++i)
            out.push_back((*solver.getOutputGeometry().getElement(i))());
        return out;
    }
    static std::vector<Matrix34> inputs(IKSolverNode& solver)
    {
        std::vector<Matrix34> in;
        for (unsigned i = 0; i < solver.getInputGeometry().size(); ++i)
            in.push_back((*solver.getInputGeometry().getElement(i))());
        return in;
    }

    /// What "OutputGeometry" holds before the first solve.
    const Matrix34 m_sentinel = translation(7, 7, 7);
    int m_arms = 0;
};

// The arm reaches its handle within the position accuracy, keeps its bone
// lengths, and follows the handle when it moves: the handle's local matrix
// feeds "InputTargets", which dirties the solution.
TEST_F(IKSolverNodeTest, ThreeJointArmReachesItsHandle)
{
    const Vector3 target(1.2f, 0.9f, 0.4f);
    Arm arm = makeArm(target);
    ASSERT_TRUE(arm.solver->isBuilt());
    const float accuracy = (*arm.solver->option<S::PositionAccuracy>())();

    std::vector<Matrix34> solved = evaluate(*arm.solver);
    EXPECT_LE(chainEnd(solved).distanceTo(target), accuracy);
    for (int j = 1; j < 3; ++j)
        EXPECT_NEAR(solved[j].translation().magnitude(), 1.0f, 1e-6f) << "bone " << j;
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(nearMatrix(inputs(*arm.solver)[j], solved[j])) << "the solution is written back, joint " << j;

    const Vector3 moved(-0.3f, 1.1f, -0.8f);
    moveHandle(arm, moved);
    solved = evaluate(*arm.solver);
    EXPECT_LE(chainEnd(solved).distanceTo(moved), accuracy);
}

// With the root unlocked, a handle out of reach pulls the root along every
// axis the node's own lock options leave free, and along no locked one.
TEST_F(IKSolverNodeTest, EachRootLockOptionHoldsItsAxis)
{
    const Vector3 target(4.0f, 3.0f, 2.5f); // beyond the arm's reach of 2
    for (int locked = 0; locked < 3; ++locked) {
        SCOPED_TRACE(locked);
        Arm arm = makeArm(target);
        arm.solver->option<S::RootLocked>()->setValue(false);
        arm.solver->option<S::LockRootX>()->setValue(locked == 0);
        arm.solver->option<S::LockRootY>()->setValue(locked == 1);
        arm.solver->option<S::LockRootZ>()->setValue(locked == 2);
        const Vector3 root = evaluate(*arm.solver)[0].translation();
        const float moved[3] = {root.x, root.y, root.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (axis == locked)
                EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
            else
                EXPECT_GT(moved[axis], 0.3f) << "axis " << axis;
        }
    }
}

// With the handle switched off nothing is solved: each input matrix goes to
// the output through its quaternion, the translation row as it stands, and
// is written back into the input.
TEST_F(IKSolverNodeTest, DisabledHandlePassesTheInputThrough)
{
    Arm arm = makeArm({0.5f, 1.5f, 0.0f});
    arm.solver->option<S::IKHandleEnabled>()->setValue(false);
    Quat q;
    q.fromAxisAngle(Vector3(0, 0, 1), 0.6f);
    Matrix34 bent(q);
    bent.translation().set(1, 0, 0);
    bent.translation().w = 1.0f;
    arm.solver->getInputGeometry().getElement(1)->setValue(bent);

    const std::vector<Matrix34> out = evaluate(*arm.solver);
    const std::vector<Matrix34> expected = {Matrix34(1), bent, translation(1, 0, 0)};
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(nearMatrix(out[j], expected[j])) << "joint " << j;
        EXPECT_EQ(out[j].translation().w, expected[j].translation().w) << "joint " << j;
        EXPECT_TRUE(nearMatrix(inputs(*arm.solver)[j], expected[j])) << "joint " << j;
    }
    EXPECT_TRUE(arm.solver->isBuilt());
}

// Arrays that describe no consistent rig leave the node unbuilt and the
// output as it was, and log their fault once however often the node is
// built or evaluated; nothing reads past an array.
TEST_F(IKSolverNodeTest, BrokenRigsStayUnbuiltWithOneLogLine)
{
    using Break = std::function<void(IKSolverNode&)>;
    const auto setInts = [](unsigned index, std::vector<int> values) {
        return [index, values](IKSolverNode& s) { s.getAttribute(index)->asIntArray()->setValue(values); };
    };
    const struct {
        const char* what;
        Break breakRig;
    } cases[] = {
        {"no root", setInts(S::RootIndexList, {})},
        {"no end effector", [](IKSolverNode& s) { s.getEndEffectors().resize(0); }},
        {"no joint", [](IKSolverNode& s) { s.getInputGeometry().resize(0); }},
        {"a parent past the joints", setInts(S::JointHierarchy, {-1, 0, 7})},
        {"parents in a loop", setInts(S::JointHierarchy, {-1, 2, 1})},
        {"an end effector past the joints", setInts(S::EndEffectorIndexList, {3})},
        {"a negative root", setInts(S::RootIndexList, {-1})},
        {"a hierarchy shorter than the joints", setInts(S::JointHierarchy, {-1, 0})},
        {"fewer outputs than joints", [](IKSolverNode& s) { s.getOutputGeometry().resize(2); }},
        {"a second target", [](IKSolverNode& s) { s.getInputTargets().add(false); }},
        {"fewer joint parameters than joints", [](IKSolverNode& s) { s.getJointIKParams().resize(2); }},
        {"no handle parameters", [](IKSolverNode& s) { s.getIKHandleParams().resize(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arm arm = makeArm({1.0f, 1.0f, 0.0f});
        allowCompute(*arm.solver, false);
        c.breakRig(*arm.solver);
        logger.lines.clear();
        arm.solver->Initialise();
        arm.solver->Initialise();
        allowCompute(*arm.solver, true);
        for (const Matrix34& out : evaluate(*arm.solver))
            EXPECT_TRUE(nearMatrix(out, m_sentinel));
        EXPECT_FALSE(arm.solver->isBuilt());
        EXPECT_EQ(logger.count(L"is not built"), 1);
        EXPECT_EQ(logger.lines.size(), 1u);
    }
}

// The parameter arrays are not part of the rebuild test: one that shrinks
// under a built solver unbuilds it at the next evaluation (logged once)
// rather than be read past its end; restored, the next evaluation builds
// and solves again.
TEST_F(IKSolverNodeTest, ParametersShrinkingUnderABuiltSolver)
{
    Arm arm = makeArm({1.0f, 1.2f, 0.3f});
    const std::vector<Matrix34> first = evaluate(*arm.solver);
    logger.lines.clear();

    arm.solver->getJointIKParams().resize(2);
    moveHandle(arm, {0.2f, 1.5f, 0.0f});
    std::vector<Matrix34> out = evaluate(*arm.solver);
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(nearMatrix(out[j], first[j])) << "joint " << j;
    EXPECT_FALSE(arm.solver->isBuilt());
    moveHandle(arm, {0.2f, 1.6f, 0.0f});
    evaluate(*arm.solver);
    EXPECT_EQ(logger.count(L"is not built"), 1);

    ASSERT_EQ(scene.connect(arm.params[2]->getParameters(), *arm.solver->getJointIKParams().add(false)),
              ConnectionSuccess);
    out = evaluate(*arm.solver);
    EXPECT_TRUE(arm.solver->isBuilt());
    EXPECT_LE(chainEnd(out).distanceTo({0.2f, 1.6f, 0.0f}), (*arm.solver->option<S::PositionAccuracy>())());
}

TEST_F(IKSolverNodeTest, WhatAffectsTheOutput)
{
    Arm arm = makeArm({1, 1, 0});
    IKSolverNode& s = *arm.solver;
    const struct {
        unsigned input;
        bool affects;
    } rows[] = {
        {S::InputTargets, true},    {S::BindPoses, true},        {S::JointIKParams, true},
        {S::InputGeometry, false},  {S::IKHandleParams, false},  {S::MaxIterations, false},
        {S::JointHierarchy, false}, {S::IKHandleEnabled, false}, {S::DisableAllLimits, false},
        {S::EndEffectors, false},
    };
    for (const auto& row : rows) {
        std::vector<db::Attribute*> out;
        s.getAffectedAttributes(s.getAttribute(row.input), out);
        EXPECT_EQ(std::count(out.begin(), out.end(), &s.getOutputGeometry()), row.affects ? 1 : 0)
            << "input " << row.input;
    }
}

// Pass-through evaluations show when the output is recomputed: a new joint
// matrix or iteration count alone leaves it as it was; a changed field
// inside a joint's parameters refreshes it.
TEST_F(IKSolverNodeTest, ANestedParameterChangeDirtiesTheOutput)
{
    Arm arm = makeArm({1, 1, 0});
    IKSolverNode& s = *arm.solver;
    s.option<S::IKHandleEnabled>()->setValue(false);
    evaluate(s);
    const Matrix34 moved = translation(0, 2, 0);
    s.getInputGeometry().getElement(1)->setValue(moved);
    EXPECT_TRUE(nearMatrix(evaluate(s)[1], translation(1, 0, 0)));
    s.option<S::MaxIterations>()->setValue(5);
    EXPECT_TRUE(nearMatrix(evaluate(s)[1], translation(1, 0, 0)));
    arm.params[1]->getParameters().m_weight->setValue(0.5f);
    EXPECT_TRUE(nearMatrix(evaluate(s)[1], moved));
}

// A new bind pose rebuilds the solver at the next evaluation; new matrices
// in a pose of the same count do not; a pose of another size than the rig
// gives no sample.
TEST_F(IKSolverNodeTest, BindPosesBecomePoseSamplesAtBuild)
{
    Arm arm = makeArm({1, 1, 0});
    IKSolverNode& s = *arm.solver;
    evaluate(s);
    ASSERT_NE(s.getPoseSamples(), nullptr);
    EXPECT_EQ(s.getPoseSamples()->count, 0u);

    Quat bend;
    bend.fromAxisAngle(Vector3(0, 0, 1), 0.5f);
    Matrix34 root(bend);
    root.translation().set(0.25f, 0.5f, 0.0f);
    s.getBindPoses().add(false)->setValue(std::vector<Matrix34>{root, translation(1, 0, 0), translation(1, 0, 0)});
    evaluate(s);
    const KQP::IKPoseSampleData* samples = s.getPoseSamples();
    ASSERT_EQ(samples->count, 1u);
    EXPECT_NEAR(std::fabs(samples->samples[0].pose[0].dot(bend)), 1.0f, 1e-6f);
    EXPECT_TRUE(nearVector(samples->samples[0].position, {0.25f, 0.5f, 0.0f}));
    EXPECT_EQ(samples->samples[0].influence, 1.0f);
    // Sample effector positions: the bones of the pose at build (the arm's
    // root at the origin) turned by the sample's rotations.
    EXPECT_TRUE(nearVector(samples->samples[0].endEffectorPositions[0], KQP::rotateVector(bend, Vector3(2, 0, 0)), 8));

    s.getBindPoses().getElement(0)->setValue(std::vector<Matrix34>(3, Matrix34(1)));
    evaluate(s);
    EXPECT_EQ(s.getPoseSamples(), samples) << "same count: no rebuild";
    EXPECT_NEAR(std::fabs(samples->samples[0].pose[0].dot(bend)), 1.0f, 1e-6f);

    s.getBindPoses().add(false)->setValue(std::vector<Matrix34>(2, Matrix34(1)));
    evaluate(s);
    ASSERT_TRUE(s.isBuilt());
    EXPECT_EQ(s.getPoseSamples()->capacity, 2u);
    EXPECT_EQ(s.getPoseSamples()->count, 1u) << "the short pose gives no sample";
    EXPECT_NEAR(std::fabs(s.getPoseSamples()->samples[0].pose[0].w), 1.0f, 1e-6f) << "the replaced matrices";
}

TEST_F(IKSolverNodeTest, DebugLinesOnlyWhenAskedFor)
{
    Arm arm = makeArm({0.5f, 1.5f, 0.5f});
    IKSolverNode& s = *arm.solver;
    evaluate(s);
    EXPECT_TRUE(s.GetDebugLines().empty());

    s.option<S::DrawDebugLines>()->setValue(true);
    moveHandle(arm, {0.6f, 1.4f, 0.5f});
    evaluate(s);
    ASSERT_FALSE(s.GetDebugLines().empty());
    for (const IKSolverNode::IKDebugLine& line : s.GetDebugLines()) {
        EXPECT_TRUE(nearVector(line.colour, {1, 1, 0}, 0));
        EXPECT_EQ(line.colour.w, 0.0f);
    }

    s.option<S::DrawDebugLines>()->setValue(false);
    moveHandle(arm, {0.7f, 1.4f, 0.5f});
    evaluate(s);
    EXPECT_TRUE(s.GetDebugLines().empty());
}

// A stored count of INT_MAX is solved with the bounded count: the solver
// adds its reverse sweep to the count, which would overflow, and a rig
// that keeps moving would iterate for ever. The evaluation returns with the
// arm stretched towards its out-of-reach target.
TEST_F(IKSolverNodeTest, HugeIterationCountIsBounded)
{
    Arm arm = makeArm({0, 10, 0});
    arm.solver->option<S::MaxIterations>()->setValue(INT_MAX);
    arm.solver->option<S::ReverseBias>()->setValue(true);
    EXPECT_EQ((*arm.solver->option<S::MaxIterations>())(), INT_MAX) << "the stored value is kept";
    const Vector3 end = chainEnd(evaluate(*arm.solver));
    EXPECT_NEAR(end.distanceTo({0, 2, 0}), 0.0f, 1e-3f);
}

} // namespace ik_solver_node_test
} // namespace sg
