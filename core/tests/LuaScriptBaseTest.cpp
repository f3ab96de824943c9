/*
 * Exercises a script host against a live Lua state: calling functions by name, reading tables into
 * typed lists, and resolving a table to the scene or database it names. Values built from Lua
 * source reach the host through the global `probe`. Some tests also check side effects, namely the
 * Lua stack height and the captured log lines.
 */
#include "core/tests/LuaTestSupport.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"

#include <gtest/gtest.h>

namespace KQX::test {
namespace lua_script_base_test {

class LuaScriptBaseTest : public LuaHostFixture {
protected:
    void SetUp() override
    {
        LuaHostFixture::SetUp();
        // `F` is a function and `N` a number, so neither holds functions, while `T.callable` is a
        // table that only its metatable makes callable. If the chunk fails, this assertion keeps
        // the test body from running.
        ASSERT_EQ(run(L"T = { two = function() return 1, 2 end, none = function() end, "
                      L"      bad = function() error('boom') end, "
                      L"      sub = { join = function(n, s) return tostring(n) .. s end }, "
                      L"      callable = setmetatable({}, { __call = function() return 1 end }) } "
                      L"F = function() return 1 end N = 3"),
                  L"");
    }

    // Assigns to a global and reads it back, so the text must be one Lua expression. If it fails,
    // the test is marked failed but continues with whatever `probe` held before.
    LuaPlus::LuaObject value(const std::wstring& expression)
    {
        EXPECT_EQ(run(L"probe = " + expression), L"");
        return lua->GetGlobals().GetByName(L"probe");
    }
};

TEST_F(LuaScriptBaseTest, CallsByNameAnswerTheFirstResultOrNil)
{
    EXPECT_EQ(host->runLuaFunctionReturnObject(L"T", L"two").GetNumber(), 1.0);
    EXPECT_TRUE(host->runLuaFunctionReturnObject(L"T", L"none").IsNil());
    EXPECT_EQ(std::wstring(host->runLuaFunctionReturnObject(L"T", L"sub", L"join", 4, L"x").GetString()), L"4x");
    // Calling `T.callable` from Lua would give 1, so nil shows that `__call` is not followed.
    for (const auto& [table, function] : {std::pair{L"F", L"x"}, {L"N", L"x"}, {L"T", L"callable"},
                                          {L"T", L"missing"}, {L"missing", L"two"}})
        EXPECT_TRUE(host->runLuaFunctionReturnObject(table, function).IsNil())
            << KQutils::wstringToString(table) << "." << KQutils::wstringToString(function);
    EXPECT_TRUE(logger.lines.empty()) << "nothing that did not run is reported";
}

TEST_F(LuaScriptBaseTest, ARaisingFunctionGivesNilLeavesTheStackAndIsLogged)
{
    const int top = lua->GetTop();
    EXPECT_TRUE(host->runLuaFunctionReturnObject(L"T", L"bad").IsNil());
    EXPECT_EQ(lua->GetTop(), top);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].text, L"Error running command: T.bad()");
    EXPECT_EQ(logger.lines[0].level, KQutils::BasicLogger::ERR);
    EXPECT_NE(logger.lines[1].text.find(L"Error running script: "), std::wstring::npos);
    EXPECT_NE(logger.lines[1].text.find(L"boom"), std::wstring::npos);
    EXPECT_EQ(host->runLuaFunctionReturnObject(L"T", L"two").GetNumber(), 1.0) << "the state stays usable";
}

TEST_F(LuaScriptBaseTest, ArraysKeepTheEntriesOfTheirType)
{
    std::vector<std::wstring> strings;
    host->buildXStringArray(value(L"{ 'a', '', {}, 'b' }"), strings);
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"a", L"b"}));

    KQutils::Vector<int> integers;
    // Fractions are cut toward zero, so -1.9 gives -1 rather than -2, and `true` is skipped rather
    // than read as 1.
    host->buildXIntegerArray(value(L"{ 1.9, -1.9, true, 4 }"), integers);
    EXPECT_EQ(integers, (KQutils::Vector<int>{1, -1, 4}));

    // Regression: the float reader admitted strings and read each as 0.
    KQutils::Vector<float> floats;
    host->buildXFloatArray(value(L"{ 1.5, '2', 3 }"), floats);
    EXPECT_EQ(floats, (KQutils::Vector<float>{1.5f, 3.0f}));

    // `integers` still holds three entries here, so an empty result proves that old content is
    // cleared.
    host->buildXIntegerArray(value(L"7"), integers);
    EXPECT_TRUE(integers.empty()) << "a non-table empties the list";
}

TEST_F(LuaScriptBaseTest, TablesNameTheirSceneOrDatabase)
{
    const int sceneID = scene().DatabaseID();
    const int settingsID = app().Settings().DatabaseID();
    EXPECT_EQ(&host->XSceneFromTable(value(L"{ __sceneID = " + std::to_wstring(sceneID) + L" }")), &scene());
    EXPECT_EQ(&host->XSceneFromTable(value(L"{ __sceneID = -1 }")), &XScene::Undefined);
    EXPECT_EQ(&host->XSceneFromTable(value(L"{ __sceneID = 987654 }")), &XScene::Undefined);

    // This ID names a real database that is not a scene, so the two lookups must differ.
    const LuaPlus::LuaObject settings = value(L"{ __sceneID = " + std::to_wstring(settingsID) + L" }");
    EXPECT_EQ(&host->XSceneFromTable(settings), &XScene::Undefined);
    EXPECT_EQ(&host->XDatabaseFromTable(settings), static_cast<XDatabase*>(&app().Settings()));
    EXPECT_EQ(&host->XDatabaseFromTable(value(L"{ __sceneID = -1 }")), &XDatabase::Undefined);

    // A whole number that matches nothing gives `Undefined`, but a missing, boolean or fractional
    // ID, or a non-table, raises a Lua error, which outside a protected call would end in Lua's
    // panic handler.
    for (const wchar_t* bad : {L"{}", L"{ __sceneID = true }", L"{ __sceneID = 1.5 }", L"3"}) {
        const LuaPlus::LuaObject table = value(bad);
        const std::wstring error = protectedCall(state(), [&](LuaPlus::LuaState*) { host->XSceneFromTable(table); });
        EXPECT_EQ(error, L"Invalid scene ID") << KQutils::wstringToString(bad);
    }
}

} // namespace lua_script_base_test
} // namespace KQX::test
