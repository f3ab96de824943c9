#pragma once
/// \file
/// Which commands, tools and object types exist in the program, and which
/// default objects every settings database and scene carries. The core
/// registers nothing itself: the application calls these from its settings
/// and scene observer handlers, which the core runs while it starts and for
/// every later scene (registration always before creation).

namespace KQX {
class XDatabase;
class XScene;
class XSettings;
} // namespace KQX

namespace kalvora {

/// Registers the 91 command and tool definitions with the settings
/// database's core module, which owns them.
void registerSettingsDefinitions(KQX::XSettings& settings);
/// Registers the 63 object definitions with the scene's core module.
void registerSceneDefinitions(KQX::XScene& scene);
/// Makes the settings object of each of the 25 commands with options that
/// has none yet (initialised, named after its type); an object loaded from
/// the settings file keeps its options.
void createDefaultCommandObjects(KQX::XSettings& settings);
/// Makes the "AttributeEditorSettings", "CurveEditorSettings" and
/// "TimelineEditorSettings" objects of the scene when missing.
void createEditorSettingsObjects(KQX::XScene& scene);

} // namespace kalvora
