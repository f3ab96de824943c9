// The shapes, primitives and physics bodies: their defaults, and how a
// physics body fits itself to the bone of its physics joint.

#include "core/objects/XShapes.h"

#include "core/objects/XAttribute.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/values/XMatrix.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <numbers>

namespace KQX {

// Gives new shapes, primitives, physics bodies, mesh instances and grids their starting attribute
// values, and fits a physics body to the bone it hangs under. Each `onInitialize` runs its base
// class's first and then writes its own values over what the base set, so the order of those calls
// decides the result. `AutoSize` finds the joint through `PhysicsJoint`, derives a centre and a
// direction from world positions, places the body's parent transform with them, and then writes
// the dimensions. `IsPhysicsAnimated` reads the same attributes and the transforms between body
// and joint.
const std::wstring XShape::DefaultName = L"shape";
const std::wstring XShape::DefaultSuffix = L"Shape";

const std::wstring XPrimitive::DefaultName = L"shape";
const std::wstring XPrimitive::DefaultTransformName = L"shapeTM";
const XColour XPrimitive::DefaultColour(0.0f, 0.5f, 0.7f, 1.0f);

const std::wstring XPhysicsBody::DefaultName = L"physicsBody";
const std::wstring XPhysicsBody::DefaultTransformName = L"physicsBodyTM";
const XColour XPhysicsBody::DefaultColour(0.0f, 0.6f, 0.5f, 1.0f);

const XColour XSkinnedShape::DefaultColour(0.8f, 0.8f, 0.8f, 0.5f);

const std::wstring XMeshInstance::DefaultName;

namespace {

// These values are compared with and written to the attributes as plain integers, so renumbering
// one changes which case `AutoSize` takes.
enum PrimitiveShape { Box = 0, Capsule = 1, Cylinder = 2, Sphere = 3 };
enum DisplayStyle { ShadedEdges = 1 };
enum HighlightStyle { Edges = 0 };

/// The bone radius AutoSize's sizes are given for (the physics joint's
/// default).
constexpr float kReferenceBoneRadius = 0.01f;

// World space lets a joint and its children be averaged directly, whatever transforms lie between
// them.
XVector3 worldPosition(const XTransform& transform) { return transform.WorldMatrix().Matrix().Translation(); }

/// The rotation that turns +z onto the unit vector `d`. Opposite vectors
/// have no axis from their cross product: those turn by pi about x, which
/// is perpendicular to z.
bool rotationFromZ(const XVector3& d, XQuaternion& out)
{
    const XVector3 z(0.0f, 0.0f, 1.0f);
    const float angle = z.RelativeAngle(d);
    // A vector already along +z needs no turn. `out` is then left unwritten, so a caller must test
    // the result before using it.
    if (angle == 0.0f)
        return false;
    XVector3 axis;
    // The operand order sets the sense of the turn: for `d` = (1, 0, 0) the axis is (0, 1, 0) and
    // the angle pi/2, which carries +z to +x. Swapped operands would turn away from `d`.
    axis.CrossProduct(z, d);
    XMatrix rotation;
    if (axis.MagnitudeSquared() == 0.0f)
        rotation.SetRotationAxisAngle(XVector3(1.0f, 0.0f, 0.0f), std::numbers::pi_v<float>);
    else
        rotation.SetRotationAxisAngle(axis.Normalize(), angle);
    out = rotation.RotationQuaternion();
    return true;
}

} // namespace

void XShape::onInitialize()
{
    XRenderObject::onInitialize();
    SetName(DefaultName);
}

void XPrimitive::onInitialize()
{
    XShape::onInitialize();
    SetName(DefaultName);
    SetColour(DefaultColour);
    Shape().SetEnumeration(DefaultShape);
    Width().SetFloat(DefaultWidth);
    Height().SetFloat(DefaultHeight);
    Length().SetFloat(DefaultLength);
    Radius().SetFloat(DefaultRadius);
}

void XPhysicsBody::onInitialize()
{
    // Must come first: it writes the primitive's name and colour, which would otherwise replace
    // the body's own.
    XPrimitive::onInitialize();
    SetName(DefaultName);
    SetColour(DefaultColour);
    Shape().SetEnumeration(DefaultShape);
    Width().SetFloat(DefaultWidth);
    Height().SetFloat(DefaultHeight);
    Length().SetFloat(DefaultLength);
    Radius().SetFloat(DefaultRadius);
    Density().SetFloat(DefaultDensity);
    Restitution().SetFloat(DefaultRestitution);
    StaticFriction().SetFloat(DefaultStaticFriction);
    DynamicFriction().SetFloat(DefaultDynamicFriction);
    SkinWidth().SetFloat(DefaultSkinWidth);
    DisplayStyle().SetEnumeration(ShadedEdges);
    HighlightStyle().SetEnumeration(Edges);
}

XPhysicsJoint XPhysicsBody::PhysicsJoint() const
{
    // `IsObjectType` matches the exact type, so a parent of a type derived from the physics joint
    // is passed over.
    return XPhysicsJoint(FindParentObject(XPhysicsJoint::TypeID, IsObjectType));
}

XPhysicsBody& XPhysicsBody::AutoSize()
{
    const XPhysicsJoint joint = PhysicsJoint();
    KQutils::Vector<XObject> children;
    joint.ChildObjects(children, XPhysicsJoint::TypeID, IsObjectType);

    // The body sits halfway along the bone: between the joint and the mean
    // of its child physics joints.
    const XVector3 origin = worldPosition(joint);
    XVector3 centre = origin;
    if (!children.empty()) {
        for (const XObject& child : children)
            centre.Add(worldPosition(XTransform(child)));
        // The joint itself is one of the averaged points, hence the extra 1. With the joint at x =
        // 0 and one child at x = 0.4, the centre is 0.4 / 2 = 0.2.
        const float count = static_cast<float>(children.size() + 1);
        centre.Set(centre.X() / count, centre.Y() / count, centre.Z() / count);
    }
    XVector3 bone;
    bone.Subtract(centre, origin);

    const int shape = Shape().Enumeration();
    if (shape != Sphere) {
        // Placement goes to the parent transform, not to the body. A sphere skips this step and
        // keeps its position.
        XTransform transform(Parent());
        transform.SetWorldTranslation(centre);
        XQuaternion turn;
        // Normalizing a copy leaves `bone` with its length, which the sizing below still reads.
        if (bone.MagnitudeSquared() != 0.0f && rotationFromZ(XVector3(bone).Normalize(), turn))
            transform.SetWorldRotationQuaternion(turn);
    }

    // Thickness grows in proportion to the joint's bone radius: 0.02 gives a scale of 2 and
    // doubles each AutoSize width, height or radius.
    const float scale = joint.BoneRadius().Float() / kReferenceBoneRadius;
    // `bone` reaches only from the joint to the centre, so it is doubled: 0.2 gives 0.4, the full
    // distance to a single child. The length runs along z, the axis the turn lays on the bone.
    const float length = 2.0f * bone.Magnitude();
    // Without child joints the length is 0 and the dimensions stay as they were, though a body
    // other than a sphere has already been moved onto the joint. The negated test also stops a NaN
    // length.
    if (!(length > 0.0f))
        return *this;
    switch (shape) {
    case Box:
        Width().SetFloat(scale * AutoSizeBoxWidth);
        Height().SetFloat(scale * AutoSizeBoxHeight);
        Length().SetFloat(length);
        break;
    case Capsule:
        Length().SetFloat(length);
        Radius().SetFloat(scale * AutoSizeCapsuleRadius);
        break;
    case Cylinder:
        Length().SetFloat(length);
        Radius().SetFloat(scale * AutoSizeCylinderRadius);
        break;
    case Sphere:
        Radius().SetFloat(scale * AutoSizeSphereRadius);
        break;
    default:
        break;
    }
    return *this;
}

// True when one of the ten shape and material attributes is animated, or a transform carrying the
// body is. Colour and display attributes are not looked at.
bool XPhysicsBody::IsPhysicsAnimated() const
{
    if (!IsValid())
        return false;
    for (const XAttribute& value : {Shape(), Width(), Length(), Height(), Radius(), Density(), Restitution(),
                                    StaticFriction(), DynamicFriction(), SkinWidth()})
        if (value.IsAnimated())
            return true;
    // Climbs from the parent transform and stops before the first physics joint, so animation on
    // the joint itself does not count. With no joint above, the walk ends at the first parent that
    // is not a valid transform.
    for (XTransform transform(Parent()); transform.IsValid() && !transform.SupportsType(XPhysicsJoint::TypeID);
         transform = XTransform(transform.Parent()))
        if (transform.IsAnimated())
            return true;
    return false;
}

void XSkinnedShape::onInitialize()
{
    XPrimitive::onInitialize();
    SetName(XPrimitive::DefaultName);
    SetVisible(true);
    SetColour(DefaultColour);
}

void XMeshInstance::onInitialize()
{
    XShape::onInitialize();
    SetName(DefaultName);
    // Two vertex sets and two index sets of one element each.
    const XAttribute mesh = Attribute(18);
    // The outer array is sized before its elements, since the inner loop addresses the two
    // elements that sizing provides.
    for (int member : {0, 1}) {
        XAttribute sets = mesh.Attribute(member);
        sets.SetArraySize(2);
        for (int element : {0, 1})
            sets.Attribute(element).SetArraySize(1);
    }
}

const std::wstring XGrid::DefaultName = L"grid";
const XColour XGrid::DefaultColour(0.15f, 0.15f, 0.15f, 1.0f);

void XGrid::onInitialize()
{
    XShape::onInitialize();
    SetVisible(true);
    SetName(DefaultName);
    SetColour(DefaultColour);
    Size().SetFloat(DefaultSize);
    Spacing().SetFloat(DefaultSpacing);
    Divisions().SetInteger(DefaultDivisions);
    DisplayStyle().SetEnumeration(0);
}

const std::wstring XPhysicsMeshInstance::DefaultName = L"physicsMeshInstance";

void XPhysicsMeshInstance::onInitialize()
{
    // Also sets up the vertex and index sets, so only the name is left to replace.
    XMeshInstance::onInitialize();
    SetName(DefaultName);
}

} // namespace KQX
