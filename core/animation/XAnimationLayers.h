#pragma once
/// \file
/// KQX::XAnimationLayers: the handle of a scene's animation layer list (an
/// sg::AnimationLayersNode), with its definition KQX::XAnimationLayersDef
/// (object type "AnimationLayers"). Each scene binds one, named
/// "AnimationLayers".
///
/// The list is the node's attribute array "Layers"; a layer is addressed by
/// its index in it and holds a label, a weight, a colour, a visibility and
/// an override switch. A new layers object starts with the base layer
/// "Background" (weight 1, opaque white, visible, override); AddLayer
/// appends "Animation Layer <n>", n being the layer count after the append
/// (so the first added layer is number 2), visible and not override.
///
/// No member opens a change block; callers that want one undo step open
/// one. On an invalid handle, or for a layer index outside the list,
/// getters answer neutral values ("", 0, false, a colour of zeros) and
/// setters write nothing.

#include "core/objects/XAttribute.h"
#include "core/objects/XObject.h"
#include "core/objects/XTypedObject.h"
#include "core/values/XColour.h"
#include "scenegraph/nodetypes/AnimationLayersNode.h"

#include <string>

namespace KQX {

class XAnimationLayers;
class XAnimationLayersDef;

inline constexpr wchar_t AnimationLayersTypeName[] = L"AnimationLayers";

using XAnimationLayersTable = XTypedTable<XAnimationLayers, XObject, XAnimationLayersDef, AnimationLayersTypeName,
                                          XNodeTypeList<sg::AnimationLayersNode>>;

class XAnimationLayers : public XTypedObject<XAnimationLayersTable> {
public:
    using XTypedObject::XTypedObject;

    static const std::wstring DefaultBaseLayerName;       ///< "Background"
    static const std::wstring DefaultAdditionalLayerName; ///< "Animation Layer"

    /// The layer array (attribute 8, "Layers").
    XAttribute Layers() const { return Attribute(8); }
    int LayerCount() const;

    std::wstring LayerLabel(int layer) const;
    float LayerWeight(int layer) const;
    XColour LayerColour(int layer) const;
    bool IsVisibleLayer(int layer) const;
    bool IsOverrideLayer(int layer) const;

    XAnimationLayers& SetLayerLabel(int layer, const std::wstring& label);
    XAnimationLayers& SetLayerWeight(int layer, const float& weight);
    XAnimationLayers& SetLayerColour(int layer, const XColour& colour);
    XAnimationLayers& SetLayerColour(int layer, float red, float green, float blue, float alpha);
    XAnimationLayers& SetIsVisibleLayer(int layer, bool visible);
    XAnimationLayers& SetIsOverrideLayer(int layer, bool isOverride);

    /// Empties the list and puts the base layer back (valid handles only).
    XAnimationLayers& ClearLayers();
    /// Appends a numbered layer.
    XAnimationLayers& AddLayer();

protected:
    /// The base initialisation, then ClearLayers.
    void onInitialize() override;

private:
    /// Member `member` of layer `layer`; an empty handle outside the list.
    XAttribute field(int layer, int member) const;
    /// Writes every field of `layer`: the label, weight 1, opaque white,
    /// visible, and the override switch.
    void resetLayer(int layer, const std::wstring& label, bool isOverride);
};

class XAnimationLayersDef : public XTypedDef<XAnimationLayersTable> {};

extern template class XTypedObject<XAnimationLayersTable>;
extern template class XTypedDef<XAnimationLayersTable>;

} // namespace KQX
