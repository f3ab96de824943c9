#pragma once
/// \file
/// KQ::KQMatrix4: the 4x4 float matrix of the utility math engine, four
/// KQ::KQVector4 rows.
///
/// Conventions:
/// - Row vectors: rows 0 to 2 are the images of the x, y and z axes, row 3 is
///   the translation, and the fourth column is (0, 0, 0, 1) for an affine
///   transform. A point p maps to p.x*row0 + p.y*row1 + p.z*row2 + row3.
/// - A * B applies A first, then B; a local matrix times its parent's world
///   matrix gives the world matrix.
/// - Rotations are active and right-handed (see KQVector3.h); the rotation
///   of the Euler order codes, twist and swing and quaternions are those of
///   KQRotation.h: codes 0 XYZ, 2 XZY, 4 YZX, 6 YXZ, 8 ZXY, 10 ZYX name
///   the parent's axes in the order their turns apply, and the angles are
///   always (about x, about y, about z). Any other code reads as XYZ.
/// - Orientation setters replace the 3x3 part by a pure rotation (dropping
///   scale), write 0 in the fourth elements of rows 0 to 2 and keep the
///   translation row. Orientation readers take the row scales off first.
/// - Space matrices handed to the conversions are affine: their fourth
///   column is read as (0, 0, 0, 1).

#include "platform/kqutils/KQVector3.h"
#include "platform/kqutils/KQVector4.h"

namespace KQ {

class KQMatrix4 {
public:
    /// The identity.
    KQMatrix4();
    KQMatrix4(const KQVector4& r0, const KQVector4& r1, const KQVector4& r2, const KQVector4& r3);
    KQMatrix4(const KQMatrix4&) = default;
    KQMatrix4& operator=(const KQMatrix4&) = default;

    /// Row 0 to 3; other indices are a programming error.
    KQVector4& operator[](int row) { return m_rows[row]; }
    const KQVector4& operator[](int row) const { return m_rows[row]; }
    const KQVector4& getVector(int row) const { return m_rows[row]; }

    /// The full 4x4 product this * m.
    KQMatrix4 operator*(const KQMatrix4& m) const;
    void setIdentity();
    /// Into `out` the inverse of this matrix read as affine; false, with
    /// `out` untouched, when the 3x3 determinant is exactly 0.
    bool getAffineInverse(KQMatrix4& out) const;

    /// The turn about `axis` (normalised here; zero: no turn).
    void setOrientationFromAxisAndAngle(const KQVector3& axis, float angle);
    void setOrientationFromGeneralEulers(int orderCode, const KQVector3& angles);
    /// From the quaternion (w, x, y, z), normalised here (zero: identity).
    void setOrientationFromQuaternion(const KQVector4& quaternion);
    /// Twist-swing vector and angles as in KQVector4.
    void setOrientationFromTwistAndSwing(const KQVector3& twistSwing);
    void setOrientationFromTwistAndSwingAngles(const KQVector3& angles);

    /// Adds `offset` to the translation.
    void translate(const KQVector3& offset);
    /// Multiplies the three axis rows by `factor`; the translation stays.
    void scale(float factor);
    /// Turns the 3x3 part about the matrix's own axes: the Euler rotation
    /// applies first (3x3 = E * 3x3). The translation stays.
    void radRotateOrientation(int orderCode, const KQVector3& angles);
    /// Turns the 3x3 part about a parent-space axis (normalised here; zero:
    /// no turn): 3x3 = 3x3 * R. The translation stays.
    void radRotateOrientationAboutArbitraryAxis(const KQVector3& axis, float angle);
    void radRotateOrientationAboutGlobalX(float angle);
    void radRotateOrientationAboutGlobalY(float angle);
    void radRotateOrientationAboutGlobalZ(float angle);

    /// Re-expresses a matrix given in space a in space b: this * a * b^-1.
    /// False, with nothing changed, when b is singular.
    bool fromAtoB(const KQMatrix4& a, const KQMatrix4& b);
    /// this * parent^-1 (a world matrix made local to `parent`). False, with
    /// nothing changed, when `parent` is singular.
    bool fromGlobaltoLocal(const KQMatrix4& parent);
    /// this * parent (a local matrix made world).
    void fromLocaltoGlobal(const KQMatrix4& parent);
    /// Keeps only the twist about x of the orientation; the row scales and
    /// the translation stay.
    void removeSwing();

    /// The lengths of the three axis rows (never negative).
    void getScale(KQVector3& scale) const;
    void getGeneralEulersFromOrientation(int orderCode, KQVector3& angles) const;
    void getTwistAndSwingFromOrientation(KQVector3& twistSwing) const;
    void getTwistAndSwingAnglesFromOrientation(KQVector3& angles) const;
    /// The unit axis and the angle in [0, pi]; (1, 0, 0) and 0 for no turn.
    void getAxisAndAngleFromOrientation(KQVector3& axis, float& angle) const;

private:
    KQVector4 m_rows[4];
};

} // namespace KQ
