// The three extractors over a 10,000-frame walk, each beside the plain
// least-squares work at its core in the same binary:
// - path extraction (mix of both feet, smoothing, fit; two passes as the
//   analysis runs them, the second with the first pass's median error)
//   beside one KQP::BSplineSolver fit of the mixed samples on the same knots;
// - the timing data (at most 20 Newton steps a frame) beside one
//   closestPointParameter() search per frame on the same path;
// - orientation extraction (headings, temporal smoothing, fit; two passes)
//   beside one least-squares fit of its headings on the same knots.

#include "motionfilter/XOrientationExtractor.h"
#include "motionfilter/XPathExtractor.h"
#include "motionfilter/XTimingExtractor.h"
#include "motionfilter/bench/WalkingTrack.h"

#include "numerics/curves/BSplineSolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using KQXMotionFilter::bench::walkingHeading;
using KQXMotionFilter::bench::walkingTrack;

constexpr uint32_t kFrames = 10000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A path extractor loaded with both feet of the walk.
void loadFeet(KQXMotionFilter::XPathExtractor<double>& e)
{
    e.setSize(kFrames, 2, 0, 0);
    e.getPathJoints().setX(0, walkingTrack(kFrames, 1.0));
    e.getPathJoints().setX(1, walkingTrack(kFrames, -1.0));
    KQP::Vector<double> weights(2, 1.0);
    e.getPathJoints().setWeights(weights);
    e.setArcWnd(0.5);
    e.setArcSpan(0.5);
    e.setStaticDist(0.01);
}

/// Both passes of the analysis; false when one failed.
bool extractPath(KQXMotionFilter::XPathExtractor<double>& e)
{
    e.setTols(kInfinity);
    if (e.filter() != 0)
        return false;
    e.setTols(e.getPathSmoother().getError());
    return e.filter() == 0;
}

/// A path extractor after both passes; false, with the benchmark marked
/// failed, when the extraction failed.
bool extractedPath(benchmark::State& state, KQXMotionFilter::XPathExtractor<double>& e)
{
    loadFeet(e);
    if (extractPath(e))
        return true;
    state.SkipWithError("the path extraction failed");
    return false;
}

void PathExtraction(benchmark::State& state)
{
    KQXMotionFilter::XPathExtractor<double> e;
    loadFeet(e);
    bool ok = true;
    for (auto _ : state)
        ok = extractPath(e) && ok;
    if (!ok)
        state.SkipWithError("the path extraction failed");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(PathExtraction)->Unit(benchmark::kMillisecond);

/// The reference: one fit of the mixed samples on the extracted knots.
void PathReferenceFit(benchmark::State& state)
{
    KQXMotionFilter::XPathExtractor<double> e;
    if (!extractedPath(state, e))
        return;
    const KQP::Matrix<double>& mix = e.getPathJoints().getWX();
    for (auto _ : state) {
        KQP::BSplineSolver<double> solver(4, e.getCurve().getKnots(), mix, e.getCurveMap());
        benchmark::DoNotOptimize(solver.getStatus());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(PathReferenceFit)->Unit(benchmark::kMillisecond);

void TimingData(benchmark::State& state)
{
    KQXMotionFilter::XPathExtractor<double> path;
    if (!extractedPath(state, path))
        return;
    KQXMotionFilter::XTimingExtractor<double> timing;
    timing.setSize(kFrames, 0, 0);
    for (auto _ : state) {
        timing.initSpatioTemporalConstraints(path.getCurve(), path.getCurveMap(), path.getPathSmoother().getSX());
        benchmark::DoNotOptimize(timing.getTimingData().data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(TimingData)->Unit(benchmark::kMillisecond);

/// The reference: the nearest path point of every smoothed sample.
void TimingReferenceClosestPoints(benchmark::State& state)
{
    KQXMotionFilter::XPathExtractor<double> path;
    if (!extractedPath(state, path))
        return;
    const KQP::Matrix<double>& samples = path.getPathSmoother().getSX();
    KQP::Vector<double> sample(3), point(3);
    for (auto _ : state) {
        double sum = 0.0;
        for (uint32_t i = 0; i < kFrames; ++i) {
            samples.getRow(i, sample);
            sum += path.getCurve().closestPointParameter(sample, point, 4);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(TimingReferenceClosestPoints)->Unit(benchmark::kMillisecond);

/// An orientation extractor loaded with the hips of the walk: the heading
/// with a twist of 0.15 radians each way per stride.
void loadHips(KQXMotionFilter::XOrientationExtractor<double>& e)
{
    e.setSize(kFrames, 0, 0);
    e.setWnd(15);
    e.setWndSpan(15.0);
    KQP::Matrix<double>& rs = e.getOrientationJoint().getOrientRs();
    for (uint32_t i = 0; i < kFrames; ++i) {
        const double t = i / 30.0;
        const double h = walkingHeading(t) + 0.15 * std::sin(2.0 * M_PI * t);
        rs.element(i, 0) = std::cos(h);
        rs.element(i, 2) = -std::sin(h);
        rs.element(i, 4) = 1.0;
        rs.element(i, 6) = std::sin(h);
        rs.element(i, 8) = std::cos(h);
    }
}

bool extractOrientation(KQXMotionFilter::XOrientationExtractor<double>& e)
{
    e.setTols(kInfinity);
    if (e.filter() != 0)
        return false;
    e.setTols(e.getOrientationSmoother().getError());
    return e.filter() == 0;
}

void OrientationExtraction(benchmark::State& state)
{
    KQXMotionFilter::XOrientationExtractor<double> e;
    loadHips(e);
    bool ok = true;
    for (auto _ : state)
        ok = extractOrientation(e) && ok;
    if (!ok)
        state.SkipWithError("the orientation extraction failed");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(OrientationExtraction)->Unit(benchmark::kMillisecond);

/// The reference: one fit of the raw headings on the extracted knots.
void OrientationReferenceFit(benchmark::State& state)
{
    KQXMotionFilter::XOrientationExtractor<double> e;
    loadHips(e);
    if (!extractOrientation(e)) {
        state.SkipWithError("the orientation extraction failed");
        return;
    }
    e.getOrientationJoint().compute();
    const KQP::Matrix<double> headings(kFrames, 1, e.getOrientationJoint().getRefTheta().data());
    for (auto _ : state) {
        KQP::BSplineSolver<double> solver(4, e.getCurve().getKnots(), headings, e.getCurveMap());
        benchmark::DoNotOptimize(solver.getStatus());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(OrientationReferenceFit)->Unit(benchmark::kMillisecond);

} // namespace
