// The mesh data types: the slots the accessors create, validity, normals,
// vertex access, UV lookups, and a mesh's round trip through a saved scene.

#include "scenegraph/tests/attributes/ChildTable.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include "database/Library.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/attributes/IndexListAttribute.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MaterialNodes.h"

#include <cmath>
#include <limits>
#include <memory>

namespace sg {
namespace mesh_types_test {

using db::AT_FLOAT_ARRAY;
using db::AT_INT;
using db::AT_INT_ARRAY;
using db::AT_POINTER;
using test::ChildTable;
using test::FullInt;
// Short names for the flags column of the tables below: Own for a child that takes its compound's
// flags, Zero for one that does not.
constexpr auto Own = test::ChildFlags::Compounds;
constexpr auto Zero = test::ChildFlags::Zero;

// The rows stand in child order. The element size starts at 3, which is what lets new position and
// normal sets be used without setting it first.
const ChildTable VertexSetRows{
    {L"Semantic", AT_INT, Own, 0, 0, FullInt},
    {L"ElementSize", AT_INT, Own, 0, 3, FullInt},
    {L"Vertices", AT_FLOAT_ARRAY, Own, 0, 0.0f, test::Unbounded},
};
const ChildTable IndexSetRows{{L"Indices", AT_INT_ARRAY, Own, 0, 0, FullInt}};
// Both children are marked Zero, unlike those of the other tables: a list of lists built with
// flags 8 does not hand them on.
const ChildTable IndexListRows{
    {L"Indices", AT_INT_ARRAY, Zero, 0, 0, FullInt},
    {L"Lookup", AT_INT_ARRAY, Zero, 0, 0, FullInt},
};
const ChildTable UvLookupRows{
    {L"Texture", AT_POINTER, Own, 0, test::NoTarget{}},
    {L"UvIndex", AT_INT, Own, 0, 0, FullInt},
};

// The node types pass 0 or 8; 8 | 64 shows the whole word is passed. The
// mesh's own children, arrays of arrays, are checked further down.
TEST(MeshTypes, EveryChildMatchesItsRowWhateverTheCompoundsFlags)
{
    for (int flags : {0, 8, 8 | 64}) {
        test::expectTypeMatches<VertexSetAttributeDef>(VertexSetRows, flags, 0);
        test::expectTypeMatches<IndexSetAttributeDef>(IndexSetRows, flags, 0);
        test::expectTypeMatches<IndexListAttributeDef>(IndexListRows, flags, 0);
        test::expectTypeMatches<UvLookupAttributeDef>(UvLookupRows, flags, 0);
    }
}

// Each value is made alone from its own definition, and its typed pointers are listed in the order
// its children should have. A pointer cached from the wrong index shows up as a mismatch.
TEST(MeshTypes, TypedPointersNameTheChildrenInOrder)
{
    VertexSetAttributeDef vertexSetDef(L"Value", 0);
    std::unique_ptr<db::Attribute> vertexSet(vertexSetDef.makeAttribute(nullptr, nullptr, false));
    auto& vertices = static_cast<VertexSetAttribute&>(*vertexSet);
    test::expectPointersInOrder(vertices, {vertices.m_semantic, vertices.m_elementSize, vertices.m_vertices});
    IndexListAttributeDef indexListDef(L"Value", 0);
    std::unique_ptr<db::Attribute> indexList(indexListDef.makeAttribute(nullptr, nullptr, false));
    auto& lists = static_cast<IndexListAttribute&>(*indexList);
    test::expectPointersInOrder(lists, {lists.m_indices, lists.m_lookup});
    UvLookupAttributeDef uvLookupDef(L"Value", 0);
    std::unique_ptr<db::Attribute> uvLookup(uvLookupDef.makeAttribute(nullptr, nullptr, false));
    auto& lookup = static_cast<UvLookupAttribute&>(*uvLookup);
    test::expectPointersInOrder(lookup, {lookup.m_texture, lookup.m_uvIndex});
    MeshAttributeDef meshDef(L"Value", 0);
    std::unique_ptr<db::Attribute> made(meshDef.makeAttribute(nullptr, nullptr, false));
    auto& mesh = static_cast<MeshAttribute&>(*made);
    test::expectPointersInOrder(mesh, {mesh.m_vertexSets, mesh.m_indexSets});
    // The size a definition reports has to cover the whole class, including its typed pointers, or
    // an attribute built in given storage would run past its end.
    EXPECT_EQ(meshDef.getClassSize(), sizeof(MeshAttribute));
}

/// A free compound holding meshes and a UV lookup.
class MeshFixture : public ::testing::Test {
protected:
    // Mesh and Shared are of the same type and differ in their flags, 0 and 8, so a test can
    // compare what the flags change. The casts rely on the positions given to addCompound() here.
    MeshFixture()
    {
        def.addCompound(new MeshAttributeDef(L"Mesh", 0), 0);
        def.addCompound(new MeshAttributeDef(L"Shared", 8), 1);
        def.addCompound(new UvLookupAttributeDef(L"Lookup", 0), 2);
        def.addCompound(new VertexSetAttributeDef(L"Pairs", 0), 3);
        holder = std::make_unique<test::ProbeCompound>(&def, nullptr, false);
        mesh = dynamic_cast<MeshAttribute*>(holder->getAttribute(0));
        shared = dynamic_cast<MeshAttribute*>(holder->getAttribute(1));
        lookup = dynamic_cast<UvLookupAttribute*>(holder->getAttribute(2));
        pairs = dynamic_cast<VertexSetAttribute*>(holder->getAttribute(3));
    }

    /// Gives `target` positions (x, y, z per vertex) and vertex indices.
    static void setTriangles(MeshAttribute& target, const std::vector<float>& positions,
                             const std::vector<int>& indices)
    {
        // Vertices() and VertexIndices() create their sets when missing, so this works on an empty
        // mesh. On a mesh already filled it replaces the values, but normals computed earlier stay
        // until computeNormals() runs again.
        target.Vertices().m_vertices->setValue(positions);
        target.VertexIndices().m_indices->setValue(indices);
    }
    /// The normal of vertex `v` after computeNormals().
    static KQP::Vector3 normal(MeshAttribute& target, int v) { return target.Normals().getVertex(v); }
    static void expectVector(const KQP::Vector3& v, float x, float y, float z)
    {
        EXPECT_NEAR(v.x, x, 1e-5f);
        EXPECT_NEAR(v.y, y, 1e-5f);
        EXPECT_NEAR(v.z, z, 1e-5f);
    }

    // Declared first and so destroyed last: it is still there while the compound and its
    // definition are torn down.
    test::SceneLogger logger;
    test::ProbeCompoundDef def{L"Holder"};
    std::unique_ptr<test::ProbeCompound> holder;
    MeshAttribute* mesh = nullptr;
    MeshAttribute* shared = nullptr;
    UvLookupAttribute* lookup = nullptr;
    VertexSetAttribute* pairs = nullptr;
};

// A mesh built with flags 8 passes them to both outer arrays, to the slot
// arrays (whose names are empty) and to every child of the sets.
TEST_F(MeshFixture, TheMeshsFlagsReachEveryLevel)
{
    ASSERT_TRUE(mesh && shared && lookup && pairs);
    EXPECT_EQ(mesh->m_vertexSets->getName(), L"VertexSets");
    EXPECT_EQ(mesh->m_indexSets->getName(), L"IndexSets");
    EXPECT_EQ(mesh->m_vertexSets->size(), 0u);
    EXPECT_TRUE(shared->m_indexSets->getDef().hasFlag(8));
    const db::AttributeDef& outer = shared->m_vertexSets->getDef();
    EXPECT_TRUE(outer.hasFlag(8));
    // Two array levels lie between the mesh and a set: the outer array's element is a slot, itself
    // an array, and the slot's element is the set. The flags have to be handed on at each level.
    const db::AttributeDef& slot = outer.asAttributeArray()->getElementDef();
    EXPECT_TRUE(slot.getName().empty());
    EXPECT_TRUE(slot.hasFlag(8));
    const db::AttributeDef& set = slot.asAttributeArray()->getElementDef();
    EXPECT_TRUE(set.getName().empty());
    EXPECT_TRUE(set.hasFlag(8));
    VertexSetAttribute& positions = shared->Vertices();
    EXPECT_TRUE(positions.m_semantic->getDef().hasFlag(8));
    EXPECT_TRUE(positions.m_vertices->getDef().hasFlag(8));
    EXPECT_TRUE(shared->VertexIndices().m_indices->getDef().hasFlag(8));
    // The counterpart with flags 0 shows that the 8 comes from the compound and is not fixed in
    // the type.
    EXPECT_FALSE(mesh->Vertices().m_vertices->getDef().hasFlag(8));
}

TEST_F(MeshFixture, AccessorsCreateTheSlotsAndSetsTheyReturn)
{
    VertexSetAttribute& positions = mesh->Vertices();
    // One call made both levels: the position slot in the outer array and the first set within
    // that slot.
    EXPECT_EQ(mesh->m_vertexSets->size(), 1u);
    EXPECT_EQ(mesh->m_vertexSets->getElement(0)->size(), 1u);
    EXPECT_EQ((*positions.m_elementSize)(), 3);
    EXPECT_EQ((*positions.m_semantic)(), VertexSetAttribute::PositionSemantic);
    EXPECT_EQ(&mesh->Vertices(), &positions);
    // Vertex sets and index sets are created independently; asking for positions makes no index
    // slot.
    EXPECT_EQ(mesh->m_indexSets->size(), 0u);

    VertexSetAttribute& normals = mesh->Normals();
    EXPECT_EQ(mesh->m_vertexSets->size(), 2u);
    EXPECT_EQ((*normals.m_semantic)(), VertexSetAttribute::NormalSemantic);
    // The set is still at the same address after a second slot was added, so references from the
    // accessors survive the growth of the outer array.
    EXPECT_EQ(mesh->findVertexSet(MeshAttribute::PositionSlot, 0), &positions);

    // Normals use the second slot. Asking for their indices first creates slot 0 as well, but
    // leaves it empty, so slot numbers keep their meaning in whatever order the accessors are
    // called.
    IndexSetAttribute& normalIndices = mesh->NormalIndices();
    EXPECT_EQ(mesh->m_indexSets->size(), 2u);
    EXPECT_EQ(mesh->m_indexSets->getElement(0)->size(), 0u);
    EXPECT_EQ(normalIndices.m_indices->size(), 0u);
    IndexSetAttribute& vertexIndices = mesh->VertexIndices();
    EXPECT_EQ(mesh->findIndexSet(MeshAttribute::PositionSlot, 0), &vertexIndices);

    // The UV accessors return the slot itself and not a set in it, because a mesh can have several
    // UV sets. The slot is created, and its size stays 0 until the caller resizes it.
    EXPECT_EQ(mesh->UvSets().size(), 0u);
    EXPECT_EQ(mesh->UvIndices().size(), 0u);
    EXPECT_EQ(mesh->m_vertexSets->size(), 3u);
    EXPECT_EQ(mesh->m_indexSets->size(), 3u);
}

TEST_F(MeshFixture, PresenceQueriesCreateNothing)
{
    EXPECT_FALSE(mesh->hasVertices());
    EXPECT_EQ(mesh->m_vertexSets->size(), 0u);
    mesh->Vertices().m_vertices->setValue({0, 0, 0});
    // Positions alone are not enough: a vertex index set must exist too.
    EXPECT_FALSE(mesh->hasVertices());
    EXPECT_EQ(mesh->m_indexSets->size(), 0u);
    mesh->VertexIndices();
    // The new index set holds no indices yet. The query asks whether the sets exist, not whether
    // they have content.
    EXPECT_TRUE(mesh->hasVertices());
    EXPECT_FALSE(mesh->hasNormals());
    EXPECT_FALSE(mesh->hasUvSets());
    // Still only the position slot: asking about normals and UVs has added none.
    EXPECT_EQ(mesh->m_vertexSets->size(), 1u);
    // A slot with no set in it counts as absent.
    mesh->UvSets();
    mesh->UvIndices();
    EXPECT_FALSE(mesh->hasUvSets());
}

// Describes one mesh to build and the answer isValid() should give. An empty list of normal
// indices means that no normals are made, except in the case that is named for it.
struct ValidityCase {
    const char* name;
    int uvSets;
    std::vector<int> uvIndexCounts; // one entry per UV index set
    std::vector<int> normalIndices;
    std::vector<int> vertexIndices;
    bool valid;
};

// Three vertices; UV sets of three UVs (two floats each).
TEST_F(MeshFixture, ValidityComparesCountsAndIndices)
{
    const std::vector<int> tri{0, 1, 2};
    // Index counts are compared with the number of vertex indices, here 3, and each index with the
    // number of elements in its set. Three positions allow 0 to 2, so the vertex index 3 is the
    // first one too many.
    const ValidityCase cases[] = {
        {"positions and indices only", 0, {}, {}, tri, true},
        {"matching normal indices", 0, {}, {2, 1, 0}, tri, true},
        {"empty normal indices", 0, {}, {}, tri, true},
        {"normal indices of another count", 0, {}, {0, 1}, tri, false},
        {"one UV set, matching", 1, {3}, {}, tri, true},
        {"UV index sets outnumber UV sets", 1, {3, 3}, {}, tri, false},
        {"a UV index set of another count", 2, {3, 2}, {}, tri, false},
        {"vertex index past the positions", 0, {}, {}, {0, 1, 3}, false},
        {"negative vertex index", 0, {}, {}, {0, -1, 2}, false},
        {"normal index past the normals", 0, {}, {0, 1, 7}, tri, false},
        {"UV index past its UV set", 1, {3}, {}, tri, false},
    };
    // The fixture's mesh has had no slot created yet; an empty mesh counts as valid.
    EXPECT_TRUE(mesh->isValid()) << "a mesh without vertices";
    for (const ValidityCase& c : cases) {
        // A new mesh for each case, so that slots and sets made for one cannot affect the next.
        MeshAttributeDef caseDef(L"Case", 0);
        std::unique_ptr<db::Attribute> made(caseDef.makeAttribute(nullptr, nullptr, false));
        MeshAttribute& m = *static_cast<MeshAttribute*>(made.get());
        setTriangles(m, {0, 0, 0, 1, 0, 0, 0, 1, 0}, c.vertexIndices);
        // The name is part of the logic: it tells normals with an empty index set, built here,
        // from no normals at all. Renaming that case would silently turn it into a copy of the
        // first one.
        if (!c.normalIndices.empty() || std::string(c.name) == "empty normal indices") {
            m.Normals().m_vertices->setValue({0, 0, 1, 0, 0, 1, 0, 0, 1});
            m.NormalIndices().m_indices->setValue(c.normalIndices);
        }
        // Calling UvSets() creates the slot even when the case asks for no sets, so those cases
        // also show that an empty slot does not make a mesh invalid.
        m.UvSets().resize(static_cast<unsigned>(c.uvSets));
        for (int k = 0; k < c.uvSets; ++k) {
            m.UvSets().getElement(k)->m_elementSize->setValue(2);
            // Six floats at two per element make three UVs, so the valid UV indices are 0 to 2.
            m.UvSets().getElement(k)->m_vertices->setValue({0, 0, 1, 0, 0, 1});
        }
        m.UvIndices().resize(static_cast<unsigned>(c.uvIndexCounts.size()));
        for (std::size_t k = 0; k < c.uvIndexCounts.size(); ++k) {
            // The last case names UV 3 of a set of three.
            const int last = std::string(c.name) == "UV index past its UV set" ? 3 : 2;
            // Starts with three indices and cuts them to the wanted count: a count of 2 leaves {0,
            // 1}, whose indices are in range, so only the count can be at fault.
            std::vector<int> uv{0, 1, last};
            uv.resize(static_cast<std::size_t>(c.uvIndexCounts[k]));
            m.UvIndices().getElement(static_cast<unsigned>(k))->m_indices->setValue(uv);
        }
        EXPECT_EQ(m.isValid(), c.valid) << c.name;
    }
}

// The triangle (0,0,0), (1,0,0), (0,1,0) faces down the z axis by the
// normal rule (p2 - p0) x (p1 - p0).
TEST_F(MeshFixture, NormalsOfOneTriangle)
{
    // Here p2 - p0 is (0, 1, 0) and p1 - p0 is (1, 0, 0), whose cross product is (0, 0, -1).
    // Taking the two edges in the other order would give +1.
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    mesh->computeNormals();
    for (int v = 0; v < 3; ++v)
        expectVector(normal(*mesh, v), 0, 0, -1);
    EXPECT_EQ((*mesh->Normals().m_semantic)(), VertexSetAttribute::NormalSemantic);
    // There is one normal per vertex, so the normal indices equal the vertex indices. The counts
    // then agree, and the mesh is still valid.
    EXPECT_EQ(mesh->NormalIndices().m_indices->getValue(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(mesh->isValid());
}

TEST_F(MeshFixture, SharedVerticesAverageTheirFacesAndUntouchedOnesPointAlongX)
{
    // Two triangles folded along the edge 0-1 at a right angle; vertex 4 is
    // used by no triangle; a trailing incomplete triple is ignored.
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5}, {0, 1, 2, 1, 0, 3, 4, 4});
    mesh->computeNormals();
    const float c = std::sqrt(0.5f);
    expectVector(normal(*mesh, 0), 0, -c, -c);
    expectVector(normal(*mesh, 1), 0, -c, -c);
    expectVector(normal(*mesh, 2), 0, 0, -1);
    expectVector(normal(*mesh, 3), 0, -1, 0);
    // A vertex without a face has a sum of zero, which cannot be scaled to length 1; it gets (1,
    // 0, 0) instead.
    expectVector(normal(*mesh, 4), 1, 0, 0);
    // Five vertices at three floats each: the unused vertex has a normal as well.
    EXPECT_EQ(mesh->Normals().m_vertices->size(), 15u);
}

// A face without area has no direction: alone, its vertices count as
// untouched; next to a real face it must not bend that face's normal (it
// used to add (1, 0, 0) to the sum).
TEST_F(MeshFixture, FacesWithoutAreaAddNothing)
{
    // The three points lie on one line, so the cross product of the edges is zero.
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2});
    mesh->computeNormals();
    for (int v = 0; v < 3; ++v)
        expectVector(normal(*mesh, v), 1, 0, 0);

    // The second triangle, 0-1-3, has no area but shares vertices 0 and 1 with a real one. Those
    // two keep the real face's normal, and vertex 3, used only by the flat triangle, gets the
    // fallback.
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0}, {0, 1, 2, 0, 1, 3});
    mesh->computeNormals();
    expectVector(normal(*mesh, 0), 0, 0, -1);
    expectVector(normal(*mesh, 1), 0, 0, -1);
    expectVector(normal(*mesh, 3), 1, 0, 0);

    // Positions that are no numbers make no face either: no NaN normal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0, nan, 0, 0}, {0, 1, 2, 0, 3, 1});
    mesh->computeNormals();
    // Looks at each stored float, since one NaN added to a sum would spread to the normals of all
    // vertices of that triangle.
    for (float value : mesh->Normals().m_vertices->getValue())
        EXPECT_FALSE(std::isnan(value));
    expectVector(normal(*mesh, 0), 0, 0, -1);
}

// Vertex indices come from scene data: a triangle naming a vertex the
// positions lack is refused with a warning instead of being read past the
// positions' end.
TEST_F(MeshFixture, TrianglesNamingMissingVerticesAreRefused)
{
    // Of the four triangles only the first is good. The others name 3, the first index past the
    // positions, then -1, then an index far beyond the end.
    setTriangles(*mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 1, 3, -1, 1, 2, 2, 1, 1000000});
    mesh->computeNormals();
    // The refused triangles are counted and reported in one message, not one each.
    EXPECT_EQ(logger.count(L"3 triangles of mesh 'Mesh' name vertices it does not have"), 1);
    for (int v = 0; v < 3; ++v)
        expectVector(normal(*mesh, v), 0, 0, -1);
    // The normals are sized by the three positions and not by the largest index, so the index
    // 1000000 does not enlarge the array.
    EXPECT_EQ(mesh->Normals().m_vertices->size(), 9u);
    EXPECT_FALSE(mesh->isValid());
}

TEST_F(MeshFixture, NormalsNeedThreeFloatsPerElementAndSomeData)
{
    // With the element size of 4 set below, these twelve floats are three vertices with a fourth
    // component of 0. The data would make a proper triangle, so the element size is the only
    // reason to stop.
    setTriangles(*mesh, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, {0, 1, 2});
    mesh->Vertices().m_elementSize->setValue(4);
    mesh->computeNormals();
    // Only the position slot exists, so the element size was checked before the normals were asked
    // for.
    EXPECT_EQ(mesh->m_vertexSets->size(), 1u) << "the normals are not even created";

    // Without indices nothing is written, though the normals are created.
    MeshAttributeDef bareDef(L"Bare", 0);
    std::unique_ptr<db::Attribute> made(bareDef.makeAttribute(nullptr, nullptr, false));
    MeshAttribute& bare = *static_cast<MeshAttribute*>(made.get());
    bare.Vertices().m_vertices->setValue({0, 0, 0});
    bare.computeNormals();
    EXPECT_EQ(bare.Normals().m_vertices->size(), 0u);
    EXPECT_EQ(bare.NormalIndices().m_indices->size(), 0u);
}

TEST_F(MeshFixture, ScalingMultipliesEveryPositionFloat)
{
    // The mesh has no positions yet. Scaling must find that out without the creating accessor, or
    // an empty slot would be left behind.
    mesh->scaleVertices(2.0f);
    EXPECT_EQ(mesh->m_vertexSets->size(), 0u) << "nothing to scale, nothing created";
    // Four floats would not divide evenly into vertices of three. Scaling works on the array as a
    // flat run of numbers, so the element size, set to 2 below, plays no part.
    setTriangles(*mesh, {1, -2, 3, 0.5f}, {0});
    mesh->Vertices().m_elementSize->setValue(2);
    mesh->scaleVertices(2.0f);
    EXPECT_EQ(mesh->Vertices().m_vertices->getValue(), (std::vector<float>{2, -4, 6, 1}));
}

TEST_F(MeshFixture, VertexAccessFollowsTheElementSize)
{
    pairs->m_elementSize->setValue(2);
    pairs->m_vertices->setValue({1, 2, 3, 4});
    // Vertex 1 starts at float 1 * 2 = 2 and has room for two components, so 7 and 8 are stored
    // and 9 and 10 are dropped.
    EXPECT_TRUE(pairs->setVertex(1, 7, 8, 9, 10));
    EXPECT_EQ(pairs->m_vertices->getValue(), (std::vector<float>{1, 2, 7, 8}));
    // Components that the element size does not provide read as 0.
    const KQP::Vector3 v = pairs->getVertex(0);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 0.0f);
    EXPECT_EQ(pairs->getVertexCount(), 2);

    pairs->m_elementSize->setValue(5);
    pairs->m_vertices->setValue({1, 2, 3, 4, 5});
    // A vertex carries at most four components through this interface. With an element size of 5
    // the fifth float is left as it was.
    EXPECT_TRUE(pairs->setVertex(0, 9, 9, 9, 9));
    EXPECT_EQ(pairs->m_vertices->getValue(), (std::vector<float>{9, 9, 9, 9, 5}));
    EXPECT_EQ(pairs->getVertex(0).w, 9.0f);

    // No components at all: nothing to write or read, which is no error.
    pairs->m_elementSize->setValue(-3);
    EXPECT_TRUE(pairs->setVertex(1, 7, 7, 7, 7));
    EXPECT_EQ(pairs->m_vertices->getValue(), (std::vector<float>{9, 9, 9, 9, 5}));
    EXPECT_EQ(pairs->getVertex(1).x, 0.0f);
    EXPECT_EQ(pairs->getVertexCount(), 0);
    EXPECT_TRUE(logger.lines.empty());
}

// Positions outside the array are refused whole, with a warning; nothing is
// read or written outside it, however large the element size.
TEST_F(MeshFixture, VertexAccessOutsideTheArrayIsRefused)
{
    struct Case {
        int elementSize;
        int index;
    };
    // All are measured against four floats. Size 3 at index 1 needs floats 3 to 5, of which only
    // one exists; size 2 at index 2 starts exactly at the end. The last two overflow a 32-bit
    // product: 4 * 2^30 is 2^32, which would wrap to 0 and seem to lie inside the array.
    for (const Case c : {Case{3, 1}, Case{3, -1}, Case{2, 2}, Case{1 << 30, 4}, Case{3, 1 << 30}}) {
        pairs->m_elementSize->setValue(c.elementSize);
        pairs->m_vertices->setValue({1, 2, 3, 4});
        logger.lines.clear();
        EXPECT_FALSE(pairs->setVertex(c.index, 7, 7, 7, 7)) << c.elementSize << " " << c.index;
        // Size 3 at index 1 could have stored its first component in the last float. A refused
        // write must not do even that.
        EXPECT_EQ(pairs->m_vertices->getValue(), (std::vector<float>{1, 2, 3, 4}));
        const KQP::Vector3 v = pairs->getVertex(c.index);
        EXPECT_EQ(v.x + v.y + v.z + v.w, 0.0f);
        // One warning from setVertex() and one from getVertex(); the log is emptied at the start
        // of each case.
        EXPECT_EQ(logger.count(L"lies outside its 4 values"), 2);
    }
}

TEST_F(MeshFixture, MeshesAcceptEachOtherWhateverTheirShape)
{
    // The two meshes now differ in shape: the UV slot is the third, so this one has three vertex
    // slots, while the other gets only the position slot.
    mesh->UvSets();
    shared->Vertices();
    EXPECT_TRUE(mesh->compareAttributeTypes(*shared));
    EXPECT_TRUE(shared->compareAttributeTypes(*mesh));
    // Being lenient about shape does not extend to type: neither a vertex set nor the mesh's own
    // outer array passes for a mesh.
    EXPECT_FALSE(mesh->compareAttributeTypes(*pairs));
    EXPECT_FALSE(mesh->compareAttributeTypes(*mesh->m_vertexSets));
}

// The UV index comes from scene data: it names a UV set or is refused.
TEST_F(MeshFixture, UvLookupsFindOnlyUvSetsTheMeshHas)
{
    // Two UV sets and two index sets, so a UV index may be 0 or 1. The lookup returns the set and
    // the indices at the same number.
    mesh->UvSets().resize(2);
    mesh->UvIndices().resize(2);
    lookup->m_uvIndex->setValue(1);
    UvLookupAttribute::UvSet found = lookup->findUvSet(*mesh);
    EXPECT_EQ(found.uvs, mesh->UvSets().getElement(1));
    EXPECT_EQ(found.indices, mesh->UvIndices().getElement(1));
    // Tries the first index past the end and a negative one. Both results must be null, so a
    // caller is not handed half a pair.
    for (int bad : {2, -1}) {
        lookup->m_uvIndex->setValue(bad);
        found = lookup->findUvSet(*mesh);
        EXPECT_EQ(found.uvs, nullptr);
        EXPECT_EQ(found.indices, nullptr);
    }
    EXPECT_EQ(logger.count(L"which mesh 'Mesh' does not have"), 2);
    // UV set 1 still exists, but index set 1 has been dropped. The lookup needs both at that
    // number and otherwise finds nothing.
    mesh->UvIndices().resize(1);
    lookup->m_uvIndex->setValue(1);
    EXPECT_EQ(lookup->findUvSet(*mesh).uvs, nullptr) << "a UV set without its indices";
}

TEST_F(MeshFixture, TriangleCountIgnoresAnIncompleteTriple)
{
    // A mesh without an index set has no triangles; asking is not an error.
    EXPECT_EQ(mesh->getTriangleCount(), 0);
    // Seven indices make two whole triples with one left over. The count comes from the number of
    // indices alone, so it does not matter that they all name the same vertex.
    setTriangles(*mesh, {0, 0, 0}, {0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(mesh->getTriangleCount(), 2);
}

/// "Probe" with a mesh and a UV lookup after its own members.
class MeshProbeDef : public test::ProbeNodeDef {
public:
    // The tests below fetch the mesh as child 16 and the lookup as child 17, so these positions
    // must match those calls.
    MeshProbeDef()
    {
        addCompound(new MeshAttributeDef(L"Mesh", 0), 16);
        addCompound(new UvLookupAttributeDef(L"Lookup", 0), 17);
    }
};

// Loading fills the children the definitions made: the arrays of arrays
// grow as the document asks, and the cached pointers of every new element
// and of the mesh itself name the loaded values.
TEST(MeshLoading, ASavedMeshLoadsBackIntoItsTypedChildren)
{
    test::SceneLogger logger;
    db::initLibrary(&logger, L"Kalvora", L"1.0");
    // Declared before the scene and the target node, so it is still there when they are destroyed.
    MeshProbeDef def;
    // Gives null if child 16 is not a mesh; the callers dereference the result directly.
    auto meshOf = [](test::ProbeNode& node) { return dynamic_cast<MeshAttribute*>(node.getAttribute(16)); };
    Scene scene(L"Meshes");
    auto* source = new test::ProbeNode(L"Source", &def);
    scene.getRootNodes().add(source);
    MeshAttribute& saved = *meshOf(*source);
    saved.Vertices().m_vertices->setValue({0, 0, 0, 1, 0, 0, 0, 1, 0});
    saved.VertexIndices().m_indices->setValue({0, 1, 2});
    // Fills the normals and their indices as well, so that the saved document carries all three
    // kinds of data.
    saved.computeNormals();
    saved.UvSets().resize(2);
    saved.UvIndices().resize(2);
    for (unsigned k = 0; k < 2; ++k) {
        saved.UvSets().getElement(k)->m_elementSize->setValue(2);
        saved.UvSets().getElement(k)->m_vertices->setValue({0, 0, 1, 0, 0, 1});
        // Runs opposite to the vertex indices, so that index sets mixed up on loading would be
        // noticed.
        saved.UvIndices().getElement(k)->m_indices->setValue({2, 1, 0});
    }
    dynamic_cast<UvLookupAttribute*>(source->getAttribute(17))->m_uvIndex->setValue(1);

    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    ASSERT_TRUE(db::SaverXML(out, 0).save(*source));
    // Built from the same definition but with no slots or sets, so the checks that follow can only
    // be met by what the loader creates.
    test::ProbeNode target(L"Target", &def);
    db::MemoryInputStream in(block);
    ASSERT_TRUE(db::LoaderXML(in, db::LoaderNoChangeBlock, nullptr).load(target));

    MeshAttribute& loaded = *meshOf(target);
    // Asked before the accessors below are called, since those would create missing sets and hide
    // a failed load. Each query needs both the data and its indices.
    ASSERT_TRUE(loaded.hasVertices() && loaded.hasNormals() && loaded.hasUvSets());
    EXPECT_EQ(loaded.Vertices().getVertex(1).x, 1.0f);
    EXPECT_EQ(loaded.VertexIndices().m_indices->getValue(), (std::vector<int>{0, 1, 2}));
    // The triangle's computed normal is (0, 0, -1), so this value shows that the normals were
    // saved and read back.
    EXPECT_EQ(loaded.Normals().getVertex(2).z, -1.0f);
    EXPECT_EQ((*loaded.Normals().m_semantic)(), VertexSetAttribute::NormalSemantic);
    VertexSetAttribute* uvs = loaded.UvSets().getElement(1);
    ASSERT_NE(uvs, nullptr);
    // The UVs were (0, 0), (1, 0) and (0, 1). Reading the last one correctly also needs the loaded
    // element size of 2; with the default of 3 it would lie outside the six floats.
    EXPECT_EQ(uvs->getVertex(2).y, 1.0f);
    EXPECT_EQ(loaded.UvIndices().getElement(1)->m_indices->getValue(), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(loaded.isValid());
    EXPECT_EQ((*dynamic_cast<UvLookupAttribute*>(target.getAttribute(17))->m_uvIndex)(), 1);
    // The logger is a local of this test, so null is passed in its place before it is destroyed.
    db::initLibrary(nullptr, L"", L"");
}

// Connecting two compounds warns unless their types agree; a mesh agrees
// with any mesh, so mesh outputs connect to mesh inputs quietly.
TEST(MeshConnection, MeshesConnectWithoutTheTypeWarning)
{
    test::SceneLogger logger;
    MeshProbeDef def;
    Scene scene(L"Meshes");
    auto* source = new test::ProbeNode(L"Source", &def);
    auto* destination = new test::ProbeNode(L"Destination", &def);
    scene.getRootNodes().add(source);
    scene.getRootNodes().add(destination);
    // Gives the source slots that the destination lacks, so that the quiet connection below does
    // not depend on equal shapes.
    dynamic_cast<MeshAttribute*>(source->getAttribute(16))->UvSets();
    EXPECT_EQ(scene.connect(*source->getAttribute(16), *destination->getAttribute(16)), ConnectionSuccess);
    EXPECT_EQ(logger.count(L"You may want to avoid connecting"), 0);
    // A mesh and a UV lookup do not agree. The connection is still made; the mismatch only
    // produces the warning, now counted once.
    EXPECT_EQ(scene.connect(*source->getAttribute(16), *destination->getAttribute(17)), ConnectionSuccess);
    EXPECT_EQ(logger.count(L"You may want to avoid connecting"), 1);
}

} // namespace mesh_types_test
} // namespace sg
