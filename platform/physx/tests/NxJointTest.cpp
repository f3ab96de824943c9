#include "platform/physx/tests/NxJointFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace NxJointTest {

using namespace NxJointFixture;

TEST_F(NxJoints, BadDescriptionsAreRefusedAndReported)
{
    NxActor* a = box(NxVec3(0.5f, 0.5f, 0.5f), at(0, 0, 0));
    NxActor* b = box(NxVec3(0.5f, 0.5f, 0.5f), at(2, 0, 0));
    NxActor* still = fixedBox(at(4, 0, 0));
    NxActor* stillToo = fixedBox(at(6, 0, 0));
    struct Case {
        const char* what;
        NxD6JointDesc desc;
    };
    std::vector<Case> cases = {
        {"one actor missing", jointDesc(a, nullptr, NxVec3(), NxVec3())},
        {"one actor twice", jointDesc(a, a, NxVec3(), NxVec3())},
        {"two static actors", jointDesc(still, stillToo, NxVec3(), NxVec3())},
        {"zero axis", jointDesc(a, b, NxVec3(), NxVec3(), NxVec3(0, 0, 0))},
        {"normal along the axis", jointDesc(a, b, NxVec3(), NxVec3(), NxVec3(1, 0, 0), NxVec3(2, 0, 0))},
    };
    cases.push_back({"limited translation", jointDesc(a, b, NxVec3(), NxVec3())});
    cases.back().desc.yMotion = NX_D6JOINT_MOTION_LIMITED;
    for (const Case& c : cases) {
        messages.errors.clear();
        EXPECT_EQ(scene->createJoint(c.desc), nullptr) << c.what;
        EXPECT_EQ(messages.errors.size(), 1u) << c.what;
    }
    EXPECT_EQ(scene->getNbJoints(), 0u);

    // A live joint keeps its actors and its frames when a load is refused.
    NxD6Joint* joint = join(jointDesc(a, b, NxVec3(1, 0, 0), NxVec3(-1, 0, 0)));
    ASSERT_NE(joint, nullptr);
    NxD6JointDesc other = jointDesc(a, still, NxVec3(), NxVec3());
    messages.errors.clear();
    joint->loadFromDesc(other);
    NxD6JointDesc degenerate = jointDesc(a, b, NxVec3(), NxVec3(), NxVec3(0, 0, 0));
    joint->loadFromDesc(degenerate);
    EXPECT_EQ(messages.errors.size(), 2u);
    NxD6JointDesc saved;
    joint->saveToDesc(saved);
    EXPECT_EQ(saved.actor[1], b);
    EXPECT_EQ(saved.localAnchor[0].x, 1.0f);
}

TEST_F(NxJoints, AHangingChainSwingsWithEveryAnchorOnItsParentsAndJointedBodiesNeverTouch)
{
    // A kinematic root and three boxes hanging from it 0.5 rad off the
    // vertical, each jointed half-way to the next; the boxes overlap at the
    // joints, so any contact between jointed bodies would push them apart.
    const float tilt = -1.5707963f + 0.5f;
    const NxVec3 down(std::cos(tilt), std::sin(tilt), 0.0f);
    std::vector<NxActor*> links{box(NxVec3(0.55f, 0.1f, 0.1f), turned(at(0, 10, 0), tilt, 0, 0, 1), true)};
    std::vector<NxD6Joint*> joints;
    for (int i = 1; i <= 3; ++i) {
        const float d = float(i);
        links.push_back(box(NxVec3(0.55f, 0.1f, 0.1f), turned(at(down.x * d, 10 + down.y * d, 0), tilt, 0, 0, 1)));
        // Four iterations leave the chain's joints up to 3 mm apart; the
        // links ask for sixteen, which their joints then run.
        links.back()->setSolverIterationCount(16);
        joints.push_back(join(jointDesc(links[i - 1], links[i], NxVec3(0.5f, 0, 0), NxVec3(-0.5f, 0, 0))));
        ASSERT_NE(joints.back(), nullptr);
    }
    float worst = 0.0f, leftmost = 10.0f;
    for (int frame = 0; frame < 180; ++frame) {
        step(1);
        for (int i = 1; i <= 3; ++i) {
            const NxVec3 onParent = transform(links[i - 1]->getGlobalPose(), NxVec3(0.5f, 0, 0));
            const NxVec3 onChild = transform(links[i]->getGlobalPose(), NxVec3(-0.5f, 0, 0));
            worst = std::max(worst, distance(onParent, onChild));
        }
        leftmost = std::min(leftmost, links[3]->getGlobalPosition().x);
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_LT(leftmost, -0.9f) << "the chain swings through";

    // Two free boxes overlapping by 0.4, jointed, stay where they are; the
    // same boxes without the joint are pushed apart.
    noGravity();
    for (const bool jointed : {true, false}) {
        NxActor* a = box(NxVec3(0.5f, 0.5f, 0.5f), at(0, 0, 0));
        NxActor* b = box(NxVec3(0.5f, 0.5f, 0.5f), at(0.6f, 0, 0));
        if (jointed) {
            ASSERT_NE(join(jointDesc(a, b, NxVec3(0.3f, 0, 0), NxVec3(-0.3f, 0, 0))), nullptr);
        }
        step(30);
        const float gap = b->getGlobalPosition().x - a->getGlobalPosition().x;
        if (jointed)
            EXPECT_NEAR(gap, 0.6f, 1e-4f);
        else
            EXPECT_GT(gap, 0.9f);
        scene->releaseActor(*a);
        scene->releaseActor(*b);
    }
}

TEST_F(NxJoints, AHingeFallingOntoItsLimitStopsThereAndASoftLimitOvershootsAndReturns)
{
    // A kinematic post and a 2 m bar held horizontally by its end: a hinge
    // about −z (swings locked; the fall is a positive twist) with the twist range [−0.3, 0.7], the bar
    // thrown down at 3 rad/s and falling under gravity onto the upper limit.
    struct Case {
        const char* what;
        float spring, damping;
        float overshootAtLeast, overshootAtMost;
    };
    const Case cases[] = {
        {"hard", 0.0f, 0.0f, -0.01f, 0.02f},
        {"soft", 100.0f, 2.0f, 0.03f, 1.0f},
    };
    for (const Case& c : cases) {
        NxActor* post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
        NxActor* bar = box(NxVec3(1.0f, 0.1f, 0.1f), at(1, 0, 0));
        NxD6JointDesc desc = jointDesc(post, bar, NxVec3(0, 0, 0), NxVec3(-1, 0, 0), NxVec3(0, 0, -1),
                                       NxVec3(1, 0, 0));
        desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
        desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
        desc.twistLimit.low.value = -0.3f;
        desc.twistLimit.high.value = 0.7f;
        desc.twistLimit.high.spring = c.spring;
        desc.twistLimit.high.damping = c.damping;
        NxD6Joint* joint = join(desc);
        ASSERT_NE(joint, nullptr);
        bar->setAngularVelocity(NxVec3(0, 0, -3.0f));
        bar->setLinearVelocity(NxVec3(0, -3.0f, 0));
        float highest = -1.0f, swing = 0.0f;
        for (int frame = 0; frame < 240; ++frame) {
            step(1);
            const NxVec3 angles = joint->angles();
            highest = std::max(highest, angles.x);
            swing = std::max({swing, std::fabs(angles.y), std::fabs(angles.z)});
        }
        EXPECT_GE(highest - 0.7f, c.overshootAtLeast) << c.what;
        EXPECT_LE(highest - 0.7f, c.overshootAtMost) << c.what;
        EXPECT_NEAR(joint->angles().x, 0.7f, 0.02f) << c.what;
        EXPECT_LT(swing, 0.01f) << c.what;
        scene->releaseActor(*post);
        scene->releaseActor(*bar);
        scene->releaseJoint(*joint);
    }
}

TEST_F(NxJoints, AnAccelerationSpringSwingsWithOnePeriodWhateverTheMass)
{
    noGravity();
    const float spring = 100.0f;
    const float expected = 2.0f * 3.14159265f / std::sqrt(spring);
    // Periods [force spring, acceleration spring][mass 1, mass 10].
    float periods[2][2] = {};
    for (unsigned acceleration = 0; acceleration < 2; ++acceleration)
        for (int heavy = 0; heavy < 2; ++heavy) {
            // A sphere of mass 1 or 10: its inertia 2/5·m·r² is 0.4 or 4 for r = 1.
            const float density = (heavy ? 10.0f : 1.0f) * 3.0f / (4.0f * 3.14159265f);
            NxActor* post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
            NxActor* ball = sphere(1.0f, turned(at(0, 0, 0), 0.3f, 1, 0, 0), density);
            NxD6JointDesc desc = jointDesc(post, ball, NxVec3(), NxVec3());
            desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
            desc.twistDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
            desc.twistDrive.spring = spring;
            desc.useAccelerationSpring = acceleration;
            NxD6Joint* joint = join(desc);
            ASSERT_NE(joint, nullptr);
            std::vector<float> crossings;
            float previous = joint->angles().x;
            for (int frame = 1; frame < 600 && crossings.size() < 3; ++frame) {
                step(1);
                const float now = joint->angles().x;
                if ((previous > 0.0f) != (now > 0.0f))
                    crossings.push_back(Dt * (float(frame) - now / (now - previous)));
                previous = now;
            }
            ASSERT_EQ(crossings.size(), 3u);
            periods[acceleration][heavy] = crossings[2] - crossings[0];
            scene->releaseActor(*post);
            scene->releaseActor(*ball);
            scene->releaseJoint(*joint);
        }
    std::printf("drive periods: force spring %.4f / %.4f s, acceleration spring %.4f / %.4f s (2π/√k %.4f)\n",
                periods[0][0], periods[0][1], periods[1][0], periods[1][1], expected);
    EXPECT_NEAR(periods[1][0] / periods[1][1], 1.0f, 0.05f);
    EXPECT_NEAR(periods[1][0], expected, 0.05f * expected);
    // A force spring: the heavy ball (ten times the inertia) swings √10 slower.
    EXPECT_NEAR(periods[0][1] / periods[0][0], std::sqrt(10.0f), 0.05f * std::sqrt(10.0f));
}

/// Where a bar jointed to a kinematic post by its end comes to rest when a
/// steady torque about `direction` (world axes) pushes it against its
/// limits: the swing (the angle between the bar's and the post's x axes)
/// and the joint's angles.
struct Pushed {
    float swing;
    NxVec3 angles;
};

Pushed pushAgainstLimits(NxJoints& test, NxScene& scene, NxActor* post, NxActor* bar, NxD6Joint* joint,
                         const NxVec3& torque)
{
    bar->setAngularDamping(8.0f);
    for (int frame = 0; frame < 240; ++frame) {
        bar->addTorque(torque);
        scene.simulate(Dt);
    }
    (void)test;
    const NxVec3 x = bar->getGlobalPose().M.getColumn(0);
    const NxVec3 x0 = post->getGlobalPose().M.getColumn(0);
    const float cosine = std::clamp(x.x * x0.x + x.y * x0.y + x.z * x0.z, -1.0f, 1.0f);
    return {std::acos(cosine), joint->angles()};
}

/// How far a twist axis pointing along `d` (in a parent frame whose twist
/// axis is x) lies out on the swing ellipse of limits a (about y) and b
/// (about z): 1 on it, below 1 inside.
float ellipseMeasure(const NxVec3& d, float a, float b)
{
    const float across = std::sqrt(d.y * d.y + d.z * d.z);
    if (across < 1e-7f)
        return 0.0f;
    const float angle = std::atan2(across, d.x);
    const float aboutY = -d.z * angle / across, aboutZ = d.y * angle / across;
    return std::sqrt(aboutY * aboutY / (a * a) + aboutZ * aboutZ / (b * b));
}

TEST_F(NxJoints, WhatBulletCannotGiveIsApproximatedWithinItsMeasuredError)
{
    noGravity();
    const auto setUp = [&](const NxMat34& barPose, const NxD6JointDesc& limits, NxActor*& post, NxActor*& bar) {
        post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
        bar = box(NxVec3(0.5f, 0.1f, 0.1f), barPose);
        NxD6JointDesc desc = limits;
        desc.actor[0] = post;
        desc.actor[1] = bar;
        return join(desc);
    };
    const auto clear = [&](NxActor* post, NxActor* bar, NxD6Joint* joint) {
        scene->releaseActor(*post);
        scene->releaseActor(*bar);
        scene->releaseJoint(*joint);
    };
    NxD6JointDesc base = jointDesc(nullptr, nullptr, NxVec3(0, 0, 0), NxVec3(-0.5f, 0, 0));
    base.twistMotion = base.swing1Motion = base.swing2Motion = NX_D6JOINT_MOTION_LOCKED;

    // The elliptical swing cone (0.5, 0.3): pushed at 0° to 90° between the
    // swing axes (y and z of the frames), the bar comes to rest on the
    // ellipse (it may slide along it to where the push is normal to it).
    std::printf("%-34s %10s %10s\n", "case", "asked", "joint");
    NxD6JointDesc cone = base;
    cone.swing1Motion = cone.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
    cone.swing1Limit.value = 0.5f;
    cone.swing2Limit.value = 0.3f;
    for (const float degrees : {0.0f, 30.0f, 45.0f, 60.0f, 90.0f}) {
        const float phi = degrees * 3.14159265f / 180.0f;
        NxActor *post, *bar;
        NxD6Joint* joint = setUp(at(0.5f, 0, 0), cone, post, bar);
        ASSERT_NE(joint, nullptr);
        const Pushed rest =
            pushAgainstLimits(*this, *scene, post, bar, joint, NxVec3(0, 0.05f * std::cos(phi), 0.05f * std::sin(phi)));
        const float onEllipse = ellipseMeasure(bar->getGlobalPose().M.getColumn(0), 0.5f, 0.3f);
        std::printf("swing cone (0.5, 0.3) at %4.0f deg    %10.4f %10.4f\n", degrees, 1.0f, onEllipse);
        EXPECT_NEAR(onEllipse, 1.0f, 0.05f) << degrees;
        if (degrees == 0.0f || degrees == 90.0f) {
            EXPECT_NEAR(rest.swing, degrees == 0.0f ? 0.5f : 0.3f, 0.03f) << degrees;
        }
        clear(post, bar, joint);
    }

    // Swing 1 of 2.0, the middle angle of the order XYZ.
    NxD6JointDesc wide = base;
    wide.swing1Motion = NX_D6JOINT_MOTION_LIMITED;
    wide.swing1Limit.value = 2.0f;
    {
        NxActor *post, *bar;
        NxD6Joint* joint = setUp(at(0.5f, 0, 0), wide, post, bar);
        ASSERT_NE(joint, nullptr);
        const Pushed rest = pushAgainstLimits(*this, *scene, post, bar, joint, NxVec3(0, 0.05f, 0));
        std::printf("%-34s %10.4f %10.4f\n", "swing 1 limit", 2.0f, rest.swing);
        EXPECT_NEAR(rest.swing, 1.5707963f - 0.05f, 0.03f);
        clear(post, bar, joint);
    }

    // The twist range of a negative twist angle of −1: [0.5, 5.7831855],
    // pushed both ways from a start at 1.0 inside it.
    NxD6JointDesc twist = base;
    twist.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    twist.twistLimit.low.value = 0.5f;
    twist.twistLimit.high.value = 5.7831855f;
    for (const float way : {-1.0f, 1.0f}) {
        NxActor *post, *bar;
        NxD6Joint* joint = setUp(turned(at(0.5f, 0, 0), 1.0f, 1, 0, 0), twist, post, bar);
        ASSERT_NE(joint, nullptr);
        const Pushed rest = pushAgainstLimits(*this, *scene, post, bar, joint, NxVec3(0.006f * way, 0, 0));
        const float asked = way < 0 ? 0.5f : 5.7831855f;
        std::printf("%-34s %10.4f %10.4f\n", way < 0 ? "twist range, low end" : "twist range, high end", asked,
                    rest.angles.x);
        EXPECT_NEAR(rest.angles.x, asked, 0.03f);
        clear(post, bar, joint);
    }
}

TEST_F(NxJoints, DrivesBulletHasNoSpringForAreTheLayersOwnAndMeasured)
{
    // A force-limited twist drive (spring 5) holding a 1 m bar (mass 0.04)
    // level against gravity: with a limit above what gravity asks it sags
    // as far as Bullet's spring does; with 0.1 N·m it gives way to where
    // gravity's torque m·g·0.5·cos θ equals the limit.
    const float hold[3] = {LargestForce, 1000.0f, 0.1f};
    float sag[3] = {};
    for (int i = 0; i < 3; ++i) {
        NxActor* post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
        NxActor* bar = box(NxVec3(0.5f, 0.1f, 0.1f), at(0.5f, 0, 0));
        NxD6JointDesc desc =
            jointDesc(post, bar, NxVec3(0, 0, 0), NxVec3(-0.5f, 0, 0), NxVec3(0, 0, -1), NxVec3(1, 0, 0));
        desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
        desc.twistDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        desc.twistDrive.spring = 5.0f;
        desc.twistDrive.damping = 0.1f;
        desc.twistDrive.forceLimit = hold[i];
        NxD6Joint* joint = join(desc);
        ASSERT_NE(joint, nullptr);
        bar->setAngularDamping(5.0f); // settles where a clamped drive has no damping left
        step(600);
        sag[i] = joint->angles().x;
        scene->releaseActor(*post);
        scene->releaseActor(*bar);
        scene->releaseJoint(*joint);
    }
    const float weight = 0.04f * 9.81f * 0.5f;
    const float given = std::acos(0.1f / weight);
    std::printf("force-limited drive: sag %.5f (spring), %.5f (limit 1000), %.5f (limit 0.1; balance at %.4f)\n",
                sag[0], sag[1], sag[2], given);
    EXPECT_NEAR(sag[1], sag[0], 2e-3f) << "the layer's torque agrees with Bullet's spring";
    EXPECT_NEAR(sag[0], weight / 5.0f, 5e-3f);
    // Measured: it settles 0.1 rad short of the balance (the explicit torque
    // against the solver's implicit joint rows).
    EXPECT_NEAR(sag[2], given, 0.15f);

    // The slerp drive: one spring on the three axes. Released 1.2 rad about
    // (1, 1, 1)/√3 from its target, a slerp turns the body back about that
    // axis; per-axis springs turn it about a nearby axis.
    noGravity();
    NxActor* post = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 0, 0), true);
    const float k = 1.0f / std::sqrt(3.0f);
    NxActor* ball = sphere(0.5f, turned(at(0, 0, 0), 1.2f, k, k, k), 1.0f);
    NxD6JointDesc desc = jointDesc(post, ball, NxVec3(), NxVec3());
    desc.flags = NX_D6JOINT_SLERP_DRIVE;
    desc.slerpDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    desc.slerpDrive.spring = 100.0f;
    desc.useAccelerationSpring = 1;
    ASSERT_NE(join(desc), nullptr);
    step(1);
    const NxVec3 w = ball->getAngularVelocity();
    const float speed = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    ASSERT_GT(speed, 0.0f);
    const float off = std::acos(std::clamp(-(w.x + w.y + w.z) * k / speed, -1.0f, 1.0f));
    std::printf("slerp drive: first turn %.2f degrees off the slerp's axis\n", off * 57.29578f);
    EXPECT_LT(off, 0.45f);
}

TEST_F(NxJoints, LinearDrivesPullTheAnchorsTogetherAndAForceLimitCapsThePull)
{
    // A unit box (mass 1) 1 m from a kinematic post, every axis free, a
    // critically damped spring on x, y and z: it arrives without
    // overshooting. With a force limit of 1 N the first step gains only
    // 1 N · dt / 1 kg of speed.
    noGravity();
    const float limits[2] = {LargestForce, 1.0f};
    for (float limit : limits) {
        SCOPED_TRACE(limit);
        NxActor* post = box(NxVec3(0.05f, 0.05f, 0.05f), at(0, 0, 0), true);
        NxActor* body = box(NxVec3(0.5f, 0.5f, 0.5f), at(1.0f, 0.0f, 0.0f));
        NxD6JointDesc desc = jointDesc(post, body, NxVec3(), NxVec3());
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_FREE;
        for (NxJointDriveDesc* drive : {&desc.xDrive, &desc.yDrive, &desc.zDrive}) {
            drive->driveType = NX_D6JOINT_DRIVE_POSITION;
            drive->spring = 100.0f;
            drive->damping = 20.0f;
            drive->forceLimit = limit;
        }
        NxD6Joint* joint = join(desc);
        ASSERT_NE(joint, nullptr);
        step(1);
        const float speed = -body->getLinearVelocity().x;
        if (limit < LargestForce) {
            EXPECT_NEAR(speed, limit * Dt, 0.1f * limit * Dt);
        } else {
            EXPECT_GT(speed, 0.5f) << "the spring pulls at once";
            float closest = 1.0f;
            for (int i = 0; i < 180; ++i) {
                step(1);
                closest = std::min(closest, body->getGlobalPosition().x);
            }
            EXPECT_LT(std::fabs(body->getGlobalPosition().x), 0.01f);
            EXPECT_GT(closest, -0.01f) << "no overshoot";
        }
        scene->releaseJoint(*joint);
        scene->releaseActor(*post);
        scene->releaseActor(*body);
    }
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NxJoints, ReleasingAnActorTakesItsJointsOutOfTheWorldAndTheJointIsThenOnlyFreed)
{
    NxActor* a = box(NxVec3(0.5f, 0.5f, 0.5f), at(0, 0, 0), true);
    NxActor* b = box(NxVec3(0.5f, 0.5f, 0.5f), at(1, 0, 0));
    NxActor* c = box(NxVec3(0.5f, 0.5f, 0.5f), at(2, 0, 0));
    NxJoint* ab = scene->createJoint(jointDesc(a, b, NxVec3(0.5f, 0, 0), NxVec3(-0.5f, 0, 0)));
    NxJoint* bc = scene->createJoint(jointDesc(b, c, NxVec3(0.5f, 0, 0), NxVec3(-0.5f, 0, 0)));
    ASSERT_TRUE(ab && bc);
    EXPECT_EQ(scene->constraintsInWorld(), 2);
    scene->releaseActor(*b);
    EXPECT_EQ(scene->constraintsInWorld(), 0);
    EXPECT_EQ(scene->getNbJoints(), 2u);
    step(10); // c falls on its own
    EXPECT_LT(c->getGlobalPosition().y, -0.1f);
    scene->releaseJoint(*ab);
    scene->releaseJoint(*bc);
    EXPECT_EQ(scene->getNbJoints(), 0u);
    // A scene released with live joints and actors frees them all.
    NxActor* d = box(NxVec3(0.5f, 0.5f, 0.5f), at(5, 0, 0));
    ASSERT_NE(scene->createJoint(jointDesc(c, d, NxVec3(1.5f, 0, 0), NxVec3(-1.5f, 0, 0))), nullptr);
    sdk->releaseScene(*scene);
    scene = nullptr;
    EXPECT_TRUE(messages.errors.empty());
}

} // namespace NxJointTest
