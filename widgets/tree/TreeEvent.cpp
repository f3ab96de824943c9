/*
 * Carries news of a TreeControl to its listeners and brackets code that changes the selection. A
 * TreeEvent owns its label, key event and validator but only points at items, so a clone can
 * outlive the original yet not the items. The two scope guards make paired calls on the tree.
 */
#include "widgets/tree/TreeEvent.h"

#include "widgets/tree/TreeControl.h"

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(TreeEvent, wxNotifyEvent);

// The type values are handed out at run time, so they cannot serve as case labels or be stored.
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_SELECTED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_DESELECTED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_SEL_CHANGED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_ACTIVATED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_BEGIN_DRAG, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_DRAGGING, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_DRAGGING_LEAVING_WINDOW, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_END_DRAG, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_SET_ENABLED_STATES, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_END_LABEL_EDIT, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_KEY_DOWN, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_CLICKED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_COLOUR_SWATCH_CHANGED, TreeEvent);
wxDEFINE_EVENT(wxUTILS_EVT_TREE_ITEM_COLLAPSE_STATE_CHANGE, TreeEvent);

TreeEvent::TreeEvent(wxEventType type, int id) : wxNotifyEvent(type, id), m_keyEvent(wxEVT_NULL) {}

// Clone() comes here. The unique_ptr member rules out a generated copy, so a field added to the
// class must be added here too, or clones get its default.
TreeEvent::TreeEvent(const TreeEvent& other)
    : wxNotifyEvent(other), m_item(other.m_item), m_items(other.m_items), m_point(other.m_point),
      m_column(other.m_column), m_dragCopy(other.m_dragCopy), m_label(other.m_label), m_keyEvent(other.m_keyEvent)
{
    if (other.m_renameValidator)
        SetRenameValidator(*other.m_renameValidator);
}

void TreeEvent::SetRenameValidator(const wxValidator& validator)
{
    // The base wxValidator::Clone() returns null, so a validator class without its own override
    // leaves the event with none.
    m_renameValidator.reset(static_cast<wxValidator*>(validator.Clone()));
}

KQTreeControlSelectionEventAggregator::KQTreeControlSelectionEventAggregator(TreeControl* tree) : m_tree(tree)
{
    // A null tree makes the guard idle; any other tree must outlive it.
    if (m_tree)
        m_tree->selectionEventGroupingBegin();
}

KQTreeControlSelectionEventAggregator::~KQTreeControlSelectionEventAggregator()
{
    if (m_tree)
        m_tree->selectionEventGroupingEnd();
}

KQTreeControlSelectionEventDisabler::KQTreeControlSelectionEventDisabler(TreeControl* tree) : m_tree(tree)
{
    if (m_tree)
        m_tree->enableSelectionEvents(false);
}

KQTreeControlSelectionEventDisabler::~KQTreeControlSelectionEventDisabler()
{
    if (m_tree)
        m_tree->enableSelectionEvents(true);
}

} // namespace wxUtils
