#pragma once
/// \file
/// VEK::EnvData: what the running program knows of itself and its install:
/// names, version, vendor, build stamp, the development-build rule, folders,
/// the per-user configuration and the command-line switches. The program
/// makes exactly one, before any manager, and stores it in gVEK.envData;
/// `initLua` publishes part of it in the Lua table `app` once the script
/// and auto-complete managers exist.
///
/// Install layout. The executable folder is the folder of /proc/self/exe.
/// A folder "plugins" beside the executable makes a release install whose
/// root is the executable folder, or, for an executable in
/// <prefix>/lib/<name>/ with a folder <prefix>/share/<name>/, that folder
/// (scripts, resources; the plug-ins stay beside the executable, in
/// lib/<name>/plugins/); without "plugins" the program runs as a
/// development build: the codebase root is the executable folder without
/// its trailing directories up to and including the last "bin" (all of
/// them when there is none), the root is codebase root + application
/// folder name, and the branch comes from codebase root + ".svn/entries".
/// Every folder handed out ends with "/". Folder names are bytes, not
/// always UTF-8 (FileNames.h): bytes that are not UTF-8 in HOME, XDG_* or
/// the executable's path are kept, and the constructor has wx's file
/// functions convert names the same way (keepFileNameBytes), for the whole
/// process.
///
/// Configuration: a TypedFileConfig at <config home>/<vendor>/<root key>.conf
/// (config home: $XDG_CONFIG_HOME, else ~/.config); keys are "/"-separated
/// paths under the root, and each value reads back with the type it was
/// written with. The root key is application name + "Dev" (+ "_" + branch
/// for a branch other than "trunk") for development builds and the build
/// stamp's build id for release builds.
///
/// Command-line options follow wxWidgets' syntax ("-name", "--name",
/// "-name value", "--name=value"); options never asked for are ignored.

#include "framework/env/BuildStampInfo.h"

#include <wx/config.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace LuaPlus {
class LuaState;
}

namespace VEK {

class EnvData {
public:
    /// `stampBlock` is the executable's build-stamp block (read only by
    /// release builds); `argv` holds `argc` wide arguments, the program
    /// path first.
    EnvData(const void* stampBlock, const wxString& appName, const wxString& displayName, int argc,
            wchar_t** argv, int major, int minor, int release, int revision, wxString specialVersion,
            const wxString& appFolderName, const wxString& vendor, unsigned long clockTicksPerSecond);
    /// The same for an executable at `executablePath` (an install laid out
    /// elsewhere than the running executable's).
    EnvData(const void* stampBlock, const wxString& appName, const wxString& displayName, int argc,
            wchar_t** argv, int major, int minor, int release, int revision, wxString specialVersion,
            const wxString& appFolderName, const wxString& vendor, unsigned long clockTicksPerSecond,
            const wxString& executablePath);
    virtual ~EnvData();
    EnvData(const EnvData&) = delete;
    EnvData& operator=(const EnvData&) = delete;

    /// Registers the `app` functions (after the script and auto-complete
    /// managers were entered into gVEK).
    void initLua();

    const wxString& getAppDisplayName() const { return m_displayName; }
    const wxString& getAppLongDisplayName() const { return m_longDisplayName; }
    wxString getAppDisplayNameAsLegalFilename() const;
    const wxString& getVendor() const { return m_vendor; }
    const wxString& getDevelopmentBranch() const { return m_branch; }
    int getVersionMajor() const { return m_major; }
    int getVersionMinor() const { return m_minor; }
    int getVersionRelease() const { return m_release; }
    int getVersionRevision() const { return m_revision; }
    const wxString& getVersionSpecialString() const { return m_special; }
    /// "3.0.0.1", "3.0", "3.0.2": release and revision only when needed.
    wxString getVersionNumber() const;
    /// The version number, then " " and the special text when it has one.
    wxString getFullVersionString() const;
    unsigned long getClockTicksPerSecond() const { return m_clockTicks; }
    const BuildStampInfo& getBuildStampInfo() const { return m_stamp; }
    /// The configuration (not transferred); null when it could not be made.
    wxConfigBase* getAppConfig() const { return m_config.get(); }
    /// What reading the configuration file found wrong, for the log once it
    /// exists (the configuration is read before it).
    const std::vector<wxString>& getConfigWarnings() const { return m_configWarnings; }
    const wxString& getConfigRootKey() const { return m_rootKey; }
    std::wstring getFullCommandLine() const { return m_fullCommandLine.ToStdWstring(); }
    bool isDevBuild() const { return m_devBuild; }
    bool isDebugBuild() const { return false; }
    /// "Plugins/<id>/": the configuration folder of one framework plug-in.
    wxString getPluginConfigKey(int pluginId) const;

    wxString getAppExecutableDir() const { return m_exeDir; }
    wxString getCodebaseRootDir() const { return m_codebaseRoot; }
    wxString getAppRootDir() const { return m_devBuild ? m_devRoot : m_dataDir; }
    wxString getCommonScriptsDir() const;
    wxString getAppScriptsDir() const { return getAppRootDir() + "scripts/"; }
    wxString getAppPluginsDir() const { return (m_devBuild ? m_devRoot : m_exeDir) + "plugins/"; }
    wxString getCommonPluginsDir() const;
    wxString getAppResourcesDir() const { return getAppRootDir() + "resources/"; }
    wxString getLayoutsDir() const { return getAppResourcesDir() + "layouts/"; }
    /// The program's per-user folder for the files it writes as it runs
    /// (the log, crash logs, recovery files): $XDG_STATE_HOME when absolute,
    /// else ~/.local/state, followed by the application name and "/";
    /// created (mode 0700) when missing. Empty when it cannot be created.
    wxString getUserStateDir() const { return getUserStateDir(m_appName); }
    /// The same for the folder `name`; the state folder itself for an empty name.
    static wxString getUserStateDir(const wxString& name);
    /// The program's per-user folder for the files the user's choices are
    /// kept in (colour schemes, layouts): $XDG_CONFIG_HOME when absolute,
    /// else ~/.config, followed by the application name and "/"; created
    /// (mode 0700) when missing. Empty when it cannot be created.
    wxString getUserConfigDir() const;

    /// wxConfigBase's entry type (0 unknown, 1 text, 2 bool, 3 integer,
    /// 4 floating); 0 without configuration or key.
    int configGetType(const wchar_t* key) const;
    bool configWrite(const wchar_t* key, const wchar_t* value);
    bool configWrite(const wchar_t* key, long value);
    bool configWrite(const wchar_t* key, double value);
    bool configWrite(const wchar_t* key, bool value);
    /// Each assigns `out` only on success; the text form only for a text entry.
    bool configRead(const wchar_t* key, wxString& out) const;
    bool configRead(const wchar_t* key, long& out) const;
    bool configRead(const wchar_t* key, double& out) const;
    bool configRead(const wchar_t* key, bool& out) const;
    /// Writes the Lua value at stack position `index`: a boolean as bool, a
    /// string as text, an integral number within long's range as integer,
    /// any other number as double; false for any other type.
    bool configWriteLua(const wchar_t* key, lua_State* L, int index);
    /// Pushes the value of `key` by its type; nil when missing or unreadable.
    void configReadLua(const wchar_t* key, lua_State* L) const;

    /// True with the switch on the command line or a file "<name>.on" in
    /// the executable folder that only its owner (or root) can write, in a
    /// folder only they can write (a refused file is logged at Warn).
    bool isCmdLineOptSet(const wxString& name);
    bool isCmdLineOptSet(const wxString& name, wxString& value);
    bool isCmdLineOptSet(const wxString& name, long& value);
    /// Every option name asked for so far, in the order first asked.
    const std::vector<wxString>& getCommandLineOptsChecked() const { return m_queriedOptions; }

    /// Usage counters in the configuration's "sessionID" ("%lx.%lx.%lx":
    /// seconds of running time, start-ups, crashes).
    void incStartupCount();
    void incCrashCount();
    void startUptimeTimer() {}
    void stopUptimeTimer();

    /// Ends the process through its fatal-fault handling (abort).
    [[noreturn]] void testCrash();

private:
    struct SessionCounters {
        unsigned long uptime = 0, startups = 0, crashes = 0;
    };

    void findDevelopmentFolders(const wxString& appName, const wxString& appFolderName);
    void readBuildStamp(const void* stampBlock);
    void openConfig();
    /// The value following the option `name` on the command line.
    bool findOption(const wxString& name, wxString* value) const;
    void noteQueried(const wxString& name);
    SessionCounters readCounters() const;
    void writeCounters(const SessionCounters& counters);

    // The `app` functions.
    int luaCmdLineChecks(LuaPlus::LuaState* state);
    int luaReadConfig(LuaPlus::LuaState* state);
    int luaWriteConfig(LuaPlus::LuaState* state);
    int luaExecutableDir(LuaPlus::LuaState* state);
    int luaRootDir(LuaPlus::LuaState* state);
    int luaCommonScriptsDir(LuaPlus::LuaState* state);
    int luaScriptsDir(LuaPlus::LuaState* state);
    int luaCommonPluginsDir(LuaPlus::LuaState* state);
    int luaPluginsDir(LuaPlus::LuaState* state);
    int luaResourcesDir(LuaPlus::LuaState* state);
    int luaLayoutsDir(LuaPlus::LuaState* state);
    int luaIsDebugBuild(LuaPlus::LuaState* state);
    int luaTestCrash(LuaPlus::LuaState* state);

    wxString m_appName;
    wxString m_displayName;
    wxString m_vendor;
    wxString m_codebaseRoot;
    wxString m_exeDir;
    wxString m_devRoot;
    wxString m_dataDir; ///< a release install's scripts and resources
    wxString m_longDisplayName;
    wxString m_branch;
    int m_major, m_minor, m_release, m_revision;
    wxString m_special;
    BuildStampInfo m_stamp;
    std::vector<wxString> m_arguments;
    std::vector<wxString> m_queriedOptions;
    std::unique_ptr<wxConfigBase> m_config;
    std::vector<wxString> m_configWarnings;
    wxString m_rootKey;
    wxString m_fullCommandLine;
    bool m_devBuild = false;
    unsigned long m_clockTicks;
};

} // namespace VEK
