#pragma once
/// \file
/// sg::MeshInstanceNode: a drawn, placed occurrence of a mesh. It holds the
/// mesh, a material, per-triangle material groups, the texture lookups with
/// the UV set each uses, and how to draw the normals. Its bounding box is
/// the box around the mesh's positions, in the node's local coordinates;
/// the physics mesh instance derives from it (PhysicsBodyNode.h).
///
/// | index | name             | type                                   | flags | default |
/// | 18    | "Mesh"           | compound sg::MeshAttribute             | 8     | empty   |
/// | 19    | "Material"       | compound sg::MaterialAttribute         | 8     | null shader |
/// | 20    | "MaterialGroups" | array of sg::MaterialGroupAttribute    | 0, elements 8 | empty |
/// | 21    | "UvLookups"      | array of sg::UvLookupAttribute         | 0, elements 8 | empty |
/// | 22    | "ShowNormals"    | bool                                   | 0     | false   |
/// | 23    | "NormalColour"   | colour compound                        | 0     | (0.5, 0.5, 0.5, 1) |
/// | 24    | "NormalLength"   | float, unbounded                       | 0     | 1       |
///
/// Units are 0 throughout. The colour compound's members default to 1;
/// every construction sets the red, green and blue of "NormalColour" to 0.5.
///
/// Dependencies: "Mesh" affects "BoundingBox"; "Material" (its "Shader")
/// and "MaterialGroups" affect the "Opacity" member of "Colour". Computing
/// that opacity only reads the shaders, which brings them up to date, and
/// writes nothing: the dependency exists so that a new material marks the
/// instance's colour for a redraw.

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/ShapeBaseNode.h"

namespace sg {

class MaterialAttribute;
class MaterialGroupAttribute;
class MeshAttribute;
class MeshInstanceNode;
class UvLookupAttribute;

struct MeshInstanceAttributes {
    enum : unsigned {
        Mesh = 18,
        Material,
        MaterialGroups,
        UvLookups,
        ShowNormals,
        NormalColour,
        NormalLength,
    };
    /// The red, green and blue of "NormalColour" on a new node.
    static constexpr float kNormalGrey = 0.5f;

    /// The table rows; the four compound members come before them.
    static constexpr OptionRow Rows[] = {
        boolOption(ShowNormals, L"ShowNormals", false),
        colourOption(NormalColour, L"NormalColour"),
        floatOption(NormalLength, L"NormalLength", 1),
    };
};

class MeshInstanceNodeDef : public NodeTypeDef<MeshInstanceNode, ShapeBaseNodeDef> {
    static_assert(optionIndicesRunOn(MeshInstanceAttributes::Rows), "option indices must run on without gaps");

public:
    /// The shape base's members, the four compounds, then the table rows.
    MeshInstanceNodeDef();
};

class MeshInstanceNode : public OptionNode<ShapeBaseNode, MeshInstanceAttributes> {
    SG_NODE_TYPE_IDENTITY(MeshInstanceNodeDef)

public:
    using MaterialGroupArray = db::TypedAttributeArray<MaterialGroupAttribute>;
    using UvLookupArray = db::TypedAttributeArray<UvLookupAttribute>;

    /// A null `def` means MeshInstanceNode::Def.
    explicit MeshInstanceNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                              bool loading = false);

    /// preVisitMeshInstanceNode and postVisitMeshInstanceNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The shape base's dependencies, then those of the file comment.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// A group removed from "MaterialGroups" dirties the opacity: removals
    /// start no dirty walk of their own, unlike additions and value edits.
    void onAttributeValueChanged(db::Attribute* attribute) override;

    MeshAttribute& getMesh() const { return *m_mesh; }
    MaterialAttribute& getMaterial() const { return *m_material; }
    MaterialGroupArray& getMaterialGroups() const { return *m_materialGroups; }
    UvLookupArray& getUvLookups() const { return *m_uvLookups; }

protected:
    /// The renderable's rule; for "Colour"."Opacity", reads the shader of
    /// "Material" and of every material group, and writes nothing.
    void compute(db::Attribute* attribute) override;
    /// The box around every complete (x, y, z) triple of the positions, used
    /// by a triangle or not; empty without positions or position indices.
    void computeBoundingBox() override;

private:
    void destruct() override { this->~MeshInstanceNode(); }

    MeshAttribute* m_mesh = nullptr;
    MaterialAttribute* m_material = nullptr;
    MaterialGroupArray* m_materialGroups = nullptr;
    UvLookupArray* m_uvLookups = nullptr;
};

} // namespace sg
