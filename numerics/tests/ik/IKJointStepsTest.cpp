// The IK joint steps and their rotation helpers: shortest-arc and axis
// rotations, twist extraction, the analytic two-bone solve, the single joint
// step with hinges, weights and orientation, the two-bone joint step under
// limits, and the point-at step.

#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace iktest;
using KQP::IKSolver;

namespace {

void expectNear(const Vector3& a, const Vector3& b, float tol, const char* what = "")
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

} // namespace

TEST(IKRotations, RotationBetweenTakesUToV)
{
    const std::pair<Vector3, Vector3> cases[] = {
        {kX, kY}, {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)}, {kX, kX * 3.0f}, {kZ, -kZ}, {Vector3(1, 1, 0), Vector3(-2, -2, 0)},
    };
    for (const auto& [u, v] : cases) {
        const Quat r = IKSolver::rotationBetween(u, v);
        ASSERT_TRUE(isFinite(r));
        EXPECT_NEAR(r.magnitudeSquared(), 1.0f, 1e-5f);
        expectNear(rotateVector(r, unit(u)), unit(v), 1e-5f);
    }
    const Quat zero = IKSolver::rotationBetween(Vector3(0, 0, 0), kY);
    EXPECT_EQ(zero.w, 1.0f);
}

TEST(IKRotations, RotationAboutAxisMatchesProjections)
{
    const Quat r = IKSolver::rotationAboutAxis(kX, Vector3(0, 1, 5), kZ);
    EXPECT_LT(angleBetween(r, axisAngle(kZ, kPi / 2)), 1e-5f);
    EXPECT_LT(angleBetween(IKSolver::rotationAboutAxis(kX, kX, kZ), Quat(0, 0, 0, 1)), 1e-5f);
    EXPECT_LT(angleBetween(IKSolver::rotationAboutAxis(kX, -kX, kZ), axisAngle(kZ, kPi)), 1e-5f);
    float factor = 0.0f;
    IKSolver::hingeRotation(kX, kY, kZ, factor);
    EXPECT_NEAR(factor, 1.0f, 1e-6f);
    IKSolver::hingeRotation(kX, kZ, kZ, factor); // the turn is about y: useless for a z hinge
    EXPECT_NEAR(factor, 0.0f, 1e-6f);
}

TEST(IKRotations, TwistComponentAndPerpendicular)
{
    const Quat twist = axisAngle(kX, 0.7f), swing = axisAngle(Vector3(0, 1, 1), 0.4f);
    float factor = 0.0f;
    const Quat t = IKSolver::twistComponent(swing * twist, kX, factor);
    // The swing has no x component here, so the twist comes out whole.
    EXPECT_LT(angleBetween(t, twist), 1e-5f);
    EXPECT_GT(factor, 0.5f);
    IKSolver::twistComponent(swing, kX, factor);
    EXPECT_NEAR(factor, 0.0f, 1e-6f);
    for (const Vector3& v : {kX, kZ, Vector3(0.3f, -2, 0.9f), Vector3(0, 0, -4)}) {
        const Vector3 p = IKSolver::perpendicularTo(v);
        EXPECT_NEAR(p.dot(unit(v)), 0.0f, 1e-6f);
        EXPECT_NEAR(p.magnitude(), 1.0f, 1e-6f);
    }
}

namespace {

/// Top at the origin, bones of 1 and 0.8 along x, bend axis z.
struct TwoBone {
    JointTransform T[3];
    KQP::IKTwoBoneParams settings;
    TwoBone(float upper = 1.0f, float lower = 0.8f)
    {
        T[0] = transformAt(0, 0, 0);
        T[1] = transformAt(upper, 0, 0);
        T[2] = transformAt(lower, 0, 0);
        T[1].q = axisAngle(kZ, 0.3f); // start a little bent
        settings.setDefaults();
        settings.hingeAxis = kZ;
        settings.preventBackwards = false;
    }
    Vector3 middle() const { return T[0].t + rotateVector(T[0].q, T[1].t); }
    Vector3 end() const { return middle() + rotateVector(T[0].q * T[1].q, T[2].t); }
};

} // namespace

TEST(IKTwoBone, SolveCases)
{
    struct Case {
        const char* what;
        Vector3 target;
        float lower;
        bool reaches;
    };
    const Case cases[] = {
        {"reachable in the bend plane", Vector3(1.2f, 0.6f, 0), 0.8f, true},
        {"reachable out of the plane", Vector3(0.3f, 0.5f, 1.1f), 0.8f, true},
        {"reachable close in", Vector3(0.25f, 0, 0.1f), 0.8f, true},
        {"out of reach", Vector3(3, 4, 0), 0.8f, false},
        {"lower bone too short: aim only", Vector3(0, 5, 0), 5e-5f, false},
    };
    for (const Case& c : cases) {
        TwoBone tb(1.0f, c.lower);
        JointTransform target = transformAt(c.target.x, c.target.y, c.target.z);
        IKSolver::solveTwoBone(tb.settings, tb.T, target, nullptr);
        const Vector3 end = tb.end();
        ASSERT_TRUE(isFinite(end)) << c.what;
        if (c.reaches) {
            expectNear(end, c.target, 1e-4f, c.what);
            continue;
        }
        // Stretched (or not bent) and pointing at the target.
        const float full = 1.0f + c.lower;
        if (c.lower > 1e-4f) {
            EXPECT_NEAR(end.magnitude(), 0.998f * full, 1e-4f) << c.what;
        }
        EXPECT_NEAR(unit(end).dot(unit(c.target)), 1.0f, 1e-5f) << c.what;
    }
    // The short lower bone is not bent: the middle rotation is unchanged.
    TwoBone tb(1.0f, 5e-5f);
    const Quat mid = tb.T[1].q;
    IKSolver::solveTwoBone(tb.settings, tb.T, transformAt(0, 5, 0), nullptr);
    EXPECT_LT(angleBetween(tb.T[1].q, mid), 1e-6f);
}

TEST(IKTwoBone, PreventBackwardsBendsTheAllowedWay)
{
    // Straight pair; a target that needs a bend of about 60 degrees. The
    // smaller root bends negatively about z here; with minHingeAngle 0 the
    // pair bends the positive way instead and still reaches.
    for (const bool prevent : {false, true}) {
        TwoBone tb(1.0f, 1.0f);
        tb.T[1].q = axisAngle(kZ, -0.1f);
        tb.settings.preventBackwards = prevent;
        tb.settings.minHingeAngle = 0.0f;
        IKSolver::solveTwoBone(tb.settings, tb.T, transformAt(1.5f, -0.4f, 0), nullptr);
        expectNear(tb.end(), Vector3(1.5f, -0.4f, 0), 1e-4f);
        const float bend = 2.0f * std::atan2(tb.T[1].q.z, tb.T[1].q.w);
        if (prevent)
            EXPECT_GE(bend, -1e-4f);
        else
            EXPECT_LT(bend, 0.0f);
    }
}

namespace {

/// A chain 0 - 1 - 2 along x with bones of 1, for the joint-step tests.
struct StepChain {
    Rig rig = straightChain(3, 1.0f);
    StepChain() { rig.build(); }
    KQP::IKChainParams chainParams()
    {
        KQP::IKChainParams p;
        p.maxIterations = 10;
        p.solveForOrientation = false;
        p.endEffectorPoleVectorParams.setDefaults();
        p.reverseDirectionOfSolve = false;
        p.traverseOneWayOnly = false;
        p.accuracy = 1e-5f;
        p.orientationAccuracy = 0.1f;
        p.perJointParams = rig.params->solverParams->perJointParams;
        return p;
    }
};

} // namespace

TEST(IKJointStep, AimsTheEffectorWithWeightsAndHinges)
{
    struct Case {
        const char* what;
        bool hinge;
        float weight;
        float expectedAngle; // about z, of joint 1 after the step
    };
    // Joint 1 at level 1, effector (joint 2) one unit along x; the target at
    // 90 degrees about z needs a quarter turn.
    const Case cases[] = {
        {"free joint", false, 1.0f, kPi / 2},
        {"half weight", false, 0.5f, kPi / 4},
        // Weights away from the middle tell the joint's share from the rest.
        {"quarter weight", false, 0.25f, kPi / 8},
        {"weight 0.8", false, 0.8f, 0.8f * kPi / 2},
        {"hinge about z", true, 1.0f, kPi / 2},
    };
    for (const Case& c : cases) {
        StepChain s;
        KQP::IKJointParams& P = s.rig.joint(1);
        P.weight = c.weight;
        P.isHinge = c.hinge;
        P.hingeAxis = kZ;
        KQP::IKChainParams params = s.chainParams();
        JointTransform A = transformAt(1, 0, 0), C = transformAt(0, 2, 0);
        const int32_t chain[] = {0, 1, 2};
        IKSolver::solveJoint(params, s.rig.pose.data(), 1, chain, 3, A, C, transformAt(1, 0, 0), nullptr);
        EXPECT_LT(angleBetween(s.rig.pose[1].q, axisAngle(kZ, c.expectedAngle)), 2e-3f) << c.what;
    }
    // A hinge about x cannot turn towards a target in the xy plane at all.
    StepChain s;
    s.rig.joint(1).isHinge = true;
    s.rig.joint(1).hingeAxis = kX;
    KQP::IKChainParams params = s.chainParams();
    JointTransform A = transformAt(1, 0, 0), C = transformAt(0, 2, 0);
    IKSolver::solveJoint(params, s.rig.pose.data(), 1, nullptr, 3, A, C, transformAt(1, 0, 0), nullptr);
    EXPECT_LT(angleBetween(s.rig.pose[1].q, Quat(0, 0, 0, 1)), 1e-5f);
}

TEST(IKJointStep, EffectorAtTheJointOnlyTurnsToTheOrientation)
{
    StepChain s;
    KQP::IKChainParams params = s.chainParams();
    params.solveForOrientation = true;
    JointTransform A = transformAt(0, 0, 0);
    A.q = axisAngle(kY, 0.2f);
    JointTransform C = transformAt(0.5f, 0.5f, 0);
    C.q = axisAngle(kX, 1.0f);
    IKSolver::solveJoint(params, s.rig.pose.data(), 1, nullptr, 3, A, C, transformAt(1, 0, 0), nullptr);
    EXPECT_LT(angleBetween(s.rig.pose[1].q * A.q, C.q), 1e-3f);
    // The effector's own joint (last level) with nothing to correct stays.
    params.solveForOrientation = false;
    const Quat before = s.rig.pose[2].q;
    JointTransform A2 = transformAt(0, 0, 0);
    IKSolver::solveJoint(params, s.rig.pose.data(), 2, nullptr, 3, A2, C, transformAt(2, 0, 0), nullptr);
    EXPECT_EQ(s.rig.pose[2].q.dot(before), 1.0f);
}

TEST(IKJointStep, OrientationAndPoleCorrectionsKeepTheAim)
{
    StepChain s;
    KQP::IKChainParams params = s.chainParams();
    params.solveForOrientation = true;
    JointTransform A = transformAt(1, 0, 0), C = transformAt(0, 2, 0);
    C.q = axisAngle(kZ, kPi / 2) * axisAngle(kX, 0.8f);
    IKSolver::solveJoint(params, s.rig.pose.data(), 1, nullptr, 3, A, C, transformAt(1, 0, 0), nullptr);
    const Quat q = s.rig.pose[1].q;
    expectNear(unit(rotateVector(q, A.t)), kY, 1e-4f, "aim kept");
    EXPECT_LT(angleBetween(q, C.q), 1e-3f); // the twist about the aim followed too
}

TEST(IKJointStep, TwoBoneStepUnderHingeLimitsStaysInside)
{
    // Joint 0 top, joint 1 a hinge about z limited to [0, 30] degrees of
    // twist (its limit frame's x axis on z), joint 2 the effector.
    StepChain s;
    KQP::IKJointParams& top = s.rig.joint(0);
    KQP::IKJointParams& mid = s.rig.joint(1);
    top.doTwoBoneSolve = true;
    mid.isHinge = true;
    mid.hingeAxis = kZ;
    mid.isLimited = true;
    mid.limits.setTwistSwingLimits(-deg(30), 0.0f, deg(1), deg(1));
    mid.limits.frame = axisAngle(kY, -kPi / 2); // limit x axis = joint z axis
    mid.limits.offset = mid.limits.frame;
    ASSERT_EQ(mid.limits.test(axisAngle(kZ, deg(20))), JointLimits::Inside);
    ASSERT_NE(mid.limits.test(axisAngle(kZ, deg(60))), JointLimits::Inside);
    KQP::IKChainParams params = s.chainParams();
    // The target close to the root needs a bend of about 150 degrees.
    JointTransform A = transformAt(2, 0, 0), C = transformAt(0.3f, 0.3f, 0);
    const int32_t chain[] = {0, 1, 2};
    IKSolver::solveJointTwoBone(params, s.rig.pose.data(), 0, chain, 3, A, C, transformAt(0, 0, 0), nullptr);
    ASSERT_TRUE(s.rig.poseIsFinite());
    EXPECT_FALSE(IKSolver::isLimitViolated(mid, s.rig.pose[1].q, 1.0f));
    const float bend = 2.0f * std::atan2(s.rig.pose[1].q.z, s.rig.pose[1].q.w);
    EXPECT_GT(bend, deg(20));
    EXPECT_LT(bend, deg(30.5f));
    // The top joint was re-aimed: the effector points at the target.
    const Vector3 end = s.rig.world(2).t;
    EXPECT_NEAR(unit(end).dot(unit(C.t)), 1.0f, 1e-3f);
    // A is the effector relative to the top joint after the step.
    expectNear(rotateVector(s.rig.pose[0].q, A.t), end, 1e-4f);
}

// A shoulder (joint 0, two-bone solve) and a hinged elbow about z that may
// not bend backwards, bones of 1 and 0.7. Wherever the target is, the hand
// ends where the closed-form two-bone solution puts it: on the target inside
// the reach, folded towards it when it is closer to the root than the bones'
// difference, stretched towards it beyond the reach.
TEST(IKJointStep, TwoBoneStepWithBackwardsGuardAgreesWithTheClosedForm)
{
    constexpr float kUpper = 1.0f, kLower = 0.7f;
    struct Case {
        float distance;
        float direction; // radians about z from x
        float startBend;
    };
    const Case cases[] = {
        {0.085f, 0.0f, 0.3f}, {0.085f, 1.0f, 0.3f},  {0.2f, 2.5f, 0.3f},    {0.085f, 0.0f, -0.1f},
        {0.3f, 0.0f, 0.3f},   {0.35f, 0.4f, 0.3f},   {0.35f, 0.4f, -0.1f},  {0.5f, -2.0f, 0.3f},
        {1.0f, 0.7f, 0.3f},   {1.0f, 0.7f, -0.1f},   {1.4f, 3.0f, 0.3f},    {1.69f, 0.0f, 0.3f},
        {2.5f, 1.2f, 0.3f},   {2.5f, 1.2f, -0.1f},   {0.085f, 0.0f, -0.3f}, {0.085f, 2.0f, -0.3f},
        {0.2f, 0.5f, -0.3f},  {0.28f, -1.0f, -0.3f}, {0.6f, 1.0f, -0.3f},   {1.2f, -0.5f, -0.3f},
        {0.31f, 0.0f, 0.3f},  {0.31f, 0.0f, -0.3f},  {1.7f, 0.2f, -0.3f},   {0.0f, 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.add(-1, 0, 0, 0);
        rig.add(0, kUpper, 0, 0);
        rig.add(1, kLower, 0, 0);
        rig.roots = {0};
        rig.effectorJoints = {2};
        rig.build();
        rig.pose[1].q = axisAngle(kZ, c.startBend);
        rig.joint(0).doTwoBoneSolve = true;
        KQP::IKJointParams& elbow = rig.joint(1);
        elbow.isHinge = true;
        elbow.hingeAxis = kZ;
        elbow.preventBackwardsRotation = true;
        elbow.zeroHingeAngle = 0.0f;
        StepChain s;
        KQP::IKChainParams params = s.chainParams();
        params.perJointParams = rig.params->solverParams->perJointParams;

        const Vector3 target(c.distance * std::cos(c.direction), c.distance * std::sin(c.direction), 0);
        JointTransform A = KQP::compose(rig.pose[1], rig.pose[2]), C = transformAt(target.x, target.y, target.z);
        const int32_t chain[] = {0, 1, 2};
        IKSolver::solveJointTwoBone(params, rig.pose.data(), 0, chain, 3, A, C, transformAt(0, 0, 0), nullptr);
        ASSERT_TRUE(rig.poseIsFinite());

        const Vector3 hand = rig.world(2).t;
        const float error = (hand - target).magnitude();
        // The closed form: the hand's distance from the root lies between
        // the bones' difference and (the solver's stretch limit of) their sum.
        const float nearest = kUpper - kLower, farthest = 0.998f * (kUpper + kLower);
        const float reached = std::fmin(std::fmax(c.distance, nearest), farthest);
        std::ostringstream what;
        what << "distance " << c.distance << " direction " << c.direction << " start bend " << c.startBend;
        EXPECT_NEAR(error, std::fabs(c.distance - reached), 1e-5f) << what.str();
        EXPECT_NEAR(hand.magnitude(), reached, 1e-5f) << what.str();
        if (reached != c.distance) {
            EXPECT_GT(unit(hand).dot(unit(target)), 1.0f - 1e-5f) << what.str();
        }
        // Never bent backwards past the hinge's zero (the fold, -pi, is pi).
        const float bend = std::remainder(2.0f * std::atan2(rig.pose[1].q.z, rig.pose[1].q.w), 2.0f * kPi);
        EXPECT_TRUE(bend >= -1e-4f || bend <= -kPi + 1e-4f) << what.str() << " bend " << bend;
    }
}

TEST(IKJointStep, PointAtAimsAnOffsetPointer)
{
    // The effector one unit along x from the joint points along y: aim it at
    // a target in a different direction.
    for (const Vector3& target : {Vector3(0, 3, 2), Vector3(-1, -2, 0.5f), Vector3(4, 0, 0.1f)}) {
        StepChain s;
        JointTransform A = transformAt(1, 0, 0);
        const JointTransform C = transformAt(target.x, target.y, target.z);
        const float applied =
            IKSolver::solveJointPointAt(kY, s.rig.params->solverParams->perJointParams, s.rig.pose.data(), 1, nullptr,
                                        3, 1.0f, A, C, transformAt(1, 0, 0), nullptr);
        EXPECT_EQ(applied, 1.0f);
        const Quat q = s.rig.pose[1].q;
        const Vector3 effector = rotateVector(q, A.t);
        const Vector3 aim = rotateVector(q * A.q, kY);
        EXPECT_NEAR(unit(C.t - effector).dot(unit(aim)), 1.0f, 1e-4f);
    }
    // A frozen joint applies nothing.
    StepChain s;
    s.rig.joint(1).weight = 0.0f;
    EXPECT_EQ(IKSolver::solveJointPointAt(kY, s.rig.params->solverParams->perJointParams, s.rig.pose.data(), 1, nullptr,
                                          3, 1.0f, transformAt(1, 0, 0), transformAt(0, 3, 0), transformAt(1, 0, 0),
                                          nullptr),
              0.0f);
}

TEST(IKJointStep, EndEffectorPoleVectorTurnsAboutTheAim)
{
    StepChain s;
    KQP::IKChainParams params = s.chainParams();
    KQP::IKPoleVectorParams& pole = params.endEffectorPoleVectorParams;
    pole.activeControlPoleVector = true;
    pole.controlPoleVector = kZ;   // in the effector's frame
    pole.referencePoleVector = kX; // in the target's frame
    pole.localReferencePoleVector = false;
    JointTransform A = transformAt(1, 0, 0), C = transformAt(0, 2, 0);
    IKSolver::solveJoint(params, s.rig.pose.data(), 1, nullptr, 3, A, C, transformAt(1, 0, 0), nullptr);
    const Quat q = s.rig.pose[1].q;
    expectNear(unit(rotateVector(q, A.t)), kY, 1e-4f, "aim kept");
    expectNear(rotateVector(q * A.q, kZ), kX, 1e-4f, "pole follows the reference");

    // Half the joint's pole weight: half-way between.
    StepChain half;
    half.rig.joint(1).endEffectorPoleVectorWeight = 0.5f;
    KQP::IKChainParams halfParams = half.chainParams();
    halfParams.endEffectorPoleVectorParams = pole;
    IKSolver::solveJoint(halfParams, half.rig.pose.data(), 1, nullptr, 3, A, C, transformAt(1, 0, 0), nullptr);
    expectNear(rotateVector(half.rig.pose[1].q, kZ), unit(Vector3(1, 0, 1)), 2e-3f, "half way");
}

// The two hinge branches of the joint step, each from a joint already turned
// about its hinge: the turn they add is measured from where the joint stands.
TEST(IKJointStep, PointAtOnAHingeTurnsFromTheCurrentRotation)
{
    // The effector sits at joint 1 and points along x; the target lies in
    // the hinge's plane at 1.2 rad, the joint stands at 0.5 rad.
    StepChain s;
    KQP::IKJointParams& P = s.rig.joint(1);
    P.isHinge = true;
    P.hingeAxis = kZ;
    s.rig.pose[1].q = axisAngle(kZ, 0.5f);
    const JointTransform A = transformAt(0, 0, 0);
    const JointTransform C = transformAt(2.0f * std::cos(1.2f), 2.0f * std::sin(1.2f), 0);
    const float applied = IKSolver::solveJointPointAt(kX, s.rig.params->solverParams->perJointParams, s.rig.pose.data(),
                                                      1, nullptr, 3, 1.0f, A, C, transformAt(1, 0, 0), nullptr);
    EXPECT_EQ(applied, 1.0f);
    EXPECT_LT(angleBetween(s.rig.pose[1].q, axisAngle(kZ, 1.2f)), 2e-3f);

    // A target out of the plane: the joint still turns about the hinge only.
    StepChain tilted;
    tilted.rig.joint(1).isHinge = true;
    tilted.rig.joint(1).hingeAxis = kZ;
    tilted.rig.pose[1].q = axisAngle(kZ, 0.5f);
    IKSolver::solveJointPointAt(kX, tilted.rig.params->solverParams->perJointParams, tilted.rig.pose.data(), 1, nullptr,
                                3, 1.0f, A, transformAt(0.3f, 1.0f, 1.5f), transformAt(1, 0, 0), nullptr);
    const Quat q = tilted.rig.pose[1].q;
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_GT(2.0f * std::atan2(q.z, q.w), 0.5f) << "turned towards the target's side";
}

TEST(IKJointStep, HingeOrientationAtTheEffectorsOwnJointTurnsToTheGoal)
{
    // Joint 2 is the effector's own joint, a hinge about z standing at 0.3
    // rad; the target's orientation is 1.0 rad about z.
    struct Case {
        float orientationWeight;
        float expectedAngle;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.65f}}) {
        SCOPED_TRACE(c.orientationWeight);
        StepChain s;
        KQP::IKJointParams& P = s.rig.joint(2);
        P.isHinge = true;
        P.hingeAxis = kZ;
        P.orientationWeight = c.orientationWeight;
        s.rig.pose[2].q = axisAngle(kZ, 0.3f);
        KQP::IKChainParams params = s.chainParams();
        params.solveForOrientation = true;
        JointTransform A = transformAt(0, 0, 0);
        JointTransform C = transformAt(0, 0, 0);
        C.q = axisAngle(kZ, 1.0f);
        IKSolver::solveJoint(params, s.rig.pose.data(), 2, nullptr, 3, A, C, transformAt(2, 0, 0), nullptr);
        EXPECT_LT(angleBetween(s.rig.pose[2].q, axisAngle(kZ, c.expectedAngle)), 2e-3f);
    }
}

// A redundancy control of a joint further down turns the aimed joint about
// the direction the effector takes after the aim, so the aim stays.
TEST(IKJointStep, RedundancyControlTurnsAboutTheAim)
{
    StepChain s;
    KQP::IKPoleVectorParams& rc = s.rig.joint(1).redundancyControlParams;
    rc.activeControlPoleVector = true;
    rc.controlPoleVector = kZ;
    rc.referencePoleVector = kX;
    rc.localReferencePoleVector = false;
    rc.weight = 1.0f;
    KQP::IKChainParams params = s.chainParams();
    JointTransform A = transformAt(2, 0, 0), C = transformAt(0, 2, 0);
    IKSolver::solveJoint(params, s.rig.pose.data(), 0, nullptr, 3, A, C, transformAt(0, 0, 0), nullptr);
    const Quat q = s.rig.pose[0].q;
    expectNear(unit(rotateVector(q, A.t)), kY, 1e-4f, "aim kept");
    expectNear(rotateVector(q, kZ), kX, 1e-4f, "the control follows the reference");
}
