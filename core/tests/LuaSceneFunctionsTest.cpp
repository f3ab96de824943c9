/*
 * Calls the functions of the Lua scene table from Lua text and checks the outcome in C++: in the
 * scene's settings, viewports, selection, objects and undo stack. SetUp stores the scene table in
 * the global `S`; `run` executes a script and answers its error text, empty on success, and
 * `value` brings a result back through the global `probe`. Scripts start either by `run`, which
 * bypasses the host, or by RunScript, which makes a run of the host, and undo groups left open are
 * closed differently in the two. Many case tables are cumulative, so their order is part of the
 * test.
 */
#include "core/tests/LuaTestSupport.h"
#include "core/tests/RenderViewportProbe.h"

#include "core/animation/XAnimation.h"
#include "core/application/XScene.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/tests/PythonProbe.h"
#include "core/seams/MainLoop.h"
#include "widgets/mainloop/AppMainLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace KQX::test {
namespace lua_scene_functions_test {

/// Offers sub-object mode 1 for every object.
class SubObjectModeController : public XObjectController {
public:
    // True for mode 0 as well, since ToolsAndEditMode goes to mode 1 and then back to 0.
    bool SupportsEditMode(int mode) const override { return mode <= 1; }
};

class LuaSceneFunctionsTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        // The base has to come first: `run` and the global `app` need the Lua host it prepares.
        LuaHostFixture::SetUp();
        ASSERT_EQ(run(L"S = app.scene()"), L"");
    }

    /// The value of a Lua expression.
    LuaPlus::LuaObject value(const std::wstring& expression)
    {
        // An EXPECT, because a function that returns a value cannot use ASSERT. If the expression
        // raises an error, the assignment does not happen and `probe` keeps the value of the call
        // before, so look at this failure first when a later comparison fails too.
        EXPECT_EQ(run(L"probe = " + expression), L"");
        return lua->GetGlobals().GetByName(L"probe");
    }
    double number(const std::wstring& expression) { return value(expression).GetNumber(); }
    std::wstring text(const std::wstring& expression)
    {
        const LuaPlus::LuaObject result = value(expression);
        // A value of another type gives a marker text instead of being read as a string, so a
        // comparison fails with something readable.
        return result.IsString() ? std::wstring(result.GetString()) : L"(not a string)";
    }
    XSceneSettings settings() { return scene().SceneSettings(); }
    void pushObjectGlobal(const std::wstring& name, const XObject& object)
    {
        // PushObject leaves the object's table on the stack and popObject takes it off again, so
        // the stack ends as it began. A failing ASSERT leaves only this helper; the test that
        // called it goes on without the global.
        ASSERT_EQ(host->PushObject(state(), object), 1);
        lua->GetGlobals().SetObject(name, popObject(state()));
    }
};

// A missing number or one of the wrong type becomes the default of its place: vector(1, 'two', 3)
// gives 1, 0, 3. A quaternion is brought to length 1: (0, 0, 3, 4) has length 5 and is read back
// as 0, 0, 0.6, 0.8.
TEST_F(LuaSceneFunctionsTest, ValueTablesWithTheirDefaults)
{
    struct Case {
        std::wstring expression;
        std::vector<double> entries; // by key x, y, z, w, then by index
    };
    const Case cases[] = {
        {L"S:vector()", {0, 0, 0}},
        {L"S:vector(1, 2)", {1, 2, 0}},
        {L"S:vector(1, 'two', 3)", {1, 0, 3}},
        {L"S:quaternion()", {0, 0, 0, 1}},
        {L"S:quaternion(0, 0, 3, 4)", {0, 0, 0.6, 0.8}},
    };
    const wchar_t* keys[] = {L"x", L"y", L"z", L"w"};
    for (const Case& c : cases) {
        const LuaPlus::LuaObject table = value(c.expression);
        // A vector's case has three entries, so `w` is looked up only for quaternions.
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_NEAR(table.GetByName(keys[i]).GetNumber(), c.entries[i], 1e-6)
                << KQutils::wstringToString(c.expression) << " " << KQutils::wstringToString(keys[i]);
        // Value tables carry the identifier of the scene that made them, as the scene table itself
        // does.
        EXPECT_EQ(table.GetByName(XScriptBase::SceneID).GetNumber(), scene().DatabaseID());
    }
    const LuaPlus::LuaObject matrix = value(L"S:matrix()");
    // The ones lie five apart, at 1, 6 and 11; the test expects 0 in all other places, the
    // sixteenth included.
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(matrix.GetByIndex(i).GetNumber(), (i == 1 || i == 6 || i == 11) ? 1.0 : 0.0) << "entry " << i;

    // Besides the scene table, the call has four arguments where three are read: one too many
    // passes unread. The next line has two too many and is refused.
    EXPECT_EQ(run(L"S:vector(1, 2, 3, 'one surplus passes')"), L"");
    EXPECT_NE(run(L"S:vector(1, 2, 3, 4, 5)").find(L"Too many arguments"), std::wstring::npos);
    // Called with a dot, so the table in the parentheses takes the place of the scene table. It
    // has the object but no scene identifier, and the call is refused for that.
    EXPECT_NE(run(L"S.vector({ __object = S.__object })").find(L"Invalid scene ID"), std::wstring::npos);
}

TEST_F(LuaSceneFunctionsTest, LogMessagesAreTextAtTheirLevelAndChain)
{
    // The percent sign shows that the text is logged as it stands and is not read as a format. The
    // last info() has no argument and still logs a line, an empty one.
    EXPECT_EQ(run(L"chained = S:error('100% done'):info('note'):warning('careful'):info()"), L"");
    ASSERT_EQ(logger.lines.size(), 4u);
    EXPECT_EQ(logger.lines[0].text, L"100% done");
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
    EXPECT_EQ(logger.lines[1].level, KQutils::BasicLogger::Info);
    EXPECT_EQ(logger.lines[2].text, L"careful");
    EXPECT_EQ(logger.lines[2].level, KQutils::BasicLogger::Warn);
    EXPECT_EQ(logger.lines[3].text, L"");
    // The last call of the chain answers the scene table like those before it.
    EXPECT_EQ(number(L"chained.__sceneID"), scene().DatabaseID());
}

// Lua counts in frames while the settings keep seconds. At 25 frames a second, frame 50 is kept as
// 2 seconds; once the rate is back at its default of 24, the same 2 seconds read as frame 48.
// Changing the rate therefore moves no time, only its frame number.
TEST_F(LuaSceneFunctionsTest, TimesCrossInFramesAndAreKeptInSeconds)
{
    EXPECT_EQ(run(L"S:setFrameRate(25):setTime(50)"), L"");
    EXPECT_FLOAT_EQ(settings().Time().Float(), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 50.0f);
    EXPECT_EQ(run(L"S:setFrameRate()"), L"");
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:frameRate()")), 24.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 48.0f);

    // Pairs the two Lua names with the attribute behind them, so that a setter writing to the
    // wrong setting is caught even if its getter reads the same wrong one.
    struct Case {
        const wchar_t* setter;
        const wchar_t* getter;
        XAttribute (XSceneSettings::*attribute)() const;
    };
    const Case cases[] = {
        {L"setStartTime", L"startTime", &XSceneSettings::StartTime},
        {L"setEndTime", L"endTime", &XSceneSettings::EndTime},
        {L"setPlaybackStartTime", L"playbackStartTime", &XSceneSettings::PlaybackStartTime},
        {L"setPlaybackEndTime", L"playbackEndTime", &XSceneSettings::PlaybackEndTime},
        {L"setTime", L"time", &XSceneSettings::Time},
    };
    for (const Case& c : cases) {
        const std::string label = KQutils::wstringToString(c.setter);
        // Relies on the rate of 24 left by the lines above: frame 12 is 12 / 24 = 0.5 seconds.
        EXPECT_EQ(run(std::wstring(L"S:") + c.setter + L"(12)"), L"") << label;
        EXPECT_FLOAT_EQ((settings().*c.attribute)().Float(), 0.5f) << label;
        EXPECT_FLOAT_EQ(static_cast<float>(number(std::wstring(L"S:") + c.getter + L"()")), 12.0f) << label;
        EXPECT_EQ(run(std::wstring(L"S:") + c.setter + L"()"), L"") << label;
        EXPECT_FLOAT_EQ((settings().*c.attribute)().Float(), 0.0f) << label << ": no argument sets frame 0";
    }
}

// Units go by the names of their choices in both directions. A setter without an argument goes
// back to its default, here from Feet to Metres and from Radians to Degrees.
TEST_F(LuaSceneFunctionsTest, UnitsByChoiceName)
{
    EXPECT_EQ(run(L"S:setLinearUnits('Feet'):setAngularUnits('Radians')"), L"");
    EXPECT_EQ(text(L"S:linearUnits()"), L"Feet");
    EXPECT_EQ(text(L"S:angularUnits()"), L"Radians");
    EXPECT_EQ(run(L"S:setLinearUnits():setAngularUnits()"), L"");
    EXPECT_EQ(text(L"S:linearUnits()"), L"Metres");
    EXPECT_EQ(text(L"S:angularUnits()"), L"Degrees");
}

TEST_F(LuaSceneFunctionsTest, UndoGroupsUndoRedoAndPlayback)
{
    // An edit outside the group, so that the undo below has a known time to return to.
    EXPECT_EQ(run(L"S:setTime(0)"), L"");
    // Both edits lie in one group: frame 24 becomes 1 second and frame 48 becomes 2 seconds. Since
    // all these functions answer the scene table, the group can be opened, filled and closed in
    // one chain.
    EXPECT_EQ(run(L"S:beginUndo('unused'):setTime(24):setEndTime(48):endUndo('Two times')"), L"");
    EXPECT_FLOAT_EQ(settings().Time().Float(), 1.0f);
    EXPECT_EQ(run(L"S:undo()"), L"");
    EXPECT_FLOAT_EQ(settings().Time().Float(), 0.0f) << "the group undoes as one step";
    // The end time was not set before the group, so undoing it brings back the default.
    EXPECT_FLOAT_EQ(settings().EndTime().Float(), XSceneSettings::DefaultEndTime);
    EXPECT_EQ(run(L"S:redo()"), L"");
    EXPECT_FLOAT_EQ(settings().EndTime().Float(), 2.0f);

    // The jumps follow the playback range, not the scene's start and end: with 6 to 30 set, the
    // last frame is 30 although the end time is at frame 48.
    EXPECT_EQ(run(L"S:setPlaybackStartTime(6):setPlaybackEndTime(30):goToLastFrame()"), L"");
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 30.0f);
    EXPECT_EQ(run(L"S:goToFirstFrame()"), L"");
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 6.0f);
    EXPECT_EQ(run(L"S:goToNextFrame()"), L"");
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 7.0f);
    // Starts from a new frame inside the range, so the step back is seen apart from the step
    // forward before it.
    EXPECT_EQ(run(L"S:setTime(12):goToPreviousFrame()"), L"");
    EXPECT_FLOAT_EQ(static_cast<float>(number(L"S:time()")), 11.0f);

    EXPECT_FALSE(value(L"S:isPlaying()").GetBoolean());
    EXPECT_EQ(run(L"S:play()"), L"");
    EXPECT_TRUE(value(L"S:isPlaying()").GetBoolean());
    // Stopped first, so that the true answer below comes from playReverse and not from the play()
    // before it.
    EXPECT_EQ(run(L"S:stop():playReverse()"), L"");
    EXPECT_TRUE(value(L"S:isPlaying()").GetBoolean());
    EXPECT_EQ(run(L"S:stop()"), L"");
    EXPECT_FALSE(value(L"S:isPlaying()").GetBoolean());
}

// Covers an end without a group, a group never closed, an inner group closed while the outer stays
// open, and an end too many after a complete group.
TEST_F(LuaSceneFunctionsTest, UndoGroupsArePairedPerRun)
{
    // Each script is one run of the host that the scene tables name;
    // whatever groups it leaves, one undo afterwards takes back both of its
    // edits and nothing else.
    const wchar_t* scripts[] = {
        L"S:setTime(24):endUndo('stray'):setEndTime(48)",
        L"S:beginUndo():setTime(24):setEndTime(48)",
        L"S:beginUndo():setTime(24):beginUndo():setEndTime(48):endUndo('inner')",
        L"S:beginUndo():setTime(24):endUndo('group'):endUndo('stray'):setEndTime(48)",
    };
    for (const wchar_t* script : scripts) {
        const std::string label = KQutils::wstringToString(script);
        // A run of its own that gives both times a known value: 0 and, at 24 frames a second, 12 /
        // 24 = 0.5 seconds. One undo after the next run has to land exactly here.
        ASSERT_EQ(app().LuaScript().RunScript(L"S:setTime(0):setEndTime(12)"), 0) << label;
        ASSERT_EQ(app().LuaScript().RunScript(script), 0) << label;
        // Checked before the undo, so a script whose edits never took effect cannot pass by
        // leaving the starting values in place.
        EXPECT_FLOAT_EQ(settings().Time().Float(), 1.0f) << label;
        EXPECT_FLOAT_EQ(settings().EndTime().Float(), 2.0f) << label;
        // Goes through `run`, so the undo is not itself part of a run of the host.
        ASSERT_EQ(run(L"S:undo()"), L"") << label;
        EXPECT_FLOAT_EQ(settings().Time().Float(), 0.0f) << label;
        EXPECT_FLOAT_EQ(settings().EndTime().Float(), 0.5f) << label;
    }
}

TEST_F(LuaSceneFunctionsTest, AGroupAroundLuaThatRunsOtherLuaIsOneStep)
{
    // The group's script loads scripts (each a run of its own) and raises
    // the scene's handlers by its edits: all of it undoes at once.
    const std::wstring scripts = folder() + L"/grouped/";
    std::filesystem::create_directories(std::filesystem::path(scripts));
    // The stream is a temporary and is closed at the end of the statement, so the text is on disk
    // before the script below loads it.
    std::ofstream(std::filesystem::path(scripts + L"one.lua")) << "S:setPlaybackEndTime(30)\n";
    ASSERT_EQ(app().LuaScript().RunScript(L"S:setTime(0):setEndTime(12):setPlaybackEndTime(12)"), 0);
    // The handler is registered before the step count is taken; from here on each pass for a
    // changed scene adds to `handled`.
    ASSERT_EQ(run(L"handled = 0; S:addEventHandler('OnSceneChanged', function() handled = handled + 1 end)"), L"");
    const int steps = scene().SceneGraph()->getUndoStackSize();
    // The loaded file makes its edit between the two edits of this script. Its own run must not
    // close the group that is open around it, or the end time would fall into a second step.
    ASSERT_EQ(app().LuaScript().RunScript(L"S:beginUndo():setTime(24):reloadScripts('" + scripts +
                                          L"'):setEndTime(48):endUndo('all')"),
              0);
    // Shows that the file was loaded inside the group: 30 / 24 = 1.25 seconds.
    EXPECT_FLOAT_EQ(settings().PlaybackEndTime().Float(), 1.25f);
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), steps + 1);
    // At least one, since the test does not fix how many passes the edits of the group cause, only
    // that handlers ran.
    EXPECT_GE(number(L"handled"), 1.0);
    ASSERT_EQ(run(L"S:undo()"), L"");
    // One undo takes back the script's two edits and the loaded file's edit together, to the
    // values of the first run: 0 and twice 12 / 24 = 0.5.
    EXPECT_FLOAT_EQ(settings().Time().Float(), 0.0f);
    EXPECT_FLOAT_EQ(settings().EndTime().Float(), 0.5f);
    EXPECT_FLOAT_EQ(settings().PlaybackEndTime().Float(), 0.5f);
}

/// The main loop with its tick driven by the test.
class DrivenMainLoop : public wxUtils::AppMainLoop {
public:
    using AppMainLoop::onMultimediaTimerTick;
};

TEST_F(LuaSceneFunctionsTest, GroupsLeftOpenOutsideAnyRunCloseAtTheNextTickOrRun)
{
    // run() is Lua that the host does not run, as the framework runs an idle
    // or timer callback or a function by name: a group it leaves open closes
    // on the next main-loop tick, so later edits get undo steps again.
    const auto steps = [this] { return scene().SceneGraph()->getUndoStackSize(); };
    // Declared before it is entered and taken out again below: the entry holds only the address of
    // this local.
    DrivenMainLoop loop;
    MainLoopEntry() = &loop;
    // Puts the starting values in a step of their own, before the count that the later checks are
    // measured from.
    ASSERT_EQ(app().LuaScript().RunScript(L"S:setTime(0):setEndTime(12)"), 0);
    const int before = steps();
    EXPECT_EQ(run(L"S:beginUndo():setTime(24)"), L"");
    EXPECT_EQ(steps(), before) << "the group is still open";
    // Stands for the next tick of the application. It closes the group, and only then does the
    // edit of frame 24 become a step.
    loop.onMultimediaTimerTick(1);
    EXPECT_EQ(steps(), before + 1);
    // Had the group still been open, this edit would have joined it and the count would have
    // stayed at one more than before.
    ASSERT_EQ(app().LuaScript().RunScript(L"S:setEndTime(48)"), 0);
    EXPECT_EQ(steps(), before + 2) << "a later edit is a step of its own";
    // Ends the use of the local loop and sets up the second half of the test, in which no tick can
    // close a group.
    MainLoopEntry() = nullptr;

    // Without a loop the next run of the host closes the group first, so
    // the run's edits stay a step of their own.
    EXPECT_EQ(run(L"S:beginUndo():setTime(12)"), L"");
    // Gives two steps, the group closed first and then the run's own edit, which takes the count
    // from two to four above `before`.
    ASSERT_EQ(app().LuaScript().RunScript(L"S:setEndTime(96)"), 0);
    EXPECT_EQ(steps(), before + 4);
    ASSERT_EQ(run(L"S:undo()"), L"");
    // Only the run's edit is undone: the end time returns from frame 96 to frame 48, 2 seconds,
    // while the group's frame 12 stays at 0.5 seconds.
    EXPECT_FLOAT_EQ(settings().EndTime().Float(), 2.0f);
    EXPECT_FLOAT_EQ(settings().Time().Float(), 0.5f) << "the group's edit is the step before";
}

// A number outside the range of an int must not be cut down to one that happens to name something.
// 2^32 + 3 has the low 32 bits of 3, a viewport that exists, and 2^32 + 1 those of 1, the first
// selected object.
TEST_F(LuaSceneFunctionsTest, IndexNumbersBeyondAnIntAreRefused)
{
    FourViewportProbes window(scene());
    // Gives the refused calls something to spoil: Lua's viewport 2 is index 1 and viewport 3 is
    // index 2, where the camera name is kept.
    EXPECT_EQ(run(L"S:setActiveViewport(2):setActiveCamera('kept', 3)"), L"");
    // 2^31 is the first number above the largest int and 0/0 is not a number at all. -2^31 does
    // fit an int but is refused too; the index one below it, as counting from zero needs, would
    // not fit.
    const wchar_t* calls[] = {
        L"S:setActiveViewport(2^32 + 3)", L"S:setActiveViewport(2^31)",       L"S:setActiveViewport(0/0)",
        L"S:activeCamera(2^32 + 3)",      L"S:setActiveCamera('c', 2^32 + 3)", L"S:displayMode(-2^31)",
        L"S:isObjectTypeShown('Joint', 2^40)", L"S:selectedObject(2^32 + 1)", L"S:selectedObject(-2^53)",
    };
    for (const wchar_t* call : calls) {
        const std::string label = KQutils::wstringToString(call);
        EXPECT_NE(run(call).find(L"index out of range"), std::wstring::npos) << label;
        // Checked after each call, so a call that raised its error only after changing the
        // viewport would be noticed.
        EXPECT_EQ(scene().ActiveViewportIndex(), 1) << label;
        EXPECT_EQ(scene().ActiveCamera(2), L"kept") << label;
    }
    // This number names no viewport either, but it fits an int, so the call is left without effect
    // instead of raising an error.
    EXPECT_EQ(run(L"S:setActiveViewport(2^31 - 1)"), L"") << "the largest int is a number like others";
}

// Lua counts viewports from 1 and the C++ scene from 0, so viewport 3 in a script is index 2 in
// the checks. The two kinds of function treat a wrong number differently: setActiveViewport
// ignores it, while the others fall back to the active viewport.
TEST_F(LuaSceneFunctionsTest, ViewportsAreNumberedFromOne)
{
    FourViewportProbes window(scene());
    EXPECT_EQ(run(L"S:setActiveViewport(3)"), L"");
    EXPECT_EQ(scene().ActiveViewportIndex(), 2);
    EXPECT_EQ(number(L"S:activeViewport()"), 3.0);
    // Only the numbers of existing viewports reach the renderer.
    for (const wchar_t* number : {L"", L"0", L"5", L"-1", L"'two'"}) {
        // The empty text makes a call without an argument. The others lie just outside the range
        // of 1 to 4 or are not numbers. The loop variable hides the helper number() until the loop
        // ends.
        EXPECT_EQ(run(L"S:setActiveViewport(" + std::wstring(number) + L")"), L"");
        EXPECT_EQ(scene().ActiveViewportIndex(), 2) << KQutils::wstringToString(number);
    }
    EXPECT_EQ(run(L"S:setActiveViewport(1)"), L"");
    EXPECT_EQ(number(L"S:activeViewport()"), 1.0);

    // Viewport arguments: 1 to 4 name a viewport, anything else the active
    // one (now viewport 2).
    EXPECT_EQ(run(L"S:setActiveViewport(2):setActiveCamera('c4', 4):setActiveCamera('cA')"), L"");
    // Viewport 4 is index 3, and the call without a number went to the active viewport 2, index 1.
    EXPECT_EQ(scene().ActiveCamera(3), L"c4");
    EXPECT_EQ(scene().ActiveCamera(1), L"cA");
    EXPECT_EQ(run(L"S:setActiveCamera('cB', 9)"), L"");
    EXPECT_EQ(scene().ActiveCamera(1), L"cB");
    struct Case {
        const wchar_t* getter;
        std::wstring expected;
    };
    // Sets modes only in viewports 3 and 4. The active viewport keeps its own, so an answer taken
    // from the wrong viewport shows up as XRay or SelectionGroup.
    EXPECT_EQ(run(L"S:setDisplayMode('XRay', 3):setColourMode('SelectionGroup', 4)"), L"");
    // The modes of the active viewport are asked of the scene, so the test does not depend on
    // which modes it starts with.
    const Case cases[] = {
        {L"activeCamera(4)", L"c4"},
        {L"activeCamera()", L"cB"},
        {L"activeCamera(5)", L"cB"},
        {L"displayMode(3)", L"XRay"},
        {L"displayMode()", scene().ActiveDisplayMode(1)},
        {L"displayMode(5)", scene().ActiveDisplayMode(1)},
        {L"colourMode(4)", L"SelectionGroup"},
        {L"colourMode()", scene().ActiveColourMode(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(std::wstring(L"S:") + c.getter), c.expected) << KQutils::wstringToString(c.getter);
    // Which mode comes next is left open; only that viewport 3 has left XRay is checked.
    EXPECT_EQ(run(L"S:toggleDisplayMode(3)"), L"");
    EXPECT_NE(scene().ActiveDisplayMode(2), L"XRay");
}

// The cases run on one scene and each starts from what the one before left. Hiding in viewport 3
// and toggling there gives false and then true again, while the active viewport, which is another
// one, stays as it was. The 0 in showObjectType names no viewport and so means the active one.
TEST_F(LuaSceneFunctionsTest, ObjectTypeFiltersByViewport)
{
    struct Case {
        const wchar_t* script;
        bool shownIn3;
        bool shownInActive;
    };
    const Case cases[] = {
        {L"S:hideObjectType('Joint', 3)", false, true}, {L"S:toggleObjectTypeShown('Joint', 3)", true, true},
        {L"S:hideObjectType('Joint')", true, false},    {L"S:showObjectType('Joint', 0)", true, true},
        {L"S:hideAllObjectTypes(3)", false, true},      {L"S:showAllObjectTypes(3):zoomToFit()", true, true},
    };
    for (const Case& c : cases) {
        const std::string label = KQutils::wstringToString(c.script);
        ASSERT_EQ(run(c.script), L"") << label;
        // The same state is read twice, from the scene by its index 2 and from Lua by the number
        // 3, so a filter that is right but read from the wrong viewport also fails.
        EXPECT_EQ(scene().IsObjectTypeShown(L"Joint", 2), c.shownIn3) << label;
        EXPECT_EQ(scene().IsObjectTypeShown(L"Joint", scene().ActiveViewportIndex()), c.shownInActive) << label;
        EXPECT_EQ(value(L"S:isObjectTypeShown('Joint', 3)").GetBoolean(), c.shownIn3) << label;
        EXPECT_EQ(value(L"S:isObjectTypeShown('Joint')").GetBoolean(), c.shownInActive) << label;
    }
}

// Tools are set by name but read back as a number, and MoveTool has the number 3 here.
TEST_F(LuaSceneFunctionsTest, ToolsAndEditMode)
{
    // A known tool first, so that the 3 read later has to come from setActiveTool.
    scene().SetActiveTool(0u);
    EXPECT_EQ(number(L"S:activeTool()"), 0.0);
    EXPECT_EQ(run(L"S:setActiveTool('MoveTool')"), L"");
    EXPECT_EQ(scene().ActiveToolName(), L"MoveTool");
    EXPECT_EQ(number(L"S:activeTool()"), 3.0);
    const unsigned orientation = scene().ActiveToolOrientation();
    EXPECT_EQ(run(L"S:toggleToolAxis()"), L"");
    // Only the change is checked, not which orientation follows.
    EXPECT_NE(scene().ActiveToolOrientation(), orientation);

    {
        // The edit mode cases need a selected object whose node type has a controller that offers
        // mode 1. The controller is registered under the joint's node type, so the joint has to be
        // made first.
        XChangeBlock block(scene(), L"make");
        const XObject joint = scene().CreateObject(XJoint::TypeID);
        scene().Register(joint.SgNodeTypeID(), new SubObjectModeController);
        scene().Selection().Select(joint);
    }
    struct Case {
        const wchar_t* script;
        int mode;
    };
    // Each case starts in the mode left by the one before. The two calls without a usable integer
    // come while mode 1 is on, where taking the argument for 0 would be noticed.
    const Case cases[] = {
        {L"S:changeEditMode(1)", 1},
        {L"S:changeEditMode()", 1}, // no integer: nothing changes
        {L"S:changeEditMode('object')", 1},
        {L"S:changeEditMode(0)", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.script), L"") << KQutils::wstringToString(c.script);
        EXPECT_EQ(scene().Selection().EditMode(), c.mode) << KQutils::wstringToString(c.script);
    }
}

// Adds three joints to the scene for the tests that find, select, edit and copy objects. They are
// at the top level and nothing is selected by this fixture.
class LuaSceneObjectFunctionsTest : public LuaSceneFunctionsTest {
protected:
    void SetUp() override
    {
        LuaSceneFunctionsTest::SetUp();
        // Lives until SetUp returns, so the joints are made in one change that is finished before
        // the test body starts.
        XChangeBlock block(scene(), L"make");
        for (int i = 0; i < 3; ++i)
            joints.push_back(scene().CreateObject(XJoint::TypeID));
    }

    /// The Lua literal of a joint's path.
    std::wstring path(int joint) const { return L"'" + joints[static_cast<std::size_t>(joint)].Path() + L"'"; }
    int objectID(const std::wstring& expression)
    {
        // Reads the identifier from the table that an expression answers. An object or attribute
        // that was not found still gives a table, with -1 in this entry.
        return value(expression).GetByName(XScriptBase::ObjectID).GetInteger();
    }
    int count(const std::wstring& expression) { return value(expression).GetCount(); }
    // Asks the scene and not Lua, so the selecting functions are not checked by their own
    // counterpart.
    int selected() { return scene().Selection().Count(); }

    // Handles to objects of the scene, which stop being valid once the object is deleted or the
    // scene is cleared.
    std::vector<XObject> joints;
};

TEST_F(LuaSceneObjectFunctionsTest, ClearScriptsAndPython)
{
    const std::wstring scripts = folder() + L"/scripts/";
    std::filesystem::create_directories(std::filesystem::path(scripts));
    // Counts its own runs in the global `loaded`. The 1 expected below means that the file ran
    // once and that the missing folder neither ran it again nor raised an error.
    std::ofstream(std::filesystem::path(scripts + L"one.lua")) << "loaded = (loaded or 0) + 1\n";
    EXPECT_EQ(run(L"S:reloadScripts('" + scripts + L"'):reloadScripts('/no/such/folder/')"), L"");
    EXPECT_EQ(number(L"loaded"), 1.0);

    startCountingPythonCallbacks();
    // Empties the log so that the printed text is the only line counted. print() adds the line
    // break seen in the expected text.
    logger.lines.clear();
    EXPECT_EQ(run(L"S:runPython('print(1)')"), L"");
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text, L"1\n");

    // Has to stay last, as it takes away the joints and the rest of the scene's content.
    EXPECT_EQ(run(L"S:clear()"), L"");
    EXPECT_FALSE(joints[0].IsValid()) << "the scene is a new, empty document";
}

TEST_F(LuaSceneObjectFunctionsTest, FindingAndCreatingObjects)
{
    // The test does not assume that an object with identifier 1 exists; it asks the scene and
    // expects -1 if there is none. The same holds for the empty path in the next call.
    const int first = scene().Object(1).IsValid() ? 1 : -1;
    EXPECT_EQ(objectID(L"S:object()"), first) << "no argument: runtime identifier 1";
    EXPECT_EQ(objectID(L"S:object('')"), first);
    EXPECT_EQ(objectID(L"S:object('no|such|path')"), -1);
    // The same function takes a path in quotes or an identifier as a plain number, and both must
    // lead to the same objects as the C++ handles.
    EXPECT_EQ(objectID(L"S:object(" + path(1) + L")"), joints[1].ObjectID());
    EXPECT_EQ(objectID(L"S:object(" + std::to_wstring(joints[2].ObjectID()) + L")"), joints[2].ObjectID());

    // Counted before createObject below adds another joint, so the expected numbers are those of
    // the fixture's scene.
    KQutils::Vector<XObject> every;
    scene().Objects(every);
    EXPECT_EQ(count(L"S:objects()"), static_cast<int>(every.size()));
    EXPECT_EQ(count(L"S:objects({ " + path(0) + L", " + path(2) + L" })"), 2);
    EXPECT_EQ(count(L"S:objects(" + path(0) + L")"), 1);
    EXPECT_EQ(count(L"S:objectsByType('" + std::wstring(XJoint::TypeID) + L"')"), 3);
    // At least three, because other objects of the scene may support Transform too, whereas the
    // count by type is exact.
    EXPECT_GE(count(L"S:objectsSupportingType('Transform')"), 3);
    EXPECT_TRUE(value(L"S:isValid(" + path(0) + L")").GetBoolean());
    EXPECT_FALSE(value(L"S:isValid('no|such|path')").GetBoolean());

    // An unknown type raises no error; the answer is a table that names no object.
    EXPECT_EQ(objectID(L"S:createObject('NoSuchType')"), -1);
    const int made = objectID(L"S:createObject('" + std::wstring(XJoint::TypeID) + L"')");
    EXPECT_TRUE(scene().Object(made).IsValid());

    // An attribute's path is the object's path, a dot and the attribute's name. As with objects,
    // the plain identifier works too and an unknown path gives -1.
    const XAttribute translation(joints[0], L"TranslationX");
    EXPECT_EQ(objectID(L"S:attribute('" + joints[0].Path() + L".TranslationX')"), translation.AttributeID());
    EXPECT_EQ(objectID(L"S:attribute(" + std::to_wstring(translation.AttributeID()) + L")"), translation.AttributeID());
    EXPECT_EQ(objectID(L"S:attribute('no|such.path')"), -1);
}

// Goes through the selection step by step, each check resting on the one before. A single object
// may be given as its table or as its path.
TEST_F(LuaSceneObjectFunctionsTest, SelectingByObjectTableOrPaths)
{
    pushObjectGlobal(L"J0", joints[0]);
    // select replaces the selection and selectAppend adds to it, so J0 comes first and joint 1
    // second. selectedObject counts from 1 in this order, and its 0 names nothing.
    EXPECT_EQ(run(L"S:select(J0):selectAppend(" + path(1) + L")"), L"");
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(number(L"S:selectionCount()"), 2.0);
    EXPECT_EQ(objectID(L"S:selectedObject()"), joints[0].ObjectID());
    EXPECT_EQ(objectID(L"S:selectedObject(2)"), joints[1].ObjectID());
    EXPECT_EQ(objectID(L"S:selectedObject(0)"), -1);
    EXPECT_EQ(count(L"S:selection()"), 2);
    EXPECT_EQ(count(L"S:selection('NoSuchType')"), 0);
    EXPECT_TRUE(value(L"S:isSelected(J0)").GetBoolean());
    EXPECT_TRUE(value(L"S:isSelected(" + path(1) + L")").GetBoolean());
    EXPECT_FALSE(value(L"S:isSelected(" + path(2) + L")").GetBoolean());

    EXPECT_EQ(run(L"S:deselect()"), L"");
    EXPECT_EQ(selected(), 2) << "deselect with no argument changes nothing";
    // A table is taken for an object's table. The array of paths has no scene identifier in it, so
    // the call ends in an error before the old selection is dropped.
    EXPECT_NE(run(L"S:select({ " + path(0) + L", " + path(2) + L" })").find(L"Invalid scene ID"), std::wstring::npos);
    EXPECT_EQ(selected(), 2) << "an array of paths is refused before anything changes";
    EXPECT_EQ(run(L"S:deselect(J0)"), L"");
    EXPECT_EQ(objectID(L"S:selectedObject()"), joints[1].ObjectID());
    // Unlike deselect, a missing argument does have an effect here: the old selection goes and
    // nothing takes its place.
    EXPECT_EQ(run(L"S:select()"), L"");
    EXPECT_EQ(selected(), 0) << "select with no argument leaves nothing selected";

    EXPECT_EQ(run(L"S:selectType('" + std::wstring(XJoint::TypeID) + L"')"), L"");
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(run(L"S:clearSelection():selectAll()"), L"");
    // At least the three joints; the scene may hold other objects that selectAll takes in as well.
    EXPECT_GE(selected(), 3);
    EXPECT_EQ(run(L"S:clearSelection()"), L"");
    EXPECT_EQ(selected(), 0);
}

/// The Lua call of one editing function: "{J}" stands for the object table
/// of the first joint, "{A}" and "{B}" for the two joints' paths, "{D}" for
/// the table of a deleted joint and "{N}" for the invalid-object table.
std::wstring editCall(std::wstring call, const XObject& first, const XObject& second)
{
    // J and D are globals that the test fills before the call runs, while {N} becomes an
    // expression whose result is the table of an object not found.
    const std::pair<std::wstring, std::wstring> slots[] = {{L"{A}", L"'" + first.Path() + L"'"},
                                                           {L"{B}", L"'" + second.Path() + L"'"},
                                                           {L"{J}", L"J"},
                                                           {L"{D}", L"D"},
                                                           {L"{N}", L"S:object('no|such|path')"}};
    for (const auto& [slot, text] : slots)
        for (std::size_t at = call.find(slot); at != std::wstring::npos; at = call.find(slot))
            call.replace(at, slot.size(), text);
    return call;
}

TEST_F(LuaSceneObjectFunctionsTest, EditingByObjectTablePathOrSelection)
{
    // Every case starts with a parent P, and two joints under P (for
    // unparent) or at the top (for the others), both selected: only the
    // selection form may touch the second. An object table that names no
    // object is refused, and never stands for the selection.
    struct Case {
        const wchar_t* call;
        bool firstChanged;
        bool secondChanged;
        const wchar_t* refusal; // the error raised before anything changes
    };
    // {T} is the place of a second argument, which only rename and setParent have. The empty path
    // stands for the selection and is the one form in which both joints may change.
    const Case forms[] = {
        {L"({J}{T})", true, false, nullptr},
        {L"({A}{T})", true, false, nullptr},
        {L"(''{T})", true, true, nullptr},
        {L"({ {A}, {B} }{T})", false, false, L"Invalid scene ID"},
        {L"({D}{T})", false, false, L"Invalid object ID"},
        {L"({N}{T})", false, false, L"Invalid object ID"},
    };
    {
        // Makes the table of an object that no longer exists. It is stored in D while the joint is
        // still valid, and the joint is deleted after that, in a block of its own.
        XObject gone;
        {
            XChangeBlock block(scene(), L"make");
            gone = scene().CreateObject(XJoint::TypeID);
        }
        pushObjectGlobal(L"D", gone);
        XChangeBlock block(scene(), L"delete");
        gone.Delete();
    }
    struct Function {
        const wchar_t* name;
        // unparent can be seen to work only if the joints have a parent to leave, and setParent
        // only if they do not have it yet.
        bool under; // the joints start under P
        std::function<bool(const XObject&, const XObject& parent)> changed;
    };
    // Each function has its own test for having changed an object. rename accepts any ending,
    // since the selection form gives one name to two joints.
    const Function functions[] = {
        {L"delete", false, [](const XObject& o, const XObject&) { return !o.IsValid(); }},
        {L"remove", false, [](const XObject& o, const XObject&) { return !o.IsValid(); }},
        {L"unparent", true, [](const XObject& o, const XObject& p) { return o.Parent() != p; }},
        {L"setParent", false, [](const XObject& o, const XObject& p) { return o.Parent() == p; }},
        {L"rename", false, [](const XObject& o, const XObject&) { return o.Name().starts_with(L"renamed"); }},
    };
    // Five functions in six forms make 30 calls, each on three new joints, because a call may have
    // deleted or moved those of the call before.
    for (const Function& function : functions) {
        for (const Case& form : forms) {
            XObject parent, first, second;
            {
                XChangeBlock block(scene(), L"make");
                parent = scene().CreateObject(XJoint::TypeID);
                first = scene().CreateObject(XJoint::TypeID);
                second = scene().CreateObject(XJoint::TypeID);
                if (function.under) {
                    first.SetParent(parent);
                    second.SetParent(parent);
                }
            }
            // Both are selected in every form, not only in that of the selection. A function that
            // fell back to the selection for a table or a path would then change the second joint
            // and be caught.
            scene().Selection().Select(std::vector<std::wstring>{first.Path(), second.Path()});
            pushObjectGlobal(L"J", first);
            std::wstring call = std::wstring(L"S:") + function.name + form.call;
            const std::wstring name = function.name;
            const std::wstring secondArgument = name == L"rename"      ? L", 'renamed'"
                                                : name == L"setParent" ? L", '" + parent.Path() + L"'"
                                                                       : L"";
            // Filled in before the other slots. "S:rename({J}{T})" becomes "S:rename({J},
            // 'renamed')" and then "S:rename(J, 'renamed')"; for delete the slot simply
            // disappears.
            call.replace(call.find(L"{T}"), 3, secondArgument);
            call = editCall(call, first, second);
            const std::string label = KQutils::wstringToString(call);

            const std::wstring error = run(call);
            // Forms with a refusal must raise that error, the others none at all. The checks below
            // run in both cases, so a refused call must also have left both joints as they were.
            if (form.refusal)
                EXPECT_NE(error.find(form.refusal), std::wstring::npos) << label << ": " << KQutils::wstringToString(error);
            else
                EXPECT_EQ(error, L"") << label;
            EXPECT_EQ(function.changed(first, parent), form.firstChanged) << label;
            EXPECT_EQ(function.changed(second, parent), form.secondChanged) << label;
            // Joints of this round must not count as selected in the next, and the delete without
            // an argument after the loops needs an empty selection.
            scene().Selection().Clear();
        }
    }
    // Nothing selected and no argument: nothing changes.
    EXPECT_EQ(run(L"S:delete()"), L"");
    EXPECT_TRUE(joints[0].IsValid());
}

TEST_F(LuaSceneObjectFunctionsTest, CopyTakesAnArrayOfPaths)
{
    // Counts by exact type over the whole scene, so every copy of a joint raises it by one.
    auto jointCount = [this] {
        KQutils::Vector<XObject> found;
        scene().Objects(XJoint::TypeID, IsObjectType, found);
        return static_cast<int>(found.size());
    };
    scene().Selection().Select(std::vector<std::wstring>{joints[0].Path(), joints[1].Path()});
    // J0 holds the third joint, the one that is not selected. If copy took the table for its
    // object, one copy would be made; the 2 expected below shows that the selection was copied
    // instead.
    pushObjectGlobal(L"J0", joints[2]);
    struct Case {
        std::wstring call;
        int copies;
    };
    const Case cases[] = {
        {L"S:copy({ " + path(0) + L", " + path(2) + L" })", 2},
        {L"S:copy(" + path(2) + L")", 1},
        {L"S:copy()", 2},   // the selection
        {L"S:copy(J0)", 2}, // an object table counts as no paths
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because the copies of the earlier ones stay in the scene.
        const int before = jointCount();
        EXPECT_EQ(run(c.call), L"") << KQutils::wstringToString(c.call);
        EXPECT_EQ(jointCount(), before + c.copies) << KQutils::wstringToString(c.call);
    }
}

TEST_F(LuaSceneFunctionsTest, RunCallsACommandByNameAndListsItsResults)
{
    // The command has to be known before Lua can call it by name, so the definitions are
    // registered and their settings created first. The undo count is taken after that and leaves
    // this preparation out.
    scene().CoreModule().Register(new XKinematicsCharacterDef);
    RegisterCommandDefinitions(app().Settings());
    CreateCommandSettings(app().Settings());
    const int stepsBefore = scene().SceneGraph()->getUndoStackSize();

    // An unknown name gives an empty list and one line in the log, not a Lua error and not an undo
    // step.
    const LuaPlus::LuaObject none = value(L"S:run('Nope')");
    ASSERT_TRUE(none.IsTable());
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(logger.count(L"RunCommand could not find command 'Nope'"), 1);
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), stepsBefore);

    const LuaPlus::LuaObject made = value(L"S:run('CreateJoint')");
    ASSERT_TRUE(made.IsTable());
    // An ASSERT, because the first entry of the list is read below.
    ASSERT_EQ(made.GetCount(), 1);
    KQutils::Vector<XObject> joints;
    scene().Objects(XJoint::TypeID, IsObjectType, joints);
    // This fixture makes no joints, so the only one in the scene is the one the command made, and
    // its identifier can be compared with the list's.
    ASSERT_EQ(joints.size(), 1U);
    EXPECT_EQ(made.GetByIndex(1).GetByName(XScriptBase::ObjectID).GetNumber(), joints[0].ObjectID())
        << "the list holds the joint made, not the command";
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), stepsBefore + 1) << "one undo step";
    // One undo takes back all that the command did and brings the stack to its size before both
    // calls.
    ASSERT_EQ(run(L"S:undo()"), L"");
    EXPECT_EQ(scene().SceneGraph()->getUndoStackSize(), stepsBefore);
}

} // namespace lua_scene_functions_test
} // namespace KQX::test
