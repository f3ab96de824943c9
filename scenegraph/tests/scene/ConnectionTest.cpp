// Connecting and disconnecting attributes through the scene, and how
// connection nodes switch themselves on and off.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "scenegraph/base/StateBits.h"

namespace sg {
namespace connection_test {

using test::ProbeNode;
using test::SceneFixture;

db::Attribute* memberOf(db::CompositeAttribute& composite, unsigned i) { return composite.getAttribute(i); }

// Three probe nodes in one scene. Most tests count the connection nodes held by a destination node
// to see whether a link was made or removed.
class Connections : public SceneFixture {
protected:
    Connections()
    {
        a = makeProbe(L"A");
        b = makeProbe(L"B");
        c = makeProbe(L"C");
        // Drops the steps left by the setup, so that undoing in a test cannot take the probes
        // away.
        scene.clearUndoHistory();
    }
    /// Undoes steps up to and including the newest one labelled `label`
    /// (reads that pull values commit steps of their own).
    bool undoThrough(const std::wstring& label)
    {
        // The label is read before the undo, since afterwards -1 names the next older step. If no
        // step has the label, the whole history has been undone by the time false is returned.
        while (scene.canUndo()) {
            const bool last = scene.getUndoDescription(-1) == label;
            if (!scene.undo())
                return false;
            if (last)
                return true;
        }
        return false;
    }
    // A connection node lives in the node that owns its destination attribute, so links out of a
    // node are not counted here.
    static db::NodeContainer& inputsOf(Node& node)
    {
        return *node.getAttribute(Node::InputConnectionsIndex)->asNodeContainer();
    }

    ProbeNode* a = nullptr;
    ProbeNode* b = nullptr;
    ProbeNode* c = nullptr;
};

TEST_F(Connections, ConnectMakesANamedNodeAndTheDestinationFollows)
{
    // Set before connecting, so the first read below shows that an existing value crosses a new
    // link; the later 9 shows that changes follow.
    a->input().setValue(7);
    ASSERT_EQ(scene.connect(&a->input(), &b->count()), ConnectionSuccess);
    ASSERT_EQ(inputsOf(*b).size(), 1u);
    auto* connection = dynamic_cast<Connection*>(inputsOf(*b).getNode(0));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getName(), L"Input_to_Count");
    EXPECT_TRUE(connection->hasFlag(ConnectionActive));
    // Checked before the destination is read, because that read may commit a step of its own on
    // top of "Connect".
    EXPECT_EQ(scene.getUndoDescription(-1), L"Connect");
    EXPECT_EQ(b->count()(), 7);
    a->input().setValue(9);
    EXPECT_EQ(b->count()(), 9);
}

TEST_F(Connections, RefusedConnectionsAnswerTheirResultAndMakeNothing)
{
    // Occupies B's input, which the second case below then tries to connect again.
    ASSERT_EQ(scene.connect(&a->input(), &b->input()), ConnectionSuccess);
    struct Case {
        db::Attribute* source;
        db::Attribute* destination;
        ConnectionResult result;
        const wchar_t* message;
    };
    const Case cases[] = {
        {&a->output(), &a->count(), ConnectionSameNode, L"Cannot connect attributes of the same node."},
        {&c->input(), &b->input(), ConnectionAlreadyConnected,
         L"Cannot connect to the input of an attribute that is already connected"},
        {&a->input(), &b->locked(), ConnectionNotPermitted,
         L"You are not permitted to connect to the input of the attribute \"|B.Locked\" "},
    };
    for (const Case& k : cases) {
        logger.lines.clear();
        // The refused destinations lie in A or B, so these two containers would show any
        // connection made by mistake.
        const unsigned before = inputsOf(*b).size() + inputsOf(*a).size();
        EXPECT_EQ(scene.canConnect(k.source, k.destination), k.result);
        EXPECT_EQ(scene.connect(k.source, k.destination), k.result);
        EXPECT_EQ(inputsOf(*b).size() + inputsOf(*a).size(), before);
        // canConnect and connect together leave two lines. This is an assertion because the next
        // checks index into them.
        ASSERT_EQ(logger.lines.size(), 2u);
        EXPECT_EQ(logger.lines[0].text, L"SceneGraph : " + std::wstring(k.message));
        EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
    }
    // Without the check a second connection into the destination is made.
    EXPECT_EQ(scene.connect(&c->input(), &b->input(), false), ConnectionSuccess);
    EXPECT_EQ(inputsOf(*b).size(), 2u);
}

TEST_F(Connections, TypeMismatchOnlyWarns)
{
    // An integer goes into a compound here: the mismatch is logged as a warning, yet the call
    // succeeds and the connection node is made.
    EXPECT_EQ(scene.connect(&a->count(), &b->pair()), ConnectionSuccess);
    ASSERT_EQ(logger.count(L"You may want to avoid connecting Count to Pair.\n"), 1);
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::Warn);
    EXPECT_EQ(inputsOf(*b).size(), 1u);
}

TEST_F(Connections, DisconnectKeepsTheLastValueAndUndoRestoresTheLink)
{
    ASSERT_EQ(scene.connect(&a->input(), &b->count()), ConnectionSuccess);
    a->input().setValue(11);
    EXPECT_EQ(b->count()(), 11);
    ASSERT_TRUE(scene.disconnect(&a->input(), &b->count()));
    EXPECT_EQ(inputsOf(*b).size(), 0u);
    // The destination keeps 11 as its own value; the source's 12 no longer reaches it.
    EXPECT_EQ(b->count()(), 11);
    a->input().setValue(12);
    EXPECT_EQ(b->count()(), 11);

    // This undoes the write of 12 as well as the disconnect, so the source is back at 11. The
    // write of 13 then tells a live link from a value that was merely kept.
    ASSERT_TRUE(undoThrough(L"Disconnect"));
    ASSERT_EQ(inputsOf(*b).size(), 1u);
    EXPECT_EQ(b->count()(), 11);
    a->input().setValue(13);
    EXPECT_EQ(b->count()(), 13);
}

TEST_F(Connections, UndoingTheConnectRestoresTheEarlierValue)
{
    b->count().setValue(3);
    a->input().setValue(5);
    ASSERT_EQ(scene.connect(&a->input(), &b->count()), ConnectionSuccess);
    EXPECT_EQ(b->count()(), 5);
    // Stops at the connect, leaving the two earlier writes in place, so B's count returns to its
    // own 3 rather than to its default.
    ASSERT_TRUE(undoThrough(L"Connect"));
    EXPECT_EQ(inputsOf(*b).size(), 0u);
    EXPECT_EQ(b->count()(), 3);
    // A single redo is enough even if undoThrough also undid steps made by reads: the step undone
    // last, the connect, is redone first.
    ASSERT_TRUE(scene.redo());
    EXPECT_EQ(inputsOf(*b).size(), 1u);
    EXPECT_EQ(b->count()(), 5);
}

// Deleting either end of a connection takes the link with it; undo brings
// node and link back (the value flows again), redo takes them again.
TEST_F(Connections, DeletingAConnectedNodeAndUndoingAndRedoingRestoresItsConnections)
{
    enum class End { Source, Destination };
    for (End deleted : {End::Source, End::Destination}) {
        SCOPED_TRACE(deleted == End::Source ? "source deleted" : "destination deleted");
        ProbeNode* from = makeProbe(L"From");
        ProbeNode* to = makeProbe(L"To");
        ASSERT_EQ(scene.connect(&from->input(), &to->count()), ConnectionSuccess);
        from->input().setValue(4);
        EXPECT_EQ(to->count()(), 4);
        const std::wstring gone = deleted == End::Source ? L"From" : L"To";

        // The block gives the removal the label that undoThrough looks for.
        scene.beginChangeBlock(db::CHANGE_MODE_DEFAULT);
        ASSERT_TRUE(scene.findNode(gone, true)->remove());
        scene.endChangeBlock(L"Delete");
        EXPECT_EQ(scene.findNode(gone, false), nullptr);

        // Undo and redo twice over, then undo: the link is back each time.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            // The first round searches by label; later rounds undo the step that the redo has just
            // put back on top.
            ASSERT_TRUE(round == 0 ? undoThrough(L"Delete") : scene.undo());
            // Nodes are looked up by name after each undo, so the test does not rely on the
            // earlier pointers.
            auto* destination = dynamic_cast<ProbeNode*>(scene.findNode(L"To", true));
            ASSERT_NE(destination, nullptr);
            ASSERT_EQ(inputsOf(*destination).size(), 1u);
            auto* connection = dynamic_cast<Connection*>(inputsOf(*destination).getNode(0));
            ASSERT_NE(connection, nullptr);
            EXPECT_TRUE(connection->hasFlag(ConnectionActive));
            // Three undos against two redos leave the deletion undone, so both nodes exist for the
            // value check after the loop.
            if (round == 2)
                break;
            ASSERT_TRUE(scene.redo());
            EXPECT_EQ(scene.findNode(gone, false), nullptr);
        }
        auto* source = dynamic_cast<ProbeNode*>(scene.findNode(L"From", true));
        auto* destination = dynamic_cast<ProbeNode*>(scene.findNode(L"To", true));
        ASSERT_TRUE(source && destination);
        source->input().setValue(21);
        EXPECT_EQ(destination->count()(), 21);
        // Removing both nodes and clearing the history lets the second pass use the same two
        // names.
        for (const wchar_t* name : {L"From", L"To"})
            ASSERT_TRUE(scene.findNode(name, true)->remove());
        scene.clearUndoHistory();
    }
}

TEST_F(Connections, DisconnectFamily)
{
    // B's count now has an input, but from C, so disconnecting it from A must fail with "not
    // connected". A's input has no connection at all and gets the other message.
    ASSERT_EQ(scene.connect(&c->count(), &b->count()), ConnectionSuccess);
    EXPECT_FALSE(scene.disconnect(&a->count(), &b->count()));
    EXPECT_EQ(logger.count(L"Critical Error: Unable to disconnect source attribute \"Count\" from destination "
                           L"attribute \"Count\", because they are not connected."),
              1);
    EXPECT_FALSE(scene.disconnect(&a->count(), &a->input()));
    EXPECT_EQ(logger.count(L"Critical Error: \"Input\" has no explicit input connection"), 1);

    ASSERT_EQ(scene.connect(&a->input(), &b->input()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->input(), &c->input()), ConnectionSuccess);
    const int undoSteps = scene.getUndoStackSize();
    EXPECT_TRUE(scene.disconnectOutputs(&a->input()));
    // Two links are removed in one undo step. B keeps one connection, the one from C's count,
    // while C loses its only one.
    EXPECT_EQ(scene.getUndoStackSize(), undoSteps + 1);
    EXPECT_EQ(inputsOf(*c).size(), 0u);
    EXPECT_EQ(inputsOf(*b).size(), 1u);
    EXPECT_FALSE(scene.disconnectOutputs(&a->input()));

    // Removes B's last connection; the repeat has nothing left to remove and answers false.
    EXPECT_TRUE(scene.disconnectInput(&b->count()));
    EXPECT_FALSE(scene.disconnectInput(&b->count()));

    // disconnect(attribute): an input and two outputs go together.
    ASSERT_EQ(scene.connect(&a->output(), &b->output()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->output(), &c->output()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->output(), &a->count()), ConnectionSuccess);
    // B's output has one link in, from A, and two out, to C and to A's count. The sum over all
    // three nodes is needed because each link is stored at its destination.
    EXPECT_TRUE(scene.disconnect(&b->output()));
    EXPECT_EQ(inputsOf(*a).size() + inputsOf(*b).size() + inputsOf(*c).size(), 0u);
    EXPECT_FALSE(scene.disconnect(&b->output()));
}

TEST_F(Connections, DisconnectedMemberFollowsItsCompoundsInputAgain)
{
    ASSERT_EQ(scene.connect(&a->pair(), &b->pair()), ConnectionSuccess);
    // A member may have its own input although its compound is already connected, and that input
    // then takes precedence.
    ASSERT_EQ(scene.connect(&c->input(), memberOf(b->pair(), 1)), ConnectionSuccess);
    EXPECT_EQ(Scene::getInputAttribute(memberOf(b->pair(), 1)), &c->input());
    ASSERT_TRUE(scene.disconnectInput(memberOf(b->pair(), 1)));
    // Without its own link, the member resolves to the member at the same index in the compound's
    // source.
    EXPECT_EQ(Scene::getInputAttribute(memberOf(b->pair(), 1)), memberOf(a->pair(), 1));
    memberOf(a->pair(), 1)->asInt()->setValue(5);
    EXPECT_EQ((*memberOf(b->pair(), 1)->asInt())(), 5);
}

TEST_F(Connections, RemoveInvalidConnectionsRemovesOnlyThoseWithANullEnd)
{
    ASSERT_EQ(scene.connect(&a->input(), &b->input()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->output(), &b->output()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->count(), &c->count()), ConnectionSuccess);
    // Earlier lines are cleared so that the empty log below speaks only for
    // removeInvalidConnections, which must leave valid links alone.
    logger.lines.clear();
    scene.removeInvalidConnections();
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_EQ(inputsOf(*b).size(), 2u);

    // One link loses its source and another its destination, covering both reasons for removal.
    // B's second link stays whole and must survive.
    dynamic_cast<Connection*>(inputsOf(*b).getNode(0))->getSourcePointer().setValue(nullptr);
    dynamic_cast<Connection*>(inputsOf(*c).getNode(0))->getDestPointer().setValue(nullptr);
    scene.removeInvalidConnections();
    EXPECT_EQ(inputsOf(*b).size(), 1u);
    EXPECT_EQ(inputsOf(*c).size(), 0u);
    EXPECT_EQ(logger.count(L"Removing the '"), 2);
    EXPECT_EQ(logger.count(L"connection  because its source is null."), 1);
    EXPECT_EQ(logger.count(L"connection  because its destination is null."), 1);
}

// Switching an end of a live connection stops feeding the old pair.
TEST_F(Connections, SwitchingAnEndStopsFeedingTheOldPair)
{
    ASSERT_EQ(scene.connect(&a->input(), &b->count()), ConnectionSuccess);
    auto* connection = dynamic_cast<Connection*>(inputsOf(*b).getNode(0));
    a->input().setValue(4);
    EXPECT_EQ(b->count()(), 4);

    // Assigning an attribute retargets the pointer. The old destination keeps its last value, 4,
    // and the source's output list must hold the new destination alone.
    connection->getDestPointer() = b->input();
    EXPECT_EQ(Scene::getInputAttribute(&b->count()), nullptr);
    EXPECT_TRUE(Scene::getOutputAttributes(&a->input()) == (std::vector<db::Attribute*>{&b->input()}));
    a->input().setValue(6);
    EXPECT_EQ(b->count()(), 4);
    EXPECT_EQ(b->input()(), 6);

    connection->getSourcePointer() = c->input();
    EXPECT_TRUE(Scene::getOutputAttributes(&a->input()).empty());
    c->input().setValue(8);
    // The old source is written last, so if it still fed B's input, the read would give 1 instead
    // of 8.
    a->input().setValue(1);
    EXPECT_EQ(b->input()(), 8);
}

} // namespace connection_test
} // namespace sg
