#pragma once
/// \file
/// VEK::gVEK: the framework's one record of its managers. The program built
/// on the framework creates each manager, stores it here and deletes it at
/// exit; everything else reaches the managers only through this record.
/// The record owns nothing and has no constructor: it lies in zero-filled
/// storage, so every member is null when the library loads.
///
/// The member order is part of the library's binary interface (other
/// libraries read the members of the exported instance directly): keep it.
///
/// Filling order the framework relies on: envData; guiServices, logger,
/// autoCompleteManager, scriptManager, pluginManager, windowManager;
/// colourManager; mainLoop. Members are not tested for null.

namespace wxUtils {
class AppMainLoop;
class GUIServices;
} // namespace wxUtils

namespace VEK {

class Logger;
class ScriptManager;
class PluginManager;
class WindowManager;
class EnvData;
class ColourManager;
class AutoCompleteManager;

struct VEKglobals {
    Logger* logger;
    ScriptManager* scriptManager;
    PluginManager* pluginManager;
    WindowManager* windowManager;
    EnvData* envData;
    ColourManager* colourManager;
    AutoCompleteManager* autoCompleteManager;
    wxUtils::GUIServices* guiServices;
    wxUtils::AppMainLoop* mainLoop;
};

/// The record; exported with default visibility so every library shares it.
extern __attribute__((visibility("default"))) VEKglobals gVEK;

} // namespace VEK
