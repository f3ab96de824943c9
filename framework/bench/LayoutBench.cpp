// Recording one pane drag with 30 panes on a display (run under xvfb-run):
// the layout manager captures the arrangement into the current layout
// (serialised before and after, compared, one undo step) and writes the
// layout's file; beside it, the docking manager's own SavePerspective and
// LoadPerspective of the same 30 panes after the same drag.
#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

namespace {

using wxUtils::bench::toolkitStarted;

constexpr int kLayoutBenchPanes = 30;

/// A shown frame whose layout manager docks 30 windows, one per pane, in a
/// current layout kept in a fresh folder.
struct ThirtyPanes {
    ThirtyPanes()
    {
        char pattern[] = "/tmp/layoutbenchXXXXXX";
        folder = mkdtemp(pattern);
        frame = new wxFrame(nullptr, wxID_ANY, "layouts", wxPoint(0, 0), wxSize(1200, 900));
        auto* area = new wxWindow(frame, wxID_ANY);
        frame->Show();
        manager = std::make_unique<VEK::LayoutManager>(wxString(folder.string()) + "/");
        manager->init(area);
        const wxDirection sides[] = {wxLEFT, wxRIGHT, wxTOP, wxBOTTOM};
        for (int i = 0; i < kLayoutBenchPanes; ++i) {
            const wxString name = wxString::Format("Window %d", i);
            manager->addWindow(new wxWindow(area, wxID_ANY), name);
            wxAuiPaneInfo info;
            info.Direction(sides[i % 4]).Layer(i / 8).Row(i % 2).BestSize(120, 90);
            manager->showWindow(name, true, &info);
        }
        manager->saveNewLayout("Bench", false);
        manager->switchToLayout("Bench", false);
        wxTheApp->ProcessPendingEvents();
    }
    ~ThirtyPanes()
    {
        manager.reset();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        std::filesystem::remove_all(folder);
    }
    /// Moves the first pane to another dock row, as a drag that drops it there.
    void dragPane(int iteration)
    {
        wxAuiPaneInfoArray& panes = manager->getAuiManager().GetAllPanes();
        panes.Item(0).Row(iteration % 2 + 2).Position(iteration % 3);
        manager->getAuiManager().Update();
    }

    std::filesystem::path folder;
    wxFrame* frame = nullptr;
    std::unique_ptr<VEK::LayoutManager> manager;
};

void BM_RecordPaneDrag30Panes(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ThirtyPanes panes;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panes.dragPane(++iteration);
        state.ResumeTiming();
        benchmark::DoNotOptimize(panes.manager->saveCurrentLayout());
    }
    state.counters["panes"] = kLayoutBenchPanes;
}
BENCHMARK(BM_RecordPaneDrag30Panes)->Unit(benchmark::kMicrosecond);

void BM_AuiSaveAndLoadPerspective30Panes(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ThirtyPanes panes;
    wxAuiManager& aui = panes.manager->getAuiManager();
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panes.dragPane(++iteration);
        state.ResumeTiming();
        const wxString perspective = aui.SavePerspective();
        benchmark::DoNotOptimize(aui.LoadPerspective(perspective, false));
    }
    state.counters["panes"] = kLayoutBenchPanes;
}
BENCHMARK(BM_AuiSaveAndLoadPerspective30Panes)->Unit(benchmark::kMicrosecond);

} // namespace
