#pragma once
/// \file
/// wxUtils::TaskListDialog: shows the outstanding tasks of a TaskList's
/// active categories in a tree, one row per category and under it one row
/// per task with a check box (column 1), and runs the chosen tasks.
///
/// Modal results: 0 when the chosen tasks all completed or the user chose
/// to ignore every task; 1 when a task failed and the user declined to
/// retry it (the remaining tasks still ran); 2 when the user cancelled (the
/// Cancel button, Escape, the close box, or Cancel in the retry question)
/// or a task answered TaskAborted (the tasks after it are neither run nor
/// declined).
///
/// "Select All Tasks" is on exactly when every task row is ticked; clicking
/// it ticks or unticks them all. The dialog observes the list while it
/// lives and rebuilds its tree when tasks are added or removed or a
/// category is promoted.

#include "widgets/dialogs/TaskList.h"
#include "widgets/windows/KQDialog.h"

namespace wxUtils {

class KQButton;
class KQCheckBox;
class KQCheckBoxEvent;
class TreeControl;
class TreeEvent;
class TreeItem;

class TaskListDialog : public KQDialog, public TaskListObserver {
public:
    enum Result { TasksDone = 0, TaskFailureSkipped = 1, TasksCancelled = 2 };
    /// The column of the task rows' check boxes.
    static constexpr int CompleteColumn = 1;

    /// No window yet (see `create`).
    explicit TaskListDialog(TaskList& list);
    TaskListDialog(TaskList& list, const wchar_t* title, wxSize size);
    ~TaskListDialog() override;

    /// Builds the dialog (the tree at least `size`), fills the tree and
    /// observes the list; true.
    bool create(const wchar_t* title, wxSize size);
    /// No outstanding task is shown.
    bool empty() const;

    /// Tool tip and label of the three buttons (nothing before `create`).
    void setCompleteText(const wchar_t* label, const wchar_t* toolTip);
    void setIgnoreAllText(const wchar_t* label, const wchar_t* toolTip);
    void setCancelText(const wchar_t* label, const wchar_t* toolTip);

    void onTaskAdded(TaskList*, TaskListItemBase*) override { rebuildTree(); }
    void onTaskRemoved(TaskList*, TaskListItemBase*) override { rebuildTree(); }
    void onPromoteCategory(TaskList*, const wxString&) override { rebuildTree(); }

    TreeControl* getTree() const { return m_tree; }
    KQCheckBox* getSelectAllBox() const { return m_selectAll; }
    KQButton* getCompleteButton() const { return m_complete; }
    KQButton* getIgnoreAllButton() const { return m_ignoreAll; }
    KQButton* getCancelButton() const { return m_cancel; }

private:
    void rebuildTree();
    /// The task rows (items without children) in document order.
    std::vector<TreeItem*> taskRows() const;
    void onComplete(wxCommandEvent& event);
    void onIgnoreAll(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onRowCheckChanging(TreeEvent& event);
    void onSelectAllChanged(KQCheckBoxEvent& event);

    TaskList& m_list;
    bool m_observing = false;
    TreeControl* m_tree = nullptr;
    KQCheckBox* m_selectAll = nullptr;
    KQButton* m_complete = nullptr;
    KQButton* m_ignoreAll = nullptr;
    KQButton* m_cancel = nullptr;
};

} // namespace wxUtils
