/*
 * Checks a node that carries the pose of a source joint chain over to a target chain: its
 * published members, its results, its refusal of rigs it cannot build, and what makes it rebuild.
 * The fixture's makeRig creates both chains, fills the node's arrays and calls Initialise. A test
 * then changes a source matrix or a parameter and reads the output elements to get the evaluated
 * result. Solver-side effects are read from the node's tag list and its source and target records.
 */
#include "scenegraph/nodetypes/RetargetNode.h"

#include "database/attributes/StringAttribute.h"
#include "database/attributes/TypedPointer.h"
#include "database/containers/TypedAttributeArray.h"
#include "database/containers/TypedPointerArray.h"
#include "numerics/ik/RetargetSolver.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sg {
namespace retarget_node_test {

using KQP::Matrix34;
using KQP::Vector3;
using R = RetargetNode;
using test::nearMatrix;

TEST(RetargetNodeType, DeclaresItsArraysAndSwitches)
{
    db::NodeDef& def = RetargetNode::Def;
    EXPECT_EQ(def.getClassID(), L"Retarget");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    // The count takes in what the superclass declares: the 12 rows below are this type's own
    // members, the other 8 come from Node. A new member needs a new count and a new row.
    ASSERT_EQ(def.getAttributeDefCount(), 20);
    struct Row {
        unsigned index;
        const wchar_t* name;
        db::AttributeType type;
        int flags;
    };
    const Row rows[] = {
        {R::SourceJoints, L"SourceJoints", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::TargetJoints, L"TargetJoints", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::InputSourceGeometry, L"InputSourceGeometry", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::OutputTargetGeometry, L"OutputTargetGeometry", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::SourceHierarchy, L"SourceHierarchy", db::AT_INT_ARRAY, 0},
        {R::TargetHierarchy, L"TargetHierarchy", db::AT_INT_ARRAY, 0},
        {R::Enabled, L"Enabled", db::AT_BOOL, 8},
        {R::DrawDebugLines, L"DrawDebugLines", db::AT_BOOL, 8},
        {R::SourceJointParams, L"SourceJointParams", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::TargetJointParams, L"TargetJointParams", db::AT_ATTRIBUTE_ARRAY, 0},
        {R::DisableAllLimits, L"DisableAllLimits", db::AT_BOOL, 8},
        {R::AssociatedObjects, L"AssociatedObjects", db::AT_ATTRIBUTE_ARRAY, 0},
    };
    for (const Row& row : rows) {
        const db::AttributeDef* d = def.getAttributeDef(row.index);
        ASSERT_NE(d, nullptr) << row.index;
        EXPECT_EQ(d->getName(), row.name);
        EXPECT_EQ(d->getAttributeType(), row.type) << d->getName();
        // This check and the next pin the flags together: 8 must be set just where the row says
        // so, and no other bit may be set.
        EXPECT_EQ(d->hasFlag(8), row.flags == 8) << d->getName();
        EXPECT_FALSE(d->hasFlag(~8)) << d->getName();
    }
}

// Gives the rotation by `angle` about `axis` with its translation at `at`. With an angle of 0 it
// serves as a plain offset, which is how the bind poses are made.
Matrix34 turned(const Vector3& axis, float angle, const Vector3& at)
{
    KQP::Quat q;
    q.fromAxisAngle(axis, angle);
    Matrix34 m(q);
    m.translation().set(at.x, at.y, at.z);
    // Only x, y and z are passed to set, so w is written by itself to make the translation a
    // point.
    m.translation().w = 1.0f;
    return m;
}

/// A source and a target chain of joints, one tag per joint, wired into a
/// retarget node as the application's set-up does (without connections:
/// the test writes the source matrices itself).
class RetargetNodeTest : public test::OptionNodeFixture {
protected:
    // The two lists run in parallel: bind[i] belongs to joints[i]. Each matrix is relative to the
    // parent joint, so three joints with bones of length 2 have x = 0, 2, 2 and not 0, 2, 4.
    struct Chain {
        std::vector<TransformNode*> joints;
        std::vector<Matrix34> bind;
    };

    // The transforms are not linked to each other here. Who is whose parent is told to the node
    // only by the index array that fillSide writes.
    Chain makeChain(size_t count, float boneLength)
    {
        Chain chain;
        for (size_t i = 0; i < count; ++i) {
            chain.joints.push_back(make<TransformNode>(L"Transform"));
            chain.bind.push_back(turned(Vector3(0, 0, 1), 0.0f, Vector3(i == 0 ? 0.0f : boneLength, 0, 0)));
        }
        return chain;
    }

    // Appends one joint and one parameter entry per chain joint, so the arrays must be empty
    // beforehand for entry i to describe joint i. `tags` needs at least as many entries as the
    // chain has joints, as it is indexed unchecked.
    static void fillSide(R::JointArray& joints, R::ParamsArray& params, db::IntArrayAttribute& hierarchy,
                         const Chain& chain, const std::vector<std::wstring>& tags)
    {
        std::vector<int> parents;
        for (size_t i = 0; i < chain.joints.size(); ++i) {
            joints.add(chain.joints[i], false);
            JointRetargetParamsAttribute* p = params.add(false);
            p->m_tag->setValue(tags[i]);
            // Each entry names its own joint as reference, so after a build the referent of joint
            // i is i.
            p->m_referenceJoint->setValue(chain.joints[i]);
            p->m_centrePose->setValue(chain.bind[i]);
            // The parent is the joint before, and -1 marks the root: three joints give {-1, 0, 1}.
            parents.push_back(int(i) - 1);
        }
        hierarchy.setValue(parents);
    }

    /// Two chains of `tags` (target bones twice as long), built.
    R* makeRig(const std::vector<std::wstring>& sourceTags, const std::vector<std::wstring>& targetTags)
    {
        source = makeChain(sourceTags.size(), 1.0f);
        target = makeChain(targetTags.size(), 2.0f);
        R* node = make<R>(L"Retarget");
        // Held off while the arrays are filled one after the other, so that no evaluation meets a
        // half-filled rig. It goes back on only after Initialise has seen the whole rig.
        node->getAttribute(Node::AllowComputeIndex)->asBool()->setValue(false);
        fillSide(node->getSourceJoints(), node->getSourceJointParams(), node->getSourceHierarchy(), source,
                 sourceTags);
        fillSide(node->getTargetJoints(), node->getTargetJointParams(), node->getTargetHierarchy(), target,
                 targetTags);
        // Both sides start in their bind pose, so until a test writes a source matrix the expected
        // output is target.bind.
        setValues(node->getInputSourceGeometry(), source.bind);
        setValues(node->getOutputTargetGeometry(), target.bind);
        node->Initialise();
        node->getAttribute(Node::AllowComputeIndex)->asBool()->setValue(true);
        return node;
    }

    static void setValues(R::MatrixArray& array, const std::vector<Matrix34>& values)
    {
        // The array is sized first because getElement is then used without a check for each index.
        array.resize(unsigned(values.size()));
        for (unsigned i = 0; i < values.size(); ++i)
            array.getElement(i)->setValue(values[i]);
    }
    /// Every output element, read as a connection would read it.
    static std::vector<Matrix34> output(R& node)
    {
        // The matrices are copied out, so a result that a test keeps stays as it was when later
        // evaluations change the elements.
        std::vector<Matrix34> values;
        for (unsigned i = 0; i < node.getOutputTargetGeometry().size(); ++i)
            values.push_back(node.getOutputTargetGeometry().getElement(i)->getValue());
        return values;
    }
    static void setSource(R& node, unsigned i, const Matrix34& m)
    {
        node.getInputSourceGeometry().getElement(i)->setValue(m);
    }

    // Both chains are replaced at every makeRig call, so they describe the rig of the latest call
    // only.
    Chain source;
    Chain target;
    test::SceneLogger logger;
};

TEST_F(RetargetNodeTest, CarriesASourceRotationOverToTheTargetJointOfTheSameTag)
{
    R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
    ASSERT_TRUE(node->isBuilt());
    const float a = 0.7f;
    // The source arm stays at its bind position and only turns, so any change in the output comes
    // from the rotation alone.
    setSource(*node, 1, turned(Vector3(0, 0, 1), a, Vector3(1, 0, 0)));
    const std::vector<Matrix34> out = output(*node);
    ASSERT_EQ(out.size(), 2u);
    // The target arm turns by the same angle and keeps its own bone length.
    EXPECT_TRUE(nearMatrix(out[1], turned(Vector3(0, 0, 1), a, Vector3(2, 0, 0)), 64.0f));
    // The source hips were not moved, so the target root must stay at its bind matrix.
    EXPECT_TRUE(nearMatrix(out[0], target.bind[0], 64.0f));
    EXPECT_TRUE(node->GetDebugLines().empty());
}

TEST_F(RetargetNodeTest, DisabledItWritesTheTargetBackAndTheSwitchAloneCausesNoEvaluation)
{
    R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
    setSource(*node, 1, turned(Vector3(0, 0, 1), 0.5f, Vector3(1, 0, 0)));
    const std::vector<Matrix34> turnedOut = output(*node);
    // Without this the rest could pass for the wrong reason: an output that never left the bind
    // pose would also look held.
    ASSERT_FALSE(nearMatrix(turnedOut[1], target.bind[1], 64.0f)) << "the retarget did not run";

    node->getAttribute(R::Enabled)->asBool()->setValue(false);
    // Zero tolerance is deliberate: even a disabled evaluation rewrites the matrix through a
    // quaternion and could change its last digits.
    EXPECT_TRUE(nearMatrix(output(*node)[1], turnedOut[1], 0.0f)) << "the switch alone re-evaluated";
    // Writing the source does cause an evaluation. With the node disabled, the result for 0.5 must
    // stay and the new angle of -0.9 must not show.
    setSource(*node, 1, turned(Vector3(0, 0, 1), -0.9f, Vector3(1, 0, 0)));
    const std::vector<Matrix34> heldOut = output(*node);
    // Written back through a quaternion: the same matrix within rounding.
    EXPECT_TRUE(nearMatrix(heldOut[1], turnedOut[1], 64.0f));
}

TEST_F(RetargetNodeTest, ARigItCannotBuildStaysUnbuiltLogsOnceAndKeepsTheOutput)
{
    // `spoil` damages a rig that was built correctly, and `logged` is a part of the one message
    // expected for it. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*spoil)(R&);
        const wchar_t* logged;
    };
    // Each case breaks one rule: as many parent indices as joints, indices inside the list (7 is
    // past two joints), no cycle (in {1, 0} each joint is the other's parent), and at least one
    // source joint.
    const Case cases[] = {
        {"a parent index short", [](R& n) { n.getSourceHierarchy().setValue(std::vector<int>{-1}); },
         L"differ in number"},
        {"a target joint missing", [](R& n) { n.getTargetJoints().removeAt(1); }, L"differ in number"},
        {"a parent index out of range", [](R& n) { n.getTargetHierarchy().setValue(std::vector<int>{-1, 7}); },
         L"target joint 1"},
        {"a loop in the parents", [](R& n) { n.getSourceHierarchy().setValue(std::vector<int>{1, 0}); },
         L"source joint"},
        {"an empty source",
         [](R& n) {
             // All three arrays are emptied so that their counts still agree at zero. Otherwise
             // the difference in number could be reported instead of the missing joints.
             n.getSourceJoints().clearArray();
             n.getSourceHierarchy().clearArray();
             n.getInputSourceGeometry().clearArray();
         },
         L"the source has no joints"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
        const std::vector<Matrix34> before = output(*node);
        // Cleared after the rig was built and read, so the count below covers only the spoiled
        // rig.
        logger.lines.clear();
        c.spoil(*node);
        node->Initialise();
        EXPECT_FALSE(node->isBuilt());
        // The empty source has no element 1 to write, so that case goes straight to reading the
        // output.
        if (node->getInputSourceGeometry().size() == 2)
            setSource(*node, 1, turned(Vector3(0, 0, 1), 0.5f, Vector3(1, 0, 0)));
        const std::vector<Matrix34> after = output(*node);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(nearMatrix(after[1], before[1], 0.0f));
        // One matching line and one line in all: neither Initialise nor the later write and read
        // may repeat the message or add another.
        EXPECT_EQ(logger.count(c.logged), 1);
        EXPECT_EQ(logger.lines.size(), 1u);
    }
}

TEST_F(RetargetNodeTest, ShortParameterArraysCountAsEmptyTagsInsteadOfReadingPastTheEnd)
{
    R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
    // Two target joints are left with one parameter entry, so joint 1 has neither a tag nor a
    // reference joint.
    node->getTargetJointParams().removeAt(1);
    node->Initialise();
    ASSERT_TRUE(node->isBuilt());
    // The missing entry counts as an empty tag, which sorts first and so gets index 0, while "arm"
    // still comes from the source side.
    EXPECT_EQ(node->getTagList(), (std::vector<std::wstring>{L"", L"arm", L"hips"}));
    EXPECT_EQ(node->getTargetRecords()->tags[1], 0);
    EXPECT_EQ(node->getTargetRecords()->referents[1], -1);
    setSource(*node, 1, turned(Vector3(0, 0, 1), 0.5f, Vector3(1, 0, 0)));
    EXPECT_EQ(output(*node).size(), 2u);
}

TEST_F(RetargetNodeTest, TagsAreSharedSortedAndANewTagRebuildsTheSolver)
{
    R* node = makeRig({L"spine", L"spine", L"head"}, {L"spine", L"head"});
    // The list holds each tag of both sides once, in sorted order, and the records store positions
    // in it: "head" is 0 and "spine" is 1, also for two joints that share it.
    EXPECT_EQ(node->getTagList(), (std::vector<std::wstring>{L"head", L"spine"}));
    const KQP::RetargetHierarchy* src = node->getSourceRecords();
    EXPECT_EQ(src->tags[0], 1);
    EXPECT_EQ(src->tags[1], 1);
    EXPECT_EQ(src->tags[2], 0);

    // Renamed to a tag the list holds: no rebuild, the old list stays.
    node->getTargetJointParams().getElement(1)->m_tag->setValue(L"spine");
    setSource(*node, 2, turned(Vector3(0, 0, 1), 0.2f, Vector3(1, 0, 0)));
    output(*node);
    EXPECT_EQ(node->getTagList(), (std::vector<std::wstring>{L"head", L"spine"}));

    // Renamed to a new tag: the next evaluation rebuilds.
    node->getTargetJointParams().getElement(1)->m_tag->setValue(L"neck");
    output(*node);
    // "head" stays because the source still uses it. "neck" sorts before "spine" and moves that
    // from 1 to 2, so tag indices hold only for the list they were built with.
    EXPECT_EQ(node->getTagList(), (std::vector<std::wstring>{L"head", L"neck", L"spine"}));
}

TEST_F(RetargetNodeTest, ReferentsAreTheEntriesOfTheNamedJointsAndSizeChangesRebuild)
{
    R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
    EXPECT_EQ(node->getTargetRecords()->referents[1], 1);
    // A reference joint outside the side's list gives no referent.
    node->getTargetJointParams().getElement(1)->m_referenceJoint->setValue(source.joints[0]);
    node->Initialise();
    EXPECT_EQ(node->getTargetRecords()->referents[1], -1);

    // A third target joint: the evaluation sees the new size and rebuilds.
    TransformNode* hand = make<TransformNode>(L"Transform");
    // The joint and its parent index have to grow together, since a rig whose counts differ is not
    // built. Parent 1 hangs the hand on the arm.
    node->getTargetJoints().add(hand, false);
    node->getTargetHierarchy().add(1);
    JointRetargetParamsAttribute* p = node->getTargetJointParams().add(false);
    p->m_tag->setValue(L"hand");
    ASSERT_NE(node->getOutputTargetGeometry().add(false), nullptr);
    // Initialise is not called this time: the write makes the next read evaluate, and that
    // evaluation has to notice the third joint.
    setSource(*node, 1, turned(Vector3(0, 0, 1), 0.3f, Vector3(1, 0, 0)));
    EXPECT_EQ(output(*node).size(), 3u);
    ASSERT_TRUE(node->isBuilt());
    EXPECT_EQ(node->getTargetRecords()->numJoints, 3u);
    EXPECT_EQ(node->getTagList(), (std::vector<std::wstring>{L"arm", L"hand", L"hips"}));
}

TEST_F(RetargetNodeTest, LimitsFollowTheParametersAtEveryEvaluation)
{
    R* node = makeRig({L"hips", L"arm"}, {L"hips", L"arm"});
    JointRetargetParamsAttribute* arm = node->getTargetJointParams().getElement(1);
    const JointLimitChildren& limits = arm->m_limits;
    limits.m_swing1Limited->setValue(true);
    limits.m_swing1Limit->setValue(0.4f);
    limits.m_swing2Limit->setValue(0.6f);
    limits.m_twistLimit->setValue(1.0f);
    limits.m_twistLimitOffset->setValue(0.2f);
    output(*node);
    // Kept as a reference so that the checks below see what each later evaluation writes. This
    // relies on the limits being refreshed in place, without a rebuild.
    const KQP::RetargetJointParams& record = node->getTargetRecords()->params[1];
    EXPECT_TRUE(record.isLimited);
    JointLimits expected;
    expected.setDefaults();
    // The twist limit is the width of the whole range, centred on the offset: 1.0 around 0.2 gives
    // -0.3 to 0.7. The swing 2 limit is passed before the swing 1 limit.
    expected.setTwistSwingLimits(0.2f - 0.5f, 0.2f + 0.5f, 0.6f, 0.4f);
    EXPECT_TRUE(test::nearVector(record.limits.lower, expected.lower));
    EXPECT_TRUE(test::nearVector(record.limits.upper, expected.upper));

    // A hinge keeps its twist range and swings not at all.
    limits.m_limitType->setValue(int(JointLimitType::Hinge));
    output(*node);
    // The swing parameters still hold 0.4 and 0.6, but the hinge type overrides them with zero.
    // The twist range stays at -0.3 to 0.7.
    expected.setTwistSwingLimits(0.2f - 0.5f, 0.2f + 0.5f, 0.0f, 0.0f);
    EXPECT_TRUE(test::nearVector(record.limits.upper, expected.upper));

    // Switched off for all and back on again.
    node->getAttribute(R::DisableAllLimits)->asBool()->setValue(true);
    // The switch does not affect the output by itself, unlike the joint parameters above, so a
    // source matrix is written to bring about an evaluation. The angle differs each time to make
    // it a real change.
    setSource(*node, 1, turned(Vector3(0, 0, 1), 0.1f, Vector3(1, 0, 0)));
    output(*node);
    EXPECT_FALSE(record.isLimited);
    node->getAttribute(R::DisableAllLimits)->asBool()->setValue(false);
    setSource(*node, 1, turned(Vector3(0, 0, 1), 0.2f, Vector3(1, 0, 0)));
    output(*node);
    EXPECT_TRUE(record.isLimited);
}

TEST_F(RetargetNodeTest, OnlyTheSourceMatricesAndParametersAffectTheOutput)
{
    R* node = makeRig({L"hips"}, {L"hips"});
    db::Attribute* out = node->getAttribute(R::OutputTargetGeometry);
    // Walks the type's own members by index, which relies on them being numbered without gaps from
    // SourceJoints to AssociatedObjects.
    for (unsigned index = R::SourceJoints; index <= R::AssociatedObjects; ++index) {
        std::vector<db::Attribute*> affected;
        node->getAffectedAttributes(node->getAttribute(index), affected);
        const bool expected =
            index == R::InputSourceGeometry || index == R::SourceJointParams || index == R::TargetJointParams;
        // The three inputs must list the output exactly once. The switches, joint lists and
        // hierarchies are expected not to, so changing them takes effect only with a later
        // evaluation.
        EXPECT_EQ(std::count(affected.begin(), affected.end(), out) == 1, expected) << index;
    }
}

} // namespace retarget_node_test
} // namespace sg
