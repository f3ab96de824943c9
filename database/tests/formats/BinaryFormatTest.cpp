#include "database/streams/BinaryFields.h"
#include "database/attributes/ReferenceResolver.h"
#include "database/containers/PointerArrayAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/UndoSaver.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/TestData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace db {
namespace {

using test::BytesInputStream;
using test::BytesOutputStream;
using test::member;

std::string saveBinary(Attribute& attribute, int options = 0)
{
    BytesOutputStream out(UCS2Encoding);
    SaverBinary saver(out, options);
    EXPECT_TRUE(saver.save(attribute));
    return out.bytes;
}

std::string int32Bytes(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

std::string stringBytes(const std::wstring& s)
{
    std::string out = int32Bytes(static_cast<std::int32_t>(s.size()));
    for (wchar_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

const std::string kMagic = "KQDatabaseBinaryStream";

MemoryBlock blockOfBytes(const std::string& bytes)
{
    MemoryBlock block;
    if (!bytes.empty() && block.ensureSpace(static_cast<unsigned>(bytes.size()))) {
        std::memcpy(block.getInsertionPoint(), bytes.data(), bytes.size());
        block.incrementUsedSize(static_cast<unsigned>(bytes.size()));
    }
    return block;
}

class BinaryFormatTest : public ::testing::Test {
protected:
    Node* loadNew(const std::string& bytes)
    {
        BytesInputStream in(bytes);
        LoaderBinary loader(in, 0, nullptr);
        return loader.load();
    }

    test::TestLogger logger;
    test::FormatTypes types;
};

TEST_F(BinaryFormatTest, HeaderHasMagicAndOptions)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"Solo", nullptr, false));
    const std::string plain = saveBinary(*item);
    ASSERT_GE(plain.size(), 26u);
    EXPECT_EQ(plain.substr(0, 22), kMagic);
    EXPECT_EQ(plain.substr(22, 4), int32Bytes(-3)) << "the version, negated";
    EXPECT_EQ(plain.substr(26, 4), int32Bytes(0)) << "no options";
    // The node record follows: 'N', namespace and class as the first names
    // of the name table; no name at the root.
    EXPECT_EQ(plain.substr(30, 1), "N");
    EXPECT_EQ(plain.substr(31, 4 + 4 + 6), int32Bytes(0) + stringBytes(L"fmt"));
    EXPECT_EQ(plain.substr(45, 4 + 4 + 8), int32Bytes(1) + stringBytes(L"Item"));

    const std::string withIDs = saveBinary(*item, SaverContainsRuntimeIDs);
    EXPECT_EQ(withIDs.substr(26, 4), int32Bytes(1));
    EXPECT_EQ(withIDs.substr(30, 4 + 36), stringBytes(L"ContainsRuntimeIDs"));
    // Every record then carries a runtime identifier: the node and its one
    // member written (Name, which differs from the default).
    EXPECT_EQ(withIDs.size(), plain.size() + 40 + 2 * 4);
}

TEST_F(BinaryFormatTest, RoundTripRestoresTreeAndBytes)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    for (int options : {0, int(SaverContainsRuntimeIDs), int(SaverWriteDefaults)}) {
        SCOPED_TRACE(options);
        const std::string first = saveBinary(*scene, options);
        BytesInputStream in(first);
        LoaderBinary loader(in, 0, nullptr);
        std::unique_ptr<Node> loaded(loader.load());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loader.streamContainsRuntimeIDs(), options == SaverContainsRuntimeIDs);
        EXPECT_TRUE(loaded->compare(*scene));
        EXPECT_EQ(loaded->getName(), L"Stage");
        EXPECT_EQ(saveBinary(*loaded, options), first);

        NodeContainer& children = *member(*loaded, L"Children").asNodeContainer();
        ASSERT_EQ(children.size(), 4u);
        EXPECT_EQ(children.getNode(0)->getName(), L"First");
        EXPECT_TRUE(member(*children.getNode(0), L"Extra").isDynamic());
        EXPECT_EQ(member(*children.getNode(0), L"Extra").asInt()->getValue(), 11);
        EXPECT_EQ(children.getNode(1)->getNamespaceID(), L"other");
        // The pointer is resolved to the loaded tree's own member.
        EXPECT_EQ(member(*loaded, L"Focus").asPointer()->getValue(), &member(*children.getNode(1), L"Code"));
        EXPECT_EQ(member(member(*loaded, L"Pivot"), L"Count").asInt()->getValue(), 17);
        EXPECT_EQ(member(*loaded, L"Label").asString()->getValue(),
                  member(*scene, L"Label").asString()->getValue());
        if (options == SaverContainsRuntimeIDs) {
            NodeContainer& original = *member(*scene, L"Children").asNodeContainer();
            EXPECT_EQ(children.getNode(2)->getRuntimeID(), original.getNode(2)->getRuntimeID());
        }
    }
}

// The definition of a node record's class name is kept with its name-table
// entry for the rest of the load, for the namespace it came with: records
// of one class name in two namespaces, in turn and in nested containers,
// must each get the definition the registry gives for their own pair.
TEST_F(BinaryFormatTest, NodeRecordsOfOneClassNameInTwoNamespacesGetTheirOwnDefinitions)
{
    test::RegisteredNodeDef otherItem(L"other", L"Item");
    otherItem.addInt(L"Code", 1, 0, 0, 0, -100, 100);
    otherItem.registerDef();
    std::unique_ptr<Node> scene(types.scene.makeNode(L"Stage", nullptr, false));
    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
    const NodeDef* kinds[] = {&types.item, &otherItem, &types.item, &types.scene, &otherItem};
    for (const NodeDef* kind : kinds)
        children.add(const_cast<NodeDef*>(kind)->makeNode(L"Child", nullptr, false));
    NodeContainer& nested = *member(*children.getNode(3), L"Children").asNodeContainer();
    nested.add(otherItem.makeNode(L"Inner", nullptr, false));
    nested.add(types.item.makeNode(L"Inner", nullptr, false));

    const std::string bytes = saveBinary(*scene);
    std::unique_ptr<Node> loaded(loadNew(bytes));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->compare(*scene));
    NodeContainer& loadedChildren = *member(*loaded, L"Children").asNodeContainer();
    ASSERT_EQ(loadedChildren.size(), std::size(kinds));
    for (unsigned i = 0; i < loadedChildren.size(); ++i)
        EXPECT_EQ(&loadedChildren.getNode(i)->getNodeDef(), kinds[i]) << i;
    NodeContainer& loadedNested = *member(*loadedChildren.getNode(3), L"Children").asNodeContainer();
    ASSERT_EQ(loadedNested.size(), 2u);
    EXPECT_EQ(&loadedNested.getNode(0)->getNodeDef(), &otherItem);
    EXPECT_EQ(&loadedNested.getNode(1)->getNodeDef(), &types.item);
}

/// A node type of pointers for the pointer-record tests: Count (int),
/// Target (pointer), Targets (pointer array), Groups (an attribute array of
/// compounds that hold a node container, Members) and Children (node
/// container).
struct LinkedDef : test::RegisteredNodeDef {
    LinkedDef() : RegisteredNodeDef(L"fmt", L"Linked")
    {
        addInt(L"Count", 1, 0, 0, 0, -100, 100);
        addAttributeDef(new PointerAttributeDef(L"Target", 0, 0), 2);
        addAttributeDef(new PointerArrayAttributeDef(L"Targets", new PointerAttributeDef(std::wstring(), 0, 0), 0, 0),
                        3);
        auto* group = new test::TestCompoundDef(L"Group");
        group->addAttributeDef(new NodeContainerDef(L"Members", Node::Def, 0, 0), 0);
        addAttributeDef(new AttributeArrayDef(L"Groups", group, 0, 0, false), 4);
        addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 5);
        registerDef();
    }
};

/// Every pointer of `root`'s tree with its path from `root` (the root's
/// name first), in tree order.
void collectPointers(Attribute& attribute, Attribute& root, std::vector<std::pair<std::wstring, PointerAttribute*>>& out)
{
    if (PointerAttribute* pointer = attribute.asPointer()) {
        std::wstring path;
        attribute.toDatabasePath(path, &root, true);
        out.emplace_back(path, pointer);
    }
    if (CompositeAttribute* composite = attribute.asComposite())
        for (unsigned i = 0; i < composite->size(); ++i)
            collectPointers(*composite->getAttribute(i), root, out);
}

// A pointer of today's streams names the nearest node record at or above
// its target and the path from there. The records are numbered in the
// save's order: a pointer must reach the target that the walk of the
// target's whole path from the root reaches, for targets written before
// and after it, the root itself, members of embedded nodes and of array
// elements, nodes held in an array's elements, nodes after one the save
// leaves out, and null; a target the save leaves out loads as null, as its
// path names nothing.
TEST_F(BinaryFormatTest, PointersByNodeRecordReachWhatTheirPathsReach)
{
    LinkedDef linked;
    std::unique_ptr<Node> root(linked.makeNode(L"Root", nullptr, false));
    NodeContainer& children = *member(*root, L"Children").asNodeContainer();
    Node* first = linked.makeNode(L"First", nullptr, false);
    Node* left = types.item.makeNode(L"Left", nullptr, false);
    Node* stage = types.scene.makeNode(L"Stage", nullptr, false);
    Node* last = linked.makeNode(L"Last", nullptr, false);
    for (Node* node : {first, left, stage, last})
        children.add(node);
    Node* leaf = types.item.makeNode(L"Leaf", nullptr, false);
    member(*last, L"Children").asNodeContainer()->add(leaf);
    Node* grouped = types.item.makeNode(L"Grouped", nullptr, false);
    member(*member(*root, L"Groups").asAttributeArray()->add(false), L"Members").asNodeContainer()->add(grouped);
    AttributeArray& keys = *member(*stage, L"Keys").asAttributeArray();
    for (int i = 0; i < 2; ++i)
        member(*keys.add(false), L"Time").asInt()->setValue(i + 1);
    member(*root, L"Target").asPointer()->setValue(&member(*leaf, L"Count")); // written after it
    member(*root, L"Targets").asPointerArray()->setValue({root.get(), &member(*root, L"Count"), nullptr, last,
                                                          &member(*grouped, L"Title")});
    member(*first, L"Target").asPointer()->setValue(&member(member(*stage, L"Pivot"), L"Count"));
    member(*first, L"Targets").asPointerArray()->setValue({&member(*keys.getAttribute(1), L"Time"), left, first});
    member(*last, L"Target").asPointer()->setValue(&member(*first, L"Count")); // written before it
    member(*last, L"Targets").asPointerArray()->setValue({&member(*left, L"Title"), leaf});

    for (const bool leaveOutLeft : {false, true}) {
        for (const int options : {0, int(SaverContainsRuntimeIDs)}) {
            SCOPED_TRACE(testing::Message() << "left out " << leaveOutLeft << ", options " << options);
            logger.lines.clear();
            BytesOutputStream out(UCS2Encoding);
            SaverBinary saver(out, options);
            saver.exclude(left, leaveOutLeft);
            ASSERT_TRUE(saver.save(*root));
            // Records: Root 0, Grouped 1, First 2, [Left 3,] Stage, Last, Leaf.
            const std::int32_t lastRecord = leaveOutLeft ? 4 : 5;
            EXPECT_NE(out.bytes.find(int32Bytes(lastRecord + 1) + stringBytes(L"Count")), std::string::npos);
            EXPECT_NE(out.bytes.find(int32Bytes(2) + stringBytes(L"Count")), std::string::npos);
            EXPECT_NE(out.bytes.find(int32Bytes(1) + stringBytes(L"Title")), std::string::npos);
            EXPECT_NE(out.bytes.find(int32Bytes(-1) + stringBytes(L"")), std::string::npos) << "the null pointer";
            std::unique_ptr<Node> loaded(loadNew(out.bytes));
            ASSERT_NE(loaded, nullptr);

            std::vector<std::pair<std::wstring, PointerAttribute*>> pointers;
            collectPointers(*root, *root, pointers);
            ASSERT_EQ(pointers.size(), 14u);
            int leftOut = 0;
            for (const auto& [path, pointer] : pointers) {
                SCOPED_TRACE(path);
                Attribute* loadedAttribute = loaded->attributeFromDatabasePath(path, true);
                ASSERT_NE(loadedAttribute, nullptr);
                ASSERT_NE(loadedAttribute->asPointer(), nullptr);
                Attribute* target = pointer->getValue();
                std::wstring targetPath;
                if (target)
                    target->toDatabasePath(targetPath, root.get(), true);
                Attribute* expected = target ? loaded->attributeFromDatabasePath(targetPath, true) : nullptr;
                EXPECT_EQ(loadedAttribute->asPointer()->getValue(), expected);
                leftOut += target && !expected;
            }
            EXPECT_EQ(leftOut, leaveOutLeft ? 2 : 0);
            EXPECT_EQ(logger.count(L"ReferenceResolver::resolvePathReferences() failed"), leftOut);
        }
    }
}

// A stream's pointer that names a record number below -1 fails its read,
// and one past the stream's node records fails the load once the document
// is read, with nothing resolved against a node of the stream.
TEST_F(BinaryFormatTest, PointerRecordNumbersOutsideTheStreamFailTheLoad)
{
    LinkedDef linked;
    std::unique_ptr<Node> root(linked.makeNode(L"Root", nullptr, false));
    member(*root, L"Target").asPointer()->setValue(&member(*root, L"Count"));
    const std::string bytes = saveBinary(*root);
    const std::string field = int32Bytes(0) + stringBytes(L"Count");
    const std::size_t at = bytes.find(field);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(std::unique_ptr<Node>(loadNew(bytes)), nullptr);
    const std::pair<std::int32_t, const wchar_t*> cases[] = {
        {-2, L"Node record -2 of a pointer in binary stream is not valid"},
        {1, L"Node record 1 of a pointer in binary stream is not in the stream"},
        {INT32_MAX, L"Node record 2147483647 of a pointer in binary stream is not in the stream"},
    };
    for (const auto& [record, message] : cases) {
        SCOPED_TRACE(record);
        logger.lines.clear();
        std::string patched = bytes;
        patched.replace(at, 4, int32Bytes(record));
        EXPECT_EQ(std::unique_ptr<Node>(loadNew(patched)), nullptr);
        EXPECT_TRUE(logger.contains(message));
    }
}

// A load that fails after reading a node record deletes the nodes it made:
// a resolver the caller keeps may still hold references of that load (here
// the target's own pointer, to a node whose record was cut short), and
// resolving them later must find no node there rather than a deleted one.
TEST_F(BinaryFormatTest, AFailedLoadLeavesNoNodeRecordToResolve)
{
    LinkedDef linked;
    std::unique_ptr<Node> root(linked.makeNode(L"Root", nullptr, false));
    Node* leaf = types.item.makeNode(L"Leaf", nullptr, false);
    member(*root, L"Children").asNodeContainer()->add(leaf);
    member(*root, L"Target").asPointer()->setValue(&member(*leaf, L"Count"));
    member(*leaf, L"Count").asInt()->setValue(7);
    const std::string bytes = saveBinary(*root);

    std::unique_ptr<Node> target(linked.makeNode(L"Root", nullptr, false));
    ReferenceResolver resolver;
    BytesInputStream in(bytes.substr(0, bytes.size() - 2));
    LoaderBinary loader(in, 0, &resolver);
    EXPECT_FALSE(loader.load(*target));
    ASSERT_EQ(resolver.getNodeRecordCount(), 2u) << "the target and the leaf";
    logger.lines.clear();
    EXPECT_FALSE(resolver.resolvePathReferences(target.get()));
    EXPECT_EQ(member(*target, L"Target").asPointer()->getValue(), nullptr);
    EXPECT_TRUE(logger.contains(L"Path: '#1:Count'"));

    // A failed load into a new node deletes that node too, its first record:
    // a pointer given that record afterwards finds nothing there.
    ReferenceResolver kept;
    BytesInputStream cut(bytes.substr(0, bytes.size() - 2));
    LoaderBinary newNode(cut, 0, &kept);
    EXPECT_EQ(std::unique_ptr<Node>(newNode.load()), nullptr);
    ASSERT_EQ(kept.getNodeRecordCount(), 2u) << "the new node and the leaf";
    std::unique_ptr<Node> holder(linked.makeNode(L"Holder", nullptr, false));
    PointerAttribute& pointer = *member(*holder, L"Target").asPointer();
    for (const std::size_t record : {std::size_t(0), std::size_t(1)}) {
        SCOPED_TRACE(record);
        ReferenceResolver later(kept);
        later.addRecordReference(&pointer, record, L"Count");
        pointer.setValue(&member(*holder, L"Count"));
        logger.lines.clear();
        EXPECT_FALSE(later.resolvePathReferences(holder.get()));
        EXPECT_EQ(pointer.getValue(), nullptr);
    }
}

// Node record numbers count from the stream's first record: a resolver that
// serves two loads holds the records of both, and the second load's
// pointers reach the second load's nodes.
TEST_F(BinaryFormatTest, TwoLoadsInOneResolverPointIntoTheirOwnNodes)
{
    LinkedDef linked;
    std::unique_ptr<Node> root(linked.makeNode(L"Root", nullptr, false));
    Node* leaf = linked.makeNode(L"Leaf", nullptr, false);
    member(*root, L"Children").asNodeContainer()->add(leaf);
    member(*root, L"Target").asPointer()->setValue(&member(*leaf, L"Count"));
    member(*leaf, L"Target").asPointer()->setValue(&member(*root, L"Count"));
    const std::string bytes = saveBinary(*root);

    ReferenceResolver resolver;
    std::unique_ptr<Node> targets[] = {std::unique_ptr<Node>(linked.makeNode(L"Root", nullptr, false)),
                                       std::unique_ptr<Node>(linked.makeNode(L"Root", nullptr, false))};
    for (std::unique_ptr<Node>& target : targets) {
        BytesInputStream in(bytes);
        LoaderBinary loader(in, LoaderNoReferenceResolution, &resolver);
        ASSERT_TRUE(loader.load(*target));
    }
    ASSERT_EQ(resolver.getNodeRecordCount(), 4u);
    for (std::unique_ptr<Node>& target : targets) {
        ASSERT_TRUE(resolver.resolvePathReferences(target.get()));
        Node* loadedLeaf = member(*target, L"Children").asNodeContainer()->getNode(0);
        ASSERT_NE(loadedLeaf, nullptr);
        EXPECT_EQ(member(*target, L"Target").asPointer()->getValue(), &member(*loadedLeaf, L"Count"));
        EXPECT_EQ(member(*loadedLeaf, L"Target").asPointer()->getValue(), &member(*target, L"Count"));
    }
}

// A node's name is read straight from its string record; it must come out
// as the node's name rules give the same text through setName, for names
// short and long, beyond the basic plane, and clashing with a sibling.
TEST_F(BinaryFormatTest, NodeNamesReadAsSetNameGivesThem)
{
    const std::wstring longName(300, L'q');
    for (const std::wstring& text : {std::wstring(L"K"), std::wstring(L"Knee joint"), longName,
                                     std::wstring(L"G\u00e9nou \U0001F600"), std::wstring(L"First")}) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::unique_ptr<Node> scene = test::buildScene(types);
        NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
        Node* child = types.item.makeNode(L"", nullptr, false);
        child->setName(text);
        ASSERT_TRUE(children.add(child));
        std::unique_ptr<Node> loaded(loadNew(saveBinary(*scene)));
        ASSERT_NE(loaded, nullptr);
        NodeContainer& read = *member(*loaded, L"Children").asNodeContainer();
        ASSERT_EQ(read.size(), children.size());
        for (unsigned i = 0; i < children.size(); ++i)
            EXPECT_EQ(read.getNode(i)->getName(), children.getNode(i)->getName());
        EXPECT_EQ(loaded->getName(), L"Stage");
        EXPECT_TRUE(loaded->compare(*scene));
    }
}

// The reader tries the member after the last one found before looking a
// name up; records in any order must still reach the members they name.
TEST_F(BinaryFormatTest, MemberRecordsInAnyOrderReachTheirMembers)
{
    const std::string head = kMagic + int32Bytes(0) + "N" + stringBytes(L"fmt") + stringBytes(L"Item");
    const auto count = [](int v) { return "i" + stringBytes(L"Count") + std::string(1, '\0') + int32Bytes(v); };
    const auto title = [](const std::wstring& v) {
        return "s" + stringBytes(L"Title") + std::string(1, '\0') + stringBytes(v);
    };
    const auto name = [](const std::wstring& v) {
        return "s" + stringBytes(L"Name") + std::string(1, '\0') + stringBytes(v);
    };
    struct Case {
        const char* what;
        std::string records;
        int records_count;
        int count;
        std::wstring title;
    };
    const std::vector<Case> cases = {
        {"in order", name(L"N1") + count(7) + title(L"t"), 3, 7, L"t"},
        {"reversed", title(L"t") + count(7) + name(L"N1"), 3, 7, L"t"},
        {"repeated", count(1) + count(2) + title(L"a") + title(L"b"), 4, 2, L"b"},
        {"skipping", title(L"only"), 1, 1, L"only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Node> loaded(loadNew(head + int32Bytes(c.records_count) + c.records));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(member(*loaded, L"Count").asInt()->getValue(), c.count);
        EXPECT_EQ(member(*loaded, L"Title").asString()->getValue(), c.title);
    }
}

// Streams of earlier versions are kept as files: the first release's
// (version 1: no version field, names in place) and version 2's (names by
// table index, pointers by their path from the root). They must load into
// the tree they were saved from, its pointer on the same member, and the
// tree must save in today's version and load back equal.
TEST_F(BinaryFormatTest, KeptStreamsOfEarlierVersionsLoadAndSaveAlike)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    struct Kept {
        const char* file;
        int options;
        int version;
    };
    const Kept kept[] = {{"binary-stream-scene.kqdb", 0, 1},
                         {"binary-stream-scene-ids.kqdb", SaverContainsRuntimeIDs, 1},
                         {"binary-stream-scene-v2.kqdb", 0, 2}};
    for (const auto& [file, options, version] : kept) {
        SCOPED_TRACE(file);
        const std::string bytes = test::readTestData(file);
        if (version == 1)
            ASSERT_EQ(bytes.substr(22, 4), int32Bytes(options ? 1 : 0)) << "an option count after the magic";
        else
            ASSERT_EQ(bytes.substr(22, 4), int32Bytes(-version));
        BytesInputStream in(bytes);
        LoaderBinary loader(in, 0, nullptr);
        std::unique_ptr<Node> loaded(loader.load());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loader.streamVersion(), version);
        EXPECT_EQ(loader.streamContainsRuntimeIDs(), options == SaverContainsRuntimeIDs);
        EXPECT_TRUE(loaded->compare(*scene));
        NodeContainer& children = *member(*loaded, L"Children").asNodeContainer();
        EXPECT_EQ(member(*loaded, L"Focus").asPointer()->getValue(), &member(*children.getNode(1), L"Code"));

        const std::string today = saveBinary(*loaded, options);
        BytesInputStream todayIn(today);
        LoaderBinary todayLoader(todayIn, 0, nullptr);
        std::unique_ptr<Node> again(todayLoader.load());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(todayLoader.streamVersion(), SaverBinary::kVersion);
        EXPECT_TRUE(again->compare(*scene));
        EXPECT_EQ(saveBinary(*again, options), today) << "runtime IDs included";
        EXPECT_TRUE(logger.lines.empty());
    }
}

TEST_F(BinaryFormatTest, LoadsIntoExistingNodeAndSingleAttribute)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string bytes = saveBinary(*scene);
    std::unique_ptr<Node> target(types.scene.makeNode(L"Target", nullptr, false));
    member(*target, L"Weight").asInt()->setValue(1);
    BytesInputStream in(bytes);
    LoaderBinary loader(in, 0, nullptr);
    ASSERT_TRUE(loader.load(target.get()));
    EXPECT_TRUE(target->compare(*scene));

    // A single attribute record reads into an attribute of the same kind.
    Attribute& values = member(*scene, L"Values");
    const std::string valueBytes = saveBinary(values);
    std::unique_ptr<Node> other(types.scene.makeNode(L"Other", nullptr, false));
    BytesInputStream valueIn(valueBytes);
    LoaderBinary valueLoader(valueIn, 0, nullptr);
    ASSERT_TRUE(valueLoader.load(member(*other, L"Values")));
    EXPECT_TRUE(member(*other, L"Values").compare(values));
}

TEST_F(BinaryFormatTest, MismatchedTargetsFailBeforeTheTargetIsTouched)
{
    std::unique_ptr<Node> item(types.item.makeNode(L"Thing", nullptr, false));
    const std::string itemBytes = saveBinary(*item);
    std::unique_ptr<Node> built = test::buildScene(types);
    const std::string sceneBytes = saveBinary(*built);
    const std::string weightBytes = saveBinary(member(*built, L"Weight"));
    // The record of a member of another kind (its type code follows the
    // header's 30 bytes).
    std::string retyped = weightBytes;
    retyped[30] = 'I';
    std::string newer = sceneBytes;
    newer.replace(22, 4, int32Bytes(-4));
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* member; ///< the target: a member of the scene, or the scene
        const wchar_t* message;
    };
    const Case cases[] = {
        {"another class", itemBytes, nullptr, L"The node of binary stream (Item in namespace fmt) does not fit 'Stage'"},
        {"a node record into an int", itemBytes, L"Weight", L"The node of binary stream"},
        {"an int record into a node", weightBytes, nullptr, L"The record of binary stream (type 'i') does not fit"},
        {"another kind of member", retyped, L"Weight", L"The record of binary stream (type 'I') does not fit 'Weight'"},
        {"a newer version", newer, nullptr, L"Binary stream version 4 is not supported"},
        {"a header cut short", sceneBytes.substr(0, 24), nullptr, L"Failed to read int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        // Outside a database nothing would roll a reset target back: the
        // head is read before the target is reset.
        std::unique_ptr<Node> scene = test::buildScene(types);
        Attribute& target = c.member ? member(*scene, c.member) : *scene;
        BytesInputStream in(c.bytes);
        LoaderBinary loader(in, 0, nullptr);
        EXPECT_FALSE(loader.load(target));
        EXPECT_TRUE(logger.contains(c.message));
        EXPECT_TRUE(scene->compare(*built));
    }
}

TEST_F(BinaryFormatTest, ExcludedNodesAreNeitherWrittenNorCounted)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
    BytesOutputStream out(UCS2Encoding);
    SaverBinary saver(out, 0);
    saver.exclude(children.getNode(1), true);
    ASSERT_TRUE(saver.save(*scene));
    std::unique_ptr<Node> loaded(loadNew(out.bytes));
    ASSERT_NE(loaded, nullptr);
    NodeContainer& loadedChildren = *member(*loaded, L"Children").asNodeContainer();
    ASSERT_EQ(loadedChildren.size(), 3u);
    EXPECT_EQ(loadedChildren.getNode(1)->getName(), L"Inner");
}

// Every prefix of a valid stream is a truncated file: each must fail with a
// log line, and none may crash or leak.
// Streams that hold their bytes in memory (a memory block, a mapped file)
// are read from those bytes directly, others through their reads: both give
// the same tree and leave the stream's position right after the document.
TEST_F(BinaryFormatTest, StreamsHeldInMemoryLoadAsOthersAndEndAfterTheDocument)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    for (int options : {0, int(SaverContainsRuntimeIDs)}) {
        SCOPED_TRACE(options);
        const std::string document = saveBinary(*scene, options);
        const std::string bytes = document + "tail";
        const MemoryBlock block = blockOfBytes(bytes);
        MemoryInputStream inMemory(block);
        BytesInputStream throughReads(bytes);
        for (InputStream* in : {static_cast<InputStream*>(&inMemory), static_cast<InputStream*>(&throughReads)}) {
            unsigned unread = 0;
            EXPECT_EQ(in->getUnreadData(unread) != nullptr, in == &inMemory);
            std::unique_ptr<Node> loaded;
            {
                LoaderBinary loader(*in, 0, nullptr);
                loaded.reset(loader.load());
                ASSERT_NE(loaded, nullptr);
                char rest[8] = {};
                ASSERT_EQ(in->read(rest, sizeof rest), 4u);
                EXPECT_EQ(std::string(rest, 4), "tail");
            }
            EXPECT_TRUE(loaded->compare(*scene));
            EXPECT_EQ(saveBinary(*loaded, options), document);
        }
    }
}

// A member record whose name an earlier record matched to a member of the
// same definition is read from the bytes in memory by a shorter path, and
// the value of a member of fixed size (int, bool, float, double, vector,
// quaternion, matrix) too. Each record here must fare through that path (a
// memory stream) as through the general read (a stream read call by call):
// the same tree, runtime IDs and log lines, also for records that do not fit
// the member the name found.
TEST_F(BinaryFormatTest, KnownMemberRecordsLoadAsTheGeneralReadLoadsThem)
{
    const auto head = [](bool ids, const wchar_t* classID = L"Item") {
        const std::string options = ids ? int32Bytes(1) + stringBytes(SaverBinary::kRuntimeIDsOption) : int32Bytes(0);
        return kMagic + int32Bytes(-SaverBinary::kVersion) + options + "N" + int32Bytes(0) + stringBytes(L"fmt") +
               int32Bytes(1) + stringBytes(classID) + (ids ? int32Bytes(500) : "");
    };
    // "Count" (of an item) or "Ratio" (of a gauge) enters the name table at
    // index 2 with the first record.
    const auto named = [](const wchar_t* name, char code, char dynamic, const std::string& rest, bool first) {
        return std::string(1, code) + int32Bytes(2) + (first ? stringBytes(name) : "") + std::string(1, dynamic) + rest;
    };
    const auto count = [&named](char code, char dynamic, const std::string& rest, bool first = false) {
        return named(L"Count", code, dynamic, rest, first);
    };
    const auto ratio = [&named](const std::string& rest, bool first = false) {
        return named(L"Ratio", 'f', '\0', rest, first);
    };
    const auto floatBytes = [](float v) { return int32Bytes(std::bit_cast<std::int32_t>(v)); };
    const auto floats = [&floatBytes](std::initializer_list<float> values) {
        std::string bytes;
        for (float v : values)
            bytes += floatBytes(v);
        return bytes;
    };
    // The first record of a gauge member and a second one of the same name.
    const auto twice = [&named](const wchar_t* name, char code, const std::string& first, const std::string& second) {
        return named(name, code, '\0', first, true) + named(name, code, '\0', second, false);
    };
    const std::string nanDouble = int32Bytes(0x123) + int32Bytes(0x7ff80000);
    const std::string frame = floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::string first = count('i', '\0', int32Bytes(7), true);
    const std::string firstRatio = ratio(floatBytes(1.5f), true);
    struct Case {
        const char* what;
        bool ids;
        std::string records;
        int recordCount;
        const wchar_t* classID = L"Item";
    };
    const Case cases[] = {
        {"known member", false, first + count('i', '\0', int32Bytes(9)), 2},
        {"known member with runtime IDs", true,
         count('i', '\0', int32Bytes(41) + int32Bytes(7), true) + count('i', '\0', int32Bytes(42) + int32Bytes(9)), 2},
        {"another kind", false, first + count('f', '\0', int32Bytes(0)), 2},
        {"dynamic flag", false, first + count('i', '\1', int32Bytes(3)), 2},
        {"head cut short", false, first + "i" + int32Bytes(2), 2},
        {"value cut short", false, first + count('i', '\0', "\1"), 2},
        {"value out of range", false, first + count('i', '\0', int32Bytes(5000)), 2},
        {"known float", false, firstRatio + ratio(floatBytes(-2.25f)), 2, L"Gauge"},
        {"known float with runtime IDs", true,
         ratio(int32Bytes(41) + floatBytes(1.5f), true) + ratio(int32Bytes(42) + floatBytes(-2.25f)), 2, L"Gauge"},
        {"known float out of range", false, firstRatio + ratio(floatBytes(50.0f)), 2, L"Gauge"},
        {"known float of NaN bits", false, firstRatio + ratio(int32Bytes(0x7fc00123)), 2, L"Gauge"},
        {"known float cut short", false, firstRatio + ratio("\1\2\3"), 2, L"Gauge"},
        {"known double of NaN bits", false, twice(L"Precise", 'd', int32Bytes(0) + int32Bytes(0), nanDouble), 2,
         L"Gauge"},
        {"known double cut short", false, twice(L"Precise", 'd', nanDouble, "\1\2\3\4\5\6\7"), 2, L"Gauge"},
        {"known bool of another non-zero byte", false, twice(L"Enabled", 'b', "\0", "\x80"), 2, L"Gauge"},
        {"known bool cut short", false, twice(L"Enabled", 'b', "\1", ""), 2, L"Gauge"},
        {"known vector", true,
         twice(L"Offset", 'v', int32Bytes(41) + floats({1, 2, 3}), int32Bytes(42) + floats({-0.0f, 5, 1e-40f})), 2,
         L"Gauge"},
        {"known vector cut short", false, twice(L"Offset", 'v', floats({1, 2, 3}), floats({4, 5})), 2, L"Gauge"},
        {"known quaternion", false, twice(L"Turn", 'q', floats({0, 0, 0, 1}), floats({0.6f, 0, 0, 0.8f})), 2,
         L"Gauge"},
        {"known quaternion cut short", false, twice(L"Turn", 'q', floats({0, 0, 0, 1}), floats({0.6f, 0, 0})), 2,
         L"Gauge"},
        {"known matrix", false, twice(L"Frame", 'm', frame, frame.substr(4) + floatBytes(13)), 2, L"Gauge"},
        {"known matrix cut short", false, twice(L"Frame", 'm', frame, frame.substr(5)), 2, L"Gauge"},
    };
    struct Outcome {
        bool loaded = false;
        std::vector<std::wstring> lines;
        std::string saved;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = head(c.ids, c.classID) + int32Bytes(c.recordCount) + c.records;
        const MemoryBlock block = blockOfBytes(bytes);
        MemoryInputStream inMemory(block);
        BytesInputStream throughReads(bytes);
        Outcome outcomes[2];
        InputStream* streams[2] = {&inMemory, &throughReads};
        for (int i = 0; i < 2; ++i) {
            logger.lines.clear();
            LoaderBinary loader(*streams[i], 0, nullptr);
            std::unique_ptr<Node> loaded(loader.load());
            outcomes[i].loaded = loaded != nullptr;
            for (const auto& line : logger.lines)
                outcomes[i].lines.push_back(line.text);
            if (loaded)
                outcomes[i].saved = saveBinary(*loaded, c.ids ? SaverContainsRuntimeIDs : 0);
        }
        EXPECT_EQ(outcomes[0].loaded, outcomes[1].loaded);
        EXPECT_EQ(outcomes[0].lines, outcomes[1].lines);
        EXPECT_EQ(outcomes[0].saved, outcomes[1].saved);
    }
    // The first case loads the second record's value (a known member).
    const std::string bytes = head(false) + int32Bytes(2) + cases[0].records;
    const MemoryBlock block = blockOfBytes(bytes);
    MemoryInputStream in(block);
    LoaderBinary loader(in, 0, nullptr);
    std::unique_ptr<Node> loaded(loader.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(member(*loaded, L"Count").asInt()->getValue(), 9);
}

TEST_F(BinaryFormatTest, TruncatedStreamsFailCleanly)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string bytes = saveBinary(*scene, SaverContainsRuntimeIDs);
    for (bool inMemory : {false, true}) {
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            logger.lines.clear();
            std::unique_ptr<Node> loaded;
            if (inMemory) {
                const MemoryBlock block = blockOfBytes(bytes.substr(0, size));
                MemoryInputStream in(block);
                loaded.reset(LoaderBinary(in, 0, nullptr).load());
            } else {
                loaded.reset(loadNew(bytes.substr(0, size)));
            }
            EXPECT_EQ(loaded, nullptr) << size << " in memory " << inMemory;
            if (size > 0 && size < 22) {
                EXPECT_TRUE(logger.contains(L"Not a binary stream")) << size;
            } else if (size >= 22) {
                EXPECT_FALSE(logger.lines.empty()) << size;
            }
        }
    }
}

TEST_F(BinaryFormatTest, HostileCountsAndTypesFailWithLogLines)
{
    const std::string header = kMagic + int32Bytes(0);
    const std::string itemHead = header + "N" + stringBytes(L"fmt") + stringBytes(L"Item");
    const std::string sceneHead = header + "N" + stringBytes(L"fmt") + stringBytes(L"Scene");
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"huge member count", itemHead + int32Bytes(0x7FFFFFFF), L"exceeds the data left"},
        {"negative member count", itemHead + int32Bytes(-5), L"Negative count"},
        {"huge option count", kMagic + int32Bytes(0x40000000), L"exceeds the data left"},
        {"huge string length", kMagic + int32Bytes(1) + int32Bytes(0x7FFFFFF0), L"Failed to read string"},
        {"dynamic member of unsupported kind",
         itemHead + int32Bytes(1) + "q" + stringBytes(L"Rot") + std::string(1, '\1') + std::string(16, '\0'),
         L"Failed to add dynamic attribute in Node::readValueBinary()"},
        {"huge node container count",
         sceneHead + int32Bytes(1) + "C" + stringBytes(L"Children") + std::string(1, '\0') + int32Bytes(100000000),
         L"exceeds the data left"},
        {"huge attribute array count",
         sceneHead + int32Bytes(1) + "A" + stringBytes(L"Keys") + std::string(1, '\0') + "O" + int32Bytes(2000000000),
         L"exceeds the data left"},
        {"wrong magic", std::string("KQDatabaseBinaryStreaX") + int32Bytes(0), L"Not a binary stream"},
        {"newer version", kMagic + int32Bytes(-4) + int32Bytes(0), L"Binary stream version 4 is not supported"},
        {"lowest version field", kMagic + int32Bytes(INT32_MIN) + int32Bytes(0),
         L"Binary stream version 2147483648 is not supported"},
        {"huge option count after the version", kMagic + int32Bytes(-2) + int32Bytes(0x40000000),
         L"exceeds the data left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        std::unique_ptr<Node> loaded(loadNew(c.bytes));
        EXPECT_EQ(loaded, nullptr);
        EXPECT_TRUE(logger.contains(c.message));
    }
    // An unknown node type, a member of an unknown name, or a top record
    // that is no node fails the load with a line naming it.
    const Case unknown[] = {
        {"unknown node type", header + "N" + stringBytes(L"fmt") + stringBytes(L"Nope") + int32Bytes(0),
         L"Failed to make node of type Nope in namespace fmt from binary stream"},
        {"unknown member", itemHead + int32Bytes(1) + "i" + stringBytes(L"Nope") + std::string(1, '\0') + int32Bytes(1),
         L"No member 'Nope' of type 'i'"},
        {"no node", header + "i" + stringBytes(L"X") + std::string(1, '\0') + int32Bytes(1),
         L"The record of binary stream holds no node (type 'i')"},
    };
    for (const Case& c : unknown) {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        std::unique_ptr<Node> loaded(loadNew(c.bytes));
        EXPECT_EQ(loaded, nullptr);
        EXPECT_TRUE(logger.contains(c.message));
    }
}

TEST_F(BinaryFormatTest, SaveRefusesTextStreamsAndReportsFailedWrites)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    {
        BytesOutputStream out(UTF8Encoding);
        SaverBinary saver(out, 0);
        EXPECT_FALSE(saver.save(*scene));
        EXPECT_TRUE(logger.contains(L"SaverBinary does not support this encoding"));
    }
    // A disk that fills up at any point makes the save fail.
    const std::size_t full = saveBinary(*scene).size();
    for (std::size_t limit : {std::size_t(0), std::size_t(10), std::size_t(30), full / 2, full - 1}) {
        BytesOutputStream out(UCS2Encoding, limit);
        SaverBinary saver(out, 0);
        EXPECT_FALSE(saver.save(*scene)) << limit;
    }
}

/// Writes the whole-attribute record of `attribute` with an undo saver.
std::string wholeRecord(Attribute& attribute)
{
    BytesOutputStream out(UCS2Encoding);
    UndoSaver saver(out);
    EXPECT_TRUE(saver.writeAttribute(attribute, out));
    return out.bytes;
}

TEST_F(BinaryFormatTest, WholeAttributeRecordsRestoreIdentity)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    NodeContainer& children = *member(*scene, L"Children").asNodeContainer();
    Node& nested = *children.getNode(2);
    nested.setFlags(0x40);

    // A node of a container: a new node with the same identity and content.
    const std::string nodeBytes = wholeRecord(nested);
    EXPECT_EQ(nodeBytes[0], 'N');
    EXPECT_EQ(nodeBytes.substr(1, 4), int32Bytes(nested.getRuntimeID()));
    EXPECT_EQ(nodeBytes.substr(5, 4), int32Bytes(0x40));
    {
        BytesInputStream in(nodeBytes);
        UndoLoader loader(in, nullptr);
        EXPECT_TRUE(loader.hasOption(LoaderNoReferenceResolution));
        std::unique_ptr<Node> back(loader.readNodeAttribute(in));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->compare(nested));
        EXPECT_EQ(back->getName(), L"Inner");
        EXPECT_EQ(back->getRuntimeID(), nested.getRuntimeID());
        EXPECT_EQ(back->getFlags(), 0x40);
        EXPECT_EQ(back->getNameAttribute()->getRuntimeID(), nested.getNameAttribute()->getRuntimeID());
        Node* leaf = member(*back, L"Children").asNodeContainer()->getNode(0);
        EXPECT_EQ(leaf->getRuntimeID(), member(nested, L"Children").asNodeContainer()->getNode(0)->getRuntimeID());
        // Runtime-ID generation is off while the undo loader exists.
        std::unique_ptr<Node> fresh(types.item.makeNode(L"F", nullptr, false));
        EXPECT_EQ(fresh->getRuntimeID(), -1);
    }
    std::unique_ptr<Node> after(types.item.makeNode(L"G", nullptr, false));
    EXPECT_NE(after->getRuntimeID(), -1);

    // A dynamic member comes back into its node.
    Node& first = *children.getNode(0);
    Attribute& extra = member(first, L"Extra");
    const int extraID = extra.getRuntimeID();
    const std::string memberBytes = wholeRecord(extra);
    std::unique_ptr<Node> host(types.item.makeNode(L"Host", nullptr, false));
    {
        BytesInputStream in(memberBytes);
        UndoLoader loader(in, nullptr);
        ASSERT_TRUE(loader.readMemberAttribute(*host, in));
    }
    Attribute& restored = member(*host, L"Extra");
    EXPECT_TRUE(restored.isDynamic());
    EXPECT_EQ(restored.asInt()->getValue(), 11);
    EXPECT_EQ(restored.getRuntimeID(), extraID);

    // An element of an attribute array is read into a new element.
    AttributeArray& keys = *member(*scene, L"Keys").asAttributeArray();
    const std::string elementBytes = wholeRecord(*keys.getAttribute(2));
    std::unique_ptr<Attribute> element(keys.getElementDef().makeAttribute(nullptr, nullptr, true));
    {
        BytesInputStream in(elementBytes);
        UndoLoader loader(in, nullptr);
        ASSERT_TRUE(loader.readElementAttribute(*element, in));
    }
    EXPECT_TRUE(element->compare(*keys.getAttribute(2)));
    EXPECT_EQ(element->getRuntimeID(), keys.getAttribute(2)->getRuntimeID());

    // A record of another kind is refused.
    std::unique_ptr<Attribute> wrong(keys.getElementDef().makeAttribute(nullptr, nullptr, true));
    BytesInputStream in(memberBytes);
    UndoLoader loader(in, nullptr);
    EXPECT_FALSE(loader.readElementAttribute(*wrong, in));
}

TEST_F(BinaryFormatTest, TruncatedWholeAttributeRecordsFail)
{
    std::unique_ptr<Node> scene = test::buildScene(types);
    const std::string bytes = wholeRecord(*member(*scene, L"Children").asNodeContainer()->getNode(2));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        BytesInputStream in(bytes.substr(0, size));
        UndoLoader loader(in, nullptr);
        std::unique_ptr<Node> back(loader.readNodeAttribute(in));
        EXPECT_EQ(back, nullptr) << size;
    }
}

TEST_F(BinaryFormatTest, DeeplyNestedWholeAttributeRecordsFail)
{
    // Each level: a scene node whose Children container holds the next one.
    const std::string nodeHead = "N" + int32Bytes(1) + int32Bytes(0) + stringBytes(L"fmt") + stringBytes(L"Scene") +
                                 stringBytes(L"S") + int32Bytes(2);
    const std::string level = nodeHead + int32Bytes(1) + "C" + int32Bytes(3) + int32Bytes(0) +
                              stringBytes(L"Children") + std::string(1, '\0') + int32Bytes(1);
    auto record = [&](int depth) {
        std::string bytes;
        for (int i = 0; i < depth; ++i)
            bytes += level;
        return bytes + nodeHead + int32Bytes(0);
    };
    {
        BytesInputStream in(record(50));
        UndoLoader loader(in, nullptr);
        std::unique_ptr<Node> back(loader.readNodeAttribute(in));
        EXPECT_NE(back, nullptr);
    }
    BytesInputStream in(record(100000));
    UndoLoader loader(in, nullptr);
    std::unique_ptr<Node> back(loader.readNodeAttribute(in));
    EXPECT_EQ(back, nullptr);
    EXPECT_TRUE(logger.contains(L"levels deep in binary stream"));
}

} // namespace
} // namespace db
