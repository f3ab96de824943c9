/*
 * Shows a TaskList as a tree of tickable rows and turns the ticks into calls on the tasks.
 * `create` builds the controls, binds the handlers, fills the tree and only then starts observing,
 * and the observer callbacks lead back to `rebuildTree`. That method makes the category and task
 * rows and stores in each task row its task, which `taskRows` and the button handlers read back.
 * Row pointers are therefore good only until the list next changes. The list must outlive the
 * dialog, whose destructor still calls it.
 */
#include "widgets/dialogs/TaskListDialog.h"

#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/tree/TreeItem.h"
#include "widgets/windows/KQMessageBox.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

namespace {
void setTaskButtonText(KQButton* button, const wchar_t* label, const wchar_t* toolTip)
{
    // The buttons are null until `create` has made them; text given earlier is dropped, not kept
    // for later.
    if (!button)
        return;
    button->SetToolTip(toolTip ? toolTip : L"");
    button->setLabel(label ? label : L"");
}
} // namespace

TaskListDialog::TaskListDialog(TaskList& list) : m_list(list) {}

TaskListDialog::TaskListDialog(TaskList& list, const wchar_t* title, wxSize size) : m_list(list)
{
    create(title, size);
}

TaskListDialog::~TaskListDialog()
{
    if (m_observing)
        m_list.removeObserver(this);
}

bool TaskListDialog::create(const wchar_t* title, wxSize size)
{
    if (!KQDialog::Create(nullptr, wxID_ANY, title ? title : L"", wxDefaultPosition, size,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "TaskListDialog"))
        return false;
    PanelBuilder builder(this, 4);
    builder.beginVSizer(1, wxEXPAND);
    m_tree = builder.addTreeControl(1, wxEXPAND, wxDefaultSize, 0);
    m_tree->SetMinSize(size);
    m_selectAll = builder.addCheckBox("Select All Tasks");
    // Agrees with `rebuildTree`, which ticks each task row it makes.
    m_selectAll->setState(KQCheckBox::Checked);
    builder.beginHSizer();
    m_complete = builder.addButton("Complete Selected Tasks", "Complete all selected tasks");
    m_ignoreAll = builder.addButton("Ignore All Tasks", "Don't complete any tasks");
    // The standard id: Escape and the close box reach it too.
    m_cancel = builder.addCancelButton("Cancel");
    m_cancel->SetToolTip("Cancel");
    builder.endSizer();
    builder.endSizer();

    m_tree->setColumnHeaderText(0, "Task");
    m_tree->addColumn(CompleteColumn, "Complete");
    m_tree->addColumn(2, "Description");
    // The root only holds the category rows; hidden, it leaves them as the visible top level.
    m_tree->SetRoot(new TreeItem("Root", *m_tree));
    m_tree->hideRoot(true);

    m_complete->Bind(wxEVT_BUTTON, &TaskListDialog::onComplete, this);
    m_ignoreAll->Bind(wxEVT_BUTTON, &TaskListDialog::onIgnoreAll, this);
    // Bound after the base dialog's Cancel, so this one runs first.
    Bind(wxEVT_BUTTON, &TaskListDialog::onCancel, this, wxID_CANCEL);
    m_tree->Bind(wxUTILS_EVT_TREE_CHECKBOX_STATE_CHANGING, &TaskListDialog::onRowCheckChanging, this);
    m_selectAll->Bind(wxUTILS_EVT_CHECKBOX_CHANGED, &TaskListDialog::onSelectAllChanged, this);

    rebuildTree();
    // Observing starts once the tree exists and is filled; the flag tells the destructor that
    // there is a registration to undo.
    m_list.addObserver(this);
    m_observing = true;
    return true;
}

bool TaskListDialog::empty() const
{
    return !m_tree || !m_tree->GetRoot() || m_tree->GetRoot()->GetChildCount() == 0;
}

void TaskListDialog::setCompleteText(const wchar_t* label, const wchar_t* toolTip)
{
    setTaskButtonText(m_complete, label, toolTip);
}

void TaskListDialog::setIgnoreAllText(const wchar_t* label, const wchar_t* toolTip)
{
    setTaskButtonText(m_ignoreAll, label, toolTip);
}

void TaskListDialog::setCancelText(const wchar_t* label, const wchar_t* toolTip)
{
    setTaskButtonText(m_cancel, label, toolTip);
}

// Starts again from nothing, so ticks the user has changed are lost and rows obtained earlier must
// not be used afterwards.
void TaskListDialog::rebuildTree()
{
    TreeItem* root = m_tree ? m_tree->GetRoot() : nullptr;
    if (!root)
        return;
    root->DeleteAllChildren();
    for (const auto& category : m_list.categories()) {
        if (!category->active)
            continue;
        TreeItem* categoryRow = nullptr;
        for (TaskListItemBase* task : category->tasks) {
            if (task->isTaskComplete())
                continue;
            // The category row waits for the first incomplete task, so a category whose tasks are
            // all complete gets no row. With three tasks, two of them complete, there is one
            // category row with one child. `empty` relies on this when it counts only the root's
            // children.
            if (!categoryRow) {
                categoryRow = new TreeItem(category->name, *m_tree);
                root->AddChild(categoryRow);
            }
            auto* row = new TreeItem(task->getTaskName(), *m_tree);
            categoryRow->AddChild(row);
            row->setColumnCheckboxState(CompleteColumn, KQColumnItemAttr::CheckStateChecked);
            row->SetUserData(task);
        }
    }
    m_tree->ExpandAll(root);
    m_tree->dirtyBounds();
    m_tree->Refresh();
}

// Needs the tree, so it may be called only after `create`. Items directly under the root are left
// out even when childless, so the rows returned are those that carry a task. Category A with a1
// and a2, then B with b1, gives a1, a2, b1.
std::vector<TreeItem*> TaskListDialog::taskRows() const
{
    std::vector<TreeItem*> rows;
    TreeItem* root = m_tree->GetRoot();
    for (TreeItem* item = m_tree->GetNextItem(root); item; item = m_tree->GetNextItem(item))
        if (item->GetChildCount() == 0 && item->GetParent() != root)
            rows.push_back(item);
    return rows;
}

void TaskListDialog::onComplete(wxCommandEvent&)
{
    // Read the choice first: a running task may change the list, which rebuilds the tree.
    struct Chosen {
        TaskListItemBase* task;
        bool checked;
    };
    // Holds task pointers and ticks, not rows, so a rebuild during the loop does no harm. The
    // tasks themselves must stay alive until the loop has passed them.
    std::vector<Chosen> chosen;
    for (TreeItem* row : taskRows())
        chosen.push_back({static_cast<TaskListItemBase*>(row->GetUserData()),
                          row->getColumnCheckboxState(CompleteColumn) == KQColumnItemAttr::CheckStateChecked});
    bool failureSkipped = false;
    for (const Chosen& entry : chosen) {
        if (!entry.checked) {
            entry.task->doTaskDontComplete();
            continue;
        }
        // Runs the same task again until it succeeds or the user gives up. Fail, Yes, fail, No
        // makes two `completeTask` calls, sets `failureSkipped` and goes on to the next task.
        for (;;) {
            const TaskResult result = m_list.completeTask(entry.task);
            if (result == TaskSucceeded)
                break;
            if (result == TaskAborted) {
                endDialog(TasksCancelled);
                return;
            }
            const int answer = KQMessageBox("Do you wish to retry?", "Task failed", wxYES_NO | wxCANCEL, this);
            if (answer == wxYES)
                continue;
            if (answer == wxNO) {
                failureSkipped = true;
                break;
            }
            // Cancelling wins over a failure skipped earlier: the result is 2, not 1.
            endDialog(TasksCancelled);
            return;
        }
    }
    // The dialog does not handle the end-of-task notification, so the rows of completed tasks stay
    // until this rebuild.
    rebuildTree();
    endDialog(failureSkipped ? TaskFailureSkipped : TasksDone);
}

void TaskListDialog::onIgnoreAll(wxCommandEvent&)
{
    // The ticks play no part here: a ticked task is declined like an unticked one.
    for (TreeItem* row : taskRows())
        static_cast<TaskListItemBase*>(row->GetUserData())->doTaskDontComplete();
    endDialog(TasksDone);
}

void TaskListDialog::onCancel(wxCommandEvent&) { endDialog(TasksCancelled); }

// Runs before the tick changes, so the clicked row is read inverted. With rows ticked, ticked,
// unticked, a click on the third finds no row left unticked and turns the box on; a click on the
// first leaves it off.
void TaskListDialog::onRowCheckChanging(TreeEvent& event)
{
    TreeItem* changing = event.GetItem();
    bool anyUnticked = false;
    for (TreeItem* row : taskRows()) {
        const auto state = row->getColumnCheckboxState(CompleteColumn);
        // The changing row is about to flip: ticked now means unticked after.
        if (row == changing ? state == KQColumnItemAttr::CheckStateChecked
                            : state == KQColumnItemAttr::CheckStateUnchecked)
            anyUnticked = true;
    }
    m_selectAll->setState(!anyUnticked);
    m_selectAll->Refresh();
    // Lets the event go on to further handlers.
    event.Skip();
}

void TaskListDialog::onSelectAllChanged(KQCheckBoxEvent& event)
{
    // A state other than Checked unticks the rows.
    const auto state = event.getState() == KQCheckBox::Checked ? KQColumnItemAttr::CheckStateChecked
                                                                : KQColumnItemAttr::CheckStateUnchecked;
    for (TreeItem* row : taskRows())
        row->setColumnCheckboxState(CompleteColumn, state); // directly: no tree events
    m_tree->Refresh();
}

} // namespace wxUtils
