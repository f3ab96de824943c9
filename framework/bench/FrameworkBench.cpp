// The framework's two hot paths beside plain references in the same run:
// - logging 100k lines with one Lua handler of "LOG_INFO" (file and event),
//   beside writing the same lines to a file and calling the Lua handler
//   directly for each;
// - raising an event with 20 (and 80) function handlers 100k times, beside
//   a Lua loop calling the same functions with the same parameter.

#include "framework/app/VEKglobals.h"
#include "framework/autocomplete/AutoCompleteManager.h"
#include "framework/log/Logger.h"
#include "framework/script/ScriptManager.h"
#include "platform/kqutils/StringUtils.h"

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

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

} // namespace
