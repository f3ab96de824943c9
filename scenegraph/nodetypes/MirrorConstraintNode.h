#pragma once
/// \file
/// sg::MirrorConstraintNode: drives one transform's rotation channels so
/// that it mirrors a source transform's motion. The creation command fills
/// the node once: "Bind" with the constrained transform's bind world
/// matrix, "InverseMirrorBind" with the inverse of the source's world
/// matrix at that moment and "MirrorAxis" with its option; it connects the
/// source's live world matrix to "Input", the constrained parent's world
/// matrix to "ParentWorldIn", the constrained transform's pre-rotation,
/// post-rotation and pre-translation to the inputs of those names, and the
/// rotation outputs to the constrained transform's rotation channels.
///
/// | index | name                       | type     | notes                     |
/// | 8     | "ParentWorldIn"            | Matrix34 | identity                  |
/// | 9-11  | "PreRotationX".."Z"        | float    | radians                   |
/// | 12-14 | "PostRotationX".."Z"       | float    | radians                   |
/// | 15-17 | "PreTranslationX".."Z"     | float    |                           |
/// | 18    | "Bind"                     | Matrix34 | identity                  |
/// | 19    | "InverseMirrorBind"        | Matrix34 | identity                  |
/// | 20    | "Input"                    | Matrix34 | identity                  |
/// | 21-23 | "RotationX".."Z"           | float    | output, radians           |
/// | 24    | "MirrorAxis"               | enum     | "MirrorX" 0, "MirrorY", "MirrorZ" |
///
/// Every attribute has flags 8 (read through the head of its chain of
/// inputs) and units 0; floats default to 0 over -FLT_MAX to FLT_MAX.
/// Every input affects the three outputs, and asking for one of them
/// writes all three:
///
///     F = Bind x Mx x InverseMirrorBind x Input x Mx x A x ParentWorldIn^-1
///
/// (the left factor applies first), with Mx the half turn about X and A
/// the axis rotation of "MirrorAxis": the identity for "MirrorX", a half
/// turn about Z for "MirrorY", about Y for "MirrorZ". The outputs are the
/// XYZ Euler angles of F with the pre-rotation, post-rotation and
/// pre-translation taken out (sg::TransformNode::extractPreAndPost).
///
/// The axis rotation is a cache of "MirrorAxis", rebuilt by the compute
/// that reads another axis than the one it was built for (set or fed by a
/// connection alike); a value outside 0 to 2 keeps the previous rotation.
/// A singular parent matrix is used uninverted.

#include "scenegraph/nodetypes/CommandOptionNodes.h"
#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct MirrorConstraintAttributes {
    enum : unsigned {
        ParentWorldIn = 8,
        PreRotationX, PreRotationY, PreRotationZ,
        PostRotationX, PostRotationY, PostRotationZ,
        PreTranslationX, PreTranslationY, PreTranslationZ,
        Bind,
        InverseMirrorBind,
        Input,
        RotationX, RotationY, RotationZ,
        MirrorAxis,
    };
    /// The values of "MirrorAxis".
    enum MirrorAxisValue : int { MirrorX = 0, MirrorY = 1, MirrorZ = 2 };
    /// Every attribute is read through the head of its chain of inputs.
    static constexpr int ByReference = 8;

    static constexpr OptionRow Rows[] = {
        matrix34Option(ParentWorldIn, L"ParentWorldIn").flags(ByReference),
        floatOption(PreRotationX, L"PreRotationX", 0).flags(ByReference),
        floatOption(PreRotationY, L"PreRotationY", 0).flags(ByReference),
        floatOption(PreRotationZ, L"PreRotationZ", 0).flags(ByReference),
        floatOption(PostRotationX, L"PostRotationX", 0).flags(ByReference),
        floatOption(PostRotationY, L"PostRotationY", 0).flags(ByReference),
        floatOption(PostRotationZ, L"PostRotationZ", 0).flags(ByReference),
        floatOption(PreTranslationX, L"PreTranslationX", 0).flags(ByReference),
        floatOption(PreTranslationY, L"PreTranslationY", 0).flags(ByReference),
        floatOption(PreTranslationZ, L"PreTranslationZ", 0).flags(ByReference),
        matrix34Option(Bind, L"Bind").flags(ByReference),
        matrix34Option(InverseMirrorBind, L"InverseMirrorBind").flags(ByReference),
        matrix34Option(Input, L"Input").flags(ByReference),
        floatOption(RotationX, L"RotationX", 0).flags(ByReference),
        floatOption(RotationY, L"RotationY", 0).flags(ByReference),
        floatOption(RotationZ, L"RotationZ", 0).flags(ByReference),
        enumOption(MirrorAxis, L"MirrorAxis", MirrorAxisItems).flags(ByReference),
    };
    static constexpr DependencyRow Affects[] = {
        affects(ParentWorldIn, Input, RotationX, RotationZ),
        affects(MirrorAxis, MirrorAxis, RotationX, RotationZ),
    };
};

class MirrorConstraintNode;

class MirrorConstraintNodeDef : public OptionNodeDef<MirrorConstraintNode, NodeDef, MirrorConstraintAttributes> {};

class MirrorConstraintNode : public OptionNode<Node, MirrorConstraintAttributes> {
    SG_NODE_TYPE_IDENTITY(MirrorConstraintNodeDef)

public:
    /// The value names of "MirrorAxis", in value order; the mirror
    /// creation command's option uses the same table.
    static constexpr const auto& MirrorAxisTokens = MirrorAxisItems;

    /// A null `def` means MirrorConstraintNode::Def.
    explicit MirrorConstraintNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                  bool loading = false);

    /// The axis rotation as last built (the identity before the first).
    const KQP::Matrix34& getAxisRotation() const { return m_axisRotation; }

protected:
    /// The scene node's rule, then, asked for one of the rotation outputs,
    /// all three.
    void compute(db::Attribute* attribute) override;
    /// Rebuilds the axis rotation when "MirrorAxis" reads another axis
    /// than the one it was built for; a value outside 0 to 2 keeps it.
    void updateAxisRotation();

private:
    void destruct() override { this->~MirrorConstraintNode(); }

    template <unsigned First>
    KQP::Vector3 channels() const
    {
        return KQP::Vector3((*option<First>())(), (*option<First + 1>())(), (*option<First + 2>())());
    }

    /// The axis the rotation was built for; none before the first compute.
    int m_builtAxis = -1;
    KQP::Matrix34 m_axisRotation{1};
};

} // namespace sg
