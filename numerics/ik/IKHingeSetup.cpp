// The hinge set-up of one joint's parameters: its axis and zero angle from
// the pose the rig stands in.

#include "numerics/ik/IKParams.h"

#include <algorithm>
#include <cmath>

namespace KQP {

namespace {

/// tan(theta / 4) from cos(theta), by the half-angle identities; 0 for a
/// cosine of 1.
float tanQuarterFromCosine(float cosine)
{
    if (cosine >= 1.0f)
        return 0.0f;
    return (1.0f - std::sqrt((1.0f + cosine) * 0.5f)) / std::sqrt((1.0f - cosine) * 0.5f);
}

void negateAxis(Vector3& axis)
{
    axis.set(-axis.x, -axis.y, -axis.z);
    axis.w = 0.0f;
}

} // namespace

void IKJointParams::initialiseHinge(const JointTransform& joint, const Vector3& childTranslation)
{
    const Vector3 axis = rotateVector(limits.frame, Vector3(1.0f, 0.0f, 0.0f));
    hingeAxis = axis;
    hingeAxis.w = 0.0f;

    // The bone into the joint (its own translation, in the parent frame) and
    // the bone to the child, carried into the same frame through the limit's
    // fixed and moving frames; both projected onto the hinge plane.
    Quat toParent = limits.frame;
    toParent = toParent * limits.offset.conjugate();
    Vector3 into = joint.t;
    Vector3 out = rotateVector(toParent, childTranslation);
    into = into - axis * axis.dot(into);
    out = out - axis * axis.dot(out);
    into.normalise();
    out.normalise();

    const float cosine = std::clamp(out.dot(into), -1.0f, 1.0f);
    Vector3 normal;
    normal.cross(out, into);
    float bend = tanQuarterFromCosine(cosine);
    if (axis.dot(normal) < 0.0f)
        bend = -bend;

    // The nearer end of the twist range becomes the zero; ties keep the axis.
    const float toLower = limits.lower.x - bend;
    const float toUpper = limits.upper.x - bend;
    float r = toLower;
    if (std::fabs(toLower) > std::fabs(toUpper)) {
        negateAxis(hingeAxis);
        r = -toUpper;
    }
    zeroHingeAngle = 4.0f * std::atan(r);
}

} // namespace KQP
