// KQX::XApplication: the functions of the Lua table `app`.

#include "core/application/XApplication.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/lua/XLuaScript.h"
#include "core/python/XPythonScript.h"
#include "platform/luaplus/LuaObject.h"

namespace KQX {

// Gives Lua scripts a global table through which they look up settings objects, reset or run the
// commands kept by name, and reach the active scene. Startup must have made the Lua host first,
// since both the registration and the handlers work through it. A handler that runs a command lets
// the run fill m_commandResults and then pushes those objects; its int result tells Lua how many
// values it returns.
void XApplication::initAppScriptCommands()
{
    LuaPlus::LuaState* state = m_luaScript ? m_luaScript->State() : nullptr;
    if (!state)
        return;
    const LuaPlus::LuaObject globals = state->GetGlobals();
    LuaPlus::LuaObject app = globals.GetByName(L"app");
    // An existing table is kept with its other entries; a missing or non-table value is replaced.
    if (!app.IsTable())
        app = globals.CreateTable(L"app");
    app.Register(L"command", *this, &XApplication::Application_Command);
    app.Register(L"resetActiveCommand", *this, &XApplication::Application_ResetActiveCommand);
    app.Register(L"runActiveCommand", *this, &XApplication::Application_RunActiveCommand);
    app.Register(L"runLastCommand", *this, &XApplication::Application_RunLastCommand);
    app.Register(L"scene", *this, &XApplication::Application_Scene);
}

int XApplication::Application_Command(LuaPlus::LuaState* state)
{
    std::wstring name;
    extractLuaArguments(state, false, name);
    return m_luaScript->PushObject(state, m_settings->Object(name));
}

int XApplication::Application_ResetActiveCommand(LuaPlus::LuaState*)
{
    // The handler leaves nothing on the stack for the script, hence the 0.
    resetActiveCommand();
    return 0;
}

int XApplication::Application_RunActiveCommand(LuaPlus::LuaState* state)
{
    runActiveCommand();
    return m_luaScript->PushObjects(state, m_commandResults);
}

int XApplication::Application_RunLastCommand(LuaPlus::LuaState* state)
{
    runLastCommand();
    return m_luaScript->PushObjects(state, m_commandResults);
}

int XApplication::Application_RunCommand(LuaPlus::LuaState* state)
{
    std::wstring name;
    extractLuaArguments(state, false, name);
    runCommand(name);
    return m_luaScript->PushObjects(state, m_commandResults);
}

// The scene is chosen when the script calls, so a later call may give a different one.
int XApplication::Application_Scene(LuaPlus::LuaState* state) { return m_luaScript->PushScene(state, *m_activeScene); }

} // namespace KQX
