/*
 * Checks what a load does to a node that lives in a database with an undo history. The fixture
 * puts a node with known values into the database and builds a separate scene, which the tests
 * save to bytes in binary or XML form and feed to a loader, whole or damaged. With default options
 * a load that succeeds must leave one undo step, and one that fails must leave node and history as
 * they were. Those counts hold only because the history is cleared after the setup's own changes.
 */
#include "database/changes/Database.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

/// A database with one node container "Nodes".
class LoadDatabaseDef : public DatabaseDef {
public:
    LoadDatabaseDef() { addAttributeDef(new NodeContainerDef(L"Nodes", Node::Def, 0, 0), 1); }
};

class LoadDatabase : public Database {
public:
    explicit LoadDatabase(LoadDatabaseDef& def) : Database(L"LoadDB", &def, false) {}
    // The result is dereferenced unchecked, so the name here must stay the one LoadDatabaseDef
    // registers.
    NodeContainer& nodes() { return *findAttribute(L"Nodes")->asNodeContainer(); }
};

/// Loads into a scene node that lives in a database.
class DatabaseLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initLibrary(&logger, L"Kalvora", L"2.1.0");
        database = std::make_unique<LoadDatabase>(def);
        target = types.scene.makeNode(L"Target", nullptr, false);
        database->nodes().add(target);
        // Differs from the 42 stored in the source scene, so a load that took effect can be told
        // from one that was undone.
        member(*target, L"Weight").asInt()->setValue(77);
        member(*target, L"Label").asString()->setValue(L"before");
        // Drops whatever the lines above recorded; expectUntouched() relies on a stack of size 0.
        database->clearUndoHistory();
        source = test::buildScene(types);
    }
    void TearDown() override
    {
        database.reset();
        initLibrary(&logger, L"", L"");
    }
    std::string binary()
    {
        BytesOutputStream out(UCS2Encoding);
        SaverBinary saver(out, 0);
        EXPECT_TRUE(saver.save(*source));
        return out.bytes;
    }
    std::string xml()
    {
        BytesOutputStream out(UTF8Encoding);
        SaverXML saver(out, 0);
        EXPECT_TRUE(saver.save(*source));
        return out.bytes;
    }
    // Compares the target with the state SetUp left: Weight 77, Label "before", no children and an
    // empty undo stack. A rollback that restored the values but left a step behind would still
    // fail here.
    void expectUntouched()
    {
        EXPECT_EQ(member(*target, L"Weight").asInt()->getValue(), 77);
        EXPECT_EQ(member(*target, L"Label").asString()->getValue(), L"before");
        EXPECT_EQ(member(*target, L"Children").asNodeContainer()->size(), 0u);
        EXPECT_EQ(database->getUndoStackSize(), 0);
    }

    test::TestLogger logger;
    test::FormatTypes types;
    LoadDatabaseDef def;
    std::unique_ptr<LoadDatabase> database;
    Node* target = nullptr;
    // Not part of the database, so the fixture owns it, unlike target. It is declared after types
    // and therefore destroyed before the definitions it was built from.
    std::unique_ptr<Node> source;
};

TEST_F(DatabaseLoadTest, LoadIsOneUndoStepLabelledLoad)
{
    ASSERT_EQ(target->getDatabase(), database.get());
    for (const std::string& bytes : {binary(), xml()}) {
        // A new node for each format keeps the second load from passing on values the first one
        // left.
        Node* fresh = types.scene.makeNode(L"Fresh", nullptr, false);
        database->nodes().add(fresh);
        database->clearUndoHistory();
        BytesInputStream in(bytes);
        std::unique_ptr<Loader> loader;
        // The first byte tells the two forms apart: an XML document starts with '<'.
        if (bytes[0] == 'K')
            loader = std::make_unique<LoaderBinary>(in, 0, nullptr);
        else
            loader = std::make_unique<LoaderXML>(in, 0, nullptr);
        ASSERT_TRUE(loader->load(*fresh));
        EXPECT_EQ(database->getUndoStackSize(), 1);
        EXPECT_EQ(database->getUndoDescription(-1), L"Load");
        EXPECT_EQ(member(*fresh, L"Weight").asInt()->getValue(), 42);
        EXPECT_EQ(member(*fresh, L"Children").asNodeContainer()->size(), 4u);
        // The load must close the change block it opened, or later changes would end up inside it.
        EXPECT_EQ(database->getChangeBlockDepth(), 0);
    }
}

TEST_F(DatabaseLoadTest, FailedLoadsAreRolledBack)
{
    const std::string good = binary();
    // Cut inside the node container: the reset and the first members have
    // already been applied when the read fails.
    const std::string cut = good.substr(0, good.size() - 40);
    BytesInputStream in(cut);
    LoaderBinary loader(in, 0, nullptr);
    EXPECT_FALSE(loader.load(*target));
    expectUntouched();
    EXPECT_EQ(database->getChangeBlockDepth(), 0);

    // An XML document whose content fails part way (a compound type
    // mismatch after members were read).
    std::string text = xml();
    // The tag must match the saver's output exactly: if it is not found, replace() gets npos and
    // throws std::out_of_range.
    const std::string level = "<Level type=\"int\">";
    text.replace(text.find(level), level.size(), "<Level type=\"string\">");
    BytesInputStream xmlIn(text);
    LoaderXML xmlLoader(xmlIn, 0, nullptr);
    EXPECT_FALSE(xmlLoader.load(*target));
    expectUntouched();

    // An empty binary stream, or one that is not a binary stream, is refused
    // before anything changes.
    for (const std::string& bytes : {std::string(), std::string("<?xml version=\"1.0\"?><a/>")}) {
        BytesInputStream binaryIn(bytes);
        // Without a change block there is nothing to roll back, so an untouched target shows that
        // the refusal came before the first write.
        LoaderBinary binaryLoader(binaryIn, LoaderNoChangeBlock, nullptr);
        EXPECT_FALSE(binaryLoader.load(*target));
        expectUntouched();
    }
    EXPECT_TRUE(logger.contains(L"Not a binary stream"));

    // An empty document is refused before anything changes.
    const std::string empty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Corvantis product=\"Kalvora\" "
                              "productVersion=\"2.1.0\" formatVersion=\"1\"/>";
    // The root element is well formed and names product and version, but has no child to load.
    BytesInputStream emptyIn(empty);
    LoaderXML emptyLoader(emptyIn, 0, nullptr);
    EXPECT_FALSE(emptyLoader.load(*target));
    expectUntouched();
}

TEST_F(DatabaseLoadTest, NoChangeBlockOptionRecordsNoLoadStep)
{
    BytesInputStream in(binary());
    LoaderBinary loader(in, LoaderNoChangeBlock, nullptr);
    ASSERT_TRUE(loader.load(*target));
    // The content still arrives: Weight goes from 77 to 42.
    EXPECT_EQ(member(*target, L"Weight").asInt()->getValue(), 42);
    for (int i = 0; i < database->getUndoStackSize(); ++i)
        EXPECT_NE(database->getUndoDescription(i), L"Load");
}

} // namespace
} // namespace db
