// The retarget solver's set-up (the correspondence of the two sides) and the
// top level of a retarget: the per-tag mappings, the referent solve and the
// rigid translations. The mappings themselves are RetargetPass.

#include "numerics/ik/RetargetSolver.h"

#include "numerics/ik/RetargetPass.h"

namespace KQP {

namespace {

/// a o ... o b for the centre poses from `from` up through parents while the
/// joint is not `stop`, ending with from's reference frame; prefixed with
/// stop's inverse reference frame when stop is a joint.
JointTransform centreChain(const RetargetHierarchy& side, const int32_t* parents, int32_t from, int32_t stop)
{
    // Built from the joint outwards, each parent's centre pose going on the left. For a chain 5,
    // 3, 1 with stop 1 this gives centre 3 o centre 5 o ref 5, then the inverse of ref 1 in front;
    // the centre pose of stop itself stays out. With stop -1 the walk takes in the root and the
    // result is in pose space.
    JointTransform x = side.params[from].referenceFrame;
    for (int32_t j = from; j >= 0 && j != stop; j = parents[j])
        x = compose(side.params[j].centrePose, x);
    if (stop >= 0)
        x = inverseCompose(side.params[stop].referenceFrame, x);
    return x;
}

} // namespace

RetargetCheck RetargetSolver::initialise(const RetargetHierarchy& source, uint32_t numSource,
                                         const int32_t* sourceParents, const RetargetHierarchy& target,
                                         uint32_t numTarget, const int32_t* targetParents)
{
    // Done before the checks, so a fault also discards the correspondence of an earlier successful
    // call.
    resetCorrespondence();
    RetargetCheck check = checkHierarchy(source, numSource, sourceParents, numTags);
    if (!check.ok())
        return check;
    check = checkHierarchy(target, numTarget, targetParents, numTags);
    if (!check.ok()) {
        // checkHierarchy does not know which side it was given and leaves the side at Source, so
        // only a target fault needs relabelling.
        check.side = RetargetCheck::Target;
        return check;
    }

    // Every tag starts mapped and is only ever unmapped below. The order matters: unmapping tests
    // the targetJoint that findRuns sets, and the offsets need the sourceJoint of both the joint's
    // tag and its referent's.
    for (uint32_t c = 0; c < numTags; ++c)
        tagEntries[c].mapped = true;
    findRuns(source, numSource, sourceParents, true);
    findRuns(target, numTarget, targetParents, false);
    unmapReferentTags(target, numTarget, targetParents);
    computeReferentOffsets(source, sourceParents, target, numTarget, targetParents);
    // Set last, because non-zero counts are what declare the solver built.
    numSourceJoints = numSource;
    numTargetJoints = numTarget;
    return check;
}

// Counts, for each joint, itself and the unbroken line of ancestors with its tag, so the deepest
// joint of a run has the highest count. Joints 2, 3 and 4 in one chain with one tag count 1, 2 and
// 3, and the entry ends with joint 4 and length 3.
void RetargetSolver::findRuns(const RetargetHierarchy& side, uint32_t numJoints, const int32_t* parents, bool source)
{
    for (uint32_t i = 0; i < numJoints; ++i) {
        const int32_t tag = side.tags[i];
        uint32_t run = 1;
        for (int32_t j = parents[i]; j >= 0 && side.tags[j] == tag; j = parents[j])
            ++run;
        RetargetTagEntry& e = tagEntries[tag];
        uint32_t& length = source ? e.sourceRunLength : e.targetRunLength;
        // Strictly greater, so of two equally long runs the one whose deepest joint has the lower
        // index is kept.
        if (run > length) {
            length = run;
            (source ? e.sourceJoint : e.targetJoint) = int32_t(i);
        }
    }
}

void RetargetSolver::unmapReferentTags(const RetargetHierarchy& target, uint32_t numJoints, const int32_t* parents)
{
    for (uint32_t i = 0; i < numJoints; ++i) {
        const int32_t referent = target.referents[i];
        // Unmaps the joint's own tag and those passed on the way, but not the referent's. In a
        // chain 0, 1, 2, 3 where joint 3 refers to 1, the tags of 3 and 2 are unmapped. A joint
        // that refers to itself stops at once; a referent of -1 unmaps up to the root.
        for (int32_t x = int32_t(i); x >= 0 && x != referent; x = parents[x])
            tagEntries[target.tags[x]].mapped = false;
    }
    // Source joints with such a tag must still count in the accumulated source transforms, and
    // composeUnmappedAncestors leaves out the transform of a mapped tag.
    for (uint32_t c = 0; c < numTags; ++c)
        if (tagEntries[c].targetJoint < 0)
            tagEntries[c].mapped = false;
}

void RetargetSolver::computeReferentOffsets(const RetargetHierarchy& source, const int32_t* sourceParents,
                                            const RetargetHierarchy& target, uint32_t numTarget,
                                            const int32_t* targetParents)
{
    for (uint32_t n = 0; n < numTarget; ++n) {
        const auto i = int32_t(n);
        const int32_t c = target.tags[i];
        const int32_t r = target.referents[i];
        const int32_t e = tagEntries[c].sourceJoint;
        const int32_t parent = targetParents[i];
        // These cases, with the one below, match the early return of solveTargetTag, which
        // therefore does not read an offset that was skipped here. Keep the two conditions in
        // step.
        if (i == r || r == parent || e < 0 || parent < 0)
            continue;
        // The source has no referents of its own in this solve: the source joint of the referent's
        // tag stands in, or pose space when the referent is -1.
        const int32_t a = r >= 0 ? tagEntries[target.tags[r]].sourceJoint : -1;
        if (a < 0 && r >= 0)
            continue;
        sourceOffset[c] = centreChain(source, sourceParents, e, a);
        targetOffset[c] = centreChain(target, targetParents, i, r);
    }
}

bool RetargetSolver::retarget(const RetargetHierarchy& source, const JointTransform* sourcePose,
                              const int32_t* sourceParents, const RetargetHierarchy& target, JointTransform* targetPose,
                              uint32_t numTarget, const int32_t* targetParents,
                              IKDebugLineBuffer* /*debug: the retarget draws nothing*/)
{
    // Only sizes are compared; the indices themselves are taken as initialise checked them.
    if (!isBuilt() || numTarget != numTargetJoints || source.numJoints < numSourceJoints ||
        target.numJoints < numTargetJoints)
        return false;

    RetargetPass pass(*this, source, sourcePose, sourceParents, target, targetPose, targetParents);
    bool anyReferent = false;
    for (uint32_t n = 0; n < numTarget; ++n) {
        const auto p = int32_t(n);
        const int32_t c = target.tags[p];
        const RetargetTagEntry& e = tagEntries[c];
        // Evaluated before the skip below, so that joints which are not their tag's targetJoint
        // also count.
        anyReferent = anyReferent || pass.inReferentMode(p);
        // Handles each tag once, at the deepest joint of its target run; mapRun writes the joints
        // above it.
        if (e.sourceJoint < 0 || e.targetJoint != p)
            continue;
        // One side with a run is enough: 3 source joints onto 1 target joint also goes through
        // mapRun. A single joint in referent mode is left to the second pass.
        if (e.sourceRunLength != 1 || e.targetRunLength != 1)
            pass.mapRun(c);
        else if (!pass.inReferentMode(p))
            pass.mapSingle(p, e.sourceJoint);
    }

    if (anyReferent) {
        // The accumulated transforms live in the solver's block and outlast the call, so without
        // this the computed marks of the previous retarget would keep its results in use.
        pass.clearAccumulated();
        for (uint32_t n = 0; n < numTarget; ++n) {
            const auto x = int32_t(n);
            const int32_t r = target.referents[x];
            const int32_t c = target.tags[x];
            // Joint order does not matter here: solveTargetTag first solves the unmapped tags it
            // depends on, and a tag already marked returns at once. The first pass must be
            // complete, though, as the solve reads target poses it wrote.
            if (r != x && r != targetParents[x] && tagEntries[c].sourceJoint >= 0) {
                pass.computeSourceTag(c);
                pass.solveTargetTag(c);
            }
        }
    }

    // Comes after both passes because they write whole transforms, translation included; a rigid
    // joint keeps only the rotation they gave it.
    for (uint32_t p = 0; p < numTarget; ++p)
        if (target.params[p].isRigid)
            targetPose[p].t = target.params[p].centrePose.t;
    return true;
}

} // namespace KQP
