// The iterative IK solve around the group solves (IKGroupSolve.cpp): the
// starting pose blended from the samples, the copy of settings and targets
// into the working area, derived targets for auto-target effectors and the
// translation of the top root.

#include "numerics/ik/IKSolver.h"

#include <cmath>

namespace KQP {

// Goes over the samples twice: the first pass totals the weights and looks for an exact hit, the
// second adds up weighted rotations and root positions. The pose is written only once there is
// something to blend. The targets must follow the same effector order as the samples'
// endEffectorPositions.
void IKSolver::blendPoseSamples(const IKParams& params, const IKPoseSampleData& samples, JointTransform* pose,
                                const JointTransform* targets, int32_t root, const JointTransform* sampleSpace)
{
    (void)params;
    const uint32_t n = samples.numEndEffectors;
    auto distanceTo = [&](const IKPoseSample& s) {
        float dist = 0.0f;
        for (uint32_t k = 0; k < n; ++k) {
            // Distances only mean something in one common frame, so with sampleSpace given each
            // target is carried into the samples' frame first.
            const Vector3 t = sampleSpace != nullptr ? inverseCompose(*sampleSpace, targets[k]).t : targets[k].t;
            dist += (s.endEffectorPositions[k] - t).magnitudeSquared();
        }
        return dist;
    };
    auto weightOf = [&](const IKPoseSample& s, float dist) {
        const float i = s.influence;
        // A positive influence fades with distance, a negative one gives a constant weight and
        // zero gives none, so no weight is below 0. With n = 2, influence 0.5 and dist 0.25 the
        // weight is 0.25 * 2 / 0.25 = 2; influence -0.5 gives 1 at any distance.
        return i > 0.0f ? i * i * float(n) / dist : float(n) * -i;
    };

    // First the total: a sample at the targets gives its pose exactly; a
    // set in which no sample carries weight leaves the pose as it is
    // (blending nothing would end in 0 / 0).
    float total = 0.0f;
    bool contributes = false;
    for (uint32_t s = 0; s < samples.count; ++s) {
        const IKPoseSample& sample = samples.samples[s];
        const float dist = distanceTo(sample);
        // This exit also keeps dist away from 0 in weightOf's division, in both passes. The first
        // sample this close wins whatever its influence; with no effectors dist is 0, so the first
        // sample is taken whole.
        if (dist < 0.001f) {
            for (uint32_t j = 0; j < samples.numJoints; ++j)
                pose[j].q = sample.pose[j];
            if (root >= 0)
                pose[root].t = sample.position;
            return;
        }
        const float w = weightOf(sample, dist);
        total += w;
        contributes = contributes || w > 0.001f;
    }
    // The negated comparison also catches a total that is not a number.
    if (!contributes || !(total > 0.0f))
        return;

    // The sums start from all-zero quaternions; an identity would count as one more sample.
    // Normalising afterwards stands in for a division by the total, which only the root position
    // needs.
    for (uint32_t j = 0; j < samples.numJoints; ++j)
        pose[j].q = Quat(0.0f, 0.0f, 0.0f, 0.0f);
    if (root >= 0)
        pose[root].t.set(0.0f, 0.0f, 0.0f);
    for (uint32_t s = 0; s < samples.count; ++s) {
        const IKPoseSample& sample = samples.samples[s];
        const float w = weightOf(sample, distanceTo(sample));
        if (!(w > 0.001f))
            continue;
        for (uint32_t j = 0; j < samples.numJoints; ++j)
            pose[j].q += sample.pose[j].scaled(w);
        if (root >= 0)
            pose[root].t += sample.position * w;
    }
    for (uint32_t j = 0; j < samples.numJoints; ++j)
        pose[j].q.normalise();
    if (root >= 0)
        pose[root].t = pose[root].t / total;
}

// Needs at least one group, which solve checks before anything else. Parents are composed from the
// left, the top root last even if it has a parent itself; the step count ends the walk should the
// parent array hold a cycle.
JointTransform IKSolver::poseSpaceTransform(const JointTransform* pose, int32_t joint) const
{
    const int32_t* parents = groups.group[0]->parents;
    const uint32_t numJoints = groups.group[0]->numJoints;
    JointTransform X = pose[joint];
    uint32_t steps = 0;
    for (int32_t a = joint; a != groups.topRoot && parents[a] >= 0 && steps < numJoints; ++steps) {
        a = parents[a];
        X = compose(pose[a], X);
    }
    return X;
}

// Runs for the first solve, for each auto-target pass and after the root has moved. Effector
// settings are copied into slots, so they can be altered for one run. With keepTargets the targets
// already in the slots are used again and targets may be null.
void IKSolver::solveGroups(IKParams& params, JointTransform* pose, const JointTransform* targets, bool rootPass,
                           bool keepTargets, IKDebugLineBuffer* debug)
{
    IKSolverParams& caller = *params.solverParams;
    IKGroupSet& g = groups;
    IKSolverParams& w = g.working;
    w.maxIterations = caller.maxIterations;
    w.reverseDirectionOfSolve = caller.reverseDirectionOfSolve;
    w.traverseOneWayOnly = caller.traverseOneWayOnly;
    w.accuracy = caller.accuracy;
    w.orientationAccuracy = caller.orientationAccuracy;
    // Only the pointer is copied, so the enabled switches written below act on the caller's joints
    // and on the group solves alike.
    w.perJointParams = caller.perJointParams;

    // Deeper groups are walked first, so a priority effector nearer the top has the last word on
    // joints that both walks cross. In a chain 0-1-2-3-4-5 with top root 0 and group root 3, a
    // priority effector at 5 enables 5, 4 and 3, disables 2 and 1 and leaves 0 alone.
    if (rootPass) {
        // Priority effectors move only their own group's joints.
        for (int32_t gi = g.numGroups; gi-- > 0;) {
            const IKChainGroup& group = *g.group[gi];
            for (uint32_t k = 0; k < group.numEffectors; ++k) {
                const IKEndEffectorParams& e = caller.perEndEffectorParams[g.effectorOfSlot[g.groupStart[gi] + k]];
                if (!e.enabled || !e.hasPriority)
                    continue;
                bool below = true;
                uint32_t steps = 0;
                for (int32_t x = g.jointOfSlot[g.groupStart[gi] + k];
                     x > 0 && x != g.topRoot && steps < group.numJoints; x = group.parents[x], ++steps) {
                    caller.perJointParams[x].enabled = below;
                    if (x == group.root)
                        below = false;
                }
            }
        }
    }

    // Groups of upper roots come first, so the parentWorld of a deeper group is composed from
    // rotations that those groups have already updated.
    for (int32_t gi = 0; gi < g.numGroups; ++gi) {
        IKChainGroup& group = *g.group[gi];
        const int32_t s0 = g.groupStart[gi];
        IKEndEffectorParams* slots = w.perEndEffectorParams + s0;
        bool anyPriority = false;
        for (uint32_t k = 0; k < group.numEffectors; ++k) {
            const int32_t e = g.effectorOfSlot[s0 + k];
            slots[k] = caller.perEndEffectorParams[e];
            anyPriority = anyPriority || slots[k].hasPriority;
            if (!keepTargets)
                g.targetOfSlot[s0 + k] = targets[e];
        }
        // Takes the weight from plain effectors for this run only: the slots are copies, and the
        // caller's bias stays as it was.
        if (rootPass && anyPriority)
            for (uint32_t k = 0; k < group.numEffectors; ++k)
                if (!slots[k].hasPriority)
                    slots[k].bias = 0.0f;

        // Stays identity for a group at the top root; otherwise it becomes the product of all
        // joints above the group root, the top root included.
        JointTransform parentWorld = JointTransform::identityTransform();
        if (group.root != g.topRoot) {
            uint32_t steps = 0;
            for (int32_t a = group.parents[group.root]; a >= 0 && steps < group.numJoints;
                 a = group.parents[a], ++steps) {
                parentWorld = compose(pose[a], parentWorld);
                if (a == g.topRoot)
                    break;
            }
        }
        solveGroup(group, w, slots, pose, g.targetOfSlot + s0, parentWorld, debug);
    }
}

// Expects the auto-target effectors switched off and a finished solve, whose errors feed the first
// pass. While a pass gathers, a slot's translation sums errors and its rotation's w is 1 plus the
// number of contributions. For one effector below auto-targets A and, higher up, B: pass 0 feeds A
// and is not stable because of B; pass 1 passes over A, feeds B and is the last.
void IKSolver::deriveAutoTargets(IKParams& params, JointTransform* pose, IKDebugLineBuffer* debug)
{
    IKEndEffectorParams* effectors = params.solverParams->perEndEffectorParams;
    const uint32_t n = numEndEffectors;
    auto slotOf = [&](uint32_t e) -> JointTransform& { return groups.targetOfSlot[effectorSlot[e]]; };
    for (uint32_t e = 0; e < n; ++e)
        if (effectors[e].autoTarget)
            slotOf(e).setIdentity();

    // Each pass feeds every plain effector's remaining error to its nearest
    // auto-target ancestor that has not yet been given a target; every pass
    // moves the feeding one level up, so the depth of the effector tree
    // bounds the passes.
    for (uint32_t pass = 0; pass <= n; ++pass) {
        bool stable = true;
        for (uint32_t e = 0; e < n; ++e) {
            const IKEndEffectorParams& p = effectors[e];
            if (!p.enabled || p.pointAt || p.autoTarget || groupOf[e] < 0)
                continue;
            const Vector3 v = groups.group[groupOf[e]]->work[indexInGroup[e]].error.t;
            bool contributed = false;
            for (int32_t a = parentEffector[e]; a >= 0; a = parentEffector[a]) {
                IKEndEffectorParams& auto_ = effectors[a];
                if (!auto_.autoTarget)
                    continue;
                JointTransform& T = slotOf(uint32_t(a));
                // Disabled means not served yet, and w above 1 means already fed during this pass.
                // An enabled one with w at most 1 got its target in an earlier pass and is passed
                // over.
                if (!contributed && (!auto_.enabled || T.q.w > 1.0f)) {
                    T.t += v;
                    T.q.w += 1.0f;
                    auto_.enabled = true;
                    contributed = true;
                } else if (contributed) {
                    // An auto-target above the one just fed has to wait: whatever it holds is
                    // dropped, because the errors change once the nearer one has been solved.
                    if (auto_.enabled) {
                        T.setIdentity();
                        auto_.enabled = false;
                    }
                    stable = false;
                }
            }
        }
        for (uint32_t e = 0; e < n; ++e) {
            JointTransform& T = slotOf(e);
            if (!effectors[e].enabled || !(T.q.w > 1.0f) || groupOf[e] < 0)
                continue;
            const JointTransform X = poseSpaceTransform(pose, groups.jointOfSlot[effectorSlot[e]]);
            // The target is the effector's present position plus the mean error. Errors (2,0,0)
            // and (0,2,0) leave w at 3, so (2,2,0) / 2 = (1,1,0) is added.
            T.t = X.t + T.t / (T.q.w - 1.0f);
            T.q = X.q;
            // The rotation's w counts contributions while the pass runs; a
            // unit rotation must not read as one.
            if (T.q.w > 1.0f)
                T.q.w = 1.0f;
        }
        // Solving only after every target of the pass is set derives them all from the same pose,
        // and it refreshes the errors that the next pass reads.
        solveGroups(params, pose, nullptr, false, true, debug);
        if (stable)
            break;
    }
}

// Relies on the errors left in the work records by the latest solveGroups run. Point-at effectors
// are left out.
void IKSolver::translateRoot(IKParams& params, JointTransform* pose, IKDebugLineBuffer* debug)
{
    const IKEndEffectorParams* effectors = params.solverParams->perEndEffectorParams;
    Vector3 sum(0.0f, 0.0f, 0.0f);
    uint32_t count = 0;
    bool priority = false;
    for (int32_t gi = 0; gi < groups.numGroups; ++gi) {
        const IKChainGroup& group = *groups.group[gi];
        for (uint32_t k = 0; k < group.numEffectors; ++k) {
            const IKEndEffectorParams& e = effectors[groups.effectorOfSlot[groups.groupStart[gi] + k]];
            if (!e.enabled || e.pointAt)
                continue;
            // The first priority effector discards what plain ones have gathered. Errors of 4
            // (plain), 2 (priority) and 6 (plain) give a mean of 2, not 4.
            if (e.hasPriority && !priority) {
                priority = true;
                sum.set(0.0f, 0.0f, 0.0f);
                count = 0;
            }
            if (priority && !e.hasPriority)
                continue;
            sum += group.work[k].error.t;
            ++count;
        }
    }
    if (count == 0 || groups.topRoot < 0)
        return;
    Vector3 mean = sum / float(count);
    if (params.lockRootX)
        mean.x = 0.0f;
    if (params.lockRootY)
        mean.y = 0.0f;
    if (params.lockRootZ)
        mean.z = 0.0f;
    // The errors are in pose-space axes, as is this translation, since the walks up the hierarchy
    // end at the top root. The targets stay put, so the groups are solved again with the kept
    // ones.
    pose[groups.topRoot].t += mean;
    solveGroups(params, pose, nullptr, true, true, debug);
}

void IKSolver::solve(IKParams& params, JointTransform* pose, const JointTransform* targets,
                     const JointTransform* sampleSpace, IKDebugLineBuffer* debug)
{
    // Leaves before the blend, so without groups the pose stays untouched even when samples are
    // given.
    if (groups.numGroups == 0)
        return;
    const IKPoseSampleData* samples = params.poseSampleData;
    if (!params.continuousMode && samples != nullptr && samples->count > 0)
        blendPoseSamples(params, *samples, pose, targets, groups.topRoot, sampleSpace);

    IKEndEffectorParams* effectors = params.solverParams->perEndEffectorParams;
    uint32_t autoTargets = 0;
    for (uint32_t e = 0; e < numEndEffectors; ++e) {
        if (!effectors[e].autoTarget)
            continue;
        // Only auto-target entries are saved and read back. They are switched off so that the
        // first solve settles the plain effectors, whose remaining errors then drive
        // deriveAutoTargets.
        savedEnabled[e] = effectors[e].enabled;
        savedOrientationEnabled[e] = effectors[e].orientationEnabled;
        effectors[e].enabled = false;
        effectors[e].orientationEnabled = false;
        ++autoTargets;
    }

    solveGroups(params, pose, targets, false, false, debug);

    if (autoTargets > 0) {
        deriveAutoTargets(params, pose, debug);
        for (uint32_t e = 0; e < numEndEffectors; ++e)
            if (effectors[e].autoTarget) {
                effectors[e].enabled = savedEnabled[e] != 0;
                effectors[e].orientationEnabled = savedOrientationEnabled[e] != 0;
            }
    }
    // Comes after the switches are restored, so the final solve runs with the caller's effector
    // settings.
    if (!params.rootLocked)
        translateRoot(params, pose, debug);
}

} // namespace KQP
