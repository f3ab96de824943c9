#pragma once
/// \file
/// Running Lua from the user-interface library: script files under the
/// safe rule, and calls of Lua functions whose errors are reported instead
/// of thrown.
///
/// Safe rule: a script is run only when the file and its folder are owned
/// by the user or root and writable by nobody else (no group or other write
/// bit; the framework's trusted-file rule, pluginFiles.h), so another user
/// cannot make the program run code of theirs. A refused file is logged at
/// Warn ("Refusing script <path>: ...") through the framework's logger.

#include <functional>
#include <string>

struct lua_State;

namespace LuaPlus {
class LuaObject;
class LuaState;
} // namespace LuaPlus

namespace kqlua {

/// Lua's status for a file that cannot be read or is refused (LUA_ERRFILE).
int fileErrorStatus();

/// Runs the Lua file at `path` on `state` when the safe rule allows it.
/// Answers 0 on success, else Lua's status (fileErrorStatus() for a missing
/// or refused file), with the message in `error` when given.
int runScriptFile(LuaPlus::LuaState& state, const std::wstring& path, std::wstring* error = nullptr);

/// Calls `function` on `state` with the values `pushArguments` pushes (it
/// answers their count); true when it ran without error. An error is
/// handed to the global `_ALERT` when that is a function, else written to
/// standard error.
bool callLuaFunction(lua_State* state, const LuaPlus::LuaObject& function,
                     const std::function<int(lua_State*)>& pushArguments = {});

/// Reports `message` as callLuaFunction reports errors.
void reportLuaError(lua_State* state, const std::wstring& message);

} // namespace kqlua
