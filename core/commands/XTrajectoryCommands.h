#pragma once
/// \file
/// The four commands that rework the selected trajectories: "FitTrajectory"
/// (a sparse spline fitted to the sampled path, through the five-argument
/// XTrajectory::FitSampledCurveTranslation), "SampleTrajectoryAdaptively"
/// (XTrajectory::AdaptiveSampling), "SampleTrajectoryUniformly"
/// (XTrajectory::UniformSampling) and "ToSplineTrajectory"
/// (XTrajectory::ToSpline, no options, so no settings object).
///
/// Each visits the selected objects in selection order, skips silently
/// every one that is not a trajectory, reads its options anew for each
/// trajectory and passes them on in the order above; a trajectory that
/// refuses does not stop the others. All edits of a run are one undo step.
///
/// Options come from the settings file and from scripts, and their ranges
/// reach the integer maximum. The work of a sampling or a fit grows with
/// the product of its counts (samples x test points x bisections, samples x
/// span x refinement steps), so each count is lowered to the limit below
/// before it is passed on; values below a count's minimum are passed as
/// they are and refused by the trajectory. At the limits, on a 25-key
/// spiral with tolerances below the positions' rounding, the slowest
/// adaptive sampling takes about 1 s and the slowest fit about 2 s
/// (optimised build); at the trajectory's own maxima the sampling alone
/// would take about a quarter of an hour.

#include "core/commands/XCommandClass.h"

namespace KQX {

/// The largest counts the trajectory commands pass on.
struct XTrajectoryCommandLimits {
    /// Uniform, adaptive minimum and fit preprocessing segments.
    static constexpr int Segments = 10000;
    /// Chord test points per adaptive candidate.
    static constexpr int TestSamples = 32;
    /// Adaptive bisections, fit bisections and fit refinement steps; 16
    /// halvings already split a span of Segments samples down to one.
    static constexpr int Iterations = 16;
    /// Samples one fitted segment may span.
    static constexpr int SamplesToFit = 256;
};

#define KQX_TRAJECTORY_OPTION(Options, Name) \
    XAttribute Name() const { return Attribute(sg::Options::Name); }

KQX_OPTIONS_COMMAND(FitTrajectory, XCommand, FitTrajectoryNode,
    KQX_TRAJECTORY_OPTION(FitTrajectoryOptions, PreprocessingNewSegmentsNum)
    KQX_TRAJECTORY_OPTION(FitTrajectoryOptions, ErrorTolerance)
    KQX_TRAJECTORY_OPTION(FitTrajectoryOptions, MaxRefinementIterationsNum)
    KQX_TRAJECTORY_OPTION(FitTrajectoryOptions, MaxSamplesNumberToFit)
    KQX_TRAJECTORY_OPTION(FitTrajectoryOptions, RefinementsStepsNum)
    KQX_COMMAND_RUNS)

KQX_OPTIONS_COMMAND(SampleTrajectoryAdaptively, XCommand, SampleTrajectoryAdaptivelyNode,
    KQX_TRAJECTORY_OPTION(SampleTrajectoryAdaptivelyOptions, ErrorTolerance)
    KQX_TRAJECTORY_OPTION(SampleTrajectoryAdaptivelyOptions, MinSegmentsNum)
    KQX_TRAJECTORY_OPTION(SampleTrajectoryAdaptivelyOptions, TestSamplesNum)
    KQX_TRAJECTORY_OPTION(SampleTrajectoryAdaptivelyOptions, RefinementIterationsNum)
    KQX_COMMAND_RUNS)

KQX_OPTIONS_COMMAND(SampleTrajectoryUniformly, XCommand, SampleTrajectoryUniformlyNode,
    KQX_TRAJECTORY_OPTION(SampleTrajectoryUniformlyOptions, SegmentsNum)
    KQX_COMMAND_RUNS)

KQX_PLAIN_COMMAND(ToSplineTrajectory, KQX_COMMAND_RUNS)

#undef KQX_TRAJECTORY_OPTION

} // namespace KQX
