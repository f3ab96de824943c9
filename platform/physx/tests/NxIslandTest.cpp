// The solve shared out by island against Bullet's own solve: the same
// scenes stepped with both leave every body bit for bit the same.

#include "platform/physx/NxBullet.h"
#include "platform/physx/tests/NxJointFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace NxIslandTest {

using NxJointFixture::at;
using NxJointFixture::Dt;
using NxJointFixture::Messages;
using NxJointFixture::turned;

/// What a case made, in the order it made it.
struct Made {
    std::vector<NxActor*> actors;
    /// Kinematic boxes the case leads along a path, and where each starts.
    std::vector<NxActor*> led;
    std::vector<NxVec3> ledFrom;
    /// Figures thrown at a later frame, and one they wake.
    std::vector<NxActor*> thrown, sleeper;
};

/// A scene of its own SDK, its solve on `threads` threads (0: Bullet's own).
struct World {
    World(std::size_t threads, int batchSize)
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0.0f, -9.81f, 0.0f);
        scene = sdk->createScene(desc);
        bullet().setSolveThreads(threads);
        bullet().getSolverInfo().m_minimumSolverBatchSize = batchSize;
    }
    ~World() { NxReleasePhysicsSDK(sdk); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    NxIslandWorld& bullet() const { return scene->world().world; }

    NxActor* box(const NxVec3& half, const NxMat34& pose, unsigned flags = 0u, bool dynamic = true)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        NxBodyDesc body;
        body.flags = flags;
        body.solverIterationCount = 100; // a new scene's accuracy
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = dynamic ? &body : nullptr;
        actor.globalPose = pose;
        NxActor* created = scene->createActor(actor);
        made.actors.push_back(created);
        return created;
    }
    void floor() { box(NxVec3(20, 0.5f, 20), at(0, -0.5f, 0), 0u, false); }
    /// A chain of `links` boxes along x from `from`, each jointed to the one
    /// before it with limited swings and twist and position drives.
    std::vector<NxActor*> figure(const NxVec3& from, int links)
    {
        std::vector<NxActor*> parts;
        for (int i = 0; i < links; ++i) {
            parts.push_back(box(NxVec3(0.1f, 0.05f, 0.05f), at(from.x + 0.25f * float(i), from.y, from.z)));
            if (i > 0)
                join(parts[std::size_t(i) - 1], parts.back(), NxVec3(0.125f, 0, 0), NxVec3(-0.125f, 0, 0));
        }
        return parts;
    }
    /// A ragdoll: a spine of `spine` links along x, each with a leg to
    /// either side.
    void ragdoll(const NxVec3& from, int spine)
    {
        NxActor* before = nullptr;
        for (int i = 0; i < spine; ++i) {
            const NxVec3 centre(from.x + 0.25f * float(i), from.y, from.z);
            NxActor* link = box(NxVec3(0.1f, 0.05f, 0.05f), at(centre.x, centre.y, centre.z));
            if (before)
                join(before, link, NxVec3(0.125f, 0, 0), NxVec3(-0.125f, 0, 0));
            for (const float side : {-1.0f, 1.0f}) {
                NxActor* leg = box(NxVec3(0.1f, 0.05f, 0.05f),
                                   turned(at(centre.x, centre.y, centre.z + side * 0.2f), side * 1.5707964f, 0, 1, 0));
                join(link, leg, NxVec3(0, 0, side * 0.075f), NxVec3(-0.125f, 0, 0));
            }
            before = link;
        }
    }
    void join(NxActor* a, NxActor* b, const NxVec3& anchor0, const NxVec3& anchor1)
    {
        NxD6JointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
        for (int i = 0; i < 2; ++i) {
            desc.localAxis[i] = NxVec3(1, 0, 0);
            desc.localNormal[i] = NxVec3(0, 1, 0);
        }
        desc.localAnchor[0] = anchor0;
        desc.localAnchor[1] = anchor1;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
        desc.swing1Limit.value = 0.5f;
        desc.swing2Limit.value = 0.3f;
        desc.twistLimit.low.value = -0.3f;
        desc.twistLimit.high.value = 0.6f;
        desc.twistDrive.driveType = desc.swingDrive.driveType = NX_D6JOINT_DRIVE_POSITION;
        desc.twistDrive.spring = desc.swingDrive.spring = 40.0f;
        desc.twistDrive.damping = desc.swingDrive.damping = 2.0f;
        ASSERT_NE(scene->createJoint(desc), nullptr);
    }
    void step()
    {
        scene->simulate(Dt);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }

    Messages messages;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    Made made;
};

/// Every body's pose, velocities and sleep as bits; the first difference.
std::string difference(const World& a, const World& b)
{
    if (a.made.actors.size() != b.made.actors.size())
        return "different scenes";
    const auto same = [](const btVector3& x, const btVector3& y) {
        return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0;
    };
    for (std::size_t i = 0; i < a.made.actors.size(); ++i) {
        const btRigidBody& x = *a.made.actors[i]->body().rigid;
        const btRigidBody& y = *b.made.actors[i]->body().rigid;
        const btTransform& p = x.getWorldTransform();
        const btTransform& q = y.getWorldTransform();
        const char* what = nullptr;
        if (!same(p.getOrigin(), q.getOrigin()) || !same(p.getBasis()[0], q.getBasis()[0]) ||
            !same(p.getBasis()[1], q.getBasis()[1]) || !same(p.getBasis()[2], q.getBasis()[2]))
            what = "pose";
        else if (!same(x.getLinearVelocity(), y.getLinearVelocity()))
            what = "linear velocity";
        else if (!same(x.getAngularVelocity(), y.getAngularVelocity()))
            what = "angular velocity";
        else if (x.getActivationState() != y.getActivationState())
            what = "sleep";
        if (what)
            return "body " + std::to_string(i) + ": its " + what;
    }
    return "";
}

struct Case {
    const char* name;
    int frames;
    /// Batches are solved side by side at some step when Bullet's batches
    /// hold more than this at most (0: never; the figures are small).
    int sideBySideUpTo;
    /// Makes the scene.
    std::function<void(World&)> build;
    /// Acts on the scene before a frame's step (may be empty).
    std::function<void(World&, int frame)> act;
};

void throwAt(World& world, int frame, int when, const NxVec3& velocity)
{
    if (frame == when)
        for (NxActor* actor : world.made.thrown)
            actor->setLinearVelocity(velocity);
}

void lead(World& world, int frame, const NxVec3& speed)
{
    const float t = float(frame + 1) * Dt;
    for (std::size_t i = 0; i < world.made.led.size(); ++i) {
        const NxVec3& from = world.made.ledFrom[i];
        world.made.led[i]->moveGlobalPose(at(from.x + speed.x * t, from.y + speed.y * t, from.z + speed.z * t));
    }
}

const Case Cases[] = {
    {"an empty world", 5, 0, [](World&) {}, {}},
    {"one figure on a floor",
     60,
     0,
     [](World& w) {
         w.floor();
         w.figure(NxVec3(0, 0.3f, 0), 6);
     },
     {}},
    {"a crowd falling on a floor into one another, one figure asleep and woken", 150, 1,
     [](World& w) {
         w.floor();
         // Two rows that fall into each other, a figure beside them, and one
         // lying on the floor that sleeps until a thrown one strikes it.
         for (int i = 0; i < 3; ++i) {
             w.figure(NxVec3(-0.6f, 0.4f + 0.3f * float(i), 0.05f * float(i)), 6);
             w.figure(NxVec3(-0.5f + 0.1f * float(i), 0.55f + 0.3f * float(i), 0.4f), 6);
         }
         w.figure(NxVec3(3.0f, 0.3f, 0), 5);
         w.made.sleeper = w.figure(NxVec3(-0.5f, 0.05f, 3.0f), 5);
         w.made.thrown = w.figure(NxVec3(-0.5f, 0.3f, 4.2f), 5);
     },
     [](World& w, int frame) { throwAt(w, frame, 80, NxVec3(0, 0, -4.0f)); }},
    {"three ragdolls falling on a floor, two into each other",
     40,
     128,
     [](World& w) {
         w.floor();
         w.ragdoll(NxVec3(-1, 0.3f, 0), 12);
         w.ragdoll(NxVec3(-1, 0.6f, 0.3f), 12);
         w.ragdoll(NxVec3(-1, 0.3f, 3), 12);
     },
     {}},
    {"kinematic boxes jointed to two figures and sweeping through two others", 90, 1,
     [](World& w) {
         NxActor* post = w.box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 2, 0), NX_BF_KINEMATIC);
         w.made.led.push_back(post);
         w.made.ledFrom.push_back(NxVec3(0, 2, 0));
         for (const float z : {-0.5f, 0.5f}) {
             const std::vector<NxActor*> hanging = w.figure(NxVec3(0.225f, 2, z), 4);
             w.join(post, hanging.front(), NxVec3(0.1f, 0, z), NxVec3(-0.125f, 0, 0));
         }
         NxActor* sweeper = w.box(NxVec3(0.05f, 0.4f, 1.0f), at(-1.5f, 1, 0), NX_BF_KINEMATIC);
         w.made.led.push_back(sweeper);
         w.made.ledFrom.push_back(NxVec3(-1.5f, 1, 0));
         NxActor* hook = w.box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 1.3f, 0), 0u, false);
         for (const float z : {-0.3f, 0.3f}) {
             const std::vector<NxActor*> hanging = w.figure(NxVec3(0.1f, 1.0f, z), 3);
             w.join(hook, hanging.front(), NxVec3(0, -0.1f, z), NxVec3(-0.125f, 0, 0));
         }
     },
     [](World& w, int frame) { lead(w, frame, NxVec3(1.5f, 0, 0)); }},
};

/// Bullet's two ways of handing out islands: gathered into batches of more
/// than 128 constraints and manifolds (its default), and one island a call.
constexpr int BatchSizes[] = {128, 1};
constexpr std::size_t Threads[] = {1, 2, 5};

class NxIslandAgreement : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NxIslandAgreement, EveryBodyEndsEachStepBitForBitAsBulletsOwnSolveLeavesIt)
{
    const Case& c = Cases[GetParam()];
    for (const int batchSize : BatchSizes) {
        SCOPED_TRACE("batches over " + std::to_string(batchSize));
        World reference(0, batchSize);
        std::vector<std::unique_ptr<World>> islands;
        for (const std::size_t threads : Threads)
            islands.push_back(std::make_unique<World>(threads, batchSize));
        c.build(reference);
        for (const auto& world : islands)
            c.build(*world);
        std::vector<std::size_t> mostGroups(islands.size(), 0), mostThreads(islands.size(), 0);
        const auto asleep = [&] {
            return std::all_of(reference.made.sleeper.begin(), reference.made.sleeper.end(),
                               [](const NxActor* a) { return a->isSleeping(); });
        };
        bool slept = false, woken = false;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (c.act)
                c.act(reference, frame);
            reference.step();
            woken = woken || (slept && !asleep());
            slept = slept || asleep();
            for (std::size_t i = 0; i < islands.size(); ++i) {
                World& world = *islands[i];
                if (c.act)
                    c.act(world, frame);
                world.step();
                ASSERT_EQ(difference(reference, world), "") << "frame " << frame << ", " << Threads[i] << " threads";
                mostGroups[i] = std::max(mostGroups[i], world.bullet().lastSolve().groups);
                mostThreads[i] = std::max(mostThreads[i], world.bullet().lastSolve().threads);
            }
        }
        EXPECT_TRUE(reference.messages.errors.empty());
        EXPECT_EQ(woken, !reference.made.sleeper.empty());
        EXPECT_EQ(mostGroups.back() > 1, batchSize <= c.sideBySideUpTo);
        // Scenes of several groups were solved side by side.
        for (std::size_t i = 0; i < islands.size(); ++i)
            EXPECT_EQ(mostThreads[i], std::max<std::size_t>(1, std::min(Threads[i], mostGroups[i])));
    }
}

INSTANTIATE_TEST_SUITE_P(NxIslands, NxIslandAgreement, ::testing::Range(std::size_t(0), std::size(Cases)),
                         [](const ::testing::TestParamInfo<std::size_t>& test) {
                             std::string name;
                             for (const char* c = Cases[test.param].name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(NxIslands, BatchesSharingAKinematicBodyAreSolvedAsOneGroup)
{
    // Three figures falling apart in the air, each its own island and batch;
    // two hang from one kinematic post, so their batches share it.
    World world(4, 1);
    NxActor* post = world.box(NxVec3(0.1f, 0.1f, 0.1f), at(0, 2, 0), NX_BF_KINEMATIC);
    for (const float z : {-0.5f, 0.5f}) {
        const std::vector<NxActor*> hanging = world.figure(NxVec3(0.225f, 2, z), 4);
        world.join(post, hanging.front(), NxVec3(0.1f, 0, z), NxVec3(-0.125f, 0, 0));
    }
    world.figure(NxVec3(0, 2, 3), 4);
    for (int frame = 0; frame < 10; ++frame) {
        world.step();
        EXPECT_EQ(world.bullet().lastSolve().batches, 3u);
        EXPECT_EQ(world.bullet().lastSolve().groups, 2u);
        EXPECT_EQ(world.bullet().lastSolve().threads, 2u);
    }
}

TEST(NxIslands, AWorldsHelperThreadsEndWithIt)
{
    // Made by a step that needs them, joined when the scene goes (the
    // sanitizers report a thread left running or a leak).
    auto world = std::make_unique<World>(3, 1);
    world->figure(NxVec3(0, 2, 0), 3);
    world->figure(NxVec3(0, 2, 3), 3);
    world->figure(NxVec3(0, 2, 6), 3);
    world->step();
    EXPECT_EQ(world->bullet().lastSolve().threads, 3u);
    world.reset();
}

} // namespace NxIslandTest
