#pragma once
/// \file
/// The compound types that hold polygon mesh data:
/// - sg::VertexSetAttribute: "Semantic" (int, 0), "ElementSize" (int, 3)
///   and "Vertices" (floats, ElementSize per element, one element after the
///   other), all with the compound's flags;
/// - sg::IndexSetAttribute: "Indices" (ints, the compound's flags);
/// - sg::MeshAttribute: "VertexSets" and "IndexSets", arrays of arrays of
///   those sets (the compound's flags throughout). Both use three slots:
///   slot 0 holds the positions and the vertex indices (three per
///   triangle), slot 1 the normals and the normal indices, slot 2 any
///   number of UV sets with one UV index set each; slot k of "IndexSets"
///   indexes into slot k of "VertexSets";
/// - sg::UvLookupAttribute: "Texture" (a texture placement node) and
///   "UvIndex" (which UV set of the mesh it uses), the compound's flags.
///
/// The mesh accessors create the slots and sets they return when missing;
/// each growth and each default they write is an ordinary recorded change,
/// so callers that may create run them inside a change block.
///
/// Indices come from scene data and are not trusted: the operations that
/// follow them (normals, vertex access, UV lookups, material triangles)
/// refuse entries that name no existing element, with a warning through the
/// library's logger, and never read or write outside an array.

#include "numerics/Math3D.h"
#include "scenegraph/attributes/CompoundType.h"

#include <vector>

namespace db {
class FloatArrayAttribute;
class IntArrayAttribute;
class IntAttribute;
} // namespace db

namespace sg {

class IndexSetAttribute;
class MeshAttribute;
class TexturePlacement2DNode;
class UvLookupAttribute;
class VertexSetAttribute;

/// The sets of one slot of a mesh.
using VertexSetArray = db::TypedAttributeArray<VertexSetAttribute>;
using IndexSetArray = db::TypedAttributeArray<IndexSetAttribute>;

class VertexSetAttributeDef : public CompoundTypeDef<VertexSetAttribute> {
public:
    VertexSetAttributeDef(const std::wstring& name, int flags);
};

class VertexSetAttribute : public db::CompoundAttribute {
public:
    using Def = VertexSetAttributeDef;
    /// Values of "Semantic" that the mesh accessors write.
    static constexpr int PositionSemantic = 1;
    static constexpr int NormalSemantic = 5;

    VertexSetAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Writes the first min(ElementSize, 4) of (x, y, z, w) over element
    /// `index`; the array is not grown. False, with a warning and nothing
    /// written, when the element does not lie wholly inside the array.
    bool setVertex(int index, float x, float y, float z, float w);
    /// Element `index` as a vector whose first min(ElementSize, 4)
    /// components come from the array and the others are 0; all zeros, with
    /// a warning, when the element does not lie wholly inside the array.
    KQP::Vector3 getVertex(int index);
    /// Number of whole elements the array holds (0 for an ElementSize below 1).
    int getVertexCount();

    db::IntAttribute* m_semantic = nullptr;
    db::IntAttribute* m_elementSize = nullptr;
    db::FloatArrayAttribute* m_vertices = nullptr;

private:
    /// Position of element `index`'s first float when the element's first
    /// `components` floats lie inside the array; -1, with a warning,
    /// otherwise.
    long long elementStart(int index, int elementSize, int components);
    void destruct() override { this->~VertexSetAttribute(); }
};

class IndexSetAttributeDef : public CompoundTypeDef<IndexSetAttribute> {
public:
    IndexSetAttributeDef(const std::wstring& name, int flags);
};

class IndexSetAttribute : public db::CompoundAttribute {
public:
    using Def = IndexSetAttributeDef;
    IndexSetAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::IntArrayAttribute* m_indices = nullptr;

private:
    void destruct() override { this->~IndexSetAttribute(); }
};

class MeshAttributeDef : public CompoundTypeDef<MeshAttribute> {
public:
    MeshAttributeDef(const std::wstring& name, int flags);
};

class MeshAttribute : public db::CompoundAttribute {
public:
    using Def = MeshAttributeDef;
    /// The slots of both outer arrays.
    static constexpr unsigned PositionSlot = 0;
    static constexpr unsigned NormalSlot = 1;
    static constexpr unsigned UvSlot = 2;

    MeshAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// The positions, VertexSets[0][0]. When missing the slot is grown and a
    /// set with ElementSize 3 and Semantic 1 is created.
    VertexSetAttribute& Vertices();
    /// The normals, VertexSets[1][0]; a new set gets ElementSize 3 and
    /// Semantic 5.
    VertexSetAttribute& Normals();
    /// IndexSets[0][0] and IndexSets[1][0], created empty when missing.
    IndexSetAttribute& VertexIndices();
    IndexSetAttribute& NormalIndices();
    /// VertexSets[2] and IndexSets[2], the slot grown when missing.
    VertexSetArray& UvSets();
    IndexSetArray& UvIndices();

    /// Slot 0, 1 or 2 holds at least one vertex set and one index set.
    /// These create nothing.
    bool hasVertices() const;
    bool hasNormals() const;
    bool hasUvSets() const;
    /// Vertex set `set` and index set `set` of `slot`; null when absent
    /// (nothing is created).
    VertexSetAttribute* findVertexSet(unsigned slot, unsigned set) const;
    IndexSetAttribute* findIndexSet(unsigned slot, unsigned set) const;
    /// Number of complete index triples; 0 without vertices.
    int getTriangleCount() const;

    /// True for a mesh without vertices. Otherwise the normal indices, when
    /// present, are as many as the vertex indices; there are as many UV
    /// index sets as UV sets, each with as many indices as the vertex
    /// indices; and every index names an element of the set it indexes.
    bool isValid();
    /// Multiplies every float of the positions by `factor` (one recorded
    /// change); nothing without vertices.
    void scaleVertices(float factor);
    /// Smooth per-vertex normals: the unit normal of every triangle with an
    /// area is added to its three vertices, and the sums are normalised.
    /// Triangles without area add nothing (they have no direction); a
    /// vertex no such triangle touches gets (1, 0, 0). Triangles naming a
    /// vertex the positions lack are refused with a warning. The normal
    /// indices become a copy of the vertex indices. Nothing happens unless
    /// positions and normals have ElementSize 3 and there are positions and
    /// indices. Creates the positions, indices and normals when missing.
    void computeNormals();
    /// True for any other mesh, whatever its slot and set counts.
    bool compareAttributeTypes(db::Attribute& other) override;

    db::TypedAttributeArray<VertexSetArray>* m_vertexSets = nullptr;
    db::TypedAttributeArray<IndexSetArray>* m_indexSets = nullptr;

private:
    /// Slot `slot` of each outer array, grown to slot + 1 slots when shorter.
    VertexSetArray& vertexSlot(unsigned slot);
    IndexSetArray& indexSlot(unsigned slot);
    /// The first vertex set of `slot`, created with ElementSize 3 and
    /// `semantic` when the slot is empty.
    VertexSetAttribute& firstVertexSet(unsigned slot, int semantic);
    IndexSetAttribute& firstIndexSet(unsigned slot);
    /// Slot `slot` holds a set in both outer arrays.
    bool hasSlot(unsigned slot) const;
    /// The counts agree as isValid() states.
    bool countsAgree();
    /// Every vertex, normal and UV index names an element of the set it
    /// indexes; asked once the counts agree.
    bool indicesInRange();

    void destruct() override { this->~MeshAttribute(); }
};

class UvLookupAttributeDef : public CompoundTypeDef<UvLookupAttribute> {
public:
    UvLookupAttributeDef(const std::wstring& name, int flags);
};

class UvLookupAttribute : public db::CompoundAttribute {
public:
    using Def = UvLookupAttributeDef;
    /// A UV set of a mesh with the UV indices that go with it.
    struct UvSet {
        VertexSetAttribute* uvs = nullptr;
        IndexSetAttribute* indices = nullptr;
    };

    UvLookupAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// The UV set of `mesh` that UvIndex names, with its UV indices; both
    /// null, with a warning, when the mesh has no such set.
    UvSet findUvSet(const MeshAttribute& mesh);

    db::Pointer<TexturePlacement2DNode>* m_texture = nullptr;
    db::IntAttribute* m_uvIndex = nullptr;

private:
    void destruct() override { this->~UvLookupAttribute(); }
};

} // namespace sg
