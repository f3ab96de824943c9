#include "app/AppFolders.h"

#include "platform/kqutils/StringUtils.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kalvora {

namespace {

std::filesystem::path userStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::filesystem::path(state) / "kalvora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "state" / "kalvora";
}

} // namespace

std::wstring writableOutputFolder(const std::wstring& executableDir)
{
    const std::string dir = KQutils::wstringToString(executableDir);
    if (!dir.empty() && ::access(dir.c_str(), W_OK) == 0)
        return executableDir;
    const std::filesystem::path folder = userStateFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return executableDir;
    std::wstring result = KQutils::stringToWstring(folder.string());
    if (result.empty() || result.back() != L'/')
        result += L'/';
    return result;
}

} // namespace kalvora
