// The retarget itself: single joints with their frames, weights, mirroring,
// limits and rigid translations; tags on one side only; runs of joints mapped
// by proportional position; joints solved relative to a referent.

#include "numerics/tests/ik/RetargetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace retargettest;

namespace {

/// One source and one target joint with tag 0, both roots.
RetargetRig singlePair()
{
    RetargetRig rig;
    rig.source.add(-1, 0, 1.0f, 0.0f, 0.0f);
    rig.target.add(-1, 0, 2.0f, 0.0f, 0.0f);
    rig.source.build();
    rig.target.build();
    return rig;
}

Quat rotation(const Vector3& axis, float angle) { return iktest::axisAngle(axis, angle); }

} // namespace

TEST(RetargetSingle, TheDeviationFromTheCentrePoseIsCarriedInTheReferenceFrames)
{
    const float a = deg(40.0f);
    struct Case {
        const char* what;
        std::function<void(RetargetRig&)> setUp;
        Quat expected;
    };
    const Case cases[] = {
        {"plain", [&](RetargetRig& r) { r.source.rotate(0, kZ, a); }, rotation(kZ, a)},
        {"about the source centre pose",
         [&](RetargetRig& r) {
             r.source.params(0).centrePose.q = rotation(kZ, deg(30.0f));
             r.source.rotate(0, kZ, deg(30.0f) + a);
         },
         rotation(kZ, a)},
        {"around the target centre pose",
         [&](RetargetRig& r) {
             r.target.params(0).centrePose.q = rotation(kX, deg(90.0f));
             r.source.rotate(0, kZ, a);
         },
         rotation(kX, deg(90.0f)) * rotation(kZ, a)},
        {"measured in a turned source frame",
         [&](RetargetRig& r) {
             r.source.params(0).referenceFrame.q = rotation(kZ, deg(90.0f));
             r.source.rotate(0, kX, a);
         },
         rotation(Vector3(0, -1, 0), a)},
        {"in equal frames on both sides",
         [&](RetargetRig& r) {
             r.source.params(0).referenceFrame.q = rotation(kY, deg(70.0f));
             r.target.params(0).referenceFrame.q = rotation(kY, deg(70.0f));
             r.source.rotate(0, Vector3(1, 1, 0), a);
         },
         rotation(Vector3(1, 1, 0), a)},
        {"weighted by target over source",
         [&](RetargetRig& r) {
             r.target.params(0).orientationWeight = 0.5f;
             r.source.rotate(0, kZ, a);
         },
         rotation(kZ, a * 0.5f)},
        {"not at all for a source weight of 0",
         [&](RetargetRig& r) {
             r.source.params(0).orientationWeight = 0.0f;
             r.source.rotate(0, kZ, a);
         },
         rotation(kZ, 0.0f)},
        {"with y mirrored where the flags differ",
         [&](RetargetRig& r) {
             r.target.params(0).mirrorYRotation = true;
             r.source.rotate(0, kY, a);
         },
         rotation(kY, -a)},
        {"with mirroring leaving the other axes",
         [&](RetargetRig& r) {
             r.target.params(0).mirrorYRotation = true;
             r.source.rotate(0, kX, a);
         },
         rotation(kX, a)},
        {"unmirrored where both sides mirror",
         [&](RetargetRig& r) {
             r.source.params(0).mirrorYRotation = true;
             r.target.params(0).mirrorYRotation = true;
             r.source.rotate(0, kY, a);
         },
         rotation(kY, a)},
        {"clamped to the target's limits",
         [&](RetargetRig& r) {
             r.target.params(0).isLimited = true;
             r.target.params(0).limits.setTwistSwingLimits(-0.5f, 0.5f, deg(30.0f), deg(30.0f));
             r.source.rotate(0, kZ, deg(60.0f));
         },
         rotation(kZ, deg(30.0f))},
    };
    for (const Case& c : cases) {
        RetargetRig rig = singlePair();
        c.setUp(rig);
        ASSERT_TRUE(rig.build().ok()) << c.what;
        KQP::IKDebugLineBuffer debug;
        debug.count = 0;
        ASSERT_TRUE(rig.run(&debug)) << c.what;
        EXPECT_LT(iktest::angleBetween(rig.target.pose[0].q, c.expected), 2e-3f) << c.what;
        EXPECT_EQ(debug.count, 0u) << c.what;
        // Rigid by default: the centre translation, whatever the source did.
        EXPECT_TRUE(KQP::equals(rig.target.pose[0].t, Vector3(2, 0, 0), 1e-5f)) << c.what;
    }
}

TEST(RetargetSingle, TranslationDeviationsAreWeightedAndMirroredUnlessTheJointIsRigid)
{
    struct Case {
        const char* what;
        std::function<void(RetargetRig&)> setUp;
        Vector3 expected;
    };
    const Case cases[] = {
        {"carried", [](RetargetRig&) {}, Vector3(2.5f, 0.2f, 0.0f)},
        {"turned with the target centre pose",
         [](RetargetRig& r) { r.target.params(0).centrePose.q = rotation(kZ, deg(90.0f)); }, Vector3(1.8f, 0.5f, 0.0f)},
        {"weighted", [](RetargetRig& r) { r.target.params(0).positionWeight = 2.0f; }, Vector3(3.0f, 0.4f, 0.0f)},
        {"dropped for a source weight of 0", [](RetargetRig& r) { r.source.params(0).positionWeight = 0.0f; },
         Vector3(2.0f, 0.0f, 0.0f)},
        {"mirrored in x", [](RetargetRig& r) { r.source.params(0).mirrorXTranslation = true; }, Vector3(1.5f, 0.2f, 0.0f)},
        {"reset on a rigid joint", [](RetargetRig& r) { r.target.params(0).isRigid = true; }, Vector3(2.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        RetargetRig rig = singlePair();
        rig.target.params(0).isRigid = false;
        c.setUp(rig);
        ASSERT_TRUE(rig.build().ok()) << c.what;
        rig.source.pose[0].t.set(1.5f, 0.2f, 0.0f);
        ASSERT_TRUE(rig.run()) << c.what;
        const Vector3& t = rig.target.pose[0].t;
        EXPECT_TRUE(KQP::equals(t, c.expected, 1e-5f)) << c.what << ": (" << t.x << ", " << t.y << ", " << t.z << ")";
    }
}

TEST(RetargetSingle, TagsOnOneSideOnlyLeaveTheTargetJointsAsTheyCame)
{
    RetargetRig rig;
    rig.numTags = 3;
    rig.source.add(-1, 0);
    rig.source.add(0, 1); // source only
    rig.target.add(-1, 0);
    rig.target.add(0, 2); // target only
    rig.target.add(1, 2);
    ASSERT_TRUE(rig.build().ok());
    for (int i = 0; i < 3; ++i)
        rig.target.params(i).isRigid = false;
    rig.source.rotate(0, kZ, 0.3f);
    rig.source.rotate(1, kX, 0.7f);
    rig.target.rotate(1, kY, 0.2f);
    rig.target.pose[2].t.set(0.0f, 3.0f, 0.0f);
    const std::vector<JointTransform> incoming = rig.target.pose;
    ASSERT_TRUE(rig.run());
    EXPECT_TRUE(rotatesBy(rig.target.pose[0].q, kZ, 0.3f));
    EXPECT_TRUE(sameTransform(rig.target.pose[1], incoming[1]));
    EXPECT_TRUE(sameTransform(rig.target.pose[2], incoming[2]));
}

// A run of source joints with one tag is spread over the target's run of that
// tag by proportional position: target position w takes source position
// w x (source length / target length), between two source joints by slerp.
TEST(RetargetRuns, TargetRunJointsTakeTheSourceRotationAtTheirProportionalPosition)
{
    const float a = deg(40.0f);
    struct Case {
        const char* what;
        int sourceLength, targetLength, rotatedSourceJoint;
        std::vector<float> expected; // per target joint, root first, in units of a
    };
    const Case cases[] = {
        {"3 onto 2, top turned", 3, 2, 0, {1.0f, 0.0f}},
        {"3 onto 2, middle turned: position 1 takes 1.5, halfway", 3, 2, 1, {0.5f, 0.5f}},
        {"3 onto 2, end turned", 3, 2, 2, {0.0f, 1.0f}},
        {"2 onto 2, one to one", 2, 2, 1, {0.0f, 1.0f}},
        {"2 onto 3, top turned", 2, 3, 0, {2.0f / 3.0f, 1.0f / 3.0f, 0.0f}},
        {"2 onto 3, end turned", 2, 3, 1, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}},
        {"1 onto 2: a single source joint spread over the run", 1, 2, 0, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        RetargetRig rig;
        for (int i = 0; i < c.sourceLength; ++i)
            rig.source.add(i - 1, 0);
        for (int i = 0; i < c.targetLength; ++i)
            rig.target.add(i - 1, 0, 0.0f, 0.7f, 0.0f);
        ASSERT_TRUE(rig.build().ok()) << c.what;
        EXPECT_EQ(rig.entry(0).sourceRunLength, uint32_t(c.sourceLength)) << c.what;
        EXPECT_EQ(rig.entry(0).targetRunLength, uint32_t(c.targetLength)) << c.what;
        rig.source.rotate(c.rotatedSourceJoint, kZ, a);
        ASSERT_TRUE(rig.run()) << c.what;
        for (int i = 0; i < c.targetLength; ++i) {
            EXPECT_TRUE(rotatesBy(rig.target.pose[i].q, kZ, a * c.expected[i])) << c.what << ", joint " << i;
            EXPECT_TRUE(KQP::equals(rig.target.pose[i].t, Vector3(0.0f, 0.7f, 0.0f), 1e-5f)) << c.what;
        }
        // The run as a whole turns as the source run does.
        EXPECT_TRUE(rotatesBy(rig.target.chain(0, c.targetLength - 1).q, kZ, a)) << c.what;
    }
}

// Each target joint of a run weighs and mirrors its share against the source
// joint at its position: with 3 onto 2 and the middle source joint turned,
// target joint 1 pairs with source joint 1 and target joint 0 with joint 0.
TEST(RetargetRuns, EachTargetJointWeighsAndMirrorsItsShareAgainstItsSourceJoint)
{
    const float a = deg(40.0f);
    struct Case {
        const char* what;
        std::function<void(RetargetRig&)> setUp;
        float expected[2]; // in units of a
    };
    const Case cases[] = {
        {"target end weight 0.5", [](RetargetRig& r) { r.target.params(1).orientationWeight = 0.5f; }, {0.5f, 0.25f}},
        {"source middle weight 2", [](RetargetRig& r) { r.source.params(1).orientationWeight = 2.0f; }, {0.5f, 0.25f}},
        {"source end weight 2 (not paired)", [](RetargetRig& r) { r.source.params(2).orientationWeight = 2.0f; }, {0.5f, 0.5f}},
        {"target top mirrored in z", [](RetargetRig& r) { r.target.params(0).mirrorZRotation = true; }, {-0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        RetargetRig rig;
        for (int i = 0; i < 3; ++i)
            rig.source.add(i - 1, 0);
        for (int i = 0; i < 2; ++i)
            rig.target.add(i - 1, 0);
        rig.source.build();
        rig.target.build();
        c.setUp(rig);
        ASSERT_TRUE(rig.build().ok()) << c.what;
        rig.source.rotate(1, kZ, a);
        ASSERT_TRUE(rig.run()) << c.what;
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(rotatesBy(rig.target.pose[i].q, kZ, a * c.expected[i])) << c.what << ", joint " << i;
    }
}

TEST(RetargetRuns, RotationClampedAtOneJointPassesToTheNextJointUpWhenRedistributed)
{
    for (const bool redistribute : {true, false}) {
        RetargetRig rig;
        for (int i = 0; i < 2; ++i) {
            rig.source.add(i - 1, 0);
            rig.target.add(i - 1, 0);
        }
        rig.target.build();
        rig.target.params(1).isLimited = true;
        rig.target.params(1).limits.setTwistSwingLimits(-0.5f, 0.5f, deg(30.0f), deg(30.0f));
        rig.target.params(1).redistributeClampedMotion = redistribute;
        ASSERT_TRUE(rig.build().ok());
        rig.source.rotate(1, kZ, deg(60.0f));
        ASSERT_TRUE(rig.run());
        EXPECT_TRUE(rotatesBy(rig.target.pose[1].q, kZ, deg(30.0f))) << redistribute;
        EXPECT_TRUE(rotatesBy(rig.target.pose[0].q, kZ, redistribute ? deg(30.0f) : 0.0f)) << redistribute;
    }
}

namespace {

/// Source hips (tag 0) and spine (tag 1); target hips, an extra joint (tag 2,
/// target only) and spine, the spine referring to `spineReferent`.
RetargetRig hipsExtraSpine(int32_t spineReferent)
{
    RetargetRig rig;
    rig.numTags = 3;
    rig.source.add(-1, 0, 0.0f, 1.0f, 0.0f);
    rig.source.add(0, 1, 0.0f, 0.5f, 0.0f);
    rig.target.add(-1, 0, 0.0f, 1.2f, 0.0f);
    rig.target.add(0, 2, 0.0f, 0.3f, 0.0f);
    rig.target.add(1, 1, 0.0f, 0.4f, 0.0f);
    rig.target.referents[2] = spineReferent;
    rig.target.build();
    for (int i = 0; i < 3; ++i)
        rig.target.params(i).isRigid = false;
    return rig;
}

} // namespace

TEST(RetargetReferents, AJointSolvedRelativeToItsReferentCompensatesTheJointsBetween)
{
    RetargetRig rig = hipsExtraSpine(0);
    ASSERT_TRUE(rig.build().ok());
    EXPECT_TRUE(rig.entry(0).mapped);
    EXPECT_FALSE(rig.entry(1).mapped);
    EXPECT_FALSE(rig.entry(2).mapped);
    rig.source.rotate(1, kX, deg(20.0f));
    rig.target.rotate(1, kZ, deg(30.0f)); // the unmapped extra joint, as it came
    const JointTransform extra = rig.target.pose[1];
    ASSERT_TRUE(rig.run());

    EXPECT_TRUE(sameTransform(rig.target.pose[1], extra));
    // The spine relative to the hips is the centre chain hips-extra-spine
    // with the source spine's deviation, whatever the extra joint does.
    const JointTransform& extraCentre = rig.target.params(1).centrePose;
    const JointTransform& spineCentre = rig.target.params(2).centrePose;
    JointTransform deviation = JointTransform::identityTransform();
    deviation.q = rotation(kX, deg(20.0f));
    const JointTransform expected = KQP::compose(extraCentre, KQP::compose(spineCentre, deviation));
    EXPECT_TRUE(sameTransform(rig.target.chain(1, 2), expected));

    // Rerun with the extra joint turned differently: the spine follows.
    rig.target.rotate(1, kZ, deg(-50.0f));
    ASSERT_TRUE(rig.run());
    EXPECT_TRUE(sameTransform(rig.target.chain(1, 2), expected));
}

TEST(RetargetReferents, AJointSolvedRelativeToItsReferentIsWeightedAndClampedToItsLimits)
{
    RetargetRig weighted = hipsExtraSpine(0);
    weighted.target.params(2).orientationWeight = 0.5f;
    RetargetRig limited = hipsExtraSpine(0);
    limited.target.params(2).isLimited = true;
    limited.target.params(2).limits.setTwistSwingLimits(-0.5f, 0.5f, deg(10.0f), deg(10.0f));
    for (RetargetRig* rig : {&weighted, &limited}) {
        ASSERT_TRUE(rig->build().ok());
        rig->source.rotate(1, kZ, deg(40.0f));
        ASSERT_TRUE(rig->run());
    }
    // The extra joint stays in its centre pose, so the spine's own rotation
    // is what the referent solve gave it.
    EXPECT_TRUE(rotatesBy(weighted.target.pose[2].q, kZ, deg(20.0f)));
    EXPECT_TRUE(rotatesBy(limited.target.pose[2].q, kZ, deg(10.0f)));
}

TEST(RetargetReferents, AJointWhoseReferentIsItsParentIsMappedLikeAnyOther)
{
    RetargetRig byParent = hipsExtraSpine(1);
    RetargetRig bySelf = hipsExtraSpine(2);
    ASSERT_TRUE(byParent.build().ok());
    ASSERT_TRUE(bySelf.build().ok());
    for (RetargetRig* rig : {&byParent, &bySelf}) {
        rig->source.rotate(0, kY, deg(15.0f));
        rig->source.rotate(1, kX, deg(20.0f));
        rig->target.rotate(1, kZ, deg(30.0f));
        ASSERT_TRUE(rig->run());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameTransform(byParent.target.pose[i], bySelf.target.pose[i])) << i;
    EXPECT_TRUE(rotatesBy(bySelf.target.pose[2].q, kX, deg(20.0f)));
}

// Two tags that each sit above the other in different branches, on both
// sides, with joints solved relative to pose space: working out one tag's
// accumulated transform needs the other's and back. This recursed without
// end before a tag was marked while it is being worked out.
TEST(RetargetReferents, TagsNestedInEachOtherInDifferentBranchesDoNotRecurseWithoutEnd)
{
    RetargetRig rig;
    rig.numTags = 2;
    for (Side* side : {&rig.source, &rig.target}) {
        side->add(3, 0); // tag 0 under tag 1
        side->add(2, 1); // tag 1 under tag 0
        side->add(-1, 0);
        side->add(-1, 1);
    }
    rig.target.referents[0] = -1;
    rig.target.referents[1] = -1;
    ASSERT_TRUE(rig.build().ok());
    EXPECT_EQ(rig.entry(0).sourceJoint, 0);
    EXPECT_EQ(rig.entry(1).sourceJoint, 1);
    EXPECT_FALSE(rig.entry(0).mapped);
    EXPECT_FALSE(rig.entry(1).mapped);
    rig.source.rotate(0, kZ, 0.4f);
    rig.source.rotate(1, kX, 0.3f);
    ASSERT_TRUE(rig.run());
    for (const JointTransform& t : rig.target.pose) {
        EXPECT_TRUE(iktest::isFinite(t.q));
        EXPECT_TRUE(iktest::isFinite(t.t));
    }
}
