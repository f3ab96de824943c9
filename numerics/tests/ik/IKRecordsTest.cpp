// The IK solver records: block placement and alignment, defaults, grouping of
// the effectors by root, the root-first order, the sample effector positions
// and the debug line buffer.

#include "numerics/ik/IKDebugLineBuffer.h"
#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace iktest;
using KQP::IKParams;
using KQP::IKPoseSampleData;
using KQP::IKSolver;

// The block is allocated from nothing but the reported size and alignment, so the pointer checks
// show whether init places its records within what getMemoryRequirements promised.
TEST(IKRecords, ParamsBlockPlacesEveryRecordAndArrayOn16Bytes)
{
    const uint32_t joints = 5, effectors = 3, samples = 4;
    const KQP::IKMemoryRequirements r = IKParams::getMemoryRequirements(joints, effectors, samples);
    EXPECT_EQ(r.alignment, 16u);
    EXPECT_EQ(r.size % 16, 0u);
    Block block = allocateBlock(r);
    IKParams* p = IKParams::init(block.get(), joints, effectors, samples);
    ASSERT_EQ(static_cast<void*>(p), block.get());

    const char* begin = static_cast<const char*>(block.get());
    // The range is half-open: an address equal to begin + r.size already lies outside the block.
    // The test looks at the address a record starts at, not at its extent.
    auto within = [&](const void* q) {
        return static_cast<const char*>(q) >= begin && static_cast<const char*>(q) < begin + r.size;
    };
    IKPoseSampleData& s = *p->poseSampleData;
    EXPECT_EQ(s.capacity, samples);
    // init sets count to the full capacity, so the samples are in use without a further step.
    EXPECT_EQ(s.count, samples);
    EXPECT_EQ(s.numJoints, joints);
    EXPECT_EQ(s.numEndEffectors, effectors);
    // Placement order: IKParams, sample set, solver params.
    EXPECT_LT(static_cast<void*>(p), static_cast<void*>(&s));
    EXPECT_LT(static_cast<void*>(s.positionStorage), static_cast<void*>(p->solverParams));
    const void* records[] = {p, &s, s.samples, s.poseStorage, s.positionStorage, p->solverParams,
                             p->solverParams->perJointParams, p->solverParams->perEndEffectorParams};
    for (const void* q : records) {
        EXPECT_TRUE(aligned16(q));
        EXPECT_TRUE(within(q));
    }
    for (uint32_t i = 0; i < samples; ++i) {
        // Poses lie back to back in one flat array, one run of joints per sample. With 5 joints,
        // sample 2 starts at poseStorage + 10; with 3 effectors its positions start at
        // positionStorage + 6.
        EXPECT_EQ(s.samples[i].pose, s.poseStorage + i * joints);
        EXPECT_EQ(s.samples[i].endEffectorPositions, s.positionStorage + i * effectors);
        EXPECT_TRUE(aligned16(&s.samples[i]));
        for (uint32_t j = 0; j < joints; ++j)
            EXPECT_TRUE(aligned16(&s.samples[i].pose[j]));
    }
    for (uint32_t j = 0; j < joints; ++j) {
        EXPECT_TRUE(aligned16(&p->solverParams->perJointParams[j]));
        // limits is nested inside the joint record, so its alignment depends on both the member's
        // offset and the record's stride being multiples of 16.
        EXPECT_TRUE(aligned16(&p->solverParams->perJointParams[j].limits));
    }
    // The array's start was checked above; this adds the last element, which moves out of the
    // block first if the size is computed for too few effectors.
    EXPECT_TRUE(within(p->solverParams->perEndEffectorParams + effectors - 1));
}

// Compares sizes to isolate the pose storage, then initialises a set without samples to see that
// its storage pointers are null instead of pointing past the header.
TEST(IKRecords, SampleSetOfCapacityZeroOrSharedPosesNeedsNoPoseStorage)
{
    const auto header = IKPoseSampleData::getMemoryRequirements(4, 2, 0);
    const auto withOne = IKPoseSampleData::getMemoryRequirements(4, 2, 1);
    const auto shared = IKPoseSampleData::getMemoryRequirements(4, 2, 1, true);
    EXPECT_EQ(header.size, sizeof(IKPoseSampleData)); // the header record only
    // Both sets hold one sample with two effector positions, so the difference is the pose array
    // alone: one quaternion for each of the 4 joints.
    EXPECT_EQ(withOne.size - shared.size, 4 * sizeof(Quat));
    Block block = allocateBlock(header);
    IKPoseSampleData* s = IKPoseSampleData::init(block.get(), 4, 2, 0);
    EXPECT_EQ(s->count, 0u);
    EXPECT_EQ(s->poseStorage, nullptr);
    EXPECT_EQ(s->positionStorage, nullptr);
}

TEST(IKRecords, SetDefaultsWritesTheTableDefaults)
{
    Rig rig = straightChain(2, 1.0f);
    rig.build();
    // Moves the flag away from its default first, so that reading false afterwards proves
    // setDefaults wrote it.
    rig.params->continuousMode = true;
    rig.params->setDefaults(2, 1);
    const IKParams& p = *rig.params;
    EXPECT_FALSE(p.continuousMode);
    EXPECT_TRUE(p.rootLocked);
    EXPECT_FALSE(p.lockRootX || p.lockRootY || p.lockRootZ);
    const KQP::IKSolverParams& s = *p.solverParams;
    EXPECT_EQ(s.maxIterations, 10);
    EXPECT_FALSE(s.reverseDirectionOfSolve || s.traverseOneWayOnly);
    EXPECT_FLOAT_EQ(s.accuracy, 1e-5f);
    EXPECT_FLOAT_EQ(s.orientationAccuracy, 0.1f);
    // Joint 1 is the last of the two joints, so this also shows that the defaults reach the end of
    // the array.
    const KQP::IKJointParams& j = s.perJointParams[1];
    // A zero quaternion is not a rotation and differs from identity, whose squared magnitude is 1.
    EXPECT_EQ(j.startOrientation.magnitudeSquared(), 0.0f);
    EXPECT_FALSE(j.isHinge || j.preventBackwardsRotation || j.doTwoBoneSolve || j.isLimited);
    EXPECT_TRUE(j.enabled);
    EXPECT_EQ(j.weight, 1.0f);
    EXPECT_EQ(j.endEffectorPoleVectorWeight, 1.0f);
    EXPECT_EQ(j.orientationWeight, 1.0f);
    EXPECT_EQ(j.redundancyControlParams.weight, 1.0f);
    EXPECT_FALSE(j.redundancyControlParams.activeControlPoleVector);
    EXPECT_EQ(j.limits.frame.w, 1.0f);
    EXPECT_EQ(j.limits.upper.magnitudeSquared(), 0.0f);
    EXPECT_EQ(j.limits.type, JointLimits::TwistSwing);
    const KQP::IKEndEffectorParams& e = s.perEndEffectorParams[0];
    EXPECT_TRUE(e.enabled);
    EXPECT_FALSE(e.orientationEnabled || e.pointAt || e.autoTarget || e.hasPriority);
    EXPECT_EQ(e.bias, 1.0f);
    EXPECT_EQ(e.pointAtBias, 0.0f);
    EXPECT_EQ(e.pointingVector.x, 1.0f);
    EXPECT_EQ(e.poleVectorParams.weight, 1.0f);
}

namespace {

// 0 - 1 - 2 - 3        (spine: root 0, nested root 2)
//         \ - 4 - 5    (arm under 2)
//     6 - 7            (separate tree, root 6)
//     8                (joint under no listed root)
Rig branchedRig()
{
    // add takes the parent's index and numbers joints in call order, so a parent must be added
    // before its children. Roots and effector joints stay unset here; a test that builds the rig
    // fills them in first.
    Rig rig;
    rig.add(-1, 0, 0, 0);
    rig.add(0, 1, 0, 0);
    rig.add(1, 1, 0, 0);
    rig.add(2, 1, 0, 0);
    rig.add(2, 0, 1, 0);
    rig.add(4, 0, 1, 0);
    rig.add(-1, 5, 0, 0);
    rig.add(6, 1, 0, 0);
    rig.add(-1, 9, 0, 0);
    return rig;
}

} // namespace

TEST(IKRecords, EffectorsAreGroupedUnderTheDeepestRootInRootFirstOrder)
{
    Rig rig = branchedRig();
    // Root 2 is listed before its ancestor 0 on purpose, so the groups come out right only if the
    // solver reorders the roots.
    rig.roots = {2, 6, 0};
    rig.effectorJoints = {3, 7, 5, 8, 1, 3};
    rig.build();
    const KQP::IKGroupSet& g = rig.solver->groups;
    // Root-first order of {2, 6, 0}: 6 (free), 0 (2's ancestor), 2.
    EXPECT_EQ(g.topRoot, 6);
    // Stops the test on a wrong count, because the next lines index groups 0 to 2.
    ASSERT_EQ(g.numGroups, 3);
    EXPECT_EQ(g.group[0]->root, 6);
    EXPECT_EQ(g.group[1]->root, 0);
    EXPECT_EQ(g.group[2]->root, 2);
    for (int i = 0; i < g.numGroups; ++i) {
        const KQP::IKChainGroup& group = *g.group[i];
        for (uint32_t k = 0; k < group.numEffectors; ++k) {
            // A chain runs from the group's root down to the effector joint, both included. For
            // the effector on joint 5 under root 2 it is 2, 4, 5, with length 3.
            const int32_t* chain = group.chain[k];
            const uint32_t n = group.work[k].chainLength;
            EXPECT_EQ(chain[0], group.root);
            EXPECT_EQ(chain[n - 1], group.effectorJoints[k]);
            for (uint32_t l = 1; l < n; ++l)
                EXPECT_EQ(rig.parents[chain[l]], chain[l - 1]);
            // Effectors of one group occupy consecutive slots from groupStart[i], so the k-th
            // effector is found by adding k.
            EXPECT_EQ(group.effectorJoints[k], g.jointOfSlot[g.groupStart[i] + k]);
        }
    }
    // Effector 0 (joint 3) and 2 (joint 5) join root 2, not root 0; effector 4
    // (joint 1) joins root 0; effector 1 joins root 6; effector 3 (joint 8)
    // joins nothing.
    auto rootOf = [&](int e) { return rig.solver->groupOf[e] < 0 ? -99 : g.group[rig.solver->groupOf[e]]->root; };
    EXPECT_EQ(rootOf(0), 2);
    EXPECT_EQ(rootOf(2), 2);
    EXPECT_EQ(rootOf(4), 0);
    EXPECT_EQ(rootOf(1), 6);
    EXPECT_EQ(rootOf(3), -99);
    // An effector without a group is marked with a negative value in both lookup arrays, so
    // groupOf must be tested before it is used as an index.
    EXPECT_EQ(rig.solver->indexInGroup[3], -1);
    // Two effectors on joint 3: both grouped, both named by the first.
    EXPECT_EQ(rig.solver->groupOf[5], rig.solver->groupOf[0]);
    EXPECT_EQ(rig.solver->indexInGroup[5], rig.solver->indexInGroup[0]);
    const KQP::IKChainGroup& g2 = *g.group[rig.solver->groupOf[0]];
    // Effectors 0, 2 and 5 are counted separately, although 0 and 5 sit on the same joint.
    EXPECT_EQ(g2.numEffectors, 3u);
    EXPECT_EQ(g2.shared[2].chainCount, 3u); // joint 2 lies on all three chains
    // Chains are counted per effector, not per distinct joint: 2-3, 2-4-5 and 2-3 again pass joint
    // 3 twice and joint 5 once.
    EXPECT_EQ(g2.shared[3].chainCount, 2u);
    EXPECT_EQ(g2.shared[5].chainCount, 1u);
    // Slots and effectors map one to one, even for ungrouped effector 3 and for effectors 0 and 5,
    // which share an index in their group but keep separate slots.
    for (int e = 0; e < 6; ++e)
        EXPECT_EQ(g.effectorOfSlot[rig.solver->effectorSlot[e]], e);
}

TEST(IKRecords, SolverBlockIsAlignedAndFitsItsRequirement)
{
    // Odd counts exercise the padding: an array of three 4-byte elements ends at byte 12, so the
    // next one would be misaligned if packed directly behind it.
    Rig rig = branchedRig();
    rig.roots = {0, 6};
    rig.effectorJoints = {3, 5, 7};
    rig.build(); // ASan reports any placement past the required size
    const IKSolver& s = *rig.solver;
    EXPECT_TRUE(aligned16(&s));
    const void* arrays[] = {s.parentEffector, s.savedEnabled, s.savedOrientationEnabled, s.effectorSlot, s.groupOf,
                            s.indexInGroup, s.groups.working.perEndEffectorParams, s.groups.effectorOfSlot,
                            s.groups.jointOfSlot, s.groups.targetOfSlot, s.groups.groupStart, s.groups.group};
    for (const void* a : arrays)
        EXPECT_TRUE(aligned16(a));
    for (int i = 0; i < s.groups.numGroups; ++i) {
        const KQP::IKChainGroup& g = *s.groups.group[i];
        EXPECT_TRUE(aligned16(&g));
        EXPECT_TRUE(aligned16(g.shared));
        EXPECT_TRUE(aligned16(g.work));
        EXPECT_TRUE(aligned16(g.parents));
        EXPECT_TRUE(aligned16(g.chain));
        // Checks the stride of the work records through the last one. The index needs at least one
        // effector in the group; here root 0 has two and root 6 has one.
        EXPECT_TRUE(aligned16(&g.work[g.numEffectors - 1]));
    }
}

TEST(IKRecords, NoRootsBuildsNoGroups)
{
    Rig rig = straightChain(3, 1.0f);
    rig.roots.clear();
    rig.build();
    EXPECT_EQ(rig.solver->groups.topRoot, -1);
    EXPECT_EQ(rig.solver->groups.numGroups, 0);
    EXPECT_EQ(rig.solver->groupOf[0], -1);
    // The target lies off the straight chain, so a solve that ran would have to turn a joint; the
    // unchanged w of 1 shows that none did.
    rig.solve({transformAt(0, 2, 0)});
    EXPECT_EQ(rig.pose[0].q.w, 1.0f);
    EXPECT_EQ(rig.pose[1].q.w, 1.0f);
}

TEST(IKRecords, OrderJointsRootFirst)
{
    Rig rig = branchedRig();
    struct Case {
        std::vector<int32_t> in, out;
    };
    const Case cases[] = {
        {{6, 8}, {6, 8}},             // unrelated roots keep their order
        {{3, 0}, {0, 3}},             // an ancestor moves before its descendant
        {{5, 6, 2, 0}, {6, 0, 2, 5}}, // 6 is free first; then 0, 2, 5
        {{-1, 3, 1}, {-1, 1, 3}},     // a negative entry is always free
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The function reorders the array in place, so each case works on a copy and the const
        // table stays intact.
        std::vector<int32_t> joints = c.in;
        IKSolver::orderJointsRootFirst(uint32_t(joints.size()), joints.data(), rig.parents.data());
        EXPECT_EQ(joints, c.out);
    }
}

TEST(IKRecords, ParentEffectorIsTheNearestEffectorAbove)
{
    // 0 - 1 - 2 - 3 - 4, with 2 - 5 a side branch.
    Rig rig;
    rig.add(-1, 0, 0, 0);
    rig.add(0, 1, 0, 0);
    rig.add(1, 1, 0, 0);
    rig.add(2, 1, 0, 0);
    rig.add(3, 1, 0, 0);
    rig.add(2, 0, 1, 0);
    rig.roots = {0};
    // Effector 0 on joint 4; effector 1 on joint 2 (above it); effector 2 on
    // joint 5 (a sibling branch: its parent 2 is joint 4's ancestor).
    rig.effectorJoints = {4, 2, 5, 1};
    rig.build();
    // The walk starts above the effector's own joint: from joint 4 it passes 3, which holds no
    // effector, and stops at 2.
    EXPECT_EQ(rig.solver->parentEffector[0], 1); // joint 2 holds effector 1
    EXPECT_EQ(rig.solver->parentEffector[1], 3); // joint 1 holds effector 3
    EXPECT_EQ(rig.solver->parentEffector[2], 1);
    EXPECT_EQ(rig.solver->parentEffector[3], -1); // the walk stops at the top root
}

TEST(IKRecords, SampleEffectorPositionsUseReferenceTranslationsAndSampleRotations)
{
    Rig rig = straightChain(3, 1.0f);
    rig.pose[0].t.set(5, 0, 0);
    rig.build(1);
    IKPoseSampleData& s = *rig.params->poseSampleData;
    s.samples[0].position.set(100, 100, 100); // not used
    s.samples[0].pose[0] = axisAngle(Vector3(0, 0, 1), kPi / 2);
    s.samples[0].pose[1] = axisAngle(Vector3(0, 0, 1), kPi / 2);
    // The last joint's rotation must not matter, since the effector position is that joint's
    // origin.
    s.samples[0].pose[2] = axisAngle(Vector3(1, 0, 0), 1.0f);
    IKSolver::computeSampleEffectorPositions(s, rig.pose.data(), rig.parents.data(), rig.effectorJoints.data(), -1);
    const Vector3 p = s.samples[0].endEffectorPositions[0];
    // Traced: the root is at (5, 0, 0), a quarter turn sends the first bone to (0, 1, 0), and the
    // second quarter turn sends the next bone to (-1, 0, 0), giving (4, 1, 0).
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    // Stopping at joint 1 leaves the position relative to joint 0's frame.
    IKSolver::computeSampleEffectorPositions(s, rig.pose.data(), rig.parents.data(), rig.effectorJoints.data(), 1);
    // Joint 1's own transform is still applied: its offset (1, 0, 0) plus the next bone turned to
    // (0, 1, 0) gives (1, 1, 0). Joint 0's rotation and translation are left out.
    EXPECT_NEAR(s.samples[0].endEffectorPositions[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(s.samples[0].endEffectorPositions[0].y, 1.0f, 1e-5f);
}

TEST(IKDebugLineBuffer, DropsSegmentsBeyondItsCapacity)
{
    auto buffer = std::make_unique<KQP::IKDebugLineBuffer>();
    buffer->count = 0;
    for (uint32_t i = 0; i < 2049; ++i)
        buffer->addLine(Vector3(float(i), 0, 0), Vector3(0, float(i), 0));
    EXPECT_EQ(buffer->count, 2048u);
    Vector3 a, b;
    // Index 2047 is the last segment that fits. Finding its own values there shows that the 2049th
    // call was dropped and did not overwrite it.
    buffer->getLine(2047, a, b);
    EXPECT_EQ(a.x, 2047.0f);
    EXPECT_EQ(b.y, 2047.0f);
}

TEST(IKDebugLineBuffer, DashesAndCrosses)
{
    auto buffer = std::make_unique<KQP::IKDebugLineBuffer>();
    buffer->count = 0;
    // 1.0 long with dashes of 0.25: dashes [0, 0.25] and [0.5, 1.0].
    buffer->addDashedLine(Vector3(0, 0, 0), Vector3(1, 0, 0), 0.25f);
    ASSERT_EQ(buffer->count, 2u);
    EXPECT_NEAR(buffer->end[0].x, 0.25f, 1e-6f);
    // The gap is as long as a dash, so the second dash starts at 0.25 + 0.25. It then runs to the
    // line's exact end instead of stopping at 0.75.
    EXPECT_NEAR(buffer->start[1].x, 0.5f, 1e-6f);
    EXPECT_EQ(buffer->end[1].x, 1.0f);
    // Resetting count empties the buffer, so the cross is written from index 0 again.
    buffer->count = 0;
    buffer->addCross(Vector3(1, 2, 3), 0.5f);
    ASSERT_EQ(buffer->count, 3u);
    // Each arm reaches 0.5 to both sides of the centre (1, 2, 3): segment 1 lies along y and
    // starts at 2 - 0.5, segment 2 lies along z and ends at 3 + 0.5.
    EXPECT_EQ(buffer->start[1].y, 1.5f);
    EXPECT_EQ(buffer->end[2].z, 3.5f);
}
