/*
 * Computes smooth normals by adding up unit face normals. When "InputMesh" changes, the dependency
 * table reports "OutputNormals" as affected, and the computation then refills the output's
 * "Vertices" from the input's positions and two index lists. The members found at construction are
 * used throughout, and the skip count of the last run is kept to decide whether to log again.
 * Directions already stored in the input's normal set are not read; only its size matters.
 */
#include "scenegraph/nodetypes/ComputeNormalsNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/changes/Database.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/nodetypes/VertexTriples.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>

namespace sg {

ComputeNormalsNodeDef::ComputeNormalsNodeDef()
{
    addCompound(new MeshAttributeDef(L"InputMesh", 0), ComputeNormalsNode::InputMesh);
    addCompound(new VertexSetAttributeDef(L"OutputNormals", DefinitionByReference), ComputeNormalsNode::OutputNormals);
}

// The two child pointers are looked up once, after the Node base has been constructed with its
// definition.
ComputeNormalsNode::ComputeNormalsNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading), m_inputMesh(typedChild<MeshAttribute>(*this, InputMesh)),
      m_outputNormals(typedChild<VertexSetAttribute>(*this, OutputNormals))
{
}

bool ComputeNormalsNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitComputeNormalsNode(this); }
bool ComputeNormalsNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitComputeNormalsNode(this); }

void ComputeNormalsNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    // Checked while compiling, since the table is constexpr.
    static_assert(dependencyRangesOrdered(Affects), "a dependency range runs backwards");
    appendAffected(*this, Affects, attribute, out);
}

void ComputeNormalsNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_outputNormals->m_vertices)
        return;

    if (!m_inputMesh->hasVertices() || !m_inputMesh->hasNormals()) {
        // The accessors create the sets the mesh lacks, empty: one change.
        db::ChangeBlock block(getDatabase(), L"Complete the input mesh");
        // Called for their side effect alone; the returned references are dropped.
        m_inputMesh->Vertices();
        m_inputMesh->VertexIndices();
        m_inputMesh->Normals();
        m_inputMesh->NormalIndices();
    }
    const std::vector<int>& vertexIndices = m_inputMesh->VertexIndices().m_indices->getValue();
    const std::vector<int>& normalIndices = m_inputMesh->NormalIndices().m_indices->getValue();
    const std::vector<float>& positions = m_inputMesh->Vertices().m_vertices->getValue();
    const std::vector<float>& normals = m_inputMesh->Normals().m_vertices->getValue();
    if (normals.empty() || normalIndices.empty())
        return;

    // Sized from the input's normal set, so the output has the same number of floats.
    std::vector<float> sums(normals.size(), 0.0f);
    const float* points = positions.data();
    float* normalSums = sums.data();
    const std::size_t positionCount = positions.size() / 3;
    const std::size_t normalCount = normals.size() / 3;
    const std::size_t triangleCount = normalIndices.size() / 3;
    // Triangles past the position corners have no positions at all.
    const std::size_t usable = std::min(triangleCount, vertexIndices.size() / 3);
    // With 12 normal indices and 9 vertex indices, 4 triangles shrink to 3 usable ones and the
    // count starts at 1.
    std::size_t skipped = triangleCount - usable;
    for (std::size_t t = 0; t < usable; ++t) {
        const int* corners = vertexIndices.data() + 3 * t;
        const int* normalCorners = normalIndices.data() + 3 * t;
        // Must precede the reads and additions below, which go through raw pointers.
        if (!cornersBelow(corners, positionCount) || !cornersBelow(normalCorners, normalCount)) {
            ++skipped;
            continue;
        }
        const KQP::Vector3 p0 = tripleAt(points, std::size_t(corners[0]));
        const KQP::Vector3 e1 = tripleAt(points, std::size_t(corners[1])) - p0;
        const KQP::Vector3 e2 = tripleAt(points, std::size_t(corners[2])) - p0;
        KQP::Vector3 face;
        // The operand order picks the side: corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1).
        // Swapping e2 and e1 would flip the normals.
        face.cross(e2, e1);
        // Scaling to unit length before adding is what removes the influence of area.
        face.normalise();
        for (int corner = 0; corner < 3; ++corner)
            addToTriple(normalSums, std::size_t(normalCorners[corner]), face);
    }
    if (skipped != m_reportedSkips && skipped > 0)
        logWarning(L"'%ls' skips %zu triangles of its input mesh that name positions or normals the mesh lacks",
                   getName().c_str(), skipped);
    // Stored even when 0, so counts of 2, 2, 0, 2 warn on the first and last run.
    m_reportedSkips = skipped;

    normaliseTriples(sums);
    m_outputNormals->m_vertices->setValue(sums);
}

} // namespace sg
