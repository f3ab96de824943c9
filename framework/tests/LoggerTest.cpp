/*
 * Tests what the logger writes, whom it tells and what feeds it. The tests log through C++ calls,
 * Lua calls and the standard streams, then compare the log file through logLines(), whose lines
 * come without the time stamp. The file, the Lua state and the standard streams are shared within
 * a test, so a test clears or removes the file before it counts on exact contents. Several tests
 * log from inside a listener or an event handler, where a logger that announced such lines again
 * would never stop.
 */
#include "framework/tests/FrameworkFixture.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace VEK {
namespace logger_test {
using LoggerTest = testing::FrameworkTest;
using Level = KQutils::BasicLogger::Level;

TEST_F(LoggerTest, LinesCarryTheTimeAndTheLevelTag)
{
    // Line ends at the end of a text are cut before it is written: "x\r\n" gives the single line "
    // (Warn): x", and a lone "\n" leaves nothing, so no line at all. A level without a tag, here
    // 5, writes the bare text.
    const struct {
        Level level;
        const wchar_t* text;
        const char* line; // without the time stamp; empty: nothing logged
    } cases[] = {
        {Level::Info, L"text", " (Info): text"},
        {Level::Warn, L"x\r\n", " (Warn): x"},
        {Level::ERR, L"caf\u00e9", " (ERR): caf\xc3\xa9"},
        {Level::Debug, L"d\n\n", " (Debug): d"},
        {Level::StdOut, L"out", " (StdOut): out"},
        {static_cast<Level>(5), L"untagged", "untagged"},
        {Level::Info, L"\n", ""},
        {Level::Info, L"", ""},
    };
    for (const auto& c : cases) {
        // Each case expects the whole file to hold its line alone, so what the case before it
        // wrote has to go first.
        std::filesystem::remove(logFile);
        logger().log(c.level, c.text);
        // An empty `line` becomes an empty vector, not a vector with one empty string, which would
        // stand for a blank line in the file.
        EXPECT_EQ(logLines(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.line;
    }
    testing::writeFile(logFile, "an older session\n");
    logger().clearLog();
    logger().log(Level::Info, L"one"); // replaces the file; the later lines append
    logger().logf(Level::Info, L"%ls %d", L"two", 2);
    logger().log(Level::Info, "three");
    const std::string raw = testing::readFile(logFile);
    // Each D stands for one digit of the time stamp. No other part of the expected text has a
    // capital D, so the loop below can tell the two kinds of character apart.
    const std::string expected = "DDDDDDDDDDDDDD (Info): one\nDDDDDDDDDDDDDD (Info): two 2\nDDDDDDDDDDDDDD (Info): three\n";
    // Stops the test on a different length, so that the loop may index both strings with the same
    // `i`. It also fails if the older session's line is still there.
    ASSERT_EQ(raw.size(), expected.size()) << raw;
    for (std::size_t i = 0; i < raw.size(); ++i)
        EXPECT_TRUE(expected[i] == 'D' ? std::isdigit(static_cast<unsigned char>(raw[i])) != 0 : raw[i] == expected[i])
            << "at " << i << ": " << raw;
}

/// Records what it hears and logs a line of its own for each (which must
/// reach the file but no listener).
class EchoingListener : public Logger::Listener {
public:
    explicit EchoingListener(Logger& logger) : m_logger(logger) {}
    void onLogged(Level level, const std::wstring& text) override
    {
        // The level is kept as its number, so an ERR message "failed" is recorded as "2 failed".
        heard.push_back(std::to_wstring(level) + L" " + text);
        m_logger.log(Level::Info, L"echo");
    }
    std::vector<std::wstring> heard;

private:
    Logger& m_logger;
};

TEST_F(LoggerTest, ListenersHearWhatIsLoggedWhileAttached)
{
    EchoingListener listener(logger());
    logger().log(Level::Info, L"before");
    {
        // Attaches the listener for this block only; the scope's end detaches it, which is why
        // "after" is not heard.
        const Logger::ListenerScope scope(&logger(), listener);
        logger().log(Level::ERR, L"failed\n");
        logger().log(Level::StdOut, L"printed");
        logger().log(Level::Info, L""); // empty: dropped
    }
    logger().log(Level::Info, L"after");
    EXPECT_EQ(listener.heard, (std::vector<std::wstring>{L"2 failed", L"4 printed"}));
    const std::vector<std::string> lines = logLines();
    // One echo for each of the two messages heard. The empty text adds none, and neither do the
    // echoes themselves.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " (Info): echo"), 2) << "its own lines reach the file";
    const Logger::ListenerScope nothing(nullptr, listener); // no logger: attaches nowhere
}

TEST_F(LoggerTest, SuppressedErrorsOnlySetTheLastError)
{
    logger().clearLog();
    logger().suppressLogging_l(true);
    // While logging is suppressed, an error still becomes the last error, and the Info text after
    // it does not replace it.
    logger().log(Level::ERR, L"hidden failure");
    logger().log(Level::Info, L"hidden");
    logger().suppressLogging_l(false);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(logger().getLastError(), L"hidden failure");
    run("last = app.getLastError(); app.suppressLogging(true); app.log('quiet'); app.suppressLogging(false); "
        "app.log('heard')");
    EXPECT_EQ(global("last"), "hidden failure");
    EXPECT_EQ(logLines(), std::vector<std::string>{" (Info): heard"});
    // pcall turns a raised error into false. The `or` makes `ok` true if either call accepts its
    // wrong argument, so "false" shows that both refuse.
    run("ok = pcall(app.log, 5) or pcall(app.suppressLogging, 'yes')");
    EXPECT_EQ(global("ok"), "false");
}

TEST_F(LoggerTest, LogEventsAreRaisedOnceAndNotFromTheirOwnHandlers)
{
    struct Warner {
        Logger* logger;
        int warn(LuaPlus::LuaState* state)
        {
            logger->log(Level::Warn, state->Stack(1).GetString());
            return 0;
        }
    } warner{&logger()};
    scripts().getLuaState()->GetGlobals().Register(L"warn", warner, &Warner::warn);
    // Both handlers log while LOG_WARN is being raised: this one through another warning,
    // warnAgain through LOG. W.on is added as a method and gets its table as `self`, while
    // warnAgain is a plain global function.
    run("seen = {}; W = {}; function W.on(self, text) seen[#seen + 1] = text; warn('echo ' .. text) end");
    run("function warnAgain(text) seen[#seen + 1] = 'f:' .. text; LOG(_G, 'inner') end");
    scripts().addFunctionToEvent(L"LOG_WARN", L"W", L"on");
    scripts().addFunctionToEvent(L"LOG_WARN", L"warnAgain");
    logger().clearLog();
    logger().log(Level::Warn, L"careful");
    run("n, first, second = #seen, seen[1], seen[2]");
    EXPECT_EQ(global("n"), "2"); // the handlers' own warning raised no second event
    EXPECT_EQ(global("first"), "careful");
    EXPECT_EQ(global("second"), "f:careful");
    // The table's address differs from run to run, so it is taken from the global itself;
    // substr(7) drops the seven characters of "table: " before it.
    EXPECT_EQ(logLines(), (std::vector<std::string>{" (Warn): careful", " (Warn): echo careful",
                                                    " (Info): LUA LOG: table: " + global("_G").substr(7) + " inner "}));
    logger().log(Level::Warn, L"again");
    run("n = #seen");
    EXPECT_EQ(global("n"), "4"); // the flag was cleared after the first event

    // With RaiseEvents alone the handlers still run, but neither the warning nor what they log in
    // turn may create the file again.
    logger().enableLogging(Logger::RaiseEvents);
    std::filesystem::remove(logFile);
    logger().log(Level::Warn, L"events only");
    EXPECT_FALSE(std::filesystem::exists(logFile));
    run("last = seen[#seen]");
    EXPECT_EQ(global("last"), "f:events only");
}

TEST_F(LoggerTest, StandardStreamsReachTheLog)
{
    logger().clearLog();
    std::cout << "a" << std::endl;
    // The text, the number and the line end are separate writes, yet they must come out as the one
    // line "wide 42".
    std::wcout << L"wide " << 42 << L"\n" << std::flush;
    std::cerr << "to the saved error stream only" << std::endl;
    EXPECT_EQ(logLines(), (std::vector<std::string>{" (StdOut): a", " (StdOut): wide 42"}));
}

// Fault guarded: the standard-output buffer held its lock while the log's
// handlers ran, so a "LOG_STDOUT" handler that printed waited on itself.
TEST_F(LoggerTest, StdOutHandlerThatPrintsIsLoggedOnceAndDoesNotHang)
{
    struct Printer {
        int print(LuaPlus::LuaState* state)
        {
            std::cout << "echo " << KQutils::wstringToString(state->Stack(1).GetString()) << std::endl;
            return 0;
        }
    } printer;
    scripts().getLuaState()->GetGlobals().Register(L"printOut", printer, &Printer::print);
    run("heard = 0; function onOut(text) heard = heard + 1; printOut(text) end");
    scripts().addFunctionToEvent(L"LOG_STDOUT", L"onOut");
    logger().clearLog();
    // One printed line calls the handler once. The handler's own print is logged too but raises no
    // further event; otherwise `heard` would go past 1.
    std::cout << "Load file took 3 ms" << std::endl;
    EXPECT_EQ(global("heard"), "1");
    EXPECT_EQ(logLines(), (std::vector<std::string>{" (StdOut): Load file took 3 ms",
                                                    " (StdOut): echo Load file took 3 ms"}));
}

TEST_F(LoggerTest, FileThatCannotBeOpenedLosesOnlyThatMessage)
{
    // The folders "no/such" are not created, so the file cannot be opened. The message is not held
    // back for the next file either: only "kept" turns up there.
    logger().setFilename((folder / "no" / "such" / "log.txt").wstring());
    logger().log(Level::Info, L"lost");
    logger().setFilename(logFile.wstring());
    logger().log(Level::Info, L"kept");
    EXPECT_EQ(logLines(), std::vector<std::string>{" (Info): kept"});
}

} // namespace logger_test
} // namespace VEK
