// Lines ShapeBatches draws for nodes' relations and data: a transform's
// lines to its children and a mesh instance's normals.
#include "render/ShapeBatches.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "scenegraph/attributes/ColourTypes.h"
#include "scenegraph/attributes/MeshTypes.h"
#include "scenegraph/nodetypes/MeshInstanceNode.h"
#include "scenegraph/nodetypes/TransformNode.h"

#include <set>
#include <utility>

namespace sg {

// False as well when the node lacks the attribute or it is not a boolean.
bool showsHierarchy(RenderableNode& node)
{
    db::Attribute* attribute = node.getAttribute(RenderableNode::ShowHierarchyIndex);
    db::BoolAttribute* show = attribute ? attribute->asBool() : nullptr;
    return show && (*show)();
}

void ShapeBatches::addHierarchy(TransformNode& transform, const float colour[4])
{
    if (!showsHierarchy(transform))
        return;
    const KQP::Vector3 origin = transform.getWorldMatrix().rows[3];
    for (int i = 0, n = transform.getChildCount(); i < n; ++i) {
        // Children of other types offer no world matrix here, so they get no line.
        auto* child = dynamic_cast<ParentableNode*>(transform.getChild(i));
        if (!child || !child->getVisible()())
            continue;
        const KQP::Vector3 to = child->getWorldMatrix().rows[3];
        // Compares world positions; a NaN distance fails the test too.
        if ((to - origin).magnitude() > 0.0f) // a child on the origin has no line
            addLine(origin, to, colour);
    }
}

void ShapeBatches::addMeshNormals(MeshInstanceNode& instance)
{
    using A = MeshInstanceAttributes;
    if (!(*instance.option<A::ShowNormals>())())
        return;
    const MeshAttribute& mesh = instance.getMesh();
    const VertexSetAttribute* positionSet = mesh.findVertexSet(MeshAttribute::PositionSlot, 0);
    // Positions and normals have separate index lists that run side by side: entry k of each
    // describes the same triangle corner.
    const IndexSetAttribute* positionCorners = mesh.findIndexSet(MeshAttribute::PositionSlot, 0);
    const VertexSetAttribute* normalSet = mesh.findVertexSet(MeshAttribute::NormalSlot, 0);
    const IndexSetAttribute* normalCorners = mesh.findIndexSet(MeshAttribute::NormalSlot, 0);
    if (!positionSet || !positionCorners || !normalSet || !normalCorners)
        return;
    const std::vector<float>& positions = positionSet->m_vertices->getValue();
    const std::vector<float>& normals = normalSet->m_vertices->getValue();
    const int positionSize = positionSet->m_elementSize->getValue();
    const int normalSize = normalSet->m_elementSize->getValue();
    const std::vector<int>& corners = positionCorners->m_indices->getValue();
    const std::vector<int>& normalOf = normalCorners->m_indices->getValue();
    // `element` reads three floats at a time, so shorter elements cannot be used.
    if (positionSize < 3 || normalSize < 3)
        return;
    // The vector at `index` of elements of `size` floats; false when the
    // index names none (scene data: checked, never trusted).
    const auto element = [](const std::vector<float>& values, int size, int index, KQP::Vector3& out) {
        // The whole element must fit: with 12 floats of size 3, index 3 needs 12 and passes, index
        // 4 would need 15 and fails.
        if (index < 0 || (size_t(index) + 1) * size_t(size) > values.size())
            return false;
        const float* at = values.data() + size_t(index) * size_t(size);
        out = KQP::Vector3(at[0], at[1], at[2]);
        return true;
    };
    float colour[4];
    instance.option<A::NormalColour>()->getColour(colour[0], colour[1], colour[2], colour[3]);
    const float length = instance.option<A::NormalLength>()->getValue();
    const KQP::Matrix34 world = instance.getWorldMatrix();
    KQP::Matrix34 normalMatrix = world; // normals turn by the inverse transpose
    // A world matrix without an inverse, such as one scaled to zero along an axis, gives no
    // normals to draw.
    if (!normalMatrix.invert())
        return;
    std::set<std::pair<int, int>> drawn; // corners sharing a position and a normal draw one line
    // Stops at the end of the shorter list, so an unpaired corner is passed over.
    for (size_t corner = 0; corner < corners.size() && corner < normalOf.size(); ++corner) {
        // A cube of 8 positions and 6 face normals has 36 triangle corners but only 24 different
        // pairs, so 24 lines.
        if (!drawn.insert({corners[corner], normalOf[corner]}).second)
            continue;
        KQP::Vector3 position, normal;
        if (!element(positions, positionSize, corners[corner], position) ||
            !element(normals, normalSize, normalOf[corner], normal))
            continue;
        // Vectors are rows here, so the dot products with the inverse's rows apply its transpose.
        // With x scaled by 2, the normal (1,1,0) becomes (0.5,1,0) and stays square to the surface
        // direction (1,-1,0), which becomes (2,-1,0).
        KQP::Vector3 direction(normalMatrix.rows[0].dot(normal), normalMatrix.rows[1].dot(normal),
                               normalMatrix.rows[2].dot(normal));
        // Skips a zero normal, and removes the scale so that each line has the length asked for.
        if (!(direction.normalise() > 0.0f))
            continue;
        // The position is moved to world space before the offset is added, so `length` is in world
        // units whatever the instance's scale.
        const KQP::Vector3 from = KQP::transformPoint(world, position);
        addLine(from, from + direction * length, colour);
    }
}

} // namespace sg
