#pragma once
/// \file
/// sg::ShapeBatches: what one pass of a frame draws of primitives, physics
/// bodies and joints, gathered by the unit mesh each piece is drawn with, so
/// that every kind takes one instanced draw call however many nodes there
/// are. Each piece is kept as its model-view-projection matrix and colour.
/// Solid pieces whose matrix mirrors are kept apart, because x-ray culling
/// must take their faces the other way round.
///
/// How nodes break into pieces:
/// - a box is the unit cube scaled by "Width", "Height", "Length"; a sphere
///   the unit sphere scaled by "Radius"; a cylinder the unit cylinder of
///   "Radius" and "Length" along y; a capsule that cylinder with a sphere of
///   "Radius" at each end of it;
/// - a joint is its locator at its origin ("LocatorRadius": a solid sphere,
///   or three circles for the wireframe styles, none when hidden) and a bone
///   to every visible child joint's origin: a line ("BoneStyle" wireframe)
///   or a cylinder of "BoneRadius" (solid).

#include "platform/kqrender/GLMatrix.h"

#include <array>
#include <vector>

namespace sg {

class JointNode;
class PrimitiveNode;

enum class MeshKind : int { Cube, Sphere, Cylinder, Circles, Segment };
inline constexpr int kMeshKindCount = 5;

/// Whether the kind is drawn as triangles (the rest are lines).
constexpr bool isSolidMesh(MeshKind kind)
{
    return kind == MeshKind::Cube || kind == MeshKind::Sphere || kind == MeshKind::Cylinder;
}

class ShapeBatches {
public:
    explicit ShapeBatches(const GLMatrix& viewProjection) : m_viewProjection(viewProjection) {}

    /// Adds the pieces of the node's shape (nothing for an unknown "Shape").
    void addPrimitive(PrimitiveNode& primitive, const float colour[4]);
    /// Adds the joint's locator and its bones.
    void addJoint(JointNode& joint, const float colour[4]);
    /// One piece: the unit mesh of `kind` placed by `model` (in world space).
    void add(MeshKind kind, const GLMatrix& model, const float colour[4]);

    /// The instances of a kind, those with a mirroring matrix or the others.
    const std::vector<float>& instances(MeshKind kind, bool mirrored) const
    {
        return m_instances[static_cast<size_t>(kind)][mirrored ? 1 : 0];
    }

private:
    GLMatrix m_viewProjection;
    std::array<std::array<std::vector<float>, 2>, kMeshKindCount> m_instances;
};

} // namespace sg
