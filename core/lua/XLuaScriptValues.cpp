// KQX::XLuaScript: the value forms, the tables in which scenes, objects,
// attributes, keyframes, vectors, quaternions and matrices pass between Lua
// and the core, and the readers that turn them back into core values.
//
// The writers build tables with Lua's C interface directly (sized up front,
// fields stored raw), because lists of thousands of objects go through them;
// the readers use LuaObject, which only looks at the keys they name.

#include "core/lua/XLuaScript.h"

#include "core/animation/XAnimation.h"
#include "core/animation/XDropOff.h"
#include "core/animation/XKeyframe.h"
#include "core/animation/XTrajectory.h"
#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/commands/XCommand.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XObject.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace KQX {

namespace {

// Writes core values into Lua tables and reads them back. The push methods build a table, or push
// a plain value, and return 1 as the number of Lua results, or 0 without a state. Scenes, objects,
// attributes and keyframes cross as ids plus a scene id, which the FromStack methods resolve
// through the database; vectors, quaternions, matrices and points cross as their numbers. The
// updaters and store methods run the same writers on a table the script already holds. The writers
// address the table relative to the top of the stack, so each must leave the stack at the height
// it found.
void setIntegerField(lua_State* L, const char* key, int value)
{
    // With key and value pushed, the table sits at -3, and lua_rawset pops both again. Raw storing
    // bypasses any __newindex, so the table may already have a metatable.
    lua_pushstring(L, key);
    lua_pushinteger(L, value);
    lua_rawset(L, -3);
}

void setNumberField(lua_State* L, const char* key, float value)
{
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

// `index` counts from 1 as Lua arrays do; the table must be on top of the stack, and is again
// after lua_rawseti pops the value.
void setNumberEntry(lua_State* L, int index, float value)
{
    lua_pushnumber(L, value);
    lua_rawseti(L, -2, index);
}

void pushWideString(lua_State* L, const std::wstring& text)
{
    // Lua copies the bytes, so the local string may end with this function. The explicit length
    // keeps zero bytes that a terminated string would cut off.
    const std::string utf8 = KQutils::wstringToString(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

// The entries of the value tables, into the table on top of the stack.
void writeVector3(lua_State* L, const XVector3& v)
{
    const float xyz[] = {v.X(), v.Y(), v.Z()};
    // Each component is stored twice, as a named field and as an array entry: (5, 6, 7) gives x =
    // 5 and [1] = 5. The vector reader looks at the names alone, so a script that changes just
    // v[1] does not change what the core reads back.
    const char* keys[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        setNumberField(L, keys[i], xyz[i]);
        setNumberEntry(L, i + 1, xyz[i]);
    }
}

// The scalar part w comes last, as entry 4. As with vectors, extractQuaternionFromTable reads the
// named fields and not the entries.
void writeQuaternion(lua_State* L, const XQuaternion& q)
{
    const float xyzw[] = {q.X(), q.Y(), q.Z(), q.W()};
    const char* keys[] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
        setNumberField(L, keys[i], xyzw[i]);
        setNumberEntry(L, i + 1, xyzw[i]);
    }
}

/// Row by row, four entries a row, 0 in every fourth (16 included).
void writeMatrix(lua_State* L, const XMatrix& m)
{
    // Translation is the last row, so it lands in entries 13, 14 and 15 (3 * 4 + 1 = 13). There
    // are no named fields; extractMatrixFromTable relies on these same positions.
    const XVector3 rows[] = {m.XAxis(), m.YAxis(), m.ZAxis(), m.Translation()};
    for (int row = 0; row < 4; ++row) {
        setNumberEntry(L, row * 4 + 1, rows[row].X());
        setNumberEntry(L, row * 4 + 2, rows[row].Y());
        setNumberEntry(L, row * 4 + 3, rows[row].Z());
        // The matrix readers skip this column. Storing it keeps the array free of holes, so its
        // length in Lua is 16.
        setNumberEntry(L, row * 4 + 4, 0.0f);
    }
}

// Same double form as the vectors: x and y by name, and again as entries 1 and 2.
void writePoint(lua_State* L, const KQutils::KQPoint2D& point)
{
    setNumberField(L, "x", point.x);
    setNumberField(L, "y", point.y);
    setNumberEntry(L, 1, point.x);
    setNumberEntry(L, 2, point.y);
}

/// Pushes `table` and runs `write` on it when it is a table.
template <typename Write>
void writeIntoTable(const LuaPlus::LuaObject& table, Write write)
{
    // Anything but a table is ignored without an error, and the stack is not touched.
    if (!table.IsTable())
        return;
    lua_State* L = table.GetCState();
    // This pushes a reference to the script's own table, so the writes are visible to the script
    // after the pop.
    table.Push(L);
    write(L);
    lua_pop(L, 1);
}

/// The number truncated toward zero, clamped to int's range before the cast.
int truncatedInt(float value)
{
    // NaN has to be caught first: std::clamp would hand it through unchanged, and casting it to
    // int is undefined.
    if (std::isnan(value))
        return 0;
    // The lower limit, -2^31, is exact as a float. The largest int is not: it would round up to
    // 2^31 and overflow in the cast, hence the smaller constant for the upper limit.
    constexpr float lowest = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float highest = 2147483520.0f; // the largest float below 2^31
    // For example -2.7 gives -2, 3e9 gives 2147483520, and the infinities end at the two limits.
    return static_cast<int>(std::clamp(std::trunc(value), lowest, highest));
}

/// The number that `read` leaves on top of the stack after the table of
/// `value` has been pushed, as a float, or `otherwise` for a non-table or a
/// value of another type. Reads straight through Lua's C interface: a
/// LuaObject per field would take and release a registry reference and
/// convert the key from wide text on every read.
template <typename Read>
float rawNumberOr(const LuaPlus::LuaObject& value, float otherwise, Read read)
{
    // An object bound to no Lua state has no stack to read through, so the fallback is returned at
    // once.
    lua_State* L = value.GetCState();
    if (!L)
        return otherwise;
    value.Push(L);
    float result = otherwise;
    // Raw access to something that is not a table is an error in Lua's C interface, so `read` runs
    // after this test. It must push exactly one value, which the inner pop removes.
    if (lua_type(L, -1) == LUA_TTABLE) {
        read(L);
        // The type itself is tested, not lua_isnumber, which would also accept a string such as
        // "5".
        if (lua_type(L, -1) == LUA_TNUMBER)
            result = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return result;
}

/// A number field of a table (raw access, ASCII key) as a float, or `otherwise`.
float numberOr(const LuaPlus::LuaObject& value, const char* key, float otherwise)
{
    // A raw read ignores __index, so a value inherited through a metatable does not count as
    // present.
    return rawNumberOr(value, otherwise, [key](lua_State* L) {
        lua_pushstring(L, key);
        lua_rawget(L, -2);
    });
}

/// An array entry of a table (raw access) as a float, or `otherwise`.
float entryOr(const LuaPlus::LuaObject& value, int index, float otherwise)
{
    // Nothing has been pushed above the table yet, so it is at -1 here, while the keyed read finds
    // it at -2 below its key.
    return rawNumberOr(value, otherwise, [index](lua_State* L) { lua_rawgeti(L, -1, index); });
}

} // namespace

// ---- Table writers ----------------------------------------------------------------

int XLuaScript::pushSceneOnToStack(LuaPlus::LuaState* state, const XScene& scene)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    // The sizes are hints that save rehashing while the fields are stored; Lua grows the table if
    // more arrive.
    lua_createtable(L, 0, 2);
    setHost(L);
    setIntegerField(L, "__sceneID", scene.DatabaseID());
    // The metatable is looked up by its global name on every push. If the global is no table, it
    // must be popped, or it would be returned in place of the scene table below it.
    lua_getglobal(L, "__sceneMetaTable");
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    return 1;
}

// Leaves the new table on top of the stack. An invalid object still gets a table with its method
// set, with -1 for both ids, so a script receives a table and not nil.
void XLuaScript::newObjectTable(lua_State* L, const XObject& object)
{
    lua_createtable(L, 0, 3);
    // Database() is asked for on valid objects alone; the two conditionals below depend on this.
    const bool valid = object.IsValid();
    setIntegerField(L, "__objectID", valid ? object.ObjectID() : -1);
    setIntegerField(L, "__sceneID", valid ? object.Database().DatabaseID() : -1);
    setHost(L);
    XLuaSetMethods(L, -1, typeSetsOf(object));
}

int XLuaScript::pushObjectOnToStack(LuaPlus::LuaState* state, const XObject& object)
{
    if (!state)
        return 0;
    newObjectTable(state->GetCState(), object);
    return 1;
}

// The result is an array in the order of the vector. Invalid objects keep their place as tables
// with ids of -1, and an empty vector gives an empty table, not nil.
int XLuaScript::pushObjectsOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        newObjectTable(L, objects[i]);
        // Storing pops the object's table and brings the list back to the top for the next round.
        // C++ position 0 becomes Lua entry 1.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The attribute's id goes under the same key as an object's id, so the two kinds of table differ
// in their method set and not in their fields.
void XLuaScript::newAttributeTable(lua_State* L, const XAttribute& attribute)
{
    lua_createtable(L, 0, 3);
    const bool valid = attribute.IsValid();
    setIntegerField(L, "__objectID", valid ? attribute.AttributeID() : -1);
    setIntegerField(L, "__sceneID", valid ? attribute.Database().DatabaseID() : -1);
    setHost(L);
    XLuaSetMethods(L, -1, XLuaFunctionSet::Attribute);
}

int XLuaScript::pushAttributeOnToStack(LuaPlus::LuaState* state, const XAttribute& attribute)
{
    if (!state)
        return 0;
    newAttributeTable(state->GetCState(), attribute);
    return 1;
}

int XLuaScript::pushAttributesOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<XAttribute>& attributes)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    lua_createtable(L, static_cast<int>(attributes.size()), 0);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        newAttributeTable(L, attributes[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int XLuaScript::pushKeyframeOnToStack(LuaPlus::LuaState* state, const XKeyframe& keyframe)
{
    // Unlike an invalid object or attribute, an invalid keyframe pushes nothing and counts as no
    // result.
    if (!state || !keyframe.IsValid())
        return 0;
    lua_State* L = state->GetCState();
    lua_createtable(L, 0, 4);
    setIntegerField(L, "__objectID", keyframe.ObjectID());
    // A keyframe needs two numbers: the id of its curve and its index on it. XKeyframeFromStack
    // reads both back.
    setIntegerField(L, "__objectSubID", keyframe.AttributeIndex());
    setIntegerField(L, "__sceneID", keyframe.Database().DatabaseID());
    setHost(L);
    // A keyframe's type list is its own definition's ("Keyframe" alone), not
    // that of the curve node its object part stands on.
    XLuaSetMethods(L, -1, XLuaFunctionSet::Keyframe);
    return 1;
}

// Creates the table with scene id and method set but without numbers; the caller writes those
// straight afterwards, while the table is still on top.
void XLuaScript::newValueTable(lua_State* L, const XScene& scene, XLuaFunctionSet set, int entries)
{
    // The hash part gets 2 slots plus one per named component: 5 for a vector of 3 and 6 for a
    // quaternion of 4. A matrix has 16 entries and no names, so it gets just the 2.
    lua_createtable(L, entries, 2 + (entries < 16 ? entries : 0));
    setIntegerField(L, "__sceneID", scene.DatabaseID());
    setHost(L);
    XLuaSetMethods(L, -1, set);
}

int XLuaScript::pushVector3OnToStack(LuaPlus::LuaState* state, const XScene& scene, const XVector3& vector)
{
    if (!state)
        return 0;
    newValueTable(state->GetCState(), scene, XLuaFunctionSet::Vector3, 3);
    writeVector3(state->GetCState(), vector);
    return 1;
}

int XLuaScript::pushQuaternionOnToStack(LuaPlus::LuaState* state, const XScene& scene,
                                        const XQuaternion& quaternion)
{
    if (!state)
        return 0;
    newValueTable(state->GetCState(), scene, XLuaFunctionSet::Quaternion, 4);
    writeQuaternion(state->GetCState(), quaternion);
    return 1;
}

int XLuaScript::pushMatrixOnToStack(LuaPlus::LuaState* state, const XScene& scene, const XMatrix& matrix)
{
    if (!state)
        return 0;
    newValueTable(state->GetCState(), scene, XLuaFunctionSet::Matrix, 16);
    writeMatrix(state->GetCState(), matrix);
    return 1;
}

int XLuaScript::pushPointsOnToStack(LuaPlus::LuaState* state, const KQutils::Vector<KQutils::KQPoint2D>& points)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    lua_createtable(L, static_cast<int>(points.size()), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Points are plain tables without scene id or methods, with two array and two named slots.
        lua_createtable(L, 2, 2);
        writePoint(L, points[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Produces an array of Lua strings from 1 up, in the order given, duplicates included.
int XLuaScript::pushStringsOnToStack(LuaPlus::LuaState* state, const std::vector<std::wstring>& strings)
{
    if (!state)
        return 0;
    lua_State* L = state->GetCState();
    lua_createtable(L, static_cast<int>(strings.size()), 0);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        pushWideString(L, strings[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int XLuaScript::pushFloatOnToStack(LuaPlus::LuaState* state, float value)
{
    if (!state)
        return 0;
    lua_pushnumber(state->GetCState(), value);
    return 1;
}

int XLuaScript::pushIntegerOnToStack(LuaPlus::LuaState* state, int value)
{
    if (!state)
        return 0;
    lua_pushinteger(state->GetCState(), value);
    return 1;
}

int XLuaScript::pushBooleanOnToStack(LuaPlus::LuaState* state, bool value)
{
    if (!state)
        return 0;
    lua_pushboolean(state->GetCState(), value);
    return 1;
}

int XLuaScript::pushStringOnToStack(LuaPlus::LuaState* state, const std::wstring& text)
{
    if (!state)
        return 0;
    pushWideString(state->GetCState(), text);
    return 1;
}

// Returns 1, so the caller passes back one nil result, which differs in Lua from returning no
// result at all.
int XLuaScript::pushNilOnToStack(LuaPlus::LuaState* state)
{
    if (!state)
        return 0;
    lua_pushnil(state->GetCState());
    return 1;
}

int XLuaScript::PushScene(LuaPlus::LuaState* state, const XScene& scene) { return pushSceneOnToStack(state, scene); }

int XLuaScript::PushObject(LuaPlus::LuaState* state, const XObject& object)
{
    return pushObjectOnToStack(state, object);
}

int XLuaScript::PushObjects(LuaPlus::LuaState* state, const KQutils::Vector<XObject>& objects)
{
    return pushObjectsOnToStack(state, objects);
}

int XLuaScript::PushString(LuaPlus::LuaState* state, const std::wstring& text)
{
    return pushStringOnToStack(state, text);
}

int XLuaScript::PushNil(LuaPlus::LuaState* state) { return pushNilOnToStack(state); }

// ---- Updaters and store members ---------------------------------------------------

namespace {

/// Runs `write` on the table at stack index 1 of `state`, when there is one.
template <typename Write>
void updateReceiver(LuaPlus::LuaState* state, Write write)
{
    if (!state)
        return;
    lua_State* L = state->GetCState();
    // Index 1 is the receiver of a method call. When it is no table, the update is dropped
    // silently.
    if (!lua_istable(L, 1))
        return;
    // The writers expect their table on top, so a second reference to the receiver is pushed. It
    // is the same table, not a copy, and popping it leaves the script's arguments as they were.
    lua_pushvalue(L, 1);
    write(L);
    lua_pop(L, 1);
}

} // namespace

// Overwrites x, y, z and entries 1 to 3 of the receiver in place; its scene id, methods and other
// fields stay.
void XLuaScript::updateVector3OnStack(LuaPlus::LuaState* state, const XVector3& vector)
{
    updateReceiver(state, [&](lua_State* L) { writeVector3(L, vector); });
}

void XLuaScript::updateQuaternionOnStack(LuaPlus::LuaState* state, const XQuaternion& quaternion)
{
    updateReceiver(state, [&](lua_State* L) { writeQuaternion(L, quaternion); });
}

void XLuaScript::updateMatrixOnStack(LuaPlus::LuaState* state, const XMatrix& matrix)
{
    updateReceiver(state, [&](lua_State* L) { writeMatrix(L, matrix); });
}

void XLuaScript::storeVector3InTable(const LuaPlus::LuaObject& table, const XVector3& vector)
{
    writeIntoTable(table, [&](lua_State* L) { writeVector3(L, vector); });
}

// Takes a quaternion, so the table receives x, y, z, w and entries 1 to 4.
void XLuaScript::storeVector4InTable(const LuaPlus::LuaObject& table, const XQuaternion& quaternion)
{
    writeIntoTable(table, [&](lua_State* L) { writeQuaternion(L, quaternion); });
}

void XLuaScript::storeMatrixInTable(const LuaPlus::LuaObject& table, const XMatrix& matrix)
{
    writeIntoTable(table, [&](lua_State* L) { writeMatrix(L, matrix); });
}

void XLuaScript::storePointInTable(const LuaPlus::LuaObject& table, const KQutils::KQPoint2D& point)
{
    writeIntoTable(table, [&](lua_State* L) { writePoint(L, point); });
}

// Writes entries 1 and 2 without names, so x and y fields already in the table keep their values.
void XLuaScript::storeDataInTable(const LuaPlus::LuaObject& table, float a, float b)
{
    writeIntoTable(table, [&](lua_State* L) {
        setNumberEntry(L, 1, a);
        setNumberEntry(L, 2, b);
    });
}

// ---- Table readers -------------------------------------------------------------------

void XLuaScript::extractVector3FromTable(const LuaPlus::LuaObject& value, XVector3& result)
{
    // The result is reset first, so a non-table reads as zero. A missing or non-numeric component
    // is zero too: {x=1, z=3} gives (1, 0, 3), while {1, 2, 3} has no names and gives (0, 0, 0).
    result.Set(0.0f, 0.0f, 0.0f);
    if (value.IsTable())
        result.Set(numberOr(value, "x", 0.0f), numberOr(value, "y", 0.0f),
                   numberOr(value, "z", 0.0f));
}

void XLuaScript::extractQuaternionFromTable(const LuaPlus::LuaObject& value, XQuaternion& result)
{
    result.SetIdentity();
    if (!value.IsTable())
        return;
    // A missing w counts as 0, not as the identity's 1: {x=1} reads as (1, 0, 0, 0).
    const float x = numberOr(value, "x", 0.0f);
    const float y = numberOr(value, "y", 0.0f);
    const float z = numberOr(value, "z", 0.0f);
    const float w = numberOr(value, "w", 0.0f);
    // Four zeros have no direction to normalise to: they read as the identity.
    if (x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f)
        return;
    result.Set(x, y, z, w);
}

void XLuaScript::extractMatrixFromTable(const LuaPlus::LuaObject& value, XMatrix& result)
{
    result.SetIdentity();
    if (!value.IsTable())
        return;
    // The identity's own numbers serve as the fallback for each missing entry, so {[13]=5} reads
    // as an identity with a translation of 5 along x.
    const XVector3 rows[] = {result.XAxis(), result.YAxis(), result.ZAxis(), result.Translation()};
    float read[4][3];
    for (int row = 0; row < 4; ++row) {
        read[row][0] = entryOr(value, row * 4 + 1, rows[row].X());
        read[row][1] = entryOr(value, row * 4 + 2, rows[row].Y());
        read[row][2] = entryOr(value, row * 4 + 3, rows[row].Z());
    }
    result.SetXAxis(read[0][0], read[0][1], read[0][2]);
    result.SetYAxis(read[1][0], read[1][1], read[1][2]);
    result.SetZAxis(read[2][0], read[2][1], read[2][2]);
    result.SetTranslation(read[3][0], read[3][1], read[3][2]);
}

// The zero-based twin of the table reader: values[12] is entry 13. `values` must reach at least
// index 14; positions 3, 7 and 11 are skipped.
void XLuaScript::extractMatrixFromArray(const float* values, XMatrix& result)
{
    result.SetIdentity();
    result.SetXAxis(values[0], values[1], values[2]);
    result.SetYAxis(values[4], values[5], values[6]);
    result.SetZAxis(values[8], values[9], values[10]);
    result.SetTranslation(values[12], values[13], values[14]);
}

void XLuaScript::extractParametersSetFromTable(const LuaPlus::LuaObject& value, KQutils::Vector<float>& result)
{
    result.clear();
    const int count = value.IsTable() ? value.GetCount() : 0;
    for (int i = 1; i <= count; ++i) {
        const LuaPlus::LuaObject entry = value.GetByIndex(i);
        // Entries that are not numbers are dropped and later ones move up, so positions in the
        // result need not match the table: {1, true, 3} gives two values.
        if (entry.IsNumber())
            result.push_back(static_cast<float>(entry.GetNumber()));
    }
}

void XLuaScript::extractIndicesSetFromTable(const LuaPlus::LuaObject& value, KQutils::Vector<int>& result)
{
    // Going through floats rounds large integers: 16777217 becomes 16777216. Out-of-range numbers
    // are clamped by truncatedInt, not dropped.
    KQutils::Vector<float> numbers;
    extractParametersSetFromTable(value, numbers);
    result.clear();
    for (float number : numbers)
        result.push_back(truncatedInt(number));
}

void XLuaScript::extractDropOffFromTable(const LuaPlus::LuaObject& value, XDropOff& result)
{
    const int count = value.IsTable() ? value.GetCount() : 0;
    // A table of any other length leaves `result` exactly as the caller set it, where the vector
    // and matrix readers would reset it.
    if (count != 3 && count != 4)
        return;
    // Each of the three numbers keeps the caller's preset when its entry is not a number.
    result.m_range = entryOr(value, 1, result.m_range);
    result.m_innerTangent = entryOr(value, 2, result.m_innerTangent);
    result.m_outerTangent = entryOr(value, 3, result.m_outerTangent);
    // An accepted table always sets the mode: radial unless a fourth entry spells "CurveDropoff"
    // exactly. An unknown name therefore means radial.
    result.m_mode = XDropOff::RadialDropoff;
    const LuaPlus::LuaObject mode = value.GetByIndex(4);
    if (count == 4 && mode.IsString()) {
        const std::wstring name = mode.GetString();
        if (name == L"CurveDropoff")
            result.m_mode = XDropOff::CurveDropoff;
    }
}

void XLuaScript::extractObjectFromTable(const LuaPlus::LuaObject& value, XObject& result)
{
    XScene& scene = XSceneFromTable(value);
    const LuaPlus::LuaObject id = value.GetByName(ObjectID);
    // Without an integer id the result becomes an empty object, so a former value of `result` does
    // not survive.
    result = id.IsInteger() ? scene.Object(id.GetInteger()) : XObject();
}

// ---- Typed handle readers ----------------------------------------------------------------

XObject XLuaScript::objectFromStack(LuaPlus::LuaState* state, int index, bool scenesOnly)
{
    if (!state || !lua_istable(state->GetCState(), index))
        return XObject();
    const LuaPlus::LuaObject value(state, index);
    XDatabase* database = databaseFromTable(value, state->GetCState());
    // With `scenesOnly`, objects of any other database, such as the settings, come back empty,
    // just as if the table named no database.
    if (!database || (scenesOnly && !database->IsScene()))
        return XObject();
    const LuaPlus::LuaObject id = value.GetByName(ObjectID);
    return id.IsInteger() ? database->Object(id.GetInteger()) : XObject();
}

XObject XLuaScript::XObjectFromStack(LuaPlus::LuaState* state, int index)
{
    return objectFromStack(state, index, false);
}

XAttribute XLuaScript::XAttributeFromStack(LuaPlus::LuaState* state, int index)
{
    if (!state || !lua_istable(state->GetCState(), index))
        return XAttribute();
    const LuaPlus::LuaObject value(state, index);
    XDatabase* database = databaseFromTable(value, state->GetCState());
    const LuaPlus::LuaObject id = value.GetByName(ObjectID);
    if (!database || !id.IsInteger())
        return XAttribute();
    // The handle is built from database and id directly, without looking the id up through
    // Object() as objectFromStack does.
    return XAttribute(*database, id.GetInteger());
}

// As in most typed readers below, a failed lookup gives an empty XObject, and the wrapper is built
// from that, so callers get a handle in every case and no exception path is needed here.
XRenderObject XLuaScript::XRenderObjectFromStack(LuaPlus::LuaState* state, int index)
{
    return XRenderObject(objectFromStack(state, index, true));
}

XTransform XLuaScript::XTransformFromStack(LuaPlus::LuaState* state, int index)
{
    return XTransform(objectFromStack(state, index, true));
}

XTrajectory XLuaScript::XTrajectoryFromStack(LuaPlus::LuaState* state, int index)
{
    return XTrajectory(objectFromStack(state, index, true));
}

XJoint XLuaScript::XJointFromStack(LuaPlus::LuaState* state, int index)
{
    return XJoint(objectFromStack(state, index, true));
}

XJointLimit XLuaScript::XJointLimitFromStack(LuaPlus::LuaState* state, int index)
{
    return XJointLimit(objectFromStack(state, index, true));
}

XIKHandle XLuaScript::XIKHandleFromStack(LuaPlus::LuaState* state, int index)
{
    return XIKHandle(objectFromStack(state, index, true));
}

XPhysicsBody XLuaScript::XPhysicsBodyFromStack(LuaPlus::LuaState* state, int index)
{
    return XPhysicsBody(objectFromStack(state, index, true));
}

XPhysicsJoint XLuaScript::XPhysicsJointFromStack(LuaPlus::LuaState* state, int index)
{
    return XPhysicsJoint(objectFromStack(state, index, true));
}

XPrimitive XLuaScript::XPrimitiveFromStack(LuaPlus::LuaState* state, int index)
{
    return XPrimitive(objectFromStack(state, index, true));
}

XObjectGroup XLuaScript::XObjectGroupFromStack(LuaPlus::LuaState* state, int index)
{
    return XObjectGroup(objectFromStack(state, index, true));
}

XCommand XLuaScript::XCommandFromStack(LuaPlus::LuaState* state, int index)
{
    // Command objects live in the settings database, which the scene-only
    // lookup would refuse.
    return XCommand(objectFromStack(state, index, false));
}

XKeyframe XLuaScript::XKeyframeFromStack(LuaPlus::LuaState* state, int index)
{
    const XObject curve = objectFromStack(state, index, true);
    if (!curve.IsValid())
        return XKeyframe();
    // The curve was found, so this stack slot is known to hold a table. A missing index becomes
    // -1.
    const LuaPlus::LuaObject subID = LuaPlus::LuaObject(state, index).GetByName(ObjectSubID);
    return XKeyframe(curve, subID.IsInteger() ? subID.GetInteger() : -1);
}

XVector3 XLuaScript::XVector3FromStack(LuaPlus::LuaState* state, int index)
{
    XVector3 vector;
    if (state)
        extractVector3FromTable(LuaPlus::LuaObject(state, index), vector);
    return vector;
}

XQuaternion XLuaScript::XQuaternionFromStack(LuaPlus::LuaState* state, int index)
{
    XQuaternion quaternion;
    if (state)
        extractQuaternionFromTable(LuaPlus::LuaObject(state, index), quaternion);
    return quaternion;
}

XMatrix XLuaScript::XMatrixFromStack(LuaPlus::LuaState* state, int index)
{
    XMatrix matrix;
    if (state)
        extractMatrixFromTable(LuaPlus::LuaObject(state, index), matrix);
    return matrix;
}

XScene& XLuaScript::XSceneFromStack(LuaPlus::LuaState* state, int index)
{
    if (!state)
        return XScene::Undefined;
    XDatabase* database = databaseAtStack(state, index);
    // The IsScene test is what makes the downcast valid, as a database may be something other than
    // a scene. Callers get a reference in every case and compare it with XScene::Undefined or go
    // on with it.
    return database && database->IsScene() ? static_cast<XScene&>(*database) : XScene::Undefined;
}

// Returns true just when the node was deleted; a curve with at least one keyframe is kept.
bool XLuaScript::deleteUnusedAnimationNode(XAnimation& animation)
{
    if (!animation.IsValid() || animation.KeyframeCount() >= 1)
        return false;
    // The connections are cut while the node still exists; after Delete there would be no node to
    // ask for them.
    animation.DisconnectInputAttributes();
    animation.DisconnectOutputAttributes();
    animation.Delete();
    return true;
}

} // namespace KQX
