// Ragdolls of 60 capsules and 59 limited, driven joints: steps of the
// layer's scene beside the same bodies and constraints made in Bullet
// directly. One ragdoll falling freely, and ten dropped 1 m onto a floor.
// An iteration is two seconds of the drop (120 steps; made untimed): the
// falling one never sleeps; the ten on the floor lie still within it, and the
// layer's sleep by the SDK's rule (0.4 s below its thresholds) while
// Bullet's own wait 2 s. Each row reports its step rate (an iteration's time
// over 120 is the time per step); the ratio is the layer's rate over
// Bullet's. The ten also with the layer's solve on one thread (Bullet's own
// solve, island after island) beside its islands solved side by side.
//
// A ragdoll is a spine of 20 links along z with two one-link legs on every
// spine link: 60 bodies, 59 joints (swings limited to 0.5 and
// 0.3, the twist to [−0.3, 0.7], swing and twist drives of 20 with damping 1
// as acceleration springs), eight solver iterations. The layer holds the
// swings in their elliptical cone, integrates the drives itself and lets
// bodies sleep by the SDK's rule; Bullet gets the box of two swing limits,
// its own springs, its own sleeping and the layer's rolling resistance.

#include "platform/physx/NxBullet.h"
#include "platform/physx/NxPhysics.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace NxRagdollBench {

constexpr float Step = 1.0f / 60.0f;
/// Steps timed per iteration: two seconds of a drop.
constexpr int Frames = 120;
constexpr int Spine = 20;
constexpr float Radius = 0.08f, Height = 0.14f, Gap = 0.3f;
constexpr unsigned Iterations = 8;
constexpr float Spring = 20.0f, Damping = 1.0f;

/// One link: where it is (the ragdoll's own frame), its parent (−1 for
/// the root) and the direction from the parent to it.
struct Link {
    btVector3 at;
    int parent;
    btVector3 along;
};

/// A spine of 20 links with a leg on each side of every spine link.
std::vector<Link> ragdollLinks()
{
    std::vector<Link> links;
    for (int i = 0; i < Spine; ++i) {
        links.push_back({btVector3(0, 0, Gap * float(i)), i == 0 ? -1 : int(links.size()) - 3, btVector3(0, 0, 1)});
        const int spine = int(links.size()) - 1;
        for (const float side : {-1.0f, 1.0f})
            links.push_back({btVector3(side * Gap, 0, Gap * float(i)), spine, btVector3(side, 0, 0)});
    }
    return links;
}

/// Ragdoll r's offset in the world: side by side, 1 m up.
btVector3 origin(int r) { return btVector3(float(r) * 3.0f, 1.0f, 0.0f); }

/// The joint frame at the midpoint between parent and child, its twist axis
/// along the link's direction, in a frame at `at`.
btTransform jointFrame(const Link& link, const btVector3& at)
{
    const btVector3 x = link.along;
    const btVector3 y(0, 1, 0);
    const btVector3 z = x.cross(y);
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                       link.at - link.along * (Gap * 0.5f) - at);
}

struct NullStream : NxUserOutputStream {
    void reportError(NxErrorCode, const char*, const char*, int) override {}
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

NxVec3 nx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }

/// The ragdolls through the layer.
struct LayerWorld {
    LayerWorld(int ragdolls, bool floor);
    ~LayerWorld() { NxReleasePhysicsSDK(sdk); }
    void step()
    {
        scene->simulate(Step);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    /// The share of the ragdolls' bodies asleep.
    double asleep() const
    {
        return double(std::count_if(parts.begin(), parts.end(), [](const NxActor* a) { return a->isSleeping(); })) /
               double(std::max<std::size_t>(parts.size(), 1));
    }
    NullStream stream;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
    NxScene* scene = nullptr;
    NxActor* firstActor = nullptr;
    std::vector<NxActor*> parts;
};

LayerWorld::LayerWorld(int ragdolls, bool floor)
{
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.81f, 0);
    scene = sdk->createScene(sceneDesc);
    if (floor) {
        NxBoxShapeDesc floorShape;
        floorShape.dimensions = NxVec3(50, 0.5f, 50);
        NxActorDesc floorDesc;
        floorDesc.shapes.push_back(&floorShape);
        floorDesc.globalPose.t = NxVec3(0, -0.5f, 0);
        scene->createActor(floorDesc);
    }
    const std::vector<Link> links = ragdollLinks();
    NxCapsuleShapeDesc capsule;
    capsule.radius = Radius;
    capsule.height = Height;
    NxBodyDesc body;
    body.solverIterationCount = Iterations;
    body.angularDamping = 0.0f;
    for (int r = 0; r < ragdolls; ++r) {
        std::vector<NxActor*> actors;
        for (const Link& link : links) {
            NxActorDesc desc;
            desc.shapes.push_back(&capsule);
            desc.body = &body;
            desc.globalPose.t = nx(origin(r) + link.at);
            actors.push_back(scene->createActor(desc));
            parts.push_back(actors.back());
            if (!firstActor)
                firstActor = actors.back();
            if (link.parent < 0)
                continue;
            const Link& parent = links[std::size_t(link.parent)];
            NxD6JointDesc joint;
            joint.actor[0] = actors[std::size_t(link.parent)];
            joint.actor[1] = actors.back();
            joint.xMotion = joint.yMotion = joint.zMotion = NX_D6JOINT_MOTION_LOCKED;
            for (int side = 0; side < 2; ++side) {
                const btTransform frame = jointFrame(link, side == 0 ? parent.at : link.at);
                joint.localAnchor[side] = nx(frame.getOrigin());
                joint.localAxis[side] = nx(frame.getBasis().getColumn(0));
                joint.localNormal[side] = nx(frame.getBasis().getColumn(1));
            }
            joint.swing1Motion = joint.swing2Motion = joint.twistMotion = NX_D6JOINT_MOTION_LIMITED;
            joint.swing1Limit.value = 0.5f;
            joint.swing2Limit.value = 0.3f;
            joint.twistLimit.low.value = -0.3f;
            joint.twistLimit.high.value = 0.7f;
            for (NxJointDriveDesc* drive : {&joint.swingDrive, &joint.twistDrive}) {
                drive->driveType = NX_D6JOINT_DRIVE_POSITION;
                drive->spring = Spring;
                drive->damping = Damping;
            }
            joint.useAccelerationSpring = 1;
            scene->createJoint(joint);
        }
    }
}

/// The layer's ragdolls with Bullet's own solve, one island after another
/// (the reference of the layer's islands solved side by side).
struct LayerWorldOneThread : LayerWorld {
    LayerWorldOneThread(int ragdolls, bool floor) : LayerWorld(ragdolls, floor)
    {
        scene->world().world.setSolveThreads(0);
    }
};

/// The same ragdolls in Bullet: one-child compounds (what the layer makes)
/// with the layer's mass and inertia, the same constraints with their
/// springs scaled once by the joint's effective inertia at the start.
struct BulletWorld {
    BulletWorld(int ragdolls, bool floor);
    ~BulletWorld()
    {
        for (const auto& c : constraints)
            world.removeConstraint(c.get());
        for (const auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void step() { world.stepSimulation(Step, 0); }
    /// The share of the ragdolls' bodies asleep.
    double asleep() const
    {
        std::size_t dynamic = 0, sleeping = 0;
        for (const auto& body : bodies)
            if (body->getInvMass() > 0) {
                ++dynamic;
                sleeping += body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
            }
        return double(sleeping) / double(std::max<std::size_t>(dynamic, 1));
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btCapsuleShape capsule{Radius, Height};
    btCompoundShape compound{false};
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> constraints;
};

/// The layer's resistance to rolling and spinning: Bullet combines a·rolling
/// × b·friction + a·friction × b·rolling, 0.005 m for frictions of 0.5 as
/// the layer's 2 cm per unit of their product (0.25).
void resistRolling(btRigidBody& body)
{
    body.setRollingFriction(0.005f);
    body.setSpinningFriction(0.005f);
}

BulletWorld::BulletWorld(int ragdolls, bool floor)
{
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = int(Iterations);
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    compound.addChildShape(btTransform::getIdentity(), &capsule);
    // The mass and inertia the layer gives a capsule link, so that both
    // worlds move alike.
    btScalar mass = 0.0f;
    btVector3 inertia;
    {
        const LayerWorld one(1, false);
        const NxActor* link = one.scene->getNbActors() > 0 ? one.firstActor : nullptr;
        mass = link->getMass();
        const NxVec3 tensor = link->getMassSpaceInertiaTensor();
        inertia.setValue(tensor.x, tensor.y, tensor.z);
    }
    if (floor) {
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btMatrix3x3::getIdentity(), btVector3(0, -0.5f, 0))));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, motions.back().get(), &floorShape)));
        resistRolling(*bodies.back());
        world.addRigidBody(bodies.back().get());
    }
    const std::vector<Link> links = ragdollLinks();
    for (int r = 0; r < ragdolls; ++r) {
        std::vector<btRigidBody*> made;
        for (const Link& link : links) {
            motions.push_back(
                std::make_unique<btDefaultMotionState>(btTransform(btMatrix3x3::getIdentity(), origin(r) + link.at)));
            bodies.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), &compound, inertia)));
            bodies.back()->setDamping(0.0f, 0.0f);
            resistRolling(*bodies.back());
            world.addRigidBody(bodies.back().get());
            made.push_back(bodies.back().get());
            if (link.parent < 0)
                continue;
            const Link& parent = links[std::size_t(link.parent)];
            constraints.push_back(std::make_unique<btGeneric6DofSpring2Constraint>(
                *made[std::size_t(link.parent)], *made.back(), jointFrame(link, parent.at), jointFrame(link, link.at),
                RO_XYZ));
            btGeneric6DofSpring2Constraint& c = *constraints.back();
            c.setLinearLowerLimit(btVector3(0, 0, 0));
            c.setLinearUpperLimit(btVector3(0, 0, 0));
            c.setLimitReversed(3, -0.3f, 0.7f);
            c.setLimit(4, -0.5f, 0.5f);
            c.setLimit(5, -0.3f, 0.3f);
            for (int axis = 3; axis < 6; ++axis) {
                // Two equal capsules: half the inertia about the axis.
                const float effective = 0.5f * (axis == 3 ? inertia.z() : inertia.x());
                c.enableSpring(axis, true);
                c.setStiffness(axis, Spring * effective, false);
                c.setDamping(axis, Damping * effective, false);
                c.setEquilibriumPoint(axis, 0.0f);
            }
            world.addConstraint(&c, true);
        }
    }
}

/// One iteration: the ragdolls made (untimed), then `Frames` steps timed
/// from the drop on; the share of the bodies asleep at its end is reported.
template <class World>
void Drop(benchmark::State& state, int ragdolls, bool floor)
{
    double asleep = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(ragdolls, floor);
        state.ResumeTiming();
        for (int i = 0; i < Frames; ++i)
            world->step();
        state.PauseTiming();
        asleep = world->asleep();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps/s"] = benchmark::Counter(double(Frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["asleep_at_end"] = asleep;
}

void BulletRagdoll(benchmark::State& state) { Drop<BulletWorld>(state, 1, false); }
void LayerRagdoll(benchmark::State& state) { Drop<LayerWorld>(state, 1, false); }
void BulletTenRagdollsOnAFloor(benchmark::State& state) { Drop<BulletWorld>(state, 10, true); }
void LayerTenRagdollsOnAFloor(benchmark::State& state) { Drop<LayerWorld>(state, 10, true); }
void LayerTenRagdollsOnAFloorOneThread(benchmark::State& state) { Drop<LayerWorldOneThread>(state, 10, true); }

BENCHMARK(BulletRagdoll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LayerRagdoll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BulletTenRagdollsOnAFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LayerTenRagdollsOnAFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LayerTenRagdollsOnAFloorOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace NxRagdollBench
