// VEK::ColourManager: styling of script text controls. Fonts and view
// options come from the configuration; a key not there yet receives the
// control's own setting, so the first run writes the defaults and later
// runs apply what the configuration holds. Colours come from the active
// scheme's "Script Editors" items.

#include "framework/colours/ColourManager.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "widgets/script/KQScriptControl.h"
#include "widgets/script/TextControl.h"

namespace VEK {

namespace {

// The lexer numbers of the editing component.
constexpr int kLuaLexer = 15;
constexpr int kPythonLexer = 2;

// The value's type picks the overload, so a setting is stored as text, long or bool. A plain int
// would match the long and the bool version equally well and be ambiguous, which is why the font
// size is cast to long before it gets here.
void writeConfigValue(EnvData& env, const wxString& key, const wxString& value)
{
    env.configWrite(key.wc_str(), value.wc_str());
}

void writeConfigValue(EnvData& env, const wxString& key, long value) { env.configWrite(key.wc_str(), value); }
void writeConfigValue(EnvData& env, const wxString& key, bool value) { env.configWrite(key.wc_str(), value); }

/// Reads `key` into `value` when the configuration holds it and answers
/// true; otherwise writes `fallback` under `key` and answers false.
template <typename Value, typename Stored>
bool readOrWriteBack(const wxString& key, Value& value, const Stored& fallback)
{
    // Without an environment object nothing is read or written, and the false answer makes the
    // callers leave the control as it is.
    EnvData* env = gVEK.envData;
    if (!env)
        return false;
    // The type comes from the fallback and not from value, so what the control's getter returns
    // decides both the form configRead looks for and the form written back.
    Stored stored{};
    if (env->configRead(key.wc_str(), stored)) {
        // This is the one place that changes value. After a false answer it still holds what the
        // caller put there, which is no setting and must not be applied.
        value = static_cast<Value>(stored);
        return true;
    }
    writeConfigValue(*env, key, fallback);
    return false;
}

struct BoldStyle {
    const wchar_t* key;
    int style;
};

// A key's text ties it to what users have saved. If it is renamed, readOrWriteBack finds nothing,
// writes the control's own value under the new key, and the earlier choice no longer counts.
const BoldStyle kBoldStyles[] = {
    {L"Preferences/ScriptEditor/StandardText/Bold", 11},
    {L"Preferences/ScriptEditor/BraceHighlight/Bold", 34},
    {L"Preferences/ScriptEditor/LuaComment/Bold", 1},
    {L"Preferences/ScriptEditor/LuaCommentLine/Bold", 2},
    {L"Preferences/ScriptEditor/LuaReservedWord/Bold", 5},
    {L"Preferences/ScriptEditor/LuaString/Bold", 6},
    {L"Preferences/ScriptEditor/LuaLiteralString/Bold", 8},
};

using ScriptSetter = void (wxUtils::KQScriptControl::*)(const wxColour&);

// The setter is a member of KQScriptControl, not of TextControl, so a row can be applied only
// after the cast in initEditorColours has succeeded.
struct LexerColour {
    ScriptSetter setter;
    const wchar_t* item; ///< of the group "Script Editors"
};

// Item texts must equal the registered names exactly, because the lookup compares exactly and an
// unknown name yields the undefined colour. Mind the crossed comment rows: "Lua Comment" feeds the
// comment line setter, while "Lua Comment Block" feeds the plain comment setter.
const LexerColour kLuaColours[] = {
    {&wxUtils::KQScriptControl::setLuaDefaultColour, L"Lua Identifier"},
    {&wxUtils::KQScriptControl::setLuaCommentLineColour, L"Lua Comment"},
    {&wxUtils::KQScriptControl::setLuaCommentColour, L"Lua Comment Block"},
    {&wxUtils::KQScriptControl::setLuaLiteralStringColour, L"Lua Literal String"},
    {&wxUtils::KQScriptControl::setLuaReservedWordColour, L"Lua Reserved Word"},
    {&wxUtils::KQScriptControl::setLuaStringColour, L"Lua String"},
    {&wxUtils::KQScriptControl::setLuaNumberColour, L"Lua Number"},
    {&wxUtils::KQScriptControl::setLuaOperatorColour, L"Lua Operator"},
};

// Unlike the Lua table, where the identifier item feeds the default setter, Python has separate
// rows for default text and for identifiers.
const LexerColour kPythonColours[] = {
    {&wxUtils::KQScriptControl::setPythonDefaultColour, L"Python Text"},
    {&wxUtils::KQScriptControl::setPythonCommentLineColour, L"Python Comment"},
    {&wxUtils::KQScriptControl::setPythonNumberColour, L"Python Number"},
    {&wxUtils::KQScriptControl::setPythonStringColour, L"Python String"},
    {&wxUtils::KQScriptControl::setPythonCharacterColour, L"Python Character"},
    {&wxUtils::KQScriptControl::setPythonWordColour, L"Python Reserved Word"},
    {&wxUtils::KQScriptControl::setPythonTripleColour, L"Python Triple"},
    {&wxUtils::KQScriptControl::setPythonTripleDoubleColour, L"Python Triple Double"},
    {&wxUtils::KQScriptControl::setPythonClassNameColour, L"Python Class Name"},
    {&wxUtils::KQScriptControl::setPythonDefinitionNameColour, L"Python Definition Name"},
    {&wxUtils::KQScriptControl::setPythonOperatorColour, L"Python Operator"},
    {&wxUtils::KQScriptControl::setPythonIdentifierColour, L"Python Identifier"},
    {&wxUtils::KQScriptControl::setPythonCommentBlockColour, L"Python Comment Block"},
    {&wxUtils::KQScriptControl::setPythonStringEOLColour, L"Python String EOL"},
};

} // namespace

// The control's lexer must be chosen before this call, since initEditorColours selects its table
// by it. Highlighting is applied last so that it runs with the new fonts and colours in place.
void ColourManager::initEditor(wxUtils::TextControl* control, bool mixedBackground) const
{
    if (!control)
        return;
    initEditorStyles(control);
    initEditorColours(control, mixedBackground);
    control->applySyntaxHighlighting();
}

void ColourManager::initEditorFont(wxUtils::TextControl* control, const wxString& key) const
{
    if (!control)
        return;
    wxString face;
    if (readOrWriteBack(key, face, control->getFont()))
        control->setFont(face);
}

void ColourManager::initEditorFontSize(wxUtils::TextControl* control, const wxString& key) const
{
    if (!control)
        return;
    long size = 0;
    // The size travels as long and is narrowed for the control. With no stored key, a control at
    // size 10 writes 10 and keeps it; with 12 stored, setFontSize(12) is called.
    if (readOrWriteBack(key, size, static_cast<long>(control->getFontSize())))
        control->setFontSize(static_cast<int>(size));
}

void ColourManager::initEditorBoldStyle(wxUtils::TextControl* control, const wxString& key, int style) const
{
    if (!control)
        return;
    bool bold = false;
    if (readOrWriteBack(key, bold, control->getUseBoldFont(style)))
        control->setUseBoldFont(style, bold);
}

void ColourManager::initEditorOptions(wxUtils::TextControl* control) const
{
    if (!control)
        return;
    // One variable can serve all three options because it is used only right after a true answer,
    // which has just overwritten it.
    bool on = false;
    if (readOrWriteBack(L"Preferences/ScriptEditor/ShowWhiteSpace", on, control->isWhitespaceShown()))
        control->showWhitespace(on);
    if (readOrWriteBack(L"Preferences/ScriptEditor/ShowEndOfLine", on, control->endOfLineSymbolsShown()))
        control->showEndOfLineSymbols(on);
    if (readOrWriteBack(L"Preferences/ScriptEditor/WordWrap", on, control->isLineWrappingEnabled()))
        control->enableLineWrapping(on);
}

void ColourManager::initEditorStyles(wxUtils::TextControl* control) const
{
    if (!control)
        return;
    initEditorFont(control, L"Preferences/ScriptEditor/Font");
    initEditorFontSize(control, L"Preferences/ScriptEditor/FontSize");
    initEditorOptions(control);
    // Each style has its own key, so a key that is missing is filled in without touching the other
    // styles.
    for (const BoldStyle& bold : kBoldStyles)
        initEditorBoldStyle(control, bold.key, bold.style);
}

void ColourManager::initEditorColours(wxUtils::TextControl* control, bool mixedBackground) const
{
    if (!control)
        return;
    // The lookup uses the scheme that is active at the moment of the call. Nothing in this method
    // follows a later switch, so the control has to be passed through here again to take other
    // colours.
    const auto colour = [this](const wchar_t* item) { return getActiveDisplayItemColour(SCRIPT_EDITORS_GROUP, item); };
    control->setTextColour(colour(L"Text"));
    // mixedBackground exchanges this one colour only; selection, margin and call tip colours are
    // the same in both cases.
    control->setBackgroundColour(colour(mixedBackground ? L"Mixed Data Background" : L"Background"));
    control->setSelectedTextColour(colour(L"Selected Text"));
    control->setSelectedBackgroundColour(colour(L"Selected Background"));
    control->setBraceHighlightColour(colour(L"Brace Highlight"));
    // The margin text has no display item of its own and shares "Text", so editing that item
    // changes both.
    control->setMarginTextColour(colour(L"Text"));
    control->setMarginBackgroundColour(colour(L"Margin Background"));
    control->setCallTipsBackgroundColour(colour(L"Call Tips Background"));
    control->setCallTipsForegroundColour(colour(L"Call Tips Foreground"));
    control->setCallTipsHighlightColour(colour(L"Call Tips Highlight"));

    // A text control of another kind is finished here with the general colours, as the lexer
    // setters exist only on KQScriptControl.
    auto* script = dynamic_cast<wxUtils::KQScriptControl*>(control);
    if (!script)
        return;
    // With any other lexer neither table is applied and the control keeps its present lexer
    // colours.
    const int lexer = script->getSyntaxHighlighting();
    if (lexer == kLuaLexer)
        for (const LexerColour& entry : kLuaColours)
            (script->*entry.setter)(colour(entry.item));
    else if (lexer == kPythonLexer)
        for (const LexerColour& entry : kPythonColours)
            (script->*entry.setter)(colour(entry.item));
}

} // namespace VEK
