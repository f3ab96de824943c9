/*
 * Sets up a light C++ editor on top of the shared one: the control is created through
 * createEditor, which calls initLexer, and its own two handlers then do the brace highlighting and
 * the indentation of new lines.
 */
#include "widgets/script/KQCppTextControl.h"

namespace wxUtils {

wxIMPLEMENT_CLASS(KQCppTextControl, TextControl);

namespace {

constexpr const char* CppKeywords =
    "asm auto bool break case catch char class const const_cast continue default delete do double dynamic_cast "
    "else enum explicit extern false float for friend goto if inline int long mutable namespace new operator "
    "private protected public register reinterpret_cast return short signed sizeof static static_cast struct "
    "switch template this throw true try typedef typeid typename union unsigned using virtual void volatile "
    "wchar_t while";

} // namespace

bool KQCppTextControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                              const wxString& name)
{
    // createEditor is used instead of TextControl::Create, which would also bind the call tip,
    // dwell and margin click handlers.
    if (!createEditor(parent, id, pos, size, style, name))
        return false;
    Bind(wxEVT_STC_UPDATEUI, &KQCppTextControl::onUpdateUI, this);
    Bind(wxEVT_STC_CHARADDED, &KQCppTextControl::onCharAdded, this);
    return true;
}

void KQCppTextControl::initLexer()
{
    SetLexer(wxSTC_LEX_CPP);
    SetKeyWords(0, CppKeywords);
}

void KQCppTextControl::onUpdateUI(wxStyledTextEvent& event)
{
    highlightBraceAtCaret();
    event.Skip();
}

void KQCppTextControl::onCharAdded(wxStyledTextEvent& event)
{
    // Calls the helper directly, so the auto-indent flag that maintainIndentation tests has no say
    // here.
    indentLikeLineAbove(event.GetKey());
    event.Skip();
}

} // namespace wxUtils
