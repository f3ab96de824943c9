// The number text of spinners and sliders (C-locale formatting, lenient
// reading) and the exponential position-to-value mapping.
#include "widgets/controls/KQExpFloatRange.h"
#include "widgets/controls/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <vector>

namespace wxUtils {
namespace number_mapping_test {

// Checks number formatting and lenient reading, then the mapping between positions from 0 to 1 and
// values, all without a window. Most tests walk a table of cases, and the exponential one sends
// each row through xToy and back through yTox. The numeric locale is shared by the whole process,
// so the test that changes it also puts it back.
TEST(NumberTextTest, GeneralFormatHasSixSignificantDigitsInTheCLocale)
{
    // A locale with a decimal comma must not change the shown text.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        double value;
        const char* shown;
    };
    // Six digits are kept, and the exponent form starts at 1e+06 and below 0.0001, so 0.0001 stays
    // plain while 0.00001 becomes 1e-05.
    for (const Case& c : {Case{0.5, "0.5"}, Case{100, "100"}, Case{1234567, "1.23457e+06"}, Case{-3.25, "-3.25"},
                          Case{0.0001, "0.0001"}, Case{0.00001, "1e-05"}, Case{1.0 / 3.0, "0.333333"}})
        EXPECT_EQ(formatGeneral(c.value), c.shown) << c.value;
    // 2.25 is exact in binary, so this is a true tie and rounds to the even digit, 2.2.
    EXPECT_EQ(formatOneDecimal(2.25), "2.2");
    EXPECT_EQ(formatOneDecimal(-10), "-10.0");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberTextTest, ReadingTakesTheLeadingNumberAndGivesZeroForText)
{
    struct Case {
        const char* text;
        double number;
        int integer;
    };
    // The integer is read from the text, not cut from the double: "-2.5e1" gives -25 but stops at
    // the point for -2, and "1e-999" underflows to 0 but reads as 1.
    for (const Case& c :
         {Case{"3.5x", 3.5, 3}, Case{"abc", 0, 0}, Case{"  -2.5e1 ", -25, -2}, Case{"+7", 7, 7}, Case{"", 0, 0},
          Case{"nan", 0, 0}, Case{"7.8", 7.8, 7}, Case{"-0.7", -0.7, 0}, Case{"1e-999", 0, 1}}) {
        EXPECT_DOUBLE_EQ(readLeadingNumber(c.text), c.number) << c.text;
        EXPECT_EQ(readLeadingInteger(c.text), c.integer) << c.text;
    }
    EXPECT_TRUE(std::isinf(readLeadingNumber("1e999")));
    EXPECT_LT(readLeadingNumber("-1e999"), 0);
    // The first value overflows only an int, the second a 64-bit integer as well; both are held to
    // the int limits.
    EXPECT_EQ(readLeadingInteger("99999999999"), INT_MAX);
    EXPECT_EQ(readLeadingInteger("-99999999999999999999999"), INT_MIN);
}

TEST(KQExpFloatRangeTest, ExponentialPositionsAndValues)
{
    KQExpFloatRange range;
    EXPECT_FALSE(range.set(0, 100, 1));
    EXPECT_FALSE(range.isLinear());
    struct Case {
        float k;
        float x;
        float y;
    };
    // The values fit 100 * (e^(k*x) - 1) / (e^k - 1): k 1 and x 0.5 give 0.6487 / 1.7183, or
    // 37.75. The opposite k mirrors this to 62.25.
    for (const Case& c : {Case{1, 0.25f, 16.53f}, Case{1, 0.5f, 37.75f}, Case{1, 0.75f, 65.01f}, Case{1, 0, 0},
                          Case{1, 1, 100}, Case{-1, 0.5f, 62.25f}, Case{0.00005f, 0.5f, 50}}) {
        range.set(0, 100, c.k);
        EXPECT_NEAR(range.xToy(c.x), c.y, 0.01f) << "k " << c.k << " x " << c.x;
        EXPECT_NEAR(range.yTox(c.y), c.x, 0.0002f) << "k " << c.k << " y " << c.y;
    }
    // At k 0 that quotient would be 0 / 0, so a tiny k is stored as 0 and mapped linearly; set()
    // returns true for it.
    EXPECT_TRUE(range.set(0, 100, 0.00005f));
    EXPECT_TRUE(range.isLinear());
    EXPECT_EQ(range.getK(), 0.0f);

    const KQExpFloatRange identity;
    EXPECT_FLOAT_EQ(identity.xToy(0.3f), 0.3f);
}

TEST(KQExpFloatRangeTest, RulerPositionsOfElevenEvenValues)
{
    const KQExpFloatRange range(0, 100, 1);
    std::vector<float> ticks(11);
    // Fills the positions of 0, 10, 20 and so on to 100. For 10 that is ln(1 + 0.1 * 1.7183),
    // about 0.159.
    range.yTox(11, 0, 100, ticks.data());
    const float expected[] = {0, 0.159f, 0.295f, 0.416f, 0.523f, 0.620f, 0.709f, 0.790f, 0.865f, 0.935f, 1};
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], expected[i], 0.001f) << i;

    std::vector<float> values(3, -1);
    range.xToy(3, 0, 1, values.data());
    EXPECT_FLOAT_EQ(values[0], 0);
    EXPECT_NEAR(values[1], 37.75f, 0.01f);
    float untouched = -1;
    range.xToy(1, 0, 1, &untouched); // fewer than two: nothing
    EXPECT_EQ(untouched, -1);
}

TEST(KQExpFloatRangeTest, EmptyRangeMapsEveryValueToTheStart)
{
    for (const float k : {0.0f, 1.0f, -2.0f}) {
        const KQExpFloatRange range(5, 5, k);
        // With minimum and maximum equal there is no width to divide by, so even 7, outside the
        // range, maps to 0.
        EXPECT_EQ(range.yTox(5), 0.0f) << k;
        EXPECT_EQ(range.yTox(7), 0.0f) << k;
        EXPECT_FLOAT_EQ(range.xToy(0.5f), 5) << k;
    }
}

} // namespace number_mapping_test
} // namespace wxUtils
