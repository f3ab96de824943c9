// A subtree added in a change block has the placements below it committed
// as it registers, or, with setPlacementsCommittedAtRegistration(false), by
// the walk at the block's end; its attributes enter the runtime-ID table in
// one pass after the walk, or, with setSubtreesRegisteredInOnePass(false),
// one by one as the walk enters them; a compound built on the way places
// its leading leaves in their run directly, or, with
// CompoundAttribute::setLeafRunPlacedDirectly(false), one by one as its
// other members; a binary load copies a dynamic member's definition made
// once per name and kind and gives a new node its name directly, or, with
// LoaderBinary::setMembersTakenDirectly(false), makes each definition and
// sets each name through the node's rules; the elements read into a free
// array enter it as one run once read, or, with
// LoaderBinary::setElementsAppendedAsRun(false), each as it is read; and the
// runtime-ID table takes its blocks from the object heap, or, with
// Database::setRuntimeIDBlocksFromObjectHeap(false), from the process heap,
// as member lists past their room do from the object heap or, with
// memberlists::setFromObjectHeap(false), the process heap. The two paths
// must agree on what every attribute answers inside the block, on what
// observers hear, on the registrations, on the database after each step and
// on undo and redo, for loads and imports of binary and XML documents and
// for edits of the added subtree in the block that added it.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/MemberListAllocator.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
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

#include <cstdint>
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

/// The bytes of a binary document with every string `text` in them (its
/// count and UTF-16 units) replaced by `replacement`: the counts of the
/// stream count items, not bytes, so the rest reads as before.
MemoryBlock withTextReplaced(const MemoryBlock& document, const std::wstring& text, const std::wstring& replacement)
{
    const auto field = [](const std::wstring& value) {
        std::string bytes;
        const auto count = static_cast<std::uint32_t>(value.size());
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((count >> shift) & 0xFF);
        for (wchar_t c : value)
            bytes += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
        return bytes;
    };
    std::string bytes(reinterpret_cast<const char*>(document.getBlock()), document.getUsedSize());
    const std::string from = field(text);
    const std::string to = field(replacement);
    int replaced = 0;
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()), ++replaced)
        bytes.replace(at, from.size(), to);
    EXPECT_GT(replaced, 0);
    return blockOf(bytes);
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
        // One name of two kinds, in turn, and members of other kinds.
        if (i % 2 == 0)
            scene->addDynamicInt(L"Extra", i, -1000, 1000);
        else
            scene->addDynamicFloat(L"Extra", 0.5f * static_cast<float>(i), -2.0f, 100.0f);
        scene->addDynamicString(L"Note", L"none")->setValue(L"note " + std::to_wstring(i));
        scene->addDynamicVector3Array(L"Path", KQP::Vector3(1.0f, 2.0f, 3.0f))
            ->setValue({KQP::Vector3(static_cast<float>(i), 0.0f, 0.0f)});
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

    /// The compounds built and the binary members read while it lives take
    /// the fast or the general paths; as before after.
    class BuildPaths {
    public:
        explicit BuildPaths(bool fastPaths)
        {
            CompoundAttribute::setLeafRunPlacedDirectly(fastPaths);
            LoaderBinary::setMembersTakenDirectly(fastPaths);
            LoaderBinary::setElementsAppendedAsRun(fastPaths);
            Database::setRuntimeIDBlocksFromObjectHeap(fastPaths);
            memberlists::setFromObjectHeap(fastPaths);
        }
        ~BuildPaths()
        {
            CompoundAttribute::setLeafRunPlacedDirectly(m_leafRunBefore);
            LoaderBinary::setMembersTakenDirectly(m_membersBefore);
            LoaderBinary::setElementsAppendedAsRun(m_elementRunBefore);
            Database::setRuntimeIDBlocksFromObjectHeap(m_objectHeapBlocksBefore);
            memberlists::setFromObjectHeap(m_memberListsBefore);
        }
        BuildPaths(const BuildPaths&) = delete;
        BuildPaths& operator=(const BuildPaths&) = delete;

    private:
        const bool m_leafRunBefore = CompoundAttribute::leafRunPlacedDirectly();
        const bool m_membersBefore = LoaderBinary::membersTakenDirectly();
        const bool m_elementRunBefore = LoaderBinary::elementsAppendedAsRun();
        const bool m_objectHeapBlocksBefore = Database::runtimeIDBlocksFromObjectHeap();
        const bool m_memberListsBefore = memberlists::fromObjectHeap();
    };

    /// New databases on both paths.
    void makeSides()
    {
        fast = std::make_unique<Side>(def, types, true);
        const BuildPaths generalPaths(false);
        general = std::make_unique<Side>(def, types, false);
    }

    /// Runs `step` on both databases; they must answer alike and end alike.
    void bothRun(const std::string& what, const std::function<bool(FuzzDatabase&)>& step)
    {
        SCOPED_TRACE(what);
        const bool fastOK = step(fast->database);
        const bool generalOK = [&] {
            const BuildPaths generalPaths(false);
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

// Names as another writer may have left them, which the rules correct or
// refuse: a dynamic member name without its capital ("extra" becomes
// "Extra"), one with a leading digit (refused: the load fails) and an empty
// node name (the node takes its class ID). A dynamic name is an entry of
// the stream's name table, checked once for all the members of that name
// on the direct path; a node's name is read while the node is in no
// composite yet.
TEST_F(RegistrationCommitTest, LoadsOfNamesTheRulesCorrectOrRefuseAgree)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* replacement;
        /// The scenes loaded that must carry the corrected name.
        int correctedScenes;
        std::function<bool(Node&)> carriesCorrection;
    };
    const auto hasMember = [](const wchar_t* name) {
        return [name](Node& scene) { return scene.findAttribute(name) != nullptr; };
    };
    const auto hasChildNamedByClass = [](Node& scene) {
        return member(scene, L"Children").asComposite()->findAttribute(scene.getClassID()) != nullptr;
    };
    const Case cases[] = {
        {L"Extra", L"extra", 4, hasMember(L"Extra")},
        {L"Extra", L"1xtra", 0, hasMember(L"Extra")},
        {L"Nested", L"", 4, hasChildNamedByClass},
    };
    FuzzDatabase source(def, types);
    addScenes(source, types, 4);
    const MemoryBlock bytes = saved(source, Format::Binary);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.replacement)));
        makeSides();
        loadUndoAndRedo(Format::Binary, withTextReplaced(bytes, c.text, c.replacement), -1);
        int corrected = 0;
        const NodeContainer& nodes = topNodes(fast->database);
        for (unsigned i = 0; i < nodes.size(); ++i) {
            Node& node = *nodes.getNode(i);
            corrected += node.getName().starts_with(L"Scene") && c.carriesCorrection(node) ? 1 : 0;
        }
        EXPECT_EQ(corrected, c.correctedScenes);
    }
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
