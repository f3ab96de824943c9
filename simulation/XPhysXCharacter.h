#pragma once
/// \file
/// KQXSimulation::XPhysXCharacter: one physics character of the scene on
/// the rigid-body layer.
///
/// - Every physics joint with bodies becomes an actor at the joint's world
///   pose: one shape per body (box, capsule, sphere; a cylinder or a size
///   ≤ 0 gives none), each with its own material (restitution and
///   friction, combined by multiplying), mass from the bodies' densities,
///   the joint's dampings, kinematic when "MotionEnabled" is off, and its
///   initial velocity otherwise. A joint in no collision group never
///   touches its direct parent's actor.
/// - Parts are the actors in creation order (parent first, depth first);
///   the task-control interface answers their poses, actors and motion
///   types (joint geometry, masses and per-joint objects: none).
/// - Before every step, joints whose physics attributes are animated get
///   their dampings again and their kinematic flag when "MotionEnabled"
///   changed (a position constraint keeps its actor kinematic otherwise); joints whose bodies are
///   animated get new shapes from the current sizes, their materials
///   updated in place, and a new mass.
/// - Every physics joint with a parent becomes a six-degree-of-freedom joint
///   between the two actors: translation locked, swing and twist limited by
///   the joint limit (soft, with restitution), swing and twist drives
///   towards a target orientation with the joint's springs (the drive
///   attributes on an intermediate joint with its drive enabled). Joints
///   whose limit is animated get new frames and limits before every step,
///   joints whose physics attributes are animated new drive springs.
/// - Each frame the actor's pose is written back as one translation and one
///   rotation key of its joint, in the joint's local convention
///   (PhysicsStateCapture).
/// - At the end everything made is released: controllers, actors (which
///   takes their joints out of the world), joints, materials, descriptions.
///
/// Capsules: the layer's capsule lies along its local y; a capsule body is
/// turned −π/2 about x so that it lies along the body's z (the bone).
///
/// GUI thread only.

#include "simulation/XBiMap.h"
#include "simulation/XPhysXEngine.h"
#include "simulation/XPhysicsStateCapture.h"
#include "simulation/XSimulationCharacter.h"
#include "simulation/src/KQCharacter/PhysXCharacterInterface.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace KQX {
class XScene;
class XPhysicsBody;
} // namespace KQX

namespace KQXSimulation {

class XPhysXCharacter : public OPL::PhX::PhysXCharacterInterface, public XSimulationCharacter {
public:
    XPhysXCharacter(KQX::XScene& scene, XPhysXEngine* engine, const KQX::XPhysicsJoint& root);
    ~XPhysXCharacter() override;

    XPhysXEngine* Engine() const override { return m_engine; }
    /// The part index of the joint's actor; −1 without one.
    int PhysicsObjectIndex(const KQX::XPhysicsJoint& joint) const;
    bool IsOwner(const KQX::XPhysicsJoint& joint) const override;
    bool IsOwner(const KQX::XPhysicsBody& body) const override;

    NxActor* findPhysXActor(const KQX::XPhysicsJoint& joint) const;
    NxActor* findPhysXTerminatingActor(const KQX::XPhysicsJoint& joint) const;
    /// The materials the character made (one per body).
    std::size_t MaterialCount() const { return m_materials.size(); }
    /// The joint linking the physics joint to its parent; null for a root,
    /// an invalid joint or before any joint was made.
    NxJoint* findPhysXJoint(const KQX::XPhysicsJoint& joint) const;
    NxD6Joint* findPhysXSkeletalJoint(const KQX::XPhysicsJoint& joint) const;
    std::size_t JointCount() const { return m_d6Joints.size(); }
    /// The run's state capture (how its parent worlds were found).
    const PhysicsStateCapture& Capture() const { return m_capture; }

    // The joint description's parts, filled from the scene's joints.
    /// Drive springs and dampings: the drive attributes on an intermediate
    /// joint whose drive is enabled, the joint's own springs otherwise.
    void updateJointDescriptionParameters(NxD6JointDesc& desc, const KQX::XPhysicsJoint& joint) const;
    /// Both actors' anchors, axes and normals.
    void updateJointDescriptionLimitOrientation(NxD6JointDesc& desc, const KQX::XPhysicsJoint& parent,
                                                const KQX::XPhysicsJoint& child,
                                                const KQX::XPhysicsJointLimit& limit) const;
    /// The twist limits of a range `angle` wide about `offset`; with a
    /// negative angle the high limit is a turn up.
    static void twistRange(float offset, float angle, float& low, float& high);
    /// Swing and twist motions and soft limits; nothing without a limit.
    void updateJointDescriptionLimitParameters(NxD6JointDesc& desc, const KQX::XPhysicsJointLimit& limit) const;

    // The task-control interface. The joint geometry is not given: the
    // operations leave their outputs.
    void getJointParts(int&, int&, int) const override {}
    void getPrincipalAxis1(KQP::Vector3&, int) const override {}
    void getPrincipalAxis2(KQP::Vector3&, int) const override {}
    void getOrthogonalAxis1(KQP::Vector3&, int) const override {}
    void getOrthogonalAxis2(KQP::Vector3&, int) const override {}
    void getJointPosition1(KQP::Vector3&, int) const override {}
    void getJointPosition2(KQP::Vector3&, int) const override {}
    void getJointData(kqc::JointData&, int) const override {}
    void getJointLimits(KQP::Vector3&, KQP::Vector3&, int) const override {}
    /// The actor's global pose; out unchanged for a part out of range.
    void getPartTM(KQP::Matrix34& out, int part) const override;
    float getPartMass(int) const override { return 0.0f; }
    void setPartMass(float, int) override {}
    NxScene* getScene() const override { return m_engine ? m_engine->PhysXScene() : nullptr; }
    NxActor* getPartByIndex(int part) const override;
    NxActor* getPartByComponentIndex(int) const override { return nullptr; }
    const BodyMotionType* getMotionTypeCache() const override { return nullptr; }
    /// Kinematic when the part's physics joint has "MotionEnabled" off;
    /// dynamic otherwise, and when the joint is gone.
    BodyMotionType getMotionType(int part) const override;

protected:
    void doCreatePhysicsBody(const KQX::XPhysicsJoint& joint) override { createPhysXActor(joint); }
    void doCreatePhysicsJoint(const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child) override
    {
        createPhysXJoint(parent, child);
    }
    /// A force, velocity, position or active-animation controller
    /// (XPhysXControllers.h) by `type`.
    XSimulationController* doCreatePhysicsConstraint(XControllerType type, const KQX::XPhysicsJoint& joint,
                                                     int constraintIndex) override;
    void doStorePhysicsState(KQX::XPhysicsJoint& joint) override;
    KQX::XMatrix doGetPhysicsBodyWorldTransform(const KQX::XPhysicsJoint& joint) const override;
    /// The joint frame on the parent's part, in the parent part's frame; the
    /// identity without a joint.
    KQX::XMatrix doGetPhysicsJointLocalRestingTransform(const KQX::XPhysicsJoint& joint) const override;
    /// The drive target: M's rotation, after the limit's moving offset when
    /// there is a limit.
    void doSetPhysicsJointLocalDriveOrientation(const KQX::XPhysicsJoint& joint, const KQX::XPhysicsJointLimit& limit,
                                                const KQX::XMatrix& m) override;
    void doSimulationPreStep(float step) override;
    void doSimulationPostStep(float) override {}
    void doDestroyPhysicsObjects() override { destroyPhysXObjects(); }

private:
    /// An actor description with the shape descriptions it refers to.
    struct ActorDescription {
        NxActorDesc desc;
        std::vector<std::unique_ptr<NxShapeDesc>> shapes;
    };

    void createPhysXActor(const KQX::XPhysicsJoint& joint);
    int getPhysXActorIndex(const NxActor* actor) const;

    std::unique_ptr<NxShapeDesc> createPhysXShapeDescription(const KQX::XPhysicsBody& body);
    static std::unique_ptr<NxShapeDesc> createPhysXShapeDescriptionBox(const KQX::XPhysicsBody& body);
    static std::unique_ptr<NxShapeDesc> createPhysXShapeDescriptionCapsule(const KQX::XPhysicsBody& body);
    static std::unique_ptr<NxShapeDesc> createPhysXShapeDescriptionSphere(const KQX::XPhysicsBody& body);
    /// The body's material, made on first use and updated in place after.
    std::uint16_t bodyMaterial(const KQX::XPhysicsBody& body);
    void addPhysXShapeDescription(const KQX::XPhysicsBody& body, ActorDescription& description);
    void addPhysXShapeDescription(const KQX::XPhysicsBody& body, NxActor& actor);

    void createPhysXJoint(const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child);
    /// The same description functions applied to a live joint: saved, the
    /// part refreshed, loaded back. Nothing for a null joint.
    void updateJointParameters(NxJoint* joint, const KQX::XPhysicsJoint& child);
    void updateJointLimitOrientation(NxJoint* joint, const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child,
                                     const KQX::XPhysicsJointLimit& limit);
    void updateJointLimitParameters(NxJoint* joint, const KQX::XPhysicsJointLimit& limit);

    /// Dampings, and the kinematic flag when "MotionEnabled" differs from
    /// `motionEnabled` (the value last applied, updated).
    void updateActorParameters(NxActor* actor, const KQX::XPhysicsJoint& joint, bool& motionEnabled);
    void updateActorVelocity(NxActor* actor, const KQX::XPhysicsJoint& joint);
    void updateActorMass(NxActor* actor);
    void updateActorShapes(NxActor* actor, const KQX::XPhysicsJoint& joint);
    static void destroyPhysXShapeDescriptions(NxActor& actor);

    void destroyPhysXObjects();
    void destroyPhysXControllers();
    void destroyPhysXActors();
    void destroyPhysXJoints();
    void destroyPhysXMaterials();

    KQX::XScene& m_scene;
    XPhysXEngine* m_engine;
    std::vector<NxActor*> m_actors;
    /// Body object id → its material (one per body).
    std::map<int, NxMaterial*> m_materials;
    std::map<int, NxMaterialDesc> m_materialDescriptions;
    std::vector<std::unique_ptr<ActorDescription>> m_actorDescriptions;
    std::vector<std::unique_ptr<NxBodyDesc>> m_bodyDescriptions;
    std::vector<std::unique_ptr<NxD6JointDesc>> m_jointDescriptions;
    std::vector<NxJoint*> m_d6Joints;
    BiMap<int, NxJoint*> m_d6JointsByJoint{0, nullptr};
    BiMap<int, NxActor*> m_actorsByJoint{0, nullptr};
    BiMap<int, NxActor*> m_terminatingActorsByJoint{0, nullptr};
    BiMap<NxActor*, const NxActorDesc*> m_actorDescriptionsByActor{nullptr, nullptr};
    std::map<int, KQX::XPhysicsJoint> m_physicsJointsById;
    std::map<int, KQX::XPhysicsJointLimit> m_jointLimitsById;
    std::multimap<int, KQX::XPhysicsBody> m_physicsBodiesById;
    std::set<int> m_bodyAnimatedJoints;
    /// Joints with animated physics attributes, and the "MotionEnabled"
    /// their actor's kinematic flag was last set from.
    std::map<int, bool> m_physicsAnimatedJoints;
    std::set<int> m_animatedJointLimits;
    PhysicsStateCapture m_capture;
};

} // namespace KQXSimulation
