// Physics joints, their limits and constraints: the defaults of each, the
// bodies, constraints, targets and limit a joint owns, turning a loose
// physics skeleton into a character, and constraint targets following
// other transforms.

#include "core/tests/GroupFixture.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XShapes.h"

#include <vector>

namespace KQX::test {
namespace {

// Checks the physics objects directly, without going through a command: defaults, ownership,
// connections and animation state of joints, bodies, limits and constraints. The fixture registers
// the needed types, then its helpers build single joints or a finished character chain for the
// tests. Tables of named attributes go through shared checks that put the name into a failure.
// Much of the rest follows connections between attributes, since limits and constraint targets get
// their placement from inputs and deletion must stop at objects that merely feed them.
struct FloatCase {
    const char* what;
    XAttribute attribute;
    float expected;
};

// Compares channel by channel, so a failure shows which one differs, and with the small rounding
// tolerance of EXPECT_FLOAT_EQ instead of exact equality.
void expectColour(const XColour& read, const XColour& expected)
{
    EXPECT_FLOAT_EQ(read.Red, expected.Red);
    EXPECT_FLOAT_EQ(read.Green, expected.Green);
    EXPECT_FLOAT_EQ(read.Blue, expected.Blue);
    EXPECT_FLOAT_EQ(read.Alpha, expected.Alpha);
}

// The trace carries the row's name, because a failure is reported at the line in this helper and
// not at the table in the test.
void expectFloats(const std::vector<FloatCase>& cases)
{
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.attribute.Float(), c.expected);
    }
}

class PhysicsJointTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // The explicit list type lets pointers to different definition classes share one loop. It
        // runs before a test body, so the types are known when the first object is made.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XPhysicsBodyDef, new XPhysicsConstraintDef, new XPhysicsCharacterDef, new XKinematicsCharacterDef,
                 new XMatrixConversionDef, new XTrajectoryDef, new XJointLimitDef})
            scene().CoreModule().Register(definition);
    }
    // An omitted parent leaves the joint at the top of the scene. The position is local: a knee at
    // (0, -0.5, 0) under a hip at (0, 1, 0) stands at height 0.5 in the world.
    XPhysicsJoint joint(const std::wstring& name, const XObject& parent = XObject(), XVector3 at = XVector3())
    {
        XPhysicsJoint j(scene().CreateObject(XPhysicsJoint::TypeID, parent));
        j.SetName(name);
        j.SetTranslation(at);
        return j;
    }
    /// A character whose physics skeleton is hip -> knee -> ankle.
    XPhysicsJoint characterKnee()
    {
        // In world height the joints stand at 1, 0.5 and 0.
        XPhysicsJoint hip = joint(L"hip", XObject(), XVector3(0, 1, 0));
        XPhysicsJoint knee = joint(L"knee", hip, XVector3(0, -0.5f, 0));
        joint(L"ankle", knee, XVector3(0, -0.5f, 0));
        // Called once the chain is complete. The knee is returned because it has both a parent and
        // a child joint, and the others can be reached from it.
        knee.Characterize();
        return knee;
    }
    // Counts over the whole scene, not below one object, so it also finds leftovers that have lost
    // their owner.
    int countOfType(const std::wstring& type)
    {
        KQutils::Vector<XObject> found;
        scene().Objects(type, IsObjectType, found);
        return static_cast<int>(found.size());
    }
};

TEST_F(PhysicsJointTest, ANewJointHasThePhysicsDefaults)
{
    // Created directly, since the joint() helper would overwrite the default name and translation.
    XPhysicsJoint j(scene().CreateObject(XPhysicsJoint::TypeID));
    ASSERT_TRUE(j.IsValid());
    EXPECT_EQ(j.Name(), L"physicsJoint");
    EXPECT_TRUE(j.IsVisible());
    expectColour(j.GetColour(), XPhysicsJoint::DefaultColour);
    EXPECT_TRUE(j.MotionEnabled().Boolean());
    EXPECT_FALSE(j.DriveEnabled().Boolean());
    EXPECT_FALSE(j.ShowActiveDrive().Boolean());
    EXPECT_EQ(j.DriveType().Enumeration(), 1) << "the drive type is the slerp drive, set by its name";
    EXPECT_EQ(j.DriveType().String(), L"SlerpDrive");
    EXPECT_EQ(j.LocatorStyle().Enumeration(), 2);
    expectFloats({{"bone radius", j.BoneRadius(), 0.01f},
                  {"locator radius", j.LocatorRadius(), 0.02f},
                  {"linear damping", j.LinearDamping(), 0},
                  {"angular damping", j.AngularDamping(), 0},
                  {"swing spring", j.SwingStiffness(), 0},
                  {"twist damping", j.TwistDamping(), 0},
                  {"blend weight", j.DriveBlendWeight(), 1},
                  {"drive swing spring", j.DriveSwingStiffness(), 1e6f},
                  {"drive twist spring", j.DriveTwistStiffness(), 1e6f},
                  {"drive slerp spring", j.DriveSlerpStiffness(), 1e6f},
                  {"drive slerp damping", j.DriveSlerpDamping(), 0}});
    // Both accessors lead to the same attribute, so setting one changes what the other reads.
    EXPECT_EQ(j.SlerpDamping(), j.DriveSlerpDamping());
}

TEST_F(PhysicsJointTest, BodiesLieUnderTheirOwnTransformsOnTheJoint)
{
    XPhysicsJoint j = joint(L"hip", XObject(), XVector3(1, 2, 3));
    // Two bodies, to show that a further call adds a body with its own transform and does not
    // reuse the first.
    XPhysicsBody first = j.CreatePhysicsBody();
    XPhysicsBody second = j.CreatePhysicsBody();
    for (const XPhysicsBody& body : {first, second}) {
        ASSERT_TRUE(body.IsValid());
        EXPECT_EQ(body.Transform().Parent(), j);
        // Only the 13 characters of the base name are compared, as siblings need different names
        // and the second may carry a suffix.
        EXPECT_EQ(body.Transform().Name().substr(0, 13), L"physicsBodyTM");
        // The transform adds no offset: its world position is that of the joint.
        EXPECT_TRUE(body.Transform().WorldMatrix().Matrix().Translation() == XVector3(1, 2, 3));
    }
    // Parented to the joint itself without a transform in between, which is what keeps it out of
    // the count and out of the deletion below.
    XPhysicsBody loose(scene().CreateObject(XPhysicsBody::TypeID, j));
    ASSERT_TRUE(loose.IsValid());
    EXPECT_EQ(j.PhysicsBodyCount(), 2) << "a body straight under the joint is none of its bodies";
    EXPECT_EQ(j.PhysicsBody(), first);

    XTransform transform = first.Transform();
    j.DeletePhysicsBodies();
    // Both counted bodies are gone, yet the loose one survives: deletion covers the same bodies
    // that the count does.
    EXPECT_EQ(j.PhysicsBodyCount(), 0);
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(loose.IsValid());
}

TEST_F(PhysicsJointTest, ConstraintsOfACharacterShareOneHiddenTargetFolder)
{
    XPhysicsJoint knee = characterKnee();
    // The shared folder lies in the physics half of the character, so that half is looked up
    // first.
    const XObject physics = knee.Character().FindChildObject(XPhysicsCharacter::TypeID, IsObjectType);
    XPhysicsConstraint first = knee.CreatePhysicsConstraint();
    XPhysicsConstraint second = knee.CreatePhysicsConstraint();

    const XTransform folder(physics.Child(L"physicsConstraintTargets"));
    ASSERT_TRUE(folder.IsValid());
    EXPECT_FALSE(folder.IsVisible());
    EXPECT_EQ(folder.ChildCount(), 2);
    for (const XPhysicsConstraint& c : {first, second}) {
        ASSERT_TRUE(c.IsValid());
        // Differs from a constraint made with CreateObject, which starts enabled; callers of the
        // joint's method have to switch it on themselves.
        EXPECT_FALSE(c.ConstraintEnabled().Boolean()) << "a new constraint does not pull until enabled";
        EXPECT_EQ(c.PhysicsJoint(), knee);
        const XTransform target = c.PhysicsConstraintTarget();
        EXPECT_EQ(target.Parent(), folder);
        // The knee stands at 1 - 0.5 = 0.5, and a new target starts at the joint's world position,
        // so the constraint begins without an offset.
        EXPECT_TRUE(target.WorldMatrix().Matrix().Translation() == XVector3(0, 0.5f, 0));
        const XPrimitive handle(target.Child(0));
        ASSERT_TRUE(handle.IsValid());
        EXPECT_FLOAT_EQ(handle.Width().Float(), 0.1f);
        EXPECT_EQ(handle.DisplayStyle().Enumeration(), 3);
    }
    EXPECT_EQ(knee.PhysicsConstraintCount(), 2);
    // Without an index the first constraint is returned; the order is that of creation.
    EXPECT_EQ(knee.PhysicsConstraint(), first);
    EXPECT_EQ(knee.PhysicsConstraint(1), second);
    // With two constraints the valid indices are 0 and 1. The values just outside yield an invalid
    // object, which callers can test for.
    for (int outside : {-1, 2})
        EXPECT_FALSE(knee.PhysicsConstraint(outside).IsValid()) << outside;

    XPhysicsJoint ankle(knee.Child(L"ankle"));
    XPhysicsConstraint onJoint = ankle.CreatePhysicsConstraint();
    // Wired by hand to an existing joint, so this constraint's input no longer comes from the
    // target made for it. The next one is wired to a trajectory in the same way.
    onJoint.TargetInputMatrix().ConnectInputTo(knee.WorldMatrix());
    XTrajectory path(scene().CreateObject(XTrajectory::TypeID));
    XPhysicsConstraint onPath = ankle.CreatePhysicsConstraint();
    onPath.TargetInputMatrix().ConnectInputTo(path.WorldMatrix());

    // Knee's constraints go first, while ankle's still exist, to show that the deletion keeps to
    // one joint.
    knee.DeletePhysicsConstraints();
    EXPECT_EQ(knee.PhysicsConstraintCount(), 0);
    // Four targets were made, two per joint. Knee's two leave with their constraints and the two
    // made for ankle remain, with one handle each, hence two primitives.
    EXPECT_EQ(folder.ChildCount(), 2) << "the targets go with their constraints";
    EXPECT_EQ(countOfType(XPrimitive::TypeID), 2);
    // These constraints now take their input from a joint and a trajectory, objects with a life of
    // their own that must outlast the constraints.
    ankle.DeletePhysicsConstraints();
    EXPECT_EQ(ankle.PhysicsConstraintCount(), 0);
    EXPECT_TRUE(knee.IsValid()) << "a joint target stays";
    EXPECT_TRUE(path.IsValid()) << "a trajectory target stays";
}

TEST_F(PhysicsJointTest, DeletingConstraintsKeepsTheTransformsTheirTargetsFollow)
{
    // Regression: the target's conversion was deleted with the target while
    // still fed by the followed transform, which, driving nothing else, was
    // deleted as its input object.
    XPhysicsJoint knee = characterKnee();
    XTransform hand(scene().CreateObject(XTransform::TypeID));
    // The child makes a loss of the followed transform more visible: deleting hand would take
    // finger with it.
    XTransform finger(scene().CreateObject(XTransform::TypeID, hand));
    // The handle is kept from before the deletion, since afterwards the target can no longer be
    // reached through its constraint.
    const XTransform target = knee.CreatePhysicsConstraint(hand).PhysicsConstraintTarget();
    ASSERT_TRUE(target.IsValid());

    knee.DeletePhysicsConstraints();
    EXPECT_EQ(knee.PhysicsConstraintCount(), 0);
    EXPECT_FALSE(target.IsValid()) << "the target goes with its constraint";
    // The conversion between hand and target has to go too, but without pulling down the transform
    // that fed it.
    EXPECT_EQ(countOfType(XMatrixConversion::TypeID), 0);
    EXPECT_TRUE(hand.IsValid());
    EXPECT_TRUE(finger.IsValid());
}

TEST_F(PhysicsJointTest, CharacterizeMovesTheTopmostJointOfALooseChainOnce)
{
    XPhysicsJoint hip = joint(L"hip", XObject(), XVector3(0, 1, 0));
    XPhysicsJoint knee = joint(L"knee", hip, XVector3(0, -0.5f, 0));
    XPhysicsJoint ankle = joint(L"ankle", knee, XVector3(0, -0.5f, 0));

    // Asked of the lowest joint, so the test shows that the call climbs to the top of the chain
    // before moving it.
    const XCharacter character = ankle.Characterize();
    ASSERT_TRUE(character.IsValid());
    const XPhysicsCharacter physics(character.FindChildObject(XPhysicsCharacter::TypeID, IsObjectType));
    ASSERT_TRUE(physics.IsValid());
    EXPECT_EQ(physics.Name(), L"physics");
    EXPECT_EQ(hip.Parent(), physics) << "the chain's topmost joint, not the one asked";
    EXPECT_EQ(physics.CharacterRoot(), hip);
    EXPECT_EQ(physics.Character(), character);
    // Hip has a new parent, yet its world position is still (0, 1, 0).
    EXPECT_TRUE(hip.WorldMatrix().Matrix().Translation() == XVector3(0, 1, 0));
    EXPECT_TRUE(character.FindChildObject(XKinematicsCharacter::TypeID, IsObjectType).IsValid());

    // Taken before the second call, which must return the existing character and leave the count
    // as it is.
    const int characters = countOfType(XCharacter::TypeID);
    EXPECT_EQ(knee.Characterize(), character);
    EXPECT_EQ(countOfType(XCharacter::TypeID), characters) << "a joint of a character makes no other";

    // The three roles exclude each other here: the root is not intermediate although it has a
    // child, and the last joint is terminating because no joint follows it.
    EXPECT_TRUE(hip.IsCharacterRootPhysicsJoint());
    EXPECT_FALSE(hip.IsTerminatingPhysicsJoint());
    EXPECT_FALSE(hip.IsIntermediatePhysicsJoint());
    EXPECT_TRUE(knee.IsIntermediatePhysicsJoint());
    EXPECT_TRUE(ankle.IsTerminatingPhysicsJoint());
    EXPECT_EQ(knee.ParentPhysicsJoint(), hip);
}

TEST_F(PhysicsJointTest, ANewLimitHasThePhysicsDefaults)
{
    // A limit made without a joint, which shows the plain default name; one made through a joint
    // is named after that joint.
    XPhysicsJointLimit limit(scene().CreateObject(XPhysicsJointLimit::TypeID));
    ASSERT_TRUE(limit.IsValid());
    EXPECT_EQ(limit.Name(), L"physicsJointLimit");
    EXPECT_TRUE(limit.IsVisible());
    expectColour(limit.GetColour(), XPhysicsJointLimit::DefaultColour);
    for (const XAttribute& on : {limit.Swing1Active(), limit.Swing2Active(), limit.TwistActive()})
        EXPECT_TRUE(on.Boolean());
    EXPECT_FALSE(limit.SoftSwingActive().Boolean());
    EXPECT_FALSE(limit.SoftTwistActive().Boolean());
    // A sample across the mirrored values: one of the two swings, or the lower or upper twist,
    // often stands in for its partner.
    expectFloats({{"swing 1", limit.Swing1Angle(), 0.7853982f},
                  {"swing 2", limit.Swing2Angle(), 0.7853982f},
                  {"twist", limit.TwistAngle(), 1.5707964f},
                  {"twist offset", limit.TwistOffset(), 0},
                  {"swing 1 spring", limit.Swing1Stiffness(), 1e6f},
                  {"swing 2 damping", limit.Swing2Damping(), 0.1f},
                  {"swing 2 restitution", limit.Swing2Restitution(), 0},
                  {"lower twist spring", limit.LowerTwistStiffness(), 1e6f},
                  {"upper twist damping", limit.UpperTwistDamping(), 0.1f},
                  {"soft swing 1 ratio", limit.SoftSwing1Ratio(), 0.7f},
                  {"soft swing 2 spring", limit.SoftSwing2Stiffness(), 1e4f},
                  {"soft twist ratio", limit.SoftTwistRatio(), 0.7f},
                  {"soft twist spring", limit.SoftTwistStiffness(), 1e4f}});
}

TEST_F(PhysicsJointTest, AJointHasOneLimitAndKeepsItWhenAssignedItAgain)
{
    XPhysicsJoint knee = joint(L"knee", XObject(), XVector3(1, 0, 0));
    joint(L"ankle", knee, XVector3(0, -1, 0));
    XPhysicsJointLimit limit = knee.CreatePhysicsJointLimit();
    ASSERT_TRUE(limit.IsValid());
    EXPECT_EQ(limit.Name(), L"kneeLimit");
    EXPECT_EQ(limit.PhysicsJoint(), knee);
    EXPECT_EQ(knee.PhysicsJointLimit(), limit);
    // The limit is placed by connection, not by a copied value: its translation reads the joint's
    // attribute directly and so follows later moves.
    EXPECT_EQ(limit.TranslationX().InputAttribute(), knee.TranslationX());
    EXPECT_FALSE(knee.CreatePhysicsJointLimit().IsValid()) << "one limit per joint";

    // A second handle to the same limit, so the assignment receives the object the joint already
    // has. Removing the old limit before storing the new one would destroy it here.
    XPhysicsJointLimit same = limit;
    EXPECT_EQ(knee.AssignPhysicsJointLimit(same), limit);
    ASSERT_TRUE(limit.IsValid()) << "assigning the joint its own limit deletes nothing";
    EXPECT_EQ(knee.PhysicsJointLimit(), limit);
    EXPECT_EQ(limit.PhysicsJoint(), knee);

    XPhysicsJoint hip = joint(L"hip");
    // Assigning to another joint moves the limit: hip gains it and knee is left without one,
    // keeping the rule of one limit to one joint.
    hip.AssignPhysicsJointLimit(limit);
    EXPECT_EQ(limit.PhysicsJoint(), hip);
    EXPECT_FALSE(knee.HasPhysicsJointLimit());

    // By now hip owns the limit, so deleting hip, not knee, is what ends it.
    hip.Delete();
    EXPECT_FALSE(limit.IsValid()) << "the limit goes with its joint";
}

TEST_F(PhysicsJointTest, ALocalMatrixJointDrivesItsLimitThroughAConversion)
{
    XPhysicsJoint knee = joint(L"knee");
    // The joint now takes its transform from its local matrix, so its separate translation and
    // rotation values cannot feed the limit.
    knee.TransformDataSource().SetEnumeration(3);
    XPhysicsJointLimit limit = knee.CreatePhysicsJointLimit();
    // The input of the limit's translation is no joint attribute this time but a conversion node
    // below the joint, which splits the local matrix into single channels.
    const XMatrixConversion conversion(limit.TranslationX().InputObject());
    ASSERT_TRUE(conversion.IsValid());
    EXPECT_EQ(conversion.Parent(), knee);
    EXPECT_EQ(conversion.InputMatrix().InputAttribute(), knee.LocalMatrix());

    // Only the world matrix link is cut. Repair restores it and must leave the intact links alone,
    // so the conversion is still the same object and not a new one.
    limit.JointWorldMatrix().DisconnectInput();
    limit.Repair();
    EXPECT_EQ(limit.JointWorldMatrix().InputAttribute(), knee.WorldMatrix());
    EXPECT_EQ(XObject(limit.TranslationX().InputObject()), conversion) << "the conversion stays in place";
}

TEST_F(PhysicsJointTest, ALimitIsAnimatedByItsTransformOrItsPhysicsValues)
{
    XPhysicsJointLimit limit(scene().CreateObject(XPhysicsJointLimit::TypeID));
    // A limit that refers to no object answers false, so callers need not check validity first.
    EXPECT_FALSE(XPhysicsJointLimit().IsPhysicsJointLimitAnimated());
    EXPECT_FALSE(limit.IsPhysicsJointLimitAnimated());
    struct Case {
        const char* what;
        XAttribute attribute;
        bool animated;
    };
    // Transform, limit type and physics values count as animation; the display scale can be
    // animated too but does not change the answer.
    for (const Case& c : std::vector<Case>{{"translation", limit.TranslationY(), true},
                                           {"limit type", limit.LimitType(), true},
                                           {"upper twist restitution", limit.UpperTwistRestitution(), true},
                                           {"soft twist spring", limit.SoftTwistStiffness(), true},
                                           {"display scale", limit.DisplayScale(), false}}) {
        SCOPED_TRACE(c.what);
        XAttribute channel = c.attribute;
        XAnimation curve = channel.CreateAnimation();
        // Without this guard the display scale row would pass even if no curve had been attached,
        // since false is expected there.
        ASSERT_TRUE(channel.IsAnimated());
        EXPECT_EQ(limit.IsPhysicsJointLimitAnimated(), c.animated);
        // Clears the channel before the next row. A curve left on an earlier attribute would keep
        // the answer true and spoil the display scale row.
        channel.DisconnectInput();
        curve.Delete();
    }
}

TEST_F(PhysicsJointTest, AJointIsPhysicsAnimatedByItsMotionAndDriveValues)
{
    XPhysicsJoint j = joint(L"hip");
    struct Case {
        const char* what;
        XAttribute attribute;
        bool animated;
    };
    // The answer covers a fixed choice of attributes: motion and drive twist damping count, while
    // the slerp spring and the angular velocity limit do not, even when animated.
    for (const Case& c : std::vector<Case>{{"motion", j.MotionEnabled(), true},
                                           {"drive twist damping", j.DriveTwistDamping(), true},
                                           {"slerp spring", j.DriveSlerpStiffness(), false},
                                           {"angular velocity limit", j.MaxAngularVelocity(), false}}) {
        SCOPED_TRACE(c.what);
        XAttribute channel = c.attribute;
        XAnimation curve = channel.CreateAnimation();
        ASSERT_TRUE(channel.IsAnimated());
        EXPECT_EQ(j.IsPhysicsAnimated(), c.animated);
        // The input is cut before the curve is deleted, leaving the joint unanimated for the next
        // row.
        channel.DisconnectInput();
        curve.Delete();
    }
}

TEST_F(PhysicsJointTest, ANewConstraintHasThePhysicalDefaults)
{
    // Made directly in the scene, without a joint or a target. In this form it starts enabled,
    // unlike one made by the joint's own method.
    XPhysicsConstraint c(scene().CreateObject(XPhysicsConstraint::TypeID));
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.Name(), L"physicsConstraint");
    EXPECT_TRUE(c.ConstraintEnabled().Boolean());
    EXPECT_EQ(c.ConstraintMode().String(), L"Physical");
    expectFloats({{"range", c.MaximumRange(), 0.1f},
                  {"translation spring", c.TranslationStiffness(), 100000},
                  {"rotation spring", c.RotationStiffness(), 5729.5776f},
                  {"translation damping", c.TranslationDamping(), 0},
                  {"rotation damping", c.RotationDamping(), 0},
                  {"force limit", c.ForceLimit(), 10},
                  {"torque limit", c.TorqueLimit(), 1}});
}

TEST_F(PhysicsJointTest, ATargetFollowsOneTransformThroughOneConversion)
{
    XPhysicsJoint knee = characterKnee();
    XTransform hand(scene().CreateObject(XTransform::TypeID));
    // The target follows hand from the start, so the ConnectTarget call below has an existing
    // connection to replace.
    XPhysicsConstraint c = knee.CreatePhysicsConstraint(hand);
    const XTransform target = c.PhysicsConstraintTarget();
    XTrajectory path(scene().CreateObject(XTrajectory::TypeID));
    c.ConnectTarget(path);

    // Conversions are looked for below the target, where they are kept; finding exactly one shows
    // that the one for hand was removed and not left beside the new one.
    KQutils::Vector<XObject> conversions;
    target.ChildObjects(conversions, XMatrixConversion::TypeID, IsObjectType);
    ASSERT_EQ(conversions.size(), 1U) << "connecting again replaces the conversion";
    EXPECT_TRUE(hand.IsValid()) << "the transform followed before stays";
    const XMatrixConversion conversion(conversions[0]);
    // A trajectory is followed through its curve matrix, while a plain transform, as checked
    // further down, is followed through its world matrix.
    EXPECT_EQ(conversion.InputMatrix().InputAttribute(), path.WorldCurveMatrix());
    // One rotation channel stands for the rest: the target reads its values from the conversion,
    // not from the followed object.
    EXPECT_EQ(target.RotationZ().InputAttribute(), conversion.RotationZ());

    c.ConnectTarget(hand);
    EXPECT_EQ(XMatrixConversion(target.TranslationX().InputObject()).InputMatrix().InputAttribute(),
              hand.WorldMatrix());

    // Disconnecting cuts animation too, but deletes only conversions.
    c.DisconnectTarget();
    XAttribute channel = target.TranslationY();
    XAnimation curve = channel.CreateAnimation();
    c.DisconnectTarget();
    // The channel loses its input but the curve object lives on, free to be connected again.
    EXPECT_FALSE(channel.HasInputAttribute());
    EXPECT_TRUE(curve.IsValid());
    EXPECT_EQ(countOfType(XMatrixConversion::TypeID), 0);
    EXPECT_TRUE(target.IsValid());
    // Disconnecting stops the target from following; it stays the constraint's target, ready for
    // another ConnectTarget.
    EXPECT_EQ(c.PhysicsConstraintTarget(), target);
}

TEST_F(PhysicsJointTest, TheCollisionGroupsHoldingTheJointAreListed)
{
    XPhysicsJoint hip = joint(L"hip");
    XPhysicsJoint knee = joint(L"knee", hip);
    XObjectGroup legs = scene().CollisionGroups().CreateChildGroup(L"legs");
    // An empty group beside the first, which must not appear in the list.
    scene().CollisionGroups().CreateChildGroup(L"arms");
    TestGroupPolicy policy;
    legs.AddObject(knee, policy);

    KQutils::Vector<XObject> groups;
    // Filled with an unrelated object beforehand: the size of one expected below shows that the
    // call clears the list before adding to it.
    groups.push_back(hip);
    knee.CollisionGroups(groups);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups[0], legs);
    // Hip is the parent of a member but no member itself, so its list is empty; membership does
    // not pass up the chain.
    hip.CollisionGroups(groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(PhysicsJointTest, ANewPhysicsMeshInstanceIsNamed)
{
    // Registered here because the fixture's setup does not include this type and no other test
    // needs it.
    scene().CoreModule().Register(new XPhysicsMeshInstanceDef);
    XPhysicsMeshInstance mesh(scene().CreateObject(XPhysicsMeshInstance::TypeID));
    ASSERT_TRUE(mesh.IsValid());
    // Compares the 19 characters of the base name and leaves room for a suffix.
    EXPECT_EQ(mesh.Name().substr(0, 19), L"physicsMeshInstance");
}

} // namespace
} // namespace KQX::test
