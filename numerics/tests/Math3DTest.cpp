/*
 * Pins down the conventions of Vector3, Quat and Matrix34. A matrix holds three axis rows and a
 * translation row and acts on row vectors, so a * b applies a first, whereas the quaternion
 * product a * b applies b first. Many tests compare two routes to one result, such as a product
 * against separate steps or a fast inverse against the general one, and several repeat a call with
 * the target aliasing an operand. Degenerate input such as zero lengths, opposite directions,
 * singular matrices and NaN has defined results that are checked too.
 */
#include "numerics/Math3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

using KQP::Matrix34;
using KQP::Quat;
using KQP::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// The three-value constructor sets w to 0, so a test that needs another w has to store it
// afterwards.
Vector3 withW(float x, float y, float z, float w)
{
    Vector3 v(x, y, z);
    v.w = w;
    return v;
}

// Compares x, y and z only; tests that care about w check it on their own.
void expectVec(const Vector3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// q and -q are the same rotation, so the sign of the dot product is dropped. Both must have unit
// length. The dot product is the cosine of half the angle between them, so a tolerance of 1e-5
// admits about 0.009 rad.
bool sameRotation(const Quat& a, const Quat& b, float tol)
{
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(d) - 1.0f) <= tol;
}

Quat axisAngle(float ax, float ay, float az, float angle)
{
    Vector3 axis(ax, ay, az);
    // The axes in the tests are given in any length, and the quaternion is built from a unit axis.
    axis.normalise();
    Quat q;
    q.fromAxisAngle(axis, angle);
    return q;
}

} // namespace

TEST(Math3DLayout, AlignmentAndSize)
{
    EXPECT_EQ(alignof(Vector3), 16u);
    EXPECT_EQ(alignof(Quat), 16u);
    EXPECT_EQ(alignof(Matrix34), 16u);
    // Four rows of 16 bytes each, the fourth component of every row included.
    EXPECT_EQ(sizeof(Matrix34), 64u);
    Vector3 stackValues[3];
    for (const Vector3& v : stackValues)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&v) % 16, 0u);
    // Here the alignment comes from the allocation, not from the compiler's stack layout.
    auto heap = std::make_unique<Matrix34>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(heap.get()) % 16, 0u);
}

// The fourth component takes part in no arithmetic: results built from three
// values carry w = 0, copies keep it, in-place operations leave it alone.
TEST(Vector3Test, FourthComponentRules)
{
    // Different w values, 7 and 9, show which operand a stray component came from.
    const Vector3 a = withW(1, 2, 3, 7);
    const Vector3 b = withW(4, 5, 6, 9);

    EXPECT_EQ(Vector3(1, 2, 3).w, 0.0f);
    EXPECT_EQ((a + b).w, 0.0f);
    EXPECT_EQ((a - b).w, 0.0f);
    EXPECT_EQ((a * 2.0f).w, 0.0f);
    EXPECT_EQ((-a).w, 0.0f);
    Vector3 s = a;
    EXPECT_EQ(s.w, 7.0f) << "copy keeps w";
    s.set(1, 1, 1);
    EXPECT_EQ(s.w, 0.0f);
    Vector3 t = b;
    // The target held 9 and the source 7, so a result of 0 means assign3 neither keeps nor copies
    // w.
    t.assign3(a);
    EXPECT_EQ(t.w, 0.0f);

    Vector3 inPlace = a;
    inPlace += b;
    inPlace *= 2.0f;
    inPlace.negate();
    inPlace.normalise();
    inPlace.cross(a, b);
    inPlace.lerp(a, b, 0.5f);
    EXPECT_EQ(inPlace.w, 7.0f) << "in-place operations keep w";

    Matrix34 m(1);
    // Row 3 is the translation: (1, 1, 1) moves to (2, 3, 4). Its w of 5 must not reach the point,
    // which keeps 11.
    m.rows[3] = withW(1, 2, 3, 5);
    Vector3 p = withW(1, 1, 1, 11);
    m.transformPointInPlace(p);
    EXPECT_EQ(p.w, 11.0f);
    expectVec(p, 2, 3, 4);
}

TEST(Vector3Test, BasicOperations)
{
    Vector3 c;
    c.cross(Vector3(1, 0, 0), Vector3(0, 1, 0));
    expectVec(c, 0, 0, 1);
    Vector3 alias(1, 0, 0);
    // The target is also an operand, so cross must finish reading it before it stores any
    // component.
    alias.cross(alias, Vector3(0, 1, 0));
    expectVec(alias, 0, 0, 1);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).dot(Vector3(4, 5, 6)), 32.0f);

    Vector3 zero(0, 0, 0);
    // A zero vector becomes the x axis, so the result still has unit length; the returned old
    // length of 0 is how a caller detects the case.
    EXPECT_EQ(zero.normalise(), 0.0f);
    expectVec(zero, 1, 0, 0);
    Vector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalise(), 5.0f);
    expectVec(v, 0.6f, 0, 0.8f);

    EXPECT_TRUE(KQP::equals(Vector3(1, 2, 3), Vector3(1, 2, 3), 0.0f));
    EXPECT_TRUE(KQP::equals(withW(1, 2, 3, 1), withW(1, 2, 3, 2), 0.0f));
    // A NaN component makes vectors unequal at any tolerance, the opposite of what
    // Matrix34::compare does.
    EXPECT_FALSE(KQP::equals(Vector3(NAN, 2, 3), Vector3(1, 2, 3), 1.0f));
    EXPECT_FALSE(Vector3(1, NAN, 0).isValid());
    // Only NaN makes a vector invalid; infinity passes.
    EXPECT_TRUE(Vector3(INFINITY, 0, 0).isValid());

    const Vector3 pts[] = {Vector3(1, 5, -1), Vector3(-2, 7, 0), Vector3(3, -4, 2)};
    Vector3 mn, mx;
    // The bounds are taken per component and need not be one of the points: the minimum here
    // combines x, y and z from three different ones.
    KQP::getBoundingBox(3, pts, mn, mx);
    expectVec(mn, -2, -4, -1);
    expectVec(mx, 3, 7, 2);
}

TEST(Vector3Test, Slerp)
{
    // Lengths 2 and 4 differ on purpose, so that blending of length shows as well as blending of
    // direction.
    const Vector3 a(2, 0, 0), b(0, 4, 0);
    Vector3 r;
    r.slerp(a, b, 0.0f);
    expectVec(r, 2, 0, 0);
    r.slerp(a, b, 1.0f);
    expectVec(r, 0, 4, 0);
    r.slerp(a, b, 0.5f);
    // Halfway in angle and in length: length 3 at 45 degrees.
    expectVec(r, 3 * std::sqrt(0.5f), 3 * std::sqrt(0.5f), 0, 1e-4f);

    // A zero vector has no direction to turn from, so the result is the plain linear blend, 0.25 *
    // 2 = 0.5.
    r.slerp(Vector3(0, 0, 0), Vector3(2, 2, 2), 0.25f);
    expectVec(r, 0.5f, 0.5f, 0.5f);

    // Opposite directions: the axis falls back to x.
    r.slerp(Vector3(0, 1, 0), Vector3(0, -1, 0), 0.5f);
    // Half of the 180 degree turn about x takes y to z.
    expectVec(r, 0, 0, 1, 1e-5f);
}

TEST(QuatTest, NormaliseAndRotationVectors)
{
    Quat z(0, 0, 0, 0);
    // The zero quaternion becomes the identity, and the returned 0 reports that it had no length.
    EXPECT_EQ(z.normalise(), 0.0f);
    EXPECT_EQ(z.w, 1.0f);

    Vector3 out;
    for (const Quat& q : {Quat(0, 0, 0, 1), Quat(0, 0, 0, -1)}) {
        q.toRotationVector(out, false);
        expectVec(out, 0, 0, 0);
    }

    Quat id;
    // Half of this angle has a cosine that rounds to 1 in float, so w must be exactly 1.
    id.fromRotationVector(Vector3(1e-8f, 0, 0), false);
    EXPECT_EQ(id.w, 1.0f);

    // w < 0 gives the rotation vector of -q: the shorter rotation.
    const Quat big = axisAngle(0, 0, 1, 1.5f * kPi); // 270 degrees about z
    big.toRotationVector(out, false);
    // 270 degrees one way is 90 degrees the other way, hence the negative z.
    expectVec(out, 0, 0, -0.5f * kPi, 1e-4f);

    // The flag selects the vector's length: the angle itself when false, tan(angle / 4) when true.
    // Both conversions must be given the same flag, or the rotation that comes back differs.
    for (bool flag : {false, true}) {
        const Quat q = axisAngle(1, 2, -1, 1.2f);
        q.toRotationVector(out, flag);
        Quat back;
        back.fromRotationVector(out, flag);
        EXPECT_TRUE(sameRotation(q, back, 1e-5f)) << "flag " << flag;
    }
}

// Below about 4.9e-4 rad the float w of a unit quaternion rounds to 1; the
// rotation vector must still carry the small angle (curve tangents and the
// keyframe controller's angular velocity are built from it).
TEST(QuatTest, SmallRotationsKeepTheirRotationVector)
{
    // The angles lie on both sides of the point where w rounds to 1, and the negative one checks
    // that the sign survives.
    for (const float angle : {1e-6f, 1e-5f, 1e-4f, 3e-4f, 4.8e-4f, 1e-3f, -2e-4f}) {
        for (const bool flag : {false, true}) {
            const Quat q = axisAngle(0, 0, 1, angle);
            Vector3 out;
            q.toRotationVector(out, flag);
            const float expected = flag ? std::tan(angle / 4) : angle;
            // The tolerance scales with the expected value. A fixed 1e-5 would accept a zero
            // result for the smallest angles.
            EXPECT_NEAR(out.z, expected, std::fabs(expected) * 1e-3f) << "angle " << angle << " flag " << flag;
            EXPECT_EQ(out.x, 0.0f);
            EXPECT_EQ(out.y, 0.0f);
            // The same small rotation through -q (w = -1 in float).
            q.scaled(-1.0f).toRotationVector(out, flag);
            EXPECT_NEAR(out.z, expected, std::fabs(expected) * 1e-3f) << "-q angle " << angle << " flag " << flag;
        }
    }
}

TEST(QuatTest, RotateVectorMatchesMatrix)
{
    const Quat q = axisAngle(0, 0, 1, kPi / 2);
    Vector3 out;
    q.rotateVector(Vector3(1, 0, 0), out);
    expectVec(out, 0, 1, 0);
    // A matrix built from a quaternion turns vectors the same way as the quaternion does, although
    // rotationZ with the same angle turns the other way.
    const Matrix34 m(q);
    Vector3 viaMatrix;
    m.rotateVector(Vector3(1, 0, 0), viaMatrix);
    expectVec(viaMatrix, 0, 1, 0);
}

// The product applies b first, then a, as q v q* composes; aliasing the
// result with an operand gives the same product.
TEST(QuatTest, MultiplyComposesRotations)
{
    const Quat a = axisAngle(0, 0, 1, kPi / 2);
    const Quat b = axisAngle(1, 0, 0, kPi / 2);
    Quat ab;
    ab.multiply(a, b);
    Vector3 viaProduct, viaSteps, step;
    ab.rotateVector(Vector3(0, 1, 0), viaProduct);
    b.rotateVector(Vector3(0, 1, 0), step);
    a.rotateVector(step, viaSteps);
    expectVec(viaProduct, viaSteps.x, viaSteps.y, viaSteps.z);
    // b takes y to z, and a leaves z alone. In the other order y would go to -x and stay there, so
    // this value tells the two orders apart.
    expectVec(viaProduct, 0, 0, 1);

    Quat aliased = a;
    aliased.multiply(aliased, b);
    EXPECT_FLOAT_EQ(aliased.x, ab.x);
    EXPECT_FLOAT_EQ(aliased.w, ab.w);
}

TEST(Vector3Test, DivisionAndDistance)
{
    const Vector3 q = withW(2, -4, 8, 5) / 2.0f;
    expectVec(q, 1, -2, 4);
    EXPECT_EQ(q.w, 0.0f);
    // The differences are 3, 4 and 0, giving a distance of 5.
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).distanceTo(Vector3(4, 6, 3)), 5.0f);
    EXPECT_FLOAT_EQ(withW(0, 0, 0, 9).distanceTo(Vector3(0, 0, 0)), 0.0f);
}

// toQuat after fromQuat returns the quaternion up to sign in each of the
// four branches of the trace method.
TEST(Matrix34Test, QuatRoundTripAllBranches)
{
    const struct {
        const char* branch;
        Quat q;
    } cases[] = {
        {"trace", axisAngle(1, 1, 0, 0.3f)},
        {"x", axisAngle(1, 0.05f, 0.02f, 3.0f)},
        {"y", axisAngle(0.03f, 1, 0.01f, 3.0f)},
        {"z", axisAngle(0.02f, 0.04f, 1, 3.0f)},
    };
    // The trace is 1 + 2 cos(angle): about 2.9 at 0.3 rad but about -0.98 at 3 rad. With a
    // negative trace the largest diagonal element picks the branch, which is why each remaining
    // case leans towards one axis.
    for (const auto& c : cases) {
        Matrix34 m(1);
        m.fromQuat(c.q);
        Quat back;
        m.toQuat(back);
        EXPECT_TRUE(sameRotation(c.q, back, 1e-5f)) << c.branch;
        Quat viaFromMatrix;
        viaFromMatrix.fromMatrix(m);
        EXPECT_TRUE(sameRotation(c.q, viaFromMatrix, 1e-5f)) << c.branch;
    }
}

TEST(Matrix34Test, ConstructionModes)
{
    const Matrix34 id(1);
    // The argument 1 builds the identity and 0 the zero matrix; tolerance 0 demands exact
    // elements.
    EXPECT_TRUE(id.compare(Matrix34(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0, 0, 0)), 0));
    EXPECT_EQ(id.translation().w, 0.0f);
    const Matrix34 zero(0);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(zero.rows[r].w, 0.0f);
    Matrix34 q(1);
    q.translation().set(5, 6, 7);
    // fromQuat replaces the three axis rows and must leave an existing translation alone.
    q.fromQuat(axisAngle(0, 1, 0, 1));
    expectVec(q.translation(), 5, 6, 7);
}

TEST(Matrix34Test, MultiplyAppliesLeftFirst)
{
    Matrix34 a(1), b(1);
    a.translation().set(1, 0, 0);
    b.rotationY(kPi / 2); // x goes to (0, 0, -1)
    const Matrix34 ab = a * b;
    Vector3 p;
    ab.transformPoint(Vector3(0, 0, 0), p);
    // The origin first moves to (1, 0, 0), and the rotation then carries it to -z. With b first it
    // would end at (1, 0, 0).
    expectVec(p, 0, 0, -1);

    // Aliasing the target with either operand gives the same result.
    Matrix34 aliasA = a;
    aliasA.multiply(aliasA, b);
    EXPECT_TRUE(aliasA.compare(ab, 1e-6f));
    Matrix34 aliasB = b;
    aliasB.multiply(a, aliasB);
    EXPECT_TRUE(aliasB.compare(ab, 1e-6f));
}

TEST(Matrix34Test, InverseTimesMatrixIsIdentity)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    for (int i = 0; i < 50; ++i) {
        // Adding 3 puts the diagonal between 1 and 5 while the other entries stay within 2 of
        // zero, which makes a nearly singular matrix unlikely. The fixed seed makes a run
        // repeatable.
        Matrix34 m(Vector3(u(rng) + 3, u(rng), u(rng)), Vector3(u(rng), u(rng) + 3, u(rng)),
                   Vector3(u(rng), u(rng), u(rng) + 3), Vector3(u(rng), u(rng), u(rng)));
        Matrix34 inv = m;
        ASSERT_TRUE(inv.invert());
        // The inverse is checked from both sides, translation row included.
        EXPECT_TRUE((inv * m).compare(Matrix34(1), 1e-4f)) << i;
        EXPECT_TRUE((m * inv).compare(Matrix34(1), 1e-4f)) << i;
    }
}

TEST(Matrix34Test, SingularInvertLeavesMatrixUnchanged)
{
    // Two equal axis rows make the determinant zero. invert must find this out before it stores
    // anything, as the exact comparison with the copy shows.
    Matrix34 m(Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(0, 0, 1), Vector3(4, 5, 6));
    const Matrix34 before = m;
    EXPECT_FALSE(m.invert());
    EXPECT_TRUE(m.compare(before, 0));
}

TEST(Matrix34Test, FastInverseAgreesOnRigidTransforms)
{
    // Pure rotation plus translation, without scale or skew: the kind of matrix on which
    // invertFast is expected to agree with invert.
    Matrix34 m(axisAngle(1, 2, 3, 0.7f));
    m.translation().set(3, -1, 2);
    Matrix34 fast = m, general = m;
    fast.invertFast();
    ASSERT_TRUE(general.invert());
    EXPECT_TRUE(fast.compare(general, 1e-5f));
    Vector3 p(1, 2, 3), q;
    m.transformPoint(p, q);
    Vector3 back;
    m.inverseTransformPoint(q, back);
    expectVec(back, 1, 2, 3);
}

TEST(Matrix34Test, RotationConventions)
{
    Matrix34 m(1);
    m.rotationZ(kPi / 2);
    Vector3 v;
    m.rotateVector(Vector3(1, 0, 0), v);
    expectVec(v, 0, -1, 0); // rotation about z by -angle under row vectors
    // Each rotation call replaces the previous one. Added to the z turn above, this one would have
    // left x at -y instead of -z.
    m.rotationY(kPi / 2);
    m.rotateVector(Vector3(1, 0, 0), v);
    expectVec(v, 0, 0, -1);
    // Source and target are the same vector, so the components must be read before the first is
    // written.
    m.inverseRotateVector(v, v);
    expectVec(v, 1, 0, 0);

    Matrix34 skew(Vector3(2, 0.1f, 0), Vector3(0.3f, 1, 0), Vector3(0, 0, 5), Vector3(1, 1, 1));
    // The x and y axes start with a dot product of 2 * 0.3 + 0.1 * 1 = 0.7; afterwards they are
    // perpendicular, and the translation is untouched.
    skew.orthonormalise();
    EXPECT_NEAR(skew.xAxis().magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(skew.xAxis().dot(skew.yAxis()), 0.0f, 1e-6f);
    expectVec(skew.translation(), 1, 1, 1);
}

// The XYZ convention: about the fixed x axis first, then y, then z; the
// angles come back from the rows, also through the branch near y = pi/2
// where only the sum of the x and z turns is defined.
TEST(Matrix34Test, EulerXYZRowsAndAngles)
{
    Matrix34 m(1);
    m.translation().set(4, 5, 6);
    m.fromEulerXYZ(0, 0, kPi / 2);
    // Row 0 is the image of x, so a positive z angle turns x to y here, opposite to rotationZ.
    expectVec(m.xAxis(), 0, 1, 0);
    expectVec(m.translation(), 4, 5, 6);
    // The products built below are pure rotations, so the leftover translation is cleared before
    // comparing.
    m.translation().setToZero();

    // The middle angle stays within pi / 2 of zero in every case. Beyond that, another set of
    // angles describes the same rotation, and the original ones would not come back.
    const Vector3 cases[] = {{0.3f, -0.7f, 1.1f}, {-2.5f, 1.2f, 3.0f}, {0, 0, 0}};
    for (const Vector3& angles : cases) {
        m.fromEulerXYZ(angles.x, angles.y, angles.z);
        Matrix34 product(1), axis(1);
        axis.fromEulerXYZ(angles.x, 0, 0);
        // The one-argument multiply appends on the right, which under row vectors means applied
        // later: x, then y, then z.
        product.multiply(axis);
        axis.fromEulerXYZ(0, angles.y, 0);
        product.multiply(axis);
        axis.fromEulerXYZ(0, 0, angles.z);
        product.multiply(axis);
        EXPECT_TRUE(m.compare(product, 4e-7f));
        expectVec(m.toEulerXYZ(), angles.x, angles.y, angles.z, 2e-6f);
    }

    m.fromEulerXYZ(0.4f, kPi / 2, 0.3f);
    const Vector3 gimbal = m.toEulerXYZ();
    // At this y angle the z result is fixed at 0 and x carries the combined turn. The angles
    // therefore differ from the input, and only the rebuilt matrix can be compared.
    EXPECT_EQ(gimbal.z, 0.0f);
    Matrix34 back(1);
    back.fromEulerXYZ(gimbal.x, gimbal.y, gimbal.z);
    EXPECT_TRUE(back.compare(m, 1e-5f));
}

TEST(Matrix34Test, CompareTreatsNaNAsWithinTolerance)
{
    Matrix34 a(1), b(1);
    b(2, 1) = NAN;
    // No difference involving NaN is greater than the tolerance, so even an exact comparison
    // passes; a true result does not prove that the elements are numbers.
    EXPECT_TRUE(a.compare(b, 0));
    b(2, 1) = 1e-3f;
    EXPECT_FALSE(a.compare(b, 0));
    EXPECT_TRUE(a.compare(b, 1e-2f));
}

TEST(QuatTest, PolynomialSineAndArccosine)
{
    for (float x = 0.0f; x <= kPi; x += 0.05f)
        EXPECT_NEAR(KQP::fastSin(x), std::sin(x), 1e-3f) << x;
    for (float x = -1.0f; x <= 1.0f; x += 0.05f)
        EXPECT_NEAR(KQP::fastArccos(x), std::acos(x), 1e-4f) << x;
    EXPECT_NEAR(KQP::fastArcsin(1.0f), kPi / 2, 1e-4f);
    // The expected value is the fit's own error, so a changed polynomial shows up here even if it
    // is more accurate.
    EXPECT_NEAR(KQP::fastArcsin(0.0f), -5.07e-5f, 1e-6f); // the fit is about 5e-5 off at 0
    // Negative input must give the mirrored result, about -0.5236.
    EXPECT_NEAR(KQP::fastArcsin(-0.5f), -std::asin(0.5f), 1e-4f);
}

TEST(QuatTest, SlerpTakesTheShorterArcBetweenItsEnds)
{
    Quat a, b;
    a.fromAxisAngle(Vector3(0, 0, 1), 0.2f);
    b.fromAxisAngle(Vector3(0, 0, 1), 2.2f);
    Quat minusB(b);
    minusB.negate();
    // b and -b are one rotation, but their dot products with a are cos(1) = 0.54 and -0.54. For
    // the negative one slerp has to flip a sign, or the halfway point would lie on the long way
    // round.
    for (const Quat& to : {b, minusB}) {
        Quat r;
        r.slerp(a, to, 0.0f);
        EXPECT_NEAR(std::fabs(r.dot(a)), 1.0f, 1e-5f);
        r.slerp(a, to, 1.0f);
        EXPECT_NEAR(std::fabs(r.dot(b)), 1.0f, 1e-5f);
        r.slerp(a, to, 0.5f);
        Quat mid;
        // Halfway between 0.2 and 2.2 rad about the same axis is 1.2.
        mid.fromAxisAngle(Vector3(0, 0, 1), 1.2f);
        EXPECT_NEAR(std::fabs(r.dot(mid)), 1.0f, 1e-5f);
    }
    // Conjugate, product and the inverse rotation undo each other.
    const Quat q = a * b;
    const Vector3 v(0.3f, -1, 2);
    expectVec(KQP::inverseRotateVector(q, KQP::rotateVector(q, v)), v.x, v.y, v.z);
    expectVec(KQP::rotateVector(q, v), KQP::rotateVector(a, KQP::rotateVector(b, v)).x,
              KQP::rotateVector(a, KQP::rotateVector(b, v)).y, KQP::rotateVector(a, KQP::rotateVector(b, v)).z);
    // For a unit quaternion the product with its conjugate is the identity, and w is the squared
    // length.
    EXPECT_NEAR((q * q.conjugate()).w, 1.0f, 1e-6f);
}
