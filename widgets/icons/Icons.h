#pragma once
/// \file
/// wxUtils::Icons: the widget library's built-in pictures, as XPM data that
/// `wxBitmap` reads directly. Each is 32 x 32 pixels: a white shape with a
/// black rim on a transparent ground, drawn to be read on any background.

namespace wxUtils::Icons {

/// A magnifying glass: zooming the camera.
extern const char* const zoom32[];
/// A circular arrow: orbiting the camera.
extern const char* const rotate32[];
/// A four-way arrow: panning the camera.
extern const char* const pan32[];

} // namespace wxUtils::Icons
