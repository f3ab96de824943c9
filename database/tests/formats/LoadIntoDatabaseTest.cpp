// Loads of documents into a node of a database that once lost or corrupted
// data: each document under tests/data shows one way.

#include "database/attributes/IntAttribute.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/base/RuntimeIDs.h"
#include "database/changes/UndoRecordGate.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/fuzz/FuzzTypes.h"
#include "database/fuzz/OldFormatFuzzLoader.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/TestData.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace db {
namespace {

using fuzz::FuzzDatabase;
using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;
using test::readTestData;

class LoadIntoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { initLibrary(&logger, L"Kalvora", L"2.1.0"); }
    void TearDown() override { initLibrary(&logger, L"", L""); }

    static bool loadBinary(const std::string& bytes, Attribute& target)
    {
        BytesInputStream in(bytes);
        LoaderBinary loader(in, 0, nullptr);
        return loader.load(target);
    }
    static bool loadXML(const std::string& bytes, Attribute& target)
    {
        BytesInputStream in(bytes);
        LoaderXML loader(in, 0, nullptr);
        return loader.load(target);
    }
    static std::string saveXML(Attribute& attribute)
    {
        BytesOutputStream out(UTF8Encoding);
        SaverXML saver(out, 0);
        return saver.save(attribute) ? out.bytes : std::string();
    }
    static std::string saveBinary(Attribute& attribute)
    {
        BytesOutputStream out(UCS2Encoding);
        SaverBinary saver(out, 0);
        return saver.save(attribute) ? out.bytes : std::string();
    }
    /// True when the database finds `attribute` and everything below it
    /// under their own runtime IDs.
    static bool registeredUnderOwnIDs(Database& database, Attribute& attribute)
    {
        if (database.lookupAttribute(attribute.getRuntimeID()) != &attribute)
            return false;
        if (CompositeAttribute* composite = attribute.asComposite())
            for (unsigned i = 0; i < composite->size(); ++i)
                if (!registeredUnderOwnIDs(database, *composite->getAttribute(i)))
                    return false;
        return true;
    }

    test::TestLogger logger;
    fuzz::FuzzTypes types;
    fuzz::FuzzDatabaseDef databaseDef;
};

// The document carries runtime IDs: the scene's record an ID no attribute
// has, its "Name" record the ID of the scene's int member Weight. The load
// used to give both to the registered attributes without the database's
// runtime-ID table knowing: undo failed ("Failed to find changed
// attribute"), or wrote the name's saved text into Weight.
TEST_F(LoadIntoDatabaseTest, StreamRuntimeIDsLeaveTheDatabasesOwnInPlace)
{
    constexpr int kWeightID = 6; // the ID runtime-ID source hands Weight below
    runtimeids::reset();
    FuzzDatabase database(databaseDef, types);
    Node& scene = database.target();
    IntAttribute& weight = *member(scene, L"Weight").asInt();
    ASSERT_EQ(weight.getRuntimeID(), kWeightID);
    database.clearUndoHistory();

    ASSERT_TRUE(loadBinary(readTestData("runtime-ids-into-database.kqdb"), scene));
    EXPECT_EQ(scene.getName(), L"Loaded");
    EXPECT_EQ(weight.getValue(), 33);
    EXPECT_EQ(weight.getRuntimeID(), kWeightID);
    EXPECT_TRUE(registeredUnderOwnIDs(database, database));

    ASSERT_TRUE(database.undo());
    EXPECT_EQ(scene.getName(), L"Target");
    EXPECT_EQ(weight.getValue(), 7);
    ASSERT_TRUE(database.redo());
    EXPECT_EQ(scene.getName(), L"Loaded");
    EXPECT_EQ(weight.getValue(), 33);
    EXPECT_TRUE(registeredUnderOwnIDs(database, database));
}

// Dynamic member names from binary streams pass the rule of the add
// operations: "Ex a!" is repaired, an empty name is refused. An empty name
// used to be taken as it stood, and the XML save of the node did not load.
TEST_F(LoadIntoDatabaseTest, DynamicMemberNamesFromStreamsAreRepairedOrRefused)
{
    struct Case {
        const char* document;
        bool loads;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"dynamic-name-repaired.kqdb", true, L"Ex_a"},
        {"dynamic-name-empty.kqdb", false, nullptr},
    };
    for (const Case& c : cases) {
        FuzzDatabase database(databaseDef, types);
        Node& scene = database.target();
        const unsigned members = scene.size();
        ASSERT_EQ(loadBinary(readTestData(c.document), scene), c.loads) << c.document;
        if (!c.loads) {
            EXPECT_TRUE(logger.contains(L"Refused dynamic attribute name ''"));
            EXPECT_EQ(scene.size(), members) << c.document;
            continue;
        }
        Attribute* made = scene.findAttribute(c.name);
        ASSERT_NE(made, nullptr) << c.document;
        EXPECT_TRUE(made->isDynamic());
        EXPECT_EQ(made->asInt()->getValue(), 12);
        FuzzDatabase other(databaseDef, types);
        EXPECT_TRUE(loadXML(saveXML(scene), other.target())) << c.document;
    }
}

// The same rule holds for the member records of undo items.
TEST_F(LoadIntoDatabaseTest, DynamicMemberNamesFromUndoRecordsAreRefused)
{
    FuzzDatabase database(databaseDef, types);
    Node& scene = database.target();
    const unsigned members = scene.size();
    BytesInputStream in(readTestData("dynamic-name-empty.undo"));
    ReferenceResolver resolver;
    EXPECT_FALSE(undogate::readRemovedMember(scene, in, resolver, database));
    EXPECT_EQ(scene.size(), members);
}

// Undo records bring attributes back under the runtime IDs they carry, so
// a record must fit the database it goes back into. One that does not (an
// item the database wrote never holds one) is refused and leaves the
// database's runtime-ID table as it was, instead of registering a second
// attribute under a taken ID or re-keying an attribute behind its back.
TEST_F(LoadIntoDatabaseTest, UndoRecordsThatDoNotFitTheDatabaseAreRefused)
{
    FuzzDatabase database(databaseDef, types);
    Node& scene = database.target();
    auto record = [](Attribute& attribute) {
        BytesOutputStream out(UCS2Encoding);
        EXPECT_TRUE(undogate::writeRemovedAttribute(attribute, out));
        return out.bytes;
    };
    auto text = [](const std::wstring& s) {
        std::string bytes(4, '\0');
        bytes[0] = static_cast<char>(s.size());
        for (wchar_t c : s)
            bytes += std::string{static_cast<char>(c), '\0'};
        return bytes;
    };
    const std::string zero(4, '\0');
    const std::string id(4, '\x7f');
    // A node record that lists none of its members: they have no runtime ID.
    const std::string nameID = "\x7e\x7f\x7f\x7f";
    const std::string bareNode = "N" + id + zero + text(L"fuzz") + text(L"Item") + text(L"Bare") + nameID + zero;

    const std::string takenID = record(member(scene, L"Extra"));
    const std::string inPlace = record(member(scene, L"Weight"));
    const unsigned members = scene.size();
    NodeContainer& children = *member(scene, L"Children").asNodeContainer();
    for (const std::string* bytes : {&takenID, &inPlace}) {
        BytesInputStream in(*bytes);
        ReferenceResolver resolver;
        EXPECT_FALSE(undogate::readRemovedMember(scene, in, resolver, database));
    }
    EXPECT_EQ(scene.size(), members);
    BytesInputStream in(bareNode);
    ReferenceResolver resolver;
    EXPECT_EQ(undogate::readRemovedNode(in, resolver, database), nullptr);
    EXPECT_TRUE(logger.contains(L"of an undo record has no runtime ID"));
    EXPECT_EQ(children.size(), 1u);
    EXPECT_TRUE(registeredUnderOwnIDs(database, database));
}

// An embedded node keeps its name whatever a document's member records for
// its "Name" say. The binary form used to rename it, and its saved stream no
// longer loaded; the XML form used to rename it, and its saved document
// lost the node's content.
TEST_F(LoadIntoDatabaseTest, DocumentsDoNotRenameEmbeddedNodes)
{
    struct Case {
        const char* document;
        bool binary;
    };
    const Case cases[] = {{"embedded-node-rename.kqdb", true}, {"embedded-node-rename.xml", false}};
    for (const Case& c : cases) {
        FuzzDatabase database(databaseDef, types);
        Node& scene = database.target();
        const std::string bytes = readTestData(c.document);
        ASSERT_TRUE(c.binary ? loadBinary(bytes, scene) : loadXML(bytes, scene)) << c.document;
        Node& pivot = *member(scene, L"Pivot").asNode();
        EXPECT_EQ(pivot.getName(), L"Pivot") << c.document;
        EXPECT_EQ(member(pivot, L"Count").asInt()->getValue(), 9) << c.document;

        for (bool binary : {true, false}) {
            FuzzDatabase other(databaseDef, types);
            Node& reloaded = other.target();
            ASSERT_TRUE(binary ? loadBinary(saveBinary(scene), reloaded) : loadXML(saveXML(scene), reloaded))
                << c.document;
            EXPECT_EQ(member(member(reloaded, L"Pivot"), L"Count").asInt()->getValue(), 9) << c.document;
        }
    }
}

// The old-format loader parses the document inside the load: what its
// hooks write into the target is part of the one undo step "Load". The
// parse used to run before the load's change block opened and the target
// was reset, so the hooks' writes became undo steps of their own and were
// then wiped by the reset.
TEST_F(LoadIntoDatabaseTest, OldFormatHooksWriteInsideTheLoad)
{
    FuzzDatabase database(databaseDef, types);
    Node& scene = database.target();
    database.clearUndoHistory();
    BytesInputStream in(readTestData("old-format-hooks.xml"));
    fuzz::OldFormatFuzzLoader loader(in, types);
    ASSERT_TRUE(loader.load(scene));
    NodeContainer& children = *member(scene, L"Children").asNodeContainer();
    EXPECT_EQ(member(scene, L"Weight").asInt()->getValue(), 33);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.getNode(0)->getName(), L"A");
    EXPECT_EQ(database.getUndoStackSize(), 1);
    EXPECT_EQ(database.getUndoDescription(-1), L"Load");

    ASSERT_TRUE(database.undo());
    EXPECT_EQ(member(scene, L"Weight").asInt()->getValue(), 7);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.getNode(0)->getName(), L"Kept");
}

// A binary load of many nodes into a database, read from memory (its member
// records by the known-member path, with room made in the runtime-ID table
// for the nodes once the first is registered) or call by call through a
// stream: the same tree, every attribute registered under its own ID, and
// undo and redo take the nodes out and bring them back.
TEST_F(LoadIntoDatabaseTest, ManyNodesLoadAlikeFromMemoryAndThroughReads)
{
    FuzzDatabase source(databaseDef, types);
    NodeContainer& sourceChildren = *member(source.target(), L"Children").asNodeContainer();
    for (int i = 0; i < 200; ++i) {
        Node* item = types.item.makeNode(L"Item" + std::to_wstring(i), nullptr, false);
        member(*item, L"Count").asInt()->setValue(i * 3 % 1000);
        sourceChildren.add(item);
    }
    const std::string bytes = saveBinary(source.target());
    MemoryBlock block;
    ASSERT_TRUE(block.ensureSpace(static_cast<unsigned>(bytes.size())));
    std::memcpy(block.getInsertionPoint(), bytes.data(), bytes.size());
    block.incrementUsedSize(static_cast<unsigned>(bytes.size()));

    for (const bool fromMemory : {true, false}) {
        SCOPED_TRACE(fromMemory ? "from memory" : "through reads");
        FuzzDatabase database(databaseDef, types);
        Node& scene = database.target();
        const int nodesBefore = database.getTotalNodeCount();
        const int attributesBefore = database.getTotalAttributeCount();
        MemoryInputStream inMemory(block);
        BytesInputStream throughReads(bytes);
        LoaderBinary loader(fromMemory ? static_cast<InputStream&>(inMemory) : throughReads, 0, nullptr);
        ASSERT_TRUE(loader.load(scene));
        EXPECT_EQ(member(scene, L"Children").asNodeContainer()->size(), sourceChildren.size());
        EXPECT_EQ(saveBinary(scene), bytes);
        EXPECT_TRUE(registeredUnderOwnIDs(database, database));

        ASSERT_TRUE(database.undo());
        EXPECT_EQ(database.getTotalNodeCount(), nodesBefore);
        EXPECT_EQ(database.getTotalAttributeCount(), attributesBefore);
        ASSERT_TRUE(database.redo());
        EXPECT_EQ(saveBinary(scene), bytes);
        EXPECT_TRUE(registeredUnderOwnIDs(database, database));
    }
}

} // namespace
} // namespace db
