#include "core/commands/XTrajectoryCommands.h"

#include "core/animation/XTrajectory.h"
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
    KQutils::Vector<XObject> selected;
    scene.Selection().Objects(selected);
    for (const XObject& object : selected)
        if (XTrajectory trajectory(object); trajectory.IsValid())
            rework(trajectory);
}

/// The option's count, at most `limit`.
int clampedCount(const XAttribute& option, int limit) { return std::min(option.Integer(), limit); }

} // namespace

void XFitTrajectory::onRun()
{
    reworkSelectedTrajectories(Scene(), [this](XTrajectory& trajectory) {
        using Limits = XTrajectoryCommandLimits;
        trajectory.FitSampledCurveTranslation(clampedCount(PreprocessingNewSegmentsNum(), Limits::Segments),
                                              ErrorTolerance().Float(),
                                              clampedCount(MaxRefinementIterationsNum(), Limits::Iterations),
                                              clampedCount(MaxSamplesNumberToFit(), Limits::SamplesToFit),
                                              clampedCount(RefinementsStepsNum(), Limits::Iterations));
    });
}

void XSampleTrajectoryAdaptively::onRun()
{
    reworkSelectedTrajectories(Scene(), [this](XTrajectory& trajectory) {
        using Limits = XTrajectoryCommandLimits;
        trajectory.AdaptiveSampling(ErrorTolerance().Float(), clampedCount(MinSegmentsNum(), Limits::Segments),
                                    clampedCount(TestSamplesNum(), Limits::TestSamples),
                                    clampedCount(RefinementIterationsNum(), Limits::Iterations));
    });
}

void XSampleTrajectoryUniformly::onRun()
{
    reworkSelectedTrajectories(Scene(), [this](XTrajectory& trajectory) {
        trajectory.UniformSampling(clampedCount(SegmentsNum(), XTrajectoryCommandLimits::Segments));
    });
}

void XToSplineTrajectory::onRun()
{
    reworkSelectedTrajectories(Scene(), [](XTrajectory& trajectory) { trajectory.ToSpline(); });
}

} // namespace KQX
