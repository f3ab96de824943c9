#pragma once
/// \file
/// "GenerateTrajectory": a trajectory and a timing curve for each selected
/// transform that moves over the scene's time range (XTrajectories), with
/// the options ParentFrame ("World", "Character", "Local"), SamplingFactor
/// (samples per frame), Visible and Colour. Answers the first new
/// trajectory; the results hold all of them in selection order.

#include "core/commands/XCommandClass.h"

namespace KQX {

#define KQX_GENERATE_TRAJECTORY_OPTION(Name)                                                                      \
    XAttribute Name() const { return Attribute(sg::GenerateTrajectoryOptions::Name); }

KQX_OPTIONS_COMMAND(GenerateTrajectory, XCommand, GenerateTrajectoryNode,
    KQX_GENERATE_TRAJECTORY_OPTION(ParentFrame)
    KQX_GENERATE_TRAJECTORY_OPTION(SamplingFactor)
    KQX_GENERATE_TRAJECTORY_OPTION(Visible)
    KQX_GENERATE_TRAJECTORY_OPTION(Colour)
protected:
    /// The command defaults, then "World", 1, visible and the trajectory's
    /// default colour.
    void onInitialize() override;
    void onRun() override;
)

#undef KQX_GENERATE_TRAJECTORY_OPTION

} // namespace KQX
