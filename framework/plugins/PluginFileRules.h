#pragma once
/// \file
/// Which files the plug-in manager may load or run. A plug-in library, a
/// hook script and the folders that hold them must be owned by the user or
/// root and writable by nobody else (no group or other write bit); paths
/// are made absolute and canonical (symbolic links resolved) first.

#include <optional>
#include <string>

namespace VEK::pluginFiles {

/// The canonical path of a regular file that passes the rule (the file and
/// its folder); nullopt, with a Warn line naming the path, otherwise.
std::optional<std::wstring> trustedFile(const std::wstring& path);
/// The canonical path of a folder that passes the rule; nullopt (Warn) otherwise.
std::optional<std::wstring> trustedFolder(const std::wstring& path);
/// `name` inside `folder` when it is a trusted regular file whose canonical
/// path still lies inside the folder (no link leads out of it).
std::optional<std::wstring> trustedFileInside(const std::wstring& folder, const std::wstring& name);

} // namespace VEK::pluginFiles
