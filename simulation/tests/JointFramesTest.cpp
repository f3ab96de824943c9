/*
 * Exercises the joint frame maths on bare numbers, with no scene or character: frames built from
 * two axes, the relative pose of two jointed parts, and orientation parameters turned into
 * quaternions and back. A tolerance of 0 marks results that must match bit for bit in value, the
 * others leave room for float rounding.
 */
#include "simulation/src/KQCharacter/JointFrames.h"

#include <gtest/gtest.h>

namespace KQXSimulation::test::JointFramesTest {

using KQP::Matrix34;
using KQP::Quat;
using KQP::Vector3;

TEST(JointFramesTest, AFrameNormalisesItsAxesAndCompletesThemCyclically)
{
    const kqc::JointFrame plain(Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(1, 2, 3));
    // The axes have lengths 2 and 3 and come out as unit rows, z is completed as x × y, and the
    // point (1, 2, 3) is not scaled.
    EXPECT_TRUE(plain.matrix().compare(Matrix34(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 2, 3)), 0.0f));
    // Principal y, orthogonal z: the x row is y × z of the built rows.
    const kqc::JointFrame turned(Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, 0), kqc::AxisConvention(1, 2, 0, 1, 1, 1));
    const Matrix34& m = turned.matrix();
    Vector3 x;
    x.cross(m.rows[1], m.rows[2]);
    EXPECT_TRUE(equals(m.rows[0], x, 0.0f));
    EXPECT_TRUE(equals(m.rows[0], Vector3(0, 1, 0), 1e-7f));
}

TEST(JointFramesTest, RelativeTransformsOfEqualFramesAreTheIdentityAndInvertByDirection)
{
    const kqc::JointFrames frames(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(1, 0, 0),
                                  Vector3(0, 1, 0), Vector3(0, 1, 0));
    Matrix34 part(1);
    part.fromEulerXYZ(0.3f, -0.2f, 0.7f);
    part.translation().set(1, 2, 3);
    // Passing one part twice cancels its pose and leaves the relation between the two joint
    // frames, which are built from the same axes and point.
    EXPECT_TRUE(frames.relativeTransform(part, part).compare(Matrix34(1), 1e-6f));
    Matrix34 other(1);
    other.fromEulerXYZ(0.5f, 0.0f, 0.0f);
    Quat q = frames.relativeRotation(part, other);
    q.normalise();
    // The rebuilt second part from the first's transform and the rotation.
    Matrix34 rebuilt;
    frames.partFromJointRotation(rebuilt, part, q, 1);
    Matrix34 expected = other;
    // The joint rotation fixes how the second part is turned, while its position follows from the
    // first part. The translation is copied over so that the comparison is about rotation.
    expected.translation() = rebuilt.translation();
    EXPECT_TRUE(Matrix34(rebuilt).compare(expected, 1e-5f));
}

TEST(JointFramesTest, ParameterisationsRoundTrip)
{
    struct Case {
        const char* what;
        const kqc::KQOrientation& orientation;
        Vector3 parameters;
    };
    const kqc::KQHinge hinge(0), reversed(-1);
    const kqc::KQTwistSwing twistSwing;
    const kqc::KQTwistLean twistLean;
    const Case cases[] = {{"hinge", hinge, Vector3(0.5f, 0, 0)},
                          {"hinge with sign -1", reversed, Vector3(0.5f, 0, 0)},
                          {"twist-swing", twistSwing, Vector3(0.2f, -0.1f, 0.3f)},
                          {"twist-lean", twistLean, Vector3(0.4f, 0.3f, -0.2f)},
                          {"twist-lean, tiny lean", twistLean, Vector3(0.4f, 1e-9f, 0.0f)}};
    for (const Case& c : cases) {
        // The lean of 1e-9 is far below the tolerance, so that row checks that a nearly vanishing
        // lean does not disturb the twist of 0.4.
        const Vector3 back = c.orientation.getParameters(c.orientation.getQuat(c.parameters));
        EXPECT_TRUE(equals(back, c.parameters, 1e-5f)) << c.what << ": " << back.x << " " << back.y << " " << back.z;
    }
    const Quat zero = twistSwing.getQuat(Vector3(0, 0, 0));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 1.0f);
    // -0 compares equal to 0, so the check of x above cannot see the sign.
    EXPECT_TRUE(std::signbit(zero.x)) << "written as -0";
}

TEST(JointFramesTest, AHalfTurnSwingTakesTheSecondBranch)
{
    const kqc::KQTwistSwing twistSwing;
    // A half turn about y: w = 0 and no twist component.
    const Vector3 p = twistSwing.getParameters(Quat(0, 1, 0, 0));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    // With q1 = 1 and a = 0 this is -1 / sqrt(1) = -1.
    EXPECT_EQ(p.z, -1.0f) << "s2 = -q1 / sqrt(1 - a)";
}

} // namespace KQXSimulation::test::JointFramesTest
