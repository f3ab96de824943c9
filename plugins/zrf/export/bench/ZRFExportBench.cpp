// Exporting a 60-joint skeleton animated over 10,000 frames to a ZRF file,
// beside the plain reference: setting the scene's time frame by frame and
// reading each joint's local pose (the sampling alone, with no ZRF model
// built and no file written).

#include "core/animation/XAnimation.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransformObjects.h"
#include "plugins/zrf/export/ZRFBonePose.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;

// Used both as the number of keys on each curve and as the number of frames sampled, so every
// frame has a key of its own.
constexpr int kFrames = 10000;
constexpr float kRate = 30.0f;

/// A started application whose scene holds the skeleton under its origin,
/// every joint's RotationY driven by a linear curve of one key per frame,
/// and the export options of the program.
class AnimatedSkeleton {
public:
    // The definitions are registered before New() makes the scene, and the skeleton is built under
    // that scene's origin, so the order of these steps matters.
    AnimatedSkeleton()
    {
        KQX::XScene& s = scope.scene();
        for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
                 new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XCameraDef, new KQX::XJointDef,
                 new KQX::XShapeDef, new KQX::XGridDef, new KQX::XSceneSettingsDef, new KQX::XSelectionDef,
                 new KQX::XAnimationDef})
            s.CoreModule().Register(definition);
        s.New();
        // Caps the undo history at one item, so changes recorded by the set-up and by repeated
        // passes do not pile up in memory.
        s.SceneGraph()->setMaxUndoItems(1);
        KQX::XSettings& settings = KQX::XApplication::Instance().Settings();
        KQX::RegisterCommandDefinitions(settings);
        KQX::CreateCommandSettings(settings);
        joints = KQX::bench::buildSkeleton(s, KQX::bench::kSkeletonJoints, s.Origin().getNode());
        // Lives to the end of the constructor, so the scene settings and all the keys belong to
        // one change.
        KQX::XChangeBlock block(s, L"animate");
        s.SceneSettings().FrameRate().SetFloat(kRate);
        s.SceneSettings().StartTime().SetFloat(0.0f);
        // 10000 / 30 is about 333.33 s. The exporter multiplies it back by the rate and gets 10000
        // whole frames, the last sampled at 9999 / 30 s.
        s.SceneSettings().EndTime().SetFloat(kFrames / kRate);
        KQutils::Vector<float> outputs;
        // A sine of amplitude 0.5 repeating about every 628 frames, so roughly 16 swings over the
        // range. Every joint gets the same values.
        for (int i = 0; i < kFrames; ++i)
            outputs.push_back(static_cast<float>(0.5 * std::sin(0.01 * i)));
        for (KQX::XJoint& joint : joints) {
            KQX::XAnimation curve = joint.RotationY().CreateAnimation();
            // Lays out the key times first, 1/30 s apart from 0, with outputs of 0. The next call
            // then replaces all the outputs at once from a list of the same length.
            curve.InitializeKeyframes(kFrames, 0.0f, 1.0f / kRate, 0.0f, KQX::XAnimation::LinearInterpolation,
                                      KQX::XAnimation::LinearContinuity);
            curve.KeyframeOutputValues().SetFloat(outputs);
        }
    }
    KQX::XScene& scene() { return scope.scene(); }

    // Declared before the joints, so it is made first and destroyed last: the joints are released
    // while the application still exists.
    ApplicationScope scope;
    std::vector<KQX::XJoint> joints;
};

void BM_ExportSkeletonToZRF(benchmark::State& state)
{
    AnimatedSkeleton skeleton;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ZRFExportBench.zrf";
    const std::wstring path = file.wstring();
    // The set-up is checked before the loop because an error reported here keeps the timed loop
    // from running at all.
    if (!KQX::XApplication::Instance().Settings().Object(L"ExportFile").IsValid())
        state.SkipWithError("no ExportFile settings");
    if (skeleton.scene().Origin().ChildCount() == 0)
        state.SkipWithError("no skeleton");
    for (auto _ : state)
        if (!zrfplugin::exportFile(skeleton.scene(), path))
            state.SkipWithError("the export failed");
    // The overloads taking an error code do not throw when a skipped run has left no file.
    std::error_code error;
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(file, error)) / (1 << 20);
    std::filesystem::remove(file, error);
    state.SetItemsProcessed(state.iterations() * kFrames * static_cast<long long>(skeleton.joints.size()));
}
BENCHMARK(BM_ExportSkeletonToZRF)->Iterations(3)->Unit(benchmark::kMillisecond);

// Here every pose is read through the scene after Time is set, the same calls the exporter makes
// for bones without a direct pose. It is not the exporter's CurvesDirectly mode.
void BM_SampleSkeletonDirectly(benchmark::State& state)
{
    AnimatedSkeleton skeleton;
    const zrfplugin::BonePoseReader reader(2);
    KQX::XAttribute time = skeleton.scene().SceneSettings().Time();
    for (auto _ : state) {
        KQX::XChangeBlock block(skeleton.scene(), std::wstring());
        for (int frame = 0; frame < kFrames; ++frame) {
            time.SetFloat(static_cast<float>(frame) / kRate);
            for (const KQX::XJoint& joint : skeleton.joints)
                benchmark::DoNotOptimize(reader.Read(joint, true));
        }
        // Time goes back to 0 while the block is still open, so later passes all start from the
        // same time.
        time.SetFloat(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * kFrames * static_cast<long long>(skeleton.joints.size()));
}
BENCHMARK(BM_SampleSkeletonDirectly)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
