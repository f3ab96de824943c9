/*
 * Checks the rigid-motion routines of kqc, and the six-dimensional stiffness and damping built on
 * frames and twists, against closed forms worked out in the tests. Twists and wrenches hold the
 * angular part in entries 0 to 2 and the linear part in 3 to 5. Most inputs come from frame(),
 * whose rotations are single precision, so checks against ideal values need looser tolerances than
 * checks where both sides use the same matrix. The routines work in storage that the caller
 * supplies, and the last test confirms that they allocate nothing.
 */
#include "numerics/tests/AllocationCounter.h"
#include "simulation/src/KQTaskController/KQLinear6DDamping.h"
#include "simulation/src/KQTaskController/KQLinear6DStiffness.h"
#include "simulation/src/KQTaskController/KQRigid6D.h"
#include "simulation/tests/TaskControlSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace KQXSimulation::test::Rigid6DTest {

using kqc::MatrixD;
using kqc::VectorD;
using KQP::Vector3;

constexpr double Pi = std::numbers::pi;

// The angle and axis are floats, so the rotation part is orthonormal only to about 1e-7 although
// the matrix stores doubles. The callers pass unit axes.
MatrixD frame(float angle, const Vector3& axis, const Vector3& t = Vector3(0, 0, 0))
{
    MatrixD m(4, 4);
    kqc::setFrame(m, turnedFrame(angle, axis, t));
    return m;
}

VectorD vector(std::initializer_list<double> values)
{
    VectorD v(static_cast<uint32_t>(values.size()));
    uint32_t i = 0;
    for (double x : values)
        v[i++] = x;
    return v;
}

/// Rotation by angle about z with columns as axes: [[c, -s, 0], [s, c, 0], [0, 0, 1]].
MatrixD aboutZ(double angle)
{
    MatrixD r(3, 3, 0.0);
    // Computed in double precision, unlike frame(), which is what lets RotationLogTable ask for
    // 1e-12 and 1e-9.
    r.element(0, 0) = r.element(1, 1) = std::cos(angle);
    r.element(1, 0) = std::sin(angle);
    r.element(0, 1) = -std::sin(angle);
    r.element(2, 2) = 1.0;
    return r;
}

/// The 6 x 6 [R 0; [t]x R R] of a frame, formed explicitly.
MatrixD adjointMatrix(const MatrixD& T)
{
    MatrixD ad(6, 6, 0.0);
    const double t[3] = {T.element(0, 3), T.element(1, 3), T.element(2, 3)};
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) {
            ad.element(i, j) = ad.element(i + 3, j + 3) = T.element(i, j);
            // a and b follow i cyclically, so this is row i of the cross product of t with column
            // j of R. For i = 0 it is t[1] R(2, j) - t[2] R(1, j).
            const uint32_t a = (i + 1) % 3, b = (i + 2) % 3;
            ad.element(i + 3, j) = t[a] * T.element(b, j) - t[b] * T.element(a, j);
        }
    return ad;
}

TEST(Rigid6DTest, RotationLogTable)
{
    constexpr double eps = kqc::kAngleThreshold;
    // Lies inside the clamped zone. The logarithm scales the antisymmetric part, which is
    // sin(angle) about z, by the clamped angle over its sine. Here sin(eps / 2) / sin(eps) is
    // about one half, so the expected value is near pi / 2 and not near pi. At an exact half turn
    // the antisymmetric part vanishes, hence the 0 in that row.
    const double nearHalfTurn = Pi - eps / 2;
    struct Case {
        const char* name;
        double angle;
        double expectedZ;
    } cases[] = {
        {"identity", 0.0, 0.0},
        {"0.5 about z", 0.5, 0.5},
        // A half turn has R = R^T: the clamped angle keeps the result finite.
        {"half turn", Pi, 0.0},
        // Beyond pi - eps the angle is taken as pi - eps.
        {"just under a half turn", nearHalfTurn, (Pi - eps) * std::sin(nearHalfTurn) / std::sin(Pi - eps)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorD out(3);
        kqc::rotationLog(aboutZ(c.angle), eps, out);
        EXPECT_NEAR(out[0], 0.0, 1e-12);
        EXPECT_NEAR(out[1], 0.0, 1e-12);
        EXPECT_NEAR(out[2], c.expectedZ, 1e-9);
    }
}

// The angles cover zero, a very small turn, ordinary turns and one close to a half turn. A turn of
// -3 about y has the rotation vector (0, -3, 0), whose length is still below pi, so the logarithm
// can recover it. A rotation past pi would come back as the shorter turn the other way.
TEST(Rigid6DTest, RotationExpInvertsRotationLog)
{
    const MatrixD rotations[] = {frame(0.0f, Vector3(1, 0, 0)), frame(0.0004f, Vector3(0, 1, 0)),
                                 frame(0.5f, Vector3(0, 0, 1)), frame(2.0f, Vector3(0.6f, 0.0f, 0.8f)),
                                 frame(-3.0f, Vector3(0, 1, 0))};
    for (const MatrixD& r : rotations) {
        VectorD w(3);
        kqc::rotationLog(r, kqc::kAngleThreshold, w);
        MatrixD back(3, 3);
        kqc::rotationExp(w, 1.0, kqc::kAngleThreshold, back);
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                EXPECT_NEAR(back.element(i, j), r.element(i, j), 1e-6) << i << ", " << j;
    }
    // A zero vector has no axis to normalise. The result has to be the exact identity, so the
    // comparison has no tolerance.
    MatrixD identity(3, 3);
    kqc::rotationExp(vector({0, 0, 0}), 1.0, kqc::kAngleThreshold, identity);
    MatrixD expected(3, 3);
    expected.setIdentity();
    EXPECT_EQ(identity, expected);
}

TEST(Rigid6DTest, RigidExpOfAPureVelocityTranslatesAndOfATwistFollowsTheScrew)
{
    kqc::RigidExpWorkspace ws;
    // With no angular part the motion is a straight line: velocity (1, -2, 3) for a time of 1
    // gives that same translation.
    const MatrixD& moved = kqc::rigidExp(vector({0, 0, 0, 1, -2, 3}), 1.0, kqc::kAngleThreshold, ws);
    MatrixD expected(4, 4);
    expected.setIdentity();
    expected.element(0, 3) = 1;
    expected.element(1, 3) = -2;
    expected.element(2, 3) = 3;
    EXPECT_TRUE(moved.isNearEqual(expected, 1e-12));

    // Unit turning speed about z with the origin moving along y: the origin
    // turns about the axis through (-1, 0, 0) and, after a quarter turn,
    // lies at (-1, 1, 0).
    const double angle = Pi / 2;
    const MatrixD& screw = kqc::rigidExp(vector({0, 0, 1, 0, 1, 0}), angle, kqc::kAngleThreshold, ws);
    EXPECT_NEAR(screw.element(0, 0), 0.0, 1e-12);
    EXPECT_NEAR(screw.element(1, 0), 1.0, 1e-12);
    // The translation is the integral of the turning velocity (-sin s, cos s, 0) for s from 0 to
    // pi / 2, that is (cos - 1, sin) = (-1, 1).
    EXPECT_NEAR(screw.element(0, 3), -1.0, 1e-12);
    EXPECT_NEAR(screw.element(1, 3), 1.0, 1e-12);
    EXPECT_NEAR(screw.element(2, 3), 0.0, 1e-12);
}

TEST(Rigid6DTest, TwistBetweenFrames)
{
    constexpr double h = 0.5;
    kqc::TwistBetweenWorkspace ws;
    const MatrixD a = frame(0.7f, Vector3(0, 1, 0), Vector3(1, 2, 3));
    const VectorD& still = kqc::twistBetween(a, a, h, ws);
    EXPECT_TRUE(still.isNearZero(1e-12));

    // B is A moved by d along A's x axis: (0; R_B^T d / h) = (0; (d/h) e_x).
    const double d = 0.3;
    MatrixD b(a);
    for (uint32_t i = 0; i < 3; ++i)
        b.element(i, 3) += d * a.element(i, 0);
    const VectorD& moving = kqc::twistBetween(a, b, h, ws);
    EXPECT_TRUE(moving.isNearEqual(vector({0, 0, 0, d / h, 0, 0}), 1e-6));

    // A turn of 0.2 about A's own z axis in h: angular (0, 0, 0.2 / h).
    MatrixD turned(4, 4);
    // Multiplying on the right turns about A's own axes and leaves its origin in place, so the
    // linear part stays zero. The angular speed is 0.2 / 0.5 = 0.4.
    turned.setProduct(a, frame(0.2f, Vector3(0, 0, 1)));
    const VectorD& turning = kqc::twistBetween(a, turned, h, ws);
    EXPECT_TRUE(turning.isNearEqual(vector({0, 0, 0.2 / h, 0, 0, 0}), 1e-6));
}

TEST(Rigid6DTest, TwistAndWrenchTransformsAgreeWithTheSixBySixAdjoint)
{
    const MatrixD T = frame(1.1f, Vector3(0.0f, 0.6f, 0.8f), Vector3(0.5f, -1.0f, 2.0f));
    const VectorD x = vector({0.3, -0.2, 0.9, 1.5, 0.4, -0.7});
    // Both sides of the 1e-12 checks use this same T, so the rounding in its rotation cancels out.
    const MatrixD ad = adjointMatrix(T);
    kqc::TwistTransformWorkspace ws;
    EXPECT_TRUE(kqc::adjointTransform(T, x, ws).isNearEqual(ad * x, 1e-12));
    // The wrench transform is the adjoint's inverse transpose: [R [t]xR; 0 R].
    MatrixD wrenchMatrix(6, 6, 0.0);
    wrenchMatrix.setSubMatrix(0, 0, 0, 0, 3, 3, ad);
    wrenchMatrix.setSubMatrix(3, 3, 3, 3, 3, 3, ad);
    // The first index pair is the source and the second the destination: the [t]x R block at row
    // 3, column 0 of the adjoint moves to row 0, column 3.
    wrenchMatrix.setSubMatrix(3, 0, 0, 3, 3, 3, ad);
    EXPECT_TRUE(kqc::wrenchTransform(T, x, ws).isNearEqual(wrenchMatrix * x, 1e-12));
    // Power is invariant: wrench . twist is the same in both frames.
    VectorD twist(6), wrench(6);
    twist = kqc::adjointTransform(T, x, ws);
    const VectorD w0 = vector({1, 2, 3, -1, 0.5, 2});
    wrench = kqc::wrenchTransform(T, w0, ws);
    // Both products are -0.1. The equality needs R^T R = 1, which T meets only to single
    // precision, hence 1e-6 here.
    EXPECT_NEAR(wrench.dot(twist), w0.dot(x), 1e-6);
}

// Joins a stiffness to the workspace it computes in. The stiffness is given the address of its
// sibling member, so a Spring should stay where it was built. The workspace is declared first and
// is therefore destroyed last.
struct Spring {
    kqc::KQLinear6DStiffness_tmp workspace{nullptr};
    kqc::KQLinear6DStiffness stiffness{nullptr};
    Spring() { stiffness.setWorkspace(&workspace); }
};

TEST(Rigid6DTest, StiffnessPullsTheCurrentFrameToTheDesiredOne)
{
    Spring s;
    s.stiffness.setGains(10, 10, 10, 100, 100, 100);
    const MatrixD b = frame(0.4f, Vector3(1, 0, 0), Vector3(1, 1, 1));
    s.stiffness.setFrames(&b, &b);
    EXPECT_TRUE(s.stiffness.compute().isNearZero(1e-12));

    // A turned by a small angle about B's z: a torque about -z of about K angle.
    MatrixD a(4, 4);
    // The small turn is the right-hand factor, so it is about B's own z and the origins still
    // coincide. The expected torque is about -0.1.
    a.setProduct(b, frame(0.01f, Vector3(0, 0, 1)));
    s.stiffness.setFrames(&a, &b);
    const VectorD& turned = s.stiffness.compute();
    EXPECT_NEAR(turned[2], -10 * std::sin(0.01), 1e-5);
    EXPECT_NEAR(turned[0], 0.0, 1e-6);
    EXPECT_NEAR(turned[1], 0.0, 1e-6);

    // A displaced along B's x: a force of K d back along x (the frames are
    // single-precision rotations, hence the tolerances).
    a = b;
    // setFrames was given the address of a, so changing a in place is enough for the next
    // compute() to see it. The expected force is -20.
    for (uint32_t i = 0; i < 3; ++i)
        a.element(i, 3) += 0.2 * b.element(i, 0);
    const VectorD& pushed = s.stiffness.compute();
    EXPECT_NEAR(pushed[3], -100 * 0.2, 1e-4);
    EXPECT_NEAR(pushed[4], 0.0, 1e-4);
    EXPECT_NEAR(pushed[5], 0.0, 1e-4);
}

TEST(Rigid6DTest, TranslationalStiffnessAloneGivesNoTorqueForAPureTranslation)
{
    Spring s;
    const MatrixD b = frame(0.9f, Vector3(0.0f, 0.8f, 0.6f), Vector3(0.0f, 2.0f, 0.0f));
    MatrixD a(b);
    const struct {
        double gains[3];
        // Offsets are along B's axes. In both cases the force K d is parallel to d, through equal
        // gains in the first and a single-axis offset in the second, so d x K d is zero. The
        // expected forces are (-15, 20, -25) and (0, 0, -21).
        double offset[3];
    } cases[] = {{{50, 50, 50}, {0.3, -0.4, 0.5}}, {{10, 20, 30}, {0.0, 0.0, 0.7}}};
    for (const auto& c : cases) {
        s.stiffness.setGains(0, 0, 0, c.gains[0], c.gains[1], c.gains[2]);
        // Starts from b each time, so the offset of one case does not carry into the next.
        for (uint32_t i = 0; i < 3; ++i)
            a.element(i, 3) = b.element(i, 3) + c.offset[0] * b.element(i, 0) + c.offset[1] * b.element(i, 1) +
                              c.offset[2] * b.element(i, 2);
        s.stiffness.setFrames(&a, &b);
        const VectorD& w = s.stiffness.compute();
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(w[i], 0.0, 1e-9);
            EXPECT_NEAR(w[i + 3], -c.gains[i] * c.offset[i], 1e-4);
        }
    }
}

// Pairs a damping with its workspace under the same rules as Spring.
struct Damper {
    kqc::KQLinear6DDamping_tmp workspace{nullptr};
    kqc::KQLinear6DDamping damping{nullptr};
    Damper() { damping.setWorkspace(&workspace); }
};

TEST(Rigid6DTest, DampingActsOnTheRelativeTwist)
{
    Damper d;
    d.damping.setGains(1, 2, 3, 4, 5, 6);
    const MatrixD b = frame(0.3f, Vector3(0, 1, 0), Vector3(0, 0, 1));
    MatrixD a(4, 4);
    // Built as B times a known motion, so H below gives that motion back up to rounding.
    a.setProduct(b, frame(0.8f, Vector3(0.6f, 0.8f, 0.0f), Vector3(0.1f, 0.2f, 0.3f)));
    const VectorD vb = vector({0.5, -0.3, 0.2, 1.0, 2.0, -1.0});
    // vA = R' vB (R' the rotation of H^-1, H = B^-1 A): no relative motion.
    MatrixD h(4, 4), inverseB(4, 4);
    kqc::setRigidInverse(inverseB, b);
    h.setProduct(inverseB, a);
    VectorD va(6);
    for (uint32_t half = 0; half < 6; half += 3)
        for (uint32_t i = 0; i < 3; ++i)
            va[half + i] = h.element(0, i) * vb[half] + h.element(1, i) * vb[half + 1] + h.element(2, i) * vb[half + 2];
    d.damping.setFrames(&a, &b);
    d.damping.setVelocities(&va, &vb);
    EXPECT_TRUE(d.damping.compute().isNearZero(1e-9));
    // With A = B the symmetrised damping is D itself: wrench = D (vB - vA).
    const VectorD still = vector({0, 0, 0, 0, 0, 0});
    d.damping.setFrames(&b, &b);
    d.damping.setVelocities(&still, &vb);
    // Each entry is a gain times the matching entry of vB, for example 2 x -0.3 = -0.6 and 5 x 2 =
    // 10.
    EXPECT_TRUE(d.damping.compute().isNearEqual(vector({0.5, -0.6, 0.6, 4.0, 10.0, -6.0}), 1e-5));
}

TEST(Rigid6DTest, ComputationsAllocateNothing)
{
    Spring s;
    Damper d;
    s.stiffness.setGains(1, 2, 3, 4, 5, 6);
    d.damping.setGains(1, 2, 3, 4, 5, 6);
    const MatrixD a = frame(0.5f, Vector3(1, 0, 0), Vector3(1, 0, 0));
    const MatrixD b = frame(-0.2f, Vector3(0, 0, 1), Vector3(0, 1, 0));
    const VectorD v = vector({1, 2, 3, 4, 5, 6});
    s.stiffness.setFrames(&a, &b);
    d.damping.setFrames(&a, &b);
    d.damping.setVelocities(&v, &v);
    kqc::TwistTransformWorkspace tw;
    kqc::TwistBetweenWorkspace bw;
    kqc::RigidExpWorkspace ew;
    MatrixD inverse(4, 4);
    // Everything that needs storage is built above the counter. The workspaces are used here for
    // the first time, so an allocation put off until first use would be counted too. The frames
    // differ in both rotation and origin, so no routine gets a trivial input from matching frames.
    KQP::test::AllocationCounter counter;
    s.stiffness.compute();
    d.damping.compute();
    kqc::adjointTransform(a, v, tw);
    kqc::wrenchTransform(a, v, tw);
    kqc::twistBetween(a, b, 0.1, bw);
    kqc::rigidExp(v, 1.0, kqc::kAngleThreshold, ew);
    kqc::setRigidInverse(inverse, a);
    EXPECT_EQ(counter.count(), 0);
}

} // namespace KQXSimulation::test::Rigid6DTest
