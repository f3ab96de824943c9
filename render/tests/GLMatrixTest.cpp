// The shader matrices: the scene's affine matrices carried over unchanged,
// and products applied right to left.
#include "render/GLMatrix.h"

#include <gtest/gtest.h>

namespace sg {
namespace gl_matrix_test {

/// The matrix applied to the point (x, y, z, 1), divided by w.
KQP::Vector3 apply(const GLMatrix& m, const KQP::Vector3& p)
{
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m.at(row, 0) * p.x + m.at(row, 1) * p.y + m.at(row, 2) * p.z + m.at(row, 3);
    return KQP::Vector3(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

TEST(GLMatrixTest, SceneMatricesMapPointsAsTheSceneDoes)
{
    KQP::Matrix34 turned(KQP::Quat(0.0f, 0.38268343f, 0.0f, 0.92387953f)); // 45 degrees about y
    turned.translation() = KQP::Vector3(1.0f, -2.0f, 3.0f);
    const GLMatrix scaled = GLMatrix::fromMatrix34(turned) * GLMatrix::scaling(2.0f, 3.0f, 4.0f);
    for (const KQP::Vector3& p : {KQP::Vector3(0, 0, 0), KQP::Vector3(1, 0, 0), KQP::Vector3(0.5f, -1, 2)}) {
        const KQP::Vector3 expected = KQP::transformPoint(turned, p);
        const KQP::Vector3 got = apply(GLMatrix::fromMatrix34(turned), p);
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        EXPECT_NEAR(got.z, expected.z, 1e-5f);
        // The scaling applies first.
        const KQP::Vector3 expectedScaled = KQP::transformPoint(turned, KQP::Vector3(2 * p.x, 3 * p.y, 4 * p.z));
        const KQP::Vector3 gotScaled = apply(scaled, p);
        EXPECT_NEAR(gotScaled.x, expectedScaled.x, 1e-5f);
        EXPECT_NEAR(gotScaled.y, expectedScaled.y, 1e-5f);
        EXPECT_NEAR(gotScaled.z, expectedScaled.z, 1e-5f);
    }
}

TEST(GLMatrixTest, ProjectionsPutTheClipPlanesAtTheDepthLimits)
{
    const struct {
        GLMatrix projection;
        float nearClip, farClip;
    } cases[] = {{GLMatrix::perspective(1.0f, 1.5f, 0.5f, 50.0f), 0.5f, 50.0f},
                 {GLMatrix::orthographic(4.0f, 3.0f, 0.0f, 20.0f), 0.0f, 20.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(apply(c.projection, KQP::Vector3(0, 0, -c.nearClip)).z, -1.0f, 1e-4f);
        EXPECT_NEAR(apply(c.projection, KQP::Vector3(0, 0, -c.farClip)).z, 1.0f, 1e-4f);
    }
    // The orthographic box's edges land on the edges of the view.
    const KQP::Vector3 corner = apply(GLMatrix::orthographic(4.0f, 3.0f, 0.0f, 20.0f), KQP::Vector3(4, -3, -1));
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
}

} // namespace gl_matrix_test
} // namespace sg
