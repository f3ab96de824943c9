#pragma once
/// \file
/// Where the program writes its log and crash files: the program's own
/// per-user state folder ($XDG_STATE_HOME/kalvora/, else
/// ~/.local/state/kalvora/, made when missing), where the scene's recovery
/// files go too.

#include <string>

namespace VEK {
class EnvData;
}

namespace kalvora {

/// The folder (ending with "/") for log and crash files; the executable's
/// folder when the state folder cannot be made.
std::wstring userOutputFolder(const VEK::EnvData& env);

} // namespace kalvora
