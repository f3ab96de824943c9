// The interactive tools and sampled keying on a skeleton:
// - a rotate-tool step on the 60-joint skeleton, each joint with a limit
//   following it: one Run (the tool's block, the joint controller's turn of
//   every joint, the commit to the observers); aim 1 ms a step;
// - a move-tool step on 1,000 selected transforms; aim 16 ms a step;
// - InitializeAnimation of the 60 joints at 60 Hz over 10 minutes (36,001
//   keys on each of 240 curves).
// Each has a reference in the same run: the same edits made directly in one
// change block (the floor the tool's collecting and dispatching stand on),
// and for the keying the plain filling of arrays of the same sizes. Every
// step closes with a read of the last joint's world matrix, as a redraw would.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/bench/BenchToolScene.h"
#include "core/animation/XAnimation.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;
using KQX::bench::bindScene;
using KQX::bench::buildSkeleton;

constexpr float kTurnPerStep = 0.002f;
constexpr float kMovePerStep = 0.001f;
constexpr int kTransforms = 1000;
constexpr float kSampleRate = 60.0f;
constexpr float kRangeSeconds = 600.0f; ///< ten minutes
/// The skeleton with a limit on every joint, all joints selected.
std::vector<KQX::XJoint> limitedSkeleton(KQX::XScene& scene)
{
    std::vector<KQX::XJoint> joints = buildSkeleton(scene);
    KQutils::Vector<KQX::XObject> selected;
    {
        KQX::XChangeBlock block(scene, L"limits");
        for (KQX::XJoint& joint : joints) {
            joint.CreateJointLimit();
            selected.push_back(joint);
        }
    }
    scene.Selection().Select(selected);
    return joints;
}

/// 1,000 transforms under the origin, all selected.
std::vector<KQX::XTransform> selectedTransforms(KQX::XScene& scene)
{
    std::vector<KQX::XTransform> transforms;
    KQutils::Vector<KQX::XObject> selected;
    {
        KQX::XChangeBlock block(scene, L"transforms");
        for (int i = 0; i < kTransforms; ++i) {
            transforms.emplace_back(scene.CreateObject(KQX::XTransform::TypeID));
            selected.push_back(transforms.back());
        }
    }
    scene.Selection().Select(selected);
    return transforms;
}

void BM_RotateToolStepOnLimitedSkeleton(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    bindScene(scene);
    std::vector<KQX::XJoint> joints = limitedSkeleton(scene);
    KQX::XRotateTool tool = scene.RotateTool();
    tool.RotationAxis().SetVector(KQX::XVector3(0.0f, 1.0f, 0.0f));
    tool.RotationAngle().SetFloat(kTurnPerStep);
    tool.Enter();
    for (auto _ : state) {
        tool.Run();
        benchmark::DoNotOptimize(joints.back().WorldTranslation().X());
    }
    tool.Exit();
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(tool.Objects().size()));
}
BENCHMARK(BM_RotateToolStepOnLimitedSkeleton)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_RotateLimitedSkeletonDirectly(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    bindScene(scene);
    std::vector<KQX::XJoint> joints = limitedSkeleton(scene);
    const KQX::XVector3 axis(0.0f, 1.0f, 0.0f);
    for (auto _ : state) {
        {
            KQX::XChangeBlock block(scene, std::wstring());
            for (KQX::XJoint& joint : joints)
                joint.WorldRotateByAxisAngle(axis, kTurnPerStep);
        }
        benchmark::DoNotOptimize(joints.back().WorldTranslation().X());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(joints.size()));
}
BENCHMARK(BM_RotateLimitedSkeletonDirectly)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_MoveToolStepOnTransforms(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    bindScene(scene);
    std::vector<KQX::XTransform> transforms = selectedTransforms(scene);
    KQX::XMoveTool tool = scene.MoveTool();
    tool.TranslationX().SetFloat(kMovePerStep);
    tool.Enter();
    for (auto _ : state) {
        tool.Run();
        benchmark::DoNotOptimize(transforms.back().WorldTranslation().X());
    }
    tool.Exit();
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(tool.Objects().size()));
}
BENCHMARK(BM_MoveToolStepOnTransforms)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_MoveTransformsDirectly(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    bindScene(scene);
    std::vector<KQX::XTransform> transforms = selectedTransforms(scene);
    const KQX::XVector3 step(kMovePerStep, 0.0f, 0.0f);
    for (auto _ : state) {
        {
            KQX::XChangeBlock block(scene, std::wstring());
            for (KQX::XTransform& transform : transforms)
                transform.WorldTranslate(step);
        }
        benchmark::DoNotOptimize(transforms.back().WorldTranslation().X());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(transforms.size()));
}
BENCHMARK(BM_MoveTransformsDirectly)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_InitializeAnimationOfSkeleton(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    bindScene(scene);
    std::vector<KQX::XJoint> joints = buildSkeleton(scene);
    scene.SceneSettings().StartTime().SetFloat(0.0f);
    scene.SceneSettings().EndTime().SetFloat(static_cast<float>(state.range(0)));
    long long keys = 0;
    for (auto _ : state) {
        {
            KQX::XChangeBlock block(scene, L"initialise");
            for (KQX::XJoint& joint : joints)
                joint.InitializeAnimation(kSampleRate);
        }
        keys += 4LL * joints.size() * joints.front().TranslationX().Animation().KeyframeCount();
    }
    state.SetItemsProcessed(keys);
}
// Ten minutes, beside one minute to show how the cost grows with the keys.
// One iteration each: every run keeps its undo item, and ten minutes of
// rotation keys hold several gigabytes.
BENCHMARK(BM_InitializeAnimationOfSkeleton)->Arg(60)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The floor: writing as many key times and values into plain arrays.
void BM_FillSampleArrays(benchmark::State& state)
{
    const int count = static_cast<int>(kRangeSeconds * kSampleRate) + 1;
    const std::size_t curves = 4u * KQX::bench::kSkeletonJoints;
    std::vector<std::vector<float>> times(curves), values(curves);
    for (auto _ : state) {
        for (std::size_t c = 0; c < curves; ++c) {
            times[c].assign(static_cast<std::size_t>(count), 0.0f);
            values[c].assign(static_cast<std::size_t>(count), 1.0f);
            for (int i = 0; i < count; ++i)
                times[c][static_cast<std::size_t>(i)] = static_cast<float>(i) / kSampleRate;
        }
        benchmark::DoNotOptimize(times.back().back());
        benchmark::DoNotOptimize(values.back().back());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(curves) * count);
}
BENCHMARK(BM_FillSampleArrays)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
