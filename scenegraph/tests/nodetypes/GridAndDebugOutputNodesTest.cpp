// The two viewport helpers that compute nothing: the reference grid (its
// published rows and its empty box) and the debug output node (geometry
// held beside the attributes, never saved).

#include "scenegraph/nodetypes/DebugOutputNode.h"
#include "scenegraph/nodetypes/GridNode.h"

#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneXML.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace grid_and_debug_output_nodes_test {

using KQP::Vector3;
using test::floatRow;
using test::GoldenRow;
using test::kLargestFloat;
using test::kLargestInt;

// Own members start at 18 here, not 8, because both types derive from ParentableNode, whose
// members come first. The 18 at the end of each type entry states that offset.
TEST(GridNodeType, GoldenTable)
{
    // After the type come default, minimum, maximum and units: Size defaults to 20 in linear units
    // and cannot go below 0, while Divisions has a minimum of 1.
    const GoldenRow rows[] = {
        {18, L"Size", db::AT_FLOAT, 20, 0, kLargestFloat, UnitLinear},
        {19, L"Spacing", db::AT_FLOAT, 1, 0, kLargestFloat, UnitLinear},
        {20, L"Divisions", db::AT_INT, 1, 1, kLargestInt},
        test::enumRow(21, L"DisplayStyle", 0, {L"Finite", L"Infinite"}),
        {22, L"Orientation", db::AT_COMPOUND},
        test::boolRow(23, L"EnableFog", true),
        test::enumRow(24, L"FogFallOff", 2, {L"Linear", L"Exponential", L"ExponentialSquared"}),
        floatRow(25, L"FogDensity", 0.1f),
        floatRow(26, L"FogStart", 8),
        floatRow(27, L"FogEnd", 10),
    };
    const test::GoldenType types[] = {{GridNode::Def, L"Grid", &ParentableNode::Def, rows, 18}};
    test::expectGoldenTypes(types);
    // The empty row list goes with geometry that is held outside the attributes.
    const test::GoldenType debugOutput[] = {{DebugOutputNode::Def, L"DebugOutput", &ParentableNode::Def, {}, 18}};
    test::expectGoldenTypes(debugOutput);
}

class ViewportHelpers : public test::OptionNodeFixture {};

TEST_F(ViewportHelpers, AGridHasNoBoxWhateverItsExtent)
{
    auto* grid = make<GridNode>(L"Grid");
    for (float size : {0.0f, 20.0f, 1e6f}) {
        grid->option<GridNode::Size>()->setValue(size);
        // Adding one keeps the count within its minimum of 1 even for size 0: the three sizes give
        // 1, 21 and 1000001 divisions.
        grid->option<GridNode::Divisions>()->setValue(int(size) + 1);
        // An invalid box means the grid adds no extent, so a large grid cannot stretch the bounds
        // of what surrounds it.
        EXPECT_FALSE(grid->getBoundingBox().isValid()) << size;
    }
}

TEST_F(ViewportHelpers, AGridIsVisitedAsAGrid)
{
    // Overrides just the grid's own entries, so a node that dispatched to a more general entry
    // would leave both counters at 0. The comma expression counts the call and then returns true.
    struct Visits : SceneVisitor {
        bool preVisitGridNode(GridNode*) override { return ++pre, true; }
        bool postVisitGridNode(GridNode*) override { return ++post, true; }
        int pre = 0, post = 0;
    } visits;
    auto* grid = make<GridNode>(L"Grid");
    // Pre and post are separate calls on the node; each must reach its own entry exactly once.
    grid->sgPreAccept(visits);
    grid->sgPostAccept(visits);
    EXPECT_EQ(visits.pre, 1);
    EXPECT_EQ(visits.post, 1);
}

TEST_F(ViewportHelpers, DebugGeometryKeepsVerticesAndColoursInStepAndEmptiesOnClear)
{
    auto* debug = make<DebugOutputNode>(L"DebugOutput");
    EXPECT_TRUE(debug->getDebugLinesVertArray().empty());
    EXPECT_TRUE(debug->getDebugTrianglesColArray().empty());

    // A line stores two vertices of three floats, and its one colour is repeated for each vertex.
    // Both arrays thus hold 6 floats, and the same offset finds a vertex and its colour.
    debug->addDebugLine(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(0.5f, 0.25f, 1));
    EXPECT_EQ(debug->getDebugLinesVertArray(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(debug->getDebugLinesColArray(), (std::vector<float>{0.5f, 0.25f, 1, 0.5f, 0.25f, 1}));
    // Lines and triangles have separate arrays, so adding a line leaves these empty.
    EXPECT_TRUE(debug->getDebugTrianglesVertArray().empty());

    const Vector3 corners[] = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    // Three corners give 9 floats in each array, the colour being written three times.
    debug->addDebugTriangle(corners, Vector3(1, 0, 0));
    EXPECT_EQ(debug->getDebugTrianglesVertArray(), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(debug->getDebugTrianglesColArray(), (std::vector<float>{1, 0, 0, 1, 0, 0, 1, 0, 0}));

    debug->clear();
    // The loop goes over the addresses of the node's own arrays, so it sees their state after
    // clear without copying them.
    for (const std::vector<float>* array :
         {&debug->getDebugLinesVertArray(), &debug->getDebugLinesColArray(), &debug->getDebugTrianglesVertArray(),
          &debug->getDebugTrianglesColArray()})
        EXPECT_TRUE(array->empty());
}

// Passes the scene through XML into a second scene. Debug geometry is not an attribute and is lost
// on the way, whereas the grid's style is one and survives.
TEST_F(ViewportHelpers, SavedAndOpenedADebugNodeComesBackEmptyAndAGridKeepsItsStyle)
{
    test::ProductIdentity identity(&logger);
    auto* debug = make<DebugOutputNode>(L"DebugOutput");
    debug->addDebugLine(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(1, 1, 1));
    auto* grid = make<GridNode>(L"Grid");
    // Infinite differs from the default Finite, so a style lost in saving would show up as a
    // mismatch.
    grid->option<GridNode::DisplayStyle>()->setValue(GridNode::Infinite);

    std::unique_ptr<Scene> opened = test::loadSceneXML(test::saveSceneXML(scene));
    ASSERT_NE(opened, nullptr);
    // The cast gives null both for a node that was not found and for one of another type, so the
    // assertions below cover the two cases.
    auto* loadedDebug = dynamic_cast<DebugOutputNode*>(opened->findNode(L"DebugOutput", false));
    auto* loadedGrid = dynamic_cast<GridNode*>(opened->findNode(L"Grid", false));
    ASSERT_NE(loadedDebug, nullptr);
    ASSERT_NE(loadedGrid, nullptr);
    EXPECT_TRUE(loadedDebug->getDebugLinesVertArray().empty());
    EXPECT_EQ(loadedGrid->option<GridNode::DisplayStyle>()->getValue(), GridNode::Infinite);
}

} // namespace grid_and_debug_output_nodes_test
} // namespace sg
