// Ordinary matching over a text of 1 MB through the bounded string functions
// of LuaStateOwner (argument 0) beside Lua 5.1's own in a plain state
// (argument 1), and how long the bounded ones take to give up on a pattern
// that backtracks without end.

#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// A state with `text` (about 1 MB of comma-separated words and numbers) and
/// the string functions of the kind asked for.
class BenchState {
public:
    explicit BenchState(bool lua)
    {
        if (lua) {
            m_plain = luaL_newstate();
            luaL_openlibs(m_plain);
        } else {
            m_owner = std::make_unique<LuaPlus::LuaStateOwner>();
        }
        luaL_dostring(L(), R"(
            local row = {}
            for i = 1, 12 do row[i] = (i % 3 == 0) and tostring(i * 7919) or ('word' .. i) end
            local line = table.concat(row, ',') .. '\n'
            text = string.rep(line, math.floor(1000000 / #line))
        )");
    }
    ~BenchState()
    {
        if (m_plain)
            lua_close(m_plain);
    }
    BenchState(const BenchState&) = delete;
    BenchState& operator=(const BenchState&) = delete;

    lua_State* L() const { return m_plain ? m_plain : (*m_owner)->GetCState(); }

private:
    std::unique_ptr<LuaPlus::LuaStateOwner> m_owner;
    lua_State* m_plain = nullptr;
};

void runChunk(benchmark::State& state, const char* chunk)
{
    BenchState lua(state.range(0) == 1);
    lua_State* L = lua.L();
    if (luaL_loadstring(L, chunk) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
    }
}

void BM_CsvSplit(benchmark::State& state)
{
    runChunk(state, "local n = 0 for field in string.gmatch(text, '([^,\\n]*)') do n = n + 1 end");
}
BENCHMARK(BM_CsvSplit)->ArgName("lua")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WordGmatch(benchmark::State& state)
{
    runChunk(state, "local n = 0 for word in string.gmatch(text, '%a+') do n = n + 1 end");
}
BENCHMARK(BM_WordGmatch)->ArgName("lua")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WhitespaceGsub(benchmark::State& state) { runChunk(state, "local out = string.gsub(text, '[,%s]+', ' ')"); }
BENCHMARK(BM_WhitespaceGsub)->ArgName("lua")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindNumbers(benchmark::State& state)
{
    runChunk(state, "local at, n = 1, 0 while true do local s, e = string.find(text, '%d+', at) "
                    "if not s then break end n, at = n + 1, e + 1 end");
}
BENCHMARK(BM_FindNumbers)->ArgName("lua")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Ours only: the time until the step budget stops "a?" * 40 .. "a" * 40.
void BM_BacktrackingGivesUp(benchmark::State& state)
{
    runChunk(state, "assert(not pcall(string.find, string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40)))");
}
BENCHMARK(BM_BacktrackingGivesUp)->ArgName("lua")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
