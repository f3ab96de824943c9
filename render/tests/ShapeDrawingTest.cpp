// Round shapes, physics bodies and joints with their bones: each is checked
// by its pixels through an orthographic front camera, where inside and just
// outside its outline project.
#include "render/ShapeBatches.h"
#include "render/tests/RenderFixture.h"

#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sg {
namespace shape_drawing_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;
using test::kPrimarySelection;

class ShapeDrawingTest : public test::RenderFixture {
protected:
    JointNode* joint(const wchar_t* name, Node* parent, float x, float y, int boneStyle)
    {
        auto* node = make<JointNode>(L"Joint", name);
        if (parent) {
            EXPECT_TRUE(parent->addChild(node));
        }
        node->option<TransformNode::TranslationX>()->setValue(x);
        node->option<TransformNode::TranslationY>()->setValue(y);
        node->option<JointAttributes::BoneStyle>()->setValue(boneStyle);
        node->option<JointAttributes::BoneRadius>()->setValue(0.06f);
        node->option<JointAttributes::LocatorRadius>()->setValue(0.15f);
        node->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorSolid);
        return node;
    }
    /// Draws the viewport with and without the level of detail and expects
    /// every pixel that differs to lie where `nearSmallOutline` (the
    /// pixel's centre) says a small shape's outline runs; returns how many
    /// pixels differ.
    template <typename NearSmallOutline>
    int pixelsDifferingWithLevelOfDetail(NearSmallOutline nearSmallOutline)
    {
        renderer.setLevelOfDetail(false);
        renderInto(viewport);
        const std::vector<unsigned char> detailed = pixels;
        renderer.setLevelOfDetail(true);
        renderInto(viewport);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t offset = (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4;
                if (std::equal(pixels.begin() + long(offset), pixels.begin() + long(offset) + 3,
                               detailed.begin() + long(offset)))
                    continue;
                ++differing;
                EXPECT_TRUE(nearSmallOutline(float(x) + 0.5f, float(y) + 0.5f))
                    << "pixel " << x << "," << y << " differs away from a small outline";
            }
        return differing;
    }
};

TEST_F(ShapeDrawingTest, RoundShapesAndBodiesCoverTheirOutlinesOnly)
{
    CameraNode* camera = orthographicFront();
    const Colour kShapeColour{0, 255, 0};
    // Upright: turned a quarter about x, z onto y. Lying: a quarter about y,
    // z onto x. End-on: not turned, seen along its axis.
    enum class Turn { None, Upright, Lying };
    const struct {
        const wchar_t* classID;
        int shape;
        float radius, length;
        Turn turn; // capsules and cylinders lie along z
        std::vector<Vector3> inside, outside;
    } cases[] = {
        {L"Primitive",
         PrimitiveShapeAttributes::Sphere,
         0.5f,
         3.0f,
         Turn::None,
         {{0, 0, 0}, {0.4f, 0, 0}, {0, -0.4f, 0}, {0.3f, 0.3f, 0}},
         {{0.6f, 0, 0}, {0, 0.6f, 0}, {0.42f, 0.42f, 0}}},
        {L"Primitive",
         PrimitiveShapeAttributes::Cylinder,
         0.5f,
         1.0f,
         Turn::Upright,
         {{0.4f, 0.4f, 0}, {-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}},
         {{0.6f, 0, 0}, {0, 0.6f, 0}, {0, -0.6f, 0}}},
        {L"Primitive",
         PrimitiveShapeAttributes::Capsule,
         0.5f,
         1.0f,
         Turn::Upright,
         {{0, 0.9f, 0}, {0, -0.9f, 0}, {0.4f, 0.4f, 0}, {-0.4f, -0.4f, 0}},
         {{0, 1.1f, 0}, {0, -1.1f, 0}, {0.45f, 0.9f, 0}, {0.6f, 0, 0}}},
        // Seen along its axis a capsule is a disc of its radius: it lies
        // along z, as the simulated capsule does.
        {L"PhysicsBody",
         PrimitiveShapeAttributes::Capsule,
         0.5f,
         1.0f,
         Turn::None,
         {{0, 0, 0}, {0.4f, 0, 0}, {0, 0.4f, 0}, {0, -0.4f, 0}},
         {{0, 0.6f, 0}, {0, -0.6f, 0}, {0.6f, 0, 0}, {0.42f, 0.42f, 0}}},
        {L"PhysicsBody",
         PrimitiveShapeAttributes::Capsule,
         0.3f,
         1.2f,
         Turn::Lying,
         {{0.8f, 0, 0}, {-0.8f, 0, 0}, {0, 0.2f, 0}},
         {{1.0f, 0, 0}, {-1.0f, 0, 0}, {0, 0.4f, 0}}},
        {L"PhysicsBody", PrimitiveShapeAttributes::Box, 0.5f, 0.4f, Turn::None, {{0.4f, 0.4f, 0}}, {{0.6f, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classID << " shape " << c.shape);
        auto* holder = make<TransformNode>(L"Transform", L"holder");
        auto* shape = make<PrimitiveNode>(c.classID, L"shape");
        ASSERT_TRUE(holder->addChild(shape));
        if (c.turn == Turn::Upright)
            holder->option<TransformNode::RotationX>()->setValue(1.5707964f);
        if (c.turn == Turn::Lying)
            holder->option<TransformNode::RotationY>()->setValue(1.5707964f);
        shape->option<PrimitiveShapeAttributes::Shape>()->setValue(c.shape);
        shape->option<PrimitiveShapeAttributes::Radius>()->setValue(c.radius);
        shape->option<PrimitiveShapeAttributes::Length>()->setValue(c.length);
        scene.colours[shape] = {0.0f, 1.0f, 0.0f};
        renderInto(viewport);
        for (const Vector3& point : c.inside)
            EXPECT_TRUE(near(colourAt(*camera, point), kShapeColour)) << "inside at " << point.x << "," << point.y;
        for (const Vector3& point : c.outside)
            EXPECT_TRUE(near(colourAt(*camera, point), kBackground)) << "outside at " << point.x << "," << point.y;
        scene.colours.erase(shape);
        ASSERT_TRUE(holder->remove());
    }
}

// A mirroring parent turns a shape's faces inward; x-ray, which draws
// outward faces only, must still show it, over what lies behind it.
TEST_F(ShapeDrawingTest, XRayShowsMirroredRoundShapesOverWhatIsBehind)
{
    CameraNode* camera = orthographicFront();
    viewport.setDisplayMode(1);
    auto* holder = make<TransformNode>(L"Transform", L"mirror");
    holder->option<TransformNode::ScaleX>()->setValue(-1.0f);
    auto* sphere = make<PrimitiveNode>(L"Primitive", L"sphere");
    ASSERT_TRUE(holder->addChild(sphere));
    sphere->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Sphere);
    scene.colours[sphere] = {1.0f, 0.0f, 0.0f};
    auto* behind = box(L"behind", 3.0f, 0.4f, 0.2f);
    auto* behindHolder = make<TransformNode>(L"Transform", L"behindHolder");
    ASSERT_TRUE(behindHolder->addChild(behind));
    behindHolder->option<TransformNode::TranslationZ>()->setValue(-2.0f);
    scene.colours[behind] = {0.0f, 0.0f, 1.0f};

    renderInto(viewport);
    const Colour over = colourAt(*camera, Vector3(0, 0, 0));
    EXPECT_GT(over[0], 90) << "the sphere shows";
    EXPECT_GT(over[2], 60) << "the box behind shows through it";
    const Colour sphereOnly = colourAt(*camera, Vector3(0, 0.35f, 0));
    EXPECT_GT(sphereOnly[0], 90);
    EXPECT_LT(sphereOnly[2], 90);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0, 0.7f, 0)), kBackground));
}

// The chain root (-1.5, -0.5) -> middle (0, 0.5) -> tip (1.5, -0.5): bones
// from each joint to its child in the joint's colour, a locator at each.
TEST_F(ShapeDrawingTest, AThreeJointChainShowsBonesBetweenItsJoints)
{
    CameraNode* camera = orthographicFront();
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const Vector3 rootAt(-1.5f, -0.5f, 0), middleAt(0, 0.5f, 0), tipAt(1.5f, -0.5f, 0);
    const Vector3 firstBone(-0.75f, 0, 0), secondBone(0.75f, 0, 0);
    const struct {
        int boneStyle;
        bool middleSelected, tipHidden;
        Colour firstBone, middle, secondBone;
    } cases[] = {
        {0, false, false, red, green, green},
        {1, false, false, red, green, green},
        {1, true, false, red, kPrimarySelection, kPrimarySelection},
        {0, false, true, red, green, kBackground},
        {1, false, true, red, green, kBackground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bone style " << c.boneStyle << " selected " << c.middleSelected
                                        << " tip hidden " << c.tipHidden);
        JointNode* root = joint(L"root", nullptr, rootAt.x, rootAt.y, c.boneStyle);
        JointNode* middle = joint(L"middle", root, 1.5f, 1.0f, c.boneStyle);
        JointNode* tip = joint(L"tip", middle, 1.5f, -1.0f, c.boneStyle);
        tip->getVisible().setValue(!c.tipHidden);
        scene.colours = {{root, {1, 0, 0}}, {middle, {0, 1, 0}}, {tip, {0, 0, 1}}};
        scene.selected.clear();
        if (c.middleSelected)
            scene.selected.insert(middle);
        renderInto(viewport);

        EXPECT_TRUE(showsNear(*camera, firstBone, c.firstBone)) << "the root's bone";
        EXPECT_TRUE(showsNear(*camera, secondBone, c.secondBone)) << "the middle joint's bone";
        EXPECT_TRUE(near(colourAt(*camera, rootAt), red)) << "the root's locator";
        EXPECT_TRUE(near(colourAt(*camera, middleAt), c.middle)) << "the middle locator";
        EXPECT_TRUE(near(colourAt(*camera, tipAt), c.tipHidden ? kBackground : blue)) << "the tip's locator";
        EXPECT_TRUE(near(colourAt(*camera, Vector3(0, -0.5f, 0)), kBackground)) << "below the middle joint";
        EXPECT_TRUE(near(colourAt(*camera, Vector3(-0.75f, 0.3f, 0)), kBackground)) << "beside the bone";
        ASSERT_TRUE(root->remove());
        std::vector<Node*> left;
        scene.listAllNodes(left);
        ASSERT_TRUE(std::none_of(left.begin(), left.end(), [](Node* n) { return dynamic_cast<JointNode*>(n); }))
            << "the whole chain goes with its root";
    }
}

TEST_F(ShapeDrawingTest, AJointsLocatorFollowsItsStyleAndRadius)
{
    CameraNode* camera = orthographicFront();
    const Colour red{255, 0, 0};
    const struct {
        int style;
        float radius;
        Vector3 covered; // the locator's colour at this point (or none)
        Vector3 outline; // a wire circle passes within a pixel of it
        bool wire, hidden;
    } cases[] = {
        {JointAttributes::LocatorSolid, 0.5f, {0.4f, 0, 0}, {0, 0, 0}, false, false},
        {JointAttributes::LocatorWireframe, 0.5f, {}, {0.5f, 0, 0}, true, false},
        {JointAttributes::LocatorWireframeAxes, 0.8f, {}, {0, 0.8f, 0}, true, false},
        {JointAttributes::LocatorHidden, 0.5f, {}, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        JointNode* node = joint(L"single", nullptr, 0.0f, 0.0f, 0);
        node->option<JointAttributes::LocatorStyle>()->setValue(c.style);
        node->option<JointAttributes::LocatorRadius>()->setValue(c.radius);
        scene.colours = {{node, {1, 0, 0}}};
        renderInto(viewport);
        if (c.wire) {
            EXPECT_TRUE(showsNear(*camera, c.outline, red));
            EXPECT_TRUE(near(colourAt(*camera, Vector3(c.radius * 0.5f, 0.1f, 0)), kBackground)) << "hollow";
        } else if (c.hidden) {
            EXPECT_TRUE(near(colourAt(*camera, Vector3(0, 0, 0)), kBackground));
        } else {
            EXPECT_TRUE(near(colourAt(*camera, c.covered), red));
            EXPECT_TRUE(near(colourAt(*camera, Vector3(c.radius * 1.2f, 0, 0)), kBackground));
        }
        ASSERT_TRUE(node->remove());
    }
}

TEST_F(ShapeDrawingTest, PickingFindsRoundShapesAndJoints)
{
    CameraNode* camera = orthographicFront();
    auto* sphere = make<PrimitiveNode>(L"Primitive", L"sphere");
    sphere->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Sphere);
    auto* bodyHolder = make<TransformNode>(L"Transform", L"bodyHolder");
    auto* body = make<PhysicsBodyNode>(L"PhysicsBody", L"body");
    ASSERT_TRUE(bodyHolder->addChild(body));
    bodyHolder->option<TransformNode::TranslationX>()->setValue(-1.4f);
    bodyHolder->option<TransformNode::RotationX>()->setValue(1.5707964f); // upright: z onto y
    body->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Capsule);
    body->option<PrimitiveShapeAttributes::Radius>()->setValue(0.2f);
    JointNode* root = joint(L"root", nullptr, 1.4f, -0.8f, 1);
    joint(L"end", root, 0.0f, 1.6f, 1);

    const struct {
        Vector3 at;
        RenderableNode* expected;
    } cases[] = {
        {{0, 0, 0}, sphere},     {{-1.4f, 0.65f, 0}, body}, {{1.4f, -0.8f, 0}, root},
        {{1.4f, 0.0f, 0}, root}, {{0.8f, 0, 0}, nullptr},
    };
    for (const auto& c : cases) {
        const Vector3 pixel = project(*camera, viewport, c.at);
        EXPECT_EQ(renderer.pick(viewport, int(pixel.x), int(pixel.y)), c.expected) << c.at.x << "," << c.at.y;
    }
}

// A joint drawn with a wireframe ring and a line bone picks by its centre
// and its bone as well as by its ring; a box drawn as edges picks by its
// faces as well as by its edges.
TEST_F(ShapeDrawingTest, WireframeJointsAndEdgedBoxesPickAsTheyShow)
{
    CameraNode* camera = orthographicFront();
    auto* box = make<PrimitiveNode>(L"Primitive", L"box");
    box->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Box);
    box->option<PrimitiveShapeAttributes::DisplayStyle>()->setValue(3); // "Edges"
    box->option<PrimitiveShapeAttributes::Width>()->setValue(0.8f);
    box->option<PrimitiveShapeAttributes::Height>()->setValue(0.8f);
    box->option<PrimitiveShapeAttributes::Length>()->setValue(0.8f);
    JointNode* root = joint(L"root", nullptr, 1.4f, -0.8f, 0);
    JointNode* end = joint(L"end", root, 0.0f, 1.6f, 0);
    for (JointNode* j : {root, end})
        j->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorWireframe);

    const struct {
        const char* where;
        Vector3 at;
        RenderableNode* expected;
    } cases[] = {
        {"the box's face", {0.1f, 0.1f, 0}, box},
        {"the box's face near its edge", {0.37f, 0.0f, 0}, box},
        // Off the lines the ring's three circles draw through the centre.
        {"beside the joint's centre", {1.43f, -0.77f, 0}, root},
        {"inside the joint's ring", {1.48f, -0.72f, 0}, root},
        {"the bone, off its middle line", {1.43f, 0.0f, 0}, root},
        {"beside the bone", {1.6f, 0.0f, 0}, nullptr},
    };
    for (const auto& c : cases) {
        const Vector3 pixel = project(*camera, viewport, c.at);
        EXPECT_EQ(renderer.pick(viewport, int(pixel.x), int(pixel.y)), c.expected) << c.where;
    }
}

// Glyphs are lines a fixed number of pixels across: the locator's cross
// reaches 10 pixels from its origin, the camera's pyramid ends in a
// rectangle 12 by 9 pixels from it, a light's circles 8 pixels round and a
// directional light's arrow 16 pixels the way it shines.
TEST_F(ShapeDrawingTest, LocatorsCamerasAndLightsShowAsGlyphs)
{
    CameraNode* eye = orthographicFront();
    const Colour red{255, 0, 0};
    const float pixel = 4.0f / float(kWidth); // world units of a pixel
    const auto offset = [&](float x, float y) { return Vector3(x * pixel, y * pixel, 0); };
    enum Kind { Locator, GroupWithLocator, Camera, PointLight, DirectionalLight };
    const struct {
        Kind kind;
        std::vector<Vector3> lines, empty;
    } cases[] = {
        {Locator, {offset(8, 0), offset(0, -8), offset(-8, 0)}, {offset(14, 0), offset(5, 5)}},
        {GroupWithLocator, {offset(40, 0), offset(48, 0), offset(20, 0)}, {offset(0, 8), offset(20, 6)}},
        {Camera, {offset(0, 9), offset(12, 0), offset(0, -9), offset(6, 4.5f)}, {offset(0, 14), offset(17, 0)}},
        {PointLight, {offset(8, 0), offset(0, 8), offset(-5.66f, -5.66f)}, {offset(-14, 0), offset(3, 3)}},
        {DirectionalLight, {offset(-8, 0), offset(-14, 0)}, {offset(-20, 0), offset(14, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        RenderableNode* node = nullptr;
        RenderableNode* top = nullptr;
        switch (c.kind) {
        case Locator:
            node = make<TransformNode>(L"Transform", L"locator");
            break;
        case GroupWithLocator: {
            // The group holds a locator 40 pixels right: it shows as its
            // line to the locator, no cross of its own.
            top = make<TransformNode>(L"Transform", L"group");
            auto* inner = make<TransformNode>(L"Transform", L"inner");
            EXPECT_TRUE(top->addChild(inner));
            inner->option<TransformNode::TranslationX>()->setValue(40 * pixel);
            node = inner;
            scene.colours[top] = {1, 0, 0};
            break;
        }
        case Camera:
            node = make<CameraNode>(L"Camera", L"other");
            break;
        case PointLight:
        case DirectionalLight: {
            auto* light = make<LightNode>(L"Light", L"light");
            light->option<LightAttributes::LightType>()->setValue(
                c.kind == PointLight ? LightAttributes::PointLight : LightAttributes::DirectionalLight);
            light->option<TransformNode::RotationY>()->setValue(1.5707964f); // shines along -x
            node = light;
            break;
        }
        }
        ASSERT_NE(node, nullptr);
        scene.colours[node] = {1, 0, 0};
        renderInto(viewport);
        for (const Vector3& point : c.lines)
            EXPECT_TRUE(showsNear(*eye, point, red)) << "a line near " << point.x / pixel << "," << point.y / pixel;
        for (const Vector3& point : c.empty)
            EXPECT_TRUE(near(colourAt(*eye, point), kBackground))
                << "nothing at " << point.x / pixel << "," << point.y / pixel;
        scene.colours.clear();
        ASSERT_TRUE((top ? top : node)->remove());
    }
}

TEST_F(ShapeDrawingTest, GlyphsKeepTheirSizeOnScreenAtAnyDistance)
{
    CameraNode* eye = frontCamera(5.0f);
    viewport.setCamera(eye);
    const Colour red{255, 0, 0};
    for (float depth : {0.0f, -10.0f, 3.0f}) {
        SCOPED_TRACE(depth);
        auto* locator = make<TransformNode>(L"Transform", L"locator");
        locator->option<TransformNode::TranslationZ>()->setValue(depth);
        scene.colours[locator] = {1, 0, 0};
        renderInto(viewport);
        const Vector3 centre = project(*eye, viewport, Vector3(0, 0, depth));
        const auto colourAtPixel = [&](int dx, int dy) { return at(int(centre.x) + dx, int(centre.y) + dy); };
        EXPECT_TRUE(near(colourAtPixel(8, 0), red) || near(colourAtPixel(8, 1), red) ||
                    near(colourAtPixel(8, -1), red));
        EXPECT_TRUE(near(colourAtPixel(14, 0), kBackground));
        EXPECT_TRUE(near(colourAtPixel(0, -14), kBackground));
        ASSERT_TRUE(locator->remove());
    }
}

// However many joints and bodies there are, each mesh kind takes one draw
// call a pass: wire locators, bone lines, and the capsules' cylinders and
// the two halves of their ends; a selected joint adds its locator, bone
// and axes ("AxesStyle" "ShowSelected") in the selected pass.
TEST_F(ShapeDrawingTest, ShapesOfOneKindShareOneDrawCall)
{
    CameraNode* camera = orthographicFront();
    const struct {
        int joints;
        bool selectOne;
        int drawCalls;
    } cases[] = {{2, false, 5}, {40, false, 5}, {40, true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joints);
        Node* parent = nullptr;
        JointNode* root = nullptr;
        for (int i = 0; i < c.joints; ++i) {
            JointNode* link = joint(L"link", parent, parent ? 0.03f : -1.0f, 0.0f, 0);
            link->option<JointAttributes::LocatorStyle>()->setValue(JointAttributes::LocatorWireframe);
            auto* body = make<PhysicsBodyNode>(L"PhysicsBody", L"body");
            ASSERT_TRUE(link->addChild(body));
            body->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Capsule);
            body->option<PrimitiveShapeAttributes::Radius>()->setValue(0.01f);
            root = root ? root : link;
            parent = link;
        }
        scene.selected.clear();
        if (c.selectOne)
            scene.selected.insert(dynamic_cast<JointNode*>(parent->getParent(0)));
        renderInto(viewport);
        EXPECT_EQ(renderer.getLastFrameDrawCalls(), c.drawCalls);
        EXPECT_FALSE(near(colourAt(*camera, Vector3(-1.0f + 0.015f * float(c.joints), 0, 0)), kBackground))
            << "the chain shows";
        ASSERT_TRUE(root->remove());
    }
}

// Round shapes are filled with fewer segments the smaller they are on
// screen: they cover the same pixels as the full meshes but along their
// outlines (RoundDetailTest.cpp checks the rule in every style and mode).
TEST_F(ShapeDrawingTest, CoarseMeshesOfSmallShapesAgreeWithTheDetailedOnes)
{
    CameraNode* camera = orthographicFront();
    const float pixel = 4.0f / float(kWidth);
    struct Placed {
        Vector3 centre;
        float radiusPixels;
        int shape;
    };
    const Placed placed[] = {{{-1.5f, 0.8f, 0}, 1.5f, PrimitiveShapeAttributes::Sphere},
                             {{-0.5f, 0.8f, 0}, 2.5f, PrimitiveShapeAttributes::Sphere},
                             {{0.5f, 0.8f, 0}, 3.5f, PrimitiveShapeAttributes::Sphere},
                             {{1.5f, 0.8f, 0}, 3.5f, PrimitiveShapeAttributes::Capsule},
                             {{0.0f, -0.6f, 0}, 12.0f, PrimitiveShapeAttributes::Sphere}};
    for (const Placed& p : placed) {
        auto* holder = make<TransformNode>(L"Transform", L"holder");
        auto* shape = make<PrimitiveNode>(L"Primitive", L"round");
        ASSERT_TRUE(holder->addChild(shape));
        holder->option<TransformNode::TranslationX>()->setValue(p.centre.x);
        holder->option<TransformNode::TranslationY>()->setValue(p.centre.y);
        shape->option<PrimitiveShapeAttributes::Shape>()->setValue(p.shape);
        shape->option<PrimitiveShapeAttributes::Radius>()->setValue(p.radiusPixels * pixel);
        shape->option<PrimitiveShapeAttributes::Length>()->setValue(4.0f * pixel);
    }
    // Each differing pixel lies within a pixel and a half of an outline:
    // the rim of a small sphere, or of a capsule's end or side.
    const int differing = pixelsDifferingWithLevelOfDetail([&](float x, float y) {
        for (const Placed& p : placed) {
            const Vector3 centre = project(*camera, viewport, p.centre);
            const float dx = x - centre.x, dy = y - centre.y;
            const float alongSide =
                p.shape == PrimitiveShapeAttributes::Capsule ? std::max(std::fabs(dy) - 2.0f, 0.0f) : std::fabs(dy);
            const float distance = std::sqrt(dx * dx + alongSide * alongSide);
            if (std::fabs(distance - p.radiusPixels) <= 1.5f)
                return true;
        }
        return false;
    });
    EXPECT_LT(differing, 80);
}

// Small joint locators take the same shortcut: solid ones the coarse or
// tiny spheres, wire ones the coarse circles, differing from the detailed
// drawing only along their outlines.
TEST_F(ShapeDrawingTest, SmallJointLocatorsAgreeWithTheDetailedOnes)
{
    CameraNode* camera = orthographicFront();
    const float pixel = 4.0f / float(kWidth);
    const struct {
        Vector3 centre;
        float radiusPixels;
        int style;
    } placed[] = {{{-1.2f, 0.8f, 0}, 1.5f, JointAttributes::LocatorSolid},
                  {{0.0f, 0.8f, 0}, 3.0f, JointAttributes::LocatorSolid},
                  {{1.2f, 0.8f, 0}, 3.0f, JointAttributes::LocatorWireframe},
                  {{-1.2f, -0.6f, 0}, 1.5f, JointAttributes::LocatorWireframe},
                  {{0.0f, -0.6f, 0}, 12.0f, JointAttributes::LocatorWireframe}};
    for (const auto& p : placed) {
        JointNode* node = joint(L"j", nullptr, p.centre.x, p.centre.y, 0);
        node->option<JointAttributes::LocatorStyle>()->setValue(p.style);
        node->option<JointAttributes::LocatorRadius>()->setValue(p.radiusPixels * pixel);
    }
    const int differing = pixelsDifferingWithLevelOfDetail([&](float x, float y) {
        for (const auto& p : placed) {
            const Vector3 centre = project(*camera, viewport, p.centre);
            const float distance = std::hypot(x - centre.x, y - centre.y);
            if (p.radiusPixels < kCoarsePixels && std::fabs(distance - p.radiusPixels) <= 1.5f)
                return true;
        }
        return false;
    });
    EXPECT_GT(differing, 0) << "the small locators take other meshes";
    EXPECT_LT(differing, 40);
}

} // namespace shape_drawing_test
} // namespace sg
