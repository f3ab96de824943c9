/*
 * Turns the joints and bodies of one physics character into PhysX actors, shapes, materials and
 * six-degree-of-freedom joints, refreshes the animated ones before each step, and hands the
 * resulting poses to the capture. Creation fills look-up maps keyed by scene object id, and the
 * pre-step, the task-control queries and the capture find their objects through those maps and the
 * actor list. Both actors of a pair have to exist before their joint can be made, and a parent's
 * actor before its child's for the contact filter between them to be set. Release is one ordered
 * sequence that needs the scene to be still there.
 */
#include "simulation/XPhysXCharacter.h"

#include "simulation/XPhysXControllers.h"

#include "core/application/XScene.h"
#include "core/objects/XShapes.h"
#include "core/values/XQuaternion.h"
#include "core/values/XVector3.h"

#include <algorithm>

namespace KQXSimulation {

namespace {

/// The wake-up counter given whenever an actor is changed.
constexpr float WakeUpCounter = 0.39999998f;
/// The turn that lays the layer's capsule (along y) along the body's z.
constexpr float CapsuleTurn = -1.5707964f;

/// Poses pass with the axis rows as the rotation's columns.
NxMat34 toPose(const KQX::XMatrix& m)
{
    // Rows 0 to 2 hold the axes and row 3 the translation. A joint turned a quarter about z has
    // the x row (0, 1, 0), which becomes column 0 of the rotation; copying rows to rows would give
    // the opposite turn.
    const KQP::Matrix34& rows = m.AsMatrix();
    NxMat34 pose;
    for (int c = 0; c < 3; ++c)
        pose.M.setColumn(c, NxVec3(rows.rows[c].x, rows.rows[c].y, rows.rows[c].z));
    pose.t = NxVec3(rows.rows[3].x, rows.rows[3].y, rows.rows[3].z);
    return pose;
}

// The inverse of toPose: columns go back to axis rows, so a pose sent through both comes back
// unchanged.
KQP::Matrix34 toMatrix(const NxMat34& pose)
{
    KQP::Matrix34 m(1);
    for (int r = 0; r < 3; ++r) {
        const NxVec3 column = pose.M.getColumn(r);
        m.rows[r].set(column.x, column.y, column.z);
    }
    m.rows[3].set(pose.t.x, pose.t.y, pose.t.z);
    return m;
}

} // namespace

// Makes nothing in the scene yet: actors and joints come later, through doCreatePhysicsBody and
// doCreatePhysicsJoint.
XPhysXCharacter::XPhysXCharacter(KQX::XScene& scene, XPhysXEngine* engine, const KQX::XPhysicsJoint& root)
    : XSimulationCharacter(root), m_scene(scene), m_engine(engine)
{
}

// Frees the descriptions, which are held by unique_ptr, but not the scene's actors, joints and
// materials, which are raw pointers here. destroyPhysXObjects has to run before the character
// goes.
XPhysXCharacter::~XPhysXCharacter() = default;

// Look-ups ----------------------------------------------------------------------

NxActor* XPhysXCharacter::findPhysXActor(const KQX::XPhysicsJoint& joint) const
{
    // An invalid joint and a joint without an actor both answer null, the default of the map, so
    // callers need a single test.
    return joint.IsValid() ? m_actorsByJoint.findValue(joint.ObjectID()) : nullptr;
}

NxActor* XPhysXCharacter::findPhysXTerminatingActor(const KQX::XPhysicsJoint& joint) const
{
    return joint.IsValid() ? m_terminatingActorsByJoint.findValue(joint.ObjectID()) : nullptr;
}

int XPhysXCharacter::getPhysXActorIndex(const NxActor* actor) const
{
    // The index is the place in m_actors, found by a linear search. It serves as the part number,
    // so the list must keep its order for as long as parts are in use.
    if (!actor)
        return -1;
    const auto it = std::find(m_actors.begin(), m_actors.end(), actor);
    return it == m_actors.end() ? -1 : int(it - m_actors.begin());
}

int XPhysXCharacter::PhysicsObjectIndex(const KQX::XPhysicsJoint& joint) const
{
    return getPhysXActorIndex(findPhysXActor(joint));
}

bool XPhysXCharacter::IsOwner(const KQX::XPhysicsJoint& joint) const
{
    return findPhysXActor(joint) || findPhysXTerminatingActor(joint);
}

bool XPhysXCharacter::IsOwner(const KQX::XPhysicsBody& body) const { return IsOwner(body.PhysicsJoint()); }

// Task-control interface ------------------------------------------------------

NxActor* XPhysXCharacter::getPartByIndex(int part) const
{
    return part < 0 || part >= int(m_actors.size()) ? nullptr : m_actors[std::size_t(part)];
}

void XPhysXCharacter::getPartTM(KQP::Matrix34& out, int part) const
{
    // The caller sets `out` beforehand to whatever it wants to see for a part that does not exist,
    // as doGetPhysicsBodyWorldTransform does.
    if (const NxActor* actor = getPartByIndex(part))
        out = toMatrix(actor->getGlobalPose());
}

OPL::PhX::PhysXCharacterInterface::BodyMotionType XPhysXCharacter::getMotionType(int part) const
{
    // Reads the scene's attribute and not the actor's kinematic flag, so an actor that a position
    // constraint holds kinematic still answers dynamic here.
    const NxActor* actor = getPartByIndex(part);
    if (!actor)
        return BodyMotionDynamic;
    // Looked up by id in the scene: a joint deleted since is not found (the
    // database logs the missing id).
    const KQX::XPhysicsJoint joint(m_scene.Object(m_actorsByJoint.findKey(const_cast<NxActor*>(actor))));
    if (!joint.IsValid())
        return BodyMotionDynamic;
    return joint.MotionEnabled().Boolean() ? BodyMotionDynamic : BodyMotionKinematic;
}

KQX::XMatrix XPhysXCharacter::doGetPhysicsBodyWorldTransform(const KQX::XPhysicsJoint& joint) const
{
    // Goes from joint to actor to part index so that the pose is read by the same getPartTM the
    // task-control side uses. A joint without an actor gets a default-constructed matrix.
    const int index = getPhysXActorIndex(findPhysXActor(joint));
    if (index < 0)
        return KQX::XMatrix();
    KQP::Matrix34 pose(1);
    getPartTM(pose, index);
    return KQX::XMatrix(pose);
}

// Actors, shapes and materials ------------------------------------------------

void XPhysXCharacter::createPhysXActor(const KQX::XPhysicsJoint& joint)
{
    NxScene* scene = getScene();
    if (!scene || !joint.IsValid())
        return;
    KQutils::Vector<KQX::XObject> bodies;
    KQX::XPhysicsJoint(joint).PhysicsBodies(bodies);
    // A joint without bodies gets no actor, and createPhysXJoint later passes over every pair it
    // belongs to.
    if (bodies.empty())
        return;
    const NxMat34 pose = toPose(joint.WorldMatrix().Matrix());

    // Allocated on its own because raw pointers refer into it: m_actorDescriptionsByActor keeps
    // the address of its `desc`, which must not move when the vector of descriptions grows.
    auto description = std::make_unique<ActorDescription>();
    description->desc.density = 1.0f;
    description->desc.globalPose = pose;
    description->desc.flags &= ~unsigned(NX_AF_DISABLE_COLLISION);
    // PhysX makes an actor static when its description has no body, so one is given even to joints
    // that will be kinematic. The actor description only points to it; m_bodyDescriptions owns it
    // until destroyPhysXObjects.
    auto body = std::make_unique<NxBodyDesc>();
    body->setToDefault();
    description->desc.body = body.get();
    m_bodyDescriptions.push_back(std::move(body));
    for (const KQX::XObject& object : bodies)
        addPhysXShapeDescription(KQX::XPhysicsBody(object), *description);
    ActorDescription& made = *description;
    m_actorDescriptions.push_back(std::move(description));
    // Reached when every body is of an unsupported kind or has a size that is not positive. No
    // actor is made, and the joint stays out of all the look-up maps.
    if (made.desc.shapes.empty())
        return;
    NxActor* actor = scene->createActor(made.desc);
    if (!actor)
        return;
    // The shapes live in the actor now: their descriptions go.
    made.desc.shapes.clear();
    made.shapes.clear();

    actor->setSolverIterationCount(unsigned(std::max(1, m_engine->SolverAccuracy())));
    // Starts from the actor's real state, so that updateActorParameters sees a difference exactly
    // when the flag has to change. A new dynamic actor gives true; with "MotionEnabled" off the
    // two differ and the kinematic flag is raised. This has to come before updateActorVelocity,
    // which leaves kinematic actors alone.
    bool motionEnabled = !actor->readBodyFlag(NX_BF_KINEMATIC);
    updateActorParameters(actor, joint, motionEnabled);
    updateActorVelocity(actor, joint);
    updateActorMass(actor);
    actor->setGlobalPose(pose);

    const int id = joint.ObjectID();
    // Appending fixes the part index: the first actor made is part 0, the next part 1.
    m_actors.push_back(actor);
    m_actorsByJoint.insert(id, actor);
    m_actorDescriptionsByActor.insert(actor, &made.desc);

    // A terminating actor: the joint has a parent or children, and every
    // valid child is terminating.
    KQutils::Vector<KQX::XObject> children;
    KQX::XPhysicsJoint(joint).ChildPhysicsJoints(children);
    const bool hasParent = joint.ParentPhysicsJoint().IsValid();
    const bool allTerminating = std::all_of(children.begin(), children.end(), [](const KQX::XObject& child) {
        const KQX::XPhysicsJoint childJoint(child);
        return !childJoint.IsValid() || childJoint.IsTerminatingPhysicsJoint();
    });
    // all_of is true for an empty list, so a leaf with a parent counts as terminating. The first
    // half of the test excludes a lone joint, which has neither parent nor children. With the
    // chain A, B, C, where C is the leaf, C is entered, and B too if C answers that it is
    // terminating.
    if ((hasParent || !children.empty()) && allTerminating)
        m_terminatingActorsByJoint.insert(id, actor);

    m_physicsJointsById[id] = joint;
    const KQX::XPhysicsJointLimit limit = joint.PhysicsJointLimit();
    if (limit.IsValid())
        m_jointLimitsById[id] = limit;
    // One entry per body under the same joint id, so that updateActorShapes can fetch them all
    // with equal_range.
    for (const KQX::XObject& object : bodies)
        m_physicsBodiesById.emplace(id, KQX::XPhysicsBody(object));
    // Keeps the "MotionEnabled" value just applied. doSimulationPreStep passes this entry by
    // reference to updateActorParameters, which compares against it and updates it.
    if (joint.IsPhysicsAnimated())
        m_physicsAnimatedJoints.insert_or_assign(id, joint.MotionEnabled().Boolean());
    if (joint.IsPhysicsBodyAnimated())
        m_bodyAnimatedJoints.insert(id);
    // Keyed by the limit's own object id, unlike the two containers above, which use the joint's
    // id. The look-up in doSimulationPreStep has to use the same key.
    if (limit.IsValid() && limit.IsPhysicsJointLimitAnimated())
        m_animatedJointLimits.insert(limit.ObjectID());

    // Contacts with the direct parent's actor are off unless the joint is in
    // a collision group (the engine handles groups).
    KQutils::Vector<KQX::XObject> groups;
    KQX::XPhysicsJoint(joint).CollisionGroups(groups);
    if (groups.empty()) {
        // This is the direct parent in the scene, not the nearest physics joint that
        // ParentPhysicsJoint was asked for above. The pair can only be set if the parent's actor
        // was made earlier, which creating parents first ensures.
        const KQX::XPhysicsJoint parent(joint.Parent());
        if (NxActor* parentActor = parent.IsValid() ? findPhysXActor(parent) : nullptr)
            scene->setActorPairFlags(*actor, *parentActor, NX_IGNORE_PAIR);
    }
}

std::unique_ptr<NxShapeDesc> XPhysXCharacter::createPhysXShapeDescription(const KQX::XPhysicsBody& body)
{
    const KQX::XTransform transform(body.Parent());
    if (!body.IsValid() || !transform.IsValid())
        return nullptr;
    // 0 is a box, 1 a capsule and 3 a sphere; any other value gives no shape, and then no material
    // is made for the body either.
    const int shape = body.Shape().Enumeration();
    std::unique_ptr<NxShapeDesc> desc = shape == 0   ? createPhysXShapeDescriptionBox(body)
                                        : shape == 1 ? createPhysXShapeDescriptionCapsule(body)
                                        : shape == 3 ? createPhysXShapeDescriptionSphere(body)
                                                     : nullptr;
    if (!desc)
        return nullptr;
    KQX::XMatrix local = transform.LocalMatrix().Matrix();
    // The turn is multiplied in front of the local matrix, so it acts about the shape's own origin
    // and the body's position stays as it was. In the other order the offset from the joint would
    // be turned as well.
    if (shape == 1) {
        KQX::XMatrix turn;
        turn.RotateByAxisAngle(KQX::XVector3(1.0f, 0.0f, 0.0f), CapsuleTurn);
        local = turn.Multiply(local);
    }
    desc->localPose = toPose(local);
    desc->skinWidth = body.SkinWidth().Float();
    desc->density = body.Density().Float();
    // With the mass at zero PhysX works from the density, so a body's mass follows its size when
    // updateActorMass runs after a change of shape.
    desc->mass = 0.0f;
    desc->materialIndex = bodyMaterial(body);
    return desc;
}

std::uint16_t XPhysXCharacter::bodyMaterial(const KQX::XPhysicsBody& body)
{
    // The description stays in the map between calls, so an update starts from the values last
    // used. Friction and restitution are set again every time, which carries animated values into
    // the material.
    NxMaterialDesc& desc = m_materialDescriptions[body.ObjectID()];
    desc.restitution = body.Restitution().Float();
    desc.restitutionCombineMode = NX_CM_MULTIPLY;
    desc.staticFriction = body.StaticFriction().Float();
    desc.dynamicFriction = body.DynamicFriction().Float();
    desc.frictionCombineMode = NX_CM_MULTIPLY;
    desc.flags |= NX_MF_DISABLE_STRONG_FRICTION;
    // A reference into the map: a first use inserts null, and the assignment below fills the entry
    // in place. Later calls load the new values into the same material, so its index stays the
    // same for the shapes that use it.
    NxMaterial*& material = m_materials[body.ObjectID()];
    if (material)
        material->loadFromDesc(desc);
    else
        material = getScene()->createMaterial(desc);
    // The null entry is removed, so the next call tries again and destroyPhysXMaterials finds only
    // real materials to release. Index 0 is the scene's default material in PhysX.
    if (!material) {
        m_materials.erase(body.ObjectID());
        return 0;
    }
    return material->getMaterialIndex();
}

std::unique_ptr<NxShapeDesc> XPhysXCharacter::createPhysXShapeDescriptionBox(const KQX::XPhysicsBody& body)
{
    const float width = body.Width().Float(), length = body.Length().Float(), height = body.Height().Float();
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // sizes.
    if (!body.IsValid() || !(width > 0.0f && length > 0.0f && height > 0.0f))
        return nullptr;
    auto box = std::make_unique<NxBoxShapeDesc>();
    // PhysX takes half extents, with height along y and length along z. Width 2, length 10 and
    // height 4 give (1, 2, 5).
    box->dimensions = NxVec3(width * 0.5f, height * 0.5f, length * 0.5f);
    return box;
}

std::unique_ptr<NxShapeDesc> XPhysXCharacter::createPhysXShapeDescriptionCapsule(const KQX::XPhysicsBody& body)
{
    const float radius = body.Radius().Float(), length = body.Length().Float();
    if (!body.IsValid() || !(radius > 0.0f))
        return nullptr;
    // Without a length the capsule is just its two end caps, so a sphere of the same radius stands
    // in. It still gets the capsule turn, which makes no difference to a sphere.
    if (!(length > 0.0f))
        return createPhysXShapeDescriptionSphere(body);
    auto capsule = std::make_unique<NxCapsuleShapeDesc>();
    capsule->radius = radius;
    // PhysX measures the height between the centres of the end caps. Radius 1 and length 4 give a
    // capsule 6 long from tip to tip.
    capsule->height = length;
    return capsule;
}

std::unique_ptr<NxShapeDesc> XPhysXCharacter::createPhysXShapeDescriptionSphere(const KQX::XPhysicsBody& body)
{
    const float radius = body.Radius().Float();
    if (!body.IsValid() || !(radius > 0.0f))
        return nullptr;
    auto sphere = std::make_unique<NxSphereShapeDesc>();
    sphere->radius = radius;
    return sphere;
}

void XPhysXCharacter::addPhysXShapeDescription(const KQX::XPhysicsBody& body, ActorDescription& description)
{
    if (std::unique_ptr<NxShapeDesc> shape = createPhysXShapeDescription(body)) {
        // The raw pointer is taken before the ownership moves into `shapes`; the object itself
        // stays where it is. Both lists have to be cleared together, as createPhysXActor does once
        // the actor exists.
        description.desc.shapes.push_back(shape.get());
        description.shapes.push_back(std::move(shape));
    }
}

void XPhysXCharacter::addPhysXShapeDescription(const KQX::XPhysicsBody& body, NxActor& actor)
{
    // The layer copies the description: it is freed once the shape is made.
    if (std::unique_ptr<NxShapeDesc> shape = createPhysXShapeDescription(body))
        actor.createShape(*shape);
}

// Skeletal joints ----------------------------------------------------------------

namespace {

NxVec3 toVector(const KQX::XVector3& v) { return NxVec3(v.X(), v.Y(), v.Z()); }

/// The drive orientation from a matrix's rotation, passed as (w, x, y, z).
NxQuat driveOrientation(const KQX::XMatrix& m)
{
    const KQX::XQuaternion q = m.RotationQuaternion();
    NxQuat orientation;
    orientation.setWXYZ(q.W(), q.X(), q.Y(), q.Z());
    return orientation;
}

/// One side of a soft limit.
NxJointLimitSoftDesc softLimit(float value, const KQX::XAttribute& restitution, const KQX::XAttribute& spring,
                               const KQX::XAttribute& damping)
{
    NxJointLimitSoftDesc side;
    side.value = value;
    side.restitution = restitution.Float();
    side.spring = spring.Float();
    side.damping = damping.Float();
    return side;
}

/// The frame (axis, normal, axis × normal) at the anchor as a matrix.
KQX::XMatrix frameMatrix(const NxVec3& anchor, const NxVec3& axis, const NxVec3& normal)
{
    KQX::XVector3 x(axis.x, axis.y, axis.z), y(normal.x, normal.y, normal.z);
    x.Normalize();
    y.Normalize();
    KQX::XVector3 z;
    z.CrossProduct(x, y);
    z.Normalize();
    KQX::XMatrix frame;
    frame.SetXAxis(x).SetYAxis(y).SetZAxis(z).SetTranslation(anchor.x, anchor.y, anchor.z);
    return frame;
}

} // namespace

NxJoint* XPhysXCharacter::findPhysXJoint(const KQX::XPhysicsJoint& joint) const
{
    // Keyed by the child's id, since a joint links a physics joint to its one parent. A joint that
    // PhysX failed to make is stored as null and looks the same as one never made.
    return joint.IsValid() ? m_d6JointsByJoint.findValue(joint.ObjectID()) : nullptr;
}

NxD6Joint* XPhysXCharacter::findPhysXSkeletalJoint(const KQX::XPhysicsJoint& joint) const
{
    NxJoint* found = findPhysXJoint(joint);
    return found ? found->isD6Joint() : nullptr;
}

void XPhysXCharacter::createPhysXJoint(const KQX::XPhysicsJoint& parent, const KQX::XPhysicsJoint& child)
{
    NxScene* scene = getScene();
    if (!scene || !parent.IsValid() || !child.IsValid())
        return;
    NxActor* a0 = findPhysXActor(parent);
    NxActor* a1 = findPhysXActor(child);
    if (!a0 || !a1)
        return;
    const KQX::XPhysicsJointLimit limit = child.PhysicsJointLimit();

    auto desc = std::make_unique<NxD6JointDesc>();
    desc->actor[0] = a0;
    desc->actor[1] = a1;
    // Locked translation and free rotation are the starting point. The limit functions below
    // narrow only the rotations that a limit makes active, so these values have to be set first.
    desc->xMotion = desc->yMotion = desc->zMotion = NX_D6JOINT_MOTION_LOCKED;
    desc->swing1Motion = desc->swing2Motion = desc->twistMotion = NX_D6JOINT_MOTION_FREE;
    desc->projectionMode = NX_JPM_NONE;
    desc->useAccelerationSpring = 1;
    for (NxJointDriveDesc* drive : {&desc->swingDrive, &desc->twistDrive}) {
        drive->driveType = NX_D6JOINT_DRIVE_POSITION;
        // The largest finite float, which leaves the drives' strength unbounded in practice; their
        // springs and dampings alone decide how hard they pull.
        drive->forceLimit = 3.4028235e38f;
    }
    updateJointDescriptionParameters(*desc, child);
    updateJointDescriptionLimitOrientation(*desc, parent, child, limit);
    updateJointDescriptionLimitParameters(*desc, limit);

    const NxD6JointDesc& made = *desc;
    m_jointDescriptions.push_back(std::move(desc));
    NxJoint* created = scene->createJoint(made);
    NxD6Joint* joint = created ? created->isD6Joint() : nullptr;
    // A failed joint is entered as null too, so JointCount counts the attempts. destroyPhysXJoints
    // passes over the nulls.
    m_d6Joints.push_back(joint);
    m_d6JointsByJoint.insert(child.ObjectID(), joint);
    if (!joint)
        return;

    // The target at creation is the rest pose: the frames' relative rotation.
    KQX::XMatrix rest;
    if (limit.IsValid()) {
        KQX::XMatrix moving = limit.MovingOffsetMatrix().Matrix();
        // The moving offset carried by the child's local matrix is the child-side frame, and the
        // limit's local matrix is the parent-side one. When the two frames coincide the target is
        // the identity.
        moving.Multiply(child.LocalMatrix().Matrix());
        rest = KQX::XMatrix::MatrixTransformToLocalSpace(moving, limit.LocalMatrix().Matrix());
    } else {
        // Actor 1's frame carried into the parent by the child's transform,
        // seen from actor 0's frame.
        KQX::XMatrix relative = KQX::XMatrix::MatrixTransformToLocalSpace(child.WorldMatrix().Matrix(),
                                                                          parent.WorldMatrix().Matrix());
        const KQX::XMatrix frame1 = frameMatrix(made.localAnchor[1], made.localAxis[1], made.localNormal[1]);
        const KQX::XMatrix frame0 = frameMatrix(made.localAnchor[0], made.localAxis[0], made.localNormal[0]);
        // Without a limit frame 1 is the child's own axes and frame 0 uses the inverse of the
        // child's relative rotation. A child turned 30° about z has frame 0 at −30°, so the target
        // comes out as 60°. That is the angle between the frames at creation, so the drive starts
        // at rest.
        rest = KQX::XMatrix::MatrixTransformToLocalSpace(KQX::XMatrix::MatrixTransformToWorldSpace(frame1, relative),
                                                         frame0);
    }
    joint->setDriveOrientation(driveOrientation(rest));
}

void XPhysXCharacter::updateJointDescriptionParameters(NxD6JointDesc& desc, const KQX::XPhysicsJoint& joint) const
{
    // A root or terminating joint never uses the drive attributes.
    if (joint.DriveEnabled().Boolean() && joint.IsIntermediatePhysicsJoint()) {
        desc.swingDrive.spring = joint.DriveSwingStiffness().Float();
        desc.twistDrive.spring = joint.DriveTwistStiffness().Float();
        desc.swingDrive.damping = joint.DriveSwingDamping().Float();
        desc.twistDrive.damping = joint.DriveTwistDamping().Float();
    } else {
        // The joint's own springs also serve an intermediate joint whose drive is off. Switching
        // "DriveEnabled" therefore changes the source of the springs and does not remove them.
        desc.swingDrive.spring = joint.SwingStiffness().Float();
        desc.twistDrive.spring = joint.TwistStiffness().Float();
        desc.swingDrive.damping = joint.SwingDamping().Float();
        desc.twistDrive.damping = joint.TwistDamping().Float();
    }
}

void XPhysXCharacter::updateJointDescriptionLimitOrientation(NxD6JointDesc& desc, const KQX::XPhysicsJoint& parent,
                                                             const KQX::XPhysicsJoint& child,
                                                             const KQX::XPhysicsJointLimit& limit) const
{
    const KQX::XMatrix parentWorld = parent.WorldMatrix().Matrix();
    KQX::XMatrix relative = child.WorldMatrix().Matrix();
    KQX::XMatrix parentInverse = parentWorld;
    // The child's world matrix times the parent's inverse is the child in the parent's space.
    // Invert changes its matrix in place, so it works on a copy and leaves parentWorld for the
    // limit below.
    relative.Multiply(parentInverse.Invert());
    // The child's origin seen from the parent. With an unrotated parent at (0, 10, 0) and a child
    // at (0, 14, 0) it is (0, 4, 0). Actor 1's anchor is its own origin, so both name the same
    // world point and the locked translation holds the child where it stands.
    desc.localAnchor[0] = toVector(relative.Translation());
    // The parent's axes relative to the child, or the limit's frame relative
    // to the parent.
    KQX::XMatrix frame0 = relative;
    frame0.Invert();
    if (limit.IsValid())
        frame0 = KQX::XMatrix::MatrixTransformToLocalSpace(limit.WorldMatrix().Matrix(), parentWorld);
    desc.localAxis[0] = toVector(frame0.XAxis());
    desc.localNormal[0] = toVector(frame0.YAxis());

    desc.localAnchor[1] = NxVec3(0, 0, 0);
    desc.localAxis[1] = NxVec3(1, 0, 0);
    desc.localNormal[1] = NxVec3(0, 1, 0);
    if (limit.IsValid()) {
        // Only the axes of the moving offset are used; the anchor stays at the child's origin even
        // if the offset has a translation.
        const KQX::XMatrix moving = limit.MovingOffsetMatrix().Matrix();
        desc.localAxis[1] = toVector(moving.XAxis());
        desc.localNormal[1] = toVector(moving.YAxis());
    }
}

void XPhysXCharacter::updateJointDescriptionLimitParameters(NxD6JointDesc& desc,
                                                            const KQX::XPhysicsJointLimit& limit) const
{
    if (!limit.IsValid())
        return;
    // A hinge turns about the twist axis alone, so both swings are locked whatever their own
    // switches say. For other limit types each swing is judged separately, and at creation an
    // inactive one stays free.
    if (limit.LimitType().Enumeration() == KQX::XJointLimit::HingeLimit) {
        desc.swing1Motion = desc.swing2Motion = NX_D6JOINT_MOTION_LOCKED;
    } else {
        if (limit.Swing1Active().Boolean()) {
            desc.swing1Motion = NX_D6JOINT_MOTION_LIMITED;
            desc.swing1Limit = softLimit(limit.Swing1Angle().Float(), limit.Swing1Restitution(),
                                         limit.Swing1Stiffness(), limit.Swing1Damping());
        }
        if (limit.Swing2Active().Boolean()) {
            desc.swing2Motion = NX_D6JOINT_MOTION_LIMITED;
            desc.swing2Limit = softLimit(limit.Swing2Angle().Float(), limit.Swing2Restitution(),
                                         limit.Swing2Stiffness(), limit.Swing2Damping());
        }
    }
    if (!limit.TwistActive().Boolean())
        return;
    float low = 0.0f, high = 0.0f;
    twistRange(limit.TwistOffset().Float(), limit.TwistAngle().Float(), low, high);
    desc.twistMotion = NX_D6JOINT_MOTION_LIMITED;
    desc.twistLimit.low = softLimit(low, limit.LowerTwistRestitution(), limit.LowerTwistStiffness(),
                                    limit.LowerTwistDamping());
    desc.twistLimit.high = softLimit(high, limit.UpperTwistRestitution(), limit.UpperTwistStiffness(),
                                     limit.UpperTwistDamping());
}

void XPhysXCharacter::twistRange(float offset, float angle, float& low, float& high)
{
    // Angles are in radians. Offset 0 and angle 1 give −0.5 to 0.5. Offset 0 and angle −1 give low
    // 0.5 and high −0.5, which is raised to about 5.783. A zero angle leaves both ends at the
    // offset.
    const float half = angle * 0.5f;
    low = offset - half;
    high = offset + half;
    // A negative angle runs the other way round: the high limit a turn up.
    if (low > high)
        high = float(double(high) + 6.2831854820251465);
}

void XPhysXCharacter::updateJointParameters(NxJoint* joint, const KQX::XPhysicsJoint& child)
{
    if (NxD6Joint* d6 = joint ? joint->isD6Joint() : nullptr) {
        NxD6JointDesc desc;
        // The description is filled from the live joint first because loadFromDesc writes all of
        // it: starting from defaults would reset the frames, motions and limits that this update
        // does not touch.
        d6->saveToDesc(desc);
        updateJointDescriptionParameters(desc, child);
        d6->loadFromDesc(desc);
    }
}

void XPhysXCharacter::updateJointLimitOrientation(NxJoint* joint, const KQX::XPhysicsJoint& parent,
                                                  const KQX::XPhysicsJoint& child,
                                                  const KQX::XPhysicsJointLimit& limit)
{
    if (NxD6Joint* d6 = joint ? joint->isD6Joint() : nullptr) {
        NxD6JointDesc desc;
        d6->saveToDesc(desc);
        updateJointDescriptionLimitOrientation(desc, parent, child, limit);
        d6->loadFromDesc(desc);
    }
}

void XPhysXCharacter::updateJointLimitParameters(NxJoint* joint, const KQX::XPhysicsJointLimit& limit)
{
    if (NxD6Joint* d6 = joint ? joint->isD6Joint() : nullptr) {
        NxD6JointDesc desc;
        d6->saveToDesc(desc);
        updateJointDescriptionLimitParameters(desc, limit);
        d6->loadFromDesc(desc);
    }
}

KQX::XMatrix XPhysXCharacter::doGetPhysicsJointLocalRestingTransform(const KQX::XPhysicsJoint& joint) const
{
    const NxD6Joint* d6 = findPhysXSkeletalJoint(joint);
    if (!d6)
        return KQX::XMatrix();
    // Read from the live joint and not from the description kept at creation, so it shows the
    // frame last set by an animated limit.
    NxD6JointDesc desc;
    d6->saveToDesc(desc);
    return frameMatrix(desc.localAnchor[0], desc.localAxis[0], desc.localNormal[0]);
}

void XPhysXCharacter::doSetPhysicsJointLocalDriveOrientation(const KQX::XPhysicsJoint& joint,
                                                             const KQX::XPhysicsJointLimit& limit,
                                                             const KQX::XMatrix& m)
{
    NxD6Joint* d6 = findPhysXSkeletalJoint(joint);
    if (!d6)
        return;
    if (!limit.IsValid()) {
        d6->setDriveOrientation(driveOrientation(m));
        return;
    }
    // The offset is multiplied in front, as for the target set at creation. With an identity
    // offset this gives the same target as the branch without a limit.
    KQX::XMatrix moved = limit.MovingOffsetMatrix().Matrix();
    moved.Multiply(m);
    d6->setDriveOrientation(driveOrientation(moved));
}

// Per-step updates ------------------------------------------------------------

void XPhysXCharacter::updateActorParameters(NxActor* actor, const KQX::XPhysicsJoint& joint, bool& motionEnabled)
{
    if (!actor)
        return;
    // A sleeping actor is skipped by the solver until something wakes it, so the new values would
    // not show. The counter is the time it must now stay awake.
    actor->wakeUp(WakeUpCounter);
    // Only a change of "MotionEnabled" sets the kinematic flag: a position
    // constraint's controller holds its actor kinematic in between.
    const bool enabled = joint.MotionEnabled().Boolean();
    if (enabled != motionEnabled) {
        motionEnabled = enabled;
        if (enabled)
            actor->clearBodyFlag(NX_BF_KINEMATIC);
        else
            actor->raiseBodyFlag(NX_BF_KINEMATIC);
    }
    actor->setLinearDamping(joint.LinearDamping().Float());
    actor->setAngularDamping(joint.AngularDamping().Float());
}

void XPhysXCharacter::updateActorVelocity(NxActor* actor, const KQX::XPhysicsJoint& joint)
{
    // A kinematic actor is moved by its pose and not by velocities. This runs only when the actor
    // is made, so the scene's velocities are initial values and do not override the simulated ones
    // later.
    if (!actor || actor->readBodyFlag(NX_BF_KINEMATIC))
        return;
    actor->wakeUp(WakeUpCounter);
    actor->setLinearVelocity(
        NxVec3(joint.LinearVelocityX().Float(), joint.LinearVelocityY().Float(), joint.LinearVelocityZ().Float()));
    actor->setAngularVelocity(
        NxVec3(joint.AngularVelocityX().Float(), joint.AngularVelocityY().Float(), joint.AngularVelocityZ().Float()));
}

void XPhysXCharacter::updateActorMass(NxActor* actor)
{
    if (!actor)
        return;
    actor->wakeUp(WakeUpCounter);
    // A density scale of 1 and a total mass of 0 make PhysX add up the shapes from their own
    // densities. It has to follow any change of shapes, as in doSimulationPreStep.
    actor->updateMassFromShapes(1.0f, 0.0f);
}

void XPhysXCharacter::destroyPhysXShapeDescriptions(NxActor& actor)
{
    // Releases the actor's live shapes. The list is asked for again on each pass because every
    // release changes it, and an iterator kept across releases would go stale.
    while (actor.getNbShapes() > 0)
        actor.releaseShape(*actor.getShapes().front());
}

void XPhysXCharacter::updateActorShapes(NxActor* actor, const KQX::XPhysicsJoint& joint)
{
    if (!actor)
        return;
    actor->wakeUp(WakeUpCounter);
    // The old shapes go before the new ones are made, otherwise the actor would collide with both
    // sets. The materials are kept and reused through bodyMaterial.
    destroyPhysXShapeDescriptions(*actor);
    const auto [first, last] = m_physicsBodiesById.equal_range(joint.ObjectID());
    for (auto it = first; it != last; ++it)
        addPhysXShapeDescription(it->second, *actor);
}

void XPhysXCharacter::doSimulationPreStep(float)
{
    // Runs in order of joint id, not part order, so no joint's update may depend on another's
    // having run. The three parts are independent: a joint can have animated attributes, bodies
    // and limit in any combination.
    for (const auto& [id, actor] : m_actorsByJoint) {
        const auto joint = m_physicsJointsById.find(id);
        const KQX::XPhysicsJoint handle = joint == m_physicsJointsById.end() ? KQX::XPhysicsJoint() : joint->second;
        const auto limit = m_jointLimitsById.find(id);
        const KQX::XPhysicsJointLimit limitHandle =
            limit == m_jointLimitsById.end() ? KQX::XPhysicsJointLimit() : limit->second;
        // Null for a root, which has no joint to a parent; the update functions then do nothing.
        NxJoint* skeletal = findPhysXJoint(handle);
        if (const auto animated = m_physicsAnimatedJoints.find(id); animated != m_physicsAnimatedJoints.end()) {
            updateActorParameters(actor, handle, animated->second);
            updateJointParameters(skeletal, handle);
        }
        if (m_bodyAnimatedJoints.count(id)) {
            // Shapes first, then mass, since the mass is computed from the shapes just made.
            updateActorShapes(actor, handle);
            updateActorMass(actor);
        }
        if (limitHandle.IsValid() && m_animatedJointLimits.count(limitHandle.ObjectID())) {
            updateJointLimitOrientation(skeletal, handle.ParentPhysicsJoint(), handle, limitHandle);
            updateJointLimitParameters(skeletal, limitHandle);
        }
    }
}

// Capture ---------------------------------------------------------------------

void XPhysXCharacter::doStorePhysicsState(KQX::XPhysicsJoint& joint)
{
    if (!m_engine || !joint.IsValid())
        return;
    const NxActor* actor = m_actorsByJoint.findValue(joint.ObjectID());
    if (!actor)
        return;
    const int frame = int(m_engine->CurrentSimulationFrameIndex());
    const NxMat34 pose = actor->getGlobalPose();
    KQX::XMatrix world;
    // Takes column 0 of the rotation as the x axis, the same convention as toMatrix: the second
    // index is the axis and the first its component.
    world.SetXAxis(pose.M.m[0][0], pose.M.m[1][0], pose.M.m[2][0]);
    world.SetYAxis(pose.M.m[0][1], pose.M.m[1][1], pose.M.m[2][1]);
    world.SetZAxis(pose.M.m[0][2], pose.M.m[1][2], pose.M.m[2][2]);
    world.SetTranslation(pose.t.x, pose.t.y, pose.t.z);
    // The frame index and scene time both come from the engine, so the pose is filed under the
    // frame the run is on when this is called.
    m_capture.store(joint, world, frame, m_engine->CurrentSimulationSceneTime());
}

// Controllers ---------------------------------------------------------------------

XSimulationController* XPhysXCharacter::doCreatePhysicsConstraint(XControllerType type,
                                                                  const KQX::XPhysicsJoint& joint, int constraintIndex)
{
    switch (type) {
    case ForceControllerType:
        return new XPhysXForceController(*this, joint, constraintIndex);
    case VelocityControllerType:
        return new XPhysXVelocityController(*this, joint, constraintIndex);
    case PositionControllerType:
        return new XPhysXPositionController(*this, joint, constraintIndex);
    case ActiveAnimationControllerType:
        return new XPhysXActiveAnimationController(*this, joint);
    }
    // Reached for a type outside the four above, so the caller has to expect null.
    return nullptr;
}

// Release -----------------------------------------------------------------------

void XPhysXCharacter::destroyPhysXObjects()
{
    // Users go before what they use: controllers before the actors, and materials after the shapes
    // that refer to them. Descriptions go last because m_actorDescriptionsByActor points into
    // them. The steps that release scene objects need getScene to answer, so this has to run while
    // the engine still has its scene.
    m_capture.clear();
    destroyPhysXControllers();
    destroyPhysXActors();
    destroyPhysXJoints();
    destroyPhysXMaterials();
    m_actorDescriptions.clear();
    m_bodyDescriptions.clear();
    m_jointDescriptions.clear();
    m_materialDescriptions.clear();
}

void XPhysXCharacter::destroyPhysXControllers()
{
    if (getScene())
        destroyControllers();
}

void XPhysXCharacter::destroyPhysXActors()
{
    if (NxScene* scene = getScene())
        for (NxActor* actor : m_actors)
            if (actor) {
                destroyPhysXShapeDescriptions(*actor);
                scene->releaseActor(*actor);
            }
    // Cleared even without a scene, so no look-up through these containers can return an actor
    // that has been released.
    m_actors.clear();
    m_actorsByJoint.clear();
    m_physicsJointsById.clear();
    m_jointLimitsById.clear();
}

void XPhysXCharacter::destroyPhysXJoints()
{
    // The actors went first and took their joints out of the world: each
    // joint is only freed here.
    if (NxScene* scene = getScene()) {
        for (NxJoint* joint : m_d6Joints)
            if (joint)
                scene->releaseJoint(*joint);
        m_d6Joints.clear();
    }
}

void XPhysXCharacter::destroyPhysXMaterials()
{
    if (NxScene* scene = getScene()) {
        // Dereferenced without a test because bodyMaterial removes an entry whose material could
        // not be made.
        for (const auto& [body, material] : m_materials)
            scene->releaseMaterial(*material);
        m_materials.clear();
    }
}

} // namespace KQXSimulation
