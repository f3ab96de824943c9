#pragma once
/// \file
/// KQXSimulation::XSimulationCharacter: the engine-neutral half of one
/// simulated character, made by its engine for one physics character of
/// the scene from that character's root physics joint.
///
/// - CreatePhysicsHierarchy walks the physics joints under the root, parent
///   first and depth first, asking the concrete character for a body per
///   joint and a simulated joint per parent link (the root has no link).
/// - CreatePhysicsConstraints makes a joint's controllers: force, velocity
///   and position per constraint of a root or intermediate joint, force
///   alone per constraint of a terminating joint, then one active-animation
///   controller for an intermediate joint. A null controller is skipped.
/// - Each frame: StorePhysicsState (capture), then around a physics step
///   the concrete character's own pre- and post-step before every
///   controller's.
///
/// Ownership: the engine owns the character; the concrete character owns
/// its controllers and deletes them in doDestroyPhysicsObjects (the helper
/// destroyControllers finalizes and deletes them). GUI thread only.

#include "core/objects/XPhysicsObjects.h"
#include "core/values/XMatrix.h"
#include "simulation/XSimulationController.h"

#include <vector>

namespace KQX {
class XPhysicsBody;
}

namespace KQXSimulation {

class XSimulationEngine;

class XSimulationCharacter {
public:
    explicit XSimulationCharacter(const KQX::XPhysicsJoint& root) : m_root(root) {}
    virtual ~XSimulationCharacter() = default;
    XSimulationCharacter(const XSimulationCharacter&) = delete;
    XSimulationCharacter& operator=(const XSimulationCharacter&) = delete;

    virtual XSimulationEngine* Engine() const = 0;
    /// True when the character simulates the joint (the body).
    virtual bool IsOwner(const KQX::XPhysicsJoint& joint) const = 0;
    virtual bool IsOwner(const KQX::XPhysicsBody& body) const = 0;

    /// Bodies and simulated joints of the hierarchy under the root.
    void CreatePhysicsHierarchy() { recursiveCreatePhysicsHierarchy(m_root); }
    /// The controllers of `joint` (see the file comment).
    void CreatePhysicsConstraints(const KQX::XPhysicsJoint& joint);
    void DestroyPhysicsObjects() { doDestroyPhysicsObjects(); }
    /// Writes every joint's simulated state at the current frame.
    void StorePhysicsState();
    KQX::XPhysicsJoint RootPhysicsJoint() const { return m_root; }
    /// Called by the engine at the start and end of every run; nothing here.
    void OnSimulationStart() {}
    void OnSimulationEnd() {}
    /// The concrete pre-step, then every controller's PreStep.
    void OnSimulationPreStep(float timeStep);
    /// The concrete post-step, then every controller's PostStep.
    void OnSimulationPostStep(float timeStep);

    // What the controllers ask of the simulated character.
    KQX::XMatrix BodyWorldTransform(const KQX::XPhysicsJoint& joint) const
    {
        return doGetPhysicsBodyWorldTransform(joint);
    }
    KQX::XMatrix JointLocalRestingTransform(const KQX::XPhysicsJoint& joint) const
    {
        return doGetPhysicsJointLocalRestingTransform(joint);
    }
    void SetJointDriveOrientation(const KQX::XPhysicsJoint& joint, const KQX::XPhysicsJointLimit& limit,
                                  const KQX::XMatrix& orientation)
    {
        doSetPhysicsJointLocalDriveOrientation(joint, limit, orientation);
    }

    /// The physics joints of the hierarchy, in the order they were visited.
    const std::vector<KQX::XPhysicsJoint>& PhysicsJoints() const { return m_joints; }
    /// The controllers made so far, in creation order.
    const std::vector<XSimulationController*>& Controllers() const { return m_controllers; }

protected:
    void recursiveCreatePhysicsHierarchy(const KQX::XPhysicsJoint& joint);
    /// Finalizes and deletes every controller, then empties the list: the
    /// usual body of a concrete doDestroyPhysicsObjects.
    void destroyControllers();

    virtual void doCreatePhysicsBody(const KQX::XPhysicsJoint& joint) = 0;
    virtual void doCreatePhysicsJoint(const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child) = 0;
    /// A new controller of `type` for constraint `constraintIndex` of the
    /// joint (-1 for none), or null; the character owns it.
    virtual XSimulationController* doCreatePhysicsConstraint(XControllerType type, const KQX::XPhysicsJoint& joint,
                                                             int constraintIndex) = 0;
    virtual void doStorePhysicsState(KQX::XPhysicsJoint& joint) = 0;
    virtual KQX::XMatrix doGetPhysicsBodyWorldTransform(const KQX::XPhysicsJoint& joint) const = 0;
    virtual KQX::XMatrix doGetPhysicsJointLocalRestingTransform(const KQX::XPhysicsJoint& joint) const = 0;
    virtual void doSetPhysicsJointLocalDriveOrientation(const KQX::XPhysicsJoint& joint,
                                                        const KQX::XPhysicsJointLimit& limit,
                                                        const KQX::XMatrix& orientation) = 0;
    virtual void doSimulationPreStep(float timeStep) = 0;
    virtual void doSimulationPostStep(float timeStep) = 0;
    /// Releases every simulated object of the character, controllers included.
    virtual void doDestroyPhysicsObjects() = 0;

private:
    void createController(XControllerType type, const KQX::XPhysicsJoint& joint, int constraintIndex);

    KQX::XPhysicsJoint m_root;
    std::vector<KQX::XPhysicsJoint> m_joints;
    std::vector<XSimulationController*> m_controllers;
};

} // namespace KQXSimulation
