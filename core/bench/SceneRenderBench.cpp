// The scene's render answers and the caches behind them:
// - the colour and the visibility of 10,000 transforms in 4 viewports (in
//   the object, display-group, selection-group and object colour modes)
//   over 8 passes, asked through the scene graph as the renderer asks;
//   aim under 100 ns an answer. Reference: the same decisions made on
//   plain hash sets and maps of the same identifiers; and the same frame
//   after a time change, which empties the colours as every playback
//   tick does;
// - reloading the group cache from 500 display groups over 50,000
//   transforms (100 members each, every other group hidden). Reference:
//   reading the same member pointers straight off the group nodes into
//   plain sets;
// - a selection change on a 6,000-joint rig (100 skeletons of 60 joints),
//   one skeleton root selected after another, with the commit and every
//   cache and manipulator update it brings. Reference: writing the same
//   entity into the selection node in one change block on a plain facade.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTool.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using KQX::bench::ApplicationScope;

constexpr int kPasses[] = {2, 3, 4, 9, 14, 16, 17, 18};
constexpr int kViewports = 4;

/// Registers what a bound scene is made of, then makes the scene new.
void bindRenderScene(KQX::XScene& scene)
{
    using namespace KQX;
    for (XObjectDef* definition : std::initializer_list<XObjectDef*>{
             new XRenderObjectDef, new XTransformDef, new XCameraDef, new XJointDef, new XGridDef,
             new XSceneSettingsDef, new XSelectionDef, new XAnimationLayersDef, new XDisplayGroupDef,
             new XSelectionGroupDef, new XCollisionGroupDef, new XSelectToolDef, new XMoveToolDef,
             new XRotateToolDef, new XScaleToolDef, new XTimingToolDef, new XViewportSettingsDef,
             new XObjectControllerDef, new XJointControllerDef, new XJointLimitControllerDef,
             new XTrajectoryControllerDef, new XPhysicsBodyControllerDef, new XMeshInstanceControllerDef})
        scene.CoreModule().Register(definition);
    scene.New();
}

/// `count` transforms made in one block, as scene-graph nodes.
std::vector<sg::Node*> makeTransforms(KQX::XScene& scene, int count)
{
    KQX::XChangeBlock block(scene, L"transforms");
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    std::vector<sg::Node*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(graph.makeNode(L"Transform", L"t" + std::to_wstring(i)));
    return nodes;
}

/// `groups` groups of `kind` under `root`, each holding the next `members`
/// nodes (written straight into the member lists), every other one
/// hidden; in one block.
void makeGroups(KQX::XScene& scene, KQX::XObjectGroup root, const wchar_t* kind, int groups, int members,
                const std::vector<sg::Node*>& nodes)
{
    KQX::XChangeBlock block(scene, L"groups");
    for (int g = 0; g < groups; ++g) {
        KQX::XObjectGroup group(scene.CreateObject(kind));
        root.AddChildGroup(group);
        group.SetGroupColour(g % 2 ? 1.0f : 0.0f, 0.5f, g % 3 ? 1.0f : 0.0f);
        group.IsVisible().SetBoolean(g % 2 == 0);
        auto& entities = dynamic_cast<sg::GroupNode&>(*group.getNode()).getEntities();
        for (int m = 0; m < members; ++m)
            entities.add(nodes[(static_cast<std::size_t>(g) * members + m) % nodes.size()], false);
    }
}

/// Opens the scene's protected cache reload to the benchmark.
struct OpenScene : KQX::XScene {
    using KQX::XScene::reloadGroupCache;
};

/// 10,000 transforms, 100 display and 100 selection groups of 100, the
/// first 50 transforms selected, four viewports in different colour modes.
struct RenderScene {
    RenderScene()
    {
        KQX::XScene& scene = app.scene();
        bindRenderScene(scene);
        nodes = makeTransforms(scene, 10000);
        makeGroups(scene, scene.DisplayGroups(), L"DisplayGroup", 100, 100, nodes);
        makeGroups(scene, scene.SelectionGroups(), L"SelectionGroup", 100, 100, nodes);
        KQutils::Vector<KQX::XObject> selected;
        for (int i = 0; i < 50; ++i)
            selected.push_back(KQX::XObject(nodes[i]));
        scene.Selection().Select(selected);
        scene.SetActiveColourMode(KQX::ByDisplayGroupMode, 1);
        scene.SetActiveColourMode(KQX::BySelectionGroupMode, 2);
    }

    ApplicationScope app;
    std::vector<sg::Node*> nodes;
};

void BM_RenderAnswersTenThousandNodesFourViewportsEightPasses(benchmark::State& state)
{
    RenderScene render;
    KQX::XScene& scene = render.app.scene();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    for (auto _ : state) {
        for (int viewport = 0; viewport < kViewports; ++viewport)
            for (int pass : kPasses) {
                scene.Renderer().setCurrentPass(pass);
                for (sg::Node* node : render.nodes) {
                    auto* renderable = static_cast<sg::RenderableNode*>(node);
                    float r = 0.5f, g = 0.5f, b = 0.5f, a = 1.0f;
                    bool visible = true;
                    graph.requestClientColour(viewport, renderable, r, g, b, a);
                    graph.requestClientVisibility(viewport, renderable, visible);
                    benchmark::DoNotOptimize(r);
                    benchmark::DoNotOptimize(visible);
                }
            }
    }
    state.SetItemsProcessed(state.iterations() * kViewports * std::size(kPasses) * render.nodes.size() * 2);
}
BENCHMARK(BM_RenderAnswersTenThousandNodesFourViewportsEightPasses)->Unit(benchmark::kMillisecond);

/// As above, with a time change committed before every frame, as playback
/// does: the colour cache starts empty each frame, so the group colours are
/// worked out again (from the group cache's index) every frame.
void BM_RenderAnswersAfterEveryTimeChange(benchmark::State& state)
{
    RenderScene render;
    KQX::XScene& scene = render.app.scene();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    float time = 0.0f;
    for (auto _ : state) {
        scene.SceneSettings().Time().SetFloat(time += 0.01f);
        for (int viewport = 0; viewport < kViewports; ++viewport)
            for (int pass : kPasses) {
                scene.Renderer().setCurrentPass(pass);
                for (sg::Node* node : render.nodes) {
                    auto* renderable = static_cast<sg::RenderableNode*>(node);
                    float r = 0.5f, g = 0.5f, b = 0.5f, a = 1.0f;
                    bool visible = true;
                    graph.requestClientColour(viewport, renderable, r, g, b, a);
                    graph.requestClientVisibility(viewport, renderable, visible);
                    benchmark::DoNotOptimize(r);
                    benchmark::DoNotOptimize(visible);
                }
            }
    }
    state.SetItemsProcessed(state.iterations() * kViewports * std::size(kPasses) * render.nodes.size() * 2);
}
BENCHMARK(BM_RenderAnswersAfterEveryTimeChange)->Unit(benchmark::kMillisecond);

/// The same decisions on plain containers: a pass lookup, three set lookups
/// for visibility, one map lookup for a stored colour.
void BM_ReferenceRenderAnswersOnPlainSets(benchmark::State& state)
{
    RenderScene render;
    std::unordered_set<int> hidden, selected, below;
    std::unordered_map<int, std::array<float, 4>> colours;
    std::vector<int> ids;
    for (sg::Node* node : render.nodes)
        ids.push_back(node->getRuntimeID());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 4 == 0)
            hidden.insert(ids[i]);
        if (i < 50)
            selected.insert(ids[i]);
        colours[ids[i]] = {0.1f, 0.2f, 0.3f, 1.0f};
    }
    for (auto _ : state) {
        for (int viewport = 0; viewport < kViewports; ++viewport)
            for (int pass : kPasses)
                for (int id : ids) {
                    float r = 0.5f;
                    if (pass == 4 || pass == 9)
                        r = 1.0f;
                    else if (auto found = colours.find(id); found != colours.end())
                        r = found->second[0];
                    const bool isSelected = selected.count(id) != 0;
                    bool visible = !hidden.count(id) && (pass != 2 || !(isSelected || below.count(id)));
                    benchmark::DoNotOptimize(r);
                    benchmark::DoNotOptimize(visible);
                }
    }
    state.SetItemsProcessed(state.iterations() * kViewports * std::size(kPasses) * ids.size() * 2);
}
BENCHMARK(BM_ReferenceRenderAnswersOnPlainSets)->Unit(benchmark::kMillisecond);

/// 50,000 transforms in 500 display groups of 100.
struct GroupScene {
    GroupScene()
    {
        KQX::XScene& scene = app.scene();
        bindRenderScene(scene);
        nodes = makeTransforms(scene, 50000);
        makeGroups(scene, scene.DisplayGroups(), L"DisplayGroup", 500, 100, nodes);
    }
    ApplicationScope app;
    std::vector<sg::Node*> nodes;
};

void BM_GroupCacheReload500Groups50kObjects(benchmark::State& state)
{
    GroupScene groups;
    KQX::XScene& scene = groups.app.scene();
    for (auto _ : state)
        (scene.*(&OpenScene::reloadGroupCache))();
    state.counters["hidden"] = static_cast<double>(scene.ObjectSet(KQX::NotVisibleGroup).size());
}
BENCHMARK(BM_GroupCacheReload500Groups50kObjects)->Unit(benchmark::kMillisecond);

void BM_ReferenceGroupMembersIntoPlainSets(benchmark::State& state)
{
    GroupScene groups;
    KQX::XScene& scene = groups.app.scene();
    KQutils::Vector<KQX::XObject> all;
    scene.DisplayGroups().DescendantGroups(all);
    std::vector<sg::GroupNode*> nodes;
    for (const KQX::XObject& group : all)
        nodes.push_back(dynamic_cast<sg::GroupNode*>(group.getNode()));
    std::array<std::unordered_set<int>, 3> sets;
    for (auto _ : state) {
        for (auto& set : sets)
            set.clear();
        for (std::size_t g = 0; g < nodes.size(); ++g) {
            auto& entities = nodes[g]->getEntities();
            for (unsigned m = 0; m < entities.size(); ++m)
                if (sg::Node* member = entities[m])
                    sets[g % 2].insert(member->getRuntimeID());
        }
        benchmark::DoNotOptimize(sets[0].size());
    }
}
BENCHMARK(BM_ReferenceGroupMembersIntoPlainSets)->Unit(benchmark::kMillisecond);

/// 100 skeletons of 60 joints.
struct RigScene {
    RigScene()
    {
        KQX::XScene& scene = app.scene();
        bindRenderScene(scene);
        for (int s = 0; s < 100; ++s)
            roots.push_back(KQX::bench::buildSkeleton(scene).front());
    }
    ApplicationScope app;
    std::vector<KQX::XJoint> roots;
};

void BM_SelectionChangeOnSixThousandJointRig(benchmark::State& state)
{
    RigScene rig;
    KQX::XScene& scene = rig.app.scene();
    KQX::XSelection selection = scene.Selection();
    std::size_t next = 0;
    for (auto _ : state) {
        selection.Select(rig.roots[next]);
        next = (next + 1) % rig.roots.size();
    }
    state.counters["selected"] = static_cast<double>(scene.Selection().Count());
}
BENCHMARK(BM_SelectionChangeOnSixThousandJointRig)->Unit(benchmark::kMicrosecond);

/// The same store on a plain facade holding the same 6,000 joints, whose
/// commits reach no scene caches.
void BM_ReferenceSelectionStoreOnSixThousandJointRig(benchmark::State& state)
{
    ApplicationScope app;
    KQX::XDatabase plain;
    plain.Register();
    std::vector<sg::Node*> roots;
    sg::Node* selectionNode = nullptr;
    {
        KQX::XChangeBlock block(plain, L"rig");
        KQX::XSceneGraph& graph = *plain.SceneGraph();
        selectionNode = graph.makeNode(L"Selection", L"Selection");
        for (int s = 0; s < 100; ++s) {
            sg::Node* parent = nullptr;
            for (int j = 0; j < KQX::bench::kSkeletonJoints; ++j) {
                sg::Node* joint = graph.makeNode(L"Joint", L"j" + std::to_wstring(s) + L"_" + std::to_wstring(j));
                if (parent)
                    parent->addChild(joint);
                else
                    roots.push_back(joint);
                parent = joint;
            }
        }
    }
    auto& entities = dynamic_cast<sg::GroupNode&>(*selectionNode).getEntities();
    std::size_t next = 0;
    for (auto _ : state) {
        KQX::XChangeBlock block(plain, std::wstring());
        entities.clearArray();
        entities.add(roots[next], false);
        next = (next + 1) % roots.size();
    }
    plain.Unregister();
}
BENCHMARK(BM_ReferenceSelectionStoreOnSixThousandJointRig)->Unit(benchmark::kMicrosecond);

} // namespace
