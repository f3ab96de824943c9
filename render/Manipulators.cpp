/*
 * Turns the controller's active tool and current frame into coloured lines and triangles in
 * viewport pixels, and hit-tests or draws such a list. `manipulatorHandles` first rejects views in
 * which the frame's origin has no usable scale, since `HandleBuilder` divides by that scale, then
 * lets the builder add one handle per axis or centre. `handleAt` and `drawManipulatorHandles` read
 * nothing but the finished list and the viewport's size, so the list must be built again once the
 * camera, tool, frame or relative scale changes. The list's order matters: it decides what is
 * painted on top and which of two overlapping solid parts is hit.
 */
#include "render/Manipulators.h"

#include "render/Controller.h"
#include "render/GLMatrix.h"
#include "render/GLObjects.h"
#include "render/GLViewport.h"
#include "scenegraph/nodetypes/CameraNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sg {

namespace {

using HandleColour = std::array<float, 4>;
constexpr HandleColour kAxisColours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
constexpr HandleColour kUniformColour{0.0f, 0.9f, 0.9f, 1.0f}; // cyan: apart from the axes and the selection
/// An arrow's head: its length and half its width.
constexpr float kHeadPixels = 10.0f;
constexpr float kHeadHalfPixels = 4.0f;
/// Half the side of the squares ending the scale and timing handles, and
/// of the scale manipulator's centre.
constexpr float kEndSquarePixels = 4.0f;
constexpr float kCentreSquarePixels = 6.0f;
constexpr int kRingSegments = 64;

ScreenPoint operator+(ScreenPoint a, ScreenPoint b) { return {a.x + b.x, a.y + b.y}; }
ScreenPoint operator-(ScreenPoint a, ScreenPoint b) { return {a.x - b.x, a.y - b.y}; }
ScreenPoint operator*(ScreenPoint a, float f) { return {a.x * f, a.y * f}; }
float screenDot(ScreenPoint a, ScreenPoint b) { return a.x * b.x + a.y * b.y; }
// The sign tells on which side of `a` the vector `b` lies: with y downward, (1, 0) and (0, 1) give
// +1, a clockwise turn on screen.
float crossZ(ScreenPoint a, ScreenPoint b) { return a.x * b.y - a.y * b.x; }

/// Gathers the handles of one manipulator at the frame's origin.
class HandleBuilder {
public:
    // Members are initialised in the order they are declared, so `m_origin` must stay declared
    // before `m_centre` and `m_unitsPerPixel`, which are computed from it. The caller has checked
    // that the pixels per unit are positive and finite: 50 pixels per unit give 0.02 units per
    // pixel.
    HandleBuilder(const ScreenProjection& project, const KQP::Matrix34& frame)
        : m_project(project), m_origin(frame.rows[3]), m_frame(frame), m_centre(project(m_origin)),
          m_unitsPerPixel(1.0f / project.pixelsPerUnitAt(m_origin))
    {
    }

    // Moves the handles out, so it is the last call made on a builder.
    std::vector<ManipulatorHandle> take() { return std::move(m_handles); }

    /// The frame's axis as a unit vector; false for a degenerate one.
    bool unitAxis(int axis, KQP::Vector3& unit) const
    {
        unit = m_frame.rows[axis];
        const float length = unit.magnitude();
        // Written as a negation so that a NaN length fails too; a zero length would divide by zero
        // below. `unit` has already been overwritten by then, so callers must not use it after
        // false.
        if (!(length > 0.0f) || !std::isfinite(length))
            return false;
        unit = unit * (1.0f / length);
        return true;
    }
    /// The pixel `pixels` along the axis from the origin; false when that
    /// point is behind the eye.
    bool tipOf(int axis, float pixels, ScreenPoint& tip) const
    {
        KQP::Vector3 unit;
        if (!unitAxis(axis, unit))
            return false;
        // The scale is the one at the origin: at 0.02 units per pixel, 80 pixels become 1.6 units.
        // In perspective a tip nearer to the eye than the origin therefore shows longer than
        // asked. A negative length lands on the other side of the origin.
        const KQP::Vector3 world = m_origin + unit * (pixels * m_unitsPerPixel);
        // Has to come before the projection, as a point behind the eye has no pixel.
        if (!(m_project.depth(world) > 0.0f))
            return false;
        tip = m_project(world);
        return true;
    }

    void arrow(int handle, int axis, const HandleColour& colour)
    {
        ScreenPoint tip;
        if (!tipOf(axis, Controller::kArrowPixels, tip))
            return;
        ManipulatorHandle& added = add(handle, colour);
        line(added, m_centre, tip);
        const ScreenPoint along = tip - m_centre;
        const float length = std::sqrt(screenDot(along, along));
        // The handle has been added with its line by now, so such an axis still has something to
        // draw and hit.
        if (!(length > 1.0f))
            return; // the axis points at the eye: no direction for a head
        const ScreenPoint direction = along * (1.0f / length);
        // The direction turned by a quarter: (1, 0) gives (0, 1). Half the head's width goes to
        // either side of the shaft, 8 pixels in all.
        const ScreenPoint across{-direction.y, direction.x};
        // Keeps the head from reaching back past the centre on a foreshortened axis: with a shaft
        // of 6 pixels the base lies 6 pixels behind the tip, on the centre, and not 10.
        const ScreenPoint base = tip - direction * std::min(kHeadPixels, length);
        added.triangles.insert(added.triangles.end(),
                               {tip, base + across * kHeadHalfPixels, base - across * kHeadHalfPixels});
    }
    /// A line along the axis ending in a square, solid or hollow.
    void squareEnded(int handle, int axis, float pixels, const HandleColour& colour, bool solid)
    {
        ScreenPoint tip;
        if (!tipOf(axis, pixels, tip))
            return;
        ManipulatorHandle& added = add(handle, colour);
        line(added, m_centre, tip);
        square(added, tip, kEndSquarePixels, solid);
    }
    void centreSquare(int handle, const HandleColour& colour)
    {
        // Covers the first pixels of the axis lines; a press there hits this square, because
        // `handleAt` tries solid parts before lines.
        square(add(handle, colour), m_centre, kCentreSquarePixels, true);
    }
    /// The circle about the axis, as far out as `kRingPixels` across the view.
    void ring(int handle, int axis, const HandleColour& colour)
    {
        KQP::Vector3 unit;
        if (!unitAxis(axis, unit))
            return;
        // Two unit vectors across the axis span the circle's plane.
        KQP::Vector3 u;
        // The helper must not be nearly parallel to the axis, or the cross product shrinks towards
        // zero and cannot be normalised well. Below 0.9 in x the product with the x axis is at
        // least about 0.44 long; otherwise the y axis serves.
        u.cross(unit, std::fabs(unit.x) < 0.9f ? KQP::Vector3(1, 0, 0) : KQP::Vector3(0, 1, 0));
        u.normalise();
        KQP::Vector3 v;
        // Needs no normalising: `unit` and `u` are perpendicular and of length one.
        v.cross(unit, u);
        const float radius = kRingPixels * m_unitsPerPixel;
        ManipulatorHandle& added = add(handle, colour);
        bool previousShown = false;
        ScreenPoint previous;
        // Runs to 64 inclusive, so 65 points make 64 chords and the last point falls on the first
        // again, closing the ring. Step 16 is a quarter turn, straight along `v`.
        for (int step = 0; step <= kRingSegments; ++step) {
            const float angle = 2.0f * std::numbers::pi_v<float> * float(step) / float(kRingSegments);
            const KQP::Vector3 world = m_origin + (u * std::cos(angle) + v * std::sin(angle)) * radius;
            const bool shown = m_project.depth(world) > 0.0f;
            const ScreenPoint point = shown ? m_project(world) : ScreenPoint{};
            // A chord needs both ends in front of the eye. The part of a ring behind it leaves a
            // gap, and the placeholder point stored for a hidden step is not drawn.
            if (shown && previousShown)
                line(added, previous, point);
            previous = point;
            previousShown = shown;
        }
    }

private:
    // The reference points into `m_handles` and is good only until the next `add`, which may move
    // the vector's elements.
    ManipulatorHandle& add(int handle, const HandleColour& colour)
    {
        m_handles.push_back({handle, colour, {}, {}});
        return m_handles.back();
    }
    static void line(ManipulatorHandle& handle, ScreenPoint from, ScreenPoint to)
    {
        handle.lines.insert(handle.lines.end(), {from, to});
    }
    static void square(ManipulatorHandle& handle, ScreenPoint centre, float half, bool solid)
    {
        const ScreenPoint a = centre + ScreenPoint{-half, -half}, b = centre + ScreenPoint{half, -half};
        const ScreenPoint c = centre + ScreenPoint{half, half}, d = centre + ScreenPoint{-half, half};
        // Solid: two triangles sharing the diagonal from a to c. Hollow: four edges as pairs of
        // ends, so it is hit by distance; its inside still counts, being at most 4 pixels from an
        // edge where `kHandlePickPixels` allows 6.
        if (solid)
            handle.triangles.insert(handle.triangles.end(), {a, b, c, a, c, d});
        else
            handle.lines.insert(handle.lines.end(), {a, b, b, c, c, d, d, a});
    }

    // Held by reference, as is `m_frame`: the projection and the controller's transform must
    // outlive the builder.
    const ScreenProjection& m_project;
    KQP::Vector3 m_origin;
    const KQP::Matrix34& m_frame;
    ScreenPoint m_centre;
    float m_unitsPerPixel;
    std::vector<ManipulatorHandle> m_handles;
};

// The point is inside when it lies on the same side of all three edges; accepting either sign
// makes the corners' winding irrelevant, and a zero counts, so edges belong to the triangle. For
// (0,0), (4,0), (0,4) and the point (1,1) the products are 4, 8 and 4: covered.
bool triangleCovers(const ScreenPoint* corner, ScreenPoint point)
{
    const float a = crossZ(corner[1] - corner[0], point - corner[0]);
    const float b = crossZ(corner[2] - corner[1], point - corner[1]);
    const float c = crossZ(corner[0] - corner[2], point - corner[2]);
    return (a >= 0.0f && b >= 0.0f && c >= 0.0f) || (a <= 0.0f && b <= 0.0f && c <= 0.0f);
}

// Distance to the piece between the ends, not to the endless line: from (0,0) to (10,0) the point
// (13,4) projects to t = 1.3, is clamped to 1 and lies 5 away. A line of no length is measured as
// its start point.
float distanceToLine(ScreenPoint from, ScreenPoint to, ScreenPoint point)
{
    const ScreenPoint along = to - from;
    const float lengthSquared = screenDot(along, along);
    const float t =
        lengthSquared > 0.0f ? std::clamp(screenDot(point - from, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const ScreenPoint offset = point - (from + along * t);
    return std::sqrt(screenDot(offset, offset));
}

} // namespace

ScreenPoint ScreenProjection::operator()(const KQP::Vector3& world) const
{
    const KQP::Vector3 pixel = m_camera.convertLocalToScreen(m_viewport, m_camera.convertWorldToLocal(world));
    return {pixel.x, pixel.y};
}

// Callers use only the sign as a test for being shown; in an orthographic view the fixed 1 is no
// distance.
float ScreenProjection::depth(const KQP::Vector3& world) const
{
    if ((*m_camera.option<CameraAttributes::CameraType>())() != CameraAttributes::Perspective)
        return 1.0f; // an orthographic view shows everything along its axis
    return m_camera.convertWorldToLocal(world).z;
}

float ScreenProjection::pixelsPerUnitAt(const KQP::Vector3& world) const
{
    // A unit step along the camera's own x axis stays at the point's depth.
    // A perspective camera gives a point behind the eye no pixel of its
    // own (the view's centre), so such a step spans none.
    const KQP::Vector3 local = m_camera.convertWorldToLocal(world);
    const float left = m_camera.convertLocalToScreen(m_viewport, local).x;
    const float right = m_camera.convertLocalToScreen(m_viewport, local + KQP::Vector3(1, 0, 0)).x;
    // Pixels 400 and 450 give 50 pixels per unit. Two equal pixels give 0, on which
    // `manipulatorHandles` returns no handles.
    return right - left;
}

bool ScreenProjection::facesEye(const KQP::Vector3& origin, const KQP::Vector3& direction) const
{
    const KQP::Vector3 local = m_camera.convertWorldToLocal(origin);
    // Subtracting two converted points cancels the camera's position and leaves the direction
    // alone in camera space.
    const KQP::Vector3 along = m_camera.convertWorldToLocal(origin + direction) - local;
    // Local z grows away from the eye; in perspective the eye is at the
    // local origin, in an orthographic view straight back along z.
    const bool perspective = (*m_camera.option<CameraAttributes::CameraType>())() == CameraAttributes::Perspective;
    // In perspective the sight line differs from point to point, so the direction is compared with
    // the one from the eye to the origin: at local (0,0,5) the direction (0,0,-1) gives -5,
    // towards the eye. A direction square to the sight line does not count as facing.
    return perspective ? along.dot(local) < 0.0f : along.z < 0.0f;
}

std::vector<ManipulatorHandle> manipulatorHandles(const Controller& controller, const GLViewport& viewport)
{
    const CameraNode* camera = viewport.getCamera();
    if (!controller.isVisible() || !camera || viewport.getWidth() == 0 || viewport.getHeight() == 0)
        return {};
    const ScreenProjection project(*camera, viewport);
    const KQP::Matrix34& frame = controller.getCurrentTransform();
    const float pixelsPerUnit = project.pixelsPerUnitAt(frame.rows[3]);
    // Must precede the builder, whose constructor divides by this value; the negated test also
    // turns away NaN.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) // behind the eye, or no usable view
        return {};
    HandleBuilder build(project, frame);
    switch (controller.getActiveToolIndex()) {
    case Controller::MoveTool:
        for (int axis = 0; axis < 3; ++axis)
            build.arrow(axis, axis, kAxisColours[axis]);
        break;
    case Controller::RotateTool:
        for (int axis = 0; axis < 3; ++axis)
            build.ring(axis, axis, kAxisColours[axis]);
        break;
    case Controller::ScaleTool:
        // The drawn length follows the drag: a relative scale of 0.5 halves the line, and 1 shows
        // it at `kArrowPixels`.
        for (int axis = 0; axis < 3; ++axis)
            build.squareEnded(axis, axis, Controller::kArrowPixels * controller.getRelativeScale()[axis],
                              kAxisColours[axis], true);
        // Added last, so it is painted over the starts of the axis lines. Where an axis's end
        // square overlaps it, `handleAt` reaches the axis first.
        build.centreSquare(Controller::kUniformScaleHandle, kUniformColour);
        break;
    case Controller::TimingTool:
        build.arrow(Controller::kSlideHandle, 0, kAxisColours[0]);
        build.squareEnded(Controller::kTimeScaleHandle, 1, Controller::kArrowPixels * controller.getRelativeScale().y,
                          kAxisColours[1], false);
        break;
    default: break;
    }
    return build.take();
}

int handleAt(const std::vector<ManipulatorHandle>& handles, float x, float y)
{
    const ScreenPoint point{x, y};
    // Solid parts of every handle are tried before any line, so a line passing close by cannot
    // take a press from a triangle under the point. Adding to the index, rather than subtracting
    // from the unsigned size, keeps an empty list from wrapping round.
    for (const ManipulatorHandle& handle : handles)
        for (size_t corner = 0; corner + 2 < handle.triangles.size(); corner += 3)
            if (triangleCovers(&handle.triangles[corner], point))
                return handle.handle;
    int best = -1;
    float bestDistance = kHandlePickPixels;
    for (const ManipulatorHandle& handle : handles)
        for (size_t end = 0; end + 1 < handle.lines.size(); end += 2) {
            const float distance = distanceToLine(handle.lines[end], handle.lines[end + 1], point);
            // Starting at the limit makes exactly 6 pixels a hit, and on equal distances the later
            // handle wins.
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = handle.handle;
            }
        }
    return best;
}

int drawManipulatorHandles(const std::vector<ManipulatorHandle>& handles, const GLViewport& viewport,
                           const FlatProgram& flat, GLVertexBuffer& buffer)
{
    if (handles.empty())
        return 0;
    // Pixels from the top-left corner to clip space.
    const float width = float(viewport.getWidth()), height = float(viewport.getHeight());
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, flipping it: in a viewport of
    // 800 by 600, pixel (400, 150) becomes (0, 0.5).
    const GLMatrix pixels = GLMatrix::fromAxes(KQP::Vector3(2.0f / width, 0, 0), KQP::Vector3(0, -2.0f / height, 0),
                                               KQP::Vector3(0, 0, 1), KQP::Vector3(-1, 1, 0));
    const auto upload = [&buffer](const std::vector<ScreenPoint>& points) {
        std::vector<float> positions;
        positions.reserve(points.size() * 3);
        for (const ScreenPoint& point : points)
            positions.insert(positions.end(), {point.x, point.y, 0.0f});
        buffer.upload(positions);
    };
    int drawCalls = 0;
    glDisable(GL_DEPTH_TEST); // over the scene
    glUseProgram(flat.program.id());
    glUniformMatrix4fv(flat.matrixLocation, 1, GL_FALSE, pixels.m);
    // The one buffer is refilled for each list, so every upload must be drawn before the next.
    // With the depth test off, later handles cover earlier ones.
    for (const ManipulatorHandle& handle : handles) {
        glUniform4fv(flat.colourLocation, 1, handle.colour.data());
        upload(handle.triangles);
        drawCalls += buffer.draw(GL_TRIANGLES);
        upload(handle.lines);
        drawCalls += buffer.draw(GL_LINES);
    }
    glUseProgram(0);
    // Depth testing is left on whatever it was before, except after the early return for an empty
    // list, which touches no GL state.
    glEnable(GL_DEPTH_TEST);
    return drawCalls;
}

} // namespace sg
