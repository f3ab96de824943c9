#pragma once
/// \file
/// sg::GLMatrix: a 4 x 4 matrix in OpenGL's column-major layout, for the
/// transforms handed to the shaders. The scene's `KQP::Matrix34` keeps its
/// axes and translation as rows and maps a point p to
/// p.x rows[0] + p.y rows[1] + p.z rows[2] + rows[3]; those rows are
/// exactly the columns of the OpenGL matrix doing the same.

#include "numerics/Math3D.h"

namespace sg {

struct GLMatrix {
    float m[16];

    static GLMatrix identity();
    /// The same affine map as the scene's matrix.
    static GLMatrix fromMatrix34(const KQP::Matrix34& matrix);
    /// Scales along x, y and z.
    static GLMatrix scaling(float x, float y, float z);
    /// The affine map taking x, y and z to the given axes and the origin to
    /// `origin`.
    static GLMatrix fromAxes(const KQP::Vector3& x, const KQP::Vector3& y, const KQP::Vector3& z,
                             const KQP::Vector3& origin);
    /// Perspective projection: vertical field of view in radians, width over
    /// height, clip distances (0 < nearClip < farClip).
    static GLMatrix perspective(float fieldOfView, float aspect, float nearClip, float farClip);
    /// Orthographic projection of the box |x| <= halfWidth, |y| <= halfHeight
    /// between the clip distances in front of the eye.
    static GLMatrix orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);

    /// this × other: `other` applies first.
    GLMatrix operator*(const GLMatrix& other) const;
    /// Whether the 3 x 3 part turns right-handed axes left-handed.
    bool isMirroring() const;
    /// The element of `row` and `column`.
    float at(int row, int column) const { return m[column * 4 + row]; }
};

} // namespace sg
