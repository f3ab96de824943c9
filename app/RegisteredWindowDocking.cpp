/*
 * Keeps a layout manager's panes in step with the windows registered with the window manager. The
 * constructor makes a Lua table, puts both handlers into it, subscribes them to the script events
 * and then docks what is registered already. A later event reaches its handler through that table
 * with a window id, which dockWindow() or undockWindow() resolves through registeredWindow(). The
 * destructor ends the subscriptions and clears the table.
 */
#include "app/RegisteredWindowDocking.h"

#include "framework/app/VEKglobals.h"
#include "framework/layouts/LayoutManager.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "platform/luaplus/LuaState.h"

#include <wx/aui/framemanager.h>
#include <wx/window.h>

#include <lua5.1/lua.hpp>

namespace kalvora {

namespace {

constexpr const wchar_t* kRegisterEvent = L"REGISTER_WINDOW";
constexpr const wchar_t* kUnregisterEvent = L"UNREGISTER_WINDOW";

/// The window registered under `id`; null when none.
wxWindow* registeredWindow(unsigned id, wxString* name = nullptr)
{
    VEK::RegisteredWindowData data;
    if (!VEK::gVEK.windowManager || !VEK::gVEK.windowManager->lookupWindowData(id, data))
        return nullptr;
    if (name)
        *name = data.name;
    return data.window;
}

} // namespace

RegisteredWindowDocking::RegisteredWindowDocking(VEK::LayoutManager& layouts) : m_layouts(layouts)
{
    VEK::ScriptManager* scripts = VEK::gVEK.scriptManager;
    if (!scripts)
        return;
    // The table is made, then filled, then named to the events, so an event finds its function
    // there.
    scripts->createTable(TableName);
    const LuaPlus::LuaObject table = scripts->getLuaState()->GetGlobals().GetByName(TableName);
    table.Register(L"onWindowRegistered", *this, &RegisteredWindowDocking::luaOnWindowRegistered);
    table.Register(L"onWindowUnregistered", *this, &RegisteredWindowDocking::luaOnWindowUnregistered);
    m_registerHandler = scripts->addFunctionToEvent(kRegisterEvent, TableName, L"onWindowRegistered");
    m_unregisterHandler = scripts->addFunctionToEvent(kUnregisterEvent, TableName, L"onWindowUnregistered");
    // Windows registered before the frame was made dock now.
    if (VEK::gVEK.windowManager)
        for (auto entry = VEK::gVEK.windowManager->windowIteratorBegin();
             entry != VEK::gVEK.windowManager->windowIteratorEnd(); ++entry)
            dockWindow(entry->first);
}

RegisteredWindowDocking::~RegisteredWindowDocking()
{
    VEK::ScriptManager* scripts = VEK::gVEK.scriptManager;
    if (!scripts)
        return;
    // A negative number, such as the initial -1, means there is no subscription to remove. The
    // table is cleared last, once the events no longer refer to it.
    if (m_registerHandler >= 0)
        scripts->removeFunctionFromEvent(kRegisterEvent, m_registerHandler);
    if (m_unregisterHandler >= 0)
        scripts->removeFunctionFromEvent(kUnregisterEvent, m_unregisterHandler);
    scripts->doString((std::wstring(TableName) + L"=nil").c_str());
}

bool RegisteredWindowDocking::dockWindow(unsigned id)
{
    wxString name;
    wxWindow* window = registeredWindow(id, &name);
    if (!window || !m_layouts.addWindow(window, name))
        return false;
    // The pane is looked up under the name the layout manager answers for the window, not the
    // registered one. A pane the layout already shows stays where it is, and the answer is still
    // true.
    const wxString docked = m_layouts.getWindowName(window);
    if (!m_layouts.isWindowShown(docked)) {
        wxAuiPaneInfo info;
        info.Name(docked).Caption(docked).CloseButton(true).BestSize(400, 160).Bottom();
        m_layouts.showWindow(docked, true, &info);
    }
    return true;
}

bool RegisteredWindowDocking::undockWindow(unsigned id)
{
    // The lookup works only while the id is registered, so this has to run before the window
    // manager drops the entry.
    wxWindow* window = registeredWindow(id);
    if (!window || m_layouts.getWindowName(window).empty())
        return false;
    return m_layouts.removeWindow(window);
}

int RegisteredWindowDocking::luaOnWindowRegistered(LuaPlus::LuaState* state)
{
    VEK::lua::checkArguments(state, {LUA_TTABLE, LUA_TNUMBER});
    // Argument 1 is the table, as in a method call; the id is argument 2.
    dockWindow(static_cast<unsigned>(lua_tonumber(state->GetCState(), 2)));
    return 0;
}

int RegisteredWindowDocking::luaOnWindowUnregistered(LuaPlus::LuaState* state)
{
    VEK::lua::checkArguments(state, {LUA_TTABLE, LUA_TNUMBER});
    undockWindow(static_cast<unsigned>(lua_tonumber(state->GetCState(), 2)));
    return 0;
}

} // namespace kalvora
