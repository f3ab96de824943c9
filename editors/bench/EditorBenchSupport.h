#pragma once
/// \file
/// What the editors' benchmarks share: the toolkit started once for the
/// whole program (on a display), and the figures of repeated timings.

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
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

} // namespace KQXUI::bench
