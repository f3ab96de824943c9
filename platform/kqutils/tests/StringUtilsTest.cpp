#include "platform/kqutils/StringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(StringUtilsTest, Utf8RoundTripsEveryPlane)
{
    const std::wstring text = L"a\u00E9\u20AC\U0001F600z";
    const std::string utf8 = KQutils::wstringToString(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(KQutils::stringToWstring(utf8), text);
}

// Bytes that are not UTF-8 (file names on Linux may hold any) are escaped
// one by one and come back unchanged; lone surrogates of other origin are
// still written as U+FFFD.
TEST(StringUtilsTest, MalformedUtf8IsEscapedByteByByteAndComesBack)
{
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"\xFFx", L"\xDCFFx"},                       // no lead byte
        {"\xC3", L"\xDCC3"},                         // cut sequence
        {"\xC0\xAFx", L"\xDCC0\xDCAFx"},             // overlong form
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},     // surrogate
        {"\xE2\x82z", L"\xDCE2\xDC82z"},             // continuation missing before z
        {"\xE9t\xE9.kvx", L"\xDCE9t\xDCE9.kvx"},     // Latin-1 name
        {"\xC3\xA9\xFF", L"\u00E9\xDCFF"},           // valid then invalid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KQutils::stringToWstring(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(KQutils::wstringToString(c.wide), c.bytes) << c.bytes;
    }
    EXPECT_EQ(KQutils::wstringToString(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(KQutils::wstringToString(std::wstring(1, static_cast<wchar_t>(0xDC7F))), "\xEF\xBF\xBD");
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    EXPECT_EQ(KQutils::wstringToString(KQutils::stringToWstring(everyByte)), everyByte);
}

TEST(StringUtilsTest, CaseWhitespaceAndRounding)
{
    EXPECT_EQ(KQutils::toLower(L"Hips|LEFT\u00C9"), L"hips|left\u00C9");
    std::wstring text = L" \t\r\nname ";
    KQutils::trimLeadingWhitespace(text);
    EXPECT_EQ(text, L"name ");
    const struct {
        std::wstring in, out;
    } trims[] = {{L" \tname\v\f\r\n", L"name"}, {L"a b", L"a b"}, {L" \t ", L""}, {L"", L""}, {L"\u00A0x ", L"\u00A0x"}};
    for (const auto& c : trims) {
        std::wstring trimmed = c.in;
        KQutils::trimLeadingAndTrailingWhitespace(trimmed);
        EXPECT_EQ(trimmed, c.out);
    }
    EXPECT_EQ(KQutils::roundToNearestInteger(2.5), 3);
    EXPECT_EQ(KQutils::roundToNearestInteger(-2.5), -3);
    EXPECT_EQ(KQutils::roundToNearestInteger(1e300), INT_MAX);
    EXPECT_EQ(KQutils::roundToNearestInteger(std::nan("")), 0);
}

} // namespace
