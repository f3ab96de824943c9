// The poly-Bezier curve of rotations: sizes and setters, evaluation at and
// between break points against closed forms, and the parameters it refuses.

#include "scenegraph/curves/CubicPolyBezierQuaternionCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace sg {
namespace quaternion_curve_test {

using KQP::Quat;
using KQP::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;

Quat aboutZ(float angle) { return Quat(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)); }

Quat axisAngle(Vector3 axis, float angle)
{
    axis.normalise();
    Quat q;
    q.fromAxisAngle(axis, angle);
    return q;
}

/// Whether a and b are the same rotation (q and -q are), component-wise
/// within tolerance.
::testing::AssertionResult sameRotation(const Quat& a, const Quat& b, float tolerance)
{
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0 ? -1.0f : 1.0f;
    const float diff = std::max({std::fabs(a.x - sign * b.x), std::fabs(a.y - sign * b.y), std::fabs(a.z - sign * b.z),
                                 std::fabs(a.w - sign * b.w)});
    if (diff <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

/// A curve of rotations about z: key k at break point bp[k] with the given
/// angle, outgoing and incoming angular speeds.
struct ZKey {
    float breakPoint, angle, inSpeed, outSpeed;
};

void fillAboutZ(CubicPolyBezier_quaternionCurve& curve, const std::vector<ZKey>& keys)
{
    for (unsigned int k = 0; k < keys.size(); ++k) {
        EXPECT_TRUE(curve.setBreakPoint(k, keys[k].breakPoint));
        EXPECT_TRUE(curve.setControlPoint(k, aboutZ(keys[k].angle)));
        if (k > 0) {
            EXPECT_TRUE(curve.setInControlTangent(k, Vector3(0, 0, keys[k].inSpeed)));
        }
        if (k + 1 < keys.size()) {
            EXPECT_TRUE(curve.setOutControlTangent(k, Vector3(0, 0, keys[k].outSpeed)));
        }
    }
}

TEST(QuaternionCurveTest, ListsAreSizedByTheKeyCount)
{
    const struct {
        unsigned int keys;
        size_t tangents;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 6}};
    for (const auto& c : cases) {
        const CubicPolyBezier_quaternionCurve curve(c.keys);
        EXPECT_EQ(curve.getBreakPoints().size(), c.keys);
        EXPECT_EQ(curve.getControlPoints().size(), c.keys);
        EXPECT_EQ(curve.getTangents().size(), c.tangents) << c.keys;
    }
}

// Each setter takes exactly the indices that name a slot; the others answer
// false rather than writing past a list.
TEST(QuaternionCurveTest, SettersRefuseIndicesWithoutASlot)
{
    CubicPolyBezier_quaternionCurve curve(3);
    const Vector3 v(1, 2, 3);
    const Quat q = aboutZ(1.0f);
    EXPECT_TRUE(curve.setBreakPoint(2, 1.0f));
    EXPECT_FALSE(curve.setBreakPoint(3, 1.0f));
    EXPECT_TRUE(curve.setControlPoint(2, q));
    EXPECT_FALSE(curve.setControlPoint(3, q));
    EXPECT_FALSE(curve.setInControlTangent(0, v));
    EXPECT_TRUE(curve.setInControlTangent(2, v));
    EXPECT_FALSE(curve.setInControlTangent(3, v));
    EXPECT_TRUE(curve.setOutControlTangent(1, v));
    EXPECT_FALSE(curve.setOutControlTangent(2, v));
    EXPECT_FALSE(curve.setOutControlTangent(std::numeric_limits<unsigned int>::max(), v));
    // In and out tangents interleave: key 1's in tangent at 1, its out at 2,
    // key 2's in tangent at 3.
    const std::vector<Vector3>& tangents = curve.getTangents();
    EXPECT_EQ(tangents[2].x, 1.0f);
    EXPECT_EQ(tangents[3].x, 1.0f);
    EXPECT_EQ(tangents[0].x, 0.0f);
    EXPECT_EQ(tangents[1].x, 0.0f);

    CubicPolyBezier_quaternionCurve empty(0);
    EXPECT_FALSE(empty.setBreakPoint(0, 0.0f));
    EXPECT_FALSE(empty.setControlPoint(0, q));
    EXPECT_FALSE(empty.setOutControlTangent(0, v));
}

TEST(QuaternionCurveTest, EqualKeysWithoutTangentsStayAtTheKey)
{
    const Quat key = axisAngle(Vector3(1, 2, -1), 0.8f);
    CubicPolyBezier_quaternionCurve curve(2);
    curve.setBreakPoint(1, 1.0f);
    curve.setControlPoint(0, key);
    curve.setControlPoint(1, key);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        Quat out;
        ASSERT_TRUE(curve.evaluate(t, out)) << t;
        EXPECT_TRUE(sameRotation(out, key, 1e-6f)) << t;
    }
}

// At a break point the key comes back as stored, even when it is not of
// unit length.
TEST(QuaternionCurveTest, EvaluationAtABreakPointReturnsTheKeyUnchanged)
{
    CubicPolyBezier_quaternionCurve curve(3);
    fillAboutZ(curve, {{0.0f, 0.0f, 0, 1}, {0.4f, 1.0f, 1, 1}, {1.0f, 1.5f, 1, 0}});
    const Quat stored(0.1f, 0.2f, 0.3f, 2.0f);
    curve.setControlPoint(1, stored);
    Quat out;
    ASSERT_TRUE(curve.evaluate(0.4f, out));
    EXPECT_EQ(out.x, stored.x);
    EXPECT_EQ(out.w, stored.w);
}

// Keys placed at constant angular speed, with that speed as every tangent,
// give a uniform rotation across spans of unequal length.
TEST(QuaternionCurveTest, ConstantAngularSpeedGivesAUniformRotation)
{
    CubicPolyBezier_quaternionCurve curve(3);
    fillAboutZ(curve, {{0.0f, 0.0f, kPi, kPi}, {0.25f, kPi / 4, kPi, kPi}, {1.0f, kPi, kPi, kPi}});
    for (float t = 0.0f; t <= 1.0f; t += 0.03125f) {
        Quat out;
        ASSERT_TRUE(curve.evaluate(t, out)) << t;
        EXPECT_TRUE(sameRotation(out, aboutZ(kPi * t), 2e-6f)) << t;
    }
}

// About one axis the rotations commute, so the angle must follow the scalar
// cubic Bezier whose end slopes are the key tangents: this pins which
// tangent each span uses and how it is scaled by the span's length.
TEST(QuaternionCurveTest, AngleAboutOneAxisFollowsTheScalarBezierOfItsTangents)
{
    const std::vector<ZKey> keys{{0.0f, 0.0f, 0.0f, 2.0f}, {0.4f, 1.0f, 3.0f, 0.5f}, {1.0f, 1.5f, 0.2f, 0.0f}};
    CubicPolyBezier_quaternionCurve curve(3);
    fillAboutZ(curve, keys);
    for (float t = 0.0f; t <= 1.0f; t += 0.025f) {
        const size_t b = t < keys[1].breakPoint ? 0 : 1;
        const ZKey& k0 = keys[b];
        const ZKey& k1 = keys[b + 1];
        const float h = k1.breakPoint - k0.breakPoint;
        const float u = (t - k0.breakPoint) / h;
        const float c[4] = {k0.angle, k0.angle + h * k0.outSpeed / 3, k1.angle - h * k1.inSpeed / 3, k1.angle};
        const float angle = (1 - u) * (1 - u) * (1 - u) * c[0] + 3 * u * (1 - u) * (1 - u) * c[1] +
                            3 * u * u * (1 - u) * c[2] + u * u * u * c[3];
        Quat out;
        ASSERT_TRUE(curve.evaluate(t, out)) << t;
        EXPECT_TRUE(sameRotation(out, aboutZ(angle), 2e-6f)) << t;
    }
}

// With tangents about different axes the curve still starts at its keys
// with the key tangents as angular velocities, and stays of unit length.
TEST(QuaternionCurveTest, GeneralSpanLeavesAndReachesItsKeysAlongTheTangents)
{
    const Quat q0 = axisAngle(Vector3(1, 0, 1), 0.5f);
    const Quat q1 = axisAngle(Vector3(0, 1, -2), 1.2f);
    const Vector3 outTangent(0.7f, -0.4f, 0.2f), inTangent(-0.3f, 0.9f, 0.5f);
    CubicPolyBezier_quaternionCurve curve(2);
    curve.setBreakPoint(0, 0.2f);
    curve.setBreakPoint(1, 0.7f);
    curve.setControlPoint(0, q0);
    curve.setControlPoint(1, q1);
    curve.setOutControlTangent(0, outTangent);
    curve.setInControlTangent(1, inTangent);

    for (float t = 0.2f; t <= 0.7f; t += 0.05f) {
        Quat out;
        ASSERT_TRUE(curve.evaluate(t, out));
        EXPECT_NEAR(out.magnitudeSquared(), 1.0f, 1e-5f) << t;
    }
    // Angular velocity at the ends in the key's own frame, from the small
    // rotations q* q(t) a step and two steps away (twice the vector part),
    // with the first-order error of the step cancelled.
    const float dt = 1e-3f;
    const auto smallRotation = [&](const Quat& key, float t) {
        Quat out, relative;
        EXPECT_TRUE(curve.evaluate(t, out));
        relative.multiply(Quat(-key.x, -key.y, -key.z, key.w), out);
        return Vector3(relative.x, relative.y, relative.z) * (relative.w < 0 ? -2.0f : 2.0f);
    };
    const auto velocity = [&](const Quat& key, float t, float direction) {
        const Vector3 one = smallRotation(key, t + direction * dt);
        const Vector3 two = smallRotation(key, t + direction * 2 * dt);
        return (one * 2.0f - two * 0.5f) * (direction / dt);
    };
    const Vector3 start = velocity(q0, 0.2f, 1.0f);
    const Vector3 end = velocity(q1, 0.7f, -1.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(start[c], outTangent[c], 5e-3f) << c;
        EXPECT_NEAR(end[c], inTangent[c], 5e-3f) << c;
    }
}

// Parameters outside [0, 1] or outside the break points (which need not
// span [0, 1]) are refused instead of reading before or past the lists;
// the output stays as it was.
TEST(QuaternionCurveTest, EvaluationWithoutASpanAnswersFalse)
{
    CubicPolyBezier_quaternionCurve inner(2);
    fillAboutZ(inner, {{0.2f, 0.0f, 1, 1}, {0.8f, 1.0f, 1, 1}});
    CubicPolyBezier_quaternionCurve full(2);
    fillAboutZ(full, {{0.0f, 0.0f, 1, 1}, {1.0f, 1.0f, 1, 1}});
    const CubicPolyBezier_quaternionCurve oneKey(1), noKeys(0);
    const struct {
        const CubicPolyBezier_quaternionCurve& curve;
        float t;
    } cases[] = {
        {inner, 0.1f},  {inner, 0.9f},  {inner, 1.0f},
        {full, -0.01f}, {full, 1.01f},  {full, std::numeric_limits<float>::quiet_NaN()},
        {oneKey, 0.0f}, {noKeys, 0.5f},
    };
    for (const auto& c : cases) {
        Quat out(9, 9, 9, 9);
        EXPECT_FALSE(c.curve.evaluate(c.t, out)) << c.t;
        EXPECT_EQ(out.x, 9.0f);
        EXPECT_EQ(out.w, 9.0f);
    }
    Quat out;
    EXPECT_TRUE(inner.evaluate(0.5f, out));
    EXPECT_TRUE(inner.evaluate(0.2f, out));
    EXPECT_TRUE(inner.evaluate(0.8f, out));
}

} // namespace quaternion_curve_test
} // namespace sg
