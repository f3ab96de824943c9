#pragma once
/// \file
/// KQP::RetargetSolver: carries the pose of a source joint hierarchy over to
/// a target hierarchy of different proportions and joint count.
///
/// Joints of both sides carry tags (indices into one shared list of joint
/// names); joints with equal tags correspond. What is carried over is a
/// joint's deviation from its centre pose, measured in its reference frame,
/// scaled by the ratio of the target's and the source's weights, optionally
/// mirrored, and re-applied around the corresponding target joint's centre
/// pose in that joint's reference frame. A run of consecutive joints with one
/// tag (a spine, a tail) is mapped onto the target's run of that tag by
/// proportional position. A target joint may refer to another joint (its
/// referent) instead of its parent; it is then solved relative to the
/// referent.
///
/// Records follow the block pattern of the IK solver (IKBlock.h): a
/// requirement query, an init that places the record and its arrays into one
/// caller-owned 16-byte-aligned block, and setDefaults. A hierarchy is given
/// with a separate array of parent indices, -1 for no parent; a referent of
/// -1 means the joint is solved relative to pose space.
///
/// Scene data is checked once, by initialise: a side without joints, a
/// hierarchy block made for fewer joints than the count given, a parent or
/// referent index that is neither -1 nor a joint, a loop in the parents or a
/// tag outside the tag list leaves the solver unbuilt and names the fault in
/// the result; retarget then does nothing. Tags, referents and parents must
/// stay as initialise checked them until the next initialise; parameters may
/// be rewritten freely between retargets. A retarget allocates nothing.
///
/// The referent solve works out each tag's accumulated transform once per
/// retarget, recursing into the tags above it; a tag is marked before its
/// walk, so tags that sit above each other in different branches end the
/// recursion instead of repeating it.

#include "numerics/Math3D.h"
#include "numerics/ik/IKBlock.h"
#include "numerics/ik/IKDebugLineBuffer.h"
#include "numerics/ik/JointLimits.h"
#include "numerics/ik/JointTransform.h"

#include <cstdint>

namespace KQP {

/// Retarget settings of one joint of either side.
struct alignas(16) RetargetJointParams {
    /// Frame in which this joint's deviations are measured, relative to the joint.
    JointTransform referenceFrame;
    /// The joint's neutral local transform.
    JointTransform centrePose;
    /// A target joint's translation is reset to its centre pose afterwards.
    bool isRigid;
    /// Rotation weight: target over source scales the carried rotation.
    float orientationWeight;
    /// Translation weight: target over source scales the carried translation.
    float positionWeight;
    /// Where source and target differ, that component of the carried
    /// rotation (x, y, z of the quaternion) or translation changes sign.
    bool mirrorXRotation;
    bool mirrorYRotation;
    bool mirrorZRotation;
    bool mirrorXTranslation;
    bool mirrorYTranslation;
    bool mirrorZTranslation;
    /// A target joint's rotation is clamped to limits.
    bool isLimited;
    JointLimits limits;
    /// In a run, rotation removed by the clamp passes to the next joint up.
    bool redistributeClampedMotion;

    /// Identity frames, rigid, weights 1, no mirroring, not limited with
    /// default limits, redistributing.
    void setDefaults();
};

/// The per-joint retarget data of one side.
struct alignas(16) RetargetHierarchy {
    /// Joints the arrays were placed for.
    uint32_t numJoints;
    /// Per joint, its index into the tag list.
    int32_t* tags;
    /// Per joint, the joint it is solved relative to, -1 for none.
    int32_t* referents;
    RetargetJointParams* params;

    static IKMemoryRequirements getMemoryRequirements(uint32_t numJoints);
    /// Places the record and its three arrays into block; returns it.
    static RetargetHierarchy* init(void* block, uint32_t numJoints);
    /// Every tag 0, every referent the joint itself, every params record at
    /// its defaults (numJoints at most the placed count).
    void setDefaults(uint32_t numJoints);
};

/// The correspondence of one tag.
struct alignas(16) RetargetTagEntry {
    /// Deepest joint of the tag's longest run on each side, -1 for none.
    int32_t sourceJoint;
    int32_t targetJoint;
    /// Length of those runs, 0 for none.
    uint32_t sourceRunLength;
    uint32_t targetRunLength;
    /// False while a target joint between the tag and a referent must be
    /// solved through the accumulated transforms.
    bool mapped;
};

/// Why initialise left the solver unbuilt.
enum class RetargetFault : int32_t {
    None = 0,
    /// The side has no joints.
    NoJoints,
    /// The hierarchy block was placed for fewer joints than the count given.
    HierarchyTooSmall,
    /// A parent index is neither -1 nor below the joint count.
    ParentOutOfRange,
    /// Walking up from the joint through its parents comes back round.
    ParentLoop,
    /// A tag is negative or not below the tag count.
    TagOutOfRange,
    /// A referent index is neither -1 nor below the joint count.
    ReferentOutOfRange,
};

/// Result of a check or of initialise: the fault, the side and the joint.
struct RetargetCheck {
    enum Side : int32_t { Source = 0, Target = 1 };

    RetargetFault fault = RetargetFault::None;
    Side side = Source;
    /// The joint at fault, -1 when the fault concerns the whole side.
    int32_t joint = -1;

    bool ok() const { return fault == RetargetFault::None; }
    /// A short English phrase for the fault ("parent index out of range").
    static const char* describe(RetargetFault fault);
};

class alignas(16) RetargetSolver {
public:
    /// m: the length of the tag list.
    uint32_t numTags;
    /// Per tag.
    RetargetTagEntry* tagEntries;
    /// Per tag, work arrays of the referent solve; the fourth component of
    /// an accumulated translation marks the entry as computed.
    JointTransform* sourceAccumulated;
    JointTransform* sourceOffset;
    JointTransform* targetAccumulated;
    JointTransform* targetOffset;
    /// Joint counts of the last successful initialise; 0 while unbuilt.
    uint32_t numSourceJoints;
    uint32_t numTargetJoints;

    /// Leaves every field unset (init places and fills the state).
    RetargetSolver() = default;
    RetargetSolver(const RetargetSolver&) = delete;
    RetargetSolver& operator=(const RetargetSolver&) = delete;

    static IKMemoryRequirements getMemoryRequirements(uint32_t numTags);
    /// Places the solver and its arrays into block: every tag entry unmapped
    /// with no joints, every work transform the identity, unbuilt.
    static RetargetSolver* init(void* block, uint32_t numTags);

    /// Whether one side's scene data can be retargeted with numTags tags;
    /// the first fault found, in joint order.
    static RetargetCheck checkHierarchy(const RetargetHierarchy& hierarchy, uint32_t numJoints, const int32_t* parents,
                                        uint32_t numTags);

    /// Builds the correspondence of both sides. Call after the tags,
    /// referents and params are filled. On a fault of either side (source
    /// checked first) the solver stays unbuilt and the fault is returned.
    RetargetCheck initialise(const RetargetHierarchy& source, uint32_t numSource, const int32_t* sourceParents,
                             const RetargetHierarchy& target, uint32_t numTarget, const int32_t* targetParents);
    bool isBuilt() const { return numSourceJoints > 0 && numTargetJoints > 0; }

    /// Writes the target pose from the source pose. The target pose is read
    /// as well: joints that no tag maps keep their incoming transform, apart
    /// from the centre translation of rigid joints. The debug buffer is
    /// accepted and left untouched. Returns false, changing nothing, while
    /// unbuilt or when the target count or a hierarchy block does not match
    /// the last initialise.
    bool retarget(const RetargetHierarchy& source, const JointTransform* sourcePose, const int32_t* sourceParents,
                  const RetargetHierarchy& target, JointTransform* targetPose, uint32_t numTarget,
                  const int32_t* targetParents, IKDebugLineBuffer* debug);

private:
    /// Marks every tag unmapped with no joints and the solver unbuilt.
    void resetCorrespondence();
    /// Per tag, the deepest joint of its longest run on one side.
    void findRuns(const RetargetHierarchy& side, uint32_t numJoints, const int32_t* parents, bool source);
    /// Unmaps the tags between each target joint and its referent, and the
    /// tags that no target joint carries.
    void unmapReferentTags(const RetargetHierarchy& target, uint32_t numJoints, const int32_t* parents);
    /// Centre-pose offsets from each referent-mode joint to its referent.
    void computeReferentOffsets(const RetargetHierarchy& source, const int32_t* sourceParents,
                                const RetargetHierarchy& target, uint32_t numTarget, const int32_t* targetParents);
};

} // namespace KQP
