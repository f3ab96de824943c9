// The log view plug-in in a framework with a main frame: what it needs,
// the log it shows, dropped text, the Lua table plugin80, unregistration.
#include "framework/plugins/Plugin.h"
#include "plugins/logsight/LogViewWindow.h"
#include "plugins/logsight/Logsight.h"
#include "plugins/logsight/tests/LogsightFixture.h"
#include "widgets/list/KQListControl.h"

#include <memory>

namespace LogsightPluginTest {

using namespace logsight;

// Runs the log view plug-in against a framework with a main frame and checks what it adds and what
// it takes away again. Tests call registerPlugin after any set-up that must come earlier, such as
// log lines or command-line arguments, then log lines or run Lua and read the window's rows. The
// registered flag tells TearDown whether the plug-in still has to be unregistered, so a test that
// unregisters it must clear the flag.
class LogsightPluginTest : public logsight::testing::LogsightFixture {
protected:
    void SetUp() override
    {
        LogsightFixture::SetUp();
        windows->setMainFrame(frame);
    }
    // The order matters: the plug-in goes while the main frame still exists, then the window
    // manager lets go of the frame, and only then does the base destroy it.
    void TearDown() override
    {
        if (registered)
            plugin.unregisterPlugin();
        windows->setMainFrame(nullptr);
        LogsightFixture::TearDown();
    }
    void registerPlugin()
    {
        ASSERT_TRUE(plugin.supportsApplication({L"kalvora", L"Corvantis"}));
        plugin.registerPlugin();
        // Set before the window is checked, so TearDown unregisters the plug-in even if that check
        // fails.
        registered = true;
        ASSERT_NE(plugin.getWindow(), nullptr);
    }
    /// The window's last row as "<type>|<text>".
    std::string lastRow() const
    {
        // Needs at least one row: for an empty list the index would be -1.
        const wxUtils::KQListControl& list = plugin.getWindow()->getList();
        const int last = list.getItemCount() - 1;
        return (list.getItemTextByIndex(last, 0) + "|" + list.getItemTextByIndex(last, 1)).utf8_string();
    }
    /// How many handlers the event has.
    std::string handlerCount(const char* event)
    {
        // Lua's length operator counts the event's handlers. The result is text, so counts are
        // compared for equality only.
        run(std::string("n = #EVENTS.") + event);
        return global("n");
    }

    Logsight plugin;
    bool registered = false;
};

TEST_F(LogsightPluginTest, DescribesItselfAndNeedsAMainFrame)
{
    VEK::PluginInfo info;
    plugin.fillPluginInfo(info);
    EXPECT_EQ(info.getID(), 80u);
    EXPECT_EQ(info.getVersion(), 1u);
    EXPECT_EQ(std::wstring(info.getName()), L"Logsight");
    EXPECT_EQ(std::wstring(info.getVersionString()), L"Version 1.0");
    EXPECT_EQ(std::wstring(info.getDescription()), L"The Log View");
    EXPECT_TRUE(info.getPluginDependencies().empty());

    // The same names are accepted in registerPlugin, so the missing main frame alone makes the
    // answer no.
    windows->setMainFrame(nullptr);
    EXPECT_FALSE(plugin.supportsApplication({L"kalvora", L"Corvantis"}));
}

TEST_F(LogsightPluginTest, RegisteredItShowsTheFileAndEveryLineLoggedAfter)
{
    // Logged before any handler of the plug-in exists, so it can reach the window only by way of
    // the log file.
    logger().log(KQutils::BasicLogger::Info, L"before the plug-in");
    registerPlugin();
    VEK::RegisteredWindowData data;
    ASSERT_TRUE(windows->lookupWindowData(52, data));
    EXPECT_EQ(data.window, plugin.getWindow());
    EXPECT_EQ(data.name, "Log");
    EXPECT_EQ(plugin.getWindow()->GetName(), "LogViewWindow");
    EXPECT_EQ(plugin.getWindow()->getList().getItemTextByIndex(0, 1), "before the plug-in");

    // The row is expected as soon as log returns; no events are processed in between.
    logger().log(KQutils::BasicLogger::Warn, L"now");
    EXPECT_EQ(lastRow(), "Warning|now");
    logger().log(KQutils::BasicLogger::StdOut, L"printed");
    EXPECT_EQ(lastRow(), "StdOut|printed");

    // Text dropped on the window is logged, and so shown.
    LogDropTarget drop;
    EXPECT_TRUE(drop.OnDropText(5, 5, "dropped text"));
    EXPECT_EQ(lastRow(), "Info|dropped text");
    // The drop goes through the logger and not straight into the list, so it is also found once as
    // a logged line.
    EXPECT_EQ(count(" (Info): dropped text"), 1);
    EXPECT_NE(plugin.getWindow()->GetDropTarget(), nullptr);
}

TEST_F(LogsightPluginTest, WithNoReloadLogFileTheWindowStartsEmpty)
{
    logger().log(KQutils::BasicLogger::Info, L"before the plug-in");
    // Must come before registration, which is when the log file would be read.
    setArguments({L"--noreloadlogfile"});
    registerPlugin();
    EXPECT_EQ(plugin.getWindow()->getList().getItemCount(), 0);
    logger().log(KQutils::BasicLogger::ERR, L"after");
    EXPECT_EQ(lastRow(), "ERROR|after");
}

TEST_F(LogsightPluginTest, ScriptsFeedAndFilterTheWindowThroughPlugin80)
{
    // Starts the window without the file's lines, so the rows below come from the script's calls.
    setArguments({L"--noreloadlogfile"});
    registerPlugin();
    run("assert(type(plugin80.__object) == 'userdata')");
    run("plugin80:logdebug('dbg') plugin80:logwarning('w')");
    EXPECT_EQ(lastRow(), "Warning|w");
    run("plugin80:showWarnings(false) shown = plugin80:areWarningsShown()");
    EXPECT_EQ(global("shown"), "false");
    EXPECT_FALSE(plugin.getWindow()->isLevelShown(LevelWarn));
    // With warnings hidden the last row is the debug message logged before "w".
    EXPECT_EQ(lastRow(), "Debug|dbg");
    run("plugin80:showTypeColumn(false) types = plugin80:isTypeColumnShown()");
    EXPECT_EQ(global("types"), "false");
    run("plugin80:clear()");
    EXPECT_EQ(plugin.getWindow()->getList().getItemCount(), 0);
    // The argument only stops the load at registration; a script can still ask for the file.
    run("plugin80:loadVEKLogFile()");
    EXPECT_GT(plugin.getWindow()->getList().getItemCount(), 0);
}

TEST_F(LogsightPluginTest, UnregisteredNoTableNoWindowAndNoHandlerRemain)
{
    // Taken as the starting point because the event may have handlers of its own; the count must
    // return to this, not to zero.
    const std::string before = handlerCount("LOG_INFO");
    registerPlugin();
    EXPECT_NE(handlerCount("LOG_INFO"), before);
    plugin.unregisterPlugin();
    registered = false;
    EXPECT_EQ(global("plugin80"), "nil");
    EXPECT_EQ(plugin.getWindow(), nullptr);
    VEK::RegisteredWindowData data;
    EXPECT_FALSE(windows->lookupWindowData(52, data));
    // One starting count serves all five events, so they are expected to begin with equally many
    // handlers.
    for (const char* event : {"LOG_INFO", "LOG_WARN", "LOG_ERR", "LOG_DEBUG", "LOG_STDOUT"})
        EXPECT_EQ(handlerCount(event), before) << event;
    logger().log(KQutils::BasicLogger::Info, L"after unregistration"); // reaches no handler
    EXPECT_EQ(count(" (Info): after unregistration"), 1);
}

TEST_F(LogsightPluginTest, DeletedWhileRegisteredItLeavesNoHandlerBehind)
{
    const std::string before = handlerCount("LOG_WARN");
    // A plug-in of its own, not the fixture's, so that the test can delete it; registered stays
    // false and TearDown leaves the other alone.
    auto dropped = std::make_unique<Logsight>();
    ASSERT_TRUE(dropped->supportsApplication({L"kalvora", L"Corvantis"}));
    dropped->registerPlugin();
    dropped.reset(); // as the plug-in manager does with plug-ins still loaded at its end
    EXPECT_EQ(global("plugin80"), "nil");
    EXPECT_EQ(handlerCount("LOG_WARN"), before);
    // A handler left behind would be called here with its plug-in already gone.
    logger().log(KQutils::BasicLogger::Warn, L"reaches no deleted plug-in");
    EXPECT_EQ(count(" (Warn): reaches no deleted plug-in"), 1);
    // Deleting the plug-in leaves its window registered, so the test removes the entry itself
    // before TearDown destroys the frame.
    ASSERT_TRUE(windows->unregisterWindow(52));
}

} // namespace LogsightPluginTest
