// The physics joint's constraint and the constraint's target: the links
// that a character follows from a physics joint back to its kinematics
// joint.

#include "core/objects/XPhysicsObjects.h"

namespace KQX {

const XColour XPhysicsJoint::DefaultColour(0.2f, 0.7843f, 0.2f, 1.0f);

XPhysicsConstraint XPhysicsJoint::PhysicsConstraint() const
{
    KQutils::Vector<XObject> constraints;
    ChildObjects(constraints, XPhysicsConstraint::TypeID, IsObjectType);
    return constraints.empty() ? XPhysicsConstraint() : XPhysicsConstraint(constraints.front());
}

XTransform XPhysicsConstraint::PhysicsConstraintTarget() const { return XTransform(TargetInputMatrix().InputObject()); }

} // namespace KQX
