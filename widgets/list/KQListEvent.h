/*
 * One event class serves all the list's notifications, and the sender fills in just the fields
 * that apply. Receivers bind to the event types declared here and read the item, column, point or
 * key from the event. The guards are meant as local variables: their effect begins at construction
 * and ends with the scope.
 */
#pragma once
/// \file
/// wxUtils::KQListEvent and the event types a KQListControl sends, and two
/// scope guards over its selection events: the aggregator groups the
/// operations of a scope into one selection-changed event; the disabler
/// keeps every selection event from the list's users (the selection still
/// changes).

#include <wx/event.h>

#include <memory>

namespace wxUtils {

class KQListControl;
class KQListItem_;
// A forward declaration is enough, as the disabler's destructor is defined in the source file.
class wxEventDisabler;

// As a wxNotifyEvent it can be vetoed and allowed, which the begin-drag event relies on.
class KQListEvent : public wxNotifyEvent {
public:
    KQListEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id), m_keyEvent(wxEVT_NULL) {}
    KQListEvent(const KQListEvent&) = default;
    KQListEvent& operator=(const KQListEvent&) = delete;
    // wxWidgets clones events that it queues, so the copy must have the full type to keep the
    // fields below.
    wxEvent* Clone() const override { return new KQListEvent(*this); }

    KQListItem_* getItem() const { return m_item; }
    void setItem(KQListItem_* item) { m_item = item; }
    int getColumn() const { return m_column; }
    void setColumn(int column) { m_column = column; }
    const wxPoint& getPoint() const { return m_point; }
    void setPoint(const wxPoint& point) { m_point = point; }
    const wxKeyEvent& getKeyEvent() const { return m_keyEvent; }
    void setKeyEvent(const wxKeyEvent& event) { m_keyEvent = event; }
    // Meaningful only after setKeyEvent, as for the key-down event.
    int getKeyCode() const { return m_keyEvent.GetKeyCode(); }

private:
    // Not owned. Clones share the pointer, so the item must still exist when a handler uses it.
    // Null when no item is concerned.
    KQListItem_* m_item = nullptr;
    // -1 until a sender sets a column.
    int m_column = -1;
    wxPoint m_point;
    wxKeyEvent m_keyEvent;

    wxDECLARE_DYNAMIC_CLASS(KQListEvent);
};

wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_SELECTED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_DESELECTED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_SELECTION_CHANGED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_ACTIVATED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_LEFT_CLICKED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_DOUBLE_CLICKED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_SHOW_IN_PLACE_EDITOR, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_KEY_DOWN, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_BEGIN_DRAG, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_DRAGGING, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_DRAGGING_LEAVING_WINDOW, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_END_DRAG, KQListEvent);
wxDECLARE_EVENT(wxUTILS_EVT_LC_END_DRAG_SELECT, KQListEvent);

// Not copyable, since a copy would send a second end call without its begin.
class KQListControlSelectionEventAggregator {
public:
    explicit KQListControlSelectionEventAggregator(KQListControl* list);
    ~KQListControlSelectionEventAggregator();
    KQListControlSelectionEventAggregator(const KQListControlSelectionEventAggregator&) = delete;
    KQListControlSelectionEventAggregator& operator=(const KQListControlSelectionEventAggregator&) = delete;

private:
    // Not owned; a non-null list must outlive the guard, whose destructor calls it.
    KQListControl* m_list;
};

class KQListControlSelectionEventDisabler {
public:
    explicit KQListControlSelectionEventDisabler(KQListControl* list);
    ~KQListControlSelectionEventDisabler();
    KQListControlSelectionEventDisabler(const KQListControlSelectionEventDisabler&) = delete;
    KQListControlSelectionEventDisabler& operator=(const KQListControlSelectionEventDisabler&) = delete;

private:
    // Stays empty for a null list.
    std::unique_ptr<wxEventDisabler> m_disabler;
};

} // namespace wxUtils
