// The hinge set-up of a joint's parameters: the axis from the limit frame,
// the current bend measured between the bone into the joint and the bone to
// its child, and the zero angle at the nearer end of the twist range.

#include "numerics/tests/ik/IKTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace iktest;
using KQP::IKJointParams;

namespace {

const float kTanEighthTurn = std::sqrt(2.0f) - 1.0f; // tan(pi / 8), the bend of a right angle

struct HingeCase {
    const char* what;
    Quat frame;
    Quat offset;
    float lower;
    float upper;
    Vector3 jointTranslation;
    Vector3 childTranslation;
    Vector3 axis;
    float zeroAngle;
};

} // namespace

TEST(IKHingeSetup, AxisAndZeroAngleFollowTheBendAndTheNearerEndOfTheRange)
{
    const Quat none(0, 0, 0, 1);
    const Quat quarterZ = axisAngle({0, 0, 1}, kPi / 2);
    const Quat quarterX = axisAngle({1, 0, 0}, kPi / 2);
    const HingeCase cases[] = {
        {"straight bone, upper end nearer: axis reversed", none, none, -0.5f, 0.25f, {0, 1, 0}, {0, 2, 0},
         {-1, 0, 0}, 4 * std::atan(-0.25f)},
        {"straight bone, lower end nearer", none, none, -0.25f, 0.5f, {0, 1, 0}, {0, 2, 0}, {1, 0, 0},
         4 * std::atan(-0.25f)},
        {"right-angle bend against the axis, tie keeps the axis", none, none, 0, 0, {0, 1, 0}, {0, 0, 3},
         {1, 0, 0}, kPi / 2},
        {"child along the axis projects to (1, 0, 0)", none, none, 0, 0, {0, 1, 0}, {2, 0, 0}, {1, 0, 0},
         -kPi / 2},
        {"axis from the limit frame, bend with it", quarterZ, quarterZ, -1, 1, {1, 0, 0}, {0, 0, 1},
         {0, -1, 0}, 4 * std::atan(kTanEighthTurn - 1)},
        {"child turned by the moving frame's offset", none, quarterX, 0, 0, {0, 1, 0}, {0, 1, 0}, {1, 0, 0},
         -kPi / 2},
    };
    for (const HingeCase& c : cases) {
        SCOPED_TRACE(c.what);
        IKJointParams p;
        p.setDefaults();
        p.limits.frame = c.frame;
        p.limits.offset = c.offset;
        p.limits.lower.x = c.lower;
        p.limits.upper.x = c.upper;
        p.hingeAxis.set(7, 7, 7);
        p.hingeAxis.w = 5;
        JointTransform joint = transformAt(c.jointTranslation.x, c.jointTranslation.y, c.jointTranslation.z);
        joint.q = axisAngle({0, 1, 1}, 0.7f); // the joint's own rotation plays no part
        p.initialiseHinge(joint, c.childTranslation);
        EXPECT_NEAR(p.hingeAxis.x, c.axis.x, 1e-6f);
        EXPECT_NEAR(p.hingeAxis.y, c.axis.y, 1e-6f);
        EXPECT_NEAR(p.hingeAxis.z, c.axis.z, 1e-6f);
        EXPECT_EQ(p.hingeAxis.w, 0.0f);
        EXPECT_NEAR(p.zeroHingeAngle, c.zeroAngle, 2e-6f);
    }
}

// The set-up reads only the limits and the two translations: running it
// twice on the same pose gives the same axis (it does not flip an axis it
// reversed before).
TEST(IKHingeSetup, RepeatsOnTheSamePose)
{
    IKJointParams p;
    p.setDefaults();
    p.limits.lower.x = -0.5f;
    p.limits.upper.x = 0.1f;
    const JointTransform joint = transformAt(0, 1, 0);
    p.initialiseHinge(joint, {0, 1, 1});
    const Vector3 axis = p.hingeAxis;
    const float zero = p.zeroHingeAngle;
    p.initialiseHinge(joint, {0, 1, 1});
    EXPECT_EQ(p.hingeAxis.x, axis.x);
    EXPECT_EQ(p.hingeAxis.y, axis.y);
    EXPECT_EQ(p.hingeAxis.z, axis.z);
    EXPECT_EQ(p.zeroHingeAngle, zero);
}
