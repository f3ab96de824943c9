// Script events: handler tables in EVENTS, attaching and removing handlers
// by stable identifiers, and raising an event.

#include "framework/script/ScriptManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/script/LuaArgs.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace VEK {

namespace {

using lua::pushWide;

/// The number of entries of the table at `index` (every key counted).
int countEntries(lua_State* L, int index)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        ++count;
    }
    return count;
}

/// The number of entries the walk of a raise runs to, counted again after
/// every handler call. The general rule counts every key of the table, which
/// makes a raise quadratic in its handlers. The fast path: a table that is a
/// sequence (keys 1..n) when the raise starts has n entries, so its length
/// answers; the manager's own changes (appending pairs) keep it a sequence.
/// A table with other keys is counted key by key throughout.
struct WalkBound {
    WalkBound(lua_State* L, int table)
        : isSequence(lua_istable(L, table) && countEntries(L, table) == static_cast<int>(lua_objlen(L, table)))
    {
    }
    int operator()(lua_State* L, int table) const
    {
        if (!lua_istable(L, table))
            return 0;
        return isSequence ? static_cast<int>(lua_objlen(L, table)) : countEntries(L, table);
    }
    bool isSequence;
};

/// The leading decimal integer of `text` (blanks and a sign allowed), 0
/// when it begins with none.
double leadingInteger(const std::wstring& text)
{
    return static_cast<double>(std::wcstol(text.c_str(), nullptr, 10));
}

} // namespace

void ScriptManager::createEvent(const std::wstring& name)
{
    const LuaPlus::LuaObject events = getLuaState()->GetGlobals().GetByName(L"EVENTS");
    if (!events.IsTable())
        return;
    events.CreateTable(name);
    // A new table: identifiers of the dropped handlers name nothing now; the
    // counter goes on so that they never name a new handler either.
    EventHandlers& handlers = m_eventHandlers[name];
    handlers.table = events.GetByName(name);
    handlers.ids.clear();
}

ScriptManager::EventHandlers& ScriptManager::handlersOf(const std::wstring& event, const LuaPlus::LuaObject& table)
{
    EventHandlers& handlers = m_eventHandlers[event];
    lua_State* L = getLuaState()->GetCState();
    handlers.table.Push(L);
    table.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    const int entries = countEntries(L, lua_gettop(L));
    lua_pop(L, 2);
    if (!same || entries != 2 * static_cast<int>(handlers.ids.size())) {
        // A table made or edited by Lua code: its handlers are known by
        // their positions only.
        handlers.table = table;
        handlers.ids.clear();
        for (int position = 1; position < entries; position += 2)
            handlers.ids.push_back(position);
        handlers.nextId = std::max(handlers.nextId, entries + 1);
    }
    return handlers;
}

int ScriptManager::appendHandler(const std::wstring& event, const LuaPlus::LuaObject& function,
                                 const LuaPlus::LuaObject& data)
{
    const LuaPlus::LuaObject table = getLuaState()->GetGlobals().GetByName(L"EVENTS").GetByName(event);
    if (!table.IsTable())
        return -1;
    EventHandlers& handlers = handlersOf(event, table);
    const int position = 2 * static_cast<int>(handlers.ids.size()) + 1;
    table.SetObject(position, function);
    table.SetObject(position + 1, data);
    // While nothing was removed the identifier is the function's position.
    const int id = std::max(handlers.nextId, position);
    handlers.nextId = id + 2;
    handlers.ids.push_back(id);
    return id;
}

int ScriptManager::addFunctionToEvent(const std::wstring& event, const std::wstring& table, const std::wstring& method)
{
    const LuaPlus::LuaObject object = getLuaState()->GetGlobals().GetByName(table);
    const LuaPlus::LuaObject function = object.GetByName(method);
    if (!object.IsTable() || !function.IsFunction())
        return -1;
    return appendHandler(event, function, object);
}

int ScriptManager::addFunctionToEvent(const std::wstring& event, const std::wstring& function)
{
    const LuaPlus::LuaObject handler = getLuaState()->GetGlobals().GetByName(function);
    if (!handler.IsFunction())
        return -1;
    // The data of a function handler is false, not nil, so that it is
    // present in the table and every pair keeps its two places.
    lua_State* L = getLuaState()->GetCState();
    lua_pushboolean(L, 0);
    const LuaPlus::LuaObject noData(getLuaState(), -1);
    lua_pop(L, 1);
    return appendHandler(event, handler, noData);
}

void ScriptManager::removeFunctionFromEvent(const std::wstring& event, int id)
{
    if (m_eventCallDepth > 0) {
        const std::pair<std::wstring, int> request(event, id);
        if (std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), request) == m_pendingRemovals.end())
            m_pendingRemovals.push_back(request);
        return;
    }
    removeHandlerNow(event, id);
}

void ScriptManager::removeHandlerNow(const std::wstring& event, int id)
{
    const LuaPlus::LuaObject table = getLuaState()->GetGlobals().GetByName(L"EVENTS").GetByName(event);
    if (!table.IsTable())
        return;
    EventHandlers& handlers = handlersOf(event, table);
    const auto it = std::find(handlers.ids.begin(), handlers.ids.end(), id);
    if (it == handlers.ids.end())
        return; // names no live handler
    const int position = 2 * static_cast<int>(it - handlers.ids.begin()) + 1;
    handlers.ids.erase(it);
    lua_State* L = getLuaState()->GetCState();
    table.Push(L);
    const int count = static_cast<int>(lua_objlen(L, -1));
    // Move the later pairs down over the removed one, then clear the tail.
    for (int k = position; k + 2 <= count; ++k) {
        lua_rawgeti(L, -1, k + 2);
        lua_rawseti(L, -2, k);
    }
    for (int k = std::max(count - 1, position); k <= count; ++k) {
        lua_pushnil(L);
        lua_rawseti(L, -2, k);
    }
    lua_pop(L, 1);
}

bool ScriptManager::callEventTableC(const wchar_t* event, const wchar_t* parameter)
{
    const std::wstring value = parameter ? parameter : L"";
    return raise(event ? event : L"", std::span(&value, 1));
}

bool ScriptManager::callEventTable(const std::wstring& event, const std::wstring& parameter)
{
    return raise(event, std::span(&parameter, 1));
}

bool ScriptManager::callEventTable(const std::wstring& event, int value)
{
    const std::wstring text = std::to_wstring(value);
    return raise(event, std::span(&text, 1));
}

bool ScriptManager::callEventTable(const std::wstring& event, float value)
{
    // "%f" of a float has at most 47 digits before the point, so 64
    // characters always hold it.
    wchar_t text[64];
    std::swprintf(text, 64, L"%f", static_cast<double>(value));
    const std::wstring parameter = text;
    return raise(event, std::span(&parameter, 1));
}

bool ScriptManager::callEventTable(const std::wstring& event, const std::wstring& p1, const std::wstring& p2)
{
    const std::wstring parameters[] = {p1, p2};
    return raise(event, parameters);
}

bool ScriptManager::callEventTable(const std::wstring& event, const std::wstring& p1, const std::wstring& p2,
                                   const std::wstring& p3)
{
    const std::wstring parameters[] = {p1, p2, p3};
    return raise(event, parameters);
}

bool ScriptManager::raise(const std::wstring& event, std::span<const std::wstring> parameters)
{
    ++m_eventCallDepth;
    bool result = true;
    if (m_debugHooks)
        m_debugHooks->onScriptManagerCallEventTable(event.c_str(), parameters[0].c_str());
    lua_State* L = getLuaState()->GetCState();
    const int base = lua_gettop(L);
    auto logError = [&](const wchar_t* fallback) {
        const char* message = lua_tostring(L, -1);
        if (Logger* logger = gVEK.logger)
            logger->log(KQutils::BasicLogger::ERR,
                        message ? KQutils::stringToWstring(message).c_str() : fallback);
    };

    lua_getglobal(L, "EVENTS");
    if (lua_istable(L, -1)) {
        pushWide(L, event);
        lua_rawget(L, -2);
        const int table = lua_gettop(L);
        const int count = static_cast<int>(parameters.size());
        for (const std::wstring& parameter : parameters)
            pushWide(L, parameter);
        const int firstParameter = table + 1;
        const WalkBound bound(L, table);
        int entries = bound(L, table);
        for (int k = 1; k <= entries; ++k) {
            lua_rawgeti(L, table, k);
            if (!lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            lua_rawgeti(L, table, k + 1);
            if (lua_istable(L, -1)) {
                // Method handler: f(d, parameters...), then with the
                // parameters read as integers when that fails.
                const int function = lua_gettop(L) - 1;
                lua_pushvalue(L, function);
                lua_pushvalue(L, function + 1);
                for (int i = 0; i < count; ++i)
                    lua_pushvalue(L, firstParameter + i);
                if (lua_pcall(L, count + 1, 0, 0) != 0) {
                    lua_pop(L, 1);
                    lua_pushvalue(L, function);
                    lua_pushvalue(L, function + 1);
                    for (std::size_t i = 0; i < parameters.size(); ++i)
                        lua_pushnumber(L, leadingInteger(parameters[i]));
                    if (lua_pcall(L, count + 1, 0, 0) != 0) {
                        logError(L"error in event handler");
                        lua_pop(L, 1);
                    }
                }
                lua_pop(L, 2);
            } else {
                // Function handler: its answer combines into the result.
                lua_pop(L, 1);
                for (int i = 0; i < count; ++i)
                    lua_pushvalue(L, firstParameter + i);
                if (lua_pcall(L, count, 1, 0) != 0) {
                    logError(L"error in event handler");
                } else if (lua_isboolean(L, -1)) {
                    result = lua_toboolean(L, -1) != 0;
                } else if (!lua_isnil(L, -1)) {
                    if (Logger* logger = gVEK.logger)
                        logger->log(KQutils::BasicLogger::ERR, L"Unknown return value in event handler function");
                    result = false;
                }
                lua_pop(L, 1);
            }
            // Handlers appended by this handler run in this raise.
            entries = bound(L, table);
        }
    }
    lua_settop(L, base);

    if (--m_eventCallDepth == 0) {
        auto pending = std::move(m_pendingRemovals);
        m_pendingRemovals.clear();
        for (const auto& [name, id] : pending)
            removeHandlerNow(name, id);
    }
    return result;
}

} // namespace VEK
