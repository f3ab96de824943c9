// The retarget records and set-up: block placement, defaults, the tag
// correspondence built by initialise, and scene data that initialise refuses.

#include "numerics/tests/ik/RetargetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace retargettest;
using KQP::RetargetCheck;
using KQP::RetargetFault;
using KQP::RetargetHierarchy;
using KQP::RetargetSolver;

// Lays out one hierarchy block and one solver block, then checks that the arrays init places in
// them stay inside the size getMemoryRequirements asked for. The same count goes to the size query
// and to init; the bounds mean nothing if the two differ.
TEST(RetargetRecords, BlocksPlaceEveryArrayOn16BytesAndSetDefaults)
{
    const uint32_t joints = 3, tags = 4;
    const KQP::IKMemoryRequirements hr = RetargetHierarchy::getMemoryRequirements(joints);
    EXPECT_EQ(hr.alignment, 16u);
    Block hb = iktest::allocateBlock(hr);
    RetargetHierarchy* h = RetargetHierarchy::init(hb.get(), joints);
    ASSERT_EQ(static_cast<void*>(h), hb.get());
    // Dirties two records first, so the checks below show that setDefaults writes the values
    // itself rather than finding them left by init.
    h->tags[1] = 5;
    h->params[2].isRigid = false;
    h->setDefaults(joints);
    EXPECT_EQ(h->numJoints, joints);
    const char* begin = static_cast<const char*>(hb.get());
    // The last params record is tested beside the array starts, to show that alignment holds
    // beyond the first element.
    for (const void* p : {static_cast<const void*>(h->tags), static_cast<const void*>(h->referents),
                          static_cast<const void*>(h->params), static_cast<const void*>(&h->params[joints - 1])}) {
        EXPECT_TRUE(iktest::aligned16(p));
        EXPECT_LT(static_cast<const char*>(p), begin + hr.size);
    }
    // The end of params may coincide with the end of the block, so equality passes here, whereas a
    // start has to lie strictly inside.
    EXPECT_LE(reinterpret_cast<const char*>(h->params + joints), begin + hr.size);
    for (uint32_t i = 0; i < joints; ++i) {
        EXPECT_EQ(h->tags[i], 0);
        // A joint that is its own referent unmaps nothing, so defaults leave the whole hierarchy
        // taking part.
        EXPECT_EQ(h->referents[i], int32_t(i));
        const RetargetJointParams& p = h->params[i];
        EXPECT_TRUE(sameTransform(p.referenceFrame, JointTransform::identityTransform()));
        EXPECT_TRUE(sameTransform(p.centrePose, JointTransform::identityTransform()));
        EXPECT_TRUE(p.isRigid);
        EXPECT_EQ(p.orientationWeight, 1.0f);
        EXPECT_EQ(p.positionWeight, 1.0f);
        EXPECT_FALSE(p.mirrorXRotation || p.mirrorYRotation || p.mirrorZRotation || p.mirrorXTranslation ||
                     p.mirrorYTranslation || p.mirrorZTranslation);
        EXPECT_FALSE(p.isLimited);
        EXPECT_EQ(p.limits.upper.y, 0.0f);
        EXPECT_TRUE(p.redistributeClampedMotion);
    }

    const KQP::IKMemoryRequirements sr = RetargetSolver::getMemoryRequirements(tags);
    EXPECT_EQ(sr.alignment, 16u);
    Block sb = iktest::allocateBlock(sr);
    RetargetSolver* s = RetargetSolver::init(sb.get(), tags);
    EXPECT_EQ(s->numTags, tags);
    // init only prepares empty entries, with -1 standing for no joint; it takes a successful
    // initialise to make the solver built.
    EXPECT_FALSE(s->isBuilt());
    for (uint32_t c = 0; c < tags; ++c) {
        EXPECT_EQ(s->tagEntries[c].sourceJoint, -1);
        EXPECT_EQ(s->tagEntries[c].targetJoint, -1);
        EXPECT_EQ(s->tagEntries[c].sourceRunLength, 0u);
        EXPECT_EQ(s->tagEntries[c].targetRunLength, 0u);
        EXPECT_TRUE(iktest::aligned16(&s->targetOffset[c]));
    }
    EXPECT_LE(reinterpret_cast<const char*>(s->targetOffset + tags), static_cast<const char*>(sb.get()) + sr.size);
}

// A run is a stretch of parent and child joints with the same tag. The source is one chain of five
// joints tagged 0, 1, 0, 0, 1, so tag 0 is interrupted by joint 1 and starts again at joint 2.
TEST(RetargetSetup, EachTagCorrespondsThroughTheDeepestJointOfItsLongestRun)
{
    RetargetRig rig;
    rig.numTags = 3;
    // Source: tag 0 has runs of 1 (joint 0) and 2 (joints 2, 3); tag 1 two
    // runs of 1 (the first in index order wins); tag 2 is target-only.
    rig.source.add(-1, 0);
    rig.source.add(0, 1);
    rig.source.add(1, 0);
    rig.source.add(2, 0);
    rig.source.add(3, 1);
    // The target chain is tagged 0, 2, 0: tag 0 has two runs of 1, at joints 0 and 2, and the tie
    // again goes to the lower index. Tag 1 has no target joint.
    rig.target.add(-1, 0);
    rig.target.add(0, 2);
    rig.target.add(1, 0);
    ASSERT_TRUE(rig.build().ok());
    EXPECT_TRUE(rig.solver->isBuilt());

    // Joint 3 is the deeper end of the run 2, 3, which beats the single joint 0 although that
    // comes first.
    EXPECT_EQ(rig.entry(0).sourceJoint, 3);
    EXPECT_EQ(rig.entry(0).sourceRunLength, 2u);
    EXPECT_EQ(rig.entry(0).targetJoint, 0);
    EXPECT_EQ(rig.entry(0).targetRunLength, 1u);
    EXPECT_EQ(rig.entry(1).sourceJoint, 1);
    EXPECT_EQ(rig.entry(1).sourceRunLength, 1u);
    EXPECT_EQ(rig.entry(1).targetJoint, -1);
    EXPECT_EQ(rig.entry(2).sourceJoint, -1);
    EXPECT_EQ(rig.entry(2).targetJoint, 1);
    // Every target joint refers to itself: only the tag without a target
    // joint is unmapped.
    EXPECT_TRUE(rig.entry(0).mapped);
    EXPECT_FALSE(rig.entry(1).mapped);
    // Tag 2 has no source joint and is still mapped: the flag follows the target side alone.
    EXPECT_TRUE(rig.entry(2).mapped);
}

// Both sides are the chain 0, 1, 2 with tag i on joint i, so each flag can be read as the state of
// one joint. The walk starts at joint 2 and stops before its referent: with referent 0 it unmaps
// tags 2 and 1 and leaves tag 0.
TEST(RetargetSetup, ReferentsUnmapTheTagsBetweenAJointAndItsReferent)
{
    struct Case {
        const char* what;
        int32_t referentOfJoint2;
        // Indexed by tag, which here equals the joint index.
        bool mapped[3];
    };
    const Case cases[] = {
        {"itself: nothing", 2, {true, true, true}},
        {"its grandparent: itself and its parent", 0, {true, false, false}},
        {"none: everything up to the root", -1, {false, false, false}},
    };
    for (const Case& c : cases) {
        RetargetRig rig;
        rig.numTags = 3;
        for (int i = 0; i < 3; ++i) {
            rig.source.add(i - 1, i);
            rig.target.add(i - 1, i);
        }
        // Has to happen before rig.build(), which copies the referents into the hierarchy block; a
        // later change to the vector would not reach the solver.
        rig.target.referents[2] = c.referentOfJoint2;
        ASSERT_TRUE(rig.build().ok()) << c.what;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(rig.entry(t).mapped, c.mapped[t]) << c.what << ", tag " << t;
    }
}

// Hierarchies, tags and referents come from scene data: every index that the
// solver follows is checked once, and a rig that fails leaves the solver
// unbuilt instead of reading out of bounds or walking a parent loop forever.
TEST(RetargetSetup, MalformedSceneDataLeavesTheSolverUnbuiltAndNamesTheFault)
{
    struct Case {
        const char* what;
        // Runs on a sound three-joint rig before it is built. Changes to the vectors are picked up
        // by the build, while calling Side::build directly sets the hierarchy pointer, so
        // RetargetRig::build keeps that block, here one with 2 records for 3 joints.
        std::function<void(RetargetRig&)> damage;
        RetargetFault fault;
        RetargetCheck::Side side;
        // The joint the check should report, or -1 when the fault concerns a whole side.
        int32_t joint;
    };
    // In the loop cases the lowest joint on the loop is named: setting source parent 0 to 2 closes
    // the loop 0, 2, 1, 0 and joint 0 is reported.
    const Case cases[] = {
        {"empty source", [](RetargetRig& r) { r.source = Side(); }, RetargetFault::NoJoints, RetargetCheck::Source, -1},
        {"empty target", [](RetargetRig& r) { r.target = Side(); }, RetargetFault::NoJoints, RetargetCheck::Target, -1},
        {"fewer target records than joints", [](RetargetRig& r) { r.target.build(2); }, RetargetFault::HierarchyTooSmall,
         RetargetCheck::Target, -1},
        {"parent past the joint count", [](RetargetRig& r) { r.source.parents[2] = 3; }, RetargetFault::ParentOutOfRange,
         RetargetCheck::Source, 2},
        {"parent below -1", [](RetargetRig& r) { r.target.parents[1] = -2; }, RetargetFault::ParentOutOfRange,
         RetargetCheck::Target, 1},
        {"joint its own parent", [](RetargetRig& r) { r.target.parents[1] = 1; }, RetargetFault::ParentLoop,
         RetargetCheck::Target, 1},
        {"two joints parents of each other", [](RetargetRig& r) { r.source.parents[0] = 2; }, RetargetFault::ParentLoop,
         RetargetCheck::Source, 0},
        {"negative tag", [](RetargetRig& r) { r.target.tags[2] = -1; }, RetargetFault::TagOutOfRange, RetargetCheck::Target, 2},
        {"tag past the tag count", [](RetargetRig& r) { r.source.tags[1] = 3; }, RetargetFault::TagOutOfRange,
         RetargetCheck::Source, 1},
        {"referent past the joint count", [](RetargetRig& r) { r.target.referents[0] = 7; }, RetargetFault::ReferentOutOfRange,
         RetargetCheck::Target, 0},
        {"referent below -1", [](RetargetRig& r) { r.source.referents[2] = -3; }, RetargetFault::ReferentOutOfRange,
         RetargetCheck::Source, 2},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps one case's damage out of the next.
        RetargetRig rig;
        rig.numTags = 3;
        for (int i = 0; i < 3; ++i) {
            rig.source.add(i - 1, i);
            rig.target.add(i - 1, i);
        }
        c.damage(rig);
        const RetargetCheck check = rig.build();
        EXPECT_EQ(check.fault, c.fault) << c.what;
        EXPECT_EQ(check.side, c.side) << c.what;
        EXPECT_EQ(check.joint, c.joint) << c.what;
        // Each fault needs a description of its own that cannot be mistaken for the one for
        // success.
        EXPECT_STRNE(RetargetCheck::describe(check.fault), RetargetCheck::describe(RetargetFault::None)) << c.what;
        EXPECT_FALSE(rig.solver->isBuilt()) << c.what;
        for (uint32_t t = 0; t < rig.numTags; ++t)
            EXPECT_EQ(rig.entry(int(t)).sourceJoint, -1) << c.what;

        // Posing needs joints on both sides: rotate(0) would index an empty vector if the source
        // had none.
        if (rig.source.count() == 0 || rig.target.count() == 0)
            continue;
        // Turns the source and moves the target away from the pose it was built with, so that a
        // retarget that wrote anything would show up in the comparison with the copy.
        rig.source.rotate(0, kZ, 1.0f);
        for (int i = 0; i < int(rig.target.count()); ++i)
            rig.target.pose[i].t.set(5.0f, 6.0f, 7.0f);
        const std::vector<JointTransform> before = rig.target.pose;
        EXPECT_FALSE(rig.run()) << c.what;
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(sameTransform(rig.target.pose[i], before[i])) << c.what;
    }
}

// Refusing new data must also discard the earlier correspondence; otherwise run would go on using
// entries that no longer match the hierarchies.
TEST(RetargetSetup, AFailedInitialiseUnbuildsASolverThatWasBuilt)
{
    RetargetRig rig;
    rig.source.add(-1, 0);
    rig.target.add(-1, 0);
    ASSERT_TRUE(rig.build().ok());
    // Written straight into the block, since the rig's tag vector was already copied there. With
    // the default of one tag only 0 is valid, so 4 is out of range.
    rig.target.hierarchy->tags[0] = 4;
    // Calls initialise on the existing solver, because rig.build() would place a new one that
    // starts unbuilt and would prove nothing.
    const RetargetCheck check = rig.solver->initialise(*rig.source.hierarchy, 1, rig.source.parents.data(),
                                                       *rig.target.hierarchy, 1, rig.target.parents.data());
    EXPECT_EQ(check.fault, RetargetFault::TagOutOfRange);
    EXPECT_FALSE(rig.solver->isBuilt());
    EXPECT_FALSE(rig.run());
}

// The solver is initialised for two target joints and then asked to retarget three.
TEST(RetargetSetup, RetargetRefusesATargetCountOtherThanTheInitialisedOne)
{
    RetargetRig rig;
    rig.source.add(-1, 0);
    rig.target.add(-1, 0);
    rig.target.add(0, 0);
    ASSERT_TRUE(rig.build().ok());
    rig.source.rotate(0, kZ, 1.0f);
    // A copy with a third joint, matched by three parents, so both arrays are as long as the count
    // passed with them.
    std::vector<JointTransform> pose = rig.target.pose;
    pose.push_back(iktest::transformAt(1, 2, 3));
    const std::vector<int32_t> parents = {-1, 0, 1};
    EXPECT_FALSE(rig.solver->retarget(*rig.source.hierarchy, rig.source.pose.data(), rig.source.parents.data(),
                                      *rig.target.hierarchy, pose.data(), 3, parents.data(), nullptr));
    // The source was turned by 1 radian, so an unchanged root shows that the refusal came before
    // any write to it.
    EXPECT_TRUE(sameTransform(pose[0], rig.target.pose[0]));
    // The refusal does not unbuild the solver: the same rig still runs with its own count of two.
    EXPECT_TRUE(rig.run());
}
