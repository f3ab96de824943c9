/*
 * Keeps tasks grouped by category and tells observers about changes. Categories appear with their
 * first task and vanish with their last, and their order is the order in which tasks are listed.
 * The list holds plain pointers and deletes neither tasks nor observers, so both must outlive
 * their stay in it. Changes are made before the observers are called, so they see the new state.
 */
#include "widgets/dialogs/TaskList.h"

#include <algorithm>

namespace wxUtils {

// A null argument becomes empty text. An empty category name is a category like the others, found
// by passing null or "" to the lookups.
TaskListItem::TaskListItem(const wchar_t* name, const wchar_t* category, const wchar_t* description)
    : m_name(name ? name : L""), m_category(category ? category : L""), m_description(description ? description : L"")
{
}

TaskResult TaskListItem::doTaskComplete()
{
    m_completed = true;
    return TaskSucceeded;
}

TaskList::TaskList() = default;
TaskList::~TaskList() = default;

// Gives the position, which erasing and rotating need; findCategory gives the category itself.
TaskList::Categories::iterator TaskList::categoryPosition(const wxString& name)
{
    return std::find_if(m_categories.begin(), m_categories.end(), [&](const auto& c) { return c->name == name; });
}

TaskList::TaskCategory* TaskList::findCategory(const wxString& name) const
{
    for (const auto& category : m_categories)
        if (category->name == name)
            return category.get();
    return nullptr;
}

template <typename Call>
void TaskList::notify(Call call)
{
    // A copy: an observer may remove itself while it is told.
    const std::vector<TaskListObserver*> observers = m_observers;
    // Looking again in the live list skips an observer that an earlier one removed, and perhaps
    // destroyed, in this round. With A, B and C, if A removes B, then only C is still called. One
    // added meanwhile is not in the copy and hears the next event first.
    for (TaskListObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            call(*observer);
}

bool TaskList::addTask(TaskListItemBase* task)
{
    if (!task)
        return false;
    // removeTask asks the task for its category again, so the answer must not change while the
    // task is listed.
    const wxString name = task->getTaskCategory();
    TaskCategory* category = findCategory(name);
    if (!category) {
        auto made = std::make_unique<TaskCategory>();
        made->name = name;
        // Taken before the move; the object stays where it is when its unique_ptr moves into the
        // vector.
        category = made.get();
        m_categories.push_back(std::move(made));
    } else if (std::find(category->tasks.begin(), category->tasks.end(), task) != category->tasks.end())
        return false;
    category->tasks.push_back(task);
    notify([&](TaskListObserver& o) { o.onTaskAdded(this, task); });
    return true;
}

bool TaskList::removeTask(TaskListItemBase* task)
{
    if (!task)
        return false;
    const auto category = categoryPosition(task->getTaskCategory());
    if (category == m_categories.end())
        return false;
    auto& tasks = (*category)->tasks;
    const auto found = std::find(tasks.begin(), tasks.end(), task);
    if (found == tasks.end())
        return false;
    tasks.erase(found);
    // The active flag goes with the category; adding a task of that name later makes a new
    // category at the end.
    if (tasks.empty())
        m_categories.erase(category);
    notify([&](TaskListObserver& o) { o.onTaskRemoved(this, task); });
    return true;
}

void TaskList::getTasks(std::vector<TaskListItemBase*>& out) const
{
    out.clear();
    for (const auto& category : m_categories)
        out.insert(out.end(), category->tasks.begin(), category->tasks.end());
}

bool TaskList::getTasksByCategory(const wchar_t* name, std::vector<TaskListItemBase*>& out) const
{
    out.clear();
    const TaskCategory* category = findCategory(name ? name : L"");
    if (!category)
        return false;
    out = category->tasks;
    return true;
}

bool TaskList::promoteCategory(const wchar_t* name)
{
    const wxString wanted = name ? name : L"";
    const auto category = categoryPosition(wanted);
    if (category == m_categories.end())
        return false;
    // Moves one category to the front and keeps the others in order: A, B, C, D with C promoted
    // becomes C, A, B, D. Promoting the first changes nothing, but observers are still told.
    std::rotate(m_categories.begin(), category, category + 1);
    notify([&](TaskListObserver& o) { o.onPromoteCategory(this, wanted); });
    return true;
}

void TaskList::getCategories(std::vector<wxString>& out) const
{
    out.clear();
    for (const auto& category : m_categories)
        out.push_back(category->name);
}

void TaskList::getActiveCategories(std::vector<wxString>& out) const
{
    out.clear();
    for (const auto& category : m_categories)
        if (category->active)
            out.push_back(category->name);
}

bool TaskList::activateCategory(const wchar_t* name, bool active)
{
    TaskCategory* category = findCategory(name ? name : L"");
    if (!category)
        return false;
    // Observers are not told about this change.
    category->active = active;
    return true;
}

void TaskList::activateCategories(const std::vector<wxString>& names, bool active)
{
    for (const wxString& name : names)
        activateCategory(name.wc_str(), active);
}

bool TaskList::hasOutstandingTasks() const
{
    // Tasks in inactive categories do not count, so the answer can be false while some of them are
    // incomplete.
    for (const auto& category : m_categories)
        if (category->active)
            for (const TaskListItemBase* task : category->tasks)
                if (!task->isTaskComplete())
                    return true;
    return false;
}

TaskResult TaskList::completeTask(TaskListItemBase* task)
{
    // The task must not be null and has to stay alive until the end notification. It remains in
    // the list afterwards, whether it succeeded or not.
    notify([&](TaskListObserver& o) { o.onBeginTaskComplete(this, task); });
    const TaskResult result = task->doTaskComplete();
    notify([&](TaskListObserver& o) { o.onEndTaskComplete(this, task, result == TaskSucceeded); });
    return result;
}

void TaskList::addObserver(TaskListObserver* observer)
{
    // Null and repeated observers are ignored, so each one is told once per event.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TaskList::removeObserver(TaskListObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

} // namespace wxUtils
