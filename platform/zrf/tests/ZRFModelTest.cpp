// The model's nodes: kinds answered, ids, hierarchies and their matrices,
// and animation cycles' key sets.
#include "platform/zrf/ZRFModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZRFModelTest {

using namespace ZRF;
using ZR::XMatrix;

TEST(ZRFModelTest, NodesAnswerTheirKindsAndListsChooseByKindOrExactKind)
{
    XModel model;
    auto* bone = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* joint = static_cast<XJoint*>(model.CreateNode(JointKind));
    auto* cycle = model.CreateNode(AnimCycleKind);
    ASSERT_TRUE(bone && joint && cycle);
    // Shapes and deformers are only answered by the kinds derived from them.
    for (int kind : {int(ShapeKind), int(DeformerKind), 12345})
        EXPECT_EQ(model.CreateNode(kind), nullptr) << kind;
    // Ids count from 1 in order of creation, so the bone, joint and cycle get 1, 2 and 3.
    // FindNode(2) below relies on this.
    EXPECT_EQ(bone->GetID(), 1u);
    EXPECT_EQ(cycle->GetID(), 3u);

    // A joint is also a kind of bone, so it answers to both kinds. A plain bone does not answer to
    // the derived kind.
    EXPECT_EQ(joint->AsKind(BoneKind), joint);
    EXPECT_EQ(joint->AsKind(JointKind), joint);
    EXPECT_EQ(bone->AsKind(JointKind), nullptr);
    EXPECT_EQ(cycle->AsKind(BoneKind), nullptr);

    std::vector<XBase*> listed;
    model.List(listed, BoneKind, false);
    EXPECT_EQ(listed, (std::vector<XBase*>{bone, joint}));
    // The vector still holds the two entries of the first call, so a result of one shows that List
    // replaces its contents instead of appending.
    model.List(listed, BoneKind, true);
    EXPECT_EQ(listed, (std::vector<XBase*>{bone}));
    std::vector<XBone*> bones;
    model.GetBones(bones);
    EXPECT_EQ(bones.size(), 2u);
    EXPECT_EQ(model.NumAnimCycles(), 1);
    EXPECT_EQ(model.GetAnimCycle(0), cycle);
    EXPECT_EQ(model.GetAnimCycle(1), nullptr);
    EXPECT_EQ(model.FindNode(2), joint);
    EXPECT_EQ(model.FindNode(9), nullptr);

    // The pointers taken above are not used after this, since the model no longer holds their
    // nodes.
    model.Reset();
    EXPECT_TRUE(model.Nodes().empty());
    EXPECT_EQ(model.NumAnimCycles(), 0);
    EXPECT_EQ(model.FindNode(1), nullptr);
}

TEST(ZRFModelTest, ABoneCannotBecomeItsOwnAncestorAndMovesBetweenParents)
{
    XModel model;
    auto* a = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* b = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* c = static_cast<XBone*>(model.CreateNode(BoneKind));
    ASSERT_TRUE(a->AddChild(b));
    ASSERT_TRUE(b->AddChild(c));
    // With a above b above c, putting a under c would close a loop. A refused call must also leave
    // a without a parent, which the last check of this group confirms.
    EXPECT_FALSE(c->AddChild(a));
    EXPECT_FALSE(a->AddChild(a));
    EXPECT_FALSE(a->AddChild(nullptr));
    EXPECT_EQ(a->GetParent(), nullptr);

    // c is still under b here. AddChild has to take it out of b's children as well as append it to
    // a's, or c would be listed twice.
    ASSERT_TRUE(a->AddChild(c));
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_TRUE(b->GetChildren().empty());
    EXPECT_EQ(a->GetChildren(), (std::vector<XBone*>{b, c}));
}

TEST(ZRFModelTest, AJointsMatrixIsScaleRotationOrientRotationJointOrientThenTranslation)
{
    XModel model;
    auto* root = static_cast<XBone*>(model.CreateNode(BoneKind));
    auto* joint = static_cast<XJoint*>(model.CreateNode(JointKind));
    root->AddChild(joint);
    root->SetTranslation({1, 0, 0});
    root->SetRotation(ZR::XEulerAngles{0, 0, 0.5f}.AsQuaternion());
    // The three turns are about x, y and z in that order. Turns about different axes do not
    // commute, so swapping two of them in the product would change the result.
    const ZR::XQuaternion orient = ZR::XEulerAngles{0.3f, 0, 0}.AsQuaternion();
    const ZR::XQuaternion rotation = ZR::XEulerAngles{0, 0.8f, 0}.AsQuaternion();
    const ZR::XQuaternion rotationOrient = ZR::XEulerAngles{0, 0, -0.4f}.AsQuaternion();
    joint->SetJointOrient(orient);
    joint->SetRotation(rotation);
    joint->SetRotationOrient(rotationOrient);
    joint->SetScale({2, 2, 2});
    joint->SetTranslation({0, 3, 0});

    // A new matrix is the identity, so only the changed elements are set. Row vectors keep the
    // translation in elements 12 to 14, hence 13 for y. The scale comes first, so the offset stays
    // 3; applied last it would make it 6.
    XMatrix scale;
    scale[0] = scale[5] = scale[10] = 2.0f;
    XMatrix translation;
    translation[13] = 3.0f;
    const XMatrix expectedLocal = scale * XMatrix::Rotation(rotationOrient) * XMatrix::Rotation(rotation) *
                                  XMatrix::Rotation(orient) * translation;
    const XMatrix world = joint->GetWorld(false);
    // The root has no parent, so its local matrix is also its world matrix.
    const XMatrix expectedWorld = expectedLocal * root->GetLocal();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world[i], expectedWorld[i], 1e-5f) << i;

    // The bind pose stays until it is updated.
    EXPECT_EQ(joint->GetWorld(true)[13], 0.0f);
    // Before this call the bind pose still had y = 0, though the joint had moved. Turned by the
    // root's 0.5 radians, the offset (0, 3, 0) gives a world y of 3 x cos 0.5, about 2.63, and an
    // x of 1 - 3 x sin 0.5, about -0.44.
    joint->UpdateBindPose();
    EXPECT_NEAR(joint->GetWorld(true)[13], world[13], 1e-6f);
    EXPECT_NEAR(joint->GetTranslation(true).x, world[12], 1e-6f);
    EXPECT_NEAR(joint->GetScale(true).y, 2.0f, 1e-5f);
}

TEST(ZRFModelTest, KeySetsStayPutAsOthersAreAddedAndListInTheOrderAdded)
{
    XModel model;
    auto* cycle = static_cast<XAnimCycle*>(model.CreateNode(AnimCycleKind));
    XSampledKeys* first = cycle->AddSampledKeys(7);
    first->SetSize(3);
    // The 92 further sets would make a container that moves its elements reallocate, leaving
    // `first` dangling.
    for (std::uint32_t bone = 8; bone < 100; ++bone)
        cycle->AddSampledKeys(bone);
    EXPECT_EQ(cycle->GetBoneKeys(7), first);
    // Adding a bone that already has keys returns its existing set, so the count below stays at 1
    // + 92 = 93.
    EXPECT_EQ(cycle->AddSampledKeys(7), first);
    // SetSize fills new keys with neutral values, a scale of 1 and a rotation with w = 1, so unset
    // frames leave the bone unchanged.
    EXPECT_EQ(first->Scales()[2].z, 1.0f);
    EXPECT_EQ(first->Rotations()[2].w, 1.0f);
    EXPECT_EQ(cycle->GetBoneKeys(5), nullptr);

    // The stale 42 shows that the list is replaced, since the first id afterwards must be 7.
    std::vector<std::uint32_t> ids{42};
    cycle->GetSampledNodes(ids);
    ASSERT_EQ(ids.size(), 93u);
    EXPECT_EQ(ids.front(), 7u);
    EXPECT_EQ(ids.back(), 99u);
    // Sampled keys alone do not make a bone count as animated, so the 93 ids left from the last
    // call are cleared.
    cycle->GetAnimatedNodes(ids);
    EXPECT_TRUE(ids.empty());

    cycle->SetFrameRate(25.0f);
    EXPECT_FLOAT_EQ(cycle->GetTimeInc(), 0.04f);
}

} // namespace ZRFModelTest
