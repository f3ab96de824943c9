// The multi-segment spline fit of 10,000 samples of a helix with N fixed
// segments, beside the plain reference it replaces: the dense design
// matrix, its normal matrix AᵀA, a Gauss-Jordan inversion and the products
// (what the fit costs when each row's four entries are not exploited). The
// automatic search for N, which refits for every N tried, is measured on
// its own with the N it reaches.
//
// One drag step of the interactive timing slide on a timing curve of 10,000
// keys with 20 handles, beside the floor of writing the same outputs in one
// change block; and the same step as the timing tool makes it through the
// trajectory controller in the timing-handle edit mode (the tool's block,
// the controller's slide from the outputs it remembered at entry, the
// commit and the viewport update), beside the slide called directly.

#include "core/animation/SamplesFitter_multiFit.h"
#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchToolScene.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;

constexpr uint32_t kFitSamples = 10000;
constexpr int kTimingKeys = 10000;
constexpr int kTimingHandles = 20;

/// Points of a helix, one every 0.01 radians, and parameters 0, 1, 2 ...
struct HelixSamples {
    KQP::Matrix<double> points{kFitSamples, 3};
    KQP::Vector<double> parameters{kFitSamples};
    HelixSamples()
    {
        for (uint32_t i = 0; i < kFitSamples; ++i) {
            points.element(i, 0) = std::cos(0.01 * i);
            points.element(i, 1) = std::sin(0.01 * i);
            points.element(i, 2) = 0.001 * i;
            parameters[i] = double(i);
        }
    }
};

void BM_MultiFitBand(benchmark::State& state)
{
    const HelixSamples helix;
    const int segments = int(state.range(0));
    for (auto _ : state) {
        KQX::SamplesFitter_multiFit fitter;
        benchmark::DoNotOptimize(fitter.superSegmentFit(helix.points, helix.parameters, segments, 5, 0.001, 1e-12));
    }
    state.SetComplexityN(segments);
}
BENCHMARK(BM_MultiFitBand)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

/// The dense least-squares solve for N uniform segments.
void BM_MultiFitDenseReference(benchmark::State& state)
{
    const HelixSamples helix;
    const int segments = int(state.range(0));
    const uint32_t n = uint32_t(2 * segments + 2);
    const double spacing = double(kFitSamples - 1) / segments;
    for (auto _ : state) {
        KQP::Matrix<double> design(kFitSamples, n, 0.0);
        for (uint32_t s = 0; s < kFitSamples; ++s) {
            const double t = helix.parameters[s] / spacing;
            const int k = std::max(0, std::min(int(std::ceil(t)) - 1, segments - 1));
            const double u = t - k;
            const double v = 1.0 - u;
            const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
            const double w[4] = {k == 0 ? b[0] : -b[1], k == 0 ? b[1] : b[0] + 2 * b[1], b[2], b[3]};
            for (uint32_t a = 0; a < 4; ++a)
                design.element(s, uint32_t(2 * k) + a) = w[a];
        }
        KQP::Matrix<double> transposed(n, kFitSamples);
        for (uint32_t r = 0; r < kFitSamples; ++r)
            for (uint32_t c = 0; c < n; ++c)
                transposed.element(c, r) = design.element(r, c);
        const KQP::Matrix<double> normal = transposed * design;
        KQP::Matrix<double> inverse(n, n), work(n, n);
        benchmark::DoNotOptimize(inverse.setInverse(normal, work, 0.001));
        const KQP::Matrix<double> rows = inverse * (transposed * helix.points);
        benchmark::DoNotOptimize(rows.element(0, 0));
    }
}
BENCHMARK(BM_MultiFitDenseReference)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

/// The automatic search: every N from 1 up to the one that fits refits
/// and measures all samples.
void BM_MultiFitSearch(benchmark::State& state)
{
    const HelixSamples helix;
    const double tolerance = std::pow(10.0, -double(state.range(0)));
    int reached = 0;
    for (auto _ : state) {
        KQX::SamplesFitter_multiFit fitter;
        benchmark::DoNotOptimize(fitter.superSegmentFit(helix.points, helix.parameters, tolerance, 0.001, 1e-12));
        reached = fitter.getBreakPointsNum() - 1;
    }
    state.counters["N"] = reached;
}
BENCHMARK(BM_MultiFitSearch)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

/// A sampled path with a connected, sampled timing curve of kTimingKeys keys
/// and kTimingHandles handles over its span.
struct TimingScene {
    KQX::XTrajectory path;
    KQX::XAnimation timing;
    explicit TimingScene(KQX::XScene& scene)
    {
        KQX::XChangeBlock block(scene, L"timing");
        path = KQX::XTrajectory(scene.CreateNode(L"Trajectory"));
        for (int i = 0; i < 100; ++i)
            path.AppendTranslationKeyframe(KQX::XVector3(float(i), 0.0f, 0.0f));
        path.IsTranslationCurveSampled().SetBoolean(true);
        timing = KQX::XAnimation(scene.CreateNode(L"Animation"));
        timing.SetKeyframeCount(kTimingKeys);
        KQutils::Vector<float> times(kTimingKeys), arcs(kTimingKeys);
        for (int i = 0; i < kTimingKeys; ++i) {
            times[std::size_t(i)] = float(i) / 30.0f;
            arcs[std::size_t(i)] = float(i) / float(kTimingKeys - 1);
        }
        timing.KeyframeInputValues().SetFloat(times);
        timing.KeyframeOutputValues().SetFloat(arcs);
        timing.IsCurveSampled().SetBoolean(true);
        scene.SceneGraph()->connect(timing.OutputValue().getAttribute(), path.InputValue().getAttribute());
        path.TimingHandlesNum().SetInteger(kTimingHandles);
        KQutils::Vector<float> handleArcs(kTimingHandles);
        for (int h = 0; h < kTimingHandles; ++h)
            handleArcs[std::size_t(h)] = float(h) / float(kTimingHandles - 1);
        path.TimingHandlesArcLengthsArray().SetFloat(handleArcs);
        path.TimingCurveFirstKeyTime().SetFloat(0.0f);
        path.TimingCurveLastKeyTime().SetFloat(times[std::size_t(kTimingKeys - 1)]);
    }
    KQutils::Vector<float> outputs() const
    {
        KQutils::Vector<float> out;
        timing.KeyframeOutputValues().Floats(out);
        return out;
    }
};

void BM_TimingSlideDragStep(benchmark::State& state)
{
    ApplicationScope app;
    TimingScene timing(app.scene());
    const KQutils::Vector<float> initial = timing.outputs();
    KQutils::Vector<float> weights(kTimingHandles, 0.0f);
    weights[9] = 1.0f;
    weights[10] = 0.5f;
    float amount = 0.0f;
    for (auto _ : state) {
        amount += 1e-6f;
        timing.path.SlideTimingOnTrajectory_interactive(initial, weights, amount);
    }
}
BENCHMARK(BM_TimingSlideDragStep)->Unit(benchmark::kMillisecond);

void BM_TimingToolDragStep(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    KQX::bench::bindScene(scene);
    scene.CoreModule().Register(new KQX::XTrajectoryDef);
    TimingScene timing(scene);
    {
        KQX::XChangeBlock block(scene, L"pick");
        KQX::XSelection selection = scene.Selection();
        selection.Select(timing.path);
        scene.ChangeEditMode(2);
        selection.AppendSubObject(9);
        selection.AppendSubObject(10);
    }
    scene.SetActiveTool(KQX::XSceneSettings::TimingToolIndex);
    KQX::XTimingTool tool = scene.TimingTool();
    const KQutils::Vector<float> initial = timing.outputs();
    tool.Enter();
    float amount = 0.0f;
    for (auto _ : state) {
        amount += 1e-6f;
        tool.Slide().SetFloat(amount);
        tool.Run();
    }
    tool.Exit();
    // The keys the last step moved: those around the two picked handles.
    const KQutils::Vector<float> last = timing.outputs();
    int moved = 0;
    for (std::size_t k = 0; k < last.size(); ++k)
        moved += last[k] != initial[k];
    state.counters["moved"] = moved;
}
BENCHMARK(BM_TimingToolDragStep)->Unit(benchmark::kMillisecond);

void BM_TimingSlideRawWrites(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    TimingScene timing(scene);
    KQutils::Vector<float> outputs = timing.outputs();
    for (auto _ : state) {
        KQX::XChangeBlock block(scene, std::wstring());
        outputs[std::size_t(kTimingKeys / 2)] += 1e-9f;
        timing.timing.KeyframeOutputValues().SetFloat(outputs);
    }
}
BENCHMARK(BM_TimingSlideRawWrites)->Unit(benchmark::kMillisecond);

} // namespace
