/*
 * Builds and multiplies 4 x 4 float matrices for column vectors, element (row, column) stored at
 * m[column * 4 + row]. Each factory starts from a zeroed matrix and writes the entries that
 * matter, with identity going through scaling and fromAxes through fromMatrix34. The products
 * chain right to left, so a projection stands left of the transform whose result it takes.
 */
#include "render/GLMatrix.h"

#include <cmath>

namespace sg {

GLMatrix GLMatrix::identity()
{
    return scaling(1.0f, 1.0f, 1.0f);
}

GLMatrix GLMatrix::fromMatrix34(const KQP::Matrix34& matrix)
{
    GLMatrix out{};
    for (int column = 0; column < 4; ++column) {
        out.m[column * 4 + 0] = matrix.rows[column].x;
        out.m[column * 4 + 1] = matrix.rows[column].y;
        out.m[column * 4 + 2] = matrix.rows[column].z;
        out.m[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
    }
    return out;
}

GLMatrix GLMatrix::scaling(float x, float y, float z)
{
    GLMatrix out{};
    out.m[0] = x;
    out.m[5] = y;
    out.m[10] = z;
    out.m[15] = 1.0f;
    return out;
}

GLMatrix GLMatrix::fromAxes(const KQP::Vector3& x, const KQP::Vector3& y, const KQP::Vector3& z,
                            const KQP::Vector3& origin)
{
    return fromMatrix34(KQP::Matrix34(x, y, z, origin));
}

bool GLMatrix::isMirroring() const
{
    // Expands the determinant of the 3 x 3 part along row 0; translation plays no part.
    // scaling(-1, 1, 1) gives -1, hence true, while a flattened matrix gives 0 and counts as not
    // mirroring.
    const float minor0 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    const float minor1 = at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0);
    const float minor2 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    return at(0, 0) * minor0 - at(0, 1) * minor1 + at(0, 2) * minor2 < 0.0f;
}

GLMatrix GLMatrix::perspective(float fieldOfView, float aspect, float nearClip, float farClip)
{
    const float f = 1.0f / std::tan(fieldOfView * 0.5f);
    GLMatrix out{};
    out.m[0] = f / aspect;
    out.m[5] = f;
    // Maps eye depth -nearClip to -1 and -farClip to 1 after the divide by w, which m[11] makes
    // -z. With clips 1 and 3 the entries are -2 and -3: z = -3 gives (6 - 3) / 3 = 1.
    out.m[10] = (farClip + nearClip) / (nearClip - farClip);
    out.m[11] = -1.0f;
    out.m[14] = 2.0f * farClip * nearClip / (nearClip - farClip);
    return out;
}

GLMatrix GLMatrix::orthographic(float halfWidth, float halfHeight, float nearClip, float farClip)
{
    GLMatrix out{};
    out.m[0] = 1.0f / halfWidth;
    out.m[5] = 1.0f / halfHeight;
    out.m[10] = -2.0f / (farClip - nearClip);
    out.m[14] = -(farClip + nearClip) / (farClip - nearClip);
    out.m[15] = 1.0f;
    return out;
}

GLMatrix GLMatrix::operator*(const GLMatrix& other) const
{
    GLMatrix out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * other.at(k, column);
            out.m[column * 4 + row] = sum;
        }
    return out;
}

} // namespace sg
