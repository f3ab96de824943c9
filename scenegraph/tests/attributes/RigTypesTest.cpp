// The IK, retargeting, constraint-input, skin-cluster and blend-shape
// compound types: every child against its golden row, the typed pointers,
// arrays of these values and the retargeting reference joint.

#include "scenegraph/tests/attributes/ChildTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/TransformNodes.h"

namespace sg {
namespace rig_types_test {

using db::AT_BOOL;
using db::AT_ENUM;
using db::AT_FLOAT;
using db::AT_FLOAT_ARRAY;
using db::AT_INT_ARRAY;
using db::AT_MATRIX34;
using db::AT_POINTER;
using db::AT_STRING;
using db::AT_VECTOR3;
using db::AT_VECTOR3_ARRAY;
using test::ChildTable;
using test::FullInt;
using test::Identity;
using test::NoTarget;
using test::Unbounded;
// Rows marked Own expect the child to carry the same flag word as the compound: a compound made
// with 8 | 64 = 72 must have 72 on that child too.
constexpr auto Own = test::ChildFlags::Compounds;
// Rows marked Zero expect a child without flags, whatever word the compound was given.
constexpr auto Zero = test::ChildFlags::Zero;

// XAxis and LimitTypes must stay above the tables. Objects at namespace scope are initialised in
// the order they are defined in a file, and the tables read both while they are being built.
const KQP::Vector3 XAxis(1, 0, 0);
const std::vector<std::wstring> LimitTypes{L"BallSocket", L"Hinge"};

// The ten joint-limit rows, shared by both joint types.
ChildTable jointLimitRows()
{
    // Only the three Limited switches follow the compound's flags; the limit values beside them,
    // the frames and the type stay at zero.
    return {
        {L"LimitType", AT_ENUM, Zero, 0, 0, {}, LimitTypes},  {L"LimitFrame", AT_MATRIX34, Zero, 0, Identity{}},
        {L"LimitOffset", AT_MATRIX34, Zero, 0, Identity{}},   {L"Swing1Limited", AT_BOOL, Own, 0, false},
        {L"Swing1Limit", AT_FLOAT, Zero, 9, 0.0f, Unbounded}, {L"Swing2Limited", AT_BOOL, Own, 0, false},
        {L"Swing2Limit", AT_FLOAT, Zero, 9, 0.0f, Unbounded}, {L"TwistLimited", AT_BOOL, Own, 0, false},
        {L"TwistLimit", AT_FLOAT, Zero, 9, 0.0f, Unbounded},  {L"TwistLimitOffset", AT_FLOAT, Zero, 9, 0.0f, Unbounded},
    };
}

// Joins two lists in order, head first, which matters because rows and pointers are compared by
// position. Calls that pass a braced list must spell out Item, since it cannot be deduced from
// braces.
template <typename Item>
std::vector<Item> appended(std::vector<Item> head, const std::vector<Item>& tail)
{
    // head is the function's own copy, so the caller's list stays unchanged and even appended(v,
    // v) never inserts a vector into itself.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Mode is the only child here that ignores the compound's flags. The rows stand in child order,
// the same order in which the pointer test below lists the members.
const ChildTable IKHandleParamsRows{
    {L"Mode", AT_ENUM, Zero, 0, 0, {}, {L"Fixed", L"Auto", L"Free"}},
    {L"HasPriority", AT_BOOL, Own, 0, false},
    {L"Bias", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"OrientationEnabled", AT_BOOL, Own, 0, false},
    {L"PointAt", AT_BOOL, Own, 0, false},
    {L"ActiveControlPoleVector", AT_BOOL, Own, 0, false},
    {L"PoleVectorControlWeight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
    {L"ControlPoleVector", AT_VECTOR3, Own, 0, XAxis},
    {L"ReferencePoleVector", AT_VECTOR3, Own, 0, XAxis},
    {L"PointingVector", AT_VECTOR3, Own, 0, XAxis},
    {L"PointAtBias", AT_FLOAT, Own, 0, 0.0f, Unbounded},
};

// Nine rows of its own, all following the compound's flags, then the ten limit rows: 19 children,
// with LimitType at index 9.
const ChildTable JointIKParamsRows = appended<test::ChildRow>(
    {
        {L"Enabled", AT_BOOL, Own, 0, true},
        {L"PreventBackwardsRotation", AT_BOOL, Own, 0, true},
        {L"FlipHingeAxis", AT_BOOL, Own, 0, false},
        {L"Weight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
        {L"OrientationWeight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
        {L"IsTwoBoneRoot", AT_BOOL, Own, 0, false},
        {L"ActiveControlPoleVector", AT_BOOL, Own, 0, false},
        {L"ControlPoleVector", AT_VECTOR3, Own, 0, XAxis},
        {L"ReferencePoleVector", AT_VECTOR3, Own, 0, XAxis},
    },
    jointLimitRows());

// The limit rows sit in the middle, hence the nested calls: 13 rows, then the ten limits at
// indices 13 to 22, then RedistributeClampedMotion at 23, which makes 24. Apart from the limit
// switches, only the two weights follow the compound's flags.
const ChildTable JointRetargetParamsRows = appended<test::ChildRow>(
    appended<test::ChildRow>(
        {
            {L"Tag", AT_STRING, Zero, 0, std::wstring()},
            {L"ReferenceJoint", AT_POINTER, Zero, 0, NoTarget{}},
            {L"ReferenceFrame", AT_MATRIX34, Zero, 0, Identity{}},
            {L"CentrePose", AT_MATRIX34, Zero, 0, Identity{}},
            {L"IsRigid", AT_BOOL, Zero, 1, false},
            {L"OrientationWeight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
            {L"PositionWeight", AT_FLOAT, Own, 0, 1.0f, Unbounded},
            {L"MirrorXRotation", AT_BOOL, Zero, 0, false},
            {L"MirrorYRotation", AT_BOOL, Zero, 0, false},
            {L"MirrorZRotation", AT_BOOL, Zero, 0, false},
            {L"MirrorXTranslation", AT_BOOL, Zero, 0, false},
            {L"MirrorYTranslation", AT_BOOL, Zero, 0, false},
            {L"MirrorZTranslation", AT_BOOL, Zero, 0, false},
        },
        jointLimitRows()),
    {{L"RedistributeClampedMotion", AT_BOOL, Zero, 1, false}});

// Weight starts at 0 here, unlike the weights of the joint types above, which start at 1.
const ChildTable MatrixWithWeightRows{
    {L"Matrix", AT_MATRIX34, Own, 0, Identity{}},
    {L"OffsetMatrix", AT_MATRIX34, Own, 0, Identity{}},
    {L"Weight", AT_FLOAT, Own, 0, 0.0f, Unbounded},
};

// For the two array children the default is a single number, not a list. Both follow the
// compound's flags, which the array test below checks again on a live element.
const ChildTable SkinClusterRows{
    {L"Transform", AT_MATRIX34, Own, 0, Identity{}},
    {L"InverseBindPose", AT_MATRIX34, Own, 0, Identity{}},
    {L"VertexIndices", AT_INT_ARRAY, Own, 0, 0, FullInt},
    {L"VertexWeights", AT_FLOAT_ARRAY, Own, 0, 0.0f, Unbounded},
};

// Neither child takes the compound's flags, in contrast to the skin cluster, where all four do.
const ChildTable BlendShapeTargetRows{
    {L"Vertices", AT_VECTOR3_ARRAY, Zero, 0, KQP::Vector3(0, 0, 0)},
    {L"Weight", AT_FLOAT, Zero, 0, 0.0f, Unbounded},
};

// Flags 8 is what the node types pass; 8 | 64 shows the whole word is
// passed, not one bit of it.
TEST(RigTypes, EveryChildMatchesItsRowWhateverTheCompoundsFlags)
{
    // With 0 alone, Own and Zero rows would expect the same thing; the non-zero words are what
    // tell them apart.
    for (int flags : {0, 8, 8 | 64}) {
        test::expectTypeMatches<IKHandleParamsAttributeDef>(IKHandleParamsRows, flags, 9);
        test::expectTypeMatches<JointIKParamsAttributeDef>(JointIKParamsRows, flags, 9);
        test::expectTypeMatches<JointRetargetParamsAttributeDef>(JointRetargetParamsRows, flags, 9);
        test::expectTypeMatches<MatrixWithWeightAttributeDef>(MatrixWithWeightRows, flags, 0);
        test::expectTypeMatches<SkinClusterAttributeDef>(SkinClusterRows, flags, 0);
        test::expectTypeMatches<BlendShapeTargetAttributeDef>(BlendShapeTargetRows, flags, 0);
    }
}

template <typename Def>
std::unique_ptr<typename Def::Value> makeValue()
{
    // A value reports its definition through getDef(), so the definition has to outlive it. Being
    // static in a template, there is one for each Def, kept until the program ends.
    static Def def(L"Value", 0);
    // The cast is unchecked and relies on Def creating its own Value type. The caller owns the
    // result.
    return std::unique_ptr<typename Def::Value>(
        static_cast<typename Def::Value*>(def.makeAttribute(nullptr, nullptr, false)));
}

// Must list the members in the order of jointLimitRows(), because both joint types splice the two
// lists in at the same place.
std::vector<const db::Attribute*> limitPointers(const JointLimitChildren& l)
{
    return {l.m_limitType,     l.m_limitFrame,  l.m_limitOffset,  l.m_swing1Limited, l.m_swing1Limit,
            l.m_swing2Limited, l.m_swing2Limit, l.m_twistLimited, l.m_twistLimit,    l.m_twistLimitOffset};
}

// Two children of one type, such as the two swing limits, could be swapped in the members and
// still compile. Comparing each pointer with the child at its position is what shows such a swap.
TEST(RigTypes, TypedPointersNameTheChildrenInOrder)
{
    auto ik = makeValue<IKHandleParamsAttributeDef>();
    test::expectPointersInOrder(*ik,
                                {ik->m_mode, ik->m_hasPriority, ik->m_bias, ik->m_orientationEnabled, ik->m_pointAt,
                                 ik->m_activeControlPoleVector, ik->m_poleVectorControlWeight, ik->m_controlPoleVector,
                                 ik->m_referencePoleVector, ik->m_pointingVector, ik->m_pointAtBias});

    auto joint = makeValue<JointIKParamsAttributeDef>();
    test::expectPointersInOrder(
        *joint, appended<const db::Attribute*>({joint->m_enabled, joint->m_preventBackwardsRotation,
                                                joint->m_flipHingeAxis, joint->m_weight, joint->m_orientationWeight,
                                                joint->m_isTwoBoneRoot, joint->m_activeControlPoleVector,
                                                joint->m_controlPoleVector, joint->m_referencePoleVector},
                                               limitPointers(joint->m_limits)));

    auto retarget = makeValue<JointRetargetParamsAttributeDef>();
    std::vector<const db::Attribute*> retargetPointers{retarget->m_tag,
                                                       retarget->m_referenceJoint,
                                                       retarget->m_referenceFrame,
                                                       retarget->m_centrePose,
                                                       retarget->m_isRigid,
                                                       retarget->m_orientationWeight,
                                                       retarget->m_positionWeight,
                                                       retarget->m_mirrorXRotation,
                                                       retarget->m_mirrorYRotation,
                                                       retarget->m_mirrorZRotation,
                                                       retarget->m_mirrorXTranslation,
                                                       retarget->m_mirrorYTranslation,
                                                       retarget->m_mirrorZTranslation};
    // The limits have to go in before the last pointer is pushed, to match the position of the
    // limit rows in the table.
    retargetPointers = appended(retargetPointers, limitPointers(retarget->m_limits));
    retargetPointers.push_back(retarget->m_redistributeClampedMotion);
    test::expectPointersInOrder(*retarget, retargetPointers);

    auto weighted = makeValue<MatrixWithWeightAttributeDef>();
    test::expectPointersInOrder(*weighted, {weighted->m_matrix, weighted->m_offsetMatrix, weighted->m_weight});
    auto cluster = makeValue<SkinClusterAttributeDef>();
    test::expectPointersInOrder(*cluster, {cluster->m_transform, cluster->m_inverseBindPose, cluster->m_vertexIndices,
                                           cluster->m_vertexWeights});
    auto target = makeValue<BlendShapeTargetAttributeDef>();
    test::expectPointersInOrder(*target, {target->m_vertices, target->m_weight});
}

// The skin-cluster node's "SkinClusters": element and array with flags 8,
// each element a value with its own pointers.
TEST(RigTypes, SkinClusterArrayElementsKeepTheirOwnLists)
{
    test::ProbeCompoundDef holderDef(L"Holder");
    // The element definition gets an empty name and its own flags, separate from the array's
    // flags, so both are given as 8. The test deletes neither definition after handing them over.
    holderDef.addAttributeDef(new db::TypedAttributeArrayDef<SkinClusterAttribute>(
                                  L"SkinClusters", new SkinClusterAttributeDef(std::wstring(), 8), 8, 0, false),
                              0);
    // Declared after holderDef, so it is destroyed first and never outlives its definition.
    test::ProbeCompound holder(&holderDef, nullptr, false);
    auto* clusters = dynamic_cast<db::TypedAttributeArray<SkinClusterAttribute>*>(holder.getAttribute(0));
    ASSERT_NE(clusters, nullptr);
    EXPECT_TRUE(clusters->getDef().hasFlag(8));
    EXPECT_TRUE(clusters->getDef().asAttributeArray()->getElementDef().getName().empty());

    SkinClusterAttribute* first = clusters->add(false);
    SkinClusterAttribute* second = clusters->add(false);
    ASSERT_TRUE(first && second);
    // Here the flag has travelled from the element definition down to a child of an element the
    // array created.
    EXPECT_TRUE(first->m_vertexIndices->getDef().hasFlag(8));
    first->m_vertexIndices->resize(2);
    // The value comes first and the index second: this stores 7 in the last of two slots.
    first->m_vertexIndices->setElement(7, 1);
    second->m_vertexWeights->resize(3);
    second->m_vertexWeights->setElement(0.25f, 2);
    // Reads go back through the array, not through first and second, so they also prove the order
    // of the elements. If the two shared their lists, the sizes expected to be 0 would be 3 and 2.
    EXPECT_EQ(clusters->getElement(0)->m_vertexIndices->getElement(1), 7);
    EXPECT_EQ(clusters->getElement(0)->m_vertexWeights->size(), 0u);
    EXPECT_EQ(clusters->getElement(1)->m_vertexIndices->size(), 0u);
    EXPECT_EQ(clusters->getElement(1)->m_vertexWeights->getElement(2), 0.25f);
}

// A retargeting reference joint is a transform node; anything else is
// refused and leaves the pointer as it was.
TEST(RigTypes, ReferenceJointPointsOnlyAtTransformNodes)
{
    test::SceneLogger logger;
    Scene scene(L"Rig");
    auto* joint = new TransformNode(L"Joint");
    auto* plain = new Node(L"Plain");
    scene.getRootNodes().add(joint);
    scene.getRootNodes().add(plain);
    // Created after the scene, so the pointer is destroyed before the scene that holds its target.
    auto retarget = makeValue<JointRetargetParamsAttributeDef>();
    // A reference to the child itself, so the assignment below sets the pointer's target and does
    // not rebind the name.
    db::Pointer<TransformNode>& reference = *retarget->m_referenceJoint;
    reference = joint;
    EXPECT_EQ(reference(), joint);
    // The argument is a plain Node, so its type has to be judged at run time. The expected result
    // is the old joint, not null.
    reference.setValue(plain);
    EXPECT_EQ(reference(), joint);
}

} // namespace rig_types_test
} // namespace sg
