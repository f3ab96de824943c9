// The XML and binary forms of compounds, attribute arrays, node containers
// and nodes at element level: the exact text and bytes of small fixtures,
// reading them back into equal attributes, and refusing bad elements.

#include "database/tests/support/BinaryBytes.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

using test::i32;
using test::name;
using test::u16;

/// Head of an attribute record: type code, name field (test::name), dynamic
/// byte.
std::string head(char code, const std::string& nameField, bool dynamic = false)
{
    return std::string(1, code) + nameField + std::string(1, dynamic ? '\1' : '\0');
}

class CompositeForms : public ::testing::Test {
protected:
    /// The attribute's whole element as the XML saver's writer lays it out.
    static std::string elementXML(Attribute& attribute, int options = 0)
    {
        BytesOutputStream out(UTF8Encoding);
        SaverXML saver(out, options);
        {
            XMLWriter writer(out, true);
            EXPECT_TRUE(attribute.writeXML(writer, saver, attribute));
        }
        return out.bytes;
    }
    /// The attribute's binary record.
    static std::string record(Attribute& attribute, int options = 0)
    {
        BytesOutputStream out(UCS2Encoding);
        SaverBinary saver(out, options);
        EXPECT_TRUE(attribute.writeBinary(out, saver, attribute));
        return out.bytes;
    }
    /// The attribute saved alone: header and record.
    static std::string stream(Attribute& attribute)
    {
        BytesOutputStream out(UCS2Encoding);
        SaverBinary saver(out, 0);
        EXPECT_TRUE(saver.save(attribute));
        return out.bytes;
    }
    /// Parses `xml` and lets `attribute` read its value from the root element.
    static bool readXML(Attribute& attribute, const std::string& xml)
    {
        BytesInputStream in(xml);
        LoaderXML loader(in, 0, nullptr);
        EXPECT_TRUE(loader.parse()) << xml;
        XMLElement* root = loader.getRootElement();
        return root && attribute.readValueXML(*root, loader, L"fmt", 1);
    }
    /// Lets `attribute` read the value bytes `bytes` (a record without its head).
    static bool readValue(Attribute& attribute, const std::string& bytes)
    {
        BytesInputStream in(bytes);
        LoaderBinary loader(in, 0, nullptr);
        return attribute.readValueBinary(in, loader, L"fmt", 1);
    }

    test::TestLogger logger;
    test::FormatTypes types;
    std::unique_ptr<Node> scene{types.scene.makeNode(L"Stage", nullptr, false)};
    Attribute& settings = member(*scene, L"Settings");
    AttributeArray& keys = *member(*scene, L"Keys").asAttributeArray();
    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();

    void fillFixtures()
    {
        member(settings, L"Level").asInt()->setValue(9);
        for (int i = 0; i < 2; ++i) {
            Attribute* key = keys.add(false);
            member(*key, L"Time").asInt()->setValue(10 * i);
            member(*key, L"Tag").asString()->setValue(L"k" + std::to_wstring(i));
        }
        Node* item = types.item.makeNode(L"First", nullptr, false);
        member(*item, L"Count").asInt()->setValue(250);
        IntAttributeDef extraDef(L"Extra", 0, 0, 3, -5, 50);
        auto* extra = new DynamicIntAttribute(extraDef, nullptr, false);
        item->addAttribute(extra);
        extra->setValue(11);
        children.add(item);
        member(member(*scene, L"Pivot"), L"Count").asInt()->setValue(17);
    }
};

TEST_F(CompositeForms, XMLTextOfCompoundArrayContainerAndNode)
{
    fillFixtures();
    EXPECT_EQ(elementXML(settings), "<Settings type=\"compound\">\n\t<Level type=\"int\">9</Level>\n</Settings>");
    EXPECT_EQ(elementXML(settings, SaverWriteDefaults),
              "<Settings type=\"compound\">\n\t<Level type=\"int\">9</Level>\n\t<Mode type=\"string\">fast</Mode>\n"
              "</Settings>");
    // Elements are named "elem", carry no size (compounds) and skip their
    // default members like any compound.
    EXPECT_EQ(elementXML(keys), "<Keys type=\"attributeArray\" size=\"2\" elemType=\"compound\">\n"
                                "\t<elem type=\"compound\">\n\t\t<Tag type=\"string\">k0</Tag>\n\t</elem>\n"
                                "\t<elem type=\"compound\">\n\t\t<Time type=\"int\">10</Time>\n"
                                "\t\t<Tag type=\"string\">k1</Tag>\n\t</elem>\n"
                                "</Keys>");
    // Saved from a container (no node), no element carries a namespace.
    EXPECT_EQ(elementXML(children), "<Children type=\"nodeContainer\">\n"
                                    "\t<Item name=\"First\" type=\"node\">\n"
                                    "\t\t<Count type=\"int\">250</Count>\n"
                                    "\t\t<Extra type=\"int\" dynamic=\"true\" default=\"3\" min=\"-5\" max=\"50\">11"
                                    "</Extra>\n"
                                    "\t</Item>\n"
                                    "</Children>");
    // The saved root node carries its namespace.
    EXPECT_EQ(elementXML(member(*scene, L"Pivot")),
              "<Pivot name=\"Pivot\" type=\"node\" namespace=\"fmt\">\n\t<Count type=\"int\">17</Count>\n</Pivot>");
}

TEST_F(CompositeForms, BinaryBytesOfCompoundArrayContainerAndNode)
{
    fillFixtures();
    // Each record's names are fields of the stream's name table: a name's
    // first field carries its text, a repeated one ("Tag") its index only.
    EXPECT_EQ(record(settings), head('O', name(0, L"Settings")) + i32(1) + head('i', name(1, L"Level")) + i32(9));
    EXPECT_EQ(record(keys), head('A', name(0, L"Keys")) + "O" + i32(2) +                          //
                                i32(1) + head('s', name(1, L"Tag")) + u16(L"k0") +                // element 0
                                i32(2) + head('i', name(2, L"Time")) + i32(10) + head('s', name(1)) + u16(L"k1"));
    // The name member is a member like any other in binary (it differs from
    // the default name "Item"); a node that is not embedded has no name field.
    const std::string item = "N" + name(1, L"fmt") + name(2, L"Item") + i32(3) + head('s', name(3, L"Name")) +
                             u16(L"First") + head('i', name(4, L"Count")) + i32(250) +
                             head('i', name(5, L"Extra"), true) + i32(11) + i32(3) + i32(-5) + i32(50);
    EXPECT_EQ(record(children), head('C', name(0, L"Children")) + i32(1) + item);
    // An embedded node writes its name after the identifiers (not when it is
    // the record of the whole stream: readers of a stream's own record know
    // their node).
    Node& pivot = *member(*scene, L"Pivot").asNode();
    const std::string pivotMembers = i32(1) + head('i', name(3, L"Count")) + i32(17);
    {
        BytesOutputStream out(UCS2Encoding);
        SaverBinary saver(out, 0);
        EXPECT_TRUE(pivot.writeBinary(out, saver, *scene));
        EXPECT_EQ(out.bytes, "N" + name(0, L"fmt") + name(1, L"Pivot") + name(1) + i32(1) +
                                 head('i', name(2, L"Count")) + i32(17));
    }
    EXPECT_EQ(record(pivot), "N" + name(0, L"fmt") + name(1, L"Pivot") + i32(1) + head('i', name(2, L"Count")) +
                                 i32(17));
    // With runtime IDs every record and element carries its ID.
    Attribute& level = member(settings, L"Level");
    EXPECT_EQ(record(settings, SaverContainsRuntimeIDs), head('O', name(0, L"Settings")) +
                                                             i32(settings.getRuntimeID()) + i32(1) +
                                                             head('i', name(1, L"Level")) +
                                                             i32(level.getRuntimeID()) + i32(9));
}

TEST_F(CompositeForms, ReadingBackGivesEqualAttributes)
{
    fillFixtures();
    std::unique_ptr<Node> other(types.scene.makeNode(L"Other", nullptr, false));
    for (const wchar_t* name : {L"Settings", L"Keys", L"Children", L"Pivot"}) {
        SCOPED_TRACE(name);
        Attribute& original = member(*scene, name);
        Attribute& fromXML = member(*other, name);
        ASSERT_TRUE(readXML(fromXML, elementXML(original)));
        EXPECT_TRUE(fromXML.compare(original));
        EXPECT_EQ(elementXML(fromXML), elementXML(original));
    }
    std::unique_ptr<Node> third(types.scene.makeNode(L"Third", nullptr, false));
    for (const wchar_t* name : {L"Settings", L"Keys", L"Children", L"Pivot"}) {
        SCOPED_TRACE(name);
        Attribute& original = member(*scene, name);
        Attribute& fromBinary = member(*third, name);
        // A record's value refers to the names its head gave, so the
        // record is read whole, as the stream of the attribute alone.
        const std::string bytes = stream(original);
        BytesInputStream in(bytes);
        LoaderBinary loader(in, 0, nullptr);
        ASSERT_TRUE(loader.load(fromBinary));
        EXPECT_TRUE(fromBinary.compare(original));
        EXPECT_EQ(stream(fromBinary), bytes);
    }
    Node* copied = member(*third, L"Children").asNodeContainer()->getNode(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getName(), L"First");
    Attribute* extra = copied->findAttribute(L"Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isDynamic());
    EXPECT_EQ(extra->asInt()->getMinValue(), -5);
}

TEST_F(CompositeForms, MemoryBlockCopyOfATreeLoadsBackIdentically)
{
    std::unique_ptr<Node> tree = test::buildScene(types);
    MemoryBlock block;
    ASSERT_TRUE(tree->saveToMemoryBlock(block));
    const std::string bytes(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    EXPECT_EQ(bytes.substr(0, 30), test::header()) << "the current version, a saver with no options";

    MemoryInputStream in(block);
    LoaderBinary loader(in, 0, nullptr);
    std::unique_ptr<Node> loaded(loader.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->compare(*tree));
    MemoryBlock again;
    ASSERT_TRUE(loaded->saveToMemoryBlock(again));
    EXPECT_TRUE(again == block);
}

TEST_F(CompositeForms, DeeplyNestedBinaryRecordsFailWithoutExhaustingTheStack)
{
    // Each level: a scene node whose Children container holds the next one.
    const std::string first = "N" + name(0, L"fmt") + name(1, L"Scene") + i32(1) + head('C', name(2, L"Children")) +
                              i32(1);
    const std::string level = "N" + name(0) + name(1) + i32(1) + head('C', name(2)) + i32(1);
    const std::string innermost = "N" + name(0) + name(1) + i32(0);
    auto stream = [&](int depth) {
        std::string bytes = test::header() + first;
        for (int i = 1; i < depth; ++i)
            bytes += level;
        return bytes + innermost;
    };
    for (int depth : {100, LoaderBinary::kMaxNestingDepth - 1}) {
        BytesInputStream in(stream(depth));
        LoaderBinary loader(in, 0, nullptr);
        std::unique_ptr<Node> loaded(loader.load());
        EXPECT_NE(loaded, nullptr) << depth;
    }
    for (int depth : {LoaderBinary::kMaxNestingDepth, 100000}) {
        BytesInputStream in(stream(depth));
        LoaderBinary loader(in, 0, nullptr);
        logger.lines.clear();
        std::unique_ptr<Node> loaded(loader.load());
        EXPECT_EQ(loaded, nullptr) << depth;
        EXPECT_TRUE(logger.contains(L"Records are nested more than 2048 levels deep in binary stream")) << depth;
    }
}

TEST_F(CompositeForms, BadElementsFailWithALogLine)
{
    const struct {
        const char* attribute;
        const char* xml;
        const wchar_t* message;
    } cases[] = {
        {"Settings", "<Settings type=\"compound\"><Unknown type=\"int\">1</Unknown></Settings>",
         L"Failed to find attribute 'Unknown' in CompoundAttribute::readValueXML()"},
        {"Settings", "<Settings type=\"compound\"><Level type=\"string\">1</Level></Settings>",
         L"Attribute 'Level' type mismatch in CompoundAttribute::readValueXML()"},
        {"Keys", "<Keys type=\"attributeArray\" size=\"1\" elemType=\"int\"><elem type=\"int\">1</elem></Keys>",
         L"Attribute type mismatch in AttributeArray::readValueXML()"},
        {"Keys",
         "<Keys type=\"attributeArray\" size=\"1\" elemType=\"compound\"><elem type=\"compound\">"
         "<Nope type=\"int\">1</Nope></elem></Keys>",
         L"Failed to read attribute in AttributeArray::readValueXML()"},
        {"Children", "<Children type=\"nodeContainer\"><Missing name=\"M\" type=\"node\"/></Children>",
         L"Failed to make node M of type Missing in NodeContainer::readValueXML()"},
        {"Children",
         "<Children type=\"nodeContainer\"><Item name=\"I\" type=\"node\">"
         "<Extra type=\"int\" dynamic=\"true\" default=\"1\">4</Extra></Item></Children>",
         L"Missing XML attribute 'min' in IntAttribute::readValueXML()"},
        {"Values", "<Values type=\"intArray\" size=\"1\"><Elem>1</Elem><Elem>2</Elem></Values>",
         L"2 child elements exceed size 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        std::unique_ptr<Node> target(types.scene.makeNode(L"Target", nullptr, false));
        std::wstring name(c.attribute, c.attribute + std::char_traits<char>::length(c.attribute));
        logger.lines.clear();
        EXPECT_FALSE(readXML(member(*target, name), c.xml));
        EXPECT_TRUE(logger.contains(c.message));
    }

    // Records that do not fit the target name the mismatch.
    const struct {
        const char* attribute; // empty: the node itself
        std::string bytes;
        const wchar_t* message;
    } binaryCases[] = {
        {"Keys", "i" + i32(0), L"Element type 'i' does not match attribute array 'Keys' in binary stream"},
        // Read straight from a stream, a huge count fails at its first
        // missing record (through the loader it fails before any record).
        {"Keys", "O" + i32(0x7FFFFFFF), L"Failed to read int"},
        {"Settings", i32(1) + head('s', name(0, L"Level")) + u16(L"x"),
         L"No member 'Level' of type 's' in 'Settings' in binary stream"},
        {"Settings", i32(1) + head('i', name(0, L"Missing")) + i32(1), L"No member 'Missing' of type 'i'"},
        {"Settings", i32(2) + head('i', name(0, L"Level")) + i32(3), L"Failed to read char"},
        {"Children", i32(1) + "N" + name(0, L"fmt") + name(1, L"Nowhere") + i32(0),
         L"Failed to make node of type Nowhere in namespace fmt from binary stream"},
        {"Children", i32(1) + "N" + name(0, L"fmt"), L"Failed to read"},
        {"", i32(1) + "N" + name(0, L"fmt") + name(1, L"Pivot") + name(2, L"Weight") + i32(0),
         L"No embedded node 'Weight' in 'Target' for a node record in binary stream"},
        // A name field beyond the table (only the next index may bring a
        // new name), and a negative one.
        {"Settings", i32(1) + head('i', name(1, L"Level")) + i32(3),
         L"Name index 1 in binary stream is not in its name table"},
        {"Settings", i32(2) + head('i', name(0, L"Level")) + i32(3) + head('i', name(-1)) + i32(3),
         L"Name index -1 in binary stream is not in its name table"},
    };
    for (const auto& c : binaryCases) {
        std::unique_ptr<Node> target(types.scene.makeNode(L"Target", nullptr, false));
        std::wstring name(c.attribute, c.attribute + std::char_traits<char>::length(c.attribute));
        SCOPED_TRACE(c.bytes.size());
        logger.lines.clear();
        EXPECT_FALSE(readValue(name.empty() ? *target : member(*target, name), c.bytes));
        EXPECT_TRUE(logger.contains(c.message));
    }
}

} // namespace
} // namespace db
