// The per-frame work of the physics engine's character for 60 joints, each
// with one capsule body whose radius is animated, during a real run:
// - the pre-step refresh of the 60 body-animated joints (shapes remade at the
//   current radius, mass recomputed), beside a plain reference that makes
//   the same capsules straight through the layer from the bodies' values;
// - the capture of the 60 joints (one translation and one rotation key
//   each), beside a plain reference that writes the actors' poses as keys
//   directly (the joints sit at the identity, so local = world).
// Each timed frame follows one untimed tick of the run, so that the bodies,
// the keys and the time advance as in a run.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "simulation/XPhysXCharacter.h"
#include "simulation/XPhysXEngine.h"
#include "simulation/XSimulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace physx_frame_bench {

using namespace KQX;
using KQX::bench::ApplicationScope;
using KQXSimulation::XPhysXCharacter;
using KQXSimulation::XPhysXEngine;
using KQXSimulation::XSimulation;

constexpr int kJoints = 60;
constexpr int kFrames = 2000;

/// A new scene with 60 characters side by side, each a root physics joint
/// with a capsule body whose radius is keyed 0.1 → 0.2.
std::vector<XPhysicsJoint> buildScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XPhysicsJointDef,
             new XPhysicsJointLimitDef, new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef,
             new XPhysicsBodyDef, new XPhysicsConstraintDef, new XAnimationDef, new XMatrixConversionDef,
             new XCollisionGroupDef, new XShapeDef, new XRenderObjectDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
    XChangeBlock block(scene, L"character");
    XSceneSettings settings = scene.SceneSettings();
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(static_cast<float>(kFrames) / 60.0f);
    settings.SimulationRate().SetFloat(60.0f);
    settings.PlayDuringSimulation().SetBoolean(false);
    std::vector<XPhysicsJoint> joints;
    for (int i = 0; i < kJoints; ++i) {
        XObject character = scene.CreateObject(XCharacter::TypeID);
        XObject physics = scene.CreateObject(XPhysicsCharacter::TypeID, character);
        XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID, physics));
        joint.SetTranslation(XVector3(0.5f * float(i), 2.0f, 0.0f));
        XPhysicsBody body = joint.CreatePhysicsBody();
        body.Shape().SetEnumeration(1);
        body.Length().SetFloat(0.3f);
        XAnimation curve = body.Radius().CreateAnimation();
        curve.SetKeyframe(0.0f, 0.1f);
        curve.SetKeyframe(float(kFrames) / 60.0f, 0.2f);
        joints.push_back(joint);
    }
    return joints;
}

/// A physics run started and ticked once; its engine and characters (one
/// per joint, in the joints' order).
class RunScope {
public:
    RunScope()
    {
        joints = buildScene(app.scene());
        m_saved = XSimulation::EngineFactories();
        XSimulation::EngineFactories() = {[] { return std::make_unique<XPhysXEngine>(); }};
        XSimulation::Instance().Startup();
        XSimulation::Instance().SimulateInteractive();
        engine = static_cast<XPhysXEngine*>(XSimulation::Instance().Engines().front().get());
        for (const XPhysicsJoint& joint : joints)
            for (const auto& made : engine->Characters())
                if (made->RootPhysicsJoint() == joint)
                    characters.push_back(static_cast<XPhysXCharacter*>(made.get()));
        tick();
    }
    ~RunScope()
    {
        while (engine->IsRunning())
            tick();
        XSimulation::Shutdown();
        XSimulation::EngineFactories() = m_saved;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    void tick() { engine->onAppMainLoopTick(1, 16.0f); }

    ApplicationScope app;
    std::vector<XPhysicsJoint> joints;
    XPhysXEngine* engine = nullptr;
    std::vector<XPhysXCharacter*> characters;

private:
    std::vector<XSimulation::EngineFactory> m_saved;
};

/// The same capsules as the refresh makes, straight through the layer.
void refreshByHand(const RunScope& run)
{
    for (std::size_t i = 0; i < run.joints.size(); ++i) {
        const XPhysicsJoint& joint = run.joints[i];
        NxActor* actor = run.characters[i]->findPhysXActor(joint);
        const XPhysicsBody body = XPhysicsJoint(joint).PhysicsBody();
        NxCapsuleShapeDesc capsule;
        capsule.materialIndex = actor->getShape(0).getMaterial();
        capsule.radius = body.Radius().Float();
        capsule.height = body.Length().Float();
        capsule.density = body.Density().Float();
        const float c = std::cos(-1.5707964f);
        const float s = std::sin(-1.5707964f);
        capsule.localPose.M.m[1][1] = c;
        capsule.localPose.M.m[1][2] = -s;
        capsule.localPose.M.m[2][1] = s;
        capsule.localPose.M.m[2][2] = c;
        actor->wakeUp();
        actor->releaseShape(*actor->getShapes().front());
        actor->createShape(capsule);
        actor->updateMassFromShapes(1.0f, 0.0f);
    }
}

/// The actors' poses written as keys directly.
void captureByHand(const RunScope& run)
{
    const int frame = int(run.engine->CurrentSimulationFrameIndex());
    for (std::size_t i = 0; i < run.joints.size(); ++i) {
        XPhysicsJoint joint = run.joints[i];
        const NxMat34 pose = run.characters[i]->findPhysXActor(joint)->getGlobalPose();
        XMatrix world;
        world.SetXAxis(pose.M.m[0][0], pose.M.m[1][0], pose.M.m[2][0]);
        world.SetYAxis(pose.M.m[0][1], pose.M.m[1][1], pose.M.m[2][1]);
        world.SetZAxis(pose.M.m[0][2], pose.M.m[1][2], pose.M.m[2][2]);
        joint.SetTranslationKeyframe(XVector3(pose.t.x, pose.t.y, pose.t.z), frame);
        joint.SetRotationKeyframe(XVector3(XQuaternion(world.RotationEulerAngles())), frame);
    }
}

enum class Work { Refresh, RefreshByHand, Capture, CaptureByHand };

void frame(benchmark::State& state, Work work)
{
    RunScope run;
    for (auto _ : state) {
        state.PauseTiming();
        run.tick();
        state.ResumeTiming();
        switch (work) {
        case Work::Refresh:
            for (XPhysXCharacter* character : run.characters)
                character->OnSimulationPreStep(1.0f / 60.0f);
            break;
        case Work::RefreshByHand: refreshByHand(run); break;
        case Work::Capture:
            for (XPhysXCharacter* character : run.characters)
                character->StorePhysicsState();
            break;
        case Work::CaptureByHand: captureByHand(run); break;
        }
    }
    if (run.characters.size() != std::size_t(kJoints))
        state.SkipWithError("not every joint became a character");
    state.counters["joints"] = double(run.characters.size());
}

void BM_PhysXRefresh60BodyAnimatedJoints(benchmark::State& state) { frame(state, Work::Refresh); }
void BM_PhysXRefresh60ReferenceByHand(benchmark::State& state) { frame(state, Work::RefreshByHand); }
void BM_PhysXCapture60Joints(benchmark::State& state) { frame(state, Work::Capture); }
void BM_PhysXCapture60ReferenceByHand(benchmark::State& state) { frame(state, Work::CaptureByHand); }

// One run has 2,000 frames: the iterations stay within it.
BENCHMARK(BM_PhysXRefresh60BodyAnimatedJoints)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_PhysXRefresh60ReferenceByHand)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_PhysXCapture60Joints)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_PhysXCapture60ReferenceByHand)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace physx_frame_bench
