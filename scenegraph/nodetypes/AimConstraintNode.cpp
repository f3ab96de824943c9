#include "scenegraph/nodetypes/AimConstraintNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

AimConstraintNode::AimConstraintNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool AimConstraintNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitAimConstraintNode(this); }
bool AimConstraintNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitAimConstraintNode(this); }

KQP::Vector3 AimConstraintNode::aimAngles(const KQP::Vector3& target, const KQP::Vector3& up,
                                          const KQP::Matrix34& parentWorld)
{
    KQP::Matrix34 inverseParent(parentWorld);
    inverseParent.invert(); // a singular parent stays as it is
    const KQP::Vector3& parentPosition = parentWorld.translation();

    // The frame is built with the away-from-target direction as its third
    // row; the orthonormalisation below replaces that row by the cross
    // product of the first two, which points at the target.
    KQP::Vector3 upDirection = up - parentPosition;
    upDirection.normalise();
    KQP::Vector3 away = parentPosition - target;
    away.normalise();
    KQP::Vector3 side(0.0f, 0.0f, 0.0f);
    side.cross(away, upDirection);
    KQP::Vector3 lift(0.0f, 0.0f, 0.0f);
    lift.cross(side, away);

    KQP::Matrix34 frame(side, lift, away, KQP::Vector3(0.0f, 0.0f, 0.0f));
    frame.multiply(inverseParent);
    frame.orthonormalise();
    return frame.toEulerXYZ();
}

void AimConstraintNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::FloatAttribute* x = option<LocalEulerOutX>();
    db::FloatAttribute* y = option<LocalEulerOutY>();
    db::FloatAttribute* z = option<LocalEulerOutZ>();
    if (attribute != x && attribute != y && attribute != z)
        return;
    const KQP::Vector3 angles = aimAngles((*option<WorldIn>())().translation(), (*option<UpVectorIn>())().translation(),
                                          (*option<ParentWorldIn>())());
    x->setValue(angles.x);
    y->setValue(angles.y);
    z->setValue(angles.z);
}

} // namespace sg
