#include "platform/kqutils/BasicLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

namespace {

// Records the lines of the abstract operation only.
class LineLogger : public KQutils::BasicLogger {
public:
    void log(Level, const wchar_t* text) override { lines.push_back(text); }
    std::vector<std::wstring> lines;
};

// Takes the string-object form itself.
class StringLogger : public LineLogger {
public:
    std::vector<std::wstring> strings;

protected:
    void logString(Level, const std::wstring& text) override { strings.push_back(text); }
};

TEST(BasicLoggerTest, EveryTextFormReachesTheWideLog)
{
    LineLogger logger;
    KQutils::BasicLogger& base = logger;
    base.log(KQutils::BasicLogger::Info, std::wstring(L"object"));
    base.log(KQutils::BasicLogger::Info, "na\xC3\xAFve");
    base.log(KQutils::BasicLogger::Info, static_cast<const char*>(nullptr));
    base.logFormatted(KQutils::BasicLogger::ERR, L"%ls=%d", L"count", 3);
    EXPECT_EQ(logger.lines, (std::vector<std::wstring>{L"object", L"na\u00EFve", L"", L"count=3"}));
}

// Records what reaches it at any level, but accepts warnings only.
class WarningLogger : public LineLogger {
public:
    bool accepts(Level level) const override { return level == Warn; }
};

TEST(BasicLoggerTest, FormattedLineAtARefusedLevelNeverReachesTheLog)
{
    WarningLogger logger;
    for (const auto level : {KQutils::BasicLogger::Info, KQutils::BasicLogger::Warn, KQutils::BasicLogger::ERR,
                             KQutils::BasicLogger::Debug, KQutils::BasicLogger::StdOut})
        logger.logFormatted(level, L"%ls=%d", L"level", static_cast<int>(level));
    EXPECT_EQ(logger.lines, std::vector<std::wstring>{L"level=1"});
}

TEST(BasicLoggerTest, OverriddenStringFormGetsTheObject)
{
    StringLogger logger;
    KQutils::BasicLogger& base = logger;
    base.log(KQutils::BasicLogger::Warn, std::wstring(L"kept"));
    EXPECT_EQ(logger.strings, std::vector<std::wstring>{L"kept"});
    EXPECT_TRUE(logger.lines.empty());
}

TEST(BasicLoggerTest, FormattedOutputIsCutToTheBuffer)
{
    LineLogger logger;
    const std::wstring longText(KQutils::BasicLogger::FormatBufferSize + 100, L'x');
    logger.logFormatted(KQutils::BasicLogger::Info, L"%ls", longText.c_str());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].size(), static_cast<std::size_t>(KQutils::BasicLogger::FormatBufferSize - 1));
}

// formatTruncated first tries a small buffer and grows it only when the
// output does not fit: lengths on either side of each step come out whole
// up to the buffer size and cut there (within the cap of 64 times the
// buffer, past which the output is given up).
std::wstring formatTruncatedOf(std::size_t bufferSize, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = KQutils::formatTruncated(bufferSize, format, args);
    va_end(args);
    return text;
}

TEST(BasicLoggerTest, FormattedTextIsWholeOrCutAtEveryLength)
{
    for (const std::size_t bufferSize : {std::size_t{1}, std::size_t{40}, std::size_t{256}, std::size_t{16384}}) {
        for (const std::size_t length : {0, 1, 39, 40, 254, 255, 256, 257, 511, 512, 513, 3000, 16383, 16384, 20000}) {
            if (length >= bufferSize * 64)
                continue;
            const std::wstring text(length, L'y');
            const std::wstring expected = text.substr(0, std::min(length, bufferSize - 1));
            EXPECT_EQ(formatTruncatedOf(bufferSize, L"%ls", text.c_str()), expected)
                << "buffer " << bufferSize << ", length " << length;
        }
    }
}

TEST(BasicLoggerTest, PercentSignsInArgumentsStayText)
{
    LineLogger logger;
    logger.logFormatted(KQutils::BasicLogger::Info, L"path %ls", L"|a%s%n|b");
    EXPECT_EQ(logger.lines.at(0), L"path |a%s%n|b");
}

} // namespace
