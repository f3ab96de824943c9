// The analytic two-bone solve and the joint step that runs it for a joint
// together with each joint below it on the chain.

#include "numerics/ik/IKChainIndex.h"
#include "numerics/ik/IKSolver.h"

#include <cmath>
#include <utility>

namespace KQP {

namespace {

using IKChainIndex::jointAt;
using IKChainIndex::kPi;

/// Signed angle from unit a to unit b about the unit axis.
float signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis)
{
    const float c = a.dot(b);
    float angle = c >= 1.0f ? 0.0f : (c <= -1.0f ? kPi : std::acos(c));
    Vector3 n;
    n.cross(a, b);
    return axis.dot(n) < 0.0f ? -angle : angle;
}

/// The angle brought into (-pi, pi]; within 1e-4 of -pi it is taken as pi, the
/// fold, which a bend either way reaches.
float wrappedBend(float angle)
{
    angle = std::remainder(angle, 2.0f * kPi);
    return angle < -kPi + 1e-4f ? angle + 2.0f * kPi : angle;
}

/// The component of v normal to the unit axis.
Vector3 normalPart(const Vector3& v, const Vector3& axis) { return v - axis * v.dot(axis); }

/// The two roots x = tan(theta / 2) of (A + h) x^2 - 2 B x + (h - A) = 0 in
/// the numerically stable form; a root that would divide by almost nothing
/// takes the other one's value.
std::pair<float, float> bendRoots(float A, float B, float h)
{
    const float disc = std::sqrt(std::fmax(0.0f, A * A + B * B - h * h));
    const float k = B + (B < 0.0f ? -disc : disc);
    const float a = A + h;
    const bool useFirst = std::fabs(a) >= 1e-6f;
    const bool useSecond = std::fabs(k) >= 1e-6f;
    if (useFirst && useSecond)
        return {k / a, (h - A) / k};
    if (useFirst)
        return {k / a, k / a};
    if (useSecond)
        return {(h - A) / k, (h - A) / k};
    return {0.0f, 0.0f};
}

} // namespace

void IKTwoBoneParams::setDefaults()
{
    orientationWeight = 0.0f;
    twistAngle = 0.0f;
    hingeAxis.set(1.0f, 0.0f, 0.0f);
    midPoleVector.setDefaults();
    endPoleVector.setDefaults();
    preventBackwards = true;
    minHingeAngle = 0.0f;
    hingeSoftening = 0.0f;
}

void IKSolver::solveTwoBone(const IKTwoBoneParams& settings, JointTransform* T, const JointTransform& target,
                            IKDebugLineBuffer* debug)
{
    Vector3 d = target.t - T[0].t;
    float dist = d.magnitude();
    const Vector3 upper = rotateVector(T[0].q, T[1].t);
    const float L1 = upper.magnitude();
    Vector3 axis = rotateVector(T[0].q, settings.hingeAxis);
    axis.normalise();
    Vector3 lower = rotateVector(T[0].q * T[1].q, T[2].t);
    const float L2 = lower.magnitude();

    if (L2 > 1e-4f) {
        const float reach = 0.998f * (L1 + L2);
        if (reach < dist) {
            d = d * (reach / dist);
            dist = reach;
        }
        // Bend theta about the axis such that |upper + R(theta) lower| = dist.
        const Vector3 a = axis * axis.dot(lower);
        Vector3 nAxis, e;
        nAxis.cross(axis, lower / L2);
        nAxis.normalise();
        e.cross(nAxis, axis);
        const float g = lower.dot(e);
        float theta = 0.0f, other = 0.0f;
        if (std::fabs(g) > 1e-6f) {
            const float P2 = (upper + a).magnitudeSquared();
            const float A = upper.dot(e), B = upper.dot(nAxis);
            float h = (dist * dist - P2 - g * g) / (2.0f * g);
            const float r2 = A * A + B * B;
            if (h * h > r2)
                h = std::copysign(std::sqrt(r2), h);
            const auto [x1, x2] = bendRoots(A, B, h);
            const float t1 = 2.0f * std::atan(x1), t2 = 2.0f * std::atan(x2);
            theta = std::fabs(t1) <= std::fabs(t2) ? t1 : t2;
            other = std::fabs(t1) <= std::fabs(t2) ? t2 : t1;
        }
        if (settings.preventBackwards) {
            // The bend between the bones after turning the lower one by t is
            // the present bend plus that turn, as an angle: a bend past the fold
            // comes round from the other side. Compared unwrapped, a fold
            // reached from a slightly backwards start looked backwards and
            // the pair was snapped straight.
            Vector3 Bu = normalPart(upper, axis);
            Vector3 Bl = normalPart(lower, axis);
            if (Bu.magnitudeSquared() < 1e-12f || Bl.magnitudeSquared() < 1e-12f) {
                theta = 0.0f;
            } else {
                Bu.normalise();
                Bl.normalise();
                const float phi0 = signedAngle(Bu, Bl, axis);
                if (settings.minHingeAngle > wrappedBend(phi0 + theta) && std::fabs(other - theta) > 1e-4f)
                    theta = other;
                if (settings.minHingeAngle > wrappedBend(phi0 + theta))
                    theta = settings.minHingeAngle - phi0;
            }
        }
        if (settings.hingeSoftening > 1e-6f) {
            Vector3 uHat(T[1].t), lHat = rotateVector(T[1].q, T[2].t);
            uHat.normalise();
            lHat.normalise();
            Vector3 h(settings.hingeAxis);
            h.normalise();
            float s = std::fabs(1.0f - std::fabs(uHat.dot(h))) * std::fabs(1.0f - std::fabs(lHat.dot(h))) /
                      settings.hingeSoftening;
            theta *= s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
        }
        Quat bend;
        bend.fromAxisAngle(axis, theta);
        const Quat W = T[0].q * T[1].q;
        T[1].q = T[1].q * (W.conjugate() * bend * W);
        T[1].q.normalise();
        lower = rotateVector(bend, lower);
    }

    const Vector3 reachDir = upper + lower;
    if (reachDir.magnitudeSquared() > 1e-8f && d.magnitudeSquared() > 1e-8f) {
        Vector3 c(d);
        c.normalise();
        Vector3 current(reachDir);
        current.normalise();
        Quat e = rotationBetween(current, c) * T[0].q;
        const IKPoleVectorParams& mid = settings.midPoleVector;
        if (mid.activeControlPoleVector)
            e.fastSlerp(rotationAboutAxis(rotateVector(e, mid.controlPoleVector), mid.referencePoleVector, c) * e,
                        mid.weight);
        Quat twist;
        twist.fromAxisAngle(c, settings.twistAngle);
        e = twist * e;
        const IKPoleVectorParams& end = settings.endPoleVector;
        if (end.activeControlPoleVector || settings.orientationWeight != 0.0f) {
            const Quat F = T[1].q * T[2].q;
            if (end.activeControlPoleVector)
                e.fastSlerp(rotationAboutAxis(rotateVector(e * F, end.controlPoleVector),
                                              rotateVector(target.q, end.referencePoleVector), c) *
                                e,
                            end.weight);
            if (settings.orientationWeight != 0.0f)
                e.fastSlerp(twistComponent(target.q * (e * F).conjugate(), c) * e, settings.orientationWeight);
        }
        e.normalise();
        T[0].q = e;
    }

    if (debug != nullptr) {
        const Vector3 mid = T[0].t + rotateVector(T[0].q, T[1].t);
        const Vector3 end = mid + rotateVector(T[0].q * T[1].q, T[2].t);
        debug->addLine(T[0].t, mid);
        debug->addLine(mid, end);
        debug->addLine(end, target.t);
        debug->addCross(target.t, 0.04f);
    }
}

void IKSolver::solveJointTwoBone(IKChainParams& params, JointTransform* pose, uint32_t L, const int32_t* chain,
                                 uint32_t n, JointTransform& A, const JointTransform& C, const JointTransform& pivot,
                                 IKDebugLineBuffer* debug)
{
    if (L + 2 >= n) {
        solveJoint(params, pose, L, chain, n, A, C, pivot, debug);
        return;
    }
    const int32_t j = jointAt(chain, L);
    const IKJointParams& P = params.perJointParams[j];
    const JointTransform& next = pose[jointAt(chain, L + 1)];
    // The working transforms: the top joint at the pivot, the middle joint
    // relative to the top, the effector relative to the middle. They live on
    // the stack, so solves on different blocks may run at the same time.
    JointTransform T[3];
    T[0].t.set(0.0f, 0.0f, 0.0f);
    T[0].q = pose[j].q;
    T[1] = A;
    T[2].setIdentity();

    for (uint32_t idx = n - 2; idx >= L + 1; --idx) {
        const int32_t b = jointAt(chain, idx);
        const int32_t c = jointAt(chain, idx + 1);
        const IKJointParams& Pb = params.perJointParams[b];
        T[1] = composeInverse(T[1], pose[c]);
        T[2] = compose(pose[c], T[2]);

        IKTwoBoneParams settings;
        settings.setDefaults();
        const Quat M = T[1].q * pose[b].q.conjugate();
        if (Pb.isHinge) {
            Vector3 hinge(Pb.hingeAxis);
            hinge.normalise();
            settings.hingeAxis = rotateVector(M, hinge);
            settings.preventBackwards = false;
            settings.minHingeAngle = 0.0f;
            if (Pb.preventBackwardsRotation && T[2].t.magnitudeSquared() > 1e-8f) {
                // The solver measures the bend between the bones to the
                // middle joint and to the effector; the joint's own zero is
                // measured to its child. delta converts between the two.
                auto unit = [](Vector3 v) {
                    v.normalise();
                    return v;
                };
                const Vector3& axis = settings.hingeAxis;
                const Quat r1 = rotationAboutAxis(unit(rotateVector(T[1].q, T[2].t)), unit(T[1].t), axis);
                const Quat r2 =
                    rotationAboutAxis(unit(rotateVector(T[1].q, pose[c].t)), unit(rotateVector(M, pose[b].t)), axis);
                const Quat r = r2 * r1.conjugate();
                float delta = r.w >= 1.0f ? 0.0f : (r.w <= -1.0f ? kPi : 2.0f * std::acos(r.w));
                if ((r.x * axis.x + r.y * axis.y + r.z * axis.z) * r.w < 0.0f)
                    delta = -delta;
                settings.preventBackwards = true;
                settings.minHingeAngle = Pb.zeroHingeAngle + delta;
            }
        } else {
            Vector3 h;
            h.cross(rotateVector(T[1].q, T[2].t), T[1].t);
            if (h.magnitudeSquared() <= 1e-4f)
                h.cross(T[2].t, T[1].t);
            if (h.magnitudeSquared() <= 1e-4f)
                h = perpendicularTo(T[1].t);
            h.normalise();
            settings.hingeAxis = h;
            settings.preventBackwards = false;
            settings.minHingeAngle = 0.0f;
        }
        settings.midPoleVector = Pb.redundancyControlParams;
        if (settings.midPoleVector.activeControlPoleVector) {
            settings.midPoleVector.controlPoleVector = rotateVector(M, Pb.redundancyControlParams.controlPoleVector);
            settings.midPoleVector.referencePoleVector =
                inverseRotateVector(pivot.q, Pb.redundancyControlParams.referencePoleVector);
        }
        settings.endPoleVector = params.endEffectorPoleVectorParams;
        settings.endPoleVector.weight = P.endEffectorPoleVectorWeight;
        settings.orientationWeight = params.solveForOrientation ? P.orientationWeight : 0.0f;

        const Quat q0 = T[0].q, q1 = T[1].q;
        solveTwoBone(settings, T, C, nullptr);

        if (P.isHinge) {
            Vector3 hinge(P.hingeAxis);
            hinge.normalise();
            float f;
            const Quat h = twistComponent(T[0].q * q0.conjugate(), hinge, f);
            T[0].q = h * q0;
            T[0].q.fastSlerp(q0, 1.0f - f);
            if (P.preventBackwardsRotation)
                preventBackwardsRotation(P, pose[j], next, T[0].q);
        }
        const float keep = 1.0f - P.weight * Pb.weight;
        T[0].q.fastSlerp(q0, keep);
        T[1].q.fastSlerp(q1, keep);

        const Quat oldTop = pose[j].q, oldMid = pose[b].q;
        // The rotation of the joints between top and middle, relative to top.
        const Quat between = q1 * oldMid.conjugate();
        pose[j].q = T[0].q;
        pose[j].q.normalise();
        pose[b].q = between.conjugate() * T[1].q;
        pose[b].q.normalise();

        if ((P.isLimited || Pb.isLimited) &&
            (isLimitViolated(P, pose[j].q, 1.0f) || isLimitViolated(Pb, pose[b].q, 1.0f))) {
            // Move the pair only as far as both limits allow, then re-aim the
            // top joint alone.
            Quat start0(oldTop), start1(oldMid);
            if (P.isLimited)
                P.limits.scaled(1.0f).clamp(start0);
            if (Pb.isLimited)
                Pb.limits.scaled(1.0f).clamp(start1);
            Quat end0(pose[j].q), end1(pose[b].q);
            if (start0.dot(end0) < 0.0f)
                end0.negate();
            if (start1.dot(end1) < 0.0f)
                end1.negate();
            const float d0 = start0.dot(end0), d1 = start1.dot(end1);
            float lo = 0.0f, hi = 1.0f;
            bool lastViolated = false;
            Quat trial0, trial1;
            for (int i = 0; i < 10; ++i) {
                const float t = (lo + hi) / 2.0f;
                trial0.approxSlerp(start0, end0, t, d0);
                trial1.approxSlerp(start1, end1, t, d1);
                trial0.normalise();
                trial1.normalise();
                lastViolated = isLimitViolated(P, trial0, 1.0f) || isLimitViolated(Pb, trial1, 1.0f);
                if (lastViolated)
                    hi = t;
                else
                    lo = t;
            }
            if (lastViolated) {
                trial0.approxSlerp(start0, end0, lo, d0);
                trial1.approxSlerp(start1, end1, lo, d1);
                trial0.normalise();
                trial1.normalise();
            }
            pose[j].q = trial0;
            pose[b].q = trial1;
            T[0].q = pose[j].q;
            T[1].q = between * pose[b].q;
            const JointTransform m = compose(T[1], T[2]);
            Quat o = rotateJointTowards(P, pose[j], next, pose[j].q, m, C);
            o.fastSlerp(pose[j].q, 1.0f - P.weight);
            if (isLimitViolated(P, o, 1.0f))
                clampJointToLimits(P, pose[j].q, o, m, C);
            o.normalise();
            pose[j].q = o;
            T[0].q = o;
        }
        A = compose(T[1], T[2]);
        if (idx == L + 1)
            break;
    }
}

} // namespace KQP
