// The typed argument readers of XScriptBase: the declaration of positions,
// the table conversions through the application's Lua host, and the
// special forms whose rules differ from the general reader's.

#include "core/animation/XDropOff.h"
#include "core/application/XApplication.h"
#include "core/application/XScriptBase.h"
#include "core/database/XDatabase.h"
#include "core/lua/XLuaScript.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

namespace KQX {

namespace {

XLuaScript& applicationHost() { return XApplication::Instance().LuaScript(); }

/// The value bound to position `index` (0-based); unbound when the call did
/// not give it.
LuaPlus::LuaObject argumentAt(const wxUtils::LuaArgumentProcessor& arguments, int index)
{
    LuaPlus::LuaObject value;
    arguments.getArgAsLuaObject(XScriptBase::ArgumentNames[static_cast<std::size_t>(index)], value);
    return value;
}

} // namespace

// Declares one extra optional position for the method form, so that one surplus argument is
// accepted and then ignored. It must be declared after the real positions, since positions are
// bound in order of declaration.
void XScriptBase::declareSurplusPosition(wxUtils::LuaArgumentProcessor& arguments, bool isObjectCall)
{
    static constexpr const wchar_t* unreadPosition = L"(unread)";
    if (isObjectCall)
        arguments.addOptionalArgument(wxUtils::LuaArgumentProcessor::StaticName(unreadPosition));
}

// Declares `count` positions, all optional, and then binds the call's arguments to them. A missing
// argument therefore does not fail here; each reader finds out when it fetches the value by name.
// All declarations have to precede process.
void XScriptBase::bindArguments(wxUtils::LuaArgumentProcessor& arguments, LuaPlus::LuaState* state, bool isObjectCall,
                                int count)
{
    // The names are static constants: declaring them copies no text.
    arguments.reserveOptionalArguments(static_cast<std::size_t>(count + 1));
    for (int i = 0; i < count; ++i)
        arguments.addOptionalArgument(
            wxUtils::LuaArgumentProcessor::StaticName(ArgumentNames[static_cast<std::size_t>(i)]));
    declareSurplusPosition(arguments, isObjectCall);
    arguments.process(state);
}

// ---- The general reader's positions, straight off the stack ----------------------

XScriptBase::StackArguments XScriptBase::stackArguments(LuaPlus::LuaState* state, bool isObjectCall, int count)
{
    // As a processor with `count` optional positions (and the unread one
    // of the method form) checks a positional call.
    const int base = isObjectCall ? 1 : 0;
    // The method form leaves two stack slots out of the count and allows one unread position more.
    // With a count of 3, a plain call passes with up to 3 slots on the stack and a method call
    // with up to 6, where given and declared are both 4.
    const int given = state->GetTop() - (isObjectCall ? 2 : 0);
    const int declared = count + (isObjectCall ? 1 : 0);
    if (given > declared) {
        // Static, so raising the Lua error leaves no local string behind to destroy.
        static const std::wstring tooMany = L"Too many arguments";
        state->ArgError(base + declared, tooMany);
    }
    // A method call with fewer than two slots would give a negative number, for example 1 - 2 =
    // -1; it counts as no arguments.
    return {state, base, given < 0 ? 0 : given};
}

int XScriptBase::StackArguments::typeAt(int position, int& index) const
{
    // Index 0 means the position was not given. It is no valid Lua stack index, so lua_type is not
    // asked about it, and LUA_TNONE matches none of the types the readers test for.
    index = indexOf(position);
    return index ? lua_type(state->GetCState(), index) : LUA_TNONE;
}

bool XScriptBase::readScalar(const StackArguments& arguments, int position, int& out)
{
    int index = 0;
    // Tests the actual type because lua_tonumber would also convert a string such as "5". Here
    // that string is refused.
    if (arguments.typeAt(position, index) != LUA_TNUMBER)
        return false;
    const double value = lua_tonumber(arguments.state->GetCState(), index);
    // A fraction is refused, not rounded: 2.5 returns false and leaves `out` as it was.
    if (!LuaPlus::LuaObject::IsIntegral(value))
        return false;
    out = wxUtils::LuaArgumentProcessor::intOfIntegral(value);
    return true;
}

bool XScriptBase::readScalar(const StackArguments& arguments, int position, bool& out)
{
    int index = 0;
    // Lua treats every value except nil and false as true, so without this test a number or a
    // string would read as true.
    if (arguments.typeAt(position, index) != LUA_TBOOLEAN)
        return false;
    out = lua_toboolean(arguments.state->GetCState(), index) != 0;
    return true;
}

bool XScriptBase::readScalar(const StackArguments& arguments, int position, float& out)
{
    int index = 0;
    if (arguments.typeAt(position, index) != LUA_TNUMBER)
        return false;
    // Lua numbers are doubles; narrowing to float can round the value.
    out = static_cast<float>(lua_tonumber(arguments.state->GetCState(), index));
    return true;
}

bool XScriptBase::readScalar(const StackArguments& arguments, int position, std::wstring& out)
{
    int index = 0;
    // Besides refusing numbers, this guards the stack: lua_tostring turns a number into a string
    // in place, which would change the argument for later readers.
    if (arguments.typeAt(position, index) != LUA_TSTRING)
        return false;
    // Up to the first zero byte, as the processor's getter reads the text.
    out = KQutils::stringToWstring(lua_tostring(arguments.state->GetCState(), index));
    return true;
}

bool XScriptBase::readScalar(const StackArguments& arguments, int position, LuaPlus::LuaObject& out)
{
    // Any type is accepted here, so only the presence of the position is checked, not its type.
    const int index = arguments.indexOf(position);
    if (!index)
        return false;
    out = LuaPlus::LuaObject(arguments.state, index);
    return true;
}

bool XScriptBase::tableAt(const StackArguments& arguments, int position, LuaPlus::LuaObject& out)
{
    int index = 0;
    if (arguments.typeAt(position, index) != LUA_TTABLE)
        return false;
    out = LuaPlus::LuaObject(arguments.state, index);
    return true;
}

// ---- Table conversions ---------------------------------------------------------

void XScriptBase::readTable(const LuaPlus::LuaObject& table, XVector3& out) const
{
    applicationHost().extractVector3FromTable(table, out);
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, XQuaternion& out) const
{
    applicationHost().extractQuaternionFromTable(table, out);
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, XMatrix& out) const
{
    applicationHost().extractMatrixFromTable(table, out);
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, XDropOff& out) const
{
    applicationHost().extractDropOffFromTable(table, out);
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, std::list<float>& out) const
{
    // The host fills a Vector, so the values pass through a temporary one. The assign replaces
    // whatever the list held before.
    KQutils::Vector<float> values;
    applicationHost().extractParametersSetFromTable(table, values);
    out.assign(values.begin(), values.end());
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, std::list<int>& out) const
{
    KQutils::Vector<int> values;
    applicationHost().extractIndicesSetFromTable(table, values);
    out.assign(values.begin(), values.end());
}

void XScriptBase::readTable(const LuaPlus::LuaObject& table, KQutils::Vector<int>& out) const
{
    buildXIntegerArray(table, out);
}

// ---- Vector, quaternion and matrix from tables or numbers --------------------------

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XVector3& vector) const
{
    if (!assertPreconditions(state))
        return false;
    wxUtils::LuaArgumentProcessor arguments(isObjectCall, false);
    bindArguments(arguments, state, isObjectCall, 3);
    const LuaPlus::LuaObject first = argumentAt(arguments, 0);
    // Accepts either one table in the first position or three numbers. With a table, the other
    // positions are not looked at.
    if (first.IsTable()) {
        readTable(first, vector);
        return true;
    }
    // The numbers are gathered in a local array, so a call with only two of them returns false and
    // leaves `vector` untouched.
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        if (!arguments.getArgAsFloat(ArgumentNames[static_cast<std::size_t>(i)], xyz[i]))
            return false;
    vector.Set(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XQuaternion& quaternion) const
{
    if (!assertPreconditions(state))
        return false;
    wxUtils::LuaArgumentProcessor arguments(isObjectCall, false);
    bindArguments(arguments, state, isObjectCall, 4);
    const LuaPlus::LuaObject first = argumentAt(arguments, 0);
    if (first.IsTable()) {
        readTable(first, quaternion);
        return true;
    }
    // All four components are required, with no default for the last: three numbers return false
    // before `quaternion` is changed.
    float xyzw[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        if (!arguments.getArgAsFloat(ArgumentNames[static_cast<std::size_t>(i)], xyzw[i]))
            return false;
    // Four zeros have no direction to normalise to: the identity, as the
    // quaternion table reads them.
    if (xyzw[0] == 0.0f && xyzw[1] == 0.0f && xyzw[2] == 0.0f && xyzw[3] == 0.0f)
        quaternion.SetIdentity();
    else
        quaternion.Set(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XMatrix& matrix) const
{
    if (!assertPreconditions(state))
        return false;
    wxUtils::LuaArgumentProcessor arguments(isObjectCall, false);
    // Sixteen positions cover the longest of three forms: four tables (three axes and the
    // translation), one table for the whole matrix, or sixteen plain numbers.
    bindArguments(arguments, state, isObjectCall, 16);
    LuaPlus::LuaObject rows[4];
    bool fourTables = true;
    for (int i = 0; i < 4; ++i) {
        rows[i] = argumentAt(arguments, i);
        fourTables = fourTables && rows[i].IsTable();
    }
    // Must be tested before the single-table form, because four tables also satisfy that test and
    // the last three would then be ignored.
    if (fourTables) {
        XVector3 axis;
        readTable(rows[0], axis);
        matrix.SetXAxis(axis);
        readTable(rows[1], axis);
        matrix.SetYAxis(axis);
        readTable(rows[2], axis);
        matrix.SetZAxis(axis);
        readTable(rows[3], axis);
        matrix.SetTranslation(axis);
        return true;
    }
    // Reached with fewer than four leading tables: two tables, for instance, read the first as a
    // whole matrix and ignore the second.
    if (rows[0].IsTable()) {
        readTable(rows[0], matrix);
        return true;
    }
    // Collected first and converted together, so a call that stops at fifteen numbers fails
    // without touching `matrix`.
    float values[16] = {};
    for (int i = 0; i < 16; ++i)
        if (!arguments.getArgAsFloat(ArgumentNames[static_cast<std::size_t>(i)], values[i]))
            return false;
    applicationHost().extractMatrixFromArray(values, matrix);
    return true;
}

// ---- Objects and attributes ------------------------------------------------------

bool XScriptBase::objectOfTable(LuaPlus::LuaState* state, const LuaPlus::LuaObject& value, XObject& object) const
{
    XDatabase* database = databaseFromTable(value, state->GetCState());
    const LuaPlus::LuaObject id = value.GetByName(ObjectID);
    // Only a missing or non-integer ObjectID makes this fail. Without a database the id is looked
    // up in XDatabase::Undefined and the result is still true, so callers must check the object
    // itself before they use it.
    if (!id.IsInteger())
        return false;
    object = (database ? *database : XDatabase::Undefined).Object(id.GetInteger());
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XObject& object) const
{
    LuaPlus::LuaObject value;
    // Passing a LuaObject picks the reader that takes a single value of any type; the table test
    // then rejects everything that cannot carry an id.
    if (!extractLuaArguments(state, isObjectCall, value) || !value.IsTable())
        return false;
    return objectOfTable(state, value, object);
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XAttribute& attribute) const
{
    LuaPlus::LuaObject value;
    if (!extractLuaArguments(state, isObjectCall, value) || !value.IsTable())
        return false;
    XDatabase* database = databaseFromTable(value, state->GetCState());
    const LuaPlus::LuaObject id = value.GetByName(ObjectID);
    if (!id.IsInteger())
        return false;
    // Attributes keep their id under the same ObjectID key as objects, so nothing here tells an
    // object's table from an attribute's. As with objects, a missing database does not make the
    // call fail.
    attribute = XAttribute(database ? *database : XDatabase::Undefined, id.GetInteger());
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, XObject& object, float& a, float& b,
                                      float& c) const
{
    LuaPlus::LuaObject value;
    if (!extractLuaArguments(state, isObjectCall, value, a, b, c))
        return false;
    // More lenient than the single-object form: if the first argument is no table, or its table
    // has no usable id, `object` keeps its value and the call still succeeds with the three
    // numbers.
    if (value.IsTable())
        objectOfTable(state, value, object);
    return true;
}

// ---- Lists -------------------------------------------------------------------------

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall,
                                      std::vector<std::wstring>& strings) const
{
    if (!assertPreconditions(state))
        return false;
    LuaPlus::LuaObject value;
    // The result is deliberately unused: with no argument, `value` is neither table nor string,
    // nothing is added and the call still returns true. Callers have to look at `strings` to see
    // whether anything was given.
    extractLuaArguments(state, isObjectCall, value);
    if (value.IsTable()) {
        buildXStringArray(value, strings);
    } else if (value.IsString()) {
        std::wstring text = value.GetString();
        // An empty string counts as no entry, so it does not produce a list with one blank name.
        if (!text.empty())
            strings.push_back(std::move(text));
    }
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, std::vector<std::wstring>& strings,
                                      std::wstring& text) const
{
    if (!assertPreconditions(state))
        return false;
    wxUtils::LuaArgumentProcessor arguments(isObjectCall, false);
    bindArguments(arguments, state, isObjectCall, 2);
    const LuaPlus::LuaObject first = argumentAt(arguments, 0);
    if (first.IsTable()) {
        // The table form needs its companion text: the list is read only when `text` is not empty.
        // A call with just a table thus returns true but adds no strings if `text` came in empty.
        arguments.getArgAsString(Argument02, text);
        if (!text.empty())
            buildXStringArray(first, strings);
    } else if (first.IsString()) {
        // In the single-string form the second position is not read, so `text` stays as the caller
        // set it.
        std::wstring single = first.GetString();
        if (!single.empty())
            strings.push_back(std::move(single));
    }
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, KQutils::Vector<float>& values) const
{
    if (!assertPreconditions(state))
        return false;
    LuaPlus::LuaObject value;
    extractLuaArguments(state, isObjectCall, value);
    buildXFloatArray(value, values);
    // Success depends on the outcome alone, so a call that yields no numbers fails, whereas the
    // string lists above return true even when empty.
    return !values.empty();
}

// ---- One vector at a time ------------------------------------------------------------

bool XScriptBase::extractFloatThenVectors(LuaPlus::LuaState* state, bool isObjectCall, float& value,
                                          std::initializer_list<XVector3*> vectors) const
{
    if (!assertPreconditions(state))
        return false;
    wxUtils::LuaArgumentProcessor arguments(isObjectCall, false);
    // One position for the number plus one per vector: two vectors make three positions, the
    // number at 0 and the tables at 1 and 2.
    bindArguments(arguments, state, isObjectCall, 1 + static_cast<int>(vectors.size()));
    // The result is not checked, so a missing number does not fail the call; only the vectors
    // decide that.
    arguments.getArgAsFloat(Argument01, value);
    int index = 1;
    for (XVector3* vector : vectors) {
        const LuaPlus::LuaObject table = argumentAt(arguments, index++);
        // The vectors are written one by one, so if the second is no table the first has already
        // been changed when false is returned.
        if (!table.IsTable())
            return false;
        readTable(table, *vector);
    }
    return true;
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, float& value, XVector3& first,
                                      XVector3& second) const
{
    // The order of the pointers is the order of the script's arguments.
    return extractFloatThenVectors(state, isObjectCall, value, {&first, &second});
}

bool XScriptBase::extractLuaArguments(LuaPlus::LuaState* state, bool isObjectCall, float& value, XVector3& first,
                                      XVector3& second, XVector3& third) const
{
    return extractFloatThenVectors(state, isObjectCall, value, {&first, &second, &third});
}

} // namespace KQX
