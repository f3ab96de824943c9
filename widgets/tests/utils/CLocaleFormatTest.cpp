// The fast two-decimal form agrees with "%.2f" through the general C-locale
// formatter, rounding cases included.
#include "widgets/utils/CLocaleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wxUtils {
namespace c_locale_format_test {

// Uses the general formatter as the reference for each value, with and without a suffix. 0.125 and
// 1.125 are exact ties in binary, while 2.675 is stored slightly below its decimal value and so
// gives 2.67. The huge values and infinity do not fit an integer count of hundredths.
TEST(CLocaleFormatTest, TwoDecimalsAgreeWithThePrintfForm)
{
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             0.005,
                             0.015,
                             0.125,
                             1.125,
                             2.675,
                             2.665,
                             -3.14159,
                             999.995,
                             1234567.891,
                             1e-9,
                             6.0f,
                             0.1f + 0.2f,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max()};
    for (double v : values) {
        EXPECT_EQ(formatTwoDecimals(v, "ms"), formatFloatInCLocale("%.2fms", v)) << v;
        EXPECT_EQ(formatTwoDecimals(v), formatFloatInCLocale("%.2f", v)) << v;
    }
    // A fixed text, in case both formatters go wrong in the same way.
    EXPECT_EQ(formatTwoDecimals(6.0, "ms"), "6.00ms");
}

TEST(CLocaleFormatTest, GeneralFormKeepsNumbersLongerThanItsFirstBufferAndCutsVeryLongOnes)
{
    EXPECT_EQ(formatFloatInCLocale("%8.1f|", 1.5), "     1.5|");
    // std::to_string writes six decimals; the part before the point is the expected run of some
    // 200 digits.
    EXPECT_EQ(formatFloatInCLocale("%.0f", 1e200), wxString(std::to_string(1e200)).BeforeFirst('.'));
    // Complete, this would take about 1200 characters; the result stops at 1023.
    EXPECT_EQ(formatFloatInCLocale("%.900f", -1e300).length(), 1023u);
}

} // namespace c_locale_format_test
} // namespace wxUtils
