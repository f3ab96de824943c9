#pragma once
/// \file
/// Finding the program's Lua scripts in its script folders.
///
/// Only trusted scripts are handed out: a script and every folder on the
/// way to it must be owned by the user or root and writable by nobody else
/// (the plug-in managers' file rule, framework/plugins/PluginFileRules.h).
/// Anyone else able to write there could otherwise make the program run
/// their code at the next start. A refused file or folder is logged once
/// at Warn and skipped.

#include <string>
#include <vector>

namespace kalvora {

/// Every file named `prefix`*".lua" (exact case) under each folder in turn,
/// sub-folders and hidden entries included; within one folder tree sorted
/// by path, so the order is the same on every machine. Missing folders are
/// skipped.
std::vector<std::wstring> collectScripts(const std::vector<std::wstring>& folders, const std::wstring& prefix);
/// The "*.lua" entries directly inside `folder` (files, folders, hidden
/// entries; not recursive), sorted by name. `found` becomes false when the
/// folder is missing or refused.
std::vector<std::wstring> listScriptFolder(const std::wstring& folder, bool& found);
/// `path` when it is a trusted regular file; empty otherwise (a missing
/// file silently, a refused one logged).
std::wstring trustedScript(const std::wstring& path);

} // namespace kalvora
