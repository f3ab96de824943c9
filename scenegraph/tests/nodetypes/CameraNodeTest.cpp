/*
 * Checks the camera node: its member table, the conversions between camera space, world and
 * pixels, picking on planes and spheres, display scale, zoom to fit and the inverse world matrix.
 * A fake viewport supplies only a size, an aspect ratio and the normalising of pixels, which is
 * what the camera's screen calculations draw on here. The fixture builds perspective cameras, and
 * orthographic ones on top of them, with the same clip range. Expected values are worked out from
 * simple geometry, mostly with the camera at the origin looking down the world's negative Z axis.
 */
#include "scenegraph/nodetypes/CameraNode.h"

#include "scenegraph/nodetypes/Viewport.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sg {
namespace camera_node_test {

using KQP::Matrix34;
using KQP::Vector3;
using C = CameraNode;
constexpr float kPi = std::numbers::pi_v<float>;

/// A viewport of a fixed pixel size that normalises as the camera expects.
class FakeViewport : public Viewport {
public:
    FakeViewport(unsigned width, unsigned height) : m_width(width), m_height(height) {}
    virtual ~FakeViewport() = default;
    void finalizeViewport() override {}
    void initializeViewport(Scene*, Renderer*, Controller*) override {}
    // The scene, controller and renderer are null, so the camera calls tested here have to manage
    // with the viewport's size and normalisation alone.
    Scene* getScene() const override { return nullptr; }
    Controller* getController() const override { return nullptr; }
    Renderer* getRenderer() const override { return nullptr; }
    void requestRedraw() override {}
    unsigned getWidth() const override { return m_width; }
    unsigned getHeight() const override { return m_height; }
    // Height over width, not the reverse: 800 x 600 gives 0.75. A width of 0 gives 0 instead of a
    // division by zero, which the empty viewport in the display scale test relies on.
    float getAspectRatio() const override { return m_width ? float(m_height) / float(m_width) : 0.0f; }
    Vector3 normaliseScreenPosition(const Vector3& p) const override
    {
        // Pixel rows count downwards while normalised y grows upwards, hence the 1 - y. On 800 x
        // 600 the pixel (400, 150) becomes (0.5, 0.75); z passes through unchanged, so it can
        // carry a depth.
        return Vector3(p.x / float(m_width), 1.0f - p.y / float(m_height), p.z);
    }
    Vector3 normaliseScreenPosition(int x, int y) const override
    {
        return normaliseScreenPosition(Vector3(float(x), float(y), 0.0f));
    }
    void setCamera(CameraNode*) override {}
    void setCamera(const std::wstring&) override {}
    CameraNode* getCamera() const override { return nullptr; }

private:
    unsigned m_width, m_height;
};

TEST(CameraNodeType, GoldenTableAndUndoFlags)
{
    using test::kLargestFloat;
    const int noUndo = db::ATTRDEF_NO_UNDO;
    const test::GoldenRow rows[] = {
        test::enumRow(51, L"CameraType", 0, {L"Perspective", L"Orthographic"}, 0, noUndo),
        {52, L"NearClipDistance", db::AT_FLOAT, 0, 0, kLargestFloat, UnitLinear, noUndo},
        {53, L"FarClipDistance", db::AT_FLOAT, 0, 0, kLargestFloat, UnitLinear, noUndo},
        {54, L"ViewingAngle", db::AT_FLOAT, 0, 0, kLargestFloat, UnitAngular, noUndo},
        {55, L"ViewingWidth", db::AT_FLOAT, 0, 0, kLargestFloat, UnitLinear, noUndo},
        {56, L"OrbitDistance", db::AT_FLOAT, 0, 0, kLargestFloat, UnitLinear, noUndo},
        {57, L"AspectRatio", db::AT_FLOAT, 1, 0, kLargestFloat, 0, noUndo},
        {58, L"InverseWorldMatrix", db::AT_MATRIX34, 0, 0, 0, 0, noUndo},
    };
    db::NodeDef& def = CameraNode::Def;
    EXPECT_EQ(def.getClassID(), L"Camera");
    EXPECT_EQ(def.getSuperClass(), &TransformNode::Def);
    // Asserted rather than expected, because the checks below fetch definitions by index up to 59.
    // The camera's own members take 51 to 59, after those it inherits from the transform.
    ASSERT_EQ(def.getAttributeDefCount(), 60);
    for (const test::GoldenRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.index);
        EXPECT_EQ(def.getAttributeDef(row.index)->getName(), row.name);
        EXPECT_EQ(def.getAttributeDef(row.index)->getAttributeType(), row.type);
        EXPECT_TRUE(def.getAttributeDef(row.index)->hasFlag(noUndo));
    }
    const db::AttributeDef* normal = def.getAttributeDef(59);
    EXPECT_EQ(normal->getName(), L"RotationPlaneNormal");
    EXPECT_TRUE(test::nearVector(normal->asVector3()->getDefaultValue(), Vector3(0, 1, 0)));
    // These indices lie below 51, so they are members inherited from the transform that carry the
    // no-undo flag on the camera.
    for (unsigned index : {18u, 19u, 21u, 25u, 29u})
        EXPECT_TRUE(def.getAttributeDef(index)->hasFlag(noUndo)) << index;
    // Setting the flag for the camera must not reach the shared transform definition, or other
    // transform types would lose undo on that member too.
    EXPECT_FALSE(TransformNode::Def.getAttributeDef(21)->hasFlag(noUndo)) << "only the camera's own copies change";
}

class CameraNodeTest : public test::OptionNodeFixture {
protected:
    // Angles are in radians. The clip range of 1 to 100 is what the plane tests below lean on for
    // their near and far limits.
    CameraNode* perspective(float angle)
    {
        auto* camera = make<CameraNode>(L"Camera");
        camera->option<C::ViewingAngle>()->setValue(angle);
        camera->option<C::NearClipDistance>()->setValue(1);
        camera->option<C::FarClipDistance>()->setValue(100);
        return camera;
    }
    // Starts from a perspective camera with angle 0, so the view size can come only from the
    // viewing width once the type is switched.
    CameraNode* orthographic(float width)
    {
        auto* camera = perspective(0);
        camera->option<C::CameraType>()->setValue(C::Orthographic);
        camera->option<C::ViewingWidth>()->setValue(width);
        return camera;
    }

    FakeViewport viewport{800, 600};
};

TEST_F(CameraNodeTest, PointsGoBetweenCameraSpaceTheWorldAndThePixels)
{
    CameraNode* camera = perspective(kPi / 2);
    // Camera space counts depth as positive in front of the camera, while the camera looks along
    // the world's negative Z: a local z of 5 is a world z of -5.
    EXPECT_TRUE(test::nearVector(camera->convertLocalToWorld(Vector3(0, 0, 5)), Vector3(0, 0, -5)));
    EXPECT_TRUE(test::nearVector(camera->convertWorldToLocal(Vector3(0, 0, -5)), Vector3(0, 0, 5)));

    const Vector3 centre = camera->convertLocalToScreen(viewport, Vector3(0, 0, 5));
    EXPECT_FLOAT_EQ(centre.x, 400);
    EXPECT_FLOAT_EQ(centre.y, 300);
    // The z of a screen position is the depth in camera space, without which a pixel would stand
    // for a whole line of points.
    EXPECT_TRUE(test::nearVector(camera->convertScreenToLocal(viewport, Vector3(400, 300, 5)), Vector3(0, 0, 5)));
    // Off centre, the two stay each other's inverse, and up is up.
    const Vector3 local(1.5f, 2.0f, 5.0f);
    const Vector3 pixel = camera->convertLocalToScreen(viewport, local);
    // A positive local y must land above the middle row, and rows count downwards, so the pixel's
    // y is below 300.
    EXPECT_LT(pixel.y, 300.0f);
    EXPECT_TRUE(test::nearVector(camera->convertScreenToLocal(viewport, pixel), local, 64));

    // Moved and turned, the world conversions still invert each other.
    camera->option<C::TranslationX>()->setValue(3);
    camera->option<C::RotationY>()->setValue(0.7f);
    const Vector3 world(1, 2, 3);
    EXPECT_TRUE(test::nearVector(camera->convertLocalToWorld(camera->convertWorldToLocal(world)), world, 64));

    // An orthographic view without width maps everything to the centre.
    CameraNode* flat = orthographic(0);
    const Vector3 middle = flat->convertLocalToScreen(viewport, Vector3(7, -3, 2));
    EXPECT_FLOAT_EQ(middle.x, 400);
    EXPECT_FLOAT_EQ(middle.y, 300);
}

TEST_F(CameraNodeTest, PixelsProjectOntoPlanesAndSpheresWithinTheClipRange)
{
    CameraNode* camera = perspective(kPi / 2);
    Vector3 out;
    const KQutils::KQPoint centre{400, 300};
    // The centre pixel looks straight along negative Z, so it meets the plane at z = -10 in (0, 0,
    // -10). The three refusals that follow change either the plane's normal or its distance, each
    // breaking one condition for a hit.
    ASSERT_TRUE(camera->projectScreenToPlane(viewport, centre, Vector3(0, 0, -10), Vector3(0, 0, 1), out));
    EXPECT_TRUE(test::nearVector(out, Vector3(0, 0, -10), 64));
    EXPECT_FALSE(camera->projectScreenToPlane(viewport, centre, Vector3(0, 0, -10), Vector3(1, 0, 0), out))
        << "parallel to the line of sight";
    EXPECT_FALSE(camera->projectScreenToPlane(viewport, centre, Vector3(0, 0, -500), Vector3(0, 0, 1), out))
        << "beyond the far clip distance";
    EXPECT_FALSE(camera->projectScreenToPlane(viewport, centre, Vector3(0, 0, 5), Vector3(0, 0, 1), out))
        << "behind the near point";

    // A sphere of radius 0 is refused, even though the line of sight runs through its centre.
    EXPECT_FALSE(camera->projectScreenToSphere(viewport, centre, Vector3(0, 0, -10), 0, out));
    ASSERT_TRUE(camera->projectScreenToSphere(viewport, centre, Vector3(0, 0, -10), 2, out));
    EXPECT_TRUE(test::nearVector(out, Vector3(0, 0, -8), 64)) << "the sphere's nearest point";
    // The pixel at the right edge looks far past a sphere of radius 2 at distance 10. The call
    // still succeeds, and the point it gives keeps the radius as its distance from the centre.
    ASSERT_TRUE(camera->projectScreenToSphere(viewport, KQutils::KQPoint{799, 300}, Vector3(0, 0, -10), 2, out));
    EXPECT_NEAR(out.distanceTo(Vector3(0, 0, -10)), 2.0f, 1e-4f) << "a pixel off the sphere lands on its outline";
}

TEST_F(CameraNodeTest, DisplayScaleAndOrthographicAngle)
{
    CameraNode* camera = perspective(kPi / 4);
    // Without a viewport there are no pixels to measure against, so the scale is a neutral 1
    // whatever the distance.
    EXPECT_EQ(camera->getDisplayScale(nullptr, 30), 1.0f);
    FakeViewport tall(1024, 768);
    EXPECT_NEAR(camera->getDisplayScale(&tall, 30), 3.0f, 1e-5f);
    CameraNode* flat = orthographic(4);
    EXPECT_NEAR(flat->getDisplayScale(&tall, 10), 1.0f * 200.0f / 1024.0f, 1e-6f);
    FakeViewport empty(0, 0);
    // Width and height are both 0 here, so any division by the pixel size has to be guarded for
    // the result to stay finite.
    EXPECT_TRUE(std::isfinite(flat->getDisplayScale(&empty, 10)));
    EXPECT_NEAR(flat->getOrthographicViewingAngle(0), 0.80845f, 1e-5f);
    EXPECT_NEAR(flat->getOrthographicViewingAngle(-4), kPi / 4, 1e-6f);
}

TEST_F(CameraNodeTest, ZoomToFitFramesTheBox)
{
    BoundingBox box;
    // The box is 2 units wide on each axis, centred on (0, 0, -20), with its near face at z = -19.
    // The zoom expectations below count from that face.
    box.setCorners(Vector3(-1, -1, -21), Vector3(1, 1, -19), true);
    CameraNode* camera = perspective(kPi / 2);
    camera->option<C::ViewingAngle>()->setValue(0);
    camera->zoomToFit(&viewport, box);
    EXPECT_EQ(camera->option<C::TranslationZ>()->getValue(), 0.0f) << "no angle: nothing changes";
    // An angle of pi is as unusable as 0: no finite distance frames a box in a view that is half
    // of space, so the camera is left as it was.
    camera->option<C::ViewingAngle>()->setValue(kPi);
    camera->zoomToFit(&viewport, box);
    EXPECT_EQ(camera->option<C::OrbitDistance>()->getValue(), 0.0f);

    camera->option<C::ViewingAngle>()->setValue(kPi / 2);
    const float radius = camera->getEffectiveRadius(box);
    EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-5f) << "the farthest corner across the view";
    camera->zoomToFit(&viewport, box);
    // The view's edge touches a circle of this radius at radius / sin(angle / 2), here 1.4142 /
    // 0.7071 = 2. The camera stops that far in front of the near face, at z = -17, and the orbit
    // distance adds the box's half depth of 1, which makes 3, the distance to the box's centre.
    const float distance = radius / std::sin(kPi / 4);
    EXPECT_NEAR(camera->option<C::TranslationZ>()->getValue(), -19.0f + distance, 1e-4f);
    EXPECT_NEAR(camera->option<C::OrbitDistance>()->getValue(), 1.0f + distance, 1e-4f);

    CameraNode* flat = orthographic(1);
    flat->option<C::OrbitDistance>()->setValue(50);
    // The orthographic radius has a margin of 5 percent, about 1.485 here, and the viewing width
    // is twice that, about 2.97.
    EXPECT_NEAR(flat->getEffectiveRadius(box), 1.05f * radius, 1e-5f);
    flat->zoomToFit(&viewport, box);
    EXPECT_EQ(flat->option<C::OrbitDistance>()->getValue(), 50.0f);
    EXPECT_NEAR(flat->option<C::ViewingWidth>()->getValue(), 2.1f * radius, 1e-5f);
    // Distance does not change the size in an orthographic view, so the orbit distance of 50 is
    // kept and used to place the camera: -19 + 50 = 31.
    EXPECT_NEAR(flat->option<C::TranslationZ>()->getValue(), -19.0f + 50.0f, 1e-4f);
}

TEST_F(CameraNodeTest, InverseWorldMatrixFollowsTheCameraAndIsTheIdentityWhenFlat)
{
    CameraNode* camera = perspective(1);
    camera->option<C::TranslationX>()->setValue(2);
    camera->option<C::RotationZ>()->setValue(0.4f);
    Matrix34 product = camera->getWorldMatrixAttribute().getValue() * camera->option<C::InverseWorldMatrix>()->getValue();
    EXPECT_TRUE(test::nearMatrix(product, Matrix34(1), 64));
    // A scale of 0 flattens the world matrix, which then has no inverse. The attribute falls back
    // to the identity, exactly, hence the tolerance of 0.
    camera->option<C::ScaleY>()->setValue(0);
    EXPECT_TRUE(test::nearMatrix(camera->option<C::InverseWorldMatrix>()->getValue(), Matrix34(1), 0));
}

} // namespace camera_node_test
} // namespace sg
