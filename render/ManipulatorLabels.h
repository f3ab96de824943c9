#pragma once
/// \file
/// The label shown beside a viewport's manipulator while a tool of 3 to 6
/// is active and the manipulator is visible, made from the controller's
/// state each time it is drawn: the move tool shows the frame's position
/// "x, y, z", the rotate tool its rotation as XYZ Euler angles in degrees,
/// the scale tool the relative scale "x, y, z" and the timing tool the
/// relative scale's y; each number with two decimals. It is drawn in
/// white a little right of and below the origin's pixel, over everything.

#include <string>

namespace sg {

class Controller;
class GLViewport;
class TextPainter;
struct GLMatrix;

/// The label of the controller's manipulator; empty when it shows none.
std::wstring manipulatorLabel(const Controller& controller);

/// Draws the controller's label beside its manipulator's origin as
/// `viewProjection` places it in `viewport`; nothing (false) without a
/// label or with the origin clipped away (behind the eye, beyond a clip
/// distance or off screen). Whether it drew
/// (one draw call).
bool drawManipulatorLabel(const Controller& controller, const GLViewport& viewport, const GLMatrix& viewProjection,
                          const TextPainter& painter);

} // namespace sg
