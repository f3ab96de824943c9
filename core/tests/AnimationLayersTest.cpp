// The animation layers object of a scene: its base layer, numbered added
// layers, the fields of each layer, and indexes outside the list.

#include "core/tests/CoreTestSupport.h"

#include "core/animation/XAnimationLayers.h"
#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

namespace KQX::test {
namespace animation_layers_test {
// Gathers the fields of a layer into one comparable value, so that one check also catches a setter
// that changes a neighbouring field.
class AnimationLayersTest : public SceneFixture {
protected:
    struct Layer {
        std::wstring label;
        float weight, red, green, blue, alpha;
        bool visible, isOverride;
        bool operator==(const Layer&) const = default;
    };
    static Layer layer(const XAnimationLayers& layers, int i)
    {
        const XColour c = layers.LayerColour(i);
        return {layers.LayerLabel(i), layers.LayerWeight(i), c.Red, c.Green, c.Blue, c.Alpha,
                layers.IsVisibleLayer(i), layers.IsOverrideLayer(i)};
    }
    // Layer 0 as a new scene has it and as ClearLayers must rebuild it: weight 1, opaque white,
    // visible, override. An added layer differs in its label and in not being an override.
    const Layer background{L"Background", 1, 1, 1, 1, 1, true, true};
};

TEST_F(AnimationLayersTest, ANewSceneHoldsTheBaseLayerAndAddedLayersCountOn)
{
    XAnimationLayers layers = scene().AnimationLayers();
    ASSERT_TRUE(layers.IsValid());
    ASSERT_EQ(layers.LayerCount(), 1);
    EXPECT_EQ(layer(layers, 0), background);

    XChangeBlock block(scene(), L"layers");
    layers.AddLayer().AddLayer();
    ASSERT_EQ(layers.LayerCount(), 3);
    EXPECT_EQ(layer(layers, 1), (Layer{L"Animation Layer 2", 1, 1, 1, 1, 1, true, false}));
    EXPECT_EQ(layer(layers, 2).label, L"Animation Layer 3");

    // The number follows the count, not a free number.
    layers.Layers().Delete(1);
    // The deletion leaves the base and "Animation Layer 3". The new layer is again the third, so
    // it gets the same label: labels are not unique and cannot serve as keys.
    layers.AddLayer();
    EXPECT_EQ(layer(layers, 2).label, L"Animation Layer 3");
}

TEST_F(AnimationLayersTest, FieldsAreWrittenAndClearLayersRestoresTheBase)
{
    XAnimationLayers layers = scene().AnimationLayers();
    XChangeBlock block(scene(), L"layers");
    layers.AddLayer();
    layers.SetLayerLabel(0, L"Base").SetLayerWeight(0, 0.5f).SetLayerColour(0, 0.5f, 0.25f, 0.0f, 1.0f);
    layers.SetIsVisibleLayer(0, false).SetIsOverrideLayer(0, false);
    EXPECT_EQ(layer(layers, 0), (Layer{L"Base", 0.5f, 0.5f, 0.25f, 0, 1, false, false}));
    layers.SetLayerColour(1, XColour(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(layers.LayerColour(1).Alpha, 0.4f);

    layers.ClearLayers();
    ASSERT_EQ(layers.LayerCount(), 1);
    EXPECT_EQ(layer(layers, 0), background);

    // One layer is left, so 4 lies past the end and -1 before the start. Such writes do nothing
    // and still return the object for chaining; such reads give an empty label, zeros and false.
    const std::size_t lines = logger.lines.size();
    layers.SetLayerLabel(4, L"nowhere").SetLayerColour(-1, XColour(1, 0, 0, 1));
    EXPECT_EQ(layer(layers, 4), (Layer{L"", 0, 0, 0, 0, 0, false, false}));
    EXPECT_EQ(logger.lines.size(), lines) << "indexes outside the list are silent";
    // A default-made handle has no layers behind it, so clearing it makes no base layer and the
    // count stays 0.
    EXPECT_EQ(XAnimationLayers().ClearLayers().LayerCount(), 0);
}

} // namespace animation_layers_test
} // namespace KQX::test
