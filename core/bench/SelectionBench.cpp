// Selecting every transform of a scene of 10,000 transforms (100 top-level
// transforms with 99 children each), from an empty selection, as one change
// block. Two plain references run beside it on the same scene: listing the
// transforms through the database (select-all lists transforms and then
// shapes), and writing the 10,000 node pointers into the selection's entity
// list in one block (the store select-all ends with).

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "scenegraph/scene/Node.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kGroups = 100;
constexpr int kChildren = 99;

using KQX::bench::ApplicationScope;

/// The scene of 10,000 transforms and its selection object.
struct SelectionScene {
    SelectionScene()
    {
        KQX::XScene& scene = app.scene();
        scene.CoreModule().Register(new KQX::XSelectionDef);
        scene.CoreModule().Register(new KQX::XTransformDef);
        scene.CoreModule().Register(new KQX::XPrimitiveDef);
        KQX::XChangeBlock block(scene, L"build");
        selection = KQX::XSelection(scene.CreateObject(KQX::XSelection::TypeID));
        KQX::XSceneGraph& graph = *scene.SceneGraph();
        for (int g = 0; g < kGroups; ++g) {
            sg::Node* group = graph.makeNode(L"Transform", L"Group" + std::to_wstring(g));
            for (int c = 0; c < kChildren; ++c)
                group->addChild(graph.makeNode(L"Transform", L"Item" + std::to_wstring(c)));
        }
    }

    void clear()
    {
        KQX::XChangeBlock block(app.scene(), L"clear");
        dynamic_cast<sg::GroupNode&>(*selection.getNode()).getEntities().clearArray();
    }

    ApplicationScope app;
    KQX::XSelection selection;
};

void BM_SelectAllTenThousandTransforms(benchmark::State& state)
{
    SelectionScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
        scene.selection.SelectAll();
    }
    state.counters["selected"] = scene.selection.Count();
}
BENCHMARK(BM_SelectAllTenThousandTransforms)->Unit(benchmark::kMillisecond);

void BM_ReferenceListTenThousandTransforms(benchmark::State& state)
{
    SelectionScene scene;
    KQutils::Vector<KQX::XObject> found;
    for (auto _ : state) {
        scene.app.scene().Objects(KQX::XTransform::TypeID, KQX::SupportsObjectType, found);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["listed"] = static_cast<double>(found.size());
}
BENCHMARK(BM_ReferenceListTenThousandTransforms)->Unit(benchmark::kMillisecond);

void BM_ReferenceStoreTenThousandEntities(benchmark::State& state)
{
    SelectionScene scene;
    std::vector<sg::Node*> nodes;
    scene.app.scene().SceneGraph()->Nodes(nodes);
    std::vector<db::Attribute*> entities;
    for (sg::Node* node : nodes)
        if (node->asTransform())
            entities.push_back(node);
    auto& stored = dynamic_cast<sg::GroupNode&>(*scene.selection.getNode()).getEntities();
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        state.ResumeTiming();
        KQX::XChangeBlock block(scene.app.scene(), std::wstring());
        stored.setValue(entities);
    }
    state.counters["stored"] = static_cast<double>(entities.size());
}
BENCHMARK(BM_ReferenceStoreTenThousandEntities)->Unit(benchmark::kMillisecond);

} // namespace
