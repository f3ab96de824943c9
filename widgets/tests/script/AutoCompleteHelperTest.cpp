// wxUtils::AutoCompleteHelper: the lists built as a word is typed, extended
// and shortened (segments of dotted words, wildcards, the size cap), the
// look-ups of known words and the call tips with their overloads and breaks.
#include "widgets/script/AutoCompleteHelper.h"

#include "widgets/tests/script/CompletionDictionary.h"

#include <gtest/gtest.h>

namespace wxUtils {
namespace auto_complete_helper_test {

// Gives a helper words whole or character by character and compares the blank-separated lists,
// prefix lengths and call tips it returns with exact strings. The fixture loads the shared
// dictionary and hands the helper a pointer to it; the two tests without the fixture fill
// dictionaries of their own. beginWord starts a word afresh, while appendCharacter and
// removeLastCharacter change the word already begun, so the order of calls within a test matters.
// The helper is declared after the dictionary and is therefore destroyed before it.
class AutoCompleteHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dictionary.load(test::completionDictionaryLines());
        helper.setDictionary(&dictionary);
    }
    AutoCompleteDictionary dictionary;
    AutoCompleteHelper helper;
};

TEST_F(AutoCompleteHelperTest, DottedWordsCompleteSegmentBySegment)
{
    struct Step {
        const wchar_t* typed;
        const wchar_t* list;
        int prefix;
    };
    // The prefix counts the characters up to and including the last dot, 4 for "app.", and stays 4
    // when nothing matches. Matching ignores case: "APP.LOADs" still finds loadScript, while load
    // is too short for it.
    const Step steps[] = {
        {L"a", L"app", 0},
        {L"app.", L"load loadScript quit", 4},
        {L"app.lo", L"load loadScript", 4},
        {L"APP.LOADs", L"loadScript", 4},
        {L"app.x", L"", 4},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(helper.beginWord(step.typed), step.list) << step.typed;
        EXPECT_EQ(helper.getEnteredPrefixLength(), step.prefix) << step.typed;
    }
    // With false as the second argument the items are whole dotted words instead of the segment
    // being typed.
    EXPECT_EQ(helper.beginWord(L"app.lo", false), L"app.load app.loadScript");
}

TEST_F(AutoCompleteHelperTest, TypingNarrowsAndBackspaceWidensAgain)
{
    helper.beginWord(L"app.");
    EXPECT_EQ(helper.appendCharacter(L'l'), L"load loadScript");
    EXPECT_EQ(helper.appendCharacter(L'o'), L"load loadScript");
    EXPECT_EQ(helper.appendCharacter(L'a'), L"load loadScript");
    EXPECT_EQ(helper.appendCharacter(L'd'), L"load loadScript");
    EXPECT_EQ(helper.appendCharacter(L'S'), L"loadScript");
    EXPECT_EQ(helper.getTypedWord(), L"app.loadS");
    EXPECT_EQ(helper.removeLastCharacter(), L"load loadScript");
    // Four removals take "app.load" back to "app.", where quit matches again.
    for (int i = 0; i < 4; ++i)
        helper.removeLastCharacter();
    EXPECT_EQ(helper.getListText(), L"load loadScript quit");
    // A character that matches nothing empties the list; taking it back
    // widens from the empty range without reading outside the dictionary.
    EXPECT_EQ(helper.appendCharacter(L'z'), L"");
    // The typed word is "app." again, but the list stays empty, unlike the same word after the
    // four removals above.
    EXPECT_EQ(helper.removeLastCharacter(), L"");
    // beginWord searches afresh; print is listed once although it has two entries.
    EXPECT_EQ(helper.beginWord(L"p"), L"print");
}

TEST_F(AutoCompleteHelperTest, WildcardStandsForTypedCharactersAndShowsThem)
{
    // In getItem*Count the star takes "Box" and the tail must match what follows: "BoxCou" is
    // completed to "BoxCount", but "BoxCx" fails at the x. With "getIt" the star is not reached
    // yet and is listed as it stands.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"getItemBoxC", L"getItemBoxCount"},
        {L"getItemBox", L"getItemBoxCount"},
        {L"getItemBoxCou", L"getItemBoxCount"},
        {L"getItemBoxCx", L""},
        {L"getIt", L"getItem*Count"},
    };
    for (const auto& [typed, list] : cases)
        EXPECT_EQ(helper.beginWord(typed), list) << typed;
}

TEST(AutoCompleteHelperLimits, ListHoldsAtMostOneHundredItemsAndNothingWithoutDictionary)
{
    AutoCompleteDictionary dictionary;
    std::vector<std::wstring> lines;
    // Four-digit numbers make alphabetical and numeric order agree, so the first hundred items are
    // w1000 to w1099.
    for (int i = 0; i < 150; ++i)
        lines.push_back(L"nil w" + std::to_wstring(1000 + i));
    dictionary.load(lines);
    AutoCompleteHelper helper;
    // Without a dictionary these calls answer with an empty or false result.
    EXPECT_EQ(helper.beginWord(L"w"), L"");
    EXPECT_FALSE(helper.isKnownWord(L"w1000"));
    EXPECT_EQ(helper.getCallTipText(L"w1000", 0), L"");
    helper.setDictionary(&dictionary);
    const std::wstring list = helper.beginWord(L"w");
    // Ninety-nine blanks separate one hundred items; the other 50 entries are left out.
    EXPECT_EQ(std::count(list.begin(), list.end(), L' '), 99);
    EXPECT_EQ(list.substr(0, 11), L"w1000 w1001");
    EXPECT_EQ(list.substr(list.size() - 5), L"w1099");
    // A change of the dictionary resets the range.
    dictionary.AddEntry(L"a", L"nil", L"", L"", -1, true);
    EXPECT_EQ(helper.getTypedWord(), L"");
}

TEST_F(AutoCompleteHelperTest, KnownWordsAndOverloads)
{
    EXPECT_TRUE(helper.isKnownWord(L"APP.QUIT"));
    EXPECT_FALSE(helper.isKnownWord(L"app.qui"));
    // Two entries for the same word count as its overloads; an unknown word gives -1, not 0.
    EXPECT_EQ(helper.getOverloadCount(L"print"), 2);
    EXPECT_EQ(helper.getOverloadCount(L"nothing"), -1);
    EXPECT_TRUE(helper.firstOverloadHasParameters(L"print"));
    // The index starts at 0 but the tip counts from 1. A word with a single entry, such as
    // app.quit, gets no counter.
    EXPECT_EQ(helper.getCallTipText(L"print", 0), L"[1 of 2]nil print(e1, e2, ...)\n//prints values");
    EXPECT_EQ(helper.getCallTipText(L"print", 1), L"[2 of 2]nil print(text, colour)\n//prints in colour");
    EXPECT_EQ(helper.getCallTipText(L"app.quit", 0), L"nil app.quit()\n//leaves");
}

TEST(AutoCompleteHelperTips, LongTipsBreakAtTheLastBlankBeforeColumnSixty)
{
    AutoCompleteDictionary dictionary;
    // With "int f" in front the signature has 66 characters, so it has to break.
    const std::wstring parameters = L"(first, second, third, fourth, fifth, sixth, seventh, eighth)";
    // This is 61 characters, one over the limit; its second line starts with "//" again instead of
    // two blanks.
    const std::wstring comment = L"a comment long enough to need a second line of its own, truly";
    dictionary.AddEntry(L"f", L"int", parameters, comment, -1, true);
    AutoCompleteHelper helper;
    helper.setDictionary(&dictionary);
    // The last blank at or before column 60 is the one before "eighth".
    EXPECT_EQ(helper.getCallTipText(L"f", 0),
              L"int f(first, second, third, fourth, fifth, sixth, seventh,\n  eighth)"
              L"\n//a comment long enough to need a second line of its own,\n//truly");

    struct Case {
        const wchar_t* text;
        const wchar_t* broken;
    };
    const std::wstring sixty(60, L'x');
    const Case cases[] = {
        {L"short", L"short"},
        // No blank: the last "." or ":" is dropped in the break.
        {L"aaaa.bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", L"aaaa\n  bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakCallTipLines(c.text, 60, L"\n  "), c.broken) << c.text;
    // Neither: a hard break at 60, the character there dropped.
    EXPECT_EQ(breakCallTipLines(sixty + L"yz", 60, L"\n  "), sixty + L"\n  z");
}

} // namespace auto_complete_helper_test
} // namespace wxUtils
