// One keystroke in a 1,000- and a 10,000-line page of the script editor
// panel (run under xvfb-run): the insertion, the panel's modification
// handling (the modified state against the saved text, the tab's marker,
// the tool states); beside it the same insertion into a plain styled-text
// control with the same text. The keystroke's cost should not grow with
// the page.
#include "framework/scripteditor/ScriptEditor.h"
#include "widgets/bench/BenchToolkit.h"
#include "widgets/script/KQScriptControl.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/stc/stc.h>

namespace {

using wxUtils::bench::toolkitStarted;

wxString scriptLines(int lines)
{
    wxString text;
    for (int i = 0; i < lines; ++i)
        text << "local value" << i << " = compute(" << i << ", \"text\") -- line " << i << "\n";
    return text;
}

/// A shown frame holding the control under test.
struct ShownFrame {
    ShownFrame() : frame(new wxFrame(nullptr, wxID_ANY, "scripts", wxPoint(0, 0), wxSize(900, 700))) {}
    ~ShownFrame()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame;
};

/// Types one character at the middle of the text each iteration.
void typeAtMiddle(benchmark::State& state, wxStyledTextCtrl& control)
{
    control.GotoPos(control.GetLength() / 2);
    for (auto _ : state)
        control.AddText("x");
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_ScriptEditorKeystroke(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ShownFrame shown;
    auto* editor = new VEK::ScriptEditor(shown.frame, wxID_ANY);
    shown.frame->Show();
    VEK::ScriptEditor::EditorData* page = editor->getCurrentEditorData();
    page->control->SetText(scriptLines(static_cast<int>(state.range(0))));
    page->savedText = page->control->GetText();
    typeAtMiddle(state, *page->control);
}
BENCHMARK(BM_ScriptEditorKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainStyledTextKeystroke(benchmark::State& state)
{
    if (!toolkitStarted()) {
        state.SkipWithError("no display");
        return;
    }
    ShownFrame shown;
    auto* control = new wxStyledTextCtrl(shown.frame, wxID_ANY);
    control->SetLexer(wxSTC_LEX_LUA);
    control->SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    shown.frame->Show();
    control->SetText(scriptLines(static_cast<int>(state.range(0))));
    typeAtMiddle(state, *control);
}
BENCHMARK(BM_PlainStyledTextKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
