#pragma once
/// \file
/// The selection commands: "SelectAll" (transforms, then shapes),
/// "ClearSelection", and the walks "SelectParent", "SelectChild",
/// "SelectPrevious" and "SelectNext", which replace each selected object by
/// its neighbour and change nothing in a sub-object edit mode. Each is one
/// undo step on the command's scene; no results.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(SelectAll, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ClearSelection, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SelectParent, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SelectChild, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SelectPrevious, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(SelectNext, KQX_COMMAND_RUNS)

} // namespace KQX
