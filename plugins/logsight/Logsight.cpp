/*
 * Connects the framework's log events to a docked window through a Lua table. registerPlugin makes
 * the table, then the window, and then attaches one handler per level, so a logged line goes from
 * its event to a table function, on to luaLog and into the window's addMessage. Scripts use the
 * same table to filter, clear and reload the window. The window is held by a weak reference, which
 * each Lua function tests before use, because the table can exist without a window.
 * detachFromScripts takes back the script side, on unregistering and again from the destructor.
 */
#include "plugins/logsight/Logsight.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/script/LuaArgs.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "platform/luaplus/LuaState.h"
#include "plugins/logsight/LogViewWindow.h"

#include <wx/frame.h>

#include <lua5.1/lua.hpp>

namespace logsight {

namespace {

/// The logger's events and the table functions they call, by level.
struct LogEvent {
    const wchar_t* event;
    const wchar_t* function;
};
// Each row names an event and the function that handles it; the level a message gets comes from
// that function, not from the row's index. m_handlers is indexed alike, so a further level needs a
// row here, a slot there and a function of that name in registerLuaFunctions.
constexpr LogEvent kLogEvents[LevelCount] = {{L"LOG_INFO", L"loginfo"},
                                             {L"LOG_WARN", L"logwarning"},
                                             {L"LOG_ERR", L"logerror"},
                                             {L"LOG_DEBUG", L"logdebug"},
                                             {L"LOG_STDOUT", L"logstdout"}};

void logInfo(const wchar_t* text)
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->log(KQutils::BasicLogger::Info, text);
}

} // namespace

bool LogDropTarget::OnDropText(wxCoord, wxCoord, const wxString& text)
{
    // The text goes to the logger only. With the handlers attached, the log event brings it to the
    // window, so adding it here as well would show it twice.
    logInfo(text.wc_str());
    return true;
}

Logsight::~Logsight() { detachFromScripts(); }

// May run more than once: an id of -1 and a cleared m_tableMade mark what is already undone.
// Without a script manager only these marks are reset.
void Logsight::detachFromScripts()
{
    VEK::ScriptManager* scripts = VEK::gVEK.scriptManager;
    for (int level = 0; level < LevelCount; ++level) {
        if (scripts && m_handlers[level] >= 0)
            scripts->removeFunctionFromEvent(kLogEvents[level].event, m_handlers[level]);
        m_handlers[level] = -1;
    }
    // The table goes after the handlers, so no event is left naming a function in a table that is
    // nil.
    if (scripts && m_tableMade)
        scripts->doString(L"plugin80=nil");
    m_tableMade = false;
}

void Logsight::fillPluginInfo(VEK::PluginInfo& info)
{
    info.setID(PluginId);
    info.setVersion(1);
    info.setName(L"Logsight");
    info.setVersionString(L"Version 1.0");
    info.setVendor(L"Kalvora");
    info.setCopyright(L"Copyright (c) Kalvora. All rights reserved.");
    info.setDescription(L"The Log View");
}

bool Logsight::supportsApplication(const VEK::Application::Spec&)
{
    return VEK::gVEK.windowManager && VEK::gVEK.windowManager->getMainFrame();
}

void Logsight::registerPlugin()
{
    // Logged before any handler is attached, so this line can reach the window only through the
    // log file read below.
    logInfo(L"Logsight::registerPlugin()");
    VEK::ScriptManager* scripts = VEK::gVEK.scriptManager;
    VEK::WindowManager* windows = VEK::gVEK.windowManager;
    if (!scripts || !windows || !windows->getMainFrame())
        return;
    // Comes before the handlers, which name functions of this table. If the window cannot be made,
    // the table stays and its functions work as without a window.
    registerLuaFunctions();

    auto* window = new LogViewWindow;
    if (!window->Create(windows->getMainFrame(), WindowId, wxDefaultPosition, wxDefaultSize, 0, "LogViewWindow")) {
        delete window;
        return;
    }
    m_window = window;
    window->Show();
    windows->registerWindow(WindowId, window, "Log");

    for (int level = 0; level < LevelCount; ++level)
        m_handlers[level] = scripts->addFunctionToEvent(kLogEvents[level].event, TableName, kLogEvents[level].function);
    if (!VEK::gVEK.envData || !VEK::gVEK.envData->isCmdLineOptSet("noreloadlogfile"))
        m_window->loadLogFile();
    // wxWidgets takes ownership of the drop target, so no pointer to it is kept.
    m_window->SetDropTarget(new LogDropTarget);
}

void Logsight::unregisterPlugin()
{
    logInfo(L"Logsight::unregisterPlugin()");
    // Script side first, so that no log event calls into the window while it is being taken down.
    detachFromScripts();
    if (LogViewWindow* window = m_window.get()) {
        if (VEK::gVEK.windowManager)
            VEK::gVEK.windowManager->unregisterWindow(WindowId);
        // Emptied before the window is destroyed, so a Lua call made from then on finds none; the
        // local pointer still reaches it for Destroy.
        m_window = nullptr;
        window->Destroy();
    }
}

void Logsight::registerLuaFunctions()
{
    VEK::ScriptManager& scripts = *VEK::gVEK.scriptManager;
    scripts.createTable(TableName);
    // Set before the check below, so the global is made nil later even if the functions were never
    // registered.
    m_tableMade = true;
    const LuaPlus::LuaObject table = scripts.getLuaState()->GetGlobals().GetByName(TableName);
    if (!table.IsTable())
        return;
    lua_State* L = scripts.getLuaState()->GetCState();
    // Stores this object as a plain pointer that Lua does not own. The stack ends as it began: the
    // table and the pointer are pushed, lua_setfield takes the pointer, lua_pop the table.
    lua_getglobal(L, "plugin80");
    lua_pushlightuserdata(L, this);
    lua_setfield(L, -2, "__object");
    lua_pop(L, 1);

    using Function = int (Logsight::*)(LuaPlus::LuaState*);
    const std::pair<const wchar_t*, Function> functions[] = {
        {L"loginfo", &Logsight::luaLogInfo},
        {L"logwarning", &Logsight::luaLogWarning},
        {L"logerror", &Logsight::luaLogError},
        {L"logdebug", &Logsight::luaLogDebug},
        {L"logstdout", &Logsight::luaLogStdOut},
        {L"clear", &Logsight::luaClear},
        {L"showInfo", &Logsight::luaShowInfo},
        {L"showWarnings", &Logsight::luaShowWarnings},
        {L"showErrors", &Logsight::luaShowErrors},
        {L"showDebug", &Logsight::luaShowDebug},
        {L"showStdOut", &Logsight::luaShowStdOut},
        {L"isInfoShown", &Logsight::luaIsInfoShown},
        {L"areWarningsShown", &Logsight::luaAreWarningsShown},
        {L"areErrorsShown", &Logsight::luaAreErrorsShown},
        {L"isDebugShown", &Logsight::luaIsDebugShown},
        {L"isStdOutShown", &Logsight::luaIsStdOutShown},
        {L"showTypeColumn", &Logsight::luaShowTypeColumn},
        {L"isTypeColumnShown", &Logsight::luaIsTypeColumnShown},
        {L"loadVEKLogFile", &Logsight::luaLoadLogFile},
    };
    for (const auto& [name, function] : functions)
        table.Register(name, *this, function);
}

// Called as plugin80:loginfo(text), so argument 1 is the table itself and the text is argument 2.
// The return value is the number of Lua results.
int Logsight::luaLog(LuaPlus::LuaState* state, int level)
{
    if (m_window)
        m_window->addMessage(level, VEK::lua::wide(state->GetCState(), 2));
    return 0;
}

// Follows Lua's idea of truth: nil, false or a missing argument hides the level, while any other
// value shows it, so showInfo(0) shows Info.
int Logsight::luaShow(LuaPlus::LuaState* state, int level)
{
    if (m_window)
        m_window->setLevelShown(level, lua_toboolean(state->GetCState(), 2) != 0);
    return 0;
}

int Logsight::luaIsShown(LuaPlus::LuaState* state, int level)
{
    lua_pushboolean(state->GetCState(), m_window && m_window->isLevelShown(level));
    return 1;
}

// A registered function receives only the Lua state, so each level needs its own function to
// supply the constant.
int Logsight::luaLogInfo(LuaPlus::LuaState* state) { return luaLog(state, LevelInfo); }
int Logsight::luaLogWarning(LuaPlus::LuaState* state) { return luaLog(state, LevelWarn); }
int Logsight::luaLogError(LuaPlus::LuaState* state) { return luaLog(state, LevelError); }
int Logsight::luaLogDebug(LuaPlus::LuaState* state) { return luaLog(state, LevelDebug); }
int Logsight::luaLogStdOut(LuaPlus::LuaState* state) { return luaLog(state, LevelStdOut); }
int Logsight::luaShowInfo(LuaPlus::LuaState* state) { return luaShow(state, LevelInfo); }
int Logsight::luaShowWarnings(LuaPlus::LuaState* state) { return luaShow(state, LevelWarn); }
int Logsight::luaShowErrors(LuaPlus::LuaState* state) { return luaShow(state, LevelError); }
int Logsight::luaShowDebug(LuaPlus::LuaState* state) { return luaShow(state, LevelDebug); }
int Logsight::luaShowStdOut(LuaPlus::LuaState* state) { return luaShow(state, LevelStdOut); }
int Logsight::luaIsInfoShown(LuaPlus::LuaState* state) { return luaIsShown(state, LevelInfo); }
int Logsight::luaAreWarningsShown(LuaPlus::LuaState* state) { return luaIsShown(state, LevelWarn); }
int Logsight::luaAreErrorsShown(LuaPlus::LuaState* state) { return luaIsShown(state, LevelError); }
int Logsight::luaIsDebugShown(LuaPlus::LuaState* state) { return luaIsShown(state, LevelDebug); }
int Logsight::luaIsStdOutShown(LuaPlus::LuaState* state) { return luaIsShown(state, LevelStdOut); }

int Logsight::luaClear(LuaPlus::LuaState*)
{
    if (m_window)
        m_window->clear();
    return 0;
}

int Logsight::luaShowTypeColumn(LuaPlus::LuaState* state)
{
    if (m_window)
        m_window->showTypeColumn(lua_toboolean(state->GetCState(), 2) != 0);
    return 0;
}

int Logsight::luaIsTypeColumnShown(LuaPlus::LuaState* state)
{
    lua_pushboolean(state->GetCState(), m_window && m_window->isTypeColumnShown());
    return 1;
}

// Does not look at "noreloadlogfile", so a script can still ask for the file when registering
// skipped it.
int Logsight::luaLoadLogFile(LuaPlus::LuaState*)
{
    if (m_window)
        m_window->loadLogFile();
    return 0;
}

} // namespace logsight
