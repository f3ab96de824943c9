/*
 * Builds a Lua environment table per scene, runs the scene's scripts in it, and lets C functions
 * ask whether such a script is on the call stack. A weak-keyed registry table leads from an
 * environment to its sandbox, so the static checks can start from a bare stack frame and still
 * reach that sandbox's trust question. The constructor registers the environment and fills it by
 * running kBuilder; Run then loads a chunk, gives it the environment, redirects string methods and
 * calls it under a memory allowance. The Lua state has to stay open until the destructor has run,
 * unless Abandon is called first.
 */
#include "core/lua/XSceneScriptSandbox.h"

#include "platform/luaplus/LuaMemoryLimit.h"

#include <lua5.1/lua.hpp>

#include <utility>

namespace KQX {

namespace {

/// The registry key of the table environment → sandbox (a light userdata
/// while the sandbox lives, false after), with weak keys.
char environmentsKey;

// Leaves the table on top of the stack, creating it on first use, so a caller has exactly one
// value to pop. The address of environmentsKey serves as the key; its content is not read.
void pushEnvironments(lua_State* L)
{
    lua_pushlightuserdata(L, &environmentsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &environmentsKey);
    // The rawset consumes the key and this copy, which leaves the table itself for the caller.
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/// No hook runs while it lives: the program's own Lua, called outside a
/// protected call, must meet no stop (an error there would end the process).
class HooksOff {
public:
    explicit HooksOff(lua_State* L)
        : m_state(L), m_hook(lua_gethook(L)), m_mask(lua_gethookmask(L)), m_count(lua_gethookcount(L))
    {
        lua_sethook(L, nullptr, 0, 0);
    }
    ~HooksOff() { lua_sethook(m_state, m_hook, m_mask, m_count); }
    HooksOff(const HooksOff&) = delete;
    HooksOff& operator=(const HooksOff&) = delete;

private:
    lua_State* m_state;
    lua_Hook m_hook;
    int m_mask;
    int m_count;
};

/// The metatable of a value as stored, past any "__metatable" field.
int rawGetMetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    // lua_getmetatable pushes nothing when there is no metatable, so nil is pushed to keep the
    // single result.
    if (!lua_getmetatable(L, 1))
        lua_pushnil(L);
    return 1;
}

/// Fills the environment (argument 1) from the application's globals. Runs
/// with the application's globals; every global it uses is a local first,
/// so nothing a script later sets changes how the sandbox works.
constexpr char kBuilder[] = R"lua(
local env, real, trusted, rawGetMetatable = ...
local error, ipairs, pairs, rawget, setmetatable, tostring, type =
      error, ipairs, pairs, rawget, setmetatable, tostring, type
local owned = setmetatable({}, {__mode = "k"}) -- metatables the script set

local function reach(name, value)
    if trusted() then return value end
    error("'" .. name .. "' is not available to the scripts of an untrusted scene", 3)
end
local function guard(proxy, source, prefix)
    return setmetatable(proxy, {__metatable = false, __index = function(_, name)
        local value = rawget(source, name)
        if value ~= nil then return reach(prefix .. tostring(name), value) end
    end})
end
local function copy(source, prefix, names)
    if type(source) ~= "table" then return nil end
    local proxy = {}
    if names then
        for _, name in ipairs(names) do proxy[name] = source[name] end
    else
        for name, value in pairs(source) do proxy[name] = value end
    end
    return guard(proxy, source, prefix)
end

for _, name in ipairs({"assert", "error", "ipairs", "next", "pairs", "pcall", "print", "rawequal", "rawget",
                       "rawset", "select", "tonumber", "tostring", "type", "unpack", "xpcall", "_VERSION"}) do
    env[name] = real[name]
end
env.math = copy(real.math, "math.")
env.string = copy(real.string, "string.", {"byte", "char", "find", "format", "gmatch", "gsub", "len", "lower",
                                           "match", "rep", "reverse", "sub", "upper"})
env.table = copy(real.table, "table.", {"concat", "getn", "insert", "maxn", "remove", "sort"})
env.app = copy(real.app, "app.", {"scene", "log"})
local realGetMetatable, realSetMetatable = real.getmetatable, real.setmetatable
env.getmetatable = function(value)
    local metatable = rawGetMetatable(value)
    if metatable == nil or owned[metatable] then return realGetMetatable(value) end
    return reach("getmetatable", realGetMetatable)(value)
end
env.setmetatable = function(table, metatable)
    local current = rawGetMetatable(table)
    if current ~= nil and not owned[current] then return reach("setmetatable", realSetMetatable)(table, metatable) end
    if type(metatable) == "table" then owned[metatable] = true end
    return realSetMetatable(table, metatable)
end
guard(env, real, "")
)lua";

/// While a script runs, string methods look in the sandbox's `string`.
class StringMethodsScope {
public:
    // In Lua 5.1 all strings share one metatable, so this swap affects every string in the state
    // until the destructor puts the old __index back.
    StringMethodsScope(lua_State* L, const XSceneScriptSandbox& sandbox) : m_state(L)
    {
        lua_pushliteral(L, "");
        if (!lua_getmetatable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_getfield(L, -1, "__index");
        // A nil __index is saved as LUA_REFNIL, which differs from LUA_NOREF, so the destructor
        // restores that case too.
        m_saved = luaL_ref(L, LUA_REGISTRYINDEX);
        sandbox.PushEnvironment();
        lua_getfield(L, -1, "string");
        lua_setfield(L, -3, "__index");
        lua_pop(L, 3);
    }
    ~StringMethodsScope()
    {
        // LUA_NOREF remains only when the constructor found no string metatable, so there is
        // nothing to restore.
        if (m_saved == LUA_NOREF)
            return;
        lua_pushliteral(m_state, "");
        lua_getmetatable(m_state, -1);
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_saved);
        lua_setfield(m_state, -2, "__index");
        lua_pop(m_state, 2);
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_saved);
    }
    StringMethodsScope(const StringMethodsScope&) = delete;
    StringMethodsScope& operator=(const StringMethodsScope&) = delete;

private:
    lua_State* m_state;
    int m_saved = LUA_NOREF;
};

} // namespace

XSceneScriptSandbox::XSceneScriptSandbox(lua_State* L, TrustQuestion trusted)
    : m_state(L), m_trusted(std::move(trusted)), m_environment(LUA_NOREF)
{
    const int top = lua_gettop(L);
    lua_newtable(L);
    const int environment = lua_gettop(L);
    pushEnvironments(L);
    // The table's keys are weak, so this entry does not keep the environment alive; the registry
    // reference taken at the end does.
    lua_pushvalue(L, environment);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    if (luaL_loadbuffer(L, kBuilder, sizeof kBuilder - 1, "scene script sandbox") != 0)
        lua_error(L); // a fault of this file, not of a script
    // The four arguments match the first line of kBuilder: env, real, trusted, rawGetMetatable.
    lua_pushvalue(L, environment);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, environment);
    // The closure holds the environment rather than `this`: called after the sandbox is gone, it
    // looks the environment up, finds false and answers false instead of following a stale
    // pointer.
    lua_pushcclosure(L, &XSceneScriptSandbox::trustedFromLua, 1);
    lua_pushcfunction(L, &rawGetMetatable);
    {
        // The scripts' stop reaches their own runs (Run), never this.
        const HooksOff hooksOff(L);
        lua_call(L, 4, 0);
    }
    lua_pushvalue(L, environment);
    m_environment = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
}

XSceneScriptSandbox::~XSceneScriptSandbox()
{
    if (!m_state)
        return;
    pushEnvironments(m_state);
    PushEnvironment();
    lua_pushboolean(m_state, 0);
    // Storing false instead of nil keeps the entry, so sandboxedFrame still recognises functions
    // that outlive the sandbox.
    lua_rawset(m_state, -3);
    lua_pop(m_state, 1);
    luaL_unref(m_state, LUA_REGISTRYINDEX, m_environment);
}

// After this only destruction may follow, because Run and PushEnvironment use the state unchecked.
void XSceneScriptSandbox::Abandon() { m_state = nullptr; }

int XSceneScriptSandbox::Run(const std::string& source, const char* chunkName, std::string& error)
{
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    int status = 0;
    // Lua's loader chooses between text and compiled code by this first byte, so comparing one
    // byte is enough. An empty source loads as a chunk that does nothing.
    if (!source.empty() && source[0] == LUA_SIGNATURE[0]) {
        // Compiled chunks are not checked by Lua 5.1 and can break the
        // interpreter itself.
        lua_pushliteral(L, "compiled Lua chunks are not run from a scene");
        status = LUA_ERRSYNTAX;
    } else {
        status = luaL_loadbuffer(L, source.data(), source.size(), chunkName);
    }
    if (status == 0) {
        PushEnvironment();
        // Functions the chunk creates inherit this environment, so handlers called after the run
        // are still found by sandboxedFrame.
        lua_setfenv(L, -2);
        // Its constructor and destructor leave the stack height unchanged: the chunk is on top for
        // runBounded, and an error message is still on top afterwards.
        StringMethodsScope methods(L, *this);
        status = runBounded(L);
    }
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        error = message ? message : "(no message)";
    }
    // The message pointer belongs to a Lua string on this stack, so it is copied into `error`
    // before the stack is cut back.
    lua_settop(L, top);
    return status;
}

int XSceneScriptSandbox::runBounded(lua_State* L)
{
    int status = 0;
    {
        // The inner block ends the allowance before the collection below runs.
        LuaPlus::LuaMemoryAllowance allowance(L, RunMemoryBytes);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status == LUA_ERRMEM)
        lua_gc(L, LUA_GCCOLLECT, 0); // what the script left is garbage now
    return status;
}

void XSceneScriptSandbox::PushEnvironment() const { lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_environment); }

bool XSceneScriptSandbox::sandboxedFrame(lua_State* L, bool (*refuses)(lua_State* L, int environment))
{
    lua_Debug frame;
    // Level 0 is the running function. The walk covers the whole stack of `L`, so a script
    // function is found even with other functions between it and the C function that asks.
    for (int level = 0; lua_getstack(L, level, &frame); ++level) {
        lua_getinfo(L, "f", &frame);
        lua_getfenv(L, -1);
        pushEnvironments(L);
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        const bool sandboxed = !lua_isnil(L, -1);
        // Drops the lookup result and the table, leaving the frame's function and, on top, its
        // environment, whose index `refuses` receives.
        lua_pop(L, 2);
        const bool refused = sandboxed && refuses(L, lua_gettop(L));
        lua_pop(L, 2);
        if (refused)
            return true;
    }
    return false;
}

void XSceneScriptSandbox::CheckCallerMayReach(lua_State* L, const char* what)
{
    // The walk ends at the first refusal, but each sandbox frame that passes asks again: three
    // frames of a trusted scene call the trust question three times.
    if (sandboxedFrame(L, [](lua_State* state, int environment) { return !environmentTrusted(state, environment); }))
        luaL_error(L, "'%s' is not available to the scripts of an untrusted scene", what);
}

void XSceneScriptSandbox::CheckCallerIsNotSandboxed(lua_State* L, const char* what)
{
    // The predicate accepts every environment, so one whose sandbox has been destroyed is refused
    // as well.
    if (sandboxedFrame(L, [](lua_State*, int) { return true; }))
        luaL_error(L, "'%s' is not available to the scripts of a scene", what);
}

int XSceneScriptSandbox::trustedFromLua(lua_State* L)
{
    lua_pushboolean(L, environmentTrusted(L, lua_upvalueindex(1)));
    return 1;
}

bool XSceneScriptSandbox::environmentTrusted(lua_State* L, int index)
{
    // Copied first, because a relative index would point elsewhere after the next push; the insert
    // then puts the copy above the table as the lookup key.
    lua_pushvalue(L, index);
    pushEnvironments(L);
    lua_insert(L, -2);
    lua_rawget(L, -2);
    // lua_touserdata gives null for nil and for false, so an unknown environment and a released
    // one both answer false, as does an empty question.
    auto* sandbox = static_cast<XSceneScriptSandbox*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return sandbox && sandbox->m_trusted && sandbox->m_trusted();
}

} // namespace KQX
