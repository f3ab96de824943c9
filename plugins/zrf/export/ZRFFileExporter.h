#pragma once
/// \file
/// zrfplugin::ZRFFileExporter: writes transform hierarchies of a scene and
/// their animation to a ZRF file. Every transform becomes a bone (a joint a
/// joint bone with its orients); one animation cycle "untitled" gets one
/// translation, rotation and scale key per frame and bone, sampled frame by
/// frame from the scene's start time. The end frame itself is not sampled;
/// a range shorter than one frame writes the bind pose and no cycle.
/// Cameras, meshes, materials and other objects are not written.
///
/// The export changes nothing in the scene for good: the sampling moves
/// the scene's Time inside one change block and puts it back before the
/// block closes, so the block leaves no undo step. An exporter serves one
/// export.

#include "plugins/zrf/export/ZRFBonePose.h"
#include "plugins/zrf/export/ZRFCurveDrivenPose.h"

#include "core/objects/XTransform.h"
#include "platform/zrf/ZRFModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KQX {
class XExportFile;
class XScene;
} // namespace KQX

namespace zrfplugin {

/// The frames an export samples.
struct FrameRange {
    /// At most this many frames are sampled; longer ranges are refused.
    static constexpr std::uint32_t MaximumFrameCount = 1u << 20;

    double startTime = 0.0;
    double frameRate = 0.0;
    float startFrame = 0.0f;
    /// The start frame plus the frames counted (the end time at the rate
    /// when that rate is not positive and finite).
    float endFrame = 0.0f;
    /// Whole frames from the start frame up to, not including, the end frame.
    std::uint64_t count = 0;

    /// The range of times `start` to `end` (seconds) at `rate` frames a
    /// second; no frames for a rate that is not positive and finite.
    static FrameRange Of(float start, float end, float rate);
    double TimeOf(std::uint64_t frame) const { return startTime + static_cast<double>(frame) / frameRate; }
};

/// How the frames' poses are read.
enum class PoseSampling {
    /// A transform that only plain curves of the scene time drive has its
    /// curves evaluated and its pose composed directly (CurveDrivenPose);
    /// every other is read through the scene.
    CurvesDirectly,
    /// Every pose is read through the scene (the files are the same; tests
    /// compare the two).
    ThroughScene,
};

class ZRFFileExporter {
public:
    explicit ZRFFileExporter(KQX::XScene& scene, PoseSampling sampling = PoseSampling::CurvesDirectly);
    ~ZRFFileExporter();
    ZRFFileExporter(const ZRFFileExporter&) = delete;
    ZRFFileExporter& operator=(const ZRFFileExporter&) = delete;

    /// Exports with the options' LinearUnits and ExportSelected to `path`.
    /// True when the file was written; false, logging why, when there is
    /// nothing to export, the range is too long or the save fails.
    bool exportFile(const KQX::XExportFile& options, const std::wstring& path);

    /// The model as the last export built it (for inspection).
    const ZRF::XModel& Model() const { return m_model; }
    /// How many bones the last export sampled through their direct poses.
    std::size_t DirectlySampledCount() const;

private:
    /// The transforms whose hierarchies are exported: the origin's child
    /// transforms, or the selected transforms without a selected ancestor.
    std::vector<KQX::XTransform> roots(bool selectedOnly) const;
    void exportHierarchy(const KQX::XTransform& transform, ZRF::XBone* parent, const BonePoseReader& reader);
    /// Makes the direct poses of the bones that qualify, then writes the
    /// keys of every frame; `time` is the scene's Time.
    void sampleFrames(const BonePoseReader& reader, KQX::XAttribute time);
    /// Writes the keys of the current frame of every bone; `time` is the
    /// value the scene's Time holds.
    void sampleFrame(const BonePoseReader& reader, float time);
    /// The cycle, made on first use.
    ZRF::XAnimCycle& cycle();

    /// A transform that is sampled, its bone, its key set (made at the
    /// first frame) and its direct pose when it has one.
    struct SampledBone {
        KQX::XTransform transform;
        ZRF::XBone* bone;
        ZRF::XSampledKeys* keys;
        std::optional<CurveDrivenPose> direct;
    };

    KQX::XScene& m_scene;
    PoseSampling m_sampling;
    ZRF::XModel m_model;
    /// Scene object id -> its bone (owned by the model); the first stays.
    std::map<int, ZRF::XBone*> m_bones;
    /// The bones in the order they were made (each hierarchy depth first),
    /// the order every frame is sampled in.
    std::vector<SampledBone> m_sampled;
    FrameRange m_range;
    std::uint64_t m_frame = 0;
    ZRF::XAnimCycle* m_cycle = nullptr;
};

} // namespace zrfplugin
