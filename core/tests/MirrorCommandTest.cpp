// "Mirror": the other side of a rig from a copy reflected across the world
// plane through the source's parent, with mirrored names, groups and
// limits; and the refusal of name tokens that hold path characters.

#include "core/tests/CommandFixture.h"

#include "core/creation/XMirror.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "database/attributes/EnumAttribute.h"

#include <algorithm>

namespace KQX::test {
namespace mirror_command_test {

using Names = std::vector<std::wstring>;

Names namesOf(const KQutils::Vector<XObject>& objects)
{
    Names names;
    for (const XObject& object : objects)
        names.push_back(object.Name());
    return names;
}

/// `world` reflected across the plane x = planeX with its local Z reversed.
XMatrix reflectedAcross(XMatrix world, float planeX)
{
    // Reversing one local axis along with the reflection keeps the frame right-handed; a
    // reflection alone would give a left-handed one. This call reflects across x = 0.
    world.Mirror(XMatrix::MirrorX, XMatrix::MirrorZ);
    const XVector3 at = world.Translation();
    // Moves the reflection from x = 0 to x = planeX, since the mirrored x is 2 * planeX - x. With
    // planeX 2 a point at 2.3 goes to -2.3 and then to 1.7, as far from the plane as before.
    return world.SetTranslation(at.X() + 2.0f * planeX, at.Y(), at.Z());
}

// Each scene has its own core module, so a test that mirrors in another scene has to call this for
// that scene too. The element type of the list is spelled out because the four pointers have
// different types.
void registerMirrorDefinitions(XDatabase& scene)
{
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{new XJointLimitDef, new XMatrixConversionDef,
                                                                     new XPhysicsBodyDef, new XPhysicsConstraintDef})
        scene.CoreModule().Register(definition);
}

// Builds a small rig, selects the source, runs the command and looks up the copy by its expected
// name. A test that runs the command more than once works on one scene, so it sees the copies and
// option values of its earlier runs.
class MirrorCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        registerMirrorDefinitions(scene());
    }

    /// A joint of `type` named `name` under `parent` at the local offset.
    static XJoint joint(XScene& in, const std::wstring& name, const XObject& parent, const XVector3& at,
                        const std::wstring& type = XJoint::TypeID)
    {
        XJoint made(in.CreateObject(type, parent));
        made.SetName(name);
        made.SetTranslation(at);
        return made;
    }
    XJoint joint(const std::wstring& name, const XObject& parent, const XVector3& at,
                 const std::wstring& type = XJoint::TypeID)
    {
        return joint(scene(), name, parent, at, type);
    }
    /// The chain LeftArm - LeftElbow - LeftHand under `parent`, turned and
    /// pre-turned so that every local component takes part.
    void buildArm(const XObject& parent)
    {
        arm = joint(L"LeftArm", parent, XVector3(0.3f, 0.1f, 0.0f));
        arm.SetRotationEulerAngles(XVector3(0.1f, 0.2f, 0.3f));
        arm.SetPreRotationEulerAngles(XVector3(0.0f, 0.0f, 0.4f));
        elbow = joint(L"LeftElbow", arm, XVector3(0.25f, 0.0f, 0.0f));
        elbow.SetRotationEulerAngles(XVector3(0.0f, 0.5f, 0.0f));
        hand = joint(L"LeftHand", elbow, XVector3(0.2f, 0.0f, 0.05f));
        hand.SetPostRotationEulerAngles(XVector3(0.2f, 0.0f, 0.0f));
    }
    // A value set through this stays in force for the later runs of the test.
    XAttribute option(unsigned index) { return options(XMirror::TypeID).Attribute(static_cast<int>(index)); }
    // Selects the object alone, runs the command and looks for the copy beside the source. The
    // name must start with a four-letter token such as Left, which substr(4) cuts off: LeftArm
    // becomes RightArm. The lookup is by name, so it finds neither a copy placed under another
    // parent nor one numbered RightArm1.
    XObject mirrorOf(XObject selected)
    {
        XSceneObject(selected).Select();
        run(XMirror::TypeID);
        return selected.Parent().Child(L"Right" + selected.Name().substr(4));
    }

    XJoint arm, elbow, hand;
};

TEST_F(MirrorCommandTest, TheChainIsReflectedAcrossThePlaneThroughItsParentWithLocalZReversed)
{
    // With the plane at x = 2 a reflection through the world origin would give other positions, so
    // the second pass shows that the plane follows the parent.
    for (const float planeX : {0.0f, 2.0f}) {
        SCOPED_TRACE(planeX);
        XJoint spine = joint(L"spine", XObject(), XVector3(planeX, 1.0f, 0.5f));
        spine.SetRotationEulerAngles(XVector3(0.3f, 0.0f, 0.0f));
        buildArm(spine);
        XSceneObject(arm).Select();
        const int stepsBefore = undoSteps();

        run(XMirror::TypeID);
        XJoint mirror(spine.Child(L"RightArm"));
        ASSERT_TRUE(mirror.IsValid());
        EXPECT_EQ(namesOf(spine.ChildObjects()), (Names{L"LeftArm", L"RightArm"}));
        EXPECT_EQ(undoSteps(), stepsBefore + 1);
        EXPECT_TRUE(results.empty());
        // Pairs each joint with its copy, level by level. Child(0) of the mirror is RightElbow,
        // because the arm has a single child.
        const XTransform pairs[][2] = {{arm, mirror},
                                       {elbow, XTransform(mirror.Child(L"RightElbow"))},
                                       {hand, XTransform(mirror.Child(0).Child(L"RightHand"))}};
        for (const auto& [model, copy] : pairs) {
            SCOPED_TRACE(model.Name());
            ASSERT_TRUE(copy.IsValid());
            // Worked out from the source in world space, so the check holds however the copy
            // splits its turn between rotation, pre-rotation and post-rotation.
            const XMatrix expected = reflectedAcross(model.WorldMatrix().Matrix(), planeX);
            EXPECT_TRUE(copy.WorldMatrix().Matrix().IsEqual(expected, 1e-4f));
            EXPECT_FALSE(copy.IsAnimated());
        }
        // Translation alone is compared, as the spine also has a rotation that the expected matrix
        // lacks.
        EXPECT_TRUE(spine.WorldMatrix().Matrix().IsTranslationEqual(XMatrix().SetTranslation(planeX, 1, 0.5f), 1e-6f))
            << "the parent is back in place";

        scene().Undo();
        EXPECT_EQ(namesOf(spine.ChildObjects()), (Names{L"LeftArm"}));
        spine.Delete();
    }
}

// The name tokens work in both directions: a source named Right gives a copy named Left, for the
// root of the chain and for the joint below it.
TEST_F(MirrorCommandTest, ARightSourceGivesALeftCopy)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    const XJoint rightArm = joint(L"RightArm", spine, XVector3(-0.3f, 0.1f, 0.0f));
    joint(L"RightHand", rightArm, XVector3(-0.2f, 0.0f, 0.0f));
    XSceneObject(rightArm).Select();
    run(XMirror::TypeID);
    const XJoint leftArm(spine.Child(L"LeftArm"));
    ASSERT_TRUE(leftArm.IsValid());
    EXPECT_TRUE(leftArm.Child(L"LeftHand").IsValid());
    EXPECT_TRUE(leftArm.WorldMatrix().Matrix().IsEqual(reflectedAcross(rightArm.WorldMatrix().Matrix(), 0), 1e-4f));
}

// The first selected object is the source. Depending on the reparent mode the copy goes beside it
// or under the last selected object, and a type that can't be mirrored leaves the scene as it was.
TEST_F(MirrorCommandTest, TheSelectionDecidesTheSourceAndTheParent)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    buildArm(spine);
    XTransform holder(scene().CreateObject(XTransform::TypeID));
    holder.SetName(L"holder");
    const XShape box(scene().CreateObject(L"Primitive"));
    XTransform boxTransform = box.Transform();
    boxTransform.SetParent(spine);
    boxTransform.SetName(L"LeftBox");
    boxTransform.SetTranslation(0.3f, 0, 0);
    const XObject character = scene().CreateObject(XCharacter::TypeID);
    const struct {
        const char* what;
        int reparentMode;
        // In selection order: the source first and, for mode 2, the new parent last. The spine
        // between arm and holder shows that the last object counts and not the second.
        std::vector<XObject> selected;
        XObject parent; ///< of the mirror; none when nothing is made
        const wchar_t* name;
    } cases[] = {
        {"a primitive's transform is mirrored", 0, {box}, spine, L"RightBox"},
        {"the last selected object becomes the parent", 2, {arm, spine, holder}, holder, L"RightArm"},
        {"a character is not mirrored", 0, {character}, XObject(), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        option(sg::MirrorOptions::ReparentMode).SetEnumeration(c.reparentMode);
        XSceneObject(c.selected[0]).Select();
        for (std::size_t i = 1; i < c.selected.size(); ++i)
            XSceneObject(c.selected[i]).SelectAppend();
        const std::vector<std::wstring> before = scenePaths();

        run(XMirror::TypeID);
        if (!c.parent.IsValid()) {
            EXPECT_EQ(scenePaths(), before);
            continue;
        }
        XTransform mirror(c.parent.Child(c.name));
        ASSERT_TRUE(mirror.IsValid());
        // For the primitive the selection holds the shape, while the object copied is the
        // transform above it.
        const XTransform model(c.selected[0].SupportsType(XPrimitive::TypeID) ? c.selected[0].Parent() : c.selected[0]);
        // Spine and holder both stand at x = 0, so the world X just changes its sign, from 0.3 to
        // -0.3.
        EXPECT_NEAR(mirror.WorldTranslation().X(), -model.WorldTranslation().X(), 1e-5f);
        EXPECT_EQ(mirror.ChildCount(), model.ChildCount());
        mirror.Delete();
    }
}

// Runs the command twice on the same source. With the option on, the second run replaces the first
// copy and its joint limit; with it off, both copies stay and one of them gets numbered names.
TEST_F(MirrorCommandTest, DeleteExistingDecidesWhetherASecondRunReplacesTheMirror)
{
    const struct {
        bool deleteExisting;
        Names children;
    } cases[] = {
        {true, {L"LeftArm", L"LeftArmLimit", L"RightArm", L"RightArmLimit"}},
        {false, {L"LeftArm", L"LeftArmLimit", L"RightArm", L"RightArmLimit", L"RightArm1", L"RightArmLimit1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleteExisting);
        option(sg::MirrorOptions::DeleteExisting).SetBoolean(c.deleteExisting);
        XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
        buildArm(spine);
        arm.CreateJointLimit();
        mirrorOf(arm);
        mirrorOf(arm);
        EXPECT_EQ(namesOf(spine.ChildObjects()), c.children);
        EXPECT_EQ(namesOf(spine.Child(L"RightArm").ChildObjects()), (Names{L"RightElbow"}))
            << "the last run's mirror is whole";
        spine.Delete();
    }
}

TEST_F(MirrorCommandTest, DeleteExistingSparesTheSourcesOwnAncestor)
{
    // Regression: under a selected parent the earlier mirror's name can be
    // the name of the source's own parent; deleting it deleted the source
    // and the run went on with a deleted node.
    XTransform holder(scene().CreateObject(XTransform::TypeID));
    holder.SetName(L"holder");
    // The source hangs below an object that already bears the name its copy will get. Its world x
    // is -0.3 + 0.6 = 0.3.
    const XJoint rightHand = joint(L"RightHand", holder, XVector3(-0.3f, 0, 0));
    const XJoint leftHand = joint(L"LeftHand", rightHand, XVector3(0.6f, 0, 0));
    option(sg::MirrorOptions::ReparentMode).SetEnumeration(2);
    XSceneObject(leftHand).Select();
    XSceneObject(holder).SelectAppend();

    run(XMirror::TypeID);
    EXPECT_TRUE(rightHand.IsValid());
    EXPECT_TRUE(leftHand.IsValid());
    EXPECT_EQ(namesOf(holder.ChildObjects()), (Names{L"RightHand", L"RightHand1"}));
}

// Covers a limit at the root of the copied chain and one further down. Angles, type and the soft
// swing flag are carried over; the twist offset changes sign, and both frames of the limit are
// reflected in world space.
TEST_F(MirrorCommandTest, EveryJointLimitIsRebuiltMirroredWithItsTwistOffsetNegated)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    buildArm(spine);
    XJointLimit modelLimits[] = {arm.CreateJointLimit(), elbow.CreateJointLimit()};
    for (XJointLimit& limit : modelLimits) {
        ASSERT_TRUE(limit.IsValid());
        limit.TwistOffset().SetFloat(0.3f);
        limit.Swing1Angle().SetFloat(0.5f);
        limit.TwistAngle().SetFloat(1.2f);
        limit.LimitType().SetEnumeration(XJointLimit::HingeLimit);
        limit.SoftSwingActive().SetBoolean(true);
    }

    const XJoint mirror(mirrorOf(arm));
    const XJoint copies[] = {mirror, XJoint(mirror.Child(L"RightElbow"))};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const XJointLimit& model = modelLimits[i];
        const XJointLimit copy = copies[i].JointLimit();
        ASSERT_TRUE(copy.IsValid());
        EXPECT_NE(copy, model);
        EXPECT_EQ(copy.Name(), L"Right" + model.Name().substr(4));
        EXPECT_EQ(copy.Joint(), copies[i]);
        EXPECT_EQ(model.Joint().JointLimit(), model) << "the model keeps its limit";
        EXPECT_FLOAT_EQ(copy.TwistOffset().Float(), -0.3f);
        EXPECT_FLOAT_EQ(copy.Swing1Angle().Float(), 0.5f);
        EXPECT_FLOAT_EQ(copy.TwistAngle().Float(), 1.2f);
        EXPECT_EQ(copy.LimitType().Enumeration(), XJointLimit::HingeLimit);
        EXPECT_TRUE(copy.SoftSwingActive().Boolean());
        EXPECT_TRUE(copy.WorldMatrix().Matrix().IsEqual(reflectedAcross(model.WorldMatrix().Matrix(), 0), 1e-4f))
            << "the fixed frame is reflected";
        // The moving offset is relative to the joint, so multiplying it by the joint's world
        // matrix gives the moving frame in world space, where it can be compared with a
        // reflection.
        XMatrix modelMoving = model.MovingOffsetMatrix().Matrix();
        modelMoving.Multiply(model.Joint().WorldMatrix().Matrix());
        XMatrix copyMoving = copy.MovingOffsetMatrix().Matrix();
        copyMoving.Multiply(copies[i].WorldMatrix().Matrix());
        EXPECT_TRUE(copyMoving.IsRotationEqual(reflectedAcross(modelMoving, 0), 1e-4f))
            << "the moving frame is reflected";
    }
    KQutils::Vector<XObject> limits;
    scene().Objects(XJointLimit::TypeID, IsObjectType, limits);
    // Two models and two mirrored limits make four; a limit left over from copying the hierarchy
    // would raise the count.
    EXPECT_EQ(limits.size(), 4u) << "the limits the copy brought are gone";
}

// An axis option outside its three choices (from a settings file or a
// script) is taken as the nearest choice; it once reflected nothing and left
// the limit frames reversed.
TEST_F(MirrorCommandTest, AnAxisOptionOutsideItsChoicesIsClampedToThem)
{
    const struct {
        int stored;
        int used;
    } cases[] = {{-4, XMatrix::MirrorX}, {9, XMatrix::MirrorZ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis option " << c.stored);
        XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
        buildArm(spine);
        const XJointLimit model = arm.CreateJointLimit();
        ASSERT_TRUE(model.IsValid());
        // Written as a file or a script writes it: the attribute's own
        // setters keep to the choices.
        XAttribute axis = option(sg::MirrorOptions::WorldMirrorAxis);
        auto* stored = dynamic_cast<db::EnumAttribute*>(axis.getAttribute());
        ASSERT_NE(stored, nullptr);
        stored->setValue(c.stored);
        // Makes sure the stored value really lies outside the choices; had it been clamped on
        // writing, the test would prove nothing about the command.
        ASSERT_EQ(axis.Integer(), c.stored);
        const XJoint mirror(mirrorOf(arm));
        axis.SetEnumeration(XMatrix::MirrorX);
        ASSERT_TRUE(mirror.IsValid());
        const XJointLimit copy = mirror.JointLimit();
        ASSERT_TRUE(copy.IsValid());
        XMatrix expected = model.WorldMatrix().Matrix();
        // No shift is needed: the spine stands at x = 0 and z = 0, so the plane goes through the
        // world origin for either axis.
        expected.Mirror(c.used, XMatrix::MirrorZ);
        EXPECT_TRUE(copy.WorldMatrix().Matrix().IsEqual(expected, 1e-4f)) << "the fixed frame is reflected";
        XMatrix expectedJoint = arm.WorldMatrix().Matrix();
        expectedJoint.Mirror(c.used, XMatrix::MirrorZ);
        EXPECT_TRUE(mirror.WorldMatrix().Matrix().IsEqual(expectedJoint, 1e-4f)) << "the joint is reflected";
        XChangeBlock block(scene(), L"clear");
        spine.Delete();
    }
}

// Mode 0 gives the plain mirrored limit, the baseline. Modes 1, 2 and 3 turn its frame by half a
// turn about the frame's own X, Y or Z axis, while the moving offset turns about Y in each of the
// three.
TEST_F(MirrorCommandTest, TheJointLimitModeTurnsTheFrameAboutItsAxisAndTheMovingOffsetAboutY)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    buildArm(spine);
    arm.CreateJointLimit();
    // mirrorOf() finds the copy by the name RightArm, so each call relies on the command replacing
    // the copy of the call before.
    const auto mirroredLimit = [&](int mode) {
        option(sg::MirrorOptions::JointLimitMode).SetEnumeration(mode);
        return XJoint(mirrorOf(arm)).JointLimit();
    };
    const XJointLimit plain = mirroredLimit(0);
    // Held as matrices, because the next run replaces the limit that plain refers to.
    const XMatrix frame = plain.LocalMatrix().Matrix();
    const XMatrix moving = plain.MovingOffsetMatrix().Matrix();
    const struct {
        int mode;
        XMatrix turn;
    } cases[] = {
        {1, XMatrix().RotateX(3.1415927f)},
        {2, XMatrix().RotateY(3.1415927f)},
        {3, XMatrix().RotateZ(3.1415927f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const XJointLimit flipped = mirroredLimit(c.mode);
        ASSERT_TRUE(flipped.IsValid());
        XMatrix expectedFrame;
        // The turn stands on the left, so it applies within the frame's own axes and not in those
        // of its parent.
        expectedFrame.Multiply(c.turn, frame);
        XMatrix expectedMoving;
        expectedMoving.Multiply(XMatrix().RotateY(3.1415927f), moving);
        EXPECT_TRUE(flipped.LocalMatrix().Matrix().IsRotationEqual(expectedFrame, 1e-4f));
        EXPECT_TRUE(flipped.MovingOffsetMatrix().Matrix().IsRotationEqual(expectedMoving, 1e-4f));
    }
}

// Groups are matched by label: Left side calls for a Right side group, made once and shared by the
// copies, while a label without a token keeps the copies in the same group as the models.
TEST_F(MirrorCommandTest, CopiesJoinTheGroupsOfSwappedLabelsMadeOnceBesideTheModels)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    buildArm(spine);
    XDisplayGroup leftSide(scene().DisplayGroups().CreateChildGroup(L"Left side"));
    leftSide.AddObject(arm).AddObject(elbow);
    XSelectionGroup picks(scene().SelectionGroups().CreateChildGroup(L"Left picks"));
    XSelectionGroup arms(scene().SelectionGroups().CreateChildGroup(L"Arms"));
    picks.AddObject(arm);
    arms.AddObject(arm);

    const XJoint mirror(mirrorOf(arm));
    const XSceneObject copies[] = {XSceneObject(mirror), XSceneObject(mirror.Child(L"RightElbow"))};
    KQutils::Vector<XObject> groups;
    scene().DisplayGroups().ChildGroups(groups);
    ASSERT_EQ(groups.size(), 2u) << "one mirrored display group serves both copies";
    const XDisplayGroup rightSide(groups[1]);
    EXPECT_EQ(rightSide.Label().String(), L"Right side");
    for (const XSceneObject& copy : copies)
        EXPECT_EQ(copy.DisplayGroup(), rightSide) << copy.Name();
    EXPECT_EQ(rightSide.ObjectCount(), 2);
    EXPECT_EQ(leftSide.ObjectCount(), 2) << "the model group keeps its members only";

    // The vector still holds the display groups here. The two labels expected below need this call
    // to replace them, not add to them.
    copies[0].SelectionGroups(groups);
    Names labels;
    for (const XObject& group : groups)
        labels.push_back(XObjectGroup(group).Label().String());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (Names{L"Arms", L"Right picks"})) << "a group without tokens holds both sides";
}

// Physics limits and collision groups are mirrored with the joints, but constraints aren't: those
// that come with the copied hierarchy are removed, and the source keeps its own.
TEST_F(MirrorCommandTest, APhysicsHierarchyKeepsLimitsAndCollisionGroupsAndLosesItsConstraints)
{
    XPhysicsJoint hips(joint(L"hips", XObject(), XVector3(0, 1, 0), XPhysicsJoint::TypeID));
    XPhysicsJoint leg(joint(L"LeftLeg", hips, XVector3(0.15f, -0.1f, 0), XPhysicsJoint::TypeID));
    XPhysicsJoint knee(joint(L"LeftKnee", leg, XVector3(0, -0.4f, 0), XPhysicsJoint::TypeID));
    joint(L"LeftFoot", knee, XVector3(0, -0.4f, 0), XPhysicsJoint::TypeID);
    for (XPhysicsJoint* limited : {&leg, &knee}) {
        XPhysicsJointLimit limit = limited->CreatePhysicsJointLimit();
        ASSERT_TRUE(limit.IsValid());
        limit.Swing1Stiffness().SetFloat(123.0f);
        limit.UpperTwistRestitution().SetFloat(0.25f);
        limit.TwistOffset().SetFloat(0.2f);
    }
    XCollisionGroup legs(scene().CollisionGroups().CreateChildGroup(L"Left legs"));
    legs.AddObject(leg).AddObject(knee);
    ASSERT_TRUE(knee.CreatePhysicsConstraint().IsValid());

    const XPhysicsJoint mirror(mirrorOf(leg));
    const XPhysicsJoint copies[] = {mirror, XPhysicsJoint(mirror.Child(L"RightKnee"))};
    for (const XPhysicsJoint& copy : copies) {
        SCOPED_TRACE(copy.Name());
        ASSERT_TRUE(copy.IsValid());
        const XPhysicsJointLimit limit = copy.PhysicsJointLimit();
        ASSERT_TRUE(limit.IsValid());
        EXPECT_FLOAT_EQ(limit.Swing1Stiffness().Float(), 123.0f);
        EXPECT_FLOAT_EQ(limit.UpperTwistRestitution().Float(), 0.25f);
        EXPECT_FLOAT_EQ(limit.TwistOffset().Float(), -0.2f);
        KQutils::Vector<XObject> groups;
        XPhysicsJoint(copy).CollisionGroups(groups);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(XObjectGroup(groups[0]).Label().String(), L"Right legs");
    }
    KQutils::Vector<XObject> constraints;
    // Searches the whole copied hierarchy, because the constraint was made on the knee and not on
    // the joint at its root.
    mirror.DescendantObjects(constraints, XPhysicsConstraint::TypeID, IsObjectType);
    EXPECT_TRUE(constraints.empty()) << "the copied constraints are deleted";
    EXPECT_EQ(knee.PhysicsConstraintCount(), 1) << "the model keeps its constraint";
    EXPECT_TRUE(leg.PhysicsJointLimit().IsValid());
}

TEST_F(MirrorCommandTest, EveryStepWorksOnTheSceneTheCommandRunsOn)
{
    // A second scene, not the active one, whose parent has a counterpart:
    // the counterpart is found in that scene, and the whole run is one undo
    // step of it.
    SecondScene second;
    XScene& other = second.scene();
    registerMirrorDefinitions(other);
    const XJoint chest = joint(other, L"chest", XObject(), XVector3(0, 1.4f, 0));
    const XJoint leftShoulder = joint(other, L"LeftShoulder", chest, XVector3(0.1f, 0, 0));
    const XJoint rightShoulder = joint(other, L"RightShoulder", chest, XVector3(-0.1f, 0, 0));
    // The world x of the arm is 0.1 + 0.2 = 0.3, so its copy belongs at -0.3; under RightShoulder,
    // which is at -0.1, that is an offset of -0.2.
    const XJoint leftArm = joint(other, L"LeftArm", leftShoulder, XVector3(0.2f, 0, 0));
    XSceneObject(leftArm).Select();
    // Building the rig may leave steps behind; with an empty history the count after the run is
    // the command's alone.
    other.SceneGraph()->clearUndoHistory();
    const int activeSteps = undoSteps();

    other.RunCommand(XMirror::TypeID, results);
    const XTransform mirror(rightShoulder.Child(L"RightArm"));
    ASSERT_TRUE(mirror.IsValid()) << "automatic reparenting found the counterpart";
    EXPECT_TRUE(mirror.WorldTranslation().IsEqual(XVector3(-0.3f, 1.4f, 0)));
    EXPECT_EQ(second.undoSteps(), 1);
    EXPECT_EQ(undoSteps(), activeSteps);
    other.Undo();
    EXPECT_FALSE(mirror.IsValid());
    EXPECT_EQ(rightShoulder.ChildCount(), 0);
}

// Each case spoils one name token with one of the characters | . [ ] and expects a single message
// that quotes the token and a scene with unchanged paths. Two commands share the rule.
TEST_F(MirrorCommandTest, NameTokensHoldingPathCharactersAreRefusedAndNothingChanges)
{
    XJoint spine = joint(L"spine", XObject(), XVector3(0, 1, 0));
    buildArm(spine);
    const struct {
        const wchar_t* command;
        unsigned option;
        const wchar_t* token;
    } cases[] = {
        {L"Mirror", sg::MirrorOptions::LeftString, L"Left|spine"},
        {L"Mirror", sg::MirrorOptions::RightString, L"Right."},
        {L"Mirror", sg::MirrorOptions::LeftString, L"[Left"},
        {L"CreateMirrorConstraints", sg::CreateMirrorConstraintsOptions::RightName, L"Right]"},
        {L"CreateMirrorConstraints", sg::CreateMirrorConstraintsOptions::LeftName, L"Left|"},
    };
    XSceneObject(arm).Select();
    XSceneObject(spine).SelectAppend();
    const std::vector<std::wstring> before = scenePaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        XAttribute token = options(c.command).Attribute(static_cast<int>(c.option));
        // Kept and put back at the end of the pass, so that a case has one bad token; otherwise
        // the Left|spine of the first case would still be there in the second.
        const std::wstring kept = token.String();
        token.SetString(c.token);
        logger.lines.clear();
        run(c.command);
        EXPECT_EQ(logger.countContaining(L"mirror name token \"" + std::wstring(c.token) + L"\""), 1);
        EXPECT_EQ(scenePaths(), before);
        token.SetString(kept);
    }
}

} // namespace mirror_command_test
} // namespace KQX::test
