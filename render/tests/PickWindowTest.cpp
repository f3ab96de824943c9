// Picking draws only a few pixels around the click, through a projection
// narrowed to them: it must find what picking from a frame of the whole
// viewport finds, at hits, misses, where shapes overlap (the nearer wins),
// on a joint's bone line and at the viewport's edges.
#include "render/tests/RenderFixture.h"

#include "scenegraph/nodetypes/JointNode.h"

#include <gtest/gtest.h>

#include <string>

namespace sg {
namespace pick_window_test {

using KQP::Vector3;
using PickWindowTest = test::RenderFixture;

TEST_F(PickWindowTest, PickingAroundThePixelAgreesWithPickingFromTheWholeFrame)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(camera);
    const auto placed = [&](RenderableNode* node, float x, float y, float z) {
        auto* holder = make<TransformNode>(L"Transform", (node->getName() + L"Holder").c_str());
        EXPECT_TRUE(holder->addChild(node));
        holder->option<TransformNode::TranslationX>()->setValue(x);
        holder->option<TransformNode::TranslationY>()->setValue(y);
        holder->option<TransformNode::TranslationZ>()->setValue(z);
        return node;
    };
    // The front box hides the middle of the larger one behind it; a box
    // and a capsule cross the left and the bottom edge; a two-joint chain
    // draws its bone as a line.
    RenderableNode* front = box(L"front", 1, 1, 0.2f);
    RenderableNode* back = placed(box(L"back", 2, 2, 0.2f), 0, 0, -1.0f);
    RenderableNode* leftEdge = placed(box(L"leftEdge", 0.6f, 0.6f, 0.6f), -2.85f, 0.5f, 0);
    auto* capsule = make<PrimitiveNode>(L"Primitive", L"capsule");
    capsule->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Capsule);
    capsule->option<PrimitiveShapeAttributes::Radius>()->setValue(0.3f);
    placed(capsule, 1.5f, -2.0f, 0);
    auto* root = make<JointNode>(L"Joint", L"root");
    auto* tip = make<JointNode>(L"Joint", L"tip");
    ASSERT_TRUE(root->addChild(tip));
    placed(root, 1.8f, 0.2f, 0);
    tip->option<TransformNode::TranslationY>()->setValue(1.2f);

    const auto pixelOf = [&](const Vector3& world) {
        const Vector3 pixel = project(*camera, viewport, world);
        return std::pair<int, int>(int(pixel.x), int(pixel.y));
    };
    const struct {
        const char* what;
        std::pair<int, int> pixel;
        RenderableNode* expected;
    } cases[] = {
        {"the front box", pixelOf(Vector3(0.1f, 0.1f, 0.1f)), front},
        {"the box behind, around the front one", pixelOf(Vector3(0.8f, -0.8f, -0.9f)), back},
        {"nothing", pixelOf(Vector3(-1.5f, -1.5f, 0)), nullptr},
        {"the box at the left edge", {0, pixelOf(Vector3(-2.85f, 0.5f, 0)).second}, leftEdge},
        {"the capsule at the bottom edge", {pixelOf(Vector3(1.5f, 0, 0)).first, kHeight - 1}, capsule},
        {"the bone line", pixelOf(Vector3(1.8f, 0.8f, 0)), root},
        {"the top right corner", {kWidth - 1, 0}, nullptr},
    };
    for (const auto& c : cases) {
        const auto [x, y] = c.pixel;
        renderer.setNarrowPicking(false);
        RenderableNode* fromFrame = renderer.pick(viewport, x, y);
        renderer.setNarrowPicking(true);
        RenderableNode* aroundPixel = renderer.pick(viewport, x, y);
        EXPECT_EQ(fromFrame, c.expected) << c.what << " at " << x << "," << y;
        EXPECT_EQ(aroundPixel, fromFrame) << c.what << " at " << x << "," << y;
    }
}

// Every pixel of a row across the overlapping boxes and the bone: the two
// ways agree along the shapes' edges too.
TEST_F(PickWindowTest, PickingAroundEachPixelOfARowAgreesWithTheWholeFrame)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(camera);
    RenderableNode* front = box(L"front", 1, 1, 0.2f);
    auto* holder = make<TransformNode>(L"Transform", L"holder");
    RenderableNode* back = box(L"back", 2, 2, 0.2f);
    ASSERT_TRUE(holder->addChild(back));
    holder->option<TransformNode::TranslationZ>()->setValue(-1.0f);
    holder->option<TransformNode::RotationZ>()->setValue(0.3f);
    const int row = int(project(*camera, viewport, Vector3(0, 0.3f, 0)).y);
    int hits = 0;
    for (int x = 0; x < kWidth; ++x) {
        renderer.setNarrowPicking(false);
        RenderableNode* fromFrame = renderer.pick(viewport, x, row);
        renderer.setNarrowPicking(true);
        EXPECT_EQ(renderer.pick(viewport, x, row), fromFrame) << "at " << x;
        hits += fromFrame == front || fromFrame == back;
    }
    EXPECT_GT(hits, kWidth / 4) << "the row crosses the boxes";
}

} // namespace pick_window_test
} // namespace sg
