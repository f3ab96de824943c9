/*
 * Compares the exact bytes the XML writer produces with expected documents, in indented and
 * compact form. Each test streams directives, names and values into a writer over the fixture's
 * memory stream and then reads the block back through output(). After StartElement the first
 * string is the element's name; attributes may follow, and later values become content. Misuse is
 * observed through a logger that is installed for the length of the test.
 */
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/xml/XMLWriter.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/ExpatDocument.h"
#include "numerics/Math3D.h"

#include <gtest/gtest.h>

#include <string>

namespace db {
namespace {

using test::ExpatDocument;
using test::TestLogger;

class XMLWriterTest : public testing::Test {
protected:
    // Copies what has been written so far, by length; the writer need not be destroyed first.
    std::string output() const
    {
        return std::string(reinterpret_cast<const char*>(m_block.getBlock()), m_block.getUsedSize());
    }

    // Declared before the stream that is built on it. Each test gets its own fixture, so the block
    // starts out empty.
    MemoryBlock m_block;
    MemoryOutputStream m_stream{m_block, UTF8Encoding};
};

// Shared by the indented and the compact test, so that both layouts are checked against the same
// sequence of calls.
void writeSampleDocument(XMLWriter& w)
{
    w << XMLDeclaration();
    // The double hyphen comes out as `- -`, since XML does not allow it within a comment.
    w << StartComment << L"saved -- by test" << EndComment << LineBreak;
    w << StartElement << L"Corvantis" << XMLAttribute(L"product", L"Kalvora")
      << XMLAttribute(L"formatVersion", 1);
    w << StartElement << L"Body" << XMLAttribute(L"name", L"Hip") << XMLAttribute(L"type", L"node");
    w << StartElement << L"Mass" << XMLAttribute(L"type", L"float") << 1.0f << EndElement;
    w << StartElement << L"Empty" << XMLAttribute(L"type", L"compound") << EndElement;
    w << StartElement << L"Note" << StartCDATA << L"a<b" << EndCDATA << EndElement;
    // The first string names the element and the second is its text; the tab is written as a
    // reference.
    w << StartElement << L"Label" << L"a<b&c\t" << EndElement;
    w << StartElement << L"Flag" << true << EndElement;
    w << StartElement << L"Count" << 42 << EndElement;
    // A double gives sixteen hex digits, low word first, where the 1.0f above gives eight.
    w << StartElement << L"Weight" << 1.0 << EndElement;
    w << EndElement;
    w << EndElement;
}

TEST_F(XMLWriterTest, IndentedDocumentLayout)
{
    XMLWriter writer(m_stream, true);
    writeSampleDocument(writer);
    // An element holding just a value stays on one line, while one with child elements puts each
    // child on a new line, one tab deeper, and its end tag on a line of its own. No line end
    // follows the root.
    EXPECT_EQ(output(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!-- saved - - by test -->\n"
              "<Corvantis product=\"Kalvora\" formatVersion=\"1\">\n"
              "\t<Body name=\"Hip\" type=\"node\">\n"
              "\t\t<Mass type=\"float\">3f800000</Mass>\n"
              "\t\t<Empty type=\"compound\"/>\n"
              "\t\t<Note><![CDATA[a<b]]></Note>\n"
              "\t\t<Label>a&lt;b&amp;c&#x09;</Label>\n"
              "\t\t<Flag>1</Flag>\n"
              "\t\t<Count>42</Count>\n"
              "\t\t<Weight>000000003ff00000</Weight>\n"
              "\t</Body>\n"
              "</Corvantis>");
    EXPECT_TRUE(ExpatDocument(output()).ok());
}

TEST_F(XMLWriterTest, CompactDocumentIsOneLine)
{
    XMLWriter writer(m_stream, false);
    writeSampleDocument(writer);
    // Without indentation the LineBreak after the comment writes nothing either.
    EXPECT_EQ(output(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<!-- saved - - by test -->"
              "<Corvantis product=\"Kalvora\" formatVersion=\"1\">"
              "<Body name=\"Hip\" type=\"node\">"
              "<Mass type=\"float\">3f800000</Mass>"
              "<Empty type=\"compound\"/>"
              "<Note><![CDATA[a<b]]></Note>"
              "<Label>a&lt;b&amp;c&#x09;</Label>"
              "<Flag>1</Flag>"
              "<Count>42</Count>"
              "<Weight>000000003ff00000</Weight>"
              "</Body>"
              "</Corvantis>");
}

TEST_F(XMLWriterTest, MathValuesBecomeComponentElements)
{
    XMLWriter writer(m_stream, false);
    // Negative zero comes out as 80000000: the bit pattern keeps a sign that decimal text could
    // easily lose.
    writer << StartElement << L"V" << KQP::Vector3(1.0f, 2.0f, -0.0f) << EndElement;
    writer << StartElement << L"Q" << KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f) << EndElement;
    // The four vectors become R0 to R3 in the order given, so 4, 5, 6 end up in R3 as 40800000,
    // 40a00000 and 40c00000.
    const KQP::Matrix34 m(KQP::Vector3(1.0f, 0.0f, 0.0f), KQP::Vector3(0.0f, 2.0f, 0.0f),
                          KQP::Vector3(0.0f, 0.0f, 3.0f), KQP::Vector3(4.0f, 5.0f, 6.0f));
    writer << StartElement << L"M" << m << EndElement;

    const std::string zero = "00000000";
    // Wraps a value in a start and an end tag, to keep the expected text readable.
    auto c = [](const char* tag, const std::string& v) {
        return std::string("<") + tag + ">" + v + "</" + tag + ">";
    };
    const std::string expected =
        "<V>" + c("X", "3f800000") + c("Y", "40000000") + c("Z", "80000000") + "</V>" +
        "<Q>" + c("X", zero) + c("Y", zero) + c("Z", zero) + c("W", "3f800000") + "</Q>" +
        "<M>" +
        "<R0>" + c("C0", "3f800000") + c("C1", zero) + c("C2", zero) + "</R0>" +
        "<R1>" + c("C0", zero) + c("C1", "40000000") + c("C2", zero) + "</R1>" +
        "<R2>" + c("C0", zero) + c("C1", zero) + c("C2", "40400000") + "</R2>" +
        "<R3>" + c("C0", "40800000") + c("C1", "40a00000") + c("C2", "40c00000") + "</R3>" +
        "</M>";
    EXPECT_EQ(output(), expected);
}

TEST_F(XMLWriterTest, VectorIsIndentedBelowItsElement)
{
    XMLWriter writer(m_stream, true);
    writer << StartElement << L"Pos" << XMLAttribute(L"type", L"vector3")
           << KQP::Vector3(1.0f, 2.0f, 3.0f) << EndElement;
    // The components count as child elements for the layout, so a single value in the stream opens
    // three indented lines and moves the end tag to its own line.
    EXPECT_EQ(output(), "<Pos type=\"vector3\">\n"
                        "\t<X>3f800000</X>\n"
                        "\t<Y>40000000</Y>\n"
                        "\t<Z>40400000</Z>\n"
                        "</Pos>");
}

TEST_F(XMLWriterTest, LineBreakPutsAttributeOnItsOwnLine)
{
    XMLWriter writer(m_stream, true);
    writer << StartElement << L"Node" << LineBreak << XMLAttribute(L"a", 1) << EndElement;
    // The start tag is still open at the line break, so the attribute goes one tab deeper, and the
    // closing `/>` also gets a line of its own.
    EXPECT_EQ(output(), "<Node\n\ta=\"1\"\n/>");
}

TEST_F(XMLWriterTest, AttributeValuesAreEscaped)
{
    XMLWriter writer(m_stream, false);
    // An unescaped quotation mark would end the attribute value early.
    writer << StartElement << L"E" << XMLAttribute(L"default", L"say \"hi\" & <go>") << EndElement;
    EXPECT_EQ(output(), "<E default=\"say &quot;hi&quot; &amp; &lt;go&gt;\"/>");
}

TEST_F(XMLWriterTest, RawOutputIsNotEscaped)
{
    XMLWriter writer(m_stream, false);
    writer << StartElement << L"E";
    // The pending start tag is still completed with `>` before the raw text. The text itself
    // passes through unchanged, so the caller must supply well-formed markup.
    writer.rawOutput(L"<b>&amp;</b>");
    writer << EndElement;
    EXPECT_EQ(output(), "<E><b>&amp;</b></E>");
}

TEST_F(XMLWriterTest, MisuseIsLoggedAndWritingGoesOn)
{
    // Must exist before the misuse below, as it records lines just while it is installed; its
    // destructor puts the previous logger back.
    TestLogger logger;
    XMLWriter writer(m_stream, false);
    // No element has been started, which is why the message names an empty one.
    writer << XMLAttribute(L"loose", 1);
    EXPECT_TRUE(logger.contains(L"KQDatabase : Attribute 'loose' specified outside element '' start tag"));
    writer << StartElement << StartCDATA << L"x" << EndCDATA;
    EXPECT_TRUE(logger.contains(L"KQDatabase : CDATA begun before element name specified"));

    MemoryBlock other;
    // The wrong encoding is reported, but the declaration is written all the same, as the size
    // check at the end confirms.
    MemoryOutputStream ucs2(other, UCS2Encoding);
    XMLWriter wrongEncoding(ucs2, false);
    wrongEncoding << XMLDeclaration();
    EXPECT_TRUE(logger.contains(L"KQDatabase : Streams used for outputting XML must use UTF-8 encoding"));
    EXPECT_GT(other.getUsedSize(), 0u);
}

TEST_F(XMLWriterTest, UnknownDirectivesAndUnbalancedEndsAreIgnored)
{
    XMLWriter writer(m_stream, true);
    // An end with nothing open and two directive values outside the known ones must leave no
    // output and not disturb the element that follows.
    writer << EndElement << static_cast<XMLWriterDirective>(9) << static_cast<XMLWriterDirective>(0);
    // The second EndElement has no element left to close.
    writer << StartElement << L"A" << EndElement << EndElement;
    EXPECT_EQ(output(), "<A/>");
}

// Regression: a comment inside an element used to be written inside the
// element's start tag, which made the document unreadable.
TEST_F(XMLWriterTest, CommentInsideElementBecomesChild)
{
    XMLWriter writer(m_stream, true);
    // The comment arrives while the start tag is still open for attributes, so the writer has to
    // complete the tag first. The LineBreak after the comment adds no blank line before `B`.
    writer << StartElement << L"A" << XMLAttribute(L"k", 1) << StartComment << L"note" << EndComment << LineBreak
           << StartElement << L"B" << EndElement << EndElement;
    EXPECT_EQ(output(), "<A k=\"1\">\n"
                        "\t<!-- note -->\n"
                        "\t<B/>\n"
                        "</A>");
    EXPECT_TRUE(ExpatDocument(output()).ok());
}

} // namespace
} // namespace db
