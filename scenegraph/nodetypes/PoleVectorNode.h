#pragma once
/// \file
/// sg::PoleVectorNode: a transform that publishes one direction, the image
/// of its y axis under its rotation, as a pole vector for the IK rig. The
/// rig builder connects "PoleVector" into a joint's or a handle's control
/// or reference pole-vector parameter.
///
/// | index | name           | type                         | default   | range |
/// | 51    | "ControlJoint" | pointer to sg::TransformNode | null      |       |
/// | 52    | "EndEffector"  | pointer to sg::TransformNode | null      |       |
/// | 53    | "Enabled"      | bool                         | true      |       |
/// | 54    | "Weight"       | float                        | 1         | -FLT_MAX to FLT_MAX |
/// | 55    | "PoleVector"   | Vector3 (computed)           | (0, 1, 0) |       |
///
/// Flags and units are 0. "PoleVector" is row 1 of the transform's rotation
/// matrix (getRotationMatrix), which follows the data source: the rotation
/// channels and their Euler order, the rotation quaternion, or the rotation
/// of "LocalMatrixInput". Each of those inputs therefore affects
/// "PoleVector"; so do "PreRotationX" and "PostRotationX", which the rig
/// tools expect to refresh it although the value does not depend on them.

#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/TransformNode.h"

namespace sg {

class PoleVectorNode;

struct PoleVectorAttributes {
    enum : unsigned { ControlJoint = 51, EndEffector, Enabled, Weight, PoleVector };

    /// The rows between the two pointers and "PoleVector".
    static constexpr OptionRow Rows[] = {
        boolOption(Enabled, L"Enabled", true),
        floatOption(Weight, L"Weight", 1),
    };
    static constexpr DependencyRow Affects[] = {
        affects(TransformAttributes::TransformDataSource, PoleVector),
        affects(TransformAttributes::RotationX, TransformAttributes::RotationZ, PoleVector, PoleVector),
        affects(TransformAttributes::PreRotationX, PoleVector),
        affects(TransformAttributes::PostRotationX, PoleVector),
        affects(TransformAttributes::RotationQuaternion, PoleVector),
        affects(TransformAttributes::RotationEulerOrder, TransformAttributes::LocalMatrixInput, PoleVector, PoleVector),
    };
};

class PoleVectorNodeDef : public NodeTypeDef<PoleVectorNode, TransformNodeDef> {
public:
    /// The transform's members, the two pointers, the rows and "PoleVector".
    PoleVectorNodeDef();
};

class PoleVectorNode : public OptionNode<TransformNode, PoleVectorAttributes> {
    SG_NODE_TYPE_IDENTITY(PoleVectorNodeDef)

public:
    /// A null `def` means PoleVectorNode::Def.
    explicit PoleVectorNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    db::Pointer<TransformNode>& getControlJoint() const { return *m_controlJoint; }
    db::Pointer<TransformNode>& getEndEffector() const { return *m_endEffector; }
    db::Vector3Attribute& getPoleVector() const { return *m_poleVector; }

protected:
    /// The transform's rule, then "PoleVector" := row 1 of the rotation
    /// matrix (its fourth component as it stands).
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~PoleVectorNode(); }

    db::Pointer<TransformNode>* m_controlJoint = nullptr;
    db::Pointer<TransformNode>* m_endEffector = nullptr;
    db::Vector3Attribute* m_poleVector = nullptr;
};

} // namespace sg
