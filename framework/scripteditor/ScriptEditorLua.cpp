// The script editor's printing functions on a Lua state: `LOG`, `_ALERT`
// and `_print`, each called as a method of an object whose `__object` is
// the editor, appending to the output pane.

#include "framework/script/LuaArgs.h"
#include "framework/scripteditor/ScriptEditor.h"

#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"

#include <wx/regex.h>

#include <lua5.1/lua.hpp>

namespace VEK {

namespace {

/// A chunk location at the start of an error: `[string "first line..."]:12:`
/// (or `["first line..."]:12:`); the line number is the second group.
const wxString kChunkLocation = R"(\[(string )?".*?"\]:([0-9]+):)";

/// The receiver of a method call: user data (full or light) or a table
/// whose `__object` is user data; anything else raises the Lua error.
void checkReceiver(lua_State* L)
{
    if (lua_isuserdata(L, 1))
        return;
    if (lua_istable(L, 1)) {
        lua_getfield(L, 1, "__object");
        const bool carries = lua_isuserdata(L, -1);
        lua_pop(L, 1);
        if (carries)
            return;
    }
    luaL_argerror(L, 1, "must be userdata or a table with a userdata member called __object");
}

} // namespace

void ScriptEditor::setLuaState(LuaPlus::LuaState* state)
{
    m_luaState = state;
    if (!state)
        return;
    lua_State* L = state->GetCState();
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "__object");
    const LuaPlus::LuaObject globals = state->GetGlobals();
    globals.Register(L"LOG", *this, &ScriptEditor::luaLogHandler);
    globals.Register(L"_ALERT", *this, &ScriptEditor::luaAlertHandler);
    globals.Register(L"_print", *this, &ScriptEditor::luaPrint);
}

void ScriptEditor::deInitializeLuaState()
{
    if (!m_luaState)
        return;
    lua_State* L = m_luaState->GetCState();
    for (const char* name : {"__object", "LOG", "_ALERT", "_print"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

wxString ScriptEditor::luaLogErrState(LuaPlus::LuaState* state, const wxString& lead)
{
    lua_State* L = state->GetCState();
    wxString line = lead;
    const int count = lua_gettop(L);
    for (int i = 2; i <= count; ++i) {
        const std::string printed = lua::printedText(L, i);
        wxString text = wxString::FromUTF8(printed.data(), printed.size());
        if (text.empty() && !printed.empty())
            text = wxString(printed.data(), wxConvISO8859_1, printed.size());
        if (i == 2) {
            // The chunk's location becomes the page's name and line: init(12):
            static const wxRegEx location(kChunkLocation, wxRE_ADVANCED);
            size_t start = 0;
            size_t matched = 0;
            if (location.Matches(text) && location.GetMatch(&start, &matched, 0)) {
                const EditorData* current = getCurrentEditorData();
                const wxString title = current ? current->title : wxString();
                text = text.substr(0, start) + title + "(" + location.GetMatch(text, 2) + "):" +
                       text.substr(start + matched);
            }
        }
        line << text << ' ';
    }
    return line;
}

int ScriptEditor::luaLogHandler(LuaPlus::LuaState* state)
{
    checkReceiver(state->GetCState());
    outputMessage(luaLogErrState(state, "LOG: "), OutputLog);
    return 0;
}

int ScriptEditor::luaAlertHandler(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    // Lua's own error reports pass the message alone: a text in the first
    // place is taken as the message.
    if (lua_type(L, 1) == LUA_TSTRING) {
        lua_pushnil(L);
        lua_insert(L, 1);
    } else {
        checkReceiver(L);
    }
    outputMessage(luaLogErrState(state, "ALERT: "), OutputError);
    return 0;
}

int ScriptEditor::luaPrint(LuaPlus::LuaState* state)
{
    lua_State* L = state->GetCState();
    checkReceiver(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        state->ArgError(2, L"bad argument");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    print(wxString::FromUTF8(text, length));
    return 0;
}

} // namespace VEK
