#pragma once
/// \file
/// The manipulators of the move, rotate, scale and timing tools as the
/// screen shows them. Each handle is a colour, lines and solid triangles in
/// pixels from the viewport's top-left corner; the renderer draws exactly
/// these (Renderer::drawManipulator, Manipulators.cpp) and the controller
/// hits the handles against them, so what is drawn is what is pressed.
///
/// Sizes are steady on screen: a length of N pixels is N pixels at the
/// frame's origin for a line across the view (lines along the view are
/// shorter, as the eye sees them).
/// - Move (tool 3): an arrow along each axis of the frame (handles 0 to 2),
///   `kArrowPixels` long, its head inside that length.
/// - Rotate (tool 4): a ring about each axis, in the plane across it,
///   `kRingPixels` in radius.
/// - Scale (tool 5): a line along each axis ending in a solid square (its
///   end cube as the screen shows it), `kArrowPixels` times the relative
///   scale of that axis long, and a cyan square at the centre for a
///   uniform scale (handle 3).
/// - Timing (tool 6): the x arrow, which slides the timing (handle 0), and
///   a line along y ending in a hollow square, which scales it (handle 1),
///   `kArrowPixels` times the relative scale's y long.
/// Axes are red, green and blue.

#include "numerics/Math3D.h"

#include <array>
#include <vector>

namespace sg {

class CameraNode;
class Controller;
class GLProgram;
class GLVertexBuffer;
class GLViewport;

/// A point in pixels from the viewport's top-left corner, y downward.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// World points as a camera shows them in a viewport.
class ScreenProjection {
public:
    ScreenProjection(const CameraNode& camera, const GLViewport& viewport) : m_camera(camera), m_viewport(viewport) {}

    /// The pixel of a world point.
    ScreenPoint operator()(const KQP::Vector3& world) const;
    /// How far in front of the eye the point is (not positive: behind it,
    /// where it has no pixel).
    float depth(const KQP::Vector3& world) const;
    /// The pixels one world unit spans across the view at the point's depth;
    /// none (0) behind the eye.
    float pixelsPerUnitAt(const KQP::Vector3& world) const;
    /// Whether the direction from `origin` points towards the eye.
    bool facesEye(const KQP::Vector3& origin, const KQP::Vector3& direction) const;

private:
    const CameraNode& m_camera;
    const GLViewport& m_viewport;
};

/// One handle of a manipulator on screen.
struct ManipulatorHandle {
    int handle = 0; ///< the number the controller reports with its drag
    std::array<float, 4> colour{};
    std::vector<ScreenPoint> lines;     ///< two ends a line
    std::vector<ScreenPoint> triangles; ///< three corners a solid triangle
};

/// The handles of the controller's manipulator in `viewport`; none when it
/// is hidden, its tool has no manipulator, the viewport has no camera or
/// the frame's origin is not in front of the eye.
std::vector<ManipulatorHandle> manipulatorHandles(const Controller& controller, const GLViewport& viewport);

/// The handle under (x, y): one whose solid triangles cover the point,
/// else the one whose line passes nearest within `kHandlePickPixels`; -1
/// for none.
int handleAt(const std::vector<ManipulatorHandle>& handles, float x, float y);

/// The plain program the handles are drawn with: a position attribute, a
/// matrix and a colour.
struct FlatProgram {
    const GLProgram& program;
    int matrixLocation;
    int colourLocation;
};

/// Draws the handles over whatever the bound framebuffer holds, with the
/// viewport's size, through `buffer`; the draw calls made.
int drawManipulatorHandles(const std::vector<ManipulatorHandle>& handles, const GLViewport& viewport,
                           const FlatProgram& flat, GLVertexBuffer& buffer);

/// Lines are hit within this many pixels.
inline constexpr float kHandlePickPixels = 6.0f;
/// Radius of the rotate manipulator's rings.
inline constexpr float kRingPixels = 60.0f;

} // namespace sg
