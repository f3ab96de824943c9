// The manipulator's label: what each tool shows, and where the label is
// drawn (beside the manipulator's origin, following it).
#include "render/ManipulatorLabels.h"

#include "render/Controller.h"
#include "render/tests/ScreenshotPNG.h"
#include "render/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sg {
namespace manipulator_labels_test {

using KQP::Matrix34;
using KQP::Vector3;
using test::Colour;
using test::PlacedText;

const Colour kWhite{255, 255, 255};

class ManipulatorLabelsTest : public test::TextFixture {
protected:
    static Matrix34 frameAt(const Vector3& position)
    {
        Matrix34 frame(1);
        frame.rows[3] = position;
        return frame;
    }

    Controller controller{&renderer};
};

// Positions and scales with two decimals; rotations as XYZ Euler angles in
// degrees, also of a scaled frame; no label when hidden or for the tools
// without a manipulator.
TEST_F(ManipulatorLabelsTest, EachToolLabelsItsOwnValues)
{
    constexpr float degree = std::numbers::pi_v<float> / 180.0f;
    Matrix34 turned(1);
    turned.fromEulerXYZ(30.0f * degree, -45.0f * degree, 60.0f * degree);
    for (int axis = 0; axis < 3; ++axis)
        turned.rows[axis] = turned.rows[axis] * 2.0f;
    turned.rows[3] = Vector3(5, 6, 7);
    const struct {
        const char* name;
        int tool;
        bool visible;
        Matrix34 frame;
        Vector3 scale;
        const wchar_t* label;
    } cases[] = {
        {"move", Controller::MoveTool, true, frameAt(Vector3(1.5f, -0.25f, 12.0f)), {1, 1, 1}, L"1.50, -0.25, 12.00"},
        {"move, rounding to zero",
         Controller::MoveTool,
         true,
         frameAt(Vector3(-0.001f, 0.004f, 0.006f)),
         {1, 1, 1},
         L"0.00, 0.00, 0.01"},
        {"rotate", Controller::RotateTool, true, turned, {1, 1, 1}, L"30.00, -45.00, 60.00"},
        {"scale", Controller::ScaleTool, true, turned, {1.5f, 0.25f, 2.0f}, L"1.50, 0.25, 2.00"},
        {"timing", Controller::TimingTool, true, turned, {1.5f, 0.25f, 2.0f}, L"0.25"},
        {"hidden", Controller::MoveTool, false, turned, {1, 1, 1}, L""},
        {"select", Controller::SelectTool, true, turned, {1, 1, 1}, L""},
        {"camera", Controller::CameraTool, true, turned, {1, 1, 1}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.setActiveToolIndex(c.tool);
        controller.setVisibility(c.visible);
        controller.setCurrentTransform(c.frame);
        controller.setRelativeScale(c.scale);
        EXPECT_EQ(manipulatorLabel(controller), c.label);
    }
}

// Seen from the front (40 pixels a unit), the move label's corner is 8
// pixels right of and below the origin's pixel; moving the frame moves
// and rewrites it, and no white is left where it was. An origin behind the
// eye (the camera stands at z = 10) or left of the view has no label.
TEST_F(ManipulatorLabelsTest, MoveLabelStandsBesideTheOriginAndFollowsIt)
{
    CameraNode* camera = orthographicFront();
    viewport.initializeViewport(&scene, &renderer, &controller);
    controller.setActiveToolIndex(Controller::MoveTool);
    controller.setVisibility(true);
    // The label as drawn within a pixel of where it belongs; the text
    // where it belongs when none matches.
    const auto labelAt = [&](const Vector3& origin, const wchar_t* text) {
        const Vector3 pixel = project(*camera, viewport, origin);
        const PlacedText expected{text, int(std::lround(pixel.x)) + 8, int(std::lround(pixel.y)) + 8};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const PlacedText moved{text, expected.x + dx, expected.y + dy};
                if (textMismatches(moved, kWhite) == 0)
                    return moved;
            }
        return expected;
    };

    controller.setCurrentTransform(frameAt(Vector3(-1.5f, 0.5f, 0.0f)));
    renderInto(viewport);
    test::saveScreenshot("ManipulatorLabel_move", pixels, pixelsWidth, pixelsHeight);
    const PlacedText first = labelAt(Vector3(-1.5f, 0.5f, 0.0f), L"-1.50, 0.50, 0.00");
    EXPECT_EQ(textMismatches(first, kWhite), 0);

    controller.setCurrentTransform(frameAt(Vector3(-1.0f, -0.5f, 0.0f)));
    renderer.requestRebuildManipulators();
    renderInto(viewport);
    EXPECT_EQ(textMismatches(labelAt(Vector3(-1.0f, -0.5f, 0.0f), L"-1.00, -0.50, 0.00"), kWhite), 0);
    EXPECT_EQ(count(kWhite, first.x, first.y, first.x + BitmapFont::textWidth(first.text), first.y + 10), 0);

    for (const Vector3& clipped : {Vector3(-1.0f, -0.5f, 20.0f), Vector3(-2.5f, 0.0f, 0.0f)}) {
        controller.setCurrentTransform(frameAt(clipped));
        renderInto(viewport);
        EXPECT_EQ(count(kWhite, 0, 0, kWidth - 1, kHeight - 1), 0) << "a label for an origin clipped away";
    }
    controller.setCurrentTransform(frameAt(Vector3(-1.0f, -0.5f, 0.0f)));
    controller.setActiveToolIndex(Controller::SelectTool);
    renderInto(viewport);
    EXPECT_EQ(count(kWhite, 0, 0, kWidth - 1, kHeight - 1), 0) << "no label without a manipulator";
}

} // namespace manipulator_labels_test
} // namespace sg
