// The retarget records: defaults, block placement and the check of one
// side's scene data.

#include "numerics/ik/RetargetSolver.h"

namespace KQP {

// Gives joint settings their neutral values, lays out the hierarchy and solver records with their
// arrays in one block, and checks a side's indices before anything follows them. The size query
// and init of a record share one place function, so the size asked for and the layout used cannot
// drift apart. Placing sets only counts and pointers; the solver's init then resets its tag
// entries and work transforms, while a hierarchy's contents are left to setDefaults and the
// caller. checkHierarchy comes last in that order, since it reads the filled tags and referents.
void RetargetJointParams::setDefaults()
{
    referenceFrame.setIdentity();
    centrePose.setIdentity();
    isRigid = true;
    orientationWeight = 1.0f;
    positionWeight = 1.0f;
    mirrorXRotation = mirrorYRotation = mirrorZRotation = false;
    mirrorXTranslation = mirrorYTranslation = mirrorZTranslation = false;
    isLimited = false;
    limits.setDefaults();
    redistributeClampedMotion = true;
}

namespace {

// The order of the take calls is the layout of the block, so a new array belongs here and nowhere
// else. The null test lets the measuring pass, whose cursor has no block, run through the same
// calls.
RetargetHierarchy* placeHierarchy(IKBlockCursor& cursor, uint32_t numJoints)
{
    RetargetHierarchy* h = cursor.take<RetargetHierarchy>(1);
    int32_t* tags = cursor.take<int32_t>(numJoints);
    int32_t* referents = cursor.take<int32_t>(numJoints);
    RetargetJointParams* params = cursor.take<RetargetJointParams>(numJoints);
    if (h != nullptr) {
        h->numJoints = numJoints;
        h->tags = tags;
        h->referents = referents;
        h->params = params;
    }
    return h;
}

// The entries and all four transform arrays are indexed by tag, hence the one length numTags. The
// joint counts are not set here; init does that through resetCorrespondence.
RetargetSolver* placeSolver(IKBlockCursor& cursor, uint32_t numTags)
{
    RetargetSolver* s = cursor.take<RetargetSolver>(1);
    RetargetTagEntry* entries = cursor.take<RetargetTagEntry>(numTags);
    JointTransform* sourceAccumulated = cursor.take<JointTransform>(numTags);
    JointTransform* sourceOffset = cursor.take<JointTransform>(numTags);
    JointTransform* targetAccumulated = cursor.take<JointTransform>(numTags);
    JointTransform* targetOffset = cursor.take<JointTransform>(numTags);
    if (s != nullptr) {
        s->numTags = numTags;
        s->tagEntries = entries;
        s->sourceAccumulated = sourceAccumulated;
        s->sourceOffset = sourceOffset;
        s->targetAccumulated = targetAccumulated;
        s->targetOffset = targetOffset;
    }
    return s;
}

} // namespace

IKMemoryRequirements RetargetHierarchy::getMemoryRequirements(uint32_t numJoints)
{
    IKBlockCursor cursor;
    placeHierarchy(cursor, numJoints);
    return cursor.requirements();
}

RetargetHierarchy* RetargetHierarchy::init(void* block, uint32_t numJoints)
{
    IKBlockCursor cursor(block);
    return placeHierarchy(cursor, numJoints);
}

void RetargetHierarchy::setDefaults(uint32_t count)
{
    // Both bounds apply: in a block placed for 8 joints, a count of 10 stops after joint 7, and a
    // count of 5 leaves records 5 to 7 untouched.
    for (uint32_t i = 0; i < count && i < numJoints; ++i) {
        // With one tag for all joints, a whole parent chain counts as a single run, so real tags
        // must be filled in before initialise.
        tags[i] = 0;
        // A joint that is its own referent is outside referent mode and unmaps no tag.
        referents[i] = int32_t(i);
        params[i].setDefaults();
    }
}

IKMemoryRequirements RetargetSolver::getMemoryRequirements(uint32_t numTags)
{
    IKBlockCursor cursor;
    placeSolver(cursor, numTags);
    return cursor.requirements();
}

RetargetSolver* RetargetSolver::init(void* block, uint32_t numTags)
{
    IKBlockCursor cursor(block);
    RetargetSolver* s = placeSolver(cursor, numTags);
    // Must follow placeSolver, because the reset loops over numTags and writes through tagEntries.
    s->resetCorrespondence();
    for (uint32_t c = 0; c < numTags; ++c) {
        s->sourceAccumulated[c].setIdentity();
        s->sourceOffset[c].setIdentity();
        s->targetAccumulated[c].setIdentity();
        s->targetOffset[c].setIdentity();
    }
    return s;
}

void RetargetSolver::resetCorrespondence()
{
    // Zero counts make isBuilt false, which is what makes retarget refuse to run.
    numSourceJoints = 0;
    numTargetJoints = 0;
    for (uint32_t c = 0; c < numTags; ++c)
        tagEntries[c] = RetargetTagEntry{-1, -1, 0, 0, false};
}

RetargetCheck RetargetSolver::checkHierarchy(const RetargetHierarchy& hierarchy, uint32_t numJoints,
                                             const int32_t* parents, uint32_t numTags)
{
    auto fault = [](RetargetFault f, int32_t joint) {
        RetargetCheck r;
        r.fault = f;
        r.joint = joint;
        return r;
    };
    if (numJoints == 0)
        return fault(RetargetFault::NoJoints, -1);
    if (hierarchy.numJoints < numJoints)
        return fault(RetargetFault::HierarchyTooSmall, -1);
    // Signed and wide, so that -1 compares as -1. Against the unsigned count it would turn into
    // 4294967295 and every root would be refused.
    const auto n = int64_t(numJoints);
    for (uint32_t i = 0; i < numJoints; ++i) {
        if (parents[i] < -1 || parents[i] >= n)
            return fault(RetargetFault::ParentOutOfRange, int32_t(i));
        if (hierarchy.referents[i] < -1 || hierarchy.referents[i] >= n)
            return fault(RetargetFault::ReferentOutOfRange, int32_t(i));
        // Unlike parents and referents, a tag has no -1 for none: it indexes tagEntries directly.
        if (hierarchy.tags[i] < 0 || int64_t(hierarchy.tags[i]) >= int64_t(numTags))
            return fault(RetargetFault::TagOutOfRange, int32_t(i));
    }
    // With every index in range, a walk up from any joint that takes more
    // steps than there are joints has come round a loop.
    for (uint32_t i = 0; i < numJoints; ++i) {
        // Without a loop, 3 joints allow at most 2 steps up. With joints 0 and 1 as each other's
        // parent, the third step exceeds the count of 2 and ends the walk.
        uint32_t steps = 0;
        for (int32_t j = parents[i]; j >= 0; j = parents[j])
            if (++steps > numJoints)
                return fault(RetargetFault::ParentLoop, int32_t(i));
    }
    return RetargetCheck{};
}

const char* RetargetCheck::describe(RetargetFault fault)
{
    switch (fault) {
    case RetargetFault::None:
        return "no fault";
    case RetargetFault::NoJoints:
        return "no joints";
    case RetargetFault::HierarchyTooSmall:
        return "fewer joint records than joints";
    case RetargetFault::ParentOutOfRange:
        return "parent index out of range";
    case RetargetFault::ParentLoop:
        return "loop in the parent indices";
    case RetargetFault::TagOutOfRange:
        return "tag out of range";
    case RetargetFault::ReferentOutOfRange:
        return "referent index out of range";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "unknown fault";
}

} // namespace KQP
