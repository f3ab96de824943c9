/*
 * Gives tests a live Lua state with a script host on it, and turns what Lua produces into C++
 * values. Fixture methods run source text and read results back through the global `probe`, while
 * the free functions work on the Lua stack directly and must leave it balanced for their callers.
 * The fixtures build on each other, so each set-up calls its base first.
 */
#include "core/tests/LuaTestSupport.h"

#include "platform/kqutils/StringUtils.h"

#include <lua5.1/lua.hpp>

namespace KQX::test {

namespace {

// Takes the address of the body from slot 1 and removes it, so the body starts with an empty stack
// frame. A Lua error in the body unwinds to the `lua_pcall` that started this function.
int runProtectedBody(lua_State* L)
{
    const auto* body = static_cast<const std::function<void(LuaPlus::LuaState*)>*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    LuaPlus::LuaState view(L);
    (*body)(&view);
    return 0;
}

} // namespace

std::wstring protectedCall(LuaPlus::LuaState* state, const std::function<void(LuaPlus::LuaState*)>& body)
{
    lua_State* L = state->GetCState();
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &runProtectedBody);
    lua_pushlightuserdata(L, const_cast<std::function<void(LuaPlus::LuaState*)>*>(&body));
    std::wstring message;
    if (lua_pcall(L, 1, 0, 0) != 0) {
        // `lua_tostring` gives null for an error value that is neither string nor number, such as
        // a table. The text is copied before `lua_settop` drops the value that owns it.
        const char* text = lua_tostring(L, -1);
        message = KQutils::stringToWstring(text ? text : "(no message)");
    }
    lua_settop(L, top);
    return message;
}

LuaPlus::LuaObject popObject(LuaPlus::LuaState* state)
{
    // Built before the pop, while index -1 still names the wanted value.
    LuaPlus::LuaObject object(state, -1);
    lua_pop(state->GetCState(), 1);
    return object;
}

namespace {

/// Adds the function fields of the table on top of `L` that `out` does not
/// name yet.
void addFunctionFields(lua_State* L, std::map<std::string, const void*>& out)
{
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key type is tested first because `lua_tostring` converts a numeric key in place,
        // which would confuse the next `lua_next`.
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
            out.emplace(lua_tostring(L, -2), lua_topointer(L, -1));
        lua_pop(L, 1);
    }
}

} // namespace

// Own functions win over those in a table-valued `__index`, which is followed one level only. With
// own fields `{a = 1, f = f1}` and methods `a`, `f` and `g`, the result holds `f1` under `f`, plus
// `g`; the number hides method `a`.
std::map<std::string, const void*> reachableFunctions(const LuaPlus::LuaObject& table)
{
    std::map<std::string, const void*> functions;
    if (!table.IsTable())
        return functions;
    lua_State* L = table.GetCState();
    table.Push(L);
    addFunctionFields(L, functions);
    // Own fields that are not functions hide the methods of the same name.
    std::map<std::string, const void*> hidden;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && !lua_isfunction(L, -1))
            hidden.emplace(lua_tostring(L, -2), nullptr);
        lua_pop(L, 1);
    }
    // Pushes nothing when there is no metatable, so the two extra slots are popped only inside
    // this branch.
    if (lua_getmetatable(L, -1)) {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1)) {
            std::map<std::string, const void*> methods;
            addFunctionFields(L, methods);
            for (const auto& [name, function] : methods)
                if (!hidden.count(name))
                    functions.emplace(name, function);
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return functions;
}

int functionCount(const LuaPlus::LuaObject& table) { return static_cast<int>(reachableFunctions(table).size()); }

LuaPlus::LuaObject reached(const LuaPlus::LuaObject& table, const char* name)
{
    lua_State* L = table.GetCState();
    table.Push(L);
    // Honours `__index`, so inherited fields are found too, including through an `__index`
    // function.
    lua_getfield(L, -1, name);
    const LuaPlus::LuaState view(L);
    LuaPlus::LuaObject value(&view, -1);
    lua_pop(L, 2);
    return value;
}

void LuaHostFixture::SetUp()
{
    AnimationFixture::SetUp();
    host = std::make_unique<OpenLuaHost>(&lua);
}

void LuaHostFixture::TearDown()
{
    // The host holds the address of `lua`, so it goes before the base tears down.
    host.reset();
    AnimationFixture::TearDown();
}

std::wstring LuaHostFixture::run(const std::wstring& text)
{
    std::wstring error;
    lua->DoString(text, &error);
    return error;
}

void LuaScriptFixture::SetUp()
{
    LuaHostFixture::SetUp();
    ASSERT_EQ(run(L"S = app.scene()"), L"");
}

LuaPlus::LuaObject LuaScriptFixture::value(const std::wstring& expression)
{
    // A failure names the expression, and the previous `probe` is then returned.
    EXPECT_EQ(run(L"probe = " + expression), L"") << KQutils::wstringToString(expression);
    return lua->GetGlobals().GetByName(L"probe");
}

std::wstring LuaScriptFixture::text(const std::wstring& expression)
{
    const LuaPlus::LuaObject result = value(expression);
    return result.IsString() ? std::wstring(result.GetString()) : L"(not a string)";
}

std::array<double, 3> LuaScriptFixture::vector(const std::wstring& expression)
{
    const LuaPlus::LuaObject table = value(expression);
    // A value that is not a table reads as three zeros.
    if (!table.IsTable())
        return {};
    return {table.GetByName(L"x").GetNumber(), table.GetByName(L"y").GetNumber(), table.GetByName(L"z").GetNumber()};
}

XObject LuaScriptFixture::object(const std::wstring& expression)
{
    const LuaPlus::LuaObject table = value(expression);
    return table.IsTable() ? scene().Object(table.GetByName(XScriptBase::ObjectID).GetInteger()) : XObject();
}

} // namespace KQX::test
