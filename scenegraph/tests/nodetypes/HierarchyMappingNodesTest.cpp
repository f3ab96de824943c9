// Mapping run-time data onto scene hierarchies: joint names to run-time
// indices, and run-time transforms to one global matrix per joint.

#include "scenegraph/nodetypes/HierarchyNameMapperNode.h"
#include "scenegraph/nodetypes/RuntimeToHierarchyNode.h"

#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace hierarchy_mapping_nodes_test {

using KQP::Matrix34;
using KQP::Vector3;
using Names = std::vector<std::wstring>;
using Indices = std::vector<int>;
using Poses = std::vector<Matrix34>;

TEST(HierarchyMappingNodeTypes, GoldenTables)
{
    // The output row's default of -1 is the same value map() gets for a scene name without a
    // run-time match.
    const test::GoldenRow mapper[] = {
        {8, L"RTHierarchyNamesInput", db::AT_STRING_ARRAY, 0, 0, 0, 0, 0, {}, L""},
        {9, L"HierarchyNamesInput", db::AT_STRING_ARRAY, 0, 0, 0, 0, 0, {}, L""},
        {10, L"IndexOffsetOutput", db::AT_INT_ARRAY, -1, test::kSmallestInt, test::kLargestInt},
    };
    const test::GoldenType types[] = {{HierarchyNameMapperNode::Def, L"HierarchyNameMapper", &Node::Def, mapper}};
    test::expectGoldenTypes(types);

    db::NodeDef& rth = RuntimeToHierarchyNode::Def;
    EXPECT_EQ(rth.getClassID(), L"RuntimeToHierarchy");
    // ASSERT rather than EXPECT, because the loop below reads definitions 8 to 12, which exist
    // only when the count reaches 13.
    ASSERT_EQ(rth.getAttributeDefCount(), 13);
    const std::pair<const wchar_t*, db::AttributeType> members[] = {
        {L"RTHTransformsInput", db::AT_MATRIX34_ARRAY},
        {L"RTToHierarchyOffsetInput", db::AT_INT_ARRAY},
        {L"HierarchyParentingInput", db::AT_INT_ARRAY},
        {L"GlobalHierarchyTransformsInput", db::AT_MATRIX34_ARRAY},
        {L"HierarchyTransformsOutput", db::AT_MATRIX34_ARRAY},
    };
    // The node's own members start at index 8. An attribute inserted before them or a change of
    // their order shifts every lookup here.
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(rth.getAttributeDef(8 + i)->getName(), members[i].first);
        EXPECT_EQ(rth.getAttributeDef(8 + i)->getAttributeType(), members[i].second);
    }
}

// One mapper serves all map() calls of a test, so what an earlier call left in the node is still
// there for the next one. The logger is inherited by the fixture further down, whose cycle test
// counts its lines.
class HierarchyMapping : public test::OptionNodeFixture {
protected:
    // Writes both inputs, then reads the output, which evaluates the node. The result has one
    // entry per scene name: its index in runtimeNames, or -1.
    Indices map(const Names& sceneNames, const Names& runtimeNames)
    {
        mapper->option<HierarchyNameMapperNode::RTHierarchyNamesInput>()->setValue(runtimeNames);
        mapper->option<HierarchyNameMapperNode::HierarchyNamesInput>()->setValue(sceneNames);
        return mapper->option<HierarchyNameMapperNode::IndexOffsetOutput>()->getValue();
    }

    HierarchyNameMapperNode* mapper = make<HierarchyNameMapperNode>(L"HierarchyNameMapper");
    test::SceneLogger logger;
};

TEST_F(HierarchyMapping, SceneNamesMapToTheirFirstRunTimePositionOrMinusOne)
{
    struct Case {
        Names scene, runtime;
        Indices expected;
    };
    // In the first case A sits at run-time index 1, B is absent and C sits at 0, giving {1, -1,
    // 0}. A duplicate resolves to the lower index, the comparison is case-sensitive, and no scene
    // names give an empty result.
    const Case cases[] = {
        {{L"A", L"B", L"C"}, {L"C", L"A"}, {1, -1, 0}},
        {{L"A"}, {L"B", L"A", L"A"}, {1}},
        {{L"hip"}, {L"Hip"}, {-1}},
        {{}, {L"A"}, {}},
        // Once matched, a name the run-time list loses maps to -1 again.
        {{L"A"}, {L"X"}, {-1}},
    };
    // The order of the cases matters: the last one needs "A" to have matched earlier on this same
    // mapper.
    for (const Case& c : cases)
        EXPECT_EQ(map(c.scene, c.runtime), c.expected);
}

// A turn of angle radians about z, placed at the given point. The quaternion fills the axis rows
// only, so the translation row and its w are set by hand.
Matrix34 placed(float angle, const Vector3& at)
{
    KQP::Quat q;
    q.fromAxisAngle(Vector3(0, 0, 1), angle);
    Matrix34 m(q);
    m.translation().set(at.x, at.y, at.z);
    m.translation().w = 1.0f;
    return m;
}

class RuntimeToHierarchy : public HierarchyMapping {
protected:
    // drivers holds, per joint, the index of its run-time transform or -1, and parents its parent
    // joint or -1. Repeated calls in a test reuse the same node, so they also exercise what it
    // keeps between evaluations.
    Poses run(const Poses& runtime, const Indices& drivers, const Indices& parents, const Poses& pose)
    {
        node->getRuntimeIndices().setValue(drivers);
        node->getParents().setValue(parents);
        node->getReferencePose().setValue(pose);
        node->getRuntimeTransforms().setValue(runtime);
        return node->getOutput().getValue();
    }
    // ASSERT_EQ needs a void function and leaves only this helper: the calling test carries on.
    // The wide tolerance leaves room for the rounding of inverted and multiplied matrices.
    static void expectPoses(const Poses& actual, const Poses& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(test::nearMatrix(actual[i], expected[i], 256.0f)) << "joint " << i;
    }

    RuntimeToHierarchyNode* node = make<RuntimeToHierarchyNode>(L"RuntimeToHierarchy");
    // A chain root -> child -> grandchild, each a unit along x, the root turned.
    const Poses reference = {placed(0.5f, Vector3(2, 0, 0)), placed(0.5f, Vector3(3, 0, 0)),
                             placed(0.5f, Vector3(4, 0, 0))};
};

TEST_F(RuntimeToHierarchy, WithoutRunTimeTransformsTheReferencePoseIsRelativeToTheRootOrientation)
{
    const Poses out = run({}, {-1, -1, -1}, {-1, 0, 1}, reference);
    Matrix34 n = reference[0];
    // Clearing the translation first makes the inverse a pure turn by -0.5. Positions are
    // therefore turned about the origin but not moved to the root: the root's (2, 0, 0) becomes
    // about (1.755, -0.959, 0).
    n.translation().set(0, 0, 0);
    n.invert();
    expectPoses(out, {reference[0] * n, reference[1] * n, reference[2] * n});
    // The root's own output turns by nothing.
    EXPECT_TRUE(test::nearVector(out[0].rows[0], Vector3(1, 0, 0), 64.0f));
    EXPECT_TRUE(test::nearVector(out[0].rows[1], Vector3(0, 1, 0), 64.0f));
}

TEST_F(RuntimeToHierarchy, DrivenJointsTakeTheirTransformAndFollowersKeepTheirReferenceOffset)
{
    const Matrix34 moved = placed(1.2f, Vector3(-1, 5, 0));
    // The root is driven by index 1, not 0, so a node that used the joint number as the run-time
    // index would pick the identity and fail.
    const Poses out = run({Matrix34(1), moved}, {1, -1, -1}, {-1, 0, 1}, reference);
    ASSERT_EQ(node->getFollowers().size(), 2u);
    EXPECT_EQ(node->getFollowers().at(1).ancestor, 0);
    // The record names the nearest driven joint, not the parent: joint 2's parent is 1, which is
    // undriven, so the search goes on to 0.
    EXPECT_EQ(node->getFollowers().at(2).ancestor, 0);
    // Each follower keeps its reference-pose offset to the driven root.
    Matrix34 rootInverse = reference[0];
    rootInverse.invert();
    // Matrices apply left to right. Joint 1 lies one unit along x from the root; turned by -0.5
    // and then by 1.2 that offset is about (0.765, 0.644, 0), and adding (-1, 5, 0) puts the joint
    // near (-0.235, 5.644, 0).
    expectPoses(out, {moved, reference[1] * rootInverse * moved, reference[2] * rootInverse * moved});
}

TEST_F(RuntimeToHierarchy, JointsWithoutADrivenAncestorKeepTheReferencePose)
{
    // Joint 0 is an undriven root, joint 1 a driven root and joint 2 its child. Once a run-time
    // transform is present, joint 0 keeps its matrix exactly, without the root's orientation being
    // divided out.
    const Poses out = run({placed(1, Vector3(0, 0, 0))}, {-1, 0, -1}, {-1, -1, 1}, reference);
    EXPECT_TRUE(test::nearMatrix(out[0], reference[0], 0));
    EXPECT_EQ(node->getFollowers().count(0), 0u);
    EXPECT_EQ(node->getFollowers().count(2), 1u);
}

TEST_F(RuntimeToHierarchy, BadIndicesCountAsNoneCyclesAreRefusedAndChangesRebuild)
{
    // Parent and run-time indices out of range, and an index array too short.
    Poses out = run({placed(1, Vector3(0, 0, 0))}, {0, 7}, {-1, 9, 0}, reference);
    // With one run-time transform, driver 7 is out of range, and parent 9 leaves joint 1 without a
    // parent. Joint 2 has no driver entry, so it follows its driven parent 0.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(test::nearMatrix(out[1], reference[1], 0)) << "a run-time index past R keeps the reference pose";
    EXPECT_EQ(node->getFollowers().count(2), 1u) << "the missing driver entry counts as -1";

    // Joints 1 and 2 are each other's parent: no follower, one line each.
    logger.lines.clear();
    // Joint 0 is driven, but the walk from 1 goes to 2 and back and never reaches it, so both
    // joints keep the reference pose.
    out = run({placed(1, Vector3(0, 0, 0))}, {0, -1, -1}, {-1, 2, 1}, reference);
    EXPECT_EQ(node->getFollowers().size(), 0u);
    EXPECT_EQ(logger.count(L"cycle"), 2);
    EXPECT_TRUE(test::nearMatrix(out[2], reference[2], 0));

    // Fixing the parents rebuilds the records at the next evaluation.
    out = run({placed(1, Vector3(0, 0, 0))}, {0, -1, -1}, {-1, 0, 1}, reference);
    EXPECT_EQ(node->getFollowers().size(), 2u);
    // So does a new reference pose.
    Poses shifted = reference;
    shifted[2] = placed(0.5f, Vector3(9, 0, 0));
    out = run({placed(0, Vector3(0, 0, 0))}, {0, -1, -1}, {-1, 0, 1}, shifted);
    Matrix34 rootInverse = shifted[0];
    rootInverse.invert();
    // The driving transform is the identity, so no third factor is needed. The new offset of 7
    // along x turns into about (6.14, -3.36, 0); a stale record would still give the old offset of
    // 2.
    EXPECT_TRUE(test::nearMatrix(out[2], shifted[2] * rootInverse, 256.0f));
}

} // namespace hierarchy_mapping_nodes_test
} // namespace sg
