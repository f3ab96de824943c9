#pragma once
/// \file
/// What the change notifications of a scene share beyond XScene's members
/// (implemented in XSceneNotifications.cpp).
///
/// Order of one commit on a scene: the Python layer hears of a selection
/// change in the pre-commit step; then the scene's own post-commit
/// processing refreshes the viewports (ordinary commits only) and tells,
/// for the changed, selection and time notifications in that order, every
/// application scene observer and then the Lua host. Observer calls of those
/// three are timed when the database's observer timing is on: one line
/// "<class>::OnSceneChanged() took <ms> ms" per call on standard output.

#include <string>

namespace KQX {

class XSceneObserver;

/// The class name of the observer's dynamic type, demangled; with
/// `withoutNamespaces` only the part after the last ':'. The text lives in
/// a static that the next call overwrites.
const std::string& sceneObserverClassName(const XSceneObserver& observer, bool withoutNamespaces);

} // namespace KQX
