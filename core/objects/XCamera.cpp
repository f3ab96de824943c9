// KQX::XCamera: a new camera's lens and clip values, and placing a camera
// so that it looks at the origin; the default name of KQX::XNull.

#include "core/objects/XTransformObjects.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"

#include <cmath>

namespace KQX {

const std::wstring XCamera::DefaultName = L"camera";
const std::wstring XCamera::PerspectiveCameraName = L"perspective";
const std::wstring XCamera::TopCameraName = L"top";
const std::wstring XCamera::FrontCameraName = L"front";
const std::wstring XCamera::SideCameraName = L"side";
const XColour XCamera::DefaultColour(0.5f, 0.2f, 0.0f, 1.0f);
const std::wstring XNull::DefaultName = L"null";

namespace {

constexpr float kHalfPi = 1.5707964f;

} // namespace

void XCamera::onInitialize()
{
    XTransform::onInitialize();
    SetVisible(false);
    ShowTrajectory().SetBoolean(false);
    CameraType().SetEnumeration(0);
    ViewingWidth().SetFloat(DefaultViewingWidth);
    ViewingAngle().SetFloat(DefaultViewingAngle * 3.1415927f / 180.0f);
    NearClipDistance().SetFloat(DefaultNearClipDistance);
    FarClipDistance().SetFloat(DefaultFarClipDistance);
    AspectRatio().SetFloat(DefaultAspectRatio);
    SetColour(DefaultColour);
    for (XAttribute channel :
         {TranslationX(), TranslationY(), TranslationZ(), RotationX(), RotationY(), RotationZ(), OrbitDistance()})
        channel.SetFloat(0.0f);
}

XCamera& XCamera::SetPosition(float x, float y, float z)
{
    if (!IsValid())
        return *this;
    const float horizontal = std::sqrt(z * z + x * x);
    const float distance = std::sqrt(x * x + y * y + z * z);
    const float pitch = horizontal == 0.0f ? (y < 0.0f ? kHalfPi : -kHalfPi) : std::atan(-y / horizontal);
    // The yaw covers the whole circle: a camera behind the origin (z < 0)
    // turns round to face it.
    float yaw = 0.0f;
    if (z == 0.0f)
        yaw = x > 0.0f ? kHalfPi : (x < 0.0f ? -kHalfPi : 0.0f);
    else
        yaw = std::atan2(x, z);
    TranslationX().SetFloat(x);
    TranslationY().SetFloat(y);
    TranslationZ().SetFloat(z);
    RotationX().SetFloat(pitch);
    RotationY().SetFloat(yaw);
    RotationZ().SetFloat(0.0f);
    OrbitDistance().SetFloat(distance);
    return *this;
}

} // namespace KQX
