// Reading the arguments of a three-argument Lua call in method form (the
// receiver table below them, the dispatcher's copy of it on top), 100,000
// times, each beside a plain reference in the same run:
// - LuaReadStringStringFloat: (string, string, float) through the typed
//   argument reader (reference: the count check, type tests and the UTF-8
//   to wide conversion written directly against Lua's C interface).
// - LuaReadVectorVectorFloat: (Vector3, Vector3, float), the two vector
//   tables converted with the vector form (reference: the same tests and
//   field reads directly).
// - LuaSceneVectorCalls: 100,000 calls of the scene function
//   `S:vector(1, 2, 3)` from a Lua loop: the whole call (dispatch, the scene
//   read from its table, three numbers, the value table pushed back)
//   (reference: the same loop calling a plain C function that reads the
//   receiver's host and scene id and three numbers, and returns a table
//   with the same five data fields).
// The counter allocs_per_call is the number of allocations per call.

#include "core/application/XScriptBase.h"
#include "core/bench/BenchApplication.h"
#include "core/lua/XLuaScript.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kCalls = 100000;

/// The script base with its typed readers open to the benchmark.
class BenchReader : public KQX::XScriptBase {
public:
    using XScriptBase::extractLuaArguments;
};

/// Pushes a receiver table, the call's arguments (`pushArguments`) and the
/// copy of the receiver, as the dispatcher leaves a method call's stack.
template <typename Push>
void pushMethodCall(lua_State* L, Push pushArguments)
{
    lua_settop(L, 0);
    lua_newtable(L);
    pushArguments(L);
    lua_pushvalue(L, 1);
}

void pushVector(lua_State* L, double x, double y, double z)
{
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, z);
    lua_setfield(L, -2, "z");
}

void pushStrings(lua_State* L)
{
    lua_pushstring(L, "joint|hip");
    lua_pushstring(L, "TranslationX");
    lua_pushnumber(L, 2.5);
}

void pushVectors(lua_State* L)
{
    pushVector(L, 1, 2, 3);
    pushVector(L, 4, 5, 6);
    lua_pushnumber(L, 0.5);
}

void reportAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs_per_call"] = static_cast<double>(KQX::bench::AllocationsSoFar() - before) /
                                        (static_cast<double>(state.iterations()) * kCalls);
}

/// The plain reading's count check: at most one surplus argument.
void checkCount(lua_State* L, int declared)
{
    if (lua_gettop(L) - 2 > declared + 1)
        luaL_argerror(L, declared + 1, "Too many arguments");
}

void LuaReadStringStringFloat(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaPlus::LuaState* lua = KQX::XApplication::Instance().LuaScript().State();
    pushMethodCall(lua->GetCState(), pushStrings);
    const BenchReader reader;
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            std::wstring path;
            std::wstring name;
            float value = 0.0f;
            reader.extractLuaArguments(lua, true, path, name, value);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(name.data());
        }
    }
    reportAllocations(state, before);
}
BENCHMARK(LuaReadStringStringFloat)->Unit(benchmark::kMillisecond);

void LuaReadStringStringFloatReference(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    lua_State* L = KQX::XApplication::Instance().LuaScript().State()->GetCState();
    pushMethodCall(L, pushStrings);
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            std::wstring path;
            std::wstring name;
            float value = 0.0f;
            checkCount(L, 3);
            if (lua_type(L, 2) == LUA_TSTRING)
                path = KQutils::stringToWstring(lua_tostring(L, 2));
            if (lua_type(L, 3) == LUA_TSTRING)
                name = KQutils::stringToWstring(lua_tostring(L, 3));
            if (lua_type(L, 4) == LUA_TNUMBER)
                value = static_cast<float>(lua_tonumber(L, 4));
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(name.data());
        }
    }
    reportAllocations(state, before);
}
BENCHMARK(LuaReadStringStringFloatReference)->Unit(benchmark::kMillisecond);

void LuaReadVectorVectorFloat(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaPlus::LuaState* lua = KQX::XApplication::Instance().LuaScript().State();
    pushMethodCall(lua->GetCState(), pushVectors);
    const BenchReader reader;
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            KQX::XVector3 from;
            KQX::XVector3 to;
            float weight = 0.0f;
            reader.extractLuaArguments(lua, true, from, to, weight);
            benchmark::DoNotOptimize(from);
            benchmark::DoNotOptimize(to);
            benchmark::DoNotOptimize(weight);
        }
    }
    reportAllocations(state, before);
}
BENCHMARK(LuaReadVectorVectorFloat)->Unit(benchmark::kMillisecond);

void LuaReadVectorVectorFloatReference(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    lua_State* L = KQX::XApplication::Instance().LuaScript().State()->GetCState();
    pushMethodCall(L, pushVectors);
    const auto readVector = [L](int index, KQX::XVector3& out) {
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        const char* keys[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            lua_getfield(L, index, keys[k]);
            if (lua_type(L, -1) == LUA_TNUMBER)
                xyz[k] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        out.Set(xyz[0], xyz[1], xyz[2]);
    };
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            KQX::XVector3 from;
            KQX::XVector3 to;
            float weight = 0.0f;
            checkCount(L, 3);
            if (lua_type(L, 4) == LUA_TNUMBER)
                weight = static_cast<float>(lua_tonumber(L, 4));
            if (lua_istable(L, 2) && lua_istable(L, 3)) {
                readVector(2, from);
                readVector(3, to);
            }
            benchmark::DoNotOptimize(from);
            benchmark::DoNotOptimize(to);
            benchmark::DoNotOptimize(weight);
        }
    }
    reportAllocations(state, before);
}
BENCHMARK(LuaReadVectorVectorFloatReference)->Unit(benchmark::kMillisecond);

constexpr const wchar_t* kVectorLoop = L"local S = app.scene(); for i = 1, 100000 do S:vector(1, 2, 3) end";

void LuaSceneVectorCalls(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaPlus::LuaState* lua = KQX::XApplication::Instance().LuaScript().State();
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state)
        lua->DoString(kVectorLoop);
    reportAllocations(state, before);
}
BENCHMARK(LuaSceneVectorCalls)->Unit(benchmark::kMillisecond);

/// The reference's function: reads the receiver's host and scene id and
/// three numbers after it, and returns a table with x, y, z, the scene id
/// and the host, as the scene function's value table holds them.
int plainVector(lua_State* L)
{
    lua_getfield(L, 1, "__object");
    void* host = lua_touserdata(L, -1);
    lua_getfield(L, 1, "__sceneID");
    const lua_Number sceneID = lua_tonumber(L, -1);
    lua_pop(L, 2);
    const lua_Number x = lua_tonumber(L, 2), y = lua_tonumber(L, 3), z = lua_tonumber(L, 4);
    lua_createtable(L, 0, 5);
    lua_pushnumber(L, x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, y);
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, z);
    lua_setfield(L, -2, "z");
    lua_pushnumber(L, sceneID);
    lua_setfield(L, -2, "__sceneID");
    lua_pushlightuserdata(L, host);
    lua_setfield(L, -2, "__object");
    return 1;
}

void LuaSceneVectorCallsReference(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaPlus::LuaState* lua = KQX::XApplication::Instance().LuaScript().State();
    lua_register(lua->GetCState(), "plainVector", plainVector);
    const long long before = KQX::bench::AllocationsSoFar();
    for (auto _ : state)
        lua->DoString(L"local S = {__sceneID = 1, __object = app.scene().__object}; "
                      L"for i = 1, 100000 do plainVector(S, 1, 2, 3) end");
    reportAllocations(state, before);
}
BENCHMARK(LuaSceneVectorCallsReference)->Unit(benchmark::kMillisecond);

} // namespace
