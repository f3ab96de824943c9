// "BakeAnimation" of a keyed skeleton over a long playback range, beside a
// plain reference in the same run: the same two passes over the range
// (every animatable float read at every frame, then the varying ones kept)
// in one change block, without the command, its curves and connections. Both must
// grow with frames × attributes only: args are {joints, frames}.

#include "core/animation/XAnimation.h"
#include "core/animation/XKeyframe.h"
#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/commands/XBakeAnimation.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "database/attributes/FloatAttribute.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

// The scene's frame rate, the end of the playback range and the reference's time step all come
// from this value, so they must change together. Frame 240 falls at 10 seconds.
constexpr float kFrameRate = 24.0f;

/// A scene with a skeleton of `joints` joints (a part of the 60-joint one),
/// each keyed on TranslationX over `frames` frames, all selected.
std::vector<XJoint> prepareBakeScene(XScene& scene, int joints, int frames)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{new XSceneSettingsDef, new XSelectionDef,
                                                                     new XTransformDef, new XJointDef,
                                                                     new XAnimationDef})
        module.Register(definition);
    scene.New();
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
    std::vector<XJoint> skeleton = KQX::bench::buildSkeleton(scene);
    // Drops only the handles past the count: the other joints stay in the scene, neither keyed nor
    // selected. The count must not exceed what buildSkeleton returns, or resize would append empty
    // handles for the key loop to use.
    skeleton.resize(static_cast<std::size_t>(joints));
    const float end = static_cast<float>(frames) / kFrameRate;
    // Closes when the function returns, so the setup is committed before the timed loop starts.
    XChangeBlock block(scene, L"keys");
    XSceneSettings settings = scene.SceneSettings();
    settings.FrameRate().SetFloat(kFrameRate);
    settings.PlaybackStartTime().SetFloat(0.0f);
    settings.PlaybackEndTime().SetFloat(end);
    for (XJoint& joint : skeleton) {
        // Two keys, one at each end of the range, whatever its length: more frames mean more
        // evaluations, not more keys.
        joint.TranslationX().SetKeyframe(0.0f, 0.0f);
        joint.TranslationX().SetKeyframe(end, 1.0f);
        scene.Selection().Append(joint);
    }
    return skeleton;
}

// Counts the animatable attributes of any type, while the reference reads only the floats among
// them. Both benchmarks divide by the same count, so their figures compare directly.
void setCounters(benchmark::State& state, const std::vector<XJoint>& skeleton, int frames)
{
    long long attributes = 0;
    for (const XJoint& joint : skeleton)
        for (int i = 0; i < joint.AttributeCount(); ++i)
            attributes += joint.Attribute(i).IsAnimatable() ? 1 : 0;
    state.counters["attributes"] = static_cast<double>(attributes);
    // The rate divides the product by the measured seconds and the inversion turns that over,
    // giving seconds per frame and attribute. With 1000 frames, 100 attributes and 3 iterations
    // the product is 300000; 0.03 seconds then gives 1e-7, or 100 ns.
    state.counters["ns_per_frame_attribute"] = benchmark::Counter(
        static_cast<double>(frames) * static_cast<double>(attributes) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BakeAnimationCommand(benchmark::State& state)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    const int frames = static_cast<int>(state.range(1));
    const std::vector<XJoint> skeleton = prepareBakeScene(scene, static_cast<int>(state.range(0)), frames);
    KQutils::Vector<XObject> results;
    for (auto _ : state) {
        scene.RunCommand(L"BakeAnimation", results);
        state.PauseTiming();
        // Takes the bake back outside the timing, so that the next run starts from the keyed
        // curves and not from baked ones.
        scene.Undo();
        state.ResumeTiming();
    }
    // Called after the loop, when state.iterations() holds the number of runs done.
    setCounters(state, skeleton, frames);
}

/// The reference: the two passes by hand in one change block, the varying
/// values kept in plain vectors; no curves, no connections.
void BM_BakeAnimationReference(benchmark::State& state)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    const int frames = static_cast<int>(state.range(1));
    const std::vector<XJoint> skeleton = prepareBakeScene(scene, static_cast<int>(state.range(0)), frames);
    // Gathered once before the timing, so the loops measure evaluation and not attribute lookup.
    // Attributes for which asFloat gives null are left out.
    std::vector<db::FloatAttribute*> floats;
    for (const XJoint& joint : skeleton)
        for (int i = 0; i < joint.AttributeCount(); ++i)
            if (joint.Attribute(i).IsAnimatable() && joint.Attribute(i).getAttribute()->asFloat())
                floats.push_back(joint.Attribute(i).getAttribute()->asFloat());
    db::FloatAttribute* time = scene.SceneSettings().Time().getAttribute()->asFloat();
    const float step = 1.0f / kFrameRate;
    for (auto _ : state) {
        // Held in an optional so that the block can be closed by hand before the undo, instead of
        // at the end of the loop body.
        std::optional<XChangeBlock> block(std::in_place, scene, std::wstring());
        std::vector<float> first(floats.size());
        std::vector<char> varies(floats.size(), 0);
        for (int f = 0; f < frames; ++f) {
            time->setValue(static_cast<float>(f) * step);
            for (std::size_t a = 0; a < floats.size(); ++a) {
                const float v = floats[a]->getValue();
                // Despite its name, first holds the previous frame's value. Frame 0 is not
                // compared, as first then holds only its zero filler. The values 2, 2, 5, 5 set
                // the flag at frame 2, and the |= keeps it set.
                varies[a] |= f > 0 && v != first[a];
                first[a] = v;
            }
        }
        std::vector<std::vector<float>> kept;
        // Rows are made in ascending attribute order for the varying attributes alone. Flags 0, 1,
        // 0, 1 give two rows, for attributes 1 and 3.
        for (std::size_t a = 0; a < floats.size(); ++a)
            if (varies[a])
                kept.emplace_back().reserve(static_cast<std::size_t>(frames));
        for (int f = 0; f < frames; ++f) {
            time->setValue(static_cast<float>(f) * step);
            // Restarts at each frame and advances only on varying attributes, in the order the
            // rows were made, so each value lands in its own attribute's row.
            std::size_t k = 0;
            for (std::size_t a = 0; a < floats.size(); ++a)
                if (varies[a])
                    kept[k++].push_back(floats[a]->getValue());
        }
        benchmark::DoNotOptimize(kept.data());
        // Closes the block while the clock still runs, so its commit is timed, and before Undo,
        // which must find the change finished.
        block.reset();
        state.PauseTiming();
        scene.Undo();
        state.ResumeTiming();
    }
    setCounters(state, skeleton, frames);
}

void bakeSizes(benchmark::internal::Benchmark* b)
{
    // The pairs vary one argument at a time: 30 to 60 joints at 10000 frames, and 1000 to 10000
    // frames at 60 joints. The fixed count of 3 replaces the library's own choice of iterations.
    b->Args({30, 10000})->Args({60, 1000})->Args({60, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(BM_BakeAnimationCommand)->Apply(bakeSizes);
BENCHMARK(BM_BakeAnimationReference)->Apply(bakeSizes);
