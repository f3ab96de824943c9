// The main loop's timing: jitter of 60 Hz ticks delivered to 20 timer
// clients through the real loop on a display (run under xvfb-run), the CPU
// the loop takes while idle, and the cost of one tick's dispatch.
#include "widgets/mainloop/AppMainLoop.h"
#include "widgets/mainloop/TickClients.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using wxUtils::AppMainLoop;
using wxUtils::AppMainLoopTimerClient;

using wxUtils::bench::toolkitStarted;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double processCpuMs()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

// Records when it is called; the last client ends the run after \a ticks.
class StampingClient : public AppMainLoopTimerClient {
public:
    StampingClient(unsigned int priority, std::vector<double>* stamps,
                   std::vector<unsigned int>* counts)
        : priority_(priority), stamps_(stamps), counts_(counts) {}
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override
    {
        benchmark::DoNotOptimize(elapsedMs);
        if (stamps_) {
            stamps_->push_back(nowMs());
            counts_->push_back(count);
        }
        if (onTick)
            onTick();
    }
    unsigned int getAppMainLoopTickPriority() const override { return priority_; }
    std::function<void()> onTick;

private:
    unsigned int priority_;
    std::vector<double>* stamps_;
    std::vector<unsigned int>* counts_;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

void BM_TimerJitter60HzTwentyClients(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto ticks = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        AppMainLoop loop;
        std::vector<double> stamps;
        std::vector<unsigned int> counts;
        stamps.reserve(ticks);
        counts.reserve(ticks);
        std::vector<std::unique_ptr<StampingClient>> clients;
        for (unsigned int i = 0; i < 20; ++i)
            clients.push_back(std::make_unique<StampingClient>(
                i % 2, i == 0 ? &stamps : nullptr, i == 0 ? &counts : nullptr));
        clients.back()->onTick = [&] {
            if (stamps.size() == ticks)
                loop.Exit(0);
        };
        for (const auto& client : clients)
            loop.addTimerClient(client.get());
        const double start = nowMs();
        loop.Run();
        state.SetIterationTime((nowMs() - start) / 1e3);

        // Intervals between ticks against 1000/60 ms; boundaries dropped
        // while the GUI thread was late; and each tick's delivery delay
        // behind its boundary. The thread's start is not known here, so the
        // delays are phases modulo the period, counted from the start of the
        // cluster they form (the end of the widest empty arc of the circle).
        const double period = 1000.0 / 60.0;
        std::vector<double> intervalError, delay;
        for (std::size_t k = 0; k < stamps.size(); ++k) {
            delay.push_back(std::fmod(stamps[k] - stamps[0], period));
            if (k > 0)
                intervalError.push_back(std::abs(stamps[k] - stamps[k - 1] - period));
        }
        std::vector<double> phases = delay;
        std::sort(phases.begin(), phases.end());
        double widestGap = phases.front() + period - phases.back();
        double clusterStart = phases.front();
        for (std::size_t i = 1; i < phases.size(); ++i)
            if (phases[i] - phases[i - 1] > widestGap) {
                widestGap = phases[i] - phases[i - 1];
                clusterStart = phases[i];
            }
        for (double& d : delay)
            d = std::fmod(d - clusterStart + period, period);
        const double span = stamps.back() - stamps.front();
        double sum = 0.0;
        for (const double e : intervalError)
            sum += e * e;
        state.counters["ticks"] = static_cast<double>(stamps.size());
        state.counters["interval_ms"] = span / static_cast<double>(stamps.size() - 1);
        state.counters["jitter_rms_ms"] = std::sqrt(sum / static_cast<double>(intervalError.size()));
        state.counters["jitter_p99_ms"] = percentile(intervalError, 0.99);
        state.counters["jitter_max_ms"] = percentile(intervalError, 1.0);
        state.counters["delay_p50_ms"] = percentile(delay, 0.5);
        state.counters["delay_p99_ms"] = percentile(delay, 0.99);
        state.counters["dropped_ticks"] =
            std::round(span / period) - static_cast<double>(stamps.size() - 1);
        state.counters["merged_ticks"] = static_cast<double>(
            std::count_if(counts.begin(), counts.end(), [](unsigned int c) { return c > 1; }));
    }
}
BENCHMARK(BM_TimerJitter60HzTwentyClients)->Arg(10'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// CPU used by the whole process while the loop runs with no client and
// nothing to do but the 60 Hz timer.
void BM_IdleCpu(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const double runMs = static_cast<double>(state.range(0));
    for (auto _ : state) {
        AppMainLoop loop;
        const double start = nowMs();
        // One timer client that does nothing but end the run.
        StampingClient stopper(0, nullptr, nullptr);
        stopper.onTick = [&] {
            if (nowMs() - start >= runMs)
                loop.Exit(0);
        };
        loop.addTimerClient(&stopper);
        const double cpuStart = processCpuMs();
        loop.Run();
        const double wall = nowMs() - start;
        const double cpu = processCpuMs() - cpuStart;
        state.SetIterationTime(wall / 1e3);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["cpu_ms_per_s"] = 1000.0 * cpu / wall;
    }
}
BENCHMARK(BM_IdleCpu)->Arg(10'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

class NullClient : public AppMainLoopTimerClient {
public:
    explicit NullClient(unsigned int priority) : priority_(priority) {}
    void onAppMainLoopTick(unsigned int count, float elapsedMs) override
    {
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(elapsedMs);
    }
    unsigned int getAppMainLoopTickPriority() const override { return priority_; }

private:
    unsigned int priority_;
};

// The GUI thread's own cost of one tick over 20 timer clients.
void BM_TickDispatchTwentyClients(benchmark::State& state)
{
    wxUtils::TickClients clients{{}};
    std::vector<std::unique_ptr<NullClient>> owned;
    for (unsigned int i = 0; i < 20; ++i) {
        owned.push_back(std::make_unique<NullClient>(i % 2));
        clients.addTimerClient(owned.back().get());
    }
    clients.restartClock();
    for (auto _ : state)
        clients.tick(1, false);
}
BENCHMARK(BM_TickDispatchTwentyClients);

} // namespace
