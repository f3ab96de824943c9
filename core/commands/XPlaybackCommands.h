#pragma once
/// \file
/// The history and playback commands: "Undo", "Redo", "Play",
/// "PlayReverse", "PlayToggle", "Stop" and the four frame commands. Each
/// forwards to the scene and opens no change block of its own: undo and redo
/// are ignored while a block is open, and playback keeps its own transient
/// block open while it plays, which must be the outermost one. No results.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(Undo, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(Redo, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(Play, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(PlayReverse, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
/// Stops when playing or simulating, else plays forward.
KQX_PLAIN_COMMAND(PlayToggle, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(Stop, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(GoToFirstFrame, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(GoToPreviousFrame, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(GoToNextFrame, KQX_COMMAND_RUNS_WITHOUT_BLOCK)
KQX_PLAIN_COMMAND(GoToLastFrame, KQX_COMMAND_RUNS_WITHOUT_BLOCK)

} // namespace KQX
