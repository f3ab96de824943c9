/*
 * Checks a node that splits an input matrix into translation, Euler rotation and quaternion
 * outputs. The golden table pins the published indices, units and defaults, and the remaining
 * tests run on a scene fixture that builds a node around a given matrix. Inputs are written
 * through the options, and calling an output option computes and returns its value, so no explicit
 * evaluation step appears. The tests cover hand-worked matrices, a transform's local matrix split
 * back into the channels that built it, and the dirty flags that carry an input change to the
 * outputs.
 */
#include "scenegraph/nodetypes/MatrixConversionNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace sg {
namespace matrix_conversion_node_test {

using M = MatrixConversionNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::floatRow;
using test::nearFloat;
using test::nearVector;

TEST(MatrixConversionNodeType, GoldenTable)
{
    // These land in the units field of each row, the seventh value in a braced row. The quaternion
    // row leaves it out and so expects units of 0.
    constexpr int kLinear = 5;
    constexpr int kAngular = 9;
    const test::GoldenRow rows[] = {
        {8, L"InputMatrix", db::AT_MATRIX34, 0, 0, 0, kLinear},
        floatRow(9, L"PreTranslationX", 0, kLinear),
        floatRow(10, L"PreTranslationY", 0, kLinear),
        floatRow(11, L"PreTranslationZ", 0, kLinear),
        floatRow(12, L"PreRotationX", 0, kAngular),
        floatRow(13, L"PreRotationY", 0, kAngular),
        floatRow(14, L"PreRotationZ", 0, kAngular),
        floatRow(15, L"PostRotationX", 0, kAngular),
        floatRow(16, L"PostRotationY", 0, kAngular),
        floatRow(17, L"PostRotationZ", 0, kAngular),
        floatRow(18, L"TranslationX", 0, kLinear),
        floatRow(19, L"TranslationY", 0, kLinear),
        floatRow(20, L"TranslationZ", 0, kLinear),
        floatRow(21, L"RotationX", 0, kAngular),
        floatRow(22, L"RotationY", 0, kAngular),
        floatRow(23, L"RotationZ", 0, kAngular),
        {24, L"RotationQuaternion", db::AT_COMPOUND},
    };
    // The first 8 members are inherited, so the 17 rows must run from 8 to 24 without a gap and
    // the definition must hold exactly 25 members.
    test::expectOptionRows(MatrixConversionNode::Def, 8, rows);
}

class MatrixConversionNodeTest : public test::SceneFixture {
protected:
    MatrixConversionNode* makeConversion(const Matrix34& input)
    {
        auto* node = new MatrixConversionNode(L"Conversion");
        scene.getRootNodes().add(node);
        node->option<M::InputMatrix>()->setValue(input);
        return node;
    }
    // First must be the X member of a triple, because Y and Z are reached as First + 1 and First +
    // 2. The index is a template argument, as option needs it at compile time.
    template <unsigned First>
    static void setChannels(MatrixConversionNode& node, const Vector3& v)
    {
        node.option<First>()->setValue(v.x);
        node.option<First + 1>()->setValue(v.y);
        node.option<First + 2>()->setValue(v.z);
    }
    template <unsigned First>
    static Vector3 channels(MatrixConversionNode& node)
    {
        return Vector3((*node.option<First>())(), (*node.option<First + 1>())(), (*node.option<First + 2>())());
    }
    static KQP::Quat quaternion(MatrixConversionNode& node) { return (*node.option<M::RotationQuaternion>())(); }
};

TEST_F(MatrixConversionNodeTest, Examples)
{
    MatrixConversionNode* identity = makeConversion(Matrix34(1));
    EXPECT_TRUE(nearVector(channels<M::TranslationX>(*identity), {0, 0, 0}));
    EXPECT_TRUE(nearVector(channels<M::RotationX>(*identity), {0, 0, 0}));
    const KQP::Quat q0 = quaternion(*identity);
    EXPECT_EQ(q0.x, 0.0f);
    EXPECT_EQ(q0.w, 1.0f);

    Matrix34 moved(1);
    // Taking the pre-translation (1, 0, 0) out of (1, 2, 3) leaves (0, 2, 3).
    moved.translation().set(1, 2, 3);
    MatrixConversionNode* preMoved = makeConversion(moved);
    setChannels<M::PreTranslationX>(*preMoved, {1, 0, 0});
    EXPECT_TRUE(nearVector(channels<M::TranslationX>(*preMoved), {0, 2, 3}));

    Matrix34 turned(1);
    // A quarter turn about Z has the half angle pi / 4, so z and w of the quaternion are both
    // sin(pi / 4) = cos(pi / 4) = 0.7071068.
    turned.fromEulerXYZ(0, 0, std::numbers::pi_v<float> / 2);
    MatrixConversionNode* turn = makeConversion(turned);
    EXPECT_TRUE(nearVector(channels<M::RotationX>(*turn), {0, 0, std::numbers::pi_v<float> / 2}));
    const KQP::Quat q = quaternion(*turn);
    EXPECT_TRUE(nearVector({q.x, q.y, q.z}, {0, 0, 0.7071068f}));
    EXPECT_TRUE(nearFloat(q.w, 0.7071068f));

    // The orthonormalisation takes the scale out of the rotation.
    Matrix34 scaled(turned);
    // Scaling whole rows changes their lengths but not their directions, so the expected rotation
    // is still the quarter turn.
    scaled.rows[0] = scaled.rows[0] * 3.0f;
    scaled.rows[1] = scaled.rows[1] * 0.5f;
    MatrixConversionNode* scaledTurn = makeConversion(scaled);
    const KQP::Quat unscaled = quaternion(*scaledTurn); // a quaternion member read first computes too
    EXPECT_TRUE(nearVector({unscaled.x, unscaled.y, unscaled.z}, {0, 0, 0.7071068f}));
    EXPECT_TRUE(nearFloat(unscaled.w, 0.7071068f));
    EXPECT_TRUE(nearVector(channels<M::RotationX>(*scaledTurn), {0, 0, std::numbers::pi_v<float> / 2}));
}

// The conversion gives back the rotation and translation of a transform
// built with the same pre-rotation, post-rotation and pre-translation.
TEST_F(MatrixConversionNodeTest, SplitsATransformsLocalMatrixIntoItsChannels)
{
    const Vector3 pre(0.3f, 0.1f, -0.2f), post(-0.4f, 0.5f, 0.2f), preTranslation(0, 1, 2);
    const Vector3 rotation(0.6f, -0.3f, 1.0f), translation(7, -8, 9);
    auto* transform = new TransformNode(L"Source");
    scene.getRootNodes().add(transform);
    // Each pass sets one axis of five channel groups, which relies on X, Y and Z having
    // consecutive indices in TransformNode.
    for (int i = 0; i < 3; ++i) {
        transform->getAttribute(TransformNode::PreRotationX + i)->asFloat()->setValue(pre[i]);
        transform->getAttribute(TransformNode::PostRotationX + i)->asFloat()->setValue(post[i]);
        transform->getAttribute(TransformNode::PreTranslationX + i)->asFloat()->setValue(preTranslation[i]);
        transform->getAttribute(TransformNode::RotationX + i)->asFloat()->setValue(rotation[i]);
        transform->getAttribute(TransformNode::TranslationX + i)->asFloat()->setValue(translation[i]);
    }
    // The local matrix is handed over as a value, not through a connection, so all fifteen
    // channels must be set before this read.
    MatrixConversionNode* node = makeConversion(transform->getLocalMatrix()());
    setChannels<M::PreRotationX>(*node, pre);
    setChannels<M::PostRotationX>(*node, post);
    setChannels<M::PreTranslationX>(*node, preTranslation);

    EXPECT_TRUE(nearVector(channels<M::TranslationX>(*node), translation));
    EXPECT_TRUE(test::nearVector(channels<M::RotationX>(*node), rotation, 16));
    Matrix34 fromQuaternion(quaternion(*node));
    // The whole matrices are compared below, so the translation is cleared to leave the rotation
    // as the only thing that can differ.
    fromQuaternion.translation().setToZero();
    Matrix34 expected(1);
    expected.fromEulerXYZ(rotation.x, rotation.y, rotation.z);
    EXPECT_TRUE(test::nearMatrix(fromQuaternion, expected, 16));
}

TEST_F(MatrixConversionNodeTest, EveryInputDirtiesAllSevenOutputs)
{
    MatrixConversionNode* node = makeConversion(Matrix34(1));
    QuaternionAttribute& q = *node->option<M::RotationQuaternion>();
    // The quaternion counts as one of the seven outputs but is checked through its four float
    // members, which makes ten attributes here.
    std::vector<db::Attribute*> outputs = {node->option<M::TranslationX>(), node->option<M::TranslationY>(),
                                           node->option<M::TranslationZ>(), node->option<M::RotationX>(),
                                           node->option<M::RotationY>(), node->option<M::RotationZ>(),
                                           q.m_x, q.m_y, q.m_z, q.m_w};
    // Runs over indices 8 to 17, which relies on the inputs lying together ahead of the outputs.
    for (unsigned input = M::InputMatrix; input <= M::PostRotationZ; ++input) {
        SCOPED_TRACE(input);
        // Reading one output writes all seven.
        (*node->option<M::RotationY>())();
        // Without this check the one after the edit would prove nothing, since a flag left over
        // from an earlier pass would satisfy it.
        for (db::Attribute* output : outputs)
            ASSERT_FALSE(output->hasFlag(AttributeDirty));
        // The value must differ from the current one to count as a change: input 9 gets 0.09 in
        // place of 0, and the matrix leaves the identity. The matrix comes first, so later passes
        // compute from Matrix34(0) and must still clear every flag.
        db::Attribute* attribute = node->getAttribute(input);
        if (db::FloatAttribute* f = attribute->asFloat())
            f->setValue(float(input) * 0.01f);
        else
            attribute->asMatrix34()->setValue(Matrix34(0));
        for (db::Attribute* output : outputs)
            EXPECT_TRUE(output->hasFlag(AttributeDirty));
    }
}

} // namespace matrix_conversion_node_test
} // namespace sg
