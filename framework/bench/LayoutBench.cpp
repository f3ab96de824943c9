// Recording one pane drag with 30 panes on a display (run under xvfb-run):
// the layout manager captures the arrangement into the current layout
// (serialised before and after, compared, one undo step) and writes the
// layout's file; beside it, the docking manager's own SavePerspective and
// LoadPerspective of the same 30 panes after the same drag.
//
// BM_SizeEventOfTheLaidOutSize: the size event the toolkit sends to the
// managed window, its size unchanged, each time a control in a pane asks for
// its size again; through the layout manager's docking manager beside a
// plain docking manager over the same 30 panes (which lays them all out and
// repaints the window), each pane painting its background.
#include "framework/layouts/LayoutAuiManager.h"
#include "framework/layouts/LayoutManager.h"
#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <stdlib.h>

#include <chrono>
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
        for (int i = 0; i < kLayoutBenchPanes; ++i) {
            const wxString name = wxString::Format("Window %d", i);
            manager->addWindow(paintedWindow(area), name);
            wxAuiPaneInfo info = paneInfo(i);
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

    /// A pane's window, painting its background as a pane does.
    static wxWindow* paintedWindow(wxWindow* parent)
    {
        auto* window = new wxWindow(parent, wxID_ANY);
        window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) {
            wxPaintDC dc(window);
            dc.SetBackground(*wxLIGHT_GREY_BRUSH);
            dc.Clear();
        });
        return window;
    }
    static wxAuiPaneInfo paneInfo(int i)
    {
        const wxDirection sides[] = {wxLEFT, wxRIGHT, wxTOP, wxBOTTOM};
        wxAuiPaneInfo info;
        info.Direction(sides[i % 4]).Layer(i / 8).Row(i % 2).BestSize(120, 90);
        return info;
    }

    std::filesystem::path folder;
    wxFrame* frame = nullptr;
    std::unique_ptr<VEK::LayoutManager> manager;
};

/// The same 30 panes on a plain docking manager in a frame of their own.
struct ThirtyPlainPanes {
    ThirtyPlainPanes()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0), wxSize(1200, 900));
        area = new wxWindow(frame, wxID_ANY);
        frame->Show();
        aui.SetManagedWindow(area);
        for (int i = 0; i < kLayoutBenchPanes; ++i) {
            wxAuiPaneInfo info = ThirtyPanes::paneInfo(i);
            aui.AddPane(ThirtyPanes::paintedWindow(area), info.Name(wxString::Format("Window %d", i)));
        }
        aui.Update();
        wxTheApp->ProcessPendingEvents();
    }
    ~ThirtyPlainPanes()
    {
        aui.UnInit();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame = nullptr;
    wxWindow* area = nullptr;
    wxAuiManager aui;
};

/// Sends `window` a size event of its own size, as the toolkit does, and
/// lets the paints it asked for happen.
void sendOwnSize(wxWindow* window)
{
    wxSizeEvent event(window->GetSize(), window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    window->Update();
}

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

void BM_SizeEventOfTheLaidOutSize(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    using Clock = std::chrono::steady_clock;
    ThirtyPanes ours;
    ThirtyPlainPanes plain;
    wxWindow* managed = ours.manager->getAuiManager().GetManagedWindow();
    sendOwnSize(managed); // the first one lays out
    double oursSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        sendOwnSize(managed);
        const Clock::time_point middle = Clock::now();
        sendOwnSize(plain.area);
        const Clock::time_point end = Clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0.0;
    state.counters["panes"] = kLayoutBenchPanes;
}
BENCHMARK(BM_SizeEventOfTheLaidOutSize)->Unit(benchmark::kMicrosecond);

} // namespace
