#pragma once
/// \file
/// The typed handles of the drawable shapes, with their definitions:
/// KQX::XShape (sg::ShapeBaseNode, object type "BaseShape"), KQX::XPrimitive
/// (sg::PrimitiveNode, object type "Shape"), the primitives KQX::XPhysicsBody
/// and KQX::XSkinnedShape, KQX::XGrid, KQX::XMeshInstance and its physics
/// kind KQX::XPhysicsMeshInstance. The two stored names that differ from the
/// class names ("BaseShape", "Shape") are the names documents and scripts
/// use. Accessors and operations come with the shapes' own work.

#include "core/objects/XRenderObject.h"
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

class XShape : public XTypedObject<XShapeTable> {
public:
    using XTypedObject::XTypedObject;
};
class XShapeDef : public XTypedDef<XShapeTable> {};

class XPrimitive : public XTypedObject<XPrimitiveTable> {
public:
    using XTypedObject::XTypedObject;
};
class XPrimitiveDef : public XTypedDef<XPrimitiveTable> {};

class XPhysicsBody : public XTypedObject<XPhysicsBodyTable> {
public:
    using XTypedObject::XTypedObject;
};
class XPhysicsBodyDef : public XTypedDef<XPhysicsBodyTable> {};

class XSkinnedShape : public XTypedObject<XSkinnedShapeTable> {
public:
    using XTypedObject::XTypedObject;
};
class XSkinnedShapeDef : public XTypedDef<XSkinnedShapeTable> {};

class XGrid : public XTypedObject<XGridTable> {
public:
    using XTypedObject::XTypedObject;

protected:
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
};
class XMeshInstanceDef : public XTypedDef<XMeshInstanceTable> {};

class XPhysicsMeshInstance : public XTypedObject<XPhysicsMeshInstanceTable> {
public:
    using XTypedObject::XTypedObject;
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
