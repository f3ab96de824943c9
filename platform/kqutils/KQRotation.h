#pragma once
/// \file
/// Rotation arithmetic shared by the math engine's vector and matrix types:
/// 3x3 rotation blocks, quaternions, Euler orders and the twist-swing split.
/// Internal to KQUtils; callers use KQ::KQVector3, KQ::KQVector4 and
/// KQ::KQMatrix4.
///
/// Conventions:
/// - Row vectors: a direction v turns to v * R; rows are the images of the
///   x, y and z axes. R1 * R2 applies R1 first.
/// - Quaternions (w, x, y, z) are active rotations; the Hamilton product
///   a * b applies b first, so rows(a * b) = rows(b) * rows(a).
/// - Euler order codes: 0 XYZ, 2 XZY, 4 YZX, 6 YXZ, 8 ZXY, 10 ZYX. The
///   letters name the fixed (parent) axes in the order their turns apply;
///   the angles are always given as (about x, about y, about z).
/// - Twist and swing split an orientation into a twist about the x axis,
///   applied first, followed by a swing about an axis in the YZ plane.

#include "platform/kqutils/KQVector3.h"

namespace KQ {
class KQMatrix4;
}

namespace KQ::detail {

struct Rows3 {
    float m[3][3];
};

struct Quaternion {
    float w, x, y, z;
};

Rows3 identityRows();
/// The turn about axis 0 (x), 1 (y) or 2 (z).
Rows3 axisRows(int axis, float angle);
/// The turn about `axis` (normalised here); the identity for a zero axis.
Rows3 arbitraryAxisRows(const KQVector3& axis, float angle);
Rows3 product(const Rows3& a, const Rows3& b);
/// v * r.
KQVector3 rotated(const KQVector3& v, const Rows3& r);
/// The rows scaled to unit length; zero rows stay zero.
Rows3 withoutScale(const Rows3& r);

/// The 3x3 part of an engine matrix, and its replacement by a rotation
/// (fourth elements of rows 0 to 2 written 0; row 3 kept).
Rows3 rowsOf(const KQMatrix4& m);
void setOrientationRows(KQMatrix4& m, const Rows3& r);

/// Index 0 to 5 of a valid Euler order code; -1 for any other code.
int eulerOrderIndex(int code);
/// The rotation of the Euler angles; an unknown code reads as XYZ (0).
Rows3 eulerRows(int code, const KQVector3& angles);
/// The angles whose eulerRows give the rotation `r` (rows of unit length).
/// Near gimbal lock the third angle is 0 and the first carries the turn.
KQVector3 eulerAngles(int code, const Rows3& r);

Quaternion identityQuaternion();
/// The Hamilton product a * b.
Quaternion multiply(const Quaternion& a, const Quaternion& b);
/// Divided by its length; a zero quaternion becomes the identity.
Quaternion normalized(const Quaternion& q);
/// The axis (normalised here) and angle; the identity for a zero axis.
Quaternion quaternionFromAxisAngle(const KQVector3& axis, float angle);
/// Axis rows of a unit quaternion.
Rows3 rowsFromQuaternion(const Quaternion& q);
/// The unit quaternion with w >= 0 of the rotation rows (scale removed);
/// the identity for an all-zero block.
Quaternion quaternionFromRows(const Rows3& r);
/// Unit axis and angle in [0, pi]; axis (1, 0, 0) and angle 0 for no turn.
void axisAngleFromQuaternion(const Quaternion& q, KQVector3& axis, float& angle);

/// Twist-swing vector: x = the twist angle, (y, z) = the swing rotation
/// vector (its direction the swing axis (0, y, z), its length the angle).
Quaternion quaternionFromTwistSwing(const KQVector3& twistSwing);
KQVector3 twistSwingFromQuaternion(const Quaternion& q);
/// Twist-swing angles: (twist angle, swing angle, swing heading), the
/// heading being the angle of the swing axis from +Y towards +Z.
Quaternion quaternionFromTwistSwingAngles(const KQVector3& angles);
KQVector3 twistSwingAnglesFromQuaternion(const Quaternion& q);
/// The twist part (about x) of a unit quaternion.
Quaternion twistOf(const Quaternion& q);

} // namespace KQ::detail
