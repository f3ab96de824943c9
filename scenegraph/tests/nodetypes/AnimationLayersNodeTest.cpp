// The animation layers node: its one published member and the defaults of
// a new layer.

#include "scenegraph/nodetypes/AnimationLayersNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace sg {
namespace animation_layers_node_test {

// The table is compared by hand rather than through golden rows, since the one member this type
// adds is an attribute array whose element definition needs its own checks.
TEST(AnimationLayersNodeType, GoldenTable)
{
    db::NodeDef& def = AnimationLayersNode::Def;
    EXPECT_EQ(def.getClassID(), L"AnimationLayers");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    // Nine is the eight members that precede a node type's own ones, as in the curve node's table
    // that starts at index 8, plus Layers. A member added to either part changes this count.
    ASSERT_EQ(def.getAttributeDefCount(), 9);
    const db::AttributeDef* layers = def.getAttributeDef(AnimationLayersNode::Layers);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->getName(), L"Layers");
    ASSERT_EQ(layers->getAttributeType(), db::AT_ATTRIBUTE_ARRAY);
    EXPECT_EQ(layers->getUnits(), 0);
    EXPECT_FALSE(layers->hasFlag(0xffff));
    const db::AttributeDef& element = layers->asAttributeArray()->getElementDef();
    // Casting the address gives null for another element type, so a mismatch fails this
    // expectation instead of throwing as a reference cast would.
    EXPECT_NE(dynamic_cast<const AnimationLayerAttributeDef*>(&element), nullptr);
    EXPECT_EQ(element.getName(), L"");
    EXPECT_EQ(element.getUnits(), 0);
    EXPECT_FALSE(element.hasFlag(0xffff));
}

class AnimationLayersNodeTest : public test::SceneFixture {};

TEST_F(AnimationLayersNodeTest, NewLayersStartVisibleOpaqueAndAtFullWeight)
{
    auto* node = dynamic_cast<AnimationLayersNode*>(scene.makeNode(L"AnimationLayers", L"Layers"));
    ASSERT_NE(node, nullptr);
    auto& layers = node->getLayers();
    EXPECT_EQ(layers.size(), 0u);

    // Two layers are made so that the write to the first one below has a neighbour whose weight
    // must stay at 1.
    for (int i = 0; i < 2; ++i) {
        AnimationLayerAttribute* layer = layers.add(false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ((*layer->m_label)(), L"");
        EXPECT_EQ((*layer->m_weight)(), 1.0f);
        // The channels start at 0, so the expected ones can come only from getColour writing all
        // four.
        float red = 0, green = 0, blue = 0, opacity = 0;
        layer->m_colour->getColour(red, green, blue, opacity);
        EXPECT_EQ(red, 1.0f);
        EXPECT_EQ(green, 1.0f);
        EXPECT_EQ(blue, 1.0f);
        EXPECT_EQ(opacity, 1.0f);
        EXPECT_TRUE((*layer->m_isVisible)());
        EXPECT_FALSE((*layer->m_isOverride)());
    }
    // 0.25 has an exact float representation, so the value read back can be compared with plain
    // equality.
    layers.getElement(0)->m_weight->setValue(0.25f);
    EXPECT_EQ((*layers.getElement(0)->m_weight)(), 0.25f);
    EXPECT_EQ((*layers.getElement(1)->m_weight)(), 1.0f) << "layers are separate";
    EXPECT_EQ(layers.size(), 2u);
}

} // namespace animation_layers_node_test
} // namespace sg
