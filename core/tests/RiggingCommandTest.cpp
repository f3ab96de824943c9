// Freezing and aligning transforms by command.

#include "core/tests/CommandFixture.h"

#include "core/creation/XRiggingCommands.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

namespace KQX::test {
namespace rigging_command_test {

// Runs three rigging commands on small scenes and checks both what they change and what they must
// leave alone. Each test builds objects through the shared scene, sets channels or command
// options, runs the command by name, then compares channels and world matrices with values known
// or captured beforehand. The freeze and align tests hand their targets over through the
// selection, so selecting has to come before the run.
class RiggingCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        scene().CoreModule().Register(new XMatrixConversionDef);
        scene().CoreModule().Register(new XJointLimitDef);
    }
    XTransform transform(const XVector3& at, const XObject& parent = XObject())
    {
        XTransform made(scene().CreateObject(XTransform::TypeID, parent));
        made.SetTranslation(at);
        return made;
    }
};

TEST_F(RiggingCommandTest, FreezeMovesTranslationAndRotationIntoThePreChannelsInPlace)
{
    XTransform moved = transform(XVector3(1, 2, 3));
    moved.SetRotationEulerAngles(XVector3(0, 0, 0.5f));
    // Held by value, so it still describes the pose before the command when the frozen transform
    // is compared with it.
    const XMatrix world = moved.WorldMatrix().Matrix();
    const XShape shape(scene().CreateObject(L"Primitive"));
    shape.Transform().SetTranslation(XVector3(4, 0, 0));
    XSceneObject(moved).Select();
    XSceneObject(shape).SelectAppend();

    EXPECT_FALSE(run(L"FreezeTransform").IsValid());
    // The translation moves over whole: (1, 2, 3) appears in the pre-channels while the ordinary
    // channels drop to 0, which leaves the combined pose unchanged.
    EXPECT_EQ(moved.PreTranslation(), XVector3(1, 2, 3));
    for (const XAttribute& channel : {moved.TranslationX(), moved.TranslationY(), moved.TranslationZ()})
        EXPECT_FLOAT_EQ(channel.Float(), 0.0f);
    EXPECT_NEAR(moved.PreRotationZ().Float(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(moved.RotationZ().Float(), 0.0f);
    EXPECT_TRUE(moved.WorldMatrix().Matrix().IsTranslationEqual(world, 1e-5f)) << "the world position is kept";
    EXPECT_TRUE(moved.WorldMatrix().Matrix().IsRotationEqual(world, 1e-5f));
    EXPECT_FLOAT_EQ(shape.Transform().PreTranslationX().Float(), 4.0f) << "a shape freezes its transform";

    // The second run relies on the selection made above. Rotation X is 0 after the first freeze,
    // so the 0.25 set here can only survive if the option is honoured.
    XFreezeTransform(options(L"FreezeTransform")).FreezeRotation().SetBoolean(false);
    moved.SetRotationEulerAngles(XVector3(0.25f, 0, 0));
    run(L"FreezeTransform");
    EXPECT_FLOAT_EQ(moved.RotationX().Float(), 0.25f) << "rotation stays when not frozen";
}

TEST_F(RiggingCommandTest, AlignAxisAimsAtTheChildTheDirectionNames)
{
    struct Case {
        const wchar_t* direction;
        XVector3 axis;
    };
    // The children sit at (0, 1, 0) and (1, 0, 0). Their average is (0.5, 0.5, 0), which
    // normalizes to 0.7071 in X and Y; the first child alone gives (0, 1, 0).
    for (const Case& c : {Case{L"AverageChild", XVector3(0.70710677f, 0.70710677f, 0)},
                          Case{L"FirstChild", XVector3(0, 1, 0)}}) {
        XTransform arm = transform(XVector3());
        // Creation order matters: this child must precede its sibling for FirstChild to mean +Y.
        const XTransform first = transform(XVector3(0, 1, 0), arm);
        transform(XVector3(1, 0, 0), arm);
        const XMatrix childBefore = first.WorldMatrix().Matrix();
        XAlignAxis(options(L"AlignAxis")).Direction().SetEnumeration(c.direction);
        XSceneObject(arm).Select();
        run(L"AlignAxis");
        const XVector3 x = arm.WorldMatrix().Matrix().XAxis();
        EXPECT_NEAR(x.X(), c.axis.X(), 1e-5f);
        EXPECT_NEAR(x.Y(), c.axis.Y(), 1e-5f);
        // Turning the arm would swing its children along, so an unchanged world position shows
        // that the command compensates for them.
        EXPECT_TRUE(first.WorldMatrix().Matrix().IsTranslationEqual(childBefore, 1e-5f)) << "children stay";
    }
}

TEST_F(RiggingCommandTest, AlignHingeOffsetTouchesOnlyPhysicsHinges)
{
    XPhysicsJoint knee(scene().CreateObject(XPhysicsJoint::TypeID));
    XPhysicsJoint hip(scene().CreateObject(XPhysicsJoint::TypeID));
    XJoint elbow(scene().CreateObject(XJoint::TypeID));
    for (XTransform parent : {XTransform(knee), XTransform(hip), XTransform(elbow)})
        transform(XVector3(0, -1, 0), parent);
    XJointLimit hinge = knee.CreatePhysicsJointLimit();
    XJointLimit ball = hip.CreatePhysicsJointLimit();
    XJointLimit plain = elbow.CreateJointLimit();
    ASSERT_TRUE(hinge.IsValid() && ball.IsValid() && plain.IsValid());
    // Only the knee's limit meets both conditions: type 1 and a physics joint as owner. The hip's
    // fails on type, the elbow's on owner.
    hinge.LimitType().SetEnumeration(1);
    ball.LimitType().SetEnumeration(0);
    plain.LimitType().SetEnumeration(1);
    for (XJointLimit limit : {hinge, ball, plain}) {
        limit.SetRotationEulerAngles(XVector3(0, 0, 0.5f));
        // 9 serves as a marker: it lies outside the range of an Euler angle in radians, so a
        // recomputed offset can't be mistaken for an untouched one.
        limit.MovingOffsetZ().SetFloat(9.0f);
    }

    run(L"AlignHingeOffset");
    // Multiplying the limit's world matrix by the joint's inverse gives the limit's pose in the
    // knee's space. Both matrices are copied first, so the scene's own values aren't modified.
    const XMatrix relative =
        XMatrix(hinge.WorldMatrix().Matrix()).Multiply(XMatrix(knee.WorldMatrix().Matrix()).Invert());
    EXPECT_NEAR(hinge.MovingOffsetZ().Float(), relative.RotationEulerAngles().Z(), 1e-5f);
    EXPECT_NE(hinge.MovingOffsetZ().Float(), 9.0f);
    EXPECT_FLOAT_EQ(ball.MovingOffsetZ().Float(), 9.0f);
    EXPECT_FLOAT_EQ(plain.MovingOffsetZ().Float(), 9.0f);
}

} // namespace rigging_command_test
} // namespace KQX::test
