#pragma once
/// \file
/// KQX::XSceneScriptSandbox: the environment Lua scripts stored in a scene
/// run in. It is built from an allow-list, not from the global state minus
/// some names:
/// - the base functions that touch nothing outside the script (`assert`,
///   `error`, `ipairs`, `next`, `pairs`, `pcall`, `print`, `rawequal`,
///   `rawget`, `rawset`, `select`, `tonumber`, `tostring`, `type`,
///   `unpack`, `xpcall`, `_VERSION`);
/// - copies of `math`, `string` (without `dump`) and `table`;
/// - `app` with only `scene` and `log`: the scene, its objects and values;
/// - `getmetatable`/`setmetatable` for tables whose metatable the script
///   set itself (the metatables of shared tables stay out).
/// Any other name the application's globals (or those libraries, or `app`)
/// have — `io`, `os`, `require`, `dofile`, `loadfile`, `load`,
/// `loadstring`, `setfenv`, `getfenv`, `debug`, `package`, `coroutine`,
/// `_G`, `app.execute`, `string.dump`, ... — asks whether the scene is
/// trusted (the one question of XSceneTrust, asked once a run); when it is
/// not, the script stops with the error "'<name>' is not available to the
/// scripts of an untrusted scene", which its runner logs as one line.
/// Globals the script sets stay in its environment. While a script runs,
/// methods on strings (`("").dump`) see the same copy of `string`.
///
/// Functions of the scene that reach past it (`runPython`,
/// `reloadScripts`) call CheckCallerMayReach: a function of a sandbox on
/// the Lua call stack makes them ask the same question, also for event
/// handlers a script left behind after its run. The tables of objects and
/// values carry the id of their database, which a script can rewrite; the
/// program's functions check each such id (XScriptBase): one of another
/// scene than the active one asks through CheckCallerMayReach, and the
/// settings database is refused to every function of a sandbox
/// (CheckCallerIsNotSandboxed), trusted or not.
///
/// A run may grow the Lua state by RunMemoryBytes at most: past it the
/// script meets Lua's error "not enough memory".

#include <cstddef>
#include <functional>
#include <string>

struct lua_State;

namespace KQX {

class XSceneScriptSandbox {
public:
    /// Answers whether the scene is trusted, asking the user when needed.
    using TrustQuestion = std::function<bool()>;

    /// Builds the environment in `L` (which must outlive this object).
    XSceneScriptSandbox(lua_State* L, TrustQuestion trusted);
    /// Releases the environment; functions of it that live on refuse every
    /// name outside the allow-list without asking.
    ~XSceneScriptSandbox();
    XSceneScriptSandbox(const XSceneScriptSandbox&) = delete;
    XSceneScriptSandbox& operator=(const XSceneScriptSandbox&) = delete;
    /// Forgets the state (it was closed): the destructor leaves it alone.
    void Abandon();

    /// Loads `source` as the chunk `chunkName` and runs it in the
    /// environment. Answers 0, or the Lua status with the message in `error`.
    /// Compiled chunks are refused (LUA_ERRSYNTAX).
    int Run(const std::string& source, const char* chunkName, std::string& error);
    /// Pushes the environment table.
    void PushEnvironment() const;

    /// Raises a Lua error naming `what` when a function of a sandbox whose
    /// scene is not trusted is on `L`'s call stack; nothing otherwise.
    static void CheckCallerMayReach(lua_State* L, const char* what);
    /// Raises the Lua error "'<what>' is not available to the scripts of a
    /// scene" when a function of any sandbox is on `L`'s call stack.
    static void CheckCallerIsNotSandboxed(lua_State* L, const char* what);

    static constexpr std::size_t RunMemoryBytes = std::size_t{256} * 1024 * 1024;

private:
    /// Whether a function on `L`'s call stack runs in a sandbox's
    /// environment for which `refuses` (given the environment's stack
    /// index) answers true.
    static bool sandboxedFrame(lua_State* L, bool (*refuses)(lua_State* L, int environment));
    /// Runs the function on top of `L` protected, within RunMemoryBytes.
    static int runBounded(lua_State* L);
    static int trustedFromLua(lua_State* L);
    /// Whether the sandbox of environment `index` trusts its scene; false
    /// for an environment whose sandbox is gone.
    static bool environmentTrusted(lua_State* L, int index);

    lua_State* m_state;
    TrustQuestion m_trusted;
    int m_environment;
};

} // namespace KQX
