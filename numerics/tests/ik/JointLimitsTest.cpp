// Twist-and-swing joint limits: coordinates, the test, clamping, the
// bisection back into the limits, the ellipse projection and the solver's
// pull-back of a joint rotation.

#include "numerics/ik/JointLimits.h"
#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <random>

using namespace iktest;

namespace {

JointLimits makeLimits(float twistLow, float twistHigh, float swing1, float swing2)
{
    JointLimits l;
    l.setDefaults();
    l.setTwistSwingLimits(twistLow, twistHigh, swing1, swing2);
    return l;
}

} // namespace

TEST(JointLimits, TwistSwingCoordinatesFollowTheirSignConventionsAndRoundTrip)
{
    const Vector3 x = JointLimits::toTwistSwing(axisAngle(kX, 1.0f));
    const Vector3 z = JointLimits::toTwistSwing(axisAngle(kZ, 1.0f));
    const Vector3 y = JointLimits::toTwistSwing(axisAngle(kY, 1.0f));
    EXPECT_NEAR(x.x, -std::tan(0.25f), 1e-6f);
    EXPECT_NEAR(z.y, std::tan(0.25f), 1e-6f);
    EXPECT_NEAR(y.z, -std::tan(0.25f), 1e-6f);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        Quat q(u(rng), u(rng), u(rng), u(rng));
        q.normalise();
        const Quat back = JointLimits::fromTwistSwing(JointLimits::toTwistSwing(q));
        EXPECT_LT(angleBetween(q, back), 2e-3f) << i;
    }
    // A half-turn of swing (w and x both 0) takes the second branch.
    const Vector3 h = JointLimits::toTwistSwing(Quat(0, 0, 1, 0));
    EXPECT_EQ(h.x, 0.0f);
    EXPECT_NEAR(h.y, 1.0f, 1e-6f);
}

TEST(JointLimits, TheLimitExamples)
{
    struct Case {
        const char* what;
        JointLimits limits;
        Quat q;
        int expected;
    };
    const JointLimits symmetric = makeLimits(-kPi / 2, kPi / 2, kPi / 4, kPi / 4);
    const JointLimits upperHalf = makeLimits(0.0f, kPi / 2, kPi / 4, kPi / 4);
    JointLimits flatCone = makeLimits(-0.1f, 0.1f, 0.0f, deg(40));
    flatCone.upper.y = 0.0005f;
    const float s2Bound = flatCone.upper.z;
    // Swing with s1 just inside its tiny bound and s2 at 0.9 of its bound: as
    // an ellipse this would be outside; per axis it is inside.
    const Quat perAxis = JointLimits::fromTwistSwing(Vector3(0.0f, 0.0004f, 0.9f * s2Bound));
    const Case cases[] = {
        {"twist 89 degrees", symmetric, axisAngle(kX, deg(89)), JointLimits::Inside},
        {"twist 91 degrees", symmetric, axisAngle(kX, deg(91)), JointLimits::TwistOutside},
        {"twist -91 degrees", symmetric, axisAngle(kX, deg(-91)), JointLimits::TwistOutside},
        {"-45 about x in [0, 90]", upperHalf, axisAngle(kX, deg(-45)), JointLimits::Inside},
        {"+45 about x in [0, 90]", upperHalf, axisAngle(kX, deg(45)), JointLimits::TwistOutside},
        {"swing 44 about z", symmetric, axisAngle(kZ, deg(44)), JointLimits::Inside},
        {"swing 46 about z", symmetric, axisAngle(kZ, deg(46)), JointLimits::SwingOutside},
        {"swing 40 about z and y (ellipse)", symmetric, axisAngle(Vector3(0, 1, 1), deg(40)), JointLimits::Inside},
        {"swing 50 about z and y (ellipse)", symmetric, axisAngle(Vector3(0, 1, 1), deg(50)),
         JointLimits::SwingOutside},
        {"flat cone: per-axis inside", flatCone, perAxis, JointLimits::Inside},
        {"flat cone: s1 over its bound", flatCone, axisAngle(kZ, deg(1)), JointLimits::SwingOutside},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.limits.test(c.q), c.expected) << c.what;
        EXPECT_EQ(c.limits.isOutside(c.q, 0.0f), c.expected != 0) << c.what;
    }
}

TEST(JointLimits, LimitFrameAndOffsetMoveTheLimits)
{
    JointLimits l = makeLimits(-0.2f, 0.2f, deg(20), deg(20));
    // With the limit frame turned 90 degrees about z, a twist about the
    // parent's y axis is a twist in limit space.
    l.frame = axisAngle(kZ, kPi / 2);
    l.offset = l.frame;
    EXPECT_EQ(l.test(axisAngle(kY, 0.1f)), JointLimits::Inside);
    EXPECT_EQ(l.test(axisAngle(kY, 0.5f)), JointLimits::TwistOutside);
    EXPECT_EQ(l.test(axisAngle(kX, 0.5f)), JointLimits::SwingOutside);
    const Quat r = axisAngle(Vector3(1, 2, 3), 0.7f);
    EXPECT_LT(angleBetween(l.fromLimitSpace(l.toLimitSpace(r)), r), 1e-3f);
}

TEST(JointLimits, ScaledWidensZeroRangesToTheMinimum)
{
    JointLimits l;
    l.setDefaults();
    const JointLimits s = l.scaled(1.0f);
    EXPECT_NEAR(s.upper.x - s.lower.x, 2e-6f, 1e-12f);
    EXPECT_EQ(s.upper.y, 1e-6f);
    EXPECT_EQ(s.lower.z, -1e-6f);
    const JointLimits h = makeLimits(0.0f, 2.0f, 0.4f, 0.8f).scaled(0.5f);
    const float mid = std::tan(0.5f) / 2;
    EXPECT_NEAR((h.upper.x + h.lower.x) / 2, mid, 1e-6f);
    EXPECT_NEAR(h.upper.x - h.lower.x, std::tan(0.5f) / 2, 1e-6f);
    EXPECT_NEAR(h.upper.z, std::tan(0.2f) / 2, 1e-6f);
}

TEST(JointLimits, ClampMovesOntoTheLimitsAndReportsWhat)
{
    const JointLimits l = makeLimits(-deg(30), deg(30), deg(40), deg(20));
    struct Case {
        Quat q;
        int flags;
    };
    const Case cases[] = {
        {axisAngle(kX, deg(10)), 0},
        {axisAngle(kX, deg(50)), JointLimits::TwistClamped},
        {axisAngle(kZ, deg(60)), JointLimits::SwingClamped},
        {axisAngle(kX, deg(-50)) * axisAngle(kY, deg(60)), JointLimits::TwistClamped | JointLimits::SwingClamped},
    };
    for (const Case& c : cases) {
        Quat q(c.q);
        EXPECT_EQ(l.clamp(q), c.flags);
        if (c.flags == 0) {
            EXPECT_EQ(q.dot(c.q), c.q.dot(c.q)); // untouched
        }
        EXPECT_LE(l.normalisedDistance(q), std::sqrt(2.0f) + 1e-3f);
        // On the limits: a slightly smaller rotation towards them is inside.
        EXPECT_EQ(l.scaled(1.001f).test(q), JointLimits::Inside);
    }
    Quat q = axisAngle(kX, deg(50)) * axisAngle(kZ, deg(39));
    const int flags = l.clampToEllipsoid(q, 0.5f);
    EXPECT_EQ(flags, JointLimits::TwistClamped | JointLimits::EllipsoidClamped);
    EXPECT_NEAR(l.normalisedDistance(q), 1.0f, 1e-4f);
}

TEST(JointLimits, InterpolateWithinTakesTheShorterArcBackInside)
{
    const JointLimits l = makeLimits(-deg(30), deg(30), deg(40), deg(40));
    const Quat from = axisAngle(kZ, deg(10));
    // 90 degrees about z, given with the opposite sign.
    Quat to = axisAngle(kZ, deg(90));
    to.negate();
    float fraction = -1.0f;
    const int flags = l.interpolateWithin(from, to, &fraction);
    EXPECT_EQ(flags & JointLimits::SwingOutside, JointLimits::SwingOutside);
    to.normalise();
    EXPECT_EQ(l.test(to), JointLimits::Inside);
    // The bound is 40 degrees: the kept move from 10 to 90 is about 3/8.
    EXPECT_NEAR(fraction, 30.0f / 80.0f, 0.01f);
    EXPECT_NEAR(angleBetween(to, axisAngle(kZ, deg(40))), 0.0f, deg(0.5f));
}

TEST(JointLimits, ClosestPointOnEllipse)
{
    // On the ellipse: unchanged.
    const float a = 0.4f, b = 0.2f;
    for (float t : {0.0f, 0.3f, 1.2f, 2.5f, -2.0f}) {
        float x = a * std::cos(t), y = b * std::sin(t);
        const float x0 = x, y0 = y;
        JointLimits::closestPointOnEllipse(x, y, a, b);
        EXPECT_NEAR(x, x0, 1e-7f);
        EXPECT_NEAR(y, y0, 1e-7f);
    }
    // Off the ellipse: matches a fine brute-force search, signs kept.
    for (auto [px, py] : {std::pair{0.9f, 0.5f}, std::pair{-0.1f, 0.7f}, std::pair{0.5f, -0.02f}}) {
        float x = px, y = py;
        JointLimits::closestPointOnEllipse(x, y, a, b);
        double best = 1e9;
        for (int i = 0; i < 200000; ++i) {
            const double t = 2 * 3.141592653589793 * i / 200000;
            const double d = std::hypot(a * std::cos(t) - px, b * std::sin(t) - py);
            best = std::min(best, d);
        }
        EXPECT_NEAR(std::hypot(x - px, y - py), best, 1e-5) << px << ", " << py;
        EXPECT_NEAR(x * x / (a * a) + y * y / (b * b), 1.0f, 1e-4f);
    }
}

TEST(JointLimits, ApproxSlerpFollowsSlerp)
{
    const Quat q0 = axisAngle(kX, 0.2f), q1 = axisAngle(Vector3(1, 1, 0), 1.9f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        Quat approx, exact;
        approx.approxSlerp(q0, q1, t, q0.dot(q1));
        exact.slerp(q0, q1, t);
        EXPECT_NEAR(std::sqrt(approx.magnitudeSquared()), 1.0f, 2e-3f) << t;
        approx.normalise();
        EXPECT_LT(angleBetween(approx, exact), 5e-3f) << t;
    }
}

TEST(IKSolverLimits, ClampJointToLimitsClampsOrKeepsPartOfTheMove)
{
    KQP::IKJointParams P;
    P.setDefaults();
    EXPECT_FALSE(KQP::IKSolver::isLimitViolated(P, axisAngle(kZ, 3.0f), 1.0f));
    P.isLimited = true;
    P.limits.setTwistSwingLimits(-deg(10), deg(10), deg(45), deg(45));
    EXPECT_TRUE(KQP::IKSolver::isLimitViolated(P, axisAngle(kZ, deg(60)), 1.0f));
    EXPECT_FALSE(KQP::IKSolver::isLimitViolated(P, axisAngle(kZ, deg(60)), 1.5f));

    // Effector one unit along x; the target straight along y needs 90
    // degrees about z. The clamped rotation (45) gets closer than the old
    // (0), so the new rotation is clamped onto the cone.
    const JointTransform A = transformAt(1, 0, 0), C = transformAt(0, 1, 0);
    Quat q = axisAngle(kZ, deg(90));
    KQP::IKSolver::clampJointToLimits(P, Quat(0, 0, 0, 1), q, A, C);
    EXPECT_NEAR(angleBetween(q, axisAngle(kZ, deg(45))), 0.0f, 1e-3f);

    // The target near the old rotation's reach: the old reaches closer than
    // the clamped new one, so the move from the old is cut at the limit.
    const JointTransform C2 = transformAt(std::cos(deg(30)), std::sin(deg(30)), 0);
    Quat q2 = axisAngle(kZ, deg(30)) * axisAngle(kX, deg(40)); // twist outside
    const Quat old = axisAngle(kZ, deg(30));
    KQP::IKSolver::clampJointToLimits(P, old, q2, A, C2);
    q2.normalise();
    EXPECT_FALSE(KQP::IKSolver::isLimitViolated(P, q2, 1.0f));
    EXPECT_LT(angleBetween(q2, old), deg(11));
}
