#pragma once
/// \file
/// sg::AnimationLayersNode: the animation layers of a scene, held for the
/// core's layers object to read and edit. It computes nothing.
///
/// | index | name     | type                                   | default |
/// | 8     | "Layers" | array of sg::AnimationLayerAttribute   | empty   |
///
/// Each layer is a label (""), a blend weight (1), a display colour (opaque
/// white), a visibility switch (on) and an override switch (off), in layer
/// order. Flags and units are 0; the element definition is unnamed.

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/attributes/AnimationTypes.h"
#include "scenegraph/scene/Node.h"

namespace sg {

class AnimationLayersNode;

class AnimationLayersNodeDef : public NodeTypeDef<AnimationLayersNode, NodeDef> {
public:
    /// The scene node's members, then "Layers".
    AnimationLayersNodeDef();
};

class AnimationLayersNode : public Node {
    SG_NODE_TYPE_IDENTITY(AnimationLayersNodeDef)

public:
    enum Member : unsigned { Layers = 8 };

    /// A null `def` means AnimationLayersNode::Def.
    explicit AnimationLayersNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                 bool loading = false);

    db::TypedAttributeArray<AnimationLayerAttribute>& getLayers() const { return *m_layers; }

private:
    void destruct() override { this->~AnimationLayersNode(); }

    db::TypedAttributeArray<AnimationLayerAttribute>* m_layers = nullptr;
};

} // namespace sg
