/*
 * Checks the primitive shape node and the skinned shape derived from it: their attribute tables,
 * the volume and bounding box computed from shape and dimensions, value clamping, and the world
 * matrix with and without the parent's scale. Tests set options on a fresh node and read the
 * derived attributes, and a read brings those up to date. The dirtiness test relies on this by
 * reading first, then changing one input and looking at the flags. The skinned shape runs through
 * many of the same cases, since its skin may change the box but not the volume.
 */
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/SkinnedShapeNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/nodetypes/CompoundGoldenRows.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sg {
namespace primitive_node_test {

using P = PrimitiveNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::nearMatrix;
using test::nearVector;

constexpr int kLinear = 5;

/// Writes `value` into a float, int, enum or bool attribute.
void setNumber(db::Attribute& attribute, float value)
{
    // The attribute's own type picks the branch. Int and enum attributes take the value cut to a
    // whole number, and a bool becomes true for anything but 0. An attribute of another type
    // records a failure and is left unwritten, and the test goes on.
    if (db::FloatAttribute* f = attribute.asFloat())
        f->setValue(value);
    else if (db::IntAttribute* i = attribute.asInt())
        i->setValue(int(value));
    else if (db::EnumAttribute* e = attribute.asEnum())
        e->setValue(int(value));
    else if (db::BoolAttribute* b = attribute.asBool())
        b->setValue(value != 0);
    else
        ADD_FAILURE() << "not a number attribute";
}
// Kept in double, so that the expected volumes are not rounded to float before they are compared.
constexpr double kPi = std::numbers::pi;

// Pins numbers, names, types, defaults and ranges of the attributes, so that an accidental change
// to a definition shows up here.
TEST(PrimitiveNodeTypes, GoldenTables)
{
    // Both lists hold the same five names in a different order, so an index is not interchangeable
    // between them: 0 means "Shaded" as a display style but "Edges" as a highlight style.
    const std::vector<std::wstring> styles = {L"Shaded", L"ShadedEdges", L"ShadedWireframe", L"Edges", L"Wireframe"};
    const std::vector<std::wstring> highlights = {L"Edges", L"Wireframe", L"Shaded", L"ShadedEdges",
                                                  L"ShadedWireframe"};
    // The number, name and type of an attribute are followed by its default and its limits, so
    // "RadialSegments" starts at 48 and stays within 4 to 255. Number 28 is left out here because
    // it is a compound and has its own table.
    const test::GoldenRow rows[] = {
        test::enumRow(18, L"Shape", 0, {L"Box", L"Capsule", L"Cylinder", L"Sphere"}),
        {19, L"Width", db::AT_FLOAT, 1, 0, test::kLargestFloat, kLinear, 64},
        {20, L"Height", db::AT_FLOAT, 1, 0, test::kLargestFloat, kLinear, 64},
        {21, L"Length", db::AT_FLOAT, 1, 0, test::kLargestFloat, kLinear, 64},
        {22, L"Radius", db::AT_FLOAT, 0.5, 0, test::kLargestFloat, kLinear, 64},
        {23, L"Volume", db::AT_FLOAT, 0, 0, test::kLargestFloat, 8, 16},
        test::boolRow(24, L"InheritColour", false),
        test::boolRow(25, L"InheritScale", true),
        test::enumRow(26, L"DisplayStyle", 0, styles),
        test::enumRow(27, L"HighlightStyle", 0, highlights),
        {29, L"RadialSegments", db::AT_INT, 48, 4, 255},
        {30, L"ArcSegments", db::AT_INT, 12, 1, 255},
    };
    const test::CompoundGoldenRow compounds[] = {
        {28, L"Material", db::AT_COMPOUND, 8, test::definedBy<MaterialAttributeDef>()},
    };
    EXPECT_EQ(PrimitiveNode::Def.getClassID(), L"Primitive");
    EXPECT_EQ(PrimitiveNode::Def.getSuperClass(), &ShapeBaseNode::Def);
    EXPECT_FALSE(PrimitiveNode::Def.isAbstract());
    test::expectMembers(PrimitiveNode::Def, 18, rows, compounds);

    // The skinned shape adds a single attribute, numbered 31, right after the primitive's last
    // one. A new attribute in the primitive would therefore shift this number.
    const test::GoldenRow skinRows[] = {{31, L"SkinWidth", db::AT_FLOAT, 0, 0, test::kLargestFloat, kLinear}};
    EXPECT_EQ(SkinnedShapeNode::Def.getClassID(), L"SkinnedShape");
    EXPECT_EQ(SkinnedShapeNode::Def.getSuperClass(), &PrimitiveNode::Def);
    EXPECT_FALSE(SkinnedShapeNode::Def.isAbstract());
    test::expectMembers(SkinnedShapeNode::Def, 31, skinRows, {});
}

class PrimitiveNodeTest : public test::OptionNodeFixture {
protected:
    struct Dimensions {
        int shape;
        float width, height, length, radius;
    };
    // Sets all five values, including those the shape does not use, so that a test can show they
    // are ignored. The node passes through mixed states on the way, so results are meaningful only
    // after the last call.
    static void setDimensions(PrimitiveNode& node, const Dimensions& d)
    {
        node.option<P::Shape>()->setValue(d.shape);
        node.option<P::Width>()->setValue(d.width);
        node.option<P::Height>()->setValue(d.height);
        node.option<P::Length>()->setValue(d.length);
        node.option<P::Radius>()->setValue(d.radius);
    }
    static float volume(PrimitiveNode& node) { return (*node.option<P::Volume>())(); }
};

// The defaults are shape 0, the box, with width, height and length 1. This gives the volume 1 and
// corners half a unit from the origin.
TEST_F(PrimitiveNodeTest, NewPrimitiveIsAUnitBox)
{
    PrimitiveNode* node = make<PrimitiveNode>(L"Primitive");
    EXPECT_EQ(volume(*node), 1.0f);
    EXPECT_TRUE(nearVector(node->getBoundingBox().getMinimum(), {-0.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(nearVector(node->getBoundingBox().getMaximum(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(node->getBoundingBox().isValid());
}

// Each shape's volume and its box, centred on the origin, for the
// primitive and for a skinned shape whose skin widens the box alone. The
// volumes are the geometric formulas in double precision.
TEST_F(PrimitiveNodeTest, VolumeAndBoundsOfEachShape)
{
    struct Case {
        const char* what;
        Dimensions dimensions;
        double volume;
        Vector3 halfExtent;
    };
    const double r = 0.5, R = 2, s = 1.5;
    // Width, height and length run along x, y and z, so the box 2 by 3 by 4 has the half extents
    // (1, 1.5, 2). Capsule and cylinder lie along z. The capsule's length is its straight part
    // alone, so length 1 and radius 0.5 reach 0.5 + 0.5 = 1 along z. The values of 9 belong to
    // dimensions that the shape must ignore.
    const Case cases[] = {
        {"box", {P::Box, 2, 3, 4, 9}, 24, {1, 1.5f, 2}},
        {"flat box", {P::Box, 2, 0, 4, 9}, 0, {1, 0, 2}},
        {"capsule", {P::Capsule, 9, 9, 1, 0.5f}, 4 * kPi / 3 * r * r * r + kPi * r * r * 1, {0.5f, 0.5f, 1}},
        {"capsule without straight part", {P::Capsule, 9, 9, 0, 2}, 4 * kPi / 3 * R * R * R, {2, 2, 2}},
        {"cylinder", {P::Cylinder, 9, 9, 3, 2}, kPi * R * R * 3, {2, 2, 1.5f}},
        {"sphere ignores width, height and length", {P::Sphere, 7, 8, 9, 1.5f}, 4 * kPi / 3 * s * s * s,
         {1.5f, 1.5f, 1.5f}},
        {"sphere of radius 0", {P::Sphere, 1, 1, 1, 0}, 0, {0, 0, 0}},
    };
    for (const float skin : {0.0f, 0.25f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", skin " << skin);
            SkinnedShapeNode* skinned = make<SkinnedShapeNode>(L"SkinnedShape");
            skinned->option<SkinnedShapeNode::SkinWidth>()->setValue(skin);
            PrimitiveNode* plain = make<PrimitiveNode>(L"Primitive");
            // Both nodes must have the same volume whatever the skin is.
            for (PrimitiveNode* node : {static_cast<PrimitiveNode*>(skinned), plain}) {
                setDimensions(*node, c.dimensions);
                // The tolerance is relative for volumes above 1 and absolute below, so the cases
                // with volume 0 still have a margin. For the volume 24 it is 0.000024.
                EXPECT_NEAR(volume(*node), c.volume, 1e-6 * std::max(1.0, c.volume));
            }
            const Vector3 e = c.halfExtent;
            EXPECT_TRUE(nearVector(plain->getBoundingBox().getMaximum(), e));
            EXPECT_TRUE(nearVector(plain->getBoundingBox().getMinimum(), {-e.x, -e.y, -e.z}));
            // The skin is added on both sides of every axis, even a flat one: with a skin of 0.25
            // the flat box grows from (1, 0, 2) to (1.25, 0.25, 2.25).
            const Vector3 grown(e.x + skin, e.y + skin, e.z + skin);
            EXPECT_TRUE(nearVector(skinned->getBoundingBox().getMaximum(), grown));
            EXPECT_TRUE(nearVector(skinned->getBoundingBox().getMinimum(), {-grown.x, -grown.y, -grown.z}));
        }
    }
}

// The documented capsule figure, exactly as the float constants give it, and a
// skin of 0 that leaves the box bit for bit the primitive's.
TEST_F(PrimitiveNodeTest, CapsuleFigureAndZeroSkin)
{
    // The skin width is left at its default of 0.
    SkinnedShapeNode* node = make<SkinnedShapeNode>(L"SkinnedShape");
    setDimensions(*node, {P::Capsule, 1, 1, 1, 0.5f});
    // The factors are the radius 0.5 cubed, 0.125, and squared, 0.25, the latter times the length
    // 1. The sum is formed in double and rounded to float once. Rounding between the steps could
    // change the last bit and break the exact comparison.
    EXPECT_EQ(volume(*node), float(double(4.18879032f) * 0.125 + double(3.14159274f) * 0.25));
    EXPECT_NEAR(volume(*node), 1.3090, 1e-4);
    const Vector3 maximum = node->getBoundingBox().getMaximum();
    // Compared without tolerance, because 0.5 and 1 are exact in float and adding a skin of 0 must
    // not disturb them.
    EXPECT_EQ(maximum.x, 0.5f);
    EXPECT_EQ(maximum.y, 0.5f);
    EXPECT_EQ(maximum.z, 1.0f);
}

// A shape value outside the four (a file may hold one) writes no volume
// and leaves the box empty.
TEST_F(PrimitiveNodeTest, UnknownShapeKeepsTheVolumeAndHasNoBox)
{
    for (const wchar_t* classID : {L"Primitive", L"SkinnedShape"}) {
        SCOPED_TRACE(testing::Message() << classID);
        PrimitiveNode* node = make<PrimitiveNode>(classID);
        setDimensions(*node, {P::Box, 2, 2, 2, 1});
        // Reads the volume while the shape is still valid, so that there is a known value of 2 * 2
        // * 2 = 8 to be kept.
        EXPECT_EQ(volume(*node), 8.0f);
        // The four shapes are numbered 0 to 3, so 4 is the first unknown value. If it were clamped
        // to the sphere, the radius 1 would give about 4.19 instead of 8.
        node->option<P::Shape>()->setValue(4);
        EXPECT_EQ(volume(*node), 8.0f);
        EXPECT_EQ(node->getBoundingBox().getMinimum().x, 0.0f);
        EXPECT_FALSE(node->getBoundingBox().isValid());
    }
}

TEST_F(PrimitiveNodeTest, SetValuesAreClampedIntoTheirRanges)
{
    // A skinned shape has the primitive's options as well as its own, so one node serves all the
    // cases.
    SkinnedShapeNode* node = make<SkinnedShapeNode>(L"SkinnedShape");
    using test::setAndRead;
    // Each case names the value to set and the value to read back. Both ends of the segment ranges
    // are crossed by one or more, and 100 shows that a value inside the range is kept. The large
    // radius is expected as the float nearest to 1e30, because the attribute stores a float.
    const test::ClampCase cases[] = {
        {"negative width", setAndRead(node->option<P::Width>()), -1, 0},
        {"negative height", setAndRead(node->option<P::Height>()), -2, 0},
        {"negative length", setAndRead(node->option<P::Length>()), -0.5, 0},
        {"negative radius", setAndRead(node->option<P::Radius>()), -3, 0},
        {"large radius", setAndRead(node->option<P::Radius>()), 1e30, double(1e30f)},
        {"three radial segments", setAndRead(node->option<P::RadialSegments>()), 3, 4},
        {"256 radial segments", setAndRead(node->option<P::RadialSegments>()), 256, 255},
        {"100 radial segments", setAndRead(node->option<P::RadialSegments>()), 100, 100},
        {"no arc segments", setAndRead(node->option<P::ArcSegments>()), 0, 1},
        {"300 arc segments", setAndRead(node->option<P::ArcSegments>()), 300, 255},
        {"negative skin", setAndRead(node->option<SkinnedShapeNode::SkinWidth>()), -0.1, 0},
    };
    test::expectClamped(cases);
}

// Which inputs mark "Volume" and "BoundingBox" dirty: the shape and its
// dimensions both, "InheritScale" both though neither depends on it, the
// skin width the box alone, the drawing settings neither.
TEST_F(PrimitiveNodeTest, InputsDirtyVolumeAndBox)
{
    struct Row {
        unsigned input;
        float value;
        bool volume;
        bool box;
    };
    // Each value differs from the attribute's default, so that setting it is a real change. When a
    // default changes, the value here must still differ from it.
    const Row rows[] = {
        {P::Shape, 2, true, true},
        {P::Width, 3, true, true},
        {P::Height, 3, true, true},
        {P::Length, 3, true, true},
        {P::Radius, 3, true, true},
        {P::InheritScale, 0, true, true},
        {SkinnedShapeNode::SkinWidth, 1, false, true},
        {P::InheritColour, 1, false, false},
        {P::DisplayStyle, 3, false, false},
        {P::HighlightStyle, 2, false, false},
        {P::RadialSegments, 8, false, false},
        {P::ArcSegments, 8, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        // A new node for each row keeps flags set by one input from showing up in the next row.
        SkinnedShapeNode* node = make<SkinnedShapeNode>(L"SkinnedShape");
        db::FloatAttribute& volumeAttribute = *node->option<P::Volume>();
        // The box's minimum corner stands for the whole box in this test.
        db::Vector3Attribute& minimum = *node->getBoundingBox().m_minimum;
        // Reading computes the values and clears their dirty flags. Without these reads the flags
        // might be set already, and the checks below would not show what the input did.
        volumeAttribute();
        minimum();
        ASSERT_FALSE(volumeAttribute.hasFlag(AttributeDirty));
        ASSERT_FALSE(minimum.hasFlag(AttributeDirty));
        setNumber(*node->getAttribute(row.input), row.value);
        // The flags are examined without reading the values, since a read would clear them.
        EXPECT_EQ(volumeAttribute.hasFlag(AttributeDirty), row.volume);
        EXPECT_EQ(minimum.hasFlag(AttributeDirty), row.box);
    }
}

// Without "InheritScale" the parent's scale (and so any shear) is taken
// out of the world matrix: unit, perpendicular axes turned as the parent
// turns, the translation kept. With it the parent's matrix stands.
TEST_F(PrimitiveNodeTest, WorldMatrixDropsTheParentScaleWhenNotInherited)
{
    using T = TransformNode;
    auto* parent = make<TransformNode>(L"Transform");
    PrimitiveNode* node = make<PrimitiveNode>(L"Primitive");
    ASSERT_TRUE(parent->addChild(node));
    // Three different factors together with a turn about all three axes, so that scale left in the
    // result, or a mixed-up axis, cannot go unnoticed.
    const float scale[] = {2, 3, 4};
    const float rotation[] = {0.3f, -0.7f, 1.1f};
    const float translation[] = {5, -6, 7};
    for (unsigned i = 0; i < 3; ++i) {
        parent->getAttribute(T::ScaleX + i)->asFloat()->setValue(scale[i]);
        parent->getAttribute(T::RotationX + i)->asFloat()->setValue(rotation[i]);
        parent->getAttribute(T::TranslationX + i)->asFloat()->setValue(translation[i]);
    }
    const Matrix34 parentWorld = parent->getWorldMatrixAttribute()();
    // The primitive adds no transform of its own here, so the two matrices must match with a
    // tolerance of 0.
    EXPECT_TRUE(nearMatrix(node->getWorldMatrix(), parentWorld, 0)) << "inherited scale: the parent's matrix";

    node->option<P::InheritScale>()->setValue(false);
    const Matrix34 world = node->getWorldMatrix();
    // The expected axes come from the parent's rotation alone, without its scale and translation.
    Matrix34 turn;
    parent->getRotationMatrix(turn);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "axis " << i);
        EXPECT_NEAR(world.rows[i].magnitude(), 1.0, 1e-6);
        // Taking the next axis modulo 3 compares the pairs 0 and 1, 1 and 2, and 2 and 0, which
        // covers every pair once.
        EXPECT_NEAR(world.rows[i].dot(world.rows[(i + 1) % 3]), 0.0, 1e-6);
        EXPECT_TRUE(nearVector(world.rows[i], turn.rows[i], 16));
    }
    EXPECT_TRUE(nearVector(world.translation(), parentWorld.translation(), 0));
}

// A zero first axis (a parent scaled to nothing along x) becomes the x axis.
TEST_F(PrimitiveNodeTest, WorldMatrixOfAFlattenedParentStaysFinite)
{
    using T = TransformNode;
    auto* parent = make<TransformNode>(L"Transform");
    PrimitiveNode* node = make<PrimitiveNode>(L"Primitive");
    ASSERT_TRUE(parent->addChild(node));
    // This makes the first row of the parent's matrix zero. Dividing it by its length to get a
    // unit axis would give values that are not finite.
    parent->getAttribute(T::ScaleX)->asFloat()->setValue(0);
    node->option<P::InheritScale>()->setValue(false);
    const Matrix34 world = node->getWorldMatrix();
    // The parent has no rotation or translation, so with the x axis substituted and y and z of
    // unit length, the result is exactly the identity.
    EXPECT_TRUE(nearMatrix(world, Matrix34(1), 0));
}

} // namespace primitive_node_test
} // namespace sg
