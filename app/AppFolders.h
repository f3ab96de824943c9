#pragma once
/// \file
/// Where the program writes its log and crash files: beside the executable
/// when that folder is writable (an installation the user owns), else the
/// user's state folder ($XDG_STATE_HOME/kalvora/, else
/// ~/.local/state/kalvora/, made when missing).

#include <string>

namespace kalvora {

/// The folder (ending with "/") for log and crash files; the executable
/// folder itself when nothing else can be made.
std::wstring writableOutputFolder(const std::wstring& executableDir);

} // namespace kalvora
