#pragma once
/// \file
/// sg::KinematicsConstraintNode: blends any number of weighted world
/// matrices into one transform relative to a parent (WeightedMatrixBlend.h)
/// and offers it on outputs meant for a transform's channels: the local
/// translation, the local XYZ Euler rotation and the local matrix.
///
/// | index | name                        | type     | flags | notes            |
/// | 8     | "InputMatrices"             | array of MatrixWithWeight | 0 | the weighted inputs |
/// | 9     | "ParentWorldIn"             | Matrix34 | 8     | the constrained parent's world |
/// | 10-12 | "LocalTranslationOutX".."Z" | float    | 0     | output           |
/// | 13-15 | "LocalEulerOutX".."Z"       | float    | 0     | output, radians  |
/// | 16    | "LocalMatrix"               | Matrix34 | 0     | output           |
/// | 17    | "NormalizeWeights"          | bool     | 0     | false: divide each weight by the sum |
///
/// Units are 0; matrices default to the identity, floats to 0 over -FLT_MAX
/// to FLT_MAX. "InputMatrices", "ParentWorldIn" and "NormalizeWeights"
/// affect the seven outputs; asking for one of them writes all seven. With
/// no inputs nothing is written and the outputs keep their last values.

#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/WeightedMatrixBlend.h"

namespace sg {

struct KinematicsConstraintAttributes {
    enum : unsigned {
        InputMatrices = 8,
        ParentWorldIn,
        LocalTranslationOutX, LocalTranslationOutY, LocalTranslationOutZ,
        LocalEulerOutX, LocalEulerOutY, LocalEulerOutZ,
        LocalMatrix,
        NormalizeWeights,
    };
    /// "ParentWorldIn" is read through the head of its chain of inputs.
    static constexpr int ByReference = 8;

    /// The table rows; "InputMatrices" (an array of compounds) comes before
    /// them.
    static constexpr OptionRow Rows[] = {
        matrix34Option(ParentWorldIn, L"ParentWorldIn").flags(ByReference),
        floatOption(LocalTranslationOutX, L"LocalTranslationOutX", 0),
        floatOption(LocalTranslationOutY, L"LocalTranslationOutY", 0),
        floatOption(LocalTranslationOutZ, L"LocalTranslationOutZ", 0),
        floatOption(LocalEulerOutX, L"LocalEulerOutX", 0),
        floatOption(LocalEulerOutY, L"LocalEulerOutY", 0),
        floatOption(LocalEulerOutZ, L"LocalEulerOutZ", 0),
        matrix34Option(LocalMatrix, L"LocalMatrix"),
        boolOption(NormalizeWeights, L"NormalizeWeights", false),
    };
    static constexpr DependencyRow Affects[] = {
        affects(InputMatrices, ParentWorldIn, LocalTranslationOutX, LocalMatrix),
        affects(NormalizeWeights, NormalizeWeights, LocalTranslationOutX, LocalMatrix),
    };
};

class KinematicsConstraintNode;

class KinematicsConstraintNodeDef : public NodeTypeDef<KinematicsConstraintNode, NodeDef> {
    static_assert(optionIndicesRunOn(KinematicsConstraintAttributes::Rows), "option indices must run on without gaps");

public:
    /// The scene node's members, "InputMatrices", then the table rows.
    KinematicsConstraintNodeDef();
};

class KinematicsConstraintNode : public OptionNode<Node, KinematicsConstraintAttributes> {
    SG_NODE_TYPE_IDENTITY(KinematicsConstraintNodeDef)

public:
    /// A null `def` means KinematicsConstraintNode::Def.
    explicit KinematicsConstraintNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                      bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    WeightedMatrixArray& getInputMatrices() const { return *m_inputMatrices; }

protected:
    /// The scene node's rule, then, asked for one of the seven outputs, the
    /// blend written to all of them (nothing without inputs).
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~KinematicsConstraintNode(); }

    bool isOutput(const db::Attribute* attribute) const;

    WeightedMatrixArray* m_inputMatrices = nullptr;
};

} // namespace sg
