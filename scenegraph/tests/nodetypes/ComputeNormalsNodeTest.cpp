#include "scenegraph/nodetypes/ComputeNormalsNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/tests/nodetypes/DeformerTestSupport.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sg {
namespace compute_normals_node_test {

using C = ComputeNormalsNode;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

TEST(ComputeNormalsNodeType, GoldenTable)
{
    const test::DeformerMember members[] = {
        {C::InputMesh, L"InputMesh", db::AT_COMPOUND, 0, test::isDef<MeshAttributeDef>},
        {C::OutputNormals, L"OutputNormals", db::AT_COMPOUND, DefinitionByReference,
         test::isDef<VertexSetAttributeDef>},
    };
    test::expectDeformerMembers(C::Def, L"ComputeNormals", &Node::Def, members);
}

class ComputeNormalsNodeTest : public test::OptionNodeFixture {
protected:
    void SetUp() override { node = make<ComputeNormalsNode>(L"ComputeNormals"); }

    MeshAttribute& mesh() { return node->getInputMesh(); }
    Floats output() { return node->getOutputNormals().m_vertices->getValue(); }

    static void expectFloats(const Floats& actual, const Floats& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(test::nearFloat(actual[i], expected[i])) << "float " << i;
    }

    ComputeNormalsNode* node = nullptr;
};

TEST_F(ComputeNormalsNodeTest, VisitsThroughItsOwnEntries)
{
    EXPECT_EQ(test::visitEntries(*node),
              (std::vector<std::wstring>{L"preComputeNormalsNode", L"postComputeNormalsNode"}));
}

// Each normal is the normalised sum of the unit face normals (p2 - p0) x
// (p1 - p0) of the triangles that use it: areas do not weigh, a triangle
// without area adds (1, 0, 0), a normal nothing uses is (1, 0, 0), and the
// output is exactly as long as the input's normal set.
TEST_F(ComputeNormalsNodeTest, NormalsAreNormalisedSumsOfUnitFaceNormals)
{
    const float r = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        Floats positions;
        Ints corners;
        Floats normals;
        Ints normalCorners;
        Floats expected;
    };
    const Case cases[] = {
        {"one triangle, clockwise seen from -z",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 1, 2},
         Floats(9, 0.5f),
         {0, 1, 2},
         {0, 0, -1, 0, 0, -1, 0, 0, -1}},
        {"a small and a large triangle at right angles share normal 0",
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 5, 0, 0},
         {0, 1, 2, 0, 3, 4},
         Floats(15, 0.0f),
         {0, 1, 2, 0, 3, 4},
         {0, -r, -r, 0, 0, -1, 0, 0, -1, 0, -1, 0, 0, -1, 0}},
        {"a triangle without area adds (1, 0, 0) to each normal it uses",
         {2, 2, 2},
         {0, 0, 0},
         Floats(6, 0.0f),
         {0, 1, 1},
         {1, 0, 0, 1, 0, 0}},
        {"a corner used twice by one triangle counts twice",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 1, 2},
         Floats(3, 0.0f),
         {0, 0, 0},
         {0, 0, -1}},
        {"an unused normal is (1, 0, 0) and a trailing partial triple stays 0",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 1, 2},
         Floats(8, 3.0f),
         {0, 0, 0},
         {0, 0, -1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::setPositions(mesh(), c.positions, c.corners);
        test::setNormals(mesh(), c.normals, c.normalCorners);
        expectFloats(output(), c.expected);
    }
    EXPECT_TRUE(logger.lines.empty());
}

// Without normals or normal indices the output keeps its stored value; the
// sets the input mesh lacks are created, empty.
TEST_F(ComputeNormalsNodeTest, MeshWithoutNormalLayoutLeavesTheOutputAlone)
{
    const Floats stored = {4, 5, 6};
    node->getOutputNormals().m_vertices->setValue(stored);
    expectFloats(output(), stored);
    EXPECT_TRUE(mesh().hasVertices());
    EXPECT_TRUE(mesh().hasNormals());

    test::setPositions(mesh(), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    expectFloats(output(), stored);
    test::setNormals(mesh(), Floats(9, 0.0f), {});
    expectFloats(output(), stored);
    mesh().NormalIndices().m_indices->setValue({0, 1, 2});
    expectFloats(output(), {0, 0, -1, 0, 0, -1, 0, 0, -1});
}

// Indices come from scene data. A triangle naming a position or a normal
// the mesh lacks (past the end or negative), or without position corners,
// is skipped with a warning; the others still count, and nothing is read
// or written outside the arrays.
TEST_F(ComputeNormalsNodeTest, TrianglesWithBadIndicesAreSkipped)
{
    const Floats positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    struct Case {
        const char* what;
        Ints corners;
        Ints normalCorners;
    };
    const Case cases[] = {
        {"a position past the end", {0, 1, 2, 0, 1, 3}, {0, 1, 2, 3, 3, 3}},
        {"a negative position", {0, 1, 2, -1, 1, 2}, {0, 1, 2, 3, 3, 3}},
        {"a normal past the end", {0, 1, 2, 0, 1, 2}, {0, 1, 2, 3, 3, 4}},
        {"a negative normal", {0, 1, 2, 0, 1, 2}, {0, 1, 2, -2, 3, 3}},
        {"fewer position corners than normal corners", {0, 1, 2, 0}, {0, 1, 2, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        test::setPositions(mesh(), positions, c.corners);
        test::setNormals(mesh(), Floats(12, 0.0f), c.normalCorners);
        // The good triangle's three normals, and normal 3, which only the
        // skipped triangle used.
        expectFloats(output(), {0, 0, -1, 0, 0, -1, 0, 0, -1, 1, 0, 0});
        EXPECT_EQ(logger.count(L"skips 1 triangles"), 1);
        // A broken mesh warns once, not on every computation.
        mesh().Vertices().m_vertices->setElement(2.0f, 4);
        output();
        EXPECT_EQ(logger.count(L"skips"), 1);
        // Reset the count the node reports against.
        test::setNormals(mesh(), Floats(12, 0.0f), {0, 1, 2});
        output();
    }
}

// A moved position, reached through the nested sets of the input mesh,
// changes the output on its next read.
TEST_F(ComputeNormalsNodeTest, MovedPositionsReachTheOutput)
{
    test::setPositions(mesh(), {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    test::setNormals(mesh(), Floats(3, 0.0f), {0, 0, 0});
    expectFloats(output(), {0, 0, -1});
    mesh().Vertices().m_vertices->setElement(-1.0f, 2); // p0 = (0, 0, -1)
    const float r = 1.0f / std::sqrt(3.0f);
    expectFloats(output(), {r, r, -r});
}

} // namespace compute_normals_node_test
} // namespace sg
