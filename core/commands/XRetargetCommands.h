#pragma once
/// \file
/// The retarget commands, one per operation of the retargeting engine
/// (core/animation/XRetargeting.h), each handing back the engine's results:
/// - "RetargetAttach": the first two selected transforms become the source
///   and the target of a new retarget node (the one result); the source's
///   previous node is removed first;
/// - "RetargetDetach": removes the nodes the first selected character's
///   joints feed;
/// - "RetargetSetJointsToOrigin", "RetargetSetJointOrigins": restore or
///   store the joints' origin poses;
/// - "RetargetSetJointReferent" (the second selected transform, or the
///   first itself), "RetargetSetJointReferentToWorld",
///   "RetargetResetJointReferents": set referents.
/// Each works on the scene it runs on, the one its change block and mode
/// test use.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(RetargetAttach, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetDetach, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetSetJointsToOrigin, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetSetJointOrigins, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetSetJointReferent, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetSetJointReferentToWorld, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(RetargetResetJointReferents, KQX_COMMAND_RUNS)

} // namespace KQX
