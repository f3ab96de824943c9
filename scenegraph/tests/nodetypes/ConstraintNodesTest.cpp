#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/Library.h"
#include "database/base/Log.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/nodetypes/AimConstraintNode.h"
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/PointConstraintNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace sg {
namespace {

using Aim = AimConstraintNode;
using Point = PointConstraintNode;
using Kin = KinematicsConstraintNode;
using Mirror = MirrorConstraintNode;
using KQP::Matrix34;
using KQP::Vector3;
using test::floatRow;
using test::nearMatrix;
using test::nearVector;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
/// Trigonometry and quaternion round trips lose a few more ulps than plain
/// arithmetic.
constexpr float kTrigUlps = 64.0f;

Matrix34 rotationXYZ(const Vector3& angles, const Vector3& translation = Vector3(0, 0, 0))
{
    Matrix34 m(1);
    m.fromEulerXYZ(angles.x, angles.y, angles.z);
    m.translation() = translation;
    return m;
}

Matrix34 translationOnly(const Vector3& translation) { return rotationXYZ({0, 0, 0}, translation); }

Matrix34 inverseOf(const Matrix34& m)
{
    Matrix34 inverse(m);
    EXPECT_TRUE(inverse.invert());
    return inverse;
}

bool allFinite(const Matrix34& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m(r, c)))
                return false;
    return true;
}

/// Three float members from `first` on, as a vector.
Vector3 floats(Node& node, unsigned first)
{
    return Vector3((*node.getAttribute(first)->asFloat())(), (*node.getAttribute(first + 1)->asFloat())(),
                   (*node.getAttribute(first + 2)->asFloat())());
}

/// Checks that member `index` of `def` is the array of weighted matrices.
void expectWeightedMatrixArray(db::NodeDef& def, unsigned index)
{
    SCOPED_TRACE(def.getClassID());
    const db::AttributeDef* member = def.getAttributeDef(index);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getName(), L"InputMatrices");
    ASSERT_NE(member->asAttributeArray(), nullptr);
    EXPECT_EQ(member->getUnits(), 0);
    EXPECT_FALSE(member->hasFlag(~0));
    const db::AttributeDef& element = member->asAttributeArray()->getElementDef();
    EXPECT_NE(dynamic_cast<const MatrixWithWeightAttributeDef*>(&element), nullptr);
    EXPECT_EQ(element.getName(), L"");
    EXPECT_FALSE(element.hasFlag(~0));
}

TEST(ConstraintNodeTypes, GoldenTables)
{
    const test::GoldenRow aimRows[] = {
        {8, L"WorldIn", db::AT_MATRIX34},
        {9, L"UpVectorIn", db::AT_MATRIX34},
        {10, L"ParentWorldIn", db::AT_MATRIX34},
        floatRow(11, L"LocalEulerOutX", 0),
        floatRow(12, L"LocalEulerOutY", 0),
        floatRow(13, L"LocalEulerOutZ", 0),
    };
    const test::GoldenRow pointRows[] = {
        {8, L"TargetWorld", db::AT_MATRIX34},
        {9, L"ConstraintParentWorld", db::AT_MATRIX34},
        floatRow(10, L"ConstraintTranslateX", 0),
        floatRow(11, L"ConstraintTranslateY", 0),
        floatRow(12, L"ConstraintTranslateZ", 0),
    };
    constexpr int kByReference = 8;
    const test::GoldenRow mirrorRows[] = {
        {8, L"ParentWorldIn", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        floatRow(9, L"PreRotationX", 0, 0, kByReference),
        floatRow(10, L"PreRotationY", 0, 0, kByReference),
        floatRow(11, L"PreRotationZ", 0, 0, kByReference),
        floatRow(12, L"PostRotationX", 0, 0, kByReference),
        floatRow(13, L"PostRotationY", 0, 0, kByReference),
        floatRow(14, L"PostRotationZ", 0, 0, kByReference),
        floatRow(15, L"PreTranslationX", 0, 0, kByReference),
        floatRow(16, L"PreTranslationY", 0, 0, kByReference),
        floatRow(17, L"PreTranslationZ", 0, 0, kByReference),
        {18, L"Bind", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        {19, L"InverseMirrorBind", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        {20, L"Input", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        floatRow(21, L"RotationX", 0, 0, kByReference),
        floatRow(22, L"RotationY", 0, 0, kByReference),
        floatRow(23, L"RotationZ", 0, 0, kByReference),
        test::enumRow(24, L"MirrorAxis", 0, {L"MirrorX", L"MirrorY", L"MirrorZ"}, 0, kByReference),
    };
    const test::GoldenType types[] = {
        {AimConstraintNode::Def, L"AimConstraint", &Node::Def, aimRows},
        {PointConstraintNode::Def, L"PointConstraint", &Node::Def, pointRows},
        {MirrorConstraintNode::Def, L"MirrorConstraint", &Node::Def, mirrorRows},
    };
    test::expectGoldenTypes(types);

    // The kinematics constraint and the pin start with the array of
    // weighted inputs, which the golden rows do not describe.
    const test::GoldenRow kinematicsRows[] = {
        {9, L"ParentWorldIn", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        floatRow(10, L"LocalTranslationOutX", 0),
        floatRow(11, L"LocalTranslationOutY", 0),
        floatRow(12, L"LocalTranslationOutZ", 0),
        floatRow(13, L"LocalEulerOutX", 0),
        floatRow(14, L"LocalEulerOutY", 0),
        floatRow(15, L"LocalEulerOutZ", 0),
        {16, L"LocalMatrix", db::AT_MATRIX34},
        test::boolRow(17, L"NormalizeWeights", false),
    };
    constexpr int kImmediate = 2048;
    const test::GoldenRow pinRows[] = {
        {9, L"ParentWorldIn", db::AT_MATRIX34, 0, 0, 0, 0, kByReference},
        {10, L"LocalTranslationOutX", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {11, L"LocalTranslationOutY", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {12, L"LocalTranslationOutZ", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {13, L"LocalEulerOutX", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {14, L"LocalEulerOutY", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {15, L"LocalEulerOutZ", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {16, L"LocalMatrix", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        {17, L"WorldMatrix", db::AT_POINTER, 0, 0, 0, 0, kImmediate},
        test::boolRow(18, L"NormalizeWeights", false),
        test::boolRow(19, L"Enabled", false),
    };
    struct ArrayFirst {
        db::NodeDef& def;
        const wchar_t* classID;
        std::span<const test::GoldenRow> rows;
    };
    const ArrayFirst arrayFirst[] = {
        {KinematicsConstraintNode::Def, L"KinematicsConstraint", kinematicsRows},
        {PinNode::Def, L"Pin", pinRows},
    };
    for (const ArrayFirst& t : arrayFirst) {
        EXPECT_EQ(t.def.getClassID(), t.classID);
        EXPECT_EQ(t.def.getSuperClass(), &Node::Def);
        EXPECT_FALSE(t.def.isAbstract());
        expectWeightedMatrixArray(t.def, 8);
        test::expectOptionRows(t.def, 9, t.rows);
    }

    EXPECT_EQ(std::size(MirrorConstraintNode::MirrorAxisTokens), 3u);
    EXPECT_STREQ(MirrorConstraintNode::MirrorAxisTokens[2], L"MirrorZ");
}

// The aim, point and kinematics constraints are visited through their own
// entries; the pin and the mirror constraint through the scene node's.
TEST(ConstraintNodeTypes, VisitorEntries)
{
    struct Recorder : SceneVisitor {
        std::vector<const char*> seen;
        bool preVisitNode(Node*) override { return note("node"); }
        bool preVisitAimConstraintNode(AimConstraintNode*) override { return note("aim"); }
        bool preVisitPointConstraintNode(PointConstraintNode*) override { return note("point"); }
        bool preVisitKinematicsConstraintNode(KinematicsConstraintNode*) override { return note("kinematics"); }
        bool postVisitAimConstraintNode(AimConstraintNode*) override { return note("/aim"); }
        bool postVisitPointConstraintNode(PointConstraintNode*) override { return note("/point"); }
        bool postVisitKinematicsConstraintNode(KinematicsConstraintNode*) override { return note("/kinematics"); }
        bool note(const char* what)
        {
            seen.push_back(what);
            return true;
        }
    } recorder;
    AimConstraintNode aim;
    PointConstraintNode point;
    KinematicsConstraintNode kinematics;
    PinNode pin;
    MirrorConstraintNode mirror;
    for (Node* node : std::initializer_list<Node*>{&aim, &point, &kinematics, &pin, &mirror}) {
        node->sgPreAccept(recorder);
        node->sgPostAccept(recorder);
    }
    const std::vector<std::string> expected = {"aim", "/aim", "point", "/point", "kinematics", "/kinematics",
                                               "node", "node"};
    EXPECT_EQ(std::vector<std::string>(recorder.seen.begin(), recorder.seen.end()), expected);
}

class ConstraintNodesTest : public test::OptionNodeFixture {
protected:
    /// Brings the outputs up to date, changes each input in turn and
    /// expects every output dirty afterwards.
    void expectInputsDirtyOutputs(Node& node, std::span<const unsigned> inputs, std::span<const unsigned> outputs)
    {
        for (unsigned input : inputs) {
            SCOPED_TRACE(testing::Message() << "input " << input);
            for (unsigned output : outputs)
                UpdateVisitor::updateValue(node.getAttribute(output));
            for (unsigned output : outputs)
                ASSERT_FALSE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
            change(*node.getAttribute(input));
            for (unsigned output : outputs)
                EXPECT_TRUE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
        }
    }

    /// Asking for `asked` alone leaves every one of `outputs` up to date.
    static void expectOneReadWritesAll(Node& node, unsigned asked, std::span<const unsigned> outputs)
    {
        for (unsigned output : outputs)
            ASSERT_TRUE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
        UpdateVisitor::updateValue(node.getAttribute(asked));
        for (unsigned output : outputs)
            EXPECT_FALSE(node.getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
    }

    static MatrixWithWeightAttribute& addInput(WeightedMatrixArray& inputs, const Matrix34& matrix, float weight,
                                               const Matrix34& offset = Matrix34(1))
    {
        MatrixWithWeightAttribute* input = inputs.add(false);
        EXPECT_NE(input, nullptr);
        input->m_matrix->setValue(matrix);
        input->m_offsetMatrix->setValue(offset);
        input->m_weight->setValue(weight);
        return *input;
    }

private:
    static void change(db::Attribute& attribute)
    {
        if (db::FloatAttribute* f = attribute.asFloat())
            f->setValue((*f)() + 0.25f);
        else if (db::BoolAttribute* b = attribute.asBool())
            b->setValue(!(*b)());
        else if (db::EnumAttribute* e = attribute.asEnum())
            e->setValue(((*e)() + 1) % 3);
        else if (db::Matrix34Attribute* m = attribute.asMatrix34())
            m->setValue(translationOnly({1, 2, 3}) * (*m)());
        else if (auto* array = dynamic_cast<WeightedMatrixArray*>(&attribute))
            array->getElement(0)->m_weight->setValue((*array->getElement(0)->m_weight)() + 1.0f);
        else
            ADD_FAILURE() << "no way to change this input";
    }
};

// Aim constraint.

struct AimCase {
    const char* what;
    Vector3 target, up;
    Matrix34 parent;
    Vector3 expected;
};

TEST_F(ConstraintNodesTest, AimTurnsTheZAxisAtTheTargetWithTheUpObjectFixingTheRoll)
{
    const Matrix34 identity(1);
    const AimCase cases[] = {
        // Both directions degenerate to (1, 0, 0): the frame collapses and
        // the extraction answers zero angles.
        {"all inputs at their defaults", {0, 0, 0}, {0, 0, 0}, identity, {0, 0, 0}},
        {"Z already at the target", {0, 0, 5}, {0, 1, 0}, identity, {0, 0, 0}},
        {"target along +X", {5, 0, 0}, {0, 1, 0}, identity, {0, kPi / 2, 0}},
        // X = normalise(up x Z) = (0, -1, 0): a quarter turn about Z.
        {"up object along +X rolls about Z", {0, 0, 5}, {1, 0, 0}, identity, {0, 0, -kPi / 2}},
        // The world aim of the +X case, seen from a parent turned the same way.
        {"parent turned like the aim", {5, 0, 0}, {0, 1, 0}, rotationXYZ({0, kPi / 2, 0}), {0, 0, 0}},
        // The directions run from the parent's origin, not the world's.
        {"moved parent", {1, 1, 6}, {1, 3, 1}, translationOnly({1, 1, 1}), {0, 0, 0}},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.what);
        Aim* aim = make<Aim>(L"AimConstraint");
        aim->option<Aim::WorldIn>()->setValue(translationOnly(c.target));
        aim->option<Aim::UpVectorIn>()->setValue(translationOnly(c.up));
        aim->option<Aim::ParentWorldIn>()->setValue(c.parent);
        EXPECT_TRUE(nearVector(floats(*aim, Aim::LocalEulerOutX), c.expected, kTrigUlps));
    }
}

// Under a turned, moved parent the result, put back into the parent's
// frame, has its Z axis on the target and its X axis square to the up
// direction.
TEST_F(ConstraintNodesTest, AimInAParentsSpaceLooksAtTheTargetInTheWorld)
{
    const Matrix34 parent = rotationXYZ({0.4f, -0.7f, 1.1f}, {2, -1, 3});
    const Vector3 target(-3, 4, 7), up(2, 9, 3);
    Aim* aim = make<Aim>(L"AimConstraint");
    aim->option<Aim::WorldIn>()->setValue(translationOnly(target));
    aim->option<Aim::UpVectorIn>()->setValue(translationOnly(up));
    aim->option<Aim::ParentWorldIn>()->setValue(parent);

    const Vector3 angles = floats(*aim, Aim::LocalEulerOutX);
    const Matrix34 world = rotationXYZ(angles) * parent;
    Vector3 toTarget = target - parent.translation();
    toTarget.normalise();
    Vector3 upDirection = up - parent.translation();
    upDirection.normalise();
    Vector3 side;
    side.cross(upDirection, toTarget);
    side.normalise();
    EXPECT_TRUE(nearVector(world.zAxis(), toTarget, kTrigUlps));
    EXPECT_TRUE(nearVector(world.xAxis(), side, kTrigUlps));
}

TEST_F(ConstraintNodesTest, AimDependenciesAndOutputs)
{
    const unsigned inputs[] = {Aim::WorldIn, Aim::UpVectorIn, Aim::ParentWorldIn};
    const unsigned outputs[] = {Aim::LocalEulerOutX, Aim::LocalEulerOutY, Aim::LocalEulerOutZ};
    Aim* aim = make<Aim>(L"AimConstraint");
    expectOneReadWritesAll(*aim, Aim::LocalEulerOutY, outputs);
    expectInputsDirtyOutputs(*aim, inputs, outputs);
}

// Wired as the rig wires it: the target's world matrix in, the angles out
// into the constrained transform's rotation channels.
TEST_F(ConstraintNodesTest, AimDrivesAConnectedTransform)
{
    auto* target = make<TransformNode>(L"Transform");
    auto* constrained = make<TransformNode>(L"Transform");
    Aim* aim = make<Aim>(L"AimConstraint");
    ASSERT_EQ(scene.connect(target->getWorldMatrixAttribute(), *aim->option<Aim::WorldIn>()), ConnectionSuccess);
    for (unsigned axis = 0; axis < 3; ++axis)
        ASSERT_EQ(scene.connect(*aim->getAttribute(Aim::LocalEulerOutX + axis),
                                *constrained->getAttribute(TransformNode::RotationX + axis)),
                  ConnectionSuccess);
    aim->option<Aim::UpVectorIn>()->setValue(translationOnly({0, 1, 0}));

    target->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(5);
    const Matrix34 world = constrained->getWorldMatrix();
    EXPECT_TRUE(nearVector(world.zAxis(), {1, 0, 0}, kTrigUlps));
    target->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(0);
    target->getAttribute(TransformNode::TranslationZ)->asFloat()->setValue(-5);
    EXPECT_TRUE(nearVector(constrained->getWorldMatrix().zAxis(), {0, 0, -1}, kTrigUlps));
}

// Point constraint.

TEST_F(ConstraintNodesTest, PointPutsTheTargetInTheParentsSpace)
{
    Matrix34 flat(0); // no axes: singular, used as it stands
    flat.translation().set(1, 2, 3);
    struct Case {
        const char* what;
        Vector3 target;
        Matrix34 parent;
        Vector3 expected;
    };
    const Case cases[] = {
        {"identity parent", {4, -5, 6}, Matrix34(1), {4, -5, 6}},
        {"moved parent", {4, 4, 4}, translationOnly({1, 2, 3}), {3, 2, 1}},
        // A quarter turn about Z takes local +X to world +Y.
        {"turned parent", {0, 2, 0}, rotationXYZ({0, 0, kPi / 2}), {2, 0, 0}},
        {"scaled parent", {4, 6, 8}, test::rowsMatrix({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), {2, 3, 4}},
        {"singular parent", {4, 4, 4}, flat, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Point* point = make<Point>(L"PointConstraint");
        point->option<Point::TargetWorld>()->setValue(translationOnly(c.target));
        point->option<Point::ConstraintParentWorld>()->setValue(c.parent);
        EXPECT_TRUE(nearVector(floats(*point, Point::ConstraintTranslateX), c.expected, kTrigUlps));
    }
}

TEST_F(ConstraintNodesTest, PointDependenciesAndOutputs)
{
    const unsigned inputs[] = {Point::TargetWorld, Point::ConstraintParentWorld};
    const unsigned outputs[] = {Point::ConstraintTranslateX, Point::ConstraintTranslateY, Point::ConstraintTranslateZ};
    Point* point = make<Point>(L"PointConstraint");
    expectOneReadWritesAll(*point, Point::ConstraintTranslateZ, outputs);
    expectInputsDirtyOutputs(*point, inputs, outputs);
}

// Kinematics constraint.

constexpr unsigned kKinematicsOutputs[] = {Kin::LocalTranslationOutX, Kin::LocalTranslationOutY,
                                           Kin::LocalTranslationOutZ, Kin::LocalEulerOutX,
                                           Kin::LocalEulerOutY,       Kin::LocalEulerOutZ,
                                           Kin::LocalMatrix};

struct BlendInput {
    Matrix34 matrix;
    float weight;
    Matrix34 offset = Matrix34(1);
};

struct BlendCase {
    const char* what;
    std::vector<BlendInput> inputs;
    bool normalize;
    Vector3 translation;
    Vector3 euler;
};

TEST_F(ConstraintNodesTest, KinematicsBlendsWeightedInputs)
{
    const Matrix34 identity(1);
    const Matrix34 turned = rotationXYZ({-170 * kDegree, 0, 0}, {2, 4, 6});
    const Matrix34 quarterZ = rotationXYZ({0, 0, kPi / 2}, {1, 0, 0});
    const Matrix34 lift = translationOnly({0, 1, 0});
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
        Kin* node = make<Kin>(L"KinematicsConstraint");
        for (const BlendInput& input : c.inputs)
            addInput(node->getInputMatrices(), input.matrix, input.weight, input.offset);
        node->option<Kin::NormalizeWeights>()->setValue(c.normalize);
        EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), c.translation, kTrigUlps));
        EXPECT_TRUE(nearVector(floats(*node, Kin::LocalEulerOutX), c.euler, kTrigUlps));
        EXPECT_TRUE(nearMatrix((*node->option<Kin::LocalMatrix>())(), rotationXYZ(c.euler, c.translation), kTrigUlps));
    }
}

TEST_F(ConstraintNodesTest, KinematicsExpressesTheBlendInTheParentsSpace)
{
    const Matrix34 parent = rotationXYZ({0.2f, 0.9f, -0.4f}, {3, -2, 1});
    const Matrix34 source = rotationXYZ({-0.6f, 0.3f, 1.2f}, {-4, 5, 2});
    Kin* node = make<Kin>(L"KinematicsConstraint");
    addInput(node->getInputMatrices(), source, 1);
    node->option<Kin::ParentWorldIn>()->setValue(parent);

    const Matrix34 local = (*node->option<Kin::LocalMatrix>())();
    EXPECT_TRUE(nearMatrix(local * parent, source, kTrigUlps));
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), local.translation()));
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalEulerOutX), local.toEulerXYZ()));
}

// Weights that sum to zero must not be divided by their sum: the quotients
// would be infinite or NaN and flow into every transform downstream.
TEST_F(ConstraintNodesTest, KinematicsNormalisingWeightsThatSumToZeroStaysFinite)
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
        KQP::Quat qa, qb;
        a.toQuat(qa);
        b.toQuat(qb);
        KQP::Quat q = qa;
        q += qb.scaled(-1.0f);
        q.normalise();
        cancelled = Matrix34(q);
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
        for (unsigned output = Kin::LocalTranslationOutX; output <= Kin::LocalEulerOutZ; ++output)
            EXPECT_TRUE(std::isfinite((*node->getAttribute(output)->asFloat())())) << "output " << output;
    }
}

// A transform fed by the constraint stays finite when the weights of a
// normalised blend go to zero, as when an animator fades every input out.
TEST_F(ConstraintNodesTest, KinematicsZeroWeightsKeepADownstreamTransformFinite)
{
    Kin* node = make<Kin>(L"KinematicsConstraint");
    auto* constrained = make<TransformNode>(L"Transform");
    for (unsigned axis = 0; axis < 3; ++axis) {
        ASSERT_EQ(scene.connect(*node->getAttribute(Kin::LocalTranslationOutX + axis),
                                *constrained->getAttribute(TransformNode::TranslationX + axis)),
                  ConnectionSuccess);
        ASSERT_EQ(scene.connect(*node->getAttribute(Kin::LocalEulerOutX + axis),
                                *constrained->getAttribute(TransformNode::RotationX + axis)),
                  ConnectionSuccess);
    }
    node->option<Kin::NormalizeWeights>()->setValue(true);
    MatrixWithWeightAttribute& input = addInput(node->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    EXPECT_TRUE(nearVector(constrained->getWorldMatrix().translation(), {1, 2, 3}));
    input.m_weight->setValue(0);
    const Matrix34 world = constrained->getWorldMatrix();
    EXPECT_TRUE(allFinite(world));
}

TEST_F(ConstraintNodesTest, KinematicsWithoutInputsKeepsItsOutputs)
{
    Kin* node = make<Kin>(L"KinematicsConstraint");
    addInput(node->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), {1, 2, 3}));
    node->getInputMatrices().resize(0);
    node->option<Kin::ParentWorldIn>()->setValue(translationOnly({5, 5, 5}));
    EXPECT_TRUE(node->option<Kin::LocalTranslationOutX>()->hasFlag(AttributeDirty));
    EXPECT_TRUE(nearVector(floats(*node, Kin::LocalTranslationOutX), {1, 2, 3}));
    EXPECT_TRUE(nearVector((*node->option<Kin::LocalMatrix>())().translation(), {1, 2, 3}));
}

TEST_F(ConstraintNodesTest, KinematicsDependenciesAndOutputs)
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
        m.change();
        for (unsigned output : kKinematicsOutputs)
            EXPECT_TRUE(node->getAttribute(output)->hasFlag(AttributeDirty)) << "output " << output;
    }
}

// Pin.

class PinNodeTest : public ConstraintNodesTest {
protected:
    void SetUp() override
    {
        pin = make<PinNode>(L"Pin");
        pinned = make<TransformNode>(L"Transform");
        matrices = make<TransformNode>(L"Transform");
        for (int axis = 0; axis < 3; ++axis) {
            pin->getTranslationTarget(axis) = *pinned->getAttribute(TransformNode::TranslationX + axis)->asFloat();
            pin->getEulerTarget(axis) = *pinned->getAttribute(TransformNode::RotationX + axis)->asFloat();
        }
        pin->getLocalMatrixTarget() = pinned->getLocalMatrixInput();
        pin->getWorldMatrixTarget() = matrices->getLocalMatrixInput();
    }

    Vector3 pinnedChannels(unsigned first) { return floats(*pinned, first); }

    PinNode* pin = nullptr;
    TransformNode* pinned = nullptr;
    /// Only its "LocalMatrixInput" is used, as the world matrix target.
    TransformNode* matrices = nullptr;
};

// The pin writes as soon as an input changes, without anyone reading it.
TEST_F(PinNodeTest, WritesTheBlendThroughItsPointersWhenAnInputChanges)
{
    const Matrix34 parent = rotationXYZ({0, 0, kPi / 2}, {1, 1, 0});
    const Matrix34 source = rotationXYZ({0.3f, 0.2f, -0.1f}, {4, 5, 6});
    pin->getParentWorldIn().setValue(parent);
    addInput(pin->getInputMatrices(), source, 1);
    pin->getEnabled().setValue(true);

    const Matrix34 local = source * inverseOf(parent);
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), local.translation(), kTrigUlps));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), local.toEulerXYZ(), kTrigUlps));
    EXPECT_TRUE(nearMatrix(pinned->getLocalMatrixInput()(), local, kTrigUlps));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), source, kTrigUlps));

    // Later changes of an element and of the parent are pushed the same way.
    pin->getInputMatrices()[0]->m_matrix->setValue(translationOnly({-1, 0, 2}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({-1, 0, 2}), kTrigUlps));
    pin->getParentWorldIn().setValue(translationOnly({1, 1, 1}));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {-2, -1, 1}, kTrigUlps));
}

// An input added to a working pin, and the values written into it, reach
// the targets at once, as every other change does.
TEST_F(PinNodeTest, PushesAnInputAddedWhileItWorks)
{
    addInput(pin->getInputMatrices(), translationOnly({2, 0, 0}), 1);
    pin->getEnabled().setValue(true);
    ASSERT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {2, 0, 0}));

    addInput(pin->getInputMatrices(), translationOnly({0, 4, 0}), 1);
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {2, 4, 0}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({2, 4, 0})));
}

// A pin is queued for its first update as soon as it enters a scene. When
// it is destroyed before any later change starts a walk, that walk, in
// whichever scene, must not reach the destroyed pin's attributes.
TEST(PinNodeLifetime, ADestroyedPinIsNoLongerQueuedForUpdate)
{
    {
        Scene first(L"First");
        ASSERT_NE(first.makeNode(L"Pin", L"Pin"), nullptr);
    }
    Scene second(L"Second");
    auto* transform = dynamic_cast<TransformNode*>(second.makeNode(L"Transform", L"Transform"));
    ASSERT_NE(transform, nullptr);
    transform->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(1); // runs a walk
    EXPECT_FLOAT_EQ(transform->getWorldMatrix().translation().x, 1.0f);
}

TEST_F(PinNodeTest, WritesNothingWhileDisabledOrWithoutInputs)
{
    struct Case {
        const char* what;
        bool enabled;
        bool withInput;
    };
    const Case cases[] = {{"disabled", false, true}, {"without inputs", true, false}};
    const Vector3 before(7, 8, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pin->getInputMatrices().resize(0);
        pin->getEnabled().setValue(false);
        for (unsigned axis = 0; axis < 3; ++axis) {
            pinned->getAttribute(TransformNode::TranslationX + axis)->asFloat()->setValue(before[int(axis)]);
            pinned->getAttribute(TransformNode::RotationX + axis)->asFloat()->setValue(before[int(axis)]);
        }
        pinned->getLocalMatrixInput().setValue(translationOnly(before));
        matrices->getLocalMatrixInput().setValue(translationOnly(before));

        pin->getEnabled().setValue(c.enabled);
        if (c.withInput)
            addInput(pin->getInputMatrices(), rotationXYZ({1, 0, 0}, {1, 2, 3}), 1);
        pin->getParentWorldIn().setValue(translationOnly({0, 0, 1}));

        EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), before));
        EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), before));
        EXPECT_TRUE(nearMatrix(pinned->getLocalMatrixInput()(), translationOnly(before)));
        EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly(before)));
        pin->getParentWorldIn().setValue(Matrix34(1));
    }
}

TEST_F(PinNodeTest, SkipsPointersWithoutATargetAndRefusesTargetsOfTheWrongKind)
{
    pin->getTranslationTarget(1) = nullptr;
    pin->getLocalMatrixTarget() = nullptr;
    pinned->getAttribute(TransformNode::TranslationY)->asFloat()->setValue(-3);
    addInput(pin->getInputMatrices(), translationOnly({1, 2, 3}), 1);
    pin->getEnabled().setValue(true);
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {1, -3, 3}));
    EXPECT_TRUE(nearMatrix(matrices->getLocalMatrixInput()(), translationOnly({1, 2, 3})));

    // A float pointer takes no matrix, a matrix pointer no float.
    pin->getEulerTarget(0).setValue(&pinned->getLocalMatrixInput());
    pin->getWorldMatrixTarget().setValue(pinned->getAttribute(TransformNode::ScaleX));
    EXPECT_EQ(pin->getEulerTarget(0)(), pinned->getAttribute(TransformNode::RotationX));
    EXPECT_EQ(pin->getWorldMatrixTarget()(), &matrices->getLocalMatrixInput());
}

TEST_F(PinNodeTest, NormalisingWeightsThatSumToZeroWritesFiniteValues)
{
    pin->getEnabled().setValue(true);
    pin->getNormalizeWeights().setValue(true);
    MatrixWithWeightAttribute& input = addInput(pin->getInputMatrices(), rotationXYZ({0.4f, 0, 0}, {1, 2, 3}), 1);
    input.m_weight->setValue(0);
    EXPECT_TRUE(allFinite(pinned->getLocalMatrixInput()()));
    EXPECT_TRUE(allFinite(matrices->getLocalMatrixInput()()));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::TranslationX), {0, 0, 0}));
    EXPECT_TRUE(nearVector(pinnedChannels(TransformNode::RotationX), {0, 0, 0}));
}

TEST_F(PinNodeTest, EveryInputAffectsTheEightPointers)
{
    for (unsigned input : {PinNode::InputMatrices, PinNode::ParentWorldIn, PinNode::NormalizeWeights,
                           PinNode::Enabled}) {
        std::vector<db::Attribute*> affected;
        pin->getAffectedAttributes(pin->getAttribute(input), affected);
        std::vector<db::Attribute*> expected;
        for (unsigned pointer = PinNode::LocalTranslationOutX; pointer <= PinNode::WorldMatrix; ++pointer)
            expected.push_back(pin->getAttribute(pointer));
        EXPECT_EQ(affected, expected) << "input " << input;
    }
    std::vector<db::Attribute*> none;
    pin->getAffectedAttributes(pin->getAttribute(PinNode::LocalMatrix), none);
    EXPECT_TRUE(none.empty());
}

/// `scene` saved as an XML document and opened again into a new scene.
/// Documents carry the product's identity, which the program sets at start
/// and the test sets for the round trip.
std::unique_ptr<Scene> reopened(Scene& scene)
{
    test::SceneLogger databaseLog;
    KQutils::BasicLogger* previous = db::getLogger();
    db::initLibrary(&databaseLog, L"Kalvora", L"2.1.0");
    struct Restore {
        KQutils::BasicLogger* logger;
        ~Restore() { db::initLibrary(logger, L"", L""); }
    } restore{previous};
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    EXPECT_TRUE(saver.save(scene));
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    std::unique_ptr<db::Node> node(loader.load());
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

// A saved pin comes back with its weighted inputs and with pointers to the
// loaded transform's attributes, and pushes into them again.
TEST_F(PinNodeTest, ASavedPinIsLoadedWithItsInputsAndTargets)
{
    pin->setName(L"Pinning");
    pinned->setName(L"Pinned");
    addInput(pin->getInputMatrices(), translationOnly({1, 2, 3}), 0.25f, translationOnly({0, 4, 0}));
    addInput(pin->getInputMatrices(), translationOnly({5, 6, 7}), 0.75f);
    pin->getNormalizeWeights().setValue(true);
    pin->getEnabled().setValue(true);

    std::unique_ptr<Scene> loaded = reopened(scene);
    ASSERT_NE(loaded, nullptr);
    auto* loadedPin = dynamic_cast<PinNode*>(loaded->findNode(L"|Pinning", true));
    auto* loadedPinned = dynamic_cast<TransformNode*>(loaded->findNode(L"|Pinned", true));
    ASSERT_TRUE(loadedPin && loadedPinned);
    ASSERT_EQ(loadedPin->getInputMatrices().size(), 2u);
    MatrixWithWeightAttribute& first = *loadedPin->getInputMatrices()[0];
    EXPECT_EQ((*first.m_weight)(), 0.25f);
    EXPECT_TRUE(nearMatrix((*first.m_offsetMatrix)(), translationOnly({0, 4, 0}), 0));
    EXPECT_TRUE(loadedPin->getNormalizeWeights()());
    EXPECT_EQ(loadedPin->getTranslationTarget(2)(), loadedPinned->getAttribute(TransformNode::TranslationZ));
    EXPECT_EQ(loadedPin->getLocalMatrixTarget()(), &loadedPinned->getLocalMatrixInput());

    first.m_weight->setValue(0.75f);
    EXPECT_TRUE(nearVector(floats(*loadedPinned, TransformNode::TranslationX), {3, 6, 5}, kTrigUlps));
}

// Mirror constraint.

class MirrorConstraintTest : public ConstraintNodesTest {
protected:
    void SetUp() override { mirror = make<Mirror>(L"MirrorConstraint"); }
    Vector3 rotation() { return floats(*mirror, Mirror::RotationX); }
    template <unsigned First>
    void setChannels(const Vector3& v)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
            mirror->getAttribute(First + axis)->asFloat()->setValue(v[int(axis)]);
    }

    Mirror* mirror = nullptr;
};

TEST_F(MirrorConstraintTest, AllDefaultsGiveZeroAngles)
{
    EXPECT_TRUE(nearVector(rotation(), {0, 0, 0}, kTrigUlps));
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), Matrix34(1), 0));
}

// Input x Mx x A x Mx cancels its own mirror when the source sits at its
// bind pose, leaving Bind x A relative to the parent.
TEST_F(MirrorConstraintTest, SourceAtItsBindPoseGivesTheBindRelativeToTheParent)
{
    const Matrix34 bind = rotationXYZ({0.3f, -0.5f, 0.8f}, {1, 2, 3});
    const Matrix34 sourceBind = rotationXYZ({-0.2f, 0.1f, 0.6f}, {-1, 4, 0});
    const Matrix34 parent = rotationXYZ({0.1f, 0.2f, -0.3f}, {0, 1, 0});
    struct Case {
        Mirror::MirrorAxisValue axis;
        Matrix34 axisRotation;
    };
    const Case cases[] = {
        {Mirror::MirrorX, Matrix34(1)},
        {Mirror::MirrorY, rotationXYZ({0, 0, kPi})},
        {Mirror::MirrorZ, rotationXYZ({0, kPi, 0})},
    };
    mirror->option<Mirror::Bind>()->setValue(bind);
    mirror->option<Mirror::InverseMirrorBind>()->setValue(inverseOf(sourceBind));
    mirror->option<Mirror::Input>()->setValue(sourceBind);
    mirror->option<Mirror::ParentWorldIn>()->setValue(parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        mirror->option<Mirror::MirrorAxis>()->setValue(c.axis);
        const Matrix34 expected = bind * c.axisRotation * inverseOf(parent);
        EXPECT_TRUE(nearVector(rotation(), expected.toEulerXYZ(), kTrigUlps));
        EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), c.axisRotation, kTrigUlps));
    }
}

// Mirrored across the plane x = 0: a turn about X stays, turns about Y and
// Z change sign.
TEST_F(MirrorConstraintTest, MirrorXReflectsTheSourcesTurnsAcrossTheYZPlane)
{
    struct Case {
        Vector3 source, mirrored;
    };
    const Case cases[] = {
        {{0.3f, 0, 0}, {0.3f, 0, 0}},
        {{0, 0.4f, 0}, {0, -0.4f, 0}},
        {{0, 0, 0.5f}, {0, 0, -0.5f}},
        {{0.3f, 0.4f, 0.5f}, {0.3f, -0.4f, -0.5f}},
    };
    for (const Case& c : cases) {
        mirror->option<Mirror::Input>()->setValue(rotationXYZ(c.source, {1, 2, 3}));
        EXPECT_TRUE(nearVector(rotation(), c.mirrored, kTrigUlps)) << c.source.x << " " << c.source.y;
    }
}

// The pre- and post-rotations are taken out of the result, so that the
// constrained transform's own channels rebuild the mirrored frame.
TEST_F(MirrorConstraintTest, TakesOutThePreAndPostRotations)
{
    const Vector3 pre(0.2f, -0.1f, 0.3f), post(-0.4f, 0.25f, 0.1f), own(0.6f, 0.3f, -0.2f);
    mirror->option<Mirror::Bind>()->setValue(rotationXYZ(post) * rotationXYZ(own) * rotationXYZ(pre));
    setChannels<Mirror::PreRotationX>(pre);
    setChannels<Mirror::PostRotationX>(post);
    setChannels<Mirror::PreTranslationX>({5, 6, 7});
    EXPECT_TRUE(nearVector(rotation(), own, kTrigUlps));
}

TEST_F(MirrorConstraintTest, AChangedAxisIsRebuiltAndAnUnknownOneKeepsTheLastRotation)
{
    (*mirror->option<Mirror::RotationX>())();
    mirror->option<Mirror::MirrorAxis>()->setValue(Mirror::MirrorZ);
    EXPECT_TRUE(mirror->option<Mirror::RotationX>()->hasFlag(AttributeDirty));
    // With every other input at its default the result is the axis
    // rotation itself, a half turn about Y (its angles are near +-pi, so
    // the matrices are compared).
    const Vector3 turned = rotation();
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), rotationXYZ({0, kPi, 0}), kTrigUlps));
    EXPECT_TRUE(nearMatrix(rotationXYZ(turned), rotationXYZ({0, kPi, 0}), kTrigUlps));

    mirror->option<Mirror::MirrorAxis>()->setValue(7);
    EXPECT_TRUE(nearVector(rotation(), turned));
    EXPECT_TRUE(nearMatrix(mirror->getAxisRotation(), rotationXYZ({0, kPi, 0}), kTrigUlps));
}

TEST_F(MirrorConstraintTest, DependenciesAndOutputs)
{
    const unsigned outputs[] = {Mirror::RotationX, Mirror::RotationY, Mirror::RotationZ};
    expectOneReadWritesAll(*mirror, Mirror::RotationZ, outputs);
    std::vector<unsigned> inputs;
    for (unsigned input = Mirror::ParentWorldIn; input <= Mirror::Input; ++input)
        inputs.push_back(input);
    inputs.push_back(Mirror::MirrorAxis);
    expectInputsDirtyOutputs(*mirror, inputs, outputs);
}

} // namespace
} // namespace sg
