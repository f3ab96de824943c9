/*
 * Pins down five constraint node types and checks what two of them compute. The table tests
 * compare each definition's members with literal rows, so a changed index, name or default fails
 * here, and a recording visitor shows through which entries each type is visited. The numeric
 * tests create aim and point constraints in the fixture's scene, write matrices into their inputs
 * and read three neighbouring float outputs, the read being what brings them up to date. Expected
 * values are worked out by hand or rebuilt from the same vectors, and compared within kTrigUlps.
 * Further tests follow the dirty flags from inputs to outputs.
 */
#include "scenegraph/nodetypes/AimConstraintNode.h"
#include "scenegraph/nodetypes/KinematicsConstraintNode.h"
#include "scenegraph/nodetypes/MirrorConstraintNode.h"
#include "scenegraph/nodetypes/PinNode.h"
#include "scenegraph/nodetypes/PointConstraintNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "scenegraph/tests/nodetypes/ConstraintTestSupport.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace sg {
namespace constraint_nodes_test {

using Aim = AimConstraintNode;
using Point = PointConstraintNode;
using test::floatRow;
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

/// Checks that member `index` of `def` is the array of weighted matrices.
void expectWeightedMatrixArray(db::NodeDef& def, unsigned index)
{
    // Two types share this helper, so the trace names the one that failed.
    SCOPED_TRACE(def.getClassID());
    const db::AttributeDef* member = def.getAttributeDef(index);
    // The ASSERTs stop before a null pointer is followed below. They leave only this helper, so
    // the calling test still goes on to its plain rows.
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getName(), L"InputMatrices");
    ASSERT_NE(member->asAttributeArray(), nullptr);
    EXPECT_EQ(member->getUnits(), 0);
    EXPECT_FALSE(member->hasFlag(~0));
    const db::AttributeDef& element = member->asAttributeArray()->getElementDef();
    // The member itself only tells that it is an array; the class of its elements shows in the
    // element definition, hence the cast.
    EXPECT_NE(dynamic_cast<const MatrixWithWeightAttributeDef*>(&element), nullptr);
    EXPECT_EQ(element.getName(), L"");
    EXPECT_FALSE(element.hasFlag(~0));
}

// The types derive straight from Node::Def and their own members start at index 8, after the
// inherited ones. Another member in Node::Def would therefore shift every table here.
TEST(ConstraintNodeTypes, GoldenTables)
{
    // The three angles need consecutive indices: floats() and the wiring in
    // AimDrivesAConnectedTransform reach Y and Z by adding 1 and 2 to LocalEulerOutX.
    const test::GoldenRow aimRows[] = {
        {8, L"WorldIn", db::AT_MATRIX34},
        {9, L"UpVectorIn", db::AT_MATRIX34},
        {10, L"ParentWorldIn", db::AT_MATRIX34},
        floatRow(11, L"LocalEulerOutX", 0),
        floatRow(12, L"LocalEulerOutY", 0),
        floatRow(13, L"LocalEulerOutZ", 0),
    };
    // The translation outputs must stay neighbours too, since they are read with floats() from
    // ConstraintTranslateX on.
    const test::GoldenRow pointRows[] = {
        {8, L"TargetWorld", db::AT_MATRIX34},
        {9, L"ConstraintParentWorld", db::AT_MATRIX34},
        floatRow(10, L"ConstraintTranslateX", 0),
        floatRow(11, L"ConstraintTranslateY", 0),
        floatRow(12, L"ConstraintTranslateZ", 0),
    };
    // Spelled out as a number, so that a change of the published flag bit makes the rows fail
    // instead of moving along with them.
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
    // These types have plain members only, so the shared check can take their rows whole.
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
    // Members 10 to 16 have the same names as in the kinematics table but are pointers, not floats
    // and a matrix. WorldMatrix takes index 17, which moves NormalizeWeights from 17 to 18.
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
        // A span does not own its rows, so the row arrays above have to outlive the table.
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
        // The plain rows start at 9: eight inherited members, then the array at 8 that the line
        // above has checked.
        test::expectOptionRows(t.def, 9, t.rows);
    }

    EXPECT_EQ(std::size(MirrorConstraintNode::MirrorAxisTokens), 3u);
    EXPECT_STREQ(MirrorConstraintNode::MirrorAxisTokens[2], L"MirrorZ");
}

// The aim, point and kinematics constraints are visited through their own
// entries; the pin and the mirror constraint through the scene node's.
TEST(ConstraintNodeTypes, VisitorEntries)
{
    // The post entry of the plain node is not overridden, so the pin and the mirror each leave a
    // single "node" without a closing "/node". Each override returns true.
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
    // Visiting needs no scene, so the nodes can simply live on the stack.
    AimConstraintNode aim;
    PointConstraintNode point;
    KinematicsConstraintNode kinematics;
    PinNode pin;
    MirrorConstraintNode mirror;
    // The calls go through Node pointers, so each type has to pick its entry by itself. The order
    // of this list is the order of the expected names.
    for (Node* node : std::initializer_list<Node*>{&aim, &point, &kinematics, &pin, &mirror}) {
        node->sgPreAccept(recorder);
        node->sgPostAccept(recorder);
    }
    const std::vector<std::string> expected = {"aim", "/aim", "point", "/point", "kinematics", "/kinematics",
                                               "node", "node"};
    // Converted to strings so that the texts are compared and not the addresses of the literals.
    EXPECT_EQ(std::vector<std::string>(recorder.seen.begin(), recorder.seen.end()), expected);
}

class ConstraintNodesTest : public test::ConstraintFixture {};

// Aim constraint.

struct AimCase {
    const char* what;
    // Positions in the world, not directions: each becomes the translation of an input matrix, and
    // the aim measures both from the parent's origin.
    Vector3 target, up;
    Matrix34 parent;
    // The angles about X, Y and Z in radians, as rotationXYZ takes them.
    Vector3 expected;
};

// The expected frame has Z = normalise(target - parent origin) and X = normalise(up x Z), with up
// also taken from the parent's origin; the angles are that frame seen from the parent. For the
// target (5, 0, 0) with up (0, 1, 0), Z is (1, 0, 0) and X is (0, 0, -1), which is a turn of pi /
// 2 about Y. For the moved parent the differences are (0, 0, 5) and (0, 2, 0), so nothing turns.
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
        // A new node for each case keeps the values of the previous case out of the result.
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
    // Three different angles and an offset, so that a swapped axis or a parent left out of the
    // computation shows up in the result.
    const Matrix34 parent = rotationXYZ({0.4f, -0.7f, 1.1f}, {2, -1, 3});
    const Vector3 target(-3, 4, 7), up(2, 9, 3);
    Aim* aim = make<Aim>(L"AimConstraint");
    aim->option<Aim::WorldIn>()->setValue(translationOnly(target));
    aim->option<Aim::UpVectorIn>()->setValue(translationOnly(up));
    aim->option<Aim::ParentWorldIn>()->setValue(parent);

    const Vector3 angles = floats(*aim, Aim::LocalEulerOutX);
    // Vectors are rows here, so the local matrix stands left of the parent's. The local matrix has
    // no translation, and only the axes are compared.
    const Matrix34 world = rotationXYZ(angles) * parent;
    Vector3 toTarget = target - parent.translation();
    toTarget.normalise();
    Vector3 upDirection = up - parent.translation();
    upDirection.normalise();
    // The cross product of two unit vectors is shorter than 1 unless they are square to each
    // other, so it is normalised again. Here the target lies at (-5, 5, 4) and the up object at
    // (0, 10, 0) from the parent, which gives a side along (4, 0, 5).
    Vector3 side;
    side.cross(upDirection, toTarget);
    side.normalise();
    // Z and X are enough: in a pure rotation they determine Y.
    EXPECT_TRUE(nearVector(world.zAxis(), toTarget, kTrigUlps));
    EXPECT_TRUE(nearVector(world.xAxis(), side, kTrigUlps));
}

TEST_F(ConstraintNodesTest, AimDependenciesAndOutputs)
{
    const unsigned inputs[] = {Aim::WorldIn, Aim::UpVectorIn, Aim::ParentWorldIn};
    const unsigned outputs[] = {Aim::LocalEulerOutX, Aim::LocalEulerOutY, Aim::LocalEulerOutZ};
    Aim* aim = make<Aim>(L"AimConstraint");
    // Has to come first, as it expects the outputs still dirty, the way a new node has them.
    // Asking for the middle angle shows that one computation writes its neighbours on both sides.
    expectOneReadWritesAll(*aim, Aim::LocalEulerOutY, outputs);
    // Each input is changed only after the outputs were updated again, so a dirty flag left by one
    // input cannot pass for the effect of the next.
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
    // Relies on consecutive indices on both sides, the angle outputs and the transform's rotation
    // channels.
    for (unsigned axis = 0; axis < 3; ++axis)
        ASSERT_EQ(scene.connect(*aim->getAttribute(Aim::LocalEulerOutX + axis),
                                *constrained->getAttribute(TransformNode::RotationX + axis)),
                  ConnectionSuccess);
    // ParentWorldIn keeps its default, so the angles are also those of the constrained transform
    // in the world.
    aim->option<Aim::UpVectorIn>()->setValue(translationOnly({0, 1, 0}));

    // The target moves only after the wiring, so the new position has to travel through both
    // connections when the world matrix is read.
    target->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(5);
    const Matrix34 world = constrained->getWorldMatrix();
    EXPECT_TRUE(nearVector(world.zAxis(), {1, 0, 0}, kTrigUlps));
    target->getAttribute(TransformNode::TranslationX)->asFloat()->setValue(0);
    // The second move comes after a finished read and so tests that old results are dropped. A
    // half turn about Y can be written as (0, pi, 0) or (pi, 0, pi), so the axis is compared and
    // not the angles.
    target->getAttribute(TransformNode::TranslationZ)->asFloat()->setValue(-5);
    EXPECT_TRUE(nearVector(constrained->getWorldMatrix().zAxis(), {0, 0, -1}, kTrigUlps));
}

// Point constraint.

TEST_F(ConstraintNodesTest, PointPutsTheTargetInTheParentsSpace)
{
    Matrix34 flat(0); // no axes: singular, used as it stands
    // With zero axes the target (4, 4, 4) contributes nothing to the product and only this
    // translation is left, hence (1, 2, 3) in the last case. An inverted moved parent would give
    // (3, 2, 1) instead.
    flat.translation().set(1, 2, 3);
    struct Case {
        const char* what;
        Vector3 target;
        Matrix34 parent;
        Vector3 expected;
    };
    // The target's position is multiplied by the parent's inverse: the moved parent gives (4 - 1,
    // 4 - 2, 4 - 3) = (3, 2, 1), the one scaled by 2 halves (4, 6, 8) to (2, 3, 4).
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
    // Needs the untouched node, so it runs before the input check. The last output is asked for,
    // and the two before it must be written as well.
    expectOneReadWritesAll(*point, Point::ConstraintTranslateZ, outputs);
    expectInputsDirtyOutputs(*point, inputs, outputs);
}

} // namespace constraint_nodes_test
} // namespace sg
