// Turning the motion of 60 keyed joints over n frames into trajectories,
// beside a plain reference in the same run, at two lengths so that a cost
// growing faster than the frames shows:
// - "GenerateTrajectory" on a selected 60-joint skeleton (one sampling pass
//   for all joints; reference: stepping the scene time over the same
//   samples and reading every joint's world matrix, without building);
// - "BakeSimulation" onto trajectory handles of a character of 60 physics
//   joints (one generation per joint, as each joint gets its own trajectory
//   and constraint; reference: the same per-joint passes, only reading).
// Each run reports the undo record it leaves, the memory still in use after
// it (the objects it made and the undo record) and the time its undo takes.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "database/base/ObjectHeap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

constexpr float kRate = 60.0f;

/// The bytes in use: the object heap's regions that hold blocks and the
/// process heap's blocks in use (resident size would also count pages that
/// freed regions leave to the kernel lazily).
double bytesInUse()
{
    return static_cast<double>(db::objectHeap().regionCount() * db::ObjectHeap::kRegionBytes) +
           static_cast<double>(mallinfo2().uordblks);
}

/// A new scene with the definitions and commands the runs need, keeping
/// one undo step, and a time range of `frames` frames at 60 Hz.
void prepareScene(XScene& scene, int frames)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XPhysicsJointDef,
             new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef, new XMatrixConversionDef,
             new XPhysicsConstraintDef, new XPrimitiveDef, new XAnimationDef, new XTrajectoryDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
    XChangeBlock block(scene, L"range");
    XSceneSettings settings = scene.SceneSettings();
    settings.FrameRate().SetFloat(kRate);
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(static_cast<float>(frames) / kRate);
}

/// Keys each transform's X from 0 to 1 over the range, and turns it.
void animate(XScene& scene, const std::vector<XTransform>& transforms, int frames)
{
    XChangeBlock block(scene, L"keys");
    const float end = static_cast<float>(frames) / kRate;
    for (std::size_t i = 0; i < transforms.size(); ++i) {
        XTransform t = transforms[i];
        t.TranslationX().SetKeyframe(0.0f, 0.0f);
        t.TranslationX().SetKeyframe(end, 1.0f + 0.01f * static_cast<float>(i));
        t.RotationZ().SetKeyframe(0.0f, 0.0f);
        t.RotationZ().SetKeyframe(end, 1.0f);
    }
}

/// Steps the time over the n + 1 samples and reads each transform's world
/// matrix, `passes` times over (one pass per transform when `perSource`).
void sampleOnly(XScene& scene, const std::vector<XTransform>& transforms, int frames, bool perSource)
{
    XChangeBlock block(scene, L"reference");
    XAttribute time = scene.SceneSettings().Time();
    float sum = 0.0f;
    const auto pass = [&](std::size_t first, std::size_t last) {
        for (int f = 0; f <= frames; ++f) {
            time.SetFloat(static_cast<float>(f) / kRate);
            for (std::size_t i = first; i < last; ++i)
                sum += transforms[i].WorldMatrix().Matrix().Translation().X();
        }
    };
    if (perSource)
        for (std::size_t i = 0; i < transforms.size(); ++i)
            pass(i, i + 1);
    else
        pass(0, transforms.size());
    benchmark::DoNotOptimize(sum);
}

/// Runs the command once per iteration in the prepared scene, undoing it
/// (untimed) before the next, and reports keys, undo record and memory.
void runCommand(benchmark::State& state, XScene& scene, const std::wstring& command)
{
    double undoBytes = 0.0;
    double keptBytes = 0.0;
    int trajectories = 0;
    double undoSeconds = 0.0;
    for (auto _ : state) {
        const double before = bytesInUse();
        KQutils::Vector<XObject> results;
        scene.RunCommand(command, results);
        state.PauseTiming();
        keptBytes = bytesInUse() - before;
        undoBytes = static_cast<double>(scene.SceneGraph()->getUndoMemoryUsage());
        KQutils::Vector<XObject> made;
        scene.Objects(XTrajectory::TypeID, IsObjectType, made);
        trajectories = static_cast<int>(made.size());
        const auto undoStart = std::chrono::steady_clock::now();
        scene.Undo();
        undoSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - undoStart).count();
        state.ResumeTiming();
    }
    state.counters["trajectories"] = trajectories;
    state.counters["undo_MB"] = undoBytes / 1e6;
    state.counters["kept_MB"] = keptBytes / 1e6;
    state.counters["undo_s"] = undoSeconds;
}

/// "GenerateTrajectory" on the selected 60-joint skeleton, or the
/// reference sampling pass.
void generate(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    const int frames = static_cast<int>(state.range(0));
    prepareScene(scene, frames);
    std::vector<XTransform> joints;
    for (const XJoint& joint : bench::buildSkeleton(scene))
        joints.emplace_back(joint);
    animate(scene, joints, frames);
    {
        XChangeBlock block(scene, L"select");
        for (const XTransform& joint : joints)
            XSceneObject(joint).SelectAppend();
    }
    if (byCommand) {
        runCommand(state, scene, L"GenerateTrajectory");
    } else {
        for (auto _ : state)
            sampleOnly(scene, joints, frames, false);
    }
    state.SetItemsProcessed(state.iterations() * (frames + 1) * static_cast<int64_t>(joints.size()));
    state.SetComplexityN(frames);
}

/// A character of 60 physics joints in three chains of 20, each keyed.
std::vector<XTransform> buildPhysicsCharacter(XScene& scene)
{
    XChangeBlock block(scene, L"character");
    XCharacter character(scene.CreateObject(L"Character"));
    XObject physics = scene.CreateObject(L"PhysicsCharacter", character);
    physics.SetName(L"physics");
    std::vector<XTransform> joints;
    for (int chain = 0; chain < 3; ++chain) {
        XObject parent = physics;
        for (int j = 0; j < bench::kSkeletonJoints / 3; ++j) {
            XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID, parent));
            joint.SetName(L"joint" + std::to_wstring(chain) + L"_" + std::to_wstring(j));
            joints.emplace_back(joint);
            parent = joint;
        }
    }
    return joints;
}

/// "BakeSimulation" of every character onto trajectory handles, or the
/// reference per-joint sampling passes.
void bakeSimulation(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    const int frames = static_cast<int>(state.range(0));
    prepareScene(scene, frames);
    const std::vector<XTransform> joints = buildPhysicsCharacter(scene);
    animate(scene, joints, frames);
    if (byCommand) {
        runCommand(state, scene, L"BakeSimulation");
    } else {
        for (auto _ : state)
            sampleOnly(scene, joints, frames, true);
    }
    state.SetItemsProcessed(state.iterations() * (frames + 1) * static_cast<int64_t>(joints.size()));
    state.SetComplexityN(frames);
}

void BM_GenerateTrajectory60Joints(benchmark::State& state) { generate(state, true); }
void BM_GenerateTrajectory60JointsReference(benchmark::State& state) { generate(state, false); }
void BM_BakeSimulation60Joints(benchmark::State& state) { bakeSimulation(state, true); }
void BM_BakeSimulation60JointsReference(benchmark::State& state) { bakeSimulation(state, false); }

BENCHMARK(BM_GenerateTrajectory60Joints)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GenerateTrajectory60JointsReference)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BakeSimulation60Joints)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BakeSimulation60JointsReference)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
