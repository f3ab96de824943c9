/*
 * Loads, saves, checks and triangulates the shapes of a model and the instances that place them.
 * Reading fills the members with raw indices and ids; `resolveReferences` then checks them against
 * the points, values, faces and nodes they name. `Triangulate` and the group code index without
 * bounds checks, so they depend on those checks having passed, and on later edits through the
 * mutable accessors keeping the same rules. Each mesh reads and writes the base shape's bytes
 * before its own. Triangulating ends by renumbering the material groups, which needs the corner
 * counts the faces had before.
 */
#include "platform/zrf/ZRFGeometry.h"

#include "platform/zrf/ZRFBytes.h"
#include "platform/zrf/ZRFDeformers.h"
#include "platform/zrf/ZRFModel.h"

namespace ZRF {

namespace {

const auto readIndex = [](detail::ByteReader& r, std::int32_t& value) { return r.i32(value); };
const auto writeIndex = [](detail::ByteWriter& w, std::int32_t value) { w.i32(value); };
const auto readId = [](detail::ByteReader& r, std::uint32_t& value) { return r.u32(value); };
const auto writeId = [](detail::ByteWriter& w, std::uint32_t value) { w.u32(value); };
const auto readVector3 = [](detail::ByteReader& r, ZR::XVector3& v) { return r.vector3(v); };
const auto writeVector3 = [](detail::ByteWriter& w, const ZR::XVector3& v) { w.vector3(v); };
const auto readVector2 = [](detail::ByteReader& r, ZR::XVector2& v) { return r.vector2(v); };
const auto writeVector2 = [](detail::ByteWriter& w, const ZR::XVector2& v) { w.vector2(v); };

/// Every index is at least `lowest` and below `size`.
bool inRange(const std::vector<std::int32_t>& indices, std::size_t size, std::int32_t lowest = 0)
{
    // With `lowest` -1 and `size` 4, the indices -1 to 3 pass while -2 and 4 are refused. The size
    // test is skipped for negative indices because the cast would turn them into huge numbers. An
    // empty list passes whatever the size.
    for (std::int32_t index : indices)
        if (index < lowest || (index >= 0 && static_cast<std::size_t>(index) >= size))
            return false;
    return true;
}

/// Per-corner values of faces of `sizes` corners, fanned into triangles
/// (corner 0, k, k + 1) face by face.
std::vector<std::int32_t> fanned(const std::vector<std::int32_t>& perCorner, const std::vector<std::uint32_t>& sizes)
{
    // Sizes {4, 3} over corners a b c d e f g give a b c, a c d and e f g. The sizes must add up
    // to the length of `perCorner`, which is not checked here.
    std::vector<std::int32_t> out;
    std::size_t base = 0;
    for (std::uint32_t size : sizes) {
        // Written as `k + 1 < size` because `size - 1` would wrap around for a size of 0.
        for (std::uint32_t k = 1; k + 1 < size; ++k)
            out.insert(out.end(), {perCorner[base], perCorner[base + k], perCorner[base + k + 1]});
        base += size;
    }
    return out;
}

} // namespace

XBase* XShape::GetMaterial(int index) const
{
    return index >= 0 && index < GetNumMaterialGroups() ? nodeOf<XBase>(m_groups[std::size_t(index)].material)
                                                        : nullptr;
}

// Returns a copy, so changing the result leaves the group as it is; `MaterialGroups` gives access
// to the stored lists.
std::vector<std::int32_t> XShape::GetFaces(int index) const
{
    return index >= 0 && index < GetNumMaterialGroups() ? m_groups[std::size_t(index)].faces
                                                        : std::vector<std::int32_t>{};
}

std::vector<XDeformer*> XShape::GetDeformerQueue() const
{
    std::vector<XDeformer*> queue;
    // An id that gives no deformer is left out, so the queue can be shorter than `m_deformers`,
    // but the order stays.
    for (std::uint32_t id : m_deformers)
        if (auto* deformer = nodeOf<XDeformer>(id))
            queue.push_back(deformer);
    return queue;
}

std::vector<XObjectInstance*> XShape::GetObjectInstances() const
{
    // A shape keeps no list of its instances, so each call goes through all instance nodes and
    // compares their geometry with this shape. Callers in a loop should keep the result.
    std::vector<XObjectInstance*> instances;
    for (const XBase* node : nodesOf(ObjectInstanceKind))
        if (auto* instance = const_cast<XObjectInstance*>(dynamic_cast<const XObjectInstance*>(node));
            instance && instance->GetGeometry() == this)
            instances.push_back(instance);
    return instances;
}

void XShape::groupsToTriangles(const std::vector<std::uint32_t>& sizes)
{
    // Running totals with one extra entry at the end: sizes {4, 3, 5} give {0, 2, 3, 6}, so face f
    // owns the triangles from entry f up to, but not including, entry f + 1. Every size must be at
    // least 3, as `sizes[f] - 2` is unsigned and would wrap.
    std::vector<std::int32_t> firstTriangle(sizes.size() + 1, 0);
    for (std::size_t f = 0; f < sizes.size(); ++f)
        firstTriangle[f + 1] = firstTriangle[f] + static_cast<std::int32_t>(sizes[f] - 2);
    // With those totals a group of faces {0, 2} becomes triangles {0, 1, 3, 4, 5}. When all sizes
    // are 3 the totals are 0, 1, 2 and so on, and the groups stay as they were, so triangulating
    // again does no harm.
    for (XMaterialGroup& group : m_groups) {
        std::vector<std::int32_t> triangles;
        for (std::int32_t face : group.faces)
            for (std::int32_t t = firstTriangle[std::size_t(face)]; t < firstTriangle[std::size_t(face) + 1]; ++t)
                triangles.push_back(t);
        group.faces = std::move(triangles);
    }
}

// The smallest item sizes passed to `array` bound its allocation: a point is three floats, 12
// bytes, and an id or index 4. The chain stops at the first failed read and leaves the later
// members unread.
bool XShape::readBody(detail::ByteReader& in)
{
    // A group is at least its material id and its face count.
    return in.array(m_points, 12, readVector3) && in.u32(m_material) &&
           in.array(m_groups, 8,
                    [](detail::ByteReader& r, XMaterialGroup& group) {
                        return r.u32(group.material) && r.array(group.faces, 4, readIndex);
                    }) &&
           in.array(m_deformers, 4, readId);
}

// Must write the same values in the same order as `readBody`, or the body no longer loads.
void XShape::writeBody(detail::ByteWriter& out) const
{
    out.array(m_points, writeVector3);
    out.u32(m_material);
    out.array(m_groups, [](detail::ByteWriter& w, const XMaterialGroup& group) {
        w.u32(group.material);
        w.array(group.faces, writeIndex);
    });
    out.array(m_deformers, writeId);
}

bool XShape::resolveReferences(std::string& error)
{
    // Id 0 passes, meaning no material; any other id must name a Lambert or layered shader node.
    const auto isMaterial = [&](std::uint32_t id) {
        const XBase* node = nodeOf<XBase>(id);
        return id == 0 || (node && (node->IsKind(LambertKind) || node->IsKind(LayeredShaderKind))) ||
               refuse(error, "shape " + std::to_string(GetID()) + " names node " + std::to_string(id) + " as a material");
    };
    if (!isMaterial(m_material))
        return false;
    // A face lies in one group at most: the groups then cover no more
    // triangles than the shape has, however large one face is.
    std::vector<bool> grouped(std::size_t(NumFaces()), false);
    for (const XMaterialGroup& group : m_groups) {
        // The range test has to come before the loop below, which uses the faces as positions in
        // `grouped`.
        if (!isMaterial(group.material) || !inRange(group.faces, grouped.size()))
            return refuse(error, "a material group of shape " + std::to_string(GetID()) + " is refused");
        for (std::int32_t face : group.faces) {
            // Marks are shared by all groups, so {0, 2} followed by {2, 3} is refused at face 2,
            // just as {2, 2} in a single group is.
            if (grouped[std::size_t(face)])
                return refuse(error, "shape " + std::to_string(GetID()) + " lists face " + std::to_string(face) +
                                         " in its material groups more than once");
            grouped[std::size_t(face)] = true;
        }
    }
    for (std::uint32_t id : m_deformers)
        if (!checkReference(id, DeformerKind, false, error))
            return false;
    return true;
}

const XVertexSet* XPolygonMesh::GetVertexSet(std::uint32_t semantic) const
{
    // The first match wins if two sets share a semantic. The result points into `m_vertexSets` and
    // is only good until that vector changes.
    for (const XVertexSet& set : m_vertexSets)
        if (set.semantic == semantic)
            return &set;
    return nullptr;
}

const XUvSet* XPolygonMesh::GetUvSet(int index) const
{
    // Null covers both an index out of range and a set that is absent. The pointer leads into
    // `m_uvSets`, so resizing that vector invalidates it.
    return index >= 0 && index < GetNumUvSet() && m_uvSets[std::size_t(index)] ? &*m_uvSets[std::size_t(index)]
                                                                               : nullptr;
}

void XPolygonMesh::Triangulate()
{
    // A copy, because `m_faceSizes` is overwritten below while `groupsToTriangles` still needs the
    // old corner counts.
    const std::vector<std::uint32_t> sizes = m_faceSizes;
    // All index lists are fanned with the same sizes, so corner n of one list still belongs to
    // corner n of the others. Values and points are not touched, and a UV index of -1 is carried
    // over as it is.
    m_pointIndices = fanned(m_pointIndices, sizes);
    for (XVertexSet& set : m_vertexSets)
        set.indices = fanned(set.indices, sizes);
    for (auto& set : m_uvSets)
        if (set)
            set->indices = fanned(set->indices, sizes);
    // A quad and a triangle have 7 corners, which become 9 indices and thus three faces of size 3.
    m_faceSizes.assign(m_pointIndices.size() / 3, 3);
    groupsToTriangles(sizes);
}

bool XPolygonMesh::readBody(detail::ByteReader& in)
{
    // A vertex set takes at least 12 bytes, its semantic and two counts. A UV set takes at least
    // 4, as an absent one is only its presence value.
    return XShape::readBody(in) && in.array(m_faceSizes, 4, readId) &&
           in.array(m_pointIndices, 4, readIndex) &&
           in.array(m_vertexSets, 12,
                    [](detail::ByteReader& r, XVertexSet& set) {
                        return r.u32(set.semantic) && r.array(set.values, 12, readVector3) &&
                               r.array(set.indices, 4, readIndex);
                    }) &&
           in.array(m_uvSets, 4, [](detail::ByteReader& r, std::optional<XUvSet>& set) {
               std::uint32_t present = 0;
               if (!r.u32(present) || present > 1)
                   return r.fail("a UV set's presence is neither 0 nor 1");
               if (present == 0)
                   return true;
               // `array` has created the entry as an empty optional, so an absent set stays empty
               // in its place and only a present one is constructed.
               set.emplace();
               return r.array(set->values, 8, readVector2) && r.array(set->indices, 4, readIndex);
           });
}

void XPolygonMesh::writeBody(detail::ByteWriter& out) const
{
    XShape::writeBody(out);
    out.array(m_faceSizes, writeId);
    out.array(m_pointIndices, writeIndex);
    out.array(m_vertexSets, [](detail::ByteWriter& w, const XVertexSet& set) {
        w.u32(set.semantic);
        w.array(set.values, writeVector3);
        w.array(set.indices, writeIndex);
    });
    out.array(m_uvSets, [](detail::ByteWriter& w, const std::optional<XUvSet>& set) {
        // Absent sets are written too, as a single 0, so the numbers of the sets after them do not
        // shift.
        w.u32(set ? 1 : 0);
        if (set) {
            w.array(set->values, writeVector2);
            w.array(set->indices, writeIndex);
        }
    });
}

bool XPolygonMesh::resolveReferences(std::string& error)
{
    // Summed in 64 bits so that huge sizes cannot wrap into a matching total: 4294967295 + 4 would
    // be 3 in 32 bits.
    std::uint64_t corners = 0;
    for (std::uint32_t size : m_faceSizes) {
        // `groupsToTriangles` subtracts 2 from each size and relies on this limit.
        if (size < 3)
            return refuse(error, "a polygon has fewer than three corners");
        corners += size;
    }
    // Every index list must have exactly one entry per corner, since `fanned` walks them all by
    // the same face sizes.
    bool whole = corners == m_pointIndices.size() && inRange(m_pointIndices, GetPoints().size());
    for (const XVertexSet& set : m_vertexSets)
        whole = whole && set.indices.size() == corners && inRange(set.indices, set.values.size());
    // Only UV indices may be -1; point and vertex set indices must name an existing value.
    for (const auto& set : m_uvSets)
        whole = whole && (!set || (set->indices.size() == corners && inRange(set->indices, set->values.size(), -1)));
    if (!whole)
        return refuse(error, "polygon mesh " + std::to_string(GetID()) + " has an index set that does not fit its faces");
    return XShape::resolveReferences(error);
}

std::vector<ZR::XVector2> XFaceMesh::GetTexCoords(int index) const
{
    return index >= 0 && index < GetNumUvSets() ? m_texCoords[std::size_t(index)] : std::vector<ZR::XVector2>{};
}

void XFaceMesh::Triangulate()
{
    std::vector<std::uint32_t> sizes;
    std::vector<XFace> triangles;
    for (const XFace& face : m_faces) {
        // Each face holds its own lists, so it is fanned alone, as a list of one face. A quad {7,
        // 8, 9, 4} yields {7, 8, 9} and {7, 9, 4}.
        const std::vector<std::uint32_t> one{static_cast<std::uint32_t>(face.vertices.size())};
        sizes.push_back(one[0]);
        const std::vector<std::int32_t> vertices = fanned(face.vertices, one);
        // Normals are optional for a face, and `fanned` would read past the end of an empty list.
        const std::vector<std::int32_t> normals = face.normals.empty() ? std::vector<std::int32_t>{}
                                                                       : fanned(face.normals, one);
        std::vector<std::vector<std::int32_t>> uvs;
        for (const auto& set : face.uvs)
            uvs.push_back(fanned(set, one));
        // The fanned lists have equal lengths, so the same offset `t` cuts matching corners out of
        // each. A triangle keeps as many UV lists as its face had, which keeps the set numbers
        // valid.
        for (std::size_t t = 0; t < vertices.size(); t += 3) {
            XFace triangle;
            triangle.vertices.assign(vertices.begin() + std::ptrdiff_t(t), vertices.begin() + std::ptrdiff_t(t + 3));
            if (!normals.empty())
                triangle.normals.assign(normals.begin() + std::ptrdiff_t(t), normals.begin() + std::ptrdiff_t(t + 3));
            for (const auto& set : uvs)
                triangle.uvs.emplace_back(set.begin() + std::ptrdiff_t(t), set.begin() + std::ptrdiff_t(t + 3));
            triangles.push_back(std::move(triangle));
        }
    }
    // Replaced only after the loop, which is still reading the old faces.
    m_faces = std::move(triangles);
    groupsToTriangles(sizes);
}

bool XFaceMesh::readBody(detail::ByteReader& in)
{
    // A face takes at least 12 bytes, the counts of its three lists. A quad with normals and one
    // UV set takes 20 + 20 + 4 + 20 = 64.
    return XShape::readBody(in) && in.array(m_normals, 12, readVector3) &&
           in.array(m_texCoords, 4,
                    [](detail::ByteReader& r, std::vector<ZR::XVector2>& set) {
                        return r.array(set, 8, readVector2);
                    }) &&
           in.array(m_faces, 12, [](detail::ByteReader& r, XFace& face) {
               return r.array(face.vertices, 4, readIndex) && r.array(face.normals, 4, readIndex) &&
                      r.array(face.uvs, 4, [](detail::ByteReader& rr, std::vector<std::int32_t>& set) {
                          return rr.array(set, 4, readIndex);
                      });
           });
}

void XFaceMesh::writeBody(detail::ByteWriter& out) const
{
    XShape::writeBody(out);
    out.array(m_normals, writeVector3);
    out.array(m_texCoords,
              [](detail::ByteWriter& w, const std::vector<ZR::XVector2>& set) { w.array(set, writeVector2); });
    out.array(m_faces, [](detail::ByteWriter& w, const XFace& face) {
        w.array(face.vertices, writeIndex);
        w.array(face.normals, writeIndex);
        w.array(face.uvs, [](detail::ByteWriter& ww, const std::vector<std::int32_t>& set) { ww.array(set, writeIndex); });
    });
}

bool XFaceMesh::resolveReferences(std::string& error)
{
    for (const XFace& face : m_faces) {
        const std::size_t corners = face.vertices.size();
        // The test that a face has as many UV lists as the mesh has sets comes first, because the
        // loop below uses one number for both.
        bool whole = corners >= 3 && inRange(face.vertices, GetPoints().size()) &&
                     (face.normals.empty() || (face.normals.size() == corners && inRange(face.normals, m_normals.size()))) &&
                     face.uvs.size() == m_texCoords.size();
        // Stops at the first list that does not fit, and is not entered when the tests above
        // failed, so `m_texCoords[s]` is within range.
        for (std::size_t s = 0; whole && s < face.uvs.size(); ++s)
            whole = face.uvs[s].size() == corners && inRange(face.uvs[s], m_texCoords[s].size(), -1);
        if (!whole)
            return refuse(error, "face mesh " + std::to_string(GetID()) + " has a face that does not fit its points");
    }
    // The base check comes last in both meshes; it calls `NumFaces` to test the groups against the
    // faces just checked.
    return XShape::resolveReferences(error);
}

bool XObjectInstance::readBody(detail::ByteReader& in)
{
    // The body is two ids, 8 bytes in all; both are checked later because the shape or the bone
    // may be stored after the instance.
    return in.u32(m_geometry) && in.u32(m_parentBone);
}

void XObjectInstance::writeBody(detail::ByteWriter& out) const
{
    out.u32(m_geometry);
    out.u32(m_parentBone);
}

bool XObjectInstance::resolveReferences(std::string& error)
{
    return checkReference(m_geometry, ShapeKind, false, error) && checkReference(m_parentBone, BoneKind, true, error);
}

} // namespace ZRF
