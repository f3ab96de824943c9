#pragma once
/// \file
/// The tool and edit-mode commands: the five "Activate...Tool" commands,
/// "ToggleToolAxis" and the four "ToggleSelectedObjectSubObjectEditMode_<n>".

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(ActivateSelectTool, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ActivateMoveTool, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ActivateRotateTool, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ActivateScaleTool, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ActivateTimingTool, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ToggleToolAxis, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ToggleSelectedObjectSubObjectEditMode_1, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ToggleSelectedObjectSubObjectEditMode_2, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ToggleSelectedObjectSubObjectEditMode_3, KQX_COMMAND_RUNS)
KQX_PLAIN_COMMAND(ToggleSelectedObjectSubObjectEditMode_4, KQX_COMMAND_RUNS)

} // namespace KQX
