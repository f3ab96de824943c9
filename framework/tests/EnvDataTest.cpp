/*
 * Checks how the program's environment is worked out from an executable path, arguments, version
 * numbers and an optional build stamp, and how its configuration file is read and written. Most
 * tests build an EnvData over a temporary folder tree and compare the folders, keys, options or
 * entries it reports; some open a TypedFileConfig directly on a file of chosen bytes. Environment
 * variables and gVEK.envData belong to the whole process, so whatever a test changes there has to
 * be put back. Tests that look at the written bytes first destroy the configuration or environment
 * object, since that is when the file is complete.
 */
#include "framework/env/EnvData.h"
#include "framework/env/FileNames.h"
#include "framework/env/TypedFileConfig.h"
#include "framework/layouts/LayoutFolders.h"
#include "database/tests/support/PermissionsEnforced.h"
#include "framework/tests/FrameworkFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/log.h>

namespace VEK::testing {
namespace {

// Points the configuration folder into the test's own folder, so that no test reads or changes the
// real user's configuration.
class EnvDataTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // The value is copied because setenv may invalidate the pointer getenv gave. An empty
        // optional means the variable was unset, which TearDown must tell apart from set but
        // empty.
        m_previousConfigHome = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // The environments are locals of the test bodies and are gone by now, so the global
        // pointer must not outlive them into the base class's TearDown.
        gVEK.envData = nullptr;
        if (m_previousConfigHome)
            setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        FrameworkTest::TearDown();
    }

    /// An environment for an executable at folder/`exe`, with arguments.
    std::unique_ptr<EnvData> make(const std::string& exe, std::vector<std::wstring> args = {},
                                  int revision = 1, const wchar_t* special = L"", const void* stamp = nullptr)
    {
        // The executable's path takes the place of argv[0], as in a real start, so the caller
        // passes only the options.
        args.insert(args.begin(), (folder / exe).wstring());
        std::vector<wchar_t*> argv;
        // These pointers are taken only after the last change to args, and they die when make
        // returns. Tests ask for options later than that, so EnvData must not lean on argv after
        // its constructor.
        for (std::wstring& arg : args)
            argv.push_back(arg.data());
        auto env = std::make_unique<EnvData>(stamp, "kalvora", "Kalvora", static_cast<int>(argv.size()),
                                             argv.data(), 3, 0, 0, revision, special, "kalvora", "Corvantis",
                                             1000UL, wxString((folder / exe).wstring()));
        return env;
    }
    // The folder getters return a closing slash, so the expected value gets one too.
    wxString dir(const std::string& relative) const { return wxString((folder / relative).wstring()) + "/"; }

private:
    std::optional<std::string> m_previousConfigHome;
};

TEST_F(EnvDataTest, VersionStrings)
{
    struct Case {
        int release, revision;
        const wchar_t* special;
        const char* expected;
    };
    for (const Case& c : {Case{0, 1, L"", "3.0.0.1"}, Case{0, 0, L"", "3.0"}, Case{2, 0, L"", "3.0.2"},
                          Case{0, 1, L"beta", "3.0.0.1 beta"}}) {
        std::vector<wchar_t*> argv;
        EnvData env(nullptr, "kalvora", "Kalvora", 0, argv.data(), 3, 0, c.release, c.revision, c.special,
                    "kalvora", "Corvantis", 1, wxString((folder / "bin/kalvora").wstring()));
        EXPECT_EQ(env.getFullVersionString(), c.expected);
    }
}

TEST_F(EnvDataTest, UserStateFolderIsPrivateAndMadeOnRequest)
{
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // This test changes two variables the fixture doesn't look after. A failed EXPECT doesn't end
    // the test, so the loop at its end still restores them.
    const std::optional<std::string> home = saved("HOME"), state = saved("XDG_STATE_HOME");
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    auto env = make("inst/kalvora");
    EXPECT_EQ(env->getUserStateDir(), dir("state/kalvora")); // the program's, not the vendor's
    // Asking for the folder creates it, with mode 0700: others can neither list nor enter it.
    EXPECT_EQ(std::filesystem::status(folder / "state/kalvora").permissions(), std::filesystem::perms::owner_all);
    setenv("XDG_STATE_HOME", "relative/state", 1); // not absolute: the home folder's
    setenv("HOME", (folder / "home").c_str(), 1);
    // With an empty program name the result is the base folder for state files, with no program
    // folder below it.
    EXPECT_EQ(EnvData::getUserStateDir(""), dir("home/.local/state"));
    for (const auto& [name, value] : {std::pair{"HOME", home}, std::pair{"XDG_STATE_HOME", state}}) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

TEST_F(EnvDataTest, ReleaseInstallUntilItsPluginsFolderGoes)
{
    // A "plugins" folder beside the executable is what marks a release install; nothing else is
    // created here.
    std::filesystem::create_directories(folder / "inst/plugins");
    auto env = make("inst/kalvora");
    EXPECT_FALSE(env->isDevBuild());
    EXPECT_EQ(env->getAppRootDir(), dir("inst"));
    EXPECT_EQ(env->getAppPluginsDir(), dir("inst/plugins"));
    EXPECT_EQ(env->getCommonPluginsDir(), dir("inst/plugins/common"));
    EXPECT_EQ(env->getCodebaseRootDir(), "");
    EXPECT_EQ(env->getConfigRootKey(), ""); // unstamped: no build id

    // remove fails on a folder that isn't empty, so this also relies on getCommonPluginsDir having
    // only named plugins/common, not made it.
    std::filesystem::remove(folder / "inst/plugins");
    env = make("inst/kalvora");
    EXPECT_TRUE(env->isDevBuild());
    EXPECT_EQ(env->getConfigRootKey(), "kalvoraDev");
}

// An install in the system's layout: the executable and its plug-ins in
// lib/kalvora/, the scripts and resources in share/kalvora/. Without the
// shared folder, or outside a "lib" folder, everything stays beside the
// executable.
TEST_F(EnvDataTest, SystemLayoutInstallFindsItsSharedFilesBesideItsLibraryFolder)
{
    struct Case {
        const char* name;
        std::string exe;
        std::string shared; ///< made when not empty
        std::string root;   ///< expected data root
        std::string plugins;
    };
    // The cases share one tree, so each executable sits under its own top folder and can't find
    // another's shared files. In "not in lib" share/kalvora does exist, but the executable's
    // parent folder is "srv", so it is ignored; in "another name shared" the folder under share
    // doesn't bear the name of the executable's folder.
    const std::vector<Case> cases = {
        {"system layout", "usr/lib/kalvora/kalvora", "usr/share/kalvora", "usr/share/kalvora",
         "usr/lib/kalvora/plugins"},
        {"no shared folder", "opt/lib/kalvora/kalvora", "", "opt/lib/kalvora", "opt/lib/kalvora/plugins"},
        {"not in lib", "srv/kalvora/kalvora", "share/kalvora", "srv/kalvora", "srv/kalvora/plugins"},
        {"another name shared", "home/lib/kalvora/kalvora", "home/share/other", "home/lib/kalvora",
         "home/lib/kalvora/plugins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exeFolder = std::filesystem::path(c.exe).parent_path().string();
        std::filesystem::create_directories(folder / exeFolder / "plugins");
        if (!c.shared.empty())
            std::filesystem::create_directories(folder / c.shared);
        auto env = make(c.exe);
        EXPECT_FALSE(env->isDevBuild());
        EXPECT_EQ(env->getAppExecutableDir(), dir(exeFolder));
        // Scripts and resources follow the data root, which may move to share; the plug-ins stay
        // beside the executable in every case.
        EXPECT_EQ(env->getAppRootDir(), dir(c.root));
        EXPECT_EQ(env->getAppScriptsDir(), dir(c.root + "/scripts"));
        EXPECT_EQ(env->getCommonScriptsDir(), dir(c.root + "/CommonScripts"));
        EXPECT_EQ(env->getLayoutsDir(), dir(c.root + "/resources/layouts"));
        EXPECT_EQ(env->getAppPluginsDir(), dir(c.plugins));
        EXPECT_EQ(env->getCommonPluginsDir(), dir(c.plugins + "/common"));
    }
}

TEST_F(EnvDataTest, ReleaseBuildTakesItsRootKeyFromTheStamp)
{
    std::filesystem::create_directories(folder / "inst/plugins");
    // size 24, zero, version 3, 'K' "kal7" (count 5), 'E'
    const std::vector<unsigned char> stamped = {24, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'K', 5, 0, 0, 0, 'k', 'a', 'l', '7', 0, 'E', 0};
    // The block ends right after the count: 12 bytes of header, the 'K' and four bytes of count
    // make 17, and the five announced characters are missing. Reading must stop there with an
    // error, not run past the end.
    const std::vector<unsigned char> truncated = {17, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'K', 5, 0, 0, 0};
    const std::vector<unsigned char> unstamped(140, 0);
    struct Case {
        const std::vector<unsigned char>* block;
        const char* rootKey;
        const wchar_t* message;
    };
    for (const Case& c : {Case{&stamped, "kal7", L""},
                          Case{&truncated, "", L"ERROR: Failed to read build stamp information\n"},
                          Case{&unstamped, "", L"ERROR: Executable is not stamped with build information\n"}}) {
        std::wostringstream output;
        // A stamp problem is reported on the wide standard output while the environment is being
        // built, so the stream is diverted around make alone.
        std::wstreambuf* previous = std::wcout.rdbuf(output.rdbuf());
        auto env = make("inst/kalvora", {}, 1, L"", c.block->data());
        // The old buffer must be back before output goes out of scope, or wcout would be left
        // writing to a destroyed one.
        std::wcout.rdbuf(previous);
        EXPECT_EQ(env->getConfigRootKey(), c.rootKey);
        EXPECT_EQ(output.str(), c.message);
    }
}

TEST_F(EnvDataTest, DevelopmentCodebaseRootIsAboveTheLastBin)
{
    struct Case {
        const char* exe;
        wxString root;
    };
    // No "plugins" folder is made, so these count as development builds, and the root comes from
    // the path alone. The last "bin" decides: X/bin/bin/kalvora gives X/bin. Without any "bin" the
    // root falls to "/", which holds only while no folder above the test's own is called "bin".
    for (const Case& c : {Case{"X/bin/Release/kalvora", dir("X")}, Case{"X/bin/kalvora", dir("X")},
                          Case{"X/bin/bin/kalvora", dir("X/bin")}, Case{"X/other/kalvora", "/"}}) {
        auto env = make(c.exe);
        EXPECT_EQ(env->getCodebaseRootDir(), c.root) << c.exe;
        EXPECT_EQ(env->getAppRootDir(), c.root + "kalvora/") << c.exe;
        EXPECT_EQ(env->getCommonScriptsDir(), c.root + "common/VEKcore/CommonScripts/") << c.exe;
    }
}

TEST_F(EnvDataTest, BranchNamesTheConfigurationRoot)
{
    struct Case {
        const char* entries; // nullptr: no entries file
        const char* branch;
        const char* rootKey;
    };
    // The part of the address after "branches/" becomes the branch, its slashes turned to
    // underscores: dev/feature gives dev_feature, which is added to the root key. Trunk adds
    // nothing, and a file without an address counts as trunk; with no entries file the branch is
    // empty.
    for (const Case& c : {Case{"10\n\ndir\nhttp://svn.host/repo/branches/dev/feature\n", "dev_feature",
                               "kalvoraDev_dev_feature"},
                          Case{"10\tdir http://svn.host/repo/trunk\n", "trunk", "kalvoraDev"},
                          Case{"no address here\n", "trunk", "kalvoraDev"}, Case{nullptr, "", "kalvoraDev"}}) {
        // Without this the last case, which writes no entries file, would find the one left by the
        // case before.
        std::filesystem::remove_all(folder / "X");
        std::filesystem::create_directories(folder / "X/.svn");
        if (c.entries)
            writeFile(folder / "X/.svn/entries", c.entries);
        auto env = make("X/bin/kalvora");
        EXPECT_EQ(env->getDevelopmentBranch(), c.branch);
        EXPECT_EQ(env->getConfigRootKey(), c.rootKey);
    }
}

TEST_F(EnvDataTest, SwitchByArgumentOrOnFile)
{
    // One dash or two make no difference to a switch.
    auto env = make("bin/kalvora", {L"--other", L"-nosplash"});
    EXPECT_TRUE(env->isCmdLineOptSet("nosplash"));
    EXPECT_TRUE(env->isCmdLineOptSet("nosplash"));
    EXPECT_FALSE(env->isCmdLineOptSet("verbose"));
    // The list holds what the program asked for, not what the user typed: "nosplash" and "verbose"
    // are in it, "--other" is not. Asking twice adds no second entry.
    ASSERT_EQ(env->getCommandLineOptsChecked().size(), 2u); // each listed once
    EXPECT_EQ(env->getCommandLineOptsChecked()[0], "nosplash");

    std::filesystem::create_directories(folder / "bin");
    // An empty file named after the switch, beside the executable, turns it on. The same
    // environment said no a moment ago, so that answer must not have been kept.
    writeFile(folder / "bin/verbose.on", "");
    EXPECT_TRUE(env->isCmdLineOptSet("verbose"));
    env = make("bin/kalvora");
    EXPECT_TRUE(env->isCmdLineOptSet("verbose"));
    EXPECT_TRUE(env->getCommandLineOptsChecked().empty()); // the file answers, nothing is declared

    // A switch file others may write switches nothing, nor one in a folder others may write.
    writeFile(folder / "bin/loud.on", "");
    std::filesystem::permissions(folder / "bin/loud.on", std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(env->isCmdLineOptSet("loud"));
    // The file verbose.on is unchanged and worked above; only its folder's mode differs now, and
    // that alone switches it off.
    std::filesystem::permissions(folder / "bin", std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(env->isCmdLineOptSet("verbose"));
}

TEST_F(EnvDataTest, OptionValues)
{
    // A value may be the next argument, as for "--scene", or follow an equals sign, as for
    // "-count=12".
    auto env = make("bin/kalvora", {L"--scene", L"a.kal", L"-count=12", L"--bad=x", L"-last"});
    wxString text;
    long number = -1;
    EXPECT_TRUE(env->isCmdLineOptSet("scene", text));
    EXPECT_EQ(text, "a.kal");
    EXPECT_TRUE(env->isCmdLineOptSet("count", number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(env->isCmdLineOptSet("bad", number)); // not a number
    EXPECT_FALSE(env->isCmdLineOptSet("last", text));  // no value follows
    // Failed reads leave the caller's variable alone: it still holds the 12 from "count".
    EXPECT_EQ(number, 12);
}

TEST_F(EnvDataTest, WriteConfigKeepsEachType)
{
    auto env = make("bin/kalvora");
    gVEK.envData = env.get();
    env->initLua();
    // A table can't be stored, so its write reports failure and its entry stays absent. The others
    // must read back equal, among them 0.1, which has no exact binary form, and 2^40, which
    // doesn't fit in 32 bits.
    run("results = {}\n"
        "results[1] = app.writeConfig('A/int', 5)\n"
        "results[2] = app.writeConfig('A/float', 2.5)\n"
        "results[3] = app.writeConfig('A/text', 'words here')\n"
        "results[4] = app.writeConfig('A/bool', true)\n"
        "results[5] = app.writeConfig('A/table', {})\n"
        "results[6] = app.writeConfig('A/exact', 0.1)\n"
        "results[7] = app.writeConfig('A/huge', 1e300)\n"
        "results[8] = app.writeConfig('A/wide', 2^40)\n"
        "ok = results[1] and results[2] and results[3] and results[4] and not results[5]\n"
        "   and results[6] and results[7] and results[8]\n"
        "same = app.readConfig('A/int') == 5 and app.readConfig('A/float') == 2.5\n"
        "   and app.readConfig('A/text') == 'words here' and app.readConfig('A/bool') == true\n"
        "   and app.readConfig('A/table') == nil and app.readConfig('A/exact') == 0.1\n"
        "   and app.readConfig('A/huge') == 1e300 and app.readConfig('A/wide') == 2^40\n");
    // Lua's "and" yields its last operand, so "true" here also shows that writeConfig returned a
    // boolean and not just some value that counts as true.
    EXPECT_EQ(global("ok"), "true");
    EXPECT_EQ(global("same"), "true");
    struct Case {
        const wchar_t* key;
        int type;
    };
    // Lua numbers are sorted by value: 5 and 2^40 are kept as integers (3), 2.5 and 0.1 as
    // floating point (4). 1e300 is whole too, but beyond any integer type, so it is also a 4. Type
    // 0 means there is no such entry.
    for (const Case& c : {Case{L"A/int", 3}, Case{L"A/float", 4}, Case{L"A/text", 1}, Case{L"A/bool", 2},
                          Case{L"A/table", 0}, Case{L"A/exact", 4}, Case{L"A/huge", 4}, Case{L"A/wide", 3}})
        EXPECT_EQ(env->configGetType(c.key), c.type) << c.key;

    // The types survive a new session reading the same file.
    env = make("bin/kalvora");
    EXPECT_EQ(env->configGetType(L"A/bool"), 2);
    wxString text;
    EXPECT_FALSE(env->configRead(L"A/int", text)); // text only from a text entry
    double number = 0;
    EXPECT_TRUE(env->configRead(L"A/exact", number));
    // Compared exactly on purpose: the text in the file must carry enough digits to give back the
    // same double.
    EXPECT_EQ(number, 0.1);
}

/// The bytes of the file at `path`.
std::string fileBytes(const std::filesystem::path& path)
{
    // Opened as binary so that no byte is translated. A file that can't be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One byte that is not UTF-8 once wiped the whole file (the recent files,
// the layout) on exit: it is kept, and so is everything around it.
TEST_F(EnvDataTest, AConfigurationFileWithAnInvalidByteKeepsEveryEntry)
{
    const std::filesystem::path path = folder / "kept.conf";
    std::string text = "[RecentFiles]\n";
    for (int i = 1; i <= 8; ++i)
        text += "file" + std::to_string(i) + "=/scenes/s" + std::to_string(i) + (i == 3 ? "\xff\xfe" : "") + ".kvx\n";
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "d" would become part of the escape.
    text += "[Layout]\nCurrent=Animator \xe9" "dition\n";
    std::ofstream(path, std::ios::binary) << text;
    {
        TypedFileConfig config(wxString(path.wstring()));
        for (int i = 1; i <= 8; ++i) {
            wxString value;
            EXPECT_TRUE(config.Read("/RecentFiles/file" + std::to_string(i), &value)) << i;
            EXPECT_TRUE(value.StartsWith("/scenes/s" + std::to_string(i))) << value;
        }
        // Reading alone would leave the file as it is. A changed entry makes it be written anew
        // when config goes out of scope, and that is where the odd bytes could be lost.
        EXPECT_TRUE(config.Write("/Session/counter", 2L));
    }
    const std::string written = fileBytes(path);
    EXPECT_NE(written.find("file3=/scenes/s3\xff\xfe.kvx\n"), std::string::npos) << written;
    EXPECT_NE(written.find("file8=/scenes/s8.kvx\n"), std::string::npos);
    EXPECT_NE(written.find("Current=Animator \xe9" "dition\n"), std::string::npos);
    EXPECT_NE(written.find("counter=2"), std::string::npos);
}

// Every byte that is no UTF-8 comes back as itself, in any company: the
// earlier conversion wrote 0xFE among other invalid bytes back as 0xFC.
// Entry lines without a name, which stopped the reader on an assertion, are
// left out; the rest is kept.
TEST_F(EnvDataTest, EveryInvalidByteIsKeptAndNamelessEntriesAreLeftOut)
{
    const std::filesystem::path path = folder / "bytes.conf";
    std::string every;
    // Runs through the 128 values from 0x80 to 0xFF in rising order, so no lead byte is followed
    // by a continuation byte and none of them forms a valid character. The counter is an int
    // because an unsigned char could never exceed 0xFF and end the loop.
    for (int byte = 0x80; byte <= 0xff; ++byte)
        every += static_cast<char>(byte);
    const std::string runs = "\xbe\xbe\xbe\xfe\xbe\xbe\xff\xff\xc3\xfc\x80\x80\x80";
    // A carriage return ends a line too, so "lone\r=after a CR" is read as two lines: "lone", and
    // an entry without a name.
    std::ofstream(path, std::ios::binary) << "[Bytes]\nevery=" << every << "\nruns=" << runs
                                          << "\n=no name\n \t=\xbe\xfe\nlone\r=after a CR\r\nafter=kept\n";
    {
        TypedFileConfig config(wxString(path.wstring()));
        // Counted before the Write below adds another: "every", "runs" and "after".
        EXPECT_EQ(config.GetNumberOfEntries(true), 3u); // "lone" has no "=": no entry
        EXPECT_EQ(config.Read("/Bytes/after", wxString()), "kept");
        EXPECT_TRUE(config.Write("/Session/counter", 2L));
    }
    const std::string written = fileBytes(path);
    EXPECT_NE(written.find("every=" + every + "\n"), std::string::npos);
    EXPECT_NE(written.find("runs=" + runs + "\n"), std::string::npos);
    EXPECT_EQ(written.find("no name"), std::string::npos);
    EXPECT_EQ(written.find("after a CR"), std::string::npos);
    EXPECT_NE(written.find("after=kept\n"), std::string::npos);
}

// The configuration is read before the program's log exists: what is wrong
// with it waits for that log. Said through the toolkit's log it showed a
// message box, and every unattended start waited on it for ever.
TEST_F(EnvDataTest, ConfigurationWarningsWaitForTheProgramsLogAndNameTheFile)
{
    // Takes the place of the toolkit's log target for as long as it lives and collects what would
    // have been shown to the user.
    struct ToolkitLogLines : wxLog {
        ToolkitLogLines() : previous(wxLog::SetActiveTarget(this)) {}
        ~ToolkitLogLines() override { wxLog::SetActiveTarget(previous); }
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }
        wxLog* previous;
        std::vector<wxString> lines;
    };
    // A first, short-lived environment is built just to learn the root key, which names the
    // configuration file.
    const std::string key = make("bin/kalvora")->getConfigRootKey().utf8_string();
    const std::filesystem::path path = folder / "config" / "Corvantis" / (key + ".conf");
    struct Case {
        const char* entries;
        const char* said;
    };
    const Case cases[] = {
        {"=one\n", "has 1 entry without a name; it is left out."},
        {"=one\n =two\n", "has 2 entries without a name; they are left out."},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "[Session]\n" << c.entries << "counter=1\n";
        // In place before the environment is built, as the file is read during construction. Being
        // declared first, it is also destroyed last, so messages from the environment's end don't
        // reach the old target.
        ToolkitLogLines toolkit;
        const std::unique_ptr<EnvData> env = make("bin/kalvora");
        // The toolkit may hold messages back, so they are pushed out before the list is called
        // empty.
        wxLog::FlushActive();
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(toolkit.lines.empty()) << toolkit.lines.front();
        ASSERT_EQ(env->getConfigWarnings().size(), 1u) << c.entries;
        EXPECT_EQ(env->getConfigWarnings()[0], "The configuration file '" + path.string() + "' " + c.said);
    }
}

/// Sets an environment variable (unsets it for null) for its lifetime.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // do. The old value is copied before set replaces it.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        set(value);
    }
    ~ScopedVariable() { set(m_previous); }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Folders named by bytes that are not UTF-8 (in HOME, XDG_CONFIG_HOME,
// XDG_STATE_HOME or the installation's path) were converted from UTF-8 and
// dropped to "/": each is used byte for byte, for the configuration file,
// the state and configuration folders, the layouts folder and the install.
TEST_F(EnvDataTest, FolderNamesThatAreNotUTF8AreUsedAsBytes)
{
    struct Case {
        const char* configHome; ///< XDG_CONFIG_HOME under the folder; null: unset
        const char* stateHome;  ///< XDG_STATE_HOME under the folder; null: unset
        const char* home;       ///< HOME under the folder
        const char* install;    ///< the executable's folder under the folder
        const char* configAt;   ///< where the configuration files go
        const char* stateAt;    ///< where the state files go
    };
    // In the third case both XDG variables are unset, so the folders come from HOME, whose 0xC3
    // lead byte is followed by "(" and not by a continuation byte. The last name ends in the bytes
    // that would encode the surrogate U+DC80, which UTF-8 forbids.
    const Case cases[] = {
        // The shipped layout: plain names.
        {"config", "state", "home", "inst", "config", "state"},
        {"conf\xff", "st\xfe\x80", "home", "inst", "conf\xff", "st\xfe\x80"},
        {nullptr, nullptr, "h\xc3(", "inst", "h\xc3(/.config", "h\xc3(/.local/state"},
        {"config", "state", "home", "in\xe9st \xed\xb2\x80", "config", "state"},
    };
    const std::string base = folder.string() + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.install + std::string(" ") + c.configAt);
        const auto under = [&](const char* relative) {
            return relative ? std::optional<std::string>(base + relative) : std::nullopt;
        };
        // These override the fixture's setting for one pass of the loop and are undone at its end,
        // after env has been destroyed.
        const ScopedVariable config("XDG_CONFIG_HOME", under(c.configHome));
        const ScopedVariable state("XDG_STATE_HOME", under(c.stateHome));
        const ScopedVariable home("HOME", under(c.home));
        const std::string install = base + c.install + "/";
        std::filesystem::create_directories(install + "plugins");
        std::vector<wchar_t*> argv;
        // Built directly, not through make, which would send the path through a wide string;
        // fileNameFromBytes takes the bytes as they are.
        auto env = std::make_unique<EnvData>(nullptr, "kalvora", "Kalvora", 0, argv.data(), 3, 0, 0, 1, L"",
                                             "kalvora", "Corvantis", 1000UL, fileNameFromBytes(install + "kalvora"));
        EXPECT_FALSE(env->isDevBuild()) << "its plugins folder was found";
        EXPECT_EQ(fileNameBytes(env->getAppPluginsDir()), install + "plugins/");
        EXPECT_EQ(fileNameBytes(env->getUserStateDir()), base + c.stateAt + "/kalvora/");
        EXPECT_TRUE(std::filesystem::is_directory(base + c.stateAt + "/kalvora"));
        EXPECT_EQ(fileNameBytes(env->getUserConfigDir()), base + c.configAt + "/kalvora/");
        EXPECT_TRUE(std::filesystem::is_directory(base + c.configAt + "/kalvora"));
        const std::string layouts = base + c.configAt + "/kalvora/layouts/";
        EXPECT_EQ(fileNameBytes(getUserLayoutsDir()), layouts);
        std::filesystem::create_directories(install + "resources/layouts");
        // One shipped layout is enough to show that seeding reads from the install's folder and
        // writes to the user's, with odd bytes possible in either path.
        std::ofstream(install + "resources/layouts/Shipped.xml") << "<layout/>";
        EXPECT_TRUE(seedLayoutsDir(getUserLayoutsDir(), env->getLayoutsDir()));
        EXPECT_TRUE(std::filesystem::is_regular_file(layouts + "Shipped.xml"));
        EXPECT_TRUE(env->configWrite(L"/Session/counter", 2L));
        env.reset(); // written at exit
        // This install is a release without a stamp, so its root key is empty and the file bears
        // the vendor's name, Corvantis.conf, unlike a development build's, which is named after
        // its key.
        EXPECT_NE(fileBytes(base + c.configAt + "/Corvantis/Corvantis.conf").find("counter=2"), std::string::npos);
        // Three of the cases use "inst", so each has to start without the last one's plug-ins and
        // resources.
        std::filesystem::remove_all(base + c.install);
    }
}

// A file that cannot be read is left alone, not replaced by defaults.
TEST_F(EnvDataTest, AnUnreadableConfigurationFileIsNeverWrittenOver)
{
    // Permission bits don't bind root, so the test needs reading to happen as an ordinary user.
    // The assertion below stops it where that can't be had.
    db::test::PermissionsEnforced asOwner(db::test::PermissionsEnforced::ReadingAsAUser);
    ASSERT_TRUE(asOwner.lowered() || ::geteuid() != 0);
    const std::filesystem::path path = folder / "locked.conf";
    std::ofstream(path) << "[RecentFiles]\nfile1=/a.kvx\n";
    // Writing stays allowed while reading doesn't: a write would succeed and wipe the entries, so
    // only the configuration's own restraint keeps them.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write);
    {
        TypedFileConfig config(wxString(path.wstring()));
        EXPECT_TRUE(config.unreadable());
        config.Write("/Session/counter", 2L);
        // Flush has to refuse, and so does the destructor at the end of this block, as the unsaved
        // change is still pending there.
        EXPECT_FALSE(config.Flush());
    }
    // Reading is allowed again only so that the test itself can compare the bytes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(fileBytes(path), "[RecentFiles]\nfile1=/a.kvx\n");
}

TEST_F(EnvDataTest, ConfigKeyMustBeAString)
{
    auto env = make("bin/kalvora");
    gVEK.envData = env.get();
    env->initLua();
    // Lua's usual string check would quietly accept the number 5 as "5"; the key must truly be a
    // string. pcall turns the error into a false and a message, so the script goes on to the
    // second call.
    run("okRead, errRead = pcall(app.readConfig, 5)\nokWrite, errWrite = pcall(app.writeConfig, nil, 1)");
    EXPECT_EQ(global("okRead"), "false");
    EXPECT_NE(global("errRead").find("bad argument"), std::string::npos);
    EXPECT_EQ(global("okWrite"), "false");
}

TEST_F(EnvDataTest, SessionCounters)
{
    auto env = make("bin/kalvora");
    env->incStartupCount();
    env->incStartupCount();
    env->incCrashCount();
    wxString text;
    ASSERT_TRUE(env->configRead(L"sessionID", text));
    // The second part counts starts and the third crashes, from zero when there is no entry yet:
    // two starts and one crash make "0.2.1".
    EXPECT_EQ(text, "0.2.1");
    env->configWrite(L"sessionID", L"1.2"); // not three parts: reads as zeros
    env->incCrashCount();
    ASSERT_TRUE(env->configRead(L"sessionID", text));
    // The malformed value is dropped whole, its leading 1 included, and the crash is then counted
    // from "0.0.0".
    EXPECT_EQ(text, "0.0.1");
}

} // namespace
} // namespace VEK::testing
