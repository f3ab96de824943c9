#include "app/AppFolders.h"

#include "framework/env/EnvData.h"
#include "platform/kqutils/StringUtils.h"

#include <unistd.h>

namespace kalvora {

std::wstring writableOutputFolder(const std::wstring& executableDir)
{
    const std::string dir = KQutils::wstringToString(executableDir);
    if (!dir.empty() && ::access(dir.c_str(), W_OK) == 0)
        return executableDir;
    const wxString state = VEK::EnvData::getUserStateDir(L"kalvora");
    return state.empty() ? executableDir : state.ToStdWstring();
}

} // namespace kalvora
