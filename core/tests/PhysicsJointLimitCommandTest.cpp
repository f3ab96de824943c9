// "CreatePhysicsJointLimit": one physics limit per selected physics joint,
// with the physics values from the options; limits already there stay.

#include "core/tests/CommandFixture.h"

#include "core/creation/XCreatePhysicsJointLimit.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"

#include <cmath>

namespace KQX::test {
namespace physics_joint_limit_command_test {

// Runs the limit command on physics joints and checks which joints receive a limit, what values it
// holds and how it is turned towards the bone. SetUp builds the chain hip, knee, ankle; tests
// select joints, set options and call run(), then compare the results with the limit each joint
// reports. Results follow the order of selection and hold only limits made in that run. A joint
// that already has a limit is passed over, so a test that needs several new limits needs several
// joints.
class PhysicsJointLimitCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        scene().CoreModule().Register(new XMatrixConversionDef);
        hip = XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID));
        knee = XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID, hip));
        ankle = XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID, knee));
        // Both child joints are shifted along X, so the bones of hip and knee run along their own
        // X axes.
        knee.TranslationX().SetFloat(0.4f);
        ankle.TranslationX().SetFloat(0.4f);
    }
    XCreatePhysicsJointLimit limitOptions()
    {
        return XCreatePhysicsJointLimit(options(L"CreatePhysicsJointLimit"));
    }

    XPhysicsJoint hip, knee, ankle;
};

TEST_F(PhysicsJointLimitCommandTest, EveryPhysicsJointGetsADefaultLimitAndTheLastIsSelected)
{
    // A joint of the kinematic kind, placed between the two physics joints in the selection to
    // show that it is skipped without ending the run.
    const XObject plain = run(L"CreateJoint");
    XSceneObject(knee).Select();
    XSceneObject(plain).SelectAppend();
    XSceneObject(hip).SelectAppend();

    const XObject answered = run(L"CreatePhysicsJointLimit");
    ASSERT_EQ(results.size(), 2u) << "the plain joint gets nothing";
    EXPECT_EQ(answered, results[0]);
    EXPECT_FALSE(XJoint(plain).JointLimit().IsValid());
    // Knee was selected before hip, the reverse of the hierarchy, so this order shows that results
    // follow the selection.
    const XPhysicsJoint order[] = {knee, hip};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        XPhysicsJointLimit limit(results[i]);
        ASSERT_TRUE(limit.IsValid());
        EXPECT_EQ(order[i].PhysicsJointLimit(), limit);
        // The name is built from the joint's own name plus a suffix, and the limit becomes the
        // joint's sibling, not its child.
        EXPECT_EQ(limit.Name(), order[i].Name() + L"Limit");
        EXPECT_EQ(limit.Parent(), order[i].Parent());
        // Angles are in radians: 0.7853982 is 45 degrees and 1.5707964 is 90 degrees.
        const std::pair<XAttribute, float> expected[] = {
            {limit.Swing1Angle(), 0.7853982f},       {limit.Swing2Angle(), 0.7853982f},
            {limit.TwistAngle(), 1.5707964f},        {limit.TwistOffset(), 0.0f},
            {limit.Swing1Stiffness(), 1e6f},         {limit.Swing2Stiffness(), 1e6f},
            {limit.LowerTwistStiffness(), 1e6f},     {limit.UpperTwistStiffness(), 1e6f},
            {limit.Swing1Damping(), 0.1f},           {limit.Swing2Damping(), 0.1f},
            {limit.LowerTwistDamping(), 0.1f},       {limit.UpperTwistDamping(), 0.1f},
            {limit.Swing1Restitution(), 0.0f},       {limit.Swing2Restitution(), 0.0f},
            {limit.LowerTwistRestitution(), 0.0f},   {limit.UpperTwistRestitution(), 0.0f},
            {limit.SoftSwing1Stiffness(), 1e4f},     {limit.SoftSwing2Stiffness(), 1e4f},
            {limit.SoftTwistStiffness(), 1e4f},      {limit.SoftSwing1Ratio(), 0.7f},
            {limit.SoftSwing2Ratio(), 0.7f},         {limit.SoftTwistRatio(), 0.7f},
            {limit.Colour().Attribute(1), 0.45f},    {limit.Colour().Attribute(3), 0.6f},
        };
        for (std::size_t row = 0; row < std::size(expected); ++row)
            EXPECT_FLOAT_EQ(expected[row].first.Float(), expected[row].second) << "row " << row;
        EXPECT_TRUE(limit.Swing1Active().Boolean());
        EXPECT_TRUE(limit.TwistActive().Boolean());
        EXPECT_FALSE(limit.SoftSwingActive().Boolean());
        EXPECT_FALSE(limit.SoftTwistActive().Boolean());
    }
    // The answer is the first limit made, while the selection holds the last, here hip's.
    const XSelection selection = scene().Selection();
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Object(0), results[1]);
}

TEST_F(PhysicsJointLimitCommandTest, AnExistingLimitIsUntouchedAndAddsNoEmptyResult)
{
    // Made while the options still have their defaults, so the later changes can be told apart
    // from its values.
    XSceneObject(hip).Select();
    const XPhysicsJointLimit existing(run(L"CreatePhysicsJointLimit"));
    ASSERT_TRUE(existing.IsValid());

    // These differ from the defaults that the first limit holds. Had the second run written to it,
    // its swing 1 angle would read 0.5235988 in place of 0.7853982.
    XCreatePhysicsJointLimit settings = limitOptions();
    settings.Swing1Angle().SetFloat(0.5235988f);
    settings.SoftTwistActive().SetBoolean(true);
    settings.Swing2Stiffness().SetFloat(250.0f);
    // The first run left its limit selected, so the joints have to be selected again.
    XSceneObject(hip).Select();
    XSceneObject(knee).SelectAppend();
    const XObject answered = run(L"CreatePhysicsJointLimit");
    ASSERT_EQ(results.size(), 1u) << "no empty entry for the joint that has a limit";
    EXPECT_EQ(answered, knee.PhysicsJointLimit()) << "the command answers the first limit made";

    EXPECT_EQ(hip.PhysicsJointLimit(), existing);
    EXPECT_FLOAT_EQ(XPhysicsJointLimit(existing).Swing1Angle().Float(), 0.7853982f);
    EXPECT_FALSE(XPhysicsJointLimit(existing).SoftTwistActive().Boolean());

    XPhysicsJointLimit made(answered);
    EXPECT_FLOAT_EQ(made.Swing1Angle().Float(), 0.5235988f);
    EXPECT_TRUE(made.SoftTwistActive().Boolean());
    EXPECT_FLOAT_EQ(made.Swing2Stiffness().Float(), 250.0f);
}

TEST_F(PhysicsJointLimitCommandTest, TheInitialRotationChoosesHowTheLimitIsAligned)
{
    // Each bone lies along its joint's X; the moving offset Y of 0.5 stands
    // where no alignment turns the limit.
    struct Case {
        // The label names the alignment that initialRotation stands for: 0 automatic, 2 for Y, 3
        // for Z and 4 custom. With lastJoint set, the childless end of the pair is selected
        // instead of its parent. The two magnitudes are the moving offsets expected after the run.
        const char* label;
        int initialRotation;
        int limitType;
        bool lastJoint;
        float offsetYMagnitude;
        float offsetZMagnitude;
    };
    // Bringing Y onto X takes 90 degrees about Z, so the Z offset becomes a quarter turn and the Y
    // offset drops from 0.5 to 0. Bringing Z onto X takes the same turn about Y.
    const float quarterTurn = 1.5707964f;
    const Case cases[] = {
        {"custom keeps the offsets", 4, 0, false, 0.5f, 0.0f},
        {"automatic ball socket aligns X: nothing turns", 0, 0, false, 0.5f, 0.0f},
        {"automatic hinge turns Y onto the bone", 0, 1, false, 0.0f, quarterTurn},
        {"Y onto the bone", 2, 0, false, 0.0f, quarterTurn},
        {"Z onto the bone", 3, 0, false, quarterTurn, 0.0f},
        {"a joint without children stays as copied", 2, 0, true, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XCreatePhysicsJointLimit settings = limitOptions();
        settings.InitialRotation().SetEnumeration(c.initialRotation);
        settings.LimitType().SetEnumeration(c.limitType);
        // A marker value: it survives if the limit is left as copied and is replaced once an
        // alignment is worked out.
        settings.MovingOffsetY().SetFloat(0.5f);
        // A fresh pair per case, because a joint that already has a limit would get no second one
        // and the run would answer nothing useful.
        XPhysicsJoint parent(scene().CreateObject(XPhysicsJoint::TypeID, ankle));
        XPhysicsJoint child(scene().CreateObject(XPhysicsJoint::TypeID, parent));
        // The child's offset gives the parent a bone along X, which is the direction the alignment
        // aims at.
        child.TranslationX().SetFloat(0.3f);
        XSceneObject(c.lastJoint ? child : parent).Select();
        const XPhysicsJointLimit limit(run(L"CreatePhysicsJointLimit"));
        ASSERT_TRUE(limit.IsValid());
        EXPECT_EQ(limit.LimitType().Enumeration(), c.limitType);
        // Only the size is compared, since a quarter turn in either direction lays the axis along
        // the bone.
        EXPECT_NEAR(std::fabs(limit.MovingOffsetY().Float()), c.offsetYMagnitude, 1e-4f);
        EXPECT_NEAR(std::fabs(limit.MovingOffsetZ().Float()), c.offsetZMagnitude, 1e-4f);
    }
}

} // namespace physics_joint_limit_command_test
} // namespace KQX::test
