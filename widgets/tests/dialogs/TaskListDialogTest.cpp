// The task list dialog run modally with real X clicks: which tasks run,
// what a failure's answer does, the modal results, and the "Select All
// Tasks" box following the rows.
#include "widgets/controls/KQButton.h"
#include "widgets/controls/KQCheckBox.h"
#include "widgets/dialogs/TaskListDialog.h"
#include "widgets/tests/dialogs/DialogDriver.h"
#include "widgets/tree/TreeControl.h"
#include "widgets/tree/TreeItem.h"
#include "widgets/views/KQScrollPanel.h"
#include "widgets/windows/KQMessageBox.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <deque>
#include <string>
#include <vector>

namespace wxUtils {
namespace task_list_dialog_test {

/// A task that answers the results it is given, in turn, and logs its runs.
class ScriptedTask : public TaskListItemBase {
public:
    // The log is held by reference and must outlive the task. Results are used up from the front;
    // without any, every run succeeds.
    ScriptedTask(const wchar_t* name, std::vector<std::string>& log, std::deque<TaskResult> results = {})
        : m_name(name), m_log(log), m_results(std::move(results))
    {
    }
    const wchar_t* getTaskCategory() const override { return L"Scene"; }
    wxString getTaskName() const override { return m_name; }
    wxString getTaskDescription() const override { return wxString(); }
    bool isTaskComplete() const override { return m_done; }
    TaskResult doTaskComplete() override
    {
        m_log.push_back("run " + m_name.ToStdString());
        // An empty queue means success, so {TaskFailed} fails the first run and succeeds on a
        // retry.
        const TaskResult result = m_results.empty() ? TaskSucceeded : m_results.front();
        if (!m_results.empty())
            m_results.pop_front();
        // Only success completes the task; after a failure or an abort it still counts as
        // outstanding.
        m_done = result == TaskSucceeded;
        return result;
    }
    // Declining is logged but leaves m_done alone, so a skipped task stays incomplete and keeps
    // its row.
    void doTaskDontComplete() override { m_log.push_back("skip " + m_name.ToStdString()); }

private:
    wxString m_name;
    // Shared by all the tasks of a test, so the order of runs and skips across tasks can be
    // checked.
    std::vector<std::string>& m_log;
    std::deque<TaskResult> m_results;
    bool m_done = false;
};

/// Answers the retry questions in turn and counts them.
class AnsweringSink : public MessageBoxSink {
public:
    explicit AnsweringSink(std::deque<int> answers) : m_answers(std::move(answers)) {}
    // Stands in for the message box shown after a failed task and returns the next scripted answer
    // without waiting for a user.
    int show(const MessageBoxRequest& request) override
    {
        questions.push_back(request.caption + ": " + request.text);
        // A question beyond the script is answered with Cancel, which ends the run, so an
        // unexpected retry cannot go on for ever.
        if (m_answers.empty())
            return wxCANCEL;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<wxString> questions;

private:
    std::deque<int> m_answers;
};

// Holds the task list, the shared log and the dialog. A test adds its tasks to the list, calls
// make(), and runs the dialog through runClicking() or a step of its own. ShowModal()'s result,
// the log and the remaining rows then tell what happened.
class TaskListDialogTest : public test::DialogTest {
protected:
    void destroyDialogs() override
    {
        delete dialog; // before the list it observes
    }
    // The dialog is built over the fixture's list and keeps following it: tasks added or removed
    // later change its rows.
    void make()
    {
        dialog = new TaskListDialog(list, L"Tasks", wxSize(360, 160));
        dialog->SetPosition(wxPoint(40, 40));
    }
    std::vector<wxString> rowLabels() const
    {
        std::vector<wxString> labels;
        TreeControl* tree = dialog->getTree();
        // Starts after the root, so the root is left out, but category rows are included: "Scene"
        // comes before its tasks.
        for (TreeItem* item = tree->GetNextItem(tree->GetRoot()); item; item = tree->GetNextItem(item))
            labels.push_back(item->GetLabel());
        return labels;
    }
    TreeItem* taskRow(const wxString& name) const
    {
        TreeControl* tree = dialog->getTree();
        // A category row has children, so the child count keeps a category from being taken for a
        // task with the same label.
        for (TreeItem* item = tree->GetNextItem(tree->GetRoot()); item; item = tree->GetNextItem(item))
            if (item->GetLabel() == name && item->GetChildCount() == 0)
                return item;
        return nullptr;
    }
    /// A real click on the "Complete" check box of a task row.
    void clickRowBox(const wxString& name)
    {
        TreeControl* tree = dialog->getTree();
        TreeItem* row = taskRow(name);
        ASSERT_NE(row, nullptr) << name;
        // Aims at the middle of the "Complete" column across and of the row down. Both are content
        // coordinates, which logicalToClient() converts for the scrolled panel.
        const int x = tree->getColumnX(TaskListDialog::CompleteColumn) +
                      tree->getColumnWidth(TaskListDialog::CompleteColumn) / 2;
        KQScrollPanel* panel = tree->getScrollablePanel();
        input.click(*panel, panel->logicalToClient(wxPoint(x, row->getY() + row->getHeight() / 2)));
        test::settleFor(500); // no double click with the next
    }
    // The name must belong to a row that is present, as the result of taskRow() is used without a
    // null check.
    bool ticked(const wxString& name) const
    {
        return taskRow(name)->getColumnCheckboxState(TaskListDialog::CompleteColumn) ==
               KQColumnItemAttr::CheckStateChecked;
    }
    /// Runs the dialog, clicking `button` from inside its loop.
    int runClicking(KQButton* button, std::function<void()> before = {})
    {
        test::DialogStep step([&] {
            test::focusDialog(*dialog, input);
            // The extra action runs inside the modal loop, after the dialog has the focus and
            // before the closing click, so it can change rows that the button then acts on.
            if (before)
                before();
            test::clickMiddle(input, *button);
        });
        return dialog->ShowModal();
    }

    TaskList list;
    std::vector<std::string> log;
    TaskListDialog* dialog = nullptr;
};

TEST_F(TaskListDialogTest, AFailureAnsweredNoRunsTheRestAndLeavesTheTaskOutstanding)
{
    ScriptedTask save(L"Save", log, {TaskFailed}), bake(L"Bake", log), done(L"Done", log);
    // Completes the task before the dialog exists, so it must get no row. This run is logged too,
    // hence the clear that follows.
    done.doTaskComplete();
    log.clear();
    list.addTask(&save);
    // Adding the same task twice is refused, and the row check below shows "Save" once only.
    EXPECT_FALSE(list.addTask(&save));
    list.addTask(&bake);
    list.addTask(&done);
    make();
    EXPECT_EQ(rowLabels(), (std::vector<wxString>{"Scene", "Save", "Bake"})); // once each, none complete
    // The single No answers the failure of "Save": it is not retried, and the run goes on to
    // "Bake".
    AnsweringSink sink({wxNO});
    const ScopedMessageBoxSink scoped(sink);
    EXPECT_EQ(runClicking(dialog->getCompleteButton()), TaskListDialog::TaskFailureSkipped);
    EXPECT_EQ(log, (std::vector<std::string>{"run Save", "run Bake"}));
    EXPECT_EQ(sink.questions, (std::vector<wxString>{"Task failed: Do you wish to retry?"}));
    // "Bake" succeeded and its row is gone; "Save" failed, so it keeps its row and the list still
    // has outstanding work.
    EXPECT_EQ(rowLabels(), (std::vector<wxString>{"Scene", "Save"}));
    EXPECT_TRUE(list.hasOutstandingTasks());
}

TEST_F(TaskListDialogTest, RetryCancelAndAbortEndTheRun)
{
    struct Case {
        const char* what;
        std::deque<TaskResult> firstResults;
        std::deque<int> answers;
        bool untickSecond;
        int result;
        std::vector<std::string> log;
    };
    // In "retried once", the first run of Save fails, Yes runs it again, it succeeds and Bake
    // follows, giving three log entries. Cancel in the question and an aborted task both end the
    // run before Bake, but an abort asks nothing.
    const Case cases[] = {
        {"retried once", {TaskFailed, TaskSucceeded}, {wxYES}, false, TaskListDialog::TasksDone,
         {"run Save", "run Save", "run Bake"}},
        {"unticked is declined", {}, {}, true, TaskListDialog::TasksDone, {"run Save", "skip Bake"}},
        {"cancel in the question", {TaskFailed}, {wxCANCEL}, false, TaskListDialog::TasksCancelled, {"run Save"}},
        {"aborted", {TaskAborted}, {}, false, TaskListDialog::TasksCancelled, {"run Save"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Each case gets new tasks, because a task remembers that it is complete and uses up its
        // results.
        ScriptedTask save(L"Save", log, c.firstResults), bake(L"Bake", log);
        list.addTask(&save);
        list.addTask(&bake);
        make();
        AnsweringSink sink(c.answers);
        const ScopedMessageBoxSink scoped(sink);
        const int result = runClicking(dialog->getCompleteButton(), [&] {
            if (c.untickSecond)
                clickRowBox("Bake");
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
        // Holds for every case because each scripted answer matches one expected question; a
        // missing or an extra question changes the count.
        EXPECT_EQ(sink.questions.size(), c.answers.size()) << c.what;
        // The dialog goes before the tasks it shows are removed and leave scope. Clearing the
        // pointer keeps destroyDialogs() from deleting it a second time after the last case.
        delete dialog;
        dialog = nullptr;
        list.removeTask(&save);
        list.removeTask(&bake);
    }
}

TEST_F(TaskListDialogTest, CancelAndIgnoreAllRunNothing)
{
    ScriptedTask save(L"Save", log), bake(L"Bake", log);
    list.addTask(&save);
    list.addTask(&bake);
    make();
    // The same dialog is shown twice. Cancel must leave the log empty, so the entries checked
    // after Ignore All can come only from the second showing.
    EXPECT_EQ(runClicking(dialog->getCancelButton()), TaskListDialog::TasksCancelled);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runClicking(dialog->getIgnoreAllButton()), TaskListDialog::TasksDone);
    // Ignore All declines each task and runs none, yet the result is TasksDone and not
    // TasksCancelled.
    EXPECT_EQ(log, (std::vector<std::string>{"skip Save", "skip Bake"}));
    // A task added while the dialog lives shows at once; a removed one goes.
    ScriptedTask later(L"Later", log);
    list.addTask(&later);
    // "Save" and "Bake" are still listed because declining them did not complete them.
    EXPECT_EQ(rowLabels(), (std::vector<wxString>{"Scene", "Save", "Bake", "Later"}));
    list.removeTask(&save);
    list.removeTask(&bake);
    list.removeTask(&later);
    // With its last task removed the dialog counts as empty, so no "Scene" category is left to
    // keep it filled.
    EXPECT_TRUE(dialog->empty());
}

TEST_F(TaskListDialogTest, SelectAllTasksFollowsTheRowsAndSetsThemAll)
{
    ScriptedTask save(L"Save", log), bake(L"Bake", log);
    list.addTask(&save);
    list.addTask(&bake);
    make();
    std::vector<bool> selectAll;
    std::vector<bool> rowsAfterBoxOff;
    test::DialogStep step([&] {
        test::focusDialog(*dialog, input);
        // The rows start ticked, so this click unticks "Bake" and the select-all box must go off,
        // although "Save" is still ticked.
        clickRowBox("Bake");
        selectAll.push_back(dialog->getSelectAllBox()->isChecked());
        test::saveScreenshot("TaskListDialog_one_unticked");
        // Ticks "Bake" again; with both rows on, the select-all box must come back by itself.
        clickRowBox("Bake");
        selectAll.push_back(dialog->getSelectAllBox()->isChecked());
        // The box is on at this point, so the click turns it off and must take both rows with it.
        test::clickMiddle(input, *dialog->getSelectAllBox());
        selectAll.push_back(dialog->getSelectAllBox()->isChecked());
        // Read before Cancel, while the dialog is still open, so the states are those the click on
        // the box left.
        rowsAfterBoxOff = {ticked("Save"), ticked("Bake")};
        test::clickMiddle(input, *dialog->getCancelButton());
    });
    EXPECT_EQ(dialog->ShowModal(), TaskListDialog::TasksCancelled);
    EXPECT_EQ(selectAll, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(rowsAfterBoxOff, (std::vector<bool>{false, false}));
}

} // namespace task_list_dialog_test
} // namespace wxUtils
