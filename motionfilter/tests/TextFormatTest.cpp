/*
 * Checks the number and word formatting that the filter settings are stored with, and the limits
 * that keep unusable settings out. Numbers are written to string streams and read back, with
 * attention to locale, non-finite values, integer types and tokens cut off by the end of the text.
 * The last test does the same for quoted names, then gives out-of-range values to the extractors
 * and constraints, both through their setters and through constraint text, and expects a message
 * on stderr with each refusal.
 */
#include "motionfilter/TextFormat.h"
#include "motionfilter/XFilterConstraintFlags.h"
#include "motionfilter/XFilterConstraints.h"
#include "motionfilter/XOrientationExtractor.h"
#include "motionfilter/XPathExtractor.h"
#include "motionfilter/XTimingExtractor.h"

#include "motionfilter/tests/MotionFilterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace KQXMotionFilter {
namespace TextFormatTest {

using testutil::CapturedStderr;

/// A locale whose decimal point is a comma and which groups thousands.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one character of value 3, not the digit '3': groups of three digits, which
    // would turn 12345 into 12.345.
    std::string do_grouping() const override { return "\3"; }
};

template <class V>
std::string written(V value)
{
    // A fresh stream has the default precision of six significant digits, so 123456.7 rounds to
    // 123457, and values below 0.0001 switch to an exponent.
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
    // The locale owns the facet and deletes it with its last copy, so the bare new needs no
    // matching delete.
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
        // The white space is needed: readNumber refuses a number that runs up to the end of the
        // text, since it may have been cut short.
        text << '\n';
        double back = 0;
        ASSERT_TRUE(readNumber(text, back)) << text.str();
        // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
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
    // A number counts only when white space follows it. The cut "0.5" still stores its value while
    // returning false; the malformed tokens leave the 0 the variable started with.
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
    // One stream serves all three reads. The refused "-1" is consumed, so after clear() the next
    // read starts at 4294967295, the largest 32-bit unsigned value.
    std::istringstream in("-1 4294967295 12.5 ");
    unsigned u = 3;
    EXPECT_FALSE(readNumber(in, u)) << "an unsigned value takes no sign";
    EXPECT_EQ(3u, u);
    // Without this the stream's failure state would make the next read fail whatever the text
    // holds.
    in.clear();
    ASSERT_TRUE(readNumber(in, u));
    EXPECT_EQ(4294967295u, u);
    int i = 0;
    EXPECT_FALSE(readNumber(in, i)) << "an integer is the whole token";
}

TEST(TextFormatTest, WordsAndBoundsRefuseWhatWouldNotReadBackOrWouldHang)
{
    // Names: empty, with spaces or quotes, read back whole between plain ones.
    const std::vector<std::string> names = {"", "Left Foot", "plain", "say \"hi\"", "back\\slash"};
    std::ostringstream text;
    writeRecords(text, "  ", uint32_t(names.size()), names);
    // Keeps the last name from ending the text.
    text << "end\n";
    // Filled with "x" so that an empty name that was skipped, not read, would show up as a
    // difference.
    std::vector<std::string> back(names.size(), "x");
    std::istringstream in(text.str());
    ASSERT_TRUE(readRecords(in, uint32_t(names.size()), back)) << text.str();
    EXPECT_EQ(back, names);

    // Spans below their minimum, derivative orders above 3 and mode 3 or 4
    // arguments outside [-1, 1] are refused with the reason.
    struct Span {
        double value;
        bool accepted;
    };
    // The limit itself is accepted. NaN needs its own case because each ordering comparison with
    // it is false, so a plain "less than 0.5" check would let it through.
    for (const Span& c : {Span{0.5, true}, Span{0.49, false}, Span{0.0, false}, Span{-1.0, false},
                          Span{std::numeric_limits<double>::quiet_NaN(), false}}) {
        XTimingExtractor<double> timing;
        XOrientationExtractor<double> orientation;
        CapturedStderr err;
        EXPECT_EQ(timing.setWndSpan(c.value), c.accepted) << c.value;
        EXPECT_EQ(orientation.setWndSpan(c.value), c.accepted) << c.value;
        EXPECT_EQ(err.text().find("must be a number of at least 0.5") != std::string::npos, !c.accepted) << c.value;
    }
    XPathExtractor<double> path;
    {
        CapturedStderr err;
        EXPECT_FALSE(path.setArcSpan(1e-9));
        EXPECT_TRUE(path.setArcSpan(1e-3));
    }
    XFilterConstraints<double> constraints;
    constraints.setSize(1, 1);
    const KQP::Vector<double> value(1, 0.0);
    const int mode3 = int(3u << XFilterConstraintFlags::kReplaceSegmentShift);
    const int mode4 = int(4u << XFilterConstraintFlags::kReplaceSegmentShift);
    struct Constraint {
        int flag;
        double arg;
        int der;
        bool accepted;
    };
    // The argument is limited only in modes 3 and 4, so 5.0 passes with flag 0. Derivative order 3
    // and argument 1.0 are the last accepted values.
    for (const Constraint& c : {Constraint{0, 5.0, 3, true}, Constraint{0, 0.0, 4, false}, Constraint{0, 0.0, -1, false},
                                Constraint{mode3, 1.0, 0, true}, Constraint{mode3, 1.5, 0, false},
                                Constraint{mode4, -1.01, 0, false},
                                Constraint{mode4, std::numeric_limits<double>::quiet_NaN(), 0, false}}) {
        CapturedStderr err;
        EXPECT_EQ(constraints.setConstraint(0, c.flag, c.arg, c.der, 1.0, 0.0, value), c.accepted)
            << c.flag << " " << c.arg << " " << c.der;
        std::ostringstream line;
        // The same constraint as text, in the setter's order: flag, argument, derivative, weight
        // 1, frame 0 and value 0. Reading must apply the same limits as the setter.
        line << c.flag << " " << c.arg << " " << c.der << " 1 0 0\nend\n";
        std::istringstream lineIn(line.str());
        EXPECT_EQ(constraints.read(lineIn), c.accepted) << line.str();
        // The capture covers the setter and the reader, so it stays empty only when neither
        // complained.
        EXPECT_EQ(err.text().empty(), c.accepted) << err.text();
    }
}

} // namespace TextFormatTest
} // namespace KQXMotionFilter
