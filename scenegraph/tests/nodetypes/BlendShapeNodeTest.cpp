/*
 * Checks how a blend shape node turns base positions and weighted targets into its output
 * positions. The type's member table is checked first; the fixture then makes a node for each
 * test, adds targets through one helper and reads the result through another. Values flow from the
 * vertices input and the targets' positions and weights into the vertices output, which is
 * evaluated when it is read. The tests therefore alternate edits and reads, and cover the offset
 * threshold, targets of the wrong length and edits made after a first read.
 */
#include "scenegraph/nodetypes/BlendShapeNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/tests/nodetypes/DeformerTestSupport.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <vector>

namespace sg {
namespace blend_shape_node_test {

using B = BlendShapeNode;
using KQP::Vector3;
using Positions = std::vector<Vector3>;

TEST(BlendShapeNodeType, GoldenTable)
{
    const test::DeformerMember members[] = {
        {B::VerticesInput, L"VerticesInput", db::AT_VECTOR3_ARRAY, 0},
        {B::VerticesOutput, L"VerticesOutput", db::AT_VECTOR3_ARRAY, 0},
        {B::Targets, L"Targets", db::AT_ATTRIBUTE_ARRAY, 0, test::isArrayOf<BlendShapeTargetAttributeDef>(0)},
    };
    test::expectDeformerMembers(B::Def, L"BlendShape", &Node::Def, members);
    // The table compares names, types and flags, so the default element of the two position arrays
    // is checked here on its own.
    for (unsigned index : {B::VerticesInput, B::VerticesOutput}) {
        const Vector3 element = B::Def.getAttributeDef(index)->asVector3Array()->getDefaultElement();
        EXPECT_TRUE(test::nearVector(element, Vector3(0, 0, 0))) << "member " << index;
    }
}

class BlendShapeNodeTest : public test::OptionNodeFixture {
protected:
    // Runs before each test, so a test begins with a node of its own that has no targets yet.
    void SetUp() override { node = make<BlendShapeNode>(L"BlendShape"); }

    // Appends one target, so the order of calls is the order of the target indices used with
    // getElement and removeAt. A failed ASSERT_NE leaves only this helper and not the calling
    // test, but it does keep the null pointer from being used.
    void addTarget(const Positions& vertices, float weight)
    {
        BlendShapeTargetAttribute* target = node->getTargets().add(false);
        ASSERT_NE(target, nullptr);
        target->m_vertices->setValue(vertices);
        target->m_weight->setValue(weight);
    }
    Positions output() { return node->getVerticesOutput().getValue(); }

    // The size check comes first because the loop indexes both arrays by the length of the actual
    // one. On a mismatch the helper returns before any element is read.
    static void expectPositions(const Positions& actual, const Positions& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(test::nearVector(actual[i], expected[i])) << "position " << i;
    }

    BlendShapeNode* node = nullptr;
};

TEST_F(BlendShapeNodeTest, VisitsThroughItsOwnEntries)
{
    EXPECT_EQ(test::visitEntries(*node), (std::vector<std::wstring>{L"preBlendShapeNode", L"postBlendShapeNode"}));
}

// The targets' weighted offsets add up on the base positions, in order,
// neither normalised nor clamped; offsets within the threshold in every
// component count as none, and one component beyond it brings the whole
// offset in.
TEST_F(BlendShapeNodeTest, BlendsWeightedOffsetsAboveTheThreshold)
{
    struct Target {
        Positions vertices;
        float weight;
    };
    struct Case {
        const char* what;
        std::vector<Target> targets;
        Positions expected;
    };
    const Positions base = {Vector3(1, 2, 3), Vector3(-1, 0, 4)};
    // Each component is base + sum of weight * (target - base). In the second case x is 1 + 2 * (2
    // - 1) - 1 * (1 - 1) = 3, and z of the second position is 4 - 1 * (6 - 4) = 2. In the third, 1
    // + 0.5 * 4 + 0.25 * 4 = 4, where normalised weights would give 5.
    const Case cases[] = {
        {"one target at weight 1 gives its shape",
         {{{Vector3(2, 2, 3), Vector3(-1, 1, 4)}, 1.0f}},
         {Vector3(2, 2, 3), Vector3(-1, 1, 4)}},
        {"weight 2 doubles the offset and weight -1 applies the opposite",
         {{{Vector3(2, 2, 3), Vector3(-1, 0, 4)}, 2.0f}, {{Vector3(1, 2, 3), Vector3(-1, 0, 6)}, -1.0f}},
         {Vector3(3, 2, 3), Vector3(-1, 0, 2)}},
        {"a half and a quarter add up, not normalised",
         {{{Vector3(5, 2, 3), Vector3(-1, 0, 4)}, 0.5f}, {{Vector3(5, 2, 3), Vector3(-1, 0, 4)}, 0.25f}},
         {Vector3(4, 2, 3), Vector3(-1, 0, 4)}},
        {"offsets of 0.001 or less in every component add nothing, whatever the weight",
         {{{Vector3(1.0009f, 1.9991f, 3.0005f), Vector3(-1.0009f, 0.001f, 4)}, 100.0f}},
         base},
        {"0.0011 in one component brings all three components in",
         {{{Vector3(1.0011f, 2.0005f, 2.9995f), Vector3(-1, 0, 4)}, 1000.0f}},
         {Vector3(1 + 1000 * (1.0011f - 1), 2 + 1000 * (2.0005f - 2), 3 + 1000 * (2.9995f - 3)), Vector3(-1, 0, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One node serves the whole table, so targets left from the previous case would add their
        // offsets to this one.
        node->getTargets().clearArray();
        node->getVerticesInput().setValue(base);
        for (const Target& t : c.targets)
            addTarget(t.vertices, t.weight);
        Positions actual = output();
        // The expected sums are worked in the same single precision, but
        // the thresholded case multiplies float noise by 1000.
        ASSERT_EQ(actual.size(), c.expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(test::nearVector(actual[i], c.expected[i], 512.0f)) << "position " << i;
    }
}

// Without targets, or with a target of another length than the base, the
// output keeps whatever it held, length included.
TEST_F(BlendShapeNodeTest, OutputKeepsItsValueWithoutUsableTargets)
{
    // One position against a base of two, so a blend that ran by mistake would show in the length
    // as well as in the values.
    const Positions stored = {Vector3(7, 7, 7)};
    node->getVerticesInput().setValue({Vector3(1, 0, 0), Vector3(0, 1, 0)});
    node->getVerticesOutput().setValue(stored);
    expectPositions(output(), stored);

    addTarget({Vector3(2, 0, 0), Vector3(0, 2, 0)}, 1.0f);
    // The first target fits the base and the second has one position too many. That one misfit
    // holds back the whole blend, the fitting target included.
    addTarget({Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2)}, 1.0f);
    expectPositions(output(), stored);

    node->getTargets().getElement(1)->m_vertices->setValue({Vector3(2, 0, 0)});
    expectPositions(output(), stored);

    // With the misfit gone the output is computed at last and grows from one position to two: at
    // weight 1 it equals the remaining target.
    node->getTargets().removeAt(1);
    expectPositions(output(), {Vector3(2, 0, 0), Vector3(0, 2, 0)});
}

// Edits of the base, of a target's positions and of a target's weight each
// reach the output on its next read.
TEST_F(BlendShapeNodeTest, EditsOfEveryInputReachTheOutput)
{
    node->getVerticesInput().setValue({Vector3(0, 0, 0)});
    addTarget({Vector3(1, 0, 0)}, 1.0f);
    // Reading between the edits matters: the output has been computed once already, so each later
    // edit must make it compute again.
    expectPositions(output(), {Vector3(1, 0, 0)});

    node->getTargets().getElement(0)->m_weight->setValue(0.5f);
    expectPositions(output(), {Vector3(0.5f, 0, 0)});

    node->getTargets().getElement(0)->m_vertices->setElement(Vector3(0, 4, 0), 0);
    expectPositions(output(), {Vector3(0, 2, 0)});

    node->getVerticesInput().setElement(Vector3(0, 2, 0), 0);
    // The base now takes part in the offset too: y is 2 + 0.5 * (4 - 2) = 3.
    expectPositions(output(), {Vector3(0, 3, 0)});
}

} // namespace blend_shape_node_test
} // namespace sg
