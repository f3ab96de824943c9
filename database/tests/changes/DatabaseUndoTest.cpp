/*
 * Exercises the database's undo and redo history by making real edits and checking what undo, redo
 * and cancel leave behind: values, tree shape, runtime IDs, revision, stack sizes, memory counts,
 * observer reports and log lines. The shared fixture supplies two top-level groups with an empty
 * history and a log of stack notifications. A typical test edits, calls forget() to drop reports
 * of the edit itself, then steps through the history and compares. Objects that were removed and
 * restored are looked up again by runtime ID, since a restore may build new objects. The last
 * tests make an item fail halfway and check that it is rolled back and stays on its stack.
 */
#include "database/tests/support/DatabaseTestTypes.h"

#include "database/changes/UndoItem.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/SaverBinary.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/TestLogger.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db {
namespace test {

/// The newest undo item's record bytes.
struct UndoStackAccess {
    // Needs at least one item on the undo stack, because back() has nothing to return on an empty
    // one. The reference is to the item's own record bytes, so writing through it changes what the
    // next undo reads.
    static MemoryBlock& newestUndoBlock(Database& database) { return database.m_undoStack.back()->getBlock(); }
};

} // namespace test

namespace {

using test::DatabaseFixture;

class UndoTest : public DatabaseFixture {
protected:
    // Order matters here: adding the groups creates history of its own, so it is cleared before
    // the watcher is attached. A test therefore begins with both stacks empty, no logged calls
    // and, after forget(), no earlier reports.
    UndoTest()
    {
        arm = addGroup(L"Arm");
        leg = addGroup(L"Leg");
        database.clearUndoHistory();
        database.undoObservers.add(&stack);
        forget();
    }
    // The watcher is a member of this class and is destroyed before the base class's database, so
    // it has to be detached here or the database would keep a dangling observer.
    ~UndoTest() override { database.undoObservers.remove(&stack); }

    // Writes all five notifications into one list in order of arrival. That lets a test check the
    // order across the two stacks, such as a push onto one being reported before the pop from the
    // other.
    struct StackWatcher final : UndoObserver {
        std::vector<std::string> calls;
        void onUndoStackPushed(Database*) override { calls.push_back("undo push"); }
        void onUndoStackPopped(Database*) override { calls.push_back("undo pop"); }
        void onUndoStackPoppedFront(Database*) override { calls.push_back("undo front"); }
        void onRedoStackPushed(Database*) override { calls.push_back("redo push"); }
        void onRedoStackPopped(Database*) override { calls.push_back("redo pop"); }
    } stack;

    // Arm is top-level node 0 and Leg is node 1. Both pointers go stale once a test removes the
    // node, even if undo brings it back; such tests find it again by runtime ID. A move keeps the
    // object.
    Node* arm = nullptr;
    Node* leg = nullptr;
    // Undo and redo that succeed are expected to log nothing, so most tests end by checking that
    // this is empty; the failing-item tests look for particular messages in it instead.
    test::TestLogger logger;
};

TEST_F(UndoTest, UndoAndRedoOfThreeValuesInOneBlock)
{
    // Closing the block counts as one revision however many values it changed. Undo takes the
    // number back to this one and redo raises it by one again.
    const int revision = database.getRevision();
    {
        ChangeBlock block(&database, L"Pose");
        weight(*arm) = 10;
        weight(*leg) = 20;
        label(*arm) = L"posed";
    }
    EXPECT_EQ(database.getRevision(), revision + 1);
    forget();
    // Drops what the commit itself reported, so that the comparison below sees the undo's own
    // notifications and nothing else.
    stack.calls.clear();

    ASSERT_TRUE(database.canUndo());
    database.undo();
    EXPECT_EQ(weight(*arm)(), 5);
    EXPECT_EQ(weight(*leg)(), 5);
    EXPECT_EQ(label(*arm)(), L"none");
    EXPECT_EQ(database.getRevision(), revision);
    EXPECT_EQ(database.getUndoStackSize(), 0);
    ASSERT_EQ(database.getRedoStackSize(), 1);
    // Index -1 names the newest item of the stack. The description travels with the step, from the
    // undo item to the redo item and back.
    EXPECT_EQ(database.getRedoDescription(-1), L"Pose");
    // The redo item is pushed before the undo item is popped; redo below mirrors this order.
    EXPECT_EQ(stack.calls, (std::vector<std::string>{"redo push", "undo pop"}));
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_FALSE(observer.heard[0].transient);
    // Two weights and one label changed, and they arrive together in a single report that is not
    // transient.
    EXPECT_EQ(observer.heard[0].changed.size(), 3u);
    // Undo runs no pre-commit hook and no postCommit.
    EXPECT_EQ(database.preCommits, 0);
    EXPECT_EQ(database.postCommits, 0);
    EXPECT_FALSE(database.hasState(0xFF));

    stack.calls.clear();
    ASSERT_TRUE(database.canRedo());
    database.redo();
    EXPECT_EQ(weight(*arm)(), 10);
    EXPECT_EQ(weight(*leg)(), 20);
    EXPECT_EQ(label(*arm)(), L"posed");
    EXPECT_EQ(database.getRevision(), revision + 1);
    EXPECT_EQ(database.getRedoStackSize(), 0);
    EXPECT_EQ(database.getUndoDescription(-1), L"Pose");
    EXPECT_EQ(stack.calls, (std::vector<std::string>{"undo push", "redo pop"}));
    // There was no forget() since the undo, so its report and the redo's are both counted.
    EXPECT_EQ(observer.heard.size(), 2u);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(UndoTest, UndoTakesAnAddedNodeOut)
{
    const int nodes = database.getTotalNodeCount();
    Node* hand = makeGroup(L"Hand");
    // Finger is attached while Hand is still outside the database, so this leaves no undo step.
    // Adding Hand then brings in two nodes with one step, and one undo takes both out.
    children(*hand).add(makeGroup(L"Finger"));
    children(*arm).add(hand);
    EXPECT_EQ(database.getTotalNodeCount(), nodes + 2);
    const int handID = hand->getRuntimeID();
    forget();

    database.undo();
    EXPECT_EQ(children(*arm).size(), 0u);
    EXPECT_EQ(database.getTotalNodeCount(), nodes);
    EXPECT_EQ(database.lookupNode(handID), nullptr);
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(observer.heard[0].removed.size(), 2u);
    // The child is listed before its parent, so the subtree's root comes last. The removed nodes
    // are gone by now, so the pointer is compared but not followed.
    EXPECT_EQ(observer.heard[0].removed.back(), hand);
}

// A matrix turned into NaNs in a block (or back from them) is a change:
// the matrices' own comparison lets a NaN difference pass, and the memento
// of the block was dropped with it, so cancel and undo left the NaNs in
// place (a load of a damaged file into a scene, cancelled, kept its NaNs).
TEST_F(UndoTest, AMatrixTurnedIntoNaNsComesBackOnCancelAndUndo)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const KQP::Matrix34 identity(1);
    KQP::Matrix34 broken(1);
    broken.rows[3] = KQP::Vector3(nan, nan, nan);
    DynamicMatrix34Attribute* frame = nullptr;
    {
        ChangeBlock block(&database, L"Add");
        // The attribute is added in a block of its own. Undoing the later step then leaves the
        // attribute in place, and this pointer stays usable to the end of the test.
        frame = arm->addDynamicMatrix34(L"Frame", identity);
    }
    // Compares the bytes, because the matrices' own comparison could not tell a leftover NaN from
    // the identity's number.
    const auto isIdentity = [&] { return std::memcmp(&frame->getValue(), &identity, sizeof identity) == 0; };
    // A NaN is unequal even to itself, so the broken state is recognised with isnan on one of the
    // three values set above.
    const auto isBroken = [&] { return std::isnan(frame->getValue().rows[3].y); };

    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    frame->setValue(broken);
    database.cancel();
    EXPECT_TRUE(isIdentity());

    {
        ChangeBlock block(&database, L"Break");
        frame->setValue(broken);
    }
    ASSERT_EQ(database.getUndoDescription(-1), L"Break");
    ASSERT_TRUE(database.undo());
    EXPECT_TRUE(isIdentity());
    ASSERT_TRUE(database.redo());
    EXPECT_TRUE(isBroken());

    // And back from NaNs: the NaNs return on cancel.
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    frame->setValue(identity);
    database.cancel();
    EXPECT_TRUE(isBroken());
}

TEST_F(UndoTest, UndoAndRedoOfAMove)
{
    // Leg leaves the top level as it goes under Arm, so the top-level count falls from 2 to 1. Arm
    // had no children, which puts Leg at index 0 there.
    ASSERT_TRUE(leg->reparent(children(*arm), -1));
    EXPECT_EQ(database.nodes().size(), 1u);
    database.undo();
    ASSERT_EQ(database.nodes().size(), 2u);
    // Undo moves the same object back to its old index 1. It is not rebuilt, so the pointer held
    // since the fixture's constructor still matches.
    EXPECT_EQ(database.nodes().getNode(1), leg);
    EXPECT_EQ(children(*arm).size(), 0u);
    database.redo();
    EXPECT_EQ(database.nodes().size(), 1u);
    EXPECT_EQ(children(*arm).getNode(0), leg);
    database.undo();
    EXPECT_EQ(database.nodes().getNode(1), leg);
    EXPECT_TRUE(logger.lines.empty());
}

// A large container files its nodes by name; names that undo, redo and a
// binary load put back without the name rules must reach the filing too.
TEST_F(UndoTest, RestoredAndLoadedNamesCountInALargeContainer)
{
    std::vector<Node*> nodes;
    {
        // With Arm and Leg these thirty groups make 32 top-level nodes. Index i in the vector
        // holds the node that starts out as N followed by i.
        ChangeBlock block(&database, L"Fill");
        for (int i = 0; i < 30; ++i)
            nodes.push_back(addGroup(L"N" + std::to_wstring(i)));
    }
    {
        ChangeBlock block(&database, L"Swap");
        // The swap goes through a spare name because a name already taken in the container would
        // be altered on the way in, as the late N1 further down shows. After the block, nodes[1]
        // is N2 and nodes[2] is N1.
        nodes[1]->setName(L"Tmp");
        nodes[2]->setName(L"N1");
        nodes[1]->setName(L"N2");
    }
    const auto id = [](Node* n) { return std::to_wstring(n->getNodeID()); };
    NodeContainer& top = database.nodes();
    EXPECT_EQ(top.find(L"N1"), nodes[2]);
    // Undo has to put back N1 and N2 while the other node may still hold the name, so it bypasses
    // the rule that makes names unique. The lookups below check that the name index followed.
    ASSERT_TRUE(database.undo());
    EXPECT_EQ(top.find(L"N1"), nodes[1]);
    EXPECT_EQ(top.find(L"N2"), nodes[2]);
    ASSERT_TRUE(database.redo());
    EXPECT_EQ(top.find(L"N1"), nodes[2]);
    EXPECT_EQ(top.find(L"N2"), nodes[1]);
    EXPECT_EQ(top.find(L"Tmp"), nullptr);
    // N1 belongs to nodes[2] at this point, so the newcomer gets its own node ID appended to the
    // name. A stale index would let the duplicate through.
    Node* late = addGroup(L"N1");
    EXPECT_EQ(late->getName(), L"N1" + id(late));

    // A binary load into a node restores its name through its member list.
    std::unique_ptr<Node> source(makeGroup(L"Fresh"));
    MemoryBlock bytes;
    MemoryOutputStream out(bytes, UCS2Encoding);
    ASSERT_TRUE(SaverBinary(out, 0).save(*source));
    MemoryInputStream in(bytes);
    ASSERT_TRUE(LoaderBinary(in, 0, nullptr).load(*nodes[5]));
    EXPECT_EQ(nodes[5]->getName(), L"Fresh");
    EXPECT_EQ(top.find(L"Fresh"), nodes[5]);
    // Fresh is now the name of the node that used to be N5. The added ID shows that the container
    // knows the loaded name and treats it as taken.
    Node* second = addGroup(L"Fresh");
    EXPECT_EQ(second->getName(), L"Fresh" + id(second));
    EXPECT_TRUE(logger.lines.empty());
}

// One step moves a child out of a node and then removes the node. Undo puts
// the node back before it moves the child home, redo moves the child away
// again before it takes the node out; the moved child stays the same node
// object throughout and siblings that stayed come back once, in place.
TEST_F(UndoTest, MoveOutOfANodeThenItsRemovalUndoAndRedo)
{
    // The children Body starts with and the index of the one that moves. The three cases leave
    // Body empty, leave a sibling that stood after the mover, and leave one that stood before it.
    struct Case {
        std::vector<std::wstring> kids;
        unsigned moved;
    };
    const Case cases[] = {
        {{L"Hand"}, 0},
        {{L"Hand", L"Elbow"}, 0},
        {{L"Hand", L"Elbow"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kids.size() << " kids, moving " << c.moved);
        Node* body = addGroup(L"Body");
        const unsigned bodyIndex = database.nodes().size() - 1;
        for (const std::wstring& name : c.kids)
            children(*body).add(makeGroup(name));
        Node* mover = children(*body).getNode(c.moved);
        // Body is destroyed by the step and rebuilt by undo, so it is followed by its runtime ID
        // and not by its pointer.
        const int bodyID = body->getRuntimeID();
        const int nodes = database.getTotalNodeCount();
        {
            ChangeBlock block(&database, L"Move and drop");
            ASSERT_TRUE(mover->reparent(children(*leg), -1));
            database.nodes().remove(body);
        }
        // Body goes together with the children that stayed, while the mover survives under Leg.
        // With two children that is Body plus one sibling, two nodes fewer, which equals the
        // number of children.
        ASSERT_EQ(database.getTotalNodeCount(), nodes - static_cast<int>(c.kids.size()));

        // Also points body at the rebuilt node, which the clean-up at the end of the round relies
        // on. A failed ASSERT in here leaves just the lambda, so the caller checks
        // HasFatalFailure() before it goes on.
        auto expectAsBefore = [&] {
            body = database.lookupNode(bodyID);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(database.nodes().getNode(bodyIndex), body);
            ASSERT_EQ(children(*body).size(), c.kids.size());
            for (unsigned i = 0; i < c.kids.size(); ++i)
                EXPECT_EQ(children(*body).getNode(i)->getName(), c.kids[i]);
            // Compared by address: the sibling may be a new object of the same name, but the mover
            // has to be the very node that was moved.
            EXPECT_EQ(children(*body).getNode(c.moved), mover);
            EXPECT_EQ(children(*leg).size(), 0u);
            EXPECT_EQ(database.getTotalNodeCount(), nodes);
        };
        EXPECT_TRUE(database.undo());
        expectAsBefore();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(database.redo());
        EXPECT_EQ(database.lookupNode(bodyID), nullptr);
        ASSERT_EQ(children(*leg).size(), 1u);
        EXPECT_EQ(children(*leg).getNode(0), mover);
        EXPECT_EQ(database.getTotalNodeCount(), nodes - static_cast<int>(c.kids.size()));
        EXPECT_TRUE(database.undo());
        expectAsBefore();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(logger.lines.empty());

        // Returns to Arm and Leg alone, with an empty history, for the next case. The mover is
        // back under Body after the last undo and goes with it.
        database.nodes().remove(body);
        database.clearUndoHistory();
    }
}

/// A step on the tree Arm{Hand{Finger, Thumb}, Elbow}, Leg{Knee}; `node`
/// finds a node of the tree by name.
struct SubtreeStep {
    using NodeByName = std::function<Node*(const wchar_t*)>;
    // Becomes part of the generated test name, so it has to be made of letters, digits or
    // underscores and differ from the others.
    const char* name;
    // Runs twice in the same test, once to be cancelled and once to be committed. It must ask for
    // its nodes by name on each run, as the cancel may have replaced the objects.
    std::function<void(UndoTest&, const NodeByName& node)> edit;
};

// Found by GoogleTest through the parameter's namespace, so that failures print the step's name
// and not its raw bytes.
void PrintTo(const SubtreeStep& step, std::ostream* os) { *os << step.name; }

class RemovedSubtreeStepTest : public UndoTest, public ::testing::WithParamInterface<SubtreeStep> {
protected:
    /// Names, runtime IDs, weights and nesting of every node, and the counts;
    /// a node that does not know its container, or that its runtime ID does
    /// not find, is marked.
    std::string snapshot()
    {
        // The text opens with the node total, a slash and the attribute total. A leaf Finger with
        // runtime ID 12 and weight 7 would then read Finger#12=7{}, with child nodes written
        // inside the braces.
        std::string out = std::to_string(database.getTotalNodeCount()) + "/" +
                          std::to_string(database.getTotalAttributeCount()) + ":";
        appendNodes(database.nodes(), out);
        return out;
    }

private:
    void appendNodes(NodeContainer& container, std::string& out)
    {
        // Walks in container order and goes into the children before the next sibling, so a node
        // restored at the wrong index or depth changes the text.
        for (unsigned i = 0; i < container.size(); ++i) {
            Node* n = container.getNode(i);
            // The name is narrowed character by character, which is enough for the plain ASCII
            // names used here.
            out += std::string(n->getName().begin(), n->getName().end()) + "#" + std::to_string(n->getRuntimeID()) +
                   "=" + std::to_string(weight(*n)()) + "{";
            if (n->getParentAttribute() != &container)
                out += "(wrong parent)";
            if (database.lookupNode(n->getRuntimeID()) != n)
                out += "(not registered)";
            appendNodes(children(*n), out);
            out += "}";
        }
    }
};

// One step edits inside a subtree and then removes the subtree. Cancelling
// the step, and undoing it, bring back the tree exactly as it was (the same
// runtime IDs, values and places); redo brings back the tree as the step
// left it.
TEST_P(RemovedSubtreeStepTest, CancelUndoAndRedoRestoreTheWholeTree)
{
    std::map<std::wstring, int> ids{{L"Arm", arm->getRuntimeID()}, {L"Leg", leg->getRuntimeID()}};
    // Parents have to stand before their children, since the loop below looks up the parent's ID
    // while it builds the tree.
    const std::pair<const wchar_t*, const wchar_t*> tree[] = {
        {L"Hand", L"Arm"}, {L"Finger", L"Hand"}, {L"Thumb", L"Hand"}, {L"Elbow", L"Arm"}, {L"Knee", L"Leg"}};
    // Resolves the name to a runtime ID and the ID to the current object on each call, so it keeps
    // working after a restore. It holds the map by reference and so sees names added later; an
    // unknown name throws.
    const SubtreeStep::NodeByName node = [&](const wchar_t* name) { return database.lookupNode(ids.at(name)); };
    for (const auto& [name, parent] : tree) {
        Node* n = makeGroup(name);
        ids[name] = n->getRuntimeID();
        children(*node(parent)).add(n);
    }
    // Differs from the 5 a new group starts with, so a Finger rebuilt with default values would
    // show up in the snapshot.
    weight(*node(L"Finger")) = 7;
    const std::string before = snapshot();

    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    GetParam().edit(*this, node);
    database.cancel();
    EXPECT_EQ(snapshot(), before);

    {
        ChangeBlock block(&database, L"Edit and remove");
        GetParam().edit(*this, node);
    }
    const std::string after = snapshot();
    // Without a visible difference the comparisons below would pass even if undo and redo did
    // nothing.
    ASSERT_NE(after, before);
    // The first round undoes the item written by the block. The second one undoes the item that
    // the redo wrote, so both kinds are put to the test.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(database.undo());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(database.redo());
        EXPECT_EQ(snapshot(), after);
    }
    EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RemovedSubtreeStepTest,
    ::testing::Values(
        SubtreeStep{"MoveOutThenRemove",
                    [](UndoTest& test, const SubtreeStep::NodeByName& node) {
                        // Finger lands in front of Knee at index 0 and outlives Arm, whose removal
                        // takes Hand, Thumb and Elbow. What remains is Leg with Finger and Knee.
                        node(L"Finger")->reparent(test.children(*node(L"Leg")), 0);
                        test.database.nodes().remove(node(L"Arm"));
                    }},
        SubtreeStep{"MoveInThenRemoveTheReceiver",
                    [](UndoTest& test, const SubtreeStep::NodeByName& node) {
                        // Knee is placed between Finger and Thumb and then goes down with Hand.
                        // Undo must return it to Leg although it was removed as part of another
                        // subtree.
                        node(L"Knee")->reparent(test.children(*node(L"Hand")), 1);
                        test.children(*node(L"Arm")).remove(node(L"Hand"));
                    }},
        SubtreeStep{"MoveWithinThenRemove",
                    [](UndoTest& test, const SubtreeStep::NodeByName& node) {
                        // Both the old and the new parent lie inside Arm, so the moved node is
                        // removed too, from a place it did not have before the step.
                        node(L"Finger")->reparent(test.children(*node(L"Elbow")), -1);
                        test.database.nodes().remove(node(L"Arm"));
                    }},
        SubtreeStep{"RemoveAddChangeThenRemoveTheParent",
                    [](UndoTest& test, const SubtreeStep::NodeByName& node) {
                        test.children(*node(L"Hand")).remove(node(L"Finger"));
                        // Nail exists only within this step, so cancel and undo must not bring it
                        // back with Arm, while Finger, removed a line earlier, has to return.
                        test.children(*node(L"Hand")).add(test.makeGroup(L"Nail"));
                        test.weight(*node(L"Thumb")) = 9;
                        test.database.nodes().remove(node(L"Arm"));
                    }}),
    [](const ::testing::TestParamInfo<SubtreeStep>& tested) { return std::string(tested.param.name); });

// Four transient commits set 10, 20, 30 and 40, yet the block leaves one undo item. Undo goes back
// to the 5 from before the block and not to the 30 of the previous commit.
TEST_F(UndoTest, TransientBlockIsUndoneAsOneStep)
{
    database.beginChangeBlock(CHANGE_MODE_TRANSIENT);
    for (int step = 1; step <= 4; ++step) {
        weight(*arm) = step * 10;
        database.commitTransient();
    }
    database.endChangeBlock(L"Drag");
    EXPECT_EQ(database.getUndoStackSize(), 1);
    database.undo();
    EXPECT_EQ(weight(*arm)(), 5);
    EXPECT_EQ(database.getUndoStackSize(), 0);
}

TEST_F(UndoTest, NothingHappensInsideABlockOrWithEmptyStacks)
{
    database.undo();
    database.redo();
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_TRUE(stack.calls.empty());

    // Puts an item on the undo stack, so that the refusal below is due to the open block and not
    // to an empty stack.
    weight(*arm) = 30;
    forget();
    database.beginChangeBlock(CHANGE_MODE_DEFAULT);
    EXPECT_FALSE(database.canUndo());
    database.undo();
    EXPECT_EQ(weight(*arm)(), 30);
    database.endChangeBlock(L"Nothing");
    EXPECT_TRUE(database.canUndo());
    EXPECT_FALSE(database.canRedo());
}

/// Arm and Leg, then their members and children, as text.
std::wstring describeGroups(Node& first, Node& second)
{
    // A fresh Arm reads Arm{5,none,keys} and one with a single key of 7 reads Arm{5,none,keys 7}.
    // Runtime IDs are left out on purpose: histories built one after the other have different IDs
    // but should describe alike.
    std::wstring text;
    // Held in a std::function because the lambda calls itself for the children, which it can do
    // only through a name it captures by reference.
    std::function<void(Node&)> describe = [&](Node& node) {
        text += node.getName() + L"{" + std::to_wstring(DatabaseFixture::weight(node)()) + L"," +
                DatabaseFixture::label(node)() + L",keys";
        AttributeArray& keys = DatabaseFixture::keys(node);
        for (unsigned i = 0; i < keys.size(); ++i)
            text += L" " + std::to_wstring(keys.getAttribute(i)->asComposite()->getAttribute(0)->asInt()->getValue());
        NodeContainer& kids = DatabaseFixture::children(node);
        for (unsigned i = 0; i < kids.size(); ++i)
            describe(*kids.getNode(i));
        text += L"}";
    };
    describe(first);
    describe(second);
    return text;
}

TEST_F(UndoTest, UndoDroppingRedoMatchesUndoThenClearingRedo)
{
    // Values in a block, a subtree added, array elements added, edited and
    // removed, a child removed: each undone by the general pair and by the
    // path that writes no redo item, from the same history.
    const auto makeHistory = [this] {
        {
            ChangeBlock block(&database, L"Pose");
            weight(*arm) = 10;
            label(*leg) = L"posed";
        }
        Node* hand = makeGroup(L"Hand");
        children(*hand).add(makeGroup(L"Finger"));
        // Hand is still outside the database here, so neither its weight nor its Finger makes a
        // step; both come in with the add below.
        weight(*hand) = 44;
        children(*arm).add(hand);
        keys(*arm).resize(3);
        keys(*arm).getAttribute(1)->asComposite()->getAttribute(0)->asInt()->setValue(7);
        // Removing element 0 moves the element with the 7 from index 1 to index 0, so its undo has
        // to restore positions as well as the element.
        keys(*arm).removeAt(0);
        children(*leg).add(makeGroup(L"Foot"));
        children(*leg).removeAttribute(children(*leg).getNode(0));
    };
    // What can be seen after one undo. The defaulted comparison covers all six members, so the two
    // ways of undoing must agree on reports, revision and stack size as well as on the groups'
    // state.
    struct Step {
        std::wstring state;
        std::vector<std::wstring> changed, added;
        // Removed nodes are gone once the report is delivered.
        size_t removed = 0;
        int revision = 0;
        int undoItems = 0;
        bool operator==(const Step&) const = default;
    };
    const auto names = [](const std::vector<Node*>& nodes) {
        std::vector<std::wstring> out;
        for (const Node* node : nodes)
            out.push_back(node->getName());
        return out;
    };
    // Undoes the whole history with the given function and returns one record per step. The
    // function must leave the redo stack empty, which is checked after each step.
    const auto undoAll = [&](const std::function<bool()>& undoStep) {
        std::vector<Step> steps;
        // One plain undo first, so that the redo stack holds an older item.
        database.undo();
        forget();
        stack.calls.clear();
        while (database.canUndo()) {
            EXPECT_TRUE(undoStep());
            EXPECT_EQ(observer.heard.size(), 1u);
            Step step{describeGroups(*arm, *leg), {}, {}, 0, database.getRevision(), database.getUndoStackSize()};
            for (const test::Heard& heard : observer.heard) {
                step.changed.insert(step.changed.end(), heard.changed.begin(), heard.changed.end());
                // Names are copied at once, while the added nodes are still in the database; a
                // later undo in this loop may take them out again.
                step.added = names(heard.added);
                step.removed = heard.removed.size();
            }
            EXPECT_EQ(database.getRedoStackSize(), 0);
            steps.push_back(step);
            forget();
        }
        return steps;
    };

    makeHistory();
    // Here undo pushes its redo item as usual and the clearing then drops it, in the first round
    // together with the older item.
    const std::vector<Step> general = undoAll([this] {
        const bool undone = database.undo();
        database.clearRedoStack();
        return undone;
    });
    // The first run undid all its steps, so the groups, the revision and both stacks are back
    // where they started and the second history can be compared number for number.
    makeHistory();
    const std::vector<Step> dropping = undoAll([this] { return database.undoDroppingRedo(); });

    // The history has seven edits, counting the Pose block as one. One of them is undone before
    // the recording starts, which leaves at least six.
    EXPECT_GE(general.size(), 6u);
    ASSERT_EQ(general.size(), dropping.size());
    for (size_t i = 0; i < general.size(); ++i)
        EXPECT_TRUE(general[i] == dropping[i])
            << i << ": " << std::string(general[i].state.begin(), general[i].state.end()) << " / "
            << std::string(dropping[i].state.begin(), dropping[i].state.end());
    // The older redo item is dropped too; the step's own is never pushed.
    std::vector<std::string> expected{"undo pop", "redo pop"};
    // Starts at 1 because the first step is already covered by the two entries above. Six steps
    // give seven notifications.
    for (size_t i = 1; i < dropping.size(); ++i)
        expected.push_back("undo pop");
    EXPECT_EQ(stack.calls, expected);
    EXPECT_EQ(database.getUndoMemoryUsage(), 0);
    EXPECT_TRUE(logger.lines.empty());
}

// The counts come from one byte each for C and T, four for the id, four for an int32 or a unit
// count and two per character: none takes 1 + 4 + 4 + 8 + 1 = 18 and x takes 12. An item holds the
// value it will restore, so its size changes as the step crosses to the other stack.
TEST_F(UndoTest, MemoryUsageFollowsBothStacks)
{
    weight(*arm) = 7;   // C, id, int32, T: 10 bytes
    label(*arm) = L"x"; // C, id, "none" as count and four units, T: 18 bytes
    EXPECT_EQ(database.getUndoMemoryUsage(), 28);
    database.undo();    // the redo item holds the value "x": 12 bytes
    EXPECT_EQ(database.getUndoMemoryUsage(), 10 + 12);
    database.undo();    // the redo item holds 7: 10 bytes
    EXPECT_EQ(database.getUndoMemoryUsage(), 12 + 10);
    database.redo();
    database.redo();
    EXPECT_EQ(database.getUndoMemoryUsage(), 28);
    // A new commit empties the redo stack.
    database.undo();
    weight(*leg) = 1;
    EXPECT_EQ(database.getRedoStackSize(), 0);
    // What is left are the undo items of Arm's weight and Leg's weight, 10 bytes each. The 12-byte
    // redo item for the label went with the new commit.
    EXPECT_EQ(database.getUndoMemoryUsage(), 10 + 10);
}

// Every step's records pass through one scratch block, given back after a
// large step: each item still holds exactly its own records.
TEST_F(UndoTest, ItemsAroundALargeStepHoldOnlyTheirOwnRecords)
{
    label(*arm) = std::wstring(50000, L'q'); // holds "none": 18 bytes
    label(*arm) = L"short";                  // C, id, count, 50000 units, T
    weight(*arm) = 7;                        // 10 bytes
    EXPECT_EQ(database.getUndoMemoryUsage(), 18 + (1 + 4 + 4 + 100000 + 1) + 10);
    database.undo();
    // Restores the long text and writes a redo item for the short one, so a small item is made
    // right after the large record has been read.
    database.undo();
    EXPECT_EQ(label(*arm)(), std::wstring(50000, L'q'));
    database.undo();
    EXPECT_EQ(label(*arm)(), L"none");
    EXPECT_EQ(weight(*arm)(), 5);
    for (int i = 0; i < 3; ++i)
        database.redo();
    EXPECT_EQ(label(*arm)(), L"short");
    EXPECT_EQ(weight(*arm)(), 7);
    // All three steps have been written anew by undo and by redo. The same total shows that no
    // bytes of the large step ended up in its small neighbours.
    EXPECT_EQ(database.getUndoMemoryUsage(), 18 + (1 + 4 + 4 + 100000 + 1) + 10);
}

TEST_F(UndoTest, RedoRespectsTheUndoLimit)
{
    weight(*arm) = 1;
    weight(*arm) = 2;
    database.undo();
    database.undo();
    // The limit is lowered while the undo stack is empty and two steps wait for redo. Both can
    // still be redone; it is the undo stack that may not grow past one.
    database.setMaxUndoItems(1);
    stack.calls.clear();
    database.redo();
    database.redo();
    EXPECT_EQ(database.getUndoStackSize(), 1);
    EXPECT_EQ(weight(*arm)(), 2);
    // The second redo makes two undo items, so the oldest is dropped from the front. This happens
    // after the push and before the redo item is popped.
    EXPECT_EQ(stack.calls,
              (std::vector<std::string>{"undo push", "redo pop", "undo push", "undo front", "redo pop"}));
}

TEST_F(UndoTest, RemovedSubtreeComesBackWithValuesAndRuntimeIDs)
{
    Node* kid = makeGroup(L"Kid");
    children(*arm).add(kid);
    weight(*kid) = 33;
    keys(*kid).insert(0, false);
    keys(*kid).getAttribute(0)->asComposite()->getAttribute(0)->asInt()->setValue(250);
    // IDs are noted now because the removal destroys these objects and the fixture's arm pointer
    // with them.
    const int armID = arm->getRuntimeID();
    const int kidID = kid->getRuntimeID();
    const int kidWeightID = weight(*kid).getRuntimeID();
    const int nodes = database.getTotalNodeCount();
    const int attributes = database.getTotalAttributeCount();
    {
        ChangeBlock block(&database, L"Drop arm");
        weight(*kid) = 34; // the item keeps the value from before the block
        database.nodes().remove(arm);
    }
    EXPECT_EQ(database.lookupNode(armID), nullptr);
    EXPECT_EQ(database.getTotalNodeCount(), nodes - 2);
    EXPECT_EQ(database.getUndoDescription(-1), L"Drop arm");
    forget();

    database.undo();
    Node* armBack = database.lookupNode(armID);
    ASSERT_NE(armBack, nullptr);
    EXPECT_EQ(database.nodes().getNode(0), armBack);
    EXPECT_EQ(armBack->getName(), L"Arm");
    Node* kidBack = database.lookupNode(kidID);
    ASSERT_NE(kidBack, nullptr);
    EXPECT_EQ(children(*armBack).getNode(0), kidBack);
    EXPECT_EQ(weight(*kidBack)(), 33);
    // Attributes inside the subtree keep their runtime IDs as well. Records name their attribute
    // by ID, so older items for Kid's weight could not be applied if it came back under a new one.
    EXPECT_EQ(database.lookupAttribute(kidWeightID), &weight(*kidBack));
    ASSERT_EQ(keys(*kidBack).size(), 1u);
    EXPECT_EQ(keys(*kidBack).getAttribute(0)->asComposite()->getAttribute(0)->asInt()->getValue(), 250);
    EXPECT_EQ(database.getTotalNodeCount(), nodes);
    EXPECT_EQ(database.getTotalAttributeCount(), attributes);
    ASSERT_EQ(observer.heard.size(), 1u);
    // Arm and Kid are both reported as added, not just the root of the restored subtree.
    EXPECT_EQ(observer.heard[0].added.size(), 2u);

    database.redo();
    EXPECT_EQ(database.lookupNode(armID), nullptr);
    EXPECT_EQ(database.nodes().size(), 1u);
    database.undo();
    EXPECT_NE(database.lookupNode(armID), nullptr);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(UndoTest, UndoneAdditionComesBackOnRedo)
{
    Node* hand = makeGroup(L"Hand");
    children(*hand).add(makeGroup(L"Finger"));
    // Set before Hand joins the database, so no record of its own carries the 44. It returns on
    // redo only if the undo saved the subtree's contents when taking it out.
    weight(*hand) = 44;
    children(*arm).add(hand);
    const int handID = hand->getRuntimeID();
    database.undo();
    EXPECT_EQ(database.lookupNode(handID), nullptr);
    database.redo();
    Node* back = database.lookupNode(handID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(children(*arm).getNode(0), back);
    EXPECT_EQ(weight(*back)(), 44);
    ASSERT_EQ(children(*back).size(), 1u);
    EXPECT_EQ(children(*back).getNode(0)->getName(), L"Finger");
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(UndoTest, RemovedArrayElementComesBack)
{
    keys(*arm).insert(0, false);
    keys(*arm).insert(1, false);
    keys(*arm).getAttribute(1)->asComposite()->getAttribute(0)->asInt()->setValue(7);
    // The element holding 7 slides from index 1 to 0. Undo inserts the removed one in front of it
    // again, which pushes the 7 back to index 1.
    keys(*arm).removeAt(0);
    ASSERT_EQ(keys(*arm).size(), 1u);
    database.undo();
    ASSERT_EQ(keys(*arm).size(), 2u);
    EXPECT_EQ(keys(*arm).getAttribute(1)->asComposite()->getAttribute(0)->asInt()->getValue(), 7);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(UndoTest, RemovedDynamicAttributeComesBackWithItsValueAndName)
{
    Attribute* mass = nullptr;
    {
        ChangeBlock block(&database, L"Add mass");
        mass = arm->addDynamicFloat(L"Mass", 0.5f, 0.0f, 10.0f);
        ASSERT_NE(mass, nullptr);
        // The 2.5 differs from the 0.5 given at creation, so the check after undo tells a restored
        // value from a freshly created attribute.
        mass->asFloat()->setValue(2.5f);
    }
    const int massID = mass->getRuntimeID();
    ASSERT_EQ(database.lookupAttribute(massID), mass);
    {
        ChangeBlock block(&database, L"Drop mass");
        ASSERT_TRUE(arm->removeAttribute(mass));
    }
    EXPECT_EQ(arm->findAttribute(L"Mass"), nullptr);
    EXPECT_EQ(database.lookupAttribute(massID), nullptr);

    database.undo();
    Attribute* back = arm->findAttribute(L"Mass");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isDynamic());
    EXPECT_EQ(back->getName(), L"Mass");
    ASSERT_NE(back->asFloat(), nullptr);
    EXPECT_EQ(back->asFloat()->getValue(), 2.5f);
    EXPECT_EQ(back->getRuntimeID(), massID);
    EXPECT_EQ(database.lookupAttribute(massID), back);
    EXPECT_EQ(database.getRedoDescription(-1), L"Drop mass");

    database.redo();
    EXPECT_EQ(arm->findAttribute(L"Mass"), nullptr);
    EXPECT_EQ(database.lookupAttribute(massID), nullptr);
    // This undo reads the item that the redo wrote, so name and value have to survive a second
    // passage too.
    database.undo();
    ASSERT_NE(arm->findAttribute(L"Mass"), nullptr);
    EXPECT_EQ(arm->findAttribute(L"Mass")->asFloat()->getValue(), 2.5f);
    EXPECT_TRUE(logger.lines.empty());
}

// Clearing removes the dynamic attributes in member order. The change set
// lists removed items newest first, so it names them last to first; undo
// brings all three back, in order, as one step.
TEST_F(UndoTest, ClearingDynamicAttributesRemovesThemInMemberOrder)
{
    // Copies the names during the callback, since the removed attributes may be gone once the
    // report has been delivered.
    struct RemovalWatcher : DatabaseObserver {
        std::vector<std::wstring> removed;
        void onDatabaseChanged(Database*, const ChangeSet& changes, bool) override
        {
            for (Attribute* a : changes.RemovedAttributes())
                removed.push_back(a->getName());
        }
    } watcher;
    {
        ChangeBlock block(&database, L"Add three");
        arm->addDynamicInt(L"A", 0, 0, 9);
        arm->addDynamicBool(L"B", false);
        arm->addDynamicString(L"C", L"");
    }
    // Attached after the attributes were added and detached before the undo, so it hears the
    // clearing alone. It is a local object and must not stay registered when the test ends.
    database.observers.add(&watcher);
    arm->clearDynamicAttributes();
    database.observers.remove(&watcher);
    EXPECT_EQ(watcher.removed, (std::vector<std::wstring>{L"C", L"B", L"A"}));
    EXPECT_EQ(database.getUndoDescription(-1), L"clear dynamic attributes");

    ASSERT_TRUE(database.undo());
    std::vector<Attribute*> back;
    arm->getDynamicAttributes(back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->getName(), L"A");
    EXPECT_EQ(back[1]->getName(), L"B");
    EXPECT_EQ(back[2]->getName(), L"C");
    EXPECT_TRUE(logger.lines.empty());
}

// The parameter picks the direction: true makes the item fail in undo, false in redo.
class FailingItemTest : public UndoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailingItemTest, IsRolledBackAndKept)
{
    // The item first restores Arm's members, then fails to find Leg's
    // weight: Leg left the database without an undo record (the
    // container's changes are kept out of undo items).
    const bool undoing = GetParam();
    Node* hand = makeGroup(L"Hand");
    const int handID = hand->getRuntimeID();
    // For the redo case Arm's final state is built first, the block takes it apart and an undo
    // restores it. Both directions thus reach the failing call with weight 10, label posed, one
    // child and one key, so the same checks serve both.
    if (!undoing) {
        weight(*arm) = 10;
        label(*arm) = L"posed";
        children(*arm).add(hand);
        keys(*arm).insert(0, false);
    }
    {
        ChangeBlock block(&database, L"Pose");
        if (undoing) {
            weight(*arm) = 10;
            label(*arm) = L"posed";
            children(*arm).add(hand);
            keys(*arm).insert(0, false);
        } else {
            weight(*arm) = 5;
            label(*arm) = L"none";
            children(*arm).remove(hand);
            keys(*arm).removeAt(0);
        }
        weight(*leg) = 20;
    }
    if (!undoing) {
        ASSERT_TRUE(database.undo());
    }
    // Keeps the removal out of the history. As an ordinary commit it would add an undo item on top
    // of Pose and empty the redo stack, and the item under test would no longer be next.
    database.uncached.push_back(&database.nodes());
    database.nodes().remove(leg);
    database.uncached.clear();
    const int undoItems = database.getUndoStackSize();
    const int redoItems = database.getRedoStackSize();
    ASSERT_EQ(undoing ? undoItems : redoItems, 1);
    const int revision = database.getRevision();
    const int nodes = database.getTotalNodeCount();
    const int attributes = database.getTotalAttributeCount();
    forget();
    stack.calls.clear();

    // The second attempt shows that the item was neither used up nor altered by the first failure:
    // it fails again in the same way from the same state.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        logger.lines.clear();
        EXPECT_FALSE(undoing ? database.undo() : database.redo());
        EXPECT_EQ(weight(*arm)(), 10);
        EXPECT_EQ(label(*arm)(), L"posed");
        // An attribute the failed item took out comes back as a new object
        // with its runtime ID, as after a cancelled block.
        ASSERT_EQ(children(*arm).size(), 1u);
        EXPECT_EQ(database.lookupNode(handID), children(*arm).getNode(0));
        EXPECT_EQ(children(*arm).getNode(0)->getName(), L"Hand");
        EXPECT_EQ(keys(*arm).size(), 1u);
        EXPECT_EQ(database.getTotalNodeCount(), nodes);
        EXPECT_EQ(database.getTotalAttributeCount(), attributes);
        EXPECT_EQ(database.getUndoStackSize(), undoItems);
        EXPECT_EQ(database.getRedoStackSize(), redoItems);
        EXPECT_EQ(undoing ? database.getUndoDescription(-1) : database.getRedoDescription(-1), L"Pose");
        EXPECT_EQ(database.getRevision(), revision);
        // The rollback needs the saved old values just while the step is being applied; none may
        // be left over for a later block.
        EXPECT_EQ(database.getMementoCount(), 0);
        EXPECT_FALSE(database.hasState(0xFF));
        // A failed step is silent: changes made and taken back again are not reported, and neither
        // stack announces a push or pop.
        EXPECT_TRUE(observer.heard.empty());
        EXPECT_TRUE(stack.calls.empty());
        EXPECT_TRUE(logger.contains(L"Failed to find changed attribute"));
        EXPECT_TRUE(logger.contains(undoing ? L"Could not apply undo description when undoing"
                                            : L"Could not apply undo description when redoing"));
    }
    // The database still works: a new step commits and undoes cleanly.
    logger.lines.clear();
    weight(*arm) = 11;
    EXPECT_TRUE(database.undo());
    EXPECT_EQ(weight(*arm)(), 10);
    EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(UndoAndRedo, FailingItemTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tested) { return tested.param ? "Undo" : "Redo"; });

TEST_F(UndoTest, AnUnreadableElementEndsTheItemAtOnce)
{
    keys(*arm).insert(0, false);
    keys(*arm).getAttribute(0)->asComposite()->getAttribute(0)->asInt()->setValue(7);
    {
        ChangeBlock block(&database, L"Edit");
        keys(*arm).removeAt(0);
        weight(*arm) = 10;
    }
    // The item starts with the removal record: 'R', the array's runtime ID,
    // the index, then the element's type code, which is damaged here.
    MemoryBlock& bytes = test::UndoStackAccess::newestUndoBlock(database);
    // These checks pin the layout before a byte is overwritten. One byte of record type, four of
    // runtime ID and four of index put the element's type code at offset 9.
    ASSERT_GT(bytes.getUsedSize(), 10u);
    ASSERT_EQ(bytes.getBlock()[0], 'R');
    ASSERT_EQ(bytes.getBlock()[9], static_cast<unsigned char>(keys(*arm).getElementDef().getTypeCode()));
    bytes.getBlock()[9] = 'Z';
    forget();
    stack.calls.clear();

    EXPECT_FALSE(database.undo());
    EXPECT_TRUE(logger.contains(L"Failed to read attribute array element"));
    EXPECT_TRUE(logger.contains(L"Could not apply undo description when undoing"));
    // The state is that after the Edit block, with no key and weight 10. The failed undo has
    // restored neither the element nor the weight.
    EXPECT_EQ(keys(*arm).size(), 0u);
    EXPECT_EQ(weight(*arm)(), 10);
    // The insert, the value change and the Edit block are one item each, and none was lost by the
    // failure.
    EXPECT_EQ(database.getUndoStackSize(), 3);
    EXPECT_EQ(database.getUndoDescription(-1), L"Edit");
    EXPECT_EQ(database.getRedoStackSize(), 0);
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_TRUE(stack.calls.empty());
    EXPECT_FALSE(database.hasState(0xFF));
}

/// "Linker": a group with a pointer member "Link".
class LinkerDef : public test::GroupDef {
public:
    LinkerDef() : GroupDef(L"Linker") { addAttributeDef(new PointerAttributeDef(L"Link", 0, 0), 6); }
};

TEST_F(UndoTest, PointerToARemovedNodePointsAgainAfterUndo)
{
    LinkerDef linkerDef;
    Node* linker = linkerDef.makeNode(L"Linker", nullptr, false);
    database.nodes().add(linker);
    PointerAttribute& link = *linker->findAttribute(L"Link")->asPointer();
    Node* kid = makeGroup(L"Kid");
    children(*arm).add(kid);
    link = *kid;
    const int kidID = kid->getRuntimeID();
    database.nodes().remove(arm);
    // Kid goes with Arm, and the pointer to it is cleared in the same step. That is why the single
    // undo below has to restore the link as well as the nodes.
    EXPECT_EQ(link.getValue(), nullptr);
    database.undo();
    Node* kidBack = database.lookupNode(kidID);
    ASSERT_NE(kidBack, nullptr);
    EXPECT_EQ(link.getValue(), kidBack);
    // The restored pointer is registered with the rebuilt Kid exactly once, so a later removal can
    // clear it again.
    EXPECT_EQ(kidBack->getDependentPointerCount(), 1);
    database.nodes().remove(linker); // before its definition goes
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace
} // namespace db
