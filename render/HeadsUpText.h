#pragma once
/// \file
/// The text of the detailed heads-up display (viewport heads-up mode 2):
/// the name of the camera the viewport looks through and the scene's
/// current frame, e.g. "persp  frame 12".

#include <string>

namespace sg {

class CameraNode;
class Scene;

/// The scene's current frame: "Time" (seconds) times "FrameRate" of its
/// scene settings node, the first one at the top level of the scene. False
/// (`frame` untouched) when the scene has none.
bool currentSceneFrame(const Scene& scene, float& frame);

/// The camera's name, then two spaces and "frame " with the current frame
/// (to two decimals, none for a whole frame) when the scene has one.
std::wstring headsUpText(const CameraNode& camera, const Scene& scene);

} // namespace sg
