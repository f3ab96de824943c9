#include "plugins/zrf/ZRFImportSkeleton.h"

#include "plugins/zrf/ZRFImportKeys.h"

#include "core/animation/XAnimation.h"
#include "core/application/XScene.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"

#include <algorithm>
#include <cmath>

namespace zrfplugin {

namespace {

void setDisplayValues(const KQX::XAttribute& x, const KQX::XAttribute& y, const KQX::XAttribute& z, float vx, float vy,
                      float vz)
{
    KQX::XAttribute(x).SetDisplayFloat(vx);
    KQX::XAttribute(y).SetDisplayFloat(vy);
    KQX::XAttribute(z).SetDisplayFloat(vz);
}

void setDisplayAngles(const KQX::XAttribute& x, const KQX::XAttribute& y, const KQX::XAttribute& z,
                      const ZR::XEulerAngles& angles)
{
    setDisplayValues(x, y, z, angles.x, angles.y, angles.z);
}

/// RotationEulerOrder of a ZRF rotation order: the orders are listed
/// alike (XYZ, XZY, YXZ, YZX, ZXY, ZYX); anything else is XYZ.
int rotationOrderFromZRF(ZR::XRotationOrder order)
{
    const int code = static_cast<int>(order);
    return code >= 1 && code <= 5 ? code : 0;
}

/// The scene object a bone of a merged file keys: among the objects named
/// exactly as the bone, the first selected one, else the first. The name
/// is compared as text, never used as a path pattern, so a file cannot
/// reach other objects by a name of wildcards.
KQX::XTransform objectNamed(const KQX::XScene& scene, const std::wstring& name)
{
    KQutils::Vector<KQX::XObject> objects;
    scene.Objects(objects);
    KQX::XObject first;
    for (const KQX::XObject& object : objects) {
        if (object.Name() != name)
            continue;
        if (KQX::XSceneObject(object).IsSelected())
            return KQX::XTransform(object);
        if (!first.IsValid())
            first = object;
    }
    return KQX::XTransform(first);
}

} // namespace

void ZRFImportTransforms::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> bones;
    model.List(bones, ZRF::BoneKind, false);
    for (const ZRF::XBase* node : bones)
        if (const auto* bone = dynamic_cast<const ZRF::XBone*>(node))
            importBone(*bone);
}

void ZRFImportTransforms::importBone(const ZRF::XBone& bone)
{
    const auto* zrfJoint = dynamic_cast<const ZRF::XJoint*>(&bone);
    KQX::XTransform transform(
        m_scene.CreateObject(zrfJoint ? KQX::XJoint::TypeID : KQX::XTransform::TypeID));
    transform.SetName(ZRFFileImporter::nodeName(bone));
    if (!transform.IsValid())
        return;
    m_importer.registerObject(bone.GetID(), transform.ObjectID(), RegistryCategory::Objects);

    const ZR::XVector3 translation = bone.GetTranslation(false);
    setDisplayValues(transform.TranslationX(), transform.TranslationY(), transform.TranslationZ(), translation.x,
                     translation.y, translation.z);
    transform.RotationInterpolation().SetEnumeration(0);
    transform.TransformDataSource().SetEnumeration(0);
    const ZR::XEulerAngles rotation = m_importer.quaternionToEuler(bone.GetRotation(false));
    transform.RotationEulerOrder().SetEnumeration(rotationOrderFromZRF(rotation.order));
    setDisplayAngles(transform.RotationX(), transform.RotationY(), transform.RotationZ(), rotation);
    const ZR::XVector3 scale = bone.GetScale(false);
    setDisplayValues(transform.ScaleX(), transform.ScaleY(), transform.ScaleZ(), scale.x, scale.y, scale.z);

    KQX::XJoint joint(transform);
    if (zrfJoint && joint.IsValid()) {
        joint.SetVisible(true);
        joint.SetColour(KQX::XJoint::DefaultBoneColour);
        setDisplayAngles(joint.PreRotationX(), joint.PreRotationY(), joint.PreRotationZ(),
                         m_importer.quaternionToEuler(zrfJoint->GetJointOrient()));
        setDisplayAngles(joint.PostRotationX(), joint.PostRotationY(), joint.PostRotationZ(),
                         m_importer.quaternionToEuler(zrfJoint->GetRotationOrient()));
        // The defaults are lengths in the scene's internal unit: a joint
        // imported in centimetres is drawn as large as any other.
        joint.BoneRadius().SetFloat(KQX::XJoint::DefaultBoneRadius);
        joint.LocatorRadius().SetFloat(KQX::XJoint::DefaultLocatorRadius);
        joint.BoneStyle().SetEnumeration(KQX::XJoint::DefaultBoneDisplayStyle);
        joint.LocatorStyle().SetEnumeration(KQX::XJoint::DefaultLocatorDisplayStyle);
    }
    m_transforms[bone.GetID()] = transform.ObjectID();
}

void ZRFImportTransforms::connectObjects(const ZRF::XModel& model)
{
    for (const auto& [boneId, objectId] : m_transforms) {
        const auto* bone = dynamic_cast<const ZRF::XBone*>(model.FindNode(boneId));
        const ZRF::XBone* parent = bone ? bone->GetParent() : nullptr;
        if (!parent)
            continue;
        const auto parentEntry = m_transforms.find(parent->GetID());
        if (parentEntry == m_transforms.end())
            continue;
        KQX::XObject transform = m_scene.Object(objectId);
        transform.SetParent(m_scene.Object(parentEntry->second), false, false);
    }
    if (!m_importer.isCharacterizing())
        return;
    const KQX::XTransform origin = m_scene.Origin();
    for (const auto& entry : m_transforms) {
        KQX::XTransform transform(m_scene.Object(entry.second));
        if (!transform.IsValid() || transform.Parent() != origin)
            continue;
        transform.Characterize();
        transform.Character().IsEditable().SetBoolean(true);
    }
}

void ZRFImportAnimations::connectObjects(const ZRF::XModel& model)
{
    FileTimeline timeline;
    for (int index = 0; index < model.NumAnimCycles(); ++index) {
        const ZRF::XAnimCycle* cycle = model.GetAnimCycle(index);
        if (!cycle)
            continue;
        // Curve-animated nodes first, then the sampled ones; the library
        // replaces the list each time, so no bone is keyed twice.
        std::vector<std::uint32_t> ids;
        cycle->GetAnimatedNodes(ids);
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::uint32_t id : ids)
                if (const auto* bone = dynamic_cast<const ZRF::XBone*>(model.FindNode(id)))
                    importBoneAnimation(*bone, *cycle, timeline);
            if (pass == 0)
                cycle->GetSampledNodes(ids);
        }
    }
    if (m_importer.isResettingTimeline())
        resetTimeline(timeline);
}

namespace {

/// The frame rates a file's cycle may give the scene. Outside them a rate is
/// no animation's: the range would hold no frame, or more frames than an
/// export could ever sample.
constexpr float MinFileFrameRate = 1.0f;
constexpr float MaxFileFrameRate = 10000.0f;
/// How far short of a whole frame a range may end and still hold it (as an
/// export counts the frames it samples).
constexpr double WholeFrameTolerance = 1e-3;

} // namespace

void ZRFImportAnimations::resetTimeline(const FileTimeline& timeline)
{
    if (!timeline.keyed)
        return;
    KQX::XSceneSettings settings = m_scene.SceneSettings();
    if (timeline.frameRate >= MinFileFrameRate && timeline.frameRate <= MaxFileFrameRate)
        settings.FrameRate().SetFloat(timeline.frameRate);
    // Keys all at 0 (a time step of 0), or a step too small for them to
    // reach one whole frame at the scene's rate, give no range to take: a
    // range holding no frame would export without its animation.
    const double frames = static_cast<double>(timeline.duration) * settings.FrameRate().Float();
    if (!(frames >= 1.0 - WholeFrameTolerance))
        return;
    settings.StartTime().SetFloat(0.0f);
    settings.EndTime().SetFloat(timeline.duration);
    settings.PlaybackStartTime().SetFloat(0.0f);
    settings.PlaybackEndTime().SetFloat(timeline.duration);
}

void ZRFImportAnimations::importBoneAnimation(const ZRF::XBone& bone, const ZRF::XAnimCycle& cycle,
                                             FileTimeline& timeline)
{
    const ZRF::XSampledKeys* keys = cycle.GetBoneKeys(bone.GetID());
    if (!keys)
        return;
    const int registered = m_importer.findObject(bone.GetID(), RegistryCategory::Objects);
    KQX::XTransform transform = registered >= 0 ? KQX::XTransform(m_scene.Object(registered))
                                                : objectNamed(m_scene, ZRFFileImporter::nodeName(bone));
    if (!transform.IsValid())
        return;

    const std::size_t translations = keys->Translations().size();
    const std::size_t rotations = keys->Rotations().size();
    const std::size_t scales = keys->Scales().size();
    const float step = cycle.GetTimeInc();
    // A span too long for a float time (a vast step) changes no range.
    const float span = static_cast<float>(std::max({translations, rotations, scales})) * step;
    const float duration = std::isfinite(span) ? span : 0.0f;

    if (!timeline.keyed || duration > timeline.duration)
        timeline.duration = duration;
    if (timeline.frameRate <= 0.0f)
        timeline.frameRate = cycle.GetFrameRate();
    timeline.keyed = true;
    if (!m_importer.isResettingTimeline())
        widenTimeline(duration);

    if (translations > 0)
        keyVectors(transform.TranslationX(), transform.TranslationY(), transform.TranslationZ(),
                   keys->Translations(), step, true);
    if (rotations > 0) {
        KQX::XAnimation curve = transform.CreateRotationAnimation();
        keyRotations(curve, keys->Rotations(), step);
    }
    if (scales > 0)
        keyVectors(transform.ScaleX(), transform.ScaleY(), transform.ScaleZ(), keys->Scales(), step,
                   false);
}

void ZRFImportAnimations::widenTimeline(float duration)
{
    KQX::XSceneSettings settings = m_scene.SceneSettings();
    const float startTime = settings.StartTime().Float();
    const float endTime = settings.EndTime().Float();
    const bool playbackStartsAtStart = startTime == settings.PlaybackStartTime().Float();
    const bool playbackEndsAtEnd = endTime == settings.PlaybackEndTime().Float();

    if (startTime > 0.0f)
        settings.StartTime().SetFloat(0.0f);
    if (duration > endTime)
        settings.EndTime().SetFloat(duration);

    // A playback range the user set inside the scene's range stays.
    const float newStart = settings.StartTime().Float();
    const float newEnd = settings.EndTime().Float();
    if (playbackStartsAtStart && newStart < startTime)
        settings.PlaybackStartTime().SetFloat(newStart);
    if (playbackEndsAtEnd && newEnd > endTime)
        settings.PlaybackEndTime().SetFloat(newEnd);
}

} // namespace zrfplugin
