/*
 * Overwrites the values of keys that already exist on the curves driving a transform's translation
 * and rotation, and checks that such keys sit at an expected time. The two setters and KeysAt
 * start with bindIfStale, which looks the curves up again only when the structure version has
 * moved, and then work on what it bound. Values go straight to the bound arrays, or through
 * attribute handles when the file's switch is on. No key is added and no key time is written, so
 * the curves must hold their keys beforehand; a missing curve or key gives false.
 */
#include "core/objects/XTransformKeyWriter.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/objects/XAttributeValueKinds.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/changes/MembersWrittenTogether.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <cmath>
#include <utility>

namespace KQX {

namespace {

// Compared with the value of the transform's RotationInterpolation; any other value makes
// SetRotationKeyframe return false.
enum KeyedRotation { QuaternionKeys = 0, EulerKeys = 1 };
// First slot of each group in the six-entry arrays: translation X, Y, Z take 0 to 2, rotation X,
// Y, Z take 3 to 5.
constexpr std::size_t TranslationCurves = 0;
constexpr std::size_t RotationCurves = 3;

// Shared by all writers. Both settings use the same bindings, so it can be switched between calls
// without binding again.
bool g_writeThroughHandles = false;

/// Key `index` exists in the key array.
bool hasKeyAt(const XAttribute& keys, int index) { return index >= 0 && index < keys.ArraySize(); }
bool hasKeyAt(const db::FloatArrayAttribute* keys, int index)
{
    // The sign is tested before the cast: -1 as unsigned would be a huge index.
    return keys && index >= 0 && unsigned(index) < keys->size();
}

/// The float array behind a bound handle, or null.
db::FloatArrayAttribute* floatArrayOf(const XAttribute& handle)
{
    db::Attribute* attribute = handle.getAttribute();
    return attribute ? valuekinds::FloatKind::array(*attribute) : nullptr;
}

/// What XAttribute::SetFloat does for an attribute of `owner` (the curve
/// that holds it), without finding the owner again for every value: the
/// owner's editability is asked here.
void setFloatOf(const XObject& owner, db::Attribute* attribute, float value, int index)
{
    // A null attribute or an owner that is not editable leaves the value unwritten and reports
    // nothing, so the setters' true means the key was found.
    if (attribute && owner.IsEditable())
        valuekinds::write<valuekinds::FloatKind>(*attribute, value, index);
}

} // namespace

// Returns the previous setting, so that a caller can put it back afterwards.
bool XTransformKeyWriter::SetWritesThroughHandles(bool on) { return std::exchange(g_writeThroughHandles, on); }

XTransformKeyWriter::XTransformKeyWriter(const XTransform& transform) : m_transform(transform) {}

void XTransformKeyWriter::bindIfStale()
{
    // Raw array pointers are kept between calls, and this version is the only thing that renews
    // them. It is read before the lookups, so a change made during binding is noticed on the next
    // call.
    const std::uint64_t version = sg::RecordedWalk::structureVersion();
    if (m_boundAt == version)
        return;
    m_boundAt = version;
    // The order must match TranslationCurves and RotationCurves.
    const std::array<XAttribute, 6> channels{m_transform.TranslationX(), m_transform.TranslationY(),
                                             m_transform.TranslationZ(), m_transform.RotationX(),
                                             m_transform.RotationY(),    m_transform.RotationZ()};
    // Every slot is rewritten, with invalid handles and null arrays where a channel has no curve,
    // so nothing from an earlier binding survives.
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const XAttribute input = channels[i].IsValid() ? channels[i].InputAttribute() : XAttribute();
        const XAnimation curve = input.IsValid() ? XAnimation(input.Object()) : XAnimation();
        m_curves[i] = curve;
        m_times[i] = curve.IsValid() ? curve.KeyframeInputValues() : XAttribute();
        m_values[i] = curve.IsValid() ? curve.KeyframeOutputValues() : XAttribute();
        m_timeArrays[i] = floatArrayOf(m_times[i]);
        m_valueArrays[i] = floatArrayOf(m_values[i]);
    }
    // A group counts as driven only when all three axes have a curve; with X and Y keyed but not
    // Z, the whole group is refused.
    const auto driven = [this](std::size_t first) {
        return m_curves[first].IsValid() && m_curves[first + 1].IsValid() && m_curves[first + 2].IsValid();
    };
    m_translationDriven = driven(TranslationCurves);
    m_rotationDriven = driven(RotationCurves);
    m_quaternionKeys =
        m_rotationDriven ? XAnimation(m_curves[RotationCurves]).KeyframeOutputValuesQuat() : XAttribute();
    db::Attribute* quaternionKeys = m_quaternionKeys.getAttribute();
    m_quaternionArray = quaternionKeys ? quaternionKeys->asComposite() : nullptr;
}

bool XTransformKeyWriter::SetTranslationKeyframe(const XVector3& value, int index)
{
    bindIfStale();
    return m_translationDriven && setAxisKeys(TranslationCurves, value, index);
}

bool XTransformKeyWriter::SetRotationKeyframe(const XVector3& angles, int index)
{
    bindIfStale();
    if (!m_rotationDriven)
        return false;
    // Read on every call, not kept with the bindings.
    const int interpolation = m_transform.RotationInterpolation().Enumeration();
    if (interpolation == QuaternionKeys) {
        const db::ArrayAttribute* keys = m_quaternionArray ? m_quaternionArray->asArray() : nullptr;
        // Tested ahead of both write paths, since neither checks the index itself before writing.
        if (g_writeThroughHandles ? !hasKeyAt(m_quaternionKeys, index)
                                  : !(keys && index >= 0 && unsigned(index) < keys->size()))
            return false;
        XQuaternion q;
        q.SetRotationEulerAngles(angles);
        const float members[XKeyframe::QuaternionMembers] = {q.X(), q.Y(), q.Z(), q.W()};
        if (!g_writeThroughHandles)
            if (db::CompositeAttribute* key = quaternionKey(index)) {
                // The curve hears of the key once, not once per member.
                const db::MembersWrittenTogether together(*key);
                // Each member is a separate float attribute, hence index 0 for all four.
                for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
                    setFloatOf(m_curves[RotationCurves], key->getAttribute(unsigned(member)), members[member], 0);
                return true;
            }
        // The members by index (X, Y, Z, W): looking each up by name cost
        // more than its write.
        const XAttribute key = m_quaternionKeys.Attribute(index);
        for (int member = 0; member < XKeyframe::QuaternionMembers; ++member)
            key.Attribute(member).SetFloat(members[member]);
        return true;
    }
    return interpolation == EulerKeys && setAxisKeys(RotationCurves, angles, index);
}

bool XTransformKeyWriter::setAxisKeys(std::size_t firstCurve, const XVector3& value, int index)
{
    // All three axes are checked before the first write, so a refusal changes nothing. With six
    // keys on X and Y but five on Z, index 5 fails at Z while X and Y still hold their old values.
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (g_writeThroughHandles ? !hasKeyAt(m_values[firstCurve + axis], index)
                                  : !hasKeyAt(m_valueArrays[firstCurve + axis], index))
            return false;
    const float values[3] = {value.X(), value.Y(), value.Z()};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (g_writeThroughHandles)
            m_values[firstCurve + axis].SetFloat(values[axis], index);
        else
            setFloatOf(m_curves[firstCurve + axis], m_valueArrays[firstCurve + axis], values[axis], index);
    }
    return true;
}

// Null when there is no quaternion array, no attribute at the index, or a key with too few
// members.
db::CompositeAttribute* XTransformKeyWriter::quaternionKey(int index) const
{
    db::Attribute* key = m_quaternionArray ? m_quaternionArray->getAttribute(unsigned(index)) : nullptr;
    db::CompositeAttribute* members = key ? key->asComposite() : nullptr;
    // A key of another shape takes the handles' way, which reports it.
    return members && members->getAttributeCount() >= unsigned(XKeyframe::QuaternionMembers) ? members : nullptr;
}

bool XTransformKeyWriter::KeysAt(int index, float time, float tolerance)
{
    bindIfStale();
    if (!m_translationDriven || !m_rotationDriven)
        return false;
    const bool quaternion = m_transform.RotationInterpolation().Enumeration() == QuaternionKeys;
    // A quaternion curve's keys are its own; the Y and Z rotation curves are
    // the X curve then, or not read.
    const std::size_t curves = quaternion ? RotationCurves + 1 : m_curves.size();
    // Runs over slots 0 to 3 for quaternion keys and 0 to 5 otherwise; one missing or mistimed key
    // settles the answer as false.
    for (std::size_t i = 0; i < curves; ++i) {
        float keyTime = 0.0f;
        if (g_writeThroughHandles) {
            if (!hasKeyAt(m_times[i], index))
                return false;
            keyTime = m_times[i].Float(index);
        } else {
            if (!hasKeyAt(m_timeArrays[i], index))
                return false;
            keyTime = m_timeArrays[i]->getValue()[std::size_t(index)];
        }
        // The tolerance is inclusive: with 0.25, a key at 1.5 matches time 1.25 but not 1.0.
        // Written as a negated <= so that a NaN time is refused too.
        if (!(std::fabs(keyTime - time) <= tolerance))
            return false;
    }
    return true;
}

} // namespace KQX
