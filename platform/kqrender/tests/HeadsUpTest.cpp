// The heads-up display: the world axes in the lower left corner, turned as
// the viewport's camera sees them, only in the heads-up modes that ask.
#include "platform/kqrender/tests/RenderFixture.h"

#include <gtest/gtest.h>

namespace sg {
namespace heads_up_test {

using test::Colour;
using test::kBackground;

const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};

class HeadsUpTest : public test::RenderFixture {};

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

} // namespace heads_up_test
} // namespace sg
