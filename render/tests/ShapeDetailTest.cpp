// Details of shapes and transforms: round primitives tessellated by their
// own segment counts, and the lines of "ShowHierarchy". Checked by pixels
// through the orthographic front camera (40 pixels a unit).
#include "render/tests/RenderFixture.h"

#include "database/attributes/BoolAttribute.h"
#include "scenegraph/nodetypes/JointNode.h"

#include <gtest/gtest.h>

namespace sg {
namespace shape_detail_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;

const Colour kRed{255, 0, 0};

class ShapeDetailTest : public test::RenderFixture {
protected:
    /// A round primitive of radius 1 and its segment counts at the origin,
    /// red; a cylinder lies along z, so it faces the front camera end on.
    PrimitiveNode* roundShape(int shape, int radial, int arc)
    {
        auto* node = make<PrimitiveNode>(L"Primitive", L"round");
        node->option<PrimitiveShapeAttributes::Shape>()->setValue(shape);
        node->option<PrimitiveShapeAttributes::Radius>()->setValue(1.0f);
        node->option<PrimitiveSegmentAttributes::RadialSegments>()->setValue(radial);
        node->option<PrimitiveSegmentAttributes::ArcSegments>()->setValue(arc);
        scene.colours[node] = {1, 0, 0};
        return node;
    }
    static void setShowHierarchy(RenderableNode& node, bool on)
    {
        node.getAttribute(RenderableNode::ShowHierarchyIndex)->asBool()->setValue(on);
    }
};

// The outline follows the counts: four segments around make a cylinder's
// end a square (corners on the axes), one arc segment makes a sphere a
// double cone; the default counts keep them round. (0.6, 0.6) lies inside
// the circle of radius 1 and outside both of those; (0.9, 0) inside all.
TEST_F(ShapeDetailTest, RoundPrimitivesFollowTheirSegmentCounts)
{
    CameraNode* camera = orthographicFront();
    const struct {
        const char* name;
        int shape, radial, arc;
        bool diagonalCovered;
    } cases[] = {
        {"cylinder of 4 segments", PrimitiveShapeAttributes::Cylinder, 4, 12, false},
        {"cylinder of 48 segments", PrimitiveShapeAttributes::Cylinder, 48, 12, true},
        {"sphere of 1 arc segment", PrimitiveShapeAttributes::Sphere, 48, 1, false},
        {"sphere of 12 arc segments", PrimitiveShapeAttributes::Sphere, 48, 12, true},
        {"sphere of 4 radial segments seen across", PrimitiveShapeAttributes::Sphere, 4, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrimitiveNode* shape = roundShape(c.shape, c.radial, c.arc);
        renderInto(viewport);
        EXPECT_EQ(colourAt(*camera, Vector3(0.6f, 0.6f, 0)), c.diagonalCovered ? kRed : kBackground);
        EXPECT_EQ(colourAt(*camera, Vector3(0.9f, 0, 0)), kRed);
        EXPECT_EQ(colourAt(*camera, Vector3(1.1f, 0, 0)), kBackground);
        Node* top = shape->getParentCount() > 0 ? shape->getParent(0) : shape;
        ASSERT_TRUE(top->remove());
    }
}

// Shapes of the same counts share one instanced call; each other
// combination takes a call of its own.
TEST_F(ShapeDetailTest, EachSegmentCountIsOneDrawCall)
{
    orthographicFront();
    const struct {
        int secondRadial, secondArc, calls;
    } cases[] = {{48, 12, 1}, {24, 12, 2}, {48, 6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls);
        PrimitiveNode* first = roundShape(PrimitiveShapeAttributes::Sphere, 48, 12);
        PrimitiveNode* second = roundShape(PrimitiveShapeAttributes::Sphere, c.secondRadial, c.secondArc);
        renderInto(viewport);
        EXPECT_EQ(renderer.getLastFrameDrawCalls(), c.calls);
        ASSERT_TRUE(first->remove());
        ASSERT_TRUE(second->remove());
    }
}

// Outside X-ray a capsule's ends are filled from the outer halves of their
// spheres, where what the inner halves could add to the outline is under
// half a pixel: the picture is the whole spheres' (shaded, with edges or
// the wireframe over it), with even and odd segment counts, the capsule
// seen end on, from the side and at slants, shorter than its radius, in
// perspective; a coarse capsule large on screen keeps its whole ends.
TEST_F(ShapeDetailTest, CapsuleEndsFilledFromHalfSpheresDrawTheWholeSpheresPicture)
{
    viewport.setCamera(frontCamera(3.0f));
    const struct {
        const char* name;
        int radial, arc;
        float length, rotationX, rotationY;
        int style; // "Shaded", "ShadedEdges", "ShadedWireframe"
    } cases[] = {
        {"24 by 12, end on", 24, 12, 1.2f, 0.0f, 0.0f, 1},
        {"24 by 12, from the side", 24, 12, 1.2f, 1.5707964f, 0.0f, 0},
        {"24 by 12, at a slant", 24, 12, 1.2f, 0.6f, 0.9f, 1},
        {"24 by 12, the far end turned away", 24, 12, 1.2f, 2.5f, -0.7f, 2},
        {"25 by 3, at a slant", 25, 3, 1.2f, 0.8f, 0.4f, 1},
        {"31 by 5, shorter than its radius", 31, 5, 0.2f, 1.1f, 0.3f, 2},
        {"7 by 2, the whole ends kept", 7, 2, 1.2f, 0.7f, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = make<TransformNode>(L"Transform", L"holder");
        PrimitiveNode* capsule = roundShape(PrimitiveShapeAttributes::Capsule, c.radial, c.arc);
        ASSERT_TRUE(holder->addChild(capsule));
        capsule->option<PrimitiveShapeAttributes::Radius>()->setValue(0.5f);
        capsule->option<PrimitiveShapeAttributes::Length>()->setValue(c.length);
        capsule->option<PrimitiveShapeAttributes::DisplayStyle>()->setValue(c.style);
        holder->option<TransformNode::TranslationX>()->setValue(0.3f);
        holder->option<TransformNode::RotationX>()->setValue(c.rotationX);
        holder->option<TransformNode::RotationY>()->setValue(c.rotationY);
        std::vector<unsigned char> pictures[2];
        for (bool halves : {false, true}) {
            renderer.setHalfCapsuleEnds(halves);
            renderInto(viewport);
            pictures[halves] = pixels;
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        int differing = 0, covered = 0;
        for (size_t at = 0; at + 3 < pictures[0].size(); at += 4) {
            const Colour whole{pictures[0][at], pictures[0][at + 1], pictures[0][at + 2]};
            const Colour halved{pictures[1][at], pictures[1][at + 1], pictures[1][at + 2]};
            differing += !near(whole, halved, 0) ? 1 : 0;
            covered += !near(whole, kBackground) ? 1 : 0;
        }
        EXPECT_GT(covered, 2000) << "the capsule is on the picture";
        EXPECT_EQ(differing, 0) << "pixels of " << covered << " drawn";
        ASSERT_TRUE(holder->remove());
    }
    renderer.setHalfCapsuleEnds(true);
}

// A transform draws a line to each visible child, a joint its bone, while
// "ShowHierarchy" is on; off, neither shows.
TEST_F(ShapeDetailTest, ShowHierarchyDrawsLinesToChildren)
{
    CameraNode* camera = orthographicFront();
    const struct {
        const char* name;
        const wchar_t* classID;
        bool show;
    } cases[] = {
        {"transform, on", L"Transform", true},
        {"transform, off", L"Transform", false},
        {"joint, on", L"Joint", true},
        {"joint, off", L"Joint", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = make<TransformNode>(c.classID, L"parent");
        auto* child = make<TransformNode>(c.classID, L"child");
        ASSERT_TRUE(parent->addChild(child));
        parent->option<TransformNode::TranslationX>()->setValue(-1.0f);
        child->option<TransformNode::TranslationX>()->setValue(1.5f);
        for (TransformNode* node : {parent, child})
            if (auto* joint = dynamic_cast<JointNode*>(node))
                joint->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorHidden);
        setShowHierarchy(*parent, c.show);
        scene.colours[parent] = {1, 0, 0};
        renderInto(viewport);
        EXPECT_EQ(showsNear(*camera, Vector3(-0.25f, 0, 0), kRed), c.show);
        EXPECT_EQ(colourAt(*camera, Vector3(-0.25f, 0.2f, 0)), kBackground);
        scene.colours.clear();
        ASSERT_TRUE(parent->remove());
    }
}

} // namespace shape_detail_test
} // namespace sg
