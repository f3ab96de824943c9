// Running a creation command at the size of a long skeleton, beside a plain
// reference in the same run: "CreateJoint" n times from nothing by name,
// each run one undo step, so the joints chain under the one selected before
// (reference: making the same chain directly, one change block per joint,
// with the same parent, offset, name and selection). Each run's cost must
// stay flat as the chain grows: the lookup of the command, its options and
// the unique naming among the new joint's siblings do not walk the chain.

#include "core/application/XSettings.h"
#include "core/bench/BenchApplication.h"
#include "core/commands/XCommandCatalogue.h"
#include "core/database/XChangeBlock.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XSceneSettings.h"

#include <benchmark/benchmark.h>

namespace {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareCommandScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XCharacterDef,
             new XKinematicsCharacterDef, new XPhysicsCharacterDef})
        module.Register(definition);
    scene.New();
    RegisterCommandDefinitions(XApplication::Instance().Settings());
    CreateCommandSettings(XApplication::Instance().Settings());
}

/// Builds a chain of `state.range(0)` joints per iteration, by command or
/// directly (reference), in a fresh scene each time.
void buildChain(benchmark::State& state, bool byCommand)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareCommandScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        scene.New();
        state.ResumeTiming();
        if (byCommand) {
            KQutils::Vector<XObject> results;
            for (int i = 0; i < count; ++i)
                scene.RunCommand(L"CreateJoint", results);
            continue;
        }
        XObject parent;
        for (int i = 0; i < count; ++i) {
            XChangeBlock block(scene, std::wstring());
            XJoint joint(scene.CreateObject(XJoint::TypeID));
            if (parent.IsValid())
                joint.SetParent(parent);
            else
                joint.Characterize();
            joint.TranslationX().SetFloat(0.2f);
            joint.SetName(XJoint::DefaultName);
            joint.Select();
            parent = joint;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CreateJointByCommand(benchmark::State& state) { buildChain(state, true); }
void BM_CreateJointDirectReference(benchmark::State& state) { buildChain(state, false); }

BENCHMARK(BM_CreateJointByCommand)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateJointDirectReference)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
