#pragma once

// Conversion between a rigid 3 x 4 transform (axis rows and a translation
// row) and a dense 3 x 3 rotation matrix plus a translation vector. Column i
// of the rotation is axis row i of the transform.

#include "numerics/Math3D.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

namespace KQP {

/// rotation (3 x 3): column i = x, y, z of axis row i; translation (3
/// entries) = x, y, z of the translation row. Fourth components are not read.
template <typename T>
void toRotationTranslation(const Matrix34& transform, Matrix<T>& rotation, Vector<T>& translation)
{
    for (int i = 0; i < 3; ++i) {
        const Vector3& axis = transform.rows[i];
        for (int c = 0; c < 3; ++c)
            rotation.element(uint32_t(c), uint32_t(i)) = T(axis[c]);
    }
    const Vector3 t = transform.translation();
    for (int c = 0; c < 3; ++c)
        translation[uint32_t(c)] = T(t[c]);
}

/// The inverse of toRotationTranslation; the fourth component of every row
/// of the transform is left as it was.
template <typename T>
void fromRotationTranslation(const Matrix<T>& rotation, const Vector<T>& translation, Matrix34& transform)
{
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            transform.rows[i][c] = float(rotation.element(uint32_t(c), uint32_t(i)));
    Vector3& t = transform.translation();
    for (int c = 0; c < 3; ++c)
        t[c] = float(translation[uint32_t(c)]);
}

} // namespace KQP
