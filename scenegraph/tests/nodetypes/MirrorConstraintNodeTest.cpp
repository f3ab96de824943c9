#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/tests/nodetypes/ConstraintTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace mirror_constraint_node_test {

using Mirror = MirrorConstraintNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::allFinite;
using test::floats;
using test::inverseOf;
using test::kDegree;
using test::kPi;
using test::kTrigUlps;
using test::nearMatrix;
using test::nearVector;
using test::rotationXYZ;
using test::translationOnly;

class MirrorConstraintNodeTest : public test::ConstraintFixture {
protected:
    void SetUp() override { mirror = make<Mirror>(L"MirrorConstraint"); }
    Vector3 rotation() { return floats(*mirror, Mirror::RotationX); }
    template <unsigned First>
    void setChannels(const Vector3& v)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
            mirror->getAttribute(First + axis)->asFloat()->setValue(v[int(axis)]);
    }

    Mirror* mirror = nullptr;
};

TEST_F(MirrorConstraintNodeTest, AllDefaultsGiveZeroAngles)
{
    EXPECT_TRUE(nearVector(rotation(), {0, 0, 0}, kTrigUlps));
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), Matrix34(1), 0));
}

// Input x Mx x A x Mx cancels its own mirror when the source sits at its
// bind pose, leaving Bind x A relative to the parent.
TEST_F(MirrorConstraintNodeTest, SourceAtItsBindPoseGivesTheBindRelativeToTheParent)
{
    const Matrix34 bind = rotationXYZ({0.3f, -0.5f, 0.8f}, {1, 2, 3});
    const Matrix34 sourceBind = rotationXYZ({-0.2f, 0.1f, 0.6f}, {-1, 4, 0});
    const Matrix34 parent = rotationXYZ({0.1f, 0.2f, -0.3f}, {0, 1, 0});
    struct Case {
        Mirror::MirrorAxisValue axis;
        Matrix34 axisRotation;
    };
    const Case cases[] = {
        {Mirror::MirrorX, Matrix34(1)},
        {Mirror::MirrorY, rotationXYZ({0, 0, kPi})},
        {Mirror::MirrorZ, rotationXYZ({0, kPi, 0})},
    };
    mirror->option<Mirror::Bind>()->setValue(bind);
    mirror->option<Mirror::InverseMirrorBind>()->setValue(inverseOf(sourceBind));
    mirror->option<Mirror::Input>()->setValue(sourceBind);
    mirror->option<Mirror::ParentWorldIn>()->setValue(parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        mirror->option<Mirror::MirrorAxis>()->setValue(c.axis);
        const Matrix34 expected = bind * c.axisRotation * inverseOf(parent);
        EXPECT_TRUE(nearVector(rotation(), expected.toEulerXYZ(), kTrigUlps));
        EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), c.axisRotation, kTrigUlps));
    }
}

// Mirrored across the plane x = 0: a turn about X stays, turns about Y and
// Z change sign.
TEST_F(MirrorConstraintNodeTest, MirrorXReflectsTheSourcesTurnsAcrossTheYZPlane)
{
    struct Case {
        Vector3 source, mirrored;
    };
    const Case cases[] = {
        {{0.3f, 0, 0}, {0.3f, 0, 0}},
        {{0, 0.4f, 0}, {0, -0.4f, 0}},
        {{0, 0, 0.5f}, {0, 0, -0.5f}},
        {{0.3f, 0.4f, 0.5f}, {0.3f, -0.4f, -0.5f}},
    };
    for (const Case& c : cases) {
        mirror->option<Mirror::Input>()->setValue(rotationXYZ(c.source, {1, 2, 3}));
        EXPECT_TRUE(nearVector(rotation(), c.mirrored, kTrigUlps)) << c.source.x << " " << c.source.y;
    }
}

// The pre- and post-rotations are taken out of the result, so that the
// constrained transform's own channels rebuild the mirrored frame.
TEST_F(MirrorConstraintNodeTest, TakesOutThePreAndPostRotations)
{
    const Vector3 pre(0.2f, -0.1f, 0.3f), post(-0.4f, 0.25f, 0.1f), own(0.6f, 0.3f, -0.2f);
    mirror->option<Mirror::Bind>()->setValue(rotationXYZ(post) * rotationXYZ(own) * rotationXYZ(pre));
    setChannels<Mirror::PreRotationX>(pre);
    setChannels<Mirror::PostRotationX>(post);
    setChannels<Mirror::PreTranslationX>({5, 6, 7});
    EXPECT_TRUE(nearVector(rotation(), own, kTrigUlps));
}

TEST_F(MirrorConstraintNodeTest, AChangedAxisIsRebuiltAndAnUnknownOneKeepsTheLastRotation)
{
    (*mirror->option<Mirror::RotationX>())();
    mirror->option<Mirror::MirrorAxis>()->setValue(Mirror::MirrorZ);
    EXPECT_TRUE(mirror->option<Mirror::RotationX>()->hasFlag(AttributeDirty));
    // With every other input at its default the result is the axis
    // rotation itself, a half turn about Y (its angles are near +-pi, so
    // the matrices are compared).
    const Vector3 turned = rotation();
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), rotationXYZ({0, kPi, 0}), kTrigUlps));
    EXPECT_TRUE(nearMatrix(rotationXYZ(turned), rotationXYZ({0, kPi, 0}), kTrigUlps));

    mirror->option<Mirror::MirrorAxis>()->setValue(7);
    EXPECT_TRUE(nearVector(rotation(), turned));
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), rotationXYZ({0, kPi, 0}), kTrigUlps));
}

// A connected "MirrorAxis" is never written, only dirtied: the compute
// rebuilds the rotation for each axis it reads, however often it changes.
TEST_F(MirrorConstraintNodeTest, AConnectedAxisRebuildsTheRotation)
{
    Mirror* driver = make<Mirror>(L"MirrorConstraint");
    ASSERT_EQ(scene.connect(driver->option<Mirror::MirrorAxis>(), mirror->option<Mirror::MirrorAxis>()),
              ConnectionSuccess);
    rotation();
    struct Case {
        Mirror::MirrorAxisValue axis;
        Matrix34 axisRotation;
    };
    const Case cases[] = {
        {Mirror::MirrorZ, rotationXYZ({0, kPi, 0})},
        {Mirror::MirrorY, rotationXYZ({0, 0, kPi})},
        {Mirror::MirrorX, Matrix34(1)},
        {Mirror::MirrorZ, rotationXYZ({0, kPi, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        driver->option<Mirror::MirrorAxis>()->setValue(c.axis);
        const Vector3 turned = rotation();
        EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), c.axisRotation, kTrigUlps));
        EXPECT_TRUE(nearMatrix(rotationXYZ(turned), c.axisRotation, kTrigUlps));
    }
}

TEST_F(MirrorConstraintNodeTest, DependenciesAndOutputs)
{
    const unsigned outputs[] = {Mirror::RotationX, Mirror::RotationY, Mirror::RotationZ};
    expectOneReadWritesAll(*mirror, Mirror::RotationZ, outputs);
    std::vector<unsigned> inputs;
    for (unsigned input = Mirror::ParentWorldIn; input <= Mirror::Input; ++input)
        inputs.push_back(input);
    inputs.push_back(Mirror::MirrorAxis);
    expectInputsDirtyOutputs(*mirror, inputs, outputs);
}

} // namespace mirror_constraint_node_test
} // namespace sg
