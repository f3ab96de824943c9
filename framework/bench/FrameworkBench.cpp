// The framework's two hot paths beside plain references in the same run:
// - logging 100k lines with one Lua handler of "LOG_INFO" (file and event),
//   beside writing the same lines to a file and calling the Lua handler
//   directly for each;
// - raising an event with 20 (and 80) function handlers 100k times, beside
//   a Lua loop calling the same functions with the same parameter;
// - queueing and running 100k (and 200k) idle callbacks of distinct
//   handlers, beside a plain vector of the same calls;
// - discovering, checking, ordering (a chain of requirements, listed
//   against the order) and registering 200 (and 400) plug-ins, then
//   unloading them, beside opening, resolving the factory of and closing
//   the same libraries with dlopen.

#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginManager.h"
#include "framework/script/ScriptManager.h"
#include "framework/windows/WindowManager.h"
#include "platform/kqutils/StringUtils.h"

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr int Lines = 100000;
constexpr int Raises = 100000;

/// The framework filled as the program fills it, logging into a temporary file.
struct Framework {
    std::filesystem::path logFile = std::filesystem::temp_directory_path() / "vek_bench_log.txt";
    std::unique_ptr<VEK::Logger> logger = std::make_unique<VEK::Logger>();
    std::unique_ptr<VEK::AutoCompleteManager> autoComplete;
    std::unique_ptr<VEK::ScriptManager> scripts;

    Framework()
    {
        VEK::gVEK.logger = logger.get();
        autoComplete = std::make_unique<VEK::AutoCompleteManager>();
        VEK::gVEK.autoCompleteManager = autoComplete.get();
        scripts = std::make_unique<VEK::ScriptManager>();
        VEK::gVEK.scriptManager = scripts.get();
        scripts->Init();
        logger->setFilename(logFile.wstring());
        logger->enableLogging(VEK::Logger::LogToFile | VEK::Logger::RaiseEvents);
        logger->registerWithScripting();
    }
    ~Framework()
    {
        scripts.reset();
        autoComplete.reset();
        logger.reset();
        VEK::gVEK = {};
        std::filesystem::remove(logFile);
    }
    void run(const wchar_t* code) { scripts->getLuaState()->DoString(code); }
};

void LogLinesWithLuaHandler(benchmark::State& state)
{
    Framework framework;
    framework.run(L"count = 0; function onInfo(text) count = count + 1 end");
    framework.scripts->addFunctionToEvent(L"LOG_INFO", L"onInfo");
    for (auto _ : state) {
        framework.logger->clearLog();
        for (int i = 0; i < Lines; ++i)
            framework.logger->log(KQutils::BasicLogger::Info, L"a line of the log of typical length, 50 chars");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(LogLinesWithLuaHandler)->Unit(benchmark::kMillisecond);

// Reference: the same bytes appended through one open stream per line and
// the handler called directly through the Lua API.
void LogLinesReference(benchmark::State& state)
{
    Framework framework;
    framework.run(L"count = 0; function onInfo(text) count = count + 1 end");
    lua_State* L = framework.scripts->getLuaState()->GetCState();
    const std::string text = "a line of the log of typical length, 50 chars";
    for (auto _ : state) {
        std::ofstream(framework.logFile, std::ios::trunc).close();
        for (int i = 0; i < Lines; ++i) {
            std::ofstream file(framework.logFile, std::ios::app | std::ios::binary);
            file << "20260101000000 (Info): " << text << '\n';
            file.close();
            lua_getglobal(L, "onInfo");
            lua_pushlstring(L, text.data(), text.size());
            lua_pcall(L, 1, 1, 0);
            lua_pop(L, 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(LogLinesReference)->Unit(benchmark::kMillisecond);

// The handler count is the argument: 20 is the figure asked for, 80 shows
// that the cost of a raise grows linearly with its handlers.
void RaiseEventWithHandlers(benchmark::State& state)
{
    const int handlers = static_cast<int>(state.range(0));
    Framework framework;
    framework.scripts->createEvent(L"BENCH");
    framework.run(L"calls = 0; for i = 1, 80 do _G['h' .. i] = function(p) calls = calls + 1 end end");
    for (int i = 1; i <= handlers; ++i)
        framework.scripts->addFunctionToEvent(L"BENCH", L"h" + std::to_wstring(i));
    const std::wstring event = L"BENCH";
    const std::wstring parameter = L"parameter";
    for (auto _ : state)
        for (int i = 0; i < Raises; ++i)
            benchmark::DoNotOptimize(framework.scripts->callEventTable(event, parameter));
    state.SetItemsProcessed(state.iterations() * Raises);
}
BENCHMARK(RaiseEventWithHandlers)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

// Reference: the same functions called in order from a Lua loop.
void RaiseEventReference(benchmark::State& state)
{
    Framework framework;
    framework.run((L"calls = 0; handlers = {} for i = 1, " + std::to_wstring(state.range(0)) +
                   L" do handlers[i] = function(p) calls = calls + 1 end end "
                   L"function raiseAll(p) local r = true for i = 1, #handlers do local v = handlers[i](p) "
                   L"if type(v) == 'boolean' then r = v end end return r end")
                      .c_str());
    lua_State* L = framework.scripts->getLuaState()->GetCState();
    for (auto _ : state)
        for (int i = 0; i < Raises; ++i) {
            lua_getglobal(L, "raiseAll");
            lua_pushstring(L, "parameter");
            lua_pcall(L, 1, 1, 0);
            benchmark::DoNotOptimize(lua_toboolean(L, -1));
            lua_pop(L, 1);
        }
    state.SetItemsProcessed(state.iterations() * Raises);
}
BENCHMARK(RaiseEventReference)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

/// Counts its calls; the idle callbacks' receiver.
struct CountingHandler : VEK::IdleEventHandler {
    CountingHandler() : IdleEventHandler(false) {}
    void onIdle(void* data) override { calls += data != nullptr; }
    long calls = 0;
};

void IdleCallbacksQueuedAndRun(benchmark::State& state)
{
    Framework framework;
    VEK::WindowManager windows;
    VEK::gVEK.windowManager = &windows;
    std::vector<CountingHandler> handlers(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (CountingHandler& handler : handlers)
            windows.addIdleEvent(&handler, &handler);
        windows.callIdleHandlers();
    }
    benchmark::DoNotOptimize(handlers.front().calls);
    VEK::gVEK.windowManager = nullptr;
}
BENCHMARK(IdleCallbacksQueuedAndRun)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void IdleCallbacksReference(benchmark::State& state)
{
    std::vector<CountingHandler> handlers(static_cast<std::size_t>(state.range(0)));
    std::vector<std::pair<VEK::IdleEventHandler*, void*>> queue;
    for (auto _ : state) {
        for (CountingHandler& handler : handlers)
            queue.emplace_back(&handler, &handler);
        for (const auto& [handler, data] : queue)
            handler->onIdle(data);
        queue.clear();
    }
    benchmark::DoNotOptimize(handlers.front().calls);
}
BENCHMARK(IdleCallbacksReference)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

/// A release install in a fresh folder with `count` copies of the test
/// plug-in: plug-in i requires plug-in i - 1, and the file names list them
/// last to first, so the sort has to reorder every one.
struct PluginInstall {
    std::filesystem::path root;
    std::filesystem::path plugins;
    std::vector<std::string> files;

    explicit PluginInstall(int count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vekbenchXXXXXX").string();
        root = mkdtemp(pattern.data());
        plugins = root / "plugins";
        std::filesystem::create_directories(plugins);
        std::filesystem::permissions(plugins, std::filesystem::perms(0755));
        for (int i = 1; i <= count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%05d_p%d_v1%s.so", count - i, i,
                          i > 1 ? ("_d" + std::to_string(i - 1)).c_str() : "");
            const std::filesystem::path file = plugins / name;
            std::filesystem::copy_file(TEST_PLUGIN_PATH, file);
            std::filesystem::permissions(file, std::filesystem::perms(0644));
            files.push_back(file.string());
        }
    }
    ~PluginInstall() { std::filesystem::remove_all(root); }
};

void PluginDiscovery(benchmark::State& state)
{
    Framework framework;
    PluginInstall install(static_cast<int>(state.range(0)));
    setenv("XDG_CONFIG_HOME", (install.root / "config").c_str(), 1);
    wchar_t* argv[] = {nullptr};
    VEK::EnvData env(nullptr, "kalvora", "Kalvora", 0, argv, 3, 0, 0, 1, "", "kalvora", "Corvantis", 1UL,
                     wxString((install.root / "kalvora").wstring()));
    VEK::gVEK.envData = &env;
    VEK::PluginManager manager({L"kalvora", L"Corvantis"});
    for (auto _ : state) {
        manager.loadAndRegisterPlugins({install.plugins.wstring()});
        if (manager.loadedPlugins().size() != install.files.size())
            state.SkipWithError("not every plug-in registered");
        manager.unregisterAndUnloadAllPlugins();
    }
    VEK::gVEK.envData = nullptr;
}
BENCHMARK(PluginDiscovery)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void PluginDiscoveryReference(benchmark::State& state)
{
    PluginInstall install(static_cast<int>(state.range(0)));
    std::vector<void*> libraries;
    for (auto _ : state) {
        for (const std::string& file : install.files) {
            void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            benchmark::DoNotOptimize(dlsym(library, "createVEKplugin"));
            libraries.push_back(library);
        }
        for (void* library : libraries)
            dlclose(library);
        libraries.clear();
    }
}
BENCHMARK(PluginDiscoveryReference)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
