/*
 * Checks that text of any content can be put into XML and read back unchanged. Reserved characters
 * become references, and characters that XML forbids become a marker, U+FFF0 followed by four hex
 * digits. Some tests call the escaping and decoding functions directly, while roundTrip() sends a
 * value through the writer and expat in three positions. The functions for CDATA and comments work
 * on text that arrives in pieces, so their caller keeps a state variable between calls.
 */
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/xml/XMLEscape.h"
#include "database/xml/XMLWriter.h"
#include "database/tests/support/ExpatDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db {
namespace {

using test::ExpatDocument;

// The length is passed along with the pointer, so a zero character inside `text` does not end it.
std::wstring escaped(const std::wstring& text)
{
    std::wstring out;
    appendEscapedXMLText(text.data(), text.size(), out);
    return out;
}

TEST(XMLEscapeTest, ReservedCharactersAndWhitespaceBecomeReferences)
{
    EXPECT_EQ(escaped(L"a<b&c"), L"a&lt;b&amp;c");
    EXPECT_EQ(escaped(L"\"q\" 'a' >"), L"&quot;q&quot; &apos;a&apos; &gt;");
    // Written literally, these would not survive a parser, which turns a tab or line end in an
    // attribute value into a space and a carriage return in text into a line feed.
    EXPECT_EQ(escaped(L"\t\n\r"), L"&#x09;&#x0A;&#x0D;");
    EXPECT_EQ(escaped(L"caf\u00E9"), L"caf\u00E9");
}

TEST(XMLEscapeTest, CharactersXmlCannotCarryAreMarked)
{
    // The marker character is itself marked, as FFF0; otherwise a literal one that happened to be
    // followed by four hex digits would be decoded into another character.
    const std::wstring text = {L'a', wchar_t(0x1B), wchar_t(0), wchar_t(0xFFFE),
                               wchar_t(0xDC00), kXMLCharacterMarker, L'z'};
    EXPECT_EQ(escaped(text),
              L"a&#xFFF0;001B&#xFFF0;0000&#xFFF0;FFFE&#xFFF0;DC00&#xFFF0;FFF0z");
    std::wstring decoded = L"a\uFFF0001B\uFFF00000\uFFF0FFFE\uFFF0DC00\uFFF0FFF0z";
    decodeXMLCharacterMarkers(decoded);
    EXPECT_EQ(decoded, text);
}

TEST(XMLEscapeTest, MarkerWithoutFourDigitsIsLeftAlone)
{
    std::wstring text = L"x\uFFF012";
    decodeXMLCharacterMarkers(text);
    EXPECT_EQ(text, L"x\uFFF012");
    // Exactly four digits are consumed: 004A becomes J and the z after them stays.
    text = L"\uFFF0004Az";
    decodeXMLCharacterMarkers(text);
    EXPECT_EQ(text, L"Jz");
}

// Writes `value` as element text, as an attribute value and inside CDATA,
// parses the document with expat and answers what came back.
struct RoundTrip {
    bool ok;
    std::string error;
    std::wstring text, attribute, cdata;
};

RoundTrip roundTrip(const std::wstring& value)
{
    MemoryBlock block;
    MemoryOutputStream stream(block, UTF8Encoding);
    XMLWriter writer(stream, true);
    writer << XMLDeclaration() << StartElement << L"Root";
    writer << StartElement << L"Text" << value << EndElement;
    writer << StartElement << L"Attr" << XMLAttribute(L"v", value) << EndElement;
    writer << StartElement << L"Data" << StartCDATA << value << EndCDATA << EndElement;
    writer << EndElement;
    const ExpatDocument doc(
        std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize()));
    RoundTrip result{doc.ok(), doc.error(), {}, {}, {}};
    // The elements come in document order: Root, Text, Attr, Data. A value that broke out of its
    // place and added an element would change the count, leaving the results empty and the
    // caller's comparison failing.
    if (doc.ok() && doc.elements.size() == 4) {
        result.text = doc.elements[1].text;
        result.attribute = doc.elements[2].attributes.at(0).second;
        result.cdata = doc.elements[3].text;
    }
    return result;
}

// Regression: user text could break the document (an unescaped quotation
// mark in an attribute value, "]]>" in CDATA, control characters written as
// references XML forbids), making the saved file unloadable.
TEST(XMLEscapeTest, AnyTextSurvivesWriterAndExpat)
{
    struct Case {
        const char* label;
        std::wstring value;
    };
    std::wstring everyLowCharacter;
    // Starts at 1; the zero character has a case of its own below, built with an explicit length
    // because the literal would otherwise end at it.
    for (wchar_t c = 1; c < 0x20; ++c)
        everyLowCharacter.push_back(c);
    // The marker case is followed by 0041, which would come back as the letter A if the marker
    // were written unmarked.
    const std::vector<Case> cases = {
        {"markup", L"<b>\"quoted\" & 'single'</b>"},
        {"injection attempt", L"\"/><Evil x=\"1"},
        {"cdata terminator", L"a]]>b]]]>c]]"},
        {"control characters", everyLowCharacter},
        {"zero character", std::wstring(L"a\0b", 3)},
        {"carriage returns", L"line1\r\nline2\rend"},
        {"non-characters and lone surrogates",
         {L'x', wchar_t(0xFFFF), wchar_t(0xFFFE), wchar_t(0xD800), L'y', wchar_t(0xDFFF)}},
        {"the marker itself", {kXMLCharacterMarker, L'0', L'0', L'4', L'1'}},
        {"above the basic plane", std::wstring(L"\u00E9\u20AC") + wchar_t(0x1F600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RoundTrip r = roundTrip(c.value);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text, c.value);
        EXPECT_EQ(r.attribute, c.value);
        EXPECT_EQ(r.cdata, c.value);
    }
}

TEST(XMLEscapeTest, CdataTerminatorIsSplitAcrossSeparateWrites)
{
    // `brackets` carries the state across the calls: the first two end in one bracket each, and
    // the `>` of the third would complete `]]>`. The section is therefore closed and reopened just
    // before that `>`, which a parser reads back as x]]>y.
    std::wstring out;
    int brackets = 0;
    appendCDATAText(L"x]", 2, brackets, out);
    appendCDATAText(L"]", 1, brackets, out);
    appendCDATAText(L">y", 2, brackets, out);
    EXPECT_EQ(out, L"x]]]]><![CDATA[>y");
}

TEST(XMLEscapeTest, DoubleHyphenInCommentIsBrokenUp)
{
    // XML forbids two hyphens in a row inside a comment, so a space goes between them. `hyphen`
    // remembers that the first call ended in one, which is why the second call begins with a
    // space.
    std::wstring out;
    bool hyphen = false;
    appendCommentText(L"a--b-", 5, hyphen, out);
    appendCommentText(L"-c", 2, hyphen, out);
    EXPECT_EQ(out, L"a- -b- -c");
}

} // namespace
} // namespace db
