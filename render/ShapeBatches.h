#pragma once
/// \file
/// sg::ShapeBatches: what one pass of a frame draws of primitives, physics
/// bodies and joints, gathered by the unit mesh each piece is drawn with, so
/// that every kind takes one instanced draw call however many nodes there
/// are. Each piece is kept as its model-view-projection matrix and colour;
/// a piece wholly outside the view's clip volume is left out.
/// Solid pieces whose matrix mirrors are kept apart, because x-ray culling
/// must take their faces the other way round.
///
/// How nodes break into pieces:
/// - a primitive or body is drawn by its "DisplayStyle", in a selected
///   pass together with its "HighlightStyle": filled ("Shaded..."), with
///   its edges ("...Edges": the cube's twelve, a cylinder's rims and four
///   side lines, a sphere's three great circles) and with the lines of its
///   triangles ("...Wireframe"); lines over a fill are drawn at half the
///   colour, so they show;
/// - a box is the unit cube scaled by "Width", "Height", "Length"; a sphere
///   the unit sphere scaled by "Radius"; a cylinder the unit cylinder of
///   "Radius" and "Length" along y; a capsule that cylinder with a sphere of
///   "Radius" at each end of it; round shapes are tessellated by their own
///   "RadialSegments" (around the axis) and "ArcSegments" (along each
///   quarter arc of a sphere, pole to equator): each combination is a mesh
///   variant of its own (RoundMeshKey), drawn in one call for all of its
///   pieces; their fills take fewer segments where the shape is small on
///   screen, so that no facet lies half a pixel inside it (chordDetail);
/// - a joint is its locator at its origin ("LocatorRadius": a solid sphere,
///   or three circles for the wireframe styles, none when hidden) and a bone
///   to every visible child joint's origin: a line ("BoneStyle" wireframe)
///   or a cylinder of "BoneRadius" (solid), while its "ShowHierarchy" is on;
/// - a transform holding other nodes, while its "ShowHierarchy" is on, a
///   line from its origin to each visible child's origin;
/// - a mesh instance's normals, while its "ShowNormals" is on: a line of
///   "NormalLength" along each corner's normal from its position, in
///   "NormalColour" (NodeLines.cpp);
/// - a plain transform without children (a locator), a camera and a light
///   are glyphs of lines, a fixed number of pixels across wherever they
///   stand: a cross along the transform's axes, a pyramid the way the camera
///   looks, circles for a light and, for a directional one, an arrow the
///   way it shines;
/// - a joint's axes ("AxesStyle": with "Show", in every pass; with
///   "ShowSelected", in the selected passes only) and the axes of the
///   "WireframeAxes" locator: three lines along its x, y and z, a fixed
///   number of pixels long;
/// - a joint limit (RigGuides.cpp), in its own frame, as far out as its box
///   (0.15 x "DisplayScale"): the rim of its swing cone with four spokes (a
///   ball and socket, the ellipse of "Swing1Angle" towards y and
///   "Swing2Angle" towards z around the x axis; an inactive swing is free)
///   or the arc of "Swing1Angle" either side of x in the x-y plane (a
///   hinge), and the arc of its twist range about x at half that radius,
///   "TwistAngle" wide around "TwistOffset", with a spoke to each end;
///   with "ShowFixedAxes", its fixed frame's axes (the limit's own) and,
///   with "ShowMovingAxes", its moving frame's ("MovingOffsetMatrix" x
///   "JointWorldMatrix", at the joint), each as far out as the limit: x,
///   y and z in red, green and blue, the moving ones lighter and dashed;
/// - a trajectory (RigGuides.cpp): its path as a polyline through points
///   evenly spaced in arc length, a small circle at each translation key
///   and a small cross at each timing handle, all placed by its transform.

#include "render/GLMatrix.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace sg {

class CameraNode;
class JointLimitNode;
class JointNode;
struct JointLook;
class LightNode;
class MeshInstanceNode;
class PrimitiveNode;
struct PrimitiveLook;
class RenderableNode;
struct ShapeParts;
class TrajectoryNode;
class TransformNode;

enum class MeshKind : int {
    Cube,
    Sphere,
    Cylinder,
    Circles,
    Segment,
    Cross,
    CameraGlyph,
    Arrow,
    Axes,
    CubeEdges,
    CylinderEdges,
    CoarseSphere,
    CoarseCylinder,
    TinySphere,
    TinyCylinder,
    CoarseCircles,
    TinyCircles,
    FrontHalfSphere, ///< the sphere's triangles reaching z >= 0
    BackHalfSphere   ///< those reaching z <= 0
};
inline constexpr int kMeshKindCount = 19;

/// How one pass draws: whether it is a selected pass (axes shown only for
/// the selection appear, shapes add their highlight style) and whether it
/// draws identities for picking (every line of a shape in its identity; a
/// shape's faces, a joint's centre and its bones solid as well, so that
/// they pick as they show).
struct BatchOptions {
    bool selectedPass = false;
    bool picking = false;
    /// Round primitives and bodies (spheres, capsules, cylinders) are
    /// filled with segment counts chosen by their size on screen
    /// (chordDetail), in every display style and mode; their edges and the
    /// lines of their triangles keep their own counts. A joint's spheres,
    /// bones and circles of a radius below kCoarsePixels on screen are
    /// drawn from the coarse meshes (UnitMeshes.h), below kTinyPixels from
    /// the tiny ones: at those sizes the detailed mesh's facets cover the
    /// same pixels (a mesh of n segments strays r (1 - cos(pi / n)) inside
    /// the circle of radius r: at most 0.6 pixels at either limit), and its
    /// vertices were most of a crowded frame's work. Off only to compare
    /// with the detailed drawing.
    bool levelOfDetail = true;
    /// X-ray shows what lies inside shapes (the renderer's display mode 1).
    bool xray = false;
    /// Outside X-ray, a capsule's ends are filled from the outer halves of
    /// their spheres: the inner halves lie inside the capsule, behind its
    /// straight part and the other end, and were half of a body's
    /// triangles. Off only to compare with the whole spheres.
    bool halfCapsuleEnds = true;
};
/// The on-screen radii (pixels) below which round shapes are coarse, tiny.
inline constexpr float kCoarsePixels = 4.0f;
inline constexpr float kTinyPixels = 2.0f;
/// The most a capsule's end filled from a half sphere may leave out of the
/// whole sphere's outline, in pixels (BatchOptions::halfCapsuleEnds).
inline constexpr float kCapsuleEndStrayPixels = 0.5f;

/// How many world units a pixel spans at a point, for glyphs of a fixed
/// size on screen: the view's pixel size at depth 1 (perspective), or
/// everywhere (orthographic).
struct PixelScale {
    bool perspective = false;
    KQP::Vector3 eye;
    KQP::Vector3 forward; ///< unit, the way the view looks
    float pixelSize = 0.0f;

    float at(const KQP::Vector3& point) const
    {
        return perspective ? std::max((point - eye).dot(forward), 0.0f) * pixelSize : pixelSize;
    }
};

/// Lines drawn over a fill take this fraction of its colour.
inline constexpr float kEdgeOverFillShade = 0.5f;

/// A round mesh tessellated to a primitive's own segment counts: `kind` is
/// Sphere, Cylinder or their edge lines (Circles, CylinderEdges); `arc`
/// counts for spheres only.
struct RoundMeshKey {
    MeshKind kind = MeshKind::Sphere;
    int radial = 0;
    int arc = 0;
    auto operator<=>(const RoundMeshKey&) const = default;
};

/// The most a round primitive's fill may lie inside its true surface, in
/// pixels, when its segment counts are chosen by its size on screen.
inline constexpr float kChordErrorPixels = 0.5f;

/// The segment counts a round primitive of `full` counts is filled with at
/// a radius of `radiusPixels` on screen: the fewest of a short ladder of
/// counts (so that shapes of like sizes share a mesh) whose facets lie less
/// than kChordErrorPixels inside the surface, and never more than `full`'s.
/// A cylinder (`sphere` false) has facets flat along its length, so only
/// its radial count matters; `arc` is left as it is.
/// A facet of a sphere spanning half-angles a around and b along lies
/// inside by at most r (1 - cos sqrt(a^2 + b^2)) (its corners' circle on
/// the sphere); the counts split that angle evenly between the two ways.
RoundMeshKey chordDetail(const RoundMeshKey& full, float radiusPixels);

/// The unit mesh (UnitMeshes.h) each kind is drawn from, and that of a
/// round variant: spheres and their halves take twice the arc segments as
/// rings, pole to pole.
std::vector<float> unitMeshPositions(MeshKind kind);
std::vector<float> roundMeshPositions(const RoundMeshKey& key);

/// Pieces of one mesh: plain, mirroring, and (solid meshes) drawn as the
/// lines of their triangles.
using InstanceLists = std::array<std::vector<float>, 3>;

/// Whether the node's "ShowHierarchy" is on: lines (bones of joints) to
/// its children are drawn.
bool showsHierarchy(RenderableNode& node);

/// Whether the kind is drawn as triangles (the rest are lines).
constexpr bool isSolidMesh(MeshKind kind)
{
    return kind == MeshKind::Cube || kind == MeshKind::Sphere || kind == MeshKind::Cylinder ||
           kind == MeshKind::CoarseSphere || kind == MeshKind::CoarseCylinder || kind == MeshKind::TinySphere ||
           kind == MeshKind::TinyCylinder || kind == MeshKind::FrontHalfSphere || kind == MeshKind::BackHalfSphere;
}

class ShapeBatches {
public:
    ShapeBatches(const GLMatrix& viewProjection, const PixelScale& pixelScale, BatchOptions options = {})
        : m_viewProjection(viewProjection), m_pixelScale(pixelScale), m_options(options)
    {
    }

    /// Empties the lists for another pass drawn as given. The lists keep
    /// their memory (a crowded frame's run to megabytes, allocated afresh
    /// for every pass otherwise); variants the last pass had no piece of go.
    void restart(const GLMatrix& viewProjection, const PixelScale& pixelScale, BatchOptions options = {});

    /// Adds the pieces of the node's shape (nothing for an unknown "Shape").
    void addPrimitive(PrimitiveNode& primitive, const float colour[4]);
    /// The same from what the node would give: its look and world matrix.
    void addPrimitive(const PrimitiveLook& look, const KQP::Matrix34& world, const float colour[4]);
    /// Adds the joint's locator and its bones.
    void addJoint(JointNode& joint, const float colour[4]);
    /// The same from what the joint's node would give: its look, its world
    /// matrix and the origins of its visible child joints, in child order.
    void addJoint(const JointLook& look, const KQP::Matrix34& world, std::span<const KQP::Vector3> childOrigins,
                  const float colour[4]);
    /// Adds the glyph of a locator, a camera or a light.
    void addLocator(TransformNode& locator, const float colour[4]);
    void addCamera(CameraNode& camera, const float colour[4]);
    void addLight(LightNode& light, const float colour[4]);
    /// Adds a line to each visible child of the transform, while its
    /// "ShowHierarchy" is on.
    void addHierarchy(TransformNode& transform, const float colour[4]);
    /// Adds the normals of a mesh instance, while its "ShowNormals" is on.
    void addMeshNormals(MeshInstanceNode& instance);
    /// Adds the swing cone or hinge arc and the twist arc of a limit, and
    /// the axes of its frames that it shows.
    void addJointLimit(JointLimitNode& limit, const float colour[4]);
    /// Adds a trajectory's path, keys and timing handles (nothing for a
    /// path of fewer than two keys but its keys).
    void addTrajectory(TrajectoryNode& trajectory, const float colour[4]);
    /// Adds a trajectory's sub-objects in `editMode`: 1, a circle at each
    /// translation key (index: its storage index, kind 0) and a cross at
    /// each tangent control point with a line from its key (index: twice
    /// the key's storage index, + 1 for the output side; kind 1); 2, a
    /// cross at each timing handle (index: its position, kind 0); nothing
    /// in other modes. `colourOf` (index, kind, colour out) colours each.
    void addTrajectorySubObjects(TrajectoryNode& trajectory, int editMode,
                                 const std::function<void(int, int, float[4])>& colourOf);
    /// A straight line from `from` to `to` (world space).
    void addLine(const KQP::Vector3& from, const KQP::Vector3& to, const float colour[4]);
    /// One piece: the unit mesh of `kind` placed by `model` (in world space).
    void add(MeshKind kind, const GLMatrix& model, const float colour[4]);

    /// The instances of a kind, those with a mirroring matrix or the others.
    const std::vector<float>& instances(MeshKind kind, bool mirrored) const
    {
        return m_instances[static_cast<size_t>(kind)][mirrored ? 1 : 0];
    }
    /// The instances of a solid kind drawn as the lines of its triangles.
    const std::vector<float>& wireframes(MeshKind kind) const
    {
        return m_instances[static_cast<size_t>(kind)][kWireframeList];
    }
    /// Every list of a kind.
    const InstanceLists& lists(MeshKind kind) const { return m_instances[static_cast<size_t>(kind)]; }
    /// The pieces of round shapes by the variant they are drawn from (after
    /// a restart, also the variants of the pass before, without pieces).
    const std::map<RoundMeshKey, InstanceLists>& variants() const { return m_variants; }

private:
    /// Which parts of a primitive of `look` a pass draws.
    ShapeParts primitiveStyle(const PrimitiveLook& look) const;
    /// The mesh a sphere, cylinder or circles piece is drawn from: coarse
    /// or tiny for one small on screen (BatchOptions::levelOfDetail), else
    /// `kind` (and for every other kind).
    MeshKind fillKind(MeshKind kind, const GLMatrix& model) const;
    /// The radius on screen, in pixels, of the unit sphere (`sphere`) or
    /// unit cylinder placed by `model`, at the most it shows anywhere on
    /// it: at its nearest depth and, in perspective, widened by the
    /// stretch of the view towards its edges. Infinite where it reaches
    /// the eye's plane.
    float roundRadiusPixels(const GLMatrix& model, bool sphere) const;
    /// The segment counts a round fill of `radial` and `arc` segments takes
    /// at `radiusPixels`, faceted as a sphere or a cylinder (chordDetail;
    /// the full counts with the level of detail off).
    RoundMeshKey fillDetail(bool sphere, int radial, int arc, float radiusPixels) const;
    /// One piece of a primitive: its solid `kind` in the parts `style` asks
    /// for, round kinds tessellated by `radial` and `arc` segments, their
    /// fill by `fill`'s counts. A round fill takes `roundFill`'s kind, when
    /// given, which covers what shows of `kind` there.
    void addStyled(MeshKind kind, const GLMatrix& model, const float colour[4], const ShapeParts& style, int radial = 0,
                   int arc = 0, const RoundMeshKey& fill = {}, std::optional<MeshKind> roundFill = std::nullopt);
    /// The fill of a capsule's end placed by `model` at `end` (-0.5 or 0.5)
    /// of its length, the capsule filled with `radial` segments
    /// (BatchOptions::halfCapsuleEnds).
    MeshKind capsuleEndFill(float end, const GLMatrix& model, int radial) const;
    /// Appends a piece to `lists` (plain or mirroring, or the wireframe list).
    void addTo(InstanceLists& lists, bool solid, bool wireframe, const GLMatrix& model, const float colour[4]) const;

    /// The axes of the limit's fixed and moving frames that it shows,
    /// `reach` long (in `colour` when picking).
    void addJointLimitAxes(JointLimitNode& limit, float reach, const float colour[4]);

    /// The node's axes, unscaled, sized to `pixels` on screen.
    GLMatrix glyphPlacement(TransformNode& node, float pixels) const;
    /// The same for a node of world matrix `world`.
    GLMatrix glyphPlacement(KQP::Matrix34 world, float pixels) const;
    /// The same at a point, along the world axes.
    GLMatrix glyphAt(const KQP::Vector3& point, float pixels) const;

    GLMatrix m_viewProjection;
    PixelScale m_pixelScale;
    BatchOptions m_options;
    static constexpr size_t kWireframeList = 2;
    /// Per kind: plain, mirroring, wireframe.
    std::array<InstanceLists, kMeshKindCount> m_instances;
    std::map<RoundMeshKey, InstanceLists> m_variants;
};

} // namespace sg
