// The iterative IK solve: a table of solve cases, bias blending at shared
// joints, iteration counts, root translation with locked axes, pose samples,
// auto targets, degenerate input that must not produce NaN, and a solve that
// allocates nothing.

#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

using namespace iktest;
using KQP::IKSolver;

// Counting replacements of the global allocation functions of this test
// binary: a solve must not reach them. They allocate with malloc, so their
// deletes free (which the compiler cannot see through).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++gAllocations;
    return std::malloc(size > 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<JointTransform> targetsAt(std::initializer_list<Vector3> points)
{
    std::vector<JointTransform> t;
    for (const Vector3& p : points)
        t.push_back(transformAt(p.x, p.y, p.z));
    return t;
}

/// A root with two branches: 0 - 1 - 2 along x and 0 - 3 - 4 along y.
Rig forkRig()
{
    Rig rig;
    rig.add(-1, 0, 0, 0);
    rig.add(0, 1, 0, 0);
    rig.add(1, 1, 0, 0);
    rig.add(0, 0, 1, 0);
    rig.add(3, 0, 1, 0);
    rig.roots = {0};
    rig.effectorJoints = {2, 4};
    return rig;
}

/// A small humanoid: pelvis, spine, head, two arms and two legs, with the
/// hands and feet as effectors.
Rig humanoid()
{
    Rig rig;
    const int pelvis = rig.add(-1, 0, 1, 0);
    const int spine = rig.add(pelvis, 0, 0.3f, 0);
    const int chest = rig.add(spine, 0, 0.3f, 0);
    rig.add(chest, 0, 0.2f, 0); // head
    int hands[2], feet[2];
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        const int shoulder = rig.add(chest, 0.2f * s, 0, 0);
        const int elbow = rig.add(shoulder, 0.3f * s, 0, 0);
        hands[side] = rig.add(elbow, 0.3f * s, 0, 0);
        const int hip = rig.add(pelvis, 0.1f * s, -0.1f, 0);
        const int knee = rig.add(hip, 0, -0.45f, 0.01f);
        feet[side] = rig.add(knee, 0, -0.45f, -0.01f);
    }
    rig.roots = {pelvis};
    rig.effectorJoints = {hands[0], hands[1], feet[0], feet[1]};
    return rig;
}

} // namespace

TEST(IKSolve, ChainWeightRampSumsToOneAndASingleJointWeighsOne)
{
    EXPECT_EQ(IKSolver::chainWeight(0, 1, 0.5f), 1.0f); // would be 0 / 0
    for (const float bias : {0.0f, 0.4f, 1.0f}) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < 6; ++i)
            sum += IKSolver::chainWeight(i, 6, bias);
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
    EXPECT_GT(IKSolver::chainWeight(5, 6, 0.5f), IKSolver::chainWeight(0, 6, 0.5f));
}

TEST(IKSolve, SolveCases)
{
    struct Case {
        const char* what;
        int joints;
        bool twoBone;
        bool hinge;
        Vector3 target;
        int maxIterations;
        float accuracy;
        bool reachable;
    };
    const Case cases[] = {
        {"two-bone analytic, reachable", 3, true, false, Vector3(1.0f, 1.2f, 0.3f), 10, 1e-4f, true},
        {"two-bone analytic, out of reach", 3, true, false, Vector3(3, 2, -1), 10, 1e-4f, false},
        {"two-bone cyclic, reachable", 3, false, false, Vector3(0.5f, 1.5f, 0), 200, 1e-3f, true},
        {"five-joint cyclic, reachable", 5, false, false, Vector3(1.0f, 2.5f, 1.0f), 100, 1e-3f, true},
        {"five-joint hinges about z, in plane", 5, false, true, Vector3(-1.0f, 2.0f, 0), 200, 1e-3f, true},
        {"five-joint cyclic, out of reach", 5, false, false, Vector3(0, 9, 0), 50, 1e-3f, false},
    };
    for (const Case& c : cases) {
        Rig rig = straightChain(c.joints, 1.0f);
        rig.pose[1].q = axisAngle(kZ, 0.2f); // not straight
        rig.build();
        rig.solverParams().maxIterations = c.maxIterations;
        rig.solverParams().accuracy = c.accuracy;
        rig.joint(0).doTwoBoneSolve = c.twoBone;
        rig.joint(1).enabled = !c.twoBone; // moved only by its top joint's analytic step
        for (int j = 0; j < c.joints; ++j) {
            rig.joint(j).isHinge = c.hinge;
            rig.joint(j).hingeAxis = kZ;
        }
        rig.solve(targetsAt({c.target}));
        ASSERT_TRUE(rig.poseIsFinite()) << c.what;
        const Vector3 end = rig.world(c.joints - 1).t;
        if (c.reachable) {
            EXPECT_LE((end - c.target).magnitude(), c.accuracy * 1.01f) << c.what;
            continue;
        }
        const float full = float(c.joints - 1);
        EXPECT_NEAR(unit(end).dot(unit(c.target)), 1.0f, 1e-4f) << c.what;
        EXPECT_NEAR(end.magnitude(), c.twoBone ? 0.998f * full : full, 1e-4f) << c.what;
    }
}

TEST(IKSolve, TwoEffectorsThroughSharedJointsReachTheirTargets)
{
    // Hands of the humanoid (shared pelvis, spine and chest), with targets
    // taken from a posed copy so that both are reachable at once.
    Rig rig = humanoid();
    const std::vector<JointTransform> start = rig.pose;
    rig.pose[1].q = axisAngle(kX, 0.3f);
    rig.pose[4].q = axisAngle(kZ, 0.8f);
    rig.pose[5].q = axisAngle(kY, 0.9f);
    rig.pose[10].q = axisAngle(kZ, -0.5f);
    const std::vector<JointTransform> targets = {rig.world(rig.effectorJoints[0]), rig.world(rig.effectorJoints[1])};
    rig.pose = start;
    rig.effectorJoints.resize(2);
    rig.build();
    rig.solverParams().maxIterations = 300;
    rig.solverParams().accuracy = 1e-4f;
    rig.solve(targets);
    for (int e = 0; e < 2; ++e)
        EXPECT_LE((rig.world(rig.effectorJoints[e]).t - targets[e].t).magnitude(), 1e-4f) << e;
}

TEST(IKSolve, OneJointPointAtChainAims)
{
    // The chain's only joint is the effector joint: its chain weight is 1
    // (the ramp would be 0 / 0 and spread NaN through the aiming fraction).
    Rig rig = straightChain(1, 1.0f);
    rig.build();
    rig.effector(0).pointAt = true;
    rig.effector(0).pointAtBias = 0.5f;
    rig.solve(targetsAt({Vector3(0, 3, 4)}));
    ASSERT_TRUE(rig.poseIsFinite());
    EXPECT_NEAR(rotateVector(rig.pose[0].q, kX).dot(unit(Vector3(0, 3, 4))), 1.0f, 1e-4f);
}

TEST(IKSolve, SharedJointTakesTheBiasWeightedBlend)
{
    // Only the shared root turns. One end-to-root sweep rotates: each branch
    // aims the root at its own target; the root ends at the 3:1 blend.
    for (const auto& [bias0, bias1] : {std::pair{3.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
        Rig rig = forkRig();
        rig.build();
        rig.solverParams().maxIterations = 1;
        rig.solverParams().traverseOneWayOnly = true;
        for (int j = 1; j < 5; ++j)
            rig.joint(j).enabled = false;
        rig.effector(0).bias = bias0;
        rig.effector(1).bias = bias1;
        const std::vector<JointTransform> targets = targetsAt({Vector3(0, 2, 0.5f), Vector3(-1, 0.5f, 0)});
        rig.solve(targets);
        const Quat q0 = IKSolver::rotationBetween(Vector3(2, 0, 0), targets[0].t);
        const Quat q1 = IKSolver::rotationBetween(Vector3(0, 2, 0), targets[1].t);
        Quat blend = q0.scaled(bias0);
        blend += q1.scaled(q0.dot(q1) < 0 ? -bias1 : bias1);
        blend.normalise();
        EXPECT_LT(angleBetween(rig.pose[0].q, blend), 1e-4f) << bias0 << ":" << bias1;
    }
}

TEST(IKSolve, IterationCountsFollowTheDirectionSwitches)
{
    // Each level step draws the chain below its joint and each group solve
    // draws its chains once first: with 3 joints that is 3 segments plus 3
    // per sweep, so the segment count tells the sweeps that ran.
    struct Case {
        const char* what;
        int maxIterations;
        bool reverse;
        bool oneWay;
        uint32_t sweeps;
    };
    const Case cases[] = {
        {"no iterations", 0, false, false, 0},
        {"one iteration: both sweeps", 1, false, false, 2},
        {"reverse: one extra iteration, ends after its first sweep", 1, true, false, 3},
        {"one way: no second sweep after the last", 2, false, true, 3},
        {"three iterations", 3, false, false, 6},
    };
    auto buffer = std::make_unique<KQP::IKDebugLineBuffer>();
    for (const Case& c : cases) {
        Rig rig = straightChain(3, 1.0f);
        rig.pose[1].q = axisAngle(kZ, 0.4f);
        rig.build();
        rig.solverParams().maxIterations = c.maxIterations;
        rig.solverParams().reverseDirectionOfSolve = c.reverse;
        rig.solverParams().traverseOneWayOnly = c.oneWay;
        const std::vector<JointTransform> before = rig.pose;
        buffer->count = 0;
        rig.solve(targetsAt({Vector3(-0.5f, 2.5f, 1.0f)}), buffer.get());
        EXPECT_EQ(buffer->count, 3 + 3 * c.sweeps) << c.what;
        if (c.sweeps == 0) {
            EXPECT_EQ(rig.pose[1].q.dot(before[1].q), before[1].q.dot(before[1].q)) << c.what;
        }
    }
    // With reverse and one iteration the first end-to-root sweep does not
    // rotate: the chain drawn at its first level step is the start pose.
    Rig rig = straightChain(3, 1.0f);
    rig.pose[1].q = axisAngle(kZ, 0.4f);
    rig.build();
    rig.solverParams().maxIterations = 1;
    rig.solverParams().reverseDirectionOfSolve = true;
    const Vector3 elbowBefore = rig.world(1).t, endBefore = rig.world(2).t;
    buffer->count = 0;
    rig.solve(targetsAt({Vector3(-0.5f, 2.5f, 1.0f)}), buffer.get());
    // Segments 3..5 are the first sweep's levels 2 (none), 1 and 0.
    EXPECT_NEAR((buffer->end[3] - endBefore).magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR((buffer->end[4] - elbowBefore).magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR((buffer->end[5] - endBefore).magnitude(), 0.0f, 1e-6f);
}

TEST(IKSolve, UnlockedRootMovesOnlyAlongItsFreeAxes)
{
    Rig rig = straightChain(3, 1.0f);
    rig.pose[0].t.set(1, 2, 3);
    rig.build();
    rig.params->rootLocked = false;
    rig.params->lockRootY = true;
    rig.solve(targetsAt({Vector3(6, 8, 3)})); // out of reach in x and y
    ASSERT_TRUE(rig.poseIsFinite());
    EXPECT_EQ(rig.pose[0].t.y, 2.0f);
    EXPECT_GT(rig.pose[0].t.x, 1.5f);
    EXPECT_NEAR(rig.pose[0].t.z, 3.0f, 1e-3f);

    // Locked: the root does not move at all.
    Rig locked = straightChain(3, 1.0f);
    locked.build();
    locked.solve(targetsAt({Vector3(6, 8, 3)}));
    EXPECT_EQ(locked.pose[0].t.magnitudeSquared(), 0.0f);
}

// Chains of unequal length: the feet's chains end above the hands' levels,
// and the errors they leave after the sweep still count, both for the
// unlocked root and for an automatic target above them. The solve stops at
// its iteration limit (the feet are out of reach).
TEST(IKSolve, ShorterChainsKeepTheirRemainingErrorAtTheIterationLimit)
{
    Rig rig = humanoid();
    rig.build();
    rig.params->rootLocked = false;
    rig.solverParams().maxIterations = 2;
    const int32_t pelvis = 0;
    std::vector<JointTransform> targets;
    for (int e = 0; e < 4; ++e)
        targets.push_back(rig.world(rig.effectorJoints[e]));
    targets[2].t.y -= 1.0f; // the feet, a metre below their reach
    targets[3].t.y -= 1.0f;
    rig.solve(targets);
    ASSERT_TRUE(rig.poseIsFinite());
    // The mean error is half a metre down (hands on target, feet a metre short).
    EXPECT_LT(rig.pose[pelvis].t.y, 0.75f);

    // 0 - 1 (auto target) - 2 - 3 - 4 (hand) and 1 - 5 (foot): the foot's
    // chain is two levels shorter than the hand's.
    Rig fork;
    fork.add(-1, 0, 0, 0);
    fork.add(0, 0, 1, 0);
    fork.add(1, 0.5f, 0, 0);
    fork.add(2, 0.5f, 0, 0);
    fork.add(3, 0.5f, 0, 0);
    fork.add(1, 0, -0.5f, 0);
    fork.roots = {0};
    fork.effectorJoints = {1, 4, 5};
    fork.build();
    fork.effector(0).autoTarget = true;
    fork.solverParams().maxIterations = 2;
    const JointTransform hand = fork.world(4);
    const JointTransform foot = fork.world(5);
    fork.solve({fork.world(1), hand, transformAt(foot.t.x + 3.0f, foot.t.y, foot.t.z)});
    ASSERT_TRUE(fork.poseIsFinite());
    // The foot pulls joint 1 further towards +x (to 0.9; without the foot's
    // error the automatic target leaves it near 0.8).
    EXPECT_GT(fork.world(1).t.x, 0.85f);
}

TEST(IKSolve, PriorityEffectorsAloneMoveTheRootInTheRootPass)
{
    Rig rig = forkRig();
    rig.build();
    rig.params->rootLocked = false;
    rig.effector(0).hasPriority = true;
    // Effector 0 pulls along +x, effector 1 along -y; only 0 counts.
    rig.solve(targetsAt({Vector3(5, 0, 0), Vector3(0, -6, 0)}));
    ASSERT_TRUE(rig.poseIsFinite());
    EXPECT_GT(rig.pose[0].t.x, 2.0f);
    EXPECT_GT(rig.pose[0].t.y, -0.5f);
}

TEST(IKSolve, PoseSamples)
{
    // Two samples of a two-joint chain; no iterations, so the solve leaves
    // the blended starting pose.
    auto setUp = [](float influence0, float influence1) {
        Rig rig = straightChain(2, 1.0f);
        rig.build(2);
        rig.params->continuousMode = false;
        rig.solverParams().maxIterations = 0;
        KQP::IKPoseSampleData& s = *rig.params->poseSampleData;
        s.samples[0].pose[0] = axisAngle(kZ, 0.5f);
        s.samples[0].pose[1] = axisAngle(kX, 0.2f);
        s.samples[0].position.set(1, 0, 0);
        s.samples[0].influence = influence0;
        s.samples[1].pose[0] = axisAngle(kZ, -0.5f);
        s.samples[1].pose[1] = axisAngle(kX, -0.2f);
        s.samples[1].position.set(0, 1, 0);
        s.samples[1].influence = influence1;
        IKSolver::computeSampleEffectorPositions(s, rig.pose.data(), rig.parents.data(), rig.effectorJoints.data(),
                                                 -1);
        return rig;
    };

    // A sample whose effector is at the target gives exactly its pose.
    Rig exact = setUp(1.0f, 1.0f);
    const Vector3 p1 = exact.params->poseSampleData->samples[1].endEffectorPositions[0];
    exact.solve(targetsAt({p1 + Vector3(0.01f, 0, 0)}));
    EXPECT_EQ(exact.pose[0].q.dot(exact.params->poseSampleData->samples[1].pose[0]), 1.0f);
    EXPECT_EQ(exact.pose[0].t.y, 1.0f);

    // Constant weights 1 and 3 (influences -1 and -3).
    Rig constant = setUp(-1.0f, -3.0f);
    constant.solve(targetsAt({Vector3(0, 5, 5)}));
    Quat expected = axisAngle(kZ, 0.5f).scaled(1.0f);
    expected += axisAngle(kZ, -0.5f).scaled(3.0f);
    expected.normalise();
    EXPECT_LT(angleBetween(constant.pose[0].q, expected), 1e-5f);
    EXPECT_NEAR(constant.pose[0].t.x, 0.25f, 1e-6f);
    EXPECT_NEAR(constant.pose[0].t.y, 0.75f, 1e-6f);

    // No sample weighs anything (influence 0): the pose is left as it was
    // instead of becoming identity rotations and a 0 / 0 root position.
    Rig none = setUp(0.0f, 0.0f);
    none.pose[0].q = axisAngle(kY, 0.3f);
    none.pose[0].t.set(4, 5, 6);
    none.solve(targetsAt({Vector3(0, 5, 5)}));
    EXPECT_LT(angleBetween(none.pose[0].q, axisAngle(kY, 0.3f)), 1e-6f);
    EXPECT_EQ(none.pose[0].t.x, 4.0f);
    EXPECT_TRUE(none.poseIsFinite());
}

TEST(IKSolve, DisabledGroupAndEffectorAlreadyOnTargetStayPut)
{
    // All effectors disabled: nothing changes, start orientations included.
    Rig rig = straightChain(3, 1.0f);
    rig.build();
    rig.effector(0).enabled = false;
    rig.joint(1).startOrientation = axisAngle(kZ, 1.0f);
    rig.solve(targetsAt({Vector3(0, 2, 0)}));
    EXPECT_EQ(rig.pose[1].q.w, 1.0f);

    // On target already: done at the first level, nothing rotates.
    Rig on = straightChain(3, 1.0f);
    on.pose[1].q = axisAngle(kZ, 0.5f);
    on.build();
    const std::vector<JointTransform> before = on.pose;
    on.solve(targetsAt({on.world(2).t}));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(on.pose[j].q.dot(before[j].q), before[j].q.dot(before[j].q));
}

TEST(IKSolve, AutoTargetEffectorFollowsTheEffectorsBelowAndKeepsItsSwitches)
{
    // 0 - 1 - 2 - 3: effector 0 (auto target) on joint 1, effector 1 on 3.
    Rig rig = straightChain(4, 1.0f);
    rig.effectorJoints = {1, 3};
    rig.build();
    rig.effector(0).autoTarget = true;
    rig.effector(0).orientationEnabled = true;
    rig.solverParams().maxIterations = 3;
    rig.solve(targetsAt({Vector3(0, 0, 0), Vector3(0.5f, 4, 0)})); // 1's own target is ignored
    ASSERT_TRUE(rig.poseIsFinite());
    EXPECT_TRUE(rig.effector(0).enabled);
    EXPECT_TRUE(rig.effector(0).orientationEnabled);
    EXPECT_EQ(rig.solver->parentEffector[1], 0);
    // The auto target was pulled towards the far target (it lies beyond the
    // chain's reach): joint 1 moved up from the x axis.
    EXPECT_GT(rig.world(1).t.y, 0.1f);
}

TEST(IKSolve, DegenerateInputLeavesNoNaN)
{
    struct Case {
        const char* what;
        bool twoBone;
        bool zeroBones;
        bool pole;
        Vector3 target;
    };
    const Case cases[] = {
        {"target at the root, cyclic", false, false, false, Vector3(0, 0, 0)},
        {"target at the root, two-bone", true, false, false, Vector3(0, 0, 0)},
        {"zero-length bones, cyclic", false, true, false, Vector3(1, 1, 0)},
        {"zero-length bones, two-bone", true, true, false, Vector3(1, 1, 0)},
        {"pole vector along the chain", false, false, true, Vector3(2, 0, 0)},
        {"pole vector along the chain, two-bone", true, false, true, Vector3(1.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        Rig rig = straightChain(4, c.zeroBones ? 0.0f : 1.0f);
        rig.build();
        rig.params->rootLocked = false;
        rig.joint(0).doTwoBoneSolve = c.twoBone;
        rig.joint(1).doTwoBoneSolve = c.twoBone;
        KQP::IKPoleVectorParams& pole = rig.effector(0).poleVectorParams;
        pole.activeControlPoleVector = c.pole;
        pole.controlPoleVector = kX; // collinear with the bones and the target
        pole.referencePoleVector = kX;
        pole.localReferencePoleVector = false;
        KQP::IKPoleVectorParams& rc = rig.joint(2).redundancyControlParams;
        rc.activeControlPoleVector = c.pole;
        rc.controlPoleVector = kX;
        rc.referencePoleVector = kX;
        rc.localReferencePoleVector = false;
        rig.effector(0).orientationEnabled = true;
        rig.solve(targetsAt({c.target}));
        EXPECT_TRUE(rig.poseIsFinite()) << c.what;
    }
}

TEST(IKSolve, RandomTargetsOnAFullyFeaturedRigLeaveNoNaN)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    for (int trial = 0; trial < 40; ++trial) {
        Rig rig = humanoid();
        rig.build();
        rig.params->rootLocked = trial % 2 == 0;
        rig.joint(4).doTwoBoneSolve = true; // a shoulder, analytic
        rig.joint(5).isHinge = true;        // its elbow
        rig.joint(5).hingeAxis = kZ;
        rig.joint(5).preventBackwardsRotation = true;
        rig.joint(5).isLimited = true;
        rig.joint(5).limits.setTwistSwingLimits(-1.0f, 1.0f, 0.5f, 0.5f);
        rig.joint(8).isHinge = true; // a knee
        rig.joint(8).hingeAxis = kX;
        rig.joint(8).preventBackwardsRotation = true;
        rig.joint(2).redundancyControlParams.activeControlPoleVector = true;
        rig.joint(2).redundancyControlParams.controlPoleVector = kZ;
        rig.joint(2).redundancyControlParams.referencePoleVector = kZ;
        rig.joint(2).redundancyControlParams.localReferencePoleVector = trial % 3 == 0;
        rig.effector(1).pointAt = trial % 4 == 0;
        rig.effector(2).orientationEnabled = true;
        rig.effector(3).poleVectorParams.activeControlPoleVector = true;
        rig.effector(3).poleVectorParams.controlPoleVector = kY;
        rig.effector(3).poleVectorParams.referencePoleVector = kX;
        rig.effector(0).autoTarget = trial % 5 == 0;
        std::vector<JointTransform> targets;
        for (int e = 0; e < 4; ++e) {
            JointTransform t = transformAt(u(rng), u(rng) + 1.0f, u(rng));
            if (trial % 7 == 0)
                t = rig.world(rig.effectorJoints[e]); // start on target
            t.q = axisAngle(Vector3(u(rng), u(rng), u(rng) + 0.01f), u(rng));
            targets.push_back(t);
        }
        rig.solve(targets);
        EXPECT_TRUE(rig.poseIsFinite()) << trial;
    }
}

TEST(IKSolve, EffectorUnderNoRootIsNeverSolved)
{
    Rig rig = straightChain(3, 1.0f);
    rig.add(-1, 5, 0, 0); // joint 3, a separate tree not listed as a root
    rig.effectorJoints = {2, 3};
    rig.build();
    rig.params->rootLocked = false;
    rig.effector(1).autoTarget = true;
    rig.solve(targetsAt({Vector3(0, 2, 0), Vector3(9, 9, 9)}));
    EXPECT_TRUE(rig.poseIsFinite());
    EXPECT_EQ(rig.pose[3].t.x, 5.0f);
    EXPECT_LE((rig.world(2).t - Vector3(0, 2, 0)).magnitude(), 1e-3f);
}

TEST(IKSolve, SolveAllocatesNothing)
{
    Rig rig = humanoid();
    rig.build(2);
    rig.params->continuousMode = false;
    rig.params->rootLocked = false;
    KQP::IKPoseSampleData& s = *rig.params->poseSampleData;
    for (uint32_t i = 0; i < s.count; ++i) {
        for (uint32_t j = 0; j < rig.numJoints(); ++j)
            s.samples[i].pose[j] = axisAngle(kZ, 0.1f * float(i));
        s.samples[i].position = rig.pose[0].t;
    }
    IKSolver::computeSampleEffectorPositions(s, rig.pose.data(), rig.parents.data(), rig.effectorJoints.data(), -1);
    rig.joint(4).doTwoBoneSolve = true; // a shoulder
    rig.effector(1).pointAt = true;
    rig.effector(2).autoTarget = true;
    auto buffer = std::make_unique<KQP::IKDebugLineBuffer>();
    buffer->count = 0;
    const std::vector<JointTransform> targets =
        targetsAt({Vector3(0.6f, 1.8f, 0.3f), Vector3(-2, 2, 1), Vector3(0.1f, 0.1f, 0.2f), Vector3(-0.1f, 0, 0)});

    // The counter is live: an allocation of this binary reaches it.
    const long probe = gAllocations.load();
    auto probeAllocation = std::make_unique<int>(1);
    ASSERT_EQ(gAllocations.load() - probe, 1);

    const long before = gAllocations.load();
    rig.solver->solve(*rig.params, rig.pose.data(), targets.data(), nullptr, buffer.get());
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_TRUE(rig.poseIsFinite());
    EXPECT_GT(buffer->count, 0u);
}

TEST(IKSolve, PointAtEffectorAimsItsPointingVector)
{
    // 0 - 1 - 2 along x; the effector on joint 2 points along its y axis.
    for (const float bias : {0.0f, 0.8f}) {
        Rig rig = straightChain(3, 1.0f);
        rig.build();
        rig.effector(0).pointAt = true;
        rig.effector(0).pointingVector = kY;
        rig.effector(0).pointAtBias = bias;
        rig.solverParams().orientationAccuracy = 1e-4f;
        rig.solverParams().maxIterations = 30;
        const Vector3 target(-1.0f, 3.0f, 2.0f);
        rig.solve(targetsAt({target}));
        ASSERT_TRUE(rig.poseIsFinite());
        const JointTransform end = rig.world(2);
        const Vector3 aim = rotateVector(end.q, kY);
        EXPECT_NEAR(unit(target - end.t).dot(aim), 1.0f, 2e-3f) << bias;
    }
}
