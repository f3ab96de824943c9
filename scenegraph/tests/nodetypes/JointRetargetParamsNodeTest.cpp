/*
 * Checks a transform node whose compound "Parameters" attribute carries a reference frame taken
 * from the node's own local matrix. One test pins down the registered type; the others follow the
 * frame through lazy evaluation, where setting an input marks the frame dirty and reading it with
 * operator() computes it anew and clears the mark. Dependencies are looked at from two sides: by
 * asking the node through getAffectedAttributes, which changes nothing, and by setting real values
 * and watching the flag.
 */
#include "scenegraph/nodetypes/JointRetargetParamsNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/StringAttribute.h"
#include "scenegraph/attributes/RigTypes.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sg {
namespace joint_retarget_params_node_test {

using P = JointRetargetParamsNode;
using KQP::Matrix34;
using test::nearMatrix;

TEST(JointRetargetParamsNodeType, GoldenTable)
{
    db::NodeDef& def = JointRetargetParamsNode::Def;
    EXPECT_EQ(def.getClassID(), L"JointRetargetParams");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &TransformNode::Def);
    EXPECT_FALSE(def.isAbstract());
    // The count takes in inherited attributes, so it also moves when TransformNode gains or loses
    // one.
    ASSERT_EQ(def.getAttributeDefCount(), 52);
    const db::AttributeDef* parameters = def.getAttributeDef(P::Parameters);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->getName(), L"Parameters");
    EXPECT_EQ(parameters->getAttributeType(), db::AT_COMPOUND);
    EXPECT_NE(dynamic_cast<const JointRetargetParamsAttributeDef*>(parameters), nullptr);
    EXPECT_EQ(parameters->getUnits(), 0);
    EXPECT_FALSE(parameters->hasFlag(~0));
}

class JointRetargetParamsNodeTest : public test::OptionNodeFixture {
protected:
    JointRetargetParamsNode* makeParams() { return make<JointRetargetParamsNode>(L"JointRetargetParams"); }
    // Hands out the attribute, not its value, so that a test can look at the dirty flag without
    // setting off the read that would clear it.
    static db::Matrix34Attribute& frame(JointRetargetParamsNode& node)
    {
        return *node.getParameters().m_referenceFrame;
    }
    // Asks the node what depends on the input, without changing a value. The count has to be
    // exactly 1, so a missing entry and a doubled one both give false.
    static bool parametersAffectedBy(JointRetargetParamsNode& node, unsigned input)
    {
        std::vector<db::Attribute*> out;
        node.getAffectedAttributes(node.getAttribute(input), out);
        return std::count(out.begin(), out.end(), node.getAttribute(P::Parameters)) == 1;
    }
};

TEST_F(JointRetargetParamsNodeTest, DefaultTransformGivesTheIdentityFrame)
{
    JointRetargetParamsNode* node = makeParams();
    // A tolerance of 0 asks for the exact identity, with no allowance for rounding.
    EXPECT_TRUE(frame(*node)().compare(Matrix34(1), 0.0f));
    EXPECT_EQ((*node->getParameters().m_tag)(), L"");
    EXPECT_EQ((*node->getParameters().m_referenceJoint)(), nullptr);
}

// Every input of the local matrix reaches "Parameters", translation and
// scale included: the frame is the whole local matrix, so leaving them out
// would keep a stale frame behind a moved or scaled node.
TEST_F(JointRetargetParamsNodeTest, EveryLocalMatrixInputAffectsTheParameters)
{
    JointRetargetParamsNode* node = makeParams();
    const unsigned inputs[] = {P::TransformDataSource, P::TranslationX,    P::TranslationZ,  P::RotationX,
                               P::RotationY,           P::RotationZ,       P::ScaleY,        P::ScalePivotX,
                               P::PreTranslationY,     P::PreRotationX,    P::PreRotationY,  P::PreRotationZ,
                               P::PostRotationX,       P::PostRotationY,   P::PostRotationZ, P::RotationQuaternion,
                               P::RotationEulerOrder,  P::LocalMatrixInput};
    for (unsigned input : inputs)
        EXPECT_TRUE(parametersAffectedBy(*node, input)) << "input " << input;
    // "Parameters" is in this list as well: the compound must not be reported as depending on
    // itself.
    const unsigned others[] = {P::ShowTrajectory, P::ShowAxis, P::Parameters, RenderableNode::BoundingBoxIndex};
    for (unsigned input : others)
        EXPECT_FALSE(parametersAffectedBy(*node, input)) << "input " << input;
}

// Each change dirties the frame, and the next read answers the new local
// matrix, translation row included.
TEST_F(JointRetargetParamsNodeTest, FrameFollowsTheLocalMatrix)
{
    JointRetargetParamsNode* node = makeParams();
    db::Matrix34Attribute& reference = frame(*node);
    struct Change {
        unsigned input;
        float value;
    };
    // The changes pile up, since nothing is reset between steps. Each step is therefore checked on
    // top of all earlier rotations and offsets.
    const Change changes[] = {
        {P::RotationX, 0.3f},     {P::RotationY, -0.7f},    {P::RotationZ, 1.1f},     {P::PreRotationX, 0.5f},
        {P::PostRotationX, 0.2f}, {P::PreRotationY, -0.4f}, {P::PostRotationZ, 0.9f}, {P::TranslationX, 2.0f},
        {P::TranslationZ, -3.0f}, {P::ScaleY, 1.5f},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(testing::Message() << "input " << change.input);
        // This read clears the flag, so the dirty mark expected after setValue can only come from
        // the change made in this step.
        reference();
        ASSERT_FALSE(reference.hasFlag(AttributeDirty));
        node->getAttribute(change.input)->asFloat()->setValue(change.value);
        EXPECT_TRUE(reference.hasFlag(AttributeDirty));
        // The frame is read before the test touches the local matrix, so it must bring itself up
        // to date and cannot profit from a refresh made by the comparison below.
        const Matrix34 read = reference();
        EXPECT_TRUE(nearMatrix(read, node->getLocalMatrix()()));
        // Rules out a pass in which the frame and the local matrix have both stayed at the
        // identity.
        EXPECT_FALSE(nearMatrix(read, Matrix34(1)));
    }
    // The scale set last leaves the translation row alone, so the 2 and -3 set in earlier steps
    // are still there.
    EXPECT_FLOAT_EQ(reference().translation().x, 2.0f);
    EXPECT_FLOAT_EQ(reference().translation().z, -3.0f);
}

// Refreshing the frame leaves the plain fields that the application set.
TEST_F(JointRetargetParamsNodeTest, PlainFieldsSurviveAFrameRefresh)
{
    JointRetargetParamsNode* node = makeParams();
    JointRetargetParamsAttribute& parameters = node->getParameters();
    auto* joint = make<TransformNode>(L"Transform");
    parameters.m_tag->setValue(L"LeftArm");
    parameters.m_referenceJoint->setValue(joint);
    parameters.m_positionWeight->setValue(0.25f);

    node->option<P::RotationY>()->setValue(0.8f);
    // This read forces the refresh. Without it the checks below would only show that the fields
    // keep their values while nothing is computed.
    EXPECT_TRUE(nearMatrix(frame(*node)(), node->getLocalMatrix()()));
    EXPECT_EQ((*parameters.m_tag)(), L"LeftArm");
    EXPECT_EQ((*parameters.m_referenceJoint)(), joint);
    EXPECT_EQ((*parameters.m_positionWeight)(), 0.25f);
}

} // namespace joint_retarget_params_node_test
} // namespace sg
