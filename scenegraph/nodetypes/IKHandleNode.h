#pragma once
/// \file
/// sg::IKHandleNode: the goal of one IK chain. A transform whose local
/// matrix is the target the chain's end effector is pulled to; it names the
/// solver that uses it, the chain's root and end-effector joints, and holds
/// the per-handle solver settings. The handle computes nothing for the
/// solver: the IK rig builder places it under the parent of the chain's
/// root (so its local matrix is in the solver's frame) and connects its
/// "LocalMatrix" and "SolverParameters" into the solver node's arrays.
///
/// | index | name                       | type                               | default |
/// | 51    | "IKSolver"                 | pointer to sg::IKSolverNode        | null    |
/// | 52    | "IKRoot"                   | pointer to sg::TransformNode       | null    |
/// | 53    | "IKEffector"               | pointer to sg::TransformNode       | null    |
/// | 54    | "IKRootWorldMatrix"        | Matrix34 (connected)               | identity |
/// | 55    | "IKEndEffectorWorldMatrix" | Matrix34 (connected)               | identity |
/// | 56    | "IKHandleEnabled"          | bool                               | true    |
/// | 57    | "SolverParameters"         | compound sg::IKHandleParamsAttribute | the compound's defaults |
/// | 58    | "IsPrimary"                | bool                               | true    |
///
/// Flags and units are 0. The dependencies are exactly the transform's: the
/// handle's own attributes never dirty its local or world matrix.

#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

class IKHandleNode;
class IKHandleParamsAttribute;
class IKSolverNode;

struct IKHandleAttributes {
    enum : unsigned {
        IKSolver = 51,
        IKRoot,
        IKEffector,
        IKRootWorldMatrix,
        IKEndEffectorWorldMatrix,
        IKHandleEnabled,
        SolverParameters,
        IsPrimary,
    };

    /// The rows between the three pointers and "SolverParameters".
    static constexpr OptionRow Rows[] = {
        matrix34Option(IKRootWorldMatrix, L"IKRootWorldMatrix"),
        matrix34Option(IKEndEffectorWorldMatrix, L"IKEndEffectorWorldMatrix"),
        boolOption(IKHandleEnabled, L"IKHandleEnabled", true),
    };
};

class IKHandleNodeDef : public NodeTypeDef<IKHandleNode, TransformNodeDef> {
public:
    /// The transform's members, the three pointers, the rows,
    /// "SolverParameters" and "IsPrimary".
    IKHandleNodeDef();
};

class IKHandleNode : public OptionNode<TransformNode, IKHandleAttributes> {
    SG_NODE_TYPE_IDENTITY(IKHandleNodeDef)

public:
    /// A null `def` means IKHandleNode::Def.
    explicit IKHandleNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    db::Pointer<IKSolverNode>& getSolver() const { return *m_solver; }
    db::Pointer<TransformNode>& getRoot() const { return *m_root; }
    db::Pointer<TransformNode>& getEffector() const { return *m_effector; }
    IKHandleParamsAttribute& getSolverParameters() const { return *m_solverParameters; }
    db::BoolAttribute& getIsPrimary() const { return *m_isPrimary; }

private:
    void destruct() override { this->~IKHandleNode(); }

    db::Pointer<IKSolverNode>* m_solver = nullptr;
    db::Pointer<TransformNode>* m_root = nullptr;
    db::Pointer<TransformNode>* m_effector = nullptr;
    IKHandleParamsAttribute* m_solverParameters = nullptr;
    db::BoolAttribute* m_isPrimary = nullptr;
};

} // namespace sg
