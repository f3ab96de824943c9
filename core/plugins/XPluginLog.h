#pragma once
/// \file
/// The plug-in manager's log lines: through the application's logger while
/// the application exists (the manager's destructor may run late), silent
/// otherwise. Formats are the manager's own texts; names and paths are
/// always arguments.

#include "core/application/XApplication.h"
#include "core/plugins/XPluginInterface.h"
#include "framework/plugins/PluginFileRules.h"

#include <string>

namespace KQX::pluginLog {

template <typename... Args>
void Information(const wchar_t* format, Args... args)
{
    if (XApplication* application = XApplication::Existing())
        application->LogInformation(format, args...);
}

template <typename... Args>
void Warning(const wchar_t* format, Args... args)
{
    if (XApplication* application = XApplication::Existing())
        application->LogWarning(format, args...);
}

template <typename... Args>
void Error(const wchar_t* format, Args... args)
{
    if (XApplication* application = XApplication::Existing())
        application->LogError(format, args...);
}

/// The warning for a plug-in library that is not loaded, with the reason.
inline void LibraryRefusal(const std::wstring& path, VEK::pluginFiles::LibraryRefusal why)
{
    using VEK::pluginFiles::LibraryRefusal;
    if (why == LibraryRefusal::NoEntryPoint) {
        Warning(L"Refusing the plug-in \"%ls\": the library does not export %s", path.c_str(),
                LoadPluginFunctionName);
        return;
    }
    const wchar_t* reason = why == LibraryRefusal::Rule      ? VEK::pluginFiles::RuleText
                            : why == LibraryRefusal::LinkOut ? VEK::pluginFiles::LinkOutText
                                                             : L"not a shared library of this machine";
    Warning(L"Refusing the plug-in file or folder \"%ls\": %ls", path.c_str(), reason);
}

/// The warning for a plug-in file or folder the file rule refuses.
inline void Refusal(const std::wstring& path)
{
    Warning(L"Refusing the plug-in file or folder \"%ls\": %ls", path.c_str(), VEK::pluginFiles::RuleText);
}

} // namespace KQX::pluginLog
