#pragma once
/// \file
/// The typed handles of the drawable shapes, with their definitions:
/// KQX::XShape (sg::ShapeBaseNode, object type "BaseShape"), KQX::XPrimitive
/// (sg::PrimitiveNode, object type "Shape"), the primitives KQX::XPhysicsBody
/// and KQX::XSkinnedShape, KQX::XGrid, KQX::XMeshInstance and its physics
/// kind KQX::XPhysicsMeshInstance. The two stored names that differ from the
/// class names ("BaseShape", "Shape") are the names documents and scripts
/// use.
///
/// A shape hangs under the transform that places it (`XShape::Transform`).
/// Primitives are boxes, capsules, cylinders and spheres; a physics body is
/// a primitive with the material values the simulation reads, under a
/// transform of its own below a physics joint, and `AutoSize` fits that
/// transform and the body's size to the bone to the joint's children.
/// Accessors return the node's attributes at fixed indices (the primitive's
/// 18 to 30, the physics body's and skinned shape's from 31).

#include "core/objects/XRenderObject.h"
#include "core/objects/XTransform.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/GridNode.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/PhysicsBodyNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"
#include "scenegraph/nodetypes/ShapeBaseNode.h"
#include "scenegraph/nodetypes/SkinnedShapeNode.h"

namespace KQX {

class XShape;
class XShapeDef;
class XPrimitive;
class XPrimitiveDef;
class XPhysicsBody;
class XPhysicsBodyDef;
class XSkinnedShape;
class XSkinnedShapeDef;
class XGrid;
class XGridDef;
class XMeshInstance;
class XMeshInstanceDef;
class XPhysicsMeshInstance;
class XPhysicsMeshInstanceDef;

inline constexpr wchar_t ShapeTypeName[] = L"BaseShape";
inline constexpr wchar_t PrimitiveTypeName[] = L"Shape";
inline constexpr wchar_t PhysicsBodyTypeName[] = L"PhysicsBody";
inline constexpr wchar_t SkinnedShapeTypeName[] = L"SkinnedShape";
inline constexpr wchar_t GridTypeName[] = L"Grid";
inline constexpr wchar_t MeshInstanceTypeName[] = L"MeshInstance";
inline constexpr wchar_t PhysicsMeshInstanceTypeName[] = L"PhysicsMeshInstance";

using XShapeTable = XTypedTable<XShape, XRenderObject, XShapeDef, ShapeTypeName, XNodeTypeList<sg::ShapeBaseNode>>;
using XPrimitiveTable = XTypedTable<XPrimitive, XShape, XPrimitiveDef, PrimitiveTypeName, XNodeTypeList<sg::PrimitiveNode>>;
using XPhysicsBodyTable = XTypedTable<XPhysicsBody, XPrimitive, XPhysicsBodyDef, PhysicsBodyTypeName, XNodeTypeList<sg::PhysicsBodyNode>>;
using XSkinnedShapeTable = XTypedTable<XSkinnedShape, XPrimitive, XSkinnedShapeDef, SkinnedShapeTypeName, XNodeTypeList<sg::SkinnedShapeNode>>;
using XGridTable = XTypedTable<XGrid, XShape, XGridDef, GridTypeName, XNodeTypeList<sg::GridNode>>;
using XMeshInstanceTable = XTypedTable<XMeshInstance, XShape, XMeshInstanceDef, MeshInstanceTypeName, XNodeTypeList<sg::MeshInstanceNode>>;
using XPhysicsMeshInstanceTable = XTypedTable<XPhysicsMeshInstance, XMeshInstance, XPhysicsMeshInstanceDef, PhysicsMeshInstanceTypeName, XNodeTypeList<sg::PhysicsMeshInstanceNode>>;

class XPhysicsJoint;

class XShape : public XTypedObject<XShapeTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;   ///< "shape"
    static const std::wstring DefaultSuffix; ///< "Shape"

    /// The transform that places the shape: its parent, viewed as a
    /// transform (invalid when the parent is none).
    XTransform Transform() const { return XTransform(Parent()); }

protected:
    void onInitialize() override;
};
class XShapeDef : public XTypedDef<XShapeTable> {};

class XPrimitive : public XTypedObject<XPrimitiveTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;          ///< "shape"
    static const std::wstring DefaultTransformName; ///< "shapeTM"
    static const XColour DefaultColour;             ///< (0, 0.5, 0.7, 1)
    static constexpr int DefaultShape = 0;          ///< box
    static constexpr float DefaultRadius = 0.05f;
    static constexpr float DefaultWidth = 0.05f;
    static constexpr float DefaultHeight = 0.05f;
    static constexpr float DefaultLength = 0.3f;

    /// 0 "Box", 1 "Capsule", 2 "Cylinder", 3 "Sphere".
    XAttribute Shape() const { return Attribute(18); }
    XAttribute Width() const { return Attribute(19); }
    XAttribute Height() const { return Attribute(20); }
    XAttribute Length() const { return Attribute(21); }
    XAttribute Radius() const { return Attribute(22); }
    /// Read-only, computed by the node.
    XAttribute Volume() const { return Attribute(23); }
    XAttribute InheritColour() const { return Attribute(24); }
    XAttribute InheritScale() const { return Attribute(25); }
    XAttribute DisplayStyle() const { return Attribute(26); }
    XAttribute HighlightStyle() const { return Attribute(27); }
    XAttribute RadialSegments() const { return Attribute(29); }
    XAttribute ArcSegments() const { return Attribute(30); }

protected:
    /// The shape's defaults, then the name, colour, box shape and sizes.
    void onInitialize() override;
};
class XPrimitiveDef : public XTypedDef<XPrimitiveTable> {};

class XPhysicsBody : public XTypedObject<XPhysicsBodyTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName;          ///< "physicsBody"
    static const std::wstring DefaultTransformName; ///< "physicsBodyTM"
    static const XColour DefaultColour;             ///< (0, 0.6, 0.5, 1)
    static constexpr int DefaultShape = 0;
    static constexpr float DefaultWidth = 0.2f;
    static constexpr float DefaultHeight = 0.2f;
    static constexpr float DefaultLength = 0.35f;
    static constexpr float DefaultRadius = 0.1f;
    static constexpr float DefaultDensity = 1000.0f;
    static constexpr float DefaultRestitution = 0.05f;
    static constexpr float DefaultStaticFriction = 0.2f;
    static constexpr float DefaultDynamicFriction = 0.2f;
    static constexpr float DefaultSkinWidth = 0.001f;
    // Sizes AutoSize gives for the physics joint's default bone radius; the
    // lengths are published for scripts (AutoSize measures the bone).
    static constexpr float AutoSizeBoxWidth = 0.1f;
    static constexpr float AutoSizeBoxHeight = 0.1f;
    static constexpr float AutoSizeBoxLength = 0.1f;
    static constexpr float AutoSizeCapsuleRadius = 0.05f;
    static constexpr float AutoSizeCapsuleLength = 0.1f;
    static constexpr float AutoSizeCylinderRadius = 0.05f;
    static constexpr float AutoSizeCylinderLength = 0.1f;
    static constexpr float AutoSizeSphereRadius = 0.1f;

    XAttribute Density() const { return Attribute(31); }
    XAttribute Restitution() const { return Attribute(32); }
    XAttribute StaticFriction() const { return Attribute(33); }
    XAttribute DynamicFriction() const { return Attribute(34); }
    XAttribute SkinWidth() const { return Attribute(35); }

    /// The nearest ancestor of type exactly "PhysicsJoint"; empty when none.
    XPhysicsJoint PhysicsJoint() const;
    /// Places the body's transform at the centre of the physics joint and
    /// its child physics joints, turns its z axis along the bone, and sizes
    /// the body from the bone's length and the joint's bone radius. A
    /// sphere's transform stays; a bone of zero length leaves the size.
    XPhysicsBody& AutoSize();
    /// A physics value of the body, or a transform between the body and its
    /// physics joint, is animated; false for an invalid body.
    bool IsPhysicsAnimated() const;

protected:
    /// The primitive's defaults, then the body's (shaded with edges).
    void onInitialize() override;
};
class XPhysicsBodyDef : public XTypedDef<XPhysicsBodyTable> {};

class XSkinnedShape : public XTypedObject<XSkinnedShapeTable> {
public:
    using XTypedObject::XTypedObject;

    static const XColour DefaultColour; ///< (0.8, 0.8, 0.8, 0.5)
    // Published for the users of the class; a new skinned shape keeps the
    // primitive's sizes.
    static constexpr float DefaultRadius = 0.25f;
    static constexpr float DefaultWidth = 0.25f;
    static constexpr float DefaultHeight = 0.25f;
    static constexpr float DefaultLength = 1.0f;
    static constexpr float DefaultSkinWidth = 0.01f;

    XAttribute SkinWidth() const { return Attribute(31); }

protected:
    /// The primitive's defaults; the primitive's name, visible, half
    /// transparent grey.
    void onInitialize() override;
};
class XSkinnedShapeDef : public XTypedDef<XSkinnedShapeTable> {};

class XGrid : public XTypedObject<XGridTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "grid"
    static const XColour DefaultColour;    ///< (0.15, 0.15, 0.15, 1)
    static constexpr float DefaultSize = 20.0f;
    static constexpr float DefaultSpacing = 1.0f;
    static constexpr int DefaultDivisions = 5;

    XAttribute Size() const { return Attribute(18); }
    XAttribute Spacing() const { return Attribute(19); }
    XAttribute Divisions() const { return Attribute(20); }
    /// 0 "Finite", 1 "Infinite".
    XAttribute DisplayStyle() const { return Attribute(21); }

protected:
    /// The shape's defaults, then visible, "grid", its colour and a finite
    /// 20 by 20 grid of unit spacing with 5 divisions.
    void onInitialize() override;
    // The grid of its own scene stays as it is (XSystemObjects.cpp).
    bool supportsDeletion() const override { return !isSystemGrid(); }
    bool supportsRenaming() const override { return !isSystemGrid(); }
    bool supportsReparenting() const override { return !isSystemGrid(); }
    /// The grid of the object's own scene.
    bool isSystemGrid() const;
};
class XGridDef : public XTypedDef<XGridTable> {};

class XMeshInstance : public XTypedObject<XMeshInstanceTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "" (the database names it)

protected:
    /// The shape's defaults, the empty name, then two vertex sets and two
    /// index sets of one element each in the node's "Mesh".
    void onInitialize() override;
};
class XMeshInstanceDef : public XTypedDef<XMeshInstanceTable> {};

/// A mesh instance with the material values of a rigid body, for static or
/// dynamic scene geometry in the simulation.
class XPhysicsMeshInstance : public XTypedObject<XPhysicsMeshInstanceTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "physicsMeshInstance"

    XAttribute MotionEnabled() const { return Attribute(25); }
    XAttribute Density() const { return Attribute(26); }
    XAttribute Restitution() const { return Attribute(27); }
    XAttribute StaticFriction() const { return Attribute(28); }
    XAttribute DynamicFriction() const { return Attribute(29); }
    XAttribute SkinWidth() const { return Attribute(30); }

protected:
    /// The mesh instance's defaults (its vertex and index sets), then the name.
    void onInitialize() override;
};
class XPhysicsMeshInstanceDef : public XTypedDef<XPhysicsMeshInstanceTable> {};

extern template class XTypedObject<XShapeTable>;
extern template class XTypedDef<XShapeTable>;
extern template class XTypedObject<XPrimitiveTable>;
extern template class XTypedDef<XPrimitiveTable>;
extern template class XTypedObject<XPhysicsBodyTable>;
extern template class XTypedDef<XPhysicsBodyTable>;
extern template class XTypedObject<XSkinnedShapeTable>;
extern template class XTypedDef<XSkinnedShapeTable>;
extern template class XTypedObject<XGridTable>;
extern template class XTypedDef<XGridTable>;
extern template class XTypedObject<XMeshInstanceTable>;
extern template class XTypedDef<XMeshInstanceTable>;
extern template class XTypedObject<XPhysicsMeshInstanceTable>;
extern template class XTypedDef<XPhysicsMeshInstanceTable>;

} // namespace KQX
