// The heads-up display: the world axes in the lower left corner, turned as
// the viewport's camera sees them, only in the heads-up modes that ask; the
// detailed mode adds the camera's name and the scene's frame as text.
#include "render/HeadsUpText.h"
#include "render/tests/ScreenshotPNG.h"
#include "render/tests/TextFixture.h"

#include "scenegraph/nodetypes/SceneSettingsNode.h"

#include <gtest/gtest.h>

namespace sg {
namespace heads_up_test {

using test::Colour;
using test::kBackground;

const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};

class HeadsUpTest : public test::TextFixture {
protected:
    /// The scene's settings node with the current time and frame rate.
    SceneSettingsNode* settings(float time, float frameRate)
    {
        auto* node = make<SceneSettingsNode>(L"SceneSettings", L"SceneSettings");
        node->option<SceneSettingsAttributes::Time>()->setValue(time);
        node->option<SceneSettingsAttributes::FrameRate>()->setValue(frameRate);
        return node;
    }
};

// Probed 15 pixels from the centre of the 61-pixel corner square (the axes
// reach 24): right, up and left of it. Looking down -z, x points right and
// y up; turned a quarter about y (looking down -x), z points left and x at
// the eye (a dot: nothing right). Mode 0 draws nothing.
TEST_F(HeadsUpTest, AxesShowTheWorldTurnedAsTheCameraSees)
{
    CameraNode* camera = frontCamera();
    viewport.setCamera(camera);
    const int centreX = 30, centreY = kHeight - 1 - 30;
    const struct {
        const char* name;
        int mode;
        float turn;
        Colour right, up, left;
    } cases[] = {
        {"none", 0, 0.0f, kBackground, kBackground, kBackground},
        {"standard, looking down -z", 1, 0.0f, kRed, kGreen, kBackground},
        {"detailed, looking down -x", 2, 1.5707964f, kBackground, kGreen, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewport.setHeadsUpMode(c.mode);
        camera->option<TransformNode::RotationY>()->setValue(c.turn);
        renderInto(viewport);
        EXPECT_EQ(at(centreX + 15, centreY), c.right);
        EXPECT_EQ(at(centreX, centreY - 15), c.up);
        EXPECT_EQ(at(centreX - 15, centreY), c.left);
        // The rest of the frame is untouched.
        EXPECT_EQ(at(kWidth / 2, kHeight / 2), kBackground);
    }
}

// The text starts 4 pixels in from the upper left corner, white; the
// standard mode leaves that corner as it was.
TEST_F(HeadsUpTest, DetailedModeWritesTheCameraAndTheFrameInTheUpperLeftCorner)
{
    viewport.setCamera(frontCamera());
    settings(0.5f, 24.0f);
    const test::PlacedText expected{L"front  frame 12", 4, 4};
    const Colour white{255, 255, 255};

    viewport.setHeadsUpMode(2);
    renderInto(viewport);
    test::saveScreenshot("HeadsUp_detailed", pixels, pixelsWidth, pixelsHeight);
    EXPECT_EQ(textMismatches(expected, white), 0);

    viewport.setHeadsUpMode(1);
    renderInto(viewport);
    EXPECT_EQ(mismatches({}, white, 0, 0, kWidth - 1, 20), 0) << "the standard mode writes nothing";
}

// The frame is the settings node's time (seconds) times its frame rate:
// whole frames (also a rounding error away from one) without decimals.
TEST_F(HeadsUpTest, TextNamesTheCameraAndTheSceneFrame)
{
    CameraNode* camera = frontCamera();
    EXPECT_EQ(headsUpText(*camera, scene), L"front") << "without scene settings, no frame";
    SceneSettingsNode* node = settings(0.0f, 24.0f);
    const struct {
        float time, frameRate;
        const wchar_t* text;
    } cases[] = {
        {0.5f, 24.0f, L"front  frame 12"},   {0.51f, 24.0f, L"front  frame 12.24"}, {0.1f, 30.0f, L"front  frame 3"},
        {-0.25f, 24.0f, L"front  frame -6"}, {-0.0001f, 24.0f, L"front  frame 0"},  {2.0f, 0.0f, L"front  frame 0"},
    };
    for (const auto& c : cases) {
        node->option<SceneSettingsAttributes::Time>()->setValue(c.time);
        node->option<SceneSettingsAttributes::FrameRate>()->setValue(c.frameRate);
        EXPECT_EQ(headsUpText(*camera, scene), c.text) << c.time << " s at " << c.frameRate;
    }
}

} // namespace heads_up_test
} // namespace sg
