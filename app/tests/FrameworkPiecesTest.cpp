// The pieces of the program's framework layer that work without a window:
// the clock rate, crash report names and the script folders.
#include "app/AppFolders.h"
#include "app/ClockCalibration.h"
#include "app/CrashReport.h"
#include "app/ScriptFolders.h"
#include "app/StopSignals.h"
#include "app/tests/AppTestSupport.h"
#include "framework/env/EnvData.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framework_pieces_test {

using kalvora::test::TempFolder;
namespace fs = std::filesystem;

// The rate of a processor above 4.29 GHz does not fit 32 bits: it was cut.
TEST(ClockCalibration, RatesAboveFourGigahertzKeepTheirValue)
{
    static_assert(kalvora::ticksPerSecond(30'000'000, 5'000'000) == 6'000'000'000ULL);
    std::uint64_t ticks = 0;
    ASSERT_TRUE(kalvora::calibrateClockTicks(ticks));
    // Any real processor counts between 100 MHz and 10 GHz.
    EXPECT_GT(ticks, 100'000'000ULL);
    EXPECT_LT(ticks, 10'000'000'000ULL);
}

TEST(CrashReport, NamesCarryTheLocalTimeWithoutColons)
{
    struct Case {
        long long seconds;
        long offset;
        const char* name;
    };
    const Case cases[] = {
        {1300122309, 0, "Kalvora_crashLog_2011-03-14_17_05_09.txt"},
        {1300122309, 3600, "Kalvora_crashLog_2011-03-14_18_05_09.txt"},
        {1300060800, -3600, "Kalvora_crashLog_2011-03-13_23_00_00.txt"},
        {951782400, 0, "Kalvora_crashLog_2000-02-29_00_00_00.txt"},
    };
    for (const Case& c : cases) {
        const std::string name = kalvora::crashLogName("Kalvora", c.seconds, c.offset);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(name.find(':'), std::string::npos);
    }
}

// After its report a fatal signal keeps the work; a fault inside that
// keeping ends the process by its own signal, with no second report and
// no hang.
char g_keptMarker[512];

TEST(CrashReport, TheWorkIsKeptAfterTheReportAndAFaultInsideEndsQuietly)
{
    const struct {
        const char* name;
        void (*keep)();
        int endedBy;
    } cases[] = {
        {"kept", [] { ::close(::open(g_keptMarker, O_WRONLY | O_CREAT, 0600)); }, SIGABRT},
        {"faults", [] { ::raise(SIGSEGV); }, SIGSEGV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path marker = folder.path() / "kept";
        std::snprintf(g_keptMarker, sizeof g_keptMarker, "%s", marker.c_str());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (kalvora::installCrashHandler({folder.wide(), L"Kalvora", L""})) {
                kalvora::setCrashRecovery(c.keep);
                ::raise(SIGABRT);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.endedBy);
        int reports = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            reports += entry.path().filename().string().rfind("Kalvora_crashLog_", 0) == 0;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(fs::exists(marker), c.endedBy == SIGABRT);
    }
}

// A fatal signal another process sends may come while the program holds a
// lock that keeping the work needs (the allocator's, in the field): the
// main loop keeps the work once the interrupted code has let go, and the
// signal then ends the process. Kept inside the handler, the keeping would
// wait for the lock for ever (until the recovery's alarm ended it).
std::mutex g_heldWhenInterrupted;
volatile std::sig_atomic_t g_handedOver = 0;

TEST(CrashReport, AFatalSignalFromAnotherProcessIsKeptByTheMainLoopOnceTheLockIsFree)
{
    for (const int signal : {SIGABRT, SIGSEGV}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const fs::path marker = folder.path() / "kept";
        std::snprintf(g_keptMarker, sizeof g_keptMarker, "%s", marker.c_str());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto keep = [] {
                const std::lock_guard<std::mutex> lock(g_heldWhenInterrupted);
                ::close(::open(g_keptMarker, O_WRONLY | O_CREAT, 0600));
            };
            const auto handOver = [](int handed) {
                g_handedOver = 1;
                kalvora::handOverFatalSignal(handed);
            };
            if (!kalvora::installCrashHandler({folder.wide(), L"Kalvora", L""}))
                ::_exit(2);
            kalvora::setCrashRecovery(keep, handOver);
            // The code the signal interrupts holds the lock until the signal came.
            g_heldWhenInterrupted.lock();
            [[maybe_unused]] const ssize_t written = ::write(ready[1], "r", 1);
            for (int i = 0; i < 10000 && !g_handedOver; ++i)
                ::usleep(1000);
            g_heldWhenInterrupted.unlock();
            // The main loop's next idle moment.
            if (const int handed = kalvora::takeFatalSignal()) {
                keep();
                kalvora::endByFatalSignal(handed);
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(fs::exists(marker));
        int reports = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            reports += entry.path().filename().string().rfind("Kalvora_crashLog_", 0) == 0;
        EXPECT_EQ(reports, 1);
    }
}

// Log and crash files go into the program's per-user state folder, even
// when the executable's folder could take them; only when that folder
// cannot be made do they go beside the executable.
TEST(OutputFolder, TheProgramsStateFolderElseBesideTheExecutable)
{
    TempFolder folder;
    const char* previous = std::getenv("XDG_STATE_HOME");
    const std::string saved = previous ? previous : "";
    std::vector<wchar_t*> argv;
    const VEK::EnvData env(nullptr, "kalvora", "Kalvora", 0, argv.data(), 3, 0, 0, 1, wxString(), "kalvora",
                           "Corvantis", 1, wxString(folder.wide() + L"kalvora"));
    ::setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    EXPECT_EQ(kalvora::userOutputFolder(env), folder.wide() + L"state/kalvora/");
    EXPECT_TRUE(fs::is_directory(folder.path() / "state" / "kalvora"));
    std::ofstream(folder.path() / "blocked") << "a file where the state folder would be";
    ::setenv("XDG_STATE_HOME", (folder.path() / "blocked").c_str(), 1);
    EXPECT_EQ(kalvora::userOutputFolder(env), folder.wide());
    if (previous)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

class ScriptFoldersTest : public ::testing::Test {
protected:
    fs::path file(const std::string& relative, fs::perms extra = fs::perms::none)
    {
        const fs::path path = folder.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "-- script\n";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | extra);
        return path;
    }
    std::vector<std::string> collect(const std::wstring& prefix)
    {
        const std::vector<std::wstring> found =
            kalvora::collectScripts({folder.wide() + L"common", folder.wide() + L"app"}, prefix);
        std::vector<std::string> relative;
        for (const std::wstring& path : found)
            relative.push_back(fs::relative(KQutils::wstringToString(path), folder.path()).string());
        return relative;
    }
    TempFolder folder;
};

// Common scripts come first, sub-folders (hidden ones too) after the files
// of their folder; names match the prefix in exact case.
TEST_F(ScriptFoldersTest, CommonFolderFirstWithSubFolders)
{
    file("app/startup_b.lua");
    file("app/startupA.lua");
    file("app/sub/startup_c.lua");
    file("common/.hidden/startup_h.lua");
    file("common/startup_common.lua");
    file("common/Startup_upper.lua");
    file("common/startup.txt");
    file("app/user.lua");
    const std::vector<std::string> expected = {"common/startup_common.lua", "common/.hidden/startup_h.lua",
                                               "app/startupA.lua", "app/startup_b.lua", "app/sub/startup_c.lua"};
    EXPECT_EQ(collect(L"startup"), expected);
}

// Scripts anyone else may write are never run: a group- or other-writable
// script or folder is refused and logged, the rest still found.
TEST_F(ScriptFoldersTest, ScriptsOthersCanWriteAreRefused)
{
    file("common/startup_ok.lua");
    file("common/startup_group.lua", fs::perms::group_write);
    file("app/open/startup_inside.lua");
    fs::permissions(folder.path() / "app/open", fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(collect(L"startup"), std::vector<std::string>{"common/startup_ok.lua"});
    EXPECT_TRUE(kalvora::trustedScript(KQutils::stringToWstring((folder.path() / "common/startup_group.lua").string()))
                    .empty());

    bool found = true;
    EXPECT_TRUE(kalvora::listScriptFolder(folder.wide() + L"app/open/", found).empty());
    EXPECT_FALSE(found);
    kalvora::listScriptFolder(folder.wide() + L"missing/", found);
    EXPECT_FALSE(found);
}

TEST_F(ScriptFoldersTest, LayoutFolderListsItsOwnScriptsOnly)
{
    file("Layout/b.lua");
    file("Layout/a.lua");
    file("Layout/notes.txt");
    file("Layout/deeper/c.lua");
    bool found = false;
    const std::vector<std::wstring> scripts = kalvora::listScriptFolder(folder.wide() + L"Layout/", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(scripts, (std::vector<std::wstring>{folder.wide() + L"Layout/a.lua", folder.wide() + L"Layout/b.lua"}));
}

// For "a.b" Lua's all-in-one searcher opens the library of the root name,
// a.so: a refused a.so is refused for every name below it too, before any
// of its code runs.
TEST_F(ScriptFoldersTest, RequireRefusesTheRootLibraryOfADottedName)
{
    const fs::path open = folder.path() / "open";
    fs::create_directories(open);
    fs::copy_file(NOT_A_PLUGIN_PATH, open / "evil.so");
    fs::permissions(open, fs::perms::all);
    const fs::path mark = folder.path() / "constructor-ran";
    setenv("KALVORA_TEST_CONSTRUCTOR_MARK", mark.c_str(), 1);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const std::string setup = "package.path = '' package.cpath = '" + (open / "?.so").string() + "'";
    ASSERT_EQ(luaL_dostring(L, setup.c_str()), 0);
    kalvora::requireTrustedModulesOnly(L);
    for (const char* name : {"evil", "evil.x", "evil.x.y"}) {
        SCOPED_TRACE(name);
        lua_getglobal(L, "require");
        lua_pushstring(L, name);
        ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
        const std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        EXPECT_NE(message.find("module file '" + (open / "evil.so").string() + "' refused"), std::string::npos)
            << message;
    }
    lua_close(L);
    unsetenv("KALVORA_TEST_CONSTRUCTOR_MARK");
    EXPECT_FALSE(fs::exists(mark)) << "the library's constructor never ran";
    fs::permissions(open, fs::perms(0755));
}

} // namespace framework_pieces_test
