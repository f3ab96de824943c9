/*
 * Checks the functions Lua scripts reach through the app table: regular expressions, argument
 * checks, file and folder operations and shell commands. Most tests paste C++ values into Lua
 * source, run it on the fixture's state and read the globals it set back as strings. The file
 * tests work below the fixture's folder, where a later step often depends on what an earlier one
 * left there. The two move tests call moveFile in C++ directly, and one of them does so in a
 * forked child.
 */
#include "framework/tests/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace VEK {
namespace script_app_functions_test {
namespace fs = std::filesystem;
using AppFunctionsTest = testing::FrameworkTest;

// A match without groups must still be told from no match: a+b on xaab joins to an empty string,
// while the unclosed (a+ and the unmatched (z+) both give nil.
TEST_F(AppFunctionsTest, RegexAnswersTheGroupsOrNil)
{
    const struct {
        const char* pattern;
        const char* text;
        const char* expected; // groups joined by '|', or "nil"
    } cases[] = {
        {"(a+)(b+)", "xaabbb", "aa|bbb"},
        {"a+b", "xaab", ""},
        {"(a+", "xaab", "nil"},
        {"(z+)", "xaab", "nil"},
    };
    for (const auto& c : cases) {
        // The pattern stands inside a single-quoted Lua string, so a new case with a quote or a
        // backslash needs escaping for Lua first.
        run(std::string("r = app.regex('") + c.pattern + "', '" + c.text +
            "'); joined = r and table.concat(r, '|') or 'nil'");
        EXPECT_EQ(global("joined"), c.expected) << c.pattern;
    }
}

TEST_F(AppFunctionsTest, ArgumentsAreCheckedByType)
{
    // The wrong arguments include a missing one and values Lua might convert by itself: '1' is no
    // number for setErrorLevel, and 1 is no boolean for execute.
    const char* calls[] = {
        "app.enumerateFiles('.', nil)", "app.regex(1, 'x')",      "app.event('E')",
        "app.fileExists()",             "app.execute('true', 1, true)", "app.setErrorLevel('1')",
    };
    for (const char* call : calls) {
        // pcall turns the raised error into two globals, so the chunk itself runs to its end.
        run(std::string("ok, message = pcall(function() return ") + call + " end)");
        EXPECT_EQ(global("ok"), "false") << call;
        // Calling a function that does not exist would fail in pcall too, so the message must name
        // the argument as the cause.
        EXPECT_NE(global("message").find("bad argument"), std::string::npos) << call << ": " << global("message");
    }
}

TEST_F(AppFunctionsTest, ListingsFilesAndFolders)
{
    const std::string d = folder.string();
    testing::writeFile(folder / "a.lua", "x");
    testing::writeFile(folder / "b.txt", "y");
    testing::writeFile(folder / ".hidden", "z");
    fs::create_directory(folder / "sub");
    fs::create_directory(folder / ".git");

    // An empty mask lists the files whatever their extension.
    run("files = app.enumerateFiles('" + d + "', ''); n = #files");
    EXPECT_EQ(global("n"), "2"); // a.lua and b.txt: no hidden file, no folder
    run("files = app.enumerateFiles('" + d + "', '*.lua'); first = files[1]; n = #files");
    EXPECT_EQ(global("n"), "1");
    EXPECT_EQ(global("first"), d + "/a.lua");
    // Two folders exist, but .git is hidden and left out; folder paths come back with a trailing
    // slash, file paths without one.
    run("dirs = app.enumerateDirectories('" + d + "', '*'); first = dirs[1]; n = #dirs");
    EXPECT_EQ(global("n"), "1");
    EXPECT_EQ(global("first"), d + "/sub/");
    // A folder that does not exist gives an empty table rather than nil, since # on nil would
    // raise an error.
    run("missing = #app.enumerateFiles('" + d + "/none', '')");
    EXPECT_EQ(global("missing"), "0");

    // Neither x nor x/y exists yet, so one call has to make the whole chain.
    run("made = app.createDirectory('" + d + "/x/y/z'); exists = app.directoryExists('" + d + "/x/y/z')");
    EXPECT_EQ(global("made"), "true");
    EXPECT_EQ(global("exists"), "true");
    run("removed = app.removeDirectory('" + d + "/x')"); // not empty
    EXPECT_EQ(global("removed"), "false");
    run("removed = app.removeDirectory('" + d + "/x/y/z')");
    EXPECT_EQ(global("removed"), "true");
    run("isFile, notFile = app.fileExists('" + d + "/a.lua'), app.fileExists('" + d + "/sub')");
    EXPECT_EQ(global("isFile"), "true");
    EXPECT_EQ(global("notFile"), "false");

    // b.txt held y before, so reading x afterwards shows that a copy replaces an existing file.
    run("copied = app.copyFile('" + d + "/a.lua', '" + d + "/b.txt')");
    EXPECT_EQ(global("copied"), "true");
    EXPECT_EQ(testing::readFile(folder / "b.txt"), "x");
}

TEST_F(AppFunctionsTest, MoveFileOverwritesTheDestination)
{
    testing::writeFile(folder / "source", "new");
    testing::writeFile(folder / "dest", "old");
    EXPECT_TRUE(scripts().moveFile((folder / "source").wstring(), (folder / "dest").wstring()));
    EXPECT_EQ(testing::readFile(folder / "dest"), "new");
    EXPECT_FALSE(fs::exists(folder / "source"));
    // The source is gone after the first move; the repeated call has to fail without touching the
    // destination.
    EXPECT_FALSE(scripts().moveFile((folder / "source").wstring(), (folder / "dest").wstring()));
    EXPECT_EQ(testing::readFile(folder / "dest"), "new");
}

// Fault guarded: when the source could not be removed, the move used to
// delete the destination it had just overwritten, losing both versions.
TEST_F(AppFunctionsTest, MoveFileThatCannotRemoveItsSourceKeepsTheDestination)
{
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    testing::writeFile(locked / "source", "new");
    testing::writeFile(folder / "dest", "old");
    // Anyone may write in the outer folder and to dest, so the read-only folder around the source
    // is what makes the move fail.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "dest", fs::perms::all);
    // Removing a file needs write permission on its folder; read and execute still let the move
    // open and copy the source.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The move runs without privileges (in a child when the tests run as
    // root), so the read-only folder really keeps its source.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores permission bits, so a child started as root first changes to an
        // unprivileged user; exit code 3 tells a failure of this step from a wrong move result.
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        // The exit code is inverted: 0 means that moveFile reported failure. _exit ends the child
        // without running the test program's own cleanup a second time.
        _exit(scripts().moveFile((locked / "source").wstring(), (folder / "dest").wstring()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Permissions come back before the first ASSERT, which would otherwise leave the test with the
    // folder still read-only.
    fs::permissions(locked, fs::perms::all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0); // reported as failed
    EXPECT_EQ(testing::readFile(folder / "dest"), "old");
    EXPECT_EQ(testing::readFile(locked / "source"), "new");
}

TEST_F(AppFunctionsTest, ExecuteRunsTheShellAndRefusesOverlongLines)
{
    // The long case adds the 11 characters of the shell prefix to 2040, which makes 2051. A waited
    // command gives its exit code, 3 for "exit 3".
    const struct {
        std::string command;
        bool wait;
        int expected;
    } cases[] = {
        {std::string(2040, 'x'), true, -1}, // with "/bin/sh -c " the line passes 2047 characters
        {"exit 3", true, 3},
        {"touch '" + (folder / "ran").string() + "'", true, 0},
        {"sleep 0", false, 0},
    };
    for (const auto& c : cases) {
        // Long brackets let the touch command keep its own single quotes without escaping.
        run("result = app.execute([[" + c.command + "]], false, " + (c.wait ? "true" : "false") + ")");
        EXPECT_EQ(global("result"), std::to_string(c.expected)) << c.command.substr(0, 20);
    }
    EXPECT_TRUE(fs::exists(folder / "ran"));
}

} // namespace script_app_functions_test
} // namespace VEK
