// The commands that edit the selection's hierarchy, key it, and switch the
// scene's tools.

#include "core/tests/CommandFixture.h"
#include "core/tests/RenderViewportProbe.h"
#include "scenegraph/nodetypes/CameraNode.h"

#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "platform/kqutils/StringUtils.h"

namespace KQX::test {
namespace editing_command_test {

class EditingCommandTest : public CommandFixture {
protected:
    // Makes a transform without naming a parent, which places it under the scene's origin, and
    // gives it the name the test looks for.
    XTransform transform(const std::wstring& name)
    {
        XTransform made(scene().CreateObject(XTransform::TypeID));
        made.SetName(name);
        return made;
    }
    // The selection ends up in the order of the list. That order matters, because several commands
    // treat the last object as the parent or target.
    void select(std::initializer_list<XObject> objects)
    {
        scene().Selection().Clear();
        for (const XObject& object : objects)
            XSceneObject(object).SelectAppend();
    }
};

TEST_F(EditingCommandTest, GroupGathersJointsAndShapeTransformsUnderANewGroup)
{
    // Group returns no object, so the test has to find the new group by its name under the origin.
    EXPECT_FALSE(run(L"Group").IsValid()) << "no results";
    const XObject empty = scene().Origin().Child(L"group");
    ASSERT_TRUE(empty.IsValid()) << "made even with nothing selected";
    EXPECT_EQ(empty.ChildCount(), 0);

    const XObject joint = run(L"CreateJoint");
    const XShape shape(scene().CreateObject(L"Primitive"));
    select({joint, shape});
    run(L"Group");
    // The empty group from the first run is still there, so the second one becomes "group1".
    const XObject group = scene().Origin().Child(L"group1");
    ASSERT_TRUE(group.IsValid());
    EXPECT_EQ(joint.Parent(), group);
    // A shape hangs under a transform of its own, and that transform is what moves into the group.
    // The group is therefore two levels above the shape.
    EXPECT_EQ(shape.Parent().Parent(), group) << "the shape moves with its transform";
}

TEST_F(EditingCommandTest, ParentMakesTheLastSelectedObjectTheParent)
{
    const XTransform a = transform(L"a"), b = transform(L"b"), c = transform(L"c");
    select({a});
    run(L"Parent");
    EXPECT_EQ(a.Parent(), scene().Origin()) << "one selected object has no parent to take";
    select({a, b, c});
    run(L"Parent");
    EXPECT_EQ(a.Parent(), c);
    EXPECT_EQ(b.Parent(), c);
    EXPECT_EQ(c.Parent(), scene().Origin());
    select({a, b});
    run(L"Unparent");
    // The test asks just that c is no longer the parent and leaves open where Unparent puts the
    // two.
    EXPECT_NE(a.Parent(), c);
    EXPECT_NE(b.Parent(), c);
}

// For a shape the key goes to the transform above it. Both selected objects are keyed in one undo
// step.
TEST_F(EditingCommandTest, SetKeyOnAShapeKeysItsTransform)
{
    const XShape shape(scene().CreateObject(L"Primitive"));
    const XTransform plain = transform(L"plain");
    select({shape, plain});
    run(L"ActivateMoveTool"); // keys follow the active tool
    const int before = undoSteps();
    run(L"SetKey");
    EXPECT_TRUE(shape.Transform().IsAnimated());
    EXPECT_TRUE(plain.IsAnimated());
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FALSE(XTransform(shape).IsValid()) << "the shape itself is no transform to key";
}

// Each case must add exactly one line to the log, at error level and with the full text given. The
// commands run one after another on the same scene, so the selection is set anew for each of them.
TEST_F(EditingCommandTest, SelectionCommandsWithNothingToWorkOnSayWhy)
{
    const XObject primitive = scene().CreateObject(L"Primitive"); // a shape's node, no transform
    const struct {
        const wchar_t* command;
        // True selects the primitive, an object of the wrong kind for these commands; false runs
        // the command with nothing selected.
        bool selectPrimitive;
        const wchar_t* why;
    } cases[] = {
        {L"SetKey", false, L"Set Key needs a transform, joint or shape selected"},
        {L"Characterize", false, L"Characterize needs the root transform or joint of a hierarchy selected"},
        {L"SetConstraintTarget", true,
         L"Set Constraint Target needs the constrained objects and then the target transform selected"},
        {L"ClearConstraintTarget", false, L"Clear Constraint Target needs the constrained objects selected"},
        // Commands that change nothing on their own: the run itself says why.
        {L"CreateIKRig", false, L"IK Rig needs the root and the end joint selected"},
        {L"CreateIKRig", true, L"IK Rig needs the root and the end joint selected"},
        {L"BakeAnimation", true, L"Bake Animation needs selected objects that move during the playback range"},
        {L"GenerateTrajectory", false,
         L"Generate Trajectory needs a selected transform that moves during the playback range"},
        {L"FitTrajectory", true, L"Fit Trajectory needs a trajectory selected"},
        {L"Delete", false, L"Delete needs the objects to delete selected"},
        {L"SelectParent", false, L"Select Parent needs a selected object that has a parent"},
        {L"Parent", true, L"Parent needs the children and then the new parent selected"},
        {L"Redo", false, L"There is nothing to redo"},
        {L"Copy", true, L"Copy is not available in this version: objects are not copied"},
        {L"AlignAxis", false, L"Align Axis needs the joints to align selected"},
        {L"FreezeTransform", false, L"Freeze Transform needs transforms with moved, turned or scaled channels selected"},
        {L"RetargetAttach", true, L"Retarget Attach needs the source character and then the target character selected"},
        // Runs two pole vector commands: only its own reason is said.
        {L"SetIKPoleVectorPairs", false, L"Set IK Pole Vector Pairs needs a joint and the IK handle of its rig selected"},
        {L"ClearSimulation", false, L"Clear Simulation needs a baked simulation in the scene"},
    };
    for (const auto& c : cases) {
        if (c.selectPrimitive)
            select({primitive});
        else
            scene().Selection().Clear();
        // Remembers the length of the log, so that lines from earlier cases do not count.
        const std::size_t lines = logger.lines.size();
        run(c.command);
        // Stops the test if no line or several were added, since the checks below read the last
        // line as this command's answer.
        ASSERT_EQ(logger.lines.size(), lines + 1) << KQutils::wstringToString(c.command);
        EXPECT_EQ(logger.lines.back().level, KQutils::BasicLogger::ERR);
        EXPECT_EQ(logger.lines.back().text, c.why);
    }
    // Runs that work say nothing: a key, a deletion, a run with nothing to
    // do by its nature (Select All of a selected scene, playback commands).
    select({transform(L"keyed")});
    // The order matters: SetKey and Delete work on the selected transform, and Delete then removes
    // it. The second SelectAll finds everything selected already and still has to stay silent.
    for (const wchar_t* command : {L"SetKey", L"Delete", L"SelectAll", L"SelectAll", L"GoToFirstFrame",
                                   L"ActivateMoveTool"}) {
        const std::size_t lines = logger.lines.size();
        run(command);
        EXPECT_EQ(logger.lines.size(), lines) << KQutils::wstringToString(command);
    }
}

// Both commands destroy the selected objects, so the selection must not go on holding them. Each
// round makes its own pair, as the handles of the one before are no longer valid.
TEST_F(EditingCommandTest, DeleteAndRemoveEmptyTheSelection)
{
    for (const wchar_t* name : {L"Delete", L"Remove"}) {
        SCOPED_TRACE(KQutils::wstringToString(name));
        const XTransform a = transform(L"a"), b = transform(L"b");
        select({a, b});
        run(name);
        EXPECT_EQ(scene().Selection().Count(), 0);
        EXPECT_FALSE(a.IsValid());
        EXPECT_FALSE(b.IsValid());
    }
}

// Fault: the climb to the chain's top went on to the scene's origin, which
// refused to move: the chain stayed loose and the character empty.
TEST_F(EditingCommandTest, CharacterizeGathersALooseChainUnderANewCharacter)
{
    // The chain is built directly through the scene, so it has no character yet and its top joint
    // sits under the origin.
    XJoint hips(scene().CreateObject(XJoint::TypeID));
    XJoint knee(scene().CreateObject(XJoint::TypeID, hips));
    XJoint ankle(scene().CreateObject(XJoint::TypeID, knee));
    // The top joint is lifted to a height of 1 so that the check below can see whether moving it
    // under the character keeps its place in the world.
    hips.SetTranslation(XVector3(0, 1, 0));
    // Selecting the lowest joint makes the command climb from ankle through knee to hips before it
    // moves anything.
    select({ankle});
    const int steps = undoSteps();
    run(L"Characterize");
    EXPECT_EQ(undoSteps(), steps + 1);
    const XCharacter character = ankle.Character();
    ASSERT_TRUE(character.IsValid());
    const XObject kinematics = character.FindChildObject(XKinematicsCharacter::TypeID, IsObjectType);
    EXPECT_EQ(hips.Parent(), kinematics) << "the chain's top joint";
    EXPECT_EQ(knee.Parent(), hips);
    EXPECT_TRUE(hips.WorldMatrix().Matrix().Translation() == XVector3(0, 1, 0));

    // The knee now belongs to a character, so running the command again must leave the count at
    // one.
    select({knee});
    run(L"Characterize");
    KQutils::Vector<XObject> characters;
    scene().Objects(XCharacter::TypeID, IsObjectType, characters);
    EXPECT_EQ(characters.size(), 1u) << "a joint of a character makes no other";
}

TEST_F(EditingCommandTest, HierarchyEditsOfTheSelectionAreOneUndoStepEach)
{
    for (const wchar_t* name : {L"Group", L"Delete", L"Remove", L"Parent"}) {
        SCOPED_TRACE(KQutils::wstringToString(name));
        // Declared outside the block below, because the handles are needed for the cleanup after
        // the undo.
        XTransform a, b, c;
        {
            // Gathers the setup into one change that is closed before the counting starts, so the
            // command's own step stands apart from it.
            XChangeBlock block(scene(), L"make");
            a = transform(L"a");
            b = transform(L"b");
            c = transform(L"c");
            // Gives a child to the first transform, so the undo of Delete and Remove has a subtree
            // to restore and not just single objects.
            XTransform(scene().CreateObject(XTransform::TypeID, a)).SetName(L"child");
            select({a, b, c});
        }
        const std::vector<std::wstring> before = scenePaths();
        const int steps = undoSteps();
        run(name);
        EXPECT_NE(scenePaths(), before) << "the command changed the hierarchy";
        EXPECT_EQ(undoSteps(), steps + 1);
        scene().Undo();
        EXPECT_EQ(scenePaths(), before) << "one undo takes it all back";
        // The undo has brought the three transforms back, so they are deleted here to let the next
        // command start from the same names. The block closes with the loop body.
        XChangeBlock block(scene(), L"clear");
        // The elements of the braced list are const, so the loop takes each handle by value to be
        // able to call Delete on it.
        for (XTransform made : {a, b, c})
            made.Delete();
    }
}

// Each toggle moves the orientation between neighbouring values: for the move tool 2 goes to 1 and
// 1 to 0, for the rotate tool 0 goes to 1. With the scale or select tool active it stays as it
// was.
TEST_F(EditingCommandTest, ToolCommandsSwitchTheToolAndFlipOnlyMoveAndRotateAxes)
{
    struct Case {
        const wchar_t* activate;
        int tool;
        int before;
        int after;
    };
    for (const Case& c : {Case{L"ActivateMoveTool", XSceneSettings::MoveToolIndex, 2, 1},
                          Case{L"ActivateMoveTool", XSceneSettings::MoveToolIndex, 1, 0},
                          Case{L"ActivateRotateTool", XSceneSettings::RotateToolIndex, 0, 1},
                          Case{L"ActivateScaleTool", XSceneSettings::ScaleToolIndex, 2, 2},
                          Case{L"ActivateSelectTool", XSceneSettings::SelectToolIndex, 2, 2}}) {
        SCOPED_TRACE(KQutils::wstringToString(c.activate) + " " + std::to_string(c.before));
        run(c.activate);
        run(c.activate);
        EXPECT_EQ(scene().SceneSettings().ActiveTool().Enumeration(), c.tool) << "activating twice toggles nothing";
        // The active tool is held in the scene settings and in the scene graph's controller, and
        // the two have to agree.
        EXPECT_EQ(scene().SceneGraph()->Controller().getActiveToolIndex(), c.tool);
        // Both tools start from the same value, so the one read below has a known start whichever
        // tool is active.
        scene().MoveTool().Orientation().SetEnumeration(c.before);
        scene().RotateTool().Orientation().SetEnumeration(c.before);
        run(L"ToggleToolAxis");
        // For the scale and select cases this reads the move tool, whose unchanged 2 shows that
        // the toggle did not fall through to it.
        const XAttribute flipped = c.tool == XSceneSettings::RotateToolIndex ? scene().RotateTool().Orientation()
                                                                              : scene().MoveTool().Orientation();
        EXPECT_EQ(flipped.Enumeration(), c.after);
    }
}

// The mode stays 0 for two different reasons: first two objects are selected, then a single one
// that does not support the mode asked for.
TEST_F(EditingCommandTest, EditModeTogglesNeedOneObjectThatSupportsTheMode)
{
    const XTransform a = transform(L"a"), b = transform(L"b");
    select({a, b});
    run(L"ToggleSelectedObjectSubObjectEditMode_1");
    EXPECT_EQ(scene().Selection().EditMode(), 0) << "two objects stay in object mode";
    select({a});
    run(L"ToggleSelectedObjectSubObjectEditMode_3");
    EXPECT_EQ(scene().Selection().EditMode(), 0) << "no transform supports mode 3";
}

TEST_F(EditingCommandTest, ConstraintTargetsAreSetAndClearedThroughJointsConstraintsAndTargets)
{
    // The types used below are registered before any object of them is made. The element type is
    // spelled out because the list mixes pointers to different definition classes.
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XPhysicsConstraintDef, new XMatrixConversionDef, new XPhysicsBodyDef, new XJointLimitDef})
        scene().CoreModule().Register(definition);
    XPhysicsJoint hip(scene().CreateObject(XPhysicsJoint::TypeID));
    XPhysicsJoint knee(scene().CreateObject(XPhysicsJoint::TypeID, hip));
    XPhysicsJoint ankle(scene().CreateObject(XPhysicsJoint::TypeID, knee));
    knee.Characterize();
    XPhysicsConstraint kneeConstraint = knee.CreatePhysicsConstraint();
    XPhysicsConstraint ankleConstraint = ankle.CreatePhysicsConstraint();
    XPhysicsConstraint hipConstraint = hip.CreatePhysicsConstraint();
    XTransform hand = transform(L"hand");
    hand.SetTranslation(XVector3(1, 2, 3));
    // Follows the link backwards from the constraint's target: its TranslationX is fed by a matrix
    // conversion, and that conversion is fed by the attribute returned here. An unconnected target
    // gives an invalid attribute.
    const auto followed = [](const XPhysicsConstraint& constraint) {
        const XMatrixConversion conversion(constraint.PhysicsConstraintTarget().TranslationX().InputObject());
        return conversion.IsValid() ? conversion.InputMatrix().InputAttribute() : XAttribute();
    };

    // The target has to be the last selected object, and here that is a shape. The command then
    // leaves the knee's constraint unconnected.
    select({knee, XShape(scene().CreateObject(L"Primitive"))});
    run(L"SetConstraintTarget");
    EXPECT_FALSE(followed(kneeConstraint).IsValid()) << "the last selected object is not a transform";

    // The last object, hand, is the target, and the two before it name constraints in different
    // ways: a joint stands for its constraint, and a constraint stands for itself.
    select({knee, ankleConstraint, hand});
    run(L"SetConstraintTarget");
    EXPECT_EQ(followed(kneeConstraint), hand.WorldMatrix()) << "through the joint";
    EXPECT_EQ(followed(ankleConstraint), hand.WorldMatrix()) << "the constraint itself";
    EXPECT_EQ(hand.ChildCount(), 0);
    EXPECT_TRUE(hand.WorldMatrix().Matrix().Translation() == XVector3(1, 2, 3)) << "the target itself is not changed";

    // Connected directly and not by the command, so that all three constraints have something to
    // clear.
    hipConstraint.ConnectTarget(hand);
    // The constraints are named in three ways here: by the joint, by the constraint and by its
    // target object. Clearing has to work from each of them.
    select({knee, ankleConstraint, hipConstraint.PhysicsConstraintTarget()});
    run(L"ClearConstraintTarget");
    for (const XPhysicsConstraint& constraint : {kneeConstraint, ankleConstraint, hipConstraint})
        EXPECT_FALSE(constraint.PhysicsConstraintTarget().TranslationX().HasInputAttribute());
    EXPECT_TRUE(hand.IsValid());
}

TEST_F(EditingCommandTest, ZoomToFitAsksTheRendererToFrameTheScene)
{
    // Places an object 9 units off the origin, so that framing the scene requires the camera to
    // move.
    transform(L"far").SetTranslation(XVector3(9, 0, 0));
    RenderViewportProbe view(scene(), L"front");
    ASSERT_NE(view.getCamera(), nullptr);
    // Row 3 of the world matrix holds the translation, so this is the camera's position before the
    // command.
    const KQP::Vector3 before = view.getCamera()->getWorldMatrixAttribute().getValue().rows[3];
    run(L"ZoomToFit");
    const KQP::Vector3 after = view.getCamera()->getWorldMatrixAttribute().getValue().rows[3];
    // Asks for a movement beyond rounding noise without fixing where the camera ends up. The
    // repaint count then shows that the view was also asked to redraw.
    EXPECT_GT((after - before).magnitude(), 1e-3f) << "the active view's camera moved to frame the scene";
    EXPECT_GT(view.repaints, 0);
}

} // namespace editing_command_test
} // namespace KQX::test
