// The renderer draws a scene through a viewport's camera, pass by pass, in
// the colours and with the visibility the scene answers; the pixels are
// checked where the camera's own geometry projects the objects.
#include "platform/kqrender/GLObjects.h"
#include "platform/kqrender/GLViewport.h"
#include "platform/kqrender/Renderer.h"
#include "platform/kqrender/tests/OffscreenGLContext.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sg {
namespace renderer_test {

using KQP::Vector3;
using Colour = std::array<int, 3>;

constexpr Colour kBackground{64, 64, 64};
constexpr Colour kPrimarySelection{255, 230, 0};
constexpr Colour kSecondarySelection{204, 204, 204};

/// A scene that answers the renderer as the program's scene does: selected
/// objects only in the selected pass in the primary selection colour,
/// objects below them only in the secondary pass in the secondary colour,
/// the rest in the plain pass in their stored colour when they have one;
/// per viewport, hidden node classes.
class AnsweringScene : public Scene {
public:
    AnsweringScene() : Scene(L"RendererTestScene") {}
    using Scene::requestClientColour;

    // A hidden class is decided before the pass is looked at, so it is invisible in whichever pass
    // asks. Otherwise the three passes share the nodes out, so that a node is drawn in one of
    // them: below gives way to neither set in the plain pass, and passes not named here leave the
    // visibility as it came in.
    bool requestClientVisibility(int client, RenderableNode* node, bool& visible) override
    {
        // Recorded before the early return, so a pass is noted even when the node it asks about is
        // hidden.
        passesSeen.insert(renderer->getCurrentPass());
        if (hiddenClasses[client].count(node->getClassID())) {
            visible = false;
            return true;
        }
        const bool isSelected = selected.count(node) > 0;
        const bool isBelow = below.count(node) > 0;
        switch (renderer->getCurrentPass()) {
        case PlainPass: visible = visible && !isSelected && !isBelow; break;
        case BelowSelectedPass: visible = visible && isBelow; break;
        case SelectedPass: visible = visible && isSelected; break;
        default: break;
        }
        return true;
    }
    // Writes over the colour it is handed only where it has something to say. In the plain pass a
    // node without a stored colour keeps the values passed in, which is how the tests see a node's
    // own colour. Opacity is changed only along with a stored colour.
    bool requestClientColour(int, RenderableNode* node, float& red, float& green, float& blue,
                             float& opacity) override
    {
        if (renderer->getCurrentPass() == SelectedPass) {
            red = 1.0f, green = 0.9f, blue = 0.0f;
        } else if (renderer->getCurrentPass() == BelowSelectedPass) {
            red = green = blue = 0.8f;
        } else if (const auto stored = colours.find(node); stored != colours.end()) {
            red = stored->second[0], green = stored->second[1], blue = stored->second[2], opacity = 1.0f;
        }
        return true;
    }

    // Set by the fixture's SetUp, because the renderer is built from the scene and so cannot exist
    // before it. Both overrides read the pass through it without a null check.
    Renderer* renderer = nullptr;
    std::set<RenderableNode*> selected;
    std::set<RenderableNode*> below;
    std::map<RenderableNode*, std::array<float, 3>> colours;
    // Keyed by the viewport's index in the renderer, with class IDs such as "Primitive" as values.
    std::map<int, std::set<std::wstring>> hiddenClasses;
    std::set<int> passesSeen;
};

class RendererTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        // Stops the set-up before any drawing when there is no context, so the test is reported as
        // failed with this message.
        ASSERT_TRUE(context.isCurrent()) << "no OpenGL 3.3 core context from Mesa's surfaceless EGL";
        scene.renderer = &renderer;
        viewport.initializeViewport(&scene, &renderer, nullptr);
        viewport.resize(kWidth, kHeight);
    }

    template <typename T>
    T* make(const wchar_t* classID, const wchar_t* name)
    {
        // The cast gives null when the scene makes no such node or one of another type. The check
        // is an EXPECT because an ASSERT returns nothing and cannot stand in a function that has a
        // result.
        T* node = dynamic_cast<T*>(scene.makeNode(classID, name));
        EXPECT_NE(node, nullptr) << "no node of " << classID;
        return node;
    }
    /// A perspective camera on the z axis at `distance`, looking at the origin.
    CameraNode* frontCamera(float distance = 5.0f)
    {
        auto* camera = make<CameraNode>(L"Camera", L"front");
        camera->option<CameraNode::TranslationZ>()->setValue(distance);
        camera->option<CameraAttributes::ViewingAngle>()->setValue(0.8f);
        camera->option<CameraAttributes::NearClipDistance>()->setValue(0.1f);
        camera->option<CameraAttributes::FarClipDistance>()->setValue(100.0f);
        return camera;
    }
    // The box is centred on the origin. Tests that want it elsewhere give it a TransformNode as
    // parent and move that.
    PrimitiveNode* box(const wchar_t* name, float width, float height, float length)
    {
        auto* node = make<PrimitiveNode>(L"Primitive", name);
        node->option<PrimitiveShapeAttributes::Width>()->setValue(width);
        node->option<PrimitiveShapeAttributes::Height>()->setValue(height);
        node->option<PrimitiveShapeAttributes::Length>()->setValue(length);
        return node;
    }

    /// Renders `view` into a framebuffer of its size and keeps the pixels.
    void renderInto(GLViewport& view)
    {
        GLFramebuffer target(static_cast<int>(view.getWidth()), static_cast<int>(view.getHeight()));
        // Leaves this function only: the calling test goes on, with the pixels of the frame
        // before.
        ASSERT_TRUE(target.isComplete());
        target.bind();
        view.render();
        // Read while the target is still bound and alive. The framebuffer ends with this function,
        // so the tests work on the copy.
        pixels = target.readRGBA();
        pixelsWidth = target.width();
        pixelsHeight = target.height();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    /// The colour at pixel (x, y), counted from the top-left corner.
    Colour at(int x, int y) const
    {
        // The rows were read from the bottom up, as OpenGL stores them, so y is turned over; each
        // pixel takes four bytes. In a 160 by 120 image, pixel (0, 0) starts at (119 * 160 + 0) *
        // 4 = 76160. The point must lie inside the image, since no bounds are checked.
        const size_t offset = (static_cast<size_t>(pixelsHeight - 1 - y) * static_cast<size_t>(pixelsWidth) +
                               static_cast<size_t>(x)) *
                              4;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
    }
    // Compares channel by channel, so the tolerance bounds each difference and not their sum.
    static bool near(const Colour& a, const Colour& b, int tolerance = 3)
    {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
    /// The pixel where the camera projects a world point.
    Vector3 project(CameraNode& camera, const GLViewport& view, const Vector3& world) const
    {
        // The result counts y from the top, as at() does, so it can be passed on without turning
        // it over.
        return camera.convertLocalToScreen(view, camera.convertWorldToLocal(world));
    }
    struct PixelRect {
        float left, top, right, bottom;
    };
    /// The screen rectangle of the box |x| <= w/2, |y| <= h/2, |z| <= l/2
    /// around `centre`.
    PixelRect projectedBox(CameraNode& camera, const Vector3& centre, float w, float h, float l) const
    {
        // Starts inside out, so the first corner replaces all four sides. The eight corners are
        // needed because perspective makes the nearer face larger: for a unit cube seen from 5
        // units away the front face is 4.5 away and the back one 5.5, so the front one sets the
        // outline.
        PixelRect rect{1e9f, 1e9f, -1e9f, -1e9f};
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const Vector3 p = project(camera, viewport, centre + Vector3(sx * w, sy * h, sz * l));
                    rect = {std::min(rect.left, p.x), std::min(rect.top, p.y), std::max(rect.right, p.x),
                            std::max(rect.bottom, p.y)};
                }
        return rect;
    }
    /// Expects the colour everywhere inside the rectangle shrunk by 2 pixels
    /// and the background just outside it grown by 2 pixels.
    void expectCovered(const PixelRect& rect, const Colour& colour, const Colour& outside = kBackground)
    {
        // Rounds inwards and then steps 2 pixels further, which keeps edge pixels out of the
        // check. A left side at 40.3 is tested from 43 on the inside and, further down, at 38 on
        // the outside.
        const int left = int(std::ceil(rect.left)) + 2, right = int(std::floor(rect.right)) - 2;
        const int top = int(std::ceil(rect.top)) + 2, bottom = int(std::floor(rect.bottom)) - 2;
        // A rectangle too small to survive the shrinking would make the loops below run zero times
        // and pass without testing a pixel.
        ASSERT_LT(left, right);
        ASSERT_LT(top, bottom);
        // Samples every third pixel. The first wrong one ends the check, as a missing box would
        // otherwise give hundreds of messages; the outside checks report each miss.
        for (int y = top; y <= bottom; y += 3)
            for (int x = left; x <= right; x += 3)
                ASSERT_TRUE(near(at(x, y), colour)) << "inside at " << x << "," << y;
        const int outLeft = int(std::floor(rect.left)) - 2, outRight = int(std::ceil(rect.right)) + 2;
        const int outTop = int(std::floor(rect.top)) - 2, outBottom = int(std::ceil(rect.bottom)) + 2;
        for (int y = top; y <= bottom; y += 3) {
            EXPECT_TRUE(near(at(outLeft, y), outside)) << "left of it at " << y;
            EXPECT_TRUE(near(at(outRight, y), outside)) << "right of it at " << y;
        }
        for (int x = left; x <= right; x += 3) {
            EXPECT_TRUE(near(at(x, outTop), outside)) << "above it at " << x;
            EXPECT_TRUE(near(at(x, outBottom), outside)) << "below it at " << x;
        }
    }

    test::OffscreenGLContext context; // first: the renderer's objects go before it
    AnsweringScene scene;
    Renderer renderer{&scene};
    GLViewport viewport;
    std::vector<unsigned char> pixels;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
};

TEST_F(RendererTest, ABoxCoversItsProjectedRectangleInTheColourTheSceneAnswers)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(camera);
    PrimitiveNode* cube = box(L"cube", 1.0f, 1.0f, 1.0f);
    cube->getColour().setColour(0.0f, 1.0f, 0.0f, 1.0f);

    renderInto(viewport); // the scene does not answer: the node's own colour
    const PixelRect rect = projectedBox(*camera, Vector3(0, 0, 0), 1, 1, 1);
    expectCovered(rect, {0, 255, 0});

    scene.colours[cube] = {0.2f, 0.4f, 0.8f};
    renderInto(viewport);
    // The stored colour wins over the node's own green: 0.2, 0.4 and 0.8 of 255 are 51, 102 and
    // 204.
    expectCovered(rect, {51, 102, 204});
    // Equality, not inclusion: in both frames so far the scene was asked about visibility in these
    // three passes and in no other. The two lines after it check that the renderer drops the pass
    // and the camera once a frame is done.
    EXPECT_EQ(scene.passesSeen, (std::set<int>{PlainPass, BelowSelectedPass, SelectedPass}));
    EXPECT_EQ(renderer.getCurrentPass(), NoRenderPass);
    EXPECT_EQ(renderer.getRenderCamera(), nullptr);

    // A wider, moved box covers its own projection.
    cube->option<PrimitiveShapeAttributes::Width>()->setValue(2.0f);
    auto* holder = make<TransformNode>(L"Transform", L"holder");
    ASSERT_TRUE(holder->addChild(cube));
    holder->option<TransformNode::TranslationY>()->setValue(0.5f);
    renderInto(viewport);
    // The colour is stored under the node's pointer, so it stays with the box through the change
    // of size and parent.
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
    leftHolder->option<TransformNode::TranslationX>()->setValue(-1.5f);
    parent->option<TransformNode::TranslationX>()->setValue(1.5f);
    scene.colours[left] = {0.0f, 0.0f, 1.0f};
    scene.colours[right] = {0.0f, 0.0f, 1.0f};

    // The two flags are tried in all four combinations, so a box that is neither selected nor
    // below must keep its blue while the other changes. The below set is filled by hand: this
    // scene does not work it out from the hierarchy.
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
        // Both sets start empty in each case; otherwise a box selected in one case would stay
        // selected in the next.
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
    second.setCamera(camera);
    scene.colours[box(L"cube", 1, 1, 1)] = {1.0f, 0.0f, 0.0f};
    scene.hiddenClasses[1].insert(L"Primitive");
    // The hidden class above is stored under index 1, so the test means something only if the
    // second viewport has that number. The fixture's viewport registered first and has 0.
    ASSERT_EQ(renderer.getViewportIndex(&second), 1);

    const PixelRect rect = projectedBox(*camera, Vector3(0, 0, 0), 1, 1, 1);
    renderInto(second);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kBackground));
    // Drawn after the viewport that hides the type, to show that hiding there leaves nothing
    // behind in the shared renderer.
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
    // Both boxes stay centred on the camera's axis, so the middle pixel looks through the front
    // one at the back one, a unit further away.
    backHolder->option<TransformNode::TranslationZ>()->setValue(-1.0f);
    scene.colours[front] = {1.0f, 0.0f, 0.0f};
    scene.colours[back] = {0.0f, 0.0f, 1.0f};

    renderInto(viewport);
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), {255, 0, 0})) << "the front box hides the other";
    viewport.setDisplayMode(1);
    renderInto(viewport);
    const Colour seen = at(kWidth / 2, kHeight / 2);
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[2], 60) << "the box behind shows through";
}

TEST_F(RendererTest, TheTopOrthographicCameraShowsTheGridLinesWhereTheyProject)
{
    auto* camera = make<CameraNode>(L"Camera", L"top");
    camera->option<CameraNode::TranslationY>()->setValue(10.0f);
    // A quarter turn down about x: the camera, which looks along -z when unturned, now looks along
    // -y at the grid's plane.
    camera->option<CameraNode::RotationX>()->setValue(-1.5707964f);
    camera->option<CameraAttributes::CameraType>()->setValue(CameraAttributes::Orthographic);
    camera->option<CameraAttributes::ViewingWidth>()->setValue(16.0f);
    camera->option<CameraAttributes::FarClipDistance>()->setValue(100.0f);
    viewport.setCamera(camera);
    auto* grid = make<GridNode>(L"Grid", L"grid");
    grid->option<GridAttributes::Size>()->setValue(10.0f);
    // The scene has no stored colour for the grid, so this white is what reaches the pixels.
    grid->getColour().setColour(1.0f, 1.0f, 1.0f, 1.0f);
    renderInto(viewport);

    // A line shows within a pixel of where it projects; between lines, the
    // background.
    const auto lineNear = [&](const Vector3& pixel) {
        // Searches the 3 by 3 pixels around the point, since a thin line may be rasterised one
        // pixel to either side of its exact projection.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (near(at(int(pixel.x) + dx, int(pixel.y) + dy), {255, 255, 255}))
                    return true;
        return false;
    };
    // A size of 10 reaches from -5 to 5, with a line at each whole number. The probes sit at 0.3
    // along the line, away from the crossings, so a hit comes from the line being tested and not
    // from one that crosses it.
    for (int i = -5; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lineNear(project(*camera, viewport, Vector3(float(i), 0, 0.3f)))) << "line x = " << i;
        EXPECT_TRUE(lineNear(project(*camera, viewport, Vector3(0.3f, 0, float(i))))) << "line z = " << i;
    }
    // These points lie midway between lines in both directions. The loop variable hides the method
    // of the same name, hence this->at below.
    for (float at : {-4.5f, -0.5f, 2.5f}) {
        const Vector3 between = project(*camera, viewport, Vector3(at, 0, at));
        EXPECT_TRUE(near(this->at(int(between.x), int(between.y)), kBackground)) << at;
    }
    const Vector3 beyond = project(*camera, viewport, Vector3(6.5f, 0, 0.3f));
    EXPECT_TRUE(near(at(int(beyond.x), int(beyond.y)), kBackground)) << "the grid ends at half its size";
}

TEST_F(RendererTest, ViewportsAreNumberedAndKeepTheirCameraAndModes)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(L"|front");
    EXPECT_EQ(viewport.getCamera(), camera);
    viewport.setCamera(L"|nothingThere"); // unknown: the camera stays
    EXPECT_EQ(viewport.getCamera(), camera);

    // The cases run in order and build on each other, because a refused value leaves the mode as
    // it was. Display accepts 0 and 1, heads-up 0 to 2: the 2 keeps display at 1 but moves
    // heads-up to 2, and 3 and -1 change neither. The last case shows that 0 is accepted again.
    const struct {
        int mode, display, headsUp;
    } modes[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 2}, {-1, 1, 2}, {0, 0, 0}};
    for (const auto& m : modes) {
        viewport.setDisplayMode(m.mode);
        viewport.setHeadsUpMode(m.mode);
        EXPECT_EQ(viewport.getDisplayMode(), m.display) << m.mode;
        EXPECT_EQ(viewport.getHeadsUpMode(), m.headsUp) << m.mode;
    }

    // Held by a pointer so that it can be destroyed in the middle of the test.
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
    // The active index was 1, which no longer exists with one viewport left, so it must fall back
    // to 0.
    EXPECT_EQ(renderer.getActiveViewportIndex(), 0);

    // A deleted camera leaves the viewport drawing its background only.
    scene.colours[box(L"cube", 1, 1, 1)] = {1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(camera->remove());
    EXPECT_EQ(viewport.getCamera(), nullptr);
    renderInto(viewport);
    // The cube stands at the origin, in the middle of the old camera's view, so a viewport that
    // still drew through that camera would show red here.
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), kBackground));
}

} // namespace renderer_test
} // namespace sg
