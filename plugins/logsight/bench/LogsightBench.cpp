// The log view's costs, on a display (run under xvfb-run):
// - reloading a 100,000-line log file into the window (read, parsed, listed)
//   beside reading the same file line by line into strings;
// - logging 10,000 lines with the "Log" pane open (each line raised as an
//   event, handled by plugin80 and listed) beside logging them with no
//   plug-in (the same logger writing the same file).
#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "plugins/logsight/LogViewWindow.h"
#include "plugins/logsight/Logsight.h"
#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFileLines = 100000;
constexpr int kLoggedLines = 10000;

/// The framework as the program makes it, with a shown main frame and a
/// log file in a fresh folder.
struct Framework {
    Framework()
    {
        char pattern[] = "/tmp/logsightbenchXXXXXX";
        folder = mkdtemp(pattern);
        logFile = folder / "kalvora_log.txt";
        logger = std::make_unique<VEK::Logger>();
        VEK::gVEK.logger = logger.get();
        autoComplete = std::make_unique<VEK::AutoCompleteManager>();
        VEK::gVEK.autoCompleteManager = autoComplete.get();
        scripts = std::make_unique<VEK::ScriptManager>();
        VEK::gVEK.scriptManager = scripts.get();
        scripts->Init();
        logger->setFilename(logFile.wstring());
        logger->enableLogging(VEK::Logger::LogToFile | VEK::Logger::RaiseEvents);
        logger->registerWithScripting();
        windows = std::make_unique<VEK::WindowManager>();
        VEK::gVEK.windowManager = windows.get();
        frame = new wxFrame(nullptr, wxID_ANY, "log", wxPoint(0, 0), wxSize(900, 500));
        frame->Show();
        windows->setMainFrame(frame);
    }
    ~Framework()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        windows.reset();
        VEK::gVEK.windowManager = nullptr;
        scripts.reset();
        VEK::gVEK.scriptManager = nullptr;
        autoComplete.reset();
        VEK::gVEK.autoCompleteManager = nullptr;
        logger.reset();
        VEK::gVEK.logger = nullptr;
        std::filesystem::remove_all(folder);
    }
    /// A log file of `lines` lines as the logger writes them: levels in
    /// turn, every tenth message of two lines.
    void writeLog(int lines) const
    {
        static const char* const tags[] = {" (Info): ", " (Warn): ", " (ERR): ", " (Debug): ", " (StdOut): "};
        std::ofstream out(logFile, std::ios::binary);
        for (int i = 0; i < lines; ++i) {
            if (i % 10 == 9)
                out << "second line of message " << i - 1 << "\n";
            else
                out << "20261216103000" << tags[i % 5] << "message number " << i << " of the log\n";
        }
    }

    std::filesystem::path folder;
    std::filesystem::path logFile;
    std::unique_ptr<VEK::Logger> logger;
    std::unique_ptr<VEK::AutoCompleteManager> autoComplete;
    std::unique_ptr<VEK::ScriptManager> scripts;
    std::unique_ptr<VEK::WindowManager> windows;
    wxFrame* frame = nullptr;
};

void BM_ReloadLogIntoWindow(benchmark::State& state)
{
    if (!wxUtils::bench::toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    Framework framework;
    framework.writeLog(kFileLines);
    auto* window = new logsight::LogViewWindow;
    window->Create(framework.frame, 52);
    for (auto _ : state) {
        window->loadLogFile();
        benchmark::DoNotOptimize(window->getMessages().size());
    }
    state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_ReloadLogIntoWindow)->Unit(benchmark::kMillisecond);

void BM_ReadLogLinesIntoStrings(benchmark::State& state)
{
    if (!wxUtils::bench::toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    Framework framework;
    framework.writeLog(kFileLines);
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::ifstream in(framework.logFile, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_ReadLogLinesIntoStrings)->Unit(benchmark::kMillisecond);

/// Logs 10,000 lines per iteration, with the log view registered or not.
void logLines(benchmark::State& state, bool withPane)
{
    if (!wxUtils::bench::toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    Framework framework;
    logsight::Logsight plugin;
    if (withPane)
        plugin.registerPlugin();
    for (auto _ : state) {
        for (int i = 0; i < kLoggedLines; ++i)
            framework.logger->log(i % 7 == 0 ? KQutils::BasicLogger::Warn : KQutils::BasicLogger::Info,
                                  L"a line logged while the program works");
        state.PauseTiming();
        if (withPane)
            plugin.getWindow()->clear();
        framework.logger->clearLog();
        state.ResumeTiming();
    }
    if (withPane)
        plugin.unregisterPlugin();
    state.SetItemsProcessed(state.iterations() * kLoggedLines);
}

void BM_LogWithPaneOpen(benchmark::State& state) { logLines(state, true); }
void BM_LogWithNoPlugin(benchmark::State& state) { logLines(state, false); }
BENCHMARK(BM_LogWithPaneOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogWithNoPlugin)->Unit(benchmark::kMillisecond);

} // namespace
