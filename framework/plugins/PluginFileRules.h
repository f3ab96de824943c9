#pragma once
/// \file
/// Which files a plug-in manager may load or run. A plug-in library, a
/// hook script and the folders that hold them must be owned by the user or
/// root and writable by nobody else (no group or other write bit); paths
/// are made absolute and canonical (symbolic links resolved) first.
///
/// The framework's plug-in manager, its debug-hook loader and the core's
/// translator plug-in manager share this one rule; each reports a refusal
/// in its own log (the framework's by default).
///
/// A plug-in library is checked whole before it is loaded (loadableLibrary),
/// since loading runs its constructors: it must lie in its folder (a
/// symbolic link that leads out of it is refused, one inside it is
/// followed), pass the rule above and define its entry point.

#include <functional>
#include <optional>
#include <string>

namespace VEK::pluginFiles {

/// What a refused path fails: the end of every refusal report.
inline constexpr const wchar_t* RuleText =
    L"not a file or folder owned by the user or root and writable by them alone";

/// Told the path of each file or folder the rule refuses.
using RefusalReport = std::function<void(const std::wstring& path)>;
/// The framework's report: the Warn line "PluginManager:: Refusing <path>: "
/// followed by RuleText.
void reportToFrameworkLog(const std::wstring& path);

/// The canonical path of a regular file that passes the rule (the file and
/// its folder); nullopt, after reporting the path, otherwise.
std::optional<std::wstring> trustedFile(const std::wstring& path,
                                        const RefusalReport& report = reportToFrameworkLog);
/// The canonical path of a folder that passes the rule; nullopt (reported)
/// otherwise.
std::optional<std::wstring> trustedFolder(const std::wstring& path,
                                          const RefusalReport& report = reportToFrameworkLog);
/// `name` inside `folder` when it is a trusted regular file whose canonical
/// path still lies inside the folder (no link leads out of it); nullopt
/// without a report when there is no such file.
std::optional<std::wstring> trustedFileInside(const std::wstring& folder, const std::wstring& name,
                                              const RefusalReport& report = reportToFrameworkLog);

/// Why loadableLibrary refused a library.
enum class LibraryRefusal {
    Rule,         ///< the file or its folder fails the rule (RuleText)
    LinkOut,      ///< a symbolic link that leads out of its folder (LinkOutText)
    NotLibrary,   ///< not a shared library of this machine's form
    NoEntryPoint, ///< the library does not define the entry point
};
inline constexpr const wchar_t* LinkOutText = L"a symbolic link that leads out of its folder";
/// Told the path of a refused library and why.
using LibraryRefusalReport = std::function<void(const std::wstring& path, LibraryRefusal why)>;

/// The canonical path of the library `path` when it may be loaded (see the
/// file comment) and defines `entryPoint`; nullopt after one report
/// otherwise. Nothing of the file runs.
std::optional<std::wstring> loadableLibrary(const std::wstring& path, const char* entryPoint,
                                            const LibraryRefusalReport& report);

} // namespace VEK::pluginFiles
