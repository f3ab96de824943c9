#pragma once
/// \file
/// What the selection and the scene settings ask of the scene objects and of
/// the scene document, answered here until those answer it themselves:
/// - the scene an object belongs to (the scene object's `Scene`);
/// - the scene's own selection and scene-settings objects (the scene's
///   `Selection` and `SceneSettings` members, which the scene binds to its
///   top-level objects "Selection" and "SceneSettings"); found here as the
///   first top-level node of that name and node type;
/// - whether an object may enter a selection (the scene object's
///   `SupportsSelection`): the installed predicate's answer, or true for
///   every object while none is installed (no object class refuses
///   selection yet). Tests install one to refuse chosen objects.

namespace KQX {

class XObject;
class XScene;
class XSceneSettings;
class XSelection;

/// The scene that owns the object; null when its owner is no scene.
XScene* OwningScene(const XObject& object);

/// The scene's own selection object; an empty handle when it has none.
XSelection SystemSelection(const XScene& scene);

/// The scene's own scene-settings object; an empty handle when it has none.
XSceneSettings SystemSceneSettings(const XScene& scene);

/// Whether an object may enter a selection.
using SelectionSupportPredicate = bool (*)(const XObject& object);
/// The installed predicate, or null (every object may); not owned.
SelectionSupportPredicate& InstalledSelectionSupport();
/// The installed predicate's answer for the object, or true without one.
bool ObjectSupportsSelection(const XObject& object);

} // namespace KQX
