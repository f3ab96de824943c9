#pragma once
/// \file
/// sg::AimConstraintNode: the local rotation that turns a transform's Z axis
/// towards a target, with a second object fixing the roll. The inputs are
/// world matrices (normally connected from the target, the up object and
/// the constrained transform's parent); only the target's and the up
/// object's translation rows count. The outputs are XYZ Euler angles in
/// radians, meant for the constrained transform's rotation channels.
///
/// | index | name                 | type     | notes                          |
/// | 8     | "WorldIn"            | Matrix34 | the target's world matrix      |
/// | 9     | "UpVectorIn"         | Matrix34 | the up object's world matrix   |
/// | 10    | "ParentWorldIn"      | Matrix34 | the constrained parent's world |
/// | 11-13 | "LocalEulerOutX".."Z"| float    | output, radians                |
///
/// Flags and units are 0; matrices default to the identity, floats to 0
/// over -FLT_MAX to FLT_MAX. Every input affects the three outputs, and
/// asking for one of them writes all three.
///
/// For a parent without scale the result is the rotation whose Z axis
/// points from the parent's origin to the target, whose X axis is
/// normalise(up x Z), with up the direction from the parent's origin to
/// the up object, and whose Y axis is Z x X, all relative to the parent.
/// Coincident points give defined results: a zero aim or up direction is
/// taken as (1, 0, 0), and a singular parent matrix is used uninverted.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct AimConstraintAttributes {
    enum : unsigned { WorldIn = 8, UpVectorIn, ParentWorldIn, LocalEulerOutX, LocalEulerOutY, LocalEulerOutZ };
    static constexpr OptionRow Rows[] = {
        matrix34Option(WorldIn, L"WorldIn"),
        matrix34Option(UpVectorIn, L"UpVectorIn"),
        matrix34Option(ParentWorldIn, L"ParentWorldIn"),
        floatOption(LocalEulerOutX, L"LocalEulerOutX", 0),
        floatOption(LocalEulerOutY, L"LocalEulerOutY", 0),
        floatOption(LocalEulerOutZ, L"LocalEulerOutZ", 0),
    };
    static constexpr DependencyRow Affects[] = {
        affects(WorldIn, ParentWorldIn, LocalEulerOutX, LocalEulerOutZ),
    };
};

class AimConstraintNode;

class AimConstraintNodeDef : public OptionNodeDef<AimConstraintNode, NodeDef, AimConstraintAttributes> {};

class AimConstraintNode : public OptionNode<Node, AimConstraintAttributes> {
    SG_NODE_TYPE_IDENTITY(AimConstraintNodeDef)

public:
    /// A null `def` means AimConstraintNode::Def.
    explicit AimConstraintNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr,
                               bool loading = false);

    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The XYZ Euler angles of the aim rotation for a target at `target`
    /// and an up object at `up` (world positions), relative to the parent
    /// whose world matrix is `parentWorld`.
    static KQP::Vector3 aimAngles(const KQP::Vector3& target, const KQP::Vector3& up,
                                  const KQP::Matrix34& parentWorld);

protected:
    /// The scene node's rule, then, asked for one of the Euler outputs, all
    /// three.
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~AimConstraintNode(); }
};

} // namespace sg
