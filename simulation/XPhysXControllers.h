#pragma once
/// \file
/// The physics engine's controllers, made by XPhysXCharacter for each
/// physics constraint (force, velocity, position) and each intermediate
/// joint (active animation). The first three join the engine-neutral
/// controller, which reads the constraint's attributes every frame, with a
/// task-control runtime controller that does the physics:
///
/// - XPhysXForceController: the PD controller on a drive body
///   (PhysXKQPDController); the constraint's stiffness, damping and limits
///   are its gains, the axes the constraint does not mark active are free.
/// - XPhysXPositionController, XPhysXVelocityController: the keyframe
///   controller, kinematic or by velocities; the constraint's active axes
///   are the driven ones.
/// - XPhysXActiveAnimationController: no runtime controller; the joint's
///   own drive follows its animated "DriveOutputMatrix".
///
/// A controller starts inactive (its runtime controller is created and
/// attached, then deactivated) and is switched active or inactive at every
/// pre-step by the constraint's mode and enabled switch. The character
/// finalises a controller before deleting it; the destructors do not.
/// Not copyable (the runtime controllers own workspaces). GUI thread only.

#include "simulation/XSimulationController.h"
#include "simulation/src/KQTaskController/PhysXKQPDController.h"
#include "simulation/src/KQTaskController/PhysXKeyframeController.h"

namespace KQXSimulation {

class XPhysXCharacter;

/// What the physics controllers share: the character and the part index of
/// the driven body (the parent's for a terminating joint, which has no
/// body of its own; −1 when there is none).
class XPhysXController {
public:
    XPhysXController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint);
    virtual ~XPhysXController() = default;
    XPhysXController(const XPhysXController&) = delete;
    XPhysXController& operator=(const XPhysXController&) = delete;

    XPhysXCharacter& PhysXCharacter() const { return m_character; }
    int PartIndex() const { return m_partIndex; }

private:
    XPhysXCharacter& m_character;
    int m_partIndex;
};

/// The runtime half's lifecycle and frames, the same for the three kinds
/// that have one: `Runtime` is the runtime controller base, `Neutral` the
/// engine-neutral controller.
template <class Runtime, class Neutral>
class XPhysXRuntimeController : public Runtime, public XPhysXController, public Neutral {
public:
    /// The runtime controller as the simulation's controllers see it.
    Runtime& runtime() { return *this; }
    const Runtime& runtime() const { return *this; }

protected:
    template <class... RuntimeArguments>
    XPhysXRuntimeController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex,
                            RuntimeArguments... arguments);

    /// create, attach, deactivate: a controller starts inactive.
    void doInitialize() override;
    /// deactivate, detach, release.
    void doFinalize() override;
    void doPreStep(float timeStep) override { Runtime::update(timeStep); }
    void doPostStep() override { Runtime::postUpdate(); }
    /// Activates or deactivates only on a change.
    void doSetConstraintEnabled(bool enabled) override;
    bool doIsDriving() const override { return Runtime::isActive(); }
    void doSetControllerLocalOffsetFrame(const KQX::XMatrix& offset) override
    {
        Runtime::setOffsetFrame(offset.AsMatrix());
    }
    void doSetControllerWorldTargetFrame(const KQX::XMatrix& target) override
    {
        Runtime::setDesiredFrame(target.AsMatrix());
    }
    KQX::XMatrix doGetControllerWorldFrame() const override;
};

using XPhysXPDBase = XPhysXRuntimeController<OPL::PhX::PhysXKQPDController, XForceController>;
using XPhysXKeyframeBase = XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, XPositionController>;
using XPhysXVelocityBase = XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, XVelocityController>;

/// A force constraint: a spring and damper through the PD controller's
/// drive body and joints.
class XPhysXForceController : public XPhysXPDBase {
public:
    XPhysXForceController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex);

protected:
    /// The axes the constraint does not mark active are free, in the drive
    /// frame, for rotation and translation alike.
    void doSetControllerDriveFrame(const KQP::Matrix34& frame, bool translationX, bool translationY,
                                   bool translationZ, bool rotationX, bool rotationY, bool rotationZ) override;
    void setStrength(float translational, float rotational) override { setSpring(rotational, translational); }
    void setResistance(float translational, float rotational) override { setDamping(rotational, translational); }
    void setMaximumForce(float force, float torque) override { setForceLimits(torque, force); }
};

/// The keyframe controllers' drive frame: the constraint's active axes are
/// the driven ones.
template <class Neutral>
class XPhysXKeyframeDriven : public XPhysXRuntimeController<OPL::PhX::PhysXKeyframeController, Neutral> {
protected:
    XPhysXKeyframeDriven(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex,
                         int velocityMode);
    void doSetControllerDriveFrame(const KQP::Matrix34& frame, bool translationX, bool translationY,
                                   bool translationZ, bool rotationX, bool rotationY, bool rotationZ) override
    {
        this->setDriveFrame(frame, rotationX, rotationY, rotationZ, translationX, translationY, translationZ);
    }
};

/// A position constraint: the body is moved kinematically onto its target.
class XPhysXPositionController : public XPhysXKeyframeDriven<XPositionController> {
public:
    XPhysXPositionController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex);
};

/// A velocity constraint: the body gets the velocities that reach its
/// target in one step, weighted and limited.
class XPhysXVelocityController : public XPhysXKeyframeDriven<XVelocityController> {
public:
    XPhysXVelocityController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex);

protected:
    void setVelocityWeight(float weight) override { OPL::PhX::PhysXKeyframeController::setVelocityWeight(weight); }
    void setAbsoluteVelocityLimit(float limit) override
    {
        OPL::PhX::PhysXKeyframeController::setAbsoluteVelocityLimit(limit);
    }
    void setRelativeVelocityLimit(float limit) override
    {
        OPL::PhX::PhysXKeyframeController::setRelativeVelocityLimit(limit);
    }
};

/// The joint's own drive follows its animated drive orientation; its world
/// frame is the identity.
class XPhysXActiveAnimationController : public XActiveAnimationController, public XPhysXController {
public:
    XPhysXActiveAnimationController(XPhysXCharacter& character, const KQX::XPhysicsJoint& joint);

protected:
    void doInitialize() override {}
    void doFinalize() override {}
    void doPreStep(float timeStep) override { XActiveAnimationController::doPreStep(timeStep); }
    void doPostStep() override {}
    void doSetControllerDriveFrame(const KQP::Matrix34&, bool, bool, bool, bool, bool, bool) override {}
    void doSetConstraintEnabled(bool) override {}
    void doSetControllerLocalOffsetFrame(const KQX::XMatrix&) override {}
    void doSetControllerWorldTargetFrame(const KQX::XMatrix&) override {}
    KQX::XMatrix doGetControllerWorldFrame() const override { return KQX::XMatrix(KQP::Matrix34(1)); }
};

} // namespace KQXSimulation
