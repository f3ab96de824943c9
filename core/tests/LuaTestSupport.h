#pragma once
/// \file
/// Helpers of the Lua host's tests: a host that opens its value forms to
/// the tests, a protected call of C++ code (for readers that raise Lua
/// errors), and a scene fixture with such a host on the fixture's own
/// Lua state owner.

#include "core/lua/XLuaScript.h"
#include "core/tests/AnimationFixture.h"
#include "platform/kqutils/StringUtils.h"
#include "platform/luaplus/LuaObject.h"

#include <array>
#include <functional>
#include <map>
#include <string>

namespace KQX::test {

/// The host with its value forms and script-base readers public.
class OpenLuaHost : public XLuaScript {
public:
    using XLuaScript::XLuaScript;

    using XLuaScript::extractDropOffFromTable;
    using XLuaScript::extractIndicesSetFromTable;
    using XLuaScript::extractMatrixFromTable;
    using XLuaScript::extractObjectFromTable;
    using XLuaScript::extractParametersSetFromTable;
    using XLuaScript::extractQuaternionFromTable;
    using XLuaScript::extractVector3FromTable;
    using XLuaScript::pushAttributeOnToStack;
    using XLuaScript::pushAttributesOnToStack;
    using XLuaScript::pushKeyframeOnToStack;
    using XLuaScript::pushMatrixOnToStack;
    using XLuaScript::pushObjectsOnToStack;
    using XLuaScript::pushQuaternionOnToStack;
    using XLuaScript::pushVector3OnToStack;
    using XLuaScript::XJointLimitFromStack;
    using XLuaScript::XKeyframeFromStack;
    using XLuaScript::XObjectFromStack;
    using XLuaScript::XSceneFromStack;
    using XLuaScript::XTransformFromStack;

    using XScriptBase::buildXFloatArray;
    using XScriptBase::extractLuaArguments;
    using XScriptBase::buildXIntegerArray;
    using XScriptBase::buildXStringArray;
    using XScriptBase::runLuaFunctionReturnObject;
    using XScriptBase::XDatabaseFromTable;
    using XScriptBase::XSceneFromTable;
};

/// Runs `body` as a C function called through lua_pcall on `state`;
/// answers the Lua error's message, empty when it raised none.
std::wstring protectedCall(LuaPlus::LuaState* state, const std::function<void(LuaPlus::LuaState*)>& body);

/// The value at the top of `state`'s stack as an object, popped.
LuaPlus::LuaObject popObject(LuaPlus::LuaState* state);

/// The functions a script reaches by name on a table, name to function
/// (its address): the table's own function fields and those of its
/// metatable's "__index" table that no own field hides.
std::map<std::string, const void*> reachableFunctions(const LuaPlus::LuaObject& table);
/// How many there are.
int functionCount(const LuaPlus::LuaObject& table);
/// What a script reads as `table.name` (through "__index").
LuaPlus::LuaObject reached(const LuaPlus::LuaObject& table, const char* name);

/// A started application whose active scene knows the scene definitions,
/// with a host of the test's on the application's own Lua state owner.
class LuaHostFixture : public AnimationFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    LuaPlus::LuaState* state() { return lua.Get(); }
    /// Runs Lua text on the shared state; its error message, empty on success.
    std::wstring run(const std::wstring& text);

    std::unique_ptr<OpenLuaHost> host;
};

/// The host fixture with "S" the active scene's table, and readers of the
/// value of a Lua expression.
class LuaScriptFixture : public LuaHostFixture {
protected:
    void SetUp() override;

    /// The value of `expression`; nil (and a test failure) when it raised.
    LuaPlus::LuaObject value(const std::wstring& expression);
    double number(const std::wstring& expression) { return value(expression).GetNumber(); }
    std::wstring text(const std::wstring& expression);
    /// The x, y, z entries of a vector table.
    std::array<double, 3> vector(const std::wstring& expression);
    /// The object that the object table of `expression` names.
    XObject object(const std::wstring& expression);
};

} // namespace KQX::test
