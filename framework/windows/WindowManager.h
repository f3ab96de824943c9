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
///
/// The manager also owns the application-wide GUI state machine (the
/// controller "GlobalController", bound to no window, which sees events
/// before normal handling), the table of known toolkit event types for
/// event debugging (2000 slots from wxEVT_FIRST, see EventInfoWx.h), and
/// the registry of named XPM icons (private copies, ordered by name; each
/// registration raises "REGISTER_XPM" with the name).

#include "framework/windows/EventInfoWx.h"
#include "framework/windows/IdleList.h"
#include "platform/kqutils/Vector.h"

#include <wx/string.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class wxEvent;
class wxFrame;
class wxIcon;
class wxMenu;
class wxWindow;

namespace LuaPlus {
class LuaObject;
class LuaState;
} // namespace LuaPlus

namespace wxUtils {
class FSMState;
class GuiController;
class KQProgressBar;
class KQStaticText;
} // namespace wxUtils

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
    /// its page where a parent is a notebook and expanding it where it is the
    /// collapsed side of a splitter.
    void bringWindowToFront(wxWindow* window);
    /// From the window up through each parent: hides a dialog (only with
    /// `hideDialogs`), else collapses the window where it is the expanded
    /// collapsible side of a splitter.
    void sendToBack(wxWindow* window, bool hideDialogs);
    /// Repaints every top-level window and its children.
    void refreshAll();
    void refreshChildrenRecursively(wxWindow* window);
    /// Repaints each window below (and including) `window` whose class, or
    /// either of its two direct base classes, is named `className`.
    void refreshWindowsOfClass(wxWindow* window, const wxString& className);
    void setStatusTextCtrl(wxUtils::KQStaticText* control) { m_statusTextCtrl = control; }
    void setStatusProgressBar(wxUtils::KQProgressBar* bar) { m_statusProgressBar = bar; }
    /// The text goes to the main frame's first status field when it has a
    /// status bar; otherwise it becomes the label of the status text control
    /// and the overlay of the progress bar (those that are set).
    void setStatusText(const wxString& text, int unused = 0);
    /// A maximum other than -1 is set first, then the value; nothing
    /// without a progress bar.
    void setStatusProgress(int value, int maximum = -1);
    void incrementStatusProgress();
    /// Empty status text and, with a bar, value 0.
    void clearStatusProgressAndText();

    // The application-wide GUI state machine.
    wxUtils::GuiController* getGlobalController() const { return m_globalController.get(); }
    /// The controller takes ownership of a registered state.
    bool registerGlobalState(unsigned int id, wxUtils::FSMState* state);
    bool setCurrentGlobalState(unsigned int id, void* data);
    /// The controller's answer when it has a state slot, else false.
    bool onGlobalEvent(wxEvent& event);

    // Event debugging (types from wxEVT_FIRST, 2000 slots).
    static constexpr unsigned EventTableSize = 2000;
    /// A fresh record (not blocked, not logged) in the type's slot; a type
    /// outside the table is refused (false).
    bool registerWxEvent(int type, const std::wstring& name);
    /// The type's record, or null outside the table or for an empty slot.
    EventInfoWx* lookupWxEventInfo(int type) const;
    /// Appends every record in slot order.
    void getRegisteredWxEvents(KQutils::Vector<EventInfoWx*>& out) const;
    void blockWxEvent(int type, bool block);
    /// Every blocked record loses one block.
    void unblockAllWxEvents();
    /// Sets the flag and tells the observers, changed or not.
    void enableWxEventLogging(int type, bool enable);
    void logAllWxEvents(bool enable);
    /// Kept once each, in registration order; not owned.
    void registerEventInfoWxObserver(EventInfoWxObserver* observer);
    void unregisterEventInfoWxObserver(EventInfoWxObserver* observer);
    void callWxEventBlockedObservers(int type, bool blocked);
    void callWxEventLoggingObservers(int type, bool enabled);
    /// Registers the known toolkit and widget event types by name.
    void registerWxEvents();

    // XPM icons.
    /// Registers a private copy under the name (replacing an older one) and
    /// raises "REGISTER_XPM"; false, nothing changed, for an invalid header.
    bool registerXPM(const std::wstring& name, const char* const* xpm);
    /// registerXPM of a Lua XPM; false when it cannot be converted.
    bool registerXPMl(const std::wstring& name, const LuaPlus::LuaObject& xpm);
    /// False for an unknown name; else builds the icon into `icon` when given.
    bool lookupXPM(const std::wstring& name, wxIcon* icon = nullptr) const;
    /// The registered XPM as a new Lua XPM, nil for an unknown name.
    LuaPlus::LuaObject lookupXPMl(const std::wstring& name) const;
    /// A new Lua array of the registered names in order.
    LuaPlus::LuaObject listXPMs() const;

    void addIdleEvent(IdleEventHandler* handler, void* data);
    void removeIdleEvents(IdleEventHandler* handler);
    void callIdleHandlers();

private:
    /// Frees a registered copy.
    struct XPMDeleter {
        void operator()(char** xpm) const;
    };
    using XPMCopy = std::unique_ptr<char*[], XPMDeleter>;

    int luaIdleCallBack(LuaPlus::LuaState* state);
    int luaRegisterXPM(LuaPlus::LuaState* state);
    int luaLookupXPM(LuaPlus::LuaState* state);
    int luaGetXPMnames(LuaPlus::LuaState* state);
    int luaRefreshWindows(LuaPlus::LuaState* state);

    wxFrame* m_mainFrame = nullptr;
    wxMenu* m_helpMenu = nullptr;
    wxWindow* m_lastFocusWindow = nullptr;
    wxUtils::KQStaticText* m_statusTextCtrl = nullptr;
    wxUtils::KQProgressBar* m_statusProgressBar = nullptr;
    WindowMap m_windows;
    std::unique_ptr<wxUtils::GuiController> m_globalController;
    std::array<std::unique_ptr<EventInfoWx>, EventTableSize> m_eventTable;
    std::vector<EventInfoWxObserver*> m_eventObservers;
    std::map<std::wstring, XPMCopy> m_xpmRegistry;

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
