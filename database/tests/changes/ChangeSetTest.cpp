#include "database/tests/support/DatabaseTestTypes.h"

#include "database/tests/support/TestLogger.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>

namespace db {
namespace {

using test::DatabaseFixture;

/// The nodes of `list` of type `def` (or derived), in list order.
std::vector<Node*> nodesOfDef(const std::vector<Node*>& list, const NodeDef& def)
{
    std::vector<Node*> out;
    std::ranges::copy_if(list, std::back_inserter(out), [&](Node* node) { return node->isNodeType(def); });
    return out;
}

/// Checks the questions about changed nodes of type `typeID` against
/// `expected`, its changed nodes in list order: every one is offered, in
/// that order, to a test that never answers, and the list and the answer
/// to "is the type among them" agree.
void expectChangedNodesOfType(const ChangeSet& set, int typeID, const std::vector<Node*>& expected)
{
    std::vector<Node*> offered;
    EXPECT_FALSE(set.anyChangedNode(typeID, [&offered](Node* node) {
        offered.push_back(node);
        return false;
    }));
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(set.ChangedNodes(typeID), expected);
    EXPECT_EQ(set.hasTypeChanged(typeID), !expected.empty());
}

/// Keeps a copy of the change set of every commit (read during the call).
class ChangeSetRecorder : public DatabaseObserver {
public:
    void onDatabaseChanged(Database*, const ChangeSet& changes, bool) override
    {
        AddedByLeaf.push_back(changes.AddedNodes(leafType));
        AddedAll.push_back(changes.AddedNodes(Node::TypeID));
        WasLeafAdded.push_back(changes.wasTypeAdded(leafType));
        sets.emplace_back();
        sets.back() = changes;
        copies.emplace_back(changes);
        flagged.push_back(changes.hasChanged(watched, false, false));
        flaggedDeep.push_back(changes.hasChanged(watched, true, true));
        if (inspect)
            inspect(changes);
    }

    /// Reads the set while its removed nodes are still alive.
    std::function<void(const ChangeSet&)> inspect;

    int leafType = -1;
    Attribute* watched = nullptr;
    /// Copies by assignment.
    std::deque<ChangeSet> sets;
    /// Copy-constructed copies.
    std::deque<ChangeSet> copies;
    std::vector<std::vector<Node*>> AddedByLeaf;
    std::vector<std::vector<Node*>> AddedAll;
    std::vector<bool> WasLeafAdded;
    std::vector<bool> flagged;
    std::vector<bool> flaggedDeep;
};

class ChangeSetTest : public DatabaseFixture {
protected:
    ChangeSetTest()
    {
        recorder.leafType = leafDef.getTypeID();
        database.observers.add(&recorder);
    }

    Node* makeLeaf(const std::wstring& name) { return leafDef.makeNode(name, nullptr, false); }

    ChangeSetRecorder recorder;
    test::TestLogger logger;
};

TEST_F(ChangeSetTest, NodeWithSeveralChangesIsListedOnceUnderEachBaseType)
{
    Node* leaf = makeLeaf(L"Finger");
    database.nodes().add(leaf);
    recorder.sets.clear();
    {
        ChangeBlock block(&database, L"Three");
        weight(*leaf) = 1;
        label(*leaf) = L"a";
        scratch(*leaf) = 2;
    }
    ASSERT_EQ(recorder.sets.size(), 1u);
    const ChangeSet& set = recorder.sets[0];
    EXPECT_EQ(set.ChangedAttributes().size(), 3u);
    EXPECT_EQ(set.ChangedNodes(), std::vector<Node*>{leaf});
    for (int type : {leafDef.getTypeID(), groupDef.getTypeID(), Node::TypeID}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(set.ChangedNodes(type), std::vector<Node*>{leaf});
        EXPECT_TRUE(set.hasTypeChanged(type));
    }
    EXPECT_FALSE(set.hasTypeChanged(Database::TypeID));
    EXPECT_TRUE(set.ChangedNodes(Database::TypeID).empty());
    // The whole map holds the node under its own type and each base type.
    EXPECT_EQ(set.getChangedNodesMap().size(), 3u);
}

TEST_F(ChangeSetTest, AddedSubtreesParentsFirstRemovedChildrenFirst)
{
    Node* top = makeGroup(L"Top");
    Node* middle = makeLeaf(L"Middle");
    Node* bottom = makeGroup(L"Bottom");
    children(*middle).add(bottom);
    children(*top).add(middle);
    keys(*bottom).insert(0, false);
    Attribute* key = keys(*bottom).getAttribute(0);
    recorder.sets.clear();
    database.nodes().add(top);

    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].AddedNodes(), (std::vector<Node*>{top, middle, bottom}));
    EXPECT_EQ(recorder.AddedAll[0], (std::vector<Node*>{top, middle, bottom}));
    EXPECT_EQ(recorder.sets[0].AddedNodes(groupDef.getTypeID()), (std::vector<Node*>{top, middle, bottom}));
    EXPECT_EQ(recorder.AddedByLeaf[0], std::vector<Node*>{middle});
    // Embedded members are not listed; the array element is.
    EXPECT_EQ(recorder.sets[0].AddedAttributes(), std::vector<Attribute*>{key});

    recorder.sets.clear();
    database.nodes().remove(top);
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].RemovedNodes(), (std::vector<Node*>{bottom, middle, top}));
    EXPECT_EQ(recorder.sets[0].RemovedAttributes(), std::vector<Attribute*>{key});
    EXPECT_TRUE(recorder.sets[0].AddedNodes().empty());
    // Additions of an earlier commit are not carried over.
    EXPECT_TRUE(recorder.AddedByLeaf[1].empty());
    EXPECT_FALSE(recorder.WasLeafAdded[1]);
}

// Two subtrees removed in one block, first A then B. An ordinary block lists
// the removed subtrees from the last removed to the first; a transient block
// lists them as they were removed, and reports them when the block closes
// even though no step was reported on the way. Children always come before
// their parents.
TEST_F(ChangeSetTest, SeveralRemovedNodesInTheirReportedOrder)
{
    struct Case {
        const char* name;
        ChangeMode mode;
        std::vector<bool> transientFlags; ///< one per notification
        std::vector<int> removedOrder;    ///< of the first notification: 0 A, 1 A's kid, 2 B, 3 B's kid
    };
    const Case cases[] = {
        {"ordinary", CHANGE_MODE_DEFAULT, {false}, {3, 2, 1, 0}},
        {"transient", CHANGE_MODE_TRANSIENT, {true, false}, {1, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node*> made;
        for (const wchar_t* name : {L"A", L"B"}) {
            Node* top = addGroup(name);
            Node* kid = makeGroup(std::wstring(name) + L"Kid");
            children(*top).add(kid);
            made.push_back(top);
            made.push_back(kid);
        }
        forget();

        database.beginChangeBlock(c.mode);
        database.nodes().remove(made[0]);
        database.nodes().remove(made[2]);
        database.endChangeBlock(L"Remove two");

        ASSERT_EQ(observer.heard.size(), c.transientFlags.size());
        std::vector<Node*> expected;
        for (int i : c.removedOrder)
            expected.push_back(made[static_cast<size_t>(i)]);
        EXPECT_EQ(observer.heard[0].removed, expected);
        for (size_t n = 0; n < observer.heard.size(); ++n) {
            EXPECT_EQ(observer.heard[n].transient, c.transientFlags[n]) << n;
            if (n > 0) {
                EXPECT_TRUE(observer.heard[n].removed.empty()) << n;
            }
        }
        EXPECT_EQ(database.getTotalNodeCount(), 0);
    }
}

TEST_F(ChangeSetTest, ChangedThenRemovedIsListedAsRemovedOnly)
{
    Node* n = addGroup(L"Doomed");
    const Attribute* doomedWeight = &weight(*n);
    recorder.sets.clear();
    {
        ChangeBlock block(&database, L"Change and remove");
        weight(*n) = 50;
        database.nodes().remove(n);
    }
    ASSERT_EQ(recorder.sets.size(), 1u);
    const ChangeSet& set = recorder.sets[0];
    // The node was destroyed when the block ended; only its address is compared.
    EXPECT_EQ(set.RemovedNodes(), std::vector<Node*>{n});
    for (Attribute* a : set.ChangedAttributes())
        EXPECT_NE(a, doomedWeight);
    EXPECT_EQ(set.ChangedAttributes().size(), 1u); // the top-level container
}

TEST_F(ChangeSetTest, RenameAndMoveAreListed)
{
    Node* a = addGroup(L"A");
    Node* b = addGroup(L"B");
    recorder.sets.clear();
    a->setName(L"Renamed");
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].RenamedNodes(), std::vector<Node*>{a});
    EXPECT_EQ(recorder.sets[0].ChangedNodes(), std::vector<Node*>{a});
    EXPECT_TRUE(recorder.sets[0].wasTypeRenamed(groupDef.getTypeID()));

    a->reparent(children(*b), -1);
    ASSERT_EQ(recorder.sets.size(), 2u);
    EXPECT_EQ(recorder.sets[1].ReparentedNodes(), std::vector<Node*>{a});
    EXPECT_TRUE(recorder.sets[1].wasTypeReparented(Node::TypeID));
    EXPECT_TRUE(recorder.sets[1].AddedNodes().empty());
    EXPECT_TRUE(recorder.sets[1].RemovedNodes().empty());
}

TEST_F(ChangeSetTest, HasChangedFollowsFlagsAndRecursion)
{
    Node* parent = addGroup(L"Parent");
    Node* kid = makeGroup(L"Kid");
    children(*parent).add(kid);
    recorder.watched = parent;
    recorder.flagged.clear();
    recorder.flaggedDeep.clear();
    weight(*kid) = 3;
    ASSERT_EQ(recorder.flagged.size(), 1u);
    EXPECT_FALSE(recorder.flagged[0]);
    EXPECT_TRUE(recorder.flaggedDeep[0]);

    struct Probe : DatabaseObserver {
        Node* parent = nullptr;
        Node* kid = nullptr;
        std::vector<bool> answers;
        void onDatabaseChanged(Database*, const ChangeSet& c, bool) override
        {
            answers = {c.hasChanged(parent, false, true), c.hasChanged(parent, true, true),
                       c.hasChanged(kid, false, true), c.hasChanged(static_cast<Attribute*>(nullptr), true, true)};
        }
    } probe;
    probe.parent = parent;
    probe.kid = kid;
    database.observers.add(&probe);
    label(*kid) = L"x";
    // Not through the node container unless asked; the kid itself holds a change.
    EXPECT_EQ(probe.answers, (std::vector<bool>{false, true, true, false}));
    database.observers.remove(&probe);
    // A copy kept past the commit answers for what it lists; a new set
    // does not take over the marks of the old one.
    ASSERT_FALSE(recorder.sets.empty());
    EXPECT_TRUE(recorder.sets.back().hasChanged(&label(*kid), false, false));
    EXPECT_TRUE(recorder.copies.back().hasChanged(kid, false, false));
    EXPECT_FALSE(ChangeSet().hasChanged(kid, false, false));
    EXPECT_FALSE(ChangeSet().hasChanged(&label(*kid), false, false));
}

TEST(ChangeSetLists, AnyAllAndCopies)
{
    ChangeSet empty;
    std::vector<Attribute*> none;
    EXPECT_TRUE(empty.hasChangedAll(none, false));
    EXPECT_FALSE(empty.hasChangedAny(none, false));
    std::vector<Attribute*> withNull{nullptr};
    EXPECT_FALSE(empty.hasChangedAll(withNull, false));
    EXPECT_FALSE(empty.hasChangedAny(withNull, false));
    EXPECT_TRUE(empty.ChangedNodes().empty());
    EXPECT_TRUE(empty.AddedNodes(12345).empty());
}

// A copy answers by type from its own lists, however it was made.
TEST_F(ChangeSetTest, CopiesAnswerByTypeLikeTheirOriginal)
{
    recorder.sets.clear();
    recorder.copies.clear();
    Node* leaf = makeLeaf(L"L");
    database.nodes().add(leaf);
    ASSERT_EQ(recorder.copies.size(), 1u);
    ASSERT_EQ(recorder.AddedByLeaf, std::vector<std::vector<Node*>>{{leaf}});
    for (const ChangeSet* copy : {&recorder.copies[0], &recorder.sets[0]}) {
        EXPECT_EQ(copy->AddedNodes(), std::vector<Node*>{leaf});
        EXPECT_EQ(copy->AddedNodes(leafDef.getTypeID()), std::vector<Node*>{leaf});
        EXPECT_TRUE(copy->wasTypeAdded(leafDef.getTypeID()));
    }
    EXPECT_EQ(recorder.copies[0].getChangedNodesMap(), recorder.sets[0].getChangedNodesMap());
    // A set assigned over one already asked by type answers for its new lists.
    ChangeSet reused = recorder.sets[0];
    ASSERT_TRUE(reused.wasTypeAdded(leafDef.getTypeID()));
    reused = ChangeSet();
    EXPECT_FALSE(reused.wasTypeAdded(leafDef.getTypeID()));
    reused.assignFrom(recorder.sets[0]);
    EXPECT_EQ(reused.AddedNodes(Node::TypeID), std::vector<Node*>{leaf});
}

TEST_F(ChangeSetTest, AddChangedAttributeMarksOnce)
{
    Node* n = addGroup(L"N");
    ChangeSet set;
    set.addChangedAttribute(&weight(*n));
    set.addChangedAttribute(&weight(*n));
    set.addChangedAttribute(&label(*n));
    set.addChangedAttribute(nullptr);
    EXPECT_EQ(set.ChangedAttributes().size(), 2u);
    EXPECT_EQ(set.ChangedNodes(), std::vector<Node*>{n});
    std::vector<Attribute*> both{&weight(*n), &label(*n)};
    std::vector<Attribute*> mixed{&weight(*n), &scratch(*n)};
    EXPECT_TRUE(set.hasChangedAll(both, false));
    EXPECT_FALSE(set.hasChangedAll(mixed, false));
    EXPECT_TRUE(set.hasChangedAny(mixed, false));
    ChangeSet copy(set);
    EXPECT_EQ(copy.ChangedNodes(), std::vector<Node*>{n});
    EXPECT_TRUE(copy.hasChanged(&label(*n), false, false));

    // Another set lists what this one listed: a set's marks are its own.
    ChangeSet other;
    other.addChangedAttribute(&label(*n));
    EXPECT_EQ(other.ChangedAttributes(), std::vector<Attribute*>{&label(*n)});
    EXPECT_EQ(other.ChangedNodes(), std::vector<Node*>{n});
    EXPECT_TRUE(other.hasChanged(&label(*n), false, false));
    EXPECT_FALSE(other.hasChanged(&weight(*n), false, false));
}

TEST_F(ChangeSetTest, AddChangedAttributesListsALikeOneByOneAndSkipsMarkedEntries)
{
    Node* a = addGroup(L"A");
    Node* b = addGroup(L"B");
    constexpr int skipped = 0x4000;
    scratch(*b).turnOn(skipped);
    ChangeSet set;
    set.addChangedAttribute(&weight(*a));
    const std::vector<Attribute*> list{&weight(*a), nullptr, &label(*a), &scratch(*b), &weight(*b), &label(*a)};
    set.addChangedAttributes(list, skipped);
    EXPECT_EQ(set.ChangedAttributes(), (std::vector<Attribute*>{&weight(*a), &label(*a), &weight(*b)}));
    EXPECT_EQ(set.ChangedNodes(), (std::vector<Node*>{a, b}));
    EXPECT_FALSE(set.hasChanged(&scratch(*b), false, false));
    EXPECT_TRUE(set.hasChanged(&weight(*b), false, false));
    // Listing keeps the name of the lists; replacing the lists changes it.
    const ChangeStamp stamp = set.listsStamp();
    set.addChangedAttributes({}, skipped);
    EXPECT_EQ(set.ChangedAttributes().size(), 3u);
    EXPECT_EQ(set.listsStamp(), stamp);
    // Forgetting takes listed attributes out (their nodes stay listed) and
    // passes over the others.
    const std::vector<Attribute*> forgotten{&label(*a), &scratch(*b), nullptr};
    set.forgetChangedAttributes(forgotten);
    EXPECT_EQ(set.ChangedAttributes(), (std::vector<Attribute*>{&weight(*a), &weight(*b)}));
    EXPECT_FALSE(set.hasChanged(&label(*a), false, false));
    EXPECT_EQ(set.ChangedNodes(), (std::vector<Node*>{a, b}));
    set.addChangedAttribute(&label(*a));
    EXPECT_EQ(set.ChangedAttributes().back(), &label(*a));
    set = ChangeSet();
    EXPECT_TRUE(set.ChangedAttributes().empty());
    EXPECT_NE(set.listsStamp(), stamp);
    scratch(*b).turnOff(skipped);
}

TEST_F(ChangeSetTest, ChangedNodesByTypeFollowNodesListedAfterARead)
{
    Node* group = addGroup(L"G");
    Node* leaf = makeLeaf(L"L");
    database.nodes().add(leaf);
    const int groupType = groupDef.getTypeID();
    ChangeSet set;
    set.addChangedAttribute(&weight(*group));
    EXPECT_EQ(set.ChangedNodes(groupType), std::vector<Node*>{group});
    EXPECT_FALSE(set.hasTypeChanged(leafDef.getTypeID()));
    set.addChangedAttribute(&weight(*leaf));
    set.addChangedAttribute(&label(*group));
    EXPECT_EQ(set.ChangedNodes(groupType), (std::vector<Node*>{group, leaf}));
    EXPECT_EQ(set.ChangedNodes(leafDef.getTypeID()), std::vector<Node*>{leaf});
    EXPECT_EQ(set.ChangedNodes(), (std::vector<Node*>{group, leaf}));
    const ChangeSet copy(set);
    EXPECT_EQ(copy.getChangedNodesMap(), set.getChangedNodesMap());

    // Types taking turns (a curve, then the joint it drives) each reach
    // their own lists and their bases'.
    std::vector<Node*> turns;
    for (const wchar_t* name : {L"G2", L"L2", L"G3", L"L3"}) {
        turns.push_back(name[0] == L'G' ? addGroup(name) : makeLeaf(name));
        if (name[0] == L'L')
            database.nodes().add(turns.back());
    }
    ChangeSet alternating;
    for (Node* node : turns)
        alternating.addChangedAttribute(&weight(*node));
    EXPECT_EQ(alternating.ChangedNodes(groupType), turns);
    EXPECT_EQ(alternating.ChangedNodes(leafDef.getTypeID()), (std::vector<Node*>{turns[1], turns[3]}));
    EXPECT_TRUE(alternating.ChangedNodes(database.getTypeID()).empty());
    // The whole map, asked for after single types, gives the same lists.
    const ChangeSet::NodeByTypeMap& map = alternating.getChangedNodesMap();
    EXPECT_EQ(map.at(groupType), turns);
    EXPECT_EQ(map.at(leafDef.getTypeID()), (std::vector<Node*>{turns[1], turns[3]}));
    EXPECT_EQ(alternating.ChangedNodes(), turns);
}

// A mark left behind would keep its attribute or node out of every later set.
TEST_F(ChangeSetTest, EveryMarkGoesWhenTheCommitEndsAndTheNextCommitListsAgain)
{
    std::vector<Node*> nodes;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        nodes.push_back(addGroup(name));
    recorder.sets.clear();
    {
        ChangeBlock block(&database, L"All");
        for (Node* node : nodes) {
            weight(*node) = 7;
            label(*node) = L"changed";
        }
    }
    ASSERT_EQ(recorder.sets.size(), 1u);
    EXPECT_EQ(recorder.sets[0].ChangedNodes(), nodes);

    for (Node* node : {nodes[0], nodes[2]}) {
        recorder.sets.clear();
        weight(*node) = 9;
        ASSERT_EQ(recorder.sets.size(), 1u);
        EXPECT_EQ(recorder.sets[0].ChangedNodes(), std::vector<Node*>{node});
        EXPECT_EQ(recorder.sets[0].ChangedAttributes(), std::vector<Attribute*>{&weight(*node)});
    }
}

// A question about one type offers nodes only until one answers it; the
// type's list stays whole, asked for first or after the whole map, and
// follows nodes listed after the question.
TEST_F(ChangeSetTest, AnyChangedNodeStopsAtTheFirstHitAndKeepsTheTypesListWhole)
{
    const int groupType = groupDef.getTypeID();
    const int leafType = leafDef.getTypeID();
    for (const bool mapFirst : {false, true}) {
        SCOPED_TRACE(mapFirst ? "map" : "scan");
        // Fresh nodes per case: a set left standing keeps its marks.
        const std::wstring suffix = mapFirst ? L"m" : L"s";
        std::vector<Node*> turns;
        for (const wchar_t* name : {L"G1", L"L1", L"G2", L"L2"}) {
            turns.push_back(name[0] == L'G' ? addGroup(name + suffix) : makeLeaf(name + suffix));
            if (name[0] == L'L')
                database.nodes().add(turns.back());
        }
        ChangeSet set;
        for (Node* node : turns)
            set.addChangedAttribute(&weight(*node));
        if (mapFirst)
            set.getChangedNodesMap();
        std::vector<Node*> offered;
        const auto offer = [&offered](Node* answer) {
            return [&offered, answer](Node* node) {
                offered.push_back(node);
                return node == answer;
            };
        };
        EXPECT_TRUE(set.anyChangedNode(groupType, offer(turns[1])));
        EXPECT_EQ(offered, (std::vector<Node*>{turns[0], turns[1]}));
        offered.clear();
        EXPECT_FALSE(set.anyChangedNode(leafType, offer(nullptr)));
        EXPECT_EQ(offered, (std::vector<Node*>{turns[1], turns[3]}));
        EXPECT_TRUE(set.hasTypeChanged(leafType));
        EXPECT_FALSE(set.hasTypeChanged(database.getTypeID()));

        // A node listed after the questions joins the lists of its types.
        Node* late = makeLeaf(L"Late" + suffix);
        database.nodes().add(late);
        set.addChangedAttribute(&label(*late));
        EXPECT_EQ(set.ChangedNodes(groupType), (std::vector<Node*>{turns[0], turns[1], turns[2], turns[3], late}));
        EXPECT_EQ(set.ChangedNodes(leafType), (std::vector<Node*>{turns[1], turns[3], late}));
        offered.clear();
        EXPECT_TRUE(set.anyChangedNode(leafType, offer(late)));
        EXPECT_EQ(offered.back(), late);
    }
}

// The questions by type agree with a plain filter of the flat lists for
// many types and definitions taking turns: 24 types in a tree below
// "Group", nodes of every one added in one commit, changed in another order
// in the next, removed in the last.
TEST_F(ChangeSetTest, QuestionsByTypeAgreeWithAFilterOfTheListsForManyTypes)
{
    std::deque<test::GroupDef> types;
    for (int i = 0; i < 24; ++i)
        types.emplace_back(L"T" + std::to_wstring(i), i < 4 ? static_cast<NodeDef*>(&groupDef) : &types[(i - 4) / 2]);
    std::vector<Node*> nodes;
    {
        ChangeBlock block(&database, L"Add");
        for (int round = 0; round < 2; ++round)
            for (test::GroupDef& type : types) {
                nodes.push_back(type.makeNode(L"N" + std::to_wstring(nodes.size()), nullptr, false));
                database.nodes().add(nodes.back());
            }
    }
    std::vector<Node*> changedOrder(nodes.rbegin(), nodes.rend());
    std::swap(changedOrder[3], changedOrder[40]);
    {
        ChangeBlock block(&database, L"Change");
        for (Node* node : changedOrder)
            weight(*node) = 50;
    }
    ASSERT_EQ(recorder.sets.size(), 2u);
    std::vector<const NodeDef*> asked{&groupDef, &Node::Def, &leafDef};
    for (const test::GroupDef& type : types)
        asked.push_back(&type);
    // Scanned type by type first, then read from the whole map.
    const ChangeSet& added = recorder.sets[0];
    ChangeSet& changed = recorder.sets[1];
    for (const bool fromMap : {false, true}) {
        if (fromMap)
            changed.getChangedNodesMap();
        for (const NodeDef* def : asked) {
            const int typeID = def->getTypeID();
            SCOPED_TRACE(testing::Message() << (fromMap ? "map, type " : "scan, type ") << typeID);
            const std::vector<Node*> expected = nodesOfDef(changedOrder, *def);
            expectChangedNodesOfType(changed, typeID, expected);
            EXPECT_EQ(changed.anyChangedNode(typeID, [&](Node* node) { return node == expected.back(); }),
                      !expected.empty());
            EXPECT_EQ(added.AddedNodes(typeID), nodesOfDef(nodes, *def));
            EXPECT_EQ(added.wasTypeAdded(typeID), !nodesOfDef(nodes, *def).empty());
        }
    }
    bool removalsInspected = false;
    recorder.inspect = [&](const ChangeSet& removed) {
        removalsInspected = true;
        EXPECT_EQ(removed.RemovedNodes().size(), nodes.size());
        for (const NodeDef* def : asked) {
            SCOPED_TRACE(testing::Message() << "removed, type " << def->getTypeID());
            const std::vector<Node*> expected = nodesOfDef(removed.RemovedNodes(), *def);
            EXPECT_EQ(removed.RemovedNodes(def->getTypeID()), expected);
            EXPECT_EQ(removed.wasTypeRemoved(def->getTypeID()), !expected.empty());
        }
    };
    {
        ChangeBlock block(&database, L"Remove");
        for (Node* node : nodes)
            ASSERT_TRUE(node->remove());
    }
    recorder.inspect = nullptr;
    EXPECT_TRUE(removalsInspected);
    recorder.sets.clear();
    recorder.copies.clear();
}

// The questions by type about changed nodes are answered from the
// definitions noted as the nodes were listed; they agree with the nodes'
// own types in every set a commit, a transient step, a cancel, an undo or a
// redo reports, for types present and absent, asked before and after the
// whole map is made, and in copies.
TEST_F(ChangeSetTest, QuestionsByTypeFromNotedDefinitionsAgreeWithTheNodes)
{
    std::deque<test::GroupDef> types;
    types.emplace_back(L"U0", &groupDef);
    types.emplace_back(L"U1", &leafDef);
    types.emplace_back(L"U2", &types[0]);
    types.emplace_back(L"Unused", &types[1]); // no node has it
    std::vector<const NodeDef*> asked{&Node::Def, &groupDef, &leafDef};
    for (const test::GroupDef& type : types)
        asked.push_back(&type);
    const auto agree = [&](const ChangeSet& set) {
        for (Attribute* attr : set.ChangedAttributes()) {
            if (Node* node = attr->getParentNode()) {
                EXPECT_NE(std::ranges::find(set.ChangedNodes(), node), set.ChangedNodes().end());
            }
        }
        for (const bool mapFirst : {false, true}) {
            if (mapFirst)
                set.getChangedNodesMap();
            for (const NodeDef* def : asked) {
                const int typeID = def->getTypeID();
                SCOPED_TRACE(testing::Message() << (mapFirst ? "map, type " : "type ") << typeID);
                expectChangedNodesOfType(set, typeID, nodesOfDef(set.ChangedNodes(), *def));
                EXPECT_EQ(set.wasTypeAdded(typeID), !nodesOfDef(set.AddedNodes(), *def).empty());
                EXPECT_EQ(set.wasTypeRemoved(typeID), !nodesOfDef(set.RemovedNodes(), *def).empty());
                EXPECT_EQ(set.RemovedNodes(typeID), nodesOfDef(set.RemovedNodes(), *def));
            }
        }
    };
    int inspected = 0;
    recorder.inspect = [&](const ChangeSet& changes) {
        ++inspected;
        agree(changes);
        agree(ChangeSet(changes));
    };

    std::vector<Node*> nodes;
    {
        ChangeBlock block(&database, L"Add");
        for (int round = 0; round < 2; ++round)
            for (NodeDef* def : {static_cast<NodeDef*>(&groupDef), static_cast<NodeDef*>(&leafDef),
                                 static_cast<NodeDef*>(&types[0]), static_cast<NodeDef*>(&types[1]),
                                 static_cast<NodeDef*>(&types[2])}) {
                nodes.push_back(def->makeNode(L"N" + std::to_wstring(nodes.size()), nullptr, false));
                database.nodes().add(nodes.back());
            }
    }
    {
        // Types taking turns, and one type's nodes only.
        ChangeBlock block(&database, L"Change");
        for (std::size_t i = nodes.size(); i-- > 0;)
            weight(*nodes[i]) = static_cast<int>(i);
        label(*nodes[2]) = L"relabelled";
    }
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    weight(*nodes[1]) = 60;
    weight(*nodes[6]) = 61;
    database.commitTransient();
    weight(*nodes[4]) = 62;
    database.commitTransient();
    database.endChangeBlock(L"Drag");

    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    weight(*nodes[3]) = 70;
    ASSERT_TRUE(nodes[8]->remove());
    database.cancel();
    {
        ChangeBlock block(&database, L"Remove");
        ASSERT_TRUE(nodes[0]->remove());
        ASSERT_TRUE(nodes[7]->remove());
        weight(*nodes[9]) = 80;
    }
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(database.undo());
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(database.redo());
    recorder.inspect = nullptr;
    EXPECT_GE(inspected, 10);
    recorder.sets.clear();
    recorder.copies.clear();
}

} // namespace
} // namespace db
