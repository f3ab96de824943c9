/*
 * Checks the log functions and the profiling hooks, both of which work through one registered
 * object for the whole library. A SceneLogger registers itself while it lives, collects each line
 * with its level, and puts the earlier logger back when destroyed. Because that state is shared,
 * the tests depend on it being restored, and the profiling test needs a start with no profiler
 * set.
 */
#include "numerics/Profiler.h"
#include "scenegraph/Library.h"
#include "scenegraph/base/Profiling.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace log_test {

using test::SceneLogger;

TEST(SceneGraphLog, LinesCarryThePrefixAndTheLevel)
{
    SceneLogger logger;
    const std::wstring name = L"Arm%s|1";
    logInfo(L"Info %ls", name.c_str());
    logWarning(L"Warning %d", 7);
    logError(L"Error %lc", L'x');
    ASSERT_EQ(logger.lines.size(), 3u);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::Info);
    EXPECT_EQ(logger.lines[0].text, L"SceneGraph : Info Arm%s|1"); // names are arguments, not formats
    EXPECT_EQ(logger.lines[1].level, KQutils::BasicLogger::Warn);
    EXPECT_EQ(logger.lines[1].text, L"SceneGraph : Warning 7");
    EXPECT_EQ(logger.lines[2].level, KQutils::BasicLogger::ERR);
    EXPECT_EQ(logger.lines[2].text, L"SceneGraph : Error x");
}

TEST(SceneGraphLog, LongMessagesAreCutAfter2034Characters)
{
    SceneLogger logger;
    struct Case {
        size_t length;
        size_t logged;
    };
    // The limit counts the message without its prefix: 2035 letters are logged as 13 prefix
    // characters plus 2034 letters, 2047 in all.
    const Case cases[] = {{2033, 2033}, {2034, 2034}, {2035, 2034}, {10000, 2034}};
    for (const Case& c : cases) {
        logger.lines.clear();
        const std::wstring text(c.length, L'a');
        logError(L"%ls", text.c_str());
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0].text, L"SceneGraph : " + std::wstring(c.logged, L'a')) << c.length;
    }
}

TEST(SceneGraphLog, InitLibraryInstallsTheLoggerAndNothingLogsWithout)
{
    KQutils::BasicLogger* before = getLogger();
    {
        SceneLogger logger;
        // Removes the logger that the constructor has just registered, so that initLibrary has to
        // put it back.
        setLogger(nullptr);
        logError(L"lost");
        EXPECT_TRUE(logger.lines.empty());
        EXPECT_TRUE(initLibrary(&logger));
        EXPECT_EQ(getLogger(), &logger);
        logInfo(L"kept");
        EXPECT_EQ(logger.lines.size(), 1u);
        EXPECT_TRUE(termLibrary());
        // termLibrary leaves the logger registered; it is the end of this block that brings back
        // the earlier one.
        EXPECT_EQ(getLogger(), &logger);
    }
    EXPECT_EQ(getLogger(), before);
}

TEST(SceneGraphProfiling, SectionsGoToTheRegisteredProfiler)
{
    ASSERT_EQ(getProfiler(), nullptr);
    profilerBegin("Ignored"); // nothing registered: nothing happens
    profilerEnd();
    profilerRelease();

    KQP::Profiler profiler;
    profiler.setMaxRecords(8);
    ASSERT_TRUE(profiler.initialise());
    setProfiler(profiler);
    EXPECT_EQ(getProfiler(), &profiler);
    profilerBegin("Evaluate");
    EXPECT_EQ(profiler.getDepth(), 1u);
    profilerEnd();
    EXPECT_EQ(profiler.getDepth(), 0u);
    // The record is found under the section's name with a 0 added, and it remains after the
    // section has ended.
    EXPECT_NE(profiler.findRecord("Evaluate0"), nullptr);
    profilerRelease();
    EXPECT_EQ(profiler.getRootRecord(), nullptr); // records released, the object still ours
}

} // namespace log_test
} // namespace sg
