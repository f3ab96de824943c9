#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/containers/TypedAttributeArray.h"
#include "database/nodes/Registry.h"
#include "database/tests/support/TestTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace db {
namespace {

using test::TestCompound;
using test::TestCompoundDef;

/// "Keyed": a typed array of compounds ("Keys") and a typed array of ints
/// whose element definition makes floats ("Mismatched"), both built in the
/// node's member block.
class KeyedDef : public test::TestNodeDef {
public:
    KeyedDef() : TestNodeDef(Registry::getInstance().getNewTypeID(), L"Keyed")
    {
        auto* key = new TestCompoundDef(L"Key");
        key->addInt(L"Time", 0, 0, 0, 0, 0, 1000);
        addAttributeDef(new TypedAttributeArrayDef<TestCompound>(L"Keys", key, 0, 0, false), 3);
        addAttributeDef(new TypedAttributeArrayDef<IntAttribute>(
                            L"Mismatched", new FloatAttributeDef(L"Value", 0, 0, 0.0f, -1.0f, 1.0f), 0, 0, false),
                        4);
    }
};

TEST(TypedAttributeArray, DefinitionMakesTheTypedArrayInThePlainArraysRoom)
{
    KeyedDef def;
    EXPECT_EQ(def.getAttributeDef(3)->getClassSize(), sizeof(AttributeArray));

    // Built in the node's member block (ASan checks the room) and on the heap.
    std::unique_ptr<Node> node(def.makeNode(L"N", nullptr, false));
    auto* keys = dynamic_cast<TypedAttributeArray<TestCompound>*>(node->getAttribute(3));
    ASSERT_NE(keys, nullptr);
    std::unique_ptr<Attribute> free(def.getAttributeDef(3)->makeAttribute(nullptr, nullptr, false));
    EXPECT_NE(dynamic_cast<TypedAttributeArray<TestCompound>*>(free.get()), nullptr);

    TestCompound* added = keys->add(false);
    ASSERT_NE(added, nullptr);
    TestCompound* inserted = keys->insert(0, false);
    ASSERT_NE(inserted, nullptr);
    keys->resize(3);
    EXPECT_EQ(keys->getElement(0), inserted);
    EXPECT_EQ((*keys)[1], added);
    EXPECT_EQ(keys->getElement(2), keys->getAttribute(2));
    EXPECT_EQ(keys->getElement(3), nullptr);
    EXPECT_EQ(keys->getElement(2)->getName(), L"Keys[2]");
}

TEST(TypedAttributeArray, ElementsOfAnotherClassAreAnsweredAsNull)
{
    KeyedDef def;
    std::unique_ptr<Node> node(def.makeNode(L"N", nullptr, false));
    auto* mismatched = dynamic_cast<TypedAttributeArray<IntAttribute>*>(node->getAttribute(4));
    ASSERT_NE(mismatched, nullptr);
    EXPECT_EQ(mismatched->add(false), nullptr); // made and added, but no int
    EXPECT_EQ(mismatched->size(), 1u);
    EXPECT_NE(mismatched->getAttribute(0)->asFloat(), nullptr);
    EXPECT_EQ(mismatched->getElement(0), nullptr);
}

} // namespace
} // namespace db
