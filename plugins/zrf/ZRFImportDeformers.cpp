/*
 * Turns the deformers of a ZRF model into scene nodes. Skin clusters need both passes: the first
 * creates and registers each node and remembers it with its ZRF source in m_clusters, and the
 * second fills in weights and matrices from that list and then empties it. The joints are looked
 * up in the importer's registry, so they must have been registered before the second pass starts.
 * Blend shapes are finished after the first pass.
 */
#include "plugins/zrf/ZRFImportDeformers.h"

#include "core/application/XScene.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XJoint.h"
#include "core/values/XMatrix.h"
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFGeometry.h"
#include "scenegraph/attributes/MeshTypes.h"

namespace zrfplugin {

namespace {

// Attribute indices of the skin cluster node type and its cluster elements.
constexpr int SkinTransform = 11;
constexpr int SkinClusters = 12;
// The enumerators index both the members array and the child attributes of a cluster element, so
// their order must match the node type's.
enum ClusterMember { Transform = 0, InverseBindPose, VertexIndices, VertexWeights };

// Takes three of every four elements: 0 to 2, 4 to 6 and 8 to 10 fill the first three vectors, and
// 12 to 14 the fourth. Whatever 3, 7, 11 and 15 hold is dropped.
KQX::XMatrix toMatrix(const ZR::XMatrix& m)
{
    return KQX::XMatrix(KQX::XVector3(m[0], m[1], m[2]), KQX::XVector3(m[4], m[5], m[6]),
                        KQX::XVector3(m[8], m[9], m[10]), KQX::XVector3(m[12], m[13], m[14]));
}

/// The shape the cluster deforms, when it is one.
const ZRF::XShape* affectedShape(const ZRF::XSkinCluster& cluster)
{
    const ZRF::XBase* affected = cluster.GetAffected();
    // Null covers both a cluster that affects nothing and one that affects something other than a
    // shape; both callers then leave their part of the skin cluster unset.
    return affected && affected->IsKind(ZRF::ShapeKind) ? dynamic_cast<const ZRF::XShape*>(affected) : nullptr;
}

} // namespace

void ZRFImportSkinClusters::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> nodes;
    model.List(nodes, ZRF::SkinClusterKind, false);
    for (const ZRF::XBase* node : nodes) {
        const auto* cluster = dynamic_cast<const ZRF::XSkinCluster*>(node);
        if (!cluster || !node->IsKind(ZRF::DeformerKind))
            continue;
        KQX::XObject skin = m_scene.CreateObject(KQX::XSkinCluster::TypeID);
        auto* skinNode = dynamic_cast<sg::SkinClusterNode*>(skin.getNode());
        if (!skinNode)
            continue;
        skin.SetName(ZRFFileImporter::nodeName(*node));
        sg::MeshAttribute& input = skinNode->getInputMesh();
        input.Vertices();
        input.Normals();
        input.VertexIndices();
        input.NormalIndices();
        // The result is not checked: if the id is already taken, lookups keep finding the earlier
        // object, while this one is still connected through m_clusters.
        m_importer.registerObject(node->GetID(), skin.ObjectID(), RegistryCategory::Objects);
        // The pointer leads into the importer's model, which therefore must not be reset before
        // the second pass.
        m_clusters.emplace_back(skin.ObjectID(), cluster);
    }
}

void ZRFImportSkinClusters::connectObjects(const ZRF::XModel&)
{
    // Works from the remembered pairs, not from the model, so only nodes that passed the checks in
    // createObjects are handled.
    for (const auto& [objectId, cluster] : m_clusters) {
        const KQX::XObject skin = m_scene.Object(objectId);
        importInfluences(skin, *cluster);
        importSkinTransform(skin, *cluster);
    }
    m_clusters.clear();
}

void ZRFImportSkinClusters::importInfluences(const KQX::XObject& skin, const ZRF::XSkinCluster& cluster)
{
    if (!affectedShape(cluster))
        return;
    KQX::XAttribute clusters(skin, SkinClusters);
    // The array is sized once up front, so element i belongs to influence i.
    clusters.SetArraySize(cluster.GetNumInfluences());
    for (int i = 0; i < cluster.GetNumInfluences(); ++i) {
        const ZRF::XBone* bone = cluster.GetInfluence(i);
        if (!bone)
            break;
        const KQX::XAttribute element = clusters.Attribute(i);
        KQX::XAttribute members[4];
        for (int m = 0; m < 4; ++m)
            members[m] = element.Attribute(m);
        if (!members[Transform].IsValid() || !members[InverseBindPose].IsValid() ||
            !members[VertexIndices].IsValid() || !members[VertexWeights].IsValid())
            break;

        // Splits the pairs into two parallel arrays: vertex 3 with 0.5 and vertex 8 with 0.25
        // become {3, 8} and {0.5, 0.25}. Entries at the same position belong together, so both
        // must be filled in the same order.
        const std::vector<ZRF::XClusterWeight> weights = cluster.GetClusterWeights(i);
        std::vector<int> vertices;
        KQutils::Vector<float> values;
        for (const ZRF::XClusterWeight& weight : weights) {
            vertices.push_back(weight.vertex);
            values.push_back(weight.weight);
        }
        members[VertexIndices].SetInteger(vertices.data(), static_cast<unsigned>(vertices.size()));
        members[VertexWeights].SetFloat(values);

        const ZR::XMatrix bind = bone->GetWorld(true);
        KQX::XMatrix world = toMatrix(bind);
        // Inverted before the unit conversion, then converted like the matrix itself. The two
        // still match: an unrotated bone at X 2 has -2 in its inverse, and a length factor of 10
        // makes them 20 and -20.
        KQX::XMatrix inverse = toMatrix(bind.Inverse());
        m_scene.ConvertUnits(KQX::ToInternalUnits, world);
        m_scene.ConvertUnits(KQX::ToInternalUnits, inverse);
        // Written before the joint is looked up, so the bind pose remains as the value when there
        // is no joint to connect.
        members[Transform].SetMatrix(world);
        members[InverseBindPose].SetMatrix(inverse);

        const int jointId = m_importer.findObject(bone->GetID(), RegistryCategory::Objects);
        // An id of -1 becomes an empty object, which the validity test below turns away.
        const KQX::XJoint joint(jointId >= 0 ? m_scene.Object(jointId) : KQX::XObject());
        if (joint.IsValid() && joint.WorldMatrix().IsValid())
            members[Transform].ConnectInputTo(joint.WorldMatrix());
    }
}

void ZRFImportSkinClusters::importSkinTransform(const KQX::XObject& skin, const ZRF::XSkinCluster& cluster)
{
    KQX::XAttribute transform(skin, SkinTransform);
    const ZRF::XShape* shape = affectedShape(cluster);
    if (!transform.IsValid() || !shape)
        return;
    const std::vector<ZRF::XObjectInstance*> instances = shape->GetObjectInstances();
    // Only the first instance counts: a shape placed under several bones takes the matrix of the
    // first one's parent. Without an instance or a parent bone the attribute keeps its value.
    const ZRF::XBone* bone = instances.empty() ? nullptr : instances.front()->GetParentBone();
    if (!bone)
        return;
    // In the scene's internal length unit, as the cluster matrices are.
    KQX::XMatrix world = toMatrix(bone->GetWorld(false));
    m_scene.ConvertUnits(KQX::ToInternalUnits, world);
    transform.SetMatrix(world);
}

void ZRFImportBlendShapes::createObjects(const ZRF::XModel& model)
{
    std::vector<ZRF::XBase*> nodes;
    model.List(nodes, ZRF::BlendShapeKind, false);
    for (const ZRF::XBase* node : nodes) {
        if (!node->IsKind(ZRF::DeformerKind) || !dynamic_cast<const ZRF::XBlendShape*>(node))
            continue;
        KQX::XObject shape = m_scene.CreateObject(KQX::XBlendShape::TypeID);
        if (!shape.IsValid())
            continue;
        shape.SetName(ZRFFileImporter::nodeName(*node));
        // Registered in the same category as the skin clusters, so later lookups by ZRF id can
        // find the shape; no list is kept, as the second pass does nothing here.
        m_importer.registerObject(node->GetID(), shape.ObjectID(), RegistryCategory::Objects);
    }
}

} // namespace zrfplugin
