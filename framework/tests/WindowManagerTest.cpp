/*
 * Exercises the parts of the window manager that need no real window: ids registered with
 * announcements to Lua, the idle queue and the global state controller. Idle work, whether a C++
 * handler or a Lua callback, is only stored when queued and runs at callIdleHandlers(); work
 * queued during a run waits for the next one. Tests record what ran in a string or vector and
 * compare the order. The fixture supplies a new manager for each test, so ids and queues never
 * carry over.
 */
#include "framework/tests/WindowManagerFixture.h"
#include "widgets/statemachine/GuiController.h"

#include <lua5.1/lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VEK::testing {
namespace {

using WindowManagerTest = WindowManagerFixture;

/// Records each call as its name and data; may act during its call.
struct Recorder : IdleEventHandler {
    // Keeps a reference to the log, so the vector must outlive the recorder; the tests declare it
    // first.
    Recorder(std::vector<std::string>& log, std::string label) : calls(log), name(std::move(label)) {}
    void onIdle(void* data) override
    {
        // The data has to be a C string. It is recorded before the action runs, so an action that
        // looks at calls already finds its own entry there.
        calls.push_back(name + ":" + static_cast<const char*>(data));
        // Calling an empty std::function would throw, and most recorders here have no action.
        if (action)
            action();
    }
    std::vector<std::string>& calls;
    std::string name;
    std::function<void()> action;
};

TEST_F(WindowManagerTest, RegisteringAnnouncesAndRefusesATakenId)
{
    // Both handlers append to one string, so it shows which events were raised and in what order.
    run("seen = ''\n"
        "function onRegister(id) seen = seen .. 'R' .. id return true end\n"
        "function onUnregister(id) seen = seen .. 'U' .. id return true end\n");
    scripts().addFunctionToEvent(L"REGISTER_WINDOW", L"onRegister");
    scripts().addFunctionToEvent(L"UNREGISTER_WINDOW", L"onUnregister");

    EXPECT_TRUE(windows->registerWindow(7, nullptr, "first"));
    EXPECT_FALSE(windows->registerWindow(7, nullptr, "second"));
    EXPECT_EQ(count(" (ERR): Cannot register the same window twice (7)"), 1);
    RegisteredWindowData data;
    ASSERT_TRUE(windows->lookupWindowData(7, data));
    EXPECT_EQ(data.name, "first");

    EXPECT_TRUE(windows->unregisterWindow(7));
    EXPECT_FALSE(windows->unregisterWindow(7));
    EXPECT_EQ(count(" (ERR): Cannot unregister window that has not been registered (7)"), 1);
    EXPECT_FALSE(windows->lookupWindowData(7, data));
    // The refused second registration and second unregistration raise no event; either would have
    // added another "R7" or "U7".
    EXPECT_EQ(global("seen"), "R7U7");
}

TEST_F(WindowManagerTest, UnregisterRaisesWhileTheWindowCanStillBeFound)
{
    windows->registerWindow(3, nullptr, "log view");
    // probe(id): the registered name of that id, or nil.
    lua_State* L = scripts().getLuaState()->GetCState();
    // A lambda can become a Lua C function only if it captures nothing, so the manager travels as
    // an upvalue. Light userdata is a bare pointer: Lua neither owns nor frees it.
    lua_pushlightuserdata(L, windows.get());
    lua_pushcclosure(
        L,
        [](lua_State* state) -> int {
            auto* manager = static_cast<WindowManager*>(lua_touserdata(state, lua_upvalueindex(1)));
            RegisteredWindowData data;
            if (manager->lookupWindowData(static_cast<unsigned>(lua_tointeger(state, 1)), data))
                lua_pushstring(state, data.name.utf8_str());
            else
                lua_pushnil(state);
            // The number of results left on the stack for Lua: the name or nil.
            return 1;
        },
        1);
    lua_setglobal(L, "probe");
    // The handler looks the id up during the event. If the entry were removed before the event is
    // raised, found would stay nil.
    run("found = nil\nfunction onUnregister(id) found = probe(id) return true end");
    scripts().addFunctionToEvent(L"UNREGISTER_WINDOW", L"onUnregister");
    windows->unregisterWindow(3);
    EXPECT_EQ(global("found"), "log view");
}

TEST_F(WindowManagerTest, LuaIdleCallbacksRunInCallOrderAtTheNextRun)
{
    // Of the calls that pass 'c', the one without a function is skipped. The error raised by 'b'
    // does not stop the callback after it, and 'next' is queued during the run, so it has to wait:
    // "abc" first, "abcnext" after the second run.
    run("order = ''\n"
        "app.idleCallBack(function(d) order = order .. d end, 'a')\n"
        "app.idleCallBack(function(d) order = order .. d error('discarded') end, 'b')\n"
        "app.idleCallBack('not a function', 'c')\n"
        "app.idleCallBack(function(d) order = order .. d\n"
        "  app.idleCallBack(function(e) order = order .. e end, 'next') end, 'c')\n");
    EXPECT_EQ(global("order"), "");
    windows->callIdleHandlers();
    EXPECT_EQ(global("order"), "abc");
    windows->callIdleHandlers();
    EXPECT_EQ(global("order"), "abcnext");
}

TEST_F(WindowManagerTest, CallbacksNeverRunAreReleasedWithTheManager)
{
    // Leak-checked: the queued Lua callbacks and their values go with the
    // manager, uncalled.
    run("called = false\napp.idleCallBack(function() called = true end, {})");
    // Destroys the manager while the Lua state still exists, because the queued callbacks are held
    // for that state. TearDown's own reset then finds an empty pointer and does nothing.
    windows.reset();
    gVEK.windowManager = nullptr;
    EXPECT_EQ(global("called"), "false");
}

// Queueing a again drops its first entry and puts it at the end with the new data, so b runs
// first: "b:1", then "a:2".
TEST_F(WindowManagerTest, HandlerQueuedTwiceRunsOnceWithTheSecondData)
{
    std::vector<std::string> calls;
    Recorder a(calls, "a"), b(calls, "b");
    // The queue takes a plain void pointer, hence the const_cast; the recorder only reads the
    // text.
    windows->addIdleEvent(&a, const_cast<char*>("1"));
    windows->addIdleEvent(&b, const_cast<char*>("1"));
    windows->addIdleEvent(&a, const_cast<char*>("2"));
    windows->callIdleHandlers();
    EXPECT_EQ(calls, (std::vector<std::string>{"b:1", "a:2"}));
}

TEST_F(WindowManagerTest, QueuedFromACallbackRunsAtTheNextRunOnly)
{
    std::vector<std::string> calls;
    Recorder a(calls, "a");
    a.action = [&] {
        // The entry is recorded before the action, so the size is 1 in the first call and 2 in the
        // second. Without this condition the handler would queue itself at each run.
        if (calls.size() == 1)
            windows->addIdleEvent(&a, const_cast<char*>("again"));
        windows->callIdleHandlers(); // a nested run does nothing
    };
    windows->addIdleEvent(&a, const_cast<char*>("first"));
    windows->callIdleHandlers();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:first"}));
    windows->callIdleHandlers();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:first", "a:again"}));
    // A third run finds the queue empty, which shows that a finished handler is not kept.
    windows->callIdleHandlers();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WindowManagerTest, DeletedHandlerIsNeverCalled)
{
    // Withdrawn from the current list, the pending list and the run in
    // progress alike.
    std::vector<std::string> calls;
    auto victim = std::make_unique<Recorder>(calls, "victim");
    Recorder killer(calls, "killer");
    // The killer runs first, while the victim still waits in the same run. It queues the victim
    // once more and then destroys it, with no explicit withdrawal, so an entry left in either
    // place would be called through a dangling pointer.
    killer.action = [&] {
        windows->addIdleEvent(victim.get(), const_cast<char*>("pending"));
        victim.reset();
    };
    windows->addIdleEvent(&killer, const_cast<char*>("x"));
    windows->addIdleEvent(victim.get(), const_cast<char*>("current"));
    windows->callIdleHandlers();
    windows->callIdleHandlers();
    EXPECT_EQ(calls, (std::vector<std::string>{"killer:x"}));
}

/// A global state that consumes key presses when told to.
struct KeyState : wxUtils::GuiState {
    // The text is held by reference, so the caller's string must outlive the state.
    KeyState(wxUtils::GuiController& controller, std::string& entered)
        : GuiState("keys", controller), entry(entered)
    {
    }
    // Entry data must be a non-null C string, since it is assigned to a std::string.
    void OnEntry(void* data) override { entry = static_cast<const char*>(data); }
    bool OnKeyDown(wxKeyEvent&) override { return consume; }
    std::string& entry;
    bool consume = true;
};

TEST_F(WindowManagerTest, GlobalControllerHandsEventsToTheRegisteredState)
{
    wxUtils::GuiController* controller = windows->getGlobalController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getName(), "GlobalController");
    EXPECT_EQ(controller->getWindow(), nullptr);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    EXPECT_FALSE(windows->onGlobalEvent(key)); // no state slot yet

    std::string entered;
    // Allocated with new and never deleted here once registration has succeeded. The refused spare
    // below lives on the stack, so the manager must not take ownership of a state it turns down.
    auto* state = new KeyState(*controller, entered);
    ASSERT_TRUE(windows->registerGlobalState(0, state));
    KeyState spare(*controller, entered);
    EXPECT_FALSE(windows->registerGlobalState(0, &spare));
    EXPECT_FALSE(windows->onGlobalEvent(key)); // a slot, but no current state
    // Slot 1 holds no state, so the call fails.
    EXPECT_FALSE(windows->setCurrentGlobalState(1, nullptr));
    // The data is passed to OnEntry() during the call itself, so entered can be checked right
    // after it.
    EXPECT_TRUE(windows->setCurrentGlobalState(0, const_cast<char*>("menu bar")));
    EXPECT_EQ(entered, "menu bar");

    // The result is what the state's OnKeyDown() returns, so switching consume off turns the same
    // key event from handled into unhandled.
    EXPECT_TRUE(windows->onGlobalEvent(key));
    state->consume = false;
    EXPECT_FALSE(windows->onGlobalEvent(key));
}

} // namespace
} // namespace VEK::testing
