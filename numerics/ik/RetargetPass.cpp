#include "numerics/ik/RetargetPass.h"

#include <cmath>

namespace KQP {

namespace {

/// a / b, or 0 when b is too small to divide by.
float weightRatio(float a, float b) { return std::fabs(b) < 1e-6f ? 0.0f : a / b; }

const Quat kIdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);

/// The fourth component of an accumulated translation marks it computed.
bool isComputed(const JointTransform& x) { return x.t.w != 0.0f; }
void markComputed(JointTransform& x) { x.t.w = 1.0f; }

/// a moved towards b by f: rotation by slerp, translation linearly.
JointTransform interpolate(const JointTransform& a, const JointTransform& b, float f)
{
    JointTransform r;
    r.q.slerp(a.q, b.q, f);
    r.t.set(0.0f, 0.0f, 0.0f);
    r.t.lerp(a.t, b.t, f);
    return r;
}

/// The ancestors of joint composed up to the nearest one whose tag is
/// mapped. Ancestors of `tag` are taken by their pose; the first ancestor of
/// another unmapped tag by accumulated(its tag), which also ends the walk.
template <class Accumulated>
JointTransform composeUnmappedAncestors(const RetargetTagEntry* entries, const RetargetHierarchy& side,
                                        const int32_t* parents, const JointTransform* pose, int32_t joint, int32_t tag,
                                        Accumulated accumulated)
{
    JointTransform x = JointTransform::identityTransform();
    for (int32_t j = joint;;) {
        const int32_t q = parents[j];
        if (q < 0)
            break;
        const int32_t g = side.tags[q];
        if (!entries[g].mapped)
            x = compose(g == tag ? pose[q] : accumulated(g), x);
        if (g != tag)
            break;
        j = q;
    }
    return x;
}

} // namespace

RetargetPass::RetargetPass(RetargetSolver& solver, const RetargetHierarchy& source, const JointTransform* sourcePose,
                           const int32_t* sourceParents, const RetargetHierarchy& target, JointTransform* targetPose,
                           const int32_t* targetParents)
    : solver_(solver), source_(source), sourcePose_(sourcePose), sourceParents_(sourceParents), target_(target),
      targetPose_(targetPose), targetParents_(targetParents)
{
}

bool RetargetPass::inReferentMode(int32_t p) const
{
    const int32_t r = target_.referents[p];
    if (r == p || r == targetParents_[p])
        return false;
    return r < 0 || solver_.tagEntries[target_.tags[r]].sourceJoint >= 0;
}

void RetargetPass::weightAndMirror(JointTransform& d, const RetargetJointParams& target,
                                   const RetargetJointParams& source, bool undo)
{
    auto weight = [&d](float wO, float wP) {
        d.q.fastSlerp(kIdentityRotation, 1.0f - wO);
        d.t *= wP;
    };
    auto mirror = [&] {
        if (target.mirrorXRotation != source.mirrorXRotation)
            d.q.x = -d.q.x;
        if (target.mirrorYRotation != source.mirrorYRotation)
            d.q.y = -d.q.y;
        if (target.mirrorZRotation != source.mirrorZRotation)
            d.q.z = -d.q.z;
        if (target.mirrorXTranslation != source.mirrorXTranslation)
            d.t.x = -d.t.x;
        if (target.mirrorYTranslation != source.mirrorYTranslation)
            d.t.y = -d.t.y;
        if (target.mirrorZTranslation != source.mirrorZTranslation)
            d.t.z = -d.t.z;
    };
    const float wO = weightRatio(target.orientationWeight, source.orientationWeight);
    const float wP = weightRatio(target.positionWeight, source.positionWeight);
    if (!undo) {
        weight(wO, wP);
        mirror();
    } else {
        mirror();
        weight(weightRatio(1.0f, wO), weightRatio(1.0f, wP));
    }
}

void RetargetPass::mapSingle(int32_t p, int32_t s)
{
    const RetargetJointParams& S = source_.params[s];
    const RetargetJointParams& T = target_.params[p];
    // The source joint's deviation from its centre pose in its reference frame.
    JointTransform d =
        inverseCompose(compose(S.centrePose, S.referenceFrame), compose(sourcePose_[s], S.referenceFrame));
    weightAndMirror(d, T, S, false);
    JointTransform& out = targetPose_[p];
    out = composeInverse(compose(compose(T.centrePose, T.referenceFrame), d), T.referenceFrame);
    if (T.isLimited)
        T.limits.clamp(out.q);
}

void RetargetPass::mapRun(int32_t c)
{
    const RetargetTagEntry& entry = solver_.tagEntries[c];
    const int32_t s = entry.sourceJoint;
    const int32_t p = entry.targetJoint;
    const float ratio = float(entry.sourceRunLength) / float(entry.targetRunLength);

    // ls, hs: the source run end's reference frame seen from above the
    // current source joint, in the current and in the centre pose; mt the
    // same for the target's centre pose.
    JointTransform ls = inverse(source_.params[s].referenceFrame);
    JointTransform hs = ls;
    JointTransform mt = inverse(target_.params[p].referenceFrame);
    const JointTransform identity = JointTransform::identityTransform();
    JointTransform aPrev = identity, bPrev = identity;
    // What the joints below have already taken over: u, v on the source
    // side (current, centre), tPrev on the target side.
    JointTransform u = identity, v = identity, tPrev = identity;

    int32_t k = int32_t(entry.sourceRunLength) - 1;
    int32_t w = int32_t(entry.targetRunLength) - 1;
    int32_t j = s, x = p;
    while (k >= 0 && w >= 0 && j >= 0 && solver_.tagEntries[source_.tags[j]].sourceJoint == s) {
        ls = composeInverse(ls, sourcePose_[j]);
        hs = composeInverse(hs, source_.params[j].centrePose);
        const int32_t next = k > 0 ? sourceParents_[j] : j;
        const JointTransform a = compose(ls, source_.params[next].referenceFrame);
        const JointTransform b = compose(hs, source_.params[next].referenceFrame);

        while (w >= 0 && int32_t(std::floor(float(w) * ratio)) == k && x >= 0 &&
               solver_.tagEntries[target_.tags[x]].targetJoint == p) {
            const RetargetJointParams& T = target_.params[x];
            const RetargetJointParams& S = source_.params[j];
            mt = composeInverse(mt, T.centrePose);
            int32_t nextT = x;
            JointTransform ew = a, fw = b;
            if (w >= 1) {
                // The source position w x ratio lies between this joint and
                // the one below it.
                const float f = float(w) * ratio - std::floor(float(w) * ratio);
                ew = interpolate(a, aPrev, f);
                fw = interpolate(b, bPrev, f);
                nextT = targetParents_[x];
            }
            JointTransform carried = composeInverse(inverseCompose(u, ew), inverseCompose(v, fw));
            weightAndMirror(carried, T, S, false);
            const JointTransform& nextRef = target_.params[nextT].referenceFrame;
            const JointTransform r = compose(mt, nextRef);
            JointTransform& out = targetPose_[x];
            out =
                inverse(composeInverse(compose(T.referenceFrame, compose(carried, inverseCompose(tPrev, r))), nextRef));

            if (T.isLimited && T.limits.clamp(out.q) != 0 && T.redistributeClampedMotion) {
                // Take back only what the clamped rotation realised, so that
                // the next joint up takes over the rest.
                JointTransform realised = inverseCompose(T.referenceFrame, inverse(out));
                realised = compose(compose(realised, nextRef), inverseCompose(r, tPrev));
                weightAndMirror(realised, T, S, true);
                ew = compose(compose(u, realised), inverseCompose(v, fw));
            }
            tPrev = r;
            u = ew;
            v = fw;
            --w;
            x = nextT;
        }
        aPrev = a;
        bPrev = b;
        j = next;
        --k;
    }
}

void RetargetPass::clearAccumulated()
{
    for (uint32_t c = 0; c < solver_.numTags; ++c) {
        solver_.sourceAccumulated[c].setIdentity();
        solver_.targetAccumulated[c].setIdentity();
    }
}

JointTransform RetargetPass::sourceAbove(int32_t joint, int32_t tag)
{
    return composeUnmappedAncestors(solver_.tagEntries, source_, sourceParents_, sourcePose_, joint, tag,
                                    [this](int32_t g) -> const JointTransform& {
                                        computeSourceTag(g);
                                        return solver_.sourceAccumulated[g];
                                    });
}

JointTransform RetargetPass::targetAbove(int32_t joint, int32_t tag)
{
    return composeUnmappedAncestors(solver_.tagEntries, target_, targetParents_, targetPose_, joint, tag,
                                    [this](int32_t g) -> const JointTransform& {
                                        solveTargetTag(g);
                                        return solver_.targetAccumulated[g];
                                    });
}

void RetargetPass::computeSourceTag(int32_t tag)
{
    JointTransform& accumulated = solver_.sourceAccumulated[tag];
    if (isComputed(accumulated))
        return;
    // Marked before the walk: tags that nest each other in different
    // branches would otherwise recurse without end.
    markComputed(accumulated);
    const int32_t s = solver_.tagEntries[tag].sourceJoint;
    if (s < 0)
        return;
    accumulated = compose(sourceAbove(s, tag), sourcePose_[s]);
    markComputed(accumulated);
}

void RetargetPass::solveTargetTag(int32_t tag)
{
    JointTransform& accumulated = solver_.targetAccumulated[tag];
    if (isComputed(accumulated))
        return;
    markComputed(accumulated);
    const RetargetTagEntry& entry = solver_.tagEntries[tag];
    const int32_t p = entry.targetJoint;
    if (p < 0)
        return;
    const JointTransform above = targetAbove(p, tag);
    const int32_t r = target_.referents[p];
    const int32_t s = entry.sourceJoint;
    const int32_t parent = targetParents_[p];
    const int32_t rTag = r >= 0 ? target_.tags[r] : -1;
    const int32_t rs = r >= 0 ? solver_.tagEntries[rTag].sourceJoint : -1;
    JointTransform& out = targetPose_[p];

    if (r == p || r == parent || parent < 0 || s < 0 || (r >= 0 && rs < 0)) {
        accumulated = compose(above, out);
        markComputed(accumulated);
        return;
    }

    const RetargetJointParams& S = source_.params[s];
    const RetargetJointParams& T = target_.params[p];
    computeSourceTag(tag);
    const JointTransform xs = compose(solver_.sourceAccumulated[tag], S.referenceFrame);
    JointTransform ys = JointTransform::identityTransform();
    JointTransform yt = JointTransform::identityTransform();
    if (r >= 0) {
        const RetargetJointParams& rsParams = source_.params[rs];
        const RetargetJointParams& rParams = target_.params[r];
        if (solver_.tagEntries[rTag].mapped) {
            ys = rsParams.referenceFrame;
            yt = rParams.referenceFrame;
        } else {
            computeSourceTag(rTag);
            solveTargetTag(rTag);
            ys = compose(solver_.sourceAccumulated[rTag], rsParams.referenceFrame);
            yt = compose(solver_.targetAccumulated[rTag], rParams.referenceFrame);
        }
    }
    // The deviation from the centre-pose offset between the joint and its
    // referent, carried over and re-applied to the target's offset.
    JointTransform e = inverseCompose(solver_.sourceOffset[tag], inverseCompose(ys, xs));
    weightAndMirror(e, T, S, false);
    const JointTransform t = composeInverse(compose(yt, compose(solver_.targetOffset[tag], e)), T.referenceFrame);
    out = inverseCompose(above, t);
    accumulated = t;
    if (T.isLimited && T.limits.clamp(out.q) != 0)
        accumulated = compose(above, out);
    markComputed(accumulated);
}

} // namespace KQP
