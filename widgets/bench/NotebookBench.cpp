// A notebook of 200 tabs on a display (run under xvfb-run): laying out and
// painting its tab strip, beside measuring the 200 titles alone with the
// same font (the text measure every layout pays).
#include "widgets/shell/KQNotebook.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <vector>

namespace {

using wxUtils::bench::toolkitStarted;

// Times a notebook's tab strip against bare text measurement of the same titles. makeNotebook
// builds and shows the window for both benchmarks, handing the frame back through its reference
// parameter, and each benchmark destroys that frame after its loop. One loop rebuilds the tab
// geometry and forces a repaint; the other only adds up text widths.
constexpr int kNotebookBenchTabs = 200;

wxString tabTitle(int index) { return wxString::Format("Tab number %d", index); }

/// Shows a frame with a notebook of 200 closable tabs.
wxUtils::KQNotebook* makeNotebook(wxFrame*& frame)
{
    frame = new wxFrame(nullptr, wxID_ANY, "notebook", wxPoint(0, 0), wxSize(1000, 400));
    auto* notebook = new wxUtils::KQNotebook(frame, wxID_ANY);
    for (int i = 0; i < kNotebookBenchTabs; ++i)
        notebook->add(new wxWindow(notebook, wxID_ANY), tabTitle(i), nullptr, true);
    frame->Show();
    // Show can return before the window is on screen, so events are pumped until it is. The wait
    // ends after 50 rounds of 10 ms sleep, about half a second, and the notebook is returned
    // either way.
    for (int round = 0; round < 50 && !notebook->IsShownOnScreen(); ++round) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return notebook;
}

void BM_NotebookStripLayoutAndPaint200Tabs(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = nullptr;
    wxUtils::KQNotebook* notebook = makeNotebook(frame);
    // Full width but only the tab bar's height, which keeps the page area out of the invalidated
    // region.
    const wxRect strip(0, 0, notebook->GetClientSize().x, wxUtils::KQNotebook::TabBarHeight);
    for (auto _ : state) {
        notebook->rebuildTabGeometry();
        // RefreshRect only marks the strip dirty; Update then paints it at once, so the paint
        // falls inside the timed pass.
        notebook->RefreshRect(strip, false);
        notebook->Update();
    }
    state.counters["tabs"] = kNotebookBenchTabs;
    frame->Destroy();
    // Destroy defers a frame's deletion to idle time, so an idle pass is run here.
    wxTheApp->ProcessIdle();
}

void BM_MeasureTitles200Tabs(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = nullptr;
    wxUtils::KQNotebook* notebook = makeNotebook(frame);
    std::vector<wxString> titles;
    for (int i = 0; i < kNotebookBenchTabs; ++i)
        titles.push_back(tabTitle(i));
    for (auto _ : state) {
        // The DC and its font are set up in each pass and count in the time.
        wxClientDC dc(notebook);
        dc.SetFont(notebook->GetFont());
        int total = 0;
        for (const wxString& title : titles)
            total += dc.GetTextExtent(title).x;
        benchmark::DoNotOptimize(total);
    }
    state.counters["tabs"] = kNotebookBenchTabs;
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace

BENCHMARK(BM_NotebookStripLayoutAndPaint200Tabs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureTitles200Tabs)->Unit(benchmark::kMicrosecond);
