#pragma once
/// \file
/// sg::ComputeNormalsNode: smooth normals of a triangle mesh whose normal
/// layout is given. The input mesh's normal set and normal indices say how
/// many normals there are and which normal each triangle corner uses; the
/// node computes their directions from the triangle positions, each normal
/// being the normalised sum of the unit face normals of the triangles that
/// use it. Every triangle counts equally, whatever its area or its corner
/// angles. The result is a vertex set that can be connected wherever a
/// normal set is needed.
///
/// | index | name            | type                        | flags | units | default |
/// | 8     | "InputMesh"     | compound sg::MeshAttribute  | 0     | 0     | empty   |
/// | 9     | "OutputNormals" | compound sg::VertexSetAttribute | 8 | 0     | Semantic 0, ElementSize 3; computed |
///
/// "InputMesh" affects "OutputNormals"; only the latter's "Vertices" is
/// computed.
///
/// The face normal of corners p0, p1, p2 is (p2 - p0) x (p1 - p0): it points
/// to the side from which the corners run clockwise. A triangle without
/// area contributes (1, 0, 0) to each of its normals, and a normal that no
/// triangle uses, or whose contributions cancel, comes out as (1, 0, 0).
///
/// The indices come from scene data: a triangle that names a position or a
/// normal the mesh lacks, or that has no position corners, is skipped, with
/// one warning each time the number of skipped triangles changes.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

class ComputeNormalsNode;
class MeshAttribute;
class VertexSetAttribute;

struct ComputeNormalsAttributes {
    enum : unsigned { InputMesh = 8, OutputNormals };
    static constexpr DependencyRow Affects[] = {affects(InputMesh, OutputNormals)};
};

class ComputeNormalsNodeDef : public NodeTypeDef<ComputeNormalsNode, NodeDef> {
public:
    /// The scene node's members, then "InputMesh" and "OutputNormals".
    ComputeNormalsNodeDef();
};

class ComputeNormalsNode : public Node, public ComputeNormalsAttributes {
    SG_NODE_TYPE_IDENTITY(ComputeNormalsNodeDef)

public:
    /// A null `def` means ComputeNormalsNode::Def.
    explicit ComputeNormalsNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The scene node's dependencies, then "InputMesh" onto "OutputNormals".
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

    MeshAttribute& getInputMesh() const { return *m_inputMesh; }
    VertexSetAttribute& getOutputNormals() const { return *m_outputNormals; }

protected:
    /// The scene node's rule, then the "Vertices" of "OutputNormals": as many
    /// floats as the input's normal set, assigned in one change. The input
    /// mesh's missing sets are created (empty); without normals or normal
    /// indices the output keeps its stored value.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~ComputeNormalsNode(); }

    MeshAttribute* m_inputMesh = nullptr;
    VertexSetAttribute* m_outputNormals = nullptr;
    /// Skipped triangles at the last computation, so that a broken mesh
    /// warns once, not on every frame.
    std::size_t m_reportedSkips = 0;
};

} // namespace sg
