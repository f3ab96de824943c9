/*
 * Checks the 4x4 matrix against its row-vector convention: a point multiplies from the left, rows
 * 0 to 2 hold the images of the axes, and row 3 holds the translation. Small helpers build pure
 * moves and pure turns and send a point through a matrix, so some results can be worked out by
 * hand. Other checks rest on identities: an inverse cancels its matrix, a reader returns what its
 * setter was given, and two routes to one orientation agree.
 */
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

// Entry i pairs with row i of kOrderAxes, so the two tables must keep the same order. Code 8, for
// example, sits at index 4 and turns about z, then x, then y.
constexpr int kOrderCodes[] = {0, 2, 4, 6, 8, 10};
/// The axes of each order code, in the order their turns apply.
constexpr int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

KQMatrix4 translation(float x, float y, float z)
{
    KQMatrix4 m;
    m.translate(KQVector3(x, y, z));
    return m;
}

KQMatrix4 turnAbout(const KQVector3& axis, float angle)
{
    KQMatrix4 m;
    m.setOrientationFromAxisAndAngle(axis, angle);
    return m;
}

KQVector4 point(const KQMatrix4& m, float x, float y, float z)
{
    KQVector4 p(x, y, z, 1);
    p *= m;
    return p;
}

TEST(KQMatrix4Test, ProductAppliesTheLeftMatrixFirst)
{
    // The origin tells the two orders apart. Moving first takes it to (1, 0, 0), which the quarter
    // turn carries to (0, 1, 0); turning first leaves it in place, so it ends at (1, 0, 0).
    const KQMatrix4 move = translation(1, 0, 0), quarter = turnAbout(KQVector3(0, 0, 1), kPi / 2);
    EXPECT_TRUE(point(move * quarter, 0, 0, 0).equals(KQVector4(0, 1, 0, 1), 1e-6));
    EXPECT_TRUE(point(quarter * move, 0, 0, 0).equals(KQVector4(1, 0, 0, 1), 1e-6));
    EXPECT_TRUE(matricesNear(KQMatrix4() * quarter, quarter, 0.0f));
}

TEST(KQMatrix4Test, AffineInverseUndoesTheMatrixAndRefusesSingularOnes)
{
    RandomSource random(3);
    for (int i = 0; i < 30; ++i) {
        const KQMatrix4 m = random.affine();
        KQMatrix4 inverse;
        ASSERT_TRUE(m.getAffineInverse(inverse));
        EXPECT_TRUE(matricesNear(m * inverse, KQMatrix4(), 2e-5f));
        EXPECT_TRUE(matricesNear(inverse * m, KQMatrix4(), 2e-5f));
    }
    KQMatrix4 flat = translation(1, 2, 3);
    // Zeroing the z axis row makes the matrix singular. The call must return false and leave its
    // output argument alone, which is why that argument starts as a recognisable translation and
    // not as the identity.
    flat[2].setElements(0, 0, 0, 0);
    KQMatrix4 untouched = translation(4, 5, 6);
    EXPECT_FALSE(flat.getAffineInverse(untouched));
    EXPECT_TRUE(matricesNear(untouched, translation(4, 5, 6), 0.0f));
}

TEST(KQMatrix4Test, SpaceConversionsInvertEachOther)
{
    RandomSource random(21);
    for (int i = 0; i < 30; ++i) {
        const KQMatrix4 m = random.affine(), a = random.affine(), b = random.affine();
        KQMatrix4 world = m;
        world.fromLocaltoGlobal(a);
        EXPECT_TRUE(matricesNear(world, m * a, 0.0f));
        KQMatrix4 back = world;
        ASSERT_TRUE(back.fromGlobaltoLocal(a));
        EXPECT_TRUE(matricesNear(back, m, 1e-4f));

        // From a to b is the way through the world: local to a's parent, then
        // local to b; converting back from b to a restores the matrix.
        KQMatrix4 inB = m;
        ASSERT_TRUE(inB.fromAtoB(a, b));
        KQMatrix4 viaWorld = m;
        viaWorld.fromLocaltoGlobal(a);
        ASSERT_TRUE(viaWorld.fromGlobaltoLocal(b));
        EXPECT_TRUE(matricesNear(inB, viaWorld, 1e-4f));
        ASSERT_TRUE(inB.fromAtoB(b, a));
        EXPECT_TRUE(matricesNear(inB, m, 2e-4f));
    }
    KQMatrix4 singular;
    // A scale of 0 clears the 3x3 part, so there is no inverse for converting into this space.
    // Both calls report false and m keeps its value.
    singular.scale(0.0f);
    KQMatrix4 m = translation(1, 2, 3);
    EXPECT_FALSE(m.fromGlobaltoLocal(singular));
    EXPECT_FALSE(m.fromAtoB(KQMatrix4(), singular));
    EXPECT_TRUE(matricesNear(m, translation(1, 2, 3), 0.0f));
}

TEST(KQMatrix4Test, EulerOrdersComposeTurnsAboutTheParentAxesInTheirOrder)
{
    RandomSource random(31);
    for (int index = 0; index < 6; ++index) {
        const KQVector3 angles = random.vector(-3, 3);
        KQMatrix4 composed;
        // The angles are indexed by axis, not by position in the order. Code 4 has the axes 1, 2,
        // 0, so the loop turns by angles[1] about y, then angles[2] about z, then angles[0] about
        // x.
        for (int axis : kOrderAxes[index]) {
            if (axis == 0)
                composed.radRotateOrientationAboutGlobalX(angles[0]);
            else if (axis == 1)
                composed.radRotateOrientationAboutGlobalY(angles[1]);
            else
                composed.radRotateOrientationAboutGlobalZ(angles[2]);
        }
        KQMatrix4 m;
        m.setOrientationFromGeneralEulers(kOrderCodes[index], angles);
        EXPECT_TRUE(matricesNear(m, composed, 2e-6f)) << "code " << kOrderCodes[index];
    }
    // Codes outside the six read as XYZ.
    const KQVector3 angles(0.3f, -0.7f, 1.1f);
    KQMatrix4 xyz, other;
    xyz.setOrientationFromGeneralEulers(0, angles);
    for (int code : {1, 3, 12, -2}) {
        other.setOrientationFromGeneralEulers(code, angles);
        EXPECT_TRUE(matricesNear(other, xyz, 0.0f)) << code;
        KQVector3 read;
        other.getGeneralEulersFromOrientation(code, read);
        EXPECT_TRUE(vectorsNear(read, angles, 2e-6f)) << code;
    }
}

TEST(KQMatrix4Test, EulerAnglesRoundTripInEveryOrder)
{
    RandomSource random(41);
    for (int index = 0; index < 6; ++index) {
        const int code = kOrderCodes[index];
        // Only the axis turned second needs its angle kept within a quarter turn for a unique
        // reading. Code 2 has the axes 0, 2, 1, so there angles[2] is the one narrowed below.
        const int middle = kOrderAxes[index][1];
        for (int i = 0; i < 100; ++i) {
            // Angles in the unique range: the middle one inside (-pi/2, pi/2).
            KQVector3 angles = random.vector(-3.1f, 3.1f);
            angles[middle] = random.uniform(-1.55f, 1.55f);
            KQMatrix4 m = random.affine();
            const KQVector3 translationBefore(m[3][0], m[3][1], m[3][2]);
            m.setOrientationFromGeneralEulers(code, angles);
            EXPECT_TRUE(vectorsNear(KQVector3(m[3][0], m[3][1], m[3][2]), translationBefore, 0.0f));
            m.scale(1.5f); // scale does not disturb the reading
            KQVector3 read;
            m.getGeneralEulersFromOrientation(code, read);
            EXPECT_TRUE(vectorsNear(read, angles, 5e-4f)) << "code " << code;
        }
        // Gimbal lock: the middle turn a quarter turn; the angles read back
        // may differ, the orientation they give may not.
        KQVector3 locked(0.4f, 0.4f, 0.4f);
        // With the middle turn at pi/2 the first and third turns share one line, so only a
        // combination of their angles is fixed. The check therefore rebuilds a matrix from the
        // angles read and compares matrices.
        locked[middle] = kPi / 2;
        KQMatrix4 m;
        m.setOrientationFromGeneralEulers(code, locked);
        KQVector3 read;
        m.getGeneralEulersFromOrientation(code, read);
        KQMatrix4 again;
        again.setOrientationFromGeneralEulers(code, read);
        EXPECT_TRUE(matricesNear(again, m, 2e-5f)) << "locked code " << code;
    }
}

TEST(KQMatrix4Test, QuaternionAndMatrixRoundTrip)
{
    RandomSource random(51);
    for (int i = 0; i < 200; ++i) {
        const KQVector4 q = random.unitQuaternion();
        KQMatrix4 m;
        m.setOrientationFromQuaternion(q);
        KQVector4 back;
        back.setQuaternionFromKQMatrix4(m);
        EXPECT_TRUE(sameRotation(back, q, 2e-6f));
    }
    // Half turns take the branches away from the trace.
    for (const KQVector3& axis : {KQVector3(1, 0, 0), KQVector3(0, 1, 0), KQVector3(0, 0, 1), KQVector3(1, 1, 0)}) {
        // At a half turn w is 0 and the trace is -1, so dividing by w would break down. About x
        // the diagonal is (1, -1, -1), with one clear largest entry; about (1, 1, 0) it is (0, 0,
        // -1), where x and y tie.
        KQVector4 q;
        q.setQuaternionFromAxisAndAngle(axis, kPi);
        KQMatrix4 m;
        m.setOrientationFromQuaternion(q);
        KQVector4 back;
        back.setQuaternionFromKQMatrix4(m);
        EXPECT_TRUE(sameRotation(back, q, 2e-6f)) << axis[0] << axis[1] << axis[2];
    }
    // A quarter turn about z takes x to y; the quaternion is normalised first.
    KQMatrix4 m;
    // The length is sqrt(8), so normalising gives about (0.707, 0, 0, 0.707): a half angle of 45
    // degrees about z.
    m.setOrientationFromQuaternion(KQVector4(2, 0, 0, 2));
    EXPECT_TRUE(matricesNear(m, turnAbout(KQVector3(0, 0, 1), kPi / 2), 1e-6f));
    EXPECT_TRUE(point(m, 1, 0, 0).equals(KQVector4(0, 1, 0, 1), 1e-6));
    m.setOrientationFromQuaternion(KQVector4(0, 0, 0, 0));
    EXPECT_TRUE(matricesNear(m, KQMatrix4(), 0.0f));
    // A zero 3x3 part reads as no turn at all, not as some half turn.
    m.scale(0.0f);
    KQVector4 fromZero;
    fromZero.setQuaternionFromKQMatrix4(m);
    EXPECT_TRUE(fromZero.equals(KQVector4(1, 0, 0, 0), 0.0));
    KQVector3 axis;
    float angle = 1.0f;
    m.getAxisAndAngleFromOrientation(axis, angle);
    EXPECT_EQ(angle, 0.0f);
}

TEST(KQMatrix4Test, AxisAngleAndTwistSwingReadersInvertTheirSetters)
{
    RandomSource random(61);
    for (int i = 0; i < 100; ++i) {
        KQVector3 axis = random.vector(-1, 1);
        // The range avoids both ends: near 0 the axis is poorly determined, and near pi an axis
        // and its opposite give almost the same turn.
        const float angle = random.uniform(0.01f, 3.1f);
        KQMatrix4 m = random.affine();
        m.setOrientationFromAxisAndAngle(axis, angle);
        KQVector3 readAxis;
        float readAngle = 0.0f;
        m.getAxisAndAngleFromOrientation(readAxis, readAngle);
        axis.normalize();
        EXPECT_TRUE(vectorsNear(readAxis, axis, 5e-4f));
        EXPECT_NEAR(readAngle, angle, 5e-5f);

        // Elements 1 and 2 form a swing vector whose length is the swing angle. With both within 2
        // it is at most sqrt(8), about 2.83, which stays below pi and reads back uniquely.
        const KQVector3 twistSwing(random.uniform(-3, 3), random.uniform(-2, 2), random.uniform(-2, 2));
        m.setOrientationFromTwistAndSwing(twistSwing);
        KQVector3 read;
        m.getTwistAndSwingFromOrientation(read);
        EXPECT_TRUE(vectorsNear(read, twistSwing, 5e-5f));
        // Here the elements are twist, swing and heading. The swing starts at 0.1 because without
        // a swing there is no heading to read back.
        const KQVector3 angles(random.uniform(-3, 3), random.uniform(0.1f, 3), random.uniform(-3, 3));
        m.setOrientationFromTwistAndSwingAngles(angles);
        m.getTwistAndSwingAnglesFromOrientation(read);
        EXPECT_TRUE(vectorsNear(read, angles, 5e-4f));
    }
    KQMatrix4 m;
    m.setOrientationFromAxisAndAngle(KQVector3(0, 0, 0), 1.0f);
    EXPECT_TRUE(matricesNear(m, KQMatrix4(), 0.0f));
}

TEST(KQMatrix4Test, OrientationSettersReplaceOnlyTheThreeByThreePart)
{
    const struct {
        const char* name;
        void (*set)(KQMatrix4&);
    } setters[] = {
        {"axis angle", [](KQMatrix4& m) { m.setOrientationFromAxisAndAngle(KQVector3(1, 2, 3), 0.5f); }},
        {"Euler", [](KQMatrix4& m) { m.setOrientationFromGeneralEulers(8, KQVector3(0.1f, 0.2f, 0.3f)); }},
        {"quaternion", [](KQMatrix4& m) { m.setOrientationFromQuaternion(KQVector4(1, 2, 3, 4)); }},
        {"twist swing", [](KQMatrix4& m) { m.setOrientationFromTwistAndSwing(KQVector3(0.1f, 0.2f, 0.3f)); }},
        {"twist swing angles", [](KQMatrix4& m) { m.setOrientationFromTwistAndSwingAngles(KQVector3(0.1f, 0.2f, 0.3f)); }},
    };
    for (const auto& setter : setters) {
        // The start values are ones a fresh orientation would not have: scale 5, a fourth column
        // of 9s and a 7 in the corner. The setter must drop the scale and clear the three 9s, yet
        // leave row 3 whole, including its 7.
        KQMatrix4 m(KQVector4(5, 0, 0, 9), KQVector4(0, 5, 0, 9), KQVector4(0, 0, 5, 9), KQVector4(1, 2, 3, 7));
        setter.set(m);
        KQVector3 scale;
        m.getScale(scale);
        EXPECT_TRUE(vectorsNear(scale, KQVector3(1, 1, 1), 1e-6f)) << setter.name; // scale dropped
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m[i][3], 0.0f) << setter.name;
        EXPECT_TRUE(m[3].equals(KQVector4(1, 2, 3, 7), 0.0)) << setter.name;
    }
}

TEST(KQMatrix4Test, TranslateAndScaleEditTheirOwnRows)
{
    KQMatrix4 m = turnAbout(KQVector3(0, 1, 0), 0.3f);
    // The offsets add up in row 3 without being turned by the orientation: (1, 2, 3) plus (1, 1,
    // 1) gives (2, 3, 4). The later scale leaves that row alone.
    m.translate(KQVector3(1, 2, 3));
    m.translate(KQVector3(1, 1, 1));
    m.scale(2.0f);
    EXPECT_TRUE(m[3].equals(KQVector4(2, 3, 4, 1), 0.0));
    KQMatrix4 expected = turnAbout(KQVector3(0, 1, 0), 0.3f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(vectorsNear(KQVector3(m[i][0], m[i][1], m[i][2]),
                                KQVector3(2 * expected[i][0], 2 * expected[i][1], 2 * expected[i][2]), 0.0f));
}

TEST(KQMatrix4Test, RemoveSwingKeepsTheTwistTheScaleAndTheTranslation)
{
    KQMatrix4 m;
    // A twist of 0.7 about x with a swing of (0.3, -0.5) in y and z; once the swing is gone, just
    // the turn about x may remain.
    m.setOrientationFromTwistAndSwing(KQVector3(0.7f, 0.3f, -0.5f));
    m.scale(2.0f);
    m.translate(KQVector3(1, 2, 3));
    m.removeSwing();
    KQMatrix4 expected;
    expected.setOrientationFromAxisAndAngle(KQVector3(1, 0, 0), 0.7f);
    expected.scale(2.0f);
    expected.translate(KQVector3(1, 2, 3));
    EXPECT_TRUE(matricesNear(m, expected, 2e-6f));
}

TEST(KQMatrix4Test, GetScaleReadsTheAxisRowLengths)
{
    RandomSource random(71);
    struct Case {
        KQVector3 rowScale;
    };
    // A row's length has no sign, so the mirrored row with factor -2 reads as 2. A factor of 0
    // collapses its axis, which must read as 0 without spoiling the other two.
    const Case cases[] = {{{1, 1, 1}}, {{2, 2, 2}}, {{1, 2, 3}}, {{0, 1, 0.001f}}, {{-2, 1, 1}}};
    for (const Case& c : cases) {
        KQMatrix4 m;
        m.setOrientationFromQuaternion(random.unitQuaternion());
        m.translate(KQVector3(5, 5, 5));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] *= c.rowScale[i];
        KQVector3 scale;
        m.getScale(scale);
        const KQVector3 expected(std::fabs(c.rowScale[0]), std::fabs(c.rowScale[1]), std::fabs(c.rowScale[2]));
        EXPECT_TRUE(vectorsNear(scale, expected, 2e-6f));
    }
    KQMatrix4 m;
    m.scale(3.0f);
    KQVector3 scale;
    m.getScale(scale);
    EXPECT_TRUE(vectorsNear(scale, KQVector3(3, 3, 3), 0.0f));
    EXPECT_TRUE(vectorsNear(KQVector3(m[3][0], m[3][1], m[3][2]), KQVector3(0, 0, 0), 0.0f));
}

TEST(KQMatrix4Test, InPlaceRotationsTurnLocallyOrAboutTheParentAxes)
{
    const KQMatrix4 start = turnAbout(KQVector3(1, 0, 0), kPi / 2) * translation(4, 5, 6);
    // About the parent's z: x stays x turned to y; the position stays.
    KQMatrix4 global = start;
    // The axis has length 7 to show that it need not be normalised. The point (1, 0, 0) lies one
    // step along x from the position (4, 5, 6); the turn swings that step to y, giving (4, 6, 6).
    global.radRotateOrientationAboutArbitraryAxis(KQVector3(0, 0, 7), kPi / 2);
    KQMatrix4 globalZ = start;
    globalZ.radRotateOrientationAboutGlobalZ(kPi / 2);
    EXPECT_TRUE(matricesNear(global, globalZ, 1e-6f));
    EXPECT_TRUE(point(global, 1, 0, 0).equals(KQVector4(4, 6, 6, 1), 1e-5));
    // About its own z (a local Euler turn): its z axis is the parent's -y.
    KQMatrix4 local = start;
    // A turn about the matrix's own axis goes on the left of start. The point (1, 0, 0) first
    // becomes (0, 1, 0), which start's turn about x maps to one step along z, giving (4, 5, 7).
    local.radRotateOrientation(0, KQVector3(0, 0, kPi / 2));
    EXPECT_TRUE(matricesNear(local, turnAbout(KQVector3(0, 0, 1), kPi / 2) * start, 1e-6f));
    EXPECT_TRUE(point(local, 1, 0, 0).equals(KQVector4(4, 5, 7, 1), 1e-5));
}

} // namespace
