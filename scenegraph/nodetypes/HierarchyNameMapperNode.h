#pragma once
/// \file
/// sg::HierarchyNameMapperNode: for each name of a scene hierarchy, the
/// position of the same name (exact, case-sensitive; the first occurrence)
/// in the names of a run-time hierarchy, so that data indexed in run-time
/// order can be picked up in scene order. A name the run-time list lacks
/// maps to -1.
///
/// | 8  | "RTHierarchyNamesInput" | string array | run-time names, in their order |
/// | 9  | "HierarchyNamesInput"   | string array | scene names, in their order |
/// | 10 | "IndexOffsetOutput"     | int array, element -1 | per scene name, its run-time index |

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct HierarchyNameMapperAttributes {
    enum : unsigned { RTHierarchyNamesInput = 8, HierarchyNamesInput, IndexOffsetOutput };
    static constexpr OptionRow Rows[] = {
        stringArrayOption(RTHierarchyNamesInput, L"RTHierarchyNamesInput", L""),
        stringArrayOption(HierarchyNamesInput, L"HierarchyNamesInput", L""),
        intArrayOption(IndexOffsetOutput, L"IndexOffsetOutput", -1),
    };
    static constexpr DependencyRow Affects[] = {
        affects(RTHierarchyNamesInput, HierarchyNamesInput, IndexOffsetOutput, IndexOffsetOutput)};
};

class HierarchyNameMapperNode;
class HierarchyNameMapperNodeDef
    : public OptionNodeDef<HierarchyNameMapperNode, NodeDef, HierarchyNameMapperAttributes> {};

class HierarchyNameMapperNode : public OptionNode<Node, HierarchyNameMapperAttributes> {
    SG_NODE_TYPE_IDENTITY(HierarchyNameMapperNodeDef)

public:
    /// A null `def` means HierarchyNameMapperNode::Def.
    explicit HierarchyNameMapperNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                     bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~HierarchyNameMapperNode(); }
};

} // namespace sg
