// What frames keep from one to the next: the list of drawable nodes is made
// again when the scene's structure changes, so nodes added, removed or
// moved (and a transform turning from a locator into a group) show in the
// very next frame; the pieces of a pass start empty in every pass.
#include "render/tests/RenderFixture.h"

#include <gtest/gtest.h>

namespace sg {
namespace frame_cache_test {

using KQP::Vector3;
using test::Colour;
using test::kBackground;
using FrameCacheTest = test::RenderFixture;

constexpr Colour kRed{255, 0, 0};
constexpr Colour kGreen{0, 255, 0};

TEST_F(FrameCacheTest, NodesAddedRemovedOrMovedShowInTheNextFrame)
{
    CameraNode* camera = frontCamera(8.0f);
    viewport.setCamera(camera);
    // Plain transforms: a cross while they hold nothing, a group after.
    const auto transformAt = [&](const wchar_t* name, float x) {
        auto* transform = make<TransformNode>(L"Transform", name);
        transform->option<TransformNode::TranslationX>()->setValue(x);
        scene.colours[transform] = {0.0f, 1.0f, 0.0f};
        return transform;
    };
    TransformNode* left = transformAt(L"left", -1.5f);
    TransformNode* right = transformAt(L"right", 1.5f);
    const Vector3 leftArm(-1.5f, 0.45f, 0.0f), rightArm(1.5f, 0.45f, 0.0f); // on the crosses' upright arms
    renderInto(viewport);
    EXPECT_TRUE(showsNear(*camera, leftArm, kGreen) && showsNear(*camera, rightArm, kGreen)) << "two crosses";

    PrimitiveNode* cube = box(L"cube", 0.6f, 0.6f, 0.6f);
    scene.colours[cube] = {1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(right->addChild(cube));
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(1.5f, 0, 0)), kRed)) << "the box made, on the right";
    EXPECT_FALSE(showsNear(*camera, rightArm, kGreen)) << "no cross on a group";

    ASSERT_TRUE(cube->reparent(right, left));
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(-1.5f, 0, 0)), kRed)) << "the box moved to the left";
    EXPECT_TRUE(near(colourAt(*camera, Vector3(1.65f, 0.15f, 0)), kBackground)) << "off the cross";
    EXPECT_TRUE(showsNear(*camera, rightArm, kGreen)) << "a cross again";
    EXPECT_FALSE(showsNear(*camera, leftArm, kGreen));

    ASSERT_TRUE(cube->remove());
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(-1.35f, 0.15f, 0)), kBackground)) << "the box removed";
    EXPECT_TRUE(showsNear(*camera, leftArm, kGreen));
}

// A variant mesh (a sphere of its own segment counts) used in one frame
// only leaves nothing behind in the next.
TEST_F(FrameCacheTest, PiecesOfOneFrameAreNotDrawnAgainInTheNext)
{
    CameraNode* camera = frontCamera(8.0f);
    viewport.setCamera(camera);
    auto* ball = make<PrimitiveNode>(L"Primitive", L"ball");
    ball->option<PrimitiveShapeAttributes::Shape>()->setValue(PrimitiveShapeAttributes::Sphere);
    ball->option<PrimitiveShapeAttributes::Radius>()->setValue(0.8f);
    ball->option<PrimitiveSegmentAttributes::RadialSegments>()->setValue(12);
    scene.colours[ball] = {1.0f, 0.0f, 0.0f};
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0, 0, 0)), kRed));

    scene.hiddenClasses[0].insert(L"Primitive");
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0, 0, 0)), kBackground));
    scene.hiddenClasses[0].clear();
    renderInto(viewport);
    EXPECT_TRUE(near(colourAt(*camera, Vector3(0, 0, 0)), kRed));
}

} // namespace frame_cache_test
} // namespace sg
