#pragma once
/// \file
/// The vocabulary of the core's Lua API: 388 functions, each with a fixed id
/// (0 to 389 without 77 and 127), a Lua name, the host member that handles
/// it and the set that binds it. A name may repeat in different sets
/// (`isValid` is 10 on scenes, 90 on objects, 205 on attributes); an id never
/// repeats. The sets are contiguous id ranges of the table.
///
/// Binding puts a set's functions into a Lua table as plain fields. Each
/// field is a C closure that dispatches through the "__object" field of the
/// call's first argument (XLuaDispatch.h), so one closure serves every table
/// of every host on a state: a state makes each closure once, on its first
/// binding, keeps it in a table of its registry, and every later binding
/// stores that same closure.
///
/// The tables the host returns (objects, attributes, keyframes, values)
/// hold their data alone and find their functions through a metatable
/// (`XLuaSetMethods`): one per state and sequence of sets, whose "__index"
/// table is such a binding. A returned table therefore costs its data
/// fields and one metatable store.

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct lua_State;

namespace KQX {

/// The fourteen function sets: the scene's, the attributes' and one per
/// object type name that has functions.
enum class XLuaFunctionSet : unsigned char {
    Scene,
    Object,
    RenderObject,
    Transform,
    JointLimit,
    IKHandle,
    Trajectory,
    PhysicsBody,
    Attribute,
    ObjectGroup,
    Keyframe,
    Vector3,
    Quaternion,
    Matrix,
};

using XLuaCFunction = int (*)(lua_State*);

struct XLuaFunction {
    int id;
    const char* name;    ///< the Lua name (ASCII)
    const char* handler; ///< the XLuaScript member that implements it
    XLuaFunctionSet set;
    /// The dispatcher of the built handler (XLuaDispatch<&XLuaScript::...>);
    /// null while the handler is not built.
    XLuaCFunction function;
};

/// Every function, in id order.
std::span<const XLuaFunction> XLuaFunctions();
/// The functions of one set, in id order.
std::span<const XLuaFunction> XLuaFunctionsOf(XLuaFunctionSet set);
/// The set that the object type name `typeName` brings (exact, case-sensitive:
/// "Object", "RenderObject", "Transform", "JointLimit", "IKHandle",
/// "Trajectory", "PhysicsBody", "Vector3", "Quaternion", "Matrix",
/// "ObjectGroup", "Keyframe"); none for any other name.
std::optional<XLuaFunctionSet> XLuaFunctionSetOfType(std::wstring_view typeName);
/// The sets that one object type list brings, in list order, and how many
/// functions they hold together.
struct XLuaTypeSets {
    std::array<XLuaFunctionSet, 12> sets{};
    int count = 0;
    int functions = 0;
};
/// The sets of the names of `types` that have one; "Object" alone for an
/// empty list (an object without a definition).
XLuaTypeSets XLuaTypeSetsOf(std::span<const std::wstring> types);
/// The process-wide function-name table, id to Lua name. Built on first use
/// and never changed afterwards, so hosts come and go without touching it.
const std::map<int, std::wstring>& XLuaFunctionNames();
/// Binds the functions of `set` into the table at `tableIndex` of `L`'s
/// stack, replacing fields of the same names. Nothing when that value is
/// not a table.
void XLuaBindFunctions(lua_State* L, int tableIndex, XLuaFunctionSet set);
/// Binds every set of `sets`, in order.
void XLuaBindFunctions(lua_State* L, int tableIndex, const XLuaTypeSets& sets);
/// Gives the table at `tableIndex` the methods of `sets`: the metatable its
/// state keeps for that sequence of sets, whose "__index" table holds their
/// functions bound in order, so every table of one kind shares it. Nothing
/// when that value is not a table.
void XLuaSetMethods(lua_State* L, int tableIndex, const XLuaTypeSets& sets);
void XLuaSetMethods(lua_State* L, int tableIndex, XLuaFunctionSet set);

} // namespace KQX
