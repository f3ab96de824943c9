#pragma once
/// \file
/// sg::JointLimitNode: the rotational limit of one joint, a ball-and-socket
/// or hinge limit given by two swing angles and a twist range, measured
/// between a fixed frame (the limit's own transform) and a moving frame
/// turned from it by three Euler angles. The IK rig reads the limit through
/// the joint's IK parameters; the physics joint limit derives from it.
///
/// | index | name                 | type      | units | default   | range |
/// | 51    | "Joint"              | pointer to sg::JointNode | 0 | null |  |
/// | 52    | "JointWorldMatrix"   | Matrix34  | 0     | identity  | input |
/// | 53    | "JointLocalMatrix"   | Matrix34  | 0     | identity  | input |
/// | 54-56 | "MovingOffsetX".."Z" | float     | 9     | 0         | radians |
/// | 57    | "MovingOffsetMatrix" | Matrix34  | 0     | identity  | computed |
/// | 58    | "LimitType"          | enum      | 0     | 0 "BallSocket" | "Hinge" 1 |
/// | 59    | "Swing1Active"       | bool      | 0     | true      |       |
/// | 60    | "Swing1Angle"        | float     | 9     | 0.1 degree | 0.1 degree to pi |
/// | 61    | "Swing2Active"       | bool      | 0     | true      |       |
/// | 62    | "Swing2Angle"        | float     | 9     | 0.1 degree | 0.1 degree to pi |
/// | 63    | "TwistActive"        | bool      | 0     | true      |       |
/// | 64    | "TwistAngle"         | float     | 9     | 0         | 0 to 2 pi, the full width |
/// | 65    | "TwistOffset"        | float     | 9     | 0         | -pi to pi, the centre |
/// | 66    | "SoftSwingActive"    | bool      | 0     | false     |       |
/// | 67-68 | "SoftSwing1Ratio", "SoftSwing2Ratio" | float | 0 | 0 | 0 to 1 |
/// | 69    | "SoftTwistActive"    | bool      | 0     | false     |       |
/// | 70    | "SoftTwistRatio"     | float     | 0     | 0         | 0 to 1 |
/// | 71    | "DisplayScale"       | float     | 0     | 1         |       |
/// | 72    | "ShowFixedAxes"      | bool      | 0     | false     |       |
/// | 73    | "ShowMovingAxes"     | bool      | 0     | false     |       |
///
/// Flags are 0. A swing angle can never be 0: its range starts at a tenth
/// of a degree, and the declared default 0 is raised to it. The moving
/// offsets and "RotationEulerOrder" affect "MovingOffsetMatrix";
/// "DisplayScale" affects the box it sizes. Everything else is a plain
/// input for its readers (the IK rig, the physics joint limit, the
/// renderer).

#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <numbers>

namespace sg {

class JointNode;

/// The value names of "LimitType".
inline constexpr const wchar_t* LimitTypeItems[] = {L"BallSocket", L"Hinge"};

struct JointLimitAttributes {
    enum : unsigned {
        Joint = 51,
        JointWorldMatrix,
        JointLocalMatrix,
        MovingOffsetX, MovingOffsetY, MovingOffsetZ,
        MovingOffsetMatrix,
        LimitType,
        Swing1Active, Swing1Angle,
        Swing2Active, Swing2Angle,
        TwistActive, TwistAngle, TwistOffset,
        SoftSwingActive, SoftSwing1Ratio, SoftSwing2Ratio,
        SoftTwistActive, SoftTwistRatio,
        DisplayScale,
        ShowFixedAxes,
        ShowMovingAxes,
    };
    enum LimitTypeValue : int { BallSocket = 0, Hinge = 1 };

    static constexpr float kPi = std::numbers::pi_v<float>;
    /// The smallest swing angle, a tenth of a degree.
    static constexpr float kMinimumSwing = 0.0017453294f;
    /// The half-size of the drawn limit's box per unit of "DisplayScale".
    static constexpr float kBoxPerDisplayScale = 0.15f;

    /// The table rows; "Joint" (a typed pointer) comes before them.
    static constexpr OptionRow Rows[] = {
        matrix34Option(JointWorldMatrix, L"JointWorldMatrix"),
        matrix34Option(JointLocalMatrix, L"JointLocalMatrix"),
        floatOption(MovingOffsetX, L"MovingOffsetX", 0).units(UnitAngular),
        floatOption(MovingOffsetY, L"MovingOffsetY", 0).units(UnitAngular),
        floatOption(MovingOffsetZ, L"MovingOffsetZ", 0).units(UnitAngular),
        matrix34Option(MovingOffsetMatrix, L"MovingOffsetMatrix"),
        enumOption(LimitType, L"LimitType", LimitTypeItems),
        boolOption(Swing1Active, L"Swing1Active", true),
        floatOption(Swing1Angle, L"Swing1Angle", 0).range(kMinimumSwing, kPi).units(UnitAngular),
        boolOption(Swing2Active, L"Swing2Active", true),
        floatOption(Swing2Angle, L"Swing2Angle", 0).range(kMinimumSwing, kPi).units(UnitAngular),
        boolOption(TwistActive, L"TwistActive", true),
        floatOption(TwistAngle, L"TwistAngle", 0).range(0, 2 * kPi).units(UnitAngular),
        floatOption(TwistOffset, L"TwistOffset", 0).range(-kPi, kPi).units(UnitAngular),
        boolOption(SoftSwingActive, L"SoftSwingActive", false),
        floatOption(SoftSwing1Ratio, L"SoftSwing1Ratio", 0).range(0, 1),
        floatOption(SoftSwing2Ratio, L"SoftSwing2Ratio", 0).range(0, 1),
        boolOption(SoftTwistActive, L"SoftTwistActive", false),
        floatOption(SoftTwistRatio, L"SoftTwistRatio", 0).range(0, 1),
        floatOption(DisplayScale, L"DisplayScale", 1),
        boolOption(ShowFixedAxes, L"ShowFixedAxes", false),
        boolOption(ShowMovingAxes, L"ShowMovingAxes", false),
    };
    static constexpr DependencyRow Affects[] = {
        affects(MovingOffsetX, MovingOffsetZ, MovingOffsetMatrix, MovingOffsetMatrix),
        affects(TransformAttributes::RotationEulerOrder, MovingOffsetMatrix),
        // The box is sized by the display scale alone.
        affects(DisplayScale, RenderableNode::BoundingBoxIndex),
    };
};

class JointLimitNode;

class JointLimitNodeDef : public NodeTypeDef<JointLimitNode, TransformNodeDef> {
    static_assert(optionIndicesRunOn(JointLimitAttributes::Rows), "option indices must run on without gaps");
    static_assert(optionEnumDefaultsAreItems(JointLimitAttributes::Rows),
                  "an enumeration's default must be one of its items");

public:
    /// The transform's members, "Joint", then the table rows.
    JointLimitNodeDef();
};

class JointLimitNode : public OptionNode<TransformNode, JointLimitAttributes> {
    SG_NODE_TYPE_IDENTITY(JointLimitNodeDef)

public:
    /// A null `def` means JointLimitNode::Def.
    explicit JointLimitNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                            bool loading = false);

    /// ("MovingOffsetX", "MovingOffsetY", "MovingOffsetZ"), w 0.
    KQP::Vector3 getMovingOffset() const;
    /// The rotation by getMovingOffset() in "RotationEulerOrder", as the
    /// transform builds its pre-rotation (identity for an order outside 0
    /// to 5), orthonormal; translation (0, 0, 0) with w 1.
    KQP::Matrix34 getMovingOffsetMatrix() const;

    db::Pointer<JointNode>& getJoint() const { return *m_joint; }

protected:
    /// The transform's rule, then "MovingOffsetMatrix".
    void compute(db::Attribute* attribute) override;
    /// A cube of half-size "DisplayScale" x 0.15 around the limit's origin.
    void computeBoundingBox() override;

private:
    void destruct() override { this->~JointLimitNode(); }

    db::Pointer<JointNode>* m_joint = nullptr;
};

} // namespace sg
