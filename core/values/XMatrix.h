#pragma once
/// \file
/// KQX::XMatrix: the object model's value of a 3D transform, three axis rows
/// and a translation row (a KQP::Matrix34) carried inside the value. It is an
/// XObject only so that scripting and the definition registry can treat it
/// like the other object classes: it is never bound to a node, so IsValid is
/// false and a copy is as unbound as its source.
///
/// Conventions: row vectors (a point p maps to p.x*X + p.y*Y + p.z*Z + T);
/// A x B applies A first, then B; angles are radians. Every constructor and
/// setter that takes rows, vectors, floats or an engine matrix writes 0 in
/// the fourth component of each row; copies keep all sixteen floats, and only
/// Transpose moves the fourth components.
///
/// Much of the work runs through the utility math engine (KQ::KQMatrix4):
/// the value is converted with AsMathEngineMatrix, the engine operation runs,
/// and elements 0 to 2 of the engine rows are written back.
///
/// Rotation orders are an integer 0 to 5 (XYZ, XZY, YXZ, YZX, ZXY, ZYX) or
/// one of those names, case-sensitive; anything else reads as XYZ, except in
/// MatrixRotateByEulerAngles, which then leaves the copy unrotated.
///
/// Vectors and quaternions are taken and answered in the platform types
/// XVector3 and XQuaternion, which the vector and quaternion value classes
/// wrap. Setters and modifiers answer the matrix, so calls chain.

#include "core/values/XQuaternion.h"
#include "platform/kqutils/Vector.h"

#include <string>

namespace KQX {

/// Makes matrix values by type name; it declares no node type.
class XMatrixDef : public XObjectDef {
public:
    /// Appends the object type "Matrix".
    XMatrixDef();
    /// A new identity matrix; neither argument is used (a matrix value is
    /// never bound to an object).
    XObject* CreateObject(XDatabase& database, int objectID) const override;
};

class XMatrix : public XObject {
public:
    static const std::wstring TypeID; ///< "Matrix"
    static const XMatrixDef Definition;

    enum MirrorAxisEnums { MirrorX = 0, MirrorY = 1, MirrorZ = 2 };

    // Construction: every form starts unbound.
    /// The identity.
    XMatrix();
    /// The source's sixteen floats, unbound.
    XMatrix(const XMatrix& other);
    /// Copies the sixteen floats only (never a binding).
    XMatrix& operator=(const XMatrix& other);
    ~XMatrix() override;
    XMatrix(const XVector3& x, const XVector3& y, const XVector3& z, const XVector3& t);
    /// All sixteen floats, fourth components included.
    explicit XMatrix(const KQP::Matrix34& m);
    /// Sixteen floats read as four rows of four; the fourth of each is
    /// ignored.
    explicit XMatrix(const float* values);
    explicit XMatrix(const double* values);
    /// As the float array when the vector holds exactly 16 elements; any
    /// other size leaves the identity.
    explicit XMatrix(const KQutils::Vector<float>& values);
    /// The identity given SetRotationQuaternion.
    explicit XMatrix(const XQuaternion& q);
    /// The identity given SetRotationAxisAngle.
    XMatrix(const XVector3& axis, float angle);
    explicit XMatrix(const KQ::KQMatrix4& m);

    XMatrix& Set(const XMatrix& other);
    XMatrix& Set(const XVector3& x, const XVector3& y, const XVector3& z, const XVector3& t);
    XMatrix& Set(const KQP::Matrix34& m);
    XMatrix& Set(const float* values);
    /// Elements 0 to 2 of engine rows 0 to 3 become X, Y, Z and T.
    XMatrix& Set(const KQ::KQMatrix4& m);

    /// Rows (X, 0), (Y, 0), (Z, 0), (T, 1).
    KQ::KQMatrix4 AsMathEngineMatrix() const;
    const KQP::Matrix34& AsMatrix() const { return m_value; }

    // Reading.
    XVector3 XAxis() const { return row(0); }
    XVector3 YAxis() const { return row(1); }
    XVector3 ZAxis() const { return row(2); }
    XVector3 Translation() const { return row(3); }
    /// Of the 3x3 part.
    float Determinant() const;
    /// The 3x3 part is exactly a uniform scale.
    bool IsIsotropic() const;
    /// Each axis row's summed absolute difference from its unit axis, and the
    /// translation's summed absolute value, are at most the tolerance.
    bool IsIdentity(float tolerance = 1e-6f) const;
    /// Every x, y, z of the four rows differs by at most the tolerance.
    bool IsEqual(const XMatrix& other, float tolerance = 1e-6f) const;
    bool IsTranslationEqual(const XMatrix& other, float tolerance = 1e-6f) const;
    bool IsRotationEqual(const XMatrix& other, float tolerance = 1e-6f) const;
    bool operator==(const XMatrix& other) const { return IsEqual(other); }
    bool operator!=(const XMatrix& other) const { return !IsEqual(other); }
    /// The lengths of the axis rows.
    XVector3 Scale() const;
    XVector3 RotationEulerAngles(int order = 0) const;
    XVector3 RotationTwistSwing() const;
    XVector3 RotationTwistSwingAngles() const;
    XVector3 RotationAxis() const;
    float RotationAngle() const;
    /// The unit quaternion of the orthonormalised 3x3 part.
    XQuaternion RotationQuaternion() const;

    // Setting parts.
    XMatrix& SetXAxis(const XVector3& v) { return setRow(0, v.X(), v.Y(), v.Z()); }
    XMatrix& SetYAxis(const XVector3& v) { return setRow(1, v.X(), v.Y(), v.Z()); }
    XMatrix& SetZAxis(const XVector3& v) { return setRow(2, v.X(), v.Y(), v.Z()); }
    XMatrix& SetTranslation(const XVector3& v) { return setRow(3, v.X(), v.Y(), v.Z()); }
    XMatrix& SetXAxis(float x, float y, float z) { return setRow(0, x, y, z); }
    XMatrix& SetYAxis(float x, float y, float z) { return setRow(1, x, y, z); }
    XMatrix& SetZAxis(float x, float y, float z) { return setRow(2, x, y, z); }
    XMatrix& SetTranslation(float x, float y, float z) { return setRow(3, x, y, z); }
    XMatrix& SetIdentity();
    /// All sixteen floats 0.
    XMatrix& SetZero();
    /// The axis is normalised first (a zero axis becomes (1, 0, 0)).
    XMatrix& SetRotationAxisAngle(const XVector3& axis, float angle);
    XMatrix& SetRotationEulerAngles(const XVector3& angles, int order = 0);
    XMatrix& SetRotationEulerAngles(const XVector3& angles, const std::wstring& order);
    /// The quaternion is normalised first.
    XMatrix& SetRotationQuaternion(const XQuaternion& q);
    XMatrix& SetRotationTwistSwing(const XVector3& twistSwing);
    XMatrix& SetRotationTwistSwingAngles(const XVector3& angles);

    // Modifying.
    /// Transposes all sixteen floats: the translation row and the column of
    /// fourth components change places.
    XMatrix& Transpose();
    XMatrix& Transpose3x3();
    /// X normalised, Y made orthogonal to X and normalised, Z = X x Y; a
    /// zero row normalises to (1, 0, 0). The translation stays.
    XMatrix& Orthonormalize();
    /// The affine inverse; nothing changes when the 3x3 determinant is 0.
    XMatrix& Invert();
    /// this = this x other.
    XMatrix& Multiply(const XMatrix& other);
    /// this = a x b.
    XMatrix& Multiply(const XMatrix& a, const XMatrix& b);
    XMatrix& Translate(const XVector3& offset);
    /// Turns the 3x3 part about a parent-space axis (not normalised here).
    XMatrix& RotateByAxisAngle(const XVector3& axis, float angle);
    XMatrix& RotateByEulerAngles(const XVector3& angles, int order = 0);
    /// By the quaternion's XYZ Euler angles.
    XMatrix& RotateByQuaternion(const XQuaternion& q);
    XMatrix& RotateX(float angle);
    XMatrix& RotateY(float angle);
    XMatrix& RotateZ(float angle);
    /// Multiplies the three axis rows by the factor.
    XMatrix& ScaleBy(float factor);
    /// Multiplies X by s.x, Y by s.y, Z by s.z; the translation stays.
    XMatrix& ScaleBy(const XVector3& s);
    /// Re-expresses this matrix given in space a in space b.
    XMatrix& ConvertParentSpace(const XMatrix& a, const XMatrix& b);
    XMatrix& ConvertToLocalSpace(const XMatrix& parent);
    XMatrix& ConvertToWorldSpace(const XMatrix& parent);
    /// Reflects through the plane whose components (x, y, z, w) hold the
    /// normal (x, y, z) and the offset w.
    XMatrix& Mirror(const XQuaternion& plane);
    /// MirrorRotation, then MirrorTranslation of the mirror axis.
    XMatrix& Mirror(int mirrorAxis, int flipAxis);
    /// Negates the mirror axis component of the three axis rows, then the
    /// whole flip axis row; the frame stays right-handed. A value outside 0
    /// to 2 skips its step.
    XMatrix& MirrorRotation(int mirrorAxis, int flipAxis);
    /// Negates that component of the translation.
    XMatrix& MirrorTranslation(int mirrorAxis);

    // New matrices; the arguments stay as they are.
    /// local x parent.
    static XMatrix MatrixTransformToWorldSpace(const XMatrix& local, const XMatrix& parent);
    /// world x parent^-1 (parent unchanged when singular).
    static XMatrix MatrixTransformToLocalSpace(const XMatrix& world, const XMatrix& parent);
    static XMatrix MatrixTranslate(const XMatrix& m, const XVector3& offset);
    static XMatrix MatrixRotateByAxisAngle(const XMatrix& m, float angle, const XVector3& axis);
    /// m turned about the unit axes in the sequence the order names, by
    /// angles.x, then .y, then .z (first, second and third angle of the
    /// sequence). Any order outside 0 to 5 leaves the copy unrotated.
    static XMatrix MatrixRotateByEulerAngles(const XMatrix& m, const XVector3& angles, int order);

protected:
    const XObjectDef* definition() const override { return &Definition; }

private:
    friend class XMatrixTestAccess;

    XVector3 row(int index) const { return XVector3(m_value.rows[index].x, m_value.rows[index].y, m_value.rows[index].z); }
    XMatrix& setRow(int index, float x, float y, float z);
    /// Runs an engine operation on the engine form and writes it back.
    template <typename Operation>
    XMatrix& throughEngine(Operation&& operation);

    /// Order 0 to 5 (or its name) to the engine code; anything else 0.
    static int convertToMathEngineRotationOrder(int order);
    static int convertToMathEngineRotationOrder(const std::wstring& order);
    /// The engine codes back to orders; any other code 0.
    static int convertFromMathEngineRotationOrder(int code);

    KQP::Matrix34 m_value;
};

} // namespace KQX
