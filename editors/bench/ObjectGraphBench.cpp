// The Hierarchy graph over a large scene, beside the same nodes made
// straight on a plain node canvas.
//
// BM_FullRebuild: a scene of 10,000 transforms (1,000 under the scene's
// root, each heading a chain of nine). "ours" rebuilds the object graph
// (boxes, wires, horizontal layout) and paints it; "plain" makes 10,000
// nested nodes with their origins on a plain canvas and paints it:
// "ours_ms", "plain_ms", "ratio".
//
// BM_HundredCreated: one change that creates 100 transforms under one
// parent reaches the graph (boxes placed one by one, wires rebuilt, a
// repaint), beside adding 100 nodes under one node of the plain canvas and
// painting it: "ours_ms", "plain_ms", "ratio". The change is undone between
// runs.
//
// Needs a display: run under xvfb-run.

#include "core/application/XApplication.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editorcontrols/KQNetworkControlData.h"
#include "editors/bench/EditorBenchSupport.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <vector>

long long KQX::bench::AllocationsSoFar() { return 0; }

namespace {

using KQXUI::bench::Clock;
using KQXUI::bench::median;
using KQXUI::bench::milliseconds;
using KQXUI::bench::toolkitUp;

constexpr int kChains = 1000;
constexpr int kChainLength = 10;
constexpr int kCreated = 100;

void buildChains(KQX::XScene& scene)
{
    KQX::XChangeBlock block(scene, L"chains");
    for (int c = 0; c < kChains; ++c) {
        KQX::XObject parent = scene.CreateObject(KQX::XTransform::TypeID);
        for (int i = 1; i < kChainLength; ++i)
            parent = scene.CreateObject(KQX::XTransform::TypeID, parent);
    }
}

void paint(wxWindow& window)
{
    window.Refresh(false);
    window.Update();
    wxTheApp->Yield(true);
}

struct BenchScene : KQXUI::bench::SceneInFrame {
    BenchScene()
        : SceneInFrame({new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XSceneSettingsDef,
                        new KQX::XSelectionDef},
                       wxSize(800, 600))
    {
        control = new KQXUI::XObjectConnectionsControl(scene());
        control->Create(frame, nullptr);
        control->SetSize(frame->GetClientSize());
        plain = new wxUtils::GuiNodeWindowGdiPlus(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize());
        wxTheApp->Yield(true);
    }

    /// The plain canvas emptied: a root and a background node.
    wxUtils::GuiNode* clearPlain()
    {
        auto* root = new wxUtils::GuiNode;
        auto* background = new wxUtils::GuiNode(new wxUtils::KQNetworkControlData);
        root->addChild(background);
        plain->getNodeManager()->setRoot(root);
        return background;
    }

    KQXUI::XObjectConnectionsControl* control = nullptr;
    wxUtils::GuiNodeWindowGdiPlus* plain = nullptr;
};

/// A node with its own data at (x, y) under `parent`.
wxUtils::GuiNode* addNode(wxUtils::GuiNode* parent, float x, float y)
{
    auto* node = new wxUtils::GuiNode(new wxUtils::KQNetworkControlData);
    node->setOrigin({x, y});
    parent->addChild(node);
    return node;
}

void BM_FullRebuild(benchmark::State& state)
{
    if (!toolkitUp()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchScene bench;
    bench.scene().SceneGraph()->setMaxUndoItems(0);
    buildChains(bench.scene());
    std::vector<double> ours, plain;
    std::size_t boxes = 0;
    for (auto _ : state) {
        bench.plain->Hide();
        bench.control->Show();
        Clock::time_point start = Clock::now();
        bench.control->OnReload();
        paint(*bench.control);
        ours.push_back(milliseconds(Clock::now() - start));
        boxes = bench.control->Objects().size();

        bench.control->Hide();
        bench.plain->Show();
        start = Clock::now();
        wxUtils::GuiNode* background = bench.clearPlain();
        for (int c = 0; c < kChains; ++c) {
            wxUtils::GuiNode* node = addNode(background, c * 125.0f, 0.0f);
            for (int i = 1; i < kChainLength; ++i)
                node = addNode(node, 0.0f, 60.0f);
        }
        paint(*bench.plain);
        plain.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["boxes"] = double(boxes);
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0.0;
}
BENCHMARK(BM_FullRebuild)->Iterations(5)->Unit(benchmark::kMillisecond);

/// Hands the scene's changes to the graph and times its work on them.
class TimedForwarder : public KQX::XSceneObserver {
public:
    explicit TimedForwarder(KQXUI::XObjectConnectionsControl& control) : m_control(control) {}
    void OnSceneChanged(const KQX::XSceneChange& change, bool) override
    {
        const Clock::time_point start = Clock::now();
        m_control.OnChange(change);
        last = milliseconds(Clock::now() - start);
    }
    double last = 0.0;

private:
    KQXUI::XObjectConnectionsControl& m_control;
};

void BM_HundredCreated(benchmark::State& state)
{
    if (!toolkitUp()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BenchScene bench;
    KQX::XScene& scene = bench.scene();
    scene.SceneGraph()->setMaxUndoItems(0);
    buildChains(scene);
    scene.SceneGraph()->setMaxUndoItems(10);
    KQX::XObject parent = scene.CreateObject(KQX::XTransform::TypeID);
    bench.control->OnReload();
    TimedForwarder forwarder(*bench.control);
    KQX::XApplication::Instance().AddSceneObserver(&forwarder);
    wxUtils::GuiNode* plainParent = addNode(bench.clearPlain(), 0.0f, 0.0f);
    std::vector<double> ours, plain;
    std::size_t boxes = 0;
    for (auto _ : state) {
        bench.plain->Hide();
        bench.control->Show();
        {
            KQX::XChangeBlock block(scene, L"hundred");
            for (int i = 0; i < kCreated; ++i)
                scene.CreateObject(KQX::XTransform::TypeID, parent);
        }
        const Clock::time_point start = Clock::now();
        paint(*bench.control);
        ours.push_back(forwarder.last + milliseconds(Clock::now() - start));
        boxes = bench.control->Objects().size();

        bench.control->Hide();
        bench.plain->Show();
        const Clock::time_point plainStart = Clock::now();
        for (int i = 0; i < kCreated; ++i)
            addNode(plainParent, i * 125.0f, 60.0f);
        paint(*bench.plain);
        plain.push_back(milliseconds(Clock::now() - plainStart));

        state.PauseTiming();
        scene.Undo();
        plainParent->clearChildren();
        state.ResumeTiming();
    }
    KQX::XApplication::Instance().RemoveSceneObserver(&forwarder);
    state.counters["boxes"] = double(boxes);
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(plain);
    state.counters["ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0.0;
}
BENCHMARK(BM_HundredCreated)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
