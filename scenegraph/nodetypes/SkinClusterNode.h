#pragma once
/// \file
/// sg::SkinClusterNode: deforms a mesh by linear blend skinning. The input
/// mesh is given in its bind pose; each skin cluster names one influence (a
/// joint, say) by its current transform and its inverse bind pose, and
/// lists the positions it moves with their weights. The outputs are the
/// deformed positions and the turned, renormalised normals, in the mesh's
/// own coordinates:
///
///     position v = sum over the clusters c that list v of
///                  w_c(v) * (v x T x InverseBindPose_c x Transform_c x T^-1)
///
/// with T = "SkinTransform" (the mesh's transform into the influences'
/// space; row vectors, the left factor applies first). A normal turns by
/// the inverse transpose of the same matrices' 3x3 part, weighted by the
/// weights of every position whose triangle corners use it, summed and
/// renormalised. Weights enter unchanged: they are not normalised, and a
/// position no cluster lists ends at the origin (a normal that only such
/// positions use ends as (1, 0, 0)). A singular "SkinTransform" or cluster
/// matrix is used uninverted.
///
/// | index | name             | type                          | flags | units | default |
/// | 8     | "InputMesh"      | compound sg::MeshAttribute    | 8     | 0     | empty |
/// | 9     | "OutputVertices" | compound sg::VertexSetAttribute | 0   | 0     | Semantic 0, ElementSize 3; computed |
/// | 10    | "OutputNormals"  | compound sg::VertexSetAttribute | 0   | 0     | as "OutputVertices"; computed |
/// | 11    | "SkinTransform"  | Matrix34                      | 0     | 0     | identity |
/// | 12    | "SkinClusters"   | sg::SkinClusterAttribute array | 8 (elements 8) | 0 | empty |
///
/// "InputMesh", "SkinTransform" and "SkinClusters" affect both outputs,
/// whose "Vertices" are computed together, whichever is read. Without
/// clusters the outputs are copies of the input's positions and normals;
/// without a position or a normal set they keep their stored values.
///
/// Which normals each position's triangle corners use is kept as a map,
/// built once and reused until the mesh's topology changes: an edit
/// reported inside either index set, or other numbers of positions,
/// normals or indices than the map was built from. Index arrays fed by a
/// connection are read from its source, whose edits the node is not told
/// of: those are compared with the map's topology, index for index, on
/// every computation. The output buffers keep their allocation between
/// frames.
///
/// Indices and weights come from scene data: a corner that names a
/// position or a normal the mesh lacks, and a cluster entry that names a
/// missing position or has no weight, are skipped, with one warning each
/// time the number of skipped items changes.

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <cstddef>
#include <span>
#include <vector>

namespace db {
class IntArrayAttribute;
class Matrix34Attribute;
} // namespace db

namespace sg {

class MeshAttribute;
class SkinClusterAttribute;
class SkinClusterNode;
class VertexSetAttribute;

struct SkinClusterAttributes {
    enum : unsigned { InputMesh = 8, OutputVertices, OutputNormals, SkinTransform, SkinClusters };
    static constexpr DependencyRow Affects[] = {
        affects(InputMesh, InputMesh, OutputVertices, OutputNormals),
        affects(SkinTransform, SkinClusters, OutputVertices, OutputNormals),
    };
};

/// For each position of a mesh, the distinct normal numbers that the
/// triangle corners at that position use, in order of first use. The map
/// keeps the topology it was built from, to tell when it no longer fits.
class PositionNormalMap {
public:
    /// What a map is built from: the corners' position and normal numbers
    /// and the numbers of positions and normals of the mesh.
    struct Topology {
        std::span<const int> vertexIndices;
        std::span<const int> normalIndices;
        std::size_t positionCount = 0;
        std::size_t normalCount = 0;
    };

    /// Rebuilds the map: corner i adds normal normalIndices[i] to position
    /// vertexIndices[i]. Corners naming a position or a normal outside the
    /// counts, or without a normal number, are skipped; answers their number.
    std::size_t build(const Topology& topology);

    /// True when the map was built from a topology equal to `topology`, index
    /// for index.
    bool fits(const Topology& topology) const;
    /// True when the map was built from a topology of the same sizes as
    /// `topology` (as many positions, normals and indices).
    bool sizesFit(const Topology& topology) const;
    /// Number of positions the map has lists for.
    std::size_t positionCount() const { return m_positionCount; }
    /// The normal numbers of `position` (< positionCount()).
    std::span<const int> normalsOf(std::size_t position) const
    {
        return std::span<const int>(m_normals).subspan(m_start[position], m_start[position + 1] - m_start[position]);
    }

private:
    bool m_built = false;
    std::vector<int> m_vertexIndices;
    std::vector<int> m_normalIndices;
    std::size_t m_positionCount = 0;
    std::size_t m_normalCount = 0;
    /// Position p's normals are m_normals[m_start[p]] to m_normals[m_start[p + 1] - 1].
    std::vector<std::size_t> m_start;
    std::vector<int> m_normals;
};

class SkinClusterNodeDef : public NodeTypeDef<SkinClusterNode, NodeDef> {
public:
    /// The scene node's members, then the five rows above.
    SkinClusterNodeDef();
};

class SkinClusterNode : public Node, public SkinClusterAttributes {
    SG_NODE_TYPE_IDENTITY(SkinClusterNodeDef)

public:
    using ClusterArray = db::TypedAttributeArray<SkinClusterAttribute>;

    /// A null `def` means SkinClusterNode::Def.
    explicit SkinClusterNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The scene node's dependencies, then every input onto both outputs.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    /// An edit inside the input mesh's index sets marks the position-to-
    /// normals map for rebuilding; a cluster removed from "SkinClusters"
    /// dirties the outputs (removals start no dirty walk of their own).
    void onAttributeValueChanged(db::Attribute* attribute) override;

    MeshAttribute& getInputMesh() const { return *m_inputMesh; }
    VertexSetAttribute& getOutputVertices() const { return *m_outputVertices; }
    VertexSetAttribute& getOutputNormals() const { return *m_outputNormals; }
    db::Matrix34Attribute& getSkinTransform() const { return *m_skinTransform; }
    ClusterArray& getSkinClusters() const { return *m_skinClusters; }

    /// Number of times the position-to-normals map has been built.
    int getMapBuildCount() const { return m_mapBuildCount; }

protected:
    /// The scene node's rule, then, for the "Vertices" of either output,
    /// both outputs, each assigned in one change.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~SkinClusterNode(); }

    /// Adds every cluster's weighted share into the buffers; answers the
    /// number of cluster entries skipped.
    std::size_t accumulateClusters(const std::vector<float>& positions, const std::vector<float>& normals);
    /// Warns when the number of skipped items changed since the last report.
    void reportSkipped(std::size_t skipped);

    MeshAttribute* m_inputMesh = nullptr;
    VertexSetAttribute* m_outputVertices = nullptr;
    VertexSetAttribute* m_outputNormals = nullptr;
    db::Matrix34Attribute* m_skinTransform = nullptr;
    ClusterArray* m_skinClusters = nullptr;

    bool m_mapStale = true;
    PositionNormalMap m_map;
    std::size_t m_mapSkips = 0;
    int m_mapBuildCount = 0;
    /// Reused between computations, only ever enlarged.
    std::vector<float> m_positionBuffer;
    std::vector<float> m_normalBuffer;
    std::size_t m_reportedSkips = 0;
};

} // namespace sg
