// The rotation value: normalisation after every change, the two component
// orders handed to the math engine, conversions to and from matrices, Euler
// angles, axis and angle, and the space conversions.

#include "core/database/XDatabase.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace KQX::test {
namespace quaternion_value_test {

constexpr float Pi = 3.14159265f;
// Sine and cosine of 45 degrees. A quarter turn stores its half angle, so its axis element and its
// w are both about 0.7071.
const float Half = std::sqrt(0.5f);

// Compares signed elements, so q and -q count as different here. Use `expectSameRotation` where a
// method may return either sign.
void expectQuaternion(const XQuaternion& q, float x, float y, float z, float w, float tolerance = 1e-5f)
{
    EXPECT_NEAR(q.X(), x, tolerance);
    EXPECT_NEAR(q.Y(), y, tolerance);
    EXPECT_NEAR(q.Z(), z, tolerance);
    EXPECT_NEAR(q.W(), w, tolerance);
}

/// q and -q are the same rotation.
void expectSameRotation(const XQuaternion& a, const XQuaternion& b, float tolerance = 1e-5f)
{
    // For unit quaternions the absolute dot product is the cosine of half the angle between the
    // rotations. It is flat near 1: the default tolerance of 1e-5 still accepts rotations about
    // 0.009 radians apart.
    EXPECT_NEAR(std::fabs(a.DotProduct(b)), 1.0f, tolerance)
        << "(" << a.X() << ", " << a.Y() << ", " << a.Z() << ", " << a.W() << ") vs (" << b.X() << ", " << b.Y() << ", "
        << b.Z() << ", " << b.W() << ")";
}

// Builds the reference matrix with the math engine alone, so the conversions of `XQuaternion` are
// measured against something other than themselves. Only the three rotation rows are copied; the
// fourth row stays as the constructor set it.
XMatrix engineRotation(const XVector3& eulerAngles)
{
    KQ::KQMatrix4 engine;
    engine.setOrientationFromGeneralEulers(0, eulerAngles.AsMathEngineVector());
    KQP::Matrix34 m(1);
    for (int r = 0; r < 3; ++r)
        m.rows[r].set(engine[r][0], engine[r][1], engine[r][2]);
    return XMatrix(m);
}

TEST(QuaternionValueTest, IsAnUnboundIdentityObjectOfTypeQuaternion)
{
    EXPECT_EQ(XQuaternion::TypeID, L"Quaternion");
    EXPECT_EQ(XQuaternion::Definition.ObjectType(), L"Quaternion");
    EXPECT_TRUE(XQuaternion::Definition.NodeTypes().empty());
    // The definition hands back a raw pointer, which the `unique_ptr` deletes at the end of the
    // test. The cast below only borrows it.
    std::unique_ptr<XObject> made(XQuaternion::Definition.CreateObject(XDatabase::Undefined, 3));
    auto* q = dynamic_cast<XQuaternion*>(made.get());
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->IsValid());
    // The tolerance of 0 demands exact elements: a new object starts as the identity without
    // passing through rounding.
    expectQuaternion(*q, 0, 0, 0, 1, 0);
    EXPECT_TRUE(XQuaternion().IsIdentity());
}

struct NormalisationCase {
    float in[4];
    float out[4];
};

TEST(QuaternionValueTest, EveryConstructorAndSetterNormalises)
{
    // The last three rows are the edge cases. A zero length has no direction and becomes the
    // identity. The square of 1e-30 underflows to 0 in a float and the square of 4e30 overflows,
    // so a length summed from plain float squares would lose both inputs, although their
    // directions are well defined.
    const NormalisationCase cases[] = {
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{3, 0, 4, 0}, {0.6f, 0, 0.8f, 0}},
        {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{0, -2, 0, 0}, {0, -1, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{1e-30f, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 0, 3e30f, 4e30f}, {0, 0, 0.6f, 0.8f}},
    };
    for (const NormalisationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << ", " << c.in[1] << ", " << c.in[2] << ", " << c.in[3]);
        const float* o = c.out;
        expectQuaternion(XQuaternion(c.in[0], c.in[1], c.in[2], c.in[3]), o[0], o[1], o[2], o[3]);
        expectQuaternion(XQuaternion(c.in), o[0], o[1], o[2], o[3]);
        expectQuaternion(XQuaternion(KQ::KQVector4(c.in[0], c.in[1], c.in[2], c.in[3])), o[0], o[1], o[2], o[3]);
        expectQuaternion(XQuaternion(KQP::Quat(c.in[0], c.in[1], c.in[2], c.in[3])), o[0], o[1], o[2], o[3]);
        XQuaternion q;
        expectQuaternion(q.Set(c.in), o[0], o[1], o[2], o[3]);
        XQuaternion target;
        // `CopyTo` returns the object copied from, not the target, so a chained call goes on
        // working on the source.
        EXPECT_EQ(&q.CopyTo(target), &q);
        expectQuaternion(target, o[0], o[1], o[2], o[3]);
        EXPECT_TRUE(q.IsNormal());
        EXPECT_NEAR(q.Magnitude(), 1.0f, 1e-6f);
    }
}

TEST(QuaternionValueTest, ComponentOrdersAndIndexing)
{
    const XQuaternion q(1, 2, 3, 4);
    // The squares of 1, 2, 3 and 4 add up to 30, so the stored elements are the inputs divided by
    // the root of 30.
    const float n = 1.0f / std::sqrt(30.0f);
    EXPECT_NEAR(q[0], 1 * n, 1e-6f);
    EXPECT_NEAR(q[3], 4 * n, 1e-6f);
    // An index outside 0 to 3 reads as 0 on either side of the range instead of failing.
    EXPECT_EQ(q[4], 0.0f);
    EXPECT_EQ(q[-1], 0.0f);
    const KQ::KQVector4 elements = q.AsMathEngineVector();
    const KQ::KQVector4 engine = q.AsMathEngineQuaternionVector();
    EXPECT_EQ(elements[0], q.X());
    EXPECT_EQ(elements[3], q.W());
    // The engine's quaternion order puts w first and then x, y, z, while the plain vector keeps x,
    // y, z, w. Mixing up the two gives a valid but different rotation, which no length check would
    // notice.
    EXPECT_EQ(engine[0], q.W());
    EXPECT_EQ(engine[1], q.X());
    EXPECT_EQ(engine[3], q.Z());
    EXPECT_EQ(q.AsQuaternion().w, q.W());
    EXPECT_EQ(q.AsVector3().Z(), q.Z());

    XQuaternion reversed;
    // Reads w from the first slot: (1, 0, 0, 0) is the identity, and the 5 in the last slot of the
    // next case lands in z and is normalised to 1.
    expectQuaternion(reversed.SetReverseQuaternion(KQ::KQVector4(1, 0, 0, 0)), 0, 0, 0, 1, 0);
    expectQuaternion(reversed.SetReverseQuaternion(KQ::KQVector4(0, 0, 0, 5)), 0, 0, 1, 0, 0);
}

TEST(QuaternionValueTest, SetFromAVectorCopiesItWhileTheConstructorReadsEulerAngles)
{
    XQuaternion q;
    // The three numbers become x, y, z with w = 0, so (0, 0, 2) normalises to (0, 0, 1, 0), a half
    // turn about Z.
    expectQuaternion(q.Set(XVector3(0, 0, 2)), 0, 0, 1, 0);
    // The same numbers read as Euler angles are a turn of 2 radians about Z, stored with the half
    // angle of 1 radian. Swapping constructor and `Set` therefore changes the rotation without an
    // error.
    const XQuaternion euler{XVector3(0, 0, 2)};
    expectQuaternion(euler, 0, 0, std::sin(1.0f), std::cos(1.0f));
    const XVector3 back = euler.RotationEulerAngles();
    EXPECT_NEAR(back.Z(), 2, 1e-5f);
    EXPECT_NEAR(back.X(), 0, 1e-5f);
}

TEST(QuaternionValueTest, EqualityUsesTheToleranceOnEachElement)
{
    const XQuaternion a(0, 0, 0.6f, 0.8f);
    XQuaternion b = a;
    EXPECT_TRUE(a == b);
    // Half of 1e-3 radians spreads over x and y as about 4e-4 and 3e-4. That is more than the
    // default tolerance allows but well inside 1e-2.
    b.RotateX(1e-3f);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.IsEqual(b, 1e-2));
    EXPECT_FALSE(XQuaternion(0, 0, 0.05f, 1).IsIdentity());
    EXPECT_TRUE(XQuaternion(0, 0, 0.05f, 1).IsIdentity(0.1));
}

TEST(QuaternionValueTest, MatrixRoundTripsOnRandomRotations)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> angle(-Pi, Pi);
    for (int i = 0; i < 200; ++i) {
        // The middle angle stays within 0.49 Pi, just short of a quarter turn. There the first and
        // last axes line up and the three angles are no longer determined by the rotation.
        const XVector3 angles(angle(random), angle(random) * 0.49f, angle(random));
        const KQP::Matrix34 m = engineRotation(angles).AsMatrix();
        XQuaternion q;
        q.SetRotationMatrix(XMatrix(m));
        // Compares matrices rather than angles, because different Euler triples can describe one
        // rotation. The path is matrix to quaternion to angles and back to a matrix.
        const KQP::Matrix34 back = engineRotation(q.RotationEulerAngles()).AsMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(back(r, c), m(r, c), 2e-5f) << "case " << i << " row " << r << " col " << c;
        expectSameRotation(XQuaternion(angles), q);
    }
}

TEST(QuaternionValueTest, SetRotationMatrixDropsScaleAndShear)
{
    // A quarter turn about Z with the X row scaled by 3 and Y sheared along X.
    KQP::Matrix34 m(1);
    // Removing the X direction from the Y row (-1, 0.5, 0) leaves (-1, 0, 0), and scaling the rows
    // to unit length removes the 3 and the 7. What remains is the plain quarter turn about Z.
    m.rows[0].set(0, 3, 0);
    m.rows[1].set(-1, 0.5f, 0);
    m.rows[2].set(0, 0, 7);
    // A translation, which must leave the resulting quaternion untouched.
    m.rows[3].set(4, 5, 6);
    XQuaternion q;
    expectQuaternion(q.SetRotationMatrix(XMatrix(m)), 0, 0, Half, Half);
}

TEST(QuaternionValueTest, AxisAngleAndTwistSwingRoundTrips)
{
    XQuaternion q;
    // The axis has length 2 on purpose: only its direction counts, and `RotationAxis` below reads
    // it back with length 1.
    expectQuaternion(q.SetRotationAxisAngle(XVector3(0, 0, 2), Pi / 2), 0, 0, Half, Half);
    EXPECT_NEAR(q.RotationAngle(), Pi / 2, 1e-5f);
    const XVector3 axis = q.RotationAxis();
    EXPECT_NEAR(axis.Z(), 1, 1e-5f);

    const XVector3 twistSwing(0.4f, -0.3f, 0.2f);
    q.SetRotationTwistSwing(twistSwing);
    const XVector3 readTwistSwing = q.RotationTwistSwing();
    EXPECT_TRUE(readTwistSwing.IsEqual(twistSwing, 1e-5f));

    const XVector3 angles(0.4f, 0.5f, 1.0f);
    q.SetRotationTwistSwingAngles(angles);
    const XVector3 readAngles = q.RotationTwistSwingAngles();
    EXPECT_TRUE(readAngles.IsEqual(angles, 1e-5f));
}

TEST(QuaternionValueTest, ProductsAndConjugate)
{
    XQuaternion aboutX, aboutZ;
    aboutX.SetRotationAxisAngle(XVector3(1, 0, 0), Pi / 2);
    aboutZ.SetRotationAxisAngle(XVector3(0, 0, 1), Pi / 2);
    XQuaternion product;
    // The order of the factors shows in the sign of y: the vector parts contribute X cross Z,
    // which is -Y. With the arguments exchanged, y would be +0.5.
    expectQuaternion(product.Multiply(aboutX, aboutZ), 0.5f, -0.5f, 0.5f, 0.5f);
    // A rotation times its conjugate is no turn.
    XQuaternion inverse(aboutX);
    inverse.Conjugate();
    expectQuaternion(inverse, -Half, 0, 0, Half);
    EXPECT_TRUE(product.Multiply(aboutX, inverse).IsIdentity(1e-6));

    // Cross products of the vector parts, w = 0, normalised.
    XQuaternion cross(1, 0, 0, 1);
    // X cross Y gives Z. Its length is only 0.5 after the inputs are normalised, so the result is
    // normalised once more.
    expectQuaternion(cross.CrossProduct(XQuaternion(0, 1, 0, 1)), 0, 0, 1, 0);
    // The form with two arguments ignores what `cross` held before. Y cross X points along -Z, so
    // this also fixes the order of the operands.
    expectQuaternion(cross.CrossProduct(XQuaternion(0, 2, 0, 0), XQuaternion(3, 0, 0, 0)), 0, 0, -1, 0);
}

TEST(QuaternionValueTest, MatrixMultiplyIsTheRowVectorProductOfTheElements)
{
    KQP::Matrix34 stretchX(1);
    stretchX.rows[0].set(2, 0, 0);
    XQuaternion q(Half, 0, 0, Half);
    const float n = 1.0f / std::sqrt(5.0f);
    // The elements (x, y, z, w) are multiplied as a plain row vector: x doubles, w passes through,
    // and (2, 0, 0, 1) is divided by the root of 5. The matrix is not turned into a rotation
    // first, which would have dropped its scale.
    expectQuaternion(q.Multiply(XMatrix(stretchX)), 2 * n, 0, 0, n);
}

TEST(QuaternionValueTest, InterpolationsAndTheirEdgeCases)
{
    XQuaternion aboutZ;
    aboutZ.SetRotationAxisAngle(XVector3(0, 0, 1), Pi / 2);
    XQuaternion q;
    // Midway, the normalised linear form and the slerp agree by symmetry: the half angle is Pi /
    // 8. Away from the middle they differ, so the slerp is tested at 0.25.
    expectQuaternion(q.Interpolate(XQuaternion(), aboutZ, 0.5f), 0, 0, std::sin(Pi / 8), std::cos(Pi / 8));
    expectQuaternion(q.SphericalInterpolate(XQuaternion(), aboutZ, 0.25f), 0, 0, std::sin(Pi / 16), std::cos(Pi / 16));
    // The slerp takes the shorter arc: towards -aboutZ is the same path.
    XQuaternion negated(-aboutZ.X(), -aboutZ.Y(), -aboutZ.Z(), -aboutZ.W());
    XQuaternion shorter;
    // `q` still holds the slerp towards `aboutZ` from above and serves as the reference. Reusing
    // it in between would break this check.
    expectSameRotation(shorter.SphericalInterpolate(XQuaternion(), negated, 0.25f), q);
    // The linear form does not flip: q and -q meet at zero, which
    // normalises to the identity.
    XQuaternion meet(aboutZ);
    expectQuaternion(meet.Interpolate(negated, 0.5f), 0, 0, 0, 1);
}

// A turn about x, y or z applies after the orientation, about the axis of
// the space the orientation is given in: the identity turns, and any
// orientation turns as its matrix followed by the same turn does.
TEST(QuaternionValueTest, TurnsAboutTheAxesApplyAfterTheOrientation)
{
    expectQuaternion(XQuaternion().RotateX(Pi / 2), Half, 0, 0, Half);
    expectQuaternion(XQuaternion().RotateY(Pi / 2), 0, Half, 0, Half);
    expectQuaternion(XQuaternion().RotateZ(Pi / 2), 0, 0, Half, Half);
    using Turn = XQuaternion& (XQuaternion::*)(float);
    using MatrixTurn = XMatrix& (XMatrix::*)(float);
    // Pairs each quaternion turn with the matrix turn of the same axis, so one loop body can check
    // the three of them against `XMatrix`.
    const std::pair<Turn, MatrixTurn> axes[] = {{&XQuaternion::RotateX, &XMatrix::RotateX},
                                                {&XQuaternion::RotateY, &XMatrix::RotateY},
                                                {&XQuaternion::RotateZ, &XMatrix::RotateZ}};
    for (const XQuaternion& start : {XQuaternion(1, 0, 0, 1), XQuaternion(XVector3(0.3f, -0.7f, 1.1f))}) {
        for (const auto& [turn, matrixTurn] : axes) {
            XQuaternion turned(start);
            (turned.*turn)(0.8f);
            XMatrix expected;
            // With row vectors the left factor applies first, so this is the orientation followed
            // by the turn.
            expected.Multiply(XMatrix(start), (XMatrix().*matrixTurn)(0.8f));
            XQuaternion expectedRotation;
            expectSameRotation(turned, expectedRotation.SetRotationMatrix(expected));
        }
    }
    XQuaternion q(1, 0, 0, 1);
    // This is not a further turn like `RotateZ`. The quaternion's own axis is carried around the
    // given axis: half a turn about Z takes X to -X, while w, and with it the angle, stays.
    // Composing the two turns would give (0, Half, Half, 0).
    expectQuaternion(q.RotateAxisAngle(XQuaternion(0, 0, 1, 0), Pi), -Half, 0, 0, Half);
}

TEST(QuaternionValueTest, SpaceConversionsRoundTrip)
{
    const XMatrix parent = engineRotation(XVector3(0.3f, -0.7f, 1.1f));
    const XQuaternion world(XVector3(-0.4f, 0.2f, 0.9f));
    XQuaternion local(world);
    // The conversions change the object in place, hence the copies of `world` and `local` that
    // keep the originals for comparison.
    local.ConvertToLocalSpace(parent);
    XQuaternion again(local);
    expectSameRotation(again.ConvertToWorldSpace(parent), world);

    // The identity under the parent is the parent's own rotation.
    XQuaternion parentRotation;
    parentRotation.SetRotationMatrix(parent);
    XQuaternion identityInWorld;
    expectSameRotation(identityInWorld.ConvertToWorldSpace(parent), parentRotation);

    // From space A to B is world -> local of B after local of A -> world.
    const XMatrix other = engineRotation(XVector3(-1.0f, 0.1f, 0.4f));
    XQuaternion viaWorld(local);
    viaWorld.ConvertToWorldSpace(parent).ConvertToLocalSpace(other);
    XQuaternion direct(local);
    // The single call must equal the detour through world space built above, with the old parent
    // passed first and the new one second.
    expectSameRotation(direct.ConvertParentSpace(parent, other), viaWorld);
}

} // namespace quaternion_value_test
} // namespace KQX::test
