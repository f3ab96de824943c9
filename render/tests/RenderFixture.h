#pragma once
/// \file
/// Test support of the renderer and controller: a scene that answers the
/// renderer's requests as the program's scene does, and a fixture with an
/// off-screen GL context, a renderer, one viewport, node makers and pixel
/// checks at the positions the camera's own geometry projects.

#include "render/GLObjects.h"
#include "render/GLViewport.h"
#include "render/Renderer.h"
#include "render/tests/OffscreenGLContext.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sg::test {

using KQP::Vector3;
using Colour = std::array<int, 3>;

inline constexpr Colour kBackground{64, 64, 64};
inline constexpr Colour kPrimarySelection{255, 230, 0};
inline constexpr Colour kSecondarySelection{204, 204, 204};

/// A scene that answers the renderer as the program's scene does: selected
/// objects only in the selected passes in the primary selection colour,
/// objects below them only in the secondary passes in the secondary colour,
/// the rest in the plain passes in their stored colour when they have one;
/// per viewport, hidden node classes. In a sub-object edit mode (`editMode`
/// not 0) selected objects are drawn in the plain passes and the sub-object
/// pass, where each sub-object takes its stored colour or green.
class AnsweringScene : public Scene {
public:
    AnsweringScene() : Scene(L"RendererTestScene") {}
    using Scene::requestClientColour;

    bool requestClientVisibility(int client, RenderableNode* node, bool& visible) override
    {
        passesSeen.insert(renderer->getCurrentPass());
        if (hiddenClasses[client].count(node->getClassID())) {
            visible = false;
            return true;
        }
        const bool isSelected = selected.count(node) > 0;
        const bool isBelow = below.count(node) > 0;
        const bool subObjects = isSelected && editMode != 0;
        switch (renderer->getCurrentPass()) {
        case PlainPass:
        case PlainOverlayPass:
            visible = visible && !((isSelected || isBelow) && !subObjects);
            break;
        case BelowSelectedPass:
        case BelowSelectedOverlayPass:
            visible = visible && isBelow && !subObjects;
            break;
        case SelectedPass:
        case SelectedOverlayPass:
            visible = visible && isSelected && !subObjects;
            break;
        case SubObjectPass:
            visible = subObjects;
            break;
        default:
            break;
        }
        return true;
    }
    bool requestClientColour(int, RenderableNode*, int index, float& red, float& green, float& blue, float&,
                             int kind) override
    {
        if (renderer->getCurrentPass() != SubObjectPass)
            return true;
        const auto stored = subObjectColours.find({index, kind});
        const std::array<float, 3> colour =
            stored == subObjectColours.end() ? std::array<float, 3>{0, 1, 0} : stored->second;
        red = colour[0], green = colour[1], blue = colour[2];
        return false;
    }
    bool requestClientEditMode(int& mode) override
    {
        mode = editMode;
        return true;
    }
    bool requestClientSelectability(int, RenderableNode* node, bool& selectable) override
    {
        selectable = unselectable.count(node) == 0;
        return true;
    }
    bool requestClientColour(int, RenderableNode* node, float& red, float& green, float& blue, float& opacity) override
    {
        const int pass = renderer->getCurrentPass();
        if (pass == SelectedPass || pass == SelectedOverlayPass) {
            red = 1.0f, green = 0.9f, blue = 0.0f;
        } else if (pass == BelowSelectedPass || pass == BelowSelectedOverlayPass) {
            red = green = blue = 0.8f;
        } else if (const auto stored = colours.find(node); stored != colours.end()) {
            red = stored->second[0], green = stored->second[1], blue = stored->second[2], opacity = 1.0f;
        }
        return true;
    }

    Renderer* renderer = nullptr;
    std::set<RenderableNode*> selected;
    std::set<RenderableNode*> below;
    std::set<RenderableNode*> unselectable;
    std::map<RenderableNode*, std::array<float, 3>> colours;
    std::map<int, std::set<std::wstring>> hiddenClasses;
    int editMode = 0;
    /// Sub-object colours by (index, kind).
    std::map<std::pair<int, int>, std::array<float, 3>> subObjectColours;
    std::set<int> passesSeen;
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        ASSERT_TRUE(context.isCurrent()) << "no OpenGL 3.3 core context from Mesa's surfaceless EGL";
        scene.renderer = &renderer;
        viewport.initializeViewport(&scene, &renderer, nullptr);
        viewport.resize(kWidth, kHeight);
    }

    template <typename T>
    T* make(const wchar_t* classID, const wchar_t* name)
    {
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
    PrimitiveNode* box(const wchar_t* name, float width, float height, float length)
    {
        auto* node = make<PrimitiveNode>(L"Primitive", name);
        node->option<PrimitiveShapeAttributes::Width>()->setValue(width);
        node->option<PrimitiveShapeAttributes::Height>()->setValue(height);
        node->option<PrimitiveShapeAttributes::Length>()->setValue(length);
        return node;
    }

    /// Looks down -z from z = 10; 4 units across the 160 pixels (40 a unit).
    CameraNode* orthographicFront()
    {
        auto* camera = make<CameraNode>(L"Camera", L"orthoFront");
        camera->option<CameraNode::TranslationZ>()->setValue(10.0f);
        camera->option<CameraAttributes::CameraType>()->setValue(CameraAttributes::Orthographic);
        camera->option<CameraAttributes::ViewingWidth>()->setValue(4.0f);
        camera->option<CameraAttributes::FarClipDistance>()->setValue(100.0f);
        viewport.setCamera(camera);
        return camera;
    }
    Colour colourAt(CameraNode& camera, const Vector3& world) const
    {
        const Vector3 pixel = project(camera, viewport, world);
        return at(int(pixel.x), int(pixel.y));
    }
    /// Whether the colour shows within a pixel of where `world` projects
    /// (lines are one pixel wide); false outside the image.
    bool showsNear(CameraNode& camera, const Vector3& world, const Colour& colour) const
    {
        const Vector3 pixel = project(camera, viewport, world);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = int(pixel.x) + dx, y = int(pixel.y) + dy;
                if (x >= 0 && y >= 0 && x < pixelsWidth && y < pixelsHeight && near(at(x, y), colour))
                    return true;
            }
        return false;
    }
    /// Renders `view` into a framebuffer of its size and keeps the pixels.
    void renderInto(GLViewport& view)
    {
        GLFramebuffer target(static_cast<int>(view.getWidth()), static_cast<int>(view.getHeight()));
        ASSERT_TRUE(target.isComplete());
        target.bind();
        view.render();
        pixels = target.readRGBA();
        pixelsWidth = target.width();
        pixelsHeight = target.height();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    /// The colour at pixel (x, y), counted from the top-left corner.
    Colour at(int x, int y) const
    {
        const size_t offset =
            (static_cast<size_t>(pixelsHeight - 1 - y) * static_cast<size_t>(pixelsWidth) + static_cast<size_t>(x)) * 4;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
    }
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
        return camera.convertLocalToScreen(view, camera.convertWorldToLocal(world));
    }
    struct PixelRect {
        float left, top, right, bottom;
    };
    /// The screen rectangle of the box |x| <= w/2, |y| <= h/2, |z| <= l/2
    /// around `centre`.
    PixelRect projectedBox(CameraNode& camera, const Vector3& centre, float w, float h, float l) const
    {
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
        const int left = int(std::ceil(rect.left)) + 2, right = int(std::floor(rect.right)) - 2;
        const int top = int(std::ceil(rect.top)) + 2, bottom = int(std::floor(rect.bottom)) - 2;
        ASSERT_LT(left, right);
        ASSERT_LT(top, bottom);
        ASSERT_TRUE(left >= 0 && top >= 0 && right < pixelsWidth && bottom < pixelsHeight) << "not in the image";
        for (int y = top; y <= bottom; y += 3)
            for (int x = left; x <= right; x += 3)
                ASSERT_TRUE(near(at(x, y), colour)) << "inside at " << x << "," << y;
        const int outLeft = int(std::floor(rect.left)) - 2, outRight = int(std::ceil(rect.right)) + 2;
        const int outTop = int(std::floor(rect.top)) - 2, outBottom = int(std::ceil(rect.bottom)) + 2;
        // Probes outside the image are skipped.
        const auto expectOutside = [&](int x, int y, const char* where) {
            if (x >= 0 && y >= 0 && x < pixelsWidth && y < pixelsHeight) {
                EXPECT_TRUE(near(at(x, y), outside)) << where << " it at " << x << "," << y;
            }
        };
        for (int y = top; y <= bottom; y += 3) {
            expectOutside(outLeft, y, "left of");
            expectOutside(outRight, y, "right of");
        }
        for (int x = left; x <= right; x += 3) {
            expectOutside(x, outTop, "above");
            expectOutside(x, outBottom, "below");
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

} // namespace sg::test
