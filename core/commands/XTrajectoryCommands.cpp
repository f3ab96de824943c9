/*
 * Reworks the selected trajectories by fitting, resampling or conversion to a spline. Each command
 * with options reads them once, lowers counts that exceed their limits, and applies the same
 * values to every valid trajectory in the selection. Selected objects of other kinds are skipped.
 */
#include "core/commands/XTrajectoryCommands.h"

#include "core/animation/XTrajectory.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XSelection.h"

#include <algorithm>

namespace KQX {

namespace {

/// Calls `rework` on every selected trajectory, in selection order; its
/// answer (whether the trajectory took the change) is not used.
template <class Rework>
void reworkSelectedTrajectories(XScene& scene, Rework&& rework)
{
    // The selection is copied into a local list first, so the loop is unaffected if a rework
    // changes the selection.
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    for (const XObject& object : selected)
        if (XTrajectory trajectory(object); trajectory.IsValid())
            rework(trajectory);
}

/// The option's count, at most `limit`; a count above it is lowered with a
/// warning naming the option and the value used.
int clampedCount(const XAttribute& option, int limit)
{
    // Only the upper end is checked: with a limit of 100, 250 becomes 100, while 0 or -5 is passed
    // on unchanged.
    const int count = option.Integer();
    if (count <= limit)
        return count;
    XApplication::Instance().LogWarning(L"The option %ls is %d, more than %d; %d is used.", option.Name().c_str(),
                                        count, limit, limit);
    return limit;
}

} // namespace

void XFitTrajectory::onRun()
{
    using Limits = XTrajectoryCommandLimits;
    // Read ahead of the loop, so an excessive count is warned about once per run, not once per
    // trajectory, and even when no trajectory is selected.
    const int segments = clampedCount(PreprocessingNewSegmentsNum(), Limits::Segments);
    const float tolerance = ErrorTolerance().Float();
    const int iterations = clampedCount(MaxRefinementIterationsNum(), Limits::Iterations);
    const int samples = clampedCount(MaxSamplesNumberToFit(), Limits::SamplesToFit);
    // Refinement steps share the limit of the iterations.
    const int steps = clampedCount(RefinementsStepsNum(), Limits::Iterations);
    reworkSelectedTrajectories(Scene(), [&](XTrajectory& trajectory) {
        trajectory.FitSampledCurveTranslation(segments, tolerance, iterations, samples, steps);
    });
}

void XSampleTrajectoryAdaptively::onRun()
{
    using Limits = XTrajectoryCommandLimits;
    const float tolerance = ErrorTolerance().Float();
    const int segments = clampedCount(MinSegmentsNum(), Limits::Segments);
    const int testSamples = clampedCount(TestSamplesNum(), Limits::TestSamples);
    const int iterations = clampedCount(RefinementIterationsNum(), Limits::Iterations);
    // Capturing by reference is sound because the lambda is called only before onRun returns.
    reworkSelectedTrajectories(Scene(), [&](XTrajectory& trajectory) {
        trajectory.AdaptiveSampling(tolerance, segments, testSamples, iterations);
    });
}

void XSampleTrajectoryUniformly::onRun()
{
    const int segments = clampedCount(SegmentsNum(), XTrajectoryCommandLimits::Segments);
    reworkSelectedTrajectories(Scene(), [&](XTrajectory& trajectory) { trajectory.UniformSampling(segments); });
}

void XToSplineTrajectory::onRun()
{
    // Takes no options, so there is nothing to limit.
    reworkSelectedTrajectories(Scene(), [](XTrajectory& trajectory) { trajectory.ToSpline(); });
}

} // namespace KQX
