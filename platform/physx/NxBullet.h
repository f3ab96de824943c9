#pragma once
/// \file
/// What the layer's scenes and actors hold of Bullet (private to the layer).

#include "platform/physx/NxIslandWorld.h"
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
    /// Bullet's world, its constraint solve shared out by island.
    NxIslandWorld world{&dispatcher, &broadphase, &solver, &configuration};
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

/// Rows the layer gives the solver for a joint beside Bullet's constraint,
/// set before each step: its stiff drives as implicit springs (soft rows
/// whose impulse is capped by the force limit) and the elliptical swing
/// cone. A row asks for a relative velocity `velocity` of
/// J·v = linear0·v0 + angular0·ω0 + linear1·v1 + angular1·ω1, softened by
/// `mixing` (the solver's constraint force mixing), its impulse within
/// [low, high].
class NxJointRows : public btTypedConstraint {
public:
    struct Row {
        btVector3 linear0{0, 0, 0}, angular0{0, 0, 0}, linear1{0, 0, 0}, angular1{0, 0, 0};
        btScalar velocity = 0, mixing = 0, low = 0, high = 0;
    };
    /// Three linear drives, three angular ones and the cone.
    static constexpr int Capacity = 7;

    NxJointRows(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {}
    void clear() { m_count = 0; }
    Row& add()
    {
        m_rows[m_count] = Row();
        return m_rows[m_count++];
    }
    int count() const { return m_count; }
    const Row& row(int i) const { return m_rows[i]; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    Row m_rows[Capacity];
    int m_count = 0;
};

/// One six-degree-of-freedom joint's Bullet constraint and what the layer
/// derives from its description.
struct NxJointBody {
    /// How one axis is driven (a spring towards its target and a damper).
    struct AxisDrive {
        float spring = 0.0f, damping = 0.0f;
        /// The largest force or torque; the largest float for none.
        float forceLimit = 0.0f;
        bool active = false;
    };
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    /// The drive and cone rows (see NxJointRows).
    std::unique_ptr<NxJointRows> rows;
    /// The joint frames in the actors' frames; actor 0's turned by
    /// `twistShift` about the twist axis.
    btTransform frames[2];
    float twistShift = 0.0f;
    /// The actors' body offsets the constraint's frames were made with.
    btTransform offsets[2];
    /// How twist, swing 1 and swing 2 are driven.
    AxisDrive drives[3];
    /// How the translation axes x, y, z are driven.
    AxisDrive linearDrives[3];
    /// The joint's turning inertia about twist, swing 1 and swing 2 as
    /// last measured, and the steps until it is measured again.
    float turning[3] = {0.0f, 0.0f, 0.0f};
    int stepsToInertia = 0;
    /// The drive orientation as angles of the order XYZ (twist shifted).
    btVector3 equilibrium{0, 0, 0};
    /// Both swings limited: the elliptical cone holds them together.
    bool cone = false;
    /// Inverse masses the limits were set for.
    btScalar inverseMasses[2] = {-1.0f, -1.0f};
    /// Something acts every step (drives, soft limits, the cone, a twist
    /// whose two sides bounce differently).
    bool perStep = false;
    /// The next step refreshes the limits.
    bool refresh = true;
    bool inWorld = false;
    bool released = false;
};
