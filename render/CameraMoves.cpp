/*
 * Turns pointer movement in pixels into a new camera position, or a new viewing width. Orbit, pan
 * and perspective zoom share one path: read the world matrix with unit axes, change it, and let
 * placeCamera bring it into the parent's space and write the channels. The orbit centre is not
 * stored but found from the position, the z row and the orbit distance, so a move that changes the
 * distance to it must write that distance back.
 */
#include "render/CameraMoves.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/Viewport.h"

#include <cmath>

namespace sg {

namespace {

// Scales the zoom exponent as well as the angles: 100 pixels turn by 1 radian or zoom by a factor
// of e.
constexpr float kRadiansPerPixel = 0.01f;

float orbitDistance(CameraNode& camera)
{
    const float distance = camera.option<CameraAttributes::OrbitDistance>()->getValue();
    return distance > 0.0f ? distance : kDefaultOrbitDistance;
}

/// The camera's world matrix with orthonormal axes.
KQP::Matrix34 worldOf(CameraNode& camera)
{
    KQP::Matrix34 world = camera.getWorldMatrix();
    // The moves use rows 0 to 2 as unit directions; a scale left in them would stretch the orbit
    // distance and the pan step.
    world.orthonormalise();
    return world;
}

/// Makes `world` the camera's world matrix. A camera kept as Euler angles
/// in the XYZ order (every camera the program makes) keeps that form: its
/// translation and rotation channels stay out of the undo history, so a
/// camera move adds no undo step. Other forms take the quaternion source.
void placeCamera(CameraNode& camera, const KQP::Matrix34& world)
{
    KQP::Matrix34 parentInverse = camera.getParentWorldMatrix();
    if (!parentInverse.invert())
        parentInverse = KQP::Matrix34(1);
    // Matrices act on row vectors (world = local * parent), so the parent's inverse goes on the
    // right.
    const KQP::Matrix34 local = world * parentInverse;
    if (camera.getDataSource().getValue() != 0 || (*camera.option<TransformNode::RotationEulerOrder>())() != 0) {
        camera.setTransformFromMatrix34(local);
        return;
    }
    const KQP::Vector3 angles = local.toEulerXYZ();
    camera.option<TransformNode::RotationX>()->setValue(angles.x);
    camera.option<TransformNode::RotationY>()->setValue(angles.y);
    camera.option<TransformNode::RotationZ>()->setValue(angles.z);
    camera.option<TransformNode::TranslationX>()->setValue(local.rows[3].x);
    camera.option<TransformNode::TranslationY>()->setValue(local.rows[3].y);
    camera.option<TransformNode::TranslationZ>()->setValue(local.rows[3].z);
}

} // namespace

void orbitCamera(CameraNode& camera, float dx, float dy)
{
    const KQP::Matrix34 world = worldOf(camera);
    const KQP::Vector3 eye = world.rows[3];
    // The camera looks along its negative z row: an eye at (0, 0, 10) with unturned axes and
    // distance 10 has its centre at the origin.
    const KQP::Vector3 centre = eye - world.rows[2] * orbitDistance(camera);
    KQP::Quat yaw;
    yaw.fromAxisAngle(KQP::Vector3(0.0f, 1.0f, 0.0f), -dx * kRadiansPerPixel);
    KQP::Quat pitch;
    pitch.fromAxisAngle(world.rows[0], -dy * kRadiansPerPixel);
    const KQP::Quat turn = yaw * pitch;
    KQP::Matrix34 turned = world;
    // The axes and the eye's offset take the same turn, which keeps the centre straight ahead at
    // an unchanged distance.
    for (int axis = 0; axis < 3; ++axis)
        turned.rows[axis] = KQP::rotateVector(turn, world.rows[axis]);
    turned.rows[3] = centre + KQP::rotateVector(turn, eye - centre);
    turned.rows[3].w = 1.0f;
    placeCamera(camera, turned);
}

void panCamera(CameraNode& camera, const Viewport& viewport, float dx, float dy)
{
    const unsigned height = viewport.getHeight();
    const unsigned width = viewport.getWidth();
    if (height == 0 || width == 0)
        return;
    float pixel = 0.0f;
    if ((*camera.option<CameraAttributes::CameraType>())() == CameraAttributes::Perspective) {
        const float angle = camera.option<CameraAttributes::ViewingAngle>()->getValue();
        // With distance 10, an angle of 90 degrees and a height of 500, a pixel is 2 * 10 * 1 /
        // 500 = 0.04 units.
        pixel = 2.0f * orbitDistance(camera) * std::tan(angle * 0.5f) / float(height); // the angle spans the height
    } else {
        pixel = camera.option<CameraAttributes::ViewingWidth>()->getValue() / float(width);
    }
    KQP::Matrix34 world = worldOf(camera);
    // The signs differ because screen y points down while the camera's y row points up.
    world.rows[3] = world.rows[3] - world.rows[0] * (dx * pixel) + world.rows[1] * (dy * pixel);
    world.rows[3].w = 1.0f;
    placeCamera(camera, world);
}

void zoomCamera(CameraNode& camera, float amount)
{
    // An exponential makes equal and opposite amounts cancel: 20 gives about 1.22, -20 about 0.82.
    const float factor = std::exp(amount * kRadiansPerPixel);
    if ((*camera.option<CameraAttributes::CameraType>())() != CameraAttributes::Perspective) {
        auto* width = camera.option<CameraAttributes::ViewingWidth>();
        width->setValue(width->getValue() * factor);
        return;
    }
    KQP::Matrix34 world = worldOf(camera);
    const float distance = orbitDistance(camera);
    const KQP::Vector3 centre = world.rows[3] - world.rows[2] * distance;
    world.rows[3] = centre + world.rows[2] * (distance * factor);
    world.rows[3].w = 1.0f;
    placeCamera(camera, world);
    // Must follow the move, or the next orbit would turn about a different point.
    camera.option<CameraAttributes::OrbitDistance>()->setValue(distance * factor);
}

} // namespace sg
