// The math types against plain matrix products: Euler orders, quaternion
// and matrix conversions, and the general inverse.
#include "platform/zrf/ZRMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZRMathTest {

using ZR::XMatrix;
using ZR::XQuaternion;

// Builds the turn from the half-angle form of a quaternion without using XEulerAngles, which gives
// the Euler test a reference of its own. Axis 0 is x, 1 is y, and other values mean z.
XMatrix about(int axis, float angle)
{
    XQuaternion q;
    q.w = std::cos(angle / 2);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(angle / 2);
    return XMatrix::Rotation(q);
}

void expectNear(const XMatrix& a, const XMatrix& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(ZRMathTest, AQuarterTurnAboutZTakesXToY)
{
    const XMatrix m = about(2, float(M_PI / 2));
    // Row vectors: the x axis times the matrix is its first row.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(m[2], 0.0f, 1e-6f);
}

TEST(ZRMathTest, EulerAnglesApplyTheirAxesInTheOrderNamed)
{
    // The angles are all different and none is zero, so no two of the six orders give the same
    // matrix.
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    const XMatrix rx = about(0, x), ry = about(1, y), rz = about(2, z);
    struct Row {
        ZR::XRotationOrder order;
        XMatrix expected; // first turn first: row vectors multiply left to right
    };
    const Row rows[] = {
        {ZR::XRotationOrder::XYZ, rx * ry * rz}, {ZR::XRotationOrder::XZY, rx * rz * ry},
        {ZR::XRotationOrder::YXZ, ry * rx * rz}, {ZR::XRotationOrder::YZX, ry * rz * rx},
        {ZR::XRotationOrder::ZXY, rz * rx * ry}, {ZR::XRotationOrder::ZYX, rz * ry * rx},
    };
    for (const Row& row : rows) {
        // Adds the order's number to failures raised inside expectNear, which would otherwise name
        // just the element.
        SCOPED_TRACE(static_cast<int>(row.order));
        expectNear(XMatrix::Rotation(ZR::XEulerAngles{x, y, z, row.order}.AsQuaternion()), row.expected);
    }
}

TEST(ZRMathTest, TheRotationPartOfAComposedMatrixIsTheRotationComposed)
{
    // The middle three are half turns with w = 0, where a conversion that divides by w would break
    // down. The last is a general turn that is not of unit length until normalised.
    XQuaternion turns[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.2f, -0.5f, 0.4f, 0.7f}};
    for (XQuaternion q : turns) {
        q.Normalise();
        // The scale differs along each axis, so RotationPart has to remove it row by row; one
        // common factor would not do.
        const XMatrix m = XMatrix::Compose({1, 2, 3}, q, {2, 0.5f, 3});
        const XQuaternion back = m.RotationPart();
        // q and -q are one rotation.
        const float sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x, sign * q.x, 1e-5f);
        EXPECT_NEAR(back.y, sign * q.y, 1e-5f);
        EXPECT_NEAR(back.z, sign * q.z, 1e-5f);
        EXPECT_NEAR(back.w, sign * q.w, 1e-5f);
        EXPECT_FLOAT_EQ(m[13], 2.0f);
    }
}

TEST(ZRMathTest, TheInverseUndoesTheMatrixAndASingularOneGivesTheIdentity)
{
    const XMatrix m = XMatrix::Compose({4, -2, 7}, ZR::XEulerAngles{0.4f, 1.2f, -0.3f}.AsQuaternion(), {2, 3, 0.5f});
    // Both orders are checked, so the inverse holds as a left and as a right factor.
    expectNear(m * m.Inverse(), XMatrix{});
    expectNear(m.Inverse() * m, XMatrix{});

    XMatrix singular;
    // A zero in the first diagonal element makes the whole x row zero. The determinant is then 0
    // and no inverse exists.
    singular[0] = 0.0f;
    expectNear(singular.Inverse(), XMatrix{});
}

TEST(ZRMathTest, AZeroOrNonFiniteQuaternionNormalisesToTheIdentity)
{
    // Dividing by the length would give 0/0 for the first and spread NaN to every component of the
    // second.
    for (XQuaternion q : {XQuaternion{0, 0, 0, 0}, XQuaternion{NAN, 0, 0, 1}}) {
        q.Normalise();
        EXPECT_EQ(q.w, 1.0f);
        EXPECT_EQ(q.x, 0.0f);
    }
}

} // namespace ZRMathTest
