#include "app/ScriptFolders.h"

#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/kqutils/StringUtils.h"

#include <sys/stat.h>
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace kalvora {

namespace fs = std::filesystem;

namespace {

void reportRefusedScript(const std::wstring& path)
{
    if (VEK::gVEK.logger)
        VEK::gVEK.logger->logFormatted(KQutils::BasicLogger::Warn, L"Kalvora:: Refusing script %ls: %ls",
                                       path.c_str(), VEK::pluginFiles::RuleText);
}

bool matches(const std::wstring& name, const std::wstring& prefix)
{
    static const std::wstring extension = L".lua";
    return name.size() >= prefix.size() + extension.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

bool isFolder(const std::wstring& path)
{
    std::error_code error;
    return fs::is_directory(KQutils::wstringToString(path), error);
}

std::wstring withSlash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

/// The canonical form of `path`; empty when it cannot be resolved.
fs::path canonical(const std::wstring& path)
{
    std::error_code error;
    fs::path resolved = fs::canonical(KQutils::wstringToString(path), error);
    return error ? fs::path() : resolved;
}

/// The installation's folder (canonical); empty before the environment exists.
fs::path installFolder()
{
    return VEK::gVEK.envData ? canonical(VEK::gVEK.envData->getAppExecutableDir().ToStdWstring()) : fs::path();
}

/// True for a folder owned by root with the sticky bit (/tmp): others may add
/// entries to it but cannot rename or remove the ones they do not own, so
/// it cannot swap a folder below it.
bool stickyRootFolder(const fs::path& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0 &&
           (info.st_mode & S_ISVTX) != 0;
}

/// True when every folder from the one holding `file` up to the
/// installation's folder passes the rule; for a file outside the
/// installation (a folder added to package.path), every folder up to the
/// root, since anyone able to write any of them could swap the file (a
/// sticky folder of root's above the file's own folder passes).
/// Each refused folder is reported.
bool trustedFolderChain(const fs::path& file)
{
    const fs::path install = installFolder();
    const auto [mismatch, unused] = std::mismatch(install.begin(), install.end(), file.begin(), file.end());
    const bool inside = !install.empty() && mismatch == install.end();
    for (fs::path folder = file.parent_path();; folder = folder.parent_path()) {
        const bool ancestor = folder != file.parent_path();
        if (!(ancestor && stickyRootFolder(folder)) &&
            !VEK::pluginFiles::trustedFolder(KQutils::stringToWstring(folder.string()), reportRefusedScript))
            return false;
        if ((inside && folder == install) || folder == folder.parent_path())
            return true;
    }
}

/// Walks one trusted folder tree; refused sub-folders are not entered, and
/// a folder reached again (a symbolic-link loop, two links to one folder)
/// is walked only the first time.
void collectFrom(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& out,
                 std::set<fs::path>& walked)
{
    if (!isFolder(folder) || !VEK::pluginFiles::trustedFolder(folder, reportRefusedScript))
        return;
    if (!walked.insert(canonical(folder)).second)
        return;
    std::vector<std::wstring> files, folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(KQutils::wstringToString(folder), error)) {
        const std::wstring path = KQutils::stringToWstring(entry.path().string());
        std::error_code kindError;
        if (entry.is_directory(kindError))
            folders.push_back(path);
        else if (matches(KQutils::stringToWstring(entry.path().filename().string()), prefix))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& file : files)
        if (std::wstring trusted = trustedScript(file); !trusted.empty())
            out.push_back(file);
    for (const std::wstring& sub : folders)
        collectFrom(sub, prefix, out, walked);
}

/// The first file `package[pathField]`'s templates give for `name` (dots
/// become slashes); empty when none exists.
std::string findModuleFile(lua_State* L, const char* name, const char* pathField)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, pathField);
    const std::string templates = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);
    std::string module = name;
    std::replace(module.begin(), module.end(), '.', '/');
    std::size_t start = 0;
    while (start <= templates.size()) {
        const std::size_t end = std::min(templates.find(';', start), templates.size());
        std::string candidate = templates.substr(start, end - start);
        for (std::size_t at = candidate.find('?'); at != std::string::npos; at = candidate.find('?', at + module.size()))
            candidate.replace(at, 1, module);
        std::error_code error;
        if (!candidate.empty() && fs::is_regular_file(candidate, error))
            return candidate;
        start = end + 1;
    }
    return {};
}

/// Wraps one of Lua's searchers (its upvalue 1, with the package path field
/// of upvalue 2): a module file the rule refuses answers why instead of
/// being loaded; a trusted one, or none, goes on to the original searcher.
/// The all-in-one searcher (upvalue 3 true) opens the library of the root
/// name: "a" for "a.b.c", nothing for a name without a dot.
int trustedSearcher(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    const char* field = lua_tostring(L, lua_upvalueindex(2));
    const bool rootLibrary = lua_toboolean(L, lua_upvalueindex(3));
    const std::size_t dot = name.find('.');
    if (rootLibrary)
        name = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string file = name.empty() ? std::string() : findModuleFile(L, name.c_str(), field);
    if (!file.empty() && trustedScript(KQutils::stringToWstring(file)).empty()) {
        lua_pushfstring(L, "\n\tmodule file '%s' refused: %s", file.c_str(),
                        KQutils::wstringToString(VEK::pluginFiles::RuleText).c_str());
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

} // namespace

void requireTrustedModulesOnly(lua_State* L)
{
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        // Searchers 2 (Lua files), 3 and 4 (C libraries); 1 is the preload table.
        const std::pair<int, const char*> searchers[] = {{2, "path"}, {3, "cpath"}, {4, "cpath"}};
        for (const auto& [index, field] : searchers) {
            lua_rawgeti(L, -1, index);
            if (!lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            lua_pushstring(L, field);
            lua_pushboolean(L, index == 4);
            lua_pushcclosure(L, trustedSearcher, 3);
            lua_rawseti(L, -2, index);
        }
    }
    lua_pop(L, 2);
}

std::vector<std::wstring> collectScripts(const std::vector<std::wstring>& folders, const std::wstring& prefix)
{
    std::vector<std::wstring> scripts;
    std::set<fs::path> walked;
    for (const std::wstring& folder : folders)
        collectFrom(withSlash(folder), prefix, scripts, walked);
    return scripts;
}

std::vector<std::wstring> listScriptFolder(const std::wstring& folder, bool& found)
{
    std::vector<std::wstring> scripts;
    found = isFolder(folder) && VEK::pluginFiles::trustedFolder(folder, reportRefusedScript);
    if (!found)
        return scripts;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(KQutils::wstringToString(folder), error))
        if (matches(KQutils::stringToWstring(entry.path().filename().string()), L""))
            scripts.push_back(KQutils::stringToWstring(entry.path().string()));
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

std::wstring trustedScript(const std::wstring& path)
{
    std::error_code error;
    if (!fs::exists(KQutils::wstringToString(path), error))
        return {};
    const std::optional<std::wstring> file = VEK::pluginFiles::trustedFile(path, reportRefusedScript);
    return file && trustedFolderChain(KQutils::wstringToString(*file)) ? path : std::wstring();
}

} // namespace kalvora
