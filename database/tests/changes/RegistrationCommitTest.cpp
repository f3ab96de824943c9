// A subtree added in a change block has the placements below it committed
// as it registers, or, with setPlacementsCommittedAtRegistration(false), by
// the walk at the block's end; its attributes enter the runtime-ID table in
// one pass after the walk, or, with setSubtreesRegisteredInOnePass(false),
// one by one as the walk enters them; a compound built on the way places
// its leading leaves in their run directly, or, with
// CompoundAttribute::setLeafRunPlacedDirectly(false), one by one as its
// other members. The two paths must agree on what
// every attribute answers inside the block, on what observers hear, on the
// registrations, on the database after each step and on undo and redo, for
// loads and imports of binary and XML documents and for edits of the added
// subtree in the block that added it.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/base/ProductIdentity.h"
#include "database/containers/AttributeArray.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/fuzz/FuzzTypes.h"
#include "database/fuzz/SnapshotComparer.h"
#include "database/nodes/NodeContainer.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/HeardReports.h"
#include "database/tests/support/KeptFiles.h"
#include "database/tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
namespace {

using fuzz::FuzzDatabase;
using fuzz::FuzzDatabaseDef;
using fuzz::FuzzTypes;

enum class Format { Binary, XML };

using test::HeardReports;
using test::pathOf;

/// What every attribute below `attribute` answers about its placement.
void describePlacements(Attribute& attribute, std::wstring& text)
{
    text += pathOf(attribute) + (attribute.isAdded() ? L" added" : L"") +
            (attribute.isReparented() ? L" reparented" : L"") + L"\n";
    if (CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            describePlacements(*composite->getAttribute(i), text);
}

/// Every attribute below `attribute` and whether the database finds it under
/// its runtime ID; `registered` counts those it finds.
void describeRegistrations(Database& database, Attribute& attribute, std::wstring& text, int& registered)
{
    const bool found = database.lookupAttribute(attribute.getRuntimeID()) == &attribute;
    registered += found ? 1 : 0;
    text += pathOf(attribute) + (found ? L" registered" : L" not registered") +
            (attribute.getDatabase() == &database ? L" in the database\n" : L"\n");
    if (CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            describeRegistrations(database, *composite->getAttribute(i), text, registered);
}

/// Below `attribute`, the members whose placement is not committed (after
/// a block every attribute has its parent as old parent).
void listUncommitted(Attribute& attribute, std::vector<std::wstring>& out)
{
    if (attribute.getOldParentAttribute() != attribute.getParentAttribute())
        out.push_back(pathOf(attribute));
    if (CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            listUncommitted(*composite->getAttribute(i), out);
}

std::string snapshot(Attribute& attribute)
{
    std::string bytes;
    fuzz::takeSnapshot(attribute, bytes);
    return bytes;
}

MemoryBlock saved(Attribute& attribute, Format format)
{
    MemoryBlock block;
    MemoryOutputStream out(block, format == Format::XML ? UTF8Encoding : UCS2Encoding);
    std::unique_ptr<Saver> saver;
    if (format == Format::XML)
        saver = std::make_unique<SaverXML>(out, 0);
    else
        saver = std::make_unique<SaverBinary>(out, 0);
    EXPECT_TRUE(saver->save(attribute));
    return block;
}

MemoryBlock blockOf(const std::string& bytes)
{
    MemoryBlock block;
    const auto size = static_cast<unsigned>(bytes.size());
    if (block.ensureSpace(size)) {
        std::memcpy(block.getInsertionPoint(), bytes.data(), size);
        block.incrementUsedSize(size);
    }
    return block;
}

std::unique_ptr<Loader> makeLoader(Format format, InputStream& in)
{
    if (format == Format::XML)
        return std::make_unique<LoaderXML>(in, 0, nullptr);
    return std::make_unique<LoaderBinary>(in, 0, nullptr);
}

NodeContainer& topNodes(Database& database) { return *database.findAttribute(L"Nodes")->asNodeContainer(); }

Attribute& member(Attribute& composite, const wchar_t* name)
{
    Attribute* found = composite.asComposite()->findAttribute(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

/// Adds to the database of the fuzz types `count` top-level scenes after its
/// target, "Scene0" and on, each
/// with values, keys, a child item and a nested scene with an item of its
/// own, a dynamic member, pointers to both of its children and (but for
/// the first, which can thus be saved on its own) to the item of the scene
/// before.
void addScenes(FuzzDatabase& database, FuzzTypes& types, int count)
{
    ChangeBlock block(&database, L"Scenes");
    Node* previousItem = nullptr;
    for (int i = 0; i < count; ++i) {
        Node* scene = types.scene.makeNode(L"Scene" + std::to_wstring(i), nullptr, false);
        member(*scene, L"Weight").asInt()->setValue(i);
        member(*scene, L"Label").asString()->setValue(L"scene <" + std::to_wstring(i) + L">");
        member(*scene, L"Values").asIntArray()->setValue({i, 2 * i, 3});
        AttributeArray& keys = *member(*scene, L"Keys").asAttributeArray();
        for (int k = 0; k < 3; ++k)
            member(*keys.add(false), L"Level").asInt()->setValue(k + i);
        NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
        Node* item = types.item.makeNode(L"Item", nullptr, false);
        member(*item, L"Count").asInt()->setValue(i + 1);
        children.add(item);
        Node* nested = types.scene.makeNode(L"Nested", nullptr, false);
        children.add(nested);
        member(*nested, L"Children").asNodeContainer()->add(types.item.makeNode(L"Deep", nullptr, false));
        scene->addDynamicInt(L"Extra", i, -1000, 1000);
        topNodes(database).add(scene);
        if (previousItem)
            member(*scene, L"Focus").asPointer()->setValue(previousItem);
        member(*scene, L"Marks").asPointerArray()->setValue({item, nested});
        previousItem = item;
    }
}

/// One database on each path, run through the same steps; each step's
/// outcome, reports and database must agree between the two.
class RegistrationCommitTest : public ::testing::Test {
protected:
    struct Side {
        Side(FuzzDatabaseDef& def, FuzzTypes& types, bool fastPaths) : database(def, types)
        {
            database.setPlacementsCommittedAtRegistration(fastPaths);
            database.setSubtreesRegisteredInOnePass(fastPaths);
            database.observers.add(&heard);
        }
        ~Side() { database.observers.remove(&heard); }
        FuzzDatabase database;
        HeardReports heard;
    };

    /// A product identity, which the XML documents carry and a read of a
    /// node from one checks.
    RegistrationCommitTest() : m_productID(getProductID()), m_productVersion(getProductVersion())
    {
        setProductIdentity(L"Kalvora", L"2.1.0");
        makeSides();
    }
    ~RegistrationCommitTest() override { setProductIdentity(m_productID, m_productVersion); }

    /// The compounds built while it lives place their leaves on the fast or
    /// the general path; as before after.
    class CompoundPath {
    public:
        explicit CompoundPath(bool fastPath) { CompoundAttribute::setLeafRunPlacedDirectly(fastPath); }
        ~CompoundPath() { CompoundAttribute::setLeafRunPlacedDirectly(m_before); }
        CompoundPath(const CompoundPath&) = delete;
        CompoundPath& operator=(const CompoundPath&) = delete;

    private:
        const bool m_before = CompoundAttribute::leafRunPlacedDirectly();
    };

    /// New databases on both paths.
    void makeSides()
    {
        fast = std::make_unique<Side>(def, types, true);
        const CompoundPath generalPath(false);
        general = std::make_unique<Side>(def, types, false);
    }

    /// Runs `step` on both databases; they must answer alike and end alike.
    void bothRun(const std::string& what, const std::function<bool(FuzzDatabase&)>& step)
    {
        SCOPED_TRACE(what);
        const bool fastOK = step(fast->database);
        const bool generalOK = [&] {
            const CompoundPath generalPath(false);
            return step(general->database);
        }();
        EXPECT_EQ(fastOK, generalOK);
        EXPECT_EQ(fast->heard.reports, general->heard.reports);
        const std::string state = snapshot(fast->database);
        EXPECT_EQ(state, snapshot(general->database));
        for (Side* side : {fast.get(), general.get()}) {
            std::vector<std::wstring> uncommitted;
            listUncommitted(side->database, uncommitted);
            EXPECT_EQ(uncommitted, std::vector<std::wstring>());
        }
        std::wstring fastRegistrations;
        std::wstring generalRegistrations;
        int fastRegistered = 0;
        int generalRegistered = 0;
        describeRegistrations(fast->database, fast->database, fastRegistrations, fastRegistered);
        describeRegistrations(general->database, general->database, generalRegistrations, generalRegistered);
        EXPECT_EQ(fastRegistrations, generalRegistrations);
        EXPECT_GT(fastRegistered, 1);
        EXPECT_EQ(fast->database.getTotalNodeCount(), general->database.getTotalNodeCount());
        EXPECT_EQ(fast->database.getTotalAttributeCount(), general->database.getTotalAttributeCount());
    }

    /// Both databases as they are now, through undo and redo: each gives
    /// back the state before and after the last step.
    void bothUndoAndRedo(const std::string& before, const std::string& after)
    {
        bothRun("undo", [](FuzzDatabase& database) { return database.undo(); });
        EXPECT_EQ(snapshot(fast->database), before);
        bothRun("redo", [](FuzzDatabase& database) { return database.redo(); });
        EXPECT_EQ(snapshot(fast->database), after);
    }

    /// Loads `bytes` into each database's top-level node `scene`, or into
    /// the whole database for -1, then undoes and redoes the load.
    void loadUndoAndRedo(Format format, const MemoryBlock& bytes, int scene)
    {
        const std::string before = snapshot(fast->database);
        bothRun("load", [&](FuzzDatabase& database) {
            MemoryInputStream in(bytes);
            Attribute& target = scene < 0 ? static_cast<Attribute&>(database)
                                          : *topNodes(database).getNode(static_cast<unsigned>(scene));
            return makeLoader(format, in)->load(target);
        });
        const std::string after = snapshot(fast->database);
        if (after != before && fast->database.canUndo())
            bothUndoAndRedo(before, after);
    }

    std::wstring m_productID;
    std::wstring m_productVersion;
    FuzzTypes types;
    FuzzDatabaseDef def;
    std::unique_ptr<Side> fast;
    std::unique_ptr<Side> general;
};

// Every kept input of the loaders' fuzzing (the refused ones too: a refused
// load must leave both alike), loaded into the scene, then undone and redone.
TEST_F(RegistrationCommitTest, LoadsOfTheKeptDocumentsAgreeWithTheBlockEndCommit)
{
    struct Corpus {
        const char* folder;
        Format format;
    };
    int loaded = 0;
    for (const Corpus corpus : {Corpus{"binary", Format::Binary}, Corpus{"xml", Format::XML}}) {
        const std::filesystem::path folder = test::testDataDir() / "fuzz" / corpus.folder;
        const std::vector<std::filesystem::path> inputs = test::sortedFilesIn(folder);
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.filename().string());
            const int revision = fast->database.getRevision();
            loadUndoAndRedo(corpus.format, blockOf(test::readTestData(input)), 0);
            loaded += fast->database.getRevision() != revision ? 1 : 0;
        }
    }
    EXPECT_GT(loaded, 4);
}

// A document of many scenes, saved in each form from a database of its own,
// loaded into the whole database (as a document is opened), and a scene of
// it loaded into the scene of its name, each undone and redone.
TEST_F(RegistrationCommitTest, LoadsOfALargeDocumentAgreeWithTheBlockEndCommit)
{
    FuzzDatabase source(def, types);
    addScenes(source, types, 40);
    for (const Format format : {Format::Binary, Format::XML}) {
        SCOPED_TRACE(format == Format::XML ? "XML" : "binary");
        loadUndoAndRedo(format, saved(source, format), -1);
        loadUndoAndRedo(format, saved(*topNodes(source).getNode(1), format), 1);
    }
    EXPECT_EQ(topNodes(fast->database).size(), 41u);
}

// An imported scene (read as a new node and added), edited in the block
// that adds it: an old node moved into it before it is added and another
// after, a member and an array element added, a child moved out of it to
// the top, a nested child moved between its own containers and an element
// taken out. Inside the block every attribute answers alike on both paths.
TEST_F(RegistrationCommitTest, ImportsEditedInTheirOwnBlockAgreeWithTheBlockEndCommit)
{
    FuzzDatabase source(def, types);
    addScenes(source, types, 3);
    for (const Format format : {Format::Binary, Format::XML}) {
        SCOPED_TRACE(format == Format::XML ? "XML" : "binary");
        makeSides();
        bothRun("an old node", [&](FuzzDatabase& database) {
            ChangeBlock block(&database, L"Old");
            return member(database.target(), L"Children")
                .asNodeContainer()
                ->add(types.item.makeNode(L"Old", nullptr, false));
        });
        const MemoryBlock bytes = saved(*topNodes(source).getNode(1), format);
        const std::string before = snapshot(fast->database);
        std::vector<std::wstring> placements;
        bothRun("import and edit", [&](FuzzDatabase& database) {
            ChangeBlock block(&database, L"Import");
            NodeContainer& targetChildren = *member(database.target(), L"Children").asNodeContainer();
            Node* kept = targetChildren.getNode(0);
            Node* old = targetChildren.getNode(1);
            MemoryInputStream in(bytes);
            const std::unique_ptr<Loader> loader = makeLoader(format, in);
            std::unique_ptr<Node> imported(loader->load());
            EXPECT_NE(imported, nullptr) << loader->getErrorMessage();
            if (!imported || !kept || !old)
                return false;
            NodeContainer& children = *member(*imported, L"Children").asNodeContainer();
            if (!kept->remove() || !children.add(kept) || !topNodes(database).add(imported.get()))
                return false;
            Node& scene = *imported.release();
            std::wstring text;
            describePlacements(database, text);
            Node* item = children.getNode(0);
            Node* nested = children.getNode(1);
            if (!item || !nested)
                return false;
            NodeContainer& nestedChildren = *member(*nested, L"Children").asNodeContainer();
            Node* deep = nestedChildren.getNode(0);
            AttributeArray& keys = *member(scene, L"Keys").asAttributeArray();
            const bool edited = deep && scene.addDynamicInt(L"Later", 1, 0, 10) && keys.add(false) &&
                                children.remove(item) && topNodes(database).add(item) && old->remove() &&
                                children.add(old) && nestedChildren.remove(deep) && children.add(deep) &&
                                keys.removeAt(0);
            describePlacements(database, text);
            placements.push_back(text);
            return edited;
        });
        ASSERT_EQ(placements.size(), 2u);
        EXPECT_EQ(placements[0], placements[1]);
        bothUndoAndRedo(before, snapshot(fast->database));
    }
}

} // namespace
} // namespace db
