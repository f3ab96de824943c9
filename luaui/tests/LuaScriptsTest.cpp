// Script files run only from folders and files nobody else may write, and
// Lua errors of called functions are reported through _ALERT.

#include "luaui/LuaScripts.h"
#include "luaui/tests/LuaUIFixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kqlua::testing {
namespace lua_scripts_test {

namespace fs = std::filesystem;

// Gives each test a new folder of its own, so that modes and files set by one test cannot affect
// another.
class LuaScriptsTest : public LuaUIFixture {
protected:
    LuaScriptsTest()
    {
        // A writable array, because `mkdtemp` replaces the X characters in place.
        char pattern[] = "/tmp/kalvora-kqlua-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~LuaScriptsTest() override { fs::remove_all(folder); }

    fs::path folder;
};

// Safe form: a script another user could have written is never run.
TEST_F(LuaScriptsTest, RunsOnlyScriptsNobodyElseCanWrite)
{
    // Each row changes one thing against the first, which runs. A refused script and a broken one
    // both leave `ran` nil, so the status tells them apart.
    const struct {
        const char* name;
        fs::perms folderMode;
        fs::perms fileMode;
        const char* text;
        int status; // -1: the file error status
        const wchar_t* ran;
    } cases[] = {
        {"private", fs::perms(0755), fs::perms(0644), "ran = 'private'", 0, L"private"},
        {"group-writable folder", fs::perms(0775), fs::perms(0644), "ran = 'group'", -1, L"nil"},
        {"world-writable folder", fs::perms(0757), fs::perms(0644), "ran = 'world'", -1, L"nil"},
        {"group-writable file", fs::perms(0755), fs::perms(0664), "ran = 'file'", -1, L"nil"},
        {"syntax error", fs::perms(0755), fs::perms(0644), "ran = = 1", LUA_ERRSYNTAX, L"nil"},
        {"run error", fs::perms(0755), fs::perms(0644), "error('no')", LUA_ERRRUN, L"nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = folder / c.name;
        fs::create_directory(sub);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the script is run.
        std::ofstream(sub / "script.lua") << c.text;
        // Modes are set explicitly because the process's umask could strip the group and world
        // write bits when the file and folder are created.
        fs::permissions(sub / "script.lua", c.fileMode);
        fs::permissions(sub, c.folderMode);
        // Clears what an earlier row left, or a script that never ran would seem to have run.
        run(L"ran = nil");
        std::wstring error;
        const int status = runScriptFile(*lua.Get(), (sub / "script.lua").wstring(), &error);
        EXPECT_EQ(status, c.status < 0 ? fileErrorStatus() : c.status);
        EXPECT_EQ(eval(L"ran"), c.ran);
        if (c.status < 0) {
            EXPECT_NE(error.find(L"Refusing script"), std::wstring::npos) << error;
        }
    }
    // A missing file gives the same status as a refused one, and the error text may be left out.
    EXPECT_EQ(runScriptFile(*lua.Get(), (folder / "missing.lua").wstring()), fileErrorStatus());
}

// Covers a failing function, a working one and a value that is no function.
TEST_F(LuaScriptsTest, CalledFunctionErrorsGoToAlert)
{
    run(L"function fails(a, b) error('bad ' .. a .. b) end function works(a) worked = a end");
    lua_State* L = lua->GetCState();
    // Pushes the arguments and returns how many there are; the last call below does without it.
    const auto pushTwo = [](lua_State* s) {
        lua_pushstring(s, "x");
        lua_pushstring(s, "y");
        return 2;
    };
    // All three calls, failed or not, must leave the stack at this height.
    const int top = lua_gettop(L);
    EXPECT_FALSE(callLuaFunction(L, lua->GetGlobals().GetByName(L"fails"), pushTwo));
    EXPECT_TRUE(callLuaFunction(L, lua->GetGlobals().GetByName(L"works"), pushTwo));
    EXPECT_FALSE(callLuaFunction(L, lua->GetGlobals().GetByName(L"nothing")));
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(eval(L"worked"), L"x");
    EXPECT_EQ(eval(L"#alerts"), L"2");
    // Searched for instead of compared, since Lua puts the position in front of the message.
    EXPECT_NE(eval(L"alerts[1]").find(L"bad xy"), std::wstring::npos);
    EXPECT_EQ(eval(L"alerts[2]"), L"Not a Lua function");
}

} // namespace lua_scripts_test
} // namespace kqlua::testing
