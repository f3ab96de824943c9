#pragma once
/// \file
/// logsight::Logsight: the log view plug-in (id 80, "Logsight"). Registered,
/// it docks a LogViewWindow as the window "Log" (window id 52) of the main
/// frame, shows every line the framework's logger writes in it (through the
/// logger's script events "LOG_INFO" ... "LOG_STDOUT"), fills it from the
/// log file unless the command-line option "noreloadlogfile" is set, and
/// logs text dropped on it at level Info.
///
/// Scripts feed and filter the window through the Lua table `plugin80`
/// (methods: plugin80:loginfo(text), logwarning, logerror, logdebug,
/// logstdout, clear(), showInfo(bool), showWarnings, showErrors, showDebug,
/// showStdOut, isInfoShown(), areWarningsShown, areErrorsShown,
/// isDebugShown, isStdOutShown, showTypeColumn(bool), isTypeColumnShown(),
/// loadVEKLogFile()); its field "__object" holds the plug-in. Without the
/// window the functions do nothing and the questions answer false.
/// Unregistered, the table is nil and no log event reaches the plug-in.
///
/// The log events run on the GUI thread and raise no event while one runs,
/// so the handlers only touch the window.

#include "framework/plugins/Plugin.h"

#include <wx/dnd.h>
#include <wx/weakref.h>

#include <array>

namespace LuaPlus {
class LuaState;
}

namespace logsight {

class LogViewWindow;

/// Logs dropped text at level Info; the log view then shows it too.
class LogDropTarget : public wxTextDropTarget {
public:
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override;
};

class Logsight : public VEK::Plugin {
public:
    static constexpr unsigned PluginId = 80;
    static constexpr unsigned WindowId = 52;
    static constexpr const wchar_t* TableName = L"plugin80";

    Logsight() = default;
    /// A plug-in deleted while still registered leaves no handler behind
    /// that could call it.
    ~Logsight() override;
    Logsight(const Logsight&) = delete;
    Logsight& operator=(const Logsight&) = delete;

    void registerPlugin() override;
    void unregisterPlugin() override;
    void fillPluginInfo(VEK::PluginInfo& info) override;
    /// Only with a main frame to dock the window in.
    bool supportsApplication(const VEK::Application::Spec& spec) override;

    /// The window while registered; null otherwise.
    LogViewWindow* getWindow() const { return m_window.get(); }

private:
    void registerLuaFunctions();
    int luaLog(LuaPlus::LuaState* state, int level);
    int luaShow(LuaPlus::LuaState* state, int level);
    int luaIsShown(LuaPlus::LuaState* state, int level);
    int luaLogInfo(LuaPlus::LuaState* state);
    int luaLogWarning(LuaPlus::LuaState* state);
    int luaLogError(LuaPlus::LuaState* state);
    int luaLogDebug(LuaPlus::LuaState* state);
    int luaLogStdOut(LuaPlus::LuaState* state);
    int luaClear(LuaPlus::LuaState* state);
    int luaShowInfo(LuaPlus::LuaState* state);
    int luaShowWarnings(LuaPlus::LuaState* state);
    int luaShowErrors(LuaPlus::LuaState* state);
    int luaShowDebug(LuaPlus::LuaState* state);
    int luaShowStdOut(LuaPlus::LuaState* state);
    int luaIsInfoShown(LuaPlus::LuaState* state);
    int luaAreWarningsShown(LuaPlus::LuaState* state);
    int luaAreErrorsShown(LuaPlus::LuaState* state);
    int luaIsDebugShown(LuaPlus::LuaState* state);
    int luaIsStdOutShown(LuaPlus::LuaState* state);
    int luaShowTypeColumn(LuaPlus::LuaState* state);
    int luaIsTypeColumnShown(LuaPlus::LuaState* state);
    int luaLoadLogFile(LuaPlus::LuaState* state);

    /// Handler ids of "LOG_INFO" ... "LOG_STDOUT"; -1 when not attached.
    std::array<int, 5> m_handlers{-1, -1, -1, -1, -1};
    bool m_tableMade = false; ///< `plugin80` exists
    /// Detaches the log events and removes `plugin80` (the global made nil).
    void detachFromScripts();

    /// A child of the main frame, destroyed by unregisterPlugin (or with the
    /// frame); the reference empties when it goes.
    wxWeakRef<LogViewWindow> m_window;
};

} // namespace logsight
