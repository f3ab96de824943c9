#pragma once
/// \file
/// Blending of rotation frames, shared by the node types that move one
/// frame towards another by a weight (the physics joint's drive target, the
/// physics constraint's target frame).
///
/// A frame's rotation is the quaternion of its three axis rows (the trace
/// method of KQP::Matrix34::toQuat); the two quaternions are joined by the
/// shorter arc (KQP::Quat::slerp, normalised), and the result is turned back
/// into axis rows. Weight 0 gives the first frame's rotation and weight 1
/// the second's, up to rounding.

#include "numerics/Math3D.h"

#include <algorithm>

namespace sg {

/// The rotation of `from`'s axis rows turned towards that of `to`'s by
/// `weight`, along the shorter arc; unit length. A weight above 1 blends as
/// 1: the slerp's sine approximation holds only for angles up to pi, and
/// beyond it a weight of 10 turns the wrong way and larger ones give zero
/// or NaN rotations.
inline KQP::Quat blendRotation(const KQP::Matrix34& from, const KQP::Matrix34& to, float weight)
{
    KQP::Quat a, b, blended;
    from.toQuat(a);
    to.toQuat(b);
    blended.slerp(a, b, std::min(weight, 1.0f));
    return blended;
}

/// The matrix whose axis rows are the rotation of `rotation` and whose
/// translation row is `position` (w 1).
inline KQP::Matrix34 frameMatrix(const KQP::Quat& rotation, const KQP::Vector3& position)
{
    KQP::Matrix34 m(1);
    m.fromQuat(rotation);
    m.translation().assign3(position);
    m.translation().w = 1.0f;
    return m;
}

} // namespace sg
