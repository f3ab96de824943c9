// A generated dependency graph of n "Mean" nodes with five connections into
// each (1k nodes, 5k connections at the smallest size; up to 16k nodes):
// the cost of one edit (an undoable change of one node's Bias, with its
// dirty walk and commit) and of one pull (reading a dirty Out after an
// edit). Edits near the end reach a bounded cone and must cost the same at
// every n; an edit at the first node reaches the whole graph and must cost
// time linear in what it reaches.
//
// Each iteration edits and pulls; the benchmarks time one of the two by hand
// (UseManualTime), so the other one only readies the next iteration.

#include "scenegraph/bench/BenchNodeTypes.h"

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using sg::bench::MeanNode;

/// Inputs beyond the first come from one of the previous `Window` nodes.
constexpr int Window = 32;
/// Nodes in the cone of the bounded edit: the edit is at node n - ConeNodes.
constexpr int ConeNodes = 16;

/// A stateless 64-bit mix (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// The graph: node i takes In0 from node i - 1 and In1..In4 from four
/// distinct nodes 2 to Window places back (fewer near the start). The
/// distances depend on the node's place counted from the end, so the last
/// nodes have the same shape at every n and the bounded edit's cone does not
/// change with n.
class MeanGraph {
public:
    explicit MeanGraph(int n)
    {
        // Building is one block and no undoable step; edits are undoable
        // steps, with an editor's bounded history. The nodes sit in groups
        // of GroupSize: adding a node checks its name against every sibling,
        // so n top-level nodes would make building quadratic in n.
        m_scene.setMaxUndoItems(0);
        {
            db::ChangeBlock block(&m_scene, L"Build");
            db::NodeContainer* group = nullptr;
            for (int i = 0; i < n; ++i) {
                if (i % GroupSize == 0)
                    group = addGroup(L"G" + std::to_wstring(i / GroupSize));
                auto* node = new MeanNode(L"N" + std::to_wstring(i));
                group->add(node);
                connectInputs(*node, i, n);
                m_nodes.push_back(node);
            }
        }
        pullAll();
        m_scene.setMaxUndoItems(64);
    }

    /// The scene's clear keeps no undo item of the whole graph.
    ~MeanGraph() { m_scene.setMaxUndoItems(0); }
    MeanGraph(const MeanGraph&) = delete;
    MeanGraph& operator=(const MeanGraph&) = delete;

    int size() const { return int(m_nodes.size()); }
    int connections() const { return m_connections; }
    MeanNode& node(int i) const { return *m_nodes[std::size_t(i)]; }

    /// One undoable edit: the node's Bias takes the next of two values.
    void edit(MeanNode& node) { node.bias().setValue(float(++m_edits & 1)); }
    /// Reads the last node's Out, which depends on every node.
    float pullAll() const { return m_nodes.back()->output()(); }
    /// Number of dirty attributes among the nodes' members.
    std::int64_t dirtyAttributes() const
    {
        std::int64_t dirty = 0;
        for (MeanNode* node : m_nodes) {
            dirty += node->bias().hasFlag(sg::AttributeDirty) ? 1 : 0;
            for (unsigned k = 0; k < MeanNode::InputCount; ++k)
                dirty += node->input(k).hasFlag(sg::AttributeDirty) ? 1 : 0;
            dirty += node->output().hasFlag(sg::AttributeDirty) ? 1 : 0;
        }
        return dirty;
    }

private:
    static constexpr int GroupSize = 128;

    /// A new top-level plain node; answers its "Children".
    db::NodeContainer* addGroup(const std::wstring& name)
    {
        auto* group = new sg::Node(name);
        m_scene.getRootNodes().add(group);
        return group->getAttribute(sg::Node::ChildrenIndex)->asNodeContainer();
    }

    void connectInputs(MeanNode& node, int i, int n)
    {
        int distances[MeanNode::InputCount] = {1};
        std::uint64_t seed = std::uint64_t(n - 1 - i) * MeanNode::InputCount;
        for (unsigned k = 1; k < MeanNode::InputCount; ++k) {
            int d = 0;
            bool taken = true;
            while (taken) {
                d = 2 + int(mix(seed++) % (Window - 1));
                taken = false;
                for (unsigned j = 1; j < k; ++j)
                    taken = taken || distances[j] == d;
            }
            distances[k] = d;
        }
        for (unsigned k = 0; k < MeanNode::InputCount; ++k) {
            if (i - distances[k] < 0)
                continue;
            MeanNode& source = *m_nodes[std::size_t(i - distances[k])];
            if (m_scene.connect(source.output(), node.input(k)) == sg::ConnectionSuccess)
                ++m_connections;
        }
    }

    sg::Scene m_scene{L"GraphBench"};
    std::vector<MeanNode*> m_nodes;
    int m_connections = 0;
    std::int64_t m_edits = 0;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The graph of `n` nodes. Building one of 16k nodes takes seconds, and a
/// benchmark runs several times per size (repetitions, and the runs that
/// choose the iteration count), so the last graph built is kept for the
/// next run of the same size; every run leaves it clean.
MeanGraph& graphOfSize(int n)
{
    static std::unique_ptr<MeanGraph> last;
    if (!last || last->size() != n) {
        last.reset();
        last = std::make_unique<MeanGraph>(n);
    }
    return *last;
}

/// Where a benchmark edits.
enum class EditAt { NearEnd, FirstNode };

MeanNode& editedNode(const MeanGraph& graph, EditAt at)
{
    return at == EditAt::NearEnd ? graph.node(graph.size() - ConeNodes) : graph.node(0);
}

/// Attributes one edit at `at` dirties, found by one trial edit.
std::int64_t reach(MeanGraph& graph, EditAt at)
{
    graph.edit(editedNode(graph, at));
    const std::int64_t reached = graph.dirtyAttributes();
    graph.pullAll();
    return reached;
}

void reportGraph(benchmark::State& state, const MeanGraph& graph, std::int64_t reached)
{
    state.counters["nodes"] = graph.size();
    state.counters["connections"] = graph.connections();
    state.counters["reached"] = double(reached);
}

/// Times the edit; the pull that follows cleans the graph again.
void timeEdits(benchmark::State& state, EditAt at)
{
    MeanGraph& graph = graphOfSize(int(state.range(0)));
    const std::int64_t reached = reach(graph, at);
    MeanNode& edited = editedNode(graph, at);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        graph.edit(edited);
        state.SetIterationTime(seconds(Clock::now() - start));
        benchmark::DoNotOptimize(graph.pullAll());
    }
    reportGraph(state, graph, reached);
    state.SetComplexityN(at == EditAt::NearEnd ? state.range(0) : reached);
}

/// Times the pull of the last node's Out after an edit.
void timePulls(benchmark::State& state, EditAt at)
{
    MeanGraph& graph = graphOfSize(int(state.range(0)));
    const std::int64_t reached = reach(graph, at);
    MeanNode& edited = editedNode(graph, at);
    for (auto _ : state) {
        graph.edit(edited);
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(graph.pullAll());
        state.SetIterationTime(seconds(Clock::now() - start));
    }
    reportGraph(state, graph, reached);
    state.SetComplexityN(at == EditAt::NearEnd ? state.range(0) : reached);
}

// Bounded cone: complexity over n, expected constant.
void GraphEditBoundedCone(benchmark::State& state) { timeEdits(state, EditAt::NearEnd); }
void GraphPullBoundedCone(benchmark::State& state) { timePulls(state, EditAt::NearEnd); }
// Whole graph reached: complexity over the attributes reached, expected linear.
void GraphEditFromFirstNode(benchmark::State& state) { timeEdits(state, EditAt::FirstNode); }
void GraphPullFromFirstNode(benchmark::State& state) { timePulls(state, EditAt::FirstNode); }

#define GRAPH_SIZES(bench)                                                                                      \
    BENCHMARK(bench)                                                                                            \
        ->RangeMultiplier(2)                                                                                    \
        ->Range(1 << 10, 1 << 14)                                                                               \
        ->UseManualTime()                                                                                       \
        ->Complexity()                                                                                          \
        ->Unit(benchmark::kMicrosecond)

GRAPH_SIZES(GraphEditBoundedCone);
GRAPH_SIZES(GraphPullBoundedCone);
GRAPH_SIZES(GraphEditFromFirstNode);
GRAPH_SIZES(GraphPullFromFirstNode);

} // namespace
