/*
 * Checks the splitting of wide text into tokens at delimiters, where an escape character makes the
 * next character ordinary. A helper calls the tokenizer in a loop, feeding each returned position
 * into the next call, and collects what lands in the buffer.
 */
#include "database/streams/EscapedTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db {
namespace {

const wchar_t kPathDelimiters[] = L".[]";
constexpr wchar_t kEscape = L'\\';

std::vector<std::wstring> tokens(const wchar_t* text, unsigned bufferSize = 64)
{
    std::vector<std::wstring> result;
    std::vector<wchar_t> buffer(bufferSize);
    const wchar_t* p = text;
    // A null result ends the loop before anything is stored, so the last token must still come
    // with a non-null position.
    while ((p = wcstok_r_withEscape(p, buffer.data(), bufferSize, kPathDelimiters, kEscape)))
        result.emplace_back(buffer.data());
    return result;
}

TEST(EscapedTokenizerTest, SplitsPaths)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> expected;
    };
    // Runs of delimiters give no empty tokens, and an escape with nothing after it is dropped. The
    // literals double each backslash: the second text is x\.y.z, whose first dot is kept.
    const std::vector<Case> cases = {
        {L"a.b[3]", {L"a", L"b", L"3"}},
        {L"x\\.y.z", {L"x.y", L"z"}},
        {L"..lead..trail..", {L"lead", L"trail"}},
        {L"a\\[0\\]", {L"a[0]"}},
        {L"ends\\", {L"ends"}},
        {L"\\\\", {L"\\"}},
        {L"", {}},
        {L"...", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(tokens(c.text), c.expected);
    }
}

// The "def" piece also fills the buffer, and the delimiter after it must not produce an empty
// token.
TEST(EscapedTokenizerTest, FullBufferEndsTokenAndNextCallContinues)
{
    // Room for three characters and the terminator.
    EXPECT_EQ(tokens(L"abcdef.g", 4), (std::vector<std::wstring>{L"abc", L"def", L"g"}));
}

TEST(EscapedTokenizerTest, NullArgumentsGiveNull)
{
    wchar_t buffer[8];
    EXPECT_EQ(wcstok_r_withEscape(nullptr, buffer, 8, kPathDelimiters, kEscape), nullptr);
    EXPECT_EQ(wcstok_r_withEscape(L"a", nullptr, 8, kPathDelimiters, kEscape), nullptr);
    EXPECT_EQ(wcstok_r_withEscape(L"a", buffer, 0, kPathDelimiters, kEscape), nullptr);
}

} // namespace
} // namespace db
