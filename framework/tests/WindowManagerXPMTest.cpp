// The registry of named XPM icons: private copies, replacement, the
// "REGISTER_XPM" event, and the round trip through the `app` functions.
#include "framework/tests/WindowManagerFixture.h"
#include "framework/windows/XPMData.h"

#include "platform/luaplus/LuaObject.h"

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

namespace VEK::testing {
namespace window_manager_xpm_test {

using WindowManagerXPMTest = WindowManagerFixture;

// A 4 × 2 picture of two colours: 1 + 2 + 2 lines.
const char* const kCheckerXPM[] = {"4 2 2 1", ". c #000000", "# c #FFFFFF", ".##.", "#..#"};
// One header, one colour and one row make 3 lines, fewer than the checker's 5, so replacing one by
// the other also changes the length.
const char* const kStripesXPM[] = {"2 1 1 1", "# c #FF0000", "##"};

TEST_F(WindowManagerXPMTest, RegistryKeepsItsOwnCopyAndAnnouncesEachRegistration)
{
    run("seen = ''\nfunction onXPM(name) seen = seen .. name .. ';' return true end");
    scripts().addFunctionToEvent(L"REGISTER_XPM", L"onXPM");
    // Held in strings of the test's own so that they can be changed after the registration, which
    // literals would not allow.
    std::vector<std::string> lines(std::begin(kCheckerXPM), std::end(kCheckerXPM));
    std::vector<const char*> caller;
    for (const std::string& line : lines)
        caller.push_back(line.c_str());
    ASSERT_TRUE(windows->registerXPM(L"Reload_xpm", caller.data()));
    // The pointers handed over no longer lead to the picture's text. A registry that had kept them
    // instead of copying the lines would fail the lookup below.
    lines.assign(lines.size(), "overwritten"); // the caller's lines change afterwards

    // Joining the table with '|' compares the number, order and content of the lines in one go.
    run("t = app.lookupXPM('Reload_xpm')\nlookedUp = table.concat(t, '|')");
    EXPECT_EQ(global("lookedUp"), "4 2 2 1|. c #000000|# c #FFFFFF|.##.|#..#");

    // The 3-line picture must leave none of the former 5 lines behind.
    ASSERT_TRUE(windows->registerXPM(L"Reload_xpm", kStripesXPM)); // replaces
    run("lookedUp = table.concat(app.lookupXPM('Reload_xpm'), '|')");
    EXPECT_EQ(global("lookedUp"), "2 1 1 1|# c #FF0000|##");
    // The name appears twice because a replacement is announced like a first registration.
    EXPECT_EQ(global("seen"), "Reload_xpm;Reload_xpm;");
}

// The texts are compared word for word, so rewording the help in the program means changing it
// here too.
TEST_F(WindowManagerXPMTest, FunctionsCarryTheirHelpTexts)
{
    const char* const texts[][2] = {
        {"registerXPM", "Register an XPM. First arg is name, second is XPM. Returns true on success."},
        {"lookupXPM", "Lookup a registered XPM. Pass name as arg. Returns XPM table or nil."},
        {"getXPMnames", "Returns a table of strings representing the names of registered XPMs."},
    };
    for (const auto& [name, help] : texts) {
        // Reads the help from the global APPHELP table under the function's name and checks that
        // app has a function of that name.
        run(std::string("help = APPHELP.") + name + "\nkind = type(app." + name + ")");
        EXPECT_EQ(global("help"), help);
        EXPECT_EQ(global("kind"), "function");
    }
}

TEST_F(WindowManagerXPMTest, InvalidHeaderChangesNothingAndRaisesNothing)
{
    run("seen = 0\nfunction onXPM(name) seen = seen + 1 return true end");
    scripts().addFunctionToEvent(L"REGISTER_XPM", L"onXPM");
    // Each picture spoils only its header: a zero, a letter, a missing fourth number and a
    // negative one. The two lines below it would suit "2 1 1 1", so the header alone is the reason
    // for refusal.
    const char* const zeroWidth[] = {"0 1 1 1", "# c #FF0000", "##"};
    const char* const notANumber[] = {"2 x 1 1", "# c #FF0000", "##"};
    const char* const threeNumbers[] = {"2 1 1", "# c #FF0000", "##"};
    const char* const negative[] = {"-2 1 1 1", "# c #FF0000", "##"};
    for (const char* const* xpm : {zeroWidth, notANumber, threeNumbers, negative})
        EXPECT_FALSE(windows->registerXPM(L"broken", xpm)) << xpm[0];
    EXPECT_FALSE(windows->registerXPM(L"broken", nullptr));
    // A refused picture must leave no entry under its name, not even a partial one.
    EXPECT_FALSE(windows->lookupXPM(L"broken"));
    EXPECT_EQ(global("seen"), "0");
    // Freeing null is allowed and reports false, where real data reports true.
    EXPECT_FALSE(Icons::freeXPMdata(nullptr));
}

TEST_F(WindowManagerXPMTest, LuaTablesRoundTripAndNamesListInOrder)
{
    windows->registerXPM(L"arrayProperty16", kStripesXPM);
    windows->registerXPM(L"AddItem_xpm", kCheckerXPM);
    run("mine = {'2 1 1 1', '# c #00FF00', '##'}\n"
        "ok = app.registerXPM('mine', mine)\n"
        // a looked-up table registered again under a new name gives the same image
        "again = app.registerXPM('copy', app.lookupXPM('AddItem_xpm'))\n"
        "same = table.concat(app.lookupXPM('copy'), '|') == table.concat(app.lookupXPM('AddItem_xpm'), '|')\n"
        "names = table.concat(app.getXPMnames(), ',')\n"
        "unknown = app.lookupXPM('nothing')\n");
    EXPECT_EQ(global("ok"), "true");
    EXPECT_EQ(global("again"), "true");
    EXPECT_EQ(global("same"), "true");
    // Sorted by name, not by time: arrayProperty16 was registered first but comes second, and copy
    // precedes mine although it was added later.
    EXPECT_EQ(global("names"), "AddItem_xpm,arrayProperty16,copy,mine");
    EXPECT_EQ(global("unknown"), "nil");
    // A picture registered from Lua can be found from C++ as well, since both use the same
    // registry.
    EXPECT_TRUE(windows->lookupXPM(L"mine"));
}

TEST_F(WindowManagerXPMTest, LuaTablesThatAreNoImagesAreRefused)
{
    // The header fixes the length: "2 1 1 1" needs 1 + 1 + 1 = 3 strings and "2 9 1 1" needs 1 + 1
    // + 9 = 11. The number 5 is refused although Lua could turn it into a string.
    const char* const cases[] = {
        "{'2 1 1 1', '##'}",                             // fewer than three strings
        "{'2 1 1 1', 5, '##'}",                          // an entry that is no string
        "{'2 1 1 1', '# c #FF0000', '##', '##'}",        // more lines than the header
        "{'2 9 1 1', '# c #FF0000', '##'}",              // fewer lines than the header
        "{'0 1 1 1', '# c #FF0000', '##'}",              // invalid header
        "'2 1 1 1'",                                     // no table
    };
    for (const char* table : cases) {
        // Refusal is an ordinary false result. If the function raised a Lua error instead, refused
        // would not be set by this case.
        run(std::string("refused = app.registerXPM('bad', ") + table + ")");
        EXPECT_EQ(global("refused"), "false") << table;
    }
    EXPECT_FALSE(windows->lookupXPM(L"bad"));

    std::wstring error;
    // A name that is no string is treated differently from a bad table: it raises a Lua error, so
    // DoString() returns a nonzero status and fills in the message.
    EXPECT_NE(scripts().getLuaState()->DoString(L"app.lookupXPM(5)", &error), 0);
    EXPECT_NE(error.find(L"bad argument"), std::wstring::npos);
}

TEST_F(WindowManagerXPMTest, LuaLinesAreNarrowedToTheirLowBytes)
{
    // The doubled backslashes leave the decimal escapes to Lua. Bytes 197 and 129 are 0xC5 0x81,
    // the UTF-8 form of U+0141, so the row has three bytes but two characters, matching the width
    // of 2.
    run("wide = {'2 1 1 1', '# c #FF0000', '#\\197\\129'}"); // '#' and U+0141
    lua_State* L = scripts().getLuaState()->GetCState();
    lua_getglobal(L, "wide");
    // Takes the value at the top of the stack before the pop and is still used after it, so it
    // cannot depend on that stack slot.
    const LuaPlus::LuaObject table(scripts().getLuaState(), -1);
    lua_pop(L, 1);
    // The caller owns the returned lines and must give them back through freeXPMdata().
    char** xpm = Icons::createXPMdataFromLua(table);
    ASSERT_NE(xpm, nullptr);
    EXPECT_STREQ(xpm[2], "#A"); // U+0141 keeps 0x41
    EXPECT_TRUE(Icons::freeXPMdata(xpm));
}

} // namespace window_manager_xpm_test
} // namespace VEK::testing
