// Reading the framework's log file back into log view messages.
#include "framework/tests/FrameworkFixture.h"
#include "plugins/logsight/LogMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace LogMessagesTest {

using namespace logsight;

/// The messages of `lines` read one after another.
LogMessages read(std::initializer_list<const char*> lines)
{
    // All lines go into one container, because a line without a tag takes its level from the
    // message before it; the order of the arguments is part of the test.
    LogMessages messages;
    for (const char* line : lines)
        appendLogFileLine(wxString::FromUTF8(line), messages);
    return messages;
}

// A line of the file and the level and text it must give when read alone.
struct LineCase {
    const char* line;
    int level;
    const char* text;
};

TEST(LogMessagesTest, OneLineGivesItsLevelAndJustItsText)
{
    const LineCase cases[] = {
        {"20110314170509 (Warn): text", LevelWarn, "text"},
        {"(Warn): text", LevelWarn, "text"},
        {"20110314170509 (Info): Kalvora version 3.0 started.", LevelInfo, "Kalvora version 3.0 started."},
        {"20110314170509 (ERR): failed (twice)", LevelError, "failed (twice)"},
        {"20110314170509 (Debug): d", LevelDebug, "d"},
        {"20110314170509 (StdOut): printed", LevelStdOut, "printed"},
        {"(Note): x", LevelInfo, "x"},
        {"   (ERR): indented\tand tabbed", LevelError, "indented  and tabbed"},
        // A stamp that is no number makes the tag unknown: Info, the text after it.
        {"2011x (Warn): y", LevelInfo, "y"},
        // A tag with too little after it stays text.
        {"(Warn):x", LevelInfo, "(Warn):x"},
    };
    // Each line is read into a fresh container, so no earlier message can lend it a level. The
    // size is asserted first because the checks below index element 0.
    for (const LineCase& c : cases) {
        const LogMessages messages = read({c.line});
        ASSERT_EQ(messages.size(), 1u) << c.line;
        EXPECT_EQ(messages[0].level, c.level) << c.line;
        EXPECT_EQ(messages[0].text, wxString::FromUTF8(c.text)) << c.line;
        EXPECT_FALSE(messages[0].continuation) << c.line;
    }
}

TEST(LogMessagesTest, LineWithoutStampOrTagContinuesTheMessageBefore)
{
    // "second" must take Warn, which differs from the Info default, and "fourth" must take Info
    // from "third", the nearest message, rather than Warn from the first.
    const LogMessages messages = read({"20110314170509 (Warn): first", "second", "(Info): third", "fourth"});
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].level, LevelWarn);
    EXPECT_TRUE(messages[1].continuation);
    EXPECT_EQ(messages[1].text, "second");
    EXPECT_EQ(messages[3].level, LevelInfo);
    EXPECT_TRUE(messages[3].continuation);
    // A continuation before any message is Info.
    EXPECT_EQ(read({"alone"}).at(0).level, LevelInfo);
}

TEST(LogMessagesTest, LinesWithoutTextAreDropped)
{
    // A valid stamp and tag do not save a line: with only blanks after them it gives no message,
    // not an empty one.
    EXPECT_TRUE(read({"", "   ", "\t", "20110314170509 (Warn):   \t", "(Info):  "}).empty());
}

TEST(LogMessagesTest, FilterKeepsTheShownLevelsInOrder)
{
    const LogMessages all = read({"(Info): a", "(Warn): b", "(ERR): c", "(Warn): d", "(StdOut): e"});
    // The mask holds two levels, so of a to e the second, fourth and fifth remain: b, d and e.
    const LogMessages warnings = filterMessages(all, levelBit(LevelWarn) | levelBit(LevelStdOut));
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].text, "b");
    EXPECT_EQ(warnings[1].text, "d");
    EXPECT_EQ(warnings[2].text, "e");
    EXPECT_TRUE(filterMessages(all, 0).empty());
    // Numbers just outside the levels on either side give an empty mask, which selects nothing.
    EXPECT_EQ(levelBit(5), 0u);
    EXPECT_EQ(levelBit(-1), 0u);
}

// Gives the file tests a suite name of their own on top of the framework fixture, which supplies
// the logger, its file and the folder.
class LogFileTest : public VEK::testing::FrameworkTest {};

TEST_F(LogFileTest, FileTheLoggerWritesReadsBackAsLogged)
{
    logger().log(KQutils::BasicLogger::Warn, L"careful\nsecond line");
    logger().log(KQutils::BasicLogger::ERR, L"broken \u00e9t\u00e9");
    logger().log(KQutils::BasicLogger::StdOut, L"printed");
    LogMessages messages;
    ASSERT_TRUE(readLogFile(wxString(logFile.wstring()), messages));
    // Three calls give four messages, because the line break in the first one splits it: 2 + 1 +
    // 1.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].level, LevelWarn);
    EXPECT_EQ(messages[0].text, "careful");
    EXPECT_EQ(messages[1].level, LevelWarn);
    EXPECT_TRUE(messages[1].continuation);
    EXPECT_EQ(messages[1].text, "second line");
    EXPECT_EQ(messages[2].level, LevelError);
    EXPECT_EQ(messages[2].text, wxString(L"broken \u00e9t\u00e9"));
    EXPECT_EQ(messages[3].level, LevelStdOut);
}

TEST_F(LogFileTest, CrlfLinesAndBytesThatAreNoUtf8AreRead)
{
    // The byte e9 followed by a carriage return is not valid UTF-8; the line must still be read,
    // with that byte as the character U+00E9. The carriage returns must not end up in the texts.
    VEK::testing::writeFile(folder / "crlf.txt", "20110314170509 (Warn): one\r\ntwo\r\n(ERR): caf\xe9\r\n");
    LogMessages messages;
    ASSERT_TRUE(readLogFile(wxString((folder / "crlf.txt").wstring()), messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "one");
    EXPECT_EQ(messages[1].text, "two");
    EXPECT_EQ(messages[1].level, LevelWarn);
    EXPECT_EQ(messages[2].text, wxString(L"caf\u00e9"));

    // A file that cannot be opened is reported by the return value and adds no messages.
    LogMessages none;
    EXPECT_FALSE(readLogFile(wxString((folder / "missing.txt").wstring()), none));
    EXPECT_TRUE(none.empty());
}

} // namespace LogMessagesTest
