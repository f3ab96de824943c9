// The spatial smoother (two passes, the second with the first pass's median
// error, as the analysis runs it) and the temporal smoother (wnd 15) over a
// walking track, beside one smoothing fit of the whole track by
// KQP::BSplineSmoother. Each is run at 1,000 and 10,000 frames: the
// smoothers' cost per frame (items per second) should not change with the
// length of the track, and the ratio to the whole-track fit shows what the
// local windows cost.

#include "motionfilter/XSpatialSmoother.h"
#include "motionfilter/XTemporalSmoother.h"
#include "motionfilter/bench/WalkingTrack.h"

#include "numerics/curves/BSplineSmoother.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using KQXMotionFilter::bench::walkingTrack;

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
