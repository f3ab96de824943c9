// The animation curve node: its published attributes, the float curve with
// each interpolation and infinity, the rotation curve, the node's outputs,
// the key order, the value ranges, and that derived data follows every
// change of what it was computed from.

#include "scenegraph/nodetypes/AnimationNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "database/changes/MembersWrittenTogether.h"
#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/Evaluation.h"
#include "scenegraph/scene/RecordedAffectingWalk.h"
#include "scenegraph/tests/nodetypes/AnimationCurveFixture.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sg {
namespace animation_node_test {

using A = AnimationNode;
using test::CurveKey;
using KI = KeyInterpolation;

// Absolute allowance for values worked out by hand. Where the node is held against the general
// rule or against a freshly built curve, the tests compare exactly instead, so a change in
// rounding shows there and not here.
constexpr float kTolerance = 1e-5f;

// ---------------------------------------------------------------------------
// Published attributes.

TEST(AnimationNodeType, GoldenTable)
{
    // The position of a string in these lists is the stored enum number, so their order is part of
    // what is checked. The tests below lean on it when they write plain integers, such as 1 for
    // linear interpolation.
    const std::vector<std::wstring> modes = {L"FloatOutputMode", L"RotationOutputMode"};
    const std::vector<std::wstring> infinities = {L"constant", L"linear", L"cyclic", L"reverseCyclic",
                                                  L"offsetCyclic"};
    const std::vector<std::wstring> interpolations = {L"constant", L"linear", L"spline", L"external"};
    const std::vector<std::wstring> continuities = {L"broken", L"linear", L"linearCoupled"};
    const double big = test::kLargestFloat;
    // Builds a row for a float array: element default 0, the whole finite float range, and the
    // units the caller gives.
    auto floatArray = [big](unsigned index, const wchar_t* name, int units) {
        return test::GoldenRow{index, name, db::AT_FLOAT_ARRAY, 0, -big, big, units};
    };
    // Each row carries its attribute's index, and the rows run without a gap from 8 to 34. An
    // attribute inserted in the middle shifts every row after it.
    const test::GoldenRow rows[] = {
        test::enumRow(8, L"OutputMode", 0, modes),
        test::floatRow(9, L"InputValue", 0, 3),
        floatArray(10, L"InputValuesArray", 3),
        test::floatRow(11, L"OutputValue", 0, 3),
        floatArray(12, L"OutputValuesArray", 3),
        {13, L"OutputValueQuat", db::AT_COMPOUND},
        test::floatRow(14, L"OutputValueEulerX", 0, 3),
        test::floatRow(15, L"OutputValueEulerY", 0, 3),
        test::floatRow(16, L"OutputValueEulerZ", 0, 3),
        {17, L"InputUnits", db::AT_INT, 0, test::kSmallestInt, test::kLargestInt, 12},
        {18, L"OutputUnits", db::AT_INT, 0, test::kSmallestInt, test::kLargestInt, 0},
        test::enumRow(19, L"PreInfinity", 0, infinities),
        test::enumRow(20, L"PostInfinity", 0, infinities),
        test::boolRow(21, L"IsCurveSampled", false),
        test::floatRow(22, L"KeyframeMinX", 0),
        test::floatRow(23, L"KeyframeMaxX", 0),
        test::floatRow(24, L"KeyframeMinY", 0),
        test::floatRow(25, L"KeyframeMaxY", 0),
        floatArray(26, L"KeyframeXArray", 0),
        floatArray(27, L"KeyframeYArray", 0),
        {28, L"KeyframeYArrayQuat", db::AT_ATTRIBUTE_ARRAY},
        floatArray(29, L"KeyframeInTangentX", 0),
        floatArray(30, L"KeyframeInTangentY", 0),
        floatArray(31, L"KeyframeOutTangentX", 0),
        floatArray(32, L"KeyframeOutTangentY", 0),
        test::enumRow(33, L"KeyframeInterpolationArray", 1, interpolations),
        test::enumRow(34, L"KeyframeContinuityArray", 1, continuities),
    };

    db::NodeDef& def = A::Def;
    EXPECT_EQ(def.getClassID(), L"Animation");
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), &Node::Def);
    EXPECT_FALSE(def.isAbstract());
    // The 27 rows and the eight indices below the first row make 35. The count is asserted so that
    // an attribute added at the end, which no row would look up, still fails the test.
    ASSERT_EQ(def.getAttributeDefCount(), 8 + int(std::size(rows)));
    for (const test::GoldenRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.index);
        const db::AttributeDef* member = def.getAttributeDef(row.index);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getName(), row.name);
        EXPECT_EQ(member->getUnits(), row.units);
        EXPECT_FALSE(member->hasFlag(0xffff)) << "no member has flags";
        const db::AttributeType type = member->getAttributeType();
        // These two rows come from the same helper as the single enums, so they are picked out by
        // index and checked before the row's type is compared. For them the row's default means
        // the default of a new element.
        if (row.index == A::KeyframeInterpolationArray || row.index == A::KeyframeContinuityArray) {
            ASSERT_EQ(type, db::AT_ENUM_ARRAY);
            EXPECT_EQ(member->asEnumArray()->getDefaultElement(), int(row.defaultValue));
            EXPECT_EQ(member->asEnumArray()->getStrings(), row.items);
            continue;
        }
        ASSERT_EQ(type, row.type);
        // For arrays the limits belong to the elements, so they are read from the array definition
        // and not through the shared check for single members.
        if (type == db::AT_FLOAT_ARRAY) {
            EXPECT_EQ(member->asFloatArray()->getDefaultElement(), 0.0f);
            EXPECT_EQ(member->asFloatArray()->getMinElement(), -FLT_MAX);
            EXPECT_EQ(member->asFloatArray()->getMaxElement(), FLT_MAX);
        } else if (type == db::AT_ATTRIBUTE_ARRAY) {
            // The elements are whole attributes with a definition of their own. The type is tested
            // through a cast because the array type alone does not say what it holds.
            const db::AttributeDef& element = member->asAttributeArray()->getElementDef();
            EXPECT_NE(dynamic_cast<const QuaternionAttributeDef*>(&element), nullptr) << "elements are quaternions";
            EXPECT_EQ(element.getName(), L"");
            EXPECT_FALSE(element.hasFlag(0xffff));
        } else {
            test::detail::expectMemberDefaults(*member, row);
        }
    }
}

// ---------------------------------------------------------------------------
// The float curve.

class AnimationNodeTest : public test::AnimationCurveFixture {
protected:
    /// Views of the node's float keys as they are now.
    static curve::KeyArrays keyArraysOf(AnimationNode& node)
    {
        // The order follows the struct's fields: times, values, in-handles, out-handles,
        // interpolations. The first six are all float arrays, so two of them swapped would still
        // compile. Callers fetch the views again after each write.
        return {node.option<A::KeyframeXArray>()->getValue(),      node.option<A::KeyframeYArray>()->getValue(),
                node.option<A::KeyframeInTangentX>()->getValue(),  node.option<A::KeyframeInTangentY>()->getValue(),
                node.option<A::KeyframeOutTangentX>()->getValue(), node.option<A::KeyframeOutTangentY>()->getValue(),
                node.option<A::KeyframeInterpolationArray>()->getValue()};
    }
};

// With slope 1 from the origin, a value inside the range equals its time. The result of a wrapped
// time therefore shows directly where in the range it landed.
const std::vector<CurveKey> kRamp = {{0, 0}, {1, 1}};
// The rise per period (2) differs from the period (1), so an offset cyclic rule that added the
// length of the range instead of the rise would be caught.
const std::vector<CurveKey> kRise = {{0, 0}, {1, 2}};

// The infinity modes, numbered as in the published string list. The enum is unscoped because the
// values are handed on as int and looped over from first to last. Plain Constant and Linear are
// infinities here, while the interpolations are written with KI.
enum Mode : int { Constant, Linear, Cyclic, ReverseCyclic, OffsetCyclic };

// One curve, its two infinities, and the value expected at x.
struct CurveCase {
    const char* what;
    std::vector<CurveKey> keys;
    int pre, post;
    float x;
    float expected;
};

TEST_F(AnimationNodeTest, EvaluatesTheFloatCurve)
{
    // Out handle (0.5, 2) and in handle (-0.2, 1): the value is the Bezier
    // 0, 2, 2, 1 at the time fraction, whatever the handles' time lengths.
    const std::vector<CurveKey> spline = {{0, 0, KI::Spline, 0, 0, 0.5f, 2}, {2, 1, KI::Linear, -0.2f, 1}};
    // A constant segment still owns its end time: at 1 the first segment answers 0, not the 5 of
    // the key there. The last key has no segment after it, yet at 2 the curve gives that key's own
    // 7.
    const std::vector<CurveKey> steps = {{0, 0, KI::Constant}, {1, 5, KI::Constant}, {2, 7}};
    // The keys at index 1 and 2 share time 1. The first segment ends on 5 and the next starts from
    // 5, so at 1.5 the value is halfway from 5 to 0, which is 2.5. The 9 has no effect.
    const std::vector<CurveKey> duplicate = {{0, 0}, {1, 5}, {1, 9}, {2, 0}};
    const std::vector<CurveKey> oneKey = {{2, 7}};
    // Infinity rows, traced: cyclic at -0.25 wraps to 0.75, reverse cyclic mirrors it to 0.25, and
    // offset cyclic on kRise at -0.5 takes 1 at the wrapped time less one rise of 2, giving -1. A
    // whole number of periods past the end gives the end value, not the start. In the slope rows
    // the later key's interpolation chooses: a last key with in-handle (-0.5, -2) has slope 4, so
    // one unit past 3 is 7.
    const CurveCase cases[] = {
        {"linear inside", kRamp, Constant, Constant, 0.5f, 0.5f},
        {"spline at the middle time is the polynomial at t = 0.5", spline, Constant, Constant, 1.0f, 1.625f},
        {"spline at a quarter", spline, Constant, Constant, 0.5f, 1.140625f},
        {"constant holds up to its end key", steps, Constant, Constant, 1.0f, 0.0f},
        {"constant inside", steps, Constant, Constant, 1.5f, 5.0f},
        {"constant ends at the last key's own value", steps, Constant, Constant, 2.0f, 7.0f},
        {"external segment", {{0, 4, KI::External}, {1, 6}}, Constant, Constant, 0.5f, 0.0f},
        {"equal times: the lower index ends the segment", duplicate, Constant, Constant, 1.0f, 5.0f},
        {"equal times: the lower index starts the next", duplicate, Constant, Constant, 1.5f, 2.5f},
        {"unsorted keys are taken in time order", {{2, 0}, {0, 0}, {1, 4}}, Constant, Constant, 1.5f, 2.0f},

        {"pre constant", kRamp, Constant, Constant, -0.25f, 0.0f},
        {"pre linear", kRamp, Linear, Constant, -0.25f, -0.25f},
        {"pre cyclic", kRamp, Cyclic, Constant, -0.25f, 0.75f},
        {"pre reverse cyclic, adjacent repetition backwards", kRamp, ReverseCyclic, Constant, -0.25f, 0.25f},
        {"pre reverse cyclic, next repetition forwards", kRamp, ReverseCyclic, Constant, -1.25f, 0.75f},
        {"pre offset cyclic", kRise, OffsetCyclic, Constant, -0.5f, -1.0f},
        {"post constant", kRamp, Constant, Constant, 1.25f, 1.0f},
        {"post linear", kRamp, Constant, Linear, 1.25f, 1.25f},
        {"post cyclic", kRamp, Constant, Cyclic, 1.25f, 0.25f},
        {"post cyclic at a whole period", kRamp, Constant, Cyclic, 2.0f, 1.0f},
        {"post cyclic far from the range", kRamp, Constant, Cyclic, 3.0e7f, 1.0f},
        {"post reverse cyclic, adjacent repetition backwards", kRamp, Constant, ReverseCyclic, 1.25f, 0.75f},
        {"post reverse cyclic, next repetition forwards", kRamp, Constant, ReverseCyclic, 2.25f, 0.25f},
        {"post offset cyclic", kRise, Constant, OffsetCyclic, 1.5f, 3.0f},

        {"pre linear, second key constant: no slope", {{0, 1}, {1, 3, KI::Constant}}, Linear, Constant, -1, 1},
        {"pre linear, second key external: no slope", {{0, 1}, {1, 3, KI::External}}, Linear, Constant, -1, 1},
        {"pre linear, second key spline: first out-handle slope",
         {{0, 1, KI::Linear, 0, 0, 0.5f, 1}, {1, 3, KI::Spline}}, Linear, Constant, -1, -1},
        {"post linear, last key spline: its in-handle slope",
         {{0, 1}, {1, 3, KI::Spline, -0.5f, -2}}, Constant, Linear, 2, 7},
    };
    for (const CurveCase& c : cases) {
        // A new node for each row, so nothing kept from an earlier row can answer for this one.
        AnimationNode* node = makeCurve(c.keys, c.pre, c.post);
        EXPECT_NEAR(valueAt(*node, c.x), c.expected, kTolerance) << c.what;
    }
}

// A playback runs forwards through the segments, a scrub backwards and in
// jumps: each time in the keyed range gets exactly the general rule's value,
// whichever segment was evaluated before it.
TEST_F(AnimationNodeTest, ForwardBackwardAndJumpingEvaluationsMatchTheGeneralRule)
{
    // Indices 2 and 3 share time 2, so the constant key at index 2 both ends one segment and
    // starts the next, and the spline key at index 3 starts none. The keys mix spline, linear and
    // constant segments of unequal length.
    const std::vector<CurveKey> keys = {{0, 0, KI::Spline, 0, 0, 0.5f, 2}, {1, 3, KI::Linear, -0.3f, 1},
                                        {2, -1, KI::Constant},                {2, 4, KI::Spline, 0, 0, 0.2f, -1},
                                        {3.5f, 2, KI::Spline, -0.4f, 1, 0.3f, 0}, {5, 1}};
    AnimationNode* node = makeCurve(keys, Constant, Constant);
    // The general rule works on its own columns, apart from the node's arrays. They must stay
    // alive as long as the views taken from them on the next line.
    const KeyColumns c = columnsOf(keys);
    const curve::KeyArrays arrays{c.x, c.y, c.inX, c.inY, c.outX, c.outY, c.interpolation};
    curve::KeyTimeMap map;
    curve::buildKeyTimeMap(arrays, map);

    std::vector<float> times;
    // Forwards from 0.101 to 4.901, several times in each segment. The small offset keeps these
    // times off the keys.
    for (int i = 1; i < 50; ++i)
        times.push_back(0.1f * float(i) + 0.001f);
    // Backwards through the same segments. The offset is 0.002 instead of 0.001 so that no time
    // repeats exactly; a repeated input could be answered from a kept result without evaluating
    // the segment.
    for (int i = 49; i > 0; --i)
        times.push_back(0.1f * float(i) + 0.002f);
    // Jumps between distant segments, with the exact key times 2, 3.5 and 1 among them, where two
    // neighbouring segments meet.
    for (float t : {4.9f, 0.05f, 2.0f, 3.5f, 1.0f, 2.5f, 0.5f, 4.0f})
        times.push_back(t);
    for (float t : times) {
        float expected = 0.0f;
        ASSERT_TRUE(curve::evaluate(arrays, map, Constant, Constant, t, expected));
        // Exact equality is intended: however the node finds its segment, it must arrive at the
        // same float as the general rule.
        EXPECT_EQ(valueAt(*node, t), expected) << "at " << t;
    }
}

// A run writes one key per frame into prepared keys and reads the curve in
// between: each write (values, handles, interpolations, a time) must show in
// the next evaluation exactly as the general rule gives it, in the segments
// already evaluated and in those not yet. Each sweep starts at the time the
// last one ended on, inside the segment evaluated last before the write.
TEST_F(AnimationNodeTest, KeysWrittenBetweenEvaluationsAgreeWithTheGeneralRule)
{
    // Twelve keys at times 0 to 11. Even indices are linear and odd ones spline, so each write
    // below can land next to both kinds of segment.
    std::vector<CurveKey> keys;
    for (int i = 0; i < 12; ++i)
        keys.push_back({float(i), float(i % 3), i % 2 ? KI::Spline : KI::Linear, -0.3f, 0.5f, 0.3f, -0.5f});
    AnimationNode* node = makeCurve(keys, Constant, Constant);
    // Reads the whole curve and compares it with the general rule, whose views and time map are
    // built again on each call. The expected values therefore depend on nothing that the node kept
    // from before the write.
    const auto expectGeneralRule = [&](const char* after) {
        const curve::KeyArrays arrays = keyArraysOf(*node);
        curve::KeyTimeMap map;
        curve::buildKeyTimeMap(arrays, map);
        // The same expression as the last step of the loop below, so it is the same float (about
        // 10.903), not a near one. The first read after a write thus repeats the input read last
        // before it, which a result kept too long would answer wrongly.
        std::vector<float> times = {0.1f * 109.0f + 0.003f};
        for (int i = 1; i < 110; ++i)
            times.push_back(0.1f * float(i) + 0.003f);
        for (const float t : times) {
            float expected = 0.0f;
            ASSERT_TRUE(curve::evaluate(arrays, map, Constant, Constant, t, expected));
            ASSERT_EQ(valueAt(*node, t), expected) << "at " << t << " after " << after;
        }
    };
    // Evaluates all segments once before the first write, so that each write meets a node that
    // already holds derived data.
    expectGeneralRule("nothing");
    struct Write {
        const char* what;
        std::function<void(AnimationNode&)> apply;
    };
    // The writes add up on one node. setElement takes the value first and the index second. The
    // time write moves key 6 from 6 to 6.5, still between its neighbours, so the key order stays
    // while two segments change length; the write after it then changes the end of one of them.
    const Write writes[] = {
        {"a value at the start", [](A& n) { n.option<A::KeyframeYArray>()->setElement(4.0f, 0); }},
        {"a value in the middle", [](A& n) { n.option<A::KeyframeYArray>()->setElement(-2.0f, 6); }},
        {"the last value", [](A& n) { n.option<A::KeyframeYArray>()->setElement(9.0f, 11); }},
        {"an out-handle", [](A& n) { n.option<A::KeyframeOutTangentY>()->setElement(3.0f, 5); }},
        {"an in-handle", [](A& n) { n.option<A::KeyframeInTangentY>()->setElement(-3.0f, 8); }},
        {"an interpolation", [](A& n) { n.option<A::KeyframeInterpolationArray>()->setElement(int(KI::Constant), 3); }},
        {"a key time", [](A& n) { n.option<A::KeyframeXArray>()->setElement(6.5f, 6); }},
        {"a value after the time moved", [](A& n) { n.option<A::KeyframeYArray>()->setElement(1.5f, 7); }},
    };
    for (const Write& write : writes) {
        write.apply(*node);
        expectGeneralRule(write.what);
    }
}

// A run writes the key at a frame's time, then reads the curve exactly
// there (the node answers from its segment table, the general rule from the
// keys): the value must be the general rule's, bit for bit (NaN alike), for
// every interpolation (mixed key by key too), over spans a float cannot hold,
// beside a key with a NaN time, and at the first and last key with their
// infinities. The key's own value is not that answer: each row that says so
// must meet a key time where the two differ.
TEST_F(AnimationNodeTest, ValuesAtKeysWrittenBetweenEvaluationsAreTheGeneralRulesBitForBit)
{
    // The largest finite float, used to build a span that a float cannot hold.
    constexpr float kBig = FLT_MAX;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> frames;
    for (int k = 0; k < 12; ++k)
        frames.push_back(float(k) / 60.0f);
    // The NaN sits between keys at 1/60 and 2/60, so the neighbours on either side must be joined
    // across it.
    const std::vector<float> withNaN = {0.0f, 1.0f / 60, nan, 2.0f / 60, 3.0f / 60, 4.0f / 60};
    // The first span is 1.75 times the largest float and overflows to infinity. The second is a
    // quarter of it and stays finite, so both kinds occur on one curve.
    const std::vector<float> huge = {-kBig, 0.75f * kBig, kBig};
    // One curve to be filled key by key. A false endIsNotTheKeysValue makes no claim: only the
    // rows with true are checked for a key time where the rule's value and the key's value differ.
    struct Case {
        const char* what;
        std::vector<KI> interpolations; ///< cycled over the keys
        std::vector<float> times;
        int pre, post;
        bool endIsNotTheKeysValue;
    };
    // KI(7) lies outside the four published interpolations, so the node and the general rule must
    // also agree on a number neither has a name for. In the mixed row five interpolations are
    // cycled over twelve keys, so key 5 starts again with spline.
    const Case cases[] = {
        {"constant", {KI::Constant}, frames, Linear, Cyclic, false},
        {"linear", {KI::Linear}, frames, Linear, OffsetCyclic, true},
        {"spline", {KI::Spline}, frames, ReverseCyclic, Linear, true},
        {"external", {KI::External}, frames, Constant, Constant, false},
        {"an unknown interpolation", {KI(7)}, frames, Cyclic, Cyclic, false},
        {"mixed", {KI::Spline, KI::Constant, KI::Linear, KI::Spline, KI::External}, frames, Linear, Linear, true},
        {"spline over an infinite span", {KI::Spline}, huge, Linear, Linear, false},
        {"linear over an infinite span", {KI::Linear}, huge, Linear, Linear, false},
        {"spline beside a NaN time", {KI::Spline}, withNaN, Constant, Constant, false},
    };
    // Comparing bits tells -0 from 0, which == would not. Two NaNs count as the same whatever
    // their bits, since == would never match them.
    const auto sameBits = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    for (const Case& c : cases) {
        std::vector<CurveKey> prepared;
        // The run's starting state: final times, interpolations and handle lengths, but every
        // value and handle value 0. The loop below fills in the rest, one key at a time.
        for (std::size_t k = 0; k < c.times.size(); ++k)
            prepared.push_back({c.times[k], 0.0f, c.interpolations[k % c.interpolations.size()], -0.004f, 0.0f,
                                0.004f, 0.0f});
        AnimationNode* node = makeCurve(prepared, c.pre, c.post);
        // Compares the node with the general rule at one time and returns the rule's value, which
        // the caller needs to see whether it differs from the key's own. The views and the map are
        // rebuilt on each call because keys have been written since the last one.
        const auto expectGeneralRule = [&](float t, std::size_t key, const char* when) {
            const curve::KeyArrays arrays = keyArraysOf(*node);
            curve::KeyTimeMap map;
            curve::buildKeyTimeMap(arrays, map);
            // Stays 0 unless the general rule writes it. The rule's returned flag is not asserted
            // here as it is in the tests above; the value alone is compared.
            float expected = 0.0f;
            (void)curve::evaluate(arrays, map, c.pre, c.post, t, expected);
            const float got = valueAt(*node, t);
            EXPECT_TRUE(sameBits(got, expected))
                << c.what << ": at key " << key << " (" << t << ") " << when << ": " << got << " against " << expected;
            return expected;
        };
        (void)valueAt(*node, 0.5f * (c.times[0] + c.times[1]));
        // Counts the keys where the rule's value at the key time is not the value just written. If
        // that never happened in a row that claims it, a node that simply returned the key's value
        // would pass.
        int differing = 0;
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            // Values of unlike size, so that the polynomials' rounding shows.
            const float y = (k % 2 ? 1000.0f : 0.001f) + 0.37f * float(k);
            // The node has already been evaluated in the first span, so these three writes meet
            // derived data built from zeros. The handle values grow with the index and differ in
            // sign, so taking a neighbour's handle would show.
            node->option<A::KeyframeYArray>()->setElement(y, unsigned(k));
            node->option<A::KeyframeInTangentY>()->setElement(-0.013f * float(k + 1), unsigned(k));
            node->option<A::KeyframeOutTangentY>()->setElement(0.021f * float(k + 1), unsigned(k));
            const float expected = expectGeneralRule(c.times[k], k, "just written");
            differing += !sameBits(expected, y);
            // The second read uses the same input with no write between, so it must repeat the
            // first even if the node answers it from a kept result.
            expectGeneralRule(c.times[k], k, "again");
            // The first key has no segment before it. For the others the halfway time lies in the
            // segment that ends at the key just written. Beside the NaN key the midpoint is itself
            // NaN, and the node must still agree with the rule.
            if (k > 0)
                expectGeneralRule(0.5f * (c.times[k - 1] + c.times[k]), k, "halfway before it");
        }
        // The index is unsigned, so it is tested before it is decremented; a test for k >= 0 would
        // never end. This pass checks that a segment is right once the key after it has also been
        // written.
        for (std::size_t k = c.times.size(); k-- > 0;)
            expectGeneralRule(c.times[k], k, "read backwards after the run");
        if (c.endIsNotTheKeysValue) {
            EXPECT_GT(differing, 0) << c.what << ": the rule gave every key's own value";
        }
    }
}

// Writing keys into a curve's plain arrays keeps the recorded walks: a run
// writes a key a frame and reads the curve in between, and would otherwise
// walk afresh, through every rotation key, on every read. The reads still
// follow each write. Resizing the array of rotation keys (a composite,
// whose members the walks visit) ends the recordings.
TEST_F(AnimationNodeTest, WritingKeyValuesKeepsTheRecordedWalksAndReadsFollowThem)
{
    // Three keys on a line of slope 1, so before any write the value equals the time.
    AnimationNode* node = makeCurve({{0, 0}, {1, 1}, {2, 2}}, Constant, Constant);
    auto& input = *node->option<A::InputValue>();
    auto& output = *node->option<A::OutputValue>();
    // Reads the output several times without changing any connection, which lets its walk be
    // recorded. It ends on 1.5, the time that the expected values below refer to.
    for (const float time : {1.5f, 1.25f, 1.5f})
        input.setValue(time), (void)output();
    // Holds the recording itself, not a copy, so the checks below see whether a write ended this
    // one.
    const RecordedAffectingWalk& walk = AssignedUserdata::of(output).getRecordedWalk<RecordedAffectingWalk>();
    ASSERT_TRUE(walk.isCurrent()) << "read twice at one version: recorded";
    // The counter that must stand still over plain key writes and move when the structure changes.
    const std::uint64_t version = RecordedWalk::structureVersion();

    struct Write {
        const char* what;
        std::function<void(AnimationNode&)> apply;
        float expected; ///< at 1.5
    };
    // The writes add up. With the end key at 5, halfway between 1 and 5 is 3. Making the start key
    // constant then holds its value, 1, whatever the end key is.
    const Write writes[] = {
        {"the end key's value", [](A& n) { n.option<A::KeyframeYArray>()->setElement(5.0f, 2); }, 3.0f},
        {"the start key's interpolation",
         [](A& n) { n.option<A::KeyframeInterpolationArray>()->setElement(int(KI::Constant), 1); }, 1.0f},
    };
    for (const Write& write : writes) {
        write.apply(*node);
        EXPECT_EQ(RecordedWalk::structureVersion(), version) << write.what;
        // Asked before the output is read, because a read could record the walk again and hide
        // that the write had ended it.
        EXPECT_TRUE(walk.isCurrent()) << write.what;
        EXPECT_FLOAT_EQ(output(), write.expected) << write.what;
    }

    // The array's length decides which attributes the walk meets, so a recording made before the
    // resize no longer lists the right ones.
    node->option<A::KeyframeYArrayQuat>()->resize(2);
    EXPECT_GT(RecordedWalk::structureVersion(), version);
    EXPECT_FALSE(walk.isCurrent());
}

// At the first key every pre-infinity gives the key; a single key holds its
// value on both sides in every mode, the cyclic ones included.
TEST_F(AnimationNodeTest, FirstKeyAndSingleKeyInEveryInfinity)
{
    // Relies on the modes being numbered without a gap.
    for (int mode = Constant; mode <= OffsetCyclic; ++mode) {
        SCOPED_TRACE(testing::Message() << "infinity " << mode);
        EXPECT_EQ(valueAt(*makeCurve({{0, 3}, {1, 5}}, mode, mode), 0.0f), 3.0f);
        // With one key the range has length 0, so a cyclic mode has no period to divide by and
        // must fall back on the key's value.
        AnimationNode* single = makeCurve({{2, 7}}, mode, mode);
        EXPECT_EQ(valueAt(*single, 1.0f), 7.0f);
        EXPECT_EQ(valueAt(*single, 2.0f), 7.0f);
        EXPECT_EQ(valueAt(*single, 3.0f), 7.0f);
        // Several keys at one time are one key time too.
        EXPECT_EQ(valueAt(*makeCurve({{2, 7}, {2, 9}}, mode, mode), 3.0f), 7.0f);
    }
}

// Arrays that are empty or shorter than the key times must read as defaults and never past their
// end.
TEST_F(AnimationNodeTest, MissingAndShortKeyArrays)
{
    AnimationNode* empty = makeCurve({});
    EXPECT_EQ(valueAt(*empty, 1.0f), 0.0f);
    // Starts as something far from the identity, so an evaluation that left its output untouched
    // would be noticed.
    KQP::Quat q(1, 2, 3, 4);
    empty->compute(1.0f, q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    // Interpolations past the end read as "constant", values as 0.
    AnimationNode* shortArrays = makeCurve({{0, 2}, {1, 4}, {2, 6}});
    // With no interpolation stored, the segment from 2 to 4 reads as constant: at 0.5 it gives 2,
    // where a linear one would give 3.
    shortArrays->option<A::KeyframeInterpolationArray>()->setValue(std::vector<int>{});
    // Three key times but two values: the key at time 2 has none and reads 0.
    shortArrays->option<A::KeyframeYArray>()->setValue(std::vector<float>{2, 4});
    EXPECT_EQ(valueAt(*shortArrays, 0.5f), 2.0f);
    EXPECT_EQ(valueAt(*shortArrays, 2.0f), 0.0f);
}

// A NaN cannot be ordered: a key at a NaN time takes no part in the curve,
// and a NaN input is answered without being kept.
TEST_F(AnimationNodeTest, NaNTimesAndInputs)
{
    const float nan = std::nanf("");
    // The key in the middle has value 50, so if it took any part in the curve the values around it
    // would be far off.
    AnimationNode* node = makeCurve({{0, 0}, {nan, 50}, {1, 1}, {2, 0}});
    EXPECT_FLOAT_EQ(valueAt(*node, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(valueAt(*node, 1.5f), 0.5f);
    (void)valueAt(*node, nan);
    // None of these inputs was read before, so they are evaluated after the NaN input and show
    // that it left nothing behind that misleads the search. The curve rises to 1 at time 1 and
    // falls back to 0 at 2, hence the two branches.
    for (float x : {0.25f, 1.0f, 1.75f})
        EXPECT_FLOAT_EQ(valueAt(*node, x), x <= 1 ? x : 2 - x) << x;
    // The order array still lists all four keys. Leaving out the NaN key is a matter for the
    // curve's evaluation, not for this list.
    EXPECT_EQ(node->getKeysOrderArray().size(), 4u);
}

// The key time map: distinct times in order, each with the lowest key index
// at that time; keys at a NaN time left out.
TEST(AnimationKeyTimeMap, OrdersDistinctTimesWithTheirLowestIndex)
{
    const float nan = std::nanf("");
    // The expected entries are pairs of time and key index, in the map's order.
    struct Case {
        const char* what;
        std::vector<float> times;
        std::vector<std::pair<float, int>> entries;
    };
    // For the times 3, 1, 3, 1, 0 the result is 0 from index 4, 1 from index 1 and 3 from index 0:
    // each shared time keeps its first occurrence, although the keys are out of order.
    for (const Case& c : {
             Case{"no keys", {}, {}},
             Case{"in order", {0, 1, 2}, {{0, 0}, {1, 1}, {2, 2}}},
             Case{"out of order", {2, 0, 1}, {{0, 1}, {1, 2}, {2, 0}}},
             Case{"shared times, in order", {0, 1, 1, 2}, {{0, 0}, {1, 1}, {2, 3}}},
             Case{"shared times, out of order", {3, 1, 3, 1, 0}, {{0, 4}, {1, 1}, {3, 0}}},
             Case{"NaN times", {nan, 1, nan, 0}, {{0, 3}, {1, 1}}},
         }) {
        curve::KeyTimeMap map;
        // Filled twice: a rebuild replaces what the map held.
        const std::vector<float> before = {5, 4};
        // Just the times are filled in, so the map must come from them alone. The first build
        // leaves entries for 4 and 5, which no row expects; in the row without keys the rebuild
        // must leave the map empty.
        curve::KeyArrays keys{};
        keys.times = before;
        curve::buildKeyTimeMap(keys, map);
        keys.times = c.times;
        curve::buildKeyTimeMap(keys, map);
        const std::vector<std::pair<float, int>> entries(map.begin(), map.end());
        EXPECT_EQ(entries, c.entries) << c.what;
        // A search for an exact key time must land on that key's entry, not on the one after it.
        for (const auto& [time, index] : c.entries)
            EXPECT_EQ(map.lower_bound(time)->second, index) << c.what << " at " << time;
    }
}

// The gradients are the slopes at both ends of the curve. No infinity is set here because they are
// asked for directly.
TEST_F(AnimationNodeTest, Gradients)
{
    struct GradientCase {
        const char* what;
        std::vector<CurveKey> keys;
        float pre, post;
    };
    // With the chords, the first rise is 2 over 1 and the last 1 over 2, giving 2 and 0.5. With
    // spline handles, the out-handle (2, 1) gives 0.5 and the in-handle (-1, -3) gives 3. A handle
    // with no time length would divide by 0 and must give slope 0. With two keys the later key's
    // interpolation decides both ends.
    const GradientCase cases[] = {
        {"linear chords", {{0, 0}, {1, 2}, {3, 3}}, 2.0f, 0.5f},
        {"one key", {{1, 5}}, 0.0f, 0.0f},
        {"spline handles", {{0, 0, KI::Linear, 0, 0, 2, 1}, {1, 1, KI::Spline, -1, -3}}, 0.5f, 3.0f},
        {"spline handle without length", {{0, 0}, {1, 1, KI::Spline}}, 0.0f, 0.0f},
        {"constant later keys", {{0, 0}, {1, 1, KI::Constant}}, 0.0f, 0.0f},
    };
    for (const GradientCase& c : cases) {
        AnimationNode* node = makeCurve(c.keys);
        EXPECT_FLOAT_EQ(node->computePreGradient(), c.pre) << c.what;
        EXPECT_FLOAT_EQ(node->computePostGradient(), c.post) << c.what;
    }
}

// Unlike the key time map, this list keeps keys that share a time.
TEST_F(AnimationNodeTest, KeyOrderListsEveryKeyByTimeEqualTimesByIndex)
{
    // Times 2, 1, 0, 1: index 2 comes first, then 1 and 3 in index order, then 0. Moving key 0 to
    // -1 brings it to the front and leaves the others in place.
    AnimationNode* node = makeCurve({{2, 0}, {1, 0}, {0, 0}, {1, 0}});
    EXPECT_EQ(node->getKeysOrderArray(), (std::vector<int>{2, 1, 3, 0}));
    // A change of the key times reorders.
    node->option<A::KeyframeXArray>()->setElement(-1.0f, 0);
    EXPECT_EQ(node->getKeysOrderArray(), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(node->getKeyframeCount(), 4);
}

// ---------------------------------------------------------------------------
// The rotation curve.

class AnimationRotationTest : public test::AnimationCurveFixture {
protected:
    // Builds a curve in rotation mode from a curve without float keys. The two lists may differ in
    // length: with fewer rotations than times, the later key times have no rotation key.
    AnimationNode* makeRotationCurve(const std::vector<float>& times, const std::vector<KQP::Quat>& rotations)
    {
        auto* node = makeCurve({});
        auto* keys = node->option<A::KeyframeYArrayQuat>();
        for (const KQP::Quat& q : rotations)
            keys->add(false)->setValue(q.x, q.y, q.z, q.w);
        node->option<A::KeyframeXArray>()->setValue(times);
        node->option<A::OutputMode>()->setValue(int(A::RotationOutputMode));
        return node;
    }
    // Evaluates the curve directly at x, past the node's input and output attributes. Tests that
    // also need the outputs read those separately.
    static KQP::Quat rotationAt(AnimationNode& node, float x)
    {
        KQP::Quat q;
        node.compute(x, q);
        return q;
    }
    // A unit quaternion holds half the angle: the sine in z and the cosine in w, in the order x,
    // y, z, w. An angle of 0 gives the identity.
    static KQP::Quat aboutZ(float angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }
    static void expectRotation(const KQP::Quat& q, const KQP::Quat& expected, const char* what)
    {
        // q and -q are the same rotation, so the sign of the dot product is dropped. The product
        // is the cosine of half the angle between the two, so an allowance of 1e-4 lets about
        // 0.028 radians through.
        EXPECT_NEAR(std::fabs(q.dot(expected)), 1.0f, 1e-4f) << what;
    }
};

TEST_F(AnimationRotationTest, HoldsTheEndKeysAndSlerpsBetween)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    AnimationNode* node = makeRotationCurve({0, 1, 2}, {aboutZ(0), aboutZ(quarter), aboutZ(quarter)});
    // Both infinities are set to modes that would matter on a float curve. Wrapped by the period
    // of 2, the time -5 would land on 1 and give a quarter turn; the test expects the first key
    // instead.
    node->option<A::PreInfinity>()->setValue(int(Cyclic));
    node->option<A::PostInfinity>()->setValue(int(Linear));
    expectRotation(rotationAt(*node, -5), aboutZ(0), "before the range: the first key whatever the infinity");
    expectRotation(rotationAt(*node, 0), aboutZ(0), "at the first key");
    expectRotation(rotationAt(*node, 0.5f), aboutZ(quarter / 2), "halfway");
    expectRotation(rotationAt(*node, 0.25f), aboutZ(quarter / 4), "a quarter");
    // Between equal rotations the angle is 0, and the usual slerp formula would divide by its
    // sine.
    expectRotation(rotationAt(*node, 1.5f), aboutZ(quarter), "between equal keys");
    expectRotation(rotationAt(*node, 9), aboutZ(quarter), "after the range: the last key");

    // A key time without a rotation key reads the identity.
    AnimationNode* missing = makeRotationCurve({0, 1}, {aboutZ(quarter)});
    expectRotation(rotationAt(*missing, 1), KQP::Quat(0, 0, 0, 1), "missing rotation key");
}

// The node holds float and rotation keys at the same times, so the output mode alone decides which
// outputs are computed.
TEST_F(AnimationRotationTest, OutputsFollowTheMode)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    AnimationNode* node = makeRotationCurve({0, 1}, {aboutZ(0), aboutZ(quarter)});
    node->option<A::KeyframeYArray>()->setValue(std::vector<float>{0, 10});
    // The array is written as plain integers; 1 is linear, so the float curve runs straight from 0
    // to 10.
    node->option<A::KeyframeInterpolationArray>()->setValue(std::vector<int>{1, 1});
    node->option<A::InputValue>()->setValue(0.5f);
    // The second input lies past the last key and holds its value, 10. The first is halfway and
    // gives 5.
    node->option<A::InputValuesArray>()->setValue(std::vector<float>{0.5f, 2.0f});

    const KQP::Quat q = (*node->option<A::OutputValueQuat>())();
    expectRotation(q, aboutZ(quarter / 2), "quaternion output");
    // The same rotation can be written as different Euler triples, so the angles are not compared
    // one by one. Both forms are turned into matrices and those are compared.
    KQP::Matrix34 fromEuler(1);
    fromEuler.fromEulerXYZ((*node->option<A::OutputValueEulerX>())(), (*node->option<A::OutputValueEulerY>())(),
                           (*node->option<A::OutputValueEulerZ>())());
    KQP::Matrix34 fromQuaternion(1);
    fromQuaternion.fromQuat(q);
    EXPECT_TRUE(fromEuler.compare(fromQuaternion, 1e-5f)) << "the Euler outputs rebuild the rotation";
    EXPECT_EQ((*node->option<A::OutputValue>())(), 0.0f) << "the float output rests in rotation mode";
    EXPECT_EQ(node->option<A::OutputValuesArray>()->getValue(), (std::vector<float>{5.0f, 10.0f}))
        << "the array output is float-evaluated in both modes";

    node->option<A::OutputMode>()->setValue(int(A::FloatOutputMode));
    // The new input would turn the rotation to a quarter of the way. The quaternion still reads
    // halfway, the result for input 0.5, which shows that it kept its last value.
    node->option<A::InputValue>()->setValue(0.25f);
    EXPECT_FLOAT_EQ((*node->option<A::OutputValue>())(), 2.5f);
    expectRotation((*node->option<A::OutputValueQuat>())(), aboutZ(quarter / 2),
                   "the rotation outputs rest in float mode");
}

// ---------------------------------------------------------------------------
// Derived data follows its inputs.

// Each change below is made after the curve was evaluated at the same input
// (so a result is cached); the next evaluation must match a curve built
// with the changed keys from the start.
TEST_F(AnimationNodeTest, EveryChangeOfTheCurveEmptiesTheValueCache)
{
    // Both keys are spline with handles of different slope, so each handle part has some input
    // where it changes the result.
    const std::vector<CurveKey> keys = {{0, 1, KI::Spline, 0, 0, 0.5f, 1}, {1, 3, KI::Spline, -0.5f, -2}};
    struct Change {
        const char* what;
        int pre, post;
        float x;
        std::function<void(AnimationNode&)> apply;
    };
    // Each row asks at a time where its change is visible. The handles' time lengths do not alter
    // a spline inside the range, so those two rows go outside it with linear infinity: halving the
    // out-handle's time turns slope 2 into 4, and the value at -1 from -1 into -3. In
    // setElement(2, 1) the value comes first and the index second.
    const Change changes[] = {
        {"a key value", Constant, Constant, 0.5f, [](A& n) { n.option<A::KeyframeYArray>()->setElement(2, 1); }},
        {"a key time", Constant, Constant, 0.5f, [](A& n) { n.option<A::KeyframeXArray>()->setElement(2, 1); }},
        {"an out-handle value", Constant, Constant, 0.5f,
         [](A& n) { n.option<A::KeyframeOutTangentY>()->setElement(4, 0); }},
        {"an in-handle value", Constant, Constant, 0.5f,
         [](A& n) { n.option<A::KeyframeInTangentY>()->setElement(4, 1); }},
        {"an out-handle time", Linear, Constant, -1.0f,
         [](A& n) { n.option<A::KeyframeOutTangentX>()->setElement(0.25f, 0); }},
        {"an in-handle time", Constant, Linear, 2.0f,
         [](A& n) { n.option<A::KeyframeInTangentX>()->setElement(-0.25f, 1); }},
        {"an interpolation", Constant, Constant, 0.5f,
         [](A& n) { n.option<A::KeyframeInterpolationArray>()->setElement(int(KI::Constant), 0); }},
        {"the pre-infinity", Constant, Constant, -0.5f,
         [](A& n) { n.option<A::PreInfinity>()->setValue(int(Cyclic)); }},
        {"the post-infinity", Constant, Constant, 1.5f,
         [](A& n) { n.option<A::PostInfinity>()->setValue(int(Linear)); }},
    };
    for (const Change& c : changes) {
        AnimationNode* changed = makeCurve(keys, c.pre, c.post);
        // Leaves a result kept for exactly this input, the one that is asked for again after the
        // change.
        const float before = valueAt(*changed, c.x);
        c.apply(*changed);
        // This curve is changed before its first evaluation, so it holds no result from the old
        // keys and can serve as the reference.
        AnimationNode* fresh = makeCurve(keys, c.pre, c.post);
        c.apply(*fresh);
        const float expected = valueAt(*fresh, c.x);
        EXPECT_NE(before, expected) << c.what << ": the change must matter for the check to mean anything";
        EXPECT_EQ(valueAt(*changed, c.x), expected) << c.what;
    }
}

TEST_F(AnimationRotationTest, AChangedMemberOfARotationKeyEmptiesTheRotationCache)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    AnimationNode* node = makeRotationCurve({0, 1}, {aboutZ(0), aboutZ(quarter)});
    // The output is set to the same input as the direct evaluation. Both ways of reading the curve
    // are filled before the change, and both must follow it.
    node->option<A::InputValue>()->setValue(0.5f);
    expectRotation(rotationAt(*node, 0.5f), aboutZ(quarter / 2), "before");
    expectRotation((*node->option<A::OutputValueQuat>())(), aboutZ(quarter / 2), "output before");

    // Only the members of key 1 change; its array is never reported whole.
    QuaternionAttribute* key = node->option<A::KeyframeYArrayQuat>()->getElement(1);
    const KQP::Quat half = aboutZ(quarter / 2);
    // A turn about Z has x and y at 0, so z and w are all that differ. Between the two writes the
    // key is not a unit quaternion, so nothing is read until both are done. Halfway to the new key
    // is then a quarter of the original angle.
    key->m_z->setValue(half.z);
    key->m_w->setValue(half.w);
    expectRotation(rotationAt(*node, 0.5f), aboutZ(quarter / 4), "evaluation after");
    expectRotation((*node->option<A::OutputValueQuat>())(), aboutZ(quarter / 4), "output after");
}

// A written member of a rotation key may take the dirty walk of its key
// array (recorded once and replayed at every key, where each new key's
// member would start a walk of its own), but only where the two walks are
// the same: neither the member nor the array outputs anything. Each case
// writes key 1's X with the array's walk and with the member's own, from
// the same clean state: the same attributes are listed, in the same order,
// and the same are dirty afterwards.
TEST_F(AnimationRotationTest, AWrittenKeyMemberListsAndDirtiesWhatItsOwnWalkWould)
{
    struct Case {
        const char* what;
        /// Connects the curve to the other one; returns what the write must dirty there.
        std::function<db::FloatAttribute*(AnimationNode& curve, AnimationNode& other)> connect;
    };
    // Key 1's X, looked up through the node each time, so the same helper serves both curves.
    const auto member = [](AnimationNode& node) { return node.option<A::KeyframeYArrayQuat>()->getElement(1)->m_x; };
    const Case cases[] = {
        {"only the curve's outputs feed another node",
         [](A& curve, A& other) -> db::FloatAttribute* {
             // Here neither the member nor its array feeds anything, so the shared walk may be
             // used. The change still reaches the other node through the curve's output.
             test::connectByHand(*curve.option<A::OutputValueEulerX>(), *other.option<A::InputValue>());
             return other.option<A::OutputValueEulerX>();
         }},
        {"the member feeds another node",
         [&](A& curve, A& other) -> db::FloatAttribute* {
             // The member now has an output of its own. The array's walk would not start from that
             // member and could miss the other node.
             test::connectByHand(*member(curve), *other.option<A::InputValue>());
             return other.option<A::OutputValueEulerX>();
         }},
        {"the key array feeds another curve's keys",
         [&](A& curve, A& other) -> db::FloatAttribute* {
             // The array now has an output. What must become dirty is the matching member in the
             // other curve's array.
             test::connectByHand(*curve.option<A::KeyframeYArrayQuat>(), *other.option<A::KeyframeYArrayQuat>());
             return member(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<KQP::Quat> keys{aboutZ(0.0f), aboutZ(0.5f), aboutZ(1.0f)};
        AnimationNode* curve = makeRotationCurve({0, 1, 2}, keys);
        AnimationNode* other = makeRotationCurve({0, 1, 2}, keys);
        curve->option<A::InputValue>()->setValue(0.5f);
        other->option<A::InputValue>()->setValue(0.5f);
        db::FloatAttribute* reached = c.connect(*curve, *other);
        // Attributes from both nodes, upstream and downstream of the possible connections. Their
        // flags are compared one by one, and the set is the same whatever the case connects.
        const std::vector<db::FloatAttribute*> observed{
            curve->option<A::OutputValueQuat>()->m_x, curve->option<A::OutputValueEulerX>(),
            curve->option<A::OutputValueEulerZ>(),    other->option<A::InputValue>(),
            other->option<A::OutputValueQuat>()->m_x, other->option<A::OutputValueEulerX>(),
            member(*other)};
        // Both arrays are indexed by the bool of the loop below: 1 for the array's walk, 0 for the
        // member's own.
        std::vector<db::Attribute*> listed[2];
        std::vector<bool> dirty[2];
        // Grows after each write, so the second write is also a real change of the member and not
        // a repeat of the same value.
        float value = 0.1f;
        for (const bool shared : {true, false}) {
            // Reading an attribute brings it up to date and clears its dirty flag. Both passes
            // therefore start from the same clean state, and the flags seen afterwards come from
            // the one write.
            for (db::FloatAttribute* attribute : observed)
                (void)(*attribute)();
            ASSERT_FALSE(reached->hasFlag(AttributeDirty)) << "everything read is clean";
            // The setting outlives this node, so the old value is kept and put back after the
            // write. No ASSERT may stand in between: it would leave the test early and the setting
            // changed for the tests that follow.
            const bool saved = DirtyVisitor::setMembersTakeTheirHoldersWalk(shared);
            {
                db::ChangeBlock block(&scene, L"Edit");
                member(*curve)->setValue(value);
                value += 0.1f;
                listed[shared] = scene.getChangeList();
            }
            DirtyVisitor::setMembersTakeTheirHoldersWalk(saved);
            // The flags are taken before anything is read again, because a read would clean the
            // attribute.
            for (db::FloatAttribute* attribute : observed)
                dirty[shared].push_back(attribute->hasFlag(AttributeDirty));
            EXPECT_TRUE(reached->hasFlag(AttributeDirty)) << (shared ? "the array's walk" : "the member's own walk");
        }
        // Two empty lists would also be equal, so the comparison below needs this to mean
        // something.
        EXPECT_FALSE(listed[false].empty());
        EXPECT_EQ(listed[true], listed[false]);
        EXPECT_EQ(dirty[true], dirty[false]);
    }
}

// A rotation key's four members written together are told to their curve
// once where the curve can tell: the change list (in its order), what is
// dirty afterwards, the rotation read, and undo and redo of the write are
// those of writing each member on its own. A member with outputs of its own,
// and a key array that feeds another curve, are told member by member.
TEST_F(AnimationRotationTest, AKeysMembersWrittenTogetherAreHeardAsWrittenOneByOne)
{
    using Members = std::array<db::FloatAttribute*, 4>;
    // Key 1's members in the order x, y, z, w. The write below and the checks by index depend on
    // this order.
    const auto membersOf = [](AnimationNode& node) {
        QuaternionAttribute* key = node.option<A::KeyframeYArrayQuat>()->getElement(1);
        return Members{key->m_x, key->m_y, key->m_z, key->m_w};
    };
    struct Case {
        const char* what;
        /// Connects the curve to the other one; returns what the write must dirty there.
        std::function<db::FloatAttribute*(AnimationNode& curve, AnimationNode& other)> connect;
        /// The curve counts its key's later members told with the first.
        bool toldOnce;
    };
    const Case cases[] = {
        {"only the curve's outputs feed another node",
         [](A& curve, A& other) -> db::FloatAttribute* {
             test::connectByHand(*curve.option<A::OutputValueEulerX>(), *other.option<A::InputValue>());
             return other.option<A::OutputValueEulerX>();
         },
         true},
        {"the key's last member feeds another node",
         [&](A& curve, A& other) -> db::FloatAttribute* {
             // The connected member is the last one, so a curve that looked at the first member
             // alone would wrongly report the four as covered.
             test::connectByHand(*membersOf(curve)[3], *other.option<A::InputValue>());
             return other.option<A::OutputValueEulerX>();
         },
         false},
        {"the key array feeds another curve's keys",
         [&](A& curve, A& other) -> db::FloatAttribute* {
             // The whole array has an output here, so each member's change has a target of its own
             // in the other curve, and z is the one watched.
             test::connectByHand(*curve.option<A::KeyframeYArrayQuat>(), *other.option<A::KeyframeYArrayQuat>());
             return membersOf(other)[2];
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<KQP::Quat> keys{aboutZ(0.0f), aboutZ(0.5f), aboutZ(1.0f)};
        AnimationNode* curve = makeRotationCurve({0, 1, 2}, keys);
        AnimationNode* other = makeRotationCurve({0, 1, 2}, keys);
        curve->option<A::InputValue>()->setValue(1.0f); // at key 1: its rotation is read
        other->option<A::InputValue>()->setValue(0.5f);
        db::FloatAttribute* reached = c.connect(*curve, *other);
        const Members members = membersOf(*curve);
        const std::vector<db::FloatAttribute*> observed{
            curve->option<A::OutputValueQuat>()->m_x, curve->option<A::OutputValueEulerX>(),
            curve->option<A::OutputValueEulerZ>(),    other->option<A::InputValue>(),
            other->option<A::OutputValueQuat>()->m_x, other->option<A::OutputValueEulerX>(),
            membersOf(*other)[2]};
        // What one way of writing leaves behind: the listed and dirty attributes, the rotation
        // read, and the key's members after the write, after undo and after redo.
        struct Outcome {
            std::vector<db::Attribute*> listed;
            std::vector<bool> dirty;
            std::array<float, 4> read{}, undone{}, redone{};
            KQP::Quat rotation;
        };
        // Evaluates each member, so after an undo or a redo the values are up to date and not the
        // last ones read.
        const auto readKey = [&members] {
            std::array<float, 4> values{};
            for (std::size_t i = 0; i < members.size(); ++i)
                values[i] = (*members[i])();
            return values;
        };
        // Another turn about Z, so x and y are written with the 0 they already hold, and z and w
        // change.
        const KQP::Quat written = aboutZ(1.4f);
        // Performs the same write in either way and returns what it did. It reads everything
        // first, so both ways start clean, and it ends on an undo, so the second call finds the
        // keys as the first one did.
        const auto aWrite = [&](bool together) {
            for (db::FloatAttribute* attribute : observed)
                (void)(*attribute)();
            (void)rotationAt(*curve, 1.0f); // a rotation kept that the write must drop
            (void)readKey();
            // Asked with the first and the last member, before the write: the answer depends on
            // the connections, not on which way the write will be made.
            EXPECT_EQ(curve->coversMemberWrite(*members[0], *members[3]), c.toldOnce);
            Outcome outcome;
            {
                db::ChangeBlock block(&scene, L"Key");
                // Opened only for the joint write; otherwise it stays empty and the four writes
                // stand alone.
                std::optional<db::MembersWrittenTogether> scope;
                if (together)
                    scope.emplace(*curve->option<A::KeyframeYArrayQuat>()->getElement(1));
                const float values[] = {written.x, written.y, written.z, written.w};
                for (std::size_t i = 0; i < members.size(); ++i)
                    members[i]->setValue(values[i]);
                // Ends the joint write while the change block is still open and before the list is
                // copied, so that the list includes whatever is told when the scope closes.
                scope.reset();
                outcome.listed = scene.getChangeList();
            }
            for (db::FloatAttribute* attribute : observed)
                outcome.dirty.push_back(attribute->hasFlag(AttributeDirty));
            EXPECT_TRUE(reached->hasFlag(AttributeDirty)) << (together ? "together" : "one by one");
            // The input stands at key 1's time, so this output is the written key itself. It is
            // read after the flags are taken, since reading clears them.
            outcome.rotation = (*curve->option<A::OutputValueQuat>())();
            outcome.read = readKey();
            EXPECT_TRUE(scene.undo());
            outcome.undone = readKey();
            EXPECT_TRUE(scene.redo());
            outcome.redone = readKey();
            // Puts the original key back, which leaves the second call something to change and the
            // same state to start from.
            EXPECT_TRUE(scene.undo());
            return outcome;
        };
        const Outcome alone = aWrite(false);
        const Outcome together = aWrite(true);
        EXPECT_FALSE(alone.listed.empty());
        EXPECT_EQ(together.listed, alone.listed);
        EXPECT_EQ(together.dirty, alone.dirty);
        expectRotation(together.rotation, written, "the written key is read");
        expectRotation(alone.rotation, written, "the written key is read one by one");
        EXPECT_EQ(together.read, (std::array<float, 4>{written.x, written.y, written.z, written.w}));
        EXPECT_EQ(together.undone, alone.undone);
        EXPECT_EQ(together.redone, alone.redone);
        EXPECT_EQ(together.redone, together.read);
        // Makes sure that undo really went back; otherwise the equality of the two ways above
        // could hold for an undo that did nothing.
        EXPECT_NE(together.undone, together.read);
    }
}

/// Offered every attribute of a walk, accepts the dirty ones; with
/// `passesCleanComposites` it lets the walk pass over large composites of
/// clean sources, as the update walk does.
class DirtyCollector : public AttributeVisitor {
public:
    explicit DirtyCollector(bool passesCleanComposites) : m_passes(passesCleanComposites) {}
    // A promise to the walk that preVisit refuses everything clean. preVisit does so in both
    // modes; the flag just decides whether the walk is told and may skip ahead. That makes the two
    // collectors comparable.
    bool refusesEveryCleanAttribute() const override { return m_passes; }
    bool preVisit(db::Attribute* attribute) override
    {
        // Counted before the test, so refused attributes are included. This count is what shows
        // whether the walk passed over the keys.
        ++offers;
        if (!attribute->hasFlag(AttributeDirty))
            return false;
        accepted.push_back(attribute);
        return true;
    }
    using AttributeVisitor::preVisit;

    // In the order of the walk, so comparing two of these also compares the order.
    std::vector<db::Attribute*> accepted;
    std::size_t offers = 0;

private:
    bool m_passes;
};

// A walk up from the output of a curve of 100 rotation keys, for a visitor
// that refuses every clean attribute, accepts exactly what the walk offering
// every key member accepts: with every key clean, after a key member was
// made dirty, and with a key member fed by a connection. Only with every
// key clean are the keys passed over.
TEST_F(AnimationRotationTest, WalksPassingOverCleanKeysAcceptWhatTheFullWalkAccepts)
{
    // A hundred keys at times 0 to 99, each turned 0.01 further than the last. The input 50.5 lies
    // between keys 50 and 51, so key 50, changed below, takes part in the result.
    std::vector<float> times;
    std::vector<KQP::Quat> rotations;
    for (int i = 0; i < 100; ++i) {
        times.push_back(static_cast<float>(i));
        rotations.push_back(aboutZ(0.01f * static_cast<float>(i)));
    }
    AnimationNode* node = makeRotationCurve(times, rotations);
    node->option<A::InputValue>()->setValue(50.5f);
    auto* output = node->option<A::OutputValueQuat>();
    QuaternionAttribute* key = node->option<A::KeyframeYArrayQuat>()->getElement(50);
    AnimationNode* source = makeCurve({{0, 0}, {1, 1}});

    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool keysPassedOver;
    };
    // The cases run in turn on one node. The connection made in the last one is not taken away, so
    // a case added after it would start with a fed key. That case reads the output first, then
    // changes the source's input so that the new connection carries something dirty.
    const Case cases[] = {
        {"every key clean", [] {}, true},
        {"a key member made dirty", [&] { DirtyVisitor::dirtyAttribute(key->m_z); }, false},
        {"a key member fed by a connection",
         [&] {
             (void)(*output)();
             test::connectByHand(*source->option<A::OutputValue>(), *key->m_w);
             source->option<A::InputValue>()->setValue(0.25f);
         },
         false},
    };
    for (const Case& c : cases) {
        (void)(*output)();
        // Shows that the read left nothing dirty, so what the next walks accept was made dirty by
        // the case itself.
        DirtyCollector before(true);
        before.visitAffectingAttributes(output);
        EXPECT_TRUE(before.accepted.empty()) << c.what << ": everything read is clean";
        c.prepare();
        // preVisit does not alter the attributes, so the second walk meets the same state as the
        // first and the two can be compared.
        DirtyCollector passing(true);
        DirtyCollector full(false);
        passing.visitAffectingAttributes(output);
        full.visitAffectingAttributes(output);
        EXPECT_EQ(passing.accepted, full.accepted) << c.what;
        // The two walks may differ in how many attributes they are offered, and must do so exactly
        // when all keys are clean. Once a key is dirty or fed, passing over the array would miss
        // it.
        EXPECT_EQ(passing.offers < full.offers, c.keysPassedOver) << c.what;
        if (!c.keysPassedOver) {
            EXPECT_FALSE(full.accepted.empty()) << c.what << ": the walk finds the dirty key";
        }
        (void)(*output)();
        expectRotation((*output)(), rotationAt(*node, 50.5f), c.what);
    }
}

// The values of one curve feed the values of another, so a write in the source must reach what the
// second curve derived from its keys.
TEST_F(AnimationNodeTest, ConnectedKeysRefreshTheCurve)
{
    AnimationNode* source = makeCurve({{0, 0}, {1, 1}});
    AnimationNode* curve = makeCurve({{0, 0}, {1, 1}});
    test::connectByHand(*source->option<A::KeyframeYArray>(), *curve->option<A::KeyframeYArray>());
    curve->option<A::InputValue>()->setValue(0.5f);
    EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), 0.5f);
    source->option<A::KeyframeYArray>()->setElement(3, 1);
    // Evaluated without going through the output, so the stale connected values have to be fetched
    // by the evaluation itself. With the end value 3, halfway is 1.5.
    EXPECT_FLOAT_EQ(valueAt(*curve, 0.5f), 1.5f) << "a direct evaluation pulls the stale keys first";
    EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), 1.5f);
    source->option<A::KeyframeYArray>()->setElement(5, 1);
    // This time nothing evaluated the curve directly first, so the output alone has to pull the
    // new end value 5 and give 2.5.
    EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), 2.5f);
}

TEST_F(AnimationNodeTest, KeysConnectedAfterTheCurveWasEvaluatedRefreshIt)
{
    AnimationNode* source = makeCurve({{0, 0}, {1, 1}});
    AnimationNode* curve = makeCurve({{0, 0}, {1, 1}});
    for (const float input : {0.25f, 0.5f}) { // its keys found clean sources, twice
        curve->option<A::InputValue>()->setValue(input);
        EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), input);
    }
    // Both arrays hold the same values at this point, so connecting them changes no number. The
    // write after it can reach the curve only if its earlier finding, that the keys have no
    // source, was dropped.
    test::connectByHand(*source->option<A::KeyframeYArray>(), *curve->option<A::KeyframeYArray>());
    source->option<A::KeyframeYArray>()->setElement(3, 1);
    EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), 1.5f) << "the keys are fed now";
    source->option<A::KeyframeYArray>()->setElement(5, 1);
    EXPECT_FLOAT_EQ((*curve->option<A::OutputValue>())(), 2.5f);
}

TEST(ExactInputCache, AnswersOnlyForTheExactInputItKept)
{
    ExactInputCache<float, 64> cache;
    EXPECT_EQ(cache.find(1.0f), nullptr);
    // Far more inputs than the 64 given to the cache, so later results take over the slots of
    // earlier ones. The newest must still be found at once each time.
    for (int i = 0; i < 1000; ++i) {
        const float input = float(i) * 0.5f;
        cache.insert(input, float(i));
        ASSERT_NE(cache.find(input), nullptr) << "the latest result is always kept";
        EXPECT_EQ(*cache.find(input), float(i));
    }
    EXPECT_LE(cache.size(), cache.capacity());
    EXPECT_GT(cache.size(), 0u);
    // Which old inputs survive is left open. If one is found, it must answer with its own result
    // and not with that of the input that replaced it.
    for (int i = 0; i < 1000; ++i) {
        if (const float* kept = cache.find(float(i) * 0.5f)) {
            EXPECT_EQ(*kept, float(i)) << "a slot taken over answers for its new input only";
        }
    }
    // The inputs kept were multiples of 0.5, so 0.25 was never among them and must not be answered
    // by a near one.
    EXPECT_EQ(cache.find(0.25f), nullptr);

    // -0 and 0 compare equal but have different bits, so a slot chosen from the bits alone would
    // miss one of them. The input 0 was also used in the loop above, so this result replaces
    // anything kept for it.
    cache.insert(0.0f, 7.0f);
    ASSERT_NE(cache.find(-0.0f), nullptr) << "-0 is the input 0";
    EXPECT_EQ(*cache.find(-0.0f), 7.0f);
    // A NaN equals nothing, itself included, so a result for it could never be matched and must
    // not be found.
    cache.insert(std::nanf(""), 3.0f);
    EXPECT_EQ(cache.find(std::nanf("")), nullptr);
    cache.clear();
    EXPECT_EQ(cache.find(0.0f), nullptr);
    EXPECT_EQ(cache.size(), 0u);
}

// A clear forgets every result kept since the last one, whether the table
// empties the few slots it noted or all of them, and the results kept
// after it are answered again.
TEST(ExactInputCache, AClearForgetsEveryResultHoweverManyWereKept)
{
    struct Case {
        const char* name;
        /// Results kept before the clear, at the inputs 0.5 i.
        int kept;
        /// The same input kept again as often before the clear.
        int repeats;
    };
    // The counts stand on either side of four, the number of slots the table notes by the row
    // names, and 300 goes well past its size. The last row keeps input 0 seven times in all, so
    // the notes may fill while a single slot is in use.
    const Case cases[] = {
        {"nothing kept", 0, 0},      {"one result", 1, 0},          {"as many as are noted", 4, 0},
        {"one past the notes", 5, 0}, {"many more than the notes", 300, 0}, {"one input kept again", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExactInputCache<double, 64> cache;
        // The rounds share one cache, so the second and third start from a table that was already
        // cleared, and with the one result that the round before kept after its clear.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < c.kept; ++i)
                cache.insert(float(i) * 0.5f, double(i + round));
            for (int again = 0; again < c.repeats; ++again)
                cache.insert(0.0f, double(again));
            cache.clear();
            EXPECT_EQ(cache.size(), 0u) << "round " << round;
            // Looks up at least input 0, even in the row that kept nothing.
            for (int i = 0; i < std::max(c.kept, 1); ++i) {
                EXPECT_EQ(cache.find(float(i) * 0.5f), nullptr) << "round " << round << ", input " << i;
            }
            // Lies between the inputs used above, so it cannot be mistaken for one of them. It
            // stays in the cache until the next round's clear.
            cache.insert(0.25f, 9.0);
            ASSERT_NE(cache.find(0.25f), nullptr) << "kept after the clear";
            EXPECT_EQ(*cache.find(0.25f), 9.0);
        }
    }
}

// One node is kept throughout, so each check also shows that the output does not stay at its
// earlier value.
TEST_F(AnimationNodeTest, NodeOutputsFollowTheirInputs)
{
    AnimationNode* node = makeCurve(kRamp, Constant, Linear);
    node->option<A::InputValue>()->setValue(0.5f);
    EXPECT_FLOAT_EQ((*node->option<A::OutputValue>())(), 0.5f);
    node->option<A::InputValue>()->setValue(3.0f);
    EXPECT_FLOAT_EQ((*node->option<A::OutputValue>())(), 3.0f);
    // The three inputs lie before, inside and after the range: constant holds 0, the ramp gives
    // 0.25, and linear carries on to 2. Doubling the last key doubles the slope, so the same
    // inputs give 0, 0.5 and 4, and the single output at 3 gives 6.
    node->option<A::InputValuesArray>()->setValue(std::vector<float>{-1, 0.25f, 2});
    EXPECT_EQ(node->option<A::OutputValuesArray>()->getValue(), (std::vector<float>{0, 0.25f, 2}));
    node->option<A::KeyframeYArray>()->setElement(2, 1);
    EXPECT_EQ(node->option<A::OutputValuesArray>()->getValue(), (std::vector<float>{0, 0.5f, 4}));
    EXPECT_FLOAT_EQ((*node->option<A::OutputValue>())(), 6.0f);
}

// ---------------------------------------------------------------------------
// Ranges.

struct Range {
    float minimum, maximum;
};

// Reads the node's range outputs, which brings them up to date, so a call before a change leaves
// them clean for the change to dirty.
Range timeRange(AnimationNode& node)
{
    return {(*node.option<A::KeyframeMinX>())(), (*node.option<A::KeyframeMaxX>())()};
}
Range valueRange(AnimationNode& node)
{
    return {(*node.option<A::KeyframeMinY>())(), (*node.option<A::KeyframeMaxY>())()};
}

TEST_F(AnimationNodeTest, ValueAndTimeRanges)
{
    // Handles 0, 1, 1, 0 overshoot to 0.75 between two keys of value 0.
    const std::vector<CurveKey> overshoot = {{0, 0, KI::Linear, 0, 0, 0.3f, 1}, {1, 0, KI::Linear, -0.3f, 1}};
    struct RangeCase {
        const char* what;
        std::vector<CurveKey> keys;
        bool sampled;
        Range time, value;
    };
    // These segments overshoot through their handles although the keys are linear: halfway through
    // 0, 1, 1, 0 the value is (3 + 3) / 8 = 0.75. In the sampled row the out-handle of 9 is
    // ignored and the range is that of the values 3, -1 and 2.
    const RangeCase cases[] = {
        {"no keys", {}, false, {0, 0}, {0, 0}},
        {"one key", {{5, 4}}, false, {5, 5}, {4, 4}},
        {"unsorted keys", {{2, 3}, {-1, -2}, {3, 1}}, false, {-1, 3}, {-2, 3}},
        {"a segment overshooting its keys", overshoot, false, {0, 1}, {0, 0.75f}},
        {"undershooting", {{0, 0, KI::Linear, 0, 0, 0.3f, -1}, {1, 0, KI::Linear, -0.3f, -1}}, false, {0, 1},
         {-0.75f, 0}},
        {"sampled: the raw values", {{0, 3, KI::Linear, 0, 0, 0.3f, 9}, {1, -1}, {2, 2}}, true, {0, 2}, {-1, 3}},
    };
    for (const RangeCase& c : cases) {
        AnimationNode* node = makeCurve(c.keys);
        node->option<A::IsCurveSampled>()->setValue(c.sampled);
        const Range time = timeRange(*node), value = valueRange(*node);
        // The time limits are key times taken as they stand, so they compare exactly. The value
        // limits can be a computed extreme inside a segment and get the tolerance.
        EXPECT_EQ(time.minimum, c.time.minimum) << c.what;
        EXPECT_EQ(time.maximum, c.time.maximum) << c.what;
        EXPECT_NEAR(value.minimum, c.value.minimum, kTolerance) << c.what;
        EXPECT_NEAR(value.maximum, c.value.maximum, kTolerance) << c.what;
    }
}

// The value range is computed from the key times (the order), the handles
// and "IsCurveSampled" as well as the values: a change of any of them must
// reach the range outputs.
TEST_F(AnimationNodeTest, ValueRangeFollowsEveryInputItIsComputedFrom)
{
    struct Change {
        const char* what;
        std::function<void(AnimationNode&)> apply;
    };
    // Each change moves a limit. The in-handle of -4 pulls the first segment below 0. Moving key 1
    // to time 5 makes it the last key, so its out-handle no longer shapes a segment and the
    // overshoot is gone. Sampling drops the maximum to the highest key value, 1.
    const Change changes[] = {
        {"a value", [](A& n) { n.option<A::KeyframeYArray>()->setElement(-5, 1); }},
        {"an out-handle", [](A& n) { n.option<A::KeyframeOutTangentY>()->setElement(4, 0); }},
        {"an in-handle", [](A& n) { n.option<A::KeyframeInTangentY>()->setElement(-4, 1); }},
        {"a key time that reorders", [](A& n) { n.option<A::KeyframeXArray>()->setElement(5, 1); }},
        {"sampling", [](A& n) { n.option<A::IsCurveSampled>()->setValue(true); }},
    };
    for (const Change& c : changes) {
        // 0 -> 1, then 1 -> 0.5 overshooting above 1 (out-handle 2).
        AnimationNode* node = makeCurve({{0, 0}, {1, 1, KI::Linear, 0, 0, 0, 2}, {2, 0.5f}});
        // Computes the range before the change, so the outputs are clean and would keep their old
        // limits if the change did not reach them.
        const Range before = valueRange(*node);
        c.apply(*node);
        AnimationNode* fresh = makeCurve({{0, 0}, {1, 1, KI::Linear, 0, 0, 0, 2}, {2, 0.5f}});
        c.apply(*fresh);
        const Range expected = valueRange(*fresh);
        const Range after = valueRange(*node);
        EXPECT_TRUE(before.minimum != expected.minimum || before.maximum != expected.maximum)
            << c.what << ": the change must move the range for the check to mean anything";
        EXPECT_EQ(after.minimum, expected.minimum) << c.what;
        EXPECT_EQ(after.maximum, expected.maximum) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The node as a type.

class AnimationCounter : public SceneVisitor {
public:
    // The comma counts the visit and then returns true, so the visitor accepts the node.
    bool preVisitAnimationNode(AnimationNode*) override { return ++visits, true; }
    int visits = 0;
};

// The class ID must lead to this node type, and a visitor must be sent to the entry for it and not
// just to a more general one.
TEST_F(AnimationNodeTest, IsMadeByClassIdAndVisitedThroughItsOwnEntry)
{
    auto* node = dynamic_cast<AnimationNode*>(scene.makeNode(L"Animation", L"Made"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getKeyframeCount(), 0);
    AnimationCounter counter;
    EXPECT_TRUE(node->sgAcceptToParents(counter));
    // Exactly one visit: the node was neither routed elsewhere nor offered twice.
    EXPECT_EQ(counter.visits, 1);
}

// Deleting through the curve base runs the whole node's destructor (the
// sanitizer build reports anything left behind).
TEST(AnimationNodeLifetime, DeletedThroughTheCurveBase)
{
    // Made without a scene, so the test owns it and has to delete it.
    auto* node = new AnimationNode(L"Loose");
    node->option<A::KeyframeXArray>()->setValue(std::vector<float>{0, 1, 2});
    node->option<A::KeyframeYArray>()->setValue(std::vector<float>{0, 1, 0});
    // Sixteen inputs from -1 to 2.75, on both sides of the range and inside it, so the node has
    // built its derived data before it is destroyed. A step of 0.25 is exact in a float and the
    // count does not drift.
    for (float x = -1; x < 3; x += 0.25f) {
        float out = 0;
        node->compute(x, out);
    }
    EXPECT_EQ(node->getKeysOrderArray().size(), 3u);
    // Deleting a derived object through a base pointer is defined only if the base destructor is
    // virtual, so this fixes that requirement on the curve base.
    CurveNodeBase* base = node;
    delete base;
}

} // namespace animation_node_test
} // namespace sg
