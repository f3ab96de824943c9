#pragma once
/// \file
/// "GenerateMotionPath" belongs to the motion filter; until that library
/// registers its own, this stand-in holds the name, runs in one transient
/// block and does nothing.

#include "core/commands/XCommandClass.h"

namespace KQX {

/// The body of the stand-ins that run in one transient block.
#define KQX_COMMAND_RUNS_TRANSIENT                                                                                 \
protected:                                                                                                         \
    using XCommand::onPreRun;                                                                                      \
    void onPreRun() override { onPreRun(true); }

KQX_PLAIN_COMMAND(GenerateMotionPath, KQX_COMMAND_RUNS_TRANSIENT)

#undef KQX_COMMAND_RUNS_TRANSIENT

} // namespace KQX
