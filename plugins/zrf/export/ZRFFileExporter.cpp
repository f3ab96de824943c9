#include "plugins/zrf/export/ZRFFileExporter.h"

#include "core/animation/XSceneTimeRestorer.h"
#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/commands/XFileCommands.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XJoint.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransformObjects.h"
#include "database/attributes/FloatAttribute.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/zrf/ZRFNodes.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zrfplugin {

namespace {

/// Frame counts a float rounding leaves just below a whole number still
/// count that frame (4 s at 25 frames a second is 100 frames, not 99).
constexpr double kFrameTolerance = 1e-3;

/// A transform the export writes: any but the scene's cameras, which are
/// viewpoints, not part of a skeleton.
bool isExported(const KQX::XTransform& transform)
{
    return transform.IsValid() && !KQX::XCamera(transform).IsValid();
}

} // namespace

FrameRange FrameRange::Of(float start, float end, float rate)
{
    FrameRange range;
    range.startTime = start;
    range.frameRate = rate;
    range.startFrame = start * rate;
    range.endFrame = end * rate;
    if (!(rate > 0.0f) || !std::isfinite(rate) || !std::isfinite(start) || !std::isfinite(end))
        return range;
    const double frames = std::floor((static_cast<double>(end) - start) * rate + kFrameTolerance);
    range.count = frames > 0.0 ? static_cast<std::uint64_t>(std::fmin(frames, 1e18)) : 0;
    // The file's end frame is the end of the frames sampled: a scene that
    // ends between two frames would otherwise write an end its samples do
    // not reach, and an import of the file (whose take ends with its keys)
    // would export another end.
    range.endFrame = static_cast<float>(range.startFrame + static_cast<double>(range.count));
    return range;
}

ZRFFileExporter::ZRFFileExporter(KQX::XScene& scene, PoseSampling sampling) : m_scene(scene), m_sampling(sampling)
{
    ZRF::ZRFInit();
}

ZRFFileExporter::~ZRFFileExporter() { ZRF::ZRFCleanup(); }

bool ZRFFileExporter::exportFile(const KQX::XExportFile& options, const std::wstring& path)
{
    KQX::XApplication& app = KQX::XApplication::Instance();
    const BonePoseReader reader(options.LinearUnits().Enumeration());
    m_model.Reset();
    m_model.SetLinearUnit(reader.FileUnit());
    m_bones.clear();
    m_sampled.clear();
    m_cycle = nullptr;

    const KQX::XSceneSettings settings = m_scene.SceneSettings();
    m_range = FrameRange::Of(settings.StartTime().Float(), settings.EndTime().Float(), settings.FrameRate().Float());
    if (m_range.count > FrameRange::MaximumFrameCount) {
        app.LogError(L"Unable to export a range of %llu frames to a ZRF file (at most %u)",
                     static_cast<unsigned long long>(m_range.count), FrameRange::MaximumFrameCount);
        return false;
    }

    {
        // The block opens first and closes last: Time is back before it
        // closes, so it commits nothing.
        const KQX::XChangeBlock block(m_scene, std::wstring());
        const KQX::SceneTimeRestorer restoreTime(settings.Time());
        const std::vector<KQX::XTransform> exported = roots(options.ExportSelected().Boolean());
        for (const KQX::XTransform& root : exported)
            exportHierarchy(root, nullptr, reader);
        sampleFrames(reader, settings.Time());
    }

    if (m_bones.empty()) {
        app.LogError(L"Unable to export to \"%ls\": there are no transforms to export", path.c_str());
        return false;
    }
    if (!m_model.Save(KQutils::wstringToString(path))) {
        const std::wstring reason = KQutils::stringToWstring(m_model.LastError());
        app.LogError(L"Unable to save the ZRF file \"%ls\": %ls", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

std::vector<KQX::XTransform> ZRFFileExporter::roots(bool selectedOnly) const
{
    std::vector<KQX::XTransform> transforms;
    if (!selectedOnly) {
        const KQX::XTransform origin = m_scene.Origin();
        for (int i = 0, count = origin.ChildCount(); i < count; ++i)
            if (KQX::XTransform child(origin.Child(i)); isExported(child))
                transforms.push_back(child);
        return transforms;
    }
    const KQX::XSelection selection = m_scene.Selection();
    std::set<int> selected;
    for (int i = 0, count = selection.Count(); i < count; ++i)
        if (KQX::XTransform transform(selection.Object(i)); isExported(transform) && selected.insert(transform.ObjectID()).second)
            transforms.push_back(transform);
    // A selected transform below another selected one is written with its
    // ancestor's hierarchy, not a second time as a root of its own.
    std::erase_if(transforms, [&](const KQX::XTransform& transform) {
        for (KQX::XObject parent = transform.Parent(); parent.IsValid(); parent = parent.Parent())
            if (selected.count(parent.ObjectID()))
                return true;
        return false;
    });
    return transforms;
}

void ZRFFileExporter::exportHierarchy(const KQX::XTransform& transform, ZRF::XBone* parent,
                                      const BonePoseReader& reader)
{
    if (m_bones.count(transform.ObjectID()))
        return;
    const bool isJoint = KQX::XJoint(transform).IsValid();
    auto* bone = static_cast<ZRF::XBone*>(m_model.CreateNode(isJoint ? ZRF::JointKind : ZRF::BoneKind));
    bone->SetName(KQutils::wstringToString(transform.Name()));
    const BonePose pose = reader.Read(transform, isJoint);
    bone->SetTranslation(pose.translation);
    bone->SetRotation(pose.rotation);
    bone->SetScale(pose.scale);
    if (isJoint) {
        auto* joint = static_cast<ZRF::XJoint*>(bone);
        joint->SetJointOrient(pose.jointOrient);
        joint->SetRotationOrient(pose.rotationOrient);
    }
    m_bones.emplace(transform.ObjectID(), bone);
    m_sampled.push_back({transform, bone, nullptr, std::nullopt});
    if (parent)
        parent->AddChild(bone);
    bone->UpdateBindPose();
    for (const KQX::XObject& child : transform.ChildObjects())
        if (KQX::XTransform childTransform(child); isExported(childTransform))
            exportHierarchy(childTransform, bone, reader);
}

ZRF::XAnimCycle& ZRFFileExporter::cycle()
{
    if (!m_cycle) {
        m_cycle = static_cast<ZRF::XAnimCycle*>(m_model.CreateNode(ZRF::AnimCycleKind));
        m_cycle->SetName("untitled");
        m_cycle->SetFrameTimes(m_range.startFrame, m_range.endFrame, static_cast<std::uint32_t>(m_range.count));
        m_cycle->SetFrameRate(static_cast<float>(m_range.frameRate));
    }
    return *m_cycle;
}

std::size_t ZRFFileExporter::DirectlySampledCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_sampled.begin(), m_sampled.end(), [](const SampledBone& sampled) { return sampled.direct.has_value(); }));
}

void ZRFFileExporter::sampleFrames(const BonePoseReader& reader, KQX::XAttribute time)
{
    db::Attribute* attribute = time.getAttribute();
    db::FloatAttribute* value = attribute ? attribute->asFloat() : nullptr;
    if (m_sampling == PoseSampling::CurvesDirectly && value && m_range.count > 0)
        for (SampledBone& sampled : m_sampled)
            sampled.direct = CurveDrivenPose::Of(sampled.transform, *value);
    // When every bone has a direct pose, nothing reads the scene at the
    // frames' times and Time is left as it is: the poses take the value
    // that setting it would store (clamped by its limits, or none when the
    // settings may not be edited, as XAttribute's setters write only then).
    // Otherwise Time is set frame by frame for the bones read through the
    // scene, and the direct poses take the value it then holds.
    const bool throughScene = !value || std::any_of(m_sampled.begin(), m_sampled.end(), [](const SampledBone& sampled) {
                                  return !sampled.direct.has_value();
                              });
    const bool written = time.Object().IsEditable();
    const float held = value ? value->getValue() : 0.0f;
    for (m_frame = 0; m_frame < m_range.count; ++m_frame) {
        const float frameTime = static_cast<float>(m_range.TimeOf(m_frame));
        if (throughScene) {
            time.SetFloat(frameTime);
            sampleFrame(reader, value ? value->getValue() : 0.0f);
        } else {
            sampleFrame(reader, written ? value->getDef().asFloat()->clamp(frameTime) : held);
        }
    }
}

void ZRFFileExporter::sampleFrame(const BonePoseReader& reader, float time)
{
    const auto frame = static_cast<std::size_t>(m_frame);
    for (SampledBone& sampled : m_sampled) {
        if (!sampled.keys) {
            sampled.keys = cycle().AddSampledKeys(sampled.bone->GetID());
            sampled.keys->SetSize(static_cast<std::size_t>(m_range.count));
        }
        const bool joint = sampled.bone->IsKind(ZRF::JointKind);
        const BonePose pose = sampled.direct ? reader.Compose(sampled.direct->FactorsAt(time), joint)
                                             : reader.Read(sampled.transform, joint);
        sampled.keys->Translations()[frame] = pose.translation;
        sampled.keys->Rotations()[frame] = pose.rotation;
        sampled.keys->Scales()[frame] = pose.scale;
    }
}

} // namespace zrfplugin
