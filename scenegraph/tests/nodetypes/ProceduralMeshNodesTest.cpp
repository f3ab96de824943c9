/*
 * Checks the box and cylinder mesh node types from three sides: the attributes their definitions
 * declare, the numbering of box cap vertices, and what a parameter change does to the output mesh.
 * The first test compares definitions with local golden tables and the second calls the numbering
 * function without making a node. The third makes nodes through the shared fixture and depends on
 * its order: store positions, read them, change a parameter, read again.
 */
#include "scenegraph/nodetypes/ProceduralMeshNodes.h"

#include "database/containers/TypedAttributeArray.h"
#include "scenegraph/base/StateBits.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"

#include <gtest/gtest.h>

namespace sg {
namespace procedural_mesh_nodes_test {

using test::GoldenRow;
using test::kLargestFloat;
using test::kLargestInt;

TEST(ProceduralMeshNodeTypes, GoldenTables)
{
    const GoldenRow box[] = {
        {8, L"Width", db::AT_FLOAT, 1, 0, kLargestFloat},       {9, L"Height", db::AT_FLOAT, 1, 0, kLargestFloat},
        {10, L"Depth", db::AT_FLOAT, 1, 0, kLargestFloat},      {11, L"WidthSegments", db::AT_INT, 1, 1, kLargestInt},
        {12, L"DepthSegments", db::AT_INT, 1, 1, kLargestInt}, {13, L"HeightSegments", db::AT_INT, 1, 1, kLargestInt},
    };
    const GoldenRow cylinder[] = {
        {8, L"Radius", db::AT_FLOAT, 1, 0, kLargestFloat},
        {9, L"Height", db::AT_FLOAT, 1, 0, kLargestFloat},
        {10, L"RadiusSegments", db::AT_INT, 16, 3, kLargestInt},
        {11, L"HeightSegments", db::AT_INT, 1, 1, kLargestInt},
    };
    struct Type {
        db::NodeDef& def;
        const wchar_t* classID;
        std::span<const GoldenRow> rows;
    };
    for (const Type& t : {Type{BoxMeshNode::Def, L"BoxMesh", box}, Type{CylinderMeshNode::Def, L"CylinderMesh", cylinder}}) {
        SCOPED_TRACE(testing::Message() << t.def.getClassID());
        EXPECT_EQ(t.def.getClassID(), t.classID);
        EXPECT_EQ(t.def.getSuperClass(), &Node::Def);
        // The type's own attributes start at index 8 and the mesh follows the last row: six box
        // rows put it at 14, with 15 attributes in all, and four cylinder rows put it at 12, with
        // 13.
        const unsigned meshIndex = 8 + unsigned(t.rows.size());
        ASSERT_EQ(t.def.getAttributeDefCount(), int(meshIndex + 1));
        const db::AttributeDef* mesh = t.def.getAttributeDef(meshIndex);
        EXPECT_EQ(mesh->getName(), L"OutputMesh");
        EXPECT_NE(dynamic_cast<const MeshAttributeDef*>(mesh), nullptr);
        for (const GoldenRow& row : t.rows) {
            SCOPED_TRACE(testing::Message() << "row " << row.index);
            const db::AttributeDef* member = t.def.getAttributeDef(row.index);
            EXPECT_EQ(member->getName(), row.name);
            // Ends the test on a wrong type, because the branches below dereference asFloat() or
            // asInt() according to the row.
            ASSERT_EQ(member->getAttributeType(), row.type);
            if (row.type == db::AT_FLOAT) {
                // Floats and ints share the row's columns, so each value is cast to the
                // attribute's own type before the exact comparison.
                EXPECT_EQ(member->asFloat()->getDefaultValue(), float(row.defaultValue));
                EXPECT_EQ(member->asFloat()->getMinValue(), float(row.minimum));
                EXPECT_EQ(member->asFloat()->getMaxValue(), float(row.maximum));
            } else {
                EXPECT_EQ(member->asInt()->getDefaultValue(), int(row.defaultValue));
                EXPECT_EQ(member->asInt()->getMinValue(), int(row.minimum));
                EXPECT_EQ(member->asInt()->getMaxValue(), int(row.maximum));
            }
        }
    }
}

class BoxNumbering : public BoxMeshNode {
public:
    using BoxMeshNode::getCapVertexIndex;
};

TEST(BoxMeshNumbering, BorderRunsRoundTheRingAndInteriorFollowsTheRings)
{
    struct Case {
        int a, b, c, d, e, index;
    };
    // The border takes the indices below 2 * (c + d): with c = 3 and d = 2, (0, 2) is 2, (3, 2) is
    // 5, (3, 0) is 7 and (2, 0) is 8. The interior starts at (e + 1) times that ring length, so
    // (1, 1) gives 2 * 10 = 20 there, and 5 * 8 = 40 for c = d = 2 with e = 4.
    const Case cases[] = {
        {0, 0, 3, 2, 1, 0},   {0, 2, 3, 2, 1, 2},   {3, 2, 3, 2, 1, 5},   {3, 0, 3, 2, 1, 7},
        {2, 0, 3, 2, 1, 8},   {1, 2, 3, 2, 1, 3},   {1, 1, 3, 2, 1, 20},  {2, 1, 3, 2, 1, 21},
        {1, 1, 2, 2, 4, 40},  {3, 3, 4, 4, 0, 16 + 2 * 3 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxNumbering::getCapVertexIndex(c.a, c.b, c.c, c.d, c.e), c.index)
            << c.a << "," << c.b << " of " << c.c << "x" << c.d << " e " << c.e;
}

using ProceduralMeshNodes = test::OptionNodeFixture;

TEST_F(ProceduralMeshNodes, ParametersDirtyTheStoredMeshWhichRecomputingLeavesAsItWas)
{
    auto* box = make<BoxMeshNode>(L"BoxMesh");
    auto* cylinder = make<CylinderMeshNode>(L"CylinderMesh");
    struct Shape {
        Node* node;
        MeshAttribute& mesh;
        unsigned firstInput, lastInput;
    };
    const Shape shapes[] = {{box, box->getOutputMesh(), BoxMeshNode::Width, BoxMeshNode::HeightSegments},
                            {cylinder, cylinder->getOutputMesh(), CylinderMeshNode::Radius,
                             CylinderMeshNode::HeightSegments}};
    const std::vector<float> stored = {0, 1, 2, 3, 4, 5};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.node->getNodeDef().getClassID());
        // Both bounds are inclusive, and comparing whole vectors demands that each parameter
        // reports the mesh once and nothing else.
        for (unsigned input = s.firstInput; input <= s.lastInput; ++input) {
            std::vector<db::Attribute*> affected;
            s.node->getAffectedAttributes(s.node->getAttribute(input), affected);
            EXPECT_EQ(affected, std::vector<db::Attribute*>{&s.mesh}) << input;
        }
        db::FloatArrayAttribute& positions = *s.mesh.Vertices().m_vertices;
        positions.setValue(stored);
        // This read leaves the positions up to date, so the dirty flag checked below can come only
        // from the parameter change.
        positions.getValue();
        // The last input is HeightSegments for both shapes, an int attribute, and 5 differs from
        // its default of 1.
        s.node->getAttribute(s.lastInput)->asInt()->setValue(5);
        EXPECT_TRUE(positions.hasFlag(AttributeDirty));
        // Reading the dirty array brings it up to date; the six stored floats must come through
        // unchanged.
        EXPECT_EQ(positions.getValue(), stored);
        EXPECT_FALSE(positions.hasFlag(AttributeDirty));
    }
}

} // namespace procedural_mesh_nodes_test
} // namespace sg
