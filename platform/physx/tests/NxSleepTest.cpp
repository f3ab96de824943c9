#include "platform/physx/tests/NxJointFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NxSleepTest {

using namespace NxJointFixture;

class NxSleep : public NxJoints {
protected:
    void gravity(float g)
    {
        sdk->releaseScene(*scene);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, g, 0);
        scene = sdk->createScene(desc);
    }
    /// Steps until `actor` sleeps or `seconds` pass; the time it took.
    float stepsUntilAsleep(NxActor* actor, float seconds)
    {
        int frames = 0;
        while (!actor->isSleeping() && frames < int(seconds / Dt)) {
            step(1);
            ++frames;
        }
        return float(frames) * Dt;
    }
};

TEST_F(NxSleep, SlowBodiesKeepMovingAboveTheThresholdsAndSleepBelowThemAfterTheirCounter)
{
    // Speeds (in the scene's units) and whether a free body moving at them
    // in empty space still moves after 3 s. The thresholds are the SDK's,
    // 0.15 m/s and 0.14 rad/s, scaled by |g| / 9.81 for a scene in other
    // units (a scene in centimetres has g = −981).
    struct Case {
        const char* what;
        float gravity;
        NxVec3 velocity, spin;
        bool moving;
    };
    const Case cases[] = {
        {"sliding at 0.5 m/s (new scene)", -9.81f, NxVec3(0.5f, 0, 0), NxVec3(), true},
        {"sliding at 0.2 m/s", 0.0f, NxVec3(0.2f, 0, 0), NxVec3(), true},
        {"turning at 0.5 rad/s", 0.0f, NxVec3(), NxVec3(0, 0.5f, 0), true},
        {"drifting at 0.1 m/s", 0.0f, NxVec3(0.1f, 0, 0), NxVec3(), false},
        {"20 cm/s in a centimetre scene", -981.0f, NxVec3(20.0f, 0, 0), NxVec3(), true},
        {"10 cm/s in a centimetre scene", -981.0f, NxVec3(10.0f, 0, 0), NxVec3(), false},
    };
    for (const Case& c : cases) {
        gravity(c.gravity);
        // Falling under gravity would keep it awake: it floats on its own.
        NxActor* body = box(NxVec3(0.5f, 0.5f, 0.5f), at(0, 0, 0));
        body->setLinearVelocity(c.velocity);
        body->setAngularVelocity(c.spin);
        const float gravityBack = -c.gravity;
        for (int frame = 0; frame < 180; ++frame) {
            body->addForce(NxVec3(0, gravityBack * body->getMass(), 0), NX_FORCE, false);
            step(1);
        }
        EXPECT_EQ(body->isSleeping(), !c.moving) << c.what;
        const float moved = body->getGlobalPosition().x;
        if (c.moving && c.velocity.x > 0.0f) {
            EXPECT_NEAR(moved, 3.0f * c.velocity.x, 0.05f * 3.0f * c.velocity.x) << c.what;
        }
        scene->releaseActor(*body);
    }
}

TEST_F(NxSleep, WakeUpHonoursItsCounterAndARestingBoxSleepsOnAStaticFloor)
{
    gravity(-9.81f);
    NxBoxShapeDesc floorShape;
    floorShape.dimensions = NxVec3(10, 0.5f, 10);
    NxActorDesc floor;
    floor.shapes.push_back(&floorShape);
    floor.globalPose = at(0, -0.5f, 0);
    ASSERT_NE(scene->createActor(floor), nullptr);
    NxActor* body = box(NxVec3(0.25f, 0.25f, 0.25f), at(0, 0.25f, 0));
    const float first = stepsUntilAsleep(body, 5.0f);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_LT(first, 1.5f) << "a box at rest sleeps soon after the SDK's 0.4 s";
    // Woken for 2 s, it stays awake that long while at rest, then sleeps.
    body->wakeUp(2.0f);
    EXPECT_FALSE(body->isSleeping());
    const float counted = stepsUntilAsleep(body, 5.0f);
    EXPECT_NEAR(counted, 2.0f, 0.1f);
    // The default counter is the SDK's 0.4 s.
    body->wakeUp();
    EXPECT_NEAR(stepsUntilAsleep(body, 5.0f), NxSleepInterval, 0.1f);
    // A force wakes it and moves it.
    body->addForce(NxVec3(200.0f, 0, 0));
    step(1);
    EXPECT_FALSE(body->isSleeping());
    EXPECT_GT(body->getLinearVelocity().x, 0.5f);
}

TEST_F(NxSleep, ABodyAsleepOnAStillParentFollowsItsKinematicParentAndItsDriveTargetAgain)
{
    // A limb (a bar on a kinematic parent, both swings limited, a drive at
    // the defaults) under gravity: still for 3 s, it sleeps; when the parent
    // moves or the drive's target turns, it follows.
    gravity(-9.81f);
    NxActor* parent = box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 1, 0), true);
    NxActor* limb = box(NxVec3(0.5f, 0.1f, 0.1f), at(0.5f, 1, 0));
    NxD6JointDesc desc =
        jointDesc(parent, limb, NxVec3(0, 0, 0), NxVec3(-0.5f, 0, 0), NxVec3(0, 0, -1), NxVec3(1, 0, 0));
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
    desc.swing1Limit.value = desc.swing2Limit.value = 0.7853982f;
    desc.twistLimit.low.value = -0.7853982f;
    desc.twistLimit.high.value = 0.7853982f;
    desc.twistDrive.driveType = desc.swingDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
    desc.twistDrive.spring = desc.swingDrive.spring = 1e6f;
    desc.useAccelerationSpring = 1;
    NxD6Joint* joint = join(desc);
    ASSERT_NE(joint, nullptr);
    step(180);
    ASSERT_TRUE(limb->isSleeping()) << "held still for 3 s";

    // The parent moves 0.5 m along z over half a second.
    for (int frame = 1; frame <= 30; ++frame) {
        parent->moveGlobalPose(at(0, 1, 0.5f * float(frame) / 30.0f));
        step(1);
    }
    step(30);
    EXPECT_NEAR(limb->getGlobalPosition().z, 0.5f, 1e-2f);
    EXPECT_NEAR(limb->getGlobalPosition().x, 0.5f, 1e-2f);

    // Asleep again, the target turns 0.4 rad about the twist axis (−z): the
    // bar's far end drops.
    step(180);
    ASSERT_TRUE(limb->isSleeping());
    NxQuat target;
    target.setWXYZ(std::cos(0.2f), std::sin(0.2f), 0, 0);
    joint->setDriveOrientation(target);
    step(60);
    EXPECT_NEAR(joint->angles().x, 0.4f, 1e-2f);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NxSleep, ABoxRestingOnAKinematicFloorSleepsAndWakesWhenTheFloorMoves)
{
    // The floor Physics > Add Floor makes is a kinematic actor held where it
    // is: what rests on it sleeps as on a static floor. Lifted 0.2 m over
    // half a second, it wakes the box and carries it; still again, both
    // sleep again.
    gravity(-9.81f);
    NxActor* floor = box(NxVec3(10, 0.5f, 10), at(0, -0.5f, 0), true);
    ASSERT_NE(floor, nullptr);
    NxActor* body = box(NxVec3(0.25f, 0.25f, 0.25f), at(0, 0.25f, 0));
    for (int frame = 0; frame < 90; ++frame) {
        floor->moveGlobalPose(at(0, -0.5f, 0));
        step(1);
    }
    EXPECT_TRUE(body->isSleeping()) << "at rest on the still floor for 1.5 s";
    for (int frame = 1; frame <= 30; ++frame) {
        floor->moveGlobalPose(at(0, -0.5f + 0.2f * float(frame) / 30.0f, 0));
        step(1);
        if (frame == 2) {
            EXPECT_FALSE(body->isSleeping()) << "the moving floor wakes it";
        }
    }
    step(2);
    EXPECT_NEAR(body->getGlobalPosition().y, 0.45f, 0.02f) << "carried up with the floor";
    step(90);
    EXPECT_TRUE(body->isSleeping()) << "at rest again";
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NxSleep, AMovedKinematicActorWakesExactlyTheActorsJointedToIt)
{
    // Kinematic posts, each with a limb hanging from it, limbs 1 to 3
    // jointed to their neighbours; post 1's joint released (its limb hangs
    // on from limb 2), limb 0 released (its joint leaves the world). Whichever post moves, the
    // limbs that wake are those of the joints in the world that hold the
    // post, as a scan of every joint finds them.
    gravity(-9.81f);
    constexpr int Posts = 4;
    std::vector<NxActor*> posts, limbs;
    struct Link {
        NxActor* a;
        NxActor* b;
        NxJoint* joint;
    };
    std::vector<Link> links;
    const auto link = [&](NxActor* a, NxActor* b, const NxVec3& anchor0, const NxVec3& anchor1) {
        NxD6JointDesc desc = jointDesc(a, b, anchor0, anchor1);
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
        links.push_back({a, b, scene->createJoint(desc)});
        ASSERT_NE(links.back().joint, nullptr);
    };
    for (int i = 0; i < Posts; ++i) {
        posts.push_back(box(NxVec3(0.1f, 0.1f, 0.1f), at(2.0f * float(i), 1, 0), true));
        limbs.push_back(box(NxVec3(0.1f, 0.5f, 0.1f), at(2.0f * float(i), 0.4f, 0)));
        link(posts.back(), limbs.back(), NxVec3(0, -0.1f, 0), NxVec3(0, 0.5f, 0));
    }
    link(limbs[1], limbs[2], NxVec3(1, 0, 0), NxVec3(-1, 0, 0));
    link(limbs[2], limbs[3], NxVec3(1, 0, 0), NxVec3(-1, 0, 0));
    scene->releaseJoint(*links[1].joint);
    links.erase(links.begin() + 1);
    scene->releaseActor(*limbs[0]);
    links.erase(std::remove_if(links.begin(), links.end(), [&](const Link& l) { return l.b == limbs[0]; }),
                links.end());
    limbs[0] = nullptr;
    for (int moved = 0; moved < Posts; ++moved) {
        step(120);
        for (const NxActor* limb : limbs) {
            if (limb) {
                ASSERT_TRUE(limb->isSleeping()) << "still for 2 s";
            }
        }
        posts[std::size_t(moved)]->moveGlobalPose(at(2.0f * float(moved), 1, 0.01f * float(moved + 1)));
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            if (!limbs[i])
                continue;
            const bool jointed = std::any_of(links.begin(), links.end(), [&](const Link& l) {
                return (l.a == posts[std::size_t(moved)] && l.b == limbs[i]) ||
                       (l.b == posts[std::size_t(moved)] && l.a == limbs[i]);
            });
            EXPECT_EQ(!limbs[i]->isSleeping(), jointed) << "post " << moved << " moved, limb " << i;
        }
    }
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NxSleep, RoundBodiesRollingOnAFloorSlowDownByTheirRollingResistanceAndSleep)
{
    // Nothing but the contacts slows them (no damping): a capsule lying on
    // a static floor, spun about its own axis, and a sphere rolling; both
    // at the default frictions (0.5 each side: 0.25 combined, a lever of
    // 0.5 cm). The sphere rolls the closed form's distance of a rolling
    // resistance τ = 0.005 m·N, v0² / (2·a) with a = 5·0.005·g / (7·R),
    // within 15 %, and both sleep within 4 s.
    gravity(-9.81f);
    NxBoxShapeDesc floorShape;
    floorShape.dimensions = NxVec3(20, 0.5f, 20);
    NxActorDesc floor;
    floor.shapes.push_back(&floorShape);
    floor.globalPose = at(0, -0.5f, 0);
    ASSERT_NE(scene->createActor(floor), nullptr);
    struct Case {
        const char* what;
        bool capsule;
        NxVec3 velocity, spin;
    };
    const float radius = 0.1f;
    const Case cases[] = {{"capsule spun about its axis", true, NxVec3(), NxVec3(5, 0, 0)},
                          {"sphere rolling at 1 m/s", false, NxVec3(0, 0, 1), NxVec3(1 / radius, 0, 0)}};
    for (const Case& c : cases) {
        NxActor* body = nullptr;
        if (c.capsule) {
            NxCapsuleShapeDesc shape;
            shape.radius = radius;
            shape.height = 0.6f;
            // Lying along x: the capsule's own y axis turned onto x.
            shape.localPose = turned(at(0, 0, 0), -1.5707963f, 0, 0, 1);
            NxBodyDesc bodyDesc;
            bodyDesc.angularDamping = 0.0f;
            NxActorDesc actor;
            actor.shapes.push_back(&shape);
            actor.body = &bodyDesc;
            actor.globalPose = at(0, radius, 0);
            body = scene->createActor(actor);
        } else {
            body = sphere(radius, at(0, radius, 0), 1.0f);
        }
        ASSERT_NE(body, nullptr) << c.what;
        body->setLinearVelocity(c.velocity);
        body->setAngularVelocity(c.spin);
        const float took = stepsUntilAsleep(body, 6.0f);
        const NxVec3 end = body->getGlobalPosition();
        std::printf("%s: asleep after %.2f s, %.3f m from its start\n", c.what, took,
                    distance(end, at(0, radius, 0).t));
        EXPECT_TRUE(body->isSleeping()) << c.what;
        EXPECT_LT(took, 4.0f) << c.what;
        if (!c.capsule) {
            const double a = 5.0 * 0.005 * 9.81 / (7.0 * radius);
            EXPECT_NEAR(end.z, 1.0 / (2.0 * a), 0.15 / (2.0 * a)) << c.what;
        }
        scene->releaseActor(*body);
    }
}

} // namespace NxSleepTest
