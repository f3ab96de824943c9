// Meshes, their instances, shading and deformers: kinds answered, links by
// id, triangulation, and their records written, read back and refused.
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "platform/zrf/ZRFModel.h"
#include "platform/zrf/ZRFShading.h"

#include <gtest/gtest.h>

namespace ZRFContentTest {

using namespace ZRF;

// Creates a node of `kind` and casts it to the class the test expects. A wrong class or no node
// gives null and a recorded failure, but EXPECT_NE does not stop the test, so later use of the
// pointer would still go ahead.
template <class Node>
Node* make(XModel& model, int kind)
{
    auto* node = dynamic_cast<Node*>(model.CreateNode(kind));
    EXPECT_NE(node, nullptr) << kind;
    return node;
}

/// A quad and a triangle under a skinned, textured instance: every kind
/// of node the library holds but animation cycles.
struct SceneModel {
    // Must stay the first member: members are initialised in the order they are declared, and
    // every pointer below is made from this model. Their own order matters too, since the listing
    // test expects nodes in the order they were created.
    XModel model;
    XBone* hips = make<XBone>(model, JointKind);
    XTexturePlacement2D* placement = make<XTexturePlacement2D>(model, TexturePlacement2DKind);
    XLambert* lambert = make<XLambert>(model, LambertKind);
    XBlinn* blinn = make<XBlinn>(model, BlinnKind);
    XLayeredShader* layered = make<XLayeredShader>(model, LayeredShaderKind);
    XPolygonMesh* mesh = make<XPolygonMesh>(model, PolygonMeshKind);
    XFaceMesh* faces = make<XFaceMesh>(model, FaceMeshKind);
    XSkinCluster* skin = make<XSkinCluster>(model, SkinClusterKind);
    XBlendShape* blend = make<XBlendShape>(model, BlendShapeKind);
    XObjectInstance* instance = make<XObjectInstance>(model, ObjectInstanceKind);

    SceneModel()
    {
        // Two pixels of three channels in one row, 2 x 1 x 3 = 6 bytes. Values above 127 pass
        // through char on the way back from a file, so they show whether bytes survive it.
        placement->SetImage(XImage(2, 1, 3, {1, 2, 3, 250, 251, 252}));
        lambert->SetDiffuse({0.1f, 0.2f, 0.3f, 1});
        lambert->SetDiffuseInput(placement->GetID());
        blinn->SetShininess(40);
        // The colour is fed by the Lambert node and the glow by the Blinn node, while the
        // transparency has input id 0, so both linked and unlinked inputs are covered.
        layered->Layers().push_back({{1, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 1}, lambert->GetID(), 0, blinn->GetID()});

        mesh->Points() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
        // Four corners and three make seven, so PointIndices and the index lists of the normals
        // and UVs each hold seven entries. The quad uses points 0 to 3 and the triangle points 1,
        // 4 and 2.
        mesh->FaceSizes() = {4, 3};
        mesh->PointIndices() = {0, 1, 2, 3, 1, 4, 2};
        mesh->VertexSets().push_back({XPolygonMesh::NormalSemantic, {{0, 0, 1}}, {0, 0, 0, 0, 0, 0, 0}});
        // The -1 marks a corner without a UV, here the triangle's first.
        mesh->UvSets().push_back(XUvSet{{{0, 0}, {1, 1}}, {0, 1, 1, 0, -1, 0, 1}});
        // An empty set keeps its place in the list, and GetUvSet(1) answers null for it.
        mesh->UvSets().push_back(std::nullopt);
        // The groups list the faces out of order, the triangle first and then the quad, so a
        // mix-up between group number and face number shows after triangulation.
        mesh->MaterialGroups().push_back({lambert->GetID(), {1}});
        mesh->MaterialGroups().push_back({layered->GetID(), {0}});
        mesh->DeformerQueue() = {skin->GetID(), blend->GetID()};
        mesh->SetAttribute("uv_set_ids", {0});
        mesh->SetAttribute("texture_placement_nodes", {int(placement->GetID())});

        faces->Points() = mesh->GetPoints();
        faces->Normals() = {{0, 0, 1}};
        faces->TexCoords() = {{{0, 0}, {1, 0}, {1, 1}}};
        // A face here carries its own index lists: four vertices, four normals and one UV list for
        // the single set in TexCoords, with -1 at the last corner.
        faces->Faces().push_back({{0, 1, 2, 3}, {0, 0, 0, 0}, {{0, 1, 2, -1}}});
        faces->SetMaterial(blinn->GetID());

        skin->SetAffected(mesh->GetID());
        // Each pair is a weight and then the vertex it applies to, so the second one gives vertex
        // 4 a full weight.
        skin->Influences().push_back({hips->GetID(), {{0.5f, 1}, {1.0f, 4}}});
        // An influence with no bone and no weights is allowed, and its bone reads as null.
        skin->Influences().push_back({0, {}});
        blend->SetAffected(mesh->GetID());
        instance->SetGeometry(mesh->GetID());
        instance->SetParentBone(hips->GetID());
    }
};

TEST(ZRFContentTest, NodesAnswerTheKindsTheyDeriveFromAndListByExactKind)
{
    SceneModel s;
    struct Row {
        XBase* node;
        std::vector<int> answers, refuses;
    };
    // Each row lists kinds the node must answer with its own pointer, and kinds for which it must
    // give null. The refused ones are mostly siblings or more derived kinds, where an IsKind
    // override that is too generous would show.
    const Row rows[] = {
        {s.blinn, {BlinnKind, PhongKind, SpecularKind, LambertKind}, {LayeredShaderKind}},
        {s.lambert, {LambertKind}, {SpecularKind, PhongKind}},
        {s.mesh, {PolygonMeshKind, ShapeKind}, {FaceMeshKind}},
        {s.faces, {FaceMeshKind, ShapeKind}, {PolygonMeshKind}},
        {s.skin, {SkinClusterKind, DeformerKind}, {BlendShapeKind, ShapeKind}},
        {s.blend, {BlendShapeKind, DeformerKind}, {SkinClusterKind}},
    };
    for (const Row& row : rows) {
        for (int kind : row.answers)
            EXPECT_EQ(row.node->AsKind(kind), row.node) << row.node->Kind() << " as " << kind;
        for (int kind : row.refuses)
            EXPECT_EQ(row.node->AsKind(kind), nullptr) << row.node->Kind() << " as " << kind;
    }
    std::vector<XBase*> listed;
    // With true only the exact kind is listed, which leaves out the Blinn node; with false the
    // nodes that derive from it are listed as well. The same vector is used three times, so the
    // expected lists also show that List replaces what it held.
    s.model.List(listed, LambertKind, true);
    EXPECT_EQ(listed, (std::vector<XBase*>{s.lambert}));
    s.model.List(listed, LambertKind, false);
    EXPECT_EQ(listed, (std::vector<XBase*>{s.lambert, s.blinn}));
    s.model.List(listed, ShapeKind, false);
    EXPECT_EQ(listed, (std::vector<XBase*>{s.mesh, s.faces}));
}

TEST(ZRFContentTest, LinksByIdReachTheirNodes)
{
    SceneModel s;
    EXPECT_EQ(s.lambert->GetDiffuse(), s.placement);
    EXPECT_EQ(s.blinn->GetDiffuse(), nullptr);
    EXPECT_EQ(s.layered->GetLayerColour(0), s.lambert);
    EXPECT_EQ(s.layered->GetLayerTransparency(0), nullptr);
    EXPECT_EQ(s.layered->GetLayerGlow(0), s.blinn);
    EXPECT_EQ(s.layered->GetLayerGlow(1), nullptr);
    // Starts at a value that no layer holds, so any write on a failed lookup would be seen.
    ZR::XColour4 colour{9, 9, 9, 9};
    EXPECT_FALSE(s.layered->GetLayerColour(1, colour));
    EXPECT_EQ(colour.r, 9.0f) << "a missing layer leaves the colour as it was";
    EXPECT_TRUE(s.layered->GetLayerGlow(0, colour));
    // Green tells the glow {0, 1, 0, 1} from the colour {1, 0, 0, 1} and the black transparency.
    EXPECT_EQ(colour.g, 1.0f);

    EXPECT_EQ(s.mesh->GetMaterial(0), s.lambert);
    // The mesh has two material groups, so index 2 is one past the end and gives null.
    EXPECT_EQ(s.mesh->GetMaterial(2), nullptr);
    EXPECT_EQ(s.faces->GetMaterial(), s.blinn);
    EXPECT_EQ(s.mesh->GetDeformerQueue(), (std::vector<XDeformer*>{s.skin, s.blend}));
    // A mesh holds no list of its instances in this scene; the instance names the mesh through
    // SetGeometry, and the answer comes from that link. The face mesh has no instance, so its list
    // is empty.
    EXPECT_EQ(s.mesh->GetObjectInstances(), (std::vector<XObjectInstance*>{s.instance}));
    EXPECT_TRUE(s.faces->GetObjectInstances().empty());
    EXPECT_EQ(s.model.GetObjectInstances(), (std::vector<XObjectInstance*>{s.instance}));
    EXPECT_EQ(s.instance->GetGeometry(), s.mesh);
    EXPECT_EQ(s.instance->GetParentBone(), s.hips);
    EXPECT_EQ(s.skin->GetAffected(), s.mesh);
    EXPECT_EQ(s.skin->GetInfluence(0), s.hips);
    EXPECT_EQ(s.skin->GetInfluence(1), nullptr);
    ASSERT_EQ(s.skin->GetClusterWeights(0).size(), 2u);
    EXPECT_EQ(s.skin->GetClusterWeights(0)[1].vertex, 4);
    // An influence index past the end gives an empty list.
    EXPECT_TRUE(s.skin->GetClusterWeights(5).empty());

    // 4 x 4 x 3 needs 48 bytes and gets 3, so the call is refused and the earlier image, two
    // pixels wide, must still be there.
    EXPECT_FALSE(s.placement->SetImage(XImage(4, 4, 3, {1, 2, 3})));
    ASSERT_NE(s.placement->GetImage(), nullptr);
    EXPECT_EQ(s.placement->GetImage()->Width(), 2u);
}

TEST(ZRFContentTest, TriangulatingFansEachFaceAndKeepsTheGroupsOnTheirTriangles)
{
    SceneModel s;
    // The fan starts at each face's first corner: the quad 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3,
    // while the triangle 1, 4, 2 stays whole.
    s.mesh->Triangulate();
    EXPECT_EQ(s.mesh->FaceSizes(), (std::vector<std::uint32_t>{3, 3, 3}));
    EXPECT_EQ(s.mesh->GetPointIndices(), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2}));
    // Per-corner lists are split by corner position, as the points are: the quad's 0, 1, 1, 0
    // becomes 0, 1, 1 and 0, 1, 0. The triangle keeps its -1. The normals likewise go from seven
    // entries to nine.
    EXPECT_EQ(s.mesh->GetUvSet(0)->indices, (std::vector<std::int32_t>{0, 1, 1, 0, 1, 0, -1, 0, 1}));
    EXPECT_EQ(s.mesh->GetVertexSet(XPolygonMesh::NormalSemantic)->indices.size(), 9u);
    EXPECT_EQ(s.mesh->GetUvSet(1), nullptr);
    // Faces are renumbered, because the quad now takes numbers 0 and 1 and the old face 1 becomes
    // 2. Group 0 held the triangle and group 1 the quad, so they now hold 2 and 0, 1.
    EXPECT_EQ(s.mesh->GetFaces(0), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(s.mesh->GetFaces(1), (std::vector<std::int32_t>{0, 1}));

    s.faces->Triangulate();
    ASSERT_EQ(s.faces->GetFaces().size(), 2u);
    EXPECT_EQ(s.faces->GetFaces()[1].vertices, (std::vector<std::int32_t>{0, 2, 3}));
    // The second triangle takes corners 0, 2 and 3 of the UV list 0, 1, 2, -1, so the missing UV
    // moves along with its corner.
    EXPECT_EQ(s.faces->GetFaces()[1].uvs[0], (std::vector<std::int32_t>{0, 2, -1}));
    EXPECT_EQ(s.faces->GetFaces()[0].normals.size(), 3u);

    // Written and read again, the triangulated model is the same model.
    XModel again;
    // Read checks that index counts and group faces fit, so this would fail if any list had been
    // left at its size from before the split.
    ASSERT_TRUE(again.Read(s.model.Write())) << again.LastError();
    EXPECT_EQ(again.Write(), s.model.Write());
}

TEST(ZRFContentTest, EveryKindReadsBackTheSameAndACutFileIsRefusedAnywhere)
{
    SceneModel s;
    const std::string bytes = s.model.Write();
    XModel model;
    ASSERT_TRUE(model.Read(bytes)) << model.LastError();
    // Comparing the bytes covers every stored field at once; the checks after it look at links and
    // values through the getters of the model that was read.
    EXPECT_EQ(model.Write(), bytes);
    auto* placement = dynamic_cast<XTexturePlacement2D*>(model.FindNode(s.placement->GetID()));
    ASSERT_TRUE(placement && placement->GetImage());
    EXPECT_EQ(placement->GetImage()->Pixels()[5], 252);
    auto* mesh = dynamic_cast<XPolygonMesh*>(model.FindNode(s.mesh->GetID()));
    ASSERT_NE(mesh, nullptr);
    // Attributes hold plain integers, so the node id in this one must come back as the same
    // number.
    EXPECT_EQ(mesh->GetAttribute("texture_placement_nodes")->Get(0), int(s.placement->GetID()));
    EXPECT_EQ(mesh->GetDeformerQueue().size(), 2u);
    EXPECT_EQ(mesh->GetObjectInstances().size(), 1u);

    // Tries every shorter length, from an empty file to one missing only its last byte. The same
    // model is used again each time, so the first attempt also replaces one that had been read
    // successfully.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(model.Read(std::string_view(bytes).substr(0, size))) << size;
}

TEST(ZRFContentTest, ContentThatDoesNotFitIsRefused)
{
    // The lambdas capture nothing, which lets them convert to this plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(SceneModel&);
    };
    // Each case makes one change to a scene that otherwise reads back. Values sit just past a
    // limit where there is one: point 5 of points 0 to 4, UV index -2 where -1 is allowed, group
    // face 2 of faces 0 and 1. Face sizes 2 and 5 still add up to seven corners, so only the
    // two-cornered polygon is at fault.
    const Case cases[] = {
        {"a point index past the points", [](SceneModel& s) { s.mesh->PointIndices()[2] = 5; }},
        {"fewer corners than the faces have", [](SceneModel& s) { s.mesh->PointIndices().pop_back(); }},
        {"a polygon of two corners", [](SceneModel& s) { s.mesh->FaceSizes() = {2, 5}; }},
        {"a UV index below -1", [](SceneModel& s) { s.mesh->UvSets()[0]->indices[0] = -2; }},
        {"a normal index past the normals", [](SceneModel& s) { s.mesh->VertexSets()[0].indices[0] = 1; }},
        {"a group face past the faces", [](SceneModel& s) { s.mesh->MaterialGroups()[0].faces = {2}; }},
        {"a bone as a material", [](SceneModel& s) { s.faces->SetMaterial(s.hips->GetID()); }},
        {"a bone in the deformer queue", [](SceneModel& s) { s.mesh->DeformerQueue().push_back(s.hips->GetID()); }},
        {"an instance of a material", [](SceneModel& s) { s.instance->SetGeometry(s.lambert->GetID()); }},
        {"an instance of nothing", [](SceneModel& s) { s.instance->SetGeometry(0); }},
        {"an influence that is a mesh", [](SceneModel& s) { s.skin->Influences()[1].bone = s.mesh->GetID(); }},
        {"a deformer affecting a material", [](SceneModel& s) { s.blend->SetAffected(s.lambert->GetID()); }},
        {"a diffuse input that is absent", [](SceneModel& s) { s.lambert->SetDiffuseInput(999); }},
        {"a face's UV list for no set", [](SceneModel& s) { s.faces->Faces()[0].uvs.push_back({0, 0, 0, 0}); }},
        {"a face's vertex past the points", [](SceneModel& s) { s.faces->Faces()[0].vertices[3] = 9; }},
        {"a face of normals for some corners", [](SceneModel& s) { s.faces->Faces()[0].normals.pop_back(); }},
    };
    // A new scene for each case keeps one change from reaching the next.
    for (const Case& c : cases) {
        SceneModel s;
        c.spoil(s);
        XModel model;
        // Write puts out the spoiled content as it is, so the refusal has to come from Read, which
        // must also leave no nodes behind.
        EXPECT_FALSE(model.Read(s.model.Write())) << c.what;
        EXPECT_TRUE(model.Nodes().empty()) << c.what;
    }
}

TEST(ZRFContentTest, AnImageLargerThanItsBytesIsRefused)
{
    SceneModel s;
    std::string bytes = s.model.Write();
    // The placement's image: flag 1, then width 2, height 1, depth 3; make
    // the width 2^31 so that the pixels no longer cover it.
    const std::string header("\x01\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x03\x00\x00\x00", 16);
    const std::size_t at = bytes.find(header);
    ASSERT_NE(at, std::string::npos);
    // Numbers are stored low byte first and the width starts four bytes in, so this is its highest
    // byte. The 2 in the lowest byte stays, giving 2^31 + 2. That area leaves a remainder of 6
    // when it divides the 6 bytes, so SetImage refuses it.
    bytes[at + 7] = '\x80';
    XModel model;
    EXPECT_FALSE(model.Read(bytes));
    // The message shows that the refusal came from the image size check and not from some other
    // part of the record.
    EXPECT_NE(model.LastError().find("pixels"), std::string::npos) << model.LastError();
}

} // namespace ZRFContentTest
