#pragma once
/// \file
/// VEK::ScriptEditorEvent: what a script editor panel sends each time the
/// user asks it to run its selected page (wxEVT_SCRIPT_EDITOR_RUN). The
/// flag tells whether a run took place and returned success; panels without
/// a Lua state of their own send it with the flag false so that their owner
/// can run the text itself. A command event: it travels on to the parents.

#include <wx/event.h>

namespace VEK {

class ScriptEditorEvent : public wxNotifyEvent {
public:
    ScriptEditorEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    ScriptEditorEvent(const ScriptEditorEvent& other) : wxNotifyEvent(other), scriptExecutedOK(other.scriptExecutedOK)
    {
    }
    ScriptEditorEvent& operator=(const ScriptEditorEvent&) = delete;
    wxEvent* Clone() const override { return new ScriptEditorEvent(*this); }

    /// True when a run took place and returned 0.
    bool scriptExecutedOK = true;

private:
    wxDECLARE_DYNAMIC_CLASS(ScriptEditorEvent);
};

} // namespace VEK

/// A run of a script editor's selected page was requested.
wxDECLARE_EVENT(wxEVT_SCRIPT_EDITOR_RUN, VEK::ScriptEditorEvent);
