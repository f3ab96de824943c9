#pragma once
/// \file
/// What the editors' benchmarks share: the toolkit started once for the
/// whole program (on a display), a new scene shown beside a frame, and the
/// figures of repeated timings.

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/objects/XModule.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace KQXUI::bench {

using Clock = std::chrono::steady_clock;

/// Starts the toolkit on the first call; false without a display.
inline bool toolkitUp()
{
    static const bool up = [] {
        static char name[] = "KQXUIBench";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return up;
}

/// Whether the toolkit is up; without a display the benchmark is marked
/// skipped.
inline bool toolkitUpOrSkip(benchmark::State& state)
{
    if (toolkitUp())
        return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

/// The application with a new scene of the object definitions a bench
/// needs, and a shown frame its windows fill.
struct SceneInFrame {
    SceneInFrame(std::initializer_list<KQX::XObjectDef*> definitions, wxSize frameSize)
    {
        for (KQX::XObjectDef* definition : definitions)
            scene().CoreModule().Register(definition);
        scene().New();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, frameSize);
        frame->Show();
    }
    ~SceneInFrame() { delete frame; }
    SceneInFrame(const SceneInFrame&) = delete;
    SceneInFrame& operator=(const SceneInFrame&) = delete;

    KQX::XScene& scene() { return app.scene(); }

    KQX::bench::ApplicationScope app;
    wxFrame* frame = nullptr;
};

inline double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

/// The milliseconds `work` takes.
template <class Work>
double timedMs(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return milliseconds(Clock::now() - start);
}

/// Repeated timings of our code beside a plain reference doing the same.
struct Beside {
    std::vector<double> ours;
    std::vector<double> plain;

    /// The medians and their ratio as counters: "<what>_ms",
    /// "plain_<what>_ms", "<what>_ratio"; without `what` "ours_ms",
    /// "plain_ms", "ratio".
    void report(benchmark::State& state, const std::string& what = std::string()) const
    {
        const double mine = median(ours);
        const double theirs = median(plain);
        state.counters[what.empty() ? "ours_ms" : what + "_ms"] = mine;
        state.counters[what.empty() ? "plain_ms" : "plain_" + what + "_ms"] = theirs;
        state.counters[what.empty() ? "ratio" : what + "_ratio"] = theirs > 0 ? mine / theirs : 0.0;
    }
};

} // namespace KQXUI::bench
