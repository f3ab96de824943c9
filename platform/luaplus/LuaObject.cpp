/*
 * Holds Lua values from C++ by keeping them in registry slots of the interpreter's main state and
 * fetching them back onto its stack for a test, read or write. A value taken inside a coroutine is
 * moved to the main state first. Named and indexed writes share one helper that expects the table
 * already pushed. Registered member functions all enter through one C function, which finds the
 * object, a typed thunk and the member pointer's bytes in its upvalue. Operations pop what they
 * push, except Push and pushedType, whose callers take over the value.
 */
#include "platform/luaplus/LuaObject.h"

#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace LuaPlus {

namespace {

/// The full userdata upvalue of a registered member function.
struct Binding {
    void* object;
    int (*thunk)(void*, const void*, LuaState*);
    unsigned char member[32]; // copied with memcpy: Lua userdata is only 8-byte aligned
};

int callBinding(lua_State* state)
{
    // The closure owns this userdata as its upvalue, so the binding lives as long as Lua can still
    // call the function.
    const Binding* binding = static_cast<const Binding*>(lua_touserdata(state, lua_upvalueindex(1)));
    // The view wraps the calling state, which may be a coroutine, so the member finds its
    // arguments on the right stack.
    LuaState view(state);
    return binding->thunk(binding->object, binding->member, &view);
}

void pushWide(lua_State* state, const std::wstring& text)
{
    const std::string utf8 = KQutils::wstringToString(text);
    lua_pushlstring(state, utf8.data(), utf8.size());
}

} // namespace

LuaObject::LuaObject(const LuaState* state, int index)
{
    lua_State* L = state->GetCState();
    m_state = LuaState::MainState(L);
    // A copy is pushed because lua_xmove and luaL_ref both pop what they take; the caller's own
    // slot stays where it was.
    lua_pushvalue(L, index);
    if (L != m_state)
        lua_xmove(L, m_state, 1);
    // A nil gets the constant LUA_REFNIL instead of a slot of its own, and reading that key back
    // gives nil, so a bound object can hold nil.
    m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

LuaObject::LuaObject(const LuaObject& other) : m_state(other.m_state)
{
    if (m_state) {
        other.Push(m_state);
        m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
    }
}

LuaObject& LuaObject::operator=(const LuaObject& other)
{
    if (this != &other) {
        LuaObject copy(other);
        // Once this object is unbound, the swaps hand that empty state to the copy, whose
        // destructor then releases nothing.
        Reset();
        std::swap(m_state, copy.m_state);
        std::swap(m_ref, copy.m_ref);
    }
    return *this;
}

LuaObject::~LuaObject() { Reset(); }

void LuaObject::Reset()
{
    if (m_state)
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
    m_state = nullptr;
    m_ref = LUA_NOREF;
    m_wide.clear();
}

void LuaObject::Push(lua_State* state) const
{
    if (!m_state) {
        lua_pushnil(state);
        return;
    }
    // The value is fetched on the main state and then moved, so `state` must belong to the same
    // interpreter: lua_xmove cannot cross between two.
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_ref);
    if (state != m_state)
        lua_xmove(m_state, state, 1);
}

// Pushes nothing when unbound, which is why callers pop only after testing m_state.
int LuaObject::pushedType() const
{
    if (!m_state)
        return LUA_TNIL;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_ref);
    return lua_type(m_state, -1);
}

#define KQ_LUA_TYPE_TEST(Name, luaType)                 \
    bool LuaObject::Name() const                        \
    {                                                   \
        if (!m_state)                                   \
            return luaType == LUA_TNIL;                 \
        const bool result = pushedType() == luaType;    \
        lua_pop(m_state, 1);                            \
        return result;                                  \
    }
KQ_LUA_TYPE_TEST(IsNil, LUA_TNIL)
KQ_LUA_TYPE_TEST(IsString, LUA_TSTRING)
KQ_LUA_TYPE_TEST(IsNumber, LUA_TNUMBER)
KQ_LUA_TYPE_TEST(IsBoolean, LUA_TBOOLEAN)
KQ_LUA_TYPE_TEST(IsTable, LUA_TTABLE)
KQ_LUA_TYPE_TEST(IsFunction, LUA_TFUNCTION)
#undef KQ_LUA_TYPE_TEST

bool LuaObject::IsInteger() const
{
    if (!IsNumber())
        return false;
    return IsIntegral(GetNumber());
}

// The finite test comes first because floor leaves infinity unchanged and would let it pass as
// integral. 3.0 passes, 3.5 does not.
bool LuaObject::IsIntegral(double value) { return std::isfinite(value) && std::floor(value) == value; }

const wchar_t* LuaObject::GetString() const
{
    m_wide.clear();
    if (pushedType() == LUA_TSTRING) {
        std::size_t length = 0;
        // Reached only for real strings: lua_tolstring would convert a number in place. The text
        // is copied before the pop, while the stack still keeps it alive.
        const char* text = lua_tolstring(m_state, -1, &length);
        m_wide = KQutils::stringToWstring(std::string(text, length));
    }
    if (m_state)
        lua_pop(m_state, 1);
    return m_wide.c_str();
}

double LuaObject::GetNumber() const
{
    double value = 0.0;
    if (pushedType() == LUA_TNUMBER)
        value = lua_tonumber(m_state, -1);
    if (m_state)
        lua_pop(m_state, 1);
    return value;
}

int LuaObject::GetInteger() const { return ToInteger(GetNumber()); }

int LuaObject::ToInteger(double number)
{
    const double value = std::trunc(number);
    // NaN must leave before the clamp, whose comparisons with it all fail and would hand it on to
    // the cast. Of the other values, -2.7 becomes -2 and 1e300 the highest int.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lowest, highest));
}

bool LuaObject::GetBoolean() const
{
    bool value = false;
    if (pushedType() == LUA_TBOOLEAN)
        value = lua_toboolean(m_state, -1) != 0;
    if (m_state)
        lua_pop(m_state, 1);
    return value;
}

unsigned LuaObject::GetTableCount() const
{
    unsigned count = 0;
    if (pushedType() == LUA_TTABLE) {
        lua_pushnil(m_state);
        while (lua_next(m_state, -2) != 0) {
            // Only the value is popped; the key must stay on top, since lua_next uses it to find
            // the next entry.
            lua_pop(m_state, 1);
            ++count;
        }
    }
    if (m_state)
        lua_pop(m_state, 1);
    return count;
}

int LuaObject::GetCount() const
{
    int count = 0;
    // For a table with holes Lua may answer any border, so the count is dependable only when the
    // elements run from 1 without gaps.
    if (pushedType() == LUA_TTABLE)
        count = static_cast<int>(lua_objlen(m_state, -1));
    if (m_state)
        lua_pop(m_state, 1);
    return count;
}

LuaObject LuaObject::GetByName(const std::wstring& name) const
{
    if (!m_state)
        return LuaObject();
    LuaState view(m_state);
    if (pushedType() == LUA_TTABLE) {
        pushWide(m_state, name);
        // A raw read ignores __index, so fields inherited through a metatable come back as nil.
        lua_rawget(m_state, -2);
    } else {
        lua_pushnil(m_state);
    }
    LuaObject field(&view, -1);
    // Both branches leave two values, the container and the result, so one pop of two restores the
    // stack.
    lua_pop(m_state, 2);
    return field;
}

LuaObject LuaObject::GetByIndex(int index) const
{
    if (!m_state)
        return LuaObject();
    LuaState view(m_state);
    if (pushedType() == LUA_TTABLE)
        lua_rawgeti(m_state, -1, index);
    else
        lua_pushnil(m_state);
    LuaObject element(&view, -1);
    lua_pop(m_state, 2);
    return element;
}

namespace {

/// Pushes the table, the key and the value pushed by `pushValue`, stores
/// them raw (no metamethods) and pops the table; nothing for a non-table.
template <typename PushKey, typename PushValue>
void setField(lua_State* state, int tableType, PushKey pushKey, PushValue pushValue)
{
    // The caller's pushedType() argument has already pushed the table, so after key and value it
    // lies at -3. Each callback must push exactly one value.
    if (tableType == LUA_TTABLE) {
        pushKey();
        pushValue();
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

} // namespace

LuaObject LuaObject::CreateTable(const std::wstring& name) const
{
    if (!m_state)
        return LuaObject();
    const LuaState view(m_state);
    LuaObject table = NewTable(&view);
    // When this object is not a table nothing is stored, and the caller still gets the new table,
    // attached to nothing.
    SetObject(name, table);
    return table;
}

void LuaObject::SetNumber(const std::wstring& name, double value) const
{
    if (m_state)
        setField(m_state, pushedType(), [&] { pushWide(m_state, name); }, [&] { lua_pushnumber(m_state, value); });
}

void LuaObject::SetString(const std::wstring& name, const std::wstring& value) const
{
    if (m_state)
        setField(m_state, pushedType(), [&] { pushWide(m_state, name); }, [&] { pushWide(m_state, value); });
}

void LuaObject::SetBoolean(const std::wstring& name, bool value) const
{
    if (m_state)
        setField(m_state, pushedType(), [&] { pushWide(m_state, name); }, [&] { lua_pushboolean(m_state, value); });
}

void LuaObject::SetObject(const std::wstring& name, const LuaObject& value) const
{
    // An unbound or nil value is pushed as nil, and storing nil removes the field.
    if (m_state)
        setField(m_state, pushedType(), [&] { pushWide(m_state, name); }, [&] { value.Push(m_state); });
}

void LuaObject::SetObject(int index, const LuaObject& value) const
{
    if (m_state)
        setField(m_state, pushedType(), [&] { lua_pushinteger(m_state, index); }, [&] { value.Push(m_state); });
}

void LuaObject::registerThunk(const std::wstring& name, void* object, Thunk thunk, const void* member,
                              std::size_t memberSize) const
{
    if (!m_state || memberSize > sizeof(Binding::member))
        return; // Register's static_assert keeps every member pointer within the slot
    setField(
        m_state, pushedType(), [&] { pushWide(m_state, name); },
        [&] {
            auto* binding = static_cast<Binding*>(lua_newuserdata(m_state, sizeof(Binding)));
            binding->object = object;
            binding->thunk = thunk;
            std::memcpy(binding->member, member, memberSize);
            // Takes the userdata off the stack as upvalue 1 and leaves the closure in its place,
            // as the one value setField expects above the key.
            lua_pushcclosure(m_state, &callBinding, 1);
        });
}

LuaObject LuaObject::NewTable(const LuaState* state)
{
    lua_newtable(state->GetCState());
    // The reference is taken before the pop, because off the stack nothing else would keep the
    // table from being collected.
    LuaObject table(state, -1);
    lua_pop(state->GetCState(), 1);
    return table;
}

LuaObject LuaObject::FromString(const LuaState* state, const std::wstring& text)
{
    pushWide(state->GetCState(), text);
    LuaObject string(state, -1);
    lua_pop(state->GetCState(), 1);
    return string;
}

} // namespace LuaPlus
