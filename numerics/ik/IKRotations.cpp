// The rotation helpers of the IK joint steps.

#include "numerics/ik/IKSolver.h"

#include <cmath>

namespace KQP {

namespace {
constexpr float kEpsilon = 1.19209e-7f;
}

Vector3 IKSolver::perpendicularTo(const Vector3& v)
{
    Vector3 n(v);
    n.normalise();
    // Picks the pair of components that cannot both vanish for a unit vector. For (0, 0, 1) the
    // first form would be zero, so the second gives (-1, 0, 0).
    Vector3 r = n.z > -0.5f && n.z < 0.5f ? Vector3(-n.y, n.x, 0.0f) : Vector3(-n.z, 0.0f, n.x);
    r.normalise();
    return r;
}

Quat IKSolver::rotationBetween(const Vector3& u, const Vector3& v)
{
    const float p = u.magnitude() * v.magnitude();
    if (p < kEpsilon)
        return Quat(0.0f, 0.0f, 0.0f, 1.0f);
    float d = u.dot(v);
    d = d < -p ? -p : (d > p ? p : d);
    // Here the cross product and p + d both vanish, leaving no axis to normalise.
    if (std::fabs(p + d) < kEpsilon * p) {
        // Opposite directions: turn through a perpendicular direction.
        const Vector3 w = perpendicularTo(u);
        return rotationBetween(w, v) * rotationBetween(u, w);
    }
    Vector3 c;
    c.cross(u, v);
    // The parts are p sin t and p (1 + cos t), so normalising gives the half-angle quaternion
    // without trigonometry.
    Quat r(c.x, c.y, c.z, p + d);
    r.normalise();
    return r;
}

// Expects a unit axis; parts of u and v along it drop out. For a turn t, s and k are proportional
// to sin t and 1 - cos t, whose ratio is the half-angle cotangent.
Quat IKSolver::rotationAboutAxis(const Vector3& u, const Vector3& v, const Vector3& axis)
{
    Vector3 au, aau;
    au.cross(axis, u);
    aau.cross(axis, au);
    const float s = v.dot(au);
    const float b = v.dot(aau);
    const float k = b + std::sqrt(s * s + b * b);
    Quat r(axis.x * k, axis.y * k, axis.z * k, s);
    r.normalise();
    return r;
}

Quat IKSolver::hingeRotation(const Vector3& u, const Vector3& v, const Vector3& axis, float& factor)
{
    factor = 1.0f;
    // Parallel or opposite directions give no usable cross product, so factor stays 1.
    if (1.0f - std::fabs(u.dot(v)) > 1e-6f) {
        Vector3 c;
        c.cross(u, v);
        c.normalise();
        factor = std::fabs(axis.dot(c));
    }
    return rotationAboutAxis(u, v, axis);
}

Quat IKSolver::twistComponent(const Quat& r, const Vector3& axis)
{
    const float d = r.x * axis.x + r.y * axis.y + r.z * axis.z;
    Quat t(axis.x * d, axis.y * d, axis.z * d, r.w);
    t.normalise();
    return t;
}

Quat IKSolver::twistComponent(const Quat& r, const Vector3& axis, float& factor)
{
    factor = 1.0f;
    // Near identity the vector part is too short to give a direction.
    if (1.0f - r.w > 1e-6f) {
        Vector3 v(r.x, r.y, r.z);
        v.normalise();
        factor = std::fabs(v.dot(axis));
    }
    return twistComponent(r, axis);
}

} // namespace KQP
