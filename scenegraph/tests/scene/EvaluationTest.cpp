// Lazy evaluation: a write marks what depends on it dirty, a read pulls a
// dirty value up to date through connections and compute.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/RecordedAffectingWalk.h"
#include "scenegraph/scene/RecordedDependantWalk.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/scene/SlicedDependantRecording.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace sg {
namespace evaluation_test {

using test::ProbeNode;
using test::SceneFixture;
using test::CommitCountingScene;

/// A source probe whose Output feeds a probe's Input (whose Output is then
/// a leaf of the source's dirty walk) and a second probe's Count (a leaf fed
/// by a connection).
struct ParkingFan {
    static bool parked(const db::Attribute& attribute)
    {
        return attribute.hasInternalFlag(RecordedDependantWalk::ParkedMark);
    }

    ProbeNode* source;
    ProbeNode* computed;
    ProbeNode* assigned;
};

class Evaluation : public SceneFixture {
protected:
    /// A ParkingFan written twice, so that the second walk is replayed and
    /// parks both leaves, dirty and unread.
    ParkingFan makeParkingFan()
    {
        const ParkingFan fan{makeProbe(L"Source"), makeProbe(L"Computed"), makeProbe(L"Assigned")};
        EXPECT_EQ(scene.connect(&fan.source->output(), &fan.computed->input()), ConnectionSuccess);
        EXPECT_EQ(scene.connect(&fan.source->output(), &fan.assigned->count()), ConnectionSuccess);
        // The computed probe's Input is read, its Output not.
        for (const int value : {1, 2}) {
            fan.source->output().setValue(value);
            fan.computed->input()();
        }
        return fan;
    }

    /// The node's attribute of that name.
    static db::Attribute* member(Node* node, const wchar_t* name) { return node->findAttribute(name); }

    /// Probes P0..P(n-1), each one's Output feeding the next one's Input, all
    /// read once so that the chain starts clean.
    std::vector<ProbeNode*> makeChain(int n)
    {
        std::vector<ProbeNode*> chain;
        for (int i = 0; i < n; ++i) {
            chain.push_back(makeProbe(L"P" + std::to_wstring(i)));
            if (i > 0) {
                EXPECT_EQ(scene.connect(&chain[i - 1]->output(), &chain[i]->input()), ConnectionSuccess);
            }
        }
        chain.back()->output()();
        return chain;
    }
    /// `count` branches from `source`'s Output, each a probe feeding one
    /// more; answers the probe at the end of each, read once.
    std::vector<ProbeNode*> makeFans(ProbeNode* source, int count)
    {
        std::vector<ProbeNode*> ends;
        for (int i = 0; i < count; ++i) {
            const std::wstring number = std::to_wstring(fans++);
            ProbeNode* middle = makeProbe(L"Middle" + number);
            ProbeNode* end = makeProbe(L"End" + number);
            EXPECT_EQ(scene.connect(&source->output(), &middle->input()), ConnectionSuccess);
            EXPECT_EQ(scene.connect(&middle->output(), &end->input()), ConnectionSuccess);
            end->output()();
            ends.push_back(end);
        }
        return ends;
    }
    int fans = 0;
    bool dirty(db::Attribute& attribute) const { return attribute.hasFlag(AttributeDirty); }
    int listed(db::Attribute& attribute) const
    {
        const auto& list = scene.getChangeList();
        return int(std::count(list.begin(), list.end(), &attribute));
    }
};

TEST_F(Evaluation, OneWriteDirtiesEachDependantOnceAndOneReadComputesEachNodeOnceUpstreamFirst)
{
    const std::vector<ProbeNode*> chain = makeChain(50);
    std::vector<int> countsBefore;
    for (ProbeNode* probe : chain)
        countsBefore.push_back(probe->count()());
    {
        db::ChangeBlock block(&scene, L"Edit");
        chain[0]->input().setValue(3);
        EXPECT_FALSE(dirty(chain[0]->input()));
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_TRUE(dirty(chain[i]->output())) << i;
            EXPECT_EQ(listed(chain[i]->output()), 1) << i;
            if (i > 0) {
                EXPECT_TRUE(dirty(chain[i]->input())) << i;
                EXPECT_EQ(listed(chain[i]->input()), 1) << i;
            }
        }
        // The same value again walks nothing more.
        const std::size_t listedAfterFirst = scene.getChangeList().size();
        chain[0]->input().setValue(3);
        EXPECT_EQ(scene.getChangeList().size(), listedAfterFirst);
    }

    std::vector<const ProbeNode*> order;
    ProbeNode::computeLog = &order;
    // Doubled at each node and held at the declared maximum.
    EXPECT_EQ(chain.back()->output()(), 1000);
    EXPECT_EQ(chain[2]->output()(), 24);
    ProbeNode::computeLog = nullptr;
    ASSERT_EQ(order.size(), chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(order[i], chain[i]) << i;
        EXPECT_EQ(chain[i]->count()(), countsBefore[i] + 1) << i;
        EXPECT_FALSE(dirty(chain[i]->output())) << i;
    }
}

// The walks keep their place on the heap, not on the call stack: an edit at
// the head of a chain of 32k connected attributes (twice what a walk of one
// call per attribute overflowed at in the sanitizer build) dirties the chain
// and a read of the tail computes it, with the same results as a short chain.
TEST_F(Evaluation, EveryWriteListsEachDependantOnceWhetherWalkedAfreshOrReplayed)
{
    const std::vector<ProbeNode*> chain = makeChain(3);
    // The first write walks afresh, the second records, the rest replay.
    for (const int value : {1, 2, 3, 4}) {
        {
            db::ChangeBlock block(&scene, L"Edit");
            chain[0]->input().setValue(value);
            for (std::size_t i = 0; i < chain.size(); ++i) {
                EXPECT_EQ(listed(chain[i]->output()), 1) << "write " << value << ", probe " << i;
                if (i > 0) {
                    EXPECT_EQ(listed(chain[i]->input()), 1) << "write " << value << ", probe " << i;
                }
            }
        }
        EXPECT_EQ(chain.back()->output()(), 8 * value);
    }
}

TEST_F(Evaluation, AVeryLongChainIsDirtiedAndComputedWithoutOverflowingTheStack)
{
    constexpr int Groups = 64;
    constexpr int PerGroup = 250;
    constexpr int Length = Groups * PerGroup;
    scene.setMaxUndoItems(0);
    std::vector<ProbeNode*> chain;
    {
        db::ChangeBlock block(&scene, L"Build");
        // In groups: a container checks each new name against all it holds.
        for (int g = 0; g < Groups; ++g) {
            db::NodeContainer* children = make(L"G" + std::to_wstring(g))->getAttribute(Node::ChildrenIndex)->asNodeContainer();
            for (int i = 0; i < PerGroup; ++i) {
                auto* probe = new ProbeNode(L"P" + std::to_wstring(i));
                children->add(probe);
                if (!chain.empty()) {
                    ASSERT_EQ(scene.connect(&chain.back()->output(), &probe->input(), false), ConnectionSuccess);
                }
                chain.push_back(probe);
            }
        }
    }
    chain.back()->output()();
    ASSERT_FALSE(dirty(chain.back()->output()));

    const std::size_t listedBefore = scene.getChangeList().size();
    {
        db::ChangeBlock block(&scene, L"Edit");
        chain[0]->input().setValue(1);
        // Every input but the head's and every output, once each.
        EXPECT_EQ(scene.getChangeList().size() - listedBefore, std::size_t(2 * Length - 1));
    }
    EXPECT_TRUE(dirty(chain.back()->output()));

    std::vector<const ProbeNode*> order;
    ProbeNode::computeLog = &order;
    // Doubled at each node and held at the declared maximum.
    EXPECT_EQ(chain.back()->output()(), 1000);
    ProbeNode::computeLog = nullptr;
    ASSERT_EQ(order.size(), chain.size());
    EXPECT_TRUE(std::equal(order.begin(), order.end(), chain.begin())) << "computed upstream first";
    EXPECT_EQ(chain[3]->output()(), 16);
    EXPECT_FALSE(dirty(chain[Length / 2]->input()));
}

TEST_F(Evaluation, ComputeRunsOnlyWhenAllowedAndSwitchingItBackOnDirtiesTheOutputs)
{
    ProbeNode* p = makeProbe(L"P");
    // Computed outputs of a new node start dirty, not as stale defaults.
    p->input().setValue(0);
    EXPECT_TRUE(dirty(p->output()));
    p->input().setValue(4);
    EXPECT_EQ(p->output()(), 8);

    db::BoolAttribute& allowCompute = *p->getAttribute(Node::AllowComputeIndex)->asBool();
    allowCompute.setValue(false);
    p->input().setValue(5);
    EXPECT_EQ(p->output()(), 8);
    EXPECT_FALSE(dirty(p->output()));
    allowCompute.setValue(true);
    EXPECT_TRUE(dirty(p->output()));
    EXPECT_EQ(p->output()(), 10);

    // The base rule: "BaseB" is the negation of "BaseA".
    p->baseA().setValue(true);
    EXPECT_FALSE(p->baseB()());
    p->baseA().setValue(false);
    EXPECT_TRUE(p->baseB()());
}

TEST_F(Evaluation, ConnectionCyclesEndAtDirtyAndUpdatingAttributes)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ASSERT_EQ(scene.connect(&a->count(), &b->count(), false), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->count(), &a->count(), false), ConnectionSuccess);
    a->count()();
    b->count()();
    {
        db::ChangeBlock block(&scene, L"Edit");
        a->count().setValue(6);
        EXPECT_TRUE(dirty(b->count()));
        EXPECT_TRUE(dirty(a->count()));
        const auto& list = scene.getChangeList();
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[list.size() - 2], &b->count());
        EXPECT_EQ(list.back(), &a->count());
    }
    // The read ends; inside the cycle the inner read sees the value from
    // before, so both settle on one value.
    EXPECT_EQ(b->count()(), a->count()());
    EXPECT_FALSE(dirty(a->count()));
    EXPECT_FALSE(dirty(b->count()));
}

TEST_F(Evaluation, ImmediateUpdatesHappenBeforeTheWriteReturns)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    ASSERT_EQ(scene.connect(&a->input(), &b->prompt()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->prompt(), &c->input()), ConnectionSuccess);
    c->output()();
    // The first write walks afresh, the next ones replay a recording.
    for (const int value : {9, 10, 11}) {
        a->input().setValue(value);
        EXPECT_EQ(b->prompt().getStoredValue(), value);
        EXPECT_FALSE(dirty(b->prompt())) << value;
        // Its own dependants are not reached by that walk.
        EXPECT_FALSE(dirty(c->input())) << value;
    }
}

/// A probe that runs a step of the test while it computes.
class SteppingProbe : public ProbeNode {
public:
    using ProbeNode::ProbeNode;
    std::function<void()> duringCompute;

protected:
    void compute(db::Attribute* attribute) override
    {
        ProbeNode::compute(attribute);
        if (duringCompute)
            duringCompute();
    }

private:
    void destruct() override { this->~SteppingProbe(); }
};

// A value written while it is dirty comes clean only when its own node
// writes it while computing, outside clear, and only when walks enter it.
TEST_F(Evaluation, AValueWrittenWhileDirtyComesCleanOnlyFromItsComputingNode)
{
    auto* probe = new SteppingProbe(L"P");
    scene.getRootNodes().add(probe);
    db::Attribute* number = probe->addDynamicInt(L"Number", 1, -9, 9);
    db::Attribute* text = probe->addDynamicString(L"Text", L"t");
    struct Case {
        const char* what;
        db::Attribute* attribute;
        bool inCompute;
        bool outsideGraph;
        bool clearing;
        bool dirtyAfter;
    };
    const Case cases[] = {
        {"a number its node computes", number, true, false, false, false},
        {"a string its node computes", text, true, false, false, false},
        {"a number written from outside", number, false, false, false, true},
        {"a number walks never enter", number, true, true, false, true},
        {"a number written while the scene clears", number, true, false, true, true},
    };
    for (const Case& c : cases) {
        c.attribute->turnOn(AttributeDirty);
        if (c.outsideGraph)
            c.attribute->getDef().turnOn(DefinitionOutsideGraph);
        if (c.clearing)
            scene.turnOn(SceneClearing);
        const auto write = [&c] { c.attribute->setToDefaultValue(); };
        if (c.inCompute) {
            probe->duringCompute = write;
            probe->callCompute(&probe->output());
            probe->duringCompute = nullptr;
        } else {
            write();
        }
        EXPECT_EQ(dirty(*c.attribute), c.dirtyAfter) << c.what;
        scene.turnOff(SceneClearing);
        c.attribute->getDef().turnOff(DefinitionOutsideGraph);
        c.attribute->turnOff(AttributeDirty);
    }
}

TEST_F(Evaluation, ByReferenceReadsShowTheHeadOfTheInputChain)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    ASSERT_EQ(scene.connect(&a->input(), &b->shown()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->shown(), &c->shown()), ConnectionSuccess);
    a->input().setValue(17);
    EXPECT_EQ(c->shown()(), 17);
    EXPECT_EQ(c->shown().getStoredValue(), 0);
    EXPECT_EQ(b->getReferenceAttribute(&b->shown()), &a->input());
    EXPECT_EQ(ReferenceVisitor::referenceAttribute(&a->input()), nullptr);
}

// A chain of inputs that loops must not be followed for ever: the read
// falls back to the attribute's own value.
TEST_F(Evaluation, ByReferenceReadsThroughAnInputCycleFail)
{
    ProbeNode* a = makeProbe(L"A");
    ProbeNode* b = makeProbe(L"B");
    ProbeNode* c = makeProbe(L"C");
    ASSERT_EQ(scene.connect(&a->shown(), &b->shown(), false), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&b->shown(), &a->shown(), false), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&a->shown(), &c->shown(), false), ConnectionSuccess);
    struct Case {
        ProbeNode* node;
        const char* what;
    };
    const Case cases[] = {{a, "loops back to the start"}, {c, "loops upstream of the start"}};
    for (const Case& k : cases) {
        EXPECT_EQ(ReferenceVisitor::referenceAttribute(&k.node->shown()), nullptr) << k.what;
        EXPECT_EQ(k.node->shown()(), 0) << k.what;
    }
}

// A parent world matrix is read by reference through the true parent's world
// matrix, and on up that matrix's own chain of inputs.
TEST_F(Evaluation, AParentWorldMatrixReadsThroughTheTrueParentsWorldMatrix)
{
    Node* top = scene.makeNode(L"TransformBase", L"Top");
    Node* child = scene.makeNode(L"TransformBase", L"Child");
    Node* fedParent = scene.makeNode(L"TransformBase", L"FedParent");
    Node* fedChild = scene.makeNode(L"TransformBase", L"FedChild");
    Node* feeder = scene.makeNode(L"TransformBase", L"Feeder");
    Node* plain = scene.makeNode(L"Parentable", L"Plain");
    Node* underPlain = scene.makeNode(L"TransformBase", L"UnderPlain");
    ASSERT_TRUE(top->addChild(child));
    ASSERT_TRUE(fedParent->addChild(fedChild));
    ASSERT_TRUE(plain->addChild(underPlain));
    ASSERT_EQ(scene.connect(member(feeder, L"WorldMatrix"), member(fedParent, L"WorldMatrix"), false),
              ConnectionSuccess);
    struct Case {
        Node* node;
        db::Attribute* head;
        const char* what;
    };
    const Case cases[] = {
        {top, nullptr, "top level"},
        {child, member(top, L"WorldMatrix"), "under a transform"},
        {fedChild, member(feeder, L"WorldMatrix"), "under a transform whose world matrix is fed"},
        {underPlain, nullptr, "under a node that is no transform"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReferenceVisitor::referenceAttribute(member(k.node, L"ParentWorldMatrix")), k.head) << k.what;
}

// Frames repeated on an unchanged graph replay the walks of the first ones;
// an edit of the graph between frames must be followed by the very next one.
// The last input is read first, so that a replay starts at an attribute
// assigned from its input (the recording keeps the start's input) and then
// passes one in its steps (kept beside them).
TEST_F(Evaluation, RepeatedFramesFollowEditsOfTheGraphBetweenThem)
{
    const std::vector<ProbeNode*> chain = makeChain(4);
    ProbeNode* other = makeProbe(L"Other");
    const auto frame = [&](int value) {
        chain[0]->input().setValue(value);
        other->input().setValue(value + 1);
        const int lastInput = chain.back()->input()();
        const int output = chain.back()->output()();
        EXPECT_EQ(2 * lastInput, output) << "value " << value;
        return output;
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
        int factor, offset;
    };
    const Step steps[] = {
        {"the chain as built", [] {}, 16, 0},
        {"the third probe fed from another source",
         [&] {
             ASSERT_TRUE(scene.disconnect(&chain[1]->output(), &chain[2]->input()));
             ASSERT_EQ(scene.connect(&other->output(), &chain[2]->input()), ConnectionSuccess);
         },
         8, 8},
        {"the chain restored",
         [&] {
             ASSERT_TRUE(scene.disconnectInput(&chain[2]->input()));
             ASSERT_EQ(scene.connect(&chain[1]->output(), &chain[2]->input()), ConnectionSuccess);
         },
         16, 0},
        {"a probe inserted into the chain",
         [&] {
             ProbeNode* inserted = makeProbe(L"Inserted");
             ASSERT_TRUE(scene.disconnectInput(&chain[3]->input()));
             ASSERT_EQ(scene.connect(&chain[2]->output(), &inserted->input()), ConnectionSuccess);
             ASSERT_EQ(scene.connect(&inserted->output(), &chain[3]->input()), ConnectionSuccess);
         },
         32, 0},
    };
    for (const Step& step : steps) {
        step.edit();
        for (int value = 1; value <= 3; ++value)
            EXPECT_EQ(frame(value), step.factor * value + step.offset) << step.what << ", value " << value;
    }
}

/// Accepts each attribute the first time it is offered, as a walk over a
/// graph clean throughout (update walk: dirty throughout) does, and logs
/// every offer ('+' accepted, '=' refused) and post-visit ('-'), walked
/// afresh or replayed alike. Counts the offers a walk made afresh, and
/// keeps the facts a replay hands over with each visit.
struct TracingVisitor : AttributeVisitor {
    static bool refuses(const db::Attribute*) { return false; }
    bool accept(db::Attribute* attribute, StepFacts facts)
    {
        replayedFacts.emplace_back(attribute, facts);
        return offer(attribute);
    }
    void finish(db::Attribute* attribute, StepFacts facts)
    {
        replayedFacts.emplace_back(attribute, facts);
        postVisit(attribute);
    }
    bool preVisit(db::Attribute* attribute) override
    {
        ++freshOffers;
        return offer(attribute);
    }
    using AttributeVisitor::preVisit;
    void postVisit(db::Attribute* attribute) override { trace.emplace_back('-', attribute); }
    using AttributeVisitor::postVisit;

    bool offer(db::Attribute* attribute)
    {
        const bool first = std::find(seen.begin(), seen.end(), attribute) == seen.end();
        if (first)
            seen.push_back(attribute);
        trace.emplace_back(first ? '+' : '=', attribute);
        return first;
    }

    std::vector<db::Attribute*> seen;
    std::vector<std::pair<char, db::Attribute*>> trace;
    std::vector<std::pair<db::Attribute*, StepFacts>> replayedFacts;
    int freshOffers = 0;
};

/// TracingVisitor as one that keeps the structure and, when
/// `WithoutExits`, finishes nothing, so that its replays of dependant walks
/// leave the exits out: it logs no post-visit of its own. With
/// `changeOnFreshOffer`, its first offer in a fresh walk changes the
/// structure.
template <bool WithoutExits>
struct QuietTracingVisitor : TracingVisitor {
    static constexpr bool keepsStructure = true;
    static constexpr bool finishesNothing = WithoutExits;
    void finish(db::Attribute*, StepFacts) {}
    bool preVisit(db::Attribute* attribute) override
    {
        if (changeOnFreshOffer) {
            changeOnFreshOffer = false;
            RecordedWalk::noteStructureChange();
        }
        return TracingVisitor::preVisit(attribute);
    }
    using TracingVisitor::preVisit;

    bool changeOnFreshOffer = false;
};

/// The offers of `trace`, without its post-visits.
std::vector<std::pair<char, db::Attribute*>> offersOf(std::vector<std::pair<char, db::Attribute*>> trace)
{
    std::erase_if(trace, [](const auto& entry) { return entry.first == '-'; });
    return trace;
}

/// Expects the facts a replay handed over with each visit to be those of
/// its attribute worked out now, from a recording made from `start`. A
/// source the recording found unsettled may have settled since: the visit
/// asks again (DirtyVisitor::accept), so only the other facts must agree.
template <typename Walk>
void expectFactsAsWorkedOutNow(const TracingVisitor& replayed, db::Attribute* start, const char* what)
{
    ASSERT_FALSE(replayed.replayedFacts.empty()) << what;
    for (const auto& [attribute, facts] : replayed.replayedFacts) {
        StepFacts now = Walk::factsOf(*attribute);
        if constexpr (std::is_same_v<Walk, RecordedDependantWalk>)
            now |= attribute->getDatabase() == start->getDatabase() ? InStartDatabase : 0;
        constexpr StepFacts sourceFacts = KnownSource | SourceUnsettled;
        if (facts & SourceUnsettled)
            EXPECT_EQ(int(facts & ~sourceFacts), int(now & ~sourceFacts)) << what << ", " << attribute->getName();
        else
            EXPECT_EQ(int(facts), int(now)) << what << ", " << attribute->getName();
    }
}

/// Records the walk of type `Walk` from `start` twice, and expects each
/// recording to replay the fresh walk exactly, which takes `atLeast` steps,
/// handing over the facts of each attribute as they are worked out now; a
/// visitor that finishes nothing is offered the same, without the exits.
template <typename Walk>
void expectReplaysExactly(db::Attribute* start, std::size_t atLeast, const char* what)
{
    TracingVisitor fresh;
    Walk::walkFresh(fresh, start);
    EXPECT_GE(fresh.trace.size(), atLeast) << what;
    for (const int recording : {1, 2}) {
        Walk walk;
        ASSERT_TRUE(walk.record(start)) << what;
        TracingVisitor replayed;
        walk.replay(replayed);
        EXPECT_EQ(replayed.trace, fresh.trace) << what << ", recording " << recording;
        EXPECT_EQ(replayed.freshOffers, 0) << what << ", recording " << recording << " walked afresh";
        expectFactsAsWorkedOutNow<Walk>(replayed, start, what);
        // On a recording of its own: a replay passes over the sources an
        // earlier one found clean.
        Walk quiet;
        ASSERT_TRUE(quiet.record(start)) << what;
        QuietTracingVisitor<true> withoutExits;
        quiet.replay(withoutExits);
        EXPECT_EQ(withoutExits.trace, offersOf(fresh.trace)) << what << ", recording " << recording;
        EXPECT_EQ(withoutExits.freshOffers, 0) << what << ", recording " << recording << " walked afresh";
    }
}

// A recording replays the walk it was made from, step for step and without
// walking any part afresh: through a cycle and a fan of connections,
// composite members and the hierarchy's links, up and down. It leaves no
// trace on the attributes it entered: a second recording replays the same.
// A visitor that finishes nothing is offered the same, without the exits.
TEST_F(Evaluation, RecordingsReplayTheirWalkExactly)
{
    const std::vector<ProbeNode*> chain = makeChain(3);
    ASSERT_EQ(scene.connect(&chain[2]->output(), &chain[0]->input()), ConnectionSuccess);
    ProbeNode* side = makeProbe(L"Side");
    ASSERT_EQ(scene.connect(&chain[0]->output(), &side->input()), ConnectionSuccess);
    ASSERT_EQ(scene.connect(&chain[0]->pair(), &side->pair()), ConnectionSuccess);
    Node* top = scene.makeNode(L"TransformBase", L"Top");
    Node* middle = scene.makeNode(L"TransformBase", L"Middle");
    Node* bottom = scene.makeNode(L"TransformBase", L"Bottom");
    Node* plain = scene.makeNode(L"Parentable", L"Plain");
    ASSERT_TRUE(top->addChild(middle));
    ASSERT_TRUE(top->addChild(plain));
    ASSERT_TRUE(middle->addChild(bottom));
    ASSERT_TRUE(top->addChild(makeProbe(L"ProbeChild")));

    struct Case {
        db::Attribute* start;
        void (*expectReplaysExactly)(db::Attribute* start, std::size_t atLeast, const char* what);
        std::size_t atLeast; ///< steps the walk is known to take
        const char* what;
    };
    const Case cases[] = {
        {&chain[0]->input(), &expectReplaysExactly<RecordedDependantWalk>, 9, "dependants round a cycle and a fan"},
        {chain[0]->pair().getAttribute(0), &expectReplaysExactly<RecordedDependantWalk>, 1,
         "dependants of a composite member"},
        {&side->output(), &expectReplaysExactly<RecordedAffectingWalk>, 8, "affecting round a cycle"},
        {member(top, L"WorldMatrix"), &expectReplaysExactly<RecordedDependantWalk>, 4, "dependants down the hierarchy"},
        {member(bottom, L"WorldMatrix"), &expectReplaysExactly<RecordedAffectingWalk>, 4, "affecting up the hierarchy"},
    };
    for (const Case& k : cases) {
        ASSERT_NE(k.start, nullptr) << k.what;
        k.expectReplaysExactly(k.start, k.atLeast, k.what);
    }
}

// The steps all recordings keep at one structure version stay within a
// budget; walks past it are made afresh and give the same values.
TEST_F(Evaluation, RecordingsKeepNoMoreStepsThanTheBudgetAndWalksPastItStayRight)
{
    const std::vector<ProbeNode*> chain = makeChain(6);
    const auto frames = [&](const char* what) {
        std::size_t mostKept = 0;
        for (int value = 1; value <= 4; ++value) {
            chain[0]->input().setValue(value);
            EXPECT_EQ(chain.back()->output()(), 64 * value) << what << ", value " << value;
            mostKept = std::max(mostKept, RecordedWalk::keptSteps());
        }
        return mostKept;
    };
    const std::size_t unbounded = frames("default budget");
    ASSERT_GT(unbounded, 4u) << "the frames' walks are recorded";

    struct BudgetScope {
        std::size_t saved;
        ~BudgetScope() { RecordedWalk::setKeptStepsBudget(saved); }
    } budget{RecordedWalk::setKeptStepsBudget(4)};
    makeProbe(L"Other"); // a new structure version: the recordings are out of date
    EXPECT_EQ(RecordedWalk::keptSteps(), 0u);
    EXPECT_LE(frames("budget of 4 steps"), 4u);
}

// An attribute whose walks run once at a structure version carries no
// recording (a key written once dirties its dependants once, and a pair of
// empty recordings on every key was most of a long run's memory); a second
// run at that version records and replays. Either way every frame's value
// and dirty marks are right, and a structure change starts the count again.
TEST_F(Evaluation, AWalkIsRecordedOnItsSecondRunAtAVersionAndNothingIsKeptForOne)
{
    const std::vector<ProbeNode*> chain = makeChain(4);
    db::IntAttribute& written = chain[0]->input();
    db::IntAttribute& read = chain.back()->output();
    const AssignedUserdata& writtenRecord = AssignedUserdata::of(written);
    const AssignedUserdata& readRecord = AssignedUserdata::of(read);
    const auto frame = [&](int value, bool recordedAfter) {
        written.setValue(value);
        EXPECT_TRUE(dirty(read)) << value;
        EXPECT_EQ(read(), 16 * value);
        EXPECT_EQ(writtenRecord.hasRecordedWalks(), recordedAfter) << value;
        EXPECT_EQ(readRecord.hasRecordedWalks(), recordedAfter) << value;
    };
    // makeChain's read walked up from the output once already: a new
    // version makes the first frame the first run of both walks.
    ASSERT_FALSE(readRecord.hasRecordedWalks());
    makeProbe(L"Fresh");
    frame(1, false);
    frame(2, true);
    auto& dependant = AssignedUserdata::of(written).getRecordedWalk<RecordedDependantWalk>();
    auto& affecting = AssignedUserdata::of(read).getRecordedWalk<RecordedAffectingWalk>();
    EXPECT_TRUE(dependant.isCurrent());
    EXPECT_TRUE(affecting.isCurrent());
    frame(3, true);

    // A new version: the first run walks afresh, the second records again.
    makeProbe(L"Other");
    frame(4, true);
    EXPECT_FALSE(dependant.isCurrent());
    EXPECT_FALSE(affecting.isCurrent());
    frame(5, true);
    EXPECT_TRUE(dependant.isCurrent());
    EXPECT_TRUE(affecting.isCurrent());

    // A walk that ran once, at an earlier version, is not recorded by one
    // run at the next.
    db::IntAttribute& middle = chain[1]->output();
    middle();
    makeProbe(L"Another");
    chain[0]->input().setValue(6);
    EXPECT_EQ(middle(), 24);
    EXPECT_FALSE(AssignedUserdata::of(middle).hasRecordedWalks());
}

// A dynamic attribute's name decides its hierarchy link: renaming one ends
// the recordings of walks, which follow the link it has now.
TEST_F(Evaluation, RenamingADynamicAttributeEndsTheRecordings)
{
    Node* top = scene.makeNode(L"TransformBase", L"Top");
    Node* bottom = scene.makeNode(L"TransformBase", L"Bottom");
    ASSERT_TRUE(top->addChild(bottom));
    db::Attribute* extra = top->addDynamicMatrix34(L"Extra", KQP::Matrix34(1));
    RecordedDependantWalk walk;
    ASSERT_TRUE(walk.record(extra));
    TracingVisitor before;
    RecordedDependantWalk::walkFresh(before, extra);

    extra->setName(L"WorldMatrix");
    EXPECT_FALSE(walk.isCurrent());
    TracingVisitor after;
    RecordedDependantWalk::walkFresh(after, extra);
    EXPECT_NE(std::find(after.seen.begin(), after.seen.end(), member(bottom, L"ParentWorldMatrix")), after.seen.end());
    EXPECT_GT(after.trace.size(), before.trace.size());
}

// A replay that leaves the exits out finds the attributes it has entered
// from the entries around its step. When the fresh walk of a revisit (one
// whose first visit lay behind an entry the visitor refused) changes the
// structure, it finishes them with fresh walks, innermost first, exactly
// as the replay that keeps count through the exits.
TEST_F(Evaluation, AReplayWithoutExitsFinishesWhatItEnteredWhenTheStructureChanges)
{
    Node* top = scene.makeNode(L"TransformBase", L"Top");
    Node* firstParent = scene.makeNode(L"TransformBase", L"First");
    Node* secondParent = scene.makeNode(L"TransformBase", L"Second");
    Node* shared = scene.makeNode(L"TransformBase", L"Shared");
    ASSERT_TRUE(top->addChild(firstParent));
    ASSERT_TRUE(top->addChild(secondParent));
    ASSERT_TRUE(firstParent->addChild(shared));
    ASSERT_TRUE(secondParent->addChild(shared));
    // Reached from the start after the change.
    ASSERT_TRUE(top->addChild(scene.makeNode(L"TransformBase", L"Last")));
    db::Attribute* start = member(top, L"WorldMatrix");

    // Refused behind the first parent, the shared parent world matrix is
    // accepted when the walk comes back to it through the second.
    db::Attribute* refused = member(firstParent, L"ParentWorldMatrix");
    db::Attribute* revisited = member(shared, L"ParentWorldMatrix");

    const auto replay = [&](auto&& visitor) {
        RecordedDependantWalk walk;
        EXPECT_TRUE(walk.record(start));
        visitor.seen.push_back(refused);
        visitor.changeOnFreshOffer = true;
        EXPECT_FALSE(walk.replay(visitor));
        return visitor;
    };
    const QuietTracingVisitor<false> counted = replay(QuietTracingVisitor<false>());
    const QuietTracingVisitor<true> withoutExits = replay(QuietTracingVisitor<true>());
    EXPECT_NE(std::find(counted.trace.begin(), counted.trace.end(), std::pair('+', revisited)), counted.trace.end());
    EXPECT_GT(counted.freshOffers, 1) << "nothing entered was finished afresh";
    EXPECT_EQ(withoutExits.trace, counted.trace);
    // What the replay had not reached when the structure changed is walked
    // all the same.
    TracingVisitor fresh;
    fresh.seen.push_back(refused);
    RecordedDependantWalk::walkFresh(fresh, start);
    for (db::Attribute* reached : fresh.seen)
        EXPECT_NE(std::find(counted.seen.begin(), counted.seen.end(), reached), counted.seen.end())
            << reached->getName() << " of " << reached->getParentNode()->getName() << " was not offered";
}

/// The recording of the dependant walk from `start`, made on first use.
RecordedDependantWalk& recordingFrom(db::Attribute& start)
{
    return AssignedUserdata::of(start).getRecordedWalk<RecordedDependantWalk>();
}

/// Slices of the least a slice takes (a deadline passed already), with
/// `between` run after each that does not end the recording; answers how
/// many did not.
template <typename Between>
int recordInSlices(SlicedDependantRecording& sliced, db::Attribute& start, Between between)
{
    int slices = 0;
    while (!sliced.recordUntil(start, std::chrono::steady_clock::time_point{}) && slices < 100000)
        between(++slices);
    return slices;
}

/// Expects the recording from `start` to be current and to replay the walk
/// made afresh now, step for step, with the facts worked out now.
void expectRecordedAsWalkedNow(db::Attribute& start, const char* what)
{
    RecordedDependantWalk& recorded = recordingFrom(start);
    ASSERT_TRUE(recorded.isCurrent()) << what;
    TracingVisitor fresh;
    RecordedDependantWalk::walkFresh(fresh, &start);
    TracingVisitor replayed;
    EXPECT_TRUE(recorded.replay(replayed)) << what;
    EXPECT_EQ(replayed.trace, fresh.trace) << what;
    EXPECT_EQ(replayed.freshOffers, 0) << what << ": walked afresh";
    expectFactsAsWorkedOutNow<RecordedDependantWalk>(replayed, &start, what);
    RecordedDependantWalk atOnce;
    ASSERT_TRUE(atOnce.record(&start)) << what;
    EXPECT_EQ(recorded.stepCount(), atOnce.stepCount()) << what;
}

// The walk down from a source recorded ahead a slice at a time is the walk
// recorded at once, though the edits between the slices record walks of
// their own meanwhile; a write then replays it, dirtying and listing every
// dependant once, and the reads see the written value.
TEST_F(Evaluation, AWalkRecordedInSlicesIsTheWalkRecordedAtOnce)
{
    scene.setMaxUndoItems(0);
    ProbeNode* source = makeProbe(L"Source");
    const std::vector<ProbeNode*> ends = makeFans(source, 300);
    const std::vector<ProbeNode*> edited = makeChain(2);
    db::Attribute& start = source->output();

    SlicedDependantRecording sliced;
    const int slices = recordInSlices(sliced, start, [&](int slice) {
        // The second write at the version records its walk.
        edited[0]->input().setValue(slice);
        edited[0]->input().setValue(-slice);
        EXPECT_FALSE(recordingFrom(start).isCurrent()) << "handed over before it was whole";
    });
    EXPECT_GT(slices, 2) << "the walk takes several slices";
    EXPECT_TRUE(recordingFrom(edited[0]->input()).isCurrent()) << "the edits' walks were recorded between slices";
    expectRecordedAsWalkedNow(start, "recorded in slices");
    EXPECT_TRUE(sliced.recordUntil(start, std::chrono::steady_clock::time_point{})) << "nothing left to record";

    for (ProbeNode* end : ends)
        end->output()();
    {
        db::ChangeBlock block(&scene, L"Edit");
        const auto before = static_cast<std::ptrdiff_t>(scene.getChangeList().size());
        source->output().setValue(3);
        const auto& list = scene.getChangeList();
        for (ProbeNode* end : ends) {
            ASSERT_TRUE(dirty(end->output())) << end->getName();
            ASSERT_EQ(std::count(list.begin() + before, list.end(), &end->output()), 1) << end->getName();
        }
    }
    EXPECT_TRUE(recordingFrom(start).isCurrent()) << "the write replayed the recording";
    for (ProbeNode* end : ends)
        ASSERT_EQ(end->output()(), 12) << end->getName();
}

// A structure change between two slices (a branch added, a walked branch
// cut off, a walked probe removed) is taken into the recording: it ends
// as the walk made afresh after the changes.
TEST_F(Evaluation, AStructureChangeBetweenSlicesIsTakenIntoTheRecording)
{
    scene.setMaxUndoItems(0);
    ProbeNode* source = makeProbe(L"Source");
    std::vector<ProbeNode*> ends = makeFans(source, 300);
    db::Attribute& start = source->output();

    SlicedDependantRecording sliced;
    // Recorded whole first: the next recording is sized for as many steps.
    recordInSlices(sliced, start, [](int) {});
    ASSERT_TRUE(recordingFrom(start).isCurrent());
    makeFans(source, 1);
    for (int slice = 0; slice < 3; ++slice)
        ASSERT_FALSE(sliced.recordUntil(start, std::chrono::steady_clock::time_point{}));
    ProbeNode* added = makeFans(source, 1).front();
    ProbeNode* cut = ends[0];
    ASSERT_TRUE(scene.disconnectInput(&cut->input()));
    scene.getRootNodes().remove(std::exchange(ends[1], nullptr));
    recordInSlices(sliced, start, [](int) {});
    expectRecordedAsWalkedNow(start, "after the changes");

    cut->output()();
    source->output().setValue(5);
    EXPECT_TRUE(dirty(added->output()));
    EXPECT_FALSE(dirty(cut->output()));
    EXPECT_EQ(added->output()(), 20);
}

// A dirty walk from an attribute with RecordedDependantWalk::RecordAtOnceOutputs
// outputs is recorded on its first run, one from fewer on its second; each
// write dirties and lists every dependant once all the same.
TEST_F(Evaluation, AWalkFromManyOutputsIsRecordedOnItsFirstRun)
{
    scene.setMaxUndoItems(0);
    ProbeNode* source = makeProbe(L"Source");
    std::vector<ProbeNode*> fed;
    const RecordedDependantWalk& walk = AssignedUserdata::of(source->output()).getRecordedWalk<RecordedDependantWalk>();
    struct Case {
        std::size_t outputs;
        bool recordedAtOnce;
    };
    // The last case's recording is long enough to be replayed fetching ahead.
    for (const Case k :
         {Case{RecordedDependantWalk::RecordAtOnceOutputs - 1, false},
          Case{RecordedDependantWalk::RecordAtOnceOutputs, true}, Case{RecordedWalk::FetchAheadFrom / 2, true}}) {
        while (fed.size() < k.outputs) {
            fed.push_back(makeProbe(L"Fed" + std::to_wstring(fed.size())));
            ASSERT_EQ(scene.connect(&source->output(), &fed.back()->input()), ConnectionSuccess);
        }
        for (const int write : {1, 2}) {
            for (ProbeNode* probe : fed)
                probe->output()();
            // What the write lists, after what the reads listed before it.
            std::map<db::Attribute*, int> listings;
            {
                db::ChangeBlock block(&scene, L"Edit");
                const std::size_t before = scene.getChangeList().size();
                source->output().setValue(write);
                const auto& list = scene.getChangeList();
                for (auto it = list.begin() + static_cast<std::ptrdiff_t>(before); it != list.end(); ++it)
                    ++listings[*it];
            }
            const bool recorded = k.recordedAtOnce || write == 2;
            EXPECT_EQ(walk.isCurrent(), recorded) << k.outputs << " outputs, write " << write;
            for (ProbeNode* probe : fed) {
                ASSERT_EQ(listings[&probe->input()], 1) << probe->getName() << ", write " << write;
                ASSERT_EQ(listings[&probe->output()], 1) << probe->getName() << ", write " << write;
                ASSERT_TRUE(dirty(probe->output())) << probe->getName() << ", write " << write;
            }
        }
        EXPECT_EQ(fed.back()->output()(), 4);
    }
    EXPECT_GT(walk.stepCount(), RecordedWalk::FetchAheadFrom);

    // Such a walk repeats on every frame: it is kept whatever the budget
    // holds, where a walk from few outputs is walked afresh.
    struct BudgetScope {
        std::size_t saved;
        ~BudgetScope() { RecordedWalk::setKeptStepsBudget(saved); }
    } budget{RecordedWalk::setKeptStepsBudget(0)};
    const std::vector<ProbeNode*> chain = makeChain(2);
    for (const int write : {5, 6}) {
        source->output().setValue(write);
        chain[0]->input().setValue(write);
    }
    EXPECT_TRUE(walk.isCurrent());
    EXPECT_FALSE(AssignedUserdata::of(chain[0]->input()).getRecordedWalk<RecordedDependantWalk>().isCurrent());
    EXPECT_EQ(fed.back()->output()(), 12);
    EXPECT_EQ(chain[1]->output()(), 24);
}

// A dirty leaf nobody reads is passed over by the replays until something
// cleans it. Each way of cleaning it must put it back among the leaves the
// replay looks at: else the next write leaves it clean, its stale value
// read as up to date, and unlisted.
TEST_F(Evaluation, ALeafParkedByReplaysIsDirtiedAgainOnceCleaned)
{
    struct Case {
        const char* what;
        db::Attribute& (*leaf)(const ParkingFan&);
        void (*clean)(const ParkingFan&);
        int factor; ///< the leaf's value over the source's, once up to date
    };
    const Case cases[] = {
        {"read through its node's compute", [](const ParkingFan& f) -> db::Attribute& { return f.computed->output(); },
         [](const ParkingFan& f) { f.computed->output()(); }, 2},
        {"read through its connection", [](const ParkingFan& f) -> db::Attribute& { return f.assigned->count(); },
         [](const ParkingFan& f) { f.assigned->count()(); }, 1},
        {"written by a compute of its node", [](const ParkingFan& f) -> db::Attribute& { return f.assigned->count(); },
         [](const ParkingFan& f) {
             f.assigned->input().setValue(1);
             f.assigned->output()();
         },
         1},
    };
    for (const Case& k : cases) {
        scene.clear();
        const ParkingFan fan = makeParkingFan();
        db::Attribute& leaf = k.leaf(fan);
        ASSERT_TRUE(dirty(leaf) && ParkingFan::parked(leaf)) << k.what;
        k.clean(fan);
        EXPECT_FALSE(dirty(leaf) || ParkingFan::parked(leaf)) << k.what;
        // The second write finds the computed probe's Input dirty and skips
        // what lies behind it, parked or not.
        for (const int value : {3, 4}) {
            {
                db::ChangeBlock block(&scene, L"Edit");
                const std::size_t before = scene.getChangeList().size();
                fan.source->output().setValue(value);
                EXPECT_TRUE(dirty(leaf)) << k.what << ", value " << value;
                const auto& list = scene.getChangeList();
                EXPECT_EQ(std::count(list.begin() + std::ptrdiff_t(before), list.end(), &leaf), 1)
                    << k.what << ", value " << value;
            }
            EXPECT_EQ(leaf.asInt()->getValue(), k.factor * value) << k.what << ", value " << value;
        }
    }
}

// Parked attributes point back at their recording: either may die first.
TEST_F(Evaluation, ParkedLeavesAndTheirRecordingDieInEitherOrder)
{
    scene.setMaxUndoItems(0);
    {
        const ParkingFan fan = makeParkingFan();
        db::Attribute& leaf = fan.assigned->count();
        ASSERT_TRUE(ParkingFan::parked(fan.computed->output()) && ParkingFan::parked(leaf));
        ASSERT_TRUE(fan.computed->remove());
        // Walked afresh, then recorded again without the removed leaf.
        fan.source->output().setValue(3);
        fan.source->output().setValue(4);
        ASSERT_TRUE(dirty(leaf) && ParkingFan::parked(leaf));
        ASSERT_TRUE(fan.source->remove());
        EXPECT_FALSE(ParkingFan::parked(leaf)) << "the recording released its leaves as it went";
        EXPECT_EQ(fan.assigned->count()(), 4);
    }
}

/// Replays update walks: takes each dirty attribute, cleans it and logs
/// it; taking `trigger` makes `source` dirty.
struct LoggingVisitor : AttributeVisitor {
    static bool refuses(const db::Attribute* attribute) { return !attribute->hasFlag(AttributeDirty); }
    bool accept(db::Attribute* attribute, StepFacts)
    {
        attribute->turnOff(AttributeDirty);
        taken.push_back(attribute);
        if (attribute == trigger)
            DirtyVisitor::dirtyAttribute(source);
        return true;
    }
    void finish(db::Attribute*, StepFacts) {}

    db::Attribute* trigger = nullptr;
    db::Attribute* source = nullptr;
    std::vector<db::Attribute*> taken;
};

// Replayed update walks pass over sources known to be clean (attributes
// nothing feeds, like the first probe's Input). A source made dirty, by hand
// between replays or by a visit that comes before it in the walk, must be
// visited all the same: left dirty, its next write would dirty nothing
// downstream.
TEST_F(Evaluation, AReplayVisitsSourcesMadeDirtyBeforeOrWhileItRuns)
{
    const std::vector<ProbeNode*> chain = makeChain(2);
    db::Attribute& start = chain[1]->output();
    db::Attribute& source = chain[0]->input();
    const std::vector<db::Attribute*> walked{&chain[1]->input(), &chain[0]->output(), &source};
    for (const bool whileRunning : {false, true}) {
        RecordedAffectingWalk walk;
        ASSERT_TRUE(walk.record(&start));
        LoggingVisitor clean;
        walk.replay(clean);
        ASSERT_TRUE(clean.taken.empty()) << "the chain was read clean";

        LoggingVisitor visitor;
        visitor.source = &source;
        if (whileRunning) {
            visitor.trigger = walked.front();
            walked[0]->turnOn(AttributeDirty);
            walked[1]->turnOn(AttributeDirty);
        } else {
            DirtyVisitor::dirtyAttribute(&source);
        }
        walk.replay(visitor);
        EXPECT_EQ(visitor.taken, walked) << (whileRunning ? "made dirty while it ran" : "made dirty before");
        start.turnOff(AttributeDirty);
    }
}

/// A probe whose Output is computed from its Input but names nothing it is
/// computed from: a dirty walk reaches it, and an update walk takes it for a
/// source that only needs its dirty mark cleared.
class OneSidedProbe : public ProbeNode {
public:
    using ProbeNode::ProbeNode;
    void getAffectingAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override
    {
        if (attribute != &output())
            ProbeNode::getAffectingAttributes(attribute, out);
    }
};

// A dirty walk recorded before an attribute it reaches was known for a
// source (its record filled later, by an update walk) must still report it
// made dirty when replayed: else the update replay passes over it.
TEST_F(Evaluation, AReplayedDirtyWalkReportsSourcesFoundAfterItWasRecorded)
{
    auto* first = new OneSidedProbe(L"First");
    scene.getRootNodes().add(first);
    ProbeNode* second = makeProbe(L"Second");
    ASSERT_EQ(scene.connect(&first->output(), &second->input()), ConnectionSuccess);
    // The second write records the dirty walk; the read then fills records.
    first->input().setValue(1);
    first->input().setValue(2);
    second->output()();

    RecordedAffectingWalk walk;
    ASSERT_TRUE(walk.record(&second->output()));
    LoggingVisitor clean;
    walk.replay(clean);
    ASSERT_TRUE(clean.taken.empty()) << "the chain was read clean";

    first->input().setValue(3);
    LoggingVisitor visitor;
    walk.replay(visitor);
    const std::vector<db::Attribute*> walked{&second->input(), &first->output()};
    EXPECT_EQ(visitor.taken, walked);
}

// A value brought up to date outside a block is a cache of what its inputs
// give: bringing it up to date commits nothing, unless the compute changed
// something a commit reports (here a write that dirties another node).
TEST(EvaluationCommits, ReadsCommitOnlyWhatTheyChangeBeyondComputedValues)
{
    CommitCountingScene scene;
    auto* first = new ProbeNode(L"First");
    auto* second = new ProbeNode(L"Second");
    auto* counted = new ProbeNode(L"Counted");
    for (ProbeNode* probe : {first, second, counted})
        scene.getRootNodes().add(probe);
    ASSERT_EQ(scene.connect(&first->output(), &second->input()), ConnectionSuccess);
    second->output()();

    const int beforeEdit = scene.commits;
    first->input().setValue(3);
    EXPECT_EQ(scene.commits, beforeEdit + 1);
    EXPECT_EQ(second->output()(), 12);
    EXPECT_EQ(scene.commits, beforeEdit + 1) << "the read made commits of its own";

    // The first probe's compute writes its Count, which now feeds another node.
    ASSERT_EQ(scene.connect(&first->count(), &counted->input()), ConnectionSuccess);
    counted->output()();
    first->input().setValue(4);
    const int beforeRead = scene.commits;
    EXPECT_EQ(second->output()(), 16);
    EXPECT_GT(scene.commits, beforeRead) << "the dirtied node was not reported";
    EXPECT_TRUE(counted->input().hasFlag(AttributeDirty));
}


} // namespace evaluation_test
} // namespace sg
