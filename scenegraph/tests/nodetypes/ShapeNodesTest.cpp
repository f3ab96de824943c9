/*
 * Exercises the scene graph's shape nodes: their member tables, the visitor entries they dispatch
 * to, a new mesh instance's defaults, and how edits reach its computed attributes. Most tests make
 * nodes by class identifier, write mesh or material attributes and then read a dependent
 * attribute, because that read is what runs the compute. The bounding box follows the instance's
 * mesh, while the colour's opacity is dirtied by materials and material groups yet keeps its
 * stored value. The opacity tests therefore watch the dirty flag, and need a read between two
 * edits to clear it before the next edit can show.
 */
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/MeshNode.h"

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/BoundingBoxAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MaterialNodes.h"
#include "scenegraph/nodetypes/ShapeNodes.h"
#include "scenegraph/tests/nodetypes/CompoundGoldenRows.h"
#include "scenegraph/tests/support/MatrixExpectations.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sg {
namespace shape_nodes_test {

using M = MeshInstanceNode;
using KQP::Vector3;
using test::nearVector;

TEST(ShapeNodeTypes, GoldenTables)
{
    EXPECT_TRUE(ShapeBaseNode::Def.isAbstract());
    EXPECT_EQ(ShapeBaseNode::Def.getClassID(), L"ShapeBase");
    EXPECT_EQ(ShapeBaseNode::Def.getSuperClass(), &ParentableNode::Def);
    // These 18 members take indices 0 to 17 in every derived shape, so the mesh instance's own
    // members start at 18. Adding a member to the base shifts all the instance indices below.
    EXPECT_EQ(ShapeBaseNode::Def.getAttributeDefCount(), 18);

    const test::CompoundGoldenRow meshRows[] = {
        {8, L"Mesh", db::AT_COMPOUND, 0, test::definedBy<MeshAttributeDef>()},
    };
    EXPECT_FALSE(MeshNode::Def.isAbstract());
    EXPECT_EQ(MeshNode::Def.getClassID(), L"Mesh");
    EXPECT_EQ(MeshNode::Def.getSuperClass(), &Node::Def);
    test::expectMembers(MeshNode::Def, 8, {}, meshRows);

    // Own members are split over two tables: 22 to 24 here and 18 to 21 in the compound table.
    // Together they cover seven consecutive indices, starting at the 18 handed to expectMembers.
    const test::GoldenRow instanceRows[] = {
        test::boolRow(22, L"ShowNormals", false),
        {23, L"NormalColour", db::AT_COMPOUND, 1},
        test::floatRow(24, L"NormalLength", 1),
    };
    const test::CompoundGoldenRow instanceCompounds[] = {
        {18, L"Mesh", db::AT_COMPOUND, 8, test::definedBy<MeshAttributeDef>()},
        {19, L"Material", db::AT_COMPOUND, 8, test::definedBy<MaterialAttributeDef>()},
        {20, L"MaterialGroups", db::AT_ATTRIBUTE_ARRAY, 0, test::definedBy<MaterialGroupAttributeDef>(), 8},
        {21, L"UvLookups", db::AT_ATTRIBUTE_ARRAY, 0, test::definedBy<UvLookupAttributeDef>(), 8},
    };
    EXPECT_FALSE(MeshInstanceNode::Def.isAbstract());
    EXPECT_EQ(MeshInstanceNode::Def.getClassID(), L"MeshInstance");
    EXPECT_EQ(MeshInstanceNode::Def.getSuperClass(), &ShapeBaseNode::Def);
    test::expectMembers(MeshInstanceNode::Def, 18, instanceRows, instanceCompounds);
}

/// Records which visitor entry a node dispatched to.
class EntryRecorder : public SceneVisitor {
public:
    // No case expects this entry, so a shape that falls back to its parentable base shows up as a
    // mismatch.
    bool preVisitParentableNode(ParentableNode*) override { return record(L"Parentable"); }
    bool preVisitShapeBaseNode(ShapeBaseNode*) override { return record(L"ShapeBase"); }
    bool preVisitMeshNode(MeshNode*) override { return record(L"Mesh"); }
    bool preVisitMeshInstanceNode(MeshInstanceNode*) override { return record(L"MeshInstance"); }
    bool preVisitPrimitiveNode(PrimitiveNode*) override { return record(L"Primitive"); }
    bool preVisitSkinnedShapeNode(SkinnedShapeNode*) override { return record(L"SkinnedShape"); }
    bool preVisitPhysicsBodyNode(PhysicsBodyNode*) override { return record(L"PhysicsBody"); }
    bool postVisitShapeBaseNode(ShapeBaseNode*) override { return record(L"post ShapeBase"); }
    bool postVisitMeshNode(MeshNode*) override { return record(L"post Mesh"); }
    bool postVisitMeshInstanceNode(MeshInstanceNode*) override { return record(L"post MeshInstance"); }
    bool postVisitPrimitiveNode(PrimitiveNode*) override { return record(L"post Primitive"); }
    bool postVisitSkinnedShapeNode(SkinnedShapeNode*) override { return record(L"post SkinnedShape"); }
    bool postVisitPhysicsBodyNode(PhysicsBodyNode*) override { return record(L"post PhysicsBody"); }

    // Holds the latest entry only, so the pre entry has to be checked before the post visit
    // overwrites it.
    std::wstring last;

private:
    bool record(const wchar_t* entry)
    {
        // The pointer passed in is a literal, but the text is copied into the string, so
        // comparisons with the case table compare characters and not addresses.
        last = entry;
        return true;
    }
};

class ShapeNodesTest : public test::OptionNodeFixture {
protected:
    MeshInstanceNode* makeInstance() { return make<MeshInstanceNode>(L"MeshInstance"); }

    /// Positions `positions` and, unless `withIndices` is false, one
    /// triangle over the first three positions.
    static void setMesh(MeshInstanceNode& node, const std::vector<float>& positions, bool withIndices = true)
    {
        node.getMesh().Vertices().m_vertices->setValue(positions);
        // Skipping this leaves the index set untouched, as the "no index set" case needs. The
        // three indices are written even for shorter position lists, so with two floats they name
        // positions that do not exist.
        if (withIndices)
            node.getMesh().VertexIndices().m_indices->setValue({0, 1, 2});
    }
};

// Each shape type meets a visitor through its own entries; the physics mesh
// instance has none and is met as a mesh instance.
TEST_F(ShapeNodesTest, EachTypeDispatchesToItsOwnVisitorEntry)
{
    struct Case {
        const wchar_t* classID;
        const wchar_t* entry;
    };
    const Case cases[] = {
        {L"ShapeBase", L"ShapeBase"},       {L"Mesh", L"Mesh"},
        {L"MeshInstance", L"MeshInstance"}, {L"PhysicsMeshInstance", L"MeshInstance"},
        {L"Primitive", L"Primitive"},       {L"SkinnedShape", L"SkinnedShape"},
        {L"PhysicsBody", L"PhysicsBody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classID);
        // Made through the base type, so the entry reached depends on the node's dynamic type.
        // ShapeBase is flagged abstract in its definition, yet the fixture is still expected to
        // produce a node for it.
        Node* node = make<Node>(c.classID);
        ASSERT_NE(node, nullptr);
        // A fresh recorder per case keeps an entry recorded for the previous type from satisfying
        // this one.
        EntryRecorder visitor;
        EXPECT_TRUE(node->sgPreAccept(visitor));
        EXPECT_EQ(visitor.last, c.entry);
        EXPECT_TRUE(node->sgPostAccept(visitor));
        EXPECT_EQ(visitor.last, std::wstring(L"post ") + c.entry);
    }
}

TEST_F(ShapeNodesTest, NewMeshInstanceDrawsGreyNormalsOfUnitLengthWhenAsked)
{
    MeshInstanceNode* node = makeInstance();
    float red = 0, green = 0, blue = 0, opacity = 0;
    // option yields a pointer to the typed attribute selected by the index; the colour is then
    // read out through four output arguments, which are reset to other values by the second
    // getColour call further down.
    node->option<M::NormalColour>()->getColour(red, green, blue, opacity);
    EXPECT_EQ(red, 0.5f);
    EXPECT_EQ(green, 0.5f);
    EXPECT_EQ(blue, 0.5f);
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ((*node->option<M::NormalLength>())(), 1.0f);
    EXPECT_FALSE((*node->option<M::ShowNormals>())());
    // The instance's own colour keeps the renderable's white.
    node->getColour().getColour(red, green, blue, opacity);
    EXPECT_EQ(red, 1.0f);
    EXPECT_FALSE(node->getMesh().hasVertices()) << "a new mesh is empty";
}

// The box spans every complete position triple, whether a triangle uses it
// or not; it needs a position set and a position index set.
TEST_F(ShapeNodesTest, BoundingBoxSpansThePositions)
{
    struct Case {
        const char* what;
        std::vector<float> positions;
        bool withIndices;
        bool valid;
        Vector3 minimum;
        Vector3 maximum;
    };
    // Bounds are taken per axis: in "one triangle" x runs over 0, 1, -1, y over 0, 2, 0.5 and z
    // over 0, 3, -2, giving (-1, 0, -2) to (1, 2, 3). With two trailing floats the array has 11
    // values, three triples and a remainder; using the remainder would push the maximum x to 90.
    const Case cases[] = {
        {"no index set", {0, 0, 0, 1, 1, 1, 2, 2, 2}, false, false, {}, {}},
        {"empty positions", {}, true, false, {}, {}},
        {"one triangle", {0, 0, 0, 1, 2, 3, -1, 0.5f, -2}, true, true, {-1, 0, -2}, {1, 2, 3}},
        {"a position no triangle uses", {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, -6, 7}, true, true, {0, -6, 0}, {5, 1, 7}},
        {"two trailing floats", {0, 0, 0, 1, 1, 1, 2, 2, 2, 90, -90}, true, true, {0, 0, 0}, {2, 2, 2}},
        {"one trailing float", {-1, -1, -1, 1, 1, 1, 0, 0, 0, 50}, true, true, {-1, -1, -1}, {1, 1, 1}},
        {"fewer floats than a triple", {4, 4}, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own node, so neither positions nor an index set carry over from the
        // case before, which matters most for the case without indices.
        MeshInstanceNode* node = makeInstance();
        setMesh(*node, c.positions, c.withIndices);
        BoundingBoxAttribute& box = node->getBoundingBox();
        EXPECT_EQ(box.getMinimum().x, c.minimum.x); // read a corner first: that computes the box
        EXPECT_EQ(box.isValid(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(nearVector(box.getMinimum(), c.minimum));
            EXPECT_TRUE(nearVector(box.getMaximum(), c.maximum));
        }
    }
}

// A box computed once follows later edits of the mesh's positions and
// falls back to empty when the positions go.
TEST_F(ShapeNodesTest, BoundingBoxFollowsEditsOfTheMesh)
{
    MeshInstanceNode* node = makeInstance();
    BoundingBoxAttribute& box = node->getBoundingBox();
    EXPECT_FALSE(box.isValid());
    setMesh(*node, {0, 0, 0, 1, 1, 1, 2, 2, 2});
    // This read computes the box and leaves it up to date, so the next check depends on the coming
    // edit marking it dirty again.
    EXPECT_TRUE(nearVector(box.getMaximum(), {2, 2, 2}));
    // The value comes first and the float index second: index 1 is the y of the first position, so
    // the minimum moves from (0, 0, 0) to (0, -3, 0). An edit of one element must reach the box
    // just as replacing the whole array does.
    node->getMesh().Vertices().m_vertices->setElement(-3.0f, 1);
    EXPECT_TRUE(nearVector(box.getMinimum(), {0, -3, 0}));
    node->getMesh().Vertices().m_vertices->setValue(std::vector<float>{});
    EXPECT_FALSE(box.isValid());
}

// Asks the node directly which attributes each input affects, without evaluating anything. A
// missing entry here would leave a stale box or opacity after an edit, and a surplus one would
// cause needless recomputing.
TEST_F(ShapeNodesTest, DependencyTable)
{
    MeshInstanceNode* node = makeInstance();
    db::Attribute* box = node->getAttribute(RenderableNode::BoundingBoxIndex);
    db::Attribute* opacity = node->getColour().m_opacity;
    struct Row {
        unsigned input;
        bool box;
        bool opacity;
    };
    // The mesh drives the box alone, and the material and its groups drive the opacity alone. The
    // colour input lists neither, although the opacity is a member of that colour.
    const Row rows[] = {
        {M::Mesh, true, false},           {M::Material, false, true},     {M::MaterialGroups, false, true},
        {M::UvLookups, false, false},     {M::ShowNormals, false, false}, {M::NormalColour, false, false},
        {M::NormalLength, false, false},  {RenderableNode::ColourIndex, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "input " << row.input);
        std::vector<db::Attribute*> out;
        node->getAffectedAttributes(node->getAttribute(row.input), out);
        // Counting the pointer makes a duplicate entry fail as well as a missing one. Other
        // attributes in the list are not checked.
        EXPECT_EQ(std::count(out.begin(), out.end(), box), row.box ? 1 : 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), opacity), row.opacity ? 1 : 0);
    }
}

// A new shader on the material or on a group, or a new group: the colour's
// opacity goes dirty, and reading it keeps the stored value. A group's
// members are dirty when it is added and pass changes on once read (as
// the renderer reads them to draw).
TEST_F(ShapeNodesTest, MaterialChangesMarkTheOpacityDirtyWithoutChangingIt)
{
    MeshInstanceNode* node = makeInstance();
    MaterialNode* material = make<MaterialNode>(L"Material");
    db::FloatAttribute& opacity = *node->getColour().m_opacity;
    opacity.setValue(0.25f);
    // The value is read before the flag is tested because the read runs the compute and clears the
    // flag; in the other order a dirty opacity would report false. Each call thus also resets the
    // state for the next edit.
    auto readClean = [&] {
        const float value = opacity();
        return !opacity.hasFlag(AttributeDirty) && value == 0.25f;
    };
    // Starts from a clean opacity; if it were already dirty, the first dirty check would pass
    // without the shader having any effect.
    ASSERT_TRUE(readClean());

    node->getMaterial().m_shader->setValue(material);
    EXPECT_TRUE(opacity.hasFlag(AttributeDirty)) << "the material's shader";
    EXPECT_TRUE(readClean());

    MaterialGroupAttribute* group = node->getMaterialGroups().add(false);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(opacity.hasFlag(AttributeDirty)) << "an added group";
    EXPECT_TRUE(readClean());

    // A new group has no shader, so the assignment below is a real change from null to the
    // material.
    EXPECT_EQ(group->m_material->m_shader->getValue(), nullptr);
    group->m_material->m_shader->setValue(material);
    EXPECT_TRUE(opacity.hasFlag(AttributeDirty)) << "a group's shader";
    EXPECT_TRUE(readClean());

    node->option<M::NormalLength>()->setValue(3.0f);
    node->getMesh().Vertices().m_vertices->setValue({1, 2, 3});
    // The flag was cleared by the last readClean, so one check covers both edits; a failure does
    // not tell which of them dirtied the opacity.
    EXPECT_FALSE(opacity.hasFlag(AttributeDirty)) << "a drawing setting or the mesh";
}

// Computing the opacity reads the shader of the material and of every
// group, which brings each up to date (a new group's members are dirty
// until read), and writes nothing.
TEST_F(ShapeNodesTest, ComputingTheOpacityReadsEveryShader)
{
    MeshInstanceNode* node = makeInstance();
    db::FloatAttribute& opacity = *node->getColour().m_opacity;
    opacity.setValue(0.75f);
    MaterialGroupAttribute* first = node->getMaterialGroups().add(false);
    MaterialGroupAttribute* second = node->getMaterialGroups().add(false);
    ASSERT_TRUE(first && second);
    // Both shaders must start dirty, or finding them clean after the compute would prove nothing.
    ASSERT_TRUE(first->m_material->m_shader->hasFlag(AttributeDirty));
    ASSERT_TRUE(second->m_material->m_shader->hasFlag(AttributeDirty));

    // Runs the compute directly, so the outcome does not depend on whether the opacity happens to
    // be dirty.
    node->callCompute(&opacity);
    EXPECT_FALSE(first->m_material->m_shader->hasFlag(AttributeDirty));
    EXPECT_FALSE(second->m_material->m_shader->hasFlag(AttributeDirty));
    // The triangles stay dirty because the compute reads the shader and not the whole group;
    // reading more would bring unrelated members up to date as well.
    EXPECT_TRUE(first->m_triangles->hasFlag(AttributeDirty)) << "only the shaders are read";
    EXPECT_EQ(opacity(), 0.75f);
}

// Through ordinary evaluation: reading a dirty opacity runs its compute
// (which brings every group's shader up to date), and removing a group
// dirties the opacity as adding one does.
TEST_F(ShapeNodesTest, ReadingTheOpacityComputesItAndRemovingAGroupDirtiesIt)
{
    MeshInstanceNode* node = makeInstance();
    MaterialNode* material = make<MaterialNode>(L"Material");
    db::FloatAttribute& opacity = *node->getColour().m_opacity;
    opacity.setValue(0.5f);
    MaterialGroupAttribute* first = node->getMaterialGroups().add(false);
    MaterialGroupAttribute* second = node->getMaterialGroups().add(false);
    ASSERT_TRUE(first && second);
    node->getMaterial().m_shader->setValue(material);
    ASSERT_TRUE(opacity.hasFlag(AttributeDirty));
    // The opacity has not been read since the groups were added, so no compute has touched this
    // shader yet. The read on the next line is what must clean it.
    ASSERT_TRUE(second->m_material->m_shader->hasFlag(AttributeDirty));
    EXPECT_EQ(opacity(), 0.5f);
    EXPECT_FALSE(second->m_material->m_shader->hasFlag(AttributeDirty)) << "the compute read every group's shader";

    // Removes the first of the two groups. The group pointers are not used after this point, so
    // nothing relies on either of them outliving the removal.
    node->getMaterialGroups().removeAt(0);
    EXPECT_TRUE(opacity.hasFlag(AttributeDirty)) << "a removed group";
    EXPECT_EQ(opacity(), 0.5f);
    EXPECT_FALSE(opacity.hasFlag(AttributeDirty));
}

// In contrast to a mesh instance, whose mesh input affects the bounding box, the mesh here affects
// nothing. Lookup by index and the typed accessor must return the same attribute object.
TEST_F(ShapeNodesTest, MeshNodeHoldsItsMeshAsPlainData)
{
    auto* node = make<MeshNode>(L"Mesh");
    EXPECT_EQ(node->getAttribute(MeshNode::MeshIndex), &node->getMesh());
    node->getMesh().Vertices().m_vertices->setValue({1, 2, 3});
    // All three corners name the single position, so the indices stay in range although the
    // triangle has no area.
    node->getMesh().VertexIndices().m_indices->setValue({0, 0, 0});
    EXPECT_TRUE(node->getMesh().hasVertices());
    std::vector<db::Attribute*> out;
    node->getAffectedAttributes(&node->getMesh(), out);
    EXPECT_TRUE(out.empty()) << "a mesh node computes nothing";
}

} // namespace shape_nodes_test
} // namespace sg
