// Calls to a movie written as invoke XML and the movie's answers read back.
#include "flash/CommandInvoke.h"

#include <gtest/gtest.h>

namespace CommandInvokeTest {

using namespace wxUtils::swf;

// Whole strings are compared, so the order of the attributes, the spacing and the number format
// are fixed along with the content.
TEST(CommandInvokeTest, CallsAreWrittenAsTheInvokeXml)
{
    CommandInvoke score(L"setScore");
    score.addIntArgument(3);
    score.addStringArgument("on");
    EXPECT_EQ(score.generateInvokationString(),
              "<invoke name=\"setScore\" returntype=\"xml\"><arguments><number>3</number><string>on</string>"
              "</arguments></invoke>");

    // Without arguments the arguments element is left out, not written empty.
    EXPECT_EQ(CommandInvoke(L"stop").generateInvokationString(), "<invoke name=\"stop\" returntype=\"xml\"></invoke>");

    // A dot, an underscore and a digit are accepted after the first letter of a name.
    CommandInvoke every(L"game.every_1");
    // Floats are written with six decimals: 0.5 becomes 0.500000.
    every.addFloatArgument(0.5f);
    every.addBoolArgument(true);
    every.addBoolArgument(false);
    every.addNullArgument();
    // A ready-made Argument holding an int gives the same number element as addIntArgument.
    every.addArgument(Argument(-7));
    EXPECT_EQ(every.generateInvokationString(),
              "<invoke name=\"game.every_1\" returntype=\"xml\"><arguments><number>0.500000</number><true/><false/>"
              "<null/><number>-7</number></arguments></invoke>");
}

// The name goes into a quoted attribute, where a quote would end it early; names are therefore
// checked against a rule, while string arguments are escaped.
TEST(CommandInvokeTest, StringsAreEscapedAndNamesOutsideTheRuleWriteNothing)
{
    CommandInvoke call(L"say");
    call.addStringArgument("a<b & \"c\" > d");
    const wxString xml = call.generateInvokationString();
    EXPECT_NE(xml.find("<string>a&lt;b &amp; &quot;c&quot; &gt; d</string>"), wxString::npos) << xml;

    // The way back: the parser turns the four entities into their characters again, so a string
    // survives the round trip.
    Arguments back;
    ASSERT_TRUE(CommandInvoke::parseInvokeResult("<string>a&lt;b &amp; &quot;c&quot; &gt; d</string>", back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].getString(), "a<b & \"c\" > d");

    // The bad names cover the empty one, a leading digit, a space, markup characters, brackets,
    // and a quote at the start, in the middle and at the end. The result is an empty string, which
    // a caller can test for.
    for (const wchar_t* name : {L"x\" y=\"", L"", L"1abc", L"a b", L"a<b", L"f()", L"go\"", L"a\"b", L"\"a"})
        EXPECT_TRUE(CommandInvoke(name).generateInvokationString().empty()) << wxString(name);
    // An underscore or a capital may come first, and dots may join several parts.
    for (const wchar_t* name : {L"_a", L"Z9", L"movie.clip.go"})
        EXPECT_TRUE(CommandInvoke::isValidFunctionName(name)) << wxString(name);
}

// The form of a number decides its type: 42 reads as Int, 42.0 as Float, although the values are
// equal.
TEST(CommandInvokeTest, AnswersParseIntoTypedValues)
{
    Arguments values;
    ASSERT_TRUE(CommandInvoke::parseInvokeResult("<number>42</number><number>42.0</number><null/><false/>"
                                                 "<undefined/><string>t</string>",
                                                 values));
    // Six elements give five values: undefined adds none, so the string after it lands at index 4.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_TRUE(values[0].isType(Argument::Int));
    EXPECT_EQ(values[0].getInt(), 42);
    EXPECT_TRUE(values[1].isType(Argument::Float));
    EXPECT_FLOAT_EQ(values[1].getFloat(), 42.0f);
    EXPECT_TRUE(values[2].isType(Argument::Null));
    EXPECT_TRUE(values[3].isType(Argument::Bool));
    EXPECT_FALSE(values[3].getBool());
    EXPECT_TRUE(values[4].matchesStringExact("t"));
    // The exact match distinguishes upper and lower case.
    EXPECT_FALSE(values[4].matchesStringExact("T"));

    // An array is flattened: the values of its properties are appended in order, and the property
    // ids do not show up in the result.
    Arguments array;
    ASSERT_TRUE(CommandInvoke::parseInvokeResult(
        "<array><property id=\"0\"><string>a</string></property><property id=\"1\"><true/></property></array>",
        array));
    ASSERT_EQ(array.size(), 2u);
    EXPECT_TRUE(array[0].matchesStringExact("a"));
    EXPECT_TRUE(array[1].isType(Argument::Bool));
    EXPECT_TRUE(array[1].getBool());

    // The ends of the int range are numbers like any other.
    Arguments bounds;
    ASSERT_TRUE(CommandInvoke::parseInvokeResult(
        "<number>2147483647</number><number>-2147483648</number><number>-2147483648.5</number>", bounds));
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0].getInt(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(bounds[1].getInt(), -2147483647 - 1);
    // The fraction makes this a Float, so the int range does not apply to it.
    EXPECT_TRUE(bounds[2].isType(Argument::Float));

    Arguments none;
    // An empty answer is a success with no values, not an error.
    EXPECT_TRUE(CommandInvoke::parseInvokeResult("", none));
    EXPECT_TRUE(none.empty());
}

TEST(CommandInvokeTest, ObjectsAndBrokenAnswersFailKeepingWhatWasRead)
{
    // Objects fail at the top level, inside an array and after a good value. The numbers include
    // both ints just past the range, exponent forms, non-finite values and plain words; the rest
    // are unclosed or overlong elements and bare text.
    const char* failing[] = {
        "<object><property id=\"a\"><number>1</number></property></object>",
        "<array><property id=\"0\"><object></object></property></array>",
        "<number>1</number><object/>",
        "<number>nan</number>",
        "<number>2147483648</number>",
        "<number>-2147483649</number>",
        "<number>1e10</number>",
        "<number>inf</number>",
        "<number>-inf</number>",
        "<number>1.0e300</number>",
        "<number>many</number>",
        "<string>no end",
        "text",
        "<averyveryveryverylongelementnamethatgoesonandon/>",
        "<null",
    };
    for (const char* answer : failing) {
        Arguments values;
        EXPECT_FALSE(CommandInvoke::parseInvokeResult(answer, values)) << answer;
    }
    // The 1 read before the object stays in the list, so callers must go by the returned bool and
    // not by whether the list has values.
    Arguments kept;
    EXPECT_FALSE(CommandInvoke::parseInvokeResult("<number>1</number><object/>", kept));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].getInt(), 1);
}

// The two classes copy differently: a CommandInvoke copy sees arguments added to the original
// later, while an Argument copy keeps its own value and type.
TEST(CommandInvokeTest, CopiesShareTheArgumentListAndArgumentsCopyWhole)
{
    CommandInvoke call(L"f");
    const CommandInvoke copy = call;
    call.addIntArgument(1);
    EXPECT_EQ(copy.getArguments().size(), 1u);

    Argument text(wxString("x"));
    const Argument same = text;
    text.setValue(2.5f);
    EXPECT_TRUE(same.matchesStringExact("x"));
    EXPECT_TRUE(text.isType(Argument::Float));
    EXPECT_TRUE(Argument().isType(Argument::Null));
}

} // namespace CommandInvokeTest
