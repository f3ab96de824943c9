#pragma once
/// \file
/// wxUtils::TaskList: pending tasks grouped into named categories, which
/// the user is asked to complete or to skip (TaskListDialog.h shows them).
///
/// The list owns its categories: a category is made by the first task that
/// names it and deleted when its last task goes. It owns neither the tasks
/// nor the observers; both must outlive their membership. Category names
/// compare exactly (case-sensitive).
///
/// Observers hear of added and removed tasks and of promoted categories
/// after the change; `completeTask` runs a task between
/// `onBeginTaskComplete` and `onEndTaskComplete`.

#include <wx/string.h>

#include <memory>
#include <vector>

namespace wxUtils {

/// The result of running a task.
enum TaskResult {
    TaskSucceeded = 0,
    TaskFailed = 1,  ///< the dialog offers a retry
    TaskAborted = 2, ///< the dialog stops at once
};

/// One task of a TaskList.
class TaskListItemBase {
public:
    virtual ~TaskListItemBase() = default;
    /// The name of the category the task belongs to (never null).
    virtual const wchar_t* getTaskCategory() const = 0;
    virtual wxString getTaskName() const = 0;
    virtual wxString getTaskDescription() const = 0;
    virtual bool isTaskComplete() const = 0;
    /// Runs the task.
    virtual TaskResult doTaskComplete() = 0;
    /// The user declined the task; nothing by default.
    virtual void doTaskDontComplete() {}
};

/// A task that only records that it was completed.
class TaskListItem : public TaskListItemBase {
public:
    TaskListItem(const wchar_t* name, const wchar_t* category, const wchar_t* description);
    TaskListItem(const TaskListItem&) = default;
    TaskListItem& operator=(const TaskListItem&) = default;

    const wchar_t* getTaskCategory() const override { return m_category.wc_str(); }
    wxString getTaskName() const override { return m_name; }
    wxString getTaskDescription() const override { return m_description; }
    bool isTaskComplete() const override { return m_completed; }
    /// Sets the completed flag.
    TaskResult doTaskComplete() override;

private:
    wxString m_name;
    wxString m_category;
    wxString m_description;
    bool m_completed = false;
};

class TaskList;

/// Hears of a TaskList's changes; every handler is empty by default.
class TaskListObserver {
public:
    virtual ~TaskListObserver() = default;
    virtual void onTaskAdded(TaskList*, TaskListItemBase*) {}
    virtual void onTaskRemoved(TaskList*, TaskListItemBase*) {}
    virtual void onBeginTaskComplete(TaskList*, TaskListItemBase*) {}
    /// `completed`: the task answered TaskSucceeded.
    virtual void onEndTaskComplete(TaskList*, TaskListItemBase*, bool /*completed*/) {}
    virtual void onPromoteCategory(TaskList*, const wxString&) {}
};

class TaskList {
public:
    struct TaskCategory {
        wxString name;
        std::vector<TaskListItemBase*> tasks; ///< not owned
        bool active = true;
    };

    TaskList();
    ~TaskList();
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    /// Appends the task to its category (made active at the end of the
    /// list when new); false when the task is in it already.
    bool addTask(TaskListItemBase* task);
    /// False when the task's category or the task is not found; an emptied
    /// category is deleted.
    bool removeTask(TaskListItemBase* task);
    /// Every task, category by category (the vector is cleared first).
    void getTasks(std::vector<TaskListItemBase*>& out) const;
    /// The category's tasks; false (and empty) when there is none.
    bool getTasksByCategory(const wchar_t* name, std::vector<TaskListItemBase*>& out) const;
    /// Moves the category to the front; false when there is none.
    bool promoteCategory(const wchar_t* name);
    void getCategories(std::vector<wxString>& out) const;
    void getActiveCategories(std::vector<wxString>& out) const;
    /// False when there is no such category.
    bool activateCategory(const wchar_t* name, bool active);
    void activateCategories(const std::vector<wxString>& names, bool active);
    /// Some task of an active category is not complete.
    bool hasOutstandingTasks() const;
    /// The categories in list order (for views).
    const std::vector<std::unique_ptr<TaskCategory>>& categories() const { return m_categories; }

    /// Runs the task's `doTaskComplete` between the observers'
    /// `onBeginTaskComplete` and `onEndTaskComplete`.
    TaskResult completeTask(TaskListItemBase* task);

    /// Added once; not owned.
    void addObserver(TaskListObserver* observer);
    void removeObserver(TaskListObserver* observer);

private:
    using Categories = std::vector<std::unique_ptr<TaskCategory>>;
    Categories::iterator categoryPosition(const wxString& name);
    TaskCategory* findCategory(const wxString& name) const;
    template <typename Call>
    void notify(Call call);

    Categories m_categories;
    std::vector<TaskListObserver*> m_observers;
};

} // namespace wxUtils
