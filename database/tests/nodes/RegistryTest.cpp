/*
 * Tests the process-wide registry: how definitions are stored and found by class key and by type
 * ID, how nodes are made from them, and how databases are listed. The tests share the single
 * instance from Registry::getInstance(), so each one unregisters what it registered before its
 * local definitions go out of scope. Where a test expects a message, a TestLogger created before
 * the call captures it. The last test ends the registry, and so does its work in a child process.
 */
#include "database/changes/Database.h"
#include "database/nodes/Registry.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace db {
namespace {

using test::TestLogger;
using test::TestNodeDef;

TEST(Registry, BuiltInDefinitionsAreRegisteredWithTheFirstTypeIDs)
{
    Registry& registry = Registry::getInstance();
    EXPECT_EQ(Database::TypeID, 0);
    EXPECT_EQ(Node::TypeID, 1);
    // Addresses are compared, since both look-ups, by key and by number, must lead to the same
    // static definition objects.
    EXPECT_EQ(registry.getNodeDef(L"db", L"Database", false), &Database::Def);
    EXPECT_EQ(registry.getNodeDef(L"db", L"Node", false), &Node::Def);
    EXPECT_EQ(registry.getNodeDef(0, false), &Database::Def);
    EXPECT_EQ(registry.getNodeDef(1, false), &Node::Def);
    EXPECT_EQ(Database::Def.getTypeID(), 0);
    EXPECT_EQ(Node::Def.getTypeID(), 1);
    // Type IDs do not follow inheritance: Database has the lower ID, 0, yet derives from Node,
    // which has 1.
    EXPECT_EQ(Database::Def.getSuperClass(), &Node::Def);
    EXPECT_TRUE(Database::Def.isAbstract());
    EXPECT_FALSE(Node::Def.isAbstract());
}

TEST(Registry, DuplicateClassIDKeepsTheFirstDefinition)
{
    Registry& registry = Registry::getInstance();
    TestLogger logger;
    // The registry hands back the address of this local object, so it must be unregistered before
    // the function returns.
    TestNodeDef first(registry.getNewTypeID(), L"DupFirst");
    registry.registerNodeDef(first, L"test", L"DupFirst");
    TestNodeDef second(registry.getNewTypeID(), L"DupFirst");
    registry.registerNodeDef(second, L"test", L"DupFirst");
    EXPECT_EQ(logger.count(L"KQDatabase : Registry::registerNodeDef() failed with duplicate ClassID"), 1);
    EXPECT_EQ(registry.getNodeDef(L"test", L"DupFirst", false), &first);
    // Refused under its key, the second is still entered under its TypeID.
    EXPECT_EQ(registry.getNodeDef(second.getTypeID(), false), &second);

    // Unregistering the refused one leaves the first definition's key entry.
    registry.unregisterNodeDef(second);
    EXPECT_EQ(registry.getNodeDef(L"test", L"DupFirst", false), &first);
    EXPECT_EQ(registry.getNodeDef(second.getTypeID(), false), nullptr);
    registry.unregisterNodeDef(first);
    EXPECT_EQ(registry.getNodeDef(L"test", L"DupFirst", false), nullptr);
}

TEST(Registry, DefinitionsEpochMovesWithEveryChangeOfTheDefinitionsOnly)
{
    // A loader keeps the definitions it found while the epoch stays: each
    // registration and unregistration must move it, a look-up must not.
    Registry& registry = Registry::getInstance();
    TestNodeDef def(registry.getNewTypeID(), L"EpochKind");
    const unsigned before = Registry::definitionsEpoch();
    registry.registerNodeDef(def, L"test", L"EpochKind");
    const unsigned registered = Registry::definitionsEpoch();
    // Only a difference matters here; the size of the step is left open.
    EXPECT_NE(registered, before);
    EXPECT_EQ(registry.getNodeDef(L"test", L"EpochKind", false), &def);
    EXPECT_EQ(Registry::definitionsEpoch(), registered);
    registry.unregisterNodeDef(def);
    EXPECT_NE(Registry::definitionsEpoch(), registered);
}

TEST(Registry, DuplicateTypeIDKeepsTheFirstDefinition)
{
    Registry& registry = Registry::getInstance();
    TestLogger logger;
    const int typeID = registry.getNewTypeID();
    TestNodeDef first(typeID, L"SameIdA");
    TestNodeDef second(typeID, L"SameIdB");
    registry.registerNodeDef(first, L"test", L"SameIdA");
    registry.registerNodeDef(second, L"test", L"SameIdB");
    // This mirrors the duplicate class key case: the second definition is refused under its
    // number, which still leads to the first, but is entered under its own key.
    EXPECT_EQ(logger.count(L"Registry::registerNodeDef() failed with duplicate TypeID"), 1);
    EXPECT_EQ(registry.getNodeDef(typeID, false), &first);
    EXPECT_EQ(registry.getNodeDef(L"test", L"SameIdB", false), &second);
    registry.unregisterNodeDef(second);
    registry.unregisterNodeDef(first);
}

TEST(Registry, IllFormedClassIDIsReportedButRegistered)
{
    Registry& registry = Registry::getInstance();
    TestLogger logger;
    TestNodeDef def(registry.getNewTypeID(), L"lower_case");
    registry.registerNodeDef(def, L"test", L"lower_case");
    // The name breaks both parts of the rule, with a small first letter and an underscore. The
    // message is a warning only, as the look-up below still succeeds.
    EXPECT_TRUE(logger.contains(L"Illegal NodeDef classID 'lower_case' registered. Class IDs must be alphanumeric "
                                L"and begin with leading caps"));
    EXPECT_EQ(registry.getNodeDef(L"test", L"lower_case", false), &def);
    registry.unregisterNodeDef(def);
}

TEST(Registry, MissingDefinitionsLogOnlyWhenAsked)
{
    Registry& registry = Registry::getInstance();
    TestLogger logger;
    EXPECT_EQ(registry.getNodeDef(L"test", L"Nowhere", false), nullptr);
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(registry.getNodeDef(L"test", L"Nowhere", true), nullptr);
    EXPECT_EQ(registry.getNodeDef(987654, true), nullptr);
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].text, L"KQDatabase : Node def Nowhere expected but not found. It needs to be registered");
    EXPECT_EQ(logger.lines[1].text,
              L"KQDatabase : Node def [TypeID=987654] expected but not found. It needs to be registered");
    // Making a node of an unknown class gives null without logging, so the count stays at two.
    EXPECT_EQ(registry.makeNode(L"test", L"Nowhere", L"x", nullptr, false), nullptr);
    EXPECT_EQ(logger.lines.size(), 2u);
}

TEST(Registry, RuntimeIDGenerationCanBeSwitchedOff)
{
    Registry& registry = Registry::getInstance();
    // This call uses up one ID, so the next one due is one higher. If it returns 41, next is 42;
    // the two calls while generation is off return -1 and use up nothing, and the call after
    // switching on again returns 42.
    const int next = registry.getNewRuntimeID() + 1;
    registry.enableRuntimeIDGeneration(false);
    EXPECT_EQ(registry.getNewRuntimeID(), -1);
    EXPECT_EQ(registry.getNewRuntimeID(), -1);
    // Generation must be switched on again for later tests too, as they share this registry.
    registry.enableRuntimeIDGeneration(true);
    EXPECT_EQ(registry.getNewRuntimeID(), next);
}

TEST(Registry, BaseTypeIDsOutermostFirstAndCached)
{
    Registry& registry = Registry::getInstance();
    // The definitions form a chain: LevelC derives from LevelB, which derives from LevelA. LevelA
    // names no base, and the list expected for LevelC shows that it then falls under Node.
    TestNodeDef a(registry.getNewTypeID(), L"LevelA");
    TestNodeDef b(registry.getNewTypeID(), L"LevelB", &a);
    TestNodeDef c(registry.getNewTypeID(), L"LevelC", &b);
    for (TestNodeDef* d : {&a, &b, &c})
        registry.registerNodeDef(*d, L"test", d->getClassID());

    const std::vector<int>* nodeBases = registry.getBaseNodeTypeIDs(Node::TypeID);
    ASSERT_NE(nodeBases, nullptr);
    // A type without bases gives an empty list, not null; null is the answer for an unknown type
    // ID, as checked further down.
    EXPECT_TRUE(nodeBases->empty());
    const std::vector<int>* dbBases = registry.getBaseNodeTypeIDs(Database::TypeID);
    ASSERT_NE(dbBases, nullptr);
    EXPECT_EQ(*dbBases, std::vector<int>{Node::TypeID});
    const std::vector<int>* cBases = registry.getBaseNodeTypeIDs(c.getTypeID());
    ASSERT_NE(cBases, nullptr);
    // The list runs from the root down to the direct base and leaves out the type itself.
    EXPECT_EQ(*cBases, (std::vector<int>{Node::TypeID, a.getTypeID(), b.getTypeID()}));
    // The same pointer on a second call shows that the list is kept and not built anew.
    EXPECT_EQ(registry.getBaseNodeTypeIDs(c.getTypeID()), cBases);
    {
        TestLogger logger;
        EXPECT_EQ(registry.getBaseNodeTypeIDs(123456), nullptr);
        EXPECT_TRUE(logger.contains(L"Node def [TypeID=123456] expected but not found"));
    }
    for (TestNodeDef* d : {&a, &b, &c})
        registry.unregisterNodeDef(*d);
}

TEST(Registry, SubclassesAndCreatableTypes)
{
    Registry& registry = Registry::getInstance();
    TestNodeDef base(registry.getNewTypeID(), L"ShapeBase", &Node::Def, true);
    TestNodeDef box(registry.getNewTypeID(), L"ShapeBox", &base);
    registry.registerNodeDef(base, L"test", L"ShapeBase");
    registry.registerNodeDef(box, L"test", L"ShapeBox");

    std::vector<NodeDef*> creatable;
    getCreatableTypes(base, creatable);
    // Only the box is creatable; the base, built with true as its last argument, is left out of
    // its own list.
    EXPECT_EQ(creatable, std::vector<NodeDef*>{&box});

    std::vector<NodeDef*> all;
    Node::Def.getSubclassesRecursively(all, true);
    // Counts are used instead of comparing the whole list, because other registered definitions
    // may be in it. The abstract Database is left out, the box is found once although it lies two
    // levels down, and Node itself is not among its own subclasses.
    EXPECT_EQ(std::count(all.begin(), all.end(), &Database::Def), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), &box), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), &Node::Def), 0);

    // Derivation is strict: a definition does not count as derived from itself.
    EXPECT_FALSE(box.isDerivedFrom(box));
    EXPECT_TRUE(box.isDerivedFrom(base));
    EXPECT_TRUE(box.isDerivedFrom(Node::Def));
    EXPECT_FALSE(Node::Def.isDerivedFrom(box));
    registry.unregisterNodeDef(box);
    registry.unregisterNodeDef(base);
}

TEST(Registry, DynamicNodeDefRegistersForItsLifetime)
{
    Registry& registry = Registry::getInstance();
    // The ID is kept outside the block so that it can still be looked up once the definition is
    // gone.
    int typeID = -1;
    {
        DynamicNodeDef def(L"plugin", L"Widget");
        typeID = def.getTypeID();
        EXPECT_EQ(registry.getNodeDef(L"plugin", L"Widget", false), &def);
        EXPECT_EQ(registry.getNodeDef(typeID, false), &def);
        Node* node = makeNode(L"plugin", L"Widget", L"", nullptr, false);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(&node->getNodeDef(), &def);
        EXPECT_EQ(node->getName(), L"Widget");
        // The node refers to def by address, so it has to be deleted before the block ends and def
        // is destroyed.
        delete node;
    }
    EXPECT_EQ(registry.getNodeDef(L"plugin", L"Widget", false), nullptr);
    EXPECT_EQ(registry.getNodeDef(typeID, false), nullptr);
}

// Counts the notifications and never touches the pointer it is given, which lets the test pass an
// address that is not a real database.
class CountingObserver final : public RegistryObserver {
public:
    void onDatabaseRegistered(Database*) override { ++registered; }
    void onDatabaseUnregistered(Database*) override { ++unregistered; }
    int registered = 0;
    int unregistered = 0;
};

TEST(Registry, DatabasesAreListedOnceAndObserversHearEveryCall)
{
    Registry& registry = Registry::getInstance();
    CountingObserver observer;
    registry.observers.add(&observer);
    auto* fake = reinterpret_cast<Database*>(&observer); // only its address is used
    registry.registerDatabase(fake);
    registry.registerDatabase(fake);
    // The list starts with three nulls to show that the call replaces the old contents instead of
    // appending to them.
    std::vector<Database*> listed{nullptr, nullptr, nullptr};
    registry.getRegisteredDatabases(listed);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), fake), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), nullptr), 0);
    // The second registration adds no entry, but observers are still told of it.
    EXPECT_EQ(observer.registered, 2);
    // One call removes the database although it was registered twice, so registrations are not
    // counted.
    registry.unregisterDatabase(fake);
    registry.getRegisteredDatabases(listed);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), fake), 0);
    EXPECT_EQ(observer.unregistered, 1);
    // The observer is a local object and must be taken off the list before it is destroyed.
    registry.observers.remove(&observer);
}

TEST(Registry, MakeNodeByIdentifiersBuildsTheType)
{
    Node* node = makeNode(L"db", L"Node", L"Root", nullptr, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), L"Root");
    EXPECT_EQ(node->getTypeID(), Node::TypeID);
    delete node;
    EXPECT_EQ(makeNode(Database::TypeID, L"Db", nullptr, false), nullptr); // abstract
}

} // namespace
} // namespace db

namespace db {
namespace {

// termLibrary ends the registry for the whole process: run it in a child.
TEST(RegistryDeathTest, TermLibraryEmptiesTheRegistryAndTheDefinitions)
{
    // The child reports through its exit code, 0 only if both checks hold. It has to exit by
    // itself, since a statement that merely returns fails the death test, and std::_Exit skips
    // static destructors and exit handlers after the library has been ended.
    EXPECT_EXIT(
        {
            termLibrary();
            const bool membersGone = Node::Def.getAttributeDefCount() == 0;
            const bool tablesGone = Registry::getInstance().getNodeDef(L"db", L"Node", false) == nullptr;
            std::_Exit(membersGone && tablesGone ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace db
