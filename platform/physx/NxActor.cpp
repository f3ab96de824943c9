/*
 * Implements actors and their shapes on top of Bullet rigid bodies. Bullet wants a body's origin
 * at its centre of mass with axes along the principal inertia, while callers place an actor by its
 * own frame; the body's offset transform links the two, and poses pass through it both ways.
 * Shapes are held as descriptors beside matching Bullet shapes, which are gathered in one
 * compound. Changing shapes or mass rebuilds that compound, so such methods read the pose first
 * and set it again last. Sleeping follows a wake counter kept here, which steers Bullet's own
 * deactivation clock.
 */
#include "platform/physx/NxBullet.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;

/// Bullet's default collision margin, kept inside thin boxes.
float boxMargin(const NxVec3& half) { return std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})); }

// Gives null for an unknown type; addShape does not get that far, since validSize refuses such a
// descriptor first. Box dimensions are half sizes, and a capsule's height is the distance between
// its cap centres, both as Bullet takes them.
std::unique_ptr<btCollisionShape> makeBulletShape(const NxShapeDesc& desc)
{
    switch (desc.type) {
    case NX_SHAPE_BOX: {
        const NxVec3& half = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        auto box = std::make_unique<btBoxShape>(toBullet(half));
        // With a smallest half size of 0.1 the margin is 0.02; from 0.2 upwards it stays at 0.04.
        box->setMargin(boxMargin(half));
        return box;
    }
    case NX_SHAPE_CAPSULE: {
        const auto& capsule = static_cast<const NxCapsuleShapeDesc&>(desc);
        return std::make_unique<btCapsuleShape>(capsule.radius, capsule.height);
    }
    case NX_SHAPE_SPHERE:
        return std::make_unique<btSphereShape>(static_cast<const NxSphereShapeDesc&>(desc).radius);
    }
    return nullptr;
}

// Copies as the concrete type, because a copy through the base would lose the dimensions.
std::unique_ptr<NxShapeDesc> copyDesc(const NxShapeDesc& desc)
{
    switch (desc.type) {
    case NX_SHAPE_BOX:
        return std::make_unique<NxBoxShapeDesc>(static_cast<const NxBoxShapeDesc&>(desc));
    case NX_SHAPE_CAPSULE:
        return std::make_unique<NxCapsuleShapeDesc>(static_cast<const NxCapsuleShapeDesc&>(desc));
    case NX_SHAPE_SPHERE:
        return std::make_unique<NxSphereShapeDesc>(static_cast<const NxSphereShapeDesc&>(desc));
    }
    return nullptr;
}

// A capsule of height 0 passes, being a sphere. A size that is not a number fails these
// comparisons and is refused.
bool validSize(const NxShapeDesc& desc)
{
    switch (desc.type) {
    case NX_SHAPE_BOX: {
        const NxVec3& h = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        return h.x > 0.0f && h.y > 0.0f && h.z > 0.0f;
    }
    case NX_SHAPE_CAPSULE: {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        return c.radius > 0.0f && c.height >= 0.0f;
    }
    case NX_SHAPE_SPHERE:
        return static_cast<const NxSphereShapeDesc&>(desc).radius > 0.0f;
    }
    return false;
}

/// The radius a fast body's sweep uses: the smallest inner half size.
float innerRadius(const NxShapeDesc& desc)
{
    switch (desc.type) {
    case NX_SHAPE_BOX: {
        const NxVec3& h = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        return std::min({h.x, h.y, h.z});
    }
    case NX_SHAPE_CAPSULE:
        return static_cast<const NxCapsuleShapeDesc&>(desc).radius;
    case NX_SHAPE_SPHERE:
        return static_cast<const NxSphereShapeDesc&>(desc).radius;
    }
    return 0.0f;
}

} // namespace

// Shape ------------------------------------------------------------------------

float NxShape::volume() const
{
    switch (m_desc->type) {
    case NX_SHAPE_BOX: {
        const NxVec3& h = static_cast<const NxBoxShapeDesc&>(*m_desc).dimensions;
        // The dimensions are half sizes, so the full product is 2 * 2 * 2 = 8 times theirs.
        return 8.0f * h.x * h.y * h.z;
    }
    case NX_SHAPE_CAPSULE: {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(*m_desc);
        return Pi * c.radius * c.radius * c.height + 4.0f / 3.0f * Pi * c.radius * c.radius * c.radius;
    }
    case NX_SHAPE_SPHERE: {
        const float r = static_cast<const NxSphereShapeDesc&>(*m_desc).radius;
        return 4.0f / 3.0f * Pi * r * r * r;
    }
    }
    return 0.0f;
}

// Moments about the shape's own centre and axes for a mass of one; updateMassFromShapes multiplies
// them by the shape's mass. A box of half sizes 1, 2, 3 gives (4 + 9) / 3 = 4.33 about x.
NxVec3 NxShape::unitInertia() const
{
    switch (m_desc->type) {
    case NX_SHAPE_BOX: {
        const NxVec3& h = static_cast<const NxBoxShapeDesc&>(*m_desc).dimensions;
        return NxVec3((h.y * h.y + h.z * h.z) / 3.0f, (h.x * h.x + h.z * h.z) / 3.0f, (h.x * h.x + h.y * h.y) / 3.0f);
    }
    case NX_SHAPE_CAPSULE: {
        // A cylinder along y with two hemispherical caps whose centres are
        // `height` apart, per unit of the whole mass.
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(*m_desc);
        const float r = c.radius, h = c.height;
        const float cylinder = Pi * r * r * h, caps = 4.0f / 3.0f * Pi * r * r * r;
        // The shares of the mass in the cylinder and in the two caps; they add up to 1.
        const float mc = cylinder / (cylinder + caps), ms = caps / (cylinder + caps);
        const float axial = mc * r * r / 2.0f + ms * 2.0f * r * r / 5.0f;
        // The terms in h move the caps out from the middle to the cylinder's ends. At h = 0 the
        // caps hold all the mass and both moments fall to 2/5 r * r, the value of a sphere.
        const float across = mc * (h * h / 12.0f + r * r / 4.0f) + ms * (2.0f * r * r / 5.0f + h * h / 4.0f + 3.0f * h * r / 8.0f);
        return NxVec3(across, axial, across);
    }
    case NX_SHAPE_SPHERE: {
        const float r = static_cast<const NxSphereShapeDesc&>(*m_desc).radius;
        const float i = 2.0f * r * r / 5.0f;
        return NxVec3(i, i, i);
    }
    }
    return NxVec3();
}

// Actor ------------------------------------------------------------------------

NxActor::NxActor(NxScene& scene, const NxActorDesc& desc)
    : m_scene(scene), m_body(std::make_unique<NxActorBody>()), m_name(desc.name ? desc.name : ""),
      m_actorFlags(desc.flags)
{
    if (desc.body) {
        m_solverIterations = desc.body->solverIterationCount;
        m_linearDamping = desc.body->linearDamping;
        m_angularDamping = desc.body->angularDamping;
    }
    // The body starts with no mass and an empty compound, outside the world. Shapes, mass and the
    // place in the world come later through addShape, updateMassFromShapes and applyMassToBody.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, &m_body->motion, &m_body->compound);
    m_body->rigid = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet body back to its actor.
    m_body->rigid->setUserPointer(this);
    // Bullet's own damping is turned off; the descriptor's values are kept in the members instead.
    m_body->rigid->setDamping(0.0f, 0.0f);
    m_body->rigid->setCollisionFlags(m_body->rigid->getCollisionFlags() |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Sweeping needs both a body descriptor and the SDK parameter at the time of creation; a later
    // change of the parameter does not reach this actor.
    const bool continuous = desc.body && scene.getPhysicsSDK().getParameter(NX_CONTINUOUS_CD) == 1.0f;
    m_body->continuous = continuous;
}

NxActor::~NxActor()
{
    // The world holds a plain pointer to the body, so it must let go before m_body is destroyed.
    if (m_body->inWorld)
        m_scene.world().world.removeRigidBody(m_body->rigid.get());
}

// Keeps m_shapes and the Bullet children in step: the same index means the same shape in both. The
// compound is not touched here, so the caller has to run rebuildCompound afterwards.
bool NxActor::addShape(const NxShapeDesc& desc)
{
    if (!validSize(desc)) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, "createShape: the shape descriptor has no size");
        return false;
    }
    m_shapes.push_back(std::unique_ptr<NxShape>(new NxShape(*this, copyDesc(desc))));
    m_body->children.push_back(makeBulletShape(desc));
    if (m_body->continuous) {
        float radius = innerRadius(desc);
        for (const std::unique_ptr<NxShape>& shape : m_shapes)
            radius = std::min(radius, innerRadius(shape->description()));
        // The smallest shape sets the sweep for the whole actor. With an inner radius of 0.1, a
        // step that moves the body more than 0.05 is swept with a sphere of radius 0.09.
        m_body->rigid->setCcdMotionThreshold(radius * 0.5f);
        m_body->rigid->setCcdSweptSphereRadius(radius * 0.9f);
    }
    return true;
}

std::vector<NxShape*> NxActor::getShapes() const
{
    std::vector<NxShape*> shapes;
    for (const std::unique_ptr<NxShape>& shape : m_shapes)
        shapes.push_back(shape.get());
    return shapes;
}

NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    // Read before anything changes, so that the actor can be put back exactly where it stood.
    const NxMat34 pose = getGlobalPose();
    if (!addShape(desc))
        return nullptr;
    rebuildCompound();
    setGlobalPose(pose);
    return m_shapes.back().get();
}

// Destroys the shape, so the caller's reference is dead afterwards. A shape of another actor is
// reported and left alone.
void NxActor::releaseShape(NxShape& shape)
{
    const auto it = std::find_if(m_shapes.begin(), m_shapes.end(),
                                 [&](const std::unique_ptr<NxShape>& held) { return held.get() == &shape; });
    if (it == m_shapes.end()) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_OPERATION, "releaseShape: the shape is not of this actor");
        return;
    }
    const NxMat34 pose = getGlobalPose();
    // Taken before the erase, which makes the iterator invalid; the Bullet child at the same index
    // must go too, or the two lists would no longer match.
    const std::size_t index = std::size_t(it - m_shapes.begin());
    detachCompound(); // the compound lets go of the child before it is freed
    m_shapes.erase(it);
    m_body->children.erase(m_body->children.begin() + std::ptrdiff_t(index));
    rebuildCompound();
    setGlobalPose(pose);
}

// Empties the compound without freeing the children, which m_body owns. The body leaves the world
// first, so that the world never holds it with a half-emptied shape.
void NxActor::detachCompound()
{
    if (m_body->inWorld) {
        m_scene.world().world.removeRigidBody(m_body->rigid.get());
        m_body->inWorld = false;
    }
    // Bullet fills a gap with the last child, so taking the last one each time moves nothing.
    while (m_body->compound.getNumChildShapes() > 0)
        m_body->compound.removeChildShapeByIndex(m_body->compound.getNumChildShapes() - 1);
}

// Leaves the body out of the world, as detachCompound took it out; readdToWorld puts it back.
void NxActor::rebuildCompound()
{
    detachCompound();
    // A shape's local pose is given in the actor's frame, but a child's in the body's. With the
    // centre of mass at (0, 1, 0) and no turn, a shape at (0, 1, 0) lands on the body's origin.
    const btTransform toBody = m_body->offset.inverse();
    for (std::size_t i = 0; i < m_shapes.size(); ++i)
        m_body->compound.addChildShape(toBody * toBullet(m_shapes[i]->description().localPose),
                                       m_body->children[i].get());
    m_body->rigid->setCollisionShape(&m_body->compound);
}

// Brings the Bullet body in line with m_dynamic, m_kinematic, m_mass and m_inertia. Both old flags
// are cleared first, so a body is static, kinematic or neither, but not two at once.
void NxActor::applyMassToBody()
{
    btRigidBody& rigid = *m_body->rigid;
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!m_dynamic) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (m_kinematic) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rigid.setMassProps(m_mass, toBullet(m_inertia));
    }
    // Must follow setMassProps, which marks a body of zero mass as static by itself; a kinematic
    // body would otherwise carry both flags.
    rigid.setCollisionFlags(flags);
    rigid.updateInertiaTensor();
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0.0f);
    // Bullet chooses a body's collision group, gravity and place among the moving bodies when it
    // is added, so a change of kind takes effect only by adding it again.
    readdToWorld();
}

void NxActor::readdToWorld()
{
    btDiscreteDynamicsWorld& world = m_scene.world().world;
    if (m_body->inWorld)
        world.removeRigidBody(m_body->rigid.get());
    m_body->inWorld = false;
    // An actor without shapes stays out of the world, with inWorld already false.
    if (m_shapes.empty())
        return;
    world.addRigidBody(m_body->rigid.get());
    m_body->inWorld = true;
}

// Works out mass, centre and principal inertia from the shapes and moves the body's frame to
// match. The refusals come before any member is changed, so a failed call leaves the actor as it
// was.
bool NxActor::updateMassFromShapes(float density, float totalMass)
{
    // A static actor is refused only once it is in the world; before that the call goes through,
    // and applyMassToBody gives the body zero mass.
    if (!m_dynamic && m_body->inWorld) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_OPERATION, "updateMassFromShapes: the actor is static");
        return false;
    }
    std::vector<float> masses;
    float total = 0.0f;
    for (const std::unique_ptr<NxShape>& shape : m_shapes) {
        const NxShapeDesc& desc = shape->description();
        // A shape's own mass comes first, then its own density, then the density passed in, each
        // density times the volume.
        const float mass = desc.mass > 0.0f ? desc.mass : (desc.density > 0.0f ? desc.density : density) * shape->volume();
        masses.push_back(std::max(0.0f, mass));
        total += masses.back();
    }
    if (total <= 0.0f) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, "updateMassFromShapes: the shapes give no mass");
        return false;
    }
    // Keeps the proportions between the shapes: masses of 1 and 3 with a total of 8 become 2 and
    // 6.
    if (totalMass > 0.0f) {
        for (float& mass : masses)
            mass *= totalMass / total;
        total = totalMass;
    }
    btVector3 centre(0, 0, 0);
    for (std::size_t i = 0; i < m_shapes.size(); ++i)
        centre += toBullet(m_shapes[i]->description().localPose.t) * masses[i];
    centre /= total;
    // The inertia tensor about the centre of mass in the actor's frame:
    // each shape's tensor turned onto the actor's axes, moved by the
    // parallel-axis rule.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        const btTransform local = toBullet(m_shapes[i]->description().localPose);
        const btVector3 unit = toBullet(m_shapes[i]->unitInertia()) * masses[i];
        const btMatrix3x3 own(unit.x(), 0, 0, 0, unit.y(), 0, 0, 0, unit.z());
        // The shape's rotation on the left and its transpose on the right turn the tensor from the
        // shape's axes to the actor's.
        const btMatrix3x3 turned = local.getBasis() * own * local.getBasis().transpose();
        const btVector3 d = local.getOrigin() - centre;
        // For a mass at d = (0, 2, 0) from the centre this has 4, 0, 4 on its diagonal: the offset
        // adds nothing about the axis it lies on.
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                d.dot(d) - d.z() * d.z());
        tensor = tensor + turned + shift.scaled(btVector3(masses[i], masses[i], masses[i]));
    }
    btMatrix3x3 principal;
    principal.setIdentity();
    // Turns the tensor diagonal in place and leaves in `principal` the rotation to its axes, so
    // the moments can be read off the diagonal below.
    tensor.diagonalize(principal, btScalar(1e-7), 32);
    // Has to be read while the old offset still stands, since getGlobalPose works through it.
    const NxMat34 pose = getGlobalPose();
    m_mass = total;
    m_inertia = NxVec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    m_body->offset = btTransform(principal, centre);
    // The order matters: the children are placed with the new offset, then the body gets its mass
    // and returns to the world, and last the pose is restored through the new offset.
    rebuildCompound();
    applyMassToBody();
    setGlobalPose(pose);
    return true;
}

// The body's transform is the pose times the offset, so the inverse offset takes it back.
NxMat34 NxActor::getGlobalPose() const
{
    return fromBullet(m_body->rigid->getWorldTransform() * m_body->offset.inverse());
}

// Puts the actor there at once, without a path or a velocity between the two places;
// moveGlobalPose is the way to carry a kinematic actor along.
void NxActor::setGlobalPose(const NxMat34& pose)
{
    const btTransform body = toBullet(pose) * m_body->offset;
    m_body->rigid->setWorldTransform(body);
    // The interpolation and motion state transforms are set as well, or Bullet could still use the
    // old place when it blends poses or reads a kinematic body's target.
    m_body->rigid->setInterpolationWorldTransform(body);
    m_body->motion.setWorldTransform(body);
    // Contacts are looked for by bounding box, and a box left at the old place would miss them.
    if (m_body->inWorld)
        m_scene.world().world.updateSingleAabb(m_body->rigid.get());
    // wakeUp passes over kinematic actors, so they are woken separately.
    if (m_kinematic)
        wakeKinematic();
    wakeUp();
}

// Sets only the motion state, the target that Bullet reads for a kinematic body at the next step
// and derives its velocity from. Until then getGlobalPose still answers the old place.
void NxActor::moveGlobalPose(const NxMat34& pose)
{
    if (!m_kinematic) {
        m_scene.getPhysicsSDK().reportError(NXE_INVALID_OPERATION, "moveGlobalPose: the actor is not kinematic");
        return;
    }
    const btTransform target = toBullet(pose) * m_body->offset;
    btTransform before;
    m_body->motion.getWorldTransform(before);
    m_body->motion.setWorldTransform(target);
    // What hangs on a moving kinematic actor follows it, asleep or not, and
    // what touches it is woken by it.
    if (!(before == target)) {
        wakeKinematic();
        m_scene.wakeJointedTo(*this);
    }
}

void NxActor::wakeKinematic()
{
    m_body->rigid->forceActivationState(ACTIVE_TAG);
    m_body->rigid->setDeactivationTime(0.0f);
}

void NxActor::settleKinematic()
{
    // Bullet has given the body this step's velocity from its target; one
    // that stays put sleeps at the step's end (Bullet adds the step to the
    // clock set here), and while it sleeps it wakes nothing it touches.
    btRigidBody& rigid = *m_body->rigid;
    // A sleeper is left as it is; wakeKinematic is what brings it back.
    if (rigid.getActivationState() == ISLAND_SLEEPING)
        return;
    const bool still = rigid.getLinearVelocity().isZero() && rigid.getAngularVelocity().isZero();
    rigid.setDeactivationTime(still ? gDeactivationTime : 0.0f);
}

// The body's origin is the centre of mass, so no offset is applied.
NxVec3 NxActor::getCMassGlobalPosition() const { return fromBullet(m_body->rigid->getWorldTransform().getOrigin()); }

NxVec3 NxActor::getLinearVelocity() const { return fromBullet(m_body->rigid->getLinearVelocity()); }
NxVec3 NxActor::getAngularVelocity() const { return fromBullet(m_body->rigid->getAngularVelocity()); }

void NxActor::setLinearVelocity(const NxVec3& v)
{
    // The velocity of a static or kinematic actor is not the caller's to set, so the call does
    // nothing.
    if (!m_dynamic || m_kinematic)
        return;
    m_body->rigid->setLinearVelocity(toBullet(v));
    wakeUp();
}

void NxActor::setAngularVelocity(const NxVec3& v)
{
    if (!m_dynamic || m_kinematic)
        return;
    m_body->rigid->setAngularVelocity(toBullet(v));
    wakeUp();
}

// Acts at the centre of mass and so gives no spin. Bullet gathers forces until they are cleared
// after stepping. Without `wake`, a sleeping body is not woken by the call.
void NxActor::addForce(const NxVec3& force, NxForceMode, bool wake)
{
    if (!m_dynamic || m_kinematic)
        return;
    m_body->rigid->applyCentralForce(toBullet(force));
    if (wake)
        wakeUp();
}

// The torque is given about the world's axes, not the actor's, and gathers as forces do.
void NxActor::addTorque(const NxVec3& torque, NxForceMode, bool wake)
{
    if (!m_dynamic || m_kinematic)
        return;
    m_body->rigid->applyTorque(toBullet(torque));
    if (wake)
        wakeUp();
}

// The counter is the time the body must stay slow before it may sleep; a negative one counts as 0.
void NxActor::wakeUp(float counter)
{
    if (!m_dynamic || m_kinematic)
        return;
    m_body->rigid->activate(true);
    m_wakeCounter = std::max(0.0f, counter);
}

bool NxActor::isSleeping() const
{
    return m_dynamic && !m_kinematic && m_body->rigid->getActivationState() == ISLAND_SLEEPING;
}

// Run once per step for a body. With a counter of 0.05 and steps of 0.02 a slow body counts 0.03,
// 0.01, 0, and only the third step lets Bullet put it to sleep.
void NxActor::countDownToSleep(float step, float linear, float angular)
{
    btRigidBody& rigid = *m_body->rigid;
    if (rigid.getActivationState() == ISLAND_SLEEPING)
        return;
    const bool slow = rigid.getLinearVelocity().length2() < linear * linear &&
                      rigid.getAngularVelocity().length2() < angular * angular;
    // Fast motion lifts the counter to at least NxSleepInterval but does not shorten a longer one
    // given to wakeUp.
    m_wakeCounter = slow ? std::max(0.0f, m_wakeCounter - step) : std::max(m_wakeCounter, NxSleepInterval);
    // Bullet judges slowness by its own thresholds, so it is given the same limits as the test
    // above.
    rigid.setSleepingThresholds(linear, angular);
    // Bullet adds this step to the body's clock when it stays slow and lets
    // it sleep beyond gDeactivationTime: only a run-out counter gets there.
    rigid.setDeactivationTime(m_wakeCounter > 0.0f ? 0.0f : gDeactivationTime);
}

// Only a dynamic actor that is not yet kinematic is changed. The velocities are cleared on the
// Bullet body itself, so that the old motion does not carry over.
void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    if (flag != NX_BF_KINEMATIC || !m_dynamic || m_kinematic)
        return;
    const NxMat34 pose = getGlobalPose();
    m_kinematic = true;
    m_body->rigid->setLinearVelocity(btVector3(0, 0, 0));
    m_body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    applyMassToBody();
    setGlobalPose(pose);
}

// m_mass and m_inertia were kept while the actor was kinematic, so applyMassToBody can give them
// back. The final setGlobalPose also wakes the actor, which is dynamic again by then.
void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (flag != NX_BF_KINEMATIC || !m_kinematic)
        return;
    const NxMat34 pose = getGlobalPose();
    m_kinematic = false;
    applyMassToBody();
    setGlobalPose(pose);
}

bool NxActor::readBodyFlag(NxBodyFlag flag) const { return flag == NX_BF_KINEMATIC && m_kinematic; }

void NxActor::raiseActorFlag(NxActorFlag flag)
{
    m_actorFlags |= unsigned(flag);
    readdToWorld(); // the broadphase asks the filter again
}

void NxActor::setSolverIterationCount(unsigned count)
{
    // At least one iteration is kept, so 0 becomes 1. The scene is then told to bring its own
    // count up to date.
    m_solverIterations = std::max(1u, count);
    m_scene.updateSolverIterations();
}

bool NxActor::hasContinuousCollision() const { return m_body->continuous; }
