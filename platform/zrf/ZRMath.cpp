/*
 * Does the arithmetic behind the model's transforms: quaternion and matrix products, inversion,
 * and conversion between Euler angles, quaternions and matrices. Compose builds on Rotation, and
 * RotationPart goes the other way, recovering the quaternion from a matrix whose rows may be
 * scaled. Input that has no usable answer, such as a zero quaternion or a singular matrix, gives
 * the identity instead of an error, so callers get no sign that it happened.
 */
#include "platform/zrf/ZRMath.h"

#include <cmath>

namespace ZR {

void XQuaternion::Normalise()
{
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as a negation so that a NaN length is caught too. A length can also be infinite for
    // finite parts: 1e20 squared overflows a float.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        *this = XQuaternion{};
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    w /= length;
}

XQuaternion XQuaternion::operator*(const XQuaternion& o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

XRotationOrder rotationOrderFromCode(int code)
{
    // Negative codes read as XYZ as well. AsQuaternion uses the order as a table index, so the
    // value must stay within 0 to 5.
    return code >= 0 && code <= 5 ? static_cast<XRotationOrder>(code) : XRotationOrder::XYZ;
}

XQuaternion XEulerAngles::AsQuaternion() const
{
    // Builds the turn about one axis from half the angle: a half turn about x gives x = 1 and w
    // close to 0.
    const auto about = [](int axis, float angle) {
        XQuaternion q;
        const float s = std::sin(angle * 0.5f);
        q.w = std::cos(angle * 0.5f);
        (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
        return q;
    };
    // The axes in the order their turns apply, for each rotation order.
    static constexpr int Axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const float angles[3] = {x, y, z};
    // For YZX the row is {1, 2, 0}, so the product below is X * Z * Y and the turn about y applies
    // first.
    const int* axes = Axes[static_cast<int>(order)];
    // The product applies its right-hand factor first.
    return about(axes[2], angles[axes[2]]) * about(axes[1], angles[axes[1]]) * about(axes[0], angles[axes[0]]);
}

XMatrix XMatrix::operator*(const XMatrix& o) const
{
    // Summed into a separate matrix, so a product of a matrix with itself never reads an element
    // already replaced.
    XMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += (*this)[row * 4 + k] * o[k * 4 + column];
            r[row * 4 + column] = sum;
        }
    return r;
}

XMatrix XMatrix::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    // The left half holds this matrix and the right half the identity. Each row operation acts on
    // all eight columns, so once the left half is the identity the right half is the inverse.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            a[row][column] = column < 4 ? (*this)[row * 4 + column] : (column - 4 == row ? 1.0 : 0.0);
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        // The limit is absolute, not relative to the size of the elements. The negated test also
        // sends a NaN pivot to the identity.
        if (!(std::fabs(a[pivot][column]) > 1e-12))
            return XMatrix{};
        for (int k = 0; k < 8; ++k)
            std::swap(a[column][k], a[pivot][k]);
        // Taken before the loop, which overwrites the pivot itself; `factor` below is copied for
        // the same reason.
        const double scale = 1.0 / a[column][column];
        for (int k = 0; k < 8; ++k)
            a[column][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            const double factor = a[row][column];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[column][k];
        }
    }
    XMatrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            r[row * 4 + column] = static_cast<float>(a[row][column + 4]);
    return r;
}

XMatrix XMatrix::Rotation(const XQuaternion& input)
{
    // The formulas below hold only for unit quaternions, so a copy is normalised and a zero input
    // gives the identity matrix.
    XQuaternion q = input;
    q.Normalise();
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // For a quarter turn about z, z and w are both about 0.707, so r[0] is 0 and r[1] is 1: the x
    // axis turns to y.
    XMatrix r;
    // Row i is the image of axis i.
    r[0] = 1 - 2 * (y * y + z * z), r[1] = 2 * (x * y + z * w), r[2] = 2 * (x * z - y * w);
    r[4] = 2 * (x * y - z * w), r[5] = 1 - 2 * (x * x + z * z), r[6] = 2 * (y * z + x * w);
    r[8] = 2 * (x * z + y * w), r[9] = 2 * (y * z - x * w), r[10] = 1 - 2 * (x * x + y * y);
    return r;
}

XMatrix XMatrix::Compose(const XVector3& translation, const XQuaternion& rotation, const XVector3& scale)
{
    XMatrix r = Rotation(rotation);
    const float factors[3] = {scale.x, scale.y, scale.z};
    // With row vectors, scaling before rotating multiplies whole rows, each by its own axis's
    // factor.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r[row * 4 + column] *= factors[row];
    r[12] = translation.x, r[13] = translation.y, r[14] = translation.z;
    return r;
}

XQuaternion XMatrix::RotationPart() const
{
    // Rows of unit length; element (i, j) of the column-vector matrix is
    // row j's element i here.
    float n[3][3];
    for (int row = 0; row < 3; ++row) {
        const float* v = &m[static_cast<std::size_t>(row * 4)];
        // A row scaled to zero has no direction left and stays zero, which avoids dividing by
        // zero.
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int column = 0; column < 3; ++column)
            n[row][column] = length > 0.0f ? v[column] / length : 0.0f;
    }
    const auto c = [&](int i, int j) { return n[j][i]; };
    XQuaternion q;
    const float trace = c(0, 0) + c(1, 1) + c(2, 2);
    // For a unit quaternion the trace plus 1 is 4w², so s is 4w; the identity has trace 3, s = 4
    // and w = 1. When the trace is not positive, w may be near zero, so the branches below divide
    // by the component with the largest diagonal element. A half turn about x has diagonal 1, -1,
    // -1, giving s = 4, x = 1 and w = 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(c(2, 1) - c(1, 2)) / s, (c(0, 2) - c(2, 0)) / s, (c(1, 0) - c(0, 1)) / s, 0.25f * s};
    } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
        const float s = std::sqrt(1.0f + c(0, 0) - c(1, 1) - c(2, 2)) * 2.0f;
        q = {0.25f * s, (c(0, 1) + c(1, 0)) / s, (c(0, 2) + c(2, 0)) / s, (c(2, 1) - c(1, 2)) / s};
    } else if (c(1, 1) > c(2, 2)) {
        const float s = std::sqrt(1.0f + c(1, 1) - c(0, 0) - c(2, 2)) * 2.0f;
        q = {(c(0, 1) + c(1, 0)) / s, 0.25f * s, (c(1, 2) + c(2, 1)) / s, (c(0, 2) - c(2, 0)) / s};
    } else {
        const float s = std::sqrt(1.0f + c(2, 2) - c(0, 0) - c(1, 1)) * 2.0f;
        q = {(c(0, 2) + c(2, 0)) / s, (c(1, 2) + c(2, 1)) / s, 0.25f * s, (c(1, 0) - c(0, 1)) / s};
    }
    // q and -q are the same rotation; the one with w not negative is returned.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    q.Normalise();
    return q;
}

} // namespace ZR
