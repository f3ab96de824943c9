#pragma once
/// \file
/// Rotations from Euler angles in any of the six axis orders, as the
/// transform node and its derived types build them.
///
/// An order names the axes in the order their rotations apply, each about
/// the parent's fixed axes: "XYZ" turns about x by the x angle, then about
/// y, then about z. Under the row-vector convention of KQP::Matrix34 that is
/// the product Rx * Ry * Rz, with
///   Rx(a) rows (1, 0, 0), (0, c, s), (0, -s, c)
///   Ry(a) rows (c, 0, -s), (0, 1, 0), (s, 0, c)
///   Rz(a) rows (c, s, 0), (-s, c, 0), (0, 0, 1).
/// The orders are numbered as every Euler-order attribute stores them.

#include "numerics/Math3D.h"

namespace sg {

enum class EulerOrder : int { XYZ = 0, XZY = 1, YXZ = 2, YZX = 3, ZXY = 4, ZYX = 5 };

/// The value names of every Euler-order enumeration attribute, in value order.
inline constexpr const wchar_t* EulerOrderItems[] = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};

/// The rotation by `angles` (radians about x, y and z) in the order of code
/// `order`, formed from one sine and cosine per angle and orthonormalised
/// (KQP::Matrix34::orthonormalise); zero translation. No angle at all, or
/// an order outside 0 to 5, gives the identity rotation exactly.
KQP::Matrix34 eulerRotation(int order, const KQP::Vector3& angles);

} // namespace sg
