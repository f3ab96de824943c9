// The IK solver's use of joint limits: the violation test and the pull-back
// of a joint's new rotation into its limits.

#include "numerics/ik/IKSolver.h"

namespace KQP {

bool IKSolver::isLimitViolated(const IKJointParams& P, const Quat& q, float scale)
{
    if (!P.isLimited)
        return false;
    return P.limits.scaled(scale).isOutside(q, 0.0f);
}

void IKSolver::clampJointToLimits(const IKJointParams& P, const Quat& oldRotation, Quat& newRotation,
                                  const JointTransform& A, const JointTransform& C)
{
    const JointLimits limits = P.limits.scaled(1.0f);
    const Vector3 p = rotateVector(oldRotation, A.t);
    Quat limited(newRotation);
    limits.clampToEllipsoid(limited, 0.0f);
    const Vector3 p2 = rotateVector(limited, A.t);
    if (A.t.magnitudeSquared() > 1e-8f && (p - C.t).magnitudeSquared() < (p2 - C.t).magnitudeSquared()) {
        // The old rotation reaches closer to the target than the clamped new
        // one: keep the largest part of the move that stays inside.
        Quat start(oldRotation);
        limits.clamp(start);
        limits.interpolateWithin(start, newRotation, nullptr);
        return;
    }
    newRotation = limited;
}

} // namespace KQP
