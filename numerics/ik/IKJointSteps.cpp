// The single-joint steps of the IK solve: the cyclic-coordinate-descent aim
// with its hinge, redundancy, pole-vector and orientation corrections, and
// the point-at step.

#include "numerics/ik/IKChainIndex.h"
#include "numerics/ik/IKSolver.h"

#include <algorithm>
#include <cmath>

namespace KQP {

namespace {

using IKChainIndex::jointAt;
using IKChainIndex::kPi;

/// Unit hinge axis of P (a zero axis stays (1, 0, 0)).
Vector3 unitHingeAxis(const IKJointParams& P)
{
    Vector3 a(P.hingeAxis);
    a.normalise();
    return a;
}

/// Whether the corrections about the effector direction d apply: always for
/// a free joint, for a hinge only when its axis is that direction.
bool correctionsApply(const IKJointParams& P, const Vector3& d)
{
    return !P.isHinge || (unitHingeAxis(P) - d).magnitudeSquared() < 1e-12f;
}

/// Whether a joint below level L exerts a pole-vector control.
bool anyRedundancyControl(const IKJointParams* joints, uint32_t L, const int32_t* chain, uint32_t n)
{
    for (uint32_t level = L + 1; level < n; ++level)
        if (joints[jointAt(chain, level)].redundancyControlParams.activeControlPoleVector)
            return true;
    return false;
}

/// The pole-vector controls of the joints below level L, which turn q about
/// the effector direction d. pivot is the joint's pivot frame.
void applyRedundancyControls(const IKJointParams* joints, const JointTransform* pose, uint32_t L,
                             const int32_t* chain, uint32_t n, const JointTransform& pivot, const Vector3& d, Quat& q,
                             IKDebugLineBuffer* debug)
{
    if (!anyRedundancyControl(joints, L, chain, n))
        return;
    Quat acc(0.0f, 0.0f, 0.0f, 0.0f);
    uint32_t count = 0;
    Quat R(q);
    JointTransform X;
    X.t = pivot.t;
    X.q = pivot.q * q;
    for (uint32_t level = L + 1; level < n; ++level) {
        const int32_t x = jointAt(chain, level);
        const IKPoleVectorParams& rc = joints[x].redundancyControlParams;
        if (rc.activeControlPoleVector) {
            const Vector3 u = rotateVector(R, rc.controlPoleVector);
            const Vector3 v = rc.localReferencePoleVector
                                  ? rotateVector(R, inverseRotateVector(pose[jointAt(chain, level - 1)].q,
                                                                        rc.referencePoleVector))
                                  : inverseRotateVector(pivot.q, rc.referencePoleVector);
            Quat r = IKSolver::rotationAboutAxis(u, v, d).scaled(rc.weight);
            if (acc.dot(r) < 0.0f)
                r.negate();
            acc += r;
            ++count;
            if (debug != nullptr) {
                X = compose(X, pose[x]);
                debug->addLine(X.t, X.t + rotateVector(pivot.q, u) * 0.1f);
                debug->addLine(X.t, X.t + rotateVector(pivot.q, v) * 0.2f);
            }
        }
        R = R * pose[x].q;
    }
    if (count > 0) {
        acc.normalise();
        q = acc * q;
    }
}

} // namespace

Quat IKSolver::rotateJointTowards(const IKJointParams& P, const JointTransform& jointTransform,
                                  const JointTransform& childTransform, const Quat& q, const JointTransform& A,
                                  const JointTransform& C)
{
    Vector3 d = rotateVector(q, A.t);
    d.normalise();
    Vector3 t(C.t);
    t.normalise();
    if (!P.isHinge)
        return rotationBetween(d, t) * q;
    float f;
    const Quat h = hingeRotation(d, t, unitHingeAxis(P), f);
    Quat r;
    r.slerp(q, h * q, f);
    if (P.preventBackwardsRotation)
        preventBackwardsRotation(P, jointTransform, childTransform, r);
    return r;
}

void IKSolver::preventBackwardsRotation(const IKJointParams& P, const JointTransform& jointTransform,
                                        const JointTransform& childTransform, Quat& q)
{
    const Vector3 axis = unitHingeAxis(P);
    Vector3 a = jointTransform.t;
    Vector3 b = rotateVector(q, childTransform.t);
    a = a - axis * a.dot(axis);
    b = b - axis * b.dot(axis);
    a.normalise();
    b.normalise();
    const float c = a.dot(b);
    float angle = c >= 1.0f ? 0.0f : (c <= -1.0f ? kPi : std::acos(c));
    Vector3 n;
    n.cross(a, b);
    if (n.dot(axis) < 0.0f)
        angle = -angle;
    if (P.zeroHingeAngle > angle) {
        Quat r;
        r.fromAxisAngle(axis, P.zeroHingeAngle - angle);
        q = r * q;
    }
}

void IKSolver::solveJoint(IKChainParams& params, JointTransform* pose, uint32_t L, const int32_t* chain, uint32_t n,
                          JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                          IKDebugLineBuffer* debug)
{
    const int32_t j = jointAt(chain, L);
    const IKJointParams& P = params.perJointParams[j];
    if (P.weight == 0.0f || !P.enabled)
        return;
    const Quat old = pose[j].q;
    const bool hasNext = L + 1 < n;
    const JointTransform& next = pose[hasNext ? jointAt(chain, L + 1) : j];
    const IKPoleVectorParams& pole = params.endEffectorPoleVectorParams;
    const float poleWeight = P.endEffectorPoleVectorWeight * pole.weight;
    Quat q(old);

    if (hasNext && A.t.magnitudeSquared() > 1e-8f) {
        q = rotateJointTowards(P, pose[j], next, old, A, C);
        q.normalise();
        // The corrections turn about where the effector points after the aim,
        // so they keep it on the aimed direction.
        Vector3 d = rotateVector(q, A.t);
        d.normalise();
        if (correctionsApply(P, d) && (params.solveForOrientation || pole.activeControlPoleVector ||
                                       anyRedundancyControl(params.perJointParams, L, chain, n))) {
            applyRedundancyControls(params.perJointParams, pose, L, chain, n, pivot, d, q, debug);
            if (pole.activeControlPoleVector) {
                const Vector3 u = rotateVector(q * A.q, pole.controlPoleVector);
                const Vector3 v = rotateVector(C.q, pole.referencePoleVector);
                q.fastSlerp(rotationAboutAxis(u, v, d) * q, poleWeight);
            }
            if (params.solveForOrientation) {
                const Quat E = q * A.q;
                q.fastSlerp(twistComponent(C.q * E.conjugate(), d) * q, P.orientationWeight);
            }
        }
        if (P.isHinge && P.preventBackwardsRotation && next.t.magnitudeSquared() > 1e-8f)
            preventBackwardsRotation(P, pose[j], next, q);
    } else if (params.solveForOrientation || pole.activeControlPoleVector) {
        // The joint is the effector's own joint, or the effector sits at it:
        // only its orientation and pole vector can be corrected.
        const Quat E = q * A.q;
        const Vector3 u = rotateVector(E, pole.controlPoleVector);
        const Vector3 v = rotateVector(C.q, pole.referencePoleVector);
        const Quat goal = C.q * A.q.conjugate();
        if (!P.isHinge) {
            if (pole.activeControlPoleVector)
                q.fastSlerp(rotationBetween(u, v) * q, poleWeight);
            if (params.solveForOrientation)
                q.fastSlerp(goal, P.orientationWeight);
        } else {
            const Vector3 axis = unitHingeAxis(P);
            float f;
            if (pole.activeControlPoleVector) {
                const Quat h = hingeRotation(u, v, axis, f);
                q.fastSlerp(h * q, f * poleWeight);
            }
            if (params.solveForOrientation) {
                const Quat h = twistComponent(goal * q.conjugate(), axis, f);
                q.fastSlerp(h * q, f * P.orientationWeight);
            }
            if (P.preventBackwardsRotation && hasNext && next.t.magnitudeSquared() > 1e-8f)
                preventBackwardsRotation(P, pose[j], next, q);
        }
    }

    if (P.weight != 1.0f)
        q.fastSlerp(old, 1.0f - P.weight);
    if (isLimitViolated(P, q, 1.0f))
        clampJointToLimits(P, old, q, A, C);
    q.normalise();
    pose[j].q = q;
}

float IKSolver::solveJointPointAt(const Vector3& pointingVector, IKJointParams* joints, JointTransform* pose,
                                  uint32_t L, const int32_t* chain, uint32_t n, float fraction,
                                  const JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                                  IKDebugLineBuffer* debug)
{
    const int32_t j = jointAt(chain, L);
    const IKJointParams& P = joints[j];
    if (P.weight == 0.0f || !P.enabled)
        return 0.0f;
    const Quat old = pose[j].q;
    Quat q(old);

    // r: the turn, in the joint's own frame, that aims the pointing vector
    // at the target.
    Quat r(0.0f, 0.0f, 0.0f, 1.0f);
    if ((rotateVector(q, A.t) - C.t).magnitudeSquared() > 1e-12f) {
        Vector3 s = inverseRotateVector(q, C.t);
        const float ls = s.magnitude();
        Vector3 sHat(s);
        sHat.normalise();
        Vector3 pHat(A.t);
        const float lp = pHat.normalise();
        Vector3 vHat = rotateVector(A.q, pointingVector);
        vHat.normalise();
        const float pv = pHat.dot(vHat);
        if (lp * lp < 1e-12f || std::fabs(1.0f - std::fabs(pv)) < 1e-12f) {
            if (ls * ls >= 1e-12f)
                r = rotationBetween(vHat, sHat);
        } else {
            // The effector sits off the joint: of the two directions u at
            // which a ray from lp u along the pointing vector passes through
            // the target, take the one needing the smaller turn.
            const float delta = std::acos(std::clamp(pv, -1.0f, 1.0f));
            const float offset = std::sin(delta) * lp;
            const float m = std::max(offset, ls);
            const float beta = std::asin(std::min(1.0f, offset / m));
            const Vector3 perp = perpendicularTo(sHat);
            float bestGamma = 0.0f;
            Vector3 bestU(sHat);
            bool found = false;
            for (const float gamma : {delta - beta, delta - (kPi - beta)}) {
                if (found && gamma <= 0.0f)
                    continue;
                const Vector3 u = sHat * std::cos(gamma) + perp * std::sin(gamma);
                const Quat candidate = rotationBetween(pHat, u);
                if (!found || std::fabs(candidate.w) > std::fabs(r.w)) {
                    r = candidate;
                    bestU = u;
                    bestGamma = gamma;
                    found = true;
                }
            }
            if (std::fabs(bestGamma) > 1e-6f) {
                // Turn about the new effector direction so the pointing
                // vector points from the effector to the target, then drop
                // the twist about the target direction, which moves nothing
                // that matters.
                const Quat a = rotationAboutAxis(rotateVector(r, vHat), sHat * ls - bestU * lp, bestU) * r;
                r = twistComponent(a, sHat).conjugate() * a;
            }
        }
    }

    if (P.isHinge) {
        // Only the part of the turn about the hinge axis (in the parent's
        // frame) is kept.
        float f;
        const Quat h = twistComponent(q * r * q.conjugate(), unitHingeAxis(P), f);
        q.slerp(old, h * old, f);
    } else {
        q = q * r;
    }
    q.normalise();

    const bool hasNext = L + 1 < n;
    const JointTransform& next = pose[hasNext ? jointAt(chain, L + 1) : j];
    Vector3 d(C.t);
    d.normalise();
    if (correctionsApply(P, d))
        applyRedundancyControls(joints, pose, L, chain, n, pivot, d, q, debug);
    if (P.isHinge && P.preventBackwardsRotation && hasNext && next.t.magnitudeSquared() > 1e-8f)
        preventBackwardsRotation(P, pose[j], next, q);

    float applied = fraction * P.weight;
    q.fastSlerp(old, 1.0f - applied);
    if (isLimitViolated(P, q, 1.0f)) {
        float kept = 0.0f;
        P.limits.scaled(1.0f).interpolateWithin(old, q, &kept);
        applied *= kept;
    }
    q.normalise();
    pose[j].q = q;

    if (debug != nullptr) {
        const Vector3 effector = pivot.t + rotateVector(pivot.q, rotateVector(q, A.t));
        Vector3 aim = rotateVector(pivot.q * q * A.q, pointingVector);
        aim.normalise();
        const Vector3 target = pivot.t + rotateVector(pivot.q, C.t);
        debug->addDashedLine(effector, effector + aim * (target - effector).magnitude(), 0.025f);
        debug->addCross(target, 0.05f);
    }
    return applied;
}

} // namespace KQP
