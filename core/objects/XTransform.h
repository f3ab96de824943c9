#pragma once
/// \file
/// KQX::XTransform: the typed handle of a transform node, base of every
/// placed object, with its definition KQX::XTransformDef (object type
/// "Transform"; node types sg::TransformBaseNode and sg::TransformNode,
/// either of which makes a valid transform).
///
/// Accessors return the node's channel attributes at the transform node
/// type's fixed indices (18 to 50; "ParentWorldMatrix" (17) is
/// the render object's).

#include "core/objects/XRenderObject.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace KQX {

class XTransform;
class XTransformDef;

struct XTransformTable {
    using Handle = XTransform;
    using Base = XRenderObject;
    using Definition = XTransformDef;
    static constexpr const wchar_t* ObjectType = L"Transform";
    using NodeTypes = XNodeTypeList<sg::TransformBaseNode, sg::TransformNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XTransform : public XTypedObject<XTransformTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute LocalMatrix() const { return Attribute(18); }
    XAttribute WorldMatrix() const { return Attribute(19); }
    XAttribute TransformDataSource() const { return Attribute(20); }
    XAttribute TranslationX() const { return Attribute(21); }
    XAttribute TranslationY() const { return Attribute(22); }
    XAttribute TranslationZ() const { return Attribute(23); }
    XAttribute RotationX() const { return Attribute(24); }
    XAttribute RotationY() const { return Attribute(25); }
    XAttribute RotationZ() const { return Attribute(26); }
    XAttribute ScaleX() const { return Attribute(27); }
    XAttribute ScaleY() const { return Attribute(28); }
    XAttribute ScaleZ() const { return Attribute(29); }
    XAttribute ScalePivotX() const { return Attribute(30); }
    XAttribute ScalePivotY() const { return Attribute(31); }
    XAttribute ScalePivotZ() const { return Attribute(32); }
    XAttribute ScalePivotTranslationX() const { return Attribute(33); }
    XAttribute ScalePivotTranslationY() const { return Attribute(34); }
    XAttribute ScalePivotTranslationZ() const { return Attribute(35); }
    XAttribute PreTranslationX() const { return Attribute(36); }
    XAttribute PreTranslationY() const { return Attribute(37); }
    XAttribute PreTranslationZ() const { return Attribute(38); }
    XAttribute PreRotationX() const { return Attribute(39); }
    XAttribute PreRotationY() const { return Attribute(40); }
    XAttribute PreRotationZ() const { return Attribute(41); }
    XAttribute PostRotationX() const { return Attribute(42); }
    XAttribute PostRotationY() const { return Attribute(43); }
    XAttribute PostRotationZ() const { return Attribute(44); }
    XAttribute RotationQuaternion() const { return Attribute(45); }
    XAttribute RotationInterpolation() const { return Attribute(46); }
    XAttribute RotationEulerOrder() const { return Attribute(47); }
    XAttribute LocalMatrixInput() const { return Attribute(48); }
    XAttribute ShowTrajectory() const { return Attribute(49); }
    XAttribute ShowAxis() const { return Attribute(50); }
};

class XTransformDef : public XTypedDef<XTransformTable> {};

extern template class XTypedObject<XTransformTable>;
extern template class XTypedDef<XTransformTable>;

} // namespace KQX
