/*
 * Checks how nodes behave in trees built without creating a database: naming among siblings,
 * paths, moving, copying, type tests, visiting, and the containers that hold them. Most tests
 * build a small tree from one node type, whose Children container takes further nodes, and look at
 * names, indices and parents after each change. A container takes over a node it accepts and gives
 * it up on removal, so raw pointers and unique_ptr show who must delete a node at each point. Two
 * tests run long pseudo-random sequences and compare the container's answers with a plain scan.
 */
#include "database/changes/DeletedAttributeContainer.h"
#include "database/nodes/Registry.h"
#include "database/attributes/Visitor.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeContainer.h"
#include "database/formats/LoaderBinary.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/TestLogger.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace db {
namespace {

using test::TestCompoundDef;
using test::TestLogger;

/// A node type with Weight (int), Label (string), Keys (attribute array of
/// compounds with a Time member) and Children (node container).
class GroupDef : public test::TestNodeDef {
public:
    GroupDef() : TestNodeDef(Registry::getInstance().getNewTypeID(), L"Group")
    {
        auto* key = new TestCompoundDef(L"Key");
        // Time comes first in a key, so the tests reach it as getAttribute(0) of an array element.
        key->addInt(L"Time", 0, 0, 0, 0, 0, 1000);
        addAttributeDef(new AttributeArrayDef(L"Keys", key, 0, 0, false), 3);
        addAttributeDef(new NodeContainerDef(L"Children", Node::Def, 0, 0), 4);
    }
};

class NodeFixture : public ::testing::Test {
protected:
    // The node belongs to the caller until a container accepts it. An empty name makes it take its
    // ClassID, here Group.
    Node* makeGroup(const std::wstring& name = L"")
    {
        return def.makeNode(name, nullptr, false);
    }
    static NodeContainer& children(Node& n) { return *n.findAttribute(L"Children")->asNodeContainer(); }
    static AttributeArray& keys(Node& n) { return *n.findAttribute(L"Keys")->asAttributeArray(); }

    // As a fixture member the type outlives the nodes held by a test body's locals.
    GroupDef def;
};

TEST_F(NodeFixture, UniqueNaming)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    NodeContainer& kids = children(*root);
    Node* first = makeGroup();
    Node* second = makeGroup();
    EXPECT_EQ(first->getName(), L"Group");
    ASSERT_TRUE(kids.add(first));
    ASSERT_TRUE(kids.add(second));
    EXPECT_EQ(first->getName(), L"Group");
    EXPECT_EQ(second->getName(), L"Group" + std::to_wstring(second->getNodeID()));

    // A rename to a sibling's name gains the node identifier; a rename to an
    // empty name gives the ClassID, made unique the same way.
    Node* third = makeGroup(L"Arm");
    kids.add(third);
    third->setName(L"Group");
    EXPECT_EQ(third->getName(), L"Group" + std::to_wstring(third->getNodeID()));
    // The ClassID Group is still held by `first`, and the node's own current name is no obstacle,
    // so it ends with the same name as before.
    third->setName(L"");
    EXPECT_EQ(third->getName(), L"Group" + std::to_wstring(third->getNodeID()));

    // Each clashing pass appends the identifier again.
    const std::wstring id = std::to_wstring(third->getNodeID());
    Node* blocker = makeGroup(L"Arm" + id);
    kids.add(blocker);
    Node* arm = makeGroup(L"Arm");
    kids.add(arm);
    // With identifier 12, Arm is held by `arm` and Arm12 by `blocker`, so two passes give Arm1212.
    third->setName(L"Arm");
    EXPECT_EQ(third->getName(), L"Arm" + id + id);

    // Names that differ only in case do not clash.
    Node* lower = makeGroup(L"arm");
    kids.add(lower);
    EXPECT_EQ(lower->getName(), L"arm");
    EXPECT_TRUE(lower->isNameUnique(L"ARM"));
    EXPECT_FALSE(lower->isNameUnique(L"Arm"));
}

// Beyond a handful of children a container files its nodes by name: every
// way a name can change has to reach the filing, or a clash goes unseen.
TEST_F(NodeFixture, NamesStayUniqueInALargeContainer)
{
    // Declared before the root so that the attribute made from it, which the container later
    // holds, is destroyed first.
    IntAttributeDef countDef(L"Count", 0, 0, 0, 0, 10);
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    NodeContainer& kids = children(*root);
    std::vector<Node*> nodes;
    for (int i = 0; i < 40; ++i) {
        nodes.push_back(makeGroup(L"N" + std::to_wstring(i)));
        ASSERT_TRUE(kids.add(nodes.back()));
    }
    const auto id = [](Node* n) { return std::to_wstring(n->getNodeID()); };
    const auto add = [&](const std::wstring& name) {
        Node* n = makeGroup(name);
        kids.add(n);
        return n;
    };

    // Entering and renamed nodes meet their siblings' names.
    Node* clash = add(L"N7");
    EXPECT_EQ(clash->getName(), L"N7" + id(clash));
    nodes[3]->setName(L"N5");
    EXPECT_EQ(nodes[3]->getName(), L"N5" + id(nodes[3]));
    // A name given up, by a rename or by a node leaving, is free again.
    EXPECT_EQ(add(L"N3")->getName(), L"N3");
    // Removal detaches the node without deleting it, so the test has to.
    ASSERT_TRUE(kids.remove(nodes[10]));
    delete nodes[10];
    EXPECT_EQ(add(L"N10")->getName(), L"N10");

    // A name read into the name attribute, as a loader does, counts too.
    MemoryBlock bytes;
    // The name goes in through the attribute's binary reader and not through setName, so the
    // filing has to learn of the change by another way.
    MemoryOutputStream out(bytes, UCS2Encoding);
    ASSERT_TRUE(StringTraits::writeBinary(out, L"Silent"));
    MemoryInputStream in(bytes);
    LoaderBinary loader(in, 0, nullptr);
    ASSERT_TRUE(nodes[20]->getNameAttribute()->readValueBinary(in, loader, std::wstring(), 1));
    Node* follower = add(L"Silent");
    EXPECT_EQ(follower->getName(), L"Silent" + id(follower));
    EXPECT_EQ(kids.find(L"Silent"), nodes[20]);
    EXPECT_EQ(kids.find(L"N20"), nullptr);
    EXPECT_EQ(root->nodeFromDatabasePath(L"Children.Silent", false), nodes[20]);

    // A member that is no node has a name that clashes as well.
    ASSERT_TRUE(kids.insertAttribute(countDef.makeAttribute(nullptr, nullptr, false), 0));
    Node* counted = add(L"Count");
    EXPECT_EQ(counted->getName(), L"Count" + id(counted));
    EXPECT_EQ(kids.find(L"Count" + id(counted)), counted);
}

// Renames, removals and re-entries in any order leave the filing answering
// as a scan of the siblings does.
TEST_F(NodeFixture, NameFilingAnswersAsAScanAfterChurn)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    NodeContainer& kids = children(*root);
    // There are 97 names for 300 nodes: later nodes meet names already taken and get their
    // identifier appended, so the churn mixes plain and extended names.
    const auto name = [](unsigned k) { return L"N" + std::to_wstring(k % 97); };
    for (unsigned i = 0; i < 300; ++i)
        ASSERT_TRUE(kids.add(makeGroup(name(i))));
    std::vector<std::unique_ptr<Node>> taken;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence on
    // each run, so a failure can be repeated.
    unsigned seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000u;
    };
    for (unsigned step = 0; step < 600; ++step) {
        Node* n = kids.getNode(next() % kids.size());
        // The three kinds of step rotate, so `taken` holds exactly one node when an insertion
        // comes and none after it; the size goes 300, 299, 300. The last of the 600 steps is an
        // insertion, so the container ends with 300 nodes.
        if (step % 3 == 0) {
            n->setName(name(next()));
        } else if (step % 3 == 1) {
            ASSERT_TRUE(kids.remove(n));
            taken.emplace_back(n);
        } else {
            ASSERT_TRUE(kids.insert(taken.back().get(), static_cast<int>(next() % kids.size())));
            // Ownership is given up only once insert has succeeded; if the assertion above fails,
            // the node stays with `taken`.
            taken.back().release();
            taken.pop_back();
        }
    }
    for (unsigned i = 0; i < kids.size(); ++i) {
        Node* n = kids.getNode(i);
        EXPECT_EQ(kids.find(n->getName()), n);
        EXPECT_TRUE(n->isNameUnique(n->getName()));
    }
    for (unsigned k = 0; k < 97; ++k) {
        // Names are unique by the loop above, so at most one member matches; where none does, find
        // has to return null as well.
        Node* scanned = nullptr;
        for (unsigned i = 0; i < kids.size(); ++i)
            if (kids.getNode(i)->getName() == name(k))
                scanned = kids.getNode(i);
        EXPECT_EQ(kids.find(name(k)), scanned) << k;
    }
}

// The first free numbered name, which a large container answers from where
// its last search for the base ended, agrees with trying every number from 1
// against a scan of the members, through renames, removals and re-entries
// that free and take numbered names in any order.
TEST_F(NodeFixture, FirstFreeNumberedNameAnswersAsAScanAfterChurn)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    NodeContainer& kids = children(*root);
    // The reference answer: numbers are tried from 1, each against all members but `self`. It ends
    // after at most size + 1 tries, as each member can hold only one name.
    const auto scanned = [&kids](const std::wstring& base, const Attribute* self) {
        for (unsigned long number = 1;; ++number) {
            const std::wstring name = base + std::to_wstring(number);
            bool held = false;
            for (unsigned i = 0; i < kids.size(); ++i)
                held = held || (kids.getNode(i) != self && kids.getNode(i)->getName() == name);
            if (!held)
                return name;
        }
    };
    // B and B1 overlap: B with number 11 and B1 with number 1 are both B11, so one node can take a
    // number from two bases.
    const std::wstring bases[] = {L"B", L"B1", L"C"};
    // The sixty nodes ask for numbers 1 to 20 of each base; i = 0, 1, 2 give B1, B11, C1. At i =
    // 30 B11 is asked for again, and that node gets its identifier appended.
    for (unsigned i = 0; i < 60; ++i)
        ASSERT_TRUE(kids.add(makeGroup(bases[i % 3] + std::to_wstring(i / 3 + 1))));
    std::vector<std::unique_ptr<Node>> taken;
    unsigned seed = 11;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000u;
    };
    for (unsigned step = 0; step < 400; ++step) {
        Node* n = kids.getNode(next() % kids.size());
        const std::wstring& base = bases[next() % 3];
        switch (step % 4) {
        case 0: // a numbered name freed by a rename
            n->setName(L"X" + std::to_wstring(step));
            break;
        case 1: // a node leaves
            ASSERT_TRUE(kids.remove(n));
            taken.emplace_back(n);
            break;
        case 2: // one comes back, or the next free name is taken
            if (!taken.empty()) {
                ASSERT_TRUE(kids.insert(taken.back().get(), static_cast<int>(next() % kids.size())));
                taken.back().release();
                taken.pop_back();
            } else {
                n->setName(kids.firstFreeNumberedName(base, n));
            }
            break;
        default: // a name held or free, given directly
            // Numbers 1 to 30 reach past the 20 asked for at the start; a name in use gets the
            // identifier appended.
            n->setName(base + std::to_wstring(next() % 30 + 1));
            break;
        }
        // Asking for each base after every step moves the remembered search position on, so a
        // lower number freed by a later step has to bring it back. After a removal `n` is no
        // longer a member, and leaving it out changes nothing.
        for (const std::wstring& asked : bases) {
            ASSERT_EQ(kids.firstFreeNumberedName(asked, nullptr), scanned(asked, nullptr)) << "step " << step;
            ASSERT_EQ(kids.firstFreeNumberedName(asked, n), scanned(asked, n)) << "step " << step;
        }
    }
}

TEST_F(NodeFixture, EscapedNameAndPaths)
{
    std::unique_ptr<Node> root(makeGroup(L"Scene"));
    Node* bone = makeGroup(L"Bo.ne[1]");
    children(*root).add(bone);
    // Dots and brackets have a meaning in paths, so inside a name each gets a backslash; the
    // doubled ones here are C++ literal syntax.
    EXPECT_EQ(bone->getEscapedName(), L"Bo\\.ne\\[1\\]");
    EXPECT_EQ(root->getEscapedName(), L"Scene");

    keys(*bone).resize(3);
    Attribute* key1 = keys(*bone).getAttribute(1);
    EXPECT_EQ(key1->getName(), L"Keys[1]");
    // In an element's name the brackets are the index and stay unescaped, unlike those in the
    // node's name.
    EXPECT_EQ(key1->getEscapedName(), L"Keys[1]");
    EXPECT_EQ(key1->getXMLElementTag(), L"elem");
    EXPECT_EQ(keys(*bone).getXMLElementTag(), L"Keys");
    Attribute* time = key1->asComposite()->getAttribute(0);

    std::wstring path;
    time->toDatabasePath(path, nullptr, true);
    EXPECT_EQ(path, L"Scene.Children.Bo\\.ne\\[1\\].Keys[1].Time");
    // With true the path starts with the name of the node asked, with false at that node's
    // members.
    EXPECT_EQ(root->attributeFromDatabasePath(path, true), time);
    EXPECT_EQ(root->attributeFromDatabasePath(L"Children.Bo\\.ne\\[1\\].Keys.1.Time", false), time);
    EXPECT_EQ(bone->attributeFromDatabasePath(L"Keys[1]", false), key1);
    EXPECT_EQ(bone->attributeFromDatabasePath(L"Keys.1", false), key1);
    // An index past the end, one that is no number and one too large for an integer type all give
    // null.
    EXPECT_EQ(bone->attributeFromDatabasePath(L"Keys[7]", false), nullptr);
    EXPECT_EQ(bone->attributeFromDatabasePath(L"Keys.x", false), nullptr);
    EXPECT_EQ(bone->attributeFromDatabasePath(L"Keys[99999999999999999999]", false), nullptr);
    EXPECT_EQ(root->nodeFromDatabasePath(L"Children.Bo\\.ne\\[1\\]", false), bone);

    std::wstring local;
    // The local path starts below the owning node. getParentNode likewise passes over the key and
    // the array between Time and that node.
    time->getLocalPathName(local);
    EXPECT_EQ(local, L"Keys[1].Time");
    EXPECT_EQ(time->getParentNode(), bone);
    EXPECT_EQ(time->getGrandParentNode(), root.get());
    EXPECT_EQ(time->getRootParentAttribute(), &keys(*bone));
    EXPECT_EQ(bone->getParentNode(), root.get());
    EXPECT_EQ(root->getParentNode(), nullptr);
}

TEST_F(NodeFixture, ReparentRefusals)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    Node* a = makeGroup(L"A");
    Node* b = makeGroup(L"B");
    children(*root).add(a);
    children(*a).add(b);

    // The tree is Root, A, B, each inside the one before. Moving A into itself or into B would cut
    // the pair off from Root in a cycle.
    EXPECT_FALSE(a->reparent(nullptr, -1));
    EXPECT_FALSE(a->reparent(children(*root), -1));  // its own container
    EXPECT_FALSE(a->reparent(children(*a), -1));     // itself
    EXPECT_FALSE(a->reparent(children(*b), -1));     // a descendant
    EXPECT_FALSE(a->canReparent(&children(*b)));
    EXPECT_TRUE(b->canReparent(&children(*root)));

    // A node handed to this container counts as removed: it can neither move out by reparent nor
    // take another node in, though its own Children container still exists.
    DeletedAttributeContainer removedItems(nullptr);
    Node* gone = makeGroup(L"Gone");
    removedItems.addAttributeUnmanaged(gone);
    EXPECT_FALSE(gone->reparent(children(*root), -1)); // a removed node
    EXPECT_FALSE(b->reparent(children(*gone), -1));    // into a removed container
    EXPECT_EQ(b->getParentAttribute(), &children(*a));
    EXPECT_EQ(children(*root).size(), 1u);

    // An embedded node cannot move.
    TestCompoundDef holderDef(L"Holder");
    holderDef.addAttributeDef(new GroupDef(), 0); // owned by holderDef
    std::unique_ptr<Attribute> holder(holderDef.makeAttribute(nullptr, nullptr, false));
    // This node is a member of the compound and not an item of a node container. Its name stays
    // the ClassID, and setName has no effect.
    Node* embedded = holder->asComposite()->getAttribute(0)->asNode();
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(embedded->isEmbedded());
    EXPECT_EQ(embedded->getName(), L"Group");
    EXPECT_FALSE(embedded->reparent(children(*root), -1));
    embedded->setName(L"Renamed");
    EXPECT_EQ(embedded->getName(), L"Group");
}

TEST_F(NodeFixture, ReparentKeepsIndicesAndNamesRight)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    Node* from = makeGroup(L"From");
    Node* to = makeGroup(L"To");
    children(*root).add(from);
    children(*root).add(to);
    std::vector<Node*> moving;
    for (const wchar_t* n : {L"N0", L"N1", L"N2", L"N3"}) {
        moving.push_back(makeGroup(n));
        children(*from).add(moving.back());
    }
    Node* clash = makeGroup(L"N1");
    children(*to).add(clash);
    children(*to).add(makeGroup(L"Other"));

    // To goes from N1, Other to N1, the moved node, Other, and From is left with N0, N2, N3. The
    // moved N1 meets a sibling of that name and gets its identifier appended.
    ASSERT_TRUE(moving[1]->reparent(children(*to), 1));
    EXPECT_EQ(moving[1]->getParentAttribute(), &children(*to));
    EXPECT_EQ(moving[1]->getName(), L"N1" + std::to_wstring(moving[1]->getNodeID()));
    for (NodeContainer* c : {&children(*from), &children(*to)})
        for (unsigned i = 0; i < c->size(); ++i)
            EXPECT_EQ(c->getAttribute(i)->getIndex(), static_cast<int>(i));
    EXPECT_EQ(children(*to).getNode(1), moving[1]);

    // An index equal to the size appends, and so does -1. The moves end with N2 alone in From, its
    // index gone from 2 to 0.
    ASSERT_TRUE(moving[0]->reparent(children(*to), static_cast<int>(children(*to).size())));
    EXPECT_EQ(children(*to).back(), moving[0]);
    ASSERT_TRUE(moving[3]->reparent(children(*to), -1));
    EXPECT_EQ(children(*to).back(), moving[3]);
    EXPECT_EQ(children(*from).size(), 1u);
    EXPECT_EQ(children(*from).front()->getIndex(), 0);
}

TEST_F(NodeFixture, CopyCopiesValuesAndMembers)
{
    std::unique_ptr<Node> source(makeGroup(L"Source"));
    source->findAttribute(L"Weight")->asInt()->setValue(42);
    source->findAttribute(L"Label")->asString()->setValue(L"text");
    keys(*source).resize(2);
    keys(*source).getAttribute(1)->asComposite()->getAttribute(0)->asInt()->setValue(7);
    children(*source).add(makeGroup(L"Kid"));
    // The range -5 to 5 is part of the definition and not of the value, so it shows whether a copy
    // of the dynamic attribute, which gets a definition object of its own, carries the limits
    // along.
    IntAttributeDef dynDef(L"Extra", 0, 0, 1, -5, 5);
    auto* extra = new DynamicIntAttribute(dynDef, nullptr, false);
    extra->setValue(3);
    ASSERT_TRUE(source->addAttribute(extra));

    // An empty name keeps the source's name here, whereas for a new node it gives the ClassID.
    std::unique_ptr<Node> same(source->makeCopy(L""));
    EXPECT_EQ(same->getName(), L"Source");
    std::unique_ptr<Node> copy(source->makeCopy(L"Copy"));
    EXPECT_EQ(copy->getName(), L"Copy");
    EXPECT_EQ(copy->getParentAttribute(), nullptr);
    EXPECT_EQ(copy->findAttribute(L"Weight")->asInt()->getValue(), 42);
    EXPECT_EQ(copy->findAttribute(L"Label")->asString()->getValue(), L"text");
    ASSERT_EQ(keys(*copy).size(), 2u);
    EXPECT_EQ(keys(*copy).getAttribute(1)->asComposite()->getAttribute(0)->asInt()->getValue(), 7);
    ASSERT_EQ(children(*copy).size(), 1u);
    EXPECT_NE(children(*copy).front(), children(*source).front());
    EXPECT_EQ(children(*copy).front()->getName(), L"Kid");

    Attribute* copiedExtra = copy->findAttribute(L"Extra");
    ASSERT_NE(copiedExtra, nullptr);
    EXPECT_NE(copiedExtra, extra);
    EXPECT_TRUE(copiedExtra->isDynamic());
    EXPECT_NE(&copiedExtra->getDef(), &extra->getDef());
    EXPECT_EQ(copiedExtra->asInt()->getValue(), 3);
    EXPECT_EQ(copiedExtra->asInt()->getMinValue(), -5);
    EXPECT_EQ(copiedExtra->asInt()->getMaxValue(), 5);
    EXPECT_TRUE(copiedExtra->compare(*extra));

    // Resetting removes dynamic members altogether, while defined ones return to their defaults:
    // Weight goes from 42 to 5 and the name becomes the ClassID.
    copy->setToDefaultValue();
    EXPECT_EQ(copy->findAttribute(L"Extra"), nullptr);
    EXPECT_EQ(copy->findAttribute(L"Weight")->asInt()->getValue(), 5);
    EXPECT_EQ(copy->getName(), L"Group");
    EXPECT_TRUE(keys(*copy).empty());
}

TEST_F(NodeFixture, TypeTests)
{
    std::unique_ptr<Node> group(makeGroup());
    // isOfType accepts the node's own type and its base; isDerivedFrom accepts the base but not
    // the node's own type.
    EXPECT_TRUE(group->isOfType(def));
    EXPECT_FALSE(group->isDerivedFrom(def));
    EXPECT_TRUE(group->isDerivedFrom(Node::Def));
    EXPECT_TRUE(group->isOfType(Node::Def));
    EXPECT_TRUE(group->isNodeType(def));
    EXPECT_EQ(group->getClassID(), L"Group");
    Node plain;
    EXPECT_EQ(plain.getName(), L"Node");
    EXPECT_FALSE(plain.isDerivedFrom(Node::Def));
    EXPECT_FALSE(plain.isOfType(def));
    // Holds if `plain` got at most the next identifier after the group's: with 10 and 11, 10 > 9.
    // A gap of two would fail.
    EXPECT_GT(group->getNodeID(), plain.getNodeID() - 2);
    EXPECT_NE(group->getNodeID(), plain.getNodeID());
}

// Writes the walk down as text: N< and the name on entering a node, a for each attribute entered,
// > on leaving a node. Leaving an attribute adds no mark. `stopAt` and `failMember` choose where a
// callback returns false; left unset they match nothing here, as a node made without a name still
// has its ClassID.
class TraceVisitor : public Visitor {
public:
    explicit TraceVisitor(int flags) : Visitor(flags) {}
    bool visitNodeEnter(Node* n) override
    {
        trace += L"N<" + n->getName();
        return n->getName() != stopAt;
    }
    bool visitNodeExit(Node*) override
    {
        trace += L">";
        return true;
    }
    bool visitAttributeEnter(Attribute* a) override
    {
        trace += L"a";
        return !(failMember && a == failMember);
    }
    bool visitAttributeExit(Attribute* a) override { return !(failMember && a == failMember); }
    std::wstring trace;
    std::wstring stopAt;
    Attribute* failMember = nullptr;
};

TEST_F(NodeFixture, VisitingNodes)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    children(*root).add(makeGroup(L"Kid"));
    TraceVisitor all(0);
    EXPECT_TRUE(root->accept(all));
    // Each node shows five attributes, its name among them. Children is the last, so Kid's walk
    // follows Root's fifth mark and comes before Root's closing one.
    EXPECT_EQ(all.trace, L"N<Rootaaaaa" L"N<Kidaaaaa>" L">");

    TraceVisitor closed(0);
    closed.stopAt = L"Root";
    // False from entering a node skips its members only: the exit call still comes and the walk
    // succeeds.
    EXPECT_TRUE(root->accept(closed));
    EXPECT_EQ(closed.trace, L"N<Root>");

    TraceVisitor failing(0);
    failing.failMember = root->findAttribute(L"Weight");
    // False for an attribute ends the whole walk. Weight is the second mark, after the name, and
    // Root's closing mark is missing.
    EXPECT_FALSE(root->accept(failing));
    EXPECT_EQ(failing.trace, L"N<Rootaa");

    TraceVisitor asAttributes(Visitor::VisitNodesAsAttributes);
    root->accept(asAttributes);
    EXPECT_EQ(asAttributes.trace.find(L"N<"), std::wstring::npos);
}

TEST_F(NodeFixture, ContainersOwnAndClear)
{
    std::unique_ptr<Node> root(makeGroup(L"Root"));
    NodeContainer& kids = children(*root);
    Node* a = makeGroup(L"A");
    Node* b = makeGroup(L"B");
    kids.add(a);
    kids.insert(b, 0);
    EXPECT_EQ(kids.front(), b);
    EXPECT_EQ(kids.find(L"A"), a);
    EXPECT_TRUE(kids.hasNode(a));
    EXPECT_EQ(kids.getNextNode(b), a);
    EXPECT_EQ(kids.getPreviousNode(b), nullptr);
    EXPECT_EQ(kids.getNode(5), nullptr);
    {
        TestLogger logger;
        kids.resize(5);
        EXPECT_TRUE(logger.contains(L"You can't resize a node container"));
        EXPECT_EQ(kids.size(), 2u);
    }
    EXPECT_TRUE(kids.remove(a));
    // The removed node needs an owner again. B stays in the container and is deleted by
    // clearArray, so `b` must not be used after that.
    std::unique_ptr<Node> detached(a);
    EXPECT_FALSE(kids.hasNode(a));
    kids.clearArray(); // deletes what it removes outside a database
    EXPECT_TRUE(kids.empty());
    EXPECT_TRUE(kids.isDefaultValue());

    Node* c = makeGroup(L"C");
    kids.add(c);
    std::unique_ptr<Node> other(makeGroup(L"Other"));
    children(*other).assign(kids);
    ASSERT_EQ(children(*other).size(), 1u);
    EXPECT_NE(children(*other).front(), c);
    EXPECT_EQ(children(*other).front()->getName(), L"C");
}

TEST_F(NodeFixture, AttributeArrayResizeAndAssign)
{
    std::unique_ptr<Node> n(makeGroup());
    AttributeArray& array = keys(*n);
    EXPECT_TRUE(array.isDefaultValue());
    array.resize(3);
    ASSERT_EQ(array.size(), 3u);
    array.getAttribute(2)->asComposite()->getAttribute(0)->asInt()->setValue(9);
    array.resize(2);
    EXPECT_EQ(array.size(), 2u);
    Attribute* inserted = array.insert(0, false);
    EXPECT_EQ(array.getAttribute(0), inserted);
    // An element's name follows its position: the former Keys[0] now answers to Keys[1].
    EXPECT_EQ(array.getAttribute(1)->getName(), L"Keys[1]");

    std::unique_ptr<Node> other(makeGroup());
    keys(*other).resize(1);
    keys(*other).getAttribute(0)->asComposite()->getAttribute(0)->asInt()->setValue(11);
    // Assigning replaces the contents: three elements become one, with the other array's value 11.
    array.assign(keys(*other));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array.getAttribute(0)->asComposite()->getAttribute(0)->asInt()->getValue(), 11);

    IntAttributeDef intDef(L"I", 0, 0, 0, 0, 0);
    std::unique_ptr<Attribute> single(intDef.makeAttribute(nullptr, nullptr, false));
    array.assign(*single); // not an array: nothing
    EXPECT_EQ(array.size(), 1u);
    array.setToDefaultValue();
    EXPECT_TRUE(array.empty());
}

} // namespace
} // namespace db
