#include "scenegraph/nodetypes/SkinClusterNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/ComputeNormalsNode.h"
#include "scenegraph/tests/nodetypes/DeformerTestSupport.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sg {
namespace skin_cluster_node_test {

using S = SkinClusterNode;
using KQP::Matrix34;
using KQP::Vector3;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

const Matrix34 kIdentity(1);

Matrix34 translation(float x, float y, float z)
{
    Matrix34 m(1);
    m.translation().set(x, y, z);
    return m;
}

Matrix34 scale(float x, float y, float z)
{
    Matrix34 m(0);
    m(0, 0) = x;
    m(1, 1) = y;
    m(2, 2) = z;
    return m;
}

/// A quarter turn about z: x goes to y.
Matrix34 quarterTurnZ() { return test::rowsMatrix(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)); }

TEST(SkinClusterNodeType, GoldenTable)
{
    const test::DeformerMember members[] = {
        {S::InputMesh, L"InputMesh", db::AT_COMPOUND, DefinitionByReference, test::isDef<MeshAttributeDef>},
        {S::OutputVertices, L"OutputVertices", db::AT_COMPOUND, 0, test::isDef<VertexSetAttributeDef>},
        {S::OutputNormals, L"OutputNormals", db::AT_COMPOUND, 0, test::isDef<VertexSetAttributeDef>},
        {S::SkinTransform, L"SkinTransform", db::AT_MATRIX34, 0},
        {S::SkinClusters, L"SkinClusters", db::AT_ATTRIBUTE_ARRAY, DefinitionByReference,
         test::isArrayOf<SkinClusterAttributeDef>(DefinitionByReference)},
    };
    test::expectDeformerMembers(S::Def, L"SkinCluster", &Node::Def, members);
    EXPECT_TRUE(S::Def.getAttributeDef(S::SkinTransform)->asMatrix34()->getDefaultValue().compare(kIdentity, 0.0f));
}

class SkinClusterNodeTest : public test::OptionNodeFixture {
protected:
    void SetUp() override { node = make<SkinClusterNode>(L"SkinCluster"); }

    MeshAttribute& mesh() { return node->getInputMesh(); }
    Floats outputVertices() { return node->getOutputVertices().m_vertices->getValue(); }
    Floats outputNormals() { return node->getOutputNormals().m_vertices->getValue(); }

    SkinClusterAttribute& addCluster(const Matrix34& transform, const Matrix34& inverseBindPose, const Ints& indices,
                                     const Floats& weights)
    {
        SkinClusterAttribute* cluster = node->getSkinClusters().add(false);
        EXPECT_NE(cluster, nullptr);
        cluster->m_transform->setValue(transform);
        cluster->m_inverseBindPose->setValue(inverseBindPose);
        cluster->m_vertexIndices->setValue(indices);
        cluster->m_vertexWeights->setValue(weights);
        return *cluster;
    }

    /// Two triangles over four positions; normal i belongs to position i.
    void setQuad(const Floats& normals)
    {
        test::setPositions(mesh(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
        test::setNormals(mesh(), normals, {0, 1, 2, 0, 2, 3});
    }

    static void expectFloats(const Floats& actual, const Floats& expected, float ulps = test::kUlps)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(test::nearFloat(actual[i], expected[i], ulps)) << "float " << i;
    }

    SkinClusterNode* node = nullptr;
};

TEST_F(SkinClusterNodeTest, VisitsThroughItsOwnEntries)
{
    EXPECT_EQ(test::visitEntries(*node), (std::vector<std::wstring>{L"preSkinClusterNode", L"postSkinClusterNode"}));
}

// Without clusters both outputs are exact copies of the input, normals not
// renormalised.
TEST_F(SkinClusterNodeTest, WithoutClustersTheOutputsCopyTheInput)
{
    const Floats normals = {0, 0, 2, 0, 0, 3, 0, 1, 1, 5, 0, 0};
    setQuad(normals);
    expectFloats(outputVertices(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 0.0f);
    expectFloats(outputNormals(), normals, 0.0f);
}

// The deformed position is the weighted sum, over the clusters listing it,
// of p x T x InverseBindPose x Transform x T^-1; a normal turns by the
// inverse transpose, weighted by every position using it, renormalised.
// Weights are not normalised; unlisted positions end at the origin and
// normals used only by them at (1, 0, 0).
TEST_F(SkinClusterNodeTest, SkinsByWeightedSumsOfClusterMatrices)
{
    const float r = 1.0f / std::sqrt(2.0f);
    struct Cluster {
        Matrix34 transform;
        Matrix34 inverseBindPose;
        Ints indices;
        Floats weights;
    };
    struct Case {
        const char* what;
        Matrix34 skinTransform;
        std::vector<Cluster> clusters;
        Floats expectedPositions;
        Floats expectedNormals;
    };
    const Matrix34 bind = translation(0, 0, 3) * quarterTurnZ();
    Matrix34 inverseBind = bind;
    inverseBind.invert();
    const Case cases[] = {
        {"a cluster in its bind pose with every weight 1 reproduces the input",
         kIdentity,
         {{bind, inverseBind, {0, 1, 2, 3}, {1, 1, 1, 1}}},
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
         {0, 0, 1, 0, 0, 1, r, 0, r, 1, 0, 0}},
        {"weights 0.5 and 0.25 from two clusters give 0.75 of the position",
         kIdentity,
         {{kIdentity, kIdentity, {1, 2}, {0.5f, 0.5f}}, {kIdentity, kIdentity, {2, 1}, {0.25f, 0.25f}}},
         {0, 0, 0, 0.75f, 0, 0, 0.75f, 0.75f, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 1, r, 0, r, 1, 0, 0}},
        {"a position listed twice by one cluster counts twice",
         kIdentity,
         {{kIdentity, kIdentity, {3, 3}, {1, 1}}},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
         {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
        {"the skin transform takes the turn into the influences' space and back",
         translation(1, 0, 0),
         {{quarterTurnZ(), kIdentity, {0, 1, 2, 3}, {1, 1, 1, 1}}},
         {-1, 1, 0, -1, 2, 0, -2, 2, 0, -2, 1, 0},
         {0, 0, 1, 0, 0, 1, 0, r, r, 0, 1, 0}},
        {"a stretched influence turns normals by the inverse transpose",
         kIdentity,
         {{scale(2, 1, 1), kIdentity, {0, 1, 2, 3}, {1, 1, 1, 1}}},
         {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0},
         {0, 0, 1, 0, 0, 1, 1 / std::sqrt(5.0f), 0, 2 / std::sqrt(5.0f), 1, 0, 0}},
    };
    setQuad({0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->getSkinClusters().clearArray();
        node->getSkinTransform().setValue(c.skinTransform);
        for (const Cluster& cluster : c.clusters)
            addCluster(cluster.transform, cluster.inverseBindPose, cluster.indices, cluster.weights);
        expectFloats(outputVertices(), c.expectedPositions, 16.0f);
        expectFloats(outputNormals(), c.expectedNormals, 16.0f);
    }
    EXPECT_TRUE(logger.lines.empty());
}

// Without a normal set, or without positions, the outputs keep their
// stored values, even though the other set exists.
TEST_F(SkinClusterNodeTest, MeshWithoutNormalsProducesNothing)
{
    const Floats stored = {9, 9, 9};
    node->getOutputVertices().m_vertices->setValue(stored);
    node->getOutputNormals().m_vertices->setValue(stored);
    test::setPositions(mesh(), {1, 2, 3}, {0, 0, 0});
    addCluster(kIdentity, kIdentity, {0}, {1});
    expectFloats(outputVertices(), stored, 0.0f);
    expectFloats(outputNormals(), stored, 0.0f);
    EXPECT_FALSE(mesh().hasNormals()) << "the node created the normals it lacks";
}

// The map from positions to normals is built once: moving the skin
// transform or the clusters reuses it, and any edit of the topology
// rebuilds it, also an in-place edit of one index.
TEST_F(SkinClusterNodeTest, PositionNormalMapRebuildsOnlyForNewTopology)
{
    setQuad({0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    SkinClusterAttribute& cluster = addCluster(kIdentity, kIdentity, {0, 1, 2}, {1, 1, 1});
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(node->getMapBuildCount(), 1);

    node->getSkinTransform().setValue(translation(0, 0, 1));
    cluster.m_transform->setValue(translation(0, 0, 2));
    expectFloats(outputVertices(), {0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 0, 0});
    EXPECT_EQ(node->getMapBuildCount(), 1);

    // Corner 5 now lies at position 1 and uses normal 3: position 1 gains
    // normal 3, which takes its weight and turns with it.
    mesh().VertexIndices().m_indices->setElement(1, 5);
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(node->getMapBuildCount(), 2);
    cluster.m_transform->setValue(quarterTurnZ());
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0});
    EXPECT_EQ(node->getMapBuildCount(), 2);

    mesh().NormalIndices().m_indices->setElement(2, 5);
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(node->getMapBuildCount(), 3);

    // More positions than the map has lists for.
    mesh().Vertices().m_vertices->setValue({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5});
    cluster.m_vertexIndices->setValue({0, 1, 2, 4});
    cluster.m_vertexWeights->setValue({1, 1, 1, 1});
    expectFloats(outputVertices(), {0, 0, 0, 0, 1, 0, -1, 1, 0, 0, 0, 0, -5, 5, 5});
    EXPECT_EQ(node->getMapBuildCount(), 4);
}

// Index arrays read through a connection: an in-place edit of an index at
// the connection's source reaches the map too, though the node itself is
// told of no change.
TEST_F(SkinClusterNodeTest, ConnectedIndexEditsRebuildTheMap)
{
    auto* source = make<ComputeNormalsNode>(L"ComputeNormals");
    MeshAttribute& sourceMesh = source->getInputMesh();
    test::setPositions(sourceMesh, {}, {0, 1, 2, 0, 2, 3});
    setQuad({0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    ASSERT_EQ(scene.connect(*sourceMesh.VertexIndices().m_indices, *mesh().VertexIndices().m_indices),
              ConnectionSuccess);
    addCluster(quarterTurnZ(), kIdentity, {0, 1, 2}, {1, 1, 1});
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
    expectFloats(outputVertices(), {0, 0, 0, 0, 1, 0, -1, 1, 0, 0, 0, 0});

    sourceMesh.VertexIndices().m_indices->setElement(1, 5);
    expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0});
    EXPECT_EQ(node->getMapBuildCount(), 2);
}

// Indices and weights come from scene data: entries naming positions the
// mesh lacks, entries without a weight, and corners naming a missing
// position or normal are skipped with one warning; the rest is skinned and
// nothing outside the arrays is touched.
TEST_F(SkinClusterNodeTest, BadIndicesAndMissingWeightsAreSkipped)
{
    struct Case {
        const char* what;
        Ints corners;
        Ints normalCorners;
        Ints indices;
        Floats weights;
    };
    const Case cases[] = {
        {"an entry past the last position", {0, 1, 2}, {0, 1, 2}, {0, 1, 2, 4}, {1, 1, 1, 1}},
        {"a negative entry", {0, 1, 2}, {0, 1, 2}, {0, -1, 1, 2}, {1, 1, 1, 1}},
        {"an entry without a weight", {0, 1, 2}, {0, 1, 2}, {0, 1, 2, 3}, {1, 1, 1}},
        {"a corner at a missing position", {0, 1, 2, 7}, {0, 1, 2, 3}, {0, 1, 2}, {1, 1, 1}},
        {"a corner with a missing normal", {0, 1, 2, 3}, {0, 1, 2, 9}, {0, 1, 2}, {1, 1, 1}},
        {"a corner without a normal corner", {0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        node = make<SkinClusterNode>(L"SkinCluster");
        test::setPositions(mesh(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, c.corners);
        test::setNormals(mesh(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, c.normalCorners);
        SkinClusterAttribute& cluster = addCluster(translation(0, 0, 1), kIdentity, c.indices, c.weights);
        expectFloats(outputVertices(), {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0});
        expectFloats(outputNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0});
        EXPECT_EQ(logger.count(L"skips 1 "), 1);
        // The same fault on the next frame does not warn again.
        cluster.m_transform->setValue(translation(0, 0, 2));
        outputVertices();
        EXPECT_EQ(logger.count(L"skips"), 1);
    }
}

// Removing a cluster recomputes the outputs without it.
TEST_F(SkinClusterNodeTest, RemovingAClusterReachesTheOutputs)
{
    setQuad({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    addCluster(kIdentity, kIdentity, {0, 1, 2, 3}, {1, 1, 1, 1});
    addCluster(translation(0, 0, 1), kIdentity, {0}, {1});
    expectFloats(outputVertices(), {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    node->getSkinClusters().removeAt(1);
    expectFloats(outputVertices(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
}

} // namespace skin_cluster_node_test
} // namespace sg
