/*
 * Checks what a script reaches through the tables that the host pushes: which functions each kind
 * of table has, by which metatable it finds them, and which receiver a call ends up with. The
 * tests push a value, pop it from the Lua stack and keep it under a global name, so that C++
 * checks and script lines look at the same table. Function sets are judged by count, by name and,
 * in the strictest test, by the address of each closure. The later tests cover receivers that must
 * be refused, closures shared within one state, and scene tables whose metatable is looked up when
 * they are pushed.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"
#include "core/lua/XLuaFunctions.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XObjectGroup.h"
#include "core/objects/XShapes.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"
#include "platform/kqutils/Vector.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

namespace KQX::test {
namespace lua_binding_test {

// Fixture that turns a push into a named global. Its helpers work on the scene, host and state of
// the base fixture, so they are usable only after SetUp has run.
class LuaBindingTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the registration below already uses its scene. Both types
        // must be registered before a test passes their TypeID to make().
        LuaHostFixture::SetUp();
        // The list type is spelled out because the two new-expressions have different pointer
        // types, from which a bare braced list could not deduce a common element type.
        for (XObjectDef* definition : std::initializer_list<XObjectDef*>{new XJointLimitDef, new XPhysicsBodyDef})
            scene().CoreModule().Register(definition);
    }
    /// Stores the table pushed by `push` in the global `name`.
    template <typename Push>
    LuaPlus::LuaObject global(const std::wstring& name, Push push)
    {
        // A push answers how many values it left on the stack. Exactly one is expected, because
        // exactly one is popped next; any other number would leave the stack unbalanced for the
        // pushes that follow. EXPECT is used since ASSERT cannot return from a function that has a
        // result.
        EXPECT_EQ(push(), 1);
        const LuaPlus::LuaObject table = popObject(state());
        lua->GetGlobals().SetObject(name, table);
        return table;
    }
    LuaPlus::LuaObject objectTable(const std::wstring& name, const XObject& object)
    {
        // Capturing by reference is enough here: global() calls the lambda before it returns,
        // while `object` is still alive.
        return global(name, [&] { return host->PushObject(state(), object); });
    }
    XObject make(const std::wstring& type)
    {
        // The block is destroyed after the return value has been built, so the creation falls
        // inside the change block.
        XChangeBlock block(scene(), L"make");
        return scene().CreateObject(type);
    }
};

TEST_F(LuaBindingTest, OneNameReachesTheHandlerOfItsTable)
{
    global(L"s", [&] { return host->PushScene(state(), scene()); });
    global(L"a", [&] { return host->pushAttributeOnToStack(state(), scene().SceneSettings().FrameRate()); });
    const XObject group = make(L"DisplayGroup");
    objectTable(L"g", group);

    // "clear" is three handlers: the scene's clears the scene; the
    // attribute's and the group's each answer their own receiver's table.
    const struct {
        const wchar_t* call;
        int id;
    } cases[] = {
        {L"a:clear()", scene().SceneSettings().FrameRate().AttributeID()},
        {L"g:clear()", group.ObjectID()},
    };
    for (const auto& c : cases) {
        // A failed run has to stop the test: `answer` would otherwise still hold the table of the
        // case before, and the checks below would judge that one.
        ASSERT_EQ(run(std::wstring(L"answer = ") + c.call), L"") << KQutils::wstringToString(c.call);
        const LuaPlus::LuaObject answer = lua->GetGlobals().GetByName(L"answer");
        EXPECT_EQ(answer.GetByName(XScriptBase::SceneID).GetNumber(), scene().DatabaseID());
        EXPECT_EQ(answer.GetByName(XScriptBase::ObjectID).GetNumber(), c.id) << KQutils::wstringToString(c.call);
    }
    // The scene's own clear comes last, since it empties the scene in which the group of the cases
    // above lives. The table it answers must still name the same database.
    EXPECT_EQ(run(L"cleared = s:clear()"), L"");
    EXPECT_EQ(lua->GetGlobals().GetByName(L"cleared").GetByName(XScriptBase::SceneID).GetNumber(),
              scene().DatabaseID());
}

TEST_F(LuaBindingTest, ObjectTablesCarryTheSetsOfTheirTypes)
{
    // `functions` pins the total, so a set bound by mistake fails even when none of its names is
    // listed in `lacks`. The joint and the limit show the step between related types: 75 functions
    // against 77, the two extra being alignLimit and snapOffsetClosestAxis. An invalid object
    // still gets a table, with 38 functions.
    const struct {
        const wchar_t* name;
        XObject object;
        int functions;
        std::vector<const wchar_t*> has, lacks;
    } cases[] = {
        {L"invalid", XObject(), 38, {L"isValid", L"attributes"}, {L"visible"}},
        {L"joint", make(XJoint::TypeID), 75, {L"translation", L"visible"}, {L"alignLimit", L"snapOffsetClosestAxis"}},
        {L"limit", make(XJointLimit::TypeID), 77, {L"alignLimit", L"snapOffsetClosestAxis", L"translation"}, {}},
        {L"body", make(XPhysicsBody::TypeID), 43, {L"autoSize", L"visible", L"colour"}, {L"translation"}},
        {L"group", make(L"DisplayGroup"), 51, {L"clear", L"objects", L"name"}, {L"visible"}},
    };
    for (const auto& c : cases) {
        const LuaPlus::LuaObject table = objectTable(c.name, c.object);
        EXPECT_EQ(functionCount(table), c.functions) << KQutils::wstringToString(c.name);
        for (const wchar_t* name : c.has)
            EXPECT_TRUE(reached(table, KQutils::wstringToString(name).c_str()).IsFunction())
                << KQutils::wstringToString(c.name) << " has " << name;
        for (const wchar_t* name : c.lacks)
            EXPECT_TRUE(reached(table, KQutils::wstringToString(name).c_str()).IsNil())
                << KQutils::wstringToString(c.name) << " lacks " << name;
    }
}

TEST_F(LuaBindingTest, KeyframeAndValueTablesCarryOnlyTheirOwnSet)
{
    const XAnimation curve = makeCurve({1.0f, 2.0f});
    const struct {
        const wchar_t* name;
        // The pushes are stored as callables and run one at a time in the loop, so each result is
        // popped before the next is pushed. `curve` is captured by reference and outlives them.
        std::function<int()> push;
        int functions;
    } cases[] = {
        {L"keyframe", [&] { return host->pushKeyframeOnToStack(state(), curve.Keyframe(1)); }, 18},
        {L"vector", [&] { return host->pushVector3OnToStack(state(), scene(), XVector3(1, 2, 3)); }, 27},
        {L"quaternion", [&] { return host->pushQuaternionOnToStack(state(), scene(), XQuaternion()); }, 29},
        {L"matrix", [&] { return host->pushMatrixOnToStack(state(), scene(), XMatrix()); }, 43},
    };
    for (const auto& c : cases) {
        const LuaPlus::LuaObject table = global(c.name, c.push);
        EXPECT_EQ(functionCount(table), c.functions) << KQutils::wstringToString(c.name);
        // Even the table of an invalid object reaches isValid, so finding none here shows that no
        // object set was mixed into a value's table.
        EXPECT_TRUE(reached(table, "isValid").IsNil()) << KQutils::wstringToString(c.name);
    }
    // This reads the global that the first pass of the loop stored, so it has to stay after the
    // loop.
    EXPECT_TRUE(reached(lua->GetGlobals().GetByName(L"keyframe"), "delete").IsFunction());
}

/// The sets an object's table brings, as its definition's type list names them.
XLuaTypeSets setsOfObject(const XObject& object)
{
    // A null definition counts as an empty type list, so an object without one can still be asked
    // for its sets.
    static const std::vector<std::wstring> none;
    const XObjectDef* definition = object.ObjectDefinition();
    return XLuaTypeSetsOf(definition ? definition->ObjectTypes() : none);
}

// Builds the one-entry list for kinds whose set is fixed and does not depend on a type list. Only
// the first slot is filled, and `count` tells the reader of the list to stop there.
XLuaTypeSets setsOf(XLuaFunctionSet set)
{
    XLuaTypeSets sets;
    sets.sets[0] = set;
    sets.count = 1;
    return sets;
}

/// The metatable of a table, by address (null without one).
const void* metatableOf(const LuaPlus::LuaObject& table)
{
    lua_State* L = table.GetCState();
    table.Push(L);
    const void* metatable = lua_getmetatable(L, -1) ? lua_topointer(L, -1) : nullptr;
    // lua_getmetatable pushes nothing when there is no metatable, so the number of values to drop
    // differs. Starting from 3 values, the stack grows to 5 with a metatable and to 4 without;
    // either way it returns to 3. A table's address is not null, so the pointer can serve as the
    // test.
    lua_settop(L, lua_gettop(L) - (metatable ? 2 : 1));
    return metatable;
}

/// Whether the table holds a function among its own fields.
bool holdsOwnFunction(const LuaPlus::LuaObject& table)
{
    lua_State* L = table.GetCState();
    table.Push(L);
    bool found = false;
    lua_pushnil(L);
    // lua_next reads the raw fields and ignores __index, so methods that are merely reachable do
    // not count. Each step pops the value but leaves the key, which the next step needs. The loop
    // runs to its end even after a hit, because only then has lua_next removed the last key,
    // leaving just the table for the final pop.
    while (lua_next(L, -2) != 0) {
        found = found || lua_isfunction(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// Every kind of result table reaches each function of its sets under its
// name, the very closure that binding those sets into a plain table stores,
// and no other function; its own fields are its data alone, and the tables
// of one kind share one metatable.
TEST_F(LuaBindingTest, ResultTablesReachThePlainBindingsFunctionsThroughOneSharedMetatable)
{
    const XAnimation curve = makeCurve({1.0f, 2.0f});
    const XObject joint = make(XJoint::TypeID);
    const XObject limit = make(XJointLimit::TypeID);
    const XObject body = make(XPhysicsBody::TypeID);
    const XObject group = make(L"DisplayGroup");
    const XAttribute rate = scene().SceneSettings().FrameRate();
    // Reduces a pushed list to its first entry, so that list results fit the same cases as single
    // ones. The stack goes from list, to list and entry, to entry alone; the answer 1 keeps the
    // contract that global() checks.
    const auto firstOf = [this](int pushed) {
        EXPECT_EQ(pushed, 1);
        lua_State* L = state()->GetCState();
        lua_rawgeti(L, -1, 1);
        lua_remove(L, -2);
        return 1;
    };
    // Each kind is paired with the sets it should reach. Entries taken out of a list are cases of
    // their own because other host functions push them, yet they must end up with the same
    // functions as a table pushed singly.
    const struct {
        const wchar_t* name;
        std::function<int()> push;
        XLuaTypeSets sets;
    } cases[] = {
        {L"invalid", [&] { return host->PushObject(state(), XObject()); }, setsOfObject(XObject())},
        {L"joint", [&] { return host->PushObject(state(), joint); }, setsOfObject(joint)},
        {L"limit", [&] { return host->PushObject(state(), limit); }, setsOfObject(limit)},
        {L"body", [&] { return host->PushObject(state(), body); }, setsOfObject(body)},
        {L"group", [&] { return host->PushObject(state(), group); }, setsOfObject(group)},
        {L"listedJoint", [&] { return firstOf(host->pushObjectsOnToStack(state(), KQutils::Vector<XObject>{joint})); },
         setsOfObject(joint)},
        {L"attribute", [&] { return host->pushAttributeOnToStack(state(), rate); }, setsOf(XLuaFunctionSet::Attribute)},
        {L"listedAttribute",
         [&] { return firstOf(host->pushAttributesOnToStack(state(), KQutils::Vector<XAttribute>{rate})); },
         setsOf(XLuaFunctionSet::Attribute)},
        {L"keyframe", [&] { return host->pushKeyframeOnToStack(state(), curve.Keyframe(1)); },
         setsOf(XLuaFunctionSet::Keyframe)},
        {L"vector", [&] { return host->pushVector3OnToStack(state(), scene(), XVector3(1, 2, 3)); },
         setsOf(XLuaFunctionSet::Vector3)},
        {L"quaternion", [&] { return host->pushQuaternionOnToStack(state(), scene(), XQuaternion()); },
         setsOf(XLuaFunctionSet::Quaternion)},
        {L"matrix", [&] { return host->pushMatrixOnToStack(state(), scene(), XMatrix()); },
         setsOf(XLuaFunctionSet::Matrix)},
    };
    for (const auto& c : cases) {
        const std::string name = KQutils::wstringToString(c.name);
        const LuaPlus::LuaObject table = global(c.name, c.push);
        lua_State* L = state()->GetCState();
        lua_newtable(L);
        // Binds the same sets directly into an empty table as the reference. Both maps hold
        // closure addresses by name, so they are equal only if the two ways give the same closures
        // and no extra names.
        XLuaBindFunctions(L, -1, c.sets);
        const std::map<std::string, const void*> bound = reachableFunctions(popObject(state()));
        // Two empty maps would compare equal, so the reference must hold something before the
        // comparison means anything.
        ASSERT_FALSE(bound.empty()) << name;
        EXPECT_EQ(reachableFunctions(table), bound) << name;
        EXPECT_FALSE(holdsOwnFunction(table)) << name << " holds its functions itself";
        // The second push is kept under its own name, with "Again" appended, so both tables stay
        // alive while their metatables are compared by address. The script below uses vectorAgain
        // as well.
        const LuaPlus::LuaObject again = global(c.name + std::wstring(L"Again"), c.push);
        // Checked separately, because two tables without a metatable would both give null and pass
        // the comparison below.
        EXPECT_NE(metatableOf(table), nullptr) << name;
        EXPECT_EQ(metatableOf(again), metatableOf(table)) << name;
    }
    // The sets of different kinds keep apart: a vector is no matrix.
    EXPECT_NE(metatableOf(lua->GetGlobals().GetByName(L"vector")), metatableOf(lua->GetGlobals().GetByName(L"matrix")));
    // And a method call still reaches its own receiver's data.
    EXPECT_EQ(run(L"assert(vector:add(vectorAgain).x == 2 and listedJoint:id() == joint:id()) "
                  L"assert(joint:id() ~= -1 and invalid:id() == -1 and listedAttribute:name() == attribute:name())"),
              L"");
}

TEST_F(LuaBindingTest, TheDispatcherRefusesCallsWithoutAHostTable)
{
    global(L"s", [&] { return host->PushScene(state(), scene()); });
    // Calling with a dot instead of a colon makes the first argument the receiver. The cases pass
    // a string, a userdata that is not the host's, a table whose __object is a number, and a table
    // without that field.
    const struct {
        const wchar_t* call;
        const wchar_t* error;
    } cases[] = {
        {L"s.object('|a')", L"bad argument #1 to 'object' (must be userdata or a table with a userdata member "
                            L"called __object)"},
        {L"s.object(io.stdout)", L"must be userdata or a table with a userdata member called __object"},
        {L"s.object({ __object = 5 })", L"The table does not have a userdata member called __object."},
        {L"s.object({})", L"The table does not have a userdata member called __object."},
    };
    for (const auto& c : cases) {
        const std::wstring error = run(c.call);
        // Only a part of the message is searched for, so whatever position text Lua puts before it
        // does not matter.
        EXPECT_NE(error.find(c.error), std::wstring::npos)
            << KQutils::wstringToString(c.call) << ": " << KQutils::wstringToString(error);
    }
}

// Regression: a table kept from a host destroyed since (on a shared state)
// called the destroyed host through its "__object" pointer.
TEST_F(LuaBindingTest, ATableOfADestroyedHostIsRefused)
{
    objectTable(L"kept", XObject());
    // The state lives on after the host, so the kept table still finds its isValid function; the
    // refusal has to come when that function looks at the receiver.
    host.reset();
    const std::wstring error = run(L"kept:isValid()");
    EXPECT_NE(error.find(L"The table does not have a userdata member called __object."), std::wstring::npos)
        << KQutils::wstringToString(error);
}

// The closures are made once per state and shared: a table bound later
// holds exactly the fields of one bound first, and they dispatch alike.
TEST_F(LuaBindingTest, CachedClosuresGiveTheFieldsOfAFreshBinding)
{
    XLuaScript fresh; // a state whose cache is empty
    LuaPlus::LuaState* freshState = fresh.State();
    ASSERT_EQ(fresh.PushObject(freshState, XObject()), 1);
    const LuaPlus::LuaObject first = popObject(freshState);
    // The first push had to make the closures; this one should find them ready. The script
    // compares the two results.
    ASSERT_EQ(fresh.PushObject(freshState, XObject()), 1);
    const LuaPlus::LuaObject second = popObject(freshState);
    freshState->GetGlobals().SetObject(L"first", first);
    freshState->GetGlobals().SetObject(L"second", second);
    // Every field a script reaches: the table's own and its methods.
    EXPECT_EQ(freshState->DoString(L"local function each(t, f) "
                                   L"  for k, v in pairs(t) do f(k, v) end "
                                   L"  local methods = getmetatable(t) and getmetatable(t).__index or {} "
                                   L"  for k, v in pairs(methods) do if rawget(t, k) == nil then f(k, v) end end "
                                   L"end "
                                   L"local n = 0 "
                                   L"each(first, function(k, v) assert(rawequal(second[k], v) or k == '__object') "
                                   L"n = n + 1 end) "
                                   L"each(second, function(k) assert(first[k] ~= nil) end) "
                                   L"assert(n == 41)"),
              0);
    std::wstring error;
    EXPECT_EQ(freshState->DoString(L"assert(first:id() == -1 and second:id() == -1) "
                                   L"assert(first:name() == '' and second:name() == '')",
                                   &error),
              0)
        << KQutils::wstringToString(error);
}

TEST_F(LuaBindingTest, SceneTablesTakeTheMetatableOfTheirPush)
{
    // A script's index follows the metatable to `undo`, while GetByName sees just the table's own
    // fields, so the two checks together show where the function is kept.
    const LuaPlus::LuaObject before = global(L"before", [&] { return host->PushScene(state(), scene()); });
    EXPECT_TRUE(before.GetByName(L"undo").IsNil()) << "scene tables hold no function of their own";
    EXPECT_EQ(run(L"assert(type(before.undo) == 'function')"), L"");

    // Replacing the global changes what later pushes attach. Tables pushed earlier keep the
    // metatable they already have, which is why `before` still finds undo and never sees mine.
    EXPECT_EQ(run(L"__sceneMetaTable = { __index = { mine = function() return 7 end } }"), L"");
    global(L"after", [&] { return host->PushScene(state(), scene()); });
    EXPECT_EQ(run(L"assert(after.mine() == 7 and after.undo == nil)"), L"");
    EXPECT_EQ(run(L"assert(before.mine == nil and type(before.undo) == 'function')"), L"");
}

} // namespace lua_binding_test
} // namespace KQX::test
