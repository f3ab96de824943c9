#include "render/ShapeBatches.h"

#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "render/GLObjects.h"
#include "render/JointLook.h"
#include "render/PrimitiveLook.h"
#include "render/UnitMeshes.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/JointNode.h"
#include "scenegraph/nodetypes/LightNode.h"
#include "scenegraph/nodetypes/PrimitiveNode.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace sg {

namespace {

using KQP::Vector3;

GLMatrix translation(float x, float y, float z)
{
    return GLMatrix::fromAxes(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(x, y, z));
}

/// Turns the unit meshes' y axis onto z (x stays; z goes to −y).
GLMatrix alongZ()
{
    return GLMatrix::fromAxes(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, -1, 0), Vector3(0, 0, 0));
}

/// Two unit vectors that make right-handed axes with the unit `axis`
/// (first × axis = second).
void perpendicularAxes(const Vector3& axis, Vector3& first, Vector3& second)
{
    const Vector3 helper = std::fabs(axis.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    first.cross(axis, helper);
    first.normalise();
    second.cross(first, axis);
}

/// Glyph sizes in pixels (half the cross, the camera's depth, the light's
/// circles' radius).
constexpr float kLocatorPixels = 10.0f;
constexpr float kCameraPixels = 24.0f;
constexpr float kLightPixels = 8.0f;
/// Whether a piece placed by `placed` (its model-view-projection) lies
/// wholly outside one plane of the clip volume, where none of it can be
/// drawn: tested on kUnitMeshBounds, which holds every unit mesh.
bool outsideClipVolume(const GLMatrix& placed)
{
    const Vector3 centre = (kUnitMeshBounds.low + kUnitMeshBounds.high) * 0.5f;
    const Vector3 half = (kUnitMeshBounds.high - kUnitMeshBounds.low) * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // Inside: w - side * coordinate >= 0 (-w <= x, y, z <= w).
            const auto plane = [&](int column) { return placed.at(3, column) - side * placed.at(axis, column); };
            const float atCentre = plane(0) * centre.x + plane(1) * centre.y + plane(2) * centre.z + plane(3);
            const float reach =
                std::fabs(plane(0)) * half.x + std::fabs(plane(1)) * half.y + std::fabs(plane(2)) * half.z;
            if (atCentre + reach < 0.0f)
                return true;
        }
    return false;
}

/// Values of "AxesStyle" (AxesStyleItems).
constexpr int kShowAxesWhenSelected = 0;
constexpr int kShowAxes = 1;
/// The length of a joint's axes in pixels.
constexpr float kAxesPixels = 24.0f;

/// The segment counts round fills are chosen from (chordDetail): few, so
/// that shapes of like sizes on screen share one mesh and one draw call.
constexpr int kRadialLadder[] = {4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
constexpr int kArcLadder[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48};

/// The first count of `ladder` above `needed`, at most `full` (and `full`
/// past the ladder's end).
int ladderCount(std::span<const int> ladder, float needed, int full)
{
    for (int count : ladder) {
        if (count >= full)
            break;
        if (float(count) > needed)
            return count;
    }
    return full;
}

Vector3 column(const GLMatrix& model, int index)
{
    return Vector3(model.at(0, index), model.at(1, index), model.at(2, index));
}

} // namespace

RoundMeshKey chordDetail(const RoundMeshKey& full, float radiusPixels)
{
    if (!(radiusPixels < std::numeric_limits<float>::infinity()))
        return full;
    constexpr float kPi = std::numbers::pi_v<float>;
    // 1 - cos(angle) = the error allowed over the radius: the angle a
    // facet's corners may lie from its middle.
    const float allowed = kChordErrorPixels / std::max(radiusPixels, 1e-6f);
    const float angle = allowed >= 1.0f ? 0.5f * kPi : std::acos(1.0f - allowed);
    const bool sphere = full.kind != MeshKind::Cylinder;
    // Half a segment's angle around; a sphere's arc segments (a quarter
    // turn each arc) are halved into rings, so half a ring spans pi / 4a.
    const float halfAround = sphere ? angle / std::numbers::sqrt2_v<float> : angle;
    RoundMeshKey chosen = full;
    chosen.radial = ladderCount(kRadialLadder, kPi / halfAround, full.radial);
    if (sphere)
        chosen.arc = ladderCount(kArcLadder, kPi / (4.0f * halfAround), full.arc);
    return chosen;
}

std::vector<float> unitMeshPositions(MeshKind kind)
{
    switch (kind) {
    case MeshKind::Cube:
        return unitCubeTriangles();
    case MeshKind::Sphere:
        return unitSphereTriangles();
    case MeshKind::Cylinder:
        return unitCylinderTriangles();
    case MeshKind::Circles:
        return unitCircleLines();
    case MeshKind::Segment:
        return unitSegmentLines();
    case MeshKind::Cross:
        return axisCrossLines();
    case MeshKind::CameraGlyph:
        return cameraGlyphLines();
    case MeshKind::Arrow:
        return arrowLines();
    case MeshKind::Axes:
        return axisTripodLines();
    case MeshKind::CubeEdges:
        return unitCubeEdgeLines();
    case MeshKind::CylinderEdges:
        return unitCylinderEdgeLines();
    case MeshKind::CoarseSphere:
        return unitSphereTriangles(kCoarseSegments, kCoarseRings);
    case MeshKind::CoarseCylinder:
        return unitCylinderTriangles(kCoarseSegments);
    case MeshKind::TinySphere:
        return unitSphereTriangles(kTinySegments, kTinyRings);
    case MeshKind::TinyCylinder:
        return unitCylinderTriangles(kTinySegments);
    case MeshKind::CoarseCircles:
        return unitCircleLines(kCoarseSegments);
    case MeshKind::TinyCircles:
        return unitCircleLines(kTinySegments);
    case MeshKind::FrontHalfSphere:
    case MeshKind::BackHalfSphere:
        return unitHalfSphereTriangles(kDetailedSegments, kDetailedRings, kind == MeshKind::FrontHalfSphere);
    }
    return {};
}

std::vector<float> roundMeshPositions(const RoundMeshKey& key)
{
    switch (key.kind) {
    case MeshKind::Sphere:
        return unitSphereTriangles(key.radial, 2 * key.arc);
    case MeshKind::FrontHalfSphere:
    case MeshKind::BackHalfSphere:
        return unitHalfSphereTriangles(key.radial, 2 * key.arc, key.kind == MeshKind::FrontHalfSphere);
    case MeshKind::Cylinder:
        return unitCylinderTriangles(key.radial);
    case MeshKind::Circles:
        return unitCircleLines(key.radial);
    default:
        return unitCylinderEdgeLines(key.radial);
    }
}

GLMatrix ShapeBatches::glyphPlacement(TransformNode& node, float pixels) const
{
    return glyphPlacement(node.getWorldMatrix(), pixels);
}

GLMatrix ShapeBatches::glyphPlacement(KQP::Matrix34 axes, float pixels) const
{
    axes.orthonormalise();
    const float size = pixels * m_pixelScale.at(axes.rows[3]);
    return GLMatrix::fromAxes(axes.rows[0] * size, axes.rows[1] * size, axes.rows[2] * size, axes.rows[3]);
}

GLMatrix ShapeBatches::glyphAt(const Vector3& point, float pixels) const
{
    const float size = pixels * m_pixelScale.at(point);
    return GLMatrix::fromAxes(Vector3(size, 0, 0), Vector3(0, size, 0), Vector3(0, 0, size), point);
}

void ShapeBatches::restart(const GLMatrix& viewProjection, const PixelScale& pixelScale, BatchOptions options)
{
    m_viewProjection = viewProjection;
    m_pixelScale = pixelScale;
    m_options = options;
    const auto empty = [](const InstanceLists& lists) {
        return std::all_of(lists.begin(), lists.end(), [](const std::vector<float>& list) { return list.empty(); });
    };
    std::erase_if(m_variants, [&](const auto& entry) { return empty(entry.second); });
    const auto clear = [](InstanceLists& lists) {
        for (std::vector<float>& list : lists)
            list.clear();
    };
    for (InstanceLists& lists : m_instances)
        clear(lists);
    for (auto& entry : m_variants)
        clear(entry.second);
}

void ShapeBatches::addLine(const Vector3& from, const Vector3& to, const float colour[4])
{
    add(MeshKind::Segment, GLMatrix::fromAxes(Vector3(0, 0, 0), to - from, Vector3(0, 0, 0), from), colour);
}

void ShapeBatches::addLocator(TransformNode& locator, const float colour[4])
{
    add(MeshKind::Cross, glyphPlacement(locator, kLocatorPixels), colour);
}

void ShapeBatches::addCamera(CameraNode& camera, const float colour[4])
{
    add(MeshKind::CameraGlyph, glyphPlacement(camera, kCameraPixels), colour);
}

void ShapeBatches::addLight(LightNode& light, const float colour[4])
{
    const GLMatrix placement = glyphPlacement(light, kLightPixels);
    add(MeshKind::Circles, placement, colour);
    if ((*light.option<LightAttributes::LightType>())() == LightAttributes::DirectionalLight)
        add(MeshKind::Arrow, placement, colour);
}

void ShapeBatches::add(MeshKind kind, const GLMatrix& model, const float colour[4])
{
    addTo(m_instances[static_cast<size_t>(kind)], isSolidMesh(kind), false, model, colour);
}

void ShapeBatches::addTo(InstanceLists& lists, bool solid, bool wireframe, const GLMatrix& model,
                         const float colour[4]) const
{
    const GLMatrix placed = m_viewProjection * model;
    // Nothing of it would be drawn; a narrowed view (picking around a
    // pixel) leaves the rasteriser few pieces of a crowded scene.
    if (outsideClipVolume(placed))
        return;
    std::vector<float>& list = lists[wireframe ? kWireframeList : solid && model.isMirroring() ? 1 : 0];
    list.insert(list.end(), placed.m, placed.m + 16);
    list.insert(list.end(), colour, colour + 4);
    static_assert(GLInstancedMesh::kFloatsPerInstance == 20, "a matrix and a colour per instance");
}

ShapeParts ShapeBatches::primitiveStyle(const PrimitiveLook& look) const
{
    // A shape picks by its faces, whichever way it is drawn.
    ShapeParts style{look.display.fill || m_options.picking, look.display.edges, look.display.wireframe};
    if (m_options.selectedPass) {
        style.fill |= look.highlight.fill;
        style.edges |= look.highlight.edges;
        style.wireframe |= look.highlight.wireframe;
    }
    return style;
}

float ShapeBatches::roundRadiusPixels(const GLMatrix& model, bool sphere) const
{
    constexpr float kEverywhere = std::numeric_limits<float>::infinity();
    const float pixelSize = m_pixelScale.pixelSize;
    if (!(pixelSize > 0.0f))
        return kEverywhere;
    // The unit meshes have radius 1 across x and z (a sphere across y too);
    // a cylinder stands half its placed y either side of its centre.
    const float along = column(model, 1).magnitude();
    float radius = std::max(column(model, 0).magnitude(), column(model, 2).magnitude());
    if (sphere)
        radius = std::max(radius, along);
    if (!m_pixelScale.perspective)
        return radius / pixelSize;
    const float reach = sphere ? radius : radius + 0.5f * along;
    const Vector3 toCentre = column(model, 3) - m_pixelScale.eye;
    const float depth = toCentre.dot(m_pixelScale.forward);
    const float nearest = depth - reach;
    if (!(nearest > 0.0f))
        return kEverywhere;
    // Off the view's axis at slope s a perspective view stretches what it
    // shows by up to 1 + s^2 (the way towards its edges).
    const float slope = ((toCentre - m_pixelScale.forward * depth).magnitude() + reach) / nearest;
    return radius / (nearest * pixelSize) * (1.0f + slope * slope);
}

RoundMeshKey ShapeBatches::fillDetail(bool sphere, int radial, int arc, float radiusPixels) const
{
    const RoundMeshKey full{sphere ? MeshKind::Sphere : MeshKind::Cylinder, radial, sphere ? arc : 0};
    return m_options.levelOfDetail ? chordDetail(full, radiusPixels) : full;
}

void ShapeBatches::addStyled(MeshKind kind, const GLMatrix& model, const float colour[4], const ShapeParts& style,
                             int radial, int arc, const RoundMeshKey& fill, std::optional<MeshKind> roundFill)
{
    const bool round = kind != MeshKind::Cube && radial > 0;
    if (kind == MeshKind::Cylinder)
        arc = 0; // a cylinder has no arcs
    const auto hasArcs = [](MeshKind variant) {
        return variant == MeshKind::Sphere || variant == MeshKind::FrontHalfSphere ||
               variant == MeshKind::BackHalfSphere;
    };
    // The pieces of a round shape go to the variant of its segment counts.
    const auto listsOf = [&](MeshKind variant) -> InstanceLists& {
        return round ? m_variants[RoundMeshKey{variant, radial, hasArcs(variant) ? arc : 0}]
                     : m_instances[static_cast<size_t>(variant)];
    };
    if (style.fill && round) {
        const MeshKind variant = roundFill.value_or(kind);
        addTo(m_variants[RoundMeshKey{variant, fill.radial, hasArcs(variant) ? fill.arc : 0}], true, false, model,
              colour);
    } else if (style.fill) {
        addTo(listsOf(kind), true, false, model, colour);
    }
    if (!style.edges && !style.wireframe)
        return;
    float lineColour[4] = {colour[0], colour[1], colour[2], colour[3]};
    if (style.fill && !m_options.picking)
        for (int i = 0; i < 3; ++i)
            lineColour[i] *= kEdgeOverFillShade;
    if (style.edges) {
        const MeshKind edges = kind == MeshKind::Cube     ? MeshKind::CubeEdges
                               : kind == MeshKind::Sphere ? MeshKind::Circles
                                                          : MeshKind::CylinderEdges;
        addTo(listsOf(edges), false, false, model, lineColour);
    }
    if (style.wireframe)
        addTo(listsOf(kind), true, true, model, lineColour);
}

MeshKind ShapeBatches::capsuleEndFill(float end, const GLMatrix& model, int radial) const
{
    if (m_options.xray || !m_options.halfCapsuleEnds || radial < 3)
        return MeshKind::Sphere;
    // The straight part's facets lie inside its circle by up to
    // r (1 - cos(pi / n)); as far, the inner half of an end's sphere may
    // stand out beside them. Left out only where that is under half a
    // pixel, so that the picture stays the whole spheres' (the radius is
    // the placed x axis's length, as in fillKind).
    const Vector3 xAxis(model.at(0, 0), model.at(1, 0), model.at(2, 0));
    const Vector3 centre(model.at(0, 3), model.at(1, 3), model.at(2, 3));
    const float pixelSize = m_pixelScale.at(centre);
    if (!(pixelSize > 0.0f))
        return MeshKind::Sphere;
    const float stray = xAxis.magnitude() / pixelSize * (1.0f - std::cos(std::numbers::pi_v<float> / float(radial)));
    if (!(stray < kCapsuleEndStrayPixels))
        return MeshKind::Sphere;
    // The end's sphere is placed unturned, the capsule running along z: the
    // end at +z shows its z >= 0 half.
    return end > 0.0f ? MeshKind::FrontHalfSphere : MeshKind::BackHalfSphere;
}

MeshKind ShapeBatches::fillKind(MeshKind kind, const GLMatrix& model) const
{
    if (!m_options.levelOfDetail ||
        (kind != MeshKind::Sphere && kind != MeshKind::Cylinder && kind != MeshKind::Circles))
        return kind;
    // The radius is the length of the placed x axis (the meshes have
    // radius 1 across x and z, the circles across x).
    const Vector3 xAxis(model.at(0, 0), model.at(1, 0), model.at(2, 0));
    const Vector3 centre(model.at(0, 3), model.at(1, 3), model.at(2, 3));
    const float pixelSize = m_pixelScale.at(centre);
    const float radiusPixels = pixelSize > 0.0f ? xAxis.magnitude() / pixelSize : kCoarsePixels;
    if (!(radiusPixels < kCoarsePixels))
        return kind;
    const bool tiny = radiusPixels < kTinyPixels;
    switch (kind) {
    case MeshKind::Sphere:
        return tiny ? MeshKind::TinySphere : MeshKind::CoarseSphere;
    case MeshKind::Cylinder:
        return tiny ? MeshKind::TinyCylinder : MeshKind::CoarseCylinder;
    default:
        return tiny ? MeshKind::TinyCircles : MeshKind::CoarseCircles;
    }
}

void ShapeBatches::addPrimitive(PrimitiveNode& primitive, const float colour[4])
{
    addPrimitive(primitiveLookOf(primitive), primitive.getWorldMatrix(), colour);
}

void ShapeBatches::addPrimitive(const PrimitiveLook& look, const KQP::Matrix34& placement, const float colour[4])
{
    using Attributes = PrimitiveShapeAttributes;
    const ShapeParts style = primitiveStyle(look);
    const GLMatrix world = GLMatrix::fromMatrix34(placement);
    const float radius = look.radius;
    const float length = look.length;
    const int radial = look.radialSegments;
    const int arc = look.arcSegments;
    switch (look.shape) {
    case Attributes::Box:
        addStyled(MeshKind::Cube, world * GLMatrix::scaling(look.width, look.height, length), colour, style);
        break;
    case Attributes::Sphere: {
        const GLMatrix sphere = world * GLMatrix::scaling(radius, radius, radius);
        addStyled(MeshKind::Sphere, sphere, colour, style, radial, arc,
                  fillDetail(true, radial, arc, roundRadiusPixels(sphere, true)));
        break;
    }
    // Capsules and cylinders lie along z, the axis a body's bone gives it
    // and the one the simulation turns its capsules onto; the unit
    // cylinder mesh stands along y, so it is turned y → z.
    case Attributes::Capsule:
    case Attributes::Cylinder: {
        const GLMatrix side = world * alongZ() * GLMatrix::scaling(radius, length, radius);
        const bool capsule = look.shape == Attributes::Capsule;
        GLMatrix ends[2];
        float pixels = roundRadiusPixels(side, false);
        for (int i = 0; capsule && i < 2; ++i) {
            ends[i] = world * translation(0.0f, 0.0f, (i - 0.5f) * length) * GLMatrix::scaling(radius, radius, radius);
            pixels = std::max(pixels, roundRadiusPixels(ends[i], true));
        }
        // One choice for the whole capsule, so that its ends and side meet
        // on the same segments (capsuleEndFill).
        const RoundMeshKey fill = fillDetail(capsule, radial, arc, pixels);
        for (int i = 0; capsule && i < 2; ++i)
            addStyled(MeshKind::Sphere, ends[i], colour, style, radial, arc, fill,
                      capsuleEndFill(i - 0.5f, ends[i], fill.radial));
        addStyled(MeshKind::Cylinder, side, colour, style, radial, 0, fill);
        break;
    }
    default:
        break;
    }
}

void ShapeBatches::addJoint(JointNode& joint, const float colour[4])
{
    const JointLook look = jointLookOf(joint);
    std::vector<Vector3> childOrigins;
    for (int i = 0, n = look.showsHierarchy ? joint.getChildCount() : 0; i < n; ++i) {
        // Told by its definition: a dynamic cast compares type names across
        // the libraries.
        Node* node = joint.getChild(i);
        if (node && node->isOfType(JointNode::Def) && static_cast<JointNode*>(node)->getVisible()())
            childOrigins.push_back(static_cast<JointNode*>(node)->getWorldMatrix().rows[3]);
    }
    addJoint(look, joint.getWorldMatrix(), childOrigins, colour);
}

void ShapeBatches::addJoint(const JointLook& look, const KQP::Matrix34& world, std::span<const Vector3> childOrigins,
                            const float colour[4])
{
    const Vector3 origin = world.rows[3];
    const float locatorRadius = look.locatorRadius;
    const GLMatrix locator = GLMatrix::fromAxes(Vector3(locatorRadius, 0, 0), Vector3(0, locatorRadius, 0),
                                                Vector3(0, 0, locatorRadius), origin);
    switch (look.locatorStyle) {
    case JointAttributes::LocatorSolid:
        add(fillKind(MeshKind::Sphere, locator), locator, colour);
        break;
    case JointAttributes::LocatorWireframe:
    case JointAttributes::LocatorWireframeAxes:
        add(fillKind(MeshKind::Circles, locator), locator, colour);
        // Picked by its centre too, not by the ring alone.
        if (m_options.picking)
            add(fillKind(MeshKind::Sphere, locator), locator, colour);
        break;
    default:
        break; // hidden
    }
    if (look.axesStyle == kShowAxes || (look.axesStyle == kShowAxesWhenSelected && m_options.selectedPass) ||
        look.locatorStyle == JointAttributes::LocatorWireframeAxes)
        add(MeshKind::Axes, glyphPlacement(world, kAxesPixels), colour);

    if (!look.showsHierarchy)
        return; // no bones
    for (const Vector3& childOrigin : childOrigins) {
        const Vector3 bone = childOrigin - origin;
        Vector3 axis = bone;
        if (!(axis.normalise() > 0.0f))
            continue; // the child sits on the joint: no bone
        // A bone drawn as a line picks by its solid shape as well: a line a
        // pixel wide is no mark to click on.
        if (!look.solidBones)
            addLine(origin, origin + bone, colour);
        if (!look.solidBones && !m_options.picking)
            continue;
        Vector3 first, second;
        perpendicularAxes(axis, first, second);
        const GLMatrix placement =
            GLMatrix::fromAxes(first * look.boneRadius, bone, second * look.boneRadius, origin + bone * 0.5f);
        add(fillKind(MeshKind::Cylinder, placement), placement, colour);
    }
}

} // namespace sg
