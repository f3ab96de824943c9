// IK rigs built from the selection: the solver, handles, joint order and
// bind poses "CreateIKRig" makes, the rig solving when a handle moves, the
// bind-pose, root and end-effector commands, and pole-vector pairs.

#include "core/tests/CommandFixture.h"

#include "core/animation/XInverseKinematics.h"
#include "core/commands/XIKCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XVector3.h"

#include "core/tests/SceneValues.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace KQX::test {
namespace ik_rig_test {

/// A character transform holding an arm of unit bones along X: root,
/// upper, lower and hand, the hand three joints below the root.
class IKRigTest : public CommandFixture {
protected:
    // The base fixture has to run first, as it provides the scene. The extra definitions are
    // registered before any object is created, so their types are known by the time a test runs a
    // rig command.
    void SetUp() override
    {
        CommandFixture::SetUp();
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XKinematicsConstraintDef, new XMatrixConversionDef, new XJointLimitDef})
            scene().CoreModule().Register(definition);
        character = XTransform(scene().CreateObject(XTransform::TypeID));
        character.SetName(L"character");
        // Each offset is relative to the parent, so the world positions are root (0, 1, 0), upper
        // (1, 1, 0), lower (2, 1, 0) and hand (3, 1, 0). The character stays at the origin, which
        // lets tests treat its local space as world space.
        root = joint(L"root", character, XVector3(0.0f, 1.0f, 0.0f));
        upper = joint(L"upper", root, XVector3(1.0f, 0.0f, 0.0f));
        lower = joint(L"lower", upper, XVector3(1.0f, 0.0f, 0.0f));
        hand = joint(L"hand", lower, XVector3(1.0f, 0.0f, 0.0f));
        // Clearing the history keeps an Undo in a test from reaching back into the building of the
        // arm. The paths recorded after it are what the scene must return to once a rig is undone
        // or was not built at all.
        scene().SceneGraph()->clearUndoHistory();
        fixedPaths = scenePaths();
    }

    // The parent is given at creation and the translation set afterwards, so the position is read
    // in the parent's space.
    XJoint joint(const std::wstring& name, const XObject& parent, const XVector3& at)
    {
        XJoint j(scene().CreateObject(XJoint::TypeID, parent));
        j.SetName(name);
        j.SetTranslation(at);
        return j;
    }
    void select(const std::vector<XObject>& objects)
    {
        scene().Selection().Select(KQutils::Vector<XObject>(objects.begin(), objects.end()));
    }
    /// Selects the root and the hand and builds the rig.
    XIKSolver createArmRig()
    {
        // A command that builds nothing gives back an invalid object, so callers check IsValid
        // before going on.
        select({root, hand});
        return XIKSolver(run(L"CreateIKRig"));
    }
    // Turns the library's vector into a standard one, so whole lists, order included, can be
    // compared in a single expectation.
    static std::vector<XObject> references(const XAttribute& array)
    {
        const KQutils::Vector<XObject> refs = array.ObjectRefs();
        return std::vector<XObject>(refs.begin(), refs.end());
    }
    static std::vector<int> integers(const XAttribute& array)
    {
        KQutils::Vector<int> values;
        array.Integers(values);
        return std::vector<int>(values.begin(), values.end());
    }

    XTransform character;
    XJoint root, upper, lower, hand;
    std::vector<std::wstring> fixedPaths;
};

TEST_F(IKRigTest, ARootAndAHandGiveOneSolverFourHandlesAndOneBindPose)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    ASSERT_EQ(results.size(), 1u) << "the solver is the one result";
    EXPECT_EQ(solver.Name(), L"IKSolver");
    EXPECT_TRUE(solver.AllowCompute().Boolean());

    EXPECT_EQ(references(solver.RootJoints()), (std::vector<XObject>{root}));
    // The list runs from the selected hand up to the root, and every joint on the way gets a
    // handle, not just the hand. Handle i belongs to effector i, so later tests take handle 0 as
    // the hand's and handle 1 as the lower joint's.
    EXPECT_EQ(references(solver.EndEffectorTransforms()), (std::vector<XObject>{hand, lower, upper, root}));
    const std::vector<XObject> handles = references(solver.IKHandleReferences());
    ASSERT_EQ(handles.size(), 4u);
    struct Expected {
        const wchar_t* name;
        XTransform effector;
        bool primary;
        int mode;
        int shape;
    };
    // In the same order as the effectors. The selected hand is the primary one, with mode and
    // shape 0; the joints it brings along are secondary, with mode 2 and shape 3. The end-effector
    // test later expects a promoted joint to change to the primary values.
    const Expected expected[] = {
        {L"hand_IK", hand, true, 0, 0},
        {L"lower_IK", lower, false, 2, 3},
        {L"upper_IK", upper, false, 2, 3},
        {L"root_IK", root, false, 2, 3},
    };
    // Reading expected[i] stays in range because the handle count was asserted to be 4 above.
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        const XIKHandle handle(handles[i]);
        ASSERT_TRUE(handle.IsValid());
        EXPECT_EQ(handle.Name(), expected[i].name);
        EXPECT_EQ(handle.Parent(), character) << "under the root's parent";
        EXPECT_EQ(handle.Solver(), solver);
        EXPECT_EQ(handle.IKRootReference().ObjectRef(), root);
        EXPECT_EQ(handle.EndEffectorTransform(), expected[i].effector);
        EXPECT_EQ(handle.IsPrimary().Boolean(), expected[i].primary);
        EXPECT_EQ(handle.SolverParameters().Attribute(0).Enumeration(), expected[i].mode);
        // The handle's visible shape is a separate primitive below it, found by type instead of by
        // name.
        const XPrimitive shape(handle.FindChildObject(XPrimitive::TypeID, IsObjectType));
        ASSERT_TRUE(shape.IsValid());
        EXPECT_EQ(shape.Shape().Enumeration(), expected[i].shape);
        EXPECT_TRUE(handle.WorldMatrix().Matrix().IsEqual(expected[i].effector.WorldMatrix().Matrix(), 1e-5f))
            << "the handle starts on its end effector";
    }

    // The joint order: the root, then the hand's chain upwards.
    EXPECT_EQ(integers(solver.JointHierarchy()), (std::vector<int>{-1, 2, 3, 0}));
    // The solver numbers the joints root 0, hand 1, lower 2, upper 3. So the parents read -1, 2,
    // 3, 0, and the effectors hand, lower, upper, root become 1, 2, 3, 0.
    EXPECT_EQ(integers(solver.EndEffectorIndexList()), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(integers(solver.RootIndexList()), (std::vector<int>{0}));
    EXPECT_EQ(solver.InputGeometry().ArraySize(), 4);
    EXPECT_EQ(solver.JointIKParams().ArraySize(), 4);
    ASSERT_EQ(solver.BindPoses().ArraySize(), 1);
    EXPECT_EQ(solver.BindPoses().Attribute(0).ArraySize(), 4);
    // Joint 2 in the solver's order is lower. Matching it against the joint itself ties the
    // numbering to a real joint; the loop below only compares the solver's own arrays with each
    // other.
    EXPECT_TRUE(solver.BindPoses().Attribute(0).Matrix(2).IsEqual(lower.LocalMatrix().Matrix(), 1e-6f));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(solver.BindPoses().Attribute(0).Matrix(i).IsEqual(solver.InputGeometry().Attribute(i).Matrix(),
                                                                      1e-6f))
            << "the bind pose holds every joint's input, joint " << i;
    EXPECT_EQ(solver.AssociatedObjects().ArraySize(), 4) << "one conversion per joint";
    // The parameters are a child node of each joint. The pole-vector tests look up the same child,
    // once to read its wiring and once to delete it.
    for (const XJoint& joint : {root, upper, lower, hand})
        EXPECT_TRUE(joint.FindChildObject(XJointIKParams::TypeID, IsObjectType).IsValid()) << joint.Name().size();

    ASSERT_EQ(scene().Selection().Count(), 1);
    // Handles run from the hand upwards, so the last one is the root's.
    EXPECT_EQ(scene().Selection().Object(0), handles.back()) << "the last handle is selected";
}

TEST_F(IKRigTest, OneUndoRemovesTheWholeRig)
{
    select({root, hand});
    // Counted after the selection, so the difference of one measures the command alone.
    const int steps = undoSteps();
    ASSERT_TRUE(XIKSolver(run(L"CreateIKRig")).IsValid());
    EXPECT_EQ(undoSteps(), steps + 1);
    scene().Undo();
    EXPECT_EQ(scenePaths(), fixedPaths);
    // Removing nodes is not enough: the hand's rotation must also be free of the connection the
    // rig drove it through.
    EXPECT_FALSE(hand.RotationZ().IsConnectedInput());
}

// The rig starts every solve from its bind pose, so the arm is bent first:
// a straight chain is the one pose from which no joint turn brings the hand
// straight in. Each move writes one channel of the handle: every write is
// solved on evaluation, and the handle's pin then puts the handle on the
// hand.
TEST_F(IKRigTest, MovingTheHandsHandleMakesTheArmReachIt)
{
    // The bend has to come before the rig, since creating the rig records the bind pose. The two
    // turns add up along the chain: x = 1 + cos 0.4 + cos 0.8, about 2.62, and y = 1 + sin 0.4 +
    // sin 0.8, about 2.11.
    XJoint(upper).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    XJoint(lower).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    // The handle is const, so a copy referring to the same node does the writing. Reading the
    // value back makes the tolerance below follow whatever the solver really uses.
    XIKSolver(solver).PositionAccuracy().SetFloat(0.001f);
    const float accuracy = solver.PositionAccuracy().Float();
    XIKHandle handle(solver.IKHandleReferences().ObjectRef(0));
    // The moves write local translation while the targets are compared in world space; the two
    // agree only while the parent's matrix is the identity.
    ASSERT_TRUE(XTransform(handle.Parent()).WorldMatrix().Matrix().IsIdentity()) << "local is world";
    struct Move {
        int axis;
        float to;
    };
    // From the hand at about (2.62, 2.11, 0), all within reach of the root.
    const Move moves[] = {{1, 1.5f}, {0, 1.0f}, {2, 0.8f}, {1, 2.3f}, {2, -0.6f}};
    for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message() << "axis " << move.axis << " to " << move.to);
        // Read anew for each move, because after a solve the handle sits on the hand and may be
        // off the last target by up to the accuracy. The two untouched axes keep those actual
        // values.
        XVector3 target = handle.WorldTranslation();
        const float was[] = {target.X(), target.Y(), target.Z()};
        // Guards against a move that asks for nothing. The first takes y from 2.11 to 1.5, a
        // change of 0.61; the last takes z from 0.8 to -0.6, a change of 1.4.
        ASSERT_GT(std::fabs(was[move.axis] - move.to), 0.3f) << "a move the hand has to make";
        target.Set(move.axis == 0 ? move.to : was[0], move.axis == 1 ? move.to : was[1],
                   move.axis == 2 ? move.to : was[2]);
        // Relies on the X, Y and Z translation attributes lying next to each other on the node, so
        // axis 2 is two places after X.
        handle.Attribute(handle.TranslationX().Index() + move.axis).SetFloat(move.to);

        EXPECT_LE(hand.WorldTranslation().DistanceTo(target), accuracy);
        EXPECT_LE(handle.WorldTranslation().DistanceTo(hand.WorldTranslation()), 1e-6f)
            << "the handle stays on the hand";
        EXPECT_LE(root.WorldTranslation().DistanceTo(XVector3(0.0f, 1.0f, 0.0f)), 1e-5f) << "the root stays";
        // Together with the fixed root, this shows that the hand got there by joints turning and
        // not by a joint being shifted or a bone stretched.
        EXPECT_NEAR(lower.WorldTranslation().DistanceTo(hand.WorldTranslation()), 1.0f, 1e-4f)
            << "bones keep their length";
    }
}

TEST_F(IKRigTest, EmptyOrUnfitSelectionsBuildNothing)
{
    // A root needs at least one joint to reach for. The path comparison also catches a command
    // that gives up halfway and leaves a solver or handle behind.
    const std::pair<const char*, std::vector<XObject>> selections[] = {
        {"nothing selected", {}},
        {"a root alone", {root}},
    };
    for (const auto& [what, selection] : selections) {
        SCOPED_TRACE(what);
        select(selection);
        EXPECT_FALSE(run(L"CreateIKRig").IsValid());
        EXPECT_EQ(scenePaths(), fixedPaths);
    }
}

TEST_F(IKRigTest, BindPoseCommandsRecordAndDropPoses)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    struct Step {
        const wchar_t* command;
        int poses;
    };
    // The rig itself brings one pose, so the counts run 1, 2, 3, 2, 0, 0, 1. The fifth step clears
    // the last pose of an empty list, which must stay at 0, and the sixth shows that recording
    // still works after that.
    const Step steps[] = {
        {L"SetIKBindPose", 2}, {L"SetIKBindPose", 3}, {L"ClearLastIKBindPose", 2},
        {L"ClearAllIKBindPoses", 0}, {L"ClearLastIKBindPose", 0}, {L"SetIKBindPose", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.command, step.command + std::wcslen(step.command)));
        // Selected again for every command, so no step depends on what the previous one left
        // selected.
        select({solver});
        EXPECT_FALSE(run(step.command).IsValid()) << "no results";
        EXPECT_EQ(solver.BindPoses().ArraySize(), step.poses);
        // Whatever a command does to this switch while it edits the poses, it has to be on again
        // afterwards.
        EXPECT_TRUE(solver.AllowCompute().Boolean());
    }
}

TEST_F(IKRigTest, ClearLastIKBindPoseDropsTheNewestPoseAndKeepsTheEarlierOnes)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    // Entry 0 is the pose recorded by creating the rig. The later entries are read back from the
    // joint after each turn instead of being worked out from the angle, so they hold what the
    // joint really had when the pose was taken.
    std::vector<XMatrix> recorded{lower.LocalMatrix().Matrix()};
    for (const float angle : {0.3f, 0.6f}) {
        lower.RotationZ().SetFloat(angle);
        recorded.push_back(lower.LocalMatrix().Matrix());
        select({solver});
        run(L"SetIKBindPose");
    }
    ASSERT_EQ(solver.BindPoses().ArraySize(), 3);
    // Were these two equal, the test could not tell whether the newest pose or the one before it
    // had been dropped.
    ASSERT_FALSE(recorded[1].IsEqual(recorded[2], 1e-3f));
    select({solver});
    run(L"ClearLastIKBindPose");
    ASSERT_EQ(solver.BindPoses().ArraySize(), 2);
    // Pose 0 must match the rig's own and pose 1 the one at angle 0.3. Matrix 2 is the lower joint
    // in the solver's order.
    for (int pose = 0; pose < 2; ++pose)
        EXPECT_TRUE(solver.BindPoses().Attribute(pose).Matrix(2).IsEqual(recorded[std::size_t(pose)], 1e-5f))
            << "pose " << pose << " kept";
}

TEST_F(IKRigTest, SetEndEffectorsMakesARiggedJointPrimaryWithoutANewHandle)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    // Taken before the command and used after it: the rebuild has to keep this very handle, not
    // put a new one in its place.
    const XIKHandle lowerHandle(solver.IKHandleReferences().ObjectRef(1));
    select({solver, lower});
    run(L"SetIKEndEffectors");
    EXPECT_EQ(solver.IKHandleReferences().ArraySize(), 4);
    // The handle goes from secondary to primary: mode 2 becomes 0 and shape 3 becomes 0, while the
    // number of handles stays at 4.
    EXPECT_TRUE(lowerHandle.IsPrimary().Boolean());
    EXPECT_EQ(lowerHandle.SolverParameters().Attribute(0).Enumeration(), 0);
    EXPECT_EQ(XPrimitive(lowerHandle.FindChildObject(XPrimitive::TypeID, IsObjectType)).Shape().Enumeration(), 0);
    EXPECT_EQ(solver.BindPoses().ArraySize(), 1) << "the rebuild leaves one bind pose";
    EXPECT_EQ(solver.AssociatedObjects().ArraySize(), 4) << "the conversions are made anew";
}

TEST_F(IKRigTest, SetRootJointsMovesTheRigToAHigherRootAndItsHandlesUnderItsParent)
{
    // The rig starts one joint below the top, which leaves root outside it and available as a
    // higher root later.
    select({upper, hand});
    const XIKSolver solver(run(L"CreateIKRig"));
    ASSERT_TRUE(solver.IsValid());
    EXPECT_EQ(references(solver.EndEffectorTransforms()), (std::vector<XObject>{hand, lower, upper}));
    const XIKHandle handHandle(solver.IKHandleReferences().ObjectRef(0));
    EXPECT_EQ(handHandle.Parent(), root) << "first under the upper joint's parent";

    select({solver, root});
    run(L"SetIKRootJoints");
    EXPECT_EQ(references(solver.RootJoints()), (std::vector<XObject>{root, upper})) << "the higher root leads";
    // Root joins as a root only. Although it now takes part in the solve, it gets no handle,
    // unlike in a rig created from it.
    EXPECT_EQ(solver.IKHandleReferences().ArraySize(), 3) << "no end effector was added";
    EXPECT_EQ(handHandle.Parent(), character);
    EXPECT_EQ(handHandle.IKRootReference().ObjectRef(), root);
    // The reference and the matrix connection are separate and both must move to the new root;
    // otherwise the handle would name one root and read the matrix of another.
    EXPECT_EQ(handHandle.IKRootWorldMatrix().InputObject(), root);
    // The handle moved from under root to under character, so its local values have to change for
    // it to stay on the hand in the world.
    EXPECT_TRUE(handHandle.WorldMatrix().Matrix().IsEqual(hand.WorldMatrix().Matrix(), 1e-5f));
    EXPECT_EQ(integers(solver.JointHierarchy()), (std::vector<int>{-1, 2, 3, 0}));
    // The numbering is root 0, hand 1, lower 2, upper 3, as in a rig made from the root. The new
    // root is therefore index 0 and the former one, now inside the chain, index 3.
    EXPECT_EQ(integers(solver.RootIndexList()), (std::vector<int>{0, 3}));
    EXPECT_EQ(solver.BindPoses().ArraySize(), 1);
}

TEST_F(IKRigTest, TwoChainsShareTheirCommonJointsHandles)
{
    // Branches off at lower, so the chains of hand and thumb share lower, upper and root.
    const XJoint thumb = joint(L"thumb", lower, XVector3(0.5f, 0.5f, 0.0f));
    select({root, hand, thumb});
    const XIKSolver solver(run(L"CreateIKRig"));
    ASSERT_TRUE(solver.IsValid());
    EXPECT_EQ(references(solver.EndEffectorTransforms()), (std::vector<XObject>{hand, lower, upper, root, thumb}));
    EXPECT_EQ(solver.IKHandleReferences().ArraySize(), 5) << "lower, upper and root keep one handle each";
    // The second chain adds only what is new: thumb becomes joint 4 with parent 2, the lower joint
    // already numbered for the hand.
    EXPECT_EQ(integers(solver.JointHierarchy()), (std::vector<int>{-1, 2, 3, 0, 2}));
    // Thumb was selected by the user, so its handle is primary even though its chain was walked
    // second.
    EXPECT_TRUE(XIKHandle(solver.IKHandleReferences().ObjectRef(4)).IsPrimary().Boolean());
}

TEST_F(IKRigTest, PoleVectorPairsNestTwoPoleVectorRunsInOneUndoStep)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    const XIKHandle handle(solver.IKHandleReferences().ObjectRef(0));
    // The baseline includes the rig, so the final undo may remove only the pole vectors and not
    // the rig below them.
    const std::vector<std::wstring> rigged = scenePaths();
    select({handle, lower});
    const int steps = undoSteps();
    run(L"SetIKPoleVectorPairs");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(app().LastCommandName(), L"SetIKPoleVectorPairs") << "the pole vectors it ran inside are not the user's";
    // The control pole sits under the parent of the chosen joint and the reference pole under the
    // parent of the root, both named after the joint. They start at the same world matrix in spite
    // of their different parents.
    const XPoleVector control(upper.Child(L"lower_controlPole"));
    const XPoleVector reference(character.Child(L"lower_referencePole"));
    ASSERT_TRUE(control.IsValid());
    ASSERT_TRUE(reference.IsValid());
    EXPECT_EQ(control.EndEffector().ObjectRef(), hand);
    EXPECT_TRUE(reference.WorldMatrix().Matrix().IsEqual(control.WorldMatrix().Matrix(), 1e-5f));
    const XAttribute params = XJointIKParams(lower.FindChildObject(XJointIKParams::TypeID, IsObjectType)).Parameters();
    // These parameters are reached by position: 6 is a flag that must be on, 7 has to be fed by
    // the control pole and 8 by the reference pole. Swapping 7 and 8 would still leave both wired,
    // so each source is checked by itself.
    EXPECT_TRUE(params.Attribute(6).Boolean());
    EXPECT_EQ(params.Attribute(7).InputObject(), control);
    EXPECT_EQ(params.Attribute(8).InputObject(), reference);

    scene().Undo();
    EXPECT_EQ(scenePaths(), rigged) << "one undo removes both pole vectors";
}

TEST_F(IKRigTest, PoleVectorPairsOfAJointWithoutIKParametersWireNothing)
{
    const XIKSolver solver = createArmRig();
    ASSERT_TRUE(solver.IsValid());
    const XIKHandle handle(solver.IKHandleReferences().ObjectRef(0));
    // Takes away the node whose inputs the command would connect, after the rig was properly built
    // with it.
    XObject(lower.FindChildObject(XJointIKParams::TypeID, IsObjectType)).Delete();
    select({handle, lower});
    run(L"SetIKPoleVectorPairs");
    EXPECT_TRUE(upper.Child(L"lower_controlPole").IsValid());
    EXPECT_TRUE(character.Child(L"lower_referencePole").IsValid());
    // Both poles are still created, but the control pole has nothing to feed, so its output must
    // stay unconnected.
    EXPECT_FALSE(XPoleVector(upper.Child(L"lower_controlPole")).PoleVector().IsConnectedOutput());
}

/// The IK commands run through a scene other than the active one edit that
/// scene, in one undo step of its own.
TEST_F(IKRigTest, CreateIKRigOnAnInactiveSceneBuildsTheRigThere)
{
    // Bound before the second scene is added, so the name goes on meaning the scene that holds the
    // arm even when another becomes the active one.
    XScene& work = scene();
    app().AddScene();
    XScene& active = app().ActiveScene();
    ASSERT_NE(&active, &work);
    registerSceneDefinitions(active);
    work.Selection().Select(KQutils::Vector<XObject>{root, hand});
    // Both counts are taken after the selection. The command must then add one step to the working
    // scene and none to the active one.
    const int workSteps = work.SceneGraph()->getUndoStackSize();
    const int activeSteps = active.SceneGraph()->getUndoStackSize();

    const XIKSolver solver(work.RunCommand(L"CreateIKRig", results));
    ASSERT_TRUE(solver.IsValid());
    // The cast to the base class comes first because a base part may lie at another address than
    // the whole object; both sides are then pointers of the same type.
    EXPECT_EQ(&solver.Database(), static_cast<XDatabase*>(&work));
    EXPECT_EQ(solver.IKHandleReferences().ArraySize(), 4);
    EXPECT_EQ(work.SceneGraph()->getUndoStackSize(), workSteps + 1);
    EXPECT_EQ(active.SceneGraph()->getUndoStackSize(), activeSteps);
    work.Undo();
    EXPECT_FALSE(solver.IsValid()) << "one undo of that scene removes the rig";
}

/// A drag of the Move manipulator as the viewport runs it: one transient
/// block around the tool's enter, a report per pointer step, and its exit.
/// The selected objects are dragged.
void dragWithMoveTool(XScene& scene, const std::vector<XVector3>& steps)
{
    // The block stays open until the function returns, so enter, all steps and exit fall within it
    // and one Undo takes back the whole drag. The exit must therefore come before the end of this
    // scope.
    XChangeBlock drag(scene, L"Move", true);
    scene.onControllerEnter(scene.SceneGraph(), XSceneSettings::MoveToolIndex, 0, false, false, false);
    for (const XVector3& step : steps)
        scene.onControllerTranslation(scene.SceneGraph(), step.AsVector());
    scene.onControllerExit(scene.SceneGraph(), XSceneSettings::MoveToolIndex, 0);
}

/// One step of a user on the arm, each in one change block as the panes
/// and the viewport run it: a value typed into Translation Z of the root,
/// the root moved, a key of the hand's Translation X dragged, a rename.
struct ArmEdit {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // scene and joints as arguments.
    void (*edit)(XScene&, XJoint& root, XJoint& hand);
};

const ArmEdit kArmEdits[] = {
    {"Translation Z typed",
     [](XScene& scene, XJoint& root, XJoint&) {
         // Each edit declares its block before writing and closes it on leaving the lambda, so the
         // test can take it back with one Undo.
         XChangeBlock block(scene, L"Set Attribute");
         root.TranslationZ().SetDisplayFloat(2.5f);
     }},
    {"manipulator move",
     [](XScene& scene, XJoint& root, XJoint&) {
         XChangeBlock block(scene, L"Move");
         root.SetTranslation(XVector3(0.4f, 1.3f, -0.7f));
     }},
    {"key drag",
     [](XScene& scene, XJoint&, XJoint& hand) {
         XChangeBlock block(scene, L"Move Keys");
         // Needs at least one key on the channel. Key 0 was set to 1.0 at time 0, so raising it to
         // 1.6 changes the hand's offset from the lower joint.
         hand.TranslationX().Animation().Keyframe(0).SetOutputValue(1.6f);
     }},
    {"rename",
     [](XScene& scene, XJoint& root, XJoint&) {
         XChangeBlock block(scene, L"Rename");
         root.SetName(L"hip");
     }},
};

// Undo gives back the scene as it was before the step, redo the scene as
// the step left it, however often the two alternate: every value of the
// scene, the rig's solved ones within the solver's rounding.
TEST_F(IKRigTest, UndoAndRedoOfAnEditGiveBackTheSceneOnAPlainAndARiggedArm)
{
    XJoint(upper).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    XJoint(lower).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    hand.TranslationX().SetKeyframe(0.0f, 1.0f);
    hand.TranslationX().SetKeyframe(1.0f, 1.2f);
    // The plain arm must come first: the rig is built on the same arm and stays there for the rest
    // of the test.
    for (const bool rigged : {false, true}) {
        if (rigged) {
            ASSERT_TRUE(createArmRig().IsValid());
        }
        for (const ArmEdit& step : kArmEdits) {
            SCOPED_TRACE(testing::Message() << step.name << (rigged ? " on the rigged arm" : " on the plain arm"));
            // Building the rig may leave this channel without its animation, and the key drag
            // needs a key 0, so the two keys are set again when missing.
            if (rigged && !hand.TranslationX().IsAnimated()) {
                hand.TranslationX().SetKeyframe(0.0f, 1.0f);
                hand.TranslationX().SetKeyframe(1.0f, 1.2f);
            }
            // Drops the keys and the rig from the history, so that each Undo below can only take
            // back the edit under test.
            scene().SceneGraph()->clearUndoHistory();
            const SceneValues before(scene());
            step.edit(scene(), root, hand);
            const SceneValues after(scene());
            // With a tolerance of zero any change counts. An edit that did nothing would make
            // every comparison after undo and redo pass without proving anything.
            ASSERT_NE(before.firstDifference(after, 0.0), std::string()) << "the step changes the scene";
            // Repeated because an error may build up: a solve that starts from a slightly wrong
            // pose can still pass the first round and drift in later ones.
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                scene().Undo();
                EXPECT_EQ(SceneValues(scene()).firstDifference(before, 1e-5), std::string()) << "after undo";
                scene().Redo();
                EXPECT_EQ(SceneValues(scene()).firstDifference(after, 1e-5), std::string()) << "after redo";
            }
            // The last round ends on a redo, so this takes the edit back and the next one starts
            // from the unedited arm, still named "root" and at its first position.
            scene().Undo();
        }
    }
}

/// The rotation of every joint of the arm.
std::vector<XVector3> armPose(const std::vector<XJoint>& joints)
{
    // Keeps the order of the joints passed in, which poseDistance relies on when it compares entry
    // by entry.
    std::vector<XVector3> pose;
    for (const XJoint& j : joints)
        pose.push_back(XVector3(j.RotationX().Float(), j.RotationY().Float(), j.RotationZ().Float()));
    return pose;
}

/// The largest difference of one angle between the poses.
float poseDistance(const std::vector<XVector3>& a, const std::vector<XVector3>& b)
{
    // Takes the single largest difference, not a sum: (0, 0, 0.4) against (0, 0.1, 0.7) gives 0.3.
    // The second pose needs at least as many joints as the first, and two empty poses give 0.
    // Angles are compared as plain numbers, so a full turn counts as a difference.
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            largest = std::max(largest, std::fabs(a[i].AsVector()[axis] - b[i].AsVector()[axis]));
    return largest;
}

// The hand's handle dragged with the Move manipulator in several steps, as
// the viewport reports a drag: the rig solves at every step, each solve
// going on from the pose the last one left. Undo gives back the pose the
// arm had before the drag, however often it alternates with redo (the
// solver starts again from that pose, not from the one the drag left, and
// the handles' pins run once every value of the step is back); redo gives
// back the dragged pose, solved again within the solver's accuracy.
TEST_F(IKRigTest, UndoOfAHandleDragGivesBackTheArmsPose)
{
    XJoint(upper).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    XJoint(lower).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
    ASSERT_TRUE(createArmRig().IsValid());
    // Found by name below the character, since handles are placed under the parent of the rig's
    // root; the name is the joint's with the handle suffix added.
    const XIKHandle handle(character.Child(L"hand" + XIKHandle::DefaultSuffix));
    ASSERT_TRUE(handle.IsValid());
    select({handle});
    // The selection and the tool are set up before the history is cleared, so neither can be what
    // the first Undo takes back.
    scene().SetActiveTool(XSceneSettings::MoveToolIndex);
    scene().SceneGraph()->clearUndoHistory();
    const std::vector<XJoint> arm{root, upper, lower, hand};
    const std::vector<XVector3> before = armPose(arm);
    dragWithMoveTool(scene(),
                     {XVector3(-0.2f, 0.1f, 0.0f), XVector3(-0.3f, 0.25f, 0.05f), XVector3(-0.1f, 0.1f, 0.0f)});
    // Taken once, straight after the drag, and used for all rounds: each redo is measured against
    // the first result, so small errors cannot add up unseen.
    const std::vector<XVector3> after = armPose(arm);
    // Without a visible turn of the arm, the undo check would hold even if Undo did nothing.
    ASSERT_GT(poseDistance(before, after), 0.05f) << "the drag turns the arm";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        scene().Undo();
        // Held a hundred times closer than the redo below: undo has to return the earlier angles
        // themselves, while redo may land anywhere within the rounding of a new solve.
        EXPECT_LT(poseDistance(armPose(arm), before), 1e-5f) << "after undo";
        scene().Redo();
        EXPECT_LT(poseDistance(armPose(arm), after), 1e-3f) << "after redo";
    }
}

} // namespace ik_rig_test
} // namespace KQX::test

