// One main-loop tick of scene playback over animated rigs, without drawing:
// the scene time written from the (injected) clock, the transient commit of
// the open playback block with the dirtying of everything the time drives,
// the change view and the fan-out to a scene observer and the Lua host.
// Each rig is 60 joints whose three rotation channels are driven by
// keyframed curves fed from the scene time. Each run plays 600 ticks, ten
// seconds at 60 Hz. The figure to hold is under 2 ms per tick at 100 rigs
// ("time_per_tick", the mean over the run, which includes the first ticks
// that find and record the walks; "median_tick" is the steady tick;
// "first_ticks" is the sum of the first two ticks, in seconds, the pause on
// pressing Play); the rig counts 0 and 10 show the fixed cost and the
// growth.
// "changed_per_tick" counts the attributes one tick's change set lists as
// changed.
//
// The third argument is the budget of recorded walk steps: 0 the default
// (RecordedWalk::DefaultKeptStepsBudget), 1 none, every walk kept as it
// was before the budget, to show what the bound costs playback.
//
// The second argument says what happens to what a redraw reads between
// ticks (KQX::FrameReads: the drawn nodes' world matrices and the animated
// rotations), standing in for the redraw: 0 nothing (values stay dirty, so
// a tick's dirtying stops at once), 1 read outside the timing (each tick
// dirties and lists the whole animated graph again: the tick's real cost),
// 2 read inside the timing, each value pulled (tick plus the evaluation a
// redraw pulls), 3 the same reads after the scene's playback schedule
// brought them up to date in the tick (XScene::SetPlaybackScheduled: one
// pass in dependency order instead of a pull per read, as the program
// plays). 0 to 2 play with the schedule switched off.
//
// BM_PlayStart times pressing Play on a scene just built, with the playback
// schedule built ahead while the scene is edited or not.

#include "core/application/XFrameReads.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/python/XPythonScript.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/ChangeSet.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/scene/Node.h"
#include "scenegraph/scene/RecordedWalk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;
using sg::AnimationNode;

constexpr int kJointsPerRig = 60;
constexpr int kKeys = 11;
constexpr float kRangeSeconds = 10.0f;

/// An editor-like observer: asks what a viewport or an outliner would ask.
class FanOutObserver : public KQX::XSceneObserver {
public:
    void OnSceneChanged(const KQX::XSceneChange& change, bool) override
    {
        answers += change.IsTypeChanged(&KQX::XJoint::Definition);
        answers += change.IsAttributeChanged(sg::JointNode::TypeID, sg::TransformNode::RotationX);
        answers += change.IsObjectCreated();
        changedPerTick = std::max(changedPerTick, static_cast<double>(change.Changes().ChangedAttributes().size()));
    }
    void OnSceneTimeChanged(KQX::XScene*, bool) override { ++answers; }

    int answers = 0;
    double changedPerTick = 0;
};

/// Keys spread over the playback range, values varying with the curve.
void keyCurve(AnimationNode& curve, int seed)
{
    std::vector<float> x(kKeys), y(kKeys);
    for (int i = 0; i < kKeys; ++i) {
        x[i] = kRangeSeconds * float(i) / float(kKeys - 1);
        y[i] = 0.8f * std::sin(0.37f * float(seed) + 0.9f * float(i));
    }
    curve.option<AnimationNode::KeyframeYArray>()->setValue(y);
    curve.option<AnimationNode::KeyframeInterpolationArray>()->setValue(
        std::vector<int>(kKeys, int(sg::KeyInterpolation::Spline)));
    curve.option<AnimationNode::KeyframeContinuityArray>()->setValue(std::vector<int>(kKeys, 1));
    curve.option<AnimationNode::KeyframeXArray>()->setValue(x);
}

/// The scene settings with a 10 s range at 24 frames per second, and
/// `rigs` rigs of 60 joints (a spine with two limbs) with three curves each.
void buildScene(KQX::XScene& scene, int rigs)
{
    // The scene binds its settings (and selection) object in New.
    scene.CoreModule().Register(new KQX::XSceneSettingsDef);
    scene.CoreModule().Register(new KQX::XSelectionDef);
    scene.New();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    graph.setMaxUndoItems(0);
    KQX::XChangeBlock block(scene, L"rigs");
    auto* settings = dynamic_cast<sg::SceneSettingsNode*>(scene.SceneSettings().getNode());
    settings->option<sg::SceneSettingsAttributes::PlaybackEndTime>()->setValue(kRangeSeconds);
    settings->option<sg::SceneSettingsAttributes::FrameRate>()->setValue(24.0f);
    db::Attribute& time = *settings->option<sg::SceneSettingsAttributes::Time>();
    for (int rig = 0; rig < rigs; ++rig) {
        sg::Node* branch = nullptr;
        for (int limb = 0; limb < 3; ++limb) {
            sg::Node* parent = limb == 0 ? nullptr : branch;
            for (int j = 0; j < kJointsPerRig / 3; ++j) {
                const std::wstring name = L"r" + std::to_wstring(rig) + L"j" + std::to_wstring(limb * 20 + j);
                sg::Node* joint = graph.makeNode(L"Joint", name);
                if (parent)
                    parent->addChild(joint);
                if (limb == 0 && j == 9)
                    branch = joint;
                parent = joint;
                for (unsigned channel = 0; channel < 3; ++channel) {
                    auto* curve = dynamic_cast<AnimationNode*>(graph.makeNode(L"Animation", name + L"c"));
                    keyCurve(*curve, rig * kJointsPerRig * 3 + (limb * 20 + j) * 3 + int(channel));
                    graph.connect(time, *curve->option<AnimationNode::InputValue>(), false);
                    graph.connect(*curve->option<AnimationNode::OutputValue>(),
                                  *joint->getAttribute(sg::TransformNode::RotationX + channel), false);
                }
            }
        }
    }
}

/// What a redraw reads, by type: the world matrices and the rotations.
struct Reads {
    explicit Reads(KQX::XSceneGraph& graph)
    {
        for (db::Attribute* read : KQX::FrameReads(graph)) {
            if (db::Matrix34Attribute* matrix = read->asMatrix34())
                matrices.push_back(matrix);
            else if (db::FloatAttribute* value = read->asFloat())
                floats.push_back(value);
        }
    }
    /// Reads each value, as a redraw would.
    void read() const
    {
        float sum = 0;
        for (db::Matrix34Attribute* matrix : matrices)
            sum += matrix->getValue().rows[3].x;
        for (db::FloatAttribute* value : floats)
            sum += value->getValue();
        benchmark::DoNotOptimize(sum);
    }
    std::vector<db::Matrix34Attribute*> matrices;
    std::vector<db::FloatAttribute*> floats;
};

void BM_PlaybackTick(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    buildScene(scene, static_cast<int>(state.range(0)));
    const Reads reads(*scene.SceneGraph());
    const int between = static_cast<int>(state.range(1));
    struct BudgetScope {
        std::size_t saved;
        ~BudgetScope() { sg::RecordedWalk::setKeptStepsBudget(saved); }
    } budget{sg::RecordedWalk::setKeptStepsBudget(state.range(2) == 0 ? sg::RecordedWalk::DefaultKeptStepsBudget
                                                                         : SIZE_MAX)};
    FanOutObserver observer;
    KQX::XApplication::Instance().AddSceneObserver(&observer);
    std::uint32_t now = 0;
    scene.SetPlaybackClock([&now] { return now; });
    scene.SetPlaybackScheduled(between == 3);
    scene.Play();
    std::vector<double> tickSeconds;
    tickSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        now += 17; // every tick moves the time
        const auto start = std::chrono::steady_clock::now();
        scene.onAppMainLoopTick(1, 17.0f);
        if (between >= 2)
            reads.read();
        tickSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (between == 1) {
            state.PauseTiming();
            reads.read();
            state.ResumeTiming();
        }
    }
    scene.Stop();
    scene.SetPlaybackScheduled(true);
    KQX::XApplication::Instance().RemoveSceneObserver(&observer);
    benchmark::DoNotOptimize(observer.answers);
    state.counters["time_per_tick"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["changed_per_tick"] = observer.changedPerTick;
    // The first tick of playback walks the graph from the time afresh and
    // the second walks it again while recording it: together they are the
    // stutter seen on pressing Play.
    const std::size_t firstCount = std::min<std::size_t>(2, tickSeconds.size());
    state.counters["first_ticks"] = std::accumulate(tickSeconds.begin(), tickSeconds.begin() + firstCount, 0.0);
    // The median is the tick of steady playback, and shrugs off ticks that
    // other work on the machine slowed.
    std::nth_element(tickSeconds.begin(), tickSeconds.begin() + tickSeconds.size() / 2, tickSeconds.end());
    state.counters["median_tick"] = tickSeconds[tickSeconds.size() / 2];
}
BENCHMARK(BM_PlaybackTick)
    ->ArgNames({"rigs", "between", "unbounded_walks"})
    ->ArgsProduct({{0, 10, 100}, {0, 1, 2, 3}, {0, 1}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

/// Pressing Play: Play and the first two ticks with the redraw's reads
/// ("play_start", seconds), on a scene just built. With `prepared` 1 the
/// scene is first left to the editing ticks that build the playback
/// schedule ahead, one slice each (XScene::PreparePlayback), as a user who
/// looks at the scene for a moment before pressing Play; "longest_slice"
/// is then the longest of those slices, what a click or key may wait for
/// while the scene is edited, and "slices" their count.
void BM_PlayStart(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XScene& scene = app.scene();
    buildScene(scene, static_cast<int>(state.range(0)));
    const Reads reads(*scene.SceneGraph());
    std::uint32_t now = 0;
    scene.SetPlaybackClock([&now] { return now; });
    double longestSlice = 0;
    int slices = 0;
    for (auto _ : state) {
        for (bool built = state.range(1) == 0; !built; ++slices) {
            const auto start = std::chrono::steady_clock::now();
            built = scene.PreparePlayback(start + KQX::XScene::PreparationSlice);
            longestSlice =
                std::max(longestSlice, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const auto start = std::chrono::steady_clock::now();
        scene.Play();
        for (int tick = 0; tick < 2; ++tick) {
            now += 17;
            scene.onAppMainLoopTick(1, 17.0f);
            reads.read();
        }
        state.counters["play_start"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        scene.Stop();
    }
    state.counters["longest_slice"] = longestSlice;
    state.counters["slices"] = slices;
}
BENCHMARK(BM_PlayStart)
    ->ArgNames({"rigs", "prepared"})
    ->ArgsProduct({{10, 50, 100}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
