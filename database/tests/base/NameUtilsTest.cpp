/*
 * Pins down the string helpers that number, repair, check and trim names, mostly through tables of
 * input and expected result. The helpers that edit a string do so in place, so a row is copied
 * into a fresh wstring before the call and the copy is compared afterwards. The name checks differ
 * in strictness: a name that passes one may fail another, and the tables record where they part.
 */
#include "database/base/NameUtils.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using test::TestLogger;

// Only the trailing digits count, and a name without any counts as 0. Leading zeros stay in front
// of the incremented number instead of being used up as padding: in "Node009" the "00" stays and 9
// becomes 10, giving "Node0010".
TEST(NameUtils, IncrementNumericSuffix)
{
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
        int answer;
    };
    const Case cases[] = {
        {L"Node", L"Node1", 1},       {L"Node7", L"Node8", 8},       {L"Node9", L"Node10", 10},
        {L"Node0", L"Node1", 1},      {L"Node00", L"Node01", 1},     {L"Node007", L"Node008", 8},
        {L"Node009", L"Node0010", 10}, {L"", L"1", 1},               {L"123", L"124", 124},
    };
    for (const Case& c : cases) {
        std::wstring s = c.before;
        EXPECT_EQ(incrementNumericSuffix(s), c.answer) << c.before;
        EXPECT_EQ(s, c.after) << c.before;
    }
}

TEST(NameUtils, IncrementNumericSuffixDoesNotOverflow)
{
    // Twenty nines exceed even a 64-bit integer, so the number must saturate at the largest 32-bit
    // int, in the answer and in the text alike.
    std::wstring s = L"Node99999999999999999999";
    EXPECT_EQ(incrementNumericSuffix(s), 2147483647);
    EXPECT_EQ(s, L"Node2147483647");
}

TEST(NameUtils, MakeAttributeNameValid)
{
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
        bool warns;
    };
    // Spaces and dots turn into underscores without a warning; other invalid characters are
    // dropped with one. A leading lower-case letter is capitalised, while a leading digit or
    // underscore stays.
    const Case cases[] = {
        {L"left arm.x", L"Left_arm_x", false},
        {L"Weight", L"Weight", false},
        {L"a-b[c]", L"Abc", true},
        {L"ns:name_1", L"Ns:name_1", false},
        {L"caf\u00e9", L"Caf", true},
        {L"", L"", false},
        {L"_x", L"_x", false},
        {L"9lives", L"9lives", false},
        {L"Ns:Name", L"Ns:Name", false},
    };
    for (const Case& c : cases) {
        // A logger for each row keeps the counts apart. "a-b[c]" loses three characters but must
        // warn just once.
        TestLogger logger;
        std::wstring s = c.before;
        // The check that lets setName skip the repair answers whether the
        // repair leaves the name as it is.
        EXPECT_EQ(isAttributeNameValid(c.before), std::wstring(c.before) == c.after) << c.before;
        makeAttributeNameValid(s);
        EXPECT_EQ(s, c.after) << c.before;
        EXPECT_EQ(logger.count(L"Invalid character(s) found and stripped in node name"), c.warns ? 1 : 0)
            << c.before;
    }
}

TEST(NameUtils, AlphaNumericWithLeadingCaps)
{
    struct Case {
        const wchar_t* s;
        bool expected;
    };
    // Stricter than the attribute name check: colons and underscores fail here, and so does the
    // empty string.
    const Case cases[] = {{L"", false},     {L"3D", false},  {L"node", false}, {L"Node_1", false},
                          {L"Ns:Node", false}, {L"A B", false}, {L"A", true},     {L"Node3D", true}};
    for (const Case& c : cases)
        EXPECT_EQ(isAlphaNumericWithLeadingCaps(c.s), c.expected) << c.s;
}

// A usable name can be written as an XML element name and read back.
TEST(NameUtils, UsableAttributeName)
{
    struct Case {
        const wchar_t* name;
        bool usable;
    };
    // "" and "7up" fail here, although the repair above leaves "" and "9lives" alone.
    const Case cases[] = {
        {L"Weight", true}, {L"A_b:c9", true}, {L"_x", true}, {L"", false},
        {L"7up", false},   {L"Ex a", false},  {L"a.b", false}, {L"Caf\u00e9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUsableAttributeName(c.name), c.usable) << c.name;
}

TEST(NameUtils, InvalidAttributeNameChar)
{
    for (wchar_t c : {L':', L'_', L'a', L'Z', L'0'})
        EXPECT_FALSE(isInvalidAttributeNameChar(c)) << int(c);
    for (wchar_t c : {L' ', L'.', L'{', L'~', L'\u00e9', L'\u4e00'})
        EXPECT_TRUE(isInvalidAttributeNameChar(c)) << int(c);
}

TEST(NameUtils, PluraliseStripAndCapitalise)
{
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
        bool appended;
    };
    // The added letter follows the case of the name, and a name already ending in s or S is left
    // alone.
    const Case cases[] = {{L"Bone", L"Bones", true}, {L"KEY", L"KEYS", true}, {L"Keys", L"Keys", false},
                          {L"BOXES", L"BOXES", false}, {L"", L"", false}};
    for (const Case& c : cases) {
        std::wstring s = c.before;
        EXPECT_EQ(pluralise(s), c.appended) << c.before;
        EXPECT_EQ(s, c.after);
    }

    std::wstring s = L"BoneNode";
    stripSuffix(s, L"node");
    EXPECT_EQ(s, L"BoneNode");
    stripSuffix(s, L"");
    EXPECT_EQ(s, L"BoneNode");
    // The suffix is longer than the string and ends with all of it, so a length difference taken
    // unchecked would wrap around.
    stripSuffix(s, L"LongerThanBoneNode");
    EXPECT_EQ(s, L"BoneNode");
    stripSuffix(s, L"Node");
    EXPECT_EQ(s, L"Bone");

    std::wstring lower = L"bone";
    capitaliseFirstLetter(lower);
    EXPECT_EQ(lower, L"Bone");
    std::wstring empty;
    capitaliseFirstLetter(empty);
    EXPECT_TRUE(empty.empty());

    std::wstring mixed = L"a-b c_9";
    removeNonAlphanumericCharacters(mixed);
    EXPECT_EQ(mixed, L"abc9");
}

TEST(NameUtils, InString)
{
    const wchar_t text[] = L"abc";
    EXPECT_TRUE(inString(L'b', text));
    EXPECT_FALSE(inString(L'd', text));
    // The terminating zero of the text must not count as one of its characters.
    EXPECT_FALSE(inString(0, text));
    EXPECT_FALSE(inString(L'a', L""));
    EXPECT_FALSE(inString(L'a', nullptr));
}

} // namespace
} // namespace db
