/*
 * Evaluates a keyed curve at an input time, as a float or as a rotation, and writes the results to
 * the node's output attributes. Attribute updates enter through compute(attribute), which picks
 * the float path, the rotation path, the array of outputs or one of the key ranges. The time map,
 * key order and segment table are built on demand, and onAttributeValueChanged marks them stale or
 * empties the value caches when a key member changes. Stale inputs therefore have to be pulled
 * before a stale flag or a cache is consulted, because the pull is what triggers that hook. Floats
 * follow the infinity modes outside the keys, while rotations hold the end keys.
 */
#include "scenegraph/nodetypes/AnimationNode.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/QuaternionAttribute.h"
#include "scenegraph/base/AttributeUnit.h"
#include "scenegraph/scene/AssignedUserdata.h"
#include "scenegraph/scene/EvaluationState.h"
#include "scenegraph/scene/RecordedWalk.h"
#include "scenegraph/nodetypes/CurvePointList.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <climits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace sg {

namespace {

std::vector<std::wstring> items(std::span<const wchar_t* const> names) { return {names.begin(), names.end()}; }

/// Units 3: a kind with neither conversion nor unit text.
constexpr int kPlainUnits = 3;

// The lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the most
// negative one.
void addUnboundedFloat(db::CompoundAttributeDef& def, const wchar_t* name, unsigned index, int units)
{
    def.addFloat(name, static_cast<int>(index), 0, units, 0.0f, -FLT_MAX, FLT_MAX);
}

void addUnboundedFloatArray(db::CompoundAttributeDef& def, const wchar_t* name, unsigned index, int units)
{
    def.addFloatArray(name, static_cast<int>(index), 0, units, 0.0f, -FLT_MAX, FLT_MAX);
}

/// The member of `node` that holds `attribute` (itself when it is one), or
/// null when it lies outside the node.
const db::Attribute* enclosingMember(const db::Node& node, const db::Attribute* attribute)
{
    // Climbs until the parent is the node itself, or until the chain of parents runs out and
    // leaves null. Starting from one rotation key, for example, the climb ends at the array
    // KeyframeYArrayQuat.
    while (attribute && attribute->getParentAttribute() != &node)
        attribute = attribute->getParentAttribute();
    return attribute;
}

} // namespace

AnimationNodeDef::AnimationNodeDef()
{
    using A = AnimationAttributes;
    addEnum(L"OutputMode", A::OutputMode, 0, items(AnimationOutputModeItems), UnitNone, 0);
    addUnboundedFloat(*this, L"InputValue", A::InputValue, kPlainUnits);
    addUnboundedFloatArray(*this, L"InputValuesArray", A::InputValuesArray, kPlainUnits);
    addUnboundedFloat(*this, L"OutputValue", A::OutputValue, kPlainUnits);
    addUnboundedFloatArray(*this, L"OutputValuesArray", A::OutputValuesArray, kPlainUnits);
    addCompound(new QuaternionAttributeDef(L"OutputValueQuat", 0), A::OutputValueQuat);
    addUnboundedFloat(*this, L"OutputValueEulerX", A::OutputValueEulerX, kPlainUnits);
    addUnboundedFloat(*this, L"OutputValueEulerY", A::OutputValueEulerY, kPlainUnits);
    addUnboundedFloat(*this, L"OutputValueEulerZ", A::OutputValueEulerZ, kPlainUnits);
    addInt(L"InputUnits", A::InputUnits, 0, UnitTime, 0, INT_MIN, INT_MAX);
    addInt(L"OutputUnits", A::OutputUnits, 0, UnitNone, 0, INT_MIN, INT_MAX);
    addEnum(L"PreInfinity", A::PreInfinity, 0, items(AnimationInfinityItems), UnitNone, 0);
    addEnum(L"PostInfinity", A::PostInfinity, 0, items(AnimationInfinityItems), UnitNone, 0);
    addBool(L"IsCurveSampled", A::IsCurveSampled, 0, UnitNone, false);
    addUnboundedFloat(*this, L"KeyframeMinX", A::KeyframeMinX, UnitNone);
    addUnboundedFloat(*this, L"KeyframeMaxX", A::KeyframeMaxX, UnitNone);
    addUnboundedFloat(*this, L"KeyframeMinY", A::KeyframeMinY, UnitNone);
    addUnboundedFloat(*this, L"KeyframeMaxY", A::KeyframeMaxY, UnitNone);
    addUnboundedFloatArray(*this, L"KeyframeXArray", A::KeyframeXArray, UnitNone);
    addUnboundedFloatArray(*this, L"KeyframeYArray", A::KeyframeYArray, UnitNone);
    {
        // The array adopts its unnamed element definition.
        auto element = std::make_unique<QuaternionAttributeDef>(std::wstring(), 0);
        // The unique_ptr keeps the element until the array definition has been constructed, so a
        // failed allocation does not leak it. The release that follows is needed because the array
        // then owns the element, and two owners would delete it twice.
        auto array = std::make_unique<db::TypedAttributeArrayDef<QuaternionAttribute>>(L"KeyframeYArrayQuat",
                                                                                       element.get(), 0, 0, false);
        element.release();
        addAttributeDef(array.release(), A::KeyframeYArrayQuat);
    }
    addUnboundedFloatArray(*this, L"KeyframeInTangentX", A::KeyframeInTangentX, UnitNone);
    addUnboundedFloatArray(*this, L"KeyframeInTangentY", A::KeyframeInTangentY, UnitNone);
    addUnboundedFloatArray(*this, L"KeyframeOutTangentX", A::KeyframeOutTangentX, UnitNone);
    addUnboundedFloatArray(*this, L"KeyframeOutTangentY", A::KeyframeOutTangentY, UnitNone);
    addEnumArray(L"KeyframeInterpolationArray", A::KeyframeInterpolationArray, 0,
                 items(AnimationInterpolationItems), UnitNone, int(KeyInterpolation::Linear));
    addEnumArray(L"KeyframeContinuityArray", A::KeyframeContinuityArray, 0, items(AnimationContinuityItems),
                 UnitNone, int(KeyContinuity::Linear));
}

AnimationNode::AnimationNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading)
{
    auto bind = [this]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(m_attributes) = typedChild<std::remove_pointer_t<std::tuple_element_t<I, decltype(m_attributes)>>>(
              *this, OutputMode + static_cast<unsigned>(I))),
         ...);
    };
    bind(std::make_index_sequence<std::tuple_size_v<decltype(m_attributes)>>());
}

bool AnimationNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitAnimationNode(this); }
bool AnimationNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitAnimationNode(this); }

// Counts entries of the time array, so two keys at the same time count as two, although the key
// time map holds that time once.
int AnimationNode::getKeyframeCount() const { return static_cast<int>(option<KeyframeXArray>()->size()); }

curve::KeyArrays AnimationNode::keyArrays()
{
    // Pulling comes before the views are taken: a pull may replace an array's contents, and the
    // change it reports sets the stale flags that callers test next.
    refreshCurveInputs(false);
    return refreshedKeyArrays();
}

// Reads the values as they stand, without pulling. The float path has already dealt with stale
// inputs by the time the segment table asks for them.
std::span<const float> AnimationNode::keyValues() { return option<KeyframeYArray>()->getValue(); }

// The order has to match the members of KeyArrays. Six of the seven spans have the same type, so a
// swapped pair would compile and silently exchange, say, in-handles and out-handles.
curve::KeyArrays AnimationNode::refreshedKeyArrays()
{
    // Views of the arrays as they are now: taken afresh for every use, so
    // that no view outlives a write (nothing copies the keys).
    return {option<KeyframeXArray>()->getValue(),           option<KeyframeYArray>()->getValue(),
            option<KeyframeInTangentX>()->getValue(),       option<KeyframeInTangentY>()->getValue(),
            option<KeyframeOutTangentX>()->getValue(),      option<KeyframeOutTangentY>()->getValue(),
            option<KeyframeInterpolationArray>()->getValue()};
}

// Expects views taken after the inputs were refreshed, otherwise the stale flag may not yet
// reflect a pending change of the times. The returned map is the node's own and is refilled in
// place by a later rebuild.
const curve::KeyTimeMap& AnimationNode::keyTimeMap(const curve::KeyArrays& keys)
{
    if (m_keyTimesStale) {
        curve::buildKeyTimeMap(keys, m_keyTimes);
        m_keyTimesStale = false;
    }
    return m_keyTimes;
}

const std::vector<int>& AnimationNode::getKeysOrderArray()
{
    if (m_keyOrderStale) {
        // keyArrays() runs while the argument is evaluated, ahead of the build. A time change it
        // brings in is thus part of this order, and clearing the flag afterwards is correct.
        curve::buildKeyOrder(keyArrays(), m_keyOrder);
        m_keyOrderStale = false;
    }
    return m_keyOrder;
}

void AnimationNode::refreshCurveInputs(bool rotation)
{
    // Reading a stale input pulls it, and the change that brings empties the
    // caches; up-to-date inputs cost a flag test each. The rotation keys
    // are members of members: the update walk brings them up to date before
    // the rotation outputs are computed, and a test of every member on every
    // evaluation would cost as many probes as there are keys.
    auto refresh = [](auto* attribute) {
        if (isDirty(*attribute))
            (void)(*attribute)();
    };
    // The times serve both kinds of output. Rotations stop here because they are interpolated by
    // slerp and hold their end keys, so handles, interpolations and infinities have no part in
    // them.
    refresh(option<KeyframeXArray>());
    if (rotation)
        return;
    refresh(option<KeyframeYArray>());
    refresh(option<KeyframeInTangentX>());
    refresh(option<KeyframeInTangentY>());
    refresh(option<KeyframeOutTangentX>());
    refresh(option<KeyframeOutTangentY>());
    refresh(option<KeyframeInterpolationArray>());
    refresh(option<PreInfinity>());
    refresh(option<PostInfinity>());
}

// The two below are defined inline here, where every use is: evaluating at
// a new time inside the key range is then a flag test, a range test and the
// segment's polynomial, without a call.
inline bool AnimationNode::floatInputsStale()
{
    // A playback evaluates every curve at every tick, and its nine inputs
    // lie on as many lines: while the epoch stays, none of them is fetched.
    // A structure change may make a source fed, and a fed input's dirtying
    // does not move the epoch: the mark holds in one structure only.
    const std::uint64_t epoch = RecordedWalk::sourceEpoch();
    const std::uint64_t structure = RecordedWalk::structureVersion();
    if (m_floatInputsCleanAt == epoch && m_floatInputsCleanInStructure == structure) [[likely]]
        return false;
    const db::Attribute* const inputs[] = {option<KeyframeXArray>(),
                                           option<KeyframeYArray>(),
                                           option<KeyframeInTangentX>(),
                                           option<KeyframeInTangentY>(),
                                           option<KeyframeOutTangentX>(),
                                           option<KeyframeOutTangentY>(),
                                           option<KeyframeInterpolationArray>(),
                                           option<PreInfinity>(),
                                           option<PostInfinity>()};
    // The mark may be set only if every input carries a record naming it a known source. With a
    // single input that does not, the epoch says too little, and the nine tests run again on each
    // evaluation.
    bool knownSources = true;
    for (const db::Attribute* input : inputs) {
        // Returns without setting the mark. The caller then refreshes, and the next call tests the
        // inputs again before it can take the short way.
        if (isDirty(*input))
            return true;
        const auto* record = static_cast<const AssignedUserdata*>(input->getAssignedUserdata());
        knownSources = knownSources && record && record->isKnownSource();
    }
    if (knownSources) {
        m_floatInputsCleanAt = epoch;
        m_floatInputsCleanInStructure = structure;
    }
    return false;
}

// Expects the float inputs to be up to date. The stale flag is tested first because a table built
// from old times would give a wrong answer to inside(). Times at or beyond the end keys, and NaN,
// are not inside and go to evaluateFloat().
inline float AnimationNode::floatValue(float input)
{
    if (!m_segmentsStale && m_segments.inside(input))
        return m_segments.valueInside(input, [this] { return keyValues(); });
    return evaluateFloat(input);
}

void AnimationNode::compute(float input, float& out)
{
    // The refresh has to come before floatValue(): a pulled change of the handle values, for
    // instance, marks the segment table stale, and floatValue() would otherwise answer from the
    // old handles.
    if (floatInputsStale())
        refreshCurveInputs(false);
    out = floatValue(input);
}

// Answers whatever the inline path could not. With keys at 0 and 10 and a stale table, input 4
// misses the cache, builds the table and is answered from it without being cached. Input 12 goes
// through curve::evaluate with the post-infinity, is cached, and is found at the first probe when
// asked again.
float AnimationNode::evaluateFloat(float input)
{
    // The cache keeps the infinities, whose rules cost more than a probe;
    // inside the key range the segment table answers.
    if (const float* cached = m_valueCache.find(input))
        return *cached;
    const curve::KeyArrays keys = refreshedKeyArrays();
    const curve::KeyTimeMap& map = keyTimeMap(keys);
    // Without keys the result is 0. The table stays marked stale, so it is built once keys arrive.
    if (keys.times.empty() || map.empty())
        return 0.0f;
    if (m_segmentsStale) {
        m_segments.build(map, keys);
        m_segmentsStale = false;
    }
    if (m_segments.inside(input))
        return m_segments.valueInside(input, [&keys] { return keys.values; });
    float out = 0.0f;
    // An infinity mode outside the known ones makes evaluate() return false. The 0 it leaves in
    // out is still returned, but not remembered.
    if (curve::evaluate(keys, map, (*option<PreInfinity>())(), (*option<PostInfinity>())(), input, out))
        m_valueCache.insert(input, out);
    return out;
}

// Gives the identity for an index outside the rotation array or for a null element, so a curve
// with more key times than rotation keys still evaluates.
KQP::Quat AnimationNode::keyRotation(int i) const
{
    auto* rotations = option<KeyframeYArrayQuat>();
    QuaternionAttribute* key = i >= 0 && static_cast<unsigned>(i) < rotations->size()
                                   ? rotations->getElement(static_cast<unsigned>(i))
                                   : nullptr;
    return key ? (*key)() : KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f);
}

// The map must not be empty, as its first and last entries are read straight away. The start key's
// interpolation is not consulted: two neighbouring keys are always joined by a slerp.
KQP::Quat AnimationNode::rotationWithinKeys(const curve::KeyTimeMap& map, const curve::KeyArrays& keys,
                                            float input) const
{
    const KQP::Quat identity(0.0f, 0.0f, 0.0f, 1.0f);
    if (input == map.begin()->first)
        return keyRotation(map.begin()->second);
    if (input == map.rbegin()->first)
        return keyRotation(map.rbegin()->second);
    int a = -1, b = -1;
    if (!curve::findSegment(map, input, a, b))
        return identity;
    // findSegment() returns the same key twice for a time before the first key, and that key's
    // rotation then holds.
    if (a == b)
        return keyRotation(a);
    const float d = keys.x(b) - keys.x(a);
    // Written as a negated comparison so that a NaN length is rejected along with zero and
    // negative ones, before the division below.
    if (!(d > 0.0f))
        return identity;
    // For keys at times 2 and 6 and input 3, d is 4 and t is (3 - 2) / 4 = 0.25, a quarter of the
    // way from a to b. The clamp keeps the slerp between the two keys.
    const float t = std::clamp((input - keys.x(a)) / d, 0.0f, 1.0f);
    KQP::Quat q;
    q.slerp(keyRotation(a), keyRotation(b), t);
    return q;
}

void AnimationNode::compute(float input, KQP::Quat& out)
{
    // Has to precede the cache lookup: a pulled change of the key times empties m_rotationCache
    // through the change hook, and a hit before that would return the old rotation.
    refreshCurveInputs(true);
    out = KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f);
    if (const KQP::Quat* cached = m_rotationCache.find(input)) {
        out = *cached;
        return;
    }
    const curve::KeyArrays keys = keyArrays();
    const curve::KeyTimeMap& map = keyTimeMap(keys);
    if (keys.times.empty() || map.empty())
        return;
    // No infinities for rotations: the end keys hold outside the range.
    if (map.begin()->first >= input) {
        // The end keys are a plain read of one rotation, so these results are not cached. The
        // comparisons include equality, which leaves times strictly between the end keys for the
        // slerp.
        out = keyRotation(map.begin()->second);
        return;
    }
    if (map.rbegin()->first <= input) {
        out = keyRotation(map.rbegin()->second);
        return;
    }
    out = rotationWithinKeys(map, keys, input);
    m_rotationCache.insert(input, out);
}

float AnimationNode::computePreGradient()
{
    // The views are taken in a statement of their own, so the refresh inside keyArrays() is
    // finished before keyTimeMap() tests its stale flag.
    const curve::KeyArrays keys = keyArrays();
    return curve::preGradient(keys, keyTimeMap(keys));
}

float AnimationNode::computePostGradient()
{
    const curve::KeyArrays keys = keyArrays();
    return curve::postGradient(keys, keyTimeMap(keys));
}

// Goes through a matrix, from which the angles are read back. Different angle triples can describe
// one rotation, so the result need not be the triple a key was authored with.
KQP::Vector3 AnimationNode::rotationOutputAngles(const KQP::Quat& q)
{
    KQP::Matrix34 rotation(1);
    rotation.fromQuat(q);
    return rotation.toEulerXYZ();
}

// Writes the quaternion and the three angles together, so they describe the same rotation
// whichever of them was asked for.
void AnimationNode::setOutputValue(KQP::Quat q)
{
    option<OutputValueQuat>()->setValue(q.x, q.y, q.z, q.w);
    const KQP::Vector3 euler = rotationOutputAngles(q);
    option<OutputValueEulerX>()->setValue(euler.x);
    option<OutputValueEulerY>()->setValue(euler.y);
    option<OutputValueEulerZ>()->setValue(euler.z);
}

void AnimationNode::compute(float toleranceX, float toleranceY, PointList& points)
{
    const curve::KeyArrays keys = keyArrays();
    curve::appendCurvePoints(keys, keyTimeMap(keys), toleranceX, toleranceY, points);
}

void AnimationNode::compute(int steps, PointList& points)
{
    const curve::KeyArrays keys = keyArrays();
    curve::appendCurvePoints(keys, keyTimeMap(keys), steps, points);
}

void AnimationNode::compute(int a, int b, float toleranceX, float toleranceY, PointList& points, bool sort)
{
    curve::appendSegmentPoints(keyArrays(), a, b, toleranceX, toleranceY, points);
    // Sorting is given the whole list, including points that were in it before this call. A caller
    // collecting several segments can pass false and sort with the last one.
    if (sort)
        curve::sortPoints(points);
}

void AnimationNode::compute(int a, int b, int steps, PointList& points, bool sort)
{
    curve::appendSegmentPoints(keyArrays(), a, b, steps, points);
    if (sort)
        curve::sortPoints(points);
}

bool AnimationNode::getInputTangentControlPoint(int k, float& out)
{
    const std::vector<int>& order = getKeysOrderArray();
    return curve::inputTangentHandle(keyArrays(), order, (*option<IsCurveSampled>())(), k, out);
}

bool AnimationNode::getOutputTangentControlPoint(int k, float& out)
{
    const std::vector<int>& order = getKeysOrderArray();
    return curve::outputTangentHandle(keyArrays(), order, (*option<IsCurveSampled>())(), k, out);
}

void AnimationNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    // Adds the outputs that the Affects table ties to this attribute, on top of those the scene
    // node has already put into out.
    appendAffected(*this, Affects, attribute, out);
}

// Drops just what the written member feeds. New key values clear the value cache and outdate the
// segment rule but keep the table, whereas new key times also cause the map, the order and the
// table to be rebuilt. A derived result that is kept in the node needs its inputs named here, or
// it outlives their changes.
void AnimationNode::onAttributeValueChanged(db::Attribute* attribute)
{
    // The input and the float output change every frame and nothing derived
    // is kept from them; neither is the scene node's "AllowCompute".
    if (attribute == option<InputValue>() || attribute == option<OutputValue>())
        return;
    Node::onAttributeValueChanged(attribute);
    // A member of a rotation key is reported by itself, not by its array.
    const db::Attribute* member = enclosingMember(*this, attribute);
    if (!member)
        return;
    const bool keyTimes = member == option<KeyframeXArray>();
    const bool floatKeys = keyTimes || member == option<KeyframeYArray>() || member == option<KeyframeInTangentX>() ||
                           member == option<KeyframeInTangentY>() || member == option<KeyframeOutTangentX>() ||
                           member == option<KeyframeOutTangentY>() ||
                           member == option<KeyframeInterpolationArray>() ||
                           member == option<KeyframeContinuityArray>() || member == option<PreInfinity>() ||
                           member == option<PostInfinity>();
    if (floatKeys) {
        m_valueCache.clear();
        m_segments.forgetRules();
    }
    // The segment table holds the interpolations and the handle values.
    if (member == option<KeyframeInterpolationArray>() || member == option<KeyframeInTangentY>() ||
        member == option<KeyframeOutTangentY>())
        m_segmentsStale = true;
    // A cached rotation depends on the key times and the rotation keys. Writing one key, or a part
    // of it, gets here through the enclosing array.
    if (keyTimes || member == option<KeyframeYArrayQuat>())
        m_rotationCache.clear();
    // One flag per structure, as each is rebuilt at its own first use: asking for the key order,
    // for example, leaves the segment table stale.
    if (keyTimes)
        m_keyTimesStale = m_keyOrderStale = m_segmentsStale = true;
}

// Tells whether the report already made for told also does for member. Two rotation keys share the
// enclosing array KeyframeYArrayQuat, so the hook would drop the same caches for both. An
// attribute outside the node is never covered, and the two must also dirty alike.
bool AnimationNode::coversMemberWrite(db::Attribute& told, db::Attribute& member)
{
    // The hook above answers by the node's member enclosing the written one.
    const db::Attribute* enclosing = enclosingMember(*this, &member);
    return enclosing && enclosing == enclosingMember(*this, &told) && dirtiesAlikeAfterWrite(told, member);
}

std::span<const std::byte> AnimationNode::fieldsEachEvaluationReads() const
{
    // The standard does not fix how a tuple lays out its elements, so the lowest of the three
    // addresses is taken as the start. The span covers the pointers stored in the node, not the
    // attributes they point to.
    const auto* named = std::min({reinterpret_cast<const std::byte*>(&std::get<0>(m_attributes)),
                                  reinterpret_cast<const std::byte*>(&std::get<InputValue - OutputMode>(m_attributes)),
                                  reinterpret_cast<const std::byte*>(&std::get<OutputValue - OutputMode>(m_attributes))});
    // Requires m_segments to be declared after m_attributes. Otherwise the difference is negative
    // and turns into a huge size in the cast.
    const auto* end = reinterpret_cast<const std::byte*>(&m_segments) + sizeof(m_segments);
    return {named, static_cast<std::size_t>(end - named)};
}

bool AnimationNode::isRotationOutput(const db::Attribute* attribute) const
{
    // Looking up the enclosing member makes a component of the quaternion output count as a
    // rotation output too.
    const db::Attribute* member = enclosingMember(*this, attribute);
    return member == option<OutputValueQuat>() || member == option<OutputValueEulerX>() ||
           member == option<OutputValueEulerY>() || member == option<OutputValueEulerZ>();
}

void AnimationNode::computeTimeRange()
{
    const std::vector<float>& times = option<KeyframeXArray>()->getValue();
    float minimum = 0.0f, maximum = 0.0f;
    if (!times.empty()) {
        // Keys need not be sorted, so the ends are searched for instead of read from the first and
        // last entries. An empty array gives the range 0 to 0.
        minimum = *std::min_element(times.begin(), times.end());
        maximum = *std::max_element(times.begin(), times.end());
    }
    option<KeyframeMinX>()->setValue(minimum);
    option<KeyframeMaxX>()->setValue(maximum);
}

void AnimationNode::computeValueRange()
{
    float minimum = 0.0f, maximum = 0.0f;
    // A sampled curve is bounded by its key values alone. Otherwise handles can carry a segment
    // past its keys: with both values 0 and both vertical handles 3, the control values are 0, 3,
    // 3, 0 and the maximum is 2.25 at the middle, where the sampled branch would give 0.
    if ((*option<IsCurveSampled>())()) {
        const std::vector<float>& values = option<KeyframeYArray>()->getValue();
        if (!values.empty()) {
            minimum = *std::min_element(values.begin(), values.end());
            maximum = *std::max_element(values.begin(), values.end());
        }
    } else {
        const std::vector<int>& order = getKeysOrderArray();
        curve::valueRange(keyArrays(), order, minimum, maximum);
    }
    option<KeyframeMinY>()->setValue(minimum);
    option<KeyframeMaxY>()->setValue(maximum);
}

void AnimationNode::compute(db::Attribute* attribute)
{
    // The float output first: it is what a playback computes every frame.
    if (attribute == option<OutputValue>()) {
        // In rotation mode the float output keeps its previous value, and the return below still
        // ends the call, so this output never reaches Node::compute().
        if (option<OutputMode>()->getValue() != RotationOutputMode) {
            const float input = option<InputValue>()->getValue();
            if (floatInputsStale())
                refreshCurveInputs(false);
            option<OutputValue>()->setValue(floatValue(input));
        }
        return;
    }
    Node::compute(attribute);
    const bool rotationMode = (*option<OutputMode>())() == RotationOutputMode;
    if (isRotationOutput(attribute)) {
        // The counterpart of the float case: outside rotation mode a request for a rotation output
        // leaves the stored rotation unchanged.
        if (rotationMode) {
            KQP::Quat q;
            compute((*option<InputValue>())(), q);
            setOutputValue(q);
        }
    } else if (attribute == option<OutputValuesArray>()) {
        // Works on a copy, which stays the same while compute() pulls stale curve inputs inside
        // the loop. The outputs match the inputs in number and order, are evaluated as floats
        // whatever the output mode, and are written once at the end.
        const std::vector<float> inputs = option<InputValuesArray>()->getValue();
        std::vector<float> outputs(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i)
            compute(inputs[i], outputs[i]);
        option<OutputValuesArray>()->setValue(outputs);
    } else if (attribute == option<KeyframeMinX>() || attribute == option<KeyframeMaxX>()) {
        // Either end of a range computes and stores both, since one pass over the keys yields the
        // two together.
        computeTimeRange();
    } else if (attribute == option<KeyframeMinY>() || attribute == option<KeyframeMaxY>()) {
        computeValueRange();
    }
}

} // namespace sg
