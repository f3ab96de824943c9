#include "app/ScriptFolders.h"

#include "framework/app/VEKglobals.h"
#include "framework/log/Logger.h"
#include "framework/plugins/PluginFileRules.h"
#include "platform/kqutils/StringUtils.h"

#include <algorithm>
#include <filesystem>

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

/// Walks one trusted folder tree; refused sub-folders are not entered.
void collectFrom(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& out)
{
    if (!isFolder(folder) || !VEK::pluginFiles::trustedFolder(folder, reportRefusedScript))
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
        collectFrom(sub, prefix, out);
}

} // namespace

std::vector<std::wstring> collectScripts(const std::vector<std::wstring>& folders, const std::wstring& prefix)
{
    std::vector<std::wstring> scripts;
    for (const std::wstring& folder : folders)
        collectFrom(withSlash(folder), prefix, scripts);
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
    return VEK::pluginFiles::trustedFile(path, reportRefusedScript) ? path : std::wstring();
}

} // namespace kalvora
