#pragma once
/// \file
/// Finding the program's Lua scripts in its script folders.
///
/// Only trusted scripts are handed out: a script and every folder above it
/// up to the installation's folder must be owned by the user or root and
/// writable by nobody else (the plug-in managers' file rule,
/// framework/plugins/PluginFileRules.h). Anyone else able to write there
/// could otherwise make the program run their code at the next start. A
/// refused file or folder is logged at Warn and skipped. Folders are walked
/// by canonical path, each once, so a symbolic-link loop runs nothing twice.

#include <string>
#include <vector>

struct lua_State;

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

/// Makes `require` load only module files the rule trusts, from the folders
/// of package.path and package.cpath (the install's script folders): a
/// refused file is reported and its module is not found.
void requireTrustedModulesOnly(lua_State* state);

} // namespace kalvora
