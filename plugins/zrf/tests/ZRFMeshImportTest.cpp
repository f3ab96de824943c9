// Importing meshes and their instances: triangulation with the winding
// reversed, UV indices, the length unit, and the chain of skin clusters
// between a mesh and the instance showing it.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "core/objects/XJoint.h"
#include "database/attributes/FloatAttribute.h"
#include "platform/kqutils/StringUtils.h"
#include "database/attributes/IntAttribute.h"
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/MeshNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"

namespace zrfplugin::test {
namespace zrf_mesh_import_test {

// A cube of side 2 about the origin; corner k + 4 lies straight above corner k in z.
const std::vector<ZR::XVector3> kCorners = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Corners turn counter-clockwise seen from outside. For quad 0 the edges 0 to 3 and 3 to 2 are (0,
// 2, 0) and (2, 0, 0), whose cross product points to -z, the first entry of kNormals.
const std::vector<std::vector<std::int32_t>> kQuads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                       {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
// One outward normal per quad, in the order of kQuads, so a face's index is also the index of its
// normal.
const std::vector<ZR::XVector3> kNormals = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
const std::vector<ZR::XVector2> kUvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
/// The UV indices of every quad's corners; -1: a corner without coordinates.
const std::vector<std::int32_t> kQuadUvs = {-1, 1, 2, 3};

// Builds the same cube in either of the two mesh forms, so that the tests can expect the same
// result from both. The model creates the node; the caller gets it as the common base type.
ZRF::XShape* addCube(ZRF::XModel& model, bool faceList)
{
    if (faceList) {
        auto* mesh = addNode<ZRF::XFaceMesh>(model, ZRF::FaceMeshKind, "cube");
        mesh->Points() = kCorners;
        mesh->Normals() = kNormals;
        mesh->TexCoords() = {kUvs};
        for (std::size_t f = 0; f < kQuads.size(); ++f) {
            const auto n = static_cast<std::int32_t>(f);
            // Each face carries its own index lists: its corners, its one normal repeated for the
            // four corners, and one list of UV indices for the single UV set.
            mesh->Faces().push_back({kQuads[f], {n, n, n, n}, {kQuadUvs}});
        }
        return mesh;
    }
    auto* mesh = addNode<ZRF::XPolygonMesh>(model, ZRF::PolygonMeshKind, "cube");
    mesh->Points() = kCorners;
    ZRF::XVertexSet normals{ZRF::XPolygonMesh::NormalSemantic, kNormals, {}};
    ZRF::XUvSet uvs{kUvs, {}};
    for (std::size_t f = 0; f < kQuads.size(); ++f) {
        // Here the faces are flattened into running arrays: a face is found by adding up the sizes
        // before it, so the point, normal and UV indices must each grow by four per quad and end
        // at 24.
        mesh->FaceSizes().push_back(4);
        mesh->PointIndices().insert(mesh->PointIndices().end(), kQuads[f].begin(), kQuads[f].end());
        normals.indices.insert(normals.indices.end(), 4, static_cast<std::int32_t>(f));
        uvs.indices.insert(uvs.indices.end(), kQuadUvs.begin(), kQuadUvs.end());
    }
    mesh->VertexSets().push_back(normals);
    mesh->UvSets().emplace_back(uvs);
    return mesh;
}

// Makes an instance showing the shape. The tests find the imported instance under the shape's
// name, "cube", and the mesh under "cube_Mesh", not under the name given here.
ZRF::XObjectInstance* place(ZRF::XModel& model, const ZRF::XShape& shape, const ZRF::XBone* bone)
{
    auto* instance = addNode<ZRF::XObjectInstance>(model, ZRF::ObjectInstanceKind, "cubeInstance");
    instance->SetGeometry(shape.GetID());
    // A null bone leaves the parent unset, for tests that need no skeleton.
    if (bone)
        instance->SetParentBone(bone->GetID());
    return instance;
}

class ZRFMeshImportTest : public ZRFImportFixture {
protected:
    sg::MeshAttribute& meshOf(const std::wstring& name)
    {
        auto* node = dynamic_cast<sg::MeshNode*>(named(name).getNode());
        EXPECT_NE(node, nullptr) << KQutils::wstringToString(name);
        return node->getMesh();
    }
    template <class Node>
    Node* nodeNamed(const std::wstring& name)
    {
        auto* node = dynamic_cast<Node*>(named(name).getNode());
        EXPECT_NE(node, nullptr) << KQutils::wstringToString(name);
        return node;
    }
    /// True when `target`'s input is `source`.
    static bool feeds(db::Attribute& source, db::Attribute& target)
    {
        // Looks at the direct input only, so a source further up a chain does not count.
        return KQX::XAttribute(&target).InputAttribute() == KQX::XAttribute(&source);
    }
};

struct CubeCase {
    const char* name;
    bool faceList;
    int linearUnits; ///< -1: the new scene's default option (metres)
    // The factor expected on the points: a corner at 1 arrives as 0.01 when the file's unit is the
    // centimetre.
    float metresPerUnit;
};

TEST_F(ZRFMeshImportTest, AQuadCubeGivesTwelveReversedTrianglesScaledToTheSceneUnit)
{
    const CubeCase cases[] = {
        {"polygon mesh, defaults", false, -1, 1.0f},
        {"face-list mesh, defaults", true, -1, 1.0f},
        {"polygon mesh, centimetres", false, 1, 0.01f},
        {"face-list mesh, centimetres", true, 1, 0.01f},
    };
    for (const CubeCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row imports the same names, so it needs a scene without the previous row's cube.
        scene().New();
        // The rows that keep the unit option come first in the table, so no earlier row has
        // written it when they run.
        setOptions(0, row.linearUnits, -1, false);
        ZRF::XModel model;
        place(model, *addCube(model, row.faceList), nullptr);
        ASSERT_TRUE(import(model));

        sg::MeshAttribute& mesh = meshOf(L"cube_Mesh");
        const std::vector<int>& corners = mesh.VertexIndices().m_indices->getValue();
        // Six quads give two triangles each, and 12 triangles of three corners make 36 indices.
        ASSERT_EQ(corners.size(), 36u) << "12 triangles";
        // The first quad (0, 3, 2, 1) fans into (0, 3, 2) and (0, 2, 1), each reversed.
        EXPECT_EQ(std::vector<int>(corners.begin(), corners.begin() + 6), (std::vector<int>{2, 3, 0, 1, 2, 0}));
        EXPECT_EQ(mesh.NormalIndices().m_indices->getValue().size(), 36u);

        const std::vector<float>& positions = mesh.Vertices().m_vertices->getValue();
        // Eight points of three floats; the triangles share them, so splitting the quads adds
        // none.
        ASSERT_EQ(positions.size(), 24u);
        // Index 3 is the x of the second point, (1, -1, -1): 1 in the default rows and 0.01 in the
        // centimetre rows.
        EXPECT_FLOAT_EQ(positions[3], 1.0f * row.metresPerUnit) << "points take the length unit";
        EXPECT_EQ(mesh.Normals().m_vertices->getValue()[2], -1.0f) << "normals do not";
        ASSERT_EQ(mesh.UvSets().getAttributeCount(), 1u);
        EXPECT_EQ(mesh.UvSets().getElement(0)->m_vertices->getValue(), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}))
            << "nor do UVs";
        const std::vector<int>& uvCorners = mesh.UvIndices().getElement(0)->m_indices->getValue();
        ASSERT_EQ(uvCorners.size(), 36u);
        // The quad's UV indices are (-1, 1, 2, 3); its first triangle takes (-1, 1, 2), reversed
        // to (2, 1, -1), and the missing coordinate falls back to 0.
        EXPECT_EQ(std::vector<int>(uvCorners.begin(), uvCorners.begin() + 3), (std::vector<int>{2, 1, 0}))
            << "UV index -1 becomes 0";
        EXPECT_TRUE(mesh.isValid());

        auto* instance = nodeNamed<sg::MeshInstanceNode>(L"cube");
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(feeds(mesh, instance->getMesh())) << "the instance shows the mesh";
        // The whole import, with its mesh, instance and connections, must be undone by one step.
        EXPECT_EQ(undoSteps(), 1);
    }
}

TEST_F(ZRFMeshImportTest, FacesWithoutNormalsBesideFacesWithThemGetTheirFlatNormals)
{
    // The cube's faces 1, 3 and 5 lose their normals; the file's own
    // normals point outwards, as each face's corners turn about them.
    ZRF::XModel model;
    // The cast holds because addCube returns an XFaceMesh when faceList is true.
    auto* cube = static_cast<ZRF::XFaceMesh*>(addCube(model, true));
    for (std::size_t f = 1; f < cube->Faces().size(); f += 2)
        cube->Faces()[f].normals.clear();
    place(model, *cube, nullptr);
    ASSERT_TRUE(import(model));

    sg::MeshAttribute& mesh = meshOf(L"cube_Mesh");
    const std::vector<int>& corners = mesh.NormalIndices().m_indices->getValue();
    const std::vector<float>& normals = mesh.Normals().m_vertices->getValue();
    ASSERT_EQ(corners.size(), 36u);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // Triangles keep the order of the quads, six corners to a quad, so corner 7 belongs to
        // face 1.
        const std::size_t face = k / 6; // two triangles a quad
        const auto at = static_cast<std::size_t>(corners[k]) * 3;
        ASSERT_LT(at + 2, normals.size()) << k;
        // Compares the normal's values and not its index, so the importer is free to place the
        // computed normals where it likes in the array. For face 1 the edges (2, 0, 0) and (0, 2,
        // 0) give (0, 0, 1): the file's winding decides the direction, not the reversed triangles.
        EXPECT_EQ((std::vector<float>{normals[at], normals[at + 1], normals[at + 2]}),
                  (std::vector<float>{kNormals[face].x, kNormals[face].y, kNormals[face].z}))
            << "corner " << k << " of face " << face;
    }

    // A mesh whose faces carry no normals at all keeps none.
    scene().New();
    // The model still holds its six normals, but no face refers to them now, so the imported mesh
    // must have no normal indices.
    for (ZRF::XFace& face : cube->Faces())
        face.normals.clear();
    ASSERT_TRUE(import(model));
    EXPECT_TRUE(meshOf(L"cube_Mesh").NormalIndices().m_indices->getValue().empty());
}

TEST_F(ZRFMeshImportTest, TwoSkinClustersChainAndTheInstanceShowsTheSecond)
{
    ZRF::XModel model;
    auto* root = addNode<ZRF::XJoint>(model, ZRF::JointKind, "root");
    ZRF::XShape* cube = addCube(model, false);
    place(model, *cube, root);
    for (const char* name : {"skinA", "skinB"}) {
        auto* skin = addNode<ZRF::XSkinCluster>(model, ZRF::SkinClusterKind, name);
        skin->SetAffected(cube->GetID());
        skin->Influences().push_back({root->GetID(), {{1.0f, 0}, {1.0f, 1}}});
        // The order of this queue is the order of the chain: skinA is pushed first and so reads
        // the mesh, and skinB reads what skinA puts out.
        cube->DeformerQueue().push_back(skin->GetID());
    }
    ASSERT_TRUE(import(model));

    sg::MeshAttribute& mesh = meshOf(L"cube_Mesh");
    auto* first = nodeNamed<sg::SkinClusterNode>(L"skinA");
    auto* second = nodeNamed<sg::SkinClusterNode>(L"skinB");
    auto* instance = nodeNamed<sg::MeshInstanceNode>(L"cube");
    // The nodes are dereferenced from here on, so a missing one ends the test.
    ASSERT_TRUE(first && second && instance);

    // Follows the points link by link: mesh to skinA, skinA to skinB, skinB to the instance. The
    // links between the clusters and to the instance are checked for normals too.
    EXPECT_TRUE(feeds(mesh.Vertices(), first->getInputMesh().Vertices()));
    EXPECT_TRUE(feeds(first->getOutputVertices(), second->getInputMesh().Vertices()));
    EXPECT_TRUE(feeds(first->getOutputNormals(), second->getInputMesh().Normals()));
    EXPECT_TRUE(feeds(second->getOutputVertices(), instance->getMesh().Vertices()));
    EXPECT_TRUE(feeds(second->getOutputNormals(), instance->getMesh().Normals()));
    // Skinning moves points and turns normals but leaves the triangles as they are, so the indices
    // bypass both clusters.
    EXPECT_TRUE(feeds(mesh.VertexIndices(), instance->getMesh().VertexIndices()))
        << "the indices come from the mesh";
    // In the scene's hierarchy the cluster sits under the instance, though in the flow of data it
    // comes before it.
    EXPECT_EQ(named(L"skinA").Parent(), named(L"cube"));
    EXPECT_EQ(named(L"cube").Parent(), named(L"root")) << "the instance hangs under its bone";
    // Reads the instance's points at the end of the chain: 24 floats are the cube's eight points,
    // so none was lost on the way through both clusters.
    EXPECT_EQ(instance->getMesh().Vertices().m_vertices->getValue().size(), 24u) << "the chain computes";
}

} // namespace zrf_mesh_import_test
} // namespace zrfplugin::test
