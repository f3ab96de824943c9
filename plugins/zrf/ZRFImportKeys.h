#pragma once
/// \file
/// Writing a channel's sampled keys onto a new curve: linear keys at
/// k * step from 0, each array of the curve written whole where the
/// curve's key-by-key editing would write it an element at a time (long
/// takes have a key per frame).

#include "core/animation/XAnimation.h"
#include "platform/kqutils/Vector.h"
#include "platform/zrf/ZRMath.h"

#include <cstddef>
#include <vector>

namespace zrfplugin {

/// The times of `count` keys `step` apart from 0 (a running sum).
KQutils::Vector<float> keyTimes(std::size_t count, float step);

/// Keys the three channels with the vectors' components, each component
/// converted to the channel's internal unit when `internalUnits`.
void keyVectors(const KQX::XAttribute& x, const KQX::XAttribute& y, const KQX::XAttribute& z,
                const std::vector<ZR::XVector3>& keys, float step, bool internalUnits);

/// Keys a rotation curve with the quaternions, as
/// XAnimation::EditKeyframeByAttributeIndex does key by key after
/// SetKeyframeCount: the times in one write of the input array, each
/// key's members set in place. Nothing on a curve that is not a rotation
/// curve.
void keyRotations(KQX::XAnimation& curve, const std::vector<ZR::XQuaternion>& keys, float step);

} // namespace zrfplugin
