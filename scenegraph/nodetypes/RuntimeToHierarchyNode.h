#pragma once
/// \file
/// sg::RuntimeToHierarchyNode: turns a list of run-time transforms (in any
/// order; joints pick theirs by index) into one global matrix per joint of
/// a hierarchy. A joint with a run-time transform takes it over; a joint
/// without follows its nearest ancestor that has one, keeping the offset
/// the reference pose shows between them (its follower record); a joint
/// with no such ancestor keeps its reference pose. Without run-time
/// transforms the output is the reference pose relative to the first
/// joint's orientation.
///
/// | 8  | "RTHTransformsInput"             | Matrix34 array | the run-time transforms R |
/// | 9  | "RTToHierarchyOffsetInput"       | int array      | per joint, its index into R or -1 |
/// | 10 | "HierarchyParentingInput"        | int array      | per joint, its parent or -1 |
/// | 11 | "GlobalHierarchyTransformsInput" | Matrix34 array | per joint, its reference pose G; sets the joint count |
/// | 12 | "HierarchyTransformsOutput"      | Matrix34 array | per joint, its global matrix |
///
/// The index arrays come from scene data and are checked: a missing entry,
/// a negative index or one past its array counts as -1, and a joint whose
/// ancestors go round in a cycle follows nobody (one log line names it).
/// The follower records are rebuilt whenever the indices or the reference
/// pose change.

#include "numerics/Math3D.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <map>
#include <vector>

namespace sg {

struct RuntimeToHierarchyAttributes {
    enum : unsigned {
        RTHTransformsInput = 8,
        RTToHierarchyOffsetInput,
        HierarchyParentingInput,
        GlobalHierarchyTransformsInput,
        HierarchyTransformsOutput,
    };
    static constexpr DependencyRow Affects[] = {
        affects(RTHTransformsInput, GlobalHierarchyTransformsInput, HierarchyTransformsOutput,
                HierarchyTransformsOutput)};
};

class RuntimeToHierarchyNode;
class RuntimeToHierarchyNodeDef : public NodeTypeDef<RuntimeToHierarchyNode, NodeDef> {
public:
    RuntimeToHierarchyNodeDef();
};

class RuntimeToHierarchyNode : public Node, public RuntimeToHierarchyAttributes {
    SG_NODE_TYPE_IDENTITY(RuntimeToHierarchyNodeDef)

public:
    /// The joint a follower follows and its offset to it.
    struct Follower {
        int ancestor;
        KQP::Matrix34 offset;
    };

    /// A null `def` means RuntimeToHierarchyNode::Def.
    explicit RuntimeToHierarchyNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                    bool loading = false);

    db::Matrix34ArrayAttribute& getRuntimeTransforms() const { return *m_runtime; }
    db::IntArrayAttribute& getRuntimeIndices() const { return *m_runtimeIndices; }
    db::IntArrayAttribute& getParents() const { return *m_parents; }
    db::Matrix34ArrayAttribute& getReferencePose() const { return *m_reference; }
    db::Matrix34ArrayAttribute& getOutput() const { return *m_output; }
    /// The follower records of the last build, by joint.
    const std::map<int, Follower>& getFollowers() const { return m_followers; }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// Rebuilds the follower records from the checked indices and the
    /// reference pose.
    void initializeNode();
    void compute(db::Attribute* attribute) override;

private:
    /// The inverse of the first joint's reference pose with its
    /// translation cleared (its orientation alone).
    KQP::Matrix34 rootOrientationInverse() const;
    /// Takes the index arrays as checked, one entry per joint; true when
    /// they or the reference pose differ from those of the last build.
    bool takeInputs();
    void destruct() override { this->~RuntimeToHierarchyNode(); }

    db::Matrix34ArrayAttribute* m_runtime;
    db::IntArrayAttribute* m_runtimeIndices;
    db::IntArrayAttribute* m_parents;
    db::Matrix34ArrayAttribute* m_reference;
    db::Matrix34ArrayAttribute* m_output;

    std::map<int, Follower> m_followers;
    /// The checked inputs of the last build.
    std::vector<int> m_driver;
    std::vector<int> m_parent;
    std::vector<KQP::Matrix34> m_pose;
    bool m_built = false;
};

} // namespace sg
