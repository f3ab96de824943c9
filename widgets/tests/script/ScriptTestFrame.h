#pragma once
/// \file
/// A frame holding one script control, shown and focused by a real click,
/// with the syntax-check events it sent (for the script editor's GUI tests).

#include "widgets/script/KQScriptControl.h"
#include "widgets/tests/GuiHarness.h"

#include <wx/frame.h>

#include <vector>

namespace wxUtils::test {

class ScriptTestFrame {
public:
    explicit ScriptTestFrame(long style = 0)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "script", wxPoint(60, 60), wxSize(560, 320));
        control = new KQScriptControl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
        control->Bind(wxUTILS_EVT_SYNTAX_CHECK_EVENT, [this](LuaSyntaxCheckEvent& event) {
            checks.push_back({event.getResult(), event.getErrorMsg(), event.getCheckType()});
        });
    }
    ~ScriptTestFrame() { frame->Destroy(); }
    ScriptTestFrame(const ScriptTestFrame&) = delete;
    ScriptTestFrame& operator=(const ScriptTestFrame&) = delete;

    /// Shows the frame and clicks into the control at the end of its text.
    void showAndFocus()
    {
        frame->Show();
        settleUntil([&] { return control->IsShownOnScreen(); });
        settleFor(200);
        input.click(*control, wxPoint(control->GetClientSize().x - 20, control->GetClientSize().y - 10));
        control->DocumentEnd();
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        input.simulator().Char(code, modifiers);
        settleFor(80);
    }
    /// Types one character at a time, as a user does.
    void type(const wxString& text)
    {
        for (const wxUniChar c : text) {
            input.simulator().Text(wxString(c).utf8_str());
            settleFor(40);
        }
        settleFor(100);
    }

    struct Check {
        int result;
        wxString message;
        long type;
    };
    wxFrame* frame = nullptr;
    KQScriptControl* control = nullptr;
    std::vector<Check> checks;
    UserInput input;
};

} // namespace wxUtils::test
