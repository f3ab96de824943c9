/*
 * Tests the lookup of autocomplete dictionaries by name and the parsing of API description lines
 * into entries. The manager tests compare dictionary pointers to tell which one a name resolves
 * to, and read words through a helper that looks at a word's first overload. The fixture-based
 * test instead uses the manager in the global state and also asks the Lua side for a help text.
 * The parser tests feed lines in directly, so they need neither a manager nor a file.
 */
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/autocomplete/AutoCompleteTemplate.h"
#include "framework/tests/FrameworkFixture.h"

#include <gtest/gtest.h>

namespace VEK {
namespace auto_complete_manager_test {
/// The overload (return type, parameters) of `word` in `dictionary`, or
/// empty texts when the word is missing.
std::pair<std::wstring, std::wstring> overloadOf(const wxUtils::AutoCompleteDictionary& dictionary,
                                                 const std::wstring& word)
{
    const int index = dictionary.find(word);
    // A negative index means the word is missing; it must not reach the getters below, which take
    // it as a position.
    if (index < 0)
        return {};
    return {dictionary.GetReturnType(index, 0), dictionary.GetParameter(index, 0)};
}

TEST(AutoCompleteManagerTest, BuiltInDictionariesAndLookup)
{
    AutoCompleteManager manager;
    EXPECT_EQ(manager.getAvailableDictionaries(),
              (std::vector<std::wstring>{L"CompleteLua5API", L"DefaultAutoCompleteAPI", L"SimpleLua5API"}));

    wxUtils::AutoCompleteDictionary* fallback = manager.getAutoCompleteDictionary(L"DefaultAutoCompleteAPI");
    // An unregistered name resolves to the default dictionary, not to null; later tests use
    // made-up names to reach it.
    EXPECT_EQ(manager.getAutoCompleteDictionary(L"NoSuchDictionary"), fallback);

    const wxUtils::AutoCompleteDictionary& simple = *manager.getAutoCompleteDictionary(L"SimpleLua5API");
    const wxUtils::AutoCompleteDictionary& complete = *manager.getAutoCompleteDictionary(L"CompleteLua5API");
    EXPECT_EQ(simple.size(), 75u);
    EXPECT_EQ(complete.size(), 115u); // 40 lines merged with the 75 of the simple list
    const struct {
        const wxUtils::AutoCompleteDictionary* dictionary;
        const wchar_t* word;
        bool present;
    } cases[] = {
        {fallback, L"io.open", true},      {fallback, L"math.abs", true},  {&simple, L"io.open", false},
        {&complete, L"io.stderr", true},   {&complete, L"assert", true},   {&simple, L"xpcall", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.dictionary->find(c.word) >= 0, c.present) << c.word;
    // An entry without a parameter list gives an empty second text, so the return type "file" is
    // what tells it from a missing word.
    EXPECT_EQ(overloadOf(complete, L"io.stderr"), std::make_pair(std::wstring(L"file"), std::wstring()));
    EXPECT_EQ(overloadOf(simple, L"string.find"),
              std::make_pair(std::wstring(L"[int,int|nil]"), std::wstring(L"(s, pattern [, init [, plain]])")));
}

TEST(AutoCompleteManagerTest, RegistrationKeepsTheFirstAndLeavesOwnershipWithTheCaller)
{
    AutoCompleteManager manager;
    wxUtils::AutoCompleteDictionary mine;
    wxUtils::AutoCompleteDictionary other;
    manager.registerAutoCompleteDictionary(L"Mine", &mine);
    manager.registerAutoCompleteDictionary(L"Mine", &other);
    EXPECT_EQ(manager.getAutoCompleteDictionary(L"Mine"), &mine);
    // Had the second registration replaced the first or waited behind it, this name would now give
    // `other` and not the default.
    manager.unregisterAutoCompleteDictionary(&mine);
    EXPECT_EQ(manager.getAutoCompleteDictionary(L"Mine"), manager.getAutoCompleteDictionary(L"x"));
}

using AutoCompleteAfterInit = testing::FrameworkTest;

TEST_F(AutoCompleteAfterInit, EveryAppFunctionHasAnEntryAndAHelpText)
{
    const wxUtils::AutoCompleteDictionary& dictionary =
        *gVEK.autoCompleteManager->getAutoCompleteDictionary(L"NoSuchDictionary");
    // The made-up name above yields the default dictionary, so these entries must have been added
    // to that one.
    for (const wchar_t* name : {L"app.event", L"app.execute", L"app.log", L"app.getLastError"})
        EXPECT_EQ(overloadOf(dictionary, name), std::make_pair(std::wstring(L"nil"), std::wstring(L"()"))) << name;
    EXPECT_EQ(dictionary.GetComment(dictionary.find(L"app.event"), 0), L"Raise named event. Pass (eventname, param).");
    run("help = APPHELP.regex");
    EXPECT_EQ(global("help"), "Performs a regular expression match");
}

TEST(AutoCompleteTemplateTest, PlainAndBracedEntries)
{
    AutoCompleteTemplate api;
    EXPECT_FALSE(api.isLoaded());
    // Of the five lines, the first and "single" become plain entries and the second a braced one.
    // The third never closes its first bracket before the next opens, and the empty line adds
    // nothing, which leaves two and one.
    api.load(std::vector<std::wstring>{L"file io.stderr file descriptor for STDERR",
                                       L"nil obj(Type)name (a, b) does things", L"nil broken(name (x) dropped",
                                       L"single", L""});
    EXPECT_TRUE(api.isLoaded());
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(api.entries().size(), 2u);
    const AutoCompleteTemplate::Entry& stderrEntry = api.entries()[0];
    EXPECT_EQ(stderrEntry.returnType, L"file");
    EXPECT_EQ(stderrEntry.name, L"io.stderr");
    EXPECT_EQ(stderrEntry.parameters, L"");
    EXPECT_EQ(stderrEntry.comment, L"file descriptor for STDERR");
    EXPECT_EQ(api.entries()[1].returnType, L"single"); // one word: the return type, no name
    EXPECT_EQ(api.entries()[1].name, L"");
    ASSERT_EQ(api.bracedEntries().size(), 1u);
    const AutoCompleteTemplate::BracedEntry& braced = api.bracedEntries()[0];
    EXPECT_EQ(braced.before, L"obj");
    EXPECT_EQ(braced.after, L"name");
    EXPECT_EQ(braced.between, L"Type");
    EXPECT_EQ(braced.parameters, L"(a, b)");
    EXPECT_EQ(braced.comment, L"does things");
    // A failed load returns false and keeps the entries of the previous one.
    EXPECT_FALSE(api.load(std::wstring(L"/nonexistent/api.txt")));
    EXPECT_EQ(api.entries().size(), 2u);
}

} // namespace auto_complete_manager_test
} // namespace VEK
