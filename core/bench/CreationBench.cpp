// Creating many default-named transforms one by one in one undo step, at
// sizes from 1,000 to 150,000 so that growth shows: each new transform is
// named among all the ones before it under the scene's origin.
// - ScriptCreateTransforms: a Lua script calling `S:createObject` n times
//   between `beginUndo` and `endUndo`, run as one script.
// - ApiCreateTransforms: the same objects made through the C++ API in one
//   change block (the reference of the script form).
// - ApiCreateTransformsWithoutNamingReference: the same nodes made in the
//   scene graph directly, each given a distinct name of its own (the cost
//   of the objects without the search for a free name).
// The aim: per object, the same cost at every size within 30 %.
// - ScriptCreateKeyedJoints: one Lua line making n joints, each keyed on
//   its rotation and translation at two frames, in one undo step
//   (reference: ApiCreateKeyedJointsReference, the same joints and keys
//   through the C++ API in one change block).

#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace CreationBench {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition :
         std::initializer_list<XObjectDef*>{new XSceneSettingsDef, new XSelectionDef, new XTransformDef,
                                            new XJointDef})
        module.Register(definition);
    scene.New();
}

/// Runs `create(count)` in a fresh scene per iteration. One untimed run
/// comes first: the first run of a size grows the process's heap and the
/// object heap's regions (fresh pages from the kernel), a cost paid once
/// per process that would otherwise weigh on the larger size alone, which
/// runs few iterations. Its time is reported as "first_run" (seconds).
template <typename Create>
void timeCreation(benchmark::State& state, Create create)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    const int count = static_cast<int>(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    create(scene, count);
    state.counters["first_run"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        state.PauseTiming();
        scene.New();
        state.ResumeTiming();
        create(scene, count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void ScriptCreateTransforms(benchmark::State& state)
{
    timeCreation(state, [](XScene&, int count) {
        const std::wstring script = L"local S = app.scene(); S:beginUndo(); for i = 1, " + std::to_wstring(count) +
                                    L" do S:createObject('Transform') end; S:endUndo()";
        XApplication::Instance().LuaScript().RunScript(script);
    });
}
BENCHMARK(ScriptCreateTransforms)->Arg(1000)->Arg(8000)->Arg(150000)->Unit(benchmark::kMillisecond);

void ApiCreateTransforms(benchmark::State& state)
{
    timeCreation(state, [](XScene& scene, int count) {
        XChangeBlock block(scene, std::wstring());
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(scene.CreateObject(L"Transform"));
    });
}
BENCHMARK(ApiCreateTransforms)->Arg(1000)->Arg(8000)->Arg(150000)->Unit(benchmark::kMillisecond);

void ApiCreateTransformsWithoutNamingReference(benchmark::State& state)
{
    timeCreation(state, [](XScene& scene, int count) {
        XChangeBlock block(scene, std::wstring());
        const std::wstring nodeType = XTransformDef().NodeType();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(scene.SceneGraph()->CreateNode(nodeType, L"t" + std::to_wstring(i)));
    });
}
BENCHMARK(ApiCreateTransformsWithoutNamingReference)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

/// The keyed channels of each joint: two rotation channels, one translation.
const char* const KeyedChannels[] = {"RotationX", "RotationZ", "TranslationY"};

void ScriptCreateKeyedJoints(benchmark::State& state)
{
    timeCreation(state, [](XScene&, int count) {
        std::wstring keys;
        for (const char* channel : KeyedChannels)
            keys += L" j:attribute('" + std::wstring(channel, channel + std::strlen(channel)) +
                    L"'):createKey(0, 0):createKey(24, i)";
        const std::wstring script = L"local S = app.scene(); S:beginUndo(); for i = 1, " + std::to_wstring(count) +
                                    L" do local j = S:createObject('Joint');" + keys + L" end; S:endUndo()";
        XApplication::Instance().LuaScript().RunScript(script);
    });
}
BENCHMARK(ScriptCreateKeyedJoints)->Arg(600)->Unit(benchmark::kMillisecond);

void ApiCreateKeyedJointsReference(benchmark::State& state)
{
    timeCreation(state, [](XScene& scene, int count) {
        XChangeBlock block(scene, std::wstring());
        for (int i = 1; i <= count; ++i) {
            const XObject joint = scene.CreateObject(L"Joint");
            for (const char* channel : KeyedChannels) {
                XAttribute attribute = joint.Attribute(std::wstring(channel, channel + std::strlen(channel)));
                attribute.SetKeyframe(0.0f, 0.0f);
                attribute.SetKeyframe(24.0f / 24.0f, static_cast<float>(i));
            }
        }
    });
}
BENCHMARK(ApiCreateKeyedJointsReference)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace CreationBench
