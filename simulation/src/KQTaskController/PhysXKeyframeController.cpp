/*
 * Brings a part's actor to a target pose in one of two ways. In the per-step path, attach looks up
 * the actor, activate sets its kinematic flag to suit the velocity mode, and update moves the body
 * or sets its velocities. In the source path, applySource takes the desired frame from a transform
 * source and may place the actor there directly, after which afterApply switches off one-shot
 * sources. Both paths share the desired frame and the actor pointer, and a null actor turns the
 * movement off.
 */
#include "simulation/src/KQTaskController/PhysXKeyframeController.h"

#include "simulation/src/KQTaskController/PhysXPose.h"

#include <algorithm>

namespace OPL::PhX {

namespace {

/// The identity with translation t.
KQP::Matrix34 translationBy(const KQP::Vector3& t)
{
    KQP::Matrix34 m(1);
    m.translation().assign3(t);
    return m;
}

} // namespace

PhysXKeyframeController::PhysXKeyframeController(kqc::Allocator* allocator, PhysXCharacterInterface* character,
                                                 int part, std::uint8_t velocityMode)
    : KQTaskController(Keyframe, allocator, nullptr), m_velocityMode(velocityMode)
{
    setCharacter(character);
    setControlledPart(character, part);
}

PhysXCharacterInterface* PhysXKeyframeController::physicsCharacter() const
{
    kqc::PhysicsInterface* character = m_controlledCharacter != nullptr ? m_controlledCharacter : getCharacter();
    return dynamic_cast<PhysXCharacterInterface*>(character);
}

void PhysXKeyframeController::attach()
{
    // A limit set before attach is lost, so set it afterwards. The relative limit and the weight
    // are kept.
    m_absoluteLimit = 0.0f;
    // The character is looked up now, not at construction: a controller
    // made without one is given it later (setControlledPart / setCharacter).
    PhysXCharacterInterface* character = physicsCharacter();
    m_actor = character != nullptr ? character->getPartByIndex(m_controlledPart) : nullptr;
    if (m_actor == nullptr)
        return;
    const PhysXCharacterInterface::BodyMotionType* cache = character->getMotionTypeCache();
    m_motionType = cache != nullptr ? cache[m_controlledPart] : character->getMotionType(m_controlledPart);
}

void PhysXKeyframeController::activate()
{
    // Only simulated parts have their flag changed, and only when it differs from what the mode
    // needs. The controller becomes active even without an actor.
    if (m_actor != nullptr && m_motionType == PhysXCharacterInterface::BodyMotionDynamic) {
        const bool kinematic = m_actor->readBodyFlag(NX_BF_KINEMATIC);
        if (m_velocityMode == 0 && !kinematic)
            m_actor->raiseBodyFlag(NX_BF_KINEMATIC);
        else if (m_velocityMode == 1 && kinematic)
            m_actor->clearBodyFlag(NX_BF_KINEMATIC);
    }
    m_active = 1;
}

// Returns a simulated part to the simulation in either mode; the flag's state before activate is
// not remembered.
void PhysXKeyframeController::deactivate()
{
    if (m_actor != nullptr && m_motionType == PhysXCharacterInterface::BodyMotionDynamic &&
        m_actor->readBodyFlag(NX_BF_KINEMATIC))
        m_actor->clearBodyFlag(NX_BF_KINEMATIC);
    m_active = 0;
}

void PhysXKeyframeController::detach()
{
    // Must come before the actor is forgotten, since deactivate needs it to clear the kinematic
    // flag.
    if (isActive())
        deactivate();
    m_actor = nullptr;
}

KQP::Matrix34 PhysXKeyframeController::targetPose() const
{
    // The offset frame times the actor's pose should equal the desired frame, so the offset is
    // undone first. With a pure offset of (0, 0, 1) and a desired position of (0, 0, 3), the actor
    // goes to (0, 0, 2).
    KQP::Matrix34 inverseOffset = m_offsetFrame;
    inverseOffset.invert();
    KQP::Matrix34 target;
    target.multiply(inverseOffset, m_desiredFrame);
    return target;
}

void PhysXKeyframeController::update(float timeStep)
{
    if (!isActive() || m_actor == nullptr)
        return;
    const KQP::Matrix34 target = targetPose();
    if (m_velocityWeight == 1.0f && m_velocityMode == 0) {
        m_actor->moveGlobalPose(toNxPose(target));
        return;
    }

    // The step about the centre of mass k: F = T(k) (C^-1 A) T(-k), whose
    // translation is the displacement of k and whose rotation is the turn.
    const KQP::Matrix34 current = toMatrix34(m_actor->getGlobalPose());
    // The linear velocity set later is that of the mass centre, so displacement is measured there.
    // If the centre lies 0.5 from the origin and the actor makes a half turn about its origin, the
    // origin stays put but the centre moves by 1.
    const KQP::Vector3 centre = toVector3(m_actor->getCMassGlobalPosition());
    KQP::Matrix34 step;
    step.setInverseFast(current);
    step.multiply(step, target);
    step.multiply(translationBy(centre), step);
    step.multiply(step, translationBy(-centre));
    KQP::Quat turn;
    step.toQuat(turn);
    KQP::Vector3 rotation;
    turn.toRotationVector(rotation, false);
    const KQP::Vector3 displacement = step.translation();

    // A kinematic body does not respond to set velocities, so even in mode 1 it is moved by pose.
    if (m_velocityMode == 0 || m_actor->readBodyFlag(NX_BF_KINEMATIC)) {
        KQP::Quat rebuilt;
        rebuilt.fromRotationVector(rotation, false);
        step.fromQuat(rebuilt);
        step.translation().assign3(displacement);
        KQP::Matrix34 pose;
        // Undoes the shift to the mass centre: C T(-k) F T(k) multiplies out to C C^-1 A, the
        // target.
        pose.multiply(current, translationBy(-centre));
        pose.multiply(pose, step);
        pose.multiply(pose, translationBy(centre));
        m_actor->moveGlobalPose(toNxPose(pose));
        return;
    }
    driveByVelocity(displacement, rotation, timeStep);
}

KQP::Vector3 PhysXKeyframeController::limitedChange(const KQP::Vector3& current, const KQP::Vector3& wanted,
                                                    float limit)
{
    KQP::Vector3 change = wanted - current;
    const float length = change.magnitude();
    // Shortens the change but keeps its direction: from rest to (3, 4, 0) with limit 2, the length
    // 5 is scaled by 0.4 to (1.2, 1.6, 0).
    if (length > limit)
        change *= limit / length;
    return change;
}

void PhysXKeyframeController::driveByVelocity(const KQP::Vector3& displacement, const KQP::Vector3& rotation,
                                              float timeStep)
{
    // The time step must not be zero. A displacement of 0.1 in a step of 0.02 asks for a speed of
    // 5.
    KQP::Vector3 linear = displacement / timeStep;
    KQP::Vector3 angular = rotation / timeStep;
    if (m_absoluteLimit > 0.0f) {
        const KQP::Vector3 currentLinear = toVector3(m_actor->getLinearVelocity());
        const KQP::Vector3 currentAngular = toVector3(m_actor->getAngularVelocity());
        float linearLimit = m_absoluteLimit, angularLimit = m_absoluteLimit;
        // The relative limit counts only while an absolute one is set, and can only widen it. With
        // absolute 1 and relative 0.5, speed 10 allows a change of 5, while speed 1 still allows
        // 1.
        if (m_relativeLimit > 0.0f) {
            linearLimit = std::max(m_relativeLimit * currentLinear.magnitude(), m_absoluteLimit);
            angularLimit = std::max(m_relativeLimit * currentAngular.magnitude(), m_absoluteLimit);
        }
        linear = currentLinear + limitedChange(currentLinear, linear, linearLimit);
        angular = currentAngular + limitedChange(currentAngular, angular, angularLimit);
    }
    // The weight scales the whole velocity after limiting, including the part carried over from
    // the current one.
    m_actor->setLinearVelocity(toNxVec3(linear * m_velocityWeight));
    m_actor->setAngularVelocity(toNxVec3(angular * m_velocityWeight));
}

void PhysXKeyframeController::applySource()
{
    if (!isEnabled() || m_source == nullptr || m_source->kind == kqc::TransformSource::Nothing)
        return;
    if (m_source->kind == kqc::TransformSource::Release) {
        deactivate();
        return;
    }
    // Set before the pose is chosen, because targetPose below reads the desired frame. The frame
    // index must be valid for both frames and poses.
    if (m_source->frames != nullptr)
        setDesiredFrame(m_source->frames[m_frameIndex]);
    const bool placesActor =
        m_source->kind == kqc::TransformSource::EveryStep || m_source->kind == kqc::TransformSource::Once;
    if (!placesActor || m_actor == nullptr)
        return;
    const KQP::Matrix34 pose = m_source->hasPoses ? m_source->poses[m_frameIndex] : targetPose();
    m_actor->setGlobalPose(toNxPose(pose));
    // Stops the placed actor from carrying on with the motion it had before.
    m_actor->setAngularVelocity(NxVec3(0.0f, 0.0f, 0.0f));
    m_actor->setLinearVelocity(NxVec3(0.0f, 0.0f, 0.0f));
}

// Has to run after applySource, which does nothing once the controller is disabled.
void PhysXKeyframeController::afterApply()
{
    if (isEnabled() && m_source != nullptr &&
        (m_source->kind == kqc::TransformSource::Once || m_source->kind == kqc::TransformSource::Release))
        setEnabled(0);
}

} // namespace OPL::PhX
