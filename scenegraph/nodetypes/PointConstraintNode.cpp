/*
 * Converts a target's world position into the translation that puts a child of the given parent at
 * that spot. Asked for one of the three outputs, compute carries the position through the inverted
 * parent matrix and sets all three together.
 */
#include "scenegraph/nodetypes/PointConstraintNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

namespace sg {

PointConstraintNode::PointConstraintNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool PointConstraintNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitPointConstraintNode(this); }
bool PointConstraintNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitPointConstraintNode(this); }

void PointConstraintNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::FloatAttribute* x = option<ConstraintTranslateX>();
    db::FloatAttribute* y = option<ConstraintTranslateY>();
    db::FloatAttribute* z = option<ConstraintTranslateZ>();
    if (attribute != x && attribute != y && attribute != z)
        return;
    // Inverts a copy, because the input attribute has to keep the parent's world matrix.
    KQP::Matrix34 inverseParent((*option<ConstraintParentWorld>())());
    inverseParent.invert(); // a singular parent stays as it is
    // With an unrotated, unscaled parent at (10, 0, 0), a target at (12, 3, 0) gives (2, 3, 0).
    const KQP::Vector3 local = KQP::transformPoint(inverseParent, (*option<TargetWorld>())().translation());
    x->setValue(local.x);
    y->setValue(local.y);
    z->setValue(local.z);
}

} // namespace sg
