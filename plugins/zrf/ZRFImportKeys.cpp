/*
 * Puts evenly spaced sampled keys onto animation curves, building each curve array in memory and
 * handing it over in as few writes as possible. Vector keys become three separate float curves
 * that share one set of times, interpolations and continuities; rotation keys go onto a single
 * curve the caller has already made. In both cases the arrays are sized first and filled
 * afterwards.
 */
#include "plugins/zrf/ZRFImportKeys.h"

#include "core/animation/XKeyframe.h"
#include "core/values/XQuaternion.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/FloatAttribute.h"

#include <algorithm>

namespace zrfplugin {

KQutils::Vector<float> keyTimes(std::size_t count, float step)
{
    // The sum is kept in float, so a long take may drift slightly from k * step. With count 4 and
    // step 0.5 the times are 0, 0.5, 1.0 and 1.5; a count of 0 gives an empty array.
    KQutils::Vector<float> times(count);
    float time = 0.0f;
    for (float& t : times) {
        t = time;
        time += step;
    }
    return times;
}

namespace {

/// SetKeyframeCount for a curve whose input, output, interpolation and
/// continuity arrays are written whole next: on a float curve only the
/// tangent arrays are sized, as the whole writes size the other four.
void sizeKeyArrays(KQX::XAnimation& curve, int count)
{
    if (count <= 0)
        return;
    // A curve that is not a float curve takes the general path, where the count sizes everything
    // at once.
    if (curve.OutputMode().Enumeration() != KQX::XAnimation::FloatOutputMode) {
        curve.SetKeyframeCount(count);
        return;
    }
    // The whole writes in keyVectors don't touch the tangents, so these four arrays must get their
    // length here to match the key count.
    for (KQX::XAttribute tangents : {curve.KeyframeInTangentsX(), curve.KeyframeInTangentsY(),
                                     curve.KeyframeOutTangentsX(), curve.KeyframeOutTangentsY()})
        tangents.SetArraySize(count);
}

} // namespace

void keyVectors(const KQX::XAttribute& x, const KQX::XAttribute& y, const KQX::XAttribute& z,
                const std::vector<ZR::XVector3>& keys, float step, bool internalUnits)
{
    const int count = static_cast<int>(keys.size());
    const KQutils::Vector<float> times = keyTimes(keys.size(), step);
    const KQutils::Vector<int> interpolations(keys.size(), KQX::XAnimation::LinearInterpolation);
    const KQutils::Vector<int> continuities(keys.size(), KQX::XAnimation::LinearContinuity);
    const KQX::XAttribute channels[3] = {x, y, z};
    // One buffer serves the three axes: each pass overwrites every element before it is written to
    // the curve.
    KQutils::Vector<float> values(keys.size());
    for (int axis = 0; axis < 3; ++axis) {
        KQX::XAttribute channel = channels[axis];
        KQX::XAnimation curve = channel.CreateAnimation();
        sizeKeyArrays(curve, count);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const float value = axis == 0 ? keys[k].x : axis == 1 ? keys[k].y : keys[k].z;
            // The conversion goes through the channel itself, since the internal unit depends on
            // the attribute being keyed.
            values[k] = internalUnits ? channel.AsInternalFloat(value) : value;
        }
        curve.KeyframeInputValues().SetFloat(times);
        curve.KeyframeOutputValues().SetFloat(values);
        curve.KeyframeInterpolations().SetEnumeration(interpolations);
        curve.KeyframeContinuities().SetEnumeration(continuities);
    }
}

void keyRotations(KQX::XAnimation& curve, const std::vector<ZR::XQuaternion>& keys, float step)
{
    if (curve.OutputMode().Enumeration() != KQX::XAnimation::RotationOutputMode)
        return;
    const int count = static_cast<int>(keys.size());
    // The count comes first because it makes the key compounds that the loop below fills in.
    curve.SetKeyframeCount(count);
    curve.KeyframeInputValues().SetFloat(keyTimes(keys.size(), step));
    // The key compounds the count made (those there are, should the array
    // refuse the count), written member by member as the keyframe's own
    // quaternion setter writes them.
    const db::Attribute* array = curve.KeyframeOutputValuesQuat().getAttribute();
    const db::CompositeAttribute* elements = array ? array->asComposite() : nullptr;
    // The smaller of the two sizes keeps the loop within both arrays: 100 keys against 60 elements
    // write 60. Without a composite array nothing is written here, though the times already are.
    const std::size_t written = elements ? std::min<std::size_t>(keys.size(), elements->size()) : 0;
    for (std::size_t k = 0; k < written; ++k) {
        const KQX::XQuaternion value(keys[k].x, keys[k].y, keys[k].z, keys[k].w);
        const float components[KQX::XKeyframe::QuaternionMembers] = {value.X(), value.Y(), value.Z(), value.W()};
        db::CompositeAttribute* key = elements->getAttribute(static_cast<unsigned>(k))->asComposite();
        // Members go in x, y, z, w order. A key that is not a compound, or a member that is not a
        // float, is passed over.
        for (int member = 0; key && member < KQX::XKeyframe::QuaternionMembers; ++member)
            if (db::Attribute* attribute = key->getAttribute(static_cast<unsigned>(member)); attribute && attribute->asFloat())
                attribute->asFloat()->setValue(components[member]);
    }
}

} // namespace zrfplugin
