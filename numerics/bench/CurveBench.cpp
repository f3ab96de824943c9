// B-spline curves at animation sizes: hinted evaluation of many channels
// against a plain span-cached evaluator, the arc-length map of a long
// curve, smoothing fits over sliding windows and a least-squares fit of a
// long take. Each reports the allocations one pass makes.

#include "numerics/curves/BSplineCurve.h"
#include "numerics/curves/BSplineSmoother.h"
#include "numerics/curves/BSplineSolver.h"
#include "numerics/tests/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Curve = KQP::BSplineCurve<double>;
using KQP::test::AllocationCounter;

constexpr uint32_t kJoints = 60;
constexpr uint32_t kChannelsPerJoint = 3;
constexpr uint32_t kFrames = 10000;
constexpr uint32_t kChannelSpans = 400;

/// A cubic channel over frames 0 .. kFrames - 1 with wavy control points.
Curve makeChannel(uint32_t seed)
{
    Curve channel(4, 1, kChannelSpans + 3);
    channel.setUniformKnots(0.0, double(kFrames - 1));
    for (uint32_t i = 0; i < channel.numControlPoints(); ++i)
        channel.getCoefficients().element(0, i) = std::sin(0.05 * i + seed) + 0.01 * seed;
    return channel;
}

std::vector<Curve> makeChannels()
{
    std::vector<Curve> channels;
    channels.reserve(kJoints * kChannelsPerJoint);
    for (uint32_t c = 0; c < kJoints * kChannelsPerJoint; ++c)
        channels.emplace_back(makeChannel(c));
    return channels;
}

KQP::Vector<double> framesParameters()
{
    KQP::Vector<double> frames(kFrames);
    frames.setLinearRange(0.0, double(kFrames - 1));
    return frames;
}

/// The reference: a plain evaluator of a cubic with a clamped knot vector
/// that keeps the span of the previous parameter, moves it forward and
/// computes the four basis functions on the stack with the same recurrence.
void evaluatePlain(const Curve& curve, const KQP::Vector<double>& x, double* out)
{
    const double* u = curve.getKnots().data();
    const double* points = curve.getCoefficients().data();
    const uint32_t lastSpan = curve.numControlPoints() - 1;
    uint32_t span = 3;
    for (uint32_t i = 0; i < x.size(); ++i) {
        const double t = x[i];
        while (span < lastSpan && u[span + 1] <= t)
            ++span;
        double n[4] = {1.0, 0.0, 0.0, 0.0};
        double left[4] = {};
        double right[4] = {};
        for (uint32_t j = 1; j <= 3; ++j) {
            left[j] = t - u[span + 1 - j];
            right[j] = u[span + j] - t;
            double saved = 0.0;
            for (uint32_t r = 0; r < j; ++r) {
                const double q = n[r] / (right[r + 1] + left[j - r]);
                n[r] = saved + right[r + 1] * q;
                saved = left[j - r] * q;
            }
            n[j] = saved;
        }
        double value = 0.0;
        for (uint32_t r = 0; r < 4; ++r)
            value += n[r] * points[span - 3 + r];
        out[i] = value;
    }
}

void HintedEvaluation(benchmark::State& state)
{
    const std::vector<Curve> channels = makeChannels();
    const KQP::Vector<double> frames = framesParameters();
    KQP::Matrix<double> out(kFrames, 1);
    std::vector<double> plain(kFrames);
    evaluatePlain(channels[7], frames, plain.data());
    channels[7].evaluate(frames, out);
    for (uint32_t i = 0; i < kFrames; ++i)
        if (out.element(i, 0) != plain[i])
            state.SkipWithError("the evaluators disagree");
    // One hinted evaluation, the hint left by the one before.
    long allocations = 0;
    {
        KQP::Vector<double> point(1);
        uint32_t index = 0;
        channels[0].evaluate(frames[5], index, point, true);
        AllocationCounter counter;
        channels[0].evaluate(frames[6], index, point, true);
        allocations = counter.count();
    }
    for (auto _ : state) {
        for (const Curve& channel : channels) {
            channel.evaluate(frames, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * channels.size());
    state.counters["allocations"] = double(allocations);
    state.SetLabel("vs PlainSpanCachedEvaluation");
}
BENCHMARK(HintedEvaluation)->Unit(benchmark::kMillisecond);

void PlainSpanCachedEvaluation(benchmark::State& state)
{
    const std::vector<Curve> channels = makeChannels();
    const KQP::Vector<double> frames = framesParameters();
    std::vector<double> out(kFrames);
    for (auto _ : state) {
        for (const Curve& channel : channels) {
            evaluatePlain(channel, frames, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * channels.size());
}
BENCHMARK(PlainSpanCachedEvaluation)->Unit(benchmark::kMillisecond);

/// A three-dimensional cubic of 1000 spans winding round a helix.
void ArcLengthMap(benchmark::State& state)
{
    constexpr uint32_t spans = 1000;
    Curve helix(4, 3, spans + 3);
    helix.setUniformKnots(0.0, 1.0);
    for (uint32_t i = 0; i < helix.numControlPoints(); ++i) {
        helix.getCoefficients().element(0, i) = std::cos(0.1 * i);
        helix.getCoefficients().element(1, i) = std::sin(0.1 * i);
        helix.getCoefficients().element(2, i) = 0.01 * i;
    }
    KQP::ArcLengthMap<double> map;
    for (auto _ : state) {
        helix.buildArcLengthMap(map, 1e-6);
        benchmark::DoNotOptimize(map.size());
    }
    state.counters["entries"] = double(map.size());
}
BENCHMARK(ArcLengthMap)->Unit(benchmark::kMillisecond);

/// One channel of noisy samples, kFrames + 30 long.
KQP::Matrix<double> noisySamples(uint32_t count)
{
    KQP::Matrix<double> samples(count, 1);
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = (double((seed >> 8) % 1000) / 1000.0 - 0.5) * 0.02;
        samples.element(i, 0) = std::sin(0.02 * i) + noise;
    }
    return samples;
}

/// A smoothing fit of every 31-sample window of a 10k-frame channel.
void SmoothingFitWindows(benchmark::State& state)
{
    constexpr uint32_t window = 31;
    const KQP::Matrix<double> samples = noisySamples(kFrames + window - 1);
    KQP::Vector<double> parameters(window);
    parameters.setLinearRange(0.0, double(window - 1));
    KQP::Matrix<double> slice(window, 1);
    KQP::BSplineSmoother<double> smoother(1, window * 1e-4);
    for (auto _ : state) {
        for (uint32_t start = 0; start < kFrames; ++start) {
            for (uint32_t i = 0; i < window; ++i)
                slice.element(i, 0) = samples.element(start + i, 0);
            benchmark::DoNotOptimize(smoother.fit(parameters, slice));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(SmoothingFitWindows)->Unit(benchmark::kMillisecond);

/// An order-4 least-squares fit of 10k three-dimensional samples with 500
/// control points.
void LeastSquaresFit(benchmark::State& state)
{
    constexpr uint32_t count = 10000;
    constexpr uint32_t controlPoints = 500;
    KQP::Matrix<double> samples(count, 3);
    KQP::Vector<double> parameters(count);
    parameters.setLinearRange(0.0, 1.0);
    for (uint32_t i = 0; i < count; ++i) {
        samples.element(i, 0) = std::cos(6.0 * parameters[i]);
        samples.element(i, 1) = std::sin(9.0 * parameters[i]);
        samples.element(i, 2) = parameters[i] * parameters[i];
    }
    for (auto _ : state) {
        KQP::BSplineSolver<double> solver(4, controlPoints - 3, samples, parameters);
        if (solver.getStatus() != KQP::BSplineSolver<double>::Success)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(solver.getCurve().getCoefficients().data());
    }
}
BENCHMARK(LeastSquaresFit)->Unit(benchmark::kMillisecond);

} // namespace
