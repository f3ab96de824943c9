#pragma once
/// \file
/// KQP::RetargetPass: the work of one retarget on a built RetargetSolver,
/// with both sides' data bound for the duration of the call. Internal to the
/// retarget solver; every index it follows was checked by initialise.
///
/// Notation: P is a pose transform (PS source, PT target), ref a joint's
/// reference frame, centre its centre pose; a o b applies b, then a.

#include "numerics/ik/RetargetSolver.h"

#include <cstdint>

namespace KQP {

class RetargetPass {
public:
    RetargetPass(RetargetSolver& solver, const RetargetHierarchy& source, const JointTransform* sourcePose,
                 const int32_t* sourceParents, const RetargetHierarchy& target, JointTransform* targetPose,
                 const int32_t* targetParents);
    RetargetPass(const RetargetPass&) = delete;
    RetargetPass& operator=(const RetargetPass&) = delete;

    /// Whether target joint p is solved relative to its referent: the
    /// referent is neither p nor its parent, and is a joint whose tag has a
    /// source joint, or none.
    bool inReferentMode(int32_t p) const;

    /// Source joint s's deviation from its centre pose carried onto target
    /// joint p around p's centre pose, then clamped to p's limits.
    void mapSingle(int32_t p, int32_t s);
    /// Tag c's source run mapped onto its target run by proportional
    /// position.
    void mapRun(int32_t c);

    /// Every accumulated transform back to the identity, not computed.
    void clearAccumulated();
    /// sourceAccumulated of the tag: its source joint relative to the nearest
    /// ancestor with a mapped tag. Computed once per retarget.
    void computeSourceTag(int32_t tag);
    /// Solves the tag's target joint relative to its referent and records it
    /// relative to the nearest mapped ancestor in targetAccumulated. Once per
    /// retarget.
    void solveTargetTag(int32_t tag);

private:
    /// The deviation d weighted by target against source (or, undoing, by
    /// the reciprocal ratios) and mirrored where their mirror flags differ.
    static void weightAndMirror(JointTransform& d, const RetargetJointParams& target, const RetargetJointParams& source,
                                bool undo);
    /// The composed transforms of joint's ancestors up to the nearest one
    /// with a mapped tag: same-tag ancestors by their pose, the first one of
    /// another unmapped tag by that tag's accumulated transform.
    JointTransform sourceAbove(int32_t joint, int32_t tag);
    JointTransform targetAbove(int32_t joint, int32_t tag);

    RetargetSolver& solver_;
    const RetargetHierarchy& source_;
    const JointTransform* sourcePose_;
    const int32_t* sourceParents_;
    const RetargetHierarchy& target_;
    JointTransform* targetPose_;
    const int32_t* targetParents_;
};

} // namespace KQP
