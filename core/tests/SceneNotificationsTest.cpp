// Scene change notifications: who hears of a commit and in which order
// (Python in the pre-commit step, then the viewports, then every observer
// and the Lua event handlers for changed, selection and time), transient
// commits, observer timing lines and the document events.

#include "core/tests/CoreTestSupport.h"

#include "core/application/XSceneNotifications.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/tests/PythonProbe.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/scene/Node.h"

#include <sstream>

namespace KQX::test {
namespace {

/// Shared record of what the listeners heard, in order.
struct Log {
    // Entries are in call order across the listeners that share the log, so comparing the whole
    // vector checks the order of calls as well as their content.
    std::vector<std::wstring> lines;
};

/// The scene events that the Lua handlers of the fixture heard, in order.
std::vector<std::wstring> luaEventsHeard()
{
    // Reads the application's own Lua state, the one the fixture's handlers run in, so the result
    // is what they have appended up to this moment.
    LuaPlus::LuaState* state = XApplication::Instance().LuaScript().State();
    const LuaPlus::LuaObject heard = state->GetGlobals().GetByName(L"heard");
    std::vector<std::wstring> events;
    // Lua arrays start at 1, hence the inclusive upper bound. Each string is copied into a
    // std::wstring, so the result stays valid when the script later replaces the table.
    for (int i = 1; i <= heard.GetCount(); ++i)
        events.emplace_back(heard.GetByIndex(i).GetString());
    return events;
}

/// Records each notification with what had happened before it: the Lua
/// events and Python selection calls so far and the manipulator rebuilds.
class Listener : public XSceneObserver {
public:
    // The log is held by reference and must outlive the listener. Copies of a listener write to
    // the same log.
    Listener(std::wstring name, Log& log) : m_name(std::move(name)), m_log(log) {}
    void OnSceneRegistered(XScene*) override { record(L"Registered"); }
    void OnSceneCreated(XScene*) override { record(L"Created"); }
    void OnSceneLoaded(XScene*) override { record(L"Loaded"); }
    void OnSceneChanged(const XSceneChange&, bool transient) override { record(L"Changed", transient); }
    void OnSceneSelectionChanged(XScene*, bool transient) override { record(L"Selection", transient); }
    void OnSceneTimeChanged(XScene*, bool transient) override { record(L"Time", transient); }

private:
    // Takes the counters at the moment of the call, which turns "what ran before me" into text. A
    // line reads, for example, "first Time lua 2 python 1 rebuilds 7": two Lua handlers and one
    // Python call came before it.
    void record(const std::wstring& event, bool transient = false)
    {
        XApplication& application = XApplication::Instance();
        std::wostringstream line;
        // The transient mark follows the event name directly, so tests can check listener, event
        // and mark by prefix and ignore the counters. Expected lines in the tests spell out this
        // format and must change with it.
        line << m_name << L' ' << event << (transient ? L" transient" : L"") << L" lua "
             << luaEventsHeard().size() << L" python "
             << pythonCallbackCalls("OnSceneSelectionChanged") << L" rebuilds "
             << application.ActiveScene().Renderer().getManipulatorRevision();
        m_log.lines.push_back(line.str());
    }

    std::wstring m_name;
    Log& m_log;
};

// Registers two listeners around a null one, plus Lua handlers and a Python call counter.
// Everything the setup itself changes happens before the listeners are added, so the log starts
// empty.
class SceneNotificationsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        settings = dynamic_cast<sg::SceneSettingsNode*>(scene().SceneSettings().getNode());
        selection = scene().Selection().getNode();
        // Created before the observers and handlers are registered, so its creation is not among
        // the notifications the tests compare.
        member = makeNode(scene(), L"member", nullptr, L"Transform");
        ASSERT_TRUE(settings && selection && member);
        app().AddSceneObserver(&first);
        // A null between two real observers must add nothing: the expected logs hold only first
        // and second, in that order.
        app().AddSceneObserver(nullptr);
        app().AddSceneObserver(&second);
        // One Lua handler per scene event, each appending its event's name.
        ASSERT_EQ(runLua(LR"(
            heard = {}
            local s = app.scene()
            for _, name in ipairs{"OnSceneLoaded", "OnSceneChanged", "OnSelectionChanged", "OnSceneTimeChanged"} do
                s:addEventHandler(name, function() heard[#heard + 1] = name end)
            end)"), L"");
        // Started at the end of the setup, so the "python" number in a line counts only calls
        // caused by the test body.
        startCountingPythonCallbacks();
        // Tests compare against this baseline because the setup may already have rebuilt the
        // manipulator; only the difference counts.
        rebuildsBefore = scene().Renderer().getManipulatorRevision();
    }
    void TearDown() override
    {
        // The application was given pointers to members of this fixture, so they are taken out
        // before the fixture is destroyed.
        app().RemoveSceneObserver(&first);
        app().RemoveSceneObserver(nullptr);
        app().RemoveSceneObserver(&second);
        CoreFixture::TearDown();
    }

    // Writes the attribute directly and commits nothing itself. The callers hold an open
    // XChangeBlock, whose end sends the notifications.
    void setTime(float seconds)
    {
        settings->getAttribute(sg::SceneSettingsAttributes::Time)->asFloat()->setValue(seconds);
    }
    std::vector<std::wstring> luaEvents() { return luaEventsHeard(); }
    // The handlers look up the global "heard" on each call, so they append to the new table from
    // here on.
    void clearLuaEvents() { ASSERT_EQ(runLua(L"heard = {}"), L""); }
    // Hands the script's error text back to the caller, whose comparison then prints it if the
    // script failed.
    std::wstring runLua(const std::wstring& text)
    {
        std::wstring error;
        lua->DoString(text, &error);
        return error;
    }

    sg::SceneSettingsNode* settings = nullptr;
    sg::Node* selection = nullptr;
    sg::Node* member = nullptr;
    // Must stay declared before the two listeners: members are built in declaration order and
    // destroyed in reverse, and both listeners refer to it.
    Log log;
    Listener first{L"first", log};
    Listener second{L"second", log};
    unsigned rebuildsBefore = 0;
};

TEST_F(SceneNotificationsTest, SelectionAndTimeCommitReachesListenersInOrder)
{
    {
        // Both edits share one block, so they reach the listeners as a single commit when the
        // inner scope ends.
        XChangeBlock block(scene(), L"select and move on");
        ASSERT_TRUE(selection->addChild(member));
        setTime(1.5f);
    }
    // The manipulator's display and the viewports each rebuild once.
    const unsigned r = rebuildsBefore + 2;
    // Builds the text that record() writes for a non-transient event. Only the Lua count differs
    // between the walks: 0 for Changed, 1 for Selection and 2 for Time, because one handler runs
    // after each walk.
    const auto at = [r](const wchar_t* who, const wchar_t* what, int luaEvents) {
        std::wostringstream line;
        line << who << L' ' << what << L" lua " << luaEvents << L" python 1 rebuilds " << r;
        return line.str();
    };
    // Python heard first; the manipulator and the viewports were refreshed
    // before any observer; each walk is followed by its Lua handlers.
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{at(L"first", L"Changed", 0), at(L"second", L"Changed", 0),
                                                    at(L"first", L"Selection", 1), at(L"second", L"Selection", 1),
                                                    at(L"first", L"Time", 2), at(L"second", L"Time", 2)}));
    EXPECT_EQ(luaEvents(),
              (std::vector<std::wstring>{L"OnSceneChanged", L"OnSelectionChanged", L"OnSceneTimeChanged"}));
}

TEST_F(SceneNotificationsTest, TransientCommitOfAnAttributeSendsOnlyChangedWithoutViewportRefresh)
{
    // Opens a transient block by hand, since the test has to look at the log while the block is
    // still open.
    scene().BeginChangeBlock(true);
    // The member is neither selected nor part of the settings, so neither a selection nor a time
    // event follows.
    member->findAttribute(L"TranslationX")->asFloat()->setValue(2.0f);
    scene().CommitTransient();
    // Python stays at 0 and the revision at its baseline: a transient commit skips both the
    // pre-commit call and the refresh.
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"first Changed transient lua 0 python 0 rebuilds " +
                                                        std::to_wstring(rebuildsBefore),
                                                    L"second Changed transient lua 0 python 0 rebuilds " +
                                                        std::to_wstring(rebuildsBefore)}));
    EXPECT_EQ(luaEvents(), std::vector<std::wstring>{L"OnSceneChanged"});
    // Closed after the checks, so whatever the final commit sends is not part of them.
    scene().EndChangeBlock(L"drag");
}

TEST_F(SceneNotificationsTest, PlaybackTickSendsChangedThenTimeTransiently)
{
    {
        XChangeBlock block(scene(), L"range");
        settings->getAttribute(sg::SceneSettingsAttributes::PlaybackEndTime)->asFloat()->setValue(3.0f);
    }
    // The commit that set the range was heard as well; both records are emptied so that only the
    // tick is left.
    log.lines.clear();
    clearLuaEvents();
    std::uint32_t now = 0;
    // The clock reads the local variable by reference, so assigning to it moves playback: 0 at
    // Play and 400 at the tick give 0.4 s of elapsed time.
    scene().SetPlaybackClock([&now] { return now; });
    scene().Play();
    now = 400;
    scene().onAppMainLoopTick(1, 16.0f);
    // Two events for two listeners make four lines, so the first listener's are at index 0 and 2.
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0].substr(0, 24), L"first Changed transient ");
    EXPECT_EQ(log.lines[2].substr(0, 21), L"first Time transient ");
    EXPECT_EQ(luaEvents(), (std::vector<std::wstring>{L"OnSceneChanged", L"OnSceneTimeChanged"}));
    scene().Stop();
}

TEST_F(SceneNotificationsTest, DocumentEventsReachLuaOnlyWhenLoaded)
{
    scene().NotifySceneRegistered();
    scene().NotifySceneCreated();
    EXPECT_TRUE(luaEvents().empty());
    // An empty change set is enough here: the load notification goes out even though no object
    // changed.
    scene().onSceneLoaded(XDatabaseChange(scene(), db::ChangeSet()));
    // Registered, Created and Loaded, each heard by two listeners; index 5 is the last call of
    // all.
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines[0].substr(0, 16), L"first Registered");
    EXPECT_EQ(log.lines[2].substr(0, 13), L"first Created");
    EXPECT_EQ(log.lines[5], L"second Loaded lua 0 python 0 rebuilds " + std::to_wstring(rebuildsBefore + 2))
        << "the manipulator and the viewports were refreshed before, and Lua hears after, every observer";
    EXPECT_EQ(luaEvents(), std::vector<std::wstring>{L"OnSceneLoaded"});
}

/// On a load: registers many observers (so the list grows into new
/// storage) and removes one that comes after it.
class Rearranger : public XSceneObserver {
public:
    // Keeps references only, so the vector and the observer to remove must outlive this object.
    Rearranger(std::vector<Listener>& added, XSceneObserver& removed) : m_added(added), m_removed(removed) {}
    void OnSceneLoaded(XScene*) override
    {
        ++loads;
        for (Listener& listener : m_added)
            XApplication::Instance().AddSceneObserver(&listener);
        XApplication::Instance().RemoveSceneObserver(&m_removed);
    }
    int loads = 0;

private:
    std::vector<Listener>& m_added;
    XSceneObserver& m_removed;
};

TEST_F(SceneNotificationsTest, ObserversAddedOrRemovedDuringANotificationAreNotCalledByIt)
{
    Log addedLog;
    // The elements' addresses get registered, so the vector must not be resized until they have
    // been removed again.
    std::vector<Listener> added(64, Listener(L"added", addedLog));
    // Taking second out and adding it back last gives the order first, rearranger, second. The
    // removal then hits an observer that the running walk has not reached yet.
    app().RemoveSceneObserver(&second);
    Rearranger rearranger(added, second);
    app().AddSceneObserver(&rearranger);
    app().AddSceneObserver(&second);

    scene().onSceneLoaded(XDatabaseChange(scene(), db::ChangeSet()));
    EXPECT_EQ(rearranger.loads, 1);
    ASSERT_EQ(log.lines.size(), 1u) << "the removed listener was not called";
    EXPECT_EQ(log.lines[0].substr(0, 12), L"first Loaded");
    EXPECT_TRUE(addedLog.lines.empty()) << "observers added during the call hear the next one";

    // Removed before the second load, which would otherwise add the 64 listeners again.
    app().RemoveSceneObserver(&rearranger);
    scene().onSceneLoaded(XDatabaseChange(scene(), db::ChangeSet()));
    EXPECT_EQ(addedLog.lines.size(), added.size());
    // The application still points at elements of a local vector, so each is removed before the
    // vector goes away.
    for (Listener& listener : added)
        app().RemoveSceneObserver(&listener);
}

namespace tools {
/// An observer whose class name the timing line shows without namespaces.
class XEditor : public XSceneObserver {};
} // namespace tools

TEST_F(SceneNotificationsTest, ObserverTimingWritesOneLinePerTimedCall)
{
    tools::XEditor editor;
    EXPECT_EQ(sceneObserverClassName(editor, false), "KQX::test::(anonymous namespace)::tools::XEditor");
    EXPECT_EQ(sceneObserverClassName(editor, true), "XEditor");

    app().AddSceneObserver(&editor);
    // Commits one time change with timing on or off and returns what was printed. The inner scope
    // ends the block, and so sends the notifications, before the capture is read.
    const auto commitAndCapture = [&](bool timing) {
        db::Database::enableObserverTiming(timing);
        testing::internal::CaptureStdout();
        {
            XChangeBlock block(scene(), L"move");
            // The two runs write different values, 3 and then 2, so each commit really changes the
            // time.
            setTime(timing ? 2.0f : 3.0f);
        }
        // The switch is set on the class and not on one database, so it is turned off again for
        // the code that follows.
        db::Database::enableObserverTiming(false);
        return testing::internal::GetCapturedStdout();
    };
    const std::string silent = commitAndCapture(false);
    const std::string timed = commitAndCapture(true);
    app().RemoveSceneObserver(&editor);

    EXPECT_EQ(silent.find("XEditor"), std::string::npos);
    std::istringstream lines(timed);
    std::vector<std::string> editorLines;
    // Other observers may be timed in the same output; rfind with position 0 keeps only lines that
    // begin with the editor's name.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("XEditor", 0) == 0)
            editorLines.push_back(line);
    // The commit moves the time but leaves the selection alone, so there is one line for Changed
    // and one for TimeChanged.
    ASSERT_EQ(editorLines.size(), 2u) << timed;
    EXPECT_EQ(editorLines[0].rfind("XEditor::OnSceneChanged() took ", 0), 0u);
    EXPECT_EQ(editorLines[1].rfind("XEditor::OnSceneTimeChanged() took ", 0), 0u);
    // The duration varies from run to run, so only the text around it is checked. The filter above
    // guarantees at least seven characters, enough for this substr.
    EXPECT_EQ(editorLines[1].substr(editorLines[1].size() - 3), " ms");
}

// The settings document tells its observers of every committed change: an
// edit, its undo and its redo, each as a change of the settings.
TEST_F(SceneNotificationsTest, SettingsObserversHearEditsUndoAndRedo)
{
    struct ChangeWatcher : XSettingsObserver {
        void OnSettingsChanged(const XSettingsChange& change, bool transient) override
        {
            // Notes which settings document reported, whether the watched object was among its
            // changes, and the transient flag.
            heard.push_back({&change.Settings(), change.IsObjectChanged(watched), transient});
        }
        struct Heard {
            XSettings* settings;
            bool objectChanged;
            bool transient;
            // Member-wise equality lets the whole list of records be compared at once.
            bool operator==(const Heard&) const = default;
        };
        XObject watched;
        std::vector<Heard> heard;
    } watcher;
    XSettings& document = app().Settings();
    // Made before the watcher is registered, so creating the node is not heard as a change.
    sg::Node* made = makeNode(document, L"Translate", nullptr, L"Transform");
    ASSERT_NE(made, nullptr);
    watcher.watched = XObject(made);
    app().AddSettingsObserver(&watcher);
    {
        XChangeBlock block(document, L"edit");
        made->findAttribute(L"TranslationX")->asFloat()->setValue(2.5f);
    }
    // Undo and redo run outside any block here, and each one must produce a notification of its
    // own.
    document.SceneGraph()->Undo();
    document.SceneGraph()->Redo();
    app().RemoveSettingsObserver(&watcher);
    using Heard = decltype(watcher.heard);
    // Three equal records, for the edit, the undo and the redo: same document, watched object
    // changed, not transient.
    EXPECT_EQ(watcher.heard, (Heard(3, {&document, true, false})));
    EXPECT_EQ(made->findAttribute(L"TranslationX")->asFloat()->getValue(), 2.5f);
}

} // namespace
} // namespace KQX::test
