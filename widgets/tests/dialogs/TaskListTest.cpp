// The task list: categories made and deleted with their tasks, order,
// activation, outstanding tasks and what its observers hear.
#include "widgets/dialogs/TaskList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wxUtils {
namespace task_list_test {

// Keeps the order of the list, so comparing the result checks the order of the tasks as well as
// their presence. Each pointer is dereferenced, so none may be null.
std::vector<wxString> namesOf(const std::vector<TaskListItemBase*>& tasks)
{
    std::vector<wxString> names;
    for (const TaskListItemBase* task : tasks)
        names.push_back(task->getTaskName());
    return names;
}

/// Writes one line per notification.
class RecordingObserver : public TaskListObserver {
public:
    // The list argument goes unnamed in each of these overrides: the log tells tasks and
    // categories apart by name alone, so the tests give every task its own name.
    void onTaskAdded(TaskList*, TaskListItemBase* task) override { log.push_back("added " + name(task)); }
    void onTaskRemoved(TaskList*, TaskListItemBase* task) override { log.push_back("removed " + name(task)); }
    void onBeginTaskComplete(TaskList*, TaskListItemBase* task) override { log.push_back("begin " + name(task)); }
    void onEndTaskComplete(TaskList*, TaskListItemBase* task, bool done) override
    {
        log.push_back("end " + name(task) + (done ? " done" : " not done"));
    }
    void onPromoteCategory(TaskList*, const wxString& category) override
    {
        log.push_back("promoted " + category.ToStdString());
    }
    static std::string name(TaskListItemBase* task) { return task->getTaskName().ToStdString(); }
    std::vector<std::string> log;
};

TEST(TaskListTest, CategoriesComeWithTheirFirstTaskAndGoWithTheLast)
{
    // Close is added after Bake but shares a category with Save, so the list must group by
    // category: Save, Bake, Close goes in and Save, Close, Bake comes out.
    TaskList list;
    TaskListItem save(L"Save", L"Files", L""), close(L"Close", L"Files", L""), bake(L"Bake", L"Scene", L"");
    EXPECT_TRUE(list.addTask(&save));
    EXPECT_TRUE(list.addTask(&bake));
    EXPECT_TRUE(list.addTask(&close));
    EXPECT_FALSE(list.addTask(&save)); // the same task twice is listed once
    std::vector<TaskListItemBase*> tasks;
    list.getTasks(tasks);
    EXPECT_EQ(namesOf(tasks), (std::vector<wxString>{"Save", "Close", "Bake"}));

    std::vector<wxString> categories;
    list.getCategories(categories);
    EXPECT_EQ(categories, (std::vector<wxString>{"Files", "Scene"}));
    EXPECT_TRUE(list.promoteCategory(L"Scene"));
    // The vector still holds the two names of the call before. The exact comparison passes only if
    // getCategories replaces the contents instead of appending.
    list.getCategories(categories);
    EXPECT_EQ(categories, (std::vector<wxString>{"Scene", "Files"}));
    EXPECT_FALSE(list.promoteCategory(L"files")); // names compare exactly

    // Bake is the only task of Scene, so the category goes with it and later calls naming Scene
    // answer false.
    EXPECT_TRUE(list.removeTask(&bake));
    EXPECT_FALSE(list.removeTask(&bake));
    list.getCategories(categories);
    EXPECT_EQ(categories, (std::vector<wxString>{"Files"}));
    EXPECT_FALSE(list.promoteCategory(L"Scene"));
    // The vector still holds the three tasks read at the start, so finding it empty shows that a
    // failed lookup clears it too.
    EXPECT_FALSE(list.getTasksByCategory(L"Scene", tasks));
    EXPECT_TRUE(tasks.empty());
    ASSERT_TRUE(list.getTasksByCategory(L"Files", tasks));
    EXPECT_EQ(namesOf(tasks), (std::vector<wxString>{"Save", "Close"}));
}

TEST(TaskListTest, OnlyIncompleteTasksOfActiveCategoriesAreOutstanding)
{
    TaskList list;
    TaskListItem save(L"Save", L"Files", L""), bake(L"Bake", L"Scene", L"");
    EXPECT_FALSE(list.hasOutstandingTasks());
    list.addTask(&save);
    list.addTask(&bake);
    struct Case {
        bool filesActive;
        bool sceneActive;
        bool saveDone;
        bool outstanding;
    };
    // Bake is never completed, so it counts whenever Scene is active. The fourth row has it
    // waiting in an inactive category while Save is done, hence false. The fifth differs only in
    // Save being undone again, and turns true.
    const Case cases[] = {
        {true, true, false, true}, {false, true, false, true}, {false, false, false, false}, {true, false, true, false},
        {true, false, false, true},
    };
    for (const Case& c : cases) {
        TaskListItem fresh(L"Save", L"Files", L"");
        // Assigning over the item clears its completion while its address, which the list was
        // given, stays the same. Without this the fifth row would still see Save as done from the
        // fourth.
        save = fresh;
        if (c.saveDone)
            save.doTaskComplete();
        EXPECT_TRUE(list.activateCategory(L"Files", c.filesActive));
        list.activateCategories({"Scene"}, c.sceneActive);
        EXPECT_EQ(list.hasOutstandingTasks(), c.outstanding)
            << c.filesActive << c.sceneActive << c.saveDone;
    }
    std::vector<wxString> active;
    list.getActiveCategories(active);
    // This is the state the last row left behind: Files on, Scene off. A new last row would change
    // the expected answer.
    EXPECT_EQ(active, (std::vector<wxString>{"Files"}));
    EXPECT_FALSE(list.activateCategory(L"Nothing", true));
}

TEST(TaskListTest, ObserversHearChangesAndEachTaskRunOnceEach)
{
    TaskList list;
    RecordingObserver observer;
    list.addObserver(&observer);
    list.addObserver(&observer); // once only
    TaskListItem save(L"Save", L"Files", L""), bake(L"Bake", L"Scene", L"");
    list.addTask(&save);
    list.addTask(&save); // refused: nothing to hear
    list.addTask(&bake);
    list.promoteCategory(L"Scene");
    EXPECT_EQ(list.completeTask(&save), TaskSucceeded);
    EXPECT_TRUE(save.isTaskComplete());
    list.removeTask(&bake);
    // The observer leaves before Save is removed, so the log must end with Bake's removal. The
    // exact comparison also shows that adding the observer twice did not double any line.
    list.removeObserver(&observer);
    list.removeTask(&save);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"added Save", "added Bake", "promoted Scene", "begin Save",
                                                      "end Save done", "removed Bake"}));
}

} // namespace task_list_test
} // namespace wxUtils
