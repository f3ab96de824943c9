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
Clock::time_point g_lastIdle = Clock::now();
Clock::time_point g_lastKeyRead;

/// Escape held while the GUI thread has been busy for more than a moment.
bool escapeHeld()
{
    const Clock::time_point now = Clock::now();
    if (now - g_lastIdle < ScriptStop::kMoment || now - g_lastKeyRead < std::chrono::milliseconds(100))
        return false;
    g_lastKeyRead = now;
    return wxTheApp && wxGetKeyState(WXK_ESCAPE);
}

void onCount(lua_State* L, lua_Debug*)
{
    if (!g_requested.load(std::memory_order_relaxed))
        ScriptStop::PollEscape();
    if (g_requested.load(std::memory_order_relaxed))
        luaL_error(L, "%s", ScriptStop::Message());
}

} // namespace

void ScriptStop::Request() noexcept { g_requested.store(true, std::memory_order_relaxed); }

bool ScriptStop::Requested() noexcept { return g_requested.load(std::memory_order_relaxed); }

void ScriptStop::Clear() noexcept { g_requested.store(false, std::memory_order_relaxed); }

void ScriptStop::PollEscape()
{
    if (escapeHeld())
        Request();
}

void ScriptStop::WatchLua(lua_State* L) { lua_sethook(L, &onCount, LUA_MASKCOUNT, kHookInstructions); }

void ScriptStop::NoteIdle()
{
    g_lastIdle = Clock::now();
    Clear();
}

void ScriptStop::SetInterrupter(Interrupter interrupter) { g_interrupter.store(interrupter); }

void ScriptStop::Interrupt()
{
    if (Interrupter interrupter = g_interrupter.load())
        interrupter();
}

} // namespace VEK
