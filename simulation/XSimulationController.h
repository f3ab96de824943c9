#pragma once
/// \file
/// KQXSimulation::XSimulationController and its four kinds: the
/// engine-neutral half of one controller that drives a simulated joint's
/// body. A controller reads its physics constraint's attributes afresh every
/// frame and hands them, in a fixed order, to the engine-specific slots
/// (the pure operations) that a concrete engine's controller fills.
///
/// - XForceController, XVelocityController, XPositionController: one of
///   each is made for every constraint of a root or intermediate joint (a
///   terminating joint gets the force one only); each is enabled only while
///   the constraint's "ConstraintMode" selects it (0 force, 1 velocity,
///   2 position) and "ConstraintEnabled" is on, so changing the mode during
///   a run hands the joint from one to another at the next frame.
/// - XActiveAnimationController: made once per intermediate joint, without
///   a constraint; drives the joint's own drive towards its animated
///   "DriveOutputMatrix" while "DriveEnabled" is on.
///
/// Order of work. Initialize: offset, parameters, doInitialize, target.
/// PreStep: target and parameters, enabling, doPreStep; a controller that
/// is not driving and that its switches do not select leaves its target and
/// parameters as they were (it reads them again on the step it is switched
/// on), unless its engine's reads are not scheduled
/// (XSimulationEngine::SetReadsScheduled). A concrete controller calls
/// Initialize from its own constructor, once it is complete.
///
/// The attributes a step reads are found once and kept as handles, found
/// again when the scene's relations changed (XAttribute::RelationsStamp);
/// their values are still read at every step. SetReadsBound(false) gives
/// the general path, each looked up at every read.
///
/// Owned by the concrete character that made it (XSimulationCharacter);
/// holds handles only. GUI thread only.

#include "core/objects/XPhysicsObjects.h"
#include "core/values/XMatrix.h"
#include "numerics/Math3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace db {
class Attribute;
}

namespace KQXSimulation {

class XSimulationCharacter;

/// The kinds of controller a character makes (doCreatePhysicsConstraint).
enum XControllerType {
    ForceControllerType = 0,
    VelocityControllerType = 1,
    PositionControllerType = 2,
    ActiveAnimationControllerType = 3
};

/// The values of a constraint's "ConstraintMode".
enum XConstraintMode { ForceConstraintMode = 0, VelocityConstraintMode = 1, PositionConstraintMode = 2 };

class XSimulationController {
public:
    /// Takes the joint's limit and its constraint number `constraintIndex`
    /// (an invalid handle for an index that names none, as -1).
    XSimulationController(XSimulationCharacter& character, const KQX::XPhysicsJoint& joint, int constraintIndex);
    virtual ~XSimulationController() = default;
    XSimulationController(const XSimulationController&) = default;
    XSimulationController& operator=(const XSimulationController&) = delete;

    /// setControllerOffset, setControllerParameters, doInitialize, setControllerTarget.
    virtual void Initialize();
    virtual void Finalize() { doFinalize(); }
    /// setControllerTarget and setControllerParameters (see the file
    /// comment for when they are left out), setConstraintEnabled, doPreStep.
    virtual void PreStep(float timeStep);
    virtual void PostStep() { doPostStep(); }
    /// Appends the computed attributes a pre-step reads: the constraint's
    /// "TargetOutputMatrix" when there is a constraint.
    virtual void ListReads(std::vector<db::Attribute*>& reads) const;

    /// The world frame of what the controller drives (engine-specific).
    KQX::XMatrix WorldFrame() const { return doGetControllerWorldFrame(); }
    XSimulationCharacter& Character() const { return m_character; }
    const KQX::XPhysicsJoint& PhysicsJoint() const { return m_joint; }
    const KQX::XPhysicsJointLimit& JointLimit() const { return m_jointLimit; }
    const KQX::XPhysicsConstraint& Constraint() const { return m_constraint; }

    /// The drive frame of the working rotation (x, y, z) in radians: zero
    /// translation, axis rows the columns of Rz(z)·Ry(y)·Rx(x).
    static KQP::Matrix34 DriveFrame(float x, float y, float z);

    /// Tests: whether the attributes a step reads are kept as handles
    /// (true, the default) or looked up at every read. Answers the setting
    /// it replaces.
    static bool SetReadsBound(bool on);

protected:
    /// True when the switches select the controller now (read afresh).
    virtual bool selected() const { return false; }
    /// Enables the controller when `selected`, disables it otherwise.
    virtual void setConstraintEnabled(bool selected) { doSetConstraintEnabled(selected); }
    /// True while the controller drives its body (engine-specific).
    virtual bool doIsDriving() const { return false; }
    /// The constraint's world matrix in the space of the joint's world
    /// matrix (of its parent joint's, for a terminating joint).
    virtual void setControllerOffset();
    /// The constraint's "TargetOutputMatrix", once the engine brought the
    /// reads of the step up to date.
    virtual void setControllerTarget();
    /// The drive frame and the six driven axes.
    virtual void setControllerParameters();

    virtual void doInitialize() = 0;
    virtual void doFinalize() = 0;
    virtual void doPreStep(float timeStep) = 0;
    virtual void doPostStep() = 0;
    virtual void doSetControllerDriveFrame(const KQP::Matrix34& frame, bool translationX, bool translationY,
                                           bool translationZ, bool rotationX, bool rotationY, bool rotationZ) = 0;
    virtual void doSetConstraintEnabled(bool enabled) = 0;
    virtual void doSetControllerLocalOffsetFrame(const KQX::XMatrix& offset) = 0;
    virtual void doSetControllerWorldTargetFrame(const KQX::XMatrix& target) = 0;
    virtual KQX::XMatrix doGetControllerWorldFrame() const = 0;

    /// True when the constraint is valid, in `mode` and enabled.
    bool constraintSelects(XConstraintMode mode) const;

    /// The attributes a step reads: the constraint's, then the joint's.
    enum Read : std::size_t {
        ModeRead,
        EnabledRead,
        TargetRead,
        WorkingRotationXRead,
        WorkingRotationYRead,
        WorkingRotationZRead,
        TranslationXActiveRead,
        TranslationYActiveRead,
        TranslationZActiveRead,
        RotationXActiveRead,
        RotationYActiveRead,
        RotationZActiveRead,
        TranslationStiffnessRead,
        RotationStiffnessRead,
        TranslationDampingRead,
        RotationDampingRead,
        ForceLimitRead,
        TorqueLimitRead,
        SpeedMultiplierRead,
        SpeedLimitRead,
        RelativeSpeedLimitRead,
        ConstraintReadCount,
        DriveEnabledRead = ConstraintReadCount,
        DriveOutputRead,
        ReadCount
    };
    /// The attribute `which` of the constraint or the joint (kept, or
    /// looked up: SetReadsBound); valid until the next read.
    const KQX::XAttribute& read(Read which) const;

private:
    /// Finds every attribute of `m_reads` again.
    void bindReads() const;

    XSimulationCharacter& m_character;
    KQX::XPhysicsJoint m_joint;
    KQX::XPhysicsJointLimit m_jointLimit;
    KQX::XPhysicsConstraint m_constraint;
    /// The attributes found, and the relations stamp they were found at
    /// (0: never).
    mutable std::array<KQX::XAttribute, ReadCount> m_reads;
    mutable std::uint64_t m_readsBoundAt = 0;
};

/// Drives by force: a spring and damper with force and torque limits.
class XForceController : public XSimulationController {
public:
    using XSimulationController::XSimulationController;

protected:
    bool selected() const override { return constraintSelects(ForceConstraintMode); }
    /// The base's, then strength, resistance and maximum force.
    void setControllerParameters() override;

    virtual void setStrength(float translational, float rotational) = 0;
    virtual void setResistance(float translational, float rotational) = 0;
    virtual void setMaximumForce(float force, float torque) = 0;
};

/// Drives by velocity, with a weight and two limits.
class XVelocityController : public XSimulationController {
public:
    using XSimulationController::XSimulationController;

protected:
    bool selected() const override { return constraintSelects(VelocityConstraintMode); }
    /// The base's, then (only in velocity mode) weight and the two limits.
    void setControllerParameters() override;

    virtual void setVelocityWeight(float weight) = 0;
    virtual void setAbsoluteVelocityLimit(float limit) = 0;
    virtual void setRelativeVelocityLimit(float limit) = 0;
};

/// Drives by position.
class XPositionController : public XSimulationController {
public:
    using XSimulationController::XSimulationController;

protected:
    bool selected() const override { return constraintSelects(PositionConstraintMode); }
};

/// Drives the joint's own drive towards its animated drive orientation.
class XActiveAnimationController : public XSimulationController {
public:
    XActiveAnimationController(XSimulationCharacter& character, const KQX::XPhysicsJoint& joint)
        : XSimulationController(character, joint, -1)
    {
    }

    /// Nothing: there is no constraint to read.
    void Initialize() override {}
    bool DriveEnabled() const { return m_driveEnabled; }
    /// The joint's "DriveOutputMatrix".
    void ListReads(std::vector<db::Attribute*>& reads) const override;

protected:
    /// The joint's "DriveEnabled".
    bool selected() const override;
    /// Stores it.
    void setConstraintEnabled(bool selected) override { m_driveEnabled = selected; }
    bool doIsDriving() const override { return m_driveEnabled; }
    /// With the drive enabled: the joint's "DriveOutputMatrix" in the space
    /// of its resting transform, orthonormalized, without translation,
    /// becomes the drive orientation.
    void doPreStep(float timeStep) override;
    void doPostStep() override {}

private:
    bool m_driveEnabled = false;
};

} // namespace KQXSimulation
