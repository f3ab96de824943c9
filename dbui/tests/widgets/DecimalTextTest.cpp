// The attribute widgets' number reading and writing: decimal prefixes only
// (no hexadecimal, "inf" or "nan"), integers stopping at the point, and the
// stream and "%f" forms of shown values.

#include "dbui/widgets/DecimalText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace dbui {
namespace decimal_text_test {

TEST(DecimalTextTest, ReadsTheLeadingDecimalNumberOnly)
{
    struct Case {
        const char* text;
        double decimal;
        int integer;
    };
    const Case cases[] = {
        {"3.9", 3.9, 3},        {"  -2.5cm", -2.5, -2},  {"+7", 7, 7},         {"abc", 0, 0},
        {"", 0, 0},             {".5", 0.5, 0},          {"-.5e1x", -5, 0},    {"1e", 1, 1},
        {"1e+2", 100, 1},       {"0x10", 0, 0},          {"inf", 0, 0},        {"nan", 0, 0},
        {"-", 0, 0},            {"\t12 34", 12, 12},     {"99999999999", 99999999999.0, INT_MAX},
        {"-99999999999", -99999999999.0, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(readDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(readInteger(c.text), c.integer) << c.text;
    }
    EXPECT_EQ(readDecimal("1e999"), HUGE_VAL);
    EXPECT_EQ(readDecimal("-1e999"), -HUGE_VAL);
    EXPECT_EQ(readDecimal("1e-999"), 0.0);
}

TEST(DecimalTextTest, WritesShortestFixedAndIntegerForms)
{
    EXPECT_EQ(formatShortest(0.1f), "0.1");
    EXPECT_EQ(formatShortest(100.0f), "100");
    EXPECT_EQ(formatShortest(0.5), "0.5");
    EXPECT_EQ(formatShortest(1234567.0), "1.23457e+06");
    EXPECT_EQ(formatShortest(-2.25), "-2.25");
    EXPECT_EQ(formatFixed(0.1f), "0.100000");
    EXPECT_EQ(formatFixed(1.5), "1.500000");
    EXPECT_EQ(formatInteger(-3), "-3");
}

} // namespace decimal_text_test
} // namespace dbui
