#pragma once
/// \file
/// sg::PointConstraintNode: the local translation that puts a transform at
/// a target's world position. The inputs are world matrices (normally
/// connected from the target and from the constrained transform's parent);
/// only the target's translation row counts. The outputs are meant for the
/// constrained transform's translation channels.
///
/// | index | name                          | type     | notes                      |
/// | 8     | "TargetWorld"                 | Matrix34 | the target's world matrix  |
/// | 9     | "ConstraintParentWorld"       | Matrix34 | the constrained parent's world |
/// | 10-12 | "ConstraintTranslateX".."Z"   | float    | output                     |
///
/// Flags and units are 0; matrices default to the identity, floats to 0
/// over -FLT_MAX to FLT_MAX. Both inputs affect the three outputs, and
/// asking for one of them writes all three. A singular parent matrix is
/// used uninverted.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct PointConstraintAttributes {
    enum : unsigned {
        TargetWorld = 8,
        ConstraintParentWorld,
        ConstraintTranslateX,
        ConstraintTranslateY,
        ConstraintTranslateZ,
    };
    static constexpr OptionRow Rows[] = {
        matrix34Option(TargetWorld, L"TargetWorld"),
        matrix34Option(ConstraintParentWorld, L"ConstraintParentWorld"),
        floatOption(ConstraintTranslateX, L"ConstraintTranslateX", 0),
        floatOption(ConstraintTranslateY, L"ConstraintTranslateY", 0),
        floatOption(ConstraintTranslateZ, L"ConstraintTranslateZ", 0),
    };
    static constexpr DependencyRow Affects[] = {
        affects(TargetWorld, ConstraintParentWorld, ConstraintTranslateX, ConstraintTranslateZ),
    };
};

class PointConstraintNode;

class PointConstraintNodeDef : public OptionNodeDef<PointConstraintNode, NodeDef, PointConstraintAttributes> {};

class PointConstraintNode : public OptionNode<Node, PointConstraintAttributes> {
    SG_NODE_TYPE_IDENTITY(PointConstraintNodeDef)

public:
    /// A null `def` means PointConstraintNode::Def.
    explicit PointConstraintNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                                 bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// The scene node's rule, then, asked for one of the translation
    /// outputs, all three: the target's position in the parent's space.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~PointConstraintNode(); }
};

} // namespace sg
