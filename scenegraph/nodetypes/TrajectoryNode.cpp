/*
 * Orders a trajectory's translation and rotation keys and builds the two cached curves that
 * positions and orientations are evaluated on. Data runs from the key attributes through the order
 * arrays and the tangent getters into the curves. onAttributeValueChanged() only sets stale flags,
 * and each getter rebuilds its own cache when next called. The rotation curve also depends on the
 * arc lengths of the path, so whatever reshapes the path makes it stale too. Two kinds of key
 * number are in use: storage indices count keys in their array, ordinals count them along the
 * path, and the methods ending in "At" take ordinals.
 */
#include "scenegraph/nodetypes/TrajectoryNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace sg {

namespace {

/// The member of a key of `array` that `attribute` is or lies inside, or
/// null when `attribute` is not inside a key of `array`.
const db::Attribute* keyMemberHolding(const db::Attribute* attribute, const db::Attribute* array)
{
    // The member is the ancestor whose grandparent is the array: for an attribute nested inside a
    // key's translation this is the translation. The array itself and a key itself both give null.
    for (const db::Attribute* a = attribute; a; a = a->getParentAttribute()) {
        const db::Attribute* key = a->getParentAttribute();
        if (key && key->getParentAttribute() == array)
            return a;
    }
    return nullptr;
}

// Key order over the keys' order values, by storage index; -1 for none.
// Among equal values the lowest storage index counts.

template <typename Value>
int firstKey(const std::vector<Value>& values)
{
    // The strict comparison below keeps the earlier key on a tie: {4, 1, 1} gives 1.
    int best = values.empty() ? -1 : 0;
    for (int i = 1; i < static_cast<int>(values.size()); ++i)
        if (values[i] < values[best])
            best = i;
    return best;
}

template <typename Value>
int lastKey(const std::vector<Value>& values)
{
    int best = values.empty() ? -1 : 0;
    for (int i = 1; i < static_cast<int>(values.size()); ++i)
        if (values[i] > values[best])
            best = i;
    return best;
}

/// The key with the smallest value above that of key `a`; keys sharing
/// key a's value are never taken.
template <typename Value>
int nextKey(const std::vector<Value>& values, int a)
{
    const int n = static_cast<int>(values.size());
    const int last = lastKey(values);
    if (a < 0 || a >= n || a == last)
        return -1;
    // Starts from the largest value and narrows down to the nearest one above key a. For values
    // {0, 20, 10} and a = 0 the candidate is first key 1, then key 2, whose 10 lies between.
    int candidate = last;
    for (int i = 0; i < n; ++i)
        if (values[a] < values[i] && values[i] < values[candidate])
            candidate = i;
    return candidate;
}

/// The path order: the first key, then each next one. It ends where no
/// next key is found, so keys sharing a value with an earlier one are left
/// out; without keys it is the single entry -1.
template <typename Value>
void buildKeyOrder(const std::vector<Value>& values, std::vector<int>& order)
{
    order.clear();
    if constexpr (std::is_integral_v<Value>) {
        // The walk below costs a pass over the keys per key: a path of n
        // keys, whose order is rebuilt after every edit, would pay n * n. An
        // integer order (no value unordered against another) is the same as
        // the keys sorted by value, the lowest storage index kept for each
        // value, which costs n log n.
        std::vector<int> byValue(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            byValue[i] = static_cast<int>(i);
        // The sort has to be stable: keys of equal value stay in storage order, so the loop below
        // meets the lowest index first and drops the others. Values {20, 10, 20, 0} sort to keys
        // 3, 1, 0, 2 and give the order 3, 1, 0.
        std::stable_sort(byValue.begin(), byValue.end(), [&values](int a, int b) { return values[a] < values[b]; });
        for (int key : byValue)
            if (order.empty() || values[order.back()] < values[key])
                order.push_back(key);
        // The order is never left empty, because its users read front() without asking and take a
        // negative entry to mean that there are no keys.
        if (order.empty())
            order.push_back(-1);
        return;
    }
    // Floating-point values take this walk because a NaN compares false against everything, which
    // std::stable_sort does not allow in its ordering. Without keys, firstKey() supplies the -1.
    order.push_back(firstKey(values));
    // The bound limits the order to one entry per key, whatever the values are.
    for (std::size_t i = 1; i < values.size(); ++i) {
        const int next = nextKey(values, order.back());
        if (next < 0)
            break;
        order.push_back(next);
    }
}

/// The number of keys on the path: the order's entries other than -1.
int pathLength(const std::vector<int>& order) { return order.front() < 0 ? 0 : static_cast<int>(order.size()); }

/// The rotation vector of q: angle times unit axis; zero for a vector part
/// shorter than the float epsilon or |w| >= 1.
KQP::Vector3 rotationVector(const KQP::Quat& q)
{
    const KQP::Vector3 v(q.x, q.y, q.z);
    const float length = v.magnitude();
    // Also keeps the division by the length below away from zero.
    if (length < 1.19209e-7f || std::fabs(q.w) >= 1.0f)
        return KQP::Vector3(0.0f, 0.0f, 0.0f);
    // q and -q are the same rotation, and for w <= 0 the angle is taken from -q, so the result
    // never exceeds half a turn. A turn of 270 degrees about z has w = -0.707 and z = 0.707 and
    // comes out as -90 degrees about z.
    const float angle = q.w > 0.0f ? 2.0f * std::atan2(length, q.w) : -2.0f * std::atan2(length, -q.w);
    return v * (angle / length);
}

} // namespace

// Declares the plain options in runs, with the arrays between them, since an array needs an
// element definition of its own. The constructor of the node binds the options by such runs too.
TrajectoryNodeDef::TrajectoryNodeDef()
{
    using A = TrajectoryAttributes;
    const auto addKeys = [this]<typename ElementDef>(const wchar_t* name, unsigned index) {
        // The unique_ptr holds the element until the array definition has been made, so an
        // exception in between does not leak it.
        auto element = std::make_unique<ElementDef>(std::wstring(), 0);
        auto array =
            std::make_unique<db::TypedAttributeArrayDef<typename ElementDef::Value>>(name, element.get(), 0, 0, false);
        element.release(); // owned by the array definition from here
        addAttributeDef(array.release(), index);
    };
    declareOptions(*this, A::CurveRows);
    // The element type appears in no parameter and cannot be deduced, hence the explicit call of
    // operator().
    addKeys.operator()<TranslationKeyframeAttributeDef>(L"TranslationKeyframesArray", A::TranslationKeyframesArray);
    declareOptions(*this, A::RotationSamplingRows);
    addKeys.operator()<RotationKeyframeAttributeDef>(L"RotationKeyframesArray", A::RotationKeyframesArray);
    declareOptions(*this, A::LengthRows);
    addKeys.operator()<SafeGuardAttributeDef>(L"SafeGuardsArray", A::SafeGuardsArray);
    declareOptions(*this, A::TimingRows);
    addFloatArray(L"TimingHandlesTimesArray", A::TimingHandlesTimesArray, A::Derived, 0, 0.0f, -FLT_MAX, FLT_MAX);
    addFloatArray(L"TimingHandlesArcLengthsArray", A::TimingHandlesArcLengthsArray, A::Derived, 0, 0.0f, -FLT_MAX,
                  FLT_MAX);
    addVector3Array(L"TimingHandlesPositionsArray", A::TimingHandlesPositionsArray, A::Derived, 0,
                    KQP::Vector3(0.0f, 0.0f, 0.0f));
    declareOptions(*this, A::ToolRows);
}

TrajectoryNode::TrajectoryNode(const std::wstring& name, NodeDef* def, bool loading)
    : TransformNode(name, def ? def : &Def, loading),
      m_translationKeys(typedChild<TranslationKeyframeArray>(*this, TranslationKeyframesArray)),
      m_rotationKeys(typedChild<RotationKeyframeArray>(*this, RotationKeyframesArray)),
      m_safeGuards(typedChild<SafeGuardArray>(*this, SafeGuardsArray)),
      m_timingTimes(getAttribute(TimingHandlesTimesArray)->asFloatArray()),
      m_timingArcLengths(getAttribute(TimingHandlesArcLengthsArray)->asFloatArray()),
      m_timingPositions(getAttribute(TimingHandlesPositionsArray)->asVector3Array())
{
    // A definition passed in by the caller may lack these arrays. Throwing here lets the compute
    // methods use the three pointers without testing them.
    if (!m_timingTimes || !m_timingArcLengths || !m_timingPositions)
        throw std::logic_error("a trajectory's definition lacks its timing arrays");
    // A run's first row selects its first slot in m_values, at its index minus FirstOwn.
    // onAttributeValueChanged() finds its options by the same formula.
    for (std::span<const OptionRow> rows : PlainRuns)
        bindOptions(*this, rows, &m_values[rows.front().index - FirstOwn]);
}

TrajectoryNode::~TrajectoryNode() = default;

bool TrajectoryNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitTrajectoryNode(this); }
bool TrajectoryNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitTrajectoryNode(this); }

// Keys and their order.

int TrajectoryNode::getTranslationKeyframeNum() const { return static_cast<int>(m_translationKeys->size()); }
int TrajectoryNode::getRotationKeyframeNum() const { return static_cast<int>(m_rotationKeys->size()); }

namespace {

// Copies the values in storage order, so a place in the result is also the key's storage index.
std::vector<int> orderIndices(const TranslationKeyframeArray& keys)
{
    std::vector<int> values(keys.size());
    for (unsigned i = 0; i < keys.size(); ++i)
        values[i] = (*keys.getElement(i)->m_orderIndex)();
    return values;
}

std::vector<float> attachPoints(const RotationKeyframeArray& keys)
{
    std::vector<float> values(keys.size());
    for (unsigned i = 0; i < keys.size(); ++i)
        values[i] = (*keys.getElement(i)->m_attachPoint)();
    return values;
}

} // namespace

// Answers a storage index, not a yes or no: a match at the first stored key gives 0, and -1 means
// none.
int TrajectoryNode::isTranslationKeyframe(int orderIndex) const
{
    const std::vector<int> values = orderIndices(*m_translationKeys);
    const auto found = std::find(values.begin(), values.end(), orderIndex);
    return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

// Answers the first key in storage order that is near enough, which need not be the nearest. The
// tolerance is compared with the squared distance: 0.0001 accepts keys closer than 0.01, and 0
// accepts none, not even an exact match.
int TrajectoryNode::isRotationKeyframe(double attachPoint, double squaredTolerance) const
{
    const std::vector<float> values = attachPoints(*m_rotationKeys);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double d = double(values[i]) - attachPoint;
        if (d * d < squaredTolerance)
            return static_cast<int>(i);
    }
    return -1;
}

// This and the five methods after it work on storage indices and read the keys afresh on every
// call, without the cached order.
int TrajectoryNode::getFirstTranslationKeyframeIndex() const { return firstKey(orderIndices(*m_translationKeys)); }
int TrajectoryNode::getLastTranslationKeyframeIndex() const { return lastKey(orderIndices(*m_translationKeys)); }
int TrajectoryNode::getNextTranslationKeyframeIndex(int index) const
{
    return nextKey(orderIndices(*m_translationKeys), index);
}
int TrajectoryNode::getFirstRotationKeyframeIndex() const { return firstKey(attachPoints(*m_rotationKeys)); }
int TrajectoryNode::getLastRotationKeyframeIndex() const { return lastKey(attachPoints(*m_rotationKeys)); }
int TrajectoryNode::getNextRotationKeyframeIndex(int index) const
{
    return nextKey(attachPoints(*m_rotationKeys), index);
}

// The reference is to the cache itself: its contents change when the order is rebuilt after an
// edit.
const std::vector<int>& TrajectoryNode::getTranslationKeysOrderArray()
{
    if (m_translationOrderStale) {
        buildKeyOrder(orderIndices(*m_translationKeys), m_translationOrder);
        m_translationOrderStale = false;
    }
    return m_translationOrder;
}

const std::vector<int>& TrajectoryNode::getRotationKeysOrderArray()
{
    if (m_rotationOrderStale) {
        buildKeyOrder(attachPoints(*m_rotationKeys), m_rotationOrder);
        m_rotationOrderStale = false;
    }
    return m_rotationOrder;
}

// The ordinal must lie on the path, from 0 to pathLength() - 1; there is no test here. With the
// order 3, 1, 0, ordinal 0 reads stored key 3.
TranslationKeyframeAttribute& TrajectoryNode::translationKeyAt(int ordinal)
{
    return *m_translationKeys->getElement(static_cast<unsigned>(getTranslationKeysOrderArray()[ordinal]));
}

RotationKeyframeAttribute& TrajectoryNode::rotationKeyAt(int ordinal)
{
    return *m_rotationKeys->getElement(static_cast<unsigned>(getRotationKeysOrderArray()[ordinal]));
}

KQP::Vector3 TrajectoryNode::translationAt(int ordinal) { return (*translationKeyAt(ordinal).m_translation)(); }

KQP::Quat TrajectoryNode::rotationAt(int ordinal) { return (*rotationKeyAt(ordinal).m_quaternion)(); }

// Here `key` is a storage index, not an ordinal. A member that is no quaternion fails the cast,
// and on failure `out` keeps its value.
bool TrajectoryNode::getQuaternionFromAttributes(int key, int member, KQP::Quat& out) const
{
    if (key < 0 || member < 0)
        return false;
    RotationKeyframeAttribute* element = m_rotationKeys->getElement(static_cast<unsigned>(key));
    auto* quaternion = element ? dynamic_cast<QuaternionAttribute*>(element->getAttribute(unsigned(member))) : nullptr;
    if (!quaternion)
        return false;
    out = (*quaternion)();
    return true;
}

// Tangents.

namespace {

bool isLinear(db::EnumAttribute& interpolation)
{
    return interpolation() == static_cast<int>(KeyInterpolation::Linear);
}

} // namespace

bool TrajectoryNode::getTranslationInputTangentControlPoint(int i, KQP::Vector3& out)
{
    const int n = pathLength(getTranslationKeysOrderArray());
    // The first key has no segment before it and so no input handle; a path without keys fails
    // here as well.
    if (i <= 0 || i >= n)
        return false;
    TranslationKeyframeAttribute& key = translationKeyAt(i);
    if ((*option<IsTranslationCurveSampled>())()) {
        const float c = (*option<InterpolationTangentsCoeff>())();
        const KQP::Vector3 p = translationAt(i);
        // An inner key's handle runs parallel to the line between its neighbours, and the last
        // key's points back along its own segment. With keys at x = 0, 3, 9 and a coefficient of
        // 1, key 1 gets 3 - 9/6 = 1.5 and key 2 gets 9 - 6/3 = 7.
        out = i == n - 1 ? p - (p - translationAt(i - 1)) * (c / 3.0f)
                         : p - (translationAt(i + 1) - translationAt(i - 1)) * (c / 6.0f);
    } else if (isLinear(*key.m_interpolationType)) {
        TranslationKeyframeAttribute& previous = translationKeyAt(i - 1);
        // Between two linear keys the handles sit at the thirds of the segment, which makes it
        // straight with constant speed in the parameter. If only this key is linear, it borrows
        // the other key's handle, so that both inner control points of the segment coincide.
        if (isLinear(*previous.m_interpolationType)) {
            const KQP::Vector3 p = translationAt(i);
            out = p - (p - translationAt(i - 1)) / 3.0f;
        } else {
            out = (*previous.m_outputTangentControlPoint)();
        }
    } else {
        out = (*key.m_inputTangentControlPoint)();
    }
    return true;
}

bool TrajectoryNode::getTranslationOutputTangentControlPoint(int i, KQP::Vector3& out)
{
    const int n = pathLength(getTranslationKeysOrderArray());
    // The last key has no segment after it and so no output handle.
    if (i < 0 || i >= n - 1)
        return false;
    TranslationKeyframeAttribute& key = translationKeyAt(i);
    if ((*option<IsTranslationCurveSampled>())()) {
        const float c = (*option<InterpolationTangentsCoeff>())();
        const KQP::Vector3 p = translationAt(i);
        // Mirrors the input side: with the same keys at x = 0, 3, 9 and a coefficient of 1, key 0
        // gets 0 + 3/3 = 1 and key 1 gets 3 + 9/6 = 4.5.
        out = i == 0 ? p + (translationAt(1) - p) * (c / 3.0f)
                     : p + (translationAt(i + 1) - translationAt(i - 1)) * (c / 6.0f);
    } else if (isLinear(*key.m_interpolationType)) {
        TranslationKeyframeAttribute& next = translationKeyAt(i + 1);
        // The same choice as on the input side, made with the next key. Both getters must agree on
        // a segment, since each supplies one of its two handles.
        if (isLinear(*next.m_interpolationType)) {
            const KQP::Vector3 p = translationAt(i);
            out = p + (translationAt(i + 1) - p) / 3.0f;
        } else {
            out = (*next.m_inputTangentControlPoint)();
        }
    } else {
        out = (*key.m_outputTangentControlPoint)();
    }
    return true;
}

// The rate is per unit of arc length as arcLengthMap() gives it, not per unit of time or curve
// parameter. A quarter turn about z over a span of 0.5 gives 1.571 / 0.5 = 3.14 about z.
KQP::Vector3 TrajectoryNode::angularVelocity(int from, int to)
{
    const double span =
        arcLengthMap((*rotationKeyAt(to).m_attachPoint)()) - arcLengthMap((*rotationKeyAt(from).m_attachPoint)());
    // Keys at one arc length (a path of no length between them) have no rate.
    if (span == 0.0 || !std::isfinite(span))
        return KQP::Vector3(0.0f, 0.0f, 0.0f);
    return rotationVector(rotationAt(from).conjugate() * rotationAt(to)) * static_cast<float>(1.0 / span);
}

bool TrajectoryNode::getRotationInputTangent(int i, KQP::Vector3& out)
{
    const int n = pathLength(getRotationKeysOrderArray());
    if (i <= 0 || i >= n)
        return false;
    RotationKeyframeAttribute& key = rotationKeyAt(i);
    // Unlike the translation handles, this looks only at the key's own interpolation type; the
    // neighbour's type does not matter.
    out = isLinear(*key.m_interpolationType) ? angularVelocity(i - 1, i) : (*key.m_inputTangent)();
    return true;
}

bool TrajectoryNode::getRotationOutputTangent(int i, KQP::Vector3& out)
{
    const int n = pathLength(getRotationKeysOrderArray());
    if (i < 0 || i >= n - 1)
        return false;
    RotationKeyframeAttribute& key = rotationKeyAt(i);
    out = isLinear(*key.m_interpolationType) ? angularVelocity(i, i + 1) : (*key.m_outputTangent)();
    return true;
}

// The cached curves.

CubicPolyBezier_positionCurve& TrajectoryNode::getHelperSpline_position()
{
    // The reference returned stays valid until the next rebuild, which replaces the curve object.
    if (!m_positionCurveStale && m_positionCurve)
        return *m_positionCurve;
    const int n = pathLength(getTranslationKeysOrderArray());
    m_positionCurve = std::make_unique<CubicPolyBezier_positionCurve>(static_cast<unsigned>(n));
    // With fewer than two keys the curve gets no control points. Otherwise n keys fill 3n - 2 of
    // them: three keys give seven.
    if (n > 1) {
        // P(0), out(0), in(1), P(1), out(1), ..., in(n-1), P(n-1).
        unsigned next = 0;
        KQP::Vector3 handle;
        for (int j = 0; j < n; ++j) {
            // At the two ends of the path the getters answer false and no number is used up, which
            // keeps the sequence free of gaps.
            if (getTranslationInputTangentControlPoint(j, handle))
                m_positionCurve->setControlPoint(next++, handle);
            m_positionCurve->setControlPoint(next++, translationAt(j));
            if (getTranslationOutputTangentControlPoint(j, handle))
                m_positionCurve->setControlPoint(next++, handle);
        }
    }
    // Cleared once the curve is filled, so an exception on the way leaves it marked for
    // rebuilding. The arc-length map is measured on this curve, so nothing above may ask for that
    // map.
    m_positionCurveStale = false;
    return *m_positionCurve;
}

CubicPolyBezier_quaternionCurve& TrajectoryNode::getHelperSpline_quaternion()
{
    if (!m_quaternionCurveStale && m_quaternionCurve)
        return *m_quaternionCurve;
    const int m = pathLength(getRotationKeysOrderArray());
    m_quaternionCurve = std::make_unique<CubicPolyBezier_quaternionCurve>(static_cast<unsigned>(m));
    if (m > 1) {
        KQP::Vector3 tangent;
        for (int k = 0; k < m; ++k) {
            const auto key = static_cast<unsigned>(k);
            // The curve runs over arc length, so each attach point, a curve parameter, is
            // converted first. On a path with segments of length 1 and 3, the attach point 1
            // becomes the break point 0.25. The conversion can itself rebuild the arc-length map
            // and, through it, the position curve.
            m_quaternionCurve->setBreakPoint(key,
                                             static_cast<float>(arcLengthMap((*rotationKeyAt(k).m_attachPoint)())));
            if (getRotationInputTangent(k, tangent))
                m_quaternionCurve->setInControlTangent(key, tangent);
            m_quaternionCurve->setControlPoint(key, rotationAt(k));
            if (getRotationOutputTangent(k, tangent))
                m_quaternionCurve->setOutControlTangent(key, tangent);
        }
    }
    m_quaternionCurveStale = false;
    return *m_quaternionCurve;
}

// Invalidation, dependencies and the bounding box.

void TrajectoryNode::onAttributeValueChanged(db::Attribute* attribute)
{
    TransformNode::onAttributeValueChanged(attribute);
    if (!attribute)
        return;
    const db::Attribute* translationMember = keyMemberHolding(attribute, m_translationKeys);
    const db::Attribute* rotationMember = keyMemberHolding(attribute, m_rotationKeys);
    const bool translationKeys = attribute == m_translationKeys || translationMember;
    // Besides the translation keys, these two options shape the path, because the tangent getters
    // compute the handles from them.
    const bool pathShape = translationKeys || attribute == m_values[InterpolationTangentsCoeff - FirstOwn] ||
                           attribute == m_values[IsTranslationCurveSampled - FirstOwn];
    if (pathShape) {
        // The two flags go together: the arc lengths are measured on the position curve.
        m_arcLengthsStale = true;
        m_positionCurveStale = true;
    }
    // Path edits count here as well, since break points and linear tangents are both computed from
    // arc lengths.
    if (pathShape || attribute == m_rotationKeys || rotationMember)
        m_quaternionCurveStale = true;
    // Among edits inside a key, only those to its member 0 reset the order; the others keep it and
    // spare the sort.
    if (attribute == m_translationKeys || (translationMember && translationMember->getIndex() == 0))
        m_translationOrderStale = true;
    if (attribute == m_rotationKeys || (rotationMember && rotationMember->getIndex() == 0))
        m_rotationOrderStale = true;
}

void TrajectoryNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    TransformNode::getAffectedAttributes(attribute, out);
    appendAffected(*this, Dependencies, attribute, out);
    // An edit inside a translation key can change the box, whichever key it is, so the key is
    // recognised by walking up from the attribute.
    if (!attribute || !keyMemberHolding(attribute, m_translationKeys))
        return;
    db::Attribute* box = getAttribute(RenderableNode::BoundingBoxIndex);
    // The base class or the dependency table may have listed the box already; the search prevents
    // a second entry.
    if (std::find(out.begin(), out.end(), box) == out.end())
        out.push_back(box);
}

void TrajectoryNode::computeBoundingBox()
{
    BoundingBoxAttribute& box = getBoundingBox();
    // The box is grown by the key points alone, in storage order; handles do not enter it. Keys
    // that the path order leaves out for sharing an order value still count.
    for (unsigned i = 0; i < m_translationKeys->size(); ++i)
        box.expand((*m_translationKeys->getElement(i)->m_translation)());
}

} // namespace sg
