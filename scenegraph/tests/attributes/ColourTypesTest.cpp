// The colour, material and texture types: their children and defaults, the
// material pointers, arrays of groups and layers, and the checked readers
// of triangle numbers and image sizes.

#include "scenegraph/tests/attributes/ChildTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MaterialNodes.h"

#include <memory>
#include <type_traits>

namespace sg {
namespace colour_types_test {

using db::AT_COMPOUND;
using db::AT_FLOAT;
using db::AT_FLOAT_ARRAY;
using db::AT_INT;
using db::AT_INT_ARRAY;
using db::AT_POINTER;
using test::ChildTable;
using test::FullInt;
using test::NoTarget;
using test::Unbounded;
// Marks a child whose flags word must equal the one its compound was built with.
constexpr auto Own = test::ChildFlags::Compounds;

// Row order is child order, since the checks go by index. The units column stays 0 even when the
// colour itself is built with units.
const ChildTable ColourRows{
    {L"Red", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Green", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Blue", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"Opacity", AT_FLOAT, Own, 0, 1.0f, Unbounded},
};
// The pointer must start with no target.
const ChildTable MaterialRows{{L"Shader", AT_POINTER, Own, 0, NoTarget{}}};
// A compound row holds the address of the nested type's table, and the check descends into it with
// the same flags. For the triangle array the 0 is the element default; the array itself must start
// empty.
const ChildTable MaterialGroupRows{
    {L"Material", AT_COMPOUND, Own, 0, &MaterialRows},
    {L"Triangles", AT_INT_ARRAY, Own, 0, 0, FullInt},
};
// Three colours come first, then their three materials in the same order. Each group shares one
// table, so a change to the colour or material rows applies to every layer child of that type.
const ChildTable LayeredShaderLayerRows{
    {L"Colour", AT_COMPOUND, Own, 0, &ColourRows},
    {L"Transparency", AT_COMPOUND, Own, 0, &ColourRows},
    {L"Glow", AT_COMPOUND, Own, 0, &ColourRows},
    {L"ColourMaterial", AT_COMPOUND, Own, 0, &MaterialRows},
    {L"TransparencyMaterial", AT_COMPOUND, Own, 0, &MaterialRows},
    {L"GlowMaterial", AT_COMPOUND, Own, 0, &MaterialRows},
};
// All sizes default to 0 and Pixels starts empty, so a new image already agrees with its own size.
const ChildTable ImageRows{
    {L"Width", AT_INT, Own, 0, 0, FullInt},
    {L"Height", AT_INT, Own, 0, 0, FullInt},
    {L"Depth", AT_INT, Own, 0, 0, FullInt},
    {L"Pixels", AT_INT_ARRAY, Own, 0, 0, FullInt},
};
// ElementSize is the one number here that does not default to 0; a new set has elements of 3
// floats and no vertices.
const ChildTable VertexSetRows{
    {L"Semantic", AT_INT, Own, 0, 0, FullInt},
    {L"ElementSize", AT_INT, Own, 0, 3, FullInt},
    {L"Vertices", AT_FLOAT_ARRAY, Own, 0, 0.0f, Unbounded},
};
const ChildTable TexturePlacement2DRows{
    {L"Image", AT_COMPOUND, Own, 0, &ImageRows},
    {L"Uvs", AT_COMPOUND, Own, 0, &VertexSetRows},
};

// The node types pass 0 or 8; 8 | 64 shows the whole word is passed. A
// colour's units stay on the compound.
TEST(LookTypes, EveryChildMatchesItsRowWhateverTheCompoundsFlags)
{
    for (int flags : {0, 8, 8 | 64}) {
        // Only the colour is given units other than 0. The compound must report 3 while its four
        // channels still report 0.
        test::expectTypeMatches<ColourAttributeDef>(ColourRows, flags, 3);
        test::expectTypeMatches<MaterialAttributeDef>(MaterialRows, flags, 0);
        test::expectTypeMatches<MaterialGroupAttributeDef>(MaterialGroupRows, flags, 0);
        test::expectTypeMatches<LayeredShaderLayerAttributeDef>(LayeredShaderLayerRows, flags, 0);
        test::expectTypeMatches<ImageAttributeDef>(ImageRows, flags, 0);
        test::expectTypeMatches<TexturePlacement2DAttributeDef>(TexturePlacement2DRows, flags, 0);
    }
}

// Makes a value that the caller owns. The definition is static, one for each Def, because the
// value's children still refer to their definitions after this function returns. The constructor
// with units is used where the type has one.
template <typename Def>
std::unique_ptr<typename Def::Value> makeValue()
{
    static Def def = [] {
        if constexpr (std::is_constructible_v<Def, std::wstring, int, int>)
            return Def(L"Value", 0, 0);
        else
            return Def(L"Value", 0);
    }();
    return std::unique_ptr<typename Def::Value>(
        static_cast<typename Def::Value*>(def.makeAttribute(nullptr, nullptr, false)));
}

// Each list must be complete as well as ordered: its length is compared with the number of
// children, so a child added without a typed pointer fails here.
TEST(LookTypes, TypedPointersNameTheChildrenInOrder)
{
    auto colour = makeValue<ColourAttributeDef>();
    test::expectPointersInOrder(*colour, {colour->m_red, colour->m_green, colour->m_blue, colour->m_opacity});
    auto group = makeValue<MaterialGroupAttributeDef>();
    test::expectPointersInOrder(*group, {group->m_material, group->m_triangles});
    auto material = makeValue<MaterialAttributeDef>();
    test::expectPointersInOrder(*material, {material->m_shader});
    auto layer = makeValue<LayeredShaderLayerAttributeDef>();
    test::expectPointersInOrder(*layer, {layer->m_colour, layer->m_transparency, layer->m_glow, layer->m_colourMaterial,
                                         layer->m_transparencyMaterial, layer->m_glowMaterial});
    // The core sets an image's size and pixels through these, by position.
    auto image = makeValue<ImageAttributeDef>();
    test::expectPointersInOrder(*image, {image->m_width, image->m_height, image->m_depth, image->m_pixels});
    auto placement = makeValue<TexturePlacement2DAttributeDef>();
    test::expectPointersInOrder(*placement, {placement->m_image, placement->m_uvs});
}

// One holder with a single layer, a texture placement and two arrays, so nested children and array
// elements can be tested side by side.
class LookFixture : public ::testing::Test {
protected:
    LookFixture()
    {
        def.addCompound(new LayeredShaderLayerAttributeDef(L"Layer", 0), 0);
        def.addCompound(new TexturePlacement2DAttributeDef(L"Placement", 0), 1);
        // The element definition carries flags 8 while the array's own flags are 0. The layers
        // below use 0 for both, so a test can tell that the elements take their flags from the
        // element definition.
        def.addAttributeDef(new db::TypedAttributeArrayDef<MaterialGroupAttribute>(
                                L"MaterialGroups", new MaterialGroupAttributeDef(std::wstring(), 8), 0, 0, false),
                            2);
        def.addAttributeDef(new db::TypedAttributeArrayDef<LayeredShaderLayerAttribute>(
                                L"Layers", new LayeredShaderLayerAttributeDef(std::wstring(), 0), 0, 0, false),
                            3);
        holder = std::make_unique<test::ProbeCompound>(&def, nullptr, false);
        // These indexes repeat the ones given to the definition above; a mismatch leaves a null
        // pointer, because the cast checks the class.
        layer = dynamic_cast<LayeredShaderLayerAttribute*>(holder->getAttribute(0));
        placement = dynamic_cast<TexturePlacement2DAttribute*>(holder->getAttribute(1));
        groups = dynamic_cast<db::TypedAttributeArray<MaterialGroupAttribute>*>(holder->getAttribute(2));
        layers = dynamic_cast<db::TypedAttributeArray<LayeredShaderLayerAttribute>*>(holder->getAttribute(3));
    }

    static void expectOpaqueWhite(ColourAttribute& colour)
    {
        // Starting from 0 makes a getColour that skips a channel fail instead of passing by luck.
        float r = 0, g = 0, b = 0, a = 0;
        colour.getColour(r, g, b, a);
        EXPECT_EQ(r, 1.0f);
        EXPECT_EQ(g, 1.0f);
        EXPECT_EQ(b, 1.0f);
        EXPECT_EQ(a, 1.0f);
    }

    // Declared first, so it exists before the holder is built and is destroyed after it.
    test::SceneLogger logger;
    test::ProbeCompoundDef def{L"Holder"};
    std::unique_ptr<test::ProbeCompound> holder;
    LayeredShaderLayerAttribute* layer = nullptr;
    TexturePlacement2DAttribute* placement = nullptr;
    db::TypedAttributeArray<MaterialGroupAttribute>* groups = nullptr;
    db::TypedAttributeArray<LayeredShaderLayerAttribute>* layers = nullptr;
};

TEST_F(LookFixture, ANewLayerHoldsThreeOpaqueWhitesAndNoMaterials)
{
    // The other tests in this fixture use these pointers without checking them, so a wrong child
    // class is reported clearly only here.
    ASSERT_TRUE(layer && placement && groups && layers);
    for (ColourAttribute* colour : {layer->m_colour, layer->m_transparency, layer->m_glow})
        expectOpaqueWhite(*colour);
    for (MaterialAttribute* material : {layer->m_colourMaterial, layer->m_transparencyMaterial, layer->m_glowMaterial})
        EXPECT_EQ((*material->m_shader)(), nullptr);
}

TEST_F(LookFixture, ColoursAreNotLimitedToTheUnitRange)
{
    layer->m_glow->setColour(0.7f, 0.7f, 0.7f, 1.0f);
    float r = 0, g = 0, b = 0, a = 0;
    layer->m_glow->getColour(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0.7f);
    EXPECT_FLOAT_EQ(b, 0.7f);
    // 4 and -2 must come back exactly as stored, neither clamped to 1 and 0 nor scaled.
    layer->m_glow->setColour(4.0f, -2.0f, 0.0f, 0.5f);
    layer->m_glow->getColour(r, g, b, a);
    EXPECT_EQ(r, 4.0f);
    EXPECT_EQ(g, -2.0f);
    EXPECT_EQ(a, 0.5f);
    // Setting the glow must not reach the layer's other colours, although they are of the same
    // type.
    expectOpaqueWhite(*layer->m_colour);
}

// Group elements built with flags 8 pass them down to the nested material's
// pointer and to the triangle numbers; each element has its own pointers.
TEST_F(LookFixture, MaterialGroupsAreArrayElementsWithTheirFlags)
{
    MaterialGroupAttribute* first = groups->add(false);
    MaterialGroupAttribute* second = groups->add(false);
    ASSERT_TRUE(first && second);
    // Elements are reached by position, and their shared definition has an empty name.
    EXPECT_TRUE(groups->getDef().asAttributeArray()->getElementDef().getName().empty());
    EXPECT_TRUE(first->m_material->m_shader->getDef().hasFlag(8));
    EXPECT_TRUE(first->m_triangles->getDef().hasFlag(8));
    // Only the second element is filled; the first must stay empty, which shows that the elements
    // do not share one array.
    second->m_triangles->setValue({4, 5});
    EXPECT_EQ(groups->getElement(1)->m_triangles->getValue(), (std::vector<int>{4, 5}));
    EXPECT_EQ(first->m_triangles->size(), 0u);

    LayeredShaderLayerAttribute* added = layers->add(false);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->m_colour->m_red->getDef().hasFlag(8));
    expectOpaqueWhite(*added->m_transparency);
}

// Triangle numbers come from scene data: the ones that name no triangle of
// the mesh are left out, with a warning.
TEST_F(LookFixture, TriangleNumbersOutsideTheMeshAreLeftOut)
{
    MaterialGroupAttribute& group = *groups->add(false);
    group.m_triangles->setValue({0, 3, 1, 4, 2});
    // A mesh of 5 triangles has the numbers 0 to 4, so all five are kept, in their stored order
    // rather than sorted, and nothing is logged.
    EXPECT_EQ(group.getTriangles(5), (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_TRUE(logger.lines.empty());
    group.m_triangles->setValue({0, 3, -1, 1, 4, 2});
    // With 2 triangles only 0 and 1 are valid. 3, -1, 4 and 2 are dropped, which is the 4 in the
    // one warning for the whole list.
    EXPECT_EQ(group.getTriangles(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(logger.count(L"4 triangle numbers of"), 1);
    // A mesh without triangles has no valid number, not even 0.
    EXPECT_TRUE(group.getTriangles(0).empty());
}

TEST_F(LookFixture, SizingAnImageLeavesItsPixels)
{
    ImageAttribute& image = *placement->m_image;
    image.m_pixels->setValue({1, 2, 3});
    // This size calls for 64 x 32 x 1 = 2048 values, yet the 3 already stored stay as they are.
    // Size and pixels are set independently and may disagree in between, so a reader has to
    // compare them first.
    image.setWidthHeightDepth(64, 32, 1);
    EXPECT_EQ((*image.m_width)(), 64);
    EXPECT_EQ((*image.m_height)(), 32);
    EXPECT_EQ((*image.m_depth)(), 1);
    EXPECT_EQ(image.m_pixels->getValue(), (std::vector<int>{1, 2, 3}));
}

// Image sizes come from scene data: a reader may walk width x height x
// depth pixel values only when Pixels holds exactly that many.
TEST_F(LookFixture, ImageSizesAreCheckedAgainstThePixels)
{
    struct Case {
        int width, height, depth;
        unsigned pixels;
        bool matches;
    };
    // 2 x 2 x 3 needs exactly 12 values, so 11 and 13 both fail. Two negative sides also multiply
    // to 12 and must still be refused. The last two rows guard against overflow: 65536 cubed is
    // 2^48 and 2^30 x 4 is 2^32, and both wrap to 0 in 32 bits, which would match the empty pixel
    // array.
    const Case cases[] = {
        {2, 2, 3, 12, true},
        {2, 2, 3, 11, false},
        {2, 2, 3, 13, false},
        {0, 0, 0, 0, true},
        {0, 5, 4, 1, false},
        {-2, -2, 3, 12, false},
        {65536, 65536, 65536, 0, false},
        {1 << 30, 4, 1, 0, false},
    };
    ImageAttribute& image = *placement->m_image;
    for (const Case& c : cases) {
        // The lines are cleared for each case, so the count below covers this case alone: one
        // warning on a mismatch, none on a match.
        logger.lines.clear();
        image.setWidthHeightDepth(c.width, c.height, c.depth);
        image.m_pixels->setValue(std::vector<int>(c.pixels, 7));
        EXPECT_EQ(image.pixelsMatchSize(), c.matches) << c.width << " " << c.height << " " << c.depth;
        EXPECT_EQ(logger.count(L"its pixels are not read"), c.matches ? 0 : 1);
    }
}

// The material pointers point only at material nodes.
TEST(MaterialPointers, ShadersMustBeMaterials)
{
    test::SceneLogger logger;
    Scene scene(L"Looks");
    // A Lambert node counts as a material and a plain Node does not; both are put in the same
    // scene, so only their type tells them apart.
    auto* lambert = new LambertNode(L"Lambert");
    auto* plain = new Node(L"Plain");
    scene.getRootNodes().add(lambert);
    scene.getRootNodes().add(plain);
    MaterialAttributeDef def(L"Material", 0);
    std::unique_ptr<db::Attribute> made(def.makeAttribute(nullptr, nullptr, false));
    MaterialAttribute& material = *static_cast<MaterialAttribute*>(made.get());
    *material.m_shader = lambert;
    EXPECT_EQ((*material.m_shader)(), lambert);
    // A refused target leaves the earlier one in place; the pointer is not reset to null.
    material.m_shader->setValue(plain);
    EXPECT_EQ((*material.m_shader)(), lambert);
}

} // namespace colour_types_test
} // namespace sg
