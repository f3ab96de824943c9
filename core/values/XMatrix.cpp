/*
 * Builds, reads and changes a transform held as four rows in m_value. Simple work touches the rows
 * directly or calls KQP::Matrix34; rotations, space changes and uniform scaling go through
 * throughEngine, which converts to a KQ::KQMatrix4, runs one operation and stores the result with
 * Set. The static Matrix... functions work on a copy or a temporary and reuse the same modifiers.
 * Rotation orders pass through the two tables below before they reach the engine.
 */
#include "core/values/XMatrix.h"

#include "platform/kqutils/KQVector4.h"

#include <array>
#include <cmath>

namespace KQX {

namespace {

/// The order names by order number.
const std::array<const wchar_t*, 6> kOrderNames = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
/// The engine codes by order number.
constexpr std::array<int, 6> kOrderCodes = {0, 2, 6, 4, 8, 10};

} // namespace

// Must stay above Definition: statics of one source file are constructed in order, and the
// XMatrixDef constructor reads this string.
const std::wstring XMatrix::TypeID = L"Matrix";
const XMatrixDef XMatrix::Definition;

XMatrixDef::XMatrixDef() { addObjectType(XMatrix::TypeID); }

XObject* XMatrixDef::CreateObject(XDatabase&, int) const { return new XMatrix(); }

XMatrix::XMatrix() : m_value(1) {}
// The base is default-constructed instead of copied, which keeps the new value unbound.
XMatrix::XMatrix(const XMatrix& other) : XObject(), m_value(other.m_value) {}
XMatrix& XMatrix::operator=(const XMatrix& other) { return Set(other); }
XMatrix::~XMatrix() = default;

XMatrix::XMatrix(const XVector3& x, const XVector3& y, const XVector3& z, const XVector3& t)
{
    Set(x, y, z, t);
}
XMatrix::XMatrix(const KQP::Matrix34& m) : m_value(m) {}
XMatrix::XMatrix(const float* values) { Set(values); }

// All sixteen doubles are read and narrowed, so the array must hold sixteen, although Set then
// skips elements 3, 7, 11 and 15.
XMatrix::XMatrix(const double* values)
{
    float converted[16];
    for (int i = 0; i < 16; ++i)
        converted[i] = static_cast<float>(values[i]);
    Set(converted);
}

// The identity is set up first because a vector of the wrong size is passed over without any
// error.
XMatrix::XMatrix(const KQutils::Vector<float>& values) : m_value(1)
{
    if (values.size() == 16)
        Set(values.data());
}

// Starts from the identity because the setter reads the current value through throughEngine before
// it changes the rotation.
XMatrix::XMatrix(const XQuaternion& q) : m_value(1) { SetRotationQuaternion(q); }
XMatrix::XMatrix(const XVector3& axis, float angle) : m_value(1) { SetRotationAxisAngle(axis, angle); }
XMatrix::XMatrix(const KQ::KQMatrix4& m) { Set(m); }

XMatrix& XMatrix::Set(const XMatrix& other)
{
    m_value = other.m_value;
    return *this;
}

XMatrix& XMatrix::Set(const XVector3& x, const XVector3& y, const XVector3& z, const XVector3& t)
{
    setRow(0, x.X(), x.Y(), x.Z());
    setRow(1, y.X(), y.Y(), y.Z());
    setRow(2, z.X(), z.Y(), z.Z());
    return setRow(3, t.X(), t.Y(), t.Z());
}

XMatrix& XMatrix::Set(const KQP::Matrix34& m)
{
    m_value = m;
    return *this;
}

XMatrix& XMatrix::Set(const float* values)
{
    for (int r = 0; r < 4; ++r)
        setRow(r, values[4 * r], values[4 * r + 1], values[4 * r + 2]);
    return *this;
}

// Column 3 of the engine matrix is dropped, so nothing an engine operation leaves there reaches
// the value.
XMatrix& XMatrix::Set(const KQ::KQMatrix4& m)
{
    for (int r = 0; r < 4; ++r)
        setRow(r, m[r][0], m[r][1], m[r][2]);
    return *this;
}

XMatrix& XMatrix::setRow(int index, float x, float y, float z)
{
    m_value.rows[index].set(x, y, z);
    return *this;
}

KQ::KQMatrix4 XMatrix::AsMathEngineMatrix() const
{
    return MathEngineMatrix(m_value);
}

// The operation works on a local engine copy and m_value is written only after it returns. An
// argument that is this same matrix, as in m.ConvertToLocalSpace(m), is therefore still read with
// its old value. Writing back through Set also zeroes the fourth component of each row.
template <typename Operation>
XMatrix& XMatrix::throughEngine(Operation&& operation)
{
    KQ::KQMatrix4 engine = AsMathEngineMatrix();
    operation(engine);
    return Set(engine);
}

// Reading.

float XMatrix::Determinant() const
{
    // The triple product X . (Y x Z). Rows (2,0,0), (0,3,0), (0,0,4) give Y x Z = (12,0,0) and a
    // result of 24; a mirrored frame gives a negative value.
    KQP::Vector3 yz;
    yz.cross(m_value.rows[1], m_value.rows[2]);
    return m_value.rows[0].dot(yz);
}

// Compares exactly, with no tolerance, so rounding left by earlier operations can make it false.
// The zero matrix and a uniform negative scale both pass; the translation is not looked at.
bool XMatrix::IsIsotropic() const
{
    const KQP::Matrix34& m = m_value;
    return m(0, 0) == m(1, 1) && m(1, 1) == m(2, 2) && m(0, 1) == 0.0f && m(0, 2) == 0.0f && m(1, 0) == 0.0f &&
           m(1, 2) == 0.0f && m(2, 0) == 0.0f && m(2, 1) == 0.0f;
}

// The tolerance bounds the sum over a row, which is stricter than IsEqual against an identity: an
// X row of (1, 0.0000006, 0.0000006) sums to 0.0000012 and fails here at the default, while each
// element alone would pass. In row 3 no column matches r, so the translation is compared with
// zero.
bool XMatrix::IsIdentity(float tolerance) const
{
    for (int r = 0; r < 4; ++r) {
        float deviation = 0.0f;
        for (int c = 0; c < 3; ++c)
            deviation += std::fabs(m_value(r, c) - (r == c ? 1.0f : 0.0f));
        // Written so that a NaN deviation is not the identity.
        if (!(deviation <= tolerance))
            return false;
    }
    return true;
}

bool XMatrix::IsEqual(const XMatrix& other, float tolerance) const
{
    return IsRotationEqual(other, tolerance) && IsTranslationEqual(other, tolerance);
}

// The tolerance is absolute. From 16 upwards neighbouring floats lie about 0.0000019 apart, so the
// default accepts only equal values there. The negated test makes a NaN difference unequal, which
// includes infinity minus infinity.
bool XMatrix::IsTranslationEqual(const XMatrix& other, float tolerance) const
{
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(m_value(3, c) - other.m_value(3, c)) <= tolerance))
            return false;
    return true;
}

bool XMatrix::IsRotationEqual(const XMatrix& other, float tolerance) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m_value(r, c) - other.m_value(r, c)) <= tolerance))
                return false;
    return true;
}

XVector3 XMatrix::Scale() const
{
    KQ::KQVector3 scale;
    AsMathEngineMatrix().getScale(scale);
    return XVector3(scale);
}

// The angles have meaning only together with the order: pass the same one to
// SetRotationEulerAngles to rebuild the rotation.
XVector3 XMatrix::RotationEulerAngles(int order) const
{
    KQ::KQVector3 angles;
    AsMathEngineMatrix().getGeneralEulersFromOrientation(convertToMathEngineRotationOrder(order), angles);
    return XVector3(angles);
}

XVector3 XMatrix::RotationTwistSwing() const
{
    KQ::KQVector3 twistSwing;
    AsMathEngineMatrix().getTwistAndSwingFromOrientation(twistSwing);
    return XVector3(twistSwing);
}

XVector3 XMatrix::RotationTwistSwingAngles() const
{
    KQ::KQVector3 angles;
    AsMathEngineMatrix().getTwistAndSwingAnglesFromOrientation(angles);
    return XVector3(angles);
}

// Runs the same extraction as RotationAngle and keeps the other half, so the two results belong
// together as long as the matrix does not change between the calls.
XVector3 XMatrix::RotationAxis() const
{
    KQ::KQVector3 axis;
    float angle = 0.0f;
    AsMathEngineMatrix().getAxisAndAngleFromOrientation(axis, angle);
    return XVector3(axis);
}

float XMatrix::RotationAngle() const
{
    KQ::KQVector3 axis;
    float angle = 0.0f;
    AsMathEngineMatrix().getAxisAndAngleFromOrientation(axis, angle);
    return angle;
}

XQuaternion XMatrix::RotationQuaternion() const
{
    // SetRotationMatrix drops scale and shear and normalises.
    XQuaternion q;
    return q.SetRotationMatrix(*this);
}

// Setting parts.

XMatrix& XMatrix::SetIdentity()
{
    m_value.identity();
    return *this;
}

// Leaves a singular matrix: Determinant gives 0, and a later Invert changes nothing.
XMatrix& XMatrix::SetZero()
{
    m_value.setZero();
    return *this;
}

XMatrix& XMatrix::SetRotationAxisAngle(const XVector3& axis, float angle)
{
    // Normalises a copy, leaving the caller's axis alone. RotateByAxisAngle has no such step and
    // hands its axis to the engine as given.
    XVector3 unit(axis);
    unit.Normalize();
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromAxisAndAngle(unit.AsMathEngineVector(), angle); });
}

XMatrix& XMatrix::SetRotationEulerAngles(const XVector3& angles, int order)
{
    const int code = convertToMathEngineRotationOrder(order);
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromGeneralEulers(code, angles.AsMathEngineVector()); });
}

// Differs from the integer overload only in the lookup. A misspelt or lower-case name such as
// "zyx" is silently taken as XYZ.
XMatrix& XMatrix::SetRotationEulerAngles(const XVector3& angles, const std::wstring& order)
{
    const int code = convertToMathEngineRotationOrder(order);
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromGeneralEulers(code, angles.AsMathEngineVector()); });
}

XMatrix& XMatrix::SetRotationQuaternion(const XQuaternion& q)
{
    // The copy constructor normalises; the engine takes (w, x, y, z).
    const KQ::KQVector4 wxyz = XQuaternion(q).AsMathEngineQuaternionVector();
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromQuaternion(wxyz); });
}

XMatrix& XMatrix::SetRotationTwistSwing(const XVector3& twistSwing)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromTwistAndSwing(twistSwing.AsMathEngineVector()); });
}

XMatrix& XMatrix::SetRotationTwistSwingAngles(const XVector3& angles)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.setOrientationFromTwistAndSwingAngles(angles.AsMathEngineVector()); });
}

// Modifying.

XMatrix& XMatrix::Transpose()
{
    // The copy is needed: in place, rows[0][1] would be overwritten before rows[1][0] reads it. A
    // translation (5, 6, 7) ends up in the fourth components of rows 0 to 2, where the next change
    // made through throughEngine discards it.
    const KQP::Matrix34 source = m_value;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_value.rows[r][c] = source.rows[c][r];
    return *this;
}

XMatrix& XMatrix::Transpose3x3()
{
    m_value.transpose3x3();
    return *this;
}

XMatrix& XMatrix::Orthonormalize()
{
    m_value.orthonormalise();
    return *this;
}

// Gives no sign when the matrix is singular; a caller that must know tests Determinant first.
XMatrix& XMatrix::Invert()
{
    m_value.invert();
    return *this;
}

XMatrix& XMatrix::Multiply(const XMatrix& other)
{
    m_value.multiply(other.m_value);
    return *this;
}

// The order matters: a translation by (1,0,0) times a scale of 2 has translation (2,0,0), the
// reverse product (1,0,0).
XMatrix& XMatrix::Multiply(const XMatrix& a, const XMatrix& b)
{
    m_value.multiply(a.m_value, b.m_value);
    return *this;
}

XMatrix& XMatrix::Translate(const XVector3& offset)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.translate(offset.AsMathEngineVector()); });
}

XMatrix& XMatrix::RotateByAxisAngle(const XVector3& axis, float angle)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.radRotateOrientationAboutArbitraryAxis(axis.AsMathEngineVector(), angle); });
}

XMatrix& XMatrix::RotateByEulerAngles(const XVector3& angles, int order)
{
    const int code = convertToMathEngineRotationOrder(order);
    return throughEngine([&](KQ::KQMatrix4& e) { e.radRotateOrientation(code, angles.AsMathEngineVector()); });
}

// The 0 passed on must match the XYZ order in which the quaternion's angles are given.
XMatrix& XMatrix::RotateByQuaternion(const XQuaternion& q)
{
    return RotateByEulerAngles(q.RotationEulerAngles(), 0);
}

XMatrix& XMatrix::RotateX(float angle)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.radRotateOrientationAboutGlobalX(angle); });
}

XMatrix& XMatrix::RotateY(float angle)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.radRotateOrientationAboutGlobalY(angle); });
}

XMatrix& XMatrix::RotateZ(float angle)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.radRotateOrientationAboutGlobalZ(angle); });
}

XMatrix& XMatrix::ScaleBy(float factor)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.scale(factor); });
}

// Scaling whole rows stretches along the matrix's own axes: an X row of (0,1,0) with s = (2,1,1)
// becomes (0,2,0), although it points along the parent's y.
XMatrix& XMatrix::ScaleBy(const XVector3& s)
{
    for (int r = 0; r < 3; ++r)
        m_value.rows[r] *= s[r];
    return *this;
}

XMatrix& XMatrix::ConvertParentSpace(const XMatrix& a, const XMatrix& b)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.fromAtoB(a.AsMathEngineMatrix(), b.AsMathEngineMatrix()); });
}

XMatrix& XMatrix::ConvertToLocalSpace(const XMatrix& parent)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.fromGlobaltoLocal(parent.AsMathEngineMatrix()); });
}

XMatrix& XMatrix::ConvertToWorldSpace(const XMatrix& parent)
{
    return throughEngine([&](KQ::KQMatrix4& e) { e.fromLocaltoGlobal(parent.AsMathEngineMatrix()); });
}

// Builds I - 2nn^T with the translation -2wn, which reflects through n.p + w = 0 only if n has
// unit length; nothing normalises it here. With n = (1,0,0) and w = -3, x = 5 goes to -5 + 6 = 1.
// The plane is read through the reference because copying an XQuaternion normalises it.
XMatrix& XMatrix::Mirror(const XQuaternion& plane)
{
    const float x = plane.X(), y = plane.Y(), z = plane.Z(), w = plane.W();
    KQ::KQMatrix4 reflection;
    const float rows[4][3] = {{1.0f - 2.0f * x * x, -2.0f * x * y, -2.0f * x * z},
                              {-2.0f * x * y, 1.0f - 2.0f * y * y, -2.0f * y * z},
                              {-2.0f * x * z, -2.0f * y * z, 1.0f - 2.0f * z * z},
                              {-2.0f * x * w, -2.0f * y * w, -2.0f * z * w}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            reflection[r][c] = rows[r][c];
    reflection[3][3] = 1.0f;
    // The reflection stands on the right, so it applies after this transform, in parent space. It
    // reverses handedness, unlike the overload with two axis numbers.
    return Set(AsMathEngineMatrix() * reflection);
}

XMatrix& XMatrix::Mirror(int mirrorAxis, int flipAxis)
{
    MirrorRotation(mirrorAxis, flipAxis);
    return MirrorTranslation(mirrorAxis);
}

// Each negation reverses handedness, so the two together restore it. The identity with mirror axis
// 0 and flip axis 1 becomes rows (-1,0,0), (0,-1,0), (0,0,1), a half turn about z. If just one
// index is in range, the handedness changes.
XMatrix& XMatrix::MirrorRotation(int mirrorAxis, int flipAxis)
{
    KQP::Matrix34 m = m_value;
    if (mirrorAxis >= 0 && mirrorAxis <= 2)
        for (int r = 0; r < 3; ++r)
            m.rows[r][mirrorAxis] = -m.rows[r][mirrorAxis];
    if (flipAxis >= 0 && flipAxis <= 2)
        m.rows[flipAxis].negate();
    m_value = m;
    return *this;
}

XMatrix& XMatrix::MirrorTranslation(int mirrorAxis)
{
    if (mirrorAxis >= 0 && mirrorAxis <= 2)
        m_value.rows[3][mirrorAxis] = -m_value.rows[3][mirrorAxis];
    return *this;
}

// New matrices.

XMatrix XMatrix::MatrixTransformToWorldSpace(const XMatrix& local, const XMatrix& parent)
{
    // Multiply answers a reference to the temporary, so the result has to be returned by value.
    return XMatrix().Multiply(local, parent);
}

// For pure translations, world (5,0,0) and parent (2,0,0) give local (3,0,0). With a singular
// parent Invert does nothing, and the result is world x parent.
XMatrix XMatrix::MatrixTransformToLocalSpace(const XMatrix& world, const XMatrix& parent)
{
    XMatrix inverse(parent);
    inverse.Invert();
    return XMatrix().Multiply(world, inverse);
}

XMatrix XMatrix::MatrixTranslate(const XMatrix& m, const XVector3& offset)
{
    XMatrix result(m);
    result.Translate(offset);
    return result;
}

// Takes the angle before the axis, the reverse of RotateByAxisAngle.
XMatrix XMatrix::MatrixRotateByAxisAngle(const XMatrix& m, float angle, const XVector3& axis)
{
    XMatrix result(m);
    result.RotateByAxisAngle(axis, angle);
    return result;
}

XMatrix XMatrix::MatrixRotateByEulerAngles(const XMatrix& m, const XVector3& angles, int order)
{
    // The unit axes (0 x, 1 y, 2 z) of each order's sequence, first turn first.
    static constexpr int kSequences[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    XMatrix result(m);
    // Must come before the loop, which uses order as an index into kSequences.
    if (order < 0 || order > 5)
        return result;
    // angles[step] belongs to the turn, not to the axis of the same letter: with order 4 (ZXY),
    // angles.x turns about z, angles.y about x and angles.z about y.
    for (int step = 0; step < 3; ++step) {
        float unit[3] = {0.0f, 0.0f, 0.0f};
        unit[kSequences[order][step]] = 1.0f;
        result.RotateByAxisAngle(XVector3(unit), angles[step]);
    }
    return result;
}

// Rotation orders.

int XMatrix::convertToMathEngineRotationOrder(int order)
{
    // The codes do not rise with the order number (2 gives 6, 3 gives 4), so they are looked up,
    // not calculated.
    return order >= 0 && order <= 5 ? kOrderCodes[order] : 0;
}

int XMatrix::convertToMathEngineRotationOrder(const std::wstring& order)
{
    for (int i = 0; i < 6; ++i)
        if (order == kOrderNames[i])
            return kOrderCodes[i];
    return 0;
}

// The codes are distinct, so each order survives the round trip: 2 becomes 6 and 6 becomes 2. An
// unknown code gives 0, which cannot be told from a real XYZ.
int XMatrix::convertFromMathEngineRotationOrder(int code)
{
    for (int i = 0; i < 6; ++i)
        if (kOrderCodes[i] == code)
            return i;
    return 0;
}

} // namespace KQX
