#pragma once
/// \file
/// The interface between the core and a translator plug-in: a shared
/// library with the extension "kdl" that exports two plain C functions.
///
/// - KQX_LoadPlugin(module, reserved, application): called once after the
///   library was loaded and both functions were found. The plug-in creates
///   its definitions (a translator plug-in one XTranslatorDef subclass per
///   file extension) and hands each to module->Register; the settings
///   database owns them from then on. True means loaded; false refuses, and
///   whatever the plug-in registered is withdrawn before its library goes.
/// - KQX_UnLoadPlugin(module, application): true when the plug-in released
///   what it held. It never deletes the definitions it registered: the
///   database deletes them when the module is unregistered.
///
/// `reserved` points at an empty object that neither side reads or writes.
/// Both functions may log through the application (LogInformation).

namespace KQX {

class XApplication;
class XModule;

/// The empty object whose address KQX_LoadPlugin receives.
struct XPluginReserved {};

using XLoadPluginFunction = bool (*)(XModule* module, XPluginReserved* reserved, XApplication& application);
using XUnloadPluginFunction = bool (*)(XModule* module, XApplication& application);

/// The exported names of the two functions.
inline constexpr const char* LoadPluginFunctionName = "KQX_LoadPlugin";
inline constexpr const char* UnloadPluginFunctionName = "KQX_UnLoadPlugin";

} // namespace KQX

// What a plug-in defines (the core defines neither).
extern "C" {
bool KQX_LoadPlugin(KQX::XModule* module, KQX::XPluginReserved* reserved, KQX::XApplication& application);
bool KQX_UnLoadPlugin(KQX::XModule* module, KQX::XApplication& application);
}
