#pragma once
/// \file
/// The geometry of a ZRF model. A shape has points, a material or material
/// groups (a material and the faces it covers), and a queue of deformers;
/// it is placed in the scene by object instances, each under an optional
/// bone. Two shapes: the polygon mesh (faces of any size, with index sets
/// running over the faces' corners: points, normals and the like, UV sets)
/// and the face-list mesh (faces carrying their own vertex, normal and UV
/// indices). `Triangulate` turns either into triangles, fanning each face
/// from its first corner, and keeps the material groups on the triangles
/// of the faces they covered.

#include "platform/zrf/ZRFNodes.h"

#include <optional>

namespace ZRF {

class XDeformer;
class XObjectInstance;

struct XMaterialGroup {
    std::uint32_t material = 0;
    std::vector<std::int32_t> faces;
};

class XShape : public XBase {
public:
    bool IsKind(int kind) const override { return kind == ShapeKind || XBase::IsKind(kind); }

    const std::vector<ZR::XVector3>& GetPoints() const { return m_points; }
    std::vector<ZR::XVector3>& Points() { return m_points; }

    /// The material of a shape without groups, or null.
    XBase* GetMaterial() const { return nodeOf<XBase>(m_material); }
    void SetMaterial(std::uint32_t materialId) { m_material = materialId; }
    bool HasMaterialGroups() const { return !m_groups.empty(); }
    int GetNumMaterialGroups() const { return static_cast<int>(m_groups.size()); }
    /// Group `index`'s material, or null.
    XBase* GetMaterial(int index) const;
    /// Group `index`'s faces; empty for no such group.
    std::vector<std::int32_t> GetFaces(int index) const;
    std::vector<XMaterialGroup>& MaterialGroups() { return m_groups; }

    /// The deformers in the order they apply.
    std::vector<XDeformer*> GetDeformerQueue() const;
    std::vector<std::uint32_t>& DeformerQueue() { return m_deformers; }
    /// The instances placing this shape, in model order.
    std::vector<XObjectInstance*> GetObjectInstances() const;

    virtual int NumFaces() const = 0;
    virtual void Triangulate() = 0;

protected:
    XShape(std::uint32_t id, int kind) : XBase(id, kind) {}
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;
    /// After a face of `sizes[f]` corners became `sizes[f] - 2` triangles,
    /// numbered face by face: every group covers its faces' triangles.
    void groupsToTriangles(const std::vector<std::uint32_t>& sizes);

private:
    std::vector<ZR::XVector3> m_points;
    std::uint32_t m_material = 0;
    std::vector<XMaterialGroup> m_groups;
    std::vector<std::uint32_t> m_deformers;
};

/// Values of one meaning (semantic 5: normals) and their index per corner.
struct XVertexSet {
    std::uint32_t semantic = 0;
    std::vector<ZR::XVector3> values;
    std::vector<std::int32_t> indices;
};

struct XUvSet {
    std::vector<ZR::XVector2> values;
    /// Per corner; -1 for a corner without coordinates.
    std::vector<std::int32_t> indices;
};

class XPolygonMesh : public XShape {
public:
    static constexpr std::uint32_t NormalSemantic = 5;
    explicit XPolygonMesh(std::uint32_t id) : XShape(id, PolygonMeshKind) {}

    /// Corners a face, and the point index of every corner, face by face.
    std::vector<std::uint32_t>& FaceSizes() { return m_faceSizes; }
    std::vector<std::int32_t>& PointIndices() { return m_pointIndices; }
    const std::vector<std::int32_t>& GetPointIndices() const { return m_pointIndices; }
    std::vector<XVertexSet>& VertexSets() { return m_vertexSets; }
    /// The vertex set of that semantic, or null.
    const XVertexSet* GetVertexSet(std::uint32_t semantic) const;
    /// UV sets; an absent one keeps its place in the numbering.
    std::vector<std::optional<XUvSet>>& UvSets() { return m_uvSets; }
    int GetNumUvSet() const { return static_cast<int>(m_uvSets.size()); }
    /// UV set `index`, or null when absent.
    const XUvSet* GetUvSet(int index) const;

    int NumFaces() const override { return static_cast<int>(m_faceSizes.size()); }
    void Triangulate() override;

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    std::vector<std::uint32_t> m_faceSizes;
    std::vector<std::int32_t> m_pointIndices;
    std::vector<XVertexSet> m_vertexSets;
    std::vector<std::optional<XUvSet>> m_uvSets;
};

/// A face of a face-list mesh: its corners' point indices, normal indices
/// (one per corner, or none) and, per UV set, UV indices (one per corner;
/// -1 for none).
struct XFace {
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> normals;
    std::vector<std::vector<std::int32_t>> uvs;
};

class XFaceMesh : public XShape {
public:
    explicit XFaceMesh(std::uint32_t id) : XShape(id, FaceMeshKind) {}

    const std::vector<ZR::XVector3>& GetNormals() const { return m_normals; }
    std::vector<ZR::XVector3>& Normals() { return m_normals; }
    int GetNumUvSets() const { return static_cast<int>(m_texCoords.size()); }
    /// Texture coordinates of set `index`; empty for no such set.
    std::vector<ZR::XVector2> GetTexCoords(int index) const;
    std::vector<std::vector<ZR::XVector2>>& TexCoords() { return m_texCoords; }
    const std::vector<XFace>& GetFaces() const { return m_faces; }
    std::vector<XFace>& Faces() { return m_faces; }
    using XShape::GetFaces;

    int NumFaces() const override { return static_cast<int>(m_faces.size()); }
    void Triangulate() override;

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    std::vector<ZR::XVector3> m_normals;
    std::vector<std::vector<ZR::XVector2>> m_texCoords;
    std::vector<XFace> m_faces;
};

/// A shape placed in the scene, under an optional bone.
class XObjectInstance : public XBase {
public:
    explicit XObjectInstance(std::uint32_t id) : XBase(id, ObjectInstanceKind) {}
    XShape* GetGeometry() const { return nodeOf<XShape>(m_geometry); }
    XBone* GetParentBone() const { return nodeOf<XBone>(m_parentBone); }
    void SetGeometry(std::uint32_t shapeId) { m_geometry = shapeId; }
    void SetParentBone(std::uint32_t boneId) { m_parentBone = boneId; }

protected:
    bool readBody(detail::ByteReader& in) override;
    void writeBody(detail::ByteWriter& out) const override;
    bool resolveReferences(std::string& error) override;

private:
    std::uint32_t m_geometry = 0;
    std::uint32_t m_parentBone = 0;
};

} // namespace ZRF
