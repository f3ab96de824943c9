// The attribute editor while a rig plays, and its rebuild on a selection.
//
// BM_PlaybackRedraw: a 60-joint rig whose nine transform channels are all
// driven by keyframed curves plays; each tick is the scene's main-loop tick
// then the editor's redraw and the window's paint, as the main loop runs
// them. Blocks of 30 ticks alternate between the editor's pane shown and
// hidden in the docking layout (a hidden editor ignores the changes), so
// both run over the same scene: "shown_ms" and "hidden_ms" are the median
// ticks and "ratio" their quotient; "catch_up_ms" is the first tick of a
// shown block, whose redraw rebuilds what the hidden pane passed over. The
// first argument is how many joints are selected (60: one row set for all,
// 1: one joint); the second, when 1, has every tick read the joints' world
// matrices as the viewport does, so that both modes evaluate the rig.
//
// BM_SelectionRebuild: the editor over the 60 selected joints built anew (caches,
// titles, section, rows with their values read), beside filling a plain
// wxListCtrl with the same label and value texts: "ours_ms", "plain_ms" and
// "ratio".
//
// BM_SelectionChange: the selection moves from one joint of the rig to
// another (the unlabelled section open, as a user reading values leaves
// it), beside filling a plain wxListCtrl with the rows the pane then shows:
// "ours_ms", "plain_ms" and "ratio"; "builds" counts the pane's builds and
// "kept" those that kept its windows.
//
// Needs a display: run under xvfb-run.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XGroupsAndSettings.h"
#include "core/objects/XJoint.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTransform.h"
#include "core/objects/XModule.h"
#include "core/objects/XSelection.h"
#include "core/values/XMatrix.h"
#include "editors/attributes/XAttributeControl.h"
#include "editors/attributes/XAttributeEditor.h"
#include "editors/attributes/XAttributeEditorSettings.h"
#include "editors/attributes/XAttributeListControl.h"
#include "framework/layouts/LayoutManager.h"
#include "scenegraph/nodetypes/AnimationNode.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/nodetypes/TransformNode.h"
#include "widgets/shell/KQRollup.h"

#include "editors/bench/EditorBenchSupport.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

long long KQX::bench::AllocationsSoFar() { return 0; }

namespace {

using KQXUI::bench::Clock;
using KQXUI::bench::median;
using KQXUI::bench::milliseconds;
using KQXUI::bench::toolkitUpOrSkip;
using KQX::bench::ApplicationScope;
using sg::AnimationNode;

constexpr int kKeys = 11;
/// Ticks in a row with the pane shown, then hidden, in BM_PlaybackRedraw.
constexpr int kTicksPerBlock = 30;
constexpr float kRangeSeconds = 10.0f;

/// The toolkit, started once for the whole program.

/// The scene with its editor settings, a 10 s range and a 60-joint rig
/// whose translation, rotation and scale channels follow keyed curves.
std::vector<KQX::XJoint> buildAnimatedRig(KQX::XScene& scene)
{
    // The definitions a scene of joints needs (the program registers them all).
    for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
             new KQX::XRenderObjectDef, new KQX::XTransformDef, new KQX::XJointDef, new KQX::XSceneSettingsDef,
             new KQX::XSelectionDef, new KQXUI::XAttributeEditorSettingsDef})
        scene.CoreModule().Register(definition);
    scene.New();
    KQX::XSceneGraph& graph = *scene.SceneGraph();
    graph.setMaxUndoItems(0);
    std::vector<KQX::XJoint> joints = KQX::bench::buildSkeleton(scene);
    KQX::XChangeBlock block(scene, L"rig");
    KQX::XObject settingsObject = scene.CreateObject(KQXUI::XAttributeEditorSettings::TypeID);
    settingsObject.Initialize();
    settingsObject.SetName(KQXUI::XAttributeEditorSettings::TypeID, true);
    auto* settings = dynamic_cast<sg::SceneSettingsNode*>(scene.SceneSettings().getNode());
    settings->option<sg::SceneSettingsAttributes::PlaybackEndTime>()->setValue(kRangeSeconds);
    db::Attribute& time = *settings->option<sg::SceneSettingsAttributes::Time>();
    int seed = 0;
    for (const KQX::XJoint& joint : joints) {
        sg::Node* node = joint.getNode();
        for (const unsigned first : {sg::TransformNode::TranslationX, sg::TransformNode::RotationX,
                                     sg::TransformNode::ScaleX})
            for (unsigned channel = 0; channel < 3; ++channel, ++seed) {
                auto* curve = dynamic_cast<AnimationNode*>(graph.makeNode(L"Animation", L"curve"));
                std::vector<float> x(kKeys), y(kKeys);
                for (int i = 0; i < kKeys; ++i) {
                    x[i] = kRangeSeconds * float(i) / float(kKeys - 1);
                    y[i] = (first == sg::TransformNode::ScaleX ? 1.0f : 0.0f) +
                           0.5f * std::sin(0.37f * float(seed) + 0.9f * float(i));
                }
                curve->option<AnimationNode::KeyframeYArray>()->setValue(y);
                curve->option<AnimationNode::KeyframeXArray>()->setValue(x);
                graph.connect(time, *curve->option<AnimationNode::InputValue>(), false);
                graph.connect(*curve->option<AnimationNode::OutputValue>(), *node->getAttribute(first + channel),
                              false);
            }
    }
    return joints;
}

/// The attribute editor docked as the pane "Attributes" of a frame.
struct DockedEditor {
    explicit DockedEditor(KQX::XScene& scene)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 900));
        layout.init(frame);
        pane = new wxPanel(frame);
        layout.addWindow(pane, "Attributes");
        editor = new KQXUI::XAttributeEditor(scene);
        editor->Create(scene, pane, &layout);
        editor->SetSize(pane->GetClientSize());
        layout.showWindow("Attributes", true);
        frame->Show();
        wxTheApp->Yield(true);
    }
    ~DockedEditor()
    {
        layout.term();
        delete frame;
    }
    KQXUI::XAttributeControl& control() const { return *editor->Control(); }
    /// Opens every section, as a user reading the values does.
    void expandSections() const
    {
        for (const KQXUI::XAttributeControl::Section& section : control().Sections())
            section.section->expand(true);
        frame->Layout();
        frame->Update();
    }

    VEK::LayoutManager layout;
    wxFrame* frame = nullptr;
    wxPanel* pane = nullptr;
    KQXUI::XAttributeEditor* editor = nullptr;
};

/// The application, the animated rig and the docked editor of one run.
struct BenchScene {
    ApplicationScope app;
    std::vector<KQX::XJoint> joints = buildAnimatedRig(app.scene());
    DockedEditor docked{app.scene()};
    KQX::XScene& scene() { return app.scene(); }
};

void BM_PlaybackRedraw(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    KQX::XScene& scene = bench.scene();
    const std::vector<KQX::XJoint>& joints = bench.joints;
    DockedEditor& docked = bench.docked;
    const auto selected = static_cast<std::size_t>(state.range(0));
    scene.Selection().Select(KQutils::Vector<KQX::XObject>(joints.begin(), joints.begin() + long(selected)));
    docked.expandSections();

    // With the second argument set, every tick also reads each joint's world
    // matrix, as the program's viewport does when it draws the frame: the
    // rig is then evaluated in both modes, not only by the pane's reads.
    std::vector<KQX::XAttribute> worldMatrices;
    if (state.range(1) != 0)
        for (const KQX::XJoint& joint : joints)
            worldMatrices.emplace_back(joint, std::wstring(L"WorldMatrix"));

    std::uint32_t now = 0;
    scene.SetPlaybackClock([&now] { return now; });
    scene.Play();
    std::vector<double> shown, hidden, catchUp;
    bool show = true;
    int tick = 0;
    for (auto _ : state) {
        // Blocks of ticks shown and hidden: the first tick of a shown block
        // is the rebuild that catches up with what the hidden pane passed
        // over, measured on its own.
        if (tick % kTicksPerBlock == 0) {
            state.PauseTiming();
            show = (tick / kTicksPerBlock) % 2 == 0;
            docked.layout.showWindow("Attributes", show);
            state.ResumeTiming();
        }
        const bool first = tick % kTicksPerBlock == 0;
        ++tick;
        now += 17;
        const Clock::time_point start = Clock::now();
        scene.onAppMainLoopTick(1, 17.0f);
        for (const KQX::XAttribute& matrix : worldMatrices)
            benchmark::DoNotOptimize(matrix.Matrix());
        docked.control().onAppMainLoopRedraw();
        docked.frame->Update();
        (show ? (first ? catchUp : shown) : hidden).push_back(milliseconds(Clock::now() - start));
    }
    scene.Stop();
    state.counters["shown_ms"] = median(shown);
    state.counters["hidden_ms"] = median(hidden);
    state.counters["ratio"] = median(hidden) > 0 ? median(shown) / median(hidden) : 0.0;
    state.counters["catch_up_ms"] = median(catchUp);
    state.counters["rebuilds"] = docked.control().BuildCount();
}
BENCHMARK(BM_PlaybackRedraw)
    ->ArgNames({"selected", "viewport"})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

void BM_SelectionRebuild(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    KQX::XScene& scene = bench.scene();
    const std::vector<KQX::XJoint>& joints = bench.joints;
    DockedEditor& docked = bench.docked;
    const KQutils::Vector<KQX::XObject> all(joints.begin(), joints.end());
    scene.Selection().Select(all);

    // The texts the rows show, for the plain list.
    std::vector<std::pair<wxString, wxString>> texts;
    for (const KQXUI::XAttributeControl::Section& section : docked.control().Sections())
        for (int i = 0; i < section.list->getItemCount(); ++i)
            texts.emplace_back(section.list->getItemTextByIndex(i, 0), section.list->getItemTextByIndex(i, 1));
    auto* plain = new wxListCtrl(docked.pane, wxID_ANY, wxDefaultPosition, wxSize(300, 600), wxLC_REPORT);
    plain->InsertColumn(0, "Name");
    plain->InsertColumn(1, "Value");

    std::vector<double> ours, reference;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        docked.control().Rebuild();
        docked.frame->Update();
        ours.push_back(milliseconds(Clock::now() - start));

        start = Clock::now();
        plain->DeleteAllItems();
        for (std::size_t row = 0; row < texts.size(); ++row) {
            const long item = plain->InsertItem(long(row), texts[row].first);
            plain->SetItem(item, 1, texts[row].second);
        }
        docked.frame->Update();
        reference.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["rows"] = double(texts.size());
    state.counters["sections"] = double(docked.control().Sections().size());
    state.counters["titles"] = double(docked.control().Titles().size());
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(reference);
    state.counters["ratio"] = median(reference) > 0 ? median(ours) / median(reference) : 0.0;
}
BENCHMARK(BM_SelectionRebuild)->Iterations(50)->Unit(benchmark::kMillisecond);

/// Fills a plain two-column list with the rows the pane shows.
void fillPlainList(wxListCtrl& plain, const KQXUI::XAttributeControl& control)
{
    plain.DeleteAllItems();
    long row = 0;
    for (const KQXUI::XAttributeControl::Section& section : control.Sections())
        for (int i = 0; i < section.list->getItemCount(); ++i, ++row) {
            const long item = plain.InsertItem(row, section.list->getItemTextByIndex(i, 0));
            plain.SetItem(item, 1, section.list->getItemTextByIndex(i, 1));
        }
}

void BM_SelectionChange(benchmark::State& state)
{
    if (!toolkitUpOrSkip(state))
        return;
    BenchScene bench;
    KQX::XScene& scene = bench.scene();
    const std::vector<KQX::XJoint>& joints = bench.joints;
    DockedEditor& docked = bench.docked;
    scene.Selection().Select(joints[0]);
    docked.expandSections();
    auto* plain = new wxListCtrl(docked.pane, wxID_ANY, wxDefaultPosition, wxSize(300, 600), wxLC_REPORT);
    plain->InsertColumn(0, "Name");
    plain->InsertColumn(1, "Value");

    std::vector<double> ours, reference;
    const int builds = docked.control().BuildCount();
    const int kept = docked.control().KeptBuildCount();
    std::size_t next = 1;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.Selection().Select(joints[next]);
        docked.frame->Update();
        ours.push_back(milliseconds(Clock::now() - start));
        next = (next + 1) % joints.size();

        start = Clock::now();
        fillPlainList(*plain, docked.control());
        docked.frame->Update();
        reference.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["rows"] = double(plain->GetItemCount());
    state.counters["builds"] = double(docked.control().BuildCount() - builds);
    state.counters["kept"] = double(docked.control().KeptBuildCount() - kept);
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(reference);
    state.counters["ratio"] = median(reference) > 0 ? median(ours) / median(reference) : 0.0;
}
BENCHMARK(BM_SelectionChange)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
