// "CreateJointLimit": one limit per selected joint, set up from the options
// and aligned along the bone; joints that have a limit are left alone.

#include "core/tests/CommandFixture.h"

#include "core/creation/XCreateJointLimit.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"

#include <cmath>

namespace KQX::test {
namespace joint_limit_command_test {

// Checks the command that gives selected joints their limits. SetUp registers the limit and matrix
// conversion types and then builds a chain of three joints for the tests to select from. A test
// first writes values through limitOptions, then selects joints and runs the command, which reads
// the options as it runs; values set later would miss that limit. limitOf does the select and run
// for a single joint, and the fixture's results list holds what the latest run made.
class JointLimitCommandTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        scene().CoreModule().Register(new XJointLimitDef);
        scene().CoreModule().Register(new XMatrixConversionDef);
        for (int i = 0; i < 3; ++i)
            chain.emplace_back(run(L"CreateJoint")); // 0.2 apart along X
    }
    // The returned object is a handle on the command's stored options, so a value set through it,
    // even on a temporary, is what the next run reads.
    XCreateJointLimit limitOptions() { return XCreateJointLimit(options(L"CreateJointLimit")); }
    // Select replaces the selection, so the run sees this joint alone. A joint that already has a
    // limit yields an invalid one, which is why callers check IsValid before reading it.
    XJointLimit limitOf(const XJoint& joint)
    {
        XSceneObject(joint).Select();
        return XJointLimit(run(L"CreateJointLimit"));
    }

    std::vector<XJoint> chain;
};

TEST_F(JointLimitCommandTest, EverySelectedJointGetsOneDefaultLimitAndTheLastIsSelected)
{
    const XObject shape = scene().CreateObject(XPrimitive::TypeID);
    // The joints are selected out of chain order, with the shape second, so the results can only
    // match if they follow the selection and leave no gap for the shape.
    XSceneObject(chain[2]).Select();
    XSceneObject(shape).SelectAppend();
    XSceneObject(chain[0]).SelectAppend();
    XSceneObject(chain[1]).SelectAppend();

    const XObject answered = run(L"CreateJointLimit");
    ASSERT_EQ(results.size(), 3u) << "the shape is skipped";
    EXPECT_EQ(answered, results[0]);
    // The selection order without the shape: results[0] belongs to chain[2], results[1] to
    // chain[0] and results[2] to chain[1].
    const XJoint order[] = {chain[2], chain[0], chain[1]};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const XJointLimit limit(results[i]);
        ASSERT_TRUE(limit.IsValid());
        EXPECT_EQ(order[i].JointLimit(), limit);
        EXPECT_EQ(limit.Name(), order[i].Name() + L"Limit");
        // With untouched options the swing angles are 45 degrees and the twist is 90 degrees, all
        // held in radians.
        EXPECT_FLOAT_EQ(limit.Swing1Angle().Float(), 0.7853982f);
        EXPECT_FLOAT_EQ(limit.Swing2Angle().Float(), 0.7853982f);
        EXPECT_FLOAT_EQ(limit.TwistAngle().Float(), 1.5707964f);
        EXPECT_TRUE(limit.Swing1Active().Boolean());
        EXPECT_FALSE(limit.SoftSwingActive().Boolean());
        EXPECT_FLOAT_EQ(limit.SoftTwistRatio().Float(), 0.7f);
        EXPECT_FLOAT_EQ(limit.Colour().Attribute(2).Float(), XJointLimit::DefaultColour.Blue);
    }
    // The run replaces the selection with the last limit made, here the one of chain[1].
    const XSelection selection = scene().Selection();
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Object(0), results[2]);
}

TEST_F(JointLimitCommandTest, AJointWithALimitKeepsItAndAddsNoEmptyResult)
{
    const XJointLimit existing = limitOf(chain[0]);
    ASSERT_TRUE(existing.IsValid());
    // Changed after the first limit exists, so a command that wrote to it again would turn its
    // 0.7853982 into 0.3.
    limitOptions().Swing1Angle().SetFloat(0.3f);

    XSceneObject(chain[0]).Select();
    XSceneObject(chain[1]).SelectAppend();
    const XObject answered = run(L"CreateJointLimit");
    ASSERT_EQ(results.size(), 1u) << "no empty entry for the joint that has a limit";
    EXPECT_EQ(answered, chain[1].JointLimit()) << "the command answers the first limit made";
    EXPECT_EQ(chain[0].JointLimit(), existing);
    EXPECT_FLOAT_EQ(existing.Swing1Angle().Float(), 0.7853982f) << "the existing limit is untouched";

    // With no joint left to serve, the command answers an invalid object and the results of the
    // run before are gone.
    XSceneObject(chain[0]).Select();
    EXPECT_FALSE(run(L"CreateJointLimit").IsValid());
    EXPECT_TRUE(results.empty());
}

TEST_F(JointLimitCommandTest, TheInitialRotationChoosesHowTheLimitIsAligned)
{
    // Each bone lies along its joint's X.
    struct Case {
        const char* label;
        int initialRotation;
        int limitType;
        bool lastJoint;
        // MovingOffsetY starts at 0.5 as a marker: it survives when nothing turns and becomes 0
        // when the alignment writes new offsets.
        float offsetY; // expected MovingOffsetY
        // Only the size is compared. Turning Y onto a bone along X is a quarter turn about Z, and
        // its sign is left open.
        float offsetZMagnitude;
    };
    const float quarterTurn = 1.5707964f;
    const Case cases[] = {
        {"custom keeps the offsets", 4, 0, false, 0.5f, 0.0f},
        {"X already along the bone: nothing turns", 1, 0, false, 0.5f, 0.0f},
        {"automatic ball socket aligns X: nothing turns", 0, 0, false, 0.5f, 0.0f},
        {"automatic hinge turns Y onto the bone, replacing the offsets", 0, 1, false, 0.0f, quarterTurn},
        {"Y onto the bone replaces the offsets", 2, 0, false, 0.0f, quarterTurn},
        {"a joint without children stays as copied", 2, 0, true, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        XCreateJointLimit options = limitOptions();
        // Options outlast a case, so each case sets all the options it depends on instead of
        // relying on defaults.
        options.InitialRotation().SetEnumeration(c.initialRotation);
        options.LimitType().SetEnumeration(c.limitType);
        options.MovingOffsetY().SetFloat(0.5f);
        // A fresh pair of joints, the second the child of the first.
        XSceneObject(chain[2]).Select();
        const XJoint parent(run(L"CreateJoint"));
        const XJoint child(run(L"CreateJoint"));
        // The child has no joint below it and so no bone to aim at; even with Y onto the bone
        // chosen, its offsets stay as the options gave them.
        const XJoint& joint = c.lastJoint ? child : parent;
        const XJointLimit limit = limitOf(joint);
        ASSERT_TRUE(limit.IsValid());
        EXPECT_EQ(limit.LimitType().Enumeration(), c.limitType);
        EXPECT_NEAR(limit.MovingOffsetY().Float(), c.offsetY, 1e-4f);
        EXPECT_NEAR(std::fabs(limit.MovingOffsetZ().Float()), c.offsetZMagnitude, 1e-4f);
    }
}

TEST_F(JointLimitCommandTest, ChangedOptionsReachNewLimits)
{
    XCreateJointLimit options = limitOptions();
    options.Swing1Angle().SetFloat(30.0f * 3.1415927f / 180.0f);
    options.SoftTwistActive().SetBoolean(true);
    options.TwistOffset().SetFloat(-0.25f);
    // The other changed options must arrive in the limit, but this one must not: a limit follows
    // its joint's position.
    options.TranslationX().SetFloat(5.0f);
    const XJointLimit limit = limitOf(chain[1]);
    ASSERT_TRUE(limit.IsValid());
    EXPECT_FLOAT_EQ(limit.Swing1Angle().Float(), 0.5235988f);
    EXPECT_TRUE(limit.SoftTwistActive().Boolean());
    EXPECT_FLOAT_EQ(limit.TwistOffset().Float(), -0.25f);
    EXPECT_NEAR(limit.WorldTranslation().X(), chain[1].WorldTranslation().X(), 1e-5f)
        << "the limit sits at its joint: the translation options are not copied";
}

} // namespace joint_limit_command_test
} // namespace KQX::test
