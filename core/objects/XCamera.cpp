// KQX::XCamera: a new camera's lens and clip values, placing a camera so
// that it looks at the origin, and framing a box; the default name of
// KQX::XNull.

#include "core/objects/XTransformObjects.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"
#include "scenegraph/attributes/BoundingBox.h"
#include "scenegraph/nodetypes/Viewport.h"

#include <algorithm>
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

/// The view a camera frames a box for when no viewport shows it: only its
/// shape counts, taken from the camera's aspect ratio (width over height).
/// The camera node asks a viewport for nothing else when it zooms.
class FramingView final : public sg::Viewport {
public:
    explicit FramingView(float widthOverHeight)
        : m_heightOverWidth(widthOverHeight > 0.0f ? 1.0f / widthOverHeight : 0.0f)
    {
    }

    void finalizeViewport() override {}
    void initializeViewport(sg::Scene*, sg::Renderer*, sg::Controller*) override {}
    sg::Scene* getScene() const override { return nullptr; }
    sg::Controller* getController() const override { return nullptr; }
    sg::Renderer* getRenderer() const override { return nullptr; }
    void requestRedraw() override {}
    unsigned int getWidth() const override { return 0; }
    unsigned int getHeight() const override { return 0; }
    float getAspectRatio() const override { return m_heightOverWidth; }
    KQP::Vector3 normaliseScreenPosition(const KQP::Vector3& position) const override { return position; }
    KQP::Vector3 normaliseScreenPosition(int x, int y) const override { return KQP::Vector3(float(x), float(y), 0.0f); }
    void setCamera(sg::CameraNode*) override {}
    void setCamera(const std::wstring&) override {}
    sg::CameraNode* getCamera() const override { return nullptr; }

private:
    float m_heightOverWidth;
};

bool isFinite(const KQP::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

XCamera& XCamera::ZoomToFit(const KQP::Vector3& corner, const KQP::Vector3& opposite)
{
    auto* camera = IsValid() && IsEditable() ? dynamic_cast<sg::CameraNode*>(getNode()) : nullptr;
    if (!camera || !isFinite(corner) || !isFinite(opposite))
        return *this;
    sg::BoundingBox box;
    box.setCorners(
        KQP::Vector3(std::min(corner.x, opposite.x), std::min(corner.y, opposite.y), std::min(corner.z, opposite.z)),
        KQP::Vector3(std::max(corner.x, opposite.x), std::max(corner.y, opposite.y), std::max(corner.z, opposite.z)),
        true);
    const FramingView view(AspectRatio().Float());
    camera->zoomToFit(&view, box);
    return *this;
}

} // namespace KQX
