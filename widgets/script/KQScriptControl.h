#pragma once
/// \file
/// wxUtils::KQScriptControl: the editor of Lua (and, with the other lexer,
/// Python) scripts: a TextControl with the lexers' keyword lists, completion
/// and call tips on, and a Lua syntax check. The check compiles the text in
/// a private Lua state without running it, marks the line of the first error
/// with a red indicator, and reports the outcome in a LuaSyntaxCheckEvent
/// sent at once to the control's handler. It runs on F9 and, for controls
/// created with `AutoCheckStyle`, one second after the text last changed.
///
/// Check results: 0 not checked (the completion list was open), 1 syntax
/// error, 2 no error, or whatever a pre-processor answered other than 2.

#include "widgets/script/TextControl.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <memory>

namespace LuaPlus {
class LuaStateOwner;
}

namespace wxUtils {

/// A step that may run before the Lua check: 2 lets the check go on, any
/// other result stops it (1 for a syntax error) with `message` set.
class LuaProcessor {
public:
    virtual int processLua(wxString* text, wxString* message) = 0;

protected:
    virtual ~LuaProcessor() = default;
};

/// The outcome of one check: the result as the command event's integer, the
/// message as its string, the check type (0 on request, 1 automatic) as its
/// extra long. Its object is the control.
class LuaSyntaxCheckEvent : public wxCommandEvent {
public:
    LuaSyntaxCheckEvent(wxEventType type = wxEVT_NULL, int id = 0, int result = 0,
                        const wxString& message = wxString(), long checkType = 0, wxObject* control = nullptr);
    LuaSyntaxCheckEvent(const LuaSyntaxCheckEvent&) = default;
    wxEvent* Clone() const override { return new LuaSyntaxCheckEvent(*this); }

    int getResult() const { return GetInt(); }
    void setResult(int result) { SetInt(result); }
    wxString getErrorMsg() const { return GetString(); }
    void setErrorMsg(const wxString& message) { SetString(message); }
    long getCheckType() const { return GetExtraLong(); }
    void setCheckType(long checkType) { SetExtraLong(checkType); }
};

} // namespace wxUtils

wxDECLARE_EVENT(wxUTILS_EVT_SYNTAX_CHECK_EVENT, wxUtils::LuaSyntaxCheckEvent);

namespace wxUtils {

class KQScriptControl : public TextControl, public LuaProcessor {
public:
    /// The window style bit that checks by itself after the text changes.
    static constexpr long AutoCheckStyle = 2;
    /// The lexers the control knows keyword lists for.
    static constexpr int PythonLexer = wxSTC_LEX_PYTHON;
    static constexpr int LuaLexer = wxSTC_LEX_LUA;
    enum CheckType { CheckOnRequest = 0, CheckAutomatic = 1 };
    enum CheckResult { NotChecked = 0, SyntaxError = 1, NoError = 2 };

    KQScriptControl();
    KQScriptControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQScriptControl");
    ~KQScriptControl() override;
    KQScriptControl(const KQScriptControl&) = delete;
    KQScriptControl& operator=(const KQScriptControl&) = delete;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "KQScriptControl");

    /// Selects the lexer and its keywords (Python 2, Lua 15, none for
    /// others), then checks automatically.
    void setSyntaxHighlighting(int lexer);
    int getSyntaxHighlighting() const { return m_lexer; }

    void setLuaDefaultColour(const wxColour& c) { setForegroundColour(11, c); }
    void setLuaCommentColour(const wxColour& c) { setForegroundColour(1, c); }
    void setLuaCommentLineColour(const wxColour& c) { setForegroundColour(2, c); }
    void setLuaLiteralStringColour(const wxColour& c) { setForegroundColour(8, c); }
    void setLuaReservedWordColour(const wxColour& c) { setForegroundColour(5, c); }
    void setLuaStringColour(const wxColour& c) { setForegroundColour(6, c); }
    void setLuaNumberColour(const wxColour& c) { setForegroundColour(4, c); }
    void setLuaOperatorColour(const wxColour& c) { setForegroundColour(10, c); }
    void setPythonDefaultColour(const wxColour& c) { setForegroundColour(0, c); }
    void setPythonCommentLineColour(const wxColour& c) { setForegroundColour(1, c); }
    void setPythonNumberColour(const wxColour& c) { setForegroundColour(2, c); }
    void setPythonStringColour(const wxColour& c) { setForegroundColour(3, c); }
    void setPythonCharacterColour(const wxColour& c) { setForegroundColour(4, c); }
    void setPythonWordColour(const wxColour& c) { setForegroundColour(5, c); }
    void setPythonTripleColour(const wxColour& c) { setForegroundColour(6, c); }
    void setPythonTripleDoubleColour(const wxColour& c) { setForegroundColour(7, c); }
    void setPythonClassNameColour(const wxColour& c) { setForegroundColour(8, c); }
    void setPythonDefinitionNameColour(const wxColour& c) { setForegroundColour(9, c); }
    void setPythonOperatorColour(const wxColour& c) { setForegroundColour(10, c); }
    void setPythonIdentifierColour(const wxColour& c) { setForegroundColour(11, c); }
    void setPythonCommentBlockColour(const wxColour& c) { setForegroundColour(12, c); }
    void setPythonStringEOLColour(const wxColour& c) { setForegroundColour(13, c); }
    /// Style 11 (table); at once the caret and the fold markers' background.
    void setTextColour(const wxColour& colour) override;

    /// The step run before the Lua check; not owned.
    void setPreProcessor(LuaProcessor* processor) { m_preProcessor = processor; }
    LuaProcessor* getPreProcessor() const { return m_preProcessor; }

    /// Checks with the stored pre-processor; `message` (may be null) gets the error.
    int checkSyntax(wxString* message, long checkType) { return checkSyntax(message, checkType, m_preProcessor); }
    int checkSyntax(wxString* message, long checkType, LuaProcessor* preProcessor);
    /// The line the last check or run error marked (from 0), or -1.
    int getMarkedLine() const { return m_markedLine; }
    /// Marks `line` (from 1) as the line an error happened on, the mark
    /// before it cleared, and brings it into view; a line outside the text
    /// only clears.
    void markErrorAt(int line);

    /// Only with the auto-check style: the wait after the last change.
    void setAutoCheckInterval(int milliseconds);
    void restartAutoCheckTimer();
    bool isAutoCheckPending() const { return m_timer && m_timer->IsRunning(); }

    /// Compiles the text without running it: 2 and an empty message, or 1
    /// and Lua's message ("[string \"Lua Syntax Error\"]:3: ...").
    int processLua(wxString* text, wxString* message) override;

protected:
    void initLexer() override { setSyntaxHighlighting(m_lexer); }
    void initIndentation() override;

    void onKeyPressed(wxKeyEvent& event);
    void onScriptChange(wxStyledTextEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onTimer(wxTimerEvent& event);
    void onShow(wxShowEvent& event);
    void fireSyntaxCheckEvent(int result, const wxString& message, long checkType);

private:
    /// Clears the previous mark and marks the line a Lua message names.
    void markErrorLine(const wxString& message);

    int m_lexer = LuaLexer;
    int m_markedLine = -1;
    std::unique_ptr<wxTimer> m_timer;
    LuaProcessor* m_preProcessor = nullptr;
    std::unique_ptr<LuaPlus::LuaStateOwner> m_lua;

    wxDECLARE_CLASS(KQScriptControl);
};

} // namespace wxUtils
