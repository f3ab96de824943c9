#pragma once
/// \file
/// sg::DebugOutputNode: coloured lines and triangles that code anywhere in
/// the program adds at run time, drawn by the renderer in the node's place
/// in the hierarchy. The geometry is no attribute: it is never saved,
/// undone or reported, and adding or clearing it marks nothing dirty (a
/// caller that wants it shown asks for a redraw itself).
///
/// Line i is floats 6i to 6i + 5 of both line arrays (start x, y, z, end
/// x, y, z; its colour's red, green, blue twice); triangle i is floats 9i
/// to 9i + 8 of both triangle arrays (three corners; the colour three
/// times).

#include "numerics/Math3D.h"
#include "scenegraph/nodetypes/RenderableNodes.h"

#include <vector>

namespace sg {

class DebugOutputNode;
class DebugOutputNodeDef : public NodeTypeDef<DebugOutputNode, ParentableNodeDef> {};

class DebugOutputNode : public ParentableNode {
    SG_NODE_TYPE_IDENTITY(DebugOutputNodeDef)

public:
    /// A null `def` means DebugOutputNode::Def.
    explicit DebugOutputNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false)
        : ParentableNode(name, def ? def : &Def, loading)
    {
    }

    /// A line from `start` to `end` in `colour` (x, y, z are red, green, blue).
    void addDebugLine(const KQP::Vector3& start, const KQP::Vector3& end, const KQP::Vector3& colour);
    /// The triangle of the three consecutive points at `corners`.
    void addDebugTriangle(const KQP::Vector3* corners, const KQP::Vector3& colour);
    /// Empties all four arrays.
    void clear();

    const std::vector<float>& getDebugLinesVertArray() const { return m_lineVertices; }
    const std::vector<float>& getDebugLinesColArray() const { return m_lineColours; }
    const std::vector<float>& getDebugTrianglesVertArray() const { return m_triangleVertices; }
    const std::vector<float>& getDebugTrianglesColArray() const { return m_triangleColours; }

private:
    void destruct() override { this->~DebugOutputNode(); }

    std::vector<float> m_lineVertices;
    std::vector<float> m_lineColours;
    std::vector<float> m_triangleVertices;
    std::vector<float> m_triangleColours;
};

} // namespace sg
