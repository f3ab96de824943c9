// The buffered logger hands its messages on in order, at their levels, once.
#include "platform/kqutils/BufferedLogger.h"

#include <gtest/gtest.h>

namespace BufferedLoggerTest {

using KQutils::BasicLogger;
using KQutils::BufferedLogger;

TEST(BufferedLoggerTest, FlushPassesEveryMessageInOrderAtItsLevelOnce)
{
    BufferedLogger buffer;
    // The four calls use different text forms: wide literal, string object, narrow text and
    // format. Each must be stored as one wide message.
    buffer.log(BasicLogger::Warn, L"first");
    buffer.log(BasicLogger::Info, std::wstring(L"second"));
    buffer.log(BasicLogger::ERR, "third");
    buffer.logFormatted(BasicLogger::Debug, L"%ls %d", L"fourth", 4);

    // A second buffer serves as the target because its stored messages can be read back with their
    // levels.
    BufferedLogger target;
    buffer.flushBuffer(target);
    const std::vector<BufferedLogger::Message> expected{{BasicLogger::Warn, L"first"},
                                                        {BasicLogger::Info, L"second"},
                                                        {BasicLogger::ERR, L"third"},
                                                        {BasicLogger::Debug, L"fourth 4"}};
    EXPECT_EQ(target.getMessages(), expected);
    EXPECT_TRUE(buffer.getMessages().empty());
    // The first flush emptied the buffer, so this one must add nothing: the count stays 4, not 8.
    buffer.flushBuffer(target);
    EXPECT_EQ(target.getMessages().size(), 4u);
}

} // namespace BufferedLoggerTest
