// The live monitors' costs on a display (run under xvfb-run):
// - the simple graph with 8 channels over 1,000 frames, fed one frame and
//   painted per iteration as a 60 Hz monitor would (on screen, where the
//   toolkit paces paints to its frame clock, and its painter alone into a
//   memory DC), beside drawing the same eight polylines straight into a
//   memory DC of the same size;
// - one profiler window period over 500 recorded sections (sum, merge into
//   rows, reset), beside copying the same records into a plain vector.
// Both sides record or feed the same data inside the timed loop, so the
// difference is the view's own work.
#include "widgets/views/KQProfilerWindow.h"
#include "widgets/views/KQSimpleGraph.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace wxUtils::views_bench {

using wxUtils::bench::toolkitStarted;

constexpr int Channels = 8;
constexpr int Frames = 1000;
constexpr int GraphWidth = 800;
constexpr int GraphHeight = 400;
constexpr int TopSections = 50;
constexpr int SubSections = 9; // 50 x (1 + 9) = 500 sections

float sample(int channel, int frame) { return 1.0f + std::sin(0.05f * static_cast<float>(frame + 40 * channel)); }

wxColour channelColour(int c) { return wxColour(30 * c, 255 - 30 * c, 128); }

struct GraphWindow {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(0, 0), wxSize(GraphWidth, GraphHeight));
    KQSimpleGraph* graph = new KQSimpleGraph(frame, wxID_ANY, wxPoint(0, 0), wxSize(GraphWidth, GraphHeight),
                                             KQSimpleGraph::KQSG_VALUE_LABELS);
    int frameNumber = 0;
    long paints = 0;

    GraphWindow()
    {
        // Counts the paints the graph's own handler then does.
        graph->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        graph->setDataBufferSize(Frames + 1); // 1,000 drawn frames
        for (int c = 0; c < Channels; ++c)
            graph->addChannel(channelColour(c), wxString::Format("channel %d", c));
        for (int f = 0; f <= Frames; ++f)
            feed();
        frame->Show();
        for (int round = 0; round < 100 && paints == 0; ++round) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    /// One paint of the graph, waited for.
    void paint()
    {
        const long before = paints;
        graph->Refresh(false);
        graph->Update();
        while (paints == before)
            wxYield();
    }
    ~GraphWindow() { frame->Destroy(); }
    void feed()
    {
        for (int c = 0; c < Channels; ++c)
            graph->addValueToChannel(c, sample(c, frameNumber));
        graph->addFrameNumber(frameNumber++);
        graph->nextFrame();
    }
};

void BM_GraphFeedAndPaint8x1000(benchmark::State& state)
{
    if (!toolkitStarted())
        return state.SkipWithError("no display");
    GraphWindow window;
    for (auto _ : state) {
        window.feed();
        window.paint();
    }
    state.counters["paints_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// The same eight polylines, computed from a plain ring and drawn straight
/// into a memory DC of the graph's size.
void BM_PlainPolylines8x1000(benchmark::State& state)
{
    if (!toolkitStarted())
        return state.SkipWithError("no display");
    wxBitmap bitmap(GraphWidth, GraphHeight);
    wxMemoryDC dc(bitmap);
    std::vector<std::vector<float>> ring(Channels, std::vector<float>(Frames + 1));
    std::vector<wxPoint> points(Frames);
    std::vector<wxPen> pens;
    for (int c = 0; c < Channels; ++c)
        pens.emplace_back(channelColour(c));
    int frameNumber = 0;
    const auto feed = [&] {
        const int write = frameNumber % (Frames + 1);
        for (int c = 0; c < Channels; ++c)
            ring[c][write] = sample(c, frameNumber);
        ++frameNumber;
    };
    for (int f = 0; f <= Frames; ++f) // filled like the graph's ring
        feed();
    for (auto _ : state) {
        feed();
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        for (int c = 0; c < Channels; ++c) {
            for (int p = 0; p < Frames; ++p) {
                const float v = ring[c][(frameNumber + p) % (Frames + 1)];
                points[p] = wxPoint(8 + p * (GraphWidth - 16) / (Frames - 1),
                                    static_cast<int>(GraphHeight - 8 - v * (GraphHeight - 16) / 2.0f));
            }
            dc.SetPen(pens[c]);
            dc.DrawLines(Frames, points.data());
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["paints_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// The graph's own painter into a memory DC: the drawing work of one paint
/// without the toolkit's frame pacing.
void BM_GraphFeedAndDraw8x1000(benchmark::State& state)
{
    if (!toolkitStarted())
        return state.SkipWithError("no display");
    GraphWindow window;
    wxBitmap bitmap(GraphWidth, GraphHeight);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        window.feed();
        window.graph->paintGraph(dc);
    }
}

BENCHMARK(BM_GraphFeedAndPaint8x1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphFeedAndDraw8x1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPolylines8x1000)->Unit(benchmark::kMicrosecond);

/// Records the 500 sections of one period with known times.
void recordPeriod(KQP::Profiler& profiler, const std::vector<std::string>& topNames,
                  const std::vector<std::string>& subNames)
{
    for (int t = 0; t < TopSections; ++t) {
        profiler.beginSection(topNames[t].c_str());
        for (int s = 0; s < SubSections; ++s) {
            profiler.beginSection(subNames[s].c_str());
            profiler.endSection();
        }
        profiler.endSection();
    }
}

struct Names {
    std::vector<std::string> top;
    std::vector<std::string> sub;
    Names()
    {
        for (int t = 0; t < TopSections; ++t)
            top.push_back("System " + std::to_string(t));
        for (int s = 0; s < SubSections; ++s)
            sub.push_back("Step " + std::to_string(s));
    }
};

void BM_ProfilerWindowPeriod500(benchmark::State& state)
{
    if (!toolkitStarted())
        return state.SkipWithError("no display");
    const Names names;
    KQP::Profiler profiler;
    profiler.setMaxRecords(TopSections * (1 + SubSections));
    profiler.initialise();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "profiler", wxPoint(0, 0), wxSize(760, 600));
    auto* window = new KQProfilerWindow(frame, &profiler, new KQProfilerMinMaxPeakStrategy);
    window->getTimer().Stop();
    wxTimerEvent tick(window->getTimer());
    for (int warm = 0; warm < 3; ++warm) { // rows appear one level per period
        recordPeriod(profiler, names.top, names.sub);
        window->onTimer(tick);
    }
    for (auto _ : state) {
        recordPeriod(profiler, names.top, names.sub);
        window->onTimer(tick);
    }
    state.counters["rows"] = static_cast<double>(window->GetRoot()->GetChildCount() * (1 + SubSections));
    frame->Destroy();
    profiler.release();
}

void BM_PlainRecordCopy500(benchmark::State& state)
{
    const Names names;
    KQP::Profiler profiler;
    profiler.setMaxRecords(TopSections * (1 + SubSections));
    profiler.initialise();
    std::vector<KQP::Profiler::ProfilerRecord> copy;
    copy.reserve(TopSections * (1 + SubSections));
    for (auto _ : state) {
        recordPeriod(profiler, names.top, names.sub);
        profiler.sumRootTime();
        copy.clear();
        for (const auto* top = profiler.getRootRecord()->firstChild; top; top = top->nextSibling) {
            copy.push_back(*top);
            for (const auto* sub = top->firstChild; sub; sub = sub->nextSibling)
                copy.push_back(*sub);
        }
        profiler.reset();
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["rows"] = static_cast<double>(copy.size());
    profiler.release();
}

BENCHMARK(BM_ProfilerWindowPeriod500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRecordCopy500)->Unit(benchmark::kMicrosecond);

} // namespace wxUtils::views_bench
