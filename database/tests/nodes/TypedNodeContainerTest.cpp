/*
 * Tests that a typed container hands out its children as their own class and gives null for a
 * child of another class. PartDef makes the parts, HolderDef places the container at attribute 3,
 * and the test fills it with one part and one plain node.
 */
#include "database/nodes/TypedNodeContainer.h"
#include "database/tests/support/DatabaseTestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace db {
namespace {

class PartNode;

/// "Part": a node type with a class of its own.
class PartDef : public test::TestNodeDef {
public:
    PartDef() : TestNodeDef(Registry::getInstance().getNewTypeID(), L"Part") {}
    Node* makeNode(const std::wstring& name, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class PartNode : public Node {
public:
    PartNode(const std::wstring& name, PartDef* def, bool loading) : Node(name, def, loading) {}

private:
    // Runs the destructor without freeing memory, as a node built into a caller's block needs.
    void destruct() override { this->~PartNode(); }
};

Node* PartDef::makeNode(const std::wstring& name, void* memory, bool loading)
{
    // With memory given, the node is built in place, and the block must hold at least
    // getClassSize() bytes; with null it comes from the heap.
    return memory ? new (memory) PartNode(name, this, loading) : new PartNode(name, this, loading);
}
unsigned PartDef::getClassSize() const { return sizeof(PartNode); }

/// "Holder": a typed container "Parts" of parts, built in its member block.
class HolderDef : public test::TestNodeDef {
public:
    explicit HolderDef(PartDef& part) : TestNodeDef(Registry::getInstance().getNewTypeID(), L"Holder")
    {
        // The container definition refers to part by address, so part must outlive this holder
        // definition.
        addAttributeDef(new TypedNodeContainerDef<PartNode>(L"Parts", part, 0, 0), 3);
    }
};

TEST(TypedNodeContainer, HandsOutItsChildrenAsTheirClass)
{
    PartDef partDef;
    HolderDef holderDef(partDef);
    EXPECT_EQ(holderDef.getAttributeDef(3)->getClassSize(), sizeof(NodeContainer));
    EXPECT_EQ(&holderDef.getAttributeDef(3)->asNodeContainer()->getContainedDef(), &partDef);

    test::TestDatabaseDef dbDef;
    // Declared after the definitions, the database is destroyed before them.
    test::TestDatabase database(dbDef);
    Node* holder = holderDef.makeNode(L"Holder", nullptr, false);
    database.nodes().add(holder);
    auto* parts = dynamic_cast<TypedNodeContainer<PartNode>*>(holder->getAttribute(3));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->front(), nullptr);

    // The container takes any node; only its typed accessors tell them apart.
    auto* part = static_cast<PartNode*>(partDef.makeNode(L"Wheel", nullptr, false));
    ASSERT_TRUE(parts->add(part));
    ASSERT_TRUE(parts->add(new Node(L"Plain", nullptr, false)));
    EXPECT_EQ(parts->size(), 2u);
    EXPECT_EQ(parts->getNode(0), part);
    EXPECT_EQ((*parts)[1], nullptr);
    // The qualified call goes round the typed accessor and shows that the plain node is there.
    EXPECT_NE(parts->NodeContainer::getNode(1), nullptr);
    // An index past the end also gives null, so null alone does not tell a missing child from one
    // of another class.
    EXPECT_EQ(parts->getNode(2), nullptr);
    EXPECT_EQ(parts->front(), part);
    EXPECT_EQ(parts->back(), nullptr);
    EXPECT_EQ(parts->find(L"Wheel"), part);
    EXPECT_EQ(parts->find(L"Plain"), nullptr);
    EXPECT_EQ(parts->find(L"Nothing"), nullptr);
}

} // namespace
} // namespace db
