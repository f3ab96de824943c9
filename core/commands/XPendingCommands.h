#pragma once
/// \file
/// The commands whose work comes with the editing engines not built into
/// the core yet (mirror creation). They
/// exist by name, class, definition and options, so they are registered and
/// their settings objects made; a run opens and closes an empty change block
/// and returns nothing. "Simulate" and "GenerateMotionPath" belong to the
/// physics simulation and the motion filter; until those register their
/// own, these stand-ins hold their names and run in a transient block.

#include "core/commands/XGenerateTrajectory.h"
#include "core/commands/XIKCommands.h"
#include "core/commands/XSimulationCommands.h"
#include "core/commands/XTrajectoryCommands.h"
#include "core/creation/XAutoCreatePhysics.h"
#include "core/creation/XConstraintCommands.h"
#include "core/creation/XCreateJoint.h"
#include "core/creation/XCreatePhysicsBody.h"
#include "core/creation/XCreatePhysicsConstraint.h"
#include "core/creation/XCreatePhysicsJoint.h"
#include "core/creation/XCreatePhysicsJointLimit.h"

namespace KQX {

KQX_OPTIONS_COMMAND(CreateMirrorConstraints, XCommand, CreateMirrorConstraintsNode)
KQX_OPTIONS_COMMAND(Mirror, XCommand, MirrorNode)

/// The body of the stand-ins that run in one transient block.
#define KQX_COMMAND_RUNS_TRANSIENT                                                                                 \
protected:                                                                                                         \
    using XCommand::onPreRun;                                                                                      \
    void onPreRun() override { onPreRun(true); }

KQX_PLAIN_COMMAND(Simulate, KQX_COMMAND_RUNS_TRANSIENT)
KQX_PLAIN_COMMAND(GenerateMotionPath, KQX_COMMAND_RUNS_TRANSIENT)

#undef KQX_COMMAND_RUNS_TRANSIENT

} // namespace KQX
