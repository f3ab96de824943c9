#pragma once
/// \file
/// The node types that mark scene geometry as a rigid body of the physics
/// simulation and hold its material: sg::PhysicsBodyNode, a primitive shape
/// whose mass follows from its volume and density, and
/// sg::PhysicsMeshInstanceNode, a mesh instance with the same material
/// values and a switch for motion. The simulation reads them by index when
/// it builds its bodies; the nodes only hold them.
///
/// Physics body, after the primitive's rows 0 to 30:
///
/// | index | name              | type  | flags | units     | default | range |
/// | 31    | "Density"         | float | 0     | 14 density | 1000   | 0 to float max |
/// | 32    | "Restitution"     | float | 0     | 0         | 0       | 0 to float max |
/// | 33    | "StaticFriction"  | float | 0     | 0         | 0       | 0 to float max |
/// | 34    | "DynamicFriction" | float | 0     | 0         | 0       | 0 to float max |
/// | 35    | "SkinWidth"       | float | 0     | 5 linear  | 0       | 0 to float max |
/// | 36    | "Mass"            | float | 16    | 13 mass   | 0       | 0 to float max, computed |
///
/// "Volume" (the primitive's output) and "Density" affect "Mass" =
/// Volume x Density, so a changed dimension reaches the mass through the
/// volume.
///
/// Physics mesh instance, after the mesh instance's rows 0 to 24:
///
/// | index | name              | type  | flags | units     | default | range |
/// | 25    | "MotionEnabled"   | bool  | 0     | 0         | true    |       |
/// | 26    | "Density"         | float | 0     | 14 density | 1 (not 1000) | 0 to float max |
/// | 27    | "Restitution"     | float | 0     | 0         | 0       | 0 to float max |
/// | 28    | "StaticFriction"  | float | 0     | 0         | 0       | 0 to float max |
/// | 29    | "DynamicFriction" | float | 0     | 0         | 0       | 0 to float max |
/// | 30    | "SkinWidth"       | float | 0     | 5 linear  | 0       | 0 to float max |
///
/// It computes nothing and is visited as a mesh instance.

#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"

namespace sg {

class PhysicsBodyNode;
class PhysicsMeshInstanceNode;

/// A material value of a body: never negative, unbounded above.
constexpr OptionRow bodyMaterialOption(unsigned index, const wchar_t* name, float defaultValue)
{
    return floatOption(index, name, defaultValue).range(0, FLT_MAX);
}

struct PhysicsBodyAttributes {
    enum : unsigned { Density = 31, Restitution, StaticFriction, DynamicFriction, SkinWidth, Mass };
    static constexpr OptionRow Rows[] = {
        bodyMaterialOption(Density, L"Density", 1000).units(UnitDensity),
        bodyMaterialOption(Restitution, L"Restitution", 0),
        bodyMaterialOption(StaticFriction, L"StaticFriction", 0),
        bodyMaterialOption(DynamicFriction, L"DynamicFriction", 0),
        bodyMaterialOption(SkinWidth, L"SkinWidth", 0).units(UnitLinear),
        bodyMaterialOption(Mass, L"Mass", 0).units(UnitMass).flags(PrimitiveShapeAttributes::kComputed),
    };
    static constexpr DependencyRow Affects[] = {
        affects(PrimitiveShapeAttributes::Volume, Mass),
        affects(Density, Mass),
    };
};

struct PhysicsMeshInstanceAttributes {
    enum : unsigned { MotionEnabled = 25, Density, Restitution, StaticFriction, DynamicFriction, SkinWidth };
    static constexpr OptionRow Rows[] = {
        boolOption(MotionEnabled, L"MotionEnabled", true),
        bodyMaterialOption(Density, L"Density", 1).units(UnitDensity),
        bodyMaterialOption(Restitution, L"Restitution", 0),
        bodyMaterialOption(StaticFriction, L"StaticFriction", 0),
        bodyMaterialOption(DynamicFriction, L"DynamicFriction", 0),
        bodyMaterialOption(SkinWidth, L"SkinWidth", 0).units(UnitLinear),
    };
};

class PhysicsBodyNodeDef : public OptionNodeDef<PhysicsBodyNode, PrimitiveNodeDef, PhysicsBodyAttributes> {};

class PhysicsBodyNode : public OptionNode<PrimitiveNode, PhysicsBodyAttributes> {
    SG_NODE_TYPE_IDENTITY(PhysicsBodyNodeDef)

public:
    /// A null `def` means PhysicsBodyNode::Def.
    explicit PhysicsBodyNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// preVisitPhysicsBodyNode and postVisitPhysicsBodyNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

protected:
    /// The primitive's rule, then "Mass" := "Volume" x "Density" (the
    /// density read first; a float product).
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~PhysicsBodyNode(); }
};

SG_OPTION_NODE_TYPE(PhysicsMeshInstanceNode, MeshInstanceNode, PhysicsMeshInstanceAttributes);

} // namespace sg
