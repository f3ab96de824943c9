#pragma once
/// \file
/// VEK::WindowManager: the application's windows registered under integer
/// ids (each registration announced to scripts by "REGISTER_WINDOW" and
/// "UNREGISTER_WINDOW" with the id), the main frame, help menu and last
/// focused window, window refreshing, and the queue of idle callbacks.
///
/// Idle callbacks. `addIdleEvent` queues (handler, data) for the next
/// `callIdleHandlers`; a handler has at most one entry per list, a new
/// request replacing its older one (new data, moved to the end). A run calls
/// each entry once in order, with the lock released so callbacks may queue
/// more; requests made during a run go to the pending list and run at the
/// next run. `removeIdleEvents` withdraws a handler from both lists and from
/// the run in progress (a handler deleted by an earlier callback of the same
/// run is not called). The lists are guarded by one mutex; the rest is GUI
/// thread only.
///
/// `app.idleCallBack(f, data)` queues a Lua call f(data) for the next run;
/// errors of f are discarded.

#include "framework/windows/IdleList.h"

#include <wx/string.h>

#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

class wxFrame;
class wxMenu;
class wxWindow;

namespace LuaPlus {
class LuaState;
}

namespace VEK {

struct RegisteredWindowData {
    unsigned id = 0;
    wxWindow* window = nullptr;
    wxString name;
};

class WindowManager {
public:
    using WindowMap = std::map<unsigned, RegisteredWindowData>;

    /// Creates the script events and registers the `app` functions (the
    /// script and auto-complete managers must be in gVEK).
    WindowManager();
    virtual ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    void setMainFrame(wxFrame* frame) { m_mainFrame = frame; }
    wxFrame* getMainFrame() const { return m_mainFrame; }
    void setHelpMenu(wxMenu* menu) { m_helpMenu = menu; }
    wxMenu* getHelpMenu() const { return m_helpMenu; }
    void setLastFocusWindow(wxWindow* window) { m_lastFocusWindow = window; }
    wxWindow* getLastFocusWindow() const { return m_lastFocusWindow; }

    /// False (with an ERR line) when the id is taken; the first entry stays.
    bool registerWindow(unsigned id, wxWindow* window, const wxString& name);
    /// Raises "UNREGISTER_WINDOW" while the entry can still be looked up,
    /// then removes it; false (ERR) for an unknown id. The window is left alone.
    bool unregisterWindow(unsigned id);
    bool lookupWindowData(unsigned id, RegisteredWindowData& out) const;
    /// The first entry (in id order) of that window.
    bool lookupWindowData(const wxWindow* window, RegisteredWindowData& out) const;
    WindowMap::const_iterator windowIteratorBegin() const { return m_windows.begin(); }
    WindowMap::const_iterator windowIteratorEnd() const { return m_windows.end(); }

    /// Shows the window and each parent up to its top-level window, selecting
    /// its page where a parent is a notebook.
    void bringWindowToFront(wxWindow* window);
    /// Repaints every top-level window and its children.
    void refreshAll();
    void refreshChildrenRecursively(wxWindow* window);
    /// Repaints each window below (and including) `window` whose class, or
    /// either of its two direct base classes, is named `className`.
    void refreshWindowsOfClass(wxWindow* window, const wxString& className);
    /// The text goes to the main frame's first status field, when it has a
    /// status bar.
    void setStatusText(const wxString& text, int unused = 0);

    void addIdleEvent(IdleEventHandler* handler, void* data);
    void removeIdleEvents(IdleEventHandler* handler);
    void callIdleHandlers();

private:
    int luaIdleCallBack(LuaPlus::LuaState* state);
    int luaRefreshWindows(LuaPlus::LuaState* state);

    wxFrame* m_mainFrame = nullptr;
    wxMenu* m_helpMenu = nullptr;
    wxWindow* m_lastFocusWindow = nullptr;
    WindowMap m_windows;

    std::mutex m_idleLock; ///< guards the three lists and the run flag
    IdleList m_currentIdle;
    IdleList m_pendingIdle;
    IdleList m_running; ///< what the run in progress has still to call
    /// Queued Lua callbacks; they delete themselves when run, the manager
    /// deletes those never run.
    std::unordered_set<IdleEventHandler*> m_luaCallbacks;
    bool m_runningIdle = false;
};

} // namespace VEK
