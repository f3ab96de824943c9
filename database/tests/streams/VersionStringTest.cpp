/*
 * Checks that dotted version strings parse into four integers and that two such strings compare by
 * those numbers. Comparison gives -1, 0 or 1, and -2 with a logged error when either string does
 * not parse. The tests hold a TestLogger while comparing, so they can check what was logged as
 * well as the result.
 */
#include "database/streams/VersionString.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace db {
namespace {

using test::TestLogger;

TEST(VersionStringTest, Parses)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        std::array<int, 4> parts;
    };
    // Empty parts are skipped, so "..1..2" reads as 1.2, but at least one number is needed and a
    // fifth is refused. 99999999999 does not fit a 32-bit int.
    const std::vector<Case> cases = {
        {L"1.2.3.4", true, {1, 2, 3, 4}},
        {L"1.2", true, {1, 2, 0, 0}},
        {L"..1..2", true, {1, 2, 0, 0}},
        {L"10", true, {10, 0, 0, 0}},
        {L"1.2.3.4.5", false, {0, 0, 0, 0}},
        {L"", false, {0, 0, 0, 0}},
        {L"...", false, {0, 0, 0, 0}},
        {L"1.x", false, {0, 0, 0, 0}},
        {L"1.-2", false, {0, 0, 0, 0}},
        {L"99999999999.1", false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The sevens prove that all four outputs are written: missing parts become 0, and a failed
        // parse leaves zeros.
        std::array<int, 4> parts = {7, 7, 7, 7};
        EXPECT_EQ(parseVersionString(c.text, parts[0], parts[1], parts[2], parts[3]), c.ok);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(VersionStringTest, Compares)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int result;
    };
    // Parts compare as numbers, so 1.2 comes before 1.10 because 2 < 10, although text order would
    // say otherwise.
    const std::vector<Case> cases = {
        {L"1.2.3", L"1.2.3.0", 0},
        {L"1.2", L"1.10", -1},
        {L"2", L"1.9.9.9", 1},
        {L"1.2", L"1.2.0.0", 0},
        {L"1.0.0.1", L"1.0.0.2", -1},
    };
    TestLogger logger;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.first) + L" vs " + c.second));
        EXPECT_EQ(compareVersionStrings(c.first, c.second), c.result);
    }
    EXPECT_TRUE(logger.lines.empty());
}

TEST(VersionStringTest, UnparsableVersionsLogAndGiveMinusTwo)
{
    TestLogger logger;
    EXPECT_EQ(compareVersionStrings(L"1.x", L"1"), -2);
    EXPECT_EQ(logger.count(L"KQDatabase : Failed to parse version1 string in compareVersionStrings()"), 1);
    EXPECT_EQ(compareVersionStrings(L"1", L""), -2);
    EXPECT_EQ(logger.count(L"KQDatabase : Failed to parse version2 string in compareVersionStrings()"), 1);
    // Exactly one line per failed comparison; the assertion also guards the access to the first
    // line.
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
}

} // namespace
} // namespace db
