/*
 * Checks the member walks, the paired walk, the leaf walk and the dependency walks by comparing
 * the exact sequence of visits with a list written out by hand. Recording visitors override the
 * pre-visit, note what they are shown and decide by their answer whether the walk goes deeper. The
 * member walks run on a single ProbeNode outside a scene, while the dependency walks use the scene
 * fixture, because the scene records the connections they follow.
 */
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/visitors/AttributeVisitor.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace attribute_visitor_test {

using test::ProbeNode;

/// Records the names it visits; refuses to go below `stopAt`.
class NameRecorder : public AttributeVisitor {
public:
    // The name is stored before the answer is given, so a refused member still appears in the list
    // and only what lies below it is missing.
    bool preVisit(db::Attribute* attribute) override
    {
        names.push_back(attribute->getName());
        return attribute->getName() != stopAt;
    }
    using AttributeVisitor::preVisit;

    std::wstring stopAt;
    std::vector<std::wstring> names;
};

TEST(AttributeVisitor, WalksMembersButNotThoseOutsideTheGraph)
{
    ProbeNode probe(L"P");
    // The array has two elements, yet the expected list ends with the array's own name: no entry
    // for an element follows it.
    probe.addDynamicFloatArray(L"Samples", 0.0f, 0.0f, 1.0f)->resize(2);
    NameRecorder recorder;
    recorder.stopAt = L"Triple";
    recorder.visitChildAttributes(&probe);
    // Members with flag 512 ("AllowCompute", the containers and pointer
    // arrays) are skipped; a refused member's own members are not visited;
    // the node itself is not pre-visited.
    const std::vector<std::wstring> expected = {L"Name",  L"BaseA",  L"BaseB",  L"Input", L"Output", L"Count",
                                                L"Pair",  L"First",  L"Second", L"Triple", L"Locked", L"Prompt", L"Shown", L"Samples"};
    EXPECT_EQ(recorder.names, expected);

    // The recorder keeps adding to the same list, so it is emptied before a second walk is judged.
    recorder.names.clear();
    recorder.visitChildAttributes(&probe.input()); // a leaf has no members
    EXPECT_TRUE(recorder.names.empty());
}

TEST(DualAttributeVisitor, PairsMembersUpToTheSmallerCount)
{
    struct PairRecorder : DualAttributeVisitor {
        bool preVisit(db::Attribute* a, db::Attribute* b) override
        {
            // Joining both names in one entry shows which members were paired, not merely how many
            // pairs there were.
            pairs.push_back(a->getName() + L"/" + b->getName());
            return true;
        }
        std::vector<std::wstring> pairs;
    } recorder;
    ProbeNode probe(L"P");
    // Triple has three members and Pair two, so the walk stops after index 1 and Third is never
    // offered.
    recorder.visitChildAttributes(&probe.triple(), &probe.pair());
    EXPECT_EQ(recorder.pairs, (std::vector<std::wstring>{L"First/First", L"Second/Second"}));
    recorder.pairs.clear();
    // Pair is composite but Input is a leaf, so the walk returns before it forms a pair.
    recorder.visitChildAttributes(&probe.pair(), &probe.input());
    EXPECT_TRUE(recorder.pairs.empty());
}

TEST(LeafAttributeVisitor, ShowsOnlyLeavesAndARefusingClientStopsCallbackAndPostVisit)
{
    struct Client : AttributeVisitor {
        bool preVisit(db::Attribute* attribute) override
        {
            seen.push_back(attribute->getName());
            return accept;
        }
        using AttributeVisitor::preVisit;
        void postVisit(db::Attribute* attribute) override { posted.push_back(attribute->getName()); }
        using AttributeVisitor::postVisit;
        // Declared in Client, not in AttributeVisitor, so it has to be cast to the Callback type
        // below; calling it through that pointer is valid only because the client object really is
        // a Client.
        void onLeaf(db::Attribute* attribute) { called.push_back(attribute->getName()); }
        bool accept = true;
        std::vector<std::wstring> seen, posted, called;
    };
    ProbeNode probe(L"P");
    // With accept false all three members are still seen, since a refusal skips the callback and
    // post-visit of that leaf but does not end the walk over its siblings.
    for (const bool accept : {true, false}) {
        Client client;
        client.accept = accept;
        LeafAttributeVisitor leaves(client, static_cast<LeafAttributeVisitor::Callback>(&Client::onLeaf));
        // Triple itself is composite and therefore never shown to the client; only its three
        // members are.
        leaves.visitLeaves(&probe.triple());
        const std::vector<std::wstring> members = {L"First", L"Second", L"Third"};
        EXPECT_EQ(client.seen, members);
        EXPECT_EQ(client.posted, accept ? members : std::vector<std::wstring>{});
        EXPECT_EQ(client.called, accept ? members : std::vector<std::wstring>{});
    }
}

/// Records every attribute a dependency walk reaches, once.
class WalkRecorder : public AttributeVisitor {
public:
    // The dependency walks keep no visited set, so this search supplies one: an attribute reached
    // again is refused, which keeps it out of the list and stops the walk from going below it
    // twice.
    bool preVisit(db::Attribute* attribute) override
    {
        for (db::Attribute* seen : reached)
            if (seen == attribute)
                return false;
        reached.push_back(attribute);
        return true;
    }
    using AttributeVisitor::preVisit;
    std::vector<db::Attribute*> reached;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DependencyWalks : public test::SceneFixture {};

TEST_F(DependencyWalks, FollowConnectionsAndRules)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ASSERT_EQ(scene.connect(&a->output(), &b->input()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->pair(), &b->pair()), ConnectionSuccess);

    WalkRecorder dependants;
    // The path alternates between rule and connection: A's Input affects A's Output, which feeds
    // B's Input, which affects B's Output. The starting attribute is not itself reported.
    dependants.visitDependantAttributes(&a->input());
    EXPECT_EQ(dependants.reached, (std::vector<db::Attribute*>{&a->output(), &b->input(), &b->output()}));

    // Upstream all the way; with an input, the node's own affecting
    // attributes are not visited (b's Input is fed, so A's Output is next).
    WalkRecorder affecting;
    affecting.visitAffectingAttributes(&b->output());
    EXPECT_EQ(affecting.reached, (std::vector<db::Attribute*>{&b->input(), &a->output(), &a->input()}));
    affecting.reached.clear();
    // Pair was connected as a whole, yet the walk reports the two members of A's Pair and not the
    // compound itself.
    affecting.visitAffectingAttributes(&b->pair());
    EXPECT_EQ(affecting.reached, (std::vector<db::Attribute*>{a->pair().getAttribute(0), a->pair().getAttribute(1)}));

    WalkRecorder inputs;
    // Only the compounds are connected, but a member still finds its input: Second of B's Pair
    // leads to Second of A's Pair.
    inputs.visitInputAttributes(b->pair().getAttribute(1));
    EXPECT_EQ(inputs.reached, (std::vector<db::Attribute*>{a->pair().getAttribute(1)}));
}

// Each accepted attribute's own dependants are walked between its pre- and
// post-visit, before the next dependant of the attribute that reached it.
TEST_F(DependencyWalks, NestPreAndPostVisitsDepthFirst)
{
    struct Nesting : AttributeVisitor {
        bool preVisit(db::Attribute* attribute) override
        {
            // The node's name is part of each entry because all three probes have attributes of
            // the same names.
            events.push_back(L"pre " + attribute->getParentNode()->getName() + L"." + attribute->getName());
            // Accepting everything is enough here: the connections form no cycle, so the walk ends
            // without a check for repeats.
            return true;
        }
        using AttributeVisitor::preVisit;
        void postVisit(db::Attribute* attribute) override
        {
            events.push_back(L"post " + attribute->getParentNode()->getName() + L"." + attribute->getName());
        }
        using AttributeVisitor::postVisit;
        std::vector<std::wstring> events;
    } nesting;
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    ASSERT_EQ(scene.connect(&a->output(), &b->input()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->output(), &c->input()), ConnectionSuccess);
    // A's Output has two dependants, so its post-visit comes last, after the whole branch through
    // B and then the one through C.
    nesting.visitDependantAttributes(&a->input());
    const std::vector<std::wstring> expected = {
        L"pre A.Output",  L"pre B.Input",   L"pre B.Output", L"post B.Output", L"post B.Input",
        L"pre C.Input",   L"pre C.Output",  L"post C.Output", L"post C.Input", L"post A.Output"};
    EXPECT_EQ(nesting.events, expected);
}

} // namespace attribute_visitor_test
} // namespace sg
