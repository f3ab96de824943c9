/*
 * Checks the four-element vector both as a homogeneous point and as a quaternion. Two element
 * orders are in play: the axis-angle, twist-swing and matrix functions use (w, x, y, z), while
 * quaternionMultiply and the space conversions use (x, y, z, w). toElements and toWxyz translate
 * between them, and a value must be in the right order before it reaches matrixOf or turn results
 * are compared with it. Many checks go through matrices, where the row-vector convention puts the
 * turn applied first on the left.
 */
#include "platform/kqutils/KQVector4.h"

#include "platform/kqutils/KQMatrix4.h"
#include "platform/kqutils/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KQ::KQMatrix4;
using KQ::KQVector3;
using KQ::KQVector4;
using KQ::testing::kPi;
using KQ::testing::matricesNear;
using KQ::testing::RandomSource;
using KQ::testing::sameRotation;
using KQ::testing::vectorsNear;

/// The quaternion (w, x, y, z) of the turn about `axis` by `angle`.
KQVector4 turn(const KQVector3& axis, float angle)
{
    KQVector4 q;
    q.setQuaternionFromAxisAndAngle(axis, angle);
    return q;
}

KQMatrix4 matrixOf(const KQVector4& wxyz)
{
    KQMatrix4 m;
    m.setOrientationFromQuaternion(wxyz);
    return m;
}

/// Element order (x, y, z, w) of a quaternion given as (w, x, y, z), and back.
KQVector4 toElements(const KQVector4& q) { return KQVector4(q[1], q[2], q[3], q[0]); }
// Moves w from the last place to the first: (2, 3, 4, 1) becomes (1, 2, 3, 4), which toElements
// turns back into (2, 3, 4, 1).
KQVector4 toWxyz(const KQVector4& q) { return KQVector4(q[3], q[0], q[1], q[2]); }

TEST(KQVector4Test, Normalize2GivesUnitLengthAndTheIdentityForZero)
{
    struct Case {
        KQVector4 in, out;
        float oldLength;
    };
    const Case cases[] = {
        {{0, 0, 0, 2}, {0, 0, 0, 1}, 2.0f},
        {{0, 0, 0, 0}, {0, 0, 0, 1}, 0.0f}, // identity quaternion in element order
        {{1e-30f, 0, -1e-30f, 0}, {0.70710678f, 0, -0.70710678f, 0}, 1.41421356e-30f},
        {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, 2.0f},
    };
    for (const Case& c : cases) {
        KQVector4 v = c.in;
        EXPECT_NEAR(v.normalize2(), c.oldLength, c.oldLength * 1e-6f);
        EXPECT_TRUE(v.equals(c.out, 1e-6)) << c.in[0] << " " << c.in[3];
    }
}

TEST(KQVector4Test, ProductsAndTolerance)
{
    const KQVector4 a(1, 2, 3, 4), b(5, 6, 7, 8);
    EXPECT_EQ(a * b, 70.0f);
    // The cross product uses the first three elements and sets the fourth to 0, so the 5 and 7
    // here must leave no trace.
    EXPECT_TRUE((KQVector4(1, 0, 0, 5) ^ KQVector4(0, 1, 0, 7)).equals(KQVector4(0, 0, 1, 0), 0.0));
    KQVector4 c(0, 1, 0, 3);
    c ^= KQVector4(1, 0, 0, 3);
    EXPECT_TRUE(c.equals(KQVector4(0, 0, -1, 0), 0.0));
    EXPECT_TRUE(a.equals(KQVector4(1, 2, 3, 4.0005f), 1e-3));
    EXPECT_FALSE(a.equals(KQVector4(1, 2, 3, 4.0005f), 1e-4));
    // A comparison with NaN is false, so equals must fail on it however wide the tolerance is.
    EXPECT_FALSE(a.equals(KQVector4(1, 2, std::nanf(""), 4), 1.0));
}

TEST(KQVector4Test, ProductWithAMatrixIsTheRowVectorProduct)
{
    KQMatrix4 m;
    m.setOrientationFromAxisAndAngle(KQVector3(0, 0, 1), kPi / 2);
    m.translate(KQVector3(10, 20, 30));
    // The fourth element decides whether the translation row counts. Both vectors turn from x to
    // y, but just the point, with 1, is then moved by (10, 20, 30) to (10, 21, 30).
    KQVector4 point(1, 0, 0, 1), direction(1, 0, 0, 0);
    point *= m;
    direction *= m;
    EXPECT_TRUE(point.equals(KQVector4(10, 21, 30, 1), 1e-5));
    EXPECT_TRUE(direction.equals(KQVector4(0, 1, 0, 0), 1e-6));
}

TEST(KQVector4Test, SlerpKeepsEndpointsAndTakesTheShorterArc)
{
    RandomSource random(11);
    for (int i = 0; i < 50; ++i) {
        const KQVector4 a = random.unitQuaternion(), b = random.unitQuaternion();
        KQVector4 r;
        r.slerp(a, b, 0.0f);
        EXPECT_TRUE(r.equals(a, 0.0));
        r.slerp(a, b, 1.0f);
        // Taking the shorter arc can mean ending at the negative of b, which is the same rotation,
        // so this end is compared as a rotation while the start must equal a exactly.
        EXPECT_TRUE(sameRotation(r, b, 0.0f));
        r.slerp(a, b, 0.5f);
        EXPECT_NEAR(r * r, 1.0f, 1e-5f);
    }
    // From the identity to a quarter turn about z given with w < 0: the
    // midpoint is the eighth turn, not the three-eighths turn the long way.
    const KQVector4 identity(1, 0, 0, 0);
    KQVector4 quarter = turn(KQVector3(0, 0, 1), kPi / 2);
    // Negating the four elements keeps the rotation but makes the dot product with the identity
    // about -0.707, which is the case where slerp has to switch sides.
    quarter.setElements(-quarter[0], -quarter[1], -quarter[2], -quarter[3]);
    KQVector4 middle;
    middle.slerp(identity, quarter, 0.5f);
    EXPECT_TRUE(sameRotation(middle, turn(KQVector3(0, 0, 1), kPi / 4), 1e-6f));
    // Nearly equal endpoints stay finite and of unit length.
    const KQVector4 near = turn(KQVector3(1, 0, 0), 1e-4f);
    // The two quaternions are only 5e-5 apart as angles. The cosine, 1 - 1.25e-9, rounds to 1 in a
    // float, so weights divided by the sine of that angle would become 0 / 0.
    middle.slerp(identity, near, 0.5f);
    EXPECT_TRUE(sameRotation(middle, turn(KQVector3(1, 0, 0), 5e-5f), 1e-6f));
    middle.slerp(identity, identity, 0.25f);
    EXPECT_TRUE(middle.equals(identity, 1e-7));
}

TEST(KQVector4Test, QuaternionMultiplyAppliesTheRightFactorFirst)
{
    RandomSource random(5);
    for (int i = 0; i < 20; ++i) {
        const KQVector4 a = random.unitQuaternion(), b = random.unitQuaternion();
        KQVector4 product;
        // The factors go in as (x, y, z, w) and the product comes out in the same order, so it
        // needs toWxyz before matrixOf can read it.
        product.quaternionMultiply(toElements(a), toElements(b));
        // Row vectors: b's matrix first, then a's.
        EXPECT_TRUE(matricesNear(matrixOf(toWxyz(product)), matrixOf(b) * matrixOf(a), 2e-6f));
    }
    KQVector4 xy;
    xy.quaternionMultiply(KQVector4(0, 0, 0, 1), KQVector4(0, 0, 0, 1));
    EXPECT_TRUE(xy.equals(KQVector4(0, 0, 0, 1), 0.0));
}

TEST(KQVector4Test, AxisAngleRoundTripsAndTheZeroAxis)
{
    RandomSource random(7);
    for (int i = 0; i < 50; ++i) {
        KQVector3 axis = random.vector(-3, 3);
        const float angle = random.uniform(0.01f, kPi - 0.01f);
        KQVector3 readAxis;
        float readAngle = 0.0f;
        turn(axis, angle).getAxisAndAngleFromQuaternion(readAxis, readAngle);
        axis.normalize();
        EXPECT_TRUE(vectorsNear(readAxis, axis, 1e-5f));
        EXPECT_NEAR(readAngle, angle, 2e-5f);
    }
    // A negative angle reads back as the positive angle about the reversed axis.
    KQVector3 axis;
    float angle = 0.0f;
    // The half angle is -0.5, so w stays positive and the sine is negative; the reader moves that
    // sign into the axis, giving -y and +1.
    turn(KQVector3(0, 1, 0), -1.0f).getAxisAndAngleFromQuaternion(axis, angle);
    EXPECT_TRUE(vectorsNear(axis, KQVector3(0, -1, 0), 1e-6f));
    EXPECT_NEAR(angle, 1.0f, 1e-6f);
    EXPECT_TRUE(turn(KQVector3(0, 0, 0), 2.0f).equals(KQVector4(1, 0, 0, 0), 0.0));
    KQVector4(1, 0, 0, 0).getAxisAndAngleFromQuaternion(axis, angle);
    EXPECT_TRUE(vectorsNear(axis, KQVector3(1, 0, 0), 0.0f));
    EXPECT_EQ(angle, 0.0f);
}

TEST(KQVector4Test, TwistAndSwingRoundTripAndMeaning)
{
    RandomSource random(13);
    for (int i = 0; i < 100; ++i) {
        // Twist in (-pi, pi), swing angle below pi: the unique range.
        const float twist = random.uniform(-3.0f, 3.0f), swing = random.uniform(0.0f, 3.0f);
        const float heading = random.uniform(-3.0f, 3.0f);
        const KQVector3 angles(twist, swing, heading);
        // The vector form replaces swing and heading by a vector in the y-z plane. A swing of 1
        // with heading pi/2 becomes (twist, 0, 1), a swing about z.
        const KQVector3 vector(twist, swing * std::cos(heading), swing * std::sin(heading));
        KQVector4 fromAngles, fromVector;
        fromAngles.setQuaternionFromTwistAndSwingAngles(angles);
        fromVector.setQuaternionFromTwistAndSwing(vector);
        EXPECT_TRUE(sameRotation(fromAngles, fromVector, 1e-6f));
        KQVector3 readAngles, readVector;
        fromAngles.getTwistAndSwingAnglesFromQuaternion(readAngles);
        fromVector.getTwistAndSwingFromQuaternion(readVector);
        EXPECT_TRUE(vectorsNear(readVector, vector, 2e-5f));
        // As the swing nears 0 the heading loses its meaning, so the angle form is compared only
        // above this limit. The vector form has no such gap, since its two swing elements simply
        // shrink to 0.
        if (swing > 1e-3f) {
            EXPECT_TRUE(vectorsNear(readAngles, angles, 2e-5f));
        }
        // The twist applies first: the x axis ends where the swing alone puts it.
        KQVector4 swingOnly;
        // Row 0 of a rotation matrix is the image of the x axis. A twist about x leaves that axis
        // where it is, so if the twist comes first, row 0 must match that of the swing alone; a
        // twist after the swing would carry it elsewhere.
        swingOnly.setQuaternionFromTwistAndSwing(KQVector3(0, vector[1], vector[2]));
        EXPECT_TRUE(vectorsNear(KQVector3(matrixOf(fromVector)[0][0], matrixOf(fromVector)[0][1], matrixOf(fromVector)[0][2]),
                                KQVector3(matrixOf(swingOnly)[0][0], matrixOf(swingOnly)[0][1], matrixOf(swingOnly)[0][2]),
                                2e-6f));
    }
    KQVector4 q;
    q.setQuaternionFromTwistAndSwing(KQVector3(0.5f, 0, 0));
    EXPECT_TRUE(sameRotation(q, turn(KQVector3(1, 0, 0), 0.5f), 1e-7f));
    q.setQuaternionFromTwistAndSwing(KQVector3(0, 0, 0.5f));
    EXPECT_TRUE(sameRotation(q, turn(KQVector3(0, 0, 1), 0.5f), 1e-7f));
    // A half-turn swing has no twist to split off (the swing may come out
    // about +y or -y: the same turn).
    KQVector3 read;
    // Here x is 0 and w is 0 apart from rounding, so a twist worked out from those two would be
    // noise. It must read as exactly 0.
    turn(KQVector3(0, 1, 0), kPi).getTwistAndSwingFromQuaternion(read);
    EXPECT_EQ(read[0], 0.0f);
    EXPECT_NEAR(std::fabs(read[1]), kPi, 1e-6f);
    EXPECT_NEAR(read[2], 0.0f, 1e-6f);
}

TEST(KQVector4Test, SpaceConversionsOfAnOrientationInvertEachOther)
{
    RandomSource random(17);
    for (int i = 0; i < 30; ++i) {
        const KQMatrix4 a = random.affine(), b = random.affine();
        const KQVector4 original = toElements(random.unitQuaternion());
        // The world orientation is the local one followed by the parent's
        // rotation; a uniform scale and the translation of the parent do not
        // change it.
        const KQVector4 parentRotation = random.unitQuaternion();
        // The parent is built from a known rotation, so the expected world orientation can be
        // formed without its scale of 3 and its translation.
        KQMatrix4 parent = matrixOf(parentRotation);
        parent.scale(3.0f);
        parent.translate(KQVector3(1, 2, 3));
        KQVector4 world = original;
        world.fromLocaltoGlobal(parent);
        KQVector4 expectedQuaternion;
        expectedQuaternion.setQuaternionFromKQMatrix4(matrixOf(toWxyz(original)) * matrixOf(parentRotation));
        EXPECT_TRUE(sameRotation(toWxyz(world), expectedQuaternion, 2e-6f));
        // With any affine matrices the conversions undo each other.
        KQVector4 q = original;
        q.fromLocaltoGlobal(a);
        ASSERT_TRUE(q.fromGlobaltoLocal(a));
        EXPECT_TRUE(sameRotation(q, original, 2e-5f));
        // From a to b and back again starts from the q just restored, so this result carries the
        // rounding of both round trips.
        ASSERT_TRUE(q.fromAtoB(a, b));
        ASSERT_TRUE(q.fromAtoB(b, a));
        EXPECT_TRUE(sameRotation(q, original, 2e-5f));
    }
    KQMatrix4 singular;
    singular.scale(0.0f);
    // A unit quaternion in (x, y, z, w) order, since 0.36 + 0.64 = 1. The failed conversions must
    // leave it exactly as it is.
    KQVector4 q(0, 0, 0.6f, 0.8f);
    EXPECT_FALSE(q.fromGlobaltoLocal(singular));
    EXPECT_FALSE(q.fromAtoB(KQMatrix4(), singular));
    EXPECT_TRUE(q.equals(KQVector4(0, 0, 0.6f, 0.8f), 0.0));
}

TEST(KQVector4Test, RotationsTurnTheFirstThreeElementsAndKeepTheFourth)
{
    // Each turn works on the result of the one before: x goes to y, y to z, z back to x, and the
    // last, negative turn takes x to -y. The 7 must survive all four.
    KQVector4 v(1, 0, 0, 7);
    v.radRotateZ(kPi / 2);
    EXPECT_TRUE(v.equals(KQVector4(0, 1, 0, 7), 1e-6));
    v.radRotateX(kPi / 2);
    EXPECT_TRUE(v.equals(KQVector4(0, 0, 1, 7), 1e-6));
    v.radRotateY(kPi / 2);
    EXPECT_TRUE(v.equals(KQVector4(1, 0, 0, 7), 1e-6));
    // The axis is taken from the first three elements, so its length of 3 and its fourth element
    // of 100 must not affect the turn.
    v.radArbitraryRotate(KQVector4(0, 0, 3, 100), -kPi / 2);
    EXPECT_TRUE(v.equals(KQVector4(0, -1, 0, 7), 1e-6));
}

} // namespace
