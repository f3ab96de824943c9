/*
 * Checks a constraint node that computes a target frame from its own world frame, a target input
 * matrix, a mode, a blend weight and a range, and a bounding box from its origin and the target.
 * The fixture places the node and builds matrices in the same rotation order, so inputs and
 * expected results can be compared directly. Several tests change inputs on one node and read
 * again, which checks the recomputation along with the result. The rest covers the option table,
 * the direct dependency lists, clamping and the visitor entries.
 */
#include "scenegraph/nodetypes/PhysicsConstraintNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/nodetypes/EulerRotation.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sg {
namespace physics_constraint_node_test {

using C = PhysicsConstraintNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::floatRow;
using test::nearMatrix;
using test::nearVector;

TEST(PhysicsConstraintNodeType, GoldenTable)
{
    constexpr int kLinear = 5, kVelocity = 6, kAngular = 9, kForce = 15, kTorque = 16, kStiffness = 17,
                  kDamping = 18, kAngularStiffness = 19, kAngularDamping = 20;
    // Builds a float row with the range 0 to the largest float, so that the ranges, springs,
    // dampings and limits below differ only in index, name, default and unit.
    auto nonNegative = [](unsigned index, const wchar_t* name, double defaultValue, int units) {
        return test::GoldenRow{index, name, db::AT_FLOAT, defaultValue, 0, test::kLargestFloat, units};
    };
    // The indices run without a gap from 51, the first after the transform's own, to 76. Among the
    // float rows TargetBlendWeight alone stops at 1, and the three working rotations are given no
    // range.
    const test::GoldenRow rows[] = {
        {51, L"TargetInputMatrix", db::AT_MATRIX34},
        {52, L"TargetOutputMatrix", db::AT_MATRIX34},
        test::boolRow(53, L"ConstraintEnabled", true),
        test::enumRow(54, L"ConstraintMode", 0, {L"Physical", L"Soft", L"Hard"}),
        {55, L"TargetBlendWeight", db::AT_FLOAT, 1, 0, 1},
        test::boolRow(56, L"ShowCurrentFrame", true),
        test::boolRow(57, L"ShowTargetFrame", true),
        floatRow(58, L"WorkingRotationX", 0, kAngular),
        floatRow(59, L"WorkingRotationY", 0, kAngular),
        floatRow(60, L"WorkingRotationZ", 0, kAngular),
        test::boolRow(61, L"TranslationXActive", true),
        test::boolRow(62, L"TranslationYActive", true),
        test::boolRow(63, L"TranslationZActive", true),
        test::boolRow(64, L"RotationXActive", true),
        test::boolRow(65, L"RotationYActive", true),
        test::boolRow(66, L"RotationZActive", true),
        nonNegative(67, L"MaximumRange", 1, kLinear),
        nonNegative(68, L"TranslationSpring", 0, kStiffness),
        nonNegative(69, L"RotationSpring", 0, kAngularStiffness),
        nonNegative(70, L"TranslationDamping", 0, kDamping),
        nonNegative(71, L"RotationDamping", 0, kAngularDamping),
        nonNegative(72, L"ForceLimit", 0, kForce),
        nonNegative(73, L"TorqueLimit", 0, kTorque),
        nonNegative(74, L"SpeedMultiplier", 1, 0),
        nonNegative(75, L"SpeedLimit", 0, kVelocity),
        nonNegative(76, L"RelativeSpeedLimit", 0, 0),
    };
    const test::GoldenType types[] = {{PhysicsConstraintNode::Def, L"PhysicsConstraint", &TransformNode::Def, rows, 51}};
    test::expectGoldenTypes(types);
    // The mode's enum value serves as the index, so tokens and enum must keep the same order.
    // Wrapping the token in a wstring compares its text, not its address.
    EXPECT_EQ(std::wstring(C::ConstraintModeTokens[C::Hard]), L"Hard");
}

class PhysicsConstraintNodeTest : public test::OptionNodeFixture {
protected:
    PhysicsConstraintNode* makeConstraint() { return make<PhysicsConstraintNode>(L"PhysicsConstraint"); }

    /// Places the node (a root, so its world frame): XYZ rotation and translation.
    static void place(PhysicsConstraintNode& node, const Vector3& angles, const Vector3& translation)
    {
        node.option<C::RotationX>()->setValue(angles.x);
        node.option<C::RotationY>()->setValue(angles.y);
        node.option<C::RotationZ>()->setValue(angles.z);
        node.option<C::TranslationX>()->setValue(translation.x);
        node.option<C::TranslationY>()->setValue(translation.y);
        node.option<C::TranslationZ>()->setValue(translation.z);
    }
    static Matrix34 frame(const Vector3& angles, const Vector3& translation)
    {
        // Order 0 is the XYZ order in which the node combines the angles set by place; with
        // another order the expected matrices would no longer describe the same placement.
        Matrix34 m = eulerRotation(0, angles);
        m.translation().assign3(translation);
        m.translation().w = 1.0f;
        return m;
    }
    // The read computes the target again if one of its inputs has changed since the last one.
    static Matrix34 targetOutput(PhysicsConstraintNode& node) { return (*node.option<C::TargetOutputMatrix>())(); }
};

// The target frame: W moved towards T by the weight, the step limited to
// the range only in the "Physical" mode; the rotation blended by the weight.
TEST_F(PhysicsConstraintNodeTest, TargetOutputByModeWeightAndRange)
{
    struct Case {
        const char* what;
        int mode;
        float weight, range;
        Vector3 worldAngles, worldTranslation;
        Vector3 targetAngles, targetTranslation;
        Vector3 expectedAngles, expectedTranslation;
        float tolerance; // the slerp's sine and arc cosine are approximations
    };
    const Vector3 zero(0, 0, 0);
    const Vector3 turn(0.3f, -0.6f, 0.9f);
    // The step is cut before the weight is applied: from x = 1 to 5 the step of 4 is cut to 1,
    // halved to 0.5 and ends at 1.5, where the reverse order would end at 2. In hard mode the same
    // step ends at 1 + 0.5 x 4 = 3. The slanted step (3, 4, 0) has length 5 and shrinks to (0.6,
    // 0.8, 0). A range of 0 stops the movement but not the rotation, and a step of length 0 must
    // not end in a division by zero.
    const Case cases[] = {
        {"defaults: the step is cut to the range, the rotation is the target's", C::Physical, 1, 1, zero, zero, turn,
         {3, 0, 0}, turn, {1, 0, 0}, 1e-6f},
        {"hard: the whole step", C::Hard, 1, 1, zero, zero, turn, {3, 0, 0}, turn, {3, 0, 0}, 1e-6f},
        {"soft: the whole step", C::Soft, 1, 1, zero, zero, turn, {3, 0, 0}, turn, {3, 0, 0}, 1e-6f},
        {"weight 0 keeps the node's frame", C::Physical, 0, 1, {0, 0.4f, 0}, {1, 2, 3}, turn, {5, 5, 5},
         {0, 0.4f, 0}, {1, 2, 3}, 1e-6f},
        {"weight 0.5 of a step cut to 1", C::Physical, 0.5f, 1, zero, {1, 1, 1}, {0, 0, 1.2f}, {5, 1, 1},
         {0, 0, 0.6f}, {1.5f, 1, 1}, 5e-4f},
        {"weight 0.5 of a whole hard step", C::Hard, 0.5f, 1, zero, {1, 1, 1}, zero, {5, 1, 1}, zero, {3, 1, 1},
         1e-6f},
        {"a step inside the range is kept", C::Physical, 1, 10, zero, zero, zero, {0, 3, 4}, zero, {0, 3, 4}, 1e-6f},
        {"a slanted step cut to the range", C::Physical, 1, 1, zero, zero, zero, {3, 4, 0}, zero, {0.6f, 0.8f, 0},
         1e-6f},
        {"range 0 keeps the node's position", C::Physical, 1, 0, zero, {2, 0, 0}, turn, {9, 9, 9}, turn, {2, 0, 0},
         1e-6f},
        {"a target equal to the node's frame", C::Physical, 1, 1, turn, {1, -2, 3}, turn, {1, -2, 3}, turn,
         {1, -2, 3}, 1e-6f},
    };
    // One node serves all the cases, so each case sets mode, weight, range, placement and target;
    // a value left out would be taken over from the case before.
    PhysicsConstraintNode* node = makeConstraint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->option<C::ConstraintMode>()->setValue(c.mode);
        node->option<C::TargetBlendWeight>()->setValue(c.weight);
        node->option<C::MaximumRange>()->setValue(c.range);
        place(*node, c.worldAngles, c.worldTranslation);
        node->option<C::TargetInputMatrix>()->setValue(frame(c.targetAngles, c.targetTranslation));
        const Matrix34 out = targetOutput(*node);
        const Matrix34 expected = frame(c.expectedAngles, c.expectedTranslation);
        // Covers the three rotation rows only. The translation does not go through the slerp and
        // is compared apart, with its own tolerance.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out.rows[r][k], expected.rows[r][k], c.tolerance) << "row " << r << " column " << k;
        EXPECT_TRUE(nearVector(out.translation(), c.expectedTranslation, 8));
        EXPECT_EQ(out.translation().w, 1.0f);
    }
}

// The target follows the node's own frame and every input the table names.
TEST_F(PhysicsConstraintNodeTest, DependenciesAndRecomputation)
{
    PhysicsConstraintNode* node = makeConstraint();
    node->option<C::TargetInputMatrix>()->setValue(frame({0, 0, 0}, {3, 0, 0}));
    // With the default mode and range the step of 3 is cut to 1.
    EXPECT_TRUE(nearVector(targetOutput(*node).translation(), {1, 0, 0}));
    place(*node, {0, 0, 0}, {0, 2, 0});
    // The step from (0, 2, 0) to (3, 0, 0) is (3, -2, 0), of length 3.606. Cut to 1 it is (0.832,
    // -0.555, 0), and added to the node's position it gives (0.832, 1.445, 0).
    EXPECT_TRUE(nearVector(targetOutput(*node).translation(), {0.8320503f, 1.4452998f, 0}, 8))
        << "moving the node moves the target";
    // Outside the Physical mode the range no longer counts, so the target is reached in full.
    node->option<C::ConstraintMode>()->setValue(C::Hard);
    EXPECT_TRUE(nearVector(targetOutput(*node).translation(), {3, 0, 0})) << "a new mode";

    db::Attribute* target = node->option<C::TargetOutputMatrix>();
    db::Attribute* box = node->getAttribute(RenderableNode::BoundingBoxIndex);
    struct Row {
        unsigned input;
        bool target;
        bool box;
    };
    // The two flags say whether the input lists the target and the box directly. The mode lists
    // the target only, while the target output in turn lists the box. The enabling flag, the
    // spring, the display flag and the working rotation feed neither.
    const Row rows[] = {
        {C::TargetInputMatrix, true, true},
        {C::TargetOutputMatrix, false, true},
        {C::ConstraintMode, true, false},
        {C::MaximumRange, true, true},
        {C::TargetBlendWeight, true, true},
        {TransformBaseNode::LocalMatrixIndex, true, false},
        {ParentableNode::ParentWorldMatrixIndex, true, false},
        {TransformBaseNode::WorldMatrixIndex, true, true},
        {C::ConstraintEnabled, false, false},
        {C::TranslationSpring, false, false},
        {C::ShowTargetFrame, false, false},
        {C::WorkingRotationY, false, false},
        {C::ScaleX, false, true}, // the transform's own rule stays
    };
    std::vector<db::Attribute*> out;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        // The vector is shared by the rows, and leftovers would be counted for the next input.
        out.clear();
        node->getAffectedAttributes(node->getAttribute(row.input), out);
        // The count must be exactly 0 or 1, so an attribute listed twice fails as well. Other
        // attributes in the list are ignored.
        EXPECT_EQ(std::count(out.begin(), out.end(), target), row.target ? 1 : 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), box), row.box ? 1 : 0);
    }
}

// The box holds the node's origin and the target's position in the node's
// frame, through the full inverse (scales count); a singular frame is used
// as it stands.
TEST_F(PhysicsConstraintNodeTest, BoundingBoxHoldsOriginAndTarget)
{
    PhysicsConstraintNode* node = makeConstraint();
    BoundingBoxAttribute& box = node->getBoundingBox();
    struct Case {
        const char* what;
        Vector3 translation, scale, target;
        Vector3 minimum, maximum;
    };
    // The moved node sees the target at (3, 2, -1) - (1, 0, 0) = (2, 2, -1), and the box spans
    // that point and the origin. This is the input target, not the output cut to the default range
    // of 1. With scale 2 the offset (4, -4, 0) is halved to (2, -2, 0). With an x scale of 0 there
    // is no inverse, so the node's matrix itself is applied: x = 5 x 0 + 1 = 1, y = 2.
    const Case cases[] = {
        {"moved node", {1, 0, 0}, {1, 1, 1}, {3, 2, -1}, {0, 0, -1}, {2, 2, 0}},
        {"scaled node", {1, 0, 0}, {2, 2, 2}, {5, -4, 0}, {0, -2, 0}, {2, 0, 0}},
        {"singular node", {1, 0, 0}, {0, 1, 1}, {5, 2, 0}, {0, 0, 0}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(*node, {0, 0, 0}, c.translation);
        node->option<C::ScaleX>()->setValue(c.scale.x);
        node->option<C::ScaleY>()->setValue(c.scale.y);
        node->option<C::ScaleZ>()->setValue(c.scale.z);
        node->option<C::TargetInputMatrix>()->setValue(frame({0, 0, 0}, c.target));
        EXPECT_TRUE(nearVector(box.getMinimum(), c.minimum));
        EXPECT_TRUE(nearVector(box.getMaximum(), c.maximum));
    }
}

TEST_F(PhysicsConstraintNodeTest, SetValuesAreClampedIntoTheirRanges)
{
    PhysicsConstraintNode* node = makeConstraint();
    using test::setAndRead;
    // Options are stored as float. 1e20 has no exact float, so the expected value is the nearest
    // float widened to double.
    const test::ClampCase cases[] = {
        {"blend weight above 1", setAndRead(node->option<C::TargetBlendWeight>()), 2, 1},
        {"blend weight below 0", setAndRead(node->option<C::TargetBlendWeight>()), -0.5, 0},
        {"negative range", setAndRead(node->option<C::MaximumRange>()), -1, 0},
        {"negative force limit", setAndRead(node->option<C::ForceLimit>()), -5, 0},
        {"negative speed multiplier", setAndRead(node->option<C::SpeedMultiplier>()), -2, 0},
        {"large torque limit is kept", setAndRead(node->option<C::TorqueLimit>()), 1e20, double(1e20f)},
        {"working rotation is not clamped", setAndRead(node->option<C::WorkingRotationX>()), -10, -10},
    };
    test::expectClamped(cases);
}

class ConstraintVisits : public SceneVisitor {
public:
    // The comma operator counts the call and then returns true. The pre and post entries share one
    // counter, so a full visit adds 2.
    bool preVisitPhysicsConstraintNode(PhysicsConstraintNode*) override { return ++own, true; }
    bool postVisitPhysicsConstraintNode(PhysicsConstraintNode*) override { return ++own, true; }
    // Counts a node that is met through its base class's entry; it has to stay at 0 for the
    // constraint.
    bool preVisitTransformNode(TransformNode*) override { return ++transforms, true; }
    int own = 0, transforms = 0;
};

TEST_F(PhysicsConstraintNodeTest, VisitorMeetsItThroughItsOwnEntries)
{
    PhysicsConstraintNode* node = makeConstraint();
    ConstraintVisits visits;
    EXPECT_TRUE(node->sgPreAccept(visits));
    EXPECT_TRUE(node->sgPostAccept(visits));
    EXPECT_EQ(visits.own, 2);
    EXPECT_EQ(visits.transforms, 0);
}

} // namespace physics_constraint_node_test
} // namespace sg
