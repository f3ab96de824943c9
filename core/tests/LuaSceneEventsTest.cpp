// Scene events: adding and removing Lua handlers by event name, the passes
// that call them (copied lists, errors that stop only their own handler),
// what each handler receives, and their place after the scene observers.

#include "core/tests/CoreTestSupport.h"

#include "core/database/XChangeBlock.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XObject.h"
#include "database/attributes/FloatAttribute.h"
#include "platform/kqutils/StringUtils.h"
#include "scenegraph/scene/Node.h"

#include <lua5.1/lua.hpp>

#include <functional>

namespace KQX::test {
namespace lua_scene_events_test {

/// The application's Lua host with the scene table in the global `s` and a
/// log of handler calls in the global `calls` (a list of strings).
class LuaSceneEventsTest : public SceneFixture {
public:
    /// The Lua function `raiseLoaded()`: raises "OnSceneLoaded" from a handler.
    int raiseLoaded(LuaPlus::LuaState*)
    {
        // Raises the event on the same host whose pass is calling this function, so it returns
        // only after the nested pass has run. The 0 tells Lua that no values were pushed as
        // results.
        host().NotifySceneLoaded();
        return 0;
    }

protected:
    void SetUp() override
    {
        // The base comes first because `run` needs the Lua state and the application it sets up.
        // If the script fails, the ASSERT ends SetUp and the test body is not run, so no test sees
        // `s` or `calls` as nil.
        SceneFixture::SetUp();
        ASSERT_EQ(run(L"s = app.scene(); calls = {}"), L"");
    }

    // The application's own host, the one whose handlers `s` fills in most tests here.
    // AddingAndRemovingByNameDecidesWhoIsCalled hides this name with a host of its own.
    XLuaScript& host() { return app().LuaScript(); }
    std::wstring run(const std::wstring& text)
    {
        // Stays empty when the script runs through, so comparing the answer with L"" is the check
        // for success; otherwise it holds the text of the Lua error.
        std::wstring error;
        lua->DoString(text, &error);
        return error;
    }
    LuaPlus::LuaObject global(const wchar_t* name) { return lua->GetGlobals().GetByName(name); }

    /// The global `calls`, joined with spaces.
    std::wstring calls()
    {
        // Looked up by name on every call, since tests replace the table with `calls = {}` between
        // passes and an object kept from before would still name the old list.
        const LuaPlus::LuaObject list = global(L"calls");
        std::wstring joined;
        // Lua lists count from 1, and the space goes before each entry but the first: an empty
        // list gives "" and the entries f, g give "f g" with no trailing space.
        for (int i = 1; i <= list.GetCount(); ++i)
            joined += (i > 1 ? L" " : L"") + std::wstring(list.GetByIndex(i).GetString());
        return joined;
    }
};

/// A script that defines the handlers `f` and `g`, each appending its name
/// and the event's number to `calls`, and does something with them.
std::wstring withHandlers(const std::wstring& body)
{
    // `mark` is local to this chunk, so only `body` can make further handlers with it, while `f`
    // and `g` are globals that later scripts and C++ can reach. The handlers look up the global
    // `calls` when they run, so a new `calls` table collects their marks without defining them
    // again. Each use of this text makes new functions: an `f` from an earlier script is not equal
    // to the `f` of a later one.
    return L"local function mark(name) return function() calls[#calls + 1] = name end end\n"
           L"f = mark('f'); g = mark('g')\n" +
           body;
}

// Runs each script on a host of its own, then raises the loaded event and the changed event and
// compares who was heard in each. An entry is one registration, so the same function may stand in
// a list more than once, and a removal takes the oldest matching entry: f, g, f without one f is
// heard as "g f", not "f g".
TEST_F(LuaSceneEventsTest, AddingAndRemovingByNameDecidesWhoIsCalled)
{
    // Both results are always compared, so an empty string is a claim too: nothing may be called
    // for that event.
    struct Case {
        const wchar_t* name;
        const wchar_t* script;
        const wchar_t* onLoaded;  // calls when the scene is loaded
        const wchar_t* onChanged; // calls when the scene changes
    };
    const Case cases[] = {
        {L"added twice runs twice", L"s:addEventHandler('OnSceneChanged', f):addEventHandler('OnSceneChanged', f)", L"",
         L"f f"},
        {L"one removal of two leaves one",
         L"s:addEventHandler('OnSceneChanged', f); s:addEventHandler('OnSceneChanged', g)\n"
         L"s:addEventHandler('OnSceneChanged', f); s:removeEventHandler('OnSceneChanged', f)",
         L"", L"g f"},
        {L"removing from one event leaves the other",
         L"s:addEventHandler('OnSceneLoaded', f); s:addEventHandler('OnSceneChanged', f)\n"
         L"s:removeEventHandler('OnSceneChanged', f)",
         L"f", L""},
        {L"a name in another letter case is refused",
         L"s:addEventHandler('onSceneChanged', f); s:addEventHandler('ONSCENECHANGED', g)", L"", L""},
        {L"unknown names and values that are no function are refused",
         L"s:addEventHandler('OnSceneSaved', f); s:addEventHandler('OnSceneChanged', 'f')\n"
         L"s:addEventHandler('OnSceneChanged'); s:addEventHandler()",
         L"", L""},
        {L"removing what is not there removes nothing",
         L"s:addEventHandler('OnSceneChanged', f); s:removeEventHandler('OnSceneChanged', g)\n"
         L"s:removeEventHandler('OnSceneLoaded', f); s:removeEventHandler('onSceneChanged', f)\n"
         L"s:removeEventHandler('OnSceneChanged', 'f')",
         L"", L"f"},
        {L"handlers are not tied to the scene a table names",
         L"local none = setmetatable({__sceneID = -1, __object = s.__object}, __sceneMetaTable)\n"
         L"none:addEventHandler('OnSceneLoaded', f)",
         L"f", L""},
    };
    // No case builds on another: each gets its own host and its own `calls` table, so a handler
    // left by one script cannot be heard in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.name));
        // Hides the fixture's host() inside the loop. Its state is separate from the fixture's
        // `lua`, which is why `s` and `calls` have to be set up again below.
        XLuaScript host(nullptr);
        LuaPlus::LuaState* state = host.State();
        host.PushScene(state, scene());
        // Takes the scene table that PushScene left on top of the stack and stores it as `s`,
        // which leaves the stack balanced.
        lua_setglobal(state->GetCState(), "s");
        std::wstring error;
        state->DoString(L"calls = {}\n" + withHandlers(c.script), &error);
        // Holds for the refused registrations as well: a wrong name, a value that is no function
        // or a missing argument leaves the lists as they were but raises no Lua error.
        ASSERT_EQ(error, L"");
        // Takes the notification as a pointer to a member, so both events go through the same
        // steps: empty the log, raise the event, join what was heard. Without the emptying, the
        // marks of the loaded pass would show up in the changed result.
        const auto callsOf = [&](void (XLuaScript::*notify)()) {
            state->DoString(L"calls = {}");
            (host.*notify)();
            const LuaPlus::LuaObject list = state->GetGlobals().GetByName(L"calls");
            std::wstring joined;
            for (int i = 1; i <= list.GetCount(); ++i)
                joined += (i > 1 ? L" " : L"") + std::wstring(list.GetByIndex(i).GetString());
            return joined;
        };
        EXPECT_EQ(callsOf(&XLuaScript::NotifySceneLoaded), c.onLoaded);
        EXPECT_EQ(callsOf(&XLuaScript::NotifySceneChanged), c.onChanged);
    }
}

// Checks what the functions hand back to Lua. The scene table comes back even from a refused
// registration, so a chain of calls goes on after one.
TEST_F(LuaSceneEventsTest, FunctionsAnswerTheSceneTableAndRaiseOnlyForTooManyArguments)
{
    // The second call has both an unknown name and a number for the function. The third takes out
    // what the first put in, so the list is empty again and the count at the end of the test
    // starts from nothing.
    ASSERT_EQ(run(withHandlers(L"r1 = s:addEventHandler('OnSceneChanged', f)\n"
                               L"r2 = s:addEventHandler('nothing', 42)\n"
                               L"r3 = s:removeEventHandler('OnSceneChanged', f)")),
              L"");
    // All three are checked, so changing a list, refusing and removing give the same kind of
    // answer.
    for (const wchar_t* name : {L"r1", L"r2", L"r3"}) {
        const LuaPlus::LuaObject result = global(name);
        ASSERT_TRUE(result.IsTable()) << KQutils::wstringToString(name);
        EXPECT_EQ(result.GetByName(XScriptBase::SceneID).GetInteger(), scene().DatabaseID());
    }
    // As in every scene function, one surplus argument passes unread and
    // two are refused.
    EXPECT_EQ(run(withHandlers(L"s:addEventHandler('OnSceneChanged', f, g)")), L"");
    // The limit is checked before the handler is added. Had g been registered first, the pass
    // below would be heard as "f g".
    EXPECT_NE(run(withHandlers(L"s:addEventHandler('OnSceneChanged', g, f, f)")).find(L"Too many arguments"),
              std::wstring::npos);
    host().NotifySceneChanged();
    EXPECT_EQ(calls(), L"f") << "the refused call added nothing";
}

// Calls the members behind the Lua functions directly, because only they tell a refusal from a
// change. The checks build on each other: f is added once and every refused attempt leaves that
// single entry, so the first removal of f succeeds and the second finds nothing.
TEST_F(LuaSceneEventsTest, MembersAnswerWhetherTheyChangedAList)
{
    // The empty body only defines `f` and `g`; nothing is registered by this script.
    ASSERT_EQ(run(withHandlers(L"")), L"");
    const LuaPlus::LuaObject f = global(L"f");
    const LuaPlus::LuaObject g = global(L"g");
    // A string that spells a handler's name is still no function, and no lookup by that name takes
    // place.
    const LuaPlus::LuaObject text = LuaPlus::LuaObject::FromString(lua.Get(), L"f");
    EXPECT_TRUE(host().AddEventHandler(L"OnObjectRenamed", f));
    EXPECT_FALSE(host().AddEventHandler(L"OnObjectrenamed", f));
    EXPECT_FALSE(host().AddEventHandler(L"OnObjectRenamed", text));
    EXPECT_FALSE(host().AddEventHandler(L"OnObjectRenamed", LuaPlus::LuaObject()));
    EXPECT_FALSE(host().RemoveEventHandler(L"OnObjectRenamed", g));
    // f is registered at this point, but for another event: a removal searches only the list of
    // the event it names.
    EXPECT_FALSE(host().RemoveEventHandler(L"OnObjectCreated", f));
    EXPECT_TRUE(host().RemoveEventHandler(L"OnObjectRenamed", f));
    EXPECT_FALSE(host().RemoveEventHandler(L"OnObjectRenamed", f));
}

// Before, a handler's error vanished without a word: now it is logged at
// ERR and the handlers after it still run.
TEST_F(LuaSceneEventsTest, RaisingHandlerIsLoggedAndDoesNotStopTheNext)
{
    // Two ways to fail, then a handler that works. error() with a string has a text to log;
    // error() with a table has none, so the log names the type of the value instead.
    ASSERT_EQ(run(withHandlers(L"s:addEventHandler('OnSelectionChanged', function() error('broken handler') end)\n"
                               L"s:addEventHandler('OnSelectionChanged', function() error({}) end)\n"
                               L"s:addEventHandler('OnSelectionChanged', f)")),
              L"");
    // Drops whatever was logged before, so the count below belongs to this one pass.
    logger.lines.clear();
    host().NotifySceneSelectionChanged();
    EXPECT_EQ(calls(), L"f");
    // An ASSERT, since the lines are read by index next. Two lines for three handlers: the one
    // that works logs nothing.
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
    // Searched for in parts, not compared whole, because Lua puts the position in the script
    // between the prefix and the words given to error().
    EXPECT_NE(logger.lines[0].text.find(L"Error running event handler OnSelectionChanged: "), std::wstring::npos);
    EXPECT_NE(logger.lines[0].text.find(L"broken handler"), std::wstring::npos);
    EXPECT_EQ(logger.lines[1].level, KQutils::BasicLogger::ERR);
    EXPECT_NE(logger.lines[1].text.find(L"(error value of type table)"), std::wstring::npos);
    EXPECT_EQ(lua_gettop(lua->GetCState()), 0) << "each call leaves the stack as it found it";
}

// A pass calls the handlers from a copy, so edits to the list by a handler count from the next
// pass on. That keeps a handler from shifting or ending the pass it runs in.
TEST_F(LuaSceneEventsTest, PassRunsOnTheListAsItWasWhenItBegan)
{
    // The first handler removes g and adds h: g still runs in this pass, h
    // only in the next.
    ASSERT_EQ(run(withHandlers(L"h = mark('h')\n"
                               L"s:addEventHandler('OnSceneTimeChanged', function()\n"
                               L"    calls[#calls + 1] = 'first'\n"
                               L"    s:removeEventHandler('OnSceneTimeChanged', g)\n"
                               L"    s:addEventHandler('OnSceneTimeChanged', h)\n"
                               L"end)\n"
                               L"s:addEventHandler('OnSceneTimeChanged', g)")),
              L"");
    host().NotifySceneTimeChanged();
    EXPECT_EQ(calls(), L"first g");
    // Only the log is emptied; the handler lists stay as the first pass left them, with 'first'
    // and h.
    ASSERT_EQ(run(L"calls = {}"), L"");
    // During this pass the first handler adds h once more, and the new entry is again not heard:
    // the result is "first h", not "first h h".
    host().NotifySceneTimeChanged();
    EXPECT_EQ(calls(), L"first h") << "g is gone; h was there when the pass began";
}

// Follows a notification raised from within a handler. In the first pass 'changed' is logged,
// raiseLoaded() runs the loaded handler, and that handler adds g to the list the outer pass was
// copied from. The guard `nested` lets this happen once; without it the second pass would log
// 'loaded' again and add another g.
TEST_F(LuaSceneEventsTest, NestedNotificationRunsInsideTheHandlerThatCausedIt)
{
    // The changed handler raises "OnSceneLoaded" once; its handler adds g to
    // "OnSceneChanged" while the outer pass is still running.
    ASSERT_EQ(run(withHandlers(L"s:addEventHandler('OnSceneLoaded', function()\n"
                               L"    calls[#calls + 1] = 'loaded'\n"
                               L"    s:addEventHandler('OnSceneChanged', g)\n"
                               L"end)\n"
                               L"s:addEventHandler('OnSceneChanged', function()\n"
                               L"    calls[#calls + 1] = 'changed'\n"
                               L"    if not nested then nested = true; raiseLoaded() end\n"
                               L"end)")),
              L"");
    // The handlers look up `raiseLoaded` only when they run, so registering it after the script is
    // early enough, provided it comes before the first notification. The cast gives the object the
    // type that the member pointer belongs to, as the test body is in a class derived from the
    // fixture.
    lua->GetGlobals().Register(L"raiseLoaded", static_cast<LuaSceneEventsTest&>(*this),
                               &LuaSceneEventsTest::raiseLoaded);
    host().NotifySceneChanged();
    EXPECT_EQ(calls(), L"changed loaded") << "the nested pass ran whole; the outer one kept its copy";
    // The log is not emptied between the passes, so the expected text is that of both: "changed
    // loaded" and then "changed g".
    host().NotifySceneChanged();
    EXPECT_EQ(calls(), L"changed loaded changed g");
}

// Every handler writes down the event's name, the number of arguments, the type of the first and
// its entries as key=value. For an object with identifier 7, the created event reads
// "OnObjectCreated:1:table:id=7"; a scene event ends after the last colon because its table is
// empty. With one key at most, the unspecified order of pairs() cannot change the text.
TEST_F(LuaSceneEventsTest, HandlersReceiveOneTableOfTheEventsKind)
{
    ASSERT_EQ(run(L"function describe(name) return function(...)\n"
                  L"    local t = ...\n"
                  L"    local keys = {}\n"
                  L"    for k, v in pairs(t) do keys[#keys + 1] = k .. '=' .. tostring(v) end\n"
                  L"    calls[#calls + 1] = name .. ':' .. select('#', ...) .. ':' .. type(t) .. ':' .. "
                  L"table.concat(keys, ',')\n"
                  L"end end\n"
                  L"for _, e in ipairs{'OnSceneLoaded', 'OnSceneChanged', 'OnSelectionChanged', "
                  L"'OnSceneTimeChanged', 'OnObjectCreated', 'OnObjectDeleted', 'OnObjectRemoved', "
                  L"'OnObjectRenamed', 'OnObjectReparented'} do s:addEventHandler(e, describe(e)) end"),
              L"");
    sg::Node* node = makeNode(scene(), L"thing", nullptr, L"Transform");
    const XObject object(node);
    ASSERT_TRUE(object.IsValid());
    // Making the node changed the scene and was heard by the handlers registered above, so the log
    // starts over here.
    ASSERT_EQ(run(L"calls = {}"), L"");
    // Lua prints a whole number without a decimal point, so the decimal text of the identifier can
    // be compared as it is.
    const std::wstring id = std::to_wstring(object.ObjectID());
    struct Case {
        std::function<void()> raise;
        std::wstring heard;
    };
    XLuaScript& events = host();
    // The lambdas hold `events` and `object` by reference; both are locals of the test and outlive
    // the table.
    const Case cases[] = {
        {[&] { events.NotifySceneLoaded(); }, L"OnSceneLoaded:1:table:"},
        {[&] { events.NotifySceneChanged(); }, L"OnSceneChanged:1:table:"},
        {[&] { events.NotifySceneSelectionChanged(); }, L"OnSelectionChanged:1:table:"},
        {[&] { events.NotifySceneTimeChanged(); }, L"OnSceneTimeChanged:1:table:"},
        {[&] { events.NotifyObjectCreated(object); }, L"OnObjectCreated:1:table:id=" + id},
        {[&] { events.NotifyObjectDeleted(object); }, L"OnObjectDeleted:1:table:id=" + id},
        {[&] { events.NotifyObjectRemoved(object); }, L"OnObjectRemoved:1:table:id=" + id},
        {[&] { events.NotifyObjectRenamed(object); }, L"OnObjectRenamed:1:table:id=" + id},
        {[&] { events.NotifyObjectReparented(object); }, L"OnObjectReparented:1:table:id=" + id},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(L"calls = {}"), L"");
        c.raise();
        EXPECT_EQ(calls(), c.heard);
    }
}

/// A scene observer that counts, in the Lua global `observed`, the changes
/// it was told of.
class CountingObserver : public XSceneObserver {
public:
    // Keeps a plain pointer, so the state has to outlive the observer.
    explicit CountingObserver(LuaPlus::LuaState* state) : m_state(state) {}
    // Counts in Lua, where the handlers can read the number at the moment they run. `observed`
    // must already be a number, since adding to nil is an error in Lua.
    void OnSceneChanged(const XSceneChange&, bool) override { m_state->DoString(L"observed = observed + 1"); }

private:
    LuaPlus::LuaState* m_state;
};

// Two observers and two commits make the order visible in the numbers. Each commit raises
// `observed` by 2 before any handler reads it: the handlers see 2 and 2, then 4 and 4. A handler
// called between the observers would have logged an odd number.
TEST_F(LuaSceneEventsTest, EveryObserverHasRunBeforeTheFirstHandlerAndObjectEventsStaySilent)
{
    ASSERT_EQ(
        run(L"observed = 0\n"
            L"s:addEventHandler('OnSceneChanged', function() calls[#calls + 1] = 'changed after ' .. observed end)\n"
            L"s:addEventHandler('OnSceneChanged', function() calls[#calls + 1] = 'then ' .. observed end)\n"
            L"for _, e in ipairs{'OnObjectCreated', 'OnObjectDeleted', 'OnObjectRemoved', 'OnObjectRenamed', "
            L"'OnObjectReparented'} do s:addEventHandler(e, function() calls[#calls + 1] = e end) end"),
        L"");
    // The observers are added after the handlers and still run before them, so the order does not
    // depend on who registered first.
    CountingObserver first(lua.Get());
    CountingObserver second(lua.Get());
    app().AddSceneObserver(&first);
    app().AddSceneObserver(&second);
    sg::Node* node = makeNode(scene(), L"made", nullptr, L"Transform"); // one commit
    {
        // The inner scope ends the block before the log is read, which makes the new value the
        // second commit.
        XChangeBlock block(scene(), L"move");
        node->findAttribute(L"TranslationX")->asFloat()->setValue(2.0f);
    }
    // The observers are locals whose addresses the application was given, so they are taken out
    // before they are destroyed.
    app().RemoveSceneObserver(&first);
    app().RemoveSceneObserver(&second);
    EXPECT_EQ(calls(), L"changed after 2 then 2 changed after 4 then 4")
        << "both observers heard each commit before any handler, and no object event was raised";
}

// A registered function stays alive while the script keeps no other
// reference to it, and is released with its last entry.
TEST_F(LuaSceneEventsTest, EntriesKeepTheirFunctionsAliveUntilRemoved)
{
    // `alive` has weak values and so does not keep the function from being collected. `once` is
    // local to the inner block, which leaves the two entries of the event as its only lasting
    // owners when the collector runs.
    ASSERT_EQ(run(L"alive = setmetatable({}, {__mode = 'v'})\n"
                  L"do local once = function() calls[#calls + 1] = 'once' end\n"
                  L"   alive[1] = once\n"
                  L"   s:addEventHandler('OnSceneChanged', once); s:addEventHandler('OnSceneChanged', once) end\n"
                  L"collectgarbage('collect')"),
              L"");
    host().NotifySceneChanged();
    EXPECT_EQ(calls(), L"once once");
    // Every call removes one entry, so the two checks below differ although they read alike, and
    // their order matters. The collection runs after the removal because the weak slot is emptied
    // only when the function is collected, not at the moment its last owner lets go.
    const auto aliveAfterRemoving = [&] {
        EXPECT_EQ(run(L"s:removeEventHandler('OnSceneChanged', alive[1]); collectgarbage('collect')"), L"");
        return global(L"alive").GetByIndex(1).IsFunction();
    };
    EXPECT_TRUE(aliveAfterRemoving()) << "the second entry still holds it";
    EXPECT_FALSE(aliveAfterRemoving()) << "the last entry released it";
}

} // namespace lua_scene_events_test
} // namespace KQX::test
