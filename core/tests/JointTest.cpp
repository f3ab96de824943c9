// Joints and joint limits: creating, assigning and deleting a joint's
// limit, where a joint stands in its skeleton, the defaults of a new limit,
// aiming a limit at the joint's children, snapping its moving offset to the
// bone, keeping a hinge free of swing, copying and repairing.

#include "core/tests/SceneTreeFixture.h"

#include "core/animation/XAnimation.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XPhysicsObjects.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace joint_test {
// Exercises joints and their limits directly on scene objects, without running commands. The
// fixture registers the types that limits and characters need, and its joint helper builds small
// skeletons whose bones have easily predicted directions. The tests then follow a limit through
// its life: created and wired to its joint, aimed, moved to another joint, copied, rewired and
// deleted. Two frames matter throughout: the limit's own world matrix, and the moving frame, which
// is the moving offset multiplied by the joint's world matrix.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// The tolerance is absolute and applies to each component on its own, so it suits the unit axes
// and small positions compared here.
void expectVector(const XVector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.X(), x, tolerance);
    EXPECT_NEAR(v.Y(), y, tolerance);
    EXPECT_NEAR(v.Z(), z, tolerance);
}

// Normalize works on the by-value copy, so a caller's vector, such as the bone of a const case,
// keeps its length.
XVector3 normalised(XVector3 v) { return v.Normalize(); }

class JointTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        // Registration comes before any test body, since the scene can only create objects of
        // types it knows.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XJointLimitDef, new XMatrixConversionDef, new XKinematicsCharacterDef})
            scene().CoreModule().Register(definition);
    }
    // The position is relative to the parent: an ankle at (0, -1, 0) under a knee at (1, 0, 0)
    // lies straight below that knee.
    XJoint joint(const std::wstring& name, const XObject& parent = XObject(), XVector3 at = XVector3())
    {
        XJoint j(scene().CreateObject(XJoint::TypeID, parent));
        j.SetName(name);
        j.SetTranslation(at);
        return j;
    }
};

TEST_F(JointTest, CreateJointLimitWiresANamedSiblingAimedAtTheFirstChild)
{
    const XTransform leg(scene().CreateObject(XTransform::TypeID));
    XJoint knee = joint(L"knee", leg, XVector3(1, 0, 0));
    joint(L"ankle", knee, XVector3(0, -1, 0));
    // A second child in another direction shows that the limit aims at the first child and not at
    // an average of both.
    joint(L"other", knee, XVector3(0, 0, 1));

    XJointLimit limit = knee.CreateJointLimit();
    ASSERT_TRUE(limit.IsValid());
    EXPECT_EQ(limit.Name(), L"kneeLimit");
    // The limit hangs beside the joint, under the joint's own parent, so it does not inherit the
    // joint's rotation as a child would.
    EXPECT_EQ(limit.Parent(), leg);
    EXPECT_EQ(knee.JointLimit(), limit);
    EXPECT_EQ(limit.Joint(), knee);
    // The limit reads its joint through connections, not copied values, so it keeps following the
    // joint after creation.
    EXPECT_EQ(limit.JointWorldMatrix().InputAttribute(), knee.WorldMatrix());
    EXPECT_EQ(limit.JointLocalMatrix().InputAttribute(), knee.LocalMatrix());
    EXPECT_EQ(limit.TranslationY().InputAttribute(), knee.TranslationY());
    const XMatrix world = limit.WorldMatrix().Matrix();
    expectVector(world.Translation(), 1, 0, 0);
    // The X axis points from the knee to the ankle, the direction (0, -1, 0).
    expectVector(world.XAxis(), 0, -1, 0);

    XJoint physics(scene().CreateObject(XPhysicsJoint::TypeID));
    // Three refusals: knee already has a limit, a physics joint has its own creating method, and
    // an empty joint has nothing to limit. Each answers an invalid limit, and the limit of knee
    // stays in place.
    for (XJoint refused : {knee, physics, XJoint()}) {
        SCOPED_TRACE(refused.Name());
        EXPECT_FALSE(refused.CreateJointLimit().IsValid());
    }
    EXPECT_EQ(knee.JointLimit(), limit);

    knee.Delete();
    EXPECT_FALSE(limit.IsValid()) << "the limit goes with its joint";
}

TEST_F(JointTest, ANewLimitHasBallAndSocketDefaults)
{
    const XJointLimit limit(scene().CreateObject(XJointLimit::TypeID));
    EXPECT_EQ(limit.Name(), L"jointLimit");
    // The constants are checked against literal numbers as well, so changing a default shows up
    // here even if new limits still agree with the constant.
    EXPECT_EQ(XJointLimit::DefaultSwingLimitAngle, 0.7853982f);
    EXPECT_EQ(XJointLimit::DefaultTwistAngle, 1.5707964f);
    struct Case {
        const char* what;
        XAttribute attribute;
        float expected;
    };
    for (const Case& c : std::vector<Case>{{"swing 1", limit.Swing1Angle(), 0.7853982f},
                                           {"swing 2", limit.Swing2Angle(), 0.7853982f},
                                           {"twist", limit.TwistAngle(), 1.5707964f},
                                           {"twist offset", limit.TwistOffset(), 0.0f},
                                           {"soft swing 1", limit.SoftSwing1Ratio(), 0.7f},
                                           {"soft swing 2", limit.SoftSwing2Ratio(), 0.7f},
                                           {"soft twist", limit.SoftTwistRatio(), 0.7f}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.attribute.Float(), c.expected);
    }
    for (XAttribute active : {limit.Swing1Active(), limit.Swing2Active(), limit.TwistActive()})
        EXPECT_TRUE(active.Boolean());
    // The soft ratios have a value of 0.7 from the start, but soft limits are switched off until
    // asked for.
    EXPECT_FALSE(limit.SoftSwingActive().Boolean());
    EXPECT_FALSE(limit.SoftTwistActive().Boolean());
}

TEST_F(JointTest, AssignJointLimitMovesALimitAndKeepsItsMovingFrame)
{
    XJoint hip = joint(L"hip", XObject(), XVector3(0, 1, 0));
    joint(L"knee", hip, XVector3(0, -1, 0));
    XJoint shoulder = joint(L"shoulder", XObject(), XVector3(2, 0, 0));
    // The quarter turn makes the two joints' frames differ, so the moving offset has to be
    // recomputed on the move; carrying the same angles over would turn the moving frame by 90
    // degrees.
    shoulder.SetRotationAxisAngle(XVector3(0, 0, 1), kHalfPi);
    XJointLimit limit = hip.CreateJointLimit();
    // Offset first, joint second: this order takes the moving frame from joint space into the
    // world.
    XMatrix before = limit.MovingOffsetMatrix().Matrix();
    before.Multiply(hip.WorldMatrix().Matrix());

    // Regression: assigning a joint its own limit deleted the limit.
    EXPECT_EQ(hip.AssignJointLimit(limit), limit);
    EXPECT_TRUE(limit.IsValid());
    EXPECT_EQ(hip.JointLimit(), limit);

    // Assigning takes the limit away from its former joint and rewires its inputs to the new one,
    // so a limit belongs to one joint at a time.
    shoulder.AssignJointLimit(limit);
    EXPECT_FALSE(hip.HasJointLimit());
    EXPECT_EQ(shoulder.JointLimit(), limit);
    EXPECT_EQ(limit.Joint(), shoulder);
    EXPECT_EQ(limit.TranslationX().InputAttribute(), shoulder.TranslationX());
    XMatrix after = limit.MovingOffsetMatrix().Matrix();
    after.Multiply(shoulder.WorldMatrix().Matrix());
    // Only the rotation is compared, because the joints stand at different places, (0, 1, 0) and
    // (2, 0, 0).
    EXPECT_TRUE(after.IsRotationEqual(before, 1e-5f));

    // Assigning an empty limit means removal: the joint's present limit is deleted, not merely
    // disconnected.
    XJointLimit none;
    shoulder.AssignJointLimit(none);
    EXPECT_FALSE(limit.IsValid()) << "the joint's present limit is deleted";
}

TEST_F(JointTest, DeletingALimitLeavesItsJointAndSkeleton)
{
    // Regression: the limit's inputs come from its joint alone, so deleting
    // the limit took the joint (and everything under it) along as an input
    // object that drove nothing else.
    struct Case {
        const char* label;
        const std::wstring& type;
        bool throughCommand; // the joint's own DeleteJointLimit, else Delete on the limit
    };
    const Case cases[] = {
        {"joint, DeleteJointLimit", XJoint::TypeID, true},
        {"joint, limit deleted", XJoint::TypeID, false},
        {"physics joint, DeletePhysicsJointLimit", XPhysicsJoint::TypeID, true},
        {"physics joint, limit deleted", XPhysicsJoint::TypeID, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XJoint hip(scene().CreateObject(c.type));
        XJoint knee(scene().CreateObject(c.type, hip));
        // The knee is there to show that objects below the joint survive too, not only the joint
        // itself.
        knee.SetTranslation(XVector3(0, -1, 0));
        // Physics joints make their limit through their own method, so the joint handle is
        // converted when its type calls for it.
        XJointLimit limit = hip.IsType(XPhysicsJoint::TypeID) ? XJointLimit(XPhysicsJoint(hip).CreatePhysicsJointLimit())
                                                               : hip.CreateJointLimit();
        ASSERT_TRUE(limit.IsValid());
        if (!c.throughCommand)
            limit.Delete();
        else if (XPhysicsJoint physics(hip); physics.IsValid())
            physics.DeletePhysicsJointLimit();
        else
            hip.DeleteJointLimit();
        EXPECT_FALSE(limit.IsValid());
        EXPECT_TRUE(hip.IsValid());
        EXPECT_TRUE(knee.IsValid());
        EXPECT_FALSE(hip.HasJointLimit());
    }
}

TEST_F(JointTest, ChildJointsAndTheSkeletonPosition)
{
    XTransform character(scene().CreateObject(XCharacter::TypeID));
    XObject kinematics = scene().CreateObject(XKinematicsCharacter::TypeID, character);
    // Its parent is the kinematics character and not a joint, which makes this the character's
    // root joint and leaves ParentJoint empty.
    XJoint root = joint(L"root", kinematics);
    XJoint spine = joint(L"spine", root);
    XJoint head = joint(L"head", spine);
    // The physics joint and the transform sit beside head as decoys: neither may count as a child
    // joint of spine.
    scene().CreateObject(XPhysicsJoint::TypeID, spine);
    scene().CreateObject(XTransform::TypeID, spine);

    // The list starts with one empty entry, so a method that cleared it first would end with one
    // element instead of two.
    KQutils::Vector<XObject> children{XObject()};
    spine.ChildJoints(children);
    ASSERT_EQ(children.size(), 2u) << "appends, plain joints only";
    EXPECT_EQ(children[1], head);
    EXPECT_EQ(spine.ChildJointCount(), 1);
    EXPECT_EQ(head.ParentJoint(), spine);
    EXPECT_FALSE(root.ParentJoint().IsValid());

    struct Case {
        const char* what;
        XJoint joint;
        bool root, terminating, intermediate;
    };
    // Each joint fits exactly one role: root at the top, terminating without child joints,
    // intermediate between the two.
    for (const Case& c : std::vector<Case>{
             {"root", root, true, false, false}, {"spine", spine, false, false, true}, {"head", head, false, true, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.joint.IsCharacterRootJoint(), c.root);
        EXPECT_EQ(c.joint.IsTerminatingJoint(), c.terminating);
        EXPECT_EQ(c.joint.IsIntermediateJoint(), c.intermediate);
    }
    // This removes root's one child joint, so root now lacks child joints like a terminating
    // joint, yet its place at the top decides.
    spine.Delete();
    EXPECT_FALSE(root.IsTerminatingJoint()) << "the character root is never terminating";
}

TEST_F(JointTest, AlignJointLimitAimsAnAxisAtTheChildren)
{
    XJoint hip = joint(L"hip");
    joint(L"a", hip, XVector3(1, 0, 0));
    // The mean of the child positions (1, 0, 0) and (-1, 2, 0) is (0, 1, 0), so an averaged aim
    // points along Y. Averaging unit directions instead would lean towards X, and the first child
    // alone would give X.
    joint(L"b", hip, XVector3(-1, 2, 0));
    XJointLimit limit = hip.CreateJointLimit();

    limit.AlignJointLimit(L"YAxis", AlignToChildAverage);
    expectVector(limit.WorldMatrix().Matrix().YAxis(), 0, 1, 0);
    limit.AlignJointLimit(ZAxis, AlignToChildAverage);
    expectVector(limit.WorldMatrix().Matrix().ZAxis(), 0, 1, 0);
    // Aiming turns the limit in place; it must not move it away from the joint.
    expectVector(limit.WorldMatrix().Matrix().Translation(), 0, 0, 0);

    const XMatrix aligned = limit.WorldMatrix().Matrix();
    limit.MovingOffsetX().SetFloat(0.25f);
    // Axis names must match exactly: another case, a short form or an empty name leaves the limit
    // as it is.
    for (const wchar_t* ignored : {L"xaxis", L"X", L""}) {
        SCOPED_TRACE(ignored);
        limit.AlignJointLimit(ignored, AlignToFirstChild);
        EXPECT_TRUE(limit.WorldMatrix().Matrix().IsEqual(aligned, 1e-6f));
    }

    XJoint straight = joint(L"straight");
    joint(L"tip", straight, XVector3(2, 0, 0));
    XJointLimit straightLimit = straight.CreateJointLimit();
    // A turn rewrites the moving offsets, so 0.25 serves as a marker that is lost if the method
    // writes although X already points at the tip.
    straightLimit.MovingOffsetX().SetFloat(0.25f);
    straightLimit.AlignJointLimit(XAxis, AlignToFirstChild);
    EXPECT_EQ(straightLimit.MovingOffsetX().Float(), 0.25f) << "an axis already on target writes nothing";

    XJoint leaf = joint(L"leaf");
    XJointLimit leafLimit = leaf.CreateJointLimit();
    // Without a child there is no direction to aim at, so the marker 0.5 must survive as well.
    leafLimit.MovingOffsetY().SetFloat(0.5f);
    leafLimit.AlignJointLimit(YAxis, AlignToFirstChild);
    EXPECT_EQ(leafLimit.MovingOffsetY().Float(), 0.5f) << "no child, no turn";
}

// All six directions, plus and minus of each axis, compete for the bone. For the bone (1, 1, 0),
// +X and +Y are both 45 degrees away and X wins; for (-1, 1, 0), -X wins over +Y, so the order of
// axes counts before the sign.
TEST_F(JointTest, SnapOffsetTurnsTheNearestAxisOntoTheBoneTiesKeepingTheEarlier)
{
    struct Case {
        const char* what;
        XVector3 bone;
        int axis;   // the moving frame's row that ends on the bone
        float sign; // its sign
    };
    const std::vector<Case> cases{
        {"+X before +Y", XVector3(1, 1, 0), 0, 1},  {"-X before +Y", XVector3(-1, 1, 0), 0, -1},
        {"+Y before +Z", XVector3(0, 1, 1), 1, 1},  {"-Y before -Z", XVector3(0, -1, -1), 1, -1},
        {"-X before -Z", XVector3(-1, 0, -1), 0, -1}, {"nearest +Z", XVector3(0.1f, 0, 1), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XJoint hip = joint(L"hip");
        joint(L"child", hip, c.bone);
        XJointLimit limit = hip.CreateJointLimit();
        // With zero offsets the moving frame matches the joint's own axes, so the distance of each
        // axis to the bone can be read straight from the case.
        for (XAttribute offset : {limit.MovingOffsetX(), limit.MovingOffsetY(), limit.MovingOffsetZ()})
            offset.SetFloat(0.0f);
        const XMatrix world = limit.WorldMatrix().Matrix();

        limit.SnapOffsetClosestAxis(false);
        const XMatrix offset = limit.MovingOffsetMatrix().Matrix();
        XVector3 row = c.axis == 0 ? offset.XAxis() : c.axis == 1 ? offset.YAxis() : offset.ZAxis();
        // A negative axis ends on the bone with its row pointing the opposite way; scaling by -1
        // lets one comparison serve both signs.
        row.Scale(c.sign);
        const XVector3 bone = normalised(c.bone);
        expectVector(row, bone.X(), bone.Y(), bone.Z());
        EXPECT_TRUE(limit.WorldMatrix().Matrix().IsEqual(world, 1e-6f)) << "false leaves the limit";
        hip.Delete();
    }

    XJoint hip = joint(L"hip");
    joint(L"child", hip, XVector3(0, 2, 0));
    XJointLimit limit = hip.CreateJointLimit();
    // The bone runs along Y, and with zero offsets the moving frame's Y axis already lies on it,
    // so the first snap has nothing to turn.
    limit.MovingOffsetX().SetFloat(0.0f);
    limit.MovingOffsetY().SetFloat(0.0f);
    limit.MovingOffsetZ().SetFloat(0.0f);
    limit.SnapOffsetClosestAxis(true);
    EXPECT_EQ(limit.MovingOffsetZ().Float(), 0.0f) << "an axis on the bone writes nothing";
    // A turn of 0.3 radians about Z takes Y off the bone, but Y stays nearer than X, so the snap
    // brings the same axis back.
    limit.MovingOffsetZ().SetFloat(0.3f);
    const XMatrix world = limit.WorldMatrix().Matrix();
    limit.SnapOffsetClosestAxis(true);
    expectVector(limit.MovingOffsetMatrix().Matrix().YAxis(), 0, 1, 0);
    EXPECT_FALSE(limit.WorldMatrix().Matrix().IsRotationEqual(world, 1e-3f)) << "true turns the limit too";
}

TEST_F(JointTest, AHingeKeepsOnlyItsTwist)
{
    XJoint hip = joint(L"hip");
    joint(L"child", hip, XVector3(1, 0, 0));
    XJointLimit limit = hip.CreateJointLimit();
    XMatrix swung = limit.WorldMatrix().Matrix();
    // The turn about Y is pure swing with no twist, so once the swing is removed the limit must
    // match the moving frame again.
    swung.RotateByAxisAngle(XVector3(0, 1, 0), 0.4f);
    limit.SetWorldMatrix(swung);

    limit.EnsureValidOrientation();
    EXPECT_TRUE(limit.WorldMatrix().Matrix().IsEqual(swung, 1e-6f)) << "a ball-and-socket limit stays";

    // The same orientation is now judged as a hinge, which may turn about its twist axis only; the
    // type alone decides whether the call changes anything.
    limit.LimitType().SetEnumeration(1);
    limit.EnsureValidOrientation();
    XMatrix movingFrame = limit.MovingOffsetMatrix().Matrix();
    movingFrame.Multiply(hip.WorldMatrix().Matrix());
    EXPECT_TRUE(limit.WorldMatrix().Matrix().IsRotationEqual(movingFrame, 1e-5f)) << "a pure swing is removed";
}

TEST_F(JointTest, CopyAndRepair)
{
    XJoint hip = joint(L"hip");
    XJointLimit source = hip.CreateJointLimit();
    source.LimitType().SetEnumeration(1);
    source.TwistAngle().SetFloat(0.3f);
    source.SoftTwistActive().SetBoolean(true);
    // The twist offset differs between source and target on purpose: the copy takes type, angles
    // and switches but leaves the target's 0.1.
    source.TwistOffset().SetFloat(0.9f);
    XJointLimit target(scene().CreateObject(XJointLimit::TypeID));
    target.TwistOffset().SetFloat(0.1f);
    target.CopyJointLimit(source);
    EXPECT_EQ(target.LimitType().Enumeration(), 1);
    EXPECT_EQ(target.TwistAngle().Float(), 0.3f);
    EXPECT_TRUE(target.SoftTwistActive().Boolean());
    EXPECT_EQ(target.TwistOffset().Float(), 0.1f);

    // Two kinds of input are cut, a matrix and a translation. Repair must still find hip without
    // the world matrix input and connect both to it again.
    source.JointWorldMatrix().DisconnectInput();
    source.TranslationX().DisconnectInput();
    source.Repair();
    EXPECT_EQ(source.JointWorldMatrix().InputAttribute(), hip.WorldMatrix());
    EXPECT_EQ(source.TranslationX().InputAttribute(), hip.TranslationX());
}

TEST_F(JointTest, ALimitIsAnimatedByItsTransformOrItsSettings)
{
    XJointLimit limit(scene().CreateObject(XJointLimit::TypeID));
    // An empty handle answers false, so callers may ask without checking validity first.
    EXPECT_FALSE(XJointLimit().IsJointLimitAnimated());
    EXPECT_FALSE(limit.IsJointLimitAnimated());
    struct Case {
        const char* what;
        XAttribute attribute;
        bool animated;
    };
    // The transform and the limit's angles and ratios count as animation of the limit; the moving
    // offset and the display scale do not, even when they carry a curve.
    for (const Case& c : std::vector<Case>{{"translation", limit.TranslationY(), true},
                                           {"swing angle", limit.Swing2Angle(), true},
                                           {"soft twist ratio", limit.SoftTwistRatio(), true},
                                           {"moving offset", limit.MovingOffsetX(), false},
                                           {"display scale", limit.DisplayScale(), false}}) {
        SCOPED_TRACE(c.what);
        XAttribute channel = c.attribute;
        XAnimation curve = channel.CreateAnimation();
        // Without this check the cases that expect false would pass even if no curve had been
        // made.
        ASSERT_TRUE(channel.IsAnimated());
        EXPECT_EQ(limit.IsJointLimitAnimated(), c.animated);
        // The curve is detached and deleted before the next case; a leftover on the translation
        // would make every later answer true and spoil the cases that expect false.
        channel.DisconnectInput();
        curve.Delete();
    }
}

} // namespace joint_test
} // namespace KQX::test
