// Construction of the environment: install layout, development-build rule,
// build stamp, configuration; versions, folders and command-line options.

#include "framework/env/EnvData.h"

#include "framework/env/BuildStampParser.h"
#include "framework/env/FileNames.h"
#include "framework/env/TypedFileConfig.h"
#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginFileRules.h"

#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace VEK {

namespace {

/// Logs a switch file that is not honoured.
void reportUntrustedSwitchFile(const std::wstring& path)
{
    // With no logger set yet the refusal goes unreported, so switches can be asked for before
    // logging exists.
    if (gVEK.logger)
        gVEK.logger->logFormatted(KQutils::BasicLogger::Warn, L"EnvData:: Ignoring switch file %ls: %ls",
                                  path.c_str(), pluginFiles::RuleText);
}

wxString runningExecutablePath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the text is built from the returned length. A failed
    // call gives -1 and so an empty path.
    return length > 0 ? fileNameFromBytes(std::string(path, static_cast<std::size_t>(length))) : wxString();
}

wxString withSeparator(const wxString& folder)
{
    // An empty folder becomes "/", and a folder that already ends in "/" is returned unchanged.
    return folder.EndsWith("/") ? folder : folder + "/";
}

wxString normalised(const wxString& folder)
{
    // Resolves "." and ".." and makes a relative folder absolute against the current directory.
    // GetPath leaves off the final separator, so it is put back.
    wxFileName name = wxFileName::DirName(folder);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return withSeparator(name.GetPath(wxPATH_GET_VOLUME));
}

/// The folder of an install's files that are the same on every machine:
/// for an executable in <prefix>/lib/<name>/ with <prefix>/share/<name>/
/// beside it (the system's file layout), that folder; otherwise the
/// executable's own folder, which then holds everything.
wxString sharedDataFolder(const wxString& exeDir)
{
    const wxFileName exeFolder = wxFileName::DirName(exeDir);
    const wxArrayString dirs = exeFolder.GetDirs();
    // The size test comes first because the index size - 2 would wrap round with fewer than two
    // directories. For /usr/lib/tool/ the list is usr, lib, tool: entry 1 is "lib", so
    // /usr/share/tool/ is tried and used only if it exists.
    if (dirs.size() < 2 || dirs[dirs.size() - 2] != "lib")
        return exeDir;
    wxFileName shared = exeFolder;
    shared.RemoveLastDir();
    shared.RemoveLastDir();
    shared.AppendDir("share");
    shared.AppendDir(dirs.back());
    return shared.DirExists() ? withSeparator(shared.GetPath(wxPATH_GET_VOLUME)) : exeDir;
}

/// The branch named by the first "http://" word of a repository entries
/// file: "/branches/a/b" gives "a_b", any other address "trunk"; empty
/// when the file cannot be read.
wxString branchFromEntries(const wxString& path)
{
    std::ifstream file(fileNameBytes(path));
    if (!file)
        return wxString();
    std::string word;
    while (file >> word) {
        // Words before the first address are skipped, and that one address decides the result:
        // without "/branches/" in it the loop ends and the answer is "trunk".
        if (word.compare(0, 7, "http://") != 0)
            continue;
        wxRegEx branches("/branches/(.*)", wxRE_EXTENDED);
        const wxString line = wxString::FromUTF8(word);
        if (!branches.Matches(line))
            break;
        wxString branch = branches.GetMatch(line, 1);
        // The branch becomes part of the configuration's file name through m_rootKey, where a "/"
        // would be taken for a folder.
        branch.Replace("/", "_");
        return branch;
    }
    return "trunk";
}

} // namespace

// Takes the path of the running executable and leaves all the work to the other constructor.
EnvData::EnvData(const void* stampBlock, const wxString& appName, const wxString& displayName, int argc,
                 wchar_t** argv, int major, int minor, int release, int revision, wxString specialVersion,
                 const wxString& appFolderName, const wxString& vendor, unsigned long clockTicksPerSecond)
    : EnvData(stampBlock, appName, displayName, argc, argv, major, minor, release, revision,
              std::move(specialVersion), appFolderName, vendor, clockTicksPerSecond, runningExecutablePath())
{
}

EnvData::EnvData(const void* stampBlock, const wxString& appName, const wxString& displayName, int argc,
                 wchar_t** argv, int major, int minor, int release, int revision, wxString specialVersion,
                 const wxString& appFolderName, const wxString& vendor, unsigned long clockTicksPerSecond,
                 const wxString& executablePath)
    : m_appName(appName), m_displayName(displayName), m_vendor(vendor), m_major(major), m_minor(minor),
      m_release(release), m_revision(revision), m_special(std::move(specialVersion)), m_clockTicks(clockTicksPerSecond)
{
    // Must run before the first wx file call below, or a folder name with bytes that are not UTF-8
    // would be converted differently when wxDirExists looks for it.
    keepFileNameBytes();
    for (int i = 0; i < argc; ++i)
        m_arguments.emplace_back(argv[i]);
    m_exeDir = withSeparator(wxFileName(executablePath).GetPath());
    m_longDisplayName = vendor + " " + displayName;
    for (const wxString& argument : m_arguments)
        m_fullCommandLine += argument + " ";
    // This test settles which members get filled: m_codebaseRoot and m_devRoot for a development
    // build, m_dataDir and m_stamp for a release. The folder getters choose by the same flag, so
    // the unfilled ones are not handed out as roots.
    m_devBuild = !wxDirExists(m_exeDir + "plugins");
    if (m_devBuild) {
        findDevelopmentFolders(appName, appFolderName);
    } else {
        m_dataDir = sharedDataFolder(m_exeDir);
        readBuildStamp(stampBlock);
    }
    // Comes last because the file is named after m_rootKey, which either branch above sets.
    openConfig();
}

// Destroying m_config runs TypedFileConfig's destructor, whose Flush saves the settings. An exit
// through abort skips this.
EnvData::~EnvData() = default;

void EnvData::findDevelopmentFolders(const wxString& appName, const wxString& appFolderName)
{
    wxFileName folder = wxFileName::DirName(m_exeDir);
    const wxArrayString dirs = folder.GetDirs();
    std::size_t remove = dirs.size();
    // Searches from the end so that the last "bin" wins. For /w/proj/bin/x64/ there are 4
    // directories and "bin" has index 2, so 2 are removed and /w/proj/ remains. Index 0 needs no
    // look: a "bin" there would mean removing all directories, which is already the starting
    // value.
    for (std::size_t i = dirs.size(); i-- > 1;) {
        if (dirs[i] == "bin") {
            remove = dirs.size() - i;
            break;
        }
    }
    for (std::size_t i = 0; i < remove; ++i)
        folder.RemoveLastDir();
    m_codebaseRoot = withSeparator(folder.GetPath(wxPATH_GET_VOLUME));
    m_devRoot = withSeparator(normalised(m_codebaseRoot) + appFolderName);
    if (wxFileExists(m_codebaseRoot + ".svn/entries"))
        m_branch = branchFromEntries(m_codebaseRoot + ".svn/entries");
    // Application "Tool" on branch "a_b" gets the key "ToolDev_a_b", so each such branch keeps its
    // own settings. Without an entries file, or with an unreadable one, the branch is empty and no
    // suffix is added.
    m_rootKey = appName + "Dev";
    if (!m_branch.empty() && m_branch != "trunk")
        m_rootKey += "_" + m_branch;
}

void EnvData::readBuildStamp(const void* stampBlock)
{
    // The parser is given m_stamp to fill, so the build id can be taken from it afterwards.
    // Problems go to standard output and do not stop construction; if the id is empty, openConfig
    // names the file after the vendor.
    BuildStampParser parser(stampBlock, m_stamp);
    if (parser.getBuildStampSize() < 1)
        std::wcout << L"ERROR: Executable is not stamped with build information" << std::endl;
    else if (!parser.parse())
        std::wcout << L"ERROR: Failed to read build stamp information" << std::endl;
    m_rootKey = m_stamp.getBuildID();
}

void EnvData::openConfig()
{
    const wxString folder = userConfigHome() + m_vendor + "/";
    // The folder has to exist before the configuration is saved, because Flush writes a temporary
    // file beside the target and renames it.
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    const wxString file = folder + (m_rootKey.empty() ? m_vendor : m_rootKey) + ".conf";
    auto config = std::make_unique<TypedFileConfig>(file);
    // Copied out while the pointer still has its concrete type, since m_config is a wxConfigBase,
    // which has no warnings().
    m_configWarnings = config->warnings();
    m_config = std::move(config);
}

wxString EnvData::getUserStateDir(const wxString& name)
{
    const wxString folder = name.empty() ? userStateHome() : userStateHome() + name + "/";
    // Missing parent folders are created too. Callers must test for the empty result before
    // appending a file name, or they would get a relative path.
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return wxString();
    return folder;
}

wxString EnvData::getUserConfigDir() const
{
    // Named after the application, whereas openConfig puts its file in a folder named after the
    // vendor.
    const wxString folder = userConfigHome() + m_appName + "/";
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return wxString();
    return folder;
}

wxString EnvData::getAppDisplayNameAsLegalFilename() const
{
    wxString name;
    // Unsuitable characters and control characters are dropped, not replaced: "A/B: C" gives "AB
    // C". A name made only of such characters gives an empty text.
    for (const wxUniChar c : m_displayName)
        if (wxString("\\/:*?\"<>|").Find(c) == wxNOT_FOUND && c >= 32)
            name += c;
    return name;
}

wxString EnvData::getVersionNumber() const
{
    wxString text = wxString::Format("%d.%d", m_major, m_minor);
    if (m_release != 0 || m_revision != 0)
        text += wxString::Format(".%d", m_release);
    if (m_revision != 0)
        text += wxString::Format(".%d", m_revision);
    return text;
}

wxString EnvData::getFullVersionString() const
{
    return m_special.empty() ? getVersionNumber() : getVersionNumber() + " " + m_special;
}

wxString EnvData::getPluginConfigKey(int pluginId) const
{
    return wxString::Format("Plugins/%d/", pluginId);
}

wxString EnvData::getCommonScriptsDir() const
{
    return m_devBuild ? m_codebaseRoot + "common/VEKcore/CommonScripts/" : m_dataDir + "CommonScripts/";
}

wxString EnvData::getCommonPluginsDir() const
{
    // In a release these lie under the plug-in folder beside the executable, not in the shared
    // data folder that holds the common scripts.
    return m_devBuild ? normalised(m_codebaseRoot) + "common/Plugins/bin/CommonPlugins/" : getAppPluginsDir() + "common/";
}

// Command line.

void EnvData::noteQueried(const wxString& name)
{
    // A repeated question adds nothing, which keeps the list in the order first asked. Scripts
    // read it through getCmdLineChecks.
    for (const wxString& queried : m_queriedOptions)
        if (queried == name)
            return;
    m_queriedOptions.push_back(name);
}

// With a null `value` only the bare switch counts, so "--level=5" does not set the switch "level".
// With a `value`, "-level 5", "--level=5" and "-level:5" all give "5". The first match decides,
// and `value` is untouched when false is returned.
bool EnvData::findOption(const wxString& name, wxString* value) const
{
    for (std::size_t i = 1; i < m_arguments.size(); ++i) {
        wxString rest;
        const wxString& argument = m_arguments[i];
        // "--" is tried first, because stripping a single "-" from "--name" would leave "-name",
        // which matches no option.
        if (!argument.StartsWith("--", &rest) && !argument.StartsWith("-", &rest))
            continue;
        if (rest == name) {
            if (!value)
                return true;
            // The option is the last argument and has no value after it.
            if (i + 1 >= m_arguments.size())
                return false;
            *value = m_arguments[i + 1];
            return true;
        }
        wxString assigned;
        if (value && (rest.StartsWith(name + "=", &assigned) || rest.StartsWith(name + ":", &assigned))) {
            *value = assigned;
            return true;
        }
    }
    return false;
}

bool EnvData::isCmdLineOptSet(const wxString& name)
{
    // A switch file counts only where nobody but its owner (or root) can
    // write: anyone else could otherwise switch the program's behaviour.
    const wxString switchFile = m_exeDir + name + ".on";
    // A refused file does not settle the answer: the command line is still searched below.
    if (wxFileExists(switchFile) && pluginFiles::trustedFile(switchFile.ToStdWstring(), reportUntrustedSwitchFile))
        return true;
    noteQueried(name);
    return findOption(name, nullptr);
}

bool EnvData::isCmdLineOptSet(const wxString& name, wxString& value)
{
    noteQueried(name);
    return findOption(name, &value);
}

bool EnvData::isCmdLineOptSet(const wxString& name, long& value)
{
    noteQueried(name);
    wxString text;
    long number = 0;
    // The conversion goes into a local number, so the caller's value, often a default, survives a
    // missing option or a text such as "12x", which ToLong rejects.
    if (!findOption(name, &text) || !text.ToLong(&number))
        return false;
    value = number;
    return true;
}

[[noreturn]] void EnvData::testCrash()
{
    std::abort();
}

} // namespace VEK
#include <utility>
