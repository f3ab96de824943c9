#pragma once
/// \file
/// sg::EulerTransformNode: a utility node that builds one matrix from a
/// position, three rotation angles with a rotation order, and a scale per
/// axis. Its axis matrices and the order of their product are its own, not
/// the transform node's:
///
///   X(a) rows (1, 0, 0), (0, c, -s), (0, s, c)
///   Y(a) rows (c, 0, -s), (0, 1, 0), (s, 0, c)
///   Z(a) rows (c, -s, 0), (s, c, 0), (0, 0, 1)
///
/// (sines and cosines in double, stored as float), multiplied as plain 3x3
/// products for the order named ABC as A * (C * B): "XYZ" gives X * Z * Y.
/// Row i of the product is then scaled by component i of "ScaleInput" and
/// the translation row is "PositionInput" (all four floats).
///
/// | index | name                 | type     | default   |
/// | 8     | "PositionInput"      | Vector3  | (0, 0, 0) |
/// | 9     | "RotationInput"      | Vector3  | (0, 0, 0) | radians about x, y, z
/// | 10    | "ScaleInput"         | Vector3  | (0, 0, 0) |
/// | 11    | "RotationOrderInput" | enum     | 0 "XYZ"   | an order outside 1 to 5 acts as "XYZ"
/// | 12    | "MatrixOutput"       | Matrix34 | identity  | computed
///
/// All flags and units are 0. The default scale is zero, so a node left at
/// its defaults outputs zero rotation rows.

#include "scenegraph/nodetypes/EulerRotation.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct EulerTransformAttributes {
    enum : unsigned { PositionInput = 8, RotationInput, ScaleInput, RotationOrderInput, MatrixOutput };
    static constexpr OptionRow Rows[] = {
        vector3Option(PositionInput, L"PositionInput"),
        vector3Option(RotationInput, L"RotationInput"),
        vector3Option(ScaleInput, L"ScaleInput"),
        enumOption(RotationOrderInput, L"RotationOrderInput", EulerOrderItems),
        matrix34Option(MatrixOutput, L"MatrixOutput"),
    };
    static constexpr DependencyRow Affects[] = {affects(PositionInput, RotationOrderInput, MatrixOutput, MatrixOutput)};
};

class EulerTransformNode;

class EulerTransformNodeDef : public OptionNodeDef<EulerTransformNode, NodeDef, EulerTransformAttributes> {};

class EulerTransformNode : public OptionNode<Node, EulerTransformAttributes> {
    SG_NODE_TYPE_IDENTITY(EulerTransformNodeDef)

public:
    /// A null `def` means EulerTransformNode::Def.
    explicit EulerTransformNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The matrix of `rotation` in `order`, rows scaled by `scale`,
    /// translation `position`: what compute stores in "MatrixOutput".
    static KQP::Matrix34 composeMatrix(const KQP::Vector3& position, const KQP::Vector3& rotation,
                                       const KQP::Vector3& scale, int order);

protected:
    /// The scene node's rule, then "MatrixOutput" from the inputs.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~EulerTransformNode(); }
};

} // namespace sg
