#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/TextEncoding.h"
#include "database/formats/VersioningStrategy.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

class XMLFormatTest : public ::testing::Test {
protected:
    void SetUp() override { initLibrary(&logger, L"Kalvora", L"2.1.0"); }
    void TearDown() override { initLibrary(&logger, L"", L""); }

    static std::string save(Attribute& attribute, int options = 0)
    {
        BytesOutputStream out(UTF8Encoding);
        SaverXML saver(out, options);
        EXPECT_TRUE(saver.save(attribute));
        return out.bytes;
    }
    static std::unique_ptr<Node> loadNew(const std::string& document)
    {
        BytesInputStream in(document);
        LoaderXML loader(in, 0, nullptr);
        return std::unique_ptr<Node>(loader.load());
    }
    static bool loadInto(const std::string& document, Attribute& target)
    {
        BytesInputStream in(document);
        LoaderXML loader(in, 0, nullptr);
        return loader.load(target);
    }
    /// A document with the given root attributes around `content`.
    static std::string document(const std::string& rootAttributes, const std::string& content)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Corvantis " + rootAttributes + ">" + content +
               "</Corvantis>";
    }
    /// The log so far, for failure messages.
    std::string logText() const
    {
        std::string text;
        for (const auto& line : logger.lines)
            text += UTF8FromWide(line.text) + "\n";
        return text;
    }
    static std::string validRoot() { return "product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"1\""; }

    test::TestLogger logger;
    test::FormatTypes types;
};

TEST_F(XMLFormatTest, DocumentLayoutIsExact)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"Solo", nullptr, false));
    member(*item, L"Count").asInt()->setValue(7);
    EXPECT_EQ(save(*item), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Corvantis product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"1\">\n"
                           "\t<Item name=\"Solo\" type=\"node\" namespace=\"fmt\">\n"
                           "\t\t<Count type=\"int\">7</Count>\n"
                           "\t</Item>\n"
                           "</Corvantis>");
    EXPECT_EQ(save(*item, SaverCompact), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                         "<Corvantis product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"1\">"
                                         "<Item name=\"Solo\" type=\"node\" namespace=\"fmt\">"
                                         "<Count type=\"int\">7</Count></Item></Corvantis>");
    // With every member written, the title at its default is there too; the
    // name member never is (the name is an XML attribute).
    const std::string all = save(*item, SaverWriteDefaults);
    EXPECT_NE(all.find("<Title type=\"string\">untitled</Title>"), std::string::npos);
    EXPECT_EQ(all.find("<Name"), std::string::npos);
}

TEST_F(XMLFormatTest, NamespaceOnlyOnRootAndForeignNodes)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string text = save(*scene);
    EXPECT_NE(text.find("<Scene name=\"Stage\" type=\"node\" namespace=\"fmt\">"), std::string::npos);
    EXPECT_NE(text.find("<Item name=\"First\" type=\"node\">"), std::string::npos);
    EXPECT_NE(text.find("<Foreign name=\"Alien\" type=\"node\" namespace=\"other\">"), std::string::npos);
    EXPECT_NE(text.find("<Keys type=\"attributeArray\" size=\"3\" elemType=\"compound\">"), std::string::npos);
    EXPECT_NE(text.find("<Extra type=\"int\" dynamic=\"true\""), std::string::npos);
    EXPECT_NE(text.find("<Pivot name=\"Pivot\" type=\"node\">"), std::string::npos);
}

TEST_F(XMLFormatTest, RoundTripRestoresTreeAndBytes)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    for (int options : {0, int(SaverCompact), int(SaverWriteDefaults)}) {
        SCOPED_TRACE(options);
        const std::string first = save(*scene, options);
        std::unique_ptr<Node> loaded = loadNew(first);
        ASSERT_NE(loaded, nullptr) << logText();
        EXPECT_TRUE(loaded->compare(*scene));
        EXPECT_EQ(save(*loaded, options), first);
        EXPECT_EQ(member(*loaded, L"Label").asString()->getValue(),
                  member(*scene, L"Label").asString()->getValue());
        NodeContainer& children = *member(*loaded, L"Children").asNodeContainer();
        ASSERT_EQ(children.size(), 4u);
        EXPECT_EQ(children.getNode(1)->getNamespaceID(), L"other");
        // The pointer is resolved to the loaded tree's own member.
        EXPECT_EQ(member(*loaded, L"Focus").asPointer()->getValue(), &member(*children.getNode(1), L"Code"));
        EXPECT_TRUE(member(*children.getNode(0), L"Tags").isDynamic());

        // Into an existing node of the type: the same tree, renamed.
        std::unique_ptr<Node> target(types.scene.makeNode(L"Before", nullptr, false));
        ASSERT_TRUE(loadInto(first, *target));
        EXPECT_EQ(target->getName(), L"Stage");
        EXPECT_EQ(save(*target, options), first);
    }
}

// A dynamic member of an embedded node is not in the node's definition: an
// embedded node whose own members all held their defaults was left out of
// the save, and with it a dynamic member at its default, which the reload
// then lacked. Such a node is written, for a compound's embedded node too.
TEST_F(XMLFormatTest, EmbeddedNodesKeepTheirDynamicMembersAtTheirDefaults)
{
    for (const int extraValue : {3, 11}) {
        SCOPED_TRACE(extraValue);
        std::unique_ptr<Node> scene(types.scene.makeNode(L"Stage", nullptr, false));
        Node& pivot = *member(*scene, L"Pivot").asNode();
        pivot.addDynamicInt(L"Extra", 3, -5, 50)->setValue(extraValue);
        const std::string first = save(*scene);
        std::unique_ptr<Node> loaded = loadNew(first);
        ASSERT_NE(loaded, nullptr) << logText();
        Attribute* extra = member(*loaded, L"Pivot").asNode()->findAttribute(L"Extra");
        ASSERT_NE(extra, nullptr) << first;
        EXPECT_TRUE(extra->isDynamic());
        EXPECT_EQ(extra->asInt()->getValue(), extraValue);
        EXPECT_EQ(save(*loaded), first);
    }
}

// An attribute array's size attribute is what its save counted; a load that
// reads a size other than its elements either keeps every element or
// refuses the document, and never drops elements without a word.
TEST_F(XMLFormatTest, AnAttributeArraysSizeNeverDropsItsElements)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string good = save(*scene);
    const std::string counted = "type=\"attributeArray\" size=\"3\"";
    ASSERT_NE(good.find(counted), std::string::npos) << good;
    for (const char* size : {"2147483647", "4", "2", "0", "-1", "many"}) {
        SCOPED_TRACE(size);
        std::string text = good;
        text.replace(text.find(counted), counted.size(), std::string("type=\"attributeArray\" size=\"") + size + "\"");
        logger.lines.clear();
        std::unique_ptr<Node> loaded = loadNew(text);
        if (!loaded) {
            EXPECT_TRUE(logger.contains(L"size")) << logText();
            continue;
        }
        EXPECT_EQ(member(*loaded, L"Keys").asAttributeArray()->size(), 3u);
        EXPECT_EQ(save(*loaded), good);
    }
}

TEST_F(XMLFormatTest, DocumentChecksRefuseWithTheirMessages)
{
    const std::string item = "<Item name=\"A\" type=\"node\" namespace=\"fmt\"/>";
    struct Case {
        std::string root;
        std::string content;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"product=\"Kalvora\" productVersion=\"2.1.0\"", item, L"Invalid file. Could not determine the format version"},
        {"product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"\"", item,
         L"Invalid file. Could not determine the format version"},
        {"product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"abc\"", item,
         L"Invalid format version '0' found"},
        {"product=\"Kalvora\" productVersion=\"2.1.0\" formatVersion=\"2\"", item,
         L"Cannot load file. Format version is newer than the loader"},
        {"productVersion=\"2.1.0\" formatVersion=\"1\"", item, L"Product ID not found. File is invalid"},
        {"product=\"Other\" productVersion=\"2.1.0\" formatVersion=\"1\"", item,
         L"This product cannot load this file. It is for a different product (Other)"},
        {"product=\"Kalvora\" formatVersion=\"1\"", item, L"Product version not found. File is invalid"},
        {"product=\"Kalvora\" productVersion=\"2.2\" formatVersion=\"1\"", item,
         L"File product version '2.2' is newer than this application's version '2.1.0'. Cannot load file"},
        {"product=\"Kalvora\" productVersion=\"2.x\" formatVersion=\"1\"", item,
         L"Failed to compare version strings '2.1.0' and '2.x'. Cannot load file"},
        {validRoot(), "<Item name=\"A\" type=\"node\"/>", L"No namespace found on root element. Cannot load."},
        {validRoot(), "<Nope name=\"A\" type=\"node\" namespace=\"fmt\"/>",
         L"Failed to make root node in LoaderXML::onParseSuccess()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + c.content);
        logger.lines.clear();
        EXPECT_EQ(loadNew(document(c.root, c.content)), nullptr);
        EXPECT_TRUE(logger.contains(c.message));
        // The same refusal leaves an existing node as it was (a load into an
        // existing node does not make a node, so the tag is not checked).
        if (c.content.find("Nope") != std::string::npos)
            continue;
        std::unique_ptr<Node> target(types.item.makeNode(L"Keep", nullptr, false));
        member(*target, L"Count").asInt()->setValue(99);
        EXPECT_FALSE(loadInto(document(c.root, c.content), *target));
        EXPECT_EQ(member(*target, L"Count").asInt()->getValue(), 99);
    }
}

// Loading into an attribute that is not a node used to build a new node
// that nobody owned and report success with the target unchanged.
TEST_F(XMLFormatTest, OnlyNodesAreLoadTargets)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"A", nullptr, false));
    member(*item, L"Count").asInt()->setValue(8);
    EXPECT_FALSE(loadInto(save(*item), member(*item, L"Count")));
    EXPECT_TRUE(logger.contains(L"LoaderXML can only load into a node, not into attribute 'Count'"));
    EXPECT_EQ(member(*item, L"Count").asInt()->getValue(), 8);
}

TEST_F(XMLFormatTest, NamespaceMismatchFailsIntoExistingNode)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"A", nullptr, false));
    std::unique_ptr<Node> foreign(types.foreign.makeNode(L"F", nullptr, false));
    EXPECT_FALSE(loadInto(save(*item), *foreign));
    EXPECT_TRUE(logger.contains(L"Namespace mismatch expected 'other' got 'fmt'"));
}

// An empty document used to reset the target and report success, wiping a
// database that was loaded into.
TEST_F(XMLFormatTest, EmptyDocumentIntoExistingNodeFailsAndKeepsIt)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string before = save(*scene);
    for (const std::string& empty : {document(validRoot(), ""), std::string()}) {
        logger.lines.clear();
        EXPECT_FALSE(loadInto(empty, *scene));
        EXPECT_FALSE(logger.lines.empty());
        EXPECT_EQ(save(*scene), before);
    }
    // As a new node, a root without content loads nothing and logs nothing.
    logger.lines.clear();
    EXPECT_EQ(loadNew(document(validRoot(), "")), nullptr);
    EXPECT_TRUE(logger.lines.empty());
    // A stream without data is a parse failure that says so in plain words,
    // with no position: there is nothing to point at.
    logger.lines.clear();
    BytesInputStream empty{std::string()};
    LoaderXML loader(empty, 0, nullptr);
    EXPECT_EQ(loader.load(), nullptr);
    EXPECT_EQ(loader.getErrorMessage(), L"XML loading failed: the document is empty");
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].text, L"KQDatabase : XML loading failed: the document is empty");
}

TEST_F(XMLFormatTest, MalformedDocumentsFailWithPosition)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string good = save(*scene);
    const std::string cases[] = {
        good.substr(0, good.size() / 2),                    // truncated
        good.substr(0, good.size() - 3),                    // end tag cut
        document(validRoot(), "<Item name=\"a<b\"/>"),     // "<" in an attribute
        document(validRoot(), "<Item></Other>"),            // mismatched tags
        "\xff\xfe<\0C\0",                                   // not UTF-8
        document(validRoot(), "<Item name=\"A\" type=\"node\" namespace=\"fmt\">&undefined;</Item>"),
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        logger.lines.clear();
        BytesInputStream in(bad);
        LoaderXML loader(in, 0, nullptr);
        EXPECT_EQ(loader.load(), nullptr);
        EXPECT_EQ(loader.getErrorMessage().rfind(L"XML loading failed: ", 0), 0u);
        EXPECT_NE(loader.getErrorMessage().find(L" at line "), std::wstring::npos);
        EXPECT_NE(loader.getErrorMessage().find(L" byte index "), std::wstring::npos);
        EXPECT_TRUE(logger.contains(L"XML loading failed: "));
        EXPECT_FALSE(loadInto(bad, *scene));
    }
    EXPECT_EQ(save(*scene), good);
}

TEST_F(XMLFormatTest, HostileDocumentsAreContained)
{
    // Deep nesting is refused instead of recursing without bound.
    std::string deep;
    for (int i = 0; i < LoaderXML::kMaxElementDepth + 10; ++i)
        deep += "<a>";
    EXPECT_EQ(loadNew(document(validRoot(), deep)), nullptr);
    EXPECT_TRUE(logger.contains(L"nested too deeply"));

    // An external entity is never read.
    const std::string external = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE Corvantis [<!ENTITY leak SYSTEM \"file:///etc/passwd\">]>\n"
                                 "<Corvantis " + validRoot() + ">"
                                 "<Item name=\"A\" type=\"node\" namespace=\"fmt\">"
                                 "<Title type=\"string\">x&leak;y</Title></Item></Corvantis>";
    std::unique_ptr<Node> loaded = loadNew(external);
    if (loaded) {
        EXPECT_EQ(member(*loaded, L"Title").asString()->getValue().find(L"root"), std::wstring::npos);
    }

    // An entity expansion bomb fails instead of exhausting memory.
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE Corvantis [<!ENTITY a0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 12; ++i) {
        std::string body;
        for (int k = 0; k < 10; ++k)
            body += "&a" + std::to_string(i - 1) + ";";
        bomb += "<!ENTITY a" + std::to_string(i) + " \"" + body + "\">";
    }
    bomb += "]><Corvantis " + validRoot() + "><Item name=\"A\" type=\"node\" namespace=\"fmt\">"
            "<Title type=\"string\">&a11;</Title></Item></Corvantis>";
    logger.lines.clear();
    EXPECT_EQ(loadNew(bomb), nullptr);
    EXPECT_TRUE(logger.contains(L"XML loading failed: "));
}

// A loader that parsed while a later loader existed used to take its
// parser's memory from that loader's arena, which was gone by the time the
// first loader freed its parser.
TEST_F(XMLFormatTest, LoadersMayOverlap)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    std::unique_ptr<Node> item(types.item.makeNode(L"Single", nullptr, false));
    BytesInputStream firstIn(save(*scene));
    LoaderXML first(firstIn, 0, nullptr);
    {
        BytesInputStream secondIn(save(*item));
        LoaderXML second(secondIn, 0, nullptr);
        ASSERT_TRUE(first.parse());
        std::unique_ptr<Node> loaded(second.load());
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->compare(*item));
    }
    std::unique_ptr<Node> loaded(first.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->compare(*scene));
}

TEST_F(XMLFormatTest, MemberReadingRules)
{
    std::unique_ptr<Node> target(types.scene.makeNode(L"T", nullptr, false));
    const std::string head = "<Scene name=\"S\" type=\"node\" namespace=\"fmt\">";
    // Unknown member and a member of another type: skipped, the load succeeds.
    ASSERT_TRUE(loadInto(document(validRoot(), head + "<Ghost type=\"int\">3</Ghost>"
                                                      "<Weight type=\"string\">heavy</Weight>"
                                                      "<Label type=\"string\">kept</Label></Scene>"),
                         *target));
    EXPECT_TRUE(logger.contains(L"Failed to find attribute 'Ghost' in Node 'S' in Node::readValueXML(), there is a "
                                L"risk of data loss."));
    EXPECT_TRUE(logger.contains(L"Failed to find attribute 'Weight'"));
    EXPECT_EQ(member(*target, L"Weight").asInt()->getValue(), 5);
    EXPECT_EQ(member(*target, L"Label").asString()->getValue(), L"kept");

    // An unknown embedded node is skipped with a warning.
    ASSERT_TRUE(loadInto(document(validRoot(), head + "<Item name=\"Nobody\" type=\"node\"/></Scene>"), *target));
    EXPECT_TRUE(logger.contains(L"Attribute 'Nobody' not found in Node 'S', Node::readValueXML(), there is a risk of "
                                L"data loss."));

    // A dynamic member of a kind without a dynamic form fails the node.
    EXPECT_FALSE(loadInto(document(validRoot(), head + "<Q type=\"quaternion\" dynamic=\"true\"/></Scene>"), *target));
    EXPECT_TRUE(logger.contains(L"Attribute 'Q' not found in Node 'S', Node::readValueXML()"));

    // In a compound, a type mismatch or an unknown member fails the load.
    EXPECT_FALSE(loadInto(document(validRoot(), head + "<Settings type=\"compound\"><Level type=\"string\">x</Level>"
                                                       "</Settings></Scene>"),
                          *target));
    EXPECT_TRUE(logger.contains(L"Attribute 'Level' type mismatch in CompoundAttribute::readValueXML()"));
    EXPECT_FALSE(loadInto(document(validRoot(), head + "<Settings type=\"compound\"><Nope type=\"int\">1</Nope>"
                                                       "</Settings></Scene>"),
                          *target));
    EXPECT_TRUE(logger.contains(L"Failed to find attribute 'Nope' in CompoundAttribute::readValueXML()"));

    // An attribute array of another element type fails.
    EXPECT_FALSE(loadInto(document(validRoot(), head + "<Keys type=\"attributeArray\" elemType=\"int\"/></Scene>"),
                          *target));
    EXPECT_TRUE(logger.contains(L"Attribute type mismatch in AttributeArray::readValueXML()"));

    // A node of an unknown type in a container fails.
    EXPECT_FALSE(loadInto(document(validRoot(), head + "<Children type=\"nodeContainer\"><Nope name=\"n\" "
                                                       "type=\"node\"/></Children></Scene>"),
                          *target));
    EXPECT_TRUE(logger.contains(L"Failed to make node n of type Nope in NodeContainer::readValueXML()"));
}

TEST_F(XMLFormatTest, SavingACompoundWritesNoNamespace)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string text = save(member(*scene, L"Settings"));
    EXPECT_EQ(text.find("namespace"), std::string::npos);
    EXPECT_EQ(loadNew(text), nullptr);
    EXPECT_TRUE(logger.contains(L"No namespace found on root element. Cannot load."));
}

class RecordingStrategy : public VersioningStrategy {
public:
    explicit RecordingStrategy(bool answer) : m_answer(answer) {}
    bool upgrade(int major, int minor, int patch, int build) override
    {
        ++calls;
        parts = {major, minor, patch, build};
        return m_answer;
    }
    int calls = 0;
    std::vector<int> parts;

private:
    bool m_answer;
};

TEST_F(XMLFormatTest, OlderDocumentsInvokeTheVersioningStrategy)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"Old", nullptr, false));
    std::string text = save(*item);
    const std::string current = "productVersion=\"2.1.0\"";
    text.replace(text.find(current), current.size(), "productVersion=\"1.9.3\"");

    for (bool answer : {true, false}) {
        RecordingStrategy strategy(answer);
        std::unique_ptr<Node> target(types.item.makeNode(L"T", nullptr, false));
        BytesInputStream in(text);
        LoaderXML loader(in, 0, nullptr);
        loader.setVersioningStrategy(&strategy);
        EXPECT_EQ(loader.load(*target), answer);
        EXPECT_EQ(strategy.calls, 1);
        EXPECT_EQ(strategy.parts, (std::vector<int>{1, 9, 3, 0}));
        EXPECT_EQ(loader.getPersistedProductVersion(), L"1.9.3");
        EXPECT_EQ(loader.getPersistedProductID(), L"Kalvora");
    }
    EXPECT_TRUE(logger.contains(L"File product version '1.9.3' is older than this application's version '2.1.0'. "
                                L"Invoking versioning system"));
    EXPECT_TRUE(logger.contains(L"Versioning strategy failed to upgrade the data."));

    // Loading as a new node does not call it.
    RecordingStrategy strategy(true);
    BytesInputStream in(text);
    LoaderXML loader(in, 0, nullptr);
    loader.setVersioningStrategy(&strategy);
    std::unique_ptr<Node> loaded(loader.load());
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(strategy.calls, 0);
}

// A pointer whose target lies outside the saved subtree could only load as
// null: the save reports failure instead of writing it.
TEST_F(XMLFormatTest, PointerOutsideTheSaveRootFailsTheSave)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    Node* inner = member(*scene, L"Children").asNodeContainer()->find(L"Inner");
    ASSERT_NE(inner, nullptr);
    member(*inner, L"Focus").asPointer()->setValue(&member(*scene, L"Weight"));

    BytesOutputStream xmlOut(UTF8Encoding);
    EXPECT_FALSE(SaverXML(xmlOut, 0).save(*inner));
    BytesOutputStream binaryOut(UCS2Encoding);
    EXPECT_FALSE(SaverBinary(binaryOut, 0).save(*inner));
    EXPECT_NE(logText().find("points outside root 'Inner'"), std::string::npos) << logText();

    // Saved whole, the same pointer resolves inside the document.
    save(*scene);
}

// A node from outside the saved subtree placed into one of its containers
// is written there, and a pointer into it loads resolved to the copy.
TEST_F(XMLFormatTest, ANodePlacedIntoTheSavedTreeLoadsThereWithItsPointers)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
    Node* inner = children.find(L"Inner");
    Node* alien = children.find(L"Alien");
    ASSERT_TRUE(inner && alien);
    member(*inner, L"Focus").asPointer()->setValue(&member(*alien, L"Code"));

    BytesOutputStream out(UTF8Encoding);
    SaverXML saver(out, 0);
    saver.placeInto(*alien, *member(*inner, L"Children").asNodeContainer());
    ASSERT_TRUE(saver.save(*inner)) << logText();
    EXPECT_EQ(children.find(L"Alien"), alien) << "the placed node stays where it is";

    std::unique_ptr<Node> loaded = loadNew(out.bytes);
    ASSERT_NE(loaded, nullptr) << logText();
    NodeContainer& loadedChildren = *member(*loaded, L"Children").asNodeContainer();
    ASSERT_EQ(loadedChildren.size(), 2u);
    EXPECT_NE(loadedChildren.find(L"Leaf"), nullptr);
    Node* placed = loadedChildren.find(L"Alien");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(member(*placed, L"Code").asInt()->getValue(), -3);
    EXPECT_EQ(member(*loaded, L"Focus").asPointer()->getValue(), &member(*placed, L"Code"));
}

TEST_F(XMLFormatTest, FailedWritesFailTheSave)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::size_t full = save(*scene).size();
    for (std::size_t limit : {std::size_t(0), std::size_t(40), full / 2, full - 1}) {
        BytesOutputStream out(UTF8Encoding, limit);
        SaverXML saver(out, 0);
        EXPECT_FALSE(saver.save(*scene)) << limit;
    }
}

} // namespace
} // namespace db
