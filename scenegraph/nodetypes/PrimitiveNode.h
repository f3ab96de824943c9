#pragma once
/// \file
/// sg::PrimitiveNode: an analytic shape placed in the scene hierarchy, a
/// box, a capsule, a cylinder or a sphere given by its dimensions, with
/// display styles, a material and the choice to ignore the scale of its
/// parents. It computes its volume and its local bounding box. The skinned
/// shape (SkinnedShapeNode.h) and the physics body (PhysicsBodyNode.h)
/// derive from it.
///
/// | index | name             | type   | flags | units      | default | range |
/// | 18    | "Shape"          | enum   | 0     | 0          | "Box"   | "Box", "Capsule", "Cylinder", "Sphere" |
/// | 19    | "Width"          | float  | 64    | 5 linear   | 1       | 0 to float max |
/// | 20    | "Height"         | float  | 64    | 5 linear   | 1       | 0 to float max |
/// | 21    | "Length"         | float  | 64    | 5 linear   | 1       | 0 to float max |
/// | 22    | "Radius"         | float  | 64    | 5 linear   | 0.5     | 0 to float max |
/// | 23    | "Volume"         | float  | 16    | 8 volume   | 0       | 0 to float max, computed |
/// | 24    | "InheritColour"  | bool   | 0     | 0          | false   |       |
/// | 25    | "InheritScale"   | bool   | 0     | 0          | true    |       |
/// | 26    | "DisplayStyle"   | enum   | 0     | 0          | "Shaded" | "Shaded", "ShadedEdges", "ShadedWireframe", "Edges", "Wireframe" |
/// | 27    | "HighlightStyle" | enum   | 0     | 0          | "Edges" | "Edges", "Wireframe", "Shaded", "ShadedEdges", "ShadedWireframe" |
/// | 28    | "Material"       | compound sg::MaterialAttribute | 8 | 0 | null shader |  |
/// | 29    | "RadialSegments" | int    | 0     | 0          | 48      | 4 to 255 |
/// | 30    | "ArcSegments"    | int    | 0     | 0          | 12      | 1 to 255 |
///
/// The box's extents run along x ("Width"), y ("Height") and z ("Length");
/// capsules and cylinders lie along z, "Length" being their straight
/// part, as the renderer draws them and the simulation makes them (a body
/// fitted to a bone turns its z axis along the bone). Every shape's box is centred on the origin. The dimensions and
/// "InheritScale" affect "Volume" and "BoundingBox".

#include "scenegraph/nodetypes/OptionTable.h"
#include "scenegraph/nodetypes/ShapeBaseNode.h"

namespace sg {

class MaterialAttribute;
class PrimitiveNode;

/// Rows 18 to 27: the shape, its dimensions, its volume and how it is drawn.
struct PrimitiveShapeAttributes {
    enum : unsigned {
        Shape = 18,
        Width,
        Height,
        Length,
        Radius,
        Volume,
        InheritColour,
        InheritScale,
        DisplayStyle,
        HighlightStyle,
    };
    enum ShapeValue : int { Box = 0, Capsule = 1, Cylinder = 2, Sphere = 3 };

    /// Definition flags: 64 marks a value that may be animated, 16 an
    /// output the node computes.
    static constexpr int kAnimatable = 64;
    static constexpr int kComputed = 16;
    /// 4 pi / 3 and pi as floats, widened when the volume is formed.
    static constexpr float kFourThirdsPi = 4.18879032f;
    static constexpr float kPi = 3.14159274f;

    static constexpr const wchar_t* ShapeItems[] = {L"Box", L"Capsule", L"Cylinder", L"Sphere"};
    static constexpr const wchar_t* DisplayStyleItems[] = {L"Shaded", L"ShadedEdges", L"ShadedWireframe", L"Edges",
                                                           L"Wireframe"};
    static constexpr const wchar_t* HighlightStyleItems[] = {L"Edges", L"Wireframe", L"Shaded", L"ShadedEdges",
                                                             L"ShadedWireframe"};

    static constexpr OptionRow Rows[] = {
        enumOption(Shape, L"Shape", ShapeItems),
        floatOption(Width, L"Width", 1).range(0, FLT_MAX).units(UnitLinear).flags(kAnimatable),
        floatOption(Height, L"Height", 1).range(0, FLT_MAX).units(UnitLinear).flags(kAnimatable),
        floatOption(Length, L"Length", 1).range(0, FLT_MAX).units(UnitLinear).flags(kAnimatable),
        floatOption(Radius, L"Radius", 0.5f).range(0, FLT_MAX).units(UnitLinear).flags(kAnimatable),
        floatOption(Volume, L"Volume", 0).range(0, FLT_MAX).units(UnitVolume).flags(kComputed),
        boolOption(InheritColour, L"InheritColour", false),
        boolOption(InheritScale, L"InheritScale", true),
        enumOption(DisplayStyle, L"DisplayStyle", DisplayStyleItems),
        enumOption(HighlightStyle, L"HighlightStyle", HighlightStyleItems),
    };
    static constexpr DependencyRow Affects[] = {
        affects(Shape, Radius, RenderableNode::BoundingBoxIndex, RenderableNode::BoundingBoxIndex),
        affects(Shape, Radius, Volume, Volume),
        // Neither depends on it numerically; a new choice still redraws.
        affects(InheritScale, RenderableNode::BoundingBoxIndex),
        affects(InheritScale, Volume),
    };
};

/// Rows 29 and 30, after the "Material" compound (28): the tessellation of
/// the drawn round shapes.
struct PrimitiveSegmentAttributes {
    enum : unsigned { Material = 28, RadialSegments, ArcSegments };
    static constexpr OptionRow Rows[] = {
        intOption(RadialSegments, L"RadialSegments", 48).range(4, 255),
        intOption(ArcSegments, L"ArcSegments", 12).range(1, 255),
    };
};

class PrimitiveNodeDef : public NodeTypeDef<PrimitiveNode, ShapeBaseNodeDef> {
    static_assert(optionIndicesRunOn(PrimitiveShapeAttributes::Rows), "option indices must run on without gaps");
    static_assert(optionEnumDefaultsAreItems(PrimitiveShapeAttributes::Rows),
                  "an enumeration's default must be one of its items");
    static_assert(optionIndicesRunOn(PrimitiveSegmentAttributes::Rows), "option indices must run on without gaps");

public:
    /// The shape base's members, the shape rows, "Material", the segment rows.
    PrimitiveNodeDef();
};

class PrimitiveNode
    : public OptionNode<OptionNode<ShapeBaseNode, PrimitiveShapeAttributes>, PrimitiveSegmentAttributes> {
    SG_NODE_TYPE_IDENTITY(PrimitiveNodeDef)

public:
    /// A null `def` means PrimitiveNode::Def.
    explicit PrimitiveNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// preVisitPrimitiveNode and postVisitPrimitiveNode.
    bool sgPreAccept(SceneVisitor& visitor) override;
    bool sgPostAccept(SceneVisitor& visitor) override;

    /// The parent's world matrix as the parentable node answers it; with
    /// "InheritScale" off its axis rows are orthonormalised (the first
    /// normalised, the second made perpendicular to it and normalised, the
    /// third their cross product), which takes out scale and shear and
    /// keeps the translation.
    KQP::Matrix34 getWorldMatrix() override;

    MaterialAttribute& getMaterial() const { return *m_material; }

protected:
    /// The renderable's rule, then "Volume" (left as it is for an unknown
    /// shape).
    void compute(db::Attribute* attribute) override;
    /// The shape's box, centred on the origin; empty for an unknown shape.
    void computeBoundingBox() override;

    /// The box of the shape "Shape" names, every half-extent grown by
    /// `margin`; nothing for an unknown shape.
    void computeShapeBoundingBox(float margin);
    /// One shape's box with half-extents grown by `margin`.
    void computeBoxBoundingBox(float margin);
    void computeCapsuleBoundingBox(float margin);
    void computeCylinderBoundingBox(float margin);
    void computeSphereBoundingBox(float margin);

private:
    /// The volume of the shape "Shape" names, formed in double precision:
    /// Width x Length x Height for a box, 4/3 pi r^3 for a sphere, pi r^2
    /// Length for a cylinder and their sum for a capsule. False, `volume`
    /// untouched, for a value outside the four shapes.
    bool shapeVolume(double& volume) const;
    /// Grows the box by the point `halfExtent` and then by its negation.
    void expandAroundOrigin(const KQP::Vector3& halfExtent);
    void destruct() override { this->~PrimitiveNode(); }

    MaterialAttribute* m_material = nullptr;
};

} // namespace sg
