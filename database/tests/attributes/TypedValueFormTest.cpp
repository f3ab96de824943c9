// The XML and binary value forms of the int and string families: the exact
// text and bytes each class writes, reading back what was written, and the
// refusal of hostile elements and streams.

#include "database/tests/support/BinaryBytes.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
namespace {

using test::TestLogger;
using namespace std::string_literals;

// The string is built from pointer and length, so zero bytes inside the block are kept; binary
// records are full of them. The result is a copy and outlives the block.
std::string bytesOf(const MemoryBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

// Puts ready-made bytes into a block so that an input stream can read them. It returns void
// because ASSERT_TRUE needs that, and a failed assertion leaves only this helper, not the calling
// test.
void fill(MemoryBlock& block, const std::string& bytes)
{
    // Space is reserved first, because memcpy below writes at the insertion point without checking
    // for room.
    ASSERT_TRUE(block.ensureSpace(static_cast<unsigned>(bytes.size())));
    if (!bytes.empty())
        std::memcpy(block.getInsertionPoint(), bytes.data(), bytes.size());
    // memcpy tells the block nothing, so the used size is moved on by hand. For an empty string it
    // grows by 0.
    block.incrementUsedSize(static_cast<unsigned>(bytes.size()));
}

/// The attribute's whole element (head, value, end) as indented UTF-8.
std::string elementXML(Attribute& attribute)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UTF8Encoding);
    SaverXML saver(out, 0);
    {
        // The inner scope destroys the writer before the block is copied, so anything it still
        // writes on its way out is part of the result.
        XMLWriter writer(out, true);
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value. After a failure the text written so far is still returned and shows up in the
        // caller's comparison.
        EXPECT_TRUE(attribute.writeXML(writer, saver, attribute));
    }
    return bytesOf(block);
}

/// Parses `xml` and lets `attribute` read its value from the root element.
bool readElement(Attribute& attribute, const std::string& xml)
{
    // Block, stream and loader are declared in the order they build on each other, so they are
    // destroyed in reverse and none outlives what it reads from.
    MemoryBlock block;
    fill(block, xml);
    MemoryInputStream in(block);
    LoaderXML loader(in, 0, nullptr);
    // A parse failure fails the test even where the caller expects false. Texts for the refusal
    // tests must therefore be well-formed XML and be wrong only in their content.
    EXPECT_TRUE(loader.parse()) << xml;
    XMLElement* root = loader.getRootElement();
    // A missing root counts as a failed read instead of being dereferenced. The element's tag is
    // not compared with the attribute's name here, so a root called T can feed an attribute called
    // Values.
    return root && attribute.readValueXML(*root, loader, L"", 1);
}

/// The attribute's binary record (type code, name as the first of the
/// stream's name table, dynamic byte, value).
std::string record(Attribute& attribute)
{
    MemoryBlock block;
    MemoryOutputStream out(block, UCS2Encoding);
    // A new saver for each call starts with an empty name table, which is why the expected records
    // can rely on the name having index 0.
    SaverBinary saver(out, 0);
    EXPECT_TRUE(attribute.writeBinary(out, saver, attribute));
    return bytesOf(block);
}

/// Reads value bytes into `attribute`; `consumed` tells whether every byte
/// was used.
bool readValueBytes(Attribute& attribute, const std::string& bytes, bool* consumed = nullptr)
{
    MemoryBlock block;
    fill(block, bytes);
    MemoryInputStream in(block);
    LoaderBinary loader(in, 0, nullptr);
    // Reading starts directly at the value: type code, name and dynamic byte must already be cut
    // off, which valuePart() does for whole records.
    const bool ok = attribute.readValueBinary(in, loader, L"", 1);
    if (consumed) {
        // One more byte is requested after the value; getting 0 bytes means that the reader
        // stopped exactly at the end. This is measured whether or not the read succeeded.
        char extra = 0;
        *consumed = in.read(&extra, 1) == 0;
    }
    return ok;
}

using test::i32;
using test::u16;

/// The value bytes of a record: what follows the head of `name`.
std::string valuePart(const std::string& bytes, const std::wstring& name)
{
    // The head is one byte of type code, the encoded name and one dynamic byte. For the Weight
    // record with value 42 this leaves just the four bytes of i32(42).
    const std::size_t head = 1 + test::name(0, name).size() + 1;
    // A record shorter than its head gives an empty string, because substr() would throw for a
    // start beyond the end.
    return bytes.size() < head ? std::string() : bytes.substr(head);
}

/// Definitions of the fixtures: Weight 0..100 default 5, list elements
/// -1000..1000 default 0, strings with default "none" (Note: CDATA units).
struct Defs {
    // The last three arguments are default, minimum and maximum, as the dynamic forms write them
    // out: 5, 0 and 100 here.
    IntAttributeDef weight{L"Weight", 0, 0, 5, 0, 100};
    IntArrayAttributeDef values{L"Values", 0, 0, 0, -1000, 1000};
    StringAttributeDef label{L"Label", 0, 0, L"none"};
    // The 1 in third place is what makes the static form write its text as CDATA, where Label with
    // 0 escapes it.
    StringAttributeDef note{L"Note", 0, 1, L""};
    StringArrayAttributeDef names{L"Names", 0, 0, L""};
    StringArrayAttributeDef notes{L"Notes", 0, 1, L"-"};
};

using test::make;

// GoogleTest builds a new fixture for each test, so definitions and log lines do not carry over
// between tests. The members also outlive the attributes that a test body makes from them.
class TypedValueForms : public ::testing::Test {
protected:
    TestLogger logger;
    Defs defs;
};

// ---------------------------------------------------------------- XML text

TEST_F(TypedValueForms, XMLTextOfEachClass)
{
    auto weight = make<IntAttribute>(defs.weight);
    weight->setValue(42);
    auto values = make<IntArrayAttribute>(defs.values);
    values->setValue({4, 5, 6});
    auto label = make<StringAttribute>(defs.label);
    label->setValue(L"a<b & c");
    auto note = make<StringAttribute>(defs.note);
    note->setValue(L"x<y");
    // A static list writes all its elements in order, including the empty string that equals the
    // default, so its children need no index.
    auto names = make<StringArrayAttribute>(defs.names);
    names->setValue({L"one", L"", L"t>o"});
    auto notes = make<StringArrayAttribute>(defs.notes);
    notes->setValue({L"<p>"});

    IntAttributeDef extraDef(L"Extra", 0, 0, 3, -5, 50);
    DynamicIntAttribute extra(extraDef, nullptr, false);
    extra.setValue(11);
    // A dynamic list leaves out elements equal to its default. Of {0, 7, 0} with default 0 only
    // the 7 is written, as i="1", while size="3" keeps the full length.
    DynamicIntArrayAttribute sparse(defs.values, nullptr, false);
    sparse.setValue({0, 7, 0});
    DynamicStringAttribute title(defs.note, nullptr, false);
    title.setValue(L"T&");
    // The CDATA setting is on here too, yet the expected child is the escaped &lt;y&gt;: elements
    // of a dynamic string list are escaped either way. A single dynamic string, like title above,
    // does use CDATA.
    StringArrayAttributeDef tagsDef(L"Tags", 0, 1, L"x");
    DynamicStringArrayAttribute tags(tagsDef, nullptr, false);
    tags.setValue({L"x", L"<y>", L"x"});

    // The attribute is held by reference, which avoids copying it and lets the loop pass it on as
    // non-const although the case itself is const.
    const struct {
        Attribute& attribute;
        const char* xml;
    } cases[] = {
        {*weight, "<Weight type=\"int\">42</Weight>"},
        {*values, "<Values type=\"intArray\" size=\"3\">\n\t<Elem>4</Elem>\n\t<Elem>5</Elem>\n\t<Elem>6</Elem>\n</Values>"},
        {*label, "<Label type=\"string\">a&lt;b &amp; c</Label>"},
        {*note, "<Note type=\"string\"><![CDATA[x<y]]></Note>"},
        {*names, "<Names type=\"stringArray\" size=\"3\">\n\t<Elem>one</Elem>\n\t<Elem></Elem>\n\t<Elem>t&gt;o</Elem>\n"
                 "</Names>"},
        {*notes, "<Notes type=\"stringArray\" size=\"1\">\n\t<Elem><![CDATA[<p>]]></Elem>\n</Notes>"},
        {extra, "<Extra type=\"int\" dynamic=\"true\" default=\"3\" min=\"-5\" max=\"50\">11</Extra>"},
        {sparse, "<Values type=\"intArray\" size=\"3\" dynamic=\"true\" default=\"0\" min=\"-1000\" max=\"1000\">\n"
                 "\t<elem i=\"1\">7</elem>\n</Values>"},
        {title, "<Note type=\"string\" dynamic=\"true\" default=\"\"><![CDATA[T&]]></Note>"},
        {tags, "<Tags type=\"stringArray\" size=\"3\" dynamic=\"true\" default=\"x\">\n\t<elem i=\"1\">&lt;y&gt;</elem>\n"
               "</Tags>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elementXML(c.attribute), c.xml);
}

// Each original is written, read into a new attribute of the same definition and written again.
// Both the values and the second text must match, so a loss that compare() might overlook still
// shows in the text.
TEST_F(TypedValueForms, XMLReadsBackWhatWasWritten)
{
    auto weight = make<IntAttribute>(defs.weight);
    weight->setValue(77);
    auto values = make<IntArrayAttribute>(defs.values);
    // The list touches its lower limit of -1000 and stays below the upper one, so the clamping
    // done on reading leaves it unchanged.
    values->setValue({-1000, 0, 999});
    auto label = make<StringAttribute>(defs.label);
    // The text mixes a tab, both kinds of quotes, markup characters, a character beyond the 16-bit
    // range and the control character 0x1B, which XML 1.0 does not allow as a plain character. All
    // of them must survive.
    label->setValue(L"tab\there \"q\" 'a' <&> \U0001F600 \x1b");
    auto note = make<StringAttribute>(defs.note);
    // The value contains "]]>", which would end a CDATA section early if it were written as it
    // stands.
    note->setValue(L"<![CDATA[ nested ]]> end");
    auto names = make<StringArrayAttribute>(defs.names);
    // Empty elements and leading or trailing spaces must come back as they were; a reader that
    // trimmed text would fail here.
    names->setValue({L"", L"a&b", L"  spaced  "});
    auto notes = make<StringArrayAttribute>(defs.notes);
    notes->setValue({L"1<2", L""});

    std::vector<Attribute*> originals = {weight.get(), values.get(), label.get(), note.get(), names.get(),
                                         notes.get()};
    for (Attribute* original : originals) {
        const std::string xml = elementXML(*original);
        // makeAttribute() hands over a raw pointer that the test owns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<Attribute> copy(original->getDef().makeAttribute(nullptr, nullptr, true));
        ASSERT_TRUE(readElement(*copy, xml)) << xml;
        EXPECT_TRUE(copy->compare(*original)) << xml;
        EXPECT_EQ(elementXML(*copy), xml);
    }
}

// The copies start with definitions that differ from the written ones, so each default or limit
// that matches afterwards must have come from the XML.
TEST_F(TypedValueForms, DynamicXMLReadsValueAndOwnDefinition)
{
    IntAttributeDef written(L"Extra", 0, 0, 3, -5, 50);
    DynamicIntAttribute extra(written, nullptr, false);
    extra.setValue(-4);
    // The copy starts with limits -1 and 1. The written -4 is clamped to -1 by them, and only
    // afterwards do the limits -5 and 50 from the element replace them.
    IntAttributeDef blank(L"Extra", 0, 0, 0, -1, 1);
    DynamicIntAttribute intCopy(blank, nullptr, true);
    ASSERT_TRUE(readElement(intCopy, elementXML(extra)));
    EXPECT_EQ(intCopy.getStoredValue(), -1) << "the value is clamped with the limits the attribute had";
    EXPECT_EQ(intCopy.getDefaultValue(), 3);
    EXPECT_EQ(intCopy.getMinValue(), -5);
    EXPECT_EQ(intCopy.getMaxValue(), 50);

    DynamicIntArrayAttribute sparse(defs.values, nullptr, false);
    sparse.setValue({0, 7, 0, -3});
    sparse.setMaxElement(10);
    // Lists take the other order: the definition is read before the elements. With the starting
    // limits 0 and 0 the values 7 and -3 could not survive, and the gaps would be filled with 9
    // instead of 0.
    IntArrayAttributeDef narrow(L"Values", 0, 0, 9, 0, 0);
    DynamicIntArrayAttribute listCopy(narrow, nullptr, true);
    ASSERT_TRUE(readElement(listCopy, elementXML(sparse)));
    EXPECT_EQ(listCopy.getStoredList(), (std::vector<int>{0, 7, 0, -3}));
    EXPECT_TRUE(listCopy.compare(sparse));
    EXPECT_EQ(listCopy.getDefaultElement(), 0);

    // The default is written into an XML attribute rather than as element text, so its markup
    // characters have to be escaped there as well.
    StringAttributeDef titled(L"Title", 0, 0, L"dflt <&>");
    DynamicStringAttribute title(titled, nullptr, false);
    title.setValue(L"value");
    StringAttributeDef plain(L"Title", 0, 0, L"");
    DynamicStringAttribute titleCopy(plain, nullptr, true);
    ASSERT_TRUE(readElement(titleCopy, elementXML(title)));
    EXPECT_EQ(titleCopy.getStoredValue(), L"value");
    EXPECT_EQ(titleCopy.getDefaultValue(), L"dflt <&>");

    StringArrayAttributeDef tagsDef(L"Tags", 0, 0, L"d");
    DynamicStringArrayAttribute tags(tagsDef, nullptr, false);
    // Only "e" is written, as index 2. The two "d" entries come back from the default in the
    // element, as the copy's own default is the empty string.
    tags.setValue({L"d", L"d", L"e"});
    StringArrayAttributeDef other(L"Tags", 0, 0, L"");
    DynamicStringArrayAttribute tagsCopy(other, nullptr, true);
    ASSERT_TRUE(readElement(tagsCopy, elementXML(tags)));
    EXPECT_EQ(tagsCopy.getStoredList(), (std::vector<std::wstring>{L"d", L"d", L"e"}));
    EXPECT_EQ(tagsCopy.getDefaultElement(), L"d");
}

// Shows where reading is lenient: too few children, odd tags, text that is no number and values
// out of range are all accepted and brought into shape instead of refused.
TEST_F(TypedValueForms, XMLReadingFollowsTheListRules)
{
    // Fewer children than "size": the rest takes the default element.
    IntArrayAttributeDef def(L"Values", 0, 0, 8, 0, 10);
    auto list = make<IntArrayAttribute>(def);
    ASSERT_TRUE(readElement(*list, "<Values type=\"intArray\" size=\"3\"><Any>40</Any></Values>"));
    EXPECT_EQ(list->getStoredList(), (std::vector<int>{10, 8, 8})) << "children are clamped, tags not checked";

    // A text without leading digits reads as 0; the single value is clamped.
    auto weight = make<IntAttribute>(defs.weight);
    ASSERT_TRUE(readElement(*weight, "<Weight type=\"int\">abc</Weight>"));
    EXPECT_EQ(weight->getStoredValue(), 0);
    ASSERT_TRUE(readElement(*weight, "<Weight type=\"int\">500</Weight>"));
    EXPECT_EQ(weight->getStoredValue(), 100);

    // CDATA and plain text read alike.
    auto label = make<StringAttribute>(defs.label);
    // Label itself is written as escaped text, so this element is not one that its own writer
    // would produce.
    ASSERT_TRUE(readElement(*label, "<Label type=\"string\"><![CDATA[a<b]]></Label>"));
    EXPECT_EQ(label->getStoredValue(), L"a<b");

    // A dynamic string list all at its default writes no children.
    StringArrayAttributeDef tagsDef(L"Tags", 0, 0, L"d");
    DynamicStringArrayAttribute tags(tagsDef, nullptr, false);
    tags.setValue({L"d", L"d"});
    EXPECT_EQ(elementXML(tags), "<Tags type=\"stringArray\" size=\"2\" dynamic=\"true\" default=\"d\"/>");
    // The copy's default is empty, so both "d" elements can only come from the size and default
    // attributes of the childless element.
    StringArrayAttributeDef blank(L"Tags", 0, 0, L"");
    DynamicStringArrayAttribute tagsCopy(blank, nullptr, true);
    ASSERT_TRUE(readElement(tagsCopy, elementXML(tags)));
    EXPECT_EQ(tagsCopy.getStoredList(), (std::vector<std::wstring>{L"d", L"d"}));
}

// ------------------------------------------------------------ hostile XML

TEST_F(TypedValueForms, HostileXMLFailsWithALogLineAndKeepsTheList)
{
    // Each element is well-formed but breaks one rule of static lists: size missing or empty,
    // negative, larger than the file can hold, or smaller than the number of children.
    const struct {
        const char* xml;
        const wchar_t* message;
    } staticCases[] = {
        {"<Values type=\"intArray\"><Elem>1</Elem></Values>", L"Missing XML attribute 'size' in IntAttribute"},
        {"<Values type=\"intArray\" size=\"\"/>", L"Missing XML attribute 'size'"},
        {"<Values type=\"intArray\" size=\"-1\"/>", L"The list 'Values' has the size -1, which no list has (IntAttribute::readValueXML())"},
        {"<Values type=\"intArray\" size=\"2000000000\"/>", L"The list 'Values' claims 2000000000 elements, more than the file holds"},
        {"<Values type=\"intArray\" size=\"1\"><Elem>1</Elem><Elem>2</Elem></Values>",
         L"2 child elements exceed size 1 in IntAttribute::readValueXML()"},
    };
    for (const auto& c : staticCases) {
        auto list = make<IntArrayAttribute>(defs.values);
        // The list starts as {9, 9} so that the check after the refusal can tell an untouched list
        // from one that was emptied or half filled.
        list->setValue({9, 9});
        // Clearing the log for each case keeps a line from the case before from satisfying the
        // check.
        logger.lines.clear();
        EXPECT_FALSE(readElement(*list, c.xml)) << c.xml;
        EXPECT_TRUE(logger.contains(c.message)) << c.xml;
        EXPECT_EQ(list->getStoredList(), (std::vector<int>{9, 9})) << c.xml;
    }

    // Dynamic lists also need an index on each child and their own default and limits. With size 2
    // the valid indexes are 0 and 1, so 2 and -1 are both refused. The size message names the
    // element's tag, T, and not the attribute, which is called Values.
    const struct {
        const char* xml;
        const wchar_t* message;
    } dynamicCases[] = {
        {"<T size=\"2\" default=\"0\" min=\"0\" max=\"9\"><elem>1</elem></T>", L"Missing XML attribute 'i'"},
        {"<T size=\"2\" default=\"0\" min=\"0\" max=\"9\"><elem i=\"2\">1</elem></T>",
         L"Invalid element index 2 in IntAttribute::readValueXML()"},
        {"<T size=\"2\" default=\"0\" min=\"0\" max=\"9\"><elem i=\"-1\">1</elem></T>", L"Invalid element index -1"},
        {"<T size=\"2\" min=\"0\" max=\"9\"/>", L"Missing XML attribute 'default'"},
        {"<T size=\"2\" default=\"0\" max=\"9\"/>", L"Missing XML attribute 'min'"},
        {"<T default=\"0\" min=\"0\" max=\"9\"/>", L"Missing XML attribute 'size'"},
        {"<T size=\"99999999\" default=\"0\" min=\"0\" max=\"9\"/>", L"The list 'T' claims 99999999 elements, more than the file holds"},
    };
    for (const auto& c : dynamicCases) {
        DynamicIntArrayAttribute list(defs.values, nullptr, false);
        logger.lines.clear();
        EXPECT_FALSE(readElement(list, c.xml)) << c.xml;
        EXPECT_TRUE(logger.contains(c.message)) << c.xml;
    }

    StringArrayAttributeDef tagsDef(L"Tags", 0, 0, L"");
    DynamicStringArrayAttribute tags(tagsDef, nullptr, false);
    EXPECT_FALSE(readElement(tags, "<Tags size=\"1\"/>"));
    EXPECT_TRUE(logger.contains(L"Missing XML attribute 'default' in StringAttribute::readValueXML()"));
    DynamicStringAttribute title(defs.label, nullptr, false);
    // A failed read is not undone for a single value: the text stays in the attribute although the
    // result is false.
    EXPECT_FALSE(readElement(title, "<Label>text</Label>"));
    EXPECT_EQ(title.getStoredValue(), L"text") << "the value is read before the default is missed";
}

// The element's parts are applied one after the other: value 50, default 7, minimum 2. The missing
// maximum then fails the read, so those three stay and the maximum remains the 100 of the Weight
// definition.
TEST_F(TypedValueForms, DynamicIntWithoutMaxKeepsWhatWasRead)
{
    DynamicIntAttribute extra(defs.weight, nullptr, false);
    EXPECT_FALSE(readElement(extra, "<Weight default=\"7\" min=\"2\">50</Weight>"));
    EXPECT_TRUE(logger.contains(L"Missing XML attribute 'max' in IntAttribute::readValueXML()"));
    EXPECT_EQ(extra.getStoredValue(), 50);
    EXPECT_EQ(extra.getDefaultValue(), 7);
    EXPECT_EQ(extra.getMinValue(), 2);
    EXPECT_EQ(extra.getMaxValue(), 100);
}

// ------------------------------------------------------------ binary bytes

TEST_F(TypedValueForms, BinaryRecordOfEachClass)
{
    auto weight = make<IntAttribute>(defs.weight);
    weight->setValue(42);
    auto values = make<IntArrayAttribute>(defs.values);
    values->setValue({4, -5});
    auto label = make<StringAttribute>(defs.label);
    label->setValue(L"h\U0001F600");
    auto names = make<StringArrayAttribute>(defs.names);
    names->setValue({L"", L"ab"});
    IntAttributeDef extraDef(L"Extra", 0, 0, 3, -5, 50);
    DynamicIntAttribute extra(extraDef, nullptr, false);
    extra.setValue(11);
    // Unlike in XML, a dynamic list's binary form does not skip defaults: it holds the count and
    // all elements, followed by default, minimum and maximum.
    DynamicIntArrayAttribute sparse(defs.values, nullptr, false);
    sparse.setValue({7});
    DynamicStringAttribute title(defs.label, nullptr, false);
    title.setValue(L"t");
    // The definition has the CDATA setting, but the expected bytes hold no sign of it; it matters
    // to the XML form only.
    DynamicStringArrayAttribute tags(defs.notes, nullptr, false);
    tags.setValue({L"q"});

    // Built from a count and a character, because a string made from the literal "\0" would be
    // empty.
    const std::string no(1, '\0');
    const std::string yes(1, '\1');
    const struct {
        Attribute& attribute;
        std::string bytes;
    } cases[] = {
        {*weight, "i" + test::name(0, L"Weight") + no + i32(42)},
        {*values, "I" + test::name(0, L"Values") + no + i32(2) + i32(4) + i32(-5)},
        {*label, "s" + test::name(0, L"Label") + no + u16(L"h\U0001F600")},
        {*names, "S" + test::name(0, L"Names") + no + i32(2) + u16(L"") + u16(L"ab")},
        {extra, "i" + test::name(0, L"Extra") + yes + i32(11) + i32(3) + i32(-5) + i32(50)},
        {sparse, "I" + test::name(0, L"Values") + yes + i32(1) + i32(7) + i32(0) + i32(-1000) + i32(1000)},
        {title, "s" + test::name(0, L"Label") + yes + u16(L"t") + u16(L"none")},
        {tags, "S" + test::name(0, L"Notes") + yes + i32(1) + u16(L"q") + u16(L"-")},
    };
    for (const auto& c : cases) {
        const std::string written = record(c.attribute);
        EXPECT_EQ(written, c.bytes) << c.attribute.getDef().getTypeCode();
        EXPECT_EQ(c.bytes.size(), written.size());
    }
    // Four integers of four bytes each make the 16.
    EXPECT_EQ(valuePart(record(extra), L"Extra").size(), 16u) << "value, default, minimum, maximum";
}

// Only the value part is read back, so the attribute's name and dynamic byte play no role here;
// they are covered by the record test above.
TEST_F(TypedValueForms, BinaryReadsBackWhatWasWritten)
{
    auto weight = make<IntAttribute>(defs.weight);
    weight->setValue(99);
    auto values = make<IntArrayAttribute>(defs.values);
    values->setValue({1, 2, 3});
    auto label = make<StringAttribute>(defs.label);
    label->setValue(L"\U0001F600 and text");
    auto names = make<StringArrayAttribute>(defs.names);
    names->setValue({L"a", L"", L"c"});
    // Longer than the room a read takes ahead of its values: the list grows
    // past it.
    auto longValues = make<IntArrayAttribute>(defs.values);
    // The 1500 values run from -1000 to 499 and so stay within the list's limits.
    std::vector<int> many(1500);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<int>(i % 2000) - 1000;
    longValues->setValue(many);
    for (Attribute* original :
         std::vector<Attribute*>{weight.get(), values.get(), label.get(), names.get(), longValues.get()}) {
        std::unique_ptr<Attribute> copy(original->getDef().makeAttribute(nullptr, nullptr, true));
        bool consumed = false;
        ASSERT_TRUE(readValueBytes(*copy, valuePart(record(*original), original->getName()), &consumed));
        // Stopping exactly at the end matters because in a real stream other data follows, and a
        // reader that took too little or too much would shift everything after it.
        EXPECT_TRUE(consumed);
        EXPECT_TRUE(copy->compare(*original));
        EXPECT_EQ(record(*copy), record(*original));
    }

    // Binary values are not clamped; dynamic forms restore the own definition.
    IntAttributeDef wide(L"Extra", 0, 0, 3, -500, 500);
    DynamicIntAttribute extra(wide, nullptr, false);
    extra.setValue(400);
    // The copy starts with the limits 0 and 100, so the 400 shows that they were not applied to
    // the value.
    DynamicIntAttribute extraCopy(defs.weight, nullptr, true);
    ASSERT_TRUE(readValueBytes(extraCopy, valuePart(record(extra), L"Extra")));
    EXPECT_EQ(extraCopy.getStoredValue(), 400);
    EXPECT_EQ(extraCopy.getDefaultValue(), 3);
    EXPECT_EQ(extraCopy.getMinValue(), -500);
    EXPECT_EQ(extraCopy.getMaxValue(), 500);

    DynamicStringArrayAttribute tags(defs.notes, nullptr, false);
    tags.setValue({L"q", L"r"});
    // The copy starts with the empty default of Names, so the "-" must come from the bytes. The
    // name Notes serves only to measure the head to cut off.
    DynamicStringArrayAttribute tagsCopy(defs.names, nullptr, true);
    ASSERT_TRUE(readValueBytes(tagsCopy, valuePart(record(tags), L"Notes")));
    EXPECT_EQ(tagsCopy.getStoredList(), tags.getStoredList());
    EXPECT_EQ(tagsCopy.getDefaultElement(), L"-");
}

// --------------------------------------------------------- hostile binary

TEST_F(TypedValueForms, HostileBinaryFailsWithALogLine)
{
    // Each case ends too early or claims a length its bytes cannot hold. "truncated list", for
    // example, announces 3 elements but holds one whole integer and two bytes of the next. The s
    // suffix on literals keeps their zero bytes, which a plain literal would lose.
    const struct {
        const char* what;
        // A factory instead of a finished attribute: the cases use different classes, and
        // std::function turns each returned pointer into one to Attribute. The lambdas reach the
        // definitions through the fixture.
        std::function<std::unique_ptr<Attribute>()> make;
        std::string bytes;
        // The message tells which read gave up. A negative string length is reported as a failed
        // int, while a huge one passes as an int and fails as a string.
        const wchar_t* message;
    } cases[] = {
        {"short int", [&] { return make<IntAttribute>(defs.weight); }, std::string("\1\2", 2), L"Failed to read int"},
        {"empty stream", [&] { return make<IntAttribute>(defs.weight); }, std::string(), L"Failed to read int"},
        {"negative count", [&] { return make<IntArrayAttribute>(defs.values); }, i32(-4), L"Failed to read int"},
        {"huge count", [&] { return make<IntArrayAttribute>(defs.values); }, i32(0x7FFFFFFF) + i32(1) + i32(2),
         L"Failed to read int"},
        {"truncated list", [&] { return make<IntArrayAttribute>(defs.values); }, i32(3) + i32(1) + "\0\0"s,
         L"Failed to read int"},
        {"huge string", [&] { return make<StringAttribute>(defs.label); }, i32(0x7FFFFFFF) + "a\0"s,
         L"Failed to read string"},
        {"negative string", [&] { return make<StringAttribute>(defs.label); }, i32(-1), L"Failed to read int"},
        {"huge string list", [&] { return make<StringArrayAttribute>(defs.names); }, i32(0x40000000) + u16(L"x"),
         L"Failed to read int"},
        {"dynamic int without limits",
         [&] { return std::make_unique<DynamicIntAttribute>(defs.weight, nullptr, true); }, i32(1) + i32(2),
         L"Failed to read int"},
        {"dynamic string without default",
         [&] { return std::make_unique<DynamicStringAttribute>(defs.label, nullptr, true); }, u16(L"v"),
         L"Failed to read int"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Attribute> attribute = c.make();
        logger.lines.clear();
        EXPECT_FALSE(readValueBytes(*attribute, c.bytes)) << c.what;
        EXPECT_TRUE(logger.contains(c.message)) << c.what;
    }
}

} // namespace
} // namespace db
