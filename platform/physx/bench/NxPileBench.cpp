// 1,000 boxes falling into a pile on a floor: steps of the layer's scene
// beside the same bodies made in Bullet directly (one compound per body, as
// the layer makes them, and plain boxes). Each row reports its step rate;
// the ratio is the layer's rate over the compound reference's.

#include "platform/physx/NxPhysics.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

constexpr int Boxes = 1000;
constexpr float Step = 1.0f / 60.0f;
/// Frames stepped before timing, so the pile has formed and touches.
constexpr int Settle = 120;

/// Box i of the pile: a 10 × 10 grid of columns, 10 high, a little apart.
btVector3 place(int i) { return btVector3(float(i % 10) * 1.1f, 1.0f + float(i / 100) * 1.1f, float((i / 10) % 10) * 1.1f); }

struct NullStream : NxUserOutputStream {
    void reportError(NxErrorCode, const char*, const char*, int) override {}
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

void LayerPile(benchmark::State& state)
{
    NullStream stream;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(0, -9.81f, 0);
    NxScene* scene = sdk->createScene(sceneDesc);
    NxBoxShapeDesc floorShape;
    floorShape.dimensions = NxVec3(50, 0.5f, 50);
    NxActorDesc floorDesc;
    floorDesc.shapes.push_back(&floorShape);
    floorDesc.globalPose.t = NxVec3(0, -0.5f, 0);
    scene->createActor(floorDesc);
    NxBoxShapeDesc boxShape;
    boxShape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    NxBodyDesc body;
    for (int i = 0; i < Boxes; ++i) {
        NxActorDesc desc;
        desc.shapes.push_back(&boxShape);
        desc.body = &body;
        const btVector3 p = place(i);
        desc.globalPose.t = NxVec3(p.x(), p.y(), p.z());
        scene->createActor(desc);
    }
    for (int i = 0; i < Settle; ++i)
        scene->simulate(Step);
    for (auto _ : state) {
        scene->simulate(Step);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    NxReleasePhysicsSDK(sdk);
}

/// The same pile in Bullet directly; `compound` puts each box in a compound
/// of one child as the layer does.
void BulletPile(benchmark::State& state, bool compound)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 4;
    // The layer's world settings: penetration always recovered by split
    // impulses.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    btBoxShape floorShape(btVector3(50, 0.5f, 50));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    boxShape.setMargin(0.04f);
    btCompoundShape boxCompound(false);
    boxCompound.addChildShape(btTransform::getIdentity(), &boxShape);
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const auto add = [&](btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            boxShape.calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btMatrix3x3::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), &shape, inertia)));
        world.addRigidBody(bodies.back().get());
    };
    add(floorShape, 0.0f, btVector3(0, -0.5f, 0));
    for (int i = 0; i < Boxes; ++i)
        add(compound ? static_cast<btCollisionShape&>(boxCompound) : boxShape, 1.0f, place(i));
    for (int i = 0; i < Settle; ++i)
        world.stepSimulation(Step, 0);
    for (auto _ : state)
        world.stepSimulation(Step, 0);
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    for (const std::unique_ptr<btRigidBody>& body : bodies)
        world.removeRigidBody(body.get());
}

void BulletCompoundPile(benchmark::State& state) { BulletPile(state, true); }
void BulletBoxPile(benchmark::State& state) { BulletPile(state, false); }

} // namespace

BENCHMARK(BulletCompoundPile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BulletBoxPile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(LayerPile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
