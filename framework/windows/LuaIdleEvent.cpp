/*
 * Runs one queued Lua callback in protected mode, restores the Lua stack and then deletes the
 * event object itself.
 */
#include "framework/windows/LuaIdleEvent.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

namespace VEK {

void LuaIdleEvent::onIdle(void*)
{
    if (m_function.IsFunction()) {
        lua_State* L = m_function.GetCState();
        const int top = lua_gettop(L);
        m_function.Push(L);
        m_data.Push(L);
        // The result is discarded; an error (a stopped script among them)
        // is logged.
        if (lua_pcall(L, 1, 0, 0) != 0 && gVEK.logger) {
            const char* message = lua_tostring(L, -1);
            gVEK.logger->log(KQutils::BasicLogger::ERR,
                             (L"Idle callback: " + KQutils::stringToWstring(message ? message : "(no message)")).c_str());
        }
        lua_settop(L, top);
    }
    // Must stay the last statement, and the event must come from new; callIdleHandlers takes it
    // out of m_luaCallbacks first, so ~WindowManager does not delete it again.
    delete this;
}

} // namespace VEK
