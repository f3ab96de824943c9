#pragma once
/// \file
/// LuaPlus::LuaState and LuaPlus::LuaStateOwner: the program's view of a Lua
/// 5.1 interpreter, compiled as C++ so that a Lua error raised inside a
/// registered function (ArgError, a script error) unwinds as a C++ exception
/// and runs the destructors of the frames it leaves.
///
/// A LuaState is a non-owning view of one lua_State (the main state or a
/// coroutine); registered functions receive one for their call. The
/// LuaStateOwner opens a state with the standard libraries and closes it;
/// every LuaObject of the state must be gone before its owner is.
///
/// Text crosses into and out of Lua here: Lua strings are UTF-8, the program
/// sees std::wstring.

#include "platform/luaplus/LuaMemoryLimit.h"

#include <memory>
#include <string>

struct lua_State;

namespace LuaPlus {

class LuaObject;

class LuaState {
public:
    explicit LuaState(lua_State* state) : m_state(state) {}
    LuaState(const LuaState&) = default;
    LuaState& operator=(const LuaState&) = default;

    lua_State* GetCState() const { return m_state; }
    /// The main thread of `state`'s interpreter when it was opened by a
    /// LuaStateOwner, else `state` itself.
    static lua_State* MainState(lua_State* state);
    /// The index of the top of the stack (the number of values on it).
    int GetTop() const;
    /// The table of globals.
    LuaObject GetGlobals() const;
    /// A reference to the value at stack position `index`.
    LuaObject Stack(int index) const;
    /// Raises Lua's argument error ("bad argument #n to 'f' (message)") in
    /// the calling script. Does not return: the error unwinds the C++ frames
    /// up to the Lua call.
    [[noreturn]] void ArgError(int argument, const std::wstring& message) const;
    /// Compiles `text` as a chunk named `chunkName` and leaves the function
    /// on the stack without running it (or the error message on failure);
    /// answers Lua's status, 0 on success.
    int LoadBuffer(const std::string& text, const std::string& chunkName) const;
    /// Runs `text` as a chunk; answers 0 on success, else Lua's status, with
    /// the error message in `error` when given. The stack is left as found.
    int DoString(const std::wstring& text, std::wstring* error = nullptr) const;
    /// As DoString, the chunk going by `name` in messages: "name:3: ...".
    /// An error raised below a line of the chunk (in a function the chunk
    /// called, a stop between instructions) is put at the innermost line of
    /// the chunk that was running, so every error message starts with the
    /// chunk's name and a line.
    int DoString(const std::wstring& text, const std::string& name, std::wstring* error) const;
    /// Runs the Lua file at `path` as DoString runs text; a file that cannot
    /// be read answers Lua's file error status (LUA_ERRFILE).
    int DoFile(const std::wstring& path, std::wstring* error = nullptr) const;

private:
    lua_State* m_state;
};

/// Opens a Lua state with the standard libraries and closes it when it ends.
class LuaStateOwner {
public:
    LuaStateOwner();
    ~LuaStateOwner();
    LuaStateOwner(const LuaStateOwner&) = delete;
    LuaStateOwner& operator=(const LuaStateOwner&) = delete;

    /// The main state's view.
    LuaState* Get() { return &m_view; }
    LuaState* operator->() { return &m_view; }

private:
    std::unique_ptr<LuaMemory> m_memory; ///< before the state, which allocates through it
    LuaState m_view;
};

} // namespace LuaPlus
