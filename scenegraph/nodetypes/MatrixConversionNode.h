#pragma once
/// \file
/// sg::MatrixConversionNode: splits a local matrix into the channels of a
/// transform. Given the pre-translation, pre-rotation and post-rotation a
/// transform adds around its own rotation, it outputs the translation, the
/// XYZ Euler rotation and the rotation quaternion that reproduce the matrix
/// (sg::TransformNode::extractPreAndPost; the scale is orthonormalised away).
///
/// | index | name                                | type       | units | notes  |
/// | 8     | "InputMatrix"                       | Matrix34   | 5     | identity |
/// | 9-11  | "PreTranslationX", "Y", "Z"         | float      | 5     |        |
/// | 12-14 | "PreRotationX", "Y", "Z"            | float      | 9     | radians |
/// | 15-17 | "PostRotationX", "Y", "Z"           | float      | 9     | radians |
/// | 18-20 | "TranslationX", "Y", "Z"            | float      | 5     | output |
/// | 21-23 | "RotationX", "Y", "Z"               | float      | 9     | output, radians |
/// | 24    | "RotationQuaternion"                | quaternion | 0     | output, not normalised |
///
/// Flags are 0, floats default 0 and span -FLT_MAX to FLT_MAX. Every input
/// affects all seven outputs, and asking for any one of them writes all.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct MatrixConversionAttributes {
    enum : unsigned {
        InputMatrix = 8,
        PreTranslationX, PreTranslationY, PreTranslationZ,
        PreRotationX, PreRotationY, PreRotationZ,
        PostRotationX, PostRotationY, PostRotationZ,
        TranslationX, TranslationY, TranslationZ,
        RotationX, RotationY, RotationZ,
        RotationQuaternion,
    };
    static constexpr OptionRow Rows[] = {
        matrix34Option(InputMatrix, L"InputMatrix").units(UnitLinear),
        floatOption(PreTranslationX, L"PreTranslationX", 0).units(UnitLinear),
        floatOption(PreTranslationY, L"PreTranslationY", 0).units(UnitLinear),
        floatOption(PreTranslationZ, L"PreTranslationZ", 0).units(UnitLinear),
        floatOption(PreRotationX, L"PreRotationX", 0).units(UnitAngular),
        floatOption(PreRotationY, L"PreRotationY", 0).units(UnitAngular),
        floatOption(PreRotationZ, L"PreRotationZ", 0).units(UnitAngular),
        floatOption(PostRotationX, L"PostRotationX", 0).units(UnitAngular),
        floatOption(PostRotationY, L"PostRotationY", 0).units(UnitAngular),
        floatOption(PostRotationZ, L"PostRotationZ", 0).units(UnitAngular),
        floatOption(TranslationX, L"TranslationX", 0).units(UnitLinear),
        floatOption(TranslationY, L"TranslationY", 0).units(UnitLinear),
        floatOption(TranslationZ, L"TranslationZ", 0).units(UnitLinear),
        floatOption(RotationX, L"RotationX", 0).units(UnitAngular),
        floatOption(RotationY, L"RotationY", 0).units(UnitAngular),
        floatOption(RotationZ, L"RotationZ", 0).units(UnitAngular),
        quaternionOption(RotationQuaternion, L"RotationQuaternion"),
    };
    static constexpr DependencyRow Affects[] = {
        affects(InputMatrix, PostRotationZ, TranslationX, RotationQuaternion),
    };
};

class MatrixConversionNode;

class MatrixConversionNodeDef : public OptionNodeDef<MatrixConversionNode, NodeDef, MatrixConversionAttributes> {};

class MatrixConversionNode : public OptionNode<Node, MatrixConversionAttributes> {
    SG_NODE_TYPE_IDENTITY(MatrixConversionNodeDef)

public:
    /// A null `def` means MatrixConversionNode::Def.
    explicit MatrixConversionNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                  bool loading = false);

protected:
    /// The scene node's rule, then, asked for a translation or rotation
    /// output or a member of "RotationQuaternion", all seven outputs.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~MatrixConversionNode(); }

    bool isOutput(const db::Attribute* attribute) const;
    template <unsigned First>
    KQP::Vector3 channels() const
    {
        return KQP::Vector3((*option<First>())(), (*option<First + 1>())(), (*option<First + 2>())());
    }
};

} // namespace sg
