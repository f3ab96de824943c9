// KQX::XLuaScript: the scene events, their handler lists and the Lua
// functions that add and remove handlers.

#include "core/lua/XLuaScript.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/objects/XObject.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace KQX {

namespace {

/// Event ids, in the order of XLuaScript::EventNames.
enum class LuaEventId {
    SceneLoaded,
    SceneChanged,
    SelectionChanged,
    SceneTimeChanged,
    ObjectCreated,
    ObjectDeleted,
    ObjectRemoved,
    ObjectRenamed,
    ObjectReparented,
};

/// True when both values are the same Lua value (raw identity).
bool sameLuaValue(const LuaPlus::LuaObject& a, const LuaPlus::LuaObject& b)
{
    lua_State* L = a.GetCState();
    if (!L || L != b.GetCState())
        return false;
    a.Push(L);
    b.Push(L);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

/// Logs the failure of one handler at ERR; the error value at the top of
/// `L`'s stack gives the message (its type name when it is no string).
void logHandlerError(lua_State* L, const wchar_t* eventName)
{
    XApplication* application = XApplication::Existing();
    if (!application)
        return;
    const char* message = lua_tostring(L, -1);
    const std::wstring text = message
                                  ? KQutils::stringToWstring(message)
                                  : L"(error value of type " + KQutils::stringToWstring(luaL_typename(L, -1)) + L")";
    application->LogError(L"Error running event handler %ls: %ls", eventName, text.c_str());
}

} // namespace

const std::array<const wchar_t*, 9>& XLuaScript::EventNames()
{
    static constexpr std::array<const wchar_t*, 9> names = {
        L"OnSceneLoaded",   L"OnSceneChanged",  L"OnSelectionChanged", L"OnSceneTimeChanged", L"OnObjectCreated",
        L"OnObjectDeleted", L"OnObjectRemoved", L"OnObjectRenamed",    L"OnObjectReparented",
    };
    return names;
}

void XLuaScript::initEventHandlers()
{
    m_eventHandlers.clear();
    for (int id = 0; id < static_cast<int>(EventNames().size()); ++id)
        m_eventHandlers[id] = std::make_shared<const HandlerList>();
}

int XLuaScript::eventId(const std::wstring& eventName)
{
    const auto& names = EventNames();
    const auto found = std::find(names.begin(), names.end(), eventName);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool XLuaScript::AddEventHandler(const std::wstring& eventName, const LuaPlus::LuaObject& handler)
{
    const int id = eventId(eventName);
    if (!handler.IsFunction() || id < 0)
        return false;
    auto changed = std::make_shared<HandlerList>(*m_eventHandlers[id]);
    changed->push_back(handler);
    m_eventHandlers[id] = std::move(changed);
    return true;
}

bool XLuaScript::RemoveEventHandler(const std::wstring& eventName, const LuaPlus::LuaObject& handler)
{
    const int id = eventId(eventName);
    if (!handler.IsFunction() || id < 0)
        return false;
    const HandlerList& handlers = *m_eventHandlers[id];
    const auto found = std::find_if(handlers.begin(), handlers.end(),
                                    [&](const LuaPlus::LuaObject& entry) { return sameLuaValue(entry, handler); });
    if (found == handlers.end())
        return false;
    auto changed = std::make_shared<HandlerList>(handlers.begin(), found);
    changed->insert(changed->end(), found + 1, handlers.end());
    m_eventHandlers[id] = std::move(changed);
    return true;
}

void XLuaScript::raiseEvent(int id, const XObject* object)
{
    LuaPlus::LuaState* state = State();
    const auto list = m_eventHandlers.find(id);
    if (!state || list == m_eventHandlers.end() || list->second->empty())
        return;
    // This pass's copy of the list: the lists are never changed in place
    // (adding and removing replace them), so holding the current one is the
    // copy, and handlers added or removed while the pass runs, or by a
    // nested notification, change only later passes.
    const std::shared_ptr<const HandlerList> pass = list->second;
    const wchar_t* eventName = EventNames()[static_cast<std::size_t>(id)];
    static const std::string idKey = KQutils::wstringToString(TableKeyID);
    lua_State* L = state->GetCState();
    for (const LuaPlus::LuaObject& handler : *pass) {
        const int top = lua_gettop(L);
        handler.Push(L);
        if (!lua_isfunction(L, -1)) {
            lua_settop(L, top);
            continue;
        }
        lua_newtable(L);
        if (object) {
            lua_pushinteger(L, object->ObjectID());
            lua_setfield(L, -2, idKey.c_str());
        }
        {
            const UndoGroupRun undoGroups(*this);
            if (lua_pcall(L, 1, 1, 0) != 0)
                logHandlerError(L, eventName);
        }
        lua_settop(L, top);
    }
}

void XLuaScript::NotifySceneLoaded() { raiseEvent(int(LuaEventId::SceneLoaded), nullptr); }
void XLuaScript::NotifySceneChanged() { raiseEvent(int(LuaEventId::SceneChanged), nullptr); }
void XLuaScript::NotifySceneSelectionChanged() { raiseEvent(int(LuaEventId::SelectionChanged), nullptr); }
void XLuaScript::NotifySceneTimeChanged() { raiseEvent(int(LuaEventId::SceneTimeChanged), nullptr); }
void XLuaScript::NotifyObjectCreated(const XObject& object) { raiseEvent(int(LuaEventId::ObjectCreated), &object); }
void XLuaScript::NotifyObjectDeleted(const XObject& object) { raiseEvent(int(LuaEventId::ObjectDeleted), &object); }
void XLuaScript::NotifyObjectRemoved(const XObject& object) { raiseEvent(int(LuaEventId::ObjectRemoved), &object); }
void XLuaScript::NotifyObjectRenamed(const XObject& object) { raiseEvent(int(LuaEventId::ObjectRenamed), &object); }
void XLuaScript::NotifyObjectReparented(const XObject& object)
{
    raiseEvent(int(LuaEventId::ObjectReparented), &object);
}

// ---- Lua functions ----------------------------------------------------------------

int XLuaScript::changeEventHandlers(LuaPlus::LuaState* state,
                                    bool (XLuaScript::*change)(const std::wstring&, const LuaPlus::LuaObject&))
{
    XScene& scene = XSceneFromStack(state, 1);
    // Both arguments are optional: a missing name stays empty and a missing
    // handler nil, and either makes the change refuse.
    std::wstring eventName;
    LuaPlus::LuaObject handler;
    extractLuaArguments(state, true, eventName, handler);
    (this->*change)(eventName, handler);
    return pushSceneOnToStack(state, scene);
}

int XLuaScript::XScene_AddEventHandler(LuaPlus::LuaState* state)
{
    return changeEventHandlers(state, &XLuaScript::AddEventHandler);
}

int XLuaScript::XScene_RemoveEventHandler(LuaPlus::LuaState* state)
{
    return changeEventHandlers(state, &XLuaScript::RemoveEventHandler);
}

} // namespace KQX
