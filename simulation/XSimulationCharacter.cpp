/*
 * Builds and steps one simulated character, leaving the engine's own work to the do... methods of
 * the concrete class. The hierarchy walk fills the joint list that state capture later goes
 * through, and constraint creation fills the controller list that the pre- and post-steps go
 * through. Both lists only grow until destroyControllers empties the controllers.
 */
#include "simulation/XSimulationCharacter.h"

#include "core/objects/XObject.h"

namespace KQXSimulation {

void XSimulationCharacter::recursiveCreatePhysicsHierarchy(const KQX::XPhysicsJoint& joint)
{
    if (!joint.IsValid())
        return;
    // The body is made before the link to the parent. As parents are visited first, both bodies
    // have been requested by the time doCreatePhysicsJoint runs.
    doCreatePhysicsBody(joint);
    m_joints.push_back(joint);
    const KQX::XPhysicsJoint parent = joint.ParentPhysicsJoint();
    if (parent.IsValid())
        doCreatePhysicsJoint(parent, joint);
    KQutils::Vector<KQX::XObject> children;
    joint.ChildObjects(children, KQX::XPhysicsJoint::TypeID, KQX::IsObjectType);
    for (const KQX::XObject& child : children)
        recursiveCreatePhysicsHierarchy(KQX::XPhysicsJoint(child));
}

void XSimulationCharacter::CreatePhysicsConstraints(const KQX::XPhysicsJoint& joint)
{
    const bool terminating = joint.IsTerminatingPhysicsJoint();
    const int constraints = joint.PhysicsConstraintCount();
    // With two constraints an intermediate joint asks for 2 x 3 + 1 = 7 controllers, a terminating
    // one for only the 2 force controllers.
    for (int index = 0; index < constraints; ++index) {
        createController(ForceControllerType, joint, index);
        if (terminating)
            continue;
        createController(VelocityControllerType, joint, index);
        createController(PositionControllerType, joint, index);
    }
    if (joint.IsIntermediatePhysicsJoint())
        createController(ActiveAnimationControllerType, joint, -1);
}

void XSimulationCharacter::createController(XControllerType type, const KQX::XPhysicsJoint& joint, int constraintIndex)
{
    if (XSimulationController* controller = doCreatePhysicsConstraint(type, joint, constraintIndex))
        m_controllers.push_back(controller);
}

void XSimulationCharacter::StorePhysicsState()
{
    // Parents come before their children here, the order PhysicsStateCapture relies on.
    for (KQX::XPhysicsJoint& joint : m_joints)
        doStorePhysicsState(joint);
}

void XSimulationCharacter::OnSimulationPreStep(float timeStep)
{
    doSimulationPreStep(timeStep);
    for (XSimulationController* controller : m_controllers)
        controller->PreStep(timeStep);
}

void XSimulationCharacter::OnSimulationPostStep(float timeStep)
{
    doSimulationPostStep(timeStep);
    for (XSimulationController* controller : m_controllers)
        controller->PostStep();
}

void XSimulationCharacter::destroyControllers()
{
    for (XSimulationController* controller : m_controllers) {
        controller->Finalize();
        delete controller;
    }
    // Emptied so that no later step reaches a deleted controller and a repeated call does nothing.
    m_controllers.clear();
}

} // namespace KQXSimulation
