/*
 * Holds three floats as a scene object value and does vector arithmetic, rotation and changes of
 * space on them. Plain arithmetic runs directly on m_value, while angle measurements and turns
 * about an axis go through a temporary KQ::KQVector3. Modifiers overwrite this vector and return
 * it, so calls can be chained; forms that take both operands ignore the old value. The space
 * conversions are built from Multiply and a matrix inverse.
 */
#include "core/values/XVector3.h"

#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"

#include <algorithm>
#include <cmath>

namespace KQX {

KQ::KQMatrix4 MathEngineMatrix(const KQP::Matrix34& matrix)
{
    KQ::KQMatrix4 out;
    for (int row = 0; row < 4; ++row) {
        const KQP::Vector3& r = matrix.rows[row];
        // The three stored columns gain a fourth, 0 for the axis rows and 1 for the last row. A
        // last row of (5, 0, 0) becomes (5, 0, 0, 1), which in the row-vector convention is the
        // translation.
        out[row].setElements(r.x, r.y, r.z, row == 3 ? 1.0f : 0.0f);
    }
    return out;
}

const std::wstring XVector3::TypeID = L"Vector3";
// Its constructor registers TypeID, so TypeID has to be defined first.
const XVector3Def XVector3::Definition;

XVector3Def::XVector3Def()
{
    clearNodeTypes();
    addObjectType(XVector3::TypeID);
}

XObject* XVector3Def::CreateObject(XDatabase&, int) const { return new XVector3(); }

XVector3::XVector3() { m_value.setToZero(); }

// Copies the components only; the XObject part starts afresh instead of being copied.
XVector3::XVector3(const XVector3& other) : XObject() { m_value.set(other.X(), other.Y(), other.Z()); }

XVector3::XVector3(float x, float y, float z) { m_value.set(x, y, z); }

XVector3::XVector3(const KQP::Vector3& v) { m_value.set(v.x, v.y, v.z); }

XVector3::XVector3(const float* xyz) { m_value.set(xyz[0], xyz[1], xyz[2]); }

XVector3::XVector3(const KQ::KQVector3& v) { m_value.set(v.getX(), v.getY(), v.getZ()); }

// Yields the rotation's Euler angles in radians, unlike Set from a quaternion, which copies
// elements.
XVector3::XVector3(const XQuaternion& q) : XVector3(q.RotationEulerAngles()) {}

XVector3::~XVector3() = default;

XVector3& XVector3::operator=(const XVector3& other) { return Set(other); }

float XVector3::operator[](int index) const { return index >= 0 && index <= 2 ? m_value[index] : 0.0f; }

float XVector3::DistanceTo(const XVector3& other) const { return (other.m_value - m_value).magnitude(); }

float XVector3::DistanceSquaredTo(const XVector3& other) const { return (other.m_value - m_value).magnitudeSquared(); }

// The tolerance is compared with the squared length: 0.0001 accepts vectors up to 0.01 long.
bool XVector3::IsZero(float tolerance) const { return !(MagnitudeSquared() > tolerance); }

bool XVector3::IsEqual(const XVector3& other, float tolerance) const
{
    // Tests each component separately, not the distance. The negated comparison makes a NaN
    // difference count as unequal.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(m_value[i] - other.m_value[i]) <= tolerance))
            return false;
    return true;
}

bool XVector3::IsNormal(float tolerance) const { return AsMathEngineVector().isNormal(tolerance); }

float XVector3::PolarAngleXZ() const { return AsMathEngineVector().getPolarAngleXZ(); }

float XVector3::RelativeAngle(const XVector3& other) const
{
    // Works on normalised copies, so the lengths do not influence the angle and neither vector
    // changes. The cross product is a by-product that is not used.
    KQ::KQVector3 a = AsMathEngineVector();
    KQ::KQVector3 b = other.AsMathEngineVector();
    a.normalize();
    b.normalize();
    KQ::KQVector3 cross;
    float angle = 0.0f;
    a.normalizedCrossProduct(b, cross, angle);
    return angle;
}

XVector3& XVector3::Set(const XVector3& v) { return Set(v.X(), v.Y(), v.Z()); }

// The other Set overloads and the single-component setters end here. The arguments are plain
// floats, already read, so passing this vector's own components is fine.
XVector3& XVector3::Set(float x, float y, float z)
{
    m_value.x = x;
    m_value.y = y;
    m_value.z = z;
    return *this;
}

XVector3& XVector3::Set(const KQP::Vector3& v) { return Set(v.x, v.y, v.z); }

XVector3& XVector3::Set(const float* xyz) { return Set(xyz[0], xyz[1], xyz[2]); }

XVector3& XVector3::Set(const KQ::KQVector3& v) { return Set(v.getX(), v.getY(), v.getZ()); }

// Copies x, y, z and drops w. For a quarter turn about X this gives (0.707, 0, 0), where the
// constructor gives (1.571, 0, 0).
XVector3& XVector3::Set(const XQuaternion& q) { return Set(q.X(), q.Y(), q.Z()); }

XVector3& XVector3::SetX(float x) { return Set(x, m_value.y, m_value.z); }

XVector3& XVector3::SetY(float y) { return Set(m_value.x, y, m_value.z); }

XVector3& XVector3::SetZ(float z) { return Set(m_value.x, m_value.y, z); }

XVector3& XVector3::SetZero()
{
    m_value.setToZero();
    return *this;
}

XVector3& XVector3::CopyTo(XVector3& target)
{
    target.Set(*this);
    return *this;
}

XVector3& XVector3::Add(const XVector3& v) { return Set(m_value + v.m_value); }

XVector3& XVector3::Add(const XVector3& a, const XVector3& b) { return Set(a.m_value + b.m_value); }

XVector3& XVector3::Subtract(const XVector3& v) { return Set(m_value - v.m_value); }

XVector3& XVector3::Subtract(const XVector3& a, const XVector3& b) { return Set(a.m_value - b.m_value); }

XVector3& XVector3::CrossProduct(const XVector3& v) { return CrossProduct(*this, v); }

XVector3& XVector3::CrossProduct(const XVector3& a, const XVector3& b)
{
    m_value.cross(a.m_value, b.m_value);
    return *this;
}

XVector3& XVector3::Scale(float f) { return Set(m_value * f); }

XVector3& XVector3::Multiply(float f, const XVector3& v) { return Set(v.m_value * f); }

XVector3& XVector3::Normalize()
{
    m_value.normalise();
    return *this;
}

XVector3& XVector3::Interpolate(const XVector3& v, float t) { return Interpolate(*this, v, t); }

XVector3& XVector3::Interpolate(const XVector3& a, const XVector3& b, float t)
{
    m_value.lerp(a.m_value, b.m_value, t);
    return *this;
}

XVector3& XVector3::SphericalInterpolate(const XVector3& a, const XVector3& b, float t)
{
    // The result is built in a separate local, so a or b may be this vector.
    KQP::Vector3 r = m_value;
    r.slerp(a.m_value, b.m_value, t);
    return Set(r);
}

// Transforms the value as a point, which the space conversions below depend on; Rotate is the
// counterpart for directions.
XVector3& XVector3::Multiply(const XMatrix& m) { return Set(KQP::transformPoint(m.AsMatrix(), m_value)); }

XVector3& XVector3::Rotate(const XMatrix& m) { return Set(KQP::rotateVector(m.AsMatrix(), m_value)); }

XVector3& XVector3::fromEngine(const KQ::KQVector3& v) { return Set(v); }

XVector3& XVector3::RotateAxisAngle(const XVector3& axis, float angle)
{
    // The engine turns its own vector type in place, so the value is copied out, turned and
    // written back. RotateX, RotateY and RotateZ follow the same pattern.
    KQ::KQVector3 v = AsMathEngineVector();
    v.radArbitraryRotate(axis.AsMathEngineVector(), angle);
    return fromEngine(v);
}

XVector3& XVector3::RotateX(float angle)
{
    KQ::KQVector3 v = AsMathEngineVector();
    v.radRotateX(angle);
    return fromEngine(v);
}

XVector3& XVector3::RotateY(float angle)
{
    KQ::KQVector3 v = AsMathEngineVector();
    v.radRotateY(angle);
    return fromEngine(v);
}

XVector3& XVector3::RotateZ(float angle)
{
    KQ::KQVector3 v = AsMathEngineVector();
    v.radRotateZ(angle);
    return fromEngine(v);
}

// Produces a rotation vector: its direction is the axis and its length the angle in radians that
// turns a onto b. For (1, 0, 0) and (0, 1, 0) the cross product is (0, 0, 1) and the cosine 0,
// giving (0, 0, 1.5708). This vector is written only on return, so it may also be a or b.
XVector3& XVector3::RotationAxis(const XVector3& a, const XVector3& b, float tolerance)
{
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // Vectors this short have no usable direction, and this exit also keeps the division by both
    // lengths below away from zero for a positive tolerance.
    if (lengthA < tolerance || lengthB < tolerance)
        return SetZero();
    KQP::Vector3 axis;
    axis.cross(a.m_value, b.m_value);
    // The cross product's length is lengthA * lengthB * sine, so the cut-off depends on the
    // lengths too. For unit vectors and a tolerance of 0.001 it lies near 0.06 degrees.
    if (axis.magnitude() >= tolerance) {
        // Rounding can push the cosine of nearly parallel vectors just past
        // +-1, where the arc cosine is NaN.
        const float cosine = std::clamp(a.m_value.dot(b.m_value) / (lengthA * lengthB), -1.0f, 1.0f);
        axis.normalise();
        return Set(axis * std::acos(cosine));
    }
    // A tiny cross product fits both equal and opposite directions; the sign of the dot product
    // tells them apart, and equal directions need no turn.
    if (a.m_value.dot(b.m_value) > 0.0f)
        return SetZero();
    // Opposite: a half turn about an axis perpendicular to a, a x X when a
    // is not along the X axis, else Y.
    KQP::Vector3 perpendicular(0.0f, a.Z(), -a.Y());
    if (perpendicular.magnitude() < tolerance)
        perpendicular.set(0.0f, 1.0f, 0.0f);
    perpendicular.normalise();
    // For a = (0, 0, 2) and b = (0, 0, -1) the perpendicular is (0, 2, 0), normalised to (0, 1,
    // 0), and the result is (0, 3.14159, 0).
    return Set(perpendicular * 3.14159265f);
}

XVector3& XVector3::ConvertParentSpace(const XMatrix& a, const XMatrix& b)
{
    // Into the world from under a, then under b.
    return Multiply(a).ConvertToLocalSpace(b);
}

XVector3& XVector3::ConvertToLocalSpace(const XMatrix& parent)
{
    // Invert works in place and parent is const, hence the copy. With a parent moved to (5, 0, 0),
    // the world point (7, 0, 0) becomes (2, 0, 0).
    XMatrix inverse(parent);
    inverse.Invert();
    return Multiply(inverse);
}

// The reverse of ConvertToLocalSpace for the same invertible parent, apart from rounding.
XVector3& XVector3::ConvertToWorldSpace(const XMatrix& parent) { return Multiply(parent); }

} // namespace KQX
