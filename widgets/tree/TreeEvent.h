#pragma once
/// \file
/// wxUtils::TreeEvent and the event types a TreeControl sends, and two scope
/// guards over its selection events: the aggregator groups the changes of a
/// scope into one selection-changed event, the disabler silences selection
/// events for the scope (the changes are reported by the one
/// selection-changed event that follows the next change after it).

#include <wx/event.h>
#include <wx/validate.h>

#include <memory>
#include <vector>

namespace wxUtils {

class TreeItem;
class TreeControl;

class TreeEvent : public wxNotifyEvent {
public:
    TreeEvent(wxEventType type = wxEVT_NULL, int id = 0);
    TreeEvent(const TreeEvent& other);
    TreeEvent& operator=(const TreeEvent&) = delete;
    wxEvent* Clone() const override { return new TreeEvent(*this); }

    TreeItem* GetItem() const { return m_item; }
    void SetItem(TreeItem* item) { m_item = item; }
    const std::vector<TreeItem*>& GetItems() const { return m_items; }
    void SetItems(const std::vector<TreeItem*>& items) { m_items = items; }
    const wxPoint& GetPoint() const { return m_point; }
    void SetPoint(const wxPoint& point) { m_point = point; }
    bool DragCopy() const { return m_dragCopy; }
    void SetDragCopy(bool copy) { m_dragCopy = copy; }
    const wxString& GetLabel() const { return m_label; }
    void SetLabel(const wxString& label) { m_label = label; }
    const wxKeyEvent& GetKeyEvent() const { return m_keyEvent; }
    int GetKeyCode() const { return m_keyEvent.GetKeyCode(); }
    void SetKeyEvent(const wxKeyEvent& event) { m_keyEvent = event; }
    wxValidator* GetRenameValidator() const { return m_renameValidator.get(); }
    /// Keeps a clone.
    void SetRenameValidator(const wxValidator& validator);
    int getColumn() const { return m_column; }
    void setColumn(int column) { m_column = column; }

private:
    TreeItem* m_item = nullptr;
    std::vector<TreeItem*> m_items;
    wxPoint m_point;
    int m_column = -1;
    bool m_dragCopy = false;
    wxString m_label;
    wxKeyEvent m_keyEvent;
    std::unique_ptr<wxValidator> m_renameValidator;

    wxDECLARE_DYNAMIC_CLASS(TreeEvent);
};

wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_SELECTED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_DESELECTED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_SEL_CHANGED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_ACTIVATED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_SHOW_IN_PLACE_EDITOR, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_BEGIN_DRAG, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_DRAGGING, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_DRAGGING_LEAVING_WINDOW, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_END_DRAG, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_SET_ENABLED_STATES, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_BEGIN_LABEL_EDIT, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_END_LABEL_EDIT, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_KEY_DOWN, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_CLICKED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_COLOUR_SWATCH_CHANGED, TreeEvent);
wxDECLARE_EVENT(wxUTILS_EVT_TREE_ITEM_COLLAPSE_STATE_CHANGE, TreeEvent);

/// Opens a selection grouping for its lifetime: one selection-changed event
/// follows the item events of the scope.
class KQTreeControlSelectionEventAggregator {
public:
    explicit KQTreeControlSelectionEventAggregator(TreeControl* tree);
    ~KQTreeControlSelectionEventAggregator();
    KQTreeControlSelectionEventAggregator(const KQTreeControlSelectionEventAggregator&) = delete;
    KQTreeControlSelectionEventAggregator& operator=(const KQTreeControlSelectionEventAggregator&) = delete;

private:
    TreeControl* m_tree;
};

/// Selection events off for its lifetime, on again afterwards (an earlier
/// disabled state is not restored).
class KQTreeControlSelectionEventDisabler {
public:
    explicit KQTreeControlSelectionEventDisabler(TreeControl* tree);
    ~KQTreeControlSelectionEventDisabler();
    KQTreeControlSelectionEventDisabler(const KQTreeControlSelectionEventDisabler&) = delete;
    KQTreeControlSelectionEventDisabler& operator=(const KQTreeControlSelectionEventDisabler&) = delete;

private:
    TreeControl* m_tree;
};

} // namespace wxUtils
