#include "plugins/zrf/export/ZRFBonePose.h"

#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "scenegraph/base/AttributeUnit.h"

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
    int units = linearUnits >= 0 && linearUnits <= kYards ? linearUnits : kMetres;
    if (units == kYards)
        units = kFeet;
    m_conversion.LinearUnits = units;
    m_fileUnit = static_cast<ZRF::LinearUnit>(units);
}

BonePose BonePoseReader::Read(const KQX::XTransform& transform, bool joint) const
{
    BonePose pose;
    KQX::XVector3 translation = transform.LocalTranslation();
    float x = translation.X(), y = translation.Y(), z = translation.Z();
    for (float* value : {&x, &y, &z})
        m_conversion.Convert(sg::UnitLinear, KQX::ToExternalUnits, *value);
    pose.translation = {x, y, z};
    pose.scale = toZRF(transform.LocalScale());
    const KQX::XMatrix rotation = transform.LocalRotationMatrix();
    const KQX::XMatrix pre = transform.LocalPreRotationMatrix();
    const KQX::XMatrix post = transform.LocalPostRotationMatrix();
    if (joint) {
        pose.rotation = rotationOf(rotation);
        pose.jointOrient = rotationOf(pre);
        pose.rotationOrient = rotationOf(post);
    } else {
        // Post-rotation first, then the rotation, then the pre-rotation.
        KQX::XMatrix combined;
        combined.Multiply(post, rotation);
        combined.Multiply(pre);
        pose.rotation = rotationOf(combined);
    }
    return pose;
}

} // namespace zrfplugin
