/*
 * Turns a transform's local factors into the pose a ZRF bone stores. The factors come either from
 * the scene (sceneFactors) or from a set of channel values (localFactors), and both kinds go
 * through Compose, so the two routes share one rule for units and orients.
 */
#include "plugins/zrf/export/ZRFBonePose.h"

#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "scenegraph/base/AttributeUnit.h"
#include "scenegraph/nodetypes/LocalMatrixComposition.h"
#include "scenegraph/nodetypes/EulerRotation.h"

namespace zrfplugin {

namespace {

constexpr int kFeet = 4;
constexpr int kYards = 5;
constexpr int kMetres = 2;

ZR::XQuaternion toZRF(const KQX::XQuaternion& q) { return {q.X(), q.Y(), q.Z(), q.W()}; }
ZR::XQuaternion rotationOf(const KQX::XMatrix& m) { return toZRF(m.RotationQuaternion()); }
ZR::XVector3 toZRF(const KQX::XVector3& v) { return {v.X(), v.Y(), v.Z()}; }

} // namespace

BonePoseReader::BonePoseReader(int linearUnits)
{
    // Option 3 stays 3, 5 becomes 4, and -1 or 9 becomes 2.
    int units = linearUnits >= 0 && linearUnits <= kYards ? linearUnits : kMetres;
    if (units == kYards)
        units = kFeet;
    // The conversion and the declared unit take the same code, so the written lengths always match
    // the unit the file states.
    m_conversion.LinearUnits = units;
    m_fileUnit = static_cast<ZRF::LinearUnit>(units);
}

LocalFactors sceneFactors(const KQX::XTransform& transform)
{
    return {transform.LocalTranslation(), transform.LocalScale(), transform.LocalRotationMatrix(),
            transform.LocalPreRotationMatrix(), transform.LocalPostRotationMatrix()};
}

LocalFactors localFactors(const sg::TransformChannels& channels)
{
    // The translation is read from the composed matrix, not from channels.translation, which would
    // leave out the pivots. Pre- and post-rotation use the same Euler order as the channels.
    return {KQX::XMatrix(sg::composeLocalMatrix(channels)).Translation(), KQX::XVector3(channels.scale),
            KQX::XMatrix(sg::channelRotationMatrix(channels)),
            KQX::XMatrix(sg::eulerRotation(channels.eulerOrder, channels.preRotation)),
            KQX::XMatrix(sg::eulerRotation(channels.eulerOrder, channels.postRotation))};
}

BonePose BonePoseReader::Compose(const LocalFactors& factors, bool joint) const
{
    BonePose pose;
    const KQX::XVector3& translation = factors.translation;
    float x = translation.X(), y = translation.Y(), z = translation.Z();
    // Converts the three copies in place; scale has no unit and is passed on as it is.
    for (float* value : {&x, &y, &z})
        m_conversion.Convert(sg::UnitLinear, KQX::ToExternalUnits, *value);
    pose.translation = {x, y, z};
    pose.scale = toZRF(factors.scale);
    const KQX::XMatrix& rotation = factors.rotation;
    const KQX::XMatrix& pre = factors.preRotation;
    const KQX::XMatrix& post = factors.postRotation;
    if (joint) {
        pose.rotation = rotationOf(rotation);
        pose.jointOrient = rotationOf(pre);
        pose.rotationOrient = rotationOf(post);
    } else {
        // Post-rotation first, then the rotation, then the pre-rotation.
        KQX::XMatrix combined;
        combined.Multiply(post, rotation);
        combined.Multiply(pre);
        // The orients keep their default values here, since their rotations are already part of
        // this one.
        pose.rotation = rotationOf(combined);
    }
    return pose;
}

} // namespace zrfplugin
