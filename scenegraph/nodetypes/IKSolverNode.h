#pragma once
/// \file
/// sg::IKSolverNode: runs the iterative IK solver (numerics/ik) inside the
/// scene. One node describes one IK rig as arrays over a fixed joint order:
/// the local matrix and parent index of each joint, which joints are roots
/// and which end effectors, one target per end effector, optional bind
/// poses, per-effector and per-joint parameters, and solver-wide settings.
/// All matrices are in the frame of the rig's root parent.
///
/// The IK rig builder wires the node with "AllowCompute" off, calls
/// Initialise and switches "AllowCompute" on. Every evaluation then copies
/// the joint matrices, targets and parameters into the solver's records
/// (IKParameterTransfer.h), runs one solve and writes the solved local
/// matrices to "OutputGeometry" and back into "InputGeometry", so that the
/// next evaluation continues from the last solution.
///
/// | index | name                   | type                                   | default |
/// | 8     | "IKHandles"            | pointer array of sg::IKHandleNode      | empty |
/// | 9     | "EndEffectors"         | pointer array of sg::TransformNode     | empty; its size is E |
/// | 10    | "RootJoints"           | pointer array of sg::TransformNode     | empty |
/// | 11    | "JointHierarchy"       | int array (full range, element 0)      | parent per joint, negative for none |
/// | 12    | "EndEffectorIndexList" | int array (full range, element 0)      | joint per end effector |
/// | 13    | "RootIndexList"        | int array (full range, element 0)      | joint per root; its size is R |
/// | 14    | "InputTargets"         | array of Matrix34 (element identity)   | target per end effector |
/// | 15    | "BindPoses"            | array of Matrix34 arrays (element identity) | one matrix per joint per pose |
/// | 16    | "InputGeometry"        | array of Matrix34 (element identity)   | joint local matrices; its size is J |
/// | 17    | "OutputGeometry"       | array of Matrix34 (element identity)   | output: solved local matrices |
/// | 18    | "IKHandleEnabled"      | bool, flags 8                          | true: the solve runs |
/// | 19    | "IKSolverEnabled"      | bool                                   | true (for the application) |
/// | 20    | "DrawDebugLines"       | bool                                   | false |
/// | 21-24 | "RootLocked", "LockRootX", "LockRootY", "LockRootZ" | bool      | true, false, false, false |
/// | 25    | "ContinuousMode"       | bool                                   | true |
/// | 26    | "MaxIterations"        | int, full range                        | 100 (solved with at most 1000) |
/// | 27-28 | "MoreBias", "ReverseBias" | bool                                | false |
/// | 29    | "PositionAccuracy"     | float, units 5                         | 0.0001 |
/// | 30    | "OrientationAccuracy"  | float, units 9                         | 0.0001 |
/// | 31    | "DisableAllLimits"     | bool                                   | false |
/// | 32    | "IKHandleParams"       | array of sg::IKHandleParamsAttribute   | per end effector |
/// | 33    | "JointIKParams"        | array of sg::JointIKParamsAttribute    | per joint |
/// | 34    | "AssociatedObjects"    | pointer array of sg::Node              | the rig builder's helper nodes |
///
/// Array elements have empty names; flags and units are 0 unless given.
/// "InputTargets", "BindPoses" and "JointIKParams" (and everything inside
/// them) affect "OutputGeometry"; nothing else does: joint matrices, handle
/// parameters and settings are read at the next evaluation but cause none.
///
/// The solver is built by Initialise and rebuilt by an evaluation that finds
/// the size of "InputGeometry", "EndEffectors", "RootIndexList" or
/// "BindPoses" changed. A rig whose arrays do not describe a consistent rig
/// (no joint, effector or root; array sizes that do not match; parent, root
/// or effector indices outside the joints or parents that form a loop;
/// parameter arrays shorter than the effectors or joints) leaves the node
/// unbuilt and "OutputGeometry" as it was, and logs one warning naming the
/// fault until the rig is built again.

#include "numerics/ik/IKBlock.h"
#include "numerics/ik/IKDebugLineBuffer.h"
#include "numerics/ik/IKParams.h"
#include "numerics/ik/IKSolver.h"
#include "numerics/ik/JointTransform.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class Matrix34ArrayAttribute;
class PointerArrayAttribute;
} // namespace db

namespace sg {

class IKHandleParamsAttribute;
class IKSolverNode;
class JointIKParamsAttribute;
struct IKGlobalSettings;

struct IKSolverAttributes {
    enum : unsigned {
        IKHandles = 8,
        EndEffectors,
        RootJoints,
        JointHierarchy,
        EndEffectorIndexList,
        RootIndexList,
        InputTargets,
        BindPoses,
        InputGeometry,
        OutputGeometry,
        IKHandleEnabled,
        IKSolverEnabled,
        DrawDebugLines,
        RootLocked,
        LockRootX,
        LockRootY,
        LockRootZ,
        ContinuousMode,
        MaxIterations,
        MoreBias,
        ReverseBias,
        PositionAccuracy,
        OrientationAccuracy,
        DisableAllLimits,
        IKHandleParams,
        JointIKParams,
        AssociatedObjects,
    };
    /// "IKHandleEnabled" takes no value from a connection.
    static constexpr int NoConnectedValue = 8;

    /// The three index lists.
    static constexpr OptionRow IndexRows[] = {
        intArrayOption(JointHierarchy, L"JointHierarchy", 0),
        intArrayOption(EndEffectorIndexList, L"EndEffectorIndexList", 0),
        intArrayOption(RootIndexList, L"RootIndexList", 0),
    };
    /// The switches and settings.
    static constexpr OptionRow Rows[] = {
        boolOption(IKHandleEnabled, L"IKHandleEnabled", true).flags(NoConnectedValue),
        boolOption(IKSolverEnabled, L"IKSolverEnabled", true),
        boolOption(DrawDebugLines, L"DrawDebugLines", false),
        boolOption(RootLocked, L"RootLocked", true),
        boolOption(LockRootX, L"LockRootX", false),
        boolOption(LockRootY, L"LockRootY", false),
        boolOption(LockRootZ, L"LockRootZ", false),
        boolOption(ContinuousMode, L"ContinuousMode", true),
        intOption(MaxIterations, L"MaxIterations", 100),
        boolOption(MoreBias, L"MoreBias", false),
        boolOption(ReverseBias, L"ReverseBias", false),
        floatOption(PositionAccuracy, L"PositionAccuracy", 0.0001f).units(UnitLinear),
        floatOption(OrientationAccuracy, L"OrientationAccuracy", 0.0001f).units(UnitAngular),
        boolOption(DisableAllLimits, L"DisableAllLimits", false),
    };
    static constexpr DependencyRow Affects[] = {
        affects(InputTargets, BindPoses, OutputGeometry, OutputGeometry),
        affects(JointIKParams, OutputGeometry),
    };
};

class IKSolverNodeDef : public NodeTypeDef<IKSolverNode, NodeDef> {
    static_assert(optionIndicesRunOn(IKSolverAttributes::Rows), "option indices must run on without gaps");
    static_assert(optionIndicesRunOn(IKSolverAttributes::IndexRows), "option indices must run on without gaps");

public:
    /// The scene node's members, then "IKHandles" to "AssociatedObjects".
    IKSolverNodeDef();
};

class IKSolverNode : public OptionNode<Node, IKSolverAttributes> {
    SG_NODE_TYPE_IDENTITY(IKSolverNodeDef)

public:
    using MatrixArray = db::TypedAttributeArray<db::Matrix34Attribute>;

    /// One line the solver drew: start, end and colour (red, green, blue,
    /// fourth component).
    struct IKDebugLine {
        KQP::Vector3 start;
        KQP::Vector3 end;
        KQP::Vector3 colour;
    };

    /// A null `def` means IKSolverNode::Def.
    explicit IKSolverNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);
    ~IKSolverNode() override;
    IKSolverNode(const IKSolverNode&) = delete;
    IKSolverNode& operator=(const IKSolverNode&) = delete;

    /// Frees the solver and builds it anew from the current arrays; the node
    /// stays unbuilt (and logs why) when they describe no consistent rig.
    void Initialise();
    /// True while a solver is built.
    bool isBuilt() const { return m_params != nullptr && m_solver != nullptr; }
    /// The lines of the last evaluation that drew them.
    const std::vector<IKDebugLine>& GetDebugLines() const { return m_debugLines; }
    /// The pose samples of the built solver (null while unbuilt).
    const KQP::IKPoseSampleData* getPoseSamples() const { return m_params ? m_params->poseSampleData : nullptr; }

    db::PointerArrayAttribute& getEndEffectors() const { return *m_endEffectors; }
    db::PointerArrayAttribute& getRootJoints() const { return *m_rootJoints; }
    db::IntArrayAttribute& getJointHierarchy() const { return *m_jointHierarchy; }
    db::IntArrayAttribute& getEndEffectorIndexList() const { return *m_effectorIndices; }
    db::IntArrayAttribute& getRootIndexList() const { return *m_rootIndices; }
    MatrixArray& getInputTargets() const { return *m_inputTargets; }
    db::TypedAttributeArray<db::Matrix34ArrayAttribute>& getBindPoses() const { return *m_bindPoses; }
    MatrixArray& getInputGeometry() const { return *m_inputGeometry; }
    MatrixArray& getOutputGeometry() const { return *m_outputGeometry; }
    db::TypedAttributeArray<IKHandleParamsAttribute>& getIKHandleParams() const { return *m_handleParams; }
    db::TypedAttributeArray<JointIKParamsAttribute>& getJointIKParams() const { return *m_jointParams; }

protected:
    /// Solves when asked for "OutputGeometry" or one of its elements.
    void compute(db::Attribute* attribute) override;

private:

    void destruct() override { this->~IKSolverNode(); }

    /// Null when the arrays describe a consistent rig of the recorded
    /// counts; else why not.
    const wchar_t* findRigFault();
    /// Gathers the parents, effectors, roots, pose and targets; places the
    /// records and the pose samples; places the solver.
    void build();
    void addPoseSamples();
    /// Frees both blocks.
    void releaseSolver();
    /// Frees both blocks; logs `fault` unless it is the one logged last.
    void leaveUnbuilt(const wchar_t* fault);
    /// Runs one evaluation of a built solver.
    void solve();
    IKGlobalSettings globalSettings() const;

    db::PointerArrayAttribute* m_endEffectors = nullptr;
    db::PointerArrayAttribute* m_rootJoints = nullptr;
    db::IntArrayAttribute* m_jointHierarchy = nullptr;
    db::IntArrayAttribute* m_effectorIndices = nullptr;
    db::IntArrayAttribute* m_rootIndices = nullptr;
    MatrixArray* m_inputTargets = nullptr;
    db::TypedAttributeArray<db::Matrix34ArrayAttribute>* m_bindPoses = nullptr;
    MatrixArray* m_inputGeometry = nullptr;
    MatrixArray* m_outputGeometry = nullptr;
    db::TypedAttributeArray<IKHandleParamsAttribute>* m_handleParams = nullptr;
    db::TypedAttributeArray<JointIKParamsAttribute>* m_jointParams = nullptr;

    KQP::IKBlockStorage m_paramBlock;
    KQP::IKBlockStorage m_solverBlock;
    KQP::IKParams* m_params = nullptr;
    KQP::IKSolver* m_solver = nullptr;

    std::vector<KQP::JointTransform> m_pose;
    std::vector<KQP::JointTransform> m_targets;
    std::vector<int32_t> m_parents;
    std::vector<int32_t> m_effectors;
    std::vector<int32_t> m_roots;
    unsigned m_jointCount = 0;
    unsigned m_effectorCount = 0;
    unsigned m_rootCount = 0;
    unsigned m_sampleCount = 0;

    std::vector<IKDebugLine> m_debugLines;
    std::unique_ptr<KQP::IKDebugLineBuffer> m_debugBuffer;
    /// The fault logged last, so that a rig left broken logs it once.
    const wchar_t* m_loggedFault = nullptr;
    bool m_computing = false;
};

} // namespace sg
