// KQX::XPhysicsBodyController and KQX::XMeshInstanceController: scaling a
// physics body's dimensions instead of its transform, and scaling the
// transform that carries a mesh instance.

#include "core/objects/XObjectControllers.h"

#include "core/application/XScene.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XShapes.h"
#include "core/values/XVector3.h"

#include <initializer_list>

namespace KQX {

namespace {

constexpr wchar_t PhysicsBodySettingsName[] = L"PhysicsBodyTool";

/// The first of the values that is not exactly 1; 1 when all are.
float firstFactorNotOne(std::initializer_list<float> values)
{
    for (float value : values)
        if (value != 1.0f)
            return value;
    return 1.0f;
}

/// Writes the cached dimension times `factor`; a factor of 0 or less keeps
/// the dimension as it is.
void scaleCachedDimension(XAttribute dimension, float cached, float factor)
{
    if (factor > 0.0f)
        dimension.SetFloat(cached * factor);
}

} // namespace

void XPhysicsBodyController::onInitialize()
{
    XObjectController::onInitialize();
    SetName(PhysicsBodySettingsName);
}

void XPhysicsBodyController::onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale)
{
    const XPrimitive primitive(object);
    if (!primitive.IsValid())
        return;
    const auto cached = scene.ShapeCache().find(primitive.ObjectID());
    if (cached == scene.ShapeCache().end())
        return;
    float width = 1.0f, height = 1.0f, length = 1.0f, radius = 1.0f;
    switch (primitive.Shape().Enumeration()) {
    case sg::PrimitiveNode::Box:
        width = scale.X();
        height = scale.Y();
        length = scale.Z();
        break;
    case sg::PrimitiveNode::Capsule:
    case sg::PrimitiveNode::Cylinder:
        radius = firstFactorNotOne({scale.X(), scale.Y()});
        length = scale.Z();
        break;
    case sg::PrimitiveNode::Sphere:
        radius = firstFactorNotOne({scale.X(), scale.Y(), scale.Z()});
        break;
    default:
        break;
    }
    // The cache holds width, length, height and radius.
    const XScene::FloatQuad& entry = cached->second;
    scaleCachedDimension(primitive.Width(), entry[0], width);
    scaleCachedDimension(primitive.Height(), entry[2], height);
    scaleCachedDimension(primitive.Length(), entry[1], length);
    scaleCachedDimension(primitive.Radius(), entry[3], radius);
}

void XMeshInstanceController::onScaleToolRunObject(XScene& scene, XObject& object, const XVector3& scale)
{
    const XMeshInstance mesh(object);
    if (!mesh.IsValid())
        return;
    XTransform transform(mesh.Parent());
    if (!transform.IsValid() || transform.Is(scene.Origin()))
        return;
    const auto cached = scene.TransformCache().find(transform.ObjectID());
    if (cached == scene.TransformCache().end())
        return;
    const XVector3& start = cached->second.localScale;
    transform.SetScale(XVector3(start.X() * scale.X(), start.Y() * scale.Y(), start.Z() * scale.Z()));
}

} // namespace KQX
