#pragma once
/// \file
/// OPL::PhX::PhysXKeyframeController: the task controller (type 1) that
/// moves the controlled part's actor to the desired frame, either
/// kinematically (velocity mode 0) or by setting its velocities so that it
/// would reach the target within one step (velocity mode 1), with a weight
/// on those velocities and limits on how much they may change per step.
///
/// The target pose of the actor is A = offset frame^-1 x desired frame.
/// `activate` raises the actor's kinematic flag for velocity mode 0 and
/// clears it for mode 1 on simulated parts; `deactivate` clears it again.
/// A part without an actor, or no character at `attach`, leaves the
/// controller inert.
/// Not copyable. Single-threaded (see KQRigid6D.h).

#include "simulation/src/KQCharacter/PhysXCharacterInterface.h"
#include "simulation/src/KQTaskController/KQTaskController.h"

namespace OPL::PhX {

class PhysXKeyframeController : public kqc::KQTaskController {
public:
    PhysXKeyframeController(kqc::Allocator* allocator, PhysXCharacterInterface* character, int part,
                            std::uint8_t velocityMode);

    /// Nothing to build.
    bool create() override { return true; }
    /// Finds the part's actor and motion type; resets the absolute limit.
    void attach() override;
    void activate() override;
    /// Only while active: moves or drives the actor towards A.
    void update(float timeStep) override;
    void postUpdate() override {}
    void deactivate() override;
    /// `deactivate` when active, then forgets the actor.
    void detach() override;
    void release() override {}

    /// Kind 4 deactivates; otherwise the source's frame becomes the desired
    /// frame, and kinds 1 and 2 place the actor at the source's pose (or A)
    /// at rest.
    void applySource() override;
    /// One-shot kinds (2, 4) disable the target after they were applied.
    void afterApply() override;

    void setVelocityMode(std::uint8_t mode) { m_velocityMode = mode; }
    /// Factor on the velocities that are set (1 at construction).
    void setVelocityWeight(float weight) { m_velocityWeight = weight; }
    /// Largest velocity change per step; 0 or less: no limit.
    void setAbsoluteVelocityLimit(float limit) { m_absoluteLimit = limit; }
    /// Factor of the current speed that may raise the absolute limit; 0 or
    /// less: not used.
    void setRelativeVelocityLimit(float limit) { m_relativeLimit = limit; }
    float getAbsoluteVelocityLimit() const { return m_absoluteLimit; }
    NxActor* getActor() const { return m_actor; }

private:
    /// The controlled part's character, else the controller's character, as
    /// a physics character; null when neither is one.
    PhysXCharacterInterface* physicsCharacter() const;
    /// The actor's target pose A.
    KQP::Matrix34 targetPose() const;
    /// Sets the velocities that reach A in one step, limited and weighted.
    void driveByVelocity(const KQP::Vector3& displacement, const KQP::Vector3& rotation, float timeStep);
    /// The change from current to wanted, cut to limit when longer.
    static KQP::Vector3 limitedChange(const KQP::Vector3& current, const KQP::Vector3& wanted, float limit);

    NxActor* m_actor = nullptr;
    PhysXCharacterInterface::BodyMotionType m_motionType = PhysXCharacterInterface::BodyMotionKinematic;
    std::uint8_t m_velocityMode;
    float m_absoluteLimit = 0.0f;
    float m_relativeLimit = 0.0f;
    float m_velocityWeight = 1.0f;
};

} // namespace OPL::PhX
