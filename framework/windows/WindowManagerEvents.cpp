// The window manager's table of known toolkit event types, for event
// debugging.

#include "framework/windows/WindowManager.h"

#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQColourSwatch.h"
#include "widgets/controls/KQComboBox.h"
#include "widgets/controls/PathControls.h"
#include "widgets/list/KQListEvent.h"
#include "widgets/shell/KQNotebookBase.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/tree/TreeEvent.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>

namespace VEK {

namespace {
/// The slot of a type, or EventTableSize when the type lies outside.
unsigned eventSlot(int type)
{
    // A type below wxEVT_FIRST gives a negative difference, which the cast turns into a huge
    // unsigned number, so the one comparison below rejects both ends of the range. For example
    // wxEVT_FIRST + 5 yields slot 5 and wxEVT_FIRST + 1999 the last slot, while wxEVT_FIRST + 2000
    // and wxEVT_FIRST - 1 both yield 2000, the "outside" answer.
    const unsigned slot = static_cast<unsigned>(type - wxEVT_FIRST);
    return slot < WindowManager::EventTableSize ? slot : WindowManager::EventTableSize;
}
} // namespace

// Registering a type again destroys its older record, so pointers obtained earlier from
// lookupWxEventInfo or getRegisteredWxEvents dangle, and the block and logging state of that type
// starts over.
bool WindowManager::registerWxEvent(int type, const std::wstring& name)
{
    const unsigned slot = eventSlot(type);
    // The "outside" answer equals the array size, so it must be refused before it is used as an
    // index.
    if (slot == EventTableSize)
        return false;
    m_eventTable[slot] = std::make_unique<EventInfoWx>(type, name);
    return true;
}

// The table keeps ownership: the pointer is good until the type is registered again or the manager
// is destroyed. Although the method is const, the record it returns can be modified.
EventInfoWx* WindowManager::lookupWxEventInfo(int type) const
{
    const unsigned slot = eventSlot(type);
    return slot == EventTableSize ? nullptr : m_eventTable[slot].get();
}

void WindowManager::getRegisteredWxEvents(KQutils::Vector<EventInfoWx*>& out) const
{
    // Slot order is the numeric order of the types, not the order in which they were registered.
    // Existing contents of `out` are kept.
    for (const auto& record : m_eventTable)
        if (record)
            out.push_back(record.get());
}

// The record itself keeps the block state; a type without a record is silently ignored. Unlike
// enableWxEventLogging, this makes no observer call of its own.
void WindowManager::blockWxEvent(int type, bool block)
{
    if (EventInfoWx* record = lookupWxEventInfo(type))
        record->block(block);
}

void WindowManager::unblockAllWxEvents()
{
    // The isBlocked test keeps an unblocked record from receiving a release that no block
    // preceded. A record blocked twice needs two calls of this method.
    for (const auto& record : m_eventTable)
        if (record && record->isBlocked())
            record->block(false);
}

void WindowManager::enableWxEventLogging(int type, bool enable)
{
    if (EventInfoWx* record = lookupWxEventInfo(type)) {
        // The flag is set before the observers are told, so an observer that looks the record up
        // sees the new value. Since they are told even when nothing changed, an observer must not
        // answer by calling this method again, or the two would call each other without end.
        record->enableLogging(enable);
        callWxEventLoggingObservers(type, enable);
    }
}

void WindowManager::logAllWxEvents(bool enable)
{
    // Observers get one call per record, not one for the whole switch: 90 records and 2 observers
    // make 180 calls.
    for (const auto& record : m_eventTable) {
        if (record) {
            record->enableLogging(enable);
            callWxEventLoggingObservers(record->getType(), enable);
        }
    }
}

void WindowManager::registerEventInfoWxObserver(EventInfoWxObserver* observer)
{
    // Refusing duplicates means one call per change for each observer, and a null never reaches
    // the notification loops, which do not test for it.
    if (observer && std::find(m_eventObservers.begin(), m_eventObservers.end(), observer) == m_eventObservers.end())
        m_eventObservers.push_back(observer);
}

// Observers are kept as raw pointers, so each must be withdrawn before it is destroyed. A pointer
// that is not in the list changes nothing.
void WindowManager::unregisterEventInfoWxObserver(EventInfoWxObserver* observer)
{
    std::erase(m_eventObservers, observer);
}

void WindowManager::callWxEventBlockedObservers(int type, bool blocked)
{
    // A copy: an observer may unregister itself while it is told.
    for (EventInfoWxObserver* observer : std::vector(m_eventObservers))
        observer->onWxEventBlocked(type, blocked);
}

void WindowManager::callWxEventLoggingObservers(int type, bool enabled)
{
    // The temporary copy lives until the loop ends. An observer added during the pass is first
    // told at the next one, and an observer in the copy must stay alive until its turn even if it
    // has been unregistered meanwhile.
    for (EventInfoWxObserver* observer : std::vector(m_eventObservers))
        observer->onWxEventLoggingEnabled(type, enabled);
}

// Running this again replaces each listed record with a fresh one, dropping its block and logging
// state. It has to run before wxEventDebuggingPanel::Create, which reads the table once to make
// its rows. A type that falls outside the table is left out without notice.
void WindowManager::registerWxEvents()
{
    // Each type under its own constant's name, in this order: the widget
    // library's, then the toolkit's.
    const auto named = [this](int type, const char* name) {
        // The narrow literal is widened character by character, which is enough because the names
        // are plain ASCII identifiers.
        registerWxEvent(type, std::wstring(name, name + std::char_traits<char>::length(name)));
    };
// The # operator takes the argument as spelled, before macro expansion, so wxEVT_PAINT becomes
// named(wxEVT_PAINT, "wxEVT_PAINT").
#define VEK_REGISTER_WX_EVENT(type) named(type, #type)
    using namespace wxUtils;
    // The using directive lets these types be written without their namespace, which would
    // otherwise become part of the recorded name. The list control's checkbox events, on which the
    // debugging panel itself depends, are not registered here.
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_ITEM_SELECTED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_ITEM_DESELECTED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_SELECTION_CHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_ITEM_ACTIVATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_ITEM_CONTEXT_MENU);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_LC_KEY_DOWN);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_SEL_CHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_ITEM_ACTIVATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_BEGIN_DRAG);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_DRAGGING);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_END_DRAG);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_SET_ENABLED_STATES);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_END_LABEL_EDIT);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_TREE_KEY_DOWN);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_LBUTTONDOWN);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_LBUTTONUP);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_RBUTTONUP);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_RBUTTONDOWN);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_HIDE_STATE_CHANGE);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_CLOSING_WINDOW);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_DRAGGING_FINISHED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_COLLAPSE_STATE_CHANGE);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_ADDED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_REMOVED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_ADDED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_REMOVED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_FLOATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_UNFLOATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_FLOATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_ABOUT_TO_BE_UNFLOATED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_NBK_TAB_CHOICE_CHANGE);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_SPLITTER_SASH_POS_CHANGED);
    // In wx 3 the wxEVT_COMMAND_ names are macros for newer constants, here wxEVT_BUTTON. The
    // record still carries the older spelling, because the name is taken before expansion.
    VEK_REGISTER_WX_EVENT(wxEVT_COMMAND_BUTTON_CLICKED);
    VEK_REGISTER_WX_EVENT(wxEVT_SCROLL_THUMBTRACK);
    VEK_REGISTER_WX_EVENT(wxEVT_SCROLL_THUMBRELEASE);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_CB_CHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_CB_EXPANDING);
    VEK_REGISTER_WX_EVENT(wxEVT_COMMAND_TEXT_ENTER);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_CHECKBOX_CHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_COLOURCHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_FC_FILENAME_CHANGED);
    VEK_REGISTER_WX_EVENT(wxUTILS_EVT_DC_DIRECTORY_CHANGED);
    VEK_REGISTER_WX_EVENT(wxEVT_COMMAND_MENU_SELECTED);
    VEK_REGISTER_WX_EVENT(wxEVT_MENU_OPEN);
    VEK_REGISTER_WX_EVENT(wxEVT_MENU_CLOSE);
    VEK_REGISTER_WX_EVENT(wxEVT_MENU_HIGHLIGHT);
    VEK_REGISTER_WX_EVENT(wxEVT_CONTEXT_MENU);
    VEK_REGISTER_WX_EVENT(wxEVT_LEFT_DOWN);
    VEK_REGISTER_WX_EVENT(wxEVT_LEFT_UP);
    VEK_REGISTER_WX_EVENT(wxEVT_MIDDLE_DOWN);
    VEK_REGISTER_WX_EVENT(wxEVT_MIDDLE_UP);
    VEK_REGISTER_WX_EVENT(wxEVT_RIGHT_DOWN);
    VEK_REGISTER_WX_EVENT(wxEVT_RIGHT_UP);
    VEK_REGISTER_WX_EVENT(wxEVT_MOTION);
    VEK_REGISTER_WX_EVENT(wxEVT_ENTER_WINDOW);
    VEK_REGISTER_WX_EVENT(wxEVT_LEAVE_WINDOW);
    VEK_REGISTER_WX_EVENT(wxEVT_LEFT_DCLICK);
    VEK_REGISTER_WX_EVENT(wxEVT_MIDDLE_DCLICK);
    VEK_REGISTER_WX_EVENT(wxEVT_RIGHT_DCLICK);
    VEK_REGISTER_WX_EVENT(wxEVT_MOUSEWHEEL);
    VEK_REGISTER_WX_EVENT(wxEVT_MOUSE_CAPTURE_CHANGED);
    VEK_REGISTER_WX_EVENT(wxEVT_CHAR);
    VEK_REGISTER_WX_EVENT(wxEVT_CHAR_HOOK);
    VEK_REGISTER_WX_EVENT(wxEVT_NAVIGATION_KEY);
    VEK_REGISTER_WX_EVENT(wxEVT_KEY_DOWN);
    VEK_REGISTER_WX_EVENT(wxEVT_KEY_UP);
    VEK_REGISTER_WX_EVENT(wxEVT_SET_FOCUS);
    VEK_REGISTER_WX_EVENT(wxEVT_KILL_FOCUS);
    // wx 3.2 has one child-focus event where the name lists two; the
    // kill-focus half has no event of its own.
    registerWxEvent(wxEVT_CHILD_FOCUS, L"wxEVT_CHILD_SET_FOCUS");
    VEK_REGISTER_WX_EVENT(wxEVT_SET_CURSOR);
    VEK_REGISTER_WX_EVENT(wxEVT_TIMER);
    VEK_REGISTER_WX_EVENT(wxEVT_SIZE);
    VEK_REGISTER_WX_EVENT(wxEVT_MOVE);
    VEK_REGISTER_WX_EVENT(wxEVT_CLOSE_WINDOW);
    VEK_REGISTER_WX_EVENT(wxEVT_ACTIVATE);
    VEK_REGISTER_WX_EVENT(wxEVT_CREATE);
    VEK_REGISTER_WX_EVENT(wxEVT_DESTROY);
    VEK_REGISTER_WX_EVENT(wxEVT_SHOW);
    VEK_REGISTER_WX_EVENT(wxEVT_ICONIZE);
    VEK_REGISTER_WX_EVENT(wxEVT_MAXIMIZE);
    VEK_REGISTER_WX_EVENT(wxEVT_INIT_DIALOG);
    // Idle, update and paint events arrive continually, and logAllWxEvents switches logging on for
    // them as well.
    VEK_REGISTER_WX_EVENT(wxEVT_IDLE);
    VEK_REGISTER_WX_EVENT(wxEVT_UPDATE_UI);
    VEK_REGISTER_WX_EVENT(wxEVT_PAINT);
    VEK_REGISTER_WX_EVENT(wxEVT_ERASE_BACKGROUND);
    VEK_REGISTER_WX_EVENT(wxEVT_NC_PAINT);
#undef VEK_REGISTER_WX_EVENT
}

} // namespace VEK
