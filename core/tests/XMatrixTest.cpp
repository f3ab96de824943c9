// The matrix value: construction and its fourth components, the identity and
// equality tests, inversion and transposition, rotation orders, rotations
// round-tripped through Euler angles and quaternions, the space conversions
// and mirroring.

#include "core/values/XMatrix.h"

#include "core/database/XDatabase.h"

#include "platform/kqutils/KQMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace KQX {

// Reaches the private order conversions.
class XMatrixTestAccess {
public:
    // XMatrix has to befriend this class by its name and namespace, so renaming it or moving it
    // into the test namespace would break the access.
    static int toCode(int order) { return XMatrix::convertToMathEngineRotationOrder(order); }
    static int toCode(const std::wstring& name) { return XMatrix::convertToMathEngineRotationOrder(name); }
    static int fromCode(int code) { return XMatrix::convertFromMathEngineRotationOrder(code); }
};

namespace test {
namespace x_matrix_test {

constexpr float kPi = 3.14159265f;

// Checks x, y and z only. Tests that care about the fourth component read w directly or use
// sameFloats.
void expectRow(const XVector3& row, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(row.X(), x, tolerance);
    EXPECT_NEAR(row.Y(), y, tolerance);
    EXPECT_NEAR(row.Z(), z, tolerance);
}

// Compares all sixteen floats exactly, the fourth components included.
bool sameFloats(const KQP::Matrix34& a, const KQP::Matrix34& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.rows[r][c] != b.rows[r][c])
                return false;
    return true;
}

/// A matrix with every float distinct, fourth components included.
KQP::Matrix34 distinctFloats()
{
    KQP::Matrix34 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.rows[r][c] = 1.5f + static_cast<float>(4 * r + c);
    return m;
}

/// Random rotations with a scale and translation, reproducible.
class RandomTransforms {
public:
    XMatrix rotation()
    {
        // The axis is not normalised here; the axis and angle constructor copes with other
        // lengths.
        XVector3 axis(m_unit(m_engine), m_unit(m_engine), m_unit(m_engine));
        return XMatrix(axis, m_angle(m_engine));
    }
    XVector3 vector() { return XVector3(m_unit(m_engine), m_unit(m_engine), m_unit(m_engine)); }

private:
    // The fixed seed gives each new object the same sequence, so a failing index in one test can
    // be reproduced by running it again.
    std::mt19937 m_engine{20261214u};
    std::uniform_real_distribution<float> m_unit{-1.0f, 1.0f};
    std::uniform_real_distribution<float> m_angle{-kPi, kPi};
};

TEST(XMatrixTest, ConstructorsFillTheRowsAndWriteZeroFourthComponents)
{
    // The 91 to 94 in every fourth place are markers: they must not reach the w of a row, nor
    // shift the elements that follow.
    const float values[16] = {1, 2, 3, 91, 4, 5, 6, 92, 7, 8, 9, 93, 10, 11, 12, 94};
    const double doubles[16] = {1, 2, 3, 91, 4, 5, 6, 92, 7, 8, 9, 93, 10, 11, 12, 94};
    const KQutils::Vector<float> sixteen(values, values + 16);
    const XMatrix fromFloats(values);
    const XMatrix fromDoubles(doubles);
    const XMatrix fromVector(sixteen);
    const XMatrix fromRows(XVector3(1, 2, 3), XVector3(4, 5, 6), XVector3(7, 8, 9), XVector3(10, 11, 12));
    KQ::KQMatrix4 engine(KQ::KQVector4(1, 2, 3, 91), KQ::KQVector4(4, 5, 6, 92), KQ::KQVector4(7, 8, 9, 93),
                         KQ::KQVector4(10, 11, 12, 94));
    const XMatrix fromEngine(engine);
    for (const XMatrix* m : {&fromFloats, &fromDoubles, &fromVector, &fromRows, &fromEngine}) {
        for (int r = 0; r < 4; ++r) {
            // Row r holds 3r + 1 to 3r + 3, so row 2 is (7, 8, 9). This matches the sources once
            // their fourth places are skipped.
            expectRow(XVector3(m->AsMatrix().rows[r]), 3.0f * r + 1, 3.0f * r + 2, 3.0f * r + 3);
            EXPECT_EQ(m->AsMatrix().rows[r].w, 0.0f) << "row " << r;
        }
    }
}

TEST(XMatrixTest, WrongSizedFloatVectorAndDefaultGiveTheIdentity)
{
    // Sixteen is the one accepted size; even 12 floats, enough for four rows of three, are
    // refused. The fill value 5 would spoil the identity if part of the vector were copied.
    for (size_t size : {0u, 12u, 15u, 17u}) {
        const KQutils::Vector<float> values(size, 5.0f);
        EXPECT_TRUE(XMatrix(values).IsIdentity()) << size;
    }
    const XMatrix identity;
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_TRUE(identity.IsIsotropic());
    // IsValid tells whether the object is bound to a database, not whether its numbers are usable.
    // A plain value is unbound.
    EXPECT_FALSE(identity.IsValid());
}

TEST(XMatrixTest, CopiesKeepAllSixteenFloatsAndStayUnbound)
{
    // Unlike the constructors from arrays and rows, the one from a platform matrix keeps the
    // fourth components as given.
    const XMatrix source(distinctFloats());
    EXPECT_TRUE(sameFloats(source.AsMatrix(), distinctFloats()));
    const XMatrix copy(source);
    XMatrix assigned;
    assigned = source;
    XMatrix set;
    set.Set(distinctFloats());
    // The copy constructor, the assignment and Set are separate paths, and each must carry the
    // floats without binding the result.
    const XMatrix* copies[] = {&copy, &assigned, &set};
    for (const XMatrix* m : copies) {
        EXPECT_TRUE(sameFloats(m->AsMatrix(), source.AsMatrix()));
        EXPECT_FALSE(m->IsValid());
        EXPECT_EQ(m->ObjectID(), XObject::InvalidID);
    }
}

TEST(XMatrixTest, DefinitionMakesIdentityValuesOfTypeMatrix)
{
    EXPECT_EQ(XMatrix::Definition.ObjectType(), L"Matrix");
    const std::unique_ptr<XObject> made(XMatrix::Definition.CreateObject(XDatabase::Undefined, 7));
    const auto* matrix = dynamic_cast<XMatrix*>(made.get());
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(matrix->IsIdentity());
    EXPECT_EQ(matrix->ObjectDefinition(), &XMatrix::Definition);
}

TEST(XMatrixTest, EngineFormHasAnAffineFourthColumnAndWritesBackZeros)
{
    XMatrix m(distinctFloats());
    const KQ::KQMatrix4 engine = m.AsMathEngineMatrix();
    // The stored fourth components, 4.5 to 16.5, are ignored on the way to the engine, which gets
    // the column (0, 0, 0, 1) of an affine transform.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(engine[r][3], r == 3 ? 1.0f : 0.0f);
    // Translate stands for the operations that pass through the engine form. The fourth components
    // that were there before are gone afterwards and read 0.
    m.Translate(XVector3(1, 1, 1));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m.AsMatrix().rows[r].w, 0.0f);
    expectRow(m.Translation(), 13.5f + 1, 14.5f + 1, 15.5f + 1);
}

TEST(XMatrixTest, IsIdentityComparesSummedDeviationsWithTheTolerance)
{
    struct Case {
        XVector3 translation;
        float xx;
        float tolerance;
        bool identity;
    };
    // The deviations add up: 1e-6 in one place passes, as the limit itself is allowed, but 1e-6 in
    // two places makes 2e-6 and fails. Likewise 0.3 + 0.3 = 0.6 passes under 0.7. NaN fails
    // because comparisons with it are false.
    const Case cases[] = {
        {XVector3(1e-6f, 0, 0), 1.0f, 1e-6f, true},
        {XVector3(1e-6f, 1e-6f, 0), 1.0f, 1e-6f, false},
        {XVector3(0, 0, 0), 1.0f + 2e-6f, 1e-6f, false},
        {XVector3(0.3f, 0.3f, 0), 1.0f, 0.7f, true},
        {XVector3(NAN, 0, 0), 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        XMatrix m;
        m.SetTranslation(c.translation).SetXAxis(c.xx, 0, 0);
        EXPECT_EQ(m.IsIdentity(c.tolerance), c.identity) << c.translation.X() << " " << c.xx;
    }
}

TEST(XMatrixTest, EqualityTestsTheirOwnRowsWithinTheTolerance)
{
    const XMatrix a(distinctFloats());
    XMatrix movedT(a), turned(a);
    // One copy differs in the translation alone and the other in a single axis, so each partial
    // test must notice its own rows and overlook the rest.
    movedT.SetTranslation(0, 0, 0);
    turned.SetYAxis(0, 0, 0);
    EXPECT_TRUE(a.IsRotationEqual(movedT));
    EXPECT_FALSE(a.IsTranslationEqual(movedT));
    EXPECT_TRUE(a.IsTranslationEqual(turned));
    EXPECT_FALSE(a.IsRotationEqual(turned));
    EXPECT_TRUE(a != movedT);
    XMatrix near(a);
    // The shift of 5e-7 is a few float steps at 1.5. It lies inside the default tolerance but far
    // outside 1e-8.
    near.SetXAxis(a.XAxis().X() + 5e-7f, a.XAxis().Y(), a.XAxis().Z());
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a.IsEqual(near, 1e-8f));
    // A NaN element is never within any tolerance.
    XMatrix broken(a);
    broken.SetTranslation(NAN, a.Translation().Y(), a.Translation().Z());
    EXPECT_FALSE(a.IsTranslationEqual(broken, 1e30f));
    EXPECT_FALSE(a == broken);
}

TEST(XMatrixTest, IsotropicOnlyForUniformScales)
{
    XMatrix scaled;
    scaled.ScaleBy(2.0f);
    EXPECT_TRUE(scaled.IsIsotropic());
    EXPECT_FALSE(XMatrix().ScaleBy(XVector3(2, 2, 3)).IsIsotropic());
    RandomTransforms random;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(random.rotation().IsIsotropic());
    EXPECT_FALSE(XMatrix().RotateZ(0.25f).IsIsotropic());
}

TEST(XMatrixTest, TransposeTwiceRestoresEveryFloatExactly)
{
    // Set from floats: distinct rows with zero fourth components.
    const float values[16] = {1.5f, 2.5f, 3.5f, 0, 4.5f, 5.5f, 6.5f, 0, 7.5f, 8.5f, 9.5f, 0, 1.25f, -2.5f, 3.75f, 0};
    // The translation (1.25, -2.5, 3.75) differs from the other values, so it can be recognised
    // after it moves to the fourth column.
    XMatrix m(values);
    const KQP::Matrix34 before = m.AsMatrix();
    m.Transpose();
    // The translation has gone to the fourth column and the zero fourth
    // components have come to the translation row.
    expectRow(m.Translation(), 0, 0, 0);
    EXPECT_EQ(m.AsMatrix().rows[0].w, 1.25f);
    EXPECT_EQ(m.AsMatrix().rows[1].w, -2.5f);
    EXPECT_EQ(m.AsMatrix().rows[2].w, 3.75f);
    EXPECT_EQ(m.AsMatrix().rows[0].y, before.rows[1].x);
    m.Transpose();
    EXPECT_TRUE(sameFloats(m.AsMatrix(), before));

    // With fourth components other than zero the whole 4x4 block takes part. Transposing only
    // swaps floats, so nothing may round.
    XMatrix full(distinctFloats());
    full.Transpose().Transpose();
    EXPECT_TRUE(sameFloats(full.AsMatrix(), distinctFloats()));
    XMatrix t3(distinctFloats());
    t3.Transpose3x3();
    // Just the rotation block is transposed here: the x of row 2 takes the z of row 0, which is
    // 3.5.
    EXPECT_EQ(t3.AsMatrix().rows[2].x, distinctFloats().rows[0].z);
    t3.Transpose3x3();
    EXPECT_TRUE(t3.IsEqual(XMatrix(distinctFloats()), 0.0f));
}

TEST(XMatrixTest, InvertUndoesTheTransformAndLeavesSingularMatricesAlone)
{
    RandomTransforms random;
    for (int i = 0; i < 10; ++i) {
        XMatrix m = random.rotation();
        // Uneven scales make sure that a plain transpose would not pass as the inverse. The
        // determinant is 2 * 0.5 * 3 = 3, well away from singular.
        m.ScaleBy(XVector3(2.0f, 0.5f, 3.0f)).SetTranslation(random.vector());
        XMatrix inverse(m);
        inverse.Invert();
        // Multiply overwrites the temporary with the product of its two arguments, which must be
        // the identity.
        EXPECT_TRUE(XMatrix().Multiply(m, inverse).IsEqual(XMatrix(), 1e-5f)) << i;
        EXPECT_NEAR(m.Determinant() * inverse.Determinant(), 1.0f, 1e-5f);
    }
    XMatrix zero;
    // A zero matrix has no inverse, so Invert must leave it as it is instead of dividing by a zero
    // determinant.
    zero.SetZero().Invert();
    EXPECT_TRUE(zero.IsEqual(XMatrix().SetZero(), 0.0f));

    XMatrix world(distinctFloats());
    // Going to local space multiplies by the inverse of the parent. Since a singular parent stays
    // unchanged by the inversion, the result is world times the zero matrix itself.
    const XMatrix local = XMatrix::MatrixTransformToLocalSpace(world, XMatrix().SetZero());
    EXPECT_TRUE(local.IsEqual(XMatrix().Multiply(world, XMatrix().SetZero()), 0.0f));
}

TEST(XMatrixTest, RotationOrdersMapToEngineCodesAndBack)
{
    struct Case {
        int order;
        std::wstring name;
        int code;
    };
    // The engine codes are even and do not rise with the order: order 2 is code 6 and order 3 is
    // code 4. The mapping therefore has to be tabulated, not calculated by doubling.
    const Case cases[] = {
        {0, L"XYZ", 0}, {1, L"XZY", 2}, {2, L"YXZ", 6}, {3, L"YZX", 4}, {4, L"ZXY", 8}, {5, L"ZYX", 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XMatrixTestAccess::toCode(c.order), c.code);
        EXPECT_EQ(XMatrixTestAccess::toCode(c.name), c.code);
        EXPECT_EQ(XMatrixTestAccess::fromCode(c.code), c.order);
    }
    // Unknown orders fall back to code 0, which is XYZ, and report no error.
    for (int order : {-1, 6, 100})
        EXPECT_EQ(XMatrixTestAccess::toCode(order), 0) << order;
    // Names must match exactly: lower case, a shortened name and a trailing space all fall back to
    // XYZ.
    for (const std::wstring name : {L"xyz", L"", L"XY", L"XYZ "})
        EXPECT_EQ(XMatrixTestAccess::toCode(name), 0);
    // Odd codes and codes out of range fall back to order 0.
    for (int code : {1, 3, 12, -2})
        EXPECT_EQ(XMatrixTestAccess::fromCode(code), 0) << code;
}

TEST(XMatrixTest, EulerAnglesRoundTripInEveryOrderAndNamesMatchNumbers)
{
    const wchar_t* names[] = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
    // All three angles are smaller than a quarter turn, so the angles read back are these same
    // ones and not another triple that describes the same rotation.
    const XVector3 angles(0.4f, -0.7f, 1.1f);
    XMatrix previous;
    for (int order = 0; order < 6; ++order) {
        XMatrix byNumber, byName;
        // The translation is set first to show that setting the rotation leaves it alone.
        byNumber.SetTranslation(1, 2, 3).SetRotationEulerAngles(angles, order);
        byName.SetRotationEulerAngles(angles, names[order]);
        EXPECT_TRUE(byNumber.IsRotationEqual(byName, 0.0f)) << order;
        expectRow(byNumber.Translation(), 1, 2, 3);
        const XVector3 back = byNumber.RotationEulerAngles(order);
        expectRow(back, angles.X(), angles.Y(), angles.Z(), 1e-5f);
        XMatrix rebuilt;
        rebuilt.SetRotationEulerAngles(back, order);
        EXPECT_TRUE(rebuilt.IsRotationEqual(byNumber, 1e-5f)) << order;
        // A round trip would also succeed if two orders were mapped to the same one, so
        // neighbouring orders must give different matrices. Order 0 has no predecessor to compare
        // with.
        if (order > 0) {
            EXPECT_FALSE(byNumber.IsRotationEqual(previous, 1e-3f)) << "order " << order << " same as the one before";
        }
        previous = byNumber;
    }
    XMatrix lower, zero;
    // An unknown name and a call without an order must both end at order 0, so the two matrices
    // are equal to the last bit.
    lower.SetRotationEulerAngles(angles, L"xyz");
    zero.SetRotationEulerAngles(angles);
    EXPECT_TRUE(lower.IsEqual(zero, 0.0f));
}

TEST(XMatrixTest, QuaternionRoundTripsRestoreRandomRotations)
{
    RandomTransforms random;
    for (int i = 0; i < 50; ++i) {
        const XMatrix rotation = random.rotation();
        XMatrix scaled(rotation);
        // The scales are uneven but positive, so they distort the axis lengths without mirroring.
        // The quaternion must come out free of them, with unit length.
        scaled.ScaleBy(XVector3(2.0f, 3.0f, 0.5f)).SetTranslation(random.vector());
        const XQuaternion q = scaled.RotationQuaternion();
        EXPECT_NEAR(q.X() * q.X() + q.Y() * q.Y() + q.Z() * q.Z() + q.W() * q.W(), 1.0f, 1e-5f);
        const XMatrix back(q);
        // Matrices are compared rather than quaternions because q and -q describe the same turn.
        // The reference is the rotation before scaling.
        EXPECT_TRUE(back.IsRotationEqual(rotation, 2e-5f)) << i;
        EXPECT_TRUE(back.IsTranslationEqual(XMatrix(), 0.0f));
    }
}

TEST(XMatrixTest, QuaternionAndAxisAngleAgreeOnTheTurn)
{
    // A quarter turn about Z takes X to Y: (0, 0, sin 45, cos 45).
    const XQuaternion q(0.0f, 0.0f, std::sin(kPi / 4), std::cos(kPi / 4));
    const XMatrix fromQuat(q);
    // The axis of length 5 is deliberate: it must turn by the same angle as a unit axis, and
    // RotationAxis below gives the unit axis back.
    const XMatrix fromAxis(XVector3(0, 0, 5), kPi / 2);
    expectRow(fromQuat.XAxis(), 0, 1, 0);
    EXPECT_TRUE(fromQuat.IsEqual(fromAxis, 1e-6f));
    expectRow(fromAxis.RotationAxis(), 0, 0, 1);
    EXPECT_NEAR(fromAxis.RotationAngle(), kPi / 2, 1e-6f);
    // A zero axis turns about X.
    expectRow(XMatrix(XVector3(0, 0, 0), kPi / 2).YAxis(), 0, 0, 1);
}

TEST(XMatrixTest, RotateByQuaternionTurnsBeforeTheMatrix)
{
    RandomTransforms random;
    for (int i = 0; i < 10; ++i) {
        XMatrix m = random.rotation();
        m.SetTranslation(random.vector());
        const XQuaternion q = random.rotation().RotationQuaternion();
        XMatrix turned(m);
        turned.RotateByQuaternion(q);
        // The left factor acts first, so this reference applies the quaternion and then m. With
        // the factors exchanged, the translation would be turned too.
        const XMatrix expected = XMatrix().Multiply(XMatrix(q), m);
        EXPECT_TRUE(turned.IsRotationEqual(expected, 1e-5f)) << i;
        EXPECT_TRUE(turned.IsTranslationEqual(m, 0.0f));
    }
}

TEST(XMatrixTest, StaticEulerRotationTurnsInTheOrdersSequence)
{
    const float a = 0.3f, b = -0.8f, c = 1.2f;
    const XVector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Case {
        int order;
        XVector3 first, second, third;
    };
    // The angles belong to positions in the sequence, not to fixed axes: a goes with the first
    // axis of the order, b with the second and c with the third. In order 4 a is therefore the
    // turn about z.
    const Case cases[] = {{0, x, y, z}, {1, x, z, y}, {2, y, x, z}, {3, y, z, x}, {4, z, x, y}, {5, z, y, x}};
    XMatrix start;
    start.SetTranslation(4, 5, 6);
    for (const Case& s : cases) {
        XMatrix expected(start);
        // The reference makes the three turns one after another on the same start matrix,
        // translation included.
        expected.RotateByAxisAngle(s.first, a).RotateByAxisAngle(s.second, b).RotateByAxisAngle(s.third, c);
        const XMatrix result = XMatrix::MatrixRotateByEulerAngles(start, XVector3(a, b, c), s.order);
        EXPECT_TRUE(result.IsEqual(expected, 1e-6f)) << s.order;
    }
    const XMatrix aboutZ = XMatrix::MatrixRotateByEulerAngles(XMatrix(), XVector3(a, 0, 0), 4);
    EXPECT_TRUE(aboutZ.IsEqual(XMatrix().RotateZ(a), 1e-6f));
    expectRow(aboutZ.XAxis(), std::cos(a), std::sin(a), 0);
    // An order outside 0 to 5 returns the start matrix unchanged. The conversion to engine codes
    // behaves differently and falls back to XYZ.
    for (int order : {6, -1})
        EXPECT_TRUE(XMatrix::MatrixRotateByEulerAngles(start, XVector3(a, b, c), order).IsEqual(start, 0.0f));
}

TEST(XMatrixTest, ProductsApplyTheLeftMatrixFirst)
{
    XMatrix local;
    local.SetTranslation(1, 0, 0);
    XMatrix parent;
    parent.RotateZ(kPi / 2).SetTranslation(0, 0, 10);
    const XMatrix world = XMatrix::MatrixTransformToWorldSpace(local, parent);
    // The local offset (1, 0, 0) is turned to (0, 1, 0) by the parent and then moved by (0, 0,
    // 10). The reversed product would give (1, 0, 10).
    expectRow(world.Translation(), 0, 1, 10);
    EXPECT_TRUE(XMatrix::MatrixTransformToLocalSpace(world, parent).IsEqual(local, 1e-6f));

    // The member functions change the matrix in place and must agree with the static functions,
    // out to the world and back again.
    XMatrix viaEngine(local);
    viaEngine.ConvertToWorldSpace(parent);
    EXPECT_TRUE(viaEngine.IsEqual(world, 1e-6f));
    viaEngine.ConvertToLocalSpace(parent);
    EXPECT_TRUE(viaEngine.IsEqual(local, 1e-6f));
    // Re-expressing a matrix given in the parent's space in the world space
    // (the identity) is the world matrix.
    XMatrix reexpressed(local);
    reexpressed.ConvertParentSpace(parent, XMatrix());
    EXPECT_TRUE(reexpressed.IsEqual(world, 1e-6f));
}

TEST(XMatrixTest, ScalingAndOrthonormalizing)
{
    XMatrix m;
    // ScaleBy comes last to show that it stretches the axes and leaves the translation alone.
    // Scale then reads the lengths of the three rows, even though they are turned.
    m.RotateY(0.5f).SetTranslation(7, 8, 9).ScaleBy(XVector3(2, 3, 4));
    expectRow(m.Scale(), 2, 3, 4, 1e-6f);
    expectRow(m.Translation(), 7, 8, 9);
    m.Orthonormalize();
    expectRow(m.Scale(), 1, 1, 1, 1e-6f);
    // Removing the scale must give back the original turn and not just some set of perpendicular
    // axes.
    EXPECT_TRUE(m.IsRotationEqual(XMatrix().RotateY(0.5f), 1e-6f));
    XMatrix degenerate;
    degenerate.SetZero().Orthonormalize();
    // Both zero rows normalise to (1, 0, 0), so their cross product is zero.
    expectRow(degenerate.XAxis(), 1, 0, 0);
    expectRow(degenerate.YAxis(), 1, 0, 0);
    expectRow(degenerate.ZAxis(), 0, 0, 0);
}

TEST(XMatrixTest, MirrorReflectsAndFlipsAxes)
{
    XMatrix m;
    // The first argument reflects across x, which negates the x of the axes and of the
    // translation. The second then flips the y axis row only, so the translation keeps its y of 2.
    m.SetTranslation(1, 2, 3).Mirror(XMatrix::MirrorX, XMatrix::MirrorY);
    expectRow(m.XAxis(), -1, 0, 0);
    expectRow(m.YAxis(), 0, -1, 0);
    expectRow(m.ZAxis(), 0, 0, 1);
    expectRow(m.Translation(), -1, 2, 3);
    // The reflection and the flip each change the sign of the determinant. Together they keep the
    // handedness, so the result is still a rotation.
    EXPECT_NEAR(m.Determinant(), 1.0f, 1e-6f);

    // An axis outside 0 to 2 skips its step.
    XMatrix skipped(distinctFloats());
    // Even the fourth components must survive, so a skipped step may not pass the matrix through
    // the engine form, which would clear them.
    skipped.MirrorRotation(3, -1).MirrorTranslation(7);
    EXPECT_TRUE(sameFloats(skipped.AsMatrix(), distinctFloats()));
    XMatrix flipOnly;
    // The two steps are independent: skipping the reflection with -1 still flips the z axis.
    flipOnly.MirrorRotation(-1, XMatrix::MirrorZ);
    expectRow(flipOnly.ZAxis(), 0, 0, -1);
}

TEST(XMatrixTest, MirrorThroughAPlaneReflectsPointsAcrossIt)
{
    // The plane x = 0 (normal (1, 0, 0), offset 0).
    const XQuaternion plane(1.0f, 0.0f, 0.0f, 0.0f);
    XMatrix m;
    m.RotateZ(0.3f).SetTranslation(2, 3, 4);
    const XMatrix before(m);
    m.Mirror(plane);
    expectRow(m.Translation(), -2, 3, 4);
    // Reflecting across x = 0 negates the x component of each row and keeps the others. Without a
    // second flip the determinant becomes -1.
    expectRow(m.XAxis(), -before.XAxis().X(), before.XAxis().Y(), before.XAxis().Z());
    EXPECT_NEAR(m.Determinant(), -1.0f, 1e-6f);
    // A reflection is its own inverse, so the second call must restore the matrix.
    m.Mirror(plane);
    EXPECT_TRUE(m.IsEqual(before, 1e-6f));
}

} // namespace x_matrix_test
} // namespace test
} // namespace KQX
