// The Lua classes of the user-interface library and the handles of their
// C++ objects.

#include "luaui/LuaClassManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/script/ScriptManager.h"
#include "luaui/LuaClass.h"

#include <lua5.1/lua.hpp>

namespace kqlua {

namespace {

/// The field of a Lua object that holds its handle.
constexpr const char* HandleField = "__kqluaHandle";

} // namespace

// The base destructor does this for every subclass, so from here on fromLua answers null for the
// object's handle.
LuaClass::~LuaClass() { LuaClassManager::getInstance().unregisterClassObject(*this); }

LuaClassManager& LuaClassManager::getInstance()
{
    static LuaClassManager manager;
    return manager;
}

bool LuaClassManager::init()
{
    return init(VEK::gVEK.scriptManager ? VEK::gVEK.scriptManager->getLuaState() : nullptr);
}

bool LuaClassManager::init(LuaPlus::LuaState* state)
{
    // References into the old state go before the new one is bound. The object handles and the
    // counter are kept, so a second init does not hand out old numbers again.
    term();
    m_state = state;
    return m_state != nullptr;
}

void LuaClassManager::term()
{
    m_tables.clear();
    m_bases.clear();
    m_state = nullptr;
}

void LuaClassManager::registerClassHierarchy(const std::wstring& className, const std::wstring& baseClassName)
{
    m_bases[className] = baseClassName;
    linkTables();
}

// Runs after each change to either map, so classes and hierarchy may be registered in any order.
// With "MainFrame" based on "LuaFrame", nothing is linked until both tables exist. Running it
// again just sets a fresh metatable.
void LuaClassManager::linkTables()
{
    for (auto& [name, table] : m_tables) {
        const auto base = m_bases.find(name);
        const auto baseTable = base == m_bases.end() ? m_tables.end() : m_tables.find(base->second);
        if (baseTable == m_tables.end())
            continue;
        // The Lua stack goes: table, new metatable, base table. setfield and setmetatable each pop
        // their value, and the last pop removes the table, leaving the stack as it was.
        lua_State* L = table.GetCState();
        table.Push(L);
        lua_newtable(L);
        baseTable->second.Push(L);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }
}

bool LuaClassManager::registerMetatable(const std::wstring& className, const LuaPlus::LuaObject& functions,
                                        bool replace)
{
    if (!m_state || !functions.IsTable())
        return false;
    // Keeping the table keeps the methods scripts have added to it.
    if (m_tables.count(className) && !replace)
        return true;
    lua_State* L = m_state->GetCState();
    functions.Push(L);
    // setfield pops the value it stores, hence the second copy of the table.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    m_tables[className] = functions;
    m_state->GetGlobals().SetObject(className, functions);
    // A replaced table needs its own base link again, and derived classes must be moved from the
    // old table to this one.
    linkTables();
    return true;
}

LuaPlus::LuaObject LuaClassManager::getMetatable(const std::wstring& className) const
{
    const auto found = m_tables.find(className);
    return found == m_tables.end() ? LuaPlus::LuaObject() : found->second;
}

int LuaClassManager::registerClassObject(LuaClass& object)
{
    if (object.m_luaHandle == 0) {
        // Handles count up from 1 and a freed one is not given out again, so a stale handle cannot
        // reach a newer object.
        object.m_luaHandle = m_nextHandle++;
        m_objects[object.m_luaHandle] = &object;
    }
    return object.m_luaHandle;
}

void LuaClassManager::unregisterClassObject(LuaClass& object)
{
    if (object.m_luaHandle == 0)
        return;
    m_objects.erase(object.m_luaHandle);
    object.m_luaHandle = 0;
}

void LuaClassManager::pushObject(lua_State* state, LuaClass& object)
{
    const auto table = m_tables.find(object.getLuaClassName());
    if (table == m_tables.end()) {
        lua_pushnil(state);
        return;
    }
    const int handle = registerClassObject(object);
    // Each push makes a new table: two Lua objects of one C++ object share the handle, but a field
    // set on one does not appear on the other.
    lua_newtable(state);
    lua_pushinteger(state, handle);
    lua_setfield(state, -2, HandleField);
    table->second.Push(state);
    lua_setmetatable(state, -2);
}

LuaClass* LuaClassManager::fromLua(lua_State* state, int index) const
{
    if (!lua_istable(state, index))
        return nullptr;
    lua_getfield(state, index, HandleField);
    // A table without a numeric handle gives 0, which no object has.
    const int handle = lua_isnumber(state, -1) ? static_cast<int>(lua_tointeger(state, -1)) : 0;
    lua_pop(state, 1);
    const auto found = m_objects.find(handle);
    return found == m_objects.end() ? nullptr : found->second;
}

} // namespace kqlua
