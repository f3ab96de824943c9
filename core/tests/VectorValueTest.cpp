// The 3D vector value: component access, tolerances, arithmetic, the matrix
// transforms, the engine rotations and the rotation vector between two
// directions.

#include "core/database/XDatabase.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace KQX::test {
namespace vector_value_test {

constexpr float Pi = 3.14159265f;

// A tolerance of 0 demands equal components. The tests pass it where values are merely copied or
// set, and keep the default where arithmetic may round.
void expectVector(const XVector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.X(), x, tolerance);
    EXPECT_NEAR(v.Y(), y, tolerance);
    EXPECT_NEAR(v.Z(), z, tolerance);
}

// The rows are the images of the x, y and z axes followed by the translation, so a point
// transforms as x * row0 + y * row1 + z * row2 + row3.
XMatrix rowMatrix(const XVector3& x, const XVector3& y, const XVector3& z, const XVector3& t)
{
    return XMatrix(x, y, z, t);
}

TEST(VectorValueTest, IsAnUnboundObjectOfTypeVector3WithoutNodeType)
{
    EXPECT_EQ(XVector3::TypeID, L"Vector3");
    EXPECT_EQ(XVector3::Definition.ObjectType(), L"Vector3");
    EXPECT_TRUE(XVector3::Definition.NodeTypes().empty());

    // The caller owns the object that CreateObject returns, hence the unique_ptr. Passing the ID
    // 42 must not bind the value: IsValid stays false below.
    std::unique_ptr<XObject> made(XVector3::Definition.CreateObject(XDatabase::Undefined, 42));
    auto* vector = dynamic_cast<XVector3*>(made.get());
    // This must stop the test on failure, because the next lines dereference the pointer.
    ASSERT_NE(vector, nullptr);
    EXPECT_FALSE(vector->IsValid());
    expectVector(*vector, 0, 0, 0, 0);
    EXPECT_EQ(vector->ObjectDefinition(), &XVector3::Definition);
}

TEST(VectorValueTest, IndexOutsideTheThreeComponentsReadsZero)
{
    const XVector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // Index 3 does not reach the w of the underlying vector; it counts as out of range just like
    // -1.
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(v[-1], 0);
    expectVector(v, 1, 2, 3, 0);
    EXPECT_EQ(v.AsVector().w, 0.0f);
}

TEST(VectorValueTest, ConstructorsAndSettersTakeXYZFromEveryForm)
{
    const float raw[] = {4, 5, 6};
    KQP::Vector3 platform(7, 8, 9);
    // A w that is clearly not zero shows that the constructor drops it instead of copying it
    // along.
    platform.w = 99.0f;
    expectVector(XVector3(raw), 4, 5, 6, 0);
    expectVector(XVector3(platform), 7, 8, 9, 0);
    EXPECT_EQ(XVector3(platform).AsVector().w, 0.0f);
    expectVector(XVector3(KQ::KQVector3(1, -2, 3)), 1, -2, 3, 0);

    XVector3 v;
    expectVector(v.Set(raw), 4, 5, 6, 0);
    expectVector(v.SetX(-1).SetY(-2).SetZ(-3), -1, -2, -3, 0);
    XVector3 target(9, 9, 9);
    // CopyTo returns the source, not the target, so a chained call would go on working on v.
    // Comparing addresses tells the two apart.
    EXPECT_EQ(&v.CopyTo(target), &v);
    expectVector(target, -1, -2, -3, 0);
    expectVector(v.SetZero(), 0, 0, 0, 0);
}

TEST(VectorValueTest, ZeroTestComparesTheToleranceWithTheSquaredLength)
{
    // The squares are 8.1e-7 here and 1.01e-6 in the next line, so the default tolerance falls
    // between them and amounts to a length of about 0.001.
    EXPECT_TRUE(XVector3(0.0009f, 0, 0).IsZero());
    EXPECT_FALSE(XVector3(0.001f, 0.0001f, 0).IsZero());
    // The squared length is 0.01. Comparing the plain length 0.1 with 0.011 would fail.
    EXPECT_TRUE(XVector3(0.1f, 0, 0).IsZero(0.011f));
    EXPECT_FALSE(XVector3(0.1f, 0, 0).IsZero(0.009f));
}

TEST(VectorValueTest, EqualityAllowsTheToleranceOnEachComponent)
{
    const XVector3 a(1, 2, 3);
    EXPECT_TRUE(a == XVector3(1, 2, 3.0000005f));
    EXPECT_TRUE(a != XVector3(1, 2.00001f, 3));
    // Each component is off by 0.05, within 0.06, although the distance between the two vectors is
    // about 0.087. The next line fails on z alone, which is off by 0.1.
    EXPECT_TRUE(a.IsEqual(XVector3(1.05f, 1.95f, 3.05f), 0.06f));
    EXPECT_FALSE(a.IsEqual(XVector3(1.05f, 1.95f, 3.1f), 0.06f));
}

TEST(VectorValueTest, MeasuresLengthsDistancesAndAngles)
{
    const XVector3 a(3, 4, 0);
    EXPECT_FLOAT_EQ(a.Magnitude(), 5);
    EXPECT_FLOAT_EQ(a.MagnitudeSquared(), 25);
    EXPECT_FLOAT_EQ(a.DistanceTo(XVector3(3, 4, 2)), 2);
    EXPECT_FLOAT_EQ(a.DistanceSquaredTo(XVector3(0, 0, 0)), 25);
    EXPECT_FLOAT_EQ(a.DotProduct(XVector3(1, 1, 7)), 7);
    EXPECT_TRUE(XVector3(0, 0, 1).IsNormal());
    EXPECT_FALSE(XVector3(0, 0, 1.1f).IsNormal());
    EXPECT_NEAR(XVector3(2, 0, 0).RelativeAngle(XVector3(0, 0, 5)), Pi / 2, 1e-6f);
    // The cosine is -3 / (sqrt(2) * 3), about -0.707, which is 135 degrees. The inputs need not be
    // of unit length.
    EXPECT_NEAR(XVector3(1, 1, 0).RelativeAngle(XVector3(-3, 0, 0)), 3 * Pi / 4, 1e-6f);
    // A zero vector has no direction; the angle is defined as 0 instead of dividing by a zero
    // length.
    EXPECT_EQ(XVector3(0, 0, 0).RelativeAngle(XVector3(1, 0, 0)), 0.0f);
    // The y component is ignored. What remains points along +z, a quarter turn from +x.
    EXPECT_NEAR(XVector3(0, 5, 1).PolarAngleXZ(), Pi / 2, 1e-6f);
}

TEST(VectorValueTest, ArithmeticWorksOnXYZAndChains)
{
    XVector3 v(1, 2, 3);
    // The one-argument forms change v itself: (1, 2, 3) becomes (2, 3, 4) and then (4, 6, 8),
    // which the next line subtracts away. The statements in this test depend on their order.
    expectVector(v.Add(XVector3(1, 1, 1)).Scale(2), 4, 6, 8);
    expectVector(v.Subtract(XVector3(4, 6, 8)), 0, 0, 0);
    // The two-argument forms overwrite v with a result taken from the arguments alone.
    expectVector(v.Add(XVector3(1, 2, 3), XVector3(-1, 0, 1)), 0, 2, 4);
    expectVector(v.Subtract(XVector3(1, 2, 3), XVector3(-1, 0, 1)), 2, 2, 2);
    expectVector(v.Negate(), -2, -2, -2);
    expectVector(v.Multiply(3, XVector3(1, 0, -1)), 3, 0, -3);
    // Right-handed: X x Y = Z, and the one-argument form is this x v.
    expectVector(v.CrossProduct(XVector3(1, 0, 0), XVector3(0, 1, 0)), 0, 0, 1);
    // v still holds (0, 0, 1) from the line before, so this is Z x X = Y.
    expectVector(v.CrossProduct(XVector3(1, 0, 0)), 0, 1, 0);
    expectVector(XVector3(1, 2, 3).CrossProduct(XVector3(4, 5, 6)), -3, 6, -3);
}

TEST(VectorValueTest, NormalizeGivesUnitLengthAndTurnsZeroIntoXAxis)
{
    expectVector(XVector3(0, 3, 4).Normalize(), 0, 0.6f, 0.8f);
    // Without the fallback this would divide by zero. The result is compared exactly.
    expectVector(XVector3(0, 0, 0).Normalize(), 1, 0, 0, 0);
}

TEST(VectorValueTest, InterpolationIsNotClamped)
{
    XVector3 v(0, 0, 0);
    // The short form starts from v itself, here the origin. The long forms below ignore v and
    // extrapolate: 1 + 2 * (2 - 1) = 3, and 1 - 1 * (2 - 1) = 0.
    expectVector(v.Interpolate(XVector3(2, 4, 6), 0.5f), 1, 2, 3);
    expectVector(v.Interpolate(XVector3(1, 0, 0), XVector3(2, 0, 0), 2.0f), 3, 0, 0);
    expectVector(v.Interpolate(XVector3(1, 0, 0), XVector3(2, 0, 0), -1.0f), 0, 0, 0);
}

TEST(VectorValueTest, SphericalInterpolationTurnsTheDirectionAndBlendsTheLength)
{
    XVector3 v;
    // Halfway, the lengths 1 and 2 blend to 1.5 and the direction lies at 45 degrees, so x and y
    // are equal. A linear blend would give (0.5, 1, 0) instead.
    v.SphericalInterpolate(XVector3(1, 0, 0), XVector3(0, 2, 0), 0.5f);
    EXPECT_NEAR(v.Magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(v.X(), v.Y(), 1e-5f);
    EXPECT_NEAR(v.Z(), 0, 1e-6f);
    // A zero endpoint falls back to the linear interpolation.
    expectVector(v.SphericalInterpolate(XVector3(0, 0, 0), XVector3(0, 2, 0), 0.25f), 0, 0.5f, 0);
}

TEST(VectorValueTest, MatrixMultiplyMovesAPointAndRotateIgnoresTheTranslation)
{
    // Turns X into Y, Y into -X, and moves by (10, 20, 30).
    const XMatrix m = rowMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30});
    // The rotated part is 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 1) = (-2, 1, 3); adding the
    // translation gives (8, 21, 33).
    expectVector(XVector3(1, 2, 3).Multiply(m), 8, 21, 33);
    expectVector(XVector3(1, 2, 3).Rotate(m), -2, 1, 3);
}

TEST(VectorValueTest, EngineRotationsTurnCounterClockwiseSeenFromTheAxisTip)
{
    // The three quarter turns follow the cycle X to Y, Y to Z, Z to X. A swapped sign in one of
    // them would negate its result.
    expectVector(XVector3(1, 0, 0).RotateZ(Pi / 2), 0, 1, 0);
    expectVector(XVector3(0, 1, 0).RotateX(Pi / 2), 0, 0, 1);
    expectVector(XVector3(0, 0, 1).RotateY(Pi / 2), 1, 0, 0);
    // The axis need not be of unit length.
    expectVector(XVector3(1, 0, 0).RotateAxisAngle(XVector3(0, 0, 5), Pi), -1, 0, 0);
}

// The expected vector points along the rotation axis, and its length is the angle in radians.
struct AxisCase {
    XVector3 a;
    XVector3 b;
    XVector3 expected;
};

TEST(VectorValueTest, RotationAxisIsTheRotationVectorFromAToB)
{
    // The axis follows a x b: X x Z = -Y, hence the negative y in the second row. For opposite
    // vectors the cross product vanishes and any perpendicular axis would do, so those rows pin
    // the one that is chosen: Y for vectors along x or z, and -Z for one along y.
    const AxisCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, Pi / 2}},
        {{2, 0, 0}, {0, 0, 3}, {0, -Pi / 2, 0}},
        {{1, 0, 0}, {1, 1, 0}, {0, 0, Pi / 4}},
        // Same direction, and a vector shorter than the tolerance.
        {{2, 0, 0}, {3, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 1e-6f, 0}, {0, 0, 0}},
        // Opposite: a half turn about a unit axis perpendicular to a.
        {{1, 0, 0}, {-1, 0, 0}, {0, Pi, 0}},
        {{-1, 0, 0}, {1, 0, 0}, {0, Pi, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, 0, -Pi}},
        {{0, 0, 3}, {0, 0, -2}, {0, Pi, 0}},
    };
    for (const AxisCase& c : cases) {
        // expectVector reports failures at its own lines, so the trace is what identifies the row.
        SCOPED_TRACE(testing::Message() << "a (" << c.a.X() << ", " << c.a.Y() << ", " << c.a.Z() << ") b (" << c.b.X()
                                        << ", " << c.b.Y() << ", " << c.b.Z() << ")");
        // A start value other than zero proves that the zero results are written and not just left
        // over.
        XVector3 axis(7, 7, 7);
        expectVector(axis.RotationAxis(c.a, c.b), c.expected.X(), c.expected.Y(), c.expected.Z());
    }
}

TEST(VectorValueTest, RotationAxisOfNearlyParallelVectorsStaysFinite)
{
    // The cosine of nearly parallel, non-unit vectors can round past 1.
    for (int i = 1; i <= 2000; ++i) {
        const float s = 0.37f * static_cast<float>(i);
        // b is 2.1 times a, with y nudged by 4e-5. The true angle is therefore tiny, and varying s
        // from 0.37 to 740 tries many different roundings of the cosine.
        const XVector3 a(s, 1.3f * s, 0.7f * s);
        const XVector3 b(2.1f * s, 2.73f * s + 4e-5f, 1.47f * s);
        XVector3 axis;
        axis.RotationAxis(a, b);
        // An arc cosine of a value past 1 is NaN, which would spread into each component of the
        // axis.
        ASSERT_TRUE(std::isfinite(axis.X()) && std::isfinite(axis.Y()) && std::isfinite(axis.Z())) << "s " << s;
        EXPECT_LT(axis.Magnitude(), 0.01f) << "s " << s;
    }
}

TEST(VectorValueTest, ConstructorFromQuaternionReadsEulerAnglesWhileSetCopiesXYZ)
{
    XQuaternion q;
    q.SetRotationEulerAngles(0.3f, -0.2f, 0.5f);
    expectVector(XVector3(q), 0.3f, -0.2f, 0.5f);
    XVector3 copied;
    // Set takes the raw x, y and z of the quaternion and computes no angles, so it must match
    // exactly.
    expectVector(copied.Set(q), q.X(), q.Y(), q.Z(), 0);
}

// The space conversions re-express a point: rotated and moved by the
// matrix's rows, and back again.
TEST(VectorValueTest, SpaceConversionsReExpressAPoint)
{
    // A parent turned a quarter about Z and moved to (5, 5, 5): its local
    // x axis points along the world's y.
    const XMatrix parent = rowMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5});
    // The local x axis maps to (0, 1, 0), and adding (5, 5, 5) gives (5, 6, 5). The next line
    // undoes this: subtract the translation first, then turn back.
    expectVector(XVector3(1, 0, 0).ConvertToWorldSpace(parent), 5, 6, 5);
    expectVector(XVector3(5, 6, 5).ConvertToLocalSpace(parent), 1, 0, 0);
    // A pure translation round-trips.
    const XMatrix moved = rowMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -3, 4});
    XVector3 point(0.5f, 1.5f, -2.0f);
    // The conversion changes point in place, so the next line starts from (2.5, -1.5, 2) and must
    // return to the original.
    expectVector(point.ConvertToWorldSpace(moved), 2.5f, -1.5f, 2.0f);
    expectVector(point.ConvertToLocalSpace(moved), 0.5f, 1.5f, -2.0f);
    // From the parent's space into itself changes nothing; into the moved
    // space goes through the world.
    XVector3 same(0.2f, 0.1f, -0.3f);
    expectVector(same.ConvertParentSpace(parent, parent), 0.2f, 0.1f, -0.3f);
    // From parent to world, (1, 0, 0) becomes (5, 6, 5); subtracting the translation (2, -3, 4) of
    // the target space leaves (3, 9, 1).
    expectVector(XVector3(1, 0, 0).ConvertParentSpace(parent, moved), 3, 9, 1);
}

} // namespace vector_value_test
} // namespace KQX::test
