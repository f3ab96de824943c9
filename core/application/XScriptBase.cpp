/*
 * Bridges C++ to the application's Lua state: it calls Lua functions by name, copies Lua arrays
 * into C++ lists and finds the database that a table names. Calls go through one function that
 * looks up the names, runs the callee protected and puts the stack back to its old height, while
 * the public forms only choose which optional parts to pass. Scene lookups run in two steps: an
 * integer id is read from the table, then the application turns it into a database, with an access
 * check on the way. A table without a usable id raises a Lua error, whereas an id that names
 * nothing gives null or an undefined object.
 */
#include "core/application/XScriptBase.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/lua/XLuaScript.h"
#include "core/lua/XSceneScriptSandbox.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <optional>

namespace KQX {

// The host is asked for its state only after HasLuaScript() agrees, so callers have a single null
// to test for both a missing application and a missing host.
LuaPlus::LuaState* XScriptBase::applicationLuaState()
{
    XApplication* application = XApplication::Existing();
    return application && application->HasLuaScript() ? application->LuaScript().State() : nullptr;
}

// ---- Calls by name ----------------------------------------------------------

namespace {

LuaPlus::LuaObject nilOf(const LuaPlus::LuaState* state)
{
    if (!state)
        return LuaPlus::LuaObject();
    // The object is built from stack slot -1, so the nil has to stay on the stack until the
    // constructor has run.
    lua_pushnil(state->GetCState());
    LuaPlus::LuaObject nil(state, -1);
    lua_pop(state->GetCState(), 1);
    return nil;
}

} // namespace

// A null `subTable`, `argument` or `text` means that part is not given. Failed lookups answer nil
// without logging; only a callee that raises is logged.
LuaPlus::LuaObject XScriptBase::callLuaFunction(const std::wstring& table, const std::wstring* subTable,
                                                const std::wstring& function, const int* argument,
                                                const std::wstring* text) const
{
    LuaPlus::LuaState* state = applicationLuaState();
    if (!state)
        return LuaPlus::LuaObject();
    LuaPlus::LuaObject holder = state->GetGlobals().GetByName(table);
    if (!holder.IsTable())
        return nilOf(state);
    if (subTable) {
        holder = holder.GetByName(*subTable);
        if (!holder.IsTable())
            return nilOf(state);
    }
    const LuaPlus::LuaObject callee = holder.GetByName(function);
    if (!callee.IsFunction())
        return nilOf(state);

    lua_State* L = state->GetCState();
    // Taken before anything is pushed, so that one lua_settop undoes the whole call. With top 3,
    // the callee sits at 4, the integer at 5 and the text at 6; lua_pcall replaces all three with
    // one value at 4, and the final lua_settop returns to 3.
    const int top = lua_gettop(L);
    callee.Push(L);
    int count = 0;
    if (argument) {
        lua_pushinteger(L, *argument);
        ++count;
    }
    if (text) {
        const std::string utf8 = KQutils::wstringToString(*text);
        // The explicit length keeps embedded zero bytes, and Lua makes its own copy, so `utf8` may
        // end with this block.
        lua_pushlstring(L, utf8.data(), utf8.size());
        ++count;
    }
    LuaPlus::LuaObject result;
    // Asking for exactly one result means a function that returns nothing yields nil and extra
    // results are dropped, so slot -1 is valid on both branches.
    if (lua_pcall(L, count, 1, 0) == 0) {
        result = LuaPlus::LuaObject(state, -1);
    } else {
        // Null when the error value is neither a string nor a number, for example a table; the log
        // then gets an empty message. The text belongs to the value on the stack, so it is
        // converted before lua_settop drops that value.
        const char* message = lua_tostring(L, -1);
        logLuaFunctionError(table, function);
        logLuaExceptionError(message ? KQutils::stringToWstring(message) : std::wstring());
        result = nilOf(state);
    }
    lua_settop(L, top);
    return result;
}

void XScriptBase::runLuaFunction(const std::wstring& table, const std::wstring& function) const
{
    callLuaFunction(table, nullptr, function, nullptr, nullptr);
}

LuaPlus::LuaObject XScriptBase::runLuaFunctionReturnObject(const std::wstring& table,
                                                           const std::wstring& function) const
{
    return callLuaFunction(table, nullptr, function, nullptr, nullptr);
}

LuaPlus::LuaObject XScriptBase::runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& function,
                                                           int argument) const
{
    return callLuaFunction(table, nullptr, function, &argument, nullptr);
}

LuaPlus::LuaObject XScriptBase::runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                           const std::wstring& function) const
{
    return callLuaFunction(table, &subTable, function, nullptr, nullptr);
}

LuaPlus::LuaObject XScriptBase::runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                           const std::wstring& function, int argument) const
{
    return callLuaFunction(table, &subTable, function, &argument, nullptr);
}

LuaPlus::LuaObject XScriptBase::runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                           const std::wstring& function, int argument,
                                                           const std::wstring& text) const
{
    return callLuaFunction(table, &subTable, function, &argument, &text);
}

void XScriptBase::logLuaFunctionError(const std::wstring& table, const std::wstring& function) const
{
    const std::wstring text = L"Error running command: " + table + XDatabase::AttributePathSeparator + function + L"()";
    // The text goes in as an argument, not as the format, so a percent sign in a Lua name is
    // printed as it stands.
    XApplication::Instance().LogError(L"%ls", text.c_str());
}

void XScriptBase::logLuaExceptionError(const std::wstring& errorText) const
{
    XApplication::Instance().LogError(L"%ls", (L"Error running script: " + errorText).c_str());
}

// ---- Arrays -------------------------------------------------------------------

namespace {

/// Empties `out`, then hands each entry 1 .. array length of `source` to `take`.
template <typename List, typename Take>
void readArray(const LuaPlus::LuaObject& source, List& out, Take take)
{
    // Clearing comes before the type test, so a non-table leaves an empty list and not the
    // caller's old entries.
    out.clear();
    if (!source.IsTable())
        return;
    const int count = source.GetCount();
    for (int i = 1; i <= count; ++i)
        take(source.GetByIndex(i));
}

} // namespace

void XScriptBase::buildXStringArray(const LuaPlus::LuaObject& source, std::vector<std::wstring>& out) const
{
    readArray(source, out, [&](const LuaPlus::LuaObject& entry) {
        // Skipped entries leave no gap: {"a", "", 5, "b"} gives "a", "b", so positions in `out`
        // need not match the Lua indices.
        if (entry.IsString()) {
            std::wstring text = entry.GetString();
            if (!text.empty())
                out.push_back(std::move(text));
        }
    });
}

void XScriptBase::buildXFloatArray(const LuaPlus::LuaObject& source, KQutils::Vector<float>& out) const
{
    // Numbers only: a string entry would read as 0, not as its text's value.
    readArray(source, out, [&](const LuaPlus::LuaObject& entry) {
        if (entry.IsNumber())
            out.push_back(static_cast<float>(entry.GetNumber()));
    });
}

void XScriptBase::buildXIntegerArray(const LuaPlus::LuaObject& source, KQutils::Vector<int>& out) const
{
    readArray(source, out, [&](const LuaPlus::LuaObject& entry) {
        if (entry.IsNumber())
            out.push_back(entry.GetInteger());
    });
}

// ---- Preconditions, scenes of tables --------------------------------------------

bool XScriptBase::assertPreconditions(LuaPlus::LuaState* state) const
{
    // `state` is only tested for null; it is not compared with the application's own state.
    return state && applicationLuaState();
}

bool XScriptBase::assertPreconditions() const { return applicationLuaState() != nullptr; }

void XScriptBase::raiseInvalidSceneID(lua_State* state)
{
    // lua_error takes the value on top of the stack as the error, and unlike luaL_error it adds no
    // source position.
    lua_pushstring(state, "Invalid scene ID");
    lua_error(state);
    std::abort(); // lua_error raises and never comes back
}

namespace {

/// The raw "__sceneID" field of the table at `index` of `L` when it is an
/// integer; nothing for a non-table or another field value. Narrow key: no
/// text is converted or allocated per call.
std::optional<int> sceneIDAt(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE)
        return std::nullopt;
    // A relative index must become absolute before the key is pushed. With five values on the
    // stack, -1 becomes 5; left as -1, it would point at the key.
    const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
    lua_pushliteral(L, "__sceneID");
    // The raw read bypasses metatables, so an `__index` can neither supply the id nor run code
    // here. It replaces the key with the value, which is why a single pop is enough.
    lua_rawget(L, table);
    std::optional<int> id;
    // lua_type is used because lua_isnumber would also accept a string such as "12".
    if (lua_type(L, -1) == LUA_TNUMBER && LuaPlus::LuaObject::IsIntegral(lua_tonumber(L, -1)))
        id = LuaPlus::LuaObject::ToInteger(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return id;
}

/// The database a scene id names: null for -1 and unknown ids. The id
/// comes from a table a script can rewrite, so a database other than the
/// active scene is checked against the Lua code that asks (on `L`): the
/// scripts of a scene reach another scene only when trusted, and the
/// settings never.
XDatabase* databaseOfSceneID(int id, lua_State* L)
{
    if (id == XDatabase::InvalidID)
        return nullptr;
    XApplication* application = XApplication::Existing();
    XDatabase* database = application ? application->GetDatabaseByID(id) : nullptr;
    // A database that was found implies a non-null `application`, so ActiveScene() can be called
    // here. Without an `L` there is no caller to check and the database is returned directly.
    if (database && L && database != &application->ActiveScene()) {
        if (database->IsScene())
            XSceneScriptSandbox::CheckCallerMayReach(L, "another scene");
        else
            XSceneScriptSandbox::CheckCallerIsNotSandboxed(L, "the program's settings");
    }
    return database;
}

} // namespace

XDatabase* XScriptBase::databaseFromTable(const LuaPlus::LuaObject& value, lua_State* raiseOn)
{
    std::optional<int> id;
    if (lua_State* L = value.GetCState()) {
        value.Push(L);
        id = sceneIDAt(L, -1);
        // Popped before any raise, so the stack of `value` is level again on every path. A value
        // without a state skips this block and counts as having no id.
        lua_pop(L, 1);
    }
    if (!id && raiseOn)
        raiseInvalidSceneID(raiseOn);
    // A null `raiseOn` silences only the invalid-id error; the access check still runs, on the
    // value's own state.
    return id ? databaseOfSceneID(*id, raiseOn ? raiseOn : value.GetCState()) : nullptr;
}

// `state` must not be null. Reading `*id` needs no further test, since the raise does not return.
XDatabase* XScriptBase::databaseAtStack(LuaPlus::LuaState* state, int index)
{
    const std::optional<int> id = sceneIDAt(state->GetCState(), index);
    if (!id)
        raiseInvalidSceneID(state->GetCState());
    return databaseOfSceneID(*id, state->GetCState());
}

XDatabase& XScriptBase::XDatabaseFromTable(const LuaPlus::LuaObject& value) const
{
    XDatabase* database = databaseFromTable(value, value.GetCState());
    // A null result becomes the shared undefined object, so callers always receive a valid
    // reference.
    return database ? *database : XDatabase::Undefined;
}

XScene& XScriptBase::XSceneFromTable(const LuaPlus::LuaObject& value) const
{
    XDatabase* database = databaseFromTable(value, value.GetCState());
    // IsScene() has to be tested before the downcast, because the id may name a database that is
    // not an XScene.
    return database && database->IsScene() ? static_cast<XScene&>(*database) : XScene::Undefined;
}

} // namespace KQX
