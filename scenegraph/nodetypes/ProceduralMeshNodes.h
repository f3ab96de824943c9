#pragma once
/// \file
/// sg::BoxMeshNode and sg::CylinderMeshNode: the parameters of a procedural
/// box and cylinder (dimensions and subdivision counts) and an output mesh
/// that every parameter affects. They generate no geometry of their own:
/// "OutputMesh" keeps the mesh stored in it (empty by default), and a
/// parameter change only marks it dirty for whoever builds the mesh.
///
/// Box:      8-10 "Width", "Height", "Depth" (1, 0 to float max);
///           11-13 "WidthSegments", "DepthSegments", "HeightSegments" (1, 1 to int max);
///           14 "OutputMesh".
/// Cylinder: 8-9 "Radius", "Height" (1, 0 to float max); 10 "RadiusSegments"
///           (16, 3 to int max); 11 "HeightSegments" (1, 1 to int max); 12 "OutputMesh".

#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <climits>

namespace sg {

struct BoxMeshAttributes {
    enum : unsigned { Width = 8, Height, Depth, WidthSegments, DepthSegments, HeightSegments, OutputMesh };
    static constexpr OptionRow Rows[] = {
        floatOption(Width, L"Width", 1).range(0, FLT_MAX),
        floatOption(Height, L"Height", 1).range(0, FLT_MAX),
        floatOption(Depth, L"Depth", 1).range(0, FLT_MAX),
        intOption(WidthSegments, L"WidthSegments", 1).range(1, INT_MAX),
        intOption(DepthSegments, L"DepthSegments", 1).range(1, INT_MAX),
        intOption(HeightSegments, L"HeightSegments", 1).range(1, INT_MAX),
    };
    static constexpr DependencyRow Affects[] = {affects(Width, HeightSegments, OutputMesh, OutputMesh)};
};

struct CylinderMeshAttributes {
    enum : unsigned { Radius = 8, Height, RadiusSegments, HeightSegments, OutputMesh };
    static constexpr OptionRow Rows[] = {
        floatOption(Radius, L"Radius", 1).range(0, FLT_MAX),
        floatOption(Height, L"Height", 1).range(0, FLT_MAX),
        intOption(RadiusSegments, L"RadiusSegments", 16).range(3, INT_MAX),
        intOption(HeightSegments, L"HeightSegments", 1).range(1, INT_MAX),
    };
    static constexpr DependencyRow Affects[] = {affects(Radius, HeightSegments, OutputMesh, OutputMesh)};
};

/// The definition of a procedural mesh type: the parameter rows, then "OutputMesh".
template <typename NodeClass, typename Options>
class ProceduralMeshNodeDef : public OptionNodeDef<NodeClass, NodeDef, Options> {
public:
    ProceduralMeshNodeDef() { this->addCompound(new MeshAttributeDef(L"OutputMesh", 0), Options::OutputMesh); }
};

/// The node part shared by the two: the cached output mesh.
template <typename Options>
class ProceduralMeshNode : public OptionNode<Node, Options> {
public:
    MeshAttribute& getOutputMesh() const { return *m_outputMesh; }

protected:
    ProceduralMeshNode(const std::wstring& name, NodeDef* def, bool loading)
        : OptionNode<Node, Options>(name, def, loading),
          m_outputMesh(typedChild<MeshAttribute>(*this, Options::OutputMesh))
    {
    }

private:
    MeshAttribute* m_outputMesh;
};

class BoxMeshNode;
class BoxMeshNodeDef : public ProceduralMeshNodeDef<BoxMeshNode, BoxMeshAttributes> {};

class BoxMeshNode : public ProceduralMeshNode<BoxMeshAttributes> {
    SG_NODE_TYPE_IDENTITY(BoxMeshNodeDef)

public:
    /// A null `def` means BoxMeshNode::Def.
    explicit BoxMeshNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// The number of vertex (a, b) of a c by d cap grid whose border is a
    /// ring of 2(c + d) vertices, with e segments along the third direction:
    /// the border takes ring positions 0 to 2(c + d) - 1 from (0, 0), up
    /// a = 0, along b = d, down a = c and back along b = 0; the interior
    /// follows row by row after e + 1 such rings.
    static int getCapVertexIndex(int a, int b, int c, int d, int e);

private:
    void destruct() override { this->~BoxMeshNode(); }
};

class CylinderMeshNode;
class CylinderMeshNodeDef : public ProceduralMeshNodeDef<CylinderMeshNode, CylinderMeshAttributes> {};

class CylinderMeshNode : public ProceduralMeshNode<CylinderMeshAttributes> {
    SG_NODE_TYPE_IDENTITY(CylinderMeshNodeDef)

public:
    /// A null `def` means CylinderMeshNode::Def.
    explicit CylinderMeshNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                              bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

private:
    void destruct() override { this->~CylinderMeshNode(); }
};

} // namespace sg
