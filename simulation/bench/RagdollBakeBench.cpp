// A crowd of ragdolls (the 60-joint "AutoCreatePhysics" character of the
// ragdoll tests; 10, 40, and 100 where memory allows) simulated for 600
// frames (10 s at 60 Hz; shorter runs of one ragdoll too) in one whole
// run with "PlayDuringSimulation" off, with their force constraints enabled
// (each driving its body through a drive body and two joints) and without
// (plain ragdolls falling; their controllers exist but stay inactive).
// Reported: the wall time against the 10 s of real time, and milliseconds
// per frame split into capture (keys written), refresh (animated values
// pushed), controllers (pre- and post-steps; the post-steps' share also
// holds the next frame's time being set, which no hook separates) and the
// physics step; the capture over the step, and how many parent worlds the
// capture worked out from the captured parents or read from the scene; the processor time of the run and of the bake beside
// their wall times (on a shared machine the wall time holds what other
// processes took); the peak resident memory and, at the end, the database's
// object heap and the process heap.
// Beside it, in the same binary, the reference: a plain Bullet world with
// the same bodies and the same joints (the drive bodies and their joints
// included), copied from the run's last frame, stepped 600 times with the
// same work: the layer's drives as Bullet's own springs, the layer's solver
// iterations (a new scene's accuracy: 100; Bullet's default is 10), nothing
// asleep; the ratio is the run's step time over Bullet's. Last, "BakeSimulation" of the
// crowd's motion onto their kinematics joints, against the same 10 s.

#include "core/animation/XTrajectory.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/commands/XSimulationCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "database/base/ObjectHeap.h"
#include "platform/physx/NxBullet.h"
#include "simulation/XPhysXControllers.h"
#include "simulation/XSimulation.h"
#include "simulation/tests/RagdollCharacter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace RagdollBakeBench {

using namespace KQX;
using KQX::bench::ApplicationScope;
using KQXSimulation::XPhysXCharacter;
using KQXSimulation::XPhysXEngine;
using KQXSimulation::XSimulation;
using KQXSimulation::test::Ragdoll;

constexpr double FramesPerSecond = 60.0;

// Where the time of a run goes --------------------------------------------------------

enum Phase { OtherPhase, CapturePhase, RefreshPhase, ControllersPhase, StepPhase, PhaseCount };

/// Attributes the time since the last switch to the phase that was running.
struct PhaseClock {
    using Clock = std::chrono::steady_clock;
    double seconds[PhaseCount] = {};
    Phase current = OtherPhase;
    Clock::time_point mark = Clock::now();

    void switchTo(Phase phase)
    {
        const Clock::time_point now = Clock::now();
        seconds[current] += std::chrono::duration<double>(now - mark).count();
        current = phase;
        mark = now;
    }
};

PhaseClock* g_clock = nullptr;

/// The physics character with its phases marked: a capture per joint, the
/// refresh before the controllers' pre-steps, the controllers' post-steps
/// after the character's own.
class TimedCharacter : public XPhysXCharacter {
public:
    using XPhysXCharacter::XPhysXCharacter;

protected:
    void doStorePhysicsState(XPhysicsJoint& joint) override
    {
        g_clock->switchTo(CapturePhase);
        XPhysXCharacter::doStorePhysicsState(joint);
        g_clock->switchTo(OtherPhase);
    }
    void doSimulationPreStep(float step) override
    {
        g_clock->switchTo(RefreshPhase);
        XPhysXCharacter::doSimulationPreStep(step);
        g_clock->switchTo(ControllersPhase); // the controllers' pre-steps follow
    }
    void doSimulationPostStep(float step) override
    {
        XPhysXCharacter::doSimulationPostStep(step);
        g_clock->switchTo(ControllersPhase);
    }
    /// Copies the scene for the reference first (see g_copy).
    void doDestroyPhysicsObjects() override;
};

/// The threads the layer's solve may use (the run's fourth argument; 0:
/// Bullet's own solve; −1: the scene's default), and the most it used.
long g_solveThreads = -1;
std::size_t g_solveThreadsUsed = 0;

class TimedEngine : public XPhysXEngine {
protected:
    KQXSimulation::XSimulationCharacter* doCreateCharacter(const XPhysicsJoint& root) override
    {
        return new TimedCharacter(XApplication::Instance().ActiveScene(), this, root);
    }
    void doRunSimulationStep() override
    {
        g_clock->switchTo(StepPhase);
        if (NxScene* scene = PhysXScene()) {
            if (g_solveThreads >= 0)
                scene->world().world.setSolveThreads(std::size_t(g_solveThreads));
            g_solveThreadsUsed = std::max(g_solveThreadsUsed, scene->world().world.lastSolve().threads);
        }
        XPhysXEngine::doRunSimulationStep();
        g_clock->switchTo(OtherPhase);
    }
};

// The plain Bullet reference ---------------------------------------------------------

/// A Bullet world holding copies of the layer's bodies (sharing their
/// shapes) and of its joints' constraints.
class BulletCopy {
public:
    void addBody(const NxActor& actor)
    {
        const btRigidBody& source = *actor.body().rigid;
        btCollisionShape* shape = cloneShape(*source.getCollisionShape());
        const btScalar inverse = source.getInvMass();
        const btVector3 inertiaInverse = source.getInvInertiaDiagLocal();
        btVector3 inertia(0, 0, 0);
        for (int i = 0; i < 3; ++i)
            inertia[i] = inertiaInverse[i] > 0 ? 1 / inertiaInverse[i] : 0;
        btRigidBody::btRigidBodyConstructionInfo info(inverse > 0 ? 1 / inverse : 0, nullptr, shape, inertia);
        info.m_startWorldTransform = source.getWorldTransform();
        auto body = std::make_unique<btRigidBody>(info);
        const bool kinematic = actor.readBodyFlag(NX_BF_KINEMATIC);
        if (kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Nothing sleeps: every body is stepped, as in the run.
        body->forceActivationState(DISABLE_DEACTIVATION);
        // An actor without collision (a drive body) takes part in no pair.
        if (actor.readActorFlag(NX_AF_DISABLE_COLLISION))
            m_world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, 0);
        else
            m_world.addRigidBody(body.get());
        m_copies[&source] = body.get();
        m_bodies.push_back(std::move(body));
    }
    void addJoint(const NxD6Joint& joint)
    {
        // Bullet's getters are not const.
        btGeneric6DofSpring2Constraint& source = *joint.body().constraint;
        btRigidBody* a = m_copies.at(&source.getRigidBodyA());
        btRigidBody* b = m_copies.at(&source.getRigidBodyB());
        auto copy = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, source.getFrameOffsetA(),
                                                                     source.getFrameOffsetB(), RO_XYZ);
        btVector3 low, high;
        source.getLinearLowerLimit(low);
        source.getLinearUpperLimit(high);
        copy->setLinearLowerLimit(low);
        copy->setLinearUpperLimit(high);
        source.getAngularLowerLimit(low);
        source.getAngularUpperLimit(high);
        copy->setAngularLowerLimit(low);
        copy->setAngularUpperLimit(high);
        btGeneric6DofSpring2Constraint& s = source;
        for (int i = 0; i < 6; ++i) {
            const bool angular = i >= 3;
            const bool spring = angular ? s.getRotationalLimitMotor(i - 3)->m_enableSpring
                                        : s.getTranslationalLimitMotor()->m_enableSpring[i];
            copy->enableSpring(i, spring);
            copy->setStiffness(i, angular ? s.getRotationalLimitMotor(i - 3)->m_springStiffness
                                          : s.getTranslationalLimitMotor()->m_springStiffness[i], false);
            copy->setDamping(i, angular ? s.getRotationalLimitMotor(i - 3)->m_springDamping
                                        : s.getTranslationalLimitMotor()->m_springDamping[i], false);
            copy->setEquilibriumPoint(i, angular ? s.getRotationalLimitMotor(i - 3)->m_equilibriumPoint
                                                 : s.getTranslationalLimitMotor()->m_equilibriumPoint[i]);
            copy->setParam(BT_CONSTRAINT_STOP_ERP, s.getParam(BT_CONSTRAINT_STOP_ERP, i), i);
            copy->setParam(BT_CONSTRAINT_STOP_CFM, s.getParam(BT_CONSTRAINT_STOP_CFM, i), i);
        }
        // The layer's own drives (its solver rows) as Bullet's springs, the
        // acceleration springs scaled by the inertia the layer measured last,
        // and the layer's iteration counts.
        const NxJointBody& layer = joint.body();
        for (int i = 0; i < 6; ++i) {
            const bool angular = i >= 3;
            const NxJointBody::AxisDrive& drive = angular ? layer.drives[i - 3] : layer.linearDrives[i];
            if (!drive.active)
                continue;
            const float scale = angular && layer.turning[i - 3] > 0.0f ? layer.turning[i - 3] : 1.0f;
            copy->enableSpring(i, true);
            copy->setStiffness(i, drive.spring * scale);
            copy->setDamping(i, drive.damping * scale);
            copy->setEquilibriumPoint(i, angular ? layer.equilibrium[i - 3] : 0.0f);
        }
        copy->setOverrideNumSolverIterations(source.getOverrideNumSolverIterations());
        m_world.getSolverInfo().m_numIterations =
            std::max(m_world.getSolverInfo().m_numIterations, source.getOverrideNumSolverIterations());
        m_world.addConstraint(copy.get(), true);
        m_constraints.push_back(std::move(copy));
    }
    void setGravity(const NxVec3& g) { m_world.setGravity(btVector3(g.x, g.y, g.z)); }
    void step(float dt) { m_world.stepSimulation(dt, 0, dt); }
    ~BulletCopy()
    {
        for (auto& constraint : m_constraints)
            m_world.removeConstraint(constraint.get());
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
    }
    std::size_t bodies() const { return m_bodies.size(); }
    std::size_t joints() const { return m_constraints.size(); }

private:
    /// A copy of the layer's shape (a compound of boxes, capsules and
    /// spheres), which goes with its actor.
    btCollisionShape* cloneShape(const btCollisionShape& shape)
    {
        std::unique_ptr<btCollisionShape> copy;
        if (const auto* compound = dynamic_cast<const btCompoundShape*>(&shape)) {
            auto parts = std::make_unique<btCompoundShape>(false);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                parts->addChildShape(compound->getChildTransform(i), cloneShape(*compound->getChildShape(i)));
            copy = std::move(parts);
        } else if (const auto* capsule = dynamic_cast<const btCapsuleShape*>(&shape)) {
            copy = std::make_unique<btCapsuleShape>(capsule->getRadius(), 2 * capsule->getHalfHeight());
        } else if (const auto* box = dynamic_cast<const btBoxShape*>(&shape)) {
            copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
        } else if (const auto* sphere = dynamic_cast<const btSphereShape*>(&shape)) {
            copy = std::make_unique<btSphereShape>(sphere->getRadius());
        } else {
            copy = std::make_unique<btSphereShape>(0.05f);
        }
        m_shapes.push_back(std::move(copy));
        return m_shapes.back().get();
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_configuration};
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> m_constraints;
    std::unordered_map<const btRigidBody*, btRigidBody*> m_copies;
};

/// The crowd's bodies and joints (drive bodies and drive joints included)
/// copied from the engine's characters.
std::unique_ptr<BulletCopy> copyScene(const XPhysXEngine& engine, const std::vector<Ragdoll>& crowd)
{
    auto copy = std::make_unique<BulletCopy>();
    copy->setGravity(engine.PhysXScene()->getGravity());
    std::vector<const NxD6Joint*> joints;
    for (std::size_t c = 0; c < crowd.size(); ++c) {
        const auto& character = static_cast<const XPhysXCharacter&>(*engine.Characters()[c]);
        for (const XPhysicsJoint& joint : crowd[c].physics) {
            if (const NxActor* actor = character.findPhysXActor(joint))
                copy->addBody(*actor);
            if (NxD6Joint* skeletal = character.findPhysXSkeletalJoint(joint))
                joints.push_back(skeletal);
        }
        for (KQXSimulation::XSimulationController* controller : character.Controllers()) {
            const auto* force = dynamic_cast<const KQXSimulation::XPhysXForceController*>(controller);
            if (!force || !force->runtime().driveBody())
                continue;
            copy->addBody(*force->runtime().driveBody());
            for (const NxD6Joint* drive : {force->runtime().angularJoint(), force->runtime().linearJoint()})
                if (drive)
                    joints.push_back(drive);
        }
    }
    for (const NxD6Joint* joint : joints)
        copy->addJoint(*joint);
    return copy;
}

// The run -----------------------------------------------------------------------------

/// Set by the run to the crowd; the first character released copies the
/// whole scene (the others still live) into g_copy.
const std::vector<Ragdoll>* g_crowd = nullptr;
std::unique_ptr<BulletCopy> g_copy;

/// The capture's parent worlds worked out from the captured parents and
/// read from the scene, over every character of the run.
std::size_t g_parentsWorkedOut = 0;
std::size_t g_parentsReadFromScene = 0;

void TimedCharacter::doDestroyPhysicsObjects()
{
    if (g_crowd && !g_copy && getScene())
        g_copy = copyScene(*static_cast<XPhysXEngine*>(Engine()), *g_crowd);
    g_parentsWorkedOut += Capture().parentsWorkedOut();
    g_parentsReadFromScene += Capture().parentsReadFromScene();
    XPhysXCharacter::doDestroyPhysicsObjects();
}

/// A scene of `frames` frames at 60 Hz, played without drawing.
void prepareScene(XScene& scene, int frames)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XJointLimitDef,
             new XPhysicsJointDef, new XPhysicsJointLimitDef, new XShapeDef, new XPrimitiveDef, new XPhysicsBodyDef,
             new XPhysicsConstraintDef, new XKinematicsConstraintDef, new XMatrixConversionDef, new XAnimationDef,
             new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef, new XCollisionGroupDef,
             new XRenderObjectDef, new XTrajectoryDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
    XChangeBlock block(scene, L"settings");
    XSceneSettings settings = scene.SceneSettings();
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(float(frames - 1) / float(FramesPerSecond));
    settings.SimulationRate().SetFloat(float(FramesPerSecond));
    settings.PlayDuringSimulation().SetBoolean(false);
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// The wall time and the processor time of a piece of work: on a shared
/// machine the wall time holds what other processes took.
struct Seconds {
    double wall = 0.0, cpu = 0.0;
};

Seconds secondsOf(const std::function<void()>& work)
{
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = processCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
            processCpuSeconds() - cpuBegin};
}

void crowdRun(benchmark::State& state)
{
    const bool constraints = state.range(0) != 0;
    const int crowdSize = static_cast<int>(state.range(1));
    const int frames = static_cast<int>(state.range(2));
    g_solveThreads = long(state.range(3));
    g_solveThreadsUsed = 0;
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene, frames);
    std::vector<Ragdoll> crowd;
    for (int i = 0; i < crowdSize; ++i)
        crowd.push_back(Ragdoll::build(scene, XVector3(float(i % 10) * 4.0f, 1.0f, float(i / 10) * 4.0f),
                                       L"doll" + std::to_wstring(i)));
    if (constraints)
        for (const Ragdoll& ragdoll : crowd)
            ragdoll.enableConstraints(scene, 10000.0f);
    const std::vector<XSimulation::EngineFactory> saved = XSimulation::EngineFactories();
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = {[] { return std::make_unique<TimedEngine>(); }};
    XSimulation::Instance().Startup();
    PhaseClock clock;
    g_clock = &clock;
    g_crowd = &crowd;
    Seconds run, bullet, bake;
    for (auto _ : state) {
        clock = PhaseClock();
        g_parentsWorkedOut = g_parentsReadFromScene = 0;
        run = secondsOf([] { XSimulation::Instance().SimulateAll(); });
        clock.switchTo(OtherPhase);
        if (g_copy)
            bullet = secondsOf([frames] {
                for (int frame = 0; frame < frames; ++frame)
                    g_copy->step(1.0f / 60.0f);
            });
        XBakeSimulation bakeOptions(XApplication::Instance().Settings().Object(L"BakeSimulation"));
        bakeOptions.SourceObjects().SetEnumeration(XBakeSimulation::AllCharacters);
        bakeOptions.TargetObjects().SetEnumeration(XBakeSimulation::KinematicsJoints);
        bake = secondsOf([&scene] {
            KQutils::Vector<XObject> results;
            scene.RunCommand(L"BakeSimulation", results);
        });
    }
    const double perFrame = 1000.0 / frames;
    const double realtime = frames / FramesPerSecond;
    state.counters["run_s"] = run.wall;
    state.counters["run_over_realtime"] = run.wall / realtime;
    state.counters["run_cpu_s"] = run.cpu;
    state.counters["run_cpu_over_realtime"] = run.cpu / realtime;
    state.counters["capture_ms_per_frame"] = clock.seconds[CapturePhase] * perFrame;
    state.counters["capture_over_step"] =
        clock.seconds[StepPhase] > 0.0 ? clock.seconds[CapturePhase] / clock.seconds[StepPhase] : 0.0;
    state.counters["parents_worked_out"] = double(g_parentsWorkedOut);
    state.counters["parents_read_from_scene"] = double(g_parentsReadFromScene);
    state.counters["refresh_ms_per_frame"] = clock.seconds[RefreshPhase] * perFrame;
    state.counters["controllers_ms_per_frame"] = clock.seconds[ControllersPhase] * perFrame;
    state.counters["step_ms_per_frame"] = clock.seconds[StepPhase] * perFrame;
    state.counters["solve_threads_used"] = double(g_solveThreadsUsed);
    state.counters["rest_ms_per_frame"] = clock.seconds[OtherPhase] * perFrame;
    if (g_copy) {
        state.counters["bullet_bodies"] = double(g_copy->bodies());
        state.counters["bullet_joints"] = double(g_copy->joints());
        state.counters["bullet_ms_per_frame"] = bullet.wall * perFrame;
        state.counters["bullet_cpu_ms_per_frame"] = bullet.cpu * perFrame;
        state.counters["step_over_bullet"] = bullet.wall > 0.0 ? clock.seconds[StepPhase] / bullet.wall : 0.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    // Where the memory is at the end of the bake: the regions of the
    // database's object heap (attributes, nodes and their records, which a
    // profiler of the process heap does not see), and the process heap's
    // blocks in use and what it holds from the system.
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["object_heap_mb"] = double(db::objectHeap().regionCount() * db::ObjectHeap::kRegionBytes) / MB;
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_in_use_mb"] = double(heap.uordblks + heap.hblkhd) / MB;
    state.counters["heap_held_mb"] = double(heap.arena + heap.hblkhd) / MB;
    state.counters["bake_s"] = bake.wall;
    state.counters["bake_over_realtime"] = bake.wall / realtime;
    state.counters["bake_cpu_s"] = bake.cpu;
    state.counters["bake_cpu_over_realtime"] = bake.cpu / realtime;
    g_copy.reset();
    // Closing the scene records no undo of its removal: at a hundred
    // ragdolls that record alone would be gigabytes.
    scene.SceneGraph()->setMaxUndoItems(0);
    g_crowd = nullptr;
    g_clock = nullptr;
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = saved;
}

// Arguments: 1 with the force constraints enabled, 0 without; the number
// of ragdolls; the number of frames (600: 10 s at 60 Hz); the threads the
// layer's solve may use (−1: the layer's default, the processors the
// process may run on; 0: Bullet's own solve, one island after another).
// The peak resident memory of the process is reported beside the times
// (run one case per process with --benchmark_filter to read it per case).
BENCHMARK(crowdRun)
    ->ArgNames({"constraints", "ragdolls", "frames", "threads"})
    ->Args({1, 10, 600, -1})
    ->Args({1, 10, 600, 0})
    ->Args({0, 10, 600, -1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// Larger crowds, each on its own (--benchmark_filter): 40 ragdolls take
// about 7 GB, 100 about 17 GB.
BENCHMARK(crowdRun)
    ->Name("crowdRunLarge")
    ->ArgNames({"constraints", "ragdolls", "frames", "threads"})
    ->Args({1, 40, 600, -1})
    ->Args({0, 40, 600, -1})
    ->Args({1, 100, 600, -1})
    ->Args({0, 100, 600, -1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// One ragdoll over growing runs: how the memory of a run grows with its
// frames.
BENCHMARK(crowdRun)
    ->Name("crowdRunLength")
    ->ArgNames({"constraints", "ragdolls", "frames", "threads"})
    ->Args({1, 1, 150, -1})
    ->Args({1, 1, 300, -1})
    ->Args({1, 1, 600, -1})
    ->Args({1, 1, 600, 0})
    ->Args({0, 1, 600, -1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace RagdollBakeBench
