// A whole simulation run of a character whose physics chain has 60 joints,
// each with one body and one constraint (236 controllers), on the recording
// engine with "PlayDuringSimulation" off, over 181, 1,000 and 10,000
// frames, beside a plain reference in the same binary: preparing the same
// keys and writing them straight through SetTranslationKeyframe and
// SetRotationKeyframe. Counters: the frames, and milliseconds per frame for
// the capture, the controllers' reads and the rest of the loop. The cost per
// frame does not grow with the frames: writing a key neither ends the scene
// graph's recorded walks nor rebuilds a curve's segments, and a walk too
// large to record passes over the clean keys of the curves above it.

#include "core/animation/XAnimation.h"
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
#include "simulation/XSimulation.h"
#include "simulation/tests/RecordingEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;
using KQXSimulation::XSimulation;
using KQXSimulation::test::Recording;
using KQXSimulation::test::RecordingEngine;

constexpr int JointCount = 60;

/// The scene definitions a physics character needs, and a new scene.
void prepareScene(XScene& scene)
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
}

/// A character whose physics chain has `count` joints; the joints.
std::vector<XPhysicsJoint> buildCharacter(XScene& scene, int count, int frames)
{
    XChangeBlock block(scene, L"character");
    XSceneSettings settings = scene.SceneSettings();
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(static_cast<float>(frames - 1) / 60.0f);
    settings.SimulationRate().SetFloat(60.0f);
    settings.PlayDuringSimulation().SetBoolean(false);
    XObject character = scene.CreateObject(XCharacter::TypeID);
    XObject parent = scene.CreateObject(XPhysicsCharacter::TypeID, character);
    std::vector<XPhysicsJoint> joints;
    for (int i = 0; i < count; ++i) {
        XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID, parent));
        joint.SetTranslation(XVector3(0.0f, 0.1f, 0.0f));
        joint.CreatePhysicsBody();
        joint.CreatePhysicsConstraint();
        joints.push_back(joint);
        parent = joint;
    }
    return joints;
}

void simulationRun(benchmark::State& state, bool ours)
{
    const int frames = static_cast<int>(state.range(0));
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    const std::vector<XPhysicsJoint> joints = buildCharacter(scene, JointCount, frames);
    Recording recording;
    recording.logFrames = false;
    const std::vector<XSimulation::EngineFactory> saved = XSimulation::EngineFactories();
    XSimulation::EngineFactories() = {[&recording] { return std::make_unique<RecordingEngine>(recording); }};
    XSimulation::Instance().Startup();
    const XCharacter character(joints.front().Parent().Parent());
    double seconds = 0.0;
    for (auto _ : state) {
        recording.captureSeconds = recording.controllerSeconds = 0.0;
        const auto begin = std::chrono::steady_clock::now();
        if (ours) {
            XSimulation::Instance().SimulateAll();
        } else {
            XChangeBlock block(scene, L"keys");
            XCharacter(character).SetSimulationMode();
            for (int frame = 0; frame < frames; ++frame)
                for (XPhysicsJoint joint : joints) {
                    joint.SetTranslationKeyframe(XVector3(0.0f, 0.01f * frame, 0.0f), frame);
                    joint.SetRotationKeyframe(XVector3(0.02f * frame, 0.0f, 0.0f), frame);
                }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    const double runs = static_cast<double>(state.iterations());
    const double perFrame = 1000.0 / (runs * frames);
    state.counters["frames"] = frames;
    state.counters["ms_per_frame"] = seconds * perFrame;
    if (ours) {
        // The breakdown of the last run.
        const double last = 1000.0 / frames;
        state.counters["capture_ms_per_frame"] = recording.captureSeconds * last;
        state.counters["controllers_ms_per_frame"] = recording.controllerSeconds * last;
        state.counters["rest_ms_per_frame"] =
            seconds * perFrame - (recording.captureSeconds + recording.controllerSeconds) * last;
    }
    XSimulation::Shutdown();
    XSimulation::EngineFactories() = saved;
}

void BM_SimulationRun(benchmark::State& state) { simulationRun(state, true); }
void BM_SimulationRunReferenceKeys(benchmark::State& state) { simulationRun(state, false); }

BENCHMARK(BM_SimulationRun)->Arg(181)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SimulationRunReferenceKeys)->Arg(181)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
