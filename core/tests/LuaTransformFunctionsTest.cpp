/*
 * Checks the transform functions of the Lua host by setting a value on one side and reading it on
 * the other: scripts work in the scene's display units, while the C++ handle works in metres and
 * radians. Script and handle name the same object, so each conversion shows as a pair of different
 * numbers, such as 100 and 1. Direct C++ edits go through a change block, script edits through
 * run. Later tests cover world space under a parent, argument defaults, and what the rig functions
 * return.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XTrajectory.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace KQX::test {
namespace lua_transform_functions_test {

// In radians, as the C++ setters and channels take it; scripts pass 90 for the same turn while the
// angular unit is degrees.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// Holds one transform under two names, "T" for scripts and a handle for C++, so that either side
// can check the other.
class LuaTransformFunctionsTest : public LuaScriptFixture {
protected:
    // The definitions of joint limits, physics bodies and trajectories are added here because the
    // tests create such objects by type name. They go in before any script runs, and after the
    // base set-up, which makes the scene.
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        scene().CoreModule().Register(new XJointLimitDef);
        scene().CoreModule().Register(new XPhysicsBodyDef);
        scene().CoreModule().Register(new XTrajectoryDef);
        ASSERT_EQ(run(L"T = S:createObject('Transform')"), L"");
        transform = XTransform(object(L"T"));
        ASSERT_TRUE(transform.IsValid());
    }

    // Compares component by component, so a failure names the one that is off and the others are
    // still checked.
    static void expectNear(const std::array<double, 3>& actual, const XVector3& expected, double tolerance = 1e-4)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[static_cast<std::size_t>(i)], expected[i], tolerance) << "component " << i;
    }
    static void expectNear(const XVector3& actual, const XVector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_TRUE(actual.IsEqual(expected, tolerance))
            << actual.X() << ", " << actual.Y() << ", " << actual.Z() << " is not " << expected.X() << ", "
            << expected.Y() << ", " << expected.Z();
    }
    // The block stays open while the change runs and closes on return, so whatever the test reads
    // next is read after the edit is complete.
    void edit(const std::function<void()>& change)
    {
        XChangeBlock block(scene(), L"edit");
        change();
    }

    XTransform transform;
};

TEST_F(LuaTransformFunctionsTest, LengthsCrossInTheLinearUnitAxesAndScalesNever)
{
    // The rotation and the three different scale factors make the matrix rows distinct, so swapped
    // rows or columns would be noticed below.
    edit([&] {
        transform.SetTranslation(1, 0, 0).SetRotationEulerAngles(XVector3(0.0f, 0.0f, 0.3f)).SetScale(2, 3, 4);
    });
    // Taken before the unit changes and later compared for exact equality: scales and axes must
    // not pass through a conversion at all, not even one that cancels out.
    const std::array<double, 3> scaleInMetres = vector(L"T:scale()");
    const std::array<double, 3> axisInMetres = vector(L"T:rotationAxis()");

    ASSERT_EQ(run(L"S:setLinearUnits('Centimetres')"), L"");
    expectNear(vector(L"T:translation()"), XVector3(100, 0, 0));
    expectNear(vector(L"T:worldTranslation()"), XVector3(100, 0, 0));
    EXPECT_EQ(vector(L"T:scale()"), scaleInMetres);
    EXPECT_EQ(vector(L"T:rotationAxis()"), axisInMetres);
    expectNear(vector(L"T:worldScale()"), XVector3(2, 3, 4));

    // Only the translation row of the matrix is in centimetres.
    const XMatrix local = transform.LocalMatrix().Matrix();
    const LuaPlus::LuaObject matrix = value(L"T:matrix()");
    // The script's matrix is a flat table counted from 1 with four entries to a row, so entry row
    // * 4 + column + 1 is read and the translation starts at 3 * 4 + 0 + 1 = 13. The fourth column
    // isn't compared.
    const XVector3 rows[] = {local.XAxis(), local.YAxis(), local.ZAxis(), XVector3(100, 0, 0)};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(matrix.GetByIndex(row * 4 + column + 1).GetNumber(), rows[row][column], 1e-4)
                << "row " << row << " column " << column;
    EXPECT_NEAR(value(L"T:worldMatrix()").GetByIndex(13).GetNumber(), 100.0, 1e-4);

    EXPECT_EQ(run(L"T:setTranslation(S:vector(100, 0, 0))"), L"");
    expectNear(transform.LocalTranslation(), XVector3(1, 0, 0));
    // A relative move: 50 cm on top of the 1 m set before gives 1.5 m.
    EXPECT_EQ(run(L"T:translate(50, 0, 0)"), L"");
    expectNear(transform.LocalTranslation(), XVector3(1.5f, 0, 0));
    // Sends the matrix out and back with one entry changed. 20 cm must arrive as 0.2 m, and the
    // scale must survive being taken apart from the rotation again.
    EXPECT_EQ(run(L"m = T:matrix() m[13] = 20 T:setMatrix(m)"), L"");
    expectNear(transform.LocalTranslation(), XVector3(0.2f, 0, 0));
    expectNear(transform.LocalScale(), XVector3(2, 3, 4));
}

TEST_F(LuaTransformFunctionsTest, AnglesCrossInTheAngularUnit)
{
    // The numbers below depend on degrees being the unit a new scene starts with, so this is
    // asserted and not set.
    ASSERT_EQ(text(L"S:angularUnits()"), L"Degrees");
    edit([&] { transform.SetRotationEulerAngles(XVector3(0.0f, 0.0f, kQuarterTurn)); });
    EXPECT_NEAR(number(L"T:rotationAngle()"), 90.0, 1e-3);
    expectNear(vector(L"T:rotation()"), XVector3(0, 0, 90), 1e-3);

    // Every axis-angle function takes its angle in the display unit: a
    // quarter turn, not 90 radians.
    for (const wchar_t* function :
         {L"setRotationAxisAngle", L"setWorldRotationAxisAngle", L"rotateAxisAngle", L"worldRotateAxisAngle"}) {
        SCOPED_TRACE(KQutils::wstringToString(function));
        // Two of the four functions add to the present rotation. Without the reset a second
        // quarter turn would bring the X axis to (-1, 0, 0).
        edit([&] { transform.SetIdentity(); });
        EXPECT_EQ(run(std::wstring(L"T:") + function + L"(S:vector(0, 0, 1), 90)"), L"");
        // Read as 90 radians, the angle would send the X axis to about (-0.45, 0.89, 0).
        expectNear(transform.LocalMatrix().Matrix().XAxis(), XVector3(0, 1, 0));
    }
    // Replaces the quarter turn about Z that the loop left behind; the relative turn of -90 after
    // it then has to end at the identity.
    EXPECT_EQ(run(L"T:setRotation(S:vector(90, 0, 0))"), L"");
    expectNear(transform.LocalMatrix().Matrix().YAxis(), XVector3(0, 0, 1));
    EXPECT_EQ(run(L"T:rotate(S:vector(-90, 0, 0))"), L"");
    EXPECT_TRUE(transform.LocalMatrix().Matrix().IsIdentity(1e-4f));

    ASSERT_EQ(run(L"S:setAngularUnits('Radians')"), L"");
    EXPECT_EQ(run(L"T:setRotationAxisAngle(S:vector(0, 0, 1), math.pi / 2)"), L"");
    expectNear(transform.LocalMatrix().Matrix().XAxis(), XVector3(0, 1, 0));
    EXPECT_NEAR(number(L"T:rotationAngle()"), kQuarterTurn, 1e-4);
}

// A rotation curve drives the channels. A rotation set right after a time
// change holds: it used to be lost to the curve at the next read, so a
// script could not key a new pose at a new frame.
TEST_F(LuaTransformFunctionsTest, ARotationSetAfterATimeChangeHolds)
{
    // The single key holds the identity at time 0, so if the curve won at time 6 the rotation
    // would read 0 and not 30.
    edit([&] { transform.CreateRotationAnimation().SetKeyframe(0.0f, XQuaternion()); });
    EXPECT_EQ(run(L"S:setTime(6) T:setRotation(30, 0, 0)"), L"");
    expectNear(vector(L"T:rotation()"), XVector3(30, 0, 0), 1e-3);
    // The channel itself holds radians, 30 degrees being about 0.5236, so the value was written
    // there and isn't just echoed to the script.
    EXPECT_NEAR(transform.RotationX().Float(), 30.0f * std::numbers::pi_v<float> / 180.0f, 1e-5f);
}

TEST_F(LuaTransformFunctionsTest, WorldSpaceUnderATurnedParent)
{
    // The parent is set first, so the world setters must work through its frame. P's Y axis points
    // along world -X, and the target lies 1 m along +X from P, hence the local translation (0, -1,
    // 0). A world rotation of zero needs a local -90 to cancel P's turn.
    ASSERT_EQ(run(L"P = S:createObject('Transform'):setTranslation(1, 0, 0):setRotation(0, 0, 90)\n"
                  L"T:setParent(P):setWorldTranslation(S:vector(2, 0, 0)):setWorldRotation(S:vector(0, 0, 0))"),
              L"");
    expectNear(transform.WorldTranslation(), XVector3(2, 0, 0));
    expectNear(transform.LocalTranslation(), XVector3(0, -1, 0));
    EXPECT_TRUE(transform.WorldMatrix().Matrix().IsRotationEqual(XMatrix(), 1e-4f));
    expectNear(vector(L"T:worldRotation()"), XVector3(0, 0, 0), 1e-3);
    expectNear(vector(L"T:rotation()"), XVector3(0, 0, -90), 1e-3);
    // Both moves are along world axes: Y grows by 1 although P's own Y axis points elsewhere.
    EXPECT_EQ(run(L"T:worldTranslate(S:vector(0, 1, 0)):worldRotate(S:vector(0, 0, 90))"), L"");
    expectNear(transform.WorldTranslation(), XVector3(2, 1, 0));
    EXPECT_NEAR(number(L"T:worldRotationAngle()"), 90.0, 1e-3);
    expectNear(vector(L"T:worldRotationAxis()"), XVector3(0, 0, 1));
    // Entry 14 is the Y of the translation row. The rest of the matrix is the identity, so the
    // earlier world position is replaced and not added to.
    EXPECT_EQ(run(L"m = S:matrix() m[14] = 3 T:setWorldMatrix(m)"), L"");
    expectNear(transform.WorldTranslation(), XVector3(0, 3, 0));
}

TEST_F(LuaTransformFunctionsTest, ScaleOrderIdentityAndFreeze)
{
    edit([&] { transform.SetScale(2, 2, 2); });
    // Without an argument the unit scale, not a collapsed transform.
    EXPECT_EQ(run(L"T:setScale()"), L"");
    expectNear(transform.LocalScale(), XVector3(1, 1, 1));
    EXPECT_NE(transform.WorldMatrix().Matrix().Determinant(), 0.0f);
    EXPECT_EQ(run(L"T:setScale(S:vector(2, 3, 4))"), L"");
    expectNear(transform.LocalScale(), XVector3(2, 3, 4));

    // Leaving the argument out selects XYZ. An unknown name raises no error, and the order still
    // reads XYZ after it.
    EXPECT_EQ(run(L"T:setRotationOrder('ZYX')"), L"");
    EXPECT_EQ(text(L"T:rotationOrder()"), L"ZYX");
    EXPECT_EQ(run(L"T:setRotationOrder()"), L"");
    EXPECT_EQ(text(L"T:rotationOrder()"), L"XYZ");
    EXPECT_EQ(run(L"T:setRotationOrder('bogus')"), L"");
    EXPECT_EQ(text(L"T:rotationOrder()"), L"XYZ");

    // After freezing, the rotation channel is back at zero while the script still reads 10, 20,
    // 30: the value has left the channel without being lost.
    EXPECT_EQ(run(L"T:setTranslation(1, 2, 3):setRotation(10, 20, 30):freeze()"), L"");
    expectNear(vector(L"T:rotation()"), XVector3(10, 20, 30), 1e-3);
    expectNear(transform.Rotation().RotationEulerAngles(), XVector3(0, 0, 0));
    EXPECT_EQ(run(L"T:setIdentity()"), L"");
    EXPECT_TRUE(transform.LocalMatrix().Matrix().IsIdentity(1e-5f));
}

TEST_F(LuaTransformFunctionsTest, AlignAxisPointsAtTheChildrenAverage)
{
    // The children average to (1, 0, 1), a direction that is no coordinate axis, so the alignment
    // can't hold by chance.
    ASSERT_EQ(run(L"T:createObject('Transform', 'a'):setTranslation(1, 0, 0)\n"
                  L"T:createObject('Transform', 'b'):setTranslation(1, 0, 2)"),
              L"");
    const XMatrix before = transform.WorldMatrix().Matrix();
    // A missing name, an unknown one and one in the wrong case all leave the matrix as it was, and
    // the chained id shows that the receiver is still answered.
    for (const wchar_t* call : {L"T:alignAxis()", L"T:alignAxis('W')", L"T:alignAxis('yaxis')"}) {
        EXPECT_EQ(number(std::wstring(call) + L":id()"), transform.ObjectID());
        EXPECT_TRUE(transform.WorldMatrix().Matrix().IsEqual(before)) << KQutils::wstringToString(call);
    }
    EXPECT_EQ(run(L"T:alignAxis('YAxis')"), L"");
    XVector3 y = transform.WorldMatrix().Matrix().YAxis();
    expectNear(y.Normalize(), XVector3(1, 0, 1).Normalize());
    // The child keeps its world position although its parent has turned.
    expectNear(vector(L"T:child('b'):worldTranslation()"), XVector3(1, 0, 2));
}

TEST_F(LuaTransformFunctionsTest, RigFunctionsAnswerTheirReceiver)
{
    // createTrajectory answers its receiver and not the new object, so the new trajectory can be
    // seen just by counting the objects of that type before and after.
    auto trajectoryCount = [&] {
        KQutils::Vector<XObject> found;
        scene().Objects(std::wstring(TrajectoryTypeName), IsObjectType, found);
        return found.size();
    };
    const std::size_t trajectories = trajectoryCount();
    EXPECT_EQ(number(L"T:createTrajectory():id()"), transform.ObjectID());
    EXPECT_EQ(trajectoryCount(), trajectories + 1);

    // The references of a new handle are unset, yet each answers a table with object ID -1 on
    // which functions can still be called, so a script can test isValid without checking for nil.
    ASSERT_EQ(run(L"H = S:createObject('IKHandle')"), L"");
    for (const wchar_t* reference : {L"H:solver()", L"H:root()", L"H:endEffector()"}) {
        EXPECT_EQ(number(std::wstring(reference) + L":id()"), -1.0) << KQutils::wstringToString(reference);
        EXPECT_FALSE(value(std::wstring(reference) + L":isValid()").GetBoolean());
    }
    ASSERT_EQ(run(L"B = S:createObject('PhysicsBody')"), L"");
    EXPECT_EQ(number(L"B:autoSize():id()"), number(L"B:id()"));

    ASSERT_EQ(run(L"J = S:createObject('Joint') L = S:createObject('JointLimit')"), L"");
    // A function that belongs to one type must be absent from the table of another, while the
    // shared transform functions stay reachable on a joint.
    EXPECT_EQ(text(L"type(J.alignLimit)"), L"nil") << "offered on joint limits only";
    EXPECT_EQ(text(L"type(J.translation)"), L"function");
    EXPECT_EQ(number(L"L:alignLimit('XAxis'):id()"), number(L"L:id()"));
    EXPECT_EQ(number(L"L:snapOffsetClosestAxis():id()"), number(L"L:id()"));

    // The dot call supplies a handmade receiver that has no scene ID, which is an error and not an
    // empty handle. The message is searched for as a part of the whole error text.
    EXPECT_NE(run(L"T.translation({ __object = T.__object })").find(L"Invalid scene ID"), std::wstring::npos);
    EXPECT_NE(run(L"T:setTranslation(1, 2, 3, 4, 5)").find(L"Too many arguments"), std::wstring::npos);
}

} // namespace lua_transform_functions_test
} // namespace KQX::test
