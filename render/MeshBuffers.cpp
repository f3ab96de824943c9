/*
 * Keeps a GL mesh for each mesh instance and rebuilds it when the positions, their element size or
 * the corner indices differ from the copies in its entry. `buffersOf` reads the attributes,
 * compares them, reduces the positions to triples, filters the triangles against them and uploads
 * both. Entries are keyed by the instance's address without owning it; the pointer handed out
 * leads into the entry and lasts until `keepOnly` drops that entry.
 */
#include "render/MeshBuffers.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"

namespace sg {

/// What a buffer was made from, to tell when it no longer fits.
struct MeshBuffers::Entry {
    GLIndexedMesh mesh;
    std::vector<float> positions;
    int elementSize = 0;
    std::vector<int> corners;
    // Lets an unchanged mesh without a usable triangle answer null again without another upload.
    bool hasTriangles = false;
};

// Constructor and destructor are defined here because `Entry` is incomplete in the header, and
// destroying its `unique_ptr` needs the full type.
MeshBuffers::MeshBuffers() = default;
MeshBuffers::~MeshBuffers() = default;

namespace {

/// The positions as x, y, z triples, from elements of `elementSize` floats.
std::vector<float> positionTriples(const std::vector<float>& raw, int elementSize)
{
    if (elementSize == 3)
        return raw;
    std::vector<float> out;
    // Also keeps a size of zero out of the division below.
    if (elementSize < 3)
        return out; // no element holds a point
    // Rounds down, dropping a partial last element: 10 floats of size 4 make 2 points, each
    // keeping its first three floats.
    const size_t count = raw.size() / static_cast<size_t>(elementSize);
    out.reserve(count * 3);
    for (size_t k = 0; k < count; ++k)
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(k * size_t(elementSize)),
                   raw.begin() + static_cast<std::ptrdiff_t>(k * size_t(elementSize) + 3));
    return out;
}

/// The whole triangles whose three corners name one of `positionCount`
/// positions.
std::vector<GLuint> validTriangles(const std::vector<int>& corners, size_t positionCount)
{
    std::vector<GLuint> out;
    out.reserve(corners.size());
    // Seven corners give triangles starting at 0 and 3, and the seventh is ignored. With 4
    // positions, the triangle 0, 1, 4 is left out whole.
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const int a = corners[t], b = corners[t + 1], c = corners[t + 2];
        const auto valid = [positionCount](int index) { return index >= 0 && size_t(index) < positionCount; };
        if (valid(a) && valid(b) && valid(c))
            out.insert(out.end(), {GLuint(a), GLuint(b), GLuint(c)});
    }
    return out;
}

} // namespace

const GLIndexedMesh* MeshBuffers::buffersOf(MeshInstanceNode& instance)
{
    MeshAttribute& mesh = instance.getMesh();
    VertexSetAttribute* positionSet = mesh.findVertexSet(MeshAttribute::PositionSlot, 0);
    IndexSetAttribute* cornerSet = mesh.findIndexSet(MeshAttribute::PositionSlot, 0);
    if (!positionSet || !cornerSet)
        return nullptr;
    const std::vector<float>& positions = positionSet->m_vertices->getValue();
    const int elementSize = positionSet->m_elementSize->getValue();
    const std::vector<int>& corners = cornerSet->m_indices->getValue();

    // Creates an empty slot for an instance seen for the first time.
    std::unique_ptr<Entry>& entry = m_entries[&instance];
    if (!entry)
        entry = std::make_unique<Entry>();
    else if (entry->elementSize == elementSize && entry->positions == positions && entry->corners == corners)
        return entry->hasTriangles ? &entry->mesh : nullptr;

    entry->positions = positions;
    entry->elementSize = elementSize;
    entry->corners = corners;
    const std::vector<float> triples = positionTriples(positions, elementSize);
    // Indices are checked against the converted triples, the positions really uploaded, and not
    // against the raw float count.
    const std::vector<GLuint> triangles = validTriangles(corners, triples.size() / 3);
    // Happens even with no triangle left, and counts as an upload; the copies stored above stop it
    // from recurring while the values stay the same.
    entry->mesh.upload(triples, triangles);
    entry->hasTriangles = !triangles.empty();
    ++m_uploads;
    return entry->hasTriangles ? &entry->mesh : nullptr;
}

void MeshBuffers::keepOnly(const std::unordered_set<const MeshInstanceNode*>& kept)
{
    // Frees the entries and with them the meshes `buffersOf` returned for these instances; an
    // empty set drops everything.
    std::erase_if(m_entries, [&kept](const auto& entry) { return kept.count(entry.first) == 0; });
}

} // namespace sg
