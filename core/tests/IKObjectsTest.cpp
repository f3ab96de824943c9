// IK handles, IK solvers and joint IK parameters: the node attributes their
// accessors reach, the defaults of new ones, resolving a handle's
// references, a solver that refuses deletion, and rebuilding a solver's rig.

#include "core/tests/AccessorCases.h"
#include "core/tests/SceneTreeFixture.h"

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/nodetypes/IKSolverNode.h"

#include <functional>
#include <vector>

namespace KQX::test {
namespace ik_objects_test {

// Scene fixture with helpers for one minimal rig of two joints. Tests that only look at attributes
// or references use solver() alone; the build test also calls describeChain and reads the outcome
// through isBuilt.
class IKObjectsTest : public SceneTreeFixture {
protected:
    // Creates a new solver node on every call, so a test that loops over cases gets a solver
    // untouched by the case before.
    XIKSolver solver() { return XIKSolver(scene().CreateObject(XIKSolver::TypeID)); }
    static bool isBuilt(const XIKSolver& solver)
    {
        // The cast checks nothing, so the handle has to refer to a solver node. The Initialise
        // test therefore calls this on its loop solvers only, and not on the empty handle or the
        // one wrapped around a joint.
        return static_cast<const sg::IKSolverNode*>(solver.getNode())->isBuilt();
    }
    /// Describes the chain root -> tip through the solver's arrays: two
    /// joints, the tip the one end effector, the root the one root.
    static void describeChain(XIKSolver& solver, const XJoint& root, const XJoint& tip)
    {
        // Input, output, hierarchy and joint parameters hold one entry per joint, here 2, while
        // targets and handle parameters hold one per end effector, here 1. Initialise is expected
        // to refuse a solver whose counts disagree, so adding a joint to this helper means growing
        // all four joint arrays together.
        solver.InputGeometry().SetArraySize(2);
        solver.OutputGeometry().SetArraySize(2);
        solver.JointHierarchy().SetArraySize(2);
        // SetInteger takes the value first and the index second. Entry i is the index of joint i's
        // parent: joint 0 gets -1 for no parent, joint 1 gets 0, the root.
        solver.JointHierarchy().SetInteger(-1, 0).SetInteger(0, 1);
        solver.RootJoints().AddObjectRef(root);
        // Roots and end effectors are described twice, as an object reference and as an index into
        // the joint arrays. The two lists run in parallel: root is joint 0, tip is joint 1.
        solver.RootIndexList().AddInteger(0);
        solver.EndEffectorTransforms().AddObjectRef(tip);
        solver.EndEffectorIndexList().AddInteger(1);
        solver.InputTargets().SetArraySize(1);
        solver.IKHandleParams().SetArraySize(1);
        solver.JointIKParams().SetArraySize(2);
    }
};

TEST_F(IKObjectsTest, AccessorsReachTheNodeAttributesTheyName)
{
    const XIKHandle handle(scene().CreateObject(XIKHandle::TypeID));
    const XIKSolver s = solver();
    const XJointIKParams params(scene().CreateObject(XJointIKParams::TypeID));
    // Fatal checks, because the table below reads attributes through all three handles at once.
    ASSERT_TRUE(handle.IsValid());
    ASSERT_TRUE(s.IsValid());
    ASSERT_TRUE(params.IsValid());
    using X = XAttribute;
    // Each row gives the label shown on failure, the attribute the accessor returned, the name it
    // must have on the node and the type test it must pass. Accessor and node names differ in
    // places, such as IKHandleReferences for "IKHandles" and EndEffectorTransforms for
    // "EndEffectors". The labels "handle IKHandleEnabled" and "solver IKHandleEnabled" tell apart
    // the one name that both node types carry.
    expectAccessors({
        {"IKSolverReference", handle.IKSolverReference(), L"IKSolver", &X::IsObjectRef},
        {"IKRootReference", handle.IKRootReference(), L"IKRoot", &X::IsObjectRef},
        {"IKEffectorReference", handle.IKEffectorReference(), L"IKEffector", &X::IsObjectRef},
        {"IKRootWorldMatrix", handle.IKRootWorldMatrix(), L"IKRootWorldMatrix", &X::IsMatrix},
        {"IKEndEffectorWorldMatrix", handle.IKEndEffectorWorldMatrix(), L"IKEndEffectorWorldMatrix", &X::IsMatrix},
        {"handle IKHandleEnabled", handle.IKHandleEnabled(), L"IKHandleEnabled", &X::IsBool},
        {"SolverParameters", handle.SolverParameters(), L"SolverParameters", &X::IsAttributeContainer},
        {"IsPrimary", handle.IsPrimary(), L"IsPrimary", &X::IsBool},
        {"AllowCompute", s.AllowCompute(), L"AllowCompute", &X::IsBool},
        {"IKHandleReferences", s.IKHandleReferences(), L"IKHandles", &X::IsObjectRefArray},
        {"EndEffectorTransforms", s.EndEffectorTransforms(), L"EndEffectors", &X::IsObjectRefArray},
        {"RootJoints", s.RootJoints(), L"RootJoints", &X::IsObjectRefArray},
        {"JointHierarchy", s.JointHierarchy(), L"JointHierarchy", &X::IsIntArray},
        {"EndEffectorIndexList", s.EndEffectorIndexList(), L"EndEffectorIndexList", &X::IsIntArray},
        {"RootIndexList", s.RootIndexList(), L"RootIndexList", &X::IsIntArray},
        {"InputTargets", s.InputTargets(), L"InputTargets", &X::IsArrayAttribute},
        {"BindPoses", s.BindPoses(), L"BindPoses", &X::IsAttributeArray},
        {"InputGeometry", s.InputGeometry(), L"InputGeometry", &X::IsArrayAttribute},
        {"OutputGeometry", s.OutputGeometry(), L"OutputGeometry", &X::IsArrayAttribute},
        {"solver IKHandleEnabled", s.IKHandleEnabled(), L"IKHandleEnabled", &X::IsBool},
        {"IKSolverEnabled", s.IKSolverEnabled(), L"IKSolverEnabled", &X::IsBool},
        {"DrawDebugLines", s.DrawDebugLines(), L"DrawDebugLines", &X::IsBool},
        {"RootLocked", s.RootLocked(), L"RootLocked", &X::IsBool},
        {"LockRootX", s.LockRootX(), L"LockRootX", &X::IsBool},
        {"LockRootY", s.LockRootY(), L"LockRootY", &X::IsBool},
        {"LockRootZ", s.LockRootZ(), L"LockRootZ", &X::IsBool},
        {"ContinuousMode", s.ContinuousMode(), L"ContinuousMode", &X::IsBool},
        {"MaxIterations", s.MaxIterations(), L"MaxIterations", &X::IsInt},
        {"MoreBias", s.MoreBias(), L"MoreBias", &X::IsBool},
        {"ReverseBias", s.ReverseBias(), L"ReverseBias", &X::IsBool},
        {"PositionAccuracy", s.PositionAccuracy(), L"PositionAccuracy", &X::IsFloat},
        {"OrientationAccuracy", s.OrientationAccuracy(), L"OrientationAccuracy", &X::IsFloat},
        {"DisableAllLimits", s.DisableAllLimits(), L"DisableAllLimits", &X::IsBool},
        {"IKHandleParams", s.IKHandleParams(), L"IKHandleParams", &X::IsAttributeArray},
        {"JointIKParams", s.JointIKParams(), L"JointIKParams", &X::IsAttributeArray},
        {"AssociatedObjects", s.AssociatedObjects(), L"AssociatedObjects", &X::IsObjectRefArray},
        {"Parameters", params.Parameters(), L"Parameters", &X::IsAttributeContainer},
    });
    // Children of these containers are reached by position elsewhere: the rig tests read a
    // handle's mode as child 0 of SolverParameters. Putting another child in front would break
    // such reads without any error, so the first name is pinned here.
    EXPECT_EQ(handle.SolverParameters().Attribute(0).Name(), L"Mode");
    EXPECT_EQ(params.Parameters().Attribute(0).Name(), L"Enabled");
}

TEST_F(IKObjectsTest, NewObjectsHaveTheirColourAndTheNodeDefaults)
{
    const XIKHandle handle(scene().CreateObject(XIKHandle::TypeID));
    const XColour colour = handle.GetColour();
    EXPECT_FLOAT_EQ(colour.Red, 1.0f);
    EXPECT_FLOAT_EQ(colour.Green, 0.0f);
    EXPECT_FLOAT_EQ(colour.Blue, 0.4f);
    EXPECT_FLOAT_EQ(colour.Alpha, 1.0f);
    EXPECT_TRUE(handle.IsVisible());
    EXPECT_EQ(handle.Name(), XTransform::DefaultName) << "the rig builder names handles, not the class";

    const XIKSolver s = solver();
    EXPECT_EQ(s.Name(), sg::IKSolverNode::ClassID) << "it keeps the name the database gives it";
    // Every default is a named check, run under its own trace, so a failure says which default
    // changed instead of only reporting false.
    struct Case {
        const char* what;
        std::function<bool()> holds;
    };
    // The lambdas capture handle and s by reference, which holds because they are called inside
    // this loop while both are alive. The accuracy is compared exactly, so the node's default must
    // be the very float that 0.0001f denotes.
    for (const Case& c : std::vector<Case>{
             {"handle enabled", [&] { return handle.IKHandleEnabled().Boolean(); }},
             {"handle primary", [&] { return handle.IsPrimary().Boolean(); }},
             {"solver enabled", [&] { return s.IKSolverEnabled().Boolean(); }},
             {"root locked", [&] { return s.RootLocked().Boolean(); }},
             {"continuous", [&] { return s.ContinuousMode().Boolean(); }},
             {"100 iterations", [&] { return s.MaxIterations().Integer() == 100; }},
             {"position accuracy", [&] { return s.PositionAccuracy().Float() == 0.0001f; }},
             {"no joints yet", [&] { return s.InputGeometry().ArraySize() == 0; }},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(IKObjectsTest, AHandleResolvesItsReferencesIntoTypedHandles)
{
    // Three kinds of node are needed: a solver, joints, and a transform that is no joint. The last
    // one shows which references accept a wrong type and which refuse it.
    const XIKSolver s = solver();
    const XJoint root(scene().CreateObject(XJoint::TypeID));
    const XJoint tip(scene().CreateObject(XJoint::TypeID, root));
    const XTransform plain(scene().CreateObject(XTransform::TypeID));

    XIKHandle handle(scene().CreateObject(XIKHandle::TypeID));
    // Unset references must give invalid typed handles, so callers can test the result with
    // IsValid instead of checking the reference attribute first.
    EXPECT_FALSE(handle.Solver().IsValid()) << "no solver yet";
    EXPECT_FALSE(handle.RootJoint().IsValid()) << "no root yet";
    EXPECT_FALSE(handle.EndEffectorTransform().IsValid()) << "no effector yet";

    handle.IKSolverReference().SetObjectRef(s);
    handle.IKRootReference().SetObjectRef(root);
    handle.IKEffectorReference().SetObjectRef(tip);
    EXPECT_EQ(handle.Solver(), s);
    EXPECT_TRUE(handle.Solver().IsValid());
    EXPECT_EQ(handle.RootJoint(), root);
    EXPECT_TRUE(handle.RootJoint().IsValid());
    EXPECT_EQ(handle.EndEffectorTransform(), tip);
    EXPECT_TRUE(handle.EndEffectorTransform().IsValid()) << "a joint is a transform";

    // The root reference stores whatever transform it is given and the type is judged on reading:
    // the raw reference returns plain, while RootJoint gives an invalid handle. The end effector
    // only has to be a transform, so plain is good there.
    handle.IKRootReference().SetObjectRef(plain);
    handle.IKEffectorReference().SetObjectRef(plain);
    EXPECT_EQ(handle.IKRootReference().ObjectRef(), plain);
    EXPECT_FALSE(handle.RootJoint().IsValid()) << "a plain transform is no joint";
    EXPECT_TRUE(handle.EndEffectorTransform().IsValid());

    // The solver reference behaves differently from the root: the wrong type is refused on writing
    // and the old value stays. This step therefore relies on s having been set above.
    handle.IKSolverReference().SetObjectRef(plain);
    EXPECT_EQ(handle.Solver(), s) << "only a solver node can be the handle's solver";
    handle.IKSolverReference().ClearObjectRef();
    EXPECT_FALSE(handle.Solver().IsValid());
}

TEST_F(IKObjectsTest, DeletingASolverLogsAndDeletesNothing)
{
    XIKSolver s = solver();
    const XJoint root(scene().CreateObject(XJoint::TypeID));
    XJoint tip(scene().CreateObject(XJoint::TypeID, root));
    // The array elements must exist before they can be wired: element 0 of the input is connected
    // next, element 1 of the output near the end.
    ASSERT_TRUE(s.InputGeometry().SetArraySize(2));
    ASSERT_TRUE(s.OutputGeometry().SetArraySize(2));
    // A live connection gives a deletion something to damage. If Delete took the wiring apart
    // before refusing, the IsConnectedInput check below would fail.
    ASSERT_TRUE(s.InputGeometry().Attribute(0).ConnectInputTo(root.LocalMatrix()));
    // Path and scene listing are taken before Delete, so the expected values do not depend on the
    // state the call leaves behind.
    const std::wstring path = s.Path();
    ASSERT_FALSE(path.empty());
    const std::vector<std::wstring> before = allPaths(scene());

    s.Delete();
    EXPECT_EQ(logger.count(L"The object '" + path + L"' does not support deletion"), 1);
    EXPECT_NE(path.find(s.Name()), std::wstring::npos) << "the line names the solver";
    s.Remove();
    // The count covers the whole log, so it is still 1 from Delete; a message from Remove would
    // make it 2.
    EXPECT_EQ(logger.countContaining(L"does not support deletion"), 1) << "Remove refuses silently";
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(allPaths(scene()), before);
    EXPECT_TRUE(s.InputGeometry().Attribute(0).IsConnectedInput()) << "its input stays wired";

    // A joint the solver alone drives goes without taking the solver along.
    ASSERT_TRUE(tip.LocalMatrixInput().ConnectInputTo(s.OutputGeometry().Attribute(1)));
    // With the root's input gone, the output to tip is the last connection this test made on the
    // solver. Deleting tip then shows that losing its last wired neighbour does not remove the
    // solver.
    s.InputGeometry().Attribute(0).DisconnectInput();
    tip.Delete();
    EXPECT_FALSE(tip.IsValid());
    EXPECT_TRUE(s.IsValid());
    EXPECT_TRUE(root.IsValid());
}

TEST_F(IKObjectsTest, InitialiseBuildsAConsistentRigAndLeavesOthersUnbuilt)
{
    const XJoint root(scene().CreateObject(XJoint::TypeID));
    const XJoint tip(scene().CreateObject(XJoint::TypeID, root));
    // Every case starts from the same complete chain and spoils at most one thing, so a rig that
    // stays unbuilt can be blamed on that one change.
    struct Case {
        const char* what;
        std::function<void(XIKSolver&)> damage;
        bool built;
    };
    // Two cases by number: with two joints the valid indices are 0 and 1, so effector index 2
    // points past the end. Writing parent 1 for joint 0, while joint 1 keeps parent 0, makes each
    // the other's parent, and a walk upwards would not end.
    for (const Case& c : std::vector<Case>{
             {"the whole chain", [](XIKSolver&) {}, true},
             {"no joint", [](XIKSolver& s) { s.InputGeometry().Clear(); }, false},
             {"no effector", [](XIKSolver& s) { s.EndEffectorTransforms().Clear(); }, false},
             {"effector outside the joints", [](XIKSolver& s) { s.EndEffectorIndexList().SetInteger(2, 0); }, false},
             {"parents in a loop", [](XIKSolver& s) { s.JointHierarchy().SetInteger(1, 0); }, false},
             {"too few joint parameters", [](XIKSolver& s) { s.JointIKParams().SetArraySize(1); }, false},
         }) {
        SCOPED_TRACE(c.what);
        XIKSolver s = solver();
        describeChain(s, root, tip);
        c.damage(s);
        // Filling the arrays must not build anything by itself; otherwise the check after
        // Initialise could pass on a rig that was built earlier.
        EXPECT_FALSE(isBuilt(s)) << "nothing is built before Initialise";
        s.Initialise();
        EXPECT_EQ(isBuilt(s), c.built);
    }

    // A handle without a solver node: nothing happens, nothing breaks.
    XIKSolver().Initialise();
    // Wrapping a joint in a solver handle gives an invalid handle, and Initialise on it must leave
    // the joint alone.
    XIKSolver overJoint(root);
    EXPECT_FALSE(overJoint.IsValid());
    overJoint.Initialise();
    EXPECT_TRUE(root.IsValid());
}

} // namespace ik_objects_test
} // namespace KQX::test
