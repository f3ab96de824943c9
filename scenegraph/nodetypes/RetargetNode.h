#pragma once
/// \file
/// sg::RetargetNode: carries the motion of one joint hierarchy (the source)
/// over to another (the target). Each side is held as parallel arrays, one
/// entry per joint: the joint, its local matrix, the index of its parent
/// within the same list and its retarget parameters. Source and target
/// entries whose parameters carry the same "Tag" correspond. Every
/// evaluation reads the source local matrices and the current target local
/// matrices, runs one retarget (KQP::RetargetSolver) and writes the new
/// target local matrices to "OutputTargetGeometry".
///
/// | index | name                   | type                                  | flags |
/// | 8     | "SourceJoints"         | pointer array of sg::TransformNode    | 0 |
/// | 9     | "TargetJoints"         | pointer array of sg::TransformNode    | 0 |
/// | 10    | "InputSourceGeometry"  | array of Matrix34 attributes, element identity | 0 |
/// | 11    | "OutputTargetGeometry" | array of Matrix34 attributes, element identity | 0, computed |
/// | 12    | "SourceHierarchy"      | int array, element 0, full int range  | 0 |
/// | 13    | "TargetHierarchy"      | int array, element 0, full int range  | 0 |
/// | 14    | "Enabled"              | bool, true                            | 8 |
/// | 15    | "DrawDebugLines"       | bool, false                           | 8 |
/// | 16    | "SourceJointParams"    | array of sg::JointRetargetParamsAttribute | 0 |
/// | 17    | "TargetJointParams"    | array of sg::JointRetargetParamsAttribute | 0 |
/// | 18    | "DisableAllLimits"     | bool, false                           | 8 |
/// | 19    | "AssociatedObjects"    | pointer array of sg::Node             | 0 |
///
/// The two geometry arrays hold one matrix attribute per joint, so that a
/// source joint's "LocalMatrix" feeds its element and each output element
/// feeds a target joint's channels through connections of their own. Only
/// "InputSourceGeometry" (and its elements) and the two parameter arrays
/// affect the output; asking for the output or any of its elements runs
/// the retarget and writes every element. The application builds and wires
/// the rig, then calls Initialise(); an evaluation rebuilds the solver itself when one of the
/// six per-entry arrays changed size or a tag appeared that the solver does
/// not know. A rig whose arrays disagree, with an empty side, or whose
/// parent indices the solver rejects stays unbuilt: the output keeps its
/// values and one log line says why.

#include "numerics/Math3D.h"
#include "numerics/ik/IKBlock.h"
#include "numerics/ik/IKDebugLineBuffer.h"
#include "numerics/ik/JointTransform.h"
#include "scenegraph/nodetypes/OptionTable.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class Matrix34Attribute;
template <typename T>
class PointerArray;
template <typename T>
class TypedAttributeArray;
} // namespace db

namespace KQP {
struct RetargetHierarchy;
class RetargetSolver;
} // namespace KQP

namespace sg {

class JointRetargetParamsAttribute;
class RetargetNode;
class TransformNode;

struct RetargetAttributes {
    enum : unsigned {
        SourceJoints = 8,
        TargetJoints,
        InputSourceGeometry,
        OutputTargetGeometry,
        SourceHierarchy,
        TargetHierarchy,
        Enabled,
        DrawDebugLines,
        SourceJointParams,
        TargetJointParams,
        DisableAllLimits,
        AssociatedObjects,
    };
    static constexpr DependencyRow Affects[] = {
        affects(InputSourceGeometry, OutputTargetGeometry),
        affects(SourceJointParams, TargetJointParams, OutputTargetGeometry, OutputTargetGeometry),
    };
};

class RetargetNodeDef : public NodeTypeDef<RetargetNode, NodeDef> {
public:
    RetargetNodeDef();
};

class RetargetNode : public Node, public RetargetAttributes {
    SG_NODE_TYPE_IDENTITY(RetargetNodeDef)

public:
    /// One segment the solver drew: start and end point, and its colour
    /// (red, green, blue, fourth component 0).
    struct IKDebugLine {
        KQP::Vector3 start;
        KQP::Vector3 end;
        KQP::Vector3 colour;
    };

    using JointArray = db::PointerArray<TransformNode>;
    using ParamsArray = db::TypedAttributeArray<JointRetargetParamsAttribute>;
    using MatrixArray = db::TypedAttributeArray<db::Matrix34Attribute>;

    /// A null `def` means RetargetNode::Def.
    explicit RetargetNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);
    ~RetargetNode() override;

    /// Frees the solver and builds it anew from the current arrays; leaves
    /// the node unbuilt (and logs why) when they do not make a rig.
    void Initialise();
    /// True while a solver is built.
    bool isBuilt() const { return m_solver != nullptr; }
    /// The distinct tags of both sides, sorted, as the last Initialise found them.
    const std::vector<std::wstring>& getTagList() const { return m_tags; }
    /// The solver's per-entry records of each side (tags, referents,
    /// parameters) as the last build and evaluation left them; null while
    /// unbuilt.
    const KQP::RetargetHierarchy* getSourceRecords() const { return m_solver ? m_source.hierarchy : nullptr; }
    const KQP::RetargetHierarchy* getTargetRecords() const { return m_solver ? m_target.hierarchy : nullptr; }
    /// The lines of the last evaluation (only while "DrawDebugLines" is on).
    const std::vector<IKDebugLine>& GetDebugLines() const { return m_debugLines; }

    JointArray& getSourceJoints() const { return *m_sourceJoints; }
    JointArray& getTargetJoints() const { return *m_targetJoints; }
    MatrixArray& getInputSourceGeometry() const { return *m_inputSourceGeometry; }
    MatrixArray& getOutputTargetGeometry() const { return *m_outputTargetGeometry; }
    db::IntArrayAttribute& getSourceHierarchy() const { return *m_sourceHierarchy; }
    db::IntArrayAttribute& getTargetHierarchy() const { return *m_targetHierarchy; }
    ParamsArray& getSourceJointParams() const { return *m_sourceJointParams; }
    ParamsArray& getTargetJointParams() const { return *m_targetJointParams; }
    db::PointerArray<Node>& getAssociatedObjects() const { return *m_associatedObjects; }

    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

protected:
    /// Copies both sides' parameter compounds into the solver's per-entry
    /// records (every evaluation does, so parameter edits need no rebuild).
    void setParams();
    /// Runs the retarget and writes every element of "OutputTargetGeometry"
    /// when asked for that array or one of its elements.
    void compute(db::Attribute* attribute) override;

private:
    /// One side's entries as the solver sees them.
    struct Side {
        KQP::IKBlockStorage block;
        KQP::RetargetHierarchy* hierarchy = nullptr;
        std::vector<KQP::JointTransform> pose;
        std::vector<int32_t> parents;
        int count = 0;
    };

    void freeSolver();
    /// Why the arrays cannot make a rig; empty when they can.
    std::wstring checkArrays() const;
    bool buildSide(Side& side, ParamsArray& params, JointArray& joints);
    void setSideParams(Side& side, ParamsArray& params);
    bool tagsAreKnown(ParamsArray& params, int count) const;
    bool sizesChanged() const;
    /// Logs `reason` once; the same reason again stays quiet until the rig builds.
    void reportUnbuilt(const std::wstring& reason);
    void destruct() override { this->~RetargetNode(); }

    JointArray* m_sourceJoints;
    JointArray* m_targetJoints;
    MatrixArray* m_inputSourceGeometry;
    MatrixArray* m_outputTargetGeometry;
    db::IntArrayAttribute* m_sourceHierarchy;
    db::IntArrayAttribute* m_targetHierarchy;
    db::BoolAttribute* m_enabled;
    db::BoolAttribute* m_drawDebugLines;
    ParamsArray* m_sourceJointParams;
    ParamsArray* m_targetJointParams;
    db::BoolAttribute* m_disableAllLimits;
    db::PointerArray<Node>* m_associatedObjects;

    Side m_source;
    Side m_target;
    KQP::IKBlockStorage m_solverBlock;
    KQP::RetargetSolver* m_solver = nullptr;
    std::vector<std::wstring> m_tags;
    std::vector<IKDebugLine> m_debugLines;
    /// Made on the first evaluation that draws; reused after.
    std::unique_ptr<KQP::IKDebugLineBuffer> m_debugBuffer;
    std::wstring m_lastFailure;
    bool m_computing = false;
};

} // namespace sg
