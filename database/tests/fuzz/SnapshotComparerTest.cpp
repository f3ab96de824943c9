#include "database/fuzz/SnapshotComparer.h"

#include "database/attributes/IntAttribute.h"
#include "database/fuzz/FuzzTypes.h"
#include "database/tests/fuzz/BinarySaveBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace db::fuzz {
namespace {

// The stream agrees with comparing the concatenated writes with the
// expected bytes, however the writes split them.
TEST(SnapshotComparerTest, ComparingOutputMatchesOnlyTheWholeExpectedBytes)
{
    struct WriteCase {
        std::initializer_list<std::string_view> writes;
        std::string_view expected;
        bool matches;
    };
    const WriteCase cases[] = {
        {{"abc", "def"}, "abcdef", true},
        {{"ab", "", "cdef"}, "abcdef", true},
        {{}, "", true},
        {{"abc"}, "abcdef", false},      // short
        {{"abcdef", "g"}, "abcdef", false}, // long
        {{"abX", "def"}, "abcdef", false},  // differs, then the rest matches
        {{"abc", "deX"}, "abcdef", false},  // differs in the last write
        {{"a"}, "", false},
    };
    for (const WriteCase& c : cases) {
        ComparingOutput out(c.expected);
        std::string written;
        for (const std::string_view bytes : c.writes) {
            EXPECT_TRUE(out.write(bytes.data(), static_cast<unsigned>(bytes.size())));
            written += bytes;
        }
        EXPECT_EQ(out.wroteExpected(), c.matches) << written << " against " << c.expected;
        EXPECT_EQ(written == c.expected, c.matches) << "the table's own answer";
    }
    ComparingOutput out("ab");
    EXPECT_FALSE(out.write(static_cast<const char*>(nullptr), 2));
}

using test::binarySaveBytes;

// hasSnapshot answers as comparing the database's saved bytes would: its
// own save matches, a save before an edit, or one cut short or extended,
// does not.
TEST(SnapshotComparerTest, HasSnapshotAgreesWithComparingTheSavedBytes)
{
    FuzzTypes types;
    FuzzDatabaseDef def;
    FuzzDatabase database(def, types);
    const std::string before = binarySaveBytes(database);
    EXPECT_TRUE(hasSnapshot(database, before));
    EXPECT_FALSE(hasSnapshot(database, std::string_view(before).substr(0, before.size() - 1)));
    EXPECT_FALSE(hasSnapshot(database, before + '\0'));
    EXPECT_FALSE(hasSnapshot(database, kBinarySaveFailed));

    {
        ChangeBlock block(&database, L"Edit");
        database.target().findAttribute(L"Weight")->asInt()->setValue(9);
    }
    const std::string after = binarySaveBytes(database);
    ASSERT_NE(after, before);
    EXPECT_FALSE(hasSnapshot(database, before));
    EXPECT_TRUE(hasSnapshot(database, after));
    EXPECT_TRUE(hasSnapshot(database.target(), binarySaveBytes(database.target())));
}

} // namespace
} // namespace db::fuzz
