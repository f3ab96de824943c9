#pragma once
/// \file
/// Test support for the mesh deformer node types (skin cluster, normals,
/// blend shape): a check of members whose kinds the option golden tables do
/// not cover (compounds, arrays of compounds, Vector3 arrays), a check that
/// a node dispatches to its own visitor entries, and builders of small
/// meshes.

#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/containers/AttributeArray.h"
#include "database/nodes/NodeDef.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/tests/nodetypes/OptionGoldenTable.h"
#include "scenegraph/visitors/SceneVisitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sg::test {

/// One published member: its name, value kind, definition flags, and a test
/// of its definition's class (compound type, element type) where that
/// matters; units are 0 for every deformer member.
struct DeformerMember {
    unsigned index;
    const wchar_t* name;
    db::AttributeType type;
    int flags;
    std::function<bool(const db::AttributeDef&)> isExpectedDef = nullptr;
};

/// `def` has ClassID `classID` in "sg", base sg::Node, is not abstract and
/// declares the scene node's 8 members followed by exactly `members`.
inline void expectDeformerMembers(db::NodeDef& def, const wchar_t* classID, db::NodeDef* super,
                                  std::span<const DeformerMember> members)
{
    EXPECT_EQ(def.getClassID(), classID);
    EXPECT_EQ(def.getNamespaceID(), L"sg");
    EXPECT_EQ(def.getSuperClass(), super);
    EXPECT_FALSE(def.isAbstract());
    ASSERT_EQ(def.getAttributeDefCount(), int(8 + members.size()));
    for (const DeformerMember& row : members) {
        SCOPED_TRACE(testing::Message() << "member " << row.index);
        const db::AttributeDef* member = def.getAttributeDef(row.index);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->getName(), row.name);
        EXPECT_EQ(member->getAttributeType(), row.type);
        EXPECT_EQ(member->getUnits(), 0);
        detail::expectFlags(*member, row.flags);
        if (row.isExpectedDef) {
            EXPECT_TRUE(row.isExpectedDef(*member)) << "definition of another class";
        }
    }
}

/// A definition test: the definition is a DefClass.
template <typename DefClass>
bool isDef(const db::AttributeDef& def)
{
    return dynamic_cast<const DefClass*>(&def) != nullptr;
}

/// A definition test: an attribute array whose element is an unnamed
/// DefClass with flags `elementFlags`.
template <typename DefClass>
std::function<bool(const db::AttributeDef&)> isArrayOf(int elementFlags)
{
    return [elementFlags](const db::AttributeDef& def) {
        const auto* array = def.asAttributeArray();
        if (!array)
            return false;
        const db::AttributeDef& element = array->getElementDef();
        for (int bit = 1; bit <= (1 << 15); bit <<= 1)
            if (element.hasFlag(bit) != ((elementFlags & bit) != 0))
                return false;
        return isDef<DefClass>(element) && element.getName().empty();
    };
}

/// Records which entries of a visitor a node reached.
struct VisitRecorder : SceneVisitor {
#define SG_RECORD_VISIT(Type)                                                                                          \
    bool preVisit##Type(Type*) override { return add(L"pre" #Type); }                                                  \
    bool postVisit##Type(Type*) override { return add(L"post" #Type); }
    SG_RECORD_VISIT(Node)
    SG_RECORD_VISIT(BlendShapeNode)
    SG_RECORD_VISIT(ComputeNormalsNode)
    SG_RECORD_VISIT(SkinClusterNode)
#undef SG_RECORD_VISIT
    bool add(const wchar_t* entry)
    {
        entries.push_back(entry);
        return true;
    }
    std::vector<std::wstring> entries;
};

/// The entries a visitor reaches for `node`, pre then post.
inline std::vector<std::wstring> visitEntries(Node& node)
{
    VisitRecorder recorder;
    node.sgPreAccept(recorder);
    node.sgPostAccept(recorder);
    return recorder.entries;
}

/// Sets the positions and their triangle corners of `mesh` (created when
/// missing).
inline void setPositions(MeshAttribute& mesh, const std::vector<float>& positions, const std::vector<int>& corners)
{
    mesh.Vertices().m_vertices->setValue(positions);
    mesh.VertexIndices().m_indices->setValue(corners);
}

/// Sets the normals and the normal number of each triangle corner.
inline void setNormals(MeshAttribute& mesh, const std::vector<float>& normals, const std::vector<int>& corners)
{
    mesh.Normals().m_vertices->setValue(normals);
    mesh.NormalIndices().m_indices->setValue(corners);
}

} // namespace sg::test
