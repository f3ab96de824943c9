/*
 * Checks that the three character node types add nothing to a plain transform except their
 * identity. Each type must have the transform's members, give bit for bit the same matrices as a
 * transform with the same channels, and be recognised as its own type but not as the other two.
 * One table of definitions and class IDs drives the tests, so a further type is covered by adding
 * a row.
 */
#include "scenegraph/nodetypes/CharacterNodes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

namespace sg {
namespace character_nodes_test {

using T = TransformNode;
using KQP::Matrix34;

// The definition is held by reference, so its address is that of the type's own definition and can
// be compared to tell the types apart.
struct CharacterType {
    db::NodeDef& def;
    const wchar_t* classID;
};
const CharacterType kTypes[] = {
    {CharacterNode::Def, L"Character"},
    {KinematicsCharacterNode::Def, L"KinematicsCharacter"},
    {PhysicsCharacterNode::Def, L"PhysicsCharacter"},
};

// Exactly the transform's members; the rows themselves are the transform's
// golden table.
TEST(CharacterNodeTypes, IdentityAndMembers)
{
    for (const CharacterType& type : kTypes) {
        SCOPED_TRACE(testing::Message() << type.classID);
        const test::GoldenType golden[] = {{type.def, type.classID, &TransformNode::Def, {}, 51}};
        test::expectGoldenTypes(golden);
    }
}

class CharacterNodesTest : public test::OptionNodeFixture {
protected:
    /// The same channels on every node: a translated, rotated, scaled and
    /// pivoted transform with pre- and post-rotations, in Euler order ZXY.
    static void setChannels(TransformNode& node)
    {
        const float values[] = {1.5f,  -2,   0.5f, 0.3f, -0.8f, 1.2f, 2,     0.5f,   1.25f, 0.1f,  0.2f,  0.3f,
                                -0.4f, 0.6f, 0.2f, 0.7f, -0.1f, 0.4f, 0.25f, -0.35f, 0.45f, -0.2f, 0.15f, 0.9f};
        // The 24 values go to consecutive members from TranslationX on, so the loop relies on
        // these being float attributes without a gap. Their order in the array decides which
        // channel each one sets.
        unsigned index = T::TranslationX;
        for (float value : values)
            node.getAttribute(index++)->asFloat()->setValue(value);
        node.option<T::RotationEulerOrder>()->setValue(4);
    }
};

TEST_F(CharacterNodesTest, EveryTransformQueryMatchesAPlainTransform)
{
    // The parent is moved and turned so that world matrices differ from local ones; under an
    // identity parent the world comparison would prove nothing more.
    TransformNode* parent = make<TransformNode>(L"Transform");
    parent->option<T::TranslationY>()->setValue(3.0f);
    parent->option<T::RotationZ>()->setValue(0.6f);
    TransformNode* plain = make<TransformNode>(L"Transform");
    ASSERT_TRUE(parent->addChild(plain));
    setChannels(*plain);

    for (const CharacterType& type : kTypes) {
        SCOPED_TRACE(testing::Message() << type.classID);
        auto* node = make<TransformNode>(type.classID);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isOfType(type.def));
        ASSERT_TRUE(parent->addChild(node));
        setChannels(*node);

        // A tolerance of 0 asks for identical floats, which is fair because both nodes should run
        // the same arithmetic on the same channels.
        EXPECT_TRUE(node->getLocalMatrix()().compare(plain->getLocalMatrix()(), 0.0f));
        EXPECT_TRUE(node->getWorldMatrixAttribute()().compare(plain->getWorldMatrixAttribute()(), 0.0f));
        // Two untouched nodes would also agree, both being the identity, so this makes sure that
        // the matches above mean something.
        EXPECT_FALSE(node->getLocalMatrix()().compare(Matrix34(1), 1e-3f)) << "the channels took effect";
        using Getter = void (TransformNode::*)(Matrix34&);
        const Getter getters[] = {&T::getTranslationMatrix,     &T::getRotationMatrix,
                                  &T::getScalePivotMatrix,      &T::getScalePivotTranslationMatrix,
                                  &T::getScaleMatrix,           &T::getPreTranslationMatrix,
                                  &T::getPreRotationMatrix,     &T::getPostRotationMatrix,
                                  &T::getInverseRotationMatrix, &T::getInverseScaleMatrix};
        for (Getter getter : getters) {
            Matrix34 fromNode, fromPlain;
            (node->*getter)(fromNode);
            (plain->*getter)(fromPlain);
            EXPECT_TRUE(fromNode.compare(fromPlain, 0.0f));
        }
    }
}

// The types are independent: each node is its own type and a transform,
// never one of the other two.
TEST_F(CharacterNodesTest, EachNodeIsOnlyItsOwnCharacterType)
{
    for (const CharacterType& type : kTypes) {
        SCOPED_TRACE(testing::Message() << type.classID);
        auto* node = make<TransformNode>(type.classID);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isOfType(TransformNode::Def));
        // Of the nine pairs only the three on the diagonal may match; the address comparison gives
        // the expected answer for each.
        for (const CharacterType& other : kTypes)
            EXPECT_EQ(node->isOfType(other.def), &other.def == &type.def) << "against " << other.classID;
    }
}

} // namespace character_nodes_test
} // namespace sg
