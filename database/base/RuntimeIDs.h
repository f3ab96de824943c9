#pragma once
/// \file
/// The process-wide source of attribute runtime IDs. Every attribute takes
/// its ID from here when it is made; db::Registry answers and switches it
/// (getNewRuntimeID, enableRuntimeIDGeneration) and starts it afresh when
/// it shuts down.

namespace db::runtimeids {

/// The next runtime ID (0, 1, 2, ...), or -1 while generation is off.
int next();
/// Switches generation on or off (off while undo records are read back, so
/// that attributes keep the IDs stored for them).
void enable(bool on);
/// Back to 0 with generation on.
void reset();

} // namespace db::runtimeids
