// The physics-body and mesh-instance controllers: scaling a body changes
// its primitive's dimensions from the values cached when the gesture began
// and leaves its transform alone; scaling a mesh instance scales the
// transform that carries it, except the scene's origin.

#include "core/tests/SceneTreeFixture.h"

#include "core/application/XScene.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <vector>

namespace KQX::test {
namespace shape_controller_test {

/// Reaches the scene's loading of its manipulation caches, as the start of
/// a gesture does.
struct GestureCaches : XScene {
    using XScene::loadShapeCache;
    using XScene::loadTransformCache;
};

/// Width, height, length and radius of a primitive.
struct Dimensions {
    // The table rows below fill these by position, so the order of the members matters.
    float width, height, length, radius;
};

class ShapeControllerTest : public SceneTreeFixture {
protected:
    // The base fixture goes first because the definitions are registered with its scene. Objects
    // of these types are created, and their controllers looked up, through what is registered
    // here.
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        scene().CoreModule().Register(new XPhysicsBodyDef);
        scene().CoreModule().Register(new XMeshInstanceDef);
    }
    /// Selects the object and caches what a gesture starts from.
    void beginGesture(const XObject& object)
    {
        // The cache loaders take no object, so the selection must be in place before they run.
        // Naming them through GestureCaches gives pointers to members of XScene itself, which is
        // why they can be called on the plain scene without a cast.
        scene().Selection().Select(object);
        (scene().*(&GestureCaches::loadShapeCache))();
        (scene().*(&GestureCaches::loadTransformCache))();
    }
    // Runs one step of a scale gesture without reloading the caches, so calls in a row belong to
    // the same gesture. A missing controller ends only this helper, not the calling test.
    void scale(XObject object, const XVector3& factors)
    {
        XObjectController* controller = scene().FindObjectController(object);
        ASSERT_NE(controller, nullptr);
        controller->onScaleToolRun(scene(), object, factors);
    }
};

// A box takes x, y and z as width, height and length. Capsules and cylinders take z as length, and
// their radius follows x unless x is 1, then y; the sphere row shows z used when both are 1.
// Dimensions that the shape does not have must stay as they were.
TEST_F(ShapeControllerTest, ScalingABodyScalesTheDimensionsItsShapeHas)
{
    // Four different values, so that a factor applied to the wrong dimension shows.
    const Dimensions entry{0.2f, 0.3f, 0.4f, 0.1f};
    struct Case {
        const char* what;
        int shape;
        std::vector<XVector3> steps;
        Dimensions expected;
    };
    // The second box row tells entry from running values: 0.2 * 3 gives 0.6, whereas building on
    // the first step would give 0.4 * 3 = 1.2. The fourth shows that a factor of 0 leaves the 0.4
    // of the step before and does not fall back to the entry's 0.2.
    const Case cases[] = {
        {"box by (2, 1, 1): twice the width", 0, {XVector3(2, 1, 1)}, {0.4f, 0.3f, 0.4f, 0.1f}},
        {"box: each step from the entry", 0, {XVector3(2, 1, 1), XVector3(3, 0.5f, 2)}, {0.6f, 0.15f, 0.8f, 0.1f}},
        {"box by (0, 2, 1): a factor 0 keeps the width", 0, {XVector3(0, 2, 1)}, {0.2f, 0.6f, 0.4f, 0.1f}},
        {"box: 0 keeps the current width", 0, {XVector3(2, 1, 1), XVector3(0, 1, 1)}, {0.4f, 0.3f, 0.4f, 0.1f}},
        {"box: a negative factor keeps the height", 0, {XVector3(2, -2, 1)}, {0.4f, 0.3f, 0.4f, 0.1f}},
        {"capsule by (1, 3, 2): radius x 3, length x 2", 1, {XVector3(1, 3, 2)}, {0.2f, 0.3f, 0.8f, 0.3f}},
        {"capsule by (1, 1, 2): the radius stays", 1, {XVector3(1, 1, 2)}, {0.2f, 0.3f, 0.8f, 0.1f}},
        {"cylinder by (2, 3, 1): x comes first", 2, {XVector3(2, 3, 1)}, {0.2f, 0.3f, 0.4f, 0.2f}},
        {"sphere by (1, 1, 0.5): half the radius", 3, {XVector3(1, 1, 0.5f)}, {0.2f, 0.3f, 0.4f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XPhysicsBody body(scene().CreateObject(XPhysicsBody::TypeID));
        body.Shape().SetEnumeration(c.shape);
        body.Width().SetFloat(entry.width);
        body.Height().SetFloat(entry.height);
        body.Length().SetFloat(entry.length);
        body.Radius().SetFloat(entry.radius);
        // Must follow the setting of the sizes, because the gesture scales what it finds at this
        // moment.
        beginGesture(body);
        for (const XVector3& step : c.steps)
            scale(body, step);
        EXPECT_FLOAT_EQ(body.Width().Float(), c.expected.width);
        EXPECT_FLOAT_EQ(body.Height().Float(), c.expected.height);
        EXPECT_FLOAT_EQ(body.Length().Float(), c.expected.length);
        EXPECT_FLOAT_EQ(body.Radius().Float(), c.expected.radius);
        const XVector3 carried = XTransform(body.Parent()).LocalScale();
        EXPECT_TRUE(carried.IsEqual(XVector3(1, 1, 1))) << "the body's transform keeps its scale";
    }
}

TEST_F(ShapeControllerTest, ABodyOutsideTheGestureKeepsItsSize)
{
    XPhysicsBody body(scene().CreateObject(XPhysicsBody::TypeID));
    // A controller does exist, so the unchanged size below comes from the missing cache entry and
    // not from a missing tool.
    EXPECT_EQ(scene().FindObjectController(body)->Name(), L"PhysicsBodyTool");
    // No gesture was begun, so there is no entry value to scale from; otherwise the width would
    // double.
    scale(body, XVector3(2, 2, 2));
    EXPECT_FLOAT_EQ(body.Width().Float(), XPhysicsBody::DefaultWidth);
}

TEST_F(ShapeControllerTest, ScalingAMeshInstanceScalesItsTransformButNeverTheOrigin)
{
    const XObject carried = scene().CreateObject(XMeshInstance::TypeID);
    XTransform holder(carried.Parent());
    ASSERT_TRUE(holder.IsValid());
    // Created without a parent, the instance gets a transform of its own, which is what may be
    // scaled.
    ASSERT_FALSE(holder.Is(scene().Origin()));
    holder.SetScale(1, 2, 1);
    beginGesture(carried);
    scale(carried, XVector3(2, 3, 4));
    scale(carried, XVector3(3, 1, 1));
    // From the entry scale (1, 2, 1) the second step gives (1 * 3, 2 * 1, 1 * 1). Had the steps
    // added up, the result would be (6, 6, 4).
    EXPECT_TRUE(holder.LocalScale().IsEqual(XVector3(3, 2, 1))) << "each step scales the entry scale";

    // With the origin named as parent no transform is put between, so scaling this instance would
    // scale the whole scene.
    const XObject atTop = scene().CreateObject(XMeshInstance::TypeID, scene().Origin());
    ASSERT_TRUE(atTop.Parent().Is(scene().Origin()));
    beginGesture(atTop);
    scale(atTop, XVector3(2, 2, 2));
    EXPECT_TRUE(scene().Origin().LocalScale().IsEqual(XVector3(1, 1, 1)));
}

} // namespace shape_controller_test
} // namespace KQX::test
