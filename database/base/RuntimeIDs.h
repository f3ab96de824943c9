#pragma once
/// \file
/// The process-wide source of attribute runtime IDs. Every attribute takes
/// its ID from here when it is made; db::Registry answers and switches it
/// (getNewRuntimeID, enableRuntimeIDGeneration) and starts it afresh when
/// it shuts down.

namespace db::runtimeids {

namespace detail {
/// The source's state. Constant-initialised, so that it holds before any
/// static constructor runs; read inline by next(), which every attribute
/// constructor calls (a call into the library for each cost a load of a
/// hundred thousand attributes about a percent).
struct Source {
    int nextID = 0;
    bool on = true;
};
extern constinit Source source;
} // namespace detail

/// The next runtime ID (0, 1, 2, ...), or -1 while generation is off.
inline int next() { return detail::source.on ? detail::source.nextID++ : -1; }
/// Switches generation on or off (off while undo records are read back, so
/// that attributes keep the IDs stored for them).
void enable(bool on);
/// Back to 0 with generation on.
void reset();

} // namespace db::runtimeids
