/*
 * Checks how physics joints of the scene become PhysX D6 joints: limits, frames, drives, the
 * refresh of animated values, and how chains behave when simulated. A test builds a rig, edits its
 * attributes and then starts the run, which creates the PhysX objects from what the scene holds at
 * that moment. Through saved() it reads the live joint back into a description and compares that
 * with the scene. A rig's root has no joint to a parent, so a lookup for it gives null.
 */
#include "simulation/tests/PhysXFixture.h"

#include "core/database/XChangeBlock.h"
#include "core/animation/XAnimation.h"
#include "core/objects/XTransform.h"
#include "core/values/XQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace KQXSimulation::test::PhysXJointTest {

class PhysXJointTest : public PhysXFixture {
protected:
    void edit(const std::function<void()>& change)
    {
        // The block spans the whole callback and closes before edit returns, so the changes are
        // complete when the test goes on.
        KQX::XChangeBlock block(scene(), L"edit");
        change();
    }
    void finish()
    {
        while (engine().IsRunning())
            tick();
    }
    /// The saved description of the joint linking `joint` to its parent.
    NxD6JointDesc saved(const KQX::XPhysicsJoint& joint, std::size_t characterIndex = 0)
    {
        // If there is no joint, the expectation fails and the default description is returned, so
        // the test goes on without dereferencing null.
        NxD6JointDesc desc;
        const NxD6Joint* d6 = character(characterIndex).findPhysXSkeletalJoint(joint);
        EXPECT_NE(d6, nullptr);
        if (d6)
            d6->saveToDesc(desc);
        return desc;
    }
};

void expectVector(const NxVec3& actual, const KQX::XVector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.X(), 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.Y(), 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.Z(), 1e-5f) << what;
}

/// The angle of the rotation between two poses' orientations.
float angleBetween(const NxMat33& a, const NxMat33& b)
{
    // The trace of a rotation matrix is 1 + 2·cos(angle): a trace of 3 means no turn, a trace of 1
    // a quarter turn.
    float trace = 0.0f; // of aᵀ·b
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            trace += a.m[r][c] * b.m[r][c];
    // Rounding can push the cosine slightly past 1 for nearly equal poses, where acos would return
    // NaN; hence the clamp.
    return std::acos(std::clamp((trace - 1.0f) * 0.5f, -1.0f, 1.0f));
}

/// b's orientation in a's frame (aᵀ·b).
NxMat33 relative(const NxMat33& a, const NxMat33& b)
{
    // For a rotation the transpose is the inverse, so a turn that both bodies share cancels out
    // and just the turn between them is left.
    NxMat33 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.m[k][r] * b.m[k][c];
            out.m[r][c] = sum;
        }
    return out;
}

TEST_F(PhysXJointTest, LimitsBecomeMotionsAndSoftLimitsOfTheDescription)
{
    struct Case {
        const char* what;
        int limitType;
        bool swing1, swing2, twist;
        float twistOffset, twistAngle;
        NxD6JointMotion swing1Motion, swing2Motion, twistMotion;
        float low, high;
    };
    // The first row locks both swings through limit type 1, while the others use type 0, where an
    // active limit gives a limited motion and an inactive one a free motion. TwistAngle is the
    // full width of the range about the offset: 0.2 - 0.5 = -0.3 and 0.2 + 0.5 = 0.7.
    const Case cases[] = {
        {"hinge without twist", 1, true, true, false, 0.0f, 1.0f, NX_D6JOINT_MOTION_LOCKED, NX_D6JOINT_MOTION_LOCKED,
         NX_D6JOINT_MOTION_FREE, 0, 0},
        {"twist 1.0 about 0.2", 0, false, false, true, 0.2f, 1.0f, NX_D6JOINT_MOTION_FREE, NX_D6JOINT_MOTION_FREE,
         NX_D6JOINT_MOTION_LIMITED, -0.3f, 0.7f},
        {"ball and socket, swing 2 only", 0, false, true, false, 0.0f, 1.0f, NX_D6JOINT_MOTION_FREE,
         NX_D6JOINT_MOTION_LIMITED, NX_D6JOINT_MOTION_FREE, 0, 0},
    };
    std::vector<KQX::XPhysicsJoint> children;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The rigs stand 5 apart so that they do not touch. Each is a character of its own, and
        // case i is looked up later as character i, so the order of creation matters.
        const KQX::XPhysicsJoint root = makeCharacter(L"rig" + std::to_wstring(i), KQX::XVector3(float(i) * 5, 5, 0), {});
        const KQX::XPhysicsJoint child = addJoint(root, L"child", KQX::XVector3(1.5f, 0, 0), {});
        edit([&] {
            KQX::XPhysicsJointLimit limit = KQX::XPhysicsJoint(child).CreatePhysicsJointLimit();
            limit.LimitType().SetEnumeration(c.limitType);
            limit.Swing1Active().SetBoolean(c.swing1);
            limit.Swing2Active().SetBoolean(c.swing2);
            // These values are set in each case, whether the limit is active or not; the checks
            // below read them just where the motion is limited.
            limit.Swing2Angle().SetFloat(0.4f);
            limit.Swing2Stiffness().SetFloat(50.0f);
            limit.Swing2Damping().SetFloat(5.0f);
            limit.Swing2Restitution().SetFloat(0.25f);
            limit.TwistActive().SetBoolean(c.twist);
            limit.TwistOffset().SetFloat(c.twistOffset);
            limit.TwistAngle().SetFloat(c.twistAngle);
            limit.LowerTwistRestitution().SetFloat(0.1f);
            limit.UpperTwistStiffness().SetFloat(30.0f);
        });
        children.push_back(child);
    }
    startRun(0.1f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const NxD6JointDesc desc = saved(children[i], i);
        EXPECT_EQ(desc.swing1Motion, c.swing1Motion) << c.what;
        EXPECT_EQ(desc.swing2Motion, c.swing2Motion) << c.what;
        EXPECT_EQ(desc.twistMotion, c.twistMotion) << c.what;
        EXPECT_EQ(desc.xMotion, NX_D6JOINT_MOTION_LOCKED) << c.what;
        EXPECT_EQ(desc.yMotion, NX_D6JOINT_MOTION_LOCKED) << c.what;
        EXPECT_EQ(desc.zMotion, NX_D6JOINT_MOTION_LOCKED) << c.what;
        EXPECT_EQ(desc.projectionMode, NX_JPM_NONE) << c.what;
        EXPECT_EQ(desc.useAccelerationSpring, 1u) << c.what;
        // Both drives are position drives in each case, with the largest finite float as their
        // force limit, even where the motion is locked or limited.
        for (const NxJointDriveDesc* drive : {&desc.swingDrive, &desc.twistDrive}) {
            EXPECT_EQ(drive->driveType, unsigned(NX_D6JOINT_DRIVE_POSITION)) << c.what;
            EXPECT_EQ(drive->forceLimit, 3.4028235e38f) << c.what;
        }
        if (c.twistMotion == NX_D6JOINT_MOTION_LIMITED) {
            EXPECT_FLOAT_EQ(desc.twistLimit.low.value, c.low) << c.what;
            EXPECT_FLOAT_EQ(desc.twistLimit.high.value, c.high) << c.what;
            EXPECT_FLOAT_EQ(desc.twistLimit.low.restitution, 0.1f) << c.what;
            EXPECT_FLOAT_EQ(desc.twistLimit.high.spring, 30.0f) << c.what;
        }
        if (c.swing2Motion == NX_D6JOINT_MOTION_LIMITED) {
            EXPECT_FLOAT_EQ(desc.swing2Limit.value, 0.4f) << c.what;
            EXPECT_FLOAT_EQ(desc.swing2Limit.spring, 50.0f) << c.what;
            EXPECT_FLOAT_EQ(desc.swing2Limit.damping, 5.0f) << c.what;
            EXPECT_FLOAT_EQ(desc.swing2Limit.restitution, 0.25f) << c.what;
        }
    }
    finish();

    // The scene keeps "TwistAngle" within [0, 2π]; a negative width would
    // run the other way round, the high limit a turn up.
    struct Range {
        float offset, angle, low, high;
    };
    // In the second row the width is -1: the low limit is 0 + 0.5 = 0.5 and the high one is -0.5 +
    // 2π, about 5.7832, so that high stays above low.
    for (const Range& r : {Range{0.2f, 1.0f, -0.3f, 0.7f}, Range{0.0f, -1.0f, 0.5f, 5.7831855f}}) {
        float low = 0.0f, high = 0.0f;
        // Called directly because the scene would not hold the negative angle.
        XPhysXCharacter::twistRange(r.offset, r.angle, low, high);
        EXPECT_FLOAT_EQ(low, r.low) << r.angle;
        EXPECT_FLOAT_EQ(high, r.high) << r.angle;
    }
}

// Without a limit, frame 0 is the child's place in the parent's frame and frame 1 is the child's
// own origin and axes. With one, the axes of frame 0 come from the limit and those of frame 1 from
// its moving offset.
TEST_F(PhysXJointTest, FramesComeFromTheChildsPlaceOrFromTheLimit)
{
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 5, 0), {});
    const KQX::XPhysicsJoint free = addJoint(root, L"free", KQX::XVector3(1, 2, 3), {});
    const KQX::XPhysicsJoint limited = addJoint(root, L"limited", KQX::XVector3(-2, 0, 0), {});
    edit([&] {
        // The root is turned so that world and parent axes differ; a frame computed in world space
        // by mistake would then fail the checks.
        KQX::XPhysicsJoint(root).SetRotationEulerAngles(KQX::XVector3(0.3f, 0, 0));
        KQX::XPhysicsJointLimit limit = KQX::XPhysicsJoint(limited).CreatePhysicsJointLimit();
        limit.SetRotationEulerAngles(KQX::XVector3(0, 0.4f, 0));
        limit.MovingOffsetX().SetFloat(0.2f);
        limit.MovingOffsetZ().SetFloat(-0.5f);
    });
    startRun(0.1f);

    const NxD6JointDesc open = saved(free);
    // The child's local translation, unaffected by the root's turn.
    expectVector(open.localAnchor[0], KQX::XVector3(1, 2, 3), "anchor 0: the child in the parent's frame");
    expectVector(open.localAnchor[1], KQX::XVector3(0, 0, 0), "anchor 1");
    expectVector(open.localAxis[1], KQX::XVector3(1, 0, 0), "axis 1");
    expectVector(open.localNormal[1], KQX::XVector3(0, 1, 0), "normal 1");

    const KQX::XPhysicsJointLimit limit = limited.PhysicsJointLimit();
    // The expected axes are worked out from the scene: the limit's world matrix brought into the
    // root's local space.
    const KQX::XMatrix limitFrame =
        KQX::XMatrix::MatrixTransformToLocalSpace(limit.WorldMatrix().Matrix(), root.WorldMatrix().Matrix());
    const KQX::XMatrix moving = limit.MovingOffsetMatrix().Matrix();
    // An unturned offset would equal the plain frame of the joint without a limit, and the checks
    // on axis 1 could not tell the two apart.
    ASSERT_GT(std::fabs(moving.XAxis().Y()) + std::fabs(moving.XAxis().Z()), 0.1f) << "a turned moving offset";
    const NxD6JointDesc bound = saved(limited);
    expectVector(bound.localAnchor[0], KQX::XVector3(-2, 0, 0), "anchor 0");
    expectVector(bound.localAxis[0], limitFrame.XAxis(), "axis 0: the limit's x relative to the parent");
    expectVector(bound.localNormal[0], limitFrame.YAxis(), "normal 0");
    expectVector(bound.localAxis[1], moving.XAxis(), "axis 1: the moving offset's x");
    expectVector(bound.localNormal[1], moving.YAxis(), "normal 1");
    finish();
}

// The middle joint has both a parent joint and a child joint, the leaf has no child. Both get the
// same values and an enabled drive, so the difference in the result comes from their place in the
// chain.
TEST_F(PhysXJointTest, DrivesTakeTheDriveSpringsOnlyOnAnIntermediateJointWithItsDriveEnabled)
{
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 5, 0), {});
    const KQX::XPhysicsJoint middle = addJoint(root, L"middle", KQX::XVector3(1.5f, 0, 0), {});
    const KQX::XPhysicsJoint leaf = addJoint(middle, L"leaf", KQX::XVector3(1.5f, 0, 0), {});
    edit([&] {
        for (KQX::XPhysicsJoint joint : {middle, leaf}) {
            joint.DriveEnabled().SetBoolean(true);
            // The eight numbers differ from each other, so a swapped swing and twist, or stiffness
            // and damping, shows up.
            joint.DriveSwingStiffness().SetFloat(11.0f);
            joint.DriveTwistStiffness().SetFloat(12.0f);
            joint.DriveSwingDamping().SetFloat(13.0f);
            joint.DriveTwistDamping().SetFloat(14.0f);
            joint.SwingStiffness().SetFloat(1.0f);
            joint.TwistStiffness().SetFloat(2.0f);
            joint.SwingDamping().SetFloat(3.0f);
            joint.TwistDamping().SetFloat(4.0f);
        }
    });
    startRun(0.1f);
    struct Case {
        const char* what;
        KQX::XPhysicsJoint joint;
        float swingSpring, twistSpring, swingDamping, twistDamping;
    };
    for (const Case& c : {Case{"intermediate", middle, 11, 12, 13, 14}, Case{"terminating", leaf, 1, 2, 3, 4}}) {
        const NxD6JointDesc desc = saved(c.joint);
        EXPECT_EQ(desc.swingDrive.spring, c.swingSpring) << c.what;
        EXPECT_EQ(desc.twistDrive.spring, c.twistSpring) << c.what;
        EXPECT_EQ(desc.swingDrive.damping, c.swingDamping) << c.what;
        EXPECT_EQ(desc.twistDrive.damping, c.twistDamping) << c.what;
    }

    // The root has no joint: its resting transform is the identity and a
    // drive orientation goes nowhere.
    XPhysXCharacter& rig = character();
    // Identity is the answer for a joint that has nothing to be relative to.
    EXPECT_TRUE(rig.JointLocalRestingTransform(root).IsEqual(KQX::XMatrix()));
    EXPECT_EQ(rig.findPhysXJoint(root), nullptr);
    const KQX::XMatrix resting = rig.JointLocalRestingTransform(middle);
    EXPECT_NEAR(resting.Translation().X(), 1.5f, 1e-6f) << "the joint frame on the parent's part";

    // The drive orientation: M's rotation alone without a limit, the moving
    // offset before M with one.
    KQX::XMatrix m;
    m.RotateByAxisAngle(KQX::XVector3(0, 0, 1), 0.4f);
    // An empty limit object stands for no limit. The turn of 0.4 about z gives w = cos 0.2, about
    // 0.980, and z = sin 0.2, about 0.199.
    rig.SetJointDriveOrientation(leaf, KQX::XPhysicsJointLimit(), m);
    const KQX::XQuaternion alone = m.RotationQuaternion();
    NxQuat q = saved(leaf).driveOrientation;
    EXPECT_NEAR(q.w, alone.W(), 1e-6f);
    EXPECT_NEAR(q.z, alone.Z(), 1e-6f);

    KQX::XPhysicsJointLimit limit;
    edit([&] {
        // This limit is created while the run is on and handed to the call below, so its moving
        // offset comes from the argument.
        limit = KQX::XPhysicsJoint(leaf).CreatePhysicsJointLimit();
        limit.MovingOffsetX().SetFloat(0.7f);
    });
    rig.SetJointDriveOrientation(leaf, limit, m);
    // The expected value is composed in the same order, offset first and then m; the two turn
    // about different axes, so swapping them would give another orientation.
    KQX::XMatrix moved = limit.MovingOffsetMatrix().Matrix();
    moved.Multiply(m);
    const KQX::XQuaternion both = moved.RotationQuaternion();
    q = saved(leaf).driveOrientation;
    // Makes sure the offset really contributes: m alone has no x component, while 0.7 about x
    // brings it to about 0.34.
    EXPECT_GT(std::fabs(both.X()), 0.1f) << "the moving offset turns about x";
    // The components are compared with their signs, although a quaternion and its negative
    // describe the same rotation, so both sides have to come out with the same sign.
    EXPECT_NEAR(q.w, both.W(), 1e-6f);
    EXPECT_NEAR(q.x, both.X(), 1e-6f);
    EXPECT_NEAR(q.y, both.Y(), 1e-6f);
    EXPECT_NEAR(q.z, both.Z(), 1e-6f);
    finish();
}

TEST_F(PhysXJointTest, AnimatedLimitsAndSpringsReachTheLiveJointBeforeEachStep)
{
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 5, 0), {});
    const KQX::XPhysicsJoint child = addJoint(root, L"child", KQX::XVector3(1.5f, 0, 0), {});
    KQX::XPhysicsJointLimit limit, rootLimit;
    edit([&] {
        limit = KQX::XPhysicsJoint(child).CreatePhysicsJointLimit();
        limit.TwistActive().SetBoolean(true);
        limit.TwistOffset().SetFloat(0.0f);
        // The root's limit is animated too: it has no joint to refresh.
        rootLimit = KQX::XPhysicsJoint(root).CreatePhysicsJointLimit();
        // Three curves rise from 0.5 to 1.5 in the first second: two limit angles and a stiffness.
        // They cover the refresh of the limit and of the drive.
        for (const KQX::XAttribute& attribute :
             {limit.TwistAngle(), rootLimit.TwistAngle(), KQX::XPhysicsJoint(child).TwistStiffness()}) {
            KQX::XAnimation curve = KQX::XAttribute(attribute).CreateAnimation();
            curve.SetKeyframe(0.0f, 0.5f);
            curve.SetKeyframe(1.0f, 1.5f);
        }
    });
    startRun(1.0f);
    // About half a second at 60 frames, well inside the animated stretch.
    tick(31);
    const float now = settings().Time().Float();
    // Guards the comparison: with the time still near 0 the joint could match merely by keeping
    // its starting values.
    ASSERT_GT(now, 0.3f);
    const float angle = limit.TwistAngle().Float();
    EXPECT_GT(angle, 0.6f) << "the animation has moved on";
    const NxD6JointDesc desc = saved(child);
    // The refresh ran before the step at the time it had then: within a
    // frame of the value now.
    const float frame = 1.0f / 60.0f;
    // With the offset 0 the limits are plus and minus half the angle. The tolerance is one frame
    // of a rise of one per second, halved here for the same reason; the spring below takes the
    // full frame.
    EXPECT_NEAR(desc.twistLimit.high.value, angle * 0.5f, frame * 0.5f + 1e-5f);
    EXPECT_NEAR(desc.twistLimit.low.value, -angle * 0.5f, frame * 0.5f + 1e-5f);
    EXPECT_NEAR(desc.twistDrive.spring, KQX::XPhysicsJoint(child).TwistStiffness().Float(), frame + 1e-5f);
    EXPECT_EQ(character().findPhysXJoint(root), nullptr);
    finish();
}

TEST_F(PhysXJointTest, AStiffJointHoldsItsStartPoseWithAndWithoutALimit)
{
    // Two links, the child turned 0.5 rad about z from its parent (itself
    // turned), springs of 100 on both drives, no gravity: the drive's target
    // at creation is the pose the joint starts in.
    setFloat(settings().GravityY(), 0.0f);
    std::vector<std::pair<KQX::XPhysicsJoint, KQX::XPhysicsJoint>> chains;
    for (const bool limited : {false, true}) {
        // The two chains stand 5 apart and are separate characters: index 0 is the open one, index
        // 1 the limited one.
        const KQX::XPhysicsJoint root =
            makeCharacter(limited ? L"limited" : L"open", KQX::XVector3(limited ? 5.0f : 0.0f, 5, 0), {});
        const KQX::XPhysicsJoint child = addJoint(root, L"child", KQX::XVector3(1.5f, 0, 0), {});
        edit([&] {
            KQX::XPhysicsJoint(root).SetRotationEulerAngles(KQX::XVector3(0.3f, 0.2f, 0));
            KQX::XPhysicsJoint joint(child);
            joint.SetRotationEulerAngles(KQX::XVector3(0, 0, 0.5f));
            joint.SwingStiffness().SetFloat(100.0f);
            joint.TwistStiffness().SetFloat(100.0f);
            if (limited)
                joint.CreatePhysicsJointLimit();
        });
        chains.emplace_back(root, child);
    }
    startRun(3.0f); // 181 frames at 60
    std::vector<NxMat33> start;
    // The reference is taken after the start and before the first tick, so it is the pose in which
    // the joints were created.
    for (std::size_t i = 0; i < chains.size(); ++i)
        start.push_back(relative(character(i).findPhysXActor(chains[i].first)->getGlobalOrientation(),
                                 character(i).findPhysXActor(chains[i].second)->getGlobalOrientation()));
    float worst[2] = {0.0f, 0.0f};
    int frames = 0;
    while (engine().IsRunning()) {
        tick();
        ++frames;
        // The last tick ends the run and with it the world, so the actors must not be looked up
        // after it.
        if (!engine().IsRunning())
            break;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            // Measured between child and parent, so that a drift or spin of the chain as a whole
            // does not count.
            const NxMat33 now = relative(character(i).findPhysXActor(chains[i].first)->getGlobalOrientation(),
                                         character(i).findPhysXActor(chains[i].second)->getGlobalOrientation());
            // Keeps the largest deviation of the run: a joint that swings away and comes back
            // fails as well.
            worst[i] = std::max(worst[i], angleBetween(start[i], now));
        }
    }
    // Without this the test could pass on a run that stopped early and hardly compared anything.
    EXPECT_GE(frames, 180);
    EXPECT_LT(worst[0], 1e-3f) << "without a limit";
    EXPECT_LT(worst[1], 1e-3f) << "with a limit";
}

TEST_F(PhysXJointTest, ASixtyJointCharacterFallsAsOneAndReleasesActorsBeforeJoints)
{
    // A root and 59 links in a chain of capsules, every intermediate link
    // limited and driven; the character falls and is released mid-run.
    BodySpec capsule;
    // Shape 1 is the capsule.
    capsule.shape = 1;
    capsule.length = 0.3f;
    capsule.radius = 0.08f;
    const KQX::XPhysicsJoint root = makeCharacter(L"rig", KQX::XVector3(0, 20, 0), capsule);
    std::vector<KQX::XPhysicsJoint> joints{root};
    // Each link is the child of the one before, 0.5 further along its local z, so the chain starts
    // out straight and level.
    for (int i = 1; i < 60; ++i)
        joints.push_back(addJoint(joints.back(), L"link" + std::to_wstring(i), KQX::XVector3(0, 0, 0.5f), capsule));
    edit([&] {
        // From the second joint to the last but one: the root has no joint to limit, and the last
        // link is not an intermediate one. That makes 58 links.
        for (std::size_t i = 1; i + 1 < joints.size(); ++i) {
            KQX::XPhysicsJoint joint(joints[i]);
            joint.CreatePhysicsJointLimit();
            joint.DriveEnabled().SetBoolean(true);
            joint.DriveSwingStiffness().SetFloat(50.0f);
            joint.DriveTwistStiffness().SetFloat(50.0f);
        }
    });
    startRun(2.0f);
    XPhysXCharacter& rig = character();
    // One joint fewer than bodies, because the root has no parent. The character, the scene and
    // the solver's world must agree on the number.
    EXPECT_EQ(rig.JointCount(), 59u);
    NxScene& world = *physx().PhysXScene();
    EXPECT_EQ(world.getNbJoints(), 59u);
    EXPECT_EQ(world.constraintsInWorld(), 59);
    tick(30);
    float worst = 0.0f;
    for (std::size_t i = 1; i < joints.size(); ++i) {
        // Each link's anchor (its origin) stays on its parent's at (0, 0, 0.5).
        const NxMat34 parent = rig.findPhysXActor(joints[i - 1])->getGlobalPose();
        const NxMat34 child = rig.findPhysXActor(joints[i])->getGlobalPose();
        // The parent's pose applied to (0, 0, 0.5): half of the third rotation column plus the
        // translation. The child's origin should lie right there.
        const NxVec3 onParent(parent.M.m[0][2] * 0.5f + parent.t.x, parent.M.m[1][2] * 0.5f + parent.t.y,
                              parent.M.m[2][2] * 0.5f + parent.t.z);
        // The largest gap counts, so one joint pulled apart among 59 is enough to fail.
        worst = std::max(worst, std::hypot(onParent.x - child.t.x, onParent.y - child.t.y, onParent.z - child.t.z));
    }
    EXPECT_LT(worst, 1e-2f) << "the character falls in one piece";
    // The root started at 20, so the chain must really have dropped; a chain hanging still would
    // pass the gap check too.
    EXPECT_LT(rig.findPhysXActor(root)->getGlobalPosition().y, 19.5f);
    // Destroyed in the middle of the run. The character object itself stays, so its joint count
    // can still be read, and the scene stays to show that no actor, joint or constraint is left
    // behind.
    rig.DestroyPhysicsObjects();
    EXPECT_EQ(world.getNbActors(), 0u);
    EXPECT_EQ(world.getNbJoints(), 0u);
    EXPECT_EQ(world.constraintsInWorld(), 0);
    EXPECT_EQ(rig.JointCount(), 0u);
    // The run goes on to its end with a character that no longer has PhysX objects.
    finish();
}

} // namespace KQXSimulation::test::PhysXJointTest
