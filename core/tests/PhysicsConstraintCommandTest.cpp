// "CreatePhysicsConstraint": a constraint with its target and handle per
// selected physics joint or body; every run adds another.

#include "core/tests/CommandFixture.h"

#include "core/animation/XTrajectory.h"
#include "core/creation/XCreatePhysicsConstraint.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XModule.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

namespace KQX::test {
namespace physics_constraint_command_test {

// Runs the constraint command on a small chain, hip with knee below it, and checks the objects it
// leaves behind. A test selects objects, sets options if it needs to, calls run() and then reads
// the fixture's results, the selection and the joints themselves. A constraint takes three
// consecutive results: the constraint, its target and the target's handle. Results hold the latest
// run alone, so a test that compares runs has to copy them in between.
class PhysicsConstraintCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The list type is spelled out because the braces hold pointers to different classes, from
        // which no common element type could be deduced. Registration comes before a test runs the
        // command that needs these types.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
                 new XPhysicsBodyDef, new XPhysicsConstraintDef, new XMatrixConversionDef, new XTrajectoryDef})
            scene().CoreModule().Register(definition);
        hip = XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID));
        knee = XPhysicsJoint(scene().CreateObject(XPhysicsJoint::TypeID, hip));
        knee.TranslationX().SetFloat(0.4f);
    }
    // Values set on the returned options must be in place before run(), which reads them.
    XCreatePhysicsConstraint constraintOptions()
    {
        return XCreatePhysicsConstraint(options(L"CreatePhysicsConstraint"));
    }

    XPhysicsJoint hip, knee;
};

TEST_F(PhysicsConstraintCommandTest, TwoRunsGiveTwoDefaultConstraintsWithTwoTargets)
{
    // Gathers both runs: indices 0 to 2 come from the first and 3 to 5 from the second.
    std::vector<XObject> all;
    for (int runs = 0; runs < 2; ++runs) {
        // Selected anew in both rounds, because the command leaves its new constraint selected
        // instead of the joint.
        XSceneObject(hip).Select();
        const XObject answered = run(L"CreatePhysicsConstraint");
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(answered, results[0]);
        all.insert(all.end(), results.begin(), results.end());
    }
    EXPECT_EQ(hip.PhysicsConstraintCount(), 2);
    // The target is the second of three results, so the two targets sit at 0 + 1 and 3 + 1.
    EXPECT_NE(all[1], all[4]) << "each constraint has its own target";
    const XSelection selection = scene().Selection();
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Object(0), all[3]);

    for (std::size_t first : {0u, 3u}) {
        SCOPED_TRACE(first);
        XPhysicsConstraint constraint(all[first]);
        XTransform target(all[first + 1]);
        XPrimitive handle(all[first + 2]);
        ASSERT_TRUE(constraint.IsValid());
        ASSERT_TRUE(target.IsValid());
        ASSERT_TRUE(handle.IsValid());
        EXPECT_EQ(constraint.Parent(), hip);
        EXPECT_EQ(constraint.PhysicsConstraintTarget(), target);
        EXPECT_EQ(handle.Parent(), target);
        EXPECT_TRUE(constraint.Visible().Boolean());
        // Visibility is read per object: the target is hidden while the handle parented to it
        // keeps its own flag on.
        EXPECT_FALSE(target.Visible().Boolean());
        EXPECT_TRUE(handle.Visible().Boolean());
        EXPECT_FLOAT_EQ(handle.Colour().Attribute(1).Float(), 0.75f);
        EXPECT_TRUE(constraint.ConstraintEnabled().Boolean());
        EXPECT_EQ(constraint.ConstraintMode().Enumeration(), 0);
        const std::pair<XAttribute, float> expected[] = {
            {constraint.TranslationStiffness(), 100000.0f}, {constraint.RotationStiffness(), 5729.5776f},
            {constraint.ForceLimit(), 10.0f},               {constraint.TorqueLimit(), 1.0f},
            {constraint.MaximumRange(), 0.1f},              {constraint.TargetBlendWeight(), 1.0f},
            {constraint.SpeedMultiplier(), 1.0f},           {constraint.Colour().Attribute(2), 1.0f},
        };
        // The row number goes into the message because the failing source line is the same for the
        // whole table.
        for (std::size_t row = 0; row < std::size(expected); ++row)
            EXPECT_FLOAT_EQ(expected[row].first.Float(), expected[row].second) << "row " << row;
        for (const XAttribute& active : {constraint.TranslationXActive(), constraint.TranslationYActive(),
                                         constraint.TranslationZActive(), constraint.RotationXActive(),
                                         constraint.RotationYActive(), constraint.RotationZActive()})
            EXPECT_TRUE(active.Boolean());
    }
}

TEST_F(PhysicsConstraintCommandTest, ABodyStandsForItsJointAndOptionsButNotTransformsReachTheConstraint)
{
    const XPhysicsBody body = knee.CreatePhysicsBody();
    ASSERT_TRUE(body.IsValid());
    const XObject plain = run(L"CreateTransform");
    XCreatePhysicsConstraint settings = constraintOptions();
    settings.RotationYActive().SetBoolean(false);
    settings.TranslationX().SetFloat(5.0f);

    // The transform is put first, so the test also shows that an unsuitable object does not end
    // the walk over the selection.
    XSceneObject(plain).Select();
    XSceneObject(body).SelectAppend();
    run(L"CreatePhysicsConstraint");
    ASSERT_EQ(results.size(), 3u) << "the plain transform is skipped";
    const XPhysicsConstraint constraint(results[0]);
    ASSERT_TRUE(constraint.IsValid());
    EXPECT_EQ(constraint.Parent(), knee);
    // Only Y was switched off; X and Z are read as well to show that the option reaches its own
    // axis and no neighbour.
    EXPECT_FALSE(constraint.RotationYActive().Boolean()) << "Y rotation is left free";
    EXPECT_TRUE(constraint.RotationXActive().Boolean());
    EXPECT_TRUE(constraint.RotationZActive().Boolean());
    EXPECT_NE(constraint.TranslationX().Float(), 5.0f) << "the transform options are not copied";
}

TEST_F(PhysicsConstraintCommandTest, ThreeObjectsWithAPlainTransformGiveTwoConstraints)
{
    const XObject plain = run(L"CreateTransform");
    XSceneObject(hip).Select();
    XSceneObject(plain).SelectAppend();
    XSceneObject(knee).SelectAppend();
    const XObject answered = run(L"CreatePhysicsConstraint");
    // Two suitable joints times three results make six, with hip's at 0 to 2 and knee's at 3 to 5,
    // in selection order.
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(answered, results[0]);
    EXPECT_EQ(XPhysicsConstraint(results[0]).Parent(), hip);
    EXPECT_EQ(XPhysicsConstraint(results[3]).Parent(), knee);
    EXPECT_EQ(hip.PhysicsConstraintCount(), 1);
    EXPECT_EQ(knee.PhysicsConstraintCount(), 1);
    // The answer is the first constraint, but the selection ends on the last one.
    const XSelection selection = scene().Selection();
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Object(0), results[3]) << "the second constraint is selected";
}

} // namespace physics_constraint_command_test
} // namespace KQX::test
