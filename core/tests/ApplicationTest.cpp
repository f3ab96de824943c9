#include "core/tests/CoreTestSupport.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/commands/XCommandCatalogue.h"
#include "core/seams/LuaFrame.h"
#include "core/seams/MainLoop.h"
#include "core/lua/XLuaScript.h"
#include "core/tests/PythonProbe.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "widgets/mainloop/AppMainLoop.h"
#include "platform/luaplus/LuaObject.h"

#include <fstream>
#include <utility>

namespace KQX::test {
namespace application_test {

TEST(ApplicationLifeTest, ObserversAddedBeforeStartupHearBothRegistrations)
{
    EventRecorder recorder;
    RecordingLogger silentBeforeStartup;
    XApplication& app = XApplication::Instance();
    // The same scene observer is added twice on purpose: the list keeps one entry, so each later
    // event reaches it once.
    app.AddSettingsObserver(&recorder).AddSceneObserver(&recorder).AddSceneObserver(&recorder);
    EXPECT_EQ(app.SceneObservers().size(), 1u);
    app.LogError(L"nobody hears this %d", 1); // no logger yet: silent, no crash

    LuaPlus::LuaStateOwner lua;
    RecordingLogger logger;
    app.Startup(&lua, &logger, L"/opt/kalvora/");
    // Startup registers the settings definitions before those of the scene, and its first scene
    // raises no created or loaded event.
    EXPECT_EQ(recorder.events, (std::vector<std::wstring>{L"SettingsRegistered", L"SceneRegistered"}));
    EXPECT_EQ(app.SceneCount(), 1u);
    EXPECT_EQ(app.ActiveSceneIndex(), 0);
    EXPECT_EQ(app.ExecutableDir(), L"/opt/kalvora/");
    app.Shutdown();

    // A fresh, empty application afterwards.
    XApplication& again = XApplication::Instance();
    EXPECT_TRUE(again.SettingsObservers().empty());
    EXPECT_EQ(again.SceneCount(), 0u);
    // Instance() alone brought this application into being, so it needs its own Shutdown although
    // Startup never ran on it.
    again.Shutdown();
}

TEST(ApplicationLifeTest, AppTableKeepsItsOtherFieldsAndGainsTheFiveFunctions)
{
    LuaPlus::LuaStateOwner lua;
    ASSERT_EQ(lua->DoString(L"app = { version = 'kept' }"), 0);
    RecordingLogger logger;
    XApplication::Instance().Startup(&lua, &logger, L"");
    const LuaPlus::LuaObject app = lua->GetGlobals().GetByName(L"app");
    EXPECT_EQ(std::wstring(app.GetByName(L"version").GetString()), L"kept");
    for (const wchar_t* name : {L"command", L"resetActiveCommand", L"runActiveCommand", L"runLastCommand", L"scene"})
        EXPECT_TRUE(app.GetByName(name).IsFunction()) << name;
    EXPECT_TRUE(app.GetByName(L"runCommand").IsNil());
    XApplication::Instance().Shutdown();
}

TEST(ApplicationLifeTest, NonTableAppIsReplacedByATable)
{
    // A script may have set app before Startup. A table is extended, but the number 3 cannot hold
    // functions and is replaced. The null logger shows that Startup also works without one.
    LuaPlus::LuaStateOwner lua;
    ASSERT_EQ(lua->DoString(L"app = 3"), 0);
    XApplication::Instance().Startup(&lua, nullptr, L"");
    EXPECT_TRUE(lua->GetGlobals().GetByName(L"app").GetByName(L"scene").IsFunction());
    XApplication::Instance().Shutdown();
}

using ApplicationTest = CoreFixture;

TEST_F(ApplicationTest, LuaFunctionsCheckTheirArguments)
{
    struct Case {
        std::wstring script;
        std::wstring error; // "" when the call succeeds
    };
    const Case cases[] = {
        {L"t = app.command('nothing')", L""},
        // The name is optional, and a table is no name (never named fields).
        {L"app.command()", L""},
        {L"app.command('a', 'b')", L"bad argument #1 to 'command' (Too many arguments)"},
        {L"app.command({})", L""},
        {L"app.command({ other = 1 })", L""},
        {L"app.command(42)", L""}, // a number is no name: the empty name is looked up
        {L"s = app.scene()", L""},
    };
    for (const Case& c : cases) {
        std::wstring error;
        // DoString gives 0 on success. Lua puts the chunk name and line in front of an error
        // message, so the expected text is searched for instead of compared whole.
        const int status = lua->DoString(c.script, &error);
        if (c.error.empty())
            EXPECT_EQ(status, 0) << std::string(error.begin(), error.end());
        else
            EXPECT_NE(error.find(c.error), std::wstring::npos) << std::string(error.begin(), error.end());
    }
    // This is the result of the first case. A failed lookup raises no Lua error: the script gets a
    // table whose two ids are -1, and the log gets one line.
    const LuaPlus::LuaObject unknown = lua->GetGlobals().GetByName(L"t");
    EXPECT_EQ(unknown.GetByName(XScriptBase::ObjectID).GetNumber(), -1.0);
    EXPECT_EQ(unknown.GetByName(XScriptBase::SceneID).GetNumber(), -1.0);
    EXPECT_EQ(logger.count(L"Unable to find a node with the path \"nothing\""), 1);
    EXPECT_EQ(lua->GetGlobals().GetByName(L"s").GetByName(XScriptBase::SceneID).GetNumber(), scene().DatabaseID());
}

TEST_F(ApplicationTest, RunActiveCommandFromLuaReturnsTheCommandsResults)
{
    // Definitions come before what is built from them: the scene's node types before New, and the
    // command definitions before their settings. The command run below then finds both.
    registerSceneDefinitions(scene());
    scene().New();
    RegisterCommandDefinitions(app().Settings());
    CreateCommandSettings(app().Settings());
    app().SetActiveCommandName(L"CreateTransform");
    ASSERT_EQ(lua->DoString(L"r = app.runActiveCommand()"), 0);
    EXPECT_EQ(app().LastCommandName(), L"CreateTransform");
    ASSERT_EQ(app().CommandResults().size(), 1u);
    EXPECT_EQ(app().CommandResults()[0].ObjectType(), L"Transform");
    const LuaPlus::LuaObject results = lua->GetGlobals().GetByName(L"r");
    ASSERT_EQ(results.GetTableCount(), 1u);
    // Lua tables count from 1, so entry 1 here is CommandResults()[0].
    EXPECT_EQ(results.GetByIndex(1).GetByName(XScriptBase::ObjectID).GetNumber(), app().CommandResults()[0].ObjectID());

    // An unknown command is no Lua error either. It returns an empty table, which replaces the
    // earlier r, so the count of 0 cannot be a leftover.
    app().SetActiveCommandName(L"Missing");
    ASSERT_EQ(lua->DoString(L"r = app.runActiveCommand()"), 0);
    EXPECT_EQ(lua->GetGlobals().GetByName(L"r").GetTableCount(), 0u);
    EXPECT_EQ(logger.count(L"RunCommand could not find command 'Missing'"), 1);
}

/// The main loop with its tick driven by the test instead of the timer.
class DrivenMainLoop : public wxUtils::AppMainLoop {
public:
    using AppMainLoop::onMultimediaTimerTick;
};

class CountingRedrawClient : public wxUtils::AppMainLoopRedrawClient {
public:
    void onAppMainLoopRedraw() override { ++redraws; }
    int redraws = 0;
};

/// A view that draws in the main loop's redraw pass when it was asked to
/// redraw since it last drew, as the viewport editor does.
class MarkedView : public RenderViewportProbe, public wxUtils::AppMainLoopRedrawClient {
public:
    using RenderViewportProbe::RenderViewportProbe;
    void requestRedraw() override { marked = true; }
    void onAppMainLoopRedraw() override
    {
        if (std::exchange(marked, false))
            ++draws;
    }
    bool marked = false;
    int draws = 0;
};

class RecordingFrame : public LuaFrame {
public:
    void updateUI(const std::wstring& name) override { updates.push_back(name); }
    std::vector<std::wstring> updates;
};

TEST_F(ApplicationTest, ScenesJoinTheMainLoopAndUpdateRefreshesFrameAndDisplay)
{
    DrivenMainLoop loop;
    CountingRedrawClient display;
    loop.addRedrawClient(&display);
    // Installs the local loop so that scenes added from here on join it. It has to be set back to
    // null before the loop goes out of scope, or the entry would point at a dead object.
    MainLoopEntry() = &loop;
    RecordingFrame frame;
    app().Update(); // no frame, no name: only the display
    app().SetFrame(&frame, L"MainFrame");
    app().Update();
    const int added = app().AddScene();
    {
        // The inner block ends the view's life before RemoveScene takes away the scene it was
        // built on.
        XScene& scene = app().GetScene(added);
        RenderViewportProbe view(scene, L"", 0, 0); // an added scene has no cameras of its own
        view.setCamera(dynamic_cast<sg::CameraNode*>(makeNode(scene, L"eye", nullptr, L"Camera")));
        // The request is made while the view is 0 by 0, so it can only be stored. It is carried
        // out by the tick after the resize.
        scene.ZoomToFit();
        ASSERT_TRUE(scene.Renderer().hasPendingZoomToFit()) << "the view has no size yet";
        view.resize(400, 300);
        loop.onMultimediaTimerTick(1);
        EXPECT_FALSE(scene.Renderer().hasPendingZoomToFit()) << "the scene's idle tick fits the view";
    }
    app().RemoveScene();
    loop.onMultimediaTimerTick(1); // the removed scene is no client any more
    MainLoopEntry() = nullptr;
    EXPECT_EQ(display.redraws, 2 + 2); // two updates, two ticks
    // The second update and the new scene's preparation refresh the frame.
    EXPECT_EQ(frame.updates, (std::vector<std::wstring>{L"MainFrame", L"MainFrame"}));
    startCountingPythonCallbacks();
    app().NotifyOnIdle();
    EXPECT_EQ(pythonCallbackCalls("OnIdle"), 1);
}

// A display update (a simulated frame ends with one inside a tick) draws a
// view waiting to be drawn once, its tool and marks brought up to date first:
// the tick's redraw pass after it has nothing left to draw.
TEST_F(ApplicationTest, ADisplayUpdateDrawsAViewOnceAndTheTickAfterItFindsNothingToDraw)
{
    DrivenMainLoop loop;
    MainLoopEntry() = &loop;
    XScene& scene = app().ActiveScene();
    {
        MarkedView view(scene);
        loop.addRedrawClient(&view);
        view.marked = true; // a change or a new time waits to be drawn
        scene.UpdateDisplay();
        EXPECT_EQ(view.draws, 1) << "the display update draws at once";
        loop.onMultimediaTimerTick(1);
        EXPECT_EQ(view.draws, 1) << "and the tick's redraw pass does not draw it again";
        scene.UpdateDisplay();
        EXPECT_EQ(view.draws, 2) << "a display update with nothing waiting still draws the viewports";
        loop.removeRedrawClient(&view);
    }
    MainLoopEntry() = nullptr;
}

TEST_F(ApplicationTest, SceneListOperations)
{
    EventRecorder recorder;
    app().AddSceneObserver(&recorder);
    XScene& first = scene();
    // With a single scene, removing it or stepping either way returns that same scene and raises
    // no event, so the list never runs empty.
    EXPECT_EQ(&app().RemoveScene(), &first);
    EXPECT_EQ(&app().ActivateNextScene(), &first);
    EXPECT_EQ(&app().ActivatePreviousScene(), &first);
    EXPECT_TRUE(recorder.events.empty());

    app().AddScene();
    EXPECT_EQ(app().AddScene(), 2);
    // New ends with the loaded event, and adding a scene announces it once more.
    const std::vector<std::wstring> added{L"SceneRegistered", L"SceneCreated", L"SceneLoaded", L"SceneLoaded"};
    std::vector<std::wstring> twice = added;
    twice.insert(twice.end(), added.begin(), added.end());
    EXPECT_EQ(recorder.events, twice);
    // Adding a scene makes it active, so scene 2 is active here. The next one wraps round to 0,
    // and the previous one wraps back to 2.
    EXPECT_EQ(&app().ActivateNextScene(), &app().GetScene(0));
    EXPECT_EQ(&app().ActivatePreviousScene(), &app().GetScene(2));
    recorder.events.clear();
    const int clearsBefore = scene().SelectionClearCount();
    // Scene 2 is already active, so setting it again must do nothing: no event, and the selection
    // is not cleared.
    app().SetActiveScene(2);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(scene().SelectionClearCount(), clearsBefore);
    // An index outside the list falls back to the active scene, whereas an unknown database id
    // below gives null.
    EXPECT_EQ(&app().GetScene(99), &scene());
    EXPECT_EQ(app().GetDatabaseByID(app().GetScene(1).DatabaseID()), &app().GetScene(1));
    EXPECT_EQ(app().GetDatabaseByID(app().Settings().DatabaseID()), &app().Settings());
    EXPECT_EQ(app().GetDatabaseByID(-5), nullptr);

    app().RemoveScenes();
    EXPECT_EQ(app().SceneCount(), 1u);
    EXPECT_EQ(&scene(), &first);
    // The recorder is a local and the application outlives it, so it must leave the list before
    // the test returns.
    app().RemoveSceneObserver(&recorder);
}

// Removing scenes makes scene 0 active: observers hear it was loaded while
// the scene they held still exists, and only when the active scene changes.
TEST_F(ApplicationTest, RemovingScenesTellsObserversBeforeTheSceneGoes)
{
    struct LoadWatcher : XSceneObserver {
        void OnSceneLoaded(XScene* loaded) override
        {
            // Storing the scene count at the moment of the event shows whether it came before or
            // after the removal.
            events.push_back({loaded, XApplication::Instance().SceneCount()});
        }
        std::vector<std::pair<XScene*, unsigned>> events;
    } watcher;
    using Events = std::vector<std::pair<XScene*, unsigned>>;
    XScene* first = &scene();
    app().AddScene();
    app().AddScene();
    app().AddSceneObserver(&watcher);

    app().RemoveScene(); // the active scene 2
    // A count of 3 means that the scene being removed was still in the list when observers heard
    // that the first one is active.
    EXPECT_EQ(watcher.events, (Events{{first, 3u}}));

    app().AddScene();
    app().SetActiveScene(0);
    watcher.events.clear();
    app().RemoveScene(1); // scene 0 stays active: nothing to hear
    EXPECT_TRUE(watcher.events.empty());

    app().SetActiveScene(1);
    watcher.events.clear();
    app().RemoveScenes();
    ASSERT_FALSE(watcher.events.empty());
    // Two scenes exist at this point. The first event arrives with both still there, the last one
    // when only scene 0 is left.
    EXPECT_EQ(watcher.events.front(), std::make_pair(first, 2u));
    EXPECT_EQ(watcher.events.back(), std::make_pair(first, 1u)); // reset by New
    app().RemoveSceneObserver(&watcher);
}

TEST_F(ApplicationTest, FormattedLogIsCutAndNamesAreNeverFormats)
{
    // The text is longer than a log line may be. It is cut to 16383 characters, not dropped.
    const std::wstring longName(20000, L'n');
    app().LogInformation(L"%ls", longName.c_str());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text.size(), 16383u);

    logger.lines.clear();
    // Used as a format, this path would make %s and %ls read arguments that were never passed, and
    // %n write through one. The name must come out in the log unchanged.
    EXPECT_FALSE(scene().Object(L"|a%s%n%ls").IsValid());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text, L"Unable to find a node with the path \"|a%s%n%ls\"");
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
}

TEST_F(ApplicationTest, StartupScriptRunsInsideOneTransientBlock)
{
    {
        // The inner scope closes the stream, so that the script is written out before
        // RunStartupScripts reads it.
        std::ofstream script(std::string(folder().begin(), folder().end()) + "InitializeApplication.lua");
        script << "started = 'yes'\n";
    }
    app().RunStartupScripts(folder());
    EXPECT_EQ(std::wstring(lua->GetGlobals().GetByName(L"started").GetString()), L"yes");
}

} // namespace application_test
} // namespace KQX::test
