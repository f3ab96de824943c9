#pragma once
/// \file
/// sg::MeshNode: one polygon mesh held as data, nothing else. It is no
/// renderable node and computes nothing; mesh instances, deformers and
/// the normal and skinning nodes take its "Mesh" through connections.
///
/// | index | name   | type                       | flags | units | default |
/// | 8     | "Mesh" | compound sg::MeshAttribute | 0     | 0     | empty   |

#include "scenegraph/scene/Node.h"

namespace sg {

class MeshAttribute;
class MeshNode;

class MeshNodeDef : public NodeTypeDef<MeshNode, NodeDef> {
public:
    /// The scene node's members, then "Mesh".
    MeshNodeDef();
};

class MeshNode : public Node {
    SG_NODE_TYPE_IDENTITY(MeshNodeDef)

public:
    static constexpr unsigned MeshIndex = 8;

    /// A null `def` means MeshNode::Def.
    explicit MeshNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// preVisitMeshNode and postVisitMeshNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    MeshAttribute& getMesh() const { return *m_mesh; }

private:
    void destruct() override { this->~MeshNode(); }

    MeshAttribute* m_mesh = nullptr;
};

} // namespace sg
