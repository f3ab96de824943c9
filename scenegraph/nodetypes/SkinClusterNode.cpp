/*
 * Skins the input mesh whenever either output's "Vertices" is read. compute() first makes sure
 * that the position-to-normals map fits the mesh, then zeroes two member buffers, lets
 * accumulateClusters() add every cluster's share into them, renormalises the normals and stores
 * both outputs. The map has to be current before the clusters are added, because their inner loop
 * takes normal numbers from it without checking them. onAttributeValueChanged() connects edits to
 * this path: it sets the stale flag that the next compute() consumes.
 */
#include "scenegraph/nodetypes/SkinClusterNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/changes/Database.h"
#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/attributes/DeformationTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/nodetypes/VertexTriples.h"
#include "scenegraph/scene/Scene.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <algorithm>
#include <memory>

namespace sg {

namespace {

/// `m` inverted by KQP::Matrix34::invert; a singular matrix stays as it is.
KQP::Matrix34 inverseOrSelf(const KQP::Matrix34& m)
{
    KQP::Matrix34 inverse(m);
    inverse.invert();
    return inverse;
}

/// The matrix that turns normals with `m`: the transpose of the inverse of
/// its 3x3 part (the part itself when singular), with no translation.
KQP::Matrix34 normalMatrix(const KQP::Matrix34& m)
{
    KQP::Matrix34 turn(m);
    // With the translation zeroed before the inversion, the inverse has none either, and the
    // transpose has only the 3x3 part to deal with. A scale of (2, 1, 1) gives (0.5, 1, 1): the
    // normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface direction (1, -1,
    // 0), which the scale turns into (2, -1, 0).
    turn.translation().setToZero();
    turn.invert();
    turn.transpose3x3();
    return turn;
}

} // namespace

std::size_t PositionNormalMap::build(const Topology& topology)
{
    m_built = true;
    // The spans only view the caller's arrays, so the numbers are copied for later calls of fits()
    // to compare with.
    m_vertexIndices.assign(topology.vertexIndices.begin(), topology.vertexIndices.end());
    m_normalIndices.assign(topology.normalIndices.begin(), topology.normalIndices.end());
    m_positionCount = topology.positionCount;
    m_normalCount = topology.normalCount;

    // The corners of one position lie scattered over the index array, so they are gathered per
    // position first and packed into one array afterwards.
    std::vector<std::vector<int>> lists(m_positionCount);
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < m_vertexIndices.size(); ++i) {
        const int position = m_vertexIndices[i];
        // A corner beyond the end of the normal indices gets -1 and is skipped by the test below.
        // Surplus normal indices are neither used nor counted.
        const int normal = i < m_normalIndices.size() ? m_normalIndices[i] : -1;
        if (position < 0 || std::size_t(position) >= m_positionCount || normal < 0 ||
            std::size_t(normal) >= m_normalCount) {
            ++skipped;
            continue;
        }
        std::vector<int>& list = lists[std::size_t(position)];
        // Each normal enters a position's list once. If six corners at a position share normal 4
        // and it were listed six times, the position's weight would count sixfold in that normal.
        if (std::find(list.begin(), list.end(), normal) == list.end())
            list.push_back(normal);
    }
    // One entry more than there are positions, so that normalsOf() can read the end of the last
    // list. Lists {2}, {}, {0, 1} give starts 0, 1, 1, 3 and normals 2, 0, 1; an empty list has
    // equal start and end.
    m_start.assign(m_positionCount + 1, 0);
    m_normals.clear();
    for (std::size_t p = 0; p < lists.size(); ++p) {
        m_normals.insert(m_normals.end(), lists[p].begin(), lists[p].end());
        m_start[p + 1] = m_normals.size();
    }
    return skipped;
}

bool PositionNormalMap::fits(const Topology& topology) const
{
    // The sizes go first: they are cheap to compare and spare the walk over the indices when they
    // differ.
    return sizesFit(topology) && std::ranges::equal(m_vertexIndices, topology.vertexIndices) &&
           std::ranges::equal(m_normalIndices, topology.normalIndices);
}

bool PositionNormalMap::sizesFit(const Topology& topology) const
{
    // Without m_built, a map never built would match an empty mesh, as all its sizes are 0.
    return m_built && m_positionCount == topology.positionCount && m_normalCount == topology.normalCount &&
           m_vertexIndices.size() == topology.vertexIndices.size() &&
           m_normalIndices.size() == topology.normalIndices.size();
}

SkinClusterNodeDef::SkinClusterNodeDef()
{
    addCompound(new MeshAttributeDef(L"InputMesh", DefinitionByReference), SkinClusterNode::InputMesh);
    addCompound(new VertexSetAttributeDef(L"OutputVertices", 0), SkinClusterNode::OutputVertices);
    addCompound(new VertexSetAttributeDef(L"OutputNormals", 0), SkinClusterNode::OutputNormals);
    addMatrix34(L"SkinTransform", SkinClusterNode::SkinTransform, 0, 0, KQP::Matrix34(1));
    auto element = std::make_unique<SkinClusterAttributeDef>(std::wstring(), DefinitionByReference);
    auto clusters = std::make_unique<db::TypedAttributeArrayDef<SkinClusterAttribute>>(L"SkinClusters", element.get(),
                                                                                       DefinitionByReference, 0, false);
    element.release(); // owned by the array definition from here
    addAttributeDef(clusters.release(), SkinClusterNode::SkinClusters);
}

// The base constructor runs first and creates the children that these pointers are taken from. A
// definition passed in must therefore have the same attributes at the same indices.
SkinClusterNode::SkinClusterNode(const std::wstring& name, NodeDef* def, bool loading)
    : Node(name, def ? def : &Def, loading), m_inputMesh(typedChild<MeshAttribute>(*this, InputMesh)),
      m_outputVertices(typedChild<VertexSetAttribute>(*this, OutputVertices)),
      m_outputNormals(typedChild<VertexSetAttribute>(*this, OutputNormals)),
      m_skinTransform(getAttribute(SkinTransform)->asMatrix34()),
      m_skinClusters(typedChild<ClusterArray>(*this, SkinClusters))
{
}

bool SkinClusterNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitSkinClusterNode(this); }
bool SkinClusterNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitSkinClusterNode(this); }

void SkinClusterNode::getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const
{
    Node::getAffectedAttributes(attribute, out);
    // The rows name their inputs as index ranges, such as SkinTransform to SkinClusters, so
    // reordering the enum could turn one round; this stops the build if it does.
    static_assert(dependencyRangesOrdered(Affects), "a dependency range runs backwards");
    appendAffected(*this, Affects, attribute, out);
}

void SkinClusterNode::onAttributeValueChanged(db::Attribute* attribute)
{
    Node::onAttributeValueChanged(attribute);
    const db::Database* database = getDatabase();
    // This matches the array itself, not an edit inside one of its clusters. Without a database,
    // or while it or the scene is being cleared, the outputs are left alone.
    if (attribute == m_skinClusters && database && !database->isClearing() && !database->hasFlag(SceneClearing))
        dirtyComputedOutputs();
    // The change may be reported for an attribute deep inside the index sets, so the walk climbs
    // through the parents. An edit to a position reaches the input mesh without meeting the index
    // sets and keeps the map.
    for (const db::Attribute* a = attribute; a && a != m_inputMesh && a != this; a = a->getParentAttribute())
        if (a == m_inputMesh->m_indexSets) {
            m_mapStale = true;
            return;
        }
}

void SkinClusterNode::compute(db::Attribute* attribute)
{
    Node::compute(attribute);
    if (attribute != m_outputVertices->m_vertices && attribute != m_outputNormals->m_vertices)
        return;
    if (!m_inputMesh->hasVertices() || !m_inputMesh->hasNormals())
        return;
    const std::vector<float>& positions = m_inputMesh->Vertices().m_vertices->getValue();
    const std::vector<float>& normals = m_inputMesh->Normals().m_vertices->getValue();
    // This case comes before the test for empty arrays, so without clusters even empty arrays are
    // copied to the outputs.
    if (m_skinClusters->size() == 0) {
        m_outputVertices->m_vertices->setValue(positions);
        m_outputNormals->m_vertices->setValue(normals);
        return;
    }
    if (positions.empty() || normals.empty())
        return;

    db::IntArrayAttribute* vertexIndices = m_inputMesh->VertexIndices().m_indices;
    db::IntArrayAttribute* normalIndices = m_inputMesh->NormalIndices().m_indices;
    // Three floats make one triple: 12 floats are 4 positions, and an incomplete triple at the end
    // is not counted.
    const PositionNormalMap::Topology topology{vertexIndices->getValue(), normalIndices->getValue(),
                                               positions.size() / 3, normals.size() / 3};
    // Unconnected arrays report their edits through m_mapStale, so comparing sizes is enough for
    // them. Two corners swapped in a connected source leave the sizes equal, and only the full
    // comparison notices.
    const bool readFromConnection = Scene::getInputAttribute(vertexIndices) || Scene::getInputAttribute(normalIndices);
    if (m_mapStale || !(readFromConnection ? m_map.fits(topology) : m_map.sizesFit(topology))) {
        // The count of skipped corners is kept because build() does not run on every computation,
        // while the report below needs the full total each time.
        m_mapSkips = m_map.build(topology);
        m_mapStale = false;
        ++m_mapBuildCount;
    }

    // The clusters add to these buffers, so whatever the previous computation left must be zeroed
    // first.
    m_positionBuffer.assign(positions.size(), 0.0f);
    m_normalBuffer.assign(normals.size(), 0.0f);
    const std::size_t entrySkips = accumulateClusters(positions, normals);
    reportSkipped(m_mapSkips + entrySkips);
    // Runs after the last cluster has added its share: a normal used by several positions sums up
    // all their weights and is not of unit length until now.
    normaliseTriples(m_normalBuffer);
    m_outputVertices->m_vertices->setValue(m_positionBuffer);
    m_outputNormals->m_vertices->setValue(m_normalBuffer);
}

std::size_t SkinClusterNode::accumulateClusters(const std::vector<float>& positions, const std::vector<float>& normals)
{
    const KQP::Matrix34& toInfluences = (*m_skinTransform)();
    const KQP::Matrix34 toMesh = inverseOrSelf(toInfluences);
    // Positions the map has no list for are positions the mesh lacks.
    const std::size_t positionCount = std::min(positions.size() / 3, m_map.positionCount());
    const float* bindPositions = positions.data();
    const float* bindNormals = normals.data();
    float* skinnedPositions = m_positionBuffer.data();
    float* turnedNormals = m_normalBuffer.data();
    std::size_t skipped = 0;
    for (unsigned c = 0, n = m_skinClusters->size(); c < n; ++c) {
        SkinClusterAttribute& cluster = *m_skinClusters->getElement(c);
        // With an identity "SkinTransform", an inverse bind pose that moves by (-5, 0, 0) and a
        // transform that moves by (7, 0, 0), the point (6, 0, 0) goes to (1, 0, 0) and on to (8,
        // 0, 0).
        const KQP::Matrix34 skin = toInfluences * (*cluster.m_inverseBindPose)() * (*cluster.m_transform)() * toMesh;
        const KQP::Matrix34 turn = normalMatrix(skin);
        const std::vector<int>& indices = cluster.m_vertexIndices->getValue();
        const std::vector<float>& weights = cluster.m_vertexWeights->getValue();
        // Five indices with three weights give three entries and two skipped ones; surplus weights
        // are ignored without being counted.
        const std::size_t entries = std::min(indices.size(), weights.size());
        skipped += indices.size() - entries;
        for (std::size_t j = 0; j < entries; ++j) {
            const int v = indices[j];
            if (v < 0 || std::size_t(v) >= positionCount) {
                ++skipped;
                continue;
            }
            const float w = weights[j];
            KQP::Vector3 moved;
            skin.transformPoint(tripleAt(bindPositions, std::size_t(v)), moved);
            // Shares add up, so a position that a cluster lists twice receives both weights.
            addToTriple(skinnedPositions, std::size_t(v), moved * w);
            // These numbers need no range test: build() dropped those outside the normal count,
            // and compute() checked that the count still holds.
            for (const int normal : m_map.normalsOf(std::size_t(v))) {
                KQP::Vector3 turned;
                turn.rotateVector(tripleAt(bindNormals, std::size_t(normal)), turned);
                addToTriple(turnedNormals, std::size_t(normal), turned * w);
            }
        }
    }
    return skipped;
}

void SkinClusterNode::reportSkipped(std::size_t skipped)
{
    // Totals of 5, 5, 0, 5 warn at the first and the last: the drop to 0 is stored silently, which
    // lets the same number be reported again.
    if (skipped != m_reportedSkips && skipped > 0)
        logWarning(L"'%ls' skips %zu skin entries or triangle corners that name positions or normals its mesh "
                   L"lacks, or that have no weight",
                   getName().c_str(), skipped);
    m_reportedSkips = skipped;
}

} // namespace sg
