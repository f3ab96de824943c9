#pragma once
/// \file
/// The IK commands: each gives one operation of the IK rig service
/// (core/animation/XInverseKinematics.h) a name, an undo step and the
/// scene-mode rule, and passes it the scene the command runs on, so that
/// every edit of the run lands in that scene's undo step.
/// - "CreateIKRig": builds a rig from the selected joints and hands back
///   the service's results (the new solver);
/// - "SetIKRootJoints", "SetIKEndEffectors": add the selected transforms to
///   the selected rig as roots or end effectors and rebuild it;
/// - "SetIKBindPose", "ClearLastIKBindPose", "ClearAllIKBindPoses": record
///   the rig's present pose, drop its last pose, drop every pose;
/// - "SetIKPoleVectorPairs": control and reference pole vectors for the
///   selected joint of the selected rig (two "CreatePoleVector" runs nested
///   in this run's step).
/// Only "CreateIKRig" hands back results.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(CreateIKRig, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetIKBindPose, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ClearLastIKBindPose, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ClearAllIKBindPoses, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetIKRootJoints, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetIKEndEffectors, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetIKPoleVectorPairs, KQX_COMMAND_RUNS)

} // namespace KQX
