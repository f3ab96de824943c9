// Cameras, lights, grids and nulls: a new camera's lens, placing a camera
// to look at the origin from any side, the scene's system cameras, framing
// a box, and new lights, nulls and grids.

#include "core/tests/SceneTreeFixture.h"

#include "core/application/XScene.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace camera_test {

// Creates cameras, lights, nulls and grids in a test scene and checks their defaults, and checks
// how cameras are placed and framed. A camera looks down its -Z axis, and its orbit distance is
// the distance to the point it looks at. SetPosition turns the camera towards the origin and sets
// that distance; ZoomToFit starts from the resulting direction and moves the camera or widens its
// view around a box. The camera tests read the result from the world matrix, mostly through
// position and viewDirection, so they check where the camera really is and not just its
// attributes.
constexpr float kPi = std::numbers::pi_v<float>;

class CameraTest : public SceneTreeFixture {};

TEST_F(CameraTest, ANewCameraIsAHiddenSixtyDegreePerspective)
{
    XCamera camera(scene().CreateObject(XCamera::TypeID));
    ASSERT_TRUE(camera.IsValid());
    EXPECT_FALSE(camera.IsVisible());
    EXPECT_EQ(camera.CameraType().String(), L"Perspective");
    // Angles are in radians: pi / 3 is the sixty degrees of the test's name.
    EXPECT_FLOAT_EQ(camera.ViewingAngle().Float(), kPi / 3.0f);
    EXPECT_FLOAT_EQ(camera.NearClipDistance().Float(), 0.01f);
    EXPECT_FLOAT_EQ(camera.FarClipDistance().Float(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.AspectRatio().Float(), 1.85f);
    EXPECT_FLOAT_EQ(camera.ViewingWidth().Float(), 3.0f);
    EXPECT_FLOAT_EQ(camera.GetColour().Red, 0.5f);
    // Delete returns a handle to the object, and an invalid one means that it is gone.
    EXPECT_FALSE(camera.Delete().IsValid()) << "an ordinary camera can be deleted";
}

TEST_F(CameraTest, APlacedCameraLooksAtTheOriginFromAnySide)
{
    struct Case {
        XVector3 at;
        float pitch;
        float yaw;
    };
    // The yaw is the angle of (x, z) measured from +Z: for (2, 0, -2) it is atan2(2, -2), or 3 pi
    // / 4. Straight above or below, x and z are both 0 and leave the yaw open; it must then be 0,
    // with the pitch alone turning the camera.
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
        // No roll from any side, so the camera stays upright.
        EXPECT_FLOAT_EQ(camera.RotationZ().Float(), 0.0f);
        EXPECT_FLOAT_EQ(camera.OrbitDistance().Float(), std::sqrt(c.at.DotProduct(c.at)));
        // The camera looks down its -Z axis, so +Z points from the origin to it.
        XVector3 back = camera.WorldMatrix().Matrix().ZAxis();
        // Normalize works in place, so it is given a copy and the case keeps its full length.
        XVector3 away = c.at;
        away.Normalize();
        // Two unit vectors have a dot product of 1 only when they point the same way, so one
        // number checks pitch and yaw together.
        EXPECT_NEAR(back.DotProduct(away), 1.0f, 1e-5f);
    }
}

/// The camera's world position, and its view direction as a unit vector
/// (a camera looks down its -Z axis).
XVector3 position(const XCamera& camera) { return camera.WorldMatrix().Matrix().Translation(); }
XVector3 viewDirection(const XCamera& camera)
{
    // Starts as the +Z axis, which points backwards, and becomes the view direction only through
    // the Negate below.
    XVector3 forward = camera.WorldMatrix().Matrix().ZAxis();
    return forward.Normalize().Negate();
}

TEST_F(CameraTest, TheSystemCamerasLookAtTheOriginFromTheirPlaces)
{
    struct Case {
        XCamera camera;
        XVector3 at;
        const wchar_t* projection;
    };
    // The three orthographic cameras sit 20 units out along one axis each, while the perspective
    // one stands off-axis at a distance of sqrt(6.73), about 2.59.
    for (const Case& c : {Case{scene().PerspectiveCamera(), XVector3(1.8f, 0.5f, 1.8f), L"Perspective"},
                          Case{scene().TopCamera(), XVector3(0, 20, 0), L"Orthographic"},
                          Case{scene().FrontCamera(), XVector3(0, 0, 20), L"Orthographic"},
                          Case{scene().SideCamera(), XVector3(20, 0, 0), L"Orthographic"}}) {
        SCOPED_TRACE(c.camera.Name());
        EXPECT_TRUE(position(c.camera).IsEqual(c.at, 1e-5f));
        EXPECT_EQ(c.camera.CameraType().String(), c.projection);
        XVector3 toOrigin = c.at;
        toOrigin.Normalize().Negate();
        EXPECT_NEAR(viewDirection(c.camera).DotProduct(toOrigin), 1.0f, 1e-5f);
        // The orbit distance has to equal the distance to the origin, or orbiting would turn the
        // camera about some other point.
        EXPECT_FLOAT_EQ(c.camera.OrbitDistance().Float(), c.at.Magnitude());
    }
}

TEST_F(CameraTest, ZoomingToFitKeepsTheDirectionAndFramesTheBox)
{
    // A box off the view axis, its corners given high first.
    const XVector3 high(4, 3, 1), low(2, 1, -1), centre(3, 2, 0);
    struct Case {
        const char* what;
        int projection;
        float aspectRatio; ///< width over height
    };
    for (const Case& c : {Case{"perspective, wide view", 0, 1.85f}, Case{"perspective, tall view", 0, 0.5f},
                          Case{"orthographic", 1, 1.85f}}) {
        SCOPED_TRACE(c.what);
        XCamera camera(scene().CreateObject(XCamera::TypeID));
        // Puts the camera on the +Z axis looking along -Z, so the depth of a corner is simply a
        // difference in z.
        camera.SetPosition(0, 0, 10);
        camera.CameraType().SetEnumeration(c.projection);
        camera.AspectRatio().SetFloat(c.aspectRatio);
        // The corners go in with the higher one first, so ZoomToFit has to sort them out for
        // itself.
        camera.ZoomToFit(high, low);

        const XVector3 from = position(camera);
        XVector3 toCentre = centre;
        toCentre.Subtract(from);
        EXPECT_NEAR(viewDirection(camera).DotProduct(XVector3(0, 0, -1)), 1.0f, 1e-6f) << "direction kept";
        // Keeping the direction while centring the box means moving sideways: the camera goes from
        // x = 0, y = 0 to x = 3, y = 2.
        EXPECT_NEAR(from.X(), centre.X(), 1e-5f);
        EXPECT_NEAR(from.Y(), centre.Y(), 1e-5f);
        EXPECT_GT(from.Z(), high.Z()) << "in front of the box";
        // Distance does not change the size of things in an orthographic view, so the framing
        // shows in the viewing width and the perspective checks below do not apply.
        if (c.projection == 1) {
            EXPECT_FLOAT_EQ(camera.OrbitDistance().Float(), 10.0f) << "an orthographic camera keeps its distance";
            // The box is 2 by 2 across the view, which makes its diagonal 2 * sqrt(2), about 2.83.
            EXPECT_GE(camera.ViewingWidth().Float(), 2.0f * std::sqrt(2.0f)) << "as wide as the box's diagonal";
            continue;
        }
        EXPECT_NEAR(camera.OrbitDistance().Float(), toCentre.Magnitude(), 1e-4f) << "orbits the box's centre";
        // Every corner lies inside the view: within half the viewing angle
        // vertically and within the matching angle across the view.
        const float tanHalf = std::tan(camera.ViewingAngle().Float() / 2.0f);
        // The largest share of the half-view that a corner reaches, in either direction; 1 would
        // touch the edge.
        float widest = 0.0f;
        for (float x : {low.X(), high.X()})
            for (float y : {low.Y(), high.Y()})
                for (float z : {low.Z(), high.Z()}) {
                    // The nearer corners, at z = 1, have the smaller depth and so reach furthest
                    // towards the edge.
                    const float depth = from.Z() - z;
                    EXPECT_LE(std::abs(y - from.Y()) / depth, tanHalf + 1e-5f);
                    EXPECT_LE(std::abs(x - from.X()) / depth, tanHalf * c.aspectRatio + 1e-5f);
                    widest = std::max(widest, std::abs(y - from.Y()) / depth / tanHalf);
                    widest = std::max(widest, std::abs(x - from.X()) / depth / (tanHalf * c.aspectRatio));
                }
        // Guards the other side: a camera moved very far back would pass every corner check above
        // while showing a tiny box.
        EXPECT_GT(widest, 0.5f) << "the box fills the view";
    }
}

TEST_F(CameraTest, ZoomingToFitWhatCannotBeFramedChangesNothing)
{
    // Comparisons with a NaN are false, so such a corner can slip through a plain range check and
    // then spoil the position.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        XVector3 corner;
        float viewingAngle;
        float aspectRatio;
    };
    // Each row spoils one input and leaves the others usable, so each has to be turned down on its
    // own account.
    for (const Case& c : {Case{"a corner that is not a number", XVector3(nan, 1, 1), 1.0f, 1.85f},
                          Case{"no viewing angle", XVector3(1, 1, 1), 0.0f, 1.85f},
                          Case{"no aspect ratio", XVector3(1, 1, 1), 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        XCamera camera(scene().CreateObject(XCamera::TypeID));
        camera.SetPosition(0, 0, 10);
        camera.ViewingAngle().SetFloat(c.viewingAngle);
        camera.AspectRatio().SetFloat(c.aspectRatio);
        camera.ZoomToFit(KQP::Vector3(-1, -1, -1), c.corner.AsVector());
        // Position and orbit distance are both checked, since changing just one would make the
        // camera orbit the wrong point.
        EXPECT_TRUE(position(camera).IsEqual(XVector3(0, 0, 10)));
        EXPECT_FLOAT_EQ(camera.OrbitDistance().Float(), 10.0f);
    }
}

TEST_F(CameraTest, ANewLightIsAPlacedTransformAndANullStaysAtTheTop)
{
    // Both types have to be registered before CreateObject is asked for them by type ID.
    scene().CoreModule().Register(new XLightDef);
    scene().CoreModule().Register(new XNullDef);
    XLight light(scene().CreateObject(XLight::TypeID));
    ASSERT_TRUE(light.IsValid());
    EXPECT_EQ(light.Parent(), scene().Origin());
    EXPECT_TRUE(light.WorldMatrix().Matrix().IsIdentity());
    EXPECT_FALSE(light.Delete().IsValid()) << "a light can be deleted";
    XNull null(scene().CreateObject(XNull::TypeID));
    ASSERT_TRUE(null.IsValid());
    // The last separator is also the first character, so the path has a single level, unlike a
    // light's, which runs through the origin.
    EXPECT_EQ(null.Path().rfind(L'|'), 0u) << "at the top of the scene";
    // Wrapping an object of another type gives an invalid handle, so IsValid doubles as a type
    // check.
    EXPECT_FALSE(XLight(null).IsValid());
}

TEST_F(CameraTest, ANewGridIsAFiniteTwentyUnitGrid)
{
    // Nothing is set after creation, so the values below are the grid's defaults; a changed
    // default has to be changed here too.
    XGrid grid(scene().CreateObject(XGrid::TypeID));
    ASSERT_TRUE(grid.IsValid());
    EXPECT_TRUE(grid.IsVisible());
    EXPECT_FLOAT_EQ(grid.Size().Float(), 20.0f);
    EXPECT_FLOAT_EQ(grid.Spacing().Float(), 1.0f);
    EXPECT_EQ(grid.Divisions().Integer(), 5);
    EXPECT_EQ(grid.DisplayStyle().String(), L"Finite");
    EXPECT_FLOAT_EQ(grid.GetColour().Green, 0.15f);
}

} // namespace camera_test
} // namespace KQX::test
