// The group solve of the IK solver: iterations of an end-to-root and a
// root-to-end sweep over the chain levels, each level rotating the joint of
// every effector chain that reaches it, with the bias-weighted blend at
// joints that several chains share and the on-target tests that end it.

#include "numerics/ik/IKSolver.h"

#include <cmath>

namespace KQP {

namespace {

/// One group solve: the working records of the group's effectors are moved
/// level by level along their chains while the joints rotate.
class GroupSolve {
public:
    // Keeps references and pointers to the caller's records and copies none of them, so those
    // records must outlive the object. The joint parameters are read from the working copy.
    GroupSolve(IKChainGroup& group, IKSolverParams& working, IKEndEffectorParams* slots, JointTransform* pose,
               const JointTransform* targets, const JointTransform& parentWorld, IKDebugLineBuffer* debug)
        : group_(group), working_(working), slots_(slots), pose_(pose), targets_(targets), parentWorld_(parentWorld),
          debug_(debug), joints_(working.perJointParams), m_(group.numEffectors)
    {
    }

    void run();

private:
    // Handles level L for all chains in fixed stages: rotate and accumulate, blend, test, then
    // move the working records on. r is the iteration and fromEnd tells which sweep is running.
    void solveLevel(uint32_t L, int32_t r, bool fromEnd);
    void beginSharedJoints(uint32_t L);
    void accumulateSharedJoint(uint32_t k, uint32_t L);
    void endSharedJoints(uint32_t L);

    /// Calls visit(x) for joint j at level L of chain k and, when j is a
    /// two-bone joint, for the shared joints following it on that chain.
    template <class Visit> void forSharedJoints(uint32_t k, uint32_t L, Visit visit);
    bool isShared(int32_t joint) const { return group_.shared[joint].chainCount >= 2; }
    /// Whether any enabled effector's pose-space transform moved beyond the
    /// thresholds from its transform at the start of the iteration.
    bool effectorMoved(uint32_t k, const JointTransform& X) const;
    void drawChains(uint32_t k, uint32_t fromLevel, const JointTransform& pivot);

    // Chains, work records, slots and targets share the index k. pose_ and shared are indexed by
    // joint instead.
    IKChainGroup& group_;
    IKSolverParams& working_;
    IKEndEffectorParams* slots_;
    JointTransform* pose_;
    const JointTransform* targets_;
    const JointTransform& parentWorld_;
    IKDebugLineBuffer* debug_;
    IKJointParams* joints_;
    const uint32_t m_;
    // Enabled chains found done at the current level, plus the disabled ones. The solve ends when
    // this reaches m_.
    uint32_t doneCount_ = 0;
    int32_t iterations_ = 0;
    bool rev_ = false;
    bool oneWay_ = false;
};

// L must be below the chain length, which the callers check. On a chain 0, 1, 2, 3 whose joints 0
// to 2 are shared, level 0 visits 0, 1 and 2 if joint 0 is a two-bone joint, otherwise just 0.
template <class Visit> void GroupSolve::forSharedJoints(uint32_t k, uint32_t L, Visit visit)
{
    const int32_t* chain = group_.chain[k];
    const uint32_t n = group_.work[k].chainLength;
    const int32_t j = chain[L];
    if (!isShared(j))
        return;
    visit(j);
    if (!joints_[j].doTwoBoneSolve)
        return;
    for (uint32_t l = L + 1; l < n && isShared(chain[l]); ++l)
        visit(chain[l]);
}

// Has to run before a chain rotates at this level, because it saves the rotation that the chains
// start from. Several chains can visit the same joint; the accumulating flag lets only the first
// visit clear the sum and save.
void GroupSolve::beginSharedJoints(uint32_t L)
{
    for (uint32_t k = 0; k < m_; ++k) {
        if (L >= group_.work[k].chainLength)
            continue;
        forSharedJoints(k, L, [&](int32_t x) {
            IKSharedJoint& s = group_.shared[x];
            if (s.accumulating)
                return;
            s.accumulator = Quat(0.0f, 0.0f, 0.0f, 0.0f);
            s.savedRotation = pose_[x].q;
            s.accumulating = true;
        });
    }
}

// Adds this chain's result to the weighted sum and then puts the saved rotation back. A bias of 0
// adds nothing, but the rotation is still restored.
void GroupSolve::accumulateSharedJoint(uint32_t k, uint32_t L)
{
    const float bias = slots_[k].bias;
    forSharedJoints(k, L, [&](int32_t x) {
        IKSharedJoint& s = group_.shared[x];
        if (bias > 0.0f) {
            // q and -q are the same rotation, yet they would cancel in a sum. A contribution
            // facing away from the sum is therefore negated. The first one meets a zero sum and is
            // added unchanged.
            Quat contribution = pose_[x].q.scaled(bias);
            if (s.accumulator.dot(pose_[x].q) < 0.0f)
                contribution.negate();
            s.accumulator += contribution;
        }
        // The next chain starts from the same pose.
        pose_[x].q = s.savedRotation;
    });
}

void GroupSolve::endSharedJoints(uint32_t L)
{
    for (uint32_t k = 0; k < m_; ++k) {
        if (L >= group_.work[k].chainLength)
            continue;
        forSharedJoints(k, L, [&](int32_t x) {
            IKSharedJoint& s = group_.shared[x];
            if (!s.accumulating)
                return;
            // The biases need not add up to 1, since the sum is normalised here. If nothing
            // contributed or the contributions cancelled (length below 1e-6), the joint keeps its
            // saved rotation.
            Quat q = s.accumulator.magnitudeSquared() >= 1e-12f ? s.accumulator : s.savedRotation;
            q.normalise();
            pose_[x].q = q;
            // Clearing the flag makes later visits from other chains skip the joint and readies it
            // for the next beginSharedJoints.
            s.accumulating = false;
        });
    }
}

// Tests effector k alone. The limits are on squared lengths, so 1e-12 means a change of 1e-6 in
// position or in the quaternion components.
bool GroupSolve::effectorMoved(uint32_t k, const JointTransform& X) const
{
    const JointTransform& p = group_.work[k].previous;
    const Quat dq(X.q.x - p.q.x, X.q.y - p.q.y, X.q.z - p.q.z, X.q.w - p.q.w);
    return (X.t - p.t).magnitudeSquared() > 1e-12f || dq.magnitudeSquared() > 1e-12f;
}

// pivot is the frame in which the joint at fromLevel is placed, so it must already include the
// rotation of the joint above. Callers check that debug_ is set.
void GroupSolve::drawChains(uint32_t k, uint32_t fromLevel, const JointTransform& pivot)
{
    const int32_t* chain = group_.chain[k];
    const uint32_t n = group_.work[k].chainLength;
    JointTransform X = pivot;
    for (uint32_t l = fromLevel; l < n; ++l) {
        const JointTransform next = compose(X, pose_[chain[l]]);
        debug_->addLine(X.t, next.t);
        X = next;
    }
}

void GroupSolve::solveLevel(uint32_t L, int32_t r, bool fromEnd)
{
    // Forward solves rotate in the end-to-root sweep, and also in the other one unless one-way.
    // Reversed solves rotate root-to-end, and in the end-to-root sweep only from iteration 1 and
    // when not one-way. A sweep that may not rotate still runs, because it carries the pivot and
    // effector frames along.
    const bool mayRotate = fromEnd ? !(rev_ && (r == 0 || oneWay_)) : !(!rev_ && oneWay_);
    IKChainParams& chainParams = group_.chainParams;
    beginSharedJoints(L);

    for (uint32_t k = 0; k < m_; ++k) {
        const IKEndEffectorParams& slot = slots_[k];
        IKEffectorWork& R = group_.work[k];
        const uint32_t n = R.chainLength;
        if (!slot.enabled || L >= n)
            continue;
        const int32_t* chain = group_.chain[k];
        const int32_t j = chain[L];
        const IKJointParams& P = joints_[j];
        // Move the pivot onto j: its pivot point with its parent's rotation.
        if (fromEnd)
            R.pivot.q = R.pivot.q * pose_[j].q.conjugate();
        else
            R.pivot.t += rotateVector(R.pivot.q, pose_[j].t);
        // The target relative to the moved pivot, so the joint solvers and the on-target tests
        // work in the space where pose_[j].q applies directly.
        const JointTransform C = inverseCompose(R.pivot, targets_[k]);

        // The bias matters only where chains share a joint: there a chain with bias 0 leaves the
        // rotation alone. The test for a nonzero weight also protects the division by P.weight
        // below.
        if (!R.done && (group_.shared[j].chainCount == 1 || slot.bias > 0.0f) && P.enabled && P.weight != 0.0f &&
            mayRotate) {
            // The group has one chainParams record, so the effector's own settings must be put in
            // before its solve.
            chainParams.solveForOrientation = slot.orientationEnabled;
            chainParams.endEffectorPoleVectorParams = slot.poleVectorParams;
            if (!slot.pointAt) {
                // The two-bone solve needs two further levels below L. In a chain of 5 joints
                // level 2 is the last that qualifies; levels 3 and 4 use the single-joint solve.
                if (P.doTwoBoneSolve && L + 2 < n)
                    IKSolver::solveJointTwoBone(chainParams, pose_, L, chain, n, R.effectorLocal, C, R.pivot, debug_);
                else
                    IKSolver::solveJoint(chainParams, pose_, L, chain, n, R.effectorLocal, C, R.pivot, debug_);
            } else {
                // g is this level's share of the whole turn. For three joints of weight 1 and bias
                // 0 it is 1/3. If the solver returns the fraction it was given, the fractions
                // become 1/3, 1/2 and 1, so the last joint takes all that is left.
                const float g = IKSolver::chainWeight(L, n, slot.pointAtBias) / R.weightSum;
                const float fraction = R.remaining > 1e-6f ? g / R.remaining * (R.remaining + R.applied) : 1.0f;
                const float applied = IKSolver::solveJointPointAt(slot.pointingVector, joints_, pose_, L, chain, n,
                                                                  fraction, R.effectorLocal, C, R.pivot, debug_);
                // Uses remaining from before this joint's share is taken off, so this line has to
                // come before the next.
                R.applied += applied * R.remaining / P.weight;
                R.remaining -= g * P.weight;
            }
        }
        if (P.doTwoBoneSolve) {
            // The shared joints below, as this chain sees them now; the blend
            // at the end of the level replaces them (step 6 below).
            R.sharedBelow.setIdentity();
            // Builds the inverse of the shared joints' combined transform. It must be taken before
            // accumulateSharedJoint restores their rotations.
            for (uint32_t l = L + 1; l < n && isShared(chain[l]); ++l)
                R.sharedBelow = inverseCompose(pose_[chain[l]], R.sharedBelow);
        }
        if (debug_ != nullptr) {
            JointTransform X = R.pivot;
            X.q = X.q * pose_[j].q;
            drawChains(k, L + 1, X);
        }
        // Comes last for this chain, since it undoes the rotation in pose_ that the steps above
        // still read.
        accumulateSharedJoint(k, L);
    }
    endSharedJoints(L);

    // Tested only after the blend, which can move a chain off its target again. With chains of 5
    // and 3 joints, levels 4 and 3 count just the first, so the sweep cannot end before level 2.
    doneCount_ = 0;
    for (uint32_t k = 0; k < m_; ++k) {
        const IKEndEffectorParams& slot = slots_[k];
        IKEffectorWork& R = group_.work[k];
        if (!slot.enabled) {
            R.done = true;
            ++doneCount_;
            continue;
        }
        if (L >= R.chainLength)
            continue;
        const int32_t j = group_.chain[k][L];
        const JointTransform C = inverseCompose(R.pivot, targets_[k]);
        R.done = slot.pointAt ? IKSolver::isEffectorPointingAtTarget(pose_[j], R.effectorLocal, C, slot.pointingVector,
                                                                     working_.orientationAccuracy)
                              : IKSolver::isEffectorOnTarget(pose_[j], R.effectorLocal, C, working_.accuracy,
                                                             working_.orientationAccuracy, slot.orientationEnabled,
                                                             slot.poleVectorParams);
        if (R.done)
            ++doneCount_;
    }

    for (uint32_t k = 0; k < m_; ++k) {
        const IKEndEffectorParams& slot = slots_[k];
        IKEffectorWork& R = group_.work[k];
        const uint32_t n = R.chainLength;
        // A chain the level does not reach keeps the error of its last
        // level: the root translation and the automatic targets read it
        // after the sweep.
        if (!slot.enabled || L >= n)
            continue;
        R.error.setIdentity();
        const int32_t* chain = group_.chain[k];
        const int32_t j = chain[L];
        // The blend changed the shared joints below j. sharedBelow takes their old transforms out
        // of effectorLocal and E puts the blended ones in.
        if (isShared(j) && joints_[j].doTwoBoneSolve) {
            JointTransform E = JointTransform::identityTransform();
            for (uint32_t l = L + 1; l < n && isShared(chain[l]); ++l)
                E = compose(E, pose_[chain[l]]);
            R.effectorLocal = compose(E, compose(R.sharedBelow, R.effectorLocal));
        }
        // Chains that are done or only point at their target keep a zero error. F is the
        // effector's position after the blend.
        if (!R.done && !slot.pointAt) {
            const Vector3 F = R.pivot.t + rotateVector(R.pivot.q, rotateVector(pose_[j].q, R.effectorLocal.t));
            R.error.t = targets_[k].t - F;
        }
        // Hands over to the next level. Towards the root, the effector is expressed in the
        // parent's frame and the pivot steps back to the parent's position. Towards the end, the
        // effector moves into the next joint's frame and the pivot takes on j's rotation.
        if (fromEnd) {
            R.effectorLocal = compose(pose_[j], R.effectorLocal);
            R.pivot.t = R.pivot.t - rotateVector(R.pivot.q, pose_[j].t);
        } else {
            if (L + 1 < n)
                R.effectorLocal = inverseCompose(pose_[chain[L + 1]], R.effectorLocal);
            R.pivot.q = R.pivot.q * pose_[j].q;
        }
    }
}

void GroupSolve::run()
{
    bool anyEnabled = false;
    for (uint32_t k = 0; k < m_; ++k)
        anyEnabled = anyEnabled || slots_[k].enabled;
    // With no enabled effector the pose and the working records stay as they were.
    if (!anyEnabled)
        return;

    uint32_t maxLen = 0;
    for (uint32_t k = 0; k < m_; ++k) {
        IKEffectorWork& R = group_.work[k];
        const uint32_t n = R.chainLength;
        R.pivot = parentWorld_;
        R.weightSum = 0.0f;
        for (uint32_t l = 0; l < n; ++l) {
            const int32_t c = group_.chain[k][l];
            const IKJointParams& P = joints_[c];
            // A zero quaternion stands for no start orientation and keeps the current rotation.
            // This precedes the compose, so the pivot ends as the effector's transform in the
            // starting pose, where the end-to-root sweep begins.
            if (P.startOrientation.magnitudeSquared() != 0.0f)
                pose_[c].q = P.startOrientation;
            R.pivot = compose(R.pivot, pose_[c]);
            if (P.enabled)
                R.weightSum += IKSolver::chainWeight(l, n, slots_[k].pointAtBias) * P.weight;
        }
        R.done = !slots_[k].enabled;
        // Keeps the division in the point-at share finite when no enabled joint carries weight.
        if (R.weightSum < 1e-6f)
            R.weightSum = 1.0f;
        R.effectorLocal.setIdentity();
        R.sharedBelow.setIdentity();
        R.error.setIdentity();
        R.remaining = 1.0f;
        R.applied = 0.0f;
        maxLen = n > maxLen ? n : maxLen;
    }

    IKChainParams& cp = group_.chainParams;
    cp.maxIterations = working_.maxIterations;
    cp.solveForOrientation = slots_[0].orientationEnabled;
    cp.endEffectorPoleVectorParams = slots_[0].poleVectorParams;
    cp.reverseDirectionOfSolve = working_.reverseDirectionOfSolve;
    cp.traverseOneWayOnly = working_.traverseOneWayOnly;
    cp.accuracy = working_.accuracy;
    cp.orientationAccuracy = working_.orientationAccuracy;
    cp.perJointParams = joints_;

    if (debug_ != nullptr)
        for (uint32_t k = 0; k < m_; ++k)
            drawChains(k, 0, parentWorld_);

    rev_ = working_.reverseDirectionOfSolve;
    oneWay_ = working_.traverseOneWayOnly;
    // A reversed solve does not rotate in its first end-to-root sweep, so it gets one more
    // iteration. With maxIterations 3 it runs r = 0 to 3 and stops halfway through the last,
    // giving three root-to-end sweeps.
    iterations_ = rev_ ? working_.maxIterations + 1 : working_.maxIterations;
    doneCount_ = 0;
    for (int32_t r = 0; r < iterations_ && doneCount_ < m_; ++r) {
        // These two tell whether a sweep rotated joints. An unchanged effector after a sweep that
        // was not allowed to rotate says nothing about convergence.
        const bool checkAfterFirst = !rev_ || (r > 0 && !oneWay_);
        const bool checkAfterSecond = !((!rev_ && oneWay_) || (rev_ && r == iterations_ - 1));
        for (uint32_t k = 0; k < m_; ++k) {
            IKEffectorWork& R = group_.work[k];
            // The effector frame coincides with the last joint's frame, hence the identity. The
            // pivot at this point is the effector's transform, kept for the movement test.
            R.effectorLocal.setIdentity();
            R.previous = R.pivot;
            R.remaining = 1.0f;
            R.applied = 0.0f;
        }

        // Testing before decrementing lets the unsigned counter run from maxLen - 1 down to 0
        // without wrapping inside the loop.
        for (uint32_t L = maxLen; L-- > 0 && doneCount_ < m_;)
            solveLevel(L, r, true);
        if (doneCount_ == m_)
            return;
        // The remaining sweep of the last iteration would not rotate, or is the surplus one of a
        // reversed solve.
        if (r == iterations_ - 1 && !checkAfterSecond)
            return;

        bool unchanged = checkAfterFirst;
        for (uint32_t k = 0; k < m_; ++k) {
            IKEffectorWork& R = group_.work[k];
            // Starting again from parentWorld_ drops the rounding error gathered on the way up.
            // After level 0 effectorLocal is relative to that frame, so X is the effector's new
            // transform.
            R.pivot = parentWorld_;
            const JointTransform X = compose(R.pivot, R.effectorLocal);
            if (unchanged && slots_[k].enabled && effectorMoved(k, X))
                unchanged = false;
            R.previous = X;
            // Prepares level 0 of the downward sweep, so chains must begin at group_.root.
            R.effectorLocal = inverseCompose(pose_[group_.root], R.effectorLocal);
            R.remaining = 1.0f;
            R.applied = 0.0f;
        }
        if (unchanged && (!rev_ || (r > 0 && !oneWay_)))
            return;

        doneCount_ = 0;
        for (uint32_t L = 0; L < maxLen && doneCount_ < m_; ++L)
            solveLevel(L, r, false);
        if (doneCount_ == m_)
            return;

        unchanged = checkAfterSecond;
        // After the last level of a chain the pivot holds the effector's transform, so it can be
        // compared with previous directly.
        for (uint32_t k = 0; k < m_ && unchanged; ++k)
            if (slots_[k].enabled && effectorMoved(k, group_.work[k].pivot))
                unchanged = false;
        if (unchanged)
            return;
    }
}

} // namespace

float IKSolver::chainWeight(uint32_t i, uint32_t n, float bias)
{
    // A chain of one joint carries the whole rotation (the ramp would be 0/0).
    if (n <= 1)
        return 1.0f;
    // A linear ramp that sums to 1 over the chain. For n = 3 and bias 0.5 the weights are 1/6, 1/3
    // and 1/2; bias 0 gives equal shares.
    return (2.0f * bias * float(i) / float(n - 1) + 1.0f - bias) / float(n);
}

bool IKSolver::isEffectorOnTarget(const JointTransform& jointTransform, const JointTransform& effectorLocal,
                                  const JointTransform& target, float accuracy, float orientationAccuracy,
                                  bool solveForOrientation, const IKPoleVectorParams& pole)
{
    // Both positions are relative to the joint's pivot, so target must be given in that space too.
    // Later tests run only while the earlier ones pass.
    const Vector3 p = rotateVector(jointTransform.q, effectorLocal.t);
    bool on = (p - target.t).magnitudeSquared() <= accuracy * accuracy;
    const Quat Q = jointTransform.q * effectorLocal.q;
    if (on && pole.activeControlPoleVector)
        on = 1.0f - rotateVector(Q, pole.controlPoleVector).dot(rotateVector(target.q, pole.referencePoleVector)) <=
             orientationAccuracy;
    // The inner fabs accepts q and -q alike. The dot product is the cosine of half the angle, so a
    // tolerance of 0.001 allows about 5.1 degrees here, but about 2.6 degrees in the pole test.
    if (on && solveForOrientation)
        on = std::fabs(1.0f - std::fabs(Q.dot(target.q))) <= orientationAccuracy;
    return on;
}

bool IKSolver::isEffectorPointingAtTarget(const JointTransform& jointTransform, const JointTransform& effectorLocal,
                                          const JointTransform& target, const Vector3& pointingVector,
                                          float tolerance)
{
    // Direction from the effector to the target in the joint's own frame, the same frame as w
    // below. A perfect aim gives a difference of 0, the opposite direction gives 2.
    Vector3 d = inverseRotateVector(jointTransform.q, target.t) - effectorLocal.t;
    d.normalise();
    const Vector3 w = rotateVector(effectorLocal.q, pointingVector);
    return std::fabs(1.0f - w.dot(d)) <= tolerance;
}

void IKSolver::solveGroup(IKChainGroup& group, IKSolverParams& working, IKEndEffectorParams* slots,
                          JointTransform* pose, const JointTransform* targets, const JointTransform& parentWorld,
                          IKDebugLineBuffer* debug)
{
    // The solver object lives for this call only. Results stay in pose and in the group's work
    // records.
    GroupSolve(group, working, slots, pose, targets, parentWorld, debug).run();
}

} // namespace KQP
