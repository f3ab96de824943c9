/*
 * Answers a request for one rotation output with a single matrix product whose Euler angles fill
 * all three outputs. compute lets the base class act first, then brings the cached axis rotation
 * up to date, because the product reads m_axisRotation directly. That cache is keyed by
 * m_builtAxis, so the half turns are rebuilt only when the enum value changes.
 */
#include "scenegraph/nodetypes/MirrorConstraintNode.h"

#include "scenegraph/nodetypes/TransformNode.h"

#include <cmath>

namespace sg {

namespace {

/// The half angle of the half turns, the float nearest pi / 2.
constexpr float kHalfTurnHalfAngle = 1.5707963705062866f;

/// The half turn about the unit vector `axis`, from its quaternion; zero
/// translation.
KQP::Matrix34 halfTurn(const KQP::Vector3& axis)
{
    const float s = std::sin(kHalfTurnHalfAngle);
    KQP::Matrix34 m(KQP::Quat(axis.x * s, axis.y * s, axis.z * s, std::cos(kHalfTurnHalfAngle)));
    m.translation().setToZero();
    return m;
}

} // namespace

MirrorConstraintNode::MirrorConstraintNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

void MirrorConstraintNode::updateAxisRotation()
{
    const int axis = (*option<MirrorAxis>())();
    // The key starts at -1, so the first valid axis, even MirrorX (0), gets past this test.
    if (axis == m_builtAxis)
        return;
    switch (axis) {
    case MirrorX:
        m_axisRotation.identity();
        break;
    case MirrorY:
        m_axisRotation = halfTurn(KQP::Vector3(0.0f, 0.0f, 1.0f));
        break;
    case MirrorZ:
        m_axisRotation = halfTurn(KQP::Vector3(0.0f, 1.0f, 0.0f));
        break;
    default:
        // Leaves m_builtAxis alone too: reading 1, then 7, then 1 again builds only once.
        return; // an unknown axis keeps the rotation it had
    }
    m_builtAxis = axis;
}

void MirrorConstraintNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::FloatAttribute* x = option<RotationX>();
    db::FloatAttribute* y = option<RotationY>();
    db::FloatAttribute* z = option<RotationZ>();
    if (attribute != x && attribute != y && attribute != z)
        return;
    updateAxisRotation();
    static const KQP::Matrix34 mirrorX = halfTurn(KQP::Vector3(1.0f, 0.0f, 0.0f));
    KQP::Matrix34 inverseParent((*option<ParentWorldIn>())());
    inverseParent.invert(); // a singular parent stays as it is

    // When Input is still the inverse of InverseMirrorBind and the axis is MirrorX, the two middle
    // factors cancel, the two half turns make a full turn, and Bind x inverseParent remains, the
    // bind pose relative to the parent.
    const KQP::Matrix34 mirrored = (*option<Bind>())() * mirrorX * (*option<InverseMirrorBind>())() *
                                   (*option<Input>())() * mirrorX * m_axisRotation * inverseParent;
    KQP::Matrix34 local;
    TransformNode::extractPreAndPost(mirrored, channels<PreRotationX>(), channels<PostRotationX>(),
                                     channels<PreTranslationX>(), local);
    const KQP::Vector3 angles = local.toEulerXYZ();
    x->setValue(angles.x);
    y->setValue(angles.y);
    z->setValue(angles.z);
}

} // namespace sg
