/*
 * Converts points between screen, camera space and world, and builds picking and framing on those
 * conversions. A pixel goes to camera space at a chosen depth and from there to the world; the
 * projections intersect the resulting points with a plane or a sphere. Framing runs the other way:
 * it measures a box in camera space, then moves the camera through its data source. Queries read
 * the current attributes on each call, so a result holds only until the camera changes.
 */
#include "scenegraph/nodetypes/CameraNode.h"

#include "scenegraph/nodetypes/Viewport.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

using KQP::Matrix34;
using KQP::Vector3;

/// tan(x), worked out in double and rounded to float.
float tanf64(float x) { return float(std::tan(double(x))); }

// A zero or NaN length takes the fallback, so no division by zero occurs.
Vector3 normalisedOr(const Vector3& v, const Vector3& fallback)
{
    const float length = v.magnitude();
    return length > 0.0f ? v * (1.0f / length) : fallback;
}

} // namespace

CameraNodeDef::CameraNodeDef()
{
    // Moving the camera is no edit of the scene: the inherited matrices and
    // channels leave the undo history too.
    for (unsigned index : {18u, 19u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 29u})
        getAttributeDef(index)->turnOn(db::ATTRDEF_NO_UNDO);
    declareOptions(*this, CameraAttributes::Rows);
    addVector3(L"RotationPlaneNormal", CameraAttributes::RotationPlaneNormal, db::ATTRDEF_NO_UNDO, 0,
               Vector3(0.0f, 1.0f, 0.0f));
}

CameraNode::CameraNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool CameraNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitCameraNode(this); }
bool CameraNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitCameraNode(this); }

void CameraNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::Matrix34Attribute* inverse = option<InverseWorldMatrix>();
    if (attribute != inverse)
        return;
    // A world matrix without an inverse (a flattened camera) gives the
    // identity: a defined, finite value for whoever reads it.
    Matrix34 m = worldMatrix();
    if (!m.invert())
        m = Matrix34(1);
    inverse->setValue(m);
}

Vector3 CameraNode::convertLocalToWorld(const Vector3& p) const
{
    const Matrix34 world = worldMatrix();
    // Rows are the camera's axes in the world, and z is negated because depth counts forward. With
    // an unrotated camera at (0, 0, 10), local (1, 2, 3) becomes (1, 2, 7).
    const Vector3 r = world.rows[0] * p.x + world.rows[1] * p.y + world.rows[2] * (-p.z) + world.translation();
    return Vector3(r.x, r.y, r.z);
}

Vector3 CameraNode::convertWorldToLocal(const Vector3& p) const
{
    const Matrix34 world = worldMatrix();
    const Vector3 d = p - world.translation();
    // Dot products with orthonormal axes undo the rotation without inverting a matrix. In the
    // example above, (1, 2, 7) gives d = (1, 2, -3) and so (1, 2, 3) again.
    return Vector3(d.dot(world.rows[0]), d.dot(world.rows[1]), -d.dot(world.rows[2]));
}

Vector3 CameraNode::convertScreenToLocal(const Viewport& viewport, const Vector3& p) const
{
    const Vector3 n = viewport.normaliseScreenPosition(p);
    float x = 2.0f * n.x - 1.0f;
    float y = 2.0f * n.y - 1.0f;
    float aspect = viewport.getAspectRatio();
    // Keeps the division by the aspect ratio below defined for a viewport without one.
    if (aspect <= 0.0f)
        aspect = 1.0f;
    if (cameraType() == Perspective) {
        // h is half the visible height at this depth, and dividing by height over width gives half
        // the width. At 90 degrees, depth 10 and aspect 0.5, h is 10 and the right edge lies at x
        // = 20.
        const float h = p.z * tanf64(value(ViewingAngle) * 0.5f);
        x = x * h / aspect;
        y = y * h;
    } else if (cameraType() == Orthographic) {
        // Orthographic extents ignore depth. The width is the given one, so the height follows
        // from it: width 8 at aspect 0.5 spans x from -4 to 4 and y from -2 to 2.
        const float w = value(ViewingWidth) * 0.5f;
        x = x * w;
        y = y * w * aspect;
    }
    return Vector3(x, y, p.z);
}

Vector3 CameraNode::convertLocalToScreen(const Viewport& viewport, const Vector3& p) const
{
    const float aspect = viewport.getAspectRatio();
    float nx = 0.0f, ny = 0.0f;
    if (cameraType() == Perspective) {
        const float h = p.z * tanf64(value(ViewingAngle) * 0.5f);
        // A depth or angle of 0 leaves no extent to divide by; nx and ny then stay 0, the centre
        // of the view.
        if (h > 0.0f) {
            nx = p.x * aspect / h;
            ny = p.y / h;
        }
    } else if (cameraType() == Orthographic) {
        const float w = value(ViewingWidth) * 0.5f;
        if (w > 0.0f) {
            nx = p.x / w;
            ny = p.y / (w * aspect);
        }
    }
    const float width = float(viewport.getWidth());
    const float height = float(viewport.getHeight());
    // Maps -1..1 to pixels and flips y, since camera space points up and pixels run down: ny = 1
    // gives row 0. A viewport without area yields pixel (0, 0) but keeps the depth.
    if (width > 0.0f && height > 0.0f)
        return Vector3(width * (nx + 1.0f) / 2.0f, height - height * (ny + 1.0f) / 2.0f, p.z);
    return Vector3(0.0f, 0.0f, p.z);
}

bool CameraNode::projectScreenToPlane(const Viewport& viewport, const KQutils::KQPoint& pixel,
                                      const Vector3& planePoint, const Vector3& planeNormal, Vector3& out) const
{
    const float px = float(pixel.x), py = float(pixel.y);
    const auto sight = [&](float depth) {
        return convertLocalToWorld(convertScreenToLocal(viewport, Vector3(px, py, depth)));
    };
    // Two points under the same pixel define the line of sight, which serves both camera types
    // without a separate ray formula.
    const Vector3 nearPoint = sight(value(NearClipDistance));
    const Vector3 farPoint = sight(value(FarClipDistance));
    const Vector3 d = farPoint - nearPoint;
    const Vector3 u = normalisedOr(d, Vector3(1.0f, 0.0f, 0.0f));
    // u has unit length, so with a unit normal this is the cosine between the normal and the line
    // of sight; values up to 0.001 count as parallel.
    if (std::fabs(planeNormal.dot(u)) <= 0.001f)
        return false;
    // With equal clip distances d is zero, yet the fallback direction may have passed the test
    // above. This check then prevents the division by zero.
    const float e = planeNormal.dot(d);
    if (e == 0.0f)
        return false;
    // Signed: a plane behind the near point gives t < 0 and is refused,
    // where the distance alone would mirror it in front of the camera.
    const float t = (planeNormal.dot(planePoint) - planeNormal.dot(nearPoint)) / e;
    // Written as a negation so that a NaN is refused too. For clip distances 1 and 101, a facing
    // plane at depth 51 gives t = 0.5.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    out = nearPoint + d * t;
    return true;
}

bool CameraNode::projectScreenToSphere(const Viewport& viewport, const KQutils::KQPoint& pixel, const Vector3& centre,
                                       float radius, Vector3& out) const
{
    if (!(radius > 0.0f))
        return false;
    const Vector3 c = convertWorldToLocal(centre);
    // The pixel is taken to the depth of the sphere's centre, so its distance from the centre can
    // be measured in the image plane alone.
    const Vector3 q = convertScreenToLocal(viewport, Vector3(float(pixel.x), float(pixel.y), c.z));
    Vector3 v(q.x - c.x, q.y - c.y, 0.0f);
    const float s = v.magnitude();
    // A pixel outside is pulled back to the outline, with v.z left at 0. Inside, Pythagoras gives
    // the depth and the minus sign picks the half facing the camera: radius 5 and s = 3 give z =
    // -4.
    if (s >= radius)
        v = normalisedOr(v, Vector3(1.0f, 0.0f, 0.0f)) * radius;
    else
        v.z = -std::sqrt(radius * radius - s * s);
    out = convertLocalToWorld(c + v);
    return true;
}

float CameraNode::getDisplayScale(const Viewport* viewport, float size) const
{
    if (!viewport)
        return 1.0f;
    float s = size / 10.0f;
    if (cameraType() == Perspective) {
        // The factor is inversely proportional to the viewport's height: twice as many pixels
        // halve it. Without a height this correction is skipped.
        s *= tanf64(value(ViewingAngle));
        const float height = float(viewport->getHeight());
        if (height != 0.0f)
            s = s * 768.0f / height;
        return s;
    }
    if (cameraType() == Orthographic) {
        // A viewport without width has no scale to keep: 1, as without one.
        const float width = float(viewport->getWidth());
        // Size 10 with a viewing width of 16 on 800 pixels gives 1 * (16 * 50) / 800 = 1.
        return width > 0.0f ? s * (value(ViewingWidth) * 50.0f) / width : 1.0f;
    }
    return 1.0f;
}

float CameraNode::getOrthographicViewingAngle(float distance) const
{
    if (distance == 0.0f)
        return float(std::atan(1.0471975803375244));
    // Both signs are dropped, so a distance measured backwards gives the same angle: width 2 at
    // distance -2 gives atan(1).
    return float(std::atan(double(std::fabs(value(ViewingWidth)) / std::fabs(distance))));
}

Vector3 CameraNode::getEffectiveCenter(const BoundingBox& box)
{
    if (!box.isValid())
        return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 c = convertWorldToLocal(box.getCenter());
    Vector3 corners[8];
    box.getVertices(corners);
    // Starts from a real corner, so the minimum needs no artificial start value. A box centred at
    // depth 10 whose nearest corner is at 8 gives a point at depth 8.
    float nearest = convertWorldToLocal(corners[0]).z;
    for (const Vector3& corner : corners)
        nearest = std::min(nearest, convertWorldToLocal(corner).z);
    return convertLocalToWorld(Vector3(c.x, c.y, nearest));
}

float CameraNode::getEffectiveRadius(const BoundingBox& box)
{
    if (!box.isValid())
        return 0.0f;
    const Vector3 c = convertWorldToLocal(box.getCenter());
    Vector3 corners[8];
    box.getVertices(corners);
    float r = 0.0f;
    for (const Vector3& corner : corners) {
        const Vector3 local = convertWorldToLocal(corner);
        // Depth is left out, so only the extent seen by the camera counts: a facing box with half
        // sizes 3 and 4 gives 5, or 5.25 when orthographic.
        const float dx = local.x - c.x, dy = local.y - c.y;
        r = std::max(r, std::sqrt(dx * dx + dy * dy));
    }
    // A box that is a line along the view axis has no extent in the image, so its own radius
    // stands in.
    if (r <= 0.0f)
        r = box.getRadius();
    if (cameraType() == Orthographic)
        r *= 1.05f;
    return r;
}

void CameraNode::placeAt(const Vector3& position)
{
    switch (getDataSource().getValue()) {
    case EulerSource:
    case TwistSwingSource:
    case QuaternionSource:
        option<TranslationX>()->setValue(position.x);
        option<TranslationY>()->setValue(position.y);
        option<TranslationZ>()->setValue(position.z);
        break;
    case MatrixSource: {
        // Only the translation is replaced; the matrix keeps its rotation and scale. Data sources
        // not listed here leave the camera where it is.
        Matrix34 m = getLocalMatrixInput().getValue();
        m.translation().set(position.x, position.y, position.z);
        getLocalMatrixInput().setValue(m);
        break;
    }
    default:
        break;
    }
}

void CameraNode::zoomToFit(const Viewport* viewport, const BoundingBox& box)
{
    if (!viewport || !box.isValid())
        return;
    const Vector3 centre = box.getCenter();
    // Target and radius are measured with the current world matrix, so both must be read before
    // the camera is moved.
    const Vector3 target = getEffectiveCenter(box);
    const float radius = getEffectiveRadius(box);
    const Vector3 backward = normalisedOr(getLocalMatrix().getValue().rows[2], Vector3(1.0f, 0.0f, 0.0f));
    if (cameraType() == Perspective) {
        const float half = value(ViewingAngle) * 0.5f;
        // A half angle of 0 or of at least a right angle has no finite distance that frames the
        // box, so the camera stays put.
        if (std::fabs(half) >= 1.5707963705062866f || half == 0.0f)
            return;
        const float s = float(std::sin(double(half)));
        const float aspect = viewport->getAspectRatio();
        if (s == 0.0f || aspect == 0.0f)
            return;
        const float f = radius / s;
        // The sine places the view's edge tangent to a sphere of this radius. A viewport taller
        // than wide sees less sideways and needs more distance: radius 5 at 60 degrees gives f =
        // 10, and aspect 1.5 raises it to 15.
        const float distance = std::max(aspect * f, f);
        placeAt(target + backward * distance);
        // The orbit distance counts from the box's centre, not from its front: 2 from centre to
        // target plus 10 gives 12.
        option<OrbitDistance>()->setValue((target - centre).magnitude() + distance);
    } else if (cameraType() == Orthographic) {
        if (viewport->getAspectRatio() == 0.0f)
            return;
        // Distance does not change the size of an orthographic image, so the stored orbit distance
        // is kept and the width does the fitting.
        placeAt(target + backward * value(OrbitDistance));
        option<ViewingWidth>()->setValue(2.0f * radius);
    }
}

} // namespace sg
