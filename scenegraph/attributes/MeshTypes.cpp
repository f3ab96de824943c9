/*
 * Holds mesh data as slots of vertex sets paired with slots of index sets, and checks, scales and
 * derives normals from it. Two families of accessors lead to the sets: Vertices, Normals and their
 * index counterparts grow the arrays and create what is missing, while the find and has methods
 * only look. Validation goes from hasVertices to the counts and then to the index ranges, each
 * step relying on the one before. computeNormals uses the creating accessors, and
 * UvLookupAttribute picks a UV set through the finding ones.
 */
#include "scenegraph/attributes/MeshTypes.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/base/Log.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace sg {

namespace {

/// The element definition of a mesh slot array: an array (empty name) of
/// sets built by SetDef with an empty name, both with `flags`.
template <typename SetDef>
std::unique_ptr<db::AttributeDef> makeSlotDef(int flags)
{
    // The set definition stays in its unique_ptr until the slot definition exists, so an exception
    // while that is being built does not leak it.
    auto set = std::make_unique<SetDef>(std::wstring(), flags);
    auto slot = std::make_unique<db::TypedAttributeArrayDef<typename SetDef::Value>>(std::wstring(), set.get(), flags,
                                                                                     0, false);
    set.release(); // owned by the slot definition from here
    return slot;
}

/// Every index lies in [0, count).
bool allBelow(const std::vector<int>& indices, int count)
{
    // An empty list passes, and with a count of 0 any index at all fails.
    return std::all_of(indices.begin(), indices.end(), [count](int i) { return i >= 0 && i < count; });
}

} // namespace

VertexSetAttributeDef::VertexSetAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addInt(L"Semantic", 0, flags, 0, 0, INT_MIN, INT_MAX);
    addInt(L"ElementSize", 1, flags, 0, 3, INT_MIN, INT_MAX);
    addFloatArray(L"Vertices", 2, flags, 0, 0.0f, -FLT_MAX, FLT_MAX);
}

VertexSetAttribute::VertexSetAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_semantic = getAttribute(0)->asInt();
    m_elementSize = getAttribute(1)->asInt();
    m_vertices = getAttribute(2)->asFloatArray();
}

long long VertexSetAttribute::elementStart(int index, int elementSize, int components)
{
    // The stride is the full ElementSize, while only the first `components` floats have to fit.
    // With size 3 and nine floats, element 2 starts at 6 and fits exactly, and element 3 would
    // start at 9 and is refused. long long keeps the product from overflowing, and a negative size
    // counts as 0 so that the start cannot become negative.
    const long long start = static_cast<long long>(index) * std::max(elementSize, 0);
    if (index < 0 || start + components > static_cast<long long>(m_vertices->size())) {
        logWarning(L"Vertex %d of '%ls' lies outside its %u values; it is not accessed", index, getName().c_str(),
                   m_vertices->size());
        return -1;
    }
    return start;
}

bool VertexSetAttribute::setVertex(int index, float x, float y, float z, float w)
{
    const int elementSize = (*m_elementSize)();
    // Elements wider than four floats keep their remaining values. With an ElementSize of 0 or
    // less there are no components, so any index from 0 up succeeds without a write.
    const int components = std::clamp(elementSize, 0, 4);
    const long long start = elementStart(index, elementSize, components);
    if (start < 0)
        return false;
    const float values[4] = {x, y, z, w};
    for (int c = 0; c < components; ++c)
        m_vertices->setElement(values[c], static_cast<unsigned>(start + c));
    return true;
}

KQP::Vector3 VertexSetAttribute::getVertex(int index)
{
    KQP::Vector3 vertex;
    vertex.setToZero();
    const int elementSize = (*m_elementSize)();
    const int components = std::clamp(elementSize, 0, 4);
    const long long start = elementStart(index, elementSize, components);
    if (start < 0)
        return vertex;
    for (int c = 0; c < components; ++c)
        vertex[c] = m_vertices->getElement(static_cast<unsigned>(start + c));
    return vertex;
}

int VertexSetAttribute::getVertexCount()
{
    const int elementSize = (*m_elementSize)();
    // The test also keeps the division from meeting a zero. Leftover floats are not counted: ten
    // floats of size 3 make three vertices.
    return elementSize < 1 ? 0 : static_cast<int>(m_vertices->size() / static_cast<unsigned>(elementSize));
}

IndexSetAttributeDef::IndexSetAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addIntArray(L"Indices", 0, flags, 0, 0, INT_MIN, INT_MAX);
}

IndexSetAttribute::IndexSetAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_indices = getAttribute(0)->asIntArray();
}

MeshAttributeDef::MeshAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    // Three levels are nested here: the outer array, the slot definition made by makeSlotDef, and
    // the set definition inside that. The child numbers 0 and 1 are the ones the MeshAttribute
    // constructor looks up.
    addArrayOf<VertexSetArray>(L"VertexSets", 0, makeSlotDef<VertexSetAttributeDef>(flags), flags);
    addArrayOf<IndexSetArray>(L"IndexSets", 1, makeSlotDef<IndexSetAttributeDef>(flags), flags);
}

MeshAttribute::MeshAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_vertexSets = typedChild<db::TypedAttributeArray<VertexSetArray>>(*this, 0);
    m_indexSets = typedChild<db::TypedAttributeArray<IndexSetArray>>(*this, 1);
}

VertexSetArray& MeshAttribute::vertexSlot(unsigned slot)
{
    // Growing reaches the requested slot through all lower ones, so asking for slot 2 of an empty
    // array also creates slots 0 and 1. The outer array of index sets is not touched; it grows
    // separately in indexSlot.
    if (m_vertexSets->size() <= slot)
        m_vertexSets->resize(slot + 1);
    return *m_vertexSets->getElement(slot);
}

IndexSetArray& MeshAttribute::indexSlot(unsigned slot)
{
    if (m_indexSets->size() <= slot)
        m_indexSets->resize(slot + 1);
    return *m_indexSets->getElement(slot);
}

VertexSetAttribute& MeshAttribute::firstVertexSet(unsigned slot, int semantic)
{
    VertexSetArray& sets = vertexSlot(slot);
    // The defaults are written only to a set created here. An existing set keeps its ElementSize
    // and Semantic, so callers that need three floats per element must check, as computeNormals
    // does.
    if (sets.size() == 0) {
        sets.resize(1);
        VertexSetAttribute& created = *sets.getElement(0);
        created.m_elementSize->setValue(3);
        created.m_semantic->setValue(semantic);
    }
    return *sets.getElement(0);
}

IndexSetAttribute& MeshAttribute::firstIndexSet(unsigned slot)
{
    IndexSetArray& sets = indexSlot(slot);
    if (sets.size() == 0)
        sets.resize(1);
    return *sets.getElement(0);
}

VertexSetAttribute& MeshAttribute::Vertices()
{
    return firstVertexSet(PositionSlot, VertexSetAttribute::PositionSemantic);
}
VertexSetAttribute& MeshAttribute::Normals() { return firstVertexSet(NormalSlot, VertexSetAttribute::NormalSemantic); }
IndexSetAttribute& MeshAttribute::VertexIndices() { return firstIndexSet(PositionSlot); }
IndexSetAttribute& MeshAttribute::NormalIndices() { return firstIndexSet(NormalSlot); }
VertexSetArray& MeshAttribute::UvSets() { return vertexSlot(UvSlot); }
IndexSetArray& MeshAttribute::UvIndices() { return indexSlot(UvSlot); }

VertexSetAttribute* MeshAttribute::findVertexSet(unsigned slot, unsigned set) const
{
    // Neither step tests a bound; both depend on getElement answering null for a position past the
    // end.
    VertexSetArray* sets = m_vertexSets->getElement(slot);
    return sets ? sets->getElement(set) : nullptr;
}

IndexSetAttribute* MeshAttribute::findIndexSet(unsigned slot, unsigned set) const
{
    IndexSetArray* sets = m_indexSets->getElement(slot);
    return sets ? sets->getElement(set) : nullptr;
}

// Both halves are required: positions without an index set make hasVertices false, and then
// isValid answers true, getTriangleCount 0, and scaleVertices does nothing.
bool MeshAttribute::hasSlot(unsigned slot) const { return findVertexSet(slot, 0) && findIndexSet(slot, 0); }
bool MeshAttribute::hasVertices() const { return hasSlot(PositionSlot); }
bool MeshAttribute::hasNormals() const { return hasSlot(NormalSlot); }
bool MeshAttribute::hasUvSets() const { return hasSlot(UvSlot); }

int MeshAttribute::getTriangleCount() const
{
    // An incomplete triple at the end is dropped: seven indices make two triangles.
    return hasVertices() ? static_cast<int>(findIndexSet(PositionSlot, 0)->m_indices->size() / 3) : 0;
}

// The order matters. countsAgree dereferences the first index set of slot 0, which hasVertices has
// shown to exist, and indicesInRange dereferences one index set per UV set, which is sound only
// once the counts agree.
bool MeshAttribute::isValid() { return !hasVertices() || (countsAgree() && indicesInRange()); }

bool MeshAttribute::countsAgree()
{
    const unsigned indexCount = findIndexSet(PositionSlot, 0)->m_indices->size();
    if (hasNormals()) {
        const unsigned normalIndexCount = findIndexSet(NormalSlot, 0)->m_indices->size();
        // An empty normal index list is accepted; UV index lists get no such exception below.
        if (normalIndexCount != 0 && normalIndexCount != indexCount)
            return false;
    }
    if (!hasUvSets())
        return true;
    const VertexSetArray& uvSets = *m_vertexSets->getElement(UvSlot);
    const IndexSetArray& uvIndices = *m_indexSets->getElement(UvSlot);
    if (uvIndices.size() != uvSets.size())
        return false;
    for (unsigned k = 0; k < uvIndices.size(); ++k)
        if (uvIndices.getElement(k)->m_indices->size() != indexCount)
            return false;
    return true;
}

bool MeshAttribute::indicesInRange()
{
    // The sets that the counts above pair up: positions, normals when
    // present, and each UV set with its UV indices.
    auto inRange = [this](unsigned slot, unsigned set) {
        // The limit is the number of whole elements, so a set with an ElementSize below 1 has none
        // and every index into it fails.
        return allBelow(findIndexSet(slot, set)->m_indices->getValue(), findVertexSet(slot, set)->getVertexCount());
    };
    if (!inRange(PositionSlot, 0) || (hasNormals() && !inRange(NormalSlot, 0)))
        return false;
    const unsigned uvSetCount = hasUvSets() ? m_vertexSets->getElement(UvSlot)->size() : 0;
    for (unsigned k = 0; k < uvSetCount; ++k)
        if (!inRange(UvSlot, k))
            return false;
    return true;
}

void MeshAttribute::scaleVertices(float factor)
{
    if (!hasVertices())
        return;
    db::FloatArrayAttribute& positions = *findVertexSet(PositionSlot, 0)->m_vertices;
    // Scaling a copy and storing it once makes one recorded change instead of one for each float.
    std::vector<float> scaled = positions.getValue();
    for (float& value : scaled)
        value *= factor;
    positions.setValue(scaled);
}

void MeshAttribute::computeNormals()
{
    IndexSetAttribute& vertexIndices = VertexIndices();
    VertexSetAttribute& vertices = Vertices();
    // The conditions run left to right. Normals() may create the normal set, so that happens only
    // when the positions have ElementSize 3, but it does happen before the tests for empty data;
    // returning early can therefore leave newly created empty sets behind.
    if ((*vertices.m_elementSize)() != 3 || (*Normals().m_elementSize)() != 3 || vertices.m_vertices->size() == 0 ||
        vertexIndices.m_indices->size() == 0)
        return;

    const std::vector<float> positions = vertices.m_vertices->getValue();
    const std::vector<int> indices = vertexIndices.m_indices->getValue();
    // Rounded down, so floats after the last whole vertex belong to none. Ten floats give three
    // vertices, and the tenth normal float stays 0.
    const int vertexCount = static_cast<int>(positions.size() / 3);
    std::vector<KQP::Vector3> sums(static_cast<std::size_t>(vertexCount), KQP::Vector3(0.0f, 0.0f, 0.0f));
    auto position = [&positions](int i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        return KQP::Vector3(positions[at], positions[at + 1], positions[at + 2]);
    };

    int refused = 0;
    // The bound skips an incomplete last triple: with eight indices, t takes 0 and 3, and 6 fails
    // because 6 + 2 is not below 8.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        // One bad corner drops the whole triangle before any position is read, since the position
        // lambda does no checking of its own.
        if (std::any_of(corner, corner + 3, [vertexCount](int i) { return i < 0 || i >= vertexCount; })) {
            ++refused;
            continue;
        }
        const KQP::Vector3 p0 = position(corner[0]);
        KQP::Vector3 face;
        // The order of the arguments sets the side the normal points to, and swapping them flips
        // every normal. Taking cross(a, b) as a × b, the corners (0,0,0), (1,0,0), (0,1,0) give
        // (0,0,-1).
        face.cross(position(corner[2]) - p0, position(corner[1]) - p0);
        // A face without area (or with coordinates too large or not
        // numbers) has no direction; counting it would bend its
        // neighbours' normals.
        const float area = face.magnitudeSquared();
        // The value is the squared length of the cross product, four times the square of the
        // triangle's area. The negated comparison also catches NaN, for which `area > 0` is false,
        // and isfinite catches an overflow to infinity.
        if (!(area > 0.0f) || !std::isfinite(area))
            continue;
        // Normalising before adding gives each face the same weight whatever its size; without it,
        // large triangles would dominate the sum.
        face.normalise();
        for (int i : corner)
            sums[static_cast<std::size_t>(i)] += face;
    }
    if (refused > 0)
        logWarning(L"%d triangles of mesh '%ls' name vertices it does not have; they add nothing to its normals",
                   refused, getName().c_str());

    std::vector<float> normals(positions.size(), 0.0f);
    for (std::size_t v = 0; v < sums.size(); ++v) {
        // Sums differ in length with the number of faces: (0,0,1) plus (1,0,0) becomes about
        // (0.71, 0, 0.71). Opposite faces can cancel to zero, and such a vertex then ends up like
        // one that no face touched.
        sums[v].normalise();
        normals[3 * v] = sums[v].x;
        normals[3 * v + 1] = sums[v].y;
        normals[3 * v + 2] = sums[v].z;
    }
    Normals().m_vertices->setValue(normals);
    // The whole list is copied, refused triangles included, so the normal index count matches the
    // vertex index count that countsAgree compares it with.
    NormalIndices().m_indices->assign(*vertexIndices.m_indices);
}

// The result is the cast pointer turned into a bool: null, and so false, for an attribute that is
// not a mesh.
bool MeshAttribute::compareAttributeTypes(db::Attribute& other) { return dynamic_cast<MeshAttribute*>(&other); }

UvLookupAttributeDef::UvLookupAttributeDef(const std::wstring& name, int flags) : CompoundTypeDef(name, flags)
{
    addNodePointer<TexturePlacement2DNode>(L"Texture", 0, flags);
    addInt(L"UvIndex", 1, flags, 0, 0, INT_MIN, INT_MAX);
}

UvLookupAttribute::UvLookupAttribute(Def* def, db::CompositeAttribute* parent, bool loading)
    : CompoundAttribute(def, parent, loading)
{
    m_texture = typedChild<db::Pointer<TexturePlacement2DNode>>(*this, 0);
    m_uvIndex = getAttribute(1)->asInt();
}

UvLookupAttribute::UvSet UvLookupAttribute::findUvSet(const MeshAttribute& mesh)
{
    const int uvIndex = (*m_uvIndex)();
    UvSet found;
    // Tested before the conversion, because -1 as unsigned would become a huge set number. A
    // UvIndex of 1 selects set 1 of slot 2 in both outer arrays.
    if (uvIndex >= 0) {
        found.uvs = mesh.findVertexSet(MeshAttribute::UvSlot, static_cast<unsigned>(uvIndex));
        found.indices = mesh.findIndexSet(MeshAttribute::UvSlot, static_cast<unsigned>(uvIndex));
    }
    if (!found.uvs || !found.indices) {
        // getName() answers a shared buffer: keep one name before taking the other.
        const std::wstring meshName = mesh.getName();
        logWarning(L"'%ls' names UV set %d, which mesh '%ls' does not have", getName().c_str(), uvIndex,
                   meshName.c_str());
        // A fresh UvSet is returned because `found` may hold one of the two pointers; callers get
        // both or neither.
        return UvSet();
    }
    return found;
}

} // namespace sg
