// Importing shading and deformers: materials and their diffuse texture,
// layered shaders whose inputs were not imported, texture images, a mesh
// instance's material, skin cluster influences and blend shapes.

#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "core/objects/XDeformers.h"
#include "core/objects/XJoint.h"
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "platform/zrf/ZRFShading.h"
#include "plugins/zrf/ZRFSceneImport.h"
#include "scenegraph/nodetypes/MaterialNodes.h"

namespace zrfplugin::test {
namespace zrf_shading_import_test {

// Builds small ZRF models in memory, imports them and reads the resulting scene back through node
// types and attribute indices. Inside a model, nodes refer to each other by ID, and much of what
// is checked is what becomes of such a reference: a connection when its target was imported and is
// of a fitting kind, otherwise an unconnected input, an empty slot or a warning in the log.
// Objects whose names are not relied on are found by their position or by isA, which looks at the
// scene-graph node behind a handle.
class ZRFShadingImportTest : public ZRFImportFixture {
protected:
    /// The object's scene-graph node is a `Node`.
    template <class Node>
    static bool isA(const KQX::XObject& object)
    {
        // A class derived from Node passes too, and a null node gives false.
        return dynamic_cast<Node*>(object.getNode()) != nullptr;
    }
};

TEST_F(ZRFShadingImportTest, ALambertFedByATexturePlacementGetsItsDiffuseTexture)
{
    ZRF::XModel model;
    auto* texture = addNode<ZRF::XTexturePlacement2D>(model, ZRF::TexturePlacement2DKind, "checker");
    // Two pixels of three values each. 255 and 128 do not fit a signed byte, so a sign error on
    // the way would turn them negative.
    ASSERT_TRUE(texture->SetImage(ZRF::XImage(2, 1, 3, {255, 0, 0, 0, 128, 7})));
    auto* textured = addNode<ZRF::XLambert>(model, ZRF::LambertKind, "skin");
    textured->SetDiffuse({0.25f, 0.5f, 0.75f, 1.0f});
    textured->SetDiffuseInput(texture->GetID());
    auto* fed = addNode<ZRF::XLambert>(model, ZRF::LambertKind, "cloth");
    // Refers to another material instead of a placement. The ID is valid, so the importer has to
    // look at the kind of the target before connecting it.
    fed->SetDiffuseInput(textured->GetID());
    auto* shiny = addNode<ZRF::XPhong>(model, ZRF::PhongKind, "metal");
    shiny->SetShininess(42.0f);
    // Has no image and feeds no material, yet it is expected in the scene and counts towards the
    // five objects below.
    addNode<ZRF::XTexturePlacement2D>(model, ZRF::TexturePlacement2DKind, "blank");
    ASSERT_TRUE(import(model));

    // Materials, the texture placements and nothing else, in creation order.
    const std::vector<std::wstring> paths = scenePaths();
    // Three materials and two placements. The size is asserted because made is indexed right
    // after.
    ASSERT_EQ(paths.size(), 5u);
    std::vector<KQX::XObject> made;
    for (const std::wstring& path : paths)
        made.push_back(scene().Object(path));
    // The checker was added to the model before the skin, yet the skin is expected first: these
    // indices follow the order in which the importer creates objects, not the order in the model.
    const KQX::XObject& skin = made[0];
    const KQX::XObject& cloth = made[1];
    // A Lambert also arrives as a specular material, so the node type does not tell it from the
    // Phong. That is why the Phong is searched for by its shininess below.
    EXPECT_TRUE(isA<sg::SpecularNode>(skin));
    EXPECT_FLOAT_EQ(KQX::XAttribute(skin, 18).Attribute(2).Float(), 0.75f) << "the diffuse colour's blue";

    const KQX::XAttribute skinTexture(skin, 20);
    ASSERT_TRUE(skinTexture.IsConnectedInput());
    const KQX::XObject checker = skinTexture.InputObject();
    EXPECT_TRUE(isA<sg::TexturePlacement2DNode>(checker));
    // Child 0 of the image holds the first number given to XImage, child 2 the third, and child 3
    // the pixel values in one flat list.
    const KQX::XAttribute image = KQX::XAttribute(checker, 8).Attribute(0);
    EXPECT_EQ(image.Attribute(0).Integer(), 2);
    EXPECT_EQ(image.Attribute(2).Integer(), 3);
    KQutils::Vector<int> pixels;
    image.Attribute(3).Integers(pixels);
    EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.end()), (std::vector<int>{255, 0, 0, 0, 128, 7}));

    EXPECT_FALSE(KQX::XAttribute(cloth, 20).IsConnectedInput()) << "a diffuse input that is no placement";
    int shininessSet = 0;
    // The type is tested first so that attribute 25 is read on materials only, not on the
    // placements also in the list.
    for (const KQX::XObject& object : made)
        if (isA<sg::SpecularNode>(object) && KQX::XAttribute(object, 25).Float() == 42.0f)
            ++shininessSet;
    EXPECT_EQ(shininessSet, 1) << "the Phong material comes in once, as a specular material";
}

TEST_F(ZRFShadingImportTest, ALayerColourNotImportedWarnsOncePerLayer)
{
    ZRF::XModel model;
    auto* bumped = addNode<ZRF::XSpecular>(model, ZRF::SpecularKind, "bumped");
    auto* bump = addNode<ZRF::XTexturePlacement2D>(model, ZRF::TexturePlacement2DKind, "bump");
    // This is the material the test expects not to arrive. The plain Lambert beside it does arrive
    // and serves as the control.
    bumped->SetBumpMap(bump->GetID());
    auto* plain = addNode<ZRF::XLambert>(model, ZRF::LambertKind, "plain");
    auto* shader = addNode<ZRF::XLayeredShader>(model, ZRF::LayeredShaderKind, "layers");
    // Both layers use the same two inputs, so a warning given once per missing material would be
    // counted once and not twice.
    for (int i = 0; i < 2; ++i) {
        ZRF::XLayeredShader::Layer layer;
        layer.colourInput = bumped->GetID();
        layer.transparencyInput = plain->GetID();
        shader->Layers().push_back(layer);
    }
    // Saved and imported in two steps, unlike the other tests here, because the log check needs
    // the file's path.
    const std::wstring file = save(model);
    ASSERT_TRUE(importFile(scene(), file));

    EXPECT_EQ(logger.countContaining(L"Unable to find a node for the layer colour of the node"), 2);
    EXPECT_EQ(logger.countContaining(L"ZRF file '" + file + L"': Unable to find a node for the layer"), 2)
        << "each names the file";
    EXPECT_EQ(logger.countContaining(L"Unable to find a node for the layer transparency"), 0);
    KQX::XObject layered;
    for (const std::wstring& path : scenePaths())
        if (isA<sg::LayeredShaderNode>(scene().Object(path)))
            layered = scene().Object(path);
    ASSERT_TRUE(layered.IsValid());
    const KQX::XAttribute layers(layered, 18);
    ASSERT_EQ(layers.ArraySize(), 2);
    // Child 3 of a layer takes the colour and child 4 the transparency. The missing colour leaves
    // its input open without costing the layer its transparency.
    EXPECT_FALSE(layers.Attribute(0).Attribute(3).IsConnectedInput());
    EXPECT_TRUE(layers.Attribute(1).Attribute(4).IsConnectedInput()) << "the imported Lambert feeds the layer";
}

TEST_F(ZRFShadingImportTest, AnInfluenceListWhoseThirdBoneIsMissingFillsTwo)
{
    ZRF::XModel model;
    auto* hip = addNode<ZRF::XJoint>(model, ZRF::JointKind, "hip");
    hip->SetTranslation({0, 1, 0});
    // Comes after the translation so that the bind pose includes the y of 1. The check for -1 in
    // the inverse matrix depends on this order.
    hip->UpdateBindPose();
    auto* knee = addNode<ZRF::XJoint>(model, ZRF::JointKind, "knee");
    hip->AddChild(knee);
    auto* mesh = addNode<ZRF::XPolygonMesh>(model, ZRF::PolygonMeshKind, "leg");
    // The fourth point belongs to no face. It is there for the third influence, which weights
    // vertex 3.
    mesh->Points() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    mesh->FaceSizes() = {3};
    mesh->PointIndices() = {0, 1, 2};
    auto* skin = addNode<ZRF::XSkinCluster>(model, ZRF::SkinClusterKind, "legSkin");
    skin->SetAffected(mesh->GetID());
    // Each pair is a weight and then a vertex: the hip holds vertex 0 at 0.5 and vertex 2 at 1.0.
    // The last influence has the ID 0, which matches no bone in the model.
    skin->Influences() = {{hip->GetID(), {{0.5f, 0}, {1.0f, 2}}}, {knee->GetID(), {{0.5f, 0}}}, {0, {{1.0f, 3}}}};
    addNode<ZRF::XBlendShape>(model, ZRF::BlendShapeKind, "smile");
    ASSERT_TRUE(import(model));

    const KQX::XSkinCluster legSkin(named(L"legSkin"));
    ASSERT_TRUE(legSkin.IsValid());
    const KQX::XAttribute clusters(legSkin, 12);
    ASSERT_EQ(clusters.ArraySize(), 3) << "resized to every influence";
    KQutils::Vector<int> vertices;
    // In the scene the pairs are split into two parallel lists, child 2 for the vertices and child
    // 3 for the weights, so entry n of one goes with entry n of the other.
    clusters.Attribute(0).Attribute(2).Integers(vertices);
    EXPECT_EQ(std::vector<int>(vertices.begin(), vertices.end()), (std::vector<int>{0, 2}));
    KQutils::Vector<float> weights;
    clusters.Attribute(0).Attribute(3).Floats(weights);
    EXPECT_EQ(std::vector<float>(weights.begin(), weights.end()), (std::vector<float>{0.5f, 1.0f}));
    clusters.Attribute(1).Attribute(2).Integers(vertices);
    EXPECT_EQ(vertices.size(), 1u);
    // The same vector is read into three times. The expected sizes 2, 1 and 0 hold only because
    // each read replaces the earlier contents.
    clusters.Attribute(2).Attribute(2).Integers(vertices);
    EXPECT_TRUE(vertices.empty()) << "the influence without a bone and the rest stay empty";

    EXPECT_EQ(clusters.Attribute(0).Attribute(0).InputAttribute(), KQX::XJoint(named(L"hip")).WorldMatrix())
        << "the cluster follows its joint";
    EXPECT_FLOAT_EQ(clusters.Attribute(0).Attribute(1).Matrix().Translation().Y(), -1.0f)
        << "the inverse of the bind pose";

    const KQX::XBlendShape smile(named(L"smile"));
    EXPECT_TRUE(smile.IsValid()) << "a blend shape comes in empty, under its name";
}

} // namespace zrf_shading_import_test
} // namespace zrfplugin::test
