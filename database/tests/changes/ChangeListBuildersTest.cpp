// The direct walk that lists a subtree's additions (walkAdditions) against
// the general visitor (AdditionListBuilder), over subtrees out of any
// database, in one, and holding nodes moved in from elsewhere; and the
// additions the database registers and reports through it.

#include "database/attributes/AttributeComparer.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/ChangeListBuilders.h"
#include "database/tests/support/DatabaseTestTypes.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace db {
namespace changelistbuilderstest {

using test::member;

struct Additions {
    std::vector<Node*> nodes;
    std::vector<Node*> reparented;
    std::vector<Attribute*> attributes;
    /// Every attribute entered, parents first.
    std::vector<Attribute*> entered;
};

/// Records the attributes a visit enters.
class EnteredRecorder : public Visitor {
public:
    explicit EnteredRecorder(std::vector<Attribute*>& entered) : Visitor(VisitNodesAsAttributes), m_entered(entered) {}
    bool visitAttributeEnter(Attribute* a) override
    {
        m_entered.push_back(a);
        return true;
    }

private:
    std::vector<Attribute*>& m_entered;
};

Additions byVisitor(Attribute& root)
{
    Additions out;
    AdditionListBuilder builder(out.nodes, out.reparented, out.attributes);
    root.accept(builder);
    EnteredRecorder recorder(out.entered);
    root.accept(recorder);
    return out;
}

Additions byWalk(Attribute& root)
{
    Additions out;
    walkAdditions(root, out.nodes, out.reparented, out.attributes, [&](Attribute* a) { out.entered.push_back(a); });
    Additions listed;
    listAdditions(root, listed.nodes, listed.reparented, listed.attributes);
    EXPECT_EQ(listed.nodes, out.nodes);
    EXPECT_EQ(listed.reparented, out.reparented);
    EXPECT_EQ(listed.attributes, out.attributes);
    return out;
}

void expectAgreement(Attribute& root, const char* where)
{
    SCOPED_TRACE(where);
    const Additions expected = byVisitor(root);
    const Additions walked = byWalk(root);
    EXPECT_EQ(walked.nodes, expected.nodes);
    EXPECT_EQ(walked.reparented, expected.reparented);
    EXPECT_EQ(walked.attributes, expected.attributes);
    EXPECT_EQ(walked.entered, expected.entered);
}

/// Copies the lists of every report.
class AdditionsHeard : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet& changes, bool) override
    {
        heard.push_back({changes.AddedNodes(), changes.ReparentedNodes(), changes.AddedAttributes(), {}});
    }
    std::vector<Additions> heard;
};

class ChangeListBuildersTest : public ::testing::Test {
protected:
    ChangeListBuildersTest() : database(dbDef) { database.observers.add(&heard); }
    ~ChangeListBuildersTest() override { database.observers.remove(&heard); }

    NodeContainer& children(Node& node) { return *member(node, L"Children").asNodeContainer(); }

    /// Each attribute of the subtree is registered under its runtime ID.
    void expectRegistered(Attribute& root)
    {
        std::vector<Attribute*> all;
        EnteredRecorder recorder(all);
        root.accept(recorder);
        for (Attribute* a : all) {
            EXPECT_EQ(a->getDatabase(), &database) << a->getName();
            EXPECT_EQ(database.lookupAttribute(a->getRuntimeID()), a) << a->getName();
        }
    }

    test::TestLogger logger;
    test::FormatTypes types;
    test::TestDatabaseDef dbDef;
    test::TestDatabase database;
    AdditionsHeard heard;
};

TEST_F(ChangeListBuildersTest, WalkListsWhatTheVisitorListsAndTheDatabaseReportsIt)
{
    // A document out of any database: nested containers, an embedded node,
    // an embedded compound, an array of compounds, dynamic members.
    Node* scene = test::buildScene(types).release();
    expectAgreement(*scene, "detached");

    // Added: every attribute is registered, the hook hears the nodes, and
    // the report lists what the visitor lists for the subtree.
    const Additions added = byVisitor(*scene);
    database.nodes().add(scene);
    expectRegistered(*scene);
    EXPECT_EQ(database.addedImmediate, added.nodes);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].nodes, added.nodes);
    EXPECT_EQ(heard.heard[0].reparented, added.reparented);
    EXPECT_EQ(heard.heard[0].attributes, added.attributes);
    expectAgreement(*scene, "in the database");

    // A new subtree that takes in nodes moved from the document: they are
    // listed as moved and their own subtrees are not entered for listing,
    // but still registered.
    heard.heard.clear();
    database.addedImmediate.clear();
    Node* alien = children(*scene).getNode(1);
    Node* inner = children(*scene).getNode(2);
    Additions moving;
    Node* outer = nullptr;
    Node* fresh = nullptr;
    {
        ChangeBlock block(&database, L"Gather");
        outer = types.scene.makeNode(L"Outer", nullptr, false);
        member(*outer, L"Keys").asAttributeArray()->add(false);
        database.nodes().add(outer);
        ASSERT_TRUE(alien->reparent(children(*outer), -1));
        ASSERT_TRUE(inner->reparent(children(*outer), -1));
        fresh = types.item.makeNode(L"Fresh", nullptr, false);
        children(*inner).add(fresh);
        expectAgreement(*outer, "holding moved nodes");
        expectAgreement(database, "the whole database in the block");
        moving = byVisitor(*outer);
        // The new node and its embedded one.
        ASSERT_EQ(moving.nodes, (std::vector<Node*>{outer, member(*outer, L"Pivot").asNode()}));
        ASSERT_EQ(moving.reparented, (std::vector<Node*>{alien, inner}));
        ASSERT_EQ(moving.attributes.size(), 1u);
        expectRegistered(*outer);
    }
    std::vector<Node*> addedInBlock = moving.nodes;
    addedInBlock.push_back(fresh);
    EXPECT_EQ(database.addedImmediate, addedInBlock);
    ASSERT_EQ(heard.heard.size(), 1u);
    // The new subtree's additions (the moved nodes listed, not entered),
    // then what was added below a moved node.
    const Additions& report = heard.heard[0];
    EXPECT_EQ(report.nodes, addedInBlock);
    EXPECT_EQ(report.reparented, moving.reparented);
    EXPECT_EQ(report.attributes, moving.attributes);
    expectAgreement(database, "after the block");
}

// A compound knows how many members at its front are leaves it built in
// place, and the walk passes over them: any change of the member list among
// them must end that run, or the walk would miss a member placed there.
TEST_F(ChangeListBuildersTest, ChangesAmongTheLeadingLeavesEndTheirRun)
{
    std::unique_ptr<Node> scene(types.scene.makeNode(L"Stage", nullptr, false));
    // The run stops at the first composite member (the compound "Settings").
    const unsigned sceneLeaves = scene->leadingEmbeddedLeaves();
    EXPECT_GT(sceneLeaves, 0u);
    EXPECT_LT(sceneLeaves, scene->size());
    EXPECT_TRUE(scene->getAttribute(sceneLeaves)->isComposite());

    const std::function<void(Node&)> changes[] = {
        [](Node& node) {
            IntAttributeDef def(L"Moved", 0, 0, 3, -5, 50);
            node.insertAttribute(new DynamicIntAttribute(def, nullptr, false), 0);
        },
        [](Node& node) {
            Attribute* dynamic = node.addDynamicInt(L"Moved", 0, 0, 9);
            node.setNextAttribute(dynamic, node.getAttribute(1));
        },
        [](Node& node) {
            node.addDynamicInt(L"AAA", 0, 0, 9);
            AttributeNameComparer byName;
            node.sort(byName);
        },
        [](Node& node) {
            // Taken out from among the leaves and put back at the end.
            Attribute* second = node.getAttribute(1);
            node.removeAttributeUnmanaged(second);
            node.addDynamicInt(L"Moved", 0, 0, 9);
            node.insertAttributeUnmanaged(second, node.size());
        },
    };
    int row = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(row++);
        std::unique_ptr<Node> item(types.item.makeNode(L"Item", nullptr, false));
        ASSERT_EQ(item->leadingEmbeddedLeaves(), item->size());
        change(*item);
        EXPECT_LT(item->leadingEmbeddedLeaves(), 2u);
        const Additions listed = byWalk(*item);
        ASSERT_EQ(listed.attributes.size(), 1u);
        EXPECT_TRUE(listed.attributes[0]->isDynamic());
        expectAgreement(*item, "after the change");
    }
    // Appending leaves the run as it is.
    std::unique_ptr<Node> item(types.item.makeNode(L"Item", nullptr, false));
    const unsigned itemLeaves = item->leadingEmbeddedLeaves();
    item->addDynamicInt(L"Appended", 0, 0, 9);
    EXPECT_EQ(item->leadingEmbeddedLeaves(), itemLeaves);
    expectAgreement(*item, "appended");
}

// A block's report takes each added subtree's listing from its registration
// walk; a change inside the subtree later in the block makes that listing
// stale, and the report must list what a walk at the block end lists.
TEST_F(ChangeListBuildersTest, ReportsListAddedSubtreesAsTheyAreAtTheBlockEnd)
{
    // Out of any database.
    std::unique_ptr<Node> holder(types.scene.makeNode(L"Holder", nullptr, false));
    NodeContainer* outside = &children(*holder);
    const std::function<void(Node&)> changes[] = {
        [](Node&) {},
        [](Node& first) { first.addDynamicInt(L"Late", 0, 0, 9); },
        [](Node& first) { member(first, L"Keys").asAttributeArray()->add(false); },
        [](Node& first) {
            AttributeNameComparer byName;
            member(first, L"Settings").asComposite()->sort(byName);
            first.sort(byName);
        },
        [&](Node& first) {
            NodeContainer& below = *member(first, L"Children").asNodeContainer();
            below.removeAttribute(below.getNode(0));
        },
        [&](Node& first) { ASSERT_TRUE(member(first, L"Children").asNodeContainer()->getNode(0)->reparent(*outside, -1)); },
        [&](Node& first) {
            // A subtree added in the block leaves the database and is
            // deleted before the block ends.
            Node* added = database.nodes().getNode(database.nodes().size() - 1);
            ASSERT_NE(added, &first);
            ASSERT_TRUE(added->reparent(*outside, -1));
            ASSERT_TRUE(outside->remove(added));
            delete added;
        },
        [&](Node& first) {
            NodeContainer& below = *member(first, L"Children").asNodeContainer();
            ASSERT_TRUE(below.getNode(0)->reparent(*member(*below.getNode(2), L"Children").asNodeContainer(), -1));
        },
        [&](Node& first) {
            Node* inner = member(first, L"Children").asNodeContainer()->getNode(0);
            inner->setName(L"Renamed");
            member(first, L"Children").asNodeContainer()->add(types.item.makeNode(L"Later", nullptr, false));
        },
    };
    int row = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(row++);
        heard.heard.clear();
        Additions expected;
        {
            ChangeBlock block(&database, L"Add");
            Node* first = test::buildScene(types).release();
            Node* second = test::buildScene(types).release();
            database.nodes().add(first);
            database.nodes().add(second);
            change(*first);
            for (unsigned i = 0; i < database.nodes().size(); ++i) {
                Node* added = database.nodes().getNode(i);
                const Additions listed = byVisitor(*added);
                expected.nodes.insert(expected.nodes.end(), listed.nodes.begin(), listed.nodes.end());
                expected.reparented.insert(expected.reparented.end(), listed.reparented.begin(),
                                           listed.reparented.end());
                expected.attributes.insert(expected.attributes.end(), listed.attributes.begin(),
                                           listed.attributes.end());
            }
        }
        ASSERT_EQ(heard.heard.size(), 1u);
        EXPECT_EQ(heard.heard[0].nodes, expected.nodes);
        EXPECT_EQ(heard.heard[0].reparented, expected.reparented);
        EXPECT_EQ(heard.heard[0].attributes, expected.attributes);
        // Undone and redone, the block's subtrees come back and are listed
        // as added again.
        heard.heard.clear();
        ASSERT_TRUE(database.undo());
        ASSERT_TRUE(database.redo());
        ASSERT_EQ(heard.heard.size(), 2u);
        EXPECT_EQ(heard.heard[1].nodes.size(), expected.nodes.size());
        EXPECT_EQ(heard.heard[1].attributes.size(), expected.attributes.size());
        database.nodes().setToDefaultValue();
    }
}

} // namespace changelistbuilderstest
} // namespace db
