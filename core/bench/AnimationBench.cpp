// Editing, resampling and fitting long animation curves, each beside a
// plain reference in the same run:
// - DeleteKeyframes over the middle half of the input range of an n-key
//   curve (reference: compacting eight plain float arrays the same way);
//   deleting key by key closes the gap in eight arrays per key, which is
//   quadratic, so the fitted complexity is the figure to watch;
// - UniformSampling of an n-key curve into n + 1 keys (reference: the
//   node's evaluation at the same inputs into plain arrays);
// - FitSampledCurve of an n-key sampled curve (reference: the sample fitter
//   alone on the same samples);
// - SamplesFitter_simpleFit of n samples (reference: one chord-length
//   parameterisation and Bezier evaluation pass over the samples, the least
//   any fit of them does).
// - AnimationClipInTheBlockThatGrewIt: an n-key curve grown and clipped to a
//   hundredth inside one change block (reference: the same growth without
//   the clip); the clip must stay linear in what it removes.
// The key-by-key deletion is measured too, at 1k to 8k keys, to show the
// cost the range deletion avoids. Sizes run from 1k to 16k keys with the complexity fitted; 10k is the size
// of interest. Each edit is one undo step, and the undo history keeps one.

#include "core/animation/SamplesFitter_simpleFit.h"
#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSelection.h"
#include "core/values/XQuaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using KQX::XAnimation;
using KQX::bench::ApplicationScope;

constexpr double FitTolerance = 1e-3;
constexpr int RefinementLimit = 8;
constexpr int MaxSamplesPerSegment = 64;
constexpr int Reparameterisations = 2;

/// The curve's output at key i: a wave with some detail, so that a fit
/// needs many segments, as many per thousand keys at every length.
float waveAt(int i)
{
    const double x = 0.02 * i;
    return static_cast<float>(std::sin(x) + 0.25 * std::sin(3.7 * x));
}

/// A started application with a new scene that keeps one undo step.
class CurveScene {
public:
    CurveScene()
    {
        KQX::XScene& s = scope.scene();
        s.CoreModule().Register(new KQX::XSceneSettingsDef);
        s.CoreModule().Register(new KQX::XSelectionDef);
        s.New();
        s.SceneGraph()->setMaxUndoItems(1);
    }

    /// A linear float curve of n keys at inputs 0 .. n - 1 following the
    /// wave, every key array sized n; flagged sampled when asked.
    XAnimation makeCurve(int n, bool sampled)
    {
        KQX::XScene& s = scope.scene();
        KQX::XChangeBlock block(s, L"curve");
        if (m_curve.IsValid())
            m_curve.Delete();
        m_curve = XAnimation(s.CreateNode(L"Animation"));
        m_curve.InitializeKeyframes(n, 0.0f, 1.0f, 0.0f, XAnimation::LinearInterpolation,
                                    XAnimation::LinearContinuity);
        m_curve.SetKeyframeCount(n);
        KQutils::Vector<float> outputs;
        for (int i = 0; i < n; ++i)
            outputs.push_back(waveAt(i));
        m_curve.KeyframeOutputValues().SetFloat(outputs);
        m_curve.IsCurveSampled().SetBoolean(sampled);
        return m_curve;
    }

private:
    ApplicationScope scope;
    XAnimation m_curve;
};

/// n samples (input, output) of the wave.
KQP::Matrix<double> waveSamples(int n)
{
    KQP::Matrix<double> samples(static_cast<uint32_t>(n), 2);
    for (int i = 0; i < n; ++i) {
        samples.element(static_cast<uint32_t>(i), 0) = i;
        samples.element(static_cast<uint32_t>(i), 1) = waveAt(i);
    }
    return samples;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Arg(10000)->Complexity(benchmark::oN)->Unit(
        benchmark::kMillisecond);
}

void AnimationDeleteKeyframesHalfRange(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    for (auto _ : state) {
        state.PauseTiming();
        XAnimation curve = curves.makeCurve(n, false);
        state.ResumeTiming();
        curve.DeleteKeyframes(0.25f * n, 0.75f * n - 1);
        benchmark::DoNotOptimize(curve.KeyframeCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationDeleteKeyframesHalfRange)->Apply(sizes);

/// The general path the range deletion replaces: every key in the range
/// deleted on its own, highest index first (quadratic; smaller sizes).
void AnimationDeleteKeyframesKeyByKey(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    for (auto _ : state) {
        state.PauseTiming();
        XAnimation curve = curves.makeCurve(n, false);
        state.ResumeTiming();
        KQX::XChangeBlock block(curve.Database(), L"");
        for (int i = static_cast<int>(0.75f * n) - 1; i >= static_cast<int>(0.25f * n); --i)
            curve.KeyframeByAttributeIndex(i).Delete();
        benchmark::DoNotOptimize(curve.KeyframeCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationDeleteKeyframesKeyByKey)
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 13)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

/// Reference: the same survivors kept from eight plain arrays.
void AnimationDeleteKeyframesHalfRangeReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::vector<float>> arrays(8, std::vector<float>(static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i)
        arrays[0][static_cast<std::size_t>(i)] = static_cast<float>(i);
    for (auto _ : state) {
        std::vector<std::vector<float>> work = arrays;
        const std::vector<float> inputs = work[0];
        for (std::vector<float>& array : work) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < array.size(); ++i)
                if (!(inputs[i] >= 0.25f * n && inputs[i] <= 0.75f * n - 1))
                    array[kept++] = array[i];
            array.resize(kept);
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationDeleteKeyframesHalfRangeReference)->Apply(sizes);

/// A rotation curve (a compound key each) grown to n keys and clipped back to a hundredth of them inside
/// the one change block, as a simulation run ended early clips the curves
/// it recorded: the keys added and removed in one block are discarded at
/// its end. Reference: the same curve grown in its block without the clip.
void growCurveInOneBlock(benchmark::State& state, bool clip)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    KQX::XScene& s = KQX::XApplication::Instance().ActiveScene();
    for (auto _ : state) {
        KQX::XChangeBlock block(s, L"run");
        XAnimation curve(s.CreateNode(L"Animation"));
        curve.OutputMode().SetEnumeration(XAnimation::RotationOutputMode);
        curve.InitializeKeyframes(n, 0.0f, 1.0f, KQX::XQuaternion());
        if (clip)
            curve.SetKeyframeCount(n / 100);
        benchmark::DoNotOptimize(curve.KeyframeCount());
        curve.Delete();
    }
    state.SetComplexityN(n);
}

void AnimationClipInTheBlockThatGrewIt(benchmark::State& state) { growCurveInOneBlock(state, true); }
BENCHMARK(AnimationClipInTheBlockThatGrewIt)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 16)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void AnimationClipInTheBlockThatGrewItReference(benchmark::State& state) { growCurveInOneBlock(state, false); }
BENCHMARK(AnimationClipInTheBlockThatGrewItReference)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 16)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void AnimationUniformSampling(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    XAnimation curve = curves.makeCurve(n, false);
    for (auto _ : state) {
        curve.UniformSampling(n - 1);
        benchmark::DoNotOptimize(curve.KeyframeCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationUniformSampling)->Apply(sizes);

/// Reference: the node's value at each sample input, into plain arrays.
void AnimationUniformSamplingReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    XAnimation curve = curves.makeCurve(n, false);
    auto* node = static_cast<sg::AnimationNode*>(curve.getNode());
    for (auto _ : state) {
        std::vector<std::vector<float>> arrays(8, std::vector<float>(static_cast<std::size_t>(n)));
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(double(n - 1) * i / (n - 1));
            arrays[0][static_cast<std::size_t>(i)] = x;
            node->compute(x, arrays[1][static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(arrays.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationUniformSamplingReference)->Apply(sizes);

void AnimationFitSampledCurve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CurveScene curves;
    int keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        XAnimation curve = curves.makeCurve(n, true);
        state.ResumeTiming();
        curve.FitSampledCurve(0, static_cast<float>(FitTolerance), RefinementLimit, MaxSamplesPerSegment,
                              Reparameterisations);
        keys = curve.KeyframeCount();
    }
    state.counters["keys"] = keys;
    state.SetComplexityN(n);
}
BENCHMARK(AnimationFitSampledCurve)->Apply(sizes);

/// Reference for both fits: one pass of chord-length parameters and Bezier
/// evaluation over the samples.
void AnimationFitOnePassReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const KQP::Matrix<double> samples = waveSamples(n);
    std::vector<double> parameters(static_cast<std::size_t>(n));
    for (auto _ : state) {
        double length = 0.0, sum = 0.0;
        for (int i = 1; i < n; ++i) {
            const double dx = samples.element(uint32_t(i), 0) - samples.element(uint32_t(i - 1), 0);
            const double dy = samples.element(uint32_t(i), 1) - samples.element(uint32_t(i - 1), 1);
            length += std::sqrt(dx * dx + dy * dy);
            parameters[static_cast<std::size_t>(i)] = length;
        }
        for (int i = 0; i < n; ++i) {
            const double t = parameters[static_cast<std::size_t>(i)] / length;
            const double s = 1.0 - t;
            sum += s * s * s + 3.0 * t * s * s + 3.0 * t * t * s + t * t * t;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(n);
}
BENCHMARK(AnimationFitOnePassReference)->Apply(sizes);

void SamplesFitterSimpleFit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const KQP::Matrix<double> samples = waveSamples(n);
    int breaks = 0;
    for (auto _ : state) {
        KQX::SamplesFitter_simpleFit fitter;
        fitter.fit(samples, FitTolerance, RefinementLimit, MaxSamplesPerSegment, Reparameterisations);
        breaks = fitter.getBreakPointsNum();
    }
    state.counters["breaks"] = breaks;
    state.SetComplexityN(n);
}
BENCHMARK(SamplesFitterSimpleFit)->Apply(sizes);

} // namespace
