// The spatial smoother (two passes, the second with the first pass's median
// error, as the analysis runs it) and the temporal smoother (wnd 15) over a
// walking track, beside one smoothing fit of the whole track by
// KQP::BSplineSmoother. Each is run at 1,000 and 10,000 frames: the
// smoothers' cost per frame (items per second) should not change with the
// length of the track, and the ratio to the whole-track fit shows what the
// local windows cost.

#include "motionfilter/XSpatialSmoother.h"
#include "motionfilter/XTemporalSmoother.h"

#include "numerics/curves/BSplineSmoother.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

/// A walk at 1.4 m/s sampled at 30 frames per second: forward along z, the
/// root swaying sideways once per stride and bobbing in step, with a slow turn.
KQP::Matrix<double> walkingTrack(uint32_t frames)
{
    KQP::Matrix<double> track(frames, 3);
    double heading = 0.0;
    double x = 0.0;
    double z = 0.0;
    for (uint32_t r = 0; r < frames; ++r) {
        const double t = r / 30.0;
        heading = 0.3 * std::sin(0.05 * t);
        const double step = 1.4 / 30.0 * (1.0 + 0.15 * std::sin(4.0 * M_PI * t));
        x += step * std::sin(heading);
        z += step * std::cos(heading);
        const double sway = 0.04 * std::sin(2.0 * M_PI * t);
        track.element(r, 0) = x + sway * std::cos(heading);
        track.element(r, 1) = 0.0;
        track.element(r, 2) = z - sway * std::sin(heading);
    }
    return track;
}

void SpatialSmootherTwoPasses(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    const KQP::Matrix<double> track = walkingTrack(frames);
    KQXMotionFilter::XSpatialSmoother<double> smoother;
    smoother.setSize(3, frames);
    smoother.setArcWnd(0.5);
    for (auto _ : state) {
        smoother.setTols(std::numeric_limits<double>::infinity());
        smoother.filter(track);
        smoother.setTols(smoother.getError());
        benchmark::DoNotOptimize(smoother.filter(track));
    }
    if (smoother.fail())
        state.SkipWithError("the spatial smoother failed");
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(SpatialSmootherTwoPasses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void TemporalSmootherWnd15(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    const KQP::Matrix<double> track = walkingTrack(frames);
    KQXMotionFilter::XTemporalSmoother<double> smoother;
    smoother.setSize(3, frames);
    smoother.setWnd(15);
    smoother.setTols(1e-4);
    for (auto _ : state)
        benchmark::DoNotOptimize(smoother.filter(track));
    if (smoother.fail())
        state.SkipWithError("the temporal smoother failed");
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(TemporalSmootherWnd15)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The reference: one smoothing fit of the whole track over the frame index.
void WholeTrackFit(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    const KQP::Matrix<double> track = walkingTrack(frames);
    KQP::BSplineSmoother<double> fit(3, 1e-4 * frames);
    for (auto _ : state)
        benchmark::DoNotOptimize(fit.fit(track));
    if (fit.hasFailed())
        state.SkipWithError("the whole-track fit failed");
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(WholeTrackFit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
