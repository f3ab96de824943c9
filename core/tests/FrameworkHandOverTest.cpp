// The core on the framework: its main-loop entry is the framework record's,
// and the framework's logger and shared Lua state are the ones the
// application starts with.

#include "core/tests/CoreTestSupport.h"

#include "core/seams/MainLoop.h"
#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"
#include "platform/luaplus/LuaObject.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace KQX::test {
namespace framework_hand_over_test {
TEST(FrameworkHandOverTest, MainLoopEntryIsTheRecordsMember)
{
    // Compares addresses, not values: two separate entries that were both null would pass a
    // comparison by value.
    EXPECT_EQ(&MainLoopEntry(), &VEK::gVEK.mainLoop);
}

TEST(FrameworkHandOverTest, ApplicationLogsThroughTheFrameworkLoggerOnTheSharedState)
{
    // The process id keeps test runs going on at the same time from sharing a log file.
    const std::filesystem::path logFile = std::filesystem::temp_directory_path() /
                                          ("kalvora_handover_log-" + std::to_string(::getpid()) + ".txt");
    {
        // The framework objects live only in this block, so the logger is destroyed before the
        // file is read back.
        VEK::Logger logger;
        VEK::gVEK.logger = &logger;
        VEK::AutoCompleteManager autoComplete;
        VEK::gVEK.autoCompleteManager = &autoComplete;
        VEK::ScriptManager scripts;
        VEK::gVEK.scriptManager = &scripts;
        scripts.Init();
        logger.setFilename(logFile.wstring());
        // Both flags are needed: the file supplies the line checked at the end, and the events
        // reach the Lua handler.
        logger.enableLogging(VEK::Logger::LogToFile | VEK::Logger::RaiseEvents);
        logger.registerWithScripting();
        // The handler keeps its text in a global, which the C++ side reads from the same state
        // after the error is logged.
        ASSERT_EQ(scripts.getLuaState()->DoString(L"heard = '' function onErr(t) heard = t end"), 0);
        scripts.addFunctionToEvent(L"LOG_ERR", L"onErr");

        XApplication& app = XApplication::Instance();
        app.Startup(scripts.getLuaStateOwner(), &logger, L"");
        app.LogError(L"core says %ls", L"hello");
        const LuaPlus::LuaObject table = scripts.getLuaState()->GetGlobals().GetByName(L"app");
        EXPECT_TRUE(table.GetByName(L"scene").IsFunction());
        EXPECT_TRUE(table.GetByName(L"regex").IsFunction());
        EXPECT_EQ(std::wstring(scripts.getLuaState()->GetGlobals().GetByName(L"heard").GetString()),
                  L"core says hello");
        // Shut down while the logger and the Lua state still exist; the record is then cleared
        // before the locals it points to are destroyed.
        app.Shutdown();
        VEK::gVEK = {};
    }
    std::ifstream file(logFile);
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    // The first 14 characters are skipped without being compared; a shorter line would make substr
    // throw.
    EXPECT_EQ(line.substr(14), " (ERR): core says hello");
    std::filesystem::remove(logFile);
}

} // namespace framework_hand_over_test
} // namespace KQX::test
