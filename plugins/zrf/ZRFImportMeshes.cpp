/*
 * Turns the geometry of a ZRF model into scene meshes and mesh instances in two passes. The first
 * pass creates the objects and registers each under its ZRF id; the second looks those ids up to
 * link instances with bones, materials, meshes, skin clusters and textures. The links therefore
 * need all creating to be finished, including that of the bones, materials and clusters made
 * elsewhere. Mesh data is copied once into the mesh object, while an instance holds no copy and
 * takes its geometry through attribute connections.
 */
#include "plugins/zrf/ZRFImportMeshes.h"

#include "core/application/XScene.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XShapes.h"
#include "database/attributes/FloatAttribute.h"
#include "platform/zrf/ZRFDeformers.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/base/AttributeUnit.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/MeshNode.h"
#include "scenegraph/nodetypes/SkinClusterNode.h"

#include <algorithm>
#include <cmath>

namespace zrfplugin {

namespace {

// Attribute indices of the scene's node types.
constexpr int MaterialOutput = 17;
// Takes a single material, used when the geometry has no material groups.
constexpr int InstanceMaterial = 19;
// An array with one element per material group: member 0 takes the material, member 1 holds the
// group's face numbers.
constexpr int InstanceMaterialGroups = 20;
// An array of pairs: member 0 refers to the texture object, member 1 holds the UV set id.
constexpr int InstanceUvLookups = 21;

// Points become one run of x, y, z triples: (1, 2, 3) at scale 10 gives 10, 20, 30. Normals use
// this too but must pass scale 1, as they are directions and not lengths.
std::vector<float> flatten(const std::vector<ZR::XVector3>& points, float scale)
{
    std::vector<float> out;
    out.reserve(points.size() * 3);
    for (const ZR::XVector3& p : points) {
        out.push_back(p.x * scale);
        out.push_back(p.y * scale);
        out.push_back(p.z * scale);
    }
    return out;
}

std::vector<float> flatten(const std::vector<ZR::XVector2>& uvs)
{
    std::vector<float> out;
    out.reserve(uvs.size() * 2);
    for (const ZR::XVector2& uv : uvs) {
        out.push_back(uv.x);
        out.push_back(uv.y);
    }
    return out;
}

/// Triangles (a, b, c) as (c, b, a): the scene winds them the other way.
/// A negative index (a corner without coordinates) becomes 0.
std::vector<int> reversedTriangles(const std::vector<std::int32_t>& indices)
{
    // The division rounds down to whole triangles, so 7 indices give 6 and the odd one is dropped.
    // The indices 0, 1, 2, 3, 4, -1 come out as 2, 1, 0, 0, 4, 3.
    std::vector<int> out(indices.size() / 3 * 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        out[i] = std::max(indices[i + 2], 0);
        out[i + 1] = std::max(indices[i + 1], 0);
        out[i + 2] = std::max(indices[i], 0);
    }
    return out;
}

/// The UV slot holds `count` sets (each of pairs) with one index set each.
void resizeUvSets(sg::MeshAttribute& mesh, int count)
{
    // Both arrays get the same length because setUvSet addresses the values and the indices of a
    // set by one number. The element size of 2 tells that the flat values are read in pairs.
    KQX::XAttribute(&mesh.UvSets()).SetArraySize(count);
    KQX::XAttribute(&mesh.UvIndices()).SetArraySize(count);
    for (int s = 0; s < count; ++s)
        if (sg::VertexSetAttribute* set = mesh.UvSets().getElement(static_cast<unsigned>(s)))
            set->m_elementSize->setValue(2);
}

void setUvSet(sg::MeshAttribute& mesh, int index, const std::vector<ZR::XVector2>& uvs,
              const std::vector<int>& indices)
{
    // Expects resizeUvSets to have made the slots; a slot that can't be had is skipped.
    if (sg::VertexSetAttribute* set = mesh.UvSets().getElement(static_cast<unsigned>(index)))
        set->m_vertices->setValue(flatten(uvs));
    if (sg::IndexSetAttribute* set = mesh.UvIndices().getElement(static_cast<unsigned>(index)))
        set->m_indices->setValue(indices);
}

void copyPolygonMesh(const ZRF::XPolygonMesh& source, sg::MeshAttribute& mesh, float scale)
{
    mesh.Vertices().m_vertices->setValue(flatten(source.GetPoints(), scale));
    // Positions, normals and UVs all have their indices reversed by the same function. Reversing
    // only one of them would pair corners with the wrong normals or coordinates.
    mesh.VertexIndices().m_indices->setValue(reversedTriangles(source.GetPointIndices()));
    // A mesh without a normal set leaves the target's normals as they were.
    if (const ZRF::XVertexSet* normals = source.GetVertexSet(ZRF::XPolygonMesh::NormalSemantic)) {
        mesh.Normals().m_vertices->setValue(flatten(normals->values, 1.0f));
        mesh.NormalIndices().m_indices->setValue(reversedTriangles(normals->indices));
    }
    // The slots are sized by the count of sets, so a set that comes back null keeps its slot and
    // the later sets keep their numbers.
    resizeUvSets(mesh, source.GetNumUvSet());
    for (int s = 0; s < source.GetNumUvSet(); ++s)
        if (const ZRF::XUvSet* set = source.GetUvSet(s))
            setUvSet(mesh, s, set->values, reversedTriangles(set->indices));
}

/// The unit normal of the triangle of the first three corners, about
/// which they turn counter-clockwise (as the file winds its faces); the
/// z axis for a triangle without area.
ZR::XVector3 flatNormal(const std::vector<ZR::XVector3>& points, const std::vector<std::int32_t>& corners)
{
    // The caller must pass at least three corners whose indices lie within the points, as nothing
    // here checks them.
    const ZR::XVector3& a = points[static_cast<std::size_t>(corners[0])];
    const ZR::XVector3& b = points[static_cast<std::size_t>(corners[1])];
    const ZR::XVector3& c = points[static_cast<std::size_t>(corners[2])];
    const ZR::XVector3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    // The cross product of the edges from a. For (0,0,0), (1,0,0), (0,1,0) the edges are (1,0,0)
    // and (0,1,0), giving (0,0,1).
    const ZR::XVector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written as a negated comparison so that a NaN length also takes the fallback; the finite
    // check catches lengths that overflowed. Dividing by any of these would put unusable normals
    // into the mesh.
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 1.0f};
    return {n.x / length, n.y / length, n.z / length};
}

// Joins the per-face corner lists into single index runs. The runs are later cut into threes, so
// the faces must already be triangles, which is why createObjects triangulates the shape first.
void copyFaceMesh(const ZRF::XFaceMesh& source, sg::MeshAttribute& mesh, float scale)
{
    mesh.Vertices().m_vertices->setValue(flatten(source.GetPoints(), scale));
    // Normal indices run beside the vertex indices. When only some faces
    // carry normals, each of the others gets its flat normal, added to the
    // file's; a mesh whose faces carry none keeps no normals.
    const bool someNormals = std::any_of(source.GetFaces().begin(), source.GetFaces().end(),
                                         [](const ZRF::XFace& face) { return !face.normals.empty(); });
    // A copy, because flat normals are appended to it while the source stays unchanged.
    std::vector<ZR::XVector3> normalValues = source.GetNormals();
    std::vector<std::int32_t> vertices, normals;
    std::vector<std::vector<std::int32_t>> uvs(static_cast<std::size_t>(source.GetNumUvSets()));
    for (const ZRF::XFace& face : source.GetFaces()) {
        vertices.insert(vertices.end(), face.vertices.begin(), face.vertices.end());
        if (!face.normals.empty()) {
            normals.insert(normals.end(), face.normals.begin(), face.normals.end());
        } else if (someNormals) {
            // The index is taken before the normal is added, so it points at the new entry. With
            // 10 normals in the list, a triangle without its own gets 10, 10, 10 and the list
            // grows to 11. One shared index per face keeps this run as long as the vertex run.
            normals.insert(normals.end(), face.vertices.size(), static_cast<std::int32_t>(normalValues.size()));
            normalValues.push_back(flatNormal(source.GetPoints(), face.vertices));
        }
        // Bounded by both counts, as a face may list fewer sets than the mesh, or more.
        for (std::size_t s = 0; s < uvs.size() && s < face.uvs.size(); ++s)
            uvs[s].insert(uvs[s].end(), face.uvs[s].begin(), face.uvs[s].end());
    }
    // Written only after the loop, when the flat normals have been added; the indices refer to the
    // extended list.
    mesh.Normals().m_vertices->setValue(flatten(normalValues, 1.0f));
    mesh.VertexIndices().m_indices->setValue(reversedTriangles(vertices));
    mesh.NormalIndices().m_indices->setValue(reversedTriangles(normals));
    resizeUvSets(mesh, source.GetNumUvSets());
    for (int s = 0; s < source.GetNumUvSets(); ++s)
        setUvSet(mesh, s, source.GetTexCoords(s), reversedTriangles(uvs[static_cast<std::size_t>(s)]));
}

/// Makes sure the mesh has its position, normal and both index sets.
void ensureSets(sg::MeshAttribute& mesh)
{
    mesh.Vertices();
    mesh.Normals();
    mesh.VertexIndices();
    mesh.NormalIndices();
}

/// Connects `source` to `target` after taking away the target's input.
bool feed(db::Attribute& source, db::Attribute& target)
{
    KQX::XAttribute input(&target);
    // The target may already be driven, for instance by an earlier connection, and the new source
    // has to take its place. The result tells the caller whether the link was made.
    input.DisconnectInput();
    return input.ConnectInputTo(KQX::XAttribute(&source));
}

} // namespace

void ZRFImportMeshes::createObjects(const ZRF::XModel& model)
{
    float scale = 1.0f;
    // Converting the length 1 once gives a factor for all points, which saves a unit conversion
    // per coordinate.
    m_scene.ConvertUnits(sg::UnitLinear, KQX::ToInternalUnits, scale);
    std::vector<ZRF::XBase*> shapes;
    // The false asks for derived kinds as well, so face meshes and polygon meshes are both listed.
    model.List(shapes, ZRF::ShapeKind, false);
    for (ZRF::XBase* node : shapes) {
        auto* shape = dynamic_cast<ZRF::XShape*>(node);
        if (!shape)
            continue;
        // Has to come before the copying below, which reads the corners in threes. It changes the
        // shape held by the model.
        shape->Triangulate();
        const KQX::XObject object = m_scene.CreateObject(KQX::XMesh::TypeID);
        auto* mesh = dynamic_cast<sg::MeshNode*>(object.getNode());
        if (!mesh)
            continue;
        KQX::XObject(object).SetName(ZRFFileImporter::nodeName(*shape) + L"_Mesh");
        // Registered under the shape's id, so that the instances can find their mesh in the second
        // pass.
        m_importer.registerObject(shape->GetID(), object.ObjectID(), RegistryCategory::Objects);
        // A shape of neither type still ends up as a named and registered mesh object, with no
        // geometry copied.
        if (const auto* faces = dynamic_cast<const ZRF::XFaceMesh*>(shape))
            copyFaceMesh(*faces, mesh->getMesh(), scale);
        else if (const auto* polygons = dynamic_cast<const ZRF::XPolygonMesh*>(shape))
            copyPolygonMesh(*polygons, mesh->getMesh(), scale);
    }
}

void ZRFImportMeshInstances::createObjects(const ZRF::XModel& model)
{
    // Drops the pairs of an earlier run, whose instance pointers belong to that run's model.
    m_instances.clear();
    for (const ZRF::XObjectInstance* instance : model.GetObjectInstances()) {
        const ZRF::XShape* geometry = instance->GetGeometry();
        // Only instances with a face or polygon mesh get past this point, which is why
        // connectObjects can dereference the geometry without a test.
        if (!geometry || !(geometry->IsKind(ZRF::FaceMeshKind) || geometry->IsKind(ZRF::PolygonMeshKind)))
            continue;
        KQX::XObject object = m_scene.CreateObject(KQX::XMeshInstance::TypeID);
        if (!object.IsValid())
            continue;
        object.SetName(ZRFFileImporter::nodeName(*geometry));
        // Kept in a category of its own, apart from the objects category where meshes, materials
        // and bones are looked up.
        m_importer.registerObject(instance->GetID(), object.ObjectID(), RegistryCategory::MeshInstances);
        // The pointer is borrowed from the model, which must stay alive until connectObjects has
        // run.
        m_instances.emplace_back(object.ObjectID(), instance);
    }
}

void ZRFImportMeshInstances::connectObjects(const ZRF::XModel&)
{
    for (const auto& [objectId, instance] : m_instances) {
        KQX::XObject object = m_scene.Object(objectId);
        const ZRF::XShape& geometry = *instance->GetGeometry();
        if (const ZRF::XBone* bone = instance->GetParentBone()) {
            // A negative result means the bone was not registered; the instance then keeps the
            // parent it has.
            const int parent = m_importer.findObject(bone->GetID(), RegistryCategory::Objects);
            if (parent >= 0)
                object.SetParent(m_scene.Object(parent));
        }
        connectMaterials(object, geometry);
        const int mesh = m_importer.findObject(geometry.GetID(), RegistryCategory::Objects);
        // Without a registered mesh the instance stays without geometry, but its materials and
        // texture lookups are still set up.
        if (mesh >= 0)
            connectDeformedMesh(m_scene.Object(mesh), object, geometry);
        connectUvLookups(object, geometry);
    }
}

void ZRFImportMeshInstances::connectMaterials(KQX::XObject& instance, const ZRF::XShape& geometry)
{
    // A material without a scene object is warned about; one that was not
    // imported at all only when it belongs to a group.
    const auto materialOf = [this](const ZRF::XBase* material, bool warnUnregistered, KQX::XObject& out) {
        // Having no material is normal and passes without a warning.
        if (!material)
            return false;
        const int id = m_importer.findObject(material->GetID(), RegistryCategory::Objects);
        if (id < 0 && !warnUnregistered)
            return false;
        // The id is tested first so that a negative one never reaches the scene. The output may be
        // overwritten by an invalid object on failure, so callers use it only when the result is
        // true.
        if (id < 0 || !(out = m_scene.Object(id)).IsValid()) {
            sg::logWarning(L"ZRF file '%ls': Unable to find a material for the ZRF material %ls. It may not be "
                           L"supported.",
                           m_importer.filePath().c_str(), ZRFFileImporter::nodeName(*material).c_str());
            return false;
        }
        return true;
    };
    KQX::XObject material;
    if (!geometry.HasMaterialGroups()) {
        if (materialOf(geometry.GetMaterial(), false, material))
            KQX::XAttribute(instance, InstanceMaterial).ConnectInputTo(KQX::XAttribute(material, MaterialOutput));
        return;
    }
    KQX::XAttribute groups(instance, InstanceMaterialGroups);
    if (!groups.IsValid())
        return;
    // The array needs its full length before the loop addresses its elements by group number.
    groups.SetArraySize(geometry.GetNumMaterialGroups());
    for (int i = 0; i < geometry.GetNumMaterialGroups(); ++i) {
        const KQX::XAttribute group = groups.Attribute(i);
        if (materialOf(geometry.GetMaterial(i), true, material))
            group.Attribute(0).ConnectInputTo(KQX::XAttribute(material, MaterialOutput));
        // The faces are written even when the group's material was not found, so the grouping
        // itself is kept. The local vector holds the data during the call.
        const std::vector<std::int32_t> faces = geometry.GetFaces(i);
        KQX::XAttribute(group.Attribute(1)).SetInteger(faces.data(), static_cast<unsigned>(faces.size()));
    }
}

void ZRFImportMeshInstances::connectDeformedMesh(const KQX::XObject& mesh, KQX::XObject& instance,
                                                 const ZRF::XShape& geometry)
{
    auto* meshNode = dynamic_cast<sg::MeshNode*>(mesh.getNode());
    auto* instanceNode = dynamic_cast<sg::MeshInstanceNode*>(instance.getNode());
    if (!meshNode || !instanceNode)
        return;
    sg::MeshAttribute& source = meshNode->getMesh();
    // These two pointers mark the current end of the deformer chain, starting at the mesh's own
    // sets. With clusters A and B the data runs mesh, A, B, instance; if B has no scene object,
    // the instance takes A's outputs.
    db::Attribute* positions = &source.Vertices();
    db::Attribute* normals = &source.Normals();

    // Each skin cluster of the queue takes the positions and normals the
    // one before gave; the instance shows the last one's outputs.
    const std::vector<ZRF::XDeformer*> queue = geometry.GetDeformerQueue();
    for (const ZRF::XDeformer* deformer : queue) {
        const int id = m_importer.findObject(deformer->GetID(), RegistryCategory::Objects);
        const KQX::XSkinCluster skin(id >= 0 ? m_scene.Object(id) : KQX::XObject());
        auto* skinNode = skin.IsValid() ? dynamic_cast<sg::SkinClusterNode*>(skin.getNode()) : nullptr;
        // A deformer that was not imported, or is no skin cluster, drops out and the chain
        // continues past it.
        if (!skinNode)
            continue;
        // The whole mesh is connected first, and the positions and normals are then redirected one
        // by one. In the other order the whole connection could replace the finer ones.
        KQX::XAttribute(&skinNode->getInputMesh()).ConnectInputTo(KQX::XAttribute(&source));
        KQX::XObject(skin).SetParent(instance);
        // The chain moves on only if the link was made. Otherwise the next cluster would take
        // outputs that never received this input. Positions and normals advance independently.
        if (feed(*positions, skinNode->getInputMesh().Vertices()))
            positions = &skinNode->getOutputVertices();
        if (feed(*normals, skinNode->getInputMesh().Normals()))
            normals = &skinNode->getOutputNormals();
    }

    sg::MeshAttribute& shown = instanceNode->getMesh();
    // Everything that deformation leaves alone, such as the indices and UVs, reaches the instance
    // through this connection.
    KQX::XAttribute(&shown).ConnectInputTo(KQX::XAttribute(&source));
    const int uvSets = static_cast<int>(source.UvSets().getAttributeCount());
    // The instance's UV arrays must have as many elements as the mesh's; they are resized only
    // when the set counts differ.
    if (static_cast<int>(shown.UvSets().getAttributeCount()) != uvSets) {
        KQX::XAttribute(&shown.UvSets()).SetArraySize(uvSets);
        KQX::XAttribute(&shown.UvIndices()).SetArraySize(static_cast<int>(source.UvIndices().getAttributeCount()));
    }
    ensureSets(shown);
    // Without deformers the whole-mesh connection is enough. With a queue, the end of the chain
    // replaces the positions and normals, which are the mesh's own if every cluster was skipped.
    if (!queue.empty()) {
        feed(*positions, shown.Vertices());
        feed(*normals, shown.Normals());
    }
}

void ZRFImportMeshInstances::connectUvLookups(KQX::XObject& instance, const ZRF::XShape& geometry)
{
    const ZRF::XAttribute* uvSetIds = geometry.GetAttribute("uv_set_ids");
    const ZRF::XAttribute* textures = geometry.GetAttribute("texture_placement_nodes");
    // The two lists run in parallel, entry i of one belonging to entry i of the other. If one is
    // absent or the lengths differ there is no pairing to rely on, so no lookup is made.
    if (!uvSetIds || !textures || uvSetIds->NumElements() != textures->NumElements())
        return;
    KQX::XAttribute lookups(instance, InstanceUvLookups);
    for (int i = 0; i < textures->NumElements(); ++i) {
        // The list's values are ZRF node ids, which the registry turns into scene object ids.
        const int texture =
            m_importer.findObject(static_cast<std::uint32_t>(textures->Get(i)), RegistryCategory::Objects);
        if (texture < 0) {
            sg::logWarning(L"ZRF file '%ls': Unable to find the texture node of a texture to UV set mapping in %ls.",
                           m_importer.filePath().c_str(), instance.Name().c_str());
            continue;
        }
        // Entries are added only for textures that were found, so the array can be shorter than
        // the list.
        lookups.AddAttribute();
        const KQX::XObject textureObject = m_scene.Object(texture);
        if (!textureObject.IsValid())
            continue;
        // The new entry is the last one, not number i: if the second of three textures is not
        // found, the third one lands at index 1.
        const KQX::XAttribute lookup = lookups.Attribute(lookups.ArraySize() - 1);
        KQX::XAttribute(lookup.Attribute(0)).SetObjectRef(textureObject);
        KQX::XAttribute(lookup.Attribute(1)).SetInteger(uvSetIds->Get(i));
    }
}

} // namespace zrfplugin
