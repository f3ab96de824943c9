#pragma once
/// \file
/// The camera moves of a viewport's controller, applied to the camera node:
/// orbit about the point the camera looks at ("OrbitDistance" ahead of it),
/// pan across the view plane so the scene follows the pointer, and zoom
/// (a perspective camera moves toward that point; an orthographic one
/// narrows its "ViewingWidth"). Each writes the camera's local transform
/// (its world matrix under its parent's), in whatever change block is open.

namespace sg {

class CameraNode;
class Viewport;

/// The distance orbits and zooms use when the camera's "OrbitDistance" is 0.
inline constexpr float kDefaultOrbitDistance = 10.0f;

/// Turns the camera about the orbit centre: `dx` pixels about the world's
/// up axis, `dy` about the camera's own horizontal axis (0.01 rad a pixel).
void orbitCamera(CameraNode& camera, float dx, float dy);
/// Moves the camera across its view plane by the world size of (dx, dy)
/// pixels of `viewport` at the orbit distance, against the pointer.
void panCamera(CameraNode& camera, const Viewport& viewport, float dx, float dy);
/// Scales the distance to the orbit centre (perspective) or the viewing
/// width (orthographic) by exp(`amount` × 0.01): positive moves away.
void zoomCamera(CameraNode& camera, float amount);

} // namespace sg
