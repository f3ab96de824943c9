#pragma once
/// \file
/// The hierarchy, grouping and keying commands: "Delete", "Remove",
/// "Parent", "Unparent", "Group", "SetKey", "Characterize",
/// "SetConstraintTarget", "ClearConstraintTarget" and "ZoomToFit". They
/// work on the scene's selection.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(Delete, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(Remove, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(Parent, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(Unparent, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(Group, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetKey, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(Characterize, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SetConstraintTarget, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ClearConstraintTarget, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ZoomToFit, KQX_COMMAND_RUNS)

} // namespace KQX
