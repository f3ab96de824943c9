/*
 * Checks how a trajectory node turns stored translation and rotation keys into a position and an
 * orientation along a path. Most tests build a node in the fixture's scene, add keys with
 * `addKey`, then evaluate it and compare with numbers that can be worked out by hand, usually on a
 * straight path of length 4. A probe subclass opens protected look-ups and the stale state of the
 * caches, so the tests can see both the results and which derived data a change discards. The same
 * keys feed the order arrays, the position curve, the arc lengths, the rotation curve and finally
 * the node's derived attributes. The remaining tests cover the published attribute table,
 * visitors, undo, saving and loading, and picking.
 */
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include "database/Library.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/changes/Database.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/nodetypes/TransformNodes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace sg {
namespace trajectory_node_test {

using T = TrajectoryNode;
using KQP::Quat;
using KQP::Vector3;
using test::floatRow;
using test::nearVector;

// The first two are flag masks: they go in the last argument of `floatRow`, and `kDerived` is also
// passed to `hasFlag`. `kLinearUnit` goes in the argument before the flags, so it must not be
// combined with them.
constexpr int kDerived = 16;
constexpr int kAnimatable = 64;
constexpr int kLinearUnit = 5;

/// Exposes the protected operations that tests look through.
class TrajectoryProbe : public TrajectoryNode {
public:
    using TrajectoryNode::getFirstRotationKeyframeIndex;
    using TrajectoryNode::getFirstTranslationKeyframeIndex;
    using TrajectoryNode::getHelperSpline_position;
    using TrajectoryNode::getLastRotationKeyframeIndex;
    using TrajectoryNode::getLastTranslationKeyframeIndex;
    using TrajectoryNode::getNextRotationKeyframeIndex;
    using TrajectoryNode::getNextTranslationKeyframeIndex;
    using TrajectoryNode::getQuaternionFromAttributes;
    using TrajectoryNode::getStaleState;
    using TrajectoryNode::StaleState;
    using TrajectoryNode::TrajectoryNode;
};

// Written as a brace list by the tests, so the order of the fields matters. `order` is the key's
// order index, which decides its place on the path and is unrelated to the storage index it gets
// when added. `in` and `out` are control points in the same space as `point`, not offsets from it.
struct TranslationKey {
    int order;
    Vector3 point;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    Vector3 in = Vector3(0, 0, 0);
    Vector3 out = Vector3(0, 0, 0);
};

// `attachPoint` is measured in the curve's parameter, where a whole step leads from one
// translation key to the next. With three translation keys, 1.5 lies between the second and the
// third. `in` and `out` are rates of turning about the axes, not points as in `TranslationKey`.
struct RotationKey {
    float attachPoint;
    Quat rotation;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    Vector3 in = Vector3(0, 0, 0);
    Vector3 out = Vector3(0, 0, 0);
};

// Appends the key, so its storage index is the number of translation keys the node had before. The
// element belongs to the node's array, and the returned reference lets a test edit the key later.
// The members are set one at a time after the key has joined the node, which makes one call
// several changes.
TranslationKeyframeAttribute& addKey(TrajectoryNode& node, const TranslationKey& k)
{
    TranslationKeyframeAttribute* key = node.getTranslationKeyframes().add(false);
    key->m_orderIndex->setValue(k.order);
    key->m_translation->setValue(k.point);
    key->m_inputTangentControlPoint->setValue(k.in);
    key->m_outputTangentControlPoint->setValue(k.out);
    key->m_interpolationType->setValue(static_cast<int>(k.interpolation));
    return *key;
}

// The rotation counterpart. Callers spell out `RotationKey{...}` to select it, while the bare
// brace lists in these tests make translation keys.
RotationKeyframeAttribute& addKey(TrajectoryNode& node, const RotationKey& k)
{
    RotationKeyframeAttribute* key = node.getRotationKeyframes().add(false);
    key->m_attachPoint->setValue(k.attachPoint);
    key->m_quaternion->setValue(k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w);
    key->m_inputTangent->setValue(k.in);
    key->m_outputTangent->setValue(k.out);
    key->m_interpolationType->setValue(static_cast<int>(k.interpolation));
    return *key;
}

/// A rotation by `angle` about z.
Quat aboutZ(float angle) { return Quat(0, 0, std::sin(angle / 2), std::cos(angle / 2)); }

::testing::AssertionResult nearQuat(const Quat& actual, const Quat& expected, float tolerance)
{
    // The largest difference of a component decides. A quaternion and its negation count as
    // different here although they describe the same rotation, so the expected sign matters.
    const float d = std::max({std::fabs(actual.x - expected.x), std::fabs(actual.y - expected.y),
                              std::fabs(actual.z - expected.z), std::fabs(actual.w - expected.w)});
    // The comparison includes equality, so a tolerance of 0 asks for the exact values. Tests use
    // that where a key's rotation must be handed through unchanged.
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                         << ") expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ")";
}

::testing::AssertionResult closeVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    // Tests pass a tolerance of 0 where the result should be a stored or zeroed vector, and a
    // small one where it comes out of the curve or the arc-length map.
    if (KQP::equals(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Gives the tests nodes that sit in a scene, which the undo and the save tests depend on. The
// returned references stay usable while the node remains in the scene's root list.
class TrajectoryFixture : public test::SceneFixture {
protected:
    TrajectoryProbe& makeTrajectory(const wchar_t* name = L"Path")
    {
        // The node is handed to the scene's root list and no test deletes it. Calling this
        // repeatedly in one test adds further nodes, by default with the same name.
        auto* node = new TrajectoryProbe(name);
        scene.getRootNodes().add(node);
        return *node;
    }
    /// The straight path of two linear keys (0, 0, 0) and (4, 0, 0).
    TrajectoryProbe& makeStraightPath()
    {
        // Order indices 0 and 1 equal the curve's parameters at the two keys, and the length is 4.
        // A fraction t of the length is therefore x = 4t, and on this path the parameter and the
        // fraction of the length agree. Many expected values below rest on these numbers.
        TrajectoryProbe& path = makeTrajectory();
        addKey(path, {0, Vector3(0, 0, 0)});
        addKey(path, {1, Vector3(4, 0, 0)});
        return path;
    }
};

// The definition.

/// The array members, checked by the class of their elements.
struct ArrayRow {
    // `isElement` tests the C++ class of the element definition, because the three arrays share
    // one attribute type and could not be told apart by it.
    unsigned index;
    const wchar_t* name;
    std::function<bool(const db::AttributeDef&)> isElement;
};

// Needs no scene, since it reads the static definition. Indices 51 to 88 are covered without a gap
// by the plain rows, the three attribute arrays and the arrays at 72 to 74, so moving or inserting
// an attribute shows up here.
TEST(TrajectoryNodeType, PublishesItsRowsAndArrays)
{
    EXPECT_EQ(T::Def.getClassID(), L"Trajectory");
    EXPECT_EQ(T::Def.getSuperClass(), &TransformNode::Def);
    EXPECT_FALSE(T::Def.isAbstract());
    // Columns are index, name, type or default, then what the type needs. For the infinity modes
    // the order of the names matters too, because the modes are stored as integers.
    const test::GoldenRow rows[] = {
        floatRow(51, L"InputValue", 0, 0, kAnimatable),
        {52, L"InputUnits", db::AT_INT, 0, test::kSmallestInt, test::kLargestInt},
        {53, L"OutputUnits", db::AT_INT, 0, test::kSmallestInt, test::kLargestInt},
        test::enumRow(54, L"PreInfinity", 0, {L"constant", L"linear", L"cyclic", L"reverseCyclic", L"offsetCyclic"}),
        test::enumRow(55, L"PostInfinity", 0, {L"constant", L"linear", L"cyclic", L"reverseCyclic", L"offsetCyclic"}),
        test::boolRow(56, L"IsTranslationCurveSampled", false),
        floatRow(57, L"InterpolationTangentsCoeff", 1, 0, kAnimatable),
        test::boolRow(59, L"IsRotationCurveSampled", false),
        floatRow(61, L"MaxArcLength", 0, kLinearUnit, kDerived),
        test::boolRow(62, L"UseSafeGuards", true),
        floatRow(64, L"TimingCurveFirstKeyTime", 0, 0, kDerived),
        floatRow(65, L"TimingCurveLastKeyTime", 0, 0, kDerived),
        {66, L"TimingHandlesNumber", db::AT_INT, 20, test::kSmallestInt, test::kLargestInt},
        test::boolRow(67, L"TimingEnforceMonotonic", true),
        test::boolRow(68, L"TimingPreserveTips", true),
        floatRow(69, L"TimingTipsDropoffRange", 0.05f, kLinearUnit),
        floatRow(70, L"TimingTipsDropoffPinch", 1),
        floatRow(71, L"TimingTipsDropoffBubble", 0),
        test::enumRow(75, L"SmartEditing", 0, {L"retainFeel", L"retainConstraints", L"notUsed"}),
        test::boolRow(76, L"PaintOnCurve", false),
        {77, L"PaintThicknessVerticesNum", db::AT_INT, 20, test::kSmallestInt, test::kLargestInt},
        floatRow(78, L"PaintCurveRadius", 0.02f),
        {79, L"PaintAnimationName", db::AT_STRING},
        {80, L"LocalCurveMatrix", db::AT_MATRIX34},
        {81, L"WorldCurveMatrix", db::AT_MATRIX34},
        test::boolRow(82, L"ShowCurrentFrame", false),
        test::boolRow(83, L"ShowTranslationHandles", false),
        test::boolRow(84, L"ShowRotationCurves", false),
        test::boolRow(85, L"ShowRotationKeys", false),
        test::boolRow(86, L"ShowRotationHandles", false),
        test::boolRow(87, L"ShowTiming", false),
        test::boolRow(88, L"ShowSafeGuards", false),
    };
    const ArrayRow arrays[] = {
        {58, L"TranslationKeyframesArray",
         [](const db::AttributeDef& e) { return dynamic_cast<const TranslationKeyframeAttributeDef*>(&e) != nullptr; }},
        {60, L"RotationKeyframesArray",
         [](const db::AttributeDef& e) { return dynamic_cast<const RotationKeyframeAttributeDef*>(&e) != nullptr; }},
        {63, L"SafeGuardsArray",
         [](const db::AttributeDef& e) { return dynamic_cast<const SafeGuardAttributeDef*>(&e) != nullptr; }},
    };
    // A count of 89 means the last index is 88. This is an assertion that stops the test, because
    // the loops below dereference the definition found at each index.
    ASSERT_EQ(T::Def.getAttributeDefCount(), 89);
    for (const test::GoldenRow& row : rows)
        test::detail::expectPlainRow(T::Def, row);
    for (const ArrayRow& row : arrays) {
        SCOPED_TRACE(testing::Message() << "row " << row.index);
        const db::AttributeDef& def = *T::Def.getAttributeDef(row.index);
        EXPECT_EQ(def.getName(), row.name);
        // Stops the test on a wrong type, since the result of `asAttributeArray` is dereferenced
        // two lines on.
        ASSERT_EQ(def.getAttributeType(), db::AT_ATTRIBUTE_ARRAY);
        // A mask with all bits set asks whether there is any flag at all, so the array must be
        // neither derived nor animatable. The same check is made on its element.
        EXPECT_FALSE(def.hasFlag(~0));
        const db::AttributeDef& element = def.asAttributeArray()->getElementDef();
        EXPECT_TRUE(row.isElement(element));
        EXPECT_EQ(element.getName(), L"");
        EXPECT_FALSE(element.hasFlag(~0));
    }
    // These two arrays are alike except for their names, which are checked after the loop. Both
    // are derived, so their values come from the node's compute and not from the user.
    for (unsigned index : {72u, 73u}) {
        const db::AttributeDef& def = *T::Def.getAttributeDef(index);
        ASSERT_EQ(def.getAttributeType(), db::AT_FLOAT_ARRAY);
        EXPECT_TRUE(def.hasFlag(kDerived));
        EXPECT_EQ(def.asFloatArray()->getDefaultElement(), 0.0f);
        // The lower bound is the negated `FLT_MAX`; `FLT_MIN` would be the smallest positive
        // normal number and would rule out negative elements.
        EXPECT_EQ(def.asFloatArray()->getMinElement(), -FLT_MAX);
        EXPECT_EQ(def.asFloatArray()->getMaxElement(), FLT_MAX);
    }
    EXPECT_EQ(T::Def.getAttributeDef(72)->getName(), L"TimingHandlesTimesArray");
    EXPECT_EQ(T::Def.getAttributeDef(73)->getName(), L"TimingHandlesArcLengthsArray");
    const db::AttributeDef& positions = *T::Def.getAttributeDef(74);
    EXPECT_EQ(positions.getName(), L"TimingHandlesPositionsArray");
    ASSERT_EQ(positions.getAttributeType(), db::AT_VECTOR3_ARRAY);
    EXPECT_TRUE(positions.hasFlag(kDerived));
}

// Creation goes through the class name instead of the constructor, the way a loader has to make
// nodes. The result must be usable both as a transform and through the separate curve base, hence
// the cast to `CurveNodeBase`.
TEST_F(TrajectoryFixture, IsMadeByClassIdentifierAsATransformAndCurveNode)
{
    db::Node* made = scene.makeNode(L"Trajectory", L"Made");
    auto* trajectory = dynamic_cast<TrajectoryNode*>(made);
    ASSERT_NE(trajectory, nullptr);
    EXPECT_NE(dynamic_cast<CurveNodeBase*>(made), nullptr);
    EXPECT_TRUE(made->isOfType(TransformNode::Def));
    EXPECT_EQ(trajectory->getTranslationKeyframeNum(), 0);
    // A node without keys answers with a single -1, not with an empty array. Code that walks the
    // order has to expect this entry.
    EXPECT_EQ(trajectory->getTranslationKeysOrderArray(), std::vector<int>{-1});
}

/// Counts the visits a trajectory answers to.
class TrajectoryCounter : public SceneVisitor {
public:
    // The comma expression counts the visit and then yields true, which the test expects to get
    // back from the accept calls.
    bool preVisitTrajectoryNode(TrajectoryNode*) override { return ++pre, true; }
    bool postVisitTrajectoryNode(TrajectoryNode*) override { return ++post, true; }
    bool preVisitTransformNode(TransformNode*) override { return ++transforms, true; }
    int pre = 0, post = 0, transforms = 0;
};

// The transform counter has to stay at 0: a trajectory is also a transform, so an accept inherited
// without an override would be counted there instead.
TEST_F(TrajectoryFixture, VisitorMeetsTrajectoriesThroughTheirOwnEntries)
{
    TrajectoryProbe& path = makeTrajectory();
    TrajectoryCounter counter;
    EXPECT_TRUE(path.sgPreAccept(counter));
    EXPECT_TRUE(path.sgPostAccept(counter));
    EXPECT_EQ(counter.pre, 1);
    EXPECT_EQ(counter.post, 1);
    EXPECT_EQ(counter.transforms, 0);
}

// Key order.

TEST_F(TrajectoryFixture, OrdersTranslationKeysByOrderIndex)
{
    // `order` lists storage indices in path order. For stored order indices 10, -3, 4 the smallest
    // is at storage 1, then 4 at storage 2, then 10 at storage 0, which gives 1, 2, 0. The order
    // indices may have gaps and be negative, as only their comparison counts.
    struct Case {
        const char* what;
        std::vector<int> orderIndices;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"no keys", {}, {-1}},
        {"one key", {7}, {0}},
        {"stored 2, 0, 1", {2, 0, 1}, {1, 2, 0}},
        {"gaps and negatives", {10, -3, 4}, {1, 2, 0}},
        // The second key sharing 0 is never reached; nothing past the end is read.
        {"a shared order index", {0, 0, 1}, {0, 2}},
        {"all shared", {3, 3, 3}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrajectoryProbe& path = makeTrajectory();
        for (int index : c.orderIndices)
            addKey(path, {index, Vector3(float(index), 0, 0)});
        // The number of keys counts those sharing an order index too. Three keys that all hold 3
        // give a count of 3 but an order of length 1.
        EXPECT_EQ(path.getTranslationKeyframeNum(), int(c.orderIndices.size()));
        EXPECT_EQ(path.getTranslationKeysOrderArray(), c.order);
        // The curve and the tangents stay within the keys reached.
        Vector3 p;
        // The result is ignored on purpose, because some of the cases have no path to evaluate.
        // What matters is that the call copes with an order shorter than the key array.
        path.computePosition(0.5, p, 0.01);
        Vector3 handle;
        // Ordinals count places in the path order, so the size of the order is one past the last.
        // With three keys sharing one index, ordinal 1 is already refused although storage index 1
        // exists.
        EXPECT_FALSE(path.getTranslationInputTangentControlPoint(int(c.order.size()), handle));
    }
}

// The translation order is built by sorting; it must match the walk from
// the first key through each next one, duplicates and gaps included.
TEST_F(TrajectoryFixture, TranslationOrderAgreesWithTheWalkFromKeyToKey)
{
    // For 5, 1, 3, 1 the walk begins at storage 1, the first holder of the value 1, then goes to 2
    // and 0. The twelve-key list holds eight distinct values, so the order has eight entries: 1,
    // 2, 9, 6, 0, 8, 4, 11.
    for (const std::vector<int>& values :
         {std::vector<int>{}, {4}, {5, 1, 3, 1}, {2, 2, 2}, {7, -3, 0, 7, 12, -3, 5, 0, 9, 1, 1, 40}}) {
        TrajectoryProbe& path = makeTrajectory();
        for (int value : values)
            addKey(path, {value, Vector3(0, 0, 0)});
        // With no keys the first index is -1, so the walk is a single -1 and the loop is not
        // entered. That equals what the order array holds for an empty node.
        std::vector<int> walk{path.getFirstTranslationKeyframeIndex()};
        while (walk.back() >= 0) {
            const int next = path.getNextTranslationKeyframeIndex(walk.back());
            // Leaves before the end mark is stored, so a walk over existing keys does not finish
            // with -1.
            if (next < 0)
                break;
            walk.push_back(next);
        }
        EXPECT_EQ(path.getTranslationKeysOrderArray(), walk) << values.size() << " keys";
    }
}

// The keys hold 5, 1, 3, 1 at storage 0 to 3. First, last and next take and return storage
// indices, while `isTranslationKeyframe` takes an order index and returns a storage index.
TEST_F(TrajectoryFixture, AnswersFirstLastNextAndLookUps)
{
    TrajectoryProbe& path = makeTrajectory();
    for (int index : {5, 1, 3, 1})
        addKey(path, {index, Vector3(0, 0, 0)});
    EXPECT_EQ(path.getFirstTranslationKeyframeIndex(), 1);
    EXPECT_EQ(path.getLastTranslationKeyframeIndex(), 0);
    EXPECT_EQ(path.getNextTranslationKeyframeIndex(1), 2);
    EXPECT_EQ(path.getNextTranslationKeyframeIndex(3), 2) << "a key sharing the first's value moves on past it";
    EXPECT_EQ(path.getNextTranslationKeyframeIndex(2), 0);
    // Storage 0 holds the largest value and so has no next key, while -1 and 4 lie outside the
    // array. All three give the same -1.
    for (int outside : {0, -1, 4})
        EXPECT_EQ(path.getNextTranslationKeyframeIndex(outside), -1) << outside;
    EXPECT_EQ(path.isTranslationKeyframe(1), 1) << "the lowest storage index of the shared value";
    EXPECT_EQ(path.isTranslationKeyframe(2), -1);

    // Attach points 0.5, 0.1 and 0.9 sort to storage 1, 0, 2, so rotation keys also follow their
    // value and not the order in which they were added.
    for (float attach : {0.5f, 0.1f, 0.9f})
        addKey(path, RotationKey{attach, Quat(0, 0, 0, 1)});
    EXPECT_EQ(path.getRotationKeysOrderArray(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(path.getFirstRotationKeyframeIndex(), 1);
    EXPECT_EQ(path.getLastRotationKeyframeIndex(), 2);
    EXPECT_EQ(path.getNextRotationKeyframeIndex(0), 2);
    // The distance from 0.52 to the key at 0.5 is 0.02, whose square is 0.0004. That is below
    // 0.00041 but not below 0.00039, so callers have to pass a squared tolerance.
    EXPECT_EQ(path.isRotationKeyframe(0.52, 0.00041), 0);
    EXPECT_EQ(path.isRotationKeyframe(0.52, 0.00039), -1) << "the squared distance must be below the tolerance";
    EXPECT_EQ(path.isRotationKeyframe(0.1, 0.0), -1) << "nothing is strictly below 0";

    Quat q;
    // The first argument is the key's storage index and the second the index of the member in the
    // key. The quaternion is member 2.
    EXPECT_TRUE(path.getQuaternionFromAttributes(2, 2, q));
    EXPECT_TRUE(nearQuat(q, Quat(0, 0, 0, 1), 0));
    EXPECT_FALSE(path.getQuaternionFromAttributes(3, 2, q)) << "no such key";
    EXPECT_FALSE(path.getQuaternionFromAttributes(0, 0, q)) << "member 0 is no quaternion";
}

// Tangent control points and the position curve.

TEST_F(TrajectoryFixture, DerivesTranslationControlPoints)
{
    // The turn at `p1` makes the neighbours matter: p2 - p0 is (6, 3, 0), which differs in
    // direction from both segments.
    const Vector3 p0(0, 0, 0), p1(3, 0, 0), p2(6, 3, 0);
    Vector3 point;

    TrajectoryProbe& sampled = makeTrajectory(L"Sampled");
    for (int i = 0; i < 3; ++i)
        addKey(sampled, {i, i == 0 ? p0 : i == 1 ? p1 : p2, KeyInterpolation::Spline});
    // Sampling makes the node derive the control points although these are spline keys, whose
    // stored points are left at zero here. An inner key uses its two neighbours: input 1 is p1 -
    // (p2 - p0) / 6 = (3, 0, 0) - (1, 0.5, 0) = (2, -0.5, 0).
    sampled.option<T::IsTranslationCurveSampled>()->setValue(true);
    ASSERT_TRUE(sampled.getTranslationInputTangentControlPoint(1, point));
    EXPECT_TRUE(nearVector(point, Vector3(2, -0.5f, 0)));
    // An end key has one neighbour, so it takes a third of the way to it: (3, 0, 0) / 3 = (1, 0,
    // 0).
    ASSERT_TRUE(sampled.getTranslationOutputTangentControlPoint(0, point));
    EXPECT_TRUE(nearVector(point, Vector3(1, 0, 0)));
    ASSERT_TRUE(sampled.getTranslationInputTangentControlPoint(2, point));
    EXPECT_TRUE(nearVector(point, p2 - (p2 - p1) / 3.0f)) << "the last key looks back at its neighbour";
    // The coefficient scales the part taken from the neighbours. With 2, output 1 is p1 + (6, 3,
    // 0) * 2 / 6 = (5, 1, 0). Asking again after the change also shows that the point is derived
    // anew.
    sampled.option<T::InterpolationTangentsCoeff>()->setValue(2);
    ASSERT_TRUE(sampled.getTranslationOutputTangentControlPoint(1, point));
    EXPECT_TRUE(nearVector(point, p1 + (p2 - p0) * (2.0f / 6.0f)));

    // Covers linear and spline keys side by side without sampling. The nines stored in the linear
    // key 1 must not appear in any answer, because a linear key's own control points are not used.
    TrajectoryProbe& mixed = makeTrajectory(L"Mixed");
    addKey(mixed, {0, p0, KeyInterpolation::Spline, Vector3(-1, -1, -1), Vector3(0.5f, 1, 0)});
    addKey(mixed, {1, p1, KeyInterpolation::Linear, Vector3(9, 9, 9), Vector3(9, 9, 9)});
    addKey(mixed, {2, p2, KeyInterpolation::Linear});
    addKey(mixed, {3, Vector3(9, 3, 0), KeyInterpolation::Spline, Vector3(7, 7, 7), Vector3(8, 8, 8)});
    ASSERT_TRUE(mixed.getTranslationInputTangentControlPoint(1, point));
    EXPECT_TRUE(nearVector(point, Vector3(0.5f, 1, 0))) << "a linear key after a spline key takes its output point";
    // Between the two linear keys the point is (3, 0, 0) + (3, 3, 0) / 3 = (4, 1, 0).
    ASSERT_TRUE(mixed.getTranslationOutputTangentControlPoint(1, point));
    EXPECT_TRUE(nearVector(point, p1 + (p2 - p1) / 3.0f)) << "two linear keys: a third of the way";
    ASSERT_TRUE(mixed.getTranslationOutputTangentControlPoint(2, point));
    EXPECT_TRUE(nearVector(point, Vector3(7, 7, 7))) << "a linear key before a spline key takes its input point";
    ASSERT_TRUE(mixed.getTranslationOutputTangentControlPoint(0, point));
    EXPECT_TRUE(nearVector(point, Vector3(0.5f, 1, 0))) << "a spline key's own stored point";
    ASSERT_TRUE(mixed.getTranslationInputTangentControlPoint(3, point));
    EXPECT_TRUE(nearVector(point, Vector3(7, 7, 7)));

    // The first key has no segment before it and the last has none after it. Ordinals below 0 or
    // past the last key are refused in the same way.
    for (int ordinal : {0, -1, 4})
        EXPECT_FALSE(mixed.getTranslationInputTangentControlPoint(ordinal, point)) << ordinal;
    for (int ordinal : {3, -1, 4})
        EXPECT_FALSE(mixed.getTranslationOutputTangentControlPoint(ordinal, point)) << ordinal;
}

// The curve's parameter counts segments in path order, so key n of the order lies at parameter n.
// Linear keys put the control points at thirds, which makes a straight segment run evenly: 1.5 is
// halfway from (3, 0, 0) to (3, 3, 0).
TEST_F(TrajectoryFixture, BuildsThePositionCurveThroughTheKeysInPathOrder)
{
    TrajectoryProbe& path = makeTrajectory();
    // Stored out of order; the curve visits (0,0,0), (3,0,0), (3,3,0).
    addKey(path, {2, Vector3(3, 3, 0)});
    addKey(path, {0, Vector3(0, 0, 0)});
    addKey(path, {1, Vector3(3, 0, 0)});
    // Kept as a reference so that its address can be compared at the end; a second request without
    // a change must return the same object.
    CubicPolyBezier_positionCurve& curve = path.getHelperSpline_position();
    const struct {
        float u;
        Vector3 expected;
    } samples[] = {{0, Vector3(0, 0, 0)},
                   {0.5f, Vector3(1.5f, 0, 0)},
                   {1, Vector3(3, 0, 0)},
                   {1.5f, Vector3(3, 1.5f, 0)},
                   {2, Vector3(3, 3, 0)}};
    for (const auto& s : samples) {
        Vector3 p;
        ASSERT_TRUE(curve.evaluate(s.u, p)) << s.u;
        EXPECT_TRUE(closeVector(p, s.expected, 1e-6f)) << s.u;
    }
    Vector3 p;
    EXPECT_FALSE(curve.evaluate(2.01f, p)) << "three keys span parameters 0 to 2";
    EXPECT_EQ(&path.getHelperSpline_position(), &curve) << "unchanged keys reuse the cached curve";
}

// Evaluation along the path.

TEST_F(TrajectoryFixture, EvaluatesAStraightPathByArcLength)
{
    // `computePosition` takes a fraction of the whole length: 0.25 of 4 gives x = 1.
    TrajectoryProbe& path = makeStraightPath();
    Vector3 p;
    ASSERT_TRUE(path.computePosition(0.25, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(1, 0, 0)));
    // The length is read through the attribute, so this checks the derived value the node
    // publishes and not just the internal map.
    EXPECT_NEAR((*path.option<T::MaxArcLength>())(), 4.0f, 1e-4f);
    EXPECT_NEAR(path.arcLengthMap(1), 1.0, 1e-6);
    EXPECT_NEAR(path.inverseArcLengthMap(0.5), 0.5, 1e-5);
    // Both maps work on 0 to 1 and answer -1 outside it. Since -1 is not a valid fraction, callers
    // can use it as the sign of failure.
    EXPECT_EQ(path.arcLengthMap(1.5), -1.0);
    EXPECT_EQ(path.inverseArcLengthMap(-0.1), -1.0);

    // A failed evaluation writes zero into the result instead of leaving the old point, which was
    // (1, 0, 0) from the call above.
    EXPECT_FALSE(path.computePosition_parameter(2, p)) << "one above the last key's order index";
    EXPECT_TRUE(closeVector(p, Vector3(0, 0, 0), 0));
    ASSERT_TRUE(path.computePosition_parameter(0.5, p));
    EXPECT_TRUE(closeVector(p, Vector3(2, 0, 0)));
}

// Outside 0 to 1 the result comes from the mode for that side. In the linear mode t = 1.5 is half
// a length beyond the end, so x = 4 + 0.5 * 16/3, about 6.67.
TEST_F(TrajectoryFixture, ExtrapolatesBeyondTheEndsByEachInfinityMode)
{
    // Linear: the end tangent (C - P) times h / s(h), run for t L: the first
    // key's output point is (4/3, 0, 0), so the path leaves at 4/3 per unit.
    constexpr float kLinearRate = 4.0f / 3.0f * 4.0f;
    struct Case {
        const char* what;
        int pre;
        int post;
        double t;
        Vector3 expected;
    };
    // Cyclic keeps the fraction: 1.25 becomes 0.25, x = 1, and -0.25 becomes 0.75, x = 3. Reverse
    // mirrors alternate cycles: 1.25 becomes 0.75, x = 3, and 2.25 runs forward again, x = 1.
    // Offset adds the end-to-start difference once per cycle: 2.5 gives 2 + 2 * 4 = 10, and -1.75
    // gives 1 - 2 * 4 = -7. A mode outside the enumeration acts as constant.
    const Case cases[] = {
        {"post constant", T::Constant, T::Constant, 1.5, Vector3(4, 0, 0)},
        {"post linear", T::Constant, T::Linear, 1.5, Vector3(4 + 0.5f * kLinearRate, 0, 0)},
        {"post cyclic", T::Constant, T::Cyclic, 2, Vector3(0, 0, 0)},
        {"post cyclic inside", T::Constant, T::Cyclic, 1.25, Vector3(1, 0, 0)},
        {"post reverse, even cycle", T::Constant, T::ReverseCyclic, 1.25, Vector3(3, 0, 0)},
        {"post reverse, odd cycle", T::Constant, T::ReverseCyclic, 2.25, Vector3(1, 0, 0)},
        {"post offset", T::Constant, T::OffsetCyclic, 1.25, Vector3(5, 0, 0)},
        {"post offset, two cycles", T::Constant, T::OffsetCyclic, 2.5, Vector3(10, 0, 0)},
        {"post out of range mode", T::Constant, 7, 1.5, Vector3(4, 0, 0)},
        {"pre constant", T::Constant, T::Constant, -0.5, Vector3(0, 0, 0)},
        {"pre linear", T::Linear, T::Constant, -0.25, Vector3(-0.25f * kLinearRate, 0, 0)},
        {"pre cyclic", T::Cyclic, T::Constant, -0.25, Vector3(3, 0, 0)},
        {"pre reverse, even cycle", T::ReverseCyclic, T::Constant, -0.25, Vector3(1, 0, 0)},
        {"pre reverse, odd cycle", T::ReverseCyclic, T::Constant, -1.25, Vector3(3, 0, 0)},
        {"pre offset", T::OffsetCyclic, T::Constant, -0.25, Vector3(-1, 0, 0)},
        {"pre offset, two cycles", T::OffsetCyclic, T::Constant, -1.75, Vector3(-7, 0, 0)},
    };
    // One path serves all cases. Both modes are written in each round, so none is left over from
    // the case before.
    TrajectoryProbe& path = makeStraightPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path.option<T::PreInfinity>()->setValue(c.pre);
        path.option<T::PostInfinity>()->setValue(c.post);
        Vector3 p;
        // An extrapolated position counts as a success, even in the constant mode that just holds
        // the end.
        EXPECT_TRUE(path.computePosition(c.t, p, 0.01));
        EXPECT_TRUE(closeVector(p, c.expected, 1e-3f));
    }
}

// `p` starts as (7, 7, 7) before the checks of the zero, so a call that returned without writing
// the result would be noticed.
TEST_F(TrajectoryFixture, FailsWithAZeroPositionWhenThereIsNoPath)
{
    TrajectoryProbe& empty = makeTrajectory(L"Empty");
    Vector3 p(7, 7, 7);
    EXPECT_FALSE(empty.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 0, 0), 0));

    TrajectoryProbe& single = makeTrajectory(L"Single");
    // One key makes no segment and hence no arc-length map. Its point (2, 2, 2) is not used as the
    // answer.
    addKey(single, {0, Vector3(2, 2, 2)});
    p = Vector3(7, 7, 7);
    EXPECT_FALSE(single.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 0, 0), 0));
    EXPECT_FALSE(single.computePosition(2, p, 0.01)) << "no map, so no extrapolation either";
    EXPECT_EQ((*single.option<T::MaxArcLength>())(), 0.0f);

    // Order indices that the curve's parameters do not reach: no position,
    // and it is not reported as one.
    TrajectoryProbe& shifted = makeTrajectory(L"Shifted");
    // Two keys span the parameters 0 to 1 whatever their order indices are. The value 5.5 lies
    // between the indices 5 and 6 but beyond the end of the curve.
    addKey(shifted, {5, Vector3(0, 0, 0)});
    addKey(shifted, {6, Vector3(4, 0, 0)});
    p = Vector3(7, 7, 7);
    EXPECT_FALSE(shifted.computePosition_parameter(5.5, p));
    EXPECT_TRUE(closeVector(p, Vector3(0, 0, 0), 0));
}

// Keys that all sit on one point have no arc-length map, yet the path is that
// point: a rider of a standing character's path stays there, not at the origin.
TEST_F(TrajectoryFixture, KeysOnOnePointAreAPathOfThatPoint)
{
    // Three coinciding keys have length 0 like the single key above, but they form segments, and
    // that makes the difference between success and failure.
    TrajectoryProbe& still = makeTrajectory(L"Still");
    for (int i = 0; i < 3; ++i)
        addKey(still, {i, Vector3(3, 0, 1)});
    Vector3 p;
    // 1.5 lies past the end, so the point must also be held there. `p` is reset in each round
    // because otherwise the previous answer could pass for a new one.
    for (double t : {0.0, 0.5, 1.0, 1.5}) {
        p = Vector3(7, 7, 7);
        EXPECT_TRUE(still.computePosition(t, p, 0.01)) << t;
        EXPECT_TRUE(closeVector(p, Vector3(3, 0, 1), 0)) << t;
    }
    EXPECT_EQ((*still.option<T::MaxArcLength>())(), 0.0f);
}

// The first and the last segment have no length while the middle one has 4. The linear mode
// divides by the length covered near the end, which is 0 here, so the end point is held and there
// is no direction to leave in.
TEST_F(TrajectoryFixture, ZeroLengthEndSegmentsHoldTheEndInsteadOfDividingByZero)
{
    TrajectoryProbe& path = makeTrajectory();
    addKey(path, {0, Vector3(0, 0, 0)});
    addKey(path, {1, Vector3(0, 0, 0)});
    addKey(path, {2, Vector3(4, 0, 0)});
    addKey(path, {3, Vector3(4, 0, 0)});
    path.option<T::PreInfinity>()->setValue(T::Linear);
    path.option<T::PostInfinity>()->setValue(T::Linear);
    Vector3 p;
    EXPECT_TRUE(path.computePosition(-0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 0, 0), 0));
    EXPECT_TRUE(path.computePosition(1.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(4, 0, 0), 0));

    // Rotation keys on the two coinciding keys share their arc length.
    addKey(path, RotationKey{0, Quat(0, 0, 0, 1)});
    // The attach points 0 and 1 are the parameters of the two keys at the origin, so both
    // rotations lie at arc length 0. A rate of 1 radian over a length of 0 is undefined, and the
    // tangent is defined as zero instead.
    addKey(path, RotationKey{1, aboutZ(1)});
    Vector3 tangent;
    ASSERT_TRUE(path.getRotationOutputTangent(0, tangent));
    EXPECT_TRUE(closeVector(tangent, Vector3(0, 0, 0), 0));
    Quat q;
    // The return value is left open; the point is that no infinity or NaN gets into the
    // orientation.
    path.computeRotation(0, q);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
}

// Orientations.

TEST_F(TrajectoryFixture, EvaluatesRotationsBetweenTheirKeys)
{
    // `computeRotation` fills in a usable quaternion even when it returns false. True means that
    // it interpolated between keys; false means that it fell back to the identity or to the
    // rotation of a single or end key.
    TrajectoryProbe& path = makeStraightPath();
    Quat q;
    EXPECT_FALSE(path.computeRotation(0.5, q));
    EXPECT_TRUE(nearQuat(q, Quat(0, 0, 0, 1), 0)) << "no keys: the identity";

    const float quarter = std::numbers::pi_v<float> / 2;
    RotationKeyframeAttribute& first = addKey(path, RotationKey{0.25f, Quat(0, 0, 0, 1)});
    EXPECT_FALSE(path.computeRotation(0.5, q));
    EXPECT_TRUE(nearQuat(q, Quat(0, 0, 0, 1), 0)) << "one key: its rotation";

    addKey(path, RotationKey{0.75f, aboutZ(quarter)});
    Vector3 tangent;
    // The keys lie a length of 0.5 apart, and the turn is pi / 2, so the rate about z is pi. Both
    // ends of the segment get the same rate, which is what makes the turn even.
    ASSERT_TRUE(path.getRotationOutputTangent(0, tangent));
    EXPECT_TRUE(closeVector(tangent, Vector3(0, 0, quarter / 0.5f))) << "a quarter turn over half the length";
    ASSERT_TRUE(path.getRotationInputTangent(1, tangent));
    EXPECT_TRUE(closeVector(tangent, Vector3(0, 0, quarter / 0.5f)));
    // As with the control points, the first key has no input side and the last no output side.
    EXPECT_FALSE(path.getRotationInputTangent(0, tangent));
    EXPECT_FALSE(path.getRotationOutputTangent(1, tangent));

    EXPECT_FALSE(path.computeRotation(0.1, q));
    EXPECT_TRUE(nearQuat(q, Quat(0, 0, 0, 1), 0)) << "before the first key";
    EXPECT_FALSE(path.computeRotation(0.9, q));
    EXPECT_TRUE(nearQuat(q, aboutZ(quarter), 0)) << "after the last key";
    EXPECT_TRUE(path.computeRotation(0.5, q));
    EXPECT_TRUE(nearQuat(q, aboutZ(quarter / 2), 1e-4f)) << "linear keys turn evenly";

    // A key with stored tangents keeps them.
    first.m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Spline));
    // The stored (0.5, 0, 0) replaces the derived rate of pi about z. It is returned without
    // scaling, hence the tolerance of 0.
    first.m_outputTangent->setValue(Vector3(0.5f, 0, 0));
    ASSERT_TRUE(path.getRotationOutputTangent(0, tangent));
    EXPECT_TRUE(closeVector(tangent, Vector3(0.5f, 0, 0), 0));
}

// The node's compute.

TEST_F(TrajectoryFixture, ComputesTheCurveMatricesAtTheInputValue)
{
    // Both rotation keys hold the same quarter turn, so the orientation is known at any input and
    // the expected matrices differ in their translation alone.
    TrajectoryProbe& path = makeStraightPath();
    const float quarter = std::numbers::pi_v<float> / 2;
    addKey(path, RotationKey{0, aboutZ(quarter)});
    addKey(path, RotationKey{1, aboutZ(quarter)});
    path.option<T::InputValue>()->setValue(0.25f);
    // Moves the node and not the path, so it must show up in the world matrix as 10 + 1 = 11 and
    // leave the local matrix at 1.
    path.option<T::TranslationX>()->setValue(10);

    KQP::Matrix34 expected(aboutZ(quarter));
    expected.translation() = Vector3(1, 0, 0);
    // The fourth component is set separately, as the vector assigned above names just three.
    expected.translation().w = 1;
    const KQP::Matrix34 local = path.option<T::LocalCurveMatrix>()->getValue();
    EXPECT_TRUE(test::nearMatrix(local, expected, 64));
    KQP::Matrix34 world = path.option<T::WorldCurveMatrix>()->getValue();
    EXPECT_TRUE(closeVector(world.translation(), Vector3(11, 0, 0)));

    // Moving the node, the input or a key brings both matrices along.
    path.option<T::TranslationX>()->setValue(20);
    world = path.option<T::WorldCurveMatrix>()->getValue();
    EXPECT_TRUE(closeVector(world.translation(), Vector3(21, 0, 0)));
    // Half of the length 4 gives x = 2. After the key moves to x = 8, the same input gives 4, and
    // 24 in world space with the node at 20.
    path.option<T::InputValue>()->setValue(0.5f);
    EXPECT_TRUE(closeVector(path.option<T::LocalCurveMatrix>()->getValue().translation(), Vector3(2, 0, 0)));
    path.getTranslationKeyframes().getElement(1)->m_translation->setValue(Vector3(8, 0, 0));
    EXPECT_TRUE(closeVector(path.option<T::LocalCurveMatrix>()->getValue().translation(), Vector3(4, 0, 0)));
    EXPECT_TRUE(closeVector(path.option<T::WorldCurveMatrix>()->getValue().translation(), Vector3(24, 0, 0)));
    // The length has followed the moved key without the test asking for an update.
    EXPECT_NEAR(path.option<T::MaxArcLength>()->getValue(), 8.0f, 1e-3f);
}

// The times run from the first key time, 0 by default, to the last in count - 1 steps: 1 / 4 =
// 0.25. At these times the handles lie at x = 0, 1, 2, 3, 4, which is why the loop index serves as
// the expected x.
TEST_F(TrajectoryFixture, SpacesTimingHandlesEvenlyAndPlacesThemOnThePath)
{
    TrajectoryProbe& path = makeStraightPath();
    path.option<T::TimingCurveLastKeyTime>()->setValue(1);
    path.option<T::TimingHandlesNumber>()->setValue(5);
    EXPECT_EQ(path.getTimingHandlesTimes().getValue(), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    const std::vector<Vector3> positions = path.getTimingHandlesPositions().getValue();
    ASSERT_EQ(positions.size(), 5u);
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_TRUE(closeVector(positions[i], Vector3(float(i), 0, 0))) << i;
}

// The step divides by count - 1, so a count of 1 needs its own path and gives just the first key
// time. Counts of 0 and below give empty arrays, and 2 gives the two ends, 0.5 and 2.
TEST_F(TrajectoryFixture, TimingHandleCountsOfOneOrLessNeitherDivideNorResizeNegatively)
{
    struct Case {
        int count;
        std::vector<float> times;
    };
    const Case cases[] = {{1, {0.5f}}, {0, {}}, {-3, {}}, {2, {0.5f, 2}}};
    // The path is shared by the cases, so the arrays have to shrink to nothing and grow again when
    // the count goes from -3 to 2.
    TrajectoryProbe& path = makeStraightPath();
    path.option<T::TimingCurveFirstKeyTime>()->setValue(0.5f);
    path.option<T::TimingCurveLastKeyTime>()->setValue(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        path.option<T::TimingHandlesNumber>()->setValue(c.count);
        EXPECT_EQ(path.getTimingHandlesTimes().getValue(), c.times);
        // The positions must keep the same number of entries as the times, including none.
        EXPECT_EQ(path.getTimingHandlesPositions().getValue().size(), c.times.size());
    }
}

// The box starts at (-1, -2, 0) and (3, 2, 5). Moving the second key to (6, 0, 0) enlarges x but
// brings the largest z back from 5 to 0, so the box must be recomputed from all keys and not
// merely extended.
TEST_F(TrajectoryFixture, BoundsEveryKeyAndFollowsMovedKeys)
{
    TrajectoryProbe& path = makeTrajectory();
    addKey(path, {0, Vector3(-1, 2, 0)});
    TranslationKeyframeAttribute& second = addKey(path, {1, Vector3(3, -2, 5)});
    EXPECT_TRUE(closeVector(path.getBoundingBox().m_minimum->getValue(), Vector3(-1, -2, 0), 0));
    EXPECT_TRUE(closeVector(path.getBoundingBox().m_maximum->getValue(), Vector3(3, 2, 5), 0));
    second.m_translation->setValue(Vector3(6, 0, 0));
    EXPECT_TRUE(closeVector(path.getBoundingBox().m_maximum->getValue(), Vector3(6, 2, 0), 0));
}

TEST_F(TrajectoryFixture, NamesWhatEachInputAffects)
{
    TrajectoryProbe& path = makeStraightPath();
    // Reduces the answer to the node's own attributes: anything whose parent is not the node
    // itself is dropped. Sorting makes the comparison independent of the order in which the
    // outputs are named.
    const auto affected = [&](db::Attribute* input) {
        std::vector<db::Attribute*> out;
        path.getAffectedAttributes(input, out);
        std::vector<unsigned> indices;
        for (db::Attribute* a : out)
            if (a->getParentAttribute() == &path)
                indices.push_back(unsigned(a->getIndex()));
        std::sort(indices.begin(), indices.end());
        return indices;
    };
    constexpr unsigned kBox = RenderableNode::BoundingBoxIndex;
    struct Case {
        unsigned input;
        std::vector<unsigned> outputs;
    };
    // The translation keys are the one input here that reaches the box, since the tangent settings
    // bend the curve but leave the keys in place. The infinity modes and the rotation keys do not
    // alter the length. The first key time names just the times; the positions follow from the
    // entry in which the times are the input.
    const Case cases[] = {
        {T::InputValue, {T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::PostInfinity, {T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::TranslationKeyframesArray,
         {kBox, T::MaxArcLength, T::TimingHandlesPositionsArray, T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::InterpolationTangentsCoeff,
         {T::MaxArcLength, T::TimingHandlesPositionsArray, T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::IsTranslationCurveSampled,
         {T::MaxArcLength, T::TimingHandlesPositionsArray, T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::RotationKeyframesArray, {T::LocalCurveMatrix, T::WorldCurveMatrix}},
        {T::TimingHandlesNumber, {T::TimingHandlesTimesArray, T::TimingHandlesPositionsArray}},
        {T::TimingCurveFirstKeyTime, {T::TimingHandlesTimesArray}},
        {T::TimingHandlesTimesArray, {T::TimingHandlesPositionsArray}},
        {T::ShowTiming, {}},
        {T::OutputUnits, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> expected = c.outputs;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(affected(path.getAttribute(c.input)), expected) << "input " << c.input;
    }
    // A member of a translation key affects the box.
    db::Attribute* member = path.getTranslationKeyframes().getElement(0)->m_translation;
    // Asked about a single member, the node names just the box. The matrices and the length are
    // named for the array as a whole.
    EXPECT_EQ(affected(member), std::vector<unsigned>{kBox});
}

// Invalidation of the derived data.

TEST_F(TrajectoryFixture, ChangesInvalidateExactlyTheDerivedDataTheyAlter)
{
    using Stale = TrajectoryProbe::StaleState;
    // Two rules run through the table. A change to the translation side also discards the
    // quaternion curve, because rotation keys are placed by arc length, while a change to the
    // rotation side leaves the position curve and the lengths alone. An order array is discarded
    // when a key is added or the value it sorts by changes.
    struct Case {
        const char* what;
        std::function<void(TrajectoryProbe&)> change;
        // The cases fill these five flags by position, so they have to match the order of the
        // members of `StaleState`.
        Stale stale; // position curve, quaternion curve, arc lengths, translation order, rotation order
    };
    // These look the key up when the change runs, as each case works on a new path that does not
    // exist while the table is built.
    const auto translationKey = [](TrajectoryProbe& p) { return p.getTranslationKeyframes().getElement(1); };
    const auto rotationKey = [](TrajectoryProbe& p) { return p.getRotationKeyframes().getElement(0); };
    const Case cases[] = {
        {"a display switch",
         [](TrajectoryProbe& p) { p.option<T::ShowTiming>()->setValue(true); },
         {false, false, false, false, false}},
        {"the input value",
         [](TrajectoryProbe& p) { p.option<T::InputValue>()->setValue(0.3f); },
         {false, false, false, false, false}},
        {"a key's translation",
         [&](TrajectoryProbe& p) { translationKey(p)->m_translation->setValue(Vector3(5, 1, 0)); },
         {true, true, true, false, false}},
        {"a key's output control point",
         [&](TrajectoryProbe& p) { translationKey(p)->m_outputTangentControlPoint->setValue(Vector3(1, 1, 1)); },
         {true, true, true, false, false}},
        {"a key's order index",
         [&](TrajectoryProbe& p) { translationKey(p)->m_orderIndex->setValue(-1); },
         {true, true, true, true, false}},
        {"the tangent coefficient",
         [](TrajectoryProbe& p) { p.option<T::InterpolationTangentsCoeff>()->setValue(2); },
         {true, true, true, false, false}},
        {"sampling the translation curve",
         [](TrajectoryProbe& p) { p.option<T::IsTranslationCurveSampled>()->setValue(true); },
         {true, true, true, false, false}},
        {"a new translation key",
         [](TrajectoryProbe& p) {
             addKey(p, {2, Vector3(4, 4, 0)});
         },
         {true, true, true, true, false}},
        {"a component of a key's quaternion",
         [&](TrajectoryProbe& p) { rotationKey(p)->m_quaternion->m_z->setValue(0.5f); },
         {false, true, false, false, false}},
        {"a key's rotation tangent",
         [&](TrajectoryProbe& p) { rotationKey(p)->m_outputTangent->setValue(Vector3(0, 1, 0)); },
         {false, true, false, false, false}},
        {"a key's attach point",
         [&](TrajectoryProbe& p) { rotationKey(p)->m_attachPoint->setValue(0.2f); },
         {false, true, false, false, true}},
        {"a new rotation key",
         [](TrajectoryProbe& p) {
             addKey(p, RotationKey{0.5f, Quat(0, 0, 0, 1)});
         },
         {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new path per case keeps an earlier change from leaving something stale.
        TrajectoryProbe& path = makeStraightPath();
        addKey(path, RotationKey{0, Quat(0, 0, 0, 1)});
        addKey(path, RotationKey{1, aboutZ(1)});
        Quat q;
        path.computeRotation(0.5, q); // builds every cache
        // Asserted first, since a cache that was stale already would make the flags after the
        // change meaningless.
        const Stale built = path.getStaleState();
        ASSERT_FALSE(built.positionCurve || built.quaternionCurve || built.arcLengths || built.translationOrder ||
                     built.rotationOrder);
        c.change(path);
        // Must be read before anything is evaluated, because an evaluation rebuilds the caches and
        // clears the flags.
        const Stale stale = path.getStaleState();
        EXPECT_EQ(stale.positionCurve, c.stale.positionCurve);
        EXPECT_EQ(stale.quaternionCurve, c.stale.quaternionCurve);
        EXPECT_EQ(stale.arcLengths, c.stale.arcLengths);
        EXPECT_EQ(stale.translationOrder, c.stale.translationOrder);
        EXPECT_EQ(stale.rotationOrder, c.stale.rotationOrder);
    }
}

// Complements the table of stale flags by checking the values that come out after a change. The
// evaluations at the start fill the caches; without them the later calls would compute for the
// first time and prove nothing.
TEST_F(TrajectoryFixture, EvaluationFollowsChangesToSingleKeyMembers)
{
    TrajectoryProbe& path = makeStraightPath();
    RotationKeyframeAttribute& start = addKey(path, RotationKey{0, Quat(0, 0, 0, 1)});
    addKey(path, RotationKey{1, Quat(0, 0, 0, 1)});
    Vector3 p;
    Quat q;
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    ASSERT_TRUE(path.computeRotation(0, q));

    // The path now runs to (0, 6, 0), so half of it is (0, 3, 0) and the length 6.
    path.getTranslationKeyframes().getElement(1)->m_translation->setValue(Vector3(0, 6, 0));
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 3, 0)));
    EXPECT_NEAR((*path.option<T::MaxArcLength>())(), 6.0f, 1e-3f);

    ASSERT_TRUE(path.computeRotation(0, q)); // the rotation curve rebuilt for the new path
    const Quat turned = aboutZ(0.5f);
    // A turn about z has zero x and y, so writing z and w completes it. Between the two writes the
    // quaternion is not of unit length, and no evaluation takes place there.
    start.m_quaternion->m_z->setValue(turned.z);
    start.m_quaternion->m_w->setValue(turned.w);
    ASSERT_TRUE(path.computeRotation(0, q));
    EXPECT_TRUE(nearQuat(q, turned, 1e-6f));

    // Swapping two keys' order indices reverses the path.
    path.getTranslationKeyframes().getElement(0)->m_orderIndex->setValue(1);
    // After the previous line both keys hold order index 1. This write separates them again, and
    // the path then starts at the key in storage 1, which is (0, 6, 0).
    path.getTranslationKeyframes().getElement(1)->m_orderIndex->setValue(0);
    EXPECT_EQ(path.getTranslationKeysOrderArray(), (std::vector<int>{1, 0}));
    ASSERT_TRUE(path.computePosition(0, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 6, 0)));
}

// Undo restores attribute values without going through the test's setters, so the caches have to
// be told of that change too. Evaluating before each undo or redo makes sure there is a filled
// cache that could be wrong.
TEST_F(TrajectoryFixture, UndoAndRedoOfKeyEditsReachTheCaches)
{
    TrajectoryProbe& path = makeStraightPath();
    // Drops the creation of the node and its keys from the history, so the first undo takes back
    // the edit of the translation and not part of the setup.
    scene.clearUndoHistory();
    Vector3 p;
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    path.getTranslationKeyframes().getElement(1)->m_translation->setValue(Vector3(0, 8, 0));
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 4, 0)));

    ASSERT_TRUE(scene.undo());
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(2, 0, 0)));
    EXPECT_NEAR((*path.option<T::MaxArcLength>())(), 4.0f, 1e-3f);
    ASSERT_TRUE(scene.redo());
    ASSERT_TRUE(path.computePosition(0.5, p, 0.01));
    EXPECT_TRUE(closeVector(p, Vector3(0, 4, 0)));

    {
        // Joins the adding of the key and the setting of its members into one undo step. The inner
        // scope ends the block before the undo; otherwise the single undo below could not remove
        // the whole key.
        db::ChangeBlock block(&scene, L"Add key");
        addKey(path, {2, Vector3(0, 8, 4)});
    }
    // Also builds the order for three keys, so the check after the undo would notice an entry for
    // the removed key.
    EXPECT_EQ(path.getTranslationKeysOrderArray().size(), 3u);
    ASSERT_TRUE(scene.undo());
    EXPECT_EQ(path.getTranslationKeyframeNum(), 2);
    EXPECT_EQ(path.getTranslationKeysOrderArray(), (std::vector<int>{0, 1}));
}

/// Documents carry the product's identity, as the program sets it at start.
class ProductIdentity {
public:
    // By the time this body runs, the members are initialised, so `m_previous` already holds the
    // logger that was set before this one replaces it.
    ProductIdentity() { db::initLibrary(&m_log, L"Kalvora", L"2.1.0"); }
    // Runs before `m_log` is destroyed, so the library does not keep a pointer to a dead logger.
    // The logger is put back, while the name and the version become empty.
    ~ProductIdentity() { db::initLibrary(m_previous, L"", L""); }
    // A copy would end by resetting the library a second time, while the original was still in
    // use.
    ProductIdentity(const ProductIdentity&) = delete;
    ProductIdentity& operator=(const ProductIdentity&) = delete;

private:
    test::SceneLogger m_log;
    // Declared with an initialiser so that it is read during construction. Moving the call into
    // the constructor after `initLibrary` would store the new logger as the previous one.
    KQutils::BasicLogger* m_previous = db::getLogger();
};

// The keys are stored out of path order, so the test also shows that the storage order survives:
// order indices 1, 0, 2 give the order 1, 0, 2. The mix of linear and spline keys carries the
// interpolation type and the control points through the file.
TEST_F(TrajectoryFixture, KeysSurviveSavingAndOpeningTheScene)
{
    TrajectoryProbe& path = makeTrajectory();
    addKey(path, {1, Vector3(4, 0, 0)});
    addKey(path, {0, Vector3(0, 0, 0)});
    addKey(path, {2, Vector3(4, 4, 0), KeyInterpolation::Spline, Vector3(4, 2, 0), Vector3(0, 0, 0)});
    addKey(path, RotationKey{0.5f, aboutZ(0.5f)});
    addKey(path, RotationKey{1.5f, aboutZ(1.5f)});

    // Stays alive to the end of the test, so saving and loading run with the same identity.
    const ProductIdentity identity;
    std::string saved;
    {
        db::MemoryBlock block;
        db::MemoryOutputStream out(block, db::UTF8Encoding);
        ASSERT_TRUE(db::SaverXML(out, 0).save(scene));
        // Copies the bytes actually used, not the whole block, and before the block goes out of
        // scope. What is loaded below thus comes from the saved text alone.
        saved.assign(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
    }
    db::MemoryBlock block;
    db::MemoryOutputStream fill(block, db::UTF8Encoding);
    fill.write(saved.data(), static_cast<unsigned>(saved.size()));
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    // Owns the loaded scene. `openedScene` and `copy` point into it and must not outlive it.
    std::unique_ptr<db::Node> opened(loader.load());
    auto* openedScene = dynamic_cast<Scene*>(opened.get());
    ASSERT_NE(openedScene, nullptr);
    // Cast to `TrajectoryNode` and not to the probe: the loader makes the registered class, so a
    // cast to the test's subclass would give null.
    auto* copy = dynamic_cast<TrajectoryNode*>(openedScene->findNode(L"Path", true));
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(copy->getTranslationKeysOrderArray(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(copy->getRotationKeysOrderArray(), (std::vector<int>{0, 1}));
    // Includes a value before the start and the end itself, so the return values are compared for
    // successes and fallbacks alike. The tolerance of 0 requires the numbers to come back from the
    // text without rounding.
    for (double t : {-0.5, 0.0, 0.3, 0.5, 0.8, 1.0}) {
        Vector3 expected, actual;
        Quat expectedRotation, actualRotation;
        EXPECT_EQ(copy->computePosition(t, actual, 0.01), path.computePosition(t, expected, 0.01)) << t;
        EXPECT_TRUE(closeVector(actual, expected, 0)) << t;
        EXPECT_EQ(copy->computeRotation(t, actualRotation), path.computeRotation(t, expectedRotation)) << t;
        EXPECT_TRUE(nearQuat(actualRotation, expectedRotation, 0)) << t;
    }
}

// Picking.

TEST_F(TrajectoryFixture, PicksThePathWithAViewRay)
{
    // Both rays run along -z. The first passes through x = 1, y = 0.5, misses the path and is
    // closest to (1, 0, 0), a quarter of the way. The second is given by points at x = 3 and meets
    // the path at 3 / 4.
    TrajectoryProbe& path = makeStraightPath();
    float picked = -5;
    path.findRaysClosestPointOnCurveParallelProjection(Vector3(0, 0, -1), Vector3(1, 0.5f, 5), picked);
    EXPECT_NEAR(picked, 0.25f, 1e-3f);
    // Neither a possible position nor the -1 that stands for no result, so a call that leaves the
    // value untouched would be noticed.
    picked = -5;
    path.findRaysClosestPointOnCurvePerspectiveProjection(Vector3(0, 0, -1), Vector3(3, 0, 10), Vector3(3, 0, 5),
                                                          picked);
    EXPECT_NEAR(picked, 0.75f, 1e-3f);

    TrajectoryProbe& single = makeTrajectory(L"Single");
    addKey(single, {0, Vector3(1, 1, 1)});
    single.findRaysClosestPointOnCurveParallelProjection(Vector3(0, 0, -1), Vector3(1, 1, 5), picked);
    // A single key makes no curve to pick. The result is set to -1 and does not keep the 0.75 from
    // the call before.
    EXPECT_EQ(picked, -1.0f);
}

} // namespace trajectory_node_test
} // namespace sg
