// One keystroke in a 10,000- and a 100,000-line page of each script editor,
// beside the same insertion into a plain wxStyledTextCtrl holding the same
// text; the cost of a keystroke should not grow with the page.
//
// A keystroke is one character inserted at the end of the page's first
// line; the editors hear it as a text change: the application editor
// checks the page against its saved text (the tab's modified marker) and
// updates its tools; the simulation editor holds the typing until it
// pauses. Each timed insertion is taken back, untimed, so every keystroke
// meets the same text. "ours_us", "plain_us" and "ratio" are medians and
// their quotient.
//
// BM_SimulationEditorPause times what the pause then costs once: the three
// pages written into the scene's settings in one transient change (the
// update page holding the lines), as the scene asks for it before a save.
//
// Needs a display: run under xvfb-run.

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XSelection.h"
#include "editors/scripts/XScriptEditor.h"
#include "editors/scripts/XSimulationScriptEditor.h"
#include "widgets/script/KQScriptControl.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using KQX::bench::ApplicationScope;

bool toolkitUp()
{
    static const bool up = [] {
        static char name[] = "ScriptEditorBench";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return up;
}

wxString pageText(int lines)
{
    wxString text;
    for (int line = 0; line < lines; ++line)
        text << "local value" << line << " = math.sin(" << line << ") * 2\n";
    return text;
}

/// The scene with its settings (scripting in Lua) made new.
void prepareScene(KQX::XScene& scene)
{
    for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
             new KQX::XRenderObjectDef, new KQX::XSceneSettingsDef, new KQX::XSelectionDef})
        scene.CoreModule().Register(definition);
    scene.New();
    scene.BeginChangeBlock(true);
    scene.SceneSettings().ScriptingLanguage().SetEnumeration(KQXUI::XScriptEditor::Lua);
    scene.EndChangeBlock();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/// Microseconds of one insertion of "x" into `control`, taken back after.
double timeKeystroke(wxStyledTextCtrl& control)
{
    const int at = control.GetLineEndPosition(0);
    const Clock::time_point start = Clock::now();
    control.InsertText(at, "x");
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    control.DeleteRange(at, 1);
    return us;
}

/// Times keystrokes into `ours` and into a plain control with the same text,
/// alternating, and reports the medians and their ratio.
void compareWithPlain(benchmark::State& state, wxFrame& frame, wxStyledTextCtrl& ours)
{
    auto* plain = new wxStyledTextCtrl(&frame, wxID_ANY);
    plain->SetText(ours.GetText());
    std::vector<double> oursUs, plainUs;
    for (auto _ : state) {
        oursUs.push_back(timeKeystroke(ours));
        plainUs.push_back(timeKeystroke(*plain));
    }
    state.counters["ours_us"] = median(oursUs);
    state.counters["plain_us"] = median(plainUs);
    state.counters["ratio"] = median(plainUs) > 0 ? median(oursUs) / median(plainUs) : 0.0;
}

/// A shown frame holding `editor`, which `make` creates under it.
struct Host {
    explicit Host(const std::function<wxWindow*(wxWindow*)>& make)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(make(frame), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        wxTheApp->Yield(true);
    }
    ~Host() { delete frame; }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    wxFrame* frame = nullptr;
};

void BM_ApplicationEditorKeystroke(benchmark::State& state)
{
    if (!toolkitUp()) {
        state.SkipWithError("no display");
        return;
    }
    ApplicationScope app;
    prepareScene(app.scene());
    KQXUI::XScriptEditor* editor = nullptr;
    Host host([&](wxWindow* parent) {
        editor = new KQXUI::XScriptEditor(app.scene());
        editor->Create(parent, nullptr, nullptr);
        return editor;
    });
    wxUtils::KQScriptControl& page = *editor->Control()->getCurrentEditor();
    page.SetText(pageText(static_cast<int>(state.range(0))));
    compareWithPlain(state, *host.frame, page);
}
BENCHMARK(BM_ApplicationEditorKeystroke)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);

/// A simulation script editor whose update page holds `lines` lines, the
/// page selected.
struct SimulationHost {
    SimulationHost(ApplicationScope& app, int lines)
        : host([&](wxWindow* parent) {
              prepareScene(app.scene());
              app.scene().BeginChangeBlock(true);
              app.scene().SceneSettings().UpdateScript().SetString(pageText(lines).ToStdWstring());
              app.scene().EndChangeBlock();
              editor = new KQXUI::XSimulationScriptEditor(app.scene());
              editor->Create(parent, nullptr, nullptr);
              return editor;
          })
    {
        editor->Control()->activateScript(1);
    }
    wxStyledTextCtrl& page() const { return *editor->Page(1)->control; }
    KQXUI::XSimulationScriptEditor* editor = nullptr;
    Host host;
};

void BM_SimulationEditorKeystroke(benchmark::State& state)
{
    if (!toolkitUp()) {
        state.SkipWithError("no display");
        return;
    }
    ApplicationScope app;
    SimulationHost simulation(app, static_cast<int>(state.range(0)));
    compareWithPlain(state, *simulation.host.frame, simulation.page());
}
BENCHMARK(BM_SimulationEditorKeystroke)->Arg(10000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SimulationEditorPause(benchmark::State& state)
{
    if (!toolkitUp()) {
        state.SkipWithError("no display");
        return;
    }
    ApplicationScope app;
    SimulationHost simulation(app, static_cast<int>(state.range(0)));
    wxStyledTextCtrl& page = simulation.page();
    std::vector<double> pauseUs;
    for (auto _ : state) {
        const int at = page.GetLineEndPosition(0);
        page.InsertText(at, "x");
        const Clock::time_point start = Clock::now();
        app.scene().ApplyPendingEdits();
        pauseUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        page.DeleteRange(at, 1);
        app.scene().ApplyPendingEdits();
        app.scene().SceneGraph()->clearUndoHistory(); // the steps would pile up
    }
    state.counters["pause_us"] = median(pauseUs);
}
BENCHMARK(BM_SimulationEditorPause)->Arg(10000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
