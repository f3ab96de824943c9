#pragma once
/// \file
/// OPL::PhX::PhysXKQPDController: the PD controller's physics-drive mode
/// (mode 1) on the rigid-body layer. It makes a small kinematic body,
/// "DummyActor" (a box of half extents 0.05, density 10, colliding with
/// nothing), that carries the desired frame, and two six-degree-of-freedom
/// joints from the controlled part to it (or, in reaction mode, to another
/// character's part): one with angular drives, one with linear drives,
/// whose springs, dampings and force limits are the controller's gains.
///
/// - Rotation: all three axes driven → the slerp drive; one free → the
///   swing drive; two free → the twist drive on the one driven axis; all
///   free → no angular drive. The joint axis frame turns the joint's x axis
///   (the twist axis) onto the axis that stands alone.
/// - Translation: a linear drive on each axis that is not free.
/// - A force limit of 0 or less means none (the largest float).
///
/// The joints are the layer's (platform/physx/NxPhysics.h), so the slerp
/// drive and force-limited drives take the approximations listed there.
/// Lifecycle: createDrive (descriptions) → attachDrive (drive body) →
/// activateDrive (joints; the drive body placed at rest on the part) → per
/// step updateDrive, then postUpdateDrive → deactivateDrive → detachDrive →
/// releaseDrive. A desired frame set while inactive moves the drive body
/// too (it then pulls on nothing).
///
/// Owns its descriptions, drive body and joints; not copyable. Uses the
/// runtime's static scratch: single-threaded.

#include "platform/physx/NxPhysics.h"
#include "simulation/src/KQCharacter/PhysXCharacterInterface.h"
#include "simulation/src/KQTaskController/KQPDController.h"

namespace OPL::PhX {

class PhysXKQPDController : public kqc::KQPDController {
public:
    /// A PD controller of type 2 without a message sink; the reference
    /// frames of the free axes are the identity.
    PhysXKQPDController(int reactionCapacity, kqc::Allocator* allocator);
    ~PhysXKQPDController() override;
    PhysXKQPDController(const PhysXKQPDController&) = delete;
    PhysXKQPDController& operator=(const PhysXKQPDController&) = delete;

    void setSpring(float angular, float linear);
    void setDamping(float angular, float linear);
    void setForceLimits(float angular, float linear);
    /// The second body of the joints in reaction mode.
    void setReactionTarget(kqc::PhysicsInterface* character, int part);

    /// The largest float: what a force limit of 0 or less stands for.
    static constexpr float NoForceLimit = 3.4028235e38f;

    NxActor* driveBody() const { return m_driveBody; }
    const NxD6JointDesc* angularJointDescription() const { return m_angularJointDesc; }
    const NxD6JointDesc* linearJointDescription() const { return m_linearJointDesc; }
    NxD6Joint* angularJoint() const { return m_angularJoint; }
    NxD6Joint* linearJoint() const { return m_linearJoint; }
    const KQP::Matrix34& jointAxisFrame() const { return m_jointAxisFrame; }

protected:
    void createDrive() override;
    void attachDrive() override;
    void activateDrive() override;
    void desiredFrameChanged() override;
    void updateDrive(float timeStep) override;
    void postUpdateDrive() override;
    void deactivateDrive() override;
    void detachDrive() override;
    void releaseDrive() override;

    // The descriptions' factory: each new one default-constructed, each
    // delete one deleting and clearing the pointer it is given.
    virtual NxD6JointDesc* newJointDescription() { return new NxD6JointDesc(); }
    virtual NxBoxShapeDesc* newBoxShapeDescription() { return new NxBoxShapeDesc(); }
    virtual NxBodyDesc* newBodyDescription() { return new NxBodyDesc(); }
    virtual NxActorDesc* newActorDescription() { return new NxActorDesc(); }
    virtual void deleteJointDescription(NxD6JointDesc*& desc);
    virtual void deleteShapeDescription(NxBoxShapeDesc*& desc);
    virtual void deleteBodyDescription(NxBodyDesc*& desc);
    virtual void deleteActorDescription(NxActorDesc*& desc);

private:
    struct ReactionState;

    /// The controlled character as the layer's character; null without one.
    PhysXCharacterInterface* physicsCharacter() const;
    NxScene* scene() const;
    /// The controlled part's transform (identity without a character).
    KQP::Matrix34 partTransform() const;
    /// The transform of a reference part: identity without a character or
    /// for a negative part.
    static KQP::Matrix34 referenceTransform(const kqc::PhysicsInterface* character, int part);
    /// The joints' second actor: the reaction target's part, or the drive body.
    NxActor* secondActor() const;
    /// The angular and linear drives from the gains, placed on the joint
    /// descriptions by the free flags, with the joint axis frame.
    void placeDrives();
    /// The joint frames of this step (see updateDrive), loaded into the
    /// descriptions and, when they exist, the joints.
    void loadFrames(const KQP::Matrix34& angular0, const KQP::Matrix34& angular1, const KQP::Matrix34& linear0,
                    const KQP::Matrix34& linear1);
    /// Both frames' desired frame correction in reaction mode: the target
    /// part's motion over the step carried one step ahead.
    KQP::Matrix34 predictedTargetInverse(float timeStep);

    float m_linearSpring = 0.0f, m_linearDamping = 0.0f;
    float m_angularSpring = 0.0f, m_angularDamping = 0.0f;
    float m_angularForceLimit = 0.0f, m_linearForceLimit = 0.0f;
    NxActorDesc* m_actorDesc = nullptr;
    NxBodyDesc* m_bodyDesc = nullptr;
    NxBoxShapeDesc* m_shapeDesc = nullptr;
    NxActor* m_driveBody = nullptr;
    NxD6JointDesc* m_angularJointDesc = nullptr;
    NxD6Joint* m_angularJoint = nullptr;
    NxD6JointDesc* m_linearJointDesc = nullptr;
    NxD6Joint* m_linearJoint = nullptr;
    int m_reactionPart = 0;
    kqc::PhysicsInterface* m_reactionCharacter = nullptr;
    KQP::Matrix34 m_jointAxisFrame{1};
    ReactionState* m_reaction = nullptr;
};

} // namespace OPL::PhX
