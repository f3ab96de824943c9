/*
 * Builds the definition and the instance of a node with a single array member of its own, which
 * the constructor looks up once and keeps as a typed pointer.
 */
#include "scenegraph/nodetypes/AnimationLayersNode.h"

#include <memory>

namespace sg {

AnimationLayersNodeDef::AnimationLayersNodeDef()
{
    // The array adopts its unnamed element definition.
    auto element = std::make_unique<AnimationLayerAttributeDef>(std::wstring(), 0, 0);
    auto array = std::make_unique<db::TypedAttributeArrayDef<AnimationLayerAttribute>>(L"Layers", element.get(), 0,
                                                                                        0, false);
    // Given up because the array now owns the element; otherwise both would delete it.
    element.release();
    addAttributeDef(array.release(), AnimationLayersNode::Layers);
}

AnimationLayersNode::AnimationLayersNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading),
      m_layers(typedChild<db::TypedAttributeArray<AnimationLayerAttribute>>(*this, Layers))
{
}

} // namespace sg
