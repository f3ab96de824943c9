#pragma once
/// \file
/// KQX::XTransformKeyWriter: overwrites key `index` of the curves driving a
/// transform's translation and rotation channels, as
/// XTransform::SetTranslationKeyframe and SetRotationKeyframe do (they are
/// made of it).
///
/// Finding the curves (each channel's input), the key arrays of the curves
/// and the quaternion key's members costs more than writing the values: a
/// writer kept over many frames (the simulation's state capture writes one
/// key per joint per frame) finds them once, and again only when the
/// scene-graph's structure version has risen (a connection, curve, key or
/// attribute added, removed or replaced). Key counts and the rotation
/// interpolation are read at every write, so writes answer exactly what the
/// handle's setters answer.
///
/// The values are written into the database's attributes as
/// XAttribute::SetFloat writes them (the same notifications, reports and
/// undo records), with the curve's editability asked once per write rather
/// than the owner found again for every value and a handle bound for every
/// quaternion member, and a quaternion key's four members told to the curve
/// once where the curve can tell (db::MembersWrittenTogether).
/// SetWritesThroughHandles(true) gives the handles' way,
/// the reference of the agreement tests.

#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace db {
class CompositeAttribute;
class FloatArrayAttribute;
}

namespace KQX {

class XVector3;

class XTransformKeyWriter {
public:
    explicit XTransformKeyWriter(const XTransform& transform);

    /// SetTranslationKeyframe: the three translation curves' key `index`;
    /// false when a channel is not driven by a curve or a curve has no such key.
    bool SetTranslationKeyframe(const XVector3& value, int index);
    /// SetRotationKeyframe: the rotation curve's quaternion key (quaternion
    /// interpolation) or the three Euler curves' keys (Euler interpolation).
    bool SetRotationKeyframe(const XVector3& angles, int index);
    /// True when every curve the two setters write has key `index` at
    /// `time` give or take `tolerance`: the channels then read the values
    /// written at that time.
    bool KeysAt(int index, float time, float tolerance);

    const XTransform& Transform() const { return m_transform; }

    /// Tests: write every value through an attribute handle (the general
    /// path) while true. Answers the setting it replaces.
    static bool SetWritesThroughHandles(bool on);

private:
    /// Finds the curves again when the structure changed since.
    void bindIfStale();
    /// Writes X, Y, Z into key `index` of the three curves from
    /// `firstCurve` on; false, writing nothing, when one lacks that key.
    bool setAxisKeys(std::size_t firstCurve, const XVector3& value, int index);
    /// The quaternion key `index` with its four members, or null.
    db::CompositeAttribute* quaternionKey(int index) const;

    XTransform m_transform;
    std::uint64_t m_boundAt = 0;
    /// The curves driving translation X, Y, Z and rotation X, Y, Z; invalid
    /// handles where a channel is driven by none.
    std::array<XObject, 6> m_curves;
    /// Their key times and float key values.
    std::array<XAttribute, 6> m_times;
    std::array<XAttribute, 6> m_values;
    /// The arrays behind them, found with them (null where there is none):
    /// the structure version rises before any of them leaves the database.
    std::array<db::FloatArrayAttribute*, 6> m_timeArrays{};
    std::array<db::FloatArrayAttribute*, 6> m_valueArrays{};
    /// The quaternion keys of the rotation X curve, and the composite behind.
    XAttribute m_quaternionKeys;
    db::CompositeAttribute* m_quaternionArray = nullptr;
    bool m_translationDriven = false;
    bool m_rotationDriven = false;
};

} // namespace KQX
