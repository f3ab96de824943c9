// Handing core items to Lua through the host's value forms, each beside a
// plain reference in the same run:
// - LuaPushJointList/n: the object list of n joints, one table per joint
//   with its ids, the host and its 75 functions (reference: the same number
//   of tables with the same 78 fields, built with Lua's C interface from
//   prepared keys and one prepared closure, no object looked at). The
//   counter lua_kb is the Lua memory the pushed list holds.
// - LuaPushAttribute: 100,000 pushes of one attribute table (59 fields),
//   each popped again (reference: the same table from prepared values).

#include "core/bench/BenchApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/objects/XTransformObjects.h"
#include "scenegraph/scene/Node.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

/// The host with the attribute writer open to the benchmark.
class BenchLuaHost : public KQX::XLuaScript {
public:
    using XLuaScript::XLuaScript;
    using XLuaScript::pushAttributeOnToStack;
};

/// n joints at the top of the scene, made in one change block.
KQutils::Vector<KQX::XObject> makeJoints(KQX::XScene& scene, int count)
{
    scene.CoreModule().Register(new KQX::XJointDef);
    KQX::XChangeBlock block(scene, L"joints");
    KQutils::Vector<KQX::XObject> joints;
    for (int i = 0; i < count; ++i)
        joints.emplace_back(scene.SceneGraph()->makeNode(L"Joint", L"joint" + std::to_wstring(i)));
    return joints;
}

/// Pushes a table of `fields` entries: the prepared keys at `keys` (a table
/// of strings 1..fields) each holding the prepared closure at `closure`.
void pushPlainTable(lua_State* L, int keys, int closure, int fields)
{
    lua_createtable(L, 0, fields);
    for (int f = 1; f <= fields; ++f) {
        lua_rawgeti(L, keys, f);
        lua_pushvalue(L, closure);
        lua_rawset(L, -3);
    }
}

/// Prepares `fields` distinct keys and one closure on `L`'s stack; answers
/// the index of the keys (the closure is one above).
int prepareKeysAndClosure(lua_State* L, int fields)
{
    lua_createtable(L, fields, 0);
    for (int f = 1; f <= fields; ++f) {
        lua_pushstring(L, ("field" + std::to_string(f)).c_str());
        lua_rawseti(L, -2, f);
    }
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    return lua_gettop(L) - 1;
}

void LuaPushJointList(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    const KQutils::Vector<KQX::XObject> joints = makeJoints(application.scene(), static_cast<int>(state.range(0)));
    BenchLuaHost host;
    LuaPlus::LuaState* lua = host.State();
    lua_State* L = lua->GetCState();
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    int held = 0;
    for (auto _ : state) {
        host.PushObjects(lua, joints);
        state.PauseTiming();
        held = lua_gc(L, LUA_GCCOUNT, 0) - before;
        lua_settop(L, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        state.ResumeTiming();
    }
    state.counters["lua_kb"] = held;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LuaPushJointList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void LuaPushJointListReference(benchmark::State& state)
{
    BenchLuaHost host;
    lua_State* L = host.State()->GetCState();
    constexpr int fields = 78; // ids, host and 75 functions
    const int keys = prepareKeysAndClosure(L, fields);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    const int count = static_cast<int>(state.range(0));
    int held = 0;
    for (auto _ : state) {
        lua_createtable(L, count, 0);
        for (int i = 1; i <= count; ++i) {
            pushPlainTable(L, keys, keys + 1, fields);
            lua_rawseti(L, -2, i);
        }
        state.PauseTiming();
        held = lua_gc(L, LUA_GCCOUNT, 0) - before;
        lua_settop(L, keys + 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
        state.ResumeTiming();
    }
    state.counters["lua_kb"] = held;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LuaPushJointListReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

constexpr int kAttributePushes = 100000;

void LuaPushAttribute(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    const KQutils::Vector<KQX::XObject> joints = makeJoints(application.scene(), 1);
    const KQX::XAttribute attribute = KQX::XJoint(joints[0]).TranslationX();
    BenchLuaHost host;
    LuaPlus::LuaState* lua = host.State();
    for (auto _ : state) {
        for (int i = 0; i < kAttributePushes; ++i) {
            host.pushAttributeOnToStack(lua, attribute);
            lua_settop(lua->GetCState(), 0);
        }
    }
}
BENCHMARK(LuaPushAttribute)->Unit(benchmark::kMillisecond);

void LuaPushAttributeReference(benchmark::State& state)
{
    BenchLuaHost host;
    lua_State* L = host.State()->GetCState();
    constexpr int fields = 59; // ids, host and 56 functions
    const int keys = prepareKeysAndClosure(L, fields);
    for (auto _ : state) {
        for (int i = 0; i < kAttributePushes; ++i) {
            pushPlainTable(L, keys, keys + 1, fields);
            lua_settop(L, keys + 1);
        }
    }
}
BENCHMARK(LuaPushAttributeReference)->Unit(benchmark::kMillisecond);

} // namespace
