// One drag step of the trajectory tool on a path of 2,000 spline keys whose
// timing curve has 2,000 keys, with 10 safe guards: the drop-off weights of
// one selected key (about 200 keys weigh more than 0), the weighted move,
// the smart repair of the timing curve, and the commit of the block with
// its undo record. The reference writes the same keys' points and the two
// timing arrays through raw attribute pointers in one block: the floor set
// by the writes, the curve's rebuild and the commit.
//
// A bend of n keys, every key weighted, at growing n: composed hinges keep
// it linear (the fitted complexity), beside the raw writes of the same keys.

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;

constexpr int kKeys = 2000;
constexpr int kGuards = 10;
constexpr int kSelected = kKeys / 2;
/// Arc length over which the drop-off reaches 0: about 100 keys each side.
constexpr float kDropOffRange = 100.0f;

/// A gently waving sampled path of n keys one unit apart in x.
KQX::XTrajectory makePath(KQX::XScene& scene, int n, bool smartEditing)
{
    KQX::XChangeBlock block(scene, L"path");
    KQX::XTrajectory path(scene.CreateNode(L"Trajectory"));
    for (int i = 0; i < n; ++i)
        path.AppendTranslationKeyframe(KQX::XVector3(float(i), std::sin(0.05f * float(i)), 0.0f));
    path.IsTranslationCurveSampled().SetBoolean(true);
    path.SmartEditing().SetEnumeration(smartEditing ? L"retainFeel" : L"notUsed");
    return path;
}

/// A sampled timing curve with one key on every path key, connected.
KQX::XAnimation makeTiming(KQX::XScene& scene, KQX::XTrajectory& path)
{
    KQX::XChangeBlock block(scene, L"timing");
    KQX::XAnimation timing(scene.CreateNode(L"Animation"));
    timing.SetKeyframeCount(kKeys);
    KQutils::Vector<float> times(kKeys), arcs(kKeys);
    for (int i = 0; i < kKeys; ++i) {
        times[std::size_t(i)] = float(i) / 30.0f;
        arcs[std::size_t(i)] = path.ArcLengthMap(float(i));
    }
    timing.KeyframeInputValues().SetFloat(times);
    timing.KeyframeOutputValues().SetFloat(arcs);
    timing.IsCurveSampled().SetBoolean(true);
    scene.SceneGraph()->connect(timing.OutputValue().getAttribute(), path.InputValue().getAttribute());
    return timing;
}

void addGuards(KQX::XScene& scene, KQX::XTrajectory& path)
{
    KQX::XChangeBlock block(scene, L"guards");
    for (int g = 0; g < kGuards; ++g)
        path.AddSafeGuard(KQX::XVector3(float(g * kKeys / kGuards + 37), 3.0f, 0.0f), 1.0f, KQX::XDropOff(2.0f));
}

void BM_TrajectoryDragStep(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    KQX::XTrajectory path = makePath(scene, kKeys, true);
    KQX::XAnimation timing = makeTiming(scene, path);
    addGuards(scene, path);
    const KQutils::Vector<int> selected{kSelected};
    const KQX::XDropOff dropOff(kDropOffRange);
    const KQX::XVector3 offset(0.0f, 0.001f, 0.0f);
    KQutils::Vector<float> weights;
    std::size_t weighted = 0;
    for (auto _ : state) {
        KQX::XChangeBlock block(scene, L"drag");
        path.ComputeTranslationWeights(selected, dropOff, weights);
        path.EditTranslationKeyframePosition_interactive(weights, offset);
        weighted = 0;
        for (float w : weights)
            weighted += w != 0.0f;
    }
    state.counters["weighted"] = double(weighted);
    benchmark::DoNotOptimize(timing.KeyframeInputValues().Float(kKeys - 1));
}
BENCHMARK(BM_TrajectoryDragStep)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_TrajectoryDragStepRawWrites(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    KQX::XTrajectory path = makePath(scene, kKeys, true);
    KQX::XAnimation timing = makeTiming(scene, path);
    addGuards(scene, path);
    auto* node = static_cast<sg::TrajectoryNode*>(path.getNode());
    KQutils::Vector<float> weights;
    path.ComputeTranslationWeights({kSelected}, KQX::XDropOff(kDropOffRange), weights);
    KQutils::Vector<float> times, arcs;
    timing.KeyframeInputValues().Floats(times);
    timing.KeyframeOutputValues().Floats(arcs);
    const KQP::Vector3 offset(0.0f, 0.001f, 0.0f);
    for (auto _ : state) {
        KQX::XChangeBlock block(scene, L"drag");
        sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
        for (unsigned i = 0; i < keys.size(); ++i) {
            if (weights[i] == 0.0f)
                continue;
            sg::TranslationKeyframeAttribute& key = *keys[i];
            const KQP::Vector3 d = offset * weights[i];
            key.m_inputTangentControlPoint->setValue((*key.m_inputTangentControlPoint)() + d);
            key.m_translation->setValue((*key.m_translation)() + d);
            key.m_outputTangentControlPoint->setValue((*key.m_outputTangentControlPoint)() + d);
        }
        benchmark::DoNotOptimize(node->arcLengthMap(1.0));
        timing.KeyframeInputValues().SetFloat(times);
        timing.KeyframeOutputValues().SetFloat(arcs);
    }
}
BENCHMARK(BM_TrajectoryDragStepRawWrites)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_TrajectoryBend(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    const int n = int(state.range(0));
    KQX::XTrajectory path = makePath(scene, n, false);
    const KQutils::Vector<float> weights(std::size_t(n), 0.001f);
    const KQX::XVector3 angles(0.0f, 0.0f, 0.01f);
    for (auto _ : state)
        path.BendTranslationKeyframePosition_interactive(weights, angles, true);
    state.SetComplexityN(n);
}
BENCHMARK(BM_TrajectoryBend)
    ->RangeMultiplier(2)
    ->Range(500, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_TrajectoryBendRawWrites(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    const int n = int(state.range(0));
    KQX::XTrajectory path = makePath(scene, n, false);
    auto* node = static_cast<sg::TrajectoryNode*>(path.getNode());
    const KQP::Vector3 offset(0.0f, 0.0001f, 0.0f);
    for (auto _ : state) {
        KQX::XChangeBlock block(scene, std::wstring());
        sg::TranslationKeyframeArray& keys = node->getTranslationKeyframes();
        for (unsigned i = 0; i < keys.size(); ++i) {
            sg::TranslationKeyframeAttribute& key = *keys[i];
            key.m_inputTangentControlPoint->setValue((*key.m_inputTangentControlPoint)() + offset);
            key.m_translation->setValue((*key.m_translation)() + offset);
            key.m_outputTangentControlPoint->setValue((*key.m_outputTangentControlPoint)() + offset);
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TrajectoryBendRawWrites)
    ->RangeMultiplier(2)
    ->Range(500, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
