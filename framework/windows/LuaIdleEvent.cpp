#include "framework/windows/LuaIdleEvent.h"

#include <lua5.1/lua.hpp>

namespace VEK {

void LuaIdleEvent::onIdle(void*)
{
    if (m_function.IsFunction()) {
        lua_State* L = m_function.GetCState();
        const int top = lua_gettop(L);
        m_function.Push(L);
        m_data.Push(L);
        lua_pcall(L, 1, 0, 0); // the result and any error are discarded
        lua_settop(L, top);
    }
    delete this;
}

} // namespace VEK
