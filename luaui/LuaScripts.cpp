// Script files under the safe rule, and protected calls of Lua functions.

#include "luaui/LuaScripts.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/luaplus/LuaObject.h"

#include <wx/string.h>

#include <lua5.1/lua.hpp>

#include <cstdio>

namespace kqlua {

// Runs script files that pass the framework's file check, and calls Lua functions in protected
// mode. Failures of a file go back to the caller as a status and message, while callLuaFunction
// hands its errors to reportLuaError and answers false.
int fileErrorStatus() { return LUA_ERRFILE; }

int runScriptFile(LuaPlus::LuaState& state, const std::wstring& path, std::wstring* error)
{
    const auto refuse = [&](const std::wstring& refused) {
        const std::wstring text = L"Refusing script " + refused + L": " + VEK::pluginFiles::RuleText;
        if (VEK::gVEK.logger)
            VEK::gVEK.logger->log(KQutils::BasicLogger::Warn, text.c_str());
        if (error)
            *error = text;
    };
    const std::optional<std::wstring> trusted = VEK::pluginFiles::trustedFile(path, refuse);
    if (!trusted)
        return fileErrorStatus();
    // Runs the path the check answered, not the caller's `path`.
    return state.DoFile(*trusted, error);
}

void reportLuaError(lua_State* state, const std::wstring& message)
{
    lua_getglobal(state, "_ALERT");
    if (lua_isfunction(state, -1)) {
        lua_pushstring(state, wxString(message).utf8_str());
        if (lua_pcall(state, 1, 0, 0) == 0)
            return;
    }
    // One pop serves both ways here: either `_ALERT` was no function and its value is on top, or
    // the call failed and left its error message in place of function and argument.
    lua_pop(state, 1);
    std::fprintf(stderr, "%s\n", static_cast<const char*>(wxString(message).utf8_str()));
}

bool callLuaFunction(lua_State* state, const LuaPlus::LuaObject& function,
                     const std::function<int(lua_State*)>& pushArguments)
{
    const int top = lua_gettop(state);
    function.Push(state);
    if (!lua_isfunction(state, -1)) {
        lua_settop(state, top);
        reportLuaError(state, L"Not a Lua function");
        return false;
    }
    const int count = pushArguments ? pushArguments(state) : 0;
    const bool ran = lua_pcall(state, count, 0, 0) == 0;
    if (!ran) {
        // An error can be any Lua value, and lua_tostring gives null for a table. The text is
        // copied before lua_settop drops it.
        const char* text = lua_tostring(state, -1);
        const std::wstring message = wxString::FromUTF8(text ? text : "(error object is not a string)").ToStdWstring();
        lua_settop(state, top);
        reportLuaError(state, message);
    }
    lua_settop(state, top);
    return ran;
}

} // namespace kqlua
