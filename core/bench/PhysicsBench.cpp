// Physics rigs at the sizes a character scene reaches, each beside a plain
// reference in the same run:
// - Characterize called on the deepest joint of a loose chain of 300
//   physics joints (reference: walking the same chain up by parent handles
//   and reparenting its top under a new transform); the chain is rebuilt
//   outside the timing for every run;
// - one scale-tool step on 60 selected physics joint limits through their
//   controller (reference: writing the same three angles to each limit).

#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XCharacterObjects.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace physics_bench {

using namespace KQX;
using KQX::bench::ApplicationScope;

void prepareScene(XScene& scene)
{
    XModule& module = scene.CoreModule();
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XSceneSettingsDef, new XSelectionDef, new XTransformDef, new XJointDef, new XPhysicsJointDef,
             new XPhysicsJointLimitDef, new XCharacterDef, new XKinematicsCharacterDef, new XPhysicsCharacterDef,
             new XMatrixConversionDef, new XObjectControllerDef, new XJointLimitControllerDef})
        module.Register(definition);
    scene.New();
    scene.SceneGraph()->setMaxUndoItems(1);
}

/// A loose chain of `count` physics joints; its deepest joint.
XPhysicsJoint buildChain(XScene& scene, int count)
{
    XChangeBlock block(scene, L"chain");
    XObject parent;
    for (int i = 0; i < count; ++i) {
        XPhysicsJoint joint(scene.CreateObject(XPhysicsJoint::TypeID, parent));
        joint.SetTranslation(XVector3(0.0f, 0.1f, 0.0f));
        parent = joint;
    }
    return XPhysicsJoint(parent);
}

void characterize(benchmark::State& state, bool ours)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    for (auto _ : state) {
        state.PauseTiming();
        XPhysicsJoint deepest = buildChain(scene, 300);
        state.ResumeTiming();
        XObject made;
        {
            XChangeBlock block(scene, L"characterize");
            if (ours) {
                made = deepest.Characterize();
            } else {
                XTransform top = deepest;
                for (XTransform up(top.Parent()); up.IsValid(); up = XTransform(up.Parent()))
                    top = up;
                made = scene.CreateObject(XTransform::TypeID);
                top.SetParent(made);
            }
        }
        benchmark::DoNotOptimize(made);
        state.PauseTiming();
        {
            XChangeBlock block(scene, L"clean");
            made.Delete();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 300);
}

void BM_Characterize300Joints(benchmark::State& state) { characterize(state, true); }
void BM_Characterize300JointsReference(benchmark::State& state) { characterize(state, false); }

/// Reaches the scene's loading of the joint-limit cache, as a tool entry does.
struct LimitCache : XScene {
    using XScene::loadJointLimitCache;
};

void limitScaleStep(benchmark::State& state, bool ours)
{
    ApplicationScope scope;
    XScene& scene = scope.scene();
    prepareScene(scene);
    std::vector<XObject> limits;
    {
        XChangeBlock block(scene, L"limits");
        for (int i = 0; i < 60; ++i) {
            limits.emplace_back(scene.CreateObject(XPhysicsJointLimit::TypeID));
            scene.Selection().Append(limits.back());
        }
    }
    (scene.*(&LimitCache::loadJointLimitCache))();
    XObjectController* controller = scene.FindObjectController(limits.front());
    float factor = 1.0f;
    for (auto _ : state) {
        factor = factor > 2.0f ? 1.0f : factor + 0.01f;
        const XVector3 scale(factor, factor, factor);
        XChangeBlock block(scene, L"scale", true);
        for (XObject& limit : limits) {
            if (ours) {
                controller->onScaleToolRun(scene, limit, scale);
            } else {
                const XPhysicsJointLimit typed(limit);
                typed.TwistAngle().SetFloat(1.5707964f * factor);
                typed.Swing1Angle().SetFloat(0.7853982f * factor);
                typed.Swing2Angle().SetFloat(0.7853982f * factor);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 60);
}

void BM_LimitScaleStep60(benchmark::State& state) { limitScaleStep(state, true); }
void BM_LimitScaleStep60Reference(benchmark::State& state) { limitScaleStep(state, false); }

// A fixed count: every run leaves a deleted character behind in the scene.
BENCHMARK(BM_Characterize300Joints)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_Characterize300JointsReference)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LimitScaleStep60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimitScaleStep60Reference)->Unit(benchmark::kMicrosecond);

} // namespace physics_bench
