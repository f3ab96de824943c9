// Cameras and grids: a new camera's lens, placing a camera to look at the
// origin from any side, and the defaults of a new grid.

#include "core/tests/SceneTreeFixture.h"

#include "core/application/XScene.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class CameraTest : public SceneTreeFixture {};

TEST_F(CameraTest, ANewCameraIsAHiddenSixtyDegreePerspective)
{
    XCamera camera(scene().CreateObject(XCamera::TypeID));
    ASSERT_TRUE(camera.IsValid());
    EXPECT_FALSE(camera.IsVisible());
    EXPECT_EQ(camera.CameraType().String(), L"Perspective");
    EXPECT_FLOAT_EQ(camera.ViewingAngle().Float(), kPi / 3.0f);
    EXPECT_FLOAT_EQ(camera.NearClipDistance().Float(), 0.01f);
    EXPECT_FLOAT_EQ(camera.FarClipDistance().Float(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.AspectRatio().Float(), 1.85f);
    EXPECT_FLOAT_EQ(camera.ViewingWidth().Float(), 3.0f);
    EXPECT_FLOAT_EQ(camera.GetColour().Red, 0.5f);
    EXPECT_FALSE(camera.Delete().IsValid()) << "an ordinary camera can be deleted";
}

TEST_F(CameraTest, APlacedCameraLooksAtTheOriginFromAnySide)
{
    struct Case {
        XVector3 at;
        float pitch;
        float yaw;
    };
    for (const Case& c : std::vector<Case>{{XVector3(0, 5, 0), -kPi / 2, 0},
                                           {XVector3(0, -5, 0), kPi / 2, 0},
                                           {XVector3(3, 0, 0), 0, kPi / 2},
                                           {XVector3(-3, 0, 0), 0, -kPi / 2},
                                           {XVector3(0, 0, 4), 0, 0},
                                           {XVector3(0, 0, -4), 0, kPi},
                                           {XVector3(2, 0, -2), 0, 3 * kPi / 4}}) {
        SCOPED_TRACE(testing::Message() << c.at.X() << ", " << c.at.Y() << ", " << c.at.Z());
        XCamera camera(scene().CreateObject(XCamera::TypeID));
        camera.SetPosition(c.at.X(), c.at.Y(), c.at.Z());
        EXPECT_NEAR(camera.RotationX().Float(), c.pitch, 1e-6f);
        EXPECT_NEAR(camera.RotationY().Float(), c.yaw, 1e-6f);
        EXPECT_FLOAT_EQ(camera.RotationZ().Float(), 0.0f);
        EXPECT_FLOAT_EQ(camera.OrbitDistance().Float(), std::sqrt(c.at.DotProduct(c.at)));
        // The camera looks down its -Z axis, so +Z points from the origin to it.
        XVector3 back = camera.WorldMatrix().Matrix().ZAxis();
        XVector3 away = c.at;
        away.Normalize();
        EXPECT_NEAR(back.DotProduct(away), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, ANewGridIsAFiniteTwentyUnitGrid)
{
    XGrid grid(scene().CreateObject(XGrid::TypeID));
    ASSERT_TRUE(grid.IsValid());
    EXPECT_TRUE(grid.IsVisible());
    EXPECT_FLOAT_EQ(grid.Size().Float(), 20.0f);
    EXPECT_FLOAT_EQ(grid.Spacing().Float(), 1.0f);
    EXPECT_EQ(grid.Divisions().Integer(), 5);
    EXPECT_EQ(grid.DisplayStyle().String(), L"Finite");
    EXPECT_FLOAT_EQ(grid.GetColour().Green, 0.15f);
}

} // namespace
} // namespace KQX::test
