/*
 * Keeps a rotation as four elements, x, y, z, w, and hands nearly all the arithmetic to the engine
 * vector in m_value. Engine calls that build or take apart a rotation (matrix, axis and angle,
 * twist and swing, slerp) use w first, so their input goes through AsMathEngineQuaternionVector
 * and their result returns through SetReverseQuaternion. Calls that modify m_value directly work
 * in element order and need no reordering. Both routes end in normalized(), so code that writes
 * m_value must call it unless the new value already has unit length.
 */
#include "core/values/XQuaternion.h"

#include "core/values/XMatrix.h"
#include "core/values/XVector3.h"

#include <cmath>

namespace KQX {

const std::wstring XQuaternion::TypeID = L"Quaternion";
// Must stay below TypeID: statics in one source file are constructed in the order of their
// definitions, and this constructor reads TypeID.
const XQuaternionDef XQuaternion::Definition;

XQuaternionDef::XQuaternionDef()
{
    clearNodeTypes();
    addObjectType(XQuaternion::TypeID);
}

XObject* XQuaternionDef::CreateObject(XDatabase&, int) const { return new XQuaternion(); }

XQuaternion::XQuaternion() = default;

// The base is constructed afresh, so only the four elements come from the source. Because they are
// normalised again, the last bits can differ from those that operator= would copy.
XQuaternion::XQuaternion(const XQuaternion& other) : XObject(), m_value(other.m_value) { normalized(); }

XQuaternion::XQuaternion(float x, float y, float z, float w) { Set(x, y, z, w); }

XQuaternion::XQuaternion(const float* xyzw) { Set(xyzw); }

XQuaternion::XQuaternion(const KQ::KQVector4& elements) { Set(elements); }

XQuaternion::XQuaternion(const KQP::Quat& q) { Set(q.x, q.y, q.z, q.w); }

XQuaternion::XQuaternion(const XVector3& eulerAngles) { SetRotationEulerAngles(eulerAngles); }

XQuaternion::~XQuaternion() = default;

XQuaternion& XQuaternion::operator=(const XQuaternion& other)
{
    m_value = other.m_value;
    return *this;
}

XQuaternion& XQuaternion::normalized()
{
    // Rescales to unit length, for example (0, 0, 0, 2) to (0, 0, 0, 1). Returning the object lets
    // every caller finish with this call.
    m_value.normalize2();
    return *this;
}

float XQuaternion::operator[](int index) const { return index >= 0 && index <= 3 ? m_value[index] : 0.0f; }

KQ::KQVector4 XQuaternion::AsMathEngineQuaternionVector() const { return KQ::KQVector4(W(), X(), Y(), Z()); }

float XQuaternion::Magnitude() const { return std::sqrt(MagnitudeSquared()); }

float XQuaternion::RelativeAngle(const XQuaternion& other) const
{
    // Compares directions of the vector parts, not amounts of turn: 30 and 90 degrees about X have
    // the parts (0.259, 0, 0) and (0.707, 0, 0), which point the same way.
    return AsVector3().RelativeAngle(other.AsVector3());
}

bool XQuaternion::IsEqual(const XQuaternion& other, double tolerance) const
{
    // Works element by element, so q and -q compare as different although they describe the same
    // rotation.
    return m_value.equals(other.m_value, tolerance);
}

bool XQuaternion::IsIdentity(double tolerance) const { return IsEqual(XQuaternion(), tolerance); }

// The tolerance applies to the squared length, where a small error counts about double: a length
// of 1.001 deviates by about 0.002.
bool XQuaternion::IsNormal(float tolerance) const
{
    // Absolute: a quaternion shorter than unit length is not normal either.
    return std::fabs(MagnitudeSquared() - 1.0f) <= tolerance;
}

float XQuaternion::RotationAngle() const
{
    KQ::KQVector3 axis;
    float angle = 0.0f;
    // The engine fills in axis and angle together; the axis is dropped here, and RotationAxis
    // drops the angle.
    AsMathEngineQuaternionVector().getAxisAndAngleFromQuaternion(axis, angle);
    return angle;
}

XVector3 XQuaternion::RotationAxis() const
{
    KQ::KQVector3 axis;
    float angle = 0.0f;
    AsMathEngineQuaternionVector().getAxisAndAngleFromQuaternion(axis, angle);
    return XVector3(axis);
}

// Order code 0 must match the one in SetRotationEulerAngles, or angles read here would not set the
// same rotation again.
XVector3 XQuaternion::RotationEulerAngles() const { return XMatrix(*this).RotationEulerAngles(0); }

XVector3 XQuaternion::RotationTwistSwing() const
{
    KQ::KQVector3 out;
    AsMathEngineQuaternionVector().getTwistAndSwingFromQuaternion(out);
    return XVector3(out);
}

XVector3 XQuaternion::RotationTwistSwingAngles() const
{
    KQ::KQVector3 out;
    AsMathEngineQuaternionVector().getTwistAndSwingAnglesFromQuaternion(out);
    return XVector3(out);
}

XQuaternion& XQuaternion::Set(const XQuaternion& q) { return Set(q.m_value); }

XQuaternion& XQuaternion::Set(float x, float y, float z, float w)
{
    m_value.setElements(x, y, z, w);
    return normalized();
}

XQuaternion& XQuaternion::Set(const float* xyzw) { return Set(xyzw[0], xyzw[1], xyzw[2], xyzw[3]); }

XQuaternion& XQuaternion::Set(const KQ::KQVector4& elements)
{
    m_value = elements;
    return normalized();
}

// Takes the components as elements, not as Euler angles. With w = 0 the result is a half turn
// about v: (0, 2, 0) gives (0, 1, 0, 0). A zero vector ends as the identity.
XQuaternion& XQuaternion::Set(const XVector3& v) { return Set(v.X(), v.Y(), v.Z(), 0.0f); }

XQuaternion& XQuaternion::CopyTo(XQuaternion& target)
{
    target.Set(*this);
    return *this;
}

XQuaternion& XQuaternion::SetIdentity()
{
    m_value.setElements(0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

XQuaternion& XQuaternion::SetReverseQuaternion(const KQ::KQVector4& wxyz)
{
    // Moves w from the front to the back: the engine's identity (1, 0, 0, 0) becomes (0, 0, 0, 1).
    return Set(wxyz[1], wxyz[2], wxyz[3], wxyz[0]);
}

XQuaternion& XQuaternion::SetRotationEulerAngles(const XVector3& angles)
{
    return SetRotationMatrix(XMatrix().SetRotationEulerAngles(angles, 0));
}

XQuaternion& XQuaternion::SetRotationEulerAngles(float x, float y, float z)
{
    return SetRotationEulerAngles(XVector3(x, y, z));
}

XQuaternion& XQuaternion::SetRotationMatrix(const XMatrix& m)
{
    // Orthonormalize changes its matrix in place, so it runs on a copy. It has to come before the
    // conversion, because scale left in the rows would distort the extracted elements.
    XMatrix rotation(m);
    rotation.Orthonormalize();
    KQ::KQVector4 wxyz;
    wxyz.setQuaternionFromKQMatrix4(rotation.AsMathEngineMatrix());
    return SetReverseQuaternion(wxyz);
}

XQuaternion& XQuaternion::SetRotationAxisAngle(const XVector3& axis, float angle)
{
    KQ::KQVector4 wxyz;
    wxyz.setQuaternionFromAxisAndAngle(axis.AsMathEngineVector(), angle);
    return SetReverseQuaternion(wxyz);
}

XQuaternion& XQuaternion::SetRotationTwistSwing(const XVector3& twistSwing)
{
    KQ::KQVector4 wxyz;
    wxyz.setQuaternionFromTwistAndSwing(twistSwing.AsMathEngineVector());
    return SetReverseQuaternion(wxyz);
}

XQuaternion& XQuaternion::SetRotationTwistSwingAngles(const XVector3& angles)
{
    KQ::KQVector4 wxyz;
    wxyz.setQuaternionFromTwistAndSwingAngles(angles.AsMathEngineVector());
    return SetReverseQuaternion(wxyz);
}

XQuaternion& XQuaternion::Normalize() { return normalized(); }

// For a unit quaternion this is the inverse rotation. The arguments are read before Set writes, so
// using its own elements is fine.
XQuaternion& XQuaternion::Conjugate() { return Set(-X(), -Y(), -Z(), W()); }

XQuaternion& XQuaternion::Multiply(const XMatrix& m)
{
    m_value *= m.AsMathEngineMatrix();
    return normalized();
}

XQuaternion& XQuaternion::Multiply(const XQuaternion& a, const XQuaternion& b)
{
    m_value.quaternionMultiply(a.m_value, b.m_value);
    return normalized();
}

XQuaternion& XQuaternion::CrossProduct(const XQuaternion& q)
{
    // Parallel vector parts have a zero cross product, which normalising then turns into the
    // identity.
    m_value ^= q.m_value;
    return normalized();
}

XQuaternion& XQuaternion::CrossProduct(const XQuaternion& a, const XQuaternion& b)
{
    m_value = a.m_value ^ b.m_value;
    return normalized();
}

XQuaternion& XQuaternion::Interpolate(const XQuaternion& q, float t) { return Interpolate(*this, q, t); }

XQuaternion& XQuaternion::Interpolate(const XQuaternion& a, const XQuaternion& b, float t)
{
    // Collected in a local because a may be this object, as in the overload above. Halfway from
    // (0, 0, 0, 1) to (1, 0, 0, 0) is (0.5, 0, 0, 0.5), normalised to (0.707, 0, 0, 0.707).
    KQ::KQVector4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = a.m_value[i] + (b.m_value[i] - a.m_value[i]) * t;
    return Set(r);
}

XQuaternion& XQuaternion::SphericalInterpolate(const XQuaternion& a, const XQuaternion& b, float t)
{
    KQ::KQVector4 r;
    r.slerp(a.AsMathEngineQuaternionVector(), b.AsMathEngineQuaternionVector(), t);
    return SetReverseQuaternion(r);
}

XQuaternion& XQuaternion::RotateAxisAngle(const XQuaternion& axis, float angle)
{
    // Turns this quaternion's own vector part as if it were a point; RotateX, RotateY and RotateZ
    // compose a further rotation instead.
    m_value.radArbitraryRotate(axis.m_value, angle);
    return normalized();
}

XQuaternion& XQuaternion::RotateX(float angle) { return rotateAboutGlobalAxis(XVector3(1.0f, 0.0f, 0.0f), angle); }

XQuaternion& XQuaternion::RotateY(float angle) { return rotateAboutGlobalAxis(XVector3(0.0f, 1.0f, 0.0f), angle); }

XQuaternion& XQuaternion::RotateZ(float angle) { return rotateAboutGlobalAxis(XVector3(0.0f, 0.0f, 1.0f), angle); }

XQuaternion& XQuaternion::rotateAboutGlobalAxis(const XVector3& axis, float angle)
{
    // The turn applies after the orientation: about the axis of the space
    // the orientation is given in.
    XQuaternion turn;
    turn.SetRotationAxisAngle(axis, angle);
    // A copy, so that the operand stays separate from the m_value that Multiply writes. The
    // orientation is the second factor and so acts first: RotateZ by pi/2 on the identity gives
    // (0, 0, 0.707, 0.707).
    const XQuaternion orientation(*this);
    return Multiply(turn, orientation);
}

XQuaternion& XQuaternion::ConvertParentSpace(const XMatrix& a, const XMatrix& b)
{
    m_value.fromAtoB(a.AsMathEngineMatrix(), b.AsMathEngineMatrix());
    return normalized();
}

XQuaternion& XQuaternion::ConvertToLocalSpace(const XMatrix& parent)
{
    m_value.fromGlobaltoLocal(parent.AsMathEngineMatrix());
    return normalized();
}

XQuaternion& XQuaternion::ConvertToWorldSpace(const XMatrix& parent)
{
    m_value.fromLocaltoGlobal(parent.AsMathEngineMatrix());
    return normalized();
}

} // namespace KQX
