#include "platform/kqutils/ObserverManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Observer;
using Manager = ObserverManager<Observer>;

// Records its calls in a shared log and runs an optional action on the first
// call, to add or remove observers from inside a notification.
struct Observer {
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;

    void onEvent(int value)
    {
        log->push_back(name + std::to_string(value));
        if (action) {
            auto once = std::move(action);
            action = nullptr;
            once();
        }
    }
};

struct CapturingLogger : KQutils::BasicLogger {
    std::vector<std::wstring> lines;
    void log(Level, const wchar_t* text) override { lines.emplace_back(text); }
};

} // namespace

TEST(ObserverManagerTest, AddTwiceAndUnknownRemoval)
{
    CapturingLogger logger;
    Manager m(&logger);
    std::vector<std::string> log;
    Observer a{"a", &log, {}};
    m.add(&a);
    m.add(&a);
    EXPECT_EQ(m.size(), 1u);
    Observer b{"b", &log, {}};
    m.remove(&b);
    EXPECT_EQ(m.size(), 1u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0], L"Observer not found in ObserverManager::remove()");
}

TEST(ObserverManagerTest, ChangesDuringNotification)
{
    struct Case {
        const char* what;
        int mode;
        bool addDuring;
        std::vector<std::string> firstPass;
        std::vector<std::string> secondPass;
    };
    const Case cases[] = {
        // b removes c with mode 1: c is skipped at once.
        {"remove mode 1", 1, false, {"a1", "b1"}, {"a2", "b2"}},
        // mode 2: c still hears the running notification, not the next one.
        {"remove mode 2", 2, false, {"a1", "b1", "c1"}, {"a2", "b2"}},
        // add mode 2: d waits until the notification ends.
        {"add mode 2", 2, true, {"a1", "b1", "c1"}, {"a2", "b2", "c2", "d2"}},
        // add mode 0: d is reached by the running notification.
        {"add mode 0", 0, true, {"a1", "b1", "c1", "d1"}, {"a2", "b2", "c2", "d2"}},
    };
    for (const Case& c : cases) {
        Manager m;
        std::vector<std::string> log;
        Observer a{"a", &log, {}}, b{"b", &log, {}}, obsC{"c", &log, {}}, d{"d", &log, {}};
        m.add(&a);
        m.add(&b);
        m.add(&obsC);
        if (c.addDuring)
            b.action = [&] { m.add(&d, c.mode); };
        else
            b.action = [&] { m.remove(&obsC, c.mode); };
        m.notify(&Observer::onEvent, 1);
        EXPECT_EQ(log, c.firstPass) << c.what;
        log.clear();
        m.notify(&Observer::onEvent, 2);
        EXPECT_EQ(log, c.secondPass) << c.what;
    }
}

TEST(ObserverManagerTest, PendingOperationsCancelEachOther)
{
    Manager m;
    std::vector<std::string> log;
    Observer a{"a", &log, {}}, b{"b", &log, {}};
    m.add(&a);
    m.add(&b);
    // a removes b with mode 2, then adds it back: the removal is cancelled.
    a.action = [&] {
        m.remove(&b, 2);
        m.add(&b, 2);
    };
    m.notify(&Observer::onEvent, 1);
    EXPECT_EQ(m.size(), 2u);

    Observer c{"c", &log, {}};
    // Adding with mode 2 and then removing cancels the pending addition.
    a.action = [&] {
        m.add(&c, 2);
        m.remove(&c, 2);
    };
    m.notify(&Observer::onEvent, 2);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_FALSE(m.contains(&c));
}

// An observer that removes itself in the default mode while being notified:
// the observers after it keep their places, so all of them still hear the
// running notification, and the leaver hears no later one.
TEST(ObserverManagerTest, SelfRemovalInTheDefaultModeSkipsNoOtherObserver)
{
    const std::vector<std::string> names{"a", "b", "c", "d"};
    for (size_t leaver = 0; leaver < names.size(); ++leaver) {
        SCOPED_TRACE(names[leaver]);
        Manager m;
        std::vector<std::string> log;
        std::vector<Observer> observers;
        for (const std::string& name : names)
            observers.push_back(Observer{name, &log, {}});
        for (Observer& o : observers)
            m.add(&o);
        observers[leaver].action = [&] { m.remove(&observers[leaver]); };

        m.notify(&Observer::onEvent, 1);
        EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1", "d1"}));
        log.clear();
        m.notify(&Observer::onEvent, 2);
        std::vector<std::string> second;
        for (size_t i = 0; i < names.size(); ++i)
            if (i != leaver)
                second.push_back(names[i] + "2");
        EXPECT_EQ(log, second);
        EXPECT_EQ(m.size(), names.size() - 1);
    }
}
