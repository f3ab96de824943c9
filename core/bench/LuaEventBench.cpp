// The Lua handlers of scene events, beside a plain reference in the same run:
// - LuaEventCommits/h: 1,000 commits of one attribute change on the active
//   scene with h handlers of "OnSceneChanged" (0 or 20); the difference of
//   the two is what the handlers add to the commits.
// - LuaEventFanOut: 1,000 notifications of "OnSceneChanged" to 20 handlers,
//   without commits (reference: the same 20 functions called 1,000 times
//   through Lua's C interface from a prepared array, each with a new empty
//   table, protected, result dropped). A notification holds its handler
//   list by a shared pointer instead of copying 20 references; that
//   took the fan-out from about 2.1 to about 1.1 times the reference.

#include "core/bench/BenchApplication.h"
#include "core/database/XChangeBlock.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/scene/Node.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kNotifications = 1000;
constexpr int kHandlers = 20;

/// Defines the global `handler(t)`, which counts its calls in `calls`.
constexpr const wchar_t* kHandlerScript = L"calls = 0; function handler(t) calls = calls + 1 end";

/// Registers `count` handlers of "OnSceneChanged" on the application's host
/// (the one function, added `count` times).
void addHandlers(int count)
{
    LuaPlus::LuaState* lua = KQX::XApplication::Instance().LuaScript().State();
    lua->DoString(kHandlerScript);
    lua->DoString(L"local s = app.scene(); for i = 1, " + std::to_wstring(count) +
                  L" do s:addEventHandler('OnSceneChanged', handler) end");
}

/// The calls the handlers counted.
int handlerCalls(LuaPlus::LuaState* lua) { return lua->GetGlobals().GetByName(L"calls").GetInteger(); }

void LuaEventCommits(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    KQX::XScene& scene = application.scene();
    sg::Node* node = nullptr;
    {
        KQX::XChangeBlock block(scene, L"make");
        node = scene.SceneGraph()->makeNode(L"Transform", L"moved");
    }
    db::FloatAttribute* translation = node->findAttribute(L"TranslationX")->asFloat();
    addHandlers(static_cast<int>(state.range(0)));
    float value = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kNotifications; ++i) {
            KQX::XChangeBlock block(scene, L"move");
            translation->setValue(value += 1.0f);
        }
    }
    state.counters["handler_calls_per_commit"] =
        double(handlerCalls(KQX::XApplication::Instance().LuaScript().State())) /
        double(state.iterations() * kNotifications);
}
BENCHMARK(LuaEventCommits)->Arg(0)->Arg(kHandlers)->Unit(benchmark::kMillisecond);

void LuaEventFanOut(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    addHandlers(kHandlers);
    KQX::XLuaScript& host = KQX::XApplication::Instance().LuaScript();
    for (auto _ : state)
        for (int i = 0; i < kNotifications; ++i)
            host.NotifySceneChanged();
    state.counters["handler_calls_per_notification"] =
        double(handlerCalls(host.State())) / double(state.iterations() * kNotifications);
}
BENCHMARK(LuaEventFanOut)->Unit(benchmark::kMillisecond);

void LuaEventFanOutReference(benchmark::State& state)
{
    KQX::XLuaScript host;
    LuaPlus::LuaState* lua = host.State();
    lua->DoString(kHandlerScript);
    lua_State* L = lua->GetCState();
    lua_createtable(L, kHandlers, 0);
    for (int h = 1; h <= kHandlers; ++h) {
        lua_getglobal(L, "handler");
        lua_rawseti(L, -2, h);
    }
    const int handlers = lua_gettop(L);
    for (auto _ : state)
        for (int i = 0; i < kNotifications; ++i)
            for (int h = 1; h <= kHandlers; ++h) {
                lua_rawgeti(L, handlers, h);
                lua_newtable(L);
                lua_pcall(L, 1, 1, 0);
                lua_settop(L, handlers);
            }
    state.counters["handler_calls_per_notification"] =
        double(handlerCalls(lua)) / double(state.iterations() * kNotifications);
}
BENCHMARK(LuaEventFanOutReference)->Unit(benchmark::kMillisecond);

} // namespace
