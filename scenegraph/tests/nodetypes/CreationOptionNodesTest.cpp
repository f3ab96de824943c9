// The creation commands' option nodes: every published row of every type,
// the inheritance chains that number them, fresh values, and values set
// outside a range being stored clamped into it.

#include "scenegraph/nodetypes/CreationOptionNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace sg {
namespace creation_option_nodes_test {

using test::boolRow;
using test::enumRow;
using test::floatRow;
using test::GoldenRow;
using test::kLargestFloat;

// Sits in the eighth field of a GoldenRow, after the units. In these tables only the three
// mirror-constraint rows carry it; the other rows leave the field out.
constexpr int kByReference = 8;

// Unit codes as published.
constexpr int kLinear = 5;
// Used for linear speeds, both the LinearVelocity rows and SpeedLimit. Angular speeds have a code
// of their own, so a row given the wrong one of the two states a different unit even though its
// numbers still match.
constexpr int kVelocity = 6;
constexpr int kAngular = 9;
constexpr int kAngularVelocity = 10;
constexpr int kDensity = 14;
constexpr int kForce = 15;
constexpr int kTorque = 16;
constexpr int kStiffness = 17;
constexpr int kDamping = 18;
// The angular spring and damping codes differ from the linear ones. TranslationSpring is checked
// with kStiffness and RotationSpring with this code, although both rows have the same default and
// range.
constexpr int kAngularStiffness = 19;
constexpr int kAngularDamping = 20;

// Angular limits as published: 0.1, 180 and 360 degrees in radians.
constexpr double kTenthDegree = 0.0017453294f;
// The f suffix matters. The literal is rounded to float first and then widened, so the double
// holds exactly the value a float option can store. Without the suffix the later digits would
// differ from any stored float.
constexpr double kHalfTurn = 3.1415927f;
// Exactly twice kHalfTurn, because doubling a float loses no digits.
constexpr double kFullTurn = 6.2831855f;

// Checked at compile time, and declval makes no node. A derived type must give an inherited option
// its specific attribute class, here the colour class, so that callers can use getColour without a
// cast.
static_assert(
    std::is_same_v<decltype(std::declval<CreatePhysicsJointLimitNode&>().option<CreatePhysicsJointLimitNode::Colour>()),
                   ColourAttribute*>);
// The same check for a whole-number option that the primitive type declares and the physics body
// inherits.
static_assert(
    std::is_same_v<decltype(std::declval<CreatePhysicsBodyNode&>().option<CreatePhysicsBodyNode::RadialSegments>()),
                   db::IntAttribute*>);

/// A float row with a range of its own.
GoldenRow rangedRow(unsigned index, const wchar_t* name, double defaultValue, double minimum, double maximum,
                    int units = 0)
{
    // Fields after the units are left out and so keep their defaults: no flags, no enum names and
    // no text default.
    return {index, name, db::AT_FLOAT, defaultValue, minimum, maximum, units};
}
/// A float row from 0 to the largest float.
GoldenRow nonNegativeRow(unsigned index, const wchar_t* name, double defaultValue, int units = 0)
{
    // The upper bound is the largest finite float, so in practice only the lower bound of 0
    // changes a value that is set.
    return rangedRow(index, name, defaultValue, 0, kLargestFloat, units);
}
// The 1 is the compound's single published default. A fresh node shows it in all its channels,
// which is why the colour read in FreshNodesReadTheirDefaults adds up to 4.
GoldenRow colourRow(unsigned index) { return {index, L"Colour", db::AT_COMPOUND, 1}; }

// Each local table lists only the rows a type adds itself. Indices are written out by hand rather
// than counted, so inserting, removing or moving an option in a base type shows up as a mismatch
// here and in every type derived from it.
TEST(CreationOptionNodes, TransformJointAndConstraintGoldenTables)
{
    // Indices start at 8 because the attributes before that belong to the base types. These 25
    // rows end at 32, so a type derived directly from the transform numbers its own options from
    // 33.
    const GoldenRow transform[] = {
        boolRow(8, L"Visible", true),
        colourRow(9),
        boolRow(10, L"ShowHierarchy", true),
        floatRow(11, L"TranslationX", 0, kLinear),
        floatRow(12, L"TranslationY", 0, kLinear),
        floatRow(13, L"TranslationZ", 0, kLinear),
        floatRow(14, L"RotationX", 0, kAngular),
        floatRow(15, L"RotationY", 0, kAngular),
        floatRow(16, L"RotationZ", 0, kAngular),
        floatRow(17, L"ScaleX", 1),
        floatRow(18, L"ScaleY", 1),
        floatRow(19, L"ScaleZ", 1),
        floatRow(20, L"PreTranslationX", 0, kLinear),
        floatRow(21, L"PreTranslationY", 0, kLinear),
        floatRow(22, L"PreTranslationZ", 0, kLinear),
        floatRow(23, L"PreRotationX", 0, kAngular),
        floatRow(24, L"PreRotationY", 0, kAngular),
        floatRow(25, L"PreRotationZ", 0, kAngular),
        floatRow(26, L"PostRotationX", 0, kAngular),
        floatRow(27, L"PostRotationY", 0, kAngular),
        floatRow(28, L"PostRotationZ", 0, kAngular),
        enumRow(29, L"RotationInterpolation", 0, {L"Quaternion", L"Euler"}),
        enumRow(30, L"RotationEulerOrder", 0, {L"XYZ", L"XZY", L"YXZ", L"YZX", L"ZXY", L"ZYX"}),
        boolRow(31, L"ShowTrajectory", false),
        boolRow(32, L"ShowAxis", true),
    };
    // Continues after the transform's last index, 32. The order of the enum names is part of the
    // check, since an enum option stores the position and not the name: LocatorStyle 0 means
    // Hidden, while BoneStyle 0 means Wireframe.
    const GoldenRow joint[] = {
        boolRow(33, L"Characterize", false),
        floatRow(34, L"BoneRadius", 0, kLinear),
        floatRow(35, L"LocatorRadius", 0, kLinear),
        enumRow(36, L"BoneStyle", 0, {L"Wireframe", L"Solid"}),
        enumRow(37, L"LocatorStyle", 0, {L"Hidden", L"Solid", L"Wireframe", L"WireframeAxes"}),
        enumRow(38, L"AxesStyle", 0, {L"ShowSelected", L"Show", L"Hide"}),
    };
    // Follows the joint rows, which end at 38. SwingSpring and TwistSpring stop at 100000 while
    // the drive springs have no such cap. SetValuesAreClampedIntoTheRange relies on that
    // difference, so a changed cap has to be changed there too.
    const GoldenRow physicsJoint[] = {
        boolRow(39, L"MotionEnabled", true),
        nonNegativeRow(40, L"LinearDamping", 0, kDamping),
        nonNegativeRow(41, L"AngularDamping", 0, kAngularDamping),
        rangedRow(42, L"SwingSpring", 0, 0, 100000, kAngularStiffness),
        rangedRow(43, L"TwistSpring", 0, 0, 100000, kAngularStiffness),
        nonNegativeRow(44, L"SwingDamping", 0, kAngularDamping),
        nonNegativeRow(45, L"TwistDamping", 0, kAngularDamping),
        floatRow(46, L"LinearVelocityX", 0, kVelocity),
        floatRow(47, L"LinearVelocityY", 0, kVelocity),
        floatRow(48, L"LinearVelocityZ", 0, kVelocity),
        floatRow(49, L"AngularVelocityX", 0, kAngularVelocity),
        floatRow(50, L"AngularVelocityY", 0, kAngularVelocity),
        floatRow(51, L"AngularVelocityZ", 0, kAngularVelocity),
        boolRow(52, L"DriveEnabled", false),
        nonNegativeRow(53, L"DriveBlendWeight", 0),
        nonNegativeRow(54, L"DriveSwingSpring", 0, kAngularStiffness),
        nonNegativeRow(55, L"DriveTwistSpring", 0, kAngularStiffness),
        nonNegativeRow(56, L"DriveSwingDamping", 0, kAngularDamping),
        nonNegativeRow(57, L"DriveTwistDamping", 0, kAngularDamping),
        boolRow(58, L"ShowActiveDrive", false),
    };
    // The swing angles are declared with default 0; their definitions hold
    // it raised to the range's minimum.
    const GoldenRow jointLimit[] = {
        enumRow(33, L"InitialRotation", 0,
                {L"AlignAutomatic", L"AlignXAxis", L"AlignYAxis", L"AlignZAxis", L"AlignCustom"}),
        floatRow(34, L"MovingOffsetX", 0, kAngular),
        floatRow(35, L"MovingOffsetY", 0, kAngular),
        floatRow(36, L"MovingOffsetZ", 0, kAngular),
        enumRow(37, L"LimitType", 0, {L"BallSocket", L"Hinge"}),
        boolRow(38, L"Swing1Active", true),
        rangedRow(39, L"Swing1Angle", kTenthDegree, kTenthDegree, kHalfTurn, kAngular),
        boolRow(40, L"Swing2Active", true),
        rangedRow(41, L"Swing2Angle", kTenthDegree, kTenthDegree, kHalfTurn, kAngular),
        boolRow(42, L"TwistActive", true),
        rangedRow(43, L"TwistAngle", 0, 0, kFullTurn, kAngular),
        rangedRow(44, L"TwistOffset", 0, -kHalfTurn, kHalfTurn, kAngular),
        boolRow(45, L"SoftSwingActive", false),
        rangedRow(46, L"SoftSwing1Ratio", 0, 0, 1),
        rangedRow(47, L"SoftSwing2Ratio", 0, 0, 1),
        boolRow(48, L"SoftTwistActive", false),
        rangedRow(49, L"SoftTwistRatio", 0, 0, 1),
        floatRow(50, L"DisplayScale", 1),
        boolRow(51, L"ShowFixedAxes", false),
        boolRow(52, L"ShowMovingAxes", false),
    };
    // Starts at 53 because the joint limit's own rows end at 52. The restitution rows are bounded
    // by 1, unlike the physics body's Restitution, which shares the word but has no such upper
    // bound.
    const GoldenRow physicsJointLimit[] = {
        nonNegativeRow(53, L"Swing1Spring", 0, kAngularStiffness),
        nonNegativeRow(54, L"Swing1Damping", 0, kAngularDamping),
        rangedRow(55, L"Swing1Restitution", 0, 0, 1),
        nonNegativeRow(56, L"Swing2Spring", 0, kAngularStiffness),
        nonNegativeRow(57, L"Swing2Damping", 0, kAngularDamping),
        rangedRow(58, L"Swing2Restitution", 0, 0, 1),
        nonNegativeRow(59, L"LowerTwistSpring", 0, kAngularStiffness),
        nonNegativeRow(60, L"LowerTwistDamping", 0, kAngularDamping),
        rangedRow(61, L"LowerTwistRestitution", 0, 0, 1),
        nonNegativeRow(62, L"UpperTwistSpring", 0, kAngularStiffness),
        nonNegativeRow(63, L"UpperTwistDamping", 0, kAngularDamping),
        rangedRow(64, L"UpperTwistRestitution", 0, 0, 1),
        nonNegativeRow(65, L"SoftSwing1Spring", 0, kAngularStiffness),
        nonNegativeRow(66, L"SoftSwing2Spring", 0, kAngularStiffness),
        nonNegativeRow(67, L"SoftTwistSpring", 0, kAngularStiffness),
    };
    // Numbered from 33 like the joint and the joint limit, as all three derive directly from the
    // transform. The same index therefore means different options in sibling types: 33 is
    // ConstraintEnabled here, Characterize on a joint and InitialRotation on a joint limit.
    const GoldenRow physicsConstraint[] = {
        boolRow(33, L"ConstraintEnabled", true),
        enumRow(34, L"ConstraintMode", 0, {L"Physical", L"Soft", L"Hard"}),
        rangedRow(35, L"TargetBlendWeight", 1, 0, 1),
        nonNegativeRow(36, L"MaximumRange", 1, kLinear),
        boolRow(37, L"ShowCurrentFrame", true),
        boolRow(38, L"ShowTargetFrame", true),
        floatRow(39, L"WorkingRotationX", 0, kAngular),
        floatRow(40, L"WorkingRotationY", 0, kAngular),
        floatRow(41, L"WorkingRotationZ", 0, kAngular),
        boolRow(42, L"TranslationXActive", true),
        boolRow(43, L"TranslationYActive", true),
        boolRow(44, L"TranslationZActive", true),
        boolRow(45, L"RotationXActive", true),
        boolRow(46, L"RotationYActive", true),
        boolRow(47, L"RotationZActive", true),
        nonNegativeRow(48, L"TranslationSpring", 0, kStiffness),
        nonNegativeRow(49, L"RotationSpring", 0, kAngularStiffness),
        nonNegativeRow(50, L"TranslationDamping", 0, kDamping),
        nonNegativeRow(51, L"RotationDamping", 0, kAngularDamping),
        nonNegativeRow(52, L"ForceLimit", 0, kForce),
        nonNegativeRow(53, L"TorqueLimit", 0, kTorque),
        nonNegativeRow(54, L"SpeedMultiplier", 1),
        nonNegativeRow(55, L"SpeedLimit", 0, kVelocity),
        nonNegativeRow(56, L"RelativeSpeedLimit", 0),
    };

    // A derived type declares its base's rows first; each own table is
    // checked where it starts, and every base row again through the
    // derived definition.
    const auto chain = [](std::initializer_list<std::span<const GoldenRow>> tables) {
        // The spans only view the local arrays, so the rows are copied into a vector that owns
        // them and can be used after the argument list is gone.
        std::vector<GoldenRow> rows;
        // Tables are joined in the order given and nothing is sorted. They must be passed from the
        // base down to the most derived type, or the indices no longer rise from 8 without gaps.
        for (std::span<const GoldenRow> t : tables)
            rows.insert(rows.end(), t.begin(), t.end());
        return rows;
    };
    // 25 transform rows and 6 joint rows make 31, covering indices 8 to 38.
    const std::vector<GoldenRow> jointChain = chain({transform, joint});
    const std::vector<GoldenRow> physicsJointChain = chain({transform, joint, physicsJoint});
    const std::vector<GoldenRow> jointLimitChain = chain({transform, jointLimit});
    // Leaves out the joint table on purpose. A physics joint limit descends from the joint limit
    // and the transform, not from the joint, and including both tables would give 33 to 38 twice.
    const std::vector<GoldenRow> physicsJointLimitChain = chain({transform, jointLimit, physicsJointLimit});
    const std::vector<GoldenRow> physicsConstraintChain = chain({transform, physicsConstraint});
    // Each entry pairs a definition with its class identifier, its direct base and its full list
    // of rows. The base named is the nearest one, so CreatePhysicsJoint expects CreateJointNode
    // and not the transform.
    const test::GoldenType types[] = {
        {CreateTransformNode::Def, L"CreateTransform", &CommandBaseNode::Def, transform},
        {CreateJointNode::Def, L"CreateJoint", &CreateTransformNode::Def, jointChain},
        {CreatePhysicsJointNode::Def, L"CreatePhysicsJoint", &CreateJointNode::Def, physicsJointChain},
        {CreateJointLimitNode::Def, L"CreateJointLimit", &CreateTransformNode::Def, jointLimitChain},
        {CreatePhysicsJointLimitNode::Def, L"CreatePhysicsJointLimit", &CreateJointLimitNode::Def, physicsJointLimitChain},
        {CreatePhysicsConstraintNode::Def, L"CreatePhysicsConstraint", &CreateTransformNode::Def, physicsConstraintChain},
    };
    test::expectGoldenTypes(types);
}

// Covers the types whose chains do not pass through the transform. Apart from the physics body,
// which extends the primitive, they derive directly from CommandBaseNode and so number their own
// options from 8.
TEST(CreationOptionNodes, PrimitivePhysicsBodyAndRiggingGoldenTables)
{
    // The first three rows match the transform's, but they are declared again here and not
    // inherited. That is why Visible, Colour and ShowHierarchy have the same indices in both
    // families. The two segment counts have lower bounds of their own, 4 and 1.
    const GoldenRow primitive[] = {
        boolRow(8, L"Visible", true),
        colourRow(9),
        boolRow(10, L"ShowHierarchy", true),
        enumRow(11, L"Shape", 0, {L"Box", L"Capsule", L"Cylinder", L"Sphere"}),
        nonNegativeRow(12, L"Width", 1, kLinear),
        nonNegativeRow(13, L"Height", 1, kLinear),
        nonNegativeRow(14, L"Length", 1, kLinear),
        nonNegativeRow(15, L"Radius", 1, kLinear),
        boolRow(16, L"InheritColour", false),
        boolRow(17, L"InheritScale", true),
        enumRow(18, L"DisplayStyle", 0, {L"Shaded", L"ShadedEdges", L"ShadedWireframe", L"Edges", L"Wireframe"}),
        enumRow(19, L"HighlightStyle", 0, {L"Edges", L"Wireframe", L"Shaded", L"ShadedEdges", L"ShadedWireframe"}),
        {20, L"RadialSegments", db::AT_INT, 48, 4, 255},
        {21, L"ArcSegments", db::AT_INT, 12, 1, 255},
    };
    // Continues after the primitive's last index, 21. Characterize defaults to true here but to
    // false on a joint, so the two rows must not be merged into one shared helper.
    const GoldenRow physicsBody[] = {
        boolRow(22, L"Characterize", true),
        boolRow(23, L"CreateChain", true),
        boolRow(24, L"AutoSize", true),
        nonNegativeRow(25, L"Density", 1000, kDensity),
        nonNegativeRow(26, L"Restitution", 0),
        nonNegativeRow(27, L"StaticFriction", 0),
        nonNegativeRow(28, L"DynamicFriction", 0),
        nonNegativeRow(29, L"SkinWidth", 0, kLinear),
    };
    const GoldenRow kinematicsConstraint[] = {
        boolRow(8, L"LockTranslation", true),
        boolRow(9, L"LockRotation", true),
    };
    // The text defaults go in the last field, since the numeric default, minimum and maximum mean
    // nothing for a string and stay 0. The empty braces before it fill the list of enum names.
    const GoldenRow mirrorConstraints[] = {
        {8, L"LeftName", db::AT_STRING, 0, 0, 0, 0, kByReference, {}, L"Left"},
        {9, L"RightName", db::AT_STRING, 0, 0, 0, 0, kByReference, {}, L"Right"},
        enumRow(10, L"MirrorAxis", 0, {L"MirrorX", L"MirrorY", L"MirrorZ"}, 0, kByReference),
    };
    // The defaults are deliberately uneven: bodies, joints and joint limits are on, while both
    // kinds of constraint are off, as is EnsureMatchingLimits.
    const GoldenRow autoCreatePhysics[] = {
        boolRow(8, L"PhysicsBodies", true),          boolRow(9, L"PhysicsJoints", true),
        boolRow(10, L"PhysicsJointLimits", true),    boolRow(11, L"KinematicsConstraints", false),
        boolRow(12, L"PhysicsConstraints", false),   boolRow(13, L"EnsureMatchingNames", true),
        boolRow(14, L"EnsureMatchingLimits", false),
    };

    // The only chain of two tables in this test, built by copying the primitive's rows and then
    // appending the body's: 14 and 8 rows for indices 8 to 29.
    std::vector<GoldenRow> physicsBodyChain(std::begin(primitive), std::end(primitive));
    physicsBodyChain.insert(physicsBodyChain.end(), std::begin(physicsBody), std::end(physicsBody));
    const test::GoldenType types[] = {
        {CreatePrimitiveNode::Def, L"CreatePrimitive", &CommandBaseNode::Def, primitive},
        {CreatePhysicsBodyNode::Def, L"CreatePhysicsBody", &CreatePrimitiveNode::Def, physicsBodyChain},
        {CreateKinematicsConstraintNode::Def, L"CreateKinematicsConstraint", &CommandBaseNode::Def, kinematicsConstraint},
        {CreateMirrorConstraintsNode::Def, L"CreateMirrorConstraints", &CommandBaseNode::Def, mirrorConstraints},
        {AutoCreatePhysicsNode::Def, L"AutoCreatePhysics", &CommandBaseNode::Def, autoCreatePhysics},
    };
    test::expectGoldenTypes(types);
}

using CreationOptions = test::OptionNodeFixture;

// Nodes made by class identifier carry their whole chain: inherited options
// at the base's indices, typed pointers that reach them, and type tests
// true against every base only.
TEST_F(CreationOptions, NodesCarryTheirChain)
{
    // The identifier is what selects the type, and the template argument only sets the pointer
    // type returned. The two have to name the same type.
    auto* jointLimit = make<CreatePhysicsJointLimitNode>(L"CreatePhysicsJointLimit");
    auto* joint = make<CreatePhysicsJointNode>(L"CreatePhysicsJoint");
    auto* constraint = make<CreatePhysicsConstraintNode>(L"CreatePhysicsConstraint");
    auto* body = make<CreatePhysicsBodyNode>(L"CreatePhysicsBody");
    // Stops the test before a failed creation leads to a null pointer being used below.
    ASSERT_TRUE(jointLimit && joint && constraint && body);

    // The counts are one more than the last index in the golden tables: 67 + 1 = 68 here, then 58
    // + 1, 56 + 1 and 29 + 1. Adding an option to a base type changes the count of each type below
    // it.
    EXPECT_EQ(jointLimit->getAttributeCount(), 68u);
    EXPECT_EQ(joint->getAttributeCount(), 59u);
    EXPECT_EQ(constraint->getAttributeCount(), 57u);
    EXPECT_EQ(body->getAttributeCount(), 30u);
    // The casts give the list one element type, which a range-for over unrelated node pointers
    // needs. The first three nodes get index 9 from the transform and the body gets it from the
    // primitive.
    for (Node* node : {static_cast<Node*>(jointLimit), static_cast<Node*>(joint), static_cast<Node*>(constraint),
                       static_cast<Node*>(body)}) {
        EXPECT_EQ(node->getAttribute(9)->getName(), L"Colour");
        // The definition only says that the type is a compound, so the cast confirms that the
        // attribute object made for it is the colour class.
        EXPECT_NE(dynamic_cast<ColourAttribute*>(node->getAttribute(9)), nullptr);
    }
    // Typed access must return the very object that access by index returns, not a copy. The four
    // joint-limit options are chosen from each level of the chain: two from the transform, then
    // one from the joint limit and one from the physics joint limit.
    EXPECT_EQ(jointLimit->option<CreatePhysicsJointLimitNode::Colour>(), jointLimit->getAttribute(9));
    EXPECT_EQ(jointLimit->option<CreatePhysicsJointLimitNode::ShowAxis>(), jointLimit->getAttribute(32));
    EXPECT_EQ(jointLimit->option<CreatePhysicsJointLimitNode::Swing1Angle>(), jointLimit->getAttribute(39));
    EXPECT_EQ(jointLimit->option<CreatePhysicsJointLimitNode::SoftTwistSpring>(), jointLimit->getAttribute(67));
    EXPECT_EQ(body->option<CreatePhysicsBodyNode::ArcSegments>(), body->getAttribute(21));
    EXPECT_EQ(body->option<CreatePhysicsBodyNode::SkinWidth>(), body->getAttribute(29));

    EXPECT_TRUE(joint->isOfType(CreateJointNode::Def));
    EXPECT_TRUE(joint->isOfType(CreateTransformNode::Def));
    EXPECT_TRUE(joint->isOfType(CommandBaseNode::Def));
    // The joint limit is a sibling branch: it shares the transform base with the joint, but
    // neither derives from the other.
    EXPECT_FALSE(joint->isOfType(CreateJointLimitNode::Def));
    EXPECT_TRUE(body->isOfType(CreatePrimitiveNode::Def));
    EXPECT_TRUE(body->isOfType(CommandBaseNode::Def));
    // The body has options with the same names and indices as the transform's first three, yet
    // that likeness does not make it a transform.
    EXPECT_FALSE(body->isOfType(CreateTransformNode::Def));
}

// The golden tables check definitions, while this checks that a new node's attributes really start
// from them, including where the definition's default differs from the declared one.
TEST_F(CreationOptions, FreshNodesReadTheirDefaults)
{
    auto* jointLimit = make<CreateJointLimitNode>(L"CreateJointLimit");
    auto* body = make<CreatePhysicsBodyNode>(L"CreatePhysicsBody");
    auto* mirror = make<CreateMirrorConstraintsNode>(L"CreateMirrorConstraints");
    ASSERT_TRUE(jointLimit && body && mirror);

    // Declared 0, raised to the range's minimum of 0.1 degrees.
    EXPECT_EQ((*jointLimit->option<CreateJointLimitNode::Swing1Angle>())(), 0.0017453294f);
    EXPECT_EQ((*jointLimit->option<CreateJointLimitNode::Swing2Angle>())(), 0.0017453294f);
    // This range starts at 0, so the declared 0 is already inside it and stays as it is.
    EXPECT_EQ((*jointLimit->option<CreateJointLimitNode::TwistAngle>())(), 0.0f);

    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Shape>())(), 0);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Width>())(), 1.0f);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Height>())(), 1.0f);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Length>())(), 1.0f);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Radius>())(), 1.0f);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::RadialSegments>())(), 48);
    EXPECT_EQ((*body->option<CreatePhysicsBodyNode::Density>())(), 1000.0f);
    // Starting from 0 means that a channel getColour failed to write would pull the sum below 4.
    float red = 0, green = 0, blue = 0, opacity = 0;
    body->option<CreatePhysicsBodyNode::Colour>()->getColour(red, green, blue, opacity);
    // Four channels of 1 each, a sum that float arithmetic gives exactly.
    EXPECT_EQ(red + green + blue + opacity, 4.0f);

    // The mirror constraints start where the mirror command does, under
    // names of their own.
    auto* mirrorCommand = make<MirrorNode>(L"Mirror");
    ASSERT_NE(mirrorCommand, nullptr);
    EXPECT_EQ((*mirror->option<CreateMirrorConstraintsNode::LeftName>())(), L"Left");
    EXPECT_EQ((*mirror->option<CreateMirrorConstraintsNode::RightName>())(), L"Right");
    EXPECT_EQ((*mirror->option<CreateMirrorConstraintsNode::MirrorAxis>())(), 0);
    // The same starting values under the mirror command's names: LeftString for LeftName,
    // RightString for RightName and WorldMirrorAxis for MirrorAxis. A default changed on one type
    // alone fails here.
    EXPECT_EQ((*mirrorCommand->option<MirrorNode::LeftString>())(), L"Left");
    EXPECT_EQ((*mirrorCommand->option<MirrorNode::RightString>())(), L"Right");
    EXPECT_EQ((*mirrorCommand->option<MirrorNode::WorldMirrorAxis>())(), 0);
}

// A value set outside an option's range is stored clamped into it.
TEST_F(CreationOptions, SetValuesAreClampedIntoTheRange)
{
    auto* joint = make<CreatePhysicsJointNode>(L"CreatePhysicsJoint");
    auto* jointLimit = make<CreatePhysicsJointLimitNode>(L"CreatePhysicsJointLimit");
    auto* constraint = make<CreatePhysicsConstraintNode>(L"CreatePhysicsConstraint");
    auto* primitive = make<CreatePrimitiveNode>(L"CreatePrimitive");
    ASSERT_TRUE(joint && jointLimit && constraint && primitive);

    using J = CreatePhysicsJointNode;
    using L = CreatePhysicsJointLimitNode;
    using P = CreatePrimitiveNode;
    // Each case gives a label, access to one option, the value to set and the value expected back.
    // Angles are in radians, so 4 is above a half turn of about 3.14 and 7 above a full turn of
    // about 6.28. The uncapped spring expects double(3e38f) because 3e38 is rounded when stored as
    // a float. The last case lies inside its range and must come back unchanged.
    const test::ClampCase cases[] = {
        {"swing spring above its cap", test::setAndRead(joint->option<J::SwingSpring>()), 200000, 100000},
        {"twist spring above its cap", test::setAndRead(joint->option<J::TwistSpring>()), 200000, 100000},
        {"drive spring uncapped", test::setAndRead(joint->option<J::DriveSwingSpring>()), 3e38, double(3e38f)},
        {"linear damping below 0", test::setAndRead(joint->option<J::LinearDamping>()), -1, 0},
        {"swing angle above 180 degrees", test::setAndRead(jointLimit->option<L::Swing1Angle>()), 4, kHalfTurn},
        {"swing angle at 0", test::setAndRead(jointLimit->option<L::Swing1Angle>()), 0, kTenthDegree},
        {"twist offset below -180 degrees", test::setAndRead(jointLimit->option<L::TwistOffset>()), -4, -kHalfTurn},
        {"twist angle above 360 degrees", test::setAndRead(jointLimit->option<L::TwistAngle>()), 7, kFullTurn},
        {"restitution above 1", test::setAndRead(jointLimit->option<L::UpperTwistRestitution>()), 1.5, 1},
        {"blend weight above 1", test::setAndRead(constraint->option<CreatePhysicsConstraintNode::TargetBlendWeight>()), 2, 1},
        {"radial segments above 255", test::setAndRead(primitive->option<P::RadialSegments>()), 300, 255},
        {"radial segments below 4", test::setAndRead(primitive->option<P::RadialSegments>()), 2, 4},
        {"arc segments below 1", test::setAndRead(primitive->option<P::ArcSegments>()), 0, 1},
        {"width below 0", test::setAndRead(primitive->option<P::Width>()), -2, 0},
        {"width inside", test::setAndRead(primitive->option<P::Width>()), 2.5, 2.5},
    };
    test::expectClamped(cases);
}

// The mirror-constraint names are read by reference: unconnected they read
// their own value, connected they read their source.
TEST_F(CreationOptions, MirrorConstraintNamesReadThroughTheirInputs)
{
    auto* a = make<CreateMirrorConstraintsNode>(L"CreateMirrorConstraints");
    auto* b = make<CreateMirrorConstraintsNode>(L"CreateMirrorConstraints");
    ASSERT_TRUE(a && b);
    // Read before connecting, the attribute would give its own default, Left, as the fresh-node
    // test shows.
    db::StringAttribute* left = a->option<CreateMirrorConstraintsNode::LeftName>();
    // The first argument is the source and the second the destination. Joining a RightName to a
    // LeftName keeps the two apart, since the source starts as Right and the destination as Left.
    ASSERT_EQ(scene.connect(b->option<CreateMirrorConstraintsNode::RightName>(), left), ConnectionSuccess);
    // Set after the connection is made, so the next check passes only if the read follows the
    // source at that moment and not a value taken over when connecting.
    b->option<CreateMirrorConstraintsNode::RightName>()->setValue(L"Links");
    EXPECT_EQ((*left)(), L"Links");
    // The connection covers the attribute's own value without overwriting it: reading gives Links
    // while the stored text is still Left.
    EXPECT_EQ(left->getStoredValue(), L"Left");
}

} // namespace creation_option_nodes_test
} // namespace sg
