/*
 * Lays out the solver state in one caller-owned block and fills in everything that depends only on
 * the hierarchy. The same placing functions serve two runs: getMemoryRequirements passes a cursor
 * without a block just to add up sizes, and init passes one over the real block, so both need the
 * same hierarchy, roots and effectors. init places the fixed arrays first, then lets
 * buildEffectorChains sort the effectors into groups, and last derives the per-effector maps from
 * that grouping. The pose samples' effector positions are computed separately and must be filled
 * in before the samples are blended.
 */
#include "numerics/ik/IKSolver.h"

#include <utility>

namespace KQP {

namespace {

// Covers both the -1 that ends a parent walk and indices past the end of the hierarchy.
bool validJoint(int32_t joint, uint32_t numJoints) { return joint >= 0 && uint32_t(joint) < numJoints; }

/// Joints from joint up to and including ancestor, or 0 when ancestor is not
/// joint itself or above it. The walk is bounded by the hierarchy size, so a
/// parent array with a cycle cannot hang it.
uint32_t depthBelow(int32_t joint, int32_t ancestor, const int32_t* parents, uint32_t numJoints)
{
    uint32_t depth = 1;
    // In a chain 0-1-2-3-4, joint 4 under ancestor 2 gives 3 (joints 4, 3 and 2), and a joint
    // under itself gives 1. A joint outside the hierarchy gives 0 and so belongs to no root.
    for (int32_t x = joint; validJoint(x, numJoints) && depth <= numJoints; x = parents[x], ++depth)
        if (x == ancestor)
            return depth;
    return 0;
}

/// Places a chain record for m effectors whose chains hold links joints.
IKChainGroup* placeChainGroup(IKBlockCursor& cursor, uint32_t numJoints, uint32_t m, uint32_t links)
{
    // All pieces are taken before the null check, so that a measuring run counts every one of
    // them. A new array must be taken up here too, not after the check.
    IKChainGroup* group = cursor.take<IKChainGroup>(1);
    IKSharedJoint* shared = cursor.take<IKSharedJoint>(numJoints);
    IKEffectorWork* work = cursor.take<IKEffectorWork>(m);
    int32_t* parents = cursor.take<int32_t>(numJoints);
    int32_t* effectorJoints = cursor.take<int32_t>(m);
    int32_t** chain = cursor.take<int32_t*>(m);
    int32_t* linkStorage = cursor.take<int32_t>(links);
    if (group == nullptr)
        return nullptr;
    group->shared = shared;
    group->work = work;
    group->numJoints = numJoints;
    group->parents = parents;
    group->numEffectors = m;
    group->effectorJoints = effectorJoints;
    group->chain = chain;
    // Chains are laid out one after another; chain k's start is set when
    // the group is filled.
    if (m > 0)
        chain[0] = linkStorage;
    return group;
}

/// Places the solver record, its per-effector arrays and the group set's
/// slot arrays; the group records follow.
IKSolver* placeSolverState(IKBlockCursor& cursor, uint32_t numRoots, uint32_t n)
{
    IKSolver* solver = cursor.take<IKSolver>(1);
    int32_t* parentEffector = cursor.take<int32_t>(n);
    uint8_t* savedEnabled = cursor.take<uint8_t>(n);
    uint8_t* savedOrientationEnabled = cursor.take<uint8_t>(n);
    int32_t* effectorSlot = cursor.take<int32_t>(n);
    int32_t* groupOf = cursor.take<int32_t>(n);
    int32_t* indexInGroup = cursor.take<int32_t>(n);
    IKEndEffectorParams* workingSlots = cursor.take<IKEndEffectorParams>(n);
    int32_t* effectorOfSlot = cursor.take<int32_t>(n);
    int32_t* jointOfSlot = cursor.take<int32_t>(n);
    JointTransform* targetOfSlot = cursor.take<JointTransform>(n);
    int32_t* groupStart = cursor.take<int32_t>(numRoots);
    IKChainGroup** group = cursor.take<IKChainGroup*>(numRoots);
    // Null on a measuring run, where the sizes are all that is wanted and there is nothing to
    // fill.
    if (solver == nullptr)
        return nullptr;
    solver->numEndEffectors = n;
    solver->parentEffector = parentEffector;
    solver->savedEnabled = savedEnabled;
    solver->savedOrientationEnabled = savedOrientationEnabled;
    solver->effectorSlot = effectorSlot;
    solver->groupOf = groupOf;
    solver->indexInGroup = indexInGroup;
    IKGroupSet& g = solver->groups;
    // Set by each solve from the caller's parameters; the effector slots, in contrast, live in
    // this block for good.
    g.working.perJointParams = nullptr;
    g.working.perEndEffectorParams = workingSlots;
    g.effectorOfSlot = effectorOfSlot;
    g.jointOfSlot = jointOfSlot;
    g.targetOfSlot = targetOfSlot;
    g.numGroups = 0;
    g.topRoot = -1;
    g.groupStart = groupStart;
    g.group = group;
    for (uint32_t k = 0; k < n; ++k)
        targetOfSlot[k].setIdentity();
    return solver;
}

} // namespace

// Gives an upper bound for nested roots: each root is charged for all effectors below it, although
// init gives an effector to one root only. In a chain 0-1-2-3-4 with roots 0 and 2 and an effector
// at 4, 5 + 3 links are counted and 3 are used.
IKMemoryRequirements IKSolver::getMemoryRequirements(uint32_t numJoints, const int32_t* parents, uint32_t numRoots,
                                                     const int32_t* roots, uint32_t numEndEffectors,
                                                     const int32_t* effectorJoints)
{
    IKBlockCursor cursor;
    placeSolverState(cursor, numRoots, numEndEffectors);
    // Matches the take at the start of buildEffectorChains; the two have to change together.
    cursor.take<int32_t>(numRoots); // the ordered copy of the roots
    for (uint32_t r = 0; r < numRoots; ++r) {
        uint32_t m = 0, links = 0;
        for (uint32_t i = 0; i < numEndEffectors; ++i) {
            const uint32_t depth = depthBelow(effectorJoints[i], roots[r], parents, numJoints);
            if (depth > 0) {
                ++m;
                links += depth;
            }
        }
        if (m > 0)
            placeChainGroup(cursor, numJoints, m, links);
    }
    return cursor.requirements();
}

IKSolver* IKSolver::init(void* block, uint32_t numJoints, const int32_t* parents, uint32_t numRoots,
                         const int32_t* roots, uint32_t numEndEffectors, const int32_t* effectorJoints)
{
    IKBlockCursor cursor(block);
    IKSolver* solver = placeSolverState(cursor, numRoots, numEndEffectors);
    // Has to run before the loops below, which read the top root, the slot order and the groups.
    solver->buildEffectorChains(cursor, numJoints, parents, numRoots, roots, numEndEffectors, effectorJoints);
    const IKGroupSet& g = solver->groups;
    const uint32_t n = numEndEffectors;

    for (uint32_t i = 0; i < n; ++i) {
        solver->parentEffector[i] = -1;
        const int32_t own = effectorJoints[i];
        if (!validJoint(own, numJoints))
            continue;
        const int32_t ownParent = parents[own];
        uint32_t steps = 0;
        // Starts above the effector's own joint and stops short of the top root, so an effector
        // sitting there is never found as a parent.
        for (int32_t x = ownParent; validJoint(x, numJoints) && x != g.topRoot && steps < numJoints;
             x = parents[x], ++steps) {
            int32_t hit = -1;
            for (uint32_t j = 0; j < n && hit < 0; ++j) {
                const int32_t other = effectorJoints[j];
                const bool atJoint = other == x;
                // An effector on a direct child of x also counts as above. With 0-1-2-3, joint 4
                // under 1 and effectors at 3 and 4, the walk from 3 reaches 1 and finds 4. At the
                // effector's own parent this is ruled out, or it would find itself. Each link thus
                // leads to a joint nearer the top, which is what ends the walks in
                // deriveAutoTargets.
                const bool sibling = x != ownParent && validJoint(other, numJoints) && parents[other] == x;
                if (atJoint || sibling)
                    hit = int32_t(j);
            }
            if (hit >= 0) {
                solver->parentEffector[i] = hit;
                break;
            }
        }
    }

    // Inverts the slot order: effectorOfSlot {2, 0, 1} gives effectorSlot {1, 2, 0}.
    for (uint32_t k = 0; k < n; ++k)
        solver->effectorSlot[g.effectorOfSlot[k]] = int32_t(k);

    for (uint32_t i = 0; i < n; ++i) {
        // An effector below none of the roots keeps -1 and is skipped when auto-targets are
        // derived.
        solver->groupOf[i] = -1;
        solver->indexInGroup[i] = -1;
        for (int32_t gi = 0; gi < g.numGroups && solver->groupOf[i] < 0; ++gi) {
            const IKChainGroup& group = *g.group[gi];
            for (uint32_t k = 0; k < group.numEffectors; ++k)
                if (group.effectorJoints[k] == effectorJoints[i]) {
                    solver->groupOf[i] = gi;
                    solver->indexInGroup[i] = int32_t(k);
                    break;
                }
        }
    }
    return solver;
}

void IKSolver::buildEffectorChains(IKBlockCursor& cursor, uint32_t numJoints, const int32_t* parents,
                                   uint32_t numRoots, const int32_t* roots, uint32_t n, const int32_t* effectorJoints)
{
    IKGroupSet& g = groups;
    for (uint32_t k = 0; k < n; ++k) {
        g.effectorOfSlot[k] = int32_t(k);
        g.jointOfSlot[k] = effectorJoints[k];
    }

    // Sorting a copy leaves the caller's root list as it was.
    int32_t* ordered = cursor.take<int32_t>(numRoots);
    for (uint32_t r = 0; r < numRoots; ++r)
        ordered[r] = roots[r];
    orderJointsRootFirst(numRoots, ordered, parents);
    // The top root need not have a group: if deeper roots claim all effectors, it only marks where
    // walks up the hierarchy end.
    g.topRoot = numRoots > 0 ? ordered[0] : -1;

    // Partition the slots, deepest roots first, so that an effector under
    // nested roots joins the deepest of them.
    uint32_t taken = 0;
    int32_t created = 0;
    for (uint32_t r = numRoots; r-- > 0;) {
        const int32_t root = ordered[r];
        const uint32_t first = taken;
        uint32_t links = 0;
        // Slots before taken are already claimed by deeper roots and are not looked at again. In a
        // chain 0-1-2-3-4 with roots 0 and 2 and effectors at 1 and 4, root 2 swaps the effector
        // at 4 into slot 0, then root 0 takes slot 1.
        for (uint32_t k = taken; k < n; ++k) {
            const uint32_t depth = depthBelow(g.jointOfSlot[k], root, parents, numJoints);
            if (depth == 0)
                continue;
            std::swap(g.jointOfSlot[k], g.jointOfSlot[taken]);
            std::swap(g.effectorOfSlot[k], g.effectorOfSlot[taken]);
            ++taken;
            links += depth;
        }
        const uint32_t m = taken - first;
        // A root left without effectors gets no group, so numGroups can be smaller than numRoots.
        if (m == 0)
            continue;

        IKChainGroup* group = placeChainGroup(cursor, numJoints, m, links);
        group->root = root;
        for (uint32_t j = 0; j < numJoints; ++j) {
            group->parents[j] = parents[j];
            group->shared[j].chainCount = 0;
            group->shared[j].accumulating = false;
        }
        int32_t* next = group->chain[0];
        for (uint32_t e = 0; e < m; ++e) {
            const int32_t joint = g.jointOfSlot[first + e];
            const uint32_t length = depthBelow(joint, root, parents, numJoints);
            group->effectorJoints[e] = joint;
            group->work[e].chainLength = length;
            group->chain[e] = next;
            int32_t x = joint;
            // Filled from the effector upwards, so the root lands at index 0. For joint 4 under
            // root 2 the length is 3 and the chain reads 2, 3, 4. Each chain adds 1 to the joints
            // it crosses, so a chainCount above 1 marks a shared joint.
            for (uint32_t l = length; l-- > 0; x = parents[x]) {
                next[l] = x;
                ++group->shared[x].chainCount;
            }
            next += length;
        }
        g.group[created] = group;
        g.groupStart[created] = int32_t(first);
        ++created;
    }
    g.numGroups = created;
    // Group 0 belongs to the first root of the root-first order.
    for (int32_t a = 0, b = created - 1; a < b; ++a, --b) {
        std::swap(g.group[a], g.group[b]);
        // The starts move along with their groups, so they no longer have to ascend with the group
        // index.
        std::swap(g.groupStart[a], g.groupStart[b]);
    }
}

// Fills the positions from the front, each with the first remaining joint that has no other
// remaining joint above it. In a chain 0-1-2-3 the list {3, 1, 0} becomes {0, 1, 3} with the first
// swap. Negative entries count as free.
void IKSolver::orderJointsRootFirst(uint32_t count, int32_t* joints, const int32_t* parents)
{
    for (uint32_t j = 0; j < count; ++j) {
        for (uint32_t i = j; i < count; ++i) {
            const int32_t candidate = joints[i];
            bool free = true;
            if (candidate >= 0) {
                for (int32_t a = candidate; a >= 0 && free; a = parents[a])
                    for (uint32_t k = j; k < count && free; ++k)
                        if (k != i && joints[k] == a)
                            free = false;
            }
            if (free) {
                std::swap(joints[i], joints[j]);
                break;
            }
        }
    }
}

void IKSolver::computeSampleEffectorPositions(IKPoseSampleData& samples, const JointTransform* referencePose,
                                              const int32_t* parents, const int32_t* effectorJoints,
                                              int32_t stopJoint)
{
    for (uint32_t s = 0; s < samples.count; ++s) {
        IKPoseSample& sample = samples.samples[s];
        for (uint32_t k = 0; k < samples.numEndEffectors; ++k) {
            int32_t x = effectorJoints[k];
            // The effector joint keeps its reference rotation, because a joint's own rotation does
            // not move its position.
            JointTransform m = referencePose[x];
            uint32_t steps = 0;
            // The test comes before the step up, so the transform of stopJoint itself is still
            // composed in. An effector at stopJoint keeps its plain reference translation.
            while (x != stopJoint && parents[x] >= 0 && steps++ < samples.numJoints) {
                x = parents[x];
                JointTransform a;
                a.t = referencePose[x].t;
                a.q = sample.pose[x];
                m = compose(a, m);
            }
            sample.endEffectorPositions[k] = m.t;
        }
    }
}

} // namespace KQP
