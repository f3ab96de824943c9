#pragma once
/// \file
/// "Simulate" and "GenerateMotionPath" belong to the physics simulation and
/// the motion filter; until those libraries register their own, these
/// stand-ins hold the names, run in one transient block and do nothing.

#include "core/commands/XCommandClass.h"

namespace KQX {

/// The body of the stand-ins that run in one transient block.
#define KQX_COMMAND_RUNS_TRANSIENT                                                                                 \
protected:                                                                                                         \
    using XCommand::onPreRun;                                                                                      \
    void onPreRun() override { onPreRun(true); }

KQX_PLAIN_COMMAND(Simulate, KQX_COMMAND_RUNS_TRANSIENT)
KQX_PLAIN_COMMAND(GenerateMotionPath, KQX_COMMAND_RUNS_TRANSIENT)

#undef KQX_COMMAND_RUNS_TRANSIENT

} // namespace KQX
