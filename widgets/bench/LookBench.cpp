// The look's costs on a display (run under xvfb-run): a colour scheme change
// reaching 2,000 windows beside setting their font and colours in a plain
// loop, and a paint of a 1,000 x 800 window through KQFastBufferedDC (its
// buffer kept) beside wxBufferedPaintDC (a new buffer each paint).
#include "widgets/GUIServices.h"
#include "widgets/drawing/KQFastBufferedDC.h"
#include "widgets/windows/KQWindow.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

using wxUtils::bench::toolkitStarted;

/// A frame holding 2,000 windows: 40 library windows of 49 plain children each.
wxFrame* makeWindowTree()
{
    // Parents own their children, so destroying the frame frees the whole tree. Neither benchmark
    // using it shows the frame.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    for (int group = 0; group < 40; ++group) {
        auto* parent = new wxUtils::KQWindow(frame, wxID_ANY);
        for (int child = 0; child < 49; ++child)
            new wxWindow(parent, wxID_ANY);
    }
    return frame;
}

// Sets the three properties on the window itself, then descends depth first, so a parent is done
// before its children.
void visitPlainly(wxWindow* window, const wxFont& font, const wxColour& text, const wxColour& background)
{
    window->SetFont(font);
    window->SetForegroundColour(text);
    window->SetBackgroundColour(background);
    for (wxWindow* child : window->GetChildren())
        visitPlainly(child, font, text, background);
}

void BM_SchemeChange2000Windows(benchmark::State& state)
{
    if (!toolkitStarted()) {
        // SkipWithError only marks the run as failed; the return is what keeps windows from being
        // created without a display.
        state.SkipWithError("no display");
        return;
    }
    wxUtils::GUIServices& services = *wxUtils::GUIServices::getInstance();
    wxFrame* frame = makeWindowTree();
    for (auto _ : state)
        services.changeColourScheme(frame);
    // 40 groups of one parent and 49 children make 2,000, and the frame itself is one more: 2,001.
    state.counters["windows"] = 1 + 40 * 50;
    frame->Destroy();
    // Destroy only schedules a frame for deletion. No event loop runs here, so this idle pass
    // deletes it before the next benchmark starts.
    wxTheApp->ProcessIdle();
}

void BM_PlainLoopSetColours2000Windows(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    const wxUtils::GUIServices& services = *wxUtils::GUIServices::getInstance();
    wxFrame* frame = makeWindowTree();
    // The font and colours are fetched once per pass, inside the timed loop.
    for (auto _ : state)
        visitPlainly(frame, services.getStandardFont(), services.getDialogTextColour(),
                     services.getDialogBackgroundColour());
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

/// A window that paints 400 rectangles through one of the two contexts.
class PaintedWindow : public wxWindow {
public:
    PaintedWindow(wxWindow* parent, bool fast) : wxWindow(parent, wxID_ANY), m_fast(fast), m_kept(this, true)
    {
        // The handler paints the whole background itself, so the system must not erase it first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            if (m_fast) {
                m_kept.start();
                draw(m_kept);
                m_kept.blit();
            } else {
                // Copies its buffer to the window in its destructor, at the end of this block and
                // so before the paint is counted.
                wxBufferedPaintDC dc(this);
                draw(dc);
            }
            ++paints;
        });
    }
    long paints = 0;

private:
    static void draw(wxDC& dc)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        for (int i = 0; i < 400; ++i) {
            // The red part wraps at 256, so rectangle 256 starts again at 0.
            dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(i), 80, 160)));
            // Left stays below 950 and top below 760, so each 50 x 40 rectangle fits in 1000 x
            // 800; i = 30 gives (160, 70).
            dc.DrawRectangle((i * 37) % 950, (i * 53) % 760, 50, 40);
        }
    }
    bool m_fast;
    wxUtils::KQFastBufferedDC m_kept;
};

void paintBenchmark(benchmark::State& state, bool fast)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxPoint(0, 0), wxSize(1000, 800));
    auto* window = new PaintedWindow(frame, fast);
    window->SetSize(0, 0, 1000, 800);
    frame->Show();
    // Waits for the first paint, at most 50 rounds of 10 ms sleep, to keep the cost of showing the
    // window out of the timing.
    for (int i = 0; i < 50 && window->paints == 0; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    for (auto _ : state) {
        // Read before Refresh, so that a paint done within Update already counts. Where the paint
        // comes later, the loop below yields until it has arrived, making each pass include at
        // least one finished paint.
        const long before = window->paints;
        window->Refresh(false);
        window->Update();
        while (window->paints == before)
            wxYield();
    }
    // Includes the paints made before timing began, so it can exceed the number of passes.
    state.counters["paints"] = static_cast<double>(window->paints);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

void BM_PaintThroughKQFastBufferedDC(benchmark::State& state) { paintBenchmark(state, true); }
void BM_PaintThroughWxBufferedPaintDC(benchmark::State& state) { paintBenchmark(state, false); }

} // namespace

// Both members of each pair report in the same unit, so their times compare directly.
BENCHMARK(BM_SchemeChange2000Windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopSetColours2000Windows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintThroughKQFastBufferedDC)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintThroughWxBufferedPaintDC)->Unit(benchmark::kMicrosecond);
