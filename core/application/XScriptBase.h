#pragma once
/// \file
/// KQX::XScriptBase: the base of every class that works with the
/// application's Lua state (the Lua host, the application, editors, the
/// simulation). It holds no state: every operation looks the state up afresh
/// through the application's Lua host and does nothing (answers nil, false,
/// an empty list) when there is none.
///
/// - Calls of Lua functions by name (a global table, an optional sub-table,
///   a function field; names are never parsed for dots), protected: a Lua
///   error is caught, logged at ERR as "Error running command: T.f()" and
///   "Error running script: <message>", and the call answers nil. The stack
///   is left as it was.
/// - Readers of Lua arrays into lists, and of the scene or database that a
///   table names by "__sceneID".
/// - The typed argument readers, and the key names that the Lua value
///   tables share.

#include "platform/kqutils/Vector.h"
#include "platform/luaplus/LuaObject.h"

#include <string>
#include <vector>

struct lua_State;

namespace KQX {

class XDatabase;
class XScene;

class XScriptBase {
public:
    static constexpr const wchar_t* SceneMetaTable = L"__sceneMetaTable";
    static constexpr const wchar_t* IndexMetaMethod = L"__index";
    static constexpr const wchar_t* LightUserDataObject = L"__object";
    static constexpr const wchar_t* ObjectID = L"__objectID";
    static constexpr const wchar_t* ObjectSubID = L"__objectSubID";
    static constexpr const wchar_t* SceneID = L"__sceneID";
    static constexpr const wchar_t* TableKeyID = L"id";
    static constexpr const wchar_t* TableKeyW = L"w";
    static constexpr const wchar_t* TableKeyX = L"x";
    static constexpr const wchar_t* TableKeyY = L"y";
    static constexpr const wchar_t* TableKeyZ = L"z";
    /// The names of argument positions 1 to 16 for the argument processor.
    static constexpr const wchar_t* Argument01 = L"argument01";
    static constexpr const wchar_t* Argument02 = L"argument02";
    static constexpr const wchar_t* Argument03 = L"argument03";
    static constexpr const wchar_t* Argument04 = L"argument04";
    static constexpr const wchar_t* Argument05 = L"argument05";
    static constexpr const wchar_t* Argument06 = L"argument06";
    static constexpr const wchar_t* Argument07 = L"argument07";
    static constexpr const wchar_t* Argument08 = L"argument08";
    static constexpr const wchar_t* Argument09 = L"argument09";
    static constexpr const wchar_t* Argument10 = L"argument10";
    static constexpr const wchar_t* Argument11 = L"argument11";
    static constexpr const wchar_t* Argument12 = L"argument12";
    static constexpr const wchar_t* Argument13 = L"argument13";
    static constexpr const wchar_t* Argument14 = L"argument14";
    static constexpr const wchar_t* Argument15 = L"argument15";
    static constexpr const wchar_t* Argument16 = L"argument16";

    XScriptBase() = default;
    XScriptBase(const XScriptBase&) = default;
    XScriptBase& operator=(const XScriptBase&) = default;
    virtual ~XScriptBase() = default;

    /// Reads the current call's one argument, "argument01", as a string into
    /// `text`. A call with another number of arguments raises the argument
    /// error; an argument that is no string answers false and leaves `text`.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::wstring& text) const;

protected:
    /// Calls the function `function` of the global table `table` with no
    /// arguments and drops its result.
    void runLuaFunction(const std::wstring& table, const std::wstring& function) const;
    /// The first result of `table.function(...)`, or of
    /// `table.subTable.function(...)`, with an int and a string argument in
    /// that order where given. Nil (of the application's state, unbound
    /// without one) when a name is missing or of another type, or when the
    /// call raised.
    LuaPlus::LuaObject runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& function) const;
    LuaPlus::LuaObject runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& function,
                                                  int argument) const;
    LuaPlus::LuaObject runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                  const std::wstring& function) const;
    LuaPlus::LuaObject runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                  const std::wstring& function, int argument) const;
    LuaPlus::LuaObject runLuaFunctionReturnObject(const std::wstring& table, const std::wstring& subTable,
                                                  const std::wstring& function, int argument,
                                                  const std::wstring& text) const;
    /// Logs "Error running command: <table>.<function>()" at ERR.
    void logLuaFunctionError(const std::wstring& table, const std::wstring& function) const;
    /// Logs "Error running script: <errorText>" at ERR.
    void logLuaExceptionError(const std::wstring& errorText) const;

    /// Empty the list, then append entries 1 to the array length that pass:
    /// non-empty strings; numbers as floats; numbers truncated toward zero.
    /// Entries of other types are skipped; a non-table gives an empty list.
    void buildXStringArray(const LuaPlus::LuaObject& source, std::vector<std::wstring>& out) const;
    void buildXFloatArray(const LuaPlus::LuaObject& source, KQutils::Vector<float>& out) const;
    void buildXIntegerArray(const LuaPlus::LuaObject& source, KQutils::Vector<int>& out) const;

    /// True when `state` is not null and the application's host has a state.
    bool assertPreconditions(LuaPlus::LuaState* state) const;
    /// True when the application's host has a state.
    bool assertPreconditions() const;

    /// The scene that the table's "__sceneID" names: the undefined scene for
    /// -1, an unknown id and the settings database. A value that is not a
    /// table with an integer "__sceneID" raises the Lua error "Invalid scene
    /// ID" on its state (the undefined scene when it has none).
    XScene& XSceneFromTable(const LuaPlus::LuaObject& value) const;
    /// As XSceneFromTable, answering any database (the settings included).
    XDatabase& XDatabaseFromTable(const LuaPlus::LuaObject& value) const;
    /// The database `value` names; null for -1 and unknown ids. Raises
    /// "Invalid scene ID" on `raiseOn` (when not null) for a value that is
    /// not a table with an integer "__sceneID".
    static XDatabase* databaseFromTable(const LuaPlus::LuaObject& value, lua_State* raiseOn);
    /// Raises the Lua error "Invalid scene ID" (the message alone). Does not
    /// return.
    [[noreturn]] static void raiseInvalidSceneID(lua_State* state);
    /// The application's Lua state; null without one.
    static LuaPlus::LuaState* applicationLuaState();

private:
    LuaPlus::LuaObject callLuaFunction(const std::wstring& table, const std::wstring* subTable,
                                       const std::wstring& function, const int* argument,
                                       const std::wstring* text) const;
};

} // namespace KQX
