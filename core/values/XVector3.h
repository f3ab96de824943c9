#pragma once
/// \file
/// KQX::XVector3: the object model's 3D vector value (positions, directions,
/// Euler angles, scales). It is an XObject that is never bound to a node and
/// carries its value itself. Arithmetic runs on KQP::Vector3; rotations, the
/// normal test and the angle measures run on the utility math engine
/// (KQ::KQVector3). Angles are radians. Setters and modifiers return the
/// vector so calls chain.
///
/// Transforms take an XMatrix (row vectors: rows X, Y, Z, T).

#include "core/objects/XObject.h"
#include "core/objects/XObjectDef.h"
#include "numerics/Math3D.h"
#include "platform/kqutils/KQMatrix4.h"
#include "platform/kqutils/KQVector3.h"

namespace KQX {

class XMatrix;
class XQuaternion;

/// The engine form of a row-vector matrix: the same rows with the fourth
/// column (0, 0, 0, 1). The one conversion to the engine that the matrix,
/// vector and quaternion values share.
KQ::KQMatrix4 MathEngineMatrix(const KQP::Matrix34& matrix);

class XVector3Def : public XObjectDef {
public:
    /// Object type "Vector3", no node type.
    XVector3Def();
    /// A new zero vector; both arguments are ignored.
    XObject* CreateObject(XDatabase& database, int objectID) const override;
};

class XVector3 : public XObject {
public:
    static const std::wstring TypeID; ///< "Vector3"
    static const XVector3Def Definition;

    static constexpr float DefaultTolerance = 1e-6f;
    static constexpr float DefaultAxisTolerance = 1e-5f;

    /// (0, 0, 0).
    XVector3();
    /// A new, unbound value with the same x, y, z.
    XVector3(const XVector3& other);
    XVector3(float x, float y, float z);
    explicit XVector3(const KQP::Vector3& v);
    explicit XVector3(const float* xyz);
    explicit XVector3(const KQ::KQVector3& v);
    /// The quaternion's XYZ Euler angles (Set from a quaternion differs: it
    /// copies the quaternion's x, y, z).
    explicit XVector3(const XQuaternion& q);
    ~XVector3() override;

    /// Copies x, y, z.
    XVector3& operator=(const XVector3& other);

    // Reading.
    float X() const { return m_value.x; }
    float Y() const { return m_value.y; }
    float Z() const { return m_value.z; }
    /// Component 0, 1 or 2; 0 for any other index.
    float operator[](int index) const;
    const KQP::Vector3& AsVector() const { return m_value; }
    KQ::KQVector3 AsMathEngineVector() const { return KQ::KQVector3(m_value.x, m_value.y, m_value.z); }
    float Magnitude() const { return m_value.magnitude(); }
    float MagnitudeSquared() const { return m_value.magnitudeSquared(); }
    /// Length and squared length of other - this.
    float DistanceTo(const XVector3& other) const;
    float DistanceSquaredTo(const XVector3& other) const;
    float DotProduct(const XVector3& other) const { return m_value.dot(other.m_value); }
    /// True when the squared length is not above the tolerance.
    bool IsZero(float tolerance = DefaultTolerance) const;
    /// True when each of x, y and z differs by at most the tolerance.
    bool IsEqual(const XVector3& other, float tolerance = DefaultTolerance) const;
    bool operator==(const XVector3& other) const { return IsEqual(other); }
    bool operator!=(const XVector3& other) const { return !IsEqual(other); }
    /// The engine's normal test: |squared length - 1| <= tolerance.
    bool IsNormal(float tolerance = DefaultTolerance) const;
    /// The engine's angle of the XZ projection, from +X towards +Z.
    float PolarAngleXZ() const;
    /// The angle between the two directions, 0 to pi (0 when either is zero
    /// or they are parallel).
    float RelativeAngle(const XVector3& other) const;

    // Setting (x, y, z only).
    XVector3& Set(const XVector3& v);
    XVector3& Set(float x, float y, float z);
    XVector3& Set(const KQP::Vector3& v);
    XVector3& Set(const float* xyz);
    XVector3& Set(const KQ::KQVector3& v);
    /// The quaternion's x, y, z (its w is dropped).
    XVector3& Set(const XQuaternion& q);
    XVector3& SetX(float x);
    XVector3& SetY(float y);
    XVector3& SetZ(float z);
    /// All four floats 0.
    XVector3& SetZero();
    /// Sets the target to this x, y, z; returns this (source) vector.
    XVector3& CopyTo(XVector3& target);

    // Arithmetic.
    XVector3& Add(const XVector3& v);
    XVector3& Add(const XVector3& a, const XVector3& b);
    XVector3& Subtract(const XVector3& v);
    XVector3& Subtract(const XVector3& a, const XVector3& b);
    /// this = this x v (right-handed).
    XVector3& CrossProduct(const XVector3& v);
    XVector3& CrossProduct(const XVector3& a, const XVector3& b);
    XVector3& Scale(float f);
    XVector3& Negate() { return Scale(-1.0f); }
    /// this = v * f.
    XVector3& Multiply(float f, const XVector3& v);
    /// Unit length; a vector of squared length exactly 0 becomes (1, 0, 0).
    XVector3& Normalize();
    /// this + (v - this) * t; t is not clamped.
    XVector3& Interpolate(const XVector3& v, float t);
    XVector3& Interpolate(const XVector3& a, const XVector3& b, float t);
    /// Direction turned from a towards b by t of the angle, length
    /// interpolated linearly; linear for tiny vectors or tiny/full angles.
    XVector3& SphericalInterpolate(const XVector3& a, const XVector3& b, float t);

    // Transforms.
    /// As a point: x*X + y*Y + z*Z + T.
    XVector3& Multiply(const XMatrix& m);
    /// As a direction: x*X + y*Y + z*Z.
    XVector3& Rotate(const XMatrix& m);
    /// The engine's turn about the (unnormalised) axis.
    XVector3& RotateAxisAngle(const XVector3& axis, float angle);
    XVector3& RotateX(float angle);
    XVector3& RotateY(float angle);
    XVector3& RotateZ(float angle);
    /// The rotation vector that turns a towards b: axis times angle. Zero
    /// when a or b is shorter than the tolerance or they point the same way;
    /// for opposite vectors a unit axis perpendicular to a times pi.
    XVector3& RotationAxis(const XVector3& a, const XVector3& b, float tolerance = DefaultAxisTolerance);
    /// The vector as a point: from under parent a to under parent b, from
    /// world space to under the parent (its inverse applied; a singular
    /// parent as its inversion leaves it), from under the parent to world
    /// space (Multiply). Local to world and back gives the point again.
    XVector3& ConvertParentSpace(const XMatrix& a, const XMatrix& b);
    XVector3& ConvertToLocalSpace(const XMatrix& parent);
    XVector3& ConvertToWorldSpace(const XMatrix& parent);

protected:
    const XObjectDef* definition() const override { return &Definition; }

private:
    XVector3& fromEngine(const KQ::KQVector3& v);

    KQP::Vector3 m_value;
};

} // namespace KQX
