/*
 * Checks a primitive-shaped body whose mass is derived from volume and density, and a mesh
 * instance that carries similar material values without computing from them. Golden tables fix the
 * rows, defaults and ranges of both types; the other tests set options on nodes made by the
 * fixture and read the results back. Setting a dimension or the density marks the mass dirty, and
 * reading the mass computes it and clears the mark, so the dirty checks depend on when it was last
 * read.
 */
#include "scenegraph/nodetypes/PhysicsBodyNode.h"

#include "database/attributes/FloatAttribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/tests/nodetypes/CompoundGoldenRows.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sg {
namespace physics_body_node_test {

using B = PhysicsBodyNode;
using MI = PhysicsMeshInstanceNode;
using test::kLargestFloat;

// Unit codes for the golden rows. They are plain numbers, so a changed unit value in the library
// makes the tables fail.
constexpr int kLinear = 5;
constexpr int kMass = 13;
constexpr int kDensity = 14;

TEST(PhysicsBodyNodeTypes, GoldenTables)
{
    // Mass has 0 as its table default although a new body reads 1000, because the value is
    // computed when it is read.
    const test::GoldenRow bodyRows[] = {
        {31, L"Density", db::AT_FLOAT, 1000, 0, kLargestFloat, kDensity},
        {32, L"Restitution", db::AT_FLOAT, 0, 0, kLargestFloat},
        {33, L"StaticFriction", db::AT_FLOAT, 0, 0, kLargestFloat},
        {34, L"DynamicFriction", db::AT_FLOAT, 0, 0, kLargestFloat},
        {35, L"SkinWidth", db::AT_FLOAT, 0, 0, kLargestFloat, kLinear},
        {36, L"Mass", db::AT_FLOAT, 0, 0, kLargestFloat, kMass, 16},
    };
    // The mesh's density starts at 1, the body's at 1000. Neither table limits restitution to 1.
    const test::GoldenRow meshRows[] = {
        test::boolRow(25, L"MotionEnabled", true),
        {26, L"Density", db::AT_FLOAT, 1, 0, kLargestFloat, kDensity},
        {27, L"Restitution", db::AT_FLOAT, 0, 0, kLargestFloat},
        {28, L"StaticFriction", db::AT_FLOAT, 0, 0, kLargestFloat},
        {29, L"DynamicFriction", db::AT_FLOAT, 0, 0, kLargestFloat},
        {30, L"SkinWidth", db::AT_FLOAT, 0, 0, kLargestFloat, kLinear},
    };
    // The last number is the type's first own index and has to match the index of its first row.
    const test::GoldenType types[] = {
        {PhysicsBodyNode::Def, L"PhysicsBody", &PrimitiveNode::Def, bodyRows, 31},
        {PhysicsMeshInstanceNode::Def, L"PhysicsMeshInstance", &MeshInstanceNode::Def, meshRows, 25},
    };
    test::expectGoldenTypes(types);
}

class PhysicsBodyNodeTest : public test::OptionNodeFixture {
protected:
    PhysicsBodyNode* makeBody() { return make<PhysicsBodyNode>(L"PhysicsBody"); }
    // Calling the attribute brings a dirty mass up to date before its value is returned.
    static float mass(PhysicsBodyNode& body) { return (*body.option<B::Mass>())(); }
};

// Mass = volume x density, the volume the primitive's for the body's shape.
TEST_F(PhysicsBodyNodeTest, MassIsVolumeTimesDensity)
{
    struct Case {
        const char* what;
        int shape;
        float width, height, length, radius, density;
        float mass;
    };
    // Dimensions that a shape has to ignore are set to 9, so using one would show. The sphere
    // gives 4/3 pi x 1 x 3 = 12.57, the cylinder pi x 1 x length 2 x density 10 = 62.83. A box of
    // height 0 has no volume and so no mass, whatever its density.
    const Case cases[] = {
        {"half a unit of volume at the default density", B::Box, 0.5f, 1, 1, 0.5f, 1000, 500},
        {"a unit box of water", B::Box, 1, 1, 1, 0.5f, 1000, 1000},
        {"a light box", B::Box, 2, 3, 4, 0.5f, 0.5f, 12},
        {"no density", B::Box, 2, 3, 4, 0.5f, 0, 0},
        {"a flat box", B::Box, 2, 0, 4, 0.5f, 1000, 0},
        {"a sphere", B::Sphere, 9, 9, 9, 1, 3, 4.18879032f * 3},
        {"a cylinder", B::Cylinder, 9, 9, 2, 1, 10, 3.14159274f * 2 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new body for each case, so no dimension carries over from the one before.
        PhysicsBodyNode* body = makeBody();
        body->option<B::Shape>()->setValue(c.shape);
        body->option<B::Width>()->setValue(c.width);
        body->option<B::Height>()->setValue(c.height);
        body->option<B::Length>()->setValue(c.length);
        body->option<B::Radius>()->setValue(c.radius);
        body->option<B::Density>()->setValue(c.density);
        EXPECT_TRUE(test::nearFloat(mass(*body), c.mass));
    }
}

// A new body is a unit box of density 1000; a changed dimension reaches the
// mass through the volume, a changed density directly.
TEST_F(PhysicsBodyNodeTest, MassFollowsDimensionsAndDensity)
{
    PhysicsBodyNode* body = makeBody();
    EXPECT_EQ(mass(*body), 1000.0f);
    db::FloatAttribute& massAttribute = *body->option<B::Mass>();

    body->option<B::Width>()->setValue(0.5f);
    // Has to come before the next read of the mass, which would clear the flag.
    EXPECT_TRUE(massAttribute.hasFlag(AttributeDirty));
    EXPECT_EQ((*body->option<B::Volume>())(), 0.5f);
    EXPECT_EQ(mass(*body), 500.0f);

    // The volume is still 0.5, so the mass becomes 0.5 x 2 = 1.
    body->option<B::Density>()->setValue(2.0f);
    EXPECT_TRUE(massAttribute.hasFlag(AttributeDirty));
    EXPECT_EQ(mass(*body), 1.0f);

    body->option<B::Shape>()->setValue(B::Sphere);
    // The radius is still the default 0.5, whose cube is the 0.125 here: 4.18879 x 0.125 x 2 =
    // 1.047. This read also leaves the mass clean, without which the loop below could not tell
    // that its inputs dirty nothing.
    EXPECT_TRUE(test::nearFloat(mass(*body), 4.18879032f * 0.125f * 2.0f));

    // The material values the simulation reads leave the mass alone.
    for (unsigned input : {unsigned(B::Restitution), unsigned(B::StaticFriction), unsigned(B::DynamicFriction),
                           unsigned(B::SkinWidth)}) {
        SCOPED_TRACE(testing::Message() << "input " << input);
        body->getAttribute(input)->asFloat()->setValue(0.5f);
        EXPECT_FALSE(massAttribute.hasFlag(AttributeDirty));
    }
    // The body's skin width is a simulation value: the box stays the shape's.
    EXPECT_TRUE(test::nearVector(body->getBoundingBox().getMaximum(), {0.5f, 0.5f, 0.5f}));
}

TEST_F(PhysicsBodyNodeTest, MaterialValuesAreClampedIntoTheirRanges)
{
    PhysicsBodyNode* body = makeBody();
    PhysicsMeshInstanceNode* mesh = make<PhysicsMeshInstanceNode>(L"PhysicsMeshInstance");
    using test::setAndRead;
    // Each row gives the value set, then the value expected back.
    const test::ClampCase cases[] = {
        {"negative restitution", setAndRead(body->option<B::Restitution>()), -0.5, 0},
        {"restitution above 1 is kept", setAndRead(body->option<B::Restitution>()), 1.5, 1.5},
        {"negative density", setAndRead(body->option<B::Density>()), -10, 0},
        {"negative static friction", setAndRead(body->option<B::StaticFriction>()), -1, 0},
        {"negative dynamic friction", setAndRead(body->option<B::DynamicFriction>()), -1, 0},
        {"negative skin width", setAndRead(body->option<B::SkinWidth>()), -0.01, 0},
        {"mesh: negative restitution", setAndRead(mesh->option<MI::Restitution>()), -2, 0},
        {"mesh: negative density", setAndRead(mesh->option<MI::Density>()), -1, 0},
        {"mesh: negative static friction", setAndRead(mesh->option<MI::StaticFriction>()), -1, 0},
        {"mesh: negative dynamic friction", setAndRead(mesh->option<MI::DynamicFriction>()), -1, 0},
        {"mesh: negative skin width", setAndRead(mesh->option<MI::SkinWidth>()), -1, 0},
    };
    test::expectClamped(cases);
}

// The physics mesh instance keeps the mesh instance's behaviour and adds
// plain values: its own members dirty nothing.
TEST_F(PhysicsBodyNodeTest, PhysicsMeshInstanceIsAMeshInstanceWithMaterialValues)
{
    PhysicsMeshInstanceNode* node = make<PhysicsMeshInstanceNode>(L"PhysicsMeshInstance");
    EXPECT_EQ((*node->option<MI::Density>())(), 1.0f);
    EXPECT_TRUE((*node->option<MI::MotionEnabled>())());
    // Three vertices, (-1, 0, 0), (0, 2, 0) and (0, 0, 3), whose largest coordinates give the
    // expected maximum (0, 2, 3).
    node->getMesh().Vertices().m_vertices->setValue({-1, 0, 0, 0, 2, 0, 0, 0, 3});
    node->getMesh().VertexIndices().m_indices->setValue({0, 1, 2});
    EXPECT_TRUE(test::nearVector(node->getBoundingBox().getMaximum(), {0, 2, 3}));
    // Relies on the options from MotionEnabled to SkinWidth having consecutive indices, 25 to 30.
    for (unsigned input = MI::MotionEnabled; input <= MI::SkinWidth; ++input) {
        std::vector<db::Attribute*> out;
        node->getAffectedAttributes(node->getAttribute(input), out);
        EXPECT_TRUE(out.empty()) << "input " << input;
    }
}

} // namespace physics_body_node_test
} // namespace sg
