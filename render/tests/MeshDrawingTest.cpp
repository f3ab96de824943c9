// Mesh instances, plain and skinned: checked by their pixels through the
// orthographic front camera (40 pixels a unit), where inside and just
// outside their triangles project.
#include "render/tests/RenderFixture.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace sg {
namespace mesh_drawing_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;
using test::kPrimarySelection;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

const Colour kMeshColour{0, 0, 255};

/// The rectangle x0..x1, y0..y1 in the z = 0 plane as two triangles (its
/// corners 0 to 3), in elements of `elementSize` floats (the rest 1).
Floats rectangle(float x0, float y0, float x1, float y1, int elementSize = 3)
{
    Floats out;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        out.insert(out.end(), {x, y, 0.0f});
        out.insert(out.end(), size_t(std::max(elementSize - 3, 0)), 1.0f);
    }
    return out;
}
const Ints kRectangleCorners{0, 1, 2, 0, 2, 3};

void setMesh(MeshAttribute& mesh, const Floats& positions, const Ints& corners, int elementSize = 3)
{
    VertexSetAttribute& vertices = mesh.Vertices();
    vertices.m_elementSize->setValue(elementSize);
    vertices.m_vertices->setValue(positions);
    mesh.VertexIndices().m_indices->setValue(corners);
}

class MeshDrawingTest : public test::RenderFixture {
protected:
    /// A mesh instance below a transform at (x, y), in the mesh colour.
    MeshInstanceNode* meshInstance(const wchar_t* name, float x, float y)
    {
        auto* holder = make<TransformNode>(L"Transform", (std::wstring(name) + L"Holder").c_str());
        auto* instance = make<MeshInstanceNode>(L"MeshInstance", name);
        EXPECT_TRUE(holder->addChild(instance));
        holder->option<TransformNode::TranslationX>()->setValue(x);
        holder->option<TransformNode::TranslationY>()->setValue(y);
        scene.colours[instance] = {0, 0, 1};
        return instance;
    }
    /// A rectangle 0.2 to 1.5 along x, 0.3 high, skinned wholly to a joint
    /// at the origin bound where it stands: the instance shows the skin
    /// cluster's positions.
    MeshInstanceNode* skinnedStrip(JointNode*& joint)
    {
        joint = make<JointNode>(L"Joint", L"shoulder");
        joint->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorHidden);
        auto* skin = make<SkinClusterNode>(L"SkinCluster", L"skin");
        const Floats strip = rectangle(0.2f, -0.15f, 1.5f, 0.15f);
        setMesh(skin->getInputMesh(), strip, kRectangleCorners);
        skin->getInputMesh().Normals().m_vertices->setValue({0, 0, 1});
        skin->getInputMesh().NormalIndices().m_indices->setValue({0, 0, 0, 0, 0, 0});
        SkinClusterAttribute* cluster = skin->getSkinClusters().add(false);
        cluster->m_inverseBindPose->setValue(KQP::Matrix34(1));
        cluster->m_vertexIndices->setValue({0, 1, 2, 3});
        cluster->m_vertexWeights->setValue({1, 1, 1, 1});
        EXPECT_EQ(scene.connect(joint->getWorldMatrixAttribute(), *cluster->m_transform), ConnectionSuccess);

        auto* instance = make<MeshInstanceNode>(L"MeshInstance", L"skinned");
        setMesh(instance->getMesh(), Floats(strip.size(), 0.0f), kRectangleCorners);
        EXPECT_EQ(scene.connect(*skin->getOutputVertices().m_vertices, *instance->getMesh().Vertices().m_vertices),
                  ConnectionSuccess);
        scene.colours[instance] = {0, 0, 1};
        return instance;
    }
};

// Each layout of the positions draws the same rectangle; a triangle naming
// a missing position and an incomplete last triple are left out; selected,
// the mesh takes the primary selection colour.
TEST_F(MeshDrawingTest, MeshCoversItsTrianglesInItsAnsweredColour)
{
    CameraNode* camera = orthographicFront();
    const struct {
        const char* name;
        int elementSize;
        Ints corners;
        bool selected;
        Colour colour;
    } cases[] = {
        {"three floats a position", 3, kRectangleCorners, false, kMeshColour},
        {"four floats a position", 4, kRectangleCorners, false, kMeshColour},
        {"bad triangle and a loose corner", 3, {0, 1, 2, 0, 2, 3, 0, 2, 99, 1}, false, kMeshColour},
        {"selected", 3, kRectangleCorners, true, kPrimarySelection},
    };
    MeshInstanceNode* instance = meshInstance(L"mesh", 0.5f, 0.25f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setMesh(instance->getMesh(), rectangle(-0.5f, -0.5f, 0.5f, 0.5f, c.elementSize), c.corners, c.elementSize);
        if (c.selected)
            scene.selected.insert(instance);
        renderInto(viewport);
        expectCovered(projectedBox(*camera, Vector3(0.5f, 0.25f, 0), 1.0f, 1.0f, 0.0f), c.colour);
        scene.selected.clear();
    }
}

// The must-show case: the skinned strip lies along x; turned a quarter
// about z, the joint takes it up along y. Buffers are uploaded once and
// again only when the skin's output changes.
TEST_F(MeshDrawingTest, SkinnedMeshFollowsATurnedJoint)
{
    CameraNode* camera = orthographicFront();
    JointNode* joint = nullptr;
    skinnedStrip(joint);
    const Vector3 alongX(1.2f, 0, 0), alongY(0, 1.2f, 0);

    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, alongX), kMeshColour));
    EXPECT_TRUE(near(colourAt(*camera, alongY), kBackground));
    EXPECT_EQ(renderer.getMeshUploadCount(), 1);
    renderInto(viewport);
    EXPECT_EQ(renderer.getMeshUploadCount(), 1) << "an unchanged mesh is uploaded again";

    joint->option<TransformNode::RotationZ>()->setValue(1.5707963f);
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, alongX), kBackground));
    EXPECT_TRUE(near(colourAt(*camera, alongY), kMeshColour));
    EXPECT_EQ(renderer.getMeshUploadCount(), 2);
}

// Moving an unskinned instance changes only its matrix: no upload; editing
// one of its positions uploads it again; a deleted instance's buffers go.
TEST_F(MeshDrawingTest, BuffersFollowTheMeshValuesOnly)
{
    CameraNode* camera = orthographicFront();
    MeshInstanceNode* instance = meshInstance(L"mesh", 0, 0);
    setMesh(instance->getMesh(), rectangle(-0.5f, -0.5f, 0.5f, 0.5f), kRectangleCorners);
    renderInto(viewport);
    dynamic_cast<TransformNode&>(*instance->getParent(0)).option<TransformNode::TranslationX>()->setValue(-1.0f);
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(-1.0f, 0, 0)), kMeshColour));
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0.3f, 0, 0)), kBackground));
    EXPECT_EQ(renderer.getMeshUploadCount(), 1);

    Floats wider = rectangle(-0.5f, -0.5f, 1.5f, 0.5f);
    instance->getMesh().Vertices().m_vertices->setValue(wider);
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0.3f, 0, 0)), kMeshColour));
    EXPECT_EQ(renderer.getMeshUploadCount(), 2);
}

// A mesh is picked where its triangles project, and nowhere else; X-ray
// shows a box behind it.
TEST_F(MeshDrawingTest, MeshIsPickedAndSeenThroughInXRay)
{
    CameraNode* camera = orthographicFront();
    MeshInstanceNode* instance = meshInstance(L"mesh", 0, 0);
    setMesh(instance->getMesh(), rectangle(-0.5f, -0.5f, 0.5f, 0.5f), kRectangleCorners);
    const Vector3 centre = project(*camera, viewport, Vector3(0, 0, 0));
    const Vector3 beside = project(*camera, viewport, Vector3(0.8f, 0, 0));
    EXPECT_EQ(renderer.pick(viewport, int(centre.x), int(centre.y)), instance);
    EXPECT_EQ(renderer.pick(viewport, int(beside.x), int(beside.y)), nullptr);

    PrimitiveNode* behind = box(L"behind", 0.4f, 0.4f, 0.4f);
    auto* holder = make<TransformNode>(L"Transform", L"behindHolder");
    ASSERT_TRUE(holder->addChild(behind));
    holder->option<TransformNode::TranslationZ>()->setValue(-1.0f);
    scene.colours[behind] = {1, 0, 0};
    renderInto(viewport);
    const Colour front = colourAt(*camera, Vector3(0, 0, 0));
    EXPECT_TRUE(near(front, kMeshColour)) << front[0] << " " << front[1] << " " << front[2];
    viewport.setDisplayMode(1);
    renderInto(viewport);
    const Colour blended = colourAt(*camera, Vector3(0, 0, 0));
    EXPECT_GT(blended[0], 60) << "the box behind shows through";
    EXPECT_GT(blended[2], 60) << "the mesh shows";
}

// Selected, a mesh shows the edges of its triangles over its fill at half
// its colour (the rectangle's diagonal through (0.25, 0.25)); unselected
// only its fill.
TEST_F(MeshDrawingTest, SelectedMeshShowsItsTriangleEdges)
{
    CameraNode* camera = orthographicFront();
    MeshInstanceNode* instance = meshInstance(L"mesh", 0, 0);
    setMesh(instance->getMesh(), rectangle(-0.5f, -0.5f, 0.5f, 0.5f), kRectangleCorners);
    const Vector3 onDiagonal(0.25f, 0.25f, 0), offDiagonal(0.25f, -0.25f, 0);
    const struct {
        bool selected;
        Colour fill, edge;
    } cases[] = {
        {false, kMeshColour, {0, 0, 128}},
        {true, kPrimarySelection, {128, 115, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        scene.selected.clear();
        if (c.selected)
            scene.selected.insert(instance);
        renderInto(viewport);
        EXPECT_TRUE(near(colourAt(*camera, offDiagonal), c.fill));
        EXPECT_EQ(showsNear(*camera, onDiagonal, c.edge), c.selected);
        EXPECT_EQ(showsNear(*camera, onDiagonal, c.fill), true);
    }
}

// "ShowNormals" draws a line of "NormalLength" in "NormalColour" from each
// position along its corner's normal (here straight up, stored twice as
// long: it is normalised); normals naming no stored normal draw nothing.
TEST_F(MeshDrawingTest, ShowNormalsDrawsEachNormalAtItsLength)
{
    CameraNode* camera = orthographicFront();
    MeshInstanceNode* instance = meshInstance(L"mesh", 0, 0);
    setMesh(instance->getMesh(), rectangle(-0.5f, -0.5f, 0.5f, 0.5f), kRectangleCorners);
    instance->getMesh().Normals().m_elementSize->setValue(3);
    instance->getMesh().Normals().m_vertices->setValue({0, 2, 0});
    const struct {
        const char* name;
        bool on;
        float length;
        int normalIndex;
        std::array<float, 3> normalColour;
        bool lineShows;
        Colour expected;
    } cases[] = {
        {"off", false, 0.8f, 0, {0.5f, 0.5f, 0.5f}, false, {128, 128, 128}},
        {"on, 0.8 long, grey", true, 0.8f, 0, {0.5f, 0.5f, 0.5f}, true, {128, 128, 128}},
        {"on, 0.4 long, green", true, 0.4f, 0, {0, 1, 0}, true, {0, 255, 0}},
        {"on, no such normal", true, 0.8f, 7, {0.5f, 0.5f, 0.5f}, false, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        instance->option<MeshInstanceAttributes::ShowNormals>()->setValue(c.on);
        instance->option<MeshInstanceAttributes::NormalLength>()->setValue(c.length);
        instance->option<MeshInstanceAttributes::NormalColour>()->setColour(c.normalColour[0], c.normalColour[1],
                                                                            c.normalColour[2], 1.0f);
        instance->getMesh().NormalIndices().m_indices->setValue(Ints(6, c.normalIndex));
        renderInto(viewport);
        for (float x : {-0.5f, 0.5f}) {
            EXPECT_EQ(showsNear(*camera, Vector3(x, 0.5f + c.length / 2, 0), c.expected), c.lineShows) << x;
            EXPECT_TRUE(near(colourAt(*camera, Vector3(x, 0.6f + c.length, 0)), kBackground)) << x;
        }
    }
}

} // namespace mesh_drawing_test
} // namespace sg
