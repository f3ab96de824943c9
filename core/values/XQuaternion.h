#pragma once
/// \file
/// KQX::XQuaternion: the object model's rotation value. It is an XObject
/// that is never bound to a node and carries its value itself, a
/// KQ::KQVector4 in element order (x, y, z, w), the identity (0, 0, 0, 1).
///
/// Almost every operation is done by the utility math engine; this class
/// lays out the components, converts between the element order and the
/// engine's quaternion order (w, x, y, z), and keeps the value of unit
/// length: every constructor but the default one, and every setter and
/// modifier except operator= and SetIdentity, ends with the engine's
/// normalize2 (a zero quaternion becomes the identity). Angles are radians.
/// Matrices are XMatrix values in the row-vector convention.

#include "core/values/XVector3.h"
#include "platform/kqutils/KQVector4.h"

namespace KQX {

class XQuaternionDef : public XObjectDef {
public:
    /// Object type "Quaternion", no node type.
    XQuaternionDef();
    /// A new identity quaternion; both arguments are ignored.
    XObject* CreateObject(XDatabase& database, int objectID) const override;
};

class XQuaternion : public XObject {
public:
    static const std::wstring TypeID; ///< "Quaternion"
    static const XQuaternionDef Definition;

    static constexpr double DefaultTolerance = 1e-6;

    /// (0, 0, 0, 1).
    XQuaternion();
    /// A new, unbound value with the source's components, normalised.
    XQuaternion(const XQuaternion& other);
    XQuaternion(float x, float y, float z, float w);
    explicit XQuaternion(const float* xyzw);
    /// From a vector in element order (x, y, z, w).
    explicit XQuaternion(const KQ::KQVector4& elements);
    explicit XQuaternion(const KQP::Quat& q);
    /// The rotation of the XYZ Euler angles (Set from a vector differs).
    explicit XQuaternion(const XVector3& eulerAngles);
    ~XQuaternion() override;

    /// Copies x, y, z, w as they are, without normalising.
    XQuaternion& operator=(const XQuaternion& other);

    // Reading.
    float X() const { return m_value[0]; }
    float Y() const { return m_value[1]; }
    float Z() const { return m_value[2]; }
    float W() const { return m_value[3]; }
    /// Element 0 to 3; 0 for any other index.
    float operator[](int index) const;
    /// (x, y, z, w).
    KQ::KQVector4 AsMathEngineVector() const { return m_value; }
    /// (w, x, y, z).
    KQ::KQVector4 AsMathEngineQuaternionVector() const;
    XVector3 AsVector3() const { return XVector3(X(), Y(), Z()); }
    KQP::Quat AsQuaternion() const { return KQP::Quat(X(), Y(), Z(), W()); }
    float MagnitudeSquared() const { return m_value * m_value; }
    float Magnitude() const;
    float DotProduct(const XQuaternion& other) const { return m_value * other.m_value; }
    /// The angle between the vector parts (x, y, z).
    float RelativeAngle(const XQuaternion& other) const;
    /// Every element differs by at most the tolerance.
    bool IsEqual(const XQuaternion& other, double tolerance = DefaultTolerance) const;
    bool operator==(const XQuaternion& other) const { return IsEqual(other); }
    bool operator!=(const XQuaternion& other) const { return !IsEqual(other); }
    bool IsIdentity(double tolerance = DefaultTolerance) const;
    /// |squared length - 1| <= tolerance.
    bool IsNormal(float tolerance = 1e-6f) const;
    /// Angle in [0, pi] and unit axis ((1, 0, 0) for no turn).
    float RotationAngle() const;
    XVector3 RotationAxis() const;
    /// The XYZ Euler angles (order code 0).
    XVector3 RotationEulerAngles() const;
    XVector3 RotationTwistSwing() const;
    XVector3 RotationTwistSwingAngles() const;

    // Setting.
    XQuaternion& Set(const XQuaternion& q);
    XQuaternion& Set(float x, float y, float z, float w);
    XQuaternion& Set(const float* xyzw);
    XQuaternion& Set(const KQ::KQVector4& elements);
    /// (v.x, v.y, v.z, 0), normalised.
    XQuaternion& Set(const XVector3& v);
    /// Sets the target from this; returns this (source) quaternion.
    XQuaternion& CopyTo(XQuaternion& target);
    XQuaternion& SetIdentity();
    /// From (w, x, y, z), normalised.
    XQuaternion& SetReverseQuaternion(const KQ::KQVector4& wxyz);
    XQuaternion& SetRotationEulerAngles(const XVector3& angles);
    XQuaternion& SetRotationEulerAngles(float x, float y, float z);
    /// The rotation of the matrix's axis rows, orthonormalised first (scale
    /// and shear dropped, Z rebuilt as X x Y).
    XQuaternion& SetRotationMatrix(const XMatrix& m);
    XQuaternion& SetRotationAxisAngle(const XVector3& axis, float angle);
    XQuaternion& SetRotationTwistSwing(const XVector3& twistSwing);
    XQuaternion& SetRotationTwistSwingAngles(const XVector3& angles);

    // Modifying (the engine works on the element vector, then normalised).
    XQuaternion& Normalize();
    /// (-x, -y, -z, w).
    XQuaternion& Conjugate();
    /// The row-vector product of the four elements with the matrix.
    XQuaternion& Multiply(const XMatrix& m);
    /// this = a * b (b's rotation applies first).
    XQuaternion& Multiply(const XQuaternion& a, const XQuaternion& b);
    /// The cross product of the vector parts, w = 0 (then normalised).
    XQuaternion& CrossProduct(const XQuaternion& q);
    XQuaternion& CrossProduct(const XQuaternion& a, const XQuaternion& b);
    /// Component-wise towards q by t, no shorter-arc flip, t not clamped.
    XQuaternion& Interpolate(const XQuaternion& q, float t);
    XQuaternion& Interpolate(const XQuaternion& a, const XQuaternion& b, float t);
    /// The engine's shorter-arc slerp from a to b.
    XQuaternion& SphericalInterpolate(const XQuaternion& a, const XQuaternion& b, float t);
    /// Turns (x, y, z) about the axis quaternion's (x, y, z).
    XQuaternion& RotateAxisAngle(const XQuaternion& axis, float angle);
    /// The orientation turned by `angle` about the x, y or z axis of the
    /// space it is given in (the turn applies after it).
    XQuaternion& RotateX(float angle);
    XQuaternion& RotateY(float angle);
    XQuaternion& RotateZ(float angle);
    /// The orientation re-expressed from space A in space B.
    XQuaternion& ConvertParentSpace(const XMatrix& a, const XMatrix& b);
    /// A world orientation expressed under the parent.
    XQuaternion& ConvertToLocalSpace(const XMatrix& parent);
    /// An orientation under the parent expressed in world space.
    XQuaternion& ConvertToWorldSpace(const XMatrix& parent);

protected:
    const XObjectDef* definition() const override { return &Definition; }

private:
    XQuaternion& normalized();
    XQuaternion& rotateAboutGlobalAxis(const XVector3& axis, float angle);

    KQ::KQVector4 m_value{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace KQX
