// Input while the scene plays, as a user meets it, through the X server:
// Space over the viewport starts playback, then a click on the menu bar's
// "File" opens its menu, Alt+F opens it from the keyboard, a Lua line typed
// fast into the status bar's entry (its completion list and call tips
// coming up on the way) shows as it is typed, arrives whole and runs, and
// Space right after it stops playback (the entry gives the keyboard back).
// Each must be handled within a few ticks of the scene's playback (counted
// from the "TICK" lines a time-changed handler logs), in an empty scene and
// in one of 60 ten-joint characters. Then, stopped in the empty scene, a
// line that makes, moves, turns and keys a joint, and one that does so to
// the hip of an IK-rigged leg, are one Edit > Undo step each, and Edit >
// Redo gives each back whole. Screenshots of each opened menu are kept.
#include "app/tests/PlaybackScripts.h"
#include "app/tests/ProgramRun.h"
#include "app/tests/ProgramWaits.h"
#include "app/tests/ScreenDriver.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace playback_input_program_test {

using namespace kalvora::test;

/// At most this many ticks may pass between an input and its answer, as
/// the program's own log counts them: until its menu's pop-up window is
/// mapped (the X server asked every 5 ms, a third of a tick) or its answer
/// to the Lua line is logged. A machine busy with other tests delays an answer further
/// (61 seen with the other program-test shards running beside it); a loop
/// that answers ticks before input took about 190 for a click. Counted
/// instead at full-screen pictures polled every 20 ms, the count held the
/// test's own delay in looking too: 286 on two busy cores. The finer bound is
/// `AppMainLoop.InputIsHandledBeforeTheNextTickOfASlowClient`.
constexpr int kFewTicks = 90;

/// Typed without a pause between keys (typeWithoutPauses): its words open
/// the completion list ("app.", "string.", "s:") and its calls the call
/// tips ("app.log(", "string.format("). It logs "LINE RAN" and the scene's
/// joint count.
constexpr const char* kFastLine =
    "local s = app.scene() app.log('LINE RAN' .. string.format(' %d', #s:objectsByType('Joint')))";

/// Lines of several scene changes each, typed into the entry: a joint made,
/// named, moved, turned and keyed in translation and rotation; and the hip
/// of a three-joint leg rigged with an IK rig (built before, by steps of
/// their own) moved, turned and keyed.
struct ChangesInALine {
    const char* joint;  ///< the name of the joint the line keys
    const char* before; ///< a snippet run first; empty: none
    const char* line;
};
constexpr ChangesInALine kChangesInALine[] = {
    {"typed", "",
     "local s = app.scene() local j = s:createObject('Joint'):setName('typed') "
     "j:setTranslation(s:vector(1, 2, 3)) j:setRotation(s:vector(10, 20, 30)) "
     "j:attribute('RotationY'):createKey(24, 45) j:attribute('TranslationX'):setKey()"},
    {"rigged",
     "local s = app.scene() s:clearSelection() local hip = s:run('CreateJoint')[1]:setName('rigged') "
     "s:run('CreateJoint') local ankle = s:run('CreateJoint')[1] s:select(hip):selectAppend(ankle) "
     "s:run('CreateIKRig') s:clearSelection()",
     "local s = app.scene() local hip for _, j in ipairs(s:objectsByType('Joint')) do "
     "if j:name() == 'rigged' then hip = j end end hip:setTranslation(s:vector(1, 2, 3)) "
     "hip:setRotation(s:vector(10, 20, 30)) hip:attribute('RotationY'):createKey(24, 45) "
     "hip:attribute('TranslationX'):setKey()"},
};

/// A snippet that logs "SCENE" with the scene's object count and the joint
/// `name`: its translation, rotation and key counts, or "none".
std::string readScene(const std::string& name)
{
    return "local name = '" + name + "'\n" + R"(
local j
for _, joint in ipairs(app.scene():objectsByType('Joint')) do
  if joint:name() == name then j = joint end
end
local shown = 'none'
if j then
  local t, r = j:translation(), j:rotation()
  shown = string.format('%.3f %.3f %.3f %.3f %.3f %.3f keys %d %d', t.x, t.y, t.z, r.x, r.y, r.z,
                        j:attribute('RotationY'):keyCount(), j:attribute('TranslationX'):keyCount())
end
app.log('SCENE objects ' .. #app.scene():objects() .. ' ' .. name .. ' ' .. shown)
)";
}

class PlaybackInputProgramTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        program.writeFile("scripts/startup_remote.lua", remoteScript(program));
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog("REMOTE: up"));
        // Found before the characters cover its grey.
        const wxImage screen = windowShown(program);
        viewport = findViewport(screen);
        ASSERT_GT(viewport.width, 200) << "no viewport on the screen";
        window = mainWindowBounds();
        ASSERT_FALSE(window.IsEmpty()) << "no main window";
        if (GetParam()) {
            ASSERT_TRUE(remote(kSixtyCharacters));
            EXPECT_EQ(lastLogged(program, "JOINTS "), "600");
            drawnScreen(program);
        }
        ASSERT_TRUE(remote(kCountTicks));
    }

    /// Ticks from now until `answered` holds (polled); -1 when it did not within 30 s.
    template <typename Answered>
    int ticksUntil(int fromTick, Answered answered)
    {
        for (int poll = 0; poll < 1500; ++poll) {
            if (answered())
                return lastTick(program) - fromTick;
            settle(20);
        }
        return -1;
    }

    /// Ticks from the tick `fromTick` until the program mapped a menu's
    /// pop-up window (asked of the X server every 5 ms, so that the
    /// count holds the program's delay and barely any of the test's); -1
    /// when none was mapped within 30 s, or the menu was then not drawn
    /// below the menu bar (`before`: the screen without it).
    int ticksUntilMenuOpens(const wxImage& before, int fromTick)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (popupCount() <= popups) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int ticks = lastTick(program) - fromTick;
        const wxRect below(window.x, window.y + 30, 160, 120);
        const auto drawn = [&](const wxImage& screen) { return changedPixels(before, screen, below) > 800; };
        return drawn(screenWhen(drawn)) ? ticks : -1;
    }

    /// The number of the last tick logged before the first line holding `text`.
    int tickBefore(const std::string& text) const
    {
        int tick = 0;
        for (const std::string& line : program.logLines()) {
            if (line.find(text) != std::string::npos)
                break;
            if (const std::size_t at = line.find("TICK "); at != std::string::npos)
                tick = std::atoi(line.c_str() + at + 5);
        }
        return tick;
    }

    /// The newest line of the entry's history file, which the entry writes
    /// before it runs a line: the line as it arrived.
    std::string newestHistoryLine() const
    {
        std::ifstream file(program.stateFolder() / "scriptHistory");
        std::string line, newest;
        while (std::getline(file, line))
            newest = line;
        return newest;
    }

    /// Whether the status bar's entry shows a line: the left part of its
    /// field (the bar's right half) differs from `empty`, taken while the
    /// entry was empty, by more than its caret (waited for at most 5 s).
    bool entryShowsALine(const wxImage& empty) const
    {
        const wxPoint entry = scriptEntryPoint(window);
        const wxRect left(window.x + window.width / 2 + 4, entry.y - 5, window.width / 4 - 8, 10);
        const auto shows = [&](const wxImage& screen) { return changedPixels(empty, screen, left) > 150; };
        return shows(screenWhen(shows, 5));
    }

    /// What readScene(name) logs after "SCENE ".
    std::string sceneWith(const std::string& name)
    {
        EXPECT_TRUE(remote(readScene(name)));
        return lastLogged(program, "SCENE ");
    }

    void closeMenu()
    {
        EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
        EXPECT_TRUE(keyAndSync(program, WXK_ESCAPE));
        EXPECT_TRUE(waitForPopupsClosed(popups)) << "the menu stayed open";
    }

    ProgramRun program{std::string("PlaybackInput.") + (GetParam() ? "SixtyCharacters" : "EmptyScene"),
                       KALVORA_STAGE_DIR};
    RemoteSnippets remote{program};
    wxRect viewport;
    wxRect window; ///< the main window on the screen
    /// Pop-up windows mapped before a menu opened.
    int popups = 0;
};

TEST_P(PlaybackInputProgramTest, MenusKeysLuaLinesAndStopAreHandledWithinAFewTicksWhilePlaying)
{
    const std::string scene = GetParam() ? "sixty" : "empty";
    wxUIActionSimulator input;

    // Space over the viewport plays.
    sendMove(viewport.GetTopLeft() + wxPoint(40, 40));
    EXPECT_TRUE(keyAndSync(program, ' '));
    ASSERT_GE(ticksUntil(0, [&] { return lastTick(program) >= 10; }), 0) << "playback did not start";

    // A click on "File".
    const wxImage beforeClick = screenImage();
    popups = popupCount();
    input.MouseMove(window.GetTopLeft() + wxPoint(18, 12));
    int from = lastTick(program);
    input.MouseClick();
    const int clickTicks = ticksUntilMenuOpens(beforeClick, from);
    saveScreenshot("playback-input-" + scene + "-1-file-menu-clicked");
    EXPECT_GE(clickTicks, 0) << "the File menu did not open";
    EXPECT_LE(clickTicks, kFewTicks) << "the File menu opened late";
    closeMenu();

    // Alt+F from the keyboard, the pointer over the viewport.
    sendMove(viewport.GetTopLeft() + wxPoint(40, 40));
    ASSERT_TRUE(sync(program));
    const wxImage beforeKey = screenImage();
    from = lastTick(program);
    input.Char('f', wxMOD_ALT);
    const int keyTicks = ticksUntilMenuOpens(beforeKey, from);
    saveScreenshot("playback-input-" + scene + "-2-file-menu-keyed");
    EXPECT_GE(keyTicks, 0) << "Alt+F opened no menu";
    EXPECT_LE(keyTicks, kFewTicks) << "the File menu opened late";
    closeMenu();

    // A Lua line in the status bar's entry, the keyboard first given to the
    // viewport by a click there.
    EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(40, 40)));
    EXPECT_TRUE(clickAndSync(program, scriptEntryPoint(window)));
    const wxImage emptyEntry = screenImage();
    // Shown as it is typed: all keys but the last two at once, then each of
    // those two handled before the next.
    const std::string fastLine = kFastLine;
    ASSERT_TRUE(typeWithoutPauses(fastLine.substr(0, fastLine.size() - 2)));
    for (const std::size_t typed : {fastLine.size() - 1, fastLine.size()}) {
        ASSERT_TRUE(sync(program));
        EXPECT_TRUE(entryShowsALine(emptyEntry)) << "the entry shows nothing of the first " << typed - 1 << " keys";
        ASSERT_TRUE(typeWithoutPauses(fastLine.substr(typed - 1, 1)));
    }
    ASSERT_TRUE(sync(program));
    EXPECT_TRUE(entryShowsALine(emptyEntry)) << "the entry shows nothing after the last key";
    saveScreenshot("playback-input-" + scene + "-3-lua-line-typed");
    from = lastTick(program);
    input.Char(WXK_RETURN);
    // Counted in the log: the ticks logged before the line's own.
    const int lineTicks = ticksUntil(from, [&] { return program.findLine("LINE RAN") >= 0; }) >= 0
                              ? tickBefore("LINE RAN") - from
                              : -1;
    saveScreenshot("playback-input-" + scene + "-3-lua-line");
    EXPECT_GE(lineTicks, 0) << "the Lua line did not run";
    EXPECT_LE(lineTicks, kFewTicks) << "the Lua line ran late";
    // Every key arrived, in order, none taken by the completion list.
    EXPECT_EQ(newestHistoryLine(), kFastLine);
    EXPECT_EQ(lastLogged(program, "LINE RAN "), GetParam() ? "600" : "0");

    // Space right after the line stops playback: the entry gave the
    // keyboard back. The ticks' handler falls silent.
    ASSERT_TRUE(sync(program));
    from = lastTick(program);
    const auto sent = std::chrono::steady_clock::now();
    input.Char(' ');
    int last = from;
    auto lastChange = sent;
    // Silent for 40 looks 50 ms apart (for at most 30 s).
    for (int quiet = 0, looks = 0; quiet < 40 && looks < 600; ++looks) {
        settle(50);
        ++quiet;
        if (lastTick(program) != last) {
            last = lastTick(program);
            lastChange = std::chrono::steady_clock::now();
            quiet = 0;
        }
    }
    EXPECT_LE(last - from, kFewTicks) << "playback stopped late";
    // In the empty scene the stop is seen at once: within half a second,
    // one look of 50 ms included.
    if (!GetParam()) {
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(lastChange - sent).count(), 550)
            << "Space after the Lua line stopped playback late (or not at all)";
    }

    // Stopped, in the empty scene (the characters would add only time): a
    // joint made by a step of its own, then lines of many changes typed
    // into the entry (the keyboard first in the viewport). One Edit > Undo
    // takes a whole line back and nothing before it; Edit > Redo gives all
    // of it back. A line that changes nothing is no step.
    if (GetParam())
        return;
    ASSERT_TRUE(remote("app.scene():createObject('Joint'):setName('kept')"));
    for (const ChangesInALine& row : kChangesInALine) {
        SCOPED_TRACE(row.joint);
        if (*row.before) {
            ASSERT_TRUE(remote(row.before));
        }
        const std::string before = sceneWith(row.joint);
        EXPECT_TRUE(clickAndSync(program, viewport.GetTopLeft() + wxPoint(40, 40)));
        EXPECT_TRUE(clickAndSync(program, scriptEntryPoint(window)));
        ASSERT_TRUE(typeWithoutPauses(row.line));
        EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
        EXPECT_EQ(newestHistoryLine(), row.line);
        const std::string after = sceneWith(row.joint);
        EXPECT_EQ(after.find(" none"), std::string::npos) << "no joint: " << after;
        EXPECT_NE(after.find("keys 1 1"), std::string::npos) << after;
        EXPECT_TRUE(clickAndSync(program, scriptEntryPoint(window)));
        ASSERT_TRUE(typeWithoutPauses("app.log('READ ' .. #app.scene():objects())"));
        EXPECT_TRUE(keyAndSync(program, WXK_RETURN));
        EXPECT_EQ(after.rfind("objects " + lastLogged(program, "READ ") + " ", 0), 0u) << after;

        ASSERT_TRUE(chooseFromMenuBar(program, 'e', 'u'));
        ASSERT_TRUE(sync(program));
        EXPECT_EQ(sceneWith(row.joint), before) << "one Undo after the line";
        ASSERT_TRUE(chooseFromMenuBar(program, 'e', 'r'));
        ASSERT_TRUE(sync(program));
        EXPECT_EQ(sceneWith(row.joint), after) << "one Redo after the Undo";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlaybackInputProgramTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& scene) {
                             return scene.param ? "SixtyCharacters" : "EmptyScene";
                         });

} // namespace playback_input_program_test
