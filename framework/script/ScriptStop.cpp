#include "framework/script/ScriptStop.h"

#include <lua5.1/lua.hpp>
#include <wx/app.h>
#include <wx/utils.h>

#include <atomic>

namespace VEK {

namespace {

std::atomic<bool> g_requested{false};
std::atomic<ScriptStop::Interrupter> g_interrupter{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

using Clock = std::chrono::steady_clock;
/// When the main loop was last idle, read by other threads too (Busy).
std::atomic<Clock::rep> g_lastIdle{Clock::now().time_since_epoch().count()};
static_assert(std::atomic<Clock::rep>::is_always_lock_free);

Clock::time_point lastIdle() { return Clock::time_point(Clock::duration(g_lastIdle.load())); }
Clock::time_point g_lastKeyRead;

/// The registry keys of the watched state's main thread and of the
/// outermost function of the run being stopped.
const char* const kMainThreadKey = "VEK.ScriptStop.mainThread";
const char* const kStoppingKey = "VEK.ScriptStop.stopping";

/// Escape held while the GUI thread has been busy for more than a moment.
bool escapeHeld()
{
    const Clock::time_point now = Clock::now();
    if (now - lastIdle() < ScriptStop::kMoment || now - g_lastKeyRead < std::chrono::milliseconds(100))
        return false;
    g_lastKeyRead = now;
    return wxTheApp && wxGetKeyState(WXK_ESCAPE);
}

void onCount(lua_State* L, lua_Debug*);

void setCount(lua_State* L, int count)
{
    if (lua_gethookcount(L) != count)
        lua_sethook(L, &onCount, LUA_MASKCOUNT, count);
}

lua_State* mainThread(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kMainThreadKey);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main ? main : L;
}

/// Pushes (on `L`) the function at the bottom of the main thread's stack:
/// the host's call of the run, whichever coroutine of it runs now.
void pushOutermostFunction(lua_State* L)
{
    lua_State* main = mainThread(L);
    lua_Debug frame;
    int level = 0;
    while (lua_getstack(main, level + 1, &frame))
        ++level;
    if (lua_getstack(main, level, &frame)) {
        lua_getinfo(main, "f", &frame);
        if (main != L)
            lua_xmove(main, L, 1);
    } else {
        lua_pushnil(L);
    }
}

/// Whether the running call is the run being stopped (its outermost
/// function is the one noted when the stop reached it).
bool inStoppedRun(lua_State* L)
{
    pushOutermostFunction(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kStoppingKey);
    const bool same = !lua_isnil(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

void noteStoppedRun(lua_State* L)
{
    pushOutermostFunction(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kStoppingKey);
}

/// From now on every instruction of the run raises, in `L` and in the main
/// thread: a pcall (or a coroutine) that catches the error gets no
/// instruction further before it is raised again, so the stop reaches the
/// run's outermost call.
void raiseOnEveryInstruction(lua_State* L)
{
    setCount(L, 1);
    lua_State* main = mainThread(L);
    if (main != L && lua_gethook(main) == &onCount)
        setCount(main, 1);
}

void onCount(lua_State* L, lua_Debug*)
{
    if (!g_requested.load(std::memory_order_relaxed))
        ScriptStop::PollEscape();
    if (!g_requested.load(std::memory_order_relaxed)) {
        setCount(L, ScriptStop::kHookInstructions);
        return;
    }
    if (!inStoppedRun(L)) {
        if (lua_gethookcount(L) == 1) {
            // The stopped run has returned and the host calls Lua again
            // (perhaps unprotected): this call gets the ordinary allowance.
            setCount(L, ScriptStop::kHookInstructions);
            return;
        }
        noteStoppedRun(L);
    }
    raiseOnEveryInstruction(L);
    luaL_error(L, "%s", ScriptStop::Message());
}

bool stopRequested() { return g_requested.load(std::memory_order_relaxed); }

/// The error handler a guarded xpcall hands Lua: the script's own handler
/// (upvalue 1), unless the error is a stop. An error raised by a hook calls
/// its handler with hooks off, so a handler that looped then could never
/// be stopped.
int guardedHandler(lua_State* L)
{
    const auto* stopping = static_cast<const ScriptStop::StopTest*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (stopping->stopping())
        return 1; // the stop's message as it stands
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

/// xpcall(f, handler) with the handler guarded; otherwise as Lua's own.
int guardedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &guardedHandler, 2); // the handler and the test
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

const ScriptStop::StopTest kScriptStopTest{&stopRequested};

} // namespace

void ScriptStop::Request() noexcept { g_requested.store(true, std::memory_order_relaxed); }

bool ScriptStop::Requested() noexcept { return g_requested.load(std::memory_order_relaxed); }

void ScriptStop::Clear() noexcept { g_requested.store(false, std::memory_order_relaxed); }

void ScriptStop::PollEscape()
{
    if (escapeHeld())
        Request();
}

void ScriptStop::WatchLua(lua_State* L)
{
    lua_pushthread(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kMainThreadKey);
    GuardXpcall(L, kScriptStopTest);
    lua_sethook(L, &onCount, LUA_MASKCOUNT, kHookInstructions);
}

void ScriptStop::GuardXpcall(lua_State* L, const StopTest& test)
{
    lua_pushlightuserdata(L, const_cast<StopTest*>(&test));
    lua_pushcclosure(L, &guardedXpcall, 1);
    lua_setglobal(L, "xpcall");
}

void ScriptStop::NoteIdle()
{
    g_lastIdle.store(Clock::now().time_since_epoch().count());
    Clear();
}

bool ScriptStop::Busy() { return Clock::now() - lastIdle() >= kMoment; }

void ScriptStop::SetInterrupter(Interrupter interrupter) { g_interrupter.store(interrupter); }

void ScriptStop::Interrupt()
{
    if (Interrupter interrupter = g_interrupter.load())
        interrupter();
}

} // namespace VEK
