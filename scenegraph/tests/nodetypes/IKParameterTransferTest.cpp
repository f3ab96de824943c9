/*
 * Checks the functions that copy IK settings from scene attributes into the solver's parameter
 * records. A test sets the source attributes, often presets fields of a record with marker values,
 * runs the copy and compares. A marker that survives shows a field the copy leaves alone, and one
 * that changes shows a field it writes. Joint copies also take a pose and a parent list, because a
 * hinge is measured towards the joint's first child. Records persist between copies, so several
 * tests copy twice into one record to see what carries over.
 */
#include "scenegraph/nodetypes/IKParameterTransfer.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/IKHandleNode.h"
#include "scenegraph/nodetypes/JointIKParamsNode.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace sg {
namespace ik_parameter_transfer_test {

using KQP::JointTransform;
using KQP::Quat;
using KQP::Vector3;
using test::nearFloat;
using test::nearVector;

constexpr float kPi = std::numbers::pi_v<float>;

/// A solver record placed in its own block, as the solver node places them.
class Records {
public:
    // The block is counted in 16-byte chunks, and the extra one covers the remainder lost in the
    // division: 100 bytes give 6 + 1 chunks, or 112 bytes. A size that divides evenly just gets
    // one spare chunk.
    Records(uint32_t joints, uint32_t effectors)
        : m_block(KQP::IKParams::getMemoryRequirements(joints, effectors, 0).size / 16 + 1)
    {
        params = KQP::IKParams::init(m_block.data(), joints, effectors, 0);
        // Gives the fields known values before a test runs, so what a copy does not write is not
        // left undefined.
        params->setDefaults(joints, effectors);
    }
    // The index is not checked: j must be below the joint count given to the constructor, and
    // likewise k below for the effectors.
    KQP::IKJointParams& joint(unsigned j) { return params->solverParams->perJointParams[j]; }
    KQP::IKEndEffectorParams& effector(unsigned k) { return params->solverParams->perEndEffectorParams[k]; }

    // Points into m_block and is never deleted on its own, so it is valid only while this object
    // lives. Copying a Records would leave the copy's pointer in the original's block.
    KQP::IKParams* params;

private:
    // The alignment of the element type is what makes the vector allocate a block aligned to 16
    // bytes.
    struct alignas(16) Chunk {
        unsigned char bytes[16];
    };
    std::vector<Chunk> m_block;
};

// Identity apart from the translation, so chain poses built from it start unrotated.
JointTransform at(float x, float y, float z)
{
    JointTransform t = JointTransform::identityTransform();
    t.t.set(x, y, z);
    return t;
}

TEST(IKParameterTransfer, GlobalSettingsPairBiasesCrosswiseAndClampTheIterations)
{
    Records r(1, 1);
    IKGlobalSettings s;
    s.continuousMode = true;
    s.rootLocked = false;
    // Only the y lock is set, so a mix-up between the axes would show in the three checks below.
    s.lockRootY = true;
    // The two bias flags get opposite values; with equal ones a swapped pairing would go
    // unnoticed.
    s.moreBias = true;
    s.reverseBias = false;
    s.positionAccuracy = 0.25f;
    s.orientationAccuracy = 0.5f;
    s.maxIterations = 42;
    copyGlobalSettings(s, *r.params);
    const KQP::IKSolverParams& solver = *r.params->solverParams;
    EXPECT_TRUE(r.params->continuousMode);
    EXPECT_FALSE(r.params->rootLocked);
    EXPECT_FALSE(r.params->lockRootX);
    EXPECT_TRUE(r.params->lockRootY);
    EXPECT_FALSE(r.params->lockRootZ);
    EXPECT_TRUE(solver.traverseOneWayOnly) << "\"MoreBias\" drives the one-way traversal";
    EXPECT_FALSE(solver.reverseDirectionOfSolve) << "\"ReverseBias\" drives the reversed direction";
    // Exact comparison is right here, because the accuracies are copied and not computed.
    EXPECT_EQ(solver.accuracy, 0.25f);
    EXPECT_EQ(solver.orientationAccuracy, 0.5f);
    EXPECT_EQ(solver.maxIterations, 42);

    // The stored count is clamped to 0 to 1000: -1 becomes 0, 1000 stays and 1001 becomes 1000.
    // The int extremes make sure the clamp itself does not overflow.
    const struct {
        int stored;
        int solved;
    } counts[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}};
    for (const auto& c : counts) {
        s.maxIterations = c.stored;
        copyGlobalSettings(s, *r.params);
        EXPECT_EQ(r.params->solverParams->maxIterations, c.solved) << "stored " << c.stored;
    }
}

class IKParameterTransferTest : public test::OptionNodeFixture {
protected:
    // Each call makes a new node, so a test calls this once and keeps the reference; a second call
    // would give a different set of parameters. The same holds for jointParams().
    IKHandleParamsAttribute& handleParams() { return make<IKHandleNode>(L"IKHandle")->getSolverParameters(); }
    JointIKParamsAttribute& jointParams() { return make<JointIKParamsNode>(L"JointIKParams")->getParameters(); }

    /// A chain 0 - 1 - 2 along y, joint 1 bent by `bend` about x.
    IKRigPose chainPose(float bend)
    {
        // The transforms are local, each relative to its parent, so bending joint 1 swings joint 2
        // around it. They are stored in a member and so outlive this call, but the next call
        // overwrites them.
        m_transforms = {at(0, 0, 0), at(0, 1, 0), at(0, 1, 0)};
        m_transforms[1].q.fromAxisAngle(Vector3(1, 0, 0), bend);
        return {m_transforms, m_parents};
    }

    std::vector<JointTransform> m_transforms;
    std::vector<int32_t> m_parents{-1, 0, 1};
};

// Every mode copies every field; "Fixed" and "Auto" enable the effector,
// "Free" does not, and only "Auto" derives its target.
TEST_F(IKParameterTransferTest, EndEffectorModesAndFields)
{
    IKHandleParamsAttribute& source = handleParams();
    source.m_hasPriority->setValue(true);
    // The three weights and biases all differ (0.3, 0.6, 0.7), as do the three vectors, so a value
    // copied into the wrong field fails its check.
    source.m_bias->setValue(0.3f);
    source.m_orientationEnabled->setValue(true);
    source.m_pointAt->setValue(true);
    source.m_activeControlPoleVector->setValue(true);
    source.m_poleVectorControlWeight->setValue(0.6f);
    source.m_controlPoleVector->setValue(Vector3(0, 0, 1));
    source.m_referencePoleVector->setValue(Vector3(0, 1, 0));
    source.m_pointingVector->setValue(Vector3(0, -1, 0));
    source.m_pointAtBias->setValue(0.7f);

    const struct {
        IKHandleMode mode;
        bool enabled;
        bool autoTarget;
    } modes[] = {{IKHandleMode::Fixed, true, false},
                 {IKHandleMode::Auto, true, true},
                 {IKHandleMode::Free, false, false}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << int(m.mode));
        source.m_mode->setValue(int(m.mode));
        // A new record for each mode, so flags written for the previous mode cannot satisfy the
        // checks of this one.
        Records r(1, 1);
        KQP::IKEndEffectorParams& out = r.effector(0);
        // Set before the copy as a marker: the source has no say in this field, and it must still
        // be true afterwards.
        out.poleVectorParams.localReferencePoleVector = true;
        copyEndEffectorParams(source, out);
        EXPECT_EQ(out.enabled, m.enabled);
        EXPECT_EQ(out.autoTarget, m.autoTarget);
        EXPECT_TRUE(out.hasPriority);
        EXPECT_EQ(out.bias, 0.3f);
        EXPECT_TRUE(out.orientationEnabled);
        EXPECT_TRUE(out.pointAt);
        EXPECT_EQ(out.pointAtBias, 0.7f);
        EXPECT_TRUE(out.poleVectorParams.activeControlPoleVector);
        EXPECT_EQ(out.poleVectorParams.weight, 0.6f);
        EXPECT_TRUE(nearVector(out.poleVectorParams.controlPoleVector, {0, 0, 1}, 0));
        EXPECT_TRUE(nearVector(out.poleVectorParams.referencePoleVector, {0, 1, 0}, 0));
        EXPECT_TRUE(nearVector(out.pointingVector, {0, -1, 0}, 0));
        EXPECT_TRUE(out.poleVectorParams.localReferencePoleVector) << "not written";
    }
}

TEST_F(IKParameterTransferTest, JointPlainFields)
{
    JointIKParamsAttribute& source = jointParams();
    source.m_enabled->setValue(false);
    source.m_preventBackwardsRotation->setValue(false);
    source.m_weight->setValue(0.4f);
    source.m_orientationWeight->setValue(0.2f);
    source.m_isTwoBoneRoot->setValue(true);
    source.m_activeControlPoleVector->setValue(true);
    source.m_controlPoleVector->setValue(Vector3(0, 0, -1));
    source.m_referencePoleVector->setValue(Vector3(0, 1, 0));
    Records r(3, 1);
    KQP::IKJointParams& out = r.joint(1);
    // Preset to the opposite of the source, so the check passes only if the copy writes false. The
    // redundancy weight on the next line is the reverse: a marker that must survive.
    out.preventBackwardsRotation = true;
    out.redundancyControlParams.weight = 0.9f;
    // The arguments after the source are the switch that disables all limits, the pose, here a
    // straight chain, and the joint's index in it.
    copyJointParams(source, false, chainPose(0), 1, out);
    EXPECT_FALSE(out.enabled);
    EXPECT_FALSE(out.preventBackwardsRotation);
    EXPECT_EQ(out.weight, 0.4f);
    EXPECT_EQ(out.orientationWeight, 0.2f);
    EXPECT_TRUE(out.doTwoBoneSolve);
    EXPECT_TRUE(out.redundancyControlParams.activeControlPoleVector);
    EXPECT_TRUE(nearVector(out.redundancyControlParams.controlPoleVector, {0, 0, -1}, 0));
    EXPECT_TRUE(nearVector(out.redundancyControlParams.referencePoleVector, {0, 1, 0}, 0));
    EXPECT_EQ(out.redundancyControlParams.weight, 0.9f) << "not written";
    // No limit switch was turned on and the limit type was left at its default, so the joint is
    // neither limited nor a hinge.
    EXPECT_FALSE(out.isLimited);
    EXPECT_FALSE(out.isHinge);
}

// The limit record holds tangents of quarter angles: a twist range centred
// on the offset and as wide as "TwistLimit", the second swing in y and the
// first in z; any one switch limits all three.
TEST_F(IKParameterTransferTest, LimitAnglesBecomeQuarterAngleTangents)
{
    // The twist bounds are tan((offset - twist / 2) / 4) and tan((offset + twist / 2) / 4). For
    // twist 2 around 0.5 that is (0.5 - 1) / 4 = -0.125 and (0.5 + 1) / 4 = 0.375. A full twist of
    // 2 pi gives plus and minus pi / 4, whose tangents are 1 and -1.
    const struct {
        const char* what;
        bool swing1On, swing2On, twistOn;
        float swing1, swing2, twist, twistOffset;
        float lowerX, upperX;
    } cases[] = {
        {"swing 1 alone, zero twist", true, false, false, 0.8f, 0.4f, 0, 0, 0, 0},
        {"twist 2 around 0.5", false, false, true, 0.8f, 0.4f, 2, 0.5f, std::tan(-0.125f), std::tan(0.375f)},
        {"swing 2 alone, full twist", false, true, false, 1.2f, 2.0f, 2 * kPi, 0, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New parameters for each case, so a switch turned on earlier does not stay on.
        JointIKParamsAttribute& source = jointParams();
        source.m_limits.m_swing1Limited->setValue(c.swing1On);
        source.m_limits.m_swing2Limited->setValue(c.swing2On);
        source.m_limits.m_twistLimited->setValue(c.twistOn);
        source.m_limits.m_swing1Limit->setValue(c.swing1);
        source.m_limits.m_swing2Limit->setValue(c.swing2);
        source.m_limits.m_twistLimit->setValue(c.twist);
        source.m_limits.m_twistLimitOffset->setValue(c.twistOffset);
        // The quaternion gives the axis rows only: the translation row is set.
        KQP::Matrix34 frame(Quat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
        frame.rows[3].set(0, 0, 0);
        source.m_limits.m_limitFrame->setValue(frame);
        Records r(3, 1);
        KQP::IKJointParams& out = r.joint(0);
        copyJointParams(source, false, chainPose(0), 0, out);
        EXPECT_TRUE(out.isLimited);
        EXPECT_TRUE(nearFloat(out.limits.lower.x, c.lowerX));
        EXPECT_TRUE(nearFloat(out.limits.upper.x, c.upperX));
        // Both swing bounds are filled whichever switch is on. In the first case swing 2 of 0.4
        // gives tan(0.1) in y and swing 1 of 0.8 gives tan(0.2) in z.
        EXPECT_TRUE(nearFloat(out.limits.upper.y, std::tan(c.swing2 / 4)));
        EXPECT_TRUE(nearFloat(out.limits.upper.z, std::tan(c.swing1 / 4)));
        // The limit frame is a quarter-turn about z, so z and w should both come back as the
        // square root of 0.5. The small tolerance allows for the trip through a matrix.
        EXPECT_NEAR(out.limits.frame.z, std::sqrt(0.5f), 1e-6f);
        EXPECT_NEAR(out.limits.frame.w, std::sqrt(0.5f), 1e-6f);
        // The twist offset moves the x range above and nothing else: w stays 1 here even in the
        // case with an offset of 0.5.
        EXPECT_NEAR(out.limits.offset.w, 1.0f, 1e-6f);
    }
}

// Without a switch the record keeps what it held; "DisableAllLimits"
// clears isLimited but the record is still filled.
TEST_F(IKParameterTransferTest, LimitSwitchesAndDisableAllLimits)
{
    JointIKParamsAttribute& source = jointParams();
    source.m_limits.m_twistLimit->setValue(1.0f);
    Records r(3, 1);
    KQP::IKJointParams& out = r.joint(0);
    // Two markers with opposite aims: the bound must survive the copy, while the flag must be
    // cleared by it.
    out.limits.upper.x = 0.3f;
    out.isLimited = true;
    copyJointParams(source, false, chainPose(0), 0, out);
    EXPECT_FALSE(out.isLimited);
    EXPECT_EQ(out.limits.upper.x, 0.3f) << "an unlimited joint's record is left alone";

    source.m_limits.m_twistLimited->setValue(true);
    // Passing true disables all limits. The flag is false, yet the bound is computed from a twist
    // of 1 without offset: 0.5 / 4 = 0.125.
    copyJointParams(source, true, chainPose(0), 0, out);
    EXPECT_FALSE(out.isLimited);
    EXPECT_TRUE(nearFloat(out.limits.upper.x, std::tan(0.125f)));
}

// A hinge takes its axis from the limit frame and its zero angle from the
// bend towards its first child; "FlipHingeAxis" reverses the axis, the
// swing is unlimited, and a second evaluation of the same pose gives the
// same axis again.
TEST_F(IKParameterTransferTest, HingeFromTheCurrentPose)
{
    JointIKParamsAttribute& source = jointParams();
    source.m_limits.m_limitType->setValue(int(JointLimitType::Hinge));
    source.m_limits.m_twistLimited->setValue(true);
    source.m_limits.m_twistLimit->setValue(2.0f);
    Records r(3, 1);
    KQP::IKJointParams& out = r.joint(1);
    // The chain is bent at joint 1, the joint copied below, so the zero angle is measured on a
    // rotated joint.
    const IKRigPose pose = chainPose(0.3f);

    copyJointParams(source, false, pose, 1, out);
    EXPECT_TRUE(out.isHinge);
    EXPECT_TRUE(out.isLimited);
    // A bound of 1 is the tangent of pi / 4, the quarter of a swing of pi, so neither swing is
    // restricted.
    EXPECT_EQ(out.limits.upper.y, 1.0f);
    EXPECT_EQ(out.limits.upper.z, 1.0f);
    // The reference starts as a copy of the finished record, which already holds the limit frame,
    // and initialises the hinge again from joint 1 and the position of its child, joint 2. Equal
    // inputs must give equal results, hence the zero tolerance.
    KQP::IKJointParams expected = out;
    expected.initialiseHinge(pose.transforms[1], pose.transforms[2].t);
    EXPECT_TRUE(nearVector(out.hingeAxis, expected.hingeAxis, 0));
    EXPECT_EQ(out.zeroHingeAngle, expected.zeroHingeAngle);

    source.m_flipHingeAxis->setValue(true);
    // The axis has to be derived afresh before it is flipped. Flipping the stored axis instead
    // would pass run 0 but bring run 1 back to the unflipped direction.
    for (int run = 0; run < 2; ++run) {
        copyJointParams(source, false, pose, 1, out);
        EXPECT_TRUE(nearVector(out.hingeAxis, -expected.hingeAxis, 0)) << "run " << run;
        EXPECT_EQ(out.hingeAxis.w, 0.0f);
    }

    // The same record is reused after having been a hinge, so the copy has to clear the flag and
    // not merely set it when needed.
    source.m_limits.m_limitType->setValue(int(JointLimitType::BallSocket));
    copyJointParams(source, false, pose, 1, out);
    EXPECT_FALSE(out.isHinge);
}

// The end of a chain has no child to measure the bend towards: its axis
// and zero angle stay as they were, and are not flipped again.
TEST_F(IKParameterTransferTest, HingeWithoutChildKeepsItsAxis)
{
    JointIKParamsAttribute& source = jointParams();
    source.m_limits.m_limitType->setValue(int(JointLimitType::Hinge));
    source.m_flipHingeAxis->setValue(true);
    Records r(3, 1);
    KQP::IKJointParams& out = r.joint(2);
    // The axis and angle are markers. With "FlipHingeAxis" on, a flip applied without a child
    // would turn the axis into (0, 0, -1).
    out.hingeAxis.set(0, 0, 1);
    out.zeroHingeAngle = 0.5f;
    copyJointParams(source, false, chainPose(0.3f), 2, out);
    // The joint still counts as a hinge; only the values that depend on a child are left alone.
    EXPECT_TRUE(out.isHinge);
    EXPECT_TRUE(nearVector(out.hingeAxis, {0, 0, 1}, 0));
    EXPECT_EQ(out.zeroHingeAngle, 0.5f);
}

TEST(IKParameterTransfer, FirstChildIsTheLowestIndexWithThatParent)
{
    // Parent 0 occurs at indices 1 and 3, so 1 is returned. Parent 3 occurs at 2 and 5, and the
    // answer 2 lies below the parent itself, so a search must not start after it. Joint 5 is
    // nobody's parent and gives -1.
    const int32_t parents[] = {-1, 0, 3, 0, 1, 3};
    EXPECT_EQ(firstChildOf(parents, 0), 1);
    EXPECT_EQ(firstChildOf(parents, 3), 2);
    EXPECT_EQ(firstChildOf(parents, 1), 4);
    EXPECT_EQ(firstChildOf(parents, 5), -1);
}

} // namespace ik_parameter_transfer_test
} // namespace sg
