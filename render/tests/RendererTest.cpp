// The renderer draws a scene through a viewport's camera, pass by pass, in
// the colours and with the visibility the scene answers; the pixels are
// checked where the camera's own geometry projects the objects.
#include "render/tests/RenderFixture.h"

#include "scenegraph/nodetypes/GridNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace sg {
namespace renderer_test {

using KQP::Vector3;
using test::AnsweringScene;
using test::Colour;
using test::kBackground;
using test::kPrimarySelection;
using test::kSecondarySelection;
using RendererTest = test::RenderFixture;

// Renders the same box three times: in the node's own colour, in the colour the scene answers,
// then resized and moved. Each expected rectangle comes from projecting the box through the
// camera, so no pixel coordinates are written down here.
TEST_F(RendererTest, ABoxCoversItsProjectedRectangleInTheColourTheSceneAnswers)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(camera);
    PrimitiveNode* cube = box(L"cube", 1.0f, 1.0f, 1.0f);
    cube->getColour().setColour(0.0f, 1.0f, 0.0f, 1.0f);

    renderInto(viewport); // the scene does not answer: the node's own colour
    const PixelRect rect = projectedBox(*camera, Vector3(0, 0, 0), 1, 1, 1);
    expectCovered(rect, {0, 255, 0});

    // The scene's answer takes precedence over the green set on the node. The expected bytes are
    // the fractions times 255: 0.2 gives 51, 0.4 gives 102 and 0.8 gives 204.
    scene.colours[cube] = {0.2f, 0.4f, 0.8f};
    renderInto(viewport);
    expectCovered(rect, {51, 102, 204});
    // A scene holding just a box is asked about the three shape passes and no overlay pass. The
    // two checks after this one make sure the pass and camera are reset once drawing ends, so
    // neither outlives the render.
    EXPECT_EQ(scene.passesSeen, (std::set<int>{PlainPass, BelowSelectedPass, SelectedPass}));
    EXPECT_EQ(renderer.getCurrentPass(), NoRenderPass);
    EXPECT_EQ(renderer.getRenderCamera(), nullptr);

    // A wider, moved box covers its own projection.
    cube->option<PrimitiveShapeAttributes::Width>()->setValue(2.0f);
    auto* holder = make<TransformNode>(L"Transform", L"holder");
    ASSERT_TRUE(holder->addChild(cube));
    // With width 2 and the holder raised by 0.5, the box spans x from -1 to 1 and y from 0 to 1.
    // The parent's transform has to reach the drawn shape for this to match.
    holder->option<TransformNode::TranslationY>()->setValue(0.5f);
    renderInto(viewport);
    expectCovered(projectedBox(*camera, Vector3(0, 0.5f, 0), 2, 1, 1), {51, 102, 204});
}

TEST_F(RendererTest, SelectedBoxesAndBoxesBelowThemTakeTheSelectionColours)
{
    CameraNode* camera = frontCamera(8.0f);
    viewport.setCamera(camera);
    auto* parent = make<TransformNode>(L"Transform", L"parent");
    PrimitiveNode* left = box(L"left", 1, 1, 1);
    PrimitiveNode* right = box(L"right", 1, 1, 1);
    ASSERT_TRUE(parent->addChild(right));
    auto* leftHolder = make<TransformNode>(L"Transform", L"leftHolder");
    ASSERT_TRUE(leftHolder->addChild(left));
    // The unit boxes end up centred at x = -1.5 and 1.5, so they span -2 to -1 and 1 to 2. Their
    // rectangles stay apart and each can be checked for its own colour.
    leftHolder->option<TransformNode::TranslationX>()->setValue(-1.5f);
    parent->option<TransformNode::TranslationX>()->setValue(1.5f);
    scene.colours[left] = {0.0f, 0.0f, 1.0f};
    scene.colours[right] = {0.0f, 0.0f, 1.0f};

    // Both boxes are blue by themselves, so any other colour must come from the selection state.
    // The four rows combine the two flags in every way, which shows that neither box's state leaks
    // into the other.
    const struct {
        bool leftSelected, rightBelow;
        Colour left, right;
    } cases[] = {
        {false, false, {0, 0, 255}, {0, 0, 255}},
        {true, false, kPrimarySelection, {0, 0, 255}},
        {false, true, {0, 0, 255}, kSecondarySelection},
        {true, true, kPrimarySelection, kSecondarySelection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftSelected << c.rightBelow);
        // Both sets are emptied first because the scene outlives each case; otherwise the left box
        // selected in the second row would still be selected in the third.
        scene.selected.clear();
        scene.below.clear();
        if (c.leftSelected)
            scene.selected.insert(left);
        if (c.rightBelow)
            scene.below.insert(right);
        renderInto(viewport);
        expectCovered(projectedBox(*camera, Vector3(-1.5f, 0, 0), 1, 1, 1), c.left);
        expectCovered(projectedBox(*camera, Vector3(1.5f, 0, 0), 1, 1, 1), c.right);
    }
}

TEST_F(RendererTest, AHiddenTypeVanishesInThatViewportOnly)
{
    CameraNode* camera = frontCamera();
    GLViewport second;
    second.initializeViewport(&scene, &renderer, nullptr);
    second.resize(kWidth, kHeight);
    viewport.setCamera(camera);
    // Both viewports share one camera, so the viewport index is the only thing that can make their
    // images differ.
    second.setCamera(camera);
    scene.colours[box(L"cube", 1, 1, 1)] = {1.0f, 0.0f, 0.0f};
    scene.hiddenClasses[1].insert(L"Primitive");
    // The hidden classes are keyed by viewport index, so the test stops here if the second
    // viewport is not number 1: the entry above would then apply to some other viewport.
    ASSERT_EQ(renderer.getViewportIndex(&second), 1);

    const PixelRect rect = projectedBox(*camera, Vector3(0, 0, 0), 1, 1, 1);
    // The viewport that hides the type is drawn first, so the following render also shows that the
    // hiding does not carry over to the next viewport.
    renderInto(second);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kBackground));
    renderInto(viewport);
    expectCovered(rect, {255, 0, 0});
}

// In x-ray mode shapes hide nothing: a box behind another shows through it.
TEST_F(RendererTest, XRayShowsABoxBehindAnother)
{
    viewport.setCamera(frontCamera());
    PrimitiveNode* front = box(L"front", 1, 1, 0.2f);
    PrimitiveNode* back = box(L"back", 1, 1, 0.2f);
    auto* backHolder = make<TransformNode>(L"Transform", L"backHolder");
    ASSERT_TRUE(backHolder->addChild(back));
    // The front box spans z from -0.1 to 0.1 and the back one from -1.1 to -0.9. They do not
    // touch, and both lie behind the centre pixel.
    backHolder->option<TransformNode::TranslationZ>()->setValue(-1.0f);
    scene.colours[front] = {1.0f, 0.0f, 0.0f};
    scene.colours[back] = {0.0f, 0.0f, 1.0f};

    renderInto(viewport);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), {255, 0, 0})) << "the front box hides the other";
    viewport.setDisplayMode(1);
    renderInto(viewport);
    const Colour seen = at(kWidth / 2, kHeight / 2);
    // Only lower bounds are checked, on red for the front box and blue for the back one, so the
    // exact blend may change as long as both remain visible.
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[2], 60) << "the box behind shows through";
}

TEST_F(RendererTest, TheTopOrthographicCameraShowsTheGridLinesWhereTheyProject)
{
    auto* camera = make<CameraNode>(L"Camera", L"top");
    camera->option<CameraNode::TranslationY>()->setValue(10.0f);
    // A quarter turn about x points the camera from its height of 10 straight down at the grid's
    // plane, y = 0.
    camera->option<CameraNode::RotationX>()->setValue(-1.5707964f);
    camera->option<CameraAttributes::CameraType>()->setValue(CameraAttributes::Orthographic);
    // A width of 16 shows x from -8 to 8, which leaves room beyond the grid's edge at 5 for the
    // last check.
    camera->option<CameraAttributes::ViewingWidth>()->setValue(16.0f);
    camera->option<CameraAttributes::FarClipDistance>()->setValue(100.0f);
    viewport.setCamera(camera);
    auto* grid = make<GridNode>(L"Grid", L"grid");
    grid->option<GridAttributes::Size>()->setValue(10.0f);
    grid->getColour().setColour(1.0f, 1.0f, 1.0f, 1.0f);
    renderInto(viewport);

    // A line shows within a pixel of where it projects; between lines, the
    // background.
    const auto lineNear = [&](const Vector3& pixel) {
        // The projected position is cut to whole pixels and a thin line may be rasterised into a
        // neighbour, so the 3 by 3 block around it is searched.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (near(at(int(pixel.x) + dx, int(pixel.y) + dy), {255, 255, 255}))
                    return true;
        return false;
    };
    // A size of 10 gives lines from -5 to 5, one unit apart. The 0.3 offset along each line keeps
    // the sample away from the crossing lines, which could otherwise stand in for a missing one.
    for (int i = -5; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lineNear(project(*camera, viewport, Vector3(float(i), 0, 0.3f)))) << "line x = " << i;
        EXPECT_TRUE(lineNear(project(*camera, viewport, Vector3(0.3f, 0, float(i))))) << "line z = " << i;
    }
    for (float at : {-4.5f, -0.5f, 2.5f}) {
        const Vector3 between = project(*camera, viewport, Vector3(at, 0, at));
        // The loop variable hides the fixture's pixel reader of the same name, hence the explicit
        // this.
        EXPECT_TRUE(near(this->at(int(between.x), int(between.y)), kBackground)) << at;
    }
    // x = 6.5 lies 1.5 past the last line but still inside the view, so background here means the
    // grid has ended, not that the sample missed the image.
    const Vector3 beyond = project(*camera, viewport, Vector3(6.5f, 0, 0.3f));
    EXPECT_TRUE(near(at(int(beyond.x), int(beyond.y)), kBackground)) << "the grid ends at half its size";
}

TEST_F(RendererTest, ZoomToFitFramesTheBoxInTheActiveViewportOnly)
{
    CameraNode* camera = frontCamera(60.0f);
    CameraNode* other = frontCamera(60.0f);
    GLViewport second;
    second.initializeViewport(&scene, &renderer, nullptr);
    second.resize(kWidth, kHeight);
    second.setCamera(other);
    viewport.setCamera(camera);
    PrimitiveNode* cube = box(L"cube", 2, 2, 2);
    scene.colours[cube] = {1.0f, 0.0f, 0.0f};
    BoundingBox bounds;
    bounds.expand(Vector3(-1, -1, -1));
    bounds.expand(Vector3(1, 1, 1));

    renderer.zoomToFit(bounds); // viewport 0 is the active one
    EXPECT_LT(camera->option<CameraNode::TranslationZ>()->getValue(), 20.0f);
    // Exact equality is intended: the inactive viewport's camera must not be written at all.
    EXPECT_EQ(other->option<CameraNode::TranslationZ>()->getValue(), 60.0f);
    renderInto(viewport);
    // The rectangle is projected after the fit, through the moved camera. The four edge checks
    // catch a camera that came too close, and the height check one that stayed too far away.
    const PixelRect rect = projectedBox(*camera, Vector3(0, 0, 0), 2, 2, 2);
    EXPECT_GE(rect.left, 0.0f);
    EXPECT_GE(rect.top, 0.0f);
    EXPECT_LE(rect.right, float(kWidth));
    EXPECT_LE(rect.bottom, float(kHeight));
    EXPECT_GT(rect.bottom - rect.top, kHeight * 0.4f) << "the box fills the view";
    expectCovered(rect, {255, 0, 0});
}

TEST_F(RendererTest, AZoomToFitWaitsUntilTheActiveViewportHasASizeAndACamera)
{
    CameraNode* camera = frontCamera(60.0f);
    BoundingBox bounds;
    bounds.expand(Vector3(-1, -1, -1));
    bounds.expand(Vector3(1, 1, 1));
    viewport.resize(0, 0); // a window not laid out yet
    renderer.zoomToFit(bounds);
    renderer.updateZoomToFit();
    EXPECT_TRUE(renderer.hasPendingZoomToFit()) << "no camera, no size";
    viewport.setCamera(camera);
    renderer.updateZoomToFit();
    EXPECT_TRUE(renderer.hasPendingZoomToFit()) << "still no size";
    // A waiting request must leave the camera alone, even though one is already set.
    EXPECT_EQ(camera->option<CameraNode::TranslationZ>()->getValue(), 60.0f);

    viewport.resize(kWidth, kHeight);
    renderer.updateZoomToFit();
    EXPECT_FALSE(renderer.hasPendingZoomToFit());
    const float fitted = camera->option<CameraNode::TranslationZ>()->getValue();
    EXPECT_LT(fitted, 20.0f);
    // The camera is put back by hand; if the request were still held, the next update would pull
    // it in again.
    camera->option<CameraNode::TranslationZ>()->setValue(60.0f);
    renderer.updateZoomToFit();
    EXPECT_EQ(camera->option<CameraNode::TranslationZ>()->getValue(), 60.0f) << "a box is fitted once";
}

TEST_F(RendererTest, ViewportsAreNumberedAndKeepTheirCameraAndModes)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(L"|front");
    EXPECT_EQ(viewport.getCamera(), camera);
    viewport.setCamera(L"|nothingThere"); // unknown: the camera stays
    EXPECT_EQ(viewport.getCamera(), camera);

    // The rows run in order and build on each other, because a refused mode keeps the previous
    // one. Display mode 2 leaves 1 in place, heads-up mode 3 leaves 2, and -1 changes neither
    // instead of being clamped to 0. The last row shows that 0 is still accepted afterwards.
    const struct {
        int mode, display, headsUp;
    } modes[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 2}, {-1, 1, 2}, {0, 0, 0}};
    for (const auto& m : modes) {
        viewport.setDisplayMode(m.mode);
        viewport.setHeadsUpMode(m.mode);
        EXPECT_EQ(viewport.getDisplayMode(), m.display) << m.mode;
        EXPECT_EQ(viewport.getHeadsUpMode(), m.headsUp) << m.mode;
    }

    // Held by pointer so that the viewport can be destroyed in the middle of the test.
    auto second = std::make_unique<GLViewport>();
    second->initializeViewport(&scene, &renderer, nullptr);
    EXPECT_EQ(renderer.getViewportCount(), 2);
    EXPECT_EQ(renderer.getViewport(1), second.get());
    EXPECT_EQ(renderer.getViewport(2), nullptr);
    renderer.setActiveViewportIndex(1);
    renderer.setActiveViewportIndex(5); // refused
    EXPECT_EQ(renderer.getActiveViewportIndex(), 1);
    second.reset(); // a destroyed viewport leaves the renderer
    EXPECT_EQ(renderer.getViewportCount(), 1);
    // The destroyed viewport was the active one, so the index has to fall back to one that still
    // exists.
    EXPECT_EQ(renderer.getActiveViewportIndex(), 0);

    // A deleted camera leaves the viewport drawing its background only.
    scene.colours[box(L"cube", 1, 1, 1)] = {1.0f, 0.0f, 0.0f};
    // The local camera pointer must not be used after this removal; the viewport is expected to
    // answer null instead of keeping the old address.
    ASSERT_TRUE(camera->remove());
    EXPECT_EQ(viewport.getCamera(), nullptr);
    renderInto(viewport);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kBackground));
}

} // namespace renderer_test
} // namespace sg
