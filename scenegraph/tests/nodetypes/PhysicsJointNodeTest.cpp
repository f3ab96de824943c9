/*
 * Checks a joint with motion and drive parameters and a joint limit with springs, dampings and
 * restitutions. The joint's drive target is computed from its world rotation, an input matrix and
 * a weight, and is kept until the input or the weight changes; moving the joint alone does not
 * refresh it. The tests therefore set a new input or weight after a move before they expect a new
 * target. Golden tables fix rows, defaults and ranges, and a counting visitor shows which entry
 * each node type is met through.
 */
#include "scenegraph/nodetypes/PhysicsJointNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "scenegraph/nodetypes/EulerRotation.h"
#include "scenegraph/nodetypes/PhysicsJointLimitNode.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace sg {
namespace physics_joint_node_test {

using P = PhysicsJointNode;
using PL = PhysicsJointLimitNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::nearMatrix;

// Unit codes for the golden rows, as plain numbers; rows without a unit pass 0.
constexpr int kVelocity = 6;
constexpr int kAngularVelocity = 10;
constexpr int kDamping = 18;
constexpr int kAngularStiffness = 19;
constexpr int kAngularDamping = 20;

// Default and minimum are both 0. A maximum is passed just for the rows with a limit of their own:
// 100000 for the joint's swing and twist springs, 1 for the restitutions.
test::GoldenRow nonNegativeRow(unsigned index, const wchar_t* name, int units, double maximum = test::kLargestFloat)
{
    return {index, name, db::AT_FLOAT, 0, 0, maximum, units};
}

TEST(PhysicsJointNodeType, GoldenTables)
{
    // The DriveType default of 1 selects the second token, SlerpDrive. DriveBlendWeight has no
    // maximum of 1, so larger weights are stored as they are and it is the blend that treats them
    // as 1.
    const test::GoldenRow jointRows[] = {
        test::boolRow(58, L"MotionEnabled", true),
        nonNegativeRow(59, L"LinearDamping", kDamping),
        nonNegativeRow(60, L"AngularDamping", kAngularDamping),
        nonNegativeRow(61, L"MaxAngularVelocity", kAngularVelocity),
        nonNegativeRow(62, L"SwingSpring", kAngularStiffness, 100000),
        nonNegativeRow(63, L"TwistSpring", kAngularStiffness, 100000),
        nonNegativeRow(64, L"SwingDamping", kAngularDamping),
        nonNegativeRow(65, L"TwistDamping", kAngularDamping),
        nonNegativeRow(66, L"LinearVelocityX", kVelocity),
        nonNegativeRow(67, L"LinearVelocityY", kVelocity),
        nonNegativeRow(68, L"LinearVelocityZ", kVelocity),
        nonNegativeRow(69, L"AngularVelocityX", kAngularVelocity),
        nonNegativeRow(70, L"AngularVelocityY", kAngularVelocity),
        nonNegativeRow(71, L"AngularVelocityZ", kAngularVelocity),
        test::boolRow(72, L"DriveEnabled", false),
        nonNegativeRow(73, L"DriveBlendWeight", 0),
        test::enumRow(74, L"DriveType", 1, {L"TwistSwingDrive", L"SlerpDrive"}),
        nonNegativeRow(75, L"DriveSlerpSpring", 0),
        nonNegativeRow(76, L"DriveSwingSpring", kAngularStiffness),
        nonNegativeRow(77, L"DriveTwistSpring", kAngularStiffness),
        nonNegativeRow(78, L"DriveSlerpDamping", 0),
        nonNegativeRow(79, L"DriveSwingDamping", kAngularDamping),
        nonNegativeRow(80, L"DriveTwistDamping", kAngularDamping),
        {81, L"DriveInputMatrix", db::AT_MATRIX34},
        {82, L"DriveOutputMatrix", db::AT_MATRIX34},
        test::boolRow(83, L"ShowActiveDrive", false),
    };
    // Starts at 74 because this type extends JointLimitNode, not the joint. An index found in both
    // tables, such as 74, names a different option in each. The three soft springs come without a
    // damping of their own.
    const test::GoldenRow limitRows[] = {
        nonNegativeRow(74, L"Swing1Spring", kAngularStiffness),
        nonNegativeRow(75, L"Swing1Damping", kAngularDamping),
        nonNegativeRow(76, L"Swing1Restitution", 0, 1),
        nonNegativeRow(77, L"Swing2Spring", kAngularStiffness),
        nonNegativeRow(78, L"Swing2Damping", kAngularDamping),
        nonNegativeRow(79, L"Swing2Restitution", 0, 1),
        nonNegativeRow(80, L"LowerTwistSpring", kAngularStiffness),
        nonNegativeRow(81, L"LowerTwistDamping", kAngularDamping),
        nonNegativeRow(82, L"LowerTwistRestitution", 0, 1),
        nonNegativeRow(83, L"UpperTwistSpring", kAngularStiffness),
        nonNegativeRow(84, L"UpperTwistDamping", kAngularDamping),
        nonNegativeRow(85, L"UpperTwistRestitution", 0, 1),
        nonNegativeRow(86, L"SoftSwing1Spring", kAngularStiffness),
        nonNegativeRow(87, L"SoftSwing2Spring", kAngularStiffness),
        nonNegativeRow(88, L"SoftTwistSpring", kAngularStiffness),
    };
    // Each type is paired with its direct base definition and its first own index, which must
    // equal the index of the first row in its table.
    const test::GoldenType types[] = {
        {PhysicsJointNode::Def, L"PhysicsJoint", &JointNode::Def, jointRows, 58},
        {PhysicsJointLimitNode::Def, L"PhysicsJointLimit", &JointLimitNode::Def, limitRows, 74},
    };
    test::expectGoldenTypes(types);
    // The enum value indexes the token array, so both must keep the same order; wstring makes this
    // a comparison of text.
    EXPECT_EQ(std::wstring(P::DriveTypeTokens[P::SlerpDrive]), L"SlerpDrive");
}

class PhysicsJointNodeTest : public test::OptionNodeFixture {
protected:
    PhysicsJointNode* makeJoint() { return make<PhysicsJointNode>(L"PhysicsJoint"); }

    /// Places a root joint: rotation (XYZ order) and translation.
    static void place(PhysicsJointNode& joint, const Vector3& angles, const Vector3& translation)
    {
        // The world matrix follows from these six values alone, as the joint has no parent and its
        // scales are left untouched.
        joint.option<P::RotationX>()->setValue(angles.x);
        joint.option<P::RotationY>()->setValue(angles.y);
        joint.option<P::RotationZ>()->setValue(angles.z);
        joint.option<P::TranslationX>()->setValue(translation.x);
        joint.option<P::TranslationY>()->setValue(translation.y);
        joint.option<P::TranslationZ>()->setValue(translation.z);
    }
    static Matrix34 frame(const Vector3& angles, const Vector3& translation)
    {
        // Order 0 has to match the joint's own rotation order. The drive test checks this
        // agreement before it trusts a matrix built here.
        Matrix34 m = eulerRotation(0, angles);
        m.translation().assign3(translation);
        m.translation().w = 1.0f;
        return m;
    }
    // The read computes the target only if the input or the weight has changed; otherwise it
    // returns the value kept from before.
    static Matrix34 driveOutput(PhysicsJointNode& joint) { return (*joint.option<P::DriveOutputMatrix>())(); }
};

// A new physics joint moves, drives by slerp and has every parameter 0; it
// still looks like a new joint.
TEST_F(PhysicsJointNodeTest, NewJointHasMotionSlerpDriveAndZeroParameters)
{
    PhysicsJointNode* joint = makeJoint();
    // Stops the test here, as the lines below go through the pointer.
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE((*joint->option<P::MotionEnabled>())());
    EXPECT_FALSE((*joint->option<P::DriveEnabled>())());
    EXPECT_EQ((*joint->option<P::DriveType>())(), P::SlerpDrive);
    // Holds each of the 20 float options of the joint's own table, so a default other than 0 in
    // one of them shows. A float option added to the table belongs here too.
    const unsigned floats[] = {P::LinearDamping,    P::AngularDamping,    P::MaxAngularVelocity, P::SwingSpring,
                               P::TwistSpring,      P::SwingDamping,      P::TwistDamping,       P::LinearVelocityX,
                               P::LinearVelocityY,  P::LinearVelocityZ,   P::AngularVelocityX,   P::AngularVelocityY,
                               P::AngularVelocityZ, P::DriveBlendWeight,  P::DriveSlerpSpring,   P::DriveSwingSpring,
                               P::DriveTwistSpring, P::DriveSlerpDamping, P::DriveSwingDamping,  P::DriveTwistDamping};
    for (unsigned index : floats)
        EXPECT_EQ(joint->getAttribute(index)->asFloat()->getValue(), 0.0f) << "attribute " << index;
    // LocatorRadius comes from the joint base, so this shows that the base's defaults survive in
    // the derived type.
    EXPECT_EQ((*joint->option<P::LocatorRadius>())(), 0.03f) << "the look of a new joint";
}

// Restitutions keep to [0, 1], the joint's springs to [0, 100000], and
// every other parameter (initial velocities included) to [0, FLT_MAX].
TEST_F(PhysicsJointNodeTest, SetValuesAreClampedIntoTheirRanges)
{
    PhysicsJointNode* joint = makeJoint();
    auto* limit = make<PhysicsJointLimitNode>(L"PhysicsJointLimit");
    // The list below takes options from both nodes at once, so neither may be null.
    ASSERT_TRUE(joint && limit);
    using test::setAndRead;
    // Each row gives the value set, then the value expected back. The joint's own swing spring
    // stops at 100000, while the drive's swing spring and the limit's springs keep 1e9. That
    // number is exact as a float, so it can be compared as written.
    const test::ClampCase cases[] = {
        {"restitution above 1", setAndRead(limit->option<PL::Swing1Restitution>()), 2, 1},
        {"restitution below 0", setAndRead(limit->option<PL::Swing2Restitution>()), -0.5, 0},
        {"restitution inside", setAndRead(limit->option<PL::LowerTwistRestitution>()), 0.25, 0.25},
        {"upper twist restitution above 1", setAndRead(limit->option<PL::UpperTwistRestitution>()), 7, 1},
        {"negative limit spring", setAndRead(limit->option<PL::Swing1Spring>()), -3, 0},
        {"large limit spring is kept", setAndRead(limit->option<PL::UpperTwistSpring>()), 1e9, 1e9},
        {"negative limit damping", setAndRead(limit->option<PL::LowerTwistDamping>()), -1, 0},
        {"negative soft spring", setAndRead(limit->option<PL::SoftTwistSpring>()), -2, 0},
        {"joint swing spring above its maximum", setAndRead(joint->option<P::SwingSpring>()), 200000, 100000},
        {"joint twist spring above its maximum", setAndRead(joint->option<P::TwistSpring>()), 1e6, 100000},
        {"negative joint twist spring", setAndRead(joint->option<P::TwistSpring>()), -5, 0},
        {"joint swing spring inside", setAndRead(joint->option<P::SwingSpring>()), 500, 500},
        {"drive spring has no upper bound", setAndRead(joint->option<P::DriveSwingSpring>()), 1e9, 1e9},
        {"negative initial velocity", setAndRead(joint->option<P::LinearVelocityX>()), -1, 0},
        {"negative angular velocity", setAndRead(joint->option<P::AngularVelocityZ>()), -2, 0},
        {"negative drive weight", setAndRead(joint->option<P::DriveBlendWeight>()), -1, 0},
        {"negative damping", setAndRead(joint->option<P::LinearDamping>()), -0.5, 0},
    };
    test::expectClamped(cases);
}

// The drive target is the joint's world rotation turned towards the drive
// input's by the weight, always with a zero translation.
TEST_F(PhysicsJointNodeTest, DriveOutputBlendsWorldRotationTowardsTheInput)
{
    // Radians in one degree, pi / 180.
    constexpr float kDegree = 0.017453292f;
    struct Case {
        const char* what;
        Vector3 worldAngles, worldTranslation;
        Vector3 inputAngles, inputTranslation;
        float weight;
        Vector3 expectedAngles;
        float tolerance; // the slerp's sine and arc cosine are approximations
    };
    // A quarter of the way from 0.4 to 1.6 is 0.4 + 0.25 x 1.2 = 0.7. Weights of 10 and 1e30 must
    // stop at the input's rotation and not turn past it. For 350 degrees the short way round is
    // -10, so half of it is -5 and not 175. The wide tolerance is needed where the blend ends
    // between the two rotations; weights 0 and 1 keep to 1e-6.
    const Case cases[] = {
        {"weight 0 gives the world rotation", {0.3f, -0.2f, 0.5f}, {1, 2, 3}, {1, 0, 0}, {5, 5, 5}, 0,
         {0.3f, -0.2f, 0.5f}, 1e-6f},
        {"weight 1 gives the input rotation, not its translation", {0.3f, -0.2f, 0.5f}, {1, 2, 3},
         {0.1f, 0.7f, -0.4f}, {4, -2, 9}, 1, {0.1f, 0.7f, -0.4f}, 1e-6f},
        {"half way about one axis", {0, 0, 0}, {0, 0, 0}, {0, 0, 1.2f}, {0, 0, 0}, 0.5f, {0, 0, 0.6f}, 5e-4f},
        {"a quarter from a turned joint", {0, 0, 0.4f}, {0, 1, 0}, {0, 0, 1.6f}, {0, 0, 0}, 0.25f, {0, 0, 0.7f}, 5e-4f},
        {"a weight above 1 blends as 1", {0.3f, -0.2f, 0.5f}, {0, 0, 0}, {0, 0, 1.0f}, {0, 0, 0}, 10, {0, 0, 1.0f},
         1e-6f},
        {"a huge weight blends as 1", {0.3f, -0.2f, 0.5f}, {0, 0, 0}, {0, 0, 1.0f}, {0, 0, 0}, 1e30f, {0, 0, 1.0f},
         1e-6f},
        {"the shorter arc: 350 degrees is -10", {0, 0, 0}, {0, 0, 0}, {0, 0, 350 * kDegree}, {0, 0, 0}, 0.5f,
         {0, 0, -5 * kDegree}, 1e-5f},
    };
    // One joint serves all the cases, and a new placement alone would leave the old target in
    // place. Neighbouring cases must therefore differ in input or weight, as they do here: the two
    // weights above 1 share the same input and differ in weight.
    PhysicsJointNode* joint = makeJoint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(*joint, c.worldAngles, c.worldTranslation);
        // Confirms that the placed joint and the built matrix agree. Without this, a different
        // rotation order would show up as a wrong blend further down.
        ASSERT_TRUE(nearMatrix(joint->getWorldMatrixAttribute()(), frame(c.worldAngles, c.worldTranslation), 8));
        joint->option<P::DriveInputMatrix>()->setValue(frame(c.inputAngles, c.inputTranslation));
        joint->option<P::DriveBlendWeight>()->setValue(c.weight);
        const Matrix34 out = driveOutput(*joint);
        // The expected translation is zero although several cases move both the joint and the
        // input.
        const Matrix34 expected = frame(c.expectedAngles, {0, 0, 0});
        // Runs over all four rows, so the translation row is compared here too, within the case's
        // tolerance.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out.rows[r][k], expected.rows[r][k], c.tolerance) << "row " << r << " column " << k;
        // Exact comparison: the translation has to be zero itself, not just close to it.
        EXPECT_EQ(out.translation().x, 0.0f);
        EXPECT_EQ(out.translation().y, 0.0f);
        EXPECT_EQ(out.translation().z, 0.0f);
    }
}

// Moving the joint alone keeps the drive target; a new input or weight
// takes the joint's current world rotation in.
TEST_F(PhysicsJointNodeTest, DriveOutputFollowsInputAndWeightButNotTheWorldMatrixAlone)
{
    PhysicsJointNode* joint = makeJoint();
    const Matrix34 start = frame({0, 0, 0.5f}, {0, 0, 0});
    place(*joint, {0, 0, 0.5f}, {0, 0, 0});
    // This first read computes the target and keeps it. The checks after the next move depend on
    // that, since a target not yet read would be computed from the new placement.
    EXPECT_TRUE(nearMatrix(driveOutput(*joint), start, 8)) << "weight 0, the world rotation";

    place(*joint, {0, 0, 1.0f}, {2, 0, 0});
    // Shows that the world matrix did change to a turn of 1.0, so the unchanged target below is
    // not due to a move that failed.
    EXPECT_TRUE(nearMatrix(joint->getWorldMatrixAttribute()(), frame({0, 0, 1.0f}, {2, 0, 0}), 8));
    EXPECT_TRUE(nearMatrix(driveOutput(*joint), start, 8)) << "the world matrix alone does not move the target";

    joint->option<P::DriveBlendWeight>()->setValue(0.0f);  // unchanged value: nothing to recompute
    // The weight is still 0, so the input's own turn about X does not appear in the result. The
    // input only causes the recomputation, which takes in the joint's current turn of 1.0 about Z
    // and drops its translation of (2, 0, 0).
    joint->option<P::DriveInputMatrix>()->setValue(frame({0.2f, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(nearMatrix(driveOutput(*joint), frame({0, 0, 1.0f}, {0, 0, 0}), 8)) << "a new input";

    std::vector<db::Attribute*> out;
    db::Attribute* drive = joint->option<P::DriveOutputMatrix>();
    db::Attribute* box = joint->getAttribute(RenderableNode::BoundingBoxIndex);
    struct Row {
        unsigned input;
        bool drive;
        bool box;
    };
    // The first row is the rule behind the kept target: the world matrix lists the box but not the
    // drive output. Input and weight list both. The drive's type, its enabling flag and the
    // springs are plain values that feed neither.
    const Row rows[] = {
        {TransformBaseNode::WorldMatrixIndex, false, true},
        {P::DriveInputMatrix, true, true},
        {P::DriveOutputMatrix, false, true},
        {P::DriveBlendWeight, true, true},
        {P::DriveType, false, false},
        {P::DriveEnabled, false, false},
        {P::SwingSpring, false, false},
        {P::ShowActiveDrive, false, false},
        {P::LocatorRadius, false, true}, // the joint's own rule stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        // The vector is shared by the rows; without this, attributes from earlier inputs would be
        // counted again.
        out.clear();
        joint->getAffectedAttributes(joint->getAttribute(row.input), out);
        // Counting, not just finding, makes an attribute listed twice fail. Other entries in the
        // list do not matter here.
        EXPECT_EQ(std::count(out.begin(), out.end(), drive), row.drive ? 1 : 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), box), row.box ? 1 : 0);
    }
}

// Counts calls for each entry a physics joint or its limit might be met through, so that a
// fallback to a base class's entry shows as a count in the wrong place.
class Visits : public SceneVisitor {
public:
    // The comma operator counts the call and then returns true, which the accept calls are
    // expected to pass back.
    bool preVisitPhysicsJointNode(PhysicsJointNode*) override { return ++physicsJoints, true; }
    bool postVisitPhysicsJointNode(PhysicsJointNode*) override { return ++physicsJoints, true; }
    bool preVisitJointNode(JointNode*) override { return ++joints, true; }
    bool preVisitTransformNode(TransformNode*) override { return ++transforms, true; }
    bool preVisitPhysicsJointLimitNode(PhysicsJointLimitNode*) override { return ++physicsLimits, true; }
    int physicsJoints = 0, joints = 0, transforms = 0, physicsLimits = 0;
};

// The physics joint has its own visitor entries; the physics joint limit
// is met as a transform, as the joint limit is.
TEST_F(PhysicsJointNodeTest, VisitorEntries)
{
    Visits visits;
    // Two separate joints are used, one for the pre visit and one for the post visit; both add to
    // the same counter, hence the 2.
    EXPECT_TRUE(makeJoint()->sgPreAccept(visits));
    EXPECT_TRUE(makeJoint()->sgPostAccept(visits));
    EXPECT_EQ(visits.physicsJoints, 2);
    EXPECT_EQ(visits.joints, 0);
    EXPECT_TRUE(make<PhysicsJointLimitNode>(L"PhysicsJointLimit")->sgPreAccept(visits));
    // The counters run on from the joints above, so a total of 1 also shows that the joint's pre
    // visit did not reach the transform entry.
    EXPECT_EQ(visits.transforms, 1);
    // The limit's own entry is overridden here, so a call to it would be counted; 0 shows that it
    // is not used.
    EXPECT_EQ(visits.physicsLimits, 0);
}

} // namespace physics_joint_node_test
} // namespace sg
