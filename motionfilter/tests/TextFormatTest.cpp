#include "motionfilter/TextFormat.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace KQXMotionFilter {
namespace TextFormatTest {

/// A locale whose decimal point is a comma and which groups thousands.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

template <class V>
std::string written(V value)
{
    std::ostringstream out;
    writeNumber(out, value);
    return out.str();
}

TEST(TextFormatTest, NumbersUseTheStreamFormattingInTheClassicLocale)
{
    EXPECT_EQ("0.785398", written(0.78539816339744828));
    EXPECT_EQ("123457", written(123456.7));
    EXPECT_EQ("0.0001", written(0.0001f));
    EXPECT_EQ("1e-05", written(0.00001));

    std::ostringstream comma;
    comma.imbue(std::locale(std::locale::classic(), new CommaNumbers));
    comma.precision(3);
    writeNumber(comma, 1234.5678);
    comma << ' ';
    writeNumber(comma, 12345);
    EXPECT_EQ("1.23e+03 12345", comma.str()) << "the caller's precision holds, its locale does not";
}

TEST(TextFormatTest, NonFiniteValuesReadBackFromTheirSpelling)
{
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        std::stringstream text;
        writeNumber(text, value);
        text << '\n';
        double back = 0;
        ASSERT_TRUE(readNumber(text, back)) << text.str();
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(value, back);
    }
}

TEST(TextFormatTest, ReadingANumberTable)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"  1.5\n", true, 1.5},   {"\t-2e3 ", true, -2000}, {"+7 ", true, 7},
        {"0.5", false, 0.5},      // the value ends the text: a cut file
        {"abc ", false, 0},       {"1.5} ", false, 0},      {"", false, 0},
        {"+-1 ", false, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        double value = 0;
        EXPECT_EQ(c.ok, readNumber(in, value)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, value) << '"' << c.text << '"';
    }
}

TEST(TextFormatTest, IntegersAreCheckedForTheirType)
{
    std::istringstream in("-1 4294967295 12.5 ");
    unsigned u = 3;
    EXPECT_FALSE(readNumber(in, u)) << "an unsigned value takes no sign";
    EXPECT_EQ(3u, u);
    in.clear();
    ASSERT_TRUE(readNumber(in, u));
    EXPECT_EQ(4294967295u, u);
    int i = 0;
    EXPECT_FALSE(readNumber(in, i)) << "an integer is the whole token";
}

} // namespace TextFormatTest
} // namespace KQXMotionFilter
