/*
 * Gives a test its own SDK and scene and the builders that fill it. The order is bodies, then a
 * description from jointDesc that points at them, then join, then step, after which poses and
 * joint angles can be read. Tests may replace the scene on the way, so actor and joint pointers
 * last no longer than the scene that made them. Errors the SDK reports gather in one list that
 * tests count, clear or expect to be empty.
 */
#pragma once
/// \file
/// A scene of the layer for joint tests: kinematic posts, boxes, spheres
/// and joints between them, stepped at 60 Hz.

#include "platform/physx/NxPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace NxJointFixture {

// Only reportError leaves a trace; assertion violations and prints are not recorded, so a check on
// errors says nothing about them.
struct Messages : NxUserOutputStream {
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override { errors.emplace_back(message); }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

constexpr float Dt = 1.0f / 60.0f;
// The largest finite float: as a drive's force limit it stands for no cap, and tests compare
// against it to pick the uncapped case.
constexpr float LargestForce = 3.4028235e38f;

inline NxMat34 at(float x, float y, float z)
{
    NxMat34 pose;
    pose.t = NxVec3(x, y, z);
    return pose;
}

/// A pose turned by `angle` about the unit axis (x, y, z).
inline NxMat34 turned(const NxMat34& pose, float angle, float x, float y, float z)
{
    // Only the translation of pose survives; its rotation is replaced, not composed, so nesting
    // two calls keeps just the outer turn.
    NxMat34 out = pose;
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // Holds for a unit axis only. A quarter turn about z has c = 0, s = 1, t = 1, so column 0
    // becomes (0, 1, 0): x turns to y.
    const float r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                           {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                           {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.M.m[i][j] = r[i][j];
    return out;
}

inline NxVec3 transform(const NxMat34& pose, const NxVec3& p)
{
    const NxMat33& m = pose.M;
    return NxVec3(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + pose.t.x,
                  m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + pose.t.y,
                  m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + pose.t.z);
}

inline float distance(const NxVec3& a, const NxVec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class NxJoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &messages);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0.0f, -9.81f, 0.0f);
        scene = sdk->createScene(desc);
    }
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    void noGravity()
    {
        // Actors and joints made before this call go with the old scene, so call it before
        // building.
        sdk->releaseScene(*scene);
        scene = sdk->createScene(NxSceneDesc());
    }
    // Takes half extents, so the mass is density · 8 · x · y · z: (0.5, 0.1, 0.1) at density 1
    // gives 0.04.
    NxActor* box(const NxVec3& half, const NxMat34& pose, bool kinematic = false, float density = 1.0f)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        shape.density = density;
        NxBodyDesc body;
        body.flags = kinematic ? unsigned(NX_BF_KINEMATIC) : 0u;
        body.angularDamping = 0.0f;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.globalPose = pose;
        return scene->createActor(actor);
    }
    /// A static box (no body).
    NxActor* fixedBox(const NxMat34& pose)
    {
        NxBoxShapeDesc shape;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.globalPose = pose;
        return scene->createActor(actor);
    }
    NxActor* sphere(float radius, const NxMat34& pose, float density)
    {
        NxSphereShapeDesc shape;
        shape.radius = radius;
        shape.density = density;
        NxBodyDesc body;
        body.angularDamping = 0.0f;
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        actor.body = &body;
        actor.globalPose = pose;
        return scene->createActor(actor);
    }
    /// Locked translation, the given anchors, both frames' axis along
    /// `axis` with the normal `normal`; rotation free.
    static NxD6JointDesc jointDesc(NxActor* a, NxActor* b, const NxVec3& anchor0, const NxVec3& anchor1,
                                   const NxVec3& axis = NxVec3(1, 0, 0), const NxVec3& normal = NxVec3(0, 1, 0))
    {
        NxD6JointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        desc.xMotion = desc.yMotion = desc.zMotion = NX_D6JOINT_MOTION_LOCKED;
        // Both bodies get the same local frame, so equal orientations mean zero joint angles, and
        // a body built turned by 0.3 about the axis starts at twist 0.3.
        for (int i = 0; i < 2; ++i) {
            desc.localAxis[i] = axis;
            desc.localNormal[i] = normal;
        }
        desc.localAnchor[0] = anchor0;
        desc.localAnchor[1] = anchor1;
        return desc;
    }
    NxD6Joint* join(const NxD6JointDesc& desc)
    {
        NxJoint* joint = scene->createJoint(desc);
        return joint ? joint->isD6Joint() : nullptr;
    }
    void step(int n)
    {
        for (int i = 0; i < n; ++i) {
            scene->simulate(Dt);
            // Waits for the step to finish, so state read after step returns is current.
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    Messages messages;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

} // namespace NxJointFixture
