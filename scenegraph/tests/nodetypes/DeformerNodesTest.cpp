/*
 * Checks three node types that take an array of positions, an axis and a magnitude and give back
 * an array of moved positions. The first test compares the type definitions alone, and the others
 * make nodes by class identifier and mostly drive them through their common base, DeformerNode.
 * Values go in through the options and the input array, and reading the output array gives the
 * result for whatever is set at that moment. The last test checks that a visitor meets each node
 * under its own type.
 */
#include "scenegraph/nodetypes/DeformerNodes.h"

#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sg {
namespace deformer_nodes_test {

using KQP::Vector3;
using Points = std::vector<Vector3>;

TEST(DeformerNodeTypes, ShareOneLayout)
{
    for (db::NodeDef* def : {static_cast<db::NodeDef*>(&SquashStretchNode::Def),
                             static_cast<db::NodeDef*>(&TaperNode::Def), static_cast<db::NodeDef*>(&TwistNode::Def)}) {
        SCOPED_TRACE(testing::Message() << def->getClassID());
        EXPECT_EQ(def->getSuperClass(), &Node::Def);
        // Eight inherited attributes and four of the type's own. It is an assertion because the
        // lines below look up indices 8 to 11.
        ASSERT_EQ(def->getAttributeDefCount(), 12);
        EXPECT_EQ(def->getAttributeDef(8)->getName(), L"InputVertices");
        EXPECT_EQ(def->getAttributeDef(8)->getAttributeType(), db::AT_VECTOR3_ARRAY);
        EXPECT_EQ(def->getAttributeDef(9)->getName(), L"OutputVertices");
        EXPECT_EQ(def->getAttributeDef(9)->getAttributeType(), db::AT_VECTOR3_ARRAY);
        const test::GoldenRow rows[] = {test::enumRow(10, L"Axis", 0, {L"X", L"Y", L"Z"}),
                                        test::floatRow(11, L"Magnitude", 0)};
        test::expectOptionRows(*def, 10, rows);
    }
    EXPECT_EQ(SquashStretchNode::Def.getClassID(), L"SquashStretch");
    EXPECT_EQ(TaperNode::Def.getClassID(), L"Taper");
    EXPECT_EQ(TwistNode::Def.getClassID(), L"Twist");
}

class DeformerNodes : public test::OptionNodeFixture {
protected:
    // Sets all the inputs before reading, so nothing from an earlier call on the same node affects
    // the result.
    static Points run(DeformerNode& node, int axis, float magnitude, const Points& in)
    {
        node.option<DeformerNode::Axis>()->setValue(axis);
        node.option<DeformerNode::Magnitude>()->setValue(magnitude);
        node.getInputVertices().setValue(in);
        return node.getOutputVertices().getValue();
    }
    static void expectPoints(const Points& actual, const Points& expected, float tolerance = 1e-6f)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR((&actual[i].x)[c], (&expected[i].x)[c], tolerance) << "point " << i << " component " << c;
    }
};

TEST_F(DeformerNodes, EachFormulaGivesThePublishedPositions)
{
    struct Case {
        const wchar_t* type;
        int axis;
        float magnitude;
        Points in, out;
    };
    // A quarter turn in radians. As a float it is not exactly half of pi, so the results are
    // compared with a tolerance.
    const float quarter = 1.5707964f;
    // Squash with magnitude 4 scales the axis by 4 and the other two by 1 / sqrt(4) = 0.5, which
    // keeps the volume. Taper scales the other two by 1 + magnitude * axis coordinate: 1 + 0.5 * 2
    // = 2 at z = 2, and 1 at z = 0. Twist turns by magnitude * axis coordinate, so points on the
    // axis stay put. About Y it takes x towards +z.
    const Case cases[] = {
        {L"SquashStretch", DeformerNode::Y, 4, {{1, 1, 1}}, {{0.5f, 4, 0.5f}}},
        {L"SquashStretch", DeformerNode::X, 1, {{1, 2, 3}}, {{1, 2, 3}}},
        {L"SquashStretch", DeformerNode::Z, 0.25f, {{1, 1, 1}}, {{2, 2, 0.25f}}},
        {L"Taper", DeformerNode::Z, 0.5f, {{2, 2, 2}, {3, -1, 0}}, {{4, 4, 2}, {3, -1, 0}}},
        {L"Taper", DeformerNode::X, 1, {{1, 1, 1}}, {{1, 2, 2}}},
        {L"Twist", DeformerNode::Z, quarter, {{1, 0, 1}, {0, 0, 5}}, {{0, 1, 1}, {0, 0, 5}}},
        {L"Twist", DeformerNode::X, quarter, {{1, 1, 0}}, {{1, 0, 1}}},
        {L"Twist", DeformerNode::Y, quarter, {{1, 1, 0}}, {{0, 1, 1}}},
        {L"Twist", DeformerNode::Z, 0, {{1, 2, 3}}, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.type, c.type + wcslen(c.type)) << " axis " << c.axis
                                        << " magnitude " << c.magnitude);
        auto* node = make<DeformerNode>(c.type);
        expectPoints(run(*node, c.axis, c.magnitude, c.in), c.out);
    }
}

TEST_F(DeformerNodes, SquashStretchWithoutAPositiveMagnitudePassesPositionsThroughFinite)
{
    auto* node = make<DeformerNode>(L"SquashStretch");
    // Put into 1 / sqrt(magnitude), 0 would give infinity and -2 a NaN. Either would fail the near
    // comparison below.
    for (float m : {0.0f, -2.0f}) {
        const Points out = run(*node, DeformerNode::Y, m, {{1, 2, 3}});
        expectPoints(out, {{1, 2, 3}});
    }
}

TEST_F(DeformerNodes, OutputsFollowTheInputLengthAndEveryParameter)
{
    auto* node = make<DeformerNode>(L"Taper");
    EXPECT_EQ(run(*node, DeformerNode::Z, 0.5f, {{2, 2, 2}, {1, 1, 1}}).size(), 2u);
    EXPECT_TRUE(run(*node, DeformerNode::Z, 0.5f, {}).empty());
    // Changes only the input and keeps axis Z and magnitude 0.5 from the last run, so the factor
    // is 1 + 0.5 * 2 = 2.
    node->getInputVertices().setValue(Points{{2, 2, 2}});
    expectPoints(node->getOutputVertices().getValue(), {{4, 4, 2}});
    node->option<DeformerNode::Axis>()->setValue(DeformerNode::X);
    expectPoints(node->getOutputVertices().getValue(), {{2, 4, 4}});
    // With magnitude 0 the factor is 1 wherever the point lies, so the input comes back.
    node->option<DeformerNode::Magnitude>()->setValue(0);
    expectPoints(node->getOutputVertices().getValue(), {{2, 2, 2}});
}

TEST_F(DeformerNodes, EachTypeIsVisitedAsItself)
{
    // Each override adds its letter and then returns true through the comma operator. The string
    // thus records which overrides ran and in what order.
    struct Visits : SceneVisitor {
        bool preVisitSquashStretchNode(SquashStretchNode*) override { return seen += "s", true; }
        bool preVisitTaperNode(TaperNode*) override { return seen += "t", true; }
        bool postVisitTwistNode(TwistNode*) override { return seen += "w", true; }
        std::string seen;
    } visits;
    make<DeformerNode>(L"SquashStretch")->sgPreAccept(visits);
    make<DeformerNode>(L"Taper")->sgPreAccept(visits);
    // Twist goes through the post-visit, so both directions of dispatch are covered.
    make<DeformerNode>(L"Twist")->sgPostAccept(visits);
    EXPECT_EQ(visits.seen, "stw");
}

} // namespace deformer_nodes_test
} // namespace sg
