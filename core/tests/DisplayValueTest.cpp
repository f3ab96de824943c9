// Display values through attribute handles: the display text of every
// kind of single value, the number format, and reading and writing in the
// display units of the owning database.

#include "core/tests/AttributeValuesFixture.h"

#include "core/values/XDisplayValue.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Scene.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace KQX::test {
namespace display_value_test {

using DisplayValueTest = AttributeValuesFixture;

// Numbers are rounded to four decimals, then trailing zeros are dropped down to two: 2.125 keeps
// three, -3.14159 becomes -3.1416, and 0.00004 rounds to nothing and shows 0.00. Kinds that hold
// no single value show an empty text.
TEST_F(DisplayValueTest, DisplayTextOfEverySingleValueKind)
{
    struct Case {
        const char* label;
        const wchar_t* member;
        // Writes the value through the setter of the member's own type. For a vector, reference or
        // compound it does nothing, since the text is empty whatever they hold.
        std::function<void(XAttribute&)> set;
        std::wstring expected;
    };
    const Case cases[] = {
        {"1.5", L"Length", [](XAttribute& a) { a.SetFloat(1.5f); }, L"1.50"},
        {"2.125", L"Length", [](XAttribute& a) { a.SetFloat(2.125f); }, L"2.125"},
        {"0.00004", L"Length", [](XAttribute& a) { a.SetFloat(0.00004f); }, L"0.00"},
        {"negative zero", L"Length", [](XAttribute& a) { a.SetFloat(-0.0f); }, L"0.00"},
        {"12", L"Length", [](XAttribute& a) { a.SetFloat(12.0f); }, L"12.00"},
        {"-3.14159", L"Length", [](XAttribute& a) { a.SetFloat(-3.14159f); }, L"-3.1416"},
        {"double 0.123456789", L"Precise", [](XAttribute& a) { a.SetDouble(0.123456789); }, L"0.1235"},
        {"double negative zero", L"Precise", [](XAttribute& a) { a.SetDouble(-0.0); }, L"0.00"},
        // A Double once went through a float and showed 123456792.00.
        {"double beyond float precision", L"Precise", [](XAttribute& a) { a.SetDouble(123456789.125); },
         L"123456789.125"},
        {"integer", L"Count", [](XAttribute& a) { a.SetInteger(-7); }, L"-7"},
        {"boolean", L"Flag", [](XAttribute& a) { a.SetBoolean(true); }, L"True"},
        {"boolean false", L"Flag", [](XAttribute& a) { a.SetBoolean(false); }, L"False"},
        {"enumeration", L"Mode", [](XAttribute& a) { a.SetEnumeration(0); }, L"linear Coupled"},
        {"string", L"Label", [](XAttribute& a) { a.SetString(L"as is "); }, L"as is "},
        {"vector", L"Offset", [](XAttribute&) {}, L""},
        {"reference", L"Target", [](XAttribute&) {}, L""},
        {"array", L"Lengths", [](XAttribute& a) { a.AddFloat(1); }, L""},
        {"compound", L"Group", [](XAttribute&) {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XAttribute attribute = member(c.member);
        c.set(attribute);
        EXPECT_EQ(attribute.DisplayValue(), c.expected);
    }
}

TEST_F(DisplayValueTest, WithoutAFacadeNothingIsShownAndNothingConverted)
{
    // This scene is built on its own, with no facade that could supply display units. The text is
    // then empty, while numbers pass through unchanged in both directions.
    sg::Scene loose;
    sg::Node* node = loose.makeNode(L"CoreValuesNode", L"stray");
    ASSERT_NE(node, nullptr);
    XAttribute length(node->findAttribute(L"Length"));
    length.getAttribute()->asFloat()->setValue(1.5f);
    ASSERT_TRUE(length.IsValid());
    EXPECT_EQ(length.DisplayValue(), L"");
    EXPECT_EQ(length.DisplayFloat(), 1.5f);
    EXPECT_EQ(length.AsInternalFloat(3.0f), 3.0f);

    // An invalid handle with a facade converts the neutral value.
    probe.units.emplace();
    // The path names no object, so the handle is invalid and the conversion starts from 0.
    const XAttribute missing(probe, std::wstring(L"|nothing.Length"));
    EXPECT_EQ(missing.DisplayValue(), L"");
    EXPECT_EQ(missing.DisplayFloat(), 0.0f);
}

// Centimetres make the factor 100 going out and 1/100 coming back: 1.5 shows as 150.00, and
// writing 250 stores 2.5.
TEST_F(DisplayValueTest, DisplayUnitsAreTheFacadesAndWritesComeBackInternal)
{
    probe.units.emplace();
    probe.units->LinearUnits = 1; // centimetres
    XAttribute length = member(L"Length");
    length.SetFloat(1.5f);
    EXPECT_EQ(length.DisplayValue(), L"150.00");
    EXPECT_EQ(length.DisplayFloat(), 150.0f);
    EXPECT_EQ(length.AsDisplayFloat(), 150.0f);
    // With an argument the call converts that number by the attribute's units and leaves the
    // stored 1.5 out of it.
    EXPECT_EQ(length.AsDisplayFloat(2.0f), 200.0f);
    EXPECT_FLOAT_EQ(length.AsInternalFloat(200.0f), 2.0f);
    length.SetDisplayFloat(250.0f);
    EXPECT_FLOAT_EQ(length.Float(), 2.5f);

    XAttribute lengths = member(L"Lengths");
    lengths.SetFloat(KQutils::Vector<float>{1, 2});
    // With an index the conversion applies to one element. Index 1 is the second, so 2 reads as
    // 200, and writing 50 stores 0.5 there.
    EXPECT_EQ(lengths.DisplayFloat(1), 200.0f);
    lengths.SetDisplayFloat(50.0f, 1);
    EXPECT_FLOAT_EQ(lengths.Float(1), 0.5f);

    // A kind without units is not converted; a write of another type is
    // converted and then refused.
    member(L"Precise").SetDisplayDouble(0.25);
    EXPECT_EQ(member(L"Precise").DisplayDouble(), 0.25);
    member(L"Count").SetDisplayFloat(3.0f);
    EXPECT_EQ(member(L"Count").Integer(), 0);
    // SetInteger hands the attribute back, so its text can be read in the same expression. The
    // text is 100 and not the 250 passed in.
    EXPECT_EQ(member(L"Count").SetInteger(250).DisplayValue(), L"100");

    // The text is read back as the display number it shows.
    length.SetFloat(0.123f);
    // Goes the whole way round: 0.123 shows as "12.30", which parses to 12.3 and is stored as
    // 0.123 again. The match holds because two decimals lose nothing here.
    length.SetDisplayFloat(std::stof(length.DisplayValue()));
    EXPECT_NEAR(length.Float(), 0.123f, 1e-6f);
}

// Exact ties go to the even digit: 0.03125 gives 0.0312 and 2.5 without decimals gives 2. A
// negative zero keeps its sign at this level, whereas the display text of an attribute drops it.
TEST(DisplayNumberTest, RoundsAsPrintfAndTrimsZerosDownToTheMinimum)
{
    struct Case {
        double value;
        int maxDecimals;
        int minDecimals;
        std::wstring expected;
    };
    const Case cases[] = {
        {1.5, 4, 2, L"1.50"},        {2.125, 4, 2, L"2.125"},  {3.0, 4, 2, L"3.00"},
        {0.1234, 4, 2, L"0.1234"},   {0.03125, 4, 2, L"0.0312"}, {-0.0, 4, 2, L"-0.00"},
        {1e20, 4, 2, L"100000000000000000000.00"}, {2.5, 0, 0, L"2"}, {7.25, 4, 0, L"7.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDisplayNumber(c.value, c.maxDecimals, c.minDecimals), c.expected) << c.value;

    // Untrimmed, the text is printf's "%.4f" (ties to even included).
    std::mt19937 random(26);
    std::uniform_real_distribution<double> exponent(-6.0, 9.0);
    for (int i = 0; i < 2000; ++i) {
        // Signs alternate and the magnitude runs from a millionth to a billion, spread evenly over
        // the powers of ten.
        const double value = (i % 2 ? -1 : 1) * std::pow(10.0, exponent(random));
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.4f", value);
        const std::string expected(reference);
        // With the minimum equal to the maximum no zero is trimmed, so the text can be compared
        // directly with that of snprintf.
        ASSERT_EQ(FormatDisplayNumber(value, 4, 4), std::wstring(expected.begin(), expected.end())) << value;
    }
}

} // namespace display_value_test
} // namespace KQX::test
