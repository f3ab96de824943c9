#pragma once
/// \file
/// The typed handles of the mesh deformers, with their definitions:
/// KQX::XDeformer (object type "Deformer", no node type of its own: its
/// definition empties the node types, so any live node fits) and the two
/// deformers built on their own node types, KQX::XBlendShape
/// (sg::BlendShapeNode) and KQX::XSkinCluster (sg::SkinClusterNode), whose
/// definitions hold that node type alone. Accessors and operations come
/// with the deformers' own work.

#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/BlendShapeNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"

namespace KQX {

class XDeformer;
class XDeformerDef;
class XBlendShape;
class XBlendShapeDef;
class XSkinCluster;
class XSkinClusterDef;

inline constexpr wchar_t DeformerTypeName[] = L"Deformer";
inline constexpr wchar_t BlendShapeTypeName[] = L"BlendShape";
inline constexpr wchar_t SkinClusterTypeName[] = L"SkinCluster";

/// The plain deformer may be unloaded once fewer than two of its handles
/// live, whatever its base definition says.
using XDeformerTable =
    XTypedTable<XDeformer, XObject, XDeformerDef, DeformerTypeName, XNodeTypeList<>, XTypeListRule::ClearNodeTypes, false>;
using XBlendShapeTable = XTypedTable<XBlendShape, XDeformer, XBlendShapeDef, BlendShapeTypeName, XNodeTypeList<sg::BlendShapeNode>>;
using XSkinClusterTable = XTypedTable<XSkinCluster, XDeformer, XSkinClusterDef, SkinClusterTypeName, XNodeTypeList<sg::SkinClusterNode>>;

class XDeformer : public XTypedObject<XDeformerTable> {
public:
    using XTypedObject::XTypedObject;
};
class XDeformerDef : public XTypedDef<XDeformerTable> {};

class XBlendShape : public XTypedObject<XBlendShapeTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultName; ///< "blendShape"
};
class XBlendShapeDef : public XTypedDef<XBlendShapeTable> {};

class XSkinCluster : public XTypedObject<XSkinClusterTable> {
public:
    using XTypedObject::XTypedObject;
};
class XSkinClusterDef : public XTypedDef<XSkinClusterTable> {};

extern template class XTypedObject<XDeformerTable>;
extern template class XTypedDef<XDeformerTable>;
extern template class XTypedObject<XBlendShapeTable>;
extern template class XTypedDef<XBlendShapeTable>;
extern template class XTypedObject<XSkinClusterTable>;
extern template class XTypedDef<XSkinClusterTable>;

} // namespace KQX
