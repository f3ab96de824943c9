/*
 * Checks the hexadecimal texts of floats and doubles, which spell out the bits of the value so
 * that nothing is lost to decimal rounding. Values go to text and back, and results are mostly
 * compared as bits.
 */
#include "database/streams/HexFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace db {
namespace {

TEST(HexFormatTest, FloatTexts)
{
    struct Case {
        float value;
        const wchar_t* text;
    };
    const std::vector<Case> cases = {
        {1.0f, L"3f800000"},
        {-0.0f, L"80000000"},
        {0.0f, L"00000000"},
        {-2.5f, L"c0200000"},
        {std::numeric_limits<float>::infinity(), L"7f800000"},
        {std::numeric_limits<float>::denorm_min(), L"00000001"},
    };
    for (const Case& c : cases) {
        wchar_t buffer[32];
        EXPECT_EQ(std::wstring(floatToHexString(c.value, buffer)), c.text);
        // Compared as integers, because -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(hexStringToFloat(c.text)),
                  std::bit_cast<std::uint32_t>(c.value));
    }
}

TEST(HexFormatTest, DoubleTextsPutLowHalfFirst)
{
    struct Case {
        double value;
        const wchar_t* text;
    };
    // For 0.1 the bits are 3fb999999999999a; the low half 9999999a comes first, then 3fb99999.
    const std::vector<Case> cases = {
        {1.0, L"000000003ff00000"},
        {-0.0, L"0000000080000000"},
        {0.1, L"9999999a3fb99999"},
        {std::numeric_limits<double>::infinity(), L"000000007ff00000"},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64];
        EXPECT_EQ(std::wstring(doubleToHexString(c.value, buffer)), c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(hexStringToDouble(c.text)),
                  std::bit_cast<std::uint64_t>(c.value));
    }
}

// A NaN is unequal even to itself, so just the bits can show that the payload came through. The
// double's text is "12345678fff80000".
TEST(HexFormatTest, NanPayloadsSurvive)
{
    const auto floatNaN = std::bit_cast<float>(std::uint32_t(0x7fc12345));
    wchar_t buffer[64];
    EXPECT_EQ(std::bit_cast<std::uint32_t>(hexStringToFloat(floatToHexString(floatNaN, buffer))),
              0x7fc12345u);
    const auto doubleNaN = std::bit_cast<double>(std::uint64_t(0xfff8000012345678ull));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(hexStringToDouble(doubleToHexString(doubleNaN, buffer))),
              0xfff8000012345678ull);
}

// Null, empty and non-hexadecimal text all read as zero, so a caller cannot tell bad input from a
// real 0.
TEST(HexFormatTest, ReadingIsLenientAboutCaseAndWhitespaceAndDefaultsToZero)
{
    EXPECT_EQ(hexStringToFloat(L"3F800000"), 1.0f);
    EXPECT_EQ(hexStringToFloat(L"\n\t3f800000\n"), 1.0f);
    EXPECT_EQ(hexStringToFloat(nullptr), 0.0f);
    EXPECT_EQ(hexStringToFloat(L""), 0.0f);
    EXPECT_EQ(hexStringToFloat(L"zz"), 0.0f);
    EXPECT_EQ(hexStringToDouble(nullptr), 0.0);
    // Only the low half present: the high half reads as 0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(hexStringToDouble(L"00000001")), 1u);
}

} // namespace
} // namespace db
