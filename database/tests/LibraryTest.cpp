/*
 * Exercises the logging entry points, the library's global identity and logger, and the wide
 * format helpers. Constructing a TestLogger makes it the current logger and leaving its scope
 * brings back the one before, so the tests log through the global functions and then look at the
 * lines it collected. Tests that set the logger by hand put the earlier one back themselves.
 */
#include "database/Library.h"
#include "database/base/StringFormat.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db {
namespace {

using test::TestLogger;

struct LoggedLine {
    KQutils::BasicLogger::Level level;
    std::wstring text;
};

// Logs one line at each level, and answers the lines a logger keeping every
// level gets, in order.
std::vector<LoggedLine> logOneLineAtEachLevel()
{
    // %s is given a wide string and %c a wide character, so these lines also cover the rewriting
    // of formats.
    EXPECT_TRUE(logInfo(L"info %d", 1));
    EXPECT_TRUE(logWarning(L"warn %s", L"wide"));
    EXPECT_TRUE(logError(L"error %c!", L'x'));
    return {{KQutils::BasicLogger::Info, L"KQDatabase : info 1"},
            {KQutils::BasicLogger::Warn, L"KQDatabase : warn wide"},
            {KQutils::BasicLogger::ERR, L"KQDatabase : error x!"}};
}

void expectLines(const TestLogger& logger, const std::vector<LoggedLine>& expected)
{
    // ASSERT_EQ leaves this helper on a size mismatch, which protects the indexing below; the
    // calling test itself carries on.
    ASSERT_EQ(logger.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logger.lines[i].level, expected[i].level) << i;
        EXPECT_EQ(logger.lines[i].text, expected[i].text) << i;
    }
}

TEST(LibraryLog, LevelsAndPrefix)
{
    TestLogger logger;
    // The lines are logged while the argument is evaluated. `logger` is passed by reference, so it
    // already holds them when the helper's body runs.
    expectLines(logger, logOneLineAtEachLevel());
}

TEST(LibraryLog, LongMessageIsCutAfter2034Characters)
{
    TestLogger logger;
    const std::wstring longName(5000, L'n');
    logError(L"%s", longName.c_str());
    ASSERT_EQ(logger.lines.size(), 1u);
    // The limit applies to the message without its prefix. The prefix has 13 characters, so the
    // whole line comes to 2047.
    EXPECT_EQ(logger.lines[0].text, L"KQDatabase : " + std::wstring(2034, L'n'));

    // Emptied so that lines[0] below is the second message, which has exactly the permitted length
    // and must arrive whole.
    logger.lines.clear();
    const std::wstring exact(2034, L'e');
    logInfo(L"%s", exact.c_str());
    EXPECT_EQ(logger.lines[0].text, L"KQDatabase : " + exact);
}

// Keeps every line it is given, but accepts warnings and errors only.
class NoInfoLogger : public TestLogger {
public:
    bool accepts(Level level) const override { return level != Info; }
};

TEST(LibraryLog, LevelTheLoggerRefusesIsDroppedAndTheOthersFormattedAsEver)
{
    NoInfoLogger logger;
    std::vector<LoggedLine> kept = logOneLineAtEachLevel();
    // The info line is logged first, so removing the front element leaves the warning and the
    // error.
    kept.erase(kept.begin());
    expectLines(logger, kept);
}

TEST(LibraryLog, NoLoggerDropsMessageAndAnswersTrue)
{
    // The logger is global, so the old one is remembered and put back at the end for the tests
    // that follow.
    KQutils::BasicLogger* previous = setLogger(nullptr);
    EXPECT_EQ(getLogger(), nullptr);
    EXPECT_TRUE(logError(L"dropped %s", L"x"));
    EXPECT_TRUE(logWarning(L"dropped"));
    EXPECT_TRUE(logInfo(L"dropped"));
    setLogger(previous);
}

TEST(LibraryLog, SetLoggerAnswersThePreviousOne)
{
    TestLogger first;
    {
        // The inner scope ends the life of `second` before the last check, which expects `first`
        // to be current again.
        TestLogger second;
        EXPECT_EQ(getLogger(), &second);
    }
    EXPECT_EQ(getLogger(), &first);
}

TEST(Library, InitStoresProductIdentityAndLogger)
{
    KQutils::BasicLogger* previous = getLogger();
    TestLogger logger;
    initLibrary(&logger, L"Kalvora", L"1.2");
    EXPECT_EQ(getProductID(), L"Kalvora");
    EXPECT_EQ(getProductVersion(), L"1.2");
    EXPECT_EQ(getLogger(), &logger);
    // Restored while the local `logger` still exists, so that the global pointer does not outlast
    // it.
    setLogger(previous);
    EXPECT_EQ(getProfiler(), nullptr);
    EXPECT_EQ(InvalidClassID(), L"InvalidClassID");
}

TEST(StringFormat, WideConversionsAreRewrittenOnly)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // The cases cover flags and widths before the conversion, an existing "l" that must not be
    // doubled, "%%" followed by a plain "s", and a lone "%" at the end.
    const Case cases[] = {
        {L"%s", L"%ls"},         {L"%-10s|", L"%-10ls|"}, {L"%ls", L"%ls"},     {L"100%%s", L"100%%s"},
        {L"%c%d", L"%lc%d"},     {L"%08x", L"%08x"},      {L"%.3f %s", L"%.3f %ls"},
        {L"trailing %", L"trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toWideFormat(c.in), c.out) << c.in;
}

TEST(StringFormat, GrowsBeyondTheFirstBuffer)
{
    const std::wstring big(100000, L'b');
    EXPECT_EQ(formatString(L"<%s>", big.c_str()), L"<" + big + L">");
}

} // namespace
} // namespace db
