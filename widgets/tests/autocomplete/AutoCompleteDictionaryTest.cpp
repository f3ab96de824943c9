/*
 * These tests exercise AutoCompleteDictionary through its public calls alone: text lines or single
 * entries go in, and words, overloads and their parts are read back by index. The first index
 * picks a word in the dictionary's current order, the second one of that word's overloads. Order
 * therefore matters to the checks, and sizes are asserted before entries are read by position. A
 * counting observer shows when changes are announced, and a temporary file carries the save and
 * load round trip.
 */
#include "widgets/autocomplete/AutoCompleteDictionary.h"
#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

using wxUtils::AutoCompleteDictionary;

namespace {
struct CountingObserver : wxUtils::AutoCompleteDictionaryObserver {
    int calls = 0;
    void onAutoCompleteDictionaryChanged() override { ++calls; }
};

// One input line and the four parts expected from it; the parentheses belong to the parameters.
struct LineCase {
    const wchar_t* line;
    const wchar_t* word;
    const wchar_t* returnType;
    const wchar_t* parameters;
    const wchar_t* comment;
};

} // namespace
TEST(AutoCompleteDictionaryTest, LinesSplitIntoTypeWordParametersAndComment)
{
    const LineCase cases[] = {
        {L"nil print (e1, e2, ...) prints values to stdout using tostring", L"print", L"nil", L"(e1, e2, ...)",
         L"prints values to stdout using tostring"},
        {L"string string.sub (s, i [, j]) returns substring", L"string.sub", L"string", L"(s, i [, j])",
         L"returns substring"},
        {L"nil foo", L"foo", L"nil", L"", L""},
        {L"  nil foo some words  ", L"foo", L"nil", L"", L"some words"},
        {L"file io.stderr file descriptor for STDERR", L"io.stderr", L"file", L"", L"file descriptor for STDERR"},
    };
    for (const LineCase& c : cases) {
        // A fresh dictionary per case, so that index (0, 0) can only be this line's entry.
        AutoCompleteDictionary dictionary;
        dictionary.load(std::vector<std::wstring>{c.line});
        ASSERT_EQ(dictionary.size(), 1u) << c.line;
        EXPECT_EQ(dictionary.GetAutoCompleteString(0), c.word);
        EXPECT_EQ(dictionary.GetReturnType(0, 0), c.returnType);
        EXPECT_EQ(dictionary.GetParameter(0, 0), c.parameters);
        EXPECT_EQ(dictionary.GetComment(0, 0), c.comment);
    }
    AutoCompleteDictionary refused;
    // No entry comes from a type without a word, from an empty line, or from a line whose second
    // part starts with '#'.
    refused.load(std::vector<std::wstring>{L"nil", L"", L"nil #define x"});
    EXPECT_EQ(refused.size(), 0u);
}

TEST(AutoCompleteDictionaryTest, OverloadsAreKeptPerWordAndDuplicatesRefused)
{
    AutoCompleteDictionary dictionary;
    EXPECT_TRUE(dictionary.AddEntry(L"print", L"nil", L"(e1, e2, ...)", L"", -1, true));
    // Only the comment differs from the entry above, and that does not make a new overload; the
    // shorter parameter list below does.
    EXPECT_FALSE(dictionary.AddEntry(L"print", L"nil", L"(e1, e2, ...)", L"other", -1, true));
    EXPECT_TRUE(dictionary.AddEntry(L"print", L"nil", L"(e)", L"", -1, true));
    EXPECT_TRUE(dictionary.AddEntry(L"Print", L"nil", L"(e)", L"", -1, true));
    EXPECT_TRUE(dictionary.AddEntry(L"9lives", L"nil", L"", L"", -1, true));
    // Three words from four accepted entries: print with two overloads, Print, which counts as a
    // word of its own because of its case, and 9lives.
    ASSERT_EQ(dictionary.size(), 3u);
    EXPECT_EQ(dictionary.getNumberOfOverloadedFunctions(dictionary.find(L"print")), 2u);
    EXPECT_THROW(dictionary.GetParameter(0, 5), std::out_of_range);
}

TEST(AutoCompleteDictionaryTest, LoadSortsWithoutCaseAndNotifiesOnce)
{
    AutoCompleteDictionary dictionary;
    CountingObserver observer;
    dictionary.AddObserver(&observer);
    dictionary.load(std::vector<std::wstring>{L"nil app.Quit ()", L"nil app.load (f)", L"nil a.b*c ()"});
    EXPECT_EQ(observer.calls, 1);
    ASSERT_EQ(dictionary.size(), 3u);
    EXPECT_EQ(dictionary.GetAutoCompleteString(0), L"a.b*c");
    // The '*' stays in the word and is counted from 0: a, '.', b, then '*' at 3.
    EXPECT_EQ(dictionary.GetWildcardIndex(0), 3);
    // Here l sorts before q; by raw character codes 'Q' (81) would come before 'l' (108).
    EXPECT_EQ(dictionary.GetAutoCompleteString(1), L"app.load");
    EXPECT_EQ(dictionary.GetAutoCompleteString(2), L"app.Quit");

    dictionary.suspendObservation(true);
    for (const wchar_t* word : {L"x", L"y", L"z"})
        dictionary.AddEntry(word, L"nil", L"", L"", -1, false);
    // Three additions while suspended raise the count by one, from 1 to 2, and not by three.
    dictionary.suspendObservation(false);
    EXPECT_EQ(observer.calls, 2);
    // The observer is declared after the dictionary and so is destroyed first; it has to be taken
    // off while it still exists.
    dictionary.RemoveObserver(&observer);
}

TEST(AutoCompleteDictionaryTest, SortingOrdersAsTheLoweredWordsCompare)
{
    // Words added unsorted, in this order, then sorted: the order (and,
    // among words equal but for case, the order they came in) is that of a
    // stable sort by the words' lowered copies. Case around every letter,
    // prefixes, the neighbours of the letters' codes ('@', '[', '_', '`',
    // '{') after a letter, and letters outside ASCII, which keep their codes.
    const std::vector<std::wstring> words = {
        L"app.Quit", L"app.quit", L"App.load", L"zeta",    L"Zeta",    L"_under", L"[x", L"a@t", L"a`t", L"a{t", L"a[t",
        L"a_t",      L"aZt",      L"azt",      L"ab",      L"aB",      L"Ab",     L"a",  L"A",   L"abc", L"ABC", L"abd",
        L"Abc.D",    L"abc.d",    L"r\u00e4",  L"r\u00c4", L"R\u00e4", L"zz",     L"Z",  L"y9",  L"Y10"};
    AutoCompleteDictionary dictionary;
    for (const std::wstring& word : words)
        dictionary.AddEntry(word, L"nil", L"", L"", -1, false);
    dictionary.sort();
    std::vector<std::wstring> expected = words;
    // For example, aZt compares as azt: 'z' (122) puts it after a_t (95) and before a{t (123),
    // whereas an upper-case comparison would use 'Z' (90) and put it before a[t (91).
    std::stable_sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
        return KQutils::toLower(a) < KQutils::toLower(b);
    });
    // The words in the list must stay distinct, case included: a repeated one would be refused as
    // a duplicate and the sizes would differ.
    ASSERT_EQ(dictionary.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dictionary.GetAutoCompleteString(i), expected[i]) << "at " << i;
}

TEST(AutoCompleteDictionaryTest, SaveThenLoadReproducesEveryOverload)
{
    AutoCompleteDictionary original;
    original.load(std::vector<std::wstring>{L"nil print (e1, e2, ...) prints values", L"nil print (e) one",
                                            L"file io.stderr descriptor", L"string text (x) caf\u00e9 au lait"});
    // The process id in the name keeps test processes running side by side from using the same
    // file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kalvora_dictionary_roundtrip-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(original.save(path.wstring()));
    AutoCompleteDictionary copy;
    ASSERT_TRUE(copy.load(path.wstring()));
    // The copy is in memory by now, so the file can go before the comparisons, where a failed
    // assertion would leave the test early.
    std::filesystem::remove(path);
    ASSERT_EQ(copy.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(copy.GetAutoCompleteString(i), original.GetAutoCompleteString(i));
        // Asserted before the inner loop because reading an overload index out of range throws.
        ASSERT_EQ(copy.getNumberOfOverloadedFunctions(i), original.getNumberOfOverloadedFunctions(i));
        for (std::size_t j = 0; j < original.getNumberOfOverloadedFunctions(i); ++j) {
            EXPECT_EQ(copy.GetParameter(i, j), original.GetParameter(i, j));
            EXPECT_EQ(copy.GetComment(i, j), original.GetComment(i, j));
            EXPECT_EQ(copy.GetReturnType(i, j), original.GetReturnType(i, j));
        }
    }
    // A wstring argument selects the load that reads a file, a vector the one that takes lines; a
    // path that cannot be opened is answered with false.
    EXPECT_FALSE(copy.load(std::wstring(L"/nonexistent/dir/file.txt")));
}
