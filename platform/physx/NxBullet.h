#pragma once
/// \file
/// What the layer's scenes and actors hold of Bullet (private to the layer).

#include "platform/physx/NxPhysics.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

/// Conversions between the layer's poses and Bullet's transforms (both
/// column-vector: the rotation's columns are the local axes).
btVector3 toBullet(const NxVec3& v);
NxVec3 fromBullet(const btVector3& v);
btTransform toBullet(const NxMat34& pose);
NxMat34 fromBullet(const btTransform& transform);

/// Keeps ignored actor pairs and actors without collision out of the
/// broadphase; otherwise Bullet's group and mask rule.
class NxPairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    bool ignores(const NxActor* a, const NxActor* b) const { return m_ignored.count(key(a, b)) != 0; }
    void ignore(const NxActor* a, const NxActor* b, bool on);
    /// Forgets every pair of a released actor.
    void forget(const NxActor* actor);

private:
    struct Key {
        const NxActor* first;
        const NxActor* second;
        bool operator==(const Key& o) const { return first == o.first && second == o.second; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
        }
    };
    static Key key(const NxActor* a, const NxActor* b) { return a < b ? Key{a, b} : Key{b, a}; }
    std::unordered_set<Key, KeyHash> m_ignored;
};

struct NxSceneWorld {
    NxSceneWorld();
    ~NxSceneWorld();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    NxPairFilter filter;
    /// Run before and after every internal step (the damping law, the
    /// sweeps of continuous collision).
    std::function<void(float)> preTick;
    std::function<void(float)> postTick;
};

/// One actor's Bullet body: a compound of its shapes placed relative to the
/// body frame, which sits at the centre of mass on the principal axes.
struct NxActorBody {
    btCompoundShape compound{false};
    std::vector<std::unique_ptr<btCollisionShape>> children;
    btDefaultMotionState motion;
    std::unique_ptr<btRigidBody> rigid;
    /// The body frame in the actor's frame.
    btTransform offset = btTransform::getIdentity();
    bool inWorld = false;
    bool continuous = false;
    /// Where a continuous body was before the step.
    btTransform before = btTransform::getIdentity();
};

/// One six-degree-of-freedom joint's Bullet constraint and what the layer
/// derives from its description.
struct NxJointBody {
    /// How one angular axis (0 twist, 1 swing 1, 2 swing 2) is driven.
    struct AxisDrive {
        float spring = 0.0f, damping = 0.0f;
        /// A force limit below the largest float: the layer's own torque.
        float forceLimit = 0.0f;
        bool limited = false;
        bool active = false;
        /// A position drive on a free axis: placed before every step as a
        /// soft lock or Bullet's spring by its stiffness for the mass.
        bool implicit = false;
    };
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    /// The joint frames in the actors' frames; actor 0's turned by
    /// `twistShift` about the twist axis.
    btTransform frames[2];
    float twistShift = 0.0f;
    /// The actors' body offsets the constraint's frames were made with.
    btTransform offsets[2];
    AxisDrive drives[3];
    /// How the translation axes x, y, z are driven.
    AxisDrive linearDrives[3];
    /// The drive orientation as angles of the order XYZ (twist shifted).
    btVector3 equilibrium{0, 0, 0};
    /// Inverse masses the springs were scaled with.
    btScalar inverseMasses[2] = {-1.0f, -1.0f};
    /// Something acts every step (force-limited drives, soft limits, a
    /// twist whose two sides bounce differently).
    bool perStep = false;
    /// The next step refreshes springs and limits.
    bool refresh = true;
    bool inWorld = false;
    bool released = false;
};
