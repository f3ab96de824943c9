/*
 * Checks the matrix that a node computes from position, rotation, scale and rotation order. The
 * tests build on one another: fixed quarter turns settle the sign of each axis, then single-axis
 * outputs of the node itself serve as factors for the expected product of each order. Scale and
 * default values follow, and the last test checks that a change of an input marks the output dirty
 * until it is read again.
 */
#include "scenegraph/nodetypes/EulerTransformNode.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace sg {
namespace euler_transform_node_test {

using E = EulerTransformNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::nearMatrix;
using test::rowsMatrix;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TEST(EulerTransformNodeType, GoldenTable)
{
    const test::GoldenRow rows[] = {
        {8, L"PositionInput", db::AT_VECTOR3},
        {9, L"RotationInput", db::AT_VECTOR3},
        {10, L"ScaleInput", db::AT_VECTOR3},
        test::enumRow(11, L"RotationOrderInput", 0, {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"}),
        {12, L"MatrixOutput", db::AT_MATRIX34},
    };
    // The 8 is the index of the first row, after the scene node's own members.
    test::expectOptionRows(EulerTransformNode::Def, 8, rows);
}

// Builds nodes in the fixture's scene and reads their matrix, so that a test can state inputs and
// result in one expression.
class EulerTransformNodeTest : public test::SceneFixture {
protected:
    // The order goes in as a plain int, which lets a test pass a value outside the six names.
    // Scale has to be given, because its default of zero would flatten the rotation rows.
    EulerTransformNode* makeEuler(const Vector3& position, const Vector3& rotation, const Vector3& scale, int order)
    {
        auto* node = new EulerTransformNode(L"Euler");
        scene.getRootNodes().add(node);
        node->option<E::PositionInput>()->setValue(position);
        node->option<E::RotationInput>()->setValue(rotation);
        node->option<E::ScaleInput>()->setValue(scale);
        node->option<E::RotationOrderInput>()->setValue(order);
        return node;
    }
    // Calling the attribute brings it up to date before the matrix is returned by value.
    static Matrix34 output(EulerTransformNode& node) { return (*node.option<E::MatrixOutput>())(); }
};

TEST_F(EulerTransformNodeTest, ExamplesOfTheAxisMatricesAndTheirOrder)
{
    const Vector3 unit(1, 1, 1);
    // Z(pi/2) keeps its own sign convention: row 0 is (0, -1, 0).
    EXPECT_TRUE(nearMatrix(output(*makeEuler({1, 2, 3}, {0, 0, kHalfPi}, unit, 0)),
                           rowsMatrix({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3})));
    // X and Z put -sin above the diagonal in the plane they turn. So does Y in row 0, which makes
    // it turn in the opposite sense to the other two under a cyclic change of axes; swapping in a
    // textbook matrix for one axis would break this.
    EXPECT_TRUE(test::nearVector(output(*makeEuler({}, {kHalfPi, 0, 0}, unit, 0)).rows[1], {0, 0, -1}));
    EXPECT_TRUE(test::nearVector(output(*makeEuler({}, {0, kHalfPi, 0}, unit, 0)).rows[0], {0, 0, -1}));

    // Angles (0, p, q): "XYZ" is Z(q) Y(p), "XZY" is Y(p) Z(q) (plain 3x3 products).
    const float p = 0.4f, q = 1.3f;
    // With the other two angles zero their matrices are the identity, so order 0 gives the bare
    // axis matrix.
    const Matrix34 y = output(*makeEuler({}, {0, p, 0}, unit, 0));
    const Matrix34 z = output(*makeEuler({}, {0, 0, q}, unit, 0));
    // KQP::Matrix34's a * b is the plain product of the stored rows.
    EXPECT_TRUE(nearMatrix(output(*makeEuler({}, {0, p, q}, unit, 0)), z * y));
    // Order 1 is "XZY", X * (Y * Z); with X the identity, Y * Z remains.
    EXPECT_TRUE(nearMatrix(output(*makeEuler({}, {0, p, q}, unit, 1)), y * z));
    // An order outside the names acts as "XYZ".
    EXPECT_TRUE(nearMatrix(output(*makeEuler({}, {0.3f, p, q}, unit, 6)), output(*makeEuler({}, {0.3f, p, q}, unit, 0))));
}

// Every order with three angles at once: the order named ABC is A * (C * B)
// of the single-axis matrices.
TEST_F(EulerTransformNodeTest, EveryOrderMultipliesItsAxesAsNamed)
{
    const Vector3 unit(1, 1, 1);
    // Three different nonzero angles keep the six products apart, so a mixed-up order cannot match
    // by chance.
    const float a = 0.7f, b = -0.4f, c = 1.1f;
    const Matrix34 x = output(*makeEuler({}, {a, 0, 0}, unit, 0));
    const Matrix34 y = output(*makeEuler({}, {0, b, 0}, unit, 0));
    const Matrix34 z = output(*makeEuler({}, {0, 0, c}, unit, 0));
    // The position in this table is the value of RotationOrderInput, so the entries must stay in
    // the order of the enum names.
    const struct {
        const char* name;
        Matrix34 expected;
    } orders[] = {
        {"XYZ", x * (z * y)}, {"XZY", x * (y * z)}, {"YXZ", y * (z * x)},
        {"YZX", y * (x * z)}, {"ZXY", z * (y * x)}, {"ZYX", z * (x * y)},
    };
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(orders[order].name);
        EXPECT_TRUE(nearMatrix(output(*makeEuler({}, {a, b, c}, unit, order)), orders[order].expected));
    }
}

TEST_F(EulerTransformNodeTest, ScaleRowsAndDefaults)
{
    const Matrix34 plain = output(*makeEuler({4, 5, 6}, {0.3f, 0.2f, 0.1f}, {1, 1, 1}, 3));
    // Scale multiplies whole rows after the rotation: row 0 doubles, row 1 triples and row 2 is
    // reversed by the -1.
    const Matrix34 scaled = output(*makeEuler({4, 5, 6}, {0.3f, 0.2f, 0.1f}, {2, 3, -1}, 3));
    const float scale[] = {2, 3, -1};
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(test::nearVector(scaled.rows[r], plain.rows[r] * scale[r]));

    auto* defaults = new EulerTransformNode(L"Defaults");
    scene.getRootNodes().add(defaults);
    Matrix34 zero(0);
    // Compared with tolerance 0: with no input set, the rotation rows and the translation are
    // exactly zero.
    EXPECT_TRUE(output(*defaults).compare(zero, 0.0f)) << "the default scale is zero";
}

TEST_F(EulerTransformNodeTest, EveryInputDirtiesTheOutput)
{
    EulerTransformNode* node = makeEuler({}, {}, {1, 1, 1}, 0);
    db::Matrix34Attribute& out = *node->option<E::MatrixOutput>();
    // Reading the output recomputes it and clears the dirty flag. This has to happen between two
    // changes, or the flag left by the first input would hide a second one that dirties nothing.
    auto refreshed = [&] {
        out();
        return !out.hasFlag(AttributeDirty);
    };
    ASSERT_TRUE(refreshed());
    node->option<E::PositionInput>()->setValue(Vector3(1, 0, 0));
    EXPECT_TRUE(out.hasFlag(AttributeDirty));
    ASSERT_TRUE(refreshed());
    node->option<E::RotationInput>()->setValue(Vector3(1, 0, 0));
    EXPECT_TRUE(out.hasFlag(AttributeDirty));
    ASSERT_TRUE(refreshed());
    node->option<E::ScaleInput>()->setValue(Vector3(2, 0, 0));
    EXPECT_TRUE(out.hasFlag(AttributeDirty));
    ASSERT_TRUE(refreshed());
    node->option<E::RotationOrderInput>()->setValue(4);
    EXPECT_TRUE(out.hasFlag(AttributeDirty));
    // The position set at the start is still in force; neither the later scale nor the order
    // touches the translation row.
    EXPECT_TRUE(test::nearVector(out().translation(), {1, 0, 0}));
}

} // namespace euler_transform_node_test
} // namespace sg
