/*
 * Checks small arithmetic, copy, logic and empty node types: first their attribute tables, then
 * the values they compute, then which visitor entry each one reaches. Apart from the table test,
 * each test makes its nodes by type name through the fixture, writes inputs and reads outputs with
 * no explicit update call between. The copy nodes are the exception in data flow: they write into
 * whatever attribute their output pointer names, so their tests read the target's stored value.
 */
#include "scenegraph/nodetypes/UtilityNodes.h"

#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace sg {
namespace utility_nodes_test {

using KQP::Matrix34;
using KQP::Vector3;
using test::floatRow;
using test::GoldenRow;

TEST(UtilityNodeTypes, GoldenTables)
{
    // Own attributes start at index 8 because the base node already takes 0 to 7; the NullNode
    // test below counts those eight.
    const GoldenRow product[] = {floatRow(8, L"A", 0), floatRow(9, L"B", 0), floatRow(10, L"Product", 0)};
    const GoldenRow sum[] = {floatRow(8, L"A", 0), floatRow(9, L"B", 0), floatRow(10, L"Sum", 0)};
    const GoldenRow toFloat[] = {floatRow(8, L"In", 0), floatRow(9, L"Out", 0)};
    const GoldenRow toVector[] = {floatRow(8, L"X", 0), floatRow(9, L"Y", 0), floatRow(10, L"Z", 0),
                                  {11, L"Vector", db::AT_VECTOR3}};
    const GoldenRow sine[] = {floatRow(8, L"Amplitude", 1), floatRow(9, L"Frequency", 1), floatRow(10, L"Offset", 0),
                              floatRow(11, L"Time", 0), floatRow(12, L"Sine", 0)};
    // The copies' outputs are pointers to the attribute to write, not values, unlike the other
    // nodes' outputs.
    const GoldenRow copyFloat[] = {floatRow(8, L"Input", 0), {9, L"Output", db::AT_POINTER, 0, 0, 0, 0, 2048}};
    const GoldenRow copyMatrix[] = {{8, L"InputMatrix", db::AT_MATRIX34},
                                    {9, L"OutputMatrix", db::AT_POINTER, 0, 0, 0, 0, 2048}};
    // The empty rows for Not and Null say that these types add no attribute: Not works on two
    // switches of the base node.
    const test::GoldenType types[] = {
        {FloatProductNode::Def, L"FloatProduct", &Node::Def, product},
        {FloatSumNode::Def, L"FloatSum", &Node::Def, sum},
        {FloatToFloatNode::Def, L"FloatToFloat", &Node::Def, toFloat},
        {FloatToVectorNode::Def, L"FloatToVector", &Node::Def, toVector},
        {SineWaveNode::Def, L"SineWave", &Node::Def, sine},
        {CopyFloatNode::Def, L"CopyFloat", &Node::Def, copyFloat},
        {CopyMatrixNode::Def, L"CopyMatrix", &Node::Def, copyMatrix},
        {NotNode::Def, L"Not", &Node::Def, {}},
        {NullNode::Def, L"Null", &Node::Def, {}},
    };
    test::expectGoldenTypes(types);
}

class UtilityNodes : public test::OptionNodeFixture {};

TEST_F(UtilityNodes, FormulasGiveThePublishedValues)
{
    auto* product = make<FloatProductNode>(L"FloatProduct");
    auto* sum = make<FloatSumNode>(L"FloatSum");
    auto* pass = make<FloatToFloatNode>(L"FloatToFloat");
    auto* sine = make<SineWaveNode>(L"SineWave");
    // Read before any input is set: the defaults must already give 0. For the sine that holds
    // because its time starts at 0.
    EXPECT_EQ(product->option<FloatProductNode::Product>()->getValue(), 0.0f);
    EXPECT_EQ(sum->option<FloatSumNode::Sum>()->getValue(), 0.0f);
    EXPECT_EQ(pass->option<FloatToFloatNode::Out>()->getValue(), 0.0f);
    EXPECT_EQ(sine->option<SineWaveNode::Sine>()->getValue(), 0.0f);

    product->option<FloatProductNode::A>()->setValue(1.5f);
    product->option<FloatProductNode::B>()->setValue(-4.0f);
    EXPECT_EQ(product->option<FloatProductNode::Product>()->getValue(), -6.0f);
    // Beyond the float range the output clips to the largest float.
    product->option<FloatProductNode::A>()->setValue(1e30f);
    // 1e30 times 1e30 is 1e60, far past the float limit of about 3.4e38, so an unclipped float
    // product would be infinity. With only A changed the product is still in range, at -4e30.
    product->option<FloatProductNode::B>()->setValue(1e30f);
    EXPECT_EQ(product->option<FloatProductNode::Product>()->getValue(), FLT_MAX);

    sum->option<FloatSumNode::A>()->setValue(0.25f);
    sum->option<FloatSumNode::B>()->setValue(2.0f);
    EXPECT_EQ(sum->option<FloatSumNode::Sum>()->getValue(), 2.25f);

    pass->option<FloatToFloatNode::In>()->setValue(-7.5f);
    EXPECT_EQ(pass->option<FloatToFloatNode::Out>()->getValue(), -7.5f);

    auto* vector = make<FloatToVectorNode>(L"FloatToVector");
    vector->option<FloatToVectorNode::X>()->setValue(1);
    vector->option<FloatToVectorNode::Y>()->setValue(2);
    vector->option<FloatToVectorNode::Z>()->setValue(3);
    // Three different components, so that swapped inputs would show.
    EXPECT_TRUE(test::nearVector(vector->option<FloatToVectorNode::Vector>()->getValue(), Vector3(1, 2, 3)));
}

TEST_F(UtilityNodes, SineWaveFollowsTimeFrequencyAmplitudeAndOffset)
{
    struct Case {
        float amplitude, frequency, offset, time, sine;
    };
    // The expected value is offset + amplitude * sin(2 pi * frequency * time), with frequency in
    // turns per unit of time. Third row: 2 * 0.125 is a quarter turn, whose sine is 1, so 0.5 + 3
    // * 1 = 3.5. Fourth row: three quarters of a turn gives -1, so -1 + 2 * -1 = -3.
    const Case cases[] = {
        {1, 1, 0, 0.25f, 1},
        {1, 2, 0, 0.125f, 1},
        {3, 2, 0.5f, 0.125f, 3.5f},
        {2, 1, -1, 0.75f, -3},
        {1, 1, 0, 0.5f, 0},
    };
    // One node serves all rows, so each row must set all four inputs or it would inherit the
    // previous row's.
    auto* sine = make<SineWaveNode>(L"SineWave");
    for (const Case& c : cases) {
        sine->option<SineWaveNode::Amplitude>()->setValue(c.amplitude);
        sine->option<SineWaveNode::Frequency>()->setValue(c.frequency);
        sine->option<SineWaveNode::Offset>()->setValue(c.offset);
        sine->option<SineWaveNode::Time>()->setValue(c.time);
        // A tolerance is needed because pi is rounded: the sine of half a turn comes out near 0,
        // not exactly 0.
        EXPECT_NEAR(sine->option<SineWaveNode::Sine>()->getValue(), c.sine, 1e-6f) << c.time;
    }
}

TEST_F(UtilityNodes, CopiesPushIntoTheirTargetWithoutAReader)
{
    auto* copy = make<CopyFloatNode>(L"CopyFloat");
    auto* target = make<FloatToFloatNode>(L"FloatToFloat");
    db::FloatAttribute* in = target->option<FloatToFloatNode::In>();
    copy->option<CopyFloatNode::Input>()->setValue(4.0f);
    EXPECT_EQ(in->getValue(), 0.0f) << "pointing nowhere, nothing changes";

    copy->getOutput().setValue(in);
    // 9 differs from the 4 set earlier, so the check below can only pass through this change of
    // input.
    copy->option<CopyFloatNode::Input>()->setValue(9.0f);
    // The stored value is read before any evaluating read of the target, which could otherwise
    // hide a copy that waits for a reader.
    EXPECT_EQ(in->getStoredValue(), 9.0f) << "pushed as soon as the input changed";
    EXPECT_EQ(target->option<FloatToFloatNode::Out>()->getValue(), 9.0f);
    EXPECT_EQ(copy->getOutput()(), in) << "the pointer keeps its target";

    auto* copyMatrix = make<CopyMatrixNode>(L"CopyMatrix");
    // The second copy node only lends its input matrix as a target; its own output is left unset.
    auto* holder = make<CopyMatrixNode>(L"CopyMatrix");
    db::Matrix34Attribute* destination = holder->option<CopyMatrixNode::InputMatrix>();
    copyMatrix->getOutput().setValue(destination);
    Matrix34 m(1);
    // The rows are not symmetric and the translation has three different components, so a
    // transposed or partial copy would fail. The tolerance of 0 below asks for an exact copy.
    m.rows[0].set(0, 1, 0);
    m.rows[1].set(-1, 0, 0);
    m.translation().set(1, 2, 3);
    copyMatrix->option<CopyMatrixNode::InputMatrix>()->setValue(m);
    EXPECT_TRUE(test::nearMatrix(destination->getStoredValue(), m, 0));
}

TEST_F(UtilityNodes, NotInvertsItsBaseSwitchAndNullHasOnlyTheNodeMembers)
{
    auto* invert = make<NotNode>(L"Not");
    db::BoolAttribute* a = invert->getAttribute(Node::BaseAIndex)->asBool();
    db::BoolAttribute* b = invert->getAttribute(Node::BaseBIndex)->asBool();
    // Both switch values are tried on one node, so B must be recomputed after A changes and not
    // keep its first result.
    a->setValue(true);
    EXPECT_FALSE(b->getValue());
    a->setValue(false);
    EXPECT_TRUE(b->getValue());

    auto* null = make<NullNode>(L"Null");
    EXPECT_EQ(null->getAttributeCount(), 8u);
    EXPECT_TRUE(null->isOfType(NullNode::Def));
    EXPECT_FALSE(invert->isOfType(NullNode::Def));
}

TEST_F(UtilityNodes, OwnVisitorEntriesAreCalledForTheirTypes)
{
    struct Visits : SceneVisitor {
        // push_back returns nothing, so the comma expression records the visit and then yields
        // true.
        bool preVisitFloatProductNode(FloatProductNode*) override { return seen.push_back(L"product"), true; }
        bool preVisitFloatSumNode(FloatSumNode*) override { return seen.push_back(L"sum"), true; }
        bool preVisitFloatToVectorNode(FloatToVectorNode*) override { return seen.push_back(L"vector"), true; }
        bool preVisitSineWaveNode(SineWaveNode*) override { return seen.push_back(L"sine"), true; }
        bool preVisitNode(Node*) override { return seen.push_back(L"node"), true; }
        std::vector<std::wstring> seen;
    } visits;
    for (const wchar_t* type : {L"FloatProduct", L"FloatSum", L"FloatToVector", L"SineWave", L"FloatToFloat"})
        make<Node>(type)->sgPreAccept(visits);
    // FloatToFloat has no entry overridden here and ends in preVisitNode. "node" appears just
    // once, so the four other types do not reach the general entry as well.
    EXPECT_EQ(visits.seen, (std::vector<std::wstring>{L"product", L"sum", L"vector", L"sine", L"node"}));
}

} // namespace utility_nodes_test
} // namespace sg
