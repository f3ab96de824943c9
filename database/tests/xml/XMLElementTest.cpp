/*
 * Parses short XML documents into element trees and checks what the elements answer for their
 * names, attributes, text and numbers. Most tests go through `Parsed`, which runs the loader over
 * a string and hands out the root element. `DataReadings` takes an element's data as four kinds of
 * number, so that readings made before and after the text is decoded can be compared. `TwoTrees`
 * bypasses the loader and drives expat itself, building each element twice, with and without a
 * text cache, for a string by string comparison.
 */
#include "database/formats/LoaderXML.h"
#include "database/xml/XMLElement.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"
#include "numerics/Math3D.h"
#include "platform/kqutils/FastHeap.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace db {
namespace {

using test::BytesInputStream;

/// Parses `text` and keeps the tree alive with the loader.
struct Parsed {
    // `ok` takes the result of parse(); root() dereferences the loader's root without a check, so
    // each test asserts `ok` before it touches the tree.
    explicit Parsed(const std::string& text) : in(text), loader(in, 0, nullptr) { ok = loader.parse(); }
    XMLElement& root() { return *loader.getRootElement(); }

    // Must stay above `loader`: members are built in declaration order and destroyed in reverse,
    // so the stream exists before the loader takes it and outlives it.
    BytesInputStream in;
    LoaderXML loader;
    bool ok = false;
};

TEST(XMLElementTest, TreeAttributesAndText)
{
    Parsed doc("<r a=\"1\" b=\"x&amp;y\" e=\"\"><c>one</c>tail<c k=\"v\">&#xFFF0;001B&lt;</c><d/></r>");
    ASSERT_TRUE(doc.ok);
    XMLElement& r = doc.root();
    EXPECT_EQ(r.getName(), L"r");
    EXPECT_TRUE(r.is(L"r"));
    EXPECT_EQ(r.getParent(), nullptr);
    ASSERT_EQ(r.getChildCount(), 3);
    // One past the last index and a negative index both answer null instead of reading outside the
    // child list.
    EXPECT_EQ(r.getChild(3), nullptr);
    EXPECT_EQ(r.getChild(-1), nullptr);
    // Two children are called `c`; the search answers the first in document order.
    EXPECT_EQ(r.findChild(L"c"), r.getChild(0));
    EXPECT_EQ(r.findChild(L"zz"), nullptr);
    EXPECT_EQ(r.getChild(1)->getParent(), &r);
    // "tail" stands between two children but belongs to the parent, and the text inside the
    // children is not mixed into it.
    EXPECT_EQ(r.getData(), L"tail");
    EXPECT_EQ(r.getChild(0)->getData(), L"one");
    // Character markers of the writer are undone in text.
    EXPECT_EQ(r.getChild(1)->getData(), std::wstring(L"\x1b<"));
    // An element without content still gives a valid pointer to an empty string; building a
    // std::wstring from null would be undefined.
    EXPECT_EQ(std::wstring(r.getChild(2)->getDataPtr()), L"");

    // Names and values are counted separately: three attributes make six strings, with names at
    // even indexes and values at odd ones. Index 2 is thus the name `b`, 3 is its value, and 6,
    // past the end, reads as an empty string.
    EXPECT_EQ(r.getAttributeCount(), 6);
    EXPECT_EQ(r.getAttributeString(2), L"b");
    EXPECT_EQ(r.getAttributeString(3), L"x&y");
    EXPECT_EQ(r.getAttributeString(6), L"");
    EXPECT_TRUE(r.hasAttribute(L"e"));
    EXPECT_FALSE(r.hasAttribute(L"zz"));
    EXPECT_EQ(r.getAttributeAsString(L"b"), L"x&y");
    EXPECT_EQ(r.getAttributeAsString(L"zz"), L"");

    std::wstring out = L"untouched";
    // For a string, an attribute that is present but empty counts as found: the call succeeds even
    // when required, and the output is overwritten with the empty text.
    EXPECT_TRUE(r.getAttributeAsString(L"e", out, true));
    EXPECT_EQ(out, L"");
    out = L"untouched";
    EXPECT_FALSE(r.getAttributeAsString(L"zz", out, true));
    EXPECT_TRUE(r.getAttributeAsString(L"zz", out, false));
    EXPECT_EQ(out, L"untouched");

    // Empty or missing values answer !required and leave the output.
    int i = 42;
    EXPECT_TRUE(r.getAttributeAsInt(L"a", i, true));
    EXPECT_EQ(i, 1);
    i = 42;
    // Unlike the string reading above, an empty value is no number, so a required int fails here
    // and `i` keeps its 42.
    EXPECT_FALSE(r.getAttributeAsInt(L"e", i, true));
    EXPECT_TRUE(r.getAttributeAsInt(L"zz", i, false));
    EXPECT_EQ(i, 42);
    bool flag = false;
    EXPECT_TRUE(r.getAttributeAsBool(L"a", flag, true));
    EXPECT_TRUE(flag);
}

TEST(XMLElementTest, NumbersAndMathValues)
{
    // Floats are written as the hex digits of their bit pattern, so 3f800000 is 1.0f. A double is
    // two such 32-bit words, low word first: 00000000 then 3ff00000 gives the pattern
    // 3ff0000000000000, which is 1.0. Ints are plain decimal, here with blanks around the digits.
    Parsed doc("<r f=\"3f800000\" d=\"000000003ff00000\">"
               "<i> -17 </i><big>99999999999</big><b>2</b><z>0</z><fl>bf800000</fl><db>0000000040000000</db>"
               "<v><Z>40400000</Z><X>3f800000</X><Y>40000000</Y></v>"
               "<q><X>0</X><Y>0</Y><Z>0</Z><W>3f800000</W></q><qbad><X>0</X></qbad>"
               "<m><a><x>3f800000</x><y>0</y><z>0</z></a><b><x>0</x><y>3f800000</y><z>0</z></b>"
               "<c><x>0</x><y>0</y><z>3f800000</z></c><d><x>40a00000</x><y>0</y><z>0</z></d></m>"
               "<mbad><a/><b/><c/></mbad></r>");
    ASSERT_TRUE(doc.ok);
    XMLElement& r = doc.root();
    float f = 0;
    double d = 0;
    EXPECT_TRUE(r.getAttributeAsFloat(L"f", f, true));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(r.getAttributeAsDouble(L"d", d, true));
    EXPECT_EQ(d, 1.0);
    int i = 0;
    r.findChild(L"i")->getDataAsInt(i);
    EXPECT_EQ(i, -17);
    r.findChild(L"big")->getDataAsInt(i);
    // 99999999999 does not fit in an int and is held at the largest one instead of wrapping round.
    EXPECT_EQ(i, 2147483647);
    bool b = false;
    r.findChild(L"b")->getDataAsBool(b);
    // A value other than 0 or 1 also reads as true. The next reading starts from that true, so the
    // false must really be written.
    EXPECT_TRUE(b);
    r.findChild(L"z")->getDataAsBool(b);
    EXPECT_FALSE(b);
    r.findChild(L"fl")->getDataAsFloat(f);
    EXPECT_EQ(f, -1.0f);
    r.findChild(L"db")->getDataAsDouble(d);
    EXPECT_EQ(d, 2.0);

    KQP::Vector3 v(0, 0, 0);
    // The document lists Z, X, Y, yet x, y and z come out as 1, 2 and 3: vector components are
    // matched by tag and not by position.
    ASSERT_TRUE(r.findChild(L"v")->getDataAsVector3(v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    // Starts from values that differ from the document's, so a component left unwritten would show
    // in the checks below.
    KQP::Quat q(1, 1, 1, 0);
    ASSERT_TRUE(r.findChild(L"q")->getDataAsQuaternion(q));
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_FALSE(r.findChild(L"qbad")->getDataAsQuaternion(q));

    KQP::Matrix34 m(0);
    // The four children become rows 0 to 3 by their position, so `d` supplies the last row, whose
    // x is 40a00000, or 5.0f.
    ASSERT_TRUE(r.findChild(L"m")->getDataAsMatrix34(m)); // tags are not consulted
    EXPECT_EQ(m.rows[0].x, 1.0f);
    EXPECT_EQ(m.rows[1].y, 1.0f);
    EXPECT_EQ(m.rows[2].z, 1.0f);
    EXPECT_EQ(m.rows[3].x, 5.0f);
    EXPECT_FALSE(r.findChild(L"mbad")->getDataAsMatrix34(m));
    // A failed reading leaves the matrix as the successful one filled it.
    EXPECT_EQ(m.rows[3].x, 5.0f);
}

TEST(XMLElementTest, NonAsciiTextIsDecoded)
{
    // The bytes are UTF-8: c3 a9 is U+00E9, f0 9f 98 80 is U+1F600 and e2 82 ac is U+20AC.
    // Attribute values and element text are both covered.
    Parsed doc("<r n=\"\xc3\xa9\xf0\x9f\x98\x80\">\xe2\x82\xac</r>");
    ASSERT_TRUE(doc.ok);
    EXPECT_EQ(doc.root().getAttributeAsString(L"n"), std::wstring(L"\u00e9\U0001F600"));
    EXPECT_EQ(doc.root().getData(), std::wstring(L"\u20ac"));
}

/// The numbers an element's data reads as, and the same data as text.
struct DataReadings {
    explicit DataReadings(const XMLElement& e)
    {
        e.getDataAsInt(asInt);
        e.getDataAsBool(asBool);
        e.getDataAsFloat(asFloat);
        e.getDataAsDouble(asDouble);
    }
    bool operator==(const DataReadings& o) const
    {
        // Bit patterns, so that NaNs compare.
        return asInt == o.asInt && asBool == o.asBool &&
               std::bit_cast<std::uint32_t>(asFloat) == std::bit_cast<std::uint32_t>(o.asFloat) &&
               std::bit_cast<std::uint64_t>(asDouble) == std::bit_cast<std::uint64_t>(o.asDouble);
    }
    // The starting values show when a reader leaves its output alone: an untouched int stays -1,
    // which differs from a 0 that was written.
    int asInt = -1;
    bool asBool = false;
    float asFloat = -1;
    double asDouble = -1;
};

// ASCII data is kept as bytes and read as numbers from them until the text
// is asked for; afterwards the numbers come from the widened text. Both
// readings must agree, whatever the text.
TEST(XMLElementTest, NumbersReadFromKeptAsciiAgreeWithTheDecodedText)
{
    // Besides blanks, signs, overflow and trailing letters, the rows cover text that is put
    // together from pieces: `&#51;` is the digit 3, so that row reads "3f8<", and the text on both
    // sides of `<c/>` joins to 3f800000.
    const struct {
        const char* xml; // the element's content
        const wchar_t* text;
    } cases[] = {
        {"", L""},
        {" -17 ", L" -17 "},
        {"\t+5x", L"\t+5x"},
        {"99999999999", L"99999999999"},
        {"-99999999999", L"-99999999999"},
        {"3f800000", L"3f800000"},
        {"  BF800000tail", L"  BF800000tail"},
        {"7fc00001", L"7fc00001"},
        {"0000000040000000", L"0000000040000000"},
        {"00000000 3ff00000", L"00000000 3ff00000"},
        {"0x10", L"0x10"},
        {"abc", L"abc"},
        {"&#51;f8&lt;", L"3f8<"},
        {"3f<c/>800000", L"3f800000"},
        {"\n  <c>1</c>\n", L"\n  \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each case needs a freshly parsed document, since asking for the text changes how that
        // element reads its numbers from then on.
        Parsed doc(std::string("<r>") + c.xml + "</r>");
        ASSERT_TRUE(doc.ok);
        // Must come before the first getData() or getDataPtr(); after either, both readings would
        // use the widened text and the comparison would prove nothing.
        const DataReadings kept(doc.root());
        EXPECT_EQ(doc.root().getData(), c.text);
        EXPECT_EQ(std::wstring(doc.root().getDataPtr()), c.text);
        const DataReadings decoded(doc.root());
        EXPECT_TRUE(kept == decoded);
    }
}

/// Every tag, attribute string and text of the tree, in document order.
void listStrings(const XMLElement& e, std::vector<std::wstring>& out)
{
    out.emplace_back(e.getName());
    // The count covers names and values alike, so this loop visits both.
    for (int i = 0; i < e.getAttributeCount(); ++i)
        out.emplace_back(e.getAttributeString(i));
    out.emplace_back(e.getData());
    for (int i = 0; i < e.getChildCount(); ++i)
        listStrings(*e.getChild(i), out);
}

/// The elements of `text` made with and without a text cache, as the
/// loader's handlers make them.
struct TwoTrees {
    explicit TwoTrees(const std::string& text)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, this);
        // The lambdas capture nothing, as expat takes plain function pointers; they reach the
        // object through the user data set above.
        XML_SetElementHandler(
            parser,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                auto& trees = *static_cast<TwoTrees*>(self);
                trees.open(trees.cached, name, attributes, &trees.texts);
                trees.open(trees.plain, name, attributes, nullptr);
            },
            [](void* self, const XML_Char*) {
                auto& trees = *static_cast<TwoTrees*>(self);
                for (std::vector<XMLElement*>* stack : {&trees.cached, &trees.plain}) {
                    stack->back()->finishData();
                    // The root stays on its stack after its end tag, so that front() still gives
                    // access to the finished tree. A well-formed document therefore leaves one
                    // entry on each stack.
                    if (stack->size() > 1)
                        stack->pop_back();
                }
            });
        XML_SetCharacterDataHandler(parser, [](void* self, const XML_Char* data, int length) {
            auto& trees = *static_cast<TwoTrees*>(self);
            trees.cached.back()->appendRawData(data, length);
            trees.plain.back()->appendRawData(data, length);
        });
        ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
    }
    void open(std::vector<XMLElement*>& stack, const char* name, const char** attributes,
              XMLElement::TextCache* cache)
    {
        // The argument is evaluated before the push, so back() is still the enclosing element and
        // becomes the parent; an empty stack means this is the root.
        stack.push_back(XMLElement::create(heap, name, attributes, stack.empty() ? nullptr : stack.back(), cache));
    }

    // Declared before `texts`, which is built on it. Both trees are made with this heap and not
    // with the parser, and they are read after the parser has been freed.
    KQutils::FastHeap heap{4096, 4096};
    XMLElement::TextCache texts{heap};
    std::vector<XMLElement*> cached;
    std::vector<XMLElement*> plain;
    bool ok = false;
};

// Tags and attribute strings shared through the loader's text cache read
// as each element's own decoded copy would: repeated and unique texts,
// non-ASCII texts, character markers, empty values, texts too long to
// share, and more distinct texts than the cache keeps.
TEST(XMLElementTest, SharedNamesReadAsTheElementsOwnCopies)
{
    std::string text = "<doc>";
    // Each round repeats the tags, the attribute names and "float", but adds a new text, m0 to
    // m2999.
    for (int i = 0; i < 3000; ++i)
        text += "<Member type=\"float\" name=\"m" + std::to_string(i) + "\" dynamic=\"\"><X>3f800000</X></Member>";
    text += "<M\xc3\xa9 v=\"\xe2\x82\xac\" w=\"&#xFFF0;001B\" long=\"" + std::string(40, 'a') + "\" x=\"" +
            std::string(32, 'b') + "\"/><Member type=\"float\"/></doc>";
    TwoTrees trees(text);
    ASSERT_TRUE(trees.ok);
    ASSERT_EQ(trees.cached.size(), 1u);
    std::vector<std::wstring> cached;
    std::vector<std::wstring> plain;
    listStrings(*trees.cached.front(), cached);
    listStrings(*trees.plain.front(), plain);
    // Agreement alone would also hold if both trees were wrong in the same way, so the checks
    // below compare the cached tree with literal texts.
    EXPECT_EQ(cached, plain);
    ASSERT_EQ(trees.cached.front()->getChildCount(), 3002);
    // Children 0 to 2999 come from the loop, 3000 is the odd element and 3001 the closing
    // `Member`, which repeats early texts after the many distinct ones.
    const XMLElement& odd = *trees.cached.front()->getChild(3000);
    EXPECT_EQ(odd.getName(), std::wstring(L"M\u00e9"));
    EXPECT_EQ(odd.getAttributeAsString(L"v"), std::wstring(L"\u20ac"));
    EXPECT_EQ(odd.getAttributeAsString(L"w"), std::wstring(L"\x1b"));
    EXPECT_EQ(odd.getAttributeAsString(L"long"), std::wstring(40, L'a'));
    EXPECT_EQ(odd.getAttributeAsString(L"x"), std::wstring(32, L'b'));
    EXPECT_EQ(trees.cached.front()->getChild(3001)->getAttributeAsString(L"type"), L"float");
}

} // namespace
} // namespace db
