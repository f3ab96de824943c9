/*
 * Turns a list of positions into a deformed list of the same length. compute() works on a local
 * copy of the input, passes it with the axis and magnitude to the concrete type's deform(), and
 * stores the result. Each override edits the list in place, point by point, so output i always
 * comes from input i.
 */
#include "scenegraph/nodetypes/DeformerNodes.h"

#include "scenegraph/visitors/SceneVisitor.h"

#include <cmath>

namespace sg {

DeformerNode::DeformerNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def, loading),
      m_inputVertices(typedChild<db::Vector3ArrayAttribute>(*this, InputVertices)),
      m_outputVertices(typedChild<db::Vector3ArrayAttribute>(*this, OutputVertices))
{
}

void DeformerNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (attribute != m_outputVertices)
        return;
    std::vector<KQP::Vector3> points = m_inputVertices->getValue();
    // An empty input skips deform() but is still stored, which empties the output too.
    if (!points.empty())
        deform(points, option<Axis>()->getValue(), option<Magnitude>()->getValue());
    m_outputVertices->setValue(points);
}

#define SG_DEFORMER_VISITS(Class)                                                                           \
    bool Class::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisit##Class(this); }                \
    bool Class::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisit##Class(this); }
SG_DEFORMER_VISITS(SquashStretchNode)
SG_DEFORMER_VISITS(TaperNode)
SG_DEFORMER_VISITS(TwistNode)
#undef SG_DEFORMER_VISITS

namespace {

/// The coordinate of `p` along `axis`.
float& along(KQP::Vector3& p, int axis)
{
    return axis == DeformerAttributes::Y ? p.y : axis == DeformerAttributes::Z ? p.z : p.x;
}

} // namespace

void SquashStretchNode::deform(std::vector<KQP::Vector3>& points, int axis, float m) const
{
    // Without a positive magnitude there is no finite cross factor: the
    // positions pass through rather than turning into infinities.
    if (!(m > 0.0f))
        return;
    const float k = std::sqrt(1.0f / m);
    for (KQP::Vector3& p : points) {
        // Read before the scaling below overwrites it: with m = 4 along X, k is 0.5 and (2, 2, 2)
        // becomes (8, 1, 1).
        const float a = along(p, axis);
        p.x *= k;
        p.y *= k;
        p.z *= k;
        along(p, axis) = m * a;
    }
}

void TaperNode::deform(std::vector<KQP::Vector3>& points, int axis, float m) const
{
    for (KQP::Vector3& p : points) {
        const float a = along(p, axis);
        const float c = m * a;
        p.x = p.x + c * p.x;
        p.y = p.y + c * p.y;
        p.z = p.z + c * p.z;
        // Restores the axis coordinate, which was scaled with the others: for m = 0.5 and a = 2, c
        // is 1, so only the other two double.
        along(p, axis) = a;
    }
}

void TwistNode::deform(std::vector<KQP::Vector3>& points, int axis, float m) const
{
    for (KQP::Vector3& p : points) {
        const float alpha = m * along(p, axis);
        const float s = float(std::sin(double(alpha)));
        const float c = float(std::cos(double(alpha)));
        // Both formulas need the unturned coordinates; the second would otherwise read one already
        // overwritten.
        const float x = p.x, y = p.y, z = p.z;
        switch (axis) {
        case DeformerAttributes::Y:
            p.x = x * c - z * s;
            p.z = x * s + z * c;
            break;
        case DeformerAttributes::Z:
            p.x = x * c - y * s;
            p.y = x * s + y * c;
            break;
        // X and any unlisted value land here, matching along(), which then returns x.
        default:
            p.y = y * c - z * s;
            p.z = y * s + z * c;
            break;
        }
    }
}

} // namespace sg
