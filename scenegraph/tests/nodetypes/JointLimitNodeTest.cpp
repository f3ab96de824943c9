/*
 * Checks the joint limit node from its attribute definitions up to its computed values. A golden
 * table fixes indices, types, defaults and ranges; the fixture-based tests then work on live
 * nodes. They set input options and read results back from the same node: clamped numbers, the
 * moving offset matrix built from three angles and the Euler order, and the bounding box built
 * from the display scale. The dependency test covers the links that let those computed attributes
 * follow their inputs, and the last test covers the typed pointers between a limit and its joint.
 */
#include "scenegraph/nodetypes/JointLimitNode.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/tests/support/TestLogger.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sg {
namespace joint_limit_node_test {

using L = JointLimitNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::floatRow;
using test::nearMatrix;
using test::nearVector;

// Written as the double that the float widens to, because limits kept as floats are compared with
// doubles here. The closer value 3.14159265 would be off by about 9e-8.
constexpr double kPi = 3.1415927410125732;     // pi as a float
constexpr double kTwoPi = 6.2831854820251465;  // 2 pi as a float
// 0.1 degree is 0.1 x pi / 180 = 0.00174533 radians, rounded to float first and widened afterwards
// for the same reason.
constexpr double kTenthDegree = double(0.0017453294f);

TEST(JointLimitNodeType, GoldenTable)
{
    // Shared by the rows that hold angles; the ratios and the display scale go without it.
    constexpr int kAngular = 9;
    // The numbers after the type are default, minimum and maximum: "TwistOffset" reads 0, -pi, pi.
    // The swing angles have their minimum as default, so neither can start at 0, while the twist
    // width can.
    const test::GoldenRow rows[] = {
        {51, L"Joint", db::AT_POINTER},
        {52, L"JointWorldMatrix", db::AT_MATRIX34},
        {53, L"JointLocalMatrix", db::AT_MATRIX34},
        floatRow(54, L"MovingOffsetX", 0, kAngular),
        floatRow(55, L"MovingOffsetY", 0, kAngular),
        floatRow(56, L"MovingOffsetZ", 0, kAngular),
        {57, L"MovingOffsetMatrix", db::AT_MATRIX34},
        test::enumRow(58, L"LimitType", 0, {L"BallSocket", L"Hinge"}),
        test::boolRow(59, L"Swing1Active", true),
        {60, L"Swing1Angle", db::AT_FLOAT, kTenthDegree, kTenthDegree, kPi, kAngular},
        test::boolRow(61, L"Swing2Active", true),
        {62, L"Swing2Angle", db::AT_FLOAT, kTenthDegree, kTenthDegree, kPi, kAngular},
        test::boolRow(63, L"TwistActive", true),
        {64, L"TwistAngle", db::AT_FLOAT, 0, 0, kTwoPi, kAngular},
        {65, L"TwistOffset", db::AT_FLOAT, 0, -kPi, kPi, kAngular},
        test::boolRow(66, L"SoftSwingActive", false),
        {67, L"SoftSwing1Ratio", db::AT_FLOAT, 0, 0, 1},
        {68, L"SoftSwing2Ratio", db::AT_FLOAT, 0, 0, 1},
        test::boolRow(69, L"SoftTwistActive", false),
        {70, L"SoftTwistRatio", db::AT_FLOAT, 0, 0, 1},
        floatRow(71, L"DisplayScale", 1),
        test::boolRow(72, L"ShowFixedAxes", false),
        test::boolRow(73, L"ShowMovingAxes", false),
    };
    const test::GoldenType types[] = {{JointLimitNode::Def, L"JointLimit", &TransformNode::Def, rows, 51}};
    test::expectGoldenTypes(types);
    // The limit's own rows end at index 73, so a total of 89 leaves indices 74 to 88 to the
    // physics subclass. An attribute added to JointLimitNode shifts those indices and changes this
    // count too.
    EXPECT_EQ(PhysicsJointLimitNode::Def.getAttributeDefCount(), 89);
    EXPECT_EQ(PhysicsJointLimitNode::Def.getSuperClass(), &JointLimitNode::Def);
}

// Angles go in through the three offset options and the result comes out of the computed matrix
// attribute, so the tests exercise the node's own evaluation.
class JointLimitNodeTest : public test::OptionNodeFixture {
protected:
    JointLimitNode* makeLimit() { return make<JointLimitNode>(L"JointLimit"); }
    static void setOffsets(JointLimitNode& limit, const Vector3& angles)
    {
        limit.option<L::MovingOffsetX>()->setValue(angles.x);
        limit.option<L::MovingOffsetY>()->setValue(angles.y);
        limit.option<L::MovingOffsetZ>()->setValue(angles.z);
    }
    // Returns a copy, so a caller can keep the matrix of one Euler order while the attribute is
    // evaluated for the next.
    static Matrix34 offsetMatrix(JointLimitNode& limit) { return (*limit.option<L::MovingOffsetMatrix>())(); }
};

TEST_F(JointLimitNodeTest, SetValuesAreClampedIntoTheirRanges)
{
    JointLimitNode* limit = makeLimit();
    using test::setAndRead;
    // Each case gives the value to set and then the value expected back: 7 is above 2 pi (about
    // 6.283) and comes back as 2 pi, and -0.1 comes back as 0. The last two cases show that
    // options without a range keep what they are given.
    const test::ClampCase cases[] = {
        {"swing 1 of 0 rises to a tenth of a degree", setAndRead(limit->option<L::Swing1Angle>()), 0, kTenthDegree},
        {"swing 1 above pi", setAndRead(limit->option<L::Swing1Angle>()), 4, kPi},
        {"swing 1 inside", setAndRead(limit->option<L::Swing1Angle>()), 0.5, 0.5},
        {"negative swing 2", setAndRead(limit->option<L::Swing2Angle>()), -1, kTenthDegree},
        {"swing 2 above pi", setAndRead(limit->option<L::Swing2Angle>()), 10, kPi},
        {"negative twist width", setAndRead(limit->option<L::TwistAngle>()), -0.1, 0},
        {"twist width above 2 pi", setAndRead(limit->option<L::TwistAngle>()), 7, kTwoPi},
        {"twist offset below -pi", setAndRead(limit->option<L::TwistOffset>()), -4, -kPi},
        {"twist offset above pi", setAndRead(limit->option<L::TwistOffset>()), 4, kPi},
        {"soft swing 1 below 0", setAndRead(limit->option<L::SoftSwing1Ratio>()), -0.5, 0},
        {"soft swing 2 above 1", setAndRead(limit->option<L::SoftSwing2Ratio>()), 2, 1},
        {"soft twist above 1", setAndRead(limit->option<L::SoftTwistRatio>()), 1.5, 1},
        {"soft twist inside", setAndRead(limit->option<L::SoftTwistRatio>()), 0.25, 0.25},
        {"display scale is not clamped", setAndRead(limit->option<L::DisplayScale>()), -3, -3},
        {"moving offset is not clamped", setAndRead(limit->option<L::MovingOffsetY>()), 100, 100},
    };
    test::expectClamped(cases);
}

// The moving offset turns like the transform's pre-rotation: the same
// Euler order, rotation only.
TEST_F(JointLimitNodeTest, MovingOffsetMatrixFollowsTheAnglesAndTheOrder)
{
    JointLimitNode* limit = makeLimit();
    // The three angles default to 0, so the matrix of a fresh limit is the identity.
    EXPECT_TRUE(nearMatrix(offsetMatrix(*limit), Matrix34(1)));

    // All three angles are non-zero and differ, because turns about different axes do not commute.
    // With one angle at 0, some of the six orders would give the same matrix and the inequality
    // check below would fail.
    const Vector3 angles(0.4f, -1.1f, 2.3f);
    setOffsets(*limit, angles);
    EXPECT_TRUE(nearVector(limit->getMovingOffset(), angles));
    EXPECT_EQ(limit->getMovingOffset().w, 0.0f);
    Matrix34 previous;
    // Three axes can be ordered in 3 x 2 x 1 = 6 ways.
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        limit->option<L::RotationEulerOrder>()->setValue(order);
        limit->option<L::PreRotationX>()->setValue(angles.x);
        limit->option<L::PreRotationY>()->setValue(angles.y);
        limit->option<L::PreRotationZ>()->setValue(angles.z);
        // The transform's own pre-rotation is the reference. It gets the same angles and shares
        // the Euler order option, so the test needs no rotation formula of its own.
        Matrix34 preRotation;
        limit->getPreRotationMatrix(preRotation);
        const Matrix34 offset = offsetMatrix(*limit);
        EXPECT_TRUE(nearMatrix(offset, preRotation));
        // On the first pass there is no earlier matrix to compare with. Later passes compare
        // neighbouring orders, which also shows that changing the order alone recomputes the
        // matrix.
        if (order > 0) {
            EXPECT_FALSE(nearMatrix(offset, previous)) << "a new order gives a new matrix";
        }
        previous = offset;

        // Orthonormal, no translation, fourth component 1.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(offset.rows[i].x * offset.rows[j].x + offset.rows[i].y * offset.rows[j].y +
                                offset.rows[i].z * offset.rows[j].z,
                            i == j ? 1.0 : 0.0, 1e-6);
        EXPECT_TRUE(nearVector(offset.translation(), {0, 0, 0}));
        EXPECT_EQ(offset.translation().w, 1.0f);
    }

    // With all three angles 0 every order gives the identity.
    setOffsets(*limit, {0, 0, 0});
    for (int order = 0; order < 6; ++order) {
        limit->option<L::RotationEulerOrder>()->setValue(order);
        EXPECT_TRUE(nearMatrix(offsetMatrix(*limit), Matrix34(1))) << "order " << order;
    }
}

// The limit's own dependencies, after the transform's.
TEST_F(JointLimitNodeTest, DependencyTable)
{
    JointLimitNode* limit = makeLimit();
    db::Attribute* offset = limit->option<L::MovingOffsetMatrix>();
    db::Attribute* box = limit->getAttribute(RenderableNode::BoundingBoxIndex);
    struct Row {
        unsigned input;
        bool offset;
        bool box;
    };
    // The Euler order belongs to the transform but also feeds the offset matrix, so it must be
    // linked here. "RotationX" turns the node itself and must leave both outputs alone, as must
    // the limits, pointers and display switches listed after it.
    const Row rows[] = {
        {L::MovingOffsetX, true, false},
        {L::MovingOffsetY, true, false},
        {L::MovingOffsetZ, true, false},
        {L::RotationEulerOrder, true, false},
        {L::DisplayScale, false, true},
        {L::RotationX, false, false},
        {L::LimitType, false, false},
        {L::Swing1Angle, false, false},
        {L::TwistOffset, false, false},
        {L::SoftTwistRatio, false, false},
        {L::JointWorldMatrix, false, false},
        {L::Joint, false, false},
        {L::ShowMovingAxes, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        std::vector<db::Attribute*> out;
        limit->getAffectedAttributes(limit->getAttribute(row.input), out);
        // Counting, rather than just searching, also catches an output that is reported twice for
        // one input.
        EXPECT_EQ(std::count(out.begin(), out.end(), offset), row.offset ? 1 : 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), box), row.box ? 1 : 0);
    }
}

// The box is a cube of half-size 0.15 x "DisplayScale" and follows a
// changed scale (which the transform's own dependencies do not cover).
TEST_F(JointLimitNodeTest, BoundingBoxFollowsTheDisplayScale)
{
    JointLimitNode* limit = makeLimit();
    // The reference is kept across the changes below, so each later read shows whether the box was
    // recomputed: 0.15 x 2 = 0.3.
    BoundingBoxAttribute& box = limit->getBoundingBox();
    EXPECT_TRUE(nearVector(box.getMaximum(), {0.15f, 0.15f, 0.15f}));
    EXPECT_TRUE(nearVector(box.getMinimum(), {-0.15f, -0.15f, -0.15f}));

    limit->option<L::DisplayScale>()->setValue(2.0f);
    EXPECT_TRUE(nearVector(box.getMaximum(), {0.3f, 0.3f, 0.3f}));
    EXPECT_TRUE(nearVector(box.getMinimum(), {-0.3f, -0.3f, -0.3f}));

    limit->option<L::DisplayScale>()->setValue(0.0f);
    EXPECT_TRUE(box.getMaximum().x == 0.0f && box.getMaximum().y == 0.0f && box.getMaximum().z == 0.0f);
    // A minimum computed as -0.15 x 0 would be negative zero, which == still treats as equal to 0.
    EXPECT_TRUE(box.getMinimum().x == 0.0f && box.getMinimum().y == 0.0f && box.getMinimum().z == 0.0f);
}

TEST_F(JointLimitNodeTest, JointPointerTakesOnlyJoints)
{
    JointLimitNode* limit = makeLimit();
    auto* joint = make<JointNode>(L"Joint");
    limit->getJoint() = joint;
    joint->getJointLimit() = limit;
    EXPECT_EQ(limit->getJoint()(), joint);
    EXPECT_EQ(joint->getJointLimit()(), limit);

    JointLimitNode* other = makeLimit();
    // Created just before the refused assignment, so that the count of 1 belongs to that call
    // alone.
    db::test::TestLogger databaseLog;
    limit->getJoint().setValue(other);
    EXPECT_EQ(limit->getJoint()(), joint) << "a limit is no joint";
    EXPECT_EQ(databaseLog.count(L"refused a target of the wrong type"), 1);
}

} // namespace joint_limit_node_test
} // namespace sg
