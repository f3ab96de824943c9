// The Lua check of a 10,000-line script in a script control (run under
// xvfb-run): the whole check (clearing the mark, colouring, compiling,
// reporting) and the compile alone, beside luaL_loadbuffer on a fresh state.
#include "widgets/script/KQScriptControl.h"

#include "widgets/bench/BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <lua5.1/lua.hpp>

#include <string>

namespace {

using wxUtils::bench::toolkitStarted;
using wxUtils::KQScriptControl;

// Times the checking of one generated Lua script at three depths: the control's checkSyntax, its
// processLua alone, and luaL_loadbuffer with no control. The script repeats a block of four lines,
// so index 4 opens function f4, 5 and 6 are its local assignments and 7 is its end; 10,000 divides
// by 4, so the last function is closed too. ScriptFixture puts this text into a control and needs
// the toolkit started first.
std::string tenThousandLines()
{
    std::string script;
    for (int i = 0; i < 10000; ++i)
        script += i % 4 == 0 ? "function f" + std::to_string(i) + "(a, b)\n"
                  : i % 4 == 3 ? "end\n"
                               : "  local x = a * " + std::to_string(i) + " + b -- a comment\n";
    return script;
}

struct ScriptFixture {
    wxFrame* frame = nullptr;
    KQScriptControl* control = nullptr;
    ScriptFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "script", wxPoint(0, 0), wxSize(600, 400));
        control = new KQScriptControl(frame, wxID_ANY);
        control->SetText(tenThousandLines());
    }
    // The control is the frame's child window and is destroyed with it.
    ~ScriptFixture() { frame->Destroy(); }
    ScriptFixture(const ScriptFixture&) = delete;
    ScriptFixture& operator=(const ScriptFixture&) = delete;
};

void BM_ScriptControlCheck(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ScriptFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.control->checkSyntax(nullptr, KQScriptControl::CheckOnRequest));
}
BENCHMARK(BM_ScriptControlCheck)->Unit(benchmark::kMillisecond);

void BM_ScriptControlCompileOnly(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ScriptFixture fixture;
    // Fetched once before the loop, so the timing leaves out reading the text from the control.
    wxString text = fixture.control->GetText();
    wxString message;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.control->processLua(&text, &message));
}
BENCHMARK(BM_ScriptControlCompileOnly)->Unit(benchmark::kMillisecond);

void BM_LoadBufferReference(benchmark::State& state)
{
    const std::string script = tenThousandLines();
    lua_State* lua = luaL_newstate();
    for (auto _ : state) {
        // Compiles the chunk without running it, and leaves either the function or an error
        // message on the stack.
        benchmark::DoNotOptimize(luaL_loadbuffer(lua, script.data(), script.size(), "reference"));
        // Drops that value; otherwise the stack would grow by one slot each pass.
        lua_settop(lua, 0);
    }
    lua_close(lua);
}
BENCHMARK(BM_LoadBufferReference)->Unit(benchmark::kMillisecond);

} // namespace
