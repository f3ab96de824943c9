#pragma once
/// \file
/// KQP::JointTransform: one joint's transform relative to its parent, and the
/// composition rules the IK solvers work with. Composition a o b applies b,
/// then a: translation a.t + rotate(a.q, b.t), rotation a.q * b.q.

#include "numerics/Math3D.h"

namespace KQP {

struct alignas(16) JointTransform {
    Vector3 t;
    Quat q;

    /// Zero translation, identity rotation.
    void setIdentity()
    {
        t.set(0.0f, 0.0f, 0.0f);
        q.identity();
    }
    static JointTransform identityTransform()
    {
        JointTransform r;
        r.setIdentity();
        return r;
    }
};

/// a o b: b expressed in a's parent frame.
inline JointTransform compose(const JointTransform& a, const JointTransform& b)
{
    JointTransform r;
    r.t = a.t + rotateVector(a.q, b.t);
    r.q = a.q * b.q;
    return r;
}

/// a^-1 (a of unit rotation).
inline JointTransform inverse(const JointTransform& a)
{
    JointTransform r;
    r.q = a.q.conjugate();
    r.t = -inverseRotateVector(a.q, a.t);
    return r;
}

/// a^-1 o b: b expressed in a's frame.
inline JointTransform inverseCompose(const JointTransform& a, const JointTransform& b)
{
    JointTransform r;
    r.t = inverseRotateVector(a.q, b.t - a.t);
    r.q = a.q.conjugate() * b.q;
    return r;
}

/// a o b^-1.
inline JointTransform composeInverse(const JointTransform& a, const JointTransform& b)
{
    JointTransform r;
    r.q = a.q * b.q.conjugate();
    r.t = a.t - rotateVector(r.q, b.t);
    return r;
}

static_assert(sizeof(JointTransform) == 32 && alignof(JointTransform) == 16);

/// The transform of a matrix: its translation row (fourth component
/// included) and the quaternion of its rotation rows.
inline JointTransform jointTransformOf(const Matrix34& m)
{
    JointTransform t;
    t.t = m.translation();
    m.toQuat(t.q);
    return t;
}

/// The matrix of a transform: rotation rows from its quaternion, its
/// translation as the translation row.
inline Matrix34 matrixOf(const JointTransform& t)
{
    Matrix34 m;
    m.fromQuat(t.q);
    m.translation() = t.t;
    return m;
}

} // namespace KQP
