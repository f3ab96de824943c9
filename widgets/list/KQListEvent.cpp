/*
 * Defines the list's event types and the two scope guards, which act in their constructors and
 * destructors. One guard brackets its scope with a begin and an end call on the list, the other
 * holds a wxEventDisabler for as long as it lives. Both accept a null list and then do nothing.
 */
#include "widgets/list/KQListEvent.h"

#include "widgets/list/KQListControl.h"
#include "widgets/utils/WindowUtils.h"

namespace wxUtils {

// Needs a constructor callable without arguments, which the default arguments provide.
wxIMPLEMENT_DYNAMIC_CLASS(KQListEvent, wxNotifyEvent);

wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_SELECTED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_DESELECTED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_SELECTION_CHANGED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_ACTIVATED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_LEFT_CLICKED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_DOUBLE_CLICKED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_ITEM_CONTEXT_MENU, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_SHOW_IN_PLACE_EDITOR, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_KEY_DOWN, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGING, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_CHECKBOX_STATE_CHANGED, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_BEGIN_DRAG, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_DRAGGING, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_DRAGGING_LEAVING_WINDOW, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_END_DRAG, KQListEvent);
wxDEFINE_EVENT(wxUTILS_EVT_LC_END_DRAG_SELECT, KQListEvent);

KQListControlSelectionEventAggregator::KQListControlSelectionEventAggregator(KQListControl* list) : m_list(list)
{
    if (m_list)
        m_list->selectionEventGroupingBegin();
}

KQListControlSelectionEventAggregator::~KQListControlSelectionEventAggregator()
{
    // Balances the begin call on every way out of the scope, exceptions included.
    if (m_list)
        m_list->selectionEventGroupingEnd();
}

KQListControlSelectionEventDisabler::KQListControlSelectionEventDisabler(KQListControl* list)
{
    if (!list)
        return;
    m_disabler = std::make_unique<wxEventDisabler>(list);
    // Only these three types are blocked; clicks, keys, check boxes and drags are still reported.
    for (wxEventType type : {wxUTILS_EVT_LC_ITEM_SELECTED, wxUTILS_EVT_LC_ITEM_DESELECTED,
                             wxUTILS_EVT_LC_SELECTION_CHANGED})
        m_disabler->disableEvent(type);
}

// Defined here because the unique_ptr needs the complete wxEventDisabler to delete it.
KQListControlSelectionEventDisabler::~KQListControlSelectionEventDisabler() = default;

} // namespace wxUtils
