/*
 * Checks how the scene answers which attributes feed which: through a node's own rules, through
 * connections, and through the members of compounds. Tests build nodes in the fixture's scene,
 * wire them with connectByHand where a connection is needed, and compare the static Scene queries
 * with expected lists. These are compared as vectors, so their order counts too. Answers may come
 * from relations cached in an attribute's AssignedUserdata, which the later tests clear by hand,
 * and the last test reads dirty marks along a chain of connections.
 */
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace dependency_test {

using test::connectByHand;
using test::member;
using test::ProbeNode;
using test::SceneFixture;

using Attributes = std::vector<db::Attribute*>;

db::Attribute* memberOf(db::CompositeAttribute& composite, unsigned index) { return composite.getAttribute(index); }

TEST_F(SceneFixture, NodeRulesGiveAffectedAndAffectingAttributes)
{
    ProbeNode* p = makeProbe(L"P");
    Node* plain = make(L"Plain");
    struct Case {
        db::Attribute* attribute;
        Attributes affected;
        Attributes affecting;
    };
    // Each rule is checked from both ends: Input lists Output as affected, and Output lists Input
    // as affecting. Count takes part in no rule, so both of its lists are empty. The last row uses
    // a node that is no probe.
    const Case cases[] = {
        {&p->baseA(), {&p->baseB()}, {}},
        {&p->baseB(), {}, {&p->baseA()}},
        {&p->input(), {&p->output()}, {}},
        {&p->output(), {}, {&p->input()}},
        {&p->count(), {}, {}},
        {&member(*plain, Node::BaseBIndex), {}, {&member(*plain, Node::BaseAIndex)}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Scene::getAffectedAttributes(k.attribute), k.affected) << k.attribute->getName();
        EXPECT_EQ(Scene::getAffectingAttributes(k.attribute), k.affecting) << k.attribute->getName();
        // A rule inside a node is no connection, so these stay null and empty even where the lists
        // above are filled.
        EXPECT_EQ(Scene::getInputAttribute(k.attribute), nullptr);
        EXPECT_TRUE(Scene::getOutputAttributes(k.attribute).empty());
    }
}

TEST_F(SceneFixture, ConnectionNodesGiveInputsAndOutputs)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    Connection* ab = connectByHand(a->output(), b->input());
    // The second connection from the same output makes a fan. The expected outputs below follow
    // the order in which the two were made.
    Connection* ac = connectByHand(a->output(), c->input());
    // The connection node is held by the node it feeds, not by its source.
    EXPECT_EQ(ab->getParentAttribute(), b->getAttribute(Node::InputConnectionsIndex));

    EXPECT_EQ(Scene::getInputAttribute(&b->input()), &a->output());
    EXPECT_EQ(Scene::getOutputAttributes(&a->output()), (Attributes{&b->input(), &c->input()}));
    EXPECT_EQ(Scene::getExplicitInputAttribute(&c->input()), &a->output());
    EXPECT_EQ(Scene::getExplicitInputConnection(&b->input()), ab);
    std::vector<Connection*> connections;
    // Both calls append to the vector they are given. The outputs give ab and ac, then the input
    // of C adds ac again, hence three entries.
    Scene::getExplicitOutputConnections(&a->output(), connections);
    Scene::getExplicitInputConnection(&c->input(), connections);
    EXPECT_EQ(connections, (std::vector<Connection*>{ab, ac, ac}));
    EXPECT_EQ(Scene::getExplicitInputConnection(&a->output()), nullptr);

    // A connection counts whatever its "Enable" says.
    ab->getAttribute(Connection::EnableIndex)->asBool()->setValue(false);
    EXPECT_EQ(Scene::findInputAttribute(&b->input()), &a->output());
    // Connection nodes themselves take part in no rule.
    EXPECT_TRUE(Scene::getAffectingAttributes(ab).empty());
}

TEST_F(SceneFixture, CompoundMembersInheritTheirCompoundsConnection)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    connectByHand(a->pair(), b->pair());
    connectByHand(c->count(), *memberOf(b->pair(), 1)); // a member fed on its own

    EXPECT_EQ(Scene::findInputAttribute(&b->pair()), &a->pair());
    // Member 0 has no connection of its own, so its input is the member at the same index of the
    // compound that feeds its parent.
    EXPECT_EQ(Scene::getInputAttribute(memberOf(b->pair(), 0)), memberOf(a->pair(), 0));
    // A member's own connection wins over the one inherited from its compound.
    EXPECT_EQ(Scene::getInputAttribute(memberOf(b->pair(), 1)), &c->count());
    EXPECT_EQ(Scene::getOutputAttributes(memberOf(a->pair(), 0)), (Attributes{memberOf(b->pair(), 0)}));
    // The outputs must agree with the inputs: B's member 1 is fed by Count, so A's member 1 feeds
    // nothing.
    EXPECT_TRUE(Scene::getOutputAttributes(memberOf(a->pair(), 1)).empty());
    EXPECT_EQ(Scene::getOutputAttributes(&c->count()), (Attributes{memberOf(b->pair(), 1)}));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(SceneFixture, CompoundsOfDifferentShapeWarnForTheSurplusMember)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    connectByHand(a->pair(), b->triple());
    // Members pair up by index. Index 1 exists in both compounds and gives no warning; index 2
    // exists only in the triple.
    EXPECT_EQ(Scene::findInputAttribute(memberOf(b->triple(), 1)), memberOf(a->pair(), 1));
    EXPECT_TRUE(logger.lines.empty());
    // The warning is repeated for every query: one line after the first, two after the second.
    for (int query = 1; query <= 2; ++query) {
        EXPECT_EQ(Scene::findInputAttribute(memberOf(b->triple(), 2)), nullptr);
        ASSERT_EQ(logger.lines.size(), static_cast<size_t>(query));
        const std::wstring& text = logger.lines.back().text;
        EXPECT_EQ(logger.lines.back().level, KQutils::BasicLogger::Warn);
        EXPECT_EQ(text.find(L"SceneGraph : The attributes "), 0u);
        EXPECT_NE(text.find(L" are connected and have a different number of child attributes.\n"),
                  std::wstring::npos);
        EXPECT_NE(text.find(L"Pair has 2 children.\n"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"Triple has 3 children.\n"), std::wstring::npos) << text;
    }
}

TEST_F(SceneFixture, CachedRelationsHoldUntilCleared)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    AssignedUserdata& source = Scene::getAssignedUserdata(&a->count());
    EXPECT_TRUE(source.getOutputs().empty());
    // An empty result is cached as well, so the flag, not the list, tells whether the outputs are
    // known.
    EXPECT_TRUE(source.hasFlag(AssignedUserdata::OutputsCached));
    // A connection that is not in force leaves the caches as they are.
    connectByHand(a->count(), b->count(), false);
    EXPECT_TRUE(Scene::getOutputAttributes(&a->count()).empty());
    // Without this the query would go on giving the empty list cached before the connection was
    // made.
    source.clearOutputs();
    EXPECT_FALSE(source.hasFlag(AssignedUserdata::OutputsCached));
    EXPECT_EQ(Scene::getOutputAttributes(&a->count()), (Attributes{&b->count()}));
}

TEST_F(SceneFixture, ChainDirtynessReadsUpstreamFirst)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    connectByHand(a->output(), b->input());
    connectByHand(b->input(), c->input());
    for (db::Attribute* attribute : {&a->output(), &b->input(), &c->input()})
        attribute->turnOff(AttributeDirty);
    b->input().turnOn(AttributeDirty);
    struct Case {
        db::Attribute* first;
        db::Attribute* last;
        const wchar_t* chain;
    };
    // The chain runs from A's Output through B's Input to C's Input, and only the middle one is
    // dirty. The first row reads the same in both directions; the second, "-1-0", proves that
    // upstream comes first. A null first attribute means from the head of the chain, a given one
    // is included, and a null last one gives an empty string.
    const Case cases[] = {
        {nullptr, &c->input(), L"-0-1-0"},
        {&b->input(), &c->input(), L"-1-0"},
        {&c->input(), &c->input(), L"-0"},
        {&a->output(), nullptr, L""},
    };
    for (const Case& k : cases) {
        std::wstring out;
        getChainDirtyness(out, k.first, k.last);
        EXPECT_EQ(out, k.chain);
    }

    // Connections may form a cycle: each attribute is told once.
    ProbeNode* d = makeProbe(L"D");
    ProbeNode* e = makeProbe(L"E");
    connectByHand(d->count(), e->count());
    connectByHand(e->count(), d->count());
    d->count().turnOff(AttributeDirty);
    e->count().turnOff(AttributeDirty);
    std::wstring out;
    getChainDirtyness(out, nullptr, &d->count());
    // Both marks were cleared, so this shows that two attributes were told, not which came first.
    EXPECT_EQ(out, L"-0-0");
}

} // namespace dependency_test
} // namespace sg
