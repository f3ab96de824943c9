#pragma once
/// \file
/// LuaPlus::LuaObject: a reference to one Lua value that keeps it alive while
/// the object holds it (a slot in Lua's registry), with the type tests,
/// readers, table operations and function registration the program uses.
///
/// An object is bound to a state or unbound (Reset, default-constructed); an
/// unbound object answers nil to every test. Copies hold their own
/// reference. Objects must be released before the state closes.

#include "platform/luaplus/LuaState.h"

#include <cstring>
#include <string>

struct lua_State;

namespace LuaPlus {

class LuaObject {
public:
    LuaObject() = default;
    /// A reference to the value at stack position `index` of `state`.
    LuaObject(const LuaState* state, int index);
    LuaObject(const LuaObject& other);
    LuaObject& operator=(const LuaObject& other);
    ~LuaObject();

    /// Releases the reference; the object becomes unbound.
    void Reset();
    /// True when the object refers to a value of a state.
    bool IsBound() const { return m_state != nullptr; }
    lua_State* GetCState() const { return m_state; }

    // Type tests (by the value's Lua type: no string-number coercion).
    bool IsNil() const;
    bool IsString() const;
    bool IsNumber() const;
    /// A number with an integral value.
    bool IsInteger() const;
    bool IsBoolean() const;
    bool IsTable() const;
    bool IsFunction() const;

    // Readers; each answers its type's zero for a value of another type.
    /// The string as wide text; the pointer stays valid while this object
    /// holds the same value (the conversion is kept with the object).
    const wchar_t* GetString() const;
    double GetNumber() const;
    /// The number truncated toward zero and clamped to the range of int
    /// before the cast (a cast of a value outside it is undefined); 0 for
    /// NaN and for values of another type.
    int GetInteger() const;
    bool GetBoolean() const;
    /// The integer tests and conversion of the two above, for readers that
    /// take numbers straight off a stack.
    static bool IsIntegral(double value);
    static int ToInteger(double value);

    // Tables.
    /// The number of entries of a table (every key, not only the array
    /// part); 0 for other values.
    unsigned GetTableCount() const;
    /// The length of a table's array part (Lua's `#`); 0 for other values.
    int GetCount() const;
    /// The field `name` of a table; nil for a missing field or a non-table.
    LuaObject GetByName(const std::wstring& name) const;
    /// Array element `index` of a table.
    LuaObject GetByIndex(int index) const;
    /// Makes a new table, stores it in field `name` and answers it.
    LuaObject CreateTable(const std::wstring& name) const;
    void SetNumber(const std::wstring& name, double value) const;
    void SetInteger(const std::wstring& name, int value) const { SetNumber(name, value); }
    void SetString(const std::wstring& name, const std::wstring& value) const;
    void SetBoolean(const std::wstring& name, bool value) const;
    void SetObject(const std::wstring& name, const LuaObject& value) const;
    void SetObject(int index, const LuaObject& value) const;

    /// Registers `function` of `object` as the field `name` of this table: a
    /// Lua function that calls (object.*function)(state of the call) with the
    /// object as its upvalue, and answers the member's result count. The
    /// object must outlive every call.
    template <typename T>
    void Register(const std::wstring& name, T& object, int (T::*function)(LuaState*)) const
    {
        static_assert(sizeof(function) <= 32, "member function pointers fit the binding's slot");
        registerThunk(name, &object, &callMember<T>, &function, sizeof(function));
    }

    /// Pushes the value onto `state`'s stack (nil when unbound).
    void Push(lua_State* state) const;
    /// A new table in `state`.
    static LuaObject NewTable(const LuaState* state);
    /// A reference to the string `text` in `state`.
    static LuaObject FromString(const LuaState* state, const std::wstring& text);

private:
    using Thunk = int (*)(void* object, const void* member, LuaState* state);

    template <typename T>
    static int callMember(void* object, const void* member, LuaState* state)
    {
        int (T::*function)(LuaState*);
        std::memcpy(&function, member, sizeof(function));
        return (static_cast<T*>(object)->*function)(state);
    }

    void registerThunk(const std::wstring& name, void* object, Thunk thunk, const void* member,
                       std::size_t memberSize) const;
    /// Pushes the value and answers its Lua type.
    int pushedType() const;

    lua_State* m_state = nullptr; ///< the main state of the value's interpreter
    int m_ref = -2;                ///< registry slot (LUA_NOREF when unbound)
    mutable std::wstring m_wide;   ///< GetString's conversion
};

} // namespace LuaPlus
