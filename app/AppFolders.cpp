/*
 * Chooses the output folder from the environment data, taking an empty state path as the sign to
 * fall back.
 */
#include "app/AppFolders.h"

#include "framework/env/EnvData.h"

namespace kalvora {

std::wstring userOutputFolder(const VEK::EnvData& env)
{
    const wxString state = env.getUserStateDir();
    return (state.empty() ? env.getAppExecutableDir() : state).ToStdWstring();
}

} // namespace kalvora
