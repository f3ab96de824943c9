/*
 * Keeps the registry of windows by id, shows and hides windows along their parent chain, writes
 * status text and progress, and runs idle callbacks. The constructor connects all this to Lua, so
 * gVEK.scriptManager must be set before it runs. Idle requests wait in m_currentIdle, move to
 * m_running for a round, and gather in m_pendingIdle while that round lasts; m_idleLock guards the
 * three lists, the running flag and the set of queued Lua callbacks. Status output goes to the
 * main frame's status bar if there is one, otherwise to the separate text and progress controls.
 */
#include "framework/windows/WindowManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/LuaIdleEvent.h"
#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/statemachine/GuiController.h"
#include "widgets/windows/KQDialog.h"

#include <lua5.1/lua.hpp>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace VEK {

// Withdraws the handler's queued callbacks, so that no later idle round calls onIdle on a
// destroyed object. A handler that outlives the window manager skips this once the global pointer
// is null.
IdleEventHandler::~IdleEventHandler()
{
    if (removeOnDestruction && gVEK.windowManager)
        gVEK.windowManager->removeIdleEvents(this);
}

WindowManager::WindowManager()
    : m_globalController(std::make_unique<wxUtils::GuiController>("GlobalController", nullptr))
{
    ScriptManager& scripts = *gVEK.scriptManager;
    scripts.createEvent(L"REGISTER_WINDOW");
    scripts.createEvent(L"UNREGISTER_WINDOW");
    scripts.createEvent(L"REGISTER_XPM");
    scripts.registerAppFunction(L"idleCallBack", *this, &WindowManager::luaIdleCallBack,
                                L"Request an idle callback. First parameter is function to be called. Second "
                                L"parameter is data to be passed to the function.");
    scripts.registerAppFunction(L"registerXPM", *this, &WindowManager::luaRegisterXPM,
                                L"Register an XPM. First arg is name, second is XPM. Returns true on success.");
    scripts.registerAppFunction(L"lookupXPM", *this, &WindowManager::luaLookupXPM,
                                L"Lookup a registered XPM. Pass name as arg. Returns XPM table or nil.");
    scripts.registerAppFunction(L"getXPMnames", *this, &WindowManager::luaGetXPMnames,
                                L"Returns a table of strings representing the names of registered XPMs.");
    scripts.registerAppFunction(L"refreshWindows", *this, &WindowManager::luaRefreshWindows,
                                L"Refreshes all windows.");
    registerWxEvents();
}

// LuaIdleEvent passes false for removeOnDestruction, so deleting one does not call back into
// removeIdleEvents while this loop runs.
WindowManager::~WindowManager()
{
    // Callbacks still queued are dropped uncalled; the Lua ones are deleted.
    for (IdleEventHandler* callback : m_luaCallbacks)
        delete callback;
}

bool WindowManager::registerWindow(unsigned id, wxWindow* window, const wxString& name)
{
    if (m_windows.count(id)) {
        gVEK.logger->logf(Logger::ERR, L"Cannot register the same window twice (%d)", id);
        return false;
    }
    // Stored before the event goes out, so a script reacting to REGISTER_WINDOW can already look
    // the window up.
    m_windows[id] = RegisteredWindowData{id, window, name};
    gVEK.scriptManager->callEventTable(L"REGISTER_WINDOW", static_cast<int>(id));
    return true;
}

bool WindowManager::unregisterWindow(unsigned id)
{
    if (!m_windows.count(id)) {
        gVEK.logger->logf(Logger::ERR, L"Cannot unregister window that has not been registered (%d)", id);
        return false;
    }
    // The reverse order of registerWindow: listeners hear of the removal while the entry can still
    // be looked up.
    gVEK.scriptManager->callEventTable(L"UNREGISTER_WINDOW", static_cast<int>(id));
    m_windows.erase(id);
    return true;
}

bool WindowManager::lookupWindowData(unsigned id, RegisteredWindowData& out) const
{
    const auto found = m_windows.find(id);
    if (found == m_windows.end())
        return false;
    out = found->second;
    return true;
}

// Reverse lookup by a linear search, since the map is keyed by id. As in the overload above, out
// is left untouched when nothing is found.
bool WindowManager::lookupWindowData(const wxWindow* window, RegisteredWindowData& out) const
{
    for (const auto& [id, data] : m_windows) {
        if (data.window == window) {
            out = data;
            return true;
        }
    }
    return false;
}

void WindowManager::bringWindowToFront(wxWindow* window)
{
    // Climbs from the window to its top-level window and makes each level visible on the way; the
    // step after a top-level window yields null and ends the loop. The continue below still takes
    // this step, but skips Show and the splitter check for notebook pages.
    for (wxWindow* w = window; w; w = w->IsTopLevel() ? nullptr : w->GetParent()) {
        if (auto* book = dynamic_cast<wxUtils::KQNotebook*>(w->GetParent()); book && book->containsWindow(w)) {
            // The notebook shows its pages itself: a hidden page is shown
            // again, then selected.
            if (book->isHidden(w))
                book->show(w, true);
            book->selectWindow(w);
            continue;
        }
        w->Show();
        if (auto* splitter = dynamic_cast<wxUtils::KQSplitter*>(w->GetParent());
                   splitter && splitter->isWindowCollapsed(w)) {
            splitter->setCollapsed(false, true);
        }
    }
}

void WindowManager::sendToBack(wxWindow* window, bool hideDialogs)
{
    // Unlike bringWindowToFront, this does not stop at a top-level window, so an enclosing dialog
    // further up is reached too. With hideDialogs set, a dialog is hidden and its splitter check
    // is skipped.
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (hideDialogs && dynamic_cast<wxUtils::KQDialog*>(w)) {
            w->Hide();
        } else if (auto* splitter = dynamic_cast<wxUtils::KQSplitter*>(w->GetParent());
                   splitter && splitter->isCollapsableSplitter() && !splitter->isWindowCollapsed(w)) {
            // Only the side that collapses can go: the other stays.
            const wxWindow* collapsing = splitter->getWindowToCollapse() == wxUtils::SPLITTER_WINDOW_1
                                             ? splitter->getWindow1()
                                             : splitter->getWindow2();
            if (w == collapsing)
                splitter->setCollapsed(true, true);
        }
    }
}

void WindowManager::refreshAll()
{
    for (wxWindow* window : wxTopLevelWindows)
        refreshChildrenRecursively(window);
}

void WindowManager::refreshChildrenRecursively(wxWindow* window)
{
    if (!window)
        return;
    window->Refresh(true);
    for (wxWindow* child : window->GetChildren())
        refreshChildrenRecursively(child);
}

void WindowManager::refreshWindowsOfClass(wxWindow* window, const wxString& className)
{
    if (!window)
        return;
    if (const wxClassInfo* info = window->GetClassInfo()) {
        // The base class names are null when a class has fewer than two bases, hence the check.
        // Only the class itself and its direct bases are compared, not more distant ancestors.
        const auto named = [&](const wxChar* name) { return name && className == name; };
        if (named(info->GetClassName()) || named(info->GetBaseClassName1()) || named(info->GetBaseClassName2()))
            window->Refresh(true);
    }
    for (wxWindow* child : window->GetChildren())
        refreshWindowsOfClass(child, className);
}

// The second argument is ignored: text goes to field 0. Without a main status bar, both the label
// and the progress overlay get it, and Update repaints them at once instead of waiting for the
// event loop.
void WindowManager::setStatusText(const wxString& text, int)
{
    if (m_mainFrame && m_mainFrame->GetStatusBar()) {
        m_mainFrame->GetStatusBar()->SetStatusText(text, 0);
        return;
    }
    if (m_statusTextCtrl) {
        m_statusTextCtrl->SetLabel(text);
        m_statusTextCtrl->Update();
    }
    if (m_statusProgressBar) {
        m_statusProgressBar->setTextOverlay(text);
        m_statusProgressBar->Update();
    }
}

void WindowManager::setStatusProgress(int value, int maximum)
{
    if (!m_statusProgressBar)
        return;
    // A maximum of -1 keeps the present one. Other negative numbers become 0 before the cast,
    // which would otherwise wrap them to huge values: value -5 with maximum -3 sets both to 0.
    if (maximum != -1)
        m_statusProgressBar->setMaxValue(static_cast<unsigned>(std::max(maximum, 0)));
    m_statusProgressBar->setValue(static_cast<unsigned>(std::max(value, 0)));
    m_statusProgressBar->Update();
}

void WindowManager::incrementStatusProgress()
{
    if (!m_statusProgressBar)
        return;
    m_statusProgressBar->setValue(m_statusProgressBar->getValue() + 1);
    m_statusProgressBar->Update();
}

void WindowManager::clearStatusProgressAndText()
{
    setStatusText(wxString());
    if (!m_statusProgressBar)
        return;
    m_statusProgressBar->setValue(0);
    m_statusProgressBar->Update();
}

// The application-wide GUI state machine.

bool WindowManager::registerGlobalState(unsigned int id, wxUtils::FSMState* state)
{
    return m_globalController->registerState(id, state);
}

bool WindowManager::setCurrentGlobalState(unsigned int id, void* data)
{
    return m_globalController && m_globalController->setCurrentState(id, data);
}

bool WindowManager::onGlobalEvent(wxEvent& event)
{
    // With no state registered, the event is reported as not handled and the controller is not
    // asked.
    return m_globalController->getStateCount() > 0 && m_globalController->OnEvent(event);
}

// Idle callbacks.

void WindowManager::addIdleEvent(IdleEventHandler* handler, void* data)
{
    // A request made during a round goes to m_pendingIdle, so a callback that queues itself again
    // runs in the next round instead of keeping this one going forever.
    const std::lock_guard lock(m_idleLock);
    (m_runningIdle ? m_pendingIdle : m_currentIdle).add(handler, data);
}

void WindowManager::removeIdleEvents(IdleEventHandler* handler)
{
    // m_running is searched as well, so a callback can still cancel a handler whose turn comes
    // later in the same round.
    const std::lock_guard lock(m_idleLock);
    for (IdleList* list : {&m_currentIdle, &m_pendingIdle, &m_running})
        list->remove(handler);
}

void WindowManager::callIdleHandlers()
{
    std::unique_lock lock(m_idleLock);
    if (m_runningIdle)
        return; // called again from inside a callback
    m_runningIdle = true;
    // m_running was emptied by the previous round, so the swap leaves m_currentIdle empty.
    m_running.swap(m_currentIdle);
    while (!m_running.empty()) {
        const IdleList::Entry entry = m_running.popFront();
        m_luaCallbacks.erase(entry.handler); // a Lua callback deletes itself in its run
        lock.unlock();
        // Called without the lock, so the callback can queue or withdraw handlers. The entry has
        // already left the list, and the handler may be deleted when this returns, so it is not
        // touched again.
        entry.handler->onIdle(entry.data);
        lock.lock();
    }
    // Requests gathered during the round become the next one; m_currentIdle stayed empty
    // meanwhile, so m_pendingIdle is empty afterwards.
    m_currentIdle.swap(m_pendingIdle);
    m_runningIdle = false;
}

int WindowManager::luaIdleCallBack(LuaPlus::LuaState* state)
{
    auto* callback = new LuaIdleEvent(LuaPlus::LuaObject(state, 1), LuaPlus::LuaObject(state, 2));
    {
        // Recorded before it is queued: once queued, a round may run and delete the callback, and
        // a later insert would leave a dangling pointer for the destructor to delete.
        const std::lock_guard lock(m_idleLock);
        m_luaCallbacks.insert(callback);
    }
    addIdleEvent(callback, nullptr);
    return 0;
}

int WindowManager::luaRefreshWindows(LuaPlus::LuaState*)
{
    refreshAll();
    return 0;
}

} // namespace VEK
