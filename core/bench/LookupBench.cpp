// Look-ups by path and by pattern, and the deletion of a set of objects,
// over a scene of 50,000 nodes: 500 characters of 100 nodes each (a spine of
// 10 joints with 9 leaves under each joint).

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "scenegraph/scene/Node.h"

#include <benchmark/benchmark.h>

#include <string>

namespace lookup_bench {

constexpr int kCharacters = 500;
constexpr int kJoints = 10;
constexpr int kLeaves = 9;

using KQX::bench::ApplicationScope;

/// Fills the scene: |Character<c>|Joint0|...|Joint<j> with leaves
/// Leaf<j>_<l> under each joint; 100 nodes per character.
void buildScene(KQX::XScene& scene)
{
    KQX::XChangeBlock block(scene, L"build");
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    for (int c = 0; c < kCharacters; ++c) {
        sg::Node* parent = graph.makeNode(L"Node", L"Character" + std::to_wstring(c));
        for (int j = 0; j < kJoints - 1; ++j) {
            sg::Node* joint = graph.makeNode(L"Node", L"Joint" + std::to_wstring(j));
            parent->addChild(joint);
            for (int l = 0; l < kLeaves + (j == kJoints - 2 ? 1 : 0); ++l) {
                sg::Node* leaf = graph.makeNode(L"Node", L"Leaf" + std::to_wstring(j) + L"_" + std::to_wstring(l));
                joint->addChild(leaf);
            }
            parent = joint;
        }
    }
}

void BM_ObjectByPath(benchmark::State& state)
{
    ApplicationScope app;
    buildScene(app.scene());
    const std::wstring path = L"|Character250|Joint0|Joint1|Joint2|Joint3|Leaf3_4";
    for (auto _ : state)
        benchmark::DoNotOptimize(app.scene().Object(path).ObjectID());
}
BENCHMARK(BM_ObjectByPath)->Unit(benchmark::kMicrosecond);

/// Finds every object matching `pattern` in the 50,000-node scene.
void lookUpPattern(benchmark::State& state, const wchar_t* pattern)
{
    ApplicationScope app;
    buildScene(app.scene());
    KQutils::Vector<KQX::XObject> found;
    for (auto _ : state) {
        app.scene().Objects(pattern, found);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["matches"] = static_cast<double>(found.size());
}

void BM_ObjectsByPattern(benchmark::State& state) { lookUpPattern(state, L"Leaf3_4"); }
BENCHMARK(BM_ObjectsByPattern)->Unit(benchmark::kMillisecond);

/// A pattern with a separator is matched against whole paths.
void BM_ObjectsByPathPattern(benchmark::State& state) { lookUpPattern(state, L"Joint3|Leaf3_4"); }
BENCHMARK(BM_ObjectsByPathPattern)->Unit(benchmark::kMillisecond);

/// Deletes 1,000 of the 50,000 nodes (the leaves Leaf0_0 and Leaf0_1 of
/// every character) in one step; the scene is rebuilt outside the timing.
void BM_DeleteThousandOfFiftyThousand(benchmark::State& state)
{
    ApplicationScope app;
    for (auto _ : state) {
        state.PauseTiming();
        app.scene().New();
        buildScene(app.scene());
        state.ResumeTiming();
        app.scene().DeleteObjects(std::vector<std::wstring>{L"|Leaf0_0", L"|Leaf0_1"});
    }
}
BENCHMARK(BM_DeleteThousandOfFiftyThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The same deletion with the loop as first specified, which computes every
/// match again after each deletion: the quadratic reference.
void deleteRecomputing(KQX::XDatabase& database, const std::wstring& pattern)
{
    KQX::XChangeBlock block(database, L"Deleting objects");
    KQutils::Vector<KQX::XObject> current;
    database.Objects(pattern, current);
    while (!current.empty()) {
        KQX::XObject first = current.front();
        first.DeleteChildObjects();
        first.Delete();
        const std::size_t before = current.size();
        database.Objects(pattern, current);
        if (current.empty() || current.size() >= before)
            break;
    }
}

void BM_DeleteThousandRecomputingReference(benchmark::State& state)
{
    ApplicationScope app;
    for (auto _ : state) {
        state.PauseTiming();
        app.scene().New();
        buildScene(app.scene());
        state.ResumeTiming();
        KQX::XChangeBlock block(app.scene(), L"Deleting objects");
        deleteRecomputing(app.scene(), L"|Leaf0_0");
        deleteRecomputing(app.scene(), L"|Leaf0_1");
    }
}
BENCHMARK(BM_DeleteThousandRecomputingReference)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace lookup_bench
