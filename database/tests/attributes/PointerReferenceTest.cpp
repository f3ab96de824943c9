// References across removal and copying: pointers into a removed subtree
// become null as tracked changes, pointers inside it leave their targets'
// lists, and copies point into themselves.

#include "database/attributes/PointerAttribute.h"
#include "database/attributes/TypedPointer.h"
#include "database/tests/support/DatabaseTestTypes.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <memory>

namespace db {
namespace {

/// "Linker": the group's members, a pointer "Link" (member 6) and a
/// pointer to nodes "NodeLink" (member 7).
class LinkerDef : public test::GroupDef {
public:
    LinkerDef() : GroupDef(L"Linker")
    {
        addAttributeDef(new PointerAttributeDef(L"Link", 0, 0), 6);
        addPointer<Node>(L"NodeLink", 7, 0, 0);
    }
};

class PointerReferenceTest : public test::DatabaseFixture {
public:
    // Both the lookup and asPointer() are dereferenced unchecked, so pass only nodes made by
    // linkerDef, which declares a member named "Link".
    static PointerAttribute& link(Node& n) { return *n.findAttribute(L"Link")->asPointer(); }
    Node* addLinker(const std::wstring& name)
    {
        // A node from here goes into the database and the tests never delete it, unlike the
        // unique_ptr nodes of the copy test, which never enter the database.
        Node* n = linkerDef.makeNode(name, nullptr, false);
        database.nodes().add(n);
        return n;
    }

    LinkerDef linkerDef;
};

TEST_F(PointerReferenceTest, CopiesPointIntoThemselves)
{
    std::unique_ptr<Node> source(linkerDef.makeNode(L"Source", nullptr, false));
    std::unique_ptr<Node> outside(makeGroup(L"Outside"));
    // Assigning an attribute makes it the target: the link's value is then the address of that
    // weight, not its number.
    link(*source) = weight(*source);
    std::unique_ptr<Node> copy(source->makeCopy(L"Copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(link(*copy).getValue(), &weight(*copy));
    // Only the source's link counts here. A copy that had kept the source's address would raise
    // this to 2.
    EXPECT_EQ(weight(*source).getDependentPointerCount(), 1);

    link(*source) = *source; // the root itself
    std::unique_ptr<Node> second(source->makeCopy(L"Second"));
    EXPECT_EQ(link(*second).getValue(), second.get());

    link(*source) = weight(*outside); // pointers out of the source keep their target
    std::unique_ptr<Node> third(source->makeCopy(L"Third"));
    EXPECT_EQ(link(*third).getValue(), &weight(*outside));
    // The two are the links of source and third. The links of copy and second lead into those
    // copies and add nothing here.
    EXPECT_EQ(weight(*outside).getDependentPointerCount(), 2);
}

TEST_F(PointerReferenceTest, TypedPointerMembersRefuseOtherKinds)
{
    std::unique_ptr<Node> node(linkerDef.makeNode(L"N", nullptr, false));
    auto* nodeLink = dynamic_cast<Pointer<Node>*>(node->findAttribute(L"NodeLink"));
    ASSERT_TRUE(nodeLink);
    *nodeLink = node.get();
    EXPECT_EQ((*nodeLink)(), node.get());
    test::TestLogger logger;
    // A weight compiles as an argument here, so the kind is checked at run time: the call logs a
    // message and leaves the earlier target in place.
    nodeLink->setValue(&weight(*node));
    EXPECT_TRUE(logger.contains(L"refused a target of the wrong type"));
    EXPECT_EQ((*nodeLink)(), node.get());
    *nodeLink = nullptr;
}

TEST_F(PointerReferenceTest, RemovingTheTargetNullsThePointer)
{
    Node* a = addLinker(L"A");
    Node* b = addGroup(L"B");
    link(*a) = weight(*b);
    ASSERT_EQ(weight(*b).getDependentPointerCount(), 1);
    {
        // The block stays open while the next expectations run, so they see what remove() itself
        // does to the link, before the block closes.
        ChangeBlock block(&database, L"remove B");
        ASSERT_TRUE(database.nodes().remove(b));
        EXPECT_EQ(link(*a).getValue(), nullptr); // in the same block
        EXPECT_TRUE(weight(*b).getDependentPointers().empty());
    }
    EXPECT_EQ(link(*a).getValue(), nullptr);
}

TEST_F(PointerReferenceTest, UndoOfATargetRemovalRestoresBothEnds)
{
    test::TestLogger logger;
    Node* a = addLinker(L"A");
    Node* b = addGroup(L"B");
    link(*a) = weight(*b);
    // IDs are noted before the removal because the old pointer b is not used afterwards; each undo
    // is followed by a fresh lookup.
    const int bID = b->getRuntimeID();
    const int weightID = weight(*b).getRuntimeID();
    ASSERT_TRUE(database.nodes().remove(b));
    ASSERT_EQ(link(*a).getValue(), nullptr);

    // The second round undoes what redo() has just repeated, so the link must survive the whole
    // cycle and not only the first undo.
    for (int round = 0; round < 2; ++round) {
        database.undo();
        Node* back = database.lookupNode(bID);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(database.lookupAttribute(weightID), &weight(*back));
        EXPECT_EQ(link(*a).getValue(), &weight(*back));
        // Exactly one entry: a relink that added the pointer again without taking it out on redo
        // would show 2 in the second round. The assertion also guards the index 0 read below.
        ASSERT_EQ(weight(*back).getDependentPointerCount(), 1);
        EXPECT_EQ(weight(*back).getDependentPointer(0), &link(*a));

        database.redo();
        EXPECT_EQ(database.lookupNode(bID), nullptr);
        EXPECT_EQ(link(*a).getValue(), nullptr);
    }
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(PointerReferenceTest, UndoOfARemovedSubtreeRelinksItsPointerToTheOutside)
{
    test::TestLogger logger;
    Node* holder = addGroup(L"Holder");
    Node* inner = linkerDef.makeNode(L"Inner", nullptr, false);
    // Inner hangs below Holder, so removing Holder takes the pointer away with it while its target
    // stays in the database.
    children(*holder).add(inner);
    Node* outside = addGroup(L"Outside");
    link(*inner) = weight(*outside);
    const int innerID = inner->getRuntimeID();
    ASSERT_TRUE(database.nodes().remove(holder));
    EXPECT_TRUE(weight(*outside).getDependentPointers().empty());

    for (int round = 0; round < 2; ++round) {
        database.undo();
        Node* back = database.lookupNode(innerID);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(link(*back).getValue(), &weight(*outside));
        ASSERT_EQ(weight(*outside).getDependentPointerCount(), 1);
        EXPECT_EQ(weight(*outside).getDependentPointer(0), &link(*back));

        database.redo();
        EXPECT_EQ(database.lookupNode(innerID), nullptr);
        // The target itself was never removed, so its list has to be emptied again each time the
        // pointer's subtree goes.
        EXPECT_TRUE(weight(*outside).getDependentPointers().empty());
    }
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(PointerReferenceTest, UndoOfRemovingPointerAndTargetInOneBlockRelinksThem)
{
    test::TestLogger logger;
    Node* a = addLinker(L"A");
    Node* b = addGroup(L"B");
    // Here the target is the node itself, so the dependent pointer is counted on b and not on its
    // weight.
    link(*a) = *b;
    const int aID = a->getRuntimeID();
    const int bID = b->getRuntimeID();
    {
        // One block makes both removals a single step, which is why one undo() below brings back
        // both nodes and one redo() takes both away.
        ChangeBlock block(&database, L"remove both");
        // The target goes first, so the link is nulled while its owner is still in the database.
        // Undo must therefore bring back the owner and also the target that the link had before.
        ASSERT_TRUE(database.nodes().remove(b));
        ASSERT_TRUE(database.nodes().remove(a));
    }
    database.undo();
    Node* aBack = database.lookupNode(aID);
    Node* bBack = database.lookupNode(bID);
    ASSERT_NE(aBack, nullptr);
    ASSERT_NE(bBack, nullptr);
    EXPECT_EQ(link(*aBack).getValue(), bBack);
    ASSERT_EQ(bBack->getDependentPointerCount(), 1);
    EXPECT_EQ(bBack->getDependentPointer(0), &link(*aBack));
    database.redo();
    EXPECT_EQ(database.nodes().size(), 0u);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(PointerReferenceTest, RemovingThePointerKeepsTheTargetListClean)
{
    Node* a = addLinker(L"A");
    Node* b = addGroup(L"B");
    link(*a) = weight(*b);
    // The reverse of the null case: the pointer's owner goes and the target stays, so only the
    // target's list is checked.
    ASSERT_TRUE(database.nodes().remove(a));
    EXPECT_TRUE(weight(*b).getDependentPointers().empty());
}

} // namespace
} // namespace db
