/*
 * Runs trajectory functions as Lua text and checks what they leave in the keyframe arrays. The
 * set-up makes one trajectory and binds it twice, to the Lua global "J" and to a C++ handle, so an
 * edit made by a script is read back through attributes without Lua in between. Script errors come
 * back as text from run, where an empty string is success, so a call that is refused quietly has
 * to be caught by comparing the stored keys or the log. The helpers sort what they read, which
 * keeps the expectations independent of the order of the array elements.
 */
#include "core/tests/LuaTestSupport.h"
#include "core/tests/TrajectoryFixture.h"

#include "core/animation/XTrajectory.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XAttribute.h"
#include "core/values/XQuaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace KQX::test {
namespace lua_trajectory_functions_test {

/// One translation key as stored: its order index, three points and types.
struct StoredKey {
    // Starts at -1 so that a key nobody filled in can't pass for the first key of a curve, whose
    // order is 0.
    int order = -1;
    XVector3 in, position, out;
    std::wstring interpolation, continuity;
};

/// A trajectory "J" made through Lua, read back in curve order.
class LuaTrajectoryFunctionsTest : public LuaScriptFixture {
protected:
    // The base set-up comes first because it provides the scene and the Lua global S. The
    // trajectory definition is registered before the script asks for that type by name. A fatal
    // assertion here keeps the test body from running, so the tests may take J and the handle as
    // valid.
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        scene().CoreModule().Register(new XTrajectoryDef);
        ASSERT_EQ(run(L"J = S:createObject('Trajectory')"), L"");
        trajectory = XTrajectory(object(L"J"));
        ASSERT_TRUE(trajectory.IsValid());
    }

    /// The keys in curve order.
    std::vector<StoredKey> keys() const
    {
        // The fields of StoredKey are filled by child position: 0 is the order index, 1 the input
        // tangent, 2 the position, 3 the output tangent, 4 the interpolation type and 5 the
        // continuity type. A change in the layout of the key attribute has to be followed here.
        std::vector<StoredKey> out;
        const XAttribute array = trajectory.TranslationKeyframesArray();
        for (int k = 0, n = array.ArraySize(); k < n; ++k) {
            const XAttribute key = array.Attribute(k);
            out.push_back({key.Attribute(0).Integer(), key.Attribute(1).Vector(), key.Attribute(2).Vector(),
                           key.Attribute(3).Vector(), key.Attribute(4).EnumerationString(),
                           key.Attribute(5).EnumerationString()});
        }
        // An element's place in the array is not taken as its place on the curve; the stored order
        // index decides.
        std::sort(out.begin(), out.end(), [](const StoredKey& a, const StoredKey& b) { return a.order < b.order; });
        return out;
    }
    std::vector<XVector3> positions() const
    {
        std::vector<XVector3> out;
        for (const StoredKey& key : keys())
            out.push_back(key.position);
        return out;
    }
    /// Appends one "linear" key at each x along X.
    void line(std::initializer_list<int> xs)
    {
        // The numbers are in the scene's current linear unit, so tests that switch to centimetres
        // call this first and get whole metres. A failed assertion leaves this helper but not the
        // calling test.
        for (int x : xs)
            ASSERT_EQ(run(L"J:appendTranslationKeyframe(S:vector(" + std::to_wstring(x) + L", 0, 0))"), L"");
    }
    std::vector<float> attachPoints() const
    {
        // Child 0 of a rotation key is a float position along the path, not an integer order as in
        // a translation key. Sorting lets the tests compare whole vectors.
        std::vector<float> out;
        const XAttribute array = trajectory.RotationKeyframesArray();
        for (int k = 0; k < array.ArraySize(); ++k)
            out.push_back(array.Attribute(k).Attribute(0).Float());
        std::sort(out.begin(), out.end());
        return out;
    }

    XTrajectory trajectory;
};

TEST_F(LuaTrajectoryFunctionsTest, AppendTakesItsFormFromTheArgumentCount)
{
    // One vector gives a linear, broken key. With two, the second is the output tangent and the
    // input tangent is its mirror image through the position: 2 * (1, 0, 0) - (2, 1, 0) = (0, -1,
    // 0). Four vectors match no form and add nothing, while three plain numbers make a spline key.
    const struct {
        const wchar_t* arguments;
        std::size_t count;
        XVector3 in;
        const wchar_t* interpolation;
        const wchar_t* continuity;
    } cases[] = {
        {L"S:vector(1, 0, 0)", 1, XVector3(), L"linear", L"broken"},
        {L"S:vector(1, 0, 0), S:vector(2, 1, 0)", 1, XVector3(0, -1, 0), L"spline", L"linearCoupled"},
        {L"S:vector(1, 0, 0), S:vector(1, 0, 0), S:vector(1, 0, 0), S:vector(1, 0, 0)", 0, XVector3(), L"", L""},
        {L"1, 2, 3", 1, XVector3(), L"spline", L"broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KQutils::wstringToString(c.arguments));
        // Empties the curve between cases. On the first pass, and after the case that stores
        // nothing, there is no key 0, and the deletion must still raise no error.
        ASSERT_EQ(run(L"J:deleteTranslationKeyframe({0})"), L"");
        // Evaluating the expression is what performs the append; its value must be the receiver,
        // also when no key was added.
        ASSERT_EQ(object(std::wstring(L"J:appendTranslationKeyframe(") + c.arguments + L")"), trajectory);
        const std::vector<StoredKey> stored = keys();
        ASSERT_EQ(stored.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(stored[0].order, 0);
        EXPECT_TRUE(stored[0].in.IsEqual(c.in, 1e-5f));
        EXPECT_EQ(stored[0].interpolation, c.interpolation);
        EXPECT_EQ(stored[0].continuity, c.continuity);
    }
}

TEST_F(LuaTrajectoryFunctionsTest, LengthsCrossInTheLinearUnit)
{
    ASSERT_EQ(run(L"S:setLinearUnits('Centimetres') J:appendTranslationKeyframe(S:vector(100, 0, 0), "
                  L"S:vector(200, 0, 0))"),
              L"");
    // The vector is an offset, not a new place: 50 cm along Y is added to the position and to both
    // tangents. The output tangent goes from 2 m to (2, 0.5, 0), and the input tangent, mirrored
    // to the origin by the append, goes to (0, 0.5, 0).
    ASSERT_EQ(run(L"J:editTranslationKeyframePosition(0, S:vector(0, 50, 0))"), L"");
    const StoredKey key = keys().at(0);
    EXPECT_TRUE(key.position.IsEqual(XVector3(1, 0.5f, 0), 1e-5f));
    EXPECT_TRUE(key.in.IsEqual(XVector3(0, 0.5f, 0), 1e-5f));
    EXPECT_TRUE(key.out.IsEqual(XVector3(2, 0.5f, 0), 1e-5f));
}

TEST_F(LuaTrajectoryFunctionsTest, KeysAreAddressedByTruncatedNumbersOrSets)
{
    line({0, 1, 2});
    // Numbers are cut toward zero, so 1.9 addresses key 1 and -0.5 addresses key 0, where rounding
    // down would give -1. A set addresses each key it lists, and 7 names no key and changes
    // nothing. The heights are running totals, since the cases share one curve: key 0 is at 1
    // after the second case and at 2 after the third.
    const struct {
        const wchar_t* key;
        std::vector<float> ys;
    } cases[] = {{L"1.9", {0, 1, 0}}, {L"-0.5", {1, 1, 0}}, {L"{0, 2}", {2, 1, 1}}, {L"7", {2, 1, 1}}};
    for (const auto& c : cases) {
        ASSERT_EQ(run(std::wstring(L"J:editTranslationKeyframePosition(") + c.key + L", S:vector(0, 1, 0))"), L"");
        const std::vector<XVector3> now = positions();
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(now[k].Y(), c.ys[k], 1e-5f) << KQutils::wstringToString(c.key) << " key " << k;
    }
}

TEST_F(LuaTrajectoryFunctionsTest, InsertingAndDeletingRenumberTheCurve)
{
    // The inserted key takes index 1 and the former keys 1 and 2 move up. Deleting it must close
    // the gap again, so the orders read 0, 1, 2 with none skipped.
    line({0, 1, 2});
    ASSERT_EQ(run(L"J:insertTranslationKeyframe(1, S:vector(5, 0, 0))"), L"");
    EXPECT_EQ(positions(),
              (std::vector<XVector3>{XVector3(0, 0, 0), XVector3(5, 0, 0), XVector3(1, 0, 0), XVector3(2, 0, 0)}));
    ASSERT_EQ(run(L"J:deleteTranslationKeyframe(1)"), L"");
    const std::vector<StoredKey> left = keys();
    ASSERT_EQ(left.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(left[std::size_t(k)].order, k);

    line({3});
    // Four keys stand here, the three left by the deletion and the one just appended, and the call
    // brings them to six.
    ASSERT_EQ(run(L"J:insertInBetweenTranslationKeyframe(3, 1)"), L"");
    EXPECT_EQ(keys().size(), 6u);
}

TEST_F(LuaTrajectoryFunctionsTest, ContinuityNamesAreExact)
{
    // The three vectors are input tangent, position and output tangent, so the tangents start with
    // the unequal lengths 1 and 3. Coupling gives both the mean, (1 + 3) / 2 = 2.
    ASSERT_EQ(run(L"J:appendTranslationKeyframe(S:vector(0, 1, 0), S:vector(0, 0, 0), S:vector(3, 0, 0))"), L"");
    // A name that doesn't match is ignored without a Lua error, and the key keeps the type it had.
    ASSERT_EQ(run(L"J:editTranslationKeyframeContinuityType(0, 'Linear')"), L"");
    EXPECT_EQ(keys()[0].continuity, L"broken");
    ASSERT_EQ(run(L"J:editTranslationKeyframeContinuityType(0, 'linearCoupled')"), L"");
    const StoredKey key = keys()[0];
    EXPECT_EQ(key.continuity, L"linearCoupled");
    EXPECT_NEAR(key.in.DistanceTo(key.position), 2.0f, 1e-4f);
    EXPECT_NEAR(key.out.DistanceTo(key.position), 2.0f, 1e-4f);
    // Mirror images through the key, on one line with it.
    EXPECT_TRUE(XVector3(key.in.X() + key.out.X(), key.in.Y() + key.out.Y(), key.in.Z() + key.out.Z())
                    .IsEqual(XVector3(2 * key.position.X(), 2 * key.position.Y(), 2 * key.position.Z()), 1e-4f));
}

TEST_F(LuaTrajectoryFunctionsTest, ARotationKeysInterpolationTypeChangesWithoutItsContinuityType)
{
    line({0, 1, 2});
    ASSERT_EQ(run(L"J:attachRotationKeyframe(1, S:quaternion())"), L"");
    // The continuity type is set first, so that an interpolation edit which also reset it would
    // show in the last check.
    ASSERT_EQ(run(L"J:editRotationKeyframeContinuityType(1, 'linear')"), L"");
    ASSERT_EQ(run(L"J:editRotationKeyframeInterpolationType(1, 'spline')"), L"");
    const XAttribute key = trajectory.RotationKeyframesArray().Attribute(0);
    EXPECT_EQ(key.Attribute(4).EnumerationString(), L"spline");
    EXPECT_EQ(key.Attribute(5).EnumerationString(), L"linear");
}

TEST_F(LuaTrajectoryFunctionsTest, RotationKeysAttachOnceAndSlideWithinThePath)
{
    line({0, 1, 2, 3});
    ASSERT_EQ(run(L"J:attachRotationKeyframe(1, S:quaternion())"), L"");
    // The new attach point is 0.0005 away from the existing one, which counts as the same place,
    // while 1.002 further down counts as a new one. A refusal is a log line and not a Lua error,
    // and its wording differs between the two-argument form and the longer ones.
    const struct {
        const wchar_t* call;
        const wchar_t* message;
    } refused[] = {
        {L"J:attachRotationKeyframe(1.0005, S:quaternion())", L"at that attachPoint."},
        {L"J:attachRotationKeyframe(1.0005, S:quaternion(), S:vector(1, 0, 0))", L"at that attach point."},
        {L"J:attachRotationKeyframe(1.0005, S:vector(1, 0, 0), S:quaternion(), S:vector(1, 0, 0))",
         L"at that attach point."},
    };
    for (const auto& c : refused) {
        // Cleared for each call, so the last line can't be a refusal left by the case before.
        logger.lines.clear();
        ASSERT_EQ(run(c.call), L"");
        ASSERT_FALSE(logger.lines.empty()) << KQutils::wstringToString(c.call);
        EXPECT_NE(logger.lines.back().text.find(std::wstring(L"A rotation keyframe already exists ") + c.message),
                  std::wstring::npos);
    }
    ASSERT_EQ(run(L"J:attachRotationKeyframe(1.002, S:quaternion())"), L"");
    EXPECT_EQ(attachPoints().size(), 2u);
    ASSERT_EQ(run(L"J:deleteRotationKeyframe(1.002)"), L"");

    // Four keys give a path from 0 to 3, so an edit by 5 stops at 3 and one by -5 stops at 0. The
    // second edit has to address the key by its new attach point, 3.
    ASSERT_EQ(run(L"J:editRotationKeyframeAttachPoint(1, 5)"), L"");
    EXPECT_EQ(attachPoints(), std::vector<float>{3.0f});
    ASSERT_EQ(run(L"J:editRotationKeyframeAttachPoint(3, -5)"), L"");
    EXPECT_EQ(attachPoints(), std::vector<float>{0.0f});

    // Two quarter turns about Z make a half turn.
    ASSERT_EQ(run(L"S:setAngularUnits('Degrees') q = S:quaternion() q:setAxisAngle(S:vector(0, 0, 1), 90) "
                  L"J:editRotationKeyframeOrientation(0, q) J:editRotationKeyframeOrientation(0, q)"),
              L"");
    // The orientations accumulate: one quarter turn has a Z of about 0.707, two have 1. The
    // absolute value is taken because a quaternion and its negative are the same rotation.
    XQuaternion orientation;
    trajectory.QuaternionFromAttribute(trajectory.RotationKeyframesArray().Attribute(0), 2, orientation);
    EXPECT_NEAR(std::abs(orientation.Z()), 1.0f, 1e-4f);
}

TEST_F(LuaTrajectoryFunctionsTest, RotationsTakeAnglesAndFramesInDisplayUnits)
{
    // Laid out before the units change, so the keys are 1 m apart and not 1 cm. Seen from the
    // frame, key 0 is at (-1, 0, 0), which a quarter turn takes to (0, -1, 0).
    line({0, 1});
    ASSERT_EQ(run(L"S:setLinearUnits('Centimetres') S:setAngularUnits('Degrees')"), L"");
    // A quarter turn about Z of a frame at 100 cm: key 1 (1 m along X)
    // turns about the frame's origin at 1 m, so it stays where it is; key 0
    // swings from the origin to (1, -1, 0).
    ASSERT_EQ(run(L"m = S:matrix() m:setTranslation(S:vector(100, 0, 0)) "
                  L"J:rotateTranslationKeyframePosition({0, 1}, {1, 0, 1}, m, S:vector(0, 0, 90))"),
              L"");
    const std::vector<XVector3> turned = positions();
    EXPECT_TRUE(turned[0].IsEqual(XVector3(1, -1, 0), 1e-4f)) << turned[0].X() << ", " << turned[0].Y();
    EXPECT_TRUE(turned[1].IsEqual(XVector3(1, 0, 0), 1e-4f));
}

TEST_F(LuaTrajectoryFunctionsTest, SafeGuardsShieldKeysButNotRotationKeys)
{
    // Key 0 and the rotation key attached to it both sit at the guard's centre, and key 2 lies
    // outside its radius of 0.5. The ball of radius 10 reaches all of them, so any difference in
    // the result comes from the guard.
    line({0, 1, 2});
    ASSERT_EQ(run(L"J:attachRotationKeyframe(0, S:quaternion())"), L"");
    ASSERT_EQ(run(L"J:addSafeGuard(S:vector(0, 0, 0), 0.5, {1, 1, 0}) J:useSafeGuards(true)"), L"");
    ASSERT_EQ(run(L"J:editTranslationKeyframePositionBallOfInfluence(S:vector(0, 0, 0), 10, {10, 1, 0}, "
                  L"S:vector(0, 1, 0))"),
              L"");
    EXPECT_NEAR(positions()[0].Y(), 0.0f, 1e-6f) << "inside the guard's hard radius";
    EXPECT_GT(positions()[2].Y(), 0.0f);
    ASSERT_EQ(run(L"q = S:quaternion() q:setAxisAngle(S:vector(0, 0, 1), 1) "
                  L"J:editRotationKeyframeOrientationBallOfInfluence(S:vector(0, 0, 0), 10, {10, 1, 0}, q)"),
              L"");
    XQuaternion orientation;
    trajectory.QuaternionFromAttribute(trajectory.RotationKeyframesArray().Attribute(0), 2, orientation);
    // In degrees, a turn of 1 has a quaternion Z of sin(0.5°), about 0.0087, while an orientation
    // left alone would give 0.
    EXPECT_GT(std::abs(orientation.Z()), 1e-3f);
}

TEST_F(LuaTrajectoryFunctionsTest, RayPicksAnswerAFractionOfThePath)
{
    // The path is 2 m long, so 50 cm along it is 0.5 / 2 = 0.25. In the perspective call both
    // points have x at 150 cm, which gives 1.5 / 2 = 0.75.
    line({0, 2});
    ASSERT_EQ(run(L"S:setLinearUnits('Centimetres')"), L"");
    EXPECT_NEAR(number(L"J:findRayClosestPointOnCurveParallelProjection(S:vector(0, 0, -1), S:vector(50, 0, 5))"), 0.25,
                1e-3);
    EXPECT_NEAR(number(L"J:findRayClosestPointOnCurvePerspectiveProjection(S:vector(0, 0, 1), S:vector(150, 0, 100), "
                       L"S:vector(150, 0, 50))"),
                0.75, 1e-3);
}

TEST_F(LuaTrajectoryFunctionsTest, MissingPlainArgumentsAndOtherReceiversChangeNothing)
{
    line({0, 1});
    const std::vector<StoredKey> before = keys();
    // Each call has nil for an argument or leaves some off the end. None may raise an error, each
    // must answer its receiver, and the curve must stay as it was.
    const wchar_t* calls[] = {
        L"J:editTranslationKeyframeInputTangent(nil, S:vector(5, 5, 5))",
        L"J:editTranslationKeyframePositionBallOfInfluence(S:vector(0, 0, 0), nil, {1, 1, 0}, S:vector(0, 1, 0))",
        L"J:bendTranslationKeyframePosition({0}, {1, 1, 0}, S:vector(0, 0, 1))",
        L"J:insertTranslationKeyframe(nil, S:vector(9, 9, 9))",
        L"J:fitSampledCurveTranslation(4)",
        L"J:addSafeGuard(S:vector(0, 0, 0))",
    };
    for (const wchar_t* call : calls) {
        ASSERT_EQ(object(call), trajectory) << KQutils::wstringToString(call);
        const std::vector<StoredKey> now = keys();
        ASSERT_EQ(now.size(), before.size()) << KQutils::wstringToString(call);
        for (std::size_t k = 0; k < now.size(); ++k)
            EXPECT_TRUE(now[k].position.IsEqual(before[k].position) && now[k].in.IsEqual(before[k].in))
                << KQutils::wstringToString(call);
    }
    // Safe guards are kept in an array of their own, which the comparison of keys above doesn't
    // cover.
    EXPECT_EQ(trajectory.SafeGuardsArray().ArraySize(), 0);

    // A trajectory function called on a joint's table.
    ASSERT_EQ(run(L"N = S:createObject('Joint')"), L"");
    // Checked first, because two empty handles could compare equal below and hide a failed
    // creation.
    ASSERT_TRUE(object(L"N").IsValid());
    // The dot call passes N as the receiver in place of J. The function must answer N unchanged
    // and raise nothing.
    EXPECT_EQ(object(L"J.appendTranslationKeyframe(N, S:vector(1, 0, 0))"), object(L"N"));
    EXPECT_EQ(object(L"J.deleteTranslationKeyframe(N, 0)"), object(L"N"));
}

} // namespace lua_trajectory_functions_test
} // namespace KQX::test
