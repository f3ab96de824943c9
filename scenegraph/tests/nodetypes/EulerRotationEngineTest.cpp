// The utility math engine's Euler angles against the transform node's own
// rotation composition: one convention, in all six orders, both ways.

#include "scenegraph/nodetypes/EulerRotation.h"

#include "platform/kqutils/KQMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace sg {
namespace euler_rotation_engine_test {

/// The engine's code of each rotation order (0 XYZ to 5 ZYX).
constexpr int kEngineCodes[6] = {0, 2, 6, 4, 8, 10};
/// The axis turned second in each order: its angle stays inside (-pi/2, pi/2).
constexpr int kMiddleAxis[6] = {1, 2, 0, 2, 0, 1};

/// The engine matrix's sixteen floats copied into a Matrix34, as the
/// transform node does.
KQP::Matrix34 asMatrix34(const KQ::KQMatrix4& m)
{
    KQP::Matrix34 out;
    for (int r = 0; r < 4; ++r)
        out.rows[r] = KQP::Vector3(m[r][0], m[r][1], m[r][2]);
    for (int r = 0; r < 4; ++r)
        out.rows[r].w = m[r][3];
    return out;
}

KQ::KQMatrix4 asEngineMatrix(const KQP::Matrix34& m)
{
    KQ::KQMatrix4 out;
    for (int r = 0; r < 3; ++r)
        out[r].setElements(m.rows[r].x, m.rows[r].y, m.rows[r].z, 0.0f);
    return out;
}

TEST(EulerRotationEngineTest, EngineAnglesMatchTheTransformNodeInEveryOrder)
{
    std::mt19937 engine(99);
    std::uniform_real_distribution<float> any(-3.1f, 3.1f), middle(-1.55f, 1.55f);
    for (int order = 0; order < 6; ++order) {
        for (int i = 0; i < 200; ++i) {
            KQP::Vector3 angles(any(engine), any(engine), any(engine));
            angles[kMiddleAxis[order]] = middle(engine);
            const KQP::Matrix34 node = eulerRotation(order, angles);

            // Setting: the engine builds the node's rotation.
            KQ::KQMatrix4 set;
            set.setOrientationFromGeneralEulers(kEngineCodes[order], KQ::KQVector3(angles.x, angles.y, angles.z));
            EXPECT_TRUE(asMatrix34(set).compare(node, 2e-6f)) << "order " << order;

            // Reading: the engine's angles of the node's rotation give it back.
            KQ::KQVector3 read;
            asEngineMatrix(node).getGeneralEulersFromOrientation(kEngineCodes[order], read);
            EXPECT_TRUE(eulerRotation(order, KQP::Vector3(read.getX(), read.getY(), read.getZ())).compare(node, 5e-6f))
                << "order " << order;
            EXPECT_TRUE(KQP::equals(KQP::Vector3(read.getX(), read.getY(), read.getZ()), angles, 5e-4f))
                << "order " << order;
        }
    }
}

TEST(EulerRotationEngineTest, GimbalLockedRotationsReadBackToTheSameRotation)
{
    for (int order = 0; order < 6; ++order) {
        for (float sign : {1.0f, -1.0f}) {
            KQP::Vector3 angles(0.3f, -0.8f, 1.2f);
            angles[kMiddleAxis[order]] = sign * 1.5707964f;
            const KQP::Matrix34 node = eulerRotation(order, angles);
            KQ::KQVector3 read;
            asEngineMatrix(node).getGeneralEulersFromOrientation(kEngineCodes[order], read);
            EXPECT_TRUE(eulerRotation(order, KQP::Vector3(read.getX(), read.getY(), read.getZ())).compare(node, 5e-6f))
                << "order " << order << " sign " << sign;
        }
    }
}

} // namespace euler_rotation_engine_test
} // namespace sg
