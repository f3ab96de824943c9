#pragma once
/// \file
/// sg::PinNode: the blend of the kinematics constraint (WeightedMatrixBlend.h)
/// written straight into the attributes its pointers designate, typically a
/// transform's translation and rotation channels and its local and world
/// matrices, instead of offering it on outputs.
///
/// | index | name                        | type                        | flags |
/// | 8     | "InputMatrices"             | array of MatrixWithWeight   | 0     |
/// | 9     | "ParentWorldIn"             | Matrix34, identity          | 8     |
/// | 10-12 | "LocalTranslationOutX".."Z" | pointer to a float          | 2048  |
/// | 13-15 | "LocalEulerOutX".."Z"       | pointer to a float, radians | 2048  |
/// | 16    | "LocalMatrix"               | pointer to a Matrix34       | 2048  |
/// | 17    | "WorldMatrix"               | pointer to a Matrix34       | 2048  |
/// | 18    | "NormalizeWeights"          | bool, false                 | 0     |
/// | 19    | "Enabled"                   | bool, false                 | 0     |
///
/// Units are 0. "InputMatrices", "ParentWorldIn", "NormalizeWeights" and
/// "Enabled" affect the eight pointers; flag 2048 brings the pointers up to
/// date as soon as a dirty walk ends, so every change of an input writes
/// through them without anyone reading the pin. While "Enabled" is false,
/// or without inputs, nothing is written; a pointer without a target is
/// skipped. The targets get the local translation, the Euler angles and
/// the local matrix of the blend, and the world matrix local x
/// "ParentWorldIn".

#include "database/attributes/TypedPointer.h"
#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/WeightedMatrixBlend.h"

#include <array>

namespace sg {

class PinNode;

class PinNodeDef : public NodeTypeDef<PinNode, NodeDef> {
public:
    /// The scene node's members, then the pin's.
    PinNodeDef();
};

class PinNode : public Node {
    SG_NODE_TYPE_IDENTITY(PinNodeDef)

public:
    enum : unsigned {
        InputMatrices = 8,
        ParentWorldIn,
        LocalTranslationOutX, LocalTranslationOutY, LocalTranslationOutZ,
        LocalEulerOutX, LocalEulerOutY, LocalEulerOutZ,
        LocalMatrix,
        WorldMatrix,
        NormalizeWeights,
        Enabled,
    };
    /// "ParentWorldIn" is read through the head of its chain of inputs.
    static constexpr int ByReference = 8;
    static constexpr DependencyRow Affects[] = {
        affects(InputMatrices, ParentWorldIn, LocalTranslationOutX, WorldMatrix),
        affects(NormalizeWeights, Enabled, LocalTranslationOutX, WorldMatrix),
    };

    using FloatTarget = db::Pointer<db::FloatAttribute>;
    using MatrixTarget = db::Pointer<db::Matrix34Attribute>;

    /// A null `def` means PinNode::Def.
    explicit PinNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// The scene node's dependencies, then the pin's.
    void getAffectedAttributes(db::Attribute* attribute, std::vector<db::Attribute*>& out) const override;

    WeightedMatrixArray& getInputMatrices() const { return *m_inputMatrices; }
    db::Matrix34Attribute& getParentWorldIn() const { return *m_parentWorldIn; }
    /// Pointer `axis` (0 to 2) of the translation or Euler targets.
    FloatTarget& getTranslationTarget(int axis) const { return *m_translationTargets[axis]; }
    FloatTarget& getEulerTarget(int axis) const { return *m_eulerTargets[axis]; }
    MatrixTarget& getLocalMatrixTarget() const { return *m_localMatrixTarget; }
    MatrixTarget& getWorldMatrixTarget() const { return *m_worldMatrixTarget; }
    db::BoolAttribute& getNormalizeWeights() const { return *m_normalizeWeights; }
    db::BoolAttribute& getEnabled() const { return *m_enabled; }

protected:
    /// The scene node's rule, then, asked for one of the eight pointers and
    /// enabled, the blend written through every pointer that has a target.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~PinNode(); }

    bool isWriteThroughPointer(const db::Attribute* attribute) const;

    WeightedMatrixArray* m_inputMatrices = nullptr;
    db::Matrix34Attribute* m_parentWorldIn = nullptr;
    std::array<FloatTarget*, 3> m_translationTargets{};
    std::array<FloatTarget*, 3> m_eulerTargets{};
    MatrixTarget* m_localMatrixTarget = nullptr;
    MatrixTarget* m_worldMatrixTarget = nullptr;
    db::BoolAttribute* m_normalizeWeights = nullptr;
    db::BoolAttribute* m_enabled = nullptr;
};

} // namespace sg
