// The value and transform functions of the Lua API in a Lua loop, each
// beside the same core calls made from C++ in the same run:
// - LuaVectorAdd: 100,000 `v:add(w)` (reference: XVector3::Add);
// - LuaMatrixMultiply: 100,000 `m:multiply(n)` (reference: XMatrix::Multiply);
// - LuaSkeletonFrames: a 60-joint skeleton, 1,000 frames of `setRotation`
//   and `worldTranslation` on every joint, each call making its tables
//   (reference: XTransform::SetRotationEulerAngles and WorldTranslation).
// - LuaAttributeSetGet: 100,000 `attr:set(v)` and 100,000 `attr:get()` on a
//   Float attribute with a linear unit (reference: XAttribute::SetFloat and
//   Float), in one change block per run.
// Every Lua function call reads its receiver and arguments from tables,
// writes its result back and builds a new table; the ratio to the
// reference is the cost of that boundary.

#include "core/bench/BenchApplication.h"
#include "core/bench/BenchSkeleton.h"
#include "core/database/XChangeBlock.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XTransform.h"
#include "core/values/XMatrix.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kValueCalls = 100000;
constexpr int kSkeletonFrames = 1000;

/// A Lua chunk compiled once on a host of its own, with "S" the active
/// scene's table and "joints" (when given) an array of joint tables.
class LuaLoop {
public:
    LuaLoop(KQX::XScene& scene, const std::string& body, const std::vector<KQX::XJoint>& joints = {})
    {
        LuaPlus::LuaState* state = m_host.State();
        lua_State* L = state->GetCState();
        m_host.PushScene(state, scene);
        lua_setglobal(L, "S");
        KQutils::Vector<KQX::XObject> objects(joints.begin(), joints.end());
        m_host.PushObjects(state, objects);
        lua_setglobal(L, "joints");
        if (luaL_loadstring(L, body.c_str()) != 0)
            throw std::runtime_error(lua_tostring(L, -1));
        m_chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    /// Runs the chunk once; false (the message left in `error`) when it raised.
    bool run(std::string& error)
    {
        lua_State* L = m_host.State()->GetCState();
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        if (lua_pcall(L, 0, 0, 0) == 0)
            return true;
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }

private:
    KQX::XLuaScript m_host;
    int m_chunk = LUA_NOREF;
};

void runLoop(benchmark::State& state, LuaLoop& loop, KQX::XScene* scene = nullptr)
{
    std::string error;
    for (auto _ : state) {
        std::optional<KQX::XChangeBlock> block;
        if (scene)
            block.emplace(*scene, L"frames");
        if (!loop.run(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void LuaVectorAdd(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaLoop loop(application.scene(), "local v, w = S:vector(0, 0, 0), S:vector(1e-3, 2e-3, 3e-3)\n"
                                      "for i = 1, " +
                                          std::to_string(kValueCalls) + " do v:add(w) end");
    runLoop(state, loop);
}
BENCHMARK(LuaVectorAdd)->Unit(benchmark::kMillisecond);

void LuaVectorAddReference(benchmark::State& state)
{
    for (auto _ : state) {
        KQX::XVector3 v, w(1e-3f, 2e-3f, 3e-3f);
        for (int i = 0; i < kValueCalls; ++i) {
            v.Add(w);
            benchmark::DoNotOptimize(v);
        }
    }
}
BENCHMARK(LuaVectorAddReference)->Unit(benchmark::kMillisecond);

void LuaMatrixMultiply(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    LuaLoop loop(application.scene(), "local m, n = S:matrix(), S:matrix():rotateZ(1e-3)\n"
                                      "for i = 1, " +
                                          std::to_string(kValueCalls) + " do m:multiply(n) end");
    runLoop(state, loop);
}
BENCHMARK(LuaMatrixMultiply)->Unit(benchmark::kMillisecond);

void LuaMatrixMultiplyReference(benchmark::State& state)
{
    for (auto _ : state) {
        KQX::XMatrix m, n;
        n.RotateZ(1e-3f);
        for (int i = 0; i < kValueCalls; ++i) {
            m.Multiply(n);
            benchmark::DoNotOptimize(m);
        }
    }
}
BENCHMARK(LuaMatrixMultiplyReference)->Unit(benchmark::kMillisecond);

void LuaSkeletonFrames(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    application.scene().CoreModule().Register(new KQX::XJointDef); // the joint tables carry their functions
    const std::vector<KQX::XJoint> joints = KQX::bench::buildSkeleton(application.scene());
    LuaLoop loop(application.scene(),
                 "for frame = 1, " + std::to_string(kSkeletonFrames) +
                     " do\n"
                     "  local angle = frame % 90\n"
                     "  for _, joint in ipairs(joints) do\n"
                     "    joint:setRotation(S:vector(angle, 0, 0))\n"
                     "    local p = joint:worldTranslation()\n"
                     "  end\n"
                     "end",
                 joints);
    runLoop(state, loop, &application.scene());
    state.SetItemsProcessed(state.iterations() * kSkeletonFrames * static_cast<int64_t>(joints.size()));
}
BENCHMARK(LuaSkeletonFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void LuaSkeletonFramesReference(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    application.scene().CoreModule().Register(new KQX::XJointDef);
    std::vector<KQX::XJoint> joints = KQX::bench::buildSkeleton(application.scene());
    constexpr float radiansPerDegree = 0.017453292f;
    for (auto _ : state) {
        KQX::XChangeBlock block(application.scene(), L"frames");
        for (int frame = 1; frame <= kSkeletonFrames; ++frame) {
            const float angle = static_cast<float>(frame % 90) * radiansPerDegree;
            for (KQX::XJoint& joint : joints) {
                joint.SetRotationEulerAngles(KQX::XVector3(angle, 0.0f, 0.0f));
                benchmark::DoNotOptimize(joint.WorldTranslation());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSkeletonFrames * static_cast<int64_t>(joints.size()));
}
BENCHMARK(LuaSkeletonFramesReference)->Unit(benchmark::kMillisecond)->Iterations(3);

void LuaAttributeSetGet(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    {
        KQX::XChangeBlock block(application.scene(), L"make");
        application.scene().CreateObject(L"Transform").SetName(L"moved");
    }
    LuaLoop loop(application.scene(), "local a = S:object('moved'):attribute('TranslationX')\n"
                                      "local v = 0\n"
                                      "for i = 1, " +
                                          std::to_string(kValueCalls) +
                                          " do a:set(i * 1e-3) v = v + a:get() end");
    runLoop(state, loop, &application.scene());
}
BENCHMARK(LuaAttributeSetGet)->Unit(benchmark::kMillisecond);

void LuaAttributeSetGetReference(benchmark::State& state)
{
    KQX::bench::ApplicationScope application;
    KQX::XObject object;
    {
        KQX::XChangeBlock block(application.scene(), L"make");
        object = application.scene().CreateObject(L"Transform");
    }
    KQX::XAttribute attribute(object, L"TranslationX");
    for (auto _ : state) {
        KQX::XChangeBlock block(application.scene(), L"frames");
        float sum = 0.0f;
        for (int i = 1; i <= kValueCalls; ++i) {
            attribute.SetFloat(static_cast<float>(i) * 1e-3f);
            sum += attribute.Float();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(LuaAttributeSetGetReference)->Unit(benchmark::kMillisecond);

} // namespace
