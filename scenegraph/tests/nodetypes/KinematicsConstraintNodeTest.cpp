/*
 * Exercises a constraint node that blends weighted input matrices, each with its own offset, into
 * one transform expressed in the space of a parent matrix. The result comes out as translation,
 * Euler angles and a matrix, and the tests require the three to agree. Evaluation is lazy: inputs
 * and options are set first, and reading an output then computes the blend. Beyond the plain
 * arithmetic, the tests cover weights that sum to zero, an emptied input array, a transform
 * connected downstream, and which changes mark the outputs dirty.
 */
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/tests/nodetypes/ConstraintTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sg {
namespace kinematics_constraint_node_test {

using Kin = KinematicsConstraintNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::allFinite;
using test::floats;
using test::inverseOf;
using test::kDegree;
using test::kPi;
using test::kTrigUlps;
using test::nearMatrix;
using test::nearVector;
using test::rotationXYZ;
using test::translationOnly;

class KinematicsConstraintNodeTest : public test::ConstraintFixture {};

// These outputs belong together: reading one of them brings the whole list up to date, and a
// change to an input dirties the whole list.
constexpr unsigned kKinematicsOutputs[] = {Kin::LocalTranslationOutX, Kin::LocalTranslationOutY,
                                           Kin::LocalTranslationOutZ, Kin::LocalEulerOutX,
                                           Kin::LocalEulerOutY,       Kin::LocalEulerOutZ,
                                           Kin::LocalMatrix};

struct BlendInput {
    Matrix34 matrix;
    float weight;
    // The identity by default, so cases that are not about offsets can leave it out.
    Matrix34 offset = Matrix34(1);
};

// One row of the blend table. The expected matrix is not stored, because the test rebuilds it from
// the expected translation and angles.
struct BlendCase {
    const char* what;
    std::vector<BlendInput> inputs;
    bool normalize;
    Vector3 translation;
    Vector3 euler;
};

TEST_F(KinematicsConstraintNodeTest, BlendsWeightedInputs)
{
    const Matrix34 identity(1);
    // The translation makes the position sums easy to follow: blended with the identity, weights
    // of 0.5 give (1, 2, 3) and weights of 2 give (4, 8, 12). The angle lies near a half turn, so
    // a blend that goes the wrong way round ends up far from the expected one.
    const Matrix34 turned = rotationXYZ({-170 * kDegree, 0, 0}, {2, 4, 6});
    const Matrix34 quarterZ = rotationXYZ({0, 0, kPi / 2}, {1, 0, 0});
    const Matrix34 lift = translationOnly({0, 1, 0});
    // A single input with weight 0 is expected to give the identity, not the input. Normalising
    // turns weights 2 and 2 into 0.5 and 0.5, so that row must match the one with halves.
    const BlendCase cases[] = {
        {"one input, weight 1", {{rotationXYZ({0.3f, -0.2f, 0.5f}, {1, 2, 3}), 1}}, false, {1, 2, 3},
         {0.3f, -0.2f, 0.5f}},
        {"one input, weight 0", {{turned, 0}}, false, {0, 0, 0}, {0, 0, 0}},
        // The second quaternion is flipped into the first one's hemisphere:
        // the blend turns -85 degrees about X, not +95.
        {"halves across the hemisphere", {{identity, 0.5f}, {turned, 0.5f}}, false, {1, 2, 3},
         {-85 * kDegree, 0, 0}},
        {"weights 2 and 2 normalised", {{identity, 2}, {turned, 2}}, true, {1, 2, 3}, {-85 * kDegree, 0, 0}},
        // The rotation sum is normalised; the positions are not.
        {"weights 2 and 2 as they stand", {{identity, 2}, {turned, 2}}, false, {4, 8, 12}, {-85 * kDegree, 0, 0}},
        // The offset applies first: (0, 1, 0) turned a quarter about Z is
        // (-1, 0, 0), added to the input's (1, 0, 0).
        {"offset before the input", {{quarterZ, 1, lift}}, false, {0, 0, 0}, {0, 0, kPi / 2}},
        {"offsets on every input alike", {{quarterZ, 0.5f, lift}, {quarterZ, 0.5f, lift}}, false, {0, 0, 0},
         {0, 0, kPi / 2}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new node, so inputs of earlier rows cannot add to the blend.
        Kin* node = make<Kin>(L"KinematicsConstraint");
        for (const BlendInput& input : c.inputs)
            addInput(node->getInputMatrices(), input.matrix, input.weight, input.offset);
        node->option<Kin::NormalizeWeights>()->setValue(c.normalize);
        EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), c.translation, kTrigUlps));
        EXPECT_TRUE(nearVector(floats(*node, Kin::LocalEulerOutX), c.euler, kTrigUlps));
        // Ties the matrix output to the same expected values as the separate components.
        EXPECT_TRUE(nearMatrix((*node->option<Kin::LocalMatrix>())(), rotationXYZ(c.euler, c.translation), kTrigUlps));
    }
}

TEST_F(KinematicsConstraintNodeTest, ExpressesTheBlendInTheParentsSpace)
{
    // Parent and source are both turned about all three axes and moved, so a product taken in the
    // wrong order would not pass unnoticed.
    const Matrix34 parent = rotationXYZ({0.2f, 0.9f, -0.4f}, {3, -2, 1});
    const Matrix34 source = rotationXYZ({-0.6f, 0.3f, 1.2f}, {-4, 5, 2});
    Kin* node = make<Kin>(L"KinematicsConstraint");
    addInput(node->getInputMatrices(), source, 1);
    node->option<Kin::ParentWorldIn>()->setValue(parent);

    const Matrix34 local = (*node->option<Kin::LocalMatrix>())();
    // Matrices compose with the child on the left, so the local matrix times the parent must give
    // back the source. Checking it this way round spares the test from inverting the parent
    // itself.
    EXPECT_TRUE(nearMatrix(local * parent, source, kTrigUlps));
    // The components are compared with the matrix output, not with the source, so they must
    // describe the same local transform as the matrix.
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), local.translation()));
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalEulerOutX), local.toEulerXYZ()));
}

// Weights that sum to zero must not be divided by their sum: the quotients
// would be infinite or NaN and flow into every transform downstream.
TEST_F(KinematicsConstraintNodeTest, NormalisingWeightsThatSumToZeroStaysFinite)
{
    const Matrix34 a = rotationXYZ({0.5f, 0, 0}, {1, 2, 3});
    const Matrix34 b = rotationXYZ({0, 0.5f, 0}, {-1, 0, 4});
    struct Case {
        const char* what;
        float first, second;
        Matrix34 expected;
    };
    // Without the division the weights act as they stand.
    Matrix34 cancelled(1);
    {
        // Builds the expected result for weights 1 and -1 by hand. Both inputs turn by 0.5
        // radians, so the real parts of their quaternions are equal and cancel, while the X and Y
        // parts remain. The weights sum to zero, but the rotation sum does not.
        KQP::Quat qa, qb;
        a.toQuat(qa);
        b.toQuat(qb);
        KQP::Quat q = qa;
        q += qb.scaled(-1.0f);
        // The difference of the two unit quaternions has a length of only about 0.35, so it must
        // be normalised before it can serve as a rotation.
        q.normalise();
        cancelled = Matrix34(q);
        // Set after the assignment above, which overwrites the whole matrix. The positions give
        // (1, 2, 3) - (-1, 0, 4) = (2, 2, -1).
        cancelled.translation().assign3(a.translation() - b.translation());
    }
    const Case cases[] = {
        {"all weights zero", 0, 0, Matrix34(1)},
        {"weights that cancel", 1, -1, cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kin* node = make<Kin>(L"KinematicsConstraint");
        addInput(node->getInputMatrices(), a, c.first);
        addInput(node->getInputMatrices(), b, c.second);
        node->option<Kin::NormalizeWeights>()->setValue(true);
        const Matrix34 local = (*node->option<Kin::LocalMatrix>())();
        EXPECT_TRUE(allFinite(local));
        EXPECT_TRUE(nearMatrix(local, c.expected, kTrigUlps));
        // Relies on the six float outputs having consecutive indices, from the X translation to
        // the Z angle.
        for (unsigned output = Kin::LocalTranslationOutX; output <= Kin::LocalEulerOutZ; ++output)
            EXPECT_TRUE(std::isfinite((*node->getAttribute(output)->asFloat())())) << "output " << output;
    }
}

// A transform fed by the constraint stays finite when the weights of a
// normalised blend go to zero, as when an animator fades every input out.
TEST_F(KinematicsConstraintNodeTest, ZeroWeightsKeepADownstreamTransformFinite)
{
    Kin* node = make<Kin>(L"KinematicsConstraint");
    auto* constrained = make<TransformNode>(L"Transform");
    for (unsigned axis = 0; axis < 3; ++axis) {
        // Stops the test if a connection fails, because an unconnected transform would stay finite
        // by itself and prove nothing. Adding the axis to the X index needs X, Y and Z to follow
        // one another on both nodes.
        ASSERT_EQ(scene.connect(*node->getAttribute(Kin::LocalTranslationOutX + axis),
                                *constrained->getAttribute(TransformNode::TranslationX + axis)),
                  ConnectionSuccess);
        ASSERT_EQ(scene.connect(*node->getAttribute(Kin::LocalEulerOutX + axis),
                                *constrained->getAttribute(TransformNode::RotationX + axis)),
                  ConnectionSuccess);
    }
    node->option<Kin::NormalizeWeights>()->setValue(true);
    MatrixWithWeightAttribute& input = addInput(node->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    // Shows with weight 1 that values really pass through the connections, before the weight is
    // taken away.
    EXPECT_TRUE(nearVector(constrained->getWorldMatrix().translation(), {1, 2, 3}));
    input.m_weight->setValue(0);
    // This read has to pull the zero-weight result through the connections. Only finiteness is
    // required here; the values themselves are checked in the test above.
    const Matrix34 world = constrained->getWorldMatrix();
    EXPECT_TRUE(allFinite(world));
}

// An empty array is treated differently from zero weights: the outputs hold the last computed
// result and do not fall back to the identity.
TEST_F(KinematicsConstraintNodeTest, WithoutInputsKeepsItsOutputs)
{
    Kin* node = make<Kin>(L"KinematicsConstraint");
    addInput(node->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), {1, 2, 3}));
    node->getInputMatrices().resize(0);
    // The parent moves too, so a freshly computed result would show: an identity blend seen from
    // this parent would lie at (-5, -5, -5).
    node->option<Kin::ParentWorldIn>()->setValue(translationOnly({5, 5, 5}));
    // The output is dirty, so the next read does evaluate the node. The old values must survive
    // that evaluation, not merely the lack of one.
    EXPECT_TRUE(node->option<Kin::LocalTranslationOutX>()->hasFlag(AttributeDirty));
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), {1, 2, 3}));
    EXPECT_TRUE(nearVector((*node->option<Kin::LocalMatrix>())().translation(), {1, 2, 3}));
}

TEST_F(KinematicsConstraintNodeTest, DependenciesAndOutputs)
{
    Kin* node = make<Kin>(L"KinematicsConstraint");
    MatrixWithWeightAttribute& input = addInput(node->getInputMatrices(), Matrix34(1), 1);
    expectOneReadWritesAll(*node, Kin::LocalEulerOutZ, kKinematicsOutputs);
    const unsigned inputs[] = {Kin::InputMatrices, Kin::ParentWorldIn, Kin::NormalizeWeights};
    expectInputsDirtyOutputs(*node, inputs, kKinematicsOutputs);

    // A member of one element counts as a change of the array.
    struct Member {
        const char* what;
        std::function<void()> change;
    };
    const Member members[] = {
        {"Matrix", [&] { input.m_matrix->setValue(translationOnly({0, 0, 1})); }},
        {"OffsetMatrix", [&] { input.m_offsetMatrix->setValue(translationOnly({0, 1, 0})); }},
        {"Weight", [&] { input.m_weight->setValue(0.5f); }},
        {"a new element", [&] { addInput(node->getInputMatrices(), Matrix34(1), 1); }},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.what);
        (*node->option<Kin::LocalMatrix>())();
        // The read just before has cleared the flags, so those found below were set by this one
        // change.
        m.change();
        for (unsigned output : kKinematicsOutputs)
            EXPECT_TRUE(node->getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
    }
}

} // namespace kinematics_constraint_node_test
} // namespace sg
