// The joint and joint-limit controllers: a limit turns with its joint when
// asked or when it is a hinge, and scaling a physics joint limit scales its
// angles from the values cached when the gesture began.

#include "core/tests/SceneTreeFixture.h"

#include "core/application/XScene.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace {

/// Reaches the scene's loading of the joint-limit cache, as a tool entry does.
struct LimitCache : XScene {
    using XScene::loadJointLimitCache;
};

class JointControllerTest : public SceneTreeFixture {
protected:
    void SetUp() override
    {
        SceneTreeFixture::SetUp();
        scene().CoreModule().Register(new XJointLimitDef);
    }
    void loadLimitCache() { (scene().*(&LimitCache::loadJointLimitCache))(); }
};

TEST_F(JointControllerTest, AHingeLimitTurnsWithItsJointWhateverTheOption)
{
    struct Case {
        const char* what;
        int limitType;
        bool autoRotate;
        bool limitTurns;
    };
    for (const Case& c : std::vector<Case>{{"ball and socket, option off", 0, false, false},
                                           {"ball and socket, option on", 0, true, true},
                                           {"hinge, option off", 1, false, true}}) {
        SCOPED_TRACE(c.what);
        XJoint knee(scene().CreateObject(XJoint::TypeID));
        XJoint(scene().CreateObject(XJoint::TypeID, knee)).SetTranslation(XVector3(1, 0, 0));
        XJointLimit limit = knee.CreateJointLimit();
        limit.LimitType().SetEnumeration(c.limitType);
        XObjectController* controller = scene().FindObjectController(knee);
        ASSERT_NE(controller, nullptr);
        XJointController(*controller).AutoRotateJointLimits().SetBoolean(c.autoRotate);
        const XMatrix before = limit.WorldMatrix().Matrix();
        XObject object = knee;
        controller->onRotateToolRun(scene(), object, XVector3(0, 0, 1), 0.5f);
        EXPECT_NEAR(knee.RotationZ().Float(), 0.5f, 1e-5f);
        EXPECT_EQ(!(limit.WorldMatrix().Matrix() == before), c.limitTurns);
        knee.Delete();
    }
}

// Turning a limit with its own controller: a hinge (or any limit with the
// option on) keeps its moving frame turning with it, re-expressed in the
// joint's space; otherwise the moving offset stays.
TEST_F(JointControllerTest, ALimitTurnedByItsControllerTakesItsMovingFrameAlongWhenAsked)
{
    struct Case {
        const char* what;
        int limitType;
        bool option;
        bool movingTurns;
    };
    for (const Case& c : std::vector<Case>{{"hinge, option off", 1, false, true},
                                           {"ball and socket, option off", 0, false, false},
                                           {"ball and socket, option on", 0, true, true}}) {
        SCOPED_TRACE(c.what);
        XJoint knee(scene().CreateObject(XJoint::TypeID));
        knee.SetRotationEulerAngles(XVector3(0.4f, 0.0f, 0.3f));
        XJointLimit limit = knee.CreateJointLimit();
        limit.LimitType().SetEnumeration(c.limitType);
        limit.MovingOffsetX().SetFloat(0.2f);
        const auto movingInWorld = [&] {
            XMatrix moving = limit.MovingOffsetMatrix().Matrix();
            moving.Multiply(knee.WorldMatrix().Matrix());
            return moving;
        };
        XMatrix expected = movingInWorld();
        const XMatrix fixedBefore = limit.WorldMatrix().Matrix();
        XObjectController* controller = scene().FindObjectController(limit);
        ASSERT_NE(controller, nullptr);
        XJointLimitController(*controller).RotateMovingFrameOffset().SetBoolean(c.option);
        XObject object = limit;
        controller->onRotateToolRun(scene(), object, XVector3(0, 1, 0), 0.5f);
        if (c.movingTurns)
            expected.RotateByAxisAngle(XVector3(0, 1, 0), 0.5f);
        EXPECT_TRUE(movingInWorld().IsRotationEqual(expected, 1e-4f));
        EXPECT_FALSE(limit.WorldMatrix().Matrix().IsRotationEqual(fixedBefore, 1e-3f)) << "the limit itself turns";
        knee.Delete();
    }
}

// The controller keeps the scene's origin still: it once compared the name,
// so a joint the user called "Scene" would not turn.
TEST_F(JointControllerTest, AJointNamedLikeTheOriginTurns)
{
    XJoint hips(scene().CreateObject(XJoint::TypeID));
    XJoint joint(scene().CreateObject(XJoint::TypeID, hips));
    joint.SetName(XScene::OriginName);
    ASSERT_EQ(joint.Name(), XScene::OriginName);
    XObjectController* controller = scene().FindObjectController(joint);
    ASSERT_NE(controller, nullptr);
    XObject object = joint;
    controller->onRotateToolRun(scene(), object, XVector3(0, 0, 1), 0.5f);
    EXPECT_NEAR(joint.RotationZ().Float(), 0.5f, 1e-5f);
}

TEST_F(JointControllerTest, ScalingAPhysicsLimitScalesTheCachedAngles)
{
    XPhysicsJointLimit limit(scene().CreateObject(XPhysicsJointLimit::TypeID));
    XJointLimit plain(scene().CreateObject(XJointLimit::TypeID));
    limit.Swing1Angle().SetFloat(0.4f);
    limit.Swing2Angle().SetFloat(0.6f);
    limit.TwistAngle().SetFloat(1.0f);
    scene().Selection().Select(limit);
    scene().Selection().Append(plain);
    loadLimitCache();
    XObjectController* controller = scene().FindObjectController(limit);
    ASSERT_NE(controller, nullptr);
    // A factor of 0 or less acts as 0.001; 0.001 times a swing angle lies
    // below the smallest swing a limit holds (0.1 degree), which it keeps.
    const float smallest = 0.1f * std::numbers::pi_v<float> / 180.0f;
    struct Case {
        XVector3 scale;
        float swing1, swing2, twist;
    };
    for (const Case& c : std::vector<Case>{{XVector3(2, 1, 1), 0.8f, 0.6f, 1.0f},
                                           {XVector3(3, 1, 1), 1.2f, 0.6f, 1.0f},
                                           {XVector3(0, 0, 0), smallest, smallest, 0.001f},
                                           {XVector3(-1, 1, 0.5f), smallest, 0.6f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.scale.X() << ", " << c.scale.Y() << ", " << c.scale.Z());
        XObject object = limit;
        controller->onScaleToolRun(scene(), object, c.scale);
        EXPECT_FLOAT_EQ(limit.Swing1Angle().Float(), c.swing1);
        EXPECT_FLOAT_EQ(limit.Swing2Angle().Float(), c.swing2);
        EXPECT_FLOAT_EQ(limit.TwistAngle().Float(), c.twist);
    }
    XObject other = plain;
    scene().FindObjectController(plain)->onScaleToolRun(scene(), other, XVector3(2, 2, 2));
    EXPECT_FLOAT_EQ(plain.Swing1Angle().Float(), XJointLimit::DefaultSwingLimitAngle) << "a plain limit keeps its angles";
}

} // namespace
} // namespace KQX::test
