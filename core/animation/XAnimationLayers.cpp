/*
 * Keeps a scene's animation layers as elements of one attribute array and reads or writes their
 * members by layer index. The getters and setters reach a member through field, which checks the
 * index and hands back an empty attribute when it lies outside the list. ClearLayers and AddLayer
 * change the array itself: they append an element first and then let resetLayer fill it through
 * the ordinary setters. Initialisation ends in ClearLayers, so a new object starts with its base
 * layer in place.
 */
#include "core/animation/XAnimationLayers.h"

#include <iterator>

namespace KQX {

namespace {

/// Members of one layer, in declaration order.
enum LayerField : int { Label = 0, Weight, Colour, IsVisible, IsOverride };

} // namespace

const std::wstring XAnimationLayers::DefaultBaseLayerName = L"Background";
const std::wstring XAnimationLayers::DefaultAdditionalLayerName = L"Animation Layer";

void XAnimationLayers::onInitialize()
{
    XTypedObject::onInitialize();
    ClearLayers();
}

XAttribute XAnimationLayers::field(int layer, int member) const
{
    const XAttribute layers = Layers();
    // On an empty list the size is 0, so every index is refused here and the setters end up
    // writing to an empty attribute.
    if (layer < 0 || layer >= layers.ArraySize())
        return XAttribute();
    return layers.Attribute(layer).Attribute(member);
}

int XAnimationLayers::LayerCount() const { return Layers().ArraySize(); }

std::wstring XAnimationLayers::LayerLabel(int layer) const { return field(layer, Label).String(); }

float XAnimationLayers::LayerWeight(int layer) const { return field(layer, Weight).Float(); }

XColour XAnimationLayers::LayerColour(int layer) const
{
    const XAttribute colour = field(layer, Colour);
    // Checked before the components are addressed, because they are members of the colour
    // attribute and not of the layer.
    if (!colour.IsValid())
        return XColour();
    return XColour(colour.Attribute(0).Float(), colour.Attribute(1).Float(), colour.Attribute(2).Float(),
                   colour.Attribute(3).Float());
}

bool XAnimationLayers::IsVisibleLayer(int layer) const { return field(layer, IsVisible).Boolean(); }

bool XAnimationLayers::IsOverrideLayer(int layer) const { return field(layer, IsOverride).Boolean(); }

XAnimationLayers& XAnimationLayers::SetLayerLabel(int layer, const std::wstring& label)
{
    field(layer, Label).SetString(label);
    return *this;
}

XAnimationLayers& XAnimationLayers::SetLayerWeight(int layer, const float& weight)
{
    field(layer, Weight).SetFloat(weight);
    return *this;
}

XAnimationLayers& XAnimationLayers::SetLayerColour(int layer, const XColour& colour)
{
    return SetLayerColour(layer, colour.Red, colour.Green, colour.Blue, colour.Alpha);
}

XAnimationLayers& XAnimationLayers::SetLayerColour(int layer, float red, float green, float blue, float alpha)
{
    const XAttribute colour = field(layer, Colour);
    if (!colour.IsValid())
        return *this;
    // Same component order as LayerColour reads: red, green, blue, alpha.
    const float components[] = {red, green, blue, alpha};
    for (int c = 0; c < static_cast<int>(std::size(components)); ++c)
        colour.Attribute(c).SetFloat(components[c]);
    return *this;
}

XAnimationLayers& XAnimationLayers::SetIsVisibleLayer(int layer, bool visible)
{
    field(layer, IsVisible).SetBoolean(visible);
    return *this;
}

XAnimationLayers& XAnimationLayers::SetIsOverrideLayer(int layer, bool isOverride)
{
    field(layer, IsOverride).SetBoolean(isOverride);
    return *this;
}

// The layer must already be in the list, otherwise field refuses the index and nothing is written.
void XAnimationLayers::resetLayer(int layer, const std::wstring& label, bool isOverride)
{
    SetLayerLabel(layer, label);
    SetLayerWeight(layer, 1.0f);
    SetLayerColour(layer, 1.0f, 1.0f, 1.0f, 1.0f);
    SetIsVisibleLayer(layer, true);
    SetIsOverrideLayer(layer, isOverride);
}

XAnimationLayers& XAnimationLayers::ClearLayers()
{
    if (!IsValid())
        return *this;
    XAttribute layers = Layers();
    layers.Clear();
    // The new element has index 0 because the list was just emptied; it has to exist before
    // resetLayer can write to it.
    layers.AddAttribute();
    resetLayer(0, DefaultBaseLayerName, true);
    return *this;
}

XAnimationLayers& XAnimationLayers::AddLayer()
{
    XAttribute layers = Layers();
    if (!layers.AddAttribute())
        return *this;
    // Counted after the append, so it gives both the index and the number: with one layer before,
    // count is 2, the new layer has index 1 and is labelled "Animation Layer 2".
    const int count = LayerCount();
    resetLayer(count - 1, DefaultAdditionalLayerName + L" " + std::to_wstring(count), false);
    return *this;
}

} // namespace KQX
