#pragma once
/// \file
/// The rigid-body layer the simulation calls: an SDK object, scenes, actors
/// made of box, capsule and sphere shapes, materials, pair flags, forces and
/// kinematic targets, on Bullet (single precision). Nothing of Bullet shows
/// here; the simulation includes only this header.
///
/// Conventions:
/// - Poses are column-vector: world = M·p + t; the rotation's columns are
///   the local axes.
/// - One scene is one Bullet dynamics world; `simulate(dt)` is one
///   synchronous step of dt (`fetchResults` has nothing left to wait for).
///   There is no ground: a floor is a kinematic actor.
/// - An actor is one rigid body on a compound of its shapes. Bullet keeps
///   the body at its centre of mass on its principal axes; the layer keeps
///   the offset and answers the actor's own pose (body × offset⁻¹).
/// - Mass and inertia are the layer's: a shape's mass is its own `mass`
///   when > 0, else its density × volume when its density > 0, else the
///   given density × volume; capsules get a capsule's inertia. A capsule
///   lies along its local y axis, `height` being the distance between the
///   centres of its two caps.
/// - Kinematic actors (body flag 128) have mass 0 in Bullet, their stored
///   mass is given back when the flag is cleared; `moveGlobalPose` sets the
///   target the body reaches at the start of the next step.
/// - Damping: Bullet's own is kept at 0 (it clamps to [0, 1]); before each
///   step the layer scales linear and angular velocities by 1 / (1 + c·dt)
///   for the actor's coefficient c ≥ 0.
/// - Materials are per shape and combine by multiplying the two sides'
///   restitutions and dynamic frictions. Static friction and the
///   strong-friction flag are stored and not used (Bullet has one friction).
///   The skin width is stored and not used (it is not Bullet's margin).
///   Contacts resist rolling and spinning (which the SDK's materials do
///   not name): a torque up to the normal force times a lever of 2 cm per
///   unit of combined friction (0.5 cm at the default frictions), so that a
///   capsule lying on the floor does not roll about its axis for ever,
///   dragging the limbs jointed to it along.
/// - Continuous collision (SDK parameter 8 = 1) is given to dynamic actors
///   made while it is on. The solver runs as many iterations as the largest
///   count any actor of the scene asked for.
/// - Sleeping, as the SDK's: a dynamic actor whose linear speed stays below
///   `NxSleepLinearVelocity` (0.15 m/s, scaled to the scene's units: its
///   gravity's magnitude over 9.81 is taken as units per metre, metres when
///   there is no gravity) and whose angular speed stays below
///   `NxSleepAngularVelocity` (0.14 rad/s) counts its wake counter down;
///   faster, the counter is at least `NxSleepInterval` (0.4 s). When every
///   counter of the actors touching or jointed to each other has run out,
///   they sleep together (Bullet's islands) until something wakes one:
///   `wakeUp(counter)` (which sets the counter), a force, torque, velocity
///   or pose given to it, a contact with a moving body, or one of its
///   joints' drive target or kinematic actor moving. A kinematic actor
///   that stays put sleeps too, so that what rests on it (a floor made
///   kinematic) can sleep; moved to another pose it wakes, and so does what
///   touches it.
/// - Errors (bad descriptors, released objects, an exhausted material
///   index) go to the SDK's output stream and the call does nothing.
///
/// Ownership: the SDK owns its scenes, a scene its actors and materials, an
/// actor its shapes; descriptors belong to the caller and are copied.
/// Single-threaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The SDK's sleep thresholds (see the file comment).
inline constexpr float NxSleepLinearVelocity = 0.15f;
inline constexpr float NxSleepAngularVelocity = 0.14f;
inline constexpr float NxSleepInterval = 0.4f;

// Values ------------------------------------------------------------------

struct NxVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    NxVec3() = default;
    NxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
};

/// A quaternion; `setWXYZ` takes the scalar first.
struct NxQuat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    void setWXYZ(float aw, float ax, float ay, float az)
    {
        w = aw;
        x = ax;
        y = ay;
        z = az;
    }
};

/// A 3×3 rotation, m[row][column]; identity by default.
struct NxMat33 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NxVec3 getColumn(int c) const { return NxVec3(m[0][c], m[1][c], m[2][c]); }
    void setColumn(int c, const NxVec3& v)
    {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
    }
};

struct NxMat34 {
    NxMat33 M;
    NxVec3 t;
};

// Enumerations ------------------------------------------------------------

enum NxShapeType { NX_SHAPE_SPHERE, NX_SHAPE_BOX, NX_SHAPE_CAPSULE };
enum NxParameter { NX_SKIN_WIDTH = 1, NX_CONTINUOUS_CD = 8, NX_VISUALIZATION_SCALE = 9, NX_PARAMS_NUM_VALUES = 16 };
enum NxBodyFlag { NX_BF_KINEMATIC = 128 };
enum NxActorFlag { NX_AF_DISABLE_COLLISION = 1 };
enum NxContactPairFlag { NX_IGNORE_PAIR = 1 };
enum NxForceMode { NX_FORCE = 0 };
enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };
enum NxMaterialFlag { NX_MF_DISABLE_STRONG_FRICTION = 0x20 };
enum NxTimeStepMethod { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1 };
enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = 1 };
enum NxAssertResponse { NX_AR_CONTINUE = 0, NX_AR_IGNORE = 1, NX_AR_BREAKPOINT = 2 };
enum NxErrorCode { NXE_NO_ERROR = 0, NXE_INVALID_PARAMETER = 1, NXE_INVALID_OPERATION = 2, NXE_OUT_OF_MEMORY = 3 };

/// The SDK version the caller was written for (2.8.1).
inline constexpr unsigned NX_PHYSICS_SDK_VERSION = 0x2080100;

// Descriptors ---------------------------------------------------------------

struct NxShapeDesc {
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
    virtual ~NxShapeDesc() = default;
    NxShapeType type;
    NxMat34 localPose;
    float skinWidth = -1.0f;
    float density = 1.0f;
    float mass = -1.0f;
    std::uint16_t materialIndex = 0;
};

/// `dimensions` are half extents.
struct NxBoxShapeDesc : NxShapeDesc {
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    NxVec3 dimensions{1.0f, 1.0f, 1.0f};
};

struct NxCapsuleShapeDesc : NxShapeDesc {
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    float radius = 1.0f;
    float height = 1.0f;
};

struct NxSphereShapeDesc : NxShapeDesc {
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    float radius = 1.0f;
};

struct NxBodyDesc {
    void setToDefault() { *this = NxBodyDesc(); }
    float mass = 0.0f;
    NxVec3 linearVelocity, angularVelocity;
    float linearDamping = 0.0f, angularDamping = 0.05f;
    unsigned flags = 0;
    unsigned solverIterationCount = 4;
};

/// Without a body the actor is static. `shapes` are read, not owned.
struct NxActorDesc {
    std::vector<NxShapeDesc*> shapes;
    NxBodyDesc* body = nullptr;
    float density = 0.0f;
    NxMat34 globalPose;
    unsigned flags = 0;
    /// Copied by the actor; null for none.
    const char* name = nullptr;
};

struct NxMaterialDesc {
    float restitution = 0.0f;
    float staticFriction = 0.5f;
    float dynamicFriction = 0.5f;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    unsigned flags = 0;
};

struct NxSceneDesc {
    NxVec3 gravity;
};

struct NxPhysicsSDKDesc {
    unsigned hwPageSize = 65536;
    unsigned hwPageMaxCount = 256;
    unsigned hwConvexMaxCount = 2048;
    unsigned cookerThreadMask = 0;
    unsigned flags = 0;
};

class NxActor;

/// Motions of a six-degree-of-freedom joint's axes.
enum NxD6JointMotion { NX_D6JOINT_MOTION_LOCKED = 0, NX_D6JOINT_MOTION_LIMITED = 1, NX_D6JOINT_MOTION_FREE = 2 };
/// Drive type bits: 1 drives towards the drive orientation (spring and
/// damping), 2 towards the drive velocity (damping only).
enum NxD6JointDriveType { NX_D6JOINT_DRIVE_POSITION = 1, NX_D6JOINT_DRIVE_VELOCITY = 2 };
enum NxD6JointFlag { NX_D6JOINT_SLERP_DRIVE = 1 };
enum NxJointProjectionMode { NX_JPM_NONE = 0, NX_JPM_POINT_MINDIST = 1 };

/// One side of a soft limit: an angle, a bounce, and a spring and damping
/// that make it soft when the spring is > 0.
struct NxJointLimitSoftDesc {
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct NxJointLimitSoftPairDesc {
    NxJointLimitSoftDesc low, high;
};

struct NxJointDriveDesc {
    unsigned driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
};

/// A six-degree-of-freedom joint. Each actor's joint frame is (axis,
/// normal, axis × normal) at the anchor, in the actor's frame; the twist
/// turns about the axis (x), swing 1 about the normal (y), swing 2 about the
/// binormal (z): actor 1's frame relative to actor 0's is
/// Rz(swing 2)·Ry(swing 1)·Rx(twist), the twist turning first.
struct NxD6JointDesc {
    void setToDefault() { *this = NxD6JointDesc(); }
    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localAnchor[2];
    NxVec3 localAxis[2] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
    NxVec3 localNormal[2] = {NxVec3(1, 0, 0), NxVec3(1, 0, 0)};
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
                    zMotion = NX_D6JOINT_MOTION_FREE;
    NxD6JointMotion swing1Motion = NX_D6JOINT_MOTION_FREE, swing2Motion = NX_D6JOINT_MOTION_FREE,
                    twistMotion = NX_D6JOINT_MOTION_FREE;
    /// Swing limits are symmetric: [−value, value].
    NxJointLimitSoftDesc swing1Limit, swing2Limit;
    NxJointLimitSoftPairDesc twistLimit;
    NxJointDriveDesc swingDrive, twistDrive, slerpDrive;
    /// Drives along the joint frame's x, y and z axes (free translation
    /// only): they pull actor 1's anchor onto actor 0's.
    NxJointDriveDesc xDrive, yDrive, zDrive;
    /// The relative rotation the position drives aim for.
    NxQuat driveOrientation;
    unsigned flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    /// 1: drive springs and dampings are accelerations (scaled by the
    /// joint's effective inertia about each axis).
    unsigned useAccelerationSpring = 0;
};

// Callbacks -----------------------------------------------------------------

class NxUserOutputStream {
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// Objects ---------------------------------------------------------------------

class NxActor;
class NxScene;
class NxD6Joint;
struct NxJointBody;
class NxPhysicsSDK;
struct NxSceneWorld;
struct NxActorBody;

class NxMaterial {
public:
    std::uint16_t getMaterialIndex() const { return m_index; }
    const NxMaterialDesc& description() const { return m_desc; }
    void loadFromDesc(const NxMaterialDesc& desc) { m_desc = desc; }

private:
    friend class NxScene;
    NxMaterial(std::uint16_t index, const NxMaterialDesc& desc) : m_index(index), m_desc(desc) {}
    std::uint16_t m_index;
    NxMaterialDesc m_desc;
};

/// One shape of an actor; its description is kept as given.
class NxShape {
public:
    NxShapeType getType() const { return m_desc->type; }
    NxActor& getActor() const { return m_actor; }
    const NxShapeDesc& description() const { return *m_desc; }
    std::uint16_t getMaterial() const { return m_desc->materialIndex; }
    /// The shape's volume and its inertia about its own centre, per unit mass,
    /// on its local axes.
    float volume() const;
    NxVec3 unitInertia() const;

private:
    friend class NxActor;
    NxShape(NxActor& actor, std::unique_ptr<NxShapeDesc> desc) : m_actor(actor), m_desc(std::move(desc)) {}
    NxActor& m_actor;
    std::unique_ptr<NxShapeDesc> m_desc;
};

class NxActor {
public:
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    NxScene& getScene() const { return m_scene; }
    const char* getName() const { return m_name.c_str(); }
    bool isDynamic() const { return m_dynamic; }

    NxMat34 getGlobalPose() const;
    void setGlobalPose(const NxMat34& pose);
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const { return getGlobalPose().M; }
    /// A kinematic actor's target for the next step; an error otherwise.
    void moveGlobalPose(const NxMat34& pose);

    NxShape* createShape(const NxShapeDesc& desc);
    unsigned getNbShapes() const { return unsigned(m_shapes.size()); }
    std::vector<NxShape*> getShapes() const;
    /// Shape i, without the list (the contact callback's path).
    const NxShape& getShape(unsigned i) const { return *m_shapes[i]; }
    void releaseShape(NxShape& shape);

    /// Mass, centre of mass and inertia from the shapes (see the file
    /// comment); a total mass > 0 scales the result to it.
    bool updateMassFromShapes(float density, float totalMass);
    float getMass() const { return m_mass; }
    NxVec3 getMassSpaceInertiaTensor() const { return m_inertia; }
    NxVec3 getCMassGlobalPosition() const;

    void setLinearDamping(float c) { m_linearDamping = c; }
    void setAngularDamping(float c) { m_angularDamping = c; }
    float getLinearDamping() const { return m_linearDamping; }
    float getAngularDamping() const { return m_angularDamping; }
    NxVec3 getLinearVelocity() const;
    NxVec3 getAngularVelocity() const;
    void setLinearVelocity(const NxVec3& v);
    void setAngularVelocity(const NxVec3& v);
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeUp = true);
    /// Wakes a sleeping dynamic actor and keeps it awake for at least
    /// `counter` seconds (the SDK's wake counter).
    void wakeUp(float counter = NxSleepInterval);
    bool isSleeping() const;

    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const;
    void raiseActorFlag(NxActorFlag flag);
    bool readActorFlag(NxActorFlag flag) const { return (m_actorFlags & unsigned(flag)) != 0; }
    void setSolverIterationCount(unsigned count);
    unsigned getSolverIterationCount() const { return m_solverIterations; }

    /// Whether continuous collision was given to the actor.
    bool hasContinuousCollision() const;
    NxActorBody& body() const { return *m_body; }

private:
    friend class NxScene;
    NxActor(NxScene& scene, const NxActorDesc& desc);
    bool addShape(const NxShapeDesc& desc);
    void detachCompound();
    void rebuildCompound();
    void applyMassToBody();
    void readdToWorld();
    /// Before each step: the wake counter counts down while the actor is
    /// slower than the thresholds; it sleeps when it has run out.
    void countDownToSleep(float step, float linear, float angular);
    /// A kinematic actor moved (or placed): awake, it wakes what touches it.
    void wakeKinematic();
    /// Before each step: a kinematic actor that did not move sleeps.
    void settleKinematic();

    NxScene& m_scene;
    std::unique_ptr<NxActorBody> m_body;
    std::string m_name;
    std::vector<std::unique_ptr<NxShape>> m_shapes;
    bool m_dynamic = false;
    bool m_kinematic = false;
    unsigned m_actorFlags = 0;
    unsigned m_solverIterations = 4;
    float m_mass = 0.0f;
    NxVec3 m_inertia;
    float m_linearDamping = 0.0f, m_angularDamping = 0.0f;
    float m_wakeCounter = NxSleepInterval;
    /// The joints in the world this actor belongs to (the scene keeps them).
    std::vector<NxD6Joint*> m_joints;
};

/// A joint between two actors of one scene. The scene owns it.
class NxJoint {
public:
    virtual ~NxJoint() = default;
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;
    /// The joint as a six-degree-of-freedom joint; null for another kind.
    virtual NxD6Joint* isD6Joint() { return nullptr; }

protected:
    NxJoint() = default;
};

/// A six-degree-of-freedom joint on Bullet's generic spring constraint
/// (rotation order XYZ). Translation is locked or free; the jointed actors
/// never touch each other.
///
/// What Bullet cannot give, and how the joint approximates it (measured in
/// the layer's tests, `NxJointTest`):
/// - The elliptical swing cone: with both swings limited, a row of the
///   layer's own (`NxJointRows`) holds the child's twist axis inside the
///   ellipse of the two limits (swing 1 about y, swing 2 about z of the
///   swing's rotation vector), pushing back along the ellipse's normal;
///   each swing's own limit stays as well, the ellipse's bounding box.
/// - Swing 1 beyond ±π/2: it is the middle angle of the order XYZ, which
///   never leaves ±π/2; its limit is held to ±(π/2 − 0.05), away from the
///   order's singular pose.
/// - Twist ranges outside [−π, π] (a low limit above the high one is given
///   a high limit one turn up): the parent's frame is turned about the twist
///   axis by the range's middle, so that the range lies within [−π, π];
///   ranges of a whole turn or more leave the twist free.
/// - Drives: the SDK's are implicit and hold at any stiffness, limited
///   axes included; Bullet's springs are explicit. Every drive (angular and
///   linear, with or without a force limit) is the layer's, set before each
///   step as a backward-Euler spring and damper: where it is stiff for the
///   axis's effective mass, a soft solver row solved with the joint's limits
///   (its impulse capped by the force limit); where it is soft, the
///   row's implicit force computed by the layer, capped likewise (see
///   `placeDrive`). No stiffness, damping or mass makes a drive gain energy;
///   undamped drives lose some (the backward step's damping).
/// - The slerp drive: the same spring and damping on the three axes.
/// - Acceleration springs: stiffness and damping are multiplied by the
///   joint's effective inertia about each axis (a joint with locked
///   translation turns each body about the anchor; linear drives: the two
///   actors' reduced mass), measured every four steps and whenever an
///   actor's mass, shapes or kinematic flag change.
/// - Soft limits: the stop's error reduction and constraint force mixing
///   for the step, from the spring, the damping and the effective inertia.
/// - Solver iterations per actor: the joint iterates as often as the larger
///   count of its two actors.
class NxD6Joint : public NxJoint {
public:
    ~NxD6Joint() override;
    NxD6Joint* isD6Joint() override { return this; }

    void saveToDesc(NxD6JointDesc& desc) const { desc = m_desc; }
    /// Sets frames, limits and drives; a description with other actors or
    /// degenerate frames is refused (reported) and the joint kept.
    void loadFromDesc(const NxD6JointDesc& desc);
    void setDriveOrientation(const NxQuat& orientation);

    /// The relative rotation of actor 1's frame in actor 0's, as the angles
    /// of the order XYZ (twist, swing 1, swing 2), now; a twist range beyond
    /// [−π, π] counts the twist as the range does.
    NxVec3 angles() const;
    NxJointBody& body() const { return *m_body; }

private:
    friend class NxScene;
    NxD6Joint(NxScene& scene, const NxD6JointDesc& desc);
    /// Before each step: frames re-based on the bodies' centres of mass,
    /// springs, soft limits and (with `forces`) the layer's own drive
    /// torques and forces.
    void prepareStep(float step, bool forces = true);
    /// The linear drives' part of it: acceleration springs rescaled, the
    /// force-limited ones' forces applied.
    /// True when a linear drive is still on its way to its target.
    bool prepareLinearDrives(float step, bool forces);
    /// Wakes both actors (those that can move).
    void wakeActors();
    void apply();
    /// Out of the world, for good: an actor of it is released.
    void detach();

    NxScene& m_scene;
    NxD6JointDesc m_desc;
    std::unique_ptr<NxJointBody> m_body;
};

class NxScene {
public:
    ~NxScene();
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    NxPhysicsSDK& getPhysicsSDK() const { return m_sdk; }
    NxVec3 getGravity() const { return m_gravity; }

    void setTiming(float maxTimestep, unsigned maxIterations, NxTimeStepMethod method);
    /// One synchronous step of `elapsedTime`.
    void simulate(float elapsedTime);
    void flushStream() {}
    /// The step is done when simulate returns: always true.
    bool fetchResults(NxSimulationStatus status, bool block = false, std::uint32_t* errorState = nullptr);

    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    unsigned getNbActors() const { return unsigned(m_actors.size()); }

    /// Index 0 is the scene's default material; null when every index of
    /// the 16-bit range is taken.
    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material);
    NxMaterial* getMaterialFromIndex(std::uint16_t index) const;

    /// Null (reported) when an actor is missing, of another scene, both
    /// actors are one, both are static, a translation is not locked or a
    /// frame is degenerate.
    NxJoint* createJoint(const NxD6JointDesc& desc);
    /// A joint whose actor was released is only freed.
    void releaseJoint(NxJoint& joint);
    unsigned getNbJoints() const { return unsigned(m_joints.size()); }
    /// Joints in the world (a released actor's joints leave it).
    int constraintsInWorld() const;
    unsigned getNbMaterials() const;

    /// Flag NX_IGNORE_PAIR keeps the two actors from ever touching; 0 lets
    /// them collide again.
    void setActorPairFlags(NxActor& a, NxActor& b, unsigned flags);
    unsigned getActorPairFlags(NxActor& a, NxActor& b) const;

    NxSceneWorld& world() const { return *m_world; }
    /// Called by actors when their solver count changes.
    void updateSolverIterations();
    /// Wakes the actors of the joints `actor` belongs to (a kinematic
    /// actor moved); the actor's own list of them, not the scene's.
    void wakeJointedTo(const NxActor& actor);
    /// The linear sleep threshold in the scene's units.
    float sleepLinearVelocity() const { return m_sleepLinearVelocity; }
    /// The scene's length unit: |g| / 9.81 units to the metre (1 without gravity).
    float unitsPerMetre() const { return m_unitsPerMetre; }

private:
    friend class NxPhysicsSDK;
    NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc);
    /// Takes a released actor's joints out of the world.
    void detachJoints(NxActor& actor);
    /// Drops a joint from its actors' lists (but `except`'s).
    void forgetJoint(NxD6Joint& joint, const NxActor* except);
    void prepareJoints(float step);

    NxPhysicsSDK& m_sdk;
    NxVec3 m_gravity;
    std::unique_ptr<NxSceneWorld> m_world;
    std::vector<std::unique_ptr<NxActor>> m_actors;
    std::vector<std::unique_ptr<NxD6Joint>> m_joints;
    std::vector<std::unique_ptr<NxMaterial>> m_materials; // by index; null for free slots
    float m_sleepLinearVelocity = NxSleepLinearVelocity;
    float m_unitsPerMetre = 1.0f;
    float m_maxTimestep = 1.0f / 60.0f;
    unsigned m_maxIterations = 8;
};

/// The remote debugger: connecting does nothing, so no scene is streamed to
/// whatever listens on the port.
class NxRemoteDebugger {
public:
    void connect(const char* host, unsigned port, unsigned eventMask) { (void)host, (void)port, (void)eventMask; }
    bool isConnected() const { return false; }
};

class NxFoundationSDK {
public:
    NxRemoteDebugger& getRemoteDebugger() { return m_debugger; }

private:
    NxRemoteDebugger m_debugger;
};

class NxPhysicsSDK {
public:
    ~NxPhysicsSDK();
    NxPhysicsSDK(const NxPhysicsSDK&) = delete;
    NxPhysicsSDK& operator=(const NxPhysicsSDK&) = delete;

    /// False for an unknown parameter (the error is reported).
    bool setParameter(NxParameter parameter, float value);
    float getParameter(NxParameter parameter) const;
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    unsigned getNbScenes() const { return unsigned(m_scenes.size()); }
    NxFoundationSDK& getFoundationSDK() { return m_foundation; }

    /// Reports to the output stream given at creation.
    void reportError(NxErrorCode code, const char* message) const;
    NxUserOutputStream* outputStream() const { return m_stream; }

    /// Makes the next NxCreatePhysicsSDK fail (for tests of the callers).
    static void failNextCreation(bool fail);

private:
    friend NxPhysicsSDK* NxCreatePhysicsSDK(unsigned, void*, NxUserOutputStream*, const NxPhysicsSDKDesc&, int*);
    NxPhysicsSDK(NxUserOutputStream* stream, const NxPhysicsSDKDesc& desc);

    NxUserOutputStream* m_stream;
    NxPhysicsSDKDesc m_desc;
    float m_parameters[NX_PARAMS_NUM_VALUES] = {};
    NxFoundationSDK m_foundation;
    std::vector<std::unique_ptr<NxScene>> m_scenes;
};

/// The SDK, or null for another major version or when creation is made to
/// fail; the allocator must be null (the layer allocates for itself).
NxPhysicsSDK* NxCreatePhysicsSDK(unsigned version, void* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(), int* errorCode = nullptr);
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);
