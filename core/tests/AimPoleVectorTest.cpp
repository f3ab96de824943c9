// Aim constraints and pole vectors: the node attributes their accessors
// reach, which nodes their handles accept, a new pole vector's colour and
// node defaults, and both rigging nodes wired through their accessors.

#include "core/tests/AccessorCases.h"
#include "core/tests/SceneTreeFixture.h"

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace KQX::test {
namespace aim_pole_vector_test {

// Takes its argument by value, so the caller's vector stays as it was.
XVector3 normalised(XVector3 v) { return v.Normalize(); }

class AimPoleVectorTest : public SceneTreeFixture {
protected:
    // Creates a named transform; the position is relative to the parent when one is given. The
    // default empty object stands for no parent.
    XTransform transform(const std::wstring& name, const XVector3& at, const XObject& parent = XObject())
    {
        XTransform t(scene().CreateObject(XTransform::TypeID, parent));
        t.SetName(name);
        t.SetTranslation(at);
        return t;
    }
};

TEST_F(AimPoleVectorTest, AccessorsReachTheNodeAttributesTheyName)
{
    const XAimConstraint aim(scene().CreateObject(XAimConstraint::TypeID));
    const XPoleVector pole(scene().CreateObject(XPoleVector::TypeID));
    ASSERT_TRUE(aim.IsValid());
    ASSERT_TRUE(pole.IsValid());
    // An invalid attribute ends the table at its row, while a wrong name or type is reported and
    // the later rows still run.
    expectAccessors({
        {"WorldIn", aim.WorldIn(), L"WorldIn", &XAttribute::IsMatrix},
        {"UpVectorIn", aim.UpVectorIn(), L"UpVectorIn", &XAttribute::IsMatrix},
        {"ParentWorldIn", aim.ParentWorldIn(), L"ParentWorldIn", &XAttribute::IsMatrix},
        {"LocalEulerOutX", aim.LocalEulerOutX(), L"LocalEulerOutX", &XAttribute::IsFloat},
        {"LocalEulerOutY", aim.LocalEulerOutY(), L"LocalEulerOutY", &XAttribute::IsFloat},
        {"LocalEulerOutZ", aim.LocalEulerOutZ(), L"LocalEulerOutZ", &XAttribute::IsFloat},
        {"ControlJoint", pole.ControlJoint(), L"ControlJoint", &XAttribute::IsObjectRef},
        {"EndEffector", pole.EndEffector(), L"EndEffector", &XAttribute::IsObjectRef},
        {"Enabled", pole.Enabled(), L"Enabled", &XAttribute::IsBool},
        {"Weight", pole.Weight(), L"Weight", &XAttribute::IsFloat},
        {"PoleVector", pole.PoleVector(), L"PoleVector", &XAttribute::IsVector},
    });
}

TEST_F(AimPoleVectorTest, HandlesAcceptOnlyTheirOwnNodeTypes)
{
    // One node of each kind, so that every handle below can be tried on its own type and on
    // foreign ones.
    const XObject joint = scene().CreateObject(XJoint::TypeID);
    const XObject aimNode = scene().CreateObject(XAimConstraint::TypeID);
    const XObject poleNode = scene().CreateObject(XPoleVector::TypeID);
    const XObject plain = scene().CreateObject(XTransform::TypeID);
    struct Case {
        const char* what;
        bool valid;
        bool expected;
    };
    // The validity of each handle is worked out while the table is built; the loop only compares.
    // A handle over the wrong type becomes invalid instead of failing. The last row shows the
    // other direction: a transform handle accepts a pole vector, because that node is a transform
    // as well.
    for (const Case& c : std::vector<Case>{
             {"aim constraint over an aim constraint", XAimConstraint(aimNode).IsValid(), true},
             {"aim constraint over a joint", XAimConstraint(joint).IsValid(), false},
             {"aim constraint over a pole vector", XAimConstraint(poleNode).IsValid(), false},
             {"empty aim constraint", XAimConstraint().IsValid(), false},
             {"pole vector over a pole vector", XPoleVector(poleNode).IsValid(), true},
             {"pole vector over a plain transform", XPoleVector(plain).IsValid(), false},
             {"pole vector over an aim constraint", XPoleVector(aimNode).IsValid(), false},
             {"transform over a pole vector", XTransform(poleNode).IsValid(), true},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.valid, c.expected);
    }
    // The reported type is the node's own, even where a more general handle accepts the node too.
    EXPECT_EQ(aimNode.ObjectType(), XAimConstraint::TypeID);
    EXPECT_EQ(poleNode.ObjectType(), XPoleVector::TypeID);
}

TEST_F(AimPoleVectorTest, ANewPoleVectorHasItsColourAndTheNodeDefaults)
{
    const XPoleVector pole(scene().CreateObject(XPoleVector::TypeID));
    ASSERT_TRUE(pole.IsValid());
    const XColour colour = pole.GetColour();
    EXPECT_FLOAT_EQ(colour.Red, 0.25f);
    EXPECT_FLOAT_EQ(colour.Green, 0.5f);
    EXPECT_FLOAT_EQ(colour.Blue, 0.0f);
    EXPECT_FLOAT_EQ(colour.Alpha, 1.0f);
    EXPECT_TRUE(pole.IsVisible());
    EXPECT_TRUE(pole.Enabled().Boolean());
    EXPECT_FLOAT_EQ(pole.Weight().Float(), 1.0f);
    // Both references start out empty, so a new pole vector controls no joint until they are set.
    EXPECT_FALSE(pole.ControlJoint().ObjectRef().IsValid());
    EXPECT_FALSE(pole.EndEffector().ObjectRef().IsValid());
    // The unrotated direction is the Y axis, the starting point of the rotations in the next test.
    EXPECT_TRUE(pole.PoleVector().Vector() == XVector3(0, 1, 0));
    EXPECT_EQ(pole.Name(), XTransform::DefaultName) << "the creation command names pole vectors, not the class";
}

TEST_F(AimPoleVectorTest, APoleVectorFollowsItsRotationAndRefersToTransformsOnly)
{
    XPoleVector pole(scene().CreateObject(XPoleVector::TypeID));
    const float halfPi = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        XVector3 axis;
        float angle;
        XVector3 expected;
    };
    // Each row turns the rest direction (0, 1, 0) by the right-hand rule. A quarter turn about Z
    // takes it to (-1, 0, 0) and one about X takes it to (0, 0, 1). About Y it stays, since it
    // lies on the axis, and an angle of 0 changes nothing.
    for (const Case& c : std::vector<Case>{{XVector3(0, 0, 1), halfPi, XVector3(-1, 0, 0)},
                                           {XVector3(1, 0, 0), halfPi, XVector3(0, 0, 1)},
                                           {XVector3(0, 1, 0), halfPi, XVector3(0, 1, 0)},
                                           {XVector3(1, 0, 0), 0.0f, XVector3(0, 1, 0)}}) {
        SCOPED_TRACE(testing::Message() << c.axis.X() << c.axis.Y() << c.axis.Z() << " " << c.angle);
        // The call replaces the earlier rotation. If turns added up, the second row would start
        // from (-1, 0, 0), which a turn about X leaves alone, and (0, 0, 1) would not be reached.
        pole.SetRotationAxisAngle(c.axis, c.angle);
        const XVector3 v = pole.PoleVector().Vector();
        // The cosine of a float half pi is not exactly 0, so the components are compared within a
        // tolerance.
        EXPECT_NEAR(v.X(), c.expected.X(), 1e-6f);
        EXPECT_NEAR(v.Y(), c.expected.Y(), 1e-6f);
        EXPECT_NEAR(v.Z(), c.expected.Z(), 1e-6f);
    }

    const XJoint shoulder(scene().CreateObject(XJoint::TypeID));
    const XJoint wrist(scene().CreateObject(XJoint::TypeID, shoulder));
    pole.ControlJoint().SetObjectRef(shoulder);
    pole.EndEffector().SetObjectRef(wrist);
    EXPECT_EQ(pole.ControlJoint().ObjectRef(), shoulder);
    EXPECT_EQ(pole.EndEffector().ObjectRef(), wrist);

    const XObject aim = scene().CreateObject(XAimConstraint::TypeID);
    // A refused reference leaves the former one in place, so the wrist is still expected.
    pole.EndEffector().SetObjectRef(aim);
    EXPECT_EQ(pole.EndEffector().ObjectRef(), wrist) << "an aim constraint is no transform to refer to";
}

TEST_F(AimPoleVectorTest, AnAimConstraintWiredThroughItsAccessorsPointsATransformAtItsTarget)
{
    const XTransform parent = transform(L"parent", XVector3(0, 1, 0));
    // Its own translation is zero, so under the parent it sits at (0, 1, 0) in the world. The
    // directions below are measured from that point.
    XTransform aimed = transform(L"aimed", XVector3(), parent);
    XTransform target = transform(L"target", XVector3(3, 1, 0));
    XTransform up = transform(L"up", XVector3(0, 6, 0));
    const XAimConstraint aim(scene().CreateObject(XAimConstraint::TypeID));
    EXPECT_EQ(aim.Name(), sg::AimConstraintNode::ClassID) << "it keeps the name the database gives it";

    // The constraint reads three world matrices: the target's, the up object's and the parent's.
    // The parent's is needed because the results drive the rotation of a child, which is relative
    // to its parent.
    ASSERT_TRUE(aim.WorldIn().ConnectInputTo(target.WorldMatrix()));
    ASSERT_TRUE(aim.UpVectorIn().ConnectInputTo(up.WorldMatrix()));
    ASSERT_TRUE(aim.ParentWorldIn().ConnectInputTo(parent.WorldMatrix()));
    // The result comes as three separate floats, so each rotation channel needs its own
    // connection.
    ASSERT_TRUE(aimed.RotationX().ConnectInputTo(aim.LocalEulerOutX()));
    ASSERT_TRUE(aimed.RotationY().ConnectInputTo(aim.LocalEulerOutY()));
    ASSERT_TRUE(aimed.RotationZ().ConnectInputTo(aim.LocalEulerOutZ()));

    // The target moves after the wiring is done, so each pass also checks that a change travels
    // through the connections. None of these points lies straight above or below (0, 1, 0); there
    // the direction to the up object would no longer settle the roll.
    for (const XVector3& at : {XVector3(3, 1, 0), XVector3(0, 1, -4), XVector3(2, 3, 2), XVector3(-1, -2, 0.5f)}) {
        SCOPED_TRACE(testing::Message() << at.X() << ", " << at.Y() << ", " << at.Z());
        target.SetTranslation(at);
        const XMatrix world = aimed.WorldMatrix().Matrix();
        const XVector3 z = world.ZAxis();
        // For the first target this is (3, 1, 0) minus (0, 1, 0), normalised to (1, 0, 0). The dot
        // product with the Z axis is 1 only when both unit vectors point the same way.
        const XVector3 toTarget = normalised(XVector3(at).Subtract(XVector3(0, 1, 0)));
        EXPECT_NEAR(z.DotProduct(toTarget), 1.0f, 1e-5f);
        // Only the sign is checked, because Y must stay at right angles to Z and cannot always
        // point straight up. For the target (2, 3, 2) the aim direction has a Y part of about
        // 0.58, which leaves at most about 0.82 for this product.
        EXPECT_GT(world.YAxis().DotProduct(XVector3(0, 1, 0)), 0.0f) << "rolled towards the up object";
    }
}

} // namespace aim_pole_vector_test
} // namespace KQX::test
