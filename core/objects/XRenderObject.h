#pragma once
/// \file
/// KQX::XRenderObject: the typed handle of a drawable scene node
/// (sg::RenderableNode), base of transforms and shapes, with its
/// definition KQX::XRenderObjectDef (object type "RenderObject").
///
/// Accessors return the node's attribute at a fixed index of the renderable
/// node type; "ParentWorldMatrix" exists only on parentable nodes
/// (transforms and shapes), elsewhere the look-up fails and logs.
///
/// A new render object is visible (onInitialize). It is drawn when its own
/// "Visible" is on and its scene shows it.

#include "core/objects/XAttribute.h"
#include "core/objects/XSceneObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

namespace KQX {

class XBoundingBox;
class XMatrix;
class XRenderObject;
class XRenderObjectDef;

struct XRenderObjectTable {
    using Handle = XRenderObject;
    using Base = XSceneObject;
    using Definition = XRenderObjectDef;
    static constexpr const wchar_t* ObjectType = L"RenderObject";
    using NodeTypes = XNodeTypeList<sg::RenderableNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XRenderObject : public XTypedObject<XRenderObjectTable> {
public:
    using XTypedObject::XTypedObject;

    XAttribute Visible() const { return Attribute(8); }
    XAttribute Colour() const { return Attribute(9); }
    XAttribute ShowHierarchy() const { return Attribute(11); }
    XAttribute ShowLocalBoundingBox() const { return Attribute(12); }
    XAttribute ShowWorldBoundingBox() const { return Attribute(13); }
    XAttribute ParentWorldMatrix() const { return Attribute(17); }

    /// "Visible" is on and the scene shows the object.
    bool IsVisible() const;
    XRenderObject& SetVisible(bool visible);
    /// Red, green, blue and alpha from the four members of "Colour".
    XColour GetColour() const;
    /// Writes the four members of "Colour", one at a time.
    XRenderObject& SetColour(const XColour& colour);
    /// Grows `box` by the eight corners of the node's "BoundingBox", each
    /// transformed by `matrix`; nothing without a live renderable node.
    void ExpandWithAABoundingBox(XBoundingBox& box, const XMatrix& matrix) const;

protected:
    /// The inherited defaults, then "Visible" on.
    void onInitialize() override;
};

class XRenderObjectDef : public XTypedDef<XRenderObjectTable> {};

extern template class XTypedObject<XRenderObjectTable>;
extern template class XTypedDef<XRenderObjectTable>;

} // namespace KQX
