#pragma once
/// \file
/// What the selection and the scene settings ask of the scene objects:
/// - the scene an object belongs to (the scene object's `Scene`);
/// - whether an object may enter a selection: the installed predicate's
///   answer, or the scene object's `SupportsSelection` while none is
///   installed. Tests install one to refuse chosen objects.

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
