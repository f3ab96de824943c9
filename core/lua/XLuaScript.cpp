// KQX::XLuaScript: life, script runs and the binding of the function sets.

#include "core/lua/XLuaScript.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <vector>

namespace KQX {

namespace {

/// The hosts alive in the process (one in the program, a few in tests).
std::vector<const XLuaScript*>& liveHosts()
{
    static std::vector<const XLuaScript*> hosts;
    return hosts;
}

} // namespace

XLuaScript* XLuaScript::LiveHost(const void* address)
{
    for (const XLuaScript* host : liveHosts())
        if (host == address)
            return const_cast<XLuaScript*>(host);
    return nullptr;
}

XLuaScript::XLuaScript(LuaPlus::LuaStateOwner* owner) : m_owner(owner)
{
    initEventHandlers();
    initState();
    XLuaFunctionNames(); // the process-wide name table, built once
    liveHosts().push_back(this);
    registerSceneFunctions();
}

XLuaScript::~XLuaScript()
{
    std::erase(liveHosts(), this);
    deleteState();
}

void XLuaScript::initState()
{
    if (m_owner)
        return;
    m_ownState = std::make_unique<LuaPlus::LuaStateOwner>();
    m_owner = m_ownState.get();
}

void XLuaScript::deleteState()
{
    if (m_ownState) {
        m_eventHandlers.clear(); // their references live in this state
        m_owner = nullptr;
        m_ownState.reset();
    }
}

LuaPlus::LuaState* XLuaScript::State() const { return m_owner ? m_owner->Get() : nullptr; }

// ---- Runs ---------------------------------------------------------------------

int XLuaScript::RunScript(const std::wstring& source) { return runInBlock(source, false); }

int XLuaScript::RunScript(const std::wstring& source, const std::wstring& name, std::wstring* error)
{
    return runInBlock(source, false, &name, error);
}

int XLuaScript::RunScriptFromFile(const std::wstring& path) { return runInBlock(path, true); }

int XLuaScript::runInBlock(const std::wstring& chunk, bool isFile, const std::wstring* name, std::wstring* errorOut)
{
    LuaPlus::LuaState* state = State();
    if (!state)
        return -1;
    // Before the application has a scene (a host of its own in a tool or a
    // test) the block falls on the undefined database, where it does nothing.
    XApplication* application = XApplication::Existing();
    XDatabase& target = application && application->SceneCount() > 0 ? application->ActiveScene() : XDatabase::Undefined;
    closeOrphanUndoGroups(); // before this run's block, which they would hold
    XChangeBlock block(target, L"Execute Lua Script", true);
    const UndoGroupRun undoGroups(*this); // closes before the block
    std::wstring error;
    const int status = isFile ? state->DoFile(chunk, &error)
                       : name ? state->DoString(chunk, KQutils::wstringToString(*name), &error)
                              : state->DoString(chunk, &error);
    if (errorOut)
        *errorOut = status != 0 ? error : std::wstring();
    if (status != 0) {
        lua_State* L = state->GetCState();
        const int top = lua_gettop(L);
        lua_getglobal(L, "_ALERT");
        if (lua_isfunction(L, -1)) {
            const std::string message = KQutils::wstringToString(error);
            lua_pushlstring(L, message.data(), message.size());
            lua_pcall(L, 1, 0, 0); // an alert that fails itself has nowhere to report to
        }
        lua_settop(L, top);
    }
    return status;
}

// ---- Binding --------------------------------------------------------------------

void XLuaScript::setHost(lua_State* L)
{
    lua_pushlightuserdata(L, this);
    lua_setfield(L, -2, "__object");
}

void XLuaScript::registerSceneFunctions()
{
    LuaPlus::LuaState* state = State();
    if (!state)
        return;
    lua_State* L = state->GetCState();
    lua_newtable(L);                          // the metatable
    lua_createtable(L, 0, 88);                // the scene functions
    XLuaBindFunctions(L, -1, XLuaFunctionSet::Scene);
    lua_setfield(L, -2, "__index");
    lua_setglobal(L, "__sceneMetaTable");
}

namespace {

/// Pushes `table` onto its own state and answers that state; null (nothing
/// pushed) for a null or non-table value.
lua_State* pushBindingTarget(const LuaPlus::LuaObject* table)
{
    if (!table || !table->IsTable())
        return nullptr;
    lua_State* L = table->GetCState();
    table->Push(L);
    return L;
}

} // namespace

void XLuaScript::registerSceneFunctions(const LuaPlus::LuaObject* table)
{
    if (lua_State* L = pushBindingTarget(table)) {
        XLuaBindFunctions(L, -1, XLuaFunctionSet::Scene);
        lua_pop(L, 1);
    }
}

void XLuaScript::RegisterObjectFunctions(const LuaPlus::LuaObject* table, const std::wstring& typeName)
{
    const std::optional<XLuaFunctionSet> set = XLuaFunctionSetOfType(typeName);
    if (!set)
        return;
    if (lua_State* L = pushBindingTarget(table)) {
        XLuaBindFunctions(L, -1, *set);
        lua_pop(L, 1);
    }
}

XLuaTypeSets XLuaScript::typeSetsOf(const XObject& object)
{
    static const std::vector<std::wstring> none;
    const XObjectDef* definition = object.ObjectDefinition();
    return XLuaTypeSetsOf(definition ? definition->ObjectTypes() : none);
}

void XLuaScript::RegisterObjectFunctions(LuaPlus::LuaState* state, const LuaPlus::LuaObject* table,
                                         const XObject& object)
{
    if (!state)
        return;
    if (lua_State* L = pushBindingTarget(table)) {
        setHost(L);
        XLuaBindFunctions(L, -1, typeSetsOf(object));
        lua_pop(L, 1);
    }
}

void XLuaScript::registerAttributeFunctions(const LuaPlus::LuaObject* table)
{
    if (lua_State* L = pushBindingTarget(table)) {
        setHost(L);
        XLuaBindFunctions(L, -1, XLuaFunctionSet::Attribute);
        lua_pop(L, 1);
    }
}

} // namespace KQX
