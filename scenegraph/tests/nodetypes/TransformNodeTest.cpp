/*
 * Checks how a transform node turns its attribute channels into a local matrix, a world matrix and
 * a bounding box, and pins its attribute numbers and defaults. Most tests put a node in the
 * fixture's scene, write channels by index, then read a result through an attribute or getter and
 * compare it with an independently built matrix. Matrices act on row vectors: row i is where axis
 * i goes, and the left factor of a product applies first. Reading an output brings it up to date
 * and writing an input dirties it again, so the order of reads and writes matters.
 */
#include "scenegraph/nodetypes/TransformNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace sg {
namespace transform_node_test {

using test::floatRow;
using test::nearFloat;
using test::nearMatrix;
using test::nearVector;
using test::rowsMatrix;
using T = TransformNode;
using KQP::Matrix34;
using KQP::Vector3;

// Angles are in radians. As a float this is only close to a quarter turn, so matrices built from
// it are compared with a tolerance, not exactly.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Pins index, name, type and default of attributes 20 to 50. Other tests lean on these numbers:
// setFloats needs X, Y and Z side by side, and the loops over Euler orders use the enum values
// directly.
TEST(TransformNodeType, GoldenTable)
{
    constexpr int kAnimatable = 64;
    constexpr int kLinear = 5;
    constexpr int kAngular = 9;
    const std::vector<std::wstring> sources = {L"TranslationRotationEulerSource",
                                               L"TranslationRotationTwistSwingSource",
                                               L"TranslationRotationQuaternionSource", L"LocalMatrixSource"};
    // The position in the list is the enum value, so "XYZ" is 0 and "ZYX" is 5. The Euler order
    // tests below count on this sequence.
    const std::vector<std::wstring> orders = {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"};
    // The rows must stay in index order without gaps. The channels from 21 to 35 carry the
    // animatable flag, while the pre- and post-transform channels from 36 to 44 are expected
    // without it.
    const test::GoldenRow rows[] = {
        test::enumRow(20, L"TransformDataSource", 0, sources),
        floatRow(21, L"TranslationX", 0, kLinear, kAnimatable),
        floatRow(22, L"TranslationY", 0, kLinear, kAnimatable),
        floatRow(23, L"TranslationZ", 0, kLinear, kAnimatable),
        floatRow(24, L"RotationX", 0, kAngular, kAnimatable),
        floatRow(25, L"RotationY", 0, kAngular, kAnimatable),
        floatRow(26, L"RotationZ", 0, kAngular, kAnimatable),
        floatRow(27, L"ScaleX", 1, 0, kAnimatable),
        floatRow(28, L"ScaleY", 1, 0, kAnimatable),
        floatRow(29, L"ScaleZ", 1, 0, kAnimatable),
        floatRow(30, L"ScalePivotX", 0, 0, kAnimatable),
        floatRow(31, L"ScalePivotY", 0, 0, kAnimatable),
        floatRow(32, L"ScalePivotZ", 0, 0, kAnimatable),
        floatRow(33, L"ScalePivotTranslationX", 0, kLinear, kAnimatable),
        floatRow(34, L"ScalePivotTranslationY", 0, kLinear, kAnimatable),
        floatRow(35, L"ScalePivotTranslationZ", 0, kLinear, kAnimatable),
        floatRow(36, L"PreTranslationX", 0, kLinear),
        floatRow(37, L"PreTranslationY", 0, kLinear),
        floatRow(38, L"PreTranslationZ", 0, kLinear),
        floatRow(39, L"PreRotationX", 0, kAngular),
        floatRow(40, L"PreRotationY", 0, kAngular),
        floatRow(41, L"PreRotationZ", 0, kAngular),
        floatRow(42, L"PostRotationX", 0, kAngular),
        floatRow(43, L"PostRotationY", 0, kAngular),
        floatRow(44, L"PostRotationZ", 0, kAngular),
        {45, L"RotationQuaternion", db::AT_COMPOUND},
        test::enumRow(46, L"RotationInterpolation", 0, {L"Quaternion", L"Euler"}),
        test::enumRow(47, L"RotationEulerOrder", 0, orders),
        {48, L"LocalMatrixInput", db::AT_MATRIX34, 0, 0, 0, 0, 8},
        test::boolRow(49, L"ShowTrajectory", false),
        test::boolRow(50, L"ShowAxis", true),
    };
    test::expectOptionRows(TransformNode::Def, 20, rows);
    // Derived types number their own attributes on from 51.
    EXPECT_EQ(CameraNode::Def.getAttributeDef(51)->getName(), L"CameraType");
    // The numbering above only carries over to the camera because it derives directly from the
    // transform type.
    EXPECT_EQ(CameraNode::Def.getSuperClass(), &TransformNode::Def);
}

class TransformNodeTest : public test::SceneFixture {
protected:
    // The node joins the scene's root nodes and no test deletes it. Loops call this once per case
    // to start from default channels, so a scene may receive several nodes with the same name.
    TransformNode* makeTransform(const std::wstring& name = L"Transform")
    {
        auto* node = new TransformNode(name);
        scene.getRootNodes().add(node);
        return node;
    }
    // The index must name a float attribute, as the result of asFloat() is used without a check.
    static void setFloat(TransformNode& node, unsigned index, float value)
    {
        node.getAttribute(index)->asFloat()->setValue(value);
    }
    // Writes x, y and z to three consecutive indices, so first must be the X channel of a group:
    // TranslationX is 21, which fills 21, 22 and 23.
    static void setFloats(TransformNode& node, unsigned first, const Vector3& values)
    {
        for (int i = 0; i < 3; ++i)
            setFloat(node, first + unsigned(i), values[i]);
    }
    // Reads through the attribute, so pending channel changes are evaluated first. The result is a
    // copy that later writes to the node leave alone.
    static Matrix34 local(TransformNode& node) { return node.getLocalMatrix()(); }
};

/// One transform set-up and the local matrix it must give.
struct TransformCase {
    // Shown in the failure trace to tell which case of the table broke.
    const char* what;
    int source = T::EulerSource;
    std::vector<std::pair<unsigned, Vector3>> channels = {}; ///< first index, three values
    // Given as x, y, z, w, with the identity rotation as default. It is written to the node for
    // every case, but should only show in the result under the quaternion source.
    KQP::Quat quaternion = KQP::Quat(0, 0, 0, 1);
    Matrix34 expected;
};

TEST_F(TransformNodeTest, LocalMatrixFollowsTheChannels)
{
    // Sine and cosine of 45 degrees, the half angle of a quarter turn. The quaternion (0, 0, r, r)
    // is therefore a 90 degree turn about z.
    const float r = std::sqrt(0.5f);
    // The same quarter turn as a matrix: x goes to y, and y goes to minus x.
    const Matrix34 turnZ = rowsMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    // Expected rows come from following each axis through the steps. With scale 2 and a z turn, x
    // becomes (2, 0, 0) and then (0, 2, 0). With a post-rotation about z and a rotation about x, x
    // goes to y and then to z, giving (0, 0, 1). The quaternion (0, 0, 2, 2) has length 2.83 and
    // normalises to (0, 0, r, r), while a zero quaternion has no direction and counts as no
    // rotation. The twist-swing case sets both angles and quaternion to show that neither is used.
    const TransformCase cases[] = {
        {"defaults give the identity", T::EulerSource, {}, {0, 0, 0, 1}, Matrix34(1)},
        {"translation", T::EulerSource, {{T::TranslationX, {1, 2, 3}}}, {0, 0, 0, 1},
         rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3})},
        {"pre-translation moves last", T::EulerSource, {{T::TranslationX, {1, 2, 3}}, {T::PreTranslationX, {10, 0, 0}}},
         {0, 0, 0, 1}, rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {11, 2, 3})},
        // (1, 0, 0) stays, the origin goes to (-1, 0, 0).
        {"scale about a pivot", T::EulerSource, {{T::ScaleX, {2, 1, 1}}, {T::ScalePivotX, {1, 0, 0}}}, {0, 0, 0, 1},
         rowsMatrix({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0})},
        {"scale-pivot translation", T::EulerSource, {{T::ScalePivotTranslationX, {0, 5, 0}}}, {0, 0, 0, 1},
         rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 5, 0})},
        {"rotation about z turns x to y", T::EulerSource, {{T::RotationX, {0, 0, kHalfPi}}}, {0, 0, 0, 1}, turnZ},
        {"scale applies before rotation", T::EulerSource,
         {{T::RotationX, {0, 0, kHalfPi}}, {T::ScaleX, {2, 1, 1}}, {T::TranslationX, {0, 0, 4}}}, {0, 0, 0, 1},
         rowsMatrix({0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 4})},
        // Post-rotation about z first, then the rotation about x.
        {"post-rotation applies before the rotation", T::EulerSource,
         {{T::RotationX, {kHalfPi, 0, 0}}, {T::PostRotationX, {0, 0, kHalfPi}}}, {0, 0, 0, 1},
         rowsMatrix({0, 0, 1}, {-1, 0, 0}, {0, -1, 0})},
        {"pre-rotation applies after the rotation", T::EulerSource,
         {{T::RotationX, {kHalfPi, 0, 0}}, {T::PreRotationX, {0, 0, kHalfPi}}}, {0, 0, 0, 1},
         rowsMatrix({0, 1, 0}, {0, 0, 1}, {1, 0, 0})},
        {"twist-swing source contributes no rotation", T::TwistSwingSource,
         {{T::RotationX, {1, 2, 3}}, {T::TranslationX, {1, 0, 0}}}, {0.5f, 0.5f, 0.5f, 0.5f},
         rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0})},
        {"quaternion source", T::QuaternionSource, {{T::RotationX, {1, 2, 3}}}, {0, 0, r, r}, turnZ},
        {"quaternion source normalises", T::QuaternionSource, {}, {0, 0, 2, 2}, turnZ},
        {"zero quaternion gives the identity", T::QuaternionSource, {{T::TranslationX, {0, 7, 0}}}, {0, 0, 0, 0},
         rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 7, 0})},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh node for each case keeps the channels of one case from leaking into the next.
        TransformNode* node = makeTransform();
        node->getDataSource().setValue(c.source);
        for (const auto& [first, values] : c.channels)
            setFloats(*node, first, values);
        node->getRotationQuaternionAttribute().setValue(c.quaternion.x, c.quaternion.y, c.quaternion.z,
                                                        c.quaternion.w);
        EXPECT_TRUE(nearMatrix(local(*node), c.expected));
    }
}

// With every channel away from its default, in each channel source and
// rotation order, the local matrix is the product of the nine factors the
// getters answer, SP^-1 S SP SPT PostR R PreR T PT.
TEST_F(TransformNodeTest, LocalMatrixIsTheProductOfTheGettersFactors)
{
    using Getter = void (TransformNode::*)(Matrix34&);
    // Listed in the order they act on a point. Matrix products do not commute, so moving an entry
    // changes the expected result.
    const Getter factors[] = {&T::getInverseScalePivotMatrix, &T::getScaleMatrix,
                              &T::getScalePivotMatrix,        &T::getScalePivotTranslationMatrix,
                              &T::getPostRotationMatrix,      &T::getRotationMatrix,
                              &T::getPreRotationMatrix,       &T::getTranslationMatrix,
                              &T::getPreTranslationMatrix};
    TransformNode* node = makeTransform();
    // The three values in each group differ, and one scale is negative, so swapped axes, swapped
    // factors or a lost sign would show in the product.
    const std::pair<unsigned, Vector3> channels[] = {
        {T::TranslationX, {1.5f, -2, 0.25f}},         {T::RotationX, {0.4f, -1.1f, 2.3f}},
        {T::ScaleX, {2, 0.5f, -1.5f}},                {T::ScalePivotX, {0.3f, -0.7f, 1.2f}},
        {T::ScalePivotTranslationX, {-0.4f, 0.9f, 2}}, {T::PreTranslationX, {3, -1, 0.5f}},
        {T::PreRotationX, {-0.6f, 0.2f, 0.9f}},       {T::PostRotationX, {1.3f, -0.4f, -0.8f}},
    };
    for (const auto& [first, values] : channels)
        setFloats(*node, first, values);
    // Deliberately not of unit length: the squares add up to 1.02. The local matrix and the
    // rotation getter must therefore normalise it alike.
    node->getRotationQuaternionAttribute().setValue(0.2f, -0.4f, 0.1f, 0.9f);
    // The matrix source is left out because it takes the local matrix from its input and ignores
    // these channels. The other three sources with six orders give 18 combinations on one node, so
    // each switch must also refresh the local matrix.
    for (int source : {T::EulerSource, T::TwistSwingSource, T::QuaternionSource}) {
        node->getDataSource().setValue(source);
        for (int order = 0; order < 6; ++order) {
            SCOPED_TRACE(testing::Message() << "source " << source << ", order " << order);
            node->getAttribute(T::RotationEulerOrder)->asEnum()->setValue(order);
            Matrix34 expected(1);
            for (Getter getter : factors) {
                Matrix34 factor;
                (node->*getter)(factor);
                // Appends the factor on the right, so it applies after those already gathered.
                expected.multiply(factor);
            }
            EXPECT_TRUE(nearMatrix(local(*node), expected, 16));
        }
    }
}

// A getter outside any evaluation reads a channel made stale through its
// connection as the connection now brings it, not as last stored.
TEST_F(TransformNodeTest, GettersPullStaleConnectedChannels)
{
    TransformNode* source = makeTransform(L"Source");
    TransformNode* node = makeTransform(L"Driven");
    // Each connection crosses to a different axis, so a value arriving in the right place can only
    // have come through the connection.
    test::connectByHand(*source->getAttribute(T::TranslationY), *node->getAttribute(T::TranslationX));
    test::connectByHand(*source->getAttribute(T::RotationY), *node->getAttribute(T::RotationZ));
    setFloat(*source, T::TranslationY, 2);
    setFloat(*source, T::RotationY, kHalfPi);
    // This read matters beyond its own check: it brings the driven translation up to date at 2, so
    // that the next write has a settled value to make stale.
    EXPECT_TRUE(nearVector(node->getTranslationVector(), {2, 0, 0}));
    setFloat(*source, T::TranslationY, 5);
    setFloat(*source, T::RotationY, -kHalfPi);
    // Guards the premise of the test. If the channel were already up to date, the getter below
    // would pass without having to pull anything.
    ASSERT_TRUE(node->getAttribute(T::TranslationX)->hasFlag(AttributeDirty));
    EXPECT_TRUE(nearVector(node->getTranslationVector(), {5, 0, 0}));
    Matrix34 rotation;
    node->getRotationMatrix(rotation);
    // A turn by minus 90 degrees about z: x goes to minus y, and y goes to x.
    EXPECT_TRUE(nearMatrix(rotation, rowsMatrix({0, -1, 0}, {1, 0, 0}, {0, 0, 1})));
}

// Each order applies its three fixed-axis rotations in the order its name
// lists them: "YZX" is the turn about y, then z, then x.
TEST_F(TransformNodeTest, EachEulerOrderIsTheProductOfItsAxisTurnsInNameOrder)
{
    // Three different non-zero angles, so that no two orders give the same matrix by chance.
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    // Turns about one axis by passing zero for the other two angles, which makes the order inside
    // fromEulerXYZ irrelevant. For 'X' the call is (0.3, 0, 0).
    auto axisTurn = [&](char axis) {
        Matrix34 m(1);
        m.fromEulerXYZ(axis == 'X' ? angles.x : 0.0f, axis == 'Y' ? angles.y : 0.0f, axis == 'Z' ? angles.z : 0.0f);
        return m;
    };
    // Must match the enum values 0 to 5 pinned by the golden table, since the loop uses one index
    // for both.
    const char* names[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
    TransformNode* node = makeTransform();
    setFloats(*node, T::RotationX, angles);
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(names[order]);
        node->getAttribute(T::RotationEulerOrder)->asEnum()->setValue(order);
        const char* name = names[order];
        // The leftmost turn applies first, so the name can be read straight from left to right.
        const Matrix34 expected = axisTurn(name[0]) * axisTurn(name[1]) * axisTurn(name[2]);
        EXPECT_TRUE(nearMatrix(local(*node), expected, 8));
        // The same order serves the pre- and post-rotations.
        Matrix34 pre;
        // Set only after the local matrix was checked, because a pre-rotation would become part of
        // it.
        setFloats(*node, T::PreRotationX, angles);
        node->getPreRotationMatrix(pre);
        EXPECT_TRUE(nearMatrix(pre, expected, 8));
        // Back to zero, or the local matrix of the next order would contain this pre-rotation too.
        setFloats(*node, T::PreRotationX, {0, 0, 0});
    }
    // "XYZ" agrees with the rows of the XYZ convention.
    node->getAttribute(T::RotationEulerOrder)->asEnum()->setValue(0);
    Matrix34 xyz(1);
    xyz.fromEulerXYZ(angles.x, angles.y, angles.z);
    EXPECT_TRUE(nearMatrix(local(*node), xyz));
}

TEST_F(TransformNodeTest, MatrixSourceTakesTheInputAsItStands)
{
    Matrix34 input(1);
    input.fromEulerXYZ(0.4f, 0.2f, -0.3f);
    // Rotation rows have unit length, so stretching rows 0 and 2 gives the input a scale of (2, 1,
    // 3) that can be read back from the row lengths.
    input.rows[0] = input.rows[0] * 2.0f;
    input.rows[2] = input.rows[2] * 3.0f;
    input.translation().set(5, 6, 7);
    TransformNode* node = makeTransform();
    // Decoys: with the matrix source neither this pre-translation nor the scale below may reach
    // any result.
    setFloats(*node, T::PreTranslationX, {10, 10, 10});
    setFloats(*node, T::ScaleX, {9, 9, 9});
    node->getDataSource().setValue(T::MatrixSource);
    node->getLocalMatrixInput().setValue(input);

    // Zero tolerance, since the input has to come through unchanged and not be split up and
    // multiplied together again.
    EXPECT_TRUE(local(*node).compare(input, 0.0f)) << "the local matrix is the input, scale kept";
    EXPECT_TRUE(nearVector(node->getScaleVector(), {2, 1, 3}));
    EXPECT_TRUE(nearVector(node->getTranslationVector(), {5, 6, 7}));
    // The input's translation is reported wholly as translation, so the pre-translation answers
    // zero despite the 10s stored in its channels.
    EXPECT_TRUE(nearVector(node->getPreTranslationVector(), {0, 0, 0}));
    Matrix34 pivot;
    node->getScalePivotMatrix(pivot);
    EXPECT_TRUE(pivot.compare(Matrix34(1), 0.0f));

    // A rigid input gives back its XYZ angles whatever the order says.
    Matrix34 rigid(1);
    rigid.fromEulerXYZ(0.4f, 0.2f, -0.3f);
    // Order 5 is "ZYX", which would give other angles for the same matrix if it were honoured
    // here.
    node->getAttribute(T::RotationEulerOrder)->asEnum()->setValue(5);
    node->getLocalMatrixInput().setValue(rigid);
    EXPECT_TRUE(nearVector(node->getRotation(), {0.4f, 0.2f, -0.3f}));
    Matrix34 rotation;
    node->getRotationMatrix(rotation);
    EXPECT_TRUE(nearMatrix(rotation, rigid));
}

TEST_F(TransformNodeTest, InverseGettersInvertAndAnswerSingularMatricesUninverted)
{
    TransformNode* node = makeTransform();
    setFloats(*node, T::TranslationX, {1, -2, 3});
    setFloats(*node, T::RotationX, {0.5f, 0.1f, -0.9f});
    // Uneven scales, so the inverse must be taken for each axis: 1/2, 1/4 and 2.
    setFloats(*node, T::ScaleX, {2, 4, 0.5f});
    setFloats(*node, T::ScalePivotX, {1, 1, 0});
    using Getter = void (TransformNode::*)(Matrix34&);
    const std::pair<Getter, Getter> pairs[] = {
        {&T::getTranslationMatrix, &T::getInverseTranslationMatrix},
        {&T::getRotationMatrix, &T::getInverseRotationMatrix},
        {&T::getScaleMatrix, &T::getInverseScaleMatrix},
        {&T::getScalePivotMatrix, &T::getInverseScalePivotMatrix},
    };
    for (const auto& [forward, inverse] : pairs) {
        Matrix34 f, i;
        (node->*forward)(f);
        (node->*inverse)(i);
        EXPECT_TRUE(nearMatrix(f * i, Matrix34(1)));
    }

    // One zero factor is enough to leave the whole scale matrix without an inverse.
    setFloat(*node, T::ScaleX, 0);
    Matrix34 scale, inverseScale;
    node->getScaleMatrix(scale);
    node->getInverseScaleMatrix(inverseScale);
    EXPECT_TRUE(inverseScale.compare(scale, 0.0f)) << "a zero scale is answered uninverted";
    EXPECT_EQ(inverseScale(0, 0), 0.0f);
    // The y scale comes back as 4, not 1/4: the inverse getter hands over the whole matrix as it
    // is, without inverting the axes that could be inverted. Callers cannot tell this from a real
    // inverse by the value alone.
    EXPECT_EQ(inverseScale(1, 1), 4.0f);
}

// The value chosen for an inverse world matrix without inverse: the inverse
// of the translation alone.
TEST(InverseWorldMatrix, SingularWorldGivesTheInverseTranslation)
{
    Matrix34 world(1);
    world.fromEulerXYZ(0.3f, 0.2f, 0.1f);
    // The uneven scale means that transposing the rotation would not be enough to invert this
    // matrix.
    world.rows[1] = world.rows[1] * 2.0f;
    world.translation().set(1, 2, 3);
    EXPECT_TRUE(nearMatrix(world * inverseWorldMatrix(world), Matrix34(1)));

    // A zero row makes the matrix singular. Rotation and scale are then dropped from the answer,
    // and only the translation (1, 2, 3) is negated.
    world.rows[2].set(0, 0, 0);
    const Matrix34 inverse = inverseWorldMatrix(world);
    EXPECT_TRUE(inverse.compare(rowsMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -2, -3}), 0.0f));
    for (const Vector3& row : inverse.rows)
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z));
}

TEST_F(TransformNodeTest, SettingFromPositionAndRotationSwitchesToTheQuaternionSource)
{
    TransformNode* node = makeTransform();
    // Set before the pose to show that setTransformFromMatrix34 leaves the scale channels alone.
    setFloats(*node, T::ScaleX, {2, 2, 2});
    Matrix34 pose(1);
    pose.fromEulerXYZ(0.7f, -0.2f, 0.4f);
    pose.translation().set(3, 4, 5);
    node->setTransformFromMatrix34(pose);

    EXPECT_EQ(node->getDataSource()(), T::QuaternionSource);
    EXPECT_TRUE(nearVector(node->getTranslationVector(), {3, 4, 5}));
    // Scale applies before rotation and translation, so it stretches the three rotation rows and
    // leaves the translation at (3, 4, 5).
    Matrix34 expected(pose);
    for (int r = 0; r < 3; ++r)
        expected.rows[r] = expected.rows[r] * 2.0f;
    EXPECT_TRUE(nearMatrix(local(*node), expected)) << "scale kept, rotation and translation from the pose";
}

// A local matrix built with pre-rotation P, rotation R, post-rotation Q and
// pre-translation U gives back R and the translation T.
TEST_F(TransformNodeTest, ExtractPreAndPostRecoversRotationAndTranslation)
{
    const Vector3 pre(0.2f, -0.4f, 0.3f), post(-0.5f, 0.1f, 0.6f), preTranslation(1, 2, 3);
    TransformNode* node = makeTransform();
    setFloats(*node, T::RotationX, {0.9f, 0.3f, -1.2f});
    setFloats(*node, T::TranslationX, {-4, 5, 6});
    setFloats(*node, T::PreRotationX, pre);
    setFloats(*node, T::PostRotationX, post);
    setFloats(*node, T::PreTranslationX, preTranslation);

    Matrix34 result;
    // Only angles and a pre-translation are passed, no Euler order; the node keeps its default
    // XYZ. Rotations apply before both translations, so the local matrix carries (-4, 5, 6) + (1,
    // 2, 3) = (-3, 7, 9), and taking off the pre-translation gives back (-4, 5, 6).
    TransformNode::extractPreAndPost(local(*node), pre, post, preTranslation, result);
    Matrix34 rotation;
    node->getRotationMatrix(rotation);
    rotation.translation().set(-4, 5, 6);
    EXPECT_TRUE(nearMatrix(result, rotation, 8));
}

// The box reaches 0.02 to each side at scale 1 and grows with the size of the scale, not its sign:
// a y scale of -2 gives 0.04 as maximum, with minimum and maximum not swapped.
TEST_F(TransformNodeTest, BoundingBoxFollowsTheScale)
{
    TransformNode* node = makeTransform();
    setFloats(*node, T::ScaleX, {1, -2, 3});
    BoundingBoxAttribute& box = node->getBoundingBox();
    EXPECT_TRUE(nearVector((*box.m_maximum)(), {0.02f, 0.04f, 0.06f}));
    EXPECT_TRUE(nearVector((*box.m_minimum)(), {-0.02f, -0.04f, -0.06f}));
}

TEST_F(TransformNodeTest, WorldMatrixAppliesTheLocalMatrixFirst)
{
    TransformNode* parent = makeTransform(L"Parent");
    TransformNode* child = makeTransform(L"Child");
    // Without the parent link the child's world translation would just be its own (1, 0, 0), so
    // the test stops here if linking fails.
    ASSERT_TRUE(parent->addChild(child));
    setFloats(*parent, T::RotationX, {0, 0, kHalfPi});
    setFloats(*parent, T::TranslationX, {1, 0, 0});
    setFloats(*child, T::TranslationX, {1, 0, 0});
    // The child's offset turned by the parent, then moved by it.
    EXPECT_TRUE(nearVector(child->getWorldMatrixAttribute()().translation(), {1, 1, 0}));
    // The child's world matrix has already been read once, so this shows that a change in the
    // parent alone still reaches it: y goes from 1 to 3.
    setFloat(*parent, T::TranslationY, 2);
    EXPECT_TRUE(nearVector(child->getWorldMatrixAttribute()().translation(), {1, 3, 0}));
}

// Which inputs dirty which outputs: every input from 20 to 48 the local
// matrix (and through it the world matrix), the scales also the box, the
// display switches nothing.
TEST_F(TransformNodeTest, InputsDirtyTheirOutputs)
{
    struct Row {
        const char* what;
        unsigned index;
        // Also the expectation for the world matrix, which is built from the local one.
        bool local;
        bool box;
    };
    // One or two channels stand for each group.
    const Row rows[] = {
        {"TranslationX", T::TranslationX, true, false},
        {"RotationZ", T::RotationZ, true, false},
        {"ScaleY", T::ScaleY, true, true},
        {"ScalePivotZ", T::ScalePivotZ, true, false},
        {"ScalePivotTranslationY", T::ScalePivotTranslationY, true, false},
        {"PreTranslationX", T::PreTranslationX, true, false},
        {"PreRotationY", T::PreRotationY, true, false},
        {"PostRotationZ", T::PostRotationZ, true, false},
        {"RotationQuaternion.W", T::RotationQuaternion, true, false},
        {"TransformDataSource", T::TransformDataSource, true, false},
        {"RotationInterpolation", T::RotationInterpolation, true, false},
        {"RotationEulerOrder", T::RotationEulerOrder, true, false},
        {"LocalMatrixInput", T::LocalMatrixInput, true, false},
        {"ShowTrajectory", T::ShowTrajectory, false, false},
        {"ShowAxis", T::ShowAxis, false, false},
    };
    // Looks at the flag only. Reading the value instead would evaluate the attribute and clear
    // what is being tested.
    auto dirty = [](db::Attribute& a) { return a.hasFlag(AttributeDirty); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TransformNode* node = makeTransform();
        // Reading the world matrix evaluates the local matrix as well, and the next line does the
        // same for the box. Attributes that start out dirty would tell nothing about the write
        // that follows.
        node->getWorldMatrixAttribute()();
        (*node->getBoundingBox().m_maximum)();
        ASSERT_FALSE(dirty(node->getLocalMatrix()));
        ASSERT_FALSE(dirty(*node->getBoundingBox().m_maximum));

        db::Attribute* input = node->getAttribute(row.index);
        // The quaternion is a compound without a value of its own, so its W component is written
        // instead. The other branches pick the setter by attribute type, and each value differs
        // from the default: 0.25 is neither 0 nor 1, the enums leave 0, and the bools are flipped
        // because their defaults differ.
        if (row.index == T::RotationQuaternion)
            node->getRotationQuaternionAttribute().m_w->setValue(0.5f);
        else if (db::FloatAttribute* f = input->asFloat())
            f->setValue(0.25f);
        else if (db::EnumAttribute* e = input->asEnum())
            e->setValue(1);
        else if (db::BoolAttribute* b = input->asBool())
            b->setValue(!(*b)());
        else
            input->asMatrix34()->setValue(rowsMatrix({2, 0, 0}, {0, 1, 0}, {0, 0, 1}));

        // Nothing may be read between the write and these checks, or the outputs would be up to
        // date again.
        EXPECT_EQ(dirty(node->getLocalMatrix()), row.local);
        EXPECT_EQ(dirty(node->getWorldMatrixAttribute()), row.local);
        EXPECT_EQ(dirty(*node->getBoundingBox().m_maximum), row.box);
    }
}

} // namespace transform_node_test
} // namespace sg
