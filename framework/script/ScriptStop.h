#pragma once
/// \file
/// VEK::ScriptStop: ending a running script from outside it. A script that
/// loops keeps the GUI thread, so nothing queued for the main loop reaches
/// it; instead the running interpreters look at one flag:
/// - Lua: a count hook on the shared state (every kHookInstructions
///   instructions; coroutines inherit it) raises the error "the script was
///   stopped" while the flag is set, and then on every instruction, so that
///   a script that catches the error with pcall still ends. While the main loop has not been idle
///   for longer than a moment (kMoment), the same hook also reads the
///   Escape key: holding Escape asks the script to stop ("Stop script").
/// - Python: the interrupter a host registers is called, off the signal
///   handler; the host's watcher then raises in the running script, and
///   reads Escape on the script's thread through PollEscape.
/// The flag is cleared when the main loop goes idle again (NoteIdle) or by
/// the program once it handled a stop signal.

#include <chrono>

struct lua_State;

namespace VEK {

class ScriptStop {
public:
    /// Small enough that a loop spending its time in C functions between
    /// few instructions (building or matching long strings) meets a stop
    /// soon; each call of the hook costs a flag read and a clock read.
    static constexpr int kHookInstructions = 1000;
    static constexpr std::chrono::milliseconds kMoment{500};

    /// Asks the running script to stop. Async-signal-safe.
    static void Request() noexcept;
    /// Whether a stop is asked for.
    static bool Requested() noexcept;
    /// Forgets the request.
    static void Clear() noexcept;
    /// The message a stopped script ends with.
    static const char* Message() noexcept { return "the script was stopped"; }

    /// Reads Escape (at most every 100 ms, once the main loop has been busy
    /// for a moment) and requests a stop while it is held. GUI thread only.
    static void PollEscape();

    /// Installs the count hook on `L` (the main state of the program) and
    /// guards its xpcall (GuardXpcall).
    static void WatchLua(lua_State* L);
    /// Whether the hook of a state is stopping the running chunk.
    struct StopTest {
        bool (*stopping)();
    };
    /// Replaces the global xpcall of `L` with one whose error handler is not
    /// called for an error raised while `test` says the chunk is stopping:
    /// Lua calls the handler of an error raised in a hook with hooks off.
    /// `test` outlives the state.
    static void GuardXpcall(lua_State* L, const StopTest& test);
    /// The main loop is idle: no script runs, so a request is forgotten and
    /// the moment of Escape starts again.
    static void NoteIdle();
    /// The main loop has not been idle for more than a moment: Escape now
    /// means "Stop script". Any thread.
    static bool Busy();

    /// Called (not from a signal handler) after a request that came from a
    /// signal: the Python host asks its interpreter to raise. Null removes.
    using Interrupter = void (*)();
    static void SetInterrupter(Interrupter interrupter);
    /// Calls the interrupter, if one is set.
    static void Interrupt();
};

} // namespace VEK
