// The window manager's registry of named XPM icons and its `app` functions.

#include "framework/windows/WindowManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/XPMData.h"
#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>
#include <wx/icon.h>

namespace VEK {

// freeXPMdata works out the number of lines from the header line, so the first line of a
// registered copy must stay intact until it is freed.
void WindowManager::XPMDeleter::operator()(char** xpm) const { Icons::freeXPMdata(xpm); }

bool WindowManager::registerXPM(const std::wstring& name, const char* const* xpm)
{
    // The copy is made before the registry is touched, so a refused image leaves an older one in
    // place and raises no event. The caller keeps its own array.
    XPMCopy copy(Icons::copyXPMdata(xpm));
    if (!copy)
        return false;
    m_xpmRegistry[name] = std::move(copy); // frees an older image of that name
    // Raised after the image is stored, so a script handler that looks the name up gets the new
    // one.
    gVEK.scriptManager->callEventTable(L"REGISTER_XPM", name);
    return true;
}

bool WindowManager::registerXPMl(const std::wstring& name, const LuaPlus::LuaObject& xpm)
{
    // This array is temporary and freed on return; registerXPM stores a copy of its own.
    const XPMCopy converted(Icons::createXPMdataFromLua(xpm));
    return converted && registerXPM(name, converted.get());
}

bool WindowManager::lookupXPM(const std::wstring& name, wxIcon* icon) const
{
    const auto found = m_xpmRegistry.find(name);
    if (found == m_xpmRegistry.end())
        return false;
    // The icon is built anew at each lookup. The result only says that the name is registered;
    // whether wx could use the image has to be asked of the icon.
    if (icon)
        *icon = wxIcon(found->second.get());
    return true;
}

LuaPlus::LuaObject WindowManager::lookupXPMl(const std::wstring& name) const
{
    LuaPlus::LuaState* state = gVEK.scriptManager->getLuaState();
    LuaPlus::LuaObject result;
    const auto found = m_xpmRegistry.find(name);
    if (found == m_xpmRegistry.end() || !Icons::assignXPMdataToLuaTable(found->second.get(), result, state))
        return {}; // unbound: nil
    return result;
}

LuaPlus::LuaObject WindowManager::listXPMs() const
{
    LuaPlus::LuaState* state = gVEK.scriptManager->getLuaState();
    LuaPlus::LuaObject names = LuaPlus::LuaObject::NewTable(state);
    // Lua arrays start at 1, and the map iterates by name, so registering "b" and then "a" gives
    // {"a", "b"}.
    int index = 1;
    for (const auto& [name, xpm] : m_xpmRegistry)
        names.SetObject(index++, LuaPlus::LuaObject::FromString(state, name));
    return names;
}

int WindowManager::luaRegisterXPM(LuaPlus::LuaState* state)
{
    // Only the name is checked here. A second argument that is not a table fails in the
    // conversion, and the script receives false.
    lua::checkArguments(state, {LUA_TSTRING});
    const bool registered = registerXPMl(lua::wide(state->GetCState(), 1), LuaPlus::LuaObject(state, 2));
    lua_pushboolean(state->GetCState(), registered);
    return 1;
}

int WindowManager::luaLookupXPM(LuaPlus::LuaState* state)
{
    lua::checkArguments(state, {LUA_TSTRING});
    lookupXPMl(lua::wide(state->GetCState(), 1)).Push(state->GetCState());
    return 1;
}

int WindowManager::luaGetXPMnames(LuaPlus::LuaState* state)
{
    listXPMs().Push(state->GetCState());
    return 1;
}

} // namespace VEK
