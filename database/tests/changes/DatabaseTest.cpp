#include "database/tests/support/DatabaseTestTypes.h"

#include "database/attributes/UpdateFlags.h"
#include "database/tests/support/TestLogger.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>

namespace db {
namespace {

using test::DatabaseFixture;

class ChangeBlockTest : public DatabaseFixture {
protected:
    ChangeBlockTest()
    {
        node = addGroup(L"Arm");
        forget();
        startRevision = database.getRevision();
        startUndoItems = database.getUndoStackSize();
    }

    Node* node = nullptr;
    int startRevision = 0;
    int startUndoItems = 0;
};

// A copy of a block would end it a second time.
static_assert(!std::is_copy_constructible_v<ChangeBlock> && !std::is_copy_assignable_v<ChangeBlock>);

TEST_F(ChangeBlockTest, ChangeWithoutBlockCommitsAsItsOwnStep)
{
    weight(*node) = 42;

    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_FALSE(observer.heard[0].transient);
    EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
    EXPECT_EQ(observer.heard[0].changedNodes, std::vector<Node*>{node});
    EXPECT_EQ(observer.posts, std::vector<bool>{false});
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
    EXPECT_EQ(database.getUndoDescription(-1), L"Change 'Weight'");
    EXPECT_EQ(database.getRevision(), startRevision + 1);
    EXPECT_TRUE(database.hasChangedSinceCheckpoint());
    EXPECT_EQ(database.postCommits, 1);
    EXPECT_EQ(database.preCommitTransient, std::vector<bool>{false});
    // The block is over: nothing of it is left.
    EXPECT_EQ(database.getMementoCount(), 0);
    EXPECT_EQ(database.getChangeBlockDepth(), 0);
    EXPECT_FALSE(database.hasState(0xFF));
}

TEST_F(ChangeBlockTest, ChangeAndRevertInsideBlockNotifiesNobody)
{
    {
        ChangeBlock block(&database, L"Wiggle");
        weight(*node) = 9;
        label(*node) = L"temporary";
        weight(*node) = 5;
        label(*node) = L"none";
        EXPECT_EQ(database.getMementoCount(), 2);
    }
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_TRUE(observer.posts.empty());
    EXPECT_EQ(database.postCommits, 1);
    EXPECT_EQ(database.getRevision(), startRevision);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
    EXPECT_EQ(database.getMementoCount(), 0);
    // The hooks that fire on every change still heard all four.
    EXPECT_EQ(database.valueChangedImmediate.size(), 4u);
}

// What a block and the pre-commit hook change decides what observers hear
// after the hook: what the hook changed is in, what came back to its value
// at the block start is out, and no attribute keeps its mark afterwards.
TEST_F(ChangeBlockTest, ReportedSetFollowsThePreCommitHook)
{
    struct Case {
        const char* name;
        std::function<void(Node&)> inBlock;
        std::function<void(Node&)> inHook;
        std::vector<std::wstring> reported;
    };
    const Case cases[] = {
        {"hook changes another value", [](Node& n) { weight(n) = 1; }, [](Node& n) { label(n) = L"hooked"; },
         {L"Weight", L"Label"}},
        {"hook sets a value back",
         [](Node& n) {
             weight(n) = 2;
             scratch(n) = 3;
         },
         [](Node& n) { scratch(n) = 0; }, {L"Weight"}},
        {"block sets a value back",
         [](Node& n) {
             weight(n) = 4;
             scratch(n) = 5;
             scratch(n) = 0;
         },
         nullptr, {L"Weight"}},
        {"hook adds nothing", [](Node& n) { weight(n) = 6; }, [](Node&) {}, {L"Weight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addGroup(L"Probe");
        ASSERT_EQ(scratch(*n).getValue(), 0);
        forget();
        if (c.inHook)
            database.preCommitAction = [&] { c.inHook(*n); };
        {
            ChangeBlock block(&database, L"Step");
            c.inBlock(*n);
        }
        ASSERT_EQ(observer.heard.size(), 1u);
        EXPECT_EQ(observer.heard[0].changed, c.reported);
        EXPECT_EQ(observer.heard[0].changedNodes, std::vector<Node*>{n});
        // The undo step takes back what the hook did too, and its report
        // lists the same attributes again: no mark of the first set is left
        // to keep them out.
        ASSERT_TRUE(database.undo());
        ASSERT_EQ(observer.heard.size(), 2u);
        std::vector<std::wstring> undone = observer.heard[1].changed;
        std::vector<std::wstring> reported = c.reported;
        std::sort(undone.begin(), undone.end());
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(undone, reported);
        EXPECT_EQ(weight(*n).getValue(), 5);
        EXPECT_EQ(scratch(*n).getValue(), 0);
        EXPECT_NE(label(*n).getValue(), L"hooked");
    }
}

// A commit reports the set it built for its pre-commit report when nothing
// that set was built from changed since. It agrees with a set built afresh,
// which a pre-commit hook forces here by taking a memento that the commit
// strips again (debug builds check every reused set the same way).
TEST_F(ChangeBlockTest, TheReusedPreCommitSetAgreesWithARebuiltOne)
{
    struct Case {
        const char* name;
        std::function<void(Node&)> inBlock;
    };
    const Case cases[] = {
        {"values", [](Node& n) {
             weight(n) = 8;
             label(n) = L"eight";
         }},
        {"a node added and one removed", [this](Node& n) {
             Node* child = children(n).getAttribute(0)->asNode();
             children(n).add(makeGroup(L"Added"));
             ASSERT_TRUE(child->remove());
         }},
    };
    const auto names = [](const auto& nodes) {
        std::vector<std::wstring> out;
        for (const Node* listed : nodes)
            out.push_back(listed->getName());
        return out;
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::wstring>> reports[2];
        for (const bool rebuilt : {false, true}) {
            Node* n = addGroup(L"Probe");
            children(*n).add(makeGroup(L"Child"));
            forget();
            if (rebuilt)
                database.preCommitAction = [&] {
                    scratch(*n) = 7;
                    scratch(*n) = 0;
                };
            {
                ChangeBlock block(&database, L"Step");
                c.inBlock(*n);
            }
            ASSERT_EQ(observer.heard.size(), 1u) << c.name;
            const test::Heard& heard = observer.heard[0];
            // Removed nodes are gone once the commit ended: only counted.
            reports[rebuilt] = {heard.changed, names(heard.added), names(heard.changedNodes),
                                {std::to_wstring(heard.removed.size())}};
            ASSERT_TRUE(n->remove());
        }
        EXPECT_EQ(reports[0], reports[1]) << c.name;
    }
}

TEST_F(ChangeBlockTest, NestedBlocksCommitOnceUnderOutermostLabel)
{
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT); // nested: its mode is ignored
    {
        ChangeBlock innermost(&database, L"Innermost");
        weight(*node) = 11;
    }
    label(*node) = L"arm";
    database.endChangeBlock(L"Middle");
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_FALSE(database.hasState(Database::STATE_TRANSIENT));
    EXPECT_TRUE(database.hasState(Database::STATE_DEFAULT_MODE));
    database.endChangeBlock(L"Outer");

    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(observer.heard[0].changed, (std::vector<std::wstring>{L"Weight", L"Label"}));
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
    EXPECT_EQ(database.getUndoDescription(-1), L"Outer");
    EXPECT_EQ(database.getRevision(), startRevision + 1);
    EXPECT_EQ(database.postCommits, 1);
}

TEST_F(ChangeBlockTest, TransientBlockReportsEachStepThenEndsOnce)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    weight(*node) = 20;
    database.commitTransient();
    weight(*node) = 30;
    label(*node) = L"dragged";
    database.commitTransient();
    database.commitTransient(); // nothing new: observers still hear it
    database.endChangeBlock(L"Drag");

    ASSERT_EQ(observer.heard.size(), 4u);
    EXPECT_TRUE(observer.heard[0].transient);
    EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
    EXPECT_TRUE(observer.heard[1].transient);
    EXPECT_EQ(observer.heard[1].changed, (std::vector<std::wstring>{L"Weight", L"Label"}));
    EXPECT_EQ(observer.heard[1].changedNodes, std::vector<Node*>{node});
    EXPECT_TRUE(observer.heard[2].transient);
    EXPECT_TRUE(observer.heard[2].changed.empty());
    EXPECT_TRUE(observer.heard[2].changedNodes.empty());
    // The close tells observers the block ended, with an empty set.
    EXPECT_FALSE(observer.heard[3].transient);
    EXPECT_TRUE(observer.heard[3].changed.empty());
    EXPECT_EQ(observer.posts, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(database.preCommitTransient, (std::vector<bool>{true, true, true}));
    // One undo step for the whole drag.
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
    EXPECT_EQ(database.getUndoDescription(-1), L"Drag");
    EXPECT_EQ(database.postCommits, 1);
}

TEST_F(ChangeBlockTest, TransientChangesNotYetReportedAreReportedAtTheClose)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    weight(*node) = 21;
    database.endChangeBlock(L"Nudge");
    ASSERT_EQ(observer.heard.size(), 2u);
    EXPECT_TRUE(observer.heard[0].transient);
    EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
    EXPECT_FALSE(observer.heard[1].transient);
}

TEST_F(ChangeBlockTest, CancelRestoresEverythingAndNotifiesNobody)
{
    Node* second = addGroup(L"Leg");
    Node* third = addGroup(L"Head");
    Node* child = makeGroup(L"Hand");
    children(*node).add(child);
    forget();
    startRevision = database.getRevision();
    startUndoItems = database.getUndoStackSize();
    const int nodeCount = database.getTotalNodeCount();
    const int attributeCount = database.getTotalAttributeCount();
    const int secondID = second->getRuntimeID();

    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    weight(*node) = 77;
    label(*third) = L"changed";
    weight(*second) = 66;                      // changed, then removed
    ASSERT_TRUE(database.nodes().remove(second));
    Node* added = addGroup(L"Tail");           // added in the block
    weight(*added) = 3;
    ASSERT_TRUE(child->reparent(database.nodes(), 0)); // moved
    keys(*node).insert(0, false);              // an added array element
    EXPECT_EQ(database.lookupAttribute(secondID), nullptr);
    database.cancel();

    // The removed node comes back as a new object under its runtime ID.
    second = database.lookupNode(secondID);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(weight(*node)(), 5);
    EXPECT_EQ(label(*third)(), L"none");
    ASSERT_EQ(database.nodes().size(), 3u);
    EXPECT_EQ(database.nodes().getNode(0), node);
    EXPECT_EQ(database.nodes().getNode(1), second);
    EXPECT_EQ(database.nodes().getNode(2), third);
    EXPECT_EQ(weight(*second)(), 5);
    EXPECT_EQ(child->getParentAttribute(), &children(*node));
    EXPECT_EQ(keys(*node).size(), 0u);
    EXPECT_EQ(database.getTotalNodeCount(), nodeCount);
    EXPECT_EQ(database.getTotalAttributeCount(), attributeCount);

    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(database.postCommits, 0);
    EXPECT_EQ(database.getRevision(), startRevision);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
    EXPECT_EQ(database.getChangeBlockDepth(), 0);
    EXPECT_FALSE(database.hasState(0xFF));
    EXPECT_EQ(database.getMementoCount(), 0);
    EXPECT_FALSE(second->isRemoved());
    EXPECT_FALSE(second->isAdded());

    // The enclosing close finds depth 0 and nothing pending.
    database.endChangeBlock(L"Edit");
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(database.postCommits, 1);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
}

TEST_F(ChangeBlockTest, ChangeBlockCancelEndsTheBlockItOpened)
{
    {
        ChangeBlock block(&database, L"Try");
        weight(*node) = 12;
        block.cancel();
        EXPECT_EQ(weight(*node)(), 5);
    }
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(database.postCommits, 0);
    // A change after the cancelled block commits on its own again.
    weight(*node) = 13;
    EXPECT_EQ(observer.heard.size(), 1u);
}

TEST_F(ChangeBlockTest, CancellingTransientBlockReportsTheRollback)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    weight(*node) = 50;
    database.commitTransient();
    database.cancel();
    EXPECT_EQ(weight(*node)(), 5);
    ASSERT_EQ(observer.heard.size(), 2u);
    EXPECT_TRUE(observer.heard[0].transient);
    EXPECT_FALSE(observer.heard[1].transient);
    EXPECT_EQ(observer.heard[1].changed, std::vector<std::wstring>{L"Weight"});
    EXPECT_EQ(database.postCommits, 0);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);

    // What the cancelled transient block collected does not leak into the
    // next one, and its marks are gone.
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    weight(*node) = 7;
    database.commitTransient();
    ASSERT_EQ(observer.heard.size(), 3u);
    EXPECT_EQ(observer.heard[2].changed, std::vector<std::wstring>{L"Weight"});
    database.endChangeBlock(L"Again");
}

TEST_F(ChangeBlockTest, AddedThenRemovedInOneBlockIsDestroyedAndUnlisted)
{
    const int nodeCount = database.getTotalNodeCount();
    {
        ChangeBlock block(&database, L"Blink");
        Node* n = addGroup(L"Ghost");
        children(*n).add(makeGroup(L"GhostChild"));
        EXPECT_EQ(database.getTotalNodeCount(), nodeCount + 2);
        ASSERT_TRUE(database.nodes().remove(n));
    }
    EXPECT_EQ(database.getTotalNodeCount(), nodeCount);
    // The container's member list came back to where it was: nothing to report.
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
}

TEST_F(ChangeBlockTest, ChangesMadeWhileNotifyingAreNeitherReportedNorUndoable)
{
    struct Meddler : DatabaseObserver {
        Node* target = nullptr;
        int calls = 0;
        void onDatabaseChanged(Database*, const ChangeSet&, bool) override
        {
            ++calls;
            target->setName(L"Meddled");
        }
    } meddler;
    meddler.target = node;
    database.observers.add(&meddler);
    weight(*node) = 1;
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(node->getName(), L"Meddled");
    EXPECT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
    EXPECT_EQ(database.getUndoDescription(-1), L"Change 'Weight'");
    database.observers.remove(&meddler);
}

TEST_F(ChangeBlockTest, WithoutUndoItemsCommitsStillNotify)
{
    database.setMaxUndoItems(0);
    EXPECT_EQ(database.getUndoStackSize(), 0);
    database.setCheckpoint();
    weight(*node) = 4;
    EXPECT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(database.getUndoStackSize(), 0);
    EXPECT_FALSE(database.hasChangedSinceCheckpoint());
    EXPECT_EQ(database.postCommits, 1);
}

TEST_F(ChangeBlockTest, ChangesKeptOutOfUndoStoreNoItem)
{
    // A definition flag keeps the member out of undo items; the change is
    // still reported.
    scratch(*node) = 9;
    EXPECT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
    EXPECT_EQ(database.getRevision(), startRevision);

    // The database's own filter keeps the change out of the block entirely.
    database.uncached.push_back(&weight(*node));
    weight(*node) = 8;
    EXPECT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems);
    EXPECT_EQ(database.postCommits, 2);
}

// The block end gives what was placed its parent as old parent, also below a
// composite whose changes stay out of blocks, once a later block changes a
// composite above it. Additions reach observers in member order.
TEST_F(ChangeBlockTest, BlockEndCommitsPlacementsBelowChangedComposites)
{
    NodeContainer& kids = children(*node);
    database.uncached.push_back(&kids);
    Node* hidden = makeGroup(L"Hidden");
    kids.add(hidden);
    EXPECT_EQ(hidden->getOldParentAttribute(), nullptr);
    EXPECT_TRUE(hidden->isAdded());
    forget();
    Node* a = makeGroup(L"A");
    Node* b = makeGroup(L"B");
    Node* c = makeGroup(L"C");
    {
        ChangeBlock block(&database, L"Add three");
        database.nodes().add(c);
        database.nodes().insert(a, 0);
        database.nodes().insert(b, 1);
    }
    EXPECT_EQ(hidden->getOldParentAttribute(), &kids);
    EXPECT_FALSE(hidden->isAdded());
    EXPECT_EQ(c->getOldParentAttribute(), &database.nodes());
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(observer.heard[0].added, (std::vector<Node*>{a, b, c}));
}

TEST_F(ChangeBlockTest, NewDatabaseCountsAndLooksUp)
{
    test::TestDatabaseDef def;
    test::TestDatabase fresh(def);
    EXPECT_EQ(fresh.getTotalNodeCount(), 0);
    // Members of the database itself: its name and its node container.
    EXPECT_EQ(fresh.getTotalAttributeCount(), 2);
    EXPECT_EQ(fresh.lookupAttribute(fresh.getRuntimeID()), &fresh);
    EXPECT_EQ(fresh.lookupNode(fresh.getRuntimeID()), &fresh);
    EXPECT_EQ(fresh.lookupNode(fresh.nodes().getRuntimeID()), nullptr);
    EXPECT_EQ(fresh.lookupAttribute(-12345), nullptr);
    EXPECT_EQ(fresh.getRevision(), 0);
    EXPECT_EQ(fresh.getMaxUndoItems(), -1);
    EXPECT_EQ(fresh.getMemento(&fresh), nullptr);

    // A node with a child registers both and every member of both.
    Node* parent = makeGroup(L"P");
    Node* kid = makeGroup(L"K");
    children(*parent).add(kid);
    fresh.nodes().add(parent);
    EXPECT_EQ(fresh.getTotalNodeCount(), 2);
    EXPECT_EQ(fresh.lookupNode(kid->getRuntimeID()), kid);
    EXPECT_EQ(fresh.lookupAttribute(weight(*kid).getRuntimeID()), &weight(*kid));
    EXPECT_EQ(kid->getDatabase(), &fresh);
    EXPECT_EQ(fresh.getTotalAttributeCount(), 2 + 2 * static_cast<int>(parent->size()));
}

TEST_F(ChangeBlockTest, EndWithoutOpenBlockCommitsWhatIsPending)
{
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    weight(*node) = 14;
    database.cancel();
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    label(*node) = L"x";
    database.endChangeBlock(L"Inner");
    database.endChangeBlock(L"Outer");
    database.endChangeBlock(L"Stray"); // depth 0: commits (nothing pending)
    EXPECT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(database.getUndoDescription(-1), L"Outer");
    EXPECT_EQ(database.postCommits, 2);
}

TEST_F(ChangeBlockTest, ClearResetsMembersAsOneStep)
{
    struct ClearWatcher : DatabaseObserver {
        bool clearing = false;
        void onDatabaseChanged(Database* db, const ChangeSet&, bool) override { clearing = db->isClearing(); }
    } watcher;
    database.observers.add(&watcher);
    test::TestLogger logger; // removing existing nodes cannot be recorded for undo yet
    database.clear();
    EXPECT_EQ(database.nodes().size(), 0u);
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(observer.heard[0].removed, std::vector<Node*>{node});
    EXPECT_TRUE(watcher.clearing);
    EXPECT_FALSE(database.isClearing());
    EXPECT_EQ(database.getTotalNodeCount(), 0);
    database.observers.remove(&watcher);
}

TEST_F(ChangeBlockTest, UndoStackLimitAndDescriptions)
{
    struct StackWatcher final : UndoObserver {
        std::vector<std::string> calls;
        void onUndoStackPushed(Database*) override { calls.push_back("push"); }
        void onUndoStackPopped(Database*) override { calls.push_back("pop"); }
        void onUndoStackPoppedFront(Database*) override { calls.push_back("front"); }
        void onRedoStackPopped(Database*) override { calls.push_back("redo pop"); }
    } watcher;
    database.clearUndoHistory();
    EXPECT_EQ(database.getUndoMemoryUsage(), 0);
    database.undoObservers.add(&watcher);
    database.setMaxUndoItems(2);
    weight(*node) = 1;
    label(*node) = L"two";
    weight(*node) = 3;
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"push", "push", "push", "front"}));
    EXPECT_EQ(database.getUndoStackSize(), 2);
    EXPECT_EQ(database.getUndoDescription(0), L"Change 'Label'");
    EXPECT_EQ(database.getUndoDescription(-1), L"Change 'Weight'");
    EXPECT_EQ(database.getUndoDescription(2), L"");
    EXPECT_EQ(database.getRedoDescription(-1), L"");
    EXPECT_GT(database.getUndoMemoryUsage(), 0);

    watcher.calls.clear();
    database.setMaxUndoItems(-7); // refused
    EXPECT_EQ(database.getMaxUndoItems(), 2);
    database.setMaxUndoItems(0);
    EXPECT_EQ(database.getUndoStackSize(), 0);
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"front", "front"}));
    EXPECT_EQ(database.getUndoMemoryUsage(), 0);
    database.undoObservers.remove(&watcher);
}

} // namespace
} // namespace db

namespace db {
namespace {

using test::DatabaseFixture;

class ChangeBlockDetailTest : public DatabaseFixture {
protected:
    ChangeBlockDetailTest()
    {
        node = addGroup(L"Arm");
        forget();
    }

    Node* node = nullptr;
    test::TestLogger logger;
};

TEST_F(ChangeBlockDetailTest, TransientBlockReportsAdditionsAndRenamesAndCancelTakesThemBack)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    Node* added = addGroup(L"Ghost");
    node->setName(L"Renamed");
    database.commitTransient();
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_TRUE(observer.heard[0].transient);
    EXPECT_EQ(observer.heard[0].added, std::vector<Node*>{added});
    EXPECT_EQ(observer.heard[0].renamed, std::vector<Node*>{node});
    EXPECT_EQ(database.addedImmediate, std::vector<Node*>{added});

    database.cancel();
    EXPECT_EQ(node->getName(), L"Arm");
    EXPECT_EQ(database.nodes().size(), 1u);
    // The rollback is reported: the added node left again.
    ASSERT_EQ(observer.heard.size(), 2u);
    EXPECT_FALSE(observer.heard[1].transient);
    EXPECT_EQ(observer.heard[1].removed, std::vector<Node*>{added});
    EXPECT_EQ(database.removedImmediate, std::vector<Node*>{added});
}

TEST_F(ChangeBlockDetailTest, ASubtreeAHookAddsWhileAnotherIsAddedIsListedApart)
{
    // The hook of the first node of an added subtree adds another subtree:
    // its walk lists into lists of its own, so every node of both is heard
    // once, the first subtree's last node after the whole second subtree,
    // and all are registered.
    Node* outer = makeGroup(L"Outer");
    Node* outerKid = makeGroup(L"OuterKid");
    children(*outer).add(outerKid);
    Node* inner = makeGroup(L"Inner");
    Node* innerKid = makeGroup(L"InnerKid");
    children(*inner).add(innerKid);
    database.nodeAddedAction = [&](Node*) { children(*node).add(inner); };
    database.addedImmediate.clear();
    children(*node).add(outer);
    EXPECT_EQ(database.addedImmediate, (std::vector<Node*>{outer, inner, innerKid, outerKid}));
    for (Node* added : {outer, outerKid, inner, innerKid})
        EXPECT_EQ(database.lookupAttribute(added->getRuntimeID()), added);
    EXPECT_EQ(children(*node).size(), 2u);
}

TEST_F(ChangeBlockDetailTest, CancelPutsBackNestedRemovals)
{
    Node* kid = makeGroup(L"Kid");
    children(*node).add(kid);
    Node* grandKid = makeGroup(L"GrandKid");
    children(*kid).add(grandKid);
    weight(*grandKid) = 40;
    const int nodeCount = database.getTotalNodeCount();
    const int nodeID = node->getRuntimeID();
    const int kidID = kid->getRuntimeID();
    const int grandKidID = grandKid->getRuntimeID();
    forget();

    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    weight(*grandKid) = 41;
    children(*kid).remove(grandKid); // a child first,
    weight(*kid) = 42;
    children(*node).remove(kid);     // then its parent,
    database.nodes().remove(node);   // then the top
    EXPECT_EQ(database.getTotalNodeCount(), nodeCount - 3);
    database.cancel();

    // Removed nodes come back as new objects under their runtime IDs.
    node = database.lookupNode(nodeID);
    kid = database.lookupNode(kidID);
    grandKid = database.lookupNode(grandKidID);
    ASSERT_TRUE(node && kid && grandKid);
    ASSERT_EQ(database.nodes().size(), 1u);
    EXPECT_EQ(database.nodes().getNode(0), node);
    EXPECT_EQ(children(*node).getNode(0), kid);
    EXPECT_EQ(children(*kid).getNode(0), grandKid);
    EXPECT_EQ(weight(*grandKid)(), 40);
    EXPECT_EQ(weight(*kid)(), 5);
    EXPECT_EQ(database.getTotalNodeCount(), nodeCount);
    EXPECT_EQ(grandKid->getDatabase(), &database);
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(ChangeBlockDetailTest, RemovedSubtreeWaitsWithItsValuesFromTheBlockStart)
{
    struct Reader : DatabaseObserver {
        std::vector<int> removedWeights;
        void onDatabaseChanged(Database*, const ChangeSet& c, bool) override
        {
            for (Node* n : c.RemovedNodes())
                removedWeights.push_back(n->findAttribute(L"Weight")->asInt()->getValue());
        }
    } reader;
    database.observers.add(&reader);
    {
        ChangeBlock block(&database, L"Edit and drop");
        weight(*node) = 99;
        database.nodes().remove(node);
    }
    // Observers may read a removed node during the call; it holds the value
    // it had when the block began, the state an undo brings back.
    EXPECT_EQ(reader.removedWeights, std::vector<int>{5});
    database.observers.remove(&reader);
}

TEST_F(ChangeBlockDetailTest, DestroyingTheDatabaseClearsTheStacksWithNotice)
{
    struct PopCounter final : UndoObserver {
        int pops = 0;
        void onUndoStackPopped(Database*) override { ++pops; }
    } counter;
    {
        test::TestDatabaseDef def;
        test::TestDatabase doomed(def);
        Node* n = makeGroup(L"N");
        doomed.nodes().add(n);
        weight(*n) = 1;
        weight(*n) = 2;
        doomed.undoObservers.add(&counter);
        EXPECT_EQ(doomed.getUndoStackSize(), 3);
    }
    EXPECT_EQ(counter.pops, 3);
}

/// A node whose instances count how many of them are alive.
class CountedNode : public Node {
public:
    CountedNode(const std::wstring& name, NodeDef* def, bool loading) : Node(name, def, loading) { ++alive; }
    ~CountedNode() override { --alive; }
    static inline int alive = 0;

private:
    void destruct() override { this->~CountedNode(); }
};

/// A group definition whose nodes are of the class `NodeType`.
template <typename NodeType>
class GroupDefOf : public test::GroupDef {
public:
    explicit GroupDefOf(const std::wstring& name) : GroupDef(name) {}
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) NodeType(name, this, loading);
        return new (std::nothrow) NodeType(name, this, loading);
    }
    unsigned getClassSize() const override { return sizeof(NodeType); }
};

TEST_F(ChangeBlockDetailTest, DestroyingTheDatabaseInsideABlockLeavesNothingBehind)
{
    GroupDefOf<CountedNode> countedDef(L"CountedGroup");
    test::TestDatabaseDef def;
    auto doomed = std::make_unique<test::TestDatabase>(def);
    Node* kept = countedDef.makeNode(L"Kept", nullptr, false);
    doomed->nodes().add(kept);
    doomed->beginChangeBlock(CHANGE_MODE_DEFAULT);
    Node* blink = countedDef.makeNode(L"Blink", nullptr, false);
    doomed->nodes().add(blink);
    doomed->nodes().remove(blink); // on the discard list
    doomed->nodes().remove(kept);  // in the removed-items container
    ASSERT_EQ(CountedNode::alive, 2);
    doomed.reset();
    EXPECT_EQ(CountedNode::alive, 0);
}

// Nodes added and removed inside one block are deleted at its end; one
// added back before the end stays, however often it went back and forth,
// and each of the others is deleted exactly once (ASan reports a second
// delete, the count a missed one).
TEST_F(ChangeBlockDetailTest, OnlyWhatStaysRemovedInTheBlockThatAddedItIsDeleted)
{
    GroupDefOf<CountedNode> countedDef(L"CountedGroup");
    const int alive = CountedNode::alive;
    Node* back = nullptr;
    {
        ChangeBlock block(&database, L"Blink");
        std::vector<Node*> blinks;
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
            blinks.push_back(countedDef.makeNode(name, nullptr, false));
            database.nodes().add(blinks.back());
        }
        for (Node* blink : blinks)
            ASSERT_TRUE(database.nodes().remove(blink));
        back = blinks[1];
        for (int round = 0; round < 3; ++round) {
            database.nodes().add(back);
            if (round < 2) {
                ASSERT_TRUE(database.nodes().remove(back));
            }
        }
        ASSERT_EQ(CountedNode::alive, alive + 4);
    }
    EXPECT_EQ(CountedNode::alive, alive + 1);
    EXPECT_EQ(back->getDatabase(), &database);
    EXPECT_TRUE(database.nodes().remove(back));
}

class TracingDatabase : public test::TestDatabase {
public:
    using TestDatabase::TestDatabase;
    using TestDatabase::logTrace;
};

// A cancel gives back every member the block set, those that undo leaves
// alone (ATTRDEF_NO_UNDO) too: a load that reset its target, read such a
// member and was refused kept what it had read. So from a node at its
// defaults and from one set before, with and without the reset a load
// makes first, and for a node that the block then removes (it comes back
// through the rollback's removal record). Undo still leaves those members
// alone, and what the database keeps out of its records stays as written.
TEST_F(ChangeBlockDetailTest, CancelGivesBackEveryMemberTheBlockSet)
{
    struct Prior {
        const char* name;
        int weight;
        int scratch;
    };
    for (const Prior prior : {Prior{"at defaults", 5, 5}, Prior{"set before", 40, 30}}) {
        weight(*node) = prior.weight;
        scratch(*node) = prior.scratch;
        for (const bool resetFirst : {false, true}) {
            for (const bool removedAfter : {false, true}) {
                SCOPED_TRACE(std::string(prior.name) + (resetFirst ? ", reset first" : "") +
                             (removedAfter ? ", removed after" : ""));
                const int id = node->getRuntimeID();
                database.beginChangeBlock(CHANGE_MODE_DEFAULT);
                if (resetFirst)
                    node->setToDefaultValue();
                weight(*node) = 60;
                scratch(*node) = 61;
                if (removedAfter) {
                    ASSERT_TRUE(database.nodes().remove(node));
                }
                database.cancel();
                node = database.lookupNode(id);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(weight(*node)(), prior.weight);
                EXPECT_EQ(scratch(*node)(), prior.scratch);
                EXPECT_EQ(database.getMementoCount(), 0);
            }
        }
    }

    {
        ChangeBlock block(&database, L"Edit");
        weight(*node) = 60;
        scratch(*node) = 61;
    }
    ASSERT_TRUE(database.undo());
    EXPECT_EQ(weight(*node)(), 40);
    EXPECT_EQ(scratch(*node)(), 61);

    database.uncached.push_back(&weight(*node));
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    weight(*node) = 62;
    database.cancel();
    EXPECT_EQ(weight(*node)(), 62);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(ChangeBlockDetailTest, TraceLinesOnlyWhenEnabled)
{
    test::TestDatabaseDef def;
    TracingDatabase tracing(def);
    tracing.logTrace(L"value %d of '%s'", 3, L"Weight");
    EXPECT_FALSE(logger.contains(L"DB trace"));
    Database::enableTrace(true);
    tracing.logTrace(L"value %d of '%s'", 3, L"Weight");
    Database::enableTrace(false);
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back().text, L"DB trace: value 3 of 'Weight'");
    EXPECT_EQ(logger.lines.back().level, KQutils::BasicLogger::Debug);
}

/// Writes in an evaluation pass (Database::EvaluationScope), with a
/// computing mark of the test's own (UpdateFlags.h).
class EvaluationWriteTest : public DatabaseFixture {
protected:
    static constexpr int kComputing = 1 << 20;

    EvaluationWriteTest()
    {
        setComputingFlags(kComputing);
        first = addGroup(L"First");
        second = addGroup(L"Second");
        forget();
        startUndoItems = database.getUndoStackSize();
    }
    // The database library on its own marks nothing.
    ~EvaluationWriteTest() override { setComputingFlags(0); }

    /// Writes `value` into the weight of `n` as a computed result.
    static void compute(Node& n, int value)
    {
        weight(n).turnOn(kComputing);
        weight(n) = value;
        weight(n).turnOff(kComputing);
    }

    Node* first = nullptr;
    Node* second = nullptr;
    int startUndoItems = 0;
};

// Outside a block, a computed result makes no commit of its own, while a
// write that leaves a record behind commits at once, also in the middle of
// a pass; after it, computed results commit nothing again.
TEST_F(EvaluationWriteTest, OnlyWritesThatLeaveRecordsCommitInAPass)
{
    {
        Database::EvaluationScope pass(&database);
        compute(*first, 11);
        EXPECT_EQ(database.preCommits, 0);
        EXPECT_TRUE(observer.heard.empty());

        weight(*second) = 12; // captured: a record to commit
        ASSERT_EQ(observer.heard.size(), 1u);
        EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
        EXPECT_EQ(observer.heard[0].changedNodes, std::vector<Node*>{second});
        EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
        EXPECT_EQ(database.getMementoCount(), 0);

        compute(*first, 13);
        compute(*second, 14);
        EXPECT_EQ(observer.heard.size(), 1u);
        EXPECT_EQ(database.preCommits, 1);
        EXPECT_EQ(database.postCommits, 1);
    }
    EXPECT_EQ(weight(*first)(), 13);
    EXPECT_EQ(weight(*second)(), 14);
    ASSERT_TRUE(database.undo());
    EXPECT_EQ(weight(*second)(), 5) << "the undo item holds the value before the captured write";
    EXPECT_EQ(weight(*first)(), 13) << "computed results are in no undo item";

    // Outside a pass the mark alone keeps no write from committing.
    forget();
    compute(*first, 15);
    EXPECT_EQ(observer.heard.size(), 1u);
}

// Inside a transient block computed results are still listed and reported
// at the next transient report, and the block still ends as one step.
TEST_F(EvaluationWriteTest, ComputedResultsJoinTheTransientReport)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    {
        Database::EvaluationScope pass(&database);
        compute(*first, 21);
    }
    database.commitTransient();
    weight(*second) = 22;
    database.endChangeBlock(L"Drag");

    ASSERT_EQ(observer.heard.size(), 3u);
    EXPECT_TRUE(observer.heard[0].transient);
    EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
    EXPECT_EQ(observer.heard[0].changedNodes, std::vector<Node*>{first});
    EXPECT_EQ(observer.heard[1].changedNodes, std::vector<Node*>{second});
    EXPECT_FALSE(observer.heard[2].transient);
    EXPECT_EQ(database.getUndoStackSize(), startUndoItems + 1);
    EXPECT_EQ(database.postCommits, 1);
}

// Kinds left out of the immediate hook skip only the hook: their changes
// still commit and reach observers. A new list replaces the old one.
TEST_F(EvaluationWriteTest, KindsLeftOutOfTheValueHookStillCommit)
{
    struct Case {
        std::initializer_list<AttributeType> skipped;
        bool weightHeard;
        bool labelHeard;
    };
    const Case cases[] = {
        {{}, true, true},
        {{AT_INT}, false, true},
        {{AT_FLOAT, AT_STRING}, true, false},
        {{AT_INT, AT_STRING}, false, false},
    };
    int value = 30;
    for (const Case& c : cases) {
        database.skipValueHookFor(c.skipped);
        forget();
        weight(*first) = ++value;
        label(*first) = std::to_wstring(value);
        const std::vector<Attribute*>& hooked = database.valueChangedImmediate;
        EXPECT_EQ(std::ranges::count(hooked, &weight(*first)), c.weightHeard ? 1 : 0) << value;
        EXPECT_EQ(std::ranges::count(hooked, &label(*first)), c.labelHeard ? 1 : 0) << value;
        ASSERT_EQ(observer.heard.size(), 2u) << value;
        EXPECT_EQ(observer.heard[0].changed, std::vector<std::wstring>{L"Weight"});
        EXPECT_EQ(observer.heard[1].changed, std::vector<std::wstring>{L"Label"});
    }
    database.skipValueHookFor({});
}

// Passes of two databases nest: a computed result stays uncaptured in its
// own database's pass whether or not another database's pass (or a scope
// without a database) runs inside it, and is captured again once its own
// pass has closed; an unmarked write is captured in a pass as well.
TEST_F(EvaluationWriteTest, NestedPassesOfTwoDatabasesLeaveOnlyComputedResultsUncaptured)
{
    test::TestDatabase other(dbDef);
    Node* elsewhere = makeGroup(L"Elsewhere");
    other.nodes().add(elsewhere);
    const auto undoItems = [&] { return database.getUndoStackSize() - startUndoItems; };
    {
        Database::EvaluationScope pass(&database);
        {
            Database::EvaluationScope otherPass(&other);
            Database::EvaluationScope noDatabase(nullptr);
            compute(*first, 51);
            EXPECT_EQ(undoItems(), 0) << "computed in its own pass, inside another";
            compute(*elsewhere, 52);
            EXPECT_EQ(other.getUndoStackSize(), 1) << "only the addition";
            weight(*second) = 53;
            EXPECT_EQ(undoItems(), 1) << "an unmarked write is captured";
        }
        compute(*first, 54);
        EXPECT_EQ(undoItems(), 1) << "computed after the inner pass closed";
        compute(*elsewhere, 55);
        EXPECT_EQ(other.getUndoStackSize(), 2) << "captured once its own pass closed";
    }
    compute(*first, 56);
    EXPECT_EQ(undoItems(), 2) << "captured once no pass runs";
    EXPECT_EQ(weight(*first)(), 56);
}

/// A group that records the value hooks its database calls, in order.
class HookedNode : public Node {
public:
    using Node::Node;
    void postAttributeValueChanged(Attribute* attr) override { heard.emplace_back('p', attr); }
    void onAttributeValueChanged(Attribute* attr) override { heard.emplace_back('o', attr); }
    std::vector<std::pair<char, Attribute*>> heard;

private:
    void destruct() override { this->~HookedNode(); }
};


// A computed result in a pass still reaches its node's hooks and the
// immediate hook its kind asks for; it commits exactly when something is
// pending outside a block (here the subclass's own uncommitted changes),
// inside a block only at the block's end, and never while observers are
// being told.
TEST_F(EvaluationWriteTest, APassKeepsEveryHookAndCommitsOnlyWhatIsPending)
{
    struct Case {
        const char* name;
        bool inBlock;
        bool whileNotifying;
        bool uncommitted;
        bool skipIntHook;
        int commitsInPass;
        int commitsAfter;
    };
    const Case cases[] = {
        {"nothing pending", false, false, false, false, 0, 0},
        {"kind left out of the hook", false, false, false, true, 0, 0},
        {"subclass changes pending", false, false, true, true, 1, 1},
        {"in a block", true, false, false, true, 0, 1},
        {"in a block, subclass changes pending", true, false, true, false, 0, 1},
        {"while notifying", false, true, true, false, 0, 1},
    };
    GroupDefOf<HookedNode> hookedDef(L"HookedGroup");
    auto* hooked = static_cast<HookedNode*>(hookedDef.makeNode(L"Hooked", nullptr, false));
    database.nodes().add(hooked);
    int value = 40;
    for (const Case& c : cases) {
        database.skipValueHookFor(c.skipIntHook ? std::initializer_list<AttributeType>{AT_INT}
                                                : std::initializer_list<AttributeType>{});
        forget();
        hooked->heard.clear();
        ASSERT_TRUE(database.dirtiedAttributes().empty()) << c.name;
        if (c.uncommitted)
            database.dirtiedAttributes().add(&weight(*second));
        const auto computeInPass = [&] {
            Database::EvaluationScope pass(&database);
            compute(*hooked, ++value);
            EXPECT_EQ(database.postCommits, c.commitsInPass) << c.name;
        };
        if (c.whileNotifying) {
            // An observer reads a computed value while it is told of a step.
            struct ComputingObserver : DatabaseObserver {
                std::function<void()> action;
                void onDatabaseChanged(Database*, const ChangeSet&, bool) override
                {
                    if (action)
                        std::exchange(action, nullptr)();
                }
            } computing;
            computing.action = computeInPass;
            database.observers.add(&computing);
            weight(*first) = ++value;
            database.observers.remove(&computing);
            EXPECT_FALSE(computing.action) << c.name;
        } else if (c.inBlock) {
            database.beginChangeBlock(CHANGE_MODE_DEFAULT);
            computeInPass();
            database.endChangeBlock(L"Block");
        } else {
            computeInPass();
        }
        EXPECT_EQ(database.postCommits, c.commitsAfter) << c.name;
        EXPECT_EQ(weight(*hooked)(), value) << c.name;
        const std::vector<std::pair<char, Attribute*>> bothHooks = {{'p', &weight(*hooked)}, {'o', &weight(*hooked)}};
        EXPECT_EQ(hooked->heard, bothHooks) << c.name;
        const bool immediateHook = !c.skipIntHook && !c.whileNotifying;
        EXPECT_EQ(std::ranges::count(database.valueChangedImmediate, &weight(*hooked)), immediateHook ? 1 : 0)
            << c.name;
    }
    database.skipValueHookFor({});
    database.nodes().remove(hooked); // destroyed before its definition
}

} // namespace
} // namespace db

namespace db {
namespace {

/// The byte size of the one undo item a step stores, from its records:
/// 'C' + id + memento bytes per changed attribute, 'A' + id per added
/// member, 'P' + old parent id + id + old index per moved node, then 'T'.
struct ItemSizeCase {
    const char* name;
    std::function<void(test::DatabaseFixture&, Node& first, Node& second)> step;
    int bytes;
};

void PrintTo(const ItemSizeCase& c, std::ostream* os) { *os << c.name; }

class UndoItemSizeTest : public test::DatabaseFixture, public ::testing::WithParamInterface<ItemSizeCase> {};

TEST_P(UndoItemSizeTest, ItemHoldsExactlyItsRecords)
{
    Node* first = addGroup(L"First");
    Node* second = addGroup(L"Second");
    database.clearUndoHistory();
    GetParam().step(*this, *first, *second);
    ASSERT_EQ(database.getUndoStackSize(), 1);
    EXPECT_EQ(database.getUndoMemoryUsage(), GetParam().bytes);
    database.clearUndoHistory();
    EXPECT_EQ(database.getUndoMemoryUsage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UndoItemSizeTest,
    ::testing::Values(
        // C, id, int32 value, T.
        ItemSizeCase{"IntChange", [](test::DatabaseFixture&, Node& a, Node&) { test::DatabaseFixture::weight(a) = 7; }, 1 + 4 + 4 + 1},
        // C, id, the value before the block ("none": an int32 count of UTF-16
        // units, then four units), T.
        ItemSizeCase{"StringChange",
                     [](test::DatabaseFixture&, Node& a, Node&) { test::DatabaseFixture::label(a) = L"ab"; },
                     1 + 4 + 4 + 4 * 2 + 1},
        // Two changes in one block: two change records.
        ItemSizeCase{"TwoChanges",
                     [](test::DatabaseFixture& f, Node& a, Node& b) {
                         ChangeBlock block(&f.database, L"Both");
                         test::DatabaseFixture::weight(a) = 1;
                         test::DatabaseFixture::weight(b) = 2;
                     },
                     2 * (1 + 4 + 4) + 1},
        // A + id of the new node; C + id + count + two member ids of the container.
        ItemSizeCase{"AddNode", [](test::DatabaseFixture& f, Node&, Node&) { f.addGroup(L"Third"); },
                     (1 + 4) + (1 + 4 + 4 + 2 * 4) + 1},
        // P + old parent + id + old index; C for the old container (two
        // members) and for the new one (none).
        ItemSizeCase{"MoveNode", [](test::DatabaseFixture&, Node& a, Node& b) { a.reparent(test::DatabaseFixture::children(b), -1); },
                     (1 + 4 + 4 + 4) + (1 + 4 + 4 + 2 * 4) + (1 + 4 + 4) + 1}),
    [](const ::testing::TestParamInfo<ItemSizeCase>& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace db
