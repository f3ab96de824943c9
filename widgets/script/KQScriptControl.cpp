/*
 * Compiles the editor's text in a private Lua state and turns Lua's error message into a squiggle
 * under the failing line. F9, a change of lexer and a one-shot timer all lead to checkSyntax,
 * which clears the old mark, runs the optional pre-processor and then processLua, and marks the
 * line that the message names. Text changes restart the timer, while losing the focus or being
 * hidden stops it. The timer exists only when Create was given AutoCheckStyle, so methods that can
 * be called without that style test it for null.
 */
#include "widgets/script/KQScriptControl.h"

#include "platform/luaplus/LuaState.h"
#include "widgets/GUIServices.h"

#include <wx/regex.h>

#include <algorithm>

#include <lua5.1/lua.hpp>

wxDEFINE_EVENT(wxUTILS_EVT_SYNTAX_CHECK_EVENT, wxUtils::LuaSyntaxCheckEvent);

namespace wxUtils {

wxIMPLEMENT_CLASS(KQScriptControl, TextControl);

namespace {

constexpr const char* PythonKeywords =
    "and del for is raise assert elif from lambda return break else global not try class except if or while "
    "continue exec import pass yield def finally in print";
constexpr const char* LuaKeywords =
    "and end in repeat break false local return do for nil then else function not true elseif if or until while";
/// Lua names the chunk in its messages: [string "Lua Syntax Error"]:3: ...
constexpr const char* ChunkName = "Lua Syntax Error";
// checkSyntax and markErrorAt share this indicator, so each of them also removes a mark left by
// the other.
constexpr int ErrorIndicator = 0;
/// The Lua lexer's default, identifier, keyword, character, preprocessor,
/// operator and second to sixth keyword styles.
constexpr int CompletionStyles[] = {0, 11, 5, 7, 9, 10, 13, 14, 15, 16, 17};

} // namespace

LuaSyntaxCheckEvent::LuaSyntaxCheckEvent(wxEventType type, int id, int result, const wxString& message,
                                         long checkType, wxObject* control)
    : wxCommandEvent(type, id)
{
    SetInt(result);
    SetString(message);
    SetExtraLong(checkType);
    SetEventObject(control);
}

KQScriptControl::KQScriptControl() = default;

KQScriptControl::KQScriptControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

KQScriptControl::~KQScriptControl()
{
    if (m_timer)
        m_timer->Stop();
}

bool KQScriptControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
{
    // The base Create calls initLexer, which already runs a first automatic check. A handler bound
    // before Create therefore gets an event while m_timer is still null.
    if (!TextControl::Create(parent, id, pos, size, style, name))
        return false;
    applySyntaxHighlighting();
    enableCallTips(true);
    showCallTipOnDwell(true);
    for (const int completionStyle : CompletionStyles)
        addAutoCompleteStyle(completionStyle);
    enableAutoComplete(true);
    highlightBraces(true);
    enableFolding(false, 3);
    if (style & AutoCheckStyle) {
        const wxWindowID timerId = NewControlId();
        m_timer = std::make_unique<wxTimer>(this, timerId);
        Bind(wxEVT_TIMER, &KQScriptControl::onTimer, this, timerId);
        Bind(wxEVT_KILL_FOCUS, &KQScriptControl::onKillFocus, this);
        Bind(wxEVT_SHOW, &KQScriptControl::onShow, this);
        Bind(wxEVT_STC_MODIFIED, &KQScriptControl::onScriptChange, this, GetId());
        // Colouring and indicator changes, which each check makes itself, are masked out here, so
        // that a check does not report its own work as a modification.
        SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
        setAutoCheckInterval(1000);
    }
    Bind(wxEVT_KEY_DOWN, &KQScriptControl::onKeyPressed, this);
    return true;
}

void KQScriptControl::initIndentation()
{
    autoIndent(true);
    TextControl::initIndentation();
}

void KQScriptControl::setSyntaxHighlighting(int lexer)
{
    m_lexer = lexer;
    SetLexer(lexer);
    SetKeyWords(0, lexer == PythonLexer ? PythonKeywords : lexer == LuaLexer ? LuaKeywords : "");
    checkSyntax(nullptr, CheckAutomatic);
}

void KQScriptControl::setTextColour(const wxColour& colour)
{
    setForegroundColour(11, colour);
    SetCaretForeground(colour);
    setFoldMarkerColours(nullptr, &colour);
}

int KQScriptControl::checkSyntax(wxString* message, long checkType, LuaProcessor* preProcessor)
{
    wxString localMessage;
    wxString& text = message ? *message : localMessage;
    text.clear();
    // This test comes before anything is touched, so an open completion list leaves the previous
    // mark and m_markedLine as they were.
    if (AutoCompActive()) {
        fireSyntaxCheckEvent(NotChecked, text, checkType);
        return NotChecked;
    }
    const GUIServices& services = *GUIServices::getInstance();
    // Styles 9 and 18 are set directly in the editor and not in the style table.
    // applySyntaxHighlighting overwrites them, and the next check puts them back.
    StyleSetForeground(9, services.getColour(GUIServices::ControlDisabledText));
    StyleSetForeground(18, services.getColour(GUIServices::ControlText));
    StyleSetBackground(18, services.getColour(GUIServices::ControlMixedBackground));
    IndicatorSetStyle(ErrorIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(ErrorIndicator, *wxRED);
    SetIndicatorCurrent(ErrorIndicator);
    IndicatorClearRange(0, GetLength());
    m_markedLine = -1;
    Colourise(0, -1);

    // The pre-processor works on this copy, so the editor's text stays unchanged. Lua then
    // compiles the processed copy and its line numbers count in that, so a pre-processor has to
    // keep the line breaks for the mark to hit the right line.
    wxString script = GetText();
    if (preProcessor) {
        const int result = preProcessor->processLua(&script, &text);
        if (result != NoError)
            return result;
    }
    const int result = processLua(&script, &text);
    if (result == SyntaxError)
        markErrorLine(text);
    Refresh(false);
    fireSyntaxCheckEvent(result, text, checkType);
    return result;
}

void KQScriptControl::markErrorLine(const wxString& message)
{
    // Finds the first number between two colons that has text after it: a message with "]:3:
    // unexpected" gives 3, which becomes line index 2. A message without such a number, or with
    // one beyond the text, marks nothing.
    static const wxRegEx lineNumber("(:)(\\d+)(:)(.+)", wxRE_ADVANCED);
    if (!lineNumber.Matches(message))
        return;
    long number = 0;
    if (!lineNumber.GetMatch(message, 2).ToLong(&number) || number < 1 || number > GetLineCount())
        return;
    m_markedLine = static_cast<int>(number - 1);
    const int start = PositionFromLine(m_markedLine);
    IndicatorFillRange(start, GetLineEndPosition(m_markedLine) - start);
}

void KQScriptControl::markErrorAt(int line)
{
    IndicatorSetStyle(ErrorIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(ErrorIndicator, *wxRED);
    SetIndicatorCurrent(ErrorIndicator);
    IndicatorClearRange(0, GetLength());
    m_markedLine = -1;
    if (line >= 1 && line <= GetLineCount()) {
        m_markedLine = line - 1;
        const int start = PositionFromLine(m_markedLine);
        IndicatorFillRange(start, GetLineEndPosition(m_markedLine) - start);
        EnsureVisibleEnforcePolicy(m_markedLine);
        ScrollToLine(std::max(0, m_markedLine - LinesOnScreen() / 2));
    }
    Refresh(false);
}

int KQScriptControl::processLua(wxString* text, wxString* message)
{
    // The state is made on the first check and kept, so later checks do not pay for creating it
    // again.
    if (!m_lua)
        m_lua = std::make_unique<LuaPlus::LuaStateOwner>();
    lua_State* state = m_lua->Get()->GetCState();
    const int top = lua_gettop(state);
    const wxScopedCharBuffer utf8 = text->utf8_str();
    const int status = luaL_loadbuffer(state, utf8.data(), utf8.length(), ChunkName);
    if (status == 0) {
        message->clear();
    } else {
        const char* error = lua_tostring(state, -1);
        *message = error ? wxString::FromUTF8(error) : wxString();
    }
    // luaL_loadbuffer leaves either the compiled chunk or the message on the stack. Restoring the
    // old top drops it, since the state is reused and would otherwise grow with each check. The
    // message has been copied by now, because its pointer may not outlive the stack entry.
    lua_settop(state, top);
    return status == 0 ? NoError : SyntaxError;
}

void KQScriptControl::fireSyntaxCheckEvent(int result, const wxString& message, long checkType)
{
    // ProcessEvent runs the handlers at once, so they have finished before checkSyntax returns to
    // its caller.
    LuaSyntaxCheckEvent event(wxUTILS_EVT_SYNTAX_CHECK_EVENT, GetId(), result, message, checkType, this);
    GetEventHandler()->ProcessEvent(event);
}

void KQScriptControl::setAutoCheckInterval(int milliseconds)
{
    if (!m_timer)
        return;
    // wxTimer takes a new interval only through Start, so an idle timer is started and stopped
    // again just to store the value for restartAutoCheckTimer. A running one begins its wait anew.
    const bool running = m_timer->IsRunning();
    m_timer->Start(milliseconds, wxTIMER_ONE_SHOT);
    if (!running)
        m_timer->Stop();
}

void KQScriptControl::restartAutoCheckTimer()
{
    // The -1 reuses the stored interval, and starting a running timer restarts its wait. With 1000
    // ms and changes at 0, 400 and 900 ms, the single check comes at 1900 ms.
    if (m_timer)
        m_timer->Start(-1, wxTIMER_ONE_SHOT);
}

void KQScriptControl::onKeyPressed(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F9)
        checkSyntax(nullptr, CheckOnRequest);
    event.Skip();
}

void KQScriptControl::onScriptChange(wxStyledTextEvent& event)
{
    if (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
        restartAutoCheckTimer();
    event.Skip();
}

void KQScriptControl::onKillFocus(wxFocusEvent& event)
{
    // This handler is bound only together with the timer, so m_timer is set. The pending check is
    // dropped, and only a further text change or explicit restart schedules another.
    m_timer->Stop();
    event.Skip();
}

void KQScriptControl::onShow(wxShowEvent& event)
{
    if (!event.IsShown())
        m_timer->Stop();
    event.Skip();
}

void KQScriptControl::onTimer(wxTimerEvent&)
{
    if (!IsShown())
        m_timer->Stop();
    checkSyntax(nullptr, CheckAutomatic);
}

} // namespace wxUtils
