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
/// - The typed argument readers `extractLuaArguments`, and the key names
///   that the Lua value tables share.
///
/// Typed argument readers. A handler gives every output its default, then
/// passes the outputs in the order of the Lua arguments; the reader reads one
/// optional position per Lua value with the rules of
/// wxUtils::LuaArgumentProcessor (never the named-table form): the special
/// forms bind the positions ("argument01", ...) with a processor, the general
/// reader takes its values straight off the call's stack (see
/// `StackArguments`).
/// `isObjectCall`: the method form, where the receiver table lies below the
/// arguments and the dispatcher's copy of it on top; one surplus argument
/// then passes unread and two raise "Too many arguments", while in the plain
/// form one surplus argument raises it. A missing argument, or one of another
/// Lua type, leaves its output as it was. Results:
/// - one scalar output (int, bool, float, wide string, LuaObject): whether
///   the value was taken;
/// - several scalar outputs: true;
/// - with table kinds (XVector3, XQuaternion, XMatrix, XDropOff, float list,
///   int list, int array): true when every one of them is given as a table,
///   and only then are they converted; scalars are written either way.
/// The special forms below read differently, as their comments say.

#include "platform/kqutils/Vector.h"
#include "platform/luaplus/LuaObject.h"
#include "widgets/LuaArgumentProcessor.h"

#include <array>
#include <initializer_list>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

struct lua_State;

namespace KQX {

class KQXLuaArgumentProcessor;
class XAttribute;
class XDatabase;
class XDropOff;
class XMatrix;
class XObject;
class XQuaternion;
class XScene;
class XVector3;

/// The outputs a typed argument reader takes one Lua value into with a
/// getter of the argument processor.
template <typename T>
concept XLuaScalarArgument = std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
                             std::is_same_v<T, std::wstring> || std::is_same_v<T, LuaPlus::LuaObject>;
/// The outputs a typed argument reader fills from one Lua table.
template <typename T>
concept XLuaTableArgument = std::is_same_v<T, XVector3> || std::is_same_v<T, XQuaternion> ||
                            std::is_same_v<T, XMatrix> || std::is_same_v<T, XDropOff> ||
                            std::is_same_v<T, std::list<float>> || std::is_same_v<T, std::list<int>> ||
                            std::is_same_v<T, KQutils::Vector<int>>;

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

    /// The names of positions 1 to 16, in order.
    static constexpr std::array<const wchar_t*, 16> ArgumentNames = {
        Argument01, Argument02, Argument03, Argument04, Argument05, Argument06, Argument07, Argument08,
        Argument09, Argument10, Argument11, Argument12, Argument13, Argument14, Argument15, Argument16};

    XScriptBase() = default;
    XScriptBase(const XScriptBase&) = default;
    XScriptBase& operator=(const XScriptBase&) = default;
    virtual ~XScriptBase() = default;

protected:
    /// Refuses, as every function does, a call with more arguments than
    /// none (one surplus passes unread in the method form): for functions
    /// that read no argument.
    static void noArguments(LuaPlus::LuaState* state, bool isObjectCall) { stackArguments(state, isObjectCall, 0); }
    /// Raises "Too many arguments" when the call gives more than `count`
    /// arguments (one more passes unread in the method form).
    static void atMostArguments(LuaPlus::LuaState* state, bool isObjectCall, int count)
    {
        stackArguments(state, isObjectCall, count);
    }
    friend class KQXLuaArgumentProcessor;

    /// The general reader: one Lua value per output (see the file comment).
    /// False without a state (nothing read, no argument error).
    template <typename... Outputs>
        requires(sizeof...(Outputs) >= 1 && sizeof...(Outputs) <= 16 &&
                 ((XLuaScalarArgument<Outputs> || XLuaTableArgument<Outputs>) && ...))
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, Outputs&... outputs) const;

    // Special forms.
    /// A vector table, or three numbers x, y, z; false and `vector`
    /// unchanged otherwise.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XVector3& vector) const;
    /// A quaternion table, or four numbers x, y, z, w (normalised; four zeros
    /// give the identity, as the table form does); false otherwise.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XQuaternion& quaternion) const;
    /// Four vector tables (X, Y, Z axis, translation); else a matrix table;
    /// else sixteen numbers in matrix-table order (4, 8, 12 and 16 unused);
    /// false and `matrix` unchanged otherwise.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XMatrix& matrix) const;
    /// An object table: its "__sceneID" must be an integer (else the Lua
    /// error "Invalid scene ID"); -1 or an unknown id name no database, so
    /// the object is the empty handle. True when "__objectID" is an integer;
    /// false and `object` unchanged for nil, a non-table or no such id.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XObject& object) const;
    /// As the object form, with the attribute of that id.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XAttribute& attribute) const;
    /// The object form followed by three floats; always true (callers test
    /// the handle).
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XObject& object, float& a, float& b,
                             float& c) const;
    /// A table rebuilds `strings` from its non-empty strings; a non-empty
    /// string is appended; anything else leaves it. Always true.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::vector<std::wstring>& strings) const;
    /// A table in argument 1 reads argument 2 into `text`, then rebuilds
    /// `strings` from the table when `text` is not empty; a non-empty string
    /// in argument 1 is appended (argument 2 unread). Always true.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::vector<std::wstring>& strings,
                             std::wstring& text) const;
    /// Rebuilds `values` from the numbers of a table (empty for a non-table);
    /// true when it holds at least one value.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, KQutils::Vector<float>& values) const;
    /// The float, then each vector in turn while it is a table: false at the
    /// first that is not, the vectors before it written.
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, float& value, XVector3& first,
                             XVector3& second) const;
    bool extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, float& value, XVector3& first,
                             XVector3& second, XVector3& third) const;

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
    /// As databaseFromTable for the value at `index` of the call's stack,
    /// raising on `state`; reads the stack directly (no reference, no text
    /// conversion), as handlers do for their receiver on every call.
    static XDatabase* databaseAtStack(LuaPlus::LuaState* state, int index);
    /// Raises the Lua error "Invalid scene ID" (the message alone). Does not
    /// return.
    [[noreturn]] static void raiseInvalidSceneID(lua_State* state);
    /// The application's Lua state; null without one.
    static LuaPlus::LuaState* applicationLuaState();

    /// In the method form, declares one last position that no reader reads,
    /// so that one surplus argument passes unread and two raise "Too many
    /// arguments": handlers read a call's leading arguments with a reader of
    /// fewer positions than the call gives. The plain form declares nothing
    /// more: one surplus argument raises.
    static void declareSurplusPosition(wxUtils::LuaArgumentProcessor& arguments, bool isObjectCall);

private:
    /// A processor for one call, method form or plain, never the named-table
    /// form, with positions 1 to `count` declared and the call's stack bound
    /// (raising "Too many arguments" when it does not fit).
    static void bindArguments(wxUtils::LuaArgumentProcessor& arguments, LuaPlus::LuaState* state, bool isObjectCall,
                              int count);
    /// The one-at-a-time float and vector forms.
    bool extractFloatThenVectors(LuaPlus::LuaState* state, bool isObjectCall, float& value,
                                 std::initializer_list<XVector3*> vectors) const;
    /// The object of the table in `value`, in the database its "__sceneID"
    /// names (raising "Invalid scene ID" on `state` for a table without an
    /// integer one): false when "__objectID" is not an integer.
    bool objectOfTable(LuaPlus::LuaState* state, const LuaPlus::LuaObject& value, XObject& object) const;

    /// The general reader's view of a call: its arguments read straight off
    /// the stack. Binding every position as a registry reference in an
    /// argument processor and finding each by name cost allocations and
    /// most of the time of a short scripted call; the positional rules are
    /// those of the processor, which the special forms still use (a test
    /// holds the two readers to the same outputs, results and errors).
    struct StackArguments {
        LuaPlus::LuaState* state;
        int base;  ///< the stack index below the first argument
        int given; ///< how many arguments the call gives

        /// The stack index of position `position` (0-based); 0 when the
        /// call does not give it.
        int indexOf(int position) const { return position < given ? base + 1 + position : 0; }
        /// The Lua type at that position (LUA_TNONE when not given), with
        /// its stack index in `index`.
        int typeAt(int position, int& index) const;
    };
    /// The view of a call read as `count` positions (one more, unread, in
    /// the method form); raises "Too many arguments" at the position the
    /// processor names when the call gives more.
    static StackArguments stackArguments(LuaPlus::LuaState* state, bool isObjectCall, int count);
    // One scalar output from position `position` (0-based), with the
    // processor's getter rules: false and `out` unchanged when the call does
    // not give it or gives another type.
    static bool readScalar(const StackArguments& arguments, int position, int& out);
    static bool readScalar(const StackArguments& arguments, int position, bool& out);
    static bool readScalar(const StackArguments& arguments, int position, float& out);
    static bool readScalar(const StackArguments& arguments, int position, std::wstring& out);
    static bool readScalar(const StackArguments& arguments, int position, LuaPlus::LuaObject& out);
    /// The table at position `position` into `out`; false (and `out`
    /// unchanged) when that argument is not a table.
    static bool tableAt(const StackArguments& arguments, int position, LuaPlus::LuaObject& out);
    // One table output from a table, with the value forms of the
    // application's Lua host.
    void readTable(const LuaPlus::LuaObject& table, XVector3& out) const;
    void readTable(const LuaPlus::LuaObject& table, XQuaternion& out) const;
    void readTable(const LuaPlus::LuaObject& table, XMatrix& out) const;
    void readTable(const LuaPlus::LuaObject& table, XDropOff& out) const;
    void readTable(const LuaPlus::LuaObject& table, std::list<float>& out) const;
    void readTable(const LuaPlus::LuaObject& table, std::list<int>& out) const;
    void readTable(const LuaPlus::LuaObject& table, KQutils::Vector<int>& out) const;

    LuaPlus::LuaObject callLuaFunction(const std::wstring& table, const std::wstring* subTable,
                                       const std::wstring& function, const int* argument,
                                       const std::wstring* text) const;
};

template <typename... Outputs>
    requires(sizeof...(Outputs) >= 1 && sizeof...(Outputs) <= 16 &&
             ((XLuaScalarArgument<Outputs> || XLuaTableArgument<Outputs>) && ...))
bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, Outputs&... outputs) const
{
    constexpr int count = static_cast<int>(sizeof...(Outputs));
    constexpr int tableCount = (int{XLuaTableArgument<Outputs>} + ...);
    if (!assertPreconditions(state))
        return false;
    const StackArguments arguments = stackArguments(state, isObjectCall, count);

    if constexpr (tableCount == 0) {
        if constexpr (count == 1) {
            return readScalar(arguments, 0, outputs...);
        } else {
            int position = 0;
            (readScalar(arguments, position++, outputs), ...);
            return true;
        }
    } else {
        // Scalars go straight into their outputs; tables are held until all
        // of them are known to be tables, so that none is written otherwise.
        std::array<LuaPlus::LuaObject, count> tables;
        bool allTables = true;
        int position = 0;
        (
            [&](auto& output) {
                using Output = std::remove_reference_t<decltype(output)>;
                if constexpr (XLuaTableArgument<Output>)
                    allTables = tableAt(arguments, position, tables[position]) && allTables;
                else
                    readScalar(arguments, position, output);
                ++position;
            }(outputs),
            ...);
        if (!allTables)
            return false;
        position = 0;
        (
            [&](auto& output) {
                if constexpr (XLuaTableArgument<std::remove_reference_t<decltype(output)>>)
                    readTable(tables[position], output);
                ++position;
            }(outputs),
            ...);
        return true;
    }
}

} // namespace KQX
