#pragma once
/// \file
/// KQ::KQVector4: four floats, the 4-vector and quaternion of the utility
/// math engine (conventions in KQVector3.h and KQMatrix4.h).
///
/// Two component orders meet in this type, and every member says which one
/// it reads:
/// - element order (x, y, z, w), scalar last: the dot and cross products,
///   normalize2, quaternionMultiply, the rotations and the space conversions;
/// - quaternion order (w, x, y, z), scalar first: the getters and setters
///   named ...Quaternion..., and slerp (which does not mind the order).
/// Quaternions are active rotations; matrices built from them follow
/// KQMatrix4::setOrientationFromQuaternion.

#include "platform/kqutils/KQVector3.h"

namespace KQ {

class KQMatrix4;

class KQVector4 {
public:
    /// (0, 0, 0, 0).
    KQVector4() = default;
    KQVector4(float e0, float e1, float e2, float e3) : m_elements{e0, e1, e2, e3} {}
    KQVector4(const KQVector4&) = default;
    KQVector4& operator=(const KQVector4&) = default;

    /// Element 0 to 3; other indices are a programming error.
    float& operator[](int i) { return m_elements[i]; }
    float operator[](int i) const { return m_elements[i]; }
    void setElements(float e0, float e1, float e2, float e3);

    /// The sum of the four products.
    float operator*(const KQVector4& v) const;
    /// The cross product of the (x, y, z) parts, with w = 0 (element order).
    KQVector4 operator^(const KQVector4& v) const;
    KQVector4& operator^=(const KQVector4& v);
    /// The row-vector product this * m over all four elements.
    KQVector4& operator*=(const KQMatrix4& m);
    /// True when every element differs by at most `tolerance`.
    bool equals(const KQVector4& v, double tolerance) const;

    /// Scales to unit length and returns the old length; vectors whose
    /// squared length underflows still come out of unit length. A zero vector
    /// becomes (0, 0, 0, 1), the identity quaternion in element order.
    float normalize2();
    /// this = the spherical interpolation of unit quaternions a -> b by t
    /// along the shorter arc (b is taken negated when a . b < 0). t = 0 gives
    /// a and t = 1 gives b (or -b) exactly; nearly equal endpoints are
    /// interpolated linearly and normalised. t is not clamped.
    void slerp(const KQVector4& a, const KQVector4& b, float t);
    /// this = the Hamilton product a * b in element order: b's rotation
    /// applies first, then a's.
    void quaternionMultiply(const KQVector4& a, const KQVector4& b);

    /// Turns (x, y, z) about the (x, y, z) of `axis` (normalised here; zero:
    /// no turn); w is kept.
    void radArbitraryRotate(const KQVector4& axis, float angle);
    void radRotateX(float angle);
    void radRotateY(float angle);
    void radRotateZ(float angle);

    /// Space conversions of an orientation held as a quaternion in element
    /// order, with the meaning of the same KQMatrix4 operations applied to
    /// the rotations of the space matrices (each orthonormalised: x row
    /// normalised, y made orthogonal to it, z = x cross y; scale, shear and
    /// translation play no part). The result has w >= 0. They return false
    /// and change nothing when the matrix to invert is singular.
    bool fromAtoB(const KQMatrix4& a, const KQMatrix4& b);
    bool fromGlobaltoLocal(const KQMatrix4& parent);
    void fromLocaltoGlobal(const KQMatrix4& parent);

    /// Of this quaternion in (w, x, y, z): the unit axis and the angle in
    /// [0, pi]; (1, 0, 0) and 0 for no turn.
    void getAxisAndAngleFromQuaternion(KQVector3& axis, float& angle) const;
    /// Of this quaternion in (w, x, y, z): the twist-swing vector (x = twist
    /// angle about x; (y, z) = the swing rotation vector about an axis in the
    /// YZ plane; the twist applies first).
    void getTwistAndSwingFromQuaternion(KQVector3& twistSwing) const;
    /// (twist angle, swing angle >= 0, swing heading: the angle of the swing
    /// axis from +Y towards +Z) of this quaternion in (w, x, y, z).
    void getTwistAndSwingAnglesFromQuaternion(KQVector3& angles) const;

    /// Sets (w, x, y, z) to the turn about `axis` (normalised here; a zero
    /// axis gives the identity).
    void setQuaternionFromAxisAndAngle(const KQVector3& axis, float angle);
    /// Sets (w, x, y, z) to the unit quaternion (w >= 0) of the matrix's
    /// 3x3 part with the row scales taken off; the identity for a zero 3x3.
    void setQuaternionFromKQMatrix4(const KQMatrix4& m);
    void setQuaternionFromTwistAndSwing(const KQVector3& twistSwing);
    void setQuaternionFromTwistAndSwingAngles(const KQVector3& angles);

private:
    float m_elements[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace KQ
