/*
 * Runs Lua files and strings through the script manager and checks what callers can observe: the
 * result codes (0 success, 1 run error, 2 missing file, 3 syntax error), the log, the observer and
 * hook calls, the recorded chunk files and the effect of a stop request. Test scripts are written
 * into the fixture's folder, which also receives the private chunk folder. Recording must be on
 * before a chunk runs for it to get a file, and a stop request lasts until it is cleared.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/script/ScriptStop.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <lua5.1/lua.hpp>

namespace VEK {
namespace script_runs_test {
namespace fs = std::filesystem;
using ScriptRunsTest = testing::FrameworkTest;

// Turns each callback into one string, so a single vector comparison covers order, names and
// results: a successful run of a.lua gives file+a.lua, then file-a.lua=0.
struct RunObserver : ScriptManagerObserver {
    std::vector<std::wstring> events;
    void onScriptManagerDoFileBegin(const wchar_t* file) override { events.push_back(L"file+" + std::wstring(file)); }
    void onScriptManagerDoFileEnd(const wchar_t* file, int result) override
    {
        events.push_back(L"file-" + std::wstring(file) + L"=" + std::to_wstring(result));
    }
    void onScriptManagerDoStringBegin(const wchar_t* code) override { events.push_back(L"string+" + std::wstring(code)); }
    void onScriptManagerDoStringEnd(const wchar_t* code, int result) override
    {
        events.push_back(L"string-" + std::wstring(code) + L"=" + std::to_wstring(result));
    }
};

// Lists files and folders of one level without entering them. The names are sorted because a
// directory iterator promises no order, and the tests compare whole lists.
std::vector<std::string> filesIn(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ScriptRunsTest, FileRunsAnswerTheirCodesAndLogThem)
{
    testing::writeFile(folder / "Good.lua", "ranGood = true");
    testing::writeFile(folder / "syntax.lua", "x = = 1");
    testing::writeFile(folder / "fails.lua", "error('exploded here')");
    const struct {
        const char* file;
        int code;
        const char* message; // the Info line after "Executing script"; empty: none
    } cases[] = {
        {"missing.lua", 2, ""},
        {"Good.lua", 0, "ScriptManager:: Execution complete: Success."},
        {"syntax.lua", 3, "ScriptManager:: Execution complete: SYNTAX error."},
        {"fails.lua", 1, "ScriptManager:: Execution complete: RUN error."},
    };
    for (const auto& c : cases) {
        const std::string path = (folder / c.file).string();
        // Cleared for each case, so the first and last log lines below belong to this run alone.
        logger().clearLog();
        EXPECT_EQ(scripts().doFile((folder / c.file).wstring()), c.code) << c.file;
        const std::vector<std::string> lines = logLines();
        // A missing file is never started, so the whole log is that one warning, with no Executing
        // or Execution complete line.
        if (!*c.message) {
            EXPECT_EQ(lines, std::vector<std::string>{" (Warn): ScriptManager:: Cannot execute nonexistent file: " +
                                                      path});
            continue;
        }
        ASSERT_GE(lines.size(), 2u) << c.file;
        // A failing script logs its error text between these two lines, so only the ends of the
        // log are compared.
        EXPECT_EQ(lines.front(), " (Info): ScriptManager:: Executing script: " + path);
        EXPECT_EQ(lines.back(), std::string(" (Info): ") + c.message);
    }
    EXPECT_EQ(global("ranGood"), "true");
    // Fault guarded: the error text reached _ALERT first and was refused
    // there, so script errors never reached the log.
    bool alerted = false;
    // The log was last cleared before fails.lua, the final case, so its error line is still there
    // to be found.
    for (const std::string& line : logLines())
        alerted |= line.rfind(" (ERR): LUA _ALERT: ", 0) == 0 && line.find("exploded here") != std::string::npos;
    EXPECT_TRUE(alerted);
}

TEST_F(ScriptRunsTest, ObserversAndTheHookSeeTheNormalisedName)
{
    struct Hook : ScriptManagerDebugHooks {
        std::wstring file;
        void onScriptManagerDoFile(const wchar_t* f) override { file = f; }
    } hook;
    RunObserver observer;
    scripts().observers.add(&observer, 2);
    scripts().setDebugHook(&hook);
    // The capitals separate the two paths in use: observers get the lower-case name, while the
    // file must be opened by the given one, as a case-sensitive file system has no mixed.lua.
    testing::writeFile(folder / "Mixed.LUA", "");
    const std::wstring given = (folder / "Mixed.LUA").wstring();
    std::wstring lower = given;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    EXPECT_EQ(scripts().doFile(given), 0); // opened as given
    EXPECT_EQ(scripts().doString(L"y = 1"), 0);
    EXPECT_EQ(scripts().doFile((folder / "none.lua").wstring()), 2);
    // The missing file adds no events, and the hook's name below is still that of the first run,
    // so neither is called for a file that does not exist.
    EXPECT_EQ(observer.events, (std::vector<std::wstring>{L"file+" + lower, L"file-" + lower + L"=0",
                                                           L"string+y = 1", L"string-y = 1=0"}));
    EXPECT_EQ(hook.file, lower);
    // Hook and observer are locals that the manager holds by pointer, so both come off before this
    // function returns.
    scripts().removeDebugHook();
    scripts().observers.remove(&observer, 1);
}

TEST_F(ScriptRunsTest, StringRunsNameTheirChunk)
{
    // Without a name, the code itself becomes the chunk name and Lua shows it as [string "..."]. A
    // leading = makes Lua print the rest unchanged, so =named is reported as named:1:.
    EXPECT_EQ(scripts().doString(L"error('first')"), 1);
    EXPECT_EQ(scripts().doString(L"error('second')", L"=named"), 1);
    EXPECT_EQ(scripts().doString(L"x = = 2"), 3);
    std::string text;
    for (const std::string& line : logLines())
        text += line + "\n";
    EXPECT_NE(text.find("[string \"error('first')\"]:1: first"), std::string::npos) << text;
    EXPECT_NE(text.find("named:1: second"), std::string::npos) << text;
}

TEST_F(ScriptRunsTest, RecordedChunksGetOneFileEachInAPrivateFolder)
{
    testing::writeFile(folder / "keep.txt", "the caller's file");
    scripts().enableChunkRecording(true, folder.wstring().c_str());
    ASSERT_TRUE(scripts().isChunkRecordingEnabled());
    // Fetched while recording is on, because the path is needed again after switching off, to see
    // that the folder is gone.
    const fs::path chunks = scripts().chunkFolder();
    EXPECT_EQ(chunks.parent_path(), folder);

    // In UTF-8 the two characters take two and three bytes, so the file content expected below has
    // five bytes between the quotes.
    EXPECT_EQ(scripts().doString(L"s = '\u00e9\u4e2d'", L"chunk"), 0);
    // Reusing the name must not overwrite the first file: the second chunk becomes chunk1, and it
    // is recorded although it fails.
    EXPECT_EQ(scripts().doString(L"error('again')", L"chunk"), 1);
    EXPECT_EQ(filesIn(chunks), (std::vector<std::string>{"chunk", "chunk1"}));
    // Fault guarded: chunks were written one low byte per character.
    EXPECT_EQ(testing::readFile(chunks / "chunk"), "s = '\xc3\xa9\xe4\xb8\xad'");
    bool namesSecond = false;
    // A recorded chunk is reported under the full path of its file, so an error message leads to
    // the exact line on disk.
    for (const std::string& line : logLines())
        namesSecond |= line.find((chunks / "chunk1").string() + ":1: again") != std::string::npos;
    EXPECT_TRUE(namesSecond);

    // Code that a script compiles with loadstring is recorded too, under that function's name; the
    // next one gets loadstring1 even though it has a syntax error.
    run("f = loadstring('return 40 + 2'); answer = f()");
    EXPECT_EQ(global("answer"), "42");
    EXPECT_TRUE(fs::exists(chunks / "loadstring"));
    run("g, message = loadstring('return +')");
    EXPECT_EQ(global("g"), "nil");
    EXPECT_NE(global("message").find("loadstring1"), std::string::npos);

    // Fault guarded: switching off deleted every file of the caller's folder.
    scripts().enableChunkRecording(false, nullptr);
    EXPECT_FALSE(scripts().isChunkRecordingEnabled());
    EXPECT_FALSE(fs::exists(chunks));
    EXPECT_EQ(testing::readFile(folder / "keep.txt"), "the caller's file");
}

TEST_F(ScriptRunsTest, ChunkFileNamesKeepOnlySafeCharacters)
{
    scripts().enableChunkRecording(true, folder.wstring().c_str());
    const fs::path chunks = scripts().chunkFolder();
    // The order of the cases matters. Slashes are dropped, so ../../etc/passwd becomes
    // ....etcpasswd. A name that ends up empty, or is just . or .., falls back to chunk, and
    // repeats are numbered: .. gives chunk, . gives chunk1 and / gives chunk2.
    const struct {
        std::wstring name;
        std::string file;
    } cases[] = {
        {L"../../etc/passwd", "....etcpasswd"},
        {L"..", "chunk"},
        {L".", "chunk1"},
        {L"/", "chunk2"},
        {L"print('x')", "printx"},
        {std::wstring(300, L'a'), std::string(ScriptManager::MaxChunkFileNameLength, 'a')},
        {L"caf\u00e9 \\ name", "cafname"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scripts().doString(L"local _ = 1", c.name.c_str()), 0);
        EXPECT_TRUE(fs::is_regular_file(chunks / c.file)) << c.file;
    }
    // Equal counts show that each case got a file of its own and that nothing else was written
    // there.
    EXPECT_EQ(filesIn(chunks).size(), std::size(cases));
    for (const std::string& name : filesIn(folder)) // nothing was written outside the private folder
        EXPECT_TRUE(name == chunks.filename().string() || name == logFile.filename().string()) << name;
}

TEST_F(ScriptRunsTest, RecordingIntoAFolderThatCannotBeMadeStaysOff)
{
    // A plain file where a parent folder is needed makes creation fail whatever rights the user
    // running the test has.
    testing::writeFile(folder / "file", "");
    scripts().enableChunkRecording(true, (folder / "file" / "below").wstring().c_str());
    EXPECT_FALSE(scripts().isChunkRecordingEnabled());
    EXPECT_EQ(count(" (ERR): ScriptManager::enableChunkRecording - failed to create directory " +
                    (folder / "file" / "below").string()),
              1);
}

// A stop cannot be caught: each of these would go on to its end if the
// stopped loop's error were handed back to the script, a thousand times.
TEST_F(ScriptRunsTest, AStopEndsAScriptThatCatchesItsError)
{
    // Each entry catches the error in a different way: a plain and a nested pcall, an xpcall whose
    // handler loops as well, a coroutine, and a function that starts a second endless loop after
    // its inner pcall returns.
    const char* const loops[] = {
        "pcall(function() while true do end end)",
        "pcall(pcall, function() while true do end end)",
        "xpcall(function() while true do end end, function() while true do end end)",
        "coroutine.resume(coroutine.create(function() while true do end end))",
        "pcall(function() pcall(function() while true do end end) while true do end end)",
    };
    lua_State* L = scripts().getLuaState()->GetCState();
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        // Globals outlive a case, so reached is reset here; otherwise a value left by an earlier
        // loop could be mistaken for this one's.
        run("reached = nil function short() return 1 + 1 end");
        // Made before the run starts, so the loop is stopped from within its own thread and the
        // test needs no second one.
        ScriptStop::Request();
        std::wstring error;
        const std::string code = std::string("for i = 1, 1000 do ") + loop + " end reached = true";
        EXPECT_NE(scripts().getLuaState()->DoString(KQutils::stringToWstring(code), &error), 0);
        EXPECT_NE(error.find(L"the script was stopped"), std::wstring::npos) << KQutils::wstringToString(error);
        EXPECT_EQ(global("reached"), "nil");
        // The stopped run has returned: a short call of the host's, even an
        // unprotected one, still runs while the request lasts.
        lua_getglobal(L, "short");
        // lua_call has no error handler: if the pending request stopped short, the error would go
        // to the state's panic function instead of coming back as a code.
        lua_call(L, 0, 1);
        EXPECT_EQ(lua_tointeger(L, -1), 2);
        lua_pop(L, 1);
        // Once the request is forgotten, scripts run at the usual cost.
        ScriptStop::Clear();
        // The sum is 100000 * 100001 / 2 = 5000050000. The loop is long enough to run into the
        // instruction hook many times, so a request that was still pending would end it.
        run("sum = 0 for i = 1, 100000 do sum = sum + i end");
        EXPECT_EQ(global("sum"), "5000050000");
        // The hook stays installed between runs, and its interval must be the normal one again; a
        // shorter one would call it more often and slow each later script.
        EXPECT_EQ(lua_gethookcount(L), ScriptStop::kHookInstructions);
    }
}

} // namespace script_runs_test
} // namespace VEK
