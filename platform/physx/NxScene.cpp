/*
 * Runs rigid-body scenes with an Nx-style interface on top of Bullet. An SDK object owns its
 * scenes, and each scene owns its actors, joints, materials and one Bullet world wrapper. A
 * simulate call becomes one Bullet step: a pre-tick hook handles kinematic bodies, sleep, damping
 * and joints, Bullet solves, and a post-tick hook sweeps the fast bodies. During the step Bullet
 * calls back into the pair filter and the material combiner, which find their actor through the
 * collision object's user pointer. Releasing an actor must therefore clear the filter and the
 * joints before the actor is destroyed.
 */
#include "platform/physx/NxBullet.h"

#include <algorithm>

btVector3 toBullet(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
NxVec3 fromBullet(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }

// Both sides store the rotation by rows, so the elements are passed in order without a transpose.
// Swapping r and c in either direction would invert each rotation.
btTransform toBullet(const NxMat34& pose)
{
    const float(&m)[3][3] = pose.M.m;
    const btMatrix3x3 basis(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    return btTransform(basis, toBullet(pose.t));
}

NxMat34 fromBullet(const btTransform& transform)
{
    NxMat34 pose;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.M.m[r][c] = basis[r][c];
    pose.t = fromBullet(transform.getOrigin());
    return pose;
}

namespace {

// Gives null for a proxy without a collision object and for an object that has no actor as its
// user pointer; callers must handle both.
const NxActor* actorOf(const btBroadphaseProxy* proxy)
{
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const NxActor*>(object->getUserPointer()) : nullptr;
}

/// Per-shape materials: the two sides' restitutions and dynamic frictions
/// multiply. A compound's child index arrives as the contact's index.
float combined(const btCollisionObjectWrapper* wrapper, int childIndex, bool restitution)
{
    const auto* actor = static_cast<const NxActor*>(wrapper->getCollisionObject()->getUserPointer());
    // The index must name a shape of the actor, so the compound's children have to keep the order
    // of the actor's shapes. An index of -1 or one past the end gets a restitution of 0 and a
    // friction of 0.5.
    if (!actor || childIndex < 0 || unsigned(childIndex) >= actor->getNbShapes())
        return restitution ? 0.0f : 0.5f;
    const NxMaterial* material = actor->getScene().getMaterialFromIndex(actor->getShape(unsigned(childIndex)).getMaterial());
    // A shape holds only a material index, so its material may have been released since. The
    // scene's material 0 then stands in; it cannot be released, so the pointer is valid from here
    // on.
    if (!material)
        material = actor->getScene().getMaterialFromIndex(0);
    return restitution ? material->description().restitution : material->description().dynamicFriction;
}

/// A contact's resistance to rolling and spinning: the lever (in metres,
/// per unit of friction) over which its normal force resists the turn.
constexpr float RollingLever = 0.02f;

// Bullet calls this as a contact point is added, and only where one of the objects carries its
// custom material callback flag. The values written here replace the ones Bullet combined itself.
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                      const btCollisionObjectWrapper* wrapper1, int, int index1)
{
    point.m_combinedFriction = combined(wrapper0, index0, false) * combined(wrapper1, index1, false);
    point.m_combinedRestitution = combined(wrapper0, index0, true) * combined(wrapper1, index1, true);
    const auto* actor = static_cast<const NxActor*>(wrapper0->getCollisionObject()->getUserPointer());
    const float unitsPerMetre = actor ? actor->getScene().unitsPerMetre() : 1.0f;
    // The lever is a length, so it is scaled to the scene's unit. Two frictions of 0.5 combine to
    // 0.25, which gives 0.02 * 1 * 0.25 = 0.005 in a scene in metres and 0.5 in one with 100 units
    // to the metre.
    point.m_combinedRollingFriction = RollingLever * unitsPerMetre * point.m_combinedFriction;
    point.m_combinedSpinningFriction = point.m_combinedRollingFriction;
    return true;
}

void preTickCallback(btDynamicsWorld* world, btScalar step)
{
    // The world's user info is the NxSceneWorld that registered the callback. Its hooks are empty
    // until the scene's constructor sets them.
    auto* owner = static_cast<NxSceneWorld*>(world->getWorldUserInfo());
    if (owner && owner->preTick)
        owner->preTick(step);
}

void postTickCallback(btDynamicsWorld* world, btScalar step)
{
    auto* owner = static_cast<NxSceneWorld*>(world->getWorldUserInfo());
    if (owner && owner->postTick)
        owner->postTick(step);
}

/// The nearest hit of a sweep other than the moving body itself and the
/// pairs the filter keeps apart.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btCollisionObject* self, const NxPairFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_self(self), m_filter(filter)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Only what stands still during the step or is led along a path
        // (static and kinematic bodies): a moving body is already where it
        // ends the step, so a sweep against it would stop bodies that fall
        // together (a ragdoll's limbs) on one another.
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == m_self || !other->hasContactResponse() || !other->isStaticOrKinematicObject())
            return false;
        // The sweep applies the same rules as the broadphase, so a body is not stopped by an actor
        // whose pair with it is ignored. The casts are there because the filter takes non-const
        // proxies.
        return m_filter.needBroadphaseCollision(proxy, const_cast<btCollisionObject*>(m_self)->getBroadphaseHandle());
    }
    const btCollisionObject* m_self;
    const NxPairFilter& m_filter;
};

/// Bullet sweeps only convex bodies; an actor is a compound, so the layer
/// sweeps a sphere of the body's swept radius along the step itself and
/// stops the body at the first static or kinematic body it hits; the next
/// step's contact takes it from there.
void sweepContinuousBody(NxSceneWorld& owner, btRigidBody& rigid, const btTransform& before)
{
    // This runs after Bullet has integrated the step, so the world transform is already the end
    // pose, while `before` was taken in the pre-tick.
    const btTransform after = rigid.getWorldTransform();
    const btVector3 motion = after.getOrigin() - before.getOrigin();
    // Both sides are squared lengths. A body that moved no further than its threshold is left to
    // ordinary contacts, which spares the sweep.
    if (motion.length2() <= rigid.getCcdSquareMotionThreshold())
        return;
    btSphereShape sphere(rigid.getCcdSweptSphereRadius());
    SweepCallback hit(&rigid, owner.filter, before.getOrigin(), after.getOrigin());
    hit.m_collisionFilterGroup = rigid.getBroadphaseHandle()->m_collisionFilterGroup;
    hit.m_collisionFilterMask = rigid.getBroadphaseHandle()->m_collisionFilterMask;
    btTransform from(btMatrix3x3::getIdentity(), before.getOrigin());
    btTransform to(btMatrix3x3::getIdentity(), after.getOrigin());
    owner.world.convexSweepTest(&sphere, from, to, hit);
    if (!hit.hasHit() || hit.m_closestHitFraction >= 1.0f)
        return;
    btTransform stopped = after;
    // Only the position is pulled back; the rotation and the velocity stay as the step left them.
    // With a start at x = 0, a motion of 4 and a hit at fraction 0.25, the body stops at x = 1.
    stopped.setOrigin(before.getOrigin() + motion * hit.m_closestHitFraction);
    rigid.setWorldTransform(stopped);
    // Bullet derives the motion state's pose from the interpolation transform once the step is
    // over. If that kept the unswept pose, it would overwrite the stopped one.
    rigid.setInterpolationWorldTransform(stopped);
    if (rigid.getMotionState())
        rigid.getMotionState()->setWorldTransform(stopped);
}

bool g_failNextCreation = false;

} // namespace

bool NxPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    // Each side's group must be in the other's mask; one direction alone is not enough.
    const bool groups = (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
                        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    if (!groups)
        return false;
    const NxActor* a = actorOf(proxy0);
    const NxActor* b = actorOf(proxy1);
    // Objects without an actor have no flags and no ignored pairs, so the groups alone decide for
    // them.
    if (!a || !b)
        return true;
    if (a->readActorFlag(NX_AF_DISABLE_COLLISION) || b->readActorFlag(NX_AF_DISABLE_COLLISION))
        return false;
    return !ignores(a, b);
}

void NxPairFilter::ignore(const NxActor* a, const NxActor* b, bool on)
{
    if (on)
        m_ignored.insert(key(a, b));
    else
        m_ignored.erase(key(a, b));
}

// Pairs are held by address. An entry left behind could later match a new actor allocated at the
// same address and silently switch off its collisions.
void NxPairFilter::forget(const NxActor* actor)
{
    for (auto it = m_ignored.begin(); it != m_ignored.end();)
        it = (it->first == actor || it->second == actor) ? m_ignored.erase(it) : std::next(it);
}

NxSceneWorld::NxSceneWorld()
{
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setInternalTickCallback(preTickCallback, this, true);
    world.setInternalTickCallback(postTickCallback, this, false);
    // Penetration is always recovered by split impulses, which move bodies
    // apart without adding velocity: a bounce keeps its restitution.
    world.getSolverInfo().m_splitImpulse = 1;
    // Bullet uses the split impulse for contacts whose distance is not above this threshold. Its
    // default is slightly negative and would leave shallow overlaps to be corrected through
    // velocity.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    // This hook is one global for the whole process, not one per world. Each scene may set it
    // again, since the function keeps no state and finds its scene through the actor.
    gContactAddedCallback = combineMaterials;
}

NxSceneWorld::~NxSceneWorld() = default;

// Scene ----------------------------------------------------------------------

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_sdk(sdk), m_gravity(desc.gravity), m_world(std::make_unique<NxSceneWorld>())
{
    m_world->world.setGravity(toBullet(desc.gravity));
    // Slot 0 holds the default material and must exist before any shape is looked up, as it is the
    // fallback for unknown indices.
    m_materials.push_back(std::unique_ptr<NxMaterial>(new NxMaterial(0, NxMaterialDesc())));
    // The SDK's sleep thresholds are in metres; the scene's gravity tells
    // its length unit (|g| / 9.81 units to the metre; none: metres).
    const float gravity = toBullet(desc.gravity).length();
    // A gravity of length 981 gives 100 units to the metre, so the linear sleep threshold below
    // becomes 100 times as large.
    m_unitsPerMetre = gravity > 0.0f ? gravity / 9.81f : 1.0f;
    m_sleepLinearVelocity = NxSleepLinearVelocity * m_unitsPerMetre;
    m_world->preTick = [this](float step) {
        for (const std::unique_ptr<NxActor>& actor : m_actors) {
            if (!actor->isDynamic())
                continue;
            // Kinematic bodies skip sleep and damping. They also record no start pose, which is
            // why the post-tick must leave them out too.
            if (actor->readBodyFlag(NX_BF_KINEMATIC)) {
                actor->settleKinematic();
                continue;
            }
            actor->countDownToSleep(step, m_sleepLinearVelocity, NxSleepAngularVelocity);
            btRigidBody& rigid = *actor->body().rigid;
            // Dividing, rather than subtracting a share, keeps the velocity's direction however
            // large damping times step becomes. A speed of 10 with damping 15 and a step of 1/60
            // gives 10 / 1.25 = 8.
            if (actor->getLinearDamping() > 0.0f)
                rigid.setLinearVelocity(rigid.getLinearVelocity() / (1.0f + actor->getLinearDamping() * step));
            if (actor->getAngularDamping() > 0.0f)
                rigid.setAngularVelocity(rigid.getAngularVelocity() / (1.0f + actor->getAngularDamping() * step));
            // The sweep after the step starts from this pose, so it has to be stored before Bullet
            // moves the body.
            actor->body().before = rigid.getWorldTransform();
        }
        // Runs after the loop, when the velocities of all dynamic actors have been damped for this
        // step.
        prepareJoints(step);
    };
    m_world->postTick = [this](float) {
        for (const std::unique_ptr<NxActor>& actor : m_actors)
            if (actor->hasContinuousCollision() && actor->isDynamic() && !actor->readBodyFlag(NX_BF_KINEMATIC) &&
                actor->body().inWorld)
                sweepContinuousBody(*m_world, *actor->body().rigid, actor->body().before);
    };
}

NxScene::~NxScene()
{
    // Joints and actors leave the world before it goes.
    m_joints.clear();
    m_actors.clear();
}

void NxScene::setTiming(float maxTimestep, unsigned maxIterations, NxTimeStepMethod)
{
    m_maxTimestep = maxTimestep;
    m_maxIterations = maxIterations;
}

void NxScene::simulate(float elapsedTime)
{
    if (elapsedTime <= 0.0f)
        return;
    // With 0 as the substep limit Bullet takes a single step of exactly the elapsed time instead
    // of cutting it into fixed ones. Both tick hooks therefore run once, with that same length.
    m_world->world.stepSimulation(elapsedTime, 0);
}

// The step has finished by the time simulate returns, so there is nothing to wait for and the
// status and blocking arguments have no effect.
bool NxScene::fetchResults(NxSimulationStatus, bool, std::uint32_t* errorState)
{
    if (errorState)
        *errorState = 0;
    return true;
}

// The descriptor is checked before anything is built, and the new actor joins the scene's list
// only at the end. Every failure returns null and leaves the list unchanged. The scene owns the
// result, and the pointer stays valid until the actor is released or the scene is destroyed.
NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (desc.shapes.empty()) {
        m_sdk.reportError(NXE_INVALID_PARAMETER, "createActor: the actor descriptor has no shape");
        return nullptr;
    }
    for (const NxShapeDesc* shape : desc.shapes)
        if (!shape) {
            m_sdk.reportError(NXE_INVALID_PARAMETER, "createActor: the actor descriptor holds a null shape");
            return nullptr;
        }
    // Held by a unique_ptr, so an early return for a refused shape or mass destroys the half-built
    // actor.
    std::unique_ptr<NxActor> actor(new NxActor(*this, desc));
    for (const NxShapeDesc* shape : desc.shapes)
        if (!actor->addShape(*shape))
            return nullptr;
    actor->m_dynamic = desc.body != nullptr;
    if (actor->m_dynamic) {
        // A density of zero or less counts as not given and becomes 1; the body's mass is passed
        // along with it.
        const float density = desc.density > 0.0f ? desc.density : 1.0f;
        if (!actor->updateMassFromShapes(density, desc.body->mass))
            return nullptr;
        if (desc.body->flags & NX_BF_KINEMATIC)
            actor->raiseBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(desc.body->linearVelocity);
        actor->setAngularVelocity(desc.body->angularVelocity);
    } else {
        actor->rebuildCompound();
        actor->applyMassToBody();
    }
    actor->setGlobalPose(desc.globalPose);
    m_actors.push_back(std::move(actor));
    updateSolverIterations();
    return m_actors.back().get();
}

// The filter entries and joints that refer to the actor go first, because the erase destroys it.
// The caller's reference is dangling afterwards.
void NxScene::releaseActor(NxActor& actor)
{
    const auto it = std::find_if(m_actors.begin(), m_actors.end(),
                                 [&](const std::unique_ptr<NxActor>& held) { return held.get() == &actor; });
    if (it == m_actors.end()) {
        m_sdk.reportError(NXE_INVALID_OPERATION, "releaseActor: the actor is not in this scene");
        return;
    }
    m_world->filter.forget(&actor);
    detachJoints(actor);
    m_actors.erase(it);
    updateSolverIterations();
}

// Takes the lowest free slot from 1 upwards, so released indices are used again: with slots 0, 1
// and 3 filled, the new material gets index 2. A shape that still holds index 2 then uses the new
// material.
NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    std::size_t index = 1;
    while (index < m_materials.size() && m_materials[index])
        ++index;
    // Indices are 16 bits wide, so 65535 is the last one; a larger one would wrap around in the
    // cast below.
    if (index > 0xFFFF) {
        m_sdk.reportError(NXE_OUT_OF_MEMORY, "createMaterial: every material index is taken");
        return nullptr;
    }
    if (index == m_materials.size())
        m_materials.emplace_back();
    m_materials[index].reset(new NxMaterial(std::uint16_t(index), desc));
    return m_materials[index].get();
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const std::uint16_t index = material.getMaterialIndex();
    // Comparing the address as well as the index turns away a material of another scene that
    // happens to have the same index.
    if (index == 0 || index >= m_materials.size() || m_materials[index].get() != &material) {
        m_sdk.reportError(NXE_INVALID_OPERATION, "releaseMaterial: not a released-able material of this scene");
        return;
    }
    // The slot is emptied, not erased, because moving the later materials down would change the
    // indices that shapes hold.
    m_materials[index].reset();
}

NxMaterial* NxScene::getMaterialFromIndex(std::uint16_t index) const
{
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

// Skips emptied slots but counts the default material, so the result is at least 1.
unsigned NxScene::getNbMaterials() const
{
    return unsigned(std::count_if(m_materials.begin(), m_materials.end(),
                                  [](const std::unique_ptr<NxMaterial>& m) { return m != nullptr; }));
}

void NxScene::setActorPairFlags(NxActor& a, NxActor& b, unsigned flags)
{
    const bool ignore = (flags & NX_IGNORE_PAIR) != 0;
    m_world->filter.ignore(&a, &b, ignore);
    // The handles are null while a body is not in the world; there is then no overlapping pair to
    // remove, and the filter entry alone takes effect.
    btBroadphaseProxy* proxyA = a.body().rigid->getBroadphaseHandle();
    btBroadphaseProxy* proxyB = b.body().rigid->getBroadphaseHandle();
    // A pair already in contact is dropped now, not at its next separation.
    if (ignore && proxyA && proxyB)
        m_world->world.getPairCache()->removeOverlappingPair(proxyA, proxyB, &m_world->dispatcher);
}

unsigned NxScene::getActorPairFlags(NxActor& a, NxActor& b) const
{
    return m_world->filter.ignores(&a, &b) ? unsigned(NX_IGNORE_PAIR) : 0u;
}

// Bullet has one iteration count for the whole world, so the most demanding actor sets it for all:
// counts of 4, 4 and 8 give 8. Without actors, or if all ask for 0, it is 10. It has to run again
// whenever an actor is added or removed.
void NxScene::updateSolverIterations()
{
    unsigned most = 0;
    for (const std::unique_ptr<NxActor>& actor : m_actors)
        most = std::max(most, actor->getSolverIterationCount());
    m_world->world.getSolverInfo().m_numIterations = int(most > 0 ? most : 10);
}

// SDK --------------------------------------------------------------------------

NxPhysicsSDK::NxPhysicsSDK(NxUserOutputStream* stream, const NxPhysicsSDKDesc& desc) : m_stream(stream), m_desc(desc)
{
    m_parameters[NX_SKIN_WIDTH] = 0.025f;
    m_parameters[NX_VISUALIZATION_SCALE] = 0.0f;
}

NxPhysicsSDK::~NxPhysicsSDK() = default;

bool NxPhysicsSDK::setParameter(NxParameter parameter, float value)
{
    // The parameter indexes the array directly, so both ends are checked.
    if (int(parameter) < 0 || parameter >= NX_PARAMS_NUM_VALUES) {
        reportError(NXE_INVALID_PARAMETER, "setParameter: unknown parameter");
        return false;
    }
    m_parameters[parameter] = value;
    return true;
}

// An unknown parameter reads as 0 and, unlike in setParameter, reports no error.
float NxPhysicsSDK::getParameter(NxParameter parameter) const
{
    return (int(parameter) < 0 || parameter >= NX_PARAMS_NUM_VALUES) ? 0.0f : m_parameters[parameter];
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    m_scenes.push_back(std::unique_ptr<NxScene>(new NxScene(*this, desc)));
    return m_scenes.back().get();
}

// Erasing the entry destroys the scene with its joints and actors, so pointers to any of them end
// here.
void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    const auto it = std::find_if(m_scenes.begin(), m_scenes.end(),
                                 [&](const std::unique_ptr<NxScene>& held) { return held.get() == &scene; });
    if (it == m_scenes.end()) {
        reportError(NXE_INVALID_OPERATION, "releaseScene: the scene is not of this SDK");
        return;
    }
    m_scenes.erase(it);
}

void NxPhysicsSDK::reportError(NxErrorCode code, const char* message) const
{
    if (m_stream)
        m_stream->reportError(code, message, __FILE__, __LINE__);
}

void NxPhysicsSDK::failNextCreation(bool fail) { g_failNextCreation = fail; }

NxPhysicsSDK* NxCreatePhysicsSDK(unsigned version, void* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc, int* errorCode)
{
    // Only the top byte of the version has to match: 0x02080100 and 0x02040000 both give 2. Custom
    // allocators are not supported, so a non-null one is refused.
    const bool refused = g_failNextCreation || (version >> 24) != (NX_PHYSICS_SDK_VERSION >> 24) || allocator;
    // Cleared whatever the outcome, so a requested failure affects one call only.
    g_failNextCreation = false;
    if (errorCode)
        *errorCode = refused ? 1 : 0;
    // The caller owns the SDK and gives it back through NxReleasePhysicsSDK.
    return refused ? nullptr : new NxPhysicsSDK(stream, desc);
}

// Destroys the scenes the SDK still holds as well; a null pointer does nothing.
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk) { delete sdk; }
