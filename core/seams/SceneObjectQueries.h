#pragma once
/// \file
/// What the selection and the scene settings ask of the scene objects,
/// answered here until the scene objects answer it themselves:
/// - the scene an object belongs to (the scene object's `Scene`);
/// - whether an object may enter a selection (the scene object's
///   `SupportsSelection`): the installed predicate's answer, or true for
///   every object while none is installed (no object class refuses
///   selection yet). Tests install one to refuse chosen objects.

namespace KQX {

class XObject;
class XScene;

/// The scene that owns the object; null when its owner is no scene.
XScene* OwningScene(const XObject& object);

/// Whether an object may enter a selection.
using SelectionSupportPredicate = bool (*)(const XObject& object);
/// The installed predicate, or null (every object may); not owned.
SelectionSupportPredicate& InstalledSelectionSupport();
/// The installed predicate's answer for the object, or true without one.
bool ObjectSupportsSelection(const XObject& object);

} // namespace KQX
