// Ordinary matching over a text of 1 MB through the bounded string functions
// of LuaStateOwner (argument 0) beside Lua 5.1's own in the same kind of
// state (argument 1), and how long the bounded ones take to give up on a pattern
// that backtracks without end.

#include "platform/luaplus/LuaState.h"

#include <lua5.1/lua.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// The matching functions of Lua's own string library, put into `L` in
/// place of the bounded ones: C functions without upvalues belong to no
/// state.
void useLuasOwnFunctions(lua_State* L)
{
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    lua_getglobal(plain, "string");
    lua_getglobal(L, "string");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(plain, -1, name);
        lua_pushcfunction(L, lua_tocfunction(plain, -1));
        lua_setfield(L, -2, name);
        lua_pop(plain, 1);
    }
    lua_pop(L, 1);
    lua_close(plain);
}

/// A state with `text` (about 1 MB of comma-separated words and numbers) and
/// the string functions of the kind asked for; both kinds share the
/// program's allocator, so only the matching differs.
class BenchState {
public:
    explicit BenchState(bool lua)
    {
        if (lua)
            useLuasOwnFunctions(L());
        luaL_dostring(L(), R"(
            local row = {}
            for i = 1, 12 do row[i] = (i % 3 == 0) and tostring(i * 7919) or ('word' .. i) end
            local line = table.concat(row, ',') .. '\n'
            text = string.rep(line, math.floor(1000000 / #line))
        )");
    }

    lua_State* L() { return m_owner->GetCState(); }

private:
    LuaPlus::LuaStateOwner m_owner;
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
