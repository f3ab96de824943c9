// The graph panes over a large scene.
//
// The plain reference is a bare node canvas whose paint draws the boxes in
// its window as the graph draws them (a rounded box, its name, its two
// handles, a curve from each parent's box to each child's).
//
// BM_FullRebuild: a scene of 10,000 transforms (1,000 under the scene's
// root, each heading a chain of nine). "ours" rebuilds the object graph
// (boxes, wires, horizontal layout) and paints it; "plain" makes 10,000
// nested nodes with their origins and names on the plain canvas and paints
// it: "ours_ms", "plain_ms", "ratio".
//
// BM_HundredCreated: one change that creates 100 transforms under one
// parent reaches the graph (boxes placed one by one, their wires made, a
// repaint), beside adding 100 nodes under one node of the plain canvas and
// painting it: "ours_ms", "plain_ms", "ratio". The change is undone between
// runs.
//
// BM_EditsWithBothPanes: 3,000 joints with the Hierarchy and Connections
// panes docked in a layout, each edit timed with its repaint (the main
// loop's redraw pass, then the paints it asks for), once with both panes
// shown and once with both closed, in turns: a selection, Create > Joint
// (a joint made and selected in one step), its Undo, one Lua
// `createObject('Joint')`, and a Lua script creating 100 joints.
// "<edit>_shown_ms", "<edit>_closed_ms" and "<edit>_ratio" (shown ÷ closed).
//
// Needs a display: run under xvfb-run.

#include "core/application/XApplication.h"
#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XJoint.h"
#include "core/objects/XModule.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XSelection.h"
#include "core/objects/XTransform.h"
#include "editorcontrols/KQNetworkControlData.h"
#include "editors/bench/EditorBenchSupport.h"
#include "editors/connections/XAttributeConnectionsControl.h"
#include "editors/connections/XAttributeConnectionsEditor.h"
#include "editors/connections/XObjectConnectionsControl.h"
#include "editors/connections/XObjectConnectionsEditor.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/nodecanvas/GuiNodeManager.h"
#include "widgets/nodecanvas/GuiNodeTransform.h"
#include "widgets/nodecanvas/GuiNodeWindow.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

long long KQX::bench::AllocationsSoFar() { return 0; }

namespace {

using KQXUI::bench::Clock;
using KQXUI::bench::median;
using KQXUI::bench::milliseconds;
using KQXUI::bench::toolkitUpOrSkip;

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

/// A node of the plain canvas: its place and its name.
struct PlainBox : wxUtils::KQNetworkControlData {
    explicit PlainBox(wxString boxName) : name(std::move(boxName)) {}
    wxString name;
};

/// The plain reference: a node canvas drawing the boxes in its window with
/// the graph's shapes, each parent joined to its children.
class PlainBoxCanvas : public wxUtils::GuiNodeWindowGdiPlus {
public:
    using GuiNodeWindowGdiPlus::GuiNodeWindowGdiPlus;
    using GuiNodeWindowGdiPlus::doRender;
    static constexpr float Width = 120.0f;
    static constexpr float Height = 26.0f;

    void doRender(wxGraphicsContext& context) override
    {
        if (!getNodeManager()->getRoot())
            return;
        const wxUtils::GuiNodeTransform& transform = *getNodeManager()->getTransform();
        const wxSize client = GetClientSize();
        const float left = -transform.getPanX(), top = -transform.getPanY();
        const float right = left + client.x / transform.getScaleX(), bottom = top + client.y / transform.getScaleY();
        const auto inView = [&](float x0, float y0, float x1, float y1) {
            return std::max(x0, x1) + 12 >= left && std::min(x0, x1) - 12 <= right && std::max(y0, y1) + 12 >= top &&
                   std::min(y0, y1) - 12 <= bottom;
        };
        std::vector<std::pair<const wxUtils::GuiNode*, KQutils::KQPoint2D>> boxes;
        std::vector<std::pair<KQutils::KQPoint2D, KQutils::KQPoint2D>> wires;
        std::vector<std::pair<const wxUtils::GuiNode*, KQutils::KQPoint2D>> pending{{getNodeManager()->getRoot(), {}}};
        while (!pending.empty()) {
            const auto [node, at] = pending.back();
            pending.pop_back();
            const bool box = dynamic_cast<const PlainBox*>(node->getData()) != nullptr;
            if (box)
                boxes.emplace_back(node, at);
            for (int i = node->getNumChildren(); i-- > 0;) {
                const KQutils::KQPoint2D childAt = at + node->getChild(i)->getOrigin();
                if (box)
                    wires.emplace_back(at + KQutils::KQPoint2D{Width / 2, Height}, childAt + KQutils::KQPoint2D{Width / 2, 0});
                pending.emplace_back(node->getChild(i), childAt);
            }
        }
        context.SetPen(wxPen(wxColour(200, 200, 200), 1));
        for (const auto& [from, to] : wires) {
            const float bend = std::max(10.0f, std::fabs(to.y - from.y) * 0.5f);
            if (!inView(from.x, from.y, to.x, to.y + bend) && !inView(from.x, from.y + bend, to.x, to.y - bend))
                continue;
            wxGraphicsPath path = context.CreatePath();
            path.MoveToPoint(from.x, from.y);
            path.AddCurveToPoint(from.x, from.y + bend, to.x, to.y - bend, to.x, to.y);
            context.StrokePath(path);
        }
        const wxColour fill(110, 110, 170);
        for (const auto& [node, at] : boxes) {
            if (!inView(at.x, at.y, at.x + Width, at.y + Height))
                continue;
            context.SetBrush(wxBrush(fill));
            context.SetPen(wxPen(fill.ChangeLightness(60), 1));
            context.DrawRoundedRectangle(at.x, at.y, Width, Height, 3.0);
            context.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), *wxBLACK);
            context.Clip(at.x + 6, at.y, Width - 12, Height);
            double textWidth = 0, textHeight = 0;
            const wxString& name = static_cast<const PlainBox*>(node->getData())->name;
            context.GetTextExtent(name, &textWidth, &textHeight);
            context.DrawText(name, at.x + 6, at.y + (Height - textHeight) * 0.5);
            context.ResetClip();
            context.SetPen(wxPen(wxColour(200, 200, 200), 1));
            context.SetBrush(wxBrush(wxColour(200, 200, 200)));
            context.DrawEllipse(at.x + Width / 2 - 3, at.y - 3, 6, 6);
            context.DrawEllipse(at.x + Width / 2 - 3, at.y + Height - 3, 6, 6);
        }
    }
};

struct BenchScene : KQXUI::bench::SceneInFrame {
    BenchScene()
        : SceneInFrame({new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XSceneSettingsDef,
                        new KQX::XSelectionDef},
                       wxSize(800, 600))
    {
        control = new KQXUI::XObjectConnectionsControl(scene());
        control->Create(frame, nullptr);
        control->SetSize(frame->GetClientSize());
        plain = new PlainBoxCanvas(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize());
        // The graph's view: scale 1 within the same limits.
        wxUtils::GuiNodeTransform& view = *plain->getNodeManager()->getTransform();
        view.setScaleExtentsX(0.05f, 20.0f);
        view.setScaleExtentsY(0.05f, 20.0f);
        view.setScaleX(1.0f);
        view.setScaleY(1.0f);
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
    PlainBoxCanvas* plain = nullptr;
};

/// A named box at (x, y) under `parent`.
wxUtils::GuiNode* addNode(wxUtils::GuiNode* parent, float x, float y)
{
    static int made = 0;
    auto* node = new wxUtils::GuiNode(new PlainBox("transform" + std::to_string(++made)));
    node->setOrigin({x, y});
    parent->addChild(node);
    return node;
}

void BM_FullRebuild(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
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
    if (!toolkitUpOrSkip(state))
        return;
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

constexpr int kJoints = 3000;

/// 3,000 joints, and the Hierarchy and Connections panes docked in a layout
/// filling a frame, repainting in a redraw pass as in the program.
struct PanesScene : KQXUI::bench::SceneInFrame {
    PanesScene()
        : SceneInFrame({new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XJointDef,
                        new KQX::XSceneSettingsDef, new KQX::XSelectionDef},
                       wxSize(1280, 900))
    {
        layout.init(frame);
        hierarchy = new KQXUI::XObjectConnectionsEditor(scene());
        hierarchy->Create(scene(), frame, &layout);
        layout.addWindow(hierarchy, "Hierarchy");
        connections = new KQXUI::XAttributeConnectionsEditor(scene());
        connections->Create(scene(), frame, &layout);
        layout.addWindow(connections, "Connections");
        hierarchy->Control()->SetRedrawDeferred(true);
        connections->Control()->SetRedrawDeferred(true);
        scene().SceneGraph()->setMaxUndoItems(0);
        {
            KQX::XChangeBlock block(scene(), L"joints");
            for (int i = 0; i < kJoints; ++i)
                joints.push_back(scene().CreateObject(KQX::XJoint::TypeID));
        }
        scene().SceneGraph()->setMaxUndoItems(1000);
        topLevel = topLevelCount();
    }
    ~PanesScene() { layout.term(); }
    PanesScene(const PanesScene&) = delete;
    PanesScene& operator=(const PanesScene&) = delete;

    /// Both panes shown (brought up to date) or closed.
    void show(bool shown)
    {
        layout.showWindow("Hierarchy", shown);
        layout.showWindow("Connections", shown);
        if (shown) {
            hierarchy->OnSceneLoaded(&scene());
            connections->OnSceneLoaded(&scene());
        }
        redrawPass();
    }
    /// The main loop's redraw pass and the paints it asks for.
    void redrawPass()
    {
        hierarchy->onAppMainLoopRedraw();
        connections->onAppMainLoopRedraw();
        hierarchy->Control()->Update();
        connections->Control()->Update();
        wxTheApp->Yield(true);
    }
    void runLua(const std::wstring& source) { KQX::XApplication::Instance().LuaScript().RunScript(source); }
    std::size_t topLevelCount() { return scene().Origin().ChildObjects().size(); }
    /// Undoes until the scene holds the 3,000 joints again.
    void undoToTheJoints()
    {
        while (topLevelCount() > topLevel)
            scene().Undo();
    }

    VEK::LayoutManager layout;
    KQXUI::XObjectConnectionsEditor* hierarchy = nullptr;
    KQXUI::XAttributeConnectionsEditor* connections = nullptr;
    std::vector<KQX::XObject> joints;
    std::size_t topLevel = 0;
};

void BM_EditsWithBothPanes(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    PanesScene bench;
    int selected = 0;
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"select", [&] { KQX::XSceneObject(bench.joints[++selected % kJoints]).Select(); }},
        {"create_joint",
         [&] {
             KQX::XChangeBlock block(bench.scene(), L"Create Joint");
             KQX::XSceneObject(bench.scene().CreateObject(KQX::XJoint::TypeID)).Select();
         }},
        {"undo", [&] { bench.scene().Undo(); }},
        {"lua_create", [&] { bench.runLua(L"app.scene():createObject('Joint')"); }},
        {"script_100", [&] { bench.runLua(L"local S = app.scene() for i = 1, 100 do S:createObject('Joint') end"); }},
    };
    std::map<std::string, std::array<std::vector<double>, 2>> times;
    for (auto _ : state) {
        for (const bool shown : {false, true}) {
            state.PauseTiming();
            bench.show(shown);
            state.ResumeTiming();
            for (const auto& [name, edit] : edits) {
                const Clock::time_point start = Clock::now();
                edit();
                bench.redrawPass();
                times[name][shown].push_back(milliseconds(Clock::now() - start));
            }
            state.PauseTiming();
            bench.undoToTheJoints();
            bench.redrawPass();
            state.ResumeTiming();
        }
    }
    for (const auto& [name, pair] : times) {
        const double closed = median(pair[0]), shown = median(pair[1]);
        state.counters[name + "_closed_ms"] = closed;
        state.counters[name + "_shown_ms"] = shown;
        state.counters[name + "_ratio"] = closed > 0 ? shown / closed : 0.0;
    }
}
BENCHMARK(BM_EditsWithBothPanes)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
